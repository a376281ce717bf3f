// Sound start-up and the sound channels. Everything the game plays goes
// through a fixed set of numbered channels of six kinds: 4 music streams,
// 4 sound streams, 2 voice streams, 10 effect voices (memory samples placed
// in 3D), 5 interface samples and 80 room sample slots (3D). Each channel
// remembers its archive entry (-1 none) and its volume (and pan) before the
// master volume, so volumes can be applied again, everything paused and
// resumed at once, and the whole state saved and restored.
//
// The tables below are guarded by sound_mutex: the timer thread steps the
// fades (sound_fades.h), which set volumes and close channels. The stream
// handles and entry ids that room code reads directly are atomics.
#pragma once

#include <atomic>
#include <mutex>

#include "media/audio/mixer.h"
#include "platform/types.h"

constexpr int MUSIC_CHANNELS = 4;
constexpr int SOUND_STREAM_CHANNELS = 4;
constexpr int VOICE_CHANNELS = 2;
constexpr int EFFECT_VOICES = 10;
constexpr int UI_SAMPLES = 5;
constexpr int ROOM_SAMPLE_SLOTS = 80;

extern std::recursive_mutex sound_mutex;
using SoundLock = std::lock_guard<std::recursive_mutex>;

// The driver groups: music and sound streams; the five interface samples
// (mono); effects, room samples and voices (the 3D listener); video sound.
extern media::Driver* stream_driver;
extern media::Driver* ui_driver;
extern media::Driver* positional_driver;
extern media::Driver* video_sound_driver;

// 0.0-1.0, from volume_setting; the options screen sets it while fades read it.
extern std::atomic<f32> master_volume;

extern std::atomic<media::Stream*> music_stream_handles[MUSIC_CHANNELS];
extern std::atomic<i32> music_stream_entry[MUSIC_CHANNELS];
extern f32 music_volume[MUSIC_CHANNELS];

extern std::atomic<media::Stream*> sound_stream_handles[SOUND_STREAM_CHANNELS];
extern std::atomic<i32> sound_stream_entry[SOUND_STREAM_CHANNELS];
extern f32 sound_stream_volume[SOUND_STREAM_CHANNELS];
extern f32 sound_stream_pan[SOUND_STREAM_CHANNELS];

extern std::atomic<media::Stream*> voice_stream_handles[VOICE_CHANNELS];
extern std::atomic<i32> voice_stream_entry[VOICE_CHANNELS];
extern f32 voice_volume[VOICE_CHANNELS];
extern f32 voice_pan[VOICE_CHANNELS];

extern media::Sample* effect_samples[EFFECT_VOICES];
extern void* effect_memory[EFFECT_VOICES];
extern i32 effect_entry[EFFECT_VOICES];
extern f32 effect_volume[EFFECT_VOICES];

// 0 = any entry a script asks for, 1 = G entry 0 (0.5), 2 = G entry 1 (0.8),
// 3 = the click (G entry 2), 4 = the pause sound (G entry 8).
extern media::Sample* ui_samples[UI_SAMPLES];
extern void* ui_sample_memory[UI_SAMPLES];
extern i32 ui_sample_entry[UI_SAMPLES];
extern i32 ui_sample_from_s[UI_SAMPLES];  // 1: the entry is from the S archive, 0: from G
extern f32 ui_sample_volume[UI_SAMPLES];

// Room samples come in groups of four slots; slot k plays G entry k + 10.
extern media::Sample* room_samples[ROOM_SAMPLE_SLOTS];
extern void* room_sample_memory[ROOM_SAMPLE_SLOTS];
extern f32 room_sample_volume;  // one volume for all slots, initial 1.0

extern u8 current_music_channel, previous_music_channel;  // 255 none
extern u8 current_sound_channel, previous_sound_channel;  // 255 none
extern u32 room_reverb_on;
extern u32 occlusion_on;
// The room acoustics as last given to set_room_acoustics (kept for saving).
extern f32 room_reverb_time, room_reverb_predelay, room_reverb_damping;
extern u8 room_reverb_type;

// --- start-up, shutdown, chapters -------------------------------------------

// 1 when started; 0 when the audio device cannot open, after which the game
// runs silent (every call valid, every voice as if finished).
u32 start_sound();
void stop_sound();
// Reads the chapter's archives (M0n, S0n for 1-6; the voices always) and
// loads its room samples.
void load_chapter_sound(u8 chapter);

// --- playing --------------------------------------------------------------------

void play_music(i8 channel, u32 entry, i32 loops, f32 volume, f32 target, u32 fade_ms);
void play_music_from(i8 channel, u32 entry, i32 loops, f32 volume, f32 target, u32 fade_ms, i32 start_ms);
void start_music_stream(i8 channel, i32 loops, f32 volume, f32 target, u32 fade_ms);
void open_music_stream_m(i8 channel, u32 entry);
void open_music_stream_g(i8 channel, u32 entry);
i32 music_stream_length_ms(i8 channel);

void play_sound_stream(i8 channel, u32 entry, i32 loops, f32 volume);
void open_sound_stream_s(i8 channel, u32 entry);
void open_sound_stream_g(i8 channel, u32 entry);
// Starts the sound stream opened on the channel, with its loop count, at the
// volume and pan it has.
void start_sound_stream(i8 channel, i32 loops);

void play_voice(i8 channel, u32 entry, f32 volume, f32 pan);
void play_voice_at(i8 channel, u32 entry, f32 x, f32 y, f32 z, f32 volume, f32 pan);
void open_voice_stream(i8 channel, u32 entry);
void start_voice_stream(i8 channel);

// The first effect voice that has finished plays the S entry; 255 when the
// entry is not in the archive or every voice is busy.
u8 play_effect(i32 entry, f32 x, f32 y, f32 z, f32 volume, i32 loops);
void load_effect(i8 voice, i32 entry, f32 x, f32 y, f32 z, f32 volume);
void start_effect(i8 voice, i32 loops);
void set_effect_rate(i8 voice, i32 rate);
// Runs the waiting frame pump until the voice has finished, at most its
// length times its passes left and one second of the ms clock; a stopped
// voice ends the wait at once.
void wait_effect_done(i8 voice);

void play_ui_sample(i32 entry, i32 from_s, f32 volume);
void load_ui_sample(i8 sample, i32 entry, i32 from_s);
void start_ui_sample(i8 sample);
void play_click_sample();
// The pause click: interface sample 4 with general entry 8 at full volume.
void play_pause_sample();

void start_room_sample(i8 slot, f32 x, f32 y);
// The same at a distance of its own from the listener's plane (z; 100.0 above).
void start_room_sample(i8 slot, f32 x, f32 y, f32 z);
void load_room_samples(u8 chapter);
void free_room_samples();

// --- volumes and acoustics ------------------------------------------------------

void set_music_volume(i8 channel, f32 volume);
// The speaker levels of a music channel's stream (0.0-1.0 each: front left,
// front right, centre, low frequency, rear left, rear right), mixed down to
// the two outputs by the rule of the video sound: left = front left + 0.707
// centre + 0.707 rear left, right likewise, the low-frequency speaker
// dropped. Until set, and for each stream opened later, the fronts only.
// Trace line: "music <channel> speakers <six levels>".
void set_music_speaker_levels(i8 channel, const f32 levels[6]);
void set_sound_stream_volume(i8 channel, f32 volume, f32 pan);
void set_voice_volume(i8 channel, f32 volume, f32 pan);
void set_effect_volume(i8 voice, f32 volume);
void set_ui_sample_volume(i8 sample, f32 volume);
void set_room_sample_volume(f32 volume);
void reset_ui_sample_1_volume();
void reset_ui_sample_2_volume();
void set_video_sound_volume(f32 level);
void apply_master_volume();
void set_listener_position(f32 x, f32 y);
void set_room_acoustics(f32 reverb_time, f32 predelay, f32 damping, u8 room_type);
void disable_room_reverb();
// Reverb by the player's depth: the wet level follows the player's scale.
void apply_voice_reverb(i8 channel);
void apply_room_sample_reverb(i8 slot);

// --- stopping and pausing -----------------------------------------------------------

void close_music_stream(i8 channel);
void close_sound_stream(i8 channel);
void close_sound_streams();
void close_voice_stream(i8 channel);
void stop_effect(i8 voice);
void stop_ui_sample(i8 sample);
void stop_room_sample(i8 slot);
void stop_all_sound();

void pause_all_sound();
void resume_all_sound();

// Statuses as the channels report them.
constexpr i32 SOUND_STATUS_DONE = media::kStatusDone;
constexpr i32 SOUND_STATUS_PLAYING = media::kStatusPlaying;
constexpr i32 SOUND_STATUS_STOPPED = media::kStatusStopped;
// The status of a voice stream; done when the channel holds none.
i32 voice_stream_status(i8 channel);
// The length in ms of the voice stream on the channel; 0 when it holds none.
i32 voice_stream_length_ms(i8 channel);
// The status of a sound stream; done when the channel holds none.
i32 sound_stream_status(i8 channel);
// Turns the music on or off (music_enabled) under the sound lock, which the
// music volumes are applied under, and applies them again at once.
void set_music_enabled(u8 enabled);
void pause_music_stream(i8 channel);
void pause_sound_stream(i8 channel);
void pause_voice_stream(i8 channel);
void pause_effect(i8 voice);
void pause_ui_sample(i8 sample);
void pause_room_sample(i8 slot);
void resume_music_stream(i8 channel);
void resume_sound_stream(i8 channel);
void resume_voice_stream(i8 channel);
void resume_effect(i8 voice);
void resume_ui_sample(i8 sample);
void resume_room_sample(i8 slot);

// --- what room scripts ask of the channels directly ------------------------------
//
// Statuses answer SOUND_STATUS_PLAYING (4) only while a channel plays; a
// channel without a stream, or one outside its kind's range (a music channel
// of 255 = none, an effect voice of 255 from play_effect), answers
// SOUND_STATUS_DONE and every call on it does nothing. Volumes and pans are
// held to 0.0-1.0 wherever they enter the sound layer.

// 0.0-1.0; NaN gives 0.0.
f32 clamp_sound_level(f32 level);

i32 music_stream_status(u8 channel);
i32 music_stream_ms_position(u8 channel);
void set_music_stream_ms_position(u8 channel, i32 ms);
i32 sound_stream_ms_position(u8 channel);
void set_sound_stream_ms_position(u8 channel, i32 ms);
i32 voice_stream_ms_position(u8 channel);
void set_voice_stream_ms_position(u8 channel, i32 ms);

i32 effect_status(u8 voice);
// The effect's whole length and how far it has played, in ms (0 and 0 for a
// voice outside 0-9); either pointer may be null.
void effect_ms_position(u8 voice, i32* total_ms, i32* current_ms);
void set_effect_3d_position(u8 voice, f32 x, f32 y, f32 z);
void set_effect_occlusion(u8 voice, f32 occlusion);

// Scene streams: the help scene's and the interludes' own streams of G
// entries on the stream driver, named by handles (0 = none; a closed
// handle stays dead, it never names a later stream). Their volume and pan
// are multiplied by master_volume (music off or not). Pausing and resuming
// everything, stop_all_sound and a change of the master volume reach them.
constexpr int SCENE_STREAMS = 8;
// 0 when the entry cannot be opened or every scene stream is in use.
u32 open_scene_stream(u32 entry);
// 0 = endless.
void set_scene_stream_loop_count(u32 stream, i32 loops);
void set_scene_stream_volume_pan(u32 stream, f32 volume, f32 pan);
void start_scene_stream(u32 stream);
void close_scene_stream(u32 stream);
i32 scene_stream_status(u32 stream);
i32 scene_stream_ms_position(u32 stream);
void set_scene_stream_ms_position(u32 stream, i32 ms);
// The mixer's stream behind a handle; nullptr for none.
media::Stream* scene_stream_media(u32 stream);

// The sound layer's own calls: what pausing, resuming, stop_all_sound, the
// master volume and the sound start and stop do to the scene streams.
void pause_scene_streams();
void resume_scene_streams();
void close_scene_streams();
void apply_scene_stream_volumes();
void forget_scene_streams();
