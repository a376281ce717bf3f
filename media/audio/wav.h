// The WAV container as the sound entries use it: PCM (8-bit unsigned or
// 16-bit signed, mono or stereo), IMA ADPCM (4 bits per sample in blocks)
// and MPEG layer 3 data inside a WAV.
#pragma once

#include <vector>

#include "media/audio/source.h"
#include "platform/types.h"

namespace media {

enum class WavCodec : u8 { Pcm, ImaAdpcm, Mp3 };

constexpr u16 kWavFormatPcm = 0x0001;
constexpr u16 kWavFormatImaAdpcm = 0x0011;
constexpr u16 kWavFormatMp3 = 0x0055;

struct WavFormat {
    WavCodec codec = WavCodec::Pcm;
    u16 channels = 0;
    u32 rate = 0;
    u16 bits = 0;               // 8 or 16 for PCM, 4 for IMA ADPCM
    u16 block_align = 0;        // bytes per PCM frame, or per ADPCM block
    u32 frames_per_block = 1;   // 1 for PCM
    u64 data_offset = 0;        // first byte of the data chunk
    u64 data_size = 0;          // its length, clipped to what the file holds
    bool has_fact = false;      // a fact chunk came before the data
    u32 fact_frames = 0;        // its frame count: where a padded ADPCM sound ends
};

// Reads the RIFF header and the chunks up to the data chunk. On failure
// returns false with a short English reason in *error.
bool read_wav_header(Source& source, WavFormat* out, const char** error);

// IMA ADPCM blocks: a 4-byte header per channel (first sample, step index),
// then groups of 4 bytes per channel holding 8 samples each.
u32 ima_frames_per_block(u32 block_align, u32 channels);
// Frames a block of `bytes` holds (the last block of a file may be short).
u32 ima_frames_in_block(u32 bytes, u32 channels);
// Decodes one block into interleaved frames; answers the frames written.
u32 decode_ima_block(const u8* block, u32 bytes, u32 channels, i16* out);

// Where a frame of the decoded sound lies in the stored data, in bytes from
// the start of the data (the WAV data chunk, or the whole MP3 entry): a PCM
// frame, an ADPCM block or an MPEG frame; positions keep to those units.
class ByteMap {
   public:
    void set_units(u32 bytes_per_unit, u32 frames_per_unit);
    // MPEG frames: the byte offset and the first decoded frame of each, in order.
    void add_unit(u64 byte_offset, u64 first_frame);
    u64 byte_of_frame(u64 frame) const;
    u64 frame_of_byte(u64 byte) const;

   private:
    struct Unit {
        u64 byte;
        u64 frame;
    };
    u32 bytes_per_unit_ = 0;
    u32 frames_per_unit_ = 1;
    std::vector<Unit> units_;
};

}  // namespace media
