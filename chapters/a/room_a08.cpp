// Room A08, the cockpit of the seaplane: a fixed close-up without the
// player, whose hand reaches for the controls. The lever that opens the bow
// hatch (room A05 reads a05_flags[4]) springs back unless something blocks
// it; the panel's compartments are two banks read again from the room file
// whenever one opens.
#include "chapters/a/room_a08.h"

#include "chapters/a/ambience.h"
#include "chapters/a/common_block.h"
#include "chapters/common/room_frame.h"
#include "chapters/common/room_main.h"
#include "chapters/common/room_render.h"
#include "chapters/common/sequence.h"
#include "engine/game_state.h"
#include "engine/random.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "engine/window.h"
#include "scene/camera.h"
#include "scene/character_sprites.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/player_draw.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/status_line.h"
#include "scene/text_tables.h"

u16 a08_hand_bank = 6, a08_hand_frame = 10, a08_hand_state, a08_hand_pause;
u8 a08_lever_frame, a08_panel_frame;
u8 a08_lever_dirty, a08_panel_dirty, a08_hand_dirty;
u32 a08_panel_place = kNoBank, a08_panel_place_bytes;

namespace {

constexpr char kRoomFile[] = "RESOURCE.A08";

// Banks.
constexpr u8 kBankHandIn = 4;     // the hand comes into view and leaves
constexpr u8 kBankHandRest = 6;   // rest poses 0-20; the take-off (1081)
constexpr u8 kBankFidget = 8;
constexpr u8 kBankStickBase = 10;  // drawn behind the hand, left out while it holds the stick
constexpr u8 kBankStick = 12;
constexpr u8 kBankRadio = 14;
constexpr u8 kBankUpperLever = 16;  // the upper lever at rest
constexpr u8 kBankUpperPull = 18;
constexpr u8 kBankLever = 20;
constexpr u8 kBankLeverPull = 22;
constexpr u8 kBankPanelHand = 24;
constexpr u8 kBankPanel = 26;
constexpr u8 kBankBlock = 28;
constexpr u8 kBankTake = 30;
constexpr u8 kBankTakeoffBlock = 32;  // blocks 32/33 of entry 1081, recorded here

constexpr u16 kRestFrame = 10;

// Handler slots.
constexpr u16 kLookDoor = 301, kLeaveDoor = 302, kLookPanel = 303, kUsePanel = 304, kLookColumn = 305,
              kUseStick = 306, kLookStick = 307, kLookRadio = 308, kUseRadio = 309, kLookLever = 310,
              kUseLever = 311, kLookUpper = 312, kUseUpper = 313, kLookLeft = 314, kOpenLeft = 315,
              kLookRight = 316, kOpenRight = 317, kLookGauges = 318, kUseGauges = 319, kLookShelf = 320,
              kUseShelf = 321, kLookPocket = 322, kUsePocket = 323, kBlockLever = 324;

// Hotspots.
constexpr u8 kDoor = 1, kPanel = 2, kStick = 3, kColumn = 4, kRadio = 5, kLever = 6, kUpperLever = 7,
             kLeftCompartment = 8, kRightCompartment = 9, kGauges = 10, kShelf = 11, kPocket = 12;

// Objects.
constexpr u8 kTheLever = 1, kThePanel = 2, kTheShelf = 7, kThePocket = 8, kTheSpareSentence = 11;
constexpr u8 kObjectWedge = 15;   // blocks the lever
constexpr u8 kObjectSpare = 20;   // holds the sentence object 15 takes on the lever later
constexpr u8 kObjectLeft = 5, kObjectRight = 11, kObjectShelf = 18;

// a08_compartments: bit 0 the middle compartment; bit 2 the side
// compartment of hotspot 8, bit 1 that of hotspot 9.
constexpr u8 kMiddleOpen = 1, kRightOpen = 2, kLeftOpen = 4;

// a08_lever_state.
constexpr u8 kLeverUp = 0, kLeverHeld = 1, kLeverBlocked = 2;
constexpr u8 kMostPulls = 5;

// The tick consumers the room hands out at its registration.
TickFlag* hand_tick;
TickFlag* panel_tick;
TickFlag* fast_tick;
TickFlag* second_tick;

// Set from the opening's step 10 on: the panel counts up on its own tick.
bool panel_counting;

bool left_or_quit() { return quit_requested.load() != 0 || room_id == kRoomQuit; }
int random_below(int n) { return game_rand() % n; }

void say(u16 phrase, u8 variant) { say_phrase(1, phrase, variant); }
void copy_sentence(char* to, const char* from) { store_text(to, from); }

// Effects are placed in the cockpit, at full volume, one pass.
void effect(i32 entry, f32 x, f32 y, f32 z) { play_effect(entry, x, y, z, 1.0f, 1); }

// --- layers ----------------------------------------------------------------------------------

u8 zero_frame = 0;
bool upper_lever_shown() { return !(a08_hand_bank == kBankUpperPull && a08_hand_frame >= 12); }
bool lever_shown() { return !(a08_hand_bank == kBankBlock && a08_hand_frame >= 15); }
bool stick_base_shown() { return a08_hand_bank != kBankStick; }

// Back to front; the hand is the render variant, drawn last.
const RoomLayer kLayers[] = {
    {LAYER_SPRITE, kBankUpperLever, &zero_frame, nullptr, nullptr, upper_lever_shown},
    {LAYER_SPRITE, kBankLever, &a08_lever_frame, &a08_lever_dirty, nullptr, lever_shown},
    {LAYER_SPRITE, kBankStickBase, &zero_frame, nullptr, nullptr, stick_base_shown},
    {LAYER_SPRITE, kBankPanel, &a08_panel_frame, &a08_panel_dirty, nullptr, nullptr},
};

}  // namespace

// --- renders ---------------------------------------------------------------------------------

int room_a08_render() {
    set_render_variant(static_cast<u8>(a08_hand_bank), a08_hand_frame);
    int result = room_render();
    a08_hand_dirty = 0;
    return result;
}

int room_a08_render_stick() {
    set_render_variant_pair(static_cast<u8>(a08_hand_bank), a08_hand_frame, kBankUpperLever, 0);
    int result = room_render();
    a08_hand_dirty = 0;
    return result;
}

namespace {

// A sequence's step: the hand shows the sequence's frame.
int show_hand(u8 bank, u16 frame) {
    if (a08_hand_bank != bank || a08_hand_frame != frame) a08_hand_dirty = 1;
    a08_hand_bank = bank;
    a08_hand_frame = frame;
    return room_a08_render();
}
int show_hand_stick(u8 bank, u16 frame) {
    a08_hand_bank = bank;
    a08_hand_frame = frame;
    a08_hand_dirty = 1;
    return room_a08_render_stick();
}

void hand_at(u16 bank, u16 frame) {
    a08_hand_bank = bank;
    a08_hand_frame = frame;
    a08_hand_dirty = 1;
}

void hand_at_rest() {
    hand_at(kBankHandRest, kRestFrame);
    a08_hand_state = 0;
    a08_hand_pause = 0;
}

}  // namespace

// --- the hand and the lever ------------------------------------------------------------------

namespace {

// One step of a fidget played out: up to 19 and, from state 10, down to 0
// and back to the rest pose. `restart`: states 7 and 8 begin again at 7
// (the idle); without it every fidget ends at 19 (a08_hand_to).
void fidget_step(bool restart) {
    if (a08_hand_state >= 7 && a08_hand_state <= 9) {
        if (a08_hand_frame < 19) {
            ++a08_hand_frame;
        } else if (restart && a08_hand_state < 9) {
            ++a08_hand_state;
            a08_hand_frame = 7;
        } else {
            a08_hand_state = 10;
        }
    } else if (a08_hand_frame > 0) {
        --a08_hand_frame;
    } else {
        hand_at_rest();
        return;
    }
    a08_hand_dirty = 1;
}

bool in_fidget() { return a08_hand_bank == kBankFidget && a08_hand_state >= 7 && a08_hand_state <= 10; }

// One step of the hand towards rest pose n.
void hand_step_to(u16 n) {
    if (in_fidget()) {
        fidget_step(false);
        return;
    }
    if (a08_hand_bank != kBankHandRest) {
        hand_at(kBankHandRest, kRestFrame);
        return;
    }
    if (a08_hand_frame < n) {
        ++a08_hand_frame;
        a08_hand_dirty = 1;
    } else if (a08_hand_frame > n) {
        --a08_hand_frame;
        a08_hand_dirty = 1;
    }
}

}  // namespace

void a08_hand_to(u16 frame) {
    while (!left_or_quit()) {
        if (a08_hand_bank == kBankHandRest && a08_hand_frame == frame && !a08_hand_dirty) break;
        run_chapter_a_ambience();
        a08_run_lever_timer();
        if (!hand_tick || take_tick(*hand_tick)) hand_step_to(frame);
        room_a08_render();
        pump_frame();
    }
    a08_hand_state = 0;
    a08_hand_pause = 0;
}

// The idle states: 0 at rest; 1 risen one frame and 4 sunk one frame, each
// holding for its pause; 2, 3, 5 and 6 going back to the rest frame one
// frame a tick (2 and 5 are what handlers leave after a look above or below
// rest); 7-9 the fidgets of bank 8 (7 runs three times up to 19, 8 twice,
// 9 once); 10 the fidget's way back to 0, then the rest pose.
void a08_hand_idle() {
    if (speech_active || other_speech_active) return;
    if (!hand_tick || !take_tick(*hand_tick)) return;
    switch (a08_hand_state) {
        case 0:
            if (a08_hand_bank != kBankHandRest) return;
            if (random_below(160) == 0) {
                ++a08_hand_frame;
                a08_hand_state = 1;
                a08_hand_pause = static_cast<u16>(16 + random_below(5));
            } else if (random_below(160) == 0) {
                if (a08_hand_frame) --a08_hand_frame;
                a08_hand_state = 4;
                a08_hand_pause = static_cast<u16>(4 - random_below(5));
            } else if (random_below(240) == 0) {
                a08_hand_bank = kBankFidget;
                a08_hand_frame = 0;
                a08_hand_state = static_cast<u16>(7 + random_below(3));
            } else {
                return;
            }
            a08_hand_dirty = 1;
            return;
        case 1:
        case 4:
            if (a08_hand_pause) {
                --a08_hand_pause;
                return;
            }
            a08_hand_state = a08_hand_state == 1 ? 3 : 6;
            return;
        case 2:
        case 3:
        case 5:
        case 6:
            if (a08_hand_bank != kBankHandRest) {
                hand_at_rest();
                return;
            }
            hand_step_to(kRestFrame);
            if (a08_hand_frame == kRestFrame) a08_hand_state = 0;
            return;
        case 7:
        case 8:
        case 9:
        case 10:
            fidget_step(true);
            return;
        default:
            hand_at_rest();
            return;
    }
}

void a08_hand_ready() {
    if (a08_hand_state == 0 && a08_hand_bank == kBankHandRest && a08_hand_frame == kRestFrame) return;
    a08_hand_to(kRestFrame);
}

namespace {

// The lever springs back: its sounds, the lever running up on the 40 ms
// tick, the refresh, the hatch flag, and the player's remark.
void lever_springs_back() {
    hide_cursor();
    a08_lever_state = kLeverUp;
    effect(54, 250.0f, 0.0f, 400.0f);
    effect(51, 512.0f, 800.0f, 400.0f);
    if (fast_tick) fast_tick->store(1);
    while (a08_lever_frame > 0 && !left_or_quit()) {
        run_chapter_a_ambience();
        if (!fast_tick || take_tick(*fast_tick)) {
            --a08_lever_frame;
            a08_lever_dirty = 1;
        }
        room_a08_render();
        pump_frame();
    }
    room_a08_refresh_objects(255);
    a08_hand_to(7);
    a05_flags[4] = 0;
    u8 variant = 2;
    if (a08_spring_remarks == 0)
        variant = a05_flags[9] ? 0 : 3;
    else if (a08_spring_remarks == 1)
        variant = 1;
    say(22, variant);
    if (a08_spring_remarks < 2) ++a08_spring_remarks;
    a08_spring_seen = 1;
    a08_hand_state = 5;
    show_cursor();
}

}  // namespace

void a08_run_lever_timer() {
    if (a08_lever_state != kLeverHeld || !second_tick || !take_tick(*second_tick)) return;
    if (a08_lever_timer) --a08_lever_timer;
    if (a08_lever_timer == 0 && cursor_visible) lever_springs_back();
}

// --- the wait family -------------------------------------------------------------------------

namespace {

bool speech_over() { return !speech_active; }
void speech_quiet() { update_player_speech_no_mouth(0); }
void render_step() { room_render_hook(); }

}  // namespace

void room_a08_wait() {
    WaitSpec wait;
    wait.done = speech_over;
    wait.steps[0] = speech_quiet;
    wait.steps[1] = a08_run_lever_timer;
    wait.steps[2] = render_step;
    run_wait(wait);
}

// --- registration ----------------------------------------------------------------------------

namespace {

void look_door();
void leave_door();
void look_panel();
void use_panel();
void look_column();
void use_stick();
void look_stick();
void look_radio();
void use_radio();
void look_lever();
void use_lever();
void look_upper_lever();
void use_upper_lever();
void look_left();
void open_left();
void look_right();
void open_right();
void look_gauges();
void use_gauges();
void look_shelf();
void use_shelf();
void look_pocket();
void use_pocket();
void block_lever();

void store_hooks() {
    room_wait_hook = room_a08_wait;
    room_render_hook = room_a08_render;
    room_sound_detail_hook = do_nothing;
    hand_tick = room_tick_flag(60);
    panel_tick = room_tick_flag(60);
    fast_tick = room_tick_flag(40);
    second_tick = room_tick_flag(1000);
}

void store_slots() {
    handler_table[kLookDoor] = look_door;
    handler_table[kLeaveDoor] = leave_door;
    handler_table[kLookPanel] = look_panel;
    handler_table[kUsePanel] = use_panel;
    handler_table[kLookColumn] = look_column;
    handler_table[kUseStick] = use_stick;
    handler_table[kLookStick] = look_stick;
    handler_table[kLookRadio] = look_radio;
    handler_table[kUseRadio] = use_radio;
    handler_table[kLookLever] = look_lever;
    handler_table[kUseLever] = use_lever;
    handler_table[kLookUpper] = look_upper_lever;
    handler_table[kUseUpper] = use_upper_lever;
    handler_table[kLookLeft] = look_left;
    handler_table[kOpenLeft] = open_left;
    handler_table[kLookRight] = look_right;
    handler_table[kOpenRight] = open_right;
    handler_table[kLookGauges] = look_gauges;
    handler_table[kUseGauges] = use_gauges;
    handler_table[kLookShelf] = look_shelf;
    handler_table[kUseShelf] = use_shelf;
    handler_table[kLookPocket] = look_pocket;
    handler_table[kUsePocket] = use_pocket;
    handler_table[kBlockLever] = block_lever;
}

}  // namespace

// No depth, shear, walk or snap hook: nothing walks here.
void room_a08_register() { room_register(store_hooks, store_slots); }

// --- the object refresh ----------------------------------------------------------------------

void room_a08_refresh_objects(u8 object) {
    const bool all = object == 255;
    if (all || object == kTheLever) {
        u8 source = 0;
        if (a08_lever_state == kLeverBlocked) {
            a08_lever_frame = 4;
            source = 19;
        } else if (a08_lever_state == kLeverHeld) {
            a08_lever_frame = 3;
            source = a08_lever_pulls ? 16 : 0;
        } else {
            a08_lever_frame = 0;
            source = a08_lever_pulls ? 15 : 0;
        }
        if (source) copy_sentence(hotspot_verb_texts[kLever][2], hotspot_verb_texts[source][2]);
        a08_lever_dirty = 1;
    }
    if (all || object == kThePanel) {
        const bool middle = a08_compartments & kMiddleOpen;
        a08_panel_frame = middle ? 8 : 0;
        copy_sentence(hotspot_verb_texts[kPanel][2], hotspot_verb_texts[middle ? 13 : 14][2]);
        // The side compartments answer as themselves only while they are
        // closed inside the open middle one.
        for (int zone = 0; zone < 256; ++zone) {
            u8 h = zone_hotspot_table_saved[zone];
            if ((h == kLeftCompartment && (!middle || (a08_compartments & kLeftOpen))) ||
                (h == kRightCompartment && (!middle || (a08_compartments & kRightOpen))))
                h = kPanel;
            zone_hotspot_table[zone] = h;
        }
        a08_panel_dirty = 1;
    }
    if ((all || object == kTheShelf) && a08_item18_taken == 1)
        copy_sentence(hotspot_verb_texts[kShelf][2], hotspot_verb_texts[17][2]);
    if ((all || object == kThePocket) && a08_hotspot12_done == 1)
        copy_sentence(hotspot_verb_texts[kPocket][2], hotspot_verb_texts[18][2]);
    // Only a refresh of all: nothing refreshes object 11 alone.
    if (all && a08_spring_remarks != 0)
        copy_sentence(object_on_hotspot_texts[kObjectWedge][kLever], object_on_hotspot_texts[kObjectSpare][kLever]);
    (void)kTheSpareSentence;
}

// --- entries ---------------------------------------------------------------------------------

namespace {

void sequence_upkeep() { a08_run_lever_timer(); }
void sequence_upkeep_speaking() {
    a08_run_lever_timer();
    update_player_speech_no_mouth(0);
}

// Every hand sequence of the room: the hand's frames by step, on the hand's
// 60 ms consumer unless it says otherwise.
WaitEnd run_hand_sequence(Sequence s) {
    if (!s.tick && !s.tick_after) s.tick = hand_tick;
    if (!s.render) s.render = show_hand;
    if (!s.layer_update) s.layer_update = sequence_upkeep;
    a08_hand_bank = s.bank;
    a08_hand_frame = sequence_frame(s.frames, s.frame_count, 0);
    a08_hand_dirty = 1;
    return run_sequence(s);
}

template <size_t N>
Sequence hand_sequence(u8 bank, const u16 (&frames)[N], bool skippable = false) {
    Sequence s;
    s.bank = bank;
    s.steps = static_cast<u16>(N - 1);
    s.frames = frames;
    s.frame_count = static_cast<u16>(N);
    s.skippable = skippable;
    return s;
}

// The hand comes into view: frames 0-17 of bank 4.
const u16 kHandInFrames[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
const SequenceEvent kHandInEvents[] = {
    {1, SEQ_EFFECT, 61, 1, 1, 0, 230.0f, 0.0f, 400.0f},
    {13, SEQ_ROOM_SAMPLE, 4, 4, 1, 0, 230.0f, 0.0f},
    {15, SEQ_ROOM_SAMPLE, 4, 4, 1, 0, 230.0f, 0.0f},
};

// The first arrival's lowering run: down to 6 (the first step at once),
// five ticks there, up to 17, five ticks there, down to 10.
const u16 kLoweringFrames[] = {9,  8,  7,  6,  6,  6,  6,  6,  6,  7,  8,  9,  10, 11, 12, 13,
                               14, 15, 16, 17, 17, 17, 17, 17, 17, 16, 15, 14, 13, 12, 11, 10};

// The take-off: bank 6 frames 0-40, then to 50 while the line runs, then to 65.
const u16 kTakeoffFirst[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                             21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
const SequenceEvent kTakeoffFirstEvents[] = {{6, SEQ_ROOM_SAMPLE, 0, 4, 1, 0, 512.0f, 0.0f}};
const u16 kTakeoffSecond[] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50};
const u16 kTakeoffThird[] = {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65};
const SequenceEvent kTakeoffThirdEvents[] = {
    {9, SEQ_ROOM_SAMPLE, 0, 4, 1, 0, 512.0f, 0.0f},
    {15, SEQ_ROOM_SAMPLE, 0, 4, 1, 0, 512.0f, 0.0f},
};

bool skipped_to_a10() {
    if (!skip_flag) return false;
    room_id = kRoomA08SkippedTakeoff;
    return true;
}

}  // namespace

void room_a08_entry_1080() {
    Sequence in = hand_sequence(kBankHandIn, kHandInFrames);
    in.events = kHandInEvents;
    in.event_count = 3;
    run_hand_sequence(in);
    hand_at_rest();
    if (!a08_intro_said) {
        say(0, 1);
        Sequence lowering = hand_sequence(kBankHandRest, kLoweringFrames);
        lowering.layer_update = sequence_upkeep_speaking;
        run_hand_sequence(lowering);
        hand_at_rest();
        room_wait_hook();
        say(0, 2);
        room_wait_hook();
        a08_intro_said = 1;
    } else if (random_below(4) == 0) {
        say(0, static_cast<u8>(3 + random_below(2)));
    }
}

void room_a08_entry_1081() {
    // Esc skips the take-off however the room was entered.
    cutscene_running = 1;
    Sequence first = hand_sequence(kBankHandRest, kTakeoffFirst, true);
    first.events = kTakeoffFirstEvents;
    first.event_count = 1;
    run_hand_sequence(first);
    if (left_or_quit() || skipped_to_a10()) return;
    say(0, 0);
    Sequence second = hand_sequence(kBankHandRest, kTakeoffSecond, true);
    second.layer_update = sequence_upkeep_speaking;
    run_hand_sequence(second);
    if (left_or_quit() || skipped_to_a10()) return;
    Sequence third = hand_sequence(kBankHandRest, kTakeoffThird, true);
    third.events = kTakeoffThirdEvents;
    third.event_count = 2;
    run_hand_sequence(third);
    if (left_or_quit() || skipped_to_a10()) return;
    room_id = kRoomA08Exit;
}

// --- the main --------------------------------------------------------------------------------

namespace {

const RoomEntry kEntries[] = {
    {kRoomA08First, room_a08_entry_1080, false},
    {kRoomA08Takeoff, room_a08_entry_1081, true},
};

// Before anything else: the listener, and the hand at rest (the hand is not
// saved, so a resumed cockpit shows it at rest too).
void before_load() {
    set_listener_position(512.0f, 0.0f);
    hand_at_rest();
    panel_counting = false;
}

void fresh_setup() {
    inventory_open = 0;
    scroll_x = 0;
    scroll_y = 0;
    drawn_scroll_x = 32767;
}

void per_frame() {
    a08_hand_idle();
    run_chapter_a_ambience();
    a08_run_lever_timer();
}

bool read_panel_and_takeoff(FILE* file);

RoomLoader make_loader() {
    RoomLoader loader;
    loader.file_name = kRoomFile;
    loader.shows_player = false;
    loader.init_data = room_a08_init_data;
    loader.texts = room_a08_texts;
    loader.bank_form = BANKS_FIXED_COUNT;
    loader.bank_count = 28;
    loader.min_block_count = 40;
    loader.alternative_banks = read_panel_and_takeoff;
    loader.sprite_sets = {15, {4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, kBankTakeoffBlock}};
    loader.copy_walk_tables = false;
    loader.refresh_before_registration = true;
    loader.register_room = room_a08_register;
    loader.refresh_objects = room_a08_refresh_objects;
    return loader;
}

const RoomLoader kLoader = make_loader();

RoomDesc make_desc() {
    RoomDesc room{kRoomA08First, kRoomA08Takeoff};
    room.loop_first = room.loop_last = kRoomA08First;
    room.form = ROOM_FORM_CLOSE_UP;
    room.side = ROOM_SIDE_AC;
    room.loader = &kLoader;
    room.before_load = before_load;
    room.entries = kEntries;
    room.entry_count = 2;
    room.fresh_setup = fresh_setup;
    room.per_frame = per_frame;
    room.ambience = run_chapter_a_ambience;
    room.wait_per_frame = a08_run_lever_timer;
    room.clears_click_latches = true;
    room.layers = kLayers;
    room.layer_count = sizeof kLayers / sizeof kLayers[0];
    return room;
}

const RoomDesc kDesc = make_desc();

}  // namespace

void room_a08_main() { room_run_main(kDesc); }

const RoomDesc& room_a08_desc() { return kDesc; }

// --- the load --------------------------------------------------------------------------------

bool room_a08_load() {
    before_load();
    return room_load(kDesc);
}

u8 a08_panel_block(u8 compartments) {
    switch ((compartments & 7) >> 1) {
        case 0: return 34;  // both side compartments closed
        case 1: return 38;  // the one of hotspot 9 open
        case 2: return 36;  // the one of hotspot 8 open
        default: return 26;  // both open
    }
}

namespace {

// After the 28 banks: a place for the largest panel pair, the chosen pair in
// it as banks 26 and 27; for entry 1081 the take-off hand (blocks 32 and 33,
// each with its own size) behind everything, named by bank entries 4 and 6.
bool read_panel_and_takeoff(FILE* file) {
    const u8 pairs[] = {26, 34, 36, 38};
    u64 largest = 0;
    for (u8 block : pairs) {
        u64 bytes = static_cast<u64>(block_size_table[block]) + block_size_table[block + 1];
        if (bytes > largest) largest = bytes;
    }
    if (largest > 0xFFFFFFFFu) largest = 0xFFFFFFFFu;
    if (!reserve_room_pool_bytes(static_cast<u32>(largest), &a08_panel_place)) return false;
    a08_panel_place_bytes = static_cast<u32>(largest);
    if (!read_room_blocks_at(file, a08_panel_block(a08_compartments), 2, a08_panel_place, kBankPanel)) return false;
    if (room_id != kRoomA08Takeoff) return true;
    const u32 place = sprite_pool_end;
    if (!read_room_blocks_at(file, kBankTakeoffBlock, 2, place, kBankTakeoffBlock)) return false;
    sprite_pool_offsets[kBankHandIn] = place;
    sprite_pool_offsets[kBankHandRest] = place;
    return true;
}

}  // namespace

bool room_a08_reload_panel() {
    return reload_room_blocks_into(kRoomFile, a08_panel_block(a08_compartments), 2, a08_panel_place,
                                   a08_panel_place_bytes, kBankPanel);
}

// --- handlers and sequences ------------------------------------------------------------------

namespace {

// The middle compartment opens: hand frames 1-17, then back to 1; the panel
// counts up to 8 on its own tick from step 10 on.
const u16 kOpenFrames[] = {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 5, 4, 3, 2, 1};
void start_panel_count() {
    panel_counting = true;
    if (panel_tick) panel_tick->store(1);
}
const SequenceEvent kOpenEvents[] = {
    {10, SEQ_EFFECT, 52, 1, 1, 0, 512.0f, 0.0f, 400.0f},
    {10, SEQ_CALLBACK, 0, 1, 1, 0, 0.0f, 0.0f, 0.0f, 1.0f, start_panel_count},
};
void opening_upkeep() {
    a08_run_lever_timer();
    if (panel_counting && a08_panel_frame < 8 && (!panel_tick || take_tick(*panel_tick))) {
        ++a08_panel_frame;
        a08_panel_dirty = 1;
    }
}

// ... and closes: the hand's and the panel's frames from two lists.
const u16 kCloseFrames[] = {1, 1, 2, 3, 4, 5, 18, 19, 20, 21, 22, 23, 24, 25, 26, 5, 4, 3, 2, 1};
const u8 kClosePanelFrames[] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 9, 10, 0, 0, 0, 0, 0, 0, 0, 0};
const SequenceLayer kClosePanelLayer[] = {{&a08_panel_frame, &a08_panel_dirty, kClosePanelFrames, 20}};
const SequenceEvent kCloseEvents[] = {{10, SEQ_EFFECT, 53, 1, 1, 0, 512.0f, 0.0f, 400.0f}};

// The stick: frames 0-45, then 8 back to 0.
const u16 kStickFrames[] = {0,  0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                            18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                            37, 38, 39, 40, 41, 42, 43, 44, 45, 8,  7,  6,  5,  4,  3,  2,  1,  0};
const SequenceEvent kStickEvents[] = {{6, SEQ_EFFECT, 62, 1, 1, 0, 230.0f, 0.0f, 400.0f}};

// The radio: frames 0-40, then 6 back to 0; two key sounds.
const u16 kRadioFrames[] = {0,  0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                            16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                            33, 34, 35, 36, 37, 38, 39, 40, 6,  5,  4,  3,  2,  1,  0};
#define A08_KEY(step, id) {step, SEQ_EFFECT, id, 1, 1, 0, 512.0f, 0.0f, 400.0f}
const SequenceEvent kRadioEvents[] = {
    A08_KEY(8, 56),  A08_KEY(16, 56), A08_KEY(20, 56), A08_KEY(26, 56), A08_KEY(35, 56),
    A08_KEY(12, 57), A08_KEY(18, 57), A08_KEY(22, 57), A08_KEY(32, 57), A08_KEY(39, 57),
};
#undef A08_KEY

// The lever pulled down and pushed back: the hand's and the lever's frames.
const u16 kPullFrames[] = {1,  1,  2,  3,  4, 5, 6, 13, 14, 15, 16, 12, 12, 12, 12, 12,
                           11, 10, 9,  9,  9, 9, 9, 8,  7,  6,  5,  4,  3,  2,  1};
const u8 kPullLeverFrames[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
const SequenceLayer kPullLeverLayer[] = {{&a08_lever_frame, &a08_lever_dirty, kPullLeverFrames, 31}};
const SequenceEvent kPullEvents[] = {
    {14, SEQ_EFFECT, 55, 1, 1, 0, 250.0f, 0.0f, 400.0f},
    {19, SEQ_EFFECT, 50, 1, 1, 0, 512.0f, 800.0f, 400.0f},
};
const u16 kPushFrames[] = {1,  1,  2,  3,  4,  5,  6,  7,  8, 9, 9, 9, 9, 9, 10, 11,
                           12, 12, 12, 12, 12, 16, 15, 14, 13, 6, 5, 4, 3, 2,  1};
const u8 kPushLeverFrames[] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 1,
                               0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const SequenceLayer kPushLeverLayer[] = {{&a08_lever_frame, &a08_lever_dirty, kPushLeverFrames, 31}};
const SequenceEvent kPushEvents[] = {
    {8, SEQ_EFFECT, 54, 1, 1, 0, 250.0f, 0.0f, 400.0f},
    {8, SEQ_EFFECT, 51, 1, 1, 0, 512.0f, 800.0f, 400.0f},
};

// The upper lever: up to 17, then four times down to 11 and up to 17 and
// once more down to 11 on the 40 ms tick, then 10 down to 0.
const u16 kUpperFrames[] = {0,  0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                            16, 15, 14, 13, 12, 11, 12, 13, 14, 15, 16, 17, 16, 15, 14, 13, 12, 11,
                            12, 13, 14, 15, 16, 17, 16, 15, 14, 13, 12, 11, 12, 13, 14, 15, 16, 17,
                            16, 15, 14, 13, 12, 11, 12, 13, 14, 15, 16, 17, 16, 15, 14, 13, 12, 11,
                            10, 9,  8,  7,  6,  5,  4,  3,  2,  1,  0};
void upper_lever_line() { say(12, static_cast<u8>(a08_upper_lever_used ? random_below(2) : 0)); }
#define A08_CLICK(step, id) {step, SEQ_EFFECT, id, 1, 1, 0, 512.0f, 100.0f, 100.0f}
const SequenceEvent kUpperEvents[] = {
    A08_CLICK(12, 58), A08_CLICK(25, 58), A08_CLICK(36, 58), A08_CLICK(49, 58), A08_CLICK(61, 58),
    A08_CLICK(20, 59), A08_CLICK(32, 59), A08_CLICK(44, 59), A08_CLICK(56, 59), A08_CLICK(68, 59),
    {30, SEQ_CALLBACK, 0, 1, 1, 0, 0.0f, 0.0f, 0.0f, 1.0f, upper_lever_line},
};
#undef A08_CLICK
// Steps 19-67 come on the 40 ms tick.
TickFlag* upper_lever_tick(u16 step) { return step >= 18 && step < 67 ? fast_tick : hand_tick; }

// A side compartment reached for, and the shelf's object taken.
const u16 kReachFrames[] = {1, 1, 2, 3, 4};
const u16 kTakeFrames[] = {1, 1, 2, 3};

// The lever blocked: frame n at step n, a line at frame 21.
const u16 kBlockFrames[] = {1,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                            14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
const SequenceEvent kBlockEvents[] = {
    {17, SEQ_EFFECT, 60, 1, 1, 0, 250.0f, 0.0f, 400.0f},
    {21, SEQ_LINE, 21, 1, 1, 2},
};

// The hand leaves: frames 17 down to 0 of bank 4.
const u16 kHandOutFrames[] = {17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
const SequenceEvent kHandOutEvents[] = {
    {3, SEQ_EFFECT, 63, 1, 1, 0, 230.0f, 0.0f, 400.0f},
    {2, SEQ_ROOM_SAMPLE, 4, 4, 1, 0, 230.0f, 0.0f},
    {4, SEQ_ROOM_SAMPLE, 4, 4, 1, 0, 230.0f, 0.0f},
};

void radio_sequence() {
    Sequence s = hand_sequence(kBankRadio, kRadioFrames);
    s.events = kRadioEvents;
    s.event_count = 10;
    run_hand_sequence(s);
    hand_at_rest();
}

void stick_sequence() {
    Sequence s = hand_sequence(kBankStick, kStickFrames);
    s.events = kStickEvents;
    s.event_count = 1;
    s.render = show_hand_stick;
    run_hand_sequence(s);
    hand_at_rest();
    // The twin drew bank 16 over the hand; the plain render takes over.
    room_a08_render();
}

// The side compartments: the reach, the value, the panel pair read again,
// and the object with the portrait scene.
void open_side(u8 now_value, u8 object, u16 phrase) {
    a08_hand_ready();
    run_hand_sequence(hand_sequence(kBankPanelHand, kReachFrames));
    a08_compartments = now_value;
    if (!room_a08_reload_panel()) return;
    room_a08_refresh_objects(kThePanel);
    hand_at(kBankHandRest, 16);
    run_inventory_reaction(object, 1, phrase, 0, 0, 3, 0, 0, 0, 1, 0, 1, 0);
    a08_hand_state = 2;
}

// --- hotspot 1, the door ---

void look_door() {
    a08_hand_to(20);
    say(1, 0);
    room_wait_hook();
    a08_hand_to(kRestFrame);
    say(1, 1);
}

void leave_door() {
    if (quick_exit_request) {
        // The next room reads its player's set again.
        room_id = kRoomA08Exit;
        player_outfit = player_variant = player_sprite_mode = last_sprite_set = 255;
        return;
    }
    a08_hand_ready();
    Sequence out = hand_sequence(kBankHandIn, kHandOutFrames);
    out.events = kHandOutEvents;
    out.event_count = 3;
    run_hand_sequence(out);
    room_id = kRoomA08Exit;
}

// --- hotspot 2, the panel and its middle compartment ---

void look_panel() {
    a08_hand_to(16);
    u8 variant;
    if (!(a08_compartments & kMiddleOpen))
        variant = a08_middle_seen ? 1 : 0;
    else if (a08_compartments < 7)
        variant = 2;
    else
        variant = static_cast<u8>(3 + random_below(2));
    say(2, variant);
}

void use_panel() {
    a08_hand_ready();
    if (!(a08_compartments & kMiddleOpen)) {
        panel_counting = false;
        Sequence s = hand_sequence(kBankPanelHand, kOpenFrames);
        s.events = kOpenEvents;
        s.event_count = 2;
        s.layer_update = opening_upkeep;
        run_hand_sequence(s);
        panel_counting = false;
        a08_compartments = static_cast<u8>(a08_compartments + 1);
        room_a08_refresh_objects(kThePanel);
        hand_at_rest();
        if (!a08_middle_seen) {
            a08_middle_seen = 1;
            a08_hand_to(16);
            say(3, 0);
            a08_hand_state = 2;
        }
        return;
    }
    a08_panel_frame = 8;
    Sequence s = hand_sequence(kBankPanelHand, kCloseFrames);
    s.layers = kClosePanelLayer;
    s.layer_count = 1;
    s.events = kCloseEvents;
    s.event_count = 1;
    run_hand_sequence(s);
    a08_compartments = static_cast<u8>(a08_compartments - 1);
    room_a08_refresh_objects(kThePanel);
    hand_at_rest();
}

// --- hotspots 3 and 4, the stick ---

void look_column() {
    a08_hand_ready();
    say(6, static_cast<u8>(a08_stick_used ? random_below(2) : 0));
}

void use_stick() {
    a08_hand_ready();
    if (displayed_action[1] == kStick) {
        say(5, 0);
        room_wait_hook();
    }
    stick_sequence();
    say(5, static_cast<u8>(1 + random_below(2)));
    a08_stick_used = 1;
}

void look_stick() {
    a08_hand_to(18);
    say(4, 0);
    a08_hand_state = 2;
}

// --- hotspot 5, the radio ---

void look_radio() {
    if (!a08_radio_used) {
        a08_hand_ready();
        radio_sequence();
        return;
    }
    a08_hand_to(14);
    say(7, static_cast<u8>(random_below(2)));
}

void use_radio() {
    a08_hand_ready();
    if (!a08_radio_used) {
        say(8, 0);
        room_wait_hook();
        radio_sequence();
        say(8, 1);
        a08_radio_used = 1;
        return;
    }
    radio_sequence();
    say(8, static_cast<u8>(2 + random_below(2)));
}

// --- hotspot 6, the lever ---

void look_lever() {
    a08_hand_to(7);
    u8 variant = a08_lever_pulls == 0 ? 0 : a08_lever_state < kLeverBlocked ? 1 : 2;
    say(9, variant);
    a08_hand_state = 5;
}

void use_lever() {
    if (a08_lever_state == kLeverBlocked) {
        say(10, 3);
        return;
    }
    a08_hand_ready();
    if (a08_lever_state == kLeverUp) {
        Sequence s = hand_sequence(kBankLeverPull, kPullFrames);
        s.layers = kPullLeverLayer;
        s.layer_count = 1;
        s.events = kPullEvents;
        s.event_count = 2;
        run_hand_sequence(s);
        hand_at_rest();
        const u8 pulls = a08_lever_pulls > kMostPulls ? kMostPulls : a08_lever_pulls;
        a08_lever_timer = static_cast<u8>(30 - 5 * pulls);
        a08_lever_state = kLeverHeld;
        if (a08_lever_pulls < kMostPulls) ++a08_lever_pulls;
        a05_flags[4] = 1;
        room_a08_refresh_objects(255);
        if (pulls == 0)
            say(10, 0);
        else if (a08_spring_remarks)
            say(10, 2);
        return;
    }
    Sequence s = hand_sequence(kBankLeverPull, kPushFrames);
    s.layers = kPushLeverLayer;
    s.layer_count = 1;
    s.events = kPushEvents;
    s.event_count = 2;
    run_hand_sequence(s);
    hand_at_rest();
    a08_lever_state = kLeverUp;
    a05_flags[4] = 0;
    room_a08_refresh_objects(kTheLever);
    if (!a08_spring_seen) {
        if (!a08_spring_remarks) say(10, 1);
        a08_spring_seen = 1;
    }
}

// --- hotspot 7, the upper lever ---

void look_upper_lever() {
    a08_hand_to(13);
    say(11, a08_upper_lever_used ? 1 : 0);
}

void use_upper_lever() {
    a08_hand_ready();
    Sequence s = hand_sequence(kBankUpperPull, kUpperFrames);
    s.events = kUpperEvents;
    s.event_count = 11;
    s.tick_after = upper_lever_tick;
    run_hand_sequence(s);
    hand_at_rest();
    a08_upper_lever_used = 1;
}

// --- hotspots 8 and 9, the side compartments ---

void look_left() {
    a08_hand_to(16);
    say_phrase(0, 54, 2);
}

void open_left() { open_side(a08_compartments == 3 ? 7 : 5, kObjectLeft, 13); }

void look_right() {
    a08_hand_to(16);
    say_phrase(0, 60, 0);
}

void open_right() { open_side(a08_compartments == 5 ? 7 : 3, kObjectRight, 14); }

// --- hotspot 10, the gauges ---

void look_gauges() {
    a08_hand_to(9);
    say(15, static_cast<u8>(random_below(2)));
    a08_hand_state = 5;
}

void use_gauges() {
    a08_hand_to(9);
    say(16, static_cast<u8>(random_below(2)));
    a08_hand_state = 5;
}

// --- hotspot 11, the shelf with object 18 ---

void look_shelf() {
    a08_hand_to(0);
    if (a08_item18_taken) {
        say(17, 2);
    } else {
        say(17, 0);
        room_wait_hook();
        run_hand_sequence(hand_sequence(kBankTake, kTakeFrames));
        hand_at(kBankHandRest, 0);
        run_inventory_reaction(kObjectShelf, 1, 17, 1, 0, 3, 0, 0, 0, 1, 0, 1, 0);
        a08_item18_taken = 1;
        room_a08_refresh_objects(kTheShelf);
    }
    a08_hand_state = 5;
}

void use_shelf() {
    if (!a08_item18_taken) {
        look_shelf();
        return;
    }
    a08_hand_to(0);
    say(18, static_cast<u8>(random_below(2)));
    a08_hand_state = 5;
}

// --- hotspot 12, the seat pocket ---

void look_pocket() {
    a08_hand_to(20);
    say(19, 0);
    a08_hotspot12_done = 1;
    room_a08_refresh_objects(kThePocket);
    a08_hand_state = 2;
}

void use_pocket() {
    if (!a08_hotspot12_done) {
        look_pocket();
        return;
    }
    a08_hand_to(20);
    say(20, static_cast<u8>(random_below(2)));
    a08_hand_state = 2;
}

// --- object 15 on the lever ---

void block_lever() {
    a08_hand_ready();
    if (a08_spring_remarks == 0) {
        say(21, 3);
        return;
    }
    if (a08_lever_state != kLeverHeld) {
        say(21, 0);
        return;
    }
    say(21, 1);
    room_wait_hook();
    Sequence s = hand_sequence(kBankBlock, kBlockFrames);
    s.events = kBlockEvents;
    s.event_count = 2;
    s.layer_update = sequence_upkeep_speaking;
    run_hand_sequence(s);
    hand_at_rest();
    a08_lever_state = kLeverBlocked;
    a05_flags[4] = 1;
    room_a08_refresh_objects(kTheLever);
    drop_held_object(1);
    remove_inventory_object(kObjectWedge);
    a08_hand_to(7);
}

}  // namespace

// --- texts -----------------------------------------------------------------------------------

namespace {

const HotspotName kNames[] = {
    {kDoor, "COCKPITT\xDCR"},
    {kPanel, "ARMATURENBRETT"},
    {kStick, "STEUERKN\xDCPPEL"},
    {kColumn, "STEUERS\xC4ULE"},
    {kRadio, "FUNKGER\xC4T"},
    {kLever, "HEBEL"},
    {kUpperLever, "OBERER HEBEL"},
    {kLeftCompartment, "LINKES FACH"},
    {kRightCompartment, "RECHTES FACH"},
    {kGauges, "INSTRUMENTE"},
    {kShelf, "ABLAGE"},
    {kPocket, "SITZTASCHE"},
    {13, "HANDSCHUHFACH"},
};

// Hotspots 13-19 take no zone: their use sentences are the spares the
// refresh copies over the live ones.
const VerbText kVerbs[] = {
    {kDoor, 4, "VERLASS DAS COCKPIT"},
    {kStick, 2, "BEWEG DEN STEUERKN\xDCPPEL"},
    {kRadio, 2, "SCHALT DAS FUNKGER\xC4T EIN"},
    {kLever, 2, "ZIEH AM HEBEL"},
    {kUpperLever, 2, "ZIEH AM OBEREN HEBEL"},
    {kLeftCompartment, 2, "\xD6" "FFNE DAS LINKE FACH"},
    {kRightCompartment, 2, "\xD6" "FFNE DAS RECHTE FACH"},
    {kGauges, 2, "KLOPF AUF DIE INSTRUMENTE"},
    {kShelf, 2, "NIMM, WAS AUF DER ABLAGE LIEGT"},
    {kPocket, 2, "DURCHSUCH DIE SITZTASCHE"},
    {13, 2, "SCHLIESS DAS HANDSCHUHFACH"},
    {14, 2, "\xD6" "FFNE DAS HANDSCHUHFACH"},
    {15, 2, "ZIEH NOCH EINMAL AM HEBEL"},
    {16, 2, "DR\xDC" "CK DEN HEBEL ZUR\xDC" "CK"},
    {17, 2, "DURCHSUCH DIE LEERE ABLAGE"},
    {18, 2, "DURCHSUCH DIE SITZTASCHE NOCH EINMAL"},
    {19, 2, "R\xDCTTEL AM BLOCKIERTEN HEBEL"},
};

const ComboText kCombos[] = {
    {kObjectWedge, kLever, "KLEMM # UNTER DEN @"},
    {kObjectSpare, kLever, "BLOCKIER DEN @ MIT #"},
};

const RoomTextSet kTexts = {kNames,  sizeof kNames / sizeof kNames[0], "", kVerbs, sizeof kVerbs / sizeof kVerbs[0],
                            kCombos, sizeof kCombos / sizeof kCombos[0]};

}  // namespace

void room_a08_texts() { apply_room_text_set(kTexts); }

// --- constant data ---------------------------------------------------------------------------

void room_a08_init_data() {
    room_width = 1024;
    room_height = 600;
    scroll_min_x = scroll_max_x = 0;
    scroll_min_y = scroll_max_y = 0;
    scroll_anchor_x = scroll_anchor_y = 0;
    scroll_factor_x = scroll_factor_y = 0.0f;
    light_tints[1][0] = light_tints[1][1] = light_tints[1][2] = light_tints[1][3] = 100;
    current_light_zone = 255;

    hotspot_verb[kDoor] = 4;
    hotspot_label_mode[kDoor] = 4;
    hotspot_exit_direction[kDoor] = 7;
    hotspot_quick_exit[kDoor] = 1;
    hotspot_facing[kDoor] = 4;
    hotspot_actions[kDoor][1] = {kLookDoor, APPROACH_TURN};
    hotspot_actions[kDoor][4] = {kLeaveDoor, APPROACH_TURN};

    struct Pair {
        u8 hotspot;
        u16 look, use;
    };
    const Pair pairs[] = {
        {kPanel, kLookPanel, kUsePanel},       {kStick, kLookStick, kUseStick},
        {kColumn, kLookColumn, kUseStick},     {kRadio, kLookRadio, kUseRadio},
        {kLever, kLookLever, kUseLever},       {kUpperLever, kLookUpper, kUseUpper},
        {kLeftCompartment, kLookLeft, kOpenLeft}, {kRightCompartment, kLookRight, kOpenRight},
        {kGauges, kLookGauges, kUseGauges},    {kShelf, kLookShelf, kUseShelf},
        {kPocket, kLookPocket, kUsePocket},
    };
    for (const Pair& p : pairs) {
        hotspot_verb[p.hotspot] = 1;
        hotspot_label_mode[p.hotspot] = 1;
        hotspot_facing[p.hotspot] = p.hotspot == kLever ? 7 : 0;
        hotspot_actions[p.hotspot][1] = {p.look, APPROACH_TURN};
        hotspot_actions[p.hotspot][2] = {p.use, APPROACH_TURN};
    }

    // Held objects: the floor walks (nothing walks here), every hotspot a
    // stock reply, object 15 blocks the lever.
    for (u8 object = 1; object <= kChapterAObjects; ++object) {
        item_hotspot_actions[object][0] = {1, APPROACH_WALK};
        for (u8 h = 1; h <= kPocket; ++h) item_hotspot_actions[object][h] = {1, APPROACH_TURN};
    }
    item_hotspot_actions[kObjectWedge][kLever] = {kBlockLever, APPROACH_TURN};
}
