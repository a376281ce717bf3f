/*
 * Plays a video opened from a file or from memory. `start` reads the container, opens the first
 * video decoder, and opens one sound decoder and one `VideoSound` for each chosen track. Each
 * `decode` gets the current frame's picture from the go-to cache, from a decoder's last picture,
 * or by running one of two decoders forward from a key frame. It also feeds that frame's sound
 * packets once per position. `go_to` and `next_frame` move the position, while `next_frame` and
 * `pause` keep a frame clock anchored at a time and a frame, which `wait_ms` reads. `read_frame`
 * keeps one frame's bytes, so the picture and sound of a frame share a single read.
 */
#include "media/video/video.h"

#include <algorithm>

namespace media {

namespace {

// A jump keeps the playing decoder where it is unless that decoder reaches
// the frame by this many frames fewer than the other.
constexpr u64 kKeepPlayingMargin = 32;

}  // namespace

std::unique_ptr<Video> Video::open(const std::string& path, const VideoOptions& options, std::string* error) {
    // A source that cannot be opened ends here, before any `Video` is built.
    std::unique_ptr<ByteSource> source = open_file_source(path, error);
    if (!source) return nullptr;
    std::unique_ptr<Video> video(new Video);
    if (!video->start(std::move(source), options, error)) return nullptr;
    return video;
}

std::unique_ptr<Video> Video::open_memory(std::vector<u8> bytes, const VideoOptions& options, std::string* error) {
    std::unique_ptr<Video> video(new Video);
    if (!video->start(memory_source(std::move(bytes)), options, error)) return nullptr;
    return video;
}

Video::~Video() {
    for (auto& sound : sounds_) sound->close();
}

bool Video::start(std::unique_ptr<ByteSource> source, const VideoOptions& options, std::string* error) {
    source_ = std::move(source);
    options_ = options;
    // A setting of 0 counts as one picture.
    options_.cache_pictures = std::max<u32>(options_.cache_pictures, 1);
    if (!read_container(*source_, &info_, error)) return false;
    // Decoder 0 is opened here, so an unsupported codec fails the open. Decoder 1 is opened only
    // when `decoder_for` first picks it.
    decoders_[0].codec = VideoCodec::open(info_.codec_tag, info_.width, info_.height, info_.video_flags, error);
    if (!decoders_[0].codec) return false;

    // The tracks to play, as positions in the file.
    struct Choice {
        u32 index, selected_as;
    };
    std::vector<Choice> chosen;
    const u32 count = static_cast<u32>(info_.tracks.size());
    if (!options.select_tracks) {
        // Without a selection, the first track answers to its own file id.
        if (count) chosen.push_back({0, info_.tracks[0].id});
    } else {
        // Each requested id is matched against file ids first, and is taken as a position only
        // when no track carries it. Example: tracks with ids 5 and 7, and requests {7, 1, 5}. 7
        // gives index 1. 1 matches no id, so it is taken as position 1, which is already chosen
        // and is skipped. 5 gives index 0. The result is (1, 7) and (0, 5).
        for (u32 id : options.tracks) {
            u32 index = count;
            for (u32 t = 0; t < count && index == count; ++t)
                if (info_.tracks[t].id == id) index = t;
            if (index == count && id < count) index = id;
            // A file track is chosen at most once, and it keeps the id of its first request.
            if (index < count && std::none_of(chosen.begin(), chosen.end(),
                                              [&](const Choice& c) { return c.index == index; }))
                chosen.push_back({index, id});
        }
    }
    for (const Choice& choice : chosen) {
        const SoundTrackInfo& t = info_.tracks[choice.index];
        Track track;
        track.codec = SoundCodec::open(t.dct, t.rate, t.channels, info_.codec_tag, error);
        // One track whose sound codec cannot open fails the whole open.
        if (!track.codec) return false;
        track.index = choice.index;
        track.selected_as = choice.selected_as;
        track.sound = std::make_shared<VideoSound>(t.rate, t.channels, t.id);
        sounds_.push_back(track.sound);
        tracks_.push_back(std::move(track));
    }
    return true;
}

std::shared_ptr<VideoSound> Video::sound(u32 index) const {
    // An index past the last track gives null.
    return index < sounds_.size() ? sounds_[index] : nullptr;
}

bool Video::set_mix_bins(u32 track_id, const MixBins& bins) {
    // Two passes: every track is tried by the id it was selected with before any is tried by its
    // file id. So a selection match on a later track wins over a file-id match on an earlier one.
    for (bool by_selection : {true, false}) {
        for (Track& t : tracks_) {
            if ((by_selection ? t.selected_as : t.sound->track_id()) == track_id) {
                t.sound->set_mix_bins(bins);
                return true;
            }
        }
    }
    return false;
}

VideoStats Video::stats() const {
    VideoStats s = stats_;
    // Decoder 1 counts only once `decoder_for` has opened it.
    s.decoders = (decoders_[0].codec ? 1 : 0) + (decoders_[1].codec ? 1 : 0);
    return s;
}

// ---------------------------------------------------------------------------
// Position and timing

void Video::go_to(u32 frame) {
    // Clamping comes first, so an out-of-range request that lands on the current frame does
    // nothing.
    frame = std::clamp<u32>(frame, 1, info_.frame_count);
    if (frame == frame_) return;
    frame_ = frame;
    // The next `decode` then counts as a jump: its picture is cached and the playing decoder is
    // spared.
    by_next_ = false;
    clock_running_ = false;
    reset_sound();
}

void Video::next_frame(u32 now_ms) {
    // Past the last frame, playback wraps through `go_to`, which drops the queued sound and stops
    // the clock.
    if (frame_ >= info_.frame_count) {
        go_to(1);
        return;
    }
    // While paused, the clock reads the moment the pause began.
    const u32 now = paused_ ? paused_at_ : now_ms;
    if (!clock_running_) {
        clock_running_ = true;
        anchor_ms_ = now;
        anchor_frame_ = frame_;
    }
    ++frame_;
    by_next_ = true;
    // Whole milliseconds per frame, used only as the lateness limit. At 15 frames per second this
    // is 1000 * 1 / 15 = 66.
    const u64 period = 1000ull * info_.rate_den / info_.rate_num;
    // The subtraction wraps in 32 bits and is then read as signed, so a millisecond counter that
    // wraps still gives a small difference. Example: anchor frame 10 at 1000 ms, frame 12 due at
    // 1133. At now = 1300 it is 167 late, which is more than 66, so frame 12 is re-anchored at
    // 1300 instead of hurrying.
    const i64 late = static_cast<i32>(now - static_cast<u32>(due_ms(frame_)));
    if (late > static_cast<i64>(period)) {
        anchor_ms_ = now;
        anchor_frame_ = frame_;
    }
}

u64 Video::due_ms(u32 frame) const {
    // Frames before the anchor count as due at the anchor.
    u64 steps = frame >= anchor_frame_ ? frame - anchor_frame_ : 0;
    // The whole product is divided once, so rounding does not build up over many frames.
    return anchor_ms_ + steps * 1000ull * info_.rate_den / info_.rate_num;
}

u32 Video::wait_ms(u32 now_ms) const {
    if (!clock_running_) return 0;
    const u32 now = paused_ ? paused_at_ : now_ms;
    // Wrapping 32-bit arithmetic again. A frame already overdue gives 0.
    const i32 left = static_cast<i32>(static_cast<u32>(due_ms(frame_)) - now);
    return left > 0 ? static_cast<u32>(left) : 0;
}

void Video::pause(bool paused, u32 now_ms) {
    if (paused == paused_) return;
    // Resuming moves the anchor later by the length of the pause. Example: paused at 5000 and
    // resumed at 8000, the anchor moves 3000 ms later, so the wait goes on from where it stopped.
    if (paused)
        paused_at_ = now_ms;
    else if (clock_running_)
        anchor_ms_ += now_ms - paused_at_;
    paused_ = paused;
    for (auto& sound : sounds_) sound->set_paused(paused);
}

// ---------------------------------------------------------------------------
// Pictures

bool Video::decode() {
    PictureRef picture = obtain_picture(frame_, by_next_);
    // A failed decode keeps the previous picture on show.
    if (picture) picture_ = picture;
    // `sound_fed_` differs from `frame_` after any move, so each position feeds its sound once,
    // however often it is decoded.
    if (sound_fed_ != frame_) feed_sound();
    return picture != nullptr;
}

bool Video::read_frame(u32 frame) {
    if (frame_read_ == frame) return true;
    // Cleared before reading, so a failed read never leaves a stale match.
    frame_read_ = 0;
    // Frames are numbered from 1, and the table from 0.
    const FrameEntry& e = info_.frames[frame - 1];
    frame_bytes_.resize(e.size);
    if (!source_->read(e.offset, frame_bytes_.data(), e.size)) return false;
    if (!split_frame(frame_bytes_.data(), e.size, static_cast<u32>(info_.tracks.size()), &parts_)) return false;
    frame_read_ = frame;
    return true;
}

PictureRef Video::cached(u32 frame) {
    for (Cached& c : cache_) {
        if (c.frame == frame) {
            c.used = ++use_counter_;
            return c.picture;
        }
    }
    return nullptr;
}

void Video::remember(u32 frame, const PictureRef& picture) {
    for (Cached& c : cache_) {
        if (c.frame == frame) {
            // Replacing a picture adjusts the byte total by the difference in sizes.
            cache_bytes_ += picture->bytes() - c.picture->bytes();
            c.picture = picture;
            c.used = ++use_counter_;
            return;
        }
    }
    cache_.push_back({frame, picture, ++use_counter_});
    cache_bytes_ += picture->bytes();
    // Least recently used pictures go first. The newest picture always stays, even when it alone
    // is over the byte limit.
    while (cache_.size() > 1 && (cache_.size() > options_.cache_pictures || cache_bytes_ > options_.cache_bytes)) {
        auto oldest = std::min_element(cache_.begin(), cache_.end(),
                                       [](const Cached& a, const Cached& b) { return a.used < b.used; });
        cache_bytes_ -= oldest->picture->bytes();
        cache_.erase(oldest);
    }
}

// Pictures reached by playing stay only as their decoder's last picture;
// pictures reached by a jump go into the cache as well. Holding every played
// picture would keep the decoder from reusing its buffers.
PictureRef Video::obtain_picture(u32 frame, bool playing) {
    if (PictureRef p = cached(frame)) {
        ++stats_.cache_hits;
        return p;
    }
    for (Decoder& d : decoders_) {
        if (d.codec && d.frame == frame && d.picture) {
            ++stats_.cache_hits;
            return d.picture;
        }
    }
    // Nothing cached: a decoder has to run forward to this frame.
    Decoder* decoder = decoder_for(frame, playing);
    if (!decoder) return nullptr;
    PictureRef p = run_decoder(*decoder, frame);
    // Only jumps fill the cache.
    if (p && !playing) remember(frame, p);
    return p;
}

// Picks the decoder for a frame: one standing just before it goes on; a
// playing request takes the cheaper one; a jump takes the other decoder, so
// that the playing one keeps its position, unless that costs far more.
Video::Decoder* Video::decoder_for(u32 frame, bool playing) {
    // Restarting decodes from the key frame through this frame. Example: key frame 40 and frame 45
    // give 6.
    const u64 restart = frame - info_.key_at_or_before[frame - 1] + 1;
    auto cost = [&](const Decoder& d) -> u64 {
        // Only a decoder standing behind the frame can continue. One at or past it, or one not yet
        // open, must restart.
        if (d.codec && d.frame >= 1 && d.frame < frame) return std::min<u64>(frame - d.frame, restart);
        return restart;
    };
    const int other = 1 - playing_;
    int chosen = -1;
    // A decoder standing just before the frame wins outright, the playing one first.
    for (int i : {playing_, other})
        if (chosen < 0 && decoders_[i].codec && decoders_[i].frame >= 1 && decoders_[i].frame + 1 == frame) chosen = i;
    if (chosen < 0) {
        if (playing)
            chosen = cost(decoders_[playing_]) <= cost(decoders_[other]) ? playing_ : other;
        else if (decoders_[playing_].frame == 0 && decoders_[playing_].codec)
            chosen = playing_;
        else
            chosen = cost(decoders_[playing_]) + kKeepPlayingMargin < cost(decoders_[other]) ? playing_ : other;
    }
    if (!decoders_[chosen].codec) {
        std::string error;
        decoders_[chosen].codec =
            VideoCodec::open(info_.codec_tag, info_.width, info_.height, info_.video_flags, &error);
        // If the decoder cannot be opened, the other one is used instead.
        if (!decoders_[chosen].codec) chosen = 1 - chosen;
    }
    // Only playing requests move which decoder follows the position.
    if (playing) playing_ = chosen;
    return &decoders_[chosen];
}

PictureRef Video::run_decoder(Decoder& d, u32 frame) {
    const u32 key = info_.key_at_or_before[frame - 1];
    u32 from;
    // The decoder continues only when that takes no more packets than restarting at the key frame.
    if (d.frame >= 1 && d.frame < frame && frame - d.frame <= frame - key + 1) {
        from = d.frame + 1;
    } else {
        d.codec->flush();
        ++stats_.restarts;
        from = key;
    }
    for (u32 f = from; f <= frame; ++f) {
        // Cleared before each step, so a read failure leaves the decoder standing on no frame and
        // forces a restart next time.
        d.frame = 0;
        d.picture = nullptr;
        if (!read_frame(f)) return nullptr;
        std::string error;
        PictureRef p = d.codec->decode(frame_bytes_.data() + parts_.video_offset, parts_.video_size, &error);
        ++stats_.pictures_decoded;
        // A damaged packet leaves the decoder standing on that frame; the
        // frames after it decode from whatever it holds.
        d.frame = f;
        d.picture = p;
    }
    return d.picture;
}

bool Video::copy_frame(const Surface& target, i32 x, i32 y) const {
    if (!picture_) return false;
    const PictureView& v = picture_->view();
    // True only when the converter copied a non-empty area.
    return converter_.convert(v, {0, 0, v.width, v.height}, target, x, y).w > 0;
}

bool Video::copy_rect(const Surface& target, Rect area, i32 x, i32 y) const {
    if (!picture_) return false;
    return converter_.convert(picture_->view(), area, target, x, y).w > 0;
}

// ---------------------------------------------------------------------------
// Sound

void Video::feed_sound() {
    // Marked fed even when the read fails, so this position does not try its sound again.
    sound_fed_ = frame_;
    if (tracks_.empty() || !read_frame(frame_)) return;
    for (Track& t : tracks_) {
        const u32 size = parts_.sound_size[t.index];
        // A packet starts with its decoded size; shorter ones carry nothing.
        if (size >= 4) {
            samples_.clear();
            t.codec->decode(frame_bytes_.data() + parts_.sound_offset[t.index], size, &samples_);
            // The decoded samples are interleaved, so frames = samples / channels.
            t.sound->append(samples_.data(), static_cast<u32>(samples_.size() / t.sound->channels()));
        }
        // Each track is marked ended at the last frame, even when that frame carries no sound
        // packet for it.
        if (frame_ == info_.frame_count) t.sound->set_ended(true);
    }
}

void Video::reset_sound() {
    sound_fed_ = 0;
    for (Track& t : tracks_) {
        // Flushing the codecs keeps the target frame's packets from decoding against the state
        // left by the old position. Clearing `ended` matters because a go-to away from the last
        // frame goes on playing.
        t.codec->flush();
        t.sound->drop_queued();
        t.sound->set_ended(false);
    }
}

}  // namespace media
