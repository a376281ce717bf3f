// A headless game with its data folder for the engine's display, archive and
// presenting tests: the forge writes the archive and the phrase table, the
// INI names the display, and the display offers the depths a test asks for.
#pragma once

#include <string>
#include <vector>

#include "tests/support/support.h"
#include "tools/forge/resource000.h"

namespace test {

class EngineTest : public HeadlessTest {
   protected:
    void TearDown() override;

    // RESOURCE.000 with every engine item (small), the head given, RESOURCE.003,
    // the general sound archive and a small start-up video.
    void write_data(const forge::ArchiveHead& head = {});
    // The same with an archive of the test's own.
    void write_data(const forge::Resource000& archive);
    void write_archive(const forge::Resource000& archive);
    void write_ini(const char* value = "{0,0,0,0,0,0,0,0,0,0,0}");
    // Restarts the platform with a --display list and gamma or not.
    void use_display(const char* list, bool gamma = true);
    // Engine memory, then the display set-up from the INI; expects success.
    void start_display(const char* list = "565,24,32", bool gamma = true, u8 hires = 1);

    // The back buffer's bytes of row y, columns x to x + count - 1.
    std::vector<u8> back_row(int y, int x, int count);
    std::vector<u8> front_row(int y, int x, int count);
    // What a 5-6-5 pixel becomes in the display's format (written here
    // independently of the game's colour table).
    std::vector<u8> expected_pixels(const u16* pixels, int count);
};

}  // namespace test
