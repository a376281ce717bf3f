// The head effect's puff, speaking loop, idle starts and placement, its
// drawing, and the light flicker.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/random.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "scene/cursor.h"
#include "scene/head_effect.h"
#include "scene/player_actions.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/walk.h"
#include "tests/engine/engine_fixture.h"
#include "tools/forge/sprite_file.h"

namespace {

// Gives every pixel of the view picture its own value, distinct from the background's 0x1234. This
// makes both a blend and an erase checkable against exactly what was there. (10,2) gives 0x8000 +
// 178 + 30 = 0x80D0.
u16 work_at(int x, int y) { return static_cast<u16>(0x8000 + y * 89 + x * 3); }

class HeadEffectTest : public test::EngineTest {
   protected:
    // The room is 1200 by 700. The background is uniform and the view picture varies, so an erase
    // shows up as 0x1234. Every cell of the shape table points at a small mask shape copied to the
    // start of the pool.
    void SetUp() override {
        EngineTest::SetUp();
        start_display("565");
        build_blend_tables();
        sprite_pool = engine_pool_base + 14400000;
        room_width = 1200;
        room_height = 700;
        for (int y = 0; y < room_height; ++y)
            for (int x = 0; x < room_width; ++x) {
                background_pixels[y * room_width + x] = 0x1234;
                room_view_picture[y * room_width + x] = work_at(x, y);
            }
        scroll_x = scroll_y = 0;
        forge::Bytes dot = forge::build_mask_sprite(0, 0, 0, 0, {{0, 0, {255}}});
        std::memcpy(sprite_pool, dot.data(), dot.size());
        trace_path = dir_.path() + "/trace.txt";
        ASSERT_TRUE(trace_open(trace_path.c_str()));
        reset_state();
    }
    // Puts each input of the idle start into a state that lets a puff begin: effect enabled,
    // pointer shown, not walking, no gesture, action or speech, facing 3 at scale 455. Cases then
    // change one input each.
    void reset_state() {
        use_frames(64);
        head_effect.enable = 1;
        head_effect.colour = 0x07FF;
        head_effect.state = -1;
        head_effect.cooldown = 0;
        std::memset(head_effect_offsets, 0, sizeof head_effect_offsets);
        for (auto& facing : head_effect_gesture_rows)
            for (auto& kind : facing) kind[0] = -1, kind[1] = kind[2] = 0;
        player_step = WalkStep{};
        player_step.x = 500, player_step.y = 600, player_step.scale = 455, player_step.facing = 3;
        cursor_visible = 1;
        player_walking = gesture_running = scripted_gesture_on = action_active = 0;
        gesture_kind = action_byte = 0;
        speech_active = 0;
        // Storing 1 leaves the ticks not due; step() and the flicker test store 2 to make them
        // due.
        tick_flag_60ms_g.store(1);
        tick_flag_100ms_b.store(1);
        // Reading the trace here clears out the lines logged so far before the test starts.
        trace();
    }
    void TearDown() override {
        trace_close();
        head_effect.sprite_table = nullptr;
        EngineTest::TearDown();
    }
    // The table holds 88 cells of frames entries each, all pointing at the same shape.
    // frames_per_cell must agree with the table's length.
    void use_frames(u32 frames) {
        table.assign(88u * frames, sprite_pool);
        head_effect.frames_per_cell = frames;
        head_effect.sprite_table = table.data();
    }
    // Marks the 60 ms tick due and runs one update; the tests expect the update to set the flag
    // back to 1.
    void step() {
        tick_flag_60ms_g.store(2);
        update_head_effect();
    }
    // Closes the trace file so its lines can be read back, drops each trailing newline, then
    // reopens it for later lines. A line longer than 255 characters would come back split in two.
    std::vector<std::string> trace() {
        trace_close();
        std::vector<std::string> lines;
        FILE* f = std::fopen(trace_path.c_str(), "r");
        char buffer[256];
        while (f && std::fgets(buffer, sizeof buffer, f)) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(line);
        }
        if (f) std::fclose(f);
        trace_open(trace_path.c_str());
        return lines;
    }
    std::vector<const u8*> table;
    std::string trace_path;
};

// A puff starting at frame 45 advances one frame per tick until it reaches the cell's frame count.
// With 64 frames, 64 - 45 gives 19 ticks. With 46 frames it takes one tick, and with 40 frames
// frame 45 is already past the end, so it also hides after one tick.
TEST_F(HeadEffectTest, ThePuffRunsToTheEndOfItsCell) {
    struct Case {
        u32 frames;
        int ticks;  // until hidden
    };
    for (Case c : {Case{64, 19}, Case{46, 1}, Case{40, 1}}) {
        SCOPED_TRACE(c.frames);
        use_frames(c.frames);
        head_effect.state = 1;
        head_effect.frame = 45;
        for (int t = 1; t <= c.ticks; ++t) {
            // Clearing the flag before each step shows that every tick of a running puff marks a
            // change, not just the last one.
            head_effect_changed = 0;
            step();
            EXPECT_EQ(head_effect_changed, 1);
            EXPECT_EQ(tick_flag_60ms_g.load(), 1);
            ASSERT_EQ(head_effect.state, t == c.ticks ? -1 : 1) << t;
        }
    }
}

// The expected frames come from a model that draws the same rolls. Seed 11 is set, 20 rolls of
// game_rand() % 6 are taken, and the generator is reseeded so the update draws the same sequence.
// This holds as long as the update draws a roll only at frame 11.
TEST_F(HeadEffectTest, TheSpeakingLoopJumpsBySpeechAndChanceAndCloses) {
    head_effect.state = 0;
    head_effect.frame = 0;
    speech_active = 1;
    game_srand(11);
    std::vector<int> want, got;
    int frame = 0;
    game_srand(11);
    std::vector<int> rolls;
    for (int i = 0; i < 20; ++i) rolls.push_back(game_rand() % 6);
    game_srand(11);
    size_t roll = 0;
    for (int t = 0; t < 120; ++t) {
        ++frame;
        // Frames advance by one. At 11, a nonzero roll jumps to 24, and frames 24 and 35 both go
        // back to 10. So the loop runs 10, 11, then either 12-23 or 24-34, then returns to 10.
        if (frame == 11 && rolls[roll++] != 0) frame = 24;
        else if (frame == 24 || frame == 35) frame = 10;
        want.push_back(frame);
        step();
        got.push_back(head_effect.frame);
        ASSERT_EQ(head_effect.state, 0);
    }
    EXPECT_EQ(got, want);
    // Speech ends inside the loop: it runs on through 10 to 11, which turns
    // to 35 at once, and closes at 44.
    speech_active = 0;
    int before = head_effect.frame;
    // The loop stops once frame 35 is reached. before keeps the frame the last step started from,
    // which must be 10.
    for (int t = 0; t < 40 && head_effect.frame != 35; ++t) {
        before = head_effect.frame;
        step();
    }
    ASSERT_EQ(head_effect.frame, 35);
    EXPECT_EQ(before, 10);
    // After 35, frames 36 to 43 play in state 0. The step that would reach 44 hides the puff
    // instead.
    for (int f = 36; f < 44; ++f) {
        step();
        ASSERT_EQ(head_effect.frame, f);
        ASSERT_EQ(head_effect.state, 0);
    }
    step();
    EXPECT_EQ(head_effect.state, -1);
}

// Each case starts from reset_state, changes one input and takes one step. A start sets frame 45
// and level 40 and logs one trace line. The cooldown becomes 50 whenever the start gets as far as
// trying: facing 0, no shapes and a cell beyond the table all set it without starting a puff.
// Blocked inputs leave it at 0.
TEST_F(HeadEffectTest, IdleStartsByActionGestureAndFacing) {
    struct Case {
        const char* what;
        void (*set)();
        i8 state;
        i8 row;
        i32 cooldown;
    };
    const Case cases[] = {
        {"facing 3", [] {}, 1, 3, 50},
        {"facing 0 waits only", [] { player_step.facing = 0; }, -1, -1, 50},
        {"not enabled", [] { head_effect.enable = 0; }, -1, -1, 0},
        {"pointer hidden", [] { cursor_visible = 0; }, -1, -1, 0},
        {"walking", [] { player_walking = 1; }, -1, -1, 0},
        {"gesture running", [] { gesture_running = 1; }, -1, -1, 0},
        {"gesture played", [] { scripted_gesture_on = 1; }, -1, -1, 0},
        {"gesture kind with a row", [] { gesture_kind = 2; head_effect_gesture_rows[3][2][0] = 5; }, 1, 5, 50},
        {"gesture kind without a row", [] { gesture_kind = 1; }, -1, -1, 0},
        {"scripted gesture kind 3", [] { gesture_kind = 3; }, -1, -1, 0},
        {"action 3 at code 19", [] { action_active = 1, action_byte = 3, player_step.frame = 19;
                                     head_effect_gesture_rows[3][0][0] = 6; }, 1, 6, 50},
        {"action 3 at code 20", [] { action_active = 1, action_byte = 3, player_step.frame = 20;
                                     head_effect_gesture_rows[3][0][0] = 6; }, 1, 6, 50},
        {"action 3 at code 20 without a row", [] { action_active = 1, action_byte = 3, player_step.frame = 20; },
         -1, -1, 0},
        {"action 3 at code 18", [] { action_active = 1, action_byte = 3, player_step.frame = 18;
                                     // Code 18 and action 2 don't start a puff, while action 3 at
                                     // codes 19 and 20 does when a row is set.
                                     head_effect_gesture_rows[3][0][0] = 6; }, -1, -1, 0},
        {"action 2 at code 19", [] { action_active = 1, action_byte = 2, player_step.frame = 19;
                                     head_effect_gesture_rows[3][0][0] = 6; }, -1, -1, 0},
        {"no shapes", [] { head_effect.sprite_table = nullptr; }, -1, -1, 50},
        {"a cell past what the frame counts", [] { head_effect.frames_per_cell = 128; }, -1, -1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_state();
        // Clearing the row first means a started case must have picked its row in this step.
        head_effect.row = -1;
        c.set();
        step();
        EXPECT_EQ(head_effect.state, c.state);
        EXPECT_EQ(head_effect.cooldown, c.cooldown);
        if (c.state == 1) {
            EXPECT_EQ(head_effect.row, c.row);
            EXPECT_EQ(head_effect.frame, 45);
            EXPECT_EQ(head_effect.level, 40);
            EXPECT_EQ(trace(), std::vector<std::string>{"head effect 1 " + std::to_string(c.row) + " 10"});
        }
    }
}

// Each step lowers the cooldown by one, and no start is tried while it is above 0. The first step
// after it reaches 0 starts a puff and sets the cooldown back to 50.
TEST_F(HeadEffectTest, TheCooldownCountsDownBeforeTheNextTry) {
    head_effect.cooldown = 2;
    step();
    EXPECT_EQ(head_effect.cooldown, 1);
    step();
    EXPECT_EQ(head_effect.cooldown, 0);
    EXPECT_EQ(head_effect.state, -1);
    step();
    EXPECT_EQ(head_effect.state, 1);
    EXPECT_EQ(head_effect.cooldown, 50);
}

TEST_F(HeadEffectTest, ThePuffIsPlacedForTheScaleWithTheGesturesOffset) {
    // Facing 3 with gesture kind 1 picks row 5 and adds its dx 10 and dy -7. Rows 3 and 5 get the
    // same offsets, so the last case differs from the first only by the gesture.
    head_effect_offsets[3][0] = 40, head_effect_offsets[3][1] = -20;
    head_effect_offsets[5][0] = 40, head_effect_offsets[5][1] = -20;
    head_effect_gesture_rows[3][1][0] = 5, head_effect_gesture_rows[3][1][1] = 10, head_effect_gesture_rows[3][1][2] = -7;
    struct Case {
        u16 scale;
        u8 kind;
        i8 column;
        u16 x, y;
    };
    const Case cases[] = {
        {455, 0, 10, 200, 115},                          // column 10, no fraction
        {227, 0, 4, 500 - 149 + 4, 600 - 241 - 1},       // fraction 0.0989
        {500, 0, 10, 500 - 329 + 4, 600 - 532 - 1},      // held to column 10
        {455, 1, 10, 500 - 290, 600 - 492},              // the gesture's dx, dy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // Clearing state and cooldown lets every case start a puff on its single step.
        head_effect.state = -1, head_effect.cooldown = 0;
        player_step.scale = c.scale;
        gesture_kind = c.kind;
        step();
        ASSERT_EQ(head_effect.state, 1);
        EXPECT_EQ(head_effect.column, c.column);
        EXPECT_EQ(head_effect.x, c.x);
        EXPECT_EQ(head_effect.y, c.y);
    }
}

TEST_F(HeadEffectTest, TheShapeIsDrawnAtLevel40AndNothingOutsideItsCell) {
    head_effect.state = -1;
    step();
    ASSERT_EQ(head_effect.state, 1);
    int x = head_effect.x, y = head_effect.y;
    draw_head_effect();
    u16 drawn = room_view_picture[y * 1200 + x];
    // Level 40 scales full alpha 255 through percent_table, and the result becomes the weight w in
    // thousandths. The drawn colour and the work pixel underneath are mixed w to 1000 - w.
    u32 w = alpha_to_thousandths[percent_table[40][255]];
    EXPECT_EQ(drawn, blend_display_pixel(0x07FF, w, work_at(x, y), 1000 - w));
    erase_head_effect();
    EXPECT_EQ(room_view_picture[y * 1200 + x], 0x1234);
    // Frame 64 (past the 64-frame cell), row 8 and state -1 each must leave the erased pixel
    // untouched. Only this one pixel is checked.
    head_effect.frame = 64;  // past the cell
    draw_head_effect();
    head_effect.frame = 45, head_effect.row = 8;
    draw_head_effect();
    head_effect.row = 3, head_effect.state = -1;
    draw_head_effect();
    EXPECT_EQ(room_view_picture[y * 1200 + x], 0x1234);
}

TEST_F(HeadEffectTest, TheFlickerSetsARandomDimmedRampAndAlwaysTakesItsTick) {
    // Each ramp holds distinct values (k * 1000 + c * 256 + i), so the copied ramp shows which k
    // was picked.
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 256; ++i) flicker_ramps[k][c][i] = static_cast<u16>(k * 1000 + c * 256 + i);
    std::memset(current_gamma_ramp, 0, sizeof current_gamma_ramp);
    // Without gamma, the due tick is still used up (flag back to 1) but the ramp stays zero.
    gamma_available = 0;
    tick_flag_100ms_b.store(2);
    flicker_gamma_ramp();
    EXPECT_EQ(tick_flag_100ms_b.load(), 1);
    EXPECT_EQ(current_gamma_ramp[0][5], 0);

    gamma_available = 1;
    flicker_gamma_ramp();  // not due
    EXPECT_EQ(current_gamma_ramp[0][5], 0);
    // The test draws k from seed 9 and reseeds, so the flicker's own game_rand() % 3 picks the
    // same k. The whole ramp must then equal flicker_ramps[k].
    game_srand(9);
    int k = game_rand() % 3;
    game_srand(9);
    tick_flag_100ms_b.store(2);
    flicker_gamma_ramp();
    EXPECT_EQ(tick_flag_100ms_b.load(), 1);
    EXPECT_EQ(std::memcmp(current_gamma_ramp, flicker_ramps[k], sizeof current_gamma_ramp), 0);
}

}  // namespace
