// The demo data set: every file the game opens, generated, so that the game
// starts and plays without the original data.
#pragma once

#include <string>

#include "tools/forge/bytes.h"
#include "tools/forge/room_file.h"

namespace forge {

// How large the demo's interlude videos are written: as the game's (1024 x
// 600, `forge demo`), or small (64 x 48) with the same frame counts, for
// the tests, which need the files but not their pictures.
enum class DemoVideoSize { Full, Small };

// partial: a partial installation, whose chapter files are on an install
// source in folder/disc (the game then runs with --source folder/disc).
bool write_demo(const std::string& folder, bool partial, std::string* error,
                DemoVideoSize interlude_videos = DemoVideoSize::Small);
// Of the demo data, what the demo rooms speak and stand in: the phrase
// table, RESOURCE.004, the voices and the demo room's file.
bool write_demo_room_files(const std::string& folder, std::string* error);
// RESOURCE\\DEMO.810's plan: the demo room with its effect banks behind.
RoomFilePlan demo_room_file_plan();
// The demo's character sprite file of a set (1-5): the drawable player as
// outfit 0.
Bytes build_demo_sprite_file(int set);

}  // namespace forge
