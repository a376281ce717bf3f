// A started engine on a partial or full installation, with an install source
// folder ("the disc") written by the forge, and a timer that can press Space
// or change the free disk space at given moments of virtual time.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/engine_fixture.h"

namespace test {

class ChapterTest : public EngineTest {
   protected:
    void SetUp() override;
    void TearDown() override;

    // The archive with this head and the install screen, every chapter
    // background, the start-up files, the voice archive; then the display,
    // the sound and the timer, with the disc as the install source.
    void start(const forge::ArchiveHead& head, const char* display = "565,24,32");
    std::string disc() const { return dir_ / "disc"; }
    // The chapter's files on the disc, every filler file `filler` bytes.
    void write_disc(u8 chapter, u32 filler = 3000);
    // The chapter's files in the data folder, as an installation leaves them.
    void install_in_data(u8 chapter, u32 filler = 3000);
    // By Windows-style relative name.
    bool data_has(const std::string& relative) const;
    std::vector<u8> data_bytes(const std::string& relative) const;
    std::vector<u8> disc_bytes(const std::string& relative) const;
    // Files of the data folder's RESOURCE and DATAV whose name ends in ".TMP".
    int temp_files() const;
    u8 head_byte(int index) const;

    // Space is pressed once installed_chapter has become `chapter`.
    static void press_space_when_installed(u8 chapter);
    // The same moment, but the window is closed at the end panel instead.
    static void close_window_when_installed(u8 chapter);
    // fn runs on the timer tick `tick` (counted from start).
    static void at_tick(u64 tick, void (*fn)());
    // Every value installed_chapter took, one entry per change.
    static const std::vector<u8>& installed_chapter_history();
    static u64 ticks();
};

}  // namespace test
