/*
 * Prepares headless sound tests by writing forge-made sound archives into the test's data folder
 * in SetUp, after fixing the volume and enable flags. start_sound_and_timer must follow SetUp,
 * since it loads chapter 1's archives. TearDown stops sound, the timer and the trace. The helpers
 * read the volume and pan applied to a sample and decode a headless recording.
 */
#include "tests/support/sound_fixture.h"

#include "engine/archive.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/window.h"

namespace test {

forge::Frames sound_pattern() {
    forge::Frames out(300);
    u32 x = 777;
    for (i16& s : out) {
        x = x * 1103515245u + 12345u;
        // (x >> 16) % 30001 lies in 0..30000, so each sample lies in -15000..15000, and the fixed
        // start of 777 makes the pattern the same in every run.
        s = static_cast<i16>(static_cast<i32>((x >> 16) % 30001) - 15000);
    }
    return out;
}

namespace {

using forge::Bytes;
using forge::SoundEntry;

// An 8-bit mono PCM tone at amplitude 0.4; for example, 4000 frames at 8000 Hz last half a second.
Bytes tone_wav(u32 rate, u32 frames, f32 hz) { return forge::build_wav_pcm(forge::make_tone(rate, 1, frames, hz, 0.4f), 1, rate, 8); }

}  // namespace

void SoundTest::SetUp() {
    HeadlessTest::SetUp();
    volume_setting = 100;
    music_enabled = 1;
    sound_3d_enabled = 1;
    app_active = 1;
    write_archives();
}

void SoundTest::TearDown() {
    stop_sound();
    plat::stop_timer();
    trace_close();
    HeadlessTest::TearDown();
}

void SoundTest::write_archives() {
    std::vector<SoundEntry> g;
    // Steps the pitch by 10 Hz per entry (200, 210, ... Hz), so no two entries sound alike.
    for (int k = 0; k < kGEntries; ++k) g.push_back({0, tone_wav(8000, 4000, 200.0f + 10.0f * k)});
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S00"), forge::build_sound_archive(g)));

    Bytes mp3;
    std::string error;
    ASSERT_TRUE(forge::encode_mp3(forge::make_tone(22050, 1, 22050, 500.0f, 0.4f), 1, 22050, 48000, &mp3, &error)) << error;
    // The order follows kLongMusic to kMp3Music: 480000 frames at 8000 Hz is 60 s, 220 at 44100 Hz
    // is 5 ms, 16000 at 8000 Hz is 2 s, and 22050 at 22050 Hz is 1 s. Only the MP3 entries carry 1
    // in the first field.
    std::vector<SoundEntry> m = {
        {0, forge::build_wav_ima_adpcm(forge::make_tone(8000, 1, 480000, 100.0f, 0.3f), 1, 8000, 256)},
        {0, forge::build_wav_pcm(forge::make_tone(44100, 1, 220, 1000.0f, 0.4f), 1, 44100, 16)},
        {0, tone_wav(8000, 16000, 150.0f)},
        {1, mp3},
    };
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.M01"), forge::build_sound_archive(m)));
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.M02"), forge::build_sound_archive({{0, tone_wav(8000, 8000, 99.0f)}})));

    std::vector<SoundEntry> s;
    for (int k = 0; k < kSEntries; ++k) {
        // Entry 5 is 1600 frames at 8000 Hz, which is 200 ms. Entry 6 is 44100 frames at 22050 Hz,
        // which is 2 s. Entry 7 holds the same MP3 as the music.
        if (k == kPatternEffect)
            s.push_back({0, forge::build_wav_pcm(sound_pattern(), 1, 44100, 16)});
        else if (k == kShortEffect)
            s.push_back({0, tone_wav(8000, 1600, 600.0f)});
        else if (k == kAdpcmEffect)
            s.push_back({0, forge::build_wav_ima_adpcm(forge::make_tone(22050, 1, 44100, 300.0f, 0.4f), 1, 22050, 256)});
        else if (k == 7)
            s.push_back({1, mp3});
        else
            s.push_back({0, tone_wav(8000, 4000, 400.0f + 10.0f * k)});
    }
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S01"), forge::build_sound_archive(s)));
    // RESOURCE.S02 holds the first five entries of RESOURCE.S01.
    s.resize(5);
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S02"), forge::build_sound_archive(s)));

    std::vector<SoundEntry> v;
    // Four one-second ADPCM voice tones, 50 Hz apart.
    for (int k = 0; k < 4; ++k)
        v.push_back({0, forge::build_wav_ima_adpcm(forge::make_tone(22050, 1, 22050, 700.0f + 50.0f * k, 0.4f), 1, 22050, 256)});
    ASSERT_TRUE(forge::write_file(data("DATAA/DATAAA.000"), forge::build_sound_archive(v)));
}

void SoundTest::start_sound_and_timer() {
    // start_sound is expected to report 1.
    ASSERT_EQ(start_sound(), 1u);
    ASSERT_TRUE(plat::start_timer(timer_callback));
    load_chapter_sound(1);
}

f32 SoundTest::applied_volume(media::Sample* sample) {
    f32 volume, pan;
    media::sample_volume_pan(sample, &volume, &pan);
    return volume;
}

f32 SoundTest::applied_pan(media::Sample* sample) {
    f32 volume, pan;
    media::sample_volume_pan(sample, &volume, &pan);
    return pan;
}

forge::Frames SoundTest::recorded_frames(const std::string& path) {
    std::vector<u8> bytes = read_file(path);
    forge::Frames out;
    // Skips the first 44 bytes and reads 16-bit little-endian samples; an odd trailing byte is
    // dropped.
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) out.push_back(static_cast<i16>(bytes[i] | bytes[i + 1] << 8));
    return out;
}

}  // namespace test
