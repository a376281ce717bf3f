// Room C01 forged: RESOURCE.C01, the lines of its phrase section (301) and
// the hum of the chapter's sound archive.
//
// The room is 1024 x 600. Its floor (zone 1: walk area 1, light zone 1)
// covers rows 360-599 from x 300 to 900; hotspot 1, the exit arrow, covers
// x 0-59, rows 200-359. Banks: 4 occluders, 5 the partner (68 numbered
// frames), 6 a small data block, 7 the run-list image, 8 the machine (200
// numbered frames); block 9 is empty and ends the banks.
#pragma once

#include <string>
#include <vector>

#include "tools/forge/phrases.h"
#include "tools/forge/room_file.h"
#include "tools/forge/sound.h"

namespace forge {

constexpr u16 kRoomC01Width = 1024;
constexpr u16 kRoomC01Height = 600;
constexpr u16 kRoomC01PartnerFrames = 68;
constexpr u16 kRoomC01MachineFrames = 200;
// Where the run-list image stands: x 380-519, rows 430-479.
constexpr u16 kRoomC01ImageX = 380, kRoomC01ImageY = 430, kRoomC01ImageWidth = 140, kRoomC01ImageRows = 50;

RoomFilePlan room_c01_plan();
// Section 301: the player's 80/k, the partner's 90/0-96 and the third
// speaker's 70/24, each naming its key.
void add_room_c01_phrases(std::vector<PhraseLine>& lines);
// Chapter C's S archive: entry 127, the machine's hum (a loop of three
// seconds); entry 128 is the video sounds' already.
void add_room_c01_sounds(std::vector<SoundEntry>& sounds);
// RESOURCE\RESOURCE.C01 in the data folder.
bool write_room_c01(const std::string& folder, std::string* error);

}  // namespace forge
