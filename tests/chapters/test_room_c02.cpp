// Room C02, the highway, on its forged file: constants and hooks, the depth
// lines, the flock's table, the ambient animations with forced numbers, the
// soldier's and the figure's machines and mouths, the object refresh, the
// handlers' branches, the conversation's hooks, the doorway walk, the title
// screen and the texts; then whole headless runs of the game on the demo
// data.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chapters/c/common_block.h"
#include "chapters/c/room_c02.h"
#include "chapters/common/conversation.h"
#include "chapters/common/depth.h"
#include "chapters/common/music_handover.h"
#include "chapters/common/room_frame.h"
#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "engine/room_ids.h"
#include "tests/support/support.h"
#include "game/archive_pictures.h"
#include "platform/headless.h"
#include "scene/camera.h"
#include "scene/clicks.h"
#include "scene/sprites.h"
#include "scene/player_scale.h"
#include "scene/dialogue.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/phrases.h"
#include "scene/player_draw.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/text_tables.h"
#include "scene/walk.h"
#include "scene/zone_map.h"
#include "shell/chapter_start.h"
#include "tests/chapters/room_fixture.h"
#include "tests/support/demo_data.h"
#include "tests/support/random_draws.h"
#include "tests/support/text_sets.h"
#include "tools/forge/bytes.h"
#include "tools/forge/room_c02.h"

namespace {

// Collects every trace line the listener receives during a test, in arrival order. SetUp clears it
// and only then installs `listen`, and TearDown removes the listener first, so neither SetUp's own
// lines nor a later test's lines land here. `load` clears it again after its first render, so a
// test sees only what it triggers itself.
std::vector<std::string> events;
// Pushing the `const char*` into a vector of `std::string` builds a new string, so the stored text
// does not depend on the caller's buffer staying alive.
void listen(const char* line) { events.push_back(line); }

// Searching backwards from position 0 can only match at the start, so this is a prefix test; an
// empty head matches every line.
bool starts(const std::string& line, const std::string& head) { return line.rfind(head, 0) == 0; }

::testing::AssertionResult in_order(const std::vector<std::string>& lines, const std::vector<std::string>& heads) {
    // `at` counts how many heads have matched so far. Each line can advance it by at most one, so
    // the heads must appear on distinct lines in the given order, with any other lines allowed
    // between them. Example: heads {"a", "b"} against lines a, x, b give at = 2 and success;
    // against b, a they give at = 1 and a failure naming "b".
    size_t at = 0;
    for (const std::string& line : lines)
        if (at < heads.size() && starts(line, heads[at])) ++at;
    // Success only when every head was found; otherwise `at` is below `heads.size()`, which is
    // what keeps `heads[at]` below in range.
    if (at == heads.size()) return ::testing::AssertionSuccess();
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    // The failure names the first head not found and how many came before it, then dumps the whole
    // trace, so a broken order can be read off the test output.
    return ::testing::AssertionFailure() << "missing \"" << heads[at] << "\" (after " << at << " found) in:\n"
                                         << all;
}
// Adds the bool from `starts`, so the result is the number of lines with that prefix. A prefix
// such as "sound effect" therefore counts every voice and every effect number.
int count(const std::vector<std::string>& lines, const std::string& head) {
    int n = 0;
    for (const std::string& line : lines) n += starts(line, head);
    return n;
}
// The room lines said, as "p/v".
std::vector<std::string> room_lines() {
    // Keeps only spoken lines of mode 1, turned into "key1/key2" so a test can compare whole
    // sequences, such as {"1/0", "1/1"}, with one `EXPECT_EQ`.
    std::vector<std::string> out;
    for (const std::string& line : events) {
        unsigned mode, key1, key2;
        // `sscanf` has to fill all three numbers; any trace line that is not "say" followed by
        // three unsigned values is skipped. Lines of other modes are skipped as well.
        if (std::sscanf(line.c_str(), "say %u %u %u", &mode, &key1, &key2) == 3 && mode == 1)
            out.push_back(std::to_string(key1) + "/" + std::to_string(key2));
    }
    return out;
}

using test::Draw;
using test::force;
// A predicate over one raw draw `r`. For example, `mod_is(150, 0)` accepts 300 but not 301. The
// tests pass lists of these to `force` to steer the room's chance checks.
Draw mod_is(int m, int v) {
    return [m, v](int r) { return r % m == v; };
}
// The complement of `mod_is`. The tests use it to keep a 1-in-m event from happening; for example,
// `mod_not(250, 0)` keeps passer B from starting while passer A is stepped.
Draw mod_not(int m, int v) {
    return [m, v](int r) { return r % m != v; };
}

// Every consumer of the room has a tick pending.
void raise_ticks() {
    // Stores 2 in every flag of `room_tick_flags`. Each consumer called right afterwards then
    // finds its tick pending without any frame being pumped, which is why every direct call of a
    // `*_tick` below is preceded by this.
    for (TickFlag& flag : room_tick_flags) flag.store(2);
}

// Each test starts the room from the south with chapter C's state, objects, handler table and
// hooks reset. The skip and quick-exit requests are cleared so that nothing from an earlier test
// reaches the handlers' waits.
class RoomC02 : public test::RoomTest {
   protected:
    void SetUp() override {
        RoomTest::SetUp();
        start_room(kRoomC02FromSouth, 2);
        // `start_room` reports a failed assertion as a fatal failure. Stopping here keeps the rest
        // of SetUp from touching a room that never started.
        if (HasFatalFailure()) return;
        reset_chapter_c_state();
        load_chapter_c_set();
        clear_handler_table();
        chapter_c_init_objects();
        reset_room_hooks();
        skip_flag = 0;
        quick_exit_request = 0;
        events.clear();
        // The listener goes in last, after `events` was cleared, so the state resets above leave
        // no lines behind.
        set_trace_listener(listen);
    }
    void TearDown() override {
        // Removed before the sound and timer are stopped, so the shutdown's own trace lines do not
        // reach `events`.
        set_trace_listener(nullptr);
        stop_sound();
        plat::stop_timer();
        EngineTest::TearDown();
    }
    // Defaults: the room entered from the south, with the player placed at (1188, 432) facing 1.
    // After loading it renders once through the installed hook and clears `events`, so every check
    // starts from a drawn room and an empty trace.
    void load(u16 id = kRoomC02FromSouth, i16 x = 1188, i16 y = 432, u8 facing = 1) {
        room_id = id;
        ASSERT_TRUE(room_c02_load());
        walk_to(x, y, facing, 0, -1);
        drawn_scroll_x = 32767;
        room_render_hook();
        events.clear();
    }
    // Calls the handler in that slot of `handler_table`, then runs the room's wait. Speech and
    // walks the handler started are therefore over before the test reads `room_lines()` or
    // `room_id`.
    void run(u16 slot) {
        handler_table[slot]();
        room_c02_wait();
    }
};

// --- constants, hooks, slots ------------------------------------------------------------------

TEST_F(RoomC02, ConstantsHooksAndSlots) {
    load();
    EXPECT_EQ(room_width, 2164);
    EXPECT_EQ(room_height, 600);
    EXPECT_EQ(scroll_min_x, 100);
    EXPECT_EQ(scroll_max_x, 1040);
    EXPECT_EQ(scroll_anchor_x, 400);
    // Compared with `EXPECT_FLOAT_EQ` rather than exact equality, so the stored factor may differ
    // from the literal by a few units in the last place.
    EXPECT_FLOAT_EQ(scroll_factor_x, 0.643836f);
    EXPECT_EQ(scroll_max_y, 0);
    // Depth table A runs from scale 100 at row 380 to scale 220 at row 600. Table B holds a single
    // split at row 433, at scale 150, in both of its entries.
    EXPECT_EQ(depth_split_y_a[1], 600);
    EXPECT_EQ(depth_scale_at_a[1], 220);
    EXPECT_EQ(depth_split_y_a[2], 380);
    EXPECT_EQ(depth_scale_at_a[2], 100);
    EXPECT_EQ(depth_split_y_b[1], 433);
    EXPECT_EQ(depth_split_y_b[2], 433);
    EXPECT_EQ(depth_scale_at_b[1], 150);
    EXPECT_EQ(depth_scale_at_b[2], 150);
    // Zone 0 is all zero. Zones 1 to 3 each have three equal channels that fall by 10 per zone
    // (90, 80, 70), with the fourth channel at 90.
    const u8 tints[4][4] = {{0}, {90, 90, 90, 90}, {80, 80, 80, 90}, {70, 70, 70, 90}};
    for (int zone = 1; zone <= 3; ++zone)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(light_tints[zone][c], tints[zone][c]) << zone;
    // Compared as function pointers, so the load must install exactly the room's own wait, depth
    // and render functions.
    EXPECT_EQ(room_wait_hook, room_c02_wait);
    EXPECT_EQ(room_depth_hook, room_c02_depth);
    EXPECT_EQ(room_render_hook, room_c02_render);
    // Every bank of the file was read, up to the empty entry 52.
    for (u8 bank = 4; bank <= 51; ++bank) EXPECT_NE(sprite_pool_offsets[bank], kNoBank) << int(bank);
    // The hotspot table and the click rows.
    EXPECT_EQ(hotspot_verb[1], 4);
    EXPECT_EQ(hotspot_exit_direction[1], 4);
    EXPECT_EQ(hotspot_exit_direction[2], 5);
    EXPECT_EQ(hotspot_quick_exit[3], 1);
    EXPECT_EQ(hotspot_verb[10], 3);
    EXPECT_EQ(hotspot_label_mode[10], 2);
    EXPECT_EQ(hotspot_walk_points[10].x, 1188);
    EXPECT_EQ(hotspot_face_points[18].x, 1990);
    EXPECT_EQ(hotspot_verb[19], 0);
    // One row per click: hotspot `h`, click mode, the handler slot it calls and its approach mode.
    // For example, hotspot 3 in mode 4 calls slot 306 with approach 65535. The whole-game test
    // below relies on hotspots 1, 3 and 2 calling slots 302, 306 and 304.
    struct Row {
        u8 h, mode;
        u16 slot, approach;
    } rows[] = {{0, 0, 1, 2},     {1, 1, 301, 0},  {1, 4, 302, 0},  {2, 4, 304, 0},  {3, 4, 306, 65535},
                {5, 1, 321, 0},   {5, 2, 322, 0},  {9, 4, 316, 0},  {10, 1, 317, 0}, {10, 3, 318, 1},
                {11, 1, 319, 0},  {18, 2, 320, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(hotspot_actions[r.h][r.mode].slot, r.slot) << int(r.h) << " " << int(r.mode);
        EXPECT_EQ(hotspot_actions[r.h][r.mode].approach_mode, r.approach) << int(r.h);
    }
    // Each of objects 1 to 21 is checked on three hotspots: approach 2 on hotspot 0, slot 1 on
    // hotspot 10, and approach 0 on hotspot 18.
    for (u8 object = 1; object <= 21; ++object) {
        EXPECT_EQ(item_hotspot_actions[object][0].approach_mode, 2);
        EXPECT_EQ(item_hotspot_actions[object][10].slot, 1);
        EXPECT_EQ(item_hotspot_actions[object][18].approach_mode, 0);
    }
}

// `line` repeats the room's two lines in `f32` and truncates through `static_cast<int>`, so the
// result must match exactly on both sides of the split at 433. Worked values: 380 gives 380 *
// 0.943396 - 258.491 = 99.9995, truncated to 99, not 100; 432 gives 149.056, so 149; 433 gives
// 150.0001, so 150; 599 gives 219.58, so 219.
TEST_F(RoomC02, TheDepthLinesTruncatedAndClamped) {
    room_c02_init_data();
    auto line = [](i16 y) {
        return y < 433 ? static_cast<int>(static_cast<f32>(y) * 0.943396f + -258.491f)
                       : static_cast<int>(static_cast<f32>(y) * 0.419162f + -31.497f);
    };
    for (i16 y : {380, 400, 432, 433, 500, 599}) EXPECT_EQ(room_c02_depth(0, y), line(y)) << y;
    EXPECT_NEAR(room_c02_depth(0, 433), 150, 1);
    EXPECT_NEAR(room_c02_depth(0, 599), 220, 1);
    // Above row 274 the upper line gives less than 1.
    EXPECT_EQ(room_c02_depth(0, 200), 1);
    EXPECT_EQ(room_c02_depth(0, 0), 1);
}

// Piece `p` at step `s` shows frame s + 1 - 2(9 - p) when that lies between 1 and 9, and 0
// otherwise. Pieces therefore start two steps apart, piece 9 first. Example: s = 5, p = 8 gives 5
// + 1 - 2 = 4. Step 27 is all zeros regardless.
TEST(RoomC02Tables, TheFlockFollowsItsWave) {
    for (int s = 0; s < kC02FlockSteps; ++s)
        for (int p = 0; p < kC02FlockPieces; ++p) {
            int f = s + 1 - 2 * (9 - p);
            int want = f >= 1 && f <= 9 ? f : 0;
            if (s == 27) want = 0;
            EXPECT_EQ(room_c02_flock_table[s][p], want) << s << " " << p;
        }
}

// Each pair of neighbouring x values checks that a target moves by at most one at a band edge. For
// example, h goes from 69 at x = 1199 to 70 at 1200, and i goes from 34 at 1300 to 35 at 1301.
// Both targets hold at 70 from x = 1800 to the room's last column, 2163.
TEST(RoomC02Tables, WatcherTargetsAreContinuousAtTheBandEdges) {
    struct Case {
        i16 x;
        u16 h, i;
    } cases[] = {{0, 0, 0},       {300, 0, 0},     {301, 1, 0},      {740, 20, 10},  {741, 21, 10},
                 {1199, 69, 30},  {1200, 70, 30},  {1300, 70, 34},   {1301, 70, 35}, {1799, 70, 70},
                 {1800, 70, 70},  {2163, 70, 70}};
    for (const Case& c : cases) {
        EXPECT_EQ(room_c02_watcher_h_target(c.x), c.h) << c.x;
        EXPECT_EQ(room_c02_watcher_i_target(c.x), c.i) << c.x;
    }
}

// --- the ambient animations ---------------------------------------------------------------------

TEST_F(RoomC02, PassersStartWithTheirChanceAndFollowTheEnvelope) {
    load();
    room_c02_reset_animations();
    // Passer A gets its 1-in-150 start and passer B is kept off its 1-in-250, so only A may be
    // running after the tick.
    force({mod_is(150, 0), mod_not(250, 0)});
    raise_ticks();
    room_c02_passers_tick();
    ASSERT_EQ(room_c02_passer_a_running, 1);
    EXPECT_EQ(room_c02_passer_b_running, 0);
    const u8 voice = room_c02_passer_a_voice;
    // Voices are numbered below 10; 255 means the start found no free voice, which would leave
    // nothing to test the envelope on.
    ASSERT_LT(voice, 10) << "effect 124 found no voice";
    EXPECT_TRUE(in_order(events, {"sound effect " + std::to_string(voice) + " S124"}));
    struct Step {
        u16 from;
        f32 volume;
    } steps[] = {{4, 0.0f}, {9, 0.1f}, {54, 1.0f}, {309, 0.8f}, {344, 0.1f}};
    for (const Step& s : steps) {
        room_c02_passer_a_frame = s.from;
        // The draw is forced again on every step, so passer B can never start in the middle of the
        // envelope checks.
        force({mod_not(250, 0)});
        raise_ticks();
        room_c02_passers_tick();
        EXPECT_EQ(room_c02_passer_a_frame, s.from + 1);
        EXPECT_FLOAT_EQ(effect_volume[voice], s.volume) << s.from;
    }
    // At frame 353 the sound ends: the voice is released to 255 and is no longer playing. At 355
    // the passer itself resets to frame 0 and stops running.
    room_c02_passer_a_frame = 353;
    force({mod_not(250, 0)});
    raise_ticks();
    room_c02_passers_tick();
    EXPECT_EQ(room_c02_passer_a_voice, 255);
    EXPECT_NE(effect_status(voice), SOUND_STATUS_PLAYING);
    room_c02_passer_a_frame = 355;
    force({mod_not(250, 0)});
    raise_ticks();
    room_c02_passers_tick();
    EXPECT_EQ(room_c02_passer_a_frame, 0);
    EXPECT_EQ(room_c02_passer_a_running, 0);
}

// With voice 255 the passer must still step and wrap without any sound call. Frame 653 goes back
// to 0 and ends the run, and the voice stays 255 throughout.
TEST_F(RoomC02, APasserWithoutVoiceStillAnimates) {
    load();
    room_c02_reset_animations();
    room_c02_passer_b_running = 1;
    room_c02_passer_b_voice = 255;
    for (u16 from : {4, 19, 179, 651, 653}) {
        room_c02_passer_b_frame = from;
        // Keeps passer A's 1-in-150 start from firing while B is stepped.
        force({mod_not(150, 0)});
        raise_ticks();
        room_c02_passers_tick();
        EXPECT_EQ(room_c02_passer_b_frame, from == 653 ? 0 : from + 1);
        EXPECT_EQ(room_c02_passer_b_voice, 255);
    }
    EXPECT_EQ(room_c02_passer_b_running, 0);
    // Called with both voices at 255; it must return without playing or stopping anything.
    room_c02_stop_passers();  // nothing to stop
}

TEST_F(RoomC02, AnimationsCDEFAndG) {
    load();
    room_c02_reset_animations();
    // C runs from frame 2 to 122 and stops; restarts with 1 in 20.
    room_c02_anim_c_frame = 122;
    // D and E are marked running during C's last tick, then cleared before the restart, so the
    // restart's own draws decide whether D and E start.
    room_c02_anim_d_running = room_c02_anim_e_running = 1;
    raise_ticks();
    room_c02_anim_cde_tick();
    EXPECT_EQ(room_c02_anim_c_frame, 0);
    EXPECT_EQ(room_c02_anim_c_running, 0);
    room_c02_anim_d_running = room_c02_anim_e_running = 0;
    // Three draws in turn: C passes its 1 in 20, and D and E each miss their 1 in 100. After this
    // only C runs, restarted at frame 1.
    force({mod_is(20, 0), mod_not(100, 0), mod_not(100, 0)});
    raise_ticks();
    room_c02_anim_cde_tick();
    EXPECT_EQ(room_c02_anim_c_frame, 1);
    EXPECT_EQ(room_c02_anim_c_running, 1);
    EXPECT_EQ(room_c02_anim_d_running, 0);
    // F loops 0-47.
    room_c02_anim_f_frame = 47;
    raise_ticks();
    room_c02_anim_f_tick();
    EXPECT_EQ(room_c02_anim_f_frame, 0);
    // G: up from 0 (the sound at 4), down from 40 (the sound at 36).
    room_c02_anim_g_frame = 0;
    // G starts on a 1 in 150, and the second draw picks the way: odd gives direction 1 (up, from
    // frame 0); even, below, gives direction 2 (down, from 40).
    force({mod_is(150, 0), mod_is(2, 1)});
    raise_ticks();
    room_c02_anim_g_tick();
    EXPECT_EQ(room_c02_anim_g_direction, 1);
    events.clear();
    // Forty ticks carry G from 0 to 40, after which it rests at direction 0. Exactly one effect
    // must sound on the way, in each direction.
    for (int k = 0; k < 40; ++k) {
        raise_ticks();
        room_c02_anim_g_tick();
    }
    EXPECT_EQ(room_c02_anim_g_frame, 40);
    EXPECT_EQ(room_c02_anim_g_direction, 0);
    EXPECT_EQ(count(events, "sound effect"), 1);
    EXPECT_TRUE(in_order(events, {"sound effect"}));
    force({mod_is(150, 0), mod_is(2, 0)});
    raise_ticks();
    room_c02_anim_g_tick();
    EXPECT_EQ(room_c02_anim_g_direction, 2);
    events.clear();
    for (int k = 0; k < 40; ++k) {
        raise_ticks();
        room_c02_anim_g_tick();
    }
    EXPECT_EQ(room_c02_anim_g_frame, 0);
    EXPECT_EQ(count(events, "sound effect"), 1);
    // The watchers step one frame a tick toward their targets.
    player_step.x = 741;
    room_c02_watcher_h_frame = 0;
    raise_ticks();
    room_c02_watchers_tick();
    EXPECT_EQ(room_c02_watcher_h_frame, 1);
}

TEST_F(RoomC02, TheFlockWaitsFiveSecondsBetweenStarts) {
    load();
    // The test shifts `clock_ms_start` to move the time the flock compares with `flock_next_ms`.
    // Here the next start is set 1000 ms ahead, so the first tick must not start the flock.
    clock_ms_start = 0;
    const u32 now = clock_ms();
    room_c02_flock_next_ms = now + 1000;
    raise_ticks();
    room_c02_flock_tick();
    EXPECT_EQ(room_c02_flock_running, 0);
    // A shift of 1000 reaches the due time. The start sets step 0 and moves the next due time 5000
    // ms past the old one, not past the current time.
    clock_ms_start = 1000;
    raise_ticks();
    room_c02_flock_tick();
    ASSERT_EQ(room_c02_flock_running, 1);
    EXPECT_EQ(room_c02_flock_step, 0);
    EXPECT_EQ(room_c02_flock_next_ms, now + 1000 + 5000);
    // Subtracting one here, before the difference is taken below, keeps step 0's sound in the
    // total. Example: if the count is 1 now, `sounds` is 0, and 10 lines after 27 more ticks make
    // 10.
    int sounds = count(events, "sound effect") - 1;  // step 0's
    for (int k = 0; k < 27; ++k) {
        raise_ticks();
        room_c02_flock_tick();
    }
    EXPECT_EQ(room_c02_flock_running, 0);
    EXPECT_EQ(room_c02_flock_step, 27);
    sounds = count(events, "sound effect") - sounds;
    EXPECT_EQ(sounds, 10);
    // After its last step the flock leaves every piece at frame 0, so nothing stays drawn.
    for (int p = 0; p < kC02FlockPieces; ++p) EXPECT_EQ(room_c02_flock_frames[p], 0);
    // 4.99 seconds after the start: not yet.
    clock_ms_start = 1000 + 4990;
    raise_ticks();
    room_c02_flock_tick();
    EXPECT_EQ(room_c02_flock_running, 0);
    clock_ms_start = 1000 + 5000;
    raise_ticks();
    room_c02_flock_tick();
    EXPECT_EQ(room_c02_flock_running, 1);
    // Put back to 0 so that later tests do not see a shifted clock.
    clock_ms_start = 0;
}

// --- the soldier and the figure -----------------------------------------------------------------

TEST_F(RoomC02, TheSoldiersIdleStates) {
    // Each case is one `room_c02_soldier_step` from a fresh actor. States 0 and 5 leave their rest
    // on a 1-in-30 draw, with a 1-in-4 draw choosing the branch. States 2 and 7 branch on a
    // 1-in-20 draw and its parity. State 4 counts frames down (5 to 4) and returns to 0/0 from 1,
    // and state 9 counts down into state 5. States 12 and 15 stay unchanged.
    struct Case {
        u16 state, frame;
        std::vector<Draw> draws;
        u16 want_state, want_frame;
    } cases[] = {
        {0, 0, {mod_is(30, 0), mod_not(4, 0)}, 10, 1},
        {0, 0, {mod_is(30, 0), mod_is(4, 0)}, 1, 1},
        {0, 0, {mod_not(30, 0)}, 0, 0},
        {1, 5, {}, 1, 6},
        {1, 11, {}, 2, 12},
        {2, 12, {mod_is(20, 0), mod_is(2, 1)}, 4, 11},
        {2, 12, {mod_is(20, 0), mod_is(2, 0)}, 3, 13},
        {3, 32, {}, 5, 33},
        {10, 20, {}, 10, 21},
        {4, 5, {}, 4, 4},
        {4, 1, {}, 0, 0},
        {5, 33, {mod_is(30, 0), mod_not(4, 0)}, 11, 34},
        {5, 33, {mod_is(30, 0), mod_is(4, 0)}, 6, 34},
        {6, 42, {}, 7, 43},
        {7, 43, {mod_is(20, 0), mod_is(2, 1)}, 9, 42},
        {7, 43, {mod_is(20, 0), mod_is(2, 0)}, 8, 44},
        {8, 52, {}, 0, 0},
        {11, 40, {}, 11, 41},
        {9, 40, {}, 9, 39},
        {9, 35, {}, 5, 34},
        {12, 5, {}, 12, 5},
        {15, 90, {}, 15, 90},
    };
    // A fresh `Actor` per case, with draws forced only when the case lists any. Cases that need no
    // chance check therefore run without a forced draw.
    for (const Case& c : cases) {
        Actor a;
        a.state = c.state;
        a.frame = c.frame;
        if (!c.draws.empty()) force(c.draws);
        room_c02_soldier_step(a);
        EXPECT_EQ(a.state, c.want_state) << c.state << "/" << c.frame;
        EXPECT_EQ(a.frame, c.want_frame) << c.state << "/" << c.frame;
    }
}

TEST_F(RoomC02, TheFiguresStates) {
    // State 0 loops frames up to 52 and back to 0, and a 1-in-30 draw switches between states 0
    // and 1 while keeping the frame. States 2 and 5 run up to 53 and 88 and hold there, state 3
    // holds at 54, and state 4 ends at 71 by going to state 2 at frame 0.
    struct Case {
        u16 state, frame;
        std::vector<Draw> draws;
        u16 want_state, want_frame;
    } cases[] = {
        {0, 10, {mod_not(30, 0)}, 0, 11}, {0, 52, {mod_not(30, 0)}, 0, 0}, {0, 10, {mod_is(30, 0)}, 1, 10},
        {1, 10, {mod_is(30, 0)}, 0, 10},  {1, 10, {mod_not(30, 0)}, 1, 10}, {2, 52, {}, 2, 53},
        {2, 53, {}, 2, 53},               {3, 54, {}, 3, 54},               {4, 70, {}, 4, 71},
        {4, 71, {}, 2, 0},                {5, 87, {}, 5, 88},               {5, 88, {}, 5, 88},
    };
    for (const Case& c : cases) {
        Actor a;
        a.state = c.state;
        a.frame = c.frame;
        if (!c.draws.empty()) force(c.draws);
        room_c02_figure_step(a);
        EXPECT_EQ(a.state, c.want_state) << c.state << "/" << c.frame;
        EXPECT_EQ(a.frame, c.want_frame) << c.state << "/" << c.frame;
    }
}

TEST_F(RoomC02, MouthFramesOnlyInTheSpeakingPoses) {
    // Only states 12 to 14 take a mouth frame. Code 0 gives 0, 54 or 64 in states 12, 13 and 14,
    // and code 3 gives 162 in state 12 and 171 in state 13. The frame is preset to 99 so that
    // states 15 and 5 can be seen to leave it untouched.
    struct Case {
        u16 state;
        u8 code;
        u16 want;
    } cases[] = {{12, 3, 162}, {12, 0, 0}, {13, 3, 171}, {13, 0, 54}, {14, 2, 179}, {14, 0, 64},
                 {15, 3, 99},  {5, 3, 99}};
    for (const Case& c : cases) {
        room_c02_soldier.state = c.state;
        room_c02_soldier.frame = 99;
        room_c02_soldier_mouth(c.code);
        EXPECT_EQ(room_c02_soldier.frame, c.want) << c.state << " " << int(c.code);
    }
    // The pose's own mouth: code 4 gives 60 and code 0 gives 56.
    room_c02_pose_mouth(4);
    EXPECT_EQ(room_c02_pose_frame, 60);
    room_c02_pose_mouth(0);
    EXPECT_EQ(room_c02_pose_frame, 56);
}

// From state 13, the return to rest ends at state 12, frame 0, and the move to pose C ends at
// state 14, frame 64.
TEST_F(RoomC02, ToRestPoseCAndTheGestures) {
    load();
    actor_start(room_c02_soldier, 13, 5);
    room_c02_soldier_to_rest();
    EXPECT_EQ(room_c02_soldier.frame, 0);
    EXPECT_EQ(room_c02_soldier.state, 12);
    actor_start(room_c02_soldier, 13, 54);
    room_c02_soldier_to_pose_c();
    EXPECT_EQ(room_c02_soldier.frame, 64);
    EXPECT_EQ(room_c02_soldier.state, 14);
    // From the opening: 65 on to 146, the line at 70, a sample at 70 and at
    // each of the twelve frames of the list.
    events.clear();
    room_c02_soldier_gesture(1);
    EXPECT_EQ(room_c02_soldier.frame, 146);
    EXPECT_EQ(room_c02_soldier.state, 15);
    EXPECT_EQ(count(events, "say 1 0 11"), 1);
    // 13 samples: the one at the line's frame plus one at each of the twelve listed frames.
    EXPECT_EQ(count(events, "sound room"), 13);
    // From the conversation: 147-159, then 73-146; the line at 150, samples at 157 and the twelve.
    events.clear();
    actor_start(room_c02_soldier, 12, 0);
    room_c02_soldier_gesture(0);
    EXPECT_EQ(room_c02_soldier.frame, 146);
    EXPECT_EQ(count(events, "say 1 0 11"), 1);
    EXPECT_EQ(count(events, "sound room"), 13);
}

// The soldier's leaving runs its lines in order and sets the room to the way to C19. The figure
// ends in state 5 and the player at (1125, 384).
TEST_F(RoomC02, TheLeavingPlayedAndSkipped) {
    load();
    room_c02_reset_animations();
    actor_start(room_c02_soldier, 12, 0);
    room_c02_soldier_leaves(0);
    EXPECT_EQ(room_id, kRoomC02ToC19);
    EXPECT_TRUE(in_order(events, {"say 1 0 11", "say 1 90 1", "say 1 0 13", "say 1 0 15"}));
    EXPECT_EQ(room_c02_figure.state, 5);
    EXPECT_EQ(player_step.x, 1125);
    EXPECT_EQ(player_step.y, 384);
    // The gate is closed again.
    EXPECT_EQ(zone_walkable_table[zone_value_at(1125, 384)], 0);
    EXPECT_EQ(zone_walkable_table_initial[zone_value_at(1125, 384)], 0);
    EXPECT_EQ(zone_walkable_table_saved[zone_value_at(1125, 384)], 0);
    EXPECT_NE(sound_stream_status(2), SOUND_STATUS_PLAYING);

    load();
    room_id = kRoomC02FromSouth;
    skip_flag = 1;
    room_c02_soldier_leaves(0);
    EXPECT_EQ(room_id, kRoomC02ToC19Skipped);
    EXPECT_EQ(count(events, "say 1 90 1"), 0);
    skip_flag = 0;
}

TEST_F(RoomC02, WaitsEndOnASkipButThePauseAndTheRest) {
    load();
    struct Case {
        const char* name;
        WaitEnd (*wait)();
    } skippable[] = {{"walk", room_c02_wait_walk},        {"soldier speech", room_c02_wait_soldier_speech},
                     {"pose speech", room_c02_wait_pose_speech}, {"walk in", room_c02_wait_walk_in},
                     {"walk out", room_c02_wait_walk_out}};
    // Every wait condition is raised at once along with the skip, so each wait must return
    // `WAIT_SKIPPED` instead of waiting for the walk or the speech to end.
    for (const Case& c : skippable) {
        player_walking = 1;
        other_speech_active = 1;
        speech_active = 1;
        skip_flag = 1;
        EXPECT_EQ(c.wait(), WAIT_SKIPPED) << c.name;
    }
    player_walking = 0;
    other_speech_active = 0;
    speech_active = 0;
    // The pause runs its two steps, the rest its frames down to 0, skip or not.
    const u32 start = clock_ms();
    room_c02_pause();
    EXPECT_GE(clock_ms() - start, 150u);
    actor_start(room_c02_soldier, 13, 3);
    room_c02_soldier_to_rest();
    EXPECT_EQ(room_c02_soldier.frame, 0);
    EXPECT_EQ(room_c02_soldier.state, 12);
    skip_flag = 0;
}

// --- the object refresh -------------------------------------------------------------------------

TEST_F(RoomC02, TheRefreshByObject) {
    // A refresh acts only for the object it is given. Flag 1 is set, but refreshing object 2
    // leaves hotspot 1 alone; refreshing object 1 gives that hotspot approach 3 and a quick exit.
    load();
    EXPECT_EQ(hotspot_actions[1][4].approach_mode, 0);
    EXPECT_EQ(hotspot_quick_exit[1], 0);
    c02_flags[1] = 1;
    room_c02_refresh_objects(2);  // not its object
    EXPECT_EQ(hotspot_quick_exit[1], 0);
    room_c02_refresh_objects(1);
    EXPECT_EQ(hotspot_actions[1][4].approach_mode, 3);
    EXPECT_EQ(hotspot_quick_exit[1], 1);
    c02_flags[2] = 1;
    room_c02_refresh_objects(2);
    EXPECT_EQ(hotspot_actions[2][4].approach_mode, 3);
    EXPECT_EQ(hotspot_quick_exit[2], 1);
    EXPECT_STREQ(hotspot_names[11], "PFOSTEN");
    c02_flags[8] = 1;
    room_c02_refresh_objects(8);
    // Flag 8 renames each of hotspots 11 to 18 at once.
    for (int h = 11; h <= 18; ++h) EXPECT_STREQ(hotspot_names[h], "BEWEGUNGSMELDER") << h;
    // Copied before the refreshes, so that refreshing object 12 can be shown to leave the camp
    // exit's text alone while flag 11 is set. Only object 11 replaces it with hotspot 20's text.
    const std::string camp_exit = hotspot_verb_texts[3][4];
    c02_flags[11] = 1;
    room_c02_refresh_objects(12);  // does nothing
    EXPECT_EQ(camp_exit, hotspot_verb_texts[3][4]);
    room_c02_refresh_objects(11);
    EXPECT_STREQ(hotspot_verb_texts[3][4], hotspot_verb_texts[20][4]);
    // The sentence copies of the load (255 only).
    EXPECT_STREQ(object_on_hotspot_texts[2][3], object_on_hotspot_texts[23][3]);
    EXPECT_STREQ(object_on_hotspot_texts[20][4], object_on_hotspot_texts[23][3]);
    EXPECT_STRNE(object_on_hotspot_texts[7][3], object_on_hotspot_texts[23][3]);
    EXPECT_STREQ(object_on_hotspot_texts[8][10], object_on_hotspot_texts[4][10]);
    EXPECT_STREQ(object_on_hotspot_texts[14][10], object_on_hotspot_texts[4][10]);
    EXPECT_STRNE(object_on_hotspot_texts[9][10], object_on_hotspot_texts[4][10]);
}

// --- handlers ------------------------------------------------------------------------------------

TEST_F(RoomC02, FirstLooksAndLaterOnes) {
    load();
    struct Case {
        u16 slot;
        u16 phrase;
        u8 flag;
    } cases[] = {{307, 7, 4}, {309, 9, 5}, {311, 11, 6}, {313, 13, 7}, {321, 21, 10}};
    for (const Case& c : cases) {
        events.clear();
        run(c.slot);
        EXPECT_EQ(c02_flags[c.flag], 1) << c.slot;
        force({mod_is(2, 1)});
        run(c.slot);
        std::vector<std::string> want = {std::to_string(c.phrase) + "/0", std::to_string(c.phrase) + "/1"};
        EXPECT_EQ(room_lines(), want) << c.slot;
    }
    // Slots 301 and 303 depend on other flags. 301 is run again after flag 1 is set, and 303 is
    // run again after flag 2 is set, giving 1/0, 1/1, 3/0, 3/1 in all.
    events.clear();
    run(301);
    c02_flags[1] = 1;
    force({mod_is(2, 1)});
    run(301);
    run(303);
    EXPECT_EQ(c02_flags[3], 1);
    c02_flags[2] = 1;
    run(303);
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"1/0", "1/1", "3/0", "3/1"}));
}

// The first look at the posts sets flag 8 and renames hotspot 14. After that, the draw's remainder
// mod 10 picks the variant: 0 to 2 give 1, 3 to 5 give 2, 6 gives 3, and 7 to 9 give 4.
TEST_F(RoomC02, ThePostsAndTheVehicle) {
    load();
    run(319);
    EXPECT_EQ(c02_flags[8], 1);
    EXPECT_STREQ(hotspot_names[14], "BEWEGUNGSMELDER");
    struct Case {
        int r;
        u8 variant;
    } looks[] = {{0, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 3}, {7, 4}, {9, 4}};
    std::vector<std::string> want = {"19/0"};
    for (const Case& c : looks) {
        force({mod_is(10, c.r)});
        run(319);
        want.push_back("19/" + std::to_string(c.variant));
    }
    EXPECT_EQ(room_lines(), want);
    // Using: before any look, the look and a pause first.
    load();
    c02_flags[8] = 0;
    c02_flags[9] = 0;
    run(320);
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"19/0", "20/0"}));
    EXPECT_EQ(c02_flags[9], 1);
    events.clear();
    force({mod_is(5, 3)});
    run(320);
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"20/3"}));
    // The vehicle: 3 in 10 with the turn.
    events.clear();
    // Two runs with remainders 2 and 3 mod 10 give three lines in all. `facing & 7` keeps the low
    // three bits, the direction the turn left.
    force({mod_is(10, 2)});
    run(316);
    force({mod_is(10, 3)});
    run(316);
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"16/0", "16/1", "16/2"}));
    EXPECT_EQ(player_step.facing & 7, 4);
}

TEST_F(RoomC02, ExitsBeforeAndAfterC15) {
    struct Case {
        u16 slot;
        u8 c15;
        u16 want_room;
        const char* line;
    } cases[] = {{302, 0, kRoomC02FromSouth, "2/1"}, {302, 1, kRoomC02ToC16, "2/0"},
                 {304, 0, kRoomC02ToC15, "4/0"},     {304, 1, kRoomC02ToC16, "4/0"}};
    // Each case reloads and clears every C02 flag, then sets only flag 3. That way
    // `room_c15_intro_done` alone decides between staying (2/1), C15 and C16.
    for (const Case& c : cases) {
        load();
        std::memset(c02_flags, 0, sizeof c02_flags);
        c02_flags[3] = 1;
        room_c15_intro_done = c.c15;
        run(c.slot);
        EXPECT_EQ(room_id, c.want_room) << int(c.slot) << " " << int(c.c15);
        ASSERT_FALSE(room_lines().empty());
        EXPECT_EQ(room_lines()[0], c.line);
    }
    // Once taken, an exit says nothing more and needs no walk.
    load();
    room_c15_intro_done = 1;
    c02_flags[1] = 1;
    run(302);
    EXPECT_TRUE(room_lines().empty());
    EXPECT_EQ(room_id, kRoomC02ToC16);
    // Restored because `room_c15_intro_done` is a global that later tests read.
    room_c15_intro_done = 0;
}

TEST_F(RoomC02, TheCampsPaths) {
    // Before the permission mark: 6/0 or 6/1, and the stream and passers stop all the same.
    load();
    room_c02_reset_animations();
    // Passer A is given a real voice and stream 2 is started, so the handler has something to
    // stop.
    room_c02_passer_a_voice = play_effect(124, 1000.0f, 1000.0f, 50.0f, 0.0f, 0);
    ASSERT_LT(room_c02_passer_a_voice, 10);
    const u8 voice = room_c02_passer_a_voice;
    play_sound_stream(2, 28, 0, 0.5f);
    force({mod_is(2, 1)});
    // Called directly rather than through `run`, so the stops can be checked before the handler's
    // queued line and the wait.
    handler_table[306]();
    EXPECT_EQ(room_c02_passer_a_voice, 255);
    EXPECT_NE(effect_status(voice), SOUND_STATUS_PLAYING);
    EXPECT_NE(sound_stream_status(2), SOUND_STATUS_PLAYING);
    room_c02_wait();
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"6/1"}));
    EXPECT_EQ(room_id, kRoomC02FromSouth);
    // A double click after C19: straight to 6/4 and 3190.
    load();
    // A double click after the C19 scene: the handler says only 6/4 and leaves for C19.
    quick_exit_request = 1;
    room_c19_scene_seen = 1;
    run(306);
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"6/4"}));
    EXPECT_EQ(room_id, kRoomC02ToC19);
}

// --- the conversation's hooks ----------------------------------------------------------------

TEST_F(RoomC02, TheConversationsSwitchOnsRowsAndMarks) {
    load();
    std::memset(dialogue_options, 0, sizeof dialogue_options);
    // Three draws in turn, mod 3, mod 10 and mod 2. Remainder 1 mod 3 with a 1-in-10 hit turns on
    // options 2 and 5 and none of 1, 3 and 4; remainder 0 with a miss, below, turns on 1 only.
    force({mod_is(3, 1), mod_is(10, 0), mod_is(2, 1)});
    room_c02_conversation_adjust();
    EXPECT_EQ(conversation_option(0, 0, 2).enabled, 1);
    EXPECT_EQ(conversation_option(0, 0, 5).enabled, 1);
    EXPECT_EQ(conversation_option(0, 0, 1).enabled + conversation_option(0, 0, 3).enabled +
                  conversation_option(0, 0, 4).enabled,
              0);
    std::memset(dialogue_options, 0, sizeof dialogue_options);
    force({mod_is(3, 0), mod_not(10, 0)});
    room_c02_conversation_adjust();
    EXPECT_EQ(conversation_option(0, 0, 1).enabled, 1);
    EXPECT_EQ(conversation_option(0, 0, 4).enabled + conversation_option(0, 0, 5).enabled, 0);

    // Option 5 (code 2) is answered as the last row shown.
    conversation_option(0, 0, 5) = DialogueOption{1, 0, 0, 80, 6, 90, 1, 1, 2};
    conversation_option(0, 0, 0) = DialogueOption{1, 255, 0, 80, 0, 90, 0, 2, 0};
    dialogue_partner = dialogue_page = 0;
    const u8 visible[3] = {0, 5, 6};
    std::memcpy(dialogue_visible, visible, 3);
    dialogue_option_count = dialogue_enabled_count = 3;
    dialogue_row = 1;
    EXPECT_EQ(room_c02_conversation_pick_row(), 2);
    dialogue_row = 0;
    EXPECT_EQ(room_c02_conversation_pick_row(), 0);
    dialogue_enabled_count = 1;
    EXPECT_EQ(room_c02_conversation_pick_row(), 0);

    // Marks: leave, permission, once.
    ConversationTurn turn;
    DialogueOption leave{1, 255, 0, 80, 0, 90, 0, 2, 0};
    turn.record = &leave;
    room_c02_conversation_marks(turn);
    EXPECT_EQ(c02_flags[13], 1);
    EXPECT_EQ(leave.enabled, 1);
    DialogueOption permission{1, 0, 0, 80, 2, 90, 2, 1, 3};
    turn.record = &permission;
    room_c02_conversation_marks(turn);
    EXPECT_EQ(c02_flags[11], 1);
    EXPECT_EQ(permission.enabled, 0);
    EXPECT_STREQ(hotspot_verb_texts[3][4], hotspot_verb_texts[20][4]);
}

// --- entries, resumed path --------------------------------------------------------------------

TEST_F(RoomC02, TheDoorwayWalkOf3022) {
    // The forged doorway zone must start closed, and the entry must leave it closed in all three
    // tables while the player walks through it to (1323, 464).
    load(kRoomC02FromC01);
    const u8 zone = zone_value_at(1241, 422);
    ASSERT_EQ(zone_walkable_table[zone], 0) << "the forged doorway must be closed";
    c02_flags[15] = 1;  // the return scene already ran: only the walk
    room_c02_entry_3022();
    EXPECT_EQ(player_walking, 1);
    EXPECT_EQ(zone_walkable_table[zone], 0);
    EXPECT_EQ(zone_walkable_table_saved[zone], 0);
    EXPECT_EQ(zone_walkable_table_initial[zone], 0);
    EXPECT_EQ(path_table[Total_camino - 1].x, 1323);
    EXPECT_EQ(path_table[Total_camino - 1].y, 464);
    EXPECT_EQ(room_c02_soldier.state, 5);
    EXPECT_EQ(room_c02_soldier.frame, 33);
    EXPECT_EQ(room_c02_figure.frame, 53);
    room_c02_wait_walk();
    EXPECT_EQ(player_step.x, 1323);
    EXPECT_TRUE(room_lines().empty());

    // The first return: the lines and the new object.
    load(kRoomC02FromC01);
    c02_flags[15] = 0;
    room_c02_entry_3022();
    EXPECT_TRUE(in_order(room_lines(), {"0/16", "0/17", "0/18"}));
    EXPECT_EQ(c02_flags[15], 1);
}

// The rebuild puts the soldier at 5/33, the figure at state 0 and C at frame 2, releases both
// passer voices and starts no music.
TEST_F(RoomC02, TheResumedStateAndTheFreshStreams) {
    load();
    events.clear();
    room_c02_rebuild();
    EXPECT_EQ(room_c02_soldier.state, 5);
    EXPECT_EQ(room_c02_soldier.frame, 33);
    EXPECT_EQ(room_c02_figure.state, 0);
    EXPECT_EQ(room_c02_anim_c_frame, 2);
    EXPECT_EQ(room_c02_passer_a_voice, 255);
    EXPECT_EQ(room_c02_passer_b_voice, 255);
    EXPECT_EQ(count(events, "sound music"), 0);
    // The fresh set-up: stream 23 on 0 (unless one plays), 28 on 2.
    room_c02_fresh_setup();
    EXPECT_TRUE(in_order(events, {"sound sound 0 S23", "sound sound 2 S28"}));
    events.clear();
    // A second set-up does not restart stream 0, which is already playing, but starts stream 2
    // again.
    room_c02_fresh_setup();
    EXPECT_EQ(count(events, "sound sound 0"), 0);
    EXPECT_EQ(count(events, "sound sound 2 S28"), 1);
}

TEST_F(RoomC02, TheMainStopsThePassersOnEveryWayOut) {
    // A refused load (the file gone) leaves the main at once; the passers
    // of before stop all the same.
    load();
    room_c02_passer_b_voice = play_effect(125, 840.0f, 1000.0f, 160.0f, 0.0f, 0);
    const u8 voice = room_c02_passer_b_voice;
    ASSERT_LT(voice, 10);
    // `std::remove` returns 0 on success, so the room's file is gone before the main runs.
    ASSERT_EQ(std::remove(data("RESOURCE/RESOURCE.C02").c_str()), 0);
    room_id = kRoomC02FromSouth;
    room_c02_main();
    EXPECT_EQ(room_c02_passer_b_voice, 255);
    EXPECT_NE(effect_status(voice), SOUND_STATUS_PLAYING);
}

TEST_F(RoomC02, AFloorlessColumnSnapsToThePlayersFeet) {
    // Column 50 gets zone value 40 on every row of the forged plan; indexing is row-major with the
    // room's width of 2164.
    forge::RoomFilePlan plan = forge::room_c02_plan();
    for (int y = 0; y < 600; ++y) plan.zones[static_cast<size_t>(y) * 2164 + 50] = 40;  // no walk area
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.C02"), forge::build_room_file(plan)));
    // The snap at column 50 finds no floor and falls back to the player's feet, (900, 500). Column
    // 60 keeps its x, and its y moves down to 380, the first floor row below the clicked 300.
    load(kRoomC02FromSouth, 900, 500, 3);
    i16 x = 50, y = 300;
    room_walk_snap_hook(&x, &y);
    EXPECT_EQ(x, 900);
    EXPECT_EQ(y, 500);
    x = 60;
    y = 300;
    room_walk_snap_hook(&x, &y);
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 380);
}

TEST_F(RoomC02, LayerFramesBeyondAByteReachTheRender) {
    load();
    // Frame 600 is still inside passer B's bank and logs nothing. Frame 700 is past its 654 frames
    // and logs, so frames above 255 reach the render at full width.
    room_c02_passer_b_frame = 600;
    room_c02_passer_b_dirty = 1;
    room_c02_render();
    EXPECT_EQ(count(events, "layer 40"), 0);
    room_c02_passer_b_frame = 700;
    room_c02_render();
    EXPECT_TRUE(in_order(events, {"layer 40 frame 700 beyond its 654 frames"}));
    // The pose variant: bank 49 in the player's place.
    events.clear();
    // In the pose variant, frame 84 is the last valid frame of bank 49; frame 85 logs, yet
    // `room_c02_pose_frame` still records 85.
    room_c02_render_pose(49, 84);
    room_c02_render_pose(49, 85);
    EXPECT_TRUE(in_order(events, {"layer 49 frame 85 beyond its 85 frames"}));
    EXPECT_EQ(room_c02_pose_frame, 85);
}

// --- the title screen ---------------------------------------------------------------------------

TEST_F(RoomC02, TheTitleShowsItsFifteenStepsOrEndsOnASkip) {
    load(kRoomC02Opening);
    EXPECT_EQ(room_c02_title_screen(), LEAD_IN_RAN);
    // Thirteen pictures, then the closing sound.
    EXPECT_EQ(count(events, "sound ui 0 G12"), 14);
    EXPECT_TRUE(in_order(events, {"sound ui 0 G126"}));
    EXPECT_EQ(scroll_x, 0);
    events.clear();
    load(kRoomC02Opening);
    skip_flag = 1;
    // With the skip raised, the title ends as skipped before any picture sounds.
    EXPECT_EQ(room_c02_title_screen(), LEAD_IN_SKIPPED);
    EXPECT_EQ(count(events, "sound ui"), 0);
    skip_flag = 0;
}

// The shared lead-in player left by the menu: a load there (the chapter
// check set) ends it as left, not as skipped; a menu closed again goes on.
class LeadInMenu : public test::HeadlessTest {};

// A bare engine with no room loaded: tick flag 20 and bank 51 marked absent. With the menu
// requested, the chapter check flag alone decides between `LEAD_IN_LEFT` (1) and `LEAD_IN_RAN`
// (0). Both cases must clear the request and keep the room id.
TEST_F(LeadInMenu, ALoadInTheMenuLeavesAResumeGoesOn) {
    ASSERT_TRUE(allocate_engine_memory());
    room_width = 1024;
    room_height = 600;
    reset_timer_counters();
    ASSERT_TRUE(plat::start_timer(timer_callback));
    free_room_tick_flags();
    TickFlag* tick = room_tick_flag(20);
    sprite_pool_offsets[51] = kNoBank;
    const u8 list[4] = {0, 0, kLeadInNoPicture, 1};
    skip_flag = 0;
    struct Case {
        u8 check;
        LeadInEnd end;
    } cases[] = {{1, LEAD_IN_LEFT}, {0, LEAD_IN_RAN}};
    for (const Case& c : cases) {
        room_id = kRoomC02Opening;
        chapter_check_flag = c.check;
        menu_request = 1;
        EXPECT_EQ(play_lead_in_pictures(51, list, 4, tick), c.end) << int(c.check);
        EXPECT_EQ(menu_request, 0);
        EXPECT_EQ(room_id, kRoomC02Opening);
    }
    // Cleared again because `chapter_check_flag` is a global read by other tests.
    chapter_check_flag = 0;
    plat::stop_timer();
    free_engine_memory();
}

// The opening after a title the menu ended: the room id the menu left stands.
TEST_F(RoomC02, TheOpeningKeepsTheMenusEnd) {
    // The room id is set to quit before the opening: the opening must keep it, release passer A's
    // voice and say nothing.
    load(kRoomC02Opening);
    room_c02_passer_a_voice = play_effect(124, 1000.0f, 1000.0f, 50.0f, 0.0f, 0);
    room_id = kRoomQuit;
    room_c02_opening();
    EXPECT_EQ(room_id, kRoomQuit);
    EXPECT_EQ(room_c02_passer_a_voice, 255);
    EXPECT_EQ(count(events, "say "), 0);
}

// --- texts ----------------------------------------------------------------------------------

TEST_F(RoomC02, TheTextsPassTheMemberCheck) {
    // The text member check returns the names it found broken, and the failure message joins them
    // with spaces.
    const test::RoomTextRow* row = test::room_text_row("C02");
    ASSERT_NE(row, nullptr);
    std::vector<std::string> broken = test::check_room_text_operation(room_c02_texts, *row);
    EXPECT_TRUE(broken.empty()) << [&] {
        std::string s;
        for (const std::string& b : broken) s += b + " ";
        return s;
    }();
    room_c02_texts();
    EXPECT_STREQ(hotspot_names[1], "LANDSTRASSE");
    // The two literals are joined at compile time; the split ends the hex escape, so `\xC4` stays
    // one byte ahead of "RCAMP".
    EXPECT_STREQ(hotspot_names[3], "MILIT\xC4" "RCAMP");
    EXPECT_STREQ(hotspot_names[10], "SOLDAT");
    EXPECT_STREQ(hotspot_names[19], "BEWEGUNGSMELDER");
    EXPECT_STREQ(hotspot_verb_texts[10][3], "SPRICH MIT DEM SOLDATEN");
    EXPECT_STREQ(hotspot_verb_texts[0][0], "GEH IN RICHTUNG");
}

// --- the room's main on the demo data -----------------------------------------------------------

class RoomC02Game : public test::RoomGameTest {
   protected:
    // Every run of this suite uses the game binary and a default bound of 40000 ticks.
    static std::vector<std::string> run_game(const std::string& name, const std::string& options,
                                             const std::string& script, int max_ticks = 40000) {
        return run_in_suite(ZEF_GAME, name, options, script, max_ticks);
    }
};

// A hotspot's band as "x y" for the input script: the forged band row of that hotspot plus 84, at
// x = 500 by default.
std::string band(u8 hotspot, int x = 500) {
    return std::to_string(x) + " " + std::to_string(forge::room_c02_band_row(hotspot) + 84);
}

TEST_F(RoomC02Game, TheHighwayItsExitsAndTheAmbience) {
    // Idle first (the passers and the flock), then the north exit (refused
    // before C15), a single click on the camp, the south exit.
    const std::string exit_click = [] {
        // For hotspots 1, 3 and 2 in turn: wait, idle, move onto the band, and click. Only the
        // camp gets a right click first, to reach the second verb of its pair; these clicks appear
        // in the trace as handlers 302, 306 and 304.
        std::string s;
        // The roads show their exit at once; the camp's exit is the second verb of its pair.
        for (u8 h : {1, 3, 2})
            s += "wait 600\nidle 6000\nmove " + band(h) + "\nwait 50\n" + (h == 3 ? "rclick " + band(h) + "\nwait 100\n" : "") +
                 "click " + band(h) + "\n";
        return s;
    }();
    std::vector<std::string> trace = run_game("highway", "--start-room 3021 --seed 7",
                                              "wait 3000\n" + exit_click + "until 8000 leave 3021\n", 60000);
    EXPECT_TRUE(in_order(trace, {"enter 3021 fresh", "sound sound 0 S23", "sound sound 2 S28", "entry 3021",
                                 "sound music 1 M0"}));
    // The prefix also matches longer effect numbers that start with 12, such as the passers' 124
    // and 125; either of voices 0 and 1 counts.
    EXPECT_GT(count(trace, "sound effect 0 S12") + count(trace, "sound effect 1 S12"), 0);
    EXPECT_TRUE(in_order(trace, {"handler 302", "say 1 2 1", "handler 306", "say 1 6", "handler 304",
                                 "say 1 4 0", "leave 3021 3150"}));
}

TEST_F(RoomC02Game, TheOpeningUntouched) {
    std::vector<std::string> trace = run_game("opening", "--start-room 3020 --seed 7", "until 60000 leave 3020\n", 70000);
    // As in the title test, 14 counts thirteen pictures and the closing "G126".
    EXPECT_EQ(count(trace, "sound ui 0 G12"), 14);
    EXPECT_TRUE(in_order(trace, {"entry 3020",  "sound ui 0 G126", "sound music 0 M0", "say 1 0 0",   "say 1 0 2",
                                 "say 1 0 3",   "say 1 0 4",       "sequence 49 57",   "say 1 0 19",  "say 1 0 5",
                                 "say 1 0 6",   "say 1 0 7",       "say 1 0 8",        "say 1 0 1",   "sequence 49 17",
                                 "say 1 0 9",   "say 1 0 10",      "say 1 0 11",       "say 1 0 12",  "say 1 0 13",
                                 "say 1 0 15",  "leave 3020 3190"}));
}

TEST_F(RoomC02Game, TalkingToTheSoldierAndHisLeaving) {
    // The soldier's band shows the talk verb first; row 0 of the raised
    // band is the leave option.
    std::vector<std::string> trace = run_game(
        "talk", "--start-room 3021 --seed 7",
        "wait 1500\nidle 6000\nmove " + band(10) + "\nwait 50\nclick " + band(10) +
            "\nuntil 3000 dialogue 0 0\nwait 150\nmove 500 614\nwait 20\nclick 500 614\nuntil 30000 leave 3021\n",
        40000);
    // Clicking the soldier's band calls handler 318. Row 0 of the raised panel, at y = 614,
    // chooses option 0, whose lines lead into the soldier's leaving and the room change to 3190.
    EXPECT_TRUE(in_order(trace, {"handler 318", "dialogue 0 0 0", "dialogue choice 0", "say 1 80 0", "say 1 90 0",
                                 "say 1 0 11", "say 1 90 1", "say 1 0 13", "say 1 0 15", "leave 3021 3190"}));
}

TEST_F(RoomC02Game, EscDuringTheTitleLeavesFor3191WithoutALine) {
    std::vector<std::string> trace =
        run_game("title-esc", "--start-room 3020 --seed 7", "until 2000 sound ui 0 G12\nkey esc\nwait 400\n", 4000);
    // Esc right after the first picture leaves for 3191, and no line is said at any point.
    EXPECT_TRUE(in_order(trace, {"entry 3020", "sound ui 0 G12", "leave 3020 3191"}));
    EXPECT_EQ(count(trace, "say "), 0);
}

TEST_F(RoomC02Game, TheReturnFromC01) {
    std::vector<std::string> trace = run_game("return", "--start-room 3022 --seed 7", "until 20000 say 1 0 18\n", 30000);
    EXPECT_TRUE(in_order(trace, {"entry 3022", "say 1 0 16", "say 1 0 17", "say 1 0 18"}));
}

}  // namespace
