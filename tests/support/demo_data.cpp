/*
 * Builds a test's demo folder from the build's prepared demo set. Each file is linked, except that
 * RESOURCE.000 is copied when the test asks for its own archive head; otherwise empty head files
 * are created in the state folder. head_files derives those head-file paths under both possible
 * XDG_DATA_HOME bases, and sets XDG_DATA_HOME for the whole process when it is unset.
 * set_demo_head_byte appends records to those same files, so it follows demo_data with
 * ArchiveHead::Shared. run_game starts the game through the shell with a script, trace and output
 * file named after the run, then reads back the exit status, the output and the trace lines.
 */
#include "tests/support/demo_data.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <system_error>

#include <sys/wait.h>

#include "platform/platform.h"
#include "tests/support/support.h"
#include "tools/forge/bytes.h"

namespace fs = std::filesystem;

namespace test {

namespace {

// Compares the file name case-insensitively, so "resource.000" matches and "RESOURCE.0001" does
// not.
bool is_archive_head(const fs::path& p) {
    std::string name = p.filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return name == "RESOURCE.000";
}

// The archive head's file in the state folder of `folder`, for both state
// bases a game on it may have: the parent's "state" folder, which run_game
// passes (and which the process takes when it has none), and the process's
// own XDG_DATA_HOME.
std::vector<std::string> head_files(const std::string& folder) {
    fs::path at = fs::path(folder);
    if (!at.has_filename()) at = at.parent_path();  // "demo/" is "demo"
    // The parent's state base is a sibling of the folder: "/tmp/t/demo" gives "/tmp/t/state".
    const std::string own = at.parent_path().string() + "/state";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Sets the variable only when it is unset or empty, and leaves it set, so later calls and
    // child processes see the same base.
    if (!xdg || !*xdg) setenv("XDG_DATA_HOME", own.c_str(), 1);
    const std::string current = std::getenv("XDG_DATA_HOME");
    const std::string name = "/RESOURCE/RESOURCE.000.HEAD";
    std::vector<std::string> files = {plat::state_folder_of(folder) + name};
    // A second path is needed only when the process's base differs from the parent's; the variable
    // is switched for one call and then restored.
    if (current != own) {
        setenv("XDG_DATA_HOME", own.c_str(), 1);
        files.push_back(plat::state_folder_of(folder) + name);
        setenv("XDG_DATA_HOME", current.c_str(), 1);
    }
    return files;
}

}  // namespace

bool demo_data(const std::string& folder, std::string* error, ArchiveHead head) {
    // Stores the reason when the caller passed an error string, and always yields false.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const fs::path set = ZEF_DEMO_SET;
    std::error_code ec;
    if (!fs::exists(set / "RESOURCE/RESOURCE.000", ec))
        return fail("the demo set " + set.string() + " is missing: build the target demo_set");
    fs::create_directories(folder, ec);
    // The loop stops on the first iteration error, which is reported after the loop.
    for (auto it = fs::recursive_directory_iterator(set, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Mirrors each entry's path relative to the set below the folder.
        fs::path target = fs::path(folder) / fs::relative(it->path(), set);
        if (it->is_directory()) {
            fs::create_directories(target, ec);
        } else if (head == ArchiveHead::Own && is_archive_head(it->path())) {
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
            // The set's files are read-only, so the copy gets owner write permission for the
            // test's writes into the head.
            if (!ec) fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ec);
        } else {
            // A folder on another disk than the build gets symbolic links.
            fs::create_hard_link(it->path(), target, ec);
            // A hard link fails across file systems; the error is cleared before trying a symbolic
            // link.
            if (ec) {
                ec.clear();
                fs::create_symlink(it->path(), target, ec);
            }
        }
        // Reports the first entry that could not be placed and stops.
        if (ec) return fail("demo data: " + target.string() + ": " + ec.message());
    }
    if (ec) return fail("demo data: " + ec.message());
    // With its own copy, writes go into RESOURCE.000 itself and need no head files.
    if (head == ArchiveHead::Own) return true;
    // An existing head file takes every write into the archive head.
    for (const std::string& file : head_files(folder)) {
        fs::create_directories(fs::path(file).parent_path(), ec);
        // Writes each head file empty, creating its folder first.
        if (ec || !forge::write_file(file, {})) return fail("demo data: cannot write " + file);
    }
    return true;
}

// Appends one five-byte record to each head file: the offset as four little-endian bytes, then the
// value. For example, offset 0x0102 with value 7 gives 02 01 00 00 07. Returns false at the first
// failed write, which can leave earlier files already changed.
bool set_demo_head_byte(const std::string& folder, unsigned offset, unsigned char value) {
    for (const std::string& file : head_files(folder)) {
        std::vector<u8> records = read_file(file);
        forge::Bytes record = {static_cast<u8>(offset), static_cast<u8>(offset >> 8), static_cast<u8>(offset >> 16),
                               static_cast<u8>(offset >> 24), value};
        records.insert(records.end(), record.begin(), record.end());
        if (!forge::write_file(file, records)) return false;
    }
    return true;
}

GameRun run_game(const std::string& game, const std::string& folder, const std::string& name,
                 const std::string& options, const std::string& script, int max_ticks) {
    const std::string base = folder + "/" + name;
    // Appending "close" makes every script end by closing the game.
    EXPECT_TRUE(forge::write_text(base + ".script", script + "close\n"));
    // Without a seed the game seeds its generator from the clock, and a run
    // would take other random branches each time.
    const std::string seeded = options.find("--seed") == std::string::npos ? options + " --seed 1" : options;
    // Each run gets its own config folder named after the run, while its data base is the folder's
    // "state", the same base head_files computes. Standard input comes from /dev/null, and stdout
    // and stderr both go to the .out file.
    std::string command = "env XDG_CONFIG_HOME='" + base + "-config' XDG_DATA_HOME='" + folder +
                          "/state' ZEFARON2_ADAPTER_CHOICE=0 '" + game +
                          "' --backend headless --data '" + folder + "/demo' " + seeded + " --script '" + base +
                          ".script' --trace '" + base + ".trace' --max-ticks " + std::to_string(max_ticks) + " >'" +
                          base + ".out' 2>&1 </dev/null";
    int raw = std::system(command.c_str());
    GameRun run;
    // A run ended by a signal, or one whose shell could not be started, counts as -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    auto out = read_file(base + ".out");
    run.output.assign(out.begin(), out.end());
    // A nonzero status fails the test but does not stop it; the trace is still read.
    EXPECT_EQ(run.status, 0) << name << ": " << run.output;
    auto bytes = read_file(base + ".trace");
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    for (std::string line; std::getline(in, line);) run.trace.push_back(line);
    return run;
}

}  // namespace test
