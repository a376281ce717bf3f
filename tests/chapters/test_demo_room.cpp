// The demo room's speech rows, played through the room loop: looking at the
// box (a room line of two parts), talking to the figure (a missing phrase,
// the wait hook, phrase 30), taking the box (three subtitle lines), looking
// at the passage (a voice entry too short) and leaving through it. Then the
// same headless from the command line on the forged demo data.
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/memory.h"
#include "game/rooms.h"
#include "game/script_hooks.h"
#include "engine/sound.h"
#include "game/startup.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "platform/headless.h"
#include "scene/hooks.h"
#include "scene/phrases.h"
#include "scene/speech.h"
#include "tests/support/demo_data.h"
#include "tests/support/support.h"
#include "tools/forge/demo.h"
#include "tools/forge/phrases.h"
#include "tools/forge/resource000.h"
#include "tools/forge/sound.h"

namespace {

// Builds the trace line expected when a phrase's voice plays: the phrase key is key1 * 100 + part,
// looked up in the demo phrase table for its line index. For example, key1 30 with part 0 looks up
// key 3000 and gives "sound voice 0 V" followed by that index.
std::string voice_line(u16 key1, u32 part = 0) {
    u32 line = forge::phrase_line_index(forge::demo_phrases(), static_cast<i32>(key1 * 100 + part));
    return "sound voice 0 V" + std::to_string(line);
}

// Room lines are keyed 81001000 + part, so part 0 and part 1 (keys 81001000 and 81001001) are the
// two parts of the box's look line in expected_story_start.
u32 room_line(u32 part) { return forge::phrase_line_index(forge::demo_phrases(), static_cast<i32>(81001000 + part)); }

// The lines of a trace that tell the room's story.
std::vector<std::string> story(const std::string& trace) {
    // Only lines with one of five prefixes are kept, so status, particle and other trace lines
    // never disturb the expected lists.
    std::vector<std::string> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("room ", 0) == 0 || line.rfind("handler ", 0) == 0 || line.rfind("say ", 0) == 0 ||
            line.rfind("sound voice ", 0) == 0 || line.rfind("box ", 0) == 0)
            out.push_back(line);
    return out;
}

// The right click before the click changes the click's mode, so this click looks at the box
// (handler 301) instead of taking it; the long wait lets both parts of the line and their voices
// play.
const char kLookAtTheBox[] =
    "wait 30\nmove 350 594\nwait 30\nrclick 350 594\nwait 10\nclick 350 594\nwait 1000\n";
// A plain click on the figure runs handler 305, whose phrase 8103 is missing from the table.
const char kTalkToTheFigure[] = "move 610 394\nwait 30\nclick 610 394\nwait 1500\n";
// This has no right click, so the click on the box takes it (handler 302). It has no trailing
// wait, because each caller appends its own wait or until line.
const char kTakeTheBox[] = "move 800 640\nwait 30\nmove 350 594\nwait 30\nclick 350 594\n";

// The trace both command-line and in-process runs share after "room 8100": two room lines with
// their voices, then the not-found line for 8103, then phrase 30, each followed by its voice as
// the trace shows. Callers prepend "room 8100" themselves.
std::vector<std::string> expected_story_start() {
    return {
        "handler 301",
        "say 1 1 0 \"Eine alte Kiste aus Holz, mit Eisenb\xc3\xa4ndern beschlagen.\"",
        "sound voice 0 V" + std::to_string(room_line(0)),
        "say 2 0 0 \"Auf dem Deckel steht: \"NICHT \xc3\x96" "FFNEN\".\"",
        "sound voice 0 V" + std::to_string(room_line(1)),
        "handler 305",
        "say 0 8103 0 \"PHRASE NOT FOUND:  8103 - 0\"",
        voice_line(30),
        "say 0 30 0 \"Wie bitte? Das habe ich nicht verstanden, w\xc3\xbcrdest du es noch einmal sagen?\"",
        voice_line(30),
        "handler 302",
    };
}

// Forges the demo data into the test directory, then brings the engine up step by step so
// run_room_loop can play room 8100 in-process. Every step is asserted, so a failed load stops the
// test before the loop runs on half-set state.
class DemoRoom : public test::HeadlessTest {
   protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The trace is opened first so every line from the setup on lands in the file that trace()
        // reads back.
        ASSERT_TRUE(trace_open((dir_ / "trace.txt").c_str()));
        forge::Resource000 archive;
        forge::add_engine_items(archive, false);
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.000"), forge::build_resource000(archive)));
        std::string error;
        ASSERT_TRUE(forge::write_demo_room_files(data_root(), &error)) << error;
        // The room shows the player: its character set.
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.SP1"), forge::build_demo_sprite_file(1)));
        // The head effect's frames.
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.SP2"), forge::build_demo_sprite_file(2)));
        // A single forged tone is put in slot 0 of each of the three sound archives, so the
        // chapter's sound loads find their files.
        forge::Bytes tone = forge::build_wav_pcm(forge::make_tone(8000, 1, 400, 440.0f, 0.3f), 1, 8000, 8);
        for (const char* name : {"RESOURCE/RESOURCE.S00", "RESOURCE/RESOURCE.M01", "RESOURCE/RESOURCE.S01"})
            ASSERT_TRUE(forge::write_file(data(name), forge::build_sound_archive({{0, tone}})));
        // The 565 layout is chosen after memory is allocated and before the archive head and sound
        // are read. The phrase table must be loaded before any say line can find its text.
        ASSERT_TRUE(allocate_engine_memory());
        test::use_565();
        ASSERT_EQ(read_archive_head(), 1);
        ASSERT_EQ(start_sound(), 1u);
        load_chapter_sound(1);
        ASSERT_TRUE(load_phrase_table());
        clear_handler_table();
        reset_room_hooks();
        // These globals are set directly instead of by the game's start-up. room_id 8100 is the
        // room the loop enters, which is why the trace starts with "room 8100".
        install_type = 2;
        loaded_chapter = 1;
        reset_timer_counters();
        ASSERT_TRUE(plat::start_timer(timer_callback));
        // The script's waits on trace lines, as the game has them.
        install_script_hooks();
        room_id = 8100;
    }
    // Undoes SetUp: the trace is closed first so its file is complete, and the base TearDown runs
    // last.
    void TearDown() override {
        trace_close();
        free_engine_memory();
        close_lipsync_file();
        HeadlessTest::TearDown();
    }
    // Reads the whole trace file as one string, which is meant for use after run_room_loop has
    // returned.
    std::string trace() const {
        auto bytes = test::read_file(dir_ / "trace.txt");
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(DemoRoom, ItsLinesAreSpokenThroughTheRoomLoopUntilThePassageLeavesTheRoom) {
    // Looks at the box, talks to the figure and takes the box. Then comes the candle, then looking
    // at the passage and leaving through it; the final until waits up to 3000 for room 8102's own
    // line before closing.
    std::string script = std::string(kLookAtTheBox) + kTalkToTheFigure + kTakeTheBox +
                         "wait 1500\n"
                         // The candle from the box is put back first.
                         "move 40 404\nwait 30\nrclick 40 404\nwait 30\nrclick 40 404\nwait 10\n"
                         "click 40 404\nwait 1000\n"  // look
                         "move 300 300\nwait 30\nmove 40 404\nwait 30\nclick 40 404\n"              // leave
                         // The passage leads on to the room's entry 8102, whose line ends the run.
                         "until 3000 say 1 2 0\nidle 3000\nclose\n";
    std::string error;
    ASSERT_TRUE(plat::headless::load_script_text(script, &error)) << error;
    // Runs the room in-process on the script loaded above, until the script closes the game.
    run_room_loop();

    // The expected story is "room 8100", the shared start, and then the rest of the run. That rest
    // is the take's long line, the passage's look with its short voice entry, and handler 307
    // leaving to room 8102, whose line is keyed 81002000.
    std::vector<std::string> expected = {"room 8100"};
    for (const std::string& line : expected_story_start()) expected.push_back(line);
    for (const std::string& line : std::vector<std::string>{
             "say 0 8101 0 \"Ich nehme die Kiste. Sie ist schwerer, als sie aussieht, und irgendetwas klappert "
             "darin. Vielleicht finde ich sp\xc3\xa4ter heraus, was es ist, wenn ich einen ruhigen Moment habe. "
             "Bis dahin trage ich sie eben mit mir herum, auch wenn mir die Arme schon jetzt wehtun und der Weg "
             "noch weit ist.\"",
             voice_line(forge::kDemoTakeBoxPhrase),
             "handler 306",
             "say 0 8104 0 \"Ein schmaler Durchgang. Dahinter h\xc3\xb6re ich Wasser tropfen.\"",
             voice_line(30),  // the entry below 500 bytes counts as none
             "handler 307",
             "room 8102",
             "say 1 2 0 \"Zur\xc3\xbc" "ck aus dem Durchgang. Hier riecht es nach nassem Stein.\"",
             "sound voice 0 V" + std::to_string(forge::phrase_line_index(forge::demo_phrases(), 81002000)),
         })
        expected.push_back(line);
    EXPECT_EQ(story(trace()), expected);
    // After leaving and closing, the room id reads 255 and no speech is left running.
    EXPECT_EQ(room_id, 255);
    EXPECT_EQ(speech_active, 0);
}

// The pixels of a PNG as 0xRRGGBB, read with libpng.
bool read_png(const std::string& path, int* width, int* height, std::vector<u32>* pixels) {
    // Width and height are handed back so each caller checks the 1024x768 frame itself.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // RGB asks libpng for three bytes a pixel without alpha; the row stride of 0 means packed
    // rows.
    image.format = PNG_FORMAT_RGB;
    std::vector<u8> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    pixels->clear();
    // Each byte triple is packed as 0xRRGGBB; for example, bytes 0x12 0x34 0x56 become 0x123456.
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        pixels->push_back((u32(bytes[i]) << 16) | (u32(bytes[i + 1]) << 8) | bytes[i + 2]);
    return true;
}

TEST(DemoRoomProgram, HeadlessFromTheCommandLineOnTheDemoData) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(test::demo_data(dir / "demo", &error)) << error;
    std::string shot = dir / "take.png";
    // The shot half a second into the take's line (a forged voice lasts a
    // second at least), however long the player's earlier line kept the
    // click waiting.
    std::string script = std::string(kLookAtTheBox) + kTalkToTheFigure + kTakeTheBox +
                         "until 3000 say 0 8101\nwait 50\nshot " + shot + "\nwait 300\nclose\n";
    ASSERT_TRUE(forge::write_text(dir / "script.txt", script));
    // XDG_CONFIG_HOME points into the temp directory, so the run reads and writes no shared
    // config. stdout and stderr go to out.txt, and stdin is closed. --max-ticks caps the run if
    // the script never closes it.
    std::string command = "env XDG_CONFIG_HOME='" + (dir / "config") + "' ZEFARON2_ADAPTER_CHOICE=0 '" ZEF_GAME
                          "' --backend headless --data '" + (dir / "demo") + "' --seed 0 --start-room 8100 --script '" +
                          (dir / "script.txt") + "' --trace '" + (dir / "trace.txt") + "' --max-ticks 20000 " +
                          ">'" + (dir / "out.txt") + "' 2>&1 </dev/null";
    int raw = std::system(command.c_str());
    auto out = test::read_file(dir / "out.txt");
    // A run ended by a signal fails WIFEXITED, so it counts as a failure just like a non-zero
    // exit; the output is shown either way.
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << std::string(out.begin(), out.end());
    auto bytes = test::read_file(dir / "trace.txt");
    std::vector<std::string> lines = story(std::string(bytes.begin(), bytes.end()));

    std::vector<std::string> expected = {"room 8100"};
    for (const std::string& line : expected_story_start()) expected.push_back(line);
    // Asserted first so that indexing lines[expected.size()] below stays inside the vector.
    ASSERT_GE(lines.size(), expected.size() + 2);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(lines[expected.size()].rfind("say 0 8101 0 \"Ich nehme die Kiste.", 0), 0u) << lines[expected.size()];
    // No line of this run's story may begin with "box ".
    for (const std::string& line : lines) EXPECT_NE(line.rfind("box ", 0), 0u) << line;

    // The take's line: three lines of text in the bottom band, each centred.
    int width = 0, height = 0;
    std::vector<u32> pixels;
    ASSERT_TRUE(read_png(shot, &width, &height, &pixels));
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    // A pixel counts as text only when all three channels are above 200, that is, near white.
    auto bright = [&](int x, int y) {
        u32 p = pixels[static_cast<size_t>(y) * 1024 + x];
        return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
    };
    // The band from y 684 is cut into 21-pixel rows: row 0 covers y 684..704 and row 3 covers y
    // 747..767, clipped at 768. Rows 0 to 2 must each hold text wider than 300 pixels, centred
    // within 8 of x 512; row 3 must stay empty.
    for (int line = 0; line < 4; ++line) {
        SCOPED_TRACE(line);
        int left = 1024, right = -1;
        for (int y = 684 + 21 * line; y < std::min(768, 684 + 21 * (line + 1)); ++y)
            for (int x = 0; x < 1024; ++x)
                if (bright(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        if (line == 3) {
            EXPECT_EQ(right, -1);
            continue;
        }
        ASSERT_GE(right, 0);
        EXPECT_GT(right - left, 300);
        EXPECT_NEAR((left + right) / 2, 512, 8);
    }
}

// The status line on the demo data: the room's texts and their defaults as
// the pointer moves, a right click's mode, the candle from the box over the
// figure and over the passage (too wide, so cut).
TEST(DemoRoomProgram, TheStatusLineNamesWhatTheClickWouldDo) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(test::demo_data(dir / "demo", &error)) << error;
    std::string shot = dir / "box.png";
    // The shot comes before any right click, so the band shows the box's default text. Later moves
    // cover the figure in a right-clicked mode, the passage, the bare floor and, after the take,
    // the candle over the figure and the passage.
    ASSERT_TRUE(forge::write_text(dir / "script.txt",
                                  // The shot once the room has faded in.
                                  "wait 30\nmove 350 594\nwait 1000\nshot " + shot +
                                      "\nrclick 350 594\nwait 30\n"                 // the box
                                      "move 610 394\nwait 30\nrclick 610 394\nwait 30\n"  // the figure
                                      "move 40 404\nwait 30\nmove 800 640\nwait 30\n"     // passage, floor
                                      "move 350 594\nwait 30\nclick 350 594\nwait 3000\n"  // the take
                                      "move 610 394\nwait 30\nmove 40 404\nwait 30\nclose\n"));
    std::string command = "env XDG_CONFIG_HOME='" + (dir / "config") + "' ZEFARON2_ADAPTER_CHOICE=0 '" ZEF_GAME
                          "' --backend headless --data '" + (dir / "demo") + "' --seed 0 --start-room 8100 --script '" +
                          (dir / "script.txt") + "' --trace '" + (dir / "trace.txt") + "' --max-ticks 20000 " +
                          ">'" + (dir / "out.txt") + "' 2>&1 </dev/null";
    int raw = std::system(command.c_str());
    auto out = test::read_file(dir / "out.txt");
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << std::string(out.begin(), out.end());
    auto bytes = test::read_file(dir / "trace.txt");
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> statuses;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("status \"", 0) == 0) statuses.push_back(line.substr(8, line.size() - 9));
    // "GEH IN RICHTUNG" with no object is the text shown over the bare floor.
    for (const char* expected : {"NIMM KISTE", "BETRACHTE KISTE", "SPRICH MIT FIGUR", "SIEH DIR FIGUR GENAU AN",
                                 "GEH IN RICHTUNG DURCHGANG", "GEH IN RICHTUNG", "HALTE DIE KERZE VOR DIE FIGUR"})
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), expected), statuses.end()) << expected;
    int cut = 0;
    for (const std::string& line : statuses) {
        // No '#' or '@' may reach the status text shown.
        EXPECT_EQ(line.find_first_of("#@"), std::string::npos) << line;
        if (line.size() > 3 && line.compare(line.size() - 3, 3, "...") == 0) ++cut;
    }
    // Exactly one status text is cut and ends in "...".
    EXPECT_EQ(cut, 1);

    // The box's line in the status row of the band, centred, and nothing below.
    int width = 0, height = 0;
    std::vector<u32> pixels;
    ASSERT_TRUE(read_png(shot, &width, &height, &pixels));
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    int left = 1024, right = -1;
    // Any non-black pixel in the band must lie above y 712, so only the band's top row may hold
    // text. That text must be wider than 40 pixels and centred within 4 of x 512.
    for (int y = 684; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            if (pixels[static_cast<size_t>(y) * 1024 + x] == 0) continue;
            ASSERT_LT(y, 712) << "at " << x;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    ASSERT_GE(right, 0);
    EXPECT_GT(right - left, 40);
    EXPECT_NEAR((left + right) / 2, 512, 4);
}

// The player in its magenta colours (tinted by the floor's light): the box
// around every such pixel of a shot.
struct Figure {
    // The box starts inverted, so its bounds shrink onto the first hit. height() is 0 while no
    // pixel has matched, because bottom is still -1.
    int left = 1024, right = -1, top = 768, bottom = -1;
    int height() const { return bottom < 0 ? 0 : bottom - top + 1; }
};
Figure find_figure(const std::string& shot) {
    int width = 0, height = 0;
    std::vector<u32> pixels;
    Figure f;
    if (!read_png(shot, &width, &height, &pixels)) return f;
    // Only the room's view rows, 84 to 683, are searched, so the band's texts are never taken for
    // the figure.
    for (int y = 84; y < 684 && y < height; ++y)
        for (int x = 0; x < width; ++x) {
            u32 p = pixels[static_cast<size_t>(y) * width + x];
            u32 r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Magenta-like pixels have strong red, some blue and little green; the loose
            // thresholds allow for the light's tint.
            if (r >= 100 && b >= 80 && g <= 40) {
                f.left = std::min(f.left, x), f.right = std::max(f.right, x);
                f.top = std::min(f.top, y), f.bottom = std::max(f.bottom, y);
            }
        }
    return f;
}

TEST(DemoRoomProgram, ThePlayerIsDrawnScaledByDepthAndTintedByTheLightInBothLayouts) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(test::demo_data(dir / "demo", &error)) << error;
    for (const char* display : {"565", "555"}) {
        SCOPED_TRACE(display);
        std::string run = dir / display;
        std::string front = run + "-front.png", back = run + "-back.png";
        // Walks to (250, 674) near the front and to (250, 531) further back, shooting each, then
        // walks to (1010, 650).
        ASSERT_TRUE(forge::write_text(run + "-script.txt", "wait 50\nclick 250 674\nwait 400\nshot " + front +
                                                               "\nclick 250 531\nwait 400\nshot " + back +
                                                               "\nclick 1010 650\nwait 800\nclose\n"));
        std::string command = "env XDG_CONFIG_HOME='" + run + "-config' ZEFARON2_ADAPTER_CHOICE=0 '" ZEF_GAME
                              "' --backend headless --data '" + (dir / "demo") + "' --seed 0 --start-room 8100 " +
                              "--display " + display + " --script '" + run + "-script.txt' --trace '" + run +
                              "-trace.txt' --max-ticks 20000 >'" + run + "-out.txt' 2>&1 </dev/null";
        int raw = std::system(command.c_str());
        auto out = test::read_file(run + "-out.txt");
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << std::string(out.begin(), out.end());

        Figure near = find_figure(front), far = find_figure(back);
        ASSERT_GT(far.height(), 0);
        // Drawn scaled by depth, the figure near the front must be more than twice as tall as the
        // far one. Its centre x must lie within 20 of the clicked x 250, and its feet within 12 of
        // y 674.
        EXPECT_GT(near.height(), 2 * far.height()) << near.height() << " vs " << far.height();
        EXPECT_NEAR((near.left + near.right) / 2, 250, 20);
        EXPECT_NEAR(near.bottom, 674, 12);

        auto bytes = test::read_file(run + "-trace.txt");
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        std::vector<std::string> lights;
        int footprints = 0, left_steps = 0, right_steps = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("light ", 0) == 0) lights.push_back(line);
            if (line.rfind("footprint ", 0) == 0) ++footprints;
            int slot = -1;
            // Room sound slots 0 to 3 and 4 to 7 are counted as two groups, and each group must
            // appear in the trace.
            if (std::sscanf(line.c_str(), "sound room %d", &slot) == 1) {
                if (slot >= 0 && slot <= 3) ++left_steps;
                if (slot >= 4 && slot <= 7) ++right_steps;
            }
        }
        ASSERT_FALSE(lights.empty());
        // The first light line the trace logs is light 1 and the last is light 2, so the light
        // changes along the walk.
        EXPECT_EQ(lights.front(), "light 1");
        EXPECT_EQ(lights.back(), "light 2");
        EXPECT_GT(footprints, 4);
        EXPECT_GT(left_steps, 2);
        EXPECT_GT(right_steps, 0);
    }
}

}  // namespace

// The shelf on the demo data: taking from it hands over objects 1 and 2 with
// their close-ups; Tab opens the panel, object 1 is picked up, used on
// object 2 (a stock reply) and carried out over the top band.
TEST(DemoRoomProgram, TheShelfFillsTheInventoryAndAnObjectIsCarriedOut) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(test::demo_data(dir / "demo", &error)) << error;
    std::string shot = dir / "panel.png";
    // The until lines wait for trace lines instead of fixed times: for the second object to be
    // added, then for the panel to open and later to close.
    ASSERT_TRUE(forge::write_text(dir / "script.txt",
                                  "idle 1000\nmove @6\nwait 30\nclick @6\nuntil 3000 inventory add 2\nidle 3000\n"
                                  "key tab\nuntil 500 inventory open\nidle 500\nshot " + shot +
                                      "\nmove #1\nwait 20\nclick #1\nwait 20\nmove #2\nwait 20\nclick #2\n"
                                      "idle 3000\nmove 500 300\nwait 20\nmove 500 40\nuntil 500 inventory close\n"
                                      "idle 500\nclose\n"));
    std::string command = "env XDG_CONFIG_HOME='" + (dir / "config") + "' ZEFARON2_ADAPTER_CHOICE=0 '" ZEF_GAME
                          "' --backend headless --data '" + (dir / "demo") + "' --seed 0 --start-room 8100 --script '" +
                          (dir / "script.txt") + "' --trace '" + (dir / "trace.txt") + "' --max-ticks 20000 " +
                          ">'" + (dir / "out.txt") + "' 2>&1 </dev/null";
    int raw = std::system(command.c_str());
    auto out = test::read_file(dir / "out.txt");
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << std::string(out.begin(), out.end());
    auto bytes = test::read_file(dir / "trace.txt");
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> lines;
    // Closeup lines that mention " picture " are dropped, so only the close-ups' in steps are
    // compared.
    for (std::string line; std::getline(in, line);)
        if ((line.rfind("inventory ", 0) == 0 || line.rfind("handler ", 0) == 0 ||
             (line.rfind("closeup ", 0) == 0 && line.find(" picture ") == std::string::npos) ||
             line.rfind("script ", 0) == 0 || line.rfind("box ", 0) == 0))
            lines.push_back(line);
    // Slot 24 is the stock reply the seed gives for the combination.
    std::vector<std::string> expected = {"handler 312",      "inventory add 1 1", "closeup 1 in", "inventory add 2 2",
                                         "closeup 2 in",     "inventory open",    "inventory hold 1"};
    // After the expected lines come exactly two more: some handler for using object 1 on object 2,
    // then the panel's close.
    ASSERT_GE(lines.size(), expected.size() + 2);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(lines[expected.size()].rfind("handler ", 0), 0u) << lines[expected.size()];
    EXPECT_EQ(lines[expected.size() + 1], "inventory close");
    EXPECT_EQ(lines.size(), expected.size() + 2);

    // The panel: the two icons side by side on the grid (two slots at
    // x 308 and 404, row 260) and the portrait at the right.
    int width = 0, height = 0;
    std::vector<u32> pixels;
    ASSERT_TRUE(read_png(shot, &width, &height, &pixels));
    // Assumes a 1024-pixel row, as the shots in the other tests are checked to have.
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 1024 + x]; };
    // Row 364 is 20 pixels into the grid row, since the view starts at y 84 and the grid row at
    // 260.
    const int row = 84 + 260 + 20;
    // Ten pixels into each slot differs from the panel at x 300, while x 400, between the two
    // slots, matches the panel.
    EXPECT_NE(at(308 + 10, row), at(300, row));
    EXPECT_NE(at(404 + 10, row), at(300, row));
    EXPECT_EQ(at(400, row), at(300, row));
}
