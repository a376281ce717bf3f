// The inventory panel.
#pragma once

#include "platform/types.h"

extern u8 inventory_shown;

// STAND-IN until the inventory is built: the held object's pointer shapes
// and putting the object back.
constexpr int kInventoryObjects = 81;
// Pointer shape of each object while it is held.
extern u8 object_cursor[kInventoryObjects];
// 1 while the held object is over something it can be used on.
extern u8 held_object_cursor_offset;
void drop_held_object(u8 present);
// The middle of object's slot on the open inventory screen, in screen
// coordinates; false when the screen is not open or the object is not on it.
// STAND-IN until the inventory is built: finds nothing.
bool inventory_object_point(u8 object, i16* x, i16* y);
// The 250 x 300 part of the chapter background behind the portrait (at 774,
// 130 of the panel picture), in the display's 16-bit layout.
constexpr int kPortraitWidth = 250;
constexpr int kPortraitHeight = 300;
extern u16 portrait_background[kPortraitWidth * kPortraitHeight];

// The portrait's mood and the mood of each part of the phrase being said.
constexpr int kPhraseParts = 10;
extern u8 portrait_mood;
extern u8 phrase_part_moods[kPhraseParts];
// STAND-IN until the inventory is built: the portrait's gesture in progress
// ends (there is no portrait yet).
void end_portrait_gesture();
