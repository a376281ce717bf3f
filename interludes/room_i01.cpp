/*
 * Runs room I01 as a still close-up stage, the I15 sequence played over it, and the chain of
 * interlude videos around that sequence. The stage has three speakers (A, B, C) and three frame
 * loops (E, D1, D2). The step functions move each of them on its own room tick and set its dirty
 * flag on a change. room_i01_render erases each dirty element where the erased_* snapshot says it
 * was, redraws the stage in a fixed layer order, and copies to the screen either the whole view or
 * only the changed rectangles. The I15 sequence alternates between held video frames, where a
 * lipsync face speaks, and room scenes, where the bound speaker's mouth follows the speech through
 * i01_speech_tick. run_i01_sequence plays I13, then I15, then I14, and then moves the game to room
 * 1103.
 */
#include "interludes/room_i01.h"

#include "chapters/common/room_main.h"
#include "chapters/common/video_waits.h"
#include "chapters/common/waits.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/sound_fades.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/video.h"
#include "engine/view.h"
#include "engine/window.h"
#include "interludes/interlude_videos.h"
#include "interludes/interludes.h"
#include "scene/camera.h"
#include "scene/hooks.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/video_cues.h"
#include "scene/video_speech.h"

// The speakers are shared by the step functions, the speech tick and the sequence; each change
// sets dirty, and only room_i01_render clears it.
I01Speaker i01_speaker_a, i01_speaker_b, i01_speaker_c;
I01Loop i01_anim_e, i01_anim_d1, i01_anim_d2;
// Names the speaker whose mouth i01_speech_tick moves, the frame its mouth codes count from, and
// the colour of its line; a null speaker moves nothing.
I01Binding i01_binding;

namespace {

constexpr u16 kRoomI01 = 9010;
constexpr u16 kRoomA10Entry3 = 1103;

// Filled by the registration hook with one 80-tick flag each; until then every step function
// returns without moving anything.
TickFlag* element_ticks[5];  // E, D, A, B, C

u32 bank(u8 b) { return sprite_pool_offsets[b]; }

// Every loop and step chain in this file tests this, so a quit, a room change to kRoomQuit or a
// set chapter_check_flag ends them.
bool left() { return room_id == kRoomQuit || chapter_check_flag || quit_requested.load(); }

// ---- redraw routines ------------------------------------------------------------------

// A speaker that changed: where it stood (body and overlay) is erased, and
// both its old and its new places go to the screen.
void erase_speaker(u8 b, const I01Speaker& was, const I01Speaker& now) {
    // The old place comes from the `was` snapshot, so an overlay that was shown last render is
    // erased even if it is hidden now.
    if (!now.dirty) return;
    erase_frame(sprite_pool, bank(b), was.frame);
    if (was.overlay_shown) erase_frame(sprite_pool, bank(b), was.overlay_frame);
}

void draw_speaker(u8 b, const I01Speaker& s) {
    draw_frame(sprite_pool, bank(b), s.frame);
    if (s.overlay_shown) draw_frame(sprite_pool, bank(b), s.overlay_frame);
}

// Both the old and the new rectangles go to the screen, so a frame that shrank or moved leaves
// nothing stale behind.
void blit_speaker(u8 b, const I01Speaker& was, I01Speaker& now) {
    if (!now.dirty) return;
    blit_frame_rect(sprite_pool, bank(b), was.frame);
    if (was.overlay_shown) blit_frame_rect(sprite_pool, bank(b), was.overlay_frame);
    blit_frame_rect(sprite_pool, bank(b), now.frame);
    if (now.overlay_shown) blit_frame_rect(sprite_pool, bank(b), now.overlay_frame);
}

// Like blit_speaker, but a loop keeps only a frame number in its snapshot.
void blit_loop(u8 b, u16 was, const I01Loop& l) {
    if (!l.dirty) return;
    blit_frame_rect(sprite_pool, bank(b), was);
    blit_frame_rect(sprite_pool, bank(b), l.frame);
}

// What the last render drew, erased by the next.
I01Speaker erased_a, erased_b, erased_c;
// Loop frames as last drawn; room_i01_init_data sets them to 0.
u16 erased_e, erased_d1, erased_d2;
// ---- helpers: the elements ---------------------------------------------------------------

void change(u16& frame, u8& dirty, u16 to) {
    // Dirty is set only on a real change, so stepping to a frame already shown causes no redraw;
    // once set, it stays set until the render.
    if (frame != to) dirty = 1;
    frame = to;
}

// Unlike change, this always marks the speaker dirty and restarts its loop count, even when the
// frame stays the same.
void set_speaker(I01Speaker& s, u8 mode, u16 frame) {
    s.mode = mode;
    s.loops = 0;
    s.frame = frame;
    s.dirty = 1;
}

// A set skip_flag also counts as resting, so every motion wait ends at once on a skip.
bool speaker_a_rests() { return i01_speaker_a.mode == 0 || skip_flag; }
bool speaker_b_rests() { return i01_speaker_b.mode == 0 || skip_flag; }
bool speaker_c_rests() { return i01_speaker_c.mode == 0 || skip_flag; }

// One room frame: the five animation steps, the render, the frame pump.
void motion_frame() {
    step_i01_elements();
    room_i01_render();
}

// A motion wait: room frames until the speaker rests, bounded like every
// machine wait (speaker C in modes 3 and 4 never rests by itself). The
// room has no player, so its frames are its own, not the walking rooms'.
void wait_motion(bool (*rests)()) {
    // On a timeout the speaker stays where it stopped and the sequence goes on.
    if (run_ms_wait(kStateWaitBoundMs, rests, false, motion_frame) == WAIT_TIMED_OUT)
        trace_line("wait timeout %u", static_cast<unsigned>(kStateWaitBoundMs));
}

}  // namespace

void step_i01_e() {
    // Frames 0 to 121 in a ring: 120, 121, then back to 0.
    if (!element_ticks[0] || !take_tick(*element_ticks[0])) return;
    change(i01_anim_e.frame, i01_anim_e.dirty, i01_anim_e.frame >= 121 ? 0 : static_cast<u16>(i01_anim_e.frame + 1));
}

namespace {

// D1 and D2 rest on frame 0 until a random start, then play once round.
void step_resting_loop(I01Loop& l, int chance, u16 last) {
    // Frame 0 is the rest frame. On each tick a loop there starts with a chance of 1 in `chance`;
    // once started, it runs to `last` and drops back to 0.
    if (l.frame == 0) {
        if (game_rand() % chance == 0) change(l.frame, l.dirty, 1);
        return;
    }
    change(l.frame, l.dirty, l.frame >= last ? 0 : static_cast<u16>(l.frame + 1));
}

// Moves a speaker one frame towards `target`; at it the speaker rests.
void towards(I01Speaker& s, u16 target) {
    // One frame per tick. For example, from 21 towards 17 the speaker shows 20, 19, 18 and 17, and
    // it rests on the fourth tick. A speaker already at the target rests at once, without being
    // marked dirty.
    if (s.frame < target)
        change(s.frame, s.dirty, static_cast<u16>(s.frame + 1));
    else if (s.frame > target)
        change(s.frame, s.dirty, static_cast<u16>(s.frame - 1));
    if (s.frame == target) s.mode = 0;
}

}  // namespace

void step_i01_d() {
    // One tick drives both loops, each with its own odds and length: D1 runs 1 to 298, D2 runs 1
    // to 319.
    if (!element_ticks[1] || !take_tick(*element_ticks[1])) return;
    step_resting_loop(i01_anim_d1, 300, 298);
    step_resting_loop(i01_anim_d2, 180, 319);
}

void step_i01_a() {
    if (!element_ticks[2] || !take_tick(*element_ticks[2])) return;
    I01Speaker& s = i01_speaker_a;
    switch (s.mode) {
        // Trace from the start frame 0: the speaker climbs to 16 and jumps to 5 (loops 1), climbs
        // to 16 again and jumps to 5 (loops 2), then walks 4 down to 0 and rests.
        case 1:
            // Up to 16, back to 5 twice; then down to 0.
            if (s.loops >= 2 && s.frame < 6) {
                towards(s, 0);
            } else if (s.frame >= 16) {
                change(s.frame, s.dirty, 5);
                ++s.loops;
            } else {
                change(s.frame, s.dirty, static_cast<u16>(s.frame + 1));
            }
            break;
        // Modes 2 and 3 start at opposite ends, 21 and 17 (see set_speaker_a_motion), and walk to
        // the other end.
        case 2: towards(s, 17); break;
        case 3: towards(s, 21); break;
        default: break;
    }
}

void step_i01_b() {
    if (!element_ticks[3] || !take_tick(*element_ticks[3])) return;
    I01Speaker& s = i01_speaker_b;
    switch (s.mode) {
        // Mode 1 walks from 0 up to 24; mode 2 walks from 29 down to 25; mode 3 walks from 25 up
        // to 29.
        case 1: towards(s, 24); break;
        case 2: towards(s, 25); break;
        case 3: towards(s, 29); break;
        default: break;
    }
}

void step_i01_c() {
    if (!element_ticks[4] || !take_tick(*element_ticks[4])) return;
    I01Speaker& s = i01_speaker_c;
    switch (s.mode) {
        // Mode 1 walks from 15 down to 11; mode 2 walks from 11 up to 15.
        case 1: towards(s, 11); break;
        case 2: towards(s, 15); break;
        // Restless: a new frame every tick, never at rest by itself.
        case 3: change(s.frame, s.dirty, static_cast<u16>(game_rand() % 9)); break;
        // Mode 4 picks from frames 15 to 23 and mode 3 from 0 to 8. A repeated pick leaves the
        // speaker clean.
        case 4: change(s.frame, s.dirty, static_cast<u16>(15 + game_rand() % 9)); break;
        default: break;
    }
}

void step_i01_elements() {
    // Each element takes only its own tick flag, so the order of calls changes no timing between
    // elements.
    step_i01_e();
    step_i01_d();
    step_i01_a();
    step_i01_b();
    step_i01_c();
}

void set_speaker_a_motion(u8 mode) {
    // Start frames are indexed by mode, and entry 0 is unused. A mode outside 1 to 3 is ignored
    // and leaves the speaker as it was.
    static const u16 start[4] = {0, 0, 21, 17};
    if (mode >= 1 && mode <= 3) set_speaker(i01_speaker_a, mode, start[mode]);
}

void set_speaker_b_motion(u8 mode) {
    static const u16 start[4] = {0, 0, 29, 25};
    if (mode >= 1 && mode <= 3) set_speaker(i01_speaker_b, mode, start[mode]);
}

void set_speaker_c_motion(u8 mode) {
    // Modes 3 and 4 start at 0 and 15 but never rest by themselves, so a wait on them always runs
    // to the bound.
    static const u16 start[5] = {0, 15, 11, 0, 15};
    if (mode >= 1 && mode <= 4) set_speaker(i01_speaker_c, mode, start[mode]);
}

void wait_speaker_a_motion() { wait_motion(speaker_a_rests); }
void wait_speaker_b_motion() { wait_motion(speaker_b_rests); }
void wait_speaker_c_motion() { wait_motion(speaker_c_rests); }

// Pass null to unbind; the binding otherwise lasts until the next call.
void bind_i01_speaker(I01Speaker* speaker, u8 base, u8 colour) {
    i01_binding.speaker = speaker;
    i01_binding.base = base;
    i01_binding.colour = colour;
}

void i01_speech_tick() {
    // The mouth index before the update is kept so that only a new mouth shape redraws the
    // speaker.
    const u16 index_before = mouth_index_other;
    const u8 was_speaking = other_speech_active;
    update_video_speech(0);
    I01Speaker* s = i01_binding.speaker;
    if (!s) return;
    // For example, with base 32 and mouth code 3, both the body and the overlay show frame 35. On
    // the tick the line ends, the overlay is hidden and the body goes back to the base frame.
    if (other_speech_active && mouth_index_other != index_before) {
        const u16 at = static_cast<u16>(i01_binding.base + other_mouth_code);
        s->frame = at;
        s->overlay_frame = at;
        s->overlay_shown = 1;
        s->dirty = 1;
    } else if (was_speaking && !other_speech_active) {
        s->overlay_shown = 0;
        s->frame = i01_binding.base;
        s->dirty = 1;
    }
}

void run_i01_line() {
    // Runs the stage, not the video, while a line plays, so speakers set moving before the line
    // keep moving during it.
    while (other_speech_active && !skip_flag && !left()) {
        step_i01_elements();
        i01_speech_tick();
        room_i01_render();
        pump_frame();
    }
}

// ---- the wait-while-speaking loop and the registration -------------------------------------

void room_i01_wait() {
    // The room's wait hook: player speech is updated without mouth frames, since the room shows no
    // player.
    while (speech_active && !skip_flag && !left()) {
        update_player_speech_no_mouth(0);
        pump_frame();
    }
}

void room_i01_register() {
    // Only the hooks: no handler slot is the room's.
    room_register(
        [] {
            room_wait_hook = room_i01_wait;
            room_render_hook = room_i01_render;
            room_sound_detail_hook = do_nothing;
            for (TickFlag*& t : element_ticks) t = room_tick_flag(80);
        },
        nullptr);
}

int room_i01_render() {
    // fresh_setup and room_scene set drawn_scroll_x to 32767, so the next render takes the moved
    // path and copies the whole view.
    const bool moved = scroll_x != drawn_scroll_x || scroll_y != drawn_scroll_y;
    // With nothing dirty, no scroll change and chapter_check_flag clear, nothing is drawn or
    // presented, and the return value is 0.
    if (!moved && !i01_speaker_a.dirty && !i01_speaker_b.dirty && !i01_speaker_c.dirty && !i01_anim_e.dirty &&
        !chapter_check_flag)
        return 0;
    // Erase what changed where it was drawn.
    erase_speaker(kI01BankA, erased_a, i01_speaker_a);
    erase_speaker(kI01BankB, erased_b, i01_speaker_b);
    erase_speaker(kI01BankC, erased_c, i01_speaker_c);
    // The still frame is erased and redrawn on every render, because it sits between the speakers.
    erase_frame(sprite_pool, bank(kI01BankStill), 0);
    if (i01_anim_e.dirty) erase_frame(sprite_pool, bank(kI01BankE), erased_e);
    if (i01_anim_d1.dirty) erase_frame(sprite_pool, bank(kI01BankD1), erased_d1);
    if (i01_anim_d2.dirty) erase_frame(sprite_pool, bank(kI01BankD2), erased_d2);
    // Layer order, from back to front: A, C, the still frame, B, E, D1, D2, then the occluders on
    // top.
    draw_speaker(kI01BankA, i01_speaker_a);
    draw_speaker(kI01BankC, i01_speaker_c);
    draw_frame(sprite_pool, bank(kI01BankStill), 0);
    draw_speaker(kI01BankB, i01_speaker_b);
    draw_frame(sprite_pool, bank(kI01BankE), i01_anim_e.frame);
    draw_frame(sprite_pool, bank(kI01BankD1), i01_anim_d1.frame);
    draw_frame(sprite_pool, bank(kI01BankD2), i01_anim_d2.frame);
    draw_occluders_in_view(bank(kI01BankOccluders));
    // After a scroll change the whole view is copied; otherwise only the rectangles of dirty
    // elements and of the still frame are copied.
    if (moved) {
        blit_view();
        drawn_scroll_x = scroll_x;
        drawn_scroll_y = scroll_y;
        view_redrawn = 1;
    } else {
        blit_speaker(kI01BankA, erased_a, i01_speaker_a);
        blit_speaker(kI01BankB, erased_b, i01_speaker_b);
        blit_speaker(kI01BankC, erased_c, i01_speaker_c);
        blit_frame_rect(sprite_pool, bank(kI01BankStill), 0);
        blit_loop(kI01BankE, erased_e, i01_anim_e);
        blit_loop(kI01BankD1, erased_d1, i01_anim_d1);
        blit_loop(kI01BankD2, erased_d2, i01_anim_d2);
        view_redrawn = 0;
    }
    // The snapshots are taken after drawing, so the next render erases exactly what this one drew.
    for (auto* s : {&i01_speaker_a, &i01_speaker_b, &i01_speaker_c}) s->dirty = 0;
    for (auto* l : {&i01_anim_e, &i01_anim_d1, &i01_anim_d2}) l->dirty = 0;
    erased_a = i01_speaker_a;
    erased_b = i01_speaker_b;
    erased_c = i01_speaker_c;
    erased_e = i01_anim_e.frame;
    erased_d1 = i01_anim_d1.frame;
    erased_d2 = i01_anim_d2.frame;
    present_frame();
    return 1;
}

// ---- the I15 regions ---------------------------------------------------------------------

u32 i01_video_shown;

// The table is indexed by lipsync_region_index, which video_line sets. Each face's first frame
// lies 66 frames after the previous one, so region 2 starts at frame 133. play_i15_sequence
// installs this as the redraw hook and also calls it once directly.
void room_i01_set_sequence_data() {
    // Mouth rectangle, eye rectangle and the first face frame of each face,
    // all in the faces' video (slot 1).
    static const LipsyncRegion regions[6] = {
        {{355, 180, 638, 544}, {416, 113, 585, 180}, 1, 1},
        {{317, 167, 581, 542}, {373, 106, 545, 167}, 1, 67},
        {{537, 218, 762, 447}, {572, 174, 690, 214}, 1, 133},
        {{524, 219, 721, 420}, {552, 165, 650, 218}, 1, 199},
        {{494, 234, 661, 397}, {503, 166, 656, 217}, 1, 265},
        {{578, 195, 732, 343}, {609, 146, 683, 193}, 1, 331},
    };
    for (int i = 0; i < 6; ++i) lipsync_regions[i] = regions[i];
}

// ---- the sequence ---------------------------------------------------------------------------

namespace {

constexpr const char* kVideoI15 = "DATAV\\DATAVI15.001";
constexpr const char* kFacesI15 = "DATAV\\DATAVI15.000";

void say(u16 n, u8 v, u8 colour) { say_phrase_other(1, n, v, colour, 1.0f, 0.5f); }

bool stop_sequence() { return skip_flag || left(); }

// A video line: the held frame of I15 with the region's face speaking.
void video_line(u32 frame, u8 region, u16 n, u8 v, u8 colour) {
    // With this set, a repaint of the video frame draws the video again and not the stage.
    i01_video_shown = 1;
    lipsync_region_index = region;
    other_speaker_colour = colour;
    current_video_slot = 0;
    show_video_frame(video_handles[0], frame);
    show_video_frame(video_handles[0], frame);
    // Lipsync is on only while this one line lasts.
    video_lipsync_on = 1;
    say(n, v, colour);
    // Esc goes on with the line.
    for (;;) {
        // The wait ends when it returns without Esc. After an Esc it resumes only while the line
        // still runs and the sequence has not stopped.
        wait_video_speech_mouth_a_or_escape();
        if (!menu_request) break;
        menu_request = 0;
        if (!other_speech_active || stop_sequence()) break;
    }
    video_lipsync_on = 0;
}

// A single play_video call: when it returns early, its request is cleared and the remaining frames
// are not played.
void play_frames(u32 first, u32 last, VideoCallback callback) {
    current_video_slot = 0;
    play_video(video_handles[0], callback, 1, first, last);
    if (menu_request) menu_request = 0;
}

// A room scene: the stage at rest, drawn whole.
void room_scene(u16 c_frame) {
    // Speakers A and B rest on 17 and 25, and C rests on the given frame. A drawn_scroll_x of
    // 32767 forces a full-view render.
    i01_video_shown = 0;
    set_speaker(i01_speaker_a, 0, 17);
    set_speaker(i01_speaker_b, 0, 25);
    set_speaker(i01_speaker_c, 0, c_frame);
    for (I01Speaker* s : {&i01_speaker_a, &i01_speaker_b, &i01_speaker_c}) s->overlay_shown = 0;
    scroll_x = scroll_y = 0;
    drawn_scroll_x = 32767;
    room_i01_render();
}

// The binding is set before the line starts, so the line's first mouth change already lands on
// this speaker.
void room_line(I01Speaker* speaker, u8 base, u8 colour, u16 n, u8 v) {
    bind_i01_speaker(speaker, base, colour);
    say(n, v, colour);
    run_i01_line();
}

void line_a(u8 base, u16 n, u8 v) { room_line(&i01_speaker_a, base, kI01ColourA, n, v); }
void line_b(u8 base, u16 n, u8 v) { room_line(&i01_speaker_b, base, kI01ColourB, n, v); }
void line_c(u8 base, u16 n, u8 v) { room_line(&i01_speaker_c, base, kI01ColourC, n, v); }

// Step 6's wait: Esc shows the frame again and the line goes on.
void wait_line_over_video() {
    for (;;) {
        wait_video_speech_or_escape();
        if (stop_sequence() || !menu_request) {
            if (!other_speech_active || stop_sequence()) return;
            continue;
        }
        menu_request = 0;
        show_video_frame(video_handles[0], current_video_frame);
        resume_npc_line();
    }
}

// The steps after the opens, each left out once the sequence stops.
void i15_steps() {
    // A stop check follows each step, so a skip or a quit drops all later steps, and
    // play_i15_sequence does the cleanup.
    video_line(1, 1, 2, 1, kI01ColourC);
    if (stop_sequence()) return;
    play_frames(1, 11, is_video_skip_requested);
    if (stop_sequence()) return;
    video_line(11, 0, 2, 2, kI01ColourC);
    if (stop_sequence()) return;
    // The loops are placed before the first room scene: E at frame 100, D1 and D2 at rest.
    change(i01_anim_e.frame, i01_anim_e.dirty, 100);
    change(i01_anim_d1.frame, i01_anim_d1.dirty, 0);
    change(i01_anim_d2.frame, i01_anim_d2.dirty, 0);
    room_scene(15);
    // B starts moving while A speaks, because run_i01_line steps every element.
    set_speaker_b_motion(3);
    line_a(32, 3, 0);
    if (stop_sequence()) return;
    video_line(12, 2, 3, 1, kI01ColourA);
    if (stop_sequence()) return;
    // The line starts before frames 12 to 21 play, and wait_line_over_video lets it finish over
    // the last frame.
    other_speaker_colour = kI01ColourB;
    say(4, 0, kI01ColourB);
    play_frames(12, 21, check_video_skip_and_speech);
    if (stop_sequence()) return;
    wait_line_over_video();
    if (stop_sequence()) return;
    video_line(22, 5, 4, 1, kI01ColourB);
    if (stop_sequence()) return;
    play_frames(22, 32, is_video_skip_requested);
    if (stop_sequence()) return;
    video_line(32, 4, 4, 2, kI01ColourB);
    if (stop_sequence()) return;
    room_scene(11);
    line_c(0, 2, 3);
    if (stop_sequence()) return;
    // C and B move together, but only C's motion is waited on before the line.
    set_speaker_c_motion(2);
    set_speaker_b_motion(1);
    wait_speaker_c_motion();
    line_c(15, 2, 4);
    if (stop_sequence()) return;
    video_line(32, 4, 4, 3, kI01ColourB);
    if (stop_sequence()) return;
    room_scene(11);
    set_speaker_b_motion(3);
    set_speaker_a_motion(3);
    // B and A both walk during the first wait; A's wait covers only what remains of its walk.
    wait_speaker_b_motion();
    wait_speaker_a_motion();
    line_b(29, 4, 4);
    if (stop_sequence()) return;
    line_a(21, 3, 2);
    if (stop_sequence()) return;
    set_speaker_a_motion(2);
    wait_speaker_a_motion();
    set_speaker_c_motion(2);
    line_a(32, 3, 3);
    if (stop_sequence()) return;
    set_speaker_c_motion(1);
    wait_speaker_c_motion();
    set_speaker_b_motion(2);
    line_c(0, 2, 5);
    if (stop_sequence()) return;
    set_speaker_c_motion(2);
    wait_speaker_c_motion();
    if (stop_sequence()) return;
    video_line(43, 1, 2, 6, kI01ColourC);
    if (stop_sequence()) return;
    // Music switches from stream 1 to stream 0. The sound stream on current_sound_channel fades
    // out only when that channel is valid.
    fade_music_stream(1, music_volume[1], 0.0f, 4000, 1);
    play_music(0, 21, 1, 0.6f, 0.6f, 0);
    if (current_sound_channel < SOUND_STREAM_CHANNELS)
        fade_sound_stream(static_cast<i8>(current_sound_channel), sound_stream_volume[current_sound_channel], 0.0f,
                          5000, 1);
    other_speaker_colour = kI01ColourC;
    say(2, 7, kI01ColourC);
    play_frames(44, 129, check_video_skip_and_speech);
    // The rest of the line plays after frame 129 is reached, with only speech updates.
    while (other_speech_active && !stop_sequence()) {
        update_video_speech(0);
        pump_frame();
    }
}

}  // namespace

void play_i15_sequence() {
    // These flags are set before the opens, so a failed open must clear video_playing again.
    menu_request = 0;
    video_playing = 1;
    reset_video_cues();
    if (!open_video(&video_handles[0], kVideoI15)) {
        video_playing = 0;
        return;
    }
    // Without the faces' video, the first video is closed as well, so no handle stays open.
    if (!open_video(&video_handles[1], kFacesI15)) {
        // Without the faces the first video is closed too.
        close_video(&video_handles[0], kVideoI15);
        video_playing = 0;
        return;
    }
    video_redraw_hook = room_i01_set_sequence_data;
    room_i01_set_sequence_data();
    current_video_slot = 0;
    current_video_frame = 1;
    video_lines_done = 0;
    i15_steps();
    // On a skip, every sound and music stream of the sequence is closed so nothing plays on.
    if (skip_flag) {
        close_sound_streams();
        close_music_stream(0);
        close_music_stream(1);
    }
    // The shared state is reset whether the sequence ended, was skipped or was left.
    i01_video_shown = 0;
    video_lipsync_on = 0;
    bind_i01_speaker(nullptr, 0, 0);
    menu_request = 0;
    video_playing = 0;
    close_video(&video_handles[0], kVideoI15);
    close_video(&video_handles[1], kFacesI15);
}

void run_i01_sequence() {
    // skip_flag is cleared at both ends, so a skip inside this chain never carries over into the
    // room or into the next cut-scene.
    cutscene_running = 1;
    skip_flag = 0;
    play_video_i13();
    // Trace of an Esc skip in I13: skip_flag is set, so I15, the fade and I14 are passed over, all
    // sound stops, and room_id still becomes 1103. Only leaving the game prevents that change.
    if (!left()) {
        if (!skip_flag) play_i15_sequence();
        if (!skip_flag) fade_sound_stream(1, 1.0f, 0.0f, 3000, 1);
        if (!left()) {
            if (!skip_flag) play_video_i14();
            if (skip_flag) stop_all_sound();
            if (!left()) room_id = kRoomA10Entry3;
        }
    }
    cutscene_running = 0;
    skip_flag = 0;
}

// ---- the room's main and loader -------------------------------------------------------------

namespace {

// Seven banks are loaded as sprite sets; the needed list adds the occluders bank. sizeof gives the
// counts because the elements are u8.
const u8 kSpriteSets[] = {kI01BankA, kI01BankB, kI01BankC, kI01BankStill, kI01BankE, kI01BankD1, kI01BankD2};
const u8 kNeeded[] = {kI01BankA,  kI01BankB,         kI01BankC,  kI01BankStill,
                      kI01BankE, kI01BankOccluders, kI01BankD1, kI01BankD2};
// One list of needed banks, with 0 in its first field.
const RoomNeededBanks kNeededBanks[] = {{0, kNeeded, sizeof kNeeded}};

RoomLoader i01_loader() {
    RoomLoader l;
    l.file_name = "RESOURCE.I01";
    l.shows_player = false;
    l.init_data = room_i01_init_data;
    l.clear_block_tables = false;
    l.copy_walk_tables = false;
    l.decode_before_registration = true;
    l.register_room = room_i01_register;
    l.sprite_sets.count = sizeof kSpriteSets;
    for (u8 i = 0; i < sizeof kSpriteSets; ++i) l.sprite_sets.banks[i] = kSpriteSets[i];
    l.needed_banks = kNeededBanks;
    l.needed_bank_count = 1;
    return l;
}

// Built once at static initialisation; kRoom points to it.
const RoomLoader kLoader = i01_loader();

// A fresh entry: the view drawn whole at the first render.
void fresh_setup() {
    scroll_x = scroll_y = 0;
    drawn_scroll_x = 32767;
}

// The room has one entry: room 9010 runs the whole sequence.
const RoomEntry kEntries[] = {{kRoomI01, run_i01_sequence, false}};

RoomDesc i01_room() {
    RoomDesc r{kRoomI01, kRoomI01};
    r.form = ROOM_FORM_CLOSE_UP;
    r.loader = &kLoader;
    r.entries = kEntries;
    r.entry_count = 1;
    r.fresh_setup = fresh_setup;
    // The stage steps once per room frame as well as inside the sequence's own loops.
    r.per_frame = step_i01_elements;
    r.serves_help = false;
    r.clears_click_latches = true;
    return r;
}

const RoomDesc kRoom = i01_room();

}  // namespace

// Runs the room through the shared room loop with this file's description.
void room_i01_main() { room_run_main(kRoom); }

bool room_i01_load() { return load_room(kLoader); }

// ---- constant data ------------------------------------------------------------------------

void room_i01_init_data() {
    // The view is fixed, because both scroll ranges are zero.
    room_width = 1024;
    room_height = 600;
    scroll_min_x = scroll_max_x = 0;
    scroll_min_y = scroll_max_y = 0;
    i01_speaker_a = {17, 0, 0, 1, 0, 0};
    i01_speaker_b = {25, 0, 0, 1, 0, 0};
    i01_speaker_c = {15, 0, 0, 1, 0, 0};
    i01_anim_e = {0, 1};
    i01_anim_d1 = {0, 1};
    i01_anim_d2 = {0, 1};
    // The snapshots start equal to the elements, so the first render erases nothing stale.
    erased_a = i01_speaker_a;
    erased_b = i01_speaker_b;
    erased_c = i01_speaker_c;
    erased_e = erased_d1 = erased_d2 = 0;
    // No speaker is bound until the first room line.
    i01_binding = {};
}
