// The demo room's weather and effects, headless from the command line on the
// forged demo data: the three particle groups spawn and fall, sparkles come
// in both modes, the head effect starts on the right floor and the
// footprints fade away once the player stands.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chapters/demo/demo_effects.h"
#include "tests/support/demo_data.h"
#include "tests/support/support.h"
#include "tools/forge/demo.h"
#include "tools/forge/demo_effects.h"
#include "tools/forge/room_file.h"

namespace {

// The pixels of a PNG as 0xRRGGBB.
bool read_png(const std::string& path, std::vector<u32>* pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    if (image.width != 1024 || image.height != 768) return false;
    std::vector<u8> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    pixels->clear();
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        pixels->push_back((u32(bytes[i]) << 16) | (u32(bytes[i + 1]) << 8) | bytes[i + 2]);
    return true;
}

// Where a shot of the room's view shows cyan: green and blue well above red.
std::set<int> cyan_pixels(const std::string& shot) {
    std::set<int> out;
    std::vector<u32> pixels;
    if (!read_png(shot, &pixels)) return out;
    for (int y = 84; y < 684; ++y)
        for (int x = 0; x < 1024; ++x) {
            u32 p = pixels[static_cast<size_t>(y) * 1024 + x];
            int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (g - r > 60 && b - r > 60) out.insert(y * 1024 + x);
        }
    return out;
}

struct GameRun {
    std::vector<std::string> trace;
    std::string error;
};

// Runs the game headless in the demo room with a script; false with the
// program's output when it did not end with 0.
bool run_demo_room(test::TempDir& dir, const char* display, const std::string& script, GameRun* run) {
    std::string name = std::string("run-") + display;
    std::string base = dir / name;
    if (!forge::write_text(base + "-script.txt", script)) return false;
    std::string command = "env XDG_CONFIG_HOME='" + base + "-config' ZEFARON2_ADAPTER_CHOICE=0 '" ZEF_GAME
                          "' --backend headless --data '" + (dir / "demo") + "' --seed 0 --start-room 8100 " +
                          "--display " + display + " --script '" + base + "-script.txt' --trace '" + base +
                          "-trace.txt' --max-ticks 20000 >'" + base + "-out.txt' 2>&1 </dev/null";
    int raw = std::system(command.c_str());
    auto out = test::read_file(base + "-out.txt");
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) {
        run->error = std::string(out.begin(), out.end());
        return false;
    }
    auto bytes = test::read_file(base + "-trace.txt");
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    for (std::string line; std::getline(in, line);) run->trace.push_back(line);
    return true;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

TEST(DemoRoomEffects, ParticlesSparklesTheHeadEffectAndFadingFootprints) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(test::demo_data(dir / "demo", &error)) << error;
    for (const char* display : {"565", "555"}) {
        SCOPED_TRACE(display);
        std::string first = dir / (std::string(display) + "-a.png"), second = dir / (std::string(display) + "-b.png");
        std::string right = dir / (std::string(display) + "-right.png"), lit = dir / (std::string(display) + "-lit.png");
        // Two shots a few particle steps apart, then a walk to the right
        // floor (walk area 2, outside the lit floor) and a long stand there,
        // then a few steps onto the lit floor.
        GameRun run;
        ASSERT_TRUE(run_demo_room(dir, display,
                                  "wait 100\nshot " + first + "\nwait 20\nshot " + second +
                                      "\nclick 900 650\nwait 1500\nshot " + right +
                                      "\nclick 760 650\nwait 300\nshot " + lit + "\nclose\n",
                                  &run))
            << run.error;

        // Each of the three groups spawned some particles.
        for (int g = 0; g < 3; ++g) {
            int count = 0;
            bool found = false;
            for (const std::string& line : run.trace) {
                int group = -1, n = -1;
                if (std::sscanf(line.c_str(), "particles %d %d", &group, &n) == 2 && group == g) {
                    found = true;
                    count = n;
                }
            }
            EXPECT_TRUE(found) << "group " << g;
            EXPECT_GT(count, 0) << "group " << g;
        }
        // Sparkles of both modes.
        bool mode1 = false, mode2 = false;
        for (const std::string& line : run.trace) {
            unsigned bank, mode, frame, last;
            if (std::sscanf(line.c_str(), "effect %u %u %u %u", &bank, &mode, &frame, &last) == 4) {
                mode1 |= mode == 1;
                mode2 |= mode == 2;
            }
            EXPECT_EQ(line.find("refused"), std::string::npos) << line;
            EXPECT_EQ(line.find("DEMO.810"), std::string::npos) << line;
            EXPECT_EQ(line.find("RESOURCE.SP2"), std::string::npos) << line;
        }
        EXPECT_TRUE(mode1);
        EXPECT_TRUE(mode2);

        // Cyan particles in both shots, not in the same places.
        std::set<int> a = cyan_pixels(first), b = cyan_pixels(second);
        EXPECT_GT(a.size(), 100u);
        EXPECT_GT(b.size(), 100u);
        size_t moved = 0;
        for (int p : a) moved += b.count(p) == 0;
        EXPECT_GT(moved, a.size() / 4) << moved << " of " << a.size();

        // On the right floor the head effect starts; some time after the
        // walk's last print the ring empties.
        size_t prints = 0, head = 0, empty = 0;
        for (size_t i = 0; i < run.trace.size(); ++i) {
            if (starts_with(run.trace[i], "footprint ") && empty == 0) ++prints;
            if (starts_with(run.trace[i], "head effect 1 ") && head == 0) head = i;
            if (run.trace[i] == "footprints empty" && empty == 0) empty = i;
        }
        EXPECT_GT(prints, 4u) << "the walk left no prints before the ring emptied";
        EXPECT_GT(head, 0u) << "no head effect";
        EXPECT_GT(empty, 0u) << "the footprints never faded away";

        // On the lit floor the light flickers: one of the dimmed ramps shows,
        // so the status line's text is darker than on the right floor.
        auto brightest_in_band = [](const std::string& shot) {
            std::vector<u32> pixels;
            int most = -1;
            if (!read_png(shot, &pixels)) return most;
            for (int y = 684; y < 768; ++y)
                for (int x = 0; x < 1024; ++x) most = std::max(most, int((pixels[y * 1024 + x] >> 16) & 0xFF));
            return most;
        };
        int unlit = brightest_in_band(right), dimmed = brightest_in_band(lit);
        EXPECT_GE(unlit, 150);
        EXPECT_LE(dimmed, unlit * 97 / 100) << unlit;
        EXPECT_GE(dimmed, unlit * 85 / 100) << unlit;
    }
}

// A damaged or missing footprint bank is named in the trace; the room plays
// on without footprints (and without sparkles where their set is gone too).
TEST(DemoRoomEffects, ADamagedFootprintBankIsNamedAndTheRoomPlaysOn) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(test::demo_data(dir / "demo", &error)) << error;
    const size_t footprints = kDemoFootprintBank - 4;
    auto set_u32 = [](forge::Bytes& b, size_t at, u32 v) {
        for (int k = 0; k < 4; ++k) b[at + k] = static_cast<u8>(v >> (8 * k));
    };
    struct Case {
        const char* what;
        void (*damage)(forge::RoomFilePlan& plan, size_t bank, decltype(set_u32)& set);
        const char* expected;
    };
    const Case cases[] = {
        {"a shape count other than 22",
         [](forge::RoomFilePlan& plan, size_t bank, decltype(set_u32)&) { plan.banks[bank][0] = 21; },
         "DEMO.810: the footprint shapes are missing or damaged"},
        {"an offset past the bank's end",
         [](forge::RoomFilePlan& plan, size_t bank, decltype(set_u32)& set) {
             set(plan.banks[bank], 2 + 4 * 5, static_cast<u32>(plan.banks[bank].size()));
         },
         "DEMO.810: footprint shape 5 lies outside its bank"},
        {"an offset into the offset table",
         [](forge::RoomFilePlan& plan, size_t bank, decltype(set_u32)& set) { set(plan.banks[bank], 2, 4); },
         "DEMO.810: footprint shape 0 lies outside its bank"},
        {"the last shape's runs cut short",
         [](forge::RoomFilePlan& plan, size_t bank, decltype(set_u32)&) { plan.banks[bank].resize(plan.banks[bank].size() - 3); },
         "DEMO.810: footprint shape 21 lies outside its bank"},
        {"no banks behind the room's own",
         [](forge::RoomFilePlan& plan, size_t bank, decltype(set_u32)&) { plan.banks.resize(bank); },
         "DEMO.810: the footprint shapes are missing or damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forge::RoomFilePlan plan = forge::demo_room_file_plan();
        ASSERT_EQ(plan.banks.size(), footprints + 2);
        c.damage(plan, footprints, set_u32);
        ASSERT_TRUE(forge::write_file(dir / "demo/RESOURCE/DEMO.810", forge::build_room_file(plan)));
        GameRun run;
        ASSERT_TRUE(run_demo_room(dir, "565", "wait 100\nclick 900 650\nwait 500\nclose\n", &run)) << run.error;
        bool named = false, printed = false;
        for (const std::string& line : run.trace) {
            named |= line == c.expected;
            printed |= starts_with(line, "footprint ");
        }
        EXPECT_TRUE(named);
        EXPECT_TRUE(printed) << "the ring is still filled, its prints are skipped";
    }
}

}  // namespace
