// What room scripts ask of the sound channels directly: statuses, positions,
// effect voices by number (255 included), the scene streams of the help
// scene and the interludes, and volumes held to 0.0-1.0.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/sound.h"
#include "engine/archive.h"
#include "engine/sound_archive.h"
#include "engine/sound_fades.h"
#include "engine/trace.h"
#include "tests/support/sound_fixture.h"

namespace {

using test::SoundTest;

class SoundScript : public SoundTest {};

TEST_F(SoundScript, StatusesArePlayingOnlyWhilePlayingAndFinishedWithoutAStream) {
    start_sound_and_timer();
    // Nothing open anywhere: every channel, and every number outside the ranges, is finished.
    for (u8 c : {0, 1, 2, 3, 4, 255}) {
        EXPECT_EQ(music_stream_status(c), SOUND_STATUS_DONE) << int(c);
        EXPECT_EQ(sound_stream_status(static_cast<i8>(c)), SOUND_STATUS_DONE) << int(c);
        EXPECT_EQ(voice_stream_status(static_cast<i8>(c)), SOUND_STATUS_DONE) << int(c);
        EXPECT_EQ(effect_status(c), SOUND_STATUS_DONE) << int(c);
    }
    play_music(1, test::kMusic, 1, 1.0f, 1.0f, 0);
    play_sound_stream(2, 1, 0, 1.0f);
    play_voice(0, 1, 1.0f, 0.5f);
    u8 effect = play_effect(1, 512, 0, 0, 1.0f, 0);
    ticks(2);
    EXPECT_EQ(music_stream_status(1), SOUND_STATUS_PLAYING);
    EXPECT_EQ(sound_stream_status(2), SOUND_STATUS_PLAYING);
    EXPECT_EQ(voice_stream_status(0), SOUND_STATUS_PLAYING);
    EXPECT_EQ(effect_status(effect), SOUND_STATUS_PLAYING);
    // Paused is not playing.
    pause_all_sound();
    EXPECT_NE(music_stream_status(1), SOUND_STATUS_PLAYING);
    EXPECT_NE(effect_status(effect), SOUND_STATUS_PLAYING);
    resume_all_sound();
    EXPECT_EQ(music_stream_status(1), SOUND_STATUS_PLAYING);
    // Music of 2 s played to its end answers finished, never anything below 0.
    ticks(250);
    EXPECT_EQ(music_stream_status(1), SOUND_STATUS_DONE);
    close_music_stream(1);
    EXPECT_EQ(music_stream_status(1), SOUND_STATUS_DONE);
}

TEST_F(SoundScript, StreamPositionsAreReadAndSetInMilliseconds) {
    start_sound_and_timer();
    play_music(0, test::kLongMusic, 1, 1.0f, 1.0f, 0);
    ticks(50);
    EXPECT_NEAR(music_stream_ms_position(0), 500, 10);
    set_music_stream_ms_position(0, 30000);
    ticks(10);
    EXPECT_EQ(music_stream_ms_position(0), 30100);
    play_sound_stream(1, 1, 0, 1.0f);
    set_sound_stream_ms_position(1, 200);
    EXPECT_EQ(sound_stream_ms_position(1), 200);
    play_voice(1, 1, 1.0f, 0.5f);
    set_voice_stream_ms_position(1, 100);
    EXPECT_EQ(voice_stream_ms_position(1), 100);
    // No stream, or no such channel: 0, and setting does nothing.
    for (u8 c : {2, 4, 255}) {
        set_music_stream_ms_position(c, 1000);
        set_sound_stream_ms_position(c, 1000);
        set_voice_stream_ms_position(c, 1000);
        EXPECT_EQ(music_stream_ms_position(c), 0) << int(c);
        EXPECT_EQ(sound_stream_ms_position(c), 0) << int(c);
        EXPECT_EQ(voice_stream_ms_position(c), 0) << int(c);
    }
}

TEST_F(SoundScript, EffectVoicesByNumberAndVoice255AsFinished) {
    start_sound_and_timer();
    u8 v = play_effect(test::kAdpcmEffect, 512, 0, 0, 1.0f, 1);
    ASSERT_LT(v, EFFECT_VOICES);
    ticks(30);
    i32 total = -1, current = -1;
    effect_ms_position(v, &total, &current);
    EXPECT_EQ(total, 2000);
    EXPECT_NEAR(current, 300, 1);
    set_effect_3d_position(v, 100.0f, 20.0f, 300.0f);
    f32 x, y, z;
    media::sample_3d_position(effect_samples[v], &x, &y, &z);
    EXPECT_EQ(x, 100.0f);
    EXPECT_EQ(y, 20.0f);
    EXPECT_EQ(z, 300.0f);
    set_effect_occlusion(v, 0.4f);
    EXPECT_FLOAT_EQ(media::sample_occlusion(effect_samples[v]), 0.4f);
    set_effect_occlusion(v, 3.0f);
    EXPECT_EQ(media::sample_occlusion(effect_samples[v]), 1.0f);

    // Every voice busy: play_effect gives 255, and every call on it is a
    // no-op that answers finished.
    for (int k = 0; k < EFFECT_VOICES; ++k) play_effect(1, 512, 0, 0, 1.0f, 0);
    u8 none = play_effect(1, 512, 0, 0, 1.0f, 0);
    ASSERT_EQ(none, 255);
    EXPECT_EQ(effect_status(none), SOUND_STATUS_DONE);
    total = current = -1;
    effect_ms_position(none, &total, &current);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(current, 0);
    effect_ms_position(none, nullptr, nullptr);
    set_effect_3d_position(none, 1, 2, 3);
    set_effect_occlusion(none, 0.5f);
    stop_effect(static_cast<i8>(none));
    set_effect_volume(static_cast<i8>(none), 0.5f);
    for (int k = 0; k < EFFECT_VOICES; ++k) EXPECT_EQ(effect_status(static_cast<u8>(k)), SOUND_STATUS_PLAYING) << k;
}

TEST_F(SoundScript, VolumesAndPansAreHeldToTheUnitRangeStoredValuesIncluded) {
    volume_setting = 100;
    start_sound_and_timer();
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    struct Case {
        f32 given, held;
    } cases[] = {{3.0f, 1.0f}, {1.8f, 1.0f}, {1.5f, 1.0f}, {1.0f, 1.0f}, {0.25f, 0.25f}, {0.0f, 0.0f},
                 {-0.5f, 0.0f}, {nan, 0.0f}};
    play_music(0, test::kLongMusic, 0, 1.0f, 1.0f, 0);
    play_sound_stream(0, 1, 0, 1.0f);
    play_voice(0, 1, 1.0f, 0.5f);
    u8 effect = play_effect(1, 512, 0, 0, 1.0f, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        set_music_volume(0, c.given);
        EXPECT_EQ(music_volume[0], c.held);
        EXPECT_FLOAT_EQ(applied_volume(media::stream_sample(music_stream_handles[0].load())), c.held);
        set_sound_stream_volume(0, c.given, c.given);
        EXPECT_EQ(sound_stream_volume[0], c.held);
        EXPECT_EQ(sound_stream_pan[0], c.held);
        EXPECT_FLOAT_EQ(applied_pan(media::stream_sample(sound_stream_handles[0].load())), c.held);
        set_voice_volume(0, c.given, c.given);
        EXPECT_EQ(voice_volume[0], c.held);
        EXPECT_EQ(voice_pan[0], c.held);
        set_effect_volume(static_cast<i8>(effect), c.given);
        EXPECT_EQ(effect_volume[effect], c.held);
        EXPECT_FLOAT_EQ(applied_volume(effect_samples[effect]), c.held);
        set_ui_sample_volume(0, c.given);
        EXPECT_EQ(ui_sample_volume[0], c.held);
        set_room_sample_volume(c.given);
        EXPECT_EQ(room_sample_volume, c.held);
        EXPECT_EQ(clamp_sound_level(c.given), c.held);
    }
    // A script's 1.5 for an effect, and a fade toward 3.0.
    u8 loud = play_effect(1, 512, 0, 0, 1.5f, 0);
    EXPECT_EQ(effect_volume[loud], 1.0f);
    fade_music_stream(0, 0.2f, 3.0f, 100, 0);
    ticks(20);
    EXPECT_EQ(music_volume[0], 1.0f);
}

TEST_F(SoundScript, SceneStreamsPlayGEntriesAtTheMasterVolume) {
    volume_setting = 50;
    start_sound_and_timer();
    std::vector<std::string> lines;
    static std::vector<std::string>* sink;
    sink = &lines;
    set_trace_listener([](const char* line) { sink->emplace_back(line); });

    u32 theme = open_scene_stream(60);
    ASSERT_NE(theme, 0u);
    EXPECT_EQ(scene_stream_status(theme), SOUND_STATUS_DONE);  // opened, not started
    set_scene_stream_loop_count(theme, 0);
    set_scene_stream_volume_pan(theme, 0.3f, 0.5f);
    start_scene_stream(theme);
    ticks(2);
    EXPECT_EQ(scene_stream_status(theme), SOUND_STATUS_PLAYING);
    EXPECT_EQ(lines, std::vector<std::string>({"sound scene 0 G60"}));

    // Endless: a half-second entry still plays after three of its lengths.
    ticks(150);
    EXPECT_EQ(scene_stream_status(theme), SOUND_STATUS_PLAYING);

    // Once, at a chosen time: it ends after the rest of its length.
    u32 effect = open_scene_stream(61);
    set_scene_stream_loop_count(effect, 1);
    set_scene_stream_volume_pan(effect, 1.8f, 0.3f);
    set_scene_stream_ms_position(effect, 300);
    EXPECT_EQ(scene_stream_ms_position(effect), 300);
    start_scene_stream(effect);
    ticks(10);
    EXPECT_EQ(scene_stream_ms_position(effect), 400);
    ticks(15);
    EXPECT_EQ(scene_stream_status(effect), SOUND_STATUS_DONE);

    // Volumes: held to 1.0, times the master volume, which reaches them later too.
    auto voice = [](u32 h) { return media::stream_sample(scene_stream_media(h)); };
    EXPECT_FLOAT_EQ(applied_volume(voice(theme)), 0.15f);
    EXPECT_FLOAT_EQ(applied_pan(voice(theme)), 0.5f);
    EXPECT_FLOAT_EQ(applied_volume(voice(effect)), 0.5f);
    EXPECT_FLOAT_EQ(applied_pan(voice(effect)), 0.3f);
    u32 third = open_scene_stream(62);
    set_scene_stream_volume_pan(third, 0.6f, 0.9f);
    master_volume = 1.0f;
    apply_master_volume();
    EXPECT_FLOAT_EQ(applied_volume(voice(theme)), 0.3f);
    EXPECT_FLOAT_EQ(applied_volume(voice(third)), 0.6f);
    EXPECT_FLOAT_EQ(applied_pan(voice(third)), 0.9f);
    // The music option does not reach them.
    set_music_enabled(0);
    EXPECT_FLOAT_EQ(applied_volume(voice(theme)), 0.3f);
    set_music_enabled(1);

    // The pause stops them where they are and the resume goes on.
    i32 at = scene_stream_ms_position(theme);
    pause_all_sound();
    EXPECT_EQ(scene_stream_status(theme), SOUND_STATUS_STOPPED);
    ticks(20);
    EXPECT_EQ(scene_stream_ms_position(theme), at);
    resume_all_sound();
    EXPECT_EQ(scene_stream_status(theme), SOUND_STATUS_PLAYING);
    // A stream that had ended is not started again by the resume.
    EXPECT_EQ(scene_stream_status(effect), SOUND_STATUS_DONE);

    // Closing: the handle is dead, also when its slot serves a new stream.
    close_scene_stream(effect);
    EXPECT_EQ(scene_stream_status(effect), SOUND_STATUS_DONE);
    u32 reused = open_scene_stream(63);
    ASSERT_NE(reused, 0u);
    EXPECT_NE(reused, effect);
    start_scene_stream(reused);
    start_scene_stream(effect);
    close_scene_stream(effect);
    ticks(2);
    EXPECT_EQ(scene_stream_status(reused), SOUND_STATUS_PLAYING);

    // stop_all_sound closes every scene stream.
    stop_all_sound();
    for (u32 h : {theme, third, reused}) EXPECT_EQ(scene_stream_status(h), SOUND_STATUS_DONE);
    set_trace_listener(nullptr);
}

TEST_F(SoundScript, SceneStreamsRunOutAndUnknownEntriesOpenNothing) {
    start_sound_and_timer();
    EXPECT_EQ(open_scene_stream(test::kGEntries), 0u);
    EXPECT_EQ(open_scene_stream(0xFFFFFFFFu), 0u);
    std::vector<u32> open;
    for (int k = 0; k < SCENE_STREAMS; ++k) open.push_back(open_scene_stream(60));
    for (u32 h : open) EXPECT_NE(h, 0u);
    EXPECT_EQ(open_scene_stream(60), 0u);
    close_scene_stream(open[3]);
    EXPECT_NE(open_scene_stream(60), 0u);
    // Calls on no stream do nothing.
    for (u32 h : {0u, 1u, 0xFFFFFFFFu, open[3]}) {
        set_scene_stream_loop_count(h, 0);
        set_scene_stream_volume_pan(h, 0.5f, 0.5f);
        start_scene_stream(h);
        set_scene_stream_ms_position(h, 10);
        EXPECT_EQ(scene_stream_ms_position(h), 0);
        EXPECT_EQ(scene_stream_status(h), SOUND_STATUS_DONE);
        close_scene_stream(h);
    }
}

}  // namespace
