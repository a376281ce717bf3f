// The in-game menu through its input: opening and closing, the options
// taking effect at once, the high-colour question, the sliders, quitting,
// the quit-only menu during a chapter installation; and the whole game
// headless on the demo data.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/sound.h"
#include "engine/window.h"
#include "platform/headless.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/player_draw.h"
#include "scene/player_scale.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "shell/menu_graphics.h"
#include "shell/menus.h"
#include "shell/options.h"
#include "tests/shell/menu_fixture.h"
#include "tests/support/demo_data.h"
#include "tools/forge/demo.h"
#include "tools/forge/menu_graphics.h"

namespace {

// Counts room draws, so a test can check whether the menu redraws the room.
int render_calls = 0;
int count_render() {
    ++render_calls;
    return 0;
}
// Counts calls of the room's sound detail hook.
int detail_calls = 0;
void count_detail() { ++detail_calls; }

// Screen points of the buttons (their hit zones lie 84 rows lower than
// their places in the menu picture).
const char kMusic[] = "600 120";
const char kSubtitles[] = "600 160";
const char kAntialias[] = "600 200";
const char kHighColour[] = "600 240";
const char kSoundQuality[] = "600 280";
const char kVolume[] = "500 320";
const char kBrightness[] = "840 320";
const char kStore[] = "600 490";
const char kDefaults[] = "600 530";
const char kQuit[] = "150 500";
const char kSave[] = "150 420";

// Hover over a button until it is open, then click it.
std::string press(const char* at) {
    // Hovering first opens the button; the wait after the click gives the press time to take
    // effect before the next input.
    return std::string("move ") + at + "\nwait 30\nclick " + at + "\nwait 20\n";
}

class Menu : public test::MenuTest {
   protected:
    void SetUp() override {
        MenuTest::SetUp();
        render_calls = detail_calls = 0;
        // The counting hooks replace the room's own hooks for every test in this fixture.
        room_render_hook = count_render;
        room_sound_detail_hook = count_detail;
    }
    // Opens the menu with the script queued; fails when the menu does not
    // come back.
    // The Esc that closes the menu is left out when the input closes it.
    void run_menu(const std::string& input, bool closes_itself = false) {
        // The script is queued before open_game_menu reads it. A self-closing input, such as a
        // quit answered yes, needs no trailing Esc.
        script("wait 5\n" + input + (closes_itself ? "" : "wait 50\nkey esc\n"));
        open_game_menu();
    }
};

TEST_F(Menu, ClosingRestoresTheViewThePoolThePointerTheLabelAndTheSound) {
    struct Case {
        const char* closer;
        u32 paused_before;
    } cases[] = {{"key esc\n", 0}, {"rclick 600 600\n", 0}, {"click 760 40\n", 0}, {"key esc\n", 1}};
    start();
    const std::vector<u8> archive = archive_bytes();
    std::vector<u8> pool(engine_pool_base, engine_pool_base + kMenuSetsOffset + 300000);
    // The pattern i*7 + i/251 makes shifted or partly restored bytes differ; for example, byte 251
    // holds 1758 mod 256, which is 222.
    for (size_t i = 0; i < pool.size(); ++i) pool[i] = engine_pool_base[i] = static_cast<u8>(i * 7 + i / 251);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closer);
        if (c.paused_before) pause_all_sound();
        // State the menu must leave as it found it: a frozen label with its text, and object 3
        // held with cursor 40.
        status_label_frozen = 1;
        std::strcpy(status_text, "NIMM DIE KERZE");
        held_object.store(3);
        object_cursor[3] = 40;
        held_object_cursor_offset = 1;
        script(std::string("wait 20\n") + c.closer);
        open_game_menu();
        EXPECT_EQ(std::memcmp(pool.data(), engine_pool_base, pool.size()), 0) << "the pool is back byte for byte";
        EXPECT_FALSE(menu_graphics_loaded);
        EXPECT_STREQ(status_text, "NIMM DIE KERZE");
        // 41 is object_cursor[3] (40) plus held_object_cursor_offset (1), so the held object's
        // cursor comes back.
        EXPECT_EQ(cursor_mode, 41);
        EXPECT_EQ(cursor_visible, 1);
        EXPECT_EQ(sound_paused, c.paused_before) << "the menu resumes only the sound it paused";
        EXPECT_EQ(menu_shown, 0);
        // Closing never calls the room draw hook, whatever closed the menu.
        EXPECT_EQ(render_calls, 0);
        EXPECT_EQ(room_id, 8100);
        // The next case then starts with sound running.
        if (c.paused_before) resume_all_sound();
    }
    EXPECT_EQ(archive_bytes(), archive) << "the pool is parked in memory, never in the archive";
    // Each of the four cases logs exactly one open and one close, in order.
    EXPECT_EQ(trace_lines({"menu "}), (std::vector<std::string>{"menu open", "menu close", "menu open", "menu close",
                                                                 "menu open", "menu close", "menu open",
                                                                 "menu close"}));
}

TEST_F(Menu, TheInventoryIconOrKeyClosesIntoTheInventoryWhereItIsOffered) {
    struct Case {
        const char* name;
        u16 room;
        bool hidden;
        const char* input;
        u8 inventory;
    } cases[] = {
        {"icon", 8100, false, "click 260 40\n", 1},
        {"key", 8100, false, "key tab\n", 1},
        {"icon in room C16", 3160, false, "click 260 40\nwait 30\nkey esc\n", 0},
        {"key with the pointer hidden", 8100, true, "key tab\nwait 30\nkey esc\n", 0},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Room 3160 and a hidden pointer both leave inventory_request at 0; the menu stays open,
        // so those inputs end with Esc.
        room_id = c.room;
        inventory_request = 0;
        render_calls = 0;
        if (c.hidden) hide_cursor();
        script(std::string("wait 20\n") + c.input);
        open_game_menu();
        EXPECT_EQ(inventory_request, c.inventory);
        EXPECT_EQ(render_calls, 0) << "no room redraw";
        if (c.hidden) show_cursor();
    }
}

TEST_F(Menu, AChangedAntialiasingRedrawsTheWholeViewOnceOnClosing) {
    struct Case {
        int clicks;
        int renders;
    } cases[] = {{1, 1}, {2, 0}};
    start();
    for (const Case& c : cases) {
        render_calls = 0;
        // Each case starts with antialiasing on and the smooth player draw. One click turns it off
        // and redraws once; two clicks restore it, and nothing is redrawn.
        antialias_enabled = 1;
        draw_player_hook = draw_player_smooth;
        std::string input;
        for (int k = 0; k < c.clicks; ++k) input += press(kAntialias);
        run_menu(input);
        EXPECT_EQ(render_calls, c.renders) << c.clicks;
        EXPECT_EQ(antialias_enabled, c.clicks % 2 ? 0 : 1);
        EXPECT_EQ(draw_player_hook, c.clicks % 2 ? draw_player_fast : draw_player_smooth);
    }
}

TEST_F(Menu, OpenedWithThePointerHiddenItOffersNoSaveAndLeavesThePointerHidden) {
    start();
    hide_cursor();
    run_menu(press(kSave));
    // Frame 0 means hovering never opened the button, so it could not be clicked.
    EXPECT_EQ(option_buttons[BUTTON_SAVE].frame, 0) << "the save button never opened";
    EXPECT_EQ(cursor_visible, 0);
}

TEST_F(Menu, OptionsTakeEffectAtOnceAndNothingReachesTheDisk) {
    start();
    room_sound_detail_hook = count_detail;  // starting the sound emptied it
    subtitle_setting = 1;
    subtitle_mode = 1;
    sound_3d_enabled = 1;
    std::vector<u8> before = archive_bytes();
    // Music is toggled twice, subtitles once and sound quality twice; the trace must log each
    // change in that order.
    run_menu(press(kMusic) + press(kMusic) + press(kSubtitles) + press(kSoundQuality) + press(kSoundQuality));
    EXPECT_EQ(trace_lines({"option "}), (std::vector<std::string>{"option music 0", "option music 1",
                                                                   "option subtitles 0", "option sound3d 0",
                                                                   "option sound3d 1"}));
    // Two toggles bring music and 3D sound back on, and one toggle leaves subtitles off.
    EXPECT_EQ(music_enabled, 1);
    EXPECT_EQ(subtitle_setting, 0);
    EXPECT_EQ(subtitle_mode, 0);
    EXPECT_EQ(room_reverb_on, 0u);
    EXPECT_EQ(detail_calls, 1) << "the room's sound detail comes back with the option";
    // Without a press of Store, the archive is byte for byte unchanged.
    EXPECT_EQ(archive_bytes(), before);
}

TEST_F(Menu, TheVolumeSliderPlaysItsTestSoundsAndRoundsAtBothEnds) {
    start();
    volume_setting = 50;
    // Right by far more than the travel: 100; then left by far more: 0.
    run_menu(press(kVolume) + "move 900 320\nwait 10\nclick 900 320\nwait 20\n" + press(kVolume) +
             "move 20 320\nwait 10\nclick 20 320\nwait 20\n");
    EXPECT_EQ(trace_lines({"option "}), (std::vector<std::string>{"option volume 100", "option volume 0"}));
    EXPECT_EQ(volume_setting, 0);
    EXPECT_FLOAT_EQ(master_volume.load(), 0.0f);
    EXPECT_FALSE(menu_streams_on());
    // The menu's test sounds: the first two lines must be music G10 and then sound G9.
    auto sounds = trace_lines({"sound music 3 G", "sound sound 3 G"});
    // A fatal check, so the indexing below stays in range.
    ASSERT_GE(sounds.size(), 4u);
    EXPECT_EQ(sounds[0].rfind("sound music 3 G10", 0), 0u) << sounds[0];
    EXPECT_EQ(sounds[1].rfind("sound sound 3 G9", 0), 0u) << sounds[1];
}

TEST_F(Menu, KnobPositionsAndSettings) {
    const struct {
        i32 knob;
        u8 setting;
    } to_setting[] = {{0, 0}, {1, 1}, {99, 50}, {197, 99}, {198, 100}, {-5, 0}, {400, 100}};
    // The ends 0 and 198 map to 0 and 100, knobs out of range clamp, and knob 1 already gives
    // setting 1.
    for (const auto& c : to_setting) EXPECT_EQ(setting_for_knob(c.knob), c.setting) << c.knob;
    const struct {
        u8 setting;
        i32 knob;
    } to_knob[] = {{0, 0}, {50, 99}, {75, 149}, {100, 198}};
    // 75 maps to knob 149, halfway between 148 and 150, so the expected knob lies on the upper
    // side.
    for (const auto& c : to_knob) EXPECT_EQ(knob_for_setting(c.setting), c.knob) << int(c.setting);
}

TEST_F(Menu, TheBrightnessSliderTakesStartUpsOffset) {
    start();
    brightness_setting = 50;
    // Two pixels right: 51, which start-up shows without an offset.
    run_menu(press(kBrightness) + "move 842 320\nwait 10\nclick 842 320\nwait 20\n");
    EXPECT_EQ(brightness_setting, 51);
    EXPECT_EQ(brightness_offset, 0);
    EXPECT_EQ(trace_lines({"option "}), std::vector<std::string>{"option brightness 51"});
}

TEST_F(Menu, HighColourOnA555DisplayAsksFirst) {
    struct Case {
        const char* answer;
        bool yes;
    } cases[] = {{"key j\n", true}, {"key n\n", false}, {"key esc\n", false}, {"rclick 600 600\n", false}};
    // Each case restarts on a 555 display with hires details off. A yes answer closes the menu
    // itself, so c.yes is passed as closes_itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        forge::ArchiveHead head;
        head.hires_details_enabled = 0;
        start("555,24,32", head);
        ASSERT_EQ(display_bpp, 16u);
        ASSERT_EQ(display_16bit_is_555, 1);
        load_pending = 0;
        run_menu(press(kHighColour) + "wait 20\n" + c.answer, c.yes);
        EXPECT_EQ(hires_details_enabled, c.yes ? 1 : 0);
        EXPECT_EQ(display_bpp, c.yes ? 24u : 16u);
        // A yes sets room_id to 255 and load_pending, with loaded_room_id still naming room 8100.
        EXPECT_EQ(room_id, c.yes ? 255 : 8100);
        EXPECT_EQ(load_pending, c.yes ? 1u : 0u);
        if (c.yes) {
            EXPECT_EQ(loaded_room_id, 8100);
        }
        // A fresh TearDown and SetUp give the next case a new display, sound, timer and trace file
        // before it calls start again.
        TearDown();
        SetUp();
    }
}

TEST_F(Menu, HighColourOnA565DisplayChangesItInPlace) {
    forge::ArchiveHead head;
    head.hires_details_enabled = 0;
    start("565,24,32", head);
    ASSERT_EQ(display_bpp, 16u);
    run_menu(press(kHighColour));
    EXPECT_EQ(hires_details_enabled, 1);
    EXPECT_EQ(display_bpp, 24u);
    // On a 565 display the depth changes without a room reload, so room_id stays 8100.
    EXPECT_EQ(rgb555, 0);
    EXPECT_EQ(room_id, 8100);
    EXPECT_EQ(trace_lines({"option "}), std::vector<std::string>{"option hires 1"});
}

TEST_F(Menu, ADisplayThatRefusesTheNewDepthKeepsTheOldOneAndTheOption) {
    forge::ArchiveHead head;
    head.hires_details_enabled = 0;
    start("565,24,32", head);
    // The refusal is set before the menu, so the switch to 24 bits fails during the click.
    plat::headless::refuse_display_depth(24);
    run_menu(press(kHighColour));
    EXPECT_EQ(hires_details_enabled, 0);
    EXPECT_EQ(display_bpp, 16u);
    EXPECT_NE(back_surface, nullptr) << "the game never runs without a display";
    EXPECT_NE(trace().find("display: 24 bits cannot be set; back to 16 bits"), std::string::npos);
    // A refused switch logs no option change.
    EXPECT_TRUE(trace_lines({"option "}).empty());
}

TEST_F(Menu, TheHighColourButtonIsGreyedAt16BitsOnly) {
    // The option's bar at the button's left end: its own colour unless greyed.
    for (const char* display : {"565", "565,24,32"}) {
        SCOPED_TRACE(display);
        forge::ArchiveHead head;
        head.hires_details_enabled = 0;
        // "565" alone lists only 16 bits, so max_display_bpp is 16 and the button must be greyed;
        // with 24 and 32 listed it must not be.
        start(display, head);
        ASSERT_TRUE(load_menu_graphics());
        for (OptionButton& b : option_buttons) b.frame = 0;
        compose_options_screen(1);
        u16 bar = forge::menu_frame_colour(MENU_SET_OFF_NORMAL, 0);
        // Row 150, column 420 of the menu picture is the high-colour button's bar, and row 110
        // holds the music button's bar.
        bool greyed = menu_picture[150 * 1024 + 420] != bar;
        EXPECT_EQ(greyed, max_display_bpp == 16);
        EXPECT_EQ(menu_picture[110 * 1024 + 420], forge::menu_frame_colour(MENU_SET_ON_NORMAL, 0))
            << "the music button is never greyed";
        // The graphics were loaded without opening the menu, so the pool is restored here before
        // TearDown.
        restore_pool_after_menu();
        TearDown();
        SetUp();
    }
}

TEST_F(Menu, QuitAsksAndOnlyYesEndsTheGame) {
    struct Case {
        const char* answer;
        bool yes;
    } cases[] = {{"key j\n", true}, {"key n\n", false}, {"key esc\n", false}, {"rclick 600 600\n", false}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        room_id = 8100;
        // Only J closes the menu itself; the other answers return to the menu, and the appended
        // Esc closes it.
        run_menu(press(kQuit) + "wait 10\n" + c.answer, c.yes);
        EXPECT_EQ(room_id, c.yes ? 255 : 8100);
        EXPECT_FALSE(menu_graphics_loaded);
    }
}

TEST_F(Menu, TheQuitShortcutAsksToo) {
    start();
    // V opens the quit question directly, and J answers it, so no Esc follows.
    run_menu("key v\nwait 40\nkey j\n", true);
    EXPECT_EQ(room_id, 255);
}

TEST_F(Menu, DuringAChapterInstallationOnlyTheQuitQuestion) {
    struct Case {
        const char* answer;
        u16 room;
    } cases[] = {{"key j\n", 255}, {"key n\n", 8100}};
    start();
    for (const Case& c : cases) {
        room_id = 8100;
        // With an installation running, the menu opens only the quit question, and the trace marks
        // it as quit-only.
        chapter_install_running = 1;
        script(std::string("wait 20\n") + c.answer);
        open_game_menu();
        EXPECT_EQ(room_id, c.room) << c.answer;
    }
    // Cleared before the trace check, so later code sees no installation running.
    chapter_install_running = 0;
    EXPECT_EQ(trace_lines({"menu open"}), (std::vector<std::string>{"menu open quit-only", "menu open quit-only"}));
}

TEST_F(Menu, RestoringDefaultsSetsTheTableAndWritesNothing) {
    struct Case {
        u8 subtitles, mode_before, mode_after;
    } cases[] = {{0, 0, 1}, {1, 2, 2}};
    start();
    for (const Case& c : cases) {
        set_music_enabled(0);
        subtitle_setting = c.subtitles;
        subtitle_mode = c.mode_before;
        antialias_enabled = 0;
        sound_3d_enabled = 0;
        volume_setting = 30;
        brightness_setting = 80;
        std::vector<u8> before = archive_bytes();
        // The long wait lets the defaults finish before the trailing Esc.
        run_menu(press(kDefaults) + "wait 200\n");
        EXPECT_EQ(music_enabled, 1);
        EXPECT_EQ(subtitle_setting, 1);
        EXPECT_EQ(subtitle_mode, c.mode_after);
        EXPECT_EQ(antialias_enabled, 1);
        EXPECT_EQ(sound_3d_enabled, 1);
        EXPECT_EQ(volume_setting, 75);
        EXPECT_EQ(brightness_setting, 50);
        EXPECT_EQ(brightness_offset, 0);
        EXPECT_EQ(archive_bytes(), before);
    }
    // One "options defaults" line anywhere in the trace is enough.
    EXPECT_NE(trace().find("options defaults"), std::string::npos);
}

// The game itself on the demo data: the menu on Esc in the demo room, the
// music toggled and stored, and quitting with J. Only head byte 3 changes.
TEST(MenuProgram, HeadlessEscTogglesMusicStoresAndQuits) {
    // The game runs as a separate process on a temporary copy of the demo data.
    test::TempDir dir;
    std::string error;
    // The store writes into the archive head: this test's own copy.
    ASSERT_TRUE(test::demo_data(dir / "demo", &error, test::ArchiveHead::Own)) << error;
    // The high-colour option chosen once already (a head byte 6 of 255 would
    // be stored as the value the display probe chose).
    std::vector<u8> before = test::read_file(dir / "demo/RESOURCE/RESOURCE.000");
    ASSERT_GT(before.size(), 10u);
    before[6] = 1;
    ASSERT_TRUE(forge::write_file(dir / "demo/RESOURCE/RESOURCE.000", before));
    // Waits idle, opens the menu with Esc, waits up to 300 for "menu open", turns music off,
    // stores, and then quits with J.
    ASSERT_TRUE(forge::write_text(dir / "script.txt",
                                  "idle 3000\nkey esc\nuntil 300 menu open\nwait 10\n" + press(kMusic) +
                                      press(kStore) + "wait 200\n" + press(kQuit) + "wait 20\nkey j\n"));
    // The config and data directories point into the temporary directory; stdout and stderr go to
    // out.txt, stdin is /dev/null, and the tick limit bounds the run.
    std::string command = "env XDG_CONFIG_HOME='" + (dir / "config") + "' XDG_DATA_HOME='" + (dir / "state") +
                          "' ZEFARON2_ADAPTER_CHOICE=0 '" ZEF_GAME "' --backend headless --data '" + (dir / "demo") +
                          "' --seed 0 --start-room 8100 --script '" + (dir / "script.txt") + "' --trace '" +
                          (dir / "trace.txt") + "' --max-ticks 20000 >'" + (dir / "out.txt") + "' 2>&1 </dev/null";
    int raw = std::system(command.c_str());
    auto out = test::read_file(dir / "out.txt");
    // The game must exit normally with status 0; otherwise its output is shown.
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << std::string(out.begin(), out.end());
    auto bytes = test::read_file(dir / "trace.txt");
    std::string trace(bytes.begin(), bytes.end());
    for (const char* line : {"menu open\n", "option music 0\n", "options stored\n", "menu close\n"})
        EXPECT_NE(trace.find(line), std::string::npos) << line;
    // The script must have completed without timing out.
    EXPECT_EQ(trace.find("script timeout"), std::string::npos) << trace;
    std::vector<u8> after = test::read_file(dir / "demo/RESOURCE/RESOURCE.000");
    ASSERT_EQ(after.size(), before.size());
    // Byte 3 must now hold 0, the stored music-off setting; any other byte that differs is
    // reported by its index.
    for (size_t i = 0; i < after.size(); ++i)
        if (i == 3)
            EXPECT_EQ(after[i], 0);
        else if (after[i] != before[i])
            ADD_FAILURE() << "byte " << i << " changed";
}

}  // namespace
