// The 10 ms timer: every flag at its period, deactivation, the mouth
// periods, the pointer animation and the busy icon.
#include <vector>

#include "engine/timer.h"
#include "engine/window.h"
#include "scene/clicks.h"
#include "tests/support/support.h"

namespace {

// One row per flag: the period is the number of timer_callback calls between raises, and
// reset_on_deactivation says whether reset_ticks_on_deactivation puts the flag back to 1.
struct FlagCase {
    const char* name;
    TickFlag* flag;
    int period;
    bool reset_on_deactivation;
};

std::vector<FlagCase> all_flags() {
    return {
        {"10ms", &tick_flag_10ms, 1, true},         {"20ms", &tick_flag_20ms, 2, true},
        {"40ms_a", &tick_flag_40ms_a, 4, true},     {"40ms_b", &tick_flag_40ms_b, 4, false},
        {"40ms_c", &tick_flag_40ms_c, 4, false},    {"40ms_d", &tick_flag_40ms_d, 4, false},
        {"player", &anim_tick_player, 6, true},     {"60ms_a", &tick_flag_60ms_a, 6, true},
        {"60ms_b", &tick_flag_60ms_b, 6, true},     {"60ms_c", &tick_flag_60ms_c, 6, false},
        {"60ms_d", &tick_flag_60ms_d, 6, true},     {"60ms_e", &tick_flag_60ms_e, 6, true},
        {"60ms_f", &tick_flag_60ms_f, 6, true},     {"60ms_g", &tick_flag_60ms_g, 6, true},
        {"70ms", &tick_flag_70ms, 7, true},         {"80ms_a", &tick_flag_80ms_a, 8, true},
        {"80ms_b", &tick_flag_80ms_b, 8, true},     {"80ms_c", &tick_flag_80ms_c, 8, true},
        {"80ms_d", &tick_flag_80ms_d, 8, true},     {"80ms_e", &tick_flag_80ms_e, 8, true},
        {"80ms_f", &tick_flag_80ms_f, 8, true},     {"80ms_g", &tick_flag_80ms_g, 8, true},
        {"80ms_h", &tick_flag_80ms_h, 8, true},     {"80ms_i", &tick_flag_80ms_i, 8, false},
        {"80ms_j", &tick_flag_80ms_j, 8, false},    {"100ms_a", &tick_flag_100ms_a, 10, true},
        {"100ms_b", &tick_flag_100ms_b, 10, true},  {"mouth0", &mouth_tick[0], 15, true},
        {"mouth1", &mouth_tick[1], 15, true},       {"mouth_b", &mouth_tick_b, 15, false},
        {"250ms_a", &tick_flag_250ms_a, 25, true},  {"250ms_b", &tick_flag_250ms_b, 25, true},
        {"250ms_c", &tick_flag_250ms_c, 25, false}, {"1s", &tick_flag_1s, 100, false},
        {"refresh", &refresh_tick_flag, 200, false},
    };
}

// Each test starts active with the counters reset; flags and other globals a test changes stay
// changed unless the test restores them.
class Timer : public ::testing::Test {
   protected:
    void SetUp() override {
        app_active.store(1);
        reset_timer_counters();
    }
};

TEST_F(Timer, EveryFlagRisesAtItsPeriodOverALongRun) {
    auto flags = all_flags();
    std::vector<std::vector<int>> raised(flags.size());
    // Each flag must rise exactly 6000/period times, at period, 2·period and so on; the 70 ms
    // flag, for example, rises 857 times, the last at tick 5999. Taking every flag on each tick
    // keeps an unconsumed raise from hiding the next one.
    const int ticks = 6000;  // a minute of game time
    for (int t = 1; t <= ticks; ++t) {
        timer_callback();
        for (size_t i = 0; i < flags.size(); ++i) {
            if (take_tick(*flags[i].flag)) raised[i].push_back(t);
        }
    }
    for (size_t i = 0; i < flags.size(); ++i) {
        const FlagCase& f = flags[i];
        ASSERT_EQ(static_cast<int>(raised[i].size()), ticks / f.period) << f.name;
        for (size_t k = 0; k < raised[i].size(); ++k)
            ASSERT_EQ(raised[i][k], static_cast<int>(k + 1) * f.period) << f.name;
    }
    // 6000 ticks give 240 quarter seconds and 60 seconds, and idle_seconds reaches the same 60.
    EXPECT_EQ(quarter_second_count.load(), ticks / 25);
    EXPECT_EQ(seconds_count.load(), ticks / 100);
    EXPECT_EQ(idle_seconds.load(), ticks / 100);
}

// Five 20 ms periods pass, yet only one take succeeds: raises do not pile up, and taking leaves
// the flag at 1, the value deactivation also writes.
TEST_F(Timer, AnUnconsumedFlagHoldsOnePendingTick) {
    tick_flag_20ms.store(1);
    for (int t = 0; t < 10; ++t) timer_callback();
    EXPECT_TRUE(take_tick(tick_flag_20ms));
    EXPECT_FALSE(take_tick(tick_flag_20ms));
    EXPECT_EQ(tick_flag_20ms.load(), 1);
}

TEST_F(Timer, SwitchedAwayTheCountersStandStillAndResumeWhereTheyStopped) {
    // With the app inactive, 500 callbacks move neither the flag nor the seconds; one active tick
    // then completes the period, so the count of 3 was kept.
    for (int t = 0; t < 3; ++t) timer_callback();  // 3 of 4 ticks towards the 40 ms flag
    tick_flag_40ms_a.store(1);
    u16 seconds = seconds_count.load();
    app_active.store(0);
    for (int t = 0; t < 500; ++t) timer_callback();
    EXPECT_EQ(tick_flag_40ms_a.load(), 1);
    EXPECT_EQ(seconds_count.load(), seconds);
    app_active.store(1);
    timer_callback();
    EXPECT_TRUE(take_tick(tick_flag_40ms_a));  // the fourth tick completes the period
}

TEST_F(Timer, DeactivationResetsExactlyTheMarkedFlags) {
    auto flags = all_flags();
    // Every flag is set to 2 first so that a reset to 1 shows, and the unmarked flags must still
    // read 2.
    for (auto& f : flags) f.flag->store(2);
    reset_ticks_on_deactivation();
    for (auto& f : flags) EXPECT_EQ(f.flag->load(), f.reset_on_deactivation ? 1 : 2) << f.name;
}

TEST_F(Timer, ALowerMouthPeriodTakesEffectWithoutAWrap) {
    mouth_period[0].store(15);
    reset_timer_counters();
    for (int t = 0; t < 10; ++t) timer_callback();
    mouth_tick[0].store(1);
    // The first raise comes 4 ticks after the change, one new period, instead of waiting for the
    // count to wrap from 10.
    mouth_period[0].store(4);  // the count (10) is already past the new period
    int first = 0;
    for (int t = 1; t <= 20 && !first; ++t) {
        timer_callback();
        if (take_tick(mouth_tick[0])) first = t;
    }
    EXPECT_EQ(first, 4);
    // Put back because the fixture does not reset mouth_period and the flag table expects 15.
    mouth_period[0].store(15);
}

TEST_F(Timer, PointerAnimatesEveryFiveTicksUnlessAnObjectIsHeld) {
    // Frame 18 moves to 19 after five ticks and wraps to 0 after five more; the first step also
    // sets drawn_cursor_mode to 255. With an object held, 50 ticks leave the frame alone.
    cursor_anim_frame.store(18);
    drawn_cursor_mode.store(0);
    for (int t = 0; t < 5; ++t) timer_callback();
    EXPECT_EQ(cursor_anim_frame.load(), 19);
    EXPECT_EQ(drawn_cursor_mode.load(), 255);
    for (int t = 0; t < 5; ++t) timer_callback();
    EXPECT_EQ(cursor_anim_frame.load(), 0);
    held_object.store(7);
    for (int t = 0; t < 50; ++t) timer_callback();
    EXPECT_EQ(cursor_anim_frame.load(), 0);
    held_object.store(0);
}

TEST_F(Timer, PointerHoldIsReleasedOnTheTwoTickBeat) {
    // The first tick leaves the hold in place; the second releases it and sets the drawn cursor
    // mode to 255.
    pointer_anim_hold.store(1);
    drawn_cursor_mode.store(0);
    cursor_anim_frame.store(3);
    timer_callback();
    EXPECT_EQ(pointer_anim_hold.load(), 1u);
    timer_callback();
    EXPECT_EQ(pointer_anim_hold.load(), 0u);
    EXPECT_EQ(drawn_cursor_mode.load(), 255);
}

TEST_F(Timer, BusyIconStepsEveryFortyMillisecondsBothWays) {
    // Sampled every fourth tick: going forward from 21, the frame goes to 22, then wraps to 0 and
    // 1; reversed, it goes back to 0, then wraps to 22; switched off, it stays put.
    busy_icon_on.store(1);
    busy_icon_frame.store(21);
    busy_icon_reverse.store(0);
    std::vector<int> frames;
    for (int t = 0; t < 12; ++t) {
        timer_callback();
        if ((t + 1) % 4 == 0) frames.push_back(busy_icon_frame.load());
    }
    EXPECT_EQ(frames, (std::vector<int>{22, 0, 1}));
    busy_icon_reverse.store(1);
    frames.clear();
    for (int t = 0; t < 8; ++t) {
        timer_callback();
        if ((t + 1) % 4 == 0) frames.push_back(busy_icon_frame.load());
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 22}));
    busy_icon_on.store(0);
    for (int t = 0; t < 8; ++t) timer_callback();
    EXPECT_EQ(busy_icon_frame.load(), 22);
}

}  // namespace
