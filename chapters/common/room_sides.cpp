/*
 * Lets the shared room main differ by room group (RoomSide). A wait takes its middle steps from a
 * per-side table. The layer step is the room's own hook, or chapter B's for a ROOM_SIDE_BD room
 * whose first id is in chapter B's range. Other functions give a fresh entry's extra step, whether
 * an entry that changed room_id ends the main, and the exit's clean-up. The wait helpers read
 * running_room, so it must point at the room before a wait runs; while it is null, waits run as
 * ROOM_SIDE_AC with no skip end and no layer step.
 */
#include "chapters/common/room_sides.h"

#include "engine/sound.h"
#include "engine/window.h"
#include "scene/head_effect.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/particles.h"
#include "scene/player_tick.h"
#include "scene/speech.h"

const RoomDesc* running_room;

namespace {

constexpr u16 kChapterBFirstId = 2000;
constexpr u16 kChapterBLastId = 2999;

bool speech_done() { return !speech_active; }
void player_tick_quiet() { run_player_tick(0); }
void speech_quiet() { update_player_speech(0); }
void wait_routines() { room_wait_extra(); }
void render() { room_render_hook(); }
void speech_tick() {
    if (running_room && running_room->wait_speech_tick)
        running_room->wait_speech_tick();
    else
        update_player_speech(0);
}
void layer() {
    if (running_room) room_layer_step(*running_room)();
}

// Each side's wait steps, in the order of RoomSide; the builder runs the
// room's ambience first and pump_frame last.
void (*const kSideWaitSteps[4][5])() = {
    {player_tick_quiet, speech_quiet, wait_routines, render},  // ROOM_SIDE_AC
    {speech_tick, wait_routines, render},                      // ROOM_SIDE_CG
    {wait_routines, speech_quiet, layer, render},              // ROOM_SIDE_BD
    {wait_routines, speech_quiet, render},                     // ROOM_SIDE_DEH
};

}  // namespace

WaitEnd run_side_wait(bool (*done)()) {
    const RoomSide side = running_room ? running_room->side : ROOM_SIDE_AC;
    WaitSpec wait;
    wait.done = done;
    wait.at_least_once = true;
    // ROOM_SIDE_DEH always ends on skip_flag; other sides only when the room sets
    // wait_ends_on_skip.
    wait.ends_on_skip = side == ROOM_SIDE_DEH || (running_room && running_room->wait_ends_on_skip);
    // A side value past ROOM_SIDE_DEH falls back to the ROOM_SIDE_AC row, so the table index stays
    // within its four rows.
    const u8 row = side <= ROOM_SIDE_DEH ? side : ROOM_SIDE_AC;
    // Rows shorter than five leave null in their remaining slots; for example, ROOM_SIDE_CG copies
    // three steps and then null into slots 3 and 4.
    for (int k = 0; k < 5; ++k) wait.steps[k] = kSideWaitSteps[row][k];
    return run_wait(wait);
}

void room_side_wait() { run_side_wait(speech_done); }

void chapter_b_layer_step() {
    tick_footprints();
    update_effect_anims();
    update_particle_groups();
    update_head_effect();
}

void (*room_layer_step(const RoomDesc& room))() {
    if (room.layer_step) return room.layer_step;
    // For example, a ROOM_SIDE_BD room with first_id 2040 gets chapter_b_layer_step, while one
    // with first_id 1500 gets do_nothing.
    if (room.side == ROOM_SIDE_BD && room.first_id >= kChapterBFirstId && room.first_id <= kChapterBLastId)
        return chapter_b_layer_step;
    return do_nothing;
}

void side_fresh_entry(const RoomDesc& room) {
    switch (room.side) {
        case ROOM_SIDE_BD:
            if (!room.keeps_effect_rings) reset_effect_rings();
            break;
        case ROOM_SIDE_DEH:
            inventory_open = 0;
            set_listener_position(512.0f, 0.0f);
            break;
        default:
            break;
    }
}

bool entry_returns_when_left(const RoomDesc& room, const RoomEntry& entry) {
    // ROOM_SIDE_AC follows the entry's own flag. ROOM_SIDE_BD also returns unless the room sets
    // entries_go_on. ROOM_SIDE_CG and ROOM_SIDE_DEH always return.
    switch (room.side) {
        case ROOM_SIDE_AC:
            return entry.returns_if_left;
        case ROOM_SIDE_BD:
            return entry.returns_if_left || !room.entries_go_on;
        default:
            return true;
    }
}

void side_exit_cleanup(const RoomDesc& room) {
    if (room.clears_click_latches) left_click_latch = right_click_latch = enter_latch = 0;
    if (room.side == ROOM_SIDE_CG && other_speech_active) {
        other_speech_active = 0;
        close_voice_stream(1);
    }
    if (room.exit_cleanup) room.exit_cleanup();
}
