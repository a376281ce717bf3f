// The phrase table of all spoken and shown text.
#pragma once

#include "platform/types.h"

void load_phrase_table();
// Loads the phrase texts of the area room_id / 10 (bank 1, the room's texts).
void load_text_section(u16 room_id);
