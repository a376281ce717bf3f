// Volume fades, stepped every 10 ms by the timer.
#include <atomic>
#include <thread>

#include "engine/sound.h"
#include "engine/sound_fades.h"
#include "engine/window.h"
#include "tests/support/sound_fixture.h"

namespace {

using test::SoundTest;

class Fades : public SoundTest {
   protected:
    void SetUp() override {
        SoundTest::SetUp();
        start_sound_and_timer();
        play_music(0, test::kMusic, 0, 1.0f, 1.0f, 0);
    }
    media::Sample* music(int channel = 0) { return media::stream_sample(music_stream_handles[channel].load()); }
};

TEST_F(Fades, ZeroMillisecondsSetNoVolume) {
    set_music_volume(0, 0.7f);
    fade_music_stream(0, 0.2f, 0.0f, 0, 0);
    ticks(3);
    EXPECT_FLOAT_EQ(applied_volume(music()), 0.7f);
    EXPECT_FALSE(fade_running(FadeKind::Music, 0));
    fade_music_stream(0, 0.2f, 0.0f, 0, 1);  // but closes at once when asked
    EXPECT_EQ(music_stream_handles[0].load(), nullptr);
    EXPECT_EQ(music_stream_entry[0], -1);
}

TEST_F(Fades, FewerThanTenMillisecondsSetTheEndAtOnce) {
    fade_music_stream(0, 1.0f, 0.3f, 5, 0);
    EXPECT_FLOAT_EQ(applied_volume(music()), 0.3f);
    EXPECT_FALSE(fade_running(FadeKind::Music, 0));
    EXPECT_EQ(music_fades[0].remaining, 0u);
}

TEST_F(Fades, AnUnevenDurationStopsOnTheEndVolume) {
    fade_music_stream(0, 1.0f, 0.0f, 25, 0);
    std::vector<f32> seen;
    for (int i = 0; i < 4; ++i) {
        ticks(1);
        seen.push_back(music_volume[0]);
    }
    EXPECT_EQ(seen, (std::vector<f32>{0.5f, 0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(fade_running(FadeKind::Music, 0));
}

TEST_F(Fades, ASecondLongFadeStepsEveryTenMillisecondsAndCloses) {
    fade_music_stream(0, 0.8f, 0.0f, 1000, 1);
    f32 expected = 0.8f;
    const f32 step = 0.8f / 100;
    for (int k = 1; k < 100; ++k) {
        ticks(1);
        expected -= step;
        ASSERT_EQ(music_volume[0], expected) << k;
        ASSERT_EQ(music_fades[0].remaining, 1000u - 10u * k);
    }
    EXPECT_NE(music_stream_handles[0].load(), nullptr);
    ticks(1);
    EXPECT_EQ(music_volume[0], 0.0f);
    EXPECT_EQ(music_stream_handles[0].load(), nullptr);
    EXPECT_EQ(music_stream_entry[0], -1);
}

TEST_F(Fades, VolumesAreClampedToTheUnitRange) {
    fade_music_stream(0, -0.2f, 1.5f, 20, 0);
    EXPECT_EQ(music_fades[0].start_volume, 0.0f);
    EXPECT_EQ(music_fades[0].end_volume, 1.0f);
    ticks(1);
    EXPECT_FLOAT_EQ(music_volume[0], 0.5f);
    ticks(1);
    EXPECT_EQ(music_volume[0], 1.0f);
}

TEST_F(Fades, ASecondFadeReplacesTheFirst) {
    fade_music_stream(0, 1.0f, 0.0f, 1000, 1);
    ticks(10);
    fade_music_stream(0, 0.2f, 0.6f, 500, 0);
    ticks(1);
    EXPECT_FLOAT_EQ(music_volume[0], 0.208f);
    ticks(49);
    EXPECT_EQ(music_volume[0], 0.6f);
    ticks(100);
    EXPECT_EQ(music_volume[0], 0.6f);
    EXPECT_NE(music_stream_handles[0].load(), nullptr);  // the first fade's close is gone too
}

// A fade that would close its stream ends with that stream: the stream
// opened on the channel afterwards is left alone.
TEST_F(Fades, AFadeEndsWithItsStream) {
    fade_music_stream(0, 1.0f, 0.0f, 500, 1);
    ticks(10);
    play_music(0, test::kLongMusic, 1, 0.9f, 0.9f, 0);
    EXPECT_FALSE(fade_running(FadeKind::Music, 0));
    EXPECT_EQ(music_fades[0].remaining, 0u);
    ticks(60);
    EXPECT_NE(music_stream_handles[0].load(), nullptr);
    EXPECT_FLOAT_EQ(music_volume[0], 0.9f);

    // A fade begun on an empty channel is not the stream's opened there later.
    fade_voice_stream(0, 1.0f, 0.0f, 300, 1);
    fade_music_stream(3, 1.0f, 0.0f, 300, 1);
    ticks(5);
    play_voice(0, 1, 0.9f, 0.5f);
    play_music(3, test::kLongMusic, 1, 0.9f, 0.9f, 0);
    EXPECT_FALSE(fade_running(FadeKind::Voice, 0));
    EXPECT_FALSE(fade_running(FadeKind::Music, 3));
    ticks(30);
    EXPECT_NE(voice_stream_handles[0].load(), nullptr);
    EXPECT_NE(music_stream_handles[3].load(), nullptr);
    EXPECT_FLOAT_EQ(voice_volume[0], 0.9f);
    EXPECT_FLOAT_EQ(music_volume[3], 0.9f);

    play_voice(1, 1, 1.0f, 0.2f);
    fade_voice_stream(1, 1.0f, 0.5f, 300, 1);
    close_voice_stream(1);
    EXPECT_FALSE(fade_running(FadeKind::Voice, 1));

    u8 v = play_effect(1, 512, 0, 0, 1.0f, 0);
    fade_effect(static_cast<i8>(v), 1.0f, 0.0f, 300, 1);
    stop_effect(static_cast<i8>(v));
    EXPECT_EQ(play_effect(2, 512, 0, 0, 0.7f, 0), v);  // the voice gets a new entry: its fade is over
    ticks(40);
    EXPECT_EQ(media::sample_status(effect_samples[v]), media::kStatusPlaying);
    EXPECT_FLOAT_EQ(effect_volume[v], 0.7f);
}

TEST_F(Fades, MusicFadesWaitForPausedMusicWhileOthersGoOn) {
    play_sound_stream(1, 1, 0, 1.0f);
    set_sound_stream_volume(1, 1.0f, 0.2f);
    fade_music_stream(0, 1.0f, 0.0f, 1000, 0);
    fade_sound_stream(1, 1.0f, 0.0f, 1000, 0);
    ticks(30);
    EXPECT_FLOAT_EQ(sound_stream_pan[1], 0.5f);  // a fading sound stream is centred
    pause_all_sound();
    f32 paused_at = music_volume[0];
    u32 remaining = music_fades[0].remaining;
    ticks(50);
    EXPECT_EQ(music_volume[0], paused_at);
    EXPECT_EQ(music_fades[0].remaining, remaining);
    EXPECT_EQ(sound_stream_fades[1].remaining, 200u);
    // Switched away, the timer does nothing else, but fades other than music still run.
    app_active = 0;
    ticks(10);
    EXPECT_EQ(sound_stream_fades[1].remaining, 100u);
    EXPECT_EQ(music_fades[0].remaining, remaining);
    app_active = 1;
    resume_all_sound();
    ticks(70);
    EXPECT_EQ(music_volume[0], 0.0f);
    EXPECT_FALSE(fade_running(FadeKind::Music, 0));
}

// As with the SDL timer: fades stepped on a thread of their own close
// streams while this thread opens, fades and asks about them (a run for the
// sanitizers: a status read outside the lock would touch a freed stream).
TEST_F(Fades, StepsOnAnotherThreadRaceWithNothing) {
    std::atomic<bool> stop{false};
    std::thread timer([&] {
        while (!stop) {
            step_fades();
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 300; ++i) {
        play_voice(0, 1, 1.0f, 0.5f);
        fade_voice_stream(0, 1.0f, 0.0f, 20, 1);
        play_music(1, test::kMusic, 1, 1.0f, 1.0f, 0);
        fade_music_stream(1, 1.0f, 0.0f, 10, 1);
        for (int k = 0; k < 50 && voice_stream_status(0) != SOUND_STATUS_DONE; ++k) std::this_thread::yield();
        music_stream_length_ms(1);
    }
    // The other thread's steps do land: a fade started last closes its
    // stream. This thread holds the sound lock while it asks, so it waits
    // between questions for as long as the other thread needs.
    play_music(1, test::kMusic, 1, 1.0f, 1.0f, 0);
    fade_music_stream(1, 1.0f, 0.0f, 10, 1);
    EXPECT_TRUE(test::eventually([] { return music_stream_length_ms(1) == 0; }))
        << "the fade stepped on the other thread never closed the music stream";
    stop = true;
    timer.join();
}

TEST_F(Fades, ChannelsOutsideTheTablesAreIgnored) {
    fade_music_stream(-1, 1, 0, 100, 1);
    fade_music_stream(4, 1, 0, 100, 1);
    fade_effect(10, 1, 0, 100, 1);
    fade_voice_stream(2, 1, 0, 100, 1);
    fade_sound_stream(4, 1, 0, 100, 1);
    ticks(20);
    EXPECT_NE(music_stream_handles[0].load(), nullptr);
}

}  // namespace
