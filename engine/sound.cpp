/*
 * Plays the game's music, sound and voice streams, positional effect voices, interface samples and
 * per-chapter room samples through four mixer drivers. For each channel it keeps the handle, the
 * archive entry it holds (-1 when none) and the level last asked for. Every public call takes the
 * recursive sound_mutex, so calls nest freely, for example play_music_from, then open, close,
 * start and set volume, while the timer thread's fade steps wait their turn. start_sound must run
 * first: it resets the tables, opens the drivers and allocates the effect and interface samples;
 * load_chapter_sound then reads a chapter's archive indexes and room samples, and stop_sound frees
 * everything. Most applied volumes are the stored level times master_volume times a per-kind
 * factor, so apply_master_volume can derive them all again after the master level changes.
 */
#include "engine/sound.h"

#include "media/video/sound.h"

#include <cstdio>

#include "engine/archive.h"
#include "engine/random.h"
#include "engine/sound_archive.h"
#include "engine/sound_fades.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/video.h"
#include "engine/window.h"
#include "platform/platform.h"
#include "scene/hooks.h"
#include "scene/walk.h"

// Recursive because public calls lock it and then call other public calls that lock it again.
// wait_effect_done shows the timer's fade steps need it too, so it must not be held across a
// frame.
std::recursive_mutex sound_mutex;

// Stereo 44.1 kHz driver for the music and sound streams. It is null before start_sound, after
// stop_sound, and when the device did not open.
media::Driver* stream_driver;
// Mono driver for the interface samples; set_room_acoustics gives it reverb too.
media::Driver* ui_driver;
// Stereo driver for voices, effect voices and room samples; it holds the listener position used
// for 3D placement.
media::Driver* positional_driver;
// Driver for video sound; its master level is always the asked level times 0.8.
media::Driver* video_sound_driver;

// volume_setting percent times 0.01, so 75 gives 0.75; it is multiplied into each applied volume.
std::atomic<f32> master_volume{0.0f};

// Open stream per channel, or null. It is atomic so status readers can load it, but every change
// in this file is made under sound_mutex.
std::atomic<media::Stream*> music_stream_handles[MUSIC_CHANNELS];
// The entry is recorded even when the stream failed to open, so it can be set while the handle is
// null; closing resets it to -1.
std::atomic<i32> music_stream_entry[MUSIC_CHANNELS] = {-1, -1, -1, -1};
// The clamped level asked for, before master_volume and music_enabled are applied;
// set_music_enabled and apply_master_volume reapply it.
f32 music_volume[MUSIC_CHANNELS];

std::atomic<media::Stream*> sound_stream_handles[SOUND_STREAM_CHANNELS];
std::atomic<i32> sound_stream_entry[SOUND_STREAM_CHANNELS] = {-1, -1, -1, -1};
// Stored clamped level and pan, reapplied by apply_master_volume.
f32 sound_stream_volume[SOUND_STREAM_CHANNELS];
f32 sound_stream_pan[SOUND_STREAM_CHANNELS];

std::atomic<media::Stream*> voice_stream_handles[VOICE_CHANNELS];
std::atomic<i32> voice_stream_entry[VOICE_CHANNELS] = {-1, -1};
// Stored clamped level and pan per voice channel, reapplied by apply_master_volume.
f32 voice_volume[VOICE_CHANNELS];
f32 voice_pan[VOICE_CHANNELS];

// Allocated once by start_sound on the positional driver and reused by play_effect; effect_memory
// holds the whole file each one plays from.
media::Sample* effect_samples[EFFECT_VOICES];
void* effect_memory[EFFECT_VOICES];
i32 effect_entry[EFFECT_VOICES] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
f32 effect_volume[EFFECT_VOICES];

// Slot 0 serves play_ui_sample, slots 1 and 2 hold G entries 0 and 1, and slots 3 and 4 hold the
// click and the pause sound.
media::Sample* ui_samples[UI_SAMPLES];
void* ui_sample_memory[UI_SAMPLES];
i32 ui_sample_entry[UI_SAMPLES] = {-1, -1, -1, -1, -1};
// Nonzero means the entry was read from the S archive, zero from G; -1 means no entry was loaded.
i32 ui_sample_from_s[UI_SAMPLES] = {-1, -1, -1, -1, -1};
f32 ui_sample_volume[UI_SAMPLES];

// Slot s plays G entry s + 10; it stays null unless the chapter's groups include it.
media::Sample* room_samples[ROOM_SAMPLE_SLOTS];
void* room_sample_memory[ROOM_SAMPLE_SLOTS];
// Applied as level times master_volume times 0.8 to every slot.
f32 room_sample_volume = 1.0f;

// Channel numbers of the last two play calls; 255 means none.
u8 current_music_channel = 255, previous_music_channel = 255;
u8 current_sound_channel = 255, previous_sound_channel = 255;
// Cleared by start_sound; room_reverb_on lets voices and room samples take reverb when they start,
// and disable_room_reverb turns it off again.
u32 room_reverb_on;
u32 occlusion_on;
// Kept as set_room_acoustics last received them.
f32 room_reverb_time, room_reverb_predelay, room_reverb_damping;
u8 room_reverb_type;

namespace {

// The letter of the archive each stream channel opened, for the trace.
char music_stream_letter[MUSIC_CHANNELS];
char sound_stream_letter[SOUND_STREAM_CHANNELS];

// The room sample groups each chapter loads (group base b fills slots b..b+3).
const u8 room_sample_groups[6][8] = {
    {0, 4, 12},                      // chapter 1
    {0, 24, 28, 32, 36, 40, 12, 16},  // chapter 2
    {0, 24, 28, 32, 44, 16},          // chapter 3
    {0, 4, 8, 12, 16, 20, 36},        // chapter 4
    {4, 16, 24, 32, 36, 44},          // chapter 5
    {52, 16, 12, 24, 36, 0, 40, 28},  // chapter 6
};
// Counts of the used entries in each row above; a row's unused tail entries are zero and must not
// be read. The highest slot filled is 55, from group 52 in the last row.
const u8 room_sample_group_count[6] = {3, 8, 6, 7, 6, 8};

// Near and far distances given to each placed voice, effect and room sample.
constexpr f32 kMinDistance = 400.0f;
constexpr f32 kMaxDistance = 6400.0f;
// Occlusion applied at start when 3D sound and occlusion_on are both on.
constexpr f32 kOcclusion = 0.9f;

// Rejects negative i8 channels as well as those past the end.
bool in_range(int channel, int count) { return channel >= 0 && channel < count; }
// Play calls return silently while the application is inactive; stop and pause calls still act.
bool active() { return app_active.load() != 0; }

// Any letter other than G, M or S, including V, selects v_archive.
const SoundArchive* archive_of(char letter) {
    switch (letter) {
        case 'G':
            return &g_archive;
        case 'M':
            return &m_archive;
        case 'S':
            return &s_archive;
        default:
            return &v_archive;
    }
}

// The made-up name of an entry; nullptr when the archive has no such entry.
const char* entry_name(char letter, i64 entry) {
    // Callers pass u32 entries widened to i64, so u32 0xFFFFFFFF becomes 4294967295 and is refused
    // rather than wrapping to -1.
    if (entry < 0 || entry > 0x7FFFFFFF) return nullptr;
    return archive_entry_name(*archive_of(letter), static_cast<i32>(entry));
}

// The stream's underlying sample, so volume, pan, 3D and reverb calls on streams go through the
// sample API.
media::Sample* voice_of(const std::atomic<media::Stream*>& handle) { return media::stream_sample(handle.load()); }

// Ends a sample, frees the entry it held and reads another whole into it.
// An entry that does not exist leaves the sample empty (it then never plays).
void load_sample(media::Sample* sample, void** memory, char letter, i32 entry) {
    // The sample is ended before its memory is freed, because set_sample_file handed it that
    // memory to play from.
    media::end_sample(sample);
    if (*memory) media::free_file(*memory);
    *memory = nullptr;
    const char* name = entry_name(letter, entry);
    u32 size = 0;
    if (name) *memory = media::read_file(name, &size);
    media::set_sample_file(sample, *memory, size);
}

// A missing entry gives a null handle, which the start, volume and close calls later treat as an
// empty channel.
media::Stream* open_stream(media::Driver* driver, char letter, u32 entry) {
    const char* name = entry_name(letter, entry);
    return name ? media::open_stream(driver, name) : nullptr;
}

// The wet level of a voice stream or room sample by the player's depth:
// 1.25 less the scale in whole steps of 240, clamped to the kind's range.
f32 depth_wet_level(f32 low, f32 high) {
    // With scale 300, 300 / 240 is 1 and wet is 0.25; voices clamp that to 0.25 and room samples
    // to 0.4. With scale 0, wet is 1.25 and becomes 0.7 or 1.0.
    f32 wet = 1.25f - static_cast<f32>(player_step.scale / 240);
    return wet < low ? low : wet > high ? high : wet;
}

// Only forgets handles and memory pointers and frees nothing: start_sound calls it before anything
// exists, and stop_sound calls it after shutdown and the frees. Fades and scene streams are
// cleared too so none refers to a forgotten handle.
void reset_channel_state() {
    current_music_channel = previous_music_channel = 255;
    current_sound_channel = previous_sound_channel = 255;
    for (int c = 0; c < MUSIC_CHANNELS; ++c) {
        music_stream_handles[c] = nullptr;
        music_stream_entry[c] = -1;
        music_volume[c] = 0;
    }
    for (int c = 0; c < SOUND_STREAM_CHANNELS; ++c) {
        sound_stream_handles[c] = nullptr;
        sound_stream_entry[c] = -1;
        sound_stream_volume[c] = sound_stream_pan[c] = 0;
    }
    for (int c = 0; c < VOICE_CHANNELS; ++c) {
        voice_stream_handles[c] = nullptr;
        voice_stream_entry[c] = -1;
        voice_volume[c] = voice_pan[c] = 0;
    }
    for (int v = 0; v < EFFECT_VOICES; ++v) {
        effect_samples[v] = nullptr;
        effect_memory[v] = nullptr;
        effect_entry[v] = -1;
        effect_volume[v] = 0;
    }
    for (int s = 0; s < UI_SAMPLES; ++s) {
        ui_samples[s] = nullptr;
        ui_sample_memory[s] = nullptr;
        ui_sample_entry[s] = -1;
        ui_sample_from_s[s] = -1;
        ui_sample_volume[s] = 0;
    }
    for (int s = 0; s < ROOM_SAMPLE_SLOTS; ++s) {
        room_samples[s] = nullptr;
        room_sample_memory[s] = nullptr;
    }
    room_sample_volume = 1.0f;
    clear_fades();
    forget_scene_streams();
}

// Writes lines such as "sound music 0 M12".
void trace_start(const char* kind, int channel, char letter, i32 entry) {
    trace_line("sound %s %d %c%d", kind, channel, letter, entry);
}

}  // namespace

// --- start-up, shutdown, chapters ------------------------------------------------

u32 start_sound() {
    // Returns 1 when the device opened and 0 when the game runs silent.
    SoundLock lock(sound_mutex);
    sound_paused = 0;
    room_reverb_on = 0;
    occlusion_on = 0;
    room_sound_detail_hook = do_nothing;
    // Set before the tables are filled, since the reset_ui_sample volume calls below multiply by
    // it.
    master_volume = static_cast<f32>(volume_setting) * 0.01f;
    // Every table holds "nothing" even when the device cannot open, so a
    // silent game saves and restores like any other.
    reset_channel_state();
    // On failure no driver is opened: the drivers and every sample pointer stay null.
    if (!media::startup(media::Output::Device, plat::backend() == plat::Backend::Sdl)) {
        // Silent: the tables still name the shared archive's entries and the
        // two fixed interface samples, so that a game saved now restores as
        // any other; nothing is read for a sample that cannot play.
        read_archive_index_g("RESOURCE.S00");
        // Slots 1 and 2 get the same G entries 0 and 1 that the working path below loads.
        for (int s = 1; s <= 2; ++s) {
            ui_sample_entry[s] = s - 1;
            ui_sample_from_s[s] = 0;
        }
        // The stored levels 0.5 and 0.8 are recorded, matching the working path.
        reset_ui_sample_1_volume();
        reset_ui_sample_2_volume();
        return 0;
    }
    // The mixer opens entries by the names entry_name produces and reads them through the archive
    // code.
    media::FileCallbacks callbacks;
    callbacks.open = archive_file_open;
    callbacks.close = archive_file_close;
    callbacks.seek = archive_file_seek;
    callbacks.read = archive_file_read;
    media::set_file_callbacks(callbacks);
    // All four drivers run at 44.1 kHz with 16 bits; only the interface driver is mono.
    stream_driver = media::open_driver(44100, 16, 2);
    ui_driver = media::open_driver(44100, 16, 1);
    positional_driver = media::open_driver(44100, 16, 2);
    video_sound_driver = media::open_driver(44100, 16, 2);
    media::set_master_volume(stream_driver, 1.0f);
    media::set_master_volume(ui_driver, 1.0f);
    media::set_master_volume(positional_driver, 1.0f);
    media::set_master_volume(video_sound_driver, 0.8f);
    // The listener stays here until set_listener_position moves it.
    media::set_listener_position(positional_driver, 512.0f, 0.0f, 0.0f);
    for (int v = 0; v < EFFECT_VOICES; ++v) effect_samples[v] = media::allocate_sample(positional_driver);
    for (int s = 0; s < UI_SAMPLES; ++s) ui_samples[s] = media::allocate_sample(ui_driver);
    // The G index must be read before slots 1 and 2 load G entries 0 and 1.
    read_archive_index_g("RESOURCE.S00");
    load_ui_sample(1, 0, 0);
    reset_ui_sample_1_volume();
    load_ui_sample(2, 1, 0);
    reset_ui_sample_2_volume();
    return 1;
}

void stop_sound() {
    SoundLock lock(sound_mutex);
    // Room samples, fades and video sound go before media::shutdown; the effect and interface
    // memory is freed only after, once no voice plays from it.
    free_room_samples();
    clear_fades();
    release_video_sound();
    media::shutdown();
    for (void*& memory : effect_memory) media::free_file(memory);
    for (void*& memory : ui_sample_memory) media::free_file(memory);
    // The mixer freed every voice: forget the handles.
    reset_channel_state();
    // The drivers are nulled, so start_sound must run again before anything plays.
    stream_driver = ui_driver = positional_driver = video_sound_driver = nullptr;
}

i32 voice_stream_status(i8 channel) {
    // An out-of-range channel reports done, so a caller polling for completion stops.
    if (channel < 0 || channel >= VOICE_CHANNELS) return SOUND_STATUS_DONE;
    // Under the lock: a fade on the timer thread may close the stream.
    SoundLock lock(sound_mutex);
    return media::stream_status(voice_stream_handles[channel].load());
}

i32 voice_stream_length_ms(i8 channel) {
    // An out-of-range channel reports a length of 0.
    if (channel < 0 || channel >= VOICE_CHANNELS) return 0;
    SoundLock lock(sound_mutex);
    return media::stream_length_ms(voice_stream_handles[channel].load());
}

i32 sound_stream_status(i8 channel) {
    if (channel < 0 || channel >= SOUND_STREAM_CHANNELS) return SOUND_STATUS_DONE;
    SoundLock lock(sound_mutex);
    return media::stream_status(sound_stream_handles[channel].load());
}

void set_music_enabled(u8 enabled) {
    SoundLock lock(sound_mutex);
    // Reapplying each stored level makes muting immediate: while disabled the applied level is 0,
    // but music_volume keeps the level to restore on enable.
    music_enabled = enabled ? 1 : 0;
    for (int c = 0; c < MUSIC_CHANNELS; ++c) set_music_volume(static_cast<i8>(c), music_volume[c]);
}

void load_chapter_sound(u8 chapter) {
    SoundLock lock(sound_mutex);
    // Chapter 3 reads "RESOURCE.M03" and "RESOURCE.S03". Any other value keeps the M and S indexes
    // already read, and load_room_samples then leaves every room slot empty.
    if (chapter >= 1 && chapter <= 6) {
        char name[16];
        std::snprintf(name, sizeof name, "RESOURCE.M%02u", chapter);
        read_archive_index_m(name);
        std::snprintf(name, sizeof name, "RESOURCE.S%02u", chapter);
        read_archive_index_s(name);
    }
    read_archive_index_v("DATAAA.000");
    load_room_samples(chapter);
}

// --- music streams ------------------------------------------------------------------

void play_music(i8 channel, u32 entry, i32 loops, f32 volume, f32 target, u32 fade_ms) {
    // A start of 0 plays from the beginning.
    play_music_from(channel, entry, loops, volume, target, fade_ms, 0);
}

void play_music_from(i8 channel, u32 entry, i32 loops, f32 volume, f32 target, u32 fade_ms, i32 start_ms) {
    // A start_ms of 0 plays from the beginning; a negative one or one past the end picks a random
    // point.
    if (!active() || !in_range(channel, MUSIC_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    // Updated before the open, so the channels move even when the entry fails to open.
    previous_music_channel = current_music_channel;
    current_music_channel = static_cast<u8>(channel);
    open_music_stream_m(channel, entry);
    if (start_ms != 0) {
        i32 length = music_stream_length_ms(channel);
        if (start_ms < 0 || start_ms > length) {
            // A random whole multiple of 10 ms within the piece; a piece
            // shorter than 10 ms (or none) starts at 0.
            start_ms = length / 10 > 0 ? game_rand() % (length / 10) * 10 : 0;
        }
        // Positioned before start_music_stream starts the stream.
        media::set_stream_ms_position(music_stream_handles[channel].load(), start_ms);
    }
    start_music_stream(channel, loops, volume, target, fade_ms);
}

void start_music_stream(i8 channel, i32 loops, f32 volume, f32 target, u32 fade_ms) {
    // A failed open leaves a null handle, and then nothing starts and nothing is traced.
    if (!in_range(channel, MUSIC_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    media::Stream* stream = music_stream_handles[channel].load();
    if (!stream) return;
    media::set_stream_loop_count(stream, loops);
    // The volume is set before start so the stream begins at it; a fade from volume to target over
    // fade_ms follows only when the two differ.
    set_music_volume(channel, volume);
    media::start_stream(stream);
    trace_start("music", channel, music_stream_letter[channel], music_stream_entry[channel].load());
    if (target != volume) fade_music_stream(channel, volume, target, fade_ms, 0);
}

namespace {
void open_music_stream(i8 channel, char letter, u32 entry) {
    if (!in_range(channel, MUSIC_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    // Closing cancels a fade only when a stream was open, which is why the cancel below is still
    // needed.
    close_music_stream(channel);
    // A fade started while the channel was empty is not the new stream's.
    cancel_fade(FadeKind::Music, channel);
    music_stream_handles[channel] = open_stream(stream_driver, letter, entry);
    // The entry and letter are recorded even when the open fails.
    music_stream_entry[channel] = static_cast<i32>(entry);
    music_stream_letter[channel] = letter;
}

void open_sound_stream(i8 channel, char letter, u32 entry) {
    if (!in_range(channel, SOUND_STREAM_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    // close_sound_stream cancels the channel's fade in every case, so no extra cancel is needed
    // here.
    close_sound_stream(channel);
    sound_stream_handles[channel] = open_stream(stream_driver, letter, entry);
    sound_stream_entry[channel] = static_cast<i32>(entry);
    sound_stream_letter[channel] = letter;
}
}  // namespace

// Music from the chapter's M archive, or from the shared G archive.
void open_music_stream_m(i8 channel, u32 entry) { open_music_stream(channel, 'M', entry); }
void open_music_stream_g(i8 channel, u32 entry) { open_music_stream(channel, 'G', entry); }

i32 music_stream_length_ms(i8 channel) {
    // An out-of-range channel reports a length of 0.
    if (!in_range(channel, MUSIC_CHANNELS)) return 0;
    SoundLock lock(sound_mutex);
    return media::stream_length_ms(music_stream_handles[channel].load());
}

// --- sound streams --------------------------------------------------------------------

void start_sound_stream(i8 channel, i32 loops) {
    // Starts with whatever volume and pan were set on this stream since it opened; unlike
    // play_sound_stream it sets none.
    if (!in_range(channel, SOUND_STREAM_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    media::Stream* stream = sound_stream_handles[channel].load();
    if (!stream) return;
    media::set_stream_loop_count(stream, loops);
    media::start_stream(stream);
    trace_start("sound", channel, sound_stream_letter[channel], sound_stream_entry[channel].load());
}

void play_sound_stream(i8 channel, u32 entry, i32 loops, f32 volume) {
    // Plays centred at pan 0.5; the applied level is volume times master_volume times 0.9.
    if (!active() || !in_range(channel, SOUND_STREAM_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    previous_sound_channel = current_sound_channel;
    current_sound_channel = static_cast<u8>(channel);
    open_sound_stream_s(channel, entry);
    media::Stream* stream = sound_stream_handles[channel].load();
    if (!stream) return;
    media::set_stream_loop_count(stream, loops);
    set_sound_stream_volume(channel, volume, 0.5f);
    media::start_stream(stream);
    trace_start("sound", channel, sound_stream_letter[channel], sound_stream_entry[channel].load());
}

void open_sound_stream_s(i8 channel, u32 entry) { open_sound_stream(channel, 'S', entry); }
void open_sound_stream_g(i8 channel, u32 entry) { open_sound_stream(channel, 'G', entry); }

// --- voice streams --------------------------------------------------------------------

namespace {
// Volume and pan are set first, then the optional 3D distances and position; reverb and occlusion
// apply only with 3D sound on. The stream starts last.
void play_voice_stream(i8 channel, u32 entry, f32 volume, f32 pan, const f32* position) {
    if (!active() || !in_range(channel, VOICE_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    open_voice_stream(channel, entry);
    set_voice_volume(channel, volume, pan);
    media::Sample* voice = voice_of(voice_stream_handles[channel]);
    if (position) {
        media::set_sample_3d_distances(voice, kMinDistance, kMaxDistance);
        media::set_sample_3d_position(voice, position[0], position[1], position[2]);
    }
    if (sound_3d_enabled) {
        if (room_reverb_on) apply_voice_reverb(channel);
        if (occlusion_on) media::set_sample_occlusion(voice, kOcclusion);
    }
    start_voice_stream(channel);
}
}  // namespace

// Unplaced voice: no 3D distances or position are set.
void play_voice(i8 channel, u32 entry, f32 volume, f32 pan) { play_voice_stream(channel, entry, volume, pan, nullptr); }

// The position is copied into an array that lives until play_voice_stream returns.
void play_voice_at(i8 channel, u32 entry, f32 x, f32 y, f32 z, f32 volume, f32 pan) {
    const f32 position[3] = {x, y, z};
    play_voice_stream(channel, entry, volume, pan, position);
}

void open_voice_stream(i8 channel, u32 entry) {
    // Voices come from the V archive on the positional driver. The fade is cancelled even for an
    // empty channel, because close_voice_stream returns early then.
    if (!in_range(channel, VOICE_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    close_voice_stream(channel);
    cancel_fade(FadeKind::Voice, channel);
    voice_stream_handles[channel] = open_stream(positional_driver, 'V', entry);
    voice_stream_entry[channel] = static_cast<i32>(entry);
}

void start_voice_stream(i8 channel) {
    if (!in_range(channel, VOICE_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    media::Stream* stream = voice_stream_handles[channel].load();
    if (!stream) return;
    media::start_stream(stream);
    trace_start("voice", channel, 'V', voice_stream_entry[channel].load());
}

// --- effect voices ----------------------------------------------------------------------

u8 play_effect(i32 entry, f32 x, f32 y, f32 z, f32 volume, i32 loops) {
    // Takes the first voice whose sample reports done and returns its index. A paused voice
    // reports stopped, so it is never taken. It returns 255 when the entry is outside the S
    // archive or every voice is busy; with voices 0-2 playing and 3 done, it returns 3.
    SoundLock lock(sound_mutex);
    if (entry < 0 || entry >= s_archive.count) return 255;
    for (int v = 0; v < EFFECT_VOICES; ++v) {
        if (media::sample_status(effect_samples[v]) != media::kStatusDone) continue;
        load_effect(static_cast<i8>(v), entry, x, y, z, volume);
        start_effect(static_cast<i8>(v), loops);
        return static_cast<u8>(v);
    }
    return 255;
}

void load_effect(i8 voice, i32 entry, f32 x, f32 y, f32 z, f32 volume) {
    if (!in_range(voice, EFFECT_VOICES)) return;
    // Volume and 3D placement are set before start_effect, and the entry is recorded even when the
    // file is missing.
    SoundLock lock(sound_mutex);
    // A fade left from the entry this voice played before is not this one's.
    cancel_fade(FadeKind::Effect, voice);
    load_sample(effect_samples[voice], &effect_memory[voice], 'S', entry);
    set_effect_volume(voice, volume);
    media::set_sample_3d_distances(effect_samples[voice], kMinDistance, kMaxDistance);
    media::set_sample_3d_position(effect_samples[voice], x, y, z);
    effect_entry[voice] = entry;
}

void start_effect(i8 voice, i32 loops) {
    // Loops are passed through as given. The trace only fires when the sample really plays, which
    // an empty sample from a missing entry does not.
    if (!in_range(voice, EFFECT_VOICES)) return;
    SoundLock lock(sound_mutex);
    media::Sample* sample = effect_samples[voice];
    media::set_sample_loop_count(sample, loops);
    if (sound_3d_enabled && occlusion_on) media::set_sample_occlusion(sample, kOcclusion);
    media::start_sample(sample);
    if (media::sample_status(sample) == media::kStatusPlaying) trace_start("effect", voice, 'S', effect_entry[voice]);
}

void set_effect_rate(i8 voice, i32 rate) {
    // Ignored while 3D sound is off.
    if (!in_range(voice, EFFECT_VOICES) || !sound_3d_enabled) return;
    SoundLock lock(sound_mutex);
    media::set_sample_playback_rate(effect_samples[voice], rate);
}

void wait_effect_done(i8 voice) {
    // Waits at most length times loops plus 1000 ms, with a loop count of 0 counted as 1: a 2500
    // ms sample with 3 loops gives 8500 ms. It returns early when the sample stops playing or a
    // quit is requested.
    if (!in_range(voice, EFFECT_VOICES)) return;
    i64 limit;
    {
        SoundLock lock(sound_mutex);
        media::Sample* sample = effect_samples[voice];
        if (media::sample_status(sample) != media::kStatusPlaying) return;
        i64 loops = media::sample_loop_count(sample);
        limit = static_cast<i64>(media::sample_length_ms(sample)) * (loops == 0 ? 1 : loops) + 1000;
    }
    // Frames go on meanwhile (the waiting pump moves the clock); the lock is
    // not held while pumping: the timer's fade steps need it.
    const u32 start = clock_ms();
    // Unsigned subtraction keeps the elapsed time right across a clock wrap.
    while (static_cast<u32>(clock_ms() - start) < limit && !quit_requested.load()) {
        pump_frame();
        SoundLock lock(sound_mutex);
        if (media::sample_status(effect_samples[voice]) != media::kStatusPlaying) return;
    }
}

// --- interface samples ----------------------------------------------------------------------

void play_ui_sample(i32 entry, i32 from_s, f32 volume) {
    // Always uses slot 0, so a new call reloads and cuts a slot-0 sample still playing. A nonzero
    // from_s reads from the S archive.
    if (!active()) return;
    SoundLock lock(sound_mutex);
    load_ui_sample(0, entry, from_s);
    set_ui_sample_volume(0, volume);
    start_ui_sample(0);
}

void load_ui_sample(i8 sample, i32 entry, i32 from_s) {
    if (!in_range(sample, UI_SAMPLES)) return;
    SoundLock lock(sound_mutex);
    // The entry and source are recorded after loading, even when the entry does not exist.
    load_sample(ui_samples[sample], &ui_sample_memory[sample], from_s ? 'S' : 'G', entry);
    ui_sample_entry[sample] = entry;
    ui_sample_from_s[sample] = from_s;
}

void start_ui_sample(i8 sample) {
    if (!in_range(sample, UI_SAMPLES)) return;
    SoundLock lock(sound_mutex);
    // The trace fires only when the sample actually started.
    media::start_sample(ui_samples[sample]);
    if (media::sample_status(ui_samples[sample]) == media::kStatusPlaying)
        trace_start("ui", sample, ui_sample_from_s[sample] ? 'S' : 'G', ui_sample_entry[sample]);
}

namespace {
void play_fixed_ui_sample(i8 sample, i32 entry) {
    // Loads from the G archive at full stored level.
    if (!active()) return;
    SoundLock lock(sound_mutex);
    load_ui_sample(sample, entry, 0);
    set_ui_sample_volume(sample, 1.0f);
    start_ui_sample(sample);
}
}  // namespace

// The click is slot 3 with G entry 2; the pause sound is slot 4 with G entry 8, and
// pause_all_sound leaves that slot playing.
void play_click_sample() { play_fixed_ui_sample(3, 2); }
void play_pause_sample() { play_fixed_ui_sample(4, 8); }

// --- room samples -------------------------------------------------------------------------------

void start_room_sample(i8 slot, f32 x, f32 y) { start_room_sample(slot, x, y, 100.0f); }

void start_room_sample(i8 slot, f32 x, f32 y, f32 z) {
    // The three-argument form places the sound at z = 100. A slot the chapter did not load is null
    // and nothing plays; the trace names its G entry, slot + 10.
    if (!active() || !in_range(slot, ROOM_SAMPLE_SLOTS)) return;
    SoundLock lock(sound_mutex);
    media::Sample* sample = room_samples[slot];
    if (!sample) return;
    media::set_sample_3d_position(sample, x, y, z);
    if (sound_3d_enabled) {
        if (room_reverb_on) apply_room_sample_reverb(slot);
        if (occlusion_on) media::set_sample_occlusion(sample, kOcclusion);
    }
    media::start_sample(sample);
    if (media::sample_status(sample) == media::kStatusPlaying) trace_start("room", slot, 'G', slot + 10);
}

void load_room_samples(u8 chapter) {
    // Frees first, so a chapter outside 1-6 leaves every slot empty. Chapter 1, with groups 0, 4
    // and 12, fills slots 0-3, 4-7 and 12-15 from G entries 10-13, 14-17 and 22-25.
    SoundLock lock(sound_mutex);
    free_room_samples();
    if (chapter < 1 || chapter > 6) return;
    for (int g = 0; g < room_sample_group_count[chapter - 1]; ++g) {
        int base = room_sample_groups[chapter - 1][g];
        for (int slot = base; slot < base + 4; ++slot) {
            media::Sample* sample = media::allocate_sample(positional_driver);
            room_samples[slot] = sample;
            load_sample(sample, &room_sample_memory[slot], 'G', slot + 10);
            // Loaded at master_volume times 0.8 and placed at the origin until start_room_sample
            // positions them.
            media::set_sample_volume_pan(sample, master_volume * 0.8f, 0.5f);
            media::set_sample_3d_distances(sample, kMinDistance, kMaxDistance);
            media::set_sample_3d_position(sample, 0.0f, 0.0f, 0.0f);
        }
    }
}

void free_room_samples() {
    SoundLock lock(sound_mutex);
    // Every slot is released, loaded or not, and the pointers are nulled so start_room_sample
    // treats the slots as empty.
    for (int slot = 0; slot < ROOM_SAMPLE_SLOTS; ++slot) {
        media::free_file(room_sample_memory[slot]);
        room_sample_memory[slot] = nullptr;
        media::release_sample(room_samples[slot]);
        room_samples[slot] = nullptr;
    }
}

// --- volumes and acoustics ------------------------------------------------------------------------

void set_music_volume(i8 channel, f32 volume) {
    if (!in_range(channel, MUSIC_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    // Level 0.6 with master 0.5 is applied as 0.3, or as 0 while music is disabled; pan stays
    // centred.
    volume = clamp_sound_level(volume);
    music_volume[channel] = volume;
    f32 applied = music_enabled ? volume * master_volume : 0.0f;
    media::set_sample_volume_pan(voice_of(music_stream_handles[channel]), applied, 0.5f);
}

void set_music_speaker_levels(i8 channel, const f32 levels[6]) {
    if (!in_range(channel, MUSIC_CHANNELS) || !levels) return;
    SoundLock lock(sound_mutex);
    media::MixBins bins{};
    // Each level is clamped and scaled by 32768 with rounding, so 0.5 gives 16384. The media
    // library folds the six levels into four stereo gains. music_volume is left alone, and
    // apply_master_volume does not redo this.
    for (int i = 0; i < 6; ++i) bins[i] = static_cast<u32>(clamp_sound_level(levels[i]) * 32768.0f + 0.5f);
    const media::StereoGains g = media::mix_bins_to_stereo(bins, 2);
    media::set_sample_channel_gains(voice_of(music_stream_handles[channel]), g.left_from_left, g.left_from_right,
                                    g.right_from_left, g.right_from_right);
    trace_line("music %d speakers %.2f %.2f %.2f %.2f %.2f %.2f", static_cast<int>(channel),
               static_cast<double>(levels[0]), static_cast<double>(levels[1]), static_cast<double>(levels[2]),
               static_cast<double>(levels[3]), static_cast<double>(levels[4]), static_cast<double>(levels[5]));
}

void set_sound_stream_volume(i8 channel, f32 volume, f32 pan) {
    if (!in_range(channel, SOUND_STREAM_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    volume = clamp_sound_level(volume);
    pan = clamp_sound_level(pan);
    sound_stream_volume[channel] = volume;
    sound_stream_pan[channel] = pan;
    // Level 1.0 with master 0.8 is applied as 0.72.
    media::set_sample_volume_pan(voice_of(sound_stream_handles[channel]), volume * master_volume * 0.9f, pan);
}

void set_voice_volume(i8 channel, f32 volume, f32 pan) {
    if (!in_range(channel, VOICE_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    volume = clamp_sound_level(volume);
    pan = clamp_sound_level(pan);
    voice_volume[channel] = volume;
    voice_pan[channel] = pan;
    // Applied as volume times master_volume at the given pan.
    media::set_sample_volume_pan(voice_of(voice_stream_handles[channel]), volume * master_volume, pan);
}

void set_effect_volume(i8 voice, f32 volume) {
    if (!in_range(voice, EFFECT_VOICES)) return;
    SoundLock lock(sound_mutex);
    volume = clamp_sound_level(volume);
    effect_volume[voice] = volume;
    // Pan stays centred; the 3D position set in load_effect places the sound.
    media::set_sample_volume_pan(effect_samples[voice], volume * master_volume, 0.5f);
}

void set_ui_sample_volume(i8 sample, f32 volume) {
    if (!in_range(sample, UI_SAMPLES)) return;
    SoundLock lock(sound_mutex);
    volume = clamp_sound_level(volume);
    ui_sample_volume[sample] = volume;
    media::set_sample_volume_pan(ui_samples[sample], volume * master_volume, 0.5f);
}

void set_room_sample_volume(f32 volume) {
    SoundLock lock(sound_mutex);
    volume = clamp_sound_level(volume);
    room_sample_volume = volume;
    // Sets every slot, loaded or empty.
    for (media::Sample* sample : room_samples)
        media::set_sample_volume_pan(sample, volume * master_volume * 0.8f, 0.5f);
}

// Fixed levels for slots 1 and 2. apply_master_volume calls both after its loop, so these two
// slots always end at 0.5 and 0.8.
void reset_ui_sample_1_volume() { set_ui_sample_volume(1, 0.5f); }
void reset_ui_sample_2_volume() { set_ui_sample_volume(2, 0.8f); }

void set_video_sound_volume(f32 level) {
    SoundLock lock(sound_mutex);
    // The video driver's master level is the clamped level times 0.8.
    media::set_master_volume(video_sound_driver, clamp_sound_level(level) * 0.8f);
}

void apply_master_volume() {
    SoundLock lock(sound_mutex);
    // Reapplies every stored level so a new master_volume takes effect. Video sound gets
    // master_volume itself, and the scene streams are handled by their own call.
    for (int c = 0; c < MUSIC_CHANNELS; ++c) set_music_volume(static_cast<i8>(c), music_volume[c]);
    for (int v = 0; v < EFFECT_VOICES; ++v) set_effect_volume(static_cast<i8>(v), effect_volume[v]);
    for (int s = 0; s < UI_SAMPLES; ++s) set_ui_sample_volume(static_cast<i8>(s), ui_sample_volume[s]);
    for (int c = 0; c < VOICE_CHANNELS; ++c) set_voice_volume(static_cast<i8>(c), voice_volume[c], voice_pan[c]);
    for (int c = 0; c < SOUND_STREAM_CHANNELS; ++c)
        set_sound_stream_volume(static_cast<i8>(c), sound_stream_volume[c], sound_stream_pan[c]);
    set_room_sample_volume(room_sample_volume);
    reset_ui_sample_1_volume();
    reset_ui_sample_2_volume();
    set_video_sound_volume(master_volume);
    apply_scene_stream_volumes();
}

void set_listener_position(f32 x, f32 y) {
    SoundLock lock(sound_mutex);
    // The listener stays at depth z = 0.
    media::set_listener_position(positional_driver, x, y, 0.0f);
}

void set_room_acoustics(f32 reverb_time, f32 predelay, f32 damping, u8 room_type) {
    // Both the interface and positional drivers get the same reverb, differing only in the second
    // level (0.4 against 0.5). The stream drivers get none, and room_reverb_on is not changed
    // here.
    SoundLock lock(sound_mutex);
    room_reverb_time = reverb_time;
    room_reverb_predelay = predelay;
    room_reverb_damping = damping;
    room_reverb_type = room_type;
    media::set_room_type(ui_driver, room_type);
    media::set_master_reverb(ui_driver, reverb_time, predelay, damping);
    media::set_master_reverb_levels(ui_driver, 1.0f, 0.4f);
    media::set_room_type(positional_driver, room_type);
    media::set_master_reverb(positional_driver, reverb_time, predelay, damping);
    media::set_master_reverb_levels(positional_driver, 1.0f, 0.5f);
}

void disable_room_reverb() {
    SoundLock lock(sound_mutex);
    // Only room samples lose their wet level; a voice already playing keeps the reverb it started
    // with.
    if (!room_reverb_on) return;
    for (media::Sample* sample : room_samples) media::set_sample_reverb_levels(sample, 1.0f, 0.0f);
    room_reverb_on = 0;
}

void apply_voice_reverb(i8 channel) {
    if (!in_range(channel, VOICE_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    // The wet level depends on the player's depth and is clamped to 0.2-0.7.
    media::set_sample_reverb_levels(voice_of(voice_stream_handles[channel]), 1.0f, depth_wet_level(0.2f, 0.7f));
}

void apply_room_sample_reverb(i8 slot) {
    if (!in_range(slot, ROOM_SAMPLE_SLOTS)) return;
    SoundLock lock(sound_mutex);
    // The wet level depends on the player's depth and is clamped to 0.4-1.0.
    media::set_sample_reverb_levels(room_samples[slot], 1.0f, depth_wet_level(0.4f, 1.0f));
}

// --- stopping -----------------------------------------------------------------------------------------

void close_music_stream(i8 channel) {
    if (!in_range(channel, MUSIC_CHANNELS)) return;
    // Does nothing on an empty channel. The fade is cancelled before the stream closes so a timer
    // step never reaches the closed handle.
    SoundLock lock(sound_mutex);
    media::Stream* stream = music_stream_handles[channel].load();
    if (!stream) return;
    cancel_fade(FadeKind::Music, channel);
    media::close_stream(stream);
    music_stream_handles[channel] = nullptr;
    music_stream_entry[channel] = -1;
}

void close_sound_stream(i8 channel) {
    if (!in_range(channel, SOUND_STREAM_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    // Cancels the channel's fade whether or not a stream is open.
    cancel_fade(FadeKind::SoundStream, channel);
    media::close_stream(sound_stream_handles[channel].load());
    sound_stream_handles[channel] = nullptr;
    sound_stream_entry[channel] = -1;
}

void close_sound_streams() {
    // Locks once per channel through close_sound_stream.
    for (int c = 0; c < SOUND_STREAM_CHANNELS; ++c) close_sound_stream(static_cast<i8>(c));
}

void close_voice_stream(i8 channel) {
    if (!in_range(channel, VOICE_CHANNELS)) return;
    // Does nothing on an empty channel; otherwise the fade is cancelled before the stream closes.
    SoundLock lock(sound_mutex);
    media::Stream* stream = voice_stream_handles[channel].load();
    if (!stream) return;
    cancel_fade(FadeKind::Voice, channel);
    media::close_stream(stream);
    voice_stream_handles[channel] = nullptr;
    voice_stream_entry[channel] = -1;
}

void stop_effect(i8 voice) {
    if (!in_range(voice, EFFECT_VOICES)) return;
    SoundLock lock(sound_mutex);
    // Ends the sample but keeps its memory and entry until the voice is loaded again.
    media::end_sample(effect_samples[voice]);
}

void stop_ui_sample(i8 sample) {
    if (!in_range(sample, UI_SAMPLES)) return;
    SoundLock lock(sound_mutex);
    media::end_sample(ui_samples[sample]);
}

void stop_room_sample(i8 slot) {
    if (!in_range(slot, ROOM_SAMPLE_SLOTS)) return;
    SoundLock lock(sound_mutex);
    media::end_sample(room_samples[slot]);
}

void stop_all_sound() {
    // Streams are closed and their handles dropped, while samples are only ended and keep their
    // memory.
    SoundLock lock(sound_mutex);
    for (int c = 0; c < MUSIC_CHANNELS; ++c) close_music_stream(static_cast<i8>(c));
    for (int v = 0; v < EFFECT_VOICES; ++v) stop_effect(static_cast<i8>(v));
    for (int s = 0; s < UI_SAMPLES; ++s) stop_ui_sample(static_cast<i8>(s));
    for (int c = 0; c < VOICE_CHANNELS; ++c) close_voice_stream(static_cast<i8>(c));
    for (int s = 0; s < ROOM_SAMPLE_SLOTS; ++s) stop_room_sample(static_cast<i8>(s));
    close_sound_streams();
    close_scene_streams();
}

// --- pausing --------------------------------------------------------------------------------------------

namespace {
bool stream_playing(const std::atomic<media::Stream*>& handle) {
    return media::stream_status(handle.load()) == media::kStatusPlaying;
}
bool stream_paused(const std::atomic<media::Stream*>& handle) {
    // True only for an open handle reported stopped, so an empty channel is never resumed.
    return handle.load() && media::stream_status(handle.load()) == media::kStatusStopped;
}
void stop_if_playing(media::Sample* sample) {
    // Only playing samples are stopped; samples use stop and resume where streams use
    // pause_stream.
    if (media::sample_status(sample) == media::kStatusPlaying) media::stop_sample(sample);
}
void resume_if_stopped(media::Sample* sample) {
    if (media::sample_status(sample) == media::kStatusStopped) media::resume_sample(sample);
}
}  // namespace

void pause_music_stream(i8 channel) {
    if (!in_range(channel, MUSIC_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    // Its fade is paused too, so the fade goes on from the same point when the music resumes.
    if (!stream_playing(music_stream_handles[channel])) return;
    media::pause_stream(music_stream_handles[channel].load(), true);
    pause_fade(FadeKind::Music, channel);
}

void resume_music_stream(i8 channel) {
    if (!in_range(channel, MUSIC_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    // Acts only on an open stream that reports stopped.
    if (!stream_paused(music_stream_handles[channel])) return;
    // Its volume again, so that a music option changed meanwhile takes effect.
    set_music_volume(channel, music_volume[channel]);
    media::pause_stream(music_stream_handles[channel].load(), false);
    resume_fade(FadeKind::Music, channel);
}

void pause_sound_stream(i8 channel) {
    if (!in_range(channel, SOUND_STREAM_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    // Sound streams have no fade to pause.
    if (stream_playing(sound_stream_handles[channel])) media::pause_stream(sound_stream_handles[channel].load(), true);
}

void resume_sound_stream(i8 channel) {
    if (!in_range(channel, SOUND_STREAM_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    if (stream_paused(sound_stream_handles[channel])) media::pause_stream(sound_stream_handles[channel].load(), false);
}

void pause_voice_stream(i8 channel) {
    if (!in_range(channel, VOICE_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    if (stream_playing(voice_stream_handles[channel])) media::pause_stream(voice_stream_handles[channel].load(), true);
}

void resume_voice_stream(i8 channel) {
    if (!in_range(channel, VOICE_CHANNELS)) return;
    SoundLock lock(sound_mutex);
    if (stream_paused(voice_stream_handles[channel])) media::pause_stream(voice_stream_handles[channel].load(), false);
}

void pause_effect(i8 voice) {
    if (!in_range(voice, EFFECT_VOICES)) return;
    SoundLock lock(sound_mutex);
    stop_if_playing(effect_samples[voice]);
}

void resume_effect(i8 voice) {
    if (!in_range(voice, EFFECT_VOICES)) return;
    SoundLock lock(sound_mutex);
    resume_if_stopped(effect_samples[voice]);
}

void pause_ui_sample(i8 sample) {
    if (!in_range(sample, UI_SAMPLES)) return;
    SoundLock lock(sound_mutex);
    stop_if_playing(ui_samples[sample]);
}

void resume_ui_sample(i8 sample) {
    if (!in_range(sample, UI_SAMPLES)) return;
    SoundLock lock(sound_mutex);
    resume_if_stopped(ui_samples[sample]);
}

void pause_room_sample(i8 slot) {
    if (!in_range(slot, ROOM_SAMPLE_SLOTS)) return;
    SoundLock lock(sound_mutex);
    stop_if_playing(room_samples[slot]);
}

void resume_room_sample(i8 slot) {
    if (!in_range(slot, ROOM_SAMPLE_SLOTS)) return;
    SoundLock lock(sound_mutex);
    resume_if_stopped(room_samples[slot]);
}

void pause_all_sound() {
    // Every kind is paused before sound_paused is set, and a playing video is paused with them.
    SoundLock lock(sound_mutex);
    for (int c = 0; c < MUSIC_CHANNELS; ++c) pause_music_stream(static_cast<i8>(c));
    for (int v = 0; v < EFFECT_VOICES; ++v) pause_effect(static_cast<i8>(v));
    // Not sample 4: the pause sound itself goes on.
    for (int s = 0; s < 4; ++s) pause_ui_sample(static_cast<i8>(s));
    for (int c = 0; c < VOICE_CHANNELS; ++c) pause_voice_stream(static_cast<i8>(c));
    for (int c = 0; c < SOUND_STREAM_CHANNELS; ++c) pause_sound_stream(static_cast<i8>(c));
    for (int s = 0; s < ROOM_SAMPLE_SLOTS; ++s) pause_room_sample(static_cast<i8>(s));
    pause_scene_streams();
    if (video_playing) pause_video(1);
    sound_paused = 1;
}

void resume_all_sound() {
    // All interface slots are included here, but slot 4, left playing by pause_all_sound, resumes
    // only if it reports stopped.
    SoundLock lock(sound_mutex);
    for (int c = 0; c < MUSIC_CHANNELS; ++c) resume_music_stream(static_cast<i8>(c));
    for (int v = 0; v < EFFECT_VOICES; ++v) resume_effect(static_cast<i8>(v));
    for (int s = 0; s < UI_SAMPLES; ++s) resume_ui_sample(static_cast<i8>(s));
    for (int c = 0; c < VOICE_CHANNELS; ++c) resume_voice_stream(static_cast<i8>(c));
    for (int c = 0; c < SOUND_STREAM_CHANNELS; ++c) resume_sound_stream(static_cast<i8>(c));
    for (int s = 0; s < ROOM_SAMPLE_SLOTS; ++s) resume_room_sample(static_cast<i8>(s));
    resume_scene_streams();
    if (video_playing) pause_video(0);
    sound_paused = 0;
}
