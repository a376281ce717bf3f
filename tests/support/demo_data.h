// The demo data set for tests: forged once a build (the build's target
// demo_set) and shared by the test processes of a run.
#pragma once

#include <string>
#include <vector>

namespace test {

// Whose RESOURCE.000 a test's demo folder holds.
//  Shared: the set's own, read-only file, linked. The game's writes into the
//    archive head (the display byte, the chapters reached, the options) go to
//    the head file of the folder's state folder instead, as with a data
//    folder the player cannot write, and read back from there.
//  Own: a copy of its own (83 MB), for a test of writing into the archive
//    head itself.
enum class ArchiveHead { Shared, Own };

// Places the demo data set (forge demo --small-videos, complete installation)
// into `folder`: its folders made anew, every file a link to the build's
// read-only set. A test that changes a file of it writes a new file under the
// name (forge::write_file does), never into the linked one.
// The state folder of `folder` lies below its parent's "state" folder:
// XDG_DATA_HOME is set to <parent>/state when the process has none, and a
// game started on the folder gets the same (run_game passes it).
bool demo_data(const std::string& folder, std::string* error, ArchiveHead head = ArchiveHead::Shared);

// Sets a byte of the archive head of a demo folder placed with
// ArchiveHead::Shared, as a game's earlier run would have (the chapters
// reached, an option), in its head file.
bool set_demo_head_byte(const std::string& folder, unsigned offset, unsigned char value);

// One run of the game program (`game`), headless, on the data in
// `folder`/demo (state folder below `folder`/state): the input script
// (closed at its end) and the options, its files named after `name` in
// `folder`. The run is expected to exit 0.
// Options without --seed get --seed 1, so a run repeats exactly.
struct GameRun {
    int status = -1;             // the exit status; -1: did not exit
    std::string output;          // stdout and stderr
    std::vector<std::string> trace;  // the trace file's lines
};
GameRun run_game(const std::string& game, const std::string& folder, const std::string& name,
                 const std::string& options, const std::string& script, int max_ticks = 20000);

}  // namespace test
