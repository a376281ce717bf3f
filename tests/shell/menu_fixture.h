// A headless game with the menu's data: RESOURCE.000 with the engine items
// and the menu graphics, the G archive with the menu's test sounds, the
// display, the sound, the timer, and a uniform room view to show behind the
// menu.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/engine_fixture.h"
#include "tools/forge/resource000.h"

namespace test {

class MenuTest : public EngineTest {
   protected:
    void SetUp() override;
    void TearDown() override;
    // The data, the display (a --display list), the archive head, sound and
    // the timer; the room view filled with `room_pixel` (5-6-5).
    void start(const char* display = "565,24,32", const forge::ArchiveHead& head = {}, u16 room_pixel = 0x7BEF);
    // Queues an input script (the --script format).
    void script(const std::string& text);
    std::string trace() const;
    // The trace lines that begin with one of the prefixes.
    std::vector<std::string> trace_lines(const std::vector<std::string>& prefixes) const;
    std::vector<u8> archive_bytes() const;
};

}  // namespace test
