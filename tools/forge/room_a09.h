// Room A09, the ravine with the rope bridge, forged: RESOURCE.A09 and the
// lines of its phrase section (109).
//
// The room is 1648 x 600. Its hotspots 1-5 are bands across the whole
// width, 30 rows each from row 20 (screen row = room row + 84, at any
// scroll). The floor is rows 300-599 from column 0 to column 958, one walk
// area in light zone 1; right of it and above it nothing is walkable. Banks
// 4-21, 22 empty: occluders (4), the foreground strip (5), the far side's
// picture (20) and sprite sets with every frame drawn (water 6, background
// animations 8-14, the lean 16, the crossing 18, the binoculars 21).
#pragma once

#include <string>
#include <vector>

#include "tools/forge/phrases.h"
#include "tools/forge/room_file.h"

namespace forge {

constexpr u16 kRoomA09Width = 1648;
constexpr u16 kRoomA09Height = 600;
constexpr u16 kRoomA09BandTop = 20;
constexpr u16 kRoomA09BandRows = 30;
constexpr u16 kRoomA09FloorTop = 300;
constexpr u16 kRoomA09FloorRight = 958;
constexpr u8 kRoomA09LastBank = 21;
// Frames of the room's sprite sets, by bank (0: not a sprite set).
u16 room_a09_frames(u8 bank);
// The room row of the middle of a hotspot's band (0 when it has none).
u16 room_a09_band_row(u8 hotspot);

RoomFilePlan room_a09_plan();
// Section 109: every phrase and variant the room says, and the closing
// video's lines (phrase 50, variants 0-3).
void add_room_a09_phrases(std::vector<PhraseLine>& lines);
// Chapter A's story path as an input script for the headless backend:
// from the arrival in A10 (--start-room 1103) to the crossing and on into
// chapter C's start. Hotspots are clicked by number (@H), objects on the
// inventory screen by number (#O).
std::string chapter_a_walkthrough();
// DIR/walkthrough/a.script.
bool write_chapter_a_walkthrough(const std::string& folder, std::string* error);
// RESOURCE\RESOURCE.A09 in the data folder.
bool write_room_a09(const std::string& folder, std::string* error);

}  // namespace forge
