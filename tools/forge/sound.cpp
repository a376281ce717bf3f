/*
 * Generates test sound data. make_tone makes interleaved 16-bit sine frames; build_wav_pcm,
 * build_wav_ima_adpcm and build_wav_mp3 wrap data in a RIFF/WAVE container through riff;
 * build_sound_archive packs finished entries behind a count and an offset table. IMA ADPCM uses
 * one Encoder per channel. Its predictor is reset at each block header and then advanced code by
 * code as a decoder would, so encode_ima_adpcm can also return the frames a decoder would rebuild.
 */
#include "tools/forge/sound.h"

#include <algorithm>
#include <cmath>

#include "media/audio/ima_adpcm.h"

namespace forge {
namespace {

// One channel's state. index carries over from block to block; predictor is reset at each block
// start.
struct Encoder {
    int predictor = 0;
    int index = 0;

    // Chooses the code whose reconstruction comes nearest, and follows the
    // decoder's own arithmetic so both stay in step.
    u8 encode(int sample) {
        // Builds the code bit by bit: 8 for the sign, then 4, 2 and 1 for step, step/2 and step/4,
        // with delta starting at step/8. With step 16 and diff 20: bit 4 set (diff 4, delta 18),
        // bit 2 not set, bit 1 set (delta 22), giving code 5 and predictor + 22.
        int step = media::kImaStepSize[index];
        int diff = sample - predictor;
        u8 code = 0;
        if (diff < 0) {
            code = 8;
            diff = -diff;
        }
        int delta = step >> 3;
        if (diff >= step) {
            code |= 4;
            diff -= step;
            delta += step;
        }
        if (diff >= step >> 1) {
            code |= 2;
            diff -= step >> 1;
            delta += step >> 1;
        }
        // The last bit leaves diff alone because nothing is tested after it.
        if (diff >= step >> 2) {
            code |= 1;
            delta += step >> 2;
        }
        predictor += (code & 8) ? -delta : delta;
        // Keeps the predictor in i16 range and the index inside the step table, so the next lookup
        // stays valid.
        predictor = std::clamp(predictor, -32768, 32767);
        index = std::clamp(index + media::kImaIndexMove[code], 0, media::kImaLastStepIndex);
        return code;
    }
};

void put_tag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<u8>(tag[i]));
}

// Formats other than PCM (tag 1) get a size field and extra bytes after the fmt fields. An
// odd-sized data chunk gets a pad byte, counted in the RIFF size but not in the data size: 3 PCM
// bytes give 4 + 8 + 16 + 8 + 3 + 1 = 40.
Bytes riff(u16 format_tag, u32 channels, u32 rate, u32 byte_rate, u32 block_align, u32 bits, const Bytes& extra,
           const Bytes& data) {
    Bytes fmt;
    put_u16(fmt, format_tag);
    put_u16(fmt, channels);
    put_u32(fmt, rate);
    put_u32(fmt, byte_rate);
    put_u16(fmt, block_align);
    put_u16(fmt, bits);
    if (format_tag != 1) {
        put_u16(fmt, static_cast<u32>(extra.size()));
        put_bytes(fmt, extra);
    }
    Bytes out;
    put_tag(out, "RIFF");
    put_u32(out, static_cast<u32>(4 + 8 + fmt.size() + 8 + data.size() + (data.size() & 1)));
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, static_cast<u32>(fmt.size()));
    put_bytes(out, fmt);
    put_tag(out, "data");
    put_u32(out, static_cast<u32>(data.size()));
    put_bytes(out, data);
    if (data.size() & 1) out.push_back(0);
    return out;
}

}  // namespace

// Phase comes from the frame index, so each tone starts at zero. Every channel after 0 uses 1.5 x
// frequency.
Frames make_tone(u32 rate, u32 channels, u32 frames, f32 frequency, f32 amplitude) {
    Frames out(static_cast<size_t>(frames) * channels);
    for (u32 f = 0; f < frames; ++f) {
        for (u32 c = 0; c < channels; ++c) {
            double hz = c == 0 ? frequency : frequency * 1.5;
            double v = amplitude * 32767.0 * std::sin(2.0 * 3.141592653589793 * hz * f / rate);
            out[f * channels + c] = static_cast<i16>(std::lround(v));
        }
    }
    return out;
}

// The 8-bit form keeps the top byte plus 128: -32768 becomes 0, 0 becomes 128 and 32767 becomes
// 255.
Bytes build_wav_pcm(const Frames& frames, u32 channels, u32 rate, u32 bits) {
    Bytes data;
    for (i16 s : frames) {
        if (bits == 8)
            data.push_back(static_cast<u8>((s >> 8) + 128));
        else
            put_u16(data, static_cast<u16>(s));
    }
    u32 align = channels * bits / 8;
    return riff(1, channels, rate, rate * align, align, bits, {}, data);
}

// The header sample counts as one frame. Mono with 1024 bytes gives 1 + 255 * 8 = 2041 frames;
// stereo with 2048 bytes gives the same.
u32 ima_frames_per_block(u32 block_align, u32 channels) { return 1 + (block_align - 4 * channels) / (4 * channels) * 8; }

Bytes encode_ima_adpcm(const Frames& frames, u32 channels, u32 block_align, Frames* decoded) {
    const u32 total = static_cast<u32>(frames.size() / channels);
    const u32 per_block = ima_frames_per_block(block_align, channels);
    Encoder state[2];
    Bytes out;
    if (decoded) decoded->clear();
    // Empty input never reaches this, because the block loop does not run.
    auto sample = [&](u32 frame, u32 c) {
        // Past the end, the last frame is held.
        u32 f = std::min(frame, total - 1);
        return static_cast<int>(frames[f * channels + c]);
    };
    for (u32 start = 0; start < total; start += per_block) {
        u32 count = std::min(per_block, total - start);
        for (u32 c = 0; c < channels; ++c) {
            // The first frame of a block goes into the header exactly (predictor, step index, then
            // a zero byte) and is not coded.
            state[c].predictor = sample(start, c);
            put_u16(out, static_cast<u16>(static_cast<i16>(state[c].predictor)));
            out.push_back(static_cast<u8>(state[c].index));
            out.push_back(0);
        }
        // The remaining count - 1 frames round up to groups of 8. A last block of 10 frames codes
        // 2 groups, 7 of whose samples repeat the last frame, so that block is shorter than
        // block_align.
        u32 groups = (count - 1 + 7) / 8;
        Frames block(static_cast<size_t>(1 + groups * 8) * channels);
        for (u32 c = 0; c < channels; ++c) block[c] = static_cast<i16>(state[c].predictor);
        for (u32 g = 0; g < groups; ++g) {
            for (u32 c = 0; c < channels; ++c) {
                u8 word[4] = {0, 0, 0, 0};
                for (u32 i = 0; i < 8; ++i) {
                    u8 code = state[c].encode(sample(start + 1 + g * 8 + i, c));
                    // Two codes per byte, the earlier sample in the low nibble. Each group writes
                    // 4 bytes per channel in channel order.
                    word[i / 2] |= static_cast<u8>((i & 1) ? code << 4 : code);
                    // The predictor after each code is what a decoder rebuilds. decoded therefore
                    // gets 1 + groups * 8 frames per block, including any held frames.
                    block[(1 + g * 8 + i) * channels + c] = static_cast<i16>(state[c].predictor);
                }
                out.insert(out.end(), word, word + 4);
            }
        }
        if (decoded) decoded->insert(decoded->end(), block.begin(), block.end());
    }
    return out;
}

Bytes build_wav_ima_adpcm(const Frames& frames, u32 channels, u32 rate, u32 block_align) {
    Bytes data = encode_ima_adpcm(frames, channels, block_align);
    u32 per_block = ima_frames_per_block(block_align, channels);
    Bytes extra;
    put_u16(extra, per_block);
    // The extra field is the frame count per block; the byte rate follows from whole blocks.
    return riff(0x11, channels, rate, rate * block_align / per_block, block_align, 4, extra, data);
}

Bytes build_wav_mp3(const Bytes& mp3, u32 channels, u32 rate, u32 bit_rate) {
    // The layer 3 extra fields: id, flags, block size, frames per block, codec delay.
    Bytes extra;
    put_u16(extra, 1);
    put_u32(extra, 2);
    // rate 0 gives 0 instead of a division by zero; 128000 bit/s at 44100 gives 417.
    put_u16(extra, rate ? 144 * bit_rate / rate : 0);
    put_u16(extra, 1);
    put_u16(extra, 1393);
    return riff(0x55, channels, rate, bit_rate / 8, 1, 0, extra, mp3);
}

// The offsets count from the start of the archive: a 4-byte count plus 9 bytes per entry come
// first. Entries of 10 and 5 bytes get offsets 22 and 32.
Bytes build_sound_archive(const std::vector<SoundEntry>& entries) {
    Bytes out;
    put_u32(out, static_cast<u32>(entries.size()));
    u32 offset = static_cast<u32>(4 + 9 * entries.size());
    for (const SoundEntry& e : entries) {
        put_u32(out, offset);
        put_u32(out, static_cast<u32>(e.data.size()));
        put_u8(out, e.type);
        offset += static_cast<u32>(e.data.size());
    }
    for (const SoundEntry& e : entries) put_bytes(out, e.data);
    return out;
}

}  // namespace forge
