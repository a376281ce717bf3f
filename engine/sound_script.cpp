// The channel queries and settings room scripts use directly, and the scene
// streams of the help scene and the interludes.
#include "engine/sound.h"
#include "engine/sound_archive.h"
#include "engine/trace.h"

// Example: -0.3 gives 0, 1.7 gives 1, and 0.4 stays 0.4. This clamp is used for volumes, pans and
// occlusion.
f32 clamp_sound_level(f32 level) {
    if (!(level > 0.0f)) return 0.0f;  // NaN too
    return level > 1.0f ? 1.0f : level;
}

namespace {

// Channels are u8, so only the upper bound needs checking. Out-of-range callers get
// SOUND_STATUS_DONE, 0 or no effect, without sound_mutex being taken.
bool music_channel(u8 channel) { return channel < MUSIC_CHANNELS; }
bool sound_channel(u8 channel) { return channel < SOUND_STREAM_CHANNELS; }
bool voice_channel(u8 channel) { return channel < VOICE_CHANNELS; }
bool effect_voice(u8 voice) { return voice < EFFECT_VOICES; }

i32 status_of(const std::atomic<media::Stream*>& handle) {
    SoundLock lock(sound_mutex);
    // A channel without a stream answers as finished.
    media::Stream* stream = handle.load();
    return stream ? media::stream_status(stream) : SOUND_STATUS_DONE;
}

i32 position_of(const std::atomic<media::Stream*>& handle) {
    SoundLock lock(sound_mutex);
    return media::stream_ms_position(handle.load());
}

// A negative position is moved to the start of the stream.
void place(const std::atomic<media::Stream*>& handle, i32 ms) {
    SoundLock lock(sound_mutex);
    media::set_stream_ms_position(handle.load(), ms < 0 ? 0 : ms);
}

}  // namespace

i32 music_stream_status(u8 channel) {
    return music_channel(channel) ? status_of(music_stream_handles[channel]) : SOUND_STATUS_DONE;
}
i32 music_stream_ms_position(u8 channel) {
    return music_channel(channel) ? position_of(music_stream_handles[channel]) : 0;
}
void set_music_stream_ms_position(u8 channel, i32 ms) {
    if (music_channel(channel)) place(music_stream_handles[channel], ms);
}
i32 sound_stream_ms_position(u8 channel) {
    return sound_channel(channel) ? position_of(sound_stream_handles[channel]) : 0;
}
void set_sound_stream_ms_position(u8 channel, i32 ms) {
    if (sound_channel(channel)) place(sound_stream_handles[channel], ms);
}
i32 voice_stream_ms_position(u8 channel) {
    return voice_channel(channel) ? position_of(voice_stream_handles[channel]) : 0;
}
void set_voice_stream_ms_position(u8 channel, i32 ms) {
    if (voice_channel(channel)) place(voice_stream_handles[channel], ms);
}

// --- effect voices -------------------------------------------------------------------

i32 effect_status(u8 voice) {
    if (!effect_voice(voice)) return SOUND_STATUS_DONE;
    SoundLock lock(sound_mutex);
    return media::sample_status(effect_samples[voice]);
}

// Both values are read under one lock, so total and current belong to the same moment. An invalid
// voice reports 0 for both, and either out pointer may be null to skip that value.
void effect_ms_position(u8 voice, i32* total_ms, i32* current_ms) {
    i32 total = 0, current = 0;
    if (effect_voice(voice)) {
        SoundLock lock(sound_mutex);
        total = media::sample_length_ms(effect_samples[voice]);
        current = media::sample_ms_position(effect_samples[voice]);
    }
    if (total_ms) *total_ms = total;
    if (current_ms) *current_ms = current;
}

void set_effect_3d_position(u8 voice, f32 x, f32 y, f32 z) {
    if (!effect_voice(voice)) return;
    SoundLock lock(sound_mutex);
    media::set_sample_3d_position(effect_samples[voice], x, y, z);
}

void set_effect_occlusion(u8 voice, f32 occlusion) {
    if (!effect_voice(voice)) return;
    SoundLock lock(sound_mutex);
    media::set_sample_occlusion(effect_samples[voice], clamp_sound_level(occlusion));
}

// --- scene streams ---------------------------------------------------------------------

namespace {

// One slot of the scene stream table. close_slot and forget_scene_streams reset the whole slot,
// which makes its handle 0 and so frees it.
struct SceneStream {
    media::Stream* stream;
    u32 handle;  // 0: the slot is free
    i32 entry;
    f32 volume, pan;
    bool paused;  // paused by pause_all_sound (not by its own end)
};
SceneStream scene_streams[SCENE_STREAMS];
// Handles carry the slot in their low 4 bits and a count above, so that a
// handle of a closed stream never names the slot's next stream.
u32 scene_stream_serial;

// Decodes a handle to its slot and accepts it only while the slot still holds that exact handle.
// Example: serial 3 in slot 2 gives handle (3 << 4) | 3 = 51; after a close and a reopen with
// serial 4 the slot holds 67, so 51 is rejected. A handle whose low bits are 0 wraps slot to
// 0xFFFFFFFF and fails the range test.
SceneStream* scene_stream(u32 handle) {
    u32 slot = (handle & 15u) - 1u;
    if (handle == 0 || slot >= SCENE_STREAMS || scene_streams[slot].handle != handle) return nullptr;
    return &scene_streams[slot];
}

// The scaling by master_volume happens only here, so a change of master_volume reaches open scene
// streams only through apply_scene_stream_volumes or a resume.
void apply_volume(SceneStream& s) {
    media::set_sample_volume_pan(media::stream_sample(s.stream), s.volume * master_volume, s.pan);
}

void close_slot(SceneStream& s) {
    media::close_stream(s.stream);
    s = SceneStream{};
}

}  // namespace

// Returns 0 in five cases: the entry id does not fit in i32, the archive has no name for it, there
// is no stream driver, opening fails, or every slot is busy. The stream is opened but not started;
// it sits at full volume and centred until start_scene_stream.
u32 open_scene_stream(u32 entry) {
    SoundLock lock(sound_mutex);
    const char* name = entry <= 0x7FFFFFFFu ? archive_entry_name(g_archive, static_cast<i32>(entry)) : nullptr;
    if (!name || !stream_driver) return 0;
    for (int slot = 0; slot < SCENE_STREAMS; ++slot) {
        SceneStream& s = scene_streams[slot];
        if (s.handle) continue;
        media::Stream* stream = media::open_stream(stream_driver, name);
        if (!stream) return 0;
        ++scene_stream_serial;
        // Wrapping at 0x0FFFFFFF keeps the shift by 4 from losing bits. The low bits hold slot +
        // 1, which keeps every handle non-zero and fits in four bits for at most 15 slots.
        if (scene_stream_serial > 0x0FFFFFFFu) scene_stream_serial = 1;
        s.stream = stream;
        s.handle = (scene_stream_serial << 4) | static_cast<u32>(slot + 1);
        s.entry = static_cast<i32>(entry);
        s.volume = 1.0f;
        s.pan = 0.5f;
        s.paused = false;
        apply_volume(s);
        return s.handle;
    }
    return 0;
}

void set_scene_stream_loop_count(u32 stream, i32 loops) {
    SoundLock lock(sound_mutex);
    // A negative loop count becomes 1.
    if (SceneStream* s = scene_stream(stream)) media::set_stream_loop_count(s->stream, loops < 0 ? 1 : loops);
}

void set_scene_stream_volume_pan(u32 stream, f32 volume, f32 pan) {
    SoundLock lock(sound_mutex);
    SceneStream* s = scene_stream(stream);
    if (!s) return;
    s->volume = clamp_sound_level(volume);
    s->pan = clamp_sound_level(pan);
    apply_volume(*s);
}

void start_scene_stream(u32 stream) {
    SoundLock lock(sound_mutex);
    SceneStream* s = scene_stream(stream);
    if (!s) return;
    // Clearing paused here stops a later resume_scene_streams from acting on a stream that was
    // started explicitly.
    s->paused = false;
    media::start_stream(s->stream);
    trace_line("sound scene %d G%d", static_cast<int>(s - scene_streams), static_cast<int>(s->entry));
}

void close_scene_stream(u32 stream) {
    SoundLock lock(sound_mutex);
    if (SceneStream* s = scene_stream(stream)) close_slot(*s);
}

i32 scene_stream_status(u32 stream) {
    SoundLock lock(sound_mutex);
    SceneStream* s = scene_stream(stream);
    return s ? media::stream_status(s->stream) : SOUND_STATUS_DONE;
}

i32 scene_stream_ms_position(u32 stream) {
    SoundLock lock(sound_mutex);
    SceneStream* s = scene_stream(stream);
    return s ? media::stream_ms_position(s->stream) : 0;
}

void set_scene_stream_ms_position(u32 stream, i32 ms) {
    SoundLock lock(sound_mutex);
    if (SceneStream* s = scene_stream(stream)) media::set_stream_ms_position(s->stream, ms < 0 ? 0 : ms);
}

media::Stream* scene_stream_media(u32 stream) {
    SoundLock lock(sound_mutex);
    SceneStream* s = scene_stream(stream);
    return s ? s->stream : nullptr;
}

// Only streams playing at that moment are paused and marked, so resume_scene_streams leaves
// finished or stopped streams alone.
void pause_scene_streams() {
    SoundLock lock(sound_mutex);
    for (SceneStream& s : scene_streams) {
        if (!s.handle || media::stream_status(s.stream) != SOUND_STATUS_PLAYING) continue;
        media::pause_stream(s.stream, true);
        s.paused = true;
    }
}

// The volume is applied again before unpausing, so a master_volume change made during the pause is
// heard at once.
void resume_scene_streams() {
    SoundLock lock(sound_mutex);
    for (SceneStream& s : scene_streams) {
        if (!s.handle || !s.paused) continue;
        s.paused = false;
        apply_volume(s);
        media::pause_stream(s.stream, false);
    }
}

void close_scene_streams() {
    SoundLock lock(sound_mutex);
    for (SceneStream& s : scene_streams)
        if (s.handle) close_slot(s);
}

void apply_scene_stream_volumes() {
    SoundLock lock(sound_mutex);
    for (SceneStream& s : scene_streams)
        if (s.handle) apply_volume(s);
}

void forget_scene_streams() {
    SoundLock lock(sound_mutex);
    // The mixer has freed (or never made) every stream: only the table goes.
    for (SceneStream& s : scene_streams) s = SceneStream{};
}
