/*
 * Runs the bar room: the barkeeper and the bird step on the shared actor machines, and their frame
 * events play sounds and lines. One layer list draws the room in three modes: normal, a player
 * clip set, and the seated bar scene. The entries, hotspot handlers and scripted moves are
 * sequences of blocking waits, all built by run() or wait_for_barkeeper. Each wait repeats
 * animation passes and a render until a condition holds, a skip comes or a time bound forces the
 * end state. The conversation runner takes the template, setup and extras defined here, and
 * c03_flags carries the story between visits.
 */
#include "chapters/c/room_c03.h"

#include <cstring>

#include "chapters/c/ambience.h"
#include "chapters/c/common_block.h"
#include "chapters/c/cut_scenes.h"
#include "chapters/common/conversation.h"
#include "chapters/common/depth.h"
#include "chapters/common/music_handover.h"
#include "chapters/common/phrase_handlers.h"
#include "chapters/common/room_data.h"
#include "chapters/common/room_main.h"
#include "chapters/common/room_render.h"
#include "chapters/common/sequence.h"
#include "chapters/common/speaker_speech.h"
#include "chapters/common/sprite_speech.h"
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
#include "engine/trace.h"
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
#include "scene/zone_map.h"
#include "shell/chapter_start.h"

namespace c03 {

// The two figures on actor machines. Each keeps its own dirty flag, which take_machine_flags moves
// into the render's flags before every draw.
Actor barkeeper;
Actor bird;
// While this is on, the current set draws barkeeper_blink_frame as an overlay on her: the counter
// set in the normal and player-set modes, the bar-scene set in the bar scene.
u8 barkeeper_blink_on;
u16 barkeeper_blink_frame;
// Nonzero keeps her at the customer. The idle choice sends her there, listening stops counting its
// pause and wiping stops repeating.
u8 barkeeper_busy;
// Second ticks left before listening turns to wiping, reset to 8 to 12. barkeeper_repeat_count
// below is the number of extra wiping rounds, 0 to 9.
u8 barkeeper_pause_count;
u8 barkeeper_repeat_count;
// The mouth code of her current line is added to this base. With base 190 and code 3 she shows
// frame 193.
u16 barkeeper_talk_base;
// Nonzero stops the bird's idle choice from starting a new loop. It is set before the second throw
// so that the flight off is not overridden.
u8 bird_busy;
u8 c03_look_barkeeper_count;
// Channel 0's music entry and position from the walk-in hand-over. The beach exits resume that
// music only when the position is above zero.
u32 c03_saved_music_entry;
i32 c03_saved_music_pos;
u8 loop_a_frame, loop_b_frame, prop_a_frame, prop_b_frame, prop_c_frame;
// The frame of the player's clip set. In the bar scene it is also the seated player's frame,
// stepped together with hers.
u16 clip_frame;
u8 loop_a_dirty, loop_b_dirty, bird_dirty, prop_a_dirty, prop_b_dirty, prop_c_dirty, barkeeper_dirty, clip_dirty;

}  // namespace c03

using namespace c03;

namespace {

// Room ids.
constexpr u16 kFromWestBeach = 3030;
// The bar scene's id. The loader plans different banks for it, and entry 3035 draws only the
// seated sets.
constexpr u16 kBarSceneId = 3035;
// The rooms the entries lead to: 3032 to C10, 3033 to C12, 3034 to the photo, 3035 to C09.
constexpr u16 kToC10 = 3105;
constexpr u16 kToC12 = 3123;
constexpr u16 kToC15Photo = 3251;
constexpr u16 kToC09 = 3092;

// Sound entries.
constexpr u32 kBarMusic = 18;        // chapter C music, channel 1
// Stream A plays on channel 0 and stream B on channel 1, each only if nothing plays there already.
// Stream C always restarts on channel 2, which the exits and scene ends close.
constexpr u32 kBarStreamA = 23;      // S streams
constexpr u32 kBarStreamB = 26;
constexpr u32 kBarStreamC = 25;
constexpr f32 kBarMusicLevel = 0.6f;

// The barkeeper's places and sounds.
constexpr f32 kCounterX = 894.0f, kCounterZ = 542.0f;
constexpr f32 kCustomerX = 803.0f, kCustomerZ = 563.0f;
constexpr f32 kBirdX = 350.0f, kBirdY = 200.0f, kBirdZ = 193.0f;
// The listening pose's first frame, and the frame where both ways to the customer begin.
constexpr u16 kListeningFrame = 190;
constexpr u16 kCustomerWayFrame = 83;

// The barkeeper's hotspot face point when she is away from the counter,
// and where the loader puts it.
constexpr i16 kFaceXAway = 725;

// Which drawing routine the shared renderer serves this frame.
enum RenderMode : u8 { RENDER_NORMAL, RENDER_PLAYER_SET, RENDER_BAR_SCENE };
// Each render entry point sets this first. The layers' shown tests read it while room_render runs.
RenderMode render_mode = RENDER_NORMAL;

// The room's tick consumers, handed out at its registration.
TickFlag* loop_a_tick;  // 40 ms
TickFlag* loop_b_tick;  // 60 ms
TickFlag* second_tick;  // 1 s: the barkeeper's pause while she listens
TickFlag* clip_tick;    // 60 ms: the player clips
TickFlag* scene_tick;   // 80 ms: the bar scene's two figures

// The bird's voice lines may start (animate_bird's argument for this tick).
u8 bird_may_talk;

// True once the game leaves this room: the room id is quit, or a chapter check or quit request is
// pending. The entries test it after each blocking step and then return without writing room_id.
bool left() { return room_id == kRoomQuit || chapter_check_flag != 0 || quit_requested.load() != 0; }
// A skip stops the rest of a scene's script steps, but it does not stop the entry's closing tail,
// which tests left() alone.
bool go() { return !skip_flag && !left(); }
// A value in 0..n-1 from the game generator. n must be nonzero and no more than 256 to fit the u8.
u8 rand_below(int n) { return static_cast<u8>(game_rand() % n); }
void say(u16 phrase, u8 variant) { say_phrase(1, phrase, variant); }
// Bird lines go on slot 1 in the bird's colour. The player's lines through say use the same slot
// number with say_phrase.
void bird_says(u16 phrase, u8 variant) { say_phrase_other(1, phrase, variant, kBirdColour, 1.0f, 0.5f); }
void effect(i32 entry, f32 x, f32 y, f32 z, f32 volume) { play_effect(entry, x, y, z, volume, 1); }
// One of the four room samples 12 to 15 at the given x, chosen at random.
void footstep_sample(f32 x) { start_room_sample(static_cast<i8>(12 + rand_below(4)), x, 0.0f); }
// Restores the view picture from the background after a video or a full-screen reaction. At 2
// bytes per pixel, a 1224 x 600 room copies 1,468,800 bytes; nothing is copied while either buffer
// is null.
void copy_background_to_view() {
    if (room_view_picture && background_pixels)
        std::memcpy(room_view_picture, background_pixels, static_cast<size_t>(room_width) * room_height * 2);
    // 32767 matches no real scroll position, so the next render draws the view again.
    drawn_scroll_x = 32767;
}
void set_prop(u8& frame, u8& dirty, u8 value) {
    frame = value;
    dirty = 1;
}
// A walk planned from the step the player shows, carried on by the frame loop.
void start_walk_no_wait(i16 x, i16 y, u8 facing) {
    // The walk's start is the step before the end of the player's current path table (index 0 when
    // empty). path_step_index 1 and player_walking hand the planned walk to the frame loop, so the
    // caller does not wait.
    if (Total_camino > 0) --Total_camino;
    const WalkStep& from = path_table[Total_camino];
    room_walk_hook(from.x, from.y, x, y, facing, 0);
    path_step_index = 1;
    player_walking = 1;
}

}  // namespace

// --- drawing -----------------------------------------------------------------------------------

namespace {

// The layers' shown tests, evaluated at draw time from render_mode and the blink flag.
bool normal() { return render_mode == RENDER_NORMAL; }
bool not_normal() { return render_mode != RENDER_NORMAL; }
bool barkeeper_drawn() { return render_mode != RENDER_BAR_SCENE; }
bool barkeeper_blinks() { return render_mode != RENDER_BAR_SCENE && barkeeper_blink_on; }
bool bar_scene() { return render_mode == RENDER_BAR_SCENE; }
bool bar_scene_blinks() { return render_mode == RENDER_BAR_SCENE && barkeeper_blink_on; }

// One list serves the three drawing routines, each showing its own entries:
//   normal:     6, 18, overlay, 8, 12, 14, 16, 4, the player
//   player set: 12, 6, 18, overlay, 14, 8, 4, the set in the player's place
//   bar scene:  12, 6, 14, 8, 4, 28, overlay, 26 in the player's place
RoomLayer make_layer(u8 bank, const u8* frame, u8* dirty, bool (*shown)()) {
    // A layer with an 8-bit frame. A null shown test means it is drawn in every mode.
    RoomLayer layer{LAYER_SPRITE, bank, frame, dirty};
    layer.shown = shown;
    return layer;
}
// A layer reading a 16-bit frame through frame16, for sets whose frames run past 255, such as hers
// up to 702.
RoomLayer make_wide_layer(u8 bank, const u16* frame, u8* dirty, bool (*shown)()) {
    RoomLayer layer{LAYER_SPRITE, bank, nullptr, dirty};
    layer.frame16 = frame;
    layer.shown = shown;
    return layer;
}

// Props A and B appear twice, under not_normal and under normal, so they sit at different depths
// in the normal mode than in the other two. The two barkeeper sets read the same barkeeper.frame,
// so in the bar scene her frame indexes the bar-scene set.
const RoomLayer kLayers[] = {
    make_layer(kPropASet, &prop_a_frame, &prop_a_dirty, not_normal),
    make_layer(kLoopBSet, &loop_b_frame, &loop_b_dirty, nullptr),
    make_wide_layer(kBarkeeperSet, &barkeeper.frame, &barkeeper_dirty, barkeeper_drawn),
    make_wide_layer(kBarkeeperSet, &barkeeper_blink_frame, &barkeeper_dirty, barkeeper_blinks),
    make_layer(kPropBSet, &prop_b_frame, &prop_b_dirty, not_normal),
    make_wide_layer(kBirdSet, &bird.frame, &bird_dirty, nullptr),
    make_layer(kPropASet, &prop_a_frame, &prop_a_dirty, normal),
    make_layer(kPropBSet, &prop_b_frame, &prop_b_dirty, normal),
    make_layer(kPropCSet, &prop_c_frame, &prop_c_dirty, normal),
    make_layer(kLoopASet, &loop_a_frame, &loop_a_dirty, nullptr),
    make_wide_layer(kBarSceneBarkeeperSet, &barkeeper.frame, &barkeeper_dirty, bar_scene),
    make_wide_layer(kBarSceneBarkeeperSet, &barkeeper_blink_frame, &barkeeper_dirty, bar_scene_blinks),
    RoomLayer{LAYER_PLAYER},
};

// The machines keep their own dirty flags; the render takes them over.
void take_machine_flags() {
    if (barkeeper.dirty) barkeeper_dirty = 1;
    if (bird.dirty) bird_dirty = 1;
    // Clearing the machine flags means each change is passed to the render once.
    barkeeper.dirty = bird.dirty = 0;
}

}  // namespace

// The mode and player variant must be set before room_render, because the shown tests and the
// player layer read them during the draw.
int room_c03_render() {
    render_mode = RENDER_NORMAL;
    clear_render_variant();
    take_machine_flags();
    return room_render();
}

// The given set and frame are drawn where the player would stand.
int room_c03_render_with_player_set(u8 set, u16 frame) {
    render_mode = RENDER_PLAYER_SET;
    set_render_variant(set, frame);
    take_machine_flags();
    return room_render();
}

// The bar scene puts the seated player set in the player's place at clip_frame.
int room_c03_render_bar_scene() {
    render_mode = RENDER_BAR_SCENE;
    set_render_variant(kSeatedPlayerSet, clip_frame);
    take_machine_flags();
    return room_render();
}

// --- the bird ----------------------------------------------------------------------------------

u8 c03::draw_bird_line_variant() {
    // Variants 13, 14, 17 and 18 have no flag, so a draw ends; a damaged
    // save that flags them all must not loop for ever.
    for (int draws = 0; draws < 100; ++draws) {
        // Draws 0..18 and keeps only variants 12 to 18 whose flag is clear. Once talk_to_barkeeper
        // sets flag 12, a draw of 12, like any draw below 12, is drawn again.
        const u8 v = rand_below(19);
        if (v >= 12 && c03_flags[v] == 0) return v;
    }
    // After 100 draws without a match the result is variant 13.
    return 13;
}

void c03::bird_random_line() {
    // No random line while either speech slot is busy or the current tick forbids talk; otherwise
    // there is one chance in two.
    if (!bird_may_talk || speech_active || other_speech_active) return;
    if (game_rand() % 2 != 0) return;
    say_phrase_other_voice_only(1, 9, draw_bird_line_variant(), 1, 1.0f, 0.5f);
}

namespace {

// A step function's change of state: the runner traces it.
void go_to(Actor& a, u16 state, u16 frame) {
    a.state = state;
    a.frame = frame;
    a.dirty = 1;
}

// While bird_busy holds, the bird stays in state 1 and this runs again each tick. Otherwise draw 0
// starts loop 2, 1 starts loop 3 and 2 starts loop 4, while 3, 4 and 5 all start loop 5, so loop 5
// plays half the time.
void bird_idle(Actor& a) {
    if (bird_busy) return;
    switch (rand_below(6)) {
        case 0: go_to(a, 2, 1); break;
        case 1: go_to(a, 3, 64); break;
        case 2: go_to(a, 4, 89); break;
        default: go_to(a, 5, 141); break;
    }
}
void bird_line_event(Actor&) { bird_random_line(); }
// Claw sounds pick entry 232, 233 or 234 at the perch.
void bird_claws(Actor&) { effect(232 + rand_below(3), kBirdX, kBirdY, kBirdZ, 0.8f); }
void bird_wings_soft(Actor&) { effect(239, kBirdX, kBirdY, kBirdZ, 0.3f); }
// The take-off's wing sound at height 0 and full volume, against the soft 0.3 of state 4's wing
// sound.
void bird_wings_loud(Actor&) { effect(239, kBirdX, 0.0f, kBirdZ, 1.0f); }

// A COUNT_UP row gives the last frame, the next state and its first frame. Loop 2 runs to frame 62
// and goes back to the idle choice at frame 1; state 6 counts to 177, then holds in state 0.
const ActorState kBirdStates[] = {
    {ACTOR_HOLD},                      // 0: gone
    {ACTOR_STEP, 0, 0, 0, bird_idle},  // 1: the idle choice
    {ACTOR_COUNT_UP, 62, 1, 1},        // 2
    {ACTOR_COUNT_UP, 88, 1, 1},        // 3
    {ACTOR_COUNT_UP, 140, 1, 1},       // 4
    {ACTOR_COUNT_UP, 165, 1, 1},       // 5
    {ACTOR_COUNT_UP, 177, 0, 0},       // 6: flies off
};

// An event fires when the machine shows that frame in that state; kActorAnyState matches any
// state. The claw frames lie in several loops, so one row covers each of them.
const ActorEvent kBirdEvents[] = {
    {2, 6, bird_line_event},
    {2, 19, bird_line_event},
    {2, 58, bird_line_event},
    {4, 110, bird_wings_soft},
    {4, 110, bird_line_event},
    {6, 167, bird_wings_loud},
    {kActorAnyState, 8, bird_claws},
    {kActorAnyState, 26, bird_claws},
    {kActorAnyState, 32, bird_claws},
    {kActorAnyState, 43, bird_claws},
    {kActorAnyState, 109, bird_claws},
    {kActorAnyState, 119, bird_claws},
    {kActorAnyState, 129, bird_claws},
    {kActorAnyState, 167, bird_claws},
    {kActorAnyState, 170, bird_claws},
};

}  // namespace

// The name string is what the runner's state trace lines show for this machine.
const ActorMachine c03::kBirdMachine = {"c03_bird", kBirdStates, sizeof kBirdStates / sizeof kBirdStates[0],
                                        kBirdEvents, sizeof kBirdEvents / sizeof kBirdEvents[0]};

// The flag is stored before the tick so the line events fired by this tick read it. The
// conversation passes 0 and so keeps the bird silent.
void c03::animate_bird(u8 may_talk) {
    bird_may_talk = may_talk;
    actor_tick(bird);
}

// --- the barkeeper -----------------------------------------------------------------------------

namespace {

// 8 + 0..4: the listening pause lasts 8 to 12 second ticks.
void reset_pause() { barkeeper_pause_count = static_cast<u8>(8 + rand_below(5)); }
void listen(Actor& a) {
    go_to(a, 6, kListeningFrame);
    reset_pause();
}
void frame_on(Actor& a) {
    ++a.frame;
    a.dirty = 1;
}
void overlay_off() {
    barkeeper_blink_on = 0;
    barkeeper_dirty = 1;
}
// A shown overlay goes on the next tick; a new one comes with 1 chance in 25.
void blink(u16 overlay_frame) {
    // Called on every listening tick. A shown overlay is removed on the next call, so one blink
    // lasts one tick; when hidden, 1 call in 25 shows it.
    if (barkeeper_blink_on) {
        overlay_off();
    } else if (rand_below(25) == 0) {
        barkeeper_blink_on = 1;
        barkeeper_blink_frame = overlay_frame;
        barkeeper_dirty = 1;
    }
}

// A busy barkeeper takes one of the two ways to the customer at even odds. Otherwise 1 in 10 plays
// loop 3 (34-82) and the rest play loop 2 (0-33), and both count back to state 1 at frame 0.
void barkeeper_idle(Actor& a) {
    if (barkeeper_busy) {
        go_to(a, rand_below(100) < 50 ? 4 : 5, kCustomerWayFrame);
        return;
    }
    if (rand_below(10) == 0)
        go_to(a, 3, 34);
    else
        go_to(a, 2, 0);
}

// Prop A shows frame 1 when she arrives at the customer.
void at_customer(Actor& a) {
    listen(a);
    set_prop(prop_a_frame, prop_a_dirty, 1);
}

void to_customer(Actor& a) {
    // The long way runs frames 83 to 189. Reaching 189 ends it in the listening pose.
    if (a.frame < 189) return frame_on(a);
    at_customer(a);
}

// The short way runs 83 to 136, jumps to 515 and runs on to 556. Prop A appears at the jump,
// before she arrives.
void to_customer_short(Actor& a) {
    if (a.frame == 136) {
        a.frame = 515;
        a.dirty = 1;
        set_prop(prop_a_frame, prop_a_dirty, 1);
        return;
    }
    if (a.frame < 556) return frame_on(a);
    listen(a);
}

bool lines_running() { return speech_active || other_speech_active; }

// She blinks every tick, but only a second tick with no line running and not busy counts the pause
// down. With a pause of 10, the eleventh such second starts state 7 at 201 with 0 to 9 extra
// wipes.
void listening(Actor& a) {
    blink(199);
    if (lines_running() || barkeeper_busy || !second_tick || !take_tick(*second_tick)) return;
    if (barkeeper_pause_count > 0) {
        --barkeeper_pause_count;
        return;
    }
    go_to(a, 7, 201);
    barkeeper_blink_on = 0;
    barkeeper_repeat_count = rand_below(10);
}

// Frames 256-289 loop once more for each repeat while she is not busy. A count of 2 plays the loop
// three times; then state 9 starts at 290, counts to 296 and listens again.
void wiping(Actor& a) {
    if (a.frame < 289) return frame_on(a);
    if (barkeeper_repeat_count != 0 && barkeeper_busy == 0) {
        --barkeeper_repeat_count;
        a.frame = 256;
        a.dirty = 1;
        return;
    }
    go_to(a, 9, 290);
}

// Counts to `limit`, then listens again (frame 190) with a new pause.
template <u16 limit>
void count_then_listen(Actor& a) {
    if (a.frame < limit) return frame_on(a);
    listen(a);
}
// Counts to `limit`, then listens again; the pause is left as it was.
template <u16 limit>
void count_then_attend(Actor& a) {
    if (a.frame < limit) return frame_on(a);
    go_to(a, 6, kListeningFrame);
}

// Holding states whose only work is blinking the given overlay frame. A scripted move or a forced
// state ends them.
template <u16 overlay>
void blinking(Actor&) {
    blink(overlay);
}

// Counts to 651 and holds in state 0, away from the counter. barkeeper_move_19 waits for this
// state.
void to_gone(Actor& a) {
    if (a.frame < 651) return frame_on(a);
    go_to(a, 0, 651);
}

// Counts to 580, listens again with a new pause and shows prop B frame 2.
void photo_back(Actor& a) {
    if (a.frame < 580) return frame_on(a);
    listen(a);
    set_prop(prop_b_frame, prop_b_dirty, 2);
}

// State 21 starts at 297 and jumps from 319 to 652. It counts to 656, then blinks in state 22 from
// 657, the frame resting_frame forces.
void fetch_photo(Actor& a) {
    if (a.frame == 319) {
        a.frame = 652;
        a.dirty = 1;
        return;
    }
    if (a.frame < 656) return frame_on(a);
    go_to(a, 22, 657);
}

// Nine times in ten, entry 171 or 172 at the counter.
void counter_sound(Actor&) {
    if (rand_below(10) == 0) return;
    effect(171 + rand_below(2), kCounterX, 0.0f, kCounterZ, 0.3f);
}
// The x is a template argument so each event row names its own footstep position.
template <int x>
void step_sample(Actor&) {
    footstep_sample(static_cast<f32>(x));
}
void glass_sound(Actor&) { effect(208 + rand_below(2), 718.0f, 0.0f, kCounterZ, 1.0f); }
// The volume is in tenths: counter_effect<185, 4> plays entry 185 at the counter at 0.4.
template <i32 entry, int tenths>
void counter_effect(Actor&) {
    effect(entry, kCounterX, 0.0f, kCounterZ, static_cast<f32>(tenths) / 10.0f);
}
template <i32 entry, int tenths>
void bar_effect(Actor&) {
    effect(entry, 718.0f, 0.0f, kCounterZ, static_cast<f32>(tenths) / 10.0f);
}
template <i32 entry>
void customer_effect(Actor&) {
    effect(entry, kCustomerX, 0.0f, kCustomerZ, 1.0f);
}
void prop_c_shown(Actor&) { set_prop(prop_c_frame, prop_c_dirty, 1); }
void prop_b_back(Actor&) { set_prop(prop_b_frame, prop_b_dirty, 0); }
// Her line of phrase 0 in the given variant, fired by a frame event.
template <u8 variant>
void her_line(Actor&) {
    barkeeper_says(0, variant);
}
// One of room samples 28 to 31 at x 428.
void bottle_sample(Actor&) { start_room_sample(static_cast<i8>(28 + rand_below(4)), 428.0f, 0.0f); }

// COUNT_UP rows give the last frame, the following state and its first frame; COUNT_DOWN works the
// same counting down. State 29 runs from 693 down to 690, then holds in 26 at 689. These first
// frames are the ones resting_frame forces.
const ActorState kBarkeeperStates[] = {
    {ACTOR_HOLD},                                       // 0
    {ACTOR_STEP, 0, 0, 0, barkeeper_idle},              // 1: the idle choice
    {ACTOR_COUNT_UP, 33, 1, 0},                         // 2
    {ACTOR_COUNT_UP, 82, 1, 0},                         // 3
    {ACTOR_STEP, 0, 0, 0, to_customer},                 // 4: to the customer
    {ACTOR_STEP, 0, 0, 0, to_customer_short},           // 5: the short way
    {ACTOR_STEP, 0, 0, 0, listening},                   // 6
    {ACTOR_COUNT_UP, 255, 8, 256},                      // 7
    {ACTOR_STEP, 0, 0, 0, wiping},                      // 8
    {ACTOR_STEP, 0, 0, 0, count_then_listen<296>},      // 9
    {ACTOR_STEP, 0, 0, 0, count_then_listen<345>},      // 10
    {ACTOR_COUNT_UP, 435, 12, 435},                     // 11
    {ACTOR_STEP, 0, 0, 0, blinking<444>},               // 12
    {ACTOR_STEP, 0, 0, 0, count_then_attend<465>},      // 13
    {ACTOR_COUNT_UP, 473, 15, 473},                     // 14
    {ACTOR_STEP, 0, 0, 0, blinking<482>},               // 15
    {ACTOR_STEP, 0, 0, 0, count_then_attend<514>},      // 16
    {ACTOR_COUNT_UP, 618, 18, 618},                     // 17
    {ACTOR_STEP, 0, 0, 0, blinking<627>},               // 18
    {ACTOR_STEP, 0, 0, 0, to_gone},                     // 19
    {ACTOR_STEP, 0, 0, 0, photo_back},                  // 20
    {ACTOR_STEP, 0, 0, 0, fetch_photo},                 // 21
    {ACTOR_STEP, 0, 0, 0, blinking<666>},               // 22
    {ACTOR_COUNT_UP, 671, 24, 672},                     // 23
    {ACTOR_STEP, 0, 0, 0, blinking<681>},               // 24
    {ACTOR_COUNT_UP, 688, 26, 689},                     // 25
    {ACTOR_HOLD},                                       // 26
    {ACTOR_COUNT_UP, 692, 28, 693},                     // 27
    {ACTOR_STEP, 0, 0, 0, blinking<702>},               // 28
    {ACTOR_COUNT_DOWN, 690, 26, 689},                   // 29
};

// The two ways share the glass and first footsteps at 108 to 126. The short way's last two steps
// fall at 517 and 529, after its jump.
const ActorEvent kBarkeeperEvents[] = {
    {2, 8, counter_sound},
    {4, 108, glass_sound},
    {4, 114, step_sample<428>},
    {4, 126, step_sample<528>},
    {4, 138, step_sample<628>},
    {4, 150, step_sample<718>},
    {4, 153, counter_effect<185, 4>},
    {4, 158, counter_effect<186, 4>},
    {4, 160, counter_effect<185, 3>},
    {5, 108, glass_sound},
    {5, 114, step_sample<428>},
    {5, 126, step_sample<528>},
    {5, 517, step_sample<628>},
    {5, 529, step_sample<718>},
    {11, 365, bar_effect<211, 8>},
    {11, 400, bar_effect<212, 10>},
    {11, 418, bar_effect<213, 10>},
    {11, 435, prop_c_shown},
    {16, 489, prop_b_back},
    {16, 491, customer_effect<187>},
    {16, 505, customer_effect<188>},
    {17, 586, her_line<1>},
    {17, 594, her_line<2>},
    {19, 640, step_sample<428>},
    {19, 648, bottle_sample},
    {20, 574, customer_effect<188>},
    {21, 306, her_line<22>},
};

}  // namespace

// The name string is what the trace lines show for her machine.
const ActorMachine c03::kBarkeeperMachine = {"c03_barkeeper", kBarkeeperStates,
                                             sizeof kBarkeeperStates / sizeof kBarkeeperStates[0], kBarkeeperEvents,
                                             sizeof kBarkeeperEvents / sizeof kBarkeeperEvents[0]};

void c03::animate_barkeeper() { actor_tick(barkeeper); }

void c03::barkeeper_says(u16 phrase, u8 variant) {
    say_phrase_other(1, phrase, variant, kBarkeeperColour, 1.0f, 0.5f);
}

// --- the background loops ----------------------------------------------------------------------

namespace {
// The frame wraps to 0 where it would reach kLoopFrames, so it stays in 0..kLoopFrames-1.
void loop_on(u8& frame, u8& dirty) {
    frame = frame + 1 >= kLoopFrames ? 0 : static_cast<u8>(frame + 1);
    dirty = 1;
}
}  // namespace

// Loop B steps once per 60 ms tick taken. Before registration the consumer is null and the loop
// stands still.
void c03::animate_room_c03_loop_6() {
    if (loop_b_tick && take_tick(*loop_b_tick)) loop_on(loop_b_frame, loop_b_dirty);
}

// Loop A steps on the 40 ms consumer, with the same null check.
void c03::animate_room_c03_loop_4() {
    if (loop_a_tick && take_tick(*loop_a_tick)) loop_on(loop_a_frame, loop_a_dirty);
}

// --- speech ticks ------------------------------------------------------------------------------

namespace {
void barkeeper_mouth(u8 code) {
    barkeeper.frame = static_cast<u16>(barkeeper_talk_base + code);
    barkeeper.dirty = 1;
}
u16 player_set_base;
void player_set_mouth(u8 code) {
    clip_frame = static_cast<u16>(player_set_base + code);
    clip_dirty = 1;
}
}  // namespace

// No mouth function: the bird has no mouth frames.
void c03::advance_bird_speech(i32 allow_skip) { advance_sprite_speaker_speech(1, allow_skip, kBirdColour, nullptr); }

// The base is stored before the runner calls barkeeper_mouth, which adds each code to it.
void c03::advance_barkeeper_speech(i32 allow_skip, u16 base) {
    barkeeper_talk_base = base;
    advance_sprite_speaker_speech(1, allow_skip, kBarkeeperColour, barkeeper_mouth);
}

// The player's mouth codes move clip_frame from the given base, so the clip set's frames serve as
// his mouth.
void c03::advance_player_speech_on_set(u16 base) {
    player_set_base = base;
    advance_player_sprite_speech(player_set_mouth);
}

// --- the wait family ---------------------------------------------------------------------------

namespace {

// The pieces of the waits' passes (the ambience tick comes first from the
// wait itself, pump_frame last).
void loops() {
    animate_room_c03_loop_6();
    animate_room_c03_loop_4();
}
void bird_talks() { animate_bird(1); }
void bird_and_speech() {
    animate_bird(1);
    advance_bird_speech(1);
}
void render_normal() { room_c03_render(); }
void render_set_24() { room_c03_render_with_player_set(kClip24Set, clip_frame); }
// waited_set and waited_base are set by the line waits just before run, and the step functions
// read them on each pass.
u8 waited_set;
void render_waited_set() { room_c03_render_with_player_set(waited_set, clip_frame); }
void render_bar() { room_c03_render_bar_scene(); }
void player_speech() { update_player_speech(0); }
void npc_speech() { update_player_speech_no_mouth(0); }
void player_tick() { run_player_tick(0); }
void speaker_24_quiet() { advance_speaker_24_speech(0); }
void speaker_24() { advance_speaker_24_speech(1); }
u16 waited_base;
void barkeeper_line_tick() { advance_barkeeper_speech(1, waited_base); }
void player_set_line_tick() { advance_player_speech_on_set(waited_base); }

bool player_silent() { return !speech_active; }
bool slot1_idle() { return !other_speech_active; }
bool action_done() { return !action_active; }
bool walk_done() { return !player_walking; }

// Packs up to five step functions, in call order, into a WaitSpec; any further steps are dropped.
// The render comes last in every list so each pass draws what its animations just changed.
WaitEnd run(bool (*done)(), std::initializer_list<void (*)()> steps, bool ends_on_skip = true) {
    WaitSpec wait;
    wait.done = done;
    int i = 0;
    for (auto step : steps)
        if (i < 5) wait.steps[i++] = step;
    wait.ends_on_skip = ends_on_skip;
    return run_wait(wait);
}

}  // namespace

// Ends when the player's line ends. The barkeeper, his mouth, a talking bird and the loops run
// before each normal render.
void room_c03_wait() { run(player_silent, {animate_barkeeper, player_speech, bird_talks, loops, render_normal}); }

// A skip does not end this wait; only the end of the player's action does.
void c03::room_c03_wait_action() {
    run(action_done, {update_player_idle, animate_barkeeper, bird_talks, loops, render_normal}, false);
}

namespace {

// The states wait_for_barkeeper ends on. They are kept at file scope because the done test is a
// plain function pointer.
u16 awaited_state;
// A second state that also ends the wait (0xFFFF: none).
u16 awaited_other = 0xFFFF;
bool awaited_state_or_skip() {
    return barkeeper.state == awaited_state || barkeeper.state == awaited_other || skip_flag;
}
// The first frame of a state the scripts wait for: forced at the bound.
u16 resting_frame(u16 state) {
    // State 12 is forced at 435, the frame state 11 hands over. A state not listed keeps her
    // current frame.
    switch (state) {
        case 1: return 0;
        case 6: return kListeningFrame;
        case 12: return 435;
        case 15: return 473;
        case 18: return 618;
        case 22: return 657;
        case 24: return 672;
        case 26: return 689;
        case 28: return 693;
        default: return barkeeper.frame;
    }
}
void force_awaited_state() { actor_start(barkeeper, awaited_state, resting_frame(awaited_state)); }

// One pass of a state wait: her machine, a quiet speaker-24 tick, the bird with its speech, and
// the loops.
void state_wait_pass() {
    animate_barkeeper();
    speaker_24_quiet();
    bird_and_speech();
    loops();
}

// Room frames (the render through the wait hook's room frame) until the
// barkeeper reaches `state` (or `other`) or skip_flag; bounded, `state`
// forced then.
WaitEnd wait_for_barkeeper(u16 state, void (*pass)(), u16 other = 0xFFFF) {
    // The pass becomes room_wait_extra, and the outer awaited states are saved and restored
    // afterwards. A wait started inside another wait therefore leaves the outer one as it was. At
    // kMachineWaitBoundMs the awaited state is forced.
    void (*before)() = room_wait_extra;
    room_wait_extra = pass;
    const u16 outer = awaited_state, outer_other = awaited_other;
    awaited_state = state;
    awaited_other = other;
    WaitEnd end = wait_until_state(awaited_state_or_skip, kMachineWaitBoundMs, force_awaited_state);
    awaited_state = outer;
    awaited_other = outer_other;
    room_wait_extra = before;
    return end;
}

}  // namespace

WaitEnd c03::wait_barkeeper_state(u16 state) {
    // Drawing once first shows the move's starting frame before the wait's passes begin.
    room_c03_render();
    return wait_for_barkeeper(state, state_wait_pass);
}

// Ends when slot 1 is idle, with her mouth on frames base plus code.
void c03::wait_barkeeper_line(u16 base) {
    waited_base = base;
    run(slot1_idle, {animate_barkeeper, barkeeper_line_tick, bird_talks, loops, render_normal});
}

// Her machine is not stepped in the bar scene; only her mouth moves, on the bar-scene set.
void c03::wait_barkeeper_line_bar_scene(u16 base) {
    waited_base = base;
    run(slot1_idle, {barkeeper_line_tick, bird_talks, loops, render_bar});
}

void c03::wait_other_line_24() { run(slot1_idle, {player_tick, speaker_24, bird_talks, loops, render_normal}); }

void c03::wait_other_line_24_player_set() { run(slot1_idle, {speaker_24, bird_talks, loops, render_set_24}); }

void c03::wait_bird_line() {
    run(slot1_idle, {player_tick, animate_barkeeper, bird_and_speech, loops, render_normal});
}

// No skip ends it, so the bar scene's opening bird line plays to its end.
void c03::wait_other_line_bar_scene() { run(slot1_idle, {bird_and_speech, loops, render_bar}, false); }

void c03::wait_bird_line_player_set() { run(slot1_idle, {bird_and_speech, loops, render_set_24}); }

// Ends when the player stops speaking, with his mouth frames on the given set.
void c03::wait_player_line_on_set(u8 set, u16 base) {
    waited_base = base;
    waited_set = set;
    run(player_silent, {player_set_line_tick, bird_talks, loops, render_waited_set});
}

void c03::wait_player_line_bar_scene(u16 base) {
    waited_base = base;
    run(player_silent, {player_set_line_tick, bird_talks, loops, render_bar});
}

// The player's line runs on without a picture; the frames still pump, so
// the window answers and the line's time passes.
void c03::wait_npc_line_c03() { run(player_silent, {npc_speech}); }

WaitEnd c03::room_c03_wait_walk() {
    return run(walk_done, {player_tick, animate_barkeeper, bird_talks, loops, render_normal});
}

namespace {
void timed_pass() {
    animate_barkeeper();
    bird_talks();
    loops();
    room_c03_render();
}
void timed_pass_set_24() {
    bird_talks();
    loops();
    render_set_24();
}
}  // namespace

// No done test: the time passing or a skip ends it. The ambience tick runs first in each pass.
void c03::room_c03_wait_ms(u32 ms) {
    run_ms_wait(ms, nullptr, true, [] {
        room_ambience_tick();
        timed_pass();
    });
}

void c03::wait_ms_player_set(u32 ms) {
    run_ms_wait(ms, nullptr, true, [] {
        room_ambience_tick();
        timed_pass_set_24();
    });
}

void room_c03_gesture_frame() {
    // The gesture's own loop pumps the frame.
    animate_barkeeper();
    bird_talks();
    loops();
    room_c03_render();
}

// The fades call this through fade_hook on each frame, so the room keeps moving while the picture
// fades.
void room_c03_fade_frame() {
    run_chapter_c_ambience();
    animate_barkeeper();
    bird_talks();
    loops();
    room_c03_render();
}

// The same for the bar scene, without stepping her machine.
void room_c03_fade_frame_bar_scene() {
    run_chapter_c_ambience();
    bird_talks();
    loops();
    room_c03_render_bar_scene();
}

// --- registration ------------------------------------------------------------------------------

namespace {
WaitEnd scripted_walk_wait() { return room_c03_wait_walk(); }
}  // namespace

// Sets the room's hooks, binds both machines and makes the five tick consumers with their periods
// in ms. Until this runs, the loops, the listening pause, the clips and the bar scene's steps find
// null consumers and skip.
void room_c03_register() {
    room_wait_hook = room_c03_wait;
    room_render_hook = room_c03_render;
    room_depth_hook = depth_scale_split_b;
    room_shear_hook = return_zero_float;
    room_walk_hook = walk_via_zone_graph_offscreen;
    room_walk_snap_hook = snap_click_to_floor_x125_1111;
    room_sound_detail_hook = do_nothing;
    room_walk_wait_hook = scripted_walk_wait;
    actor_bind(barkeeper, kBarkeeperMachine, 80);
    actor_bind(bird, kBirdMachine, 80);
    loop_a_tick = room_tick_flag(40);
    loop_b_tick = room_tick_flag(60);
    second_tick = room_tick_flag(1000);
    clip_tick = room_tick_flag(60);
    scene_tick = room_tick_flag(80);
}

// --- the object refresh ------------------------------------------------------------------------

namespace {

// Every zone the saved table gives to `saved` shows `shown` in the live table.
void zones(u8 saved, u8 shown) { show_zones_as_hotspot(saved, shown); }

// c03_flags[1] marks the bird gone, set at the end of entry 3033. While it is zero the bird idles
// from state 1 frame 1 and the perch's zones answer as the bird. Afterwards it holds in state 0
// and its zones give way to the perch.
void refresh_bird() {
    if (c03_flags[1] == 0) {
        bird.state = 1;
        bird.frame = 1;
        zones(kPerch, kBird);
    } else {
        bird.state = 0;
        bird.frame = 0;
        zones(kBird, 0);
        zones(kPerch, kPerch);
    }
    bird_dirty = 1;
}

// Once the tube is taken (flag 5), the take verb copies spare text 16 and the ashtray picture is
// painted into the background. Once only the look has happened (flag 4), it copies spare text 15.
void refresh_ashtray() {
    if (c03_flags[5]) {
        store_text(hotspot_verb_texts[kAshtray][2], hotspot_verb_texts[16][2]);
        const u32 offset = sprite_pool_offsets[kAshtrayPicture];
        if (offset != kNoBank) paint_run_list_into_background(offset);
        drawn_scroll_x = 32767;
    } else if (c03_flags[4] == 1) {
        store_text(hotspot_verb_texts[kAshtray][2], hotspot_verb_texts[15][2]);
    }
}

// While the board hangs, the dispenser's zones answer as the board too. Once it is taken (flag 7),
// the board's zones go and the dispenser picture is painted in.
void refresh_board() {
    if (c03_flags[7] == 0) {
        zones(kBoard, kBoard);
        zones(kDispenser, kBoard);
    } else {
        zones(kDispenser, kDispenser);
        zones(kBoard, 0);
        const u32 offset = sprite_pool_offsets[kDispenserPicture];
        if (offset != kNoBank) paint_run_list_into_background(offset);
        drawn_scroll_x = 32767;
    }
}

// Objects 3 and 9 on the swordfish, both sent to handler 343, copy spare text 30 before the line
// is tied (flag 8) and 31 after.
void refresh_swordfish() {
    const u8 spare = c03_flags[8] == 0 ? 30 : 31;
    store_text(object_on_hotspot_texts[3][kSwordfish], object_on_hotspot_texts[spare][kSwordfish]);
    store_text(object_on_hotspot_texts[9][kSwordfish], object_on_hotspot_texts[spare][kSwordfish]);
}

// States 1-3 are the idle choice and its two counter loops. Then the counter zones are her and the
// away zones show the bottles; in any other state the away zones are her and her face point moves
// to x 725.
void refresh_barkeeper() {
    if (barkeeper.state >= 1 && barkeeper.state <= 3) {
        zones(kBarkeeper, kBarkeeper);
        zones(kBarkeeperAway, kBottles);
    } else {
        zones(kBarkeeper, 0);
        zones(kBarkeeperAway, kBarkeeper);
        hotspot_face_points[kBarkeeper].x = kFaceXAway;
    }
}

}  // namespace

void room_c03_refresh_objects(u8 which) {
    // 255 refreshes all five; any other unlisted number does nothing.
    const bool all = which == 255;
    if (all || which == 1) refresh_bird();
    if (all || which == 4) refresh_ashtray();
    if (all || which == 7) refresh_board();
    if (all || which == 8) refresh_swordfish();
    if (all || which == 20) refresh_barkeeper();
}

// --- the entries -------------------------------------------------------------------------------

void c03::reset_props() {
    // The props are hidden without a redraw mark, while the loops restart at 0 and are marked for
    // drawing.
    prop_a_frame = prop_b_frame = prop_c_frame = 0;
    prop_a_dirty = prop_b_dirty = prop_c_dirty = 0;
    loop_a_frame = loop_b_frame = 0;
    loop_a_dirty = loop_b_dirty = 1;
}

namespace {

// The barkeeper back at her counter: what the walk-in entries and a resumed
// game start from.
void barkeeper_at_counter() {
    // She restarts at the idle choice, and her zones follow her state.
    reset_props();
    actor_start(barkeeper, 1, 0);
    room_c03_refresh_objects(20);
}

// The beach music on channel 0 is remembered (for the beach exits) and
// faded; the bar's own plays on channel 1, from its start on the first
// visit and from anywhere later.
void bar_music() {
    // The last argument is 0 on the first visit (flag 0 clear) and -1 afterwards. The saved
    // position is kept only when channel 0 was the one saved; otherwise it stays 0 and the beach
    // exits start no music.
    hand_over_music_on(0, 1, kBarMusic, 1, kBarMusicLevel, 200, c03_flags[0] == 0 ? 0 : -1);
    c03_saved_music_entry = handover_saved_entry >= 0 ? static_cast<u32>(handover_saved_entry) : 0;
    c03_saved_music_pos = handover_saved_channel == 0 ? handover_saved_ms : 0;
}

}  // namespace

void room_c03_entry_walk_in() {
    if (left()) return;
    barkeeper_at_counter();
    bar_music();
    // From the west the player enters at 5,505. The first visit walks him to the customer, runs
    // the first talk and sets flag 0; later visits walk on to 260,550 without waiting. From the
    // east he enters at 1220,540 and walks to 1040,540.
    if (room_id == kFromWestBeach) {
        walk_to(5, 505, 1, 4, -1);
        if (c03_flags[0] == 0) {
            start_scripted_walk(803, 563, 7, 0);
            talk_to_barkeeper();
            c03_flags[0] = 1;
        } else {
            start_walk_no_wait(260, 550, 1);
        }
    } else {
        walk_to(1220, 540, 7, 2, -1);
        start_walk_no_wait(1040, 540, 7);
    }
}

// Her farewell is variant 40 when the bird is gone and 41 otherwise, followed by a second's pause
// unless skipped.
void room_c03_entry_3032() {
    if (go()) {
        reset_props();
        actor_start(barkeeper, 6, kListeningFrame);
        walk_to(9, 501, 1, 4, -1);
        barkeeper_says(0, c03_flags[1] ? 40 : 41);
        wait_barkeeper_line(kListeningFrame);
        if (!skip_flag) room_c03_wait_ms(1000);
    }
    // The streams close even after a skip, before the move to C10.
    close_sound_stream(2);
    close_voice_stream(1);
    if (left()) return;
    room_id = kToC10;
}

namespace {

// She starts away, held in state 0 at 651, while the player's line plays without a picture. The
// result is false after a skip.
bool bird_scene_opening() {
    reset_props();
    actor_start(barkeeper, 0, 651);
    say(0, 0);
    wait_npc_line_c03();
    return !skip_flag;
}

bool bird_scene_drinks() {
    barkeeper_says(0, 3);
    wait_barkeeper_line(618);
    bird_says(9, 7);
    wait_bird_line();
    return !skip_flag;
}

// Move 19 sends her off while the player's clip 24 starts. The following lines play over that clip
// set, then 700 ms pass.
bool bird_scene_bottle() {
    barkeeper_move_19();
    barkeeper_says(0, 6);
    wait_other_line_24_player_set();
    bird_says(9, 15);
    wait_bird_line_player_set();
    wait_ms_player_set(700);
    return !skip_flag;
}

void bird_scene_throw() {
    say(0, 7);
    wait_player_line_on_set(kClip24Set, 17);
    wait_ms_player_set(700);
    play_player_clip_24_a();
    say(0, 8);
    wait_player_line_on_set(kClip24Set, 35);
    play_player_clip_24_b();
    // Unless skipped, the listener moves to -500,300. The video tail puts it back at 512,0.
    if (!skip_flag) set_listener_position(-500.0f, 300.0f);
}

}  // namespace

// Each step runs only while the ones before returned true. Whether or not the scene was skipped,
// the bird counts as gone and c09_return_pending is set, unless the game was left.
void room_c03_entry_3033() {
    bool on = go() && bird_scene_opening();
    if (on) {
        barkeeper_move_17();
        on = !skip_flag;
    }
    if (on) on = bird_scene_drinks();
    if (on) on = bird_scene_bottle();
    if (on) bird_scene_throw();
    close_sound_stream(2);
    if (!skip_flag && !left()) {
        // The video and the player's closing lines play only without a skip. The view is rebuilt
        // from the background after the video.
        play_video_c40();
        if (left()) return;
        copy_background_to_view();
        walk_to(250, 540, 7, 0, -1);
        set_listener_position(512.0f, 0.0f);
        say(0, 14);
        room_c03_wait();
        if (!skip_flag) {
            turn_in_place(5);
            say(0, 15);
            room_c03_wait();
        }
    }
    if (left()) return;
    c03_flags[1] = 1;
    c09_return_pending = 1;
    room_id = kToC12;
}

namespace {

// Step 2 of 3034: the photo is faked (false: the video left the game).
bool photo_scene_faking() {
    // She listens at the counter while the player stands at the customer's place. Two line pairs
    // lead to move 20, clip 22 and video C34, each behind go(). It returns false only when the
    // video left the game.
    reset_props();
    actor_start(barkeeper, 6, kListeningFrame);
    walk_to(803, 563, 7, 0, -1);
    const auto player = [](u8 v) {
        if (!go()) return false;
        say(0, v);
        room_c03_wait();
        return true;
    };
    const auto her = [](u8 v, u16 base) {
        if (!go()) return false;
        barkeeper_says(0, v);
        wait_barkeeper_line(base);
        return true;
    };
    if (player(16) && her(17, kListeningFrame) && player(18) && her(19, kListeningFrame) && go()) {
        barkeeper_move_20();
        if (go()) play_player_clip_22();
        if (go()) {
            play_video_c34();
            if (left()) return false;
            copy_background_to_view();
        }
    }
    return true;
}

// Chainable script steps: each returns false once go() fails, so an && chain stops at the first
// skip or leave.
bool player_line(u8 v) {
    if (!go()) return false;
    say(0, v);
    room_c03_wait();
    return true;
}
bool her_line_lip(u8 v, u16 base) {
    if (!go()) return false;
    barkeeper_says(0, v);
    wait_barkeeper_line(base);
    return true;
}
bool her_line_24(u8 v) {
    if (!go()) return false;
    barkeeper_says(0, v);
    wait_other_line_24();
    return true;
}
bool move(void (*m)()) {
    if (!go()) return false;
    m();
    return true;
}

// Alternates the player's lines, her moves and her lines on the right mouth bases, 657, 672 and
// 693, matching the states each move ends in.
void photo_scene_talk() {
    player_line(21) && move(barkeeper_move_21) && her_line_lip(23, 657) && move(barkeeper_move_23) &&
        her_line_lip(24, 672) && move(barkeeper_move_25) && her_line_24(25) && her_line_24(26) &&
        player_line(27) && move(barkeeper_move_27) && her_line_lip(28, 693) && move(barkeeper_move_29) &&
        player_line(29);
}

void photo_scene_fade() {
    if (!go()) return;
    say(0, 35);
    fade_hook = room_c03_fade_frame;
    fade_out(100);
    fade_voice_stream(0, voice_volume[0], 0.0f, 4500, 1);
    room_c03_wait();
    room_c03_wait_ms(1500);
    const bool on = go();
    if (on) {
        say(0, 30);
        fade_voice_stream(0, 0.0f, 1.0f, 3500, 0);
    }
    // A skip in the dark still brings the picture back.
    fade_in(100);
    fade_hook = nullptr;
    if (on) room_c03_wait();
}

void photo_scene_farewell() {
    // Her last moves and lines, then the player turns twice and walks off to 5,505.
    if (move(barkeeper_move_27) && her_line_lip(31, 693) && move(barkeeper_move_29) && her_line_24(32) && go()) {
        turn_in_place(1);
        if (player_line(33) && go()) {
            turn_in_place(7);
            if (player_line(34) && go()) start_scripted_walk(5, 505, 255, 255);
        }
    }
}

}  // namespace

// Without a skip, a false result from the faking step means the game left during a video, and the
// entry returns. After a skip, object 21 is still added and the tail still leads to the photo
// room.
void room_c03_entry_3034() {
    if (left()) return;
    play_music_from(1, kBarMusic, 0, 0.0f, kBarMusicLevel, 200, -1);
    if (go() && !photo_scene_faking()) return;
    add_inventory_object(21);
    photo_scene_talk();
    photo_scene_fade();
    photo_scene_farewell();
    close_sound_stream(2);
    fade_music_stream(1, kBarMusicLevel, 0.0f, 3000, 1);
    close_voice_stream(1);
    if (left()) return;
    room_id = kToC15Photo;
}

// A fixed view at the minimum scroll. The bird starts in loop 2 at frame 3, her machine holds in
// state 0 and the seated player starts at frame 0.
void room_c03_entry_3035() {
    if (left()) return;
    set_listener_position(512.0f, 0.0f);
    scroll_x = scroll_min_x;
    scroll_y = scroll_min_y;
    drawn_scroll_x = 32767;
    reset_props();
    actor_start(bird, 2, 3);
    actor_start(barkeeper, 0, 0);
    clip_frame = 0;
    clip_dirty = 1;

    // The picture goes black, then fades in while the bird's first line starts.
    black_out();
    bird_says(50, 0);
    fade_hook = room_c03_fade_frame_bar_scene;
    fade_in(100);
    fade_hook = nullptr;
    wait_other_line_bar_scene();

    // A skip of the opening fade does not skip the scene.
    cutscene_running = 1;
    skip_flag = 0;
    barkeeper_says(50, 1);
    wait_barkeeper_line_bar_scene(0);
    if (go()) {
        say(50, 2);
        wait_player_line_bar_scene(0);
        if (go()) bar_scene_turn();
        if (go()) {
            barkeeper_says(50, 3);
            wait_barkeeper_line_bar_scene(30);
        }
        if (go()) {
            say(50, 4);
            wait_player_line_bar_scene(30);
        }
        if (go()) bar_scene_finale();
        // Slot 1 is cleared whether or not the lines finished, so the waits after the scene do not
        // hang on it.
        other_speech_active = 0;
    }
    close_sound_stream(2);
    set_sound_stream_volume(1, 0.4f, 0.9f);
    set_sound_stream_volume(0, 0.4f, 0.3f);
    if (go()) play_video_c35();
    // cutscene_running and skip_flag are both cleared before the move to C09.
    cutscene_running = 0;
    skip_flag = 0;
    close_voice_stream(1);
    if (left()) return;
    room_id = kToC09;
}

// --- the main and the loader -------------------------------------------------------------------

namespace {

// The room loop's frame: ambience, her machine, the bird free to talk and its speech without
// skipping, then both loops.
void per_frame() {
    run_chapter_c_ambience();
    animate_barkeeper();
    animate_bird(1);
    advance_bird_speech(0);
    animate_room_c03_loop_6();
    animate_room_c03_loop_4();
}

// The wait hook's extra pass, with the same animations and no ambience or bird speech.
void wait_routines() {
    animate_barkeeper();
    animate_bird(1);
    loops();
}

void before_load() {
    chapter_c_room_entry();
    render_mode = RENDER_NORMAL;
}

// A loaded game never starts with a leftover overlay.
void after_load() { barkeeper_blink_on = 0; }

// Streams A and B are started only when their channel is silent, so music carried in from the
// previous room keeps playing.
void fresh_setup() {
    play_sound_stream(2, kBarStreamC, 0, 0.4f);
    if (sound_stream_status(0) != SOUND_STATUS_PLAYING) play_sound_stream(0, kBarStreamA, 0, 0.1f);
    set_sound_stream_volume(0, 0.2f, 0.5f);
    if (sound_stream_status(1) != SOUND_STATUS_PLAYING) play_sound_stream(1, kBarStreamB, 0, 0.8f);
    set_sound_stream_volume(1, 0.3f, 0.5f);
    set_room_sample_volume(1.0f);
    barkeeper_busy = 0;
    bird_busy = 0;
}

// A resumed game: her state is not saved, so she starts again at her counter.
void rebuild() {
    barkeeper_busy = 0;
    bird_busy = 0;
    barkeeper_at_counter();
}

// 3030 and 3031 share the walk-in entry, which tells them apart by room_id.
const RoomEntry kEntries[] = {
    {3030, room_c03_entry_walk_in, false}, {3031, room_c03_entry_walk_in, false},
    {3032, room_c03_entry_3032, true},     {3033, room_c03_entry_3033, true},
    {3034, room_c03_entry_3034, true},     {3035, room_c03_entry_3035, true},
};

// The bar scene's plan differs from the walk-in plan only in its second run.
const RoomBankRun kWalkInRuns[] = {{4, 14}, {18, 8}};
const RoomBankRun kBarSceneRuns[] = {{4, 14}, {26, 4}};
const RoomBankPlan kPlans[] = {
    {0, BANKS_IN_RUNS, 0, kWalkInRuns, 2},
    {kBarSceneId, BANKS_IN_RUNS, 0, kBarSceneRuns, 2},
};
// Id 0 lists the banks every entry needs; each entry id adds its own. The bar scene takes the
// seated sets in place of hers and the clips.
const u8 kSharedBanks[] = {kLoopASet, kLoopBSet, kBirdSet, kPropASet, kPropBSet, kPropCSet};
const u8 kWalkInBanks[] = {kDispenserPicture, kAshtrayPicture, kBarkeeperSet, kClip20Set, kClip22Set, kClip24Set};
const u8 kBarSceneBanks[] = {kSeatedPlayerSet, kBarSceneBarkeeperSet};
const RoomNeededBanks kNeeded[] = {
    {0, kSharedBanks, sizeof kSharedBanks},       {3030, kWalkInBanks, sizeof kWalkInBanks},
    {3031, kWalkInBanks, sizeof kWalkInBanks},    {3032, kWalkInBanks, sizeof kWalkInBanks},
    {3033, kWalkInBanks, sizeof kWalkInBanks},    {3034, kWalkInBanks, sizeof kWalkInBanks},
    {kBarSceneId, kBarSceneBanks, sizeof kBarSceneBanks},
};

// Built once on the first call and kept for later ones.
const RoomLoader& loader() {
    static const RoomLoader room = [] {
        RoomLoader r;
        r.file_name = "RESOURCE.C03";
        r.shows_player = true;
        r.outfit = 0;
        r.variant = 0;
        r.sprite_mode = 1;
        r.occluder_bank = -1;
        r.init_data = room_c03_init_data;
        r.texts = room_c03_texts;
        r.bank_form = BANKS_IN_RUNS;
        r.bank_runs = kWalkInRuns;
        r.bank_run_count = 2;
        r.bank_plans = kPlans;
        r.bank_plan_count = 2;
        r.sprite_sets = {12, {4, 6, 8, 12, 14, 16, 18, 20, 22, 24, 26, 28}};
        // The two pictures the refreshes paint into the background when the board or the tube is
        // taken.
        r.run_lists = {2, {kDispenserPicture, kAshtrayPicture}};
        r.needed_banks = kNeeded;
        r.needed_bank_count = sizeof kNeeded / sizeof kNeeded[0];
        r.register_room = [] { room_register(room_c03_register, room_c03_slots); };
        r.refresh_objects = room_c03_refresh_objects;
        return r;
    }();
    return room;
}

// The description the framework runs. entry_count and layer_count come from the arrays themselves.
const RoomDesc& desc() {
    static const RoomDesc room = [] {
        RoomDesc d{kRoomC03First, kRoomC03Last};
        d.form = ROOM_FORM_WALKING;
        d.side = ROOM_SIDE_AC;
        d.loader = &loader();
        d.before_load = before_load;
        d.after_load = after_load;
        d.entries = kEntries;
        d.entry_count = sizeof kEntries / sizeof kEntries[0];
        d.fresh_setup = fresh_setup;
        d.rebuild = rebuild;
        d.per_frame = per_frame;
        d.ambience = run_chapter_c_ambience;
        d.wait_per_frame = wait_routines;
        d.layers = kLayers;
        d.layer_count = sizeof kLayers / sizeof kLayers[0];
        return d;
    }();
    return room;
}

}  // namespace

void room_c03_main() { room_run_main(desc()); }

// The ambience tick and the wait extra are installed before room_load, so waits run by the load's
// entry animate the room.
bool room_c03_load() {
    room_ambience_tick = run_chapter_c_ambience;
    room_wait_extra = wait_routines;
    return room_load(desc());
}

// --- scripted moves, clips and the beer --------------------------------------------------------

namespace {

// blink_off hides a shown overlay so it is not drawn over the move's first frame.
void start_move(u16 state, u16 frame, bool blink_off) {
    actor_start(barkeeper, state, frame);
    if (blink_off) overlay_off();
}

}  // namespace

// State 11 runs 346 to 435, with the three bar sounds and prop C on the way. At state 12 she says
// phrase 91 variant 29 on mouth base 435.
void c03::barkeeper_move_11() {
    start_move(11, 346, false);
    wait_barkeeper_state(12);
    barkeeper_says(91, 29);
    wait_barkeeper_line(435);
}

void c03::barkeeper_move_13() {
    start_move(13, 447, true);
    wait_barkeeper_state(6);
}

// A skip after either wait ends the move where she stands. Otherwise states 14 and 15 carry her
// line, and state 16 puts prop B back and plays the customer's sounds before listening.
void c03::barkeeper_move_with_line(u16 phrase, u8 variant) {
    start_move(14, 466, false);
    wait_barkeeper_state(15);
    if (skip_flag) return;
    barkeeper_says(phrase, variant);
    wait_barkeeper_line(473);
    if (skip_flag) return;
    start_move(16, 485, true);
    wait_barkeeper_state(6);
}

void c03::barkeeper_move_17() {
    start_move(17, 581, true);
    walk_to(534, 545, 7, 0, -1);
    wait_barkeeper_state(18);
}

namespace {

// Set once the player's second line and clip 24 have started.
bool move_19_clip_runs;
// The clip's frame counts only once the clip runs: a frame left from an
// earlier clip must not end the move before the second line.
bool move_19_done() { return (barkeeper.state == 0 && move_19_clip_runs && clip_frame >= 17) || skip_flag; }
// At the bound she is put away in state 0 and the clip at its last frame, the two things
// move_19_done requires.
void move_19_force() {
    actor_start(barkeeper, 0, 651);
    move_19_clip_runs = true;
    clip_frame = 17;
}
void move_19_pass() {
    run_chapter_c_ambience();
    if (!move_19_clip_runs) {
        update_player_speech(0);
        if (!speech_active) {
            say(0, 5);
            move_19_clip_runs = true;
            clip_frame = 1;
            if (clip_tick) clip_tick->store(1);
        }
    } else {
        update_player_speech_no_mouth(0);
        if (clip_tick && take_tick(*clip_tick) && clip_frame < 17) {
            ++clip_frame;
            clip_dirty = 1;
        }
    }
    animate_barkeeper();
    animate_bird(1);
    loops();
    if (move_19_clip_runs)
        render_set_24();
    else
        room_c03_render();
}

// A room loop of its own on the bounded wait core: at the bound `force`
// makes the end state and the wait is traced.
void bounded_loop(bool (*done)(), void (*pass)(), void (*force)()) {
    // The wait does not end on a skip by itself; move_19_done and the other done tests include
    // skip_flag.
    if (run_ms_wait(kMachineWaitBoundMs, done, false, pass) == WAIT_TIMED_OUT) {
        if (force) force();
        trace_line("wait timeout %u", static_cast<unsigned>(kMachineWaitBoundMs));
    }
}

}  // namespace

// speech_active is cleared at the end, so a line cut off by the bound or a skip does not hold the
// next player wait.
void c03::barkeeper_move_19() {
    start_move(19, 629, false);
    say(0, 4);
    room_c03_render();
    move_19_clip_runs = false;
    bounded_loop(move_19_done, move_19_pass, move_19_force);
    speech_active = 0;
}

// State 20 runs 557 to 580, plays the customer's sound at 574, then listens and shows prop B frame
// 2.
void c03::barkeeper_move_20() {
    start_move(20, 557, false);
    wait_barkeeper_state(6);
}

void c03::barkeeper_move_21() {
    start_move(21, 297, false);
    wait_barkeeper_state(22);
}

void c03::barkeeper_move_23() {
    start_move(23, 668, true);
    wait_barkeeper_state(24);
}

void c03::barkeeper_move_25() {
    start_move(25, 683, true);
    wait_barkeeper_state(26);
}

// States 27 and 29 take her to 28 and back to 26 around her lines on base 693.
void c03::barkeeper_move_27() {
    start_move(27, 690, false);
    wait_barkeeper_state(28);
}

void c03::barkeeper_move_29() {
    start_move(29, 693, true);
    wait_barkeeper_state(26);
}

namespace {

void clip_pass() {
    animate_barkeeper();
    animate_bird(1);
    advance_bird_speech(1);
    loops();
}
void clip_pass_no_barkeeper() {
    animate_bird(1);
    loops();
}
void clip_pass_throw() {
    update_player_speech_no_mouth(0);
    animate_bird(1);
    loops();
}
// The sequence runner passes each step's frame here. Keeping it in clip_frame lets the waits that
// follow draw the clip's last frame.
int clip_render(u8 set, u16 frame) {
    clip_frame = frame;
    return room_c03_render_with_player_set(set, frame);
}

// Event builders for run_sequence: an effect at a point, a line of phrase 0, a callback, or one of
// four room samples starting at 12.
constexpr SequenceEvent effect_at(u16 step, i32 id, f32 x, f32 z) {
    SequenceEvent e{step, SEQ_EFFECT};
    e.id = id;
    e.x = x;
    e.z = z;
    return e;
}
constexpr SequenceEvent line_at(u16 step, u8 variant) {
    SequenceEvent e{step, SEQ_LINE};
    e.id = 0;
    e.variant = variant;
    return e;
}
constexpr SequenceEvent call_at(u16 step, void (*callback)()) {
    SequenceEvent e{step, SEQ_CALLBACK};
    e.callback = callback;
    return e;
}
constexpr SequenceEvent sample_at(u16 step, f32 x) {
    SequenceEvent e{step, SEQ_ROOM_SAMPLE};
    e.id = 12;
    e.choices = 4;
    e.x = x;
    return e;
}

// Every clip steps on the 60 ms clip consumer and draws through clip_render.
WaitEnd play(Sequence s) {
    s.tick = clip_tick;
    s.render = clip_render;
    if (clip_tick) clip_tick->store(1);
    return run_sequence(s);
}

void prop_b_to_0() { set_prop(prop_b_frame, prop_b_dirty, 0); }
void bird_flies_off() { actor_start(bird, 6, 166); }

// Clip 24's frames: the first throw (27-35), then back (36 down to 28) and
// the second throw (60-110).
constexpr u16 kThrowAFrames[] = {27, 28, 29, 30, 31, 32, 33, 34, 35};
// Filled at compile time: indexes 0-8 hold 36 down to 28, and indexes 9-59 hold 60 to 110.
struct ThrowB {
    u16 frames[60];
    constexpr ThrowB() : frames{} {
        int i = 0;
        for (int f = 36; f >= 28; --f) frames[i++] = static_cast<u16>(f);
        for (int f = 60; f <= 110; ++f) frames[i++] = static_cast<u16>(f);
    }
};
// throw_b_step maps a frame of the second throw to its index. Frame 65 gives 9 + 65 - 60 = 14, and
// frames[14] is 65.
constexpr ThrowB kThrowB{};
// The step at which the second throw shows a frame of 60-110.
constexpr u16 throw_b_step(u16 frame) { return static_cast<u16>(9 + frame - 60); }

}  // namespace

// At step 12 prop B goes back to frame 0, and at 13 the customer's entry 187 plays.
void c03::play_player_clip_22() {
    static const SequenceEvent events[] = {call_at(12, prop_b_to_0), effect_at(13, 187, kCustomerX, kCustomerZ)};
    Sequence s;
    s.bank = kClip22Set;
    s.steps = 21;
    s.events = events;
    s.event_count = 2;
    s.layer_update = clip_pass;
    play(s);
}

void c03::play_player_clip_20() {
    static const SequenceEvent events[] = {effect_at(20, 188, kCustomerX, kCustomerZ)};
    Sequence s;
    s.bank = kClip20Set;
    s.steps = 36;
    s.events = events;
    s.event_count = 1;
    s.layer_update = clip_pass;
    play(s);
}

void c03::play_player_clip_24_a() {
    Sequence s;
    s.bank = kClip24Set;
    s.steps = 8;
    s.frames = kThrowAFrames;
    s.frame_count = 9;
    s.layer_update = clip_pass_no_barkeeper;
    play(s);
}

// bird_busy stops the idle choice from replacing the bird's flight. bird_flies_off starts state 6
// at frame 83 of the throw, and the lines play at frames 65, 85 and 93.
void c03::play_player_clip_24_b() {
    static const SequenceEvent events[] = {
        line_at(throw_b_step(65), 9),
        sample_at(throw_b_step(73), 428.0f),
        effect_at(throw_b_step(80), 210, kCounterX, kCounterZ),
        call_at(throw_b_step(83), bird_flies_off),
        line_at(throw_b_step(85), 10),
        line_at(throw_b_step(93), 11),
    };
    bird_busy = 1;
    Sequence s;
    s.bank = kClip24Set;
    s.steps = 59;
    s.frames = kThrowB.frames;
    s.frame_count = 60;
    s.events = events;
    s.event_count = sizeof events / sizeof events[0];
    s.layer_update = clip_pass_throw;
    play(s);
}

namespace {

// The turn steps her and the seated player together from 9 to 30, one frame per 80 ms tick, so 21
// ticks.
bool turn_done() { return barkeeper.frame >= 30 || skip_flag; }
void turn_force() { barkeeper.frame = clip_frame = 30; }
void turn_pass() {
    if (scene_tick && take_tick(*scene_tick)) {
        ++clip_frame;
        ++barkeeper.frame;
        barkeeper.dirty = 1;
        clip_dirty = 1;
    }
    run_chapter_c_ambience();
    animate_bird(1);
    loops();
    room_c03_render_bar_scene();
}

bool finale_line_6_said, finale_line_7_said;
bool finale_done() { return barkeeper.frame >= 238 || skip_flag; }
void finale_force() { barkeeper.frame = clip_frame = 238; }
void finale_pass() {
    run_chapter_c_ambience();
    animate_bird(1);
    update_player_speech_no_mouth(0);
    advance_speaker_24_speech(0);
    if (scene_tick && take_tick(*scene_tick)) {
        ++clip_frame;
        ++barkeeper.frame;
        barkeeper.dirty = 1;
        clip_dirty = 1;
        if (clip_frame == 157) {
            say(50, 5);
        } else if (clip_frame > 165 && !speech_active && !finale_line_6_said) {
            finale_line_6_said = true;
            barkeeper_says(50, 6);
        } else if (clip_frame > 225 && !other_speech_active && !finale_line_7_said) {
            finale_line_7_said = true;
            barkeeper_says(50, 7);
        }
    }
    loops();
    room_c03_render_bar_scene();
}

}  // namespace

void c03::bar_scene_turn() {
    // Both frames start equal because each pass advances them together.
    clip_frame = barkeeper.frame = 9;
    if (scene_tick) scene_tick->store(2);
    bounded_loop(turn_done, turn_pass, turn_force);
}

void c03::bar_scene_finale() {
    clip_frame = barkeeper.frame = 40;
    finale_line_6_said = finale_line_7_said = false;
    if (scene_tick) scene_tick->store(2);
    bounded_loop(finale_done, finale_pass, finale_force);
}

// The player's action runs first. The inventory reaction for object 8 then shows with the render
// hook as a no-op and the bottom band at 84. Afterwards hook and band 168 return, the view is
// rebuilt and prop C is hidden.
void c03::barkeeper_serves_beer() {
    start_player_action(5, 3);
    room_c03_wait_action();
    clear_back_buffer(1);
    bottom_band_height = 84;
    room_render_hook = do_nothing_render;
    run_inventory_reaction(8, 1, 81, 30, 0, 3, 0, 0, 0, 1, 0, 1, 0);
    room_render_hook = room_c03_render;
    bottom_band_height = 168;
    copy_background_to_view();
    set_prop(prop_c_frame, prop_c_dirty, 0);
    clear_back_buffer(1);
    walk_to(803, 563, 7, 0, -1);
    room_c03_wait_ms(2000);
    barkeeper_says(91, 30);
    wait_barkeeper_line(435);
}

namespace {
void call_over_pass() {
    animate_barkeeper();
    bird_and_speech();
    loops();
}
}  // namespace

void c03::call_barkeeper_over() {
    const u16 state = barkeeper.state;
    // Already listening: nothing to wait for.
    if (state == 6) return;
    if (state == 4 || state == 5 || (state >= 7 && state <= 9)) {
        // On her way or in a listening move: she comes back to 6 by herself;
        // busy keeps her from starting the wiping over again meanwhile.
        const u8 busy = barkeeper_busy;
        barkeeper_busy = 1;
        wait_for_barkeeper(6, call_over_pass);
        barkeeper_busy = busy;
        return;
    }
    // A scripted move that ends in listening (6) ends the call there too:
    // from 6 she would never come back to her counter by herself.
    if (wait_for_barkeeper(1, call_over_pass, 6) == WAIT_LEFT || skip_flag || barkeeper.state == 6) return;
    // From her counter she takes either way at even odds, and the call waits until she listens.
    actor_start(barkeeper, rand_below(100) < 50 ? 4 : 5, kCustomerWayFrame);
    wait_for_barkeeper(6, call_over_pass);
}

// ===============================================================================================
// The hotspot handlers of slots 301-344 and the conversation with the barkeeper.
// ===============================================================================================

// --- hotspot handlers ----------------------------------------------------------------------------

namespace {

// Objects of chapter C the handlers name.
constexpr u8 kBoardObject = 5;
constexpr u8 kBeerBottle = 8;
constexpr u8 kCigarTube = 14;
// object_story_state entries: the chalk mould exists; the tube's filling
// (1: resin).
constexpr u8 kMouldState = 2;
constexpr u8 kTubeState = 3;
constexpr u8 kTubeHoldsResin = 1;
// The barkeeper's mouth frames while she stands at the customer.
constexpr u16 kLipAtCustomer = 190;
// Ids the handlers leave for.
constexpr u16 kWestBeachId = 3153;
constexpr u16 kEastBeachId = 3158;
constexpr u16 kPhotoSceneId = 3143;
// The bird's phrase.
constexpr u16 kBirdPhrase = 9;

// 0 or 1, and 0..99, from the game generator.
u8 rand2() { return rand_below(2); }
u32 rand100() { return static_cast<u32>(game_rand() % 100); }

// The player's line: started, then waited for.
void say_waited(u16 phrase, u8 variant) {
    say_phrase(1, phrase, variant);
    room_c03_wait();
}
// The barkeeper called over, her answer at the customer (lip 190).
void barkeeper_answers(u16 phrase, u8 variant) {
    // The call waits until she listens at the customer before her line starts.
    call_barkeeper_over();
    barkeeper_says(phrase, variant);
    wait_barkeeper_line(kLipAtCustomer);
}
// The player asks, the barkeeper answers: the first talk's pairs.
void player_and_barkeeper(u16 phrase, u8 variant, u16 answer, u8 answer_variant) {
    say_waited(phrase, variant);
    barkeeper_answers(answer, answer_variant);
}
void bird_line(u8 variant) {
    bird_says(kBirdPhrase, variant);
    wait_bird_line();
}
// A bird line of a variant not yet used in a conversation.
void random_bird_line() { bird_line(draw_bird_line_variant()); }

// Turns on the spot towards a point.
void turn_towards(i16 x, i16 y) { turn_in_place(direction_to(player_step.x, player_step.y, x, y)); }
void turn_towards_face_point(u8 hotspot) {
    turn_towards(hotspot_face_points[hotspot].x, hotspot_face_points[hotspot].y);
}
void walk_to_walk_point(u8 hotspot, u8 facing) {
    start_scripted_walk(hotspot_walk_points[hotspot].x, hotspot_walk_points[hotspot].y, facing, 0);
}
void receive_object(u8 object, u16 phrase, u8 variant) {
    run_inventory_reaction(object, 1, phrase, variant, 0, 3, 0, 0, 0, 1, 0, 1, 0);
}
void run_player_action(u8 kind, u8 n) {
    start_player_action(kind, n);
    room_c03_wait_action();
}

// Both beach exits: the room's sounds end, its music fades, the music
// remembered on entry comes back where it was.
void leave_for_beach(u16 next_id) {
    // The room's effects and voice stop and its music fades on channel 1.
    close_sound_stream(2);
    close_voice_stream(1);
    other_speech_active = 0;
    if (music_stream_status(1) == SOUND_STATUS_PLAYING) fade_music_stream(1, 0.6f, 0.0f, 200, 1);
    // Channel 0 resumes the music saved on entry at its position. A position of 0 means nothing
    // was saved and no music starts.
    if (c03_saved_music_pos > 0) play_music_from(0, c03_saved_music_entry, 1, 0.0f, 0.6f, 200, c03_saved_music_pos);
    close_voice_stream(1);
    room_id = next_id;
}

// 302, 304: the beach exits.
void leave_c03_west() { leave_for_beach(kWestBeachId); }
void leave_c03_east() { leave_for_beach(kEastBeachId); }

// 303: the east beach, by how far the story of the hut has come.
void look_at_east_beach() {
    // Variant 0 before the hut's music has started, 1 before the name is known, 2 while room C04's
    // state is not 1, otherwise 3.
    u8 variant = 3;
    if (c04_music_started == 0)
        variant = 0;
    else if (c04_name_known == 0)
        variant = 1;
    else if (room_c04_state != 1)
        variant = 2;
    say_phrase(1, 3, variant);
}

// 305: the barkeeper; with the bird still there a running count of looks
// brings the longer remarks.
void look_at_barkeeper() {
    // With the bird gone, variant 5 or 1 at even odds.
    if (c03_flags[1]) {
        say_phrase(1, 5, rand100() >= 50 ? 5 : 1);
        return;
    }
    // Otherwise 0-32 gives variant 0 and 33-65 variant 1. 66-99 uses the count: counts 0-2 give
    // variant 2 and counts 3-5 variant 3, while count 6 gives variant 4 and restarts the count, so
    // the seventh such draw gives 4.
    const u32 r = rand100();
    if (r < 33) {
        say_phrase(1, 5, 0);
    } else if (r < 66) {
        say_phrase(1, 5, 1);
    } else if (c03_look_barkeeper_count >= 6) {
        say_phrase(1, 5, 4);
        c03_look_barkeeper_count = 0;
    } else {
        say_phrase(1, 5, c03_look_barkeeper_count < 3 ? 2 : 3);
        ++c03_look_barkeeper_count;
    }
}

// 307: the bird.
void look_at_bird() {
    // The first look gives variant 0; later looks give 0 or 1.
    if (c03_flags[2] == 0) {
        say_phrase(1, 7, 0);
        c03_flags[2] = 1;
        return;
    }
    say_phrase(1, 7, rand2());
}

// 308: the bird (approach 65535: the handler walks itself).
void talk_to_bird() {
    const RoomPoint face = hotspot_face_points[kBird];
    if (c03_flags[3]) {
        if (player_step.x < 431)
            turn_towards(face.x, face.y);
        else
            walk_to_walk_point(kBird, 7);
        say_waited(8, 3);
        random_bird_line();
        return;
    }
    turn_towards(face.x, face.y);
    say_waited(8, 0);
    if (player_step.x > 430) walk_to_walk_point(kBird, 7);
    say_waited(8, 1);
    random_bird_line();
    say_phrase(1, 8, 2);
    c03_flags[3] = 1;
}

// 311: the bottles.
void take_bottles() {
    // The first try gives variant 0; later tries give 0 or 1.
    if (c03_flags[9] == 0) {
        say_phrase(1, 11, 0);
        c03_flags[9] = 1;
        return;
    }
    say_phrase(1, 11, rand2());
}

// 312: the ashtray; the first look notices the cigar tube.
void look_at_ashtray() {
    // The first look also notices the tube, so the take verb changes.
    say_phrase(1, 12, c03_flags[5] ? 1 : 0);
    if (c03_flags[4] == 0) {
        c03_flags[4] = 1;
        room_c03_refresh_objects(4);
    }
}

// 313: the cigar tube out of the ashtray.
void take_from_ashtray() {
    // If the ashtray was never looked at, a gesture and that look come first.
    if (c03_flags[5]) {
        say_phrase(1, 13, 2);
        return;
    }
    if (c03_flags[4] == 0) {
        play_player_gesture(4, 1, room_c03_gesture_frame);
        say_waited(12, 0);
        c03_flags[4] = 1;
    }
    say_waited(13, 0);
    run_player_action(4, 0);
    c03_flags[5] = 1;
    room_c03_refresh_objects(4);
    chapter_c_refresh_objects(3);
    receive_object(kCigarTube, 13, 1);
}

// 317: the board; the barkeeper lets it go.
void take_board() {
    // Her answer comes from the counter when barkeeper_state is 1 to 3; otherwise she is called
    // over to the customer.
    say_waited(17, c04_first_talk_done ? 0 : 4);
    walk_to_walk_point(kBoard, 7);
    say_waited(17, 1);
    if (barkeeper_state >= 1 && barkeeper_state <= 3) {
        barkeeper_says(17, 2);
        wait_other_line_24();
    } else {
        barkeeper_answers(17, 2);
    }
    walk_to_walk_point(kBoard, 0);
    run_player_action(5, 2);
    c03_flags[7] = 1;
    room_c03_refresh_objects(7);
    receive_object(kBoardObject, 17, 3);
}

// 320: the napkin dispenser.
void look_at_napkin_dispenser() {
    // The first look gives variant 0; later looks give 0 or 1.
    if (c03_flags[6] == 0) {
        say_phrase(1, 39, 0);
        c03_flags[6] = 1;
        return;
    }
    say_phrase(1, 39, rand2());
}

// 325: the pet shown to the barkeeper.
void show_pet_to_barkeeper() { say_phrase(1, 28, c03_flags[1] ? 0 : 1); }

// 328: a photo held over the barkeeper; the conversation must have led to it.
void give_photo_to_barkeeper() {
    // Until the conversation sets flag 27, the photo gets a stock reply.
    if (c03_flags[27] == 0) {
        turn_towards_face_point(kBarkeeper);
        say_stock_reply_30();
        return;
    }
    // The object in the hand now: drop_held_object empties the hand.
    const u8 photo = held_object.load();
    walk_to_walk_point(kBarkeeper, 7);
    if (c03_flags[11] == 0) {
        // The first offer: busy keeps her at the customer through the clip and both lines, then
        // flag 11 becomes 1 and the photo leaves the inventory.
        barkeeper_busy = 1;
        say_waited(23, 0);
        play_player_clip_20();
        prop_b_frame = 1;
        prop_b_dirty = 1;
        call_barkeeper_over();
        barkeeper_move_with_line(23, 1);
        say_waited(23, 2);
        barkeeper_answers(23, 30);
        barkeeper_busy = 0;
        c03_flags[11] = 1;
        drop_held_object(1);
        remove_inventory_object(photo);
        room_c03_refresh_objects(20);
        return;
    }
    // A third offer, once flag 11 is 2, does nothing.
    if (c03_flags[11] != 1) return;
    barkeeper_busy = 1;
    // The second offer plays as a cut scene. Each step checks skip_flag, but the flag, the photo's
    // removal, the fade and the move to the photo scene also run after a skip.
    cutscene_running = 1;
    skip_flag = 0;
    say_waited(23, 3);
    if (!skip_flag) play_player_clip_20();
    if (!skip_flag) {
        prop_b_frame = 1;
        prop_b_dirty = 1;
    }
    if (!skip_flag) say_waited(23, 4);
    if (!skip_flag) call_barkeeper_over();
    if (!skip_flag) {
        barkeeper_says(23, 5);
        wait_barkeeper_line(kLipAtCustomer);
    }
    if (!skip_flag) barkeeper_move_with_line(23, 6);
    if (!skip_flag) say_waited(23, 7);
    if (!skip_flag) {
        barkeeper_says(23, 8);
        wait_barkeeper_line(kLipAtCustomer);
    }
    if (!skip_flag) say_waited(23, 9);
    barkeeper_busy = 0;
    c03_flags[11] = 2;
    drop_held_object(1);
    remove_inventory_object(photo);
    room_c03_refresh_objects(20);
    fade_out(50);
    if (skip_flag) restore_gamma();
    close_sound_stream(2);
    close_voice_stream(1);
    // cutscene_running stays set: the next room's scene reads it.
    room_id = kPhotoSceneId;
}

// 332: any other object offered to her.
void offer_object_to_barkeeper() { say_phrase(1, 29, rand2()); }

// 338: the cigar tube on the perch; with resin in it the bird's perch gets
// sticky.
void use_tube_on_perch() {
    // Without resin in the tube, a random stock reply handler answers instead.
    if (object_story_state[kTubeState] != kTubeHoldsResin) {
        call_handler(pick_random_stock_reply());
        return;
    }
    run_player_action(12, 0);
    say_waited(38, 0);
    turn_towards_face_point(kBarkeeper);
    room_c03_wait_ms(800);
    say_phrase(1, 38, 1);
}

// 341: the cigar tube on the ashtray.
void use_tube_on_ashtray() {
    // Once the chalk mould exists, phrase 31; before that, a stock reply.
    if (object_story_state[kMouldState]) {
        say_phrase(1, 31, 0);
        return;
    }
    say_stock_reply_05();
}

// 343: the steel cable or the rope on the swordfish.
void use_line_on_swordfish() {
    // Once the line is tied, phrase 32 variant 2. Tying it refreshes the swordfish's combination
    // texts.
    if (c03_flags[8]) {
        say_phrase(1, 32, 2);
        return;
    }
    say_waited(32, 0);
    turn_in_place(4);
    say_phrase(1, 32, 1);
    c03_flags[8] = 1;
    room_c03_refresh_objects(8);
}

}  // namespace

// --- the barkeeper conversation --------------------------------------------------------------

namespace {

// A row of the conversation's template: level.page.option, whether the
// template offers it, where it leads (level 255: the end), the player's
// line, the answer, and whether it is offered once.
struct BarkeeperOption {
    // The fields are in the same order as the DialogueOption they are copied into.
    u8 level, page, option;
    u8 on;
    u8 next_level, next_page;
    u8 line_phrase, line_variant;
    u8 answer_phrase, answer_variant;
    u8 once;
};
constexpr u8 kEnd = 255;

// Rows are placed by level, page and option. For example, 1.5.5 leads to level 2 page 4 with the
// player's 81/6 and her 91/6, while most rows of pages 1.5 and 2.4 end the talk.
const BarkeeperOption kBarkeeperOptions[] = {
    {0, 0, 0, 1, 1, 0, 80, 13, 90, 13, 1},
    {0, 0, 1, 1, 1, 1, 80, 14, 90, 14, 1},
    {0, 0, 2, 0, 1, 2, 80, 15, 90, 15, 1},
    {0, 0, 3, 0, 1, 3, 80, 16, 90, 16, 1},
    {0, 0, 4, 0, 0, 0, 80, 81, 90, 81, 1},
    {0, 0, 5, 0, 0, 0, 80, 19, 90, 19, 1},
    {0, 0, 6, 0, 1, 5, 80, 20, 90, 20, 1},
    {0, 0, 7, 0, 1, 5, 80, 26, 90, 26, 1},
    {0, 0, 8, 0, 1, 4, 80, 28, 90, 28, 1},
    {0, 0, 9, 1, kEnd, 0, 80, 29, 90, 29, 0},
    {1, 0, 0, 1, 1, 0, 80, 30, 90, 30, 1},
    {1, 0, 1, 1, 2, 0, 80, 32, 90, 32, 1},
    {1, 0, 2, 1, 2, 1, 80, 33, 90, 33, 1},
    {1, 0, 3, 1, 2, 2, 80, 34, 90, 34, 1},
    {1, 0, 4, 1, 0, 0, 80, 36, 90, 36, 0},
    {1, 1, 0, 1, 1, 1, 80, 37, 90, 37, 1},
    {1, 1, 1, 1, 1, 1, 80, 39, 90, 39, 1},
    {1, 1, 2, 1, 2, 3, 80, 40, 90, 40, 0},
    {1, 2, 0, 1, 1, 2, 80, 41, 90, 41, 1},
    {1, 2, 1, 1, 1, 2, 80, 42, 90, 42, 1},
    {1, 3, 0, 1, 1, 3, 80, 43, 90, 43, 1},
    {1, 3, 1, 1, 1, 3, 80, 44, 90, 44, 1},
    {1, 4, 0, 1, kEnd, 0, 80, 47, 90, 47, 0},
    {1, 4, 1, 1, kEnd, 0, 80, 48, 90, 48, 0},
    {1, 4, 2, 1, kEnd, 0, 80, 49, 90, 49, 0},
    {1, 5, 0, 1, kEnd, 0, 81, 3, 91, 5, 0},
    {1, 5, 1, 1, kEnd, 0, 81, 2, 91, 5, 0},
    {1, 5, 2, 1, kEnd, 0, 81, 5, 91, 5, 0},
    {1, 5, 3, 1, kEnd, 0, 81, 1, 91, 5, 0},
    {1, 5, 4, 1, kEnd, 0, 81, 4, 91, 5, 0},
    {1, 5, 5, 1, 2, 4, 81, 6, 91, 6, 0},
    {2, 0, 0, 1, 2, 0, 80, 50, 90, 50, 1},
    {2, 0, 1, 1, 2, 0, 80, 51, 90, 51, 1},
    {2, 0, 2, 1, 2, 0, 80, 52, 90, 52, 1},
    {2, 1, 0, 1, 2, 1, 80, 53, 90, 53, 1},
    {2, 1, 1, 1, 3, 0, 80, 55, 90, 55, 1},
    {2, 1, 2, 1, 1, 0, 80, 57, 90, 57, 0},
    {2, 2, 0, 1, 2, 2, 80, 59, 90, 59, 1},
    {2, 2, 1, 1, 2, 2, 80, 61, 90, 61, 1},
    {2, 2, 2, 1, 2, 2, 80, 62, 90, 62, 1},
    {2, 2, 3, 1, 1, 0, 80, 63, 90, 63, 0},
    {2, 3, 0, 1, 2, 3, 80, 64, 90, 64, 1},
    {2, 3, 1, 1, 3, 1, 80, 66, 90, 66, 1},
    {2, 3, 2, 1, 2, 3, 80, 67, 90, 67, 1},
    {2, 3, 3, 1, 0, 0, 80, 69, 90, 69, 0},
    {2, 4, 0, 1, kEnd, 0, 81, 8, 91, 5, 0},
    {2, 4, 1, 1, kEnd, 0, 81, 9, 91, 5, 0},
    {2, 4, 2, 1, 3, 2, 81, 12, 91, 12, 0},
    {2, 4, 3, 1, kEnd, 0, 81, 11, 91, 5, 0},
    {2, 4, 4, 1, kEnd, 0, 81, 7, 91, 5, 0},
    {2, 4, 5, 1, kEnd, 0, 81, 10, 91, 5, 0},
    {3, 0, 0, 1, 3, 0, 80, 70, 90, 70, 1},
    {3, 0, 1, 1, 3, 0, 80, 71, 90, 71, 1},
    {3, 0, 2, 1, 2, 1, 80, 72, 90, 72, 0},
    {3, 1, 0, 1, 3, 1, 80, 74, 90, 74, 1},
    {3, 1, 1, 1, 3, 1, 80, 75, 90, 75, 1},
    {3, 1, 2, 0, 3, 1, 80, 77, 90, 77, 1},
    {3, 1, 3, 1, 2, 3, 80, 80, 90, 80, 0},
    {3, 2, 0, 1, kEnd, 0, 81, 17, 91, 5, 0},
    {3, 2, 1, 1, kEnd, 0, 81, 15, 91, 5, 0},
    {3, 2, 2, 1, kEnd, 0, 81, 13, 91, 5, 0},
    {3, 2, 3, 1, 4, 0, 81, 18, 91, 18, 0},
    {3, 2, 4, 1, kEnd, 0, 81, 16, 91, 5, 0},
    {3, 2, 5, 1, kEnd, 0, 81, 14, 91, 5, 0},
    {4, 0, 0, 1, kEnd, 0, 81, 25, 91, 5, 0},
    {4, 0, 1, 1, kEnd, 0, 81, 27, 91, 5, 0},
    {4, 0, 2, 1, kEnd, 0, 81, 23, 91, 5, 0},
    {4, 0, 3, 1, kEnd, 0, 81, 24, 91, 5, 0},
    {4, 0, 4, 1, kEnd, 0, 81, 28, 91, 28, 0},
    {4, 0, 5, 1, kEnd, 0, 81, 26, 91, 5, 0},
};

}  // namespace

// The 1000 records the conversation starts from: the rows above, every
// other record zero.
const DialogueOption* c03::barkeeper_conversation_template() {
    // Built on the first call only, at index (level * kDialoguePages + page) *
    // kDialogueOptionsPerPage + option. Records no row names stay all zero, which leaves them
    // switched off.
    static DialogueOption records[kDialogueOptionRecords];
    static bool built = false;
    if (!built) {
        for (const BarkeeperOption& o : kBarkeeperOptions) {
            DialogueOption& r =
                records[(o.level * kDialoguePages + o.page) * kDialogueOptionsPerPage + o.option];
            r = DialogueOption{o.on,          o.next_level,     o.next_page,  o.line_phrase, o.line_variant,
                               o.answer_phrase, o.answer_variant, o.once, 0};
        }
        built = true;
    }
    return records;
}

namespace {

DialogueOption& option(u8 level, u8 page, u8 number) { return conversation_option(level, page, number); }

// Both speech slots must be free, a choice made and the panel neither opening nor closing.
bool conversation_wait_done() {
    return speech_active == 0 && other_speech_active == 0 && dialogue_choice_made != 0 &&
           dialogue_panel_opening == 0 && dialogue_panel_closing == 0;
}
// The bird keeps still meanwhile: no random lines in a conversation.
void quiet_bird_and_barkeeper_tick() {
    animate_bird(0);
    advance_barkeeper_speech(1, barkeeper_talk_base);
}
void quiet_bird_and_bird_tick() {
    animate_bird(0);
    advance_bird_speech(0);
}
void options_and_render() {
    track_dialogue_option();
    slide_dialogue_panel();
    room_c03_render();
}
// Until both lines have ended, a choice is made and the panel stands;
// then she listens a while before her idle moves.
void run_dialogue_wait(void (*speaker_tick)()) {
    // No skip ends it. Afterwards she gets a new pause of 8 to 12 seconds, the same as
    // reset_pause, before her idle moves.
    run(conversation_wait_done, {animate_barkeeper, player_speech, speaker_tick, loops, options_and_render}, false);
    barkeeper_pause_count = static_cast<u8>(8 + rand_below(5));
}

}  // namespace

void c03::wait_dialogue_c03() { run_dialogue_wait(quiet_bird_and_barkeeper_tick); }
void c03::wait_dialogue_c03_bird() { run_dialogue_wait(quiet_bird_and_bird_tick); }

namespace {

// An extra exchange: the player's line, the barkeeper called over and her
// answer.
void exchange(u16 phrase, u8 variant, u16 answer, u8 answer_variant) {
    // The text layer is cleared before the player's line, then she is called over for her answer.
    clear_text_layer();
    say_phrase(1, phrase, variant);
    wait_dialogue_c03();
    call_barkeeper_over();
    barkeeper_says(answer, answer_variant);
    wait_dialogue_c03();
}
// The player's line inside the conversation.
void talk_line(u16 phrase, u8 variant) {
    say_phrase(1, phrase, variant);
    wait_dialogue_c03();
}
// An exchange the first time only, marked in c03_flags[flag].
void exchange_once(u8 flag, u16 phrase, u8 variant, u16 answer, u8 answer_variant) {
    // The flag is set only after the exchange has played.
    if (c03_flags[flag]) return;
    exchange(phrase, variant, answer, answer_variant);
    c03_flags[flag] = 1;
}

}  // namespace

// The switch-ons and -offs of a start, from the story so far.
void c03::barkeeper_conversation_setup() {
    // Mouth base 190 holds for the whole conversation. The options are then rewritten from story
    // flags, and later rules win on the same option: with the bird gone, 0.0.1 is switched off
    // even after flag 24 rewrote it.
    barkeeper_talk_base = kLipAtCustomer;
    if (c03_flags[24]) {
        DialogueOption& o = option(0, 0, 1);
        o.next_partner = 3;
        o.next_page = 1;
        o.line_key1 = 80;
        o.line_key2 = 18;
        o.answer_key1 = 90;
        o.answer_key2 = 18;
        option(1, 1, 2).enabled = 0;
        option(3, 1, 3).next_partner = 0;
        option(3, 1, 3).next_page = 0;
    }
    if (c09_topic_flag) option(3, 1, 2).enabled = 1;
    // Either the mould topic, 0.0.4, or topic 5, 0.0.5, is offered, never both.
    if (c04_story_stage == 1 && object_story_state[kMouldState] == 0)
        option(0, 0, 4).enabled = 1;
    else if (c03_topic5_gate && room_c14_long_scene_done == 0)
        option(0, 0, 5).enabled = 1;
    // Once the platform object is done and the beer bottle is not held, 0.0.6 opens. After it has
    // run (flag 20), 0.0.7 opens instead and 0.0.0 and 0.0.1 close.
    if (c11_platform_object1_done && object_slot[kBeerBottle] == 0) {
        if (c03_flags[20]) {
            option(0, 0, 7).enabled = 1;
            option(0, 0, 0).enabled = 0;
            option(0, 0, 1).enabled = 0;
        } else {
            option(0, 0, 6).enabled = 1;
        }
    } else if (c11_behind_board_seen && c11_object10_received == 0) {
        option(0, 0, 2).enabled = 1;
    }
    if (c10_flags[0] && c10_flags[kC10ChapterProgress] < 2) option(0, 0, 3).enabled = 1;
    if (c03_flags[1]) {
        option(0, 0, 8).enabled = 1;
        option(0, 0, 1).enabled = 0;
        if (c03_flags[29] == 1) option(0, 0, 0).enabled = 0;
    }
    // This option then ends the talk, so its extra in case 131 closes it.
    if (c05b_flags[kC05bStageTalkDone] && c10_flags[kC10ChapterProgress] < 2) option(1, 3, 1).next_partner = kEnd;
    if (c03_flags[27]) option(3, 1, 2).answer_key2 = 79;
    if (room_c16_state) option(2, 0, 2).enabled = 0;
}

namespace {

void answer_after_call(ConversationTurn&) { call_barkeeper_over(); }

}  // namespace

// The acts that follow particular options' answers.
bool c03::barkeeper_conversation_extras(ConversationTurn& turn) {
    // The key is partner*100 + page*10 + option, so 3.2.3 gives 323. This holds because no page or
    // option in the table reaches 10.
    switch (turn.partner * 100 + turn.page * 10 + turn.option) {
        case 3:  // 0.0.3
            exchange(80, 17, 90, 17);
            if (c10_flags[kC10ChapterProgress] == 0) c10_flags[kC10ChapterProgress] = 1;
            break;
        case 5:
            c03_topic5_chosen = 1;
            break;
        case 6:
            // Option 0.0.6 plays five pairs, variants 21 to 25, then marks the beer topic done.
            for (u8 v = 21; v <= 25; ++v) exchange(80, v, 90, v);
            c03_flags[20] = 1;
            break;
        case 7:
            exchange(80, 27, 90, 25);
            break;
        case 100:
            exchange_once(21, 80, 31, 90, 31);
            break;
        case 103:
            exchange(80, 35, 90, 35);
            // After the first pair, four more answers of phrase 91 follow at 500 ms intervals,
            // each with her called over first.
            for (u8 v = 32; v <= 35; ++v) {
                room_c03_wait_ms(500);
                call_barkeeper_over();
                barkeeper_says(91, v);
                wait_dialogue_c03();
            }
            break;
        case 110:
            say_phrase_other(1, kBirdPhrase, 16, kBirdColour, 1.0f, 0.5f);
            wait_dialogue_c03_bird();
            c03_flags[16] = 1;
            call_barkeeper_over();
            barkeeper_says(90, 38);
            wait_dialogue_c03();
            break;
        case 121:
            c03_flags[31] = 1;
            break;
        case 131:
            if (c05b_flags[kC05bStageTalkDone] && c10_flags[kC10ChapterProgress] < 2) {
                exchange(80, 45, 90, 45);
                c10_flags[kC10ChapterProgress] = 2;
            }
            c03_flags[30] = 1;
            break;
        case 200:
            c03_flags[29] = 1;
            break;
        case 202:
            room_c16_state = 1;
            break;
        case 210:
            exchange_once(22, 80, 54, 90, 54);
            break;
        case 211:
            exchange_once(23, 80, 56, 90, 56);
            break;
        case 212:
            exchange_once(28, 80, 58, 90, 58);
            break;
        case 220:
            exchange(80, 60, 90, 60);
            break;
        case 230:
            exchange(80, 65, 90, 65);
            break;
        case 231:
            c03_flags[24] = 1;
            break;
        case 232:
            exchange_once(25, 80, 68, 90, 68);
            break;
        case 311:
            exchange_once(26, 80, 76, 90, 76);
            break;
        case 312:
            exchange_once(27, 80, 78, 90, 78);
            break;
        case 323:
            for (u8 v = 19; v <= 21; ++v) exchange(81, v, 91, v);
            exchange(81, 22, 91, 21);
            exchange(81, 22, 91, 21);
            exchange(81, 22, 91, 22);
            break;
        case 404:
            // She fetches the beer and serves it.
            barkeeper_move_11();
            talk_line(81, 29);
            barkeeper_serves_beer();
            talk_line(81, 31);
            barkeeper_move_13();
            exchange(80, 29, 90, 29);
            break;
        default:
            break;
    }
    // Always false.
    return false;
}

namespace {

// Leaving by the menu: a goodbye.
void leave_by_menu() {
    say_phrase(1, 80, 29);
    wait_dialogue_c03();
    call_barkeeper_over();
    barkeeper_says(90, 29);
    wait_dialogue_c03();
}

}  // namespace

void c03::run_barkeeper_conversation() {
    ConversationDesc desc;
    desc.options_template = barkeeper_conversation_template();
    desc.adjust = barkeeper_conversation_setup;
    desc.wait = wait_dialogue_c03;
    desc.before_answer = answer_after_call;
    desc.answer_colour = kBarkeeperColour;
    desc.extras = barkeeper_conversation_extras;
    desc.on_menu = leave_by_menu;
    run_conversation(desc);
}

// 306 (and entry 3030's first visit): the first talk once, later a short
// greeting, then the conversation.
void c03::talk_to_barkeeper() {
    // The first talk is a fixed run of pairs and bird lines that sets flags 15 and 12 as those
    // lines play. Flag 10 marks it done at the end.
    if (c03_flags[10] == 0) {
        player_and_barkeeper(80, 0, 90, 0);
        player_and_barkeeper(80, 1, 90, 1);
        bird_line(9);
        for (u8 v = 2; v <= 5; ++v) player_and_barkeeper(80, v, 90, v);
        bird_line(15);
        c03_flags[15] = 1;
        player_and_barkeeper(80, 6, 90, 6);
        say_waited(80, 7);
        bird_line(12);
        c03_flags[12] = 1;
        barkeeper_answers(90, 7);
        say_waited(80, 8);
        bird_line(11);
        for (u8 v = 9; v <= 11; ++v) player_and_barkeeper(80, v, 90, v);
    } else if ((c11_platform_object1_done && c03_flags[20] == 0) || rand100() < 30) {
        player_and_barkeeper(80, 9, 90, 9);
        say_waited(80, 10);
    } else {
        player_and_barkeeper(80, 12, 90, 12);
    }
    const u8 stage = c10_flags[kC10ChapterProgress];
    run_barkeeper_conversation();
    if (c10_flags[kC10ChapterProgress] != stage && c10_flags[kC10ChapterProgress] == 2) {
        turn_in_place(4);
        say_phrase(1, 80, 46);
    }
    c03_flags[10] = 1;
    // Her zones follow whatever state the talk left her in.
    room_c03_refresh_objects(20);
}

// The room's hotspot handlers on their slots.
void room_c03_slots() {
    // Each slot here matches a row in kActions or kObjectActions below.
    handler_table[301] = say_room_phrase_1_rand2;
    handler_table[302] = leave_c03_west;
    handler_table[303] = look_at_east_beach;
    handler_table[304] = leave_c03_east;
    handler_table[305] = look_at_barkeeper;
    handler_table[306] = talk_to_barkeeper;
    handler_table[307] = look_at_bird;
    handler_table[308] = talk_to_bird;
    handler_table[310] = say_room_phrase_10_rand2;
    handler_table[311] = take_bottles;
    handler_table[312] = look_at_ashtray;
    handler_table[313] = take_from_ashtray;
    handler_table[314] = say_room_phrase_14_rand2;
    handler_table[315] = say_room_phrase_15;
    handler_table[316] = say_room_phrase_16;
    handler_table[317] = take_board;
    handler_table[318] = say_room_phrase_18;
    handler_table[319] = say_room_phrase_19_random;
    handler_table[320] = look_at_napkin_dispenser;
    handler_table[321] = say_room_phrase_40_rand2;
    handler_table[324] = say_room_phrase_30;
    handler_table[325] = show_pet_to_barkeeper;
    handler_table[326] = say_room_phrase_26;
    handler_table[327] = say_room_phrase_24;
    handler_table[328] = give_photo_to_barkeeper;
    handler_table[329] = say_room_phrase_21;
    handler_table[330] = say_room_phrase_27;
    handler_table[331] = say_room_phrase_25;
    handler_table[332] = offer_object_to_barkeeper;
    handler_table[335] = say_room_phrase_20;
    handler_table[336] = say_room_phrase_37;
    handler_table[337] = say_room_phrase_21;
    handler_table[338] = use_tube_on_perch;
    handler_table[339] = say_room_phrase_36;
    handler_table[340] = say_room_phrase_35;
    handler_table[341] = use_tube_on_ashtray;
    handler_table[342] = say_room_phrase_33;
    handler_table[343] = use_line_on_swordfish;
    handler_table[344] = say_room_phrase_34;
}

// ===============================================================================================
// (end of the handlers' section)
// ===============================================================================================

// --- texts -------------------------------------------------------------------------------------

namespace {

// Spare verb entries the refresh copies from.
constexpr u8 kTakeTubeText = 15;
constexpr u8 kTakeButtsText = 16;
// Spare combination entries at the swordfish.
constexpr u8 kTieLineText = 30;
constexpr u8 kFetchWithLineText = 31;

constexpr char kWestBeachName[] = "STRAND";
constexpr char kEastBeachName[] = "STRAND";
constexpr char kBarkeeperName[] = "WIRTIN";
constexpr char kBirdName[] = "VOGEL";
constexpr char kBottlesName[] = "FLASCHEN";
constexpr char kAshtrayName[] = "ASCHENBECHER";
constexpr char kSwordfishName[] = "SCHWERTFISCH";
constexpr char kBoardName[] = "TAFEL";
constexpr char kPerchName[] = "VOGELSTANGE";
constexpr char kDispenserName[] = "SERVIETTENSPENDER";

constexpr char kWalkSentence[] = "GEH IN RICHTUNG";
constexpr char kGoWestBeach[] = "GEH ZUM STRAND";
constexpr char kGoEastBeach[] = "GEH ZUM STRAND";
constexpr char kTakeAshtray[] = "NIMM DEN ASCHENBECHER";
constexpr char kTakeTube[] = "NIMM DAS ZIGARRENR\xD6HRCHEN";
constexpr char kTakeButts[] = "NIMM DIE KIPPEN";

constexpr char kGiveBarkeeper[] = "GIB # DER WIRTIN";
constexpr char kShowBarkeeper[] = "ZEIG # DER WIRTIN";
constexpr char kGiveBird[] = "GIB # DEM VOGEL";
constexpr char kPutInBottles[] = "STECK # ZU DEN FLASCHEN";
constexpr char kPutOnPerch[] = "SETZ # AUF DIE VOGELSTANGE";
constexpr char kPutInAshtray[] = "LEG # IN DEN ASCHENBECHER";
constexpr char kTieLine[] = "FESSLE # AN @";
constexpr char kFetchWithLine[] = "HOL @ MIT # HERUNTER";

const HotspotName kNames[] = {
    {kWestBeach, kWestBeachName}, {kEastBeach, kEastBeachName}, {kBarkeeper, kBarkeeperName},
    {kBird, kBirdName},           {kBottles, kBottlesName},     {kAshtray, kAshtrayName},
    {kSwordfish, kSwordfishName}, {kBoard, kBoardName},         {kPerch, kPerchName},
    {kDispenser, kDispenserName},
};
const VerbText kVerbs[] = {
    {kWestBeach, 4, kGoWestBeach}, {kEastBeach, 4, kGoEastBeach}, {kAshtray, 2, kTakeAshtray},
    {kTakeTubeText, 2, kTakeTube}, {kTakeButtsText, 2, kTakeButts},
};
const ComboText kCombos[] = {
    {5, kBarkeeper, kShowBarkeeper},  {6, kBarkeeper, kShowBarkeeper},   {10, kBarkeeper, kShowBarkeeper},
    {16, kBarkeeper, kShowBarkeeper}, {8, kBarkeeper, kGiveBarkeeper},   {12, kBarkeeper, kGiveBarkeeper},
    {8, kBird, kGiveBird},            {1, kBottles, kPutInBottles},      {7, kPerch, kPutOnPerch},
    {1, kPerch, kPutOnPerch},         {14, kAshtray, kPutInAshtray},     {kTieLineText, kSwordfish, kTieLine},
    {kFetchWithLineText, kSwordfish, kFetchWithLine},
};
const RoomTextSet kTexts = {kNames,  sizeof kNames / sizeof kNames[0],   kWalkSentence,
                            kVerbs,  sizeof kVerbs / sizeof kVerbs[0],   kCombos,
                            sizeof kCombos / sizeof kCombos[0]};

}  // namespace

void room_c03_texts() { apply_room_text_set(kTexts); }

// --- constant data -----------------------------------------------------------------------------

namespace {

const HotspotRecord kHotspotRecords[] = {
    {kWestBeach, {5, 505}, {0, 400}, 0, 4, 4, 4, 1},
    {kEastBeach, {1220, 540}, {1223, 550}, 0, 4, 4, 5, 1},
    {kBarkeeper, {803, 563}, {450, 450}, 7, 1, 2, 0, 0},
    {kBird, {410, 560}, {330, 470}, 7, 1, 2, 0, 0},
    {kBottles, {0, 0}, {650, 450}, 0, 1, 1, 0, 0},
    {kAshtray, {874, 564}, {850, 530}, 7, 1, 1, 0, 0},
    {kSwordfish, {0, 0}, {1000, 450}, 0, 1, 1, 0, 0},
    {kBoard, {979, 538}, {970, 450}, 0, 1, 1, 0, 0},
    {kPerch, {0, 0}, {330, 450}, 0, 1, 1, 0, 0},
    {kDispenser, {0, 0}, {970, 450}, 0, 1, 1, 0, 0},
};

// The fourth value 65535 on the bird's talk row and on the photo row leaves the approach to the
// handler itself.
const HotspotActionRow kActions[] = {
    {kWestBeach, 1, 301, 0},  {kWestBeach, 4, 302, 3}, {kEastBeach, 1, 303, 0}, {kEastBeach, 4, 304, 3},
    {kBarkeeper, 1, 305, 0},  {kBarkeeper, 3, 306, 1}, {kBird, 1, 307, 0},      {kBird, 3, 308, 65535},
    {kBottles, 1, 310, 0},    {kBottles, 2, 311, 0},   {kAshtray, 1, 312, 0},   {kAshtray, 2, 313, 1},
    {kSwordfish, 1, 314, 0},  {kSwordfish, 2, 315, 0}, {kBoard, 1, 316, 0},     {kBoard, 2, 317, 0},
    {kPerch, 1, 318, 0},      {kPerch, 2, 319, 0},     {kDispenser, 1, 320, 0}, {kDispenser, 2, 321, 0},
};

const ObjectActionRow kObjectActions[] = {
    {1, kBarkeeper, 325, 0},      {1, kBottles, 339, 0},        {1, kSwordfish, 342, 0}, {1, kPerch, 336, 0},
    {2, kBarkeeper, 326, 0},      {3, kBarkeeper, 332, 0},      {3, kSwordfish, 343, 0}, {4, kBarkeeper, 332, 0},
    {5, kBarkeeper, 324, 0},      {6, kBarkeeper, 328, 65535},  {7, kBarkeeper, 329, 0}, {7, kBottles, 340, 0},
    {7, kSwordfish, 344, 0},      {7, kPerch, 337, 0},          {8, kBarkeeper, 330, 0}, {8, kBird, 335, 0},
    {9, kBarkeeper, 332, 0},      {9, kSwordfish, 343, 0},      {10, kBarkeeper, 328, 1}, {11, kBarkeeper, 332, 0},
    {12, kBarkeeper, 327, 0},     {13, kBarkeeper, 332, 0},     {14, kBarkeeper, 332, 0}, {14, kAshtray, 341, 0},
    {14, kPerch, 338, 0},         {15, kBarkeeper, 332, 0},     {16, kBarkeeper, 331, 0}, {18, kBarkeeper, 332, 0},
    {19, kBarkeeper, 332, 0},     {20, kBarkeeper, 332, 0},
};

}  // namespace

// Scroll min and max are both 100, so the view stays at x 100 in this 1224-wide room.
void room_c03_init_data() {
    room_width = 1224;
    room_height = 600;
    scroll_min_x = scroll_max_x = 100;
    scroll_min_y = scroll_max_y = 0;
    scroll_anchor_x = scroll_anchor_y = 0;
    scroll_factor_x = scroll_factor_y = 0.0f;

    depth_split_y_a[0] = 510;
    depth_split_y_a[1] = 553;
    depth_split_y_b[0] = 553;
    depth_split_y_b[1] = 600;
    depth_scale_at_a[0] = 415;
    depth_scale_at_a[1] = 455;
    depth_scale_at_b[0] = 455;
    depth_scale_at_b[1] = 455;
    // The scale is slope * y + offset. At y 510 that gives 0.930233 * 510 - 59.4186 = 415, at y
    // 553 it gives 455, and below that slope 0 keeps it at 455.
    depth_slope_1 = 0.930233f;
    depth_offset_1 = -59.418606f;
    depth_slope_2 = 0.0f;
    depth_offset_2 = 455.0f;

    static const u8 tint[4] = {80, 80, 80, 100};
    std::memcpy(light_tints[1], tint, 4);
    zone_shadow_colours[1] = 0;
    // 255 as the current light zone leaves no zone's tint in effect until the player enters one.
    current_light_zone = 255;

    // The hotspot records come before the default object rows and the action tables that refer to
    // them.
    apply_hotspot_records(kHotspotRecords);
    set_default_object_rows(kChapterCObjects, kDispenser);
    apply_hotspot_actions(kActions);
    apply_object_actions(kObjectActions);
}
