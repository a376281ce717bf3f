/*
 * Provides the shared test helpers: a temporary folder removed with its owner, a polling wait for
 * other threads, a whole-file reader, setters for the 16-bit pixel globals, and a fixture that
 * runs the headless platform inside its own temporary folder. The fixture's TempDir member is
 * built before SetUp runs, so everything SetUp creates lies below it, and it is removed only after
 * TearDown has stopped sound and shut the platform down.
 */
#include "tests/support/support.h"

#include "engine/display.h"
#include "engine/sound.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace test {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp rewrites the six X characters in place,
    // so it needs this writable NUL-terminated copy.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zef-test-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    char* made = mkdtemp(buf.data());
    if (!made) std::abort();
    path_ = made;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    auto end = std::chrono::steady_clock::now() + bound;
    for (;;) {
        // done is polled before the deadline is tested, so the final answer after each sleep
        // always comes from a fresh poll.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::vector<u8> read_file(const std::string& path) {
    // In one read: byte by byte is slow on archives of many megabytes.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // A missing file and an empty one both give an empty vector; a short read is trimmed to the
    // bytes actually read.
    if (!in) return {};
    std::streamoff size = in.tellg();
    if (size <= 0) return {};
    std::vector<u8> bytes(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

void use_565() {
    rgb555 = 0;
    red_mask = 0xF800;
    green_mask = 0x07E0;
    red_shift = 11;
}

void use_555() {
    rgb555 = 1;
    red_mask = 0x7C00;
    green_mask = 0x03E0;
    red_shift = 10;
}

void HeadlessTest::SetUp() {
    forge::make_folders(dir_.path() + "/data");
    forge::make_folders(dir_.path() + "/config");
    setenv("XDG_CONFIG_HOME", (dir_.path() + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_.path() + "/state").c_str(), 1);
    plat::headless::reset();
    start_platform();
}

void HeadlessTest::TearDown() {
    stop_sound();
    plat::shutdown();
}

void HeadlessTest::start_platform(plat::Options options) {
    options.backend = plat::Backend::Headless;
    options.backend_given = true;
    options.data_root = data_root();
    std::string error;
    ASSERT_TRUE(plat::init(options, &error)) << error;
}

std::vector<std::string> HeadlessTest::boxes() const {
    std::vector<std::string> out;
    for (const auto& box : plat::headless::message_boxes()) out.push_back(box.caption + ": " + box.text);
    return out;
}

}  // namespace test
