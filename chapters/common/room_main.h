// The shape every room shares: its constant description (RoomDesc), the
// registration of its hooks and slots, its main (load, fresh or resumed
// entry, the frame loop) and one pass of that loop.
//
// Trace lines: "enter <id> fresh|resumed" after a good load, "entry <id>"
// when an entry or story sequence runs, "request options|inventory|help"
// for each request served, "leave <id> <next id>" when the main returns.
#pragma once

#include "platform/types.h"
#include "scene/room_file.h"

// How a room's main runs.
enum RoomForm : u8 {
    ROOM_FORM_WALKING,   // the player walks; the full frame loop
    ROOM_FORM_CLOSE_UP,  // no walking: close-up input, no player tick
    ROOM_FORM_STORY,     // load, one sequence that stores the next id; no loop
    ROOM_FORM_SCENE,     // load, play, return
};

// The groups of rooms whose loops differ in small ways.
enum RoomSide : u8 {
    ROOM_SIDE_AC,   // chapter A and the first rooms of chapter C
    ROOM_SIDE_CG,   // the later rooms of chapter C and chapter G: entries that leave return
    ROOM_SIDE_BD,   // chapter B and the first rooms of chapter D: effect rings emptied on a fresh entry
    ROOM_SIDE_DEH,  // the later rooms of chapter D, chapter E and the last rooms: waits end on skip_flag
};

// An entry by exact id; `returns_if_left`: the main returns at once when
// the entry changed room_id.
struct RoomEntry {
    u16 id;
    void (*run)();
    bool returns_if_left;
};

struct RoomDesc {
    u16 first_id, last_id;                  // the ids the main handles
    u16 loop_first = 0, loop_last = 0;      // the loop's range where narrower (0: the ids)
    RoomForm form = ROOM_FORM_WALKING;
    RoomSide side = ROOM_SIDE_AC;
    const RoomLoader* loader = nullptr;
    // After the load, on both paths (the listener, a room's effects).
    void (*after_load)() = nullptr;
    const RoomEntry* entries = nullptr;
    u8 entry_count = 0;
    // The room's fresh set-up (music, volumes), before the entry.
    void (*fresh_setup)() = nullptr;
    // Before the resumed render.
    void (*rebuild)() = nullptr;
    // A resumed game goes on at this id at once (0: none).
    u16 resume_exit_id = 0;
    // Before a resumed game goes on at its exit id: what the room must not
    // leave running there (stop_all_sound; null: nothing).
    void (*resume_cleanup)() = nullptr;
    // The room's per-frame routines in its order, the ambience tick among them.
    void (*per_frame)() = nullptr;
    // The chapter ambience tick the waits run first.
    void (*ambience)() = nullptr;
    // On leaving through the exit test, before hide_cursor.
    void (*exit_cleanup)() = nullptr;
    bool serves_help = true;

    // The side's particulars ---------------------------------------------------------------------
    // Before the load, on both paths: the room's per-entry globals, a walk stopped.
    void (*before_load)() = nullptr;
    // The room's own per-frame routines inside its waits, after the ambience
    // tick every wait runs first (null: none).
    void (*wait_per_frame)() = nullptr;
    // ROOM_SIDE_CG: the waits' speech tick, a fixed speaker's copy (null: update_player_speech(0)).
    void (*wait_speech_tick)() = nullptr;
    // The waits end on skip_flag too (rooms of ROOM_SIDE_CG by their choice, B01; ROOM_SIDE_DEH always).
    bool wait_ends_on_skip = false;
    // Chapter B's layer step, after the per-frame routines and in the waits
    // (null: the rooms of chapter B run chapter_b_layer_step, every other room none).
    void (*layer_step)() = nullptr;
    // ROOM_SIDE_BD: a fresh entry leaves the footprint and effect rings as they are (B04a, B05, B09, D11, D12).
    bool keeps_effect_rings = false;
    // ROOM_SIDE_BD: an entry that changed room_id goes on to the loop, whose exit test ends it (D09, D10).
    bool entries_go_on = false;
    // The input step by the room's state (C11's close view): the form of this pass (null: `form`).
    RoomForm (*form_by_state)() = nullptr;
    // The room's own copy of the input step (null: handle_play_input or handle_close_up_input).
    void (*own_input)() = nullptr;
    // animate_bar_icons' second argument: 0 where the room offers no inventory.
    u8 bar_icons_inventory = 1;
    // The exit clears the left-click, right-click and Enter latches first (A08; rooms of ROOM_SIDE_CG).
    bool clears_click_latches = false;
    // A resumed game goes on at the id this gives (D06's depends on D11's state); null: resume_exit_id.
    u16 (*resume_exit_by_state)() = nullptr;
    // --------------------------------------------------------------------------------------------

    // The story form's sequence (stores the next id); the scene form's play.
    // A story room with entries runs the entry of the id it was entered
    // with (any id of its range); one without runs `sequence` at its first id.
    void (*sequence)() = nullptr;

    // Drawing: the room's layer list for the shared render (room_render.h),
    // back to front. A room with a list, or with shared_render set (a room
    // that draws no layer), gets room_render as room_render_hook when it
    // loads; its registration may store another.
    const struct RoomLayer* layers = nullptr;
    u8 layer_count = 0;
    bool shared_render = false;

    // On every return of the main, whatever ended it (the exit test, the
    // menu's load or quit, a refused load, an entry that left): what the
    // room must not leave running into the next room (null: nothing).
    void (*on_leave)() = nullptr;
    // The walking form's loop runs run_player_tick(1) (false: a view in
    // which the player stands and nothing is walked to, C05B).
    bool runs_player_tick = true;
};

// Slots 301-370 := do_nothing, then the room's hooks, then its slots.
void room_register(void (*hooks)(), void (*slots)());

// Loads the room through its loader (reset first); false: refused.
bool room_load(const RoomDesc& room);

// The room's main: resets, load (refused: return), the fresh or resumed
// entry, then the frame loop until its exit test.
void room_run_main(const RoomDesc& room);

// One pass of the frame loop; false when the main is to return (after
// the clean-up, where the exit test asks for it).
bool room_frame_pass(const RoomDesc& room);
