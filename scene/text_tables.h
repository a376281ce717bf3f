// The per-room text tables.
#pragma once

#include "platform/types.h"

constexpr int kTextSlot = 101;
extern char hotspot_names[41][kTextSlot];

// A room's text operation: fills the room's names and sentences; the room
// loaders call one (or clear_room_texts) before they open the room file.
using RoomTextOperation = void (*)();
// The text operation of rooms without texts: empties the room's sentence tables.
void clear_room_texts();
