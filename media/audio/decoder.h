// Decoders of the sound entries into 16-bit frames at the entry's own rate:
// WAV (PCM, IMA ADPCM, MP3 inside) by our own reader, MP3 by libmpg123.
// A decoder reads its source incrementally, so a stream never holds more of
// an entry than the block it is decoding.
#pragma once

#include <memory>

#include "media/audio/source.h"
#include "media/audio/wav.h"
#include "platform/types.h"

namespace media {

class Decoder {
   public:
    virtual ~Decoder() = default;
    u32 channels() const { return channels_; }
    u32 rate() const { return rate_; }
    // Decoded frames in the whole sound (what decode yields from frame 0 to the end).
    u64 length() const { return length_; }
    // Decodes up to max_frames interleaved frames; 0 at the end of the data.
    virtual u32 decode(i16* out, u32 max_frames) = 0;
    // The next decode starts at this frame (clipped to the length).
    virtual bool seek(u64 frame) = 0;
    // Byte positions in the stored data, kept on its units (see ByteMap).
    virtual const ByteMap& byte_map() const = 0;

   protected:
    u32 channels_ = 0;
    u32 rate_ = 0;
    u64 length_ = 0;
};

// Opens a decoder that owns its source. `mp3` says the entry is raw MPEG
// audio (the name ends in ".mp3"); otherwise it must be a WAV. On failure
// answers nullptr with a reason in *error.
std::unique_ptr<Decoder> open_decoder(std::unique_ptr<Source> source, bool mp3, const char** error);

// True when a name ends in ".mp3" (any case).
bool is_mp3_name(const char* name);

// True when the bytes look like a WAV (else they are taken for MP3 data).
bool looks_like_wav(const void* data, u64 size);

}  // namespace media
