// A video's sound: its tracks' decoded samples, queued for the mixer, and the
// rule by which a track's six speaker levels reach two speakers.
#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <mutex>

#include "media/audio/mixer.h"
#include "platform/types.h"

namespace media {

// Speaker levels of a track ("mix bins"), 32768 = full: front left, front
// right, centre, low frequency, rear left, rear right.
using MixBins = std::array<u32, 6>;
constexpr MixBins kFrontMixBins = {32768, 32768, 0, 0, 0, 0};

// The gains from a track's channels to the left and right outputs.
struct StereoGains {
    f32 left_from_left = 0, left_from_right = 0;
    f32 right_from_left = 0, right_from_right = 0;
};

// The down-mix to two speakers. A mono track feeds every speaker; a stereo
// track feeds the left speakers from its left channel, the right speakers
// from its right channel, and the centre and low-frequency speakers from the
// mean of both. The six speakers then reach the two outputs as:
//   left  = front left  + 0.707 centre + 0.707 rear left
//   right = front right + 0.707 centre + 0.707 rear right
// and the low-frequency speaker is dropped.
StereoGains mix_bins_to_stereo(const MixBins& bins, u32 channels);

// The decoded sound of one track of an open video, waiting for the mixer.
// The video (main thread) appends; the mixer (its own thread) pulls, as the
// feed of a fed stream. The mixer holds it by shared pointer, so it stays
// valid after the video closes.
class VideoSound : public SoundFeed {
   public:
    VideoSound(u32 rate, u32 channels, u32 track_id);

    u32 rate() const override { return rate_; }  // sample frames per second
    u32 channels() const { return channels_; }  // of the track in the file (output is always stereo)
    u32 track_id() const { return track_id_; }

    // Fills up to `frames` stereo frames (left, right, signed 16-bit) and
    // returns how many it wrote: none while paused, fewer when the queue runs
    // short. The rest of the buffer is left as it was.
    u32 pull(i16* out, u32 frames) override;
    // Sample frames waiting.
    u32 queued() const;
    bool paused() const { return paused_.load(); }
    // True when nothing more will come: the video was closed, or its last
    // frame's sound was decoded and everything has been pulled.
    bool finished() const;
    void set_mix_bins(const MixBins& bins);

    // Used by the video.
    void append(const float* samples, u32 frames);  // `channels()` interleaved
    void drop_queued();
    void set_paused(bool paused) { paused_ = paused; }
    void set_ended(bool ended);
    void close();

   private:
    const u32 rate_, channels_, track_id_;
    mutable std::mutex mutex_;
    std::deque<float> queue_;  // interleaved in the track's channels
    StereoGains gains_;
    bool ended_ = false, closed_ = false;
    std::atomic<bool> paused_{false};
};

}  // namespace media
