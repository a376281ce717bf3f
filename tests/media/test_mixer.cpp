// The mixer: statuses, loops, positions, volume and pan, 3D, rate,
// occlusion and reverb, pulled by hand so every frame can be checked.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "media/audio/decoder.h"
#include "media/audio/mixer.h"
#include "tests/media/media_files.h"
#include "tests/support/support.h"
#include "tools/forge/sound.h"

namespace {

using forge::Bytes;
using forge::Frames;

// A pattern without repeats inside it, so a repeat in the output is a loop.
Frames pattern(u32 frames, u32 channels) {
    Frames out(static_cast<size_t>(frames) * channels);
    u32 x = 12345;
    for (i16& s : out) {
        x = x * 1103515245u + 12345u;
        s = static_cast<i16>(static_cast<i32>((x >> 16) % 40001) - 20000);
    }
    return out;
}

Frames constant(u32 frames, u32 channels, i16 left, i16 right) {
    Frames out;
    for (u32 f = 0; f < frames; ++f) {
        out.push_back(left);
        if (channels == 2) out.push_back(right);
    }
    return out;
}

class Mixer : public ::testing::Test {
   protected:
    void SetUp() override {
        test::memory_files().clear();
        ASSERT_TRUE(media::startup(media::Output::Manual, false));
        media::set_file_callbacks(test::memory_file_callbacks());
        stereo_ = media::open_driver(44100, 16, 2);
        mono_ = media::open_driver(44100, 16, 1);
    }
    void TearDown() override {
        media::shutdown();
        EXPECT_EQ(test::open_count(), 0);
    }

    Frames mix(int frames) {
        Frames out(static_cast<size_t>(frames) * 2);
        media::mix(out.data(), frames);
        return out;
    }

    media::Sample* sample_of(const Bytes& wav, media::Driver* driver = nullptr) {
        media::Sample* s = media::allocate_sample(driver ? driver : stereo_);
        wavs_.push_back(wav);
        EXPECT_TRUE(media::set_sample_file(s, wavs_.back().data(), static_cast<u32>(wavs_.back().size())));
        return s;
    }

    // Left and right of the first frame of a short mix.
    std::pair<int, int> first_frame() {
        Frames out = mix(4);
        return {out[0], out[1]};
    }

    media::Driver* stereo_ = nullptr;
    media::Driver* mono_ = nullptr;
    std::vector<Bytes> wavs_;
};

TEST_F(Mixer, SampleStatusesFollowTheirLife) {
    media::Sample* s = media::allocate_sample(stereo_);
    EXPECT_EQ(media::sample_status(s), media::kStatusDone);  // allocated
    media::start_sample(s);
    EXPECT_EQ(media::sample_status(s), media::kStatusDone);  // nothing to play
    Bytes wav = forge::build_wav_pcm(pattern(1000, 1), 1, 44100, 16);
    ASSERT_TRUE(media::set_sample_file(s, wav.data(), static_cast<u32>(wav.size())));
    EXPECT_EQ(media::sample_status(s), media::kStatusDone);  // loaded
    media::start_sample(s);
    EXPECT_EQ(media::sample_status(s), media::kStatusPlaying);
    mix(441);
    EXPECT_EQ(media::sample_ms_position(s), 10);
    media::stop_sample(s);
    EXPECT_EQ(media::sample_status(s), media::kStatusStopped);
    mix(441);
    EXPECT_EQ(media::sample_ms_position(s), 10);  // a stopped sample stands still
    media::resume_sample(s);
    EXPECT_EQ(media::sample_status(s), media::kStatusPlaying);
    media::resume_sample(s);  // harmless on a playing one
    mix(441);
    EXPECT_EQ(media::sample_ms_position(s), 20);
    mix(200);
    EXPECT_EQ(media::sample_status(s), media::kStatusDone);  // ended
    media::resume_sample(s);
    EXPECT_EQ(media::sample_status(s), media::kStatusDone);  // an ended one is not fresh
    media::start_sample(s);
    media::end_sample(s);
    EXPECT_EQ(media::sample_status(s), media::kStatusDone);
    EXPECT_EQ(media::sample_position(s), 0u);

    // A stopped sample placed at its end (or past it) ends when resumed.
    media::start_sample(s);
    media::stop_sample(s);
    media::set_sample_position(s, 5000);
    media::resume_sample(s);
    mix(10);
    EXPECT_EQ(media::sample_status(s), media::kStatusDone);

    // A freshly loaded, positioned sample resumes from its position.
    ASSERT_TRUE(media::set_sample_file(s, wav.data(), static_cast<u32>(wav.size())));
    media::set_sample_position(s, 2 * 600);
    media::resume_sample(s);
    EXPECT_EQ(media::sample_status(s), media::kStatusPlaying);
    Frames out = mix(10);
    Frames source = pattern(1000, 1);
    EXPECT_EQ(out[0], source[600]);
    EXPECT_EQ(out[18], source[609]);
}

TEST_F(Mixer, StreamStatusesFollowTheirLife) {
    test::memory_files()["S0001.wav"] = forge::build_wav_pcm(pattern(4410, 1), 1, 44100, 16);
    media::Stream* s = media::open_stream(stereo_, "S0001.wav");
    ASSERT_TRUE(s);
    EXPECT_EQ(media::stream_length_ms(s), 100);
    EXPECT_EQ(media::stream_status(s), media::kStatusDone);  // opened, not started
    mix(441);
    EXPECT_EQ(media::stream_ms_position(s), 0);
    media::pause_stream(s, true);
    EXPECT_EQ(media::stream_status(s), media::kStatusStopped);
    media::set_stream_ms_position(s, 50);
    media::pause_stream(s, false);  // starts the fresh stream from its position
    EXPECT_EQ(media::stream_status(s), media::kStatusPlaying);
    Frames out = mix(441);
    EXPECT_EQ(out[0], pattern(4410, 1)[2205]);
    EXPECT_EQ(media::stream_ms_position(s), 60);
    media::pause_stream(s, false);  // harmless on a playing one
    media::pause_stream(s, true);
    mix(441);
    EXPECT_EQ(media::stream_ms_position(s), 60);
    media::pause_stream(s, false);
    mix(441 * 5);
    EXPECT_EQ(media::stream_status(s), media::kStatusDone);
    EXPECT_EQ(media::stream_ms_position(s), 100);
    media::pause_stream(s, false);  // an ended stream is not fresh
    EXPECT_EQ(media::stream_status(s), media::kStatusDone);
    media::start_stream(s);  // starts again from the beginning
    EXPECT_EQ(media::stream_status(s), media::kStatusPlaying);
    out = mix(2);
    EXPECT_EQ(out[0], pattern(4410, 1)[0]);
    media::close_stream(s);

    EXPECT_FALSE(media::open_stream(stereo_, "S0404.wav"));
    test::memory_files()["S0002.wav"] = Bytes(100, 7);
    EXPECT_FALSE(media::open_stream(stereo_, "S0002.wav"));
    EXPECT_EQ(test::open_count(), 0);
}

TEST_F(Mixer, LoopCountsRepeatExactly) {
    const Frames source = pattern(1000, 1);
    test::memory_files()["G0001.wav"] = forge::build_wav_pcm(source, 1, 44100, 16);
    for (bool stream : {false, true}) {
        media::Sample* sample = nullptr;
        media::Stream* s = nullptr;
        if (stream) {
            s = media::open_stream(mono_, "G0001.wav");
            ASSERT_TRUE(s);
            media::set_stream_loop_count(s, 3);
            media::start_stream(s);
        } else {
            sample = sample_of(test::memory_files()["G0001.wav"], mono_);
            media::set_sample_loop_count(sample, 3);
            media::start_sample(sample);
        }
        auto loops = [&] { return stream ? media::stream_loop_count(s) : media::sample_loop_count(sample); };
        auto status = [&] { return stream ? media::stream_status(s) : media::sample_status(sample); };
        EXPECT_EQ(loops(), 3);
        Frames out = mix(1500);
        EXPECT_EQ(loops(), 2);  // in the second pass
        Frames rest = mix(2500);
        out.insert(out.end(), rest.begin(), rest.end());
        EXPECT_EQ(status(), media::kStatusDone);
        for (int f = 0; f < 4000; ++f) {
            i16 expected = f < 3000 ? source[f % 1000] : 0;
            ASSERT_EQ(out[2 * f], expected) << (stream ? "stream" : "sample") << " frame " << f;
            ASSERT_EQ(out[2 * f + 1], expected) << "frame " << f;
        }
        if (stream) media::close_stream(s);
        else media::release_sample(sample);
    }

    // 0 repeats without end.
    media::Sample* endless = sample_of(test::memory_files()["G0001.wav"]);
    media::set_sample_loop_count(endless, 0);
    media::start_sample(endless);
    mix(5500);
    EXPECT_EQ(media::sample_status(endless), media::kStatusPlaying);
    EXPECT_EQ(media::sample_position(endless), 2u * 500);
    EXPECT_EQ(media::sample_loop_count(endless), 0);
}

// A padded ADPCM sound with a fact chunk plays, reports and loops its true
// length: no block of silence at its end, no gap between two passes.
TEST_F(Mixer, PaddedAdpcmSoundsLoopAtTheirFactLength) {
    const u32 frames = 2500;  // blocks of 1017 frames: 551 frames of padding
    Frames tone = forge::make_tone(44100, 1, frames, 440.0f, 0.5f);
    Bytes wav = test::padded_adpcm_wav(tone, 1, 44100, 512, true);
    test::memory_files()["A0001.wav"] = wav;
    Frames decoded(frames);
    auto d = media::open_decoder(std::make_unique<media::MemorySource>(wav.data(), wav.size()), false, nullptr);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->decode(decoded.data(), frames), frames);
    const i32 length_ms = static_cast<i32>(u64(frames) * 1000 / 44100);

    for (bool stream : {false, true}) {
        media::Sample* sample = nullptr;
        media::Stream* s = nullptr;
        if (stream) {
            s = media::open_stream(mono_, "A0001.wav");
            ASSERT_TRUE(s);
            EXPECT_EQ(media::stream_length_ms(s), length_ms);
            media::set_stream_loop_count(s, 2);
            media::start_stream(s);
        } else {
            sample = sample_of(wav, mono_);
            EXPECT_EQ(media::sample_length_ms(sample), length_ms);
            media::set_sample_loop_count(sample, 2);
            media::start_sample(sample);
        }
        Frames out = mix(2 * frames + 600);
        for (u32 f = 0; f < 2 * frames + 600; ++f) {
            i16 expected = f < 2 * frames ? decoded[f % frames] : 0;
            ASSERT_EQ(out[2 * f], expected) << (stream ? "stream" : "sample") << " frame " << f;
        }
        EXPECT_EQ(stream ? media::stream_status(s) : media::sample_status(sample), media::kStatusDone);
        if (stream) media::close_stream(s);
        else media::release_sample(sample);
    }
}

TEST_F(Mixer, VolumeAndPanFollowTheBalanceLaw) {
    media::Sample* s = sample_of(forge::build_wav_pcm(constant(2000, 1, 16384, 0), 1, 44100, 16));
    media::set_sample_loop_count(s, 0);
    struct Case {
        f32 volume, pan;
        int left, right;
    } cases[] = {{1.0f, 0.5f, 16384, 16384}, {1.0f, 0.0f, 16384, 0},   {1.0f, 1.0f, 0, 16384},
                 {0.5f, 0.25f, 8192, 4096},  {1.0f, 0.75f, 8192, 16384}, {0.0f, 0.5f, 0, 0}};
    media::start_sample(s);
    for (const Case& c : cases) {
        media::set_sample_volume_pan(s, c.volume, c.pan);
        auto [l, r] = first_frame();
        EXPECT_EQ(l, c.left) << c.volume << " " << c.pan;
        EXPECT_EQ(r, c.right) << c.volume << " " << c.pan;
    }
    media::set_sample_volume_pan(s, 1.0f, 0.5f);
    media::set_master_volume(stereo_, 0.5f);
    EXPECT_EQ(first_frame(), std::make_pair(8192, 8192));
    media::set_master_volume(stereo_, 1.0f);
    media::end_sample(s);

    // A mono group mixes a stereo entry to mono and ignores pan.
    media::Sample* ui = sample_of(forge::build_wav_pcm(constant(2000, 2, 16000, 8000), 2, 44100, 16), mono_);
    media::set_sample_volume_pan(ui, 1.0f, 0.0f);
    media::start_sample(ui);
    EXPECT_EQ(first_frame(), std::make_pair(12000, 12000));
}

TEST_F(Mixer, PositionsAttenuateAndPanAgainstTheListener) {
    media::Sample* s = sample_of(forge::build_wav_pcm(constant(2000, 2, 16000, 16000), 2, 44100, 16));
    media::set_sample_loop_count(s, 0);
    media::set_listener_position(stereo_, 512.0f, 0.0f, 0.0f);
    media::set_sample_3d_distances(s, 400.0f, 6400.0f);
    media::start_sample(s);
    struct Case {
        f32 x, y, z;
        f32 gain, pan;
    } cases[] = {
        {512, 0, 0, 1.0f, 0.5f},        // on the listener
        {512, 300, 0, 1.0f, 0.5f},      // inside the minimum distance
        {512, 800, 0, 0.5f, 0.5f},      // twice the minimum: half
        {1312, 0, 0, 0.5f, 1.0f},       // to the right
        {112, 0, 300, 0.8f, 0.1f},      // 500 away, 400 to the left
        {512, 10000, 0, 0.0625f, 0.5f}  // beyond the maximum: held at min / max
    };
    for (const Case& c : cases) {
        media::set_sample_3d_position(s, c.x, c.y, c.z);
        auto [l, r] = first_frame();
        f32 left = 16000.0f * c.gain * std::min(1.0f, 2.0f * (1.0f - c.pan));
        f32 right = 16000.0f * c.gain * std::min(1.0f, 2.0f * c.pan);
        EXPECT_NEAR(l, left, 1.0) << c.x << "," << c.y << "," << c.z;
        EXPECT_NEAR(r, right, 1.0) << c.x << "," << c.y << "," << c.z;
    }
    f32 x, y, z;
    media::sample_3d_position(s, &x, &y, &z);
    EXPECT_EQ(x, 512.0f);
    EXPECT_EQ(y, 10000.0f);
}

TEST_F(Mixer, RatesAreResampled) {
    // 100 ms at 22050 Hz plays 100 ms of output; asked to play at 44100 Hz, 50 ms.
    media::Sample* s = sample_of(forge::build_wav_pcm(constant(2205, 1, 10000, 0), 1, 22050, 16));
    auto sounding_frames = [&] {
        media::start_sample(s);
        Frames out = mix(6000);
        int n = 0;
        for (int f = 0; f < 6000; ++f) n += out[2 * f] != 0;
        return n;
    };
    EXPECT_EQ(media::sample_playback_rate(s), 22050);
    EXPECT_NEAR(sounding_frames(), 4410, 2);
    media::set_sample_playback_rate(s, 44100);
    EXPECT_NEAR(sounding_frames(), 2205, 2);
    media::set_sample_playback_rate(s, 11025);
    EXPECT_NEAR(sounding_frames(), 6000, 0);
    EXPECT_EQ(media::sample_ms_position(s), 68);  // 1500 frames of 22050 Hz played in 6000
}

TEST_F(Mixer, OcclusionMufflesAndLowers) {
    auto rms_of = [&](f32 hz, f32 occlusion) {
        media::Sample* s = sample_of(forge::build_wav_pcm(forge::make_tone(44100, 1, 8820, hz, 0.5f), 1, 44100, 16));
        media::set_sample_occlusion(s, occlusion);
        media::start_sample(s);
        Frames out = mix(8820);
        media::release_sample(s);
        double sum = 0;
        for (int f = 2000; f < 8820; ++f) sum += static_cast<double>(out[2 * f]) * out[2 * f];
        return std::sqrt(sum / 6820);
    };
    double low = rms_of(100.0f, 0.9f) / rms_of(100.0f, 0.0f);
    double high = rms_of(9000.0f, 0.9f) / rms_of(9000.0f, 0.0f);
    EXPECT_NEAR(low, 0.55, 0.02);  // the level of 1 - 0.9 / 2
    EXPECT_LT(high, low * 0.5);    // and the high end muffled
}

TEST_F(Mixer, ReverbAddsATailOnlyToWhatIsSent) {
    Bytes wav = forge::build_wav_pcm(forge::make_tone(44100, 1, 4410, 440.0f, 0.5f), 1, 44100, 16);
    auto run = [&](bool reverb, f32 wet, f32 time, u32 room_type) {
        media::Driver* d = media::open_driver(44100, 16, 2);
        if (reverb) {
            media::set_room_type(d, room_type);
            media::set_master_reverb(d, time, 0.05f, 0.3f);
            media::set_master_reverb_levels(d, 1.0f, 0.5f);
        }
        media::Sample* s = sample_of(wav, d);
        media::set_sample_reverb_levels(s, 1.0f, wet);
        media::start_sample(s);
        Frames out = mix(44100);
        media::release_sample(s);
        media::set_master_reverb(d, 0.0f, 0.0f, 0.0f);  // this group falls silent for the next run
        return out;
    };
    auto energy = [](const Frames& out, int from, int to) {
        double sum = 0;
        for (int i = 2 * from; i < 2 * to; ++i) sum += static_cast<double>(out[i]) * out[i];
        return sum;
    };
    Frames dry = run(false, 0.0f, 0, 0);
    EXPECT_EQ(energy(dry, 4500, 44100), 0.0);
    EXPECT_EQ(run(true, 0.0f, 2.0f, 8), dry);  // a wet level of 0 sends nothing
    Frames long_tail = run(true, 1.0f, 2.0f, 8);
    Frames short_tail = run(true, 1.0f, 0.3f, 8);
    EXPECT_GT(energy(long_tail, 4500, 44100), 0.0);
    EXPECT_GT(energy(long_tail, 22050, 44100), 100.0 * energy(short_tail, 22050, 44100));
    EXPECT_NE(run(true, 1.0f, 2.0f, 1), long_tail);  // the room type changes the room
    f32 dry_level, wet_level;
    media::master_reverb_levels(stereo_, &dry_level, &wet_level);
    EXPECT_EQ(dry_level, 1.0f);
    EXPECT_EQ(wet_level, 0.0f);
}

TEST_F(Mixer, SampleBytePositionsKeepToBlocksAndFrames) {
    Frames tone = forge::make_tone(44100, 2, 3000, 440.0f, 0.5f);
    media::Sample* adpcm = sample_of(forge::build_wav_ima_adpcm(tone, 2, 44100, 512));  // 505 frames a block
    media::start_sample(adpcm);
    mix(600);
    EXPECT_EQ(media::sample_position(adpcm), 512u);
    media::set_sample_position(adpcm, 1500);
    EXPECT_EQ(media::sample_position(adpcm), 1024u);
    EXPECT_EQ(media::sample_ms_position(adpcm), 1010 * 1000 / 44100);

    Bytes mp3;
    ASSERT_TRUE(forge::encode_mp3(forge::make_tone(44100, 1, 20000, 440.0f, 0.5f), 1, 44100, 64000, &mp3, nullptr));
    media::Sample* coded = sample_of(mp3);
    media::start_sample(coded);
    mix(5000);
    u32 at = media::sample_position(coded);
    ASSERT_LT(at + 1, mp3.size());
    EXPECT_GT(at, 0u);
    EXPECT_EQ(mp3[at], 0xFF);
    EXPECT_EQ(mp3[at + 1] & 0xE0, 0xE0);
}

TEST_F(Mixer, WholeFilesAreReadThroughTheCallbacks) {
    test::memory_files()["G0000.wav"] = Bytes{1, 2, 3, 4, 5};
    u32 size = 0;
    void* memory = media::read_file("G0000.wav", &size);
    ASSERT_TRUE(memory);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(static_cast<u8*>(memory)[4], 5);
    media::free_file(memory);
    EXPECT_FALSE(media::read_file("G0404.wav", &size));
    EXPECT_EQ(size, 0u);
}

TEST_F(Mixer, NullHandlesAreHarmless) {
    media::start_sample(nullptr);
    media::set_sample_volume_pan(nullptr, 1.0f, 0.5f);
    media::start_stream(nullptr);
    media::close_stream(nullptr);
    EXPECT_EQ(media::sample_status(nullptr), media::kStatusDone);
    EXPECT_EQ(media::stream_status(nullptr), media::kStatusDone);
    EXPECT_EQ(media::stream_sample(nullptr), nullptr);
    EXPECT_EQ(media::allocate_sample(nullptr), nullptr);
    EXPECT_EQ(media::open_stream(nullptr, "S0001.wav"), nullptr);
}

// A feed of stereo frames handed over by its owner, counting what was asked.
class TestFeed : public media::SoundFeed {
   public:
    explicit TestFeed(u32 rate) : rate_(rate) {}
    u32 rate() const override { return rate_; }
    u32 pull(i16* out, u32 frames) override {
        asked += frames;
        u32 n = std::min<u32>(frames, static_cast<u32>(queue.size() / 2));
        std::copy(queue.begin(), queue.begin() + 2 * n, out);
        queue.erase(queue.begin(), queue.begin() + 2 * n);
        return n;
    }
    std::vector<i16> queue;  // interleaved left, right
    u64 asked = 0;

   private:
    u32 rate_;
};

TEST_F(Mixer, AFedStreamPlaysWhatItsFeedGivesAndWaitsWhenItRunsShort) {
    auto feed = std::make_shared<TestFeed>(44100);
    Frames in = pattern(600, 2);
    feed->queue.assign(in.begin(), in.end());
    media::Stream* s = media::open_fed_stream(stereo_, feed);
    ASSERT_TRUE(s);
    EXPECT_EQ(media::stream_status(s), media::kStatusDone);
    EXPECT_EQ(mix(100), Frames(200, 0));  // not started: nothing asked
    EXPECT_EQ(feed->asked, 0u);
    media::start_stream(s);
    EXPECT_EQ(media::stream_status(s), media::kStatusPlaying);
    // At the output rate, centred at full level: the frames as they were.
    Frames out = mix(600);
    EXPECT_EQ(out, in);
    // Run dry: silent, still playing; new frames play on at once.
    EXPECT_EQ(mix(300), Frames(600, 0));
    EXPECT_EQ(media::stream_status(s), media::kStatusPlaying);
    Frames more = pattern(50, 2);
    feed->queue.assign(more.begin(), more.end());
    out = mix(50);
    EXPECT_EQ(out, more);
    // The mixer took no more than each pass played: a feed that drops its
    // queue falls silent within one pass.
    EXPECT_LE(feed->asked, 1050u + 4 * 3 * 5);
    media::close_stream(s);
    EXPECT_EQ(feed.use_count(), 1);
}

TEST_F(Mixer, AFedStreamIsResampledPausedAndTakesItsVoicesSettings) {
    auto feed = std::make_shared<TestFeed>(22050);
    feed->queue = constant(2000, 2, 8000, -4000);
    media::Stream* s = media::open_fed_stream(stereo_, feed);
    media::start_stream(s);
    media::set_sample_volume_pan(media::stream_sample(s), 0.5f, 0.5f);
    Frames out = mix(1000);
    // Half the rate: 1000 output frames take about 500 of the feed's.
    EXPECT_NEAR(static_cast<double>(2000 - feed->queue.size() / 2), 500.0, 8.0);
    EXPECT_EQ(out[400], 4000);
    EXPECT_EQ(out[401], -2000);
    media::pause_stream(s, true);
    EXPECT_EQ(media::stream_status(s), media::kStatusStopped);
    const size_t left = feed->queue.size();
    mix(500);
    EXPECT_EQ(feed->queue.size(), left);  // nothing taken while paused
    media::pause_stream(s, false);
    out = mix(100);
    EXPECT_EQ(out[100], 4000);
    // Positions and loops do not apply; a null feed opens nothing.
    media::set_stream_ms_position(s, 300);
    media::set_stream_loop_count(s, 3);
    EXPECT_EQ(mix(10)[10], 4000);
    EXPECT_EQ(media::open_fed_stream(stereo_, nullptr), nullptr);
    EXPECT_EQ(media::open_fed_stream(nullptr, feed), nullptr);
    // Shutting the mixer down frees a stream left open, and lets go of its feed.
    media::shutdown();
    EXPECT_EQ(feed.use_count(), 1);
}

// An MP3 music stream and an IMA ADPCM sound stream, for the threading tests.
void put_thread_test_streams() {
    test::memory_files().clear();
    Bytes mp3;
    ASSERT_TRUE(forge::encode_mp3(forge::make_tone(44100, 2, 44100, 440.0f, 0.5f), 2, 44100, 96000, &mp3, nullptr));
    test::memory_files()["M0000.mp3"] = mp3;
    test::memory_files()["S0000.wav"] = forge::build_wav_ima_adpcm(forge::make_tone(22050, 1, 22050, 300.0f, 0.5f), 1, 22050, 256);
}

// Streams decoded on the mixer's own thread while another thread pulls the
// mix and this one changes the voice: a run for the thread sanitizer.
TEST(MixerThreads, StreamsDecodeOnTheirOwnThread) {
    ASSERT_NO_FATAL_FAILURE(put_thread_test_streams());
    ASSERT_TRUE(media::startup(media::Output::Manual, true));
    media::set_file_callbacks(test::memory_file_callbacks());
    media::Driver* d = media::open_driver(44100, 16, 2);
    media::Stream* music = media::open_stream(d, "M0000.mp3");
    media::Stream* sound = media::open_stream(d, "S0000.wav");
    ASSERT_TRUE(music && sound);
    media::set_stream_loop_count(sound, 2);
    media::start_stream(music);
    media::start_stream(sound);
    std::atomic<bool> stop{false};
    std::atomic<int> loud{0};
    std::thread device([&] {
        Frames out(2 * 441);
        while (!stop) {
            media::mix(out.data(), 441);
            for (i16 s : out)
                if (s != 0) {
                    ++loud;
                    break;
                }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // Until both have played to their end, however slowly the other threads
    // are given time.
    int i = 0;
    bool ended = test::eventually([&] {
        if (media::stream_status(music) != media::kStatusPlaying &&
            media::stream_status(sound) != media::kStatusPlaying)
            return true;
        media::set_sample_volume_pan(media::stream_sample(music), 0.5f + 0.001f * (i % 100), 0.5f);
        if (i == 50) media::set_stream_ms_position(sound, 100);
        ++i;
        return false;
    });
    EXPECT_TRUE(ended) << "the streams were still playing after a minute";
    EXPECT_EQ(media::stream_status(music), media::kStatusDone);
    EXPECT_EQ(media::stream_status(sound), media::kStatusDone);
    stop = true;
    device.join();
    EXPECT_GT(loud.load(), 50);
    media::shutdown();
    EXPECT_EQ(test::open_count(), 0);
}

// With decoding on a thread, a started stream is read and sought only
// there: starting, placing, looping, pausing and mixing on this thread run
// no file callback here.
std::atomic<bool> watching{false};
std::thread::id watched_thread;
std::atomic<int> calls_here{0}, calls_elsewhere{0};
media::FileCallbacks plain_callbacks;

void note_call() {
    if (!watching) return;
    if (std::this_thread::get_id() == watched_thread)
        ++calls_here;
    else
        ++calls_elsewhere;
}

TEST(MixerThreads, StartedStreamsAreReadOnTheDecodingThread) {
    ASSERT_NO_FATAL_FAILURE(put_thread_test_streams());
    ASSERT_TRUE(media::startup(media::Output::Manual, true));
    plain_callbacks = test::memory_file_callbacks();
    media::FileCallbacks callbacks = plain_callbacks;
    callbacks.seek = [](void* handle, i32 offset, u32 origin) {
        note_call();
        return plain_callbacks.seek(handle, offset, origin);
    };
    callbacks.read = [](void* handle, void* buffer, u32 count) {
        note_call();
        return plain_callbacks.read(handle, buffer, count);
    };
    media::set_file_callbacks(callbacks);
    media::Driver* d = media::open_driver(44100, 16, 2);
    media::Stream* music = media::open_stream(d, "M0000.mp3");
    media::Stream* sound = media::open_stream(d, "S0000.wav");
    ASSERT_TRUE(music && sound);
    watched_thread = std::this_thread::get_id();
    watching = true;
    media::set_stream_ms_position(music, 250);
    media::start_stream(music);
    media::start_stream(sound);
    media::set_stream_loop_count(sound, 2);
    Frames out(2 * 441);
    for (int i = 0; i < 100; ++i) {
        if (i == 20) media::set_stream_ms_position(sound, 700);
        if (i == 30) media::pause_stream(music, true);
        if (i == 40) media::pause_stream(music, false);
        media::mix(out.data(), 441);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The decoding thread reads them when it is given time, which a loaded
    // machine may not have done yet.
    EXPECT_TRUE(test::eventually([] { return calls_elsewhere.load() > 0; }))
        << "the decoding thread read no started stream within a minute";
    watching = false;
    EXPECT_EQ(calls_here.load(), 0);
    media::shutdown();
}

}  // namespace
