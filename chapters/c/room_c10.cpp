/*
 * Runs the room reached through entries 3100 to 3105: a vertically scrolling beach with a bull
 * that a rider may be on, a hatch with a person behind it, and a song on sound stream 2, all
 * steered by the bytes of c10_flags. room_c10_register installs the room's hooks and handler slots
 * and allocates the tick flags that the bull animation and every scripted sequence consume, so it
 * must run before any of them can advance. Each frame runs the bull tick, the chapter ambience and
 * the song machine. The render stacks kLayers from the shared counters c10_hatch_frame,
 * c10_closeup_frame and c10_prop_frame that the sequences write. The handlers chain lines, waits
 * and sequences, and the video sequence closes the room's story by setting stage 3 and switching
 * to room 3032.
 */
#include "chapters/c/room_c10.h"

#include <cstring>

#include "chapters/c/ambience.h"
#include "chapters/c/common_block.h"
#include "chapters/c/cut_scenes.h"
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
#include "engine/sound_fades.h"
#include "engine/timer.h"
#include "engine/trace.h"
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
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/text_tables.h"
#include "scene/walk.h"
#include "shell/chapter_start.h"

// State of the machine in room_c10_song_tick: 1 pause, 2 stop at the next cut point, 3 start from
// the beginning, 4 start at a random place, 5 watch the playing song. Any other value, such as the
// 0 that entries and sequences write, falls to the default branch, so the song is left alone until
// someone writes 5 again.
u8 c10_song_state = 5;
// Zero means no pause is armed. The pause code bumps a computed deadline of 0 to 1 so that an
// armed pause can never read as unarmed.
u32 c10_song_deadline_ms = 0;
// Voice of the last bull sound; 255 means none. leave() stops it only when the value is below
// EFFECT_VOICES.
u8 c10_last_bull_voice = 255;
// Starts at 0, which no call entry (43 to 46) equals, so the first call is never suppressed.
u8 c10_last_bull_call = 0;
u8 c10_bull_dirty = 0, c10_block9_dirty = 0;

// Must stay ascending, because c10_next_cut_point returns the first entry greater than the
// position. The stop waits for the song to reach one of these points.
const i32 kC10SongCutPoints[8] = {2220, 3164, 4827, 6688, 7712, 8457, 9388, 10505};
// Places a start at a random place can jump to, indexed by game_rand() % 8. The four zero entries
// start the song from its beginning, so half the random starts are plain restarts.
const i32 kC10SongStarts[8] = {2220, 3164, 4827, 6688, 0, 0, 0, 10505};

namespace {

// Hotspots.
constexpr u8 kBeachLeft = 1;
constexpr u8 kBeachRight = 2;
constexpr u8 kBull = 3;
constexpr u8 kHatch = 4;
constexpr u8 kCharacter = 5;
constexpr u8 kButter = 6;
constexpr u8 kPerson = 7;
// The spare text column: object 12 on the bull before the story's stage 3.
constexpr u8 kSpareTexts = 8;

// Banks of the room file.
constexpr u8 kOccluder = 4;
constexpr u8 kBullBank = 5;
constexpr u8 kSandLayer = 7;
constexpr u8 kSandLayerAfter = 8;
constexpr u8 kBlock9 = 9;
constexpr u8 kButterGone = 11;
constexpr u8 kClimbBank = 12;
constexpr u8 kButterFigure = 14;
constexpr u8 kToolboxFigure = 16;
constexpr u8 kHatchBank = 18;
constexpr u8 kButterHatch = 20;
constexpr u8 kToolboxHatch = 22;
constexpr u8 kPropBank = 24;
constexpr u8 kCloseupPlayer = 26;
constexpr u8 kCloseupPerson = 28;
constexpr u8 kTalkHatch = 30;
constexpr u8 kEndFigure = 32;
constexpr u8 kOccluderAfter = 36;

// Objects of chapter C.
constexpr u8 kPet = 1;
constexpr u8 kToolbox = 12;
constexpr u8 kButterObject = 13;

// Handler slots.
constexpr u16 kLookBeach = 301;
constexpr u16 kExitLeft = 302;
constexpr u16 kExitRight = 303;
constexpr u16 kLookBull = 304;
constexpr u16 kUseBull = 305;
constexpr u16 kLookHatch = 306;
constexpr u16 kEnterHatch = 307;
constexpr u16 kTalkHatchSlot = 308;
constexpr u16 kLookCharacter = 309;
constexpr u16 kTalkCharacter = 310;
constexpr u16 kLookButter = 311;
constexpr u16 kTakeButter = 312;
constexpr u16 kButterOnHatch = 313;
constexpr u16 kToolboxOnHatch = 314;
constexpr u16 kPetOnHatch = 315;
constexpr u16 kPetOnBull = 316;
constexpr u16 kObjectOnBull = 317;
constexpr u16 kObject4OnBull = 318;
constexpr u16 kToolboxOnBull = 320;
constexpr u16 kButterOnBull = 321;
constexpr u16 kPetOnCharacter = 323;
constexpr u16 kObject16OnCharacter = 328;

// Rooms the room leads to.
constexpr u16 kRoomC15FromLeft = 3154;
constexpr u16 kRoomC15FromRight = 3155;
constexpr u16 kRoomC03AfterVideo = 3032;

// Colours of the other speakers' subtitles.
constexpr u8 kPersonColour = 29;
constexpr u8 kCharacterColour = 31;
constexpr u8 kSpeaker24Colour = 24;

// The hatch's walk point and facing.
constexpr i16 kHatchX = 169, kHatchY = 854;

// False once room_id is 255 or a chapter check is pending. Entries and the video sequence test it
// again after each blocking call and stop if the room was left meanwhile.
bool room_valid() { return room_id != 255 && !chapter_check_flag; }
bool in_room() { return room_id >= kRoomC10First && room_id <= kRoomC10Last; }
// Byte 5 set to 1 turns the hatch into the singing person: it affects the song machine, the
// hotspot texts of refresh index 5 and the hatch handlers. The video sequence clears it.
bool sings() { return c10_flags[5] == 1; }
u8 stage() { return c10_flags[kC10ChapterProgress]; }
bool character_here() { return c10_flags[kC10CharacterHere] == 1; }
void say(u16 phrase, u8 variant) { say_phrase(1, phrase, variant); }
// Lines of the person behind the hatch, subtitled in colour 29.
void person_says(u16 phrase, u8 variant) { say_phrase_other(1, phrase, variant, kPersonColour, 1.0f, 0.5f); }
bool sound_stream_plays(i8 channel) { return sound_stream_status(channel) == SOUND_STATUS_PLAYING; }
bool music_plays(u8 channel) { return music_stream_status(channel) == SOUND_STATUS_PLAYING; }
// Reads the channel's volume under sound_mutex, so a fade that starts from the current level
// starts from the value the mixer holds, not from a fixed level.
f32 music_level(u8 channel) {
    SoundLock lock(sound_mutex);
    return music_volume[channel];
}
// Copies the whole background into the view, 2 bytes per pixel, undoing anything drawn over the
// view. It does nothing when either buffer is absent.
void restore_view() {
    if (background_pixels && room_view_picture)
        std::memcpy(room_view_picture, background_pixels, static_cast<size_t>(room_width) * room_height * 2);
}

}  // namespace

// --- drawing ---------------------------------------------------------------------------------

namespace {

// What the next render shows besides the room: the hatch bank drawn at
// c10_hatch_frame (0: none), the close view's prop.
u8 shown_hatch_bank = 0;
bool closeup_shown = false;
u8 hatch_frame_byte = 0;
u8 prop_frame_byte = 0;
u8 hatch_dirty = 0;
u8 prop_dirty = 0;

// The player counts as behind the wall above y 895, except in the close view. The video flag picks
// which of the two occluder banks covers him: 4 before the video, 36 after.
bool behind_wall() { return player_step.y < 895 && !closeup_shown; }
bool occluder_before() { return behind_wall() && c10_flags[kC10VideoFlag] == 0; }
bool occluder_after() { return behind_wall() && c10_flags[kC10VideoFlag] != 0; }
bool hatch18() { return shown_hatch_bank == kHatchBank; }
bool hatch30() { return shown_hatch_bank == kTalkHatch; }
bool prop_shown() { return closeup_shown; }

// Back to front: the player, the occluder over him, block 9 and the bull in
// front of him; the hatch banks while a scene shows them; the close view's prop.
const RoomLayer kLayers[] = {
    {LAYER_PLAYER},
    {LAYER_OCCLUDERS, kOccluder, nullptr, nullptr, nullptr, occluder_before},
    {LAYER_OCCLUDERS, kOccluderAfter, nullptr, nullptr, nullptr, occluder_after},
    {LAYER_SPRITE, kHatchBank, &hatch_frame_byte, &hatch_dirty, nullptr, hatch18},
    {LAYER_SPRITE, kTalkHatch, &hatch_frame_byte, &hatch_dirty, nullptr, hatch30},
    {LAYER_SPRITE, kBlock9, &c10_block9_frame, &c10_block9_dirty},
    {LAYER_SPRITE, kBullBank, &c10_bull_frame, &c10_bull_dirty},
    {LAYER_SPRITE, kPropBank, &prop_frame_byte, &prop_dirty, nullptr, prop_shown},
};

// Stores what the layer predicates read, then derives each dirty flag by comparing the layer's
// byte with the low byte of the shared counter. For example, c10_hatch_frame going from 11 to 12
// sets hatch_dirty to 1, while two renders at 12 give 0, so the layer repaints only on a change.
int draw(u8 hatch_bank, bool closeup) {
    shown_hatch_bank = hatch_bank;
    closeup_shown = closeup;
    hatch_dirty = hatch_frame_byte != static_cast<u8>(c10_hatch_frame);
    hatch_frame_byte = static_cast<u8>(c10_hatch_frame);
    prop_dirty = prop_frame_byte != static_cast<u8>(c10_prop_frame);
    prop_frame_byte = static_cast<u8>(c10_prop_frame);
    return room_render();
}

}  // namespace

int room_c10_render() { return draw(0, false); }

// The figure is shown through the render variant, which stays set after the call until
// clear_render_variant.
int room_c10_render_figure(u8 bank, u16 frame) {
    set_render_variant(bank, frame);
    return draw(0, false);
}

// Draws the player's bank at frame and the person's bank at the current c10_hatch_frame. The
// close-up flag hides both occluders and shows the prop layer.
int room_c10_render_closeup(u8 player_bank, u16 frame, u8 person_bank) {
    set_render_variant_pair(player_bank, frame, person_bank, c10_hatch_frame);
    return draw(0, true);
}

// Used as the render hook while a scene shows the hatch; bank 18 or 30 makes hatch18 or hatch30
// true for this render.
int room_c10_render_with_hatch(u8 hatch_bank) { return draw(hatch_bank, false); }

int room_c10_render_hatch30() { return room_c10_render_with_hatch(kTalkHatch); }

// --- speech ticks -----------------------------------------------------------------------------

namespace {

// Base frames for the mouth callbacks, which receive only a mouth code. A base of 18 and code 3
// gives frame 21.
u16 hatch_mouth_base = 0;
u16 closeup_mouth_base = 0;
void hatch_mouth(u8 code) { c10_hatch_frame = static_cast<u16>(hatch_mouth_base + code); }
void closeup_mouth(u8 code) { c10_closeup_frame = static_cast<u16>(closeup_mouth_base + code); }

}  // namespace

// The base has to be stored before advancing because hatch_mouth reads it. Each step moves
// c10_hatch_frame to base plus the current mouth code.
void room_c10_hatch_speech(i32 allow_skip, u16 base) {
    hatch_mouth_base = base;
    advance_sprite_speaker_speech(1, allow_skip, kPersonColour, hatch_mouth);
}

void room_c10_player_closeup_speech(u16 base) {
    closeup_mouth_base = base;
    advance_player_sprite_speech(closeup_mouth);
}

// No mouth callback is passed, so the rider's lines change no frame counter.
void room_c10_character_speech(i32 allow_skip) {
    advance_sprite_speaker_speech(1, allow_skip, kCharacterColour, nullptr);
}

// --- the bull and the song --------------------------------------------------------------------

namespace {

// Set by store_slots to an 80 ms flag. Until registration it is null and room_c10_anim_tick
// returns at once.
TickFlag* anim_tick = nullptr;

// Plays at a fixed place in the room and remembers the voice, so that leave() can cut the last
// sound when the player exits.
void bull_sound(i32 entry, f32 volume) {
    c10_last_bull_voice = play_effect(entry, 461.0f, 1285.0f, 0.0f, volume, 1);
}
bool frame_in(u8 frame, std::initializer_list<u8> frames) {
    for (u8 f : frames)
        if (f == frame) return true;
    return false;
}

// The sounds of the ridden bull at its frame.
void bull_frame_sounds(u8 frame) {
    switch (frame) {
        case 2: bull_sound(30 + game_rand() % 2, 0.8f); break;
        case 8: bull_sound(32 + game_rand() % 2, 0.8f); break;
        case 24: bull_sound(34 + game_rand() % 2, 0.8f); break;
        case 33: bull_sound(36 + game_rand() % 2, 0.8f); break;
        case 46: bull_sound(38 + game_rand() % 2, 0.8f); break;
        case 70: bull_sound(40 + game_rand() % 2, 0.8f); break;
        default: break;
    }
    if (frame_in(frame, {10, 40, 65}) && roll_percent(20)) bull_sound(42, 0.5f);
    if (frame_in(frame, {28, 40, 57, 66})) bull_sound(52 + game_rand() % 2, 0.8f);
    if (frame_in(frame, {20, 50, 73}) && roll_percent(20)) bull_sound(47, 1.0f);
    if (frame_in(frame, {14, 45, 70}) && roll_percent(50)) {
        // One of four calls, never the one heard last.
        const u8 call = static_cast<u8>(43 + game_rand() % 4);
        if (call != c10_last_bull_call) {
            bull_sound(call, 0.8f);
            c10_last_bull_call = call;
        }
    }
}

}  // namespace

// With the rider, the frame cycles from 1 to 78. The step that wraps back to 1 plays no frame
// sounds, and each tick also has a 3 percent chance of voice 49 to 51 at a random x from 200 to
// 699 and a 5 in 10000 chance of sound 48.
void room_c10_anim_tick() {
    if (!anim_tick || !take_tick(*anim_tick)) return;
    if (character_here()) {
        bool wrapped = false;
        if (++c10_bull_frame > 78) {
            c10_bull_frame = 1;
            wrapped = true;
        }
        c10_bull_dirty = 1;
        if (!wrapped) bull_frame_sounds(c10_bull_frame);
        if (roll_percent(3)) {
            const i32 entry = 49 + game_rand() % 3;
            const f32 x = static_cast<f32>(200 + game_rand() % 500);
            c10_last_bull_voice = play_effect(entry, x, 1285.0f, 0.0f, 0.8f, 1);
        }
        if (game_rand() % 10000 < 5) bull_sound(48, 0.9f);
        return;
    }
    // Without its rider the bull runs down to its resting frame.
    if (c10_bull_frame >= 1 && c10_bull_frame <= 91) {
        ++c10_bull_frame;
        c10_bull_dirty = 1;
    }
}

// Example: position 5000 gives 6688. Past 10505 there is no cut point and it returns -1.
i32 c10_next_cut_point(i32 position_ms) {
    for (i32 cut : kC10SongCutPoints)
        if (cut > position_ms) return cut;
    return -1;
}

namespace {

// The song's stop never runs longer than two cut points lie apart.
constexpr u32 kSongStopBoundMs = 3000;
i32 song_cut_point = 0;
// Also done when the stream has stopped on its own, so the wait cannot hang on a finished song.
bool song_reached_cut() {
    return !sound_stream_plays(2) || sound_stream_ms_position(2) >= song_cut_point;
}
void song_stop_pass() {
    run_chapter_c_ambience();
    update_player_speech(0);
}
// Re-entry guard held for the whole tick. Anything that calls the song tick during the stop's wait
// returns at once instead of starting a second stop.
bool song_ticking = false;

// Stops the song at its next cut point, then a closing sound.
void stop_song_at_cut() {
    if (!sound_stream_plays(2)) return;
    song_cut_point = c10_next_cut_point(sound_stream_ms_position(2));
    if (song_cut_point >= 0) {
        WaitEnd end = run_ms_wait(kSongStopBoundMs, song_reached_cut, false, song_stop_pass);
        if (end == WAIT_TIMED_OUT) trace_line("wait timeout %u", static_cast<unsigned>(kSongStopBoundMs));
    }
    close_sound_stream(2);
    play_effect(196 + game_rand() % 3, 512.0f, 0.0f, 0.0f, 1.0f, 1);
}

}  // namespace

// Entry 195 once c10_flags[9] reaches 2, otherwise 194. In state 4 the position jumps to a random
// start, and the state goes to 5, so later ticks only watch for the song's end.
void room_c10_start_song() {
    const u32 entry = c10_flags[9] >= 2 ? 195 : 194;
    const bool random_place = c10_song_state == 4;
    play_sound_stream(2, entry, 1, 1.0f);
    if (random_place) set_sound_stream_ms_position(2, kC10SongStarts[game_rand() % 8]);
    c10_song_state = 5;
}

// Only runs while sings() holds; the close at the end runs regardless. State 2 is not cleared
// here: later ticks in state 2 call stop_song_at_cut again, which returns at once once the stream
// is closed, until a handler writes 5.
void room_c10_song_tick() {
    if (song_ticking) return;  // the stop's own frames
    song_ticking = true;
    if (sings()) {
        switch (c10_song_state) {
            case 1:
                // The pause between two songs, on the clock from its first pass.
                if (c10_song_deadline_ms == 0) {
                    c10_song_deadline_ms = clock_ms() + 10000;
                    if (c10_song_deadline_ms == 0) c10_song_deadline_ms = 1;
                } else if (static_cast<i32>(clock_ms() - c10_song_deadline_ms) >= 0) {
                    c10_song_state = 5;
                    c10_song_deadline_ms = 0;
                }
                break;
            case 2: stop_song_at_cut(); break;
            case 3:
            case 4: room_c10_start_song(); break;
            case 5:
                // When the song has ended, a coin flip either restarts it at once (3) or takes a
                // 10 s pause first (1).
                if (!sound_stream_plays(2)) c10_song_state = game_rand() % 2 == 0 ? 3 : 1;
                break;
            default: break;
        }
    }
    // The song never follows the player out of the room, nor into a loaded game.
    if (!in_room() || chapter_check_flag) close_sound_stream(2);
    song_ticking = false;
}

// --- the waits --------------------------------------------------------------------------------

namespace {

bool speech_done() { return !speech_active; }
bool other_done() { return !other_speech_active; }
void speech_step() { update_player_speech(0); }
void speech_plain_step() { update_player_speech_no_mouth(0); }
void room_step() {
    room_c10_anim_tick();
    room_c10_song_tick();
}
void render_step() { room_render_hook(); }

// Parameters for the step functions, which take no arguments. Each wait stores them before it
// runs, so the last wait to start decides them.
u16 wait_base = 0;
u8 wait_bank_a = 0, wait_bank_b = 0;

void hatch_speech_step() { room_c10_hatch_speech(1, wait_base); }
void hatch_render_step() { room_c10_render_with_hatch(wait_bank_a); }
void closeup_render_step() { room_c10_render_closeup(wait_bank_a, c10_closeup_frame, wait_bank_b); }
void player_closeup_step() { room_c10_player_closeup_speech(wait_base); }
void speaker29_step() { advance_speaker_29_speech(1); }
void speaker24_step() { advance_speaker_24_speech(1); }
void figure53_step() { room_c10_render_figure(kEndFigure, 53); }
void character_step() { room_c10_character_speech(1); }

// Copies at most five steps and silently drops the rest. ends_on_skip decides whether setting
// skip_flag ends the wait as well as done.
WaitEnd wait_on(bool (*done)(), bool ends_on_skip, std::initializer_list<void (*)()> steps) {
    WaitSpec wait;
    wait.done = done;
    wait.ends_on_skip = ends_on_skip;
    int k = 0;
    for (auto step : steps)
        if (k < 5) wait.steps[k++] = step;
    return run_wait(wait);
}

}  // namespace

// Runs the room and the bull while the player speaks; a skip ends the wait.
void room_c10_wait() { wait_on(speech_done, true, {speech_step, room_step, render_step}); }

void room_c10_wait_walk() { wait_walk(); }

void room_c10_wait_action() { wait_player_action(); }

namespace {
void timed_pass() {
    room_ambience_tick();
    update_player_speech(0);
    room_step();
    room_render_hook();
}
}  // namespace

// Has no done predicate, so it lasts the full time. Each pass runs the ambience, speech, room step
// and render.
void room_c10_wait_ms(u32 ms) { run_ms_wait(ms, nullptr, false, timed_pass); }

// A skip does not end this wait; only the end of the other speaker's line does.
void room_c10_wait_other() { wait_on(other_done, false, {speaker29_step, room_step, render_step}); }

// Neither renders nor ticks the room. through_hatch uses it while the player is inside the hatch.
void room_c10_wait_other_plain() { wait_on(speech_done, false, {speech_plain_step}); }

// base is the mouth base for c10_hatch_frame, and bank is the hatch bank drawn around the line.
void room_c10_wait_hatch(u16 base, u8 bank) {
    wait_base = base;
    wait_bank_a = bank;
    wait_on(other_done, true, {hatch_speech_step, room_step, hatch_render_step});
}

void room_c10_wait_player_hatch(u8 bank) {
    wait_bank_a = bank;
    wait_on(speech_done, true, {speech_step, room_step, hatch_render_step});
}

void room_c10_wait_hatch_closeup(u16 base, u8 player_bank, u8 person_bank) {
    wait_base = base;
    wait_bank_a = player_bank;
    wait_bank_b = person_bank;
    wait_on(other_done, true, {hatch_speech_step, room_step, closeup_render_step});
}

void room_c10_wait_player_closeup(u16 base, u8 player_bank, u8 person_bank) {
    wait_base = base;
    wait_bank_a = player_bank;
    wait_bank_b = person_bank;
    wait_on(speech_done, true, {player_closeup_step, room_step, closeup_render_step});
}

void room_c10_wait_character() { wait_on(other_done, true, {character_step, room_step, render_step}); }

namespace {
// True outside bull frames 48 to 52, or on a skip. From frame 50, for example,
// room_c10_wait_character_turn waits until the bull reaches 53; from frame 30 it returns at once.
bool bull_not_turning() { return skip_flag || c10_bull_frame < 48 || c10_bull_frame > 52; }
}  // namespace

void room_c10_wait_character_turn() {
    if (skip_flag) return;
    wait_until_state(bull_not_turning);
}

void room_c10_wait_speaker24() { wait_on(other_done, true, {speaker24_step, room_step, figure53_step}); }

void room_c10_wait_effects() { wait_for_sounds(10000); }

// --- hooks ------------------------------------------------------------------------------------

u16 room_c10_depth(i16 x, i16 y) {
    int k;
    if (x > 494 && y > 885)
        k = 0;
    else if (x > 339 && y < 887)
        k = 1;
    else if (x < 341 && y < 894)
        k = 2;
    else
        k = 3;
    const f32 value = static_cast<f32>(y) * depth_slopes[k] + depth_offsets[k];
    const int scale = static_cast<int>(value);
    if (static_cast<u16>(scale) > 455) return 455;
    return clamp_depth_scale(scale);
}

namespace {
// The entries' first steps at the picture's edges.
const FixedWalkStart kFixedStarts[] = {{1010, 930, 2}, {-100, 930, 1}};
}  // namespace

// With no path through the zone graph, the walk falls back to a straight leg instead of failing.
void room_c10_walk(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop) {
    ZoneWalkOptions options;
    options.straight_leg_on_failure = true;
    options.fixed_starts = kFixedStarts;
    options.fixed_start_count = 2;
    walk_via_zone_graph_with(x0, y0, x1, y1, final_facing, no_stop, options);
}

void room_c10_walk_snap(i16* x, i16* y) { snap_onto_walkable(x, y, 51, 974, 1363, false); }

// --- registration -----------------------------------------------------------------------------

namespace {

// Each scripted sequence consumes its own 60 ms flag, so a sequence's steps never take ticks meant
// for another clock.
enum C10Tick : u8 { TICK_CLIMB, TICK_HATCH, TICK_HANDOVER, TICK_CLOSEUP, TICK_VIDEO_END, TICK_COUNT };
TickFlag* ticks[TICK_COUNT] = {};

void store_hooks() {
    room_wait_hook = room_c10_wait;
    room_render_hook = room_c10_render;
    room_depth_hook = room_c10_depth;
    room_shear_hook = return_zero_float;
    room_walk_hook = room_c10_walk;
    room_walk_snap_hook = room_c10_walk_snap;
    room_sound_detail_hook = do_nothing;
}

void exit_left();
void exit_right();
void look_bull();
void use_bull();
void look_hatch();
void enter_hatch();
void look_butter();
void take_butter();
void butter_on_hatch();
void toolbox_on_hatch();
void pet_on_hatch();
void toolbox_on_bull();
void butter_on_bull();

// Besides filling the slots, it allocates anim_tick at 80 ms and the five sequence flags at 60 ms.
// Nothing that takes these ticks works before this has run.
void store_slots() {
    handler_table[kLookBeach] = say_room_phrase_1;
    handler_table[kExitLeft] = exit_left;
    handler_table[kExitRight] = exit_right;
    handler_table[kLookBull] = look_bull;
    handler_table[kUseBull] = use_bull;
    handler_table[kLookHatch] = look_hatch;
    handler_table[kEnterHatch] = enter_hatch;
    handler_table[kTalkHatchSlot] = room_c10_talk_hatch;
    handler_table[kLookCharacter] = say_room_phrase_9_rand2;
    handler_table[kTalkCharacter] = say_room_phrase_10_rand2;
    handler_table[kLookButter] = look_butter;
    handler_table[kTakeButter] = take_butter;
    handler_table[kButterOnHatch] = butter_on_hatch;
    handler_table[kToolboxOnHatch] = toolbox_on_hatch;
    handler_table[kPetOnHatch] = pet_on_hatch;
    handler_table[kPetOnBull] = say_room_phrase_16;
    handler_table[kObjectOnBull] = say_room_phrase_17;
    handler_table[kObject4OnBull] = say_room_phrase_18;
    handler_table[kToolboxOnBull] = toolbox_on_bull;
    handler_table[kButterOnBull] = butter_on_bull;
    handler_table[kPetOnCharacter] = say_room_phrase_23;
    handler_table[kObject16OnCharacter] = say_room_phrase_28;

    anim_tick = room_tick_flag(80);
    for (int t = 0; t < TICK_COUNT; ++t) ticks[t] = room_tick_flag(60);
}

}  // namespace

void room_c10_register() { room_register(store_hooks, store_slots); }

// --- the object refresh ----------------------------------------------------------------------

namespace {
// A run list painted into the background (once per read of the room file,
// as the sprite layer keeps it) and into the view.
void paint(u8 bank) {
    const u32 offset = sprite_pool_offsets[bank];
    if (offset == kNoBank) return;
    paint_run_list_into_background(offset);
    draw_run_list(offset);
    drawn_scroll_x = 32767;
}
}  // namespace

// Index 255 refreshes every part. 1 picks the sand layer by the video flag. 2 gives the bull's
// zones to the rider while he is there and hides the rider otherwise. 3 hides the butter and
// paints bank 11 once byte 3 is 0. 4 swaps in the spare toolbox text before stage 3. 5 gives the
// hatch the person's name and texts while singing.
void room_c10_refresh_objects(u8 index) {
    const bool all = index == 255;
    if (all || index == 1) {
        if (c10_flags[kC10VideoFlag] == 0)
            paint(kSandLayer);
        else
            paint(kSandLayerAfter);
    }
    if (all || index == 2) {
        if (character_here()) {
            show_zones_as_hotspot(kBull, kCharacter);
            show_zones_as_hotspot(kCharacter, kCharacter);
        } else {
            show_zones_as_hotspot(kBull, kBull);
            show_zones_as_hotspot(kCharacter, 0);
        }
    }
    if (all || index == 3) {
        if (c10_flags[3] == 0) {
            show_zones_as_hotspot(kButter, 0);
            paint(kButterGone);
        } else {
            show_zones_as_hotspot(kButter, kButter);
        }
    }
    if ((all || index == 4) && stage() != 3)
        store_text(object_on_hotspot_texts[kToolbox][kBull], object_on_hotspot_texts[kToolbox][kSpareTexts]);
    if ((all || index == 5) && sings()) {
        hotspot_label_mode[kHatch] = 2;
        store_text(hotspot_names[kHatch], hotspot_names[kPerson]);
        store_text(hotspot_verb_texts[kHatch][1], hotspot_verb_texts[kPerson][1]);
        for (u8 object : {kButterObject, kToolbox, kPet})
            store_text(object_on_hotspot_texts[object][kHatch], object_on_hotspot_texts[object][kPerson]);
    }
    // The two gifts through the hatch are settled once the room is read again.
    if (all && c10_flags[9] == 3) c10_flags[9] = 4;
}

// --- the entries ------------------------------------------------------------------------------

namespace {

// A walk from where the player stands, finished by the frame loop.
void plan_walk(i16 x, i16 y, u8 facing) {
    if (Total_camino > 0) --Total_camino;
    const WalkStep& from = path_table[Total_camino];
    room_walk_hook(from.x, from.y, x, y, facing, 0);
    path_step_index = 1;
    player_walking = 1;
}

// The music this room brings: what music stream 0 plays is remembered and
// faded out, and the room's own rises on music stream 1 from a random place.
void bring_own_music(u32 entry, f32 volume) {
    clear_music_handover();
    if (music_plays(0)) {
        {
            SoundLock lock(sound_mutex);
            handover_saved_entry = music_stream_entry[0].load();
        }
        handover_saved_channel = 0;
        handover_saved_ms = music_stream_ms_position(0);
        handover_saved_loops = 1;
        handover_saved_volume = 0.6f;
        fade_music_stream(0, 0.6f, 0.0f, 200, 1);
    }
    handover_own_channel = 1;
    play_music_from(1, entry, 0, 0.0f, volume, 200, -1);
}

// The arrival line plays once, after the walk in. The rider's music is entry 20 at 0.3 and the
// singing's is 13 at 0.6; with neither present the current music stays.
void arrival_music() {
    if (c10_flags[0] == 0) {
        room_c10_wait_walk();
        say(0, 0);
        c10_flags[0] = 1;
    }
    if (character_here() || sings()) {
        if (character_here())
            bring_own_music(20, 0.3f);
        else
            bring_own_music(13, 0.6f);
    }
}

// Byte 9 above 2 means both gifts went through the hatch. Byte 10 limits the video to once, and
// panel switch 1 must read 1.
bool video_allowed() { return c10_flags[9] > 2 && panel_switch(1) == 1 && c10_flags[10] == 0; }

// When the video is due, it replaces the walk in entirely. Otherwise state 4 restarts the song at
// a random place, the player is placed at the beach edge and then walks to the inner point.
void beach_entry(i16 x, i16 y, u8 facing, i16 to_x, i16 to_y) {
    if (!room_valid()) return;
    if (video_allowed()) {
        room_c10_video_sequence();
        c10_flags[10] = 1;
        return;
    }
    c10_song_state = 4;
    walk_to(x, y, facing, 6, -1);
    plan_walk(to_x, to_y, facing);
    arrival_music();
}

}  // namespace

void room_c10_entry_3100() {
    if (!room_valid()) return;
    walk_to(439, 821, 1, 0, -1);
}

void room_c10_entry_3101() { beach_entry(0, 1175, 1, 195, 1120); }

void room_c10_entry_3102() { beach_entry(1023, 1160, 7, 815, 1060); }

// Plays video c31 and then shows the rider at bull frame 66 while the music swaps from stream 0 to
// stream 1. Each line is skipped once skip_flag is set, and the cut-scene and skip flags are
// cleared on every path out.
void room_c10_entry_3103() {
    if (!room_valid()) return;
    cutscene_running = 1;
    skip_flag = 0;
    play_video_c31();
    if (room_valid()) {
        restore_view();
        c10_bull_frame = 66;
        c10_bull_dirty = 1;
        drawn_scroll_x = 32767;
        walk_to(70, 958, 1, 0, -1);
        room_c10_render();
        fade_music_stream(0, 0.6f, 0.0f, 6000, 1);
        fade_music_stream(1, 0.0f, 0.6f, 3000, 0);
        if (!skip_flag) {
            say(0, 17);
            room_c10_wait();
        }
        if (!skip_flag) room_c10_wait_character_turn();
        if (!skip_flag) {
            say_phrase_other(1, 0, 18, kCharacterColour, 1.0f, 0.5f);
            room_c10_wait_character();
        }
        if (!skip_flag) {
            say(0, 19);
            room_c10_wait();
        }
        if (!skip_flag) room_c10_wait_character_turn();
        if (!skip_flag) {
            say_phrase_other(1, 0, 20, kCharacterColour, 1.0f, 0.5f);
            room_c10_wait_character();
        }
        if (!skip_flag) turn_in_place(4);
        if (!skip_flag) {
            say(0, 21);
            room_c10_wait();
        }
    }
    cutscene_running = 0;
    skip_flag = 0;
    drawn_scroll_x = 32767;
}

namespace {

void closeup_fade_frame() { room_c10_render_closeup(kCloseupPlayer, c10_closeup_frame, kCloseupPerson); }

// These helpers pair a line with its wait. The close-up ones use mouth base 0 on c10_hatch_frame.
void person_closeup(u16 phrase, u8 variant) {
    person_says(phrase, variant);
    room_c10_wait_hatch_closeup(0, kCloseupPlayer, kCloseupPerson);
}
void player_closeup(u16 phrase, u8 variant) {
    say(phrase, variant);
    room_c10_wait_player_closeup(0, kCloseupPlayer, kCloseupPerson);
}
void person_hatch(u16 phrase, u8 variant) {
    person_says(phrase, variant);
    // Passes kHatchBank both as the mouth base and as the bank, so the person's mouth frames run
    // from 18 up.
    room_c10_wait_hatch(kHatchBank, kHatchBank);
}
void player_hatch(u16 phrase, u8 variant) {
    say(phrase, variant);
    room_c10_wait_player_hatch(kHatchBank);
}

}  // namespace

// Song state 0 freezes the song machine for the scene. fade_hook redraws the close view on each
// fade frame and is cleared at once, so later fades draw normally. After the close-up sequence the
// variant is cleared and the player placed back at the hatch before the hatch scene.
void room_c10_entry_3104() {
    if (!room_valid()) return;
    c10_song_state = 0;
    walk_to(kHatchX, kHatchY, 3, 0, -1);
    update_camera();
    drawn_scroll_x = 32767;
    c10_hatch_frame = 0;
    c10_closeup_frame = 0;
    room_c10_render_closeup(kCloseupPlayer, 0, kCloseupPerson);
    fade_hook = closeup_fade_frame;
    fade_in(50);
    fade_hook = nullptr;
    person_closeup(0, 1);
    player_closeup(0, 2);
    person_closeup(0, 3);
    room_c10_closeup_sequence();
    clear_render_variant();
    walk_to(kHatchX, kHatchY, 3, 0, -1);
    room_c10_hatch_open();
    player_hatch(0, 4);
    person_hatch(0, 5);
    player_hatch(0, 6);
    person_hatch(0, 7);
    player_hatch(0, 8);
    person_hatch(0, 9);
    room_c10_hatch_close();
    // Fades from the current level, so the rise to 0.4 has no jump. State 5 then hands the song
    // back to its machine.
    fade_music_stream(1, music_level(1), 0.4f, 1000, 0);
    c10_song_state = 5;
    turn_in_place(4);
    say(0, 10);
    room_c10_wait();
}

void room_c10_entry_3105() {
    if (!room_valid()) return;
    cutscene_running = 0;
    skip_flag = 0;
    walk_to(460, 823, 4, 0, -1);
    drawn_scroll_x = 32767;
    say(0, 33);
}

// --- the video sequence -----------------------------------------------------------------------

namespace {

// Reset before each walk of the video sequence, so the person's second call plays at most once per
// walk.
bool repeated_at_crossing = false;
void video_walk_pass() {
    run_player_tick(0);
    speaker29_step();
    room_step();
    room_render_hook();
    // From the right beach the person calls again where the walk crosses
    // the dune's foot.
    if (room_id == 3102 && !repeated_at_crossing && player_step.x == 296 && player_step.y == 1148) {
        repeated_at_crossing = true;
        person_says(0, 22);
    }
}
bool walk_done() { return !player_walking; }

void face(u8 facing) { turn_in_place(facing); }
void turn_to_7() { face(7); }
void say_0_35() { say(0, 35); }

// Frames 10-37 of the talking hatch.
struct HatchTalkFrames {
    u16 f[28] = {};
    HatchTalkFrames() {
        for (int k = 0; k < 28; ++k) f[k] = static_cast<u16>(10 + k);
    }
};
const HatchTalkFrames kHatchTalkFrames;
int render_talk_hatch(u8 bank, u16 frame) {
    c10_hatch_frame = frame;
    return room_c10_render_with_hatch(bank);
}
const SequenceEvent kHatchTalkEvents[] = {
    {10, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, turn_to_7},
    {18, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, say_0_35},
};

}  // namespace

void room_c10_hatch_talk_sequence() {
    Sequence s;
    s.bank = kTalkHatch;
    s.steps = 27;
    s.frames = kHatchTalkFrames.f;
    s.frame_count = 28;
    s.events = kHatchTalkEvents;
    s.event_count = 2;
    s.tick = ticks[TICK_HATCH];
    s.render = render_talk_hatch;
    run_sequence(s);
}

// Phase 1 shows a black view with the render hook set to do_nothing_render, so the sequence's own
// waits cannot redraw the room. Phase 2 restores the view again after the full refresh, because
// the refresh painted the after-video sand into the background.
void room_c10_video_sequence() {
    // 1: the lowest view, black, while the hatch's sound plays.
    scroll_y = scroll_max_y;
    scroll_x = scroll_min_x;
    room_render_hook = do_nothing_render;
    if (room_view_picture)
        std::memset(room_view_picture, 0, static_cast<size_t>(room_width) * room_height * 2);
    bring_own_music(20, 0.6f);
    play_effect(56, 88.0f, 0.0f, 973.0f, 1.0f, 1);
    room_c10_wait_effects();
    if (!room_valid()) return;

    // 2: the room with the talking hatch.
    restore_view();
    // State 0 freezes the song machine; the sequence never writes 5 again, and stage 3 ends the
    // singing anyway.
    c10_song_state = 0;
    cutscene_running = 1;
    skip_flag = 0;
    c10_hatch_frame = 0;
    c10_flags[kC10VideoFlag] = 1;
    room_c10_refresh_objects(255);
    restore_view();
    drawn_scroll_x = 32767;
    room_render_hook = room_c10_render_hatch30;
    walk_to(0, 1175, 0, 6, -1);

    // 3: the person calls, the player walks up and they talk.
    if (!skip_flag) {
        person_says(0, 22);
        repeated_at_crossing = false;
        if (Total_camino > 0) --Total_camino;
        const WalkStep& from = path_table[Total_camino];
        room_walk_hook(from.x, from.y, 88, 973, 1, 0);
        path_step_index = 1;
        player_walking = 1;
        // Builds a WaitSpec in place, so the walk runs with video_walk_pass until the player stops
        // or a skip.
        run_wait([] {
            WaitSpec w;
            w.done = walk_done;
            w.steps[0] = video_walk_pass;
            w.ends_on_skip = true;
            return w;
        }());
    }
    if (!skip_flag) {
        say(0, 23);
        room_c10_wait_player_hatch(kTalkHatch);
    }
    if (!skip_flag) {
        person_says(0, 24);
        room_c10_wait_hatch(0, kTalkHatch);
    }
    if (!skip_flag) {
        say(0, 25);
        room_c10_wait_player_hatch(kTalkHatch);
    }
    if (!skip_flag) {
        person_says(0, 26);
        room_c10_wait_hatch(0, kTalkHatch);
    }
    if (!skip_flag) room_c10_hatch_talk_sequence();
    // Goes back to the plain render before the following waits. The talking hatch bank is drawn no
    // longer.
    room_render_hook = room_c10_render;
    if (!skip_flag) room_c10_wait();

    // 4: the last words through the hatch.
    if (!skip_flag) {
        person_says(0, 36);
        room_c10_wait_other();
    }
    if (!skip_flag) {
        say(0, 37);
        room_c10_wait();
    }
    if (!skip_flag) {
        person_says(0, 38);
        room_c10_wait_other();
    }
    if (!skip_flag) {
        fade_music_stream(1, music_level(1), 0.0f, 3000, 1);
        face(4);
        say(0, 27);
        room_c10_wait();
    }
    if (!skip_flag) {
        face(1);
        say(0, 34);
        room_c10_wait();
    }

    // 5 and 6.
    if (!skip_flag) room_c10_video_end_sequence();
    // From here the steps run even after a skip: video c30, stage 3, singing off, room C04's board
    // state, and the switch to 3032.
    clear_render_variant();
    speech_active = 0;
    play_video_c30();
    if (room_valid()) {
        restore_view();
        if (music_plays(0)) fade_music_stream(0, 0.6f, 0.0f, 2000, 1);
    }
    c10_flags[kC10ChapterProgress] = 3;
    c10_flags[5] = 0;
    room_c04_state = 2;
    c04_board_drawn = 1;
    room_id = kRoomC03AfterVideo;
}

namespace {

// Steps up to 53 show their own frame, and later steps skip ten frames ahead. Step 54 shows frame
// 64 and step 95 shows frame 105, so frames 54 to 63 never appear.
u16 end_frame(u16 step) { return step <= 53 ? step : static_cast<u16>(step + 10); }

// Step 54 blocks inside the event until the player's line and the answer in colour 24 end; its
// variant is 31 or 30 by c03_flags[1]. The sample frames 73, 80 and 85 fall on steps 63, 70 and
// 75, and frames 94 and 105 fall on steps 84 and 95.
void end_sequence_events(u16 step) {
    const u16 frame = end_frame(step);
    switch (step) {
        case 20: say(0, 28); break;
        case 54:
            say(0, 29);
            room_c10_wait_player_closeup(53, kEndFigure, kTalkHatch);
            say_phrase_other(1, 0, c03_flags[1] ? 31 : 30, kSpeaker24Colour, 1.0f, 0.5f);
            room_c10_wait_speaker24();
            break;
        case 70: say(0, 32); break;
        case 74:
            // Frame 79 lies past the ridden cycle, so if the rider is gone the bull tick runs it
            // on to its resting frame 92.
            c10_bull_frame = 79;
            c10_bull_dirty = 1;
            break;
        case 75:
            if (music_plays(0)) fade_music_stream(0, 0.6f, 0.0f, 2000, 1);
            play_music(1, 12, 1, 0.6f, 0.6f, 0);
            break;
        default: break;
    }
    if (frame == 9 || frame == 15 || frame == 73 || frame == 80 || frame == 85)
        start_room_sample(static_cast<i8>(28 + game_rand() % 4), 100.0f, 0.0f);
    if (frame == 94) play_effect(58, 140.0f, 0.0f, 973.0f, 0.9f, 1);
    if (frame == 105) play_effect(59, 150.0f, 0.0f, 973.0f, 0.9f, 1);
}

bool left_or_quit() { return quit_requested.load() != 0 || room_id == 255; }

}  // namespace

// Step 0's events fire before the loop. The step then rises once per TICK_VIDEO_END tick up to 95,
// and the tick after that ends the loop. c10_sequence_step mirrors the step for code outside this
// function.
void room_c10_video_end_sequence() {
    trace_line("sequence %u %u", static_cast<unsigned>(kEndFigure), 95u);
    u16 step = 0;
    c10_sequence_step = 0;
    end_sequence_events(0);
    for (;;) {
        if (skip_flag || left_or_quit()) break;
        room_ambience_tick();
        advance_speaker_29_speech(1);
        room_step();
        if (take_tick(*ticks[TICK_VIDEO_END])) {
            if (step >= 95) break;
            ++step;
            c10_sequence_step = step;
            end_sequence_events(step);
        }
        room_c10_render_figure(kEndFigure, end_frame(step));
        pump_frame();
    }
}

// --- the main and the loader ------------------------------------------------------------------

namespace {

const RoomEntry kEntries[] = {
    {3100, room_c10_entry_3100, false}, {3101, room_c10_entry_3101, true}, {3102, room_c10_entry_3102, true},
    {3103, room_c10_entry_3103, false}, {3104, room_c10_entry_3104, false}, {3105, room_c10_entry_3105, false},
};

// Ambient streams 0 and 1 start only when not already open, but both volumes are always set. The
// bull's start frame is 1 with the rider, 92 at stage 3 and 0 otherwise; the bull tick moves none
// of the latter two.
void fresh_setup() {
    if (!sound_stream_handles[0].load()) play_sound_stream(0, 23, 0, 0.8f);
    if (!sound_stream_handles[1].load()) play_sound_stream(1, 26, 0, 0.8f);
    set_sound_stream_volume(0, 0.2f, 0.5f);
    set_sound_stream_volume(1, 0.4f, 0.5f);
    set_room_sample_volume(1.0f);
    c10_bull_frame = character_here() ? 1 : stage() == 3 ? 92 : 0;
    c10_bull_dirty = 1;
    c10_block9_frame = 0;
    c10_block9_dirty = 1;
    c10_prop_frame = 0;
}

void per_frame() {
    room_c10_anim_tick();
    run_chapter_c_ambience();
    room_c10_song_tick();
}

// Clears the remembered bull voice so leave() does not stop a voice number from an earlier visit.
void before_load() {
    chapter_c_room_entry();
    c10_song_deadline_ms = 0;
    c10_last_bull_voice = 255;
    clear_render_variant();
}

// The song stays behind when the room is left or a game is loaded.
void exit_cleanup() { close_sound_stream(2); }

const RoomLoader& loader() {
    // Built once on first use. The run lists 7, 8 and 11 are the banks paint() puts into the
    // background, and the sprite sets cover every bank that the layers and sequences draw.
    static RoomLoader room = [] {
        RoomLoader r;
        r.file_name = "RESOURCE.C10";
        r.shows_player = true;
        r.outfit = 0;
        r.variant = 0;
        r.sprite_mode = 1;
        r.occluder_bank = -1;
        r.init_data = room_c10_init_data;
        r.texts = room_c10_texts;
        r.bank_form = BANKS_UNTIL_EMPTY;
        r.run_lists = {3, {7, 8, 11}};
        r.sprite_sets = {13, {5, 9, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32}};
        r.register_room = room_c10_register;
        r.refresh_objects = room_c10_refresh_objects;
        return r;
    }();
    return room;
}

const RoomDesc& desc() {
    static RoomDesc room = [] {
        RoomDesc d{kRoomC10First, kRoomC10Last};
        d.form = ROOM_FORM_WALKING;
        d.side = ROOM_SIDE_AC;
        d.loader = &loader();
        d.entries = kEntries;
        d.entry_count = sizeof kEntries / sizeof kEntries[0];
        d.fresh_setup = fresh_setup;
        d.per_frame = per_frame;
        d.ambience = run_chapter_c_ambience;
        d.before_load = before_load;
        d.wait_per_frame = room_step;
        d.exit_cleanup = exit_cleanup;
        d.layers = kLayers;
        d.layer_count = sizeof kLayers / sizeof kLayers[0];
        return d;
    }();
    return room;
}

}  // namespace

void room_c10_main() { room_run_main(desc()); }

bool room_c10_load() { return room_load(desc()); }

// --- handlers and sequences -------------------------------------------------------------------

namespace {

void receive(u8 object, u16 phrase, u8 variant) {
    run_inventory_reaction(object, 1, phrase, variant, 0, 3, 0, 0, 0, 1, 0, 1, 0);
}

void walk_to_hatch() { start_scripted_walk(kHatchX, kHatchY, 3, 0); }

// Stops the bull's last sound and hands the music back over 200 ms before the room id changes, so
// neither carries into room 3154 or 3155.
void leave(u16 next) {
    if (c10_last_bull_voice < EFFECT_VOICES) stop_effect(static_cast<i8>(c10_last_bull_voice));
    hand_back_music(200);
    room_id = next;
}
void exit_left() { leave(kRoomC15FromLeft); }
void exit_right() { leave(kRoomC15FromRight); }

void look_bull() { say(4, stage() == 3 ? 0 : static_cast<u8>(game_rand() % 2)); }

// Stage 0 gives variant 0 and stages 3 and up give variant 3. Stages 1 and 2 pick variant 1 or 2
// at random.
void use_bull() {
    if (stage() == 0)
        say(5, 0);
    else if (stage() >= 3)
        say(5, 3);
    else
        say(5, static_cast<u8>(1 + game_rand() % 2));
}

// While singing, variant 2 plays during the song and 3 in a pause. Otherwise the first look says 0
// and sets byte 6, and later looks pick 0 or 1.
void look_hatch() {
    if (sings()) {
        say(6, sound_stream_plays(2) ? 2 : 3);
    } else if (c10_flags[6] == 0) {
        say(6, 0);
        c10_flags[6] = 1;
    } else {
        say(6, static_cast<u8>(game_rand() % 2));
    }
}

// Through the hatch and back out, with the line inside waited without drawing.
void through_hatch(u8 inside_variant, u8 after_variant) {
    walk_to_hatch();
    room_c10_climb_in();
    say(7, inside_variant);
    room_c10_wait_other_plain();
    room_c10_climb_out();
    say(7, after_variant);
}

void enter_hatch() {
    if (stage() == 0) {
        if (c10_flags[7] != 0) {
            say(7, 9);
            return;
        }
        say(7, 0);
        room_c10_wait();
        walk_to_hatch();
        say(7, 1);
        room_c10_wait();
        room_c10_climb_in();
        play_effect(61, 300.0f, 0.0f, 789.0f, 1.0f, 1);
        room_c10_wait_ms(1000);
        say(7, 2);
        room_c10_wait_other_plain();
        room_c10_wait_ms(1500);
        room_c10_climb_out();
        say(7, 3);
        c10_flags[7] = 1;
        return;
    }
    if (stage() >= 3) {
        say(7, 10);
        return;
    }
    if (c10_flags[7] < 2) {
        say(7, 5);
        room_c10_wait();
        through_hatch(2, 4);
        c10_flags[7] = 2;
    } else {
        say(7, 7);
        room_c10_wait();
        through_hatch(6, 8);
    }
}

void look_butter() {
    say(11, 0);
    c10_flags[8] = 1;
}

// The look line is forced first if the butter was never looked at. While singing, state 2 stops
// the song at a cut for the exchange and 5 resumes it. Byte 3 at 0 marks the butter taken, and
// refresh 3 hides its hotspot and paints bank 11.
void take_butter() {
    if (c10_flags[8] == 0) {
        say(11, 0);
        room_c10_wait();
        c10_flags[8] = 1;
    }
    if (sings()) {
        c10_song_state = 2;
        turn_in_place(0);
        say(12, 0);
        room_c10_wait();
        person_says(12, 1);
        room_c10_wait_other();
        turn_in_place(1);
        c10_song_state = 5;
        say(12, 2);
        room_c10_wait();
    }
    if (start_player_action(4, 2)) room_c10_wait_action();
    c10_flags[3] = 0;
    room_c10_refresh_objects(3);
    object_story_state[4] = 1;
    chapter_c_refresh_objects(4);
    receive(kButterObject, 12, 3);
}

// Byte 9 encodes the gifts: 1 butter only, 2 toolbox only, 3 both, 4 both after a full refresh.
// Values 1, 3 and 4 mean the butter was already given, so the player only turns to the hatch. Byte
// 3 back at 1 shows the butter hotspot again on the next refresh of index 3 or 255.
void butter_on_hatch() {
    if (!sings()) {
        say_phrase(0, 32, 1);
        return;
    }
    const u8 gifts = c10_flags[9];
    if (gifts == 1 || gifts == 3 || gifts == 4) {
        const RoomPoint& p = hotspot_face_points[kHatch];
        turn_in_place(direction_to(player_step.x, player_step.y, p.x, p.y));
        say(13, 5);
        return;
    }
    walk_to_hatch();
    c10_song_state = 2;
    say(13, 0);
    room_c10_wait();
    room_c10_butter_sequence();
    person_says(13, 2);
    room_c10_wait_other();
    say(13, 3);
    room_c10_wait();
    person_says(13, 4);
    room_c10_wait_other();
    drop_held_object(1);
    remove_inventory_object(kButterObject);
    c10_flags[3] = 1;
    c10_flags[9] = static_cast<u8>(c10_flags[9] + 1);
    c10_song_state = 5;
}

// Byte 7 at 2 means the hatch trip was already made. Otherwise the same trip as enter_hatch at
// stages 1 and 2 plays and byte 7 becomes 2.
void toolbox_on_bull() {
    if (stage() == 0) {
        say_phrase(0, 20, 3);
        return;
    }
    if (c10_flags[7] == 2) {
        say(20, 0);
        return;
    }
    say(7, 5);
    room_c10_wait();
    through_hatch(2, 4);
    room_c10_wait();
    c10_flags[7] = 2;
}

// Without the singing it behaves as on the bull. A given toolbox makes byte 9 go 1 to 3 or
// otherwise to 2.
void toolbox_on_hatch() {
    if (!sings()) {
        toolbox_on_bull();
        return;
    }
    walk_to_hatch();
    c10_song_state = 2;
    say(14, 0);
    room_c10_wait();
    room_c10_toolbox_sequence();
    room_c10_wait_ms(500);
    play_effect(192, 300.0f, 0.0f, 400.0f, 1.0f, 1);
    room_c10_wait_ms(3200);
    person_says(14, 2);
    room_c10_wait_other();
    drop_held_object(1);
    remove_inventory_object(kToolbox);
    c10_song_state = 5;
    c10_flags[9] = c10_flags[9] == 1 ? 3 : 2;
}

void pet_on_hatch() {
    if (stage() == 0 || c10_flags[7] == 0)
        say_phrase(0, 32, 1);
    else
        say_phrase(0, 150, static_cast<u8>(game_rand() % 2));
    if (sings()) {
        room_c10_wait();
        say(15, 0);
    }
}

void butter_on_bull() {
    say(21, 0);
    room_c10_wait();
    turn_in_place(4);
    say(21, 1);
}

// The scripted moves on the sequence player.
constexpr SequenceEvent effect_at(u16 step, i32 id, f32 x, f32 z, f32 volume) {
    SequenceEvent e{step, SEQ_EFFECT};
    e.id = id;
    e.x = x;
    e.z = z;
    e.volume = volume;
    return e;
}
// Room sample 28 with four choices, matching the 28 + game_rand() % 4 samples played directly
// elsewhere.
constexpr SequenceEvent footfall(u16 step) {
    SequenceEvent e{step, SEQ_ROOM_SAMPLE};
    e.id = 28;
    e.choices = 4;
    e.x = 287;
    return e;
}
const SequenceEvent kClimbInEvents[] = {
    effect_at(9, 57, 149, 789, 0.5f),  effect_at(20, 58, 180, 789, 0.6f), effect_at(26, 59, 210, 789, 0.6f),
    effect_at(31, 60, 281, 808, 0.6f), footfall(38),                      footfall(40),
};
// The same four effects and footfalls as the climb in, placed later to fit the longer climb out,
// with the last effect quieter.
const SequenceEvent kClimbOutEvents[] = {
    effect_at(19, 57, 149, 789, 0.5f), effect_at(27, 58, 180, 789, 0.6f), effect_at(35, 59, 210, 789, 0.6f),
    effect_at(40, 60, 281, 808, 0.3f), footfall(49),                      footfall(51),
};
// Frames 61 to 125, one per step of the climb out.
struct ClimbOutFrames {
    u16 f[65] = {};
    ClimbOutFrames() {
        for (int k = 0; k < 65; ++k) f[k] = static_cast<u16>(61 + k);
    }
};
const ClimbOutFrames kClimbOutFrames;
// Frames from, from + 1 and so on for 72 entries. The open uses 17 steps from 0 and the close 20
// steps from 50.
struct CountFrames {
    u16 f[72] = {};
    CountFrames(int from) {
        for (int k = 0; k < 72; ++k) f[k] = static_cast<u16>(from + k);
    }
};
const CountFrames kHatchOpenFrames(0);
const CountFrames kHatchCloseFrames(50);

int render_figure(u8 bank, u16 frame) { return room_c10_render_figure(bank, frame); }
int render_hatch(u8 bank, u16 frame) {
    c10_hatch_frame = frame;
    return room_c10_render_with_hatch(bank);
}

void play_hatch(const CountFrames& frames, u16 steps) {
    Sequence s;
    s.bank = kHatchBank;
    s.steps = steps;
    s.frames = frames.f;
    s.frame_count = 72;
    s.tick = ticks[TICK_HATCH];
    s.render = render_hatch;
    run_sequence(s);
}

}  // namespace

void room_c10_climb_in() {
    Sequence s;
    s.bank = kClimbBank;
    s.steps = 62;
    s.events = kClimbInEvents;
    s.event_count = 6;
    s.tick = ticks[TICK_CLIMB];
    s.render = render_figure;
    run_sequence(s);
}

// Starts at step 1 over its own frame table, then clears the figure variant and puts the player
// back at the hatch point facing 3.
void room_c10_climb_out() {
    Sequence s;
    s.bank = kClimbBank;
    s.steps = 64;
    s.first_step = 1;
    s.frames = kClimbOutFrames.f;
    s.frame_count = 65;
    s.events = kClimbOutEvents;
    s.event_count = 6;
    s.tick = ticks[TICK_CLIMB];
    s.render = render_figure;
    run_sequence(s);
    clear_render_variant();
    walk_to(kHatchX, kHatchY, 3, 0, -1);
}

void room_c10_hatch_open() { play_hatch(kHatchOpenFrames, 17); }

void room_c10_hatch_close() { play_hatch(kHatchCloseFrames, 20); }

namespace {

// The two-counter hand-overs at the hatch: the player's figure counts on
// while the hatch's frame counts on its own, holding while the person talks.
struct HandOver {
    u8 figure_bank, hatch_bank;
    u16 last_count;      // the player's counter runs 0..last_count
    u16 hold_frame;      // the hatch waits here for the person's line
    u16 jump_to;         // and goes on from here after it
    u16 line_count;      // the counter at which the person speaks (0: at the hold)
    u8 line_phrase, line_variant;
    u16 prop_count;      // c10_prop_frame := prop_value at this counter
    u8 prop_value;
    u16 prop_back_frame;  // ... and back to 0 at this hatch frame
    bool sounds;          // the toolbox's sounds
};

bool hand_over_left() { return quit_requested.load() != 0 || room_id == 255; }

// The player's counter advances on each tick while the hatch frame advances with it from counter
// 2, except during counters 19 to 25 when line_count is set and while the person speaks. At the
// hold frame the person's line starts if it has not yet, and after it the hatch jumps to jump_to.
// A skip moves both counters to their ends, and the loop renders once more before breaking.
void play_hand_over(const HandOver& h) {
    trace_line("sequence %u %u", static_cast<unsigned>(h.figure_bank), static_cast<unsigned>(h.last_count));
    u16 counter = 0;
    c10_hatch_frame = 0;
    bool line_said = false;
    bool held = false;
    auto figure_frame = [&] { return static_cast<u16>(counter > 0 ? counter - 1 : 0); };
    for (;;) {
        if (hand_over_left()) break;
        if (skip_flag) {
            counter = h.last_count;
            c10_hatch_frame = 55;
        }
        // Evaluated before the pass, so the frame that reaches both ends is still drawn once.
        const bool done = counter >= h.last_count && c10_hatch_frame >= 55 && !other_speech_active;
        room_ambience_tick();
        // The mouth base is the hold frame, so the hatch talks from frames 18 plus the mouth code
        // in both hand-overs.
        if (other_speech_active) room_c10_hatch_speech(1, h.hold_frame);
        room_step();
        room_c10_render_closeup(h.figure_bank, figure_frame(), h.hatch_bank);
        pump_frame();
        if (done || skip_flag) break;
        if (!take_tick(*ticks[TICK_HANDOVER])) continue;
        if (counter < h.last_count) {
            ++counter;
            if (h.line_count && counter == h.line_count && !line_said) {
                person_says(h.line_phrase, h.line_variant);
                line_said = true;
                held = true;
            }
            if (counter == h.prop_count) c10_prop_frame = h.prop_value;
            if (h.sounds && counter == 23) {
                play_effect(190, 300.0f, 0.0f, 789.0f, 0.7f, 1);
                play_effect(58, 300.0f, 0.0f, 789.0f, 0.9f, 1);
            }
        }
        // The hatch.
        if (counter < 2) continue;
        if (h.line_count && counter >= 19 && counter <= 25) continue;
        if (other_speech_active) continue;
        if (c10_hatch_frame == h.hold_frame) {
            if (!line_said) {
                person_says(h.line_phrase, h.line_variant);
                line_said = true;
                held = true;
                continue;
            }
            if (held) {
                held = false;
                c10_hatch_frame = h.jump_to;
                continue;
            }
        }
        if (c10_hatch_frame < 55) {
            ++c10_hatch_frame;
            if (c10_hatch_frame == h.prop_back_frame) c10_prop_frame = 0;
            if (h.sounds && c10_hatch_frame == 54) {
                play_effect(191, 300.0f, 0.0f, 789.0f, 1.0f, 1);
                play_effect(193, 300.0f, 0.0f, 789.0f, 1.0f, 1);
            }
        }
    }
    // Always cleared, so a skipped hand-over never leaves the prop drawn.
    c10_prop_frame = 0;
}

}  // namespace

void room_c10_toolbox_sequence() {
    // Toolbox: counter to 45 with no counter-timed line, so the line starts when the hatch reaches
    // 18 and the hatch goes on from 28. The prop takes value 1 at counter 14 and clears at hatch
    // frame 31, and the sounds play at counter 23 and hatch frame 54.
    play_hand_over({kToolboxFigure, kToolboxHatch, 45, 18, 28, 0, 14, 1, 31, 1, 36, true});
}

void room_c10_butter_sequence() {
    // Butter: the line starts at counter 25. The hatch, held at 17 through counters 19 to 25,
    // steps to 18 once the line ends, finds the line said and jumps to 29. The prop takes value 2
    // at counter 27 and clears at hatch frame 37.
    play_hand_over({kButterFigure, kButterHatch, 44, 18, 29, 25, 13, 1, 27, 2, 37, false});
}

// Both counters start at 11, and the loop ends when the close-up frame reaches 83 and the hatch
// frame 55. Block 9 steps forward through hatch frames 26 to 51 and resets at 52. A skip jumps to
// the end frames and resets block 9.
void room_c10_closeup_sequence() {
    trace_line("sequence %u %u", static_cast<unsigned>(kCloseupPlayer), 83u);
    c10_hatch_frame = 11;
    c10_closeup_frame = 11;
    for (;;) {
        if (hand_over_left()) break;
        if (skip_flag) {
            c10_hatch_frame = 55;
            c10_closeup_frame = 83;
            c10_block9_frame = 0;
            c10_block9_dirty = 1;
        }
        room_ambience_tick();
        room_step();
        room_c10_render_closeup(kCloseupPlayer, c10_closeup_frame, kCloseupPerson);
        pump_frame();
        if (c10_hatch_frame >= 55 && c10_closeup_frame >= 83) break;
        if (!take_tick(*ticks[TICK_CLOSEUP])) continue;
        if (c10_closeup_frame < 83) ++c10_closeup_frame;
        if (c10_hatch_frame < 55) {
            ++c10_hatch_frame;
            const u16 f = c10_hatch_frame;
            if (f >= 26 && f <= 51) {
                ++c10_block9_frame;
                c10_block9_dirty = 1;
            } else if (f == 52) {
                c10_block9_frame = 0;
                c10_block9_dirty = 1;
            }
            if (f == 32) play_effect(58, 149.0f, 0.0f, 789.0f, 0.7f, 1);
            if (f == 39) play_effect(57, 180.0f, 0.0f, 789.0f, 0.7f, 1);
            if (f == 51) play_effect(62, 180.0f, 0.0f, 789.0f, 1.0f, 1);
            if (f == 52 || f == 53) start_room_sample(static_cast<i8>(28 + game_rand() % 4), 287.0f, 0.0f);
        }
    }
}

void room_c10_talk_hatch() {
    const u8 gifts = c10_flags[9];
    if (gifts == 3) {
        say(8, 9);
        c10_song_state = 5;
        return;
    }
    if (gifts == 4) {
        c10_song_state = 2;
        say(8, 11);
        room_c10_wait();
        person_says(8, 12);
        room_c10_wait_other();
        say(8, 13);
        c10_song_state = 5;
        return;
    }
    c10_song_state = 2;
    say(8, 0);
    room_c10_wait();
    person_says(8, 1);
    room_c10_wait_other();
    say(8, 2);
    room_c10_wait();
    fade_music_stream(1, 0.24f, gifts == 1 ? 1.0f : 0.6f, 1000, 0);
    room_c10_hatch_open();
    person_hatch(8, 3);
    player_hatch(8, gifts == 0 ? 4 : 10);
    if (gifts != 1) person_hatch(8, 5);
    if (gifts != 2) person_hatch(8, 6);
    person_hatch(8, static_cast<u8>(7 + game_rand() % 2));
    if (gifts == 2)
        fade_music_stream(1, 0.6f, 0.24f, 1000, 0);
    else
        fade_music_stream(1, music_level(1), 0.24f, 1000, 0);
    room_c10_hatch_close();
    c10_song_state = 5;
}

// --- texts ------------------------------------------------------------------------------------

namespace {

const HotspotName kNames[] = {
    {kBeachLeft, "STRAND"},
    {kBeachRight, "STRAND"},
    {kBull, "MECHANISCHER STIER"},
    {kHatch, "KLAPPE"},
    {kCharacter, "REITER"},
    {kButter, "BUTTER"},
    {kPerson, "STIMME HINTER DER KLAPPE"},
};
// Rows give a hotspot, a verb number and the text; the numbers match the verbs of kActions.
const VerbText kVerbs[] = {
    {kBeachLeft, 4, "GEH ZUM STRAND"},
    {kBeachRight, 4, "GEH ZUM STRAND"},
    {kBull, 1, "BETRACHTE DEN STIER"},
    {kBull, 2, "STEIG AUF DEN STIER"},
    {kHatch, 1, "UNTERSUCH DIE KLAPPE"},
    {kHatch, 4, "KRIECH DURCH DIE KLAPPE"},
    {kButter, 1, "BETRACHTE DIE BUTTER"},
    {kButter, 2, "NIMM DIE BUTTER"},
    {kPerson, 1, "H\xD6R DEM GESANG ZU"},
};
const ComboText kCombos[] = {
    {kPet, kBull, "SETZ # AUF DEN STIER"},
    {kPet, kHatch, "STECK # DURCH DIE KLAPPE"},
    {kPet, kCharacter, "ZEIG # DEM REITER"},
    {kPet, kPerson, "ZEIG # DER STIMME"},
    {kToolbox, kBull, "REPARIER DEN STIER MIT #"},
    {kToolbox, kHatch, "SCHIEB # DURCH DIE KLAPPE"},
    {kToolbox, kPerson, "GIB # DURCH DIE KLAPPE"},
    {kToolbox, kSpareTexts, "\xD6" "FFNE DEN STIER MIT #"},
    {kButterObject, kBull, "SCHMIER # AUF DEN STIER"},
    {kButterObject, kHatch, "SCHIEB # DURCH DIE KLAPPE"},
    {kButterObject, kPerson, "GIB # DURCH DIE KLAPPE"},
    {16, kCharacter, "ZEIG # DEM REITER"},
};
const RoomTextSet kTexts = {kNames, sizeof kNames / sizeof kNames[0], "GEH IN RICHTUNG",
                            kVerbs, sizeof kVerbs / sizeof kVerbs[0], kCombos, sizeof kCombos / sizeof kCombos[0]};

}  // namespace

void room_c10_texts() { apply_room_text_set(kTexts); }

// --- constant data ----------------------------------------------------------------------------

namespace {

// The beach records take the same edge points as entries 3101 and 3102. The bull and the rider
// share one point, and refresh index 2 decides which hotspot the shared zones show.
const HotspotRecord kHotspotRecords[] = {
    {kBeachLeft, {0, 1175}, {-100, 1400}, 0, 4, 4, 4, 1},
    {kBeachRight, {1023, 1160}, {1200, 1400}, 3, 4, 4, 5, 1},
    {kBull, {0, 0}, {435, 945}, 0, 1, 1, 0, 0},
    {kHatch, {kHatchX, kHatchY}, {250, 855}, 3, 1, 4, 2, 0},
    {kCharacter, {0, 0}, {435, 945}, 0, 1, 2, 0, 0},
    {kButter, {204, 1070}, {280, 1025}, 1, 1, 1, 0, 0},
};

const HotspotActionRow kActions[] = {
    {kBeachLeft, 1, kLookBeach, APPROACH_TURN},  {kBeachLeft, 4, kExitLeft, APPROACH_PASS},
    {kBeachRight, 1, kLookBeach, APPROACH_TURN}, {kBeachRight, 4, kExitRight, APPROACH_PASS},
    {kBull, 1, kLookBull, APPROACH_TURN},        {kBull, 2, kUseBull, APPROACH_TURN},
    {kHatch, 1, kLookHatch, APPROACH_TURN},      {kHatch, 3, kTalkHatchSlot, APPROACH_FACE},
    {kHatch, 4, kEnterHatch, APPROACH_TURN},     {kCharacter, 1, kLookCharacter, APPROACH_TURN},
    {kCharacter, 3, kTalkCharacter, APPROACH_TURN}, {kButter, 1, kLookButter, APPROACH_TURN},
    {kButter, 2, kTakeButter, APPROACH_FACE},
};

// Objects 3 and 9 lead to the same slot 317.
const ObjectActionRow kObjectActions[] = {
    {kPet, kBull, kPetOnBull, APPROACH_TURN},
    {kPet, kHatch, kPetOnHatch, APPROACH_TURN},
    {kPet, kCharacter, kPetOnCharacter, APPROACH_TURN},
    {3, kBull, kObjectOnBull, APPROACH_TURN},
    {9, kBull, kObjectOnBull, APPROACH_TURN},
    {4, kBull, kObject4OnBull, APPROACH_TURN},
    {kToolbox, kBull, kToolboxOnBull, APPROACH_TURN},
    {kToolbox, kHatch, kToolboxOnHatch, APPROACH_TURN},
    {kButterObject, kBull, kButterOnBull, APPROACH_TURN},
    {kButterObject, kHatch, kButterOnHatch, APPROACH_TURN},
    {16, kCharacter, kObject16OnCharacter, APPROACH_TURN},
};

}  // namespace

// The room is 1024 by 1364, with horizontal scroll held at 0 and vertical scroll between 365 and
// 764.
void room_c10_init_data() {
    room_width = 1024;
    room_height = 1364;
    scroll_min_x = scroll_max_x = 0;
    scroll_anchor_x = 0;
    scroll_factor_x = 0.0f;
    scroll_min_y = 365;
    scroll_max_y = 764;
    scroll_anchor_y = 890;
    scroll_factor_y = 1.2870967f;

    // Each row gives a y range and the depth scales at its two ends, and the matching slope and
    // offset draw that line. Row 0: 886 * 0.47306791 - 177.13817 = 242 and 1313 gives 444, its two
    // end scales.
    static const u16 kSegments[4][4] = {{886, 1313, 242, 444}, {812, 886, 126, 242}, {812, 893, 126, 204},
                                        {893, 1313, 204, 444}};
    static const f32 kSlopes[4] = {0.47306791f, 1.5675676f, 0.962963f, 0.5714286f};
    static const f32 kOffsets[4] = {-177.13817f, -1146.8649f, -655.9259f, -306.28571f};
    for (int k = 0; k < 4; ++k) {
        depth_split_y_a[k] = kSegments[k][0];
        depth_split_y_b[k] = kSegments[k][1];
        depth_scale_at_a[k] = kSegments[k][2];
        depth_scale_at_b[k] = kSegments[k][3];
        depth_slopes[k] = kSlopes[k];
        depth_offsets[k] = kOffsets[k];
    }

    static const u8 kTint[4] = {90, 90, 90, 70};
    std::memcpy(light_tints[1], kTint, 4);
    zone_shadow_colours[1] = 1200;
    current_light_zone = 255;
    particle_group_count = 0;

    apply_hotspot_records(kHotspotRecords);
    set_default_object_rows(kChapterCObjects, kButter);
    apply_hotspot_actions(kActions);
    apply_object_actions(kObjectActions);
}
