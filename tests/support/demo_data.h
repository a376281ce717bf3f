// The demo data set for tests, forged once per test program build and
// shared between the test processes of a run.
#pragma once

#include <string>
#include <vector>

namespace test {

// Writes the demo data set (forge::write_demo, complete installation) into
// `folder`. The first call of a test program's build forges it into a
// cache beside the build and every later call, in any process, links or
// copies it from there: large read-only files are hard links, small files
// and the archive head (which the game writes) are copies of their own.
bool demo_data(const std::string& folder, std::string* error);

// One run of the game program (`game`), headless, on the data in
// `folder`/demo: the input script (closed at its end) and the options, its
// files named after `name` in `folder`. The run is expected to exit 0.
// Options without --seed get --seed 1, so a run repeats exactly.
struct GameRun {
    int status = -1;             // the exit status; -1: did not exit
    std::string output;          // stdout and stderr
    std::vector<std::string> trace;  // the trace file's lines
};
GameRun run_game(const std::string& game, const std::string& folder, const std::string& name,
                 const std::string& options, const std::string& script, int max_ticks = 20000);

}  // namespace test
