#include "chapters/ambience.h"

#include "engine/game_state.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timer.h"

u16 ambience_countdown;
// STAND-IN until chapter E's room sounds are built: only the countdown that
// the sound snapshot saves.
u16 room_sound_countdown;

namespace {

constexpr u8 kNoChannel = 255;
constexpr u16 kStartLoop = 0;
constexpr u16 kChooseGap = 65535;
constexpr u16 kGapQuarters = 120;  // 30 s of 250 ms ticks
constexpr f32 kLoopVolume = 0.54f;

void start_loop(const AmbienceLoop& loop) {
    if (loop.channel < 0) return;
    i32 entry = loop.first;
    if (loop.count > 1) {
        // The channel is tested before its entry is read: 255 is none.
        const u8 previous = previous_music_channel;
        const bool known = previous < MUSIC_CHANNELS;
        const i32 last = known ? music_stream_entry[previous].load() : -1;
        do {
            entry = loop.first + game_rand() % loop.count;
        } while (known && entry == last);
    }
    play_music(loop.channel, static_cast<u32>(entry), 1, kLoopVolume, kLoopVolume, 0);
}

}  // namespace

void ambience_loop_step(AmbienceLoop (*loop_of)()) {
    if (current_music_channel != kNoChannel) {
        // While a loaded game is being restored its loop is not taken for
        // ended.
        if (!chapter_check_flag && music_stream_status(current_music_channel) == SOUND_STATUS_DONE)
            current_music_channel = kNoChannel;
        return;
    }
    if (ambience_countdown == kStartLoop) {
        ambience_countdown = kChooseGap;
        start_loop(loop_of());
    } else if (ambience_countdown == kChooseGap) {
        ambience_countdown = static_cast<u16>(kGapQuarters * (1 + game_rand() % 4));
    } else {
        --ambience_countdown;
    }
}

void play_ambience_ring_one_shot(i32 entry, const AmbienceRing& ring) {
    const i32 angle = game_rand() % ring.angles;
    const f32 radius = static_cast<f32>(game_rand() % ring.span + ring.base);
    const f32 y = static_cast<f32>(game_rand() % 1000 + ring.height);
    const f32 x = radius * cos_table[angle] + ring.x_offset;
    const f32 z = ring.ring_z ? radius * sin_table[angle] : ring.z;
    play_effect(entry, x, y, z, 1.0f, 1);
}
