// Test helpers: temporary folders and a headless platform set up for a test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "tools/forge/bytes.h"

namespace test {

// A fresh folder below the system's temporary folder, removed at the end.
class TempDir {
   public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

   private:
    std::string path_;
};

std::vector<u8> read_file(const std::string& path);

// For a test that waits for another thread: polls `done`, sleeping a
// millisecond between polls (so the thread it waits for can run, whatever
// the machine's load), until it holds; false once `bound` has passed. The
// bound is there so that a fault fails the test with a message instead of
// hanging it; no passing run comes near it.
bool eventually(const std::function<bool()>& done,
                std::chrono::milliseconds bound = std::chrono::milliseconds(60000));

// Sets the 16-bit pixel layout globals as the display set-up does.
void use_565();
void use_555();

// A headless platform on a temporary data root and settings folder.
class HeadlessTest : public ::testing::Test {
   protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the headless backend (again) with these options on the data root.
    void start_platform(plat::Options options = {});
    std::string data(const std::string& relative) const { return dir_.path() + "/data/" + relative; }
    std::string data_root() const { return dir_.path() + "/data"; }
    // The message boxes shown so far as "caption: text" (code page 1252).
    std::vector<std::string> boxes() const;

    TempDir dir_;
};

}  // namespace test
