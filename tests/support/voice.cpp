/*
 * Starts the sound layer on generated voice data and forces a voice channel into the done, playing
 * or stopped status.
 */
#include "tests/support/voice.h"

#include <gtest/gtest.h>

#include "engine/sound.h"
#include "tools/forge/sound.h"

namespace test {

void start_voice_sound(const std::string& data_root) {
    // 80000 samples at 8000 per second make each tone ten seconds long.
    forge::Bytes tone = forge::build_wav_pcm(forge::make_tone(8000, 1, 80000, 500.0f, 0.3f), 1, 8000, 8);
    ASSERT_TRUE(forge::write_file(data_root + "/RESOURCE/RESOURCE.S00", forge::build_sound_archive({{0, tone}, {0, tone}})));
    ASSERT_TRUE(forge::write_file(data_root + "/DATAA/DATAAA.000", forge::build_sound_archive({{0, tone}, {0, tone}})));
    ASSERT_EQ(start_sound(), 1u);
    load_chapter_sound(1);
}

void set_voice_status(i8 channel, i32 status) {
    // Closing first gives each call the same starting point; the done status needs nothing more.
    close_voice_stream(channel);
    if (status == SOUND_STATUS_DONE) return;
    play_voice(channel, 0, 1.0f, 0.5f);
    if (status == SOUND_STATUS_STOPPED) pause_voice_stream(channel);
    ASSERT_EQ(voice_stream_status(channel), status);
}

}  // namespace test
