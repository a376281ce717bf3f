// The room animation consumers of the timer and the game's ms clock: each
// consumer its own flag at its own period, freed together, reset on
// deactivation; the clock's start value.
#include <set>
#include <vector>

#include "engine/timer.h"
#include "engine/window.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/support.h"

namespace {

class RoomTicks : public ::testing::Test {
   protected:
    void SetUp() override {
        app_active.store(1);
        reset_timer_counters();
        free_room_tick_flags();
    }
    void TearDown() override { free_room_tick_flags(); }
};

// The ticks at which a flag was taken over a run of the timer.
std::vector<std::vector<int>> taken_over(const std::vector<TickFlag*>& flags, int ticks) {
    std::vector<std::vector<int>> taken(flags.size());
    for (int t = 1; t <= ticks; ++t) {
        timer_callback();
        for (size_t i = 0; i < flags.size(); ++i)
            if (take_tick(*flags[i])) taken[i].push_back(t);
    }
    return taken;
}

TEST_F(RoomTicks, TwoConsumersOfOnePeriodEachGetEveryTick) {
    TickFlag* a = room_tick_flag(60);
    TickFlag* b = room_tick_flag(60);
    ASSERT_NE(a, b);
    auto taken = taken_over({a, b}, 600);
    for (const auto& ticks : taken) {
        ASSERT_EQ(ticks.size(), 100u);
        for (size_t k = 0; k < ticks.size(); ++k) EXPECT_EQ(ticks[k], static_cast<int>(k + 1) * 6);
    }
}

TEST_F(RoomTicks, EachConsumerRisesAtItsOwnPeriodFromWhenItWasHandedOut) {
    struct Case {
        u32 ms;
        int period;
    } cases[] = {{40, 4}, {60, 6}, {80, 8}, {250, 25}, {1000, 100}, {130, 13}, {5, 1}, {0, 1}};
    // Handed out after a few ticks: their counts start there, not with the
    // named flags' periods.
    for (int t = 0; t < 3; ++t) timer_callback();
    std::vector<TickFlag*> flags;
    for (const Case& c : cases) flags.push_back(room_tick_flag(c.ms));
    auto taken = taken_over(flags, 1000);
    for (size_t i = 0; i < flags.size(); ++i) {
        ASSERT_EQ(static_cast<int>(taken[i].size()), 1000 / cases[i].period) << cases[i].ms;
        EXPECT_EQ(taken[i][0], cases[i].period) << cases[i].ms;
    }
}

TEST_F(RoomTicks, NoTwoConsumersShareAFlagAndTheNextRegistrationFreesThemAll) {
    std::set<TickFlag*> handed;
    for (int k = 0; k < kRoomTickFlags; ++k) handed.insert(room_tick_flag(80));
    EXPECT_EQ(handed.size(), static_cast<size_t>(kRoomTickFlags));
    EXPECT_GE(kRoomTickFlags, 32);
    EXPECT_EQ(room_tick_flags_in_use(), kRoomTickFlags);
    // Past the pool: a spare raised every tick, so an animation still ends.
    TickFlag* spare = room_tick_flag(80);
    EXPECT_EQ(handed.count(spare), 0u);
    auto taken = taken_over({spare}, 5);
    EXPECT_EQ(taken[0].size(), 5u);

    free_room_tick_flags();
    EXPECT_EQ(room_tick_flags_in_use(), 0);
    std::vector<TickFlag*> all(handed.begin(), handed.end());
    taken = taken_over(all, 200);
    for (const auto& ticks : taken) EXPECT_TRUE(ticks.empty());
    // Handed out again from the first.
    EXPECT_EQ(room_tick_flag(40), &room_tick_flags[0]);
}

TEST_F(RoomTicks, SwitchedAwayTheConsumersAreResetAndTheirCountsStandStill) {
    TickFlag* flag = room_tick_flag(80);
    for (int t = 0; t < 8; ++t) timer_callback();
    EXPECT_EQ(flag->load(), 2);
    app_active.store(0);
    reset_ticks_on_deactivation();
    EXPECT_EQ(flag->load(), 1);
    for (int t = 0; t < 50; ++t) timer_callback();
    EXPECT_EQ(flag->load(), 1);
    app_active.store(1);
    // Counting on from where it stopped: the next rise 8 ticks on.
    auto taken = taken_over({flag}, 16);
    EXPECT_EQ(taken[0], (std::vector<int>{8, 16}));
    // A free flag is left alone by the reset.
    free_room_tick_flags();
    reset_ticks_on_deactivation();
    EXPECT_EQ(room_tick_flags[0].load(), 0);
}

class GameClock : public test::HeadlessTest {};

TEST_F(GameClock, IsThePlatformsMillisecondsPlusTheStartValue) {
    plat::sleep_ms(120);
    for (u32 start : {0u, 1000u, 0xFFFFFFF0u}) {
        clock_ms_start.store(start);
        EXPECT_EQ(clock_ms(), static_cast<u32>(plat::ticks_ms() + start)) << start;
    }
    clock_ms_start.store(0);
}

}  // namespace
