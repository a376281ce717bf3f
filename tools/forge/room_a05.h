// Room A05, the beach, forged: RESOURCE.A05 and the lines of its phrase
// section (105).
//
// The room is 1924 x 600. Its hotspots are bands across the whole width,
// 30 rows each from row 20, in the order 1, 2, 3, 4, 10, 5, 6, 7, 8, 9 (so a
// band can be clicked at any scroll: screen row = room row + 84). The floor
// is rows 320-599, six walk areas side by side from left to right in the
// order 1, 4, 2, 5, 6, 3 (a walk from the door to the right jungle crosses
// the closed areas 4 and 5), in four light zones. Areas 4 and 5 reach down
// to row 459 only: below them lies the area to their left (1 and 2), so a
// click into them snaps down onto that. Banks 4-31, 32 empty.
#pragma once

#include <string>
#include <vector>

#include "tools/forge/phrases.h"
#include "tools/forge/room_file.h"

namespace forge {

constexpr u16 kRoomA05Width = 1924;
constexpr u16 kRoomA05Height = 600;
// The first row of hotspot band k (0-9) and the hotspot each band carries.
constexpr u16 kRoomA05BandTop = 20;
constexpr u16 kRoomA05BandRows = 30;
constexpr u8 kRoomA05Bands[10] = {1, 2, 3, 4, 10, 5, 6, 7, 8, 9};
constexpr u16 kRoomA05FloorTop = 320;
// The walk areas from left to right, and the first column of each.
constexpr u8 kRoomA05AreaOrder[6] = {1, 4, 2, 5, 6, 3};
constexpr u16 kRoomA05AreaStart[6] = {0, 800, 900, 1150, 1250, 1350};
constexpr u16 kRoomA05ClosedAreaLastRow = 459;
constexpr u8 kRoomA05LastBank = 31;
// Frames of the room's sprite sets, by bank (0: not a sprite set).
u16 room_a05_frames(u8 bank);
// The room row of the middle of a hotspot's band (0 when it has none).
u16 room_a05_band_row(u8 hotspot);

RoomFilePlan room_a05_plan();
// Phrases 0-23 of section 105 with every variant the room says.
void add_room_a05_phrases(std::vector<PhraseLine>& lines);
// RESOURCE\RESOURCE.A05 in the data folder.
bool write_room_a05(const std::string& folder, std::string* error);

}  // namespace forge
