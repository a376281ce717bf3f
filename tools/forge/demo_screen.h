// The demo room's screen (hotspot 5): its zones and picture on the wall,
// the still video DATAV\DATAVX01.001 whose frames hold the speaker's mouth
// and eye shapes, and room line 10/0 that the speaker says over it.
#pragma once

#include <string>

#include "tools/forge/phrases.h"
#include "tools/forge/room_file.h"
#include "tools/forge/video.h"

namespace forge {

constexpr u8 kDemoScreenHotspot = 5;
constexpr u8 kDemoScreenZone = 105;
// The screen on the wall, in room coordinates (inclusive).
constexpr int kDemoScreenX1 = 720, kDemoScreenY1 = 150, kDemoScreenX2 = 919, kDemoScreenY2 = 329;
// The line: room 8100's section, line 10, variant 0.
constexpr i32 kDemoScreenLineId = 81010000;

// The screen's zones (not walkable) and its picture in the background.
void add_demo_screen(RoomFilePlan& plan);

// DATAVX01.001: 1024 x 600, 15 frames a second, every frame a key frame; a
// face on a dark ground; frame 1 + k shows mouth shape k and eye shape k
// (k 0-5) in the rectangles (448, 320)-(576, 384) and (416, 192)-(608, 240).
constexpr u32 kDemoScreenVideoFrames = 6;
VideoPlan demo_screen_video_plan();
CellPicture demo_screen_frame(u32 k);
bool write_demo_screen_video(const std::string& folder, std::string* error);

// The line's text, and its lip-sync record: a mouth track cycling 0-5 and
// an eye track that blinks.
PhraseLine demo_screen_line();
LipsyncLine demo_screen_lipsync(u32 line_index);

}  // namespace forge
