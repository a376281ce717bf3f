#include "chapters/common/sequence.h"

#include "chapters/common/music_handover.h"
#include "chapters/common/room_render.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/game_state.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "scene/hooks.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/sprites.h"

namespace {

bool left_or_quit() { return quit_requested.load() != 0 || room_id == kRoomQuit; }

u32 bank_offset(u8 bank) { return bank < kSpritePoolBanks ? sprite_pool_offsets[bank] : kNoBank; }

// The step's frames into the layers it drives.
void set_layers(const Sequence& s, u16 step) {
    if (!s.layers) return;
    for (u8 i = 0; i < s.layer_count; ++i) {
        const SequenceLayer& layer = s.layers[i];
        if (!layer.frame) continue;
        u16 frame = layer.frames && step < layer.frame_count ? layer.frames[step] : (step ? step - 1 : 0);
        *layer.frame = static_cast<u8>(frame > 255 ? 255 : frame);
        if (layer.redraw) *layer.redraw = 1;
    }
}

// What one run of a sequence has used up: the events marked `once` that
// fired, the rounds each loop took.
constexpr u8 kMaxJumps = 8;
struct RunState {
    bool fired[256] = {};
    u16 rounds[kMaxJumps] = {};
};

void fire_events(const Sequence& s, u16 step, RunState& run) {
    if (!s.events) return;
    for (u8 i = 0; i < s.event_count; ++i) {
        const SequenceEvent& e = s.events[i];
        if (e.step != step) continue;
        if (e.once) {
            if (run.fired[i]) continue;
            run.fired[i] = true;
        }
        switch (e.kind) {
            case SEQ_EFFECT:
                play_effect(e.id + (e.choices > 1 ? game_rand() % e.choices : 0), e.x, e.y, e.z, e.volume, 1);
                break;
            case SEQ_ROOM_SAMPLE: {
                i32 slot = e.id + (e.choices > 1 ? game_rand() % e.choices : 0);
                if (slot >= 0 && slot < ROOM_SAMPLE_SLOTS) start_room_sample(static_cast<i8>(slot), e.x, e.y);
                break;
            }
            case SEQ_LINE:
                if (e.id >= 0 && e.id <= 65535) say_phrase(e.bank, static_cast<u16>(e.id), e.variant);
                break;
            case SEQ_CALLBACK:
                if (e.callback) e.callback();
                break;
        }
    }
}

// What the small render variant drew last: erased before the next frame.
struct DrawnClip {
    bool drawn = false;
    u8 bank = 0;
    u16 frame = 0;
} drawn_clip;

}  // namespace

u16 sequence_frame(const u16* table, u16 count, u16 step) {
    if (table && step < count) return table[step];
    return step ? static_cast<u16>(step - 1) : 0;
}

u16 room_bank_frames(u8 bank) {
    u32 offset = bank_offset(bank);
    if (offset == kNoBank || !sprite_pool || sprite_data_bytes(sprite_pool, offset) < 2) return 0;
    return static_cast<u16>(sprite_pool[offset] | sprite_pool[offset + 1] << 8);
}

int render_clip_in_players_place(u8 bank, u16 frame) {
    if (drawn_clip.drawn) {
        u32 old = bank_offset(drawn_clip.bank);
        erase_frame(sprite_pool, old, drawn_clip.frame);
        blit_frame_rect(sprite_pool, old, drawn_clip.frame);
        drawn_clip.drawn = false;
    }
    if (frame < room_bank_frames(bank)) {
        u32 offset = bank_offset(bank);
        draw_frame(sprite_pool, offset, frame);
        blit_frame_rect(sprite_pool, offset, frame);
        drawn_clip = {true, bank, frame};
    }
    present_frame();
    return 0;
}

namespace {

// In a room drawn by the shared render, the clip is that render's variant:
// the room's layers go on being drawn around it.
int render_clip_as_room_variant(u8 bank, u16 frame) {
    set_render_variant(bank, frame);
    return room_render();
}

WaitEnd play_sequence(const Sequence& s, int (*render)(u8, u16));

}  // namespace

WaitEnd run_sequence(const Sequence& s) {
    trace_line("sequence %u %u", static_cast<unsigned>(s.bank), static_cast<unsigned>(s.steps));
    int (*render)(u8, u16) = s.render;
    if (!render) render = room_render_hook == room_render ? render_clip_as_room_variant : render_clip_in_players_place;
    WaitEnd end = play_sequence(s, render);
    if (render == render_clip_as_room_variant) clear_render_variant();
    return end;
}

namespace {

// The step that follows `step`: an earlier one where a loop of the
// sequence goes back (and has rounds left), else the next.
u16 next_step(const Sequence& s, u16 step, RunState& run) {
    for (u8 i = 0; s.jumps && i < s.jump_count && i < kMaxJumps; ++i) {
        const SequenceJump& j = s.jumps[i];
        if (j.at != step || j.to >= j.at || run.rounds[i] >= j.repeats) continue;
        if (j.holds && !j.holds()) continue;
        ++run.rounds[i];
        return j.to;
    }
    return static_cast<u16>(step + 1);
}

// The skip's end state: the last step's frames set and drawn.
WaitEnd end_state(const Sequence& s, int (*render)(u8, u16), u16 step) {
    if (step != s.steps) set_layers(s, s.steps);
    render(s.bank, sequence_frame(s.frames, s.frame_count, s.steps));
    return WAIT_SKIPPED;
}

// The opening phase: WAIT_DONE when it ended, else how the sequence ended.
WaitEnd play_opening(const Sequence& s, int (*render)(u8, u16)) {
    for (bool first = true;; first = false) {
        if (left_or_quit()) return WAIT_LEFT;
        if (s.skippable && skip_flag) return end_state(s, render, 0xFFFF);
        if (s.runs_ambience) room_ambience_tick();
        if (!s.opening(first)) return WAIT_DONE;
        if (s.layer_update) s.layer_update();
        render(s.bank, s.opening_frame);
        pump_frame();
    }
}

WaitEnd play_sequence(const Sequence& s, int (*render)(u8, u16)) {
    drawn_clip.drawn = false;
    RunState run;
    if (s.opening) {
        WaitEnd end = play_opening(s, render);
        if (end != WAIT_DONE) return end;
    }
    // Step 1 comes with the consumer's next tick, not with one left over.
    if (s.tick) s.tick->store(1);
    if (s.tick_after)
        if (TickFlag* first = s.tick_after(0)) first->store(1);
    u16 step = s.first_step < s.steps ? s.first_step : s.steps;
    set_layers(s, step);
    fire_events(s, step, run);
    for (;;) {
        if (left_or_quit()) return WAIT_LEFT;
        if (s.skippable && skip_flag) return end_state(s, render, step);
        if (s.runs_ambience) room_ambience_tick();
        TickFlag* tick = s.tick_after ? s.tick_after(step) : s.tick;
        if (step < s.steps && (!tick || take_tick(*tick))) {
            step = next_step(s, step, run);
            set_layers(s, step);
            fire_events(s, step, run);
        }
        if (s.layer_update) s.layer_update();
        render(s.bank, sequence_frame(s.frames, s.frame_count, step));
        pump_frame();
        if (step >= s.steps && !(s.holds && s.holds())) return WAIT_DONE;
    }
}

}  // namespace

void release_room_services() {
    free_room_tick_flags();
    music_handover_at_registration();
}
