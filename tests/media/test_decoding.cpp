// The decoders: WAV (PCM, IMA ADPCM, MP3 inside) and MP3, over forge data.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cmath>
#include <cstring>

#include "media/audio/decoder.h"
#include "tests/media/media_files.h"
#include "tools/forge/sound.h"

namespace {

using forge::Bytes;
using forge::Frames;

// What decode_all gathers: the header values are filled only when the decoder opened, and
// otherwise error holds the reason.
struct Decoded {
    bool ok = false;
    std::string error;
    u32 channels = 0, rate = 0;
    u64 length = 0;
    Frames frames;
};

// Opens data as MP3 when mp3 is set and as WAV otherwise, then pulls 1000 frames at a time until
// decode returns 0. frames ends up interleaved, with one sample per channel in each frame.
Decoded decode_all(const Bytes& data, bool mp3) {
    Decoded out;
    const char* error = nullptr;
    auto decoder = media::open_decoder(std::make_unique<media::MemorySource>(data.data(), data.size()), mp3, &error);
    if (!decoder) {
        // A failure that leaves no reason gives an empty string, which the refusal test counts as
        // a missing reason.
        out.error = error ? error : "";
        return out;
    }
    out.ok = true;
    out.channels = decoder->channels();
    out.rate = decoder->rate();
    out.length = decoder->length();
    // Room for 1000 frames of at most two channels; n frames decoded yield n * channels samples.
    i16 buffer[2 * 1000];
    while (u32 n = decoder->decode(buffer, 1000)) out.frames.insert(out.frames.end(), buffer, buffer + n * out.channels);
    return out;
}

// libavcodec's own IMA ADPCM (WAV) decoder, block by block.
Frames decode_with_libavcodec(const Bytes& adpcm, u32 channels, u32 rate, u32 block_align) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_IMA_WAV);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    // The decoder takes the channel count, rate, block size and 4 bits a sample from the context.
    av_channel_layout_default(&context->ch_layout, static_cast<int>(channels));
    context->sample_rate = static_cast<int>(rate);
    context->block_align = static_cast<int>(block_align);
    context->bits_per_coded_sample = 4;
    Frames out;
    // If the codec does not open, the empty result makes the caller's size assertion fail.
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return out;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Only whole blocks are sent; a trailing piece shorter than block_align is left out.
    for (size_t at = 0; at + block_align <= adpcm.size(); at += block_align) {
        av_new_packet(packet, static_cast<int>(block_align));
        std::memcpy(packet->data, adpcm.data() + at, block_align);
        avcodec_send_packet(context, packet);
        av_packet_unref(packet);
        // One packet may yield several frames, so the loop drains them until receive reports none.
        while (avcodec_receive_frame(context, frame) == 0) {
            for (int i = 0; i < frame->nb_samples; ++i)
                for (u32 c = 0; c < channels; ++c) {
                    // Planar output keeps one array per channel indexed by frame; otherwise one
                    // interleaved array is read at frame * channels + channel.
                    const i16* plane = reinterpret_cast<const i16*>(
                        frame->format == AV_SAMPLE_FMT_S16P ? frame->data[c] : frame->data[0]);
                    out.push_back(frame->format == AV_SAMPLE_FMT_S16P ? plane[i] : plane[i * channels + c]);
                }
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return out;
}

// Signal to noise ratio of a decoded channel against the original, in dB.
double snr_db(const Frames& original, const Frames& decoded, u32 channels, u32 channel) {
    double signal = 0, noise = 0;
    size_t n = std::min(original.size(), decoded.size()) / channels;
    for (size_t i = 0; i < n; ++i) {
        double a = original[i * channels + channel], b = decoded[i * channels + channel];
        signal += a * a;
        noise += (a - b) * (a - b);
    }
    // Noise is floored at 1 so that identical channels give a finite figure: a signal of 1e6 with
    // no noise gives 60 dB.
    return 10.0 * std::log10(signal / std::max(noise, 1.0));
}

// The frequency of a channel from its rising zero crossings over a stretch.
double frequency(const Frames& frames, u32 channels, u32 channel, u32 rate, size_t from, size_t count) {
    int crossings = 0;
    // A rising crossing is a negative sample followed by a non-negative one, once per cycle.
    for (size_t i = from + 1; i < from + count; ++i)
        if (frames[(i - 1) * channels + channel] < 0 && frames[i * channels + channel] >= 0) ++crossings;
    // Crossings per frame times rate: 110 crossings over 5512 frames at 22050 Hz give about 440
    // Hz.
    return crossings * static_cast<double>(rate) / static_cast<double>(count);
}

TEST(Decoding, PcmDecodesExactly) {
    struct Case {
        u32 channels, rate, bits;
    } cases[] = {{1, 22050, 16}, {2, 44100, 16}, {1, 8000, 8}, {2, 11025, 8}};
    for (const Case& c : cases) {
        Frames tone = forge::make_tone(c.rate, c.channels, 999, 440.0f, 0.7f);
        Decoded d = decode_all(forge::build_wav_pcm(tone, c.channels, c.rate, c.bits), false);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.channels, c.channels);
        EXPECT_EQ(d.rate, c.rate);
        EXPECT_EQ(d.length, 999u);
        Frames expected = tone;
        if (c.bits == 8) {
            // 8-bit WAV keeps only the high byte, so the expected sample drops the low one: 1000
            // becomes 768 and -1000 becomes -1024.
            for (i16& s : expected) s = static_cast<i16>((s >> 8) * 256);
        }
        EXPECT_EQ(d.frames, expected) << c.channels << " channels, " << c.bits << " bits";
    }
}

// Our decoder rebuilds exactly what the forge's encoder tracked (two
// separate implementations of the reference arithmetic); libavcodec, which
// computes each step by one multiplication and so rounds a little
// differently, comes out nearly the same, which checks the block layout.
TEST(Decoding, ImaAdpcmMatchesTheEncoderAndLibavcodec) {
    struct Case {
        u32 channels, rate, block_align;
    } cases[] = {{1, 22050, 256}, {2, 44100, 512}, {1, 8000, 36}};
    for (const Case& c : cases) {
        u32 per_block = forge::ima_frames_per_block(c.block_align, c.channels);
        // Exactly seven full blocks, so no short last block enters this comparison.
        Frames tone = forge::make_tone(c.rate, c.channels, per_block * 7, 523.0f, 0.6f);
        Frames rebuilt;
        // rebuilt receives the samples the encoder reconstructed, which our decoder must match bit
        // for bit.
        Bytes adpcm = forge::encode_ima_adpcm(tone, c.channels, c.block_align, &rebuilt);
        Decoded ours = decode_all(forge::build_wav_ima_adpcm(tone, c.channels, c.rate, c.block_align), false);
        ASSERT_TRUE(ours.ok) << ours.error;
        EXPECT_EQ(ours.length, per_block * 7u);
        EXPECT_EQ(ours.frames, rebuilt) << c.channels << " channels, blocks of " << c.block_align;
        Frames theirs = decode_with_libavcodec(adpcm, c.channels, c.rate, c.block_align);
        // An equal frame count from both decoders shows they split the blocks alike.
        ASSERT_EQ(theirs.size(), ours.frames.size());
        for (u32 ch = 0; ch < c.channels; ++ch) {
            // At least 30 dB against libavcodec, and at least 15 dB against the source tone, since
            // ADPCM loses detail.
            EXPECT_GT(snr_db(ours.frames, theirs, c.channels, ch), 30.0);
            EXPECT_GT(snr_db(tone, ours.frames, c.channels, ch), 15.0);
        }
    }
}

TEST(Decoding, ImaAdpcmShortLastBlockKeepsItsFrames) {
    // 600 frames in blocks of 505: the second block holds 95 frames, stored
    // in whole groups of 8 (1 + 12 x 8 = 97 frames decoded).
    Frames tone = forge::make_tone(22050, 1, 600, 300.0f, 0.5f);
    Decoded d = decode_all(forge::build_wav_ima_adpcm(tone, 1, 22050, 256), false);
    ASSERT_TRUE(d.ok);
    // length counts the 97 frames decoded, not the 95 written, so 602 frames come back, 2 more
    // than the tone.
    EXPECT_EQ(d.length, 505u + 97u);
    EXPECT_EQ(d.frames.size(), 602u);
    // The two extra frames fall past the tone's end, and snr_db compares only the first 600.
    EXPECT_GT(snr_db(tone, d.frames, 1, 0), 20.0);
}

// Other writers pad the last ADPCM block to its full size and store the true
// length in a fact chunk: the sound ends there, not at the end of the block.
TEST(Decoding, ImaAdpcmEndsAtTheFactFrameCount) {
    struct Case {
        u32 channels, rate, block_align, frames;
    } cases[] = {{1, 22050, 512, 8158}, {2, 44100, 1024, 3000}, {1, 8000, 256, 2960}};
    for (const Case& c : cases) {
        Frames tone = forge::make_tone(c.rate, c.channels, c.frames, 440.0f, 0.5f);
        u32 per_block = forge::ima_frames_per_block(c.block_align, c.channels);
        // Rounds up to whole blocks: 8158 frames in blocks of 1017 fill 9 blocks, which is 9153
        // frames.
        u64 whole_blocks = (c.frames + per_block - 1) / per_block * per_block;
        // The same padded file without a fact chunk, so its length runs to the end of the padding.
        Decoded padded = decode_all(test::padded_adpcm_wav(tone, c.channels, c.rate, c.block_align, false), false);
        Bytes wav = test::padded_adpcm_wav(tone, c.channels, c.rate, c.block_align, true);
        Decoded exact = decode_all(wav, false);
        ASSERT_TRUE(padded.ok && exact.ok) << exact.error;
        EXPECT_EQ(padded.length, whole_blocks) << "without a fact chunk: whole blocks";
        EXPECT_EQ(exact.length, c.frames);
        ASSERT_EQ(exact.frames.size(), static_cast<size_t>(c.frames) * c.channels) << c.frames;
        // The frames limited by the fact chunk must equal the start of the padded decode; only the
        // tail differs.
        EXPECT_TRUE(std::equal(exact.frames.begin(), exact.frames.end(), padded.frames.begin()));

        // Seeking keeps to the shorter length.
        auto d = media::open_decoder(std::make_unique<media::MemorySource>(wav.data(), wav.size()), false, nullptr);
        ASSERT_TRUE(d);
        // A seek to ten frames before the true end leaves exactly ten to decode.
        d->seek(c.frames - 10);
        i16 buffer[2 * 100];
        EXPECT_EQ(d->decode(buffer, 100), 10u);
        // A seek into the padding past the fact length yields nothing.
        d->seek(whole_blocks - 1);
        EXPECT_EQ(d->decode(buffer, 100), 0u);
    }

    // PCM keeps its data's length whatever a fact chunk says.
    Bytes pcm = forge::build_wav_pcm(forge::make_tone(8000, 1, 100, 440.0f, 0.5f), 1, 8000, 16);
    // A fact chunk of 4 bytes whose little-endian count, 10, disagrees with the 100 frames of
    // data.
    Bytes fact = {'f', 'a', 'c', 't', 4, 0, 0, 0, 10, 0, 0, 0};
    // Inserted at byte 36, where the data chunk id sits, as the no-data-chunk case below also
    // assumes.
    pcm.insert(pcm.begin() + 36, fact.begin(), fact.end());
    // Only the low byte of the RIFF size is raised by 12. With 100 mono 16-bit frames the size is
    // 4 + 24 + 8 + 200 = 236, so 248 needs no carry.
    pcm[4] = static_cast<u8>(pcm[4] + fact.size());
    Decoded d = decode_all(pcm, false);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.length, 100u);
}

TEST(Decoding, Mp3RawAndInsideWavGiveTheSameTone) {
    struct Case {
        u32 channels, rate, bit_rate;
        float hz;
    } cases[] = {{2, 44100, 128000, 440.0f}, {1, 22050, 48000, 700.0f}};
    for (const Case& c : cases) {
        Frames tone = forge::make_tone(c.rate, c.channels, c.rate / 2, c.hz, 0.5f);
        Bytes mp3;
        std::string error;
        ASSERT_TRUE(forge::encode_mp3(tone, c.channels, c.rate, c.bit_rate, &mp3, &error)) << error;
        Decoded raw = decode_all(mp3, true);
        ASSERT_TRUE(raw.ok) << raw.error;
        EXPECT_EQ(raw.channels, c.channels);
        EXPECT_EQ(raw.rate, c.rate);
        // The encoder adds its delay and pads the last frame.
        EXPECT_GE(raw.length, c.rate / 2);
        // The encoder's delay and last-frame padding add less than four MPEG frames of 1152.
        EXPECT_LT(raw.length, c.rate / 2 + 4 * 1152);
        EXPECT_EQ(raw.frames.size(), raw.length * c.channels);
        // Measured over a quarter second starting 0.1 s in, within 2%.
        EXPECT_NEAR(frequency(raw.frames, c.channels, 0, c.rate, c.rate / 10, c.rate / 4), c.hz, c.hz * 0.02);
        if (c.channels == 2) {
            // The right channel is expected at one and a half times the left channel's frequency,
            // as forge's tone gives it.
            EXPECT_NEAR(frequency(raw.frames, 2, 1, c.rate, c.rate / 10, c.rate / 4), c.hz * 1.5, c.hz * 0.03);
        }
        Decoded wrapped = decode_all(forge::build_wav_mp3(mp3, c.channels, c.rate, c.bit_rate), false);
        ASSERT_TRUE(wrapped.ok) << wrapped.error;
        // An MP3 wrapped in WAV must decode sample for sample like the raw stream.
        EXPECT_EQ(wrapped.frames, raw.frames);
    }
}

TEST(Decoding, BytePositionsKeepToTheStoredUnits) {
    Frames tone = forge::make_tone(22050, 2, 3000, 440.0f, 0.5f);
    {
        Bytes wav = forge::build_wav_pcm(tone, 2, 22050, 16);
        auto d = media::open_decoder(std::make_unique<media::MemorySource>(wav.data(), wav.size()), false, nullptr);
        ASSERT_TRUE(d);
        // Stereo 16-bit is 4 bytes a frame, so frame 100 is byte 400; byte 401 lies inside that
        // frame and maps back to 100.
        EXPECT_EQ(d->byte_map().byte_of_frame(100), 400u);
        EXPECT_EQ(d->byte_map().frame_of_byte(401), 100u);
    }
    {
        Bytes wav = forge::build_wav_ima_adpcm(tone, 2, 22050, 512);  // 505 frames per block
        auto d = media::open_decoder(std::make_unique<media::MemorySource>(wav.data(), wav.size()), false, nullptr);
        ASSERT_TRUE(d);
        // ADPCM positions snap to their block's start. Frame 504 is in block 0 and 505 starts
        // block 1 at byte 512. Frame 1200 lies in block 2 at 1024. Byte 1000 is in block 1, which
        // begins at frame 505.
        EXPECT_EQ(d->byte_map().byte_of_frame(504), 0u);
        EXPECT_EQ(d->byte_map().byte_of_frame(505), 512u);
        EXPECT_EQ(d->byte_map().byte_of_frame(1200), 1024u);
        EXPECT_EQ(d->byte_map().frame_of_byte(1000), 505u);
    }
    {
        Bytes mp3;
        ASSERT_TRUE(forge::encode_mp3(forge::make_tone(44100, 1, 20000, 440.0f, 0.5f), 1, 44100, 64000, &mp3, nullptr));
        auto d = media::open_decoder(std::make_unique<media::MemorySource>(mp3.data(), mp3.size()), true, nullptr);
        ASSERT_TRUE(d);
        i16 buffer[4096];
        while (d->decode(buffer, 4096)) {
        }
        // Every position maps to the start of an MPEG frame (its sync word).
        u64 previous = 0;
        // Steps of 997 frames sample positions across the stream without lining up with the
        // 1152-frame MPEG frames.
        for (u64 frame = 0; frame < d->length(); frame += 997) {
            u64 byte = d->byte_map().byte_of_frame(frame);
            ASSERT_LT(byte + 1, mp3.size());
            EXPECT_EQ(mp3[byte], 0xFF) << frame;
            // An MPEG frame header starts with 11 set bits: 0xFF, then the top three bits of the
            // next byte.
            EXPECT_EQ(mp3[byte + 1] & 0xE0, 0xE0) << frame;
            EXPECT_GE(byte, previous);
            previous = byte;
            // Mapping back gives a frame no later than the one asked and less than 1152 before it,
            // so both lie in the same MPEG frame.
            EXPECT_LE(d->byte_map().frame_of_byte(byte), frame);
            EXPECT_GT(d->byte_map().frame_of_byte(byte) + 1152, frame);
        }
    }
}

TEST(Decoding, SeekingLandsOnTheFrame) {
    Frames tone = forge::make_tone(22050, 1, 4000, 440.0f, 0.5f);
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {{"pcm", forge::build_wav_pcm(tone, 1, 22050, 16)},
                 {"adpcm", forge::build_wav_ima_adpcm(tone, 1, 22050, 256)}};
    for (const Case& c : cases) {
        Decoded whole = decode_all(c.data, false);
        auto d = media::open_decoder(std::make_unique<media::MemorySource>(c.data.data(), c.data.size()), false, nullptr);
        ASSERT_TRUE(d);
        // 0 and 3999 are the ends, 504 and 505 straddle an ADPCM block boundary, and 2222 lies
        // mid-block.
        for (u64 at : {0u, 1u, 504u, 505u, 2222u, 3999u}) {
            d->seek(at);
            i16 sample = 0;
            ASSERT_EQ(d->decode(&sample, 1), 1u) << c.name << " " << at;
            EXPECT_EQ(sample, whole.frames[at]) << c.name << " " << at;
        }
        // 4000 is the length, so a seek there leaves nothing to decode.
        d->seek(4000);
        i16 sample;
        EXPECT_EQ(d->decode(&sample, 1), 0u);
    }
}

TEST(Decoding, BrokenFilesAreRefusedWithAReason) {
    Bytes good = forge::build_wav_pcm(forge::make_tone(8000, 1, 100, 440.0f, 0.5f), 1, 8000, 16);
    // Copies the good file and overwrites the bytes from at onward with the given values.
    auto patched = [&](size_t at, std::initializer_list<u8> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    struct Case {
        const char* what;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"not RIFF", patched(0, {'R', 'I', 'F', 'X'})},
        {"cut in the header", Bytes(good.begin(), good.begin() + 30)},
        {"three channels", patched(22, {3, 0})},
        {"12 bits", patched(34, {12, 0})},
        {"unknown format", patched(20, {0x02, 0x00})},
        {"rate 0", patched(24, {0, 0, 0, 0})},
        {"no data chunk", patched(36, {'x', 'x', 'x', 'x'})},
        {"format chunk beyond the end", patched(16, {0xFF, 0xFF, 0xFF, 0x7F})},
    };
    for (const Case& c : cases) {
        Decoded d = decode_all(c.data, false);
        EXPECT_FALSE(d.ok) << c.what;
        EXPECT_FALSE(d.error.empty()) << c.what;
    }
    // For MP3 the test checks only that the file is refused, not the reason.
    Bytes junk(500, 0x55);
    EXPECT_FALSE(decode_all(junk, true).ok);
}

TEST(Decoding, ADataChunkLongerThanTheFileIsClipped) {
    Bytes wav = forge::build_wav_pcm(forge::make_tone(8000, 1, 100, 440.0f, 0.5f), 1, 8000, 16);
    // Bytes 40 to 42 are the low three bytes of the data chunk size, which make it far larger than
    // the file; the decoder must still report the 100 frames present.
    wav[40] = 0xFF;
    wav[41] = 0xFF;
    wav[42] = 0xFF;
    Decoded d = decode_all(wav, false);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.length, 100u);
}

}  // namespace
