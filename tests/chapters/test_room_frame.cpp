// The shared room frame: depth clamping, the resets, the wait family and
// scripted walks; the room main's fresh and resumed paths, entries by id,
// requests, the exit test and the registration, run on doubles of a room.
#include <cstring>
#include <string>
#include <vector>

#include "chapters/common/room_frame.h"
#include "chapters/common/room_main.h"
#include "engine/timer.h"
#include "engine/game_state.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "scene/camera.h"
#include "scene/clicks.h"
#include "engine/present.h"
#include "scene/cursor.h"
#include "scene/hooks.h"
#include "scene/particles.h"
#include "scene/player_draw.h"
#include "scene/speech.h"
#include "scene/walk.h"
#include "tests/engine/engine_fixture.h"

namespace {

// Every trace line received since the last clear, in the order written; SetUp and each table case
// clear it so a check sees only its own run.
std::vector<std::string> lines;
// Trace listener. Besides storing each line, it posts a full Tab press (down, then up) when the
// inventory screen opens, so a pass that serves an inventory request returns instead of waiting
// for input.
void keep_line(const char* line) {
    lines.emplace_back(line);
    // The inventory screen waits for the player: Tab closes it again.
    if (std::strcmp(line, "inventory open") == 0) {
        plat::Message key;
        key.type = plat::MsgType::KeyDown;
        key.key = plat::Key::Tab;
        plat::post_message(key);
        key.type = plat::MsgType::KeyUp;
        plat::post_message(key);
    }
}

// Each test starts with a display, an empty trace, reset room hooks, and do-nothing ambience and
// wait extras, so no room code runs between passes unless a test installs it.
class RoomFrame : public test::EngineTest {
   protected:
    void SetUp() override {
        EngineTest::SetUp();
        start_display("565");
        lines.clear();
        // Installed after the clear, so lines left over from earlier tests cannot reach the
        // expectations.
        set_trace_listener(keep_line);
        reset_room_hooks();
        room_ambience_tick = do_nothing;
        room_wait_extra = do_nothing;
    }
    void TearDown() override {
        // The listener is removed before the base teardown, so nothing traced during teardown
        // lands in the shared vector.
        set_trace_listener(nullptr);
        EngineTest::TearDown();
    }
    // The trace lines the framework writes.
    static std::vector<std::string> frame_lines() {
        // Keeps only the framework's own lines, those starting with enter, entry, leave or
        // request, in the order they were written. rfind with position 0 is a starts-with test, so
        // a prefix further inside a line does not count.
        std::vector<std::string> out;
        for (const std::string& l : lines)
            for (const char* head : {"enter ", "entry ", "leave ", "request "})
                if (l.rfind(head, 0) == 0) out.push_back(l);
        return out;
    }
};

// Lines below 1 give scale 1, lines above 600 give 600, and lines in between give their own value.
// For example, -46 gives 1 and 601 gives 600, and 70000, beyond a u16, still gives 600 rather than
// a wrapped value.
TEST(ClampDepthScale, HoldsEveryLineInsideTheDrawableScales) {
    struct Case {
        int line;
        u16 scale;
    } cases[] = {{-46, 1}, {0, 1}, {1, 1}, {160, 160}, {455, 455}, {564, 564}, {600, 600}, {601, 600}, {70000, 600}};
    for (const Case& c : cases) EXPECT_EQ(clamp_depth_scale(c.line), c.scale) << c.line;
}

// One field of each kind is set to a non-default value, then reset_room_frame_state must clear
// them all. The light zone goes to 255, not 0.
TEST_F(RoomFrame, ResetBeforeConstantDataLeavesNothingOfTheLastRoom) {
    scroll_x = 300;
    scroll_max_x = 800;
    scroll_factor_x = 0.72f;
    depth_split_y_a[5] = 400;
    depth_scale_at_b[5] = 455;
    // This writes the named slope and reads depth_slopes[2], relying on the named lines being
    // aliases of the array's entries, as checked at the end of the test.
    depth_slope_3 = 1.5f;
    depth_offsets[5] = 2.0f;
    current_light_zone = 2;
    footprints_enabled = 1;
    particle_group_count = 3;
    reset_room_frame_state();
    EXPECT_EQ(scroll_x, 0);
    EXPECT_EQ(scroll_max_x, 0);
    EXPECT_EQ(scroll_factor_x, 0.0f);
    EXPECT_EQ(depth_split_y_a[5], 0);
    EXPECT_EQ(depth_scale_at_b[5], 0);
    EXPECT_EQ(depth_slopes[2], 0.0f);
    EXPECT_EQ(depth_offsets[5], 0.0f);
    EXPECT_EQ(current_light_zone, 255);
    EXPECT_EQ(footprints_enabled, 0);
    EXPECT_EQ(particle_group_count, 0);
    // The named lines are the array's first entries.
    depth_slope_2 = 3.0f;
    EXPECT_EQ(depth_slopes[1], 3.0f);
}

// Waits: how many passes each runs, in which order the steps come, and what
// ends it.
std::string order;
// Number of times counting_step ran in the current case.
int passes;
// Pass count at which the wait counts as done; 0 means done before any pass.
int done_after;
bool done_by_count() { return passes >= done_after; }
void ambience_step() { order += 'a'; }
void counting_step() {
    order += 's';
    ++passes;
}

// Every case builds a one-step WaitSpec from its flags. For example, the "three passes" case has
// done_after 3: the step runs three times, done_by_count then holds, and the wait ends with
// WAIT_DONE and the order "asasas". With at_least_once false and done_after 0, no pass runs at
// all.
TEST_F(RoomFrame, WaitBuilderPassesEndsAndBounds) {
    struct Case {
        const char* name;
        int done_after;
        bool at_least_once;
        bool ends_on_skip;
        u32 skip;
        u8 menu;
        u32 bound_ms;
        WaitEnd end;
        int passes;
        // Defaults to false, so only the rows marked as input waits set it.
        bool ends_on_menu = false;
    } cases[] = {
        {"done at once, one pass first", 0, true, false, 0, 0, 0, WAIT_DONE, 1},
        {"done at once, no pass", 0, false, false, 0, 0, 0, WAIT_DONE, 0},
        {"three passes", 3, true, false, 0, 0, 0, WAIT_DONE, 3},
        {"skip ends it before any pass", 3, true, true, 1, 0, 0, WAIT_SKIPPED, 0},
        // Esc outside a cut-scene raises only menu_request: a skippable wait
        // goes on, and the request stays for the room's input.
        {"a menu request does not end a skippable wait", 3, true, true, 0, 1, 0, WAIT_DONE, 3},
        {"an input wait ends on a menu request", 3, true, false, 0, 1, 0, WAIT_SKIPPED, 0, true},
        {"an input wait ends on a skip when asked", 3, true, true, 1, 0, 0, WAIT_SKIPPED, 0, true},
        {"an input wait without Esc runs on", 3, true, true, 0, 0, 0, WAIT_DONE, 3, true},
        {"skip ignored where not asked", 3, true, false, 1, 1, 0, WAIT_DONE, 3},
        {"bound ends a wait that never ends", 1000000, true, false, 0, 0, 100, WAIT_TIMED_OUT, -1},
    };
    for (const Case& c : cases) {
        order.clear();
        passes = 0;
        done_after = c.done_after;
        skip_flag = c.skip;
        menu_request = c.menu;
        // Set for each case because SetUp leaves the ambience as do_nothing, which would leave the
        // 'a' letters out of the order.
        room_ambience_tick = ambience_step;
        WaitSpec wait;
        wait.done = done_by_count;
        wait.steps[0] = counting_step;
        wait.at_least_once = c.at_least_once;
        wait.ends_on_skip = c.ends_on_skip;
        wait.ends_on_menu = c.ends_on_menu;
        wait.bound_ms = c.bound_ms;
        // Read before the wait so the timed-out case can measure how long the bound let it run.
        u32 start = plat::ticks_ms();
        EXPECT_EQ(run_wait(wait), c.end) << c.name;
        EXPECT_EQ(menu_request, c.menu) << c.name;  // a wait never takes the request
        // A passes value of -1 marks the bounded case: its pass count depends on machine speed, so
        // the test checks elapsed time instead. For a 100 ms bound, it must take at least 100 ms
        // and under 150.
        if (c.passes >= 0) {
            EXPECT_EQ(passes, c.passes) << c.name;
        } else {
            u32 spent = plat::ticks_ms() - start;
            EXPECT_GE(spent, c.bound_ms) << c.name;
            EXPECT_LT(spent, c.bound_ms + 50) << c.name;
        }
        // The ambience comes first in every pass.
        std::string expected;
        for (int i = 0; i < passes; ++i) expected += "as";
        EXPECT_EQ(order, expected) << c.name;
    }
    // Restored so later tests do not start with a pending skip or menu request.
    skip_flag = 0;
    menu_request = 0;
}

// Elapsed time is an unsigned u32 difference, which still comes out right if the tick counter
// wraps between the two reads. Even 0 ms must return WAIT_DONE, within 30 ms.
TEST_F(RoomFrame, WaitMsUsesTheUnsignedDifferenceOfTheClock) {
    for (u32 ms : {0u, 10u, 250u}) {
        u32 start = plat::ticks_ms();
        EXPECT_EQ(wait_ms(ms), WAIT_DONE);
        u32 spent = plat::ticks_ms() - start;
        EXPECT_GE(spent, ms);
        EXPECT_LT(spent, ms + 30);
    }
}

// With speech_active set, the speech wait would not end on its own, so only room_id being
// kRoomQuit can end it, with WAIT_LEFT. The walk wait then checks the second way out:
// quit_requested while in an ordinary room.
TEST_F(RoomFrame, WaitsEndWhenTheGameEnds) {
    speech_active = 1;
    room_id = kRoomQuit;
    EXPECT_EQ(wait_while_speaking(), WAIT_LEFT);
    room_id = 8100;
    quit_requested.store(1);
    EXPECT_EQ(wait_walk(), WAIT_LEFT);
    quit_requested.store(0);
    speech_active = 0;
}

// Scripted walks: the walk hook's arguments, where the walk starts from.
struct WalkCall {
    i16 x0, y0, x1, y1;
    u8 facing, no_stop;
};
// One entry per walk-hook call; each case expects exactly one.
std::vector<WalkCall> walk_calls;
void record_walk(i16 x0, i16 y0, i16 x1, i16 y1, u8 facing, u8 no_stop) {
    walk_calls.push_back({x0, y0, x1, y1, facing, no_stop});
}
// Used as room_wait_extra, so a waited walk's wait sees the walk end on its first pass. The
// registration test also uses it as a marker value for handler slots.
void stop_walking() { player_walking = 0; }

// Only path entries 0 and 4 are filled. A walk starts from the shown step, which is the last path
// entry, or entry 0 when the path is empty. With a total of 5, entry 4 at (1550, 470) is the
// start, so walking to (1400, 520) plans from there.
TEST_F(RoomFrame, ScriptedWalksPlanFromTheShownStep) {
    room_walk_hook = record_walk;
    room_wait_extra = stop_walking;
    path_table[0] = {};
    path_table[0].x = 10;
    path_table[0].y = 500;
    path_table[4] = {};
    path_table[4].x = 1550;
    path_table[4].y = 470;
    struct Case {
        const char* name;
        u16 total;
        void (*run)();
        WalkCall call;
        u16 total_after;
        bool waited;
    } cases[] = {
        {"walk from the last step", 5, [] { start_scripted_walk(1400, 520, 3, 0); }, {1550, 470, 1400, 520, 3, 0}, 4,
         true},
        // At 0 the count must not wrap to 65535.
        {"walk with an empty path", 0, [] { start_scripted_walk(200, 520, 255, 255); },
         {10, 500, 200, 520, 255, 255}, 0, true},
        {"turn in place", 5, [] { turn_in_place(2); }, {1550, 470, 1550, 470, 2, 0}, 4, true},
        {"to a hotspot", 5, [] { walk_to_hotspot(2); }, {1550, 470, 350, 575, 6, 0}, 4, true},
        // The unwaited start: planned the same way, left walking for the loop.
        {"begun from the last step", 5, [] { begin_scripted_walk(1400, 520, 3, 255); },
         {1550, 470, 1400, 520, 3, 255}, 4, false},
        {"begun with an empty path", 0, [] { begin_scripted_walk(200, 520, 255, 0); }, {10, 500, 200, 520, 255, 0},
         0, false},
    };
    // Hotspot 2's walk point and facing, which the "to a hotspot" case expects as the goal (350,
    // 575) and facing 6.
    hotspot_walk_points[2] = {350, 575};
    hotspot_facing[2] = 6;
    for (const Case& c : cases) {
        walk_calls.clear();
        Total_camino = c.total;
        // Puts the shown step where the walk code reads its start: entry total-1, or entry 0 when
        // the total is 0.
        player_step = path_table[c.total ? c.total - 1 : 0];
        c.run();
        // ASSERT rather than EXPECT, so the reads below never index an empty vector.
        ASSERT_EQ(walk_calls.size(), 1u) << c.name;
        const WalkCall& w = walk_calls[0];
        EXPECT_EQ(w.x0, c.call.x0) << c.name;
        EXPECT_EQ(w.y0, c.call.y0) << c.name;
        EXPECT_EQ(w.x1, c.call.x1) << c.name;
        EXPECT_EQ(w.y1, c.call.y1) << c.name;
        EXPECT_EQ(w.facing, c.call.facing) << c.name;
        EXPECT_EQ(w.no_stop, c.call.no_stop) << c.name;
        // Every start resets the step index to 1, waited or not.
        EXPECT_EQ(path_step_index, 1) << c.name;
        // A waited walk ran its wait until the walk ended; a begun one ran none.
        EXPECT_EQ(player_walking, c.waited ? 0 : 1) << c.name;
        // The stored goal must match the goal passed to the hook.
        EXPECT_EQ(walk_goal_x, c.call.x1) << c.name;
        EXPECT_EQ(walk_goal_y, c.call.y1) << c.name;
    }
    player_walking = 0;
}

// Registration: slots 301-370 of the last room are emptied first.
void hooks_double() { room_render_hook = default_render_hook; }
// Writes slot 301. It can only survive if the emptying of the last room's slots happens before
// this function runs.
void own_slots() { handler_table[301] = hooks_double; }

// Every slot starts as stop_walking as a marker. After registration, slots 302 to 370 must be
// do_nothing and slot 301 must hold what own_slots wrote, while slots 0 to 300 keep the marker.
TEST_F(RoomFrame, RegistrationEmptiesTheLastRoomsSlots) {
    for (int slot = 0; slot < kHandlerSlots; ++slot) handler_table[slot] = stop_walking;
    room_register(hooks_double, own_slots);
    EXPECT_EQ(handler_table[301], hooks_double);
    for (int slot : {302, 317, 318, 370}) EXPECT_EQ(handler_table[slot], do_nothing) << slot;
    // The chapter's slots stay.
    for (int slot : {0, 1, 37, 300}) EXPECT_EQ(handler_table[slot], stop_walking) << slot;
}

// The room main on doubles: no file, the loop's passes counted by the
// room's per-frame routine, which leaves after a given pass.
int frame_passes;
// The pass on which per_frame_double moves room_id to leave_to. It defaults to 3, so a fresh loop
// runs three passes.
int leave_after_pass;
u16 leave_to;
// Count of render_double calls. For example, a fresh walking room shows 2 renders over 3 passes,
// and a resumed one shows 3 because of its extra render before the loop.
int renders;
int entries_run;
int cleanups;
// 0 leaves room_id unchanged, so the entry does not leave.
u16 entry_leaves_to;
int render_double() {
    ++renders;
    return 0;
}
void per_frame_double() {
    if (++frame_passes >= leave_after_pass) room_id = leave_to;
}
void entry_double() {
    ++entries_run;
    if (entry_leaves_to) room_id = entry_leaves_to;
}
void cleanup_double() { ++cleanups; }
// The room's sequence. It counts as an entry run and always moves to 8100.
void story_double() {
    ++entries_run;
    room_id = 8100;
}

TEST_F(RoomFrame, RoomMainPathsOverFormsAndSides) {
    // The two tables differ only in the third field: whether an entry that changes room_id returns
    // from the main at once.
    static const RoomEntry entries_keep[] = {{9902, entry_double, false}};
    static const RoomEntry entries_return[] = {{9902, entry_double, true}};
    struct Case {
        const char* name;
        RoomForm form;
        RoomSide side;
        const RoomEntry* entries;
        u16 start_id;
        u8 resumed;
        u16 resume_exit;
        u16 entry_leaves_to;
        std::vector<std::string> trace;
        int passes;
        int renders;
        u16 room_after;
        bool cursor_shown;
    } cases[] = {
        {"fresh, no entry for the id", ROOM_FORM_WALKING, ROOM_SIDE_AC, entries_keep, 9900, 0, 0, 0,
         {"enter 9900 fresh", "leave 9900 9999"}, 3, 2, 9999, false},
        {"fresh, the entry of the exact id", ROOM_FORM_WALKING, ROOM_SIDE_AC, entries_keep, 9902, 0, 0, 0,
         {"enter 9902 fresh", "entry 9902", "leave 9902 9999"}, 3, 2, 9999, false},
        {"an entry that leaves goes on to the loop's exit test", ROOM_FORM_WALKING, ROOM_SIDE_AC, entries_keep,
         9902, 0, 0, 9950, {"enter 9902 fresh", "entry 9902", "leave 9902 9950"}, 1, 0, 9950, false},
        {"an entry marked returning returns at once", ROOM_FORM_WALKING, ROOM_SIDE_AC, entries_return, 9902, 0,
         0, 9950, {"enter 9902 fresh", "entry 9902", "leave 9902 9950"}, 0, 0, 9950, false},
        {"on the later sides every entry that leaves returns", ROOM_FORM_WALKING, ROOM_SIDE_CG, entries_keep,
         9902, 0, 0, 9950, {"enter 9902 fresh", "entry 9902", "leave 9902 9950"}, 0, 0, 9950, false},
        {"resumed: no entry, one render, then the loop", ROOM_FORM_WALKING, ROOM_SIDE_AC, entries_keep, 9902, 1,
         0, 0, {"enter 9902 resumed", "leave 9902 9999"}, 3, 3, 9999, false},
        {"close-up fresh", ROOM_FORM_CLOSE_UP, ROOM_SIDE_AC, entries_keep, 9900, 0, 0, 0,
         {"enter 9900 fresh", "leave 9900 9999"}, 3, 2, 9999, false},
        {"story: its sequence, no loop", ROOM_FORM_STORY, ROOM_SIDE_CG, nullptr, 9900, 0, 0, 0,
         {"enter 9900 fresh", "entry 9900", "leave 9900 8100"}, 0, 0, 8100, false},
        {"story without entries: another id of its range runs nothing", ROOM_FORM_STORY, ROOM_SIDE_CG, nullptr,
         9902, 0, 0, 0, {"enter 9902 fresh", "leave 9902 9902"}, 0, 0, 9902, false},
        // By id: the entry of the id it was entered with, not the first id's sequence.
        {"story by id: the entry of its id", ROOM_FORM_STORY, ROOM_SIDE_CG, entries_keep, 9902, 0, 0, 9950,
         {"enter 9902 fresh", "entry 9902", "leave 9902 9950"}, 0, 0, 9950, false},
        {"story by id: an id without an entry runs nothing", ROOM_FORM_STORY, ROOM_SIDE_AC, entries_keep, 9900, 0,
         0, 0, {"enter 9900 fresh", "leave 9900 9900"}, 0, 0, 9900, false},
        {"story by id resumed: no entry, its exit id", ROOM_FORM_STORY, ROOM_SIDE_CG, entries_keep, 9902, 1, 8100,
         0, {"enter 9902 resumed", "leave 9902 8100"}, 0, 0, 8100, false},
        {"story resumed goes to its exit id", ROOM_FORM_STORY, ROOM_SIDE_CG, nullptr, 9900, 1, 8100, 0,
         {"enter 9900 resumed", "leave 9900 8100"}, 0, 0, 8100, false},
        {"scene resumed with no exit id renders once and returns", ROOM_FORM_SCENE, ROOM_SIDE_BD, nullptr, 9900,
         1, 0, 0, {"enter 9900 resumed", "leave 9900 9900"}, 0, 1, 9900, true},
    };
    for (const Case& c : cases) {
        lines.clear();
        frame_passes = renders = entries_run = cleanups = 0;
        leave_after_pass = 3;
        leave_to = 9999;
        entry_leaves_to = c.entry_leaves_to;
        room_render_hook = render_double;
        // The room's ids are 9900 to 9903, so start ids 9900 and 9902 both lie inside its range.
        RoomDesc room{9900, 9903};
        room.form = c.form;
        room.side = c.side;
        room.entries = c.entries;
        // An entry_count of 0 goes with a null table, as the story rows without entries need.
        room.entry_count = c.entries ? 1 : 0;
        room.per_frame = per_frame_double;
        room.exit_cleanup = cleanup_double;
        room.resume_exit_id = c.resume_exit;
        // Set on every case, but the traces show it running only for the story rows without an
        // entries table, and only when entered at id 9900.
        room.sequence = story_double;
        // Whatever way the main returns, the room's leave hook runs once.
        static int leaves;
        leaves = 0;
        room.on_leave = [] { ++leaves; };
        // A resumed room's clean-up runs before it goes on at its exit id.
        static std::vector<u16> resume_cleanups;
        resume_cleanups.clear();
        // Records room_id at the time the clean-up runs. It is expected only when the room is
        // resumed with a non-zero exit id, and then with room_id still equal to the start id.
        room.resume_cleanup = [] { resume_cleanups.push_back(room_id); };
        room_id = c.start_id;
        // A non-zero flag sends the main down the resumed path. Every row expects the flag back at
        // 0 afterwards.
        chapter_check_flag = c.resumed;
        cutscene_running = 1;
        skip_flag = 1;
        // Scene flags are set and the cursor hidden before the run, so the checks below see what
        // the main itself changed. Only the resumed scene row expects the cursor shown.
        hide_cursor();
        room_run_main(room);
        EXPECT_EQ(frame_lines(), c.trace) << c.name;
        EXPECT_EQ(frame_passes, c.passes) << c.name;
        EXPECT_EQ(renders, c.renders) << c.name;
        EXPECT_EQ(room_id, c.room_after) << c.name;
        EXPECT_EQ(chapter_check_flag, 0) << c.name;
        EXPECT_EQ(cursor_visible != 0, c.cursor_shown) << c.name;
        EXPECT_EQ(leaves, 1) << c.name;
        EXPECT_EQ(resume_cleanups,
                  c.resumed && c.resume_exit ? std::vector<u16>{c.start_id} : std::vector<u16>{})
            << c.name;
        // The exit clean-up is checked only for rows whose loop ran.
        if (c.passes) {
            EXPECT_EQ(cleanups, 1) << c.name;
        }
        if (c.resumed) {
            // A load out of a scene must let Esc open the menu again.
            EXPECT_EQ(cutscene_running, 0) << c.name;
            EXPECT_EQ(skip_flag, 0u) << c.name;
        }
        cutscene_running = 0;
        skip_flag = 0;
    }
}

// leave_after_pass is 1000, so the single pass never leaves and only the requests change the
// trace. Inventory is traced before help. Both requests end cleared even when help is not served,
// and only served help writes 32767 to drawn_scroll_x.
TEST_F(RoomFrame, RequestsAreServedOptionsFirstAndHelpOnlyWhereServed) {
    room_render_hook = render_double;
    struct Case {
        u8 options, inventory;
        u32 help;
        bool serves_help;
        std::vector<std::string> trace;
    } cases[] = {
        {0, 1, 1, true, {"request inventory", "request help"}},
        {0, 0, 1, false, {}},
        {0, 1, 0, true, {"request inventory"}},
    };
    for (const Case& c : cases) {
        lines.clear();
        frame_passes = 0;
        leave_after_pass = 1000;
        room_id = 9900;
        chapter_check_flag = 0;
        RoomDesc room{9900, 9903};
        room.per_frame = per_frame_double;
        room.serves_help = c.serves_help;
        options_request = c.options;
        inventory_request = c.inventory;
        help_request = c.help;
        drawn_scroll_x = 0;
        // True because room_id stays at 9900, inside the room's range, and no load flag is set.
        EXPECT_TRUE(room_frame_pass(room));
        EXPECT_EQ(frame_lines(), c.trace);
        EXPECT_EQ(inventory_request, 0);
        EXPECT_EQ(help_request, 0u);
        // Help forces a full redraw.
        EXPECT_EQ(drawn_scroll_x == 32767, c.help && c.serves_help);
    }
}

// The loop range is 9900 to 9902, narrower than the room's ids. So 9903 leaves although it is a
// room id, 9899 leaves from below, and 9901 leaves only because the load flag is set. A leaving
// pass renders nothing, runs the exit clean-up once and hides the cursor, which show_cursor makes
// visible beforehand.
TEST_F(RoomFrame, TheExitTestLeavesOutsideTheLoopsRangeOrAfterALoad) {
    room_render_hook = render_double;
    struct Case {
        u16 id;
        u8 check;
        bool goes_on;
    } cases[] = {{9900, 0, true}, {9902, 0, true}, {9903, 0, false}, {9899, 0, false}, {9901, 1, false}};
    for (const Case& c : cases) {
        RoomDesc room{9900, 9903};
        room.loop_first = 9900;
        room.loop_last = 9902;  // narrower than the ids
        room.per_frame = do_nothing;
        room.exit_cleanup = cleanup_double;
        room_id = c.id;
        chapter_check_flag = c.check;
        show_cursor();
        renders = cleanups = 0;
        EXPECT_EQ(room_frame_pass(room), c.goes_on) << c.id;
        EXPECT_EQ(renders, c.goes_on ? 1 : 0) << c.id;
        EXPECT_EQ(cleanups, c.goes_on ? 0 : 1) << c.id;
        EXPECT_EQ(cursor_visible != 0, c.goes_on) << c.id;
    }
    chapter_check_flag = 0;
}

// The tick starts at 2. A room that runs the player tick sets it to 1 in its pass, and one that
// does not leaves the 2 in place.
TEST_F(RoomFrame, AWalkingRoomWithoutThePlayerTickLeavesItsTickAlone) {
    room_render_hook = render_double;
    for (bool ticks : {true, false}) {
        SCOPED_TRACE(ticks);
        RoomDesc room{9900, 9903};
        room.per_frame = do_nothing;
        room.runs_player_tick = ticks;
        room_id = 9900;
        chapter_check_flag = 0;
        anim_tick_player.store(2);
        EXPECT_TRUE(room_frame_pass(room));
        EXPECT_EQ(anim_tick_player.load(), ticks ? 1 : 2);
    }
}

}  // namespace
