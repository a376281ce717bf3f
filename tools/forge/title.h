// Writers of the items of the logo, the title animation and the main menu,
// and of the general sound archive's entries they play.
#pragma once

#include <vector>

#include "tools/forge/bytes.h"
#include "tools/forge/resource000.h"
#include "tools/forge/sound.h"

namespace forge {

// The frame counts of the title's three sets (items 105-107).
constexpr u16 kTitleSetFrames[3] = {174, 136, 24};
// Each title frame and each main menu entry frame carries a marker: a 4 x 4
// square at its box's top-left corner whose 5-6-5 colour is
// (layer or entry + 1) << 11 | frame, so that a check can tell which frame of
// which set is on screen.
constexpr int kMarkerSize = 4;
constexpr u16 marker_colour(int set, int frame) { return static_cast<u16>(((set + 1) << 11) | frame); }
// The boxes of the title's three layers (x, y, width, height).
struct Box {
    u16 x, y, width, height;
};
constexpr Box kTitleBoxes[3] = {{262, 60, 500, 160}, {312, 260, 400, 120}, {362, 420, 300, 100}};
// Main menu entry i's square: 100 x 100 at (62 + 120 i, 250) of the picture.
constexpr u16 main_menu_entry_x(int entry) { return static_cast<u16>(62 + 120 * entry); }
constexpr u16 kMainMenuEntryY = 250;
constexpr u16 kMainMenuEntrySize = 100;
constexpr u16 kMainMenuEntryFrames = 71;

Bytes logo_item();
// Layer 0, 1 or 2 (items 105, 106, 107).
Bytes title_set_item(int layer);
// The main menu picture for c chapters reached (item 79 + c).
Bytes main_menu_picture_item(int chapters);
// Entry i's set (item 87 + i).
Bytes main_menu_entry_set_item(int entry);
// Chapter entry i's run list (item 94 + i, i = 1..7): its plate under the square.
Bytes main_menu_run_list_item(int entry);
// The overlay (item 102): a half-transparent frame round the picture.
Bytes main_menu_overlay_item();

// Adds the items above to the archive.
void add_title_items(Resource000& archive);
// The general archive's entries of these screens as distinct short tones:
// 101-108 the main menu's preview tunes, 140 the title's music, 141-144 its
// cue sounds, 145 the sound of its last layer, 146 its closing tune. Entries
// the archive lacks below 147 are filled with short quiet tones.
void add_title_sounds(std::vector<SoundEntry>& entries);

}  // namespace forge
