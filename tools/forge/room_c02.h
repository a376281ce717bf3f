// Room C02, the highway, forged: RESOURCE.C02, the lines of its phrase
// section (302) and its sounds in the chapter's S archive.
//
// The room is 2164 x 600. Its hotspots are bands across the whole width, 20
// rows each from row 20: hotspot h covers rows 20h to 20h + 19 (screen row =
// room row + 84 at any scroll). The floor is rows 380-599 over the whole
// width: walk areas 1, 2 and 3 side by side (x 0-720, 721-1440, 1441-2163)
// joined by crossing points, in light zones 1-3. Inside it two 9 x 9 patches
// of walk area 0: the doorway from C01 around (1241, 422) and the camp's
// gate around (1125, 384). Banks 4-51, 52 empty.
#pragma once

#include <string>
#include <vector>

#include "tools/forge/phrases.h"
#include "tools/forge/room_file.h"
#include "tools/forge/sound.h"

namespace forge {

constexpr u16 kRoomC02Width = 2164;
constexpr u16 kRoomC02Height = 600;
constexpr u16 kRoomC02FloorTop = 380;
constexpr u8 kRoomC02LastBank = 51;
// The first column of walk areas 2 and 3.
constexpr u16 kRoomC02Area2 = 721;
constexpr u16 kRoomC02Area3 = 1441;
// Frames of the room's sprite sets, by bank (0: not a sprite set).
u16 room_c02_frames(u8 bank);
// The room row of the middle of a hotspot's band (0 for none).
u16 room_c02_band_row(u8 hotspot);

RoomFilePlan room_c02_plan();
// Every line of section 302 the room says.
void add_room_c02_phrases(std::vector<PhraseLine>& lines);
// The room's effects (S 120-126) and streams (S 23, 28) in chapter C's S archive.
void add_room_c02_sounds(std::vector<SoundEntry>& sounds);
// RESOURCE\RESOURCE.C02 in the data folder.
bool write_room_c02(const std::string& folder, std::string* error);

}  // namespace forge
