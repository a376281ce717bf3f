/*
 * Runs timed volume fades for four kinds of sound channel. Each row of the kinds table ties its
 * kind's FadeRecord array (the state the sound snapshot saves) to a private FadeTask array (the
 * running volume and step), and to the calls that set the channel's volume and end it. start_fade
 * fills both for one channel. step_fades, called on each timer tick, moves every running, unpaused
 * task one 10 ms step through step_fade until the record's remaining time reaches 0. Every access
 * to these arrays in this file happens with sound_mutex held.
 */
#include "engine/sound_fades.h"

#include <atomic>

#include "engine/sound.h"
#include "engine/trace.h"

FadeRecord music_fades[4];
FadeRecord sound_stream_fades[4];
FadeRecord voice_fades[2];
FadeRecord effect_fades[10];

namespace {

// What runs a fade: the volume it stands at and the step it moves by.
struct FadeTask {
    // Becomes false once the record's remaining time reaches 0, or after a cancel or a new start;
    // step_fades only steps tasks that have this set and paused clear.
    bool running;
    bool paused;
    // Volume taken off per step: positive for a fade down, negative for a fade up, so step_fade
    // subtracts it in both cases.
    f32 step;
    f32 volume;
};

FadeTask music_tasks[4];
FadeTask sound_stream_tasks[4];
FadeTask voice_tasks[2];
FadeTask effect_tasks[10];

void set_music(int channel, f32 volume) { set_music_volume(static_cast<i8>(channel), volume); }
// A fading sound stream or voice is put back in the centre.
void set_sound_stream(int channel, f32 volume) { set_sound_stream_volume(static_cast<i8>(channel), volume, 0.5f); }
void set_voice(int channel, f32 volume) { set_voice_volume(static_cast<i8>(channel), volume, 0.5f); }
void set_effect(int channel, f32 volume) { set_effect_volume(static_cast<i8>(channel), volume); }
void close_music(int channel) { close_music_stream(static_cast<i8>(channel)); }
void close_sound(int channel) { close_sound_stream(static_cast<i8>(channel)); }
void close_voice(int channel) { close_voice_stream(static_cast<i8>(channel)); }
void end_effect(int channel) { stop_effect(static_cast<i8>(channel)); }

struct Kind {
    const char* name;
    FadeRecord* records;
    FadeTask* tasks;
    int count;
    void (*set_volume)(int channel, f32 volume);
    void (*end)(int channel);
};

// The rows must stay in FadeKind order, since kind_of indexes this table with the enum value;
// count bounds every channel index into the row's two arrays.
const Kind kinds[4] = {
    {"music", music_fades, music_tasks, 4, set_music, close_music},
    {"sound", sound_stream_fades, sound_stream_tasks, 4, set_sound_stream, close_sound},
    {"voice", voice_fades, voice_tasks, 2, set_voice, close_voice},
    {"effect", effect_fades, effect_tasks, 10, set_effect, end_effect},
};

const Kind& kind_of(FadeKind kind) { return kinds[static_cast<int>(kind)]; }

// Clamps to 0-1: 1.3 becomes 1 and -0.2 becomes 0.
f32 unit(f32 v) { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; }  // NaN becomes 0

// An out-of-range channel returns before the lock is taken. Even the 0 ms and 1-9 ms cases fill
// the record with the clamped volumes and a remaining time of 0.
void start_fade(FadeKind which, i8 channel, f32 start_volume, f32 end_volume, u32 ms, u32 close_at_end) {
    const Kind& kind = kind_of(which);
    if (channel < 0 || channel >= kind.count) return;
    SoundLock lock(sound_mutex);
    trace_line("fade %s %d %g %u", kind.name, channel, static_cast<double>(end_volume), ms);
    FadeTask& task = kind.tasks[channel];
    task.running = false;  // a fade already running here ends where it stands
    FadeRecord& record = kind.records[channel];
    record.channel = channel;
    record.start_volume = unit(start_volume);
    record.end_volume = unit(end_volume);
    record.remaining = ms;
    record.close_at_end = close_at_end;
    // A 0 ms fade leaves the channel's volume untouched; only the close is carried out.
    if (ms == 0) {
        if (close_at_end) kind.end(channel);
        return;
    }
    if (ms < 10) {
        // Too short for one step: the end volume at once.
        record.remaining = 0;
        kind.set_volume(channel, record.end_volume);
        if (close_at_end) kind.end(channel);
        return;
    }
    // ms / 10 is integer division: 1.0 to 0.0 over 1000 ms gives 100 steps of 0.01, and over 25 ms
    // gives 2 steps of 0.5.
    task.step = (record.start_volume - record.end_volume) / static_cast<f32>(ms / 10);
    task.volume = record.start_volume;
    task.paused = false;
    task.running = true;
}

// Called by step_fades with sound_mutex held. Trace of 25 ms from 1.0 to 0.0: the volumes are 0.5,
// then 0.0, then -0.5. The third is replaced by the end volume 0.0 because remaining has reached
// 0, and that ends the task.
void step_fade(const Kind& kind, int channel) {
    FadeRecord& record = kind.records[channel];
    FadeTask& task = kind.tasks[channel];
    task.volume -= task.step;
    record.remaining = record.remaining > 10 ? record.remaining - 10 : 0;
    f32 volume = task.volume;
    // The step is sized for whole 10 ms steps; a duration with a remainder
    // takes one more step, which stops at the end volume instead of passing it.
    if (record.remaining == 0 || (task.step > 0 ? volume < record.end_volume : volume > record.end_volume))
        volume = record.end_volume;
    // A task ends only when its time runs out; hitting the end volume early does not stop it.
    task.running = record.remaining != 0;
    kind.set_volume(channel, unit(volume));
    // The channel is closed only after its final volume has been set.
    if (!task.running && record.close_at_end) kind.end(channel);
}

}  // namespace

void fade_music_stream(i8 channel, f32 start_volume, f32 end_volume, u32 ms, u32 close_at_end) {
    start_fade(FadeKind::Music, channel, start_volume, end_volume, ms, close_at_end);
}

void fade_sound_stream(i8 channel, f32 start_volume, f32 end_volume, u32 ms, u32 close_at_end) {
    start_fade(FadeKind::SoundStream, channel, start_volume, end_volume, ms, close_at_end);
}

void fade_voice_stream(i8 channel, f32 start_volume, f32 end_volume, u32 ms, u32 close_at_end) {
    start_fade(FadeKind::Voice, channel, start_volume, end_volume, ms, close_at_end);
}

void fade_effect(i8 voice, f32 start_volume, f32 end_volume, u32 ms, u32 close_at_end) {
    start_fade(FadeKind::Effect, voice, start_volume, end_volume, ms, close_at_end);
}

void step_fades() {
    // The timer never waits for the sound lock: while another thread holds
    // it, the steps are owed and made at the next tick that gets it.
    static std::atomic<u32> owed{0};
    owed.fetch_add(1);
    if (!sound_mutex.try_lock()) return;
    // Example: if the lock is held through three ticks, owed reaches 4, and the fourth tick's call
    // runs four steps of every fade.
    for (u32 steps = owed.exchange(0); steps > 0; --steps)
        for (const Kind& kind : kinds)
            for (int c = 0; c < kind.count; ++c)
                if (kind.tasks[c].running && !kind.tasks[c].paused) step_fade(kind, c);
    sound_mutex.unlock();
}

bool fade_running(FadeKind which, int channel) {
    const Kind& kind = kind_of(which);
    if (channel < 0 || channel >= kind.count) return false;
    SoundLock lock(sound_mutex);
    return kind.tasks[channel].running;
}

// Clearing remaining as well means a snapshot taken afterwards records no fade, so
// reopen_sound_from_snapshot does not rebuild it.
void cancel_fade(FadeKind which, int channel) {
    const Kind& kind = kind_of(which);
    if (channel < 0 || channel >= kind.count) return;
    SoundLock lock(sound_mutex);
    kind.tasks[channel].running = false;
    kind.records[channel].remaining = 0;
}

// Pausing only stops step_fades from stepping the task. Its volume and remaining time are kept,
// and resume_fade continues from them.
void pause_fade(FadeKind which, int channel) {
    const Kind& kind = kind_of(which);
    if (channel < 0 || channel >= kind.count) return;
    SoundLock lock(sound_mutex);
    kind.tasks[channel].paused = true;
}

void resume_fade(FadeKind which, int channel) {
    const Kind& kind = kind_of(which);
    if (channel < 0 || channel >= kind.count) return;
    SoundLock lock(sound_mutex);
    kind.tasks[channel].paused = false;
}

// Value-initialisation leaves every task not running and every record at zero, so nothing is
// stepped until the next start_fade.
void clear_fades() {
    SoundLock lock(sound_mutex);
    for (const Kind& kind : kinds) {
        for (int c = 0; c < kind.count; ++c) {
            kind.records[c] = FadeRecord{};
            kind.tasks[c] = FadeTask{};
        }
    }
}
