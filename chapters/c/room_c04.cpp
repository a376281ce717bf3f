/*
 * Runs one walking room of chapter C: a hooded figure who writes on a board, a close-up of him, a
 * cable that can be pulled, untied and cut, a board picture and three conversation trees.
 * Registration stores hooks and handler slots, binds the two actor machines (c04_hooded,
 * c04_close) and takes tick flags; the loader picks a bank plan from room_c04_state (phases 0, 1,
 * 2). Handlers walk the player, play bank clips and then block in waits that keep ambience, the
 * machines and either the room or a full-screen scene frame going until speech, walking or a
 * machine state settles. Board text passes through c04_board_phrase/variant: a handler or
 * conversation posts it, the hooded machine writes one stroke loop per ten characters, and the
 * close-up machine reads it aloud and clears it. After each blocking step the handlers test
 * room_unchanged and stop if the room changed or a quit is pending.
 */
#include "chapters/c/room_c04.h"

#include <cstring>

#include "chapters/c/ambience.h"
#include "chapters/c/common_block.h"
#include "chapters/common/conversation.h"
#include "chapters/common/depth.h"
#include "chapters/common/music_handover.h"
#include "chapters/common/phrase_handlers.h"
#include "chapters/common/room_data.h"
#include "chapters/common/room_frame.h"
#include "chapters/common/room_main.h"
#include "chapters/common/room_render.h"
#include "chapters/common/sequence.h"
#include "chapters/common/speaker_speech.h"
#include "chapters/common/sprite_speech.h"
#include "chapters/common/waits.h"
#include "engine/game_state.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "engine/window.h"
#include "scene/camera.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/dialogue.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/particles.h"
#include "scene/phrases.h"
#include "scene/player_draw.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/stock_replies.h"
#include "scene/text_tables.h"
#include "scene/walk.h"
#include "shell/chapter_start.h"

// The hooded figure's machine instance; the layer table draws its frame from bank 9 in front of or
// behind the player, and c04_hooded_step advances it on its 80 ms tick.
Actor c04_hooded;
// The close-up machine; while its state is non-zero, room_c04_render draws bank 11 at this frame
// instead of the room.
Actor c04_close;
// Set by overlay_blink for one machine step and cleared on the next; also cleared on load, when a
// room-phase look starts and by c04_hooded_rest_after_talk.
u32 c04_hooded_overlay_on = 0;
// Frame drawn from bank 9 over the figure while the overlay is on: 431 in the listening state 19,
// 104 in the room-phase state 21.
u16 c04_hooded_overlay_frame = 0;
// Request read by the hooded machine: idle state 1 and the end of state 14 consume it and lead to
// the listening pose; at a board cycle's end it picks 14 over 15; in states 21 and 24 it keeps him
// in the state 21/23 pair.
u32 c04_hooded_trigger = 0;
// Set when the board exchange is over; a board cycle's end then leaves the waiting loop for 14 or
// 15 instead of waiting for another phrase. write_start clears it.
u32 c04_board_done = 0;
// Pending board text as phrase number plus variant; the pair (0, 0) means nothing pending, so that
// pair cannot be posted.
u16 c04_board_phrase = 0;
u8 c04_board_variant = 0;
// Stroke loops left for the current phrase; states 9 and 10 alternate while it is non-zero.
i16 c04_write_count = 0;
// 0 hides the cable layer and 1 is its still frame; a value above 1 advances one frame per cable
// tick up to 27 and then drops back to 1.
u16 c04_cable_frame = 0;
// Redraw mark for the cable layer, set by every cable step and by the handlers that change
// c04_cable_frame.
u8 c04_cable_dirty = 0;

// Hotspot name kept in spare slot 11; refresh part 1 copies it onto the hooded hotspot once
// c04_name_known is 1.
const char kC04HoodedNameText[] = "DER SCHREIBER";

namespace {

// Hotspots; 6 is only in the zone tables (the hooded man's place in phase 2).
constexpr u8 kExit = 1;
constexpr u8 kHooded = 2;
constexpr u8 kCable = 3;
constexpr u8 kCableEnd = 4;
constexpr u8 kBoard = 5;
constexpr u8 kHoodedLater = 6;
// Spare text entries filled by the text table.
constexpr u8 kSpare10 = 10;
constexpr u8 kSpare11 = 11;
// The object whose sentences stand as templates.
constexpr u8 kTemplateObject = 30;

// Pointer modes.
constexpr u8 kLook = 1;
constexpr u8 kUse = 2;
constexpr u8 kTalk = 3;
constexpr u8 kWalk = 4;

// Banks of the room file.
constexpr u8 kOccluderBank = 4;
constexpr u8 kEntryWalkBank = 5;
constexpr u8 kExitWalkBank = 7;
constexpr u8 kHoodedBank = 9;
constexpr u8 kCloseBank = 11;
constexpr u8 kCablePullBank = 13;
constexpr u8 kCableBank = 15;
constexpr u8 kBoardPicture = 17;
constexpr u8 kCableEndBank = 18;
constexpr u8 kCableWalkBank = 20;
constexpr u8 kHandOverBank = 22;

// The close-up's rest frame (state 3), also the base its mouth codes are added to while the player
// speaks over it.
constexpr u16 kCloseRestFrame = 305;
// Base of the hooded figure's mouth frames in the listening pose, the first frame of state 19; 95
// is the first frame of the room-phase state 21.
constexpr u16 kHoodedMouthBase = 422;
constexpr u16 kHoodedRoomMouthBase = 95;

// Objects of chapter C.
constexpr u8 kCableObject = 3;
constexpr u8 kObject5 = 5;
constexpr u8 kKnife = 13;
constexpr u8 kObject14 = 14;
constexpr u8 kObject15 = 15;
constexpr u8 kObject18 = 18;

// Handler slots.
constexpr u16 kSlotLookExit = 301;
constexpr u16 kSlotLeave = 302;
constexpr u16 kSlotLookHooded = 303;
constexpr u16 kSlotTalkHooded = 304;
constexpr u16 kSlotLookCable = 305;
constexpr u16 kSlotUseCable = 306;
constexpr u16 kSlotUntie = 307;
constexpr u16 kSlotUseCableEnd = 308;
constexpr u16 kSlotGive5 = 309;
constexpr u16 kSlotGive15 = 310;
constexpr u16 kSlotLookBoard = 311;
constexpr u16 kSlotUseBoard = 312;
constexpr u16 kSlotShow14 = 313;
constexpr u16 kSlotShow18 = 314;
constexpr u16 kSlotCut = 315;

// Rooms the room leads to.
constexpr u16 kRoomC15FromHut = 3157;
// Room id set when the voice conversation ends the visit.
constexpr u16 kRoomC10FromHut = 3104;

// Effects of the hooded man.
constexpr f32 kHoodedX = 393.0f, kHoodedY = 0.0f, kHoodedZ = 326.0f;

// True while a handler may go on: still in the room it started in, with no quit and no chapter
// check pending.
bool room_unchanged(u16 id) { return room_id == id && room_id != kRoomQuit && !chapter_check_flag; }
void say(u16 phrase, u8 variant) { say_phrase(1, phrase, variant); }
// The hooded man's lines.
void hooded_says(u16 phrase, u8 variant) { say_phrase_other(1, phrase, variant, 29, 1.0f, 0.5f); }
// Random value in 0..n-1; n must be between 1 and 256 for the u8 result to hold it.
u8 rand_mod(int n) { return static_cast<u8>(game_rand() % n); }

void hooded_effect(i32 entry, f32 volume = 0.5f) {
    play_effect(entry, kHoodedX, kHoodedY, kHoodedZ, volume, 1);
}

// Obtained in store_slots and null before; c04_cable_tick and next_walk_tick test for null.
TickFlag* sequence_tick = nullptr;   // 60 ms
TickFlag* hand_over_tick = nullptr;  // 80 ms
TickFlag* cable_tick_flag = nullptr; // 80 ms

}  // namespace

// --- drawing ---------------------------------------------------------------------------------

namespace {

// The draw-order split: y 351 and below on screen counts as below, which puts the hooded figure
// behind the player.
bool player_below() { return player_step.y > 350; }
bool hooded_before() { return player_below(); }
bool hooded_after() { return !player_below(); }
bool overlay_before() { return c04_hooded_overlay_on && player_below(); }
bool overlay_after() { return c04_hooded_overlay_on && !player_below(); }
// Block 4 covers the player below phase 2; a scene frame in the player's
// place is drawn without it.
bool occluders_shown() { return room_c04_state < 2 && render_variant_count() == 0; }
// The cable layer is drawn for any frame but 0, so a cut cable (frame 0) disappears.
bool cable_shown() { return c04_cable_frame != 0; }

// The layer reads its frame through the pointer at each draw, so machine changes appear without
// rebuilding the table.
RoomLayer layer16(RoomLayerKind kind, u8 bank, const u16* frame, bool (*shown)()) {
    RoomLayer l{kind};
    l.bank = bank;
    l.frame16 = frame;
    l.shown = shown;
    return l;
}
// Layer for occluder block 4, gated by occluders_shown.
RoomLayer occluder_layer() {
    RoomLayer l{LAYER_OCCLUDERS};
    l.bank = kOccluderBank;
    l.shown = occluders_shown;
    return l;
}

// The layer order follows the player's y: below row 350 the hooded man
// (and his overlay frame) lies behind the player, above it in front.
const RoomLayer kLayers[] = {
    layer16(LAYER_SPRITE, kHoodedBank, &c04_hooded.frame, hooded_before),
    layer16(LAYER_SPRITE, kHoodedBank, &c04_hooded_overlay_frame, overlay_before),
    RoomLayer{LAYER_PLAYER},
    layer16(LAYER_SPRITE, kHoodedBank, &c04_hooded.frame, hooded_after),
    layer16(LAYER_SPRITE, kHoodedBank, &c04_hooded_overlay_frame, overlay_after),
    occluder_layer(),
    layer16(LAYER_SPRITE, kCableBank, &c04_cable_frame, cable_shown),
};

// The close-up is shown from its turn-in until its turn-away has ended.
bool close_shown() { return c04_close.state != 0; }

}  // namespace

// Draws a full-screen frame of a room bank instead of the room; the dirty marks of both figures
// and the cable are cleared first so pending marks do not carry past this draw.
int room_c04_render_scene(u8 block, u16 frame) {
    c04_hooded.dirty = 0;
    c04_close.dirty = 0;
    c04_cable_dirty = 0;
    set_render_variant(block, frame);
    return room_render();
}

// With the close-up active it draws bank 11; otherwise a leftover scene variant is cleared so
// room_render draws the room with its layers. c04_close.dirty is left as is here.
int room_c04_render() {
    if (close_shown()) return room_c04_render_scene(kCloseBank, c04_close.frame);
    if (render_variant_count()) clear_render_variant();
    c04_hooded.dirty = 0;
    c04_cable_dirty = 0;
    return room_render();
}

// --- depth, shear and the snap ---------------------------------------------------------------

u16 room_c04_depth(i16 x, i16 y) {
    // Each pixel right of x 850 adds 0.057; at x 950 the scale rises by 5.7.
    const f32 across = static_cast<f32>(x - 850) * 0.057f;
    // Two straight lines in y split at depth_split_y_a[0]: the upper one runs through (420, 335)
    // and (510, 370), the lower through (360, 305) and (420, 335); x 850, y 500 gives 500 * 0.3889
    // + 171.67 = 366.
    f32 scale = y > depth_split_y_a[0] ? across + static_cast<f32>(y) * depth_slope_1 + depth_offset_1
                                       : across + static_cast<f32>(y) * depth_slope_2 + depth_offset_2;
    return clamp_depth_scale(static_cast<int>(scale));
}

// Two lines meeting at 0 at x 610: 0.05 at x 0, 0 at x 610, and about -0.177 at x 1220; y is not
// used.
f32 room_c04_step_float(i16 x, i16) {
    const f32 fx = static_cast<f32>(x);
    return x > 610 ? fx * -0.000290909084f + 0.177454546f : fx * -0.0000819672132f + 0.0500000007f;
}

void room_c04_walk_snap(i16* x, i16* y) {
    // In phase 2 every target point becomes (950, 580), the spot the entry walks to in that phase.
    if (room_c04_state == 2) {
        *x = 950;
        *y = 580;
        return;
    }
    snap_onto_walkable(x, y, 39, 859, 599, true);
}

// --- the machines ----------------------------------------------------------------------------

namespace {

// A machine's own change of state: the runner traces it after the step.
void go(Actor& a, u16 state, u16 frame) {
    a.state = state;
    a.frame = frame;
    a.dirty = 1;
}
// One frame on toward `last`; true once it stands there.
bool play_to(Actor& a, u16 last) {
    // A frame already at or past `last` counts as arrived; it never steps backward.
    if (a.frame < last) {
        ++a.frame;
        a.dirty = 1;
        return false;
    }
    return true;
}
// A resting nod or look: frame 8 first, then the state named.
void rest(Actor& a) {
    a.frame = 8;
    a.dirty = 1;
}

// One of the four write sounds 135..138, at random.
void hooded_write_effect() { hooded_effect(135 + rand_mod(4)); }

// The end of a board cycle (states 12 and 13); `no_phrase_state` takes the
// case without a pending phrase and without the end of the board.
void board_cycle_end(Actor& a, u16 no_phrase_state, u16 no_phrase_frame) {
    // Without a board end, a pending phrase sends him to 14 to write it; no phrase keeps him in
    // the waiting state given.
    if (!c04_board_done) {
        if (!c04_board_phrase_pending())
            go(a, no_phrase_state, no_phrase_frame);
        else
            go(a, 14, 345);
    } else {
        // At the board's end a pending trigger picks 14, whose end leads on to the listening pose;
        // otherwise 15 back to idle.
        go(a, c04_hooded_trigger ? 14 : 15, 345);
    }
}

// Starts writing the pending phrase with the stroke count taken now, from state 9 at frame 217.
void write_start(Actor& a) {
    c04_board_done = 0;
    c04_write_count = c04_board_stroke_count(c04_board_phrase, c04_board_variant);
    go(a, 9, 217);
}

// An overlay shown at the last step is hidden now; otherwise a 1-in-20 chance shows it at the
// given frame.
void overlay_blink(u16 frame) {
    if (c04_hooded_overlay_on) {
        c04_hooded_overlay_on = 0;
        c04_hooded.dirty = 1;
    } else if (rand_mod(20) == 0) {
        c04_hooded_overlay_on = 1;
        c04_hooded_overlay_frame = frame;
        c04_hooded.dirty = 1;
    }
}

// A machine whose states all run the same step function, which switches on a.state itself; filled
// at compile time.
template <int N>
struct StepTable {
    ActorState s[N];
    constexpr explicit StepTable(void (*step)(Actor&)) : s{} {
        for (int i = 0; i < N; ++i) {
            s[i].kind = ACTOR_STEP;
            s[i].step = step;
        }
    }
};
// 27 states, 0..26, matching the highest state c04_hooded_step uses.
const StepTable<27> kHoodedStates(c04_hooded_step);
const StepTable<12> kCloseStates(c04_close_step);

}  // namespace

// The state count must match the size of the step table.
const ActorMachine c04_hooded_machine = {"c04_hooded", kHoodedStates.s, 27, nullptr, 0};
const ActorMachine c04_close_machine = {"c04_close", kCloseStates.s, 12, nullptr, 0};

// One tick of the hooded figure, chosen by state: 1 and 2 are resting choices, 3 to 6 idle looks
// and nods, 7 to 15 the board cycle, 16 to 20 the listening pose and its leaving, 21 to 26 the
// room-phase loop. States without a case do nothing.
void c04_hooded_step(Actor& a) {
    switch (a.state) {
        case 1:
            // A trigger seen while idle goes to the listening pose through 18 and is consumed.
            if (c04_hooded_trigger) {
                c04_hooded_trigger = 0;
                go(a, 18, 388);
            } else {
                // Otherwise an idle look, state 3 from frame 9, which comes back here through
                // frame 8.
                go(a, 3, 9);
            }
            break;
        case 2:
            // State 2 holds until a board phrase is posted, then writing begins through state 8.
            if (c04_board_phrase_pending()) go(a, 8, 181);
            break;
        case 3:
            // Frame 8 is set by rest() at the end of the look; finding it at the start of a step
            // ends the look, so a look costs its frames plus one step.
            if (a.frame == 8) go(a, 1, 8);
            else if (play_to(a, 45)) rest(a);
            break;
        case 4:
            // Nods 4 and 5 end in the holding state 2, not 1, so nod() can wait for 2 and chain
            // the next nod.
            if (a.frame == 8) go(a, 2, 8);
            else if (play_to(a, 69)) rest(a);
            break;
        case 5:
            if (a.frame == 8) go(a, 2, 8);
            else if (play_to(a, 86)) rest(a);
            break;
        case 6:
            if (play_to(a, 130)) go(a, 1, 8);
            break;
        case 7:
            if (play_to(a, 154)) write_start(a);
            break;
        case 8:
            // At the end of 215 the writing starts; at frame 191 the close-up starts at the same
            // frame so both clips play together.
            if (play_to(a, 215)) {
                write_start(a);
            } else if (a.frame == 191) {
                actor_start(c04_close, 5, 191);
            }
            break;
        case 9:
            // Each finished loop with strokes left uses one and switches loops; a count of 2 runs
            // 9, 10, 9, then 11.
            if (play_to(a, 228)) {
                if (c04_write_count == 0) {
                    go(a, 11, 249);
                } else {
                    --c04_write_count;
                    go(a, 10, 229);
                }
            } else if (a.frame == 219 || a.frame == 222 || a.frame == 224) {
                hooded_write_effect();
            }
            break;
        case 10:
            if (play_to(a, 248)) {
                if (c04_write_count == 0) {
                    go(a, 11, 249);
                } else {
                    --c04_write_count;
                    go(a, 9, 217);
                }
            } else {
                switch (a.frame) {
                    // Write sounds on seven frames of the longer loop.
                    case 231: case 233: case 236: case 239: case 241: case 243: case 245: hooded_write_effect(); break;
                    default: break;
                }
            }
            break;
        case 11:
            // Plays to 274, starting the close-up's reading (state 8 at 253) at frame 250; at 274
            // he waits until the close-up has left its reading states 9 and 10.
            if (a.frame < 274) {
                play_to(a, 274);
                if (a.frame == 250) actor_start(c04_close, 8, 253);
            } else if (c04_close.state != 9 && c04_close.state != 10) {
                go(a, 12, 275);
            }
            break;
        case 12:
            // A louder sound 139 at frame 288 of state 12.
            if (play_to(a, 313)) board_cycle_end(a, 13, 314);
            else if (a.frame == 288) hooded_effect(139, 0.7f);
            break;
        case 13:
            // State 13 repeats frames 314..344 until a phrase or the board's end arrives.
            if (play_to(a, 344)) board_cycle_end(a, 13, 314);
            break;
        case 14:
            // A trigger leads to 16 and the listening pose; otherwise the next phrase is written
            // at once, its count taken here without resetting c04_board_done.
            if (play_to(a, 351)) {
                if (c04_hooded_trigger) {
                    c04_hooded_trigger = 0;
                    go(a, 16, 547);
                } else {
                    c04_write_count = c04_board_stroke_count(c04_board_phrase, c04_board_variant);
                    go(a, 9, 217);
                    // A close-up at rest 3 plays 430..438 into its rest 7 alongside the new
                    // writing.
                    if (c04_close.state == 3) actor_start(c04_close, 6, 430);
                }
            }
            break;
        case 15:
            if (play_to(a, 387)) go(a, 1, 8);
            break;
        case 16:
            // States 16 and 18 both end in the listening pose 19 at frame 422.
            if (play_to(a, 599)) go(a, 19, 422);
            break;
        case 17:
            if (play_to(a, 546)) go(a, 2, 8);
            break;
        case 18:
            if (play_to(a, 421)) go(a, 19, 422);
            break;
        case 19:
            // State 19 only blinks its overlay; only an outside actor_start takes him out of it.
            overlay_blink(431);
            break;
        case 20:
            if (play_to(a, 495)) go(a, 1, 8);
            break;
        case 21:
            overlay_blink(104);
            // Without a trigger he leaves after a step with chance 9 in 10; a trigger keeps him
            // here.
            if (!c04_hooded_trigger && rand_mod(10) < 9) {
                c04_hooded_overlay_on = 0;
                go(a, 22, 106);
            }
            break;
        case 22:
            if (play_to(a, 125)) go(a, 24, 8);
            break;
        case 23:
            if (play_to(a, 94)) go(a, 21, 95);
            break;
        case 24:
            // A trigger leads through 23 back to 21; otherwise 50% a look in 25, 30% one in 26,
            // 20% another step in 24.
            if (c04_hooded_trigger) {
                go(a, 23, 81);
            } else {
                const int r = game_rand() % 100;
                if (r < 50) go(a, 25, 9);
                else if (r < 80) go(a, 26, 43);
            }
            break;
        case 25:
            if (play_to(a, 42)) go(a, 24, 8);
            break;
        case 26:
            if (play_to(a, 79)) go(a, 24, 8);
            break;
        default:
            break;
    }
}

// One tick of the close-up: 1 turns in to rest 3, 2 turns away to hidden 0, 4 to 6 end at rest 7,
// 8 to 11 read the board phrase aloud and clear it; 0, 3 and 7 rest.
void c04_close_step(Actor& a) {
    switch (a.state) {
        case 1:
            if (play_to(a, 304)) go(a, 3, kCloseRestFrame);
            break;
        case 2:
            // State 0 keeps the last frame but ends close_shown, so the room is drawn again.
            if (play_to(a, 335)) go(a, 0, a.frame);
            break;
        case 4:
            if (play_to(a, 164)) {
                go(a, 7, 216);
            } else if (a.frame == 133) {
                c04_set_board_phrase(80, 31);
                actor_start(c04_hooded, 7, 131);
            }
            break;
        case 5:
            if (play_to(a, 215)) go(a, 7, 216);
            break;
        case 6:
            if (play_to(a, 438)) go(a, 7, 216);
            break;
        case 8:
            if (play_to(a, 267)) {
                go(a, 9, 269);
                // The pending board phrase is spoken here, which sets the speech_active checked in
                // states 9 and 10.
                say_phrase(1, c04_board_phrase, c04_board_variant);
            }
            break;
        case 9:
            if (play_to(a, 278)) {
                // 9 and 10 loop while the line plays; once it ends, 11 finishes the reading.
                if (speech_active) go(a, 10, 279);
                else go(a, 11, 316);
            }
            break;
        case 10:
            if (play_to(a, 282)) go(a, 9, 269);
            break;
        case 11:
            if (play_to(a, 326)) {
                // Clearing the phrase at rest 3 is the end board_read and board_settled wait for.
                c04_board_phrase = 0;
                c04_board_variant = 0;
                go(a, 3, kCloseRestFrame);
            }
            break;
        default:  // 0, 3, 7: at rest
            break;
    }
}

void c04_hooded_tick() { actor_tick(c04_hooded); }

// The per-frame machine work of the generic waits, which also ticks the close-up.
void c04_wait_machines() {
    c04_hooded_tick();
    c04_cable_tick();
    c04_close_tick();
}
void c04_close_tick() { actor_tick(c04_close); }

// Mouth frames go on the close-up only at rest 3; in other states the speech advances without a
// mouth so the machine's own frames stay.
void c04_close_tick_talking() {
    if (c04_close.state == 3)
        c04_player_close_speech(kCloseRestFrame);
    else
        update_player_speech_no_mouth(0);
    c04_close_tick();
}

// A cable at 2 plays 3..27 and rests at 1: 26 steps, about 2.1 s at 80 ms; frames 0 and 1 stay
// put.
void c04_cable_step() {
    if (c04_cable_frame > 1) {
        ++c04_cable_frame;
        if (c04_cable_frame == 28) c04_cable_frame = 1;
    }
    c04_cable_dirty = 1;
}

void c04_cable_tick() {
    // Steps only when the flag reads 2, then stores 1, so each due tick is used once.
    if (!cable_tick_flag || cable_tick_flag->load() != 2) return;
    cable_tick_flag->store(1);
    c04_cable_step();
}

// Text length up to kTextRecordBytes divided by ten, rounded down: 25 characters give 2 and 9 give
// 0; a slot above kTextRecordSlots gives 0.
i16 c04_board_stroke_count(u16 number, u8 variant) {
    const u16 slot = find_phrase_text(1, number, variant);
    if (slot > kTextRecordSlots) return 0;
    const size_t length = strnlen(reinterpret_cast<const char*>(text_records[slot]), kTextRecordBytes);
    return static_cast<i16>(length / 10);
}

void c04_set_board_phrase(u16 number, u8 variant) {
    c04_board_phrase = number;
    c04_board_variant = variant;
}

bool c04_board_phrase_pending() { return c04_board_phrase != 0 || c04_board_variant != 0; }

// --- the mouth ticks -------------------------------------------------------------------------

namespace {
// Bases set by the speech functions just before each advance and read by the mouth callbacks,
// which only receive a code.
u16 close_mouth_base = kCloseRestFrame;
u16 hooded_mouth_base = kHoodedMouthBase;
}  // namespace

void c04_close_mouth(u8 code) {
    // Frame is base plus mouth code: base 305 with code 3 shows 308.
    c04_close.frame = static_cast<u16>(close_mouth_base + code);
    c04_close.dirty = 1;
}

void c04_hooded_mouth(u8 code) {
    c04_hooded.frame = static_cast<u16>(hooded_mouth_base + code);
    c04_hooded.dirty = 1;
}

void c04_player_close_speech(u16 base) {
    close_mouth_base = base;
    advance_player_sprite_speech(c04_close_mouth);
}

// 29 is the same number hooded_says and the conversation answer colour use.
void c04_hooded_speech(i32 allow_skip, u16 base) {
    hooded_mouth_base = base;
    advance_sprite_speaker_speech(1, allow_skip, 29, c04_hooded_mouth);
}

// --- the waits -------------------------------------------------------------------------------

namespace {

void ambience() { room_ambience_tick(); }
void machines() {
    c04_hooded_tick();
    c04_cable_tick();
}
void room_drawing() { room_c04_render(); }

// Set by each scene wait before it runs; scene_drawing reads them every frame of that wait.
u8 scene_block = kCloseBank;
u16 scene_frame = kCloseRestFrame;
// The scene drawing of the waits: the close-up's own frame for block 11.
void scene_drawing() {
    // For bank 11 the frame follows the close-up machine live; other banks show the fixed
    // scene_frame.
    room_c04_render_scene(scene_block, scene_block == kCloseBank ? c04_close.frame : scene_frame);
}

bool not_speaking() { return !speech_active; }
bool not_walking() { return !player_walking; }
bool hooded_silent() { return !other_speech_active; }
// Both conditions are set together by close-up state 11.
bool board_read() { return !c04_board_phrase_pending() && c04_close.state == 3; }
// Sets the end state board_read waits for directly; handed to wait_until_state with the wait's
// time bound.
void force_board_read() {
    c04_board_phrase = 0;
    c04_board_variant = 0;
    actor_start(c04_close, 3, kCloseRestFrame);
}

u16 close_base = kCloseRestFrame;
void close_speech() { c04_player_close_speech(close_base); }
u16 hooded_base = kHoodedMouthBase;
void hooded_speech_skip() { c04_hooded_speech(1, hooded_base); }
void hooded_speech_room() { c04_hooded_speech(1, kHoodedRoomMouthBase); }
void npc_speech() { update_player_speech_no_mouth(0); }
void player_speech() { update_player_speech(0); }
void player_tick() { run_player_tick(0); }

// Slot 0 always runs ambience; up to four given steps follow in order and further ones are
// dropped.
WaitEnd run_steps(bool (*done)(), std::initializer_list<void (*)()> steps, u32 bound = 0) {
    WaitSpec wait;
    wait.done = done;
    wait.at_least_once = false;
    wait.bound_ms = bound;
    int k = 0;
    wait.steps[k++] = ambience;
    for (void (*s)() : steps)
        if (k < 5) wait.steps[k++] = s;
    return run_wait(wait);
}

// The force of a hooded-state wait: the awaited state at its first frame.
u16 hooded_rest_frame(u16 state) {
    switch (state) {
        case 19: return 422;
        case 21: return 95;
        default: return 8;
    }
}

}  // namespace

// Waits for the player's line to end with the room drawn and both room machines ticking.
void room_c04_wait() { run_steps(not_speaking, {player_speech, machines, room_drawing}); }

// Waits for the player's walk to end; the player tick advances the walk.
WaitEnd c04_wait_walk() { return run_steps(not_walking, {player_tick, machines, room_drawing}); }

// Forces the frame from hooded_rest_frame if the state is not reached within kC04StateWaitMs; the
// close-up bank is chosen for scene drawing.
WaitEnd c04_wait_hooded_state(u16 state) {
    scene_block = kCloseBank;
    return wait_actor_state(c04_hooded, {state}, state, hooded_rest_frame(state), kC04StateWaitMs);
}

WaitEnd c04_wait_hooded_state_room(u16 state) {
    return wait_actor_state(c04_hooded, {state}, state, hooded_rest_frame(state), kC04StateWaitMs);
}

// Waits until the close-up has read the posted phrase and is back at rest.
WaitEnd c04_wait_board_read() { return wait_until_state(board_read, kC04StateWaitMs, force_board_read); }

// The player's line over a scene, with mouth codes added to base on the close-up.
WaitEnd c04_wait_player_close_line(u8 block, u16 base) {
    scene_block = block;
    scene_frame = base;
    close_base = base;
    return run_steps(not_speaking, {close_speech, machines, scene_drawing});
}

// A line without mouth frames over a fixed scene frame.
WaitEnd c04_wait_npc_line_scene(u8 block, u16 frame) {
    scene_block = block;
    scene_frame = frame;
    return run_steps(not_speaking, {npc_speech, machines, scene_drawing});
}

// Waits for the hooded figure's line in the close-up, his mouth from base.
WaitEnd c04_wait_hooded_line(u16 base) {
    hooded_base = base;
    scene_block = kCloseBank;
    return run_steps(hooded_silent, {hooded_speech_skip, machines, scene_drawing});
}

// The same in the room, using the state 21 mouth base.
WaitEnd c04_wait_hooded_line_room() { return run_steps(hooded_silent, {hooded_speech_room, machines, room_drawing}); }

// A timed pause over a scene frame that keeps sounds, both room machines and drawing going.
WaitEnd c04_wait_ms_scene(u32 ms, u8 block, u16 frame) {
    scene_block = block;
    scene_frame = frame;
    // The clock's unsigned difference, so a wait across its wrap lasts as long.
    return run_ms_wait(ms, nullptr, false, [] {
        ambience();
        machines();
        scene_drawing();
    });
}

// --- registration ----------------------------------------------------------------------------

namespace {

void store_hooks() {
    room_wait_hook = room_c04_wait;
    room_render_hook = room_c04_render;
    room_depth_hook = room_c04_depth;
    room_shear_hook = room_c04_step_float;
    room_walk_hook = walk_via_zone_graph;
    room_walk_snap_hook = room_c04_walk_snap;
    room_sound_detail_hook = do_nothing;
}

void say_stock_reply_11_slot() { say_stock_reply(11); }

// Slots 301..315 index the shared handler table named by the action rows; both machines bind at 80
// ms and three tick flags are taken, two at 80 ms and the sequences' at 60 ms.
void store_slots() {
    handler_table[kSlotLookExit] = c04_look_exit;
    handler_table[kSlotLeave] = c04_leave;
    handler_table[kSlotLookHooded] = c04_look_hooded;
    handler_table[kSlotTalkHooded] = c04_talk_hooded;
    // Looking at the cable uses a shared room phrase handler.
    handler_table[kSlotLookCable] = say_room_phrase_5_rand2;
    handler_table[kSlotUseCable] = c04_use_cable;
    handler_table[kSlotUntie] = c04_untie_cable_end;
    handler_table[kSlotUseCableEnd] = c04_use_cable_end;
    handler_table[kSlotGive5] = c04_give_object_5;
    handler_table[kSlotGive15] = c04_give_object_15;
    handler_table[kSlotLookBoard] = c04_look_board;
    handler_table[kSlotUseBoard] = c04_use_board;
    handler_table[kSlotShow14] = say_stock_reply_11;
    handler_table[kSlotShow18] = c04_show_object_18;
    handler_table[kSlotCut] = c04_cut_cable;
    (void)say_stock_reply_11_slot;

    actor_bind(c04_hooded, c04_hooded_machine, 80);
    actor_bind(c04_close, c04_close_machine, 80);
    cable_tick_flag = room_tick_flag(80);
    sequence_tick = room_tick_flag(60);
    hand_over_tick = room_tick_flag(80);
}

}  // namespace

void room_c04_register() { room_register(store_hooks, store_slots); }

// --- the object refresh ----------------------------------------------------------------------

namespace {

// Copies one verb sentence for one pointer mode from one hotspot slot to another.
void copy_sentence(u8 to, u8 from, u8 mode) { store_text(hotspot_verb_texts[to][mode], hotspot_verb_texts[from][mode]); }

// Rebuilds the live hotspot and walk zone tables for the phase, zone by zone over all 256.
void refresh_walk_areas() {
    switch (room_c04_state) {
        case 0:
            // Phase 0 hides the later hooded spot and drops walk areas 6 and 7.
            for (int z = 0; z < 256; ++z) {
                if (zone_hotspot_table_saved[z] == kHoodedLater) zone_hotspot_table[z] = 0;
                const u8 area = zone_walkable_table_initial[z];
                if (area == 6 || area == 7) zone_walkable_table_initial[z] = 0;
            }
            break;
        case 1:
            // Phase 1 hides both hooded spots, merges areas 1..6 into 1 and drops 7.
            for (int z = 0; z < 256; ++z) {
                const u8 saved = zone_hotspot_table_saved[z];
                if (saved == kHooded || saved == kHoodedLater) zone_hotspot_table[z] = 0;
                const u8 area = zone_walkable_table_initial[z];
                if (area >= 1 && area <= 6) zone_walkable_table_initial[z] = 1;
                else if (area == 7) zone_walkable_table_initial[z] = 0;
            }
            break;
        default:
            // Phase 2 moves the exit walk point, puts the hooded hotspot on spot 6's zones and
            // drops areas 1..7 from the initial table.
            hotspot_walk_points[kExit] = {1150, 599};
            for (int z = 0; z < 256; ++z) {
                const u8 saved = zone_hotspot_table_saved[z];
                if (saved == kHooded) zone_hotspot_table[z] = 0;
                else if (saved == kHoodedLater) zone_hotspot_table[z] = kHooded;
                const u8 area = zone_walkable_table_initial[z];
                if (area >= 1 && area <= 6) {
                    zone_walkable_table_initial[z] = 0;
                    zone_walkable_table_saved[z] = 0;
                } else if (area == 7) {
                    zone_walkable_table_initial[z] = 0;
                }
            }
            break;
    }
    // Phases 0 and 1 copy the new areas into the saved table; phase 2 changed the saved one in the
    // loop.
    if (room_c04_state < 2) std::memcpy(zone_walkable_table_saved, zone_walkable_table_initial, 256);
    std::memcpy(zone_walkable_table, zone_walkable_table_initial, 256);
}

}  // namespace

// `which` selects one part, 255 all: 1 the hooded names and sentences, 2 walk areas, 9 and 10 the
// cable hotspots, 11 the cable end texts, 12 the board, 15 the exit verb.
void room_c04_refresh_objects(u8 which) {
    const bool all = which == 255;
    if (all || which == 1) {
        // A known name wins: the name from spare 11 with sentences from spare 10; after only a
        // first talk it is the other way round.
        if (c04_name_known == 1) {
            store_text(hotspot_names[kHooded], hotspot_names[kSpare11]);
            copy_sentence(kHooded, kSpare10, kLook);
            copy_sentence(kHooded, kSpare10, kTalk);
        } else if (c04_first_talk_done == 1) {
            store_text(hotspot_names[kHooded], hotspot_names[kSpare10]);
            copy_sentence(kHooded, kSpare11, kLook);
            copy_sentence(kHooded, kSpare11, kTalk);
        }
    }
    if (all || which == 2) refresh_walk_areas();
    // After the cut both cable hotspots are hidden and the cable layer goes to frame 0.
    if ((all || which == 10) && c04_cable_cut == 1) {
        show_zones_as_hotspot(kCable, 0);
        show_zones_as_hotspot(kCableEnd, 0);
        c04_cable_frame = 0;
        c04_cable_dirty = 1;
    }
    // Before the cut, cable end zones act as the cable until it is pulled, then as the cable end.
    if ((all || which == 9) && c04_cable_cut == 0) show_zones_as_hotspot(kCableEnd, c04_cable_pulled ? kCableEnd : kCable);
    if (all || which == 11) {
        // After untying, the cable end's use sentence changes and the knife sentences on both
        // cable spots take template object 30's; before, knife on the end copies knife on the
        // cable.
        if (c04_cable_end_untied == 1) {
            copy_sentence(kCableEnd, kSpare10, kUse);
            store_text(object_on_hotspot_texts[kKnife][kCable], object_on_hotspot_texts[kTemplateObject][kCable]);
            store_text(object_on_hotspot_texts[kKnife][kCableEnd], object_on_hotspot_texts[kTemplateObject][kCable]);
        } else {
            store_text(object_on_hotspot_texts[kKnife][kCableEnd], object_on_hotspot_texts[kKnife][kCable]);
        }
    }
    if (all || which == 12) {
        // The board is hidden until drawn; once drawn, picture 17 is painted into the background
        // if its bank is loaded.
        if (c04_board_drawn == 0) {
            show_zones_as_hotspot(kBoard, 0);
        } else if (sprite_pool_offsets[kBoardPicture] != kNoBank) {
            paint_run_list_into_background(sprite_pool_offsets[kBoardPicture]);
        }
    }
    // After the first look the exit's verb becomes 4, the walk mode.
    if ((all || which == 15) && c04_exit_looked == 1) hotspot_verb[kExit] = 4;
}

// --- the entry -------------------------------------------------------------------------------

void room_c04_enter() {
    // Nothing runs on quit or a pending chapter check.
    if (room_id == kRoomQuit || chapter_check_flag) return;
    const u16 id = room_id;
    clear_music_handover();
    // Phase 1 skips the music handover.
    if (room_c04_state != 1) {
        // The music of stream 0 is remembered and faded out; the room's own
        // plays on stream 1, from its start the first time, later from
        // anywhere in it.
        hand_over_music_on(0, 1, 20, 1, 0.6f, 500, c04_music_started ? -1 : 0);
        // Marks the room music started so later entries resume it from anywhere.
        c04_music_started = 1;
    }
    // Phases 0 and 1 reset scroll, request a full redraw, play the entry clip and walk to (774,
    // 433).
    if (room_c04_state < 2) {
        scroll_x = scroll_min_x;
        scroll_y = scroll_min_y;
        drawn_scroll_x = -1;
        redraw_request = 1;
        c04_play_entry_walk();
        if (!room_unchanged(id)) return;
        start_scripted_walk(774, 433, 7, 0);
    } else {
        // Phase 2 places the player at the exit walk point, moved to (1150, 599) by the refresh,
        // and walks to the snapped spot.
        walk_to(hotspot_walk_points[kExit].x, hotspot_walk_points[kExit].y, 7, 0, -1);
        start_scripted_walk(950, 580, 7, 0);
    }
}

// --- the main and the loader -----------------------------------------------------------------

void c04_setup_figures() {
    // Phase 0 starts an idle look; phase 1 uses state 0, which has no step case; phase 2 starts
    // the room loop at 24.
    switch (room_c04_state) {
        case 0:
            actor_start(c04_hooded, 3, 9);
            c04_hooded_trigger = 0;
            break;
        case 1:
            actor_start(c04_hooded, 0, 0);
            break;
        default:
            actor_start(c04_hooded, 24, 8);
            c04_hooded_trigger = 0;
            break;
    }
    // The close-up starts hidden, with no board phrase pending and the board not done.
    actor_start(c04_close, 0, 0, false);
    c04_board_phrase = 0;
    c04_board_variant = 0;
    c04_board_done = 0;
    // An uncut cable shows its still frame.
    if (c04_cable_cut == 0) {
        c04_cable_frame = 1;
        c04_cable_dirty = 1;
    }
}

namespace {

// Runs before the room file loads.
void before_load() {
    chapter_c_room_entry();
    c04_hooded_overlay_on = 0;
}

void fresh_setup() {
    c04_setup_figures();
    set_sound_stream_volume(0, 0.3f, 0.3f);
    set_sound_stream_volume(1, 0.3f, 0.9f);
    set_room_sample_volume(1.0f);
}

// A resumed game: the figures as a fresh entry sets them, no entry, no music.
void rebuild() {
    clear_music_handover();
    c04_setup_figures();
}

// Every frame of the room's main loop ticks both machines and the cable.
void per_frame() {
    c04_hooded_tick();
    c04_cable_tick();
    // A turn-away started by a conversation's end finishes in the loop.
    c04_close_tick();
    run_chapter_c_ambience();
}


// A single entry that runs room_c04_enter.
const RoomEntry kEntries[] = {{kRoomC04Id, room_c04_enter, false}};

const RoomBankList kNoBanks = {};
// Plan 1's alternative row, touching bank 9, the hooded figure's bank.
const RoomAlternative kSecondLook[] = {{24, 2, kHoodedBank}};
const RoomBankPlan kPlans[] = {
    {0, BANKS_FIXED_COUNT, 20, nullptr, 0, nullptr, 0},
    {0, BANKS_FIXED_COUNT, 20, nullptr, 0, kSecondLook, 1},
};
// Plan 1 in phase 2, plan 0 otherwise.
u8 plan_by_phase() { return room_c04_state == 2 ? 1 : 0; }

// Built once on first call and shared by every later call.
const RoomLoader& loader() {
    static RoomLoader room = [] {
        RoomLoader r;
        r.file_name = "RESOURCE.C04";
        r.shows_player = true;
        r.outfit = 0;
        r.variant = 1;
        r.sprite_mode = 1;
        r.occluder_bank = -1;
        r.init_data = room_c04_init_data;
        r.texts = room_c04_texts;
        r.after_texts = room_c04_after_texts;
        r.bank_form = BANKS_FIXED_COUNT;
        r.bank_count = 20;
        r.bank_plans = kPlans;
        r.bank_plan_count = 2;
        r.plan_by_state = plan_by_phase;
        // Nine sprite banks: the machines' banks and the clip banks.
        r.sprite_sets = {9, {5, 7, 9, 11, 13, 15, 18, 20, 22}};
        // The board picture, painted by refresh part 12.
        r.run_lists = {1, {kBoardPicture}};
        r.data_banks = kNoBanks;
        r.min_block_count = 24;
        r.register_room = room_c04_register;
        r.refresh_objects = room_c04_refresh_objects;
        return r;
    }();
    return room;
}

const RoomDesc& desc() {
    static RoomDesc room = [] {
        RoomDesc d{kRoomC04Id, kRoomC04Id};
        d.form = ROOM_FORM_WALKING;
        d.side = ROOM_SIDE_AC;
        d.loader = &loader();
        d.before_load = before_load;
        d.entries = kEntries;
        d.entry_count = 1;
        d.fresh_setup = fresh_setup;
        d.rebuild = rebuild;
        d.per_frame = per_frame;
        d.ambience = run_chapter_c_ambience;
        d.wait_per_frame = c04_wait_machines;
        d.layers = kLayers;
        d.layer_count = sizeof kLayers / sizeof kLayers[0];
        return d;
    }();
    return room;
}

}  // namespace

void room_c04_main() { room_run_main(desc()); }

bool room_c04_load() { return room_load(desc()); }

// Objects 5, 14, 15 and 18 on the hooded figure take the template object's sentence.
void room_c04_after_texts() {
    for (u8 object : {kObject5, kObject14, kObject15, kObject18})
        store_text(object_on_hotspot_texts[object][kHooded], object_on_hotspot_texts[kTemplateObject][kHooded]);
}

// --- sequences -------------------------------------------------------------------------------

namespace {

void sequence_pass_player() {
    machines();
    run_player_tick(0);
}
void sequence_pass_npc() {
    machines();
    update_player_speech_no_mouth(0);
}
void sequence_pass() { machines(); }

int render_scene(u8 bank, u16 frame) { return room_c04_render_scene(bank, frame); }
// The cable pull's frames run from 1.
int render_from_one(u8 bank, u16 frame) { return room_c04_render_scene(bank, static_cast<u16>(frame + 1)); }

// One of the sounds 150..152 at the cable end, the same x as the clips' samples there.
void cable_end_effect() { play_effect(150 + rand_mod(3), 929.0f, 0.0f, 540.0f, 0.8f, 1); }

// A room sample at the given x with choices set to 4, counted from `first`.
SequenceEvent sample(u16 step, i32 first, f32 x) {
    SequenceEvent e{step, SEQ_ROOM_SAMPLE};
    e.id = first;
    e.choices = 4;
    e.x = x;
    return e;
}
SequenceEvent effect(u16 step, i32 id, f32 x, f32 z, f32 volume) {
    SequenceEvent e{step, SEQ_EFFECT};
    e.id = id;
    e.x = x;
    e.z = z;
    e.volume = volume;
    return e;
}
SequenceEvent callback(u16 step, void (*f)()) {
    SequenceEvent e{step, SEQ_CALLBACK};
    e.callback = f;
    return e;
}
SequenceEvent line(u16 step, u16 phrase, u8 variant) {
    SequenceEvent e{step, SEQ_LINE};
    e.id = phrase;
    e.variant = variant;
    return e;
}

// Every clip uses the 60 ms sequence flag unless replaced, draws through render_scene and cannot
// be skipped.
Sequence sequence(u8 bank, u16 steps, const SequenceEvent* events, u8 count, void (*pass)()) {
    Sequence s;
    s.bank = bank;
    s.steps = steps;
    s.events = events;
    s.event_count = count;
    s.tick = sequence_tick;
    s.layer_update = pass;
    s.render = render_scene;
    s.skippable = false;
    return s;
}

// Frame f of a clip shown from frame 0 stands at step f + 1.
const SequenceEvent kExitWalkEvents[] = {
    sample(7, 12, 795), sample(14, 12, 795), sample(21, 12, 795),
    sample(27, 28, 817), sample(33, 28, 848), sample(39, 28, 869),
};
// The same samples as the exit walk in reverse, x falling from 929 to 795.
const SequenceEvent kEntryWalkEvents[] = {
    sample(8, 28, 929), sample(13, 28, 895), sample(19, 12, 869), sample(27, 12, 848),
    sample(34, 12, 817), sample(43, 12, 795), sample(54, 12, 795), sample(58, 12, 795),
};
// Pull sounds 129..134 in order at one spot, the last one quieter.
const SequenceEvent kCablePullEvents[] = {
    effect(28, 129, 927, 269, 0.7f), effect(43, 130, 927, 269, 0.7f), effect(52, 131, 927, 269, 0.7f),
    effect(66, 132, 927, 269, 0.7f), effect(73, 133, 927, 269, 0.7f), effect(85, 134, 927, 269, 0.6f),
};
// The tug sound 157, then knot sounds, and at step 52 the player's phrase (7, 1).
const SequenceEvent kUntieEvents[] = {
    effect(8, 157, 929, 540, 0.6f), sample(14, 28, 929), sample(15, 28, 929),
    callback(33, cable_end_effect), callback(38, cable_end_effect), callback(44, cable_end_effect),
    callback(49, cable_end_effect), line(52, 7, 1),
};
// As the untie clip with sound 155 and no line; the line follows the clip.
const SequenceEvent kCutEvents[] = {
    effect(8, 155, 929, 540, 0.6f), sample(14, 28, 929), sample(15, 28, 929),
    callback(33, cable_end_effect), callback(38, cable_end_effect), callback(44, cable_end_effect),
    callback(49, cable_end_effect),
};
const SequenceEvent kCableWalkEvents[] = {
    callback(6, cable_end_effect), callback(10, cable_end_effect), callback(16, cable_end_effect),
    callback(24, cable_end_effect), callback(32, cable_end_effect), callback(40, cable_end_effect),
};
void hooded_takes_object() { actor_start(c04_hooded, 17, 496); }
// At step 7 the hooded figure starts 17 (496..546), ending in the holding state 2.
const SequenceEvent kHandOverEvents[] = {callback(7, hooded_takes_object)};

template <size_t N>
u8 count_of(const SequenceEvent (&)[N]) { return static_cast<u8>(N); }

// The last walk tick, then the player where the clip left him.
bool next_walk_tick() { return sequence_tick && sequence_tick->load() == 2; }

}  // namespace

// 40 steps on bank 7.
WaitEnd c04_play_exit_walk() {
    return run_sequence(sequence(kExitWalkBank, 40, kExitWalkEvents, count_of(kExitWalkEvents), sequence_pass_player));
}

// After the clip a pause of up to 200 ms ends at the next due sequence tick; then the player walks
// to (774, 433).
WaitEnd c04_play_entry_walk() {
    const u16 id = room_id;
    WaitEnd end =
        run_sequence(sequence(kEntryWalkBank, 68, kEntryWalkEvents, count_of(kEntryWalkEvents), sequence_pass_player));
    if (!room_unchanged(id)) return end;
    run_ms_wait(200, next_walk_tick, false, sequence_pass);
    walk_to(774, 433, 7, 0, -1);
    return end;
}

// The cable layer is off while the clip shows the pull; an interrupted clip puts the old frame
// back.
WaitEnd c04_play_cable_pull() {
    const u16 id = room_id;
    const u16 cable = c04_cable_frame;
    c04_cable_frame = 0;
    c04_cable_dirty = 1;
    Sequence s = sequence(kCablePullBank, 109, kCablePullEvents, count_of(kCablePullEvents), sequence_pass_player);
    s.render = render_from_one;
    WaitEnd end = run_sequence(s);
    if (!room_unchanged(id)) {
        c04_cable_frame = cable;
        return end;
    }
    // Frame 2 starts the cable's swing; the room is drawn at once so the clip's last scene frame
    // does not stay.
    c04_cable_frame = 2;
    c04_cable_dirty = 1;
    redraw_request = 1;
    room_c04_render();
    return end;
}

// After the clip, over its last frame 79: the event's line, 800 ms, (7, 2), sound 153, 2000 ms,
// then (7, 3).
WaitEnd c04_play_untie_attempt() {
    const u16 id = room_id;
    WaitEnd end = run_sequence(sequence(kCableEndBank, 80, kUntieEvents, count_of(kUntieEvents), sequence_pass_npc));
    if (!room_unchanged(id)) return end;
    c04_wait_npc_line_scene(kCableEndBank, 79);
    c04_wait_ms_scene(800, kCableEndBank, 79);
    say(7, 2);
    c04_wait_npc_line_scene(kCableEndBank, 79);
    play_effect(153, 929.0f, 0.0f, 540.0f, 1.0f, 1);
    c04_wait_ms_scene(2000, kCableEndBank, 79);
    say(7, 3);
    return c04_wait_npc_line_scene(kCableEndBank, 79);
}

// After the clip, 800 ms and the player's phrase (15, 2).
WaitEnd c04_play_cable_cut() {
    const u16 id = room_id;
    WaitEnd end = run_sequence(sequence(kCableEndBank, 80, kCutEvents, count_of(kCutEvents), sequence_pass_npc));
    if (!room_unchanged(id)) return end;
    c04_wait_ms_scene(800, kCableEndBank, 79);
    say(15, 2);
    return c04_wait_npc_line_scene(kCableEndBank, 79);
}

WaitEnd c04_play_cable_walk() {
    return run_sequence(sequence(kCableWalkBank, 55, kCableWalkEvents, count_of(kCableWalkEvents), sequence_pass));
}

// The hand-over clip steps on its own 80 ms flag instead of the sequence flag.
WaitEnd c04_play_hand_over() {
    Sequence s = sequence(kHandOverBank, 41, kHandOverEvents, count_of(kHandOverEvents), sequence_pass);
    s.tick = hand_over_tick;
    return run_sequence(s);
}

// Turn-in plays 301..304 into rest 3 at 305; that state and frame are forced if the wait runs out.
void c04_close_turn_in() {
    actor_start(c04_close, 1, 301);
    wait_actor_state(c04_close, {3}, 3, kCloseRestFrame, kC04StateWaitMs);
}

// The give clip posts the first board phrase at frame 133 and ends at rest 7, frame 216.
void c04_close_give() {
    actor_start(c04_close, 4, 125);
    wait_actor_state(c04_close, {7}, 7, 216, kC04StateWaitMs);
}

// Starts the turn-away without waiting; per_frame finishes it after a conversation.
void c04_start_close_turn_away() { actor_start(c04_close, 2, 327); }

void c04_close_turn_away() {
    c04_start_close_turn_away();
    wait_actor_state(c04_close, {0}, 0, 335, kC04StateWaitMs);
}

namespace {
// He must be idle or holding before the nod starts, and is holding again after it.
void nod(u16 state, u16 frame) {
    if (c04_hooded.state != 1 && c04_hooded.state != 2) c04_wait_hooded_state(1);
    actor_start(c04_hooded, state, frame);
    c04_wait_hooded_state(2);
}
}  // namespace

void c04_hooded_nod_a() { nod(5, 71); }
void c04_hooded_nod_b() { nod(4, 47); }

// The board's end and the trigger make the cycle end in 14, then 16, then the listening pose
// awaited here.
void c04_hooded_nod_listen() {
    c04_board_done = 1;
    c04_hooded_trigger = 1;
    c04_wait_hooded_state(19);
}

// State 20 plays 461..495 back to idle; the overlay is cleared at once.
void c04_hooded_rest_after_talk() {
    actor_start(c04_hooded, 20, 461);
    c04_hooded_overlay_on = 0;
}

// Only a holding figure is released to idle, at his current frame.
void c04_release_hooded_listen() {
    if (c04_hooded.state == 2) actor_start(c04_hooded, 1, c04_hooded.frame);
}

// --- handlers --------------------------------------------------------------------------------

namespace {

// A close line: the player's line with the mouth on the close-up.
void close_line(u16 phrase, u8 variant) {
    say(phrase, variant);
    c04_wait_player_close_line(kCloseBank, kCloseRestFrame);
}
// Posts the phrase, then waits until the close-up has read it and is back at rest.
void board_phrase_read(u16 phrase, u8 variant) {
    c04_set_board_phrase(phrase, variant);
    c04_wait_board_read();
}
void walk_to_point(u8 hotspot) {
    start_scripted_walk(hotspot_walk_points[hotspot].x, hotspot_walk_points[hotspot].y, hotspot_facing[hotspot], 0);
}
// Walks to the hooded hotspot's point facing 7, then brings in the close-up.
void walk_and_turn_in() {
    start_scripted_walk(hotspot_walk_points[kHooded].x, hotspot_walk_points[kHooded].y, 7, 0);
    c04_close_turn_in();
}

}  // namespace

void c04_look_exit() {
    // Variant 0 or 1 at random.
    say(1, rand_mod(2));
    c04_exit_looked = 1;
    room_c04_refresh_objects(15);
}

void c04_leave() {
    const u16 id = room_id;
    // A quick exit and phase 2 skip the exit clip.
    if (!quick_exit_request && room_c04_state != 2) {
        c04_play_exit_walk();
        if (!room_unchanged(id)) return;
    }
    // The room's music is stream 1's, also when this visit started none
    // (phase 1, a resumed game): that stream fades, no other.
    if (handover_own_channel == 255) handover_own_channel = 1;
    hand_back_music(500);
    room_id = kRoomC15FromHut;
}

// Phases 1 and 2 use variants 3 or 4; phase 0 before the name 0..2; the first look after the name
// 3 once; then 0..3.
void c04_look_hooded() {
    if (room_c04_state != 0) {
        say(3, static_cast<u8>(3 + rand_mod(2)));
    } else if (c04_name_known == 0) {
        say(3, rand_mod(3));
    } else if (c04_look_name_said == 0) {
        say(3, 3);
        c04_look_name_said = 1;
    } else {
        say(3, rand_mod(4));
    }
}

void c04_use_cable() {
    const u16 id = room_id;
    // The first pull says variants 0 and 1; later pulls 2 and 3.
    const bool first = c04_cable_pulled == 0;
    say(6, first ? 0 : 2);
    room_c04_wait();
    walk_to_point(kCable);
    if (!room_unchanged(id)) return;
    c04_play_cable_pull();
    if (!room_unchanged(id)) return;
    say(6, first ? 1 : 3);
    room_c04_wait();
    // Only the first pull switches the cable end zones to the cable end.
    if (first) {
        c04_cable_pulled = 1;
        room_c04_refresh_objects(9);
    }
}

// Already untied gives only (7, 5); otherwise the attempt, a walk along the cable and the entry
// walk run before the flag is set.
void c04_untie_cable_end() {
    if (c04_cable_end_untied == 1) {
        say(7, 5);
        return;
    }
    const u16 id = room_id;
    say(7, 0);
    room_c04_wait();
    walk_to_point(kCableEnd);
    if (!room_unchanged(id)) return;
    c04_play_untie_attempt();
    if (!room_unchanged(id)) return;
    c04_play_cable_walk();
    if (!room_unchanged(id)) return;
    c04_play_entry_walk();
    if (!room_unchanged(id)) return;
    turn_in_place(1);
    say(7, 4);
    room_c04_wait();
    // Set only after the whole chain, so an interrupted attempt runs again in full.
    c04_cable_end_untied = 1;
    room_c04_refresh_objects(11);
}

void c04_use_cable_end() {
    // An end still tied runs the untie handler; an untied one gives variant 0 or 1.
    if (c04_cable_end_untied == 0)
        c04_untie_cable_end();
    else
        say(8, rand_mod(2));
}

void c04_look_board() {
    say(11, 0);
    // The turn and second line come only with the first look.
    if (c04_board_looked) return;
    room_c04_wait();
    turn_in_place(4);
    say(11, 1);
    c04_board_looked = 1;
}

// Before any look the second look line comes first; then variant 0 or 1.
void c04_use_board() {
    if (c04_board_looked == 0) {
        say(11, 1);
        room_c04_wait();
        c04_board_looked = 1;
    }
    say(12, rand_mod(2));
}

void c04_show_object_18() {
    // Only in story stage 1 with object 2's story state 0 is the special line said.
    if (c04_story_stage == 1 && object_story_state[2] == 0)
        say(14, 0);
    else
        say_phrase(0, 10, 0);
}

void c04_give_object_5() {
    // Before the first talk the object is refused with phrase (0, 25).
    if (c04_first_talk_done == 0) {
        portrait_mood = 0;
        say_phrase(0, 25, 0);
        return;
    }
    const u16 id = room_id;
    say(9, 0);
    room_c04_wait();
    walk_and_turn_in();
    if (!room_unchanged(id)) return;
    close_line(80, 29);
    c04_hooded_nod_a();
    close_line(80, 30);
    // The object leaves the hand and inventory before the give clip.
    drop_held_object(1);
    remove_inventory_object(kObject5);
    c04_close_give();
    c04_wait_board_read();
    close_line(80, 32);
    board_phrase_read(80, 33);
    close_line(80, 34);
    board_phrase_read(80, 35);
    if (!room_unchanged(id)) return;
    c04_conversation_board();
    // Set only after the conversation, so an interrupted give can be repeated.
    c04_object5_given = 1;
}

void c04_give_object_15() {
    const u16 id = room_id;
    c04_close_turn_in();
    close_line(10, 0);
    // He must be idle before being set to hold for the hand-over.
    c04_wait_hooded_state(1);
    actor_start(c04_hooded, 2, c04_hooded.frame);
    c04_play_hand_over();
    if (!room_unchanged(id)) return;
    // The stage changes only once the hand-over clip ran through.
    c04_story_stage = 2;
    drop_held_object(1);
    remove_inventory_object(kObject15);
    close_line(10, 1);
    c04_wait_hooded_state(2);
    c04_conversation_board();
}

void c04_cut_cable() {
    // A tied end gives only (15, 0).
    if (c04_cable_end_untied == 0) {
        say(15, 0);
        return;
    }
    const u16 id = room_id;
    say(15, 1);
    room_c04_wait();
    walk_to_point(kCableEnd);
    if (!room_unchanged(id)) return;
    c04_play_cable_cut();
    if (!room_unchanged(id)) return;
    c04_cable_cut = 1;
    room_c04_refresh_objects(10);
    // The room is not drawn while the inventory reaction runs, and its render hook is restored
    // after.
    room_render_hook = do_nothing_render;
    run_inventory_reaction(kCableObject, 1, 15, 3, 0, 3, 0, 0, 0, 1, 0, 1, 0);
    room_render_hook = room_c04_render;
    c04_play_cable_walk();
    if (!room_unchanged(id)) return;
    c04_play_entry_walk();
    drop_held_object(1);
}

namespace {

void talk_later_phase() {
    turn_in_place(7);
    // The trigger keeps him in state 21 while the lines play and is reset at the end.
    c04_hooded_trigger = 1;
    // The first talk of this phase runs two exchanges; later ones one, picked at random.
    if (c04_phase2_talk_done == 0) {
        say(4, 2);
        room_c04_wait();
        c04_wait_hooded_state_room(21);
        hooded_says(4, 3);
        c04_wait_hooded_line_room();
        say(4, 4);
        room_c04_wait();
        hooded_says(4, 5);
        c04_wait_hooded_line_room();
        c04_phase2_talk_done = 1;
    } else {
        const bool other = rand_mod(2) == 0;
        say(4, other ? 6 : 4);
        room_c04_wait();
        c04_wait_hooded_state_room(21);
        hooded_says(4, other ? 7 : 5);
        c04_wait_hooded_line_room();
    }
    c04_hooded_trigger = 0;
}

// The opening exchange: three lines with pauses of 2500, 1800 and 900 ms, a turn-away and back,
// then six lines each followed by a nod.
void first_talk() {
    const u16 id = room_id;
    walk_and_turn_in();
    if (!room_unchanged(id)) return;
    close_line(80, 0);
    c04_wait_ms_scene(2500, kCloseBank, kCloseRestFrame);
    close_line(80, 1);
    c04_wait_ms_scene(1800, kCloseBank, kCloseRestFrame);
    close_line(80, 2);
    c04_wait_ms_scene(900, kCloseBank, kCloseRestFrame);
    c04_close_turn_away();
    turn_in_place(4);
    say(80, 3);
    room_c04_wait();
    turn_in_place(7);
    c04_close_turn_in();
    for (u8 v : {4, 5, 6}) {
        close_line(80, v);
        c04_hooded_nod_a();
    }
    for (u8 v : {7, 8}) {
        close_line(80, v);
        c04_hooded_nod_b();
    }
    close_line(80, 9);
    c04_hooded_nod_a();
    if (!room_unchanged(id)) return;
    c04_conversation_first();
}

}  // namespace

// Checks in order: later phases, story stage 1 (only a turn and a line), a known name, then before
// or after object 5.
void c04_talk_hooded() {
    const u16 id = room_id;
    if (room_c04_state != 0) {
        talk_later_phase();
        return;
    }
    if (c04_story_stage == 1) {
        const RoomPoint face = hotspot_face_points[kHooded];
        start_scripted_walk(player_step.x, player_step.y, direction_to(player_step.x, player_step.y, face.x, face.y),
                            0);
        say(4, rand_mod(2));
        return;
    }
    if (c04_name_known == 1) {
        walk_and_turn_in();
        if (!room_unchanged(id)) return;
        c04_hooded_trigger = 1;
        close_line(80, 73);
        c04_wait_hooded_state(19);
        // Answer variant 74 after the answer change, 73 otherwise.
        hooded_says(90, c04_answer_variant ? 74 : 73);
        c04_wait_hooded_line(kHoodedMouthBase);
        c04_conversation_voice();
        return;
    }
    if (c04_object5_given == 0) {
        if (c04_first_talk_done == 0) {
            first_talk();
        } else {
            walk_and_turn_in();
            if (!room_unchanged(id)) return;
            close_line(80, 11);
            c04_hooded_nod_b();
            c04_conversation_first();
        }
        if (!room_unchanged(id)) return;
        // Set only once the talk ran through, then the hooded names refresh.
        c04_first_talk_done = 1;
        room_c04_refresh_objects(1);
        return;
    }
    walk_and_turn_in();
    if (!room_unchanged(id)) return;
    // After object 5: a line, then writing posted with phrase (80, 37) and started from state 8.
    close_line(80, 36);
    c04_wait_hooded_state(1);
    c04_set_board_phrase(80, 37);
    actor_start(c04_hooded, 8, 181);
    c04_wait_board_read();
    c04_conversation_board();
}

// --- conversations ---------------------------------------------------------------------------

namespace {

// One option of the dialogue template; the line key's first field is 80 for every row.
struct TemplateRow {
    u8 partner, page, option;
    bool enabled;
    u8 line;
    u8 next_partner, next_page;  // 255: end
    u8 answer1, answer2;
    bool once;
};

// next_partner value that ends the conversation.
constexpr u8 kEnd = 255;
// Partners 0 and 1 form the first conversation, 2 and 3 the board, 4 and 5 the voice, matching the
// start partners of base_desc; rows (4, 0, 0) and (5, 1, 1) start disabled.
const TemplateRow kTemplateRows[] = {
    {0, 0, 0, true, 12, 1, 0, 2, 0, true},     {0, 0, 1, true, 13, 0, 0, 2, 0, true},
    {0, 0, 2, true, 14, 1, 1, 3, 0, true},     {0, 0, 3, true, 16, kEnd, 0, 1, 0, false},
    {1, 0, 0, true, 18, 1, 0, 2, 0, true},     {1, 0, 1, true, 19, 1, 0, 2, 0, true},
    {1, 0, 2, true, 20, 0, 0, 1, 0, false},    {1, 1, 0, true, 21, 1, 1, 3, 0, true},
    {1, 1, 1, true, 22, 1, 1, 3, 0, true},     {1, 1, 2, true, 24, 1, 1, 2, 0, true},
    {1, 1, 3, true, 26, 1, 1, 4, 0, true},     {1, 1, 4, true, 28, 0, 0, 1, 0, false},
    {2, 0, 0, true, 38, 2, 0, 80, 39, true},   {2, 0, 1, true, 40, 3, 0, 80, 41, true},
    {2, 0, 2, true, 42, 2, 0, 80, 43, true},   {2, 0, 3, true, 46, 3, 1, 80, 47, true},
    {2, 0, 4, true, 48, kEnd, 0, 80, 49, false},
    {3, 0, 0, true, 50, 3, 0, 80, 51, true},   {3, 0, 1, true, 52, 3, 0, 80, 53, true},
    {3, 0, 2, true, 54, 2, 0, 90, 0, false},
    {3, 1, 0, true, 55, kEnd, 0, 80, 69, true}, {3, 1, 1, true, 57, kEnd, 0, 80, 69, true},
    {3, 1, 2, true, 59, kEnd, 0, 80, 69, false},
    {4, 0, 0, false, 75, 4, 0, 90, 75, true},  {4, 0, 1, true, 77, 4, 0, 90, 77, true},
    {4, 0, 2, true, 79, 5, 0, 90, 79, true},   {4, 0, 3, true, 80, 4, 0, 90, 80, true},
    {4, 0, 4, true, 82, kEnd, 0, 90, 82, false},
    {5, 0, 0, true, 84, 5, 0, 90, 84, true},   {5, 0, 1, true, 85, 5, 0, 90, 85, true},
    {5, 0, 2, true, 86, 5, 0, 90, 86, true},   {5, 0, 3, true, 87, 4, 0, 90, 87, false},
    {5, 1, 0, true, 88, 5, 1, 90, 88, true},   {5, 1, 1, false, 89, kEnd, 0, 90, 89, true},
    {5, 2, 0, true, 91, 5, 2, 90, 91, true},   {5, 2, 1, true, 93, 5, 2, 90, 93, true},
    {5, 2, 2, true, 95, 5, 2, 90, 95, true},   {5, 2, 3, true, 97, 5, 2, 90, 97, true},
    {5, 2, 4, true, 99, 4, 0, 90, 99, false},
};

// Built once at static start; rows not listed stay zeroed.
DialogueOption* build_template() {
    static DialogueOption table[kDialogueOptionRecords] = {};
    for (const TemplateRow& r : kTemplateRows) {
        // Index is (partner * pages + page) * options per page + option.
        DialogueOption& o = table[(r.partner * kDialoguePages + r.page) * kDialogueOptionsPerPage + r.option];
        o.enabled = r.enabled ? 1 : 0;
        o.next_partner = r.next_partner;
        o.next_page = r.next_page;
        o.line_key1 = 80;
        o.line_key2 = r.line;
        o.answer_key1 = r.answer1;
        o.answer_key2 = r.answer2;
        o.mark = r.once ? 1 : 0;
        o.code = 0;
    }
    return table;
}
const DialogueOption* const kTemplate = build_template();

// The conversation waits: the choice, the lines and the panel settled.
bool settled() {
    return !speech_active && !other_speech_active && dialogue_choice_made && !dialogue_panel_opening &&
           !dialogue_panel_closing;
}
// The board waits also need the posted phrase read.
bool board_settled() { return settled() && !c04_board_phrase_pending(); }
void options() {
    track_dialogue_option();
    slide_dialogue_panel();
}
void close_scene() { room_c04_render_scene(kCloseBank, c04_close.frame); }
void nod_speech() {
    c04_player_close_speech(kCloseRestFrame);
    c04_close_tick();
}
void board_speech() {
    c04_close_tick_talking();
    advance_speaker_29_speech(1);
}
void voice_speech() {
    c04_player_close_speech(kCloseRestFrame);
    c04_close_tick();
    c04_hooded_speech(1, kHoodedMouthBase);
}

// Waits with the mouth on the close-up while the hooded figure ticks.
void dialogue_wait_nod() { run_steps(settled, {nod_speech, c04_hooded_tick, options, close_scene}); }
void dialogue_wait_board() { run_steps(board_settled, {board_speech, c04_hooded_tick, options, close_scene}); }
void dialogue_wait_voice() { run_steps(settled, {voice_speech, c04_hooded_tick, options, close_scene}); }

// The first conversation: the hooded man nods by the answer's first field.
void nod_by_code(ConversationTurn& turn) {
    // The first conversation's answer_key1 picks the nods: 3 is a then b, 4 is b then a.
    switch (turn.record->answer_key1) {
        case 1: c04_hooded_nod_a(); break;
        case 2: c04_hooded_nod_b(); break;
        case 3: c04_hooded_nod_a(); c04_hooded_nod_b(); break;
        case 4: c04_hooded_nod_b(); c04_hooded_nod_a(); break;
        default: break;
    }
}
void first_on_menu() {
    say(80, 16);
    dialogue_wait_nod();
    c04_hooded_nod_a();
}
// Until the first talk is done the player turns and says (80, 10).
void first_on_end() {
    c04_start_close_turn_away();
    c04_release_hooded_listen();
    conversation_default_on_end();
    if (c04_first_talk_done == 0) {
        turn_in_place(4);
        say(80, 10);
    }
}

// The board: the answer is written, then read out.
void board_adjust() {
    // Only in story stage 2: page 1 of partner 3 gets new answers 56, 58 and 60, and options 0 and
    // 1 lead back to partner 3.
    if (c04_story_stage != 2) return;
    DialogueOption& a = conversation_option(3, 1, 0);
    DialogueOption& b = conversation_option(3, 1, 1);
    a.next_partner = 3;
    b.next_partner = 3;
    a.answer_key1 = 80;
    a.answer_key2 = 56;
    b.answer_key1 = 80;
    b.answer_key2 = 58;
    DialogueOption& c = conversation_option(3, 1, 2);
    c.answer_key1 = 80;
    c.answer_key2 = 60;
}
void board_answer(ConversationTurn& turn) {
    // The answer is posted to the board and read out rather than spoken.
    c04_set_board_phrase(turn.record->answer_key1, turn.record->answer_key2);
    dialogue_wait_board();
}
void board_line(u16 phrase, u8 variant) {
    say(phrase, variant);
    dialogue_wait_board();
}
void board_write(u16 phrase, u8 variant) {
    c04_set_board_phrase(phrase, variant);
    dialogue_wait_board();
}
bool board_extras(ConversationTurn& turn) {
    // Option 2 of the board's first page adds a spoken and a written line.
    if (turn.partner == 2 && turn.page == 0 && turn.option == 2) {
        board_line(80, 44);
        board_write(80, 45);
        return false;
    }
    if (turn.partner != 3 || turn.page != 1) return false;
    // Story stage 0 on page 1: three lines, the board's end, a nod and stage 1.
    if (c04_story_stage == 0) {
        board_line(80, 70);
        board_write(80, 71);
        c04_board_done = 1;
        board_line(80, 72);
        c04_hooded_nod_a();
        c04_story_stage = 1;
        return false;
    }
    if (turn.option != 2) return false;
    // The hooded man gives his name, aloud.
    board_line(80, 61);
    c04_wait_ms_scene(600, kCloseBank, kCloseRestFrame);
    board_line(80, 62);
    c04_hooded_nod_listen();
    for (u8 v = 62; v <= 68; ++v) {
        if (v >= 63) {
            say(80, v);
            dialogue_wait_board();
        }
        hooded_says(90, v);
        c04_wait_hooded_line(kHoodedMouthBase);
    }
    // Set after the reveal, then the voice conversation runs from inside this turn.
    c04_name_known = 1;
    room_c04_refresh_objects(1);
    c04_conversation_voice();
    return true;
}
void board_on_menu() {
    board_line(80, 48);
    board_write(80, 49);
}
void board_on_end() {
    c04_board_done = 1;
    c04_start_close_turn_away();
    c04_release_hooded_listen();
    conversation_default_on_end();
}

// The voice: the hooded man answers aloud.
void voice_answers() {
    // Only with answer variant 1: four answers change, options 1 and 3 lead to partner 5 pages 2
    // and 1, and option 2 is disabled.
    if (c04_answer_variant != 1) return;
    conversation_option(4, 0, 0).answer_key2 = 76;
    conversation_option(4, 0, 1).answer_key2 = 78;
    conversation_option(4, 0, 3).answer_key2 = 81;
    conversation_option(4, 0, 4).answer_key2 = 83;
    DialogueOption& to_52 = conversation_option(4, 0, 1);
    to_52.next_partner = 5;
    to_52.next_page = 2;
    DialogueOption& to_51 = conversation_option(4, 0, 3);
    to_51.next_partner = 5;
    to_51.next_page = 1;
    conversation_option(4, 0, 2).enabled = 0;
}
void voice_adjust() {
    // At progress 2 of the other room's flags two options become available.
    if (c10_flags[kC10ChapterProgress] == 2) {
        conversation_option(4, 0, 0).enabled = 1;
        conversation_option(5, 1, 1).enabled = 1;
    }
    voice_answers();
}
bool voice_extras(ConversationTurn& turn) {
    if (turn.partner != 5) return false;
    // Option 3 of page 0 sets answer variant 1 and enables options, the first only at progress 2.
    if (turn.page == 0 && turn.option == 3) {
        c04_answer_variant = 1;
        if (c10_flags[kC10ChapterProgress] == 2) conversation_option(4, 0, 0).enabled = 1;
        for (u8 option : {1, 3, 4}) conversation_option(4, 0, option).enabled = 1;
        voice_answers();
    } else if (turn.page == 1 && turn.option == 1) {
        say(80, 90);
        dialogue_wait_voice();
        fade_out(50);
        room_c04_state = 1;
        c10_flags[5] = 1;
        room_id = kRoomC10FromHut;
    } else if (turn.page == 2 && turn.option <= 3) {
        // Lines for options 0..3 of page 2.
        static const u8 kLines[4] = {92, 94, 96, 98};
        say(80, kLines[turn.option]);
        dialogue_wait_voice();
    }
    return false;
}
void voice_on_menu() {
    say(80, 82);
    dialogue_wait_voice();
    hooded_says(90, conversation_option(4, 0, 4).answer_key2);
    dialogue_wait_voice();
}
void voice_on_end() {
    c04_start_close_turn_away();
    c04_hooded_rest_after_talk();
    conversation_default_on_end();
}

// Every conversation starts at page 0 of its partner and colours answers 29.
ConversationDesc base_desc(u8 partner, void (*wait)()) {
    ConversationDesc d;
    d.options_template = kTemplate;
    d.start_partner = partner;
    d.start_page = 0;
    d.wait = wait;
    d.answer_colour = 29;
    return d;
}

// Opens the dialogue at page 0 with a choice counted as made and pointer mode 0.
void start_conversation() {
    dialogue_page = 0;
    dialogue_choice_made = 1;
    cursor_mode = 0;
}

}  // namespace

const DialogueOption* c04_dialogue_template() { return kTemplate; }

void c04_conversation_first() {
    ConversationDesc d = base_desc(0, dialogue_wait_nod);
    d.say_answer = nod_by_code;
    d.on_menu = first_on_menu;
    d.on_end = first_on_end;
    start_conversation();
    run_conversation(d);
}

void c04_conversation_board() {
    ConversationDesc d = base_desc(2, dialogue_wait_board);
    d.adjust = board_adjust;
    d.say_answer = board_answer;
    d.extras = board_extras;
    d.on_menu = board_on_menu;
    d.on_end = board_on_end;
    start_conversation();
    run_conversation(d);
}

void c04_conversation_voice() {
    ConversationDesc d = base_desc(4, dialogue_wait_voice);
    d.adjust = voice_adjust;
    d.extras = voice_extras;
    d.on_menu = voice_on_menu;
    d.on_end = voice_on_end;
    start_conversation();
    run_conversation(d);
}

// --- texts -----------------------------------------------------------------------------------

namespace {

// Texts of the room's own making (the game gives no wording for them).
constexpr char kLaterHoodedName[] = "KUTTENTR\xC4GER";
constexpr char kLookHooded[] = "BETRACHTE DEN KUTTENTR\xC4GER";
constexpr char kTalkHooded[] = "SPRICH MIT DEM KUTTENTR\xC4GER";
constexpr char kPullCableEnd[] = "ZIEH AM KABELENDE";
constexpr char kLookNamed[] = "BETRACHTE DEN SCHREIBER";
constexpr char kTalkNamed[] = "SPRICH MIT DEM SCHREIBER";
constexpr char kLookMute[] = "BETRACHTE DEN STUMMEN";
constexpr char kWriteToMute[] = "SCHREIB DEM STUMMEN";
constexpr char kGiveHooded[] = "GIB # DEM KUTTENTR\xC4GER";
constexpr char kCutCable[] = "SCHNEIDE DAS KABEL MIT # DURCH";
constexpr char kCutCableOff[] = "SCHNEIDE DAS KABEL MIT # AB";

// Spare 10 and 11 hold the later names, copied onto the hooded hotspot by refresh part 1.
const HotspotName kNames[] = {
    {kExit, "AUSGANG"},
    {kHooded, "KUTTENTR\xC4GER"},
    {kCable, "KABEL"},
    {kCableEnd, "KABELENDE"},
    {kBoard, "TAFEL"},
    {kSpare10, kLaterHoodedName},
    {kSpare11, kC04HoodedNameText},
};
const VerbText kVerbs[] = {
    {kHooded, kLook, kLookHooded},
    {kHooded, kTalk, kTalkHooded},
    {kCableEnd, kUse, kPullCableEnd},
    {kSpare10, kLook, kLookNamed},
    {kSpare10, kTalk, kTalkNamed},
    {kSpare10, kUse, "ENTKNOTE  DAS ENDE DES KABELS"},
    {kSpare11, kLook, kLookMute},
    {kSpare11, kTalk, kWriteToMute},
};
const ComboText kCombos[] = {
    {kTemplateObject, kHooded, kGiveHooded},
    {kKnife, kCable, kCutCable},
    {kTemplateObject, kCable, kCutCableOff},
};
const RoomTextSet kTexts = {kNames, sizeof kNames / sizeof kNames[0], "GEH IN RICHTUNG",
                            kVerbs, sizeof kVerbs / sizeof kVerbs[0], kCombos, sizeof kCombos / sizeof kCombos[0]};

}  // namespace

void room_c04_texts() { apply_room_text_set(kTexts); }

// --- constant data ---------------------------------------------------------------------------

namespace {

const HotspotRecord kHotspotRecords[] = {
    {kExit, {774, 433}, {1200, 600}, 3, 4, 4, 5, 1},
    {kHooded, {479, 396}, {400, 360}, 7, 1, 2, 0, 0},
    {kCable, {860, 371}, {920, 385}, 3, 1, 1, 0, 0},
    {kCableEnd, {774, 433}, {920, 385}, 3, 1, 1, 0, 0},
    {kBoard, {0, 0}, {920, 550}, 0, 1, 1, 0, 0},
};

// Looking at the cable end runs the untie slot.
const HotspotActionRow kActions[] = {
    {kExit, kLook, kSlotLookExit, APPROACH_TURN},      {kExit, kWalk, kSlotLeave, APPROACH_FACE},
    {kHooded, kLook, kSlotLookHooded, APPROACH_TURN},  {kHooded, kTalk, kSlotTalkHooded, APPROACH_STAY},
    {kCable, kLook, kSlotLookCable, APPROACH_TURN},    {kCable, kUse, kSlotUseCable, APPROACH_TURN},
    {kCableEnd, kLook, kSlotUntie, APPROACH_TURN},     {kCableEnd, kUse, kSlotUseCableEnd, APPROACH_TURN},
    {kBoard, kLook, kSlotLookBoard, APPROACH_TURN},    {kBoard, kUse, kSlotUseBoard, APPROACH_TURN},
};

// The knife on the cable or its end runs the same cut slot.
const ObjectActionRow kObjectActions[] = {
    {kObject5, kHooded, kSlotGive5, APPROACH_TURN},  {kObject15, kHooded, kSlotGive15, APPROACH_FACE},
    {kObject14, kHooded, kSlotShow14, APPROACH_TURN}, {kObject18, kHooded, kSlotShow18, APPROACH_TURN},
    {kKnife, kCable, kSlotCut, APPROACH_TURN},        {kKnife, kCableEnd, kSlotCut, APPROACH_TURN},
};

}  // namespace

void room_c04_init_data() {
    // A 1224 by 600 room with no scroll range.
    room_width = 1224;
    room_height = 600;
    scroll_min_x = scroll_max_x = 0;
    scroll_min_y = scroll_max_y = 0;
    scroll_anchor_x = scroll_anchor_y = 0;
    scroll_factor_x = scroll_factor_y = 0.0f;

    depth_split_y_a[0] = 420;
    depth_scale_at_a[0] = 335;
    depth_split_y_b[0] = 510;
    depth_scale_at_b[0] = 370;
    depth_split_y_a[1] = 360;
    depth_scale_at_a[1] = 305;
    depth_split_y_b[1] = 420;
    depth_scale_at_b[1] = 335;
    // Line through (420, 335) and (510, 370): 420 * 0.3889 + 171.67 = 335.
    depth_slope_1 = 0.388888896f;
    depth_offset_1 = 171.666672f;
    // Line through (360, 305) and (420, 335): 360 * 0.5 + 125 = 305.
    depth_slope_2 = 0.5f;
    depth_offset_2 = 125.0f;

    // Tints for light zones 1..3, each darker than the last.
    static const u8 tints[3][4] = {{90, 90, 90, 80}, {80, 80, 80, 50}, {70, 70, 70, 30}};
    for (int zone = 1; zone <= 3; ++zone) {
        std::memcpy(light_tints[zone], tints[zone - 1], 4);
        zone_shadow_colours[zone] = 0;
    }
    // 255 marks no light zone current.
    current_light_zone = 255;
    particle_group_count = 0;

    apply_hotspot_records(kHotspotRecords);
    set_default_object_rows(kChapterCObjects, kBoard);
    apply_hotspot_actions(kActions);
    apply_object_actions(kObjectActions);
}
