// The demo data set: every file the game opens, generated, so that the game
// starts and plays without the original data.
#pragma once

#include <string>

namespace forge {

bool write_demo(const std::string& folder, std::string* error);

}  // namespace forge
