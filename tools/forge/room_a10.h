// Room A10's file, RESOURCE\RESOURCE.A10: the seaplane's cabin (1688 x 600)
// with its seven hotspots, its floor and walk areas, and banks 4-28 of the
// test room; and the room's lines (section 110) for the phrase table.
#pragma once

#include <vector>

#include "tools/forge/phrases.h"
#include "tools/forge/room_file.h"

namespace forge {

// Hotspot zones, in room coordinates: 1 way out (x 900-999, y 300-440),
// 2 cockpit door (180-279, 100-275), 3 compartment (520-679, 300-380),
// 4 boxes (1170-1289, 420-520), 5 shard (1085-1124, 415-445, walk area 7
// inside a ring of area 5 and beside a strip of area 6), 6 floor things
// (450-519, 330-370), 7 tail (1600-1687, 440-599, walkable). Walk area 1
// is the floor from row 276 down, light zones 1-4 along it.
RoomFilePlan room_a10_plan();
// Every room line the room's handlers and entries say (section 110); lines
// already given for the section are replaced.
void add_room_a10_phrases(std::vector<PhraseLine>& lines);

}  // namespace forge
