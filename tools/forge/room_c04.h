// Room C04, the hut, forged: RESOURCE.C04 and the lines of its phrase
// section (304).
//
// The room is 1224 x 600 and never scrolls, so every hotspot lies within
// x 0-1023 (screen = room + (0, 84)). Above the floor stand the hotspots'
// zones: the board (5), the hooded man (2), the hooded man's later place
// (6), the way out (1), the cable (3) and its end (4, which answers as 3
// until the cable is pulled). The floor (rows 340-599) holds walk areas
// 1-5 side by side from the left (rows 340-560, x 0-1023), area 6 below
// 1-4 (rows 561-599, x 0-899) and area 7 to the right and below area 5
// (x 1024-1223 and rows 541-599 from x 900): phase 2's fixed point and
// the way out's phase-2 walk point lie on it. Three light zones.
// Blocks 4-25: the occluders (4: x 560-679, rows 300-469), the board's run list (17), sprite sets
// with numbered frames, small data blocks elsewhere.
#pragma once

#include <string>
#include <vector>

#include "tools/forge/phrases.h"
#include "tools/forge/room_file.h"

namespace forge {

constexpr u16 kRoomC04Width = 1224;
constexpr u16 kRoomC04Height = 600;
constexpr u8 kRoomC04LastBlock = 25;
// The middle of a hotspot's zone in room coordinates (0, 0 when none).
struct RoomC04Point {
    u16 x, y;
};
RoomC04Point room_c04_hotspot_point(u8 hotspot);
// Frames of the room's sprite sets, by block (0: not a sprite set).
u16 room_c04_frames(u8 block);

// big_second_look: blocks 24 and 25 together larger than blocks 9 and 10.
RoomFilePlan room_c04_plan(bool big_second_look = false);
// Phrases of section 304: every line the room says, the board phrases of
// several lengths among them.
void add_room_c04_phrases(std::vector<PhraseLine>& lines);
// The text of a room phrase of the section (empty when the forge has none).
std::string room_c04_phrase_text(u16 phrase, u8 variant);
// RESOURCE\RESOURCE.C04 in the data folder.
bool write_room_c04(const std::string& folder, std::string* error);

}  // namespace forge
