// Actor machines: counts to a number or to the target, the next state at its
// first frame, holds, a room's own step, frame events, the consumer's pace,
// the trace of each state entered, and the wait for a resting state, with the
// resting state forced at its bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chapters/common/actor_machine.h"
#include "chapters/common/room_frame.h"
#include "chapters/common/sequence.h"
#include "engine/game_state.h"
#include "engine/room_ids.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "platform/platform.h"
#include "scene/hooks.h"
#include "tests/engine/engine_fixture.h"

namespace {

std::vector<std::string> lines;
void keep_line(const char* line) { lines.emplace_back(line); }
std::vector<std::string> actor_lines() {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.rfind("actor ", 0) == 0) out.push_back(l);
    return out;
}

std::vector<int> fired;
void fire_at(Actor& a) { fired.push_back(a.frame); }
// A room's own step: frame + 2 until 8, then state 0.
void jump_two(Actor& a) {
    if (a.frame >= 8) {
        a.state = 0;
        a.frame = 0;
    } else {
        a.frame = static_cast<u16>(a.frame + 2);
    }
}

// 0 rest (frame 0), 1 rest (20), 2 hold, 3 up to the target then 1/20,
// 4 down to 1 then 0/0, 5 up to 66 then 2/67, 6 down to 29 then 1/20,
// 7 the room's step.
const ActorState kStates[] = {
    {ACTOR_HOLD},
    {ACTOR_HOLD},
    {ACTOR_HOLD},
    {ACTOR_COUNT_UP, kActorLimitTarget, 1, 20},
    {ACTOR_COUNT_DOWN, 1, 0, 0},
    {ACTOR_COUNT_UP, 66, 2, 67},
    {ACTOR_COUNT_DOWN, 29, 1, 20},
    {ACTOR_STEP, 0, 0, 0, jump_two},
};
const ActorEvent kEvents[] = {
    {5, 45, fire_at},
    {6, 35, fire_at},
    {6, 30, fire_at},
    {3, 1, fire_at},  // the first frame is entered, never reached: never fires
    {7, 4, fire_at},
    {kActorAnyState, 62, fire_at},
};
const ActorMachine kMachine = {"test_actor", kStates, 8, kEvents, 6};

class ActorMachines : public test::EngineTest {
   protected:
    void SetUp() override {
        EngineTest::SetUp();
        start_display("565");
        lines.clear();
        fired.clear();
        set_trace_listener(keep_line);
        reset_room_hooks();
        room_ambience_tick = do_nothing;
        room_wait_extra = do_nothing;
        room_render_hook = [] { return 0; };
        room_id = 3010;
        free_room_tick_flags();
    }
    void TearDown() override {
        plat::stop_timer();
        set_trace_listener(nullptr);
        EngineTest::TearDown();
    }
};

// Steps until the state is `state` (at most 200), returning the frames seen.
std::vector<int> step_until(Actor& a, u16 state) {
    std::vector<int> frames;
    for (int i = 0; i < 200 && a.state != state; ++i) {
        actor_step(a);
        frames.push_back(a.frame);
    }
    return frames;
}

TEST_F(ActorMachines, CountsRunToTheirLimitAndEnterTheNextStateAtItsFirstFrame) {
    struct Case {
        const char* name;
        u16 state, frame, target;
        u16 until;
        int steps;  // steps until `until`
        u16 last_counted;
        std::vector<int> fired;
        u16 end_frame;
    } cases[] = {
        {"up to the target", 3, 1, 19, 1, 19, 19, {}, 20},
        {"up to another target", 3, 1, 13, 1, 13, 13, {}, 20},
        {"already at the target", 3, 19, 19, 1, 1, 19, {}, 20},
        {"down to 1", 4, 19, 0, 0, 19, 1, {}, 0},
        {"up to 66, an event at 45 and the any-state one at 62", 5, 31, 0, 2, 36, 66, {45, 62}, 67},
        {"down to 29, events at 62, 35 and 30", 6, 65, 0, 1, 37, 29, {62, 35, 30}, 20},
        {"the room's step", 7, 0, 0, 0, 5, 8, {4}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        fired.clear();
        Actor a;
        a.machine = &kMachine;
        a.target = c.target;
        actor_start(a, c.state, c.frame);
        EXPECT_EQ(a.dirty, 1u);
        std::vector<int> frames = step_until(a, c.until);
        ASSERT_EQ(a.state, c.until);
        EXPECT_EQ(static_cast<int>(frames.size()), c.steps);
        if (frames.size() >= 2) {
            EXPECT_EQ(frames[frames.size() - 2], c.last_counted);
        }
        EXPECT_EQ(a.frame, c.end_frame);
        EXPECT_EQ(fired, c.fired);
        EXPECT_EQ(actor_lines(), (std::vector<std::string>{
                                     "actor test_actor " + std::to_string(c.state) + " " + std::to_string(c.frame),
                                     "actor test_actor " + std::to_string(c.until) + " " +
                                         std::to_string(c.end_frame)}));
        // A hold stays.
        a.dirty = 0;
        actor_step(a);
        EXPECT_EQ(a.frame, c.end_frame);
        EXPECT_EQ(a.dirty, 0u);
    }
}

TEST_F(ActorMachines, AStarterWithoutTheDirtyFlagAndAStateOutsideTheTable) {
    Actor a;
    a.machine = &kMachine;
    actor_start(a, 2, 67, false);
    EXPECT_EQ(a.dirty, 0u);
    EXPECT_EQ(actor_lines(), std::vector<std::string>{"actor test_actor 2 67"});
    actor_start(a, 40, 3);
    actor_step(a);  // no such state: it holds, nothing read outside the table
    EXPECT_EQ(a.state, 40);
    EXPECT_EQ(a.frame, 3);
}

TEST_F(ActorMachines, TheActorStepsOnItsOwnConsumer) {
    Actor a;
    actor_bind(a, kMachine, 80);
    ASSERT_NE(a.tick, nullptr);
    actor_start(a, 5, 31);
    a.tick->store(1);
    EXPECT_FALSE(actor_tick(a));
    EXPECT_EQ(a.frame, 31);
    a.tick->store(2);
    EXPECT_TRUE(actor_tick(a));
    EXPECT_EQ(a.frame, 32);
    EXPECT_EQ(a.tick->load(), 1);
}

Actor waited;
void tick_waited() { actor_tick(waited); }

TEST_F(ActorMachines, TheWaitRunsRoomFramesUntilAnAcceptedStateOrForcesTheRestAtItsBound) {
    reset_timer_counters();
    ASSERT_TRUE(plat::start_timer(timer_callback));
    room_wait_extra = tick_waited;
    waited = Actor{};
    actor_bind(waited, kMachine, 80);

    // Reached: B to A, 18 steps of 80 ms and the state entered.
    actor_start(waited, 4, 19);
    u32 start = plat::ticks_ms();
    EXPECT_EQ(wait_actor_state(waited, {0, 1, 2}, 0, 0), WAIT_DONE);
    EXPECT_EQ(waited.state, 0);
    u32 spent = plat::ticks_ms() - start;
    EXPECT_GE(spent, 18u * 80u);
    EXPECT_LT(spent, 21u * 80u);

    // Already there: no frame at all.
    start = plat::ticks_ms();
    EXPECT_EQ(wait_actor_state(waited, {0}, 0, 0), WAIT_DONE);
    EXPECT_EQ(plat::ticks_ms(), start);

    // Stuck in a count whose target it never reaches in time: at the bound
    // the move's resting state is forced.
    lines.clear();
    waited.target = 60000;
    actor_start(waited, 3, 1);
    start = plat::ticks_ms();
    EXPECT_EQ(wait_actor_state(waited, {0, 1, 2}, 1, 20, 400), WAIT_TIMED_OUT);
    EXPECT_EQ(plat::ticks_ms() - start, 400u);
    EXPECT_EQ(waited.state, 1);
    EXPECT_EQ(waited.frame, 20);
    EXPECT_EQ(waited.dirty, 1u);
    EXPECT_EQ(lines.back(), "wait timeout 400");
    EXPECT_EQ(actor_lines().back(), "actor test_actor 1 20");

    // The game left: the wait ends at once and forces nothing.
    actor_start(waited, 3, 1);
    room_id = kRoomQuit;
    EXPECT_EQ(wait_actor_state(waited, {0, 1, 2}, 1, 20, 400), WAIT_LEFT);
    EXPECT_EQ(waited.state, 3);
}

}  // namespace
