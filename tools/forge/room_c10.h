// Room C10, the tall beach, forged: RESOURCE.C10, the lines of its phrase
// section (310) with the mouth tracks of the hatch's and the close view's
// lines, and its two songs in the chapter's sound archive.
//
// The room is 1024 x 1364. The floor is rows 810-1363 across the whole
// width: walk area 1 left of column 512, walk area 2 from it on, crossed at
// rows 900, 1100 and 1300. The hotspots are columns of rows 764-963 (so
// every vertical scroll shows a part of each: screen row = room row -
// scroll_y + 84); their rows on the floor carry the floor's walk area too.
// Light zone 1 everywhere on the floor. Banks 4-36, 37 empty.
#pragma once

#include <string>
#include <vector>

#include "tools/forge/phrases.h"
#include "tools/forge/room_file.h"
#include "tools/forge/sound.h"

namespace forge {

constexpr u16 kRoomC10Width = 1024;
constexpr u16 kRoomC10Height = 1364;
constexpr u16 kRoomC10FloorTop = 810;
constexpr u16 kRoomC10HotspotTop = 764;
constexpr u16 kRoomC10HotspotBottom = 963;
constexpr u16 kRoomC10AreaBorder = 512;
constexpr u8 kRoomC10LastBank = 36;
// The columns of hotspot h (1-6): first and last x.
struct RoomC10Column {
    u8 hotspot;
    u16 x1, x2;
};
extern const RoomC10Column kRoomC10Columns[6];
// Frames of the room's sprite sets, by bank (0: not a sprite set).
u16 room_c10_frames(u8 bank);
// The zone value of hotspot h on walk area a (0: above the floor).
constexpr u8 room_c10_zone(u8 hotspot, u8 area) { return static_cast<u8>(hotspot * 10 + area); }

RoomFilePlan room_c10_plan();
// Section 310's phrases with every variant the room says, and the global
// phrases only this room says.
void add_room_c10_phrases(std::vector<PhraseLine>& lines);
// Whether a line of the phrase table gets a mouth track, and the track.
bool room_c10_line_has_mouth_track(i32 id);
std::vector<u8> room_c10_mouth_track();
// The songs behind the hatch: S entries 194 and 195 of 12 s.
void add_room_c10_sounds(std::vector<SoundEntry>& sounds);
// RESOURCE\RESOURCE.C10 in the data folder.
bool write_room_c10(const std::string& folder, std::string* error);

}  // namespace forge
