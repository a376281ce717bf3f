// The demo data set for tests, forged once per test program build and
// shared between the test processes of a run.
#pragma once

#include <string>

namespace test {

// Writes the demo data set (forge::write_demo, complete installation) into
// `folder`. The first call of a test program's build forges it into a
// cache beside the build and every later call, in any process, links or
// copies it from there: large read-only files are hard links, small files
// and the archive head (which the game writes) are copies of their own.
bool demo_data(const std::string& folder, std::string* error);

}  // namespace test
