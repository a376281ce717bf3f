// Player actions: the frame lists of every kind, the bounds of the queue,
// cutting an action short, its end, the quick exit during an action, the
// idle turn and fidgets with what blocks them, and the scripted gesture.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/random.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "scene/character_sprites.h"
#include "scene/cursor.h"
#include "scene/dialogue.h"
#include "scene/head_effect.h"
#include "scene/hooks.h"
#include "scene/player_actions.h"
#include "scene/player_tick.h"
#include "scene/speech.h"
#include "tests/scene/play_room.h"
#include "tools/forge/sound.h"
#include "tools/forge/sprite_file.h"

namespace {

using test::handler_calls;
using test::kLookStatue;
using test::kTakeStatue;

// Builds an inclusive run of frame codes that counts up or down depending on which end is larger.
// For example, range(10, 0) gives 10, 9, … 0, which is eleven codes, and range(0, 0) gives the
// single code 0.
std::vector<u8> range(int first, int last) {
    std::vector<u8> out;
    if (first <= last)
        for (int c = first; c <= last; ++c) out.push_back(static_cast<u8>(c));
    else
        for (int c = first; c >= last; --c) out.push_back(static_cast<u8>(c));
    return out;
}

// Joins two frame lists so that expected queues read like range(0, 19) + range(21, 35). The left
// list is taken by value, so the caller's vector is left unchanged.
std::vector<u8> operator+(std::vector<u8> a, const std::vector<u8>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The room draw of a room with actions: an action's step is shown from the
// queue, one a redraw request, like the player draw does it.
int draw_with_actions() {
    // With no action running, this defers to the plain room draw. While an action runs, each
    // redraw request copies the queue entry at action_queue_index into player_step and then
    // advances the index. So an index of k means step k-1 is on screen, and an index of 0 means no
    // step has been drawn yet.
    if (!action_active) return test::draw_room();
    if (redraw_request) {
        // The read is clamped to the last slot, so an index that has reached the end keeps showing
        // the final step rather than reading past the queue.
        player_step = action_queue[std::min<int>(action_queue_index, kActionQueueSteps - 1)];
        // The index stops at kActionQueueSteps - 1. Later requests then redraw that same last
        // entry.
        if (action_queue_index + 1 < kActionQueueSteps) ++action_queue_index;
        redraw_request = 0;
    }
    return 0;
}

// Sets up a play room that has the engine's memory, a forged sprite file and the action-aware
// draw. Its helpers drive frames on virtual time until a condition holds.
class PlayerActions : public test::PlayRoom {
   protected:
    void SetUp() override {
        PlayRoom::SetUp();
        // PlayRoom's walk zones are saved before allocate_engine_memory. The pointer that zone_map
        // holds after allocation is kept in engine_zone_map_, and the walk zones are put back so
        // walks still use the test room's map.
        u8* walk_zones = zone_map;
        ASSERT_TRUE(allocate_engine_memory());
        engine_zone_map_ = zone_map;
        zone_map = walk_zones;
        forge::SpriteFile file;
        // Two character outfits are written as RESOURCE.SP1 for sprite set 1. The missing-set test
        // relies on no SP2 being written.
        forge::add_character_outfit(file, 0, 1);
        forge::add_character_outfit(file, 1, 2);
        ASSERT_TRUE(forge::write_file(data_root() + "/RESOURCE/RESOURCE.SP1", forge::build_sprite_file(file)));
        last_sprite_set = 1;
        room_render_hook = draw_with_actions;
        loaded_chapter = 1;
    }

    void TearDown() override {
        // The engine's own zone map pointer goes back before free_engine_memory, so the memory is
        // freed through the pointer that the allocation set.
        zone_map = engine_zone_map_;
        free_engine_memory();
        PlayRoom::TearDown();
    }
    u8* engine_zone_map_ = nullptr;

    // The room frame of a room that calls the idle logic.
    static void frame() {
        // This order matches a room that runs the idle logic: input first, then the player tick
        // and the idle logic, then speech, and the draw last so it shows what those steps queued.
        handle_play_input();
        run_player_tick(1);
        update_player_idle();
        update_player_speech(1);
        room_render_hook();
    }

    // Frames until the condition holds; fails after the bound.
    template <class Condition>
    bool run_until(Condition done, u32 ticks = 5000) {
        // The budget is 10 ms of virtual time per tick. The default of 5000 allows 50 000 ms
        // before giving up.
        u64 end = plat::ticks_ms() + 10ull * ticks;
        while (!done()) {
            // The clock is checked before each frame. If the condition has not held by the end,
            // the result is false rather than another frame.
            if (plat::ticks_ms() >= end) return false;
            frame();
            pump_frame();
        }
        return true;
    }

    // The frame codes of the queue, first to last step.
    static std::vector<u8> queue_frames() {
        std::vector<u8> out;
        // The loop includes action_queue_count, so the count names the last step and the queue
        // holds count + 1 frames.
        for (u32 i = 0; i <= action_queue_count; ++i) out.push_back(action_queue[i].frame);
        return out;
    }

    // The frame on screen, then each frame shown while the action plays to its end.
    std::vector<u8> play_out() {
        std::vector<u8> shown;
        // Starts at a value that marks no step recorded yet, so the first index change is always
        // captured.
        u16 last_index = 65535;
        bool ended = run_until([&] {
            // Records the frame once per index change past 0. Because the draw advances the index
            // right after copying, the recorded frame is the step just put on screen.
            if (action_active && action_queue_index != last_index && action_queue_index > 0) {
                last_index = action_queue_index;
                shown.push_back(player_step.frame);
            }
            return !action_active;
        });
        EXPECT_TRUE(ended) << "the action did not end";
        return shown;
    }

    // Starts an action and shows its steps until `frame` is on screen.
    void show_until_frame(u8 kind, u8 n, u8 frame) {
        ASSERT_EQ(start_player_action(kind, n), 1);
        // Index 0 means nothing has been drawn yet. Waiting for index > 0 stops the wait from
        // matching a player_step frame that was left over from before the action.
        ASSERT_TRUE(run_until([&] { return action_queue_index > 0 && player_step.frame == frame; }))
            << "frame " << int(frame) << " was never shown";
    }

    std::string trace_text() {
        std::ifstream in(trace_path_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void trace_on() {
        trace_path_ = data_root() + "/trace.txt";
        ASSERT_TRUE(trace_open(trace_path_.c_str()));
    }
    std::string trace_path_;
};

// Each case gives a kind, n and sprite set, and the full frame list expected in the queue. The set
// changes the codes; for example, kind 3 with n 0 is 0–19 then 21–35 under set 1 and 0–21 then
// 23–37 under set 4.
TEST_F(PlayerActions, EveryKindBuildsItsFrameList) {
    struct Case {
        u8 kind, n, set;
        std::vector<u8> frames;
    } cases[] = {
        {1, 255, 1, range(0, 40)},  {1, 255, 3, range(0, 38)}, {2, 255, 1, range(0, 18)},
        {3, 0, 1, range(0, 19) + range(21, 35)},              {3, 0, 4, range(0, 21) + range(23, 37)},
        {3, 255, 2, range(0, 21) + range(21, 35)},            {4, 0, 1, range(0, 10)},
        {4, 7, 1, range(0, 3)},     {5, 0, 1, range(0, 11)},   {6, 4, 1, range(0, 7)},
        {7, 0, 1, range(0, 19)},    {8, 0, 1, range(21, 35)},  {9, 0, 1, range(10, 0)},
        {9, 3, 1, range(7, 0)},     {10, 1, 1, range(10, 0)},  {11, 11, 1, range(0, 0)},
        {12, 0, 1, range(0, 16)},
        // n beyond the range: 10 or 11 at most, never a run through the u8 codes.
        {4, 200, 1, range(0, 0)},   {5, 255, 1, range(0, 0)},  {9, 255, 1, range(0, 0)},
        {10, 12, 1, range(0, 0)},
    };
    for (const Case& c : cases) {
        last_sprite_set = c.set;
        ASSERT_EQ(start_player_action(c.kind, c.n), 1) << int(c.kind);
        EXPECT_EQ(queue_frames(), c.frames) << "kind " << int(c.kind) << " n " << int(c.n) << " set " << int(c.set);
        EXPECT_EQ(action_byte, c.kind);
        EXPECT_EQ(action_active, 1);
        EXPECT_EQ(action_queue_index, 0);
        // The last step copied one entry further.
        EXPECT_EQ(action_queue[action_queue_count + 1].frame, c.frames.back());
        // Clearing the flag lets the next case start a fresh action instead of meeting a running
        // one.
        action_active = 0;
    }
}

TEST_F(PlayerActions, AKindOutsideTheTableOrAMissingSetStartsNothing) {
    // Kinds 0, 13 and 255 lie outside the action table. Each must return 0 and leave no action
    // running.
    for (u8 kind : {0, 13, 255}) {
        EXPECT_EQ(start_player_action(kind, 0), 0) << int(kind);
        EXPECT_EQ(action_active, 0);
    }
    room_id = 2010;  // RESOURCE.SP2 does not exist
    EXPECT_EQ(start_player_action(2, 255), 0);
    EXPECT_EQ(action_active, 0);
}

TEST_F(PlayerActions, TheHoldOfKind3) {
    // A hold of n ticks: one step of frame k-1 a tick, now and then three of k,
    // never two such triples running.
    for (u32 seed : {1u, 7u, 99u, 2024u}) {
        game_srand(seed);
        last_sprite_set = 1;
        ASSERT_EQ(start_player_action(3, 60), 1);
        std::vector<u8> f = queue_frames();
        ASSERT_EQ(std::vector<u8>(f.begin(), f.begin() + 20), range(0, 19));
        ASSERT_EQ(std::vector<u8>(f.end() - 15, f.end()), range(21, 35));
        std::vector<u8> hold(f.begin() + 20, f.end() - 15);
        u32 ticks = 0;
        bool triple_before = false;
        // Each loop pass is one tick of hold. A 19 takes one entry. A 20 must open three 20s in a
        // row, and a triple may not follow straight after another triple. With n 60 the count must
        // come to exactly 60 ticks.
        for (size_t i = 0; i < hold.size(); ++ticks) {
            if (hold[i] == 19) {
                ++i;
                triple_before = false;
                continue;
            }
            ASSERT_EQ(hold[i], 20) << "seed " << seed;
            ASSERT_TRUE(i + 2 < hold.size() && hold[i + 1] == 20 && hold[i + 2] == 20) << "seed " << seed;
            ASSERT_FALSE(triple_before) << "two triples running, seed " << seed;
            triple_before = true;
            i += 3;
        }
        EXPECT_EQ(ticks, 60u) << "seed " << seed;
        action_active = 0;
    }
    // n 255: (rand() % 10 + 1) x 10 ticks, from the first number drawn.
    for (u32 seed : {3u, 11u, 500u}) {
        game_srand(seed);
        // The expected length is worked out from the first number drawn, and then the generator is
        // reseeded so the action draws that same number. For example, a draw of 4 gives (4 + 1) ×
        // 10 = 50 ticks.
        u32 expected = static_cast<u32>(game_rand() % 10 + 1) * 10;
        game_srand(seed);
        ASSERT_EQ(start_player_action(3, 255), 1);
        std::vector<u8> f = queue_frames();
        u32 ticks = 0;
        // The hold is read between the 20 intro entries and the 15 outro entries. A 20 opens a
        // three-entry tick and anything else is a one-entry tick.
        for (size_t i = 20; i < f.size() - 15;) {
            i += f[i] == 20 ? 3 : 1;
            ++ticks;
        }
        EXPECT_EQ(ticks, expected) << "seed " << seed;
        action_active = 0;
    }
}

TEST_F(PlayerActions, ALongHoldGivesWayAndTheOutroStaysWhole) {
    for (u8 n : {150, 184, 185, 250}) {
        game_srand(5);
        ASSERT_EQ(start_player_action(3, n), 1);
        // The count stays two below the queue size, which leaves room for the copy of the last
        // step at count + 1. Whatever n asks for, the 20-code intro and 15-code outro must still
        // be complete.
        EXPECT_LE(action_queue_count, kActionQueueSteps - 2) << int(n);
        std::vector<u8> f = queue_frames();
        EXPECT_EQ(std::vector<u8>(f.end() - 15, f.end()), range(21, 35)) << int(n);
        EXPECT_EQ(std::vector<u8>(f.begin(), f.begin() + 20), range(0, 19)) << int(n);
        action_active = 0;
    }
}

// The player's position, scale, shear, zone and facing must be copied into every step. The
// expected box_x1 of 450 is x 500 less the frame box's first value of 50.
TEST_F(PlayerActions, StepsTakeThePlayersPlaceAndAStepOutsideTheRoomErasesNothing) {
    player_frame_box[0] = 50, player_frame_box[1] = 400, player_frame_box[2] = 100, player_frame_box[3] = 420;
    player_step.x = 500, player_step.y = 450, player_step.scale = 455, player_step.shear = 0.25f;
    player_step.zone = 3, player_step.facing = 5;
    ASSERT_EQ(start_player_action(2, 255), 1);
    for (u32 i = 0; i <= action_queue_count; ++i) {
        const WalkStep& s = action_queue[i];
        EXPECT_EQ(s.x, 500);
        EXPECT_EQ(s.zone, 3);
        EXPECT_EQ(s.facing, 5);
        EXPECT_EQ(s.scale, 455);
        EXPECT_EQ(s.shear, 0.25f);
        EXPECT_EQ(s.box_x1, 450);
        EXPECT_EQ(s.erase_width, 100);
    }
    // action_step keeps the player's step from before the action so the end of the action can
    // restore it.
    EXPECT_EQ(action_step.x, 500);
    action_active = 0;

    // Wholly left of the room: an empty erase rectangle, as a walk step gets.
    player_step.x = -3000;
    // The step rectangles are recomputed for x = -3000 before starting, so the action copies a
    // step whose erase rectangle is already empty.
    set_step_rectangles(player_step, player_step);
    ASSERT_EQ(start_player_action(2, 255), 1);
    for (u32 i = 0; i <= action_queue_count; ++i) {
        const WalkStep& s = action_queue[i];
        EXPECT_EQ(s.erase_width, 0) << i;
        EXPECT_EQ(s.erase_x1, 0) << i;
        EXPECT_EQ(s.erase_x2, 0) << i;
    }
}

// Each case shows a frame and then cuts the action. An empty rest means the cut leaves the queue
// as it was and the action plays out. Otherwise the queue is rebuilt from the shown frame with its
// index back at 0. For example, kind 2 cut at frame 5 becomes 5, 4, … 0.
TEST_F(PlayerActions, AClickCutsTheActionByTheFrameShown) {
    struct Case {
        const char* name;
        u8 kind, n, set, frame;  // shown when the click comes
        u32 skip;                // steps of that frame to pass first
        std::vector<u8> rest;    // the queue afterwards (empty: unchanged)
    } cases[] = {
        {"kind 1 plays out", 1, 255, 1, 12, 0, range(12, 40)},
        {"kind 2 before its turn goes back", 2, 255, 1, 5, 0, range(5, 0)},
        {"kind 2 from frame 9 plays out", 2, 255, 1, 9, 0, {}},
        {"kind 3 in the intro", 3, 10, 1, 7, 0, range(7, 19) + range(21, 35)},
        {"kind 3 in the hold", 3, 10, 4, 21, 2, range(21, 37)},
        {"kind 3 in the outro", 3, 10, 1, 30, 0, range(30, 35)},
        {"kind 4 plays out", 4, 0, 1, 3, 0, {}},
        {"kind 5 plays out", 5, 0, 1, 3, 0, {}},
        {"kind 6 plays out", 6, 0, 1, 3, 0, {}},
        {"kind 7 plays out", 7, 0, 1, 4, 0, {}},
        {"kind 8 plays out", 8, 0, 1, 25, 0, {}},
        {"kind 9 plays out", 9, 0, 1, 7, 0, {}},
        {"kind 10 plays out", 10, 0, 1, 7, 0, {}},
        {"kind 11 plays out", 11, 0, 1, 7, 0, {}},
        {"kind 12 plays out", 12, 0, 1, 4, 0, {}},
    };
    for (const Case& c : cases) {
        last_sprite_set = c.set;
        game_srand(1);
        show_until_frame(c.kind, c.n, c.frame);
        // Waits for the index to move skip times, so the cut lands on a later step of the same
        // frame. In the set-4 hold case that is the third step showing 21.
        for (u32 i = 0; i < c.skip; ++i) {
            u16 at = action_queue_index;
            ASSERT_TRUE(run_until([&] { return action_queue_index != at; }));
        }
        ASSERT_EQ(player_step.frame, c.frame) << c.name;
        std::vector<u8> before = queue_frames();
        cancel_player_action();
        if (c.rest.empty()) {
            EXPECT_EQ(queue_frames(), before) << c.name;
        } else {
            EXPECT_EQ(queue_frames(), c.rest) << c.name;
            EXPECT_EQ(action_queue_index, 0) << c.name;
        }
        action_active = 0;
    }
}

TEST_F(PlayerActions, AClickDuringAction2ReturnsThePlayerToRestAndIsResolvedAfterwards) {
    trace_on();
    show_until_frame(2, 255, 5);
    click_at(sx(150), sy(200));  // the statue, take pointer
    cursor_mode = 2;
    // The frame on screen (first) comes again as the first of the way back.
    std::vector<u8> shown = play_out();
    // The first entry is the frame on screen when play_out began, and the way back starts again
    // from that same frame 5.
    EXPECT_EQ(shown, std::vector<u8>{5} + range(5, 0));
    EXPECT_TRUE(handler_calls.empty());
    // Free again: the deferred click is resolved, the player walks to the statue.
    ASSERT_TRUE(run_until([] { return !handler_calls.empty(); }));
    EXPECT_EQ(called_slots(), (std::vector<u16>{kTakeStatue}));
    EXPECT_EQ(deferred_click, 0u);
    trace_close();
    EXPECT_NE(trace_text().find("action cut 5\n"), std::string::npos) << trace_text();
}

TEST_F(PlayerActions, AClickLateInAction2LetsItFinishFirst) {
    show_until_frame(2, 255, 10);
    cursor_mode = 2;
    click_at(sx(150), sy(200));
    // Cut at frame 10, kind 2 is past its turn, so the queue is not rebuilt and 11 to 18 follow.
    EXPECT_EQ(play_out(), std::vector<u8>{10} + range(11, 18));
}

TEST_F(PlayerActions, TheEndOfAnActionRestoresTheStepAndKinds4To6KeepTheirPose) {
    game_srand(3);
    for (u8 kind : {2, 4, 5, 6, 9, 12}) {
        const WalkStep before = player_step;
        ASSERT_EQ(start_player_action(kind, 0), 1);
        std::vector<u8> shown = play_out();
        EXPECT_EQ(player_step.x, before.x) << int(kind);
        EXPECT_EQ(action_step.frame, before.frame) << int(kind);
        EXPECT_EQ(action_queue_count, action_queue_index) << int(kind);
        bool keeps_pose = kind >= 4 && kind <= 6;
        // Kinds 4 to 6 finish with no redraw requested and keep their last pose. The others ask
        // for a redraw of the restored step. The flag is cleared before the next kind.
        EXPECT_EQ(redraw_request, keeps_pose ? 0 : 1) << int(kind);
        redraw_request = 0;
    }
}

TEST_F(PlayerActions, AQuickExitWithADeferredClickEndsTheActionAndRunsTheClickedAction) {
    show_until_frame(7, 0, 6);
    cursor_mode = 1;
    click_at(sx(150), sy(200));  // look at the statue, deferred
    handle_play_input();
    ASSERT_EQ(deferred_click, 1u);
    quick_exit_request = 1;
    // A value of 2 lets one idle pass run. The check at the end shows the pass lowered it to 1.
    tick_flag_60ms_a.store(2);
    // One idle pass with a quick exit request ends the action. It restores the saved frame, runs
    // the deferred look and clears both requests.
    update_player_idle();
    EXPECT_EQ(action_active, 0);
    EXPECT_EQ(deferred_click, 0u);
    EXPECT_EQ(quick_exit_request, 0);
    EXPECT_EQ(called_slots(), (std::vector<u16>{kLookStatue}));
    EXPECT_EQ(player_step.frame, action_step.frame);
    EXPECT_EQ(action_queue_count, action_queue_index);
    EXPECT_EQ(tick_flag_60ms_a.load(), 1);
}

TEST_F(PlayerActions, Kind12ClicksOnceAtItsStep9) {
    forge::Bytes tone = forge::build_wav_pcm(forge::make_tone(8000, 1, 400, 440.0f, 0.3f), 1, 8000, 8);
    // A sound archive of three tones is written so start_sound succeeds. Kind 12 can then play its
    // sound, which the trace shows as the line searched for below.
    ASSERT_TRUE(forge::write_file(data_root() + "/RESOURCE/RESOURCE.S00",
                                  forge::build_sound_archive({{0, tone}, {0, tone}, {0, tone}})));
    ASSERT_EQ(start_sound(), 1u);
    trace_on();
    ASSERT_EQ(start_player_action(12, 0), 1);
    std::vector<u8> shown = play_out();
    EXPECT_EQ(shown, range(0, 16));
    trace_close();
    std::string trace = trace_text();
    size_t at = trace.find("sound ui 3 G2\n");
    EXPECT_NE(at, std::string::npos) << trace;
    // A second search from just past the first match must miss. This proves the sound was traced
    // only once across all 17 steps.
    EXPECT_EQ(trace.find("sound ui 3 G2\n", at + 1), std::string::npos) << trace;
}

TEST_F(PlayerActions, Kind3WaitsForTheHeadEffectsPuffBeforeItsOutro) {
    show_until_frame(3, 0, 19);
    // A puff at frame 10 holds kind 3 at the end of its intro, so no redraw is asked for. At frame
    // 23 the outro may go on.
    head_effect.state = 1;
    head_effect.frame = 10;
    tick_flag_60ms_a.store(2);
    update_player_idle();
    EXPECT_EQ(redraw_request, 0);
    head_effect.frame = 23;
    tick_flag_60ms_a.store(2);
    update_player_idle();
    EXPECT_EQ(redraw_request, 1);
    // A state of -1 turns the effect off again so later frames are not held.
    head_effect.state = -1;
}

TEST_F(PlayerActions, AfterThirtyQuietSecondsThePlayerFacesTheViewer) {
    trace_on();
    // Sideways: a turn on the spot first, then action 2.
    stand_at(500, 450, 7);
    idle_seconds.store(30);
    tick_flag_60ms_a.store(2);
    update_player_idle();
    EXPECT_EQ(player_walking, 1);
    EXPECT_EQ(path_step_index, 1);
    EXPECT_EQ(path_table[Total_camino].facing, 4);
    EXPECT_EQ(path_table[Total_camino].x, 500);
    EXPECT_EQ(action_active, 0);
    ASSERT_TRUE(run_until([] { return action_active != 0; }, 500));
    EXPECT_EQ(action_byte, 2);
    EXPECT_EQ(player_step.facing, 4);
    // Starting action 2 resets the quiet-second count, which is why it ends up below 2.
    EXPECT_LT(idle_seconds.load(), 2);
    trace_close();
    EXPECT_NE(trace_text().find("action 2 255\n"), std::string::npos) << trace_text();
}

TEST_F(PlayerActions, TheFidgetOddsUnderASeededGenerator) {
    // The seed that makes the first number drawn fall into a range.
    auto seed_for = [](int low, int high) {
        // Tries seeds 1 to 199 999 until the first draw mod 1000 falls in the range. It returns 0
        // if none does, and the case then fails.
        for (u32 s = 1; s < 200000; ++s) {
            game_srand(s);
            int r = game_rand() % 1000;
            if (r >= low && r <= high) return s;
        }
        return 0u;
    };
    struct Case {
        const char* name;
        int low, high;
        u8 chapter, head_effect_on;
        u8 kind;  // 0: none
    } cases[] = {
        {"r 0-1 reaches", 0, 1, 1, 0, 1},
        {"r 2-3 looks around", 2, 3, 1, 0, 3},
        {"r 4 and up nothing", 4, 999, 1, 0, 0},
        {"chapter 2 without the head effect", 0, 1, 2, 0, 3},
        {"chapter 2 with the head effect", 0, 1, 2, 1, 1},
    };
    for (const Case& c : cases) {
        u32 seed = seed_for(c.low, c.high);
        ASSERT_NE(seed, 0u) << c.name;
        loaded_chapter = c.chapter;
        head_effect.enable = c.head_effect_on;
        head_effect.cooldown = 0;
        game_srand(seed);
        tick_flag_60ms_a.store(2);
        update_player_idle();
        EXPECT_EQ(action_active ? action_byte : 0, c.kind) << c.name;
        // Only kind 1 starts the head effect's cooldown, at 50. The other outcomes leave it at 0.
        EXPECT_EQ(head_effect.cooldown, c.kind == 1 ? 50 : 0) << c.name;
        action_active = 0;
    }
}

TEST_F(PlayerActions, WhatHoldsTheIdleLogicBack) {
    struct Case {
        const char* name;
        void (*set)();
        void (*clear)();
    } cases[] = {
        {"the pointer hidden", [] { cursor_visible = 0; }, [] { cursor_visible = 1; }},
        {"walking", [] { player_walking = 1; }, [] { player_walking = 0; }},
        {"a gesture running", [] { gesture_running = 1; }, [] { gesture_running = 0; }},
        {"a gesture kind", [] { gesture_kind = 2; }, [] { gesture_kind = 0; }},
        {"a scripted gesture", [] { scripted_gesture_on = 1; }, [] { scripted_gesture_on = 0; }},
        {"a conversation", [] { conversation_on = 1; }, [] { conversation_on = 0; }},
        {"the head effect's puff", [] { head_effect.state = 1, head_effect.frame = 56; },
         [] { head_effect.state = -1, head_effect.frame = 0; }},
        {"a deferred click", [] { deferred_click = 1; }, [] { deferred_click = 0; }},
    };
    // Each blocker in turn must stop the idle logic from starting an action or touching the 40
    // quiet seconds. The tick flag still drops from 2 to 1 on every pass.
    for (const Case& c : cases) {
        c.set();
        idle_seconds.store(40);
        tick_flag_60ms_a.store(2);
        update_player_idle();
        EXPECT_EQ(action_active, 0) << c.name;
        EXPECT_EQ(idle_seconds.load(), 40) << c.name;
        EXPECT_EQ(tick_flag_60ms_a.load(), 1) << c.name;
        c.clear();
    }
    // A puff past frame 56 no longer holds it.
    head_effect.state = 1, head_effect.frame = 57;
    tick_flag_60ms_a.store(2);
    update_player_idle();
    EXPECT_EQ(action_active, 1);
    EXPECT_EQ(action_byte, 2);
}

u32 callback_calls;
void count_calls() { ++callback_calls; }

TEST_F(PlayerActions, AGestureTurnsHoldsAndTurnsBackWithoutResettingTheQuarterSeconds) {
    trace_on();
    quarter_second_count.store(1000);
    callback_calls = 0;
    u16 before = quarter_second_count.load();
    play_player_gesture(2, 4, count_calls);
    u16 after = quarter_second_count.load();
    // The difference is taken as u16, so it stays correct even if the counter wraps past 65535.
    // Being at least 1000 afterwards shows the count was not reset.
    EXPECT_GE(static_cast<u16>(after - before), 5);
    EXPECT_LT(static_cast<u16>(after - before), 12);
    EXPECT_GE(after, 1000);
    EXPECT_EQ(gesture_frame, 6);
    EXPECT_EQ(gesture_kind, 0);
    EXPECT_EQ(gesture_running, 0);
    EXPECT_EQ(scripted_gesture_on, 0);
    // The callback runs on every frame the gesture waits, so a turn, a hold of 4 and a turn back
    // take more than 12 calls.
    EXPECT_GT(callback_calls, 12u);
    trace_close();
    EXPECT_NE(trace_text().find("gesture 2 4\n"), std::string::npos);
}

TEST_F(PlayerActions, AGestureHeldFor65535LeavesTheHeadTurnedUntilAKind0Gesture) {
    struct Case {
        u8 kind;
        u8 turned_frame;
    } cases[] = {{1, 0}, {2, 12}, {3, 0}, {4, 12}};
    for (const Case& c : cases) {
        // A hold of 65535 returns with the head left turned, at frame 0 or 12 by kind. A kind-0
        // gesture then brings it back to frame 6.
        play_player_gesture(c.kind, 65535, count_calls);
        EXPECT_EQ(gesture_frame, c.turned_frame) << int(c.kind);
        EXPECT_EQ(gesture_kind, c.kind);
        EXPECT_EQ(scripted_gesture_on, 0);
        play_player_gesture(0, 0, count_calls);
        EXPECT_EQ(gesture_frame, 6) << int(c.kind);
        EXPECT_EQ(gesture_kind, 0);
        EXPECT_EQ(gesture_running, 0);
    }
}

void close_window() {
    // Closes the window on the third call, so a gesture that stopped at the close sees exactly
    // three calls.
    if (++callback_calls == 3) quit_requested.store(1);
}

TEST_F(PlayerActions, AGestureEndsWhenTheWindowIsClosed) {
    callback_calls = 0;
    // The head effect's puff would hold the turn for good.
    head_effect.enable = 1;
    head_effect.state = 1;
    head_effect.frame = 0;
    play_player_gesture(1, 40, close_window);
    // Exactly three calls show the gesture stopped as soon as quit was requested, even though the
    // puff would otherwise have held it.
    EXPECT_EQ(callback_calls, 3u);
    quit_requested.store(0);
    head_effect.state = -1;
    head_effect.enable = 0;
    // In the hold.
    callback_calls = 0;
    room_id = 1052;
    play_player_gesture(1, 65000, [] {
        // Counts only the frames of the hold, where the gesture is no longer running but the
        // scripted gesture is on. On the fifth such frame it switches to the quit room, and the
        // gesture must return after exactly five.
        if (gesture_running == 0 && scripted_gesture_on && ++callback_calls == 5) room_id = kRoomQuit;
    });
    EXPECT_EQ(callback_calls, 5u);
}

}  // namespace
