#include "tests/support/demo_data.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <system_error>

#include <sys/wait.h>

#include "tests/support/support.h"
#include "tools/forge/bytes.h"
#include "tools/forge/demo.h"

namespace fs = std::filesystem;

namespace test {

namespace {

// Files smaller than this are copied: a test may change them in place.
constexpr std::uintmax_t kCopyBelow = 1u << 20;

// The running test program: a rebuilt program (and so a changed forge)
// forges a fresh set.
std::string program_key() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    auto size = fs::file_size(exe, ec);
    if (ec) return "";
    auto stamp = fs::last_write_time(exe, ec).time_since_epoch().count();
    if (ec) return "";
    return exe.filename().string() + "-" + std::to_string(size) + "-" + std::to_string(stamp);
}

bool is_archive_head(const fs::path& p) {
    std::string name = p.filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return name == "RESOURCE.000";
}

bool place_tree(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    fs::create_directories(to, ec);
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        fs::path target = to / fs::relative(it->path(), from);
        if (it->is_directory()) {
            fs::create_directories(target, ec);
        } else if (it->is_regular_file()) {
            bool copy = it->file_size() < kCopyBelow || is_archive_head(it->path());
            if (copy || (fs::create_hard_link(it->path(), target, ec), ec)) {
                ec.clear();
                fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
            }
        }
        if (ec) break;
    }
    if (ec) {
        if (error) *error = "demo data cache: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

bool demo_data(const std::string& folder, std::string* error) {
    std::string key = program_key();
    if (key.empty()) return forge::write_demo(folder, false, error);
    fs::path cache = fs::path(ZEF_TEST_CACHE) / ("demo-" + key);
    std::error_code ec;
    if (!fs::exists(cache, ec)) {
        fs::create_directories(ZEF_TEST_CACHE, ec);
        // One process forges; the others wait for it here.
        std::string lock_path = std::string(ZEF_TEST_CACHE) + "/demo.lock";
        int lock = open(lock_path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        if (lock < 0) return forge::write_demo(folder, false, error);
        flock(lock, LOCK_EX);
        bool ok = true;
        if (!fs::exists(cache, ec)) {
            // Sets of earlier builds of this program go.
            std::string prefix = "demo-" + key.substr(0, key.find('-') + 1);
            for (auto& entry : fs::directory_iterator(ZEF_TEST_CACHE, ec))
                if (entry.path().filename().string().rfind(prefix, 0) == 0) fs::remove_all(entry.path(), ec);
            fs::path building = cache;
            building += ".part";
            fs::remove_all(building, ec);
            ok = forge::write_demo(building.string(), false, error);
            if (ok) fs::rename(building, cache, ec);
            if (ok && ec) {
                if (error) *error = "demo data cache: " + ec.message();
                ok = false;
            }
        }
        flock(lock, LOCK_UN);
        close(lock);
        if (!ok) return false;
    }
    return place_tree(cache, folder, error);
}

GameRun run_game(const std::string& game, const std::string& folder, const std::string& name,
                 const std::string& options, const std::string& script, int max_ticks) {
    const std::string base = folder + "/" + name;
    EXPECT_TRUE(forge::write_text(base + ".script", script + "close\n"));
    // Without a seed the game seeds its generator from the clock, and a run
    // would take other random branches each time.
    const std::string seeded = options.find("--seed") == std::string::npos ? options + " --seed 1" : options;
    std::string command = "env XDG_CONFIG_HOME='" + base + "-config' ZEFARON2_ADAPTER_CHOICE=0 '" + game +
                          "' --backend headless --data '" + folder + "/demo' " + seeded + " --script '" + base +
                          ".script' --trace '" + base + ".trace' --max-ticks " + std::to_string(max_ticks) + " >'" +
                          base + ".out' 2>&1 </dev/null";
    int raw = std::system(command.c_str());
    GameRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    auto out = read_file(base + ".out");
    run.output.assign(out.begin(), out.end());
    EXPECT_EQ(run.status, 0) << name << ": " << run.output;
    auto bytes = read_file(base + ".trace");
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    for (std::string line; std::getline(in, line);) run.trace.push_back(line);
    return run;
}

}  // namespace test
