/*
 * Describes a scrolling walking room to the shared room main and supplies everything it needs: the
 * drawing layers, the loader settings, two entries (1090 and 1091), hooks, handler slots, texts
 * and hotspot data. Each frame, `room_step` runs the chapter ambience and then advances the water
 * loop and four background animations. Each of these advances only when it takes a tick from its
 * own tick flag, and each sets a dirty flag that the matching layer in `kLayers` points to. The
 * handlers play sprite sequences through `play`, which routes the render through
 * `room_a09_render_with_frame` and clears that variant afterwards. The crossing handler chains
 * lines and walks, each gated on `skipped`, and always ends by giving up the object and switching
 * `room_id` to the start of chapter C.
 */
#include "chapters/a/room_a09.h"

#include <cstring>

#include "chapters/a/ambience.h"
#include "chapters/a/common_block.h"
#include "chapters/a/cut_scenes.h"
#include "chapters/common/depth.h"
#include "chapters/common/music_handover.h"
#include "chapters/common/phrase_handlers.h"
#include "chapters/common/room_data.h"
#include "chapters/common/room_frame.h"
#include "chapters/common/room_main.h"
#include "chapters/common/room_render.h"
#include "chapters/common/sequence.h"
#include "chapters/common/waits.h"
#include "engine/game_state.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/sound_fades.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "engine/window.h"
#include "scene/camera.h"
#include "scene/clicks.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/player_draw.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/text_tables.h"
#include "scene/video_speech.h"
#include "scene/walk.h"

// `a09_water_frame` bounces between 0 and `kWaterTop`, and `a09_water_direction` (+1 or -1) says
// which way it is moving; `room_a09_init_data` resets both.
u16 a09_water_frame;
i8 a09_water_direction = 1;
// For each background animation, 0 means idle; any other value is the running frame, which wraps
// back to 0 (idle) at the end of its length.
u16 a09_background_frames[4];
const u16 kA09BackgroundLengths[4] = {354, 354, 347, 348};
// An idle animation k starts on a tick with odds of 1 in `kA09BackgroundChances[k]`; for example,
// k=2 starts on about one tick in 100.
const u16 kA09BackgroundChances[4] = {180, 240, 100, 160};
// These are the same banks, in the same order, as the first four entries of `kLayers`, so index k
// means the same animation in every array.
const u8 kA09BackgroundBanks[4] = {14, 12, 10, 8};

namespace {

// Hotspots.
constexpr u8 kSign = 1;
constexpr u8 kFarEnd = 2;
constexpr u8 kBridge = 3;
constexpr u8 kJungle = 4;
constexpr u8 kRavine = 5;

// Banks of the room file.
constexpr u8 kOccluderBank = 4;
constexpr u8 kStripBank = 5;
constexpr u8 kWaterBank = 6;
constexpr u8 kLeanBank = 16;
constexpr u8 kCrossingBank = 18;
constexpr u8 kFarSidePicture = 20;
constexpr u8 kBinocularsBank = 21;

constexpr u16 kWaterTop = 48;
constexpr i16 kSnapMaxX = 958;

// Chapter A's objects the room names.
constexpr u8 kCrossingObject = 7;
constexpr u8 kSpray = 10;
constexpr u8 kBinoculars = 11;
constexpr u8 kMonkey = 14;
constexpr u8 kSlingshot = 16;
// The sentence row whose "throw at" sentence the loader copies.
constexpr u8 kThrowSentenceRow = 20;

// Handler slots.
constexpr u16 kLookSign = 301;
constexpr u16 kTakeSign = 302;
constexpr u16 kLookFarEnd = 303;
constexpr u16 kGoFarEnd = 304;
constexpr u16 kLookBridge = 305;
constexpr u16 kLookJungle = 306;
constexpr u16 kGoJungle = 307;
constexpr u16 kLookRavine = 308;
constexpr u16 kLeanRavine = 309;
constexpr u16 kSlingshotOnFarEnd = 310;
constexpr u16 kObjectOnFarEnd = 311;
constexpr u16 kSprayOnBridge = 312;
constexpr u16 kCross = 313;
constexpr u16 kBinocularsOnFarEnd = 314;
// `store_slots` leaves slot 69 as it is; only the monkey-at-jungle row in `room_a09_init_data`
// refers to it.
constexpr u16 kMonkeyAtJungle = 69;

// Rooms the exits lead to.
constexpr u16 kRoomA11FromBridge = 1112;
// The room id `room_a09_cross_bridge` sets at its end, unless the game is quitting.
constexpr u16 kChapterCStart = 3000;

// Sound entries.
constexpr u32 kWindStream = 31;   // S, sound stream 1
constexpr u32 kRavineMusic = 7;   // M
constexpr i32 kCrossingEffect = 70;

constexpr u8 kOtherSpeakerColour = 12;

// Checked after each blocking call so that a scripted chain stops once the room was left, a quit
// began or the chapter check flag was raised.
bool room_unchanged(u16 id) { return room_id == id && room_id != kRoomQuit && !chapter_check_flag; }
bool left_or_quit() { return quit_requested.load() != 0 || room_id == kRoomQuit; }
void say(u16 phrase, u8 variant) { say_phrase(1, phrase, variant); }
// Returns 0 or 1; it is used as a phrase variant, so a handler picks one of two lines at random.
u8 coin() { return static_cast<u8>(game_rand() % 2); }

// The room's tick consumers: the water, the four background animations, the
// scripted moves.
TickFlag* water_tick;
TickFlag* background_ticks[4];
TickFlag* sequence_tick;

}  // namespace

// --- drawing ---------------------------------------------------------------------------------

namespace {

// The step functions set these flags, and the layers in `kLayers` read them through their
// pointers.
u8 water_dirty, background_dirty[4];

i16 strip_x(i16 scroll) { return a09_strip_offset(scroll); }

// Back to front: the four background animations, the water, the
// footprints, the player (tinted by its light zone), the occluders over it,
// the foreground strip.
const RoomLayer kLayers[] = {
    {LAYER_SPRITE, 14, nullptr, &background_dirty[0], nullptr, nullptr, &a09_background_frames[0]},
    {LAYER_SPRITE, 12, nullptr, &background_dirty[1], nullptr, nullptr, &a09_background_frames[1]},
    {LAYER_SPRITE, 10, nullptr, &background_dirty[2], nullptr, nullptr, &a09_background_frames[2]},
    {LAYER_SPRITE, 8, nullptr, &background_dirty[3], nullptr, nullptr, &a09_background_frames[3]},
    {LAYER_SPRITE, kWaterBank, nullptr, &water_dirty, nullptr, nullptr, &a09_water_frame},
    {LAYER_FOOTPRINTS},
    {LAYER_PLAYER},
    {LAYER_OCCLUDERS, kOccluderBank},
    {LAYER_RUN_LIST, kStripBank, nullptr, nullptr, strip_x},
};

}  // namespace

int room_a09_render() { return room_render(); }

// The bank and frame are stored as a render variant that lasts until `play` clears it after its
// sequence.
int room_a09_render_with_frame(u8 bank, u16 frame) {
    set_render_variant(bank, frame);
    return room_render();
}

// The strip scrolls at half speed from 50: scroll 100 gives 0, and scroll 624 gives -262; integer
// division truncates.
i16 a09_strip_offset(i16 scroll) { return static_cast<i16>(50 - scroll / 2); }

// --- the waits and the per-frame animations ---------------------------------------------------

void room_a09_wait() { wait_while_speaking(); }

// Clamping x first keeps the snap target within the same x range that is passed to
// `snap_onto_walkable`, so no point right of 958 is ever used.
void room_a09_walk_snap(i16* x, i16* y) {
    if (*x > kSnapMaxX) *x = kSnapMaxX;
    snap_onto_walkable(x, y, -32768, kSnapMaxX, 599, true);
}

namespace {

// Rising, the frame counts up to 48, then jumps to 46 and turns; falling, it counts down to 0,
// then jumps to 1 and turns. This shows 48 and 0 once each per cycle instead of twice.
void step_water() {
    if (!water_tick || !take_tick(*water_tick)) return;
    if (a09_water_direction > 0) {
        if (a09_water_frame >= kWaterTop) {
            a09_water_frame = kWaterTop - 2;
            a09_water_direction = -1;
        } else {
            ++a09_water_frame;
        }
    } else if (a09_water_frame == 0) {
        a09_water_frame = 1;
        a09_water_direction = 1;
    } else {
        --a09_water_frame;
    }
    water_dirty = 1;
}

// A running animation advances one frame per tick and wraps to idle; for example, k=0 at frame 353
// makes 354 ≥ 354 and becomes 0. An idle animation rolls its chance once per tick and starts at
// frame 1.
void step_background(int k) {
    if (!background_ticks[k] || !take_tick(*background_ticks[k])) return;
    u16& frame = a09_background_frames[k];
    if (frame != 0) {
        frame = frame + 1 >= kA09BackgroundLengths[k] ? 0 : static_cast<u16>(frame + 1);
        background_dirty[k] = 1;
    } else if (game_rand() % kA09BackgroundChances[k] == 0) {
        frame = 1;
        background_dirty[k] = 1;
    }
}

// The frame loop's routines: the ambience tick, then the animations.
void room_step() {
    // The ambience runs first, so the animations step after it within the same frame.
    run_chapter_a_ambience();
    room_a09_animate();
}

}  // namespace

// Besides the frame loop, this is used as the wait's per-frame routine, inside `sequence_pass` and
// inside the other speaker's wait, so the water and backgrounds keep moving during lines and
// sequences.
void room_a09_animate() {
    step_water();
    for (int k = 0; k < 4; ++k) step_background(k);
}

// On arrival, each animation may already be running: with odds of 1 in its chance it gets a random
// frame in [0, length). A roll of 0 leaves it idle.
void room_a09_seed_animations() {
    for (int k = 0; k < 4; ++k) {
        u16 frame = 0;
        if (game_rand() % kA09BackgroundChances[k] == 0) frame = static_cast<u16>(game_rand() % kA09BackgroundLengths[k]);
        a09_background_frames[k] = frame;
        background_dirty[k] = 1;
    }
}

// --- registration -----------------------------------------------------------------------------

namespace {

void look_sign();
void take_sign();
void look_far_end();
void go_far_end();
void go_jungle();
void look_into_ravine();
void lean_over_ravine();
void binoculars_on_far_end();

void store_hooks() {
    room_wait_hook = room_a09_wait;
    room_render_hook = room_a09_render;
    room_depth_hook = depth_scale_linear;
    room_shear_hook = return_zero_float;
    room_walk_hook = walk_via_zone_graph;
    room_walk_snap_hook = room_a09_walk_snap;
    room_sound_detail_hook = do_nothing;
}

void store_slots() {
    handler_table[kLookSign] = look_sign;
    handler_table[kTakeSign] = take_sign;
    handler_table[kLookFarEnd] = look_far_end;
    handler_table[kGoFarEnd] = go_far_end;
    handler_table[kLookBridge] = say_room_phrase_5_rand2;
    handler_table[kLookJungle] = say_room_phrase_6;
    handler_table[kGoJungle] = go_jungle;
    handler_table[kLookRavine] = look_into_ravine;
    handler_table[kLeanRavine] = lean_over_ravine;
    handler_table[kSlingshotOnFarEnd] = say_room_phrase_9;
    handler_table[kObjectOnFarEnd] = say_room_phrase_10;
    handler_table[kSprayOnBridge] = say_room_phrase_11;
    handler_table[kCross] = room_a09_cross_bridge;
    handler_table[kBinocularsOnFarEnd] = binoculars_on_far_end;

    // The water and the four backgrounds each get a separate flag at the same rate, so each takes
    // its own ticks; the sequences use a flag with a different rate.
    water_tick = room_tick_flag(80);
    for (auto& tick : background_ticks) tick = room_tick_flag(80);
    sequence_tick = room_tick_flag(60);
}

}  // namespace

void room_a09_register() { room_register(store_hooks, store_slots); }

// --- the entries ------------------------------------------------------------------------------

namespace {

void receive_silently(u8 object) { run_inventory_reaction(object, 3, 0, 0, 0, 3, 0, 0, 0, 1, 0, 1, 0); }

void place(i16 x, i16 y, u8 facing) { walk_to(x, y, facing, 0, -1); }

void look_into_the_ravine_at_arrival();

}  // namespace

// Places the player at (936, 383), the sign's approach point, and hands over three objects. It
// stops between objects as soon as a quit is seen.
void room_a09_entry_1090() {
    place(936, 383, 1);
    for (u8 object : {kSpray, kSlingshot, kCrossingObject}) {
        if (left_or_quit()) return;
        receive_silently(object);
    }
}

// Only the first visit plays the full chain: the walk to the bridge, the arrival lean and the last
// line, and only then does it set `a09_visited`. If the room changes midway, `a09_visited` stays 0
// and the next arrival replays the chain; later visits return after the scripted walk.
void room_a09_entry_1091() {
    const u16 id = room_id;
    const bool first = a09_visited == 0;
    hand_over_music(kRavineMusic, 1, 0.6f, 1000, first ? 0 : -1);
    // Seeded before the player is placed, so the first rendered frame already shows the background
    // states.
    room_a09_seed_animations();
    place(35, 430, 5);
    if (!room_unchanged(id)) return;
    say(0, 0);
    room_a09_wait();
    start_scripted_walk(200, 430, 3, 0);
    if (!first || !room_unchanged(id)) return;
    say(0, 1);
    room_a09_wait();
    walk_to_hotspot(kBridge);
    look_into_the_ravine_at_arrival();
    if (!room_unchanged(id)) return;
    turn_in_place(1);
    say(0, 3);
    room_a09_wait();
    a09_visited = 1;
}

// --- the main and the loader ------------------------------------------------------------------

namespace {

void fresh_setup() {
    // Stream 1 starts silent and fades to 0.5; `go_jungle` runs the same fade in reverse when
    // leaving.
    play_sound_stream(1, kWindStream, 0, 0.0f);
    fade_sound_stream(1, 0.0f, 0.5f, 500, 0);
}

const RoomEntry kEntries[] = {
    {1090, room_a09_entry_1090, false},
    {1091, room_a09_entry_1091, false},
};

// Every other object of the chapter is thrown at the far end: the binoculars
// and the slingshot keep their own sentences there.
void copy_throw_sentence() {
    for (u8 object = 1; object <= kChapterAObjects; ++object) {
        if (object == kBinoculars || object == kSlingshot) continue;
        std::memcpy(object_on_hotspot_texts[object][kFarEnd], object_on_hotspot_texts[kThrowSentenceRow][kFarEnd],
                    kTextSlot);
    }
}

const RoomLoader& loader() {
    static const RoomLoader room = [] {
        RoomLoader r;
        r.file_name = "RESOURCE.A09";
        r.shows_player = true;
        r.outfit = 0;
        r.variant = 1;
        r.sprite_mode = 1;
        r.occluder_bank = -1;
        r.init_data = room_a09_init_data;
        r.texts = room_a09_texts;
        r.after_texts = copy_throw_sentence;
        r.bank_form = BANKS_UNTIL_EMPTY;
        // The far-side picture is loaded as a run list here; `show_far_side` looks up its offset
        // in `sprite_pool_offsets`.
        r.run_lists = {2, {kStripBank, kFarSidePicture}};
        // The lean, crossing and binocular banks (16, 18 and `kBinocularsBank`) must be among
        // these sets for their sequences to draw.
        r.sprite_sets = {8, {6, 8, 10, 12, 14, 16, 18, kBinocularsBank}};
        r.register_room = room_a09_register;
        r.refresh_objects = do_nothing_refresh;
        return r;
    }();
    return room;
}

const RoomDesc& desc() {
    static const RoomDesc room = [] {
        RoomDesc d{kRoomA09First, kRoomA09Last};
        d.form = ROOM_FORM_WALKING;
        d.side = ROOM_SIDE_AC;
        d.loader = &loader();
        d.entries = kEntries;
        d.entry_count = sizeof kEntries / sizeof kEntries[0];
        d.fresh_setup = fresh_setup;
        // In the frame loop, `room_step` runs ambience plus animation, while waits run only
        // `room_a09_animate` per frame.
        d.per_frame = room_step;
        d.ambience = run_chapter_a_ambience;
        d.wait_per_frame = room_a09_animate;
        d.layers = kLayers;
        d.layer_count = sizeof kLayers / sizeof kLayers[0];
        return d;
    }();
    return room;
}

}  // namespace

void room_a09_main() { room_run_main(desc()); }

bool room_a09_load() { return room_load(desc()); }

// --- handlers and sequences -------------------------------------------------------------------

namespace {

// A pass of the room's sequences: the player's tick, the player's line (no
// mouth: a bank is drawn in the player's place) and the animations.
void sequence_pass() {
    run_player_tick(0);
    update_player_speech_no_mouth(0);
    room_a09_animate();
}

// Every sequence in the room shares the sequence tick, the frame-variant render and
// `sequence_pass`. Clearing the variant afterwards returns later renders to the plain room.
WaitEnd play(Sequence s) {
    s.tick = sequence_tick;
    s.render = room_a09_render_with_frame;
    s.layer_update = sequence_pass;
    WaitEnd end = run_sequence(s);
    clear_render_variant();
    return end;
}

// Each room sample event uses id 0 with 4 choices, positioned at x 953, the ravine hotspot's
// approach x.
constexpr SequenceEvent room_sample(u16 step) {
    SequenceEvent e{step, SEQ_ROOM_SAMPLE};
    e.id = 0;
    e.choices = 4;
    e.x = 953.0f;
    return e;
}
constexpr SequenceEvent call(u16 step, void (*callback)()) {
    SequenceEvent e{step, SEQ_CALLBACK};
    e.callback = callback;
    return e;
}

// The whole room picture back in the view, drawn at the next render.
void redraw_whole() {
    // Two bytes per pixel: 1648 × 600 × 2 = 1,977,600 bytes copied from the background into the
    // view.
    std::memcpy(room_view_picture, background_pixels, static_cast<size_t>(room_width) * room_height * 2);
    // The scroll never legitimately reaches 32767 (it runs from 100 to 624), so the next render
    // cannot match the stored scroll and draws everything.
    drawn_scroll_x = 32767;
}

// --- the lean over the ravine (308, 309 and the first arrival) ---

u16 lean_phrase = 7;
u8 lean_variant = 0;
void lean_line() { say(lean_phrase, lean_variant); }
// Within the 42 steps of the lean, room sounds play at steps 5 and 40 and the line starts at 35.
const SequenceEvent kLeanEvents[] = {room_sample(5), call(35, lean_line), room_sample(40)};

void lean(u16 phrase, u8 variant) {
    lean_phrase = phrase;
    lean_variant = variant;
    Sequence s;
    s.bank = kLeanBank;
    s.steps = 42;
    s.events = kLeanEvents;
    s.event_count = sizeof kLeanEvents / sizeof kLeanEvents[0];
    play(s);
}

// This is part of the arrival dialogue of entry 1091, which uses phrase 0 variants 0, 1, 2 and 3
// in that order.
void look_into_the_ravine_at_arrival() { lean(0, 2); }
void look_into_ravine() { lean(7, coin()); }
void lean_over_ravine() { lean(8, coin()); }

// --- the sign ---

void look_sign() {
    // After the video has covered the view, the room is redrawn. The first read gives line variant
    // 1 and sets `a09_sign_read`; later reads give variant 2.
    const u16 id = room_id;
    play_video_a09();
    if (!room_unchanged(id)) return;
    redraw_whole();
    turn_in_place(5);
    if (a09_sign_read == 0) {
        say(1, 1);
        a09_sign_read = 1;
    } else {
        say(1, 2);
    }
}

// Before the sign is read, variant 2 is always used; after, variant 0 or 1 at random.
void take_sign() { say(2, a09_sign_read ? coin() : 2); }

void look_far_end() {
    // The walk happens only when the player stands left of the sign's approach x; otherwise the
    // player just turns.
    if (player_step.x < 936)
        start_scripted_walk(936, 383, 1, 0);
    else
        turn_in_place(1);
    say(3, coin());
}

void go_far_end() {
    // Until the sign is read, the player walks to it and reads it; afterwards, one of variants 1
    // or 2 is said instead.
    if (a09_sign_read == 0) {
        say(4, 0);
        room_a09_wait();
        walk_to_hotspot(kSign);
        look_sign();
    } else {
        say(4, static_cast<u8>(1 + coin()));
    }
}

// --- the way back into the jungle ---

void go_jungle() {
    // Setting `room_id` is what makes the room main leave; the fades are started before that.
    fade_sound_stream(1, 0.5f, 0.0f, 500, 1);
    hand_back_music(1000);
    room_id = kRoomA11FromBridge;
}

// --- the binoculars (314) ---

void view_across() {
    // Runs as the callback at step 26 of the 44-step binoculars sequence; the view is redrawn
    // unless the game is quitting.
    play_video_a12();
    if (left_or_quit()) return;
    redraw_whole();
}
const SequenceEvent kBinocularsEvents[] = {call(26, view_across)};

void binoculars_on_far_end() {
    say(13, 0);
    room_a09_wait();
    walk_to_hotspot(kBridge);
    Sequence s;
    s.bank = kBinocularsBank;
    s.steps = 44;
    s.events = kBinocularsEvents;
    s.event_count = 1;
    play(s);
    if (left_or_quit()) return;
    // Skipped on quit, so no line starts while the game is closing.
    say(13, static_cast<u8>(1 + coin()));
}

// --- the crossing (313) ---

bool other_line_done() { return !other_speech_active; }
void other_line_tick() { advance_other_speech(1, kOtherSpeakerColour); }
void render_step() { room_render_hook(); }

// The other speaker over the room, waited for on room frames.
void other_speaker_line(u16 phrase, u8 variant) {
    // The wait's steps run each frame in order: advance the line, animate the room, render. It
    // ends when the line finishes or is skipped.
    other_speaker_colour = kOtherSpeakerColour;
    say_phrase_other(1, phrase, variant, kOtherSpeakerColour, 1.0f, 0.5f);
    WaitSpec wait;
    wait.done = other_line_done;
    wait.steps[0] = other_line_tick;
    wait.steps[1] = room_a09_animate;
    wait.steps[2] = render_step;
    wait.ends_on_skip = true;
    run_wait(wait);
}

void say_waited(u16 phrase, u8 variant) {
    say(phrase, variant);
    // The true argument is passed so this wait differs from `room_a09_wait`, which is used for
    // ordinary lines.
    wait_while_speaking(true);
}

bool skipped() { return skip_flag != 0 || left_or_quit(); }

// The far side's picture over the view while the player speaks.
void show_far_side() {
    // When the far-side bank is loaded, it is drawn straight into the view and presented. The line
    // is then waited for without drawing, so the room render does not cover the picture, and the
    // whole room is restored afterwards.
    const u32 offset = sprite_pool_offsets[kFarSidePicture];
    if (offset != kNoBank) {
        draw_run_list(offset);
        blit_view();
        present_frame();
    }
    say(12, 3);
    wait_line_without_drawing();
    redraw_whole();
}

void crossing_effect() {
    // The sound is positioned at the player's current x.
    play_effect(kCrossingEffect, static_cast<f32>(player_step.x), 0.0f, 400.0f, 0.8f, 1);
}
// Five room samples fall inside the 214 steps of the crossing sequence.
const SequenceEvent kCrossingEvents[] = {room_sample(148), room_sample(156), room_sample(168), room_sample(190),
                                         room_sample(214)};

}  // namespace

void room_a09_cross_bridge() {
    skip_flag = 0;
    cutscene_running = 1;
    // `a10_knew_sign` equal to 1 picks opening variant 6; any other value picks 7.
    say_waited(12, a10_knew_sign == 1 ? 6 : 7);
    if (!skipped()) other_speaker_line(12, 0);
    if (!skipped()) walk_to_hotspot(kBridge);
    if (!skipped()) say_waited(12, 1);
    if (!skipped()) start_scripted_walk(200, 420, 255, 0);
    if (!skipped()) say_waited(12, 2);
    if (!skipped()) show_far_side();
    if (!skipped()) say_waited(12, 4);
    if (!skipped()) walk_to_hotspot(kBridge);
    if (!skipped()) say_waited(12, 5);
    if (!skipped()) {
        crossing_effect();
        Sequence s;
        s.bank = kCrossingBank;
        s.steps = 214;
        s.events = kCrossingEvents;
        s.event_count = sizeof kCrossingEvents / sizeof kCrossingEvents[0];
        play(s);
    }
    // Skipped or not, the object is given up and the chapter ends.
    drop_held_object(1);
    remove_inventory_object(kCrossingObject);
    // Fades all three streams, 0 to 2, and not just the wind on stream 1.
    for (i8 stream = 0; stream < 3; ++stream) fade_sound_stream(stream, 0.5f, 0.0f, 500, 1);
    play_video_a08();
    // Cleared again after the video so that a skip pressed during it does not carry over into the
    // next room.
    skip_flag = 0;
    cutscene_running = 0;
    // On quit, `room_id` is left as `kRoomQuit` instead of being replaced by the chapter C start.
    if (room_id == kRoomQuit) return;
    clear_back_buffer(1);
    restore_gamma();
    room_id = kChapterCStart;
}

// --- texts ------------------------------------------------------------------------------------

namespace {

const HotspotName kNames[] = {
    {kSign, "SCHILD"},
    {kFarEnd, "ENDE DER BR\xDC" "CKE"},
    {kBridge, "BR\xDC" "CKE"},
    {kJungle, "DSCHUNGEL"},
    {kRavine, "SCHLUCHT"},
};
const VerbText kVerbs[] = {
    {kSign, 1, "LIES DAS SCHILD"},
    {kFarEnd, 4, "GEH \xDC" "BER DIE BR\xDC" "CKE"},
    {kBridge, 4, "GEH \xDC" "BER DIE BR\xDC" "CKE"},
    {kJungle, 4, "KEHR IN DEN DSCHUNGEL ZUR\xDC" "CK"},
    {kRavine, 4, "BEUG DICH \xDC" "BER DIE SCHLUCHT"},
};
// In each combo, @ and # are placeholders filled at run time. The first row is the sentence
// `copy_throw_sentence` later spreads to the other objects on the far end.
const ComboText kCombos[] = {
    {kThrowSentenceRow, kFarEnd, "BEWIRF @ MIT # "},
    {kBinoculars, kFarEnd, "BETRACHTE @ MIT #"},
    {kSlingshot, kFarEnd, "SCHIESS MIT # AUF @"},
    {kCrossingObject, kBridge, "BENUTZ # AN DER @"},
};
const RoomTextSet kTexts = {kNames,  sizeof kNames / sizeof kNames[0],  "GEH IN RICHTUNG",
                            kVerbs,  sizeof kVerbs / sizeof kVerbs[0],  kCombos,
                            sizeof kCombos / sizeof kCombos[0]};

}  // namespace

void room_a09_texts() { apply_room_text_set(kTexts); }

// --- constant data ----------------------------------------------------------------------------

namespace {

// The sign's approach point (936, 383) is the same point used by entry 1090 and by
// `look_far_end`'s walk.
const HotspotRecord kHotspotRecords[] = {
    {kSign, {936, 383}, {1110, 160}, 1, 1, 1, 0, 0},
    {kFarEnd, {0, 0}, {1600, 220}, 0, 1, 4, 1, 0},
    {kBridge, {906, 390}, {1600, 220}, 1, 1, 4, 5, 0},
    {kJungle, {20, 480}, {0, 390}, 5, 4, 4, 4, 1},
    {kRavine, {953, 408}, {1250, 600}, 3, 1, 4, 2, 0},
};

// Going to the bridge uses the far end's go slot, so both hotspots share `go_far_end`, including
// its detour to the sign.
const HotspotActionRow kActions[] = {
    {kSign, 1, kLookSign, APPROACH_FACE},
    {kSign, 2, kTakeSign, APPROACH_TURN},
    {kFarEnd, 1, kLookFarEnd, APPROACH_STAY},
    {kFarEnd, 4, kGoFarEnd, APPROACH_STAY},
    {kBridge, 1, kLookBridge, APPROACH_TURN},
    {kBridge, 4, kGoFarEnd, APPROACH_TURN},
    {kJungle, 1, kLookJungle, APPROACH_TURN},
    {kJungle, 4, kGoJungle, APPROACH_PASS},
    {kRavine, 1, kLookRavine, APPROACH_FACE},
    {kRavine, 4, kLeanRavine, APPROACH_FACE},
};

}  // namespace

void room_a09_init_data() {
    // The room is 1648 pixels wide, and the scroll x stays within 100 to 624; the vertical scroll
    // is fixed at 0.
    room_width = 1648;
    room_height = 600;
    scroll_min_x = 100;
    scroll_max_x = 624;
    scroll_anchor_x = 400;
    scroll_factor_x = 0.939068f;
    scroll_min_y = scroll_max_y = 0;
    scroll_anchor_y = 0;
    scroll_factor_y = 0.0f;

    depth_split_y_a[0] = 100;
    depth_split_y_b[0] = 300;
    depth_scale_at_a[0] = 270;
    depth_scale_at_b[0] = 270;
    depth_slope_1 = 0.0f;
    depth_offset_1 = 270.0f;

    static const u8 kTint[4] = {90, 90, 90, 100};
    std::memcpy(light_tints[1], kTint, 4);
    zone_shadow_colours[1] = 0;
    current_light_zone = 255;

    // Resets the animation state each time the room data is set up, so the water restarts at 0 and
    // rising with every background idle and marked dirty.
    a09_water_frame = 0;
    a09_water_direction = 1;
    for (u16& frame : a09_background_frames) frame = 0;
    water_dirty = 1;
    for (u8& dirty : background_dirty) dirty = 1;

    apply_hotspot_records(kHotspotRecords);
    set_default_object_rows(kChapterAObjects, kRavine);
    apply_hotspot_actions(kActions);
    // Every object on the far end first gets the general reply; the rows that follow then override
    // the slingshot and binoculars. That order is required, or the loop would overwrite them.
    for (u8 object = 1; object <= kChapterAObjects; ++object)
        item_hotspot_actions[object][kFarEnd] = {kObjectOnFarEnd, APPROACH_STAY};
    item_hotspot_actions[kSlingshot][kFarEnd] = {kSlingshotOnFarEnd, APPROACH_STAY};
    item_hotspot_actions[kBinoculars][kFarEnd] = {kBinocularsOnFarEnd, APPROACH_STAY};
    item_hotspot_actions[kSpray][kBridge] = {kSprayOnBridge, APPROACH_TURN};
    item_hotspot_actions[kCrossingObject][kBridge] = {kCross, APPROACH_TURN};
    item_hotspot_actions[kMonkey][kJungle] = {kMonkeyAtJungle, APPROACH_TURN};
}
