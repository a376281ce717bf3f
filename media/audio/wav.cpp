/*
 * Parses a RIFF WAVE header into a WavFormat, decodes IMA ADPCM blocks, and maps decoded frame
 * numbers to byte offsets of the stored data. read_wav_header walks the chunks up to the data
 * chunk and only then checks channels, rate and codec. ByteMap works either from fixed-size units
 * given to set_units or from a list built with add_unit; add_unit switches to the list and
 * set_units empties it.
 */
#include "media/audio/wav.h"

#include <algorithm>
#include <cstring>

#include "media/audio/ima_adpcm.h"
#include "platform/little_endian.h"

namespace media {
namespace {

struct ImaChannel {
    i32 predictor;
    i32 index;
};

// Diff is always step/8, plus step for bit 2, step/2 for bit 1 and step/4 for bit 0, and bit 3
// subtracts it. With step 16 and code 13 (8+4+1), diff is 2+16+4 = 22 and the predictor falls by
// 22.
i16 ima_step(ImaChannel& c, u8 code) {
    i32 step = kImaStepSize[c.index];
    i32 diff = step >> 3;
    if (code & 4) diff += step;
    if (code & 2) diff += step >> 1;
    if (code & 1) diff += step >> 2;
    c.predictor += (code & 8) ? -diff : diff;
    c.predictor = std::clamp(c.predictor, -32768, 32767);
    c.index = std::clamp(c.index + kImaIndexMove[code & 15], 0, kImaLastStepIndex);
    return static_cast<i16>(c.predictor);
}

bool skip_chunk(Source& source, u64 chunk_start, u32 size) {
    // Chunk bodies are padded to even length: a 5-byte chunk starting at 12 ends at 12 + 8 + 5 + 1
    // = 26.
    u64 next = chunk_start + 8 + static_cast<u64>(size) + (size & 1);
    return next <= source.size() && source.seek(next);
}

}  // namespace

bool read_wav_header(Source& source, WavFormat* out, const char** error) {
    const char* why = nullptr;
    u8 head[12];
    if (!source.seek(0) || source.read(head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0) {
        if (error) *error = "not a RIFF WAVE file";
        return false;
    }
    WavFormat format;
    bool have_format = false;
    u16 tag = 0;
    // A bounded walk: a file of nothing but tiny chunks ends the search.
    for (int chunk = 0; chunk < 256; ++chunk) {
        u64 start = source.tell();
        u8 header[8];
        if (source.read(header, 8) != 8) {
            why = "no data chunk";
            break;
        }
        u32 size = le::Reader(header, sizeof header).u32_at(4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            u8 fmt[20] = {};
            // At most 20 bytes are read and the rest stays zero; every field used lies in the
            // first 16 bytes, hence the minimum size.
            u32 n = std::min<u32>(size, sizeof fmt);
            if (size < 16 || source.read(fmt, n) != n) {
                why = "short format chunk";
                break;
            }
            le::Reader r(fmt, sizeof fmt);
            tag = r.u16_at(0);
            format.channels = r.u16_at(2);
            format.rate = r.u32_at(4);
            format.block_align = r.u16_at(12);
            format.bits = r.u16_at(14);
            have_format = true;
            if (!skip_chunk(source, start, size)) {
                why = "format chunk beyond the end of the file";
                break;
            }
        } else if (std::memcmp(header, "fact", 4) == 0 && size >= 4) {
            u8 fact[4];
            // The frame count is the first 4 bytes; a fact chunk shorter than that goes to the
            // last branch and is skipped like any other.
            if (source.read(fact, 4) != 4 || !skip_chunk(source, start, size)) {
                why = "fact chunk beyond the end of the file";
                break;
            }
            format.has_fact = true;
            format.fact_frames = le::Reader(fact, sizeof fact).u32_at(0);
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!have_format) {
                why = "data chunk before the format chunk";
                break;
            }
            format.data_offset = start + 8;
            // Clipped to the file: 1000 bytes declared at offset 44 in a 500-byte file leave 456.
            // The walk stops here with the source positioned at the data.
            format.data_size = std::min<u64>(size, source.size() - format.data_offset);
            break;
        } else if (!skip_chunk(source, start, size)) {
            why = "chunk beyond the end of the file";
            break;
        }
        if (chunk == 255) why = "too many chunks before the data";
    }
    if (!why && format.data_offset == 0) why = "no data chunk";
    if (!why && (format.channels < 1 || format.channels > 2)) why = "only mono and stereo are played";
    if (!why && (format.rate < 1000 || format.rate > 192000)) why = "sample rate out of range";
    if (!why) {
        switch (tag) {
            case kWavFormatPcm:
                format.codec = WavCodec::Pcm;
                if (format.bits != 8 && format.bits != 16) why = "PCM must have 8 or 16 bits";
                // Recomputed from the format rather than taken from the header: stereo 16-bit
                // gives 2 * 16 / 8 = 4 bytes.
                format.block_align = static_cast<u16>(format.channels * format.bits / 8);
                format.frames_per_block = 1;
                break;
            case kWavFormatImaAdpcm: {
                format.codec = WavCodec::ImaAdpcm;
                // A block is 4 header bytes per channel plus whole 4-byte words per channel:
                // stereo 2048 passes, since 2040 is a multiple of 8, and holds 1 + 255 * 8 = 2041
                // frames.
                u32 header_bytes = 4u * format.channels;
                if (format.bits != 4)
                    why = "IMA ADPCM must have 4 bits";
                else if (format.block_align < header_bytes || (format.block_align - header_bytes) % header_bytes != 0)
                    why = "IMA ADPCM block size does not fit the channels";
                else
                    format.frames_per_block = ima_frames_per_block(format.block_align, format.channels);
                break;
            }
            case kWavFormatMp3:
                format.codec = WavCodec::Mp3;
                format.frames_per_block = 1;
                break;
            default:
                why = "unsupported WAV format";
                break;
        }
    }
    if (why) {
        if (error) *error = why;
        return false;
    }
    *out = format;
    return true;
}

u32 ima_frames_per_block(u32 block_align, u32 channels) { return ima_frames_in_block(block_align, channels); }

u32 ima_frames_in_block(u32 bytes, u32 channels) {
    u32 header = 4 * channels;
    if (channels == 0 || bytes < header) return 0;
    // Only whole 8-sample groups count: mono 512 bytes gives 1 + 508 / 4 * 8 = 1017, and a 10-byte
    // mono last block gives 9, its 2 spare bytes ignored.
    return 1 + (bytes - header) / header * 8;
}

u32 decode_ima_block(const u8* block, u32 bytes, u32 channels, i16* out) {
    u32 frames = ima_frames_in_block(bytes, channels);
    if (frames == 0) return 0;
    // Room for two channels only, so callers pass 1 or 2, as read_wav_header requires.
    ImaChannel state[2];
    le::Reader head(block, bytes);
    for (u32 c = 0; c < channels; ++c) {
        state[c].predictor = head.i16_at(4 * c);
        state[c].index = std::min<i32>(head.u8_at(4 * c + 2), kImaLastStepIndex);
        out[c] = static_cast<i16>(state[c].predictor);
    }
    const u8* data = block + 4 * channels;
    u32 groups = (frames - 1) / 8;
    for (u32 g = 0; g < groups; ++g) {
        for (u32 c = 0; c < channels; ++c) {
            // Words are interleaved by channel: in stereo, group g's left word starts at byte 8g
            // of the data and its right at 8g + 4; each byte decodes its low nibble first.
            const u8* word = data + (g * channels + c) * 4;
            for (u32 i = 0; i < 8; ++i) {
                u8 code = (i & 1) ? word[i / 2] >> 4 : word[i / 2] & 15;
                // Frame 0 is the header sample, so group g fills frames 1 + 8g to 8 + 8g; out must
                // hold frames * channels samples.
                out[(1 + g * 8 + i) * channels + c] = ima_step(state[c], code);
            }
        }
    }
    return frames;
}

void ByteMap::set_units(u32 bytes_per_unit, u32 frames_per_unit) {
    bytes_per_unit_ = bytes_per_unit;
    // 0 becomes 1 so the divisions in the lookups never divide by zero.
    frames_per_unit_ = frames_per_unit ? frames_per_unit : 1;
    units_.clear();
}

void ByteMap::add_unit(u64 byte_offset, u64 first_frame) {
    // The lookups now use the list, which upper_bound needs ascending in both byte and frame.
    bytes_per_unit_ = 0;
    units_.push_back({byte_offset, first_frame});
}

u64 ByteMap::byte_of_frame(u64 frame) const {
    // Rounds down to a unit start: with 2048-byte blocks of 2041 frames, frame 5000 lies in block
    // 2, at byte 4096.
    if (bytes_per_unit_) return frame / frames_per_unit_ * bytes_per_unit_;
    if (units_.empty()) return 0;
    // The last unit that starts at or before the frame.
    auto it = std::upper_bound(units_.begin(), units_.end(), frame,
                               [](u64 f, const Unit& u) { return f < u.frame; });
    return it == units_.begin() ? units_.front().byte : (it - 1)->byte;
}

u64 ByteMap::frame_of_byte(u64 byte) const {
    if (bytes_per_unit_) return byte / bytes_per_unit_ * frames_per_unit_;
    if (units_.empty()) return 0;
    auto it = std::upper_bound(units_.begin(), units_.end(), byte,
                               [](u64 b, const Unit& u) { return b < u.byte; });
    // With units (0, 0) and (400, 1152), byte 500 answers 1152; a byte before the first unit
    // answers 0.
    return it == units_.begin() ? 0 : (it - 1)->frame;
}

}  // namespace media
