// Room C03's talk: the lines of its hotspot handlers, of the first talk
// with the barkeeper and of her conversation (section 303) for the phrase
// table.
#pragma once

#include <vector>

#include "tools/forge/phrases.h"

namespace forge {

// The id of room line p / v in section 303.
constexpr i32 room_c03_line_id(u16 phrase, u8 variant) { return 30300000 + phrase * 1000 + variant * 10; }

// Adds every line the handlers, the first talk and the conversation say:
// 80/0-81, 81/1-31, 90/0-81, 91/5-35 and the handlers' lines 1/0 to 40/1.
// A line the section already has is kept as it is (the room's other lines
// come from the room's own forge).
void add_room_c03_talk_phrases(std::vector<PhraseLine>& lines);

}  // namespace forge
