/*
 * Sets up and runs a walking room with ids 1100-1104: init_data fills its geometry, depth
 * segments, tints, hotspots and action slots, and register installs its hooks, tick consumers and
 * the handlers for slots 301-319. The loader and RoomDesc pass these, with the entries and draw
 * layers, to the shared room framework. Entries and handlers play scripted sequences through
 * play(), which binds the room's 60 ms tick and render. Handlers change the a10_ state and call
 * room_a10_refresh_objects, which brings hotspot rows, sentences, walk areas and painted floors in
 * line with it. Every wait and sequence pass runs room_routines, so the two looping layers keep
 * moving during scenes.
 */
#include "chapters/a/room_a10.h"

#include <cstring>

#include "chapters/a/ambience.h"
#include "chapters/a/common_block.h"
#include "chapters/a/cut_scenes.h"
#include "chapters/ambience.h"
#include "chapters/common/lead_in_pictures.h"
#include "chapters/common/room_data.h"
#include "chapters/common/room_main.h"
#include "chapters/common/room_render.h"
#include "chapters/common/sequence.h"
#include "chapters/common/waits.h"
#include "chapters/common/phrase_handlers.h"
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
#include "scene/particles.h"
#include "scene/player_actions.h"
#include "scene/player_draw.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/skip_input.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/text_tables.h"
#include "scene/walk.h"
#include "scene/zone_map.h"
#include "shell/chapter_start.h"

// Current frames of the two looping sprite layers, and the flags that tell the layer drawing a
// frame changed; the loop routines and the reset set both.
u8 a10_layer_a_frame, a10_layer_b_frame;
u8 a10_layer_a_dirty, a10_layer_b_dirty;
// Lid sprite frame: kLidClosed, then counted up to kLidBrokenOpen during the break-open, or
// kLidEmptied once the compartment is emptied.
u8 a10_lid_frame;
// Beach music entry and millisecond position saved by entry 1101; a position of 0 means nothing to
// restore on leaving.
u32 a10_saved_music_entry;
i32 a10_saved_music_ms;

namespace {

// The room is wider than the view; scrolling covers x 0 to 564, set in init_data.
constexpr u16 kRoomWidth = 1688;
constexpr u16 kRoomHeight = 600;

// Hotspots.
constexpr u8 kWayOut = 1;
// Hotspot numbers index hotspot_actions, item_hotspot_actions and the text tables;
// kLastHotspotUsed bounds the default object rows.
constexpr u8 kCockpitDoor = 2;
constexpr u8 kCompartment = 3;
constexpr u8 kBoxes = 4;
constexpr u8 kShard = 5;
constexpr u8 kFloorThings = 6;
constexpr u8 kTail = 7;
constexpr u8 kLastHotspotUsed = 7;

// Banks of the room file.
constexpr u8 kOccluderBank = 4;
// Bank numbers are shared with the loader's sprite_sets and run_lists lists and with the layer
// table, so a bank used here must be listed there.
constexpr u8 kStripBank = 5;
constexpr u8 kLayerABank = 6;
constexpr u8 kLayerBBank = 8;
constexpr u8 kClimbInBank = 10;
constexpr u8 kClimbOutBank = 12;
constexpr u8 kDoorBank = 14;
constexpr u8 kOutOfCockpitBank = 16;
constexpr u8 kLidBank = 18;
constexpr u8 kBreakOpenBank = 20;
constexpr u8 kFlightBank = 22;
constexpr u8 kFloorClearedBank = 24;
constexpr u8 kShardGoneBank = 25;
constexpr u8 kForceBank = 26;
constexpr u8 kLeadInBank = 28;

// Layer A loops through 96 frames and layer B through 48, each stepping on its own 80 ms tick.
constexpr u8 kLayerAFrames = 96;
constexpr u8 kLayerBFrames = 48;
constexpr u8 kLidClosed = 0;
// Lid frames 0 to 38 are the break-open's run, and 39 is a separate still for the emptied
// compartment.
constexpr u8 kLidBrokenOpen = 38;
constexpr u8 kLidEmptied = 39;

// The player's y at which layers A and B stand behind the player (356 on)
// or in front (355 and above).
constexpr i16 kLayersBehindFromY = 356;

// Chapter A's objects the room handles.
constexpr u8 kMetalBar = 4;        // object 4: its stage is object_story_state[1]
// Object numbers index object_slot, object_story_state and the rows of item_hotspot_actions.
constexpr u8 kCompartmentItem = 7;
constexpr u8 kBoxItem = 8;
constexpr u8 kShardItem = 9;
constexpr u8 kFloorItem = 15;
constexpr u16 kRandomLineSlot = 70;  // the chapter's random line

// Room ids.
constexpr u16 kFirstId = 1100;
constexpr u16 kLastId = 1104;
// Entry 1103 plays the opening; fresh_setup leaves the cabin hum's volume alone for it, because
// that entry fades the hum in itself.
constexpr u16 kOpeningId = 1103;
constexpr u16 kBeachId = 1051;
constexpr u16 kCockpitId = 1080;
// Entry 1103 switches to this id once the opening has played through without a skip.
constexpr u16 kCockpitTakeOffId = 1081;

// Sound entries.
constexpr u32 kCabinSound = 30;    // S: the cabin's hum on sound stream 0
constexpr u32 kOpeningMusic = 5;   // M, channel 0
constexpr u32 kFlightMusic = 6;    // M, channel 1
// Shared by both starts of the flight music: the plain start in entries 1100 and 1103 and the 1000
// ms fade-in of entry 1101.
constexpr f32 kFlightMusicLevel = 0.6f;

// The room's tick consumers, handed out at its registration.
TickFlag* layer_a_tick;
TickFlag* layer_b_tick;
TickFlag* lid_tick;
TickFlag* sequence_tick;
TickFlag* lead_in_tick;
TickFlag* pan_tick;

// Room lines always go to speaker 1; the phrase numbers below match the room's handler groups,
// such as 4 for opening the compartment.
void say(u16 phrase, u8 variant) { say_phrase(1, phrase, variant); }
// Receiving an object with a room line.
void receive(u8 object, u16 phrase, u8 variant) {
    // Shared by the compartment, shard and floor handlers; the box handler calls
    // run_inventory_reaction itself with its own arguments for its first hand-over.
    run_inventory_reaction(object, 1, phrase, variant, 0, 3, 0, 0, 0, 1, 0, 1, 0);
}
// Blocks in room_a10_wait_action until action_active clears, so the caller's next step runs after
// the action ends.
void player_action(u8 kind, u8 n) {
    start_player_action(kind, n);
    room_a10_wait_action();
}
void render_frame() { room_a10_render(); }
// Gestures are drawn through the room's own render, so the layers and lid stay in the picture.
void gesture(u8 kind) { play_player_gesture(kind, 1, render_frame); }
u8 rand_below(int n) { return static_cast<u8>(game_rand() % n); }
// True once a quit is asked for or the room id has been set to the quit room; the opening checks
// it to stop writing state.
bool left_or_quit() { return quit_requested.load() != 0 || room_id == kRoomQuit; }

}  // namespace

// --- constants ---------------------------------------------------------------------------------

void room_a10_init_data() {
    // Run by the loader on each read of the room file, before the texts and the registration.
    room_width = kRoomWidth;
    room_height = kRoomHeight;
    scroll_min_x = 0;
    // The view scrolls between x 0 and 564.
    scroll_max_x = 564;
    scroll_anchor_x = 380;
    scroll_factor_x = 0.9096774f;
    scroll_min_y = scroll_max_y = scroll_anchor_y = 0;

    // Depth segments: 0 right of x 730, 2 the back of the floor, 1 its
    // front, 3 the front edge.
    const u16 split_a[4] = {445, 445, 300, 599};
    const u16 scale_a[4] = {455, 405, 235, 455};
    const u16 split_b[4] = {556, 556, 445, 556};
    const u16 scale_b[4] = {455, 455, 405, 455};
    const f32 slopes[4] = {0.0f, 0.45045045f, 1.1724138f, 0.0f};
    const f32 offsets[4] = {455.0f, 204.54955f, -116.72414f, 455.0f};
    for (int k = 0; k < 4; ++k) {
        depth_split_y_a[k] = split_a[k];
        depth_scale_at_a[k] = scale_a[k];
        depth_split_y_b[k] = split_b[k];
        depth_scale_at_b[k] = scale_b[k];
        depth_slopes[k] = slopes[k];
        depth_offsets[k] = offsets[k];
    }
    // The shear is linear in y and is evaluated by compute_linear_step_float, which register
    // installs as the shear hook.
    shear_slope = 0.00011188811f;
    shear_offset = -0.105174825f;

    // Only rows 1-4 are copied, for light zones 1-4; row 0 is not read by the loop.
    static const u8 tints[5][4] = {{100, 100, 100, 100}, {70, 60, 70, 100}, {65, 55, 65, 100},
                                   {60, 50, 60, 100},    {55, 45, 55, 100}};
    for (int zone = 1; zone <= 4; ++zone) {
        std::memcpy(light_tints[zone], tints[zone], 4);
        zone_shadow_colours[zone] = 0;
    }
    // 255 matches none of zones 1-4.
    current_light_zone = 255;
    particle_group_count = 0;

    // Seven records, one for each hotspot, in hotspot order.
    static const HotspotRecord hotspots[] = {
        {1, {948, 448}, {949, 447}, 1, 4, 4, 1, 1},
        {2, {228, 281}, {228, 281}, 0, 4, 4, 0, 1},
        {3, {514, 482}, {600, 450}, 1, 1, 1, 0, 0},
        {4, {1113, 523}, {1228, 482}, 1, 1, 1, 0, 0},
        {5, {1046, 497}, {1105, 431}, 1, 1, 1, 0, 0},
        {6, {408, 409}, {481, 352}, 1, 1, 1, 0, 0},
        {7, {1687, 546}, {1687, 590}, 0, 1, 4, 5, 0},
    };
    apply_hotspot_records(hotspots);

    // Slot numbers index handler_table, filled by room_a10_register; row index 1 is the look
    // column, and 2 or 4 the use column.
    hotspot_actions[0][0] = {1, APPROACH_WALK};
    hotspot_actions[kWayOut][1] = {301, APPROACH_TURN};
    hotspot_actions[kWayOut][4] = {302, APPROACH_FACE};
    hotspot_actions[kCockpitDoor][1] = {303, APPROACH_TURN};
    hotspot_actions[kCockpitDoor][4] = {304, APPROACH_FACE};
    hotspot_actions[kCompartment][1] = {305, APPROACH_TURN};
    hotspot_actions[kCompartment][2] = {306, APPROACH_FACE};
    hotspot_actions[kBoxes][1] = {307, APPROACH_TURN};
    hotspot_actions[kBoxes][2] = {308, APPROACH_FACE};
    hotspot_actions[kShard][1] = {309, APPROACH_FACE};
    hotspot_actions[kShard][2] = {310, APPROACH_FACE};
    hotspot_actions[kFloorThings][1] = {311, APPROACH_STAY};
    hotspot_actions[kFloorThings][2] = {312, APPROACH_STAY};
    hotspot_actions[kTail][1] = {313, APPROACH_TURN};
    hotspot_actions[kTail][4] = {314, APPROACH_TURN};

    // Default object rows come first, and the lines after overwrite single cells for the
    // compartment and the boxes; refresh_compartment rewrites the compartment column again
    // whenever the compartment's state changes.
    set_default_object_rows(kChapterAObjects, kLastHotspotUsed);
    item_hotspot_actions[kMetalBar][kCompartment] = {315, APPROACH_FACE};
    item_hotspot_actions[kCompartmentItem][kCompartment] = {319, APPROACH_STAY};
    // Objects 13 and 17 both read as breaking the compartment open in kCombos, but 13 gets a
    // shared line while 17 has its own handler.
    item_hotspot_actions[13][kCompartment] = {318, APPROACH_TURN};
    item_hotspot_actions[14][kBoxes] = {kRandomLineSlot, APPROACH_TURN};
    item_hotspot_actions[17][kCompartment] = {316, APPROACH_TURN};
}

// --- hooks -------------------------------------------------------------------------------------

namespace {
// The framework's walk-wait hook takes a no-argument function returning WaitEnd, which this wraps.
WaitEnd scripted_walk_wait() { return room_a10_wait_walk(); }
}  // namespace

// Runs through room_register from the loader, and the tick consumers it creates are the ones the
// loops and sequences below take ticks from.
void room_a10_register() {
    room_wait_hook = room_a10_wait;
    room_render_hook = room_a10_render;
    room_depth_hook = room_a10_depth;
    room_shear_hook = compute_linear_step_float;
    room_walk_hook = room_a10_walk;
    room_walk_snap_hook = room_a10_walk_snap;
    room_sound_detail_hook = do_nothing;
    room_walk_wait_hook = scripted_walk_wait;
    // Tick periods in milliseconds: 80 for each layer and the lid, 60 for sequences, 20 for the
    // lead-in pictures and 10 for the pan.
    layer_a_tick = room_tick_flag(80);
    layer_b_tick = room_tick_flag(80);
    lid_tick = room_tick_flag(80);
    sequence_tick = room_tick_flag(60);
    lead_in_tick = room_tick_flag(20);
    pan_tick = room_tick_flag(10);

    // Slot numbers here must match those written into hotspot_actions and item_hotspot_actions;
    // slots 313 and 318 use shared phrase handlers, not room functions.
    handler_table[301] = room_a10_look_out;
    handler_table[302] = room_a10_leave_plane;
    handler_table[303] = room_a10_look_cockpit_door;
    handler_table[304] = room_a10_enter_cockpit;
    handler_table[305] = room_a10_look_compartment;
    handler_table[306] = room_a10_open_compartment;
    handler_table[307] = room_a10_look_boxes;
    handler_table[308] = room_a10_search_boxes;
    handler_table[309] = room_a10_look_shard;
    handler_table[310] = room_a10_take_shard;
    handler_table[311] = room_a10_look_floor_things;
    handler_table[312] = room_a10_take_floor_things;
    handler_table[313] = say_room_phrase_12_rand2;
    handler_table[314] = room_a10_go_to_tail;
    handler_table[315] = room_a10_object_4_on_compartment;
    handler_table[316] = room_a10_object_17_on_compartment;
    handler_table[317] = room_a10_object_on_open_compartment;
    handler_table[318] = say_room_phrase_16;
    handler_table[319] = room_a10_object_7_on_emptied_compartment;
}

// --- depth, walking and snapping ------------------------------------------------------------

u16 room_a10_depth(i16 x, i16 y) {
    // The segment is picked only by position: x from 730 on is always segment 0 with a flat 455,
    // and otherwise y is compared against depth_split_y_b.
    int k;
    if (x >= 730)
        k = 0;
    else if (y < depth_split_y_b[2])
        k = 2;
    else if (y < depth_split_y_b[1])
        k = 1;
    else
        k = 3;
    // For example, at y 500 left of x 730 the segment is 1, giving 500 times 0.45045 plus 204.55,
    // about 429.8, truncated to 429 before the clamp.
    const f32 scale = static_cast<f32>(y) * depth_slopes[k] + depth_offsets[k];
    // Segment 2 falls below 1 near the cabin's ceiling: the clamp keeps a
    // drawable scale there.
    return clamp_depth_scale(static_cast<int>(scale));
}

void room_a10_walk(i16 x0, i16 y0, i16 x1, i16 y1, u8 facing, u8 no_stop) {
    // The areas come from the table with the room's closed and merged areas
    // (the shard's ring); a route the data cannot carry is one straight leg.
    ZoneWalkOptions options;
    // Reading areas before the restore lets the walk see the live table, where the shard's walk
    // areas have been opened or closed by refresh_shard.
    options.areas_before_restore = true;
    options.straight_leg_on_failure = true;
    walk_via_zone_graph_with(x0, y0, x1, y1, facing, no_stop, options);
}

// Applied by the framework through the walk snap hook.
void room_a10_walk_snap(i16* x, i16* y) { snap_onto_walkable(x, y, 200, 1130, 599, true); }

// --- per-frame animations ------------------------------------------------------------------

void room_a10_loop_layer_a() {
    // Without a tick nothing changes, so the layer moves at most once per 80 ms however often the
    // routine is called.
    if (!layer_a_tick || !take_tick(*layer_a_tick)) return;
    // The frame wraps to 0 after the last one: frame 95 becomes 0 instead of 96.
    a10_layer_a_frame = a10_layer_a_frame + 1 >= kLayerAFrames ? 0 : static_cast<u8>(a10_layer_a_frame + 1);
    a10_layer_a_dirty = 1;
}

void room_a10_loop_layer_b() {
    if (!layer_b_tick || !take_tick(*layer_b_tick)) return;
    a10_layer_b_frame = a10_layer_b_frame + 1 >= kLayerBFrames ? 0 : static_cast<u8>(a10_layer_b_frame + 1);
    a10_layer_b_dirty = 1;
}

// The lid's tick is consumed only by the break-open: elsewhere it is let go.
void room_a10_lid_tick_reset() {
    // Taking the flag here keeps a stale tick from piling up, so the break-open's lid starts from
    // a fresh tick.
    if (lid_tick) take_tick(*lid_tick);
}

// Used by the entries so each visit starts both layers at frame 0 and redraws them.
void room_a10_reset_layers() {
    a10_layer_a_frame = a10_layer_b_frame = 0;
    a10_layer_a_dirty = a10_layer_b_dirty = 1;
}

namespace {

// The three routines shared by the frame loop, every wait and the room's sequences; the break-open
// runs its own pass instead, so there the lid tick is taken to move the lid.
void room_routines() {
    room_a10_loop_layer_a();
    room_a10_loop_layer_b();
    room_a10_lid_tick_reset();
}

// Per-frame step for the frame loop; the sequence and wait passes leave out the ambience, which
// the sequence player runs itself.
void room_step() {
    run_chapter_a_ambience();
    room_routines();
}

}  // namespace

// --- drawing -----------------------------------------------------------------------------------

bool room_a10_layers_behind_player() { return player_step.y >= kLayersBehindFromY; }

namespace {

// Both predicates read the same test, so for any y one copy of each layer is drawn and the other
// is skipped.
bool layers_behind_player() { return room_a10_layers_behind_player(); }
bool layers_in_front_of_player() { return !room_a10_layers_behind_player(); }
// The strip moves a quarter of the scroll (the division truncating toward zero).
i16 strip_parallax(i16 scroll) { return static_cast<i16>(141 - scroll / 4); }

// Drawn in order: layers A and B before the player when the player stands at y 356 or more, then
// the lid, player, occluders and strip, and layers A and B again after them for y 355 and less.
const RoomLayer kLayers[] = {
    {LAYER_SPRITE, kLayerABank, &a10_layer_a_frame, &a10_layer_a_dirty, nullptr, layers_behind_player},
    {LAYER_SPRITE, kLayerBBank, &a10_layer_b_frame, &a10_layer_b_dirty, nullptr, layers_behind_player},
    {LAYER_SPRITE, kLidBank, &a10_lid_frame},
    {LAYER_PLAYER},
    {LAYER_OCCLUDERS, kOccluderBank},
    {LAYER_RUN_LIST, kStripBank, nullptr, nullptr, strip_parallax},
    {LAYER_SPRITE, kLayerABank, &a10_layer_a_frame, &a10_layer_a_dirty, nullptr, layers_in_front_of_player},
    {LAYER_SPRITE, kLayerBBank, &a10_layer_b_frame, &a10_layer_b_dirty, nullptr, layers_in_front_of_player},
};

}  // namespace

int room_a10_render() { return room_render(); }

// The variant stays set after the render; play() clears it once the sequence ends.
int room_a10_render_with_frame(u8 bank, u16 frame) {
    set_render_variant(bank, frame);
    return room_render();
}

// --- animation sequences -------------------------------------------------------------------

namespace {

// A pass of the room's sequences: the player's tick and the three routines
// (the ambience tick comes first from the sequence player).
void sequence_pass() {
    // Mouth ticks are passed 0, unlike the speech updates in the waits and the flight pass.
    run_player_tick(0);
    room_routines();
}

// The room's sequence: its 60 ms consumer, its render, back to the player after.
WaitEnd play(Sequence s) {
    // Any tick or render set by the caller is replaced; only a layer update of the caller's own is
    // kept.
    s.tick = sequence_tick;
    s.render = room_a10_render_with_frame;
    if (!s.layer_update) s.layer_update = sequence_pass;
    WaitEnd end = run_sequence(s);
    // Runs after every sequence, skipped or not, so the next normal render draws the player again.
    clear_render_variant();
    return end;
}

// A footstep: room sample slots 4-7 at a point.
constexpr SequenceEvent footstep(u16 step, i16 x, i16 y) {
    // Four choices starting at id 4 cover room sample slots 4 to 7, placed at the given point.
    SequenceEvent e{step, SEQ_ROOM_SAMPLE};
    e.id = 4;
    e.choices = 4;
    e.x = static_cast<f32>(x);
    e.y = static_cast<f32>(y);
    return e;
}
// Every effect plays from the fixed point x 630, z 400 at the given volume.
constexpr SequenceEvent effect(u16 step, i32 id, f32 volume) {
    SequenceEvent e{step, SEQ_EFFECT};
    e.id = id;
    e.x = 630.0f;
    e.z = 400.0f;
    e.volume = volume;
    return e;
}
constexpr SequenceEvent line(u16 step, u16 phrase, u8 variant) {
    SequenceEvent e{step, SEQ_LINE};
    e.id = phrase;
    e.variant = variant;
    return e;
}
constexpr SequenceEvent call(u16 step, void (*callback)()) {
    SequenceEvent e{step, SEQ_CALLBACK};
    e.callback = callback;
    return e;
}

}  // namespace

// --- the wait family -----------------------------------------------------------------------

namespace {

// The speech and walk waits end on skip_flag too, so a skip ends them at once.
bool speech_done_or_skip() { return !speech_active || skip_flag; }
bool walk_done_or_skip() { return !player_walking || skip_flag; }
bool action_done() { return !action_active; }
void player_tick_quiet() { run_player_tick(0); }
void speech_quiet() { update_player_speech(0); }
void render_step() { room_a10_render(); }
// The timed waits' pass: no ambience, no player tick.
void timed_pass() {
    step_speech_subline();
    room_routines();
    room_a10_render();
}
// speech_steps[0] counts the player's mouth ticks; room_a10_short_pause sets it to 0 before
// waiting.
bool short_pause_done() { return speech_steps[0] >= 2; }

}  // namespace

// Returns at once once a skip is under way; otherwise runs until the player's speech ends or a
// skip.
void room_a10_wait() {
    if (skip_flag) return;
    WaitSpec wait;
    wait.done = speech_done_or_skip;
    wait.steps[0] = player_tick_quiet;
    wait.steps[1] = speech_quiet;
    wait.steps[2] = room_routines;
    wait.steps[3] = render_step;
    run_wait(wait);
}

// Reports WAIT_SKIPPED without waiting when skip_flag is already set; the scripted walk hook
// passes its result back.
WaitEnd room_a10_wait_walk() {
    if (skip_flag) return WAIT_SKIPPED;
    WaitSpec wait;
    wait.done = walk_done_or_skip;
    wait.steps[0] = player_tick_quiet;
    wait.steps[1] = room_routines;
    wait.steps[2] = render_step;
    return run_wait(wait);
}

// Has no skip test, so it always waits for the action to finish.
void room_a10_wait_action() {
    WaitSpec wait;
    wait.done = action_done;
    wait.steps[0] = room_routines;
    wait.steps[1] = update_player_idle;
    wait.steps[2] = render_step;
    run_wait(wait);
}

// No end condition is passed, so only the clock ends the wait.
void room_a10_wait_ms(u32 ms) { run_ms_wait(ms, nullptr, false, timed_pass); }

void room_a10_short_pause() {
    speech_steps[0] = 0;
    // Two of the player's mouth ticks; the clock bound only guards a game
    // whose speech ticks stopped.
    run_ms_wait(10000, short_pause_done, false, timed_pass);
}

// --- the object refresh --------------------------------------------------------------------

namespace {

// Every zone value the saved table gives to walk area `area` becomes
// `value` in the initial table.
void set_walk_area(u8 area, u8 value) {
    // Rebuilt from the saved table each time, so the result depends only on the current calls and
    // not on earlier refreshes.
    for (int zone = 0; zone < 256; ++zone)
        if (zone_walkable_table_saved[zone] == area) zone_walkable_table_initial[zone] = value;
}

// A run list painted into the background (once per read of the room file)
// and drawn into the view; the next render redraws the player over it.
void paint_floor(u8 bank) {
    // Banks missing from the room file read as kNoBank and are left out without painting.
    const u32 offset = sprite_pool_offsets[bank];
    if (offset == kNoBank) return;
    // Painting into the background keeps the change when the view is copied again; drawing it into
    // the view shows it at once.
    paint_run_list_into_background(offset);
    draw_run_list(offset);
    // 32767 is never a real scroll position, so the next render treats the view as moved and draws
    // it again in full.
    drawn_scroll_x = 32767;
}

// Copies a whole kTextSlot, including bytes after the terminator, so both sides must be full text
// slots.
void copy_sentence(char* to, const char* from) { std::memcpy(to, from, kTextSlot); }

void refresh_compartment() {
    // a10_compartment is 0 closed, 1 broken open and 2 emptied.
    if (a10_compartment == 0) {
        // While closed, every object from 0 to 18 but 4, 13 and 17 gets slot 1 on the compartment;
        // those three keep the replies init_data gave them.
        for (u8 o = 0; o <= 18; ++o)
            if (o != kMetalBar && o != 13 && o != 17) item_hotspot_actions[o][kCompartment] = {1, APPROACH_TURN};
        a10_lid_frame = kLidClosed;
        return;
    }
    // Once open, the look and use sentences come from text row 9, and every object's combination
    // sentence comes from object row 20 and its reply slot becomes 317.
    copy_sentence(hotspot_verb_texts[kCompartment][1], hotspot_verb_texts[9][1]);
    copy_sentence(hotspot_verb_texts[kCompartment][2], hotspot_verb_texts[9][2]);
    for (u8 o = 0; o <= 18; ++o) {
        copy_sentence(object_on_hotspot_texts[o][kCompartment], object_on_hotspot_texts[20][kCompartment]);
        // Object 14 keeps the chapter's random line here, as init_data gives it on the boxes.
        item_hotspot_actions[o][kCompartment] = {static_cast<u16>(o == 14 ? kRandomLineSlot : 317), APPROACH_TURN};
    }
    if (a10_compartment == 1) {
        a10_lid_frame = kLidBrokenOpen;
    } else {
        // Object 7 on the emptied compartment keeps its own reply, also
        // when the compartment was emptied during this visit.
        item_hotspot_actions[kCompartmentItem][kCompartment] = {319, APPROACH_STAY};
        a10_lid_frame = kLidEmptied;
    }
}

// a10_box_state is 0 before the boxes are looked at, 1 after, and 2 once the box object was handed
// over.
void refresh_boxes() {
    HotspotAction* row = hotspot_actions[kBoxes];
    if (a10_box_state == 0) {
        row[1].approach_mode = row[2].approach_mode = APPROACH_FACE;
        return;
    }
    row[1].approach_mode = APPROACH_TURN;
    // State 1 keeps the search a face approach; state 2 turns for both and swaps in text row 8's
    // search sentence.
    row[2].approach_mode = a10_box_state == 1 ? APPROACH_FACE : APPROACH_TURN;
    copy_sentence(hotspot_verb_texts[kBoxes][2], hotspot_verb_texts[8][2]);
}

void refresh_shard() {
    // Area 6 is always closed; while the shard lies there, area 7 stays closed and the shard's
    // zones show as hotspot 5, and once taken both 5 and 7 are open and the zones belong to no
    // hotspot.
    set_walk_area(6, 0);
    if (a10_shard_state == 0) {
        set_walk_area(7, 0);
        set_walk_area(5, 1);
        show_zones_as_hotspot(kShard, kShard);
    } else {
        set_walk_area(5, 1);
        set_walk_area(7, 1);
        show_zones_as_hotspot(kShard, 0);
    }
    // The walk routines read zone_walkable_table, so the rebuilt initial table only takes effect
    // after this copy.
    std::memcpy(zone_walkable_table, zone_walkable_table_initial, sizeof zone_walkable_table);
    if (a10_shard_state != 0) paint_floor(kShardGoneBank);
}

void refresh_floor_things() {
    // Only state 2, taken, hides the hotspot and paints the cleared floor; states 0 and 1 differ
    // only in the look line.
    if (a10_floor_state == 2) {
        show_zones_as_hotspot(kFloorThings, 0);
        paint_floor(kFloorClearedBank);
    } else {
        show_zones_as_hotspot(kFloorThings, kFloorThings);
    }
}

void refresh_way_out() {
    // Until the exit is seen the look action is a stay, so the first look walks to the door by its
    // own script.
    if (a10_exit_seen == 0) {
        hotspot_actions[kWayOut][1].approach_mode = APPROACH_STAY;
        return;
    }
    hotspot_actions[kWayOut][1].approach_mode = APPROACH_TURN;
    // After the first look the look sentence is replaced by the one in text row 10.
    copy_sentence(hotspot_verb_texts[kWayOut][1], hotspot_verb_texts[10][1]);
}

}  // namespace

// 255 refreshes every part; 2 to 6 pick one, and any other value changes nothing.
void room_a10_refresh_objects(u8 index) {
    const bool all = index == 255;
    if (all || index == 2) refresh_compartment();
    if (all || index == 3) refresh_boxes();
    if (all || index == 4) refresh_shard();
    if (all || index == 5) refresh_floor_things();
    if (all || index == 6) refresh_way_out();
}

// --- the loader, the main and the entries ------------------------------------------------

// The saved music pair belongs to one visit: a visit that did not climb in
// from the beach must not bring back an old position.
void room_a10_forget_beach_music() {
    a10_saved_music_entry = 0;
    a10_saved_music_ms = 0;
}

// The cabin hum starts on stream 0 only when the stream is not already playing, so a hum that
// already runs keeps going.
void room_a10_fresh_setup() {
    room_a10_forget_beach_music();
    inventory_open = 0;
    if (sound_stream_status(0) != SOUND_STATUS_PLAYING) play_sound_stream(0, kCabinSound, 0, 0.0f);
    // Other entries set the hum to 0.3 at once; the opening fades it itself from 0 to 0.8.
    if (room_id != kOpeningId) set_sound_stream_volume(0, 0.3f, 0.5f);
}

namespace {

// The entry functions are numbered by the last digit of the room id, not by their order of use.
const RoomEntry kEntries[] = {
    {1100, room_a10_entry_0, false}, {1101, room_a10_entry_1, false}, {1102, room_a10_entry_2, false},
    {1103, room_a10_entry_3, true},  {1104, room_a10_entry_4, false},
};

// The loader is built once, by make_desc's static, and kept for all visits.
RoomLoader make_loader() {
    RoomLoader room;
    room.file_name = "RESOURCE.A10";
    room.shows_player = true;
    room.outfit = 0;
    room.variant = 0;
    room.sprite_mode = 1;
    room.occluder_bank = -1;
    room.init_data = room_a10_init_data;
    room.texts = room_a10_texts;
    room.register_room = [] { room_register(room_a10_register, nullptr); };
    room.refresh_objects = room_a10_refresh_objects;
    room.bank_form = BANKS_UNTIL_EMPTY;
    // The count heads each list: 11 sprite banks and 3 run-list banks, the latter including the
    // two floors that paint_floor paints.
    room.sprite_sets = {11, {6, 8, 10, 12, 14, 16, 18, 20, 22, 26, 28}};
    room.run_lists = {3, {kStripBank, kFloorClearedBank, kShardGoneBank}};
    return room;
}

}  // namespace

namespace {

RoomDesc make_desc() {
    static const RoomLoader loader = make_loader();
    RoomDesc desc{kFirstId, kLastId};
    desc.form = ROOM_FORM_WALKING;
    desc.side = ROOM_SIDE_AC;
    desc.loader = &loader;
    desc.entries = kEntries;
    desc.entry_count = sizeof kEntries / sizeof kEntries[0];
    desc.fresh_setup = room_a10_fresh_setup;
    // The rebuild clears the saved beach music as a fresh setup does, so only entry 1101 can fill
    // it again.
    desc.rebuild = room_a10_forget_beach_music;
    desc.per_frame = room_step;
    desc.ambience = run_chapter_a_ambience;
    desc.wait_per_frame = room_routines;
    desc.layers = kLayers;
    desc.layer_count = sizeof kLayers / sizeof kLayers[0];
    return desc;
}

const RoomDesc& room_desc() {
    static const RoomDesc desc = make_desc();
    return desc;
}

}  // namespace

// The ambience tick and wait extra are set before room_load, so the loading and the first waits
// already run the room's routines.
bool room_a10_load() {
    room_ambience_tick = run_chapter_a_ambience;
    room_wait_extra = room_routines;
    return room_load(room_desc());
}

void room_a10_main() { room_run_main(room_desc()); }

namespace {

// Levels in the order front left, front right, centre, LFE, rear left, rear right, for music
// channel 1.
void set_speaker_levels(f32 fl, f32 fr, f32 c, f32 lfe, f32 rl, f32 rr) {
    const f32 levels[6] = {fl, fr, c, lfe, rl, rr};
    set_music_speaker_levels(1, levels);
}

}  // namespace

// 1100: arrival at the cockpit door; the flight music comes from behind,
// then moves to the front.
void room_a10_entry_0() {
    // Starts the music only from the rear speakers, and after the 3000 ms wait moves it wholly to
    // the front pair.
    room_a10_reset_layers();
    walk_to(228, 281, 4, 0, -1);
    play_music(1, kFlightMusic, 1, kFlightMusicLevel, kFlightMusicLevel, 0);
    set_speaker_levels(0, 0, 0, 0, 1, 1);
    room_a10_wait_ms(3000);
    set_speaker_levels(1, 1, 0, 0, 0, 0);
}

// 1101: climbing in from the beach; the beach music is remembered.
void room_a10_entry_1() {
    // The position is cleared first, so when no beach music plays leave_plane finds 0 and restores
    // nothing.
    a10_saved_music_ms = 0;
    if (music_stream_status(0) == SOUND_STATUS_PLAYING) {
        a10_saved_music_entry = static_cast<u32>(music_stream_entry[0].load());
        a10_saved_music_ms = music_stream_ms_position(0);
        // The beach music fades out over 1000 ms while the flight music fades in over the same
        // time.
        fade_music_stream(0, 0.6f, 0.0f, 1000, 1);
    }
    play_music_from(1, kFlightMusic, 1, 0.0f, kFlightMusicLevel, 1000, -1);
    room_a10_reset_layers();
    room_a10_climb_in();
    walk_to(948, 448, 5, 0, -1);
}

void room_a10_climb_in() {
    // The player is placed at the door before the camera update, so the view scrolls to it before
    // the climb-in frames play.
    player_step.x = 948;
    player_step.y = 448;
    update_camera();
    drawn_scroll_x = 32767;
    static const SequenceEvent events[] = {footstep(9, 967, 364)};
    Sequence s;
    s.bank = kClimbInBank;
    s.steps = 20;
    s.events = events;
    s.event_count = 1;
    // The climb-in cannot be skipped, so the player always ends it at the door.
    s.skippable = false;
    play(s);
}

// 1102: back from the cockpit. A skip after most steps goes to the ending.
void room_a10_entry_2() {
    room_a10_reset_layers();
    // The player is placed at the cockpit door before the animation so the later walks start from
    // there.
    player_step.x = 228;
    player_step.y = 281;
    room_a10_come_out_of_cockpit();
    // Every skip check ends in room_a10_entry_4, so a skip at any point leaves the player in the
    // cabin in the same state as the end of the walk.
    if (skip_flag) return room_a10_entry_4();
    walk_to(228, 281, 4, 0, -1);
    // Once the takeoff scene has run, later returns from the cockpit only walk to the door.
    if (a10_takeoff_done) return;
    gesture(1);
    gesture(2);
    say(0, 3);
    room_a10_wait();
    if (skip_flag) return room_a10_entry_4();
    start_scripted_walk(348, 397, 3, 0);
    if (skip_flag) return room_a10_entry_4();
    gesture(1);
    gesture(2);
    start_scripted_walk(729, 556, 3, 0);
    if (skip_flag) return room_a10_entry_4();
    gesture(1);
    gesture(2);
    start_scripted_walk(1687, 546, 3, 0);
    if (skip_flag) return room_a10_entry_4();
    gesture(1);
    say(0, 4);
    room_a10_wait();
    if (skip_flag) return room_a10_entry_4();
    // Marks the zone under the player as walkable, so the walk to 942, 546 can start from a point
    // at the cabin's far end.
    zone_walkable_table[zone_value_at(player_step.x, player_step.y)] = 1;
    start_scripted_walk(942, 546, 4, 0);
    if (skip_flag) return room_a10_entry_4();
    // The scene ends here, as in entry 1104, with the cutscene and skip flags cleared before the
    // last line.
    cutscene_running = 0;
    skip_flag = 0;
    say(0, 5);
    a10_takeoff_done = 1;
}

void room_a10_come_out_of_cockpit() {
    update_camera();
    drawn_scroll_x = 32767;
    // The erase box covers the doorway; it is set even when a skip leaves out the animation.
    player_step.erase_x1 = 150;
    player_step.erase_y1 = 60;
    player_step.erase_x2 = 330;
    player_step.erase_y2 = 330;
    if (skip_flag) return;
    static const SequenceEvent events[] = {footstep(9, 228, 240), footstep(20, 228, 240), footstep(29, 228, 240),
                                           footstep(37, 228, 240)};
    Sequence s;
    s.bank = kOutOfCockpitBank;
    s.steps = 46;
    s.events = events;
    s.event_count = 4;
    play(s);
}

// 1104, and the ending of 1102 and 1103: the player stands in the cabin.
void room_a10_entry_4() {
    // Two bytes per pixel: the room's 1688 by 600 pixels copy as 2,025,600 bytes, putting back the
    // background over whatever the opening or sequences left in the view.
    std::memcpy(room_view_picture, background_pixels, static_cast<size_t>(room_width) * room_height * 2);
    cutscene_running = 0;
    skip_flag = 0;
    walk_to(942, 546, 4, 0, -1);
    say(0, 5);
    a10_takeoff_done = 1;
}

namespace {

// Also true when chapter_check_flag is set, which the opening checks after the video too.
bool opening_left() { return left_or_quit() || chapter_check_flag != 0; }

void skip_ending() {
    // Clears back buffer 1 and restores the gamma before the player is placed in the cabin.
    clear_back_buffer(1);
    restore_gamma();
    room_a10_entry_4();
}

}  // namespace

// 1103: the opening of a new game.
void room_a10_entry_3() {
    // Keeps the ambience from starting by setting its countdown to its largest value, and places
    // the listener before the cabin hum fades in over 2000 ms.
    cutscene_running = 1;
    skip_flag = 0;
    ambience_countdown = 65535;
    set_listener_position(512, 0);
    fade_sound_stream(0, 0.0f, 0.8f, 2000, 0);
    scroll_x = scroll_y = 0;
    drawn_scroll_x = 32767;

    // A nonzero result means the pictures did not run through, and the opening then jumps to the
    // cabin.
    if (room_a10_lead_in_pictures()) {
        // A game loaded from the menu, or the game ended: its state must
        // not be written over by the ending.
        if (opening_left()) return;
        clear_back_buffer(1);
        restore_gamma();
        play_music(0, kOpeningMusic, 1, 0.6f, 0.6f, 0);
        return room_a10_entry_4();
    }
    play_music(0, kOpeningMusic, 1, 0.6f, 0.6f, 0);
    play_video_a10();
    // A quit or chapter check after the video stops the entry with no further state change.
    if (room_id == kRoomQuit || chapter_check_flag) return;

    std::memcpy(room_view_picture, background_pixels, static_cast<size_t>(room_width) * room_height * 2);
    drawn_scroll_x = 32767;
    room_a10_reset_layers();
    // Each step runs only while no skip is set; any skip falls through to skip_ending at the end.
    if (!skip_flag) room_a10_flight_cabin_sequence();
    if (!skip_flag) {
        walk_to(969, 513, 4, 0, -1);
        say(0, 2);
        room_a10_wait();
    }
    if (!skip_flag) start_scripted_walk(228, 281, 0, 0);
    if (!skip_flag) {
        // 28 steps plays only the door's first part; the full 52 steps belong to entering the
        // cockpit.
        room_a10_door_animation(28);
        if (!skip_flag) {
            room_id = kCockpitTakeOffId;
            return;
        }
    }
    if (opening_left()) return;
    skip_ending();
}

namespace {

// 19 entries, matching the count passed to play_lead_in_pictures.
constexpr u8 kLeadInPictures[19] = {0, 0, 1, kLeadInNoPicture, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

}  // namespace

// Returns 0 when the pictures ran through and 1 otherwise.
u32 room_a10_lead_in_pictures() {
    return play_lead_in_pictures(kLeadInBank, kLeadInPictures, 19, lead_in_tick) == LEAD_IN_RAN ? 0 : 1;
}

namespace {

// Set by the sequence event at step 11 and cleared before and after the flight sequence, so the
// pan runs only inside it.
bool panning;
void start_pan() { panning = true; }
void start_flight_music() { play_music(1, kFlightMusic, 1, kFlightMusicLevel, kFlightMusicLevel, 0); }
bool still_speaking() { return speech_active != 0; }

// Adds the player's speech to the normal pass and moves the pan by one pixel for each 10 ms tick.
void flight_pass() {
    sequence_pass();
    update_player_speech(0);
    // The view pans 29 pixels left while the player walks along the cabin.
    if (pan_tick && take_tick(*pan_tick) && panning && scroll_x > 535) --scroll_x;
}

}  // namespace

void room_a10_flight_cabin_sequence() {
    // The player starts at the far end at 1687, 546; the sequence's footsteps then walk back along
    // y 546 to x 942.
    walk_to(1687, 546, 4, 0, -1);
    say(0, 0);
    room_a10_wait();
    if (skip_flag) return;
    static const SequenceEvent events[] = {
        call(1, start_flight_music), footstep(10, 1482, 546), call(11, start_pan), footstep(12, 1437, 546),
        footstep(19, 1392, 546),     footstep(21, 1347, 546), footstep(23, 1302, 546), footstep(30, 1257, 546),
        footstep(62, 1212, 546),     footstep(65, 1167, 546), footstep(69, 1122, 546), footstep(72, 1077, 546),
        footstep(79, 1032, 546),     footstep(84, 987, 546),  footstep(91, 942, 546),  footstep(101, 942, 546),
        line(116, 0, 1),
    };
    // Storing 1 in the pan flag lets the pan's first pass take a tick without waiting for the
    // timer.
    panning = false;
    if (pan_tick) pan_tick->store(1);
    Sequence s;
    s.bank = kFlightBank;
    s.steps = 145;
    s.events = events;
    s.event_count = sizeof events / sizeof events[0];
    s.layer_update = flight_pass;
    // The hold is tied to the player still speaking, so the line started at step 116 can finish
    // within the sequence.
    s.holds = still_speaking;
    play(s);
    panning = false;
}

// --- handlers --------------------------------------------------------------------------------

// 301: look out of the plane; the first time from the door itself.
void room_a10_look_out() {
    // The first look walks to the door only while neither this nor the first a05_flags entry is
    // set; after that, each look says the second line.
    if (!a10_exit_seen && !a05_flags[0]) {
        start_scripted_walk(948, 448, 1, 0);
        say(1, 0);
        a10_exit_seen = 1;
        room_a10_refresh_objects(6);
        return;
    }
    say(1, 1);
}

// 302: leave the plane for the beach.
void room_a10_leave_plane() {
    // A quick exit leaves out the climb-out animation but still moves the music and the room.
    if (!quick_exit_request) {
        room_a10_render();
        Sequence s;
        s.bank = kClimbOutBank;
        s.steps = 19;
        s.skippable = false;
        play(s);
    }
    if (music_stream_status(1) == SOUND_STATUS_PLAYING) fade_music_stream(1, 0.6f, 0.0f, 500, 1);
    // The beach music starts again from its saved position while the flight music fades out over
    // 500 ms.
    if (a10_saved_music_ms > 0)
        play_music_from(0, a10_saved_music_entry, 1, 0.0f, 0.6f, 500, a10_saved_music_ms);
    room_id = kBeachId;
}

void room_a10_look_cockpit_door() {
    // The first look says variant 0 and later looks variant 1.
    say(2, a10_cabin_seen ? 1 : 0);
    a10_cabin_seen = 1;
}

void room_a10_enter_cockpit() {
    // The full door animation of 52 steps, with all five footsteps, before the cockpit room is
    // entered.
    room_a10_door_animation(52);
    room_id = kCockpitId;
}

// The look line's variant is the compartment state itself: 0 closed, 1 broken open, 2 emptied.
void room_a10_look_compartment() { say(3, a10_compartment); }

// 306: open the compartment.
void room_a10_open_compartment() {
    // While closed, the line depends on whether object 4's first reply on the compartment has been
    // said.
    if (a10_compartment == 0) {
        say(4, object_story_state[0] ? 1 : 0);
        return;
    }
    if (a10_compartment == 2) {
        say(4, 2);
        return;
    }
    // Only the broken-open state reaches here: the player empties the compartment and receives
    // object 7.
    say(4, 2);
    room_a10_wait();
    room_a10_short_pause();
    // Reading the first ravine room's sign beforehand gives a different line and sets
    // a10_knew_sign.
    if (a09_sign_read == 1) {
        say(4, 3);
        a10_knew_sign = 1;
    } else {
        say(4, 5);
    }
    room_a10_wait();
    player_action(6, 4);
    // The state changes before the refresh, so object 7's reply is switched to slot 319 during
    // this visit already.
    a10_compartment = 2;
    room_a10_refresh_objects(2);
    receive(kCompartmentItem, 4, 4);
}

// 307: look at the boxes.
void room_a10_look_boxes() {
    // After the first look, later looks only say one line.
    if (a10_box_state != 0) {
        say(5, 2);
        return;
    }
    gesture(4);
    say(5, 0);
    room_a10_wait();
    turn_in_place(3);
    say(5, 1);
    a10_box_state = 1;
    room_a10_refresh_objects(3);
}

// 308: search the boxes.
void room_a10_search_boxes() {
    // Searching before looking runs the look first, which sets state 1.
    if (a10_box_state == 0) {
        room_a10_look_boxes();
        room_a10_wait();
    }
    if (a10_box_state == 1) {
        turn_in_place(1);
        say(6, 0);
        room_a10_wait();
    } else {
        // In state 2 the search stops when the box object is already held.
        if (object_slot[kBoxItem] != 0) {
            say(6, 3);
            return;
        }
        say(6, 4);
        room_a10_wait();
    }
    // After the state 1 line the search also stops if the object is held; otherwise the player
    // walks to the boxes.
    if (object_slot[kBoxItem] != 0) return;
    start_scripted_walk(1113, 523, 1, 0);
    player_action(5, 5);
    // The first hand-over uses a longer reaction and sets state 2; later ones, after the object
    // has left the inventory, use a plain receive.
    if (a10_box_object_given == 0) {
        a10_box_state = 2;
        room_a10_refresh_objects(3);
        run_inventory_reaction(kBoxItem, 1, 6, 1, 0, 1, 6, 2, 0, 1, 1, 1, 0);
        object_story_state[kBoxItem] = 0;
        a10_box_object_given = 1;
        // 10 is not one of the refresh's indices, so this call changes nothing.
        room_a10_refresh_objects(10);
    } else {
        receive(kBoxItem, 6, 5);
        object_story_state[kBoxItem] = 0;
    }
}

void room_a10_look_shard() {
    gesture(4);
    say(7, 0);
}

// 310: the shard is taken from the floor.
void room_a10_take_shard() {
    // The state change and refresh come after the pick-up action, so the walk areas open only when
    // the shard is gone.
    say(8, 0);
    room_a10_wait();
    player_action(4, 0);
    a10_shard_state = 1;
    room_a10_refresh_objects(4);
    receive(kShardItem, 8, 1);
}

void room_a10_approach_floor() {
    // Right of x 490 the player walks to 490, 454; otherwise only turns toward the point 481, 352.
    if (player_step.x > 490)
        start_scripted_walk(490, 454, 7, 0);
    else
        turn_in_place(direction_to(player_step.x, player_step.y, 481, 352));
}

// 311: look at the things on the floor.
void room_a10_look_floor_things() {
    room_a10_approach_floor();
    say(9, 0);
    room_a10_wait();
    room_a10_short_pause();
    // The second line's variant is state plus one, held to at most 3: state 0 gives 1, and state 2
    // gives 3.
    say(9, static_cast<u8>(a10_floor_state + 1 > 3 ? 3 : a10_floor_state + 1));
    // Only a first look moves state 0 to 1; states 1 and 2 stay.
    if (a10_floor_state == 0) a10_floor_state = 1;
}

// 312: take them.
void room_a10_take_floor_things() {
    room_a10_approach_floor();
    // State 2 means the things are already taken.
    if (a10_floor_state == 2) {
        say(10, 2);
        return;
    }
    say(10, 0);
    room_a10_wait();
    start_scripted_walk(408, 409, 1, 0);
    player_action(4, 0);
    a10_floor_state = 2;
    room_a10_refresh_objects(5);
    receive(kFloorItem, 10, 1);
}

// 314: to the tail and back; the walk back ends in the frame loop.
void room_a10_go_to_tail() {
    if (!a10_tail_seen) {
        say(11, 0);
        a10_tail_seen = 1;
    } else {
        say(11, 1);
    }
    room_a10_wait();
    start_scripted_walk(1687, 546, 1, 0);
    gesture(1);
    gesture(2);
    say(11, 2);
    room_a10_wait();
    // Total_camino is lowered by one while above 0, before the new route is planned.
    if (Total_camino > 0) --Total_camino;
    room_a10_walk(player_step.x, player_step.y, 1130, 550, 4, 0);
    // The route is started at its second point and marked as walking, so the frame loop carries
    // the walk on after the handler returns.
    path_step_index = 1;
    player_walking = 1;
}

// 315: object 4 on the compartment, by its stage.
void room_a10_object_4_on_compartment() {
    // object_story_state[1] is object 4's stage; 0 and 1 have their own replies and any stage
    // above 1 breaks the compartment open.
    switch (object_story_state[1]) {
        case 0:
            // The first use at stage 0 sets object_story_state[0], which also changes the line of
            // opening the closed compartment.
            if (object_story_state[0] == 0) {
                say(13, 0);
                object_story_state[0] = 1;
            } else {
                say(13, 1);
            }
            break;
        case 1:
            // The forcing scene plays once; later uses at stage 1 only say a line.
            if (a10_compartment_forced) {
                say(13, 4);
                break;
            }
            say(13, 2);
            room_a10_wait();
            room_a10_force_compartment();
            drop_held_object(1);
            turn_in_place(3);
            say(13, 3);
            a10_compartment_forced = 1;
            // Chapter A's own refresh is called with 1, which is not a room index.
            chapter_a_refresh_objects(1);
            break;
        default:
            say(13, 5);
            room_a10_wait();
            room_a10_break_open_compartment();
            say(13, 7);
            break;
    }
}

void room_a10_object_17_on_compartment() {
    // While closed, object 17 has its own line; once open it shares the reply of every other
    // object.
    if (a10_compartment == 0)
        say(14, 0);
    else
        room_a10_object_on_open_compartment();
}

void room_a10_object_on_open_compartment() {
    // Picks one of two replies at random; the second turns the player first.
    if (rand_below(2) == 0) {
        say(15, 0);
        return;
    }
    turn_in_place(3);
    say(15, 1);
}

void room_a10_object_7_on_emptied_compartment() {
    turn_in_place(4);
    // rand_below(2) picks variant 0 or 1.
    say(17, rand_below(2));
}

// --- sequences ---------------------------------------------------------------------------------

void room_a10_door_animation(u16 steps) {
    // A quick exit leaves out the animation; the callers still change the room afterwards.
    if (quick_exit_request) return;
    // With 28 steps, as in the opening, the footsteps at steps 30, 41 and 52 lie past the end.
    static const SequenceEvent events[] = {footstep(11, 228, 240), footstep(22, 228, 240), footstep(30, 228, 240),
                                           footstep(41, 228, 240), footstep(52, 228, 240)};
    room_a10_render();
    Sequence s;
    s.bank = kDoorBank;
    s.steps = steps;
    s.events = events;
    s.event_count = sizeof events / sizeof events[0];
    play(s);
}

void room_a10_force_compartment() {
    static u16 frames[61];
    // Steps 0-35 show frames 0-35, and steps 36-60 show frames 24-48, so step 36 goes back to
    // frame 24 and step 60 ends on 48.
    for (u16 step = 0; step <= 60; ++step) frames[step] = step <= 35 ? step : static_cast<u16>(24 + step - 36);
    static const SequenceEvent events[] = {effect(27, 83, 0.5f)};
    Sequence s;
    s.bank = kForceBank;
    s.steps = 60;
    s.frames = frames;
    s.frame_count = 61;
    s.events = events;
    s.event_count = 1;
    s.skippable = false;
    // Neither skippable nor running the ambience, and its pass is only the room's routines, with
    // no player tick.
    s.runs_ambience = false;
    s.layer_update = room_routines;
    play(s);
    // Forces a full redraw after the last frame so the view shows the room again.
    drawn_scroll_x = 32767;
    room_a10_render();
}

namespace {

// Set by the event at step 31 and cleared before and after the break-open.
bool lid_moving;
void start_lid() { lid_moving = true; }
// True until the lid reaches frame 38.
bool lid_still_opening() { return a10_lid_frame < kLidBrokenOpen; }

// Like the sequence pass, but it takes the lid tick instead of dropping it, so the lid moves by
// one frame each 80 ms after step 31.
void break_open_pass() {
    run_player_tick(0);
    room_a10_loop_layer_a();
    room_a10_loop_layer_b();
    if (lid_moving && lid_tick && take_tick(*lid_tick)) {
        // Frame 5 starts the line, once, since the frame then moves on.
        if (a10_lid_frame == 5) say(13, 6);
        // The frame stops at 38.
        if (a10_lid_frame < kLidBrokenOpen) ++a10_lid_frame;
    }
    // The speech runs without mouth movement during the break-open.
    update_player_speech_no_mouth(0);
}

}  // namespace

void room_a10_break_open_compartment() {
    // 2 + 44 + 5 + 22 = 73 frames for 71 steps: frame 0 twice, 1-44, five more of 44, then 45-66.
    static u16 frames[73];
    u16 n = 0;
    frames[n++] = 0;
    frames[n++] = 0;
    for (u16 f = 1; f <= 44; ++f) frames[n++] = f;
    for (int k = 0; k < 5; ++k) frames[n++] = 44;
    for (u16 f = 45; f <= 66; ++f) frames[n++] = f;
    // Both effects fire at steps 29 and 31, and the lid starts moving at step 31 as well.
    static const SequenceEvent events[] = {effect(29, 81, 1.0f), effect(31, 82, 0.3f), call(31, start_lid)};
    room_a10_render();
    lid_moving = false;
    // Storing 1 lets the lid take its first tick at once after it starts.
    if (lid_tick) lid_tick->store(1);
    Sequence s;
    s.bank = kBreakOpenBank;
    s.steps = 71;
    s.frames = frames;
    s.frame_count = n;
    s.events = events;
    s.event_count = sizeof events / sizeof events[0];
    s.skippable = false;
    s.layer_update = break_open_pass;
    s.holds = lid_still_opening;
    play(s);
    lid_moving = false;
    drop_held_object(1);
    // Object 4 leaves the inventory and the compartment becomes state 1, broken open.
    remove_inventory_object(kMetalBar);
    a10_compartment = 1;
    room_a10_refresh_objects(2);
}

// --- texts -------------------------------------------------------------------------------------

namespace {

// Entries pair a hotspot number with its name; the trailing space in the second is kept as it
// stands.
const HotspotName kNames[] = {
    {kWayOut, "AUSSERHALB DES WASSERFLUGZEUGS"},
    {kCockpitDoor, "KABINE "},
    {kCompartment, "GEP\xC4" "CKFACH"},
    {kBoxes, "KARTONS"},
    {kShard, "GLASSCHERBE"},
    {kFloorThings, "SACHEN AUF DEM BODEN"},
    {kTail, "HECK DES WASSERFLUGZEUGS"},
};
// Rows 8-10 hold the sentences the refresh swaps in.
const VerbText kVerbs[] = {
    {kWayOut, 1, "SCHAU AUS DEM WASSERFLUGZEUG"},
    {kWayOut, 4, "VERLASS DAS WASSERFLUGZEUG"},
    {kCockpitDoor, 4, "BETRITT DAS COCKPIT"},
    {kCompartment, 1, "BETRACHTE DAS GEP\xC4" "CKFACH"},
    {kCompartment, 2, "\xD6" "FFNE DAS GEP\xC4" "CKFACH"},
    {kBoxes, 2, "NIMM ETWAS AUS DEN KARTONS"},
    {8, 2, "DURCHW\xDCHLE DIE KARTONS"},
    {9, 1, "DURCHSUCH DAS GEP\xC4" "CKFACH"},
    {9, 2, "NIMM SACHEN AUS DEM GEP\xC4" "CKFACH"},
    {10, 1, "BETRACHTE DEN DSCHUNGEL"},
};
// Row 20 is not an object; refresh_compartment copies its sentence to every object's combination
// on the compartment once it is open.
const ComboText kCombos[] = {
    {13, kCompartment, "BRICH DAS GEP\xC4" "CKFACH AUF"},
    {17, kCompartment, "BRICH DAS GEP\xC4" "CKFACH AUF"},
    {20, kCompartment, "LEG # INS @"},
};
// Names, the text for going in a direction, verb sentences and combinations, each with its count.
const RoomTextSet kTexts = {kNames, sizeof kNames / sizeof kNames[0], "GEH IN RICHTUNG",
                            kVerbs, sizeof kVerbs / sizeof kVerbs[0], kCombos,
                            sizeof kCombos / sizeof kCombos[0]};

}  // namespace

// Run by the loader after init_data, which fills the tables that refresh_compartment and the other
// refreshes later copy between.
void room_a10_texts() { apply_room_text_set(kTexts); }
