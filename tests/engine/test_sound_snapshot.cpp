// The sound snapshot of a saved game and the re-opening of its channels.
#include <bit>
#include <cmath>
#include <cstring>

#include "chapters/ambience.h"
#include "engine/sound.h"
#include "engine/sound_fades.h"
#include "engine/sound_snapshot.h"
#include "engine/window.h"
#include "scene/walk.h"
#include "tests/support/sound_fixture.h"

namespace {

using test::SoundTest;

// Little-endian read, lowest byte first; the top byte is widened to u32 before the shift by 24 so
// it cannot overflow a signed int, and FF FF FF FF comes back as -1, the record's mark for an
// empty entry.
i32 i32_at(const std::vector<u8>& b, size_t at) {
    return static_cast<i32>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<u32>(b[at + 3]) << 24);
}
// The same four bytes reused bit for bit, so stored floats can be compared exactly.
f32 f32_at(const std::vector<u8>& b, size_t at) { return std::bit_cast<f32>(i32_at(b, at)); }
// Inverse of i32_at, used to plant chosen or impossible values into a taken record before
// restoring it.
void put_i32(std::vector<u8>& b, size_t at, i32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<u8>(static_cast<u32>(v) >> (8 * i));
}

class Snapshot : public SoundTest {
   protected:
    void SetUp() override {
        SoundTest::SetUp();
        start_sound_and_timer();
    }
    // The buffer is filled with 0xEE plus eight spare bytes; after checking that the position
    // advanced by exactly one record, only the record's own bytes are returned so the tests index
    // it from zero.
    std::vector<u8> take(u32 lead = 0) {
        std::vector<u8> buffer(lead + SOUND_SNAPSHOT_SIZE + 8, 0xEE);
        u32 position = lead;
        take_sound_snapshot(buffer.data(), &position);
        EXPECT_EQ(position, lead + SOUND_SNAPSHOT_SIZE);
        EXPECT_EQ(buffer[lead + SOUND_SNAPSHOT_SIZE], 0xEE);  // nothing written beyond the record
        buffer.resize(lead + SOUND_SNAPSHOT_SIZE);
        return std::vector<u8>(buffer.begin() + lead, buffer.end());
    }
    // The 100 leading bytes make restore_sound_snapshot read from the position it is given rather
    // than from the buffer's start.
    void restore(const std::vector<u8>& record) {
        std::vector<u8> buffer(100, 0);
        buffer.insert(buffer.end(), record.begin(), record.end());
        u32 position = 100;
        restore_sound_snapshot(buffer.data(), &position);
        EXPECT_EQ(position, 100u + SOUND_SNAPSHOT_SIZE);
    }
    // Everything in play the way a saved game finds it: the menu has paused it all.
    void play_everything() {
        set_listener_position(600.0f, 50.0f);
        play_music(1, test::kMusic, 3, 0.9f, 0.9f, 0);
        play_music(2, test::kLongMusic, 0, 0.6f, 0.6f, 0);
        play_sound_stream(3, test::kAdpcmEffect, 2, 0.7f);
        set_sound_stream_volume(3, 0.7f, 0.25f);
        play_voice(1, 2, 0.8f, 0.4f);
        play_effect(test::kAdpcmEffect, 100.0f, 200.0f, 0.0f, 0.6f, 2);
        play_effect(1, 900.0f, 20.0f, 5.0f, 0.3f, 0);
        play_ui_sample(4, 1, 0.9f);
        start_room_sample(13, 300.0f, 400.0f);
        set_room_sample_volume(0.75f);
        room_reverb_on = 1;
        set_room_acoustics(1.5f, 0.1f, 0.3f, 8);
        ambience_countdown = 1234;
        room_sound_countdown = 77;
        // 37 ticks, the fade, then 12 more: music channel 2 has played 49 ticks (490 ms) and its
        // 800 ms fade has 680 ms left when the record is taken.
        ticks(37);
        fade_music_stream(2, 0.6f, 0.1f, 800, 1);
        ticks(12);
        // The round-trip test pauses again after re-opening so both records are taken in the same
        // state.
        pause_all_sound();
    }
};

TEST_F(Snapshot, AFreshGameHoldsOnlyTheStartUpSamples) {
    std::vector<u8> record = take(113255);
    // Layout used below: music entries from 10, 28-byte music blocks from 30, sound stream entries
    // from 144, UI entries from 288 with 16-byte blocks from 328, effect entries from 408, the
    // room volume at 728 and 20-byte room slots from 732.
    ASSERT_EQ(record.size(), 2389u);
    EXPECT_EQ(f32_at(record, 0), 1.0f);
    EXPECT_EQ(record[8], 255);
    EXPECT_EQ(record[9], 255);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(i32_at(record, 10 + 4 * c), -1);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(i32_at(record, 30 + 28 * c), -1);  // no stream
    for (int c = 0; c < 4; ++c) EXPECT_EQ(i32_at(record, 144 + 4 * c), -1);
    // Only UI slots 1 and 2 are filled at start; the second array is each slot's i32 at 308.
    const i32 ui[5] = {-1, 0, 1, -1, -1};
    const i32 from_s[5] = {-1, 0, 0, -1, -1};
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(i32_at(record, 288 + 4 * s), ui[s]) << s;
        EXPECT_EQ(i32_at(record, 308 + 4 * s), from_s[s]) << s;
        EXPECT_EQ(i32_at(record, 328 + 16 * s), 2) << s;
    }
    EXPECT_FLOAT_EQ(f32_at(record, 328 + 16 * 1 + 12), 0.5f);
    EXPECT_FLOAT_EQ(f32_at(record, 328 + 16 * 2 + 12), 0.8f);
    for (int v = 0; v < 10; ++v) EXPECT_EQ(i32_at(record, 408 + 4 * v), -1);
    EXPECT_EQ(f32_at(record, 728), 1.0f);
    EXPECT_EQ(i32_at(record, 732 + 20 * 0), 2);   // chapter 1 loaded slot 0
    EXPECT_EQ(i32_at(record, 732 + 20 * 8), -1);  // no sample in slot 8
    // No voice, and the flag at 2372 shows room reverb off.
    EXPECT_EQ(i32_at(record, 2332), -1);
    EXPECT_EQ(i32_at(record, 2336), -1);
    EXPECT_EQ(i32_at(record, 2372), 0);
}

TEST_F(Snapshot, FieldsStandWhereTheRecordSaysAndRoundTripByteForByte) {
    play_everything();
    std::vector<u8> saved = take();
    EXPECT_EQ(saved[8], 2);  // current music channel
    EXPECT_EQ(saved[9], 1);
    EXPECT_EQ(i32_at(saved, 10 + 4), test::kMusic);
    // Both countdowns come back as they were set, 1234 in two bytes and 77 in one.
    EXPECT_EQ(saved[26] | saved[27] << 8, 1234);
    EXPECT_EQ(saved[28], 77);
    // Channel 2's block: status, loop count and position in ms, then the fade target at +16, the
    // fade time left at +20 and the fade's last argument at +24.
    const size_t music2 = 30 + 28 * 2;
    EXPECT_EQ(i32_at(saved, music2), media::kStatusStopped);
    EXPECT_EQ(i32_at(saved, music2 + 4), 0);      // endless
    EXPECT_EQ(i32_at(saved, music2 + 8), 490);    // 49 ticks
    EXPECT_FLOAT_EQ(f32_at(saved, music2 + 16), 0.1f);
    EXPECT_EQ(i32_at(saved, music2 + 20), 680);   // 12 of 80 steps done
    EXPECT_EQ(i32_at(saved, music2 + 24), 1);
    EXPECT_EQ(saved[142], 3);
    // Sound stream blocks are 32 bytes from 160; channel 3 keeps its 2 at +4 and the 0.25 given to
    // set_sound_stream_volume at +20.
    const size_t sound3 = 160 + 32 * 3;
    EXPECT_EQ(i32_at(saved, sound3 + 4), 2);
    EXPECT_FLOAT_EQ(f32_at(saved, sound3 + 20), 0.25f);
    EXPECT_EQ(i32_at(saved, 288), 4);  // UI sample 0 plays S entry 4
    EXPECT_EQ(i32_at(saved, 308), 1);
    EXPECT_EQ(i32_at(saved, 408), test::kAdpcmEffect);
    // Effect blocks follow the ten effect entries; each keeps the x and y it was played at, here
    // 100 and 200, at +16 and +20.
    const size_t effect0 = 448;
    EXPECT_EQ(i32_at(saved, effect0 + 8) % 256, 0);  // on an ADPCM block
    EXPECT_FLOAT_EQ(f32_at(saved, effect0 + 16), 100.0f);
    EXPECT_FLOAT_EQ(f32_at(saved, effect0 + 20), 200.0f);
    EXPECT_FLOAT_EQ(f32_at(saved, 728), 0.75f);
    const size_t slot13 = 732 + 20 * 13;
    EXPECT_EQ(i32_at(saved, slot13), media::kStatusStopped);
    EXPECT_FLOAT_EQ(f32_at(saved, slot13 + 8), 300.0f);
    EXPECT_FLOAT_EQ(f32_at(saved, slot13 + 16), 100.0f);
    // 2 and 0.4 are the values passed to play_voice; 1.5 and 8, at 2376 and the record's last
    // byte, are set_room_acoustics' first and last arguments.
    EXPECT_EQ(i32_at(saved, 2336), 2);
    EXPECT_FLOAT_EQ(f32_at(saved, 2340 + 16 + 12), 0.4f);
    EXPECT_EQ(i32_at(saved, 2372), 1);
    EXPECT_FLOAT_EQ(f32_at(saved, 2376), 1.5f);
    EXPECT_EQ(saved[2388], 8);

    // Loading stops everything and keeps the record; the resumed room
    // re-opens it, and paused as the menu leaves it, it saves the same bytes.
    restore(saved);
    EXPECT_EQ(music_stream_handles[1].load(), nullptr);
    EXPECT_EQ(music_stream_entry[1], test::kMusic);
    EXPECT_EQ(restore_music[2].fade_remaining, 680u);
    reopen_sound_from_snapshot();
    pause_all_sound();
    EXPECT_EQ(take(), saved);
}

TEST_F(Snapshot, ReopenedChannelsPlayOnFromWhereTheyWere) {
    play_everything();
    std::vector<u8> saved = take();
    restore(saved);
    ticks(30);  // nothing plays between loading and re-opening
    reopen_sound_from_snapshot();
    // Not paused, although the record was taken while paused.
    EXPECT_EQ(sound_paused, 0u);
    EXPECT_EQ(media::sample_status(effect_samples[0]), media::kStatusPlaying);
    EXPECT_EQ(media::sample_status(ui_samples[0]), media::kStatusPlaying);
    EXPECT_EQ(media::sample_status(room_samples[13]), media::kStatusPlaying);
    EXPECT_EQ(media::sample_status(ui_samples[1]), media::kStatusDone);
    media::Stream* music = music_stream_handles[1].load();
    EXPECT_EQ(media::stream_status(music), media::kStatusPlaying);
    // The saved position and loop count come back, and 10 ticks then move the music on by 100 ms.
    EXPECT_EQ(media::stream_ms_position(music), 490);
    EXPECT_EQ(media::stream_loop_count(music), 3);
    ticks(10);
    EXPECT_EQ(media::stream_ms_position(music), 590);
    // The music fade had 680 ms to go and closes its channel at the end.
    EXPECT_TRUE(fade_running(FadeKind::Music, 2));
    // 680 ms is 68 ticks; after 10 plus 57 the channel is still open, and the 68th closes it at
    // the fade's target volume 0.1.
    ticks(57);
    EXPECT_NE(music_stream_handles[2].load(), nullptr);
    ticks(1);
    EXPECT_EQ(music_stream_handles[2].load(), nullptr);
    EXPECT_FLOAT_EQ(music_volume[2], 0.1f);
}

TEST_F(Snapshot, FinishedChannelsAndFadesStayAsTheyWere) {
    play_music(0, test::kShortMusic, 1, 0.5f, 0.5f, 0);
    fade_sound_stream(0, 1.0f, 0.2f, 20, 0);  // nothing on the channel; the fade runs out
    ticks(5);
    // Already done before the save, so it is saved and re-opened as done.
    EXPECT_EQ(media::stream_status(music_stream_handles[0].load()), media::kStatusDone);
    std::vector<u8> saved = take();
    EXPECT_EQ(i32_at(saved, 30), media::kStatusDone);
    EXPECT_EQ(i32_at(saved, 30 + 8), 4);  // the end of 220 frames at 44100 Hz
    restore(saved);
    reopen_sound_from_snapshot();
    EXPECT_EQ(media::stream_status(music_stream_handles[0].load()), media::kStatusDone);
    EXPECT_EQ(media::stream_ms_position(music_stream_handles[0].load()), 4);
    EXPECT_FALSE(fade_running(FadeKind::SoundStream, 0));
}

TEST_F(Snapshot, RoomSlotsResumeFromTheirSavedByte) {
    start_room_sample(1, 0, 0);
    start_room_sample(2, 0, 0);
    ticks(25);
    pause_room_sample(1);
    std::vector<u8> saved = take();
    // Overwritten so the re-opened positions can only have come from the record.
    put_i32(saved, 732 + 20 * 1 + 4, 1000);  // slot 1 at byte 1000
    put_i32(saved, 732 + 20 * 2 + 4, 0);     // slot 2 at the start
    restore(saved);
    reopen_sound_from_snapshot();
    // Slot 1, paused when saved, plays on from byte 1000; slot 2, saved while playing, stays done
    // at byte 0.
    EXPECT_EQ(media::sample_status(room_samples[1]), media::kStatusPlaying);
    EXPECT_EQ(media::sample_position(room_samples[1]), 1000u);
    EXPECT_EQ(media::sample_status(room_samples[2]), media::kStatusDone);  // it was playing, not paused
    EXPECT_EQ(media::sample_position(room_samples[2]), 0u);
}

TEST_F(Snapshot, ValuesThatCannotBeRightBecomeNone) {
    std::vector<u8> record = take();
    // 9 is past the four music channels, so it restores as 255.
    record[8] = 9;                             // current music channel
    put_i32(record, 10, 999);                  // music entry
    // Entry 1 is valid but status 77 is not: the status restores as -1, and re-opening drops the
    // entry without opening the channel.
    put_i32(record, 14, test::kMusic);         // a good one, with a status that is not one
    put_i32(record, 30 + 28, 77);
    put_i32(record, 144, -5);
    put_i32(record, 288, 500);                 // UI entry beyond any archive
    put_i32(record, 408, 300);                 // effect entry beyond the S archive
    put_i32(record, 2332, 20000);              // voice
    put_i32(record, 30 + 12, 0x7FC00000);      // a volume that is not a number
    restore(record);
    EXPECT_EQ(current_music_channel, 255);
    EXPECT_EQ(music_stream_entry[0], -1);
    EXPECT_EQ(restore_music[1].status, -1);
    EXPECT_EQ(restore_music[0].volume, 0.0f);
    EXPECT_EQ(sound_stream_entry[0], -1);
    EXPECT_EQ(ui_sample_entry[0], -1);
    EXPECT_EQ(effect_entry[0], -1);
    EXPECT_EQ(voice_stream_entry[0], -1);
    reopen_sound_from_snapshot();
    EXPECT_EQ(music_stream_handles[1].load(), nullptr);
    EXPECT_EQ(music_stream_entry[1], -1);
    // UI slot 1 was left untouched and keeps its entry.
    EXPECT_EQ(ui_sample_entry[1], 0);
}

}  // namespace
