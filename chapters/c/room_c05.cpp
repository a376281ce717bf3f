/*
 * Runs beach room C05 and its talk room C05B. Each arrival id in kEntries picks a script, and
 * desc() and loader() hand the room's tables and hooks to the shared room_load and room_run_main.
 * store_slots binds the handler slots named in kActions and kObjectActions. Persistent state lives
 * in c05b_flags, and room_c05_refresh_objects rebuilds hotspots, texts and painted banks from it.
 * The tick functions step frame counters and raise the dirty bytes that the kLayers sprite entries
 * point at. C05B runs the partner's actor machine, a blink layer and a menu conversation built
 * from kRows, then sends the player back to the beach as id 3054.
 */
#include "chapters/c/room_c05.h"

#include <cstring>

#include "chapters/c/ambience.h"
#include "chapters/c/common_block.h"
#include "chapters/common/conversation.h"
#include "chapters/common/depth.h"
#include "chapters/common/phrase_handlers.h"
#include "chapters/common/room_data.h"
#include "chapters/common/room_frame.h"
#include "chapters/common/room_main.h"
#include "chapters/common/room_render.h"
#include "chapters/common/sequence.h"
#include "chapters/common/snaps.h"
#include "chapters/common/sprite_speech.h"
#include "chapters/common/waits.h"
#include "engine/game_state.h"
#include "engine/gamma.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sound_fades.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "engine/window.h"
#include "scene/camera.h"
#include "scene/clicks.h"
#include "scene/dialogue.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/player_actions.h"
#include "scene/player_draw.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/stock_replies.h"
#include "scene/text_tables.h"
#include "scene/walk.h"

// A value of -1 means no music is remembered. Entry 3051 fills it when stream 0 was playing, and
// leave_by_path restores it only when both this and c05_saved_music_ms are valid.
i32 c05_saved_music_entry = -1;
i32 c05_saved_music_ms = 0;
// Each byte is set to 1 whenever its frame counter changes, and is handed to the matching sprite
// entry of kLayers.
u8 c05_loop7_dirty = 0, c05_loop5_dirty = 0, c05_loop15_dirty = 0, c05_anim21_dirty = 0;

namespace {

// Hotspots.
constexpr u8 kHut = 1;
constexpr u8 kPath = 2;
constexpr u8 kSandTurtle = 3;
constexpr u8 kCharacter = 4;
constexpr u8 kQuay = 5;
constexpr u8 kBoat = 6;
constexpr u8 kBox = 7;
constexpr u8 kSharkJaw = 8;
constexpr u8 kHammock = 9;
constexpr u8 kRope = 10;
constexpr u8 kSurfboard = 11;
// Spare rows of the text tables: the boat's sentences once looked at (20),
// the powder's name (21), the hammock's take sentence once looked at (22).
constexpr u8 kBoatTexts = 20;
constexpr u8 kPowderName = 21;
constexpr u8 kHammockTexts = 22;

// Banks of the room file.
constexpr u8 kFrontLayer = 4;
constexpr u8 kLoop5Bank = 5;
constexpr u8 kLoop7Bank = 7;
constexpr u8 kCharacterBank = 9;
constexpr u8 kIntoHutBank = 11;
constexpr u8 kOutOfHutBank = 13;
constexpr u8 kLoop15Bank = 15;
constexpr u8 kOccluderHigh = 18;
constexpr u8 kBoxGone = 19;
constexpr u8 kRopeGone = 20;
constexpr u8 kAnim21Bank = 21;
constexpr u8 kBackLayer = 23;
constexpr u8 kTurtleBank = 24;
constexpr u8 kOccluderHut = 26;
constexpr u8 kHutDoorOpen = 27;
constexpr u8 kGpsGone = 28;
// The out-of-hut frame that room_c05_render_figure shows while the figure stands in the doorway,
// used by entry 3056 and room_c05_wait_other.
constexpr u16 kStandingFigureFrame = 13;
// Compared with player_step.zone to decide whether the hut occluders are drawn over the player.
constexpr u8 kHutFrontArea = 16;

// Objects of chapter C.
constexpr u8 kDetector = 2;
constexpr u8 kKeepsake = 7;
constexpr u8 kRopePiece = 9;
constexpr u8 kPhoto = 10;
constexpr u8 kProsthesis = 11;
constexpr u8 kGps = 17;
constexpr u8 kPowder = 18;

// Rooms the exits lead to.
constexpr u16 kRoomC21 = 3210;
constexpr u16 kRoomC16 = 3160;
constexpr u16 kRoomC13 = 3130;
constexpr u16 kRoomC05cKeepsake = 3065;
constexpr u16 kRoomC05cProsthesis = 3066;
constexpr u16 kRoomC05cQuay = 3067;
constexpr u16 kRoomC05FromTalk = 3054;
constexpr u16 kRoomC10Departure = 3103;

constexpr u16 kMusicTheme = 14;
constexpr u32 kSurfSound = 24;

// Returns a reference, so callers can also write the flag. The index is not checked against the
// array.
u8& flag(u8 index) { return c05b_flags[index]; }
void say(u16 phrase, u8 variant) { say_phrase(1, phrase, variant); }

// To receive object n with room line k/v.
void receive(u8 object, u16 phrase, u8 variant) {
    // Every call in this file passes the same fixed tail of arguments. Only the object and the
    // line change.
    run_inventory_reaction(object, 1, phrase, variant, 0, 3, 0, 0, 0, 1, 0, 1, 0);
}

// A run list painted into the background (once per read) and into the view.
void paint_bank(u8 bank) {
    // An out-of-range bank or a missing bank paints nothing and leaves drawn_scroll_x alone.
    if (bank >= kSpritePoolBanks) return;
    const u32 offset = sprite_pool_offsets[bank];
    if (offset == kNoBank) return;
    paint_run_list_into_background(offset);
    draw_run_list(offset);
    // The same sentinel that stand_at_hut_door uses to force a full redraw, so the newly painted
    // background shows.
    drawn_scroll_x = 32767;
}

// A scripted walk that the frame loop finishes: planned, started, not waited for.
void walk_on_in_frame_loop(i16 x, i16 y, u8 facing) {
    // Steps back to the last planned point of path_table, if there is one, and plans from there to
    // the target through room_walk_hook. Setting path_step_index and player_walking lets the frame
    // loop carry the walk on. Entry 3051 uses this to go on from the path's walk point (413,328)
    // to (580,460) without blocking.
    if (Total_camino > 0) --Total_camino;
    const WalkStep& from = path_table[Total_camino];
    room_walk_hook(from.x, from.y, x, y, facing, 0);
    path_step_index = 1;
    player_walking = 1;
}

// Turns on the spot towards a point of the room.
void turn_towards(i16 x, i16 y) {
    // Passes the player's own position as the target, so the scripted walk has no length and only
    // changes the facing.
    start_scripted_walk(player_step.x, player_step.y, direction_to(player_step.x, player_step.y, x, y), 0);
}
void turn_towards_face_point(u8 hotspot) {
    // Uses the hotspot's face point, not its walk point. The player turns without moving.
    turn_towards(static_cast<i16>(hotspot_face_points[hotspot].x), static_cast<i16>(hotspot_face_points[hotspot].y));
}
void place_at_hotspot(u8 hotspot) {
    walk_to(static_cast<i16>(hotspot_walk_points[hotspot].x), static_cast<i16>(hotspot_walk_points[hotspot].y),
            hotspot_facing[hotspot], 0, -1);
}

bool music_playing(u8 channel) { return music_stream_status(channel) == SOUND_STATUS_PLAYING; }

// The bay's music fades out on stream 1 (leaving by the path, the keepsake).
void fade_out_bay_music(u32 ms) {
    // Fades stream 1 from 0.6 to 0 over ms milliseconds. Nothing happens when the stream is not
    // playing.
    if (music_playing(1)) fade_music_stream(1, 0.6f, 0.0f, ms, 1);
}

}  // namespace

// --- drawing ---------------------------------------------------------------------------------

namespace {

// The bank the render variant shows (0: none).
u8 figure_bank = 0;

// The limits 410 and 411 split the integer y values, so exactly one of behind_player and
// before_player is true. The character and loop7 sprites appear twice in kLayers, and only one
// copy is drawn, either under the player or over.
bool behind_player() { return player_step.y > 410; }
bool before_player() { return player_step.y < 411; }
bool under_high_occluder() { return player_step.y < 270; }
bool in_front_of_hut() { return player_step.zone == kHutFrontArea; }
// Draws the back layer over the player only while the into-hut sequence is on screen, so the
// figure passes behind the hut.
bool figure_into_hut() { return render_variant_count() && figure_bank == kIntoHutBank; }

// Entries draw in array order, and the player sits between the two halves. The character layers
// carry the kC05CharacterGone flag. The front layer carries room_c05_block4_offset as its offset
// function.
const RoomLayer kLayers[] = {
    {LAYER_SPRITE, kCharacterBank, &c05b_flags[kC05CharacterGone], nullptr, nullptr, behind_player},
    {LAYER_SPRITE, kLoop7Bank, nullptr, &c05_loop7_dirty, nullptr, behind_player, &c05_loop7_frame},
    {LAYER_SPRITE, kLoop5Bank, nullptr, &c05_loop5_dirty, nullptr, nullptr, &c05_loop5_frame},
    {LAYER_SPRITE, kAnim21Bank, nullptr, &c05_anim21_dirty, nullptr, nullptr, &c05_anim21_frame},
    {LAYER_RUN_LIST, kBackLayer},
    {LAYER_PLAYER},
    {LAYER_RUN_LIST, kBackLayer, nullptr, nullptr, nullptr, figure_into_hut},
    {LAYER_OCCLUDERS, kOccluderHigh, nullptr, nullptr, nullptr, under_high_occluder},
    {LAYER_SPRITE, kCharacterBank, &c05b_flags[kC05CharacterGone], nullptr, nullptr, before_player},
    {LAYER_SPRITE, kLoop7Bank, nullptr, &c05_loop7_dirty, nullptr, before_player, &c05_loop7_frame},
    {LAYER_SPRITE, kLoop15Bank, nullptr, &c05_loop15_dirty, nullptr, nullptr, &c05_loop15_frame},
    {LAYER_RUN_LIST, kFrontLayer, nullptr, nullptr, nullptr, nullptr, nullptr, room_c05_block4_offset},
    {LAYER_OCCLUDERS, kOccluderHut, nullptr, nullptr, nullptr, in_front_of_hut},
};

}  // namespace

// Moves at half the scroll rate. With scroll_max_y at 128, scroll 0 gives 64 and scroll 128 gives
// 0.
i16 room_c05_block4_offset(i16 scroll) { return static_cast<i16>(scroll_max_y / 2 - scroll / 2); }

int room_c05_render() {
    // Resets figure_bank so a plain render never draws the back layer over the player.
    figure_bank = 0;
    return room_render();
}

int room_c05_render_figure(u8 bank, u16 frame) {
    // The variant stays set until play() calls clear_render_variant. figure_bank keeps the bank
    // until the next room_c05_render.
    figure_bank = bank;
    set_render_variant(bank, frame);
    return room_render();
}

// --- the animations, the waits ---------------------------------------------------------------

namespace {

// The order also indexes ticks[], and TICK_COUNT sizes it.
enum C05Tick : u8 { TICK_LOOP7, TICK_LOOP5, TICK_LOOP15, TICK_ANIM21, TICK_OUT, TICK_INTO, TICK_TURTLE, TICK_COUNT };
// Null until store_slots fills it. tick_due returns false for a null entry, so the tick functions
// do nothing before registration.
TickFlag* ticks[TICK_COUNT] = {};

// take_tick consumes the tick, so each due tick advances its animation once.
bool tick_due(C05Tick t) { return ticks[t] && take_tick(*ticks[t]); }

void animation_ticks() {
    room_c05_tick_loop7();
    room_c05_tick_loop5();
    room_c05_tick_loop15();
    room_c05_tick_anim21();
}

bool speech_done() { return !speech_active; }
void speech_without_mouth() { update_player_speech_no_mouth(0); }
void draw_standing_figure() { room_c05_render_figure(kOutOfHutBank, kStandingFigureFrame); }

}  // namespace

// Phase 1 counts frames 1 to 245, then switches to phase 2 at 246. Phase 2 counts to 411, then
// goes back to phase 1 at frame 1. Any other phase, which is 0 once the character is gone, leaves
// the frame and the dirty byte untouched. For example, frame 245 in phase 1 becomes phase 2, frame
// 246.
void room_c05_tick_loop7() {
    if (!tick_due(TICK_LOOP7)) return;
    if (c05_loop7_phase == 1) {
        if (c05_loop7_frame < 245) {
            ++c05_loop7_frame;
        } else {
            c05_loop7_phase = 2;
            c05_loop7_frame = 246;
        }
    } else if (c05_loop7_phase == 2) {
        if (c05_loop7_frame < 411) {
            ++c05_loop7_frame;
        } else {
            c05_loop7_phase = 1;
            c05_loop7_frame = 1;
        }
    } else {
        return;
    }
    c05_loop7_dirty = 1;
}

// Runs only while c05_loop5_state is 1 and cycles frames 1 to 33. After 33 it goes back to 1,
// never to 0.
void room_c05_tick_loop5() {
    if (!tick_due(TICK_LOOP5) || c05_loop5_state != 1) return;
    c05_loop5_frame = c05_loop5_frame < 33 ? static_cast<u16>(c05_loop5_frame + 1) : 1;
    c05_loop5_dirty = 1;
}

void room_c05_tick_loop15() {
    if (!tick_due(TICK_LOOP15)) return;
    // Frames run 0 to 122 and wrap, so frame 122 goes to 0.
    c05_loop15_frame = static_cast<u16>((c05_loop15_frame + 1) % 123);
    c05_loop15_dirty = 1;
}

// Frame 0 means stopped. A running frame counts up and stops when it reaches 80 or 181. Started at
// 94 by room_c05_walk_out_of_hut, it runs 94 to 181 and stops. Started at 18 by the into-hut
// callback, it runs 18 to 80 and stops.
void room_c05_tick_anim21() {
    if (!tick_due(TICK_ANIM21) || c05_anim21_frame == 0) return;
    c05_anim21_frame = c05_anim21_frame == 80 || c05_anim21_frame == 181 ? 0 : static_cast<u16>(c05_anim21_frame + 1);
    c05_anim21_dirty = 1;
}

void room_c05_wait() { wait_while_speaking(); }
void room_c05_wait_action() { wait_player_action(); }
void room_c05_wait_walk() { wait_walk(); }
void room_c05_wait_ms(u32 ms) { wait_ms(ms); }

// Loops until the player's speech ends. On each pass it moves the speech on without mouth frames,
// ticks the animations and draws the standing figure, so the figure stays in the doorway while the
// line plays.
void room_c05_wait_other() {
    WaitSpec wait;
    wait.done = speech_done;
    wait.steps[0] = speech_without_mouth;
    wait.steps[1] = animation_ticks;
    wait.steps[2] = draw_standing_figure;
    run_wait(wait);
}

// Passed to play_player_gesture so the loops keep moving and the room is redrawn during a gesture.
void room_c05_anim_pass() {
    animation_ticks();
    room_render_hook();
}

// --- registration -----------------------------------------------------------------------------

namespace {

void store_hooks() {
    room_wait_hook = room_c05_wait;
    room_render_hook = room_c05_render;
    room_depth_hook = depth_scale_split_b;
    room_shear_hook = return_zero_float;
    room_walk_hook = walk_via_zone_graph;
    // Clicks on the walk map are snapped through the shared snap routine. Depth uses the
    // two-segment split scale set in room_c05_init_data.
    room_walk_snap_hook = snap_click_to_walkable_727;
    room_sound_detail_hook = do_nothing;
}

void look_hut();
void enter_hut();
void leave_by_path();
void look_sand_turtle();
void use_sand_turtle();
void talk_to_character();
void use_quay();
void look_boat();
void leave_by_boat();
void look_box();
void take_powder();
void use_shark_jaw();
void look_hammock();
void look_rope();
void take_rope();
void detector_on_turtle();
void prosthesis_on_quay();
void gps_on_quay();
void photo_on_person();
void use_surfboard();
void keepsake_on_quay();

// The slot numbers are the third field of the kActions and kObjectActions rows. Changing a slot
// here without changing those rows breaks the verb.
void store_slots() {
    handler_table[301] = look_hut;
    handler_table[302] = enter_hut;
    handler_table[303] = say_room_phrase_3_rand2;
    handler_table[304] = leave_by_path;
    handler_table[305] = look_sand_turtle;
    handler_table[306] = use_sand_turtle;
    handler_table[307] = say_room_phrase_7_rand2;
    handler_table[308] = talk_to_character;
    handler_table[309] = say_room_phrase_9_rand2;
    handler_table[310] = use_quay;
    handler_table[311] = look_boat;
    handler_table[312] = leave_by_boat;
    handler_table[313] = look_box;
    handler_table[314] = take_powder;
    handler_table[315] = say_room_phrase_15_rand3;
    handler_table[316] = use_shark_jaw;
    handler_table[317] = say_room_phrase_17_rand2;
    handler_table[318] = look_hammock;
    handler_table[319] = look_rope;
    handler_table[320] = take_rope;
    handler_table[321] = detector_on_turtle;
    handler_table[322] = prosthesis_on_quay;
    handler_table[323] = gps_on_quay;
    handler_table[324] = say_room_phrase_24;
    handler_table[325] = photo_on_person;
    handler_table[326] = say_room_phrase_26;
    handler_table[327] = say_room_phrase_27;
    handler_table[328] = say_room_phrase_31_rand2;
    handler_table[329] = use_surfboard;
    handler_table[330] = say_room_phrase_28;
    handler_table[331] = say_room_phrase_29;
    // The line goes straight on into the stock reply.
    handler_table[332] = say_stock_reply_28;
    handler_table[333] = keepsake_on_quay;

    // Creates one tick flag per animation and sequence. The turtle's flag gets 60 and every other
    // flag gets 80.
    for (int t = 0; t < TICK_COUNT; ++t) ticks[t] = room_tick_flag(t == TICK_TURTLE ? 60 : 80);
}

}  // namespace

// room_register receives both steps: the hooks and then the slots.
void room_c05_register() { room_register(store_hooks, store_slots); }

// --- the object refresh ----------------------------------------------------------------------

void room_c05_refresh_objects(u8 object) {
    // 255 refreshes every group. Other values are group numbers, not object numbers: 1 character,
    // 3 hammock, 5 boat, 6 box name, 7 powder, 8 hammock text, 10 rope. Each handler that sets a
    // flag passes its own group.
    const bool all = object == 255;
    if (all || object == 1) {
        if (flag(kC05CharacterGone) == 0) {
            // While the character is present, the hut has no quick exit and the character's zones
            // are live. Once he is gone, his zones are hidden and the quick exit opens only while
            // c09_conversation_block is 0.
            hotspot_quick_exit[kHut] = 0;
            show_zones_as_hotspot(kCharacter, kCharacter);
        } else {
            hotspot_quick_exit[kHut] = c09_conversation_block == 0 ? 1 : 0;
            show_zones_as_hotspot(kCharacter, 0);
        }
    }
    // While kC05HammockFlag is 0, the hammock's zones answer as the quay hotspot.
    if (all || object == 3) show_zones_as_hotspot(kHammock, flag(kC05HammockFlag) == 0 ? kQuay : kHammock);
    if ((all || object == 5) && flag(kC05BoatLooked) == 1) {
        hotspot_verb[kBoat] = 4;
        // Copies the boat's verb rows 1 and 4 from spare row kBoatTexts once the boat has been
        // looked at, and sets the boat's verb to 4.
        store_text(hotspot_verb_texts[kBoat][1], hotspot_verb_texts[kBoatTexts][1]);
        store_text(hotspot_verb_texts[kBoat][4], hotspot_verb_texts[kBoatTexts][4]);
    }
    // Renames the box with the name held in spare row kPowderName.
    if ((all || object == 6) && flag(kC05BoxLooked) == 1) store_text(hotspot_names[kBox], hotspot_names[kPowderName]);
    if ((all || object == 7) && flag(kC05PowderTaken) == 1) {
        // After the powder is taken, the box's zones answer as the hut, and the bank with the box
        // removed is painted in.
        show_zones_as_hotspot(kBox, kHut);
        paint_bank(kBoxGone);
    }
    if ((all || object == 8) && flag(kC05HammockLooked) == 1)
        store_text(hotspot_verb_texts[kHammock][2], hotspot_verb_texts[kHammockTexts][2]);
    if ((all || object == 10) && flag(kC05RopeTaken) == 1) {
        // Hotspot 0 hides the rope's zones. The painted bank shows the rope gone.
        show_zones_as_hotspot(kRope, 0);
        paint_bank(kRopeGone);
    }
}

// --- the entries ------------------------------------------------------------------------------

namespace {

// Scripts test this after every wait, because room_id or chapter_check_flag may change while they
// wait.
bool entry_allowed() { return room_id != 255 && !chapter_check_flag; }
// Also requires that the room id is still the one the script started in, so a script started by
// one entry stops if another arrival took over.
bool room_unchanged(u16 id) { return room_id == id && entry_allowed(); }

// The player's step set without a walk, the camera on it, a full redraw.
void stand_at_hut_door() {
    // (578,427) is also the hut's walk point in kHotspotRecords.
    player_step.x = 578;
    player_step.y = 427;
    update_camera();
    drawn_scroll_x = 32767;
}

void forget_saved_music() {
    c05_saved_music_entry = -1;
    c05_saved_music_ms = 0;
}

// The animations as a fresh entry starts them; the surf on sound stream 1.
void fresh_setup() {
    // With the character present, loop7 starts in phase 2 at frame 246. With him gone, phase 0
    // keeps it still.
    if (flag(kC05CharacterGone) == 0) {
        c05_loop7_phase = 2;
        c05_loop7_frame = 246;
    } else {
        c05_loop7_phase = 0;
        c05_loop7_frame = 0;
    }
    if (flag(kC05HammockFlag) == 0) {
        // Loop5 runs only while kC05HammockFlag is 0.
        c05_loop5_state = 1;
        c05_loop5_frame = 1;
    } else {
        c05_loop5_state = 0;
        c05_loop5_frame = 0;
    }
    c05_loop15_frame = 0;
    c05_anim21_frame = 0;
    c05_loop7_dirty = c05_loop5_dirty = c05_loop15_dirty = c05_anim21_dirty = 1;
    // The surf is started only when stream 1 has no handle, so a stream that is already running is
    // kept. The volume is set on every entry.
    if (!sound_stream_handles[1].load()) play_sound_stream(1, kSurfSound, 0, 0.2f);
    set_sound_stream_volume(1, 0.2f, 0.2f);
    // The music 3051 faded out stays remembered through the talk and the
    // quay (3054, 3055); every other arrival forgets it.
    if (room_id != 3054 && room_id != 3055) forget_saved_music();
}

// A resumed game brings no remembered music back.
void rebuild() {
    // Unlike fresh_setup, this sets up no sounds or loop phases. It only marks every sprite dirty
    // so the saved frames are drawn.
    forget_saved_music();
    c05_loop7_dirty = c05_loop5_dirty = c05_loop15_dirty = c05_anim21_dirty = 1;
}

}  // namespace

void room_c05_entry_3050() {
    if (!entry_allowed()) return;
    // Arrives at the sand turtle's walk point, facing 5.
    walk_to(584, 580, 5, 0, -1);
}

void room_c05_entry_3051() {
    if (!entry_allowed()) return;
    // Remembers the entry and the position of stream 0 before fading it out, so leave_by_path can
    // resume it.
    if (music_playing(0)) {
        c05_saved_music_entry = music_stream_entry[0].load();
        c05_saved_music_ms = music_stream_ms_position(0);
        fade_music_stream(0, 0.6f, 0.0f, 200, 1);
    }
    const bool first = flag(kC05MetCharacter) == 0;
    // The theme starts on stream 1. The last argument is 0 on the first meeting and -1 afterwards.
    play_music_from(1, kMusicTheme, 1, 0.0f, 0.6f, 200, first ? 0 : -1);
    if (first) {
        walk_to(526, 242, 5, 4, -1);
        start_scripted_walk(481, 249, 4, 0);
        say(0, 0);
        room_c05_wait();
        // The line may have let another arrival or a check take over. In that case the walk and
        // the talk are skipped.
        if (!room_unchanged(3051)) return;
        walk_to_hotspot(kCharacter);
        talk_to_character();
        return;
    }
    // Later arrivals walk in to the path's walk point and then go on into the room without
    // waiting.
    walk_to(413, 328, 4, 4, -1);
    walk_on_in_frame_loop(580, 460, 3);
}

void room_c05_entry_3052() {
    if (!entry_allowed()) return;
    // Arrives at the boat's walk point (0,394) and walks on to (260,480).
    walk_to(0, 394, 3, 4, -1);
    walk_on_in_frame_loop(260, 480, 3);
}

void room_c05_entry_3053() {
    if (!entry_allowed()) return;
    // The out-of-hut sequence needs the player already standing at the door, and the walk
    // afterwards snaps the end pose to the same point.
    stand_at_hut_door();
    room_c05_walk_out_of_hut();
    walk_to(578, 427, 5, 0, -1);
}

void room_c05_entry_3054() {
    if (!entry_allowed()) return;
    place_at_hotspot(kCharacter);
    // c05_talk_return is set only by the talk's turn (2,0,0), and room_c05b_entry clears it on
    // arrival.
    if (c05_talk_return == 1) {
        start_scripted_walk(280, 500, 4, 0);
        say(80, 52);
    }
}

void room_c05_entry_3055() {
    if (!entry_allowed()) return;
    place_at_hotspot(kQuay);
    if (c05_quay_return == 1) {
        start_scripted_walk(995, 525, 4, 0);
        say(30, 10);
        // kC05Object7Flag changes what prosthesis_on_quay and keepsake_on_quay do.
        flag(kC05Object7Flag) = 1;
    }
}

void room_c05_entry_3056() {
    if (!entry_allowed()) return;
    stand_at_hut_door();
    paint_bank(kHutDoorOpen);
    room_c05_render_figure(kOutOfHutBank, kStandingFigureFrame);
    say(0, 4);
    room_c05_wait_other();
    room_c05_walk_out_of_hut();
    walk_to(578, 427, 5, 0, -1);
    if (!room_unchanged(3056)) return;
    say(0, 5);
    room_c05_wait();
    start_scripted_walk(787, 422, 1, 0);
    say(0, 2);
    room_c05_wait();
    // Waits only when the action actually started.
    if (start_player_action(4, 255)) room_c05_wait_action();
    if (!room_unchanged(3056)) return;
    // The GPS is painted out of the background before it is handed over.
    paint_bank(kGpsGone);
    receive(kGps, 0, 3);
    turn_in_place(4);
    say(0, 1);
}

// --- the main and the loader ------------------------------------------------------------------

namespace {

// Walk areas 2-10 and 15 stay open for clicks.
const u8 kClosedAreas[] = {1,  11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                           28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
                           45, 46, 47, 48, 49, 50};

// Each arrival id maps to its script. Ids outside this list run no script.
const RoomEntry kEntries[] = {
    {3050, room_c05_entry_3050, false}, {3051, room_c05_entry_3051, false}, {3052, room_c05_entry_3052, false},
    {3053, room_c05_entry_3053, false}, {3054, room_c05_entry_3054, false}, {3055, room_c05_entry_3055, false},
    {3056, room_c05_entry_3056, false},
};

void per_frame() {
    run_chapter_c_ambience();
    animation_ticks();
}

// Built once on first use. The run-list banks 4, 19, 20, 23, 27 and 28 and the sprite-set banks 5,
// 7, 9, 11, 13, 15, 21 and 24 are the ones named by the bank constants above.
const RoomLoader& loader() {
    static const RoomLoader room = [] {
        RoomLoader r;
        r.file_name = "RESOURCE.C05";
        r.shows_player = true;
        r.outfit = 0;
        r.variant = 0;
        r.sprite_mode = 1;
        r.occluder_bank = -1;
        r.init_data = room_c05_init_data;
        r.texts = room_c05_texts;
        r.bank_form = BANKS_FIXED_COUNT;
        r.bank_count = 25;
        r.min_block_count = 29;
        r.run_lists = {6, {4, 19, 20, 23, 27, 28}};
        r.sprite_sets = {8, {5, 7, 9, 11, 13, 15, 21, 24}};
        r.data_banks = {9, {6, 8, 10, 12, 14, 16, 17, 22, 25}};
        r.closed_walk_areas = kClosedAreas;
        // sizeof counts elements only because kClosedAreas holds u8 values.
        r.closed_walk_area_count = sizeof kClosedAreas;
        r.register_room = room_c05_register;
        r.refresh_objects = room_c05_refresh_objects;
        return r;
    }();
    return room;
}

// Built once. wait_per_frame keeps the loops moving during waits, and before_load runs the
// chapter's shared entry step.
const RoomDesc& desc() {
    static const RoomDesc room = [] {
        RoomDesc d{kRoomC05First, kRoomC05Last};
        d.form = ROOM_FORM_WALKING;
        d.side = ROOM_SIDE_AC;
        d.loader = &loader();
        d.before_load = chapter_c_room_entry;
        d.entries = kEntries;
        d.entry_count = sizeof kEntries / sizeof kEntries[0];
        d.fresh_setup = fresh_setup;
        d.rebuild = rebuild;
        d.per_frame = per_frame;
        d.ambience = run_chapter_c_ambience;
        d.wait_per_frame = animation_ticks;
        d.layers = kLayers;
        d.layer_count = sizeof kLayers / sizeof kLayers[0];
        return d;
    }();
    return room;
}

}  // namespace

void room_c05_main() { room_run_main(desc()); }

bool room_c05_load() { return room_load(desc()); }

// --- handlers and sequences -------------------------------------------------------------------

namespace {

// Called by the into-hut sequence at step 18, so the anim21 bank runs from 18 to 80.
void start_anim21_at_18() {
    c05_anim21_frame = 18;
    c05_anim21_dirty = 1;
}

// Event steps must rise in order. The two hut tables use samples 12 and 28 in mirrored order.
const SequenceEvent kOutOfHutEvents[] = {
    {29, SEQ_ROOM_SAMPLE, 12, 4, 1, 0, 615.0f},
    {36, SEQ_ROOM_SAMPLE, 12, 4, 1, 0, 610.0f},
    {42, SEQ_ROOM_SAMPLE, 12, 4, 1, 0, 605.0f},
    {46, SEQ_ROOM_SAMPLE, 12, 4, 1, 0, 600.0f},
    {53, SEQ_ROOM_SAMPLE, 28, 4, 1, 0, 590.0f},
    {59, SEQ_ROOM_SAMPLE, 28, 4, 1, 0, 580.0f},
    {63, SEQ_ROOM_SAMPLE, 28, 4, 1, 0, 578.0f},
};
const SequenceEvent kIntoHutEvents[] = {
    {7, SEQ_ROOM_SAMPLE, 28, 4, 1, 0, 578.0f},
    {13, SEQ_ROOM_SAMPLE, 12, 4, 1, 0, 580.0f},
    {18, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, start_anim21_at_18},
    {21, SEQ_ROOM_SAMPLE, 12, 4, 1, 0, 590.0f},
    {31, SEQ_ROOM_SAMPLE, 12, 4, 1, 0, 600.0f},
    {39, SEQ_ROOM_SAMPLE, 12, 4, 1, 0, 610.0f},
};
// Two effects, at steps 75 and 128 of the 216-step turtle sequence.
const SequenceEvent kTurtleEvents[] = {
    {75, SEQ_EFFECT, 166, 1, 1, 0, 512.0f, 800.0f, 300.0f, 0.25f},
    {128, SEQ_EFFECT, 167, 1, 1, 0, 512.0f, 800.0f, 300.0f, 0.25f},
};

// Fills in the tick, the per-pass layer update and the figure render, then runs the sequence.
// Afterwards it stores s.steps in c05_sequence_step and clears the render variant, so the next
// frame draws the normal room. The callers here ignore the WaitEnd result.
WaitEnd play(Sequence s, C05Tick tick) {
    s.tick = ticks[tick];
    s.layer_update = animation_ticks;
    s.render = room_c05_render_figure;
    const WaitEnd end = run_sequence(s);
    c05_sequence_step = s.steps;
    clear_render_variant();
    return end;
}

}  // namespace

void room_c05_walk_out_of_hut() {
    // Starts anim21 at 94, so it runs up to 181 and stops while the figure comes out.
    c05_anim21_frame = 94;
    c05_anim21_dirty = 1;
    Sequence s;
    s.bank = kOutOfHutBank;
    // Runs 75 steps from step 14.
    s.steps = 75;
    s.first_step = 14;
    s.events = kOutOfHutEvents;
    s.event_count = sizeof kOutOfHutEvents / sizeof kOutOfHutEvents[0];
    play(s, TICK_OUT);
}

void room_c05_walk_into_hut() {
    Sequence s;
    s.bank = kIntoHutBank;
    s.steps = 39;
    s.events = kIntoHutEvents;
    s.event_count = sizeof kIntoHutEvents / sizeof kIntoHutEvents[0];
    play(s, TICK_INTO);
}

void room_c05_turtle_sequence() {
    Sequence s;
    s.bank = kTurtleBank;
    s.steps = 216;
    s.events = kTurtleEvents;
    s.event_count = sizeof kTurtleEvents / sizeof kTurtleEvents[0];
    play(s, TICK_TURTLE);
}

namespace {

// The look gesture of the box and the rope: gesture 4 held two quarters.
void look_gesture() { play_player_gesture(4, 2, room_c05_anim_pass); }

// Returns 0 or 1 with equal weight.
u8 rand2() { return static_cast<u8>(game_rand() % 2); }

// One of two lines or a stock reply, by thirds.
void two_lines_or_stock(u16 phrase, void (*stock)()) {
    const u32 r = game_rand() % 100;
    if (r < 33)
        say(phrase, 0);
    else if (r < 66)
        say(phrase, 1);
    else
        stock();
}

void look_hut() {
    // Once C21 has been visited, the variant is 0 or 2. Before that it is 0 or 1.
    if (room_c21_visited)
        say(1, static_cast<u8>(rand2() * 2));
    else
        say(1, rand2());
}

// The branches are checked in order: character present, conversation block set, then a quick exit
// after a visit to C21, which jumps straight to C21 without the walk. Otherwise the player speaks,
// walks to the hut, plays the into-hut sequence and leaves only if entry is still allowed.
void enter_hut() {
    if (flag(kC05CharacterGone) == 0) {
        say(2, rand2());
    } else if (c09_conversation_block) {
        say(2, 4);
    } else if (room_c21_visited && quick_exit_request) {
        room_id = kRoomC21;
    } else {
        say(2, room_c21_visited ? 3 : 2);
        room_c05_wait();
        walk_to_hotspot(kHut);
        room_c05_walk_into_hut();
        if (entry_allowed()) room_id = kRoomC21;
    }
}

void leave_by_path() {
    // Closes stream 2 and fades the bay music, then resumes stream 0 at the remembered position
    // only when both saved values are valid. The saved values are always cleared.
    close_sound_stream(2);
    fade_out_bay_music(200);
    if (c05_saved_music_ms > 0 && c05_saved_music_entry >= 0)
        play_music_from(0, static_cast<u32>(c05_saved_music_entry), 1, 0.0f, 0.6f, 200, c05_saved_music_ms);
    forget_saved_music();
    room_id = kRoomC16;
}

void look_sand_turtle() {
    if (room_c21_visited == 0) {
        say(5, rand2());
    } else if (flag(kC05TurtleRemark) == 0) {
        say(5, 2);
        flag(kC05TurtleRemark) = 1;
    } else {
        say(5, static_cast<u8>(game_rand() % 3));
    }
}

void use_sand_turtle() { two_lines_or_stock(6, say_stock_reply_31); }

void talk_to_character() {
    say(80, flag(kC05MetCharacter) ? 10 : 0);
    room_c05_wait();
    if (entry_allowed()) room_id = kRoomC05B;
}

void use_quay() {
    if (flag(kC05QuayVisited) == 0) {
        turn_towards_face_point(kQuay);
        say(10, 0);
        room_c05_wait();
    }
    walk_to_hotspot(kQuay);
    if (entry_allowed()) room_id = kRoomC05cQuay;
}

void look_boat() {
    // The first look sets the flag and refreshes group 5, which swaps in the boat's later texts.
    // After that, variant 1 comes 30% of the time and variant 2 70% of the time.
    if (flag(kC05BoatLooked) == 0) {
        say(11, 0);
        flag(kC05BoatLooked) = 1;
        room_c05_refresh_objects(5);
    } else {
        say(11, game_rand() % 100 < 30 ? 1 : 2);
    }
}

void leave_by_boat() {
    // The first branch runs while kC05BoxLooked is 0 and then sets it. look_box sets the same
    // flag, which also renames the box through group 6.
    if (flag(kC05BoxLooked) == 0) {
        turn_towards_face_point(kBoat);
        if (flag(kC05BoatLooked) == 0) {
            say(11, 0);
            room_c05_wait();
            room_c05_wait_ms(1000);
            flag(kC05BoatLooked) = 1;
            room_c05_refresh_objects(5);
        }
        say(12, 0);
        room_c05_wait();
        // Facing 255 is passed to the walk to the boat point.
        start_scripted_walk(static_cast<i16>(hotspot_walk_points[kBoat].x),
                            static_cast<i16>(hotspot_walk_points[kBoat].y), 255, 0);
        flag(kC05BoxLooked) = 1;
    } else if (!quick_exit_request) {
        start_scripted_walk(static_cast<i16>(hotspot_walk_points[kBoat].x),
                            static_cast<i16>(hotspot_walk_points[kBoat].y), 255, 0);
    }
    if (entry_allowed()) room_id = kRoomC13;
}

void look_box() {
    // The first look walks to the box and plays the gesture. It sets the flag and refreshes group
    // 6 before the line, so the name has already changed when the line plays.
    if (flag(kC05BoxLooked) == 0) {
        walk_to_hotspot(kBox);
        look_gesture();
        flag(kC05BoxLooked) = 1;
        room_c05_refresh_objects(6);
        say(13, 0);
    } else {
        turn_towards_face_point(kBox);
        say(13, 0);
    }
}

void take_powder() {
    // Taking the powder before looking plays the look line first, with a one-second pause.
    if (flag(kC05BoxLooked) == 0) {
        look_gesture();
        say(13, 0);
        room_c05_wait();
        room_c05_wait_ms(1000);
    }
    say_stock_reply_21();
    room_c05_wait();
    if (start_player_action(4, 255)) room_c05_wait_action();
    // The flag must be set before refreshing group 7, which tests it to paint the box out and move
    // the box's zones.
    flag(kC05PowderTaken) = 1;
    room_c05_refresh_objects(7);
    receive(kPowder, 14, 0);
}

void use_shark_jaw() { two_lines_or_stock(16, say_stock_reply_04); }

void look_hammock() {
    if (flag(kC05HammockLooked) == 0) {
        say(18, 0);
        flag(kC05HammockLooked) = 1;
        room_c05_refresh_objects(8);
    } else if (game_rand() % 100 < 50) {
        say(18, 1);
    } else {
        say_stock_reply_05();
    }
}

void look_rope() {
    // The first look walks to the rope and gestures. Later looks only turn. kC05RopeLooked is read
    // nowhere else in this file.
    if (flag(kC05RopeLooked) == 0) {
        walk_to_hotspot(kRope);
        look_gesture();
        say(19, 0);
        flag(kC05RopeLooked) = 1;
    } else {
        turn_towards_face_point(kRope);
        say(19, 0);
    }
}

void take_rope() {
    say(20, 0);
    room_c05_wait();
    walk_to_hotspot(kRope);
    if (start_player_action(4, 255)) room_c05_wait_action();
    // Set before refreshing group 10, which hides the rope's zones and paints it out.
    flag(kC05RopeTaken) = 1;
    room_c05_refresh_objects(10);
    receive(kRopePiece, 20, 1);
}

void detector_on_turtle() {
    if (flag(kC05cTurtleReady) == 0) {
        say(18, 1);
    } else if (flag(kC05DetectorFlag) == 0) {
        if (start_player_action(12, 255)) room_c05_wait_action();
        say(21, 1);
        room_c05_wait();
        walk_to_hotspot(kSandTurtle);
        room_c05_turtle_sequence();
        // Leaving here skips the reward and leaves kC05DetectorFlag at 0, so the search can run
        // again.
        if (!entry_allowed()) return;
        // Rendering is switched off while the held object is dropped and the prosthesis received,
        // then the room's renderer is put back.
        room_render_hook = do_nothing_render;
        drop_held_object(1);
        receive(kProsthesis, 21, 5);
        room_render_hook = room_c05_render;
        // A walk to the player's own position that only sets facing 4.
        walk_to(player_step.x, player_step.y, 4, 0, -1);
        flag(kC05DetectorFlag) = 1;
    } else {
        say(21, 6);
    }
}

void prosthesis_on_quay() {
    // A reference into the flags, so the counter persists. It goes to 1 on the first try before
    // kC05Object7Flag is set, and to 2 on the first try after. Later tries pick variants 1 to 3.
    u8& tries = flag(kC05ProsthesisTries);
    if (flag(kC05Object7Flag) == 0) {
        if (tries == 0) {
            say(22, 0);
            tries = 1;
        } else {
            say(22, rand2());
        }
    } else if (chapter_c_reached_c20 == 0) {
        if (tries < 2) {
            say(22, 2);
            tries = 2;
        } else {
            say(22, static_cast<u8>(1 + game_rand() % 3));
        }
    } else {
        // Only once both kC05Object7Flag and chapter_c_reached_c20 are set does the player go to
        // the quay's prosthesis scene.
        walk_to_hotspot(kQuay);
        if (entry_allowed()) room_id = kRoomC05cProsthesis;
    }
}

void gps_on_quay() { say(23, chapter_c_reached_c20 ? 1 : 0); }

void photo_on_person() {
    if (held_object.load() == kPhoto)
        say(25, 0);
    else
        say_phrase(0, 10, 0);
}

void use_surfboard() { two_lines_or_stock(32, say_stock_reply_37); }

void keepsake_on_quay() {
    if (flag(kC05cKeepsakeReady) == 0) {
        say_stock_reply_11();
    } else if (flag(kC05Object7Flag)) {
        say(30, 11);
    } else {
        say(30, 0);
        room_c05_wait();
        walk_to_hotspot(kQuay);
        drop_held_object(1);
        fade_out_bay_music(200);
        if (entry_allowed()) room_id = kRoomC05cKeepsake;
    }
}

}  // namespace

// --- texts ------------------------------------------------------------------------------------

namespace {

// The kPowderName row fills the spare name that the refresh copies onto the box.
const HotspotName kNames[] = {
    {kHut, "H\xDCTTE"},
    {kPath, "WEG"},
    {kSandTurtle, "SCHILDKR\xD6TE AUS SAND"},
    {kCharacter, "MANN"},
    {kQuay, "ZID"},
    {kBoat, "MOTORBOOT"},
    {kBox, "PLASTIKDOSE"},
    {kSharkJaw, "HAIGEBISS"},
    {kHammock, "H\xC4NGEMATTE"},
    {kRope, "ST\xDC" "CK SEIL"},
    {kSurfboard, "SURFBRETT"},
    {kPowderName, "TALKPUDER"},
};
// The kBoatTexts and kHammockTexts rows fill the spare rows that room_c05_refresh_objects copies
// over the boat's and hammock's verbs.
const VerbText kVerbs[] = {
    {kHut, 4, "BETRITT DIE H\xDCTTE"},
    {kPath, 4, "GEH DEN WEG HINAUF"},
    {kSandTurtle, 2, "GRAB IN DER SCHILDKR\xD6TE"},
    {kCharacter, 3, "SPRICH MIT DEM MANN"},
    {kQuay, 3, "GEH ZUM ZID"},
    {kBox, 2, "NIMM DAS TALKPUDER"},
    {kBoatTexts, 1, "BETRACHTE DAS MOTORBOOT"},
    {kBoatTexts, 4, "STEIG INS MOTORBOOT"},
    {kHammockTexts, 2, "LEG DICH IN DIE H\xC4NGEMATTE"},
};
const ComboText kCombos[] = {
    {kDetector, kSandTurtle, "SUCH @ MIT # AB"},
    {kProsthesis, kQuay, "LEG # AUF DEN ZID"},
    {kKeepsake, kQuay, "LEG # AUF DEN ZID"},
    {kGps, kQuay, "BENUTZ # AM ZID"},
};
// The counts come from sizeof, so adding a row to a table needs no other change.
const RoomTextSet kTexts = {kNames,  sizeof kNames / sizeof kNames[0], "GEH IN RICHTUNG",
                            kVerbs,  sizeof kVerbs / sizeof kVerbs[0], kCombos,
                            sizeof kCombos / sizeof kCombos[0]};

}  // namespace

void room_c05_texts() { apply_room_text_set(kTexts); }

// --- constant data ----------------------------------------------------------------------------

namespace {

// Each record gives a walk point and then a face point. The sharp jaw, the hammock and the
// surfboard have a walk point of (0,0).
const HotspotRecord kHotspotRecords[] = {
    {kHut, {578, 427}, {655, 400}, 1, 1, 4, 1, 1},
    {kPath, {413, 328}, {470, 270}, 0, 4, 4, 1, 1},
    {kSandTurtle, {584, 580}, {460, 580}, 5, 1, 1, 0, 0},
    {kCharacter, {272, 441}, {360, 420}, 1, 1, 2, 0, 0},
    {kQuay, {1044, 432}, {990, 410}, 7, 1, 2, 0, 0},
    {kBoat, {0, 394}, {0, 394}, 0, 1, 4, 4, 1},
    {kBox, {679, 423}, {680, 412}, 0, 1, 1, 0, 0},
    {kSharkJaw, {0, 0}, {640, 140}, 0, 1, 1, 0, 0},
    {kHammock, {0, 0}, {970, 410}, 0, 1, 1, 0, 0},
    {kRope, {570, 396}, {575, 385}, 0, 1, 1, 0, 0},
    {kSurfboard, {0, 0}, {770, 415}, 0, 1, 1, 0, 0},
};

// Each row gives a hotspot, a verb, a handler slot filled by store_slots, and how the player
// approaches first.
const HotspotActionRow kActions[] = {
    {kHut, 1, 301, APPROACH_TURN},        {kHut, 4, 302, APPROACH_TURN},
    {kPath, 1, 303, APPROACH_TURN},       {kPath, 4, 304, APPROACH_PASS},
    {kSandTurtle, 1, 305, APPROACH_TURN}, {kSandTurtle, 2, 306, APPROACH_TURN},
    {kCharacter, 1, 307, APPROACH_TURN},  {kCharacter, 3, 308, APPROACH_FACE},
    {kQuay, 1, 309, APPROACH_TURN},       {kQuay, 3, 310, APPROACH_STAY},
    {kBoat, 1, 311, APPROACH_TURN},       {kBoat, 4, 312, APPROACH_STAY},
    {kBox, 1, 313, APPROACH_STAY},        {kBox, 2, 314, APPROACH_FACE},
    {kSharkJaw, 1, 315, APPROACH_TURN},   {kSharkJaw, 2, 316, APPROACH_TURN},
    {kHammock, 1, 317, APPROACH_TURN},    {kHammock, 2, 318, APPROACH_TURN},
    {kRope, 1, 319, APPROACH_STAY},       {kRope, 2, 320, APPROACH_TURN},
    {kSurfboard, 1, 328, APPROACH_TURN},  {kSurfboard, 2, 329, APPROACH_TURN},
};

// Each row gives an object, a target hotspot and a slot. Several objects share slots 325 and 332,
// so those handlers see different held objects.
const ObjectActionRow kObjectActions[] = {
    {1, kCharacter, 330, APPROACH_TURN},   {kDetector, kSandTurtle, 321, APPROACH_TURN},
    {2, kSharkJaw, 332, APPROACH_TURN},    {3, kSharkJaw, 332, APPROACH_TURN},
    {12, kSharkJaw, 332, APPROACH_TURN},   {6, kCharacter, 325, APPROACH_TURN},
    {6, kQuay, 325, APPROACH_TURN},        {kPhoto, kCharacter, 325, APPROACH_TURN},
    {kPhoto, kQuay, 325, APPROACH_TURN},   {21, kCharacter, 325, APPROACH_TURN},
    {21, kQuay, 325, APPROACH_TURN},       {kKeepsake, kQuay, 333, APPROACH_TURN},
    {8, kCharacter, 326, APPROACH_TURN},   {8, kQuay, 326, APPROACH_TURN},
    {kProsthesis, kQuay, 322, APPROACH_TURN}, {16, kCharacter, 331, APPROACH_TURN},
    {16, kQuay, 324, APPROACH_TURN},       {kGps, kQuay, 323, APPROACH_TURN},
    {20, kSandTurtle, 327, APPROACH_TURN},
};

}  // namespace

void room_c05_init_data() {
    // The horizontal scroll is pinned at 100. Vertical scroll runs from 0 to 128.
    room_width = 1124;
    room_height = 728;
    scroll_min_x = scroll_max_x = 100;
    scroll_anchor_x = 0;
    scroll_factor_x = 0.0f;
    scroll_min_y = 0;
    scroll_max_y = 128;
    scroll_anchor_y = 490;
    scroll_factor_y = 0.9846154f;

    depth_split_y_a[0] = 427;
    depth_scale_at_a[0] = 200;
    depth_split_y_b[0] = 450;
    depth_scale_at_b[0] = 215;
    // The segment from (427, 200) to (450, 215) gives a slope of 15/23 = 0.65217394 and an offset
    // of 200 - 427 × 0.65217394 = -78.47826.
    depth_slope_1 = 0.65217394f;
    depth_offset_1 = -78.47826f;
    depth_split_y_a[1] = 450;
    depth_scale_at_a[1] = 215;
    depth_split_y_b[1] = 500;
    depth_scale_at_b[1] = 230;
    // The segment from (450, 215) to (500, 230) gives a slope of 15/50 = 0.3 and an offset of 215
    // - 450 × 0.3 = 80.
    depth_slope_2 = 0.3f;
    depth_offset_2 = 80.0f;

    static const u8 kTint[4] = {80, 80, 80, 50};
    // Copies all four bytes of the tint into light zone 1.
    std::memcpy(light_tints[1], kTint, 4);
    zone_shadow_colours[1] = 620;
    current_light_zone = 255;

    apply_hotspot_records(kHotspotRecords);
    set_default_object_rows(kChapterCObjects, kSurfboard);
    apply_hotspot_actions(kActions);
    apply_object_actions(kObjectActions);
}

// =============================================================================================
// Room C05B: the talk on the beach.
// =============================================================================================

Actor c05b_partner;
// Non-zero for exactly one idle call at a time, and it selects the blink layer.
u32 c05b_blink = 0;

namespace {

constexpr u16 kPartnerLine = 90;
constexpr u16 kPlayerLine = 80;
constexpr u16 kThirdVoiceLine = 70;
constexpr u8 kPartnerColour = 31;
constexpr u8 kThirdColour = 33;
constexpr u16 kPartnerMouthBase = 11;
constexpr u8 kBackdropBank = 5;
constexpr u8 kPartnerBank = 7;

void partner_idle(Actor& actor) {
    // A blink lasts one idle call. Otherwise there is a 1-in-25 chance per call to start one. Both
    // cases mark the actor dirty.
    if (c05b_blink) {
        c05b_blink = 0;
        actor.dirty = 1;
    } else if (game_rand() % 25 == 0) {
        c05b_blink = 1;
        actor.dirty = 1;
    }
}

// States 0 and 2 are count-up states with values 11 and 33. State 1 runs partner_idle, and state 3
// holds. room_c05b_wait_partner_ready waits on those pairs.
const ActorState kPartnerStates[] = {
    {ACTOR_COUNT_UP, 11, 1, 11},
    {ACTOR_STEP, 0, 0, 0, partner_idle},
    {ACTOR_COUNT_UP, 33, 3, 33},
    {ACTOR_HOLD},
};
const ActorMachine kPartnerMachine = {"c05b_partner", kPartnerStates, 4, nullptr, 0};

bool blinking_partner() { return c05b_blink != 0; }
// Kept in a named constant, because the layer entry needs an address for its frame.
const u16 kBlinkFrame = kC05bBlinkFrame;

// The blink frame is drawn over the partner sprite only while blinking_partner is true.
const RoomLayer kC05bLayers[] = {
    {LAYER_SPRITE, kBackdropBank},
    {LAYER_SPRITE, kPartnerBank, nullptr, nullptr, nullptr, nullptr, &c05b_partner.frame},
    {LAYER_SPRITE, kPartnerBank, nullptr, nullptr, nullptr, blinking_partner, &kBlinkFrame},
    {LAYER_PLAYER},
};

void partner_mouth(u8 code) {
    // The mouth frame is the base plus the speech code. For example, code 2 gives frame 13.
    c05b_partner.frame = static_cast<u16>(kPartnerMouthBase + code);
    c05b_partner.dirty = 1;
}

bool other_done() { return !other_speech_active; }
bool c05b_speech_done() { return !speech_active; }
void player_speech_quiet() { update_player_speech(0); }
void partner_speech() { room_c05b_advance_partner_speech(1); }
void third_speech() { room_c05b_advance_third_speech(1); }
void c05b_render_step() { room_render_hook(); }

void partner_says(u8 variant) {
    // Waits until the partner is in a speaking pose, then speaks and waits for the line to end.
    room_c05b_wait_partner_ready();
    say_phrase_other(1, kPartnerLine, variant, kPartnerColour, 1.0f, 0.5f);
    room_c05b_wait_partner();
}
void player_says(u8 variant) {
    say_phrase(1, kPlayerLine, variant);
    room_c05b_wait();
}

}  // namespace

int room_c05b_render() { return room_render(); }

void room_c05b_partner_tick() {
    // Does nothing until bind_partner has given the actor its machine.
    if (c05b_partner.machine) actor_tick(c05b_partner);
}

void room_c05b_partner_turn_away() {
    // Moves to state 2 with 22 and cancels any blink in progress.
    actor_start(c05b_partner, 2, 22);
    c05b_blink = 0;
}

void room_c05b_advance_partner_speech(i32 allow_skip) {
    // The partner's speech drives partner_mouth. The third voice has no mouth callback.
    advance_sprite_speaker_speech(1, allow_skip, kPartnerColour, partner_mouth);
}

void room_c05b_advance_third_speech(i32 allow_skip) {
    advance_sprite_speaker_speech(1, allow_skip, kThirdColour, nullptr);
}

namespace {

// A wait of C05B: its two steps, then the render, each pass until `done`.
void c05b_wait(bool (*done)(), void (*first)(), void (*second)()) {
    WaitSpec wait;
    wait.done = done;
    wait.steps[0] = first;
    wait.steps[1] = second;
    wait.steps[2] = c05b_render_step;
    run_wait(wait);
}

}  // namespace

// The player's wait stops when the player's speech ends. The partner's and third voice's waits
// stop when the other speaker's line ends.
void room_c05b_wait() { c05b_wait(c05b_speech_done, player_speech_quiet, room_c05b_partner_tick); }

void room_c05b_wait_partner() { c05b_wait(other_done, room_c05b_partner_tick, partner_speech); }

void room_c05b_wait_third() { c05b_wait(other_done, room_c05b_partner_tick, third_speech); }

void room_c05b_wait_partner_ready() {
    // Once he has turned away (2, 3) he never faces the player again: the
    // bound ends the wait with him turned away.
    const bool away = c05b_partner.state >= 2;
    wait_actor_state(c05b_partner, {1}, away ? 3 : 1, away ? 33 : 11);
}

void room_c05b_wait_dialogue() { conversation_default_wait(); }

// Both coordinates are ignored. Every point gets the clamped scale of 350.
u16 room_c05b_depth(i16, i16) { return clamp_depth_scale(350); }

namespace {

void store_c05b_hooks() {
    room_wait_hook = room_c05b_wait;
    room_render_hook = room_c05b_render;
    room_depth_hook = room_c05b_depth;
    room_shear_hook = return_zero_float;
    room_walk_hook = walk_via_zone_graph;
    room_walk_snap_hook = do_nothing_snap;
    room_sound_detail_hook = do_nothing;
}

// Binds the machine, with 80 as the tick argument.
void bind_partner() { actor_bind(c05b_partner, kPartnerMachine, 80); }

}  // namespace

void room_c05b_register() { room_register(store_c05b_hooks, bind_partner); }

// --- the conversation ---------------------------------------------------------------------------

namespace {

// partner, page and option place the record in the flat template.
struct Row {
    u8 partner, page, option;
    DialogueOption record;
};
// Bank 1 lines; next 255 ends the talk.
const Row kRows[] = {
    {0, 0, 0, {1, 0, 0, 80, 15, 90, 15, 1, 0}}, {0, 0, 1, {1, 1, 0, 80, 17, 90, 17, 1, 0}},
    {0, 0, 2, {1, 0, 0, 80, 18, 90, 18, 1, 0}}, {0, 0, 3, {0, 0, 0, 80, 19, 90, 19, 1, 0}},
    {0, 0, 4, {0, 0, 0, 80, 20, 90, 20, 1, 0}}, {0, 0, 5, {1, 1, 1, 80, 22, 90, 22, 1, 0}},
    {0, 0, 6, {1, 255, 0, 80, 23, 90, 23, 0, 0}}, {1, 0, 0, {1, 1, 0, 80, 30, 90, 30, 1, 0}},
    {1, 0, 1, {1, 2, 0, 80, 31, 90, 31, 1, 0}}, {1, 0, 2, {0, 1, 0, 80, 32, 90, 32, 1, 0}},
    {1, 0, 3, {1, 0, 0, 80, 34, 90, 34, 0, 0}}, {1, 1, 0, {1, 1, 1, 80, 40, 90, 40, 1, 0}},
    {1, 1, 1, {1, 1, 1, 80, 41, 90, 41, 1, 0}}, {1, 1, 2, {1, 1, 1, 80, 42, 90, 42, 1, 0}},
    {1, 1, 3, {1, 1, 1, 80, 43, 90, 43, 1, 0}}, {1, 1, 4, {1, 0, 0, 80, 44, 90, 44, 0, 0}},
    {2, 0, 0, {1, 2, 0, 80, 50, 90, 50, 1, 0}}, {2, 0, 1, {1, 2, 0, 80, 53, 90, 53, 1, 0}},
    {2, 0, 2, {1, 2, 0, 80, 55, 90, 55, 1, 0}}, {2, 0, 3, {1, 1, 0, 80, 56, 90, 56, 0, 0}},
};

struct Template {
    DialogueOption records[kDialogueOptionRecords] = {};
    Template() {
        // Places each record at (partner × kDialoguePages + page) × kDialogueOptionsPerPage +
        // option. Slots that no row names stay zeroed.
        for (const Row& r : kRows) records[(r.partner * kDialoguePages + r.page) * kDialogueOptionsPerPage + r.option] = r.record;
    }
};
// Built at static initialisation. It comes before c05b_option_template in this file, so it is
// filled before that pointer is taken.
const Template kTemplate;

bool is(const ConversationTurn& turn, u8 partner, u8 page, u8 option) {
    return turn.partner == partner && turn.page == page && turn.option == option;
}

void exchange(u8 variant) {
    player_says(variant);
    partner_says(variant);
}

void say_answer(ConversationTurn& turn) {
    // The partner's answer uses the record's keys, which room_c05b_adapt_options may have changed.
    say_phrase_other(1, turn.record->answer_key1, turn.record->answer_key2, kPartnerColour, 1.0f, 0.5f);
    room_c05b_wait_partner();
}
void before_answer(ConversationTurn&) { room_c05b_wait_partner_ready(); }

// The character leaves the bay for the tall beach.
void departure() {
    player_says(57);
    // Sets the character-gone flag and marks him present in C10, then switches room directly
    // without testing entry_allowed.
    fade_out(50);
    if (music_playing(1)) fade_music_stream(1, 0.6f, 0.0f, 1000, 1);
    flag(kC05CharacterGone) = 1;
    c10_flags[kC10CharacterHere] = 1;
    room_id = kRoomC10Departure;
}

// Always returns false. Turn (0,0,4) leads to the departure only at progress 3, which is also when
// adapt_options ends the talk after it. Turn (2,0,0) moves progress to 2 and sets c05_talk_return
// under the same condition that makes adapt_options end the talk there.
bool extras(ConversationTurn& turn) {
    if (is(turn, 0, 0, 0)) {
        flag(kC05bTopic0Said) = 1;
    } else if (is(turn, 0, 0, 4)) {
        if (c10_flags[kC10ChapterProgress] == 3)
            departure();
        else
            exchange(21);
        flag(kC05bTopic4Said) = 1;
    } else if (is(turn, 1, 0, 2)) {
        exchange(33);
    } else if (is(turn, 1, 1, 0)) {
        flag(kC05bTopic11Said) = 1;
    } else if (is(turn, 2, 0, 0)) {
        if (c03_flags[30] && c10_flags[kC10ChapterProgress] < 2) {
            exchange(51);
            c10_flags[kC10ChapterProgress] = 2;
            c05_talk_return = 1;
        }
        flag(kC05bStageTalkDone) = 1;
    } else if (is(turn, 2, 0, 1)) {
        exchange(54);
    }
    return false;
}

void on_menu() {
    menu_request = 0;
    clear_text_layer();
    exchange(23);
}

void on_end() {
    // The farewell 90/24 plays only before the first meeting has been recorded. room_c05b_entry
    // sets kC05MetCharacter after the conversation.
    if (flag(kC05MetCharacter) == 0) partner_says(24);
    room_c05b_partner_turn_away();
    conversation_default_on_end();
}

ConversationDesc conversation_desc() {
    ConversationDesc d;
    d.options_template = kTemplate.records;
    d.adjust = room_c05b_adapt_options;
    d.wait_pass = partner_speech;
    d.before_answer = before_answer;
    d.say_answer = say_answer;
    d.answer_colour = kPartnerColour;
    d.extras = extras;
    d.on_menu = on_menu;
    d.on_end = on_end;
    return d;
}

}  // namespace

void room_c05b_adapt_options() {
    // Once topic 0 has been said, its answer switches to variant 16 three times in four.
    if (flag(kC05bTopic0Said) && game_rand() % 100 < 75) conversation_option(0, 0, 0).answer_key2 = 16;
    if (flag(kC05bStageTalkDone)) {
        // After the stage talk, option 3 opens while c03_flags[30] is 0, and option 4 opens
        // otherwise.
        if (c03_flags[30] == 0) {
            conversation_option(0, 0, 3).enabled = 1;
        } else {
            conversation_option(0, 0, 4).enabled = 1;
            if (c10_flags[kC10ChapterProgress] == 3) conversation_option(0, 0, 4).next_partner = 255;
        }
    }
    // The same slots can be both opened and closed here, so the order of these tests matters.
    if (flag(kC05bTopic4Said)) conversation_option(1, 0, 1).enabled = 0;
    if (c05b_extra_topic_flag) conversation_option(1, 0, 2).enabled = 1;
    if (c03_flags[30] && c10_flags[kC10ChapterProgress] < 2) conversation_option(2, 0, 0).next_partner = 255;
}

const DialogueOption* const c05b_option_template = kTemplate.records;

void room_c05b_conversation() {
    cursor_mode = 0;
    // Built once on first use.
    static const ConversationDesc kDesc = conversation_desc();
    run_conversation(kDesc);
}

void room_c05b_entry() {
    if (!entry_allowed()) return;
    c05_talk_return = 0;
    walk_to(283, 490, 1, 0, -1);
    if (flag(kC05MetCharacter) == 0) {
        for (u8 k = 0; k <= 9 && entry_allowed(); ++k) {
            partner_says(k);
            if (k == 9) break;
            player_says(static_cast<u8>(k + 1));
            if (k == 2) {
                room_c05b_wait_partner_ready();
                say_phrase_other(1, kThirdVoiceLine, 3, kThirdColour, 1.0f, 0.5f);
                room_c05b_wait_third();
            }
        }
    } else {
        partner_says(10);
    }
    if (entry_allowed()) room_c05b_conversation();
    // Set even when the talk was cut short.
    flag(kC05MetCharacter) = 1;
    // A room that the talk chose, such as the departure, is kept. Otherwise the player returns to
    // the beach as 3054.
    if (room_id == kRoomC05B) room_id = kRoomC05FromTalk;
}

// --- the main and the loader ------------------------------------------------------------------

namespace {

const RoomEntry kC05bEntries[] = {{kRoomC05B, room_c05b_entry, false}};

void reset_partner() {
    // Starts the partner in state 0 and clears the blink on every fresh arrival.
    actor_start(c05b_partner, 0, 0);
    c05b_blink = 0;
}

void c05b_per_frame() {
    room_c05b_partner_tick();
    run_chapter_c_ambience();
}

const RoomLoader& c05b_loader() {
    static const RoomLoader room = [] {
        RoomLoader r;
        r.file_name = "RESOURCE.C05B";
        r.shows_player = true;
        r.outfit = 0;
        r.variant = 0;
        r.sprite_mode = 1;
        r.occluder_bank = -1;
        r.init_data = room_c05b_init_data;
        r.has_zone_graph = false;
        r.bank_form = BANKS_UNTIL_EMPTY;
        r.run_lists = {2, {3, 4}};
        r.sprite_sets = {2, {5, 7}};
        r.data_banks = {1, {6}};
        r.register_room = room_c05b_register;
        // Uses C05C's refresh, which paints banks 4 and 3 from the beach's flags.
        r.refresh_objects = room_c05c_refresh_objects;
        return r;
    }();
    return room;
}

const RoomDesc& c05b_desc() {
    static const RoomDesc room = [] {
        RoomDesc d{kRoomC05B, kRoomC05B};
        d.form = ROOM_FORM_WALKING;
        d.side = ROOM_SIDE_AC;
        d.loader = &c05b_loader();
        d.before_load = chapter_c_room_entry;
        d.entries = kC05bEntries;
        d.entry_count = 1;
        d.fresh_setup = reset_partner;
        // A loaded game has no talk to go on with: back on the beach.
        d.resume_exit_id = kRoomC05FromTalk;
        d.per_frame = c05b_per_frame;
        d.ambience = run_chapter_c_ambience;
        d.wait_per_frame = room_c05b_partner_tick;
        d.layers = kC05bLayers;
        d.layer_count = sizeof kC05bLayers / sizeof kC05bLayers[0];
        // The player tick is not run in this room.
        d.runs_player_tick = false;
        return d;
    }();
    return room;
}

}  // namespace

void room_c05b_main() { room_run_main(c05b_desc()); }

bool room_c05b_load() { return room_load(c05b_desc()); }

void room_c05b_init_data() {
    room_width = 1024;
    room_height = 600;
    scroll_min_x = scroll_max_x = 0;
    scroll_anchor_x = 0;
    scroll_factor_x = 0.0f;
    scroll_min_y = scroll_max_y = 0;
    scroll_anchor_y = 0;
    scroll_factor_y = 0.0f;
    depth_split_y_a[0] = 0;
    // Scale 365 at both ends with zero slope, so the table is flat. room_c05b_depth returns the
    // clamped 350 anyway.
    depth_scale_at_a[0] = 365;
    depth_split_y_b[0] = 600;
    depth_scale_at_b[0] = 365;
    depth_slope_1 = 0.0f;
    depth_offset_1 = 365.0f;
    static const u8 kTint[4] = {80, 80, 80, 50};
    std::memcpy(light_tints[1], kTint, 4);
    current_light_zone = 255;
}

// =============================================================================================
// Room C05C: the quay (its scenes come with the room's own work).
// =============================================================================================

void room_c05c_refresh_objects(u8) {
    // The argument is ignored. The powder and rope flags are checked on each call.
    if (flag(kC05PowderTaken) == 1) paint_bank(4);
    if (flag(kC05RopeTaken) == 1) paint_bank(3);
}
