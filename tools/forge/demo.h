// The demo data set: every file the game opens, generated, so that the game
// starts and plays without the original data.
#pragma once

#include <string>

namespace forge {

// partial: a partial installation, whose chapter files are on an install
// source in folder/disc (the game then runs with --source folder/disc).
bool write_demo(const std::string& folder, bool partial, std::string* error);
// Of the demo data, what the demo rooms speak and stand in: the phrase
// table, RESOURCE.004, the voices and the demo room's file.
bool write_demo_room_files(const std::string& folder, std::string* error);

}  // namespace forge
