/*
 * Runs room C02, a wide scrolling roadside scene with a guarding soldier, a second figure and a
 * set of ambient sprites: two passers with looping 3D sounds, animations C to G, two watchers that
 * follow the player, and a ten-piece flock. Each animation owns a tick consumer that
 * room_c02_register hands out, moves its frame globals and raises a redraw flag, and the layer
 * list reads those globals on every render. Every wait goes through run(), which always puts the
 * chapter ambience and wait_base ahead of the caller's steps. The opening cutscene and the
 * soldier's leave check skipped() after each step and send the game on to C19. The handlers set
 * c02_flags and room_id, and room_c02_refresh_objects reapplies the hotspot changes those flags
 * imply.
 */
#include "chapters/c/room_c02.h"

#include <cstring>

#include "chapters/ambience.h"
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
#include "chapters/common/snaps.h"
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
#include "engine/view.h"
#include "engine/window.h"
#include "scene/camera.h"
#include "scene/clicks.h"
#include "scene/dialogue.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/particles.h"
#include "scene/player_draw.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "scene/text_tables.h"
#include "scene/walk.h"
#include "scene/zone_map.h"

// The flock's wave: piece p at step s shows frame s + 1 - 2 x (9 - p) while
// that lies in 1..9, else 0; it starts at piece 9 and reaches piece 0
// eighteen steps later, and row 27 is empty.
const u8 room_c02_flock_table[kC02FlockSteps][kC02FlockPieces] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 3},
    {0, 0, 0, 0, 0, 0, 0, 0, 2, 4}, {0, 0, 0, 0, 0, 0, 0, 1, 3, 5}, {0, 0, 0, 0, 0, 0, 0, 2, 4, 6},
    {0, 0, 0, 0, 0, 0, 1, 3, 5, 7}, {0, 0, 0, 0, 0, 0, 2, 4, 6, 8}, {0, 0, 0, 0, 0, 1, 3, 5, 7, 9},
    {0, 0, 0, 0, 0, 2, 4, 6, 8, 0}, {0, 0, 0, 0, 1, 3, 5, 7, 9, 0}, {0, 0, 0, 0, 2, 4, 6, 8, 0, 0},
    {0, 0, 0, 1, 3, 5, 7, 9, 0, 0}, {0, 0, 0, 2, 4, 6, 8, 0, 0, 0}, {0, 0, 1, 3, 5, 7, 9, 0, 0, 0},
    {0, 0, 2, 4, 6, 8, 0, 0, 0, 0}, {0, 1, 3, 5, 7, 9, 0, 0, 0, 0}, {0, 2, 4, 6, 8, 0, 0, 0, 0, 0},
    {1, 3, 5, 7, 9, 0, 0, 0, 0, 0}, {2, 4, 6, 8, 0, 0, 0, 0, 0, 0}, {3, 5, 7, 9, 0, 0, 0, 0, 0, 0},
    {4, 6, 8, 0, 0, 0, 0, 0, 0, 0}, {5, 7, 9, 0, 0, 0, 0, 0, 0, 0}, {6, 8, 0, 0, 0, 0, 0, 0, 0, 0},
    {7, 9, 0, 0, 0, 0, 0, 0, 0, 0}, {8, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {9, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Frame globals for the sprite layers; sprite16 layers read them through 16-bit pointers on each
// render.
u16 room_c02_passer_a_frame, room_c02_passer_b_frame, room_c02_anim_c_frame, room_c02_anim_d_frame,
    room_c02_anim_e_frame, room_c02_anim_f_frame, room_c02_anim_g_frame, room_c02_watcher_h_frame,
    room_c02_watcher_i_frame, room_c02_pose_frame;
// Redraw flags, set whenever a frame moves; all ten flock pieces share room_c02_flock_dirty, and
// room_c02_render_pose clears the pose flag once it has drawn.
u8 room_c02_passer_a_dirty, room_c02_passer_b_dirty, room_c02_anim_c_dirty, room_c02_anim_d_dirty,
    room_c02_anim_e_dirty, room_c02_anim_f_dirty, room_c02_anim_g_dirty, room_c02_watcher_h_dirty,
    room_c02_watcher_i_dirty, room_c02_flock_dirty, room_c02_soldier_dirty, room_c02_figure_dirty,
    room_c02_pose_dirty;
// The flock frame of each piece, copied from the table row of the current step by show_flock_step.
u8 room_c02_flock_frames[kC02FlockPieces];
// 0 while a passer waits for its random start, 1 while its frames run.
u8 room_c02_passer_a_running, room_c02_passer_b_running;
// 255 means the passer holds no voice; apply_envelope and stop_voice both do nothing with it.
u8 room_c02_passer_a_voice = 255, room_c02_passer_b_voice = 255;
// For G, 0 means idle and waiting for a chance, 1 means moving up and 2 means moving down.
u8 room_c02_anim_c_running, room_c02_anim_d_running, room_c02_anim_e_running, room_c02_anim_g_direction;
// The step starts on the last row, which is all zero, so no flock piece shows before the first
// start.
u8 room_c02_flock_running, room_c02_flock_step = kC02FlockSteps - 1;
// The earliest clock_ms value for the next flock start, compared as a signed difference so it
// still works when the clock wraps.
u32 room_c02_flock_next_ms;
// Bound to their actor machines with 80 ms consumers in room_c02_register.
Actor room_c02_soldier, room_c02_figure;

namespace {

// Set in room_c02_init_data; the opening's background copy uses the same size, 2164 x 600 pixels
// at two bytes each, which is 2,596,800 bytes.
constexpr u16 kRoomWidth = 2164;
constexpr u16 kRoomHeight = 600;

// Hotspots.
constexpr u8 kNorthRoad = 1;
constexpr u8 kSouthRoad = 2;
constexpr u8 kCamp = 3;
constexpr u8 kLake = 4;
constexpr u8 kSign = 5;
constexpr u8 kHumvee = 6;
constexpr u8 kTank = 7;
constexpr u8 kHumvee2 = 8;
constexpr u8 kVehicle = 9;
constexpr u8 kSoldier = 10;
// Hotspots 11 to 18 are the posts, always handled as a range: init_data gives all of them handlers
// 319 and 320, and refresh renames all of them.
constexpr u8 kFirstPost = 11;
constexpr u8 kLastPost = 18;
constexpr u8 kDetectorName = 19;  // only a name: the posts' once they are known
constexpr u8 kCampRequestText = 20;  // only a sentence: the request to enter the camp

// Banks of the room file.
constexpr u8 kSoldierBank = 4;
// The flock pieces take every second bank: piece p uses 6 + 2p, so piece 9 uses bank 24.
constexpr u8 kFirstFlockBank = 6;
constexpr u8 kAnimCBank = 26;
constexpr u8 kAnimDBank = 28;
constexpr u8 kWatcherHBank = 30;
constexpr u8 kAnimEBank = 32;
constexpr u8 kFigureBank = 34;
constexpr u8 kWatcherIBank = 36;
constexpr u8 kPasserABank = 38;
constexpr u8 kPasserBBank = 40;
constexpr u8 kAnimGBank = 42;
constexpr u8 kAnimFBank = 44;
// A run-list image, drawn only while gesture_image_shown holds.
constexpr u8 kGestureImageBank = 46;
constexpr u8 kOccluderBank = 47;
constexpr u8 kStripBank = 48;
// The player's special pose, drawn in place of the player by room_c02_render_pose.
constexpr u8 kPoseBank = 49;
constexpr u8 kTitleBank = 51;

// The last frames of the animations.
constexpr u16 kPasserALast = 355;
constexpr u16 kPasserBLast = 653;
constexpr u16 kAnimCLast = 122;
// D and E share this last frame.
constexpr u16 kAnimDELast = 35;
constexpr u16 kAnimFLast = 47;
constexpr u16 kAnimGLast = 40;
constexpr u16 kWatcherLast = 70;

// The flock: at most one start in this many ms.
constexpr u32 kFlockGapMs = 5000;

// Sound entries: effects of the S archive, streams, music.
constexpr i32 kFlockSound = 120;  // and 121
constexpr i32 kGUpSound = 122;
constexpr i32 kGDownSound = 123;
constexpr i32 kPasserASound = 124;
constexpr i32 kPasserBSound = 125;
constexpr i32 kArrivalSound = 126;
// The road ambience goes on stream channel 0 and the camp ambience on channel 2
// (room_c02_fresh_setup).
constexpr u32 kRoadStream = 23;
constexpr u32 kCampStream = 28;
constexpr u32 kChapterMusic = 0;

// Speakers' colours.
constexpr u8 kSoldierColour = 25;
// The colour of the second speaker's line while the player walks into the camp.
constexpr u8 kSecondSpeakerColour = 26;

// Tick consumers, handed out at the registration.
TickFlag* passer_tick;
TickFlag* anim_c_tick;
TickFlag* anim_d_tick;
TickFlag* anim_e_tick;
TickFlag* anim_f_tick;
TickFlag* anim_g_tick;
TickFlag* watcher_h_tick;
TickFlag* watcher_i_tick;
TickFlag* flock_tick;
TickFlag* pose_tick;
TickFlag* pan_tick;
TickFlag* title_tick;
TickFlag* walk_in_tick;
TickFlag* move_tick;
// Pause is counted in takes of this 150 ms consumer; room_c02_pause ends at the second take.
TickFlag* pause_tick;

// Returns game_rand() % n as a u8, so n must be above 0; every caller passes 256 or less, which
// keeps the result exact.
u8 rand_below(int n) { return static_cast<u8>(game_rand() % n); }
// The player's line: room phrase `phrase`, variant `variant`, passed to say_phrase with a first
// argument of 1.
void say(u16 phrase, u8 variant) { say_phrase(1, phrase, variant); }
// The soldier's line, spoken in kSoldierColour; room_c02_soldier_speech_tick advances it and
// room_c02_wait_soldier_speech waits on it.
void soldier_says(u16 phrase, u8 variant) { say_phrase_other(1, phrase, variant, kSoldierColour, 1.0f, 0.5f); }
// True once a quit is requested or room_id already holds kRoomQuit; scripted runs then stop
// without choosing a next room.
bool left_or_quit() { return quit_requested.load() != 0 || room_id == kRoomQuit; }

}  // namespace

// --- rendering ---------------------------------------------------------------------------------

namespace {

// Frames 125 to 146 are the end of the gesture (gesture_done waits for 146); only then is the
// run-list image drawn.
bool gesture_image_shown() { return room_c02_soldier.frame >= 125 && room_c02_soldier.frame <= 146; }
// The strip moves half the scroll (the halving truncating toward zero).
i16 strip_parallax(i16 scroll) { return static_cast<i16>(50 - scroll / 2); }

// Builds a sprite layer whose frame is read through a 16-bit pointer, with its own redraw flag.
constexpr RoomLayer sprite16(u8 bank, const u16* frame, u8* dirty) {
    RoomLayer layer{LAYER_SPRITE, bank};
    layer.dirty = dirty;
    layer.frame16 = frame;
    return layer;
}
// Builds flock piece p: bank kFirstFlockBank + 2p, an 8-bit frame from room_c02_flock_frames[p]
// and the shared flock flag. For example, p = 3 uses bank 12.
constexpr RoomLayer flock_piece(u8 p) {
    RoomLayer layer{LAYER_SPRITE, static_cast<u8>(kFirstFlockBank + 2 * p)};
    layer.frame = &room_c02_flock_frames[p];
    layer.dirty = &room_c02_flock_dirty;
    return layer;
}

// The layer list, from the passers through the soldier and the gesture image to the player, the
// occluders and the strip. The strip's x comes from strip_parallax: a scroll of 100 gives 0, and a
// scroll of 360 gives -130.
const RoomLayer kLayers[] = {
    sprite16(kPasserABank, &room_c02_passer_a_frame, &room_c02_passer_a_dirty),
    sprite16(kPasserBBank, &room_c02_passer_b_frame, &room_c02_passer_b_dirty),
    sprite16(kAnimCBank, &room_c02_anim_c_frame, &room_c02_anim_c_dirty),
    sprite16(kAnimDBank, &room_c02_anim_d_frame, &room_c02_anim_d_dirty),
    sprite16(kAnimEBank, &room_c02_anim_e_frame, &room_c02_anim_e_dirty),
    sprite16(kAnimFBank, &room_c02_anim_f_frame, &room_c02_anim_f_dirty),
    sprite16(kAnimGBank, &room_c02_anim_g_frame, &room_c02_anim_g_dirty),
    sprite16(kFigureBank, &room_c02_figure.frame, &room_c02_figure_dirty),
    sprite16(kWatcherHBank, &room_c02_watcher_h_frame, &room_c02_watcher_h_dirty),
    sprite16(kWatcherIBank, &room_c02_watcher_i_frame, &room_c02_watcher_i_dirty),
    flock_piece(0),
    flock_piece(1),
    flock_piece(2),
    flock_piece(3),
    flock_piece(4),
    flock_piece(5),
    flock_piece(6),
    flock_piece(7),
    flock_piece(8),
    flock_piece(9),
    sprite16(kSoldierBank, &room_c02_soldier.frame, &room_c02_soldier_dirty),
    {LAYER_RUN_LIST, kGestureImageBank, nullptr, nullptr, nullptr, gesture_image_shown},
    {LAYER_PLAYER},
    {LAYER_OCCLUDERS, kOccluderBank},
    {LAYER_RUN_LIST, kStripBank, nullptr, nullptr, strip_parallax},
};

}  // namespace

// Clears any pose variant left by room_c02_render_pose, so the player is drawn normally again.
int room_c02_render() {
    clear_render_variant();
    return room_render();
}

// The special pose: its frame in the player's place; the player is neither
// erased, stepped nor drawn, so the camera stays where the script put it.
int room_c02_render_pose(u8 bank, u16 frame) {
    // The redraw flag is raised only when the pose frame changes, and it is cleared after the
    // render so an unchanged frame is not marked again.
    if (frame != room_c02_pose_frame) room_c02_pose_dirty = 1;
    room_c02_pose_frame = frame;
    set_render_variant(bank, frame);
    const int result = room_render();
    room_c02_pose_dirty = 0;
    return result;
}

// --- the ambient animations --------------------------------------------------------------------

namespace {

// One point of a passer's sound envelope. When the passer reaches `frame`, the volume is set
// unless it is negative, and the 3D position is set if `placed` is true.
struct EnvelopePoint {
    u16 frame;
    f32 volume;  // < 0: unchanged
    bool placed;
    f32 x, y, z;
};

// Passer A: fading in from the north, across, fading out to the south.
const EnvelopePoint kPasserAEnvelope[] = {
    {5, 0.0f, true, 1120, 1000, 50},  {10, 0.1f, true, 1050, 1000, 50}, {15, 0.2f, true, 1000, 1000, 50},
    {20, 0.3f, true, 1000, 1000, 50}, {25, 0.4f, true, 980, 1000, 50},  {30, 0.5f, true, 940, 1000, 50},
    {35, 0.6f, true, 920, 1000, 50},  {40, 0.7f, true, 900, 1000, 50},  {45, 0.8f, true, 880, 1000, 50},
    {50, 0.9f, true, 860, 1000, 50},  {55, 1.0f, true, 840, 1000, 50},  {250, 1.0f, true, 800, 1000, 50},
    {310, 0.8f, true, 780, 1000, 50}, {315, 0.7f, true, 750, 1000, 50}, {320, 0.6f, true, 720, 1000, 50},
    {325, 0.5f, true, 700, 1000, 50}, {330, 0.4f, true, 680, 1000, 50}, {335, 0.3f, true, 670, 1000, 50},
    {340, 0.2f, true, 660, 1000, 50}, {345, 0.1f, true, 640, 1000, 50}, {350, 0.0f, true, 600, 1000, 50},
};
// A's voice is stopped here, one frame before its last frame 355; the volume already reached 0 at
// frame 350.
constexpr u16 kPasserAStop = 354;
// B's volume rises at frames 5 to 55 and its position moves only at some of those points; from 180
// to 450 the -1 volumes keep the level while the sound travels.
const EnvelopePoint kPasserBEnvelope[] = {
    {5, 0.0f, false, 0, 0, 0},        {10, 0.1f, false, 0, 0, 0},       {15, 0.2f, false, 0, 0, 0},
    {20, 0.3f, true, 830, 1000, 100}, {25, 0.4f, false, 0, 0, 0},       {30, 0.5f, false, 0, 0, 0},
    {35, 0.6f, true, 820, 1000, 80},  {40, 0.7f, false, 0, 0, 0},       {45, 0.8f, false, 0, 0, 0},
    {50, 0.9f, true, 810, 1000, 70},  {55, 1.0f, false, 0, 0, 0},       {180, -1.0f, true, 711, 1000, 95},
    {340, -1.0f, true, 840, 1000, 50}, {450, -1.0f, true, 1000, 1500, 50}, {605, 0.8f, true, 780, 1000, 50},
    {610, 0.7f, true, 750, 1000, 50}, {615, 0.6f, true, 720, 1000, 50}, {620, 0.5f, true, 700, 1000, 50},
    {625, 0.4f, true, 680, 1000, 50}, {630, 0.3f, true, 670, 1000, 50}, {635, 0.2f, true, 660, 1000, 50},
    {640, 0.1f, true, 640, 1000, 50}, {645, 0.0f, true, 600, 1000, 50},
};
// B's voice is stopped one frame before its last frame 653.
constexpr u16 kPasserBStop = 652;

// Scans the whole envelope on every step and applies every point whose frame matches the current
// one.
template <size_t N>
void apply_envelope(const EnvelopePoint (&envelope)[N], u16 frame, u8 voice) {
    // A passer whose effect found no voice animates without sound.
    if (voice == 255) return;
    for (const EnvelopePoint& p : envelope) {
        if (p.frame != frame) continue;
        if (p.volume >= 0.0f) set_effect_volume(static_cast<i8>(voice), p.volume);
        if (p.placed) set_effect_3d_position(voice, p.x, p.y, p.z);
    }
}

// Resets the voice to 255 after stopping it, so a second call, or an envelope step after the stop,
// does nothing.
void stop_voice(u8& voice) {
    if (voice == 255) return;
    stop_effect(static_cast<i8>(voice));
    voice = 255;
}

// Advances one passer. While idle, each call has a 1-in-`chance` start: it starts the effect at
// volume 0 and leaves the frame at 0 until the next call. While running, each call moves one
// frame, applies the envelope and stops the voice at stop_at. For A: frame 354 stops the voice,
// 355 is shown, and the next call wraps the frame to 0 and goes idle.
template <size_t N>
void step_passer(u8& running, u16& frame, u8& dirty, u8& voice, u16 last, u16 stop_at,
                 const EnvelopePoint (&envelope)[N], u16 chance, i32 sound, f32 x, f32 y, f32 z) {
    if (!running) {
        if (rand_below(chance) != 0) return;
        running = 1;
        // Endless until stopped, silent until the envelope raises it.
        voice = play_effect(sound, x, y, z, 0.0f, 0);
        return;
    }
    ++frame;
    // Going past the last frame shows frame 0 and goes back to waiting for a random start.
    if (frame > last) {
        frame = 0;
        running = 0;
    }
    dirty = 1;
    apply_envelope(envelope, frame, voice);
    if (frame == stop_at) stop_voice(voice);
}

// C, D and E: running to their last frame, then stopped with a chance to restart.
void step_restarting(u8& running, u16& frame, u8& dirty, u16 last, u16 chance) {
    if (running) {
        ++frame;
        if (frame > last) {
            frame = 0;
            running = 0;
        }
        dirty = 1;
    } else if (rand_below(chance) == 0) {
        frame = 1;
        running = 1;
        dirty = 1;
    }
}

// Moves the frame one step toward the target, and leaves it unchanged when the two are equal.
u16 step_toward(u16 frame, u16 target) {
    if (frame < target) return static_cast<u16>(frame + 1);
    if (frame > target) return static_cast<u16>(frame - 1);
    return frame;
}

// The 3D position of a flock sound.
struct FlockSound {
    f32 x, y, z;
};
// By even step 0-18.
constexpr FlockSound kFlockSounds[10] = {{2061, 20, 353}, {2002, 40, 358}, {1904, 60, 357}, {1741, 80, 363},
                                         {1539, 100, 346}, {920, 100, 345}, {732, 80, 339},  {523, 60, 361},
                                         {342, 40, 395},  {122, 20, 392}};

// Shows the current flock row on all ten pieces. On even steps 0 to 18 it also plays effect 120 or
// 121, chosen at random, at volume 0.4 from the position for that step. For example, step 6 uses
// kFlockSounds[3] at x 1741.
void show_flock_step() {
    for (int p = 0; p < kC02FlockPieces; ++p) room_c02_flock_frames[p] = room_c02_flock_table[room_c02_flock_step][p];
    room_c02_flock_dirty = 1;
    if (room_c02_flock_step % 2 == 0 && room_c02_flock_step <= 18) {
        const FlockSound& s = kFlockSounds[room_c02_flock_step / 2];
        play_effect(kFlockSound + rand_below(2), s.x, s.y, s.z, 0.4f, 1);
    }
}

}  // namespace

// Maps the player's x to watcher H's frame. Up to 300 gives 0. Up to 740 gives (x - 300) / 23 + 1,
// so 740 gives 20. Up to 1199 gives 21 + (x - 740) * 2 / 19, so 741 gives 21 and 1199 gives 69.
// Beyond that gives 70.
u16 room_c02_watcher_h_target(i16 x) {
    if (x <= 300) return 0;
    if (x <= 740) return static_cast<u16>((x - 300) / 23 + 1);
    if (x <= 1199) return static_cast<u16>(21 + (x - 740) * 2 / 19);
    return kWatcherLast;
}

// Maps the player's x to watcher I's frame. Up to 500 gives 0. Up to 1300 gives (x - 500) / 23, so
// 1300 gives 34. Up to 1799 gives 35 + (x - 1300) / 14, so 1301 gives 35 and 1799 gives 70. Beyond
// that gives 70.
u16 room_c02_watcher_i_target(i16 x) {
    if (x <= 500) return 0;
    if (x <= 1300) return static_cast<u16>((x - 500) / 23);
    if (x <= 1799) return static_cast<u16>(35 + (x - 1300) / 14);
    return kWatcherLast;
}

// Both passers share one 40 ms consumer. A starts with a 1-in-150 chance per tick and B with
// 1-in-250, each from its own start position.
void room_c02_passers_tick() {
    if (!passer_tick || !take_tick(*passer_tick)) return;
    step_passer(room_c02_passer_a_running, room_c02_passer_a_frame, room_c02_passer_a_dirty, room_c02_passer_a_voice,
                kPasserALast, kPasserAStop, kPasserAEnvelope, 150, kPasserASound, 1000.0f, 1000.0f, 50.0f);
    step_passer(room_c02_passer_b_running, room_c02_passer_b_frame, room_c02_passer_b_dirty, room_c02_passer_b_voice,
                kPasserBLast, kPasserBStop, kPasserBEnvelope, 250, kPasserBSound, 840.0f, 1000.0f, 160.0f);
}

// C, D and E each take their own 80 ms consumer. C restarts with a 1-in-20 chance per tick, D and
// E with 1-in-100.
void room_c02_anim_cde_tick() {
    if (anim_c_tick && take_tick(*anim_c_tick))
        step_restarting(room_c02_anim_c_running, room_c02_anim_c_frame, room_c02_anim_c_dirty, kAnimCLast, 20);
    if (anim_d_tick && take_tick(*anim_d_tick))
        step_restarting(room_c02_anim_d_running, room_c02_anim_d_frame, room_c02_anim_d_dirty, kAnimDELast, 100);
    if (anim_e_tick && take_tick(*anim_e_tick))
        step_restarting(room_c02_anim_e_running, room_c02_anim_e_frame, room_c02_anim_e_dirty, kAnimDELast, 100);
}

void room_c02_anim_f_tick() {
    if (!anim_f_tick || !take_tick(*anim_f_tick)) return;
    // F loops from 0 to 47 without pause; the >= test also wraps any frame found past the last.
    room_c02_anim_f_frame = room_c02_anim_f_frame >= kAnimFLast ? 0 : static_cast<u16>(room_c02_anim_f_frame + 1);
    room_c02_anim_f_dirty = 1;
}

// Moves G between frame 0 and 40.
void room_c02_anim_g_tick() {
    if (!anim_g_tick || !take_tick(*anim_g_tick)) return;
    u16& frame = room_c02_anim_g_frame;
    u8& direction = room_c02_anim_g_direction;
    // While idle, each tick has a 1-in-150 chance to choose a direction; the choosing tick itself
    // moves nothing. At frame 0 the choice is always up, and at frame 40 it is always down. In
    // between, a coin decides: heads goes up, tails goes down.
    if (direction == 0) {
        if (rand_below(150) != 0) return;
        if (rand_below(2) == 0 && frame < kAnimGLast)
            direction = 1;
        else
            direction = frame > 0 ? 2 : 1;
        return;
    }
    if (direction == 1) {
        ++frame;
        // The up sound plays at frame 4, and reaching frame 40 makes G idle again.
        if (frame == 4) play_effect(kGUpSound, 1037.0f, 100.0f, 220.0f, 1.0f, 1);
        if (frame >= kAnimGLast) direction = 0;
    } else {
        if (frame > 0) --frame;
        // The down sound plays at frame 36, and reaching frame 0 makes G idle again.
        if (frame == 36) play_effect(kGDownSound, 1037.0f, 100.0f, 220.0f, 1.0f, 1);
        if (frame == 0) direction = 0;
    }
    room_c02_anim_g_dirty = 1;
}

// Each watcher turns one frame per 80 ms tick toward the frame for the player's current x, and is
// marked for redraw only when it actually moves.
void room_c02_watchers_tick() {
    if (watcher_h_tick && take_tick(*watcher_h_tick)) {
        u16 next = step_toward(room_c02_watcher_h_frame, room_c02_watcher_h_target(player_step.x));
        if (next != room_c02_watcher_h_frame) room_c02_watcher_h_dirty = 1;
        room_c02_watcher_h_frame = next;
    }
    if (watcher_i_tick && take_tick(*watcher_i_tick)) {
        u16 next = step_toward(room_c02_watcher_i_frame, room_c02_watcher_i_target(player_step.x));
        if (next != room_c02_watcher_i_frame) room_c02_watcher_i_dirty = 1;
        room_c02_watcher_i_frame = next;
    }
}

// Flock timing: starts are at least kFlockGapMs apart, measured from start to start. A wave shows
// step 0 on its starting tick and then one row per 40 ms tick, until it reaches the last, all-zero
// row.
void room_c02_flock_tick() {
    if (!flock_tick || !take_tick(*flock_tick)) return;
    if (!room_c02_flock_running) {
        // Measured on the ms clock: the leaving resets the seconds count.
        if (static_cast<i32>(clock_ms() - room_c02_flock_next_ms) < 0) return;
        room_c02_flock_next_ms = clock_ms() + kFlockGapMs;
        room_c02_flock_running = 1;
        room_c02_flock_step = 0;
        show_flock_step();
        return;
    }
    ++room_c02_flock_step;
    show_flock_step();
    // The last row is empty, so all pieces end cleared; the next tick goes back to the clock test.
    if (room_c02_flock_step >= kC02FlockSteps - 1) room_c02_flock_running = 0;
}

// The figure runs its actor machine; a true result marks it for redraw.
void room_c02_figure_tick() {
    if (actor_tick(room_c02_figure)) room_c02_figure_dirty = 1;
}

// The order of these calls carries no dependency: each routine does work only when its own
// consumer has ticked.
void room_c02_ambient() {
    room_c02_passers_tick();
    room_c02_anim_cde_tick();
    room_c02_anim_f_tick();
    room_c02_anim_g_tick();
    room_c02_watchers_tick();
    room_c02_flock_tick();
    room_c02_figure_tick();
}

// --- the soldier and the figure ----------------------------------------------------------------

void room_c02_soldier_step(Actor& a) {
    u16& f = a.frame;
    // The soldier's idle turns. State 0 rests at frame 0 until a 1-in-30 chance moves it to frame
    // 1, into state 10 (three times in four) or state 1. State 1 rises to frame 12 and then holds
    // in state 2.
    switch (a.state) {
        case 0:
            if (rand_below(30) == 0) {
                f = 1;
                a.state = rand_below(4) != 0 ? 10 : 1;
            }
            break;
        case 1:
            ++f;
            if (f > 11) a.state = 2;
            break;
        // From the hold at 12, a 1-in-20 chance either steps down (state 4, back to frame 0 and
        // state 0) or steps up (state 3, on to frame 33 and state 5).
        case 2:
            if (rand_below(20) == 0) {
                if (rand_below(2) == 1) {
                    --f;
                    a.state = 4;
                } else {
                    ++f;
                    a.state = 3;
                }
            }
            break;
        case 3:
        case 10:
            ++f;
            if (f > 32) a.state = 5;
            break;
        // The old frame is tested, so the state returns to 0 on the step that reaches frame 0 from
        // frame 1.
        case 4: {
            const u16 was = f;
            if (f > 0) --f;
            if (was < 2) a.state = 0;
            break;
        }
        // State 5 holds at frame 33, or at 34 after state 9. A 1-in-30 chance then rises one frame
        // into state 11 (three times in four, straight through to 53) or state 6 (up to 43, where
        // state 7 holds).
        case 5:
            if (rand_below(30) == 0) {
                ++f;
                a.state = rand_below(4) != 0 ? 11 : 6;
            }
            break;
        case 6:
            ++f;
            if (f > 42) a.state = 7;
            break;
        case 7:
            // From 43, the soldier either falls in state 9 until frame 34 and state 5, or rises in
            // state 8 toward 53.
            if (rand_below(20) == 0) {
                if (rand_below(2) == 1) {
                    --f;
                    a.state = 9;
                } else {
                    ++f;
                    a.state = 8;
                }
            }
            break;
        case 8:
        case 11:
            ++f;
            // Passing frame 52 wraps the soldier to frame 0 and state 0, which closes the idle
            // loop.
            if (f > 52) {
                f = 0;
                a.state = 0;
            }
            break;
        case 9:
            if (f > 0) --f;
            if (f <= 34) a.state = 5;
            break;
        default: break;  // 12-15: speaking, the gesture: driven elsewhere
    }
    room_c02_soldier_dirty = 1;
}

// The figure. State 0 loops frames 0 to 52 and each tick has a 1-in-30 chance to freeze in state
// 1; state 1 resumes with the same chance. State 2 rises to 53 and holds. State 4 runs to 71 and
// then jumps to frame 0 in state 2. State 5 rises to 88 and holds. Starting at state 0 and frame
// 53, the first moving step wraps at once to frame 0.
void room_c02_figure_step(Actor& a) {
    u16& f = a.frame;
    switch (a.state) {
        case 0:
            if (rand_below(30) == 0) {
                a.state = 1;
                break;
            }
            ++f;
            if (f >= 53) f = 0;
            break;
        case 1:
            if (rand_below(30) == 0) a.state = 0;
            break;
        case 2:
            if (f < 53) ++f;
            break;
        case 4:
            if (f >= 71) {
                f = 0;
                a.state = 2;
            } else {
                ++f;
            }
            break;
        case 5:
            if (f < 88) ++f;
            break;
        default: break;  // 3: holds
    }
    room_c02_figure_dirty = 1;
}

namespace {

// An actor state whose per-tick work is the given step function.
constexpr ActorState idle(void (*step)(Actor&)) {
    ActorState s;
    s.kind = ACTOR_STEP;
    s.step = step;
    return s;
}
// A default-constructed state, used for the states whose frames the step functions leave alone.
constexpr ActorState kHold{};

// States 0-11 idle (random turns and looks), 12-14 speaking poses, 15 the gesture.
const ActorState kSoldierStates[16] = {
    idle(room_c02_soldier_step), idle(room_c02_soldier_step), idle(room_c02_soldier_step),
    idle(room_c02_soldier_step), idle(room_c02_soldier_step), idle(room_c02_soldier_step),
    idle(room_c02_soldier_step), idle(room_c02_soldier_step), idle(room_c02_soldier_step),
    idle(room_c02_soldier_step), idle(room_c02_soldier_step), idle(room_c02_soldier_step),
    kHold, kHold, kHold, kHold,
};
const ActorState kFigureStates[6] = {
    idle(room_c02_figure_step), idle(room_c02_figure_step), idle(room_c02_figure_step),
    kHold,                      idle(room_c02_figure_step), idle(room_c02_figure_step),
};

}  // namespace

// 16 states, matching kSoldierStates; the string names the actor.
const ActorMachine room_c02_soldier_machine = {"c02_soldier", kSoldierStates, 16, nullptr, 0};
const ActorMachine room_c02_figure_machine = {"c02_figure", kFigureStates, 6, nullptr, 0};

// States 0 to 11 run the idle machine. In states 12 to 15 the frame belongs to the mouth, the rest
// and pose-C moves, or the gesture, so the tick is only consumed.
void room_c02_soldier_idle_tick() {
    if (room_c02_soldier.state > 11) {
        // His consumer is let go while he speaks or gestures.
        if (room_c02_soldier.tick) take_tick(*room_c02_soldier.tick);
        return;
    }
    if (actor_tick(room_c02_soldier)) room_c02_soldier_dirty = 1;
}

// The soldier's mouth: only in the speaking poses; elsewhere (the gesture
// among them) the line goes on and his frame is left alone.
void room_c02_soldier_mouth(u8 code) {
    // A speaking pose maps mouth code c to frame c + its base, and code 0 to its rest frame. For
    // example, state 13 with code 3 gives 171, and with code 0 gives 54.
    static constexpr u16 kBase[3] = {159, 168, 177};
    static constexpr u16 kRest[3] = {0, 54, 64};
    const u16 state = room_c02_soldier.state;
    if (state < 12 || state > 14) return;
    const u16 frame = code ? static_cast<u16>(code + kBase[state - 12]) : kRest[state - 12];
    if (frame != room_c02_soldier.frame) room_c02_soldier_dirty = 1;
    room_c02_soldier.frame = frame;
}

// The pose's mouth frame is 56 + code, so code 0 shows 56, the last frame of room_c02_pose_in.
void room_c02_pose_mouth(u8 code) {
    const u16 frame = static_cast<u16>(56 + code);
    if (frame != room_c02_pose_frame) room_c02_pose_dirty = 1;
    room_c02_pose_frame = frame;
}

// allow_skip is passed through, so callers choose whether a click may cut the soldier's line.
void room_c02_soldier_speech_tick(i32 allow_skip) {
    advance_sprite_speaker_speech(1, allow_skip, kSoldierColour, room_c02_soldier_mouth);
}

// The second speaker's line advances with no skip and no mouth callback.
void room_c02_second_speaker_tick() { advance_sprite_speaker_speech(1, 0, kSecondSpeakerColour, nullptr); }

void room_c02_pose_speech_tick() { advance_player_sprite_speech(room_c02_pose_mouth); }

void room_c02_stop_passers() {
    stop_voice(room_c02_passer_a_voice);
    stop_voice(room_c02_passer_b_voice);
}

// Puts every ambient animation into its entry state. The flock is cleared and idle. C starts
// running at frame 2, D and E at frame 0, and the passers are idle and silent. Every ambient layer
// is marked for redraw.
void room_c02_reset_animations() {
    room_c02_flock_running = 0;
    room_c02_flock_step = kC02FlockSteps - 1;
    std::memset(room_c02_flock_frames, 0, sizeof room_c02_flock_frames);
    room_c02_anim_c_frame = 2;
    room_c02_anim_d_frame = room_c02_anim_e_frame = 0;
    room_c02_anim_c_running = room_c02_anim_d_running = room_c02_anim_e_running = 1;
    room_c02_anim_f_frame = room_c02_anim_g_frame = 0;
    room_c02_anim_g_direction = 0;
    room_c02_watcher_h_frame = room_c02_watcher_i_frame = 0;
    room_c02_passer_a_frame = room_c02_passer_b_frame = 0;
    room_c02_passer_a_running = room_c02_passer_b_running = 0;
    room_c02_passer_a_voice = room_c02_passer_b_voice = 255;
    room_c02_passer_a_dirty = room_c02_passer_b_dirty = room_c02_anim_c_dirty = room_c02_anim_d_dirty =
        room_c02_anim_e_dirty = room_c02_anim_f_dirty = room_c02_anim_g_dirty = room_c02_watcher_h_dirty =
            room_c02_watcher_i_dirty = room_c02_flock_dirty = 1;
    // The first flock 1-5 seconds after the entry.
    room_c02_flock_next_ms = clock_ms() + 1000u + static_cast<u32>(rand_below(5)) * 1000u;
}

// --- the wait family ---------------------------------------------------------------------------

namespace {

// What every pass of every wait runs after the ambience tick.
void wait_base() {
    // Steps the player, so walks and turns move during every wait, then ticks the ambient
    // animations.
    run_player_tick(0);
    room_c02_ambient();
}
void speech_tick() { update_player_speech(0); }
void soldier_speech_skippable() { room_c02_soldier_speech_tick(1); }
void soldier_speech_fixed() { room_c02_soldier_speech_tick(0); }
void render() { room_c02_render(); }
// Keeps the pose on screen at its current frame, including mouth changes made by
// room_c02_pose_mouth.
void render_pose() { room_c02_render_pose(kPoseBank, room_c02_pose_frame); }

// The ends of the waits: the player's speech, the player's walk, and the line on talk slot 1.
bool not_speaking() { return speech_active == 0; }
bool not_walking() { return player_walking == 0; }
bool slot1_idle() { return other_speech_active == 0; }

// A line of the other speaker can outlast nothing: a bound keeps a voice
// that never reports its end from holding the scene.
constexpr u32 kSpeakerBoundMs = 60000;

// Builds a wait. Its steps run in order each pass: the chapter ambience, wait_base, then a, b and
// c (the callers pass nullptr where they need fewer). skippable sets whether a skip ends the wait,
// and bound is passed on as bound_ms.
WaitEnd run(bool (*done)(), void (*a)(), void (*b)(), void (*c)(), bool skippable = true, u32 bound = 0) {
    WaitSpec wait;
    wait.done = done;
    wait.steps[0] = run_chapter_c_ambience;
    wait.steps[1] = wait_base;
    wait.steps[2] = a;
    wait.steps[3] = b;
    wait.steps[4] = c;
    wait.ends_on_skip = skippable;
    wait.bound_ms = bound;
    return run_wait(wait);
}

// Counts the pause's ticks; room_c02_pause resets it to 0 before each wait.
u8 pause_ticks;
bool pause_done() { return pause_ticks >= 2; }
void pause_count() {
    if (pause_tick && take_tick(*pause_tick)) ++pause_ticks;
}
void pause_speech_and_count() {
    update_player_speech(0);
    pause_count();
}

// The soldier's greeting (phrase 0, variant 2) starts once, on the first 60 ms tick where the
// player has passed x 110; the opening resets this flag before the walk.
bool walk_in_line_started;
void walk_in_watch() {
    soldier_speech_skippable();
    if (walk_in_tick && take_tick(*walk_in_tick) && !walk_in_line_started && player_step.x > 110) {
        walk_in_line_started = true;
        soldier_says(0, 2);
    }
}

}  // namespace

// One full frame outside any wait. The opening uses it as the fade hook, so the scene keeps moving
// while it fades in.
void room_c02_frame() {
    run_chapter_c_ambience();
    run_player_tick(0);
    update_player_speech(0);
    room_c02_ambient();
    room_c02_soldier_idle_tick();
    room_c02_render();
}

// Waits for the player's line to end, with the soldier idling.
void room_c02_wait() { run(not_speaking, speech_tick, room_c02_soldier_idle_tick, render); }

// The player's walk is advanced by wait_base.
WaitEnd room_c02_wait_walk() { return run(not_walking, room_c02_soldier_idle_tick, render, nullptr); }

// Not skippable. pause_tick is stored to 1 before the wait, and the wait ends at the second
// counted take.
void room_c02_pause() {
    pause_ticks = 0;
    if (pause_tick) pause_tick->store(1);
    run(pause_done, pause_speech_and_count, room_c02_soldier_idle_tick, render, false);
}

// Ends when slot 1 falls idle or a skip comes, and after at most 60 s. Only the soldier's speech
// tick drives his frame here.
WaitEnd room_c02_wait_soldier_speech() {
    return run(slot1_idle, soldier_speech_skippable, render, nullptr, true, kSpeakerBoundMs);
}

// The player speaks in the pose; the render shows the pose bank and its mouth frames.
WaitEnd room_c02_wait_pose_speech() {
    return run(not_speaking, room_c02_pose_speech_tick, room_c02_soldier_idle_tick, render_pose);
}

WaitEnd room_c02_wait_walk_in() { return run(not_walking, walk_in_watch, render, nullptr); }

// The second speaker's line runs while the player walks into the camp.
WaitEnd room_c02_wait_walk_out() {
    return run(not_walking, room_c02_second_speaker_tick, room_c02_soldier_idle_tick, render);
}

// --- the special pose and the pans -------------------------------------------------------------

namespace {

// The per-step work while a pose sequence plays; the player's line advances with no mouth
// callback, so the sequence's own frames stay in place.
void pose_pass() {
    run_player_tick(0);
    room_c02_ambient();
    room_c02_soldier_idle_tick();
    advance_player_sprite_speech(nullptr);
}

SequenceEvent pose_line() {
    SequenceEvent e{15, SEQ_LINE};
    e.id = 0;
    e.variant = 19;
    return e;
}
const SequenceEvent kPoseInEvents[] = {pose_line()};
constexpr u16 kPoseOutFrames[18] = {67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84};

// Plays a sequence on the pose bank at the 60 ms pose consumer, rendered in place of the player.
WaitEnd play_pose(Sequence s) {
    s.bank = kPoseBank;
    s.tick = pose_tick;
    s.render = room_c02_render_pose;
    s.layer_update = pose_pass;
    return run_sequence(s);
}

i16 pan_target;
i16 pan_step;
// Done once the scroll reaches or passes the target in the direction of travel; it can overshoot.
// For example, going from 100 to 360 at 8 per tick takes 33 moves and stops at 364.
bool pan_done() { return pan_step > 0 ? scroll_x >= pan_target : scroll_x <= pan_target; }
void pan_move() {
    if (pan_tick && take_tick(*pan_tick)) scroll_x = static_cast<i16>(scroll_x + pan_step);
}

// Moves scroll_x by step on each 10 ms pan tick. The render is the pose render, so the camera
// stays where the pan puts it.
WaitEnd pan(i16 target, i16 step) {
    pan_target = target;
    pan_step = step;
    if (pan_tick) pan_tick->store(1);
    return run(pan_done, pan_move, room_c02_soldier_idle_tick, render_pose);
}

}  // namespace

// Starts at step 1 and plays frames 0 to 56; the line event fires at step 15.
WaitEnd room_c02_pose_in() {
    Sequence s;
    s.first_step = 1;
    s.steps = 57;  // frames 0-56
    s.events = kPoseInEvents;
    s.event_count = 1;
    return play_pose(s);
}

WaitEnd room_c02_pose_out() {
    Sequence s;
    s.steps = 17;
    s.frames = kPoseOutFrames;
    s.frame_count = 18;
    const WaitEnd end = play_pose(s);
    // Back to the player: the camera of the next render finds the scroll again.
    clear_render_variant();
    // 32767 is the same value the opening writes to drawn_scroll_x before its first renders.
    scroll_x = 32767;
    room_c02_render();
    return end;
}

// The lower scroll bound becomes the x where the pan stopped, which keeps the camera from drifting
// left while the pose holds; room_c02_pan_left restores the bound of 100.
WaitEnd room_c02_pan_right() {
    const WaitEnd end = pan(360, 8);
    scroll_min_x = static_cast<u16>(scroll_x);
    return end;
}

WaitEnd room_c02_pan_left() {
    const WaitEnd end = pan(100, -8);
    scroll_min_x = 100;
    return end;
}

// --- the title screen --------------------------------------------------------------------------

namespace {
// Shown from the second entry on: frames 0, 1, none, 2-8, none, 9-12.
constexpr u8 kTitlePictures[16] = {0, 0, 1, kLeadInNoPicture, 2, 3, 4, 5, 6, 7, 8, kLeadInNoPicture, 9, 10, 11, 12};
}  // namespace

// The title is drawn at scroll 0, advancing on the 20 ms title consumer.
LeadInEnd room_c02_title_screen() {
    scroll_x = 0;
    return play_lead_in_pictures(kTitleBank, kTitlePictures, 16, title_tick);
}

// --- depth -------------------------------------------------------------------------------------

u16 room_c02_depth(i16, i16 y) {
    // Two straight lines. Below row 433 the back line gives 100 at row 380 and about 149 at row
    // 432. From row 433 down the front line gives 150 at row 433 and 220 at row 600. The int cast
    // truncates before the clamp.
    const f32 scale = y < 433 ? static_cast<f32>(y) * depth_slope_3 + depth_offset_3
                              : static_cast<f32>(y) * depth_slope_2 + depth_offset_2;
    // The upper line falls below 1 above row 274: the clamp keeps it drawable.
    return clamp_depth_scale(static_cast<int>(scale));
}

// --- registration ------------------------------------------------------------------------------

namespace {
// Adapts room_c02_wait_walk to the walk-wait hook.
WaitEnd scripted_walk_wait() { return room_c02_wait_walk(); }
}  // namespace

// Installs the room's hooks. Each animation gets its own consumer, so its speed is independent of
// the others: 40 for the passers and the flock, 60 for F, the pose and the walk-in watch, 80 for
// most of the rest, 10 for the pans, 20 for the title and 150 for the pause.
void room_c02_register() {
    room_wait_hook = room_c02_wait;
    room_render_hook = room_c02_render;
    room_depth_hook = room_c02_depth;
    room_shear_hook = return_zero_float;
    room_walk_hook = walk_via_zone_graph;
    room_walk_snap_hook = snap_to_walkable;
    room_sound_detail_hook = do_nothing;
    room_walk_wait_hook = scripted_walk_wait;

    passer_tick = room_tick_flag(40);
    anim_c_tick = room_tick_flag(80);
    anim_d_tick = room_tick_flag(80);
    anim_e_tick = room_tick_flag(80);
    anim_f_tick = room_tick_flag(60);
    anim_g_tick = room_tick_flag(80);
    watcher_h_tick = room_tick_flag(80);
    watcher_i_tick = room_tick_flag(80);
    flock_tick = room_tick_flag(40);
    pose_tick = room_tick_flag(60);
    pan_tick = room_tick_flag(10);
    title_tick = room_tick_flag(20);
    walk_in_tick = room_tick_flag(60);
    move_tick = room_tick_flag(80);
    pause_tick = room_tick_flag(150);
    actor_bind(room_c02_soldier, room_c02_soldier_machine, 80);
    actor_bind(room_c02_figure, room_c02_figure_machine, 80);

    // Slots 301 to 333 are the ids that kActions and room_c02_init_data point the hotspot actions
    // at; plain answers go to the shared phrase helpers.
    handler_table[301] = room_c02_look_north;
    handler_table[302] = room_c02_north_exit;
    handler_table[303] = room_c02_look_south;
    handler_table[304] = room_c02_south_exit;
    handler_table[305] = say_room_phrase_5_rand2;
    handler_table[306] = room_c02_camp;
    handler_table[307] = room_c02_look_lake;
    handler_table[308] = say_room_phrase_8_random;
    handler_table[309] = room_c02_look_humvee;
    handler_table[310] = say_room_phrase_10_rand2;
    handler_table[311] = room_c02_look_tank;
    handler_table[312] = say_room_phrase_12_rand2;
    handler_table[313] = room_c02_look_humvee_2;
    handler_table[314] = say_room_phrase_14_rand2;
    handler_table[315] = say_room_phrase_15_rand2;
    handler_table[316] = room_c02_enter_vehicle;
    handler_table[317] = say_room_phrase_17_rand2;
    handler_table[318] = room_c02_talk_to_soldier;
    handler_table[319] = room_c02_look_posts;
    handler_table[320] = room_c02_use_posts;
    handler_table[321] = room_c02_look_sign;
    handler_table[322] = say_room_phrase_22;
    handler_table[323] = say_room_phrase_23_rand3;
    handler_table[324] = say_room_phrase_24_random;
    handler_table[325] = room_c02_turn_and_speak;
    handler_table[326] = say_room_phrase_26;
    handler_table[327] = say_room_phrase_27_rand2;
    handler_table[328] = say_room_phrase_28_rand2;
    handler_table[329] = say_room_phrase_29;
    handler_table[330] = say_room_phrase_30;
    handler_table[331] = say_room_phrase_31;
    handler_table[332] = say_room_phrase_32_rand3;
    handler_table[333] = say_room_phrase_33;
}

// --- object refresh ----------------------------------------------------------------------------

void room_c02_refresh_objects(u8 object) {
    // 255 refreshes everything. Each change is applied only when its flag is 1 and is never undone
    // here, so calling again is harmless.
    const bool all = object == 255;
    if (all || object == 1) {
        if (c02_flags[1] == 1) {
            // After the first use of the road exit, action 4 takes the pass approach and the
            // hotspot is marked for quick exit.
            hotspot_actions[kNorthRoad][4].approach_mode = APPROACH_PASS;
            hotspot_quick_exit[kNorthRoad] = 1;
        }
    }
    if (all || object == 2) {
        if (c02_flags[2] == 1) {
            hotspot_actions[kSouthRoad][4].approach_mode = APPROACH_PASS;
            hotspot_quick_exit[kSouthRoad] = 1;
        }
    }
    if (all || object == 8) {
        if (c02_flags[8] == 1)
            for (u8 h = kFirstPost; h <= kLastPost; ++h) std::memcpy(hotspot_names[h], hotspot_names[kDetectorName], kTextSlot);
    }
    if (all || object == 11) {
        // With permission granted (flag 11), the camp's action-4 text becomes the request sentence
        // kept on hotspot 20.
        if (c02_flags[11] == 1) std::memcpy(hotspot_verb_texts[kCamp][4], hotspot_verb_texts[kCampRequestText][4], kTextSlot);
    }
    if (all) {
        // On a full refresh only: every object from 2 to 20 except 7 takes object 23's camp text
        // on both the camp and the lake, and objects 8 and 14 take object 4's text on the soldier.
        for (u8 o = 2; o <= 20; ++o) {
            if (o == 7) continue;
            std::memcpy(object_on_hotspot_texts[o][kCamp], object_on_hotspot_texts[23][kCamp], kTextSlot);
            std::memcpy(object_on_hotspot_texts[o][kLake], object_on_hotspot_texts[23][kCamp], kTextSlot);
        }
        std::memcpy(object_on_hotspot_texts[8][kSoldier], object_on_hotspot_texts[4][kSoldier], kTextSlot);
        std::memcpy(object_on_hotspot_texts[14][kSoldier], object_on_hotspot_texts[4][kSoldier], kTextSlot);
    }
}

// --- entries -----------------------------------------------------------------------------------

namespace {

// A walk from the step the player shows, left to the loop or to a wait of
// the caller's.
void begin_walk(i16 x, i16 y, u8 facing) {
    // Starts a new walk from the last step shown: the step count is decremented when it is
    // positive, that path entry becomes the start, and the path is planned to (x, y, facing). Step
    // index 1 and the walking flag then let the loop or a wait carry the walk on.
    if (Total_camino > 0) --Total_camino;
    const WalkStep& from = path_table[Total_camino];
    room_walk_hook(from.x, from.y, x, y, facing, 0);
    path_step_index = 1;
    player_walking = 1;
}

// The zone value under a point takes a walk area in all three walk tables
// (0: unwalkable again).
void set_walk_area_at(i16 x, i16 y, u8 area) {
    // All three walk tables take the same value, so the area is the same whichever table is read
    // or restored later.
    const u8 zone = zone_value_at(x, y);
    zone_walkable_table[zone] = zone_walkable_table_saved[zone] = zone_walkable_table_initial[zone] = area;
}
u8 area_under(i16 x, i16 y) { return zone_walkable_table[zone_value_at(x, y)]; }

// Stream channel 2 holds the camp ambience.
void close_stream_and_passers() {
    close_sound_stream(2);
    room_c02_stop_passers();
}

// The soldier rests at state 5, frame 33, between his two looks, and the figure loops from state
// 0, frame 53.
void set_actors_for_play() {
    actor_start(room_c02_soldier, 5, 33);
    actor_start(room_c02_figure, 0, 53);
    room_c02_soldier_dirty = room_c02_figure_dirty = 1;
    room_c02_reset_animations();
}

// Any reason to stop a scripted run: a skip, leaving or quitting, or the chapter check.
bool skipped() { return skip_flag != 0 || left_or_quit() || chapter_check_flag != 0; }

void opening_frame() { room_c02_frame(); }

// The opening's end by a skip: the ambient stream and the passers stop, C19.
void opening_skipped() {
    // When leaving or quitting, room_id already holds the destination, so only the passers are
    // stopped.
    if (left_or_quit() || chapter_check_flag) {
        room_c02_stop_passers();
        return;
    }
    close_stream_and_passers();
    room_id = kRoomC02ToC19Skipped;
}

// Used when the title or the fade-in is cut short: the back buffer is cleared and the gamma
// restored.
void opening_aborted_picture() {
    clear_back_buffer(1);
    restore_gamma();
}

}  // namespace

// The first visit as a cutscene: title pictures, fade-in, the walk to the soldier, a conversation
// in and out of the player's special pose with pans, the soldier's move to pose C, and his leave.
// A skip at any step goes to opening_skipped, which sends the game to C19's skipped entry.
void room_c02_opening() {
    cutscene_running = 1;
    skip_flag = 0;
    // The largest u16, set before the title plays.
    ambience_countdown = 65535;
    set_listener_position(512, 0);
    fade_sound_stream(0, 0.0f, 0.5f, 4000, 0);
    fade_sound_stream(2, 0.0f, 0.6f, 4000, 0);
    scroll_x = scroll_y = 0;
    drawn_scroll_x = 32767;

    const LeadInEnd title = room_c02_title_screen();
    if (title == LEAD_IN_LEFT) {
        // The menu ended it (a quit or a load): its room id stands.
        room_c02_stop_passers();
        return;
    }
    if (title == LEAD_IN_SKIPPED) {
        opening_aborted_picture();
        return opening_skipped();
    }

    // The room picture takes a copy of the background at two bytes per pixel.
    std::memcpy(room_view_picture, background_pixels, static_cast<size_t>(room_width) * room_height * 2);
    play_music(0, kChapterMusic, 1, 0.6f, 0.6f, 0);
    set_sound_stream_volume(2, 0.6f, 0.9f);
    // The soldier starts in speaking pose 13 at its rest frame 54; the figure holds at 54 in state
    // 3.
    actor_start(room_c02_soldier, 13, 54);
    actor_start(room_c02_figure, 3, 54);
    room_c02_reset_animations();
    walk_to(0, 599, 1, 0, -1);
    drawn_scroll_x = 32767;

    // Each fade step draws a full frame, so the animations move during the fade; the hook is
    // removed afterwards.
    fade_hook = opening_frame;
    fade_in(400);
    fade_hook = nullptr;
    if (skipped()) {
        opening_aborted_picture();
        return opening_skipped();
    }

    say(0, 0);
    room_c02_wait();
    if (skipped()) return opening_skipped();
    // Played from x 1188, z 432, the same point the player later walks to.
    play_effect(kArrivalSound, 1188.0f, 0.0f, 432.0f, 1.0f, 1);
    walk_in_line_started = false;
    if (walk_in_tick) walk_in_tick->store(1);
    begin_walk(269, 512, 1);
    room_c02_wait_walk_in();
    if (skipped()) return opening_skipped();

    room_c02_wait_soldier_speech();
    if (skipped()) return opening_skipped();
    say(0, 3);
    room_c02_wait();
    if (skipped()) return opening_skipped();
    soldier_says(0, 4);
    room_c02_wait_soldier_speech();
    if (skipped()) return opening_skipped();
    room_c02_pose_in();
    if (skipped()) return opening_skipped();
    say(0, 5);
    room_c02_wait_pose_speech();
    if (skipped()) return opening_skipped();
    room_c02_pan_right();
    if (skipped()) return opening_skipped();
    soldier_says(0, 6);
    room_c02_wait_soldier_speech();
    if (skipped()) return opening_skipped();
    say(0, 7);
    room_c02_wait_pose_speech();
    if (skipped()) return opening_skipped();
    soldier_says(0, 8);
    room_c02_wait_soldier_speech();
    if (skipped()) return opening_skipped();
    // The soldier's frame rises to 64, and he then takes speaking pose 14.
    room_c02_soldier_to_pose_c();
    if (skipped()) return opening_skipped();
    soldier_says(0, 1);
    room_c02_wait_soldier_speech();
    if (skipped()) return opening_skipped();

    room_c02_pan_left();
    if (skipped()) return opening_skipped();
    room_c02_pose_out();
    if (skipped()) return opening_skipped();
    // 1188, 432 is the soldier hotspot's walk target.
    start_scripted_walk(1188, 432, 1, 0);
    if (skipped()) return opening_skipped();
    say(0, 9);
    room_c02_wait();
    if (skipped()) return opening_skipped();
    soldier_says(0, 10);
    room_c02_wait_soldier_speech();
    if (skipped()) return opening_skipped();

    // The leaving stores the next room itself (3191 when skipped).
    room_c02_soldier_leaves(1);
}

// Arrival from the south. The chapter music is handed over and its stream jumps to a random point;
// the length test keeps the modulo off zero and off a failed query. The player is placed at the
// south edge and walks in to 1865, 460.
void room_c02_entry_3021() {
    hand_over_music(kChapterMusic, 1, 0.6f, 200);
    const i32 length = music_stream_length_ms(static_cast<i8>(handover_own_channel));
    if (length > 0) set_music_stream_ms_position(handover_own_channel, static_cast<i32>(game_rand() % length));
    set_actors_for_play();
    walk_to(2163, 480, 5, 0, -1);
    // The room loop finishes the walk.
    begin_walk(1865, 460, 5);
}

void room_c02_entry_3022() {
    set_actors_for_play();
    // The doorway from C01 lies on ground no click may reach: it is opened
    // just long enough to plan one straight leg from it.
    set_walk_area_at(1241, 422, area_under(1323, 464));
    walk_to(1241, 422, 3, 3, -1);
    begin_walk(1323, 464, 3);
    set_walk_area_at(1241, 422, 0);
    // Flag 15 marks the first arrival from C01. Later arrivals end here, and the room loop
    // finishes the walk.
    if (c02_flags[15] != 0) return;
    room_c02_wait_walk();
    say(0, 16);
    room_c02_wait();
    room_c02_pause();
    say(0, 17);
    room_c02_wait();
    // After two lines and a pause, object 1 is shown as new, and the flag keeps this from
    // repeating.
    show_new_object(1, 1, 0, 18, 0, 0);
    c02_flags[15] = 1;
}

// --- main and loader ---------------------------------------------------------------------------

void room_c02_fresh_setup() {
    // The road stream keeps playing if it already is, so it runs on between rooms. The camp stream
    // always restarts, at a random point up to 99,999 ms in.
    if (sound_stream_status(0) != SOUND_STATUS_PLAYING) play_sound_stream(0, kRoadStream, 0, 0.5f);
    play_sound_stream(2, kCampStream, 0, 0.5f);
    set_sound_stream_ms_position(2, static_cast<i32>(game_rand() % 100000));
    // Coming from C01 the stream volumes are left as they are.
    if (room_id != kRoomC02FromC01) {
        set_sound_stream_volume(2, 0.6f, 0.9f);
        set_sound_stream_volume(0, 0.5f, 0.5f);
    }
}

// The resumed path: the state entry 3021 sets, without the player's place
// or the music.
void room_c02_rebuild() { set_actors_for_play(); }

namespace {

// The room's per-frame work; the wait variant leaves out the chapter ambience.
void per_frame() {
    run_chapter_c_ambience();
    room_c02_ambient();
    room_c02_soldier_idle_tick();
}
void wait_per_frame() {
    room_c02_ambient();
    room_c02_soldier_idle_tick();
}

const RoomEntry kEntries[] = {
    {kRoomC02Opening, room_c02_opening, true},
    {kRoomC02FromSouth, room_c02_entry_3021, false},
    {kRoomC02FromC01, room_c02_entry_3022, false},
};

// The room file's setup. The sprite sets are the 23 sprite banks used here, and the run lists are
// banks 46 and 48, the gesture image and the strip.
const RoomLoader& loader() {
    static RoomLoader room = [] {
        RoomLoader r;
        r.file_name = "RESOURCE.C02";
        r.shows_player = true;
        r.outfit = 0;
        r.variant = 1;
        r.sprite_mode = 1;
        r.occluder_bank = -1;
        r.init_data = room_c02_init_data;
        r.texts = room_c02_texts;
        r.bank_form = BANKS_UNTIL_EMPTY;
        r.sprite_sets = {23, {4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 49, 51}};
        r.run_lists = {2, {46, 48}};
        r.register_room = room_c02_register;
        r.refresh_objects = room_c02_refresh_objects;
        return r;
    }();
    return room;
}

// Ties the room together for room_run_main and room_load: the three entries, the set-up paths, the
// per-frame work and the layer list.
const RoomDesc& desc() {
    static RoomDesc room = [] {
        RoomDesc d{kRoomC02First, kRoomC02Last};
        d.form = ROOM_FORM_WALKING;
        d.side = ROOM_SIDE_AC;
        d.loader = &loader();
        d.before_load = chapter_c_room_entry;
        d.entries = kEntries;
        d.entry_count = 3;
        d.fresh_setup = room_c02_fresh_setup;
        d.rebuild = room_c02_rebuild;
        d.per_frame = per_frame;
        d.ambience = run_chapter_c_ambience;
        d.wait_per_frame = wait_per_frame;
        d.layers = kLayers;
        d.layer_count = sizeof kLayers / sizeof kLayers[0];
        // The passers loop until stopped: no way out of the room may leave
        // them playing into the next.
        d.on_leave = room_c02_stop_passers;
        return d;
    }();
    return room;
}

}  // namespace

void room_c02_main() { room_run_main(desc()); }

bool room_c02_load() { return room_load(desc()); }

// --- handlers ----------------------------------------------------------------------------------

namespace {

// A first look and the later ones by chance.
void look_once_then_random(u16 phrase, u8 flag) {
    // The first look gives variant 0 and sets the flag; later looks pick variant 0 or 1 at random.
    if (c02_flags[flag] == 0) {
        say(phrase, 0);
        c02_flags[flag] = 1;
    } else {
        say(phrase, rand_below(2));
    }
}

// The own music fades out; the music of before comes back where it was.
void leave_with_music_back(u16 next) {
    close_stream_and_passers();
    hand_back_music(200);
    room_id = next;
}

}  // namespace

// Variant 0 until the north exit has been taken once, then 0 or 1 at random.
void room_c02_look_north() { say(1, c02_flags[1] == 0 ? 0 : rand_below(2)); }

void room_c02_north_exit() {
    if (room_c15_intro_done == 0) {
        say(2, 1);
        return;
    }
    if (c02_flags[1] == 0) {
        say(2, 0);
        room_c02_wait();
        start_scripted_walk(0, 590, 255, 0);
        c02_flags[1] = 1;
    }
    leave_with_music_back(kRoomC02ToC16);
}

void room_c02_look_south() {
    // Looking south also sets flag 3, which the south exit uses to skip its own look.
    say(3, c02_flags[2] == 0 ? 0 : 1);
    c02_flags[3] = 1;
}

// The first use of the south exit shows the look first if the player has never looked, then a
// line, the walk to the right edge, and flag 2 with its quick exit. Before C15's intro it leads to
// C15 with only this room's music faded and the handover cleared; afterwards it leads to C16.
void room_c02_south_exit() {
    if (c02_flags[2] == 0) {
        if (c02_flags[3] == 0) {
            room_c02_look_south();
            room_c02_wait();
            room_c02_pause();
        }
        say(4, 0);
        room_c02_wait();
        start_scripted_walk(2163, 484, 255, 0);
        c02_flags[2] = 1;
        room_c02_refresh_objects(2);
    }
    if (room_c15_intro_done == 0) {
        close_stream_and_passers();
        // Only the room's own music fades; nothing of before comes back.
        if (music_stream_status(1) == SOUND_STATUS_PLAYING) fade_music_stream(1, 0.6f, 0.0f, 200, 1);
        clear_music_handover();
        room_id = kRoomC02ToC15;
        return;
    }
    leave_with_music_back(kRoomC02ToC16);
}

void room_c02_camp() {
    // With a quick exit and C19 already seen, the talk is skipped and the player goes straight in.
    const bool straight_in = quick_exit_request && room_c19_scene_seen;
    if (!straight_in) {
        // No permission yet (flag 11) gives one of two answers. Once flag 12 is set, the player
        // walks to the soldier and talks. Before that, the first time with permission, he speaks,
        // turns toward 1278, 416, speaks again and then talks.
        if (c02_flags[11] == 0) {
            say(6, rand_below(2));
        } else if (c02_flags[12]) {
            start_scripted_walk(1188, 432, 1, 0);
            room_c02_talk_to_soldier();
        } else {
            say(6, 2);
            room_c02_wait();
            turn_in_place(direction_to(player_step.x, player_step.y, 1278, 416));
            say(6, 3);
            room_c02_wait();
            start_scripted_walk(1188, 432, 1, 0);
            room_c02_talk_to_soldier();
            c02_flags[12] = 1;
            room_c02_refresh_objects(12);
        }
    }
    // Only a quick-exit request leaves for C19 here; otherwise the player stays.
    if (quick_exit_request) {
        say(6, 4);
        room_c02_wait();
        room_id = kRoomC02ToC19;
    }
    // Kept as the game has it: the ambient stream and the passers stop even
    // when the player stays (passers that start later are heard again).
    close_stream_and_passers();
}

void room_c02_look_lake() { look_once_then_random(7, 4); }
void room_c02_look_humvee() { look_once_then_random(9, 5); }
void room_c02_look_tank() { look_once_then_random(11, 6); }
void room_c02_look_humvee_2() { look_once_then_random(13, 7); }
void room_c02_look_sign() { look_once_then_random(21, 10); }

void room_c02_enter_vehicle() {
    // Three times in ten the player gives a two-part answer with a turn to direction 4; otherwise
    // he gives variant 2 alone.
    if (rand_below(10) < 3) {
        say(16, 0);
        room_c02_wait();
        turn_in_place(4);
        say(16, 1);
    } else {
        say(16, 2);
    }
}

void room_c02_talk_to_soldier() {
    room_c02_conversation();
    // Flag 13 is set by the conversation's leave option. It makes the soldier leave, and is
    // cleared so the next talk starts fresh. Otherwise the soldier resumes idling from state 0 at
    // the frame he holds.
    if (c02_flags[13] == 1) {
        room_c02_soldier_leaves(0);
        c02_flags[13] = 0;
    } else {
        actor_start(room_c02_soldier, 0, room_c02_soldier.frame);
        room_c02_soldier_dirty = 1;
    }
}

void room_c02_look_posts() {
    // The first look reveals the detector name through refresh 8.
    if (c02_flags[8] == 0) {
        say(19, 0);
        c02_flags[8] = 1;
        room_c02_refresh_objects(8);
        return;
    }
    const u8 r = rand_below(10);
    // Later looks split r from 0 to 9: 0-2 give variant 1, 3-5 variant 2, 6 variant 3 and 7-9
    // variant 4.
    say(19, r <= 2 ? 1 : r <= 5 ? 2 : r == 6 ? 3 : 4);
}

void room_c02_use_posts() {
    // After the first use, one of five variants at random.
    if (c02_flags[9]) {
        say(20, rand_below(5));
        return;
    }
    // Using the posts before ever looking at them plays the look first, then a pause.
    if (c02_flags[8] == 0) {
        room_c02_look_posts();
        room_c02_wait();
        room_c02_pause();
    }
    say(20, 0);
    c02_flags[9] = 1;
}

void room_c02_turn_and_speak() {
    say(25, 0);
    room_c02_wait();
    turn_in_place(4);
    say(25, 1);
}

// --- the soldier's moves -----------------------------------------------------------------------

namespace {

// Left empty: the soldier moves need no fourth step beyond what run already adds.
void common_pass() {}  // the wait's own steps: ambience, player tick, animations

// The soldier falls one frame per 80 ms move tick; from frame 33 that is 33 ticks, about 2.6 s.
bool at_rest() { return room_c02_soldier.frame == 0; }
void rest_step() {
    if (move_tick && take_tick(*move_tick) && room_c02_soldier.frame > 0) {
        --room_c02_soldier.frame;
        room_c02_soldier_dirty = 1;
    }
}
// The soldier rises one frame per move tick until frame 64.
bool at_pose_c() { return room_c02_soldier.frame >= 64; }
void pose_c_step() {
    if (move_tick && take_tick(*move_tick) && room_c02_soldier.frame < 64) {
        ++room_c02_soldier.frame;
        room_c02_soldier_dirty = 1;
    }
}

// The gesture from the conversation steps through this list.
constexpr u16 kGestureListLength = 13 + 74;
// Index i from 0 to 12 gives frames 147 to 159, then 13 to 86 gives 73 to 146. For example, i = 13
// gives 73, and the last index gives 146, where gesture_done ends the gesture.
u16 gesture_list(u16 i) { return i < 13 ? static_cast<u16>(147 + i) : static_cast<u16>(73 + (i - 13)); }
// From the opening, the gesture just counts up from the soldier's current frame to 146; from the
// conversation it follows gesture_list.
u8 gesture_from_opening;
u16 gesture_index;
bool gesture_done() { return room_c02_soldier.frame == 146; }

// The frames where a random room sample (0 to 3) plays at the soldier's place.
bool gesture_sample_frame(u16 frame) {
    static constexpr u16 kFrames[] = {76, 82, 83, 89, 95, 100, 106, 114, 121, 128, 134, 137};
    for (u16 f : kFrames)
        if (f == frame) return true;
    return false;
}

void gesture_advance() {
    if (!move_tick || !take_tick(*move_tick)) return;
    u16& frame = room_c02_soldier.frame;
    if (gesture_from_opening)
        ++frame;
    else if (gesture_index < kGestureListLength)
        frame = gesture_list(gesture_index++);
    room_c02_soldier_dirty = 1;
    if ((gesture_from_opening && frame == 70) || (!gesture_from_opening && frame == 150)) soldier_says(0, 11);
    if (gesture_sample_frame(frame) || (!gesture_from_opening && frame == 157) ||
        (gesture_from_opening && frame == 70))
        start_room_sample(static_cast<i8>(rand_below(4)), 1188.0f, 0.0f);
}

u32 three_seconds_from;
// Counted from three_seconds_from; the unsigned difference stays right across a clock wrap.
bool three_seconds_passed() { return clock_ms() - three_seconds_from >= 3000; }

}  // namespace

// Not skippable. The soldier takes speaking pose 12 only if he is not in it already, with rest
// frame 0.
WaitEnd room_c02_soldier_to_rest() {
    if (move_tick) move_tick->store(1);
    const WaitEnd end = run(at_rest, rest_step, render, common_pass, false);
    if (room_c02_soldier.state != 12) actor_start(room_c02_soldier, 12, room_c02_soldier.frame);
    return end;
}

// Skippable. It ends in speaking pose 14, whose rest frame is 64.
WaitEnd room_c02_soldier_to_pose_c() {
    if (move_tick) move_tick->store(1);
    const WaitEnd end = run(at_pose_c, pose_c_step, render, common_pass);
    actor_start(room_c02_soldier, 14, room_c02_soldier.frame);
    return end;
}

// The soldier's line cannot be skipped during the gesture, and state 15 keeps the idle machine
// away from his frames.
WaitEnd room_c02_soldier_gesture(u8 from_opening) {
    actor_start(room_c02_soldier, 15, room_c02_soldier.frame);
    gesture_from_opening = from_opening;
    gesture_index = 0;
    if (move_tick) move_tick->store(1);
    return run(gesture_done, gesture_advance, soldier_speech_fixed, render);
}

// The soldier turns, gestures, speaks, idles for three seconds and speaks again; the second
// speaker then talks while the player walks into the camp. Each step runs only if nothing has been
// skipped, so a skip drops straight to the room choice.
void room_c02_soldier_leaves(u8 from_opening) {
    turn_in_place(0);
    if (!skipped()) room_c02_soldier_gesture(from_opening);
    if (!skipped()) {
        if (from_opening)
            soldier_says(0, 12);
        else
            soldier_says(90, 1);
        room_c02_wait_soldier_speech();
    }
    if (!skipped()) {
        // seconds_count is set to 0 before the three-second idle.
        seconds_count = 0;
        three_seconds_from = clock_ms();
        run(three_seconds_passed, room_c02_soldier_idle_tick, render, nullptr);
    }
    if (!skipped()) {
        soldier_says(0, 13);
        room_c02_wait_soldier_speech();
    }
    if (!skipped()) {
        // The figure runs from frame 71 to 88 in state 5 and holds there.
        actor_start(room_c02_figure, 5, 71);
        room_c02_figure_dirty = 1;
        say_phrase_other(1, 0, 15, kSecondSpeakerColour, 1.0f, 0.5f);
        // The way into the camp is opened just long enough to plan the walk.
        set_walk_area_at(1125, 384, area_under(player_step.x, player_step.y));
        begin_walk(1125, 384, 7);
        set_walk_area_at(1125, 384, 0);
        room_c02_wait_walk_out();
    }
    if (left_or_quit() || chapter_check_flag) {
        room_c02_stop_passers();
        return;
    }
    close_stream_and_passers();
    // A skip leads to C19's skipped entry; the plain leave leads to its normal entry.
    room_id = skip_flag ? kRoomC02ToC19Skipped : kRoomC02ToC19;
}

// --- the conversation --------------------------------------------------------------------------

namespace {

// Byte 7 (mark) and byte 8 (code) as the room reads them.
constexpr u8 kMarkOnce = 1;
constexpr u8 kMarkLeave = 2;
constexpr u8 kCodeLastRow = 2;
constexpr u8 kCodePermission = 3;

// Builds one record. Every record pairs phrase 80 with its line variant and phrase 90 with its
// answer variant, as on_menu does. `ends` puts 255 into the second field.
DialogueOption option(u8 on, u8 line, u8 answer, u8 mark, u8 code, bool ends) {
    return DialogueOption{on, static_cast<u8>(ends ? 255 : 0), 0, 80, line, 90, answer, mark, code};
}

// Built once, on first use, into a static table. Records 0 and 6 start enabled: the leave and the
// closing line. Records 1 to 5 are enabled by room_c02_conversation_adjust, and every later record
// is zero.
const DialogueOption* conversation_template() {
    static DialogueOption table[kDialogueOptionRecords] = {};
    static bool built = false;
    if (!built) {
        table[0] = option(1, 0, 0, kMarkLeave, 0, true);
        table[1] = option(0, 2, 2, kMarkOnce, kCodePermission, false);
        table[2] = option(0, 3, 2, kMarkOnce, kCodePermission, false);
        table[3] = option(0, 4, 2, kMarkOnce, kCodePermission, false);
        table[4] = option(0, 5, 1, kMarkOnce, kCodeLastRow, false);
        table[5] = option(0, 6, 1, kMarkOnce, kCodeLastRow, false);
        table[6] = option(1, 7, 7, 0, 0, true);
        built = true;
    }
    return table;
}

// After each of the player's lines, the soldier sinks back to rest frame 0 in pose 12.
void after_line_wait(ConversationTurn&) { room_c02_soldier_to_rest(); }

void say_answer(ConversationTurn& turn) {
    soldier_says(turn.record->answer_key1, turn.record->answer_key2);
    room_c02_conversation_wait();
}

}  // namespace

// The leave mark sets flag 13, which room_c02_talk_to_soldier reads. The permission code sets flag
// 11 and refreshes the camp's text. A once-mark disables its record after the first use.
void room_c02_conversation_marks(ConversationTurn& turn) {
    DialogueOption& r = *turn.record;
    if (r.mark == kMarkLeave) c02_flags[13] = 1;
    if (r.code == kCodePermission) {
        c02_flags[11] = 1;
        room_c02_refresh_objects(11);
    }
    if (r.mark == kMarkOnce) r.enabled = 0;
}

namespace {

// A menu request during the conversation is cleared and answered with a fixed exchange between the
// player and the soldier.
void on_menu() {
    menu_request = 0;
    clear_text_layer();
    say(80, 7);
    room_c02_conversation_wait();
    soldier_says(90, 7);
    room_c02_conversation_wait();
}

// Both speakers must be silent, a choice must be made and the panel must have finished sliding.
bool conversation_wait_done() {
    return !speech_active && !other_speech_active && dialogue_choice_made && !dialogue_panel_opening &&
           !dialogue_panel_closing;
}
void conversation_speech() { update_player_speech(0); }
void conversation_others() {
    room_c02_soldier_speech_tick(1);
    track_dialogue_option();
    slide_dialogue_panel();
}

}  // namespace

void room_c02_conversation_adjust() {
    // Each start enables one of options 1 to 3 at random. With a 1-in-10 chance it also enables
    // option 4 or 5.
    conversation_option(0, 0, static_cast<u8>(1 + rand_below(3))).enabled = 1;
    if (rand_below(10) == 0) conversation_option(0, 0, rand_below(2) == 1 ? 5 : 4).enabled = 1;
}

// Options 4 and 5 play the exchange of the last row shown.
u8 room_c02_conversation_pick_row() {
    // With one option or none enabled, row 0 is used.
    if (dialogue_enabled_count <= 1) return 0;
    u8 row = dialogue_row;
    if (row < kDialogueOptionsPerPage) {
        const DialogueOption& chosen = conversation_option(dialogue_partner, dialogue_page, dialogue_visible[row]);
        // A row on the page whose option carries the last-row code is moved to the last option
        // row: with four options shown, it becomes row 3.
        if (chosen.code == kCodeLastRow && dialogue_option_count > 0) row = static_cast<u8>(dialogue_option_count - 1);
    }
    return row;
}

void room_c02_conversation_wait() {
    run(conversation_wait_done, conversation_speech, conversation_others, render, false);
}

// Sets cursor_mode to 0 and runs the shared conversation with this room's table and callbacks.
void room_c02_conversation() {
    ConversationDesc d;
    d.options_template = conversation_template();
    d.adjust = room_c02_conversation_adjust;
    d.wait = room_c02_conversation_wait;
    d.pick_row = room_c02_conversation_pick_row;
    d.after_line_wait = after_line_wait;
    d.say_answer = say_answer;
    d.answer_colour = kSoldierColour;
    d.marks = room_c02_conversation_marks;
    d.on_menu = on_menu;
    cursor_mode = 0;
    run_conversation(d);
}

// --- texts -------------------------------------------------------------------------------------

namespace {

constexpr const char* kNorthRoadExit = "GEH DIE LANDSTRASSE NACH NORDEN";
constexpr const char* kSouthRoadExit = "GEH DIE LANDSTRASSE NACH S\xDC" "DEN";
constexpr const char* kCampLook = "BETRACHTE DAS MILIT\xC4" "RCAMP";
constexpr const char* kCampExit = "GEH ZUM MILIT\xC4" "RCAMP";
constexpr const char* kLakeLook = "BETRACHTE DEN SEE";
constexpr const char* kLakeExit = "GEH ZUM SEE";
constexpr const char* kSignLook = "LIES DAS SCHILD";
constexpr const char* kHumveeUse = "STEIG IN DEN HUMVEE";
constexpr const char* kVehicleExit = "STEIG IN DAS MILIT\xC4" "RFAHRZEUG";
constexpr const char* kSoldierLook = "BETRACHTE DEN SOLDATEN";
constexpr const char* kSoldierTalk = "SPRICH MIT DEM SOLDATEN";
constexpr const char* kPostsUse = "BER\xDC" "HR DEN PFOSTEN";
constexpr const char* kCampRequest = "BITTE UM EINLASS INS CAMP";
constexpr const char* kObjectOnCamp = "ZEIG # DEN WACHEN";
constexpr const char* kObjectOnSoldier = "GIB # DEM SOLDATEN";

// All eight posts share one name until the detector name is copied over them.
const HotspotName kNames[] = {
    {kNorthRoad, "LANDSTRASSE"},
    {kSouthRoad, "LANDSTRASSE"},
    {kCamp, "MILIT\xC4" "RCAMP"},
    {kLake, "SEE"},
    {kSign, "SCHILD"},
    {kHumvee, "HUMVEE"},
    {kTank, "PANZER"},
    {kHumvee2, "HUMVEE"},
    {kVehicle, "MILIT\xC4" "RFAHRZEUG"},
    {kSoldier, "SOLDAT"},
    {11, "PFOSTEN"},
    {12, "PFOSTEN"},
    {13, "PFOSTEN"},
    {14, "PFOSTEN"},
    {15, "PFOSTEN"},
    {16, "PFOSTEN"},
    {17, "PFOSTEN"},
    {18, "PFOSTEN"},
    {kDetectorName, "BEWEGUNGSMELDER"},
};
// The row for hotspot 20 exists only as the source that refresh copies onto the camp.
const VerbText kVerbs[] = {
    {kNorthRoad, 4, kNorthRoadExit}, {kSouthRoad, 4, kSouthRoadExit}, {kCamp, 1, kCampLook},
    {kCamp, 4, kCampExit},           {kLake, 1, kLakeLook},           {kLake, 4, kLakeExit},
    {kSign, 1, kSignLook},           {kHumvee, 2, kHumveeUse},        {kVehicle, 4, kVehicleExit},
    {kSoldier, 1, kSoldierLook},     {kSoldier, 3, kSoldierTalk},     {kFirstPost, 2, kPostsUse},
    {kCampRequestText, 4, kCampRequest},
};
const ComboText kCombos[] = {
    {23, kCamp, kObjectOnCamp},
    {4, kSoldier, kObjectOnSoldier},
};
const RoomTextSet kTexts = {kNames, sizeof kNames / sizeof kNames[0], "GEH IN RICHTUNG",
                            kVerbs, sizeof kVerbs / sizeof kVerbs[0], kCombos, sizeof kCombos / sizeof kCombos[0]};

}  // namespace

void room_c02_texts() { apply_room_text_set(kTexts); }

// --- constant data -----------------------------------------------------------------------------

namespace {

// The road records point at the edges that the exits walk to (0, 590 and 2163, 484). The soldier's
// first point, 1188, 432, is where the scripted walks stop, and its second, 1278, 416, is also the
// point the camp handler turns toward.
const HotspotRecord kHotspotRecords[] = {
    {kNorthRoad, {0, 590}, {0, 590}, 5, 4, 4, 4, 0},
    {kSouthRoad, {2163, 484}, {2163, 484}, 3, 4, 4, 5, 0},
    {kCamp, {0, 0}, {430, 180}, 0, 1, 4, 0, 1},
    {kLake, {0, 0}, {856, 155}, 0, 1, 4, 0, 0},
    {kSign, {0, 0}, {406, 342}, 0, 1, 1, 0, 0},
    {kHumvee, {0, 0}, {747, 313}, 0, 1, 1, 0, 0},
    {kTank, {0, 0}, {1032, 259}, 0, 1, 1, 0, 0},
    {kHumvee2, {0, 0}, {1278, 416}, 0, 1, 1, 0, 0},
    {kVehicle, {0, 0}, {1627, 300}, 0, 1, 4, 0, 0},
    {kSoldier, {1188, 432}, {1278, 416}, 1, 3, 2, 0, 0},
    {11, {0, 0}, {340, 460}, 0, 1, 1, 0, 0},
    {12, {0, 0}, {524, 423}, 0, 1, 1, 0, 0},
    {13, {0, 0}, {734, 400}, 0, 1, 1, 0, 0},
    {14, {0, 0}, {934, 394}, 0, 1, 1, 0, 0},
    {15, {0, 0}, {1532, 398}, 0, 1, 1, 0, 0},
    {16, {0, 0}, {1737, 422}, 0, 1, 1, 0, 0},
    {17, {0, 0}, {1886, 409}, 0, 1, 1, 0, 0},
    {18, {0, 0}, {1990, 402}, 0, 1, 1, 0, 0},
};

// Row 0 is the default walk, with handler 1. The posts' rows are set in room_c02_init_data
// instead, one pair for each of the eight posts.
const HotspotActionRow kActions[] = {
    {0, 0, 1, APPROACH_WALK},
    {kNorthRoad, 1, 301, APPROACH_TURN},
    {kNorthRoad, 4, 302, APPROACH_TURN},
    {kSouthRoad, 1, 303, APPROACH_TURN},
    {kSouthRoad, 4, 304, APPROACH_TURN},
    {kCamp, 1, 305, APPROACH_TURN},
    {kCamp, 4, 306, APPROACH_STAY},
    {kLake, 1, 307, APPROACH_TURN},
    {kLake, 4, 308, APPROACH_TURN},
    {kSign, 1, 321, APPROACH_TURN},
    {kSign, 2, 322, APPROACH_TURN},
    {kHumvee, 1, 309, APPROACH_TURN},
    {kHumvee, 2, 310, APPROACH_TURN},
    {kTank, 1, 311, APPROACH_TURN},
    {kTank, 2, 312, APPROACH_TURN},
    {kHumvee2, 1, 313, APPROACH_TURN},
    {kHumvee2, 2, 314, APPROACH_TURN},
    {kVehicle, 1, 315, APPROACH_TURN},
    {kVehicle, 4, 316, APPROACH_TURN},
    {kSoldier, 1, 317, APPROACH_TURN},
    {kSoldier, 3, 318, APPROACH_FACE},
};

}  // namespace

// The scroll runs from x 100 to 1040 and the room never scrolls vertically. The depth segment
// values match the lines of room_c02_depth: 100 at row 380, 150 at row 433, 220 at row 600.
void room_c02_init_data() {
    room_width = kRoomWidth;
    room_height = kRoomHeight;
    scroll_min_x = 100;
    scroll_max_x = 1040;
    scroll_anchor_x = 400;
    scroll_factor_x = 0.643836f;
    scroll_min_y = scroll_max_y = scroll_anchor_y = 0;
    scroll_factor_y = 0.0f;

    // Segment 1: the front of the road (y 433-600), segment 2 its back (380-433).
    depth_split_y_a[1] = 600;
    depth_scale_at_a[1] = 220;
    depth_split_y_b[1] = 433;
    depth_scale_at_b[1] = 150;
    depth_split_y_a[2] = 380;
    depth_scale_at_a[2] = 100;
    depth_split_y_b[2] = 433;
    depth_scale_at_b[2] = 150;
    depth_slope_2 = 0.419162f;
    depth_offset_2 = -31.497f;
    depth_slope_3 = 0.943396f;
    depth_offset_3 = -258.491f;

    // Zones 1 to 3 take these tints with shadow colour 0; zone 0 is left alone.
    static const u8 tints[4][4] = {{0, 0, 0, 0}, {90, 90, 90, 90}, {80, 80, 80, 90}, {70, 70, 70, 90}};
    for (int zone = 1; zone <= 3; ++zone) {
        std::memcpy(light_tints[zone], tints[zone], 4);
        zone_shadow_colours[zone] = 0;
    }
    // 255 is set here as the current light zone before the room is entered.
    current_light_zone = 255;
    particle_group_count = 0;

    apply_hotspot_records(kHotspotRecords);
    apply_hotspot_actions(kActions);
    for (u8 h = kFirstPost; h <= kLastPost; ++h) {
        hotspot_actions[h][1] = {319, APPROACH_TURN};
        hotspot_actions[h][2] = {320, APPROACH_TURN};
    }
    set_default_object_rows(kChapterCObjects, kLastPost);
}
