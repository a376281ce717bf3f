/*
 * Buffers one video sound track's decoded float samples and hands them out as interleaved 16-bit
 * stereo. append adds decoder output to a queue, and pull drains it through gains derived from six
 * mix bins. A mutex guards the queue, the gains and the end flags shared by both sides. The queue
 * is capped at eight seconds, and close differs from drop_queued in also ignoring any later
 * appends.
 */
#include "media/video/sound.h"

#include <algorithm>
#include <cmath>

namespace media {

namespace {

constexpr f32 kSideShare = 0.707f;  // centre and rear speakers into each output
constexpr u32 kMaxQueuedSeconds = 8;  // beyond this nobody pulls: the oldest sound goes

i16 to_s16(f32 v) {
    // Scaled so that 1.0 maps to 32768, then clamped: 1.0 gives 32767 and -1.0 gives -32768.
    f32 s = std::nearbyint(v * 32768.0f);
    return static_cast<i16>(std::clamp(s, -32768.0f, 32767.0f));
}

}  // namespace

StereoGains mix_bins_to_stereo(const MixBins& bins, u32 channels) {
    f32 v[6];
    // Bins use a scale where 32768 means 1.0. Bins 2, 4 and 5 reach the outputs at the 0.707
    // share.
    for (int i = 0; i < 6; ++i) v[i] = static_cast<f32>(bins[i]) / 32768.0f;
    StereoGains g;
    // Mono input uses only the two *_from_left gains, matching what pull reads for one channel.
    if (channels == 1) {
        g.left_from_left = v[0] + kSideShare * v[2] + kSideShare * v[4];
        g.right_from_left = v[1] + kSideShare * v[2] + kSideShare * v[5];
        return g;
    }
    // For stereo input the centre bin's share is halved and fed from both input channels into both
    // outputs.
    const f32 centre = kSideShare * v[2] * 0.5f;
    g.left_from_left = v[0] + centre + kSideShare * v[4];
    g.left_from_right = centre;
    g.right_from_left = centre;
    g.right_from_right = v[1] + centre + kSideShare * v[5];
    return g;
}

VideoSound::VideoSound(u32 rate, u32 channels, u32 track_id)
    : rate_(rate), channels_(channels == 2 ? 2 : 1), track_id_(track_id), gains_(mix_bins_to_stereo(kFrontMixBins, channels_)) {}

u32 VideoSound::pull(i16* out, u32 frames) {
    if (paused_) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted in frames. out needs room for two i16 per frame, whatever the track's channel count.
    u32 count = std::min<u32>(frames, static_cast<u32>(queue_.size() / channels_));
    for (u32 i = 0; i < count; ++i) {
        f32 l = queue_.front();
        queue_.pop_front();
        f32 r = l;
        if (channels_ == 2) {
            r = queue_.front();
            queue_.pop_front();
            out[2 * i] = to_s16(gains_.left_from_left * l + gains_.left_from_right * r);
            out[2 * i + 1] = to_s16(gains_.right_from_left * l + gains_.right_from_right * r);
        } else {
            out[2 * i] = to_s16(gains_.left_from_left * l);
            out[2 * i + 1] = to_s16(gains_.right_from_left * l);
        }
    }
    return count;
}

u32 VideoSound::queued() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<u32>(queue_.size() / channels_);
}

bool VideoSound::finished() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // A track that has ended reports finished only once its queue is drained.
    return closed_ || (ended_ && queue_.empty());
}

void VideoSound::set_mix_bins(const MixBins& bins) {
    std::lock_guard<std::mutex> lock(mutex_);
    gains_ = mix_bins_to_stereo(bins, channels_);
}

void VideoSound::append(const float* samples, u32 frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    queue_.insert(queue_.end(), samples, samples + static_cast<size_t>(frames) * channels_);
    // For example, 22050 Hz stereo gives 22050 * 2 * 8 = 352800 floats. The excess is erased from
    // the front, so the newest sound is kept.
    const size_t limit = static_cast<size_t>(rate_) * channels_ * kMaxQueuedSeconds;
    if (queue_.size() > limit) queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(queue_.size() - limit));
}

void VideoSound::drop_queued() {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
}

void VideoSound::set_ended(bool ended) {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = ended;
}

void VideoSound::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    queue_.clear();
}

}  // namespace media
