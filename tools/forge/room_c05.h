// Rooms C05 (the bay) and C05B (the talk on the beach), forged:
// RESOURCE.C05, RESOURCE.C05B and the lines of their phrase sections (305,
// 306).
//
// C05 is 1124 x 728. The floor (walk area 2) covers rows 380-727 across the
// whole width; the path (walk area 3) rises above it at x 380-640, rows
// 230-379. Two closed areas lie on the floor where the room's walks cross
// them: area 16 in front of the hut (x 560-620, rows 440-455) and area 1 on
// the way from the boat (x 100-130, rows 420-440). The hotspots are boxes of
// 86 columns side by side from x 110, rows 128-370 (every box reaches the
// view at every scroll: screen row 260 lies in all of them); where a box
// lies over the path its zone value carries walk area 3 too.
//
// C05B is 1024 x 600 without a zone graph: run lists 3 and 4, the one-frame
// set 5, a data block 6, the partner's set 7 (34 frames) and an empty 8.
#pragma once

#include <string>
#include <vector>

#include "tools/forge/phrases.h"
#include "tools/forge/room_file.h"

namespace forge {

constexpr u16 kRoomC05Width = 1124;
constexpr u16 kRoomC05Height = 728;
constexpr u16 kRoomC05BoxTop = 128;
constexpr u16 kRoomC05BoxLastRow = 370;
constexpr u16 kRoomC05BoxLeft = 110;
constexpr u16 kRoomC05BoxStride = 92;
constexpr u16 kRoomC05BoxWidth = 86;
constexpr u8 kRoomC05LastBank = 28;
// The room x of the middle of a hotspot's box (0 for none).
u16 room_c05_box_x(u8 hotspot);
// Frames of the room's sprite sets, by bank (0: not a sprite set).
u16 room_c05_frames(u8 bank);

RoomFilePlan room_c05_plan();
RoomFilePlan room_c05b_plan();
// The lines of sections 305 and 306, every phrase and variant the rooms say.
void add_room_c05_phrases(std::vector<PhraseLine>& lines);
// The partner's lines of C05B (90/v) move his lips: they carry a mouth track.
bool room_c05b_line_has_mouth_track(i32 id);
std::vector<u8> room_c05b_mouth_track();
// RESOURCE\RESOURCE.C05 and RESOURCE.C05B in the data folder.
bool write_room_c05(const std::string& folder, std::string* error);

}  // namespace forge
