#include "chapters/a/ambience.h"

#include "chapters/ambience.h"
#include "engine/game_state.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/view.h"

namespace {

constexpr u8 kNoChannel = 255;
constexpr u16 kStartLoop = 0;
constexpr u16 kChooseGap = 65535;
constexpr u16 kGapQuarters = 120;  // 30 s of 250 ms ticks

constexpr f32 kLoopVolume = 0.54f;

// Room groups (room_id / 10).
constexpr u16 kRoomA05 = 105;
constexpr u16 kRoomA08 = 108;
constexpr u16 kRoomA09 = 109;
constexpr u16 kRoomA10 = 110;
constexpr u16 kRoomA11 = 111;

// The status of a music channel's stream; a channel without one counts as
// done.
i32 music_channel_status(u8 channel) {
    if (channel >= MUSIC_CHANNELS) return SOUND_STATUS_DONE;
    SoundLock lock(sound_mutex);
    return media::stream_status(music_stream_handles[channel].load());
}

void start_loop() {
    i8 channel = 0;
    u32 entry = 0;
    switch (room_id / 10) {
        case kRoomA08:
        case kRoomA10:
            channel = 1;
            entry = 6;
            break;
        case kRoomA09:
            channel = 1;
            entry = 7;
            break;
        default: {
            // Not the piece that played last on the channel play_music
            // found current before it.
            u8 previous = previous_music_channel;
            i32 last = previous < MUSIC_CHANNELS ? music_stream_entry[previous].load() : -1;
            do {
                entry = static_cast<u32>(game_rand() % 5);
            } while (previous != kNoChannel && static_cast<i32>(entry) == last);
            break;
        }
    }
    play_music(channel, entry, 1, kLoopVolume, kLoopVolume, 0);
}

void loop_part() {
    if (current_music_channel != kNoChannel) {
        // A save just loaded or a chapter change restores the channels: the
        // loop is not taken for ended meanwhile.
        if (!chapter_check_flag && music_channel_status(current_music_channel) == SOUND_STATUS_DONE)
            current_music_channel = kNoChannel;
        return;
    }
    if (ambience_countdown == kStartLoop) {
        ambience_countdown = kChooseGap;
        start_loop();
    } else if (ambience_countdown == kChooseGap) {
        ambience_countdown = static_cast<u16>(kGapQuarters * (1 + (game_rand() & 3)));
    } else {
        --ambience_countdown;
    }
}

// One time in 40: a sound of entries 0 to entries - 1 somewhere around the
// listener, placed by the room's rule.
void one_shot(i32 entries) {
    if (game_rand() % 40 != 0) return;
    const i32 s = game_rand() % entries;
    // Before any room has set its size there is nowhere to place it.
    if (room_width == 0 || room_height == 0) return;
    f32 x = static_cast<f32>(game_rand() % static_cast<i32>(room_width * 1.4f)) - room_width * 0.2f;
    f32 y = s < 17 ? static_cast<f32>(game_rand() % room_height) : 0.0f;
    f32 z = 0.0f;
    switch (room_id / 10) {
        case kRoomA05:
        case kRoomA11:
            if (game_rand() & 1)
                z = static_cast<f32>(400 + game_rand() % 400);
            else
                z = static_cast<f32>(-400 - game_rand() % 400);
            break;
        case kRoomA08: {
            // A ring around the cockpit.
            const i32 radius = 600 + game_rand() % 6000;
            const i32 angle = game_rand() % 180;
            x = static_cast<f32>(radius) * cos_table[angle];
            y = static_cast<f32>(radius) * sin_table[angle];
            z = s < 17 ? static_cast<f32>(game_rand() % 1000 - 600) : 400.0f;
            break;
        }
        case kRoomA09:
            y = -3000.0f;
            z = 0.0f;
            break;
        case kRoomA10: z = 800.0f; break;
        default: break;
    }
    play_effect(s, x, y, z, 1.0f, 1);
}

}  // namespace

void chapter_a_ambience_tick() {
    if (!take_tick(tick_flag_250ms_a)) return;
    loop_part();
    one_shot(22);
}

// Only on the 250 ms tick as well: a video's frames come faster and would
// multiply the one-shots.
void chapter_a_sample_tick() {
    if (!take_tick(tick_flag_250ms_a)) return;
    one_shot(21);
}

void run_chapter_a_ambience() { chapter_a_ambience_tick(); }
