// The logo, the title animation and the main menu on forged items: their
// timing and fades, the title's cue sounds and layers, the menu's entries,
// hit map, labels, previews and choices, and damaged items.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/pixel_convert.h"
#include "engine/present.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "game/script_hooks.h"
#include "platform/headless.h"
#include "scene/character_sprites.h"
#include "scene/room_file.h"
#include "scene/sprites.h"
#include "scene/status_line.h"
#include "shell/menus.h"
#include "shell/title.h"
#include "tests/engine/engine_fixture.h"
#include "tools/forge/pictures.h"
#include "tools/forge/sound.h"
#include "tools/forge/sprite_file.h"
#include "tools/forge/title.h"

namespace {

// Counts the timer ticks that test_tick has seen. SetUp resets it to zero, so a test can measure a
// duration as a difference or wait for an absolute tick such as 120.
u64 tick_count = 0;
// A per-test probe that runs after each tick. SetUp and TearDown clear it, so a lambda that
// captures a finished case's locals is never called again.
std::function<void()> on_tick;

// This is the callback that start hands to plat::start_timer. The engine's own tick runs first, so
// the probe sees the state that tick left.
void test_tick() {
    timer_callback();
    ++tick_count;
    if (on_tick) on_tick();
}

// The centre of main menu entry i on the screen.
int entry_x(int i) { return forge::main_menu_entry_x(i) + 50; }
// The vertical centre of an entry on screen: the top of the square in the picture, plus half of
// the 100-pixel square, plus the 84 rows by which the tests shift picture rows to screen rows.
constexpr int kEntryY = forge::kMainMenuEntryY + 50 + 84;

// Each test builds a forged archive, starts the engine on it with start, and drives it through a
// headless input script. It then checks results through the trace file, the back buffer, the gamma
// ramps and the engine's globals.
class TitleTest : public test::EngineTest {
   protected:
    // Several tests call TearDown and then SetUp between cases, so this must also reset everything
    // the screens leave in globals.
    void SetUp() override {
        EngineTest::SetUp();
        tick_count = 0;
        on_tick = nullptr;
        // Left pointing into the memory of an earlier run of the same test.
        sprite_pool = nullptr;
        chapter_check_flag = 0;
        // Puts back the real in-game menu hook, because many tests replace it with a lambda that
        // records or quits.
        main_menu_game_menu = open_game_menu;
        // The trace is written into the test's own directory, where trace(), traced() and at()
        // read it back.
        ASSERT_TRUE(trace_open((dir_ / "trace.txt").c_str()));
    }
    // Clears the probe before stopping the timer, so a tick that arrives during shutdown does not
    // run a probe whose captures may be gone. The timer then stops before sound and trace shut
    // down.
    void TearDown() override {
        on_tick = nullptr;
        plat::stop_timer();
        stop_sound();
        trace_close();
        EngineTest::TearDown();
        // Cleared again after the engine memory goes, for the reason given in SetUp.
        sprite_pool = nullptr;
    }

    // Built once per test program run: the items take a while to generate.
    static forge::Resource000 archive(u8 chapters = 1) {
        static const forge::Resource000 built = [] {
            forge::Resource000 a;
            forge::add_engine_items(a, false);
            forge::add_title_items(a);
            return a;
        }();
        // Each caller gets its own copy, so a test's damage or chapter count never reaches the
        // cached archive.
        forge::Resource000 a = built;
        // The default is 1. Other tests pass 0 to skip the menu, or 9 to feed the menu a damaged
        // value.
        a.head.chapters_reached = chapters;
        return a;
    }

    // The archive, the general sound archive with the screens' entries, a
    // display, the sound and the timer.
    void start(const forge::Resource000& a, const char* display = "565", bool gamma = true) {
        write_data(a);
        // A forged tone fills the first two entries of the general sound archive, ahead of the
        // title's own sounds that add_title_sounds appends.
        forge::Bytes click = forge::build_wav_pcm(forge::make_tone(8000, 1, 800, 500.0f, 0.3f), 1, 8000, 8);
        std::vector<forge::SoundEntry> general = {{0, click}, {0, click}};
        forge::add_title_sounds(general);
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S00"), forge::build_sound_archive(general)));
        // Shuts the platform down so that it can start again with this test's display list, gamma
        // setting and tick limit.
        plat::shutdown();
        plat::Options o;
        std::string error;
        // The display is named by a pixel layout such as "565" or "555". A bad name fails the test
        // with the parser's message.
        ASSERT_TRUE(plat::parse_display_list(display, &o.display, &error)) << error;
        o.display.gamma = gamma;
        // A safety net: a screen that waits for ever ends as a closed window.
        o.max_ticks = 100000;
        start_platform(o);
        write_ini();
        ASSERT_TRUE(allocate_engine_memory());
        // The timer starts last, below. The first tick therefore comes only after memory, the
        // display, the archive head, sound and the script hooks are all in place.
        hires_details_enabled = 1;
        ASSERT_EQ(init_display(), 0u);
        ASSERT_EQ(read_archive_head(), 1);
        build_blend_tables();
        load_busy_icon_sheet();
        ASSERT_EQ(start_sound(), 1u);
        app_active.store(1);
        install_script_hooks();
        cursor_visible = 0;
        ASSERT_TRUE(plat::start_timer(test_tick));
    }

    // Loads a headless input script, one command per line. A parse failure fails the test with the
    // loader's error.
    void script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(plat::headless::load_script_text(text, &error)) << error;
    }

    // Reads the whole trace file again on each call, so the result includes everything traced up
    // to that moment.
    std::string trace() {
        auto bytes = test::read_file(dir_ / "trace.txt");
        return std::string(bytes.begin(), bytes.end());
    }
    // Appends "\n", so the text must end a line. For example, "title end" cannot match inside a
    // longer line that carries on past it.
    bool traced(const std::string& line) { return trace().find(line + "\n") != std::string::npos; }
    // Returns npos when the line is absent, and npos is larger than any position that was found.
    size_t at(const std::string& line) { return trace().find(line + "\n"); }

    // A 16-bit pixel of the back buffer.
    u16 screen_pixel(int x, int y) {
        // Reads one little-endian 16-bit pixel from row y of the back buffer. 0xDEAD marks a read
        // that did not return exactly two bytes.
        std::vector<u8> b = back_row(y, x, 1);
        return b.size() == 2 ? static_cast<u16>(b[0] | b[1] << 8) : 0xDEAD;
    }
};

// --- logo -------------------------------------------------------------------------------------------------------

TEST_F(TitleTest, LogoLastsItsTimeWithBothFadesOrEndsOnEscWithoutFade) {
    // One case each for the full logo and for an Esc at tick 150. The tick bounds assume 10 ms
    // ticks: 51 + 200 + 51 = 302 ticks falls inside 300..306.
    struct Case {
        const char* script;
        const char* last_line;
        bool faded_out;
        u64 min_ticks, max_ticks;
    } cases[] = {
        // 51 ticks of fade in, 2 s, 51 ticks of fade out.
        {"", "logo end", true, 300, 306},
        {"wait 150\nkey esc\n", "logo skipped", false, 150, 153},
    };
    // The logo runs once per case. TearDown and SetUp at the end of the loop give the next case a
    // fresh engine.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last_line);
        start(archive());
        script(c.script);
        // The top entry of ramp 1 at full brightness. Comparing the current ramp with it tells how
        // far a fade has gone.
        const u16 full = active_gamma_ramp[1][255];
        ASSERT_NE(full, 0);
        bool shown = false, faded_after_shown = false;
        // shown is set only once the ramp reaches full, so the dark start before the fade in never
        // counts as the fade out.
        on_tick = [&] {
            u16 g = current_gamma_ramp[1][255];
            if (g == full) shown = true;
            // The last fade step comes within one step's share of black.
            if (shown && g < full / 20) faded_after_shown = true;
        };
        u64 before = tick_count;
        show_logo_screen();
        u64 took = tick_count - before;
        EXPECT_GE(took, c.min_ticks);
        EXPECT_LE(took, c.max_ticks);
        EXPECT_TRUE(shown);
        EXPECT_EQ(faded_after_shown, c.faded_out);
        EXPECT_TRUE(traced(c.last_line)) << trace();
        EXPECT_LT(at("logo start"), at(c.last_line));
        // The picture was the logo; it is gone, the ramp is up and Esc is used up.
        EXPECT_EQ(room_view_picture[300 * 1024 + 512], 0);
        EXPECT_EQ(current_gamma_ramp[1][255], full);
        EXPECT_EQ(menu_request, 0);
        on_tick = nullptr;
        // The fixture calls TearDown once more when the test ends, after the last case.
        TearDown();
        SetUp();
    }
}

TEST_F(TitleTest, LogoShowsItsPicture) {
    start(archive());
    std::vector<u16> seen;
    on_tick = [&] {
        // At tick 120 the logo is past its 51-tick fade in. Picture row y appears at screen row y
        // + 84.
        if (tick_count == 120) seen = {screen_pixel(512, 84 + 20), screen_pixel(230, 84 + 300)};
    };
    show_logo_screen();
    forge::Bytes logo = forge::logo_item();
    auto pixel = [&](int x, int y) {
        // The logo item is read as raw 16-bit pixels, 1024 to a row. For example, (512, 20) sits
        // at byte (20 × 1024 + 512) × 2 = 41984.
        size_t at = (static_cast<size_t>(y) * 1024 + x) * 2;
        return static_cast<u16>(logo[at] | logo[at + 1] << 8);
    };
    EXPECT_EQ(seen, (std::vector<u16>{pixel(512, 20), pixel(230, 300)}));
}

// --- title ------------------------------------------------------------------------------------------------------

TEST_F(TitleTest, TitleCuesLayersAndClosingTune) {
    start(archive());
    // The colour at each of the three layer boxes, taken at one title step.
    struct Sample {
        i16 step;
        u16 layer[3];
    };
    std::vector<Sample> samples;
    std::vector<std::pair<i32, i16>> cues;  // entry, step it started at
    i32 last_cue = -1;
    i16 last_step = -1;
    u64 black_tick = 0, closing_tick = 0;
    on_tick = [&] {
        i32 cue = sound_stream_entry[0].load();
        // Records each switch of stream 0 to a new non-negative entry, together with the title
        // step at that moment.
        if (cue != last_cue && cue >= 0) cues.push_back({cue, title_step});
        last_cue = cue;
        if (title_step != last_step) {
            last_step = title_step;
            // Steps 13/14 and 149/150 lie on either side of the starts of layers 2 and 3. Step 173
            // is the last step.
            for (i16 s : {0, 13, 14, 60, 149, 150, 173})
                if (title_step == s) {
                    Sample m{s, {}};
                    for (int k = 0; k < 3; ++k)
                        m.layer[k] = screen_pixel(forge::kTitleBoxes[k].x, forge::kTitleBoxes[k].y + 84);
                    samples.push_back(m);
                }
        }
        // Marks the first tick of the last step at which the ramp is below a twentieth of full.
        if (title_step == 173 && current_gamma_ramp[1][255] < active_gamma_ramp[1][255] / 20 && !black_tick)
            black_tick = tick_count;
        // Marks the first tick at which stream 1 has a handle and reports that it is playing.
        if (!closing_tick && sound_stream_handles[1].load() &&
            media::stream_status(sound_stream_handles[1].load()) == media::kStatusPlaying)
            closing_tick = tick_count;
    };
    u64 before = tick_count;
    play_title_animation();
    u64 took = tick_count - before;

    // Stream 0 changes entry four times, at steps 23, 45, 89 and 132.
    EXPECT_EQ(cues, (std::vector<std::pair<i32, i16>>{{141, 23}, {142, 45}, {143, 89}, {144, 132}}));
    auto marker = forge::marker_colour;
    // Each layer's frame is the step minus its start step, so at step 60 layer 2 shows frame 60 −
    // 14 = 46. Layer 2 then holds frame 135 from step 149 on, and layer 3 shows frame 173 − 150 =
    // 23 at the end.
    std::vector<std::vector<u16>> expected = {
        {marker(0, 0), 0, 0},          {marker(0, 13), 0, 0},
        {marker(0, 14), marker(1, 0), 0}, {marker(0, 60), marker(1, 46), 0},
        {marker(0, 149), marker(1, 135), 0}, {marker(0, 150), marker(1, 135), marker(2, 0)},
        {marker(0, 173), marker(1, 135), marker(2, 23)},
    };
    ASSERT_EQ(samples.size(), expected.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(samples[i].step);
        EXPECT_EQ(std::vector<u16>(samples[i].layer, samples[i].layer + 3), expected[i]);
    }
    // The closing tune starts once the picture is black, not before.
    ASSERT_NE(black_tick, 0u);
    EXPECT_GE(closing_tick, black_tick);
    // 174 steps of 40 ms, then 3.75 s.
    EXPECT_GE(took, 173u * 4 + 375);
    EXPECT_LE(took, 174u * 4 + 375 + 10);
    std::string t = trace();
    for (const char* line : {"title start", "sound sound 3 G140", "sound sound 0 G144", "sound sound 2 G145",
                             "sound sound 1 G146", "title end", "fade sound 3 0 1000", "fade sound 0 0 200",
                             "fade sound 1 0 4000", "fade sound 2 0 200"})
        EXPECT_TRUE(traced(line)) << line << "\n" << t;
    // Stream 2 starts after stream 0, and the closing tune is started before "title end" is
    // traced. The fades on all four streams come after that.
    EXPECT_LT(at("sound sound 0 G144"), at("sound sound 2 G145"));
    EXPECT_LT(at("sound sound 1 G146"), at("title end"));
    EXPECT_LT(at("title end"), at("fade sound 3 0 1000"));
}

TEST_F(TitleTest, EscOrACloseSkipsThePauseFadeAndClosingTuneButStillFadesEveryStream) {
    for (const char* input : {"key esc", "close"}) {
        SCOPED_TRACE(input);
        start(archive());
        // 300 ticks is 75 steps into the animation. The input then has to end it within 5 ticks.
        script(std::string("wait 300\n") + input + "\n");
        u64 before = tick_count;
        play_title_animation();
        u64 took = tick_count - before;
        EXPECT_LE(took, 305u);
        EXPECT_TRUE(traced("title skipped")) << trace();
        EXPECT_FALSE(traced("title end"));
        EXPECT_FALSE(traced("sound sound 1 G146"));
        EXPECT_EQ(menu_request, 0);
        // The ramp is back at full even though the fade was skipped.
        EXPECT_EQ(current_gamma_ramp[1][255], active_gamma_ramp[1][255]);
        for (const char* line :
             {"fade sound 3 0 1000", "fade sound 0 0 200", "fade sound 1 0 4000", "fade sound 2 0 200"})
            EXPECT_TRUE(traced(line)) << line;
        // The fades end by closing their streams.
        plat::headless::advance_ticks(410);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(sound_stream_handles[c].load(), nullptr) << c;
        TearDown();
        SetUp();
    }
}

// --- main menu --------------------------------------------------------------------------------------------------

TEST_F(TitleTest, NoChapterReachedStartsANewGameWithoutTheMenu) {
    // With no chapter reached, run_main_menu goes straight to the new-game room. It passes no
    // ticks, draws nothing and traces no menu line.
    start(archive(0));
    frame_dirty = 0;
    room_id = kRoomMainMenu;
    u64 before = tick_count;
    run_main_menu();
    EXPECT_EQ(room_id, kRoomNewGame);
    EXPECT_EQ(tick_count, before);
    EXPECT_EQ(frame_dirty, 0u);
    EXPECT_EQ(main_menu_running, 0u);
    EXPECT_EQ(trace().find("main menu"), std::string::npos);
}

TEST_F(TitleTest, EntriesThatExistHaveAHitAreaAndTheRestOfTheMapIs255) {
    start(archive());
    for (u8 c = 1; c <= 7; ++c) {
        SCOPED_TRACE(c);
        // For chapter count c there are c + 1 entries. For example, c = 3 gives 4 squares of 100 ×
        // 100, which is 40000 cells.
        main_menu_entry_count = static_cast<u8>(c + 1);
        load_main_menu_graphics();
        build_main_menu_hit_map();
        u32 covered = 0;
        // Counts every cell of the 1024 × 600 map that belongs to some entry. Cells outside all
        // entries hold 255.
        for (u32 i = 0; i < 1024u * 600u; ++i) covered += zone_map[i] != 255;
        EXPECT_EQ(covered, (c + 1u) * 100u * 100u);
        for (int e = 0; e < 8; ++e) {
            u16 x = forge::main_menu_entry_x(e);
            for (auto [dx, dy] : {std::pair{0, 0}, {99, 99}, {50, 50}})
                EXPECT_EQ(zone_map[(forge::kMainMenuEntryY + dy) * 1024 + x + dx], e <= c ? e : 255) << e;
            // The row just above a square and the column just right of it lie outside it.
            EXPECT_EQ(zone_map[(forge::kMainMenuEntryY - 1) * 1024 + x], 255);
            EXPECT_EQ(zone_map[(forge::kMainMenuEntryY) * 1024 + x + 100], 255);
        }
    }
}

TEST_F(TitleTest, FramesWrapAndAnEntryLeftKeepsItsFrame) {
    start(archive(3));
    main_menu_entry_count = 4;
    load_main_menu_graphics();
    // Only entry 1 is hovered. Entry 2 starts mid-animation at frame 33, so the test can show that
    // an entry left alone keeps its frame.
    main_menu_hovered = 1;
    main_menu_frames[1] = 69;
    main_menu_frames[2] = 33;
    struct Step {
        u8 frame1;
    } steps[] = {{70}, {0}, {1}};
    for (const Step& s : steps) {
        // Set to 2 before each step. The final check stores 1 to show that no step runs without
        // it.
        tick_flag_80ms_c.store(2);
        ASSERT_EQ(animate_main_menu(), 1);
        // The hovered entry goes 69 → 70 → 0 → 1, so its frames wrap after 70.
        EXPECT_EQ(main_menu_frames[1], s.frame1);
        EXPECT_EQ(main_menu_frames[2], 33);
        EXPECT_EQ(main_menu_frames[0], 0);
        // The top-left pixel of an entry's square in the picture carries that entry's marker
        // colour for its current frame.
        auto marker_of = [](int e) {
            return room_view_picture[forge::kMainMenuEntryY * 1024 + forge::main_menu_entry_x(e)];
        };
        EXPECT_EQ(marker_of(1), forge::marker_colour(1, s.frame1));
        EXPECT_EQ(marker_of(2), forge::marker_colour(2, 33));
        EXPECT_EQ(marker_of(0), forge::marker_colour(0, 0));
    }
    // Without its tick nothing is drawn.
    tick_flag_80ms_c.store(1);
    EXPECT_EQ(animate_main_menu(), 0);
    EXPECT_EQ(main_menu_frames[1], 1);
}

TEST_F(TitleTest, HoverPlaysLabelAndPreviewAndEachEntryStoresItsRoom) {
    start(archive(7));
    // For each entry in turn the menu is shown again: the pointer goes over
    // entry 0 (or 1), then the entry, then clicks it.
    std::string text;
    for (int entry = 0; entry < 8; ++entry) {
        // The pointer first rests on a different entry: entry 1 when the target is 0, entry 0
        // otherwise. This makes a preview change observable every time.
        std::string first = std::to_string(entry_x(entry == 0 ? 1 : 0)) + " " + std::to_string(kEntryY);
        std::string target = std::to_string(entry_x(entry)) + " " + std::to_string(kEntryY);
        text += "until 500 main menu 7\nmove " + first + "\nwait 30\nmove " + target + "\nwait 30\nclick " + target +
                "\n";
    }
    script(text);
    std::vector<i32> previews;
    on_tick = [&] {
        // Records music stream 3's entry each time it changes.
        i32 e = music_stream_entry[3].load();
        if (previews.empty() || previews.back() != e) previews.push_back(e);
    };
    size_t from = 0;
    for (int entry = 0; entry < 8; ++entry) {
        SCOPED_TRACE(entry);
        int first = entry == 0 ? 1 : 0;
        previews.clear();
        room_id = kRoomMainMenu;
        run_main_menu();
        EXPECT_EQ(room_id, main_menu_entry_rooms[entry]);
        // The first preview stopped and the second started; none plays after
        // the choice (the fade out that follows it gives the ticks that see it).
        EXPECT_EQ(previews, (std::vector<i32>{-1, 101 + first, 101 + entry, -1}));
        // Entry 7's expected label is written out here; the others come from main_menu_labels.
        std::string label = entry == 7 ? "AM N\xc3\x84" "CHSTEN MORGEN ..." : main_menu_labels[entry];
        std::string t = trace();
        // Searches only after the previous run's choice line, so lines from earlier runs of the
        // menu cannot match.
        auto after = [&](const std::string& line) { return t.find(line + "\n", from); };
        std::string hover = "main menu hover " + std::to_string(entry) + " \"" + label + "\"";
        std::string choice = "main menu choice " + std::to_string(entry) + " " + std::to_string(room_id);
        ASSERT_NE(after(hover), std::string::npos) << t;
        EXPECT_LT(after("sound music 3 G" + std::to_string(101 + first)), after(hover));
        EXPECT_LT(after(hover), after("sound music 3 G" + std::to_string(101 + entry)));
        EXPECT_LT(after("sound music 3 G" + std::to_string(101 + entry)), after(choice));
        ASSERT_NE(after(choice), std::string::npos);
        from = after(choice);
        EXPECT_EQ(main_menu_running, 0u);
    }
}

// Copies the first 1024 × 28 values of the bottom band buffer.
std::vector<u16> band_row0() { return std::vector<u16>(bottom_band_buffer, bottom_band_buffer + 1024 * 28); }
// A global, because the menu hooks these tests install capture nothing.
std::vector<u16> band_when_menu_opened;

TEST_F(TitleTest, TheLabelFollowsTheHoverAndComesBackAfterOptionen) {
    start(archive(2));
    // Entry 1's label and the empty band must differ, or the comparison below would prove nothing.
    draw_main_menu_label(1);
    const std::vector<u16> label1 = band_row0();
    draw_main_menu_label(kNoMenuEntry);
    ASSERT_NE(label1, band_row0());
    // Over entry 1, up to the options icon (which names itself in the line),
    // and back onto entry 1 for long enough for the button's label to go.
    std::string entry1 = std::to_string(entry_x(1)) + " " + std::to_string(kEntryY);
    script("until 500 main menu 2\nmove " + entry1 + "\nwait 50\nmove 760 40\nwait 50\nmove " + entry1 +
           "\nwait 100\nkey esc\n");
    band_when_menu_opened.clear();
    // The hook records the band as it stands when Esc opens the menu, then quits.
    main_menu_game_menu = [] {
        band_when_menu_opened = band_row0();
        room_id = kRoomQuit;
    };
    run_main_menu();
    EXPECT_TRUE(traced("status \"OPTIONEN\"")) << trace();
    // The band equals entry 1's label again, so the label came back after the options icon's text.
    EXPECT_EQ(band_when_menu_opened, label1);
    // Back on the entry its tune starts once, though the label is drawn
    // again over the button's text.
    std::string t = trace();
    size_t starts = 0;
    // Counts how many times entry 1's preview (101 + 1 = 102) starts after the "OPTIONEN" status
    // line.
    for (size_t at = t.find("status \"OPTIONEN\""); (at = t.find("sound music 3 G102", at + 1)) != std::string::npos;)
        ++starts;
    EXPECT_EQ(starts, 1u) << t;
}

TEST_F(TitleTest, EscAndTheOptionsIconOpenTheInGameMenu) {
    struct Case {
        const char* name;
        std::string input;
    } cases[] = {
        {"esc", "key esc"},
        {"options icon", "move 760 40\nwait 5\nclick 760 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(archive(2));
        room_id = kRoomMainMenu;
        // Static, because the hook lambda captures nothing.
        static int opened;
        opened = 0;
        // The first time the player closes the menu, which scribbled over the
        // screen and the hit map; the second time the player quits.
        main_menu_game_menu = [] {
            ++opened;
            if (opened == 2) {
                room_id = kRoomQuit;
                return;
            }
            // The first call spoils the back buffer and fills the whole hit map with 7. The menu
            // must redraw both.
            clear_back_buffer(1);
            std::memset(zone_map, 7, 1024 * 600);
        };
        std::vector<u16> before, after;
        on_tick = [&] {
            // The reference pixels are taken once the menu is running and fully faded in, before
            // the hook is first called.
            if (opened == 0 && before.empty() && main_menu_running &&
                current_gamma_ramp[1][255] == active_gamma_ramp[1][255])
                for (int x : {entry_x(0), entry_x(2), 600}) before.push_back(screen_pixel(x, kEntryY));
            // Taken on the first tick after the hook has returned once.
            if (opened == 1 && after.empty())
                for (int x : {entry_x(0), entry_x(2), 600}) after.push_back(screen_pixel(x, kEntryY));
        };
        script("until 500 main menu 2\nwait 20\n" + c.input + "\nwait 50\n" + c.input + "\n");
        run_main_menu();
        EXPECT_EQ(opened, 2);
        EXPECT_EQ(room_id, kRoomQuit);
        EXPECT_EQ(main_menu_running, 0u);
        // After closing, the menu is whole again.
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(after, before);
        // The centre of entry 2's square maps to 2 again, and a point outside every square maps to
        // 255, not 7.
        EXPECT_EQ(zone_map[(forge::kMainMenuEntryY + 50) * 1024 + entry_x(2) - 50], 2);
        EXPECT_EQ(zone_map[10 * 1024 + 10], 255);
        on_tick = nullptr;
        TearDown();
        SetUp();
    }
}

TEST_F(TitleTest, A555DisplayShowsTheSamePictureConvertedOnce) {
    std::vector<u16> views[2];
    const char* displays[2] = {"565", "555"};
    for (int d = 0; d < 2; ++d) {
        start(archive(4), displays[d]);
        main_menu_entry_count = 5;
        load_main_menu_graphics();
        main_menu_hovered = 3;
        // Entry 3 is hovered at frame 40, so the drawn picture includes an animated frame.
        main_menu_frames[3] = 40;
        tick_flag_80ms_c.store(2);
        ASSERT_EQ(animate_main_menu(), 1);
        views[d].assign(room_view_picture, room_view_picture + 1024 * 600);
        TearDown();
        SetUp();
    }
    // The overlay's border is blended, which rounds differently in each layout.
    for (int y = 6; y < 594; ++y)
        for (int x = 6; x < 1018; ++x) {
            size_t i = static_cast<size_t>(y) * 1024 + x;
            // Every inner pixel of the 555 picture equals the 565 picture converted once.
            ASSERT_EQ(views[1][i], rgb565_to_555(views[0][i])) << x << "," << y;
        }
}

TEST_F(TitleTest, DamagedChaptersReachedIsTakenAsSeven) {
    start(archive(9));
    room_id = kRoomMainMenu;
    // Clicking entry 7 only works if the value 9 is read as 7, which gives 8 entries.
    script("until 500 main menu 7\nclick " + std::to_string(entry_x(7)) + " " + std::to_string(kEntryY) + "\n");
    run_main_menu();
    EXPECT_EQ(room_id, 5841);
    EXPECT_TRUE(traced("main menu: chapters reached 9 taken as 7")) << trace();
}

TEST_F(TitleTest, DamagedItemsAreLeftOutAndTheScreensGoOn) {
    struct Case {
        const char* name;
        void (*damage)(forge::Resource000&);
        const char* traced;
        int entry_without_hit_area;  // -1: every entry has one
    } cases[] = {
        {"set missing", [](forge::Resource000& a) { a.items.erase(88); }, "RESOURCE.000: item 88 is missing; left out",
         1},
        {"set cut short",
         [](forge::Resource000& a) { a.items[89].resize(a.items[89].size() - 7); },
         "RESOURCE.000: item 89 is not a whole sprite set; left out", 2},
        {"run list cut short", [](forge::Resource000& a) { a.items[96].resize(a.items[96].size() / 2); },
         "RESOURCE.000: item 96 is not a whole run list; left out", -1},
        {"picture short", [](forge::Resource000& a) { a.items[82].resize(1000); },
         "RESOURCE.000: the picture (item 82, 1000 bytes) cannot be read; shown black", -1},
        {"overlay garbage", [](forge::Resource000& a) { a.items[102] = forge::Bytes{0xFF, 0xFF, 1, 2, 3}; },
         "RESOURCE.000: item 102 is not a whole run list; left out", -1},
        {"title set missing", [](forge::Resource000& a) { a.items.erase(106); },
         "RESOURCE.000: item 106 is missing; left out", -1},
        {"title set frame table too long", [](forge::Resource000& a) { a.items[107] = forge::Bytes{0xFF, 0x7F, 0, 0}; },
         "RESOURCE.000: item 107 is not a whole sprite set; left out", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forge::Resource000 a = archive(3);
        c.damage(a);
        start(a);
        room_id = kRoomMainMenu;
        // The first Esc skips the title. The script then waits for the menu, hovers entry 0 and
        // presses Esc, which opens the hook that quits.
        script("key esc\nuntil 2000 main menu 3\nmove " + std::to_string(entry_x(0)) + " " +
               std::to_string(kEntryY) + "\nwait 30\nkey esc\n");
        play_title_animation();
        main_menu_game_menu = [] { room_id = kRoomQuit; };
        run_main_menu();
        EXPECT_EQ(room_id, kRoomQuit);
        EXPECT_TRUE(traced(c.traced)) << trace();
        // Rebuilds the map after the run, so each entry's area can be checked directly.
        build_main_menu_hit_map();
        for (int e = 0; e <= 3; ++e)
            EXPECT_EQ(zone_map[(forge::kMainMenuEntryY + 50) * 1024 + entry_x(e) - 50], e == c.entry_without_hit_area ? 255 : e);
        EXPECT_TRUE(boxes().empty());
        TearDown();
        SetUp();
    }
}

TEST_F(TitleTest, SetsLargerThanThePoolRoomLeftAreRefused) {
    start(archive(3));
    // Room for entry 0's set and a little more.
    u32 set_bytes = static_cast<u32>(forge::main_menu_entry_set_item(0).size());
    // Leaves room before the pool limit for entry 0's set plus 1000 bytes. For example, a
    // 30000-byte set puts the pool 31000 bytes below the limit.
    sprite_pool = engine_pool_base + kSpritePoolLimitOffset - set_bytes - 1000;
    main_menu_entry_count = 4;
    load_main_menu_graphics();
    build_main_menu_hit_map();
    EXPECT_NE(main_menu_sets[0], kNoBank);
    // Every later set is refused once entry 0's set has used most of the room.
    for (int e = 1; e <= 3; ++e) EXPECT_EQ(main_menu_sets[e], kNoBank) << e;
    EXPECT_NE(trace().find("RESOURCE.000: item 88 ("), std::string::npos) << trace();
    EXPECT_NE(trace().find("does not fit the sprite pool"), std::string::npos);
    // The entries are still offered: entry 0 has its area, the others none.
    EXPECT_EQ(zone_map[(forge::kMainMenuEntryY + 50) * 1024 + entry_x(0) - 50], 0);
    EXPECT_EQ(zone_map[(forge::kMainMenuEntryY + 50) * 1024 + entry_x(1) - 50], 255);
    tick_flag_80ms_c.store(2);
    main_menu_hovered = 2;
    // Animating a hovered entry that has no set still returns 1.
    EXPECT_EQ(animate_main_menu(), 1);
}

}  // namespace

namespace {

// Moves an item's bytes to the end of the archive file and fills its old
// place with other bytes: the items no longer follow one another.
void relocate_item(const std::string& path, u32 item) {
    // Per the code, the u32 at byte 20 is the size of the offset table, offsets start at byte 24,
    // and sizes follow the table. For example, item 90's offset sits at 24 + 360 = 384.
    std::vector<u8> file = test::read_file(path);
    ASSERT_GE(file.size(), 24u);
    auto u32_at = [&](size_t at) {
        return static_cast<u32>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<u32>(file[at + 3]) << 24);
    };
    u32 table = u32_at(20);
    ASSERT_LT(item * 4, table);
    size_t offset_at = 24 + item * 4;
    u32 offset = u32_at(offset_at), size = u32_at(24 + table + item * 4);
    ASSERT_LE(static_cast<size_t>(offset) + size, file.size());
    u32 moved = static_cast<u32>(file.size());
    file.insert(file.end(), file.begin() + offset, file.begin() + offset + size);
    // The old place is overwritten with 0xEE, so a reader that ignored the offset table would get
    // the wrong bytes.
    std::fill(file.begin() + offset, file.begin() + offset + size, 0xEE);
    // Stores the new offset in little-endian order.
    for (int k = 0; k < 4; ++k) file[offset_at + k] = static_cast<u8>(moved >> (8 * k));
    ASSERT_TRUE(forge::write_file(path, forge::Bytes(file.begin(), file.end())));
}

}  // namespace

TEST_F(TitleTest, EveryItemIsReadAtItsOwnPlace) {
    start(archive(7));
    // The second title layer and a middle entry's set and run list lie
    // elsewhere in the file than after the item before them.
    for (u32 item : {106u, 90u, 97u}) relocate_item(data("RESOURCE/RESOURCE.000"), item);
    // Reads the head again, because the file changed after start read it.
    ASSERT_EQ(read_archive_head(), 1);

    main_menu_entry_count = 8;
    load_main_menu_graphics();
    build_main_menu_hit_map();
    EXPECT_EQ(trace().find("left out"), std::string::npos) << trace();
    for (int e = 0; e < 8; ++e) EXPECT_EQ(zone_map[(forge::kMainMenuEntryY + 50) * 1024 + entry_x(e) - 50], e);
    main_menu_hovered = 3;
    main_menu_frames[3] = 9;
    tick_flag_80ms_c.store(2);
    ASSERT_EQ(animate_main_menu(), 1);
    // One step moves entry 3 from frame 9 to frame 10.
    EXPECT_EQ(room_view_picture[forge::kMainMenuEntryY * 1024 + forge::main_menu_entry_x(3)], forge::marker_colour(3, 10));
    // Entry 3's plate (item 97) is drawn under its square.
    forge::Bytes plate = forge::main_menu_run_list_item(3);
    // The little-endian value at bytes 9 and 10 of entry 3's run list is the colour that the test
    // expects under the square.
    u16 plate_colour = static_cast<u16>(plate[9] | plate[10] << 8);
    EXPECT_EQ(room_view_picture[(forge::kMainMenuEntryY + 108) * 1024 + forge::main_menu_entry_x(3)], plate_colour);

    std::vector<u16> layer2;
    on_tick = [&] {
        // At step 20, layer 2 shows frame 20 − 14 = 6.
        if (title_step == 20 && layer2.empty())
            layer2.push_back(screen_pixel(forge::kTitleBoxes[1].x, forge::kTitleBoxes[1].y + 84));
    };
    script("wait 100\nkey esc\n");
    play_title_animation();
    EXPECT_EQ(layer2, std::vector<u16>{forge::marker_colour(1, 6)});
    EXPECT_TRUE(boxes().empty());
}

TEST_F(TitleTest, StampingTheHitMapStaysInsideThePicture) {
    forge::Resource000 a = archive(1);
    // Entry 0's frame 0 reaches past the right edge and below the picture.
    forge::SpriteFrame wide;
    // x 1000 plus width 24 reaches column 1023, and row 700 lies past the picture's 600 rows.
    wide.x = 1000;
    wide.width = 24;
    wide.top = 10;
    wide.last_row = 700;
    // Each run is 100 pixels long. The one at (1000, 10) would spill onto row 11 if it wrapped,
    // and the one at row 650 lies below the picture.
    for (auto [x, y] : {std::pair{1000, 10}, {0, 650}, {1023, 599}}) {
        forge::SpriteRun run;
        run.x = static_cast<u16>(x);
        run.y = static_cast<u16>(y);
        run.colours.assign(100, forge::rgb565(200, 200, 200));
        wide.runs.push_back(run);
    }
    a.items[87] = forge::build_sprite_set({wide});
    start(a);
    // Filled with 0x77 so that any cell past the picture which the stamp touches would show.
    std::memset(zone_map, 0x77, kZoneMapBytes);
    main_menu_entry_count = 2;
    load_main_menu_graphics();
    build_main_menu_hit_map();
    // The parts inside the picture are stamped as entry 0.
    EXPECT_EQ(zone_map[10 * 1024 + 1000], 0);
    EXPECT_EQ(zone_map[10 * 1024 + 1023], 0);
    EXPECT_EQ(zone_map[599 * 1024 + 1023], 0);
    // Nothing ran on into the next row or past the map.
    for (int x = 0; x < 100; ++x) EXPECT_EQ(zone_map[11 * 1024 + x], 255) << x;
    // Samples every 997th cell past the picture's 600 rows.
    for (u32 i = 1024 * 600; i < kZoneMapBytes; i += 997) EXPECT_EQ(zone_map[i], 0x77) << i;
    // Entry 1 keeps its area.
    EXPECT_EQ(zone_map[(forge::kMainMenuEntryY + 50) * 1024 + entry_x(1) - 50], 1);
}
