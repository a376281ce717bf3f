// Writers of the sound data the game reads: generated tones, WAV entries
// (PCM, IMA ADPCM by our own encoder, MP3 inside a WAV), MP3 entries
// encoded through libavcodec, and the sound, music and voice archives.
#pragma once

#include <string>
#include <vector>

#include "tools/forge/bytes.h"

namespace forge {

using Frames = std::vector<i16>;  // interleaved 16-bit frames

// A sine tone; the right channel of a stereo tone is a fifth above the left,
// so the two are told apart.
Frames make_tone(u32 rate, u32 channels, u32 frames, f32 frequency, f32 amplitude);

// PCM WAV: 16-bit signed, or 8-bit unsigned (the top byte of each sample).
Bytes build_wav_pcm(const Frames& frames, u32 channels, u32 rate, u32 bits);

// IMA ADPCM blocks of block_align bytes (4 x channels header bytes, then
// groups of 4 bytes per channel of 8 samples each). The last block is cut
// short after the group that holds the last frame. `decoded`, when given,
// receives the frames a decoder rebuilds from the blocks.
Bytes encode_ima_adpcm(const Frames& frames, u32 channels, u32 block_align, Frames* decoded = nullptr);
u32 ima_frames_per_block(u32 block_align, u32 channels);
Bytes build_wav_ima_adpcm(const Frames& frames, u32 channels, u32 rate, u32 block_align);

// MPEG layer 3 through libavcodec's encoder (rates 8000-48000). False with a
// reason when the encoder is missing or refuses the format.
bool encode_mp3(const Frames& frames, u32 channels, u32 rate, u32 bit_rate, Bytes* out, std::string* error);
// MP3 data inside a WAV (format tag 0x55).
Bytes build_wav_mp3(const Bytes& mp3, u32 channels, u32 rate, u32 bit_rate);

// Sound, music and voice archives: u32 count, then per entry u32 offset,
// u32 size and u8 type (1 = MP3), then the data.
struct SoundEntry {
    u8 type = 0;
    Bytes data;
};
Bytes build_sound_archive(const std::vector<SoundEntry>& entries);

}  // namespace forge
