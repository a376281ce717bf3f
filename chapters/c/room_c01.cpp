/*
 * Runs room 3010: the player walks in, the partner talks with him, a table-driven conversation
 * follows, and the room hands over to 3022. The partner is a seven-state sprite machine. His
 * current state picks both his mouth frames and the still frame of the C37 video that his
 * over-video lines are held on. The C37 set is opened at the start of the entry and closed at its
 * normal end. One phase counter drives both the machine sprite's frame and the hum's playback
 * rate. Every wait here also keeps the partner, the hum and the view moving, and room_c01_main
 * stops the hum after the room's run however the entry ended.
 */
#include "chapters/c/room_c01.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "chapters/c/ambience.h"
#include "chapters/c/common_block.h"
#include "chapters/c/cut_scenes.h"
#include "chapters/common/cut_scene_runs.h"
#include "chapters/common/music_handover.h"
#include "chapters/common/room_data.h"
#include "chapters/common/room_main.h"
#include "chapters/common/room_render.h"
#include "chapters/common/snaps.h"
#include "chapters/common/speaker_speech.h"
#include "chapters/common/sprite_speech.h"
#include "chapters/common/waits.h"
#include "engine/game_state.h"
#include "engine/random.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "scene/camera.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/hooks.h"
#include "scene/particles.h"
#include "scene/player_draw.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "scene/text_tables.h"
#include "scene/walk.h"

// The partner sprite's actor, bound to kRoomC01PartnerMachine in room_c01_register; its state
// chooses the still frame and the mouth frames.
Actor room_c01_partner;
// Hum phase 0-199: the machine sprite's frame and the argument of room_c01_hum_rate.
u8 room_c01_hum_phase;
u8 room_c01_hum_dirty;
// 255 means no hum voice. Every use checks the voice against EFFECT_VOICES, and room_c01_stop_hum
// resets it so that a second stop does nothing.
u8 room_c01_hum_voice = 255;

namespace {

constexpr u16 kRoomWidth = 1024;
constexpr u16 kRoomHeight = 600;
constexpr u16 kRoomId = 3010;
// Every way out, the normal end or a resume, sets room_id to this.
constexpr u16 kNextRoomId = 3022;

// Banks of the room file.
constexpr u8 kOccluderBank = 4;
constexpr u8 kPartnerBank = 5;
constexpr u8 kImageBank = 7;
constexpr u8 kMachineBank = 8;
// The hum phase wraps at this count and also serves as the machine sprite's frame.
constexpr u8 kMachineFrames = 200;
// The image stands behind the player from this row of his feet on.
constexpr i16 kImageBehindFromY = 450;

// The partner's states and frames.
enum PartnerState : u16 {
    POSE_A = 0,
    POSE_B = 1,
    POSE_C = 2,
    TURN_A_TO_B = 3,
    TURN_B_TO_A = 4,
    TURN_B_TO_C = 5,
    TURN_C_TO_B = 6,
};
constexpr u16 kFrameA = 0;
constexpr u16 kFrameB = 20;
constexpr u16 kFrameC = 67;
// The upper bound of the A-to-B turn's count; room_c01_partner_turn_to replaces it with its own
// frame.
constexpr u16 kTurnABTarget = 19;

// Phrases: the player's lines 80, the partner's 90, the third speaker's 70.
constexpr u8 kPlayerLines = 80;
constexpr u8 kPartnerLines = 90;
constexpr u8 kThirdSpeakerLines = 70;
constexpr u8 kPartnerColour = 36;

// Sounds.
constexpr i32 kHumEffect = 127;
constexpr i32 kTurnEffect = 128;
constexpr i8 kStepSample = 16;  // room samples 16-19
constexpr u32 kRoomMusic = 5;
constexpr u8 kWatchedMusicChannel = 1;
constexpr u8 kOwnMusicChannel = 0;
constexpr f32 kMusicLevel = 0.6f;
constexpr u32 kMusicFadeMs = 200;
// The hum's playback rate at phases 0 and 199; room_c01_hum_rate falls from here and climbs back.
constexpr i32 kHumRateTop = 44100;

// The partner's still frame in the C37 video and the lip-sync region, by pose.
constexpr u32 kStillFrameC = 151;
constexpr u32 kStillFrameB = 39;
constexpr u32 kStillFrameA = 78;

// Taken from room_tick_flag in room_c01_register; the hum steps only on ticks it takes, and does
// nothing while it is null.
TickFlag* hum_tick;
u8 partner_frame_drawn;  // the layer's copy of the partner's frame
// Set from the actor's dirty flag by room_c01_render, which clears the actor's flag so that one
// change marks the layer once.
u8 partner_dirty_drawn;

// The entry checks this after each long step and returns at once.
bool left_or_quit() { return quit_requested.load() != 0 || room_id == kRoomQuit; }
// The player's line from phrase set 80, waited out by room_c01_wait, which keeps the partner and
// the hum going.
void player_says(u8 key2) {
    say_phrase(1, kPlayerLines, key2);
    room_c01_wait();
}
// The partner's line in talk slot 1, waited for.
void partner_says(u8 key2) {
    say_phrase_other(1, kPartnerLines, key2, kPartnerColour, 1.0f, 0.5f);
    room_c01_wait_partner_speech();
}

}  // namespace

// --- constants ---------------------------------------------------------------------------------

void room_c01_init_data() {
    room_width = kRoomWidth;
    room_height = kRoomHeight;
    // Both scroll ranges are zero, so the view never moves.
    scroll_min_x = scroll_max_x = scroll_anchor_x = 0;
    scroll_min_y = scroll_max_y = scroll_anchor_y = 0;
    scroll_factor_x = 0.0f;

    // The line through (370, 265) and (500, 415) has slope 150 / 130 = 1.1538 and offset 265 - 370
    // × 1.1538 = -161.92, which room_c01_depth uses.
    depth_split_y_a[0] = 370;
    depth_scale_at_a[0] = 265;
    depth_split_y_b[0] = 500;
    depth_scale_at_b[0] = 415;
    depth_slope_1 = 1.1538461f;
    depth_offset_1 = -161.92308f;

    static const u8 tint[4] = {80, 80, 80, 100};
    std::memcpy(light_tints[1], tint, 4);
    current_light_zone = 255;
    particle_group_count = 0;

    static const HotspotRecord hotspots[] = {
        {0, {0, 0}, {0, 0}, 0, 0, 0, 0, 0},
        {1, {0, 0}, {0, 0}, 0, 4, 5, 0, 0},
    };
    apply_hotspot_records(hotspots);
    // Every click walks or does nothing: slot 1 throughout.
    set_default_object_rows(21, 1);
}

// --- hooks -------------------------------------------------------------------------------------

namespace {
WaitEnd walk_wait() { return room_c01_wait_walk(); }
}  // namespace

// Installs the room's hooks; the partner's actor and the hum's tick flag are both set up with the
// value 80.
void room_c01_register() {
    room_wait_hook = room_c01_wait;
    room_render_hook = room_c01_render;
    room_depth_hook = room_c01_depth;
    room_shear_hook = return_zero_float;
    room_walk_hook = walk_via_zone_graph;
    room_walk_snap_hook = snap_to_walkable_clamped;
    room_sound_detail_hook = do_nothing;
    room_walk_wait_hook = walk_wait;
    actor_bind(room_c01_partner, kRoomC01PartnerMachine, 80);
    hum_tick = room_tick_flag(80);
}

// --- depth -------------------------------------------------------------------------------------

u16 room_c01_depth(i16 x, i16 y) {
    // The closing scene places the player at this one point, drawn tiny.
    if (x == 438 && y == 513) return clamp_depth_scale(10);
    // Example: feet at y 450 give 450 × 1.1538 - 161.92 = 357.3, which truncates to 357 before
    // clamping.
    return clamp_depth_scale(static_cast<int>(static_cast<f32>(y) * depth_slope_1 + depth_offset_1));
}

// --- the partner and the machine ---------------------------------------------------------------

namespace {

// Indexed by PartnerState, so its order must match the enum. Read each turn entry as its kind, its
// limit, the next pose and that pose's frame. A to B counts up to the actor's target, B to A down
// to 1, B to C up to 66, and C to B down to 29.
constexpr ActorState kPartnerStates[] = {
    {ACTOR_HOLD},
    {ACTOR_HOLD},
    {ACTOR_HOLD},
    {ACTOR_COUNT_UP, kActorLimitTarget, POSE_B, kFrameB},
    {ACTOR_COUNT_DOWN, 1, POSE_A, kFrameA},
    {ACTOR_COUNT_UP, 66, POSE_C, kFrameC},
    {ACTOR_COUNT_DOWN, 29, POSE_B, kFrameB},
};

// A turn-effect event for the given state and frame, placed at a fixed spot (x 640, y 10, z 570).
constexpr ActorEvent turn_sound(u16 state, u16 frame) {
    ActorEvent e{state, frame};
    e.kind = ACTOR_EVENT_EFFECT;
    e.id = kTurnEffect;
    e.x = 640.0f;
    e.y = 10.0f;
    e.z = 570.0f;
    return e;
}
// A room-sample event that picks one of four samples from 16 on, placed at x 512.
constexpr ActorEvent step_sample(u16 state, u16 frame) {
    ActorEvent e{state, frame};
    e.kind = ACTOR_EVENT_ROOM_SAMPLE;
    e.id = kStepSample;
    e.choices = 4;
    e.x = 512.0f;
    return e;
}
// B to C sounds at frame 45. C to B sounds at 55 and plays steps at 35 and 30 on its way down.
constexpr ActorEvent kPartnerEvents[] = {
    turn_sound(TURN_B_TO_C, 45),
    turn_sound(TURN_C_TO_B, 55),
    step_sample(TURN_C_TO_B, 35),
    step_sample(TURN_C_TO_B, 30),
};

}  // namespace

// 7 and 4 are the lengths of the two arrays above and must change with them.
const ActorMachine kRoomC01PartnerMachine = {"c01_partner", kPartnerStates, 7, kPartnerEvents, 4};

// Counts from frame 1 up to 19 and then rests in pose B; the call does not wait for it.
void room_c01_partner_a_to_b() {
    room_c01_partner.target = kTurnABTarget;
    actor_start(room_c01_partner, TURN_A_TO_B, 1);
}
// Each turn starts at the first frame of its run: B to A at 19, B to C at 31, C to B at 65.
void room_c01_partner_b_to_a() { actor_start(room_c01_partner, TURN_B_TO_A, 19); }
void room_c01_partner_b_to_c() { actor_start(room_c01_partner, TURN_B_TO_C, 31); }
void room_c01_partner_c_to_b() { actor_start(room_c01_partner, TURN_C_TO_B, 65); }
// Pose C at frame 67 with no turn, for use after the video has already shown the move.
void room_c01_partner_set_c() { actor_start(room_c01_partner, POSE_C, kFrameC, false); }

// Turns from A toward B but stops the count at frame instead of 19, then blocks until pose B; pose
// B at frame 20 is forced at the wait's bound.
void room_c01_partner_turn_to(u16 frame) {
    room_c01_partner.target = frame;
    actor_start(room_c01_partner, TURN_A_TO_B, 1);
    wait_actor_state(room_c01_partner, {POSE_B}, POSE_B, kFrameB);
}

bool room_c01_partner_in_a() { return room_c01_partner.state == POSE_A; }
bool room_c01_partner_in_c() { return room_c01_partner.state == POSE_C; }

void room_c01_partner_tick() { actor_tick(room_c01_partner); }

// Falls 80 per phase from 44100 at phase 0 to 36180 at 99, then climbs 80 per phase from 36180 at
// 100 to 44100 at 199, so the wrap back to 0 has no jump.
i32 room_c01_hum_rate(u8 phase) { return phase < 100 ? kHumRateTop - 80 * phase : 80 * phase + 28180; }

// Phase 199 + 1 = 200 wraps to 0. The dirty mark lets the machine sprite layer pick up the new
// frame, and the rate is set only for a valid voice.
void room_c01_hum_tick() {
    if (!hum_tick || !take_tick(*hum_tick)) return;
    room_c01_hum_phase = room_c01_hum_phase + 1 >= kMachineFrames ? 0 : static_cast<u8>(room_c01_hum_phase + 1);
    room_c01_hum_dirty = 1;
    if (room_c01_hum_voice < EFFECT_VOICES)
        set_effect_rate(static_cast<i8>(room_c01_hum_voice), room_c01_hum_rate(room_c01_hum_phase));
}

// Pose B shows frame 20 plus the mouth code. Pose A has the single frame 0, and pose C and every
// turn state give frame 67.
u16 room_c01_mouth_frame(u8 code) {
    switch (room_c01_partner.state) {
        case POSE_B: return static_cast<u16>(kFrameB + code);
        case POSE_A: return kFrameA;
        default: return kFrameC;
    }
}

namespace {
// Called by the speech advance with each mouth code; the dirty mark makes room_c01_render pass the
// frame on to the sprite layer.
void partner_mouth(u8 code) {
    room_c01_partner.frame = room_c01_mouth_frame(code);
    room_c01_partner.dirty = 1;
}
}  // namespace

void room_c01_partner_speech_tick(i32 allow_skip) {
    advance_sprite_speaker_speech(1, allow_skip, kPartnerColour, partner_mouth);
}

void room_c01_stop_hum() {
    if (room_c01_hum_voice < EFFECT_VOICES) stop_effect(static_cast<i8>(room_c01_hum_voice));
    room_c01_hum_voice = 255;
}

namespace {

// The per-frame work shared by the main loop, the room's wait hooks and the third speaker's pass.
void room_routines() {
    room_c01_partner_tick();
    room_c01_hum_tick();
}

void room_step() {
    run_chapter_c_ambience();
    room_routines();
}

}  // namespace

// --- drawing -----------------------------------------------------------------------------------

bool room_c01_image_behind_player() { return player_step.y >= kImageBehindFromY; }

namespace {

bool image_behind_player() { return room_c01_image_behind_player(); }
bool image_in_front_of_player() { return !room_c01_image_behind_player(); }

// The image's run list appears twice with opposite conditions, so exactly one copy is active. It
// sits before the player layer when his feet are at row 450 or lower, and after it otherwise. The
// machine layer reads the hum phase; the partner layer reads the byte copies made by
// room_c01_render.
const RoomLayer kLayers[] = {
    {LAYER_SPRITE, kMachineBank, &room_c01_hum_phase, &room_c01_hum_dirty},
    {LAYER_RUN_LIST, kImageBank, nullptr, nullptr, nullptr, image_behind_player},
    {LAYER_PLAYER},
    {LAYER_RUN_LIST, kImageBank, nullptr, nullptr, nullptr, image_in_front_of_player},
    {LAYER_OCCLUDERS, kOccluderBank},
    {LAYER_SPRITE, kPartnerBank, &partner_frame_drawn, &partner_dirty_drawn},
};

// The whole view drawn again (after a picture of the video stood over it).
void refresh_whole_view() {
    // 32767 never equals this room's fixed scroll of 0, so the next render counts the view as
    // moved and draws it whole.
    drawn_scroll_x = 32767;
    room_c01_render();
}

}  // namespace

int room_c01_render() {
    // The machine's record holds the frame as a word; the layer reads a byte.
    partner_frame_drawn = static_cast<u8>(std::min<u16>(room_c01_partner.frame, 255));
    // Handing the flag over and clearing the actor's flag makes one frame change mark the layer
    // once.
    if (room_c01_partner.dirty) {
        partner_dirty_drawn = 1;
        room_c01_partner.dirty = 0;
    }
    return room_render();
}

// --- waits -------------------------------------------------------------------------------------

namespace {

bool speech_done() { return !speech_active; }
bool partner_speech_done() { return !other_speech_active; }
bool walk_done() { return !player_walking; }
void player_speech_quiet() { update_player_speech(0); }
void player_tick_quiet() { run_player_tick(0); }
void partner_speech_skippable() { room_c01_partner_speech_tick(1); }
void hum() { room_c01_hum_tick(); }
void partner() { room_c01_partner_tick(); }
void render() { room_c01_render(); }
void timed_pass() {
    run_chapter_c_ambience();
    room_c01_partner_tick();
}

}  // namespace

// Waits out the player's line while the partner, the hum and the view keep going. With
// at_least_once false it may return without a pass if no speech is active.
void room_c01_wait() {
    WaitSpec wait;
    wait.done = speech_done;
    wait.steps[0] = player_speech_quiet;
    wait.steps[1] = partner;
    wait.steps[2] = hum;
    wait.steps[3] = render;
    wait.at_least_once = false;
    run_wait(wait);
}

// Waits out the partner's line. The speech tick sets his mouth frames and may be skipped; the
// actor tick is not among its steps.
void room_c01_wait_partner_speech() {
    WaitSpec wait;
    wait.done = partner_speech_done;
    wait.steps[0] = partner_speech_skippable;
    wait.steps[1] = hum;
    wait.steps[2] = render;
    wait.at_least_once = false;
    run_wait(wait);
}

// Blocks until the partner rests in a pose. A to B and C to B rest in B, B to C rests in C, and B
// to A keeps the default A; that pose and frame are forced at the wait's bound.
void room_c01_wait_partner_pose() {
    // The resting state of the move under way, forced at the bound.
    u16 rest = POSE_A, rest_frame = kFrameA;
    switch (room_c01_partner.state) {
        case POSE_A: return;
        case TURN_A_TO_B: case TURN_C_TO_B: rest = POSE_B; rest_frame = kFrameB; break;
        case TURN_B_TO_C: rest = POSE_C; rest_frame = kFrameC; break;
        case TURN_B_TO_A: break;
        default: return;  // a pose already
    }
    wait_actor_state(room_c01_partner, {POSE_A, POSE_B, POSE_C}, rest, rest_frame);
}

// Waits out the player's walk and returns run_wait's result to walk_wait, the room's walk-wait
// hook.
WaitEnd room_c01_wait_walk() {
    WaitSpec wait;
    wait.done = walk_done;
    wait.steps[0] = player_tick_quiet;
    wait.steps[1] = partner;
    wait.steps[2] = hum;
    wait.steps[3] = render;
    return run_wait(wait);
}

// Each pass of the timed wait runs the ambience and the partner's tick.
void room_c01_wait_ms(u32 ms) { run_ms_wait(ms, nullptr, false, timed_pass); }

void room_c01_wait_conversation() { conversation_default_wait(); }

// --- the partner over the video ----------------------------------------------------------------

namespace {

// The partner's still frame and lip-sync record follow his pose.
void say_over_video(u8 key1, u8 key2, bool rect) {
    // Example: in pose C the line holds frame 151 with lip-sync record 2; in B or any turn state
    // it holds frame 39 with record 1; only pose A gives frame 78 with record 0.
    HeldFrameLine line;
    line.frame = kStillFrameA;
    line.speaker = 0;
    if (room_c01_partner.state == POSE_C) {
        line.frame = kStillFrameC;
        line.speaker = 2;
    } else if (room_c01_partner.state != POSE_A) {
        line.frame = kStillFrameB;
        line.speaker = 1;
    }
    line.colour = kPartnerColour;
    line.rect = rect;
    ::say_over_video(1, key1, key2, line);
}

}  // namespace

// The rect variant passes rect true. The conversation's answers and the farewells use it; the
// entry's two closing lines do not.
void room_c01_partner_say_over_video(u8 key1, u8 key2) { say_over_video(key1, key2, false); }
void room_c01_partner_say_over_video_rect(u8 key1, u8 key2) { say_over_video(key1, key2, true); }

// --- set-up, loader and main -------------------------------------------------------------------

void room_c01_fresh_setup() {
    // The action and status line and the pointer mode are cleared by the
    // framework's fresh entry.
    actor_start(room_c01_partner, POSE_B, kFrameB);
    // The hum starts at phase 0 with its rate set to 44100, the value of room_c01_hum_rate(0), so
    // the first tick carries on from it.
    room_c01_hum_phase = 0;
    room_c01_hum_dirty = 1;
    // If play_effect returns a voice outside EFFECT_VOICES, setting the rate here and every later
    // use of the voice are skipped.
    room_c01_hum_voice = play_effect(kHumEffect, 737.0f, 100.0f, 254.0f, 0.5f, 0);
    if (room_c01_hum_voice < EFFECT_VOICES) set_effect_rate(static_cast<i8>(room_c01_hum_voice), kHumRateTop);
    // The last argument is -1 on a return visit and 0 on the first.
    hand_over_music_on(kWatchedMusicChannel, kOwnMusicChannel, kRoomMusic, 1, kMusicLevel, kMusicFadeMs,
                       c01_visited ? -1 : 0);
}

namespace {

// A game resumed here has nothing to do in the room: on to C02, the room
// counted as visited as every way out of it does.
u16 resume_exit() {
    c01_visited = 1;
    return kNextRoomId;
}

// The room's only entry, 3010, runs room_c01_entry.
const RoomEntry kEntries[] = {{kRoomId, room_c01_entry, false}};

// The sprite sets list the partner and machine banks and the run lists list the image bank, the
// banks that kLayers draws.
RoomLoader make_loader() {
    RoomLoader room;
    room.file_name = "RESOURCE.C01";
    room.shows_player = true;
    room.outfit = 0;
    room.variant = 1;
    room.sprite_mode = 1;
    room.occluder_bank = -1;
    room.init_data = room_c01_init_data;
    room.texts = clear_room_texts;
    room.register_room = [] { room_register(room_c01_register, nullptr); };
    room.refresh_objects = do_nothing_refresh;
    room.bank_form = BANKS_UNTIL_EMPTY;
    room.sprite_sets = {2, {kPartnerBank, kMachineBank}};
    room.run_lists = {1, {kImageBank}};
    return room;
}

RoomDesc make_desc() {
    // Static, so the pointer stored in desc stays valid for the program's life.
    static const RoomLoader loader = make_loader();
    RoomDesc desc{kRoomId, kRoomId};
    desc.form = ROOM_FORM_WALKING;
    desc.side = ROOM_SIDE_AC;
    desc.loader = &loader;
    desc.before_load = chapter_c_room_entry;
    desc.entries = kEntries;
    desc.entry_count = 1;
    desc.fresh_setup = room_c01_fresh_setup;
    // resume_exit marks the visit and returns the same 3022 as resume_exit_id.
    desc.resume_exit_by_state = resume_exit;
    desc.resume_exit_id = kNextRoomId;
    desc.per_frame = room_step;
    desc.ambience = run_chapter_c_ambience;
    desc.wait_per_frame = room_routines;
    // Stops the hum on leaving; a later stop call then finds the voice reset to 255 and does
    // nothing.
    desc.exit_cleanup = room_c01_stop_hum;
    desc.layers = kLayers;
    desc.layer_count = sizeof kLayers / sizeof kLayers[0];
    return desc;
}

// Built once on first use; room_c01_load and room_c01_main share this one description.
const RoomDesc& room_desc() {
    static const RoomDesc desc = make_desc();
    return desc;
}

}  // namespace

// Installs the chapter's ambience and room_routines as global hooks before room_load runs.
bool room_c01_load() {
    room_ambience_tick = run_chapter_c_ambience;
    room_wait_extra = room_routines;
    return room_load(room_desc());
}

void room_c01_main() {
    room_run_main(room_desc());
    // A load or a quit out of the entry leaves no endless hum behind.
    room_c01_stop_hum();
}

// --- the entry ---------------------------------------------------------------------------------

void room_c01_entry() {
    // The C37 set is opened first and stays open through the conversation for every over-video
    // line.
    open_video_c37_redrawn();
    walk_to(550, 370, 4, 4, -1);
    start_scripted_walk(640, 500, 4, 0);
    if (left_or_quit()) return;

    if (!c01_visited) {
        for (u8 k = 0; k < 4; ++k) {
            partner_says(k);
            player_says(k);
        }
        partner_says(4);
        room_c01_partner_b_to_a();
        player_says(4);
        room_c01_wait_partner_pose();
        partner_says(5);
        partner_says(6);
    } else {
        // Return visit: an even draw picks the pair 7 and 8 or 9 and 10. For example, game_rand()
        // % 100 = 63 gives 9 and then 10.
        const bool second = game_rand() % 100 >= 50;
        partner_says(second ? 9 : 7);
        room_c01_partner_b_to_a();
        room_c01_wait_partner_pose();
        partner_says(second ? 10 : 8);
    }
    room_c01_wait_partner_speech();
    if (left_or_quit()) return;
    room_c01_conversation();
    if (left_or_quit()) return;

    // Back to 550, 370 for the close. On the first visit the player then walks to 438, 513, the
    // one point room_c01_depth draws at scale 10.
    start_scripted_walk(550, 370, 255, 0);
    if (!c01_visited) {
        room_c01_partner_say_over_video(kPartnerLines, 95);
        refresh_whole_view();
        walk_to(438, 513, 4, 0, -1);
        room_c01_partner_c_to_b();
        room_c01_wait_partner_pose();
        room_c01_partner_b_to_a();
        room_c01_wait_partner_pose();
        room_c01_partner_say_over_video(kPartnerLines, 96);
        room_c01_wait_ms(2000);
    }
    // The video set is closed, the hum stopped and the music handed back over 200 ms; only then is
    // the visit marked and the room changed to 3022.
    close_video_c37();
    room_c01_stop_hum();
    hand_back_music(kMusicFadeMs);
    c01_visited = 1;
    room_id = kNextRoomId;
}

// --- the conversation --------------------------------------------------------------------------

namespace {

// Gesture codes (byte 8): 1 and 3 turn B to A after the line, 2 and 4 A to
// B; after an answer 1 turns A to B and 2 B to A.
void after_line(ConversationTurn& turn) {
    switch (turn.record->code) {
        case 1: case 3: room_c01_partner_b_to_a(); break;
        case 2: case 4: room_c01_partner_a_to_b(); break;
        default: break;
    }
}

// Waits for any turn to end, so that the still frame chosen for the answer matches the settled
// pose.
void before_answer(ConversationTurn&) { room_c01_wait_partner_pose(); }

// When turn.partner is 1, the answer is held over the C37 video with the rect flag and the view is
// drawn again; every other answer goes to the default.
void say_answer(ConversationTurn& turn) {
    if (turn.partner == 1) {
        room_c01_partner_say_over_video_rect(turn.record->answer_key1, turn.record->answer_key2);
        refresh_whole_view();
        return;
    }
    conversation_default_say_answer(turn);
}

void after_answer(ConversationTurn& turn) {
    if (turn.record->code == 1) room_c01_partner_a_to_b();
    if (turn.record->code == 2) room_c01_partner_b_to_a();
}

// The partner turns toward a random frame and the video plays his look up.
void random_look() {
    // n is 11-16: the partner's turn stops at frame n and the video runs from 2n to 39. Example: n
    // = 13 turns to frame 13 and plays 26-39.
    const u16 n = static_cast<u16>(game_rand() % 6 + 11);
    room_c01_partner_turn_to(n);
    play_video_c37_redrawn_to_39(2u * n);
}

bool extras(ConversationTurn& turn) {
    const u8 level = turn.partner, page = turn.page, option = turn.option;
    if (level == 0 && page == 0 && option <= 5) {
        random_look();
        room_c01_partner_say_over_video_rect(kPartnerLines, static_cast<u8>(12 + 2 * option));
        refresh_whole_view();
        if (option == 2 && c01_topic_count < 2) ++c01_topic_count;
    } else if (level == 0 && page == 0 && option == 6) {
        room_c01_first_farewell();
    } else if (level == 0 && page == 0 && option == 7) {
        room_c01_later_farewell();
    } else if (level == 1 && page == 3 && option == 3) {
        player_says(54);
    } else if (level == 1 && page == 5 && option == 0) {
        player_says(66);
        room_c01_wait_partner_pose();
        room_c01_partner_say_over_video_rect(kPartnerLines, 66);
        refresh_whole_view();
    } else if (level == 2 && page == 2 && option == 0) {
        room_c01_partner_a_to_b();
        room_c01_wait_partner_pose();
        partner_says(86);
        room_c01_partner_b_to_a();
        room_c01_wait_partner_pose();
        partner_says(87);
    }
    return false;
}

}  // namespace

// Starts from the template's on flags, where options 3, 4, 5 and 7 of the first page are off. A
// visited room swaps farewell 6 for 7, and a topic count of 2 swaps option 2 for 3.
void room_c01_adjust_options() {
    if (c01_visited == 1) {
        conversation_option(0, 0, 6).enabled = 0;
        conversation_option(0, 0, 7).enabled = 1;
    }
    if (c01_topic_count == 2) {
        conversation_option(0, 0, 2).enabled = 0;
        conversation_option(0, 0, 3).enabled = 1;
    }
    if (c03_flags[0]) conversation_option(0, 0, 4).enabled = 1;
    if (c09_topic_flag) conversation_option(0, 0, 5).enabled = 1;
}

namespace {

// The leave by the menu request: the farewell of the visit.
void on_menu() {
    const bool later = c01_visited != 0;
    say_phrase(1, kPlayerLines, later ? 27 : 23);
    room_c01_wait_conversation();
    room_c01_wait_partner_pose();
    say_phrase_other(1, kPartnerLines, later ? 27 : 23, kPartnerColour, 1.0f, 0.5f);
    room_c01_wait_conversation();
    if (later)
        room_c01_later_farewell();
    else
        room_c01_first_farewell();
}

void partner_speech_pass() { room_c01_partner_speech_tick(1); }

}  // namespace

// run_conversation drives each turn through these callbacks; the entry does not use the returned
// end kind.
ConversationEndKind room_c01_conversation() {
    ConversationDesc desc;
    desc.options_template = room_c01_options;
    desc.adjust = room_c01_adjust_options;
    desc.wait_pass = partner_speech_pass;
    desc.after_line = after_line;
    desc.before_answer = before_answer;
    desc.say_answer = say_answer;
    desc.after_answer = after_answer;
    desc.answer_colour = kPartnerColour;
    desc.extras = extras;
    desc.on_menu = on_menu;
    return run_conversation(desc);
}

// --- the farewells -----------------------------------------------------------------------------

namespace {
// One frame of the third speaker's line: ambience, speaker 37's speech, partner and hum, then the
// view.
void third_speaker_pass() {
    run_chapter_c_ambience();
    advance_speaker_37_speech(0);
    room_routines();
    room_c01_render();
}
}  // namespace

void room_c01_first_farewell() {
    if (room_c01_partner_in_a()) room_c01_partner_a_to_b();
    player_says(24);
    room_c01_wait_partner_pose();
    partner_says(24);
    room_c01_partner_b_to_c();
    say_phrase_other(1, kThirdSpeakerLines, 24, 37, 1.0f, 0.5f);
    while (other_speech_active && !left_or_quit()) {
        third_speaker_pass();
        pump_frame();
    }
    room_c01_wait_partner_pose();
    room_c01_partner_say_over_video_rect(kPartnerLines, 25);
    room_c01_partner_say_over_video_rect(kPartnerLines, 26);
    refresh_whole_view();
}

// From A, a random look first brings the partner to B and the video to 39. The video then plays
// 79-151 and the partner is set straight to pose C, so the line, 28 or 29 at even odds, holds
// frame 151.
void room_c01_later_farewell() {
    if (room_c01_partner_in_a()) random_look();
    play_video_c37_redrawn_79_151();
    room_c01_partner_set_c();
    room_c01_partner_say_over_video_rect(kPartnerLines, static_cast<u8>(28 + game_rand() % 2));
    refresh_whole_view();
}

// --- the option table --------------------------------------------------------------------------

namespace {

// A next level of 255 ends the conversation; rows 6 and 7 of the first page use it.
constexpr u8 kEnd = 255;

// One row per option: its place, whether it starts on, the level and page it leads to, the
// player's line key, the partner's answer key, the once flag and the gesture code read by
// after_line and after_answer.
struct TemplateRow {
    u8 level, page, option;
    u8 on, next_level, next_page, line, answer, once, gesture;
};

// "end" is next level 255; an answer of 0 is none.
constexpr TemplateRow kTemplate[] = {
    {0, 0, 0, 1, 1, 0, 11, 11, 1, 0},    {0, 0, 1, 1, 1, 1, 13, 13, 1, 0},
    {0, 0, 2, 1, 1, 2, 15, 15, 1, 0},    {0, 0, 3, 0, 1, 3, 17, 17, 1, 0},
    {0, 0, 4, 0, 1, 4, 19, 19, 1, 0},    {0, 0, 5, 0, 1, 5, 21, 21, 1, 0},
    {0, 0, 6, 1, kEnd, 0, 23, 23, 0, 0}, {0, 0, 7, 0, kEnd, 0, 27, 27, 0, 0},
    {1, 0, 0, 1, 1, 0, 30, 30, 1, 1},    {1, 0, 1, 1, 1, 0, 31, 31, 1, 0},
    {1, 0, 2, 1, 1, 0, 32, 32, 1, 1},    {1, 0, 3, 1, 1, 0, 33, 33, 1, 0},
    {1, 0, 4, 1, 0, 0, 34, 34, 0, 3},    {1, 1, 0, 1, 1, 1, 40, 40, 1, 0},
    {1, 1, 1, 1, 2, 0, 41, 41, 1, 3},    {1, 1, 2, 1, 1, 1, 42, 42, 1, 0},
    {1, 1, 3, 1, 0, 0, 43, 43, 0, 3},    {1, 2, 0, 1, 1, 2, 45, 45, 1, 0},
    {1, 2, 1, 1, 1, 2, 46, 46, 1, 0},    {1, 2, 2, 1, 2, 1, 47, 47, 1, 3},
    {1, 2, 3, 1, 0, 0, 48, 0, 0, 3},     {1, 3, 0, 1, 1, 3, 50, 50, 1, 0},
    {1, 3, 1, 1, 1, 3, 51, 51, 1, 0},    {1, 3, 2, 1, 1, 3, 52, 52, 1, 1},
    {1, 3, 3, 1, 1, 3, 53, 53, 1, 0},    {1, 3, 4, 1, 0, 0, 55, 0, 0, 3},
    {1, 4, 0, 1, 1, 4, 60, 60, 1, 0},    {1, 4, 1, 1, 2, 2, 61, 61, 1, 3},
    {1, 4, 2, 1, 1, 4, 62, 62, 1, 0},    {1, 4, 3, 1, 0, 0, 63, 63, 0, 3},
    {1, 5, 0, 1, 2, 3, 65, 65, 1, 3},    {1, 5, 1, 1, 1, 5, 67, 67, 1, 0},
    {1, 5, 2, 1, 0, 0, 68, 68, 0, 3},    {2, 0, 0, 1, 2, 0, 70, 70, 1, 2},
    {2, 0, 1, 1, 2, 0, 71, 71, 1, 0},    {2, 0, 2, 1, 2, 0, 72, 72, 1, 0},
    {2, 0, 3, 1, 2, 0, 73, 73, 1, 2},    {2, 0, 4, 1, 1, 1, 74, 0, 0, 4},
    {2, 1, 0, 1, 2, 1, 80, 80, 1, 0},    {2, 1, 1, 1, 2, 1, 81, 81, 1, 2},
    {2, 1, 2, 1, 2, 1, 82, 82, 1, 0},    {2, 1, 3, 1, 1, 2, 83, 83, 0, 4},
    {2, 2, 0, 1, 2, 2, 85, 85, 1, 0},    {2, 2, 1, 1, 2, 2, 88, 88, 1, 2},
    {2, 2, 2, 1, 1, 4, 89, 89, 0, 4},    {2, 3, 0, 1, 2, 3, 90, 90, 1, 2},
    {2, 3, 1, 1, 2, 3, 91, 91, 1, 0},    {2, 3, 2, 1, 0, 0, 92, 92, 0, 0},
};
// Keeps the row count tied to the table.
static_assert(sizeof kTemplate / sizeof kTemplate[0] == 48, "the conversation's 48 rows");

// Slots without a row stay zero-filled and so start off. Each row goes to slot (level ×
// kDialoguePages + page) × kDialogueOptionsPerPage + option. The player's line always uses set 80,
// and the answer uses set 90 unless answer is 0.
std::array<DialogueOption, kDialogueOptionRecords> build_template() {
    std::array<DialogueOption, kDialogueOptionRecords> t{};
    for (const TemplateRow& r : kTemplate) {
        const u8 answer_key1 = r.answer ? kPartnerLines : 0;
        t[(r.level * kDialoguePages + r.page) * kDialogueOptionsPerPage + r.option] = {
            r.on, r.next_level, r.next_page, kPlayerLines, r.line, answer_key1, r.answer, r.once, r.gesture};
    }
    return t;
}

// Filled during static start-up, before room_c01_options, which is defined after it in this file
// and so takes the pointer to the finished table.
const std::array<DialogueOption, kDialogueOptionRecords> kOptions = build_template();

}  // namespace

const DialogueOption* const room_c01_options = kOptions.data();
