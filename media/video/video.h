// An open cut-scene video: a playing position, the picture of the frame
// decoded last, frame timing, and the decoded sound of its tracks.
//
// Frames are numbered from 1; a freshly opened video stands at frame 1 with
// no picture yet. The usual cycle of a player is:
//
//   video->decode();                       // picture (and sound) of the frame
//   video->copy_frame(surface, 0, 0);      // into a locked surface
//   video->next_frame(now_ms);             // on to the next frame
//   while (video->wait_ms(now_ms) > 0) ... // let the platform wait
//
// `go_to` moves to any frame, backwards too: the picture is decoded forward
// from the key frame at or before it. Common patterns stay cheap: the next
// frame continues the decoder; the same frame again decodes nothing; and a
// face animated from a few frames elsewhere in the same file (a held frame
// alternating with frames base + code) is served from a small cache of the
// pictures reached by go-tos and a second decoder, so that the playing
// position of the first decoder is kept.
//
// Sound: the chosen tracks' packets are decoded as their frames are decoded
// and queued in a `VideoSound` per track, which the mixer pulls. A go-to
// drops the queued sound, and the sound goes on from the target frame's
// packets.
//
// All calls but `VideoSound`'s come from one thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "media/video/codec.h"
#include "media/video/container.h"
#include "media/video/picture.h"
#include "media/video/sound.h"
#include "platform/types.h"

namespace media {

struct VideoOptions {
    // The sound tracks to play, by track id (a track missing from the file is
    // left out). Without a selection the video plays its first track, when it
    // has one. When no track of the file carries a requested id, the track at
    // that position is taken instead.
    bool select_tracks = false;
    std::vector<u32> tracks;
    // The cache of pictures reached by go-tos: at most this many pictures and bytes.
    u32 cache_pictures = 32;
    size_t cache_bytes = 32u << 20;
};

struct VideoStats {
    u32 pictures_decoded = 0;  // every packet given to a video decoder
    u32 cache_hits = 0;        // pictures served by the cache or a decoder's last picture
    u32 restarts = 0;          // decodes begun afresh at a key frame
    u32 decoders = 0;          // video decoders open
};

class Video {
   public:
    // Opens a video file or one held in memory. A missing, unreadable or
    // damaged file gives null with the reason in `error`.
    static std::unique_ptr<Video> open(const std::string& path, const VideoOptions& options, std::string* error);
    static std::unique_ptr<Video> open_memory(std::vector<u8> bytes, const VideoOptions& options,
                                              std::string* error);
    // Closing ends the sound tracks too (their `finished` turns true).
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    const ContainerInfo& info() const { return info_; }
    u32 frame_count() const { return info_.frame_count; }
    u32 width() const { return info_.width; }
    u32 height() const { return info_.height; }

    // The playing position (1..frame_count).
    u32 frame() const { return frame_; }
    // Moves to a frame (clamped to 1..frame_count). Nothing happens when the
    // video stands there already. Otherwise the queued sound is dropped and
    // the frame clock restarts at the next `next_frame`.
    void go_to(u32 frame);
    // Decodes the picture of the current frame, and its sound when not done
    // yet at this position. False when the frame cannot be read or decoded;
    // the picture of the frame decoded before stays.
    bool decode();
    // Advances to the next frame (after the last one: frame 1, as a go-to).
    // The first call after opening or a go-to starts the frame clock: the
    // frame shown so far counts as shown at `now_ms`.
    void next_frame(u32 now_ms);
    // Milliseconds until the current frame is due by the file's frame rate
    // (0: due). While paused, the time left when the pause began. A clock that
    // has fallen behind by more than a frame starts again from now rather
    // than hurrying to catch up.
    u32 wait_ms(u32 now_ms) const;
    // Pauses or resumes: the frame clock stands still and the sound tracks
    // give nothing while paused.
    void pause(bool paused, u32 now_ms);
    bool paused() const { return paused_; }

    // Copies the picture decoded last into a locked surface: the whole
    // picture with its top left at (x, y), or the `area` of it. Clipped to
    // the picture and to the surface. False when there is no picture yet or
    // nothing lies inside.
    bool copy_frame(const Surface& target, i32 x, i32 y) const;
    bool copy_rect(const Surface& target, Rect area, i32 x, i32 y) const;
    // The picture decoded last (null before the first).
    const PictureView* picture() const { return picture_ ? &picture_->view() : nullptr; }

    // The playing sound tracks, in the order chosen.
    u32 sound_count() const { return static_cast<u32>(sounds_.size()); }
    std::shared_ptr<VideoSound> sound(u32 index) const;
    // Sets the speaker levels of a playing track, by the id it was selected
    // with (so a track taken by position answers to the id asked for), else
    // by its id in the file; false when no such track plays.
    bool set_mix_bins(u32 track_id, const MixBins& bins);

    VideoStats stats() const;

   private:
    Video() = default;
    bool start(std::unique_ptr<ByteSource> source, const VideoOptions& options, std::string* error);

    struct Decoder {
        std::unique_ptr<VideoCodec> codec;
        u32 frame = 0;  // the frame it decoded last (0: none)
        PictureRef picture;
    };
    struct Track {
        std::unique_ptr<SoundCodec> codec;
        u32 index = 0;  // in the file
        u32 selected_as = 0;  // the id it was selected with (its own id without a selection)
        std::shared_ptr<VideoSound> sound;
    };
    struct Cached {
        u32 frame;
        PictureRef picture;
        u64 used;
    };

    bool read_frame(u32 frame);
    PictureRef obtain_picture(u32 frame, bool playing);
    Decoder* decoder_for(u32 frame, bool playing);
    PictureRef run_decoder(Decoder& decoder, u32 frame);
    PictureRef cached(u32 frame);
    void remember(u32 frame, const PictureRef& picture);
    void feed_sound();
    void reset_sound();
    u64 due_ms(u32 frame) const;

    std::unique_ptr<ByteSource> source_;
    ContainerInfo info_;
    VideoOptions options_;

    u32 frame_ = 1;
    bool by_next_ = false;       // the position was reached by next_frame
    u32 sound_fed_ = 0;          // the frame whose sound was queued at this position (0: none)
    PictureRef picture_;
    // Copying a picture out changes nothing the caller sees, only the
    // converter's contexts and scratch rows.
    mutable PictureConverter converter_;

    Decoder decoders_[2];
    int playing_ = 0;            // the decoder that follows the playing position
    std::vector<Cached> cache_;
    size_t cache_bytes_ = 0;
    u64 use_counter_ = 0;
    VideoStats stats_;

    std::vector<Track> tracks_;
    std::vector<std::shared_ptr<VideoSound>> sounds_;

    // The bytes of the frame read last, split into its packets.
    std::vector<u8> frame_bytes_;
    u32 frame_read_ = 0;
    FrameParts parts_;
    std::vector<float> samples_;

    bool clock_running_ = false;
    u32 anchor_ms_ = 0;    // the time at which `anchor_frame_` was due
    u32 anchor_frame_ = 0;
    bool paused_ = false;
    u32 paused_at_ = 0;
};

}  // namespace media
