// Writers of the menu graphics of RESOURCE.000 (item 269, the tint picture;
// items 270-287, the menu's sprite sets in the order shell/menu_graphics.h
// gives; item 288, a picture of 4848 pixels) and of the menu's test sounds
// in the G archive (entries 96-99 and the test tunes 101-107).
#pragma once

#include <vector>

#include "tools/forge/resource000.h"
#include "tools/forge/sound.h"

namespace forge {

// The tint picture: 1024 x 600 pixels, 5-6-5.
Bytes menu_tint_item();
// Set k (0-17) of the menu: numbered frames, each told apart by its colour
// (menu_frame_colour) and its size.
Bytes menu_sprite_set_item(u32 set);
// The colour of frame f of set k (the main part of the frame).
u16 menu_frame_colour(u32 set, u32 frame);
Bytes menu_extra_picture_item();
// Puts items 269-288 into the archive.
void add_menu_graphics_items(Resource000& archive);

// Puts the menu's entries into a G archive's entry list (made long enough;
// a gap is filled with a short silence): 96-99 and 101-107, short tones of
// their own pitches.
void add_menu_sound_entries(std::vector<SoundEntry>& entries);

}  // namespace forge
