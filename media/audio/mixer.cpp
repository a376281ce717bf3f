/*
 * Mixes every playing voice of every driver into 16-bit stereo in passes of kChunk frames, under
 * one mix lock. A memory sample holds its whole decoded sound. A stream decodes ahead into a ring
 * through fill(), called on the decoding thread or, without one, by mix() just before each pass. A
 * fed stream is topped up from its SoundFeed during the pass. Whenever both locks are held, the
 * decode lock is taken first. Each driver sums its voices into dry and reverb-send buffers, runs
 * its reverb and adds both to the output at its master levels; startup() must run before drivers
 * and streams open, and shutdown() frees them.
 */
#include "media/audio/mixer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "media/audio/decoder.h"
#include "media/audio/reverb.h"
#include "platform/platform.h"

namespace media {
namespace {

// Frames mixed per pass; also what the scratch buffers hold.
constexpr int kChunk = 256;
// Decoded frames a stream holds ahead (a power of two: the ring wraps by mask).
constexpr u64 kRingFrames = 16384;
// Frames decoded per call of a decoder.
constexpr u32 kDecodeFrames = 2048;
// Loop boundaries a stream's buffer can hold; a very short looping stream
// fills its buffer with at most this many passes.
constexpr u32 kBoundaries = 64;
// A stream's end_total until the decoder reaches the end of its last pass.
constexpr u64 kNoEnd = ~u64(0);
constexpr f32 kPi = 3.14159265f;

f32 finite_or(f32 v, f32 fallback) { return std::isfinite(v) ? v : fallback; }
// NaN or infinite settings fall back to the default, then the value is kept within 0..1.
f32 unit_clamp(f32 v, f32 fallback) { return std::clamp(finite_or(v, fallback), 0.0f, 1.0f); }

}  // namespace

// One voice: a memory sample with its own decoded frames, or the voice inside a Stream that plays
// from that stream's ring; its settings and playback state change under the mix lock.
struct Sample {
    Driver* driver = nullptr;
    Stream* stream = nullptr;  // the stream whose voice this is; none for a memory sample

    // Settings.
    f32 volume = 1.0f;
    f32 pan = 0.5f;
    bool positioned = false;
    f32 x = 0, y = 0, z = 0;
    f32 min_distance = 1.0f;
    f32 max_distance = 1e9f;
    f32 occlusion = 0;
    f32 dry = 1.0f;
    f32 wet = 0;
    // The data's left and right into the voice's left and right, before
    // volume and pan: left from left, left from right, right from left,
    // right from right.
    f32 channel_gains[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    i32 playback_rate = 0;  // 0: the data's own rate

    // Data: a memory sample's decoded frames; a stream's come from its ring.
    std::vector<i16> pcm;
    u32 channels = 1;
    u32 rate = kOutputRate;
    // Length in source frames: the decoder's length for a stream, 0 for a fed stream.
    u64 frames = 0;
    ByteMap bytes;

    // Playback.
    i32 status = kStatusDone;
    bool fresh = false;  // a stream opened and not yet started: it starts from its position
    // loop_count is the number of passes asked for (0 loops for ever, as memory_frame treats it);
    // loops_left counts down as passes end.
    i32 loop_count = 1;
    i32 loops_left = 1;
    u64 position = 0;  // frame within the current pass
    // Between position and the next frame, in 1/44100: each output frame adds
    // the playing rate, so any rate steps exactly (no rounded step builds up).
    u32 phase = 0;
    // State of the one-pole low-pass used for occlusion, one per side.
    f32 low_pass[2] = {0, 0};
};

// A streamed voice: the decoding side writes the ring and the mix reads it. write_total and
// read_total count every frame ever written and read, so a ring slot is the total masked by
// kRingFrames - 1 and the frames held are their difference.
struct Stream {
    Sample voice;

    // The decoding side, guarded by the decode lock: a decoder, or for a fed
    // stream the feed (pulled under the mix lock instead).
    std::unique_ptr<Decoder> decoder;
    std::shared_ptr<SoundFeed> feed;
    std::vector<i16> scratch;
    // A new position for the decoder, taken by the next fill: the decoder
    // reads (and so runs the file callbacks) only where the fills run.
    bool seek_pending = false;
    u64 seek_frame = 0;
    // Passes still to decode, counted like loops_left: 0 decodes for ever, and 1 marks the last
    // pass.
    i32 decode_loops_left = 1;
    bool decode_done = false;
    // False after a seek into the middle, so a pass there that yields nothing is not taken for an
    // empty sound.
    bool pass_from_start = true;
    u64 frames_in_pass = 0;

    // The ring of decoded frames, guarded by the mix lock.
    std::vector<i16> ring;
    u64 write_total = 0;
    u64 read_total = 0;
    // The write total at which the last pass ends.
    u64 end_total = kNoEnd;
    // A circular queue of write totals at which a new pass begins, so the reader can reset its
    // position and count a pass down when it reaches one.
    u64 boundaries[kBoundaries] = {};
    u32 boundary_first = 0;
    u32 boundary_count = 0;
};

// One output with its own master level, listener, reverb and the list of voices that mix_chunk
// walks.
struct Driver {
    bool mono = false;
    f32 master = 1.0f;
    f32 listener[3] = {0, 0, 0};
    u32 room_type = 0;
    f32 reverb_time = 0, predelay = 0, damping = 0;
    f32 master_dry = 1.0f;
    f32 master_wet = 0;
    Reverb reverb;
    std::vector<Sample*> voices;
};

namespace {

// Process-wide state: the two locks, the output mode, the open drivers and streams, and the
// scratch buffers of one pass.
struct Mixer {
    std::mutex lock;         // every voice, driver and ring
    std::mutex decode_lock;  // the decoders and the list of streams; taken before `lock`
    std::atomic<bool> running{false};
    Output output = Output::Manual;
    // Whether fill() runs on decoder_thread or inside mix().
    bool threaded = false;
    FileCallbacks callbacks;
    std::vector<std::unique_ptr<Driver>> drivers;
    // Streams that have a decoder; fed streams are listed in `fed` instead.
    std::vector<Stream*> streams;
    std::vector<Stream*> fed;  // the fed streams, guarded by `lock`
    std::thread decoder_thread;
    std::condition_variable wake;
    bool stop_decoder = false;
    // Scratch of one pass, used under `lock`.
    f32 dry_l[kChunk], dry_r[kChunk], wet[kChunk], tail_l[kChunk], tail_r[kChunk];
    f32 out_l[kChunk], out_r[kChunk];
};

// Never destroyed: the audio and decoding threads are stopped by shutdown(),
// and nothing runs after the program's static objects are gone.
Mixer& mixer() {
    static Mixer* instance = new Mixer;
    return *instance;
}

// The rate a voice plays its data at: a set playback rate, or else the data's own.
u32 rate_of(const Sample& v) { return v.playback_rate > 0 ? static_cast<u32>(v.playback_rate) : v.rate; }

// Moves a voice's phase on by one output frame; answers the source frames passed.
inline u32 advance_phase(Sample& v, u32 rate) {
    v.phase += rate;
    u32 frames = 0;
    // At an output rate of 44100 and a data rate of 22050, phase goes 22050, then 44100, which
    // wraps to 0 with one frame passed: one source frame every two output frames. A rate of 88200
    // passes two frames each time.
    while (v.phase >= static_cast<u32>(kOutputRate)) {
        v.phase -= kOutputRate;
        ++frames;
    }
    return frames;
}

// phase times this is the fraction (0..1) from position to the next frame, used to interpolate.
constexpr f32 kPhaseUnit = 1.0f / kOutputRate;

// --- streams: decoding into the ring --------------------------------------------

void reset_ring(Stream& s) {
    // Drops everything decoded ahead by moving the read total up to the write total; the totals
    // keep counting, so ring slots stay consistent.
    s.read_total = s.write_total;
    s.end_total = kNoEnd;
    s.boundary_count = 0;
    s.boundary_first = 0;
}

// Puts the decoder at a frame with a number of passes to go. Decode lock held.
void seek_decoder(Stream& s, u64 frame, i32 loops) {
    s.seek_pending = true;
    s.seek_frame = frame;
    s.decode_loops_left = loops;
    s.decode_done = false;
    s.frames_in_pass = 0;
    // Only a seek to frame 0 starts a full pass.
    s.pass_from_start = frame == 0;
}

// Decodes until the ring holds `want` frames or is full. Decode lock held.
void fill(Stream& s, u64 want) {
    Mixer& m = mixer();
    const u32 ch = s.voice.channels;
    if (!s.decoder) return;  // a fed stream fills as it mixes
    if (s.seek_pending) {
        s.seek_pending = false;
        s.decoder->seek(s.seek_frame);
    }
    while (!s.decode_done) {
        u64 space;
        {
            std::lock_guard<std::mutex> guard(m.lock);
            u64 held = s.write_total - s.read_total;
            // Stops at `want` frames held, or with the boundary queue full, so a very short
            // looping sound never wraps more passes than it can record.
            if (held >= want || s.boundary_count == kBoundaries) return;
            space = kRingFrames - held;
        }
        // space is 0 only with a full ring, which needs want to be at least kRingFrames.
        if (space == 0) return;
        u32 n = static_cast<u32>(std::min<u64>(space, kDecodeFrames));
        // Decoding runs outside the mix lock; only the copy into the ring takes it, so mixing
        // waits only for the copy.
        u32 got = s.decoder->decode(s.scratch.data(), n);
        if (got > 0) {
            s.frames_in_pass += got;
            std::lock_guard<std::mutex> guard(m.lock);
            for (u32 f = 0; f < got; ++f) {
                // With write_total 16380 and f 5, the frame goes to slot 16385 & 16383 = 1.
                u64 at = (s.write_total + f) & (kRingFrames - 1);
                for (u32 c = 0; c < ch; ++c) s.ring[at * ch + c] = s.scratch[f * ch + c];
            }
            s.write_total += got;
            continue;
        }
        // The end of one pass: loop, or mark the end.
        bool empty = s.frames_in_pass == 0 && s.pass_from_start;
        if (empty || s.decode_loops_left == 1) {
            s.decode_done = true;
            std::lock_guard<std::mutex> guard(m.lock);
            s.end_total = s.write_total;
            return;
        }
        // A count of 0 (loop for ever) stays 0.
        if (s.decode_loops_left > 1) --s.decode_loops_left;
        s.decoder->seek(0);
        s.frames_in_pass = 0;
        s.pass_from_start = true;
        std::lock_guard<std::mutex> guard(m.lock);
        // The new pass begins at the current write total; the reader resets its position to 0 on
        // reaching this frame.
        s.boundaries[(s.boundary_first + s.boundary_count) % kBoundaries] = s.write_total;
        ++s.boundary_count;
    }
}

// Tops up a playing fed stream's ring with what the next `n` output frames
// play, and no more: what the feed drops or pauses is heard at once. Mix lock held.
void top_up_fed(Stream& s, int n) {
    // Source frames the next n output frames use, plus 3 for interpolation and rounding: n 256 at
    // rate 22050 with an output rate of 44100 gives 256 * 22050 / 44100 + 3 = 131.
    const u64 want = static_cast<u64>(n) * rate_of(s.voice) / kOutputRate + 3;
    const u64 held = s.write_total - s.read_total;
    if (held >= want) return;
    const u32 count = static_cast<u32>(std::min<u64>(want - held, kDecodeFrames));
    // The feed's answer is clipped to what was asked for, so no more than count frames go into
    // scratch.
    const u32 got = std::min(s.feed->pull(s.scratch.data(), count), count);
    for (u32 f = 0; f < got; ++f) {
        u64 at = (s.write_total + f) & (kRingFrames - 1);
        // A fed stream is always stereo, so two samples per frame.
        s.ring[at * 2] = s.scratch[f * 2];
        s.ring[at * 2 + 1] = s.scratch[f * 2 + 1];
    }
    s.write_total += got;
}

void decoder_main() {
    Mixer& m = mixer();
    // The decode lock is held while filling and released during the wait, so control calls get in
    // between rounds.
    std::unique_lock<std::mutex> hold(m.decode_lock);
    while (!m.stop_decoder) {
        for (Stream* s : m.streams) fill(*s, kRingFrames);
        // Wakes every 5 ms at the latest, or sooner on wake_decoder() and after each mix().
        m.wake.wait_for(hold, std::chrono::milliseconds(5));
    }
}

// After a start or a change of position or loops: the decoding thread fills
// the stream's buffer at once (until it has, the voice waits where it is).
void wake_decoder() { mixer().wake.notify_one(); }

// --- mixing --------------------------------------------------------------------

struct Gains {
    f32 left, right;
    bool downmix;
    bool matrix;  // the voice's channel gains are not the identity
    bool filter;
    f32 filter_coefficient;
};

// Works out a voice's left and right gains from volume, pan, distance and occlusion, and which
// steps render_voice must apply.
Gains gains_of(const Sample& v, const Driver& d) {
    Gains g{};
    f32 level = v.volume;
    f32 pan = v.pan;
    g.downmix = d.mono || v.positioned;
    g.matrix = v.channel_gains[0] != 1.0f || v.channel_gains[1] != 0.0f || v.channel_gains[2] != 0.0f ||
               v.channel_gains[3] != 1.0f;
    if (v.positioned) {
        f32 dx = v.x - d.listener[0], dy = v.y - d.listener[1], dz = v.z - d.listener[2];
        f32 distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Between the two distances the level is min/distance, and beyond max it stays at min/max:
        // with min 1 and distance 4 the level is a quarter.
        if (distance >= v.max_distance)
            level *= v.min_distance / v.max_distance;
        else if (distance > v.min_distance)
            level *= v.min_distance / distance;
        // Pan follows the x offset: a source straight to the right (dx equal to the distance) pans
        // to 1, straight to the left to 0.
        pan = distance > 0 ? 0.5f + 0.5f * dx / distance : 0.5f;
    }
    if (v.occlusion > 0) {
        // The corner falls from 22050 Hz with no occlusion to 2050 Hz at full occlusion; the
        // one-pole coefficient follows from it, and the level drops by up to half.
        f32 corner = 22050.0f - 20000.0f * v.occlusion;
        g.filter = true;
        g.filter_coefficient = 1.0f - std::exp(-2.0f * kPi * corner / kOutputRate);
        level *= 1.0f - 0.5f * v.occlusion;
    }
    if (d.mono) {
        g.left = g.right = level;
    } else {
        // At pan 0.5 both sides are at full level; moving off centre only turns the far side down,
        // so pan 0.75 gives left 0.5 and right 1.
        g.left = level * std::min(1.0f, 2.0f * (1.0f - pan));
        g.right = level * std::min(1.0f, 2.0f * pan);
    }
    return g;
}

void voice_ended(Sample& v) {
    v.status = kStatusDone;
    v.fresh = false;
    // phase is cleared so a restart interpolates from the frame itself.
    v.phase = 0;
}

// Fetches the interpolated frame of a memory sample and moves on one output
// frame; false when the sample has ended.
inline bool memory_frame(Sample& v, u32 rate, f32* l, f32* r) {
    if (v.position >= v.frames) {  // placed at its end while stopped
        v.position = v.frames;
        voice_ended(v);
        return false;
    }
    const i16* p = v.pcm.data();
    const u32 ch = v.channels;
    u64 next = v.position + 1;
    // At the last frame the interpolation partner is the frame itself on the final pass, or frame
    // 0 when the sound loops, so a loop joins smoothly.
    if (next >= v.frames) next = v.loops_left == 1 ? v.position : 0;
    f32 t = static_cast<f32>(v.phase) * kPhaseUnit;
    f32 a = p[v.position * ch], b = p[next * ch];
    *l = a + (b - a) * t;
    if (ch == 2) {
        f32 c = p[v.position * ch + 1], e = p[next * ch + 1];
        *r = c + (e - c) * t;
    } else {
        *r = *l;
    }
    v.position += advance_phase(v, rate);
    // A high rate can step past the end more than once; each wrap uses a pass, and loops_left 0
    // wraps for ever.
    while (v.position >= v.frames) {
        if (v.loops_left == 0) {
            v.position -= v.frames;
        } else if (v.loops_left > 1) {
            --v.loops_left;
            v.position -= v.frames;
        } else {
            v.position = v.frames;
            voice_ended(v);
            return true;  // this frame still sounds
        }
    }
    return true;
}

// The same for a stream, from its ring; false on the end or when the ring
// ran dry (the voice then waits where it is).
inline bool stream_frame(Stream& s, u32 rate, f32* l, f32* r) {
    Sample& v = s.voice;
    if (s.read_total == s.end_total) {
        voice_ended(v);
        return false;
    }
    u64 held = s.write_total - s.read_total;
    // An empty ring means the decoder is behind: the voice stays playing and gives silence until
    // frames arrive.
    if (held == 0) return false;
    const u32 ch = v.channels;
    const u64 mask = kRingFrames - 1;
    u64 i0 = s.read_total & mask;
    // With a single frame held, it serves as both ends of the interpolation.
    u64 i1 = held >= 2 ? (s.read_total + 1) & mask : i0;
    f32 t = static_cast<f32>(v.phase) * kPhaseUnit;
    f32 a = s.ring[i0 * ch], b = s.ring[i1 * ch];
    *l = a + (b - a) * t;
    if (ch == 2) {
        f32 c = s.ring[i0 * ch + 1], e = s.ring[i1 * ch + 1];
        *r = c + (e - c) * t;
    } else {
        *r = *l;
    }
    u32 advance = advance_phase(v, rate);
    for (u32 k = 0; k < advance; ++k) {
        // The read never runs ahead of what has been decoded.
        if (s.read_total == s.write_total) break;
        ++s.read_total;
        ++v.position;
        // Crossing a pass boundary resets the reported position to 0 and counts a pass down.
        if (s.boundary_count && s.read_total == s.boundaries[s.boundary_first]) {
            s.boundary_first = (s.boundary_first + 1) % kBoundaries;
            --s.boundary_count;
            v.position = 0;
            if (v.loops_left > 1) --v.loops_left;
        }
        if (s.read_total == s.end_total) {
            voice_ended(v);
            break;
        }
    }
    return true;
}

void render_voice(Sample& v, const Driver& d, int n, Mixer& m) {
    // A stream with no ring, or a sample with no frames, ends at once.
    if (v.stream ? v.stream->ring.empty() : v.frames == 0) {
        voice_ended(v);
        return;
    }
    const Gains g = gains_of(v, d);
    const u32 rate = rate_of(v);
    const f32 dry = v.dry, wet = v.wet;
    // Stops once the voice ends mid-chunk; the rest of the chunk gets nothing from it.
    for (int f = 0; f < n && v.status == kStatusPlaying; ++f) {
        f32 l, r;
        if (v.stream ? !stream_frame(*v.stream, rate, &l, &r) : !memory_frame(v, rate, &l, &r)) break;
        if (g.matrix) {
            const f32 in_l = l, in_r = r;
            l = v.channel_gains[0] * in_l + v.channel_gains[1] * in_r;
            r = v.channel_gains[2] * in_l + v.channel_gains[3] * in_r;
        }
        // Mono drivers and positioned voices sum both sides to one before panning.
        if (g.downmix) l = r = (l + r) * 0.5f;
        if (g.filter) {
            v.low_pass[0] += g.filter_coefficient * (l - v.low_pass[0]);
            v.low_pass[1] += g.filter_coefficient * (r - v.low_pass[1]);
            l = v.low_pass[0];
            r = v.low_pass[1];
        }
        l *= g.left;
        r *= g.right;
        m.dry_l[f] += l * dry;
        m.dry_r[f] += r * dry;
        // The reverb send is mono: the average of both sides times the voice's wet level.
        if (wet > 0) m.wet[f] += (l + r) * 0.5f * wet;
    }
    // Keep the filter clear of denormal numbers once the sound is silent.
    for (f32& state : v.low_pass)
        if (std::fabs(state) < 1e-6f) state = 0;
}

// Renders n frames of every driver into out_l and out_r. Mix lock held.
void mix_chunk(Mixer& m, int n) {
    std::fill(m.out_l, m.out_l + n, 0.0f);
    std::fill(m.out_r, m.out_r + n, 0.0f);
    // Fed streams are topped up before any voice renders, so this pass has the frames it plays.
    for (Stream* s : m.fed)
        if (s->voice.status == kStatusPlaying) top_up_fed(*s, n);
    for (auto& owned : m.drivers) {
        Driver& d = *owned;
        std::fill(m.dry_l, m.dry_l + n, 0.0f);
        std::fill(m.dry_r, m.dry_r + n, 0.0f);
        std::fill(m.wet, m.wet + n, 0.0f);
        std::fill(m.tail_l, m.tail_l + n, 0.0f);
        std::fill(m.tail_r, m.tail_r + n, 0.0f);
        bool sounding = false;
        for (Sample* v : d.voices) {
            if (v->status != kStatusPlaying) continue;
            sounding = true;
            render_voice(*v, d, n, m);
        }
        // The reverb runs even with no voice playing, so its tail keeps fading out.
        bool tail = d.reverb.enabled() && d.master_wet > 0;
        if (tail) d.reverb.process(m.wet, m.tail_l, m.tail_r, n, 1.0f);
        // A driver with neither a playing voice nor a reverb tail adds nothing.
        if (!sounding && !tail) continue;
        const f32 dry = d.master_dry * d.master, wet = d.master_wet * d.master;
        if (d.mono) {
            for (int f = 0; f < n; ++f) {
                // A mono driver puts the same average of both sides into each output channel.
                f32 v = (m.dry_l[f] + m.dry_r[f]) * 0.5f * dry + (m.tail_l[f] + m.tail_r[f]) * 0.5f * wet;
                m.out_l[f] += v;
                m.out_r[f] += v;
            }
        } else {
            for (int f = 0; f < n; ++f) {
                m.out_l[f] += m.dry_l[f] * dry + m.tail_l[f] * wet;
                m.out_r[f] += m.dry_r[f] * dry + m.tail_r[f] * wet;
            }
        }
    }
}

inline i16 to_i16(f32 v) {
    // NaN, the only value not equal to itself, becomes silence; anything else is clamped and
    // rounded to the nearest.
    if (!(v == v)) return 0;
    v = std::clamp(v, -32768.0f, 32767.0f);
    return static_cast<i16>(std::lrint(v));
}

// The audio device pulls interleaved stereo through mix().
void device_pull(i16* frames, int frame_count, void*) { mix(frames, frame_count); }

void remove_voice(Sample* v) {
    auto& list = v->driver->voices;
    list.erase(std::remove(list.begin(), list.end(), v), list.end());
}

void reset_settings(Sample& v) {
    v.volume = 1.0f;
    v.pan = 0.5f;
    v.positioned = false;
    v.x = v.y = v.z = 0;
    v.min_distance = 1.0f;
    v.max_distance = 1e9f;
    v.occlusion = 0;
    v.dry = 1.0f;
    v.wet = 0;
    v.channel_gains[0] = v.channel_gains[3] = 1.0f;
    v.channel_gains[1] = v.channel_gains[2] = 0.0f;
    v.playback_rate = 0;
    v.loop_count = v.loops_left = 1;
    v.position = 0;
    v.phase = 0;
    v.low_pass[0] = v.low_pass[1] = 0;
}

// 66150 frames at 44100 Hz give 1500 ms; the result is capped at the largest i32.
i32 ms_of(u64 frames, u32 rate) {
    if (rate == 0) return 0;
    return static_cast<i32>(std::min<u64>(frames * 1000 / rate, 0x7FFFFFFF));
}

// Rounded up, so that the position reads back as the same ms.
u64 frame_of_ms(i32 ms, u32 rate) { return ms <= 0 ? 0 : (static_cast<u64>(ms) * rate + 999) / 1000; }

// A negative count becomes 1 (play once); 0 stays 0 and loops for ever.
i32 sane_loops(i32 loops) { return loops < 0 ? 1 : loops; }

}  // namespace

// --- life cycle --------------------------------------------------------------------

bool startup(Output output, bool decode_on_thread) {
    Mixer& m = mixer();
    // A second startup while running changes nothing and succeeds.
    if (m.running) return true;
    m.output = output;
    m.threaded = decode_on_thread;
    m.stop_decoder = false;
    m.running = true;
    // If the device cannot open, the mixer stays stopped and no thread starts.
    if (output == Output::Device && !plat::open_audio(device_pull, nullptr)) {
        m.running = false;
        return false;
    }
    if (m.threaded) m.decoder_thread = std::thread(decoder_main);
    return true;
}

void shutdown() {
    Mixer& m = mixer();
    if (!m.running) return;
    if (m.output == Output::Device) plat::close_audio();
    if (m.decoder_thread.joinable()) {
        {
            std::lock_guard<std::mutex> guard(m.decode_lock);
            // Set under the decode lock, which the thread holds outside its wait, so it sees the
            // flag as soon as it wakes.
            m.stop_decoder = true;
        }
        m.wake.notify_all();
        m.decoder_thread.join();
    }
    std::vector<Stream*> streams;
    std::vector<std::unique_ptr<Driver>> drivers;
    {
        std::lock_guard<std::mutex> decode(m.decode_lock);
        std::lock_guard<std::mutex> guard(m.lock);
        // Cleared under both locks, so later mix() calls give silence and open calls fail.
        m.running = false;
        streams.swap(m.streams);
        streams.insert(streams.end(), m.fed.begin(), m.fed.end());
        m.fed.clear();
        drivers.swap(m.drivers);
    }
    // Memory samples are deleted here; stream voices go with their Stream.
    for (auto& d : drivers)
        for (Sample* v : d->voices)
            if (!v->stream) delete v;
    for (Stream* s : streams) delete s;
}

bool running() { return mixer().running; }

// Fills frame_count interleaved stereo frames in passes of at most kChunk.
void mix(i16* frames, int frame_count) {
    Mixer& m = mixer();
    for (int done = 0; done < frame_count;) {
        int n = std::min(kChunk, frame_count - done);
        if (!m.running) {
            // Once stopped, the rest of the buffer is silence.
            std::fill(frames + 2 * done, frames + 2 * frame_count, i16(0));
            return;
        }
        if (!m.threaded) {
            // Decode what this pass will play, on this thread.
            std::lock_guard<std::mutex> decode(m.decode_lock);
            for (Stream* s : m.streams) {
                u64 want;
                {
                    std::lock_guard<std::mutex> guard(m.lock);
                    if (s->voice.status != kStatusPlaying) continue;
                    // Decodes only what this pass plays, plus 3 frames.
                    want = static_cast<u64>(n) * rate_of(s->voice) / kOutputRate + 3;
                }
                fill(*s, want);
            }
        }
        {
            std::lock_guard<std::mutex> guard(m.lock);
            mix_chunk(m, n);
            for (int f = 0; f < n; ++f) {
                frames[2 * (done + f)] = to_i16(m.out_l[f]);
                frames[2 * (done + f) + 1] = to_i16(m.out_r[f]);
            }
        }
        done += n;
    }
    // The decoding thread is woken to refill what this call used up.
    if (m.threaded) m.wake.notify_one();
}

void set_file_callbacks(const FileCallbacks& callbacks) {
    std::lock_guard<std::mutex> guard(mixer().lock);
    mixer().callbacks = callbacks;
}

namespace {
FileCallbacks current_callbacks() {
    std::lock_guard<std::mutex> guard(mixer().lock);
    return mixer().callbacks;
}
}  // namespace

// Reads a whole file through the current callbacks into malloc'd memory that the caller frees with
// free_file; *size gets the bytes actually read.
void* read_file(const char* name, u32* size) {
    if (size) *size = 0;
    auto source = CallbackSource::open(current_callbacks(), name);
    if (!source) return nullptr;
    u64 bytes = source->size();
    // Files over 0x7FFFFFFF bytes are refused, so the size fits the u32 read.
    if (bytes > 0x7FFFFFFF) return nullptr;
    // An empty file still gets a 1-byte block, so success never answers nullptr.
    u8* memory = static_cast<u8*>(std::malloc(bytes ? bytes : 1));
    if (!memory) return nullptr;
    u32 got = source->read(memory, static_cast<u32>(bytes));
    if (size) *size = got;
    return memory;
}

void free_file(void* memory) { std::free(memory); }

// --- drivers ---------------------------------------------------------------------------

Driver* open_driver(u32, u32, u32 channels) {
    Mixer& m = mixer();
    if (!m.running) return nullptr;
    auto driver = std::make_unique<Driver>();
    // Only the channel count is used: 1 makes a mono driver.
    driver->mono = channels == 1;
    Driver* d = driver.get();
    std::lock_guard<std::mutex> guard(m.lock);
    m.drivers.push_back(std::move(driver));
    return d;
}

void set_master_volume(Driver* d, f32 level) {
    if (!d) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    // Negative or non-finite levels become 0; there is no upper cap.
    d->master = std::max(0.0f, finite_or(level, 0.0f));
}

f32 master_volume(Driver* d) {
    if (!d) return 0;
    std::lock_guard<std::mutex> guard(mixer().lock);
    return d->master;
}

void set_listener_position(Driver* d, f32 x, f32 y, f32 z) {
    if (!d) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    d->listener[0] = finite_or(x, 0);
    d->listener[1] = finite_or(y, 0);
    d->listener[2] = finite_or(z, 0);
}

void set_room_type(Driver* d, u32 type) {
    if (!d) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    d->room_type = type;
    // The reverb is reconfigured from all stored settings whenever one of them changes.
    d->reverb.configure(d->room_type, d->reverb_time, d->predelay, d->damping);
}

void set_master_reverb(Driver* d, f32 time, f32 predelay, f32 damping) {
    if (!d) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    d->reverb_time = finite_or(time, 0);
    d->predelay = finite_or(predelay, 0);
    d->damping = finite_or(damping, 0);
    d->reverb.configure(d->room_type, d->reverb_time, d->predelay, d->damping);
}

void set_master_reverb_levels(Driver* d, f32 dry, f32 wet) {
    if (!d) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    // Clamped to 0..1; a NaN dry level becomes 1 and a NaN wet level 0.
    d->master_dry = unit_clamp(dry, 1.0f);
    d->master_wet = unit_clamp(wet, 0.0f);
}

void master_reverb_levels(Driver* d, f32* dry, f32* wet) {
    f32 a = 0, b = 0;
    if (d) {
        std::lock_guard<std::mutex> guard(mixer().lock);
        a = d->master_dry;
        b = d->master_wet;
    }
    if (dry) *dry = a;
    if (wet) *wet = b;
}

// --- memory samples ----------------------------------------------------------------------

Sample* allocate_sample(Driver* d) {
    if (!d) return nullptr;
    // It starts empty and done; set_sample_file gives it data.
    Sample* v = new Sample;
    v->driver = d;
    std::lock_guard<std::mutex> guard(mixer().lock);
    d->voices.push_back(v);
    return v;
}

void release_sample(Sample* v) {
    // Stream voices are freed only by close_stream.
    if (!v || v->stream) return;
    {
        std::lock_guard<std::mutex> guard(mixer().lock);
        remove_voice(v);
    }
    delete v;
}

// Decodes the whole file into memory outside the lock, then swaps it in; data without a RIFF tag
// is tried as MP3.
bool set_sample_file(Sample* v, const void* data, u32 size) {
    if (!v || v->stream) return false;
    std::vector<i16> pcm;
    u64 frames = 0;
    u32 channels = 1, rate = kOutputRate;
    ByteMap bytes;
    bool ok = false;
    if (data && size) {
        auto decoder = open_decoder(std::make_unique<MemorySource>(data, size), !looks_like_wav(data, size), nullptr);
        if (decoder) {
            channels = decoder->channels();
            rate = decoder->rate();
            // Sized for the full length up front and trimmed below if decoding ends early.
            pcm.resize(static_cast<size_t>(decoder->length()) * channels);
            while (frames < decoder->length()) {
                u32 want = static_cast<u32>(std::min<u64>(kDecodeFrames, decoder->length() - frames));
                u32 got = decoder->decode(pcm.data() + frames * channels, want);
                if (got == 0) break;
                frames += got;
            }
            pcm.resize(static_cast<size_t>(frames) * channels);
            bytes = decoder->byte_map();
            // A failed load still replaces the sample's data and leaves it empty.
            ok = frames > 0;
        }
    }
    {
        std::lock_guard<std::mutex> guard(mixer().lock);
        v->pcm.swap(pcm);
        v->channels = channels;
        v->rate = rate;
        v->frames = ok ? frames : 0;
        v->bytes = std::move(bytes);
        // Loading resets every setting, including loops and position.
        reset_settings(*v);
        v->status = kStatusDone;
        // fresh marks a loaded sample that has not been started.
        v->fresh = ok;
    }
    return ok;
}

void start_sample(Sample* v) {
    if (!v || v->stream) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    if (v->frames == 0) return;
    v->position = 0;
    v->phase = 0;
    // Each start begins at frame 0 with the full loop count.
    v->loops_left = v->loop_count;
    v->low_pass[0] = v->low_pass[1] = 0;
    v->status = kStatusPlaying;
    v->fresh = false;
}

void stop_sample(Sample* v) {
    if (!v || v->stream) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    if (v->status == kStatusPlaying) v->status = kStatusStopped;
}

void resume_sample(Sample* v) {
    if (!v || v->stream) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    if (v->status == kStatusStopped) {
        v->status = kStatusPlaying;
    } else if (v->status == kStatusDone && v->position < v->frames) {
        // Loaded, ended or placed, but not run to its end: it starts from its position.
        v->loops_left = v->loop_count;
        v->status = kStatusPlaying;
    }
}

void end_sample(Sample* v) {
    if (!v || v->stream) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    v->status = kStatusDone;
    v->fresh = false;
    // Unlike a stop, this rewinds to frame 0.
    v->position = 0;
    v->phase = 0;
}

i32 sample_status(Sample* v) {
    if (!v) return kStatusDone;
    std::lock_guard<std::mutex> guard(mixer().lock);
    return v->status;
}

void set_sample_loop_count(Sample* v, i32 loops) {
    if (!v || v->stream) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    // Setting the count also resets the passes left, even during play.
    v->loop_count = v->loops_left = sane_loops(loops);
}

i32 sample_loop_count(Sample* v) {
    if (!v) return 0;
    std::lock_guard<std::mutex> guard(mixer().lock);
    // Answers the passes still to play, not the count that was set.
    return v->loops_left;
}

void set_sample_volume_pan(Sample* v, f32 volume, f32 pan) {
    if (!v) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    v->volume = unit_clamp(volume, 0.0f);
    // A NaN volume becomes 0 and a NaN pan centres.
    v->pan = unit_clamp(pan, 0.5f);
}

void sample_volume_pan(Sample* v, f32* volume, f32* pan) {
    f32 a = 0, b = 0.5f;
    if (v) {
        std::lock_guard<std::mutex> guard(mixer().lock);
        a = v->volume;
        b = v->pan;
    }
    if (volume) *volume = a;
    if (pan) *pan = b;
}

void set_sample_3d_distances(Sample* v, f32 min_distance, f32 max_distance) {
    if (!v) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    // min is at least 0.001, so the distance ratios never divide by 0, and max never falls below
    // min; setting distances turns on 3D positioning.
    v->min_distance = std::max(1e-3f, finite_or(min_distance, 1.0f));
    v->max_distance = std::max(v->min_distance, finite_or(max_distance, 1e9f));
    v->positioned = true;
}

void set_sample_3d_position(Sample* v, f32 x, f32 y, f32 z) {
    if (!v) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    v->x = finite_or(x, 0);
    v->y = finite_or(y, 0);
    v->z = finite_or(z, 0);
    v->positioned = true;
}

void sample_3d_position(Sample* v, f32* x, f32* y, f32* z) {
    f32 a = 0, b = 0, c = 0;
    if (v) {
        std::lock_guard<std::mutex> guard(mixer().lock);
        a = v->x;
        b = v->y;
        c = v->z;
    }
    if (x) *x = a;
    if (y) *y = b;
    if (z) *z = c;
}

void set_sample_occlusion(Sample* v, f32 occlusion) {
    if (!v) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    v->occlusion = unit_clamp(occlusion, 0.0f);
}

f32 sample_occlusion(Sample* v) {
    if (!v) return 0;
    std::lock_guard<std::mutex> guard(mixer().lock);
    return v->occlusion;
}

void set_sample_reverb_levels(Sample* v, f32 dry, f32 wet) {
    if (!v) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    v->dry = unit_clamp(dry, 1.0f);
    v->wet = unit_clamp(wet, 0.0f);
}

void set_sample_channel_gains(Sample* v, f32 left_from_left, f32 left_from_right, f32 right_from_left,
                              f32 right_from_right) {
    if (!v) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    const f32 gains[4] = {left_from_left, left_from_right, right_from_left, right_from_right};
    // A gain is a level: never negative, never above 2 (two full speakers
    // folded into one side), NaN taken as silence.
    for (int i = 0; i < 4; ++i) v->channel_gains[i] = gains[i] >= 0.0f ? std::min(gains[i], 2.0f) : 0.0f;
}

void sample_channel_gains(Sample* v, f32 gains[4]) {
    f32 g[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    if (v) {
        std::lock_guard<std::mutex> guard(mixer().lock);
        for (int i = 0; i < 4; ++i) g[i] = v->channel_gains[i];
    }
    for (int i = 0; i < 4; ++i) gains[i] = g[i];
}

void sample_reverb_levels(Sample* v, f32* dry, f32* wet) {
    f32 a = 1.0f, b = 0;
    if (v) {
        std::lock_guard<std::mutex> guard(mixer().lock);
        a = v->dry;
        b = v->wet;
    }
    if (dry) *dry = a;
    if (wet) *wet = b;
}

void set_sample_playback_rate(Sample* v, i32 rate) {
    if (!v || rate <= 0) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    // Rates at or below 0 are ignored and others clamped to 1000..192000 Hz; only loading a file
    // (reset_settings) returns it to the data's own rate.
    v->playback_rate = std::clamp(rate, 1000, 192000);
}

i32 sample_playback_rate(Sample* v) {
    if (!v) return 0;
    std::lock_guard<std::mutex> guard(mixer().lock);
    return v->playback_rate > 0 ? v->playback_rate : static_cast<i32>(v->rate);
}

u32 sample_position(Sample* v) {
    if (!v || v->stream) return 0;
    std::lock_guard<std::mutex> guard(mixer().lock);
    // Converts the frame position to stored bytes through the sample's byte map, capped to u32.
    return static_cast<u32>(std::min<u64>(v->bytes.byte_of_frame(v->position), 0xFFFFFFFFu));
}

void set_sample_position(Sample* v, u32 byte_position) {
    if (!v || v->stream) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    // The byte map turns a byte offset into a frame, and the result never passes the end.
    v->position = std::min(v->bytes.frame_of_byte(byte_position), v->frames);
    v->phase = 0;
}

i32 sample_ms_position(Sample* v) {
    if (!v) return 0;
    std::lock_guard<std::mutex> guard(mixer().lock);
    // Uses the data's own rate, not the playback rate.
    return ms_of(v->position, v->rate);
}

void set_sample_ms_position(Sample* v, i32 ms) {
    if (!v || v->stream) return;
    std::lock_guard<std::mutex> guard(mixer().lock);
    v->position = std::min(frame_of_ms(ms, v->rate), v->frames);
    v->phase = 0;
}

i32 sample_length_ms(Sample* v) {
    if (!v) return 0;
    std::lock_guard<std::mutex> guard(mixer().lock);
    return ms_of(v->frames, v->rate);
}

// --- streams -----------------------------------------------------------------------------

Stream* open_stream(Driver* d, const char* name) {
    Mixer& m = mixer();
    if (!d || !m.running) return nullptr;
    auto source = CallbackSource::open(current_callbacks(), name);
    if (!source) return nullptr;
    // MP3 is judged here by the name's extension, not by the bytes.
    auto decoder = open_decoder(std::move(source), is_mp3_name(name), nullptr);
    if (!decoder) return nullptr;
    Stream* s = new Stream;
    s->voice.driver = d;
    s->voice.stream = s;
    s->voice.channels = decoder->channels();
    s->voice.rate = decoder->rate();
    s->voice.frames = decoder->length();
    s->voice.fresh = true;
    // Ring and scratch are sized for the decoder's channel count.
    s->ring.assign(kRingFrames * s->voice.channels, 0);
    s->scratch.assign(static_cast<size_t>(kDecodeFrames) * s->voice.channels, 0);
    s->decoder = std::move(decoder);
    std::lock_guard<std::mutex> decode(m.decode_lock);
    // Set to decode from frame 0 for a single pass.
    seek_decoder(*s, 0, 1);
    m.streams.push_back(s);
    std::lock_guard<std::mutex> guard(m.lock);
    d->voices.push_back(&s->voice);
    return s;
}

void close_stream(Stream* s) {
    if (!s) return;
    Mixer& m = mixer();
    {
        std::lock_guard<std::mutex> decode(m.decode_lock);
        m.streams.erase(std::remove(m.streams.begin(), m.streams.end(), s), m.streams.end());
        std::lock_guard<std::mutex> guard(m.lock);
        m.fed.erase(std::remove(m.fed.begin(), m.fed.end(), s), m.fed.end());
        remove_voice(&s->voice);
    }
    // Deleted only once it is out of every list, so neither the decoding thread nor the mix can
    // still reach it.
    delete s;
}

void start_stream(Stream* s) {
    if (!s) return;
    Mixer& m = mixer();
    std::lock_guard<std::mutex> decode(m.decode_lock);
    u64 frame;
    i32 loops;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        // A stream never started keeps a position set beforehand; any other start rewinds to 0.
        frame = s->voice.fresh ? s->voice.position : 0;
        loops = s->voice.loop_count;
    }
    seek_decoder(*s, frame, loops);
    {
        std::lock_guard<std::mutex> guard(m.lock);
        Sample& v = s->voice;
        // Frames decoded for the old position are dropped; the voice waits silently until fill()
        // decodes from the new one.
        reset_ring(*s);
        v.position = frame;
        v.phase = 0;
        v.loops_left = loops;
        v.low_pass[0] = v.low_pass[1] = 0;
        v.status = kStatusPlaying;
        v.fresh = false;
    }
    wake_decoder();
}

void pause_stream(Stream* s, bool pause) {
    if (!s) return;
    Mixer& m = mixer();
    std::lock_guard<std::mutex> decode(m.decode_lock);
    bool started = false;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        Sample& v = s->voice;
        if (pause) {
            // A done stream that is not at its end can be paused too.
            if (v.status == kStatusPlaying || (v.status == kStatusDone && v.position < v.frames))
                v.status = kStatusStopped;
        } else if (v.status == kStatusStopped) {
            v.status = kStatusPlaying;
            v.fresh = false;
            started = true;
        } else if (v.status == kStatusDone && v.position < v.frames) {
            v.loops_left = v.loop_count;
            v.status = kStatusPlaying;
            v.fresh = false;
            started = true;
        }
    }
    if (started) wake_decoder();
}

i32 stream_status(Stream* s) {
    if (!s) return kStatusDone;
    std::lock_guard<std::mutex> guard(mixer().lock);
    return s->voice.status;
}

void set_stream_loop_count(Stream* s, i32 loops) {
    if (!s) return;
    Mixer& m = mixer();
    loops = sane_loops(loops);
    std::lock_guard<std::mutex> decode(m.decode_lock);
    u64 frame;
    bool playing;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        s->voice.loop_count = s->voice.loops_left = loops;
        frame = s->voice.position;
        playing = s->voice.status == kStatusPlaying;
    }
    // What was decoded ahead followed the old count: decode again from here.
    seek_decoder(*s, frame, loops);
    {
        std::lock_guard<std::mutex> guard(m.lock);
        reset_ring(*s);
        s->voice.phase = 0;
    }
    if (playing) wake_decoder();
}

i32 stream_loop_count(Stream* s) {
    if (!s) return 0;
    std::lock_guard<std::mutex> guard(mixer().lock);
    return s->voice.loops_left;
}

i32 stream_ms_position(Stream* s) {
    if (!s) return 0;
    std::lock_guard<std::mutex> guard(mixer().lock);
    return ms_of(s->voice.position, s->voice.rate);
}

void set_stream_ms_position(Stream* s, i32 ms) {
    if (!s) return;
    Mixer& m = mixer();
    std::lock_guard<std::mutex> decode(m.decode_lock);
    u64 frame;
    i32 loops;
    bool playing;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        // Clipped to the length, and the passes already used up are kept.
        frame = std::min(frame_of_ms(ms, s->voice.rate), s->voice.frames);
        loops = s->voice.loops_left;
        playing = s->voice.status == kStatusPlaying;
    }
    seek_decoder(*s, frame, loops);
    {
        std::lock_guard<std::mutex> guard(m.lock);
        reset_ring(*s);
        s->voice.position = frame;
        s->voice.phase = 0;
    }
    if (playing) wake_decoder();
}

i32 stream_length_ms(Stream* s) {
    if (!s) return 0;
    std::lock_guard<std::mutex> guard(mixer().lock);
    return ms_of(s->voice.frames, s->voice.rate);
}

Sample* stream_sample(Stream* s) { return s ? &s->voice : nullptr; }

// --- fed streams ---------------------------------------------------------------------------

Stream* open_fed_stream(Driver* d, std::shared_ptr<SoundFeed> feed) {
    Mixer& m = mixer();
    if (!d || !feed || !m.running) return nullptr;
    Stream* s = new Stream;
    s->voice.driver = d;
    s->voice.stream = s;
    s->voice.channels = 2;
    // Always stereo at the feed's rate, clamped to 1000..192000 Hz.
    s->voice.rate = std::clamp<u32>(feed->rate(), 1000, 192000);
    s->voice.frames = 0;
    // There is no decoder, and end_total stays kNoEnd, so the stream never reaches an end of its
    // own.
    s->decode_done = true;
    s->ring.assign(kRingFrames * 2, 0);
    s->scratch.assign(static_cast<size_t>(kDecodeFrames) * 2, 0);
    s->feed = std::move(feed);
    std::lock_guard<std::mutex> guard(m.lock);
    // Listed in `fed`, not in `streams`, so only mix_chunk tops it up.
    m.fed.push_back(s);
    d->voices.push_back(&s->voice);
    return s;
}

}  // namespace media
