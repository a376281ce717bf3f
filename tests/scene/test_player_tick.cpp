// The player tick: the handler on arrival (once, with the pointer hidden),
// allow_dispatch, handlers that speak or leave the room, the quick exit with
// a deferred click, the trace line, and the idle head gestures.
#include <fstream>
#include <sstream>

#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "game/startup.h"
#include "scene/cursor.h"
#include "scene/dialogue.h"
#include "scene/head_effect.h"
#include "scene/hooks.h"
#include "scene/player_actions.h"
#include "scene/player_tick.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "tests/scene/play_room.h"
#include "tests/support/voice.h"

namespace {

using test::handler_calls;
using test::kLeave;
using test::kLookStatue;
using test::kSpot;
using test::kStatue;
using test::kTakeStatue;

// Tests of run_player_tick on the PlayRoom fixture. Most begin with a walk to the statue, and
// setting anim_tick_player to 2 lets one tick run.
class PlayerTick : public test::PlayRoom {
   protected:
    // Clicks the statue with the take pointer and runs frames until its last
    // step has been shown, just before the tick that finds the walk arrived.
    void walk_to_statue_until_the_last_step() {
        cursor_mode = 2;
        resolve_click(sx(150), sy(200));
        // Runs at most 5000 frames and stops one tick before arrival is handled: still walking,
        // with path_step_index past Total_camino. The ASSERT fails the test if that state never
        // comes.
        for (int i = 0; i < 5000 && !(player_walking && path_step_index > Total_camino); ++i) {
            room_frame();
            pump_frame();
        }
        ASSERT_TRUE(player_walking && path_step_index > Total_camino);
    }
};

TEST_F(PlayerTick, TheHandlerRunsOnceWhenTheWalkArrivesWithThePointerHidden) {
    walk_to_statue_until_the_last_step();
    EXPECT_TRUE(handler_calls.empty());
    EXPECT_EQ(player_step.x, 150);
    EXPECT_EQ(player_step.y, 320);
    // The pointer was left in a mode over the spot, where hover alone would
    // keep it: only the handler's end brings it back to mode 0.
    point_at(sx(320), sy(520));
    cursor_mode = 3;
    hover_hotspot = kSpot;

    // With the counter at 2 the next tick runs; NothingMovesWhileAnActionPlaysOrBeforeTheTick
    // shows that 1 does nothing.
    anim_tick_player.store(2);
    room_frame();
    // Exactly one handler, the take handler for the statue, and its record shows the pointer was
    // hidden while it ran.
    ASSERT_EQ(called_slots(), (std::vector<u16>{kTakeStatue}));
    EXPECT_FALSE(handler_calls[0].pointer_shown);
    EXPECT_EQ(player_walking, 0);
    EXPECT_EQ(Total_camino, path_step_index);
    EXPECT_EQ(cursor_visible, 1);
    EXPECT_EQ(cursor_mode, 0);
    EXPECT_EQ(action_armed, 0);
    EXPECT_EQ(status_label_frozen, 0);
    EXPECT_EQ(displayed_action[0], 0);
    EXPECT_EQ(displayed_action[1], kSpot);
    EXPECT_EQ(idle_seconds.load(), 0);

    // 300 more ticks without another call show the arrival dispatches only once.
    run_ticks(300);
    EXPECT_EQ(handler_calls.size(), 1u);
}

// Global because a captureless lambda, which can be stored in handler_table, cannot capture a
// local.
u8 tick_seen_by_handler;

TEST_F(PlayerTick, TheTickIsTakenOnlyAfterTheHandlerItDispatched) {
    handler_table[kTakeStatue] = [] {
        test::record_handler(kTakeStatue);
        tick_seen_by_handler = anim_tick_player.load();
    };
    walk_to_statue_until_the_last_step();
    anim_tick_player.store(2);
    run_player_tick(1);
    ASSERT_EQ(called_slots(), (std::vector<u16>{kTakeStatue}));
    // The handler still saw 2, and 1 is left afterwards, so the tick is consumed after the
    // dispatch.
    EXPECT_EQ(tick_seen_by_handler, 2);
    EXPECT_EQ(anim_tick_player.load(), 1);
}

TEST_F(PlayerTick, WithoutDispatchAnArrivedWalkStopsAndTheActionStaysArmed) {
    cursor_mode = 2;
    resolve_click(sx(150), sy(200));
    for (int i = 0; i < 2000 && player_walking; ++i) {
        // Passing 0 withholds dispatch. The walk still ends at x 150, but the action stays armed
        // and the label stays frozen.
        run_player_tick(0);
        room_render_hook();
        pump_frame();
    }
    EXPECT_EQ(player_walking, 0);
    EXPECT_EQ(player_step.x, 150);
    EXPECT_TRUE(handler_calls.empty());
    EXPECT_EQ(action_armed, 1);
    EXPECT_EQ(status_label_frozen, 1);
    // A later tick with dispatch finds nothing more to do: the walk has ended.
    anim_tick_player.store(2);
    run_player_tick(1);
    EXPECT_TRUE(handler_calls.empty());
}

TEST_F(PlayerTick, AHandlerThatSpeaksKeepsTheLabelFrozenUntilItsLineEnds) {
    test::start_voice_sound(data_root());
    // A handler that starts a three-step line with its voice playing. The line's end, not the
    // handler's, is what clears the armed action and the frozen label.
    handler_table[kTakeStatue] = [] {
        test::record_handler(kTakeStatue);
        speech_active = 1;
        talk_slot0.parts_left = 0;
        speech_steps[0] = 0;
        speech_step_limit[0] = 3;
        part_gap[0] = 3;
        test::set_voice_status(0, SOUND_STATUS_PLAYING);
    };
    walk_to_statue_until_the_last_step();
    anim_tick_player.store(2);
    room_frame();
    ASSERT_EQ(handler_calls.size(), 1u);
    EXPECT_EQ(action_armed, 1);
    EXPECT_EQ(status_label_frozen, 1);
    EXPECT_EQ(cursor_visible, 0);

    // Three mouth steps of 150 ms, then the end of the part.
    run_ticks(15 * 3);
    EXPECT_EQ(speech_active, 1);
    EXPECT_EQ(status_label_frozen, 1);
    // 20 further ticks are enough to end the part, and with no parts left the line ends. That
    // brings back the pointer and the label.
    run_ticks(20);
    EXPECT_EQ(speech_active, 0);
    EXPECT_EQ(action_armed, 0);
    EXPECT_EQ(status_label_frozen, 0);
    EXPECT_EQ(cursor_visible, 1);
    EXPECT_EQ(handler_calls.size(), 1u);
}

TEST_F(PlayerTick, AHandlerThatLeavesTheRoomLeavesThePointerAlone) {
    struct Case {
        const char* name;
        void (*handler)();
    } cases[] = {
        {"another room", [] { room_id = 1062; }},
        {"the end of the room loop", [] { room_id = 255; }},
        {"a loaded game", [] { chapter_check_flag = 1; }},
    };
    // Each case resets the room, the loaded-game flag and the player's position before walking
    // again. show_cursor at the end undoes the hidden pointer, so the next case starts visible.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        room_id = 1052;
        chapter_check_flag = 0;
        stand_at(500, 450, 4);
        handler_table[kTakeStatue] = c.handler;
        walk_to_statue_until_the_last_step();
        anim_tick_player.store(2);
        run_player_tick(1);
        // The pointer stays hidden in take mode, while the action and label flags are still
        // cleared.
        EXPECT_EQ(cursor_visible, 0);
        EXPECT_EQ(cursor_mode, 2);
        EXPECT_EQ(action_armed, 0);
        EXPECT_EQ(status_label_frozen, 0);
        show_cursor();
    }
    // Cleared so later tests do not see a loaded game.
    chapter_check_flag = 0;
}

TEST_F(PlayerTick, EveryHandlerCallIsTraced) {
    std::string path = dir_ / "trace.txt";
    ASSERT_TRUE(trace_open(path.c_str()));
    walk_to_statue_until_the_last_step();
    anim_tick_player.store(2);
    room_frame();
    // Two calls after the arrival dispatch: one past the end of the table and one whose slot holds
    // a null pointer. Both are traced, and handler_calls stays at one.
    call_handler(400);  // beyond the table: traced, runs nothing
    handler_table[306] = nullptr;
    call_handler(306);
    trace_close();
    // The handler lines, in order (the status line traces its texts too).
    std::ifstream in(path);
    std::stringstream text;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("status ", 0) != 0) text << line << "\n";
    EXPECT_EQ(text.str(), "handler 302\nhandler 400\nhandler 306\n");
    EXPECT_EQ(handler_calls.size(), 1u);
}

TEST_F(PlayerTick, AQuickExitTakesTheDeferredClickInsteadOfThePendingAction) {
    // A click with mode 4 at x 960 leaves kLeave pending. The deferred look click set up next must
    // win over it.
    cursor_mode = 4;
    resolve_action_at(960, sy(450));
    ASSERT_EQ(pending_action_slot, kLeave);
    // A look at the statue waited while the head was turned.
    cursor_mode = 1;
    deferred_click = 1;
    deferred_click_x = sx(150);
    deferred_click_y = sy(200);
    gesture_kind = 2;
    gesture_frame = 9;
    mouth_code = 12;
    quick_exit_request = 1;
    anim_tick_player.store(2);
    // One tick with the quick exit request runs the deferred look instead of kLeave. It clears the
    // request and the deferred click, puts the head back at kind 0, frame 6, and sets mouth 0.
    run_player_tick(1);
    EXPECT_EQ(called_slots(), (std::vector<u16>{kLookStatue}));
    EXPECT_EQ(deferred_click, 0u);
    EXPECT_EQ(gesture_kind, 0);
    EXPECT_EQ(gesture_frame, 6);
    EXPECT_EQ(mouth_code, 0);
    EXPECT_EQ(quick_exit_request, 0);
    EXPECT_EQ(quick_exit_running, 0u);
}

TEST_F(PlayerTick, NothingMovesWhileAnActionPlaysOrBeforeTheTick) {
    cursor_mode = 2;
    resolve_click(sx(150), sy(200));
    anim_tick_player.store(1);
    // A counter of 1 is not yet a tick, so nothing is drawn.
    run_player_tick(1);
    EXPECT_EQ(redraw_request, 0);
    action_active = 1;
    anim_tick_player.store(2);
    // While an action plays the tick is neither used nor consumed: the counter stays at 2.
    run_player_tick(1);
    EXPECT_EQ(redraw_request, 0);
    EXPECT_EQ(anim_tick_player.load(), 2);
    action_active = 0;
    run_player_tick(1);
    EXPECT_EQ(redraw_request, 1);
    EXPECT_EQ(anim_tick_player.load(), 1);
}

TEST_F(PlayerTick, TheGestureStepsItsHeadPosesAndStopsAtItsTarget) {
    struct Case {
        const char* name;
        u8 kind, frame, target, mouth;
        i8 step;
        u8 new_frame, new_mouth, running;
    } cases[] = {
        {"one side, plain poses", 1, 3, 0, 0, -1, 2, 20, 1},
        {"reaching the target", 1, 1, 0, 20, -1, 0, 22, 0},
        {"the other side", 2, 11, 12, 0, 1, 12, 15, 0},
        {"back to neutral", 0, 7, 6, 10, -1, 6, 0, 0},
        {"alternative poses by kind", 3, 5, 0, 0, -1, 4, 32, 1},
        {"alternative poses by the pose shown", 1, 8, 12, 24, 1, 9, 26, 1},
    };
    // Each row is one tick. The frame moves by step, the mouth takes the pose for the new frame,
    // and running clears on reaching the target. For example, frame 3 stepping -1 gives frame 2,
    // mouth 20, still running; frame 1 reaches target 0 with mouth 22 and stops.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gesture_kind = c.kind;
        gesture_frame = c.frame;
        gesture_target = c.target;
        gesture_step = c.step;
        gesture_running = 1;
        mouth_code = c.mouth;
        player_redraw_flag = 0;
        anim_tick_player.store(2);
        run_player_tick(1);
        EXPECT_EQ(gesture_frame, c.new_frame);
        EXPECT_EQ(mouth_code, c.new_mouth);
        EXPECT_EQ(gesture_running, c.running);
        EXPECT_EQ(player_redraw_flag, 1);
    }
}

TEST_F(PlayerTick, AGestureFrameBeyondThePoseTablesEndsTheGestureAtOnce) {
    struct Case {
        u8 frame, target;
        i8 step;
    } cases[] = {{12, 13, 1}, {0, 255, -1}, {40, 6, -1}};
    // Each case starts at or heads for a frame outside the pose tables. Every one ends the gesture
    // in the neutral state: kind 0, frame 6, mouth 0, blink and redraw flags cleared.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.frame));
        gesture_kind = 2;
        gesture_frame = c.frame;
        gesture_target = c.target;
        gesture_step = c.step;
        gesture_running = 1;
        mouth_code = 15;
        blink_flag = blinking = 1;
        player_redraw_flag = 1;
        anim_tick_player.store(2);
        run_player_tick(1);
        EXPECT_EQ(gesture_kind, 0);
        EXPECT_EQ(gesture_frame, 6);
        EXPECT_EQ(gesture_running, 0);
        EXPECT_EQ(mouth_code, 0);
        EXPECT_EQ(blink_flag | blinking, 0);
        EXPECT_EQ(player_redraw_flag, 0);
    }
}

TEST_F(PlayerTick, TheHeadPuffHoldsTheGesture) {
    head_effect.enable = 1;
    head_effect.state = 1;
    head_effect.frame = 56;
    gesture_kind = 1;
    gesture_frame = 4;
    gesture_target = 0;
    gesture_step = -1;
    gesture_running = 1;
    anim_tick_player.store(2);
    // At puff frame 56 the head holds at frame 4; at 57 it steps to 3.
    run_player_tick(1);
    EXPECT_EQ(gesture_frame, 4);
    head_effect.frame = 57;
    anim_tick_player.store(2);
    run_player_tick(1);
    EXPECT_EQ(gesture_frame, 3);
}

TEST_F(PlayerTick, IdleGesturesStartOnlyWhenNothingElseHoldsTheHead) {
    struct Case {
        const char* name;
        void (*hold)();
        bool free;
    } cases[] = {
        {"nothing", [] {}, true},
        {"the pointer is hidden", [] { hide_cursor(); }, false},
        {"the player blinks", [] { blinking = 1; }, false},
        {"a scripted gesture", [] { scripted_gesture_on = 1; }, false},
        {"a conversation", [] { conversation_on = 1; }, false},
        {"the head puff", [] { head_effect.state = 1, head_effect.frame = 30; }, false},
        {"a deferred click", [] { deferred_click = 1; }, false},
    };
    // Every hold is undone before the next case. game_srand(99) fixes the random draws, so whether
    // a gesture starts within 2000 ticks repeats from run to run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show_cursor();
        blinking = 0;
        scripted_gesture_on = 0;
        conversation_on = 0;
        head_effect.state = -1;
        deferred_click = 0;
        gesture_kind = 0;
        gesture_running = 0;
        gesture_frame = 6;
        c.hold();
        game_srand(99);
        bool started = false;
        for (int i = 0; i < 2000 && !started; ++i) {
            anim_tick_player.store(2);
            run_player_tick(1);
            started = gesture_running != 0;
        }
        EXPECT_EQ(started, c.free);
        if (started) {
            EXPECT_TRUE(gesture_kind == 1 || gesture_kind == 2);
            // A started gesture heads for a side: kind 1 steps -1 toward frame 0, kind 2 steps +1
            // toward frame 12.
            EXPECT_EQ(gesture_target, gesture_kind == 1 ? 0 : 12);
            EXPECT_EQ(gesture_step, gesture_kind == 1 ? -1 : 1);
        }
    }
}

TEST_F(PlayerTick, AnIdleGestureSwingsToTheOtherSideOrReturnsToNeutral) {
    // From one side the head goes on to the other side or back to neutral,
    // the way back stepping toward frame 6.
    int swings = 0, returns = 0;
    // Seeded so the counts repeat. Each iteration puts the head back at its side, stopped, so
    // every tick is a fresh chance to start.
    game_srand(5);
    for (u8 kind : {1, 2}) {
        for (int i = 0; i < 3000; ++i) {
            gesture_kind = kind;
            gesture_frame = kind == 1 ? 0 : 12;
            gesture_running = 0;
            anim_tick_player.store(2);
            run_player_tick(1);
            if (!gesture_running) continue;
            // A return clears the kind, aims at frame 6 and steps away from the side it started
            // on. A swing changes the kind to the other side.
            if (gesture_kind == 0) {
                ++returns;
                EXPECT_EQ(gesture_target, 6);
                EXPECT_EQ(gesture_step, kind == 1 ? 1 : -1);
            } else {
                ++swings;
                EXPECT_NE(gesture_kind, kind);
            }
        }
    }
    EXPECT_GT(swings, 0);
    EXPECT_GT(returns, swings);  // 18 chances in 500 against 2
}

// A plain test with no fixture. It checks the defaults as the program starts: 371 slots all set to
// do_nothing, zero shear, depth 455, the zone-graph walk, and a snap that leaves the point
// untouched.
TEST(HandlerTable, EverySlotStartsEmptyAndTheHooksHoldTheirDefaults) {
    ASSERT_EQ(kHandlerSlots, 371);
    for (int slot = 0; slot < kHandlerSlots; ++slot) EXPECT_EQ(handler_table[slot], do_nothing) << slot;
    EXPECT_EQ(room_wait_hook, do_nothing);
    EXPECT_EQ(room_walk_hook, walk_via_zone_graph);
    EXPECT_EQ(room_sound_detail_hook, do_nothing);
    EXPECT_EQ(room_shear_hook(100, 200), 0.0f);
    EXPECT_EQ(room_depth_hook(100, 200), 455);
    i16 x = 5000, y = -7;
    room_walk_snap_hook(&x, &y);  // the default leaves the point as it is
    EXPECT_EQ(x, 5000);
    EXPECT_EQ(y, -7);
}

}  // namespace
