/*
 * Runs room A05 by the seaplane. It installs the room's hooks and handler slots 301-328, describes
 * how the room is loaded and drawn, and plays the room's scripted scenes. Clicks reach the
 * handlers through kActions and kObjectActions, which room_a05_init_data applies. The handlers
 * play Sequences through play(), which attaches one of the room's tick flags, and they change
 * a05_flags, object_story_state and the a08 variables. After each change they call
 * room_a05_refresh_objects with the affected index, so zones, verb texts and the hatch frame
 * follow the story; steps after a sequence or video check room_unchanged and stop once the room
 * changed.
 */
#include "chapters/a/room_a05.h"

#include <cstring>

#include "chapters/a/ambience.h"
#include "chapters/a/common_block.h"
#include "chapters/a/cut_scenes.h"
#include "chapters/common/phrase_handlers.h"
#include "chapters/common/room_data.h"
#include "chapters/common/room_frame.h"
#include "chapters/common/room_main.h"
#include "chapters/common/room_render.h"
#include "chapters/common/sequence.h"
#include "chapters/common/snaps.h"
#include "chapters/common/depth.h"
#include "chapters/common/waits.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "engine/window.h"
#include "scene/camera.h"
#include "scene/clicks.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/player_actions.h"
#include "scene/player_draw.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/text_tables.h"
#include "scene/walk.h"
#include "shell/chapter_start.h"

// Starts at 7, kHatchShutFrame; render_hatch steps it during the shutting sequence, and
// room_a05_refresh_objects(4) sets it to 0 or 7 by a05_flags[4].
u8 a05_hatch_frame = 7;
// Starts at 24, kObjectLyingFrame; render_falling_object steps it while object 2 falls, and the
// full refresh puts it back to 24.
u8 a05_object2_frame = 24;

namespace {

// Hotspots.
constexpr u8 kDoor = 1;
constexpr u8 kJungleLeft = 2;
constexpr u8 kJungleRight = 3;
constexpr u8 kTreeTop = 4;
constexpr u8 kWing = 5;
constexpr u8 kHatch = 6;
constexpr u8 kBeam = 7;
constexpr u8 kMagnifier = 8;
// Only in the zone tables: the magnifier's second area, and the areas that
// belong to the beam until object 2 is picked up, to the tree top after.
constexpr u8 kMagnifierArea = 9;
constexpr u8 kBeamOrTreeTop = 10;
// Text entries beyond the hotspots: the hatch's sentences while shut (10)
// and open (11), the right jungle's exit once entered (12).
constexpr u8 kShutHatchTexts = 10;
constexpr u8 kOpenHatchTexts = 11;
constexpr u8 kQuicksandText = 12;

// Banks of the room file.
constexpr u8 kOccluderFront = 4;
constexpr u8 kStepInBank = 9;
constexpr u8 kClimbOutBank = 11;
constexpr u8 kOccluderNose = 13;
constexpr u8 kBowBank = 14;
constexpr u8 kFigureBBank = 16;
constexpr u8 kMagnifierBank = 18;
constexpr u8 kKeyBank = 20;
constexpr u8 kFallBank = 22;
constexpr u8 kBinocularsBank = 24;
constexpr u8 kFigureABank = 26;
constexpr u8 kHatchBank = 28;
constexpr u8 kTreeLookBank = 30;

// Fixed frames the layers draw outside any sequence: the standing magnifier, object 2 lying on the
// sand, the hatch open and shut.
constexpr u8 kStandingMagnifierFrame = 86;
constexpr u8 kObjectLyingFrame = 24;
constexpr u8 kHatchOpenFrame = 0;
constexpr u8 kHatchShutFrame = 7;

// Objects of chapter A.
constexpr u8 kAmber = 1;
constexpr u8 kBag = 3;
constexpr u8 kKey = 4;
constexpr u8 kWhisky = 5;
constexpr u8 kObject6 = 6;
constexpr u8 kSpray = 10;
constexpr u8 kBinoculars = 11;
constexpr u8 kMonkey = 14;
constexpr u8 kSlingshot = 16;
constexpr u8 kObject17 = 17;
constexpr u8 kMagnifierObject = 18;
// Object 2 falls from the tree in object2_falls and is picked up there; a05_flags[3] tracks its
// stage.
constexpr u8 kTreeObject = 2;

// Handler slots.
constexpr u16 kEnterSeaplane = 301;
constexpr u16 kLookDoor = 304;
constexpr u16 kMonkeyOnTree = 302;
constexpr u16 kLookJungleLeft = 305;
constexpr u16 kGoJungleLeft = 306;
constexpr u16 kLookJungleRight = 307;
constexpr u16 kGoJungleRight = 308;
constexpr u16 kThrowAtTree = 309;
constexpr u16 kLookTreeTop = 311;
constexpr u16 kClimbTreeTop = 312;
constexpr u16 kLookWing = 313;
constexpr u16 kUseWing = 314;
constexpr u16 kSearchHatch = 315;
constexpr u16 kUseHatch = 316;
constexpr u16 kLookBeam = 318;
constexpr u16 kUseBeam = 319;
constexpr u16 kLookMagnifier = 320;
constexpr u16 kTakeMagnifier = 321;
constexpr u16 kKeyOnBeam = 322;
constexpr u16 kBinocularsOnTree = 323;
constexpr u16 kSlingshotOnTree = 324;
constexpr u16 kKeyOnMagnifier = 325;
constexpr u16 kMagnifierOnBeam = 327;
constexpr u16 kBinocularsOnBeam = 328;
// Chapter slots the room's tables name.
constexpr u16 kStockReplyAmberOnHatch = 35;
constexpr u16 kMonkeyAtJungle = 69;

// Rooms the exits lead to.
constexpr u16 kRoomA10FromBeach = 1101;
constexpr u16 kRoomA11FromBeach = 1111;

// True only while room_id is still the id captured before a scene, is not 255 and no chapter check
// is pending; scripts call it after a sequence or video and return when it turns false.
bool room_unchanged(u16 id) { return room_id == id && room_id != 255 && !chapter_check_flag; }
// Any nonzero object_slot entry counts as carried.
bool carried(u8 object) { return object_slot[object] != 0; }
void say(u16 phrase, u8 variant) { say_phrase(1, phrase, variant); }

}  // namespace

// --- drawing ---------------------------------------------------------------------------------

namespace {

// A copy of the frame number, because the layer table takes a pointer to the frame it draws.
const u8 kStandingMagnifier = kStandingMagnifierFrame;
// Object 2 is drawn while it lies on the sand, and while it falls.
bool object2_falling = false;

// a05_flags[3] is 0 before the fall, 1 while object 2 lies on the sand and 2 once it is picked up;
// only stage 1 and the fall itself draw it.
bool object2_shown() { return a05_flags[3] == 1 || object2_falling; }
bool magnifier_shown() { return a05_flags[6] != 0; }
// Exactly one of the two occluder layers draws on each frame, picked by where the player's step
// stands; see a05_occluder_bank.
bool behind_nose() { return a05_occluder_bank(player_step.x, player_step.y) == kOccluderNose; }
bool before_nose() { return !behind_nose(); }

// The four run-list layers each scroll at their own rate; a05_layer_offset gives the x for each
// bank.
i16 layer5_x(i16 scroll) { return a05_layer_offset(5, scroll); }
i16 layer6_x(i16 scroll) { return a05_layer_offset(6, scroll); }
i16 layer7_x(i16 scroll) { return a05_layer_offset(7, scroll); }
i16 layer8_x(i16 scroll) { return a05_layer_offset(8, scroll); }

// Back to front: object 2, the magnifier, the player, the occluders over
// it, the hatch, the four parallax layers of the foreground.
const RoomLayer kLayers[] = {
    {LAYER_SPRITE, kFallBank, &a05_object2_frame, nullptr, nullptr, object2_shown},
    {LAYER_SPRITE, kMagnifierBank, &kStandingMagnifier, nullptr, nullptr, magnifier_shown},
    {LAYER_PLAYER},
    {LAYER_OCCLUDERS, kOccluderNose, nullptr, nullptr, nullptr, behind_nose},
    {LAYER_OCCLUDERS, kOccluderFront, nullptr, nullptr, nullptr, before_nose},
    {LAYER_SPRITE, kHatchBank, &a05_hatch_frame},
    {LAYER_RUN_LIST, 5, nullptr, nullptr, layer5_x},
    {LAYER_RUN_LIST, 6, nullptr, nullptr, layer6_x},
    {LAYER_RUN_LIST, 7, nullptr, nullptr, layer7_x},
    {LAYER_RUN_LIST, 8, nullptr, nullptr, layer8_x},
};

// The render variants of the scripted sequences.
// The hatch at the sequence's frame, the player drawn.
int render_hatch(u8, u16 frame) {
    // The hatch is left at the sequence's last frame; room_a05_refresh_objects(4) sets it again
    // from a05_flags[4].
    a05_hatch_frame = static_cast<u8>(frame);
    return room_render();
}
// The clip's frame in the player's place; it stays set after the sequence
// (the bow compartment's pose is redrawn between its two parts).
int render_player_animation(u8 bank, u16 frame) {
    // The variant stays set until the caller runs clear_render_variant, which every
    // player-animation scene does after play().
    set_render_variant(bank, frame);
    return room_render();
}
// The player drawn, object 2 falling beside.
int render_falling_object(u8, u16 frame) {
    // Stays true after the sequence until object2_falls or the full refresh clears it, so object 2
    // is still drawn at its last frame in between.
    object2_falling = true;
    a05_object2_frame = static_cast<u8>(frame);
    return room_render();
}
// Figure b's frame for the two-figure scene, stepped by the sequence.
u8 figure_b_frame = 0;
// The two figures of the slingshot scene in the player's place.
int render_two_figures(u8, u16 frame) {
    // Figure a takes the sequence's own frame; figure b takes the value that kFigureBLayer wrote
    // into figure_b_frame for this step.
    set_render_variant_pair(kFigureABank, frame, kFigureBBank, figure_b_frame);
    return room_render();
}

}  // namespace

// The render hook that store_hooks installs; each scripted render variant also ends in
// room_render.
int room_a05_render() { return room_render(); }

// The foreground's x for a scroll value. For scroll 400: bank 5 gives 25-100 = -75, bank 6 gives
// 100, bank 7 gives 50, bank 8 gives 400-200 = 200. Integer division truncates, so scroll 3 moves
// no layer. Any other bank gives 0.
i16 a05_layer_offset(u8 bank, i16 scroll) {
    switch (bank) {
        case 5: return static_cast<i16>(25 - scroll / 4);
        case 6: return static_cast<i16>(200 - scroll / 4);
        case 7: return static_cast<i16>(100 - scroll / 8);
        case 8: return static_cast<i16>(400 - scroll / 2);
        default: return 0;
    }
}

// The nose occluder only right of x 930 and above y 390. The hatch spot (954,327) gets the nose;
// the door spot (699,408) gets the front.
u8 a05_occluder_bank(i16 x, i16 y) { return x > 930 && y < 390 ? kOccluderNose : kOccluderFront; }

// --- sprite and speech routines, the waits ----------------------------------------------------

namespace {

// The room's footstep in its scripted moves: one of room samples 0-3 at the
// player's feet, nearer the larger the player is drawn.
void footstep() {
    // The last argument falls as the drawn scale grows: scale 155 gives 1000, and scale 600 gives
    // 110.
    start_room_sample(static_cast<i8>(game_rand() % 4), static_cast<f32>(player_step.x),
                      static_cast<f32>(scroll_max_y - scroll_y), static_cast<f32>((655 - player_step.scale) * 2));
}

// Each pass of a scripted move: the player ticks without dispatch.
void sequence_pass() { run_player_tick(0); }
// The two-figure scene also moves the player's line on, without a mouth.
void two_figure_pass() {
    // Used as the layer_update of kTwoFigures in place of the default sequence_pass, so the line
    // started at step 27 or 131 keeps running during the scene.
    run_player_tick(0);
    update_player_speech_no_mouth(0);
}

// Goes through the hook rather than calling room_render, so it draws nothing while a caller has
// swapped in do_nothing_render.
void render_room() { room_render_hook(); }

// An object received with a room line, or silently.
void receive(u8 object, u16 phrase, u8 variant) {
    // receive passes 1 and the room line as the second to fourth arguments, receive_silently
    // passes 3 and no line; every other argument is the same in both.
    run_inventory_reaction(object, 1, phrase, variant, 0, 3, 0, 0, 0, 1, 0, 1, 0);
}
void receive_silently(u8 object) { run_inventory_reaction(object, 3, 0, 0, 0, 3, 0, 0, 0, 1, 0, 1, 0); }
// The same with the room not drawn while the panel shows.
void receive_over_pose(u8 object, u16 phrase, u8 variant) {
    // The previous hook is put back afterwards, so the caller's hook survives, including a
    // do_nothing_render that is already installed.
    RoomRenderHook saved = room_render_hook;
    room_render_hook = do_nothing_render;
    receive(object, phrase, variant);
    room_render_hook = saved;
}

// The room's tick consumers: one for each scripted move.
enum A05Tick : u8 {
    // Each scripted move has its own tick flag; play() attaches the flag of the move it is given.
    TICK_STEP_IN, TICK_CLIMB_OUT, TICK_FALL, TICK_TREE_LOOK, TICK_BOW, TICK_HATCH, TICK_BINOCULARS,
    TICK_FIGURES, TICK_KEY, TICK_MAGNIFIER, TICK_COUNT
};
// Null until store_slots creates them at registration.
TickFlag* ticks[TICK_COUNT] = {};

// The Sequence arrives by value, so filling in its tick and the default pass leaves the constant
// tables unchanged. A Sequence with its own layer_update, such as kTwoFigures, keeps it.
WaitEnd play(Sequence s, A05Tick tick) {
    s.tick = ticks[tick];
    if (!s.layer_update) s.layer_update = sequence_pass;
    return run_sequence(s);
}

}  // namespace

void room_a05_wait() { wait_while_speaking(); }

void room_a05_walk(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop) {
    // The zone-graph walk asks room_a05_leg_facing for a facing at each leg.
    walk_via_zone_graph_with_legs(x0, y0, x1, y1, final_facing, no_stop, room_a05_leg_facing);
}

u8 room_a05_leg_facing(u8 from_area, u8 to_area, bool last_leg) {
    // The last leg leaving area 6 forces facing 4. Any other last leg returns 255, as does any
    // earlier leg except 6 to 5, which forces facing 0.
    if (last_leg) return from_area == 6 ? 4 : 255;
    return from_area == 6 && to_area == 5 ? 0 : 255;
}

// --- registration -----------------------------------------------------------------------------

namespace {

void store_hooks() {
    // Every room hook gets the A05 version or a shared stock one; the sound-detail hook does
    // nothing here.
    room_wait_hook = room_a05_wait;
    room_render_hook = room_a05_render;
    room_depth_hook = depth_scale_split_a;
    room_shear_hook = return_zero_float;
    room_walk_hook = room_a05_walk;
    room_walk_snap_hook = snap_to_walkable;
    room_sound_detail_hook = do_nothing;
}

void enter_seaplane();
void look_jungle_left();
void go_jungle_left();
void look_jungle_right();
void go_jungle_right();
void look_tree_top();
void climb_tree_top();
void look_wing();
void search_hatch();
void use_hatch();
void look_beam();
void look_magnifier();
void take_magnifier();
void key_on_beam();
void binoculars_on_tree();
void slingshot_on_tree();
void key_on_magnifier();
void magnifier_on_beam();
void binoculars_on_beam();

// Fills 24 of the 28 slots from 301 to 328 with local handlers or stock phrase sayers. It also
// creates the tick flags, the hatch's with 40 and all others with 60.
void store_slots() {
    handler_table[kEnterSeaplane] = enter_seaplane;
    handler_table[kMonkeyOnTree] = say_room_phrase_1;
    handler_table[kLookDoor] = say_room_phrase_2;
    handler_table[kLookJungleLeft] = look_jungle_left;
    handler_table[kGoJungleLeft] = go_jungle_left;
    handler_table[kLookJungleRight] = look_jungle_right;
    handler_table[kGoJungleRight] = go_jungle_right;
    handler_table[kThrowAtTree] = say_room_phrase_6;
    handler_table[kLookTreeTop] = look_tree_top;
    handler_table[kClimbTreeTop] = climb_tree_top;
    handler_table[kLookWing] = look_wing;
    handler_table[kUseWing] = say_room_phrase_11;
    handler_table[kSearchHatch] = search_hatch;
    handler_table[kUseHatch] = use_hatch;
    handler_table[kLookBeam] = look_beam;
    handler_table[kUseBeam] = say_room_phrase_15;
    handler_table[kLookMagnifier] = look_magnifier;
    handler_table[kTakeMagnifier] = take_magnifier;
    handler_table[kKeyOnBeam] = key_on_beam;
    handler_table[kBinocularsOnTree] = binoculars_on_tree;
    handler_table[kSlingshotOnTree] = slingshot_on_tree;
    handler_table[kKeyOnMagnifier] = key_on_magnifier;
    handler_table[kMagnifierOnBeam] = magnifier_on_beam;
    handler_table[kBinocularsOnBeam] = binoculars_on_beam;
    // 303, 310, 317 and 326 stay empty.

    for (int t = 0; t < TICK_COUNT; ++t) ticks[t] = room_tick_flag(t == TICK_HATCH ? 40 : 60);
}

}  // namespace

// room_register receives both steps, the hooks and the slots.
void room_a05_register() { room_register(store_hooks, store_slots); }

// --- the object refresh ----------------------------------------------------------------------

void room_a05_refresh_objects(u8 index) {
    // Only 255 refreshes every part; 2, 3, 4, 6 and 10 refresh one part each. a05_flags: 0 intro
    // said, 1 left jungle tried, 2 right jungle entered, 3 object 2 stage, 4 hatch open, 5 bow
    // searched once, 6 magnifier standing, 7 binoculars used on the tree, 10 key changed.
    const bool all = index == 255;
    // Once the right jungle has been entered, its verb-4 sentence is replaced by entry 12's.
    // Nothing restores the old text.
    if ((all || index == 2) && a05_flags[2] == 1)
        store_text(hotspot_verb_texts[kJungleRight][4], hotspot_verb_texts[kQuicksandText][4]);
    if (all || index == 3) {
        // Before object 2 is picked up, the tree top's own zones are hidden and the shared areas
        // belong to the beam; afterwards both sets act as the tree top.
        if (a05_flags[3] < 2) {
            show_zones_as_hotspot(kTreeTop, 0);
            show_zones_as_hotspot(kBeamOrTreeTop, kBeam);
        } else {
            show_zones_as_hotspot(kTreeTop, kTreeTop);
            show_zones_as_hotspot(kBeamOrTreeTop, kTreeTop);
        }
    }
    if (all || index == 4) {
        // The lever in the cockpit makes the hatch reachable.
        show_zones_as_hotspot(kHatch, a08_lever_pulls ? kHatch : 0);
        // Entries 10 and 11 hold the shut and open sentences; verbs 1 and 2 of whichever one
        // matches are copied into the hatch's slots.
        const u8 texts = a05_flags[4] ? kOpenHatchTexts : kShutHatchTexts;
        a05_hatch_frame = a05_flags[4] ? kHatchOpenFrame : kHatchShutFrame;
        store_text(hotspot_verb_texts[kHatch][1], hotspot_verb_texts[texts][1]);
        store_text(hotspot_verb_texts[kHatch][2], hotspot_verb_texts[texts][2]);
    }
    if (all || index == 6) {
        const bool standing = a05_flags[6] != 0;
        // The magnifier's two zone sets appear together, once a05_flags[6] is set by
        // room_a05_magnifier_sequence.
        show_zones_as_hotspot(kMagnifier, standing ? kMagnifier : 0);
        show_zones_as_hotspot(kMagnifierArea, standing ? kMagnifierArea : 0);
    }
    // Using the key on the magnifier takes approach mode 1 until the key has changed, and mode 0
    // after.
    if (all || index == 10) item_hotspot_actions[kKey][kMagnifier].approach_mode = a05_flags[10] ? 0 : 1;
    if (all) {
        // Only the full refresh resets object 2's drawing, to lying and not falling.
        a05_object2_frame = kObjectLyingFrame;
        object2_falling = false;
    }
}

// --- the entries ------------------------------------------------------------------------------

namespace {

// Like room_unchanged, but with no captured id to compare.
bool entry_allowed() { return room_id != 255 && !chapter_check_flag; }

// A single footstep at step 8 of the 15-step climb out.
const SequenceEvent kClimbOutEvents[] = {{8, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, footstep}};
const Sequence kClimbOut = {kClimbOutBank, 15, nullptr, 0, nullptr, 0, kClimbOutEvents, 1, nullptr, true,
                            nullptr, render_player_animation};
const Sequence kFall = {kFallBank, 26, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, true, nullptr,
                        render_falling_object};

void gestures() {
    // Gestures 1 and 2 each run with render_room as their draw, so a swapped hook also hides them.
    play_player_gesture(1, 1, render_room);
    play_player_gesture(2, 1, render_room);
}

// Object 2 falls from the tree; the player picks it up.
void object2_falls() {
    play(kFall, TICK_FALL);
    object2_falling = false;
    a05_object2_frame = kObjectLyingFrame;
    // Stage 1 draws object 2 on the sand during the line and the walk to it.
    a05_flags[3] = 1;
    say(0, 2);
    room_a05_wait();
    start_scripted_walk(600, 424, 5, 0);
    // The pick-up runs only if start_player_action accepts it.
    if (start_player_action(4, 255)) wait_player_action();
    receive_over_pose(kTreeObject, 0, 3);
    // Stage 2 hides object 2, and refresh index 3 hands the shared areas to the tree top.
    a05_flags[3] = 2;
    room_a05_refresh_objects(3);
    walk_to(600, 424, 5, 0, -1);
}

}  // namespace

// Entry at the tree top's spot (590,435, as in its hotspot record). It gives the binoculars,
// slingshot, key and magnifier object without a line, then sets object_story_state[2] before the
// chapter refresh of index 2, which magnifier_on_beam later tests.
void room_a05_entry_1050() {
    if (!entry_allowed()) return;
    walk_to(590, 435, 7, 0, -1);
    for (u8 object : {kBinoculars, kSlingshot, kKey, kMagnifierObject}) receive_silently(object);
    object_story_state[2] = 1;
    chapter_a_refresh_objects(2);
}

void room_a05_entry_1051() {
    if (!entry_allowed()) return;
    const u16 id = room_id;
    // Out of the seaplane's door.
    player_step.x = 699;
    player_step.y = 408;
    update_camera();
    // 32767, the same value redraw_pose sets before drawing the pose again.
    drawn_scroll_x = 32767;
    play(kClimbOut, TICK_CLIMB_OUT);
    clear_render_variant();
    walk_to(699, 408, 5, 0, -1);
    // The climb out and the walk can change the room; the rest of the scene stops if they did.
    if (!room_unchanged(id)) return;
    // First arrival: music, two lines, a step 10 left and 30 down, then gestures while turning to
    // 0 and to 4. On later arrivals, object 2 falls as long as it is neither carried nor picked
    // up.
    if (a05_flags[0] == 0) {
        play_music(0, 0, 1, 0.0f, 0.6f, 1000);
        say(0, 0);
        room_a05_wait();
        start_scripted_walk(static_cast<i16>(player_step.x - 10), static_cast<i16>(player_step.y + 30), 4, 0);
        gestures();
        turn_in_place(0);
        gestures();
        turn_in_place(4);
        say(0, 1);
        room_a05_wait();
        a05_flags[0] = 1;
    } else if (!carried(kTreeObject) && a05_flags[3] < 2) {
        object2_falls();
    }
    if (!room_unchanged(id)) return;
    // While the cockpit lever is down and the spring unseen, the hatch shuts as the player
    // arrives; room_a05_shut_hatch sets a08_spring_seen, so this happens once.
    if (a08_lever_state == 0 && a08_spring_seen == 0) {
        room_a05_shut_hatch();
        turn_in_place(1);
        say(0, 5);
    }
}

// Entry from the right jungle (1890,450). The path is rebuilt from the step before its last one.
// With Total_camino 5 it starts at path_table[4]; with 0 it stays at path_table[0].
void room_a05_entry_1052() {
    if (!entry_allowed()) return;
    walk_to(1890, 450, 5, 0, -1);
    // The walk in finishes in the frame loop.
    if (Total_camino > 0) --Total_camino;
    const WalkStep& from = path_table[Total_camino];
    room_walk_hook(from.x, from.y, 1690, 450, 5, 0);
    path_step_index = 1;
    player_walking = 1;
}

// --- the main and the loader ------------------------------------------------------------------

namespace {

const u8 kClosedAreas[] = {4, 5};

// The three entry ids, each with its entry function.
const RoomEntry kEntries[] = {
    {1050, room_a05_entry_1050, false},
    {1051, room_a05_entry_1051, false},
    {1052, room_a05_entry_1052, false},
};

// Sound stream 0 at 0.5 on a fresh start.
void fresh_setup() { set_sound_stream_volume(0, 0.5f, 0.5f); }

// Built once on first call. The eleven sprite sets are the banks named by the constants above, and
// the four run lists are layers 5-8 of kLayers.
const RoomLoader& loader() {
    static RoomLoader room = [] {
        RoomLoader r;
        r.file_name = "RESOURCE.A05";
        r.shows_player = true;
        r.outfit = 0;
        r.variant = 1;
        r.sprite_mode = 1;
        r.occluder_bank = -1;
        r.init_data = room_a05_init_data;
        r.texts = room_a05_texts;
        r.bank_form = BANKS_UNTIL_EMPTY;
        r.run_lists = {4, {5, 6, 7, 8}};
        r.sprite_sets = {11, {9, 11, 14, 16, 18, 20, 22, 24, 26, 28, 30}};
        r.closed_walk_areas = kClosedAreas;
        r.closed_walk_area_count = 2;
        r.register_room = room_a05_register;
        r.refresh_objects = room_a05_refresh_objects;
        return r;
    }();
    return room;
}

// Built once on first call; both room_a05_main and room_a05_load use this same descriptor.
const RoomDesc& desc() {
    static RoomDesc room = [] {
        RoomDesc d{kRoomA05First, kRoomA05Last};
        d.form = ROOM_FORM_WALKING;
        d.side = ROOM_SIDE_AC;
        d.loader = &loader();
        d.entries = kEntries;
        d.entry_count = 3;
        d.fresh_setup = fresh_setup;
        d.ambience = run_chapter_a_ambience;
        d.layers = kLayers;
        d.layer_count = sizeof kLayers / sizeof kLayers[0];
        return d;
    }();
    return room;
}

}  // namespace

void room_a05_main() { room_run_main(desc()); }

bool room_a05_load() { return room_load(desc()); }

// --- handlers and sequences -------------------------------------------------------------------

namespace {

const Sequence kStepIn = {kStepInBank, 24, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, true, nullptr,
                          render_player_animation};

// A quick exit skips the step-in animation but still leaves for A10, unless the room is already
// 255 or a chapter check is pending.
void enter_seaplane() {
    if (!quick_exit_request) {
        room_render_hook();
        play(kStepIn, TICK_STEP_IN);
    }
    if (room_id != 255 && !chapter_check_flag) room_id = kRoomA10FromBeach;
}

// Look and go both change their line once a05_flags[1] is set by the first try.
void look_jungle_left() { say(3, a05_flags[1] ? 1 : 0); }

// The left jungle cannot be passed: out and back, with a sound from inside.
void walk_out_and_back(f32 z) {
    // Walks to the left jungle's spot (30,459), waits for effect 44 to end, and walks back to x
    // 300. Callers pass 885 or 1885 as the effect's z.
    start_scripted_walk(30, 459, 6, 0);
    wait_for_effect(play_effect(44, 0.0f, 0.0f, z, 1.0f, 1));
    start_scripted_walk(300, 459, 3, 0);
}

void go_jungle_left() {
    if (a05_flags[1] == 0) {
        say(4, 0);
        room_a05_wait();
        walk_out_and_back(885.0f);
        say(4, 1);
        a05_flags[1] = 1;
    } else if (game_rand() % 100 < 20) {
        say(4, 3);
        room_a05_wait();
        walk_out_and_back(1885.0f);
        say(4, 4);
    } else {
        say(4, 2);
    }
}

void look_jungle_right() { say(5, a05_flags[2] ? 1 : 0); }

void go_jungle_right() {
    // The flag is set before leaving, so a later look or refresh index 2 shows the changed texts.
    a05_flags[2] = 1;
    room_id = kRoomA11FromBeach;
}

// 0-5, 6 held for nine steps, 7-13, 14 held for eleven, 15-23.
struct TreeLookFrames {
    // The 42 listed frames go into entries 1-42: 6 + 9 + 7 + 11 + 9. Entry 0 is left 0.
    u16 f[43] = {};
    TreeLookFrames() {
        int n = 1;
        auto add = [&](int frame, int times) {
            for (int i = 0; i < times; ++i) f[n++] = static_cast<u16>(frame);
        };
        for (int k = 0; k <= 5; ++k) add(k, 1);
        add(6, 9);
        for (int k = 7; k <= 13; ++k) add(k, 1);
        add(14, 11);
        for (int k = 15; k <= 23; ++k) add(k, 1);
    }
};
const TreeLookFrames kTreeLookFrames;
const Sequence kTreeLook = {kTreeLookBank, 42, kTreeLookFrames.f, 43, nullptr, 0, nullptr, 0, nullptr, true,
                            nullptr, render_player_animation};

void look_tree_top() {
    // The animation plays first, and the line follows once the variant is cleared; the line
    // changes after the binoculars were used.
    play(kTreeLook, TICK_TREE_LOOK);
    clear_render_variant();
    say(8, a05_flags[7] ? 1 : 0);
}

void climb_tree_top() {
    turn_in_place(4);
    say(9, 0);
}

void look_wing() {
    if (game_rand() % 100 < 50) {
        say(10, 0);
        if (game_rand() % 100 < 50) {
            room_a05_wait();
            wait_ms(1000);
            say(10, 1);
        }
    } else {
        say(10, 2);
    }
}

// The bow compartment: block 14 up to step 18, the finds, then on to its end.
const Sequence kBowReach = {kBowBank, 18, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, true, nullptr,
                            render_player_animation};
// Entries 0-11 hold frames 17 to 28.
struct BowEndFrames {
    u16 f[12] = {};
    BowEndFrames() {
        for (int k = 0; k < 12; ++k) f[k] = static_cast<u16>(17 + k);
    }
};
const BowEndFrames kBowEndFrames;
const Sequence kBowBack = {kBowBank, 11, kBowEndFrames.f, 12, nullptr, 0, nullptr, 0, nullptr, true, nullptr,
                           render_player_animation};

// The pose drawn again after a panel scene.
void redraw_pose() {
    drawn_scroll_x = 32767;
    room_render();
}

// The room hook is swapped for the whole series of finds, so the panels draw over the held pose.
void bow_finds() {
    RoomRenderHook saved = room_render_hook;
    room_render_hook = do_nothing_render;
    // Objects 6 and 17 come as a pair, gated only by object 6.
    if (!carried(kObject6)) {
        say(12, 6);
        wait_line_without_drawing();
        receive(kObject6, 12, 7);
        redraw_pose();
        say(12, 8);
        wait_line_without_drawing();
        receive(kObject17, 12, 9);
        redraw_pose();
    }
    // The spray is given while it was never used and is not carried.
    if (a11_spray_used == 0 && !carried(kSpray)) {
        say(12, 10);
        wait_line_without_drawing();
        receive(kSpray, 12, 11);
        redraw_pose();
    }
    room_render_hook = saved;
}

void search_hatch() {
    // Shut hatch: one line. Open but lever state below 2: the player walks up, the hatch shuts,
    // and a05_flags[9] is set. Otherwise the bow compartment is searched.
    if (a05_flags[4] == 0) {
        say(12, 13);
        return;
    }
    if (a08_lever_state < 2) {
        say(12, 0);
        room_a05_wait();
        start_scripted_walk(954, 327, 3, 0);
        room_a05_shut_hatch();
        say(12, 1);
        a05_flags[9] = 1;
        return;
    }
    // Only the opening line changes after the first search; the finds depend on what is carried.
    if (a05_flags[5] == 0) {
        say(12, 2);
        a05_flags[5] = 1;
    } else {
        say(12, 3);
    }
    room_a05_wait();
    start_scripted_walk(954, 327, 3, 0);
    play(kBowReach, TICK_BOW);
    bow_finds();
    say(12, 12);
    room_a05_wait();
    play(kBowBack, TICK_BOW);
    clear_render_variant();
}

void use_hatch() { say(13, a05_flags[4] ? 1 : 0); }

void look_beam() {
    turn_in_place(0);
    say(14, 0);
}

// Both lines change once key_changed has set object_story_state[1].
void look_magnifier() { say(16, object_story_state[1] ? 1 : 0); }
void take_magnifier() { say(17, object_story_state[1] ? 1 : 0); }

void key_on_beam() {
    if (object_story_state[1])
        say(18, 2);
    else
        say(18, a05_flags[6] == 0 ? 0 : 1);
}

void binoculars_on_beam() { say(23, a05_flags[6] ? 1 : 0); }

// The tree-top close-up at step 31 of the binoculars, with its line.
u8 binoculars_line = 2;
// The close-up is played from step 31 of the binoculars sequence; its line is chosen beforehand in
// binoculars_line.
void tree_top_video() {
    const u16 id = room_id;
    play_video_a06_a07(19, binoculars_line);
    if (!room_unchanged(id)) return;
    // Copies 2 bytes per pixel: 1924 x 600 x 2 = 2,309,280 bytes for this room.
    std::memcpy(room_view_picture, background_pixels, static_cast<size_t>(room_width) * room_height * 2);
    drawn_scroll_x = 32767;
}
// Footsteps at steps 21 and 43, the video at 31.
const SequenceEvent kBinocularsEvents[] = {
    {21, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, footstep},
    {31, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, tree_top_video},
    {43, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, footstep},
};
const Sequence kBinocularsSequence = {kBinocularsBank, 51, nullptr, 0, nullptr, 0, kBinocularsEvents, 3, nullptr, true,
                              nullptr, render_player_animation};

// Line and video line by state: first use 0 and 2; later, without the bag, 4 and 5; with the bag,
// 6 and 7.
void binoculars_on_tree() {
    const bool first = a05_flags[7] == 0;
    say(19, first ? 0 : !carried(kBag) ? 4 : 6);
    room_a05_wait();
    binoculars_line = first ? 2 : !carried(kBag) ? 5 : 7;
    play(kBinocularsSequence, TICK_BINOCULARS);
    clear_render_variant();
    if (first) {
        turn_in_place(4);
        say(19, 3);
        a05_flags[7] = 1;
    }
}

// Figure b: frame 0 until step 108, then 1-21, holding 21.
struct FigureBFrames {
    u8 f[144] = {};
    FigureBFrames() {
        // Step 120 gives 12, step 129 gives 21, and every step from 129 to 143 holds 21.
        for (int step = 0; step < 144; ++step) f[step] = static_cast<u8>(step <= 108 ? 0 : step - 108 > 21 ? 21 : step - 108);
    }
};
const FigureBFrames kFigureBFrames;
const SequenceLayer kFigureBLayer[] = {{&figure_b_frame, nullptr, kFigureBFrames.f, 144}};
const SequenceEvent kFigureEvents[] = {
    {18, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, footstep},
    {27, SEQ_LINE, 20, 1, 1, 2},
    {28, SEQ_EFFECT, 22, 1, 1, 0, 520, 200, 400, 0.1f},
    {93, SEQ_EFFECT, 46, 1, 1, 0, 520, 200, 400, 1.0f},
    {96, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, footstep},
    {99, SEQ_EFFECT, 40, 1, 1, 0, 520, 200, 400, 1.0f},
    {110, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, footstep},
    {113, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, footstep},
    {116, SEQ_EFFECT, 41, 1, 1, 0, 520, 0, 400, 1.0f},
    {131, SEQ_LINE, 20, 1, 1, 3},
    {138, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, footstep},
};
const Sequence kTwoFigures = {kFigureABank, 143, nullptr, 0, kFigureBLayer, 1, kFigureEvents, 11, nullptr, true,
                              two_figure_pass, render_two_figures};

// Refused until the binoculars were used on the tree, and refused while the bag is carried;
// otherwise the scene runs and ends with the bag received.
void slingshot_on_tree() {
    if (a05_flags[7] == 0) {
        say(20, 0);
        return;
    }
    if (carried(kBag)) {
        say(20, 5);
        return;
    }
    say(20, 1);
    room_a05_wait();
    walk_to_hotspot(kTreeTop);
    play(kTwoFigures, TICK_FIGURES);
    clear_render_variant();
    drop_held_object(1);
    receive(kBag, 20, 4);
}

// 0-57, 56 down to 41, 58-74, 73 down to 58, 41, 75-137.
struct KeyFrames {
    // The listed frames fill entries 1-171: 58 + 16 + 17 + 16 + 1 + 63. Entry 0 is left 0.
    u16 f[172] = {};
    KeyFrames() {
        int n = 1;
        for (int k = 0; k <= 57; ++k) f[n++] = static_cast<u16>(k);
        for (int k = 56; k >= 41; --k) f[n++] = static_cast<u16>(k);
        for (int k = 58; k <= 74; ++k) f[n++] = static_cast<u16>(k);
        for (int k = 73; k >= 58; --k) f[n++] = static_cast<u16>(k);
        f[n++] = 41;
        for (int k = 75; k <= 137; ++k) f[n++] = static_cast<u16>(k);
    }
};
const KeyFrames kKeyFrames;

// The key goes into the magnifier's holder and comes back changed.
void key_changed() {
    // The chapter refresh of index 1 comes before the key comes back, and a05_flags[10] with
    // refresh index 10 after.
    drop_held_object(1);
    remove_inventory_object(kKey);
    object_story_state[1] = 1;
    chapter_a_refresh_objects(1);
    receive_over_pose(kKey, 21, 1);
    a05_flags[10] = 1;
    room_a05_refresh_objects(10);
}
// key_changed runs at step 125, between the footsteps.
const SequenceEvent kKeyEvents[] = {
    {26, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, footstep},
    {35, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, footstep},
    {125, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, key_changed},
    {152, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, footstep},
    {156, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, footstep},
};
const Sequence kKeyAtMagnifier = {kKeyBank, 171, kKeyFrames.f, 172, nullptr, 0, kKeyEvents, 5, nullptr, true,
                                  nullptr, render_player_animation};

void key_on_magnifier() {
    if (object_story_state[1]) {
        say(21, 2);
        return;
    }
    say(21, 0);
    room_a05_wait();
    play(kKeyAtMagnifier, TICK_KEY);
    clear_render_variant();
}

void magnifier_on_beam() {
    // Until object_story_state[2] is set, only a line plays, and a05_flags[8] is marked;
    // afterwards the magnifier is planted and leaves the inventory.
    if (object_story_state[2] == 0) {
        say(22, 0);
        a05_flags[8] = 1;
        chapter_a_refresh_objects(2);
        return;
    }
    say(22, 1);
    room_a05_wait();
    turn_in_place(0);
    gestures();
    start_scripted_walk(1409, 411, 7, 0);
    say(22, 2);
    room_a05_wait();
    room_a05_magnifier_sequence();
    drop_held_object(1);
    remove_inventory_object(kMagnifierObject);
    say(22, 3);
}

// A footstep at step 42, effect 43 at x 1370 at step 43, and another footstep at 55.
const SequenceEvent kMagnifierEvents[] = {
    {42, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, footstep},
    {43, SEQ_EFFECT, 43, 1, 1, 0, 1370, 0, 400, 0.5f},
    {55, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, footstep},
};
const Sequence kMagnifierSequence = {kMagnifierBank, 86, nullptr, 0, nullptr, 0, kMagnifierEvents, 3, nullptr,
                                     true, nullptr, render_player_animation};

const Sequence kShutHatch = {kHatchBank, 8, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, true, nullptr,
                             render_hatch};

}  // namespace

// Effect 42 plays at x 960, near the hatch spot. The state changes only if the room survived the
// sequence: hatch shut, lever reset, spring seen, then refresh index 4.
void room_a05_shut_hatch() {
    const u16 id = room_id;
    play_effect(42, 960.0f, 0.0f, 400.0f, 1.0f, 1);
    play(kShutHatch, TICK_HATCH);
    if (!room_unchanged(id)) return;
    a05_flags[4] = 0;
    a08_lever_state = 0;
    a08_spring_seen = 1;
    room_a05_refresh_objects(4);
}

// The magnifier becomes a standing hotspot only if the room is unchanged after the sequence.
void room_a05_magnifier_sequence() {
    const u16 id = room_id;
    play(kMagnifierSequence, TICK_MAGNIFIER);
    clear_render_variant();
    if (!room_unchanged(id)) return;
    a05_flags[6] = 1;
    room_a05_refresh_objects(6);
}

// --- texts ------------------------------------------------------------------------------------

namespace {

// Hotspot 0 is the ground; both jungles share one name.
const HotspotName kNames[] = {
    {0, "BODEN"},
    {kDoor, "INNERES DES WASSERFLUGZEUGS"},
    {kJungleLeft, "DSCHUNGEL"},
    {kJungleRight, "DSCHUNGEL"},
    {kTreeTop, "BAUMKRONE"},
    {kWing, "TRAGFL\xC4" "CHE"},
    {kHatch, "LUKE"},
    {kBeam, "LICHTSTRAHL"},
    {kMagnifier, "LUPE"},
};
// Entries 10-12 are not clickable hotspots: room_a05_refresh_objects copies them into the hatch
// and right-jungle slots.
const VerbText kVerbs[] = {
    {kDoor, 4, "STEIG INS WASSERFLUGZEUG"},
    {kJungleLeft, 4, "GEH IN DEN DSCHUNGEL"},
    {kJungleRight, 4, "GEH IN DEN DSCHUNGEL"},
    {kTreeTop, 4, "KLETTERE ZUR BAUMKRONE"},
    {kHatch, 1, "UNTERSUCH DIE LUKE"},
    {kHatch, 2, "\xD6" "FFNE DIE LUKE"},
    {kBeam, 2, "NIMM EIN SONNENBAD"},
    {kMagnifier, 2, "ZIEH # AUS DEM SAND"},
    {kShutHatchTexts, 1, "UNTERSUCH DIE LUKE"},
    {kShutHatchTexts, 2, "\xD6" "FFNE DIE LUKE"},
    {kOpenHatchTexts, 1, "UNTERSUCH DAS BUGFACH"},
    {kOpenHatchTexts, 2, "SCHLIESS DIE LUKE"},
    {kQuicksandText, 4, "GEH ZUR TREIBSANDZONE"},
    {kWing, 1, "BETRACHTE DIE TRAGFL\xC4" "CHE"},
};
// The sentence used for walking, followed by the name and verb tables with their counts.
const RoomTextSet kTexts = {kNames, sizeof kNames / sizeof kNames[0], "GEH IN RICHTUNG",
                            kVerbs, sizeof kVerbs / sizeof kVerbs[0], nullptr, 0};

}  // namespace

void room_a05_texts() { apply_room_text_set(kTexts); }

// --- constant data ----------------------------------------------------------------------------

namespace {

// The door and right-jungle points match the positions used by entries 1051 (699,408) and 1052
// (1890,450).
const HotspotRecord kHotspotRecords[] = {
    {kDoor, {699, 408}, {699, 408}, 1, 4, 4, 2, 1},
    {kJungleLeft, {30, 459}, {30, 459}, 0, 4, 4, 4, 0},
    {kJungleRight, {1890, 450}, {1890, 450}, 0, 4, 4, 5, 1},
    {kTreeTop, {590, 435}, {590, 435}, 7, 1, 4, 6, 0},
    {kWing, {0, 0}, {276, 290}, 0, 1, 1, 0, 0},
    {kHatch, {954, 327}, {954, 330}, 3, 1, 1, 0, 0},
    {kBeam, {0, 0}, {0, 0}, 0, 1, 1, 0, 0},
    {kMagnifier, {1428, 417}, {1392, 391}, 7, 1, 1, 0, 0},
};

// Mode 1 rows hold the look handlers, mode 2 the use and take ones, and mode 4 the go, climb and
// enter ones.
const HotspotActionRow kActions[] = {
    {kDoor, 1, kLookDoor, APPROACH_TURN},
    {kDoor, 4, kEnterSeaplane, APPROACH_FACE},
    {kJungleLeft, 1, kLookJungleLeft, APPROACH_TURN},
    {kJungleLeft, 4, kGoJungleLeft, APPROACH_TURN},
    {kJungleRight, 1, kLookJungleRight, APPROACH_TURN},
    {kJungleRight, 4, kGoJungleRight, APPROACH_PASS},
    {kTreeTop, 1, kLookTreeTop, APPROACH_FACE},
    {kTreeTop, 4, kClimbTreeTop, APPROACH_STAY},
    {kWing, 1, kLookWing, APPROACH_TURN},
    {kWing, 2, kUseWing, APPROACH_TURN},
    {kHatch, 1, kSearchHatch, APPROACH_TURN},
    {kHatch, 2, kUseHatch, APPROACH_TURN},
    {kBeam, 1, kLookBeam, APPROACH_STAY},
    {kBeam, 2, kUseBeam, APPROACH_STAY},
    {kMagnifier, 1, kLookMagnifier, APPROACH_TURN},
    {kMagnifier, 2, kTakeMagnifier, APPROACH_TURN},
};

// Amber and whisky on the tree top share one handler, and the monkey shares chapter slot 69 at
// both jungles.
const ObjectActionRow kObjectActions[] = {
    {kAmber, kTreeTop, kThrowAtTree, APPROACH_TURN},
    {kAmber, kHatch, kStockReplyAmberOnHatch, APPROACH_TURN},
    {kKey, kBeam, kKeyOnBeam, APPROACH_STAY},
    {kKey, kMagnifier, kKeyOnMagnifier, APPROACH_FACE},
    {kWhisky, kTreeTop, kThrowAtTree, APPROACH_TURN},
    {kBinoculars, kTreeTop, kBinocularsOnTree, APPROACH_FACE},
    {kBinoculars, kBeam, kBinocularsOnBeam, APPROACH_STAY},
    {kMonkey, kJungleLeft, kMonkeyAtJungle, APPROACH_TURN},
    {kMonkey, kJungleRight, kMonkeyAtJungle, APPROACH_TURN},
    {kMonkey, kTreeTop, kMonkeyOnTree, APPROACH_TURN},
    {kSlingshot, kTreeTop, kSlingshotOnTree, APPROACH_STAY},
    {kMagnifierObject, kBeam, kMagnifierOnBeam, APPROACH_STAY},
};

}  // namespace

void room_a05_init_data() {
    room_width = 1924;
    room_height = 600;
    scroll_min_x = 100;
    scroll_max_x = 800;
    scroll_anchor_x = 470;
    scroll_factor_x = 0.721649f;
    scroll_min_y = scroll_max_y = 0;
    scroll_anchor_y = 0;
    scroll_factor_y = 0.0f;

    // Two straight segments give the scale: 0.921875 = (170-111)/(472-408) and -265.125 = 111 -
    // 0.921875 x 408. At y 440 the scale is 405.625 - 265.125 = 140.5; the second segment covers y
    // 325-408.
    depth_split_y_a[0] = 408;
    depth_scale_at_a[0] = 111;
    depth_split_y_b[0] = 472;
    depth_scale_at_b[0] = 170;
    depth_slope_1 = 0.921875f;
    depth_offset_1 = -265.125f;
    depth_split_y_a[1] = 325;
    depth_scale_at_a[1] = 75;
    depth_split_y_b[1] = 408;
    depth_scale_at_b[1] = 111;
    depth_slope_2 = 0.433735f;
    depth_offset_2 = -65.9639f;

    static const u8 tints[4][4] = {{80, 90, 90, 100}, {70, 80, 80, 100}, {60, 70, 70, 100}, {55, 65, 65, 100}};
    // Zones 1-4 take one tint row each, with shadow colour 0.
    for (int zone = 1; zone <= 4; ++zone) {
        std::memcpy(light_tints[zone], tints[zone - 1], 4);
        zone_shadow_colours[zone] = 0;
    }
    // 255, outside the zones 1-4 just set.
    current_light_zone = 255;

    apply_hotspot_records(kHotspotRecords);
    // Default rows first, so the explicit action tables below override them.
    set_default_object_rows(kChapterAObjects, kMagnifier);
    apply_hotspot_actions(kActions);
    apply_object_actions(kObjectActions);
    // The magnifier's second area has no record: a click there neither walks
    // nor turns nor runs anything, with or without an object in hand.
    for (int mode = 0; mode < kPointerModes; ++mode) hotspot_actions[kMagnifierArea][mode] = {0, APPROACH_STAY};
    for (u8 object = 1; object <= kChapterAObjects; ++object)
        item_hotspot_actions[object][kMagnifierArea] = {0, APPROACH_STAY};
}
