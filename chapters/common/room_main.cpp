/*
 * Runs one room from load to leaving. room_run_main installs the room's ticks, loads the room, and
 * takes either the resumed entry or the fresh one. It then calls room_frame_pass until that
 * returns false. A resumed entry, where chapter_check_flag is set, may go straight on to an exit
 * id. A fresh entry runs scene and story rooms as one sequence and returns; other forms run the
 * matching entry and then the frame loop. Each frame pass serves pending requests, reads input by
 * the room's form, runs the per-frame and layer steps, and stops once room_id leaves the loop
 * range.
 */
#include "chapters/common/room_main.h"

#include "chapters/common/room_frame.h"
#include "chapters/common/room_sides.h"
#include "chapters/common/sequence.h"
#include "engine/game_state.h"
#include "engine/room_ids.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "interludes/interludes.h"
#include "scene/bar_icons.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/particles.h"
#include "scene/phrases.h"
#include "scene/player_actions.h"
#include "scene/player_tick.h"
#include "scene/status_line.h"
#include "shell/chapter_start.h"
#include "shell/menus.h"

// Slots from 301 up are reset before the room's hooks and slots run, so the room's own assignments
// win. Slots below 301 are not touched here.
void room_register(void (*hooks)(), void (*slots)()) {
    release_room_services();
    // A slot the room leaves alone must not run the last room's handler.
    for (int slot = 301; slot < kHandlerSlots; ++slot) handler_table[slot] = do_nothing;
    if (hooks) hooks();
    if (slots) slots();
}

namespace {

void leave(u16 id) { trace_line("leave %u %u", static_cast<unsigned>(id), static_cast<unsigned>(room_id)); }

// A zero loop bound falls back to the room's id range. For example, loop_first 0 with first_id
// 3100 gives a first id of 3100.
bool in_loop_range(const RoomDesc& room) {
    u16 first = room.loop_first ? room.loop_first : room.first_id;
    u16 last = room.loop_last ? room.loop_last : room.last_id;
    return room_id >= first && room_id <= last;
}

// The fresh entry's common part: no action shown or chosen, the pointer's
// first verb, an empty status line.
void clear_actions() {
    for (int i = 0; i < 3; ++i) displayed_action[i] = current_action[i] = 0;
    current_action[2] = 255;
    cursor_mode = 0;
    set_status_text(empty_text);
}

// The running room for the side waits while the main runs.
struct RunningRoom {
    // Saves the previous running_room and puts it back in the destructor, so a nested
    // room_run_main restores it on every return path.
    explicit RunningRoom(const RoomDesc& room) : before(running_room) { running_room = &room; }
    ~RunningRoom() { running_room = before; }
    const RoomDesc* before;
};

// A linear search: the first entry with the id wins, and null means the room has no entry for it.
const RoomEntry* entry_for(const RoomDesc& room, u16 id) {
    for (u8 i = 0; i < room.entry_count; ++i)
        if (room.entries[i].id == id) return &room.entries[i];
    return nullptr;
}

}  // namespace

// The id is captured once at the start. Later changes to room_id are compared against it to tell
// whether the room was left.
void room_run_main(const RoomDesc& room) {
    const u16 id = room_id;
    RunningRoom running(room);
    // on_leave is declared after running, so it is destroyed first. The room's on_leave therefore
    // runs on every return below while running_room still points at this room.
    struct OnLeave {
        void (*leave)();
        ~OnLeave() {
            if (leave) leave();
        }
    } on_leave{room.on_leave};
    // The ticks are installed before before_load and the load, so any wait during loading already
    // uses this room's routines.
    room_ambience_tick = room.ambience ? room.ambience : do_nothing;
    room_wait_extra = room.wait_per_frame ? room.wait_per_frame : do_nothing;
    if (room.before_load) room.before_load();
    // A refused load returns at once. after_load and the entry are skipped, but on_leave still
    // runs.
    if (!room_load(room)) {
        leave(id);
        return;
    }
    if (room.after_load) room.after_load();

    if (chapter_check_flag) {
        trace_line("enter %u resumed", static_cast<unsigned>(id));
        // A scene left by a load must not keep Esc skipping.
        cutscene_running = 0;
        skip_flag = 0;
        switch_chapter();
        // resume_exit_by_state, when set, takes precedence over resume_exit_id. An exit id of 0
        // means the room stays.
        const u16 exit_id = room.resume_exit_by_state ? room.resume_exit_by_state() : room.resume_exit_id;
        if (exit_id) {
            if (room.resume_cleanup) room.resume_cleanup();
            chapter_check_flag = 0;
            room_id = exit_id;
            leave(id);
            return;
        }
        if (room.rebuild) room.rebuild();
        drawn_scroll_x = 32767;
        room_render_hook();
        chapter_check_flag = 0;
        show_cursor();
        // After a resume, scene and story rooms only redraw and return; they never enter the frame
        // loop.
        if (room.form == ROOM_FORM_STORY || room.form == ROOM_FORM_SCENE) {
            leave(id);
            return;
        }
    } else {
        trace_line("enter %u fresh", static_cast<unsigned>(id));
        // Scene rooms skip clear_actions and side_fresh_entry entirely.
        if (room.form == ROOM_FORM_SCENE) {
            // Load, play, return.
            if (room.fresh_setup) room.fresh_setup();
            if (room.sequence) {
                trace_line("entry %u", static_cast<unsigned>(id));
                room.sequence();
            }
            leave(id);
            return;
        }
        clear_actions();
        side_fresh_entry(room);
        if (room.fresh_setup) room.fresh_setup();
        if (room.form == ROOM_FORM_STORY) {
            // One sequence, which stores the next id: the entry of the id,
            // or the room's one sequence at its first id.
            void (*run)() = nullptr;
            // With entries, only an entry whose id matches runs. Without entries, the sequence
            // runs only when the id is first_id. Any other id runs nothing, and the room returns.
            if (room.entry_count) {
                if (const RoomEntry* entry = entry_for(room, id)) run = entry->run;
            } else if (id == room.first_id) {
                run = room.sequence;
            }
            if (run) {
                trace_line("entry %u", static_cast<unsigned>(id));
                run();
            }
            leave(id);
            return;
        }
        if (const RoomEntry* entry = entry_for(room, id)) {
            trace_line("entry %u", static_cast<unsigned>(id));
            entry->run();
            // When entry_returns_when_left holds and the entry changed room_id, set
            // chapter_check_flag or asked to quit, the frame loop is skipped.
            if (entry_returns_when_left(room, *entry) &&
                (room_id != id || chapter_check_flag || quit_requested.load())) {
                leave(id);
                return;
            }
        }
        show_cursor();
        action_armed = 0;
        status_label_frozen = 0;
    }
    while (room_frame_pass(room)) {
    }
    leave(id);
}

bool room_frame_pass(const RoomDesc& room) {
    if (quit_requested.load()) return false;
    // The requests, options first, until none pends.
    while (options_request || inventory_request || help_request) {
        if (options_request) {
            options_request = 0;
            trace_line("request options");
            open_game_menu();
            // A load or the end of the game: the pointer stays shown.
            if (room_id == kRoomQuit || chapter_check_flag) return false;
            continue;
        }
        if (inventory_request) {
            inventory_request = 0;
            trace_line("request inventory");
            run_inventory_screen();
            continue;
        }
        // help_request is cleared even when the room does not serve help, so an unserved request
        // is dropped rather than left pending.
        help_request = 0;
        if (room.serves_help) {
            trace_line("request help");
            run_help_scene();
            // After the help scene the room's text section is reloaded, and the scroll is marked
            // for a full redraw.
            load_text_section(room_id);
            drawn_scroll_x = 32767;
        }
    }
    // The input step by the room's state (C11's close view), else by its form.
    const RoomForm step = room.form_by_state ? room.form_by_state() : room.form;
    // A close-up pass skips the player tick and the idle update, and updates speech without the
    // mouth.
    if (step == ROOM_FORM_CLOSE_UP) {
        if (room.own_input)
            room.own_input();
        else
            handle_close_up_input();
        update_hotspot_under_cursor();
        animate_bar_icons(0, room.bar_icons_inventory, 1);
        update_player_speech_no_mouth(1);
    } else {
        if (room.own_input)
            room.own_input();
        else
            handle_play_input();
        update_hotspot_under_cursor();
        animate_bar_icons(0, room.bar_icons_inventory, 1);
        if (room.runs_player_tick) run_player_tick(1);
        update_player_speech(1);
        update_player_idle();
    }
    // per_frame replaces the ambience tick rather than running alongside it.
    if (room.per_frame)
        room.per_frame();
    else
        room_ambience_tick();
    // room_layer_step returns a function, which is called at once.
    room_layer_step(room)();
    // Leaving is tested after all of this frame's steps. A handler that changed room_id during the
    // pass lets the pass finish; then cleanup runs and the frame is neither rendered nor pumped.
    if (!in_loop_range(room) || chapter_check_flag || quit_requested.load()) {
        side_exit_cleanup(room);
        hide_cursor();
        return false;
    }
    room_render_hook();
    pump_frame();
    return true;
}
