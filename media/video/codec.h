// The container's video and sound packets decoded by libavcodec (its
// "binkvideo", "binkaudio_rdft" and "binkaudio_dct" decoders). This header
// keeps libavcodec's types out of its users.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "media/video/picture.h"
#include "platform/types.h"

namespace media {

// A decoded picture: the decoder's frame, held by reference so that a cache
// can keep it without copying.
class DecodedPicture {
   public:
    ~DecodedPicture();
    DecodedPicture(const DecodedPicture&) = delete;
    DecodedPicture& operator=(const DecodedPicture&) = delete;
    const PictureView& view() const { return view_; }
    // Memory the picture holds, for cache budgets.
    size_t bytes() const { return bytes_; }

   private:
    friend class VideoCodec;
    DecodedPicture() = default;
    void* frame_ = nullptr;  // the decoder's frame
    PictureView view_;
    size_t bytes_ = 0;
};
using PictureRef = std::shared_ptr<const DecodedPicture>;

class VideoCodec {
   public:
    // The decoder for one video: the container's codec tag (its version is
    // the last byte), the picture size and the header's four flag bytes.
    static std::unique_ptr<VideoCodec> open(u32 codec_tag, u32 width, u32 height, u32 flags, std::string* error);
    ~VideoCodec();
    VideoCodec(const VideoCodec&) = delete;
    VideoCodec& operator=(const VideoCodec&) = delete;

    // Decodes one video packet. On failure returns null with the reason.
    PictureRef decode(const u8* packet, size_t size, std::string* error);
    // Forgets the decoding state, before decoding on from a key frame.
    void flush();

   private:
    VideoCodec() = default;
    struct State;
    std::unique_ptr<State> state_;
};

class SoundCodec {
   public:
    // The decoder for one sound track: its coding, sample rate and channel
    // count, and the container's four signature bytes (version b codes its
    // sound differently, told by the fourth byte).
    static std::unique_ptr<SoundCodec> open(bool dct, u32 rate, u32 channels, u32 codec_tag, std::string* error);
    ~SoundCodec();
    SoundCodec(const SoundCodec&) = delete;
    SoundCodec& operator=(const SoundCodec&) = delete;

    u32 channels() const;
    // Decodes one sound packet whole (with its leading decoded size) and
    // appends its samples, channels interleaved, as floats in -1..1. False
    // when the packet is damaged (whatever decoded before stays appended).
    bool decode(const u8* packet, size_t size, std::vector<float>* samples);
    void flush();

   private:
    SoundCodec() = default;
    struct State;
    std::unique_ptr<State> state_;
};

// True when this libavcodec has the three decoders.
bool video_decoders_available();

}  // namespace media
