// The groups of rooms inside the shared room main: their waits, fresh
// entries, layer step, entries that leave, input and exit clean-ups; the
// story and scene forms fresh and resumed; registration between rooms; the
// unskippable players; and three forms run headless through the room loop
// on a forged room file.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chapters/common/room_frame.h"
#include "chapters/common/room_main.h"
#include "chapters/common/room_sides.h"
#include "chapters/common/unskippable.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/room_ids.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "game/rooms.h"
#include "game/startup.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "scene/camera.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/particles.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/status_line.h"
#include "scene/speech.h"
#include "scene/walk.h"
#include "tests/engine/engine_fixture.h"
#include "tools/forge/room_file.h"

namespace {

std::vector<std::string> lines;
void keep_line(const char* line) { lines.emplace_back(line); }

// Keeps only the room main's own trace lines, those starting "enter ", "entry ", "leave " or
// "request ", in arrival order, so other trace output cannot upset the comparisons. No two of the
// heads share a prefix, so each line is pushed at most once. For example, a fresh story run
// reduces to {"enter 9900 fresh", "entry 9900", "leave 9900 8100"}.
std::vector<std::string> frame_lines() {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        for (const char* head : {"enter ", "entry ", "leave ", "request "})
            if (l.rfind(head, 0) == 0) out.push_back(l);
    return out;
}

// Each test starts with a 565 display and the trace listener installed. Room hooks are reset, the
// ambience and wait extras are do_nothing, room_id is 9900 and the chapter check flag is clear, so
// no earlier case's routines are still installed.
class RoomSides : public test::EngineTest {
   protected:
    void SetUp() override {
        EngineTest::SetUp();
        start_display("565");
        lines.clear();
        set_trace_listener(keep_line);
        reset_room_hooks();
        room_ambience_tick = do_nothing;
        room_wait_extra = do_nothing;
        room_id = 9900;
        chapter_check_flag = 0;
    }
    void TearDown() override {
        set_trace_listener(nullptr);
        EngineTest::TearDown();
    }
};

// What ran, in order: one letter per step.
std::string steps;
// Counts calls to wait_routine_step. Once the count reaches passes_until_silent, speech_active is
// cleared, and that is the condition the waits below end on.
int wait_passes;
int passes_until_silent;
int render_step() {
    steps += 'r';
    return 0;
}
void ambience_step() { steps += 'a'; }
// The room's wait routine. With passes_until_silent at 2, the second call silences the speech, so
// a wait records its per-pass letters exactly twice.
void wait_routine_step() {
    steps += 'w';
    if (++wait_passes >= passes_until_silent) speech_active = 0;
}
void speech_copy_step() { steps += 't'; }
void layer_double() { steps += 'l'; }

// Each side's wait records one letter per step and pass. "awrawr" means ambience, wait routine,
// then render, on each of two passes. A room speech tick puts 't' between ambience and wait
// ("atwr"), and a layer step puts 'l' before the render ("awlr"). Cases that end on skip record ""
// and return WAIT_SKIPPED before any step runs.
TEST_F(RoomSides, EachSidesWaitRunsItsStepsWithOrWithoutThePlayerTickAndSkip) {
    struct Case {
        const char* name;
        RoomSide side;
        u16 first_id;
        bool ends_on_skip;
        bool speech_copy;
        bool own_layer;
        u32 skip;
        std::string steps;
        bool player_ticked;
        WaitEnd end;
    } cases[] = {
        {"A/C: the player tick moves the walk on", ROOM_SIDE_AC, 1050, false, false, false, 0, "awrawr", true,
         WAIT_DONE},
        {"A/C: skip_flag does not end it", ROOM_SIDE_AC, 1050, false, false, false, 1, "awrawr", true, WAIT_DONE},
        {"C/G: no player tick", ROOM_SIDE_CG, 3140, false, false, false, 0, "awrawr", false, WAIT_DONE},
        {"C/G: the room's own speech tick", ROOM_SIDE_CG, 3140, false, true, false, 0, "atwratwr", false,
         WAIT_DONE},
        {"C/G: a room whose wait ends on skip", ROOM_SIDE_CG, 3140, true, false, false, 1, "", false, WAIT_SKIPPED},
        {"C/G: skip ignored by the others", ROOM_SIDE_CG, 3140, false, false, false, 1, "awrawr", false,
         WAIT_DONE},
        {"B: the layer after the speech tick", ROOM_SIDE_BD, 2030, false, false, true, 0, "awlrawlr", false,
         WAIT_DONE},
        {"D on the B side: no layer", ROOM_SIDE_BD, 4090, false, false, false, 0, "awrawr", false, WAIT_DONE},
        {"B01 ends on skip", ROOM_SIDE_BD, 2010, true, false, true, 1, "", false, WAIT_SKIPPED},
        {"D/E/H: no player tick", ROOM_SIDE_DEH, 5030, false, false, false, 0, "awrawr", false, WAIT_DONE},
        {"D/E/H: always ends on skip", ROOM_SIDE_DEH, 5030, false, false, false, 1, "", false, WAIT_SKIPPED},
    };
    for (const Case& c : cases) {
        RoomDesc room{c.first_id, static_cast<u16>(c.first_id + 2)};
        room.side = c.side;
        room.wait_ends_on_skip = c.ends_on_skip;
        room.wait_speech_tick = c.speech_copy ? speech_copy_step : nullptr;
        room.layer_step = c.own_layer ? layer_double : nullptr;
        // run_side_wait reads the room's flags through running_room, so it is set here and cleared
        // after each case.
        running_room = &room;
        room_ambience_tick = ambience_step;
        room_wait_extra = wait_routine_step;
        room_render_hook = render_step;
        steps.clear();
        wait_passes = 0;
        passes_until_silent = 2;
        speech_active = 1;
        skip_flag = c.skip;
        // A walk shown to its end: the player tick ends it (without a handler) at once.
        player_walking = 1;
        path_step_index = 3;
        Total_camino = 2;
        action_armed = 1;
        pending_action_slot = 0;
        anim_tick_player.store(2);
        // The wait's end condition: it is done once the wait routine has silenced the speech.
        EXPECT_EQ(run_side_wait([] { return speech_active == 0; }), c.end) << c.name;
        EXPECT_EQ(steps, c.steps) << c.name;
        EXPECT_EQ(player_walking == 0, c.player_ticked) << c.name;
        running_room = nullptr;
        // Cleared so a skip or talking state cannot carry into the next case.
        skip_flag = 0;
        speech_active = 0;
    }
}

// room_layer_step returns the room's own layer_step when it has one. Otherwise, in these cases, it
// returns chapter_b_layer_step only for a BD-side room with a 2000s id (2030), and do_nothing for
// 4090 on the same side and for the other sides.
TEST_F(RoomSides, ChapterBsLayerIsTheDefaultOnlyInChapterB) {
    struct Case {
        RoomSide side;
        u16 first_id;
        void (*own)();
        void (*expected)();
    } cases[] = {
        {ROOM_SIDE_BD, 2030, nullptr, chapter_b_layer_step},
        {ROOM_SIDE_BD, 2045, layer_double, layer_double},  // a room that runs fewer
        {ROOM_SIDE_BD, 4090, nullptr, do_nothing},
        {ROOM_SIDE_AC, 2030, nullptr, do_nothing},
        {ROOM_SIDE_DEH, 5030, nullptr, do_nothing},
    };
    for (const Case& c : cases) {
        RoomDesc room{c.first_id, c.first_id};
        room.side = c.side;
        room.layer_step = c.own;
        EXPECT_EQ(room_layer_step(room), c.expected) << c.first_id;
    }
    // In the loop the layer runs after the room's per-frame routines.
    RoomDesc room{9900, 9901};
    room.side = ROOM_SIDE_BD;
    room.per_frame = ambience_step;
    room.layer_step = layer_double;
    room_render_hook = render_step;
    steps.clear();
    EXPECT_TRUE(room_frame_pass(room));
    EXPECT_EQ(steps, "alr");
}

// The room main on doubles.
int loop_passes;
int leave_after;
int entries_run;
int sequences_run;
int cleanups;
u16 entry_leaves_to;
u8 cursor_at_sequence;
// Leaves on the leave_after'th pass by moving room_id to 9999, outside every range used here.
// loop_passes therefore counts the loop's passes.
void per_frame_double() {
    if (++loop_passes >= leave_after) room_id = 9999;
}
// Counts entry calls. When entry_leaves_to is non-zero it moves room_id there, which makes it an
// entry that leaves.
void entry_double() {
    ++entries_run;
    if (entry_leaves_to) room_id = entry_leaves_to;
}
// Records whether the pointer was visible while the sequence ran, then leaves to 8100.
void sequence_double() {
    ++sequences_run;
    cursor_at_sequence = cursor_visible;
    room_id = 8100;
}
void cleanup_double() { ++cleanups; }
int render_count;
int counting_render() {
    ++render_count;
    return 0;
}

// A pass count of 0 means the main returned right after the entry without running the loop.
// exit_cleanup runs only when the loop ran, hence the expected cleanup count of 1 or 0. An entry
// that stays (leaves_to 0) falls into the loop, which runs 3 passes until per_frame_double leaves.
TEST_F(RoomSides, EntriesThatLeaveReturnAtOnceOrGoOnByTheirSide) {
    struct Case {
        const char* name;
        RoomSide side;
        bool entry_returns;
        bool entries_go_on;
        u16 start_id;
        u16 leaves_to;
        int entries;
        int passes;
    } cases[] = {
        {"A/C: the loop's exit test ends it", ROOM_SIDE_AC, false, false, 9902, 9950, 1, 1},
        {"A/C: an entry marked returning (A08 1081)", ROOM_SIDE_AC, true, false, 9902, 9950, 1, 0},
        {"C/G: returns at once", ROOM_SIDE_CG, false, false, 9902, 9950, 1, 0},
        {"chapter B: returns at once", ROOM_SIDE_BD, false, false, 9902, 9950, 1, 0},
        {"D09/D10: go on to the loop", ROOM_SIDE_BD, false, true, 9902, 9950, 1, 1},
        {"D/E/H: returns at once", ROOM_SIDE_DEH, false, false, 9902, 9950, 1, 0},
        {"an entry that stays: the loop", ROOM_SIDE_DEH, false, false, 9902, 0, 1, 3},
        // Entries are chosen by the exact id: 9901 has none.
        {"an id without an entry", ROOM_SIDE_CG, false, false, 9901, 0, 0, 3},
    };
    for (const Case& c : cases) {
        // Entries for ids 9902 and 9903. The third field marks an entry as returning; the main
        // picks the entry whose id equals room_id exactly.
        const RoomEntry entries[] = {{9902, entry_double, c.entry_returns}, {9903, entry_double, c.entry_returns}};
        lines.clear();
        loop_passes = entries_run = cleanups = 0;
        leave_after = 3;
        entry_leaves_to = c.leaves_to;
        room_render_hook = counting_render;
        RoomDesc room{9900, 9903};
        room.side = c.side;
        room.entries = entries;
        room.entry_count = 2;
        room.entries_go_on = c.entries_go_on;
        room.per_frame = per_frame_double;
        room.exit_cleanup = cleanup_double;
        room_id = c.start_id;
        // The pointer starts hidden. The trace comment below notes it is shown before the loop,
        // and every case expects it hidden again when the main returns.
        hide_cursor();
        room_run_main(room);
        EXPECT_EQ(entries_run, c.entries) << c.name;
        EXPECT_EQ(loop_passes, c.passes) << c.name;
        EXPECT_EQ(cleanups, c.passes ? 1 : 0) << c.name;
        EXPECT_EQ(cursor_visible, 0) << c.name;
        // The pointer was shown before the loop (action_armed cleared with it).
        std::vector<std::string> trace = frame_lines();
        ASSERT_FALSE(trace.empty()) << c.name;
        // The last frame line pairs the start id with the final room_id, e.g. "leave 9902 9950"
        // after a leaving entry, or "leave 9902 9999" after the loop.
        EXPECT_EQ(trace.back(), "leave " + std::to_string(c.start_id) + " " + std::to_string(room_id)) << c.name;
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "entry " + std::to_string(c.start_id)), c.entries)
            << c.name;
        // The main clears running_room on return, so no later wait reads a room that is gone.
        EXPECT_EQ(running_room, nullptr) << c.name;
    }
}

// Each room's waits run its own routines: a room that has none must not
// run the last room's (which may draw banks it no longer has).
void last_rooms_routine() {}
// After each run, the wait extra and ambience are the room's own, or do_nothing when the room has
// none. The second case therefore must not still see last_rooms_routine and ambience_step from the
// first case.
TEST_F(RoomSides, TheWaitsRoutinesAndAmbienceAreEachRoomsOwn) {
    struct Case {
        void (*wait_per_frame)();
        void (*ambience)();
    } cases[] = {{last_rooms_routine, ambience_step}, {nullptr, nullptr}};
    for (const Case& c : cases) {
        RoomDesc room{9900, 9901};
        room.wait_per_frame = c.wait_per_frame;
        room.ambience = c.ambience;
        room.per_frame = per_frame_double;
        loop_passes = 0;
        leave_after = 1;
        room_id = 9900;
        room_run_main(room);
        EXPECT_EQ(room_wait_extra, c.wait_per_frame ? c.wait_per_frame : do_nothing);
        EXPECT_EQ(room_ambience_tick, c.ambience ? c.ambience : do_nothing);
    }
}

// The side-specific step of a fresh entry. BD empties the footprint and effect rings (tails set to
// -1) unless the room keeps them, and DEH closes the inventory. Every side sets current_action[2]
// to 255 and cursor_mode to 0.
TEST_F(RoomSides, FreshEntriesDoTheirSidesExtraStep) {
    struct Case {
        const char* name;
        RoomSide side;
        bool keeps_rings;
        bool rings_emptied;
        bool inventory_closed;
    } cases[] = {
        {"A/C", ROOM_SIDE_AC, false, false, false},
        {"C/G", ROOM_SIDE_CG, false, false, false},
        {"B and D", ROOM_SIDE_BD, false, true, false},
        {"B04a, B05, B09, D11, D12 keep the rings", ROOM_SIDE_BD, true, false, false},
        {"D/E/H", ROOM_SIDE_DEH, false, false, true},
    };
    for (const Case& c : cases) {
        // Non-empty rings and an open inventory, so each side's clean-up shows as a change.
        footprint_tail = 4;
        effect_anim_tail = 2;
        inventory_open = 1;
        RoomDesc room{9900, 9903};
        room.side = c.side;
        room.keeps_effect_rings = c.keeps_rings;
        room.per_frame = per_frame_double;
        loop_passes = 0;
        leave_after = 1;
        room_id = 9900;
        room_run_main(room);
        EXPECT_EQ(footprint_tail == -1 && effect_anim_tail == -1, c.rings_emptied) << c.name;
        EXPECT_EQ(inventory_open == 0, c.inventory_closed) << c.name;
        // The fresh entry's common part on every side.
        EXPECT_EQ(current_action[2], 255) << c.name;
        EXPECT_EQ(cursor_mode, 0) << c.name;
    }
}

// chapter_check_flag marks a resumed entry and is cleared by the main in every case. A fresh story
// runs its sequence only at its first id; at 9901 it leaves with room_id unchanged. A resumed
// story leaves to resume_exit_id (7020). A resumed scene leaves to resume_exit_by_state's result
// (4114) when there is one; otherwise it draws once, shows the pointer and stays at 9900.
TEST_F(RoomSides, StoryAndSceneFormsFreshAndResumed) {
    struct Case {
        const char* name;
        RoomForm form;
        RoomSide side;
        u16 start_id;
        u8 resumed;
        u16 resume_exit;
        bool exit_by_state;
        std::vector<std::string> trace;
        int sequences;
        u16 room_after;
        int renders;
        bool cursor_shown;
    } cases[] = {
        {"story at its own id", ROOM_FORM_STORY, ROOM_SIDE_CG, 9900, 0, 0, false,
         {"enter 9900 fresh", "entry 9900", "leave 9900 8100"}, 1, 8100, 0, false},
        {"story at another id of its range: no sequence", ROOM_FORM_STORY, ROOM_SIDE_CG, 9901, 0, 0, false,
         {"enter 9901 fresh", "leave 9901 9901"}, 0, 9901, 0, false},
        {"story resumed goes on at its exit id", ROOM_FORM_STORY, ROOM_SIDE_DEH, 9900, 1, 7020, false,
         {"enter 9900 resumed", "leave 9900 7020"}, 0, 7020, 0, false},
        {"scene fresh: plays and returns", ROOM_FORM_SCENE, ROOM_SIDE_BD, 9900, 0, 0, false,
         {"enter 9900 fresh", "entry 9900", "leave 9900 8100"}, 1, 8100, 0, false},
        {"scene resumed: its exit id by state (D06)", ROOM_FORM_SCENE, ROOM_SIDE_BD, 9900, 1, 0, true,
         {"enter 9900 resumed", "leave 9900 4114"}, 0, 4114, 0, false},
        {"scene resumed without an exit id draws once", ROOM_FORM_SCENE, ROOM_SIDE_BD, 9900, 1, 0, false,
         {"enter 9900 resumed", "leave 9900 9900"}, 0, 9900, 1, true},
    };
    for (const Case& c : cases) {
        lines.clear();
        sequences_run = render_count = 0;
        room_render_hook = counting_render;
        RoomDesc room{9900, 9901};
        room.form = c.form;
        room.side = c.side;
        room.sequence = sequence_double;
        room.resume_exit_id = c.resume_exit;
        if (c.exit_by_state) room.resume_exit_by_state = [] { return static_cast<u16>(4113 + 1); };
        room_id = c.start_id;
        chapter_check_flag = c.resumed;
        // Set before the run so the resumed cases can show both flags cleared. The fresh cases do
        // not check them.
        cutscene_running = 1;
        skip_flag = 1;
        hide_cursor();
        room_run_main(room);
        EXPECT_EQ(frame_lines(), c.trace) << c.name;
        EXPECT_EQ(sequences_run, c.sequences) << c.name;
        EXPECT_EQ(room_id, c.room_after) << c.name;
        EXPECT_EQ(render_count, c.renders) << c.name;
        EXPECT_EQ(cursor_visible != 0, c.cursor_shown) << c.name;
        EXPECT_EQ(chapter_check_flag, 0) << c.name;
        if (c.sequences) {
            // The sequence ran with the pointer hidden.
            EXPECT_EQ(cursor_at_sequence, 0) << c.name;
        }
        if (c.resumed) {
            EXPECT_EQ(cutscene_running, 0) << c.name;
            EXPECT_EQ(skip_flag, 0u) << c.name;
        }
        cutscene_running = 0;
        skip_flag = 0;
    }
}

// per_frame leaves during the pass, so room_frame_pass returns false. The latches are cleared only
// for rooms that ask for it, the CG side also stops a talking second speaker, the clean-up runs
// once, no frame is drawn and the pointer ends hidden.
TEST_F(RoomSides, ExitCleanUpsBySide) {
    struct Case {
        const char* name;
        RoomSide side;
        bool clears_latches;
        bool latches_cleared;
        bool speaker_stopped;
    } cases[] = {
        {"A/C", ROOM_SIDE_AC, false, false, false},
        {"A08 clears the latches", ROOM_SIDE_AC, true, true, false},
        {"C/G stops a talking second speaker", ROOM_SIDE_CG, false, false, true},
        {"C/G with latches", ROOM_SIDE_CG, true, true, true},
        {"B and D", ROOM_SIDE_BD, false, false, false},
        {"D/E/H", ROOM_SIDE_DEH, false, false, false},
    };
    for (const Case& c : cases) {
        RoomDesc room{9900, 9901};
        room.side = c.side;
        room.clears_click_latches = c.clears_latches;
        // A click and Enter after the input step, as the room leaves.
        room.per_frame = [] {
            left_click_latch = right_click_latch = enter_latch = 1;
            room_id = 9999;
        };
        room.exit_cleanup = cleanup_double;
        room_render_hook = counting_render;
        cleanups = render_count = 0;
        other_speech_active = 1;
        show_cursor();
        EXPECT_FALSE(room_frame_pass(room)) << c.name;
        EXPECT_EQ(left_click_latch == 0 && right_click_latch == 0 && enter_latch == 0, c.latches_cleared)
            << c.name;
        EXPECT_EQ(other_speech_active == 0, c.speaker_stopped) << c.name;
        EXPECT_EQ(cleanups, 1) << c.name;
        EXPECT_EQ(render_count, 0) << c.name;  // a room left draws no frame
        EXPECT_EQ(cursor_visible, 0) << c.name;
        // Restored so the next case's pass starts inside the room.
        room_id = 9900;
        other_speech_active = 0;
    }
}

// The state a menu leaves: kRoomQuit for quit, or a load flag with room 9900. The pass returns
// false and traces only "request options". It leaves the pointer shown and runs neither the exit
// clean-up nor the render.
TEST_F(RoomSides, AMenuThatLoadsOrQuitsEndsTheMainWithThePointerShown) {
    struct Case {
        const char* name;
        u16 id_after_menu;
        u8 load;
    } cases[] = {{"quit", kRoomQuit, 0}, {"a loaded game", 9900, 1}};
    for (const Case& c : cases) {
        RoomDesc room{9900, 9901};
        room.exit_cleanup = cleanup_double;
        room_render_hook = counting_render;
        cleanups = render_count = 0;
        lines.clear();
        // As the menu leaves them.
        room_id = c.id_after_menu;
        chapter_check_flag = c.load;
        options_request = 1;
        inventory_request = 1;
        show_cursor();
        EXPECT_FALSE(room_frame_pass(room)) << c.name;
        EXPECT_EQ(frame_lines(), std::vector<std::string>{"request options"}) << c.name;
        EXPECT_NE(cursor_visible, 0) << c.name;
        EXPECT_EQ(cleanups, 0) << c.name;
        EXPECT_EQ(render_count, 0) << c.name;
        chapter_check_flag = 0;
        inventory_request = 0;
    }
}

// The input step by the room's state: in C11's close view a walk that
// ended dispatches nothing; on the play screen it does.
int dispatched;
RoomForm view_form;
void dispatch_double() { ++dispatched; }
int own_inputs;

// A walk past its end with slot 301 pending. It dispatches dispatch_double on the play screen but
// not when the room's state reports the close-up form. A room's own input runs once per pass in
// addition to the dispatch.
TEST_F(RoomSides, TheInputStepFollowsTheRoomsState) {
    struct Case {
        const char* name;
        RoomForm by_state;
        bool own;
        int dispatched;
    } cases[] = {
        {"play screen", ROOM_FORM_WALKING, false, 1},
        {"close view", ROOM_FORM_CLOSE_UP, false, 0},
        {"the room's own input", ROOM_FORM_WALKING, true, 1},
    };
    handler_table[301] = dispatch_double;
    for (const Case& c : cases) {
        RoomDesc room{9900, 9901};
        view_form = c.by_state;
        // Reads view_form, which is set just before from the case.
        room.form_by_state = [] { return view_form; };
        if (c.own) room.own_input = [] { ++own_inputs; };
        room.per_frame = do_nothing;
        room_render_hook = counting_render;
        dispatched = own_inputs = 0;
        player_walking = 1;
        path_step_index = 3;
        Total_camino = 2;
        action_armed = 1;
        pending_action_slot = 301;
        anim_tick_player.store(2);
        EXPECT_TRUE(room_frame_pass(room)) << c.name;
        EXPECT_EQ(dispatched, c.dispatched) << c.name;
        EXPECT_EQ(own_inputs, c.own ? 1 : 0) << c.name;
        // Disarmed so no pending action reaches the next case.
        action_armed = 0;
    }
}

// A room's swapped render hook is the one the next pass draws with.
int close_view_renders;
int close_view_render() {
    ++close_view_renders;
    return 0;
}

// The render step reads room_render_hook after per_frame has run, so a hook swapped by per_frame
// draws the frame (close_view_renders 1, render_count 0).
TEST_F(RoomSides, ASwappedRenderHookDrawsTheNextPass) {
    RoomDesc room{9900, 9901};
    room.per_frame = [] { room_render_hook = close_view_render; };
    room_render_hook = counting_render;
    render_count = close_view_renders = 0;
    EXPECT_TRUE(room_frame_pass(room));
    EXPECT_EQ(render_count, 0);
    EXPECT_EQ(close_view_renders, 1);
}

// Registration between rooms: B05 needs its slots 317 and 318 empty after a
// room that stored them; hooks a room does not store stay.
void first_rooms_handler() {}
void second_rooms_handler() {}
int first_rooms_render() { return 1; }

// room_register's first function stores hooks and its second fills handler slots. After the second
// room registers, slots 301-316 are its own and 317 up to kHandlerSlots are reset to do_nothing.
// Slot 300, set outside any registration, keeps first_rooms_handler, and the render hook stays
// because the second room passes no hook function.
TEST_F(RoomSides, RegistrationResetsTheRoomsSlotsBetweenRooms) {
    room_register([] { room_render_hook = first_rooms_render; },
                  [] {
                      for (int slot = 301; slot <= 340; ++slot) handler_table[slot] = first_rooms_handler;
                  });
    handler_table[300] = first_rooms_handler;
    room_register(nullptr, [] {
        for (int slot = 301; slot <= 316; ++slot) handler_table[slot] = second_rooms_handler;
    });
    for (int slot = 301; slot <= 316; ++slot) EXPECT_EQ(handler_table[slot], second_rooms_handler) << slot;
    for (int slot = 317; slot < kHandlerSlots; ++slot) EXPECT_EQ(handler_table[slot], do_nothing) << slot;
    EXPECT_EQ(handler_table[300], first_rooms_handler);  // the chapter's
    EXPECT_EQ(room_render_hook, first_rooms_render);     // not stored: kept
}

// begin_unskippable saves cutscene_running, skip_flag and menu_request and clears the first two. A
// nested begin/end pair leaves them cleared. The outer end restores the caller's values, so the
// menu request made inside is dropped. An extra end changes nothing.
TEST(Unskippable, SavesClearsAndRestoresTheCallersFlags) {
    struct Case {
        u8 cutscene;
        u32 skip;
        u8 menu;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}};
    for (const Case& c : cases) {
        cutscene_running = c.cutscene;
        skip_flag = c.skip;
        menu_request = c.menu;
        begin_unskippable();
        EXPECT_EQ(cutscene_running, 0);
        EXPECT_EQ(skip_flag, 0u);
        // Esc inside: only a menu request, which the end drops.
        menu_request = 1;
        begin_unskippable();  // nested: the outer caller's flags stay saved
        end_unskippable();
        EXPECT_EQ(cutscene_running, 0);
        end_unskippable();
        EXPECT_EQ(cutscene_running, c.cutscene);
        EXPECT_EQ(skip_flag, c.skip);
        EXPECT_EQ(menu_request, c.menu);
        end_unskippable();  // unbalanced: nothing
        EXPECT_EQ(cutscene_running, c.cutscene);
    }
}

// end_path_build lowers Total_camino by one (5 to 4) but leaves 0 at 0.
TEST(PathBuild, TheLastStepsIndexDoesNotWrapBelowZero) {
    Total_camino = 0;
    end_path_build();
    EXPECT_EQ(Total_camino, 0);
    Total_camino = 5;
    end_path_build();
    EXPECT_EQ(Total_camino, 4);
}

// The three forms through the room loop on a forged room file: a click
// reaches one handler, which runs with the pointer hidden; the story form
// runs its sequence without ever showing the pointer.
namespace forms {

// The room's single id (both ends of its range), the box's hotspot index, and the handler slot its
// take action dispatches to.
constexpr u16 kEntry = 1100;
constexpr u8 kBox = 2;
constexpr u16 kTakeBox = 302;
// cursor_visible as it was at each take_box call. Its size is the number of times the handler ran.
std::vector<u8> pointer_at_handler;
int sequence_runs;
u8 pointer_ever_shown;
RoomForm form;

// The room's render hook. While walking, each redraw request moves player_step one entry along
// path_table and clears the request. Once stopped, it holds the last step reached. It also records
// whether the pointer was ever visible while drawing.
int draw_room() {
    if (player_walking) {
        if (redraw_request) {
            player_step = path_table[path_step_index];
            ++path_step_index;
            redraw_request = 0;
        }
    } else if (path_step_index > 0) {
        player_step = path_table[path_step_index - 1];
    }
    if (cursor_visible) pointer_ever_shown = 1;
    update_camera();
    return 0;
}

// Leaves to 1050, so the first handler call ends the room. The second scripted click must not
// produce a second call.
void take_box() {
    pointer_at_handler.push_back(cursor_visible);
    room_id = 1050;
}

// Sizes the room from the forged test room and scrolls it from anchor 512. Hotspot 0 walks to
// action 1 in every pointer mode. The box's mode-2 action dispatches to kTakeBox, staying in place
// in the close-up form and facing the box otherwise.
void init_data() {
    room_width = forge::kTestRoomWidth;
    room_height = forge::kTestRoomHeight;
    scroll_anchor_x = 512;
    scroll_factor_x = 1.0f;
    scroll_max_x = forge::kTestRoomWidth - 1024;
    for (int mode = 0; mode < kPointerModes; ++mode) hotspot_actions[0][mode] = {1, APPROACH_WALK};
    hotspot_verb[kBox] = 2;
    hotspot_label_mode[kBox] = 1;
    hotspot_walk_points[kBox] = {350, 575};
    hotspot_face_points[kBox] = {350, 510};
    hotspot_facing[kBox] = 0;
    hotspot_actions[kBox][2] = {kTakeBox, form == ROOM_FORM_CLOSE_UP ? APPROACH_STAY : APPROACH_FACE};
}

void register_room() {
    room_register([] { room_render_hook = draw_room; }, [] { handler_table[kTakeBox] = take_box; });
}

// Counts its runs, notes a visible pointer, and leaves to 1050 like the handler.
void sequence() {
    ++sequence_runs;
    if (cursor_visible) pointer_ever_shown = 1;
    room_id = 1050;
}

// The loader is static so that room.loader still points at it while room_run_main runs. It is
// reassigned each call so no earlier case's fields remain. The story form uses the CG side, the
// others the AC side.
void main_of_the_form() {
    static RoomLoader loader;
    loader = RoomLoader{};
    loader.file_name = "RESOURCE.A10";
    loader.shows_player = false;
    loader.init_data = init_data;
    loader.register_room = register_room;
    RoomDesc room{kEntry, kEntry};
    room.form = form;
    room.side = form == ROOM_FORM_STORY ? ROOM_SIDE_CG : ROOM_SIDE_AC;
    room.loader = &loader;
    // Only the walking form starts a walk, to (200, 520), once the room file is loaded.
    room.after_load = [] {
        if (form == ROOM_FORM_WALKING) walk_to(200, 520, 4, 0, -1);
    };
    room.sequence = sequence;
    room_run_main(room);
}

}  // namespace forms

// Writes the forged room file, then clears handlers and hooks and every room main. A10 runs
// main_of_the_form, and A05's main sets kRoomQuit, the room_id each case expects when
// run_room_loop returns. The timer is started with timer_callback so time advances under the
// headless script.
class RoomFormsHeadless : public test::EngineTest {
   protected:
    void SetUp() override {
        EngineTest::SetUp();
        start_display("565");
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.A10"), forge::build_room_file(forge::test_room_plan())));
        clear_handler_table();
        reset_room_hooks();
        install_type = 2;
        loaded_chapter = 1;
        for (auto& main : room_mains) main = nullptr;
        room_mains[ROOM_A10] = forms::main_of_the_form;
        room_mains[ROOM_A05] = [] { room_id = kRoomQuit; };
        reset_timer_counters();
        ASSERT_TRUE(plat::start_timer(timer_callback));
        room_id = forms::kEntry;
        chapter_check_flag = 0;
        forms::pointer_at_handler.clear();
        forms::sequence_runs = 0;
        forms::pointer_ever_shown = 0;
        lines.clear();
        set_trace_listener(keep_line);
    }
    void TearDown() override {
        set_trace_listener(nullptr);
        EngineTest::TearDown();
    }
};

// The script moves over the box, clicks it, clicks again 20 ticks later and waits. The walking and
// close-up forms reach take_box exactly once with the pointer hidden. The story form calls no
// handler, runs its sequence once with an "entry 1100" line, and never shows the pointer.
TEST_F(RoomFormsHeadless, WalkingCloseUpAndStoryFormsReachOneHandlerWithThePointerHidden) {
    struct Case {
        const char* name;
        RoomForm form;
        size_t handler_calls;
        int sequences;
        std::vector<std::string> trace;
    } cases[] = {
        {"walking", ROOM_FORM_WALKING, 1, 0, {"enter 1100 fresh", "leave 1100 1050"}},
        {"close-up", ROOM_FORM_CLOSE_UP, 1, 0, {"enter 1100 fresh", "leave 1100 1050"}},
        {"story", ROOM_FORM_STORY, 0, 1, {"enter 1100 fresh", "entry 1100", "leave 1100 1050"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms::form = c.form;
        forms::pointer_at_handler.clear();
        forms::sequence_runs = 0;
        forms::pointer_ever_shown = 0;
        lines.clear();
        room_id = forms::kEntry;
        std::string error;
        // Over the box (the take pointer), one click, a second one on the way.
        ASSERT_TRUE(plat::headless::load_script_text(
                        "wait 20\nmove 350 594\nwait 30\nclick 350 594\nwait 20\nclick 350 594\nwait 2000\n", &error))
            << error;
        // Runs rooms until a main sets kRoomQuit.
        run_room_loop();
        EXPECT_EQ(forms::pointer_at_handler.size(), c.handler_calls);
        for (u8 shown : forms::pointer_at_handler) EXPECT_EQ(shown, 0);
        EXPECT_EQ(forms::sequence_runs, c.sequences);
        EXPECT_EQ(frame_lines(), c.trace);
        EXPECT_EQ(cursor_visible, 0);
        EXPECT_EQ(room_id, kRoomQuit);
        if (c.form == ROOM_FORM_STORY) {
            EXPECT_EQ(forms::pointer_ever_shown, 0);
        }
    }
}

}  // namespace
