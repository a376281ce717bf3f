/*
 * Saves and restores a saved game's sound state as one fixed-size record at buffer + *position.
 * take_sound_snapshot writes the globals and each channel's mixer state under sound_mutex.
 * restore_sound_snapshot stops all sound, reads the same fields in the same order, turns
 * out-of-range ids, statuses, channels and volumes into "none" or 0-1, and fills the globals and
 * the restore_* tables. reopen_sound_from_snapshot then opens channels from those tables, so it
 * depends on a preceding restore. The write and read sequences must match field for field, since
 * both advance *position by the full SOUND_SNAPSHOT_SIZE.
 */
#include "engine/sound_snapshot.h"

#include "chapters/ambience.h"
#include "engine/archive.h"
#include "engine/sound.h"
#include "engine/sound_fades.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "platform/little_endian.h"

MusicChannelRecord restore_music[4];
SoundStreamRecord restore_sound_streams[4];
UiSampleRecord restore_ui_samples[5];
EffectVoiceRecord restore_effects[10];
RoomSlotRecord restore_room_slots[80];
VoiceStreamRecord restore_voices[2];
// Stays at full volume until a snapshot is read.
f32 restore_room_sample_volume = 1.0f;

namespace {

// A status a channel can have had, or -1 ("none").
i32 known_status(i32 status) {
    // Any other value, including the -1 saved for a channel without a stream, becomes -1, which
    // makes reopen_sound_from_snapshot skip a music, voice or sound stream channel.
    return status == media::kStatusDone || status == media::kStatusPlaying || status == media::kStatusStopped
               ? status
               : -1;
}

// An entry id within the archive's capacity, or -1 ("none").
i32 known_entry(i32 entry, i32 capacity) { return entry >= 0 && entry < capacity ? entry : -1; }

// A saved channel number at or above the count reads back as 255.
u8 known_channel(u8 channel, int count) { return channel < count ? channel : 255; }

// Volumes and pans within 0-1; anything else (also not a number) 0.
f32 unit(f32 v) { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; }

// A missing stream or sample is saved as status -1, which known_status keeps as -1 on reading.
i32 stream_status_or_none(media::Stream* stream) { return stream ? media::stream_status(stream) : -1; }
i32 sample_status_or_none(media::Sample* sample) { return sample ? media::sample_status(sample) : -1; }

}  // namespace

void take_sound_snapshot(u8* buffer, u32* position) {
    SoundLock lock(sound_mutex);
    le::Writer w(buffer + *position, SOUND_SNAPSHOT_SIZE);
    w.write_f32(master_volume);
    w.write_u32(sound_paused);
    w.write_u8(current_music_channel);
    w.write_u8(previous_music_channel);
    for (auto& entry : music_stream_entry) w.write_i32(entry.load());
    w.write_u16(ambience_countdown);
    w.write_u16(room_sound_countdown);
    for (int c = 0; c < MUSIC_CHANNELS; ++c) {
        media::Stream* stream = music_stream_handles[c].load();
        w.write_i32(stream_status_or_none(stream));
        w.write_i32(media::stream_loop_count(stream));
        w.write_i32(media::stream_ms_position(stream));
        w.write_f32(music_volume[c]);
        // Only the fade's end, remaining time and close flag are saved; when the fade is rebuilt,
        // its start is taken from the channel's saved volume.
        w.write_f32(music_fades[c].end_volume);
        w.write_u32(music_fades[c].remaining);
        w.write_u32(music_fades[c].close_at_end);
    }
    w.write_u8(current_sound_channel);
    w.write_u8(previous_sound_channel);
    for (auto& entry : sound_stream_entry) w.write_i32(entry.load());
    for (int c = 0; c < SOUND_STREAM_CHANNELS; ++c) {
        media::Stream* stream = sound_stream_handles[c].load();
        w.write_i32(stream_status_or_none(stream));
        w.write_i32(media::stream_loop_count(stream));
        w.write_i32(media::stream_ms_position(stream));
        w.write_f32(sound_stream_volume[c]);
        w.write_f32(sound_stream_fades[c].end_volume);
        // The pan sits between the fade end and the remaining time, and restore_sound_snapshot
        // reads it from that same place.
        w.write_f32(sound_stream_pan[c]);
        w.write_u32(sound_stream_fades[c].remaining);
        w.write_u32(sound_stream_fades[c].close_at_end);
    }
    for (i32 entry : ui_sample_entry) w.write_i32(entry);
    for (i32 flag : ui_sample_from_s) w.write_i32(flag);
    for (int s = 0; s < UI_SAMPLES; ++s) {
        w.write_i32(sample_status_or_none(ui_samples[s]));
        w.write_i32(media::sample_loop_count(ui_samples[s]));
        w.write_i32(media::sample_ms_position(ui_samples[s]));
        w.write_f32(ui_sample_volume[s]);
    }
    for (i32 entry : effect_entry) w.write_i32(entry);
    for (int v = 0; v < EFFECT_VOICES; ++v) {
        media::Sample* sample = effect_samples[v];
        f32 x, y, z;
        media::sample_3d_position(sample, &x, &y, &z);
        w.write_i32(sample_status_or_none(sample));
        w.write_i32(media::sample_loop_count(sample));
        // Effect voices save a byte position, unlike the millisecond positions of streams and UI
        // samples.
        w.write_u32(media::sample_position(sample));
        w.write_f32(effect_volume[v]);
        w.write_f32(x);
        w.write_f32(y);
        w.write_f32(z);
    }
    w.write_f32(room_sample_volume);
    // Room slots save no loop count or volume of their own; the single room_sample_volume above
    // covers them all.
    for (media::Sample* sample : room_samples) {
        f32 x, y, z;
        media::sample_3d_position(sample, &x, &y, &z);
        w.write_i32(sample_status_or_none(sample));
        w.write_u32(media::sample_position(sample));
        w.write_f32(x);
        w.write_f32(y);
        w.write_f32(z);
    }
    for (auto& entry : voice_stream_entry) w.write_i32(entry.load());
    for (int c = 0; c < VOICE_CHANNELS; ++c) {
        media::Stream* stream = voice_stream_handles[c].load();
        w.write_i32(stream_status_or_none(stream));
        w.write_i32(media::stream_ms_position(stream));
        w.write_f32(voice_volume[c]);
        w.write_f32(voice_pan[c]);
    }
    w.write_u32(room_reverb_on);
    w.write_f32(room_reverb_time);
    w.write_f32(room_reverb_predelay);
    w.write_f32(room_reverb_damping);
    w.write_u8(room_reverb_type);
    *position += SOUND_SNAPSHOT_SIZE;
}

void restore_sound_snapshot(const u8* buffer, u32* position) {
    SoundLock lock(sound_mutex);
    // Sound is stopped before any value read from the record overwrites the globals.
    stop_all_sound();
    le::Reader r(buffer + *position, SOUND_SNAPSHOT_SIZE);
    r.skip(4);  // the master volume always comes from the current options
    sound_paused = r.read_u32();
    current_music_channel = known_channel(r.read_u8(), MUSIC_CHANNELS);
    previous_music_channel = known_channel(r.read_u8(), MUSIC_CHANNELS);
    // Entry capacities differ by kind: 30 for music, 300 for sound streams and effects, 12000 for
    // voices. So a saved music id of 30 reads back as -1.
    for (auto& entry : music_stream_entry) entry = known_entry(r.read_i32(), 30);
    ambience_countdown = r.read_u16();
    room_sound_countdown = r.read_u16();
    for (MusicChannelRecord& m : restore_music) {
        m.status = known_status(r.read_i32());
        m.loops = r.read_i32();
        m.position_ms = r.read_i32();
        m.volume = unit(r.read_f32());
        m.fade_end = unit(r.read_f32());
        m.fade_remaining = r.read_u32();
        m.fade_close = r.read_u32();
    }
    current_sound_channel = known_channel(r.read_u8(), SOUND_STREAM_CHANNELS);
    previous_sound_channel = known_channel(r.read_u8(), SOUND_STREAM_CHANNELS);
    for (auto& entry : sound_stream_entry) entry = known_entry(r.read_i32(), 300);
    for (SoundStreamRecord& s : restore_sound_streams) {
        s.status = known_status(r.read_i32());
        s.loops = r.read_i32();
        s.position_ms = r.read_i32();
        s.volume = unit(r.read_f32());
        s.fade_end = unit(r.read_f32());
        s.pan = unit(r.read_f32());
        s.fade_remaining = r.read_u32();
        s.fade_close = r.read_u32();
    }
    // In the record the UI entry ids come before their from_s flags, yet each flag picks the
    // capacity (300 or 150), so the ids are held here until the flags are read. Example: id 200 is
    // kept with a flag of 1 and becomes -1 with a flag of 0.
    i32 ui_entries[UI_SAMPLES];
    for (i32& entry : ui_entries) entry = r.read_i32();
    for (int s = 0; s < UI_SAMPLES; ++s) {
        ui_sample_from_s[s] = r.read_i32();
        ui_sample_entry[s] = known_entry(ui_entries[s], ui_sample_from_s[s] ? 300 : 150);
    }
    for (UiSampleRecord& u : restore_ui_samples) {
        u.status = known_status(r.read_i32());
        u.loops = r.read_i32();
        u.position_ms = r.read_i32();
        u.volume = unit(r.read_f32());
    }
    for (i32& entry : effect_entry) entry = known_entry(r.read_i32(), 300);
    for (EffectVoiceRecord& e : restore_effects) {
        e.status = known_status(r.read_i32());
        e.loops = r.read_i32();
        e.position_bytes = r.read_u32();
        e.volume = unit(r.read_f32());
        e.x = r.read_f32();
        e.y = r.read_f32();
        e.z = r.read_f32();
    }
    restore_room_sample_volume = unit(r.read_f32());
    for (RoomSlotRecord& slot : restore_room_slots) {
        slot.status = known_status(r.read_i32());
        slot.position_bytes = r.read_u32();
        slot.x = r.read_f32();
        slot.y = r.read_f32();
        slot.z = r.read_f32();
    }
    for (auto& entry : voice_stream_entry) entry = known_entry(r.read_i32(), 12000);
    for (VoiceStreamRecord& v : restore_voices) {
        v.status = known_status(r.read_i32());
        v.position_ms = r.read_i32();
        v.volume = unit(r.read_f32());
        v.pan = unit(r.read_f32());
    }
    room_reverb_on = r.read_u32();
    room_reverb_time = r.read_f32();
    room_reverb_predelay = r.read_f32();
    room_reverb_damping = r.read_f32();
    room_reverb_type = r.read_u8();
    *position += SOUND_SNAPSHOT_SIZE;
}

void reopen_sound_from_snapshot() {
    SoundLock lock(sound_mutex);
    // Music: open, loop count, volume, position, and a fade that had time left.
    for (int c = 0; c < MUSIC_CHANNELS; ++c) {
        const MusicChannelRecord& m = restore_music[c];
        i32 entry = music_stream_entry[c].load();
        // A channel is reopened only when it has both a valid entry and a known status. Otherwise
        // its entry is cleared to -1, so the next snapshot also records it as empty.
        if (entry < 0 || m.status < 0) {
            music_stream_entry[c] = -1;
            continue;
        }
        i8 channel = static_cast<i8>(c);
        open_music_stream_m(channel, static_cast<u32>(entry));
        trace_line("sound music %d M%d", c, entry);
        media::Stream* stream = music_stream_handles[c].load();
        media::set_stream_loop_count(stream, m.loops);
        set_music_volume(channel, m.volume);
        media::set_stream_ms_position(stream, m.position_ms);
        // The fade restarts from the saved volume over the saved remaining time. Example: 0.6 to
        // 0.0 with 300 ms left becomes 30 steps of 0.02.
        if (m.fade_remaining != 0 && m.volume != m.fade_end)
            fade_music_stream(channel, m.volume, m.fade_end, m.fade_remaining, m.fade_close);
    }
    for (int v = 0; v < EFFECT_VOICES; ++v) {
        const EffectVoiceRecord& e = restore_effects[v];
        // Effects depend only on the entry id, not on the status; a voice without an entry has its
        // loaded file freed. The 3D position and volume go to load_effect, and the loop count and
        // byte position are set afterwards.
        if (effect_entry[v] < 0) {
            media::free_file(effect_memory[v]);
            effect_memory[v] = nullptr;
            continue;
        }
        i8 voice = static_cast<i8>(v);
        load_effect(voice, effect_entry[v], e.x, e.y, e.z, e.volume);
        trace_line("sound effect %d S%d", v, effect_entry[v]);
        media::set_sample_loop_count(effect_samples[v], e.loops);
        media::set_sample_position(effect_samples[v], e.position_bytes);
    }
    for (int s = 0; s < UI_SAMPLES; ++s) {
        const UiSampleRecord& u = restore_ui_samples[s];
        if (ui_sample_entry[s] < 0) {
            media::free_file(ui_sample_memory[s]);
            ui_sample_memory[s] = nullptr;
            continue;
        }
        i8 sample = static_cast<i8>(s);
        load_ui_sample(sample, ui_sample_entry[s], ui_sample_from_s[s]);
        trace_line("sound ui %d %c%d", s, ui_sample_from_s[s] ? 'S' : 'G', ui_sample_entry[s]);
        media::set_sample_loop_count(ui_samples[s], u.loops);
        // UI samples 1 and 2 get their volume from their own reset calls instead of the saved
        // volume.
        if (s == 1)
            reset_ui_sample_1_volume();
        else if (s == 2)
            reset_ui_sample_2_volume();
        else
            set_ui_sample_volume(sample, u.volume);
        media::set_sample_ms_position(ui_samples[s], u.position_ms);
    }
    for (int c = 0; c < VOICE_CHANNELS; ++c) {
        const VoiceStreamRecord& v = restore_voices[c];
        i32 entry = voice_stream_entry[c].load();
        if (entry < 0 || v.status < 0) {
            voice_stream_entry[c] = -1;
            continue;
        }
        i8 channel = static_cast<i8>(c);
        open_voice_stream(channel, static_cast<u32>(entry));
        trace_line("sound voice %d V%d", c, entry);
        set_voice_volume(channel, v.volume, v.pan);
        media::set_stream_ms_position(voice_stream_handles[c].load(), v.position_ms);
    }
    // Room samples were loaded by the chapter load; only their volume and
    // positions come back.
    set_room_sample_volume(restore_room_sample_volume);
    // A saved byte position of 0 leaves the slot where the chapter load put it.
    for (int s = 0; s < ROOM_SAMPLE_SLOTS; ++s)
        if (restore_room_slots[s].position_bytes > 0)
            media::set_sample_position(room_samples[s], restore_room_slots[s].position_bytes);
    for (int c = 0; c < SOUND_STREAM_CHANNELS; ++c) {
        const SoundStreamRecord& s = restore_sound_streams[c];
        i32 entry = sound_stream_entry[c].load();
        if (entry < 0 || s.status < 0) {
            sound_stream_entry[c] = -1;
            continue;
        }
        i8 channel = static_cast<i8>(c);
        open_sound_stream_s(channel, static_cast<u32>(entry));
        trace_line("sound sound %d S%d", c, entry);
        media::Stream* stream = sound_stream_handles[c].load();
        media::set_stream_loop_count(stream, s.loops);
        set_sound_stream_volume(channel, s.volume, s.pan);
        media::set_stream_ms_position(stream, s.position_ms);
        if (s.fade_remaining != 0 && s.volume != s.fade_end)
            fade_sound_stream(channel, s.volume, s.fade_end, s.fade_remaining, s.fade_close);
    }
    // What was paused when the game was saved plays again.
    for (int c = 0; c < MUSIC_CHANNELS; ++c)
        if (restore_music[c].status == media::kStatusStopped) media::pause_stream(music_stream_handles[c].load(), false);
    for (int c = 0; c < VOICE_CHANNELS; ++c)
        if (restore_voices[c].status == media::kStatusStopped) media::pause_stream(voice_stream_handles[c].load(), false);
    for (int c = 0; c < SOUND_STREAM_CHANNELS; ++c)
        if (restore_sound_streams[c].status == media::kStatusStopped)
            media::pause_stream(sound_stream_handles[c].load(), false);
    for (int v = 0; v < EFFECT_VOICES; ++v)
        if (restore_effects[v].status == media::kStatusStopped) media::resume_sample(effect_samples[v]);
    for (int s = 0; s < UI_SAMPLES; ++s)
        if (restore_ui_samples[s].status == media::kStatusStopped) media::resume_sample(ui_samples[s]);
    for (int s = 0; s < ROOM_SAMPLE_SLOTS; ++s)
        if (restore_room_slots[s].status == media::kStatusStopped) media::resume_sample(room_samples[s]);
    // The saved reverb is applied only when 3D sound is enabled; either way it stays in the
    // globals.
    if (sound_3d_enabled && room_reverb_on)
        set_room_acoustics(room_reverb_time, room_reverb_predelay, room_reverb_damping, room_reverb_type);
    // Whatever pause flag the record held, the resumed game runs unpaused.
    sound_paused = 0;
}
