// The window procedure: latches, Esc, the Space pause, the double-click
// quick exit, activation, and the frame pump.
#include <cstring>
#include <vector>

#include "engine/memory.h"
#include "engine/timer.h"
#include "engine/video.h"
#include "engine/view.h"
#include "engine/window.h"
#include "game/startup.h"
#include "interludes/interludes.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "shell/menus.h"
#include "shell/title.h"
#include "tests/support/support.h"

namespace {

using plat::Key;
using plat::Message;
using plat::MsgType;

Message msg(MsgType type) {
    Message m;
    m.type = type;
    return m;
}
Message key_down(Key key) {
    Message m = msg(MsgType::KeyDown);
    m.key = key;
    return m;
}
Message character(u8 ch) {
    Message m = msg(MsgType::Char);
    m.ch = ch;
    return m;
}
Message move(u16 x, u16 y) {
    Message m = msg(MsgType::MouseMove);
    m.x = x;
    m.y = y;
    return m;
}

class Window : public test::HeadlessTest {
   protected:
    // room_id 1100 is a marker: the Quit test expects it unchanged and the close test expects 255.
    // app_active is set because the pump consumes the repaint tick only while active.
    void SetUp() override {
        HeadlessTest::SetUp();
        room_id = 1100;
        app_active.store(1);
    }
    // A 200 x 100 room whose zone 7 is hotspot 3, marked for quick exit,
    // covering the room's columns 50-99 in every row.
    void make_room() {
        room_width = 200;
        room_height = 100;
        // zone_map keeps this pointer after make_room returns, so the map is static; the memset
        // clears what an earlier test left in it.
        static u8 map[200 * 100];
        std::memset(map, 0, sizeof map);
        for (int y = 0; y < 100; ++y)
            for (int x = 50; x < 100; ++x) map[y * 200 + x] = 7;
        zone_map = map;
        zone_hotspot_table[7] = 3;
        hotspot_quick_exit[3] = 1;
        scroll_x = 0;
        scroll_y = 0;
        cursor_visible = 1;
        cursor_mode = 4;
    }
};

TEST_F(Window, KeysAndCharactersSetTheirLatches) {
    struct Case {
        Message m;
        u8* latch;
    } cases[] = {
        {key_down(Key::Tab), &tab_latch},          {key_down(Key::F1), &f1_latch},
        {key_down(Key::PageUp), &page_up_latch},   {key_down(Key::PageDown), &page_down_latch},
        {key_down(Key::Home), &home_latch},        {key_down(Key::End), &end_latch},
        {key_down(Key::Up), &up_key_down},         {key_down(Key::Down), &down_key_down},
        {character(13), &enter_latch},             {character('h'), &letter_latch_h},
        {character('J'), &letter_latch_j},         {character('l'), &letter_latch_l},
        {character('N'), &letter_latch_n},         {character('s'), &letter_latch_s},
        {character('V'), &letter_latch_v},         {character('w'), &letter_latch_w},
        {msg(MsgType::RightDown), &right_click_latch}, {msg(MsgType::LeftUp), &left_release_latch},
        {msg(MsgType::LeftDown), &left_click_latch},
    };
    // Each latch is cleared first, so its 1 can come only from this one message.
    for (auto& c : cases) {
        *c.latch = 0;
        window_procedure(c.m);
        EXPECT_EQ(*c.latch, 1) << static_cast<int>(c.m.type) << " " << static_cast<int>(c.m.ch);
    }
    // A KeyUp for Up clears only up_key_down; Down stays held, last_char keeps the last Char
    // message ('w') and char_received stays set.
    Message up = msg(MsgType::KeyUp);
    up.key = Key::Up;
    window_procedure(up);
    EXPECT_EQ(up_key_down, 0);
    EXPECT_EQ(down_key_down, 1);
    EXPECT_EQ(last_char, 'w');
    EXPECT_EQ(char_received, 1);
}

TEST_F(Window, SecondClickOfARightDoubleClickAndSystemKeysSetNothing) {
    // A right double-click, an unhandled key and a SysKeyDown Enter each leave the right click,
    // Enter and left click latches at zero.
    window_procedure(msg(MsgType::RightDouble));
    window_procedure(key_down(Key::Other));
    Message alt = key_down(Key::Enter);
    alt.type = MsgType::SysKeyDown;
    window_procedure(alt);
    EXPECT_EQ(right_click_latch + enter_latch + left_click_latch, 0);
}

TEST_F(Window, WheelSetsUpOrDownByItsSign) {
    // Only the sign of delta counts: -120 sets the down latch and leaves up clear, +120 then sets
    // up.
    Message wheel = msg(MsgType::Wheel);
    wheel.delta = -120;
    window_procedure(wheel);
    EXPECT_EQ(wheel_down_latch, 1);
    EXPECT_EQ(wheel_up_latch, 0);
    wheel.delta = 120;
    window_procedure(wheel);
    EXPECT_EQ(wheel_up_latch, 1);
}

TEST_F(Window, F1IsIgnoredInsideTheHelpScene) {
    help_scene_running = 1;
    window_procedure(key_down(Key::F1));
    EXPECT_EQ(f1_latch, 0);
}

TEST_F(Window, ClearInputLatchesKeepsTheWLatch) {
    menu_request = enter_latch = tab_latch = f1_latch = 1;
    letter_latch_l = letter_latch_s = letter_latch_h = letter_latch_v = letter_latch_j = letter_latch_n = 1;
    letter_latch_w = 1;
    left_click_latch = 1;
    // clear_input_latches clears the menu request, Enter, Tab, F1 and the l, s, h, v, j and n
    // letters, but leaves the w latch and the left click latch set.
    clear_input_latches();
    EXPECT_EQ(menu_request + enter_latch + tab_latch + f1_latch + letter_latch_l + letter_latch_s +
                  letter_latch_h + letter_latch_v + letter_latch_j + letter_latch_n,
              0);
    EXPECT_EQ(letter_latch_w, 1);
    EXPECT_EQ(left_click_latch, 1);
}

TEST_F(Window, EscOutsideACutsceneOnlyRequestsTheMenu) {
    // Esc arrives as character 27; outside a cutscene it only requests the menu, and inside the
    // help scene it also sets help_skip_request.
    window_procedure(character(27));
    EXPECT_EQ(menu_request, 1);
    EXPECT_EQ(skip_flag, 0u);
    EXPECT_EQ(help_skip_request, 0);
    menu_request = 0;
    help_scene_running = 1;
    window_procedure(character(27));
    EXPECT_EQ(menu_request, 1);
    EXPECT_EQ(help_skip_request, 1);
}

TEST_F(Window, EscInACutsceneSkipsAndStopsSpeechButNeverOpensTheMenu) {
    cutscene_running = 1;
    speech_active = 1;
    other_speech_active = 1;
    pause_on = 1;
    // In a cutscene Esc sets skip_flag, silences both speech channels and ends a pause, yet never
    // sets menu_request.
    window_procedure(character(27));
    EXPECT_EQ(skip_flag, 1u);
    EXPECT_EQ(menu_request, 0);
    EXPECT_EQ(speech_active, 0);
    EXPECT_EQ(other_speech_active, 0);
    EXPECT_EQ(pause_on, 0u);
}

TEST_F(Window, PointerFollowsTheMouse) {
    window_procedure(move(1023, 767));
    EXPECT_EQ(cursor_x, 1023);
    EXPECT_EQ(cursor_y, 767);
}

TEST_F(Window, TwoSpacePressesPauseAndResumeAndThePointerStaysPut) {
    cursor_x = 100;
    cursor_y = 100;
    // All three messages are queued before one pump_frame, which handles them in order: the first
    // Space pauses, the move is ignored, the second Space resumes and warps the pointer back to
    // 100, 100.
    plat::post_message(key_down(Key::Space));
    plat::post_message(move(700, 500));
    plat::post_message(key_down(Key::Space));
    pump_frame();
    EXPECT_EQ(pause_on, 0u);
    EXPECT_EQ(game_paused, 0u);
    EXPECT_EQ(space_latch, 1);
    EXPECT_EQ(cursor_x, 100);
    EXPECT_EQ(cursor_y, 100);
    EXPECT_EQ(sound_paused_by_pause, 0u);
    EXPECT_EQ(plat::headless::warped_x(), 100);
}

TEST_F(Window, WhilePausedTheGameStandsStillInsideThePump) {
    // The pause holds until Space comes again, 30 ticks later.
    std::string error;
    ASSERT_TRUE(plat::headless::load_script_text("key space\nwait 30\nkey space\n", &error)) << error;
    u32 before = plat::ticks_ms();
    pump_frame();
    EXPECT_EQ(pause_on, 0u);
    // The script's wait 30 is 30 ticks of 10 ms, so the pump stays in its pause loop at least 300
    // ms.
    EXPECT_GE(plat::ticks_ms() - before, 300u);
}

// What the game looks like from the timer while the pause loop runs.
struct PauseSnapshot {
    u32 pause_on, game_paused, sound_paused, by_pause;
    u8 refresh;
    u16 x;
};
std::vector<PauseSnapshot> pause_snapshots;
// Runs on each timer tick while pump_frame sits in the pause loop, recording how the game looks
// from outside it.
void snapshot_pause() {
    pause_snapshots.push_back(
        {pause_on, game_paused, sound_paused, sound_paused_by_pause, refresh_tick_flag.load(), cursor_x});
}

TEST_F(Window, ThePausePausesTheSoundAndFreezesThePumpUntilTheSecondSpace) {
    pause_snapshots.clear();
    // The timer must start before pump_frame so its callback fires during the pause; it is stopped
    // at the end because pause_snapshots and the callback are globals.
    ASSERT_TRUE(plat::start_timer(snapshot_pause));
    std::string error;
    ASSERT_TRUE(plat::headless::load_script_text("key space\nwait 5\nmove 700 500\nwait 5\nkey space\n", &error));
    cursor_x = 40;
    cursor_y = 50;
    refresh_tick_flag.store(2);
    letter_latch_h = 1;
    pump_frame();
    // The two waits of 5 ticks give at least 10 snapshots, all taken while paused.
    ASSERT_GE(pause_snapshots.size(), 10u);
    for (const PauseSnapshot& p : pause_snapshots) {
        EXPECT_EQ(p.pause_on, 1u);
        EXPECT_EQ(p.game_paused, 1u);
        EXPECT_EQ(p.sound_paused, 1u);
        EXPECT_EQ(p.by_pause, 1u);
        // The pump does nothing after its message: the repaint tick waits,
        // and the pointer does not follow the mouse.
        EXPECT_EQ(p.refresh, 2);
        EXPECT_EQ(p.x, 40);
    }
    EXPECT_EQ(cursor_x, 40);
    EXPECT_EQ(cursor_y, 50);
    // Resumed: sound back, latches cleared, the pointer put where it was.
    EXPECT_EQ(pause_on + game_paused + sound_paused + sound_paused_by_pause, 0u);
    EXPECT_EQ(letter_latch_h, 0);
    EXPECT_EQ(plat::headless::warped_x(), 40);
    EXPECT_EQ(plat::headless::warped_y(), 50);
    plat::stop_timer();
}

TEST_F(Window, SoundPausedBeforeThePauseIsNotResumedByIt) {
    // Resuming undoes only what the pause itself did: sound already paused leaves
    // sound_paused_by_pause at 0, so the second Space leaves sound_paused at 1.
    sound_paused = 1;  // paused by someone else (a menu)
    std::string error;
    ASSERT_TRUE(plat::headless::load_script_text("key space\nwait 3\nkey space\n", &error));
    pump_frame();
    EXPECT_EQ(pause_on, 0u);
    EXPECT_EQ(sound_paused_by_pause, 0u);
    EXPECT_EQ(sound_paused, 1u);
}

TEST_F(Window, EscInACutsceneEndsThePause) {
    cutscene_running = 1;
    std::string error;
    ASSERT_TRUE(plat::headless::load_script_text("key space\nwait 3\nkey esc\n", &error));
    pump_frame();
    EXPECT_EQ(pause_on, 0u);
    EXPECT_EQ(game_paused, 0u);
    EXPECT_EQ(skip_flag, 1u);
    EXPECT_EQ(menu_request, 0);
    EXPECT_EQ(sound_paused, 0u);
}

TEST_F(Window, ClosingTheWindowEndsThePause) {
    std::string error;
    ASSERT_TRUE(plat::headless::load_script_text("key space\nwait 3\nclose\n", &error));
    // Closing during the pause ends it, sets quit_requested and changes room_id from 1100 to 255.
    pump_frame();
    EXPECT_EQ(pause_on, 0u);
    EXPECT_EQ(game_paused, 0u);
    EXPECT_EQ(quit_requested.load(), 1u);
    EXPECT_EQ(room_id, 255);
}

TEST_F(Window, SpaceDoesNotPauseInMenusHelpOrChapterPreparation) {
    u32* flags32[] = {&main_menu_running, &help_scene_running};
    // In the main menu and the help scene Space still sets space_latch but starts no pause; with
    // menu_shown set it does not pause either.
    for (u32* flag : flags32) {
        *flag = 1;
        space_latch = 0;
        window_procedure(key_down(Key::Space));
        EXPECT_EQ(space_latch, 1);
        EXPECT_EQ(pause_on, 0u);
        *flag = 0;
    }
    menu_shown = 1;
    window_procedure(key_down(Key::Space));
    EXPECT_EQ(pause_on, 0u);
}

TEST_F(Window, DoubleClickOnAQuickExitSetsOnlyTheRequest) {
    make_room();
    // Screen row 84 is the room's row 0 with scroll at 0, so (60, 84) is column 60, zone 7,
    // hotspot 3, marked for quick exit.
    window_procedure(move(60, 84));
    window_procedure(msg(MsgType::LeftDouble));
    EXPECT_EQ(quick_exit_request, 1);
    EXPECT_EQ(left_click_latch, 0);
    EXPECT_EQ(cursor_hotspot, 3);
    // While quick_exit_request is pending a plain LeftDown sets no click latch.
    window_procedure(msg(MsgType::LeftDown));  // ignored while the exit is pending
    EXPECT_EQ(left_click_latch, 0);
}

TEST_F(Window, DoubleClickElsewhereIsAPlainClick) {
    make_room();
    struct Case {
        u16 x, y;
        u8 mode;
        const char* why;
    } cases[] = {
        {60, 83, 4, "top band"},          {60, 684, 4, "bottom band"}, {250, 300, 4, "right of the room"},
        {60, 84 + 100, 4, "below the room"}, {10, 100, 4, "floor"},    {60, 100, 3, "not in walk mode"},
    };
    // Every case misses the quick exit: row 83 is above the room, 684 is the bottom band, column
    // 250 and row 184 fall outside the 200 x 100 room, column 10 is zone 0, and mode 3 is not mode
    // 4. Each such double-click sets only left_click_latch.
    for (const Case& c : cases) {
        quick_exit_request = 0;
        left_click_latch = 0;
        cursor_mode = c.mode;
        window_procedure(move(c.x, c.y));
        window_procedure(msg(MsgType::LeftDouble));
        EXPECT_EQ(quick_exit_request, 0) << c.why;
        EXPECT_EQ(left_click_latch, 1) << c.why;
    }
    cursor_mode = 4;
    // While a video plays, even a double-click on the quick exit zone is a plain click.
    video_playing = 1;
    quick_exit_request = left_click_latch = 0;
    window_procedure(move(60, 100));
    window_procedure(msg(MsgType::LeftDouble));
    EXPECT_EQ(quick_exit_request, 0);
    EXPECT_EQ(left_click_latch, 1);
}

TEST_F(Window, HotKeyShowsTheBuildCodeBox) {
    window_procedure(msg(MsgType::HotKey));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "System overflow: Tbzrse wxvsz: 0x6K2R0O09");
}

TEST_F(Window, SwitchingAwayAndBack) {
    cursor_x = 300;
    cursor_y = 400;
    cursor_visible = 1;
    tick_flag_10ms.store(2);
    tick_flag_1s.store(2);
    // On deactivation sound is paused by the switch and tick_flag_10ms drops from 2 to 1 while
    // tick_flag_1s keeps 2; the later mouse move is ignored.
    window_procedure(msg(MsgType::Activate));  // active = 0
    EXPECT_EQ(app_active.load(), 0u);
    EXPECT_EQ(sound_paused_by_deactivation, 1u);
    EXPECT_EQ(tick_flag_10ms.load(), 1);
    EXPECT_EQ(tick_flag_1s.load(), 2);
    window_procedure(move(5, 6));  // the mouse moves while the program is away
    Message back = msg(MsgType::Activate);
    back.active = 1;
    // On reactivation the pointer keeps 300, 400 and is warped back there, it stays visible, and
    // sound paused by the switch resumes.
    window_procedure(back);
    EXPECT_EQ(app_active.load(), 1u);
    EXPECT_EQ(cursor_x, 300);
    EXPECT_EQ(cursor_y, 400);
    EXPECT_EQ(plat::headless::warped_x(), 300);
    EXPECT_EQ(plat::headless::warped_y(), 400);
    EXPECT_EQ(cursor_visible, 1);
    EXPECT_EQ(sound_paused_by_deactivation, 0u);
}

TEST_F(Window, SoundPausedBeforeTheSwitchStaysPaused) {
    sound_paused = 1;
    // Sound paused before switching away is not marked as paused by the switch, so coming back
    // leaves it paused.
    window_procedure(msg(MsgType::Activate));
    EXPECT_EQ(sound_paused_by_deactivation, 0u);
    Message back = msg(MsgType::Activate);
    back.active = 1;
    window_procedure(back);
    EXPECT_EQ(sound_paused, 1u);
}

TEST_F(Window, PumpDropsQuitAndTheGameGoesOn) {
    // The pump drops a Quit message: no quit is requested and room_id keeps 1100.
    plat::post_message(msg(MsgType::Quit));
    pump_frame();
    EXPECT_EQ(room_id, 1100);
    EXPECT_EQ(quit_requested.load(), 0u);
}

TEST_F(Window, PumpWaitsOneTickOnlyWhenNoMessageWaited) {
    plat::post_message(msg(MsgType::LeftDown));
    u32 t0 = plat::ticks_ms();
    // A pump that found a message returns without advancing the clock; the second finds none and
    // waits one 10 ms tick; pump_frame_nowait never waits.
    pump_frame();
    EXPECT_EQ(plat::ticks_ms(), t0);
    pump_frame();
    EXPECT_EQ(plat::ticks_ms(), t0 + 10);
    pump_frame_nowait();
    EXPECT_EQ(plat::ticks_ms(), t0 + 10);
}

TEST_F(Window, PumpConsumesTheTwoSecondRepaintTick) {
    refresh_tick_flag.store(2);
    // While active the pump lowers the repaint tick from 2 to 1; while inactive it leaves it at 2.
    pump_frame_nowait();
    EXPECT_EQ(refresh_tick_flag.load(), 1);
    refresh_tick_flag.store(2);
    app_active.store(0);
    pump_frame_nowait();
    EXPECT_EQ(refresh_tick_flag.load(), 2);
}

}  // namespace
