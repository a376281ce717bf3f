// The sound channels on the headless mixer: start-up, the six kinds,
// volumes, pausing, reverb by depth, and what plays when.
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/archive.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sound_archive.h"
#include "engine/sound_snapshot.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "scene/walk.h"
#include "tests/support/sound_fixture.h"

namespace {

using test::SoundTest;

// The fixture supplies start_sound_and_timer, ticks, applied_volume, applied_pan, recorded_frames
// and dir_. In these tests one tick moves a stream's position by 10 ms.
class Sound : public SoundTest {};

TEST_F(Sound, StartUpLoadsInterfaceSamplesOneAndTwo) {
    volume_setting = 50;
    start_sound_and_timer();
    // A volume_setting of 50 becomes a master volume of 0.5, and sample volumes are applied times
    // it: interface slot 2's stored 0.8 plays at 0.4. Only interface slots 1 and 2 name archive
    // entries, 0 and 1, and -1 marks the rest.
    EXPECT_FLOAT_EQ(master_volume, 0.5f);
    EXPECT_EQ(g_archive.count, test::kGEntries);
    const i32 entries[5] = {-1, 0, 1, -1, -1};
    const i32 from_s[5] = {-1, 0, 0, -1, -1};
    for (int s = 0; s < UI_SAMPLES; ++s) {
        EXPECT_EQ(ui_sample_entry[s], entries[s]) << s;
        EXPECT_EQ(ui_sample_from_s[s], from_s[s]) << s;
        EXPECT_NE(ui_samples[s], nullptr);
    }
    EXPECT_FLOAT_EQ(applied_volume(ui_samples[1]), 0.25f);
    EXPECT_FLOAT_EQ(applied_volume(ui_samples[2]), 0.4f);
    EXPECT_EQ(media::sample_status(ui_samples[1]), media::kStatusDone);
    for (int v = 0; v < EFFECT_VOICES; ++v) EXPECT_NE(effect_samples[v], nullptr);
    EXPECT_FLOAT_EQ(media::master_volume(video_sound_driver), 0.8f);
    EXPECT_EQ(room_sample_volume, 1.0f);
    // A value of 255 means no music channel is current.
    EXPECT_EQ(current_music_channel, 255);
}

TEST_F(Sound, WithoutADeviceTheGameRunsSilent) {
    plat::headless::set_audio_open_fails(true);
    // With the audio device failing, start_sound returns 0, but the archive and interface entries
    // are still set. A snapshot therefore records entries 0 and 1 for slots 1 and 2 as
    // little-endian values from byte 288.
    EXPECT_EQ(start_sound(), 0u);
    // The fixed interface samples are named as in any fresh game (a save holds them).
    EXPECT_EQ(g_archive.count, test::kGEntries);
    EXPECT_EQ(ui_sample_entry[1], 0);
    EXPECT_EQ(ui_sample_entry[2], 1);
    EXPECT_EQ(ui_sample_volume[2], 0.8f);
    EXPECT_EQ(ui_sample_memory[1], nullptr);
    std::vector<u8> record(SOUND_SNAPSHOT_SIZE);
    u32 at = 0;
    take_sound_snapshot(record.data(), &at);
    for (int s = 0; s < UI_SAMPLES; ++s) {
        i32 entry = record[288 + 4 * s] | record[289 + 4 * s] << 8 | record[290 + 4 * s] << 16 | record[291 + 4 * s] << 24;
        EXPECT_EQ(entry, s == 1 ? 0 : s == 2 ? 1 : -1) << s;
    }
    // Each call below runs without a device and must simply return; afterwards the streams and
    // samples read done.
    ASSERT_TRUE(plat::start_timer(timer_callback));
    load_chapter_sound(1);
    play_music(0, test::kMusic, 1, 1.0f, 0.5f, 1000);
    play_music_from(1, test::kShortMusic, 1, 1.0f, 1.0f, 0, -1);
    play_sound_stream(0, 1, 0, 1.0f);
    play_voice(0, 1, 1.0f, 0.5f);
    play_voice_at(1, 1, 0, 0, 0, 1.0f, 0.5f);
    EXPECT_EQ(play_effect(1, 0, 0, 0, 1.0f, 1), 0);  // every voice counts as finished
    wait_effect_done(0);
    play_ui_sample(1, 1, 1.0f);
    play_pause_sample();
    start_room_sample(0, 10, 10);
    set_room_acoustics(2.0f, 0.1f, 0.3f, 8);
    apply_master_volume();
    pause_all_sound();
    resume_all_sound();
    ticks(20);
    EXPECT_EQ(media::stream_status(music_stream_handles[0].load()), media::kStatusDone);
    EXPECT_EQ(media::sample_status(effect_samples[0]), media::kStatusDone);
    stop_all_sound();
}

TEST_F(Sound, PlayEffectTakesTheFirstFinishedVoice) {
    start_sound_and_timer();
    EXPECT_EQ(s_archive.count, test::kSEntries);
    // Loop count 0 keeps a voice playing, so the voices are handed out in order and one more play
    // gets 255.
    for (int v = 0; v < EFFECT_VOICES; ++v) EXPECT_EQ(play_effect(1, 512, 0, 0, 1.0f, 0), v);
    EXPECT_EQ(play_effect(1, 512, 0, 0, 1.0f, 1), 255);  // all ten busy
    stop_effect(3);
    // The stopped voice 3 is the first finished one and is reused. An entry equal to the archive's
    // count, or a negative one, also gives 255 and leaves the freed voice 4 done.
    EXPECT_EQ(play_effect(2, 512, 0, 0, 1.0f, 1), 3);
    EXPECT_EQ(effect_entry[3], 2);
    stop_effect(4);
    EXPECT_EQ(play_effect(test::kSEntries, 512, 0, 0, 1.0f, 1), 255);  // entry == count
    EXPECT_EQ(play_effect(-1, 512, 0, 0, 1.0f, 1), 255);
    EXPECT_EQ(media::sample_status(effect_samples[4]), media::kStatusDone);
}

TEST_F(Sound, RoomSamplesLoadByChapterAndSlot80IsIgnored) {
    start_sound_and_timer();
    for (int slot = 0; slot < ROOM_SAMPLE_SLOTS; ++slot) {
        bool loaded = slot < 8 || (slot >= 12 && slot < 16);  // chapter 1: groups 0, 4, 12
        EXPECT_EQ(room_samples[slot] != nullptr, loaded) << slot;
    }
    EXPECT_FLOAT_EQ(applied_volume(room_samples[0]), 0.8f);
    // Slot 80, a negative slot and the empty slot 8 start nothing. Slot 5 starts playing, placed
    // at x 100 and y 200.
    start_room_sample(80, 1, 1);
    start_room_sample(-1, 1, 1);
    start_room_sample(8, 1, 1);  // an empty slot
    start_room_sample(5, 100, 200);
    EXPECT_EQ(media::sample_status(room_samples[5]), media::kStatusPlaying);
    f32 x, y, z;
    media::sample_3d_position(room_samples[5], &x, &y, &z);
    EXPECT_EQ(x, 100.0f);
    EXPECT_EQ(y, 200.0f);
    EXPECT_EQ(z, 100.0f);
    load_chapter_sound(6);
    EXPECT_NE(room_samples[52], nullptr);
    EXPECT_EQ(room_samples[4], nullptr);

    // Every chapter's groups of four slots; other chapters load none.
    const std::vector<std::vector<int>> groups = {
        {},
        {0, 4, 12},
        {0, 24, 28, 32, 36, 40, 12, 16},
        {0, 24, 28, 32, 44, 16},
        {0, 4, 8, 12, 16, 20, 36},
        {4, 16, 24, 32, 36, 44},
        {52, 16, 12, 24, 36, 0, 40, 28},
        {},
    };
    // Each list holds the first slots of the four-slot groups a chapter loads, for chapters 0 to
    // 7; the first and last load none.
    for (u8 chapter = 0; chapter < groups.size(); ++chapter) {
        load_room_samples(chapter);
        bool expected[ROOM_SAMPLE_SLOTS] = {};
        for (int base : groups[chapter])
            for (int slot = base; slot < base + 4; ++slot) expected[slot] = true;
        for (int slot = 0; slot < ROOM_SAMPLE_SLOTS; ++slot) {
            EXPECT_EQ(room_samples[slot] != nullptr, expected[slot]) << int(chapter) << " " << slot;
            if (expected[slot]) {
                EXPECT_GT(media::sample_length_ms(room_samples[slot]), 0) << slot;
            }
        }
    }
}

TEST_F(Sound, MusicDisabledPlaysAtZeroAndKeepsItsVolume) {
    start_sound_and_timer();
    // With music off the stream still plays, at applied volume 0, while music_volume keeps 0.7. A
    // resume after music is turned back on applies the kept 0.7.
    music_enabled = 0;
    play_music(0, test::kMusic, 1, 0.7f, 0.7f, 0);
    media::Sample* voice = media::stream_sample(music_stream_handles[0].load());
    EXPECT_EQ(media::stream_status(music_stream_handles[0].load()), media::kStatusPlaying);
    EXPECT_EQ(applied_volume(voice), 0.0f);
    EXPECT_FLOAT_EQ(music_volume[0], 0.7f);
    EXPECT_EQ(current_music_channel, 0);
    EXPECT_EQ(music_stream_entry[0], test::kMusic);
    pause_all_sound();
    music_enabled = 1;
    resume_all_sound();
    EXPECT_FLOAT_EQ(applied_volume(voice), 0.7f);
}

TEST_F(Sound, PauseAllSoundLeavesThePauseSamplePlaying) {
    start_sound_and_timer();
    play_music(1, test::kMusic, 1, 1.0f, 1.0f, 0);
    play_sound_stream(2, 1, 0, 1.0f);
    play_voice(0, 1, 1.0f, 0.5f);
    u8 effect = play_effect(1, 512, 0, 0, 1.0f, 0);
    play_ui_sample(3, 0, 1.0f);
    start_room_sample(1, 0, 0);
    // The pause sample is interface slot 4. Pausing stops every other kind and freezes the music
    // position.
    play_pause_sample();
    ticks(2);
    pause_all_sound();
    EXPECT_EQ(sound_paused, 1u);
    EXPECT_EQ(media::stream_status(music_stream_handles[1].load()), media::kStatusStopped);
    EXPECT_EQ(media::stream_status(sound_stream_handles[2].load()), media::kStatusStopped);
    EXPECT_EQ(media::stream_status(voice_stream_handles[0].load()), media::kStatusStopped);
    EXPECT_EQ(media::sample_status(effect_samples[effect]), media::kStatusStopped);
    EXPECT_EQ(media::sample_status(ui_samples[0]), media::kStatusStopped);
    EXPECT_EQ(media::sample_status(room_samples[1]), media::kStatusStopped);
    EXPECT_EQ(media::sample_status(ui_samples[4]), media::kStatusPlaying);
    i32 music_at = media::stream_ms_position(music_stream_handles[1].load());
    ticks(10);
    EXPECT_EQ(media::stream_ms_position(music_stream_handles[1].load()), music_at);
    // Stopped and paused before the resume, slot 4 stays done. The music continues, with 10 ticks
    // adding 100 ms.
    stop_ui_sample(4);
    pause_ui_sample(4);
    resume_all_sound();
    EXPECT_EQ(sound_paused, 0u);
    EXPECT_EQ(media::stream_status(music_stream_handles[1].load()), media::kStatusPlaying);
    EXPECT_EQ(media::sample_status(ui_samples[0]), media::kStatusPlaying);
    EXPECT_EQ(media::sample_status(room_samples[1]), media::kStatusPlaying);
    EXPECT_EQ(media::sample_status(ui_samples[4]), media::kStatusDone);
    ticks(10);
    EXPECT_EQ(media::stream_ms_position(music_stream_handles[1].load()), music_at + 100);
}

TEST_F(Sound, AppliedVolumesOfEveryKind) {
    volume_setting = 50;
    start_sound_and_timer();
    play_music(0, test::kMusic, 1, 0.8f, 0.8f, 0);
    play_sound_stream(1, 1, 1, 0.8f);
    set_sound_stream_volume(1, 0.8f, 0.3f);
    play_voice(1, 2, 0.8f, 0.7f);
    u8 effect = play_effect(2, 512, 0, 0, 0.8f, 1);
    play_ui_sample(3, 1, 0.8f);
    // At master 0.5 the music's 0.8 applies as 0.4, and room slot 12's 0.8, times the room volume
    // 0.5, applies as 0.2.
    set_room_sample_volume(0.5f);
    set_video_sound_volume(0.5f);
    struct Case {
        const char* kind;
        media::Sample* sample;
        f32 volume, pan;
    } cases[] = {
        {"music", media::stream_sample(music_stream_handles[0].load()), 0.4f, 0.5f},
        {"sound stream", media::stream_sample(sound_stream_handles[1].load()), 0.36f, 0.3f},
        {"voice", media::stream_sample(voice_stream_handles[1].load()), 0.4f, 0.7f},
        {"effect", effect_samples[effect], 0.4f, 0.5f},
        {"ui", ui_samples[0], 0.4f, 0.5f},
        {"room", room_samples[12], 0.2f, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(applied_volume(c.sample), c.volume) << c.kind;
        EXPECT_FLOAT_EQ(applied_pan(c.sample), c.pan) << c.kind;
    }
    EXPECT_FLOAT_EQ(media::master_volume(video_sound_driver), 0.4f);

    // A new master volume: stored volumes stay, applied ones follow.
    for (int i = 0; i < 3; ++i) {
        master_volume = 1.0f;
        apply_master_volume();
    }
    // Three applications at master 1.0 give what one would, so each is computed from the stored
    // volumes, not from the applied ones.
    f32 expected[] = {0.8f, 0.72f, 0.8f, 0.8f, 0.8f, 0.4f};
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FLOAT_EQ(applied_volume(cases[i].sample), expected[i]) << cases[i].kind;
    EXPECT_FLOAT_EQ(sound_stream_pan[1], 0.3f);
    EXPECT_FLOAT_EQ(music_volume[0], 0.8f);
    EXPECT_FLOAT_EQ(applied_volume(ui_samples[1]), 0.5f);
    EXPECT_FLOAT_EQ(applied_volume(ui_samples[2]), 0.8f);
    EXPECT_FLOAT_EQ(media::master_volume(video_sound_driver), 0.8f);
}

TEST_F(Sound, ReverbWetLevelsFollowThePlayerScale) {
    start_sound_and_timer();
    set_room_acoustics(2.0f, 0.1f, 0.3f, 8);
    f32 dry, wet;
    media::master_reverb_levels(ui_driver, &dry, &wet);
    EXPECT_FLOAT_EQ(wet, 0.4f);
    media::master_reverb_levels(positional_driver, &dry, &wet);
    EXPECT_FLOAT_EQ(wet, 0.5f);
    room_reverb_on = 1;
    struct Case {
        u16 scale;
        f32 voice, room;
    } cases[] = {{100, 0.7f, 1.0f}, {239, 0.7f, 1.0f}, {240, 0.25f, 0.4f},
                 {455, 0.25f, 0.4f}, {480, 0.2f, 0.4f}, {900, 0.2f, 0.4f}};
    // The steps are at scale 240 and 480. Below 240 a voice gets wet 0.7 and a room sample 1.0;
    // from 240 they get 0.25 and 0.4, and from 480 0.2 and 0.4. The dry level stays 1.0.
    for (const Case& c : cases) {
        player_step.scale = c.scale;
        play_voice(0, 1, 1.0f, 0.5f);
        start_room_sample(0, 10, 10);
        media::sample_reverb_levels(media::stream_sample(voice_stream_handles[0].load()), &dry, &wet);
        EXPECT_EQ(dry, 1.0f);
        EXPECT_FLOAT_EQ(wet, c.voice) << c.scale;
        media::sample_reverb_levels(room_samples[0], &dry, &wet);
        EXPECT_FLOAT_EQ(wet, c.room) << c.scale;
    }
    // disable_room_reverb clears room_reverb_on and takes room sample 0's wet level to 0.
    disable_room_reverb();
    EXPECT_EQ(room_reverb_on, 0u);
    media::sample_reverb_levels(room_samples[0], &dry, &wet);
    EXPECT_EQ(wet, 0.0f);
    // Without 3D sound nothing gets reverb or occlusion.
    room_reverb_on = 1;
    occlusion_on = 1;
    sound_3d_enabled = 0;
    play_voice(1, 1, 1.0f, 0.5f);
    media::sample_reverb_levels(media::stream_sample(voice_stream_handles[1].load()), &dry, &wet);
    EXPECT_EQ(wet, 0.0f);
    EXPECT_EQ(media::sample_occlusion(media::stream_sample(voice_stream_handles[1].load())), 0.0f);
    sound_3d_enabled = 1;
    // With 3D back on and occlusion on, a new effect reads occlusion 0.9.
    u8 effect = play_effect(1, 512, 0, 0, 1.0f, 1);
    EXPECT_FLOAT_EQ(media::sample_occlusion(effect_samples[effect]), 0.9f);
}

TEST_F(Sound, LoopCountsAreAudibleAsExactRepeats) {
    start_sound_and_timer();
    ASSERT_TRUE(plat::headless::write_audio_to(dir_ / "out.wav"));
    // At the listener an effect plays unchanged: full level, centred.
    u8 voice = play_effect(test::kPatternEffect, 512, 0, 0, 1.0f, 3);
    ASSERT_EQ(voice, 0);
    ticks(1);
    // After one tick two repeats remain. Five ticks of 441 stereo frames are recorded, in which
    // the 300-frame pattern must appear exactly three times, 900 frames, then silence, identical
    // in both channels.
    EXPECT_EQ(media::sample_loop_count(effect_samples[0]), 2);
    ticks(4);
    EXPECT_EQ(media::sample_status(effect_samples[0]), media::kStatusDone);
    plat::close_audio();
    forge::Frames out = recorded_frames(dir_ / "out.wav");
    forge::Frames pattern = test::sound_pattern();
    ASSERT_EQ(out.size(), 5u * 441 * 2);
    for (size_t f = 0; f < out.size() / 2; ++f) {
        i16 expected = f < 900 ? pattern[f % 300] : 0;
        ASSERT_EQ(out[2 * f], expected) << f;
        ASSERT_EQ(out[2 * f + 1], expected) << f;
    }
}

// A voice stream's length, as a music stream's: its piece in ms; 0 on a
// channel without one or outside the channels.
TEST_F(Sound, AVoiceStreamsLengthIsItsPieceInMs) {
    start_sound_and_timer();
    EXPECT_EQ(voice_stream_length_ms(1), 0);
    play_voice(1, 2, 1.0f, 0.5f);
    EXPECT_EQ(voice_stream_length_ms(1), 1000);
    EXPECT_EQ(voice_stream_length_ms(0), 0);
    EXPECT_EQ(voice_stream_length_ms(-1), 0);
    EXPECT_EQ(voice_stream_length_ms(VOICE_CHANNELS), 0);
    close_voice_stream(1);
    EXPECT_EQ(voice_stream_length_ms(1), 0);
}

TEST_F(Sound, PlayMusicFromStartsWithinThePiece) {
    start_sound_and_timer();
    game_srand(7);
    // Seeded with 7, a start of -1 or one past the 60000 ms piece must still give a position below
    // 60000 on a 10 ms step.
    for (i32 start : {-1, 60001, 1 << 30}) {
        play_music_from(0, test::kLongMusic, 1, 1.0f, 1.0f, 0, start);
        EXPECT_EQ(music_stream_length_ms(0), 60000);
        i32 at = media::stream_ms_position(music_stream_handles[0].load());
        EXPECT_EQ(at % 10, 0) << start;
        EXPECT_LT(at, 60000) << start;
    }
    // A start inside the piece is used exactly, and 10 ticks later the position is 100 ms on.
    play_music_from(0, test::kLongMusic, 1, 1.0f, 1.0f, 0, 12340);
    EXPECT_EQ(media::stream_ms_position(music_stream_handles[0].load()), 12340);
    ticks(10);
    EXPECT_EQ(media::stream_ms_position(music_stream_handles[0].load()), 12440);
    EXPECT_EQ(previous_music_channel, 0);
    // Shorter than 10 ms, or no stream at all: from 0.
    play_music_from(2, test::kShortMusic, 1, 1.0f, 1.0f, 0, -1);
    EXPECT_EQ(media::stream_ms_position(music_stream_handles[2].load()), 0);
    // Entry 29 has no stream, so the handle stays null, but the entry and current channel are
    // still recorded and previous_music_channel moves to 2. The calls that follow act on nothing.
    play_music_from(3, 29, 1, 1.0f, 1.0f, 0, -1);
    EXPECT_EQ(music_stream_handles[3].load(), nullptr);
    EXPECT_EQ(music_stream_entry[3], 29);
    EXPECT_EQ(current_music_channel, 3);
    EXPECT_EQ(previous_music_channel, 2);
    set_music_volume(3, 0.5f);
    pause_music_stream(3);
    resume_music_stream(3);
    close_music_stream(3);
    EXPECT_EQ(music_stream_entry[3], 29);  // nothing was open to close
}

TEST_F(Sound, WaitEffectDoneWaitsForTheEndWithinABound) {
    start_sound_and_timer();
    u32 t0 = plat::ticks_ms();
    u8 v = play_effect(test::kShortEffect, 512, 0, 0, 1.0f, 1);
    wait_effect_done(v);
    EXPECT_EQ(media::sample_status(effect_samples[v]), media::kStatusDone);
    // The short effect lasts about 200 ms, so one pass waits that long to within 10 ms; looping,
    // it waits 200 + 1000 = 1200 ms.
    EXPECT_NEAR(static_cast<double>(plat::ticks_ms() - t0), 200.0, 10.0);

    // A voice that loops for ever: one length and a second.
    t0 = plat::ticks_ms();
    v = play_effect(test::kShortEffect, 512, 0, 0, 1.0f, 0);
    wait_effect_done(v);
    EXPECT_EQ(plat::ticks_ms() - t0, 1200u);
    EXPECT_EQ(media::sample_status(effect_samples[v]), media::kStatusPlaying);

    // A paused voice, or one that has finished, ends the wait at once.
    pause_effect(static_cast<i8>(v));
    t0 = plat::ticks_ms();
    wait_effect_done(v);
    wait_effect_done(9);
    wait_effect_done(-1);
    // A paused voice, index 9 and -1 all return without the clock moving.
    EXPECT_EQ(plat::ticks_ms(), t0);
}

TEST_F(Sound, StartsAndFadesAreTraced) {
    ASSERT_TRUE(trace_open((dir_ / "trace.txt").c_str()));
    start_sound_and_timer();
    play_music(0, test::kMusic, 1, 1.0f, 0.5f, 1000);
    play_sound_stream(1, 4, 1, 1.0f);
    play_voice(0, 3, 1.0f, 0.5f);
    play_effect(6, 512, 0, 0, 1.0f, 1);
    play_click_sample();
    start_room_sample(13, 5, 5);
    play_music(1, 29, 1, 1.0f, 1.0f, 0);  // no such entry: nothing starts
    trace_close();
    std::ifstream in(dir_ / "trace.txt");
    std::stringstream text;
    text << in.rdbuf();
    // Each start writes one line with its kind, channel and entry, and the 1000 ms fade on music 0
    // adds a fade line with target 0.5. The click sample shows as interface slot 3.
    EXPECT_EQ(text.str(),
              "sound music 0 M2\n"
              "fade music 0 0.5 1000\n"
              "sound sound 1 S4\n"
              "sound voice 0 V3\n"
              "sound effect 0 S6\n"
              "sound ui 3 G2\n"
              "sound room 13 G23\n");
}

TEST_F(Sound, NothingStartsWhileSwitchedAway) {
    start_sound_and_timer();
    // app_active at 0 blocks every start. It is set back to 1 at the end because it is shared
    // state.
    app_active = 0;
    play_music(0, test::kMusic, 1, 1.0f, 1.0f, 0);
    play_sound_stream(0, 1, 1, 1.0f);
    play_voice(0, 1, 1.0f, 0.5f);
    play_ui_sample(1, 0, 1.0f);
    play_pause_sample();
    start_room_sample(0, 0, 0);
    EXPECT_EQ(music_stream_handles[0].load(), nullptr);
    EXPECT_EQ(sound_stream_handles[0].load(), nullptr);
    EXPECT_EQ(voice_stream_handles[0].load(), nullptr);
    EXPECT_EQ(media::sample_status(ui_samples[0]), media::kStatusDone);
    EXPECT_EQ(media::sample_status(ui_samples[4]), media::kStatusDone);
    EXPECT_EQ(media::sample_status(room_samples[0]), media::kStatusDone);
    app_active = 1;
}

// A chapter load reads new tables while a stream of the old chapter plays on.
TEST_F(Sound, AStreamPlaysOnAcrossAChapterLoad) {
    start_sound_and_timer();
    play_sound_stream(0, test::kAdpcmEffect, 1, 1.0f);
    play_music(0, test::kMp3Music, 1, 1.0f, 1.0f, 0);
    ticks(50);
    load_chapter_sound(2);
    // Loading chapter 2 replaces s_archive, now 5 entries, while the stream opened from chapter 1
    // keeps playing. That stream ends with its position at 2000 ms after 210 ticks in all, and the
    // music has ended by tick 190.
    EXPECT_EQ(s_archive.count, 5);
    EXPECT_EQ(media::stream_status(sound_stream_handles[0].load()), media::kStatusPlaying);
    ticks(140);
    EXPECT_EQ(media::stream_status(sound_stream_handles[0].load()), media::kStatusPlaying);
    EXPECT_EQ(media::stream_status(music_stream_handles[0].load()), media::kStatusDone);
    ticks(20);
    EXPECT_EQ(media::stream_status(sound_stream_handles[0].load()), media::kStatusDone);
    EXPECT_EQ(media::stream_ms_position(sound_stream_handles[0].load()), 2000);
}

TEST_F(Sound, ChannelNumbersOutOfRangeDoNothing) {
    start_sound_and_timer();
    // Channels -1, 4 and 127 are tried, moved on by 20, 10 and 100 for the effect, interface and
    // room calls. None of the calls may start music, so no channel becomes current.
    for (i8 bad : {static_cast<i8>(-1), static_cast<i8>(4), static_cast<i8>(127)}) {
        play_music(bad, 0, 1, 1, 1, 0);
        play_sound_stream(bad, 0, 1, 1);
        play_voice(bad, 0, 1, 0.5f);
        load_effect(bad, 0, 0, 0, 0, 1);
        start_effect(static_cast<i8>(bad + 20), 1);
        load_ui_sample(static_cast<i8>(bad + 10), 0, 0);
        set_music_volume(bad, 1);
        close_music_stream(bad);
        close_sound_stream(bad);
        close_voice_stream(bad);
        pause_music_stream(bad);
        resume_voice_stream(bad);
        stop_room_sample(static_cast<i8>(bad + 100));
    }
    EXPECT_EQ(current_music_channel, 255);
}

}  // namespace
