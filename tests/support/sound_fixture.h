// A headless game with forge-made sound archives, for the sound tests.
#pragma once

#include <string>

#include "media/audio/mixer.h"
#include "tests/support/support.h"
#include "tools/forge/sound.h"

namespace test {

// What the test archives hold (all other entries are half-second tones).
constexpr int kGEntries = 70;
constexpr int kSEntries = 12;
constexpr int kLongMusic = 0;    // M: 60 s
constexpr int kShortMusic = 1;   // M: 5 ms
constexpr int kMusic = 2;        // M: 2 s
constexpr int kMp3Music = 3;     // M: 1 s of MP3
constexpr int kPatternEffect = 3;  // S: the pattern below, 44100 Hz mono
constexpr int kShortEffect = 5;    // S: 200 ms
constexpr int kAdpcmEffect = 6;    // S: 2 s of IMA ADPCM
// 300 frames that never repeat inside.
forge::Frames sound_pattern();

class SoundTest : public HeadlessTest {
   protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the archives (chapter 1 and 2 archives, the voices).
    void write_archives();
    // start_sound, the timer, and chapter 1's archives.
    void start_sound_and_timer();
    void ticks(u64 n) { plat::headless::advance_ticks(n); }
    static f32 applied_volume(media::Sample* sample);
    static f32 applied_pan(media::Sample* sample);
    // The stereo frames a headless recording holds.
    static forge::Frames recorded_frames(const std::string& path);
};

}  // namespace test
