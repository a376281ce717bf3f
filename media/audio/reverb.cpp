/*
 * Implements a stereo room reverb. A mono send passes through a pre-delay line, then, on each
 * side, four damped feedback combs whose outputs are summed and fed through two allpass stages in
 * series; the result is added, scaled, into the left and right outputs. configure picks a preset's
 * size and diffusion by room type and derives line lengths and comb feedback from the decay time.
 * The constructor sizes every buffer for the largest size, so configure only changes how much of
 * each is used. The right side's lines are 23 frames longer than the left's.
 */
#include "media/audio/reverb.h"

#include <algorithm>
#include <cmath>

namespace media {
namespace {

constexpr f32 kRate = 44100.0f;
constexpr f32 kMaxSize = 2.0f;
constexpr f32 kMaxPredelay = 1.0f;
// Delay lengths in frames at size 1.0; mutually prime, so the combs' echoes
// do not pile up on one another.
constexpr int kCombLength[Reverb::kCombs] = {1031, 1153, 1279, 1381};
constexpr int kAllpassLength[Reverb::kAllpasses] = {241, 347};
constexpr int kRightSpread = 23;
// The tail's level for a send of 1.0, so that a full wet level sits under the dry sound.
constexpr f32 kTailLevel = 0.3f;
// A constant far below hearing (the mixer works in 16-bit units) keeps the
// decaying lines clear of denormal numbers, which are slow to compute.
constexpr f32 kAntiDenormal = 1e-18f;

struct Preset {
    f32 size;
    f32 diffusion;
};

const Preset kPresets[26] = {
    {1.00f, 0.50f}, {0.40f, 0.30f}, {0.60f, 0.50f}, {0.50f, 0.70f}, {0.60f, 0.30f}, {0.80f, 0.60f}, {1.30f, 0.60f},
    {1.50f, 0.70f}, {1.60f, 0.70f}, {1.80f, 0.60f}, {2.00f, 0.60f}, {0.70f, 0.30f}, {0.80f, 0.50f}, {0.90f, 0.70f},
    {1.00f, 0.40f}, {1.20f, 0.20f}, {1.20f, 0.30f}, {2.00f, 0.20f}, {1.40f, 0.40f}, {1.60f, 0.10f}, {1.00f, 0.50f},
    {0.70f, 0.80f}, {0.90f, 0.90f}, {1.10f, 0.80f}, {1.10f, 0.80f}, {1.10f, 0.80f}};

// A NaN or infinite value becomes lo, so a NaN time turns the reverb off.
f32 finite_clamp(f32 v, f32 lo, f32 hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }

}  // namespace

Reverb::Reverb() {
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < kCombs; ++i)
            sides_[side].combs[i].buffer.assign(static_cast<size_t>((kCombLength[i] + kRightSpread) * kMaxSize) + 1, 0.0f);
        for (int i = 0; i < kAllpasses; ++i)
            sides_[side].allpasses[i].buffer.assign(static_cast<size_t>((kAllpassLength[i] + kRightSpread) * kMaxSize) + 1,
                                                    0.0f);
    }
    // 44101 frames, so a full one-second pre-delay still reads within the buffer.
    predelay_.assign(static_cast<size_t>(kRate * kMaxPredelay) + 1, 0.0f);
}

void Reverb::configure(u32 room_type, f32 time, f32 predelay, f32 damping) {
    // Room types 26 and above use preset 0.
    const Preset& preset = kPresets[room_type < 26 ? room_type : 0];
    time = finite_clamp(time, 0.0f, 30.0f);
    // A time of 0 makes process add nothing.
    enabled_ = time > 0.0f;
    // A pre-delay of 0.02 s gives 882 frames.
    predelay_length_ = static_cast<int>(finite_clamp(predelay, 0.0f, kMaxPredelay) * kRate);
    damping_ = finite_clamp(damping, 0.0f, 0.95f);
    for (int side = 0; side < 2; ++side) {
        int spread = side ? kRightSpread : 0;
        // With a time of 2 s, comb 0 on the left (1031 frames) gets 10^(-3 x 1031 / 88200), about
        // 0.922.
        for (int i = 0; i < kCombs; ++i) {
            Line& line = sides_[side].combs[i];
            // Right comb 0 at size 0.4: (1031 + 23) x 0.4 = 421.6, truncated to 421.
            line.length = std::max(1, static_cast<int>((kCombLength[i] + spread) * preset.size));
            // Keeps the index inside a line that has just shrunk; stored samples are kept.
            line.index %= line.length;
            // Each pass round the loop loses length / (time x rate) of 60 dB.
            line.feedback = enabled_ ? std::min(0.98f, std::pow(10.0f, -3.0f * line.length / (time * kRate))) : 0.0f;
        }
        for (int i = 0; i < kAllpasses; ++i) {
            Line& line = sides_[side].allpasses[i];
            line.length = std::max(1, static_cast<int>((kAllpassLength[i] + spread) * preset.size));
            line.index %= line.length;
            line.feedback = preset.diffusion;
        }
    }
    predelay_index_ %= static_cast<int>(predelay_.size());
}

// Only the stored sound is zeroed; lengths, feedback and indices stay as configured.
void Reverb::clear() {
    for (Side& side : sides_) {
        for (Line& line : side.combs) {
            std::fill(line.buffer.begin(), line.buffer.end(), 0.0f);
            line.filter = 0;
        }
        for (Line& line : side.allpasses) std::fill(line.buffer.begin(), line.buffer.end(), 0.0f);
    }
    std::fill(predelay_.begin(), predelay_.end(), 0.0f);
}

// Adds n frames of tail into out_l and out_r rather than overwriting them; gain scales the tail on
// top of kTailLevel.
void Reverb::process(const f32* in, f32* out_l, f32* out_r, int n, f32 gain) {
    if (!enabled_) return;
    const int predelay_size = static_cast<int>(predelay_.size());
    const f32 level = gain * kTailLevel;
    for (int f = 0; f < n; ++f) {
        // The pre-delay line: write now, read predelay_length_ frames back.
        predelay_[predelay_index_] = in[f];
        int read = predelay_index_ - predelay_length_;
        // At index 10 with 882 frames of delay: 10 - 882 + 44101 = 43229.
        if (read < 0) read += predelay_size;
        f32 x = predelay_[read] + kAntiDenormal;
        if (++predelay_index_ == predelay_size) predelay_index_ = 0;
        for (int side = 0; side < 2; ++side) {
            Side& s = sides_[side];
            f32 sum = 0;
            for (Line& comb : s.combs) {
                f32 y = comb.buffer[comb.index];
                // A one-pole low-pass inside the loop: a damping of 0 passes the echo unchanged,
                // while higher values dull each repeat.
                comb.filter = y * (1.0f - damping_) + comb.filter * damping_;
                comb.buffer[comb.index] = x + comb.filter * comb.feedback;
                if (++comb.index >= comb.length) comb.index = 0;
                sum += y;
            }
            for (Line& pass : s.allpasses) {
                f32 delayed = pass.buffer[pass.index];
                // Outputs the delayed value minus the input and stores the input plus the delayed
                // value times the diffusion.
                f32 y = delayed - sum;
                pass.buffer[pass.index] = sum + delayed * pass.feedback;
                if (++pass.index >= pass.length) pass.index = 0;
                sum = y;
            }
            (side ? out_r : out_l)[f] += sum * level;
        }
    }
}

}  // namespace media
