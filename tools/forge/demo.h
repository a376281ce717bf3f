// The demo data set: every file the game opens, generated, so that the game
// starts and plays without the original data.
#pragma once

#include <string>

namespace forge {

// partial: a partial installation, whose chapter files are on an install
// source in folder/disc (the game then runs with --source folder/disc).
bool write_demo(const std::string& folder, bool partial, std::string* error);

}  // namespace forge
