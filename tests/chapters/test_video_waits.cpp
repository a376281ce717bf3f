// The video waits: each ends on its line and on Esc or skip as its row says,
// runs at least one pass or tests its stops first, and runs none of the
// room's ambience besides the steps it names; the two callbacks.
#include <string>

#include "chapters/common/room_frame.h"
#include "chapters/common/video_waits.h"
#include "engine/timer.h"
#include "platform/headless.h"
#include "engine/window.h"
#include "scene/hooks.h"
#include "scene/speech.h"
#include "scene/video_speech.h"
#include "tests/engine/engine_fixture.h"

namespace {

int room_ticks;
void count_room_tick() { ++room_ticks; }

struct Row {
    const char* name;
    void (*wait)();
    bool at_least_once;
    bool stops_on_esc;
    bool stops_on_skip;
    bool takes_esc = false;  // its speech tick takes Esc to end the line's part
};

const Row kRows[] = {
    {"wait_video_speech_mouth_b", wait_video_speech_mouth_b, true, false, false, true},
    {"wait_video_speech_mouth_a", wait_video_speech_mouth_a, true, false, false},
    {"wait_video_speech_mouth_a_or_escape", wait_video_speech_mouth_a_or_escape, false, true, true},
    {"wait_video_speech_mouth_a_fading", wait_video_speech_mouth_a_fading, false, true, true},
    {"wait_video_speech_or_escape", wait_video_speech_or_escape, false, true, true},
    {"wait_video_speech_ambience_or_menu", wait_video_speech_ambience_or_menu, false, true, false},
    {"wait_video_speech_ambience_or_escape", wait_video_speech_ambience_or_escape, false, true, true},
    {"wait_speech_over_video_g", wait_speech_over_video_g, false, true, true},
    {"wait_speech_over_video_with_ambience", wait_speech_over_video_with_ambience, false, true, true},
    {"wait_speech_during_video_g", wait_speech_during_video_g, false, true, false},
    {"wait_speech_during_video", wait_speech_during_video, true, false, false},
    {"wait_speech_over_video", [] { wait_speech_over_video(); }, false, false, true},
    {"wait_video_line_lipsync", wait_video_line_lipsync, false, true, true},
    {"wait_video_line", wait_video_line, false, true, false},
};

class VideoWaits : public test::EngineTest {
   protected:
    void SetUp() override {
        EngineTest::SetUp();
        start_display("565");
        ASSERT_TRUE(plat::start_timer(timer_callback));
        subtitle_mode = 2;  // subtitles only: a part ends after its steps
        lipsync_region_index = 0;
        room_ticks = 0;
        room_ambience_tick = count_room_tick;
        // Whatever start-up left in the message queue goes first.
        for (int i = 0; i < 5; ++i) pump_frame();
    }
    void TearDown() override {
        plat::stop_timer();
        EngineTest::TearDown();
    }
    // A line of the other speaker of one part that ends after `steps` mouth steps.
    static void start_line(u16 steps) {
        other_speech_active = 1;
        talk_slot1 = {0, 1, 0, 0};
        no_voice_flag[1] = 1;
        speech_steps[1] = 0;
        speech_step_limit[1] = steps;
        part_gap[1] = 0;
    }
    // Runs a wait; the virtual milliseconds it took.
    static u64 run(const Row& row) {
        const u64 from = plat::headless::virtual_ms();
        row.wait();
        return plat::headless::virtual_ms() - from;
    }
};

TEST_F(VideoWaits, EachEndsWithItsLine) {
    for (const Row& row : kRows) {
        start_line(3);
        const u64 ms = run(row);
        EXPECT_EQ(other_speech_active, 0) << row.name;
        EXPECT_GE(ms, 30u) << row.name;  // three mouth steps at least
        EXPECT_EQ(room_ticks, 0) << row.name << ": the room's ambience ran";
        EXPECT_EQ(room_ambience_tick, count_room_tick) << row.name << ": the room's ambience was not given back";
    }
}

TEST_F(VideoWaits, WithoutALineOnlyTheAtLeastOnceRowsRunAPass) {
    for (const Row& row : kRows) {
        other_speech_active = 0;
        const u64 ms = run(row);
        if (row.at_least_once)
            EXPECT_GT(ms, 0u) << row.name;
        else
            EXPECT_EQ(ms, 0u) << row.name;
    }
}

TEST_F(VideoWaits, EscAndSkipEndThoseRowsThatStopOnThem) {
    for (const Row& row : kRows) {
        for (int which = 0; which < 2; ++which) {
            const bool stops = which == 0 ? row.stops_on_esc : row.stops_on_skip;
            start_line(3);
            menu_request = which == 0;
            skip_flag = which == 1;
            const u64 ms = run(row);
            const char* flag = which == 0 ? "Esc" : "skip";
            if (stops) {
                EXPECT_EQ(ms, 0u) << row.name << " on " << flag;
                EXPECT_EQ(other_speech_active, 1) << row.name << " on " << flag;
            } else {
                EXPECT_EQ(other_speech_active, 0) << row.name << " went on through " << flag;
            }
            // The wait leaves the flag for its player to act on.
            EXPECT_EQ(menu_request, which == 0 && !row.takes_esc ? 1 : 0) << row.name;
            EXPECT_EQ(skip_flag, which == 1 ? 1u : 0u) << row.name;
            menu_request = 0;
            skip_flag = 0;
            other_speech_active = 0;
        }
    }
}

TEST_F(VideoWaits, WaitSpeechOverVideoAnswersTheSkip) {
    start_line(3);
    EXPECT_EQ(wait_speech_over_video(), 0u);
    start_line(3);
    skip_flag = 1;
    EXPECT_EQ(wait_speech_over_video(), 1u);
    EXPECT_EQ(other_speech_active, 1);
}

TEST_F(VideoWaits, TheCallbacksStopOnTheirFlagsAndKeepTheLineGoing) {
    struct Case {
        u32 (*callback)();
        u8 esc;
        u32 skip;
        u32 stops;
    } cases[] = {
        {check_video_skip_and_speech, 0, 0, 0}, {check_video_skip_and_speech, 1, 0, 1},
        {check_video_skip_and_speech, 0, 1, 1}, {cue_video_speech_only, 0, 0, 0},
        {cue_video_speech_only, 1, 0, 0},       {cue_video_speech_only, 0, 1, 1},
    };
    for (const Case& c : cases) {
        start_line(1);
        menu_request = c.esc;
        skip_flag = c.skip;
        // Each call runs the line's tick while it runs: a due mouth tick ends it.
        mouth_tick[1].store(2);
        EXPECT_EQ(c.callback(), c.stops);
        for (int i = 0; i < 5 && !c.stops; ++i) {
            mouth_tick[1].store(2);
            c.callback();
        }
        if (!c.stops) {
            EXPECT_EQ(other_speech_active, 0);
        }
        menu_request = 0;
        skip_flag = 0;
        other_speech_active = 0;
    }
}

}  // namespace
