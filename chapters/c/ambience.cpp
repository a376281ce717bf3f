#include "chapters/c/ambience.h"

#include "chapters/ambience.h"
#include "chapters/c/common_block.h"
#include "engine/game_state.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timer.h"

u8 chapter_c_scene_quiet;

void chapter_c_room_entry() { chapter_c_scene_quiet = 0; }

namespace {

constexpr u8 kNoChannel = 255;
constexpr u16 kStartLoop = 0;
constexpr u16 kChooseGap = 65535;
constexpr u16 kGapQuarters = 120;  // 30 s of 250 ms ticks
constexpr f32 kLoopVolume = 0.54f;
constexpr i32 kOneShotChance = 30;  // one tick in thirty
constexpr i32 kFixedOneShot = 21;

// The location: room_id / 10, except C15's second pair of ids (3250,
// 3251), which belong to C15 (315) as its other ids do.
u16 location() {
    if (room_id == 3250 || room_id == 3251) return 315;
    return static_cast<u16>(room_id / 10);
}

// The loop of a location: a fixed entry, or a random one of `count` from
// `first` that differs from the entry last started on the previous channel.
struct Loop {
    i8 channel;  // -1: none
    i32 first;
    i32 count;   // 1: the fixed entry `first`
};
constexpr Loop kNone = {-1, 0, 1};

Loop loop_of(u16 place) {
    switch (place) {
        case 301: return {0, 5, 1};
        case 302:
        case 319: return {1, 0, 5};
        case 303: return room_id == 3035 ? kNone : Loop{1, 18, 1};
        case 304: return room_c04_state == 1 ? Loop{0, 6, 6} : Loop{1, 20, 1};
        case 305: return {1, 14, 1};
        case 309:
        case 311: return chapter_c_scene_quiet ? kNone : Loop{0, 6, 6};
        case 310: return c10_flags[kC10CharacterHere] ? kNone : Loop{0, 6, 6};
        case 312:
        case 317: return {1, 19, 1};
        case 314:
        case 315:
        case 316: return {0, 6, 6};
        case 318: return {0, 16, 1};
        case 320: return {1, 15, 1};
        case 321: return {0, 17, 1};
        default: return kNone;
    }
}

void start_loop() {
    const Loop loop = loop_of(location());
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

void loop_part() {
    if (current_music_channel != kNoChannel) {
        // While a loaded game is being restored its loop is not taken for
        // ended.
        if (!chapter_check_flag && music_stream_status(current_music_channel) == SOUND_STATUS_DONE)
            current_music_channel = kNoChannel;
        return;
    }
    if (ambience_countdown == kStartLoop) {
        ambience_countdown = kChooseGap;
        start_loop();
    } else if (ambience_countdown == kChooseGap) {
        ambience_countdown = static_cast<u16>(kGapQuarters * (1 + game_rand() % 4));
    } else {
        --ambience_countdown;
    }
}

// A ring of one-shots: the angle's range, the radius, the x offset, z (a
// fixed value, or r sin a when `ring_z`) and the height.
struct Ring {
    i32 angles;
    i32 base, span;
    f32 x_offset;
    bool ring_z;
    f32 z;
    i32 height;
};
enum OneShot : u8 { ONE_SHOT_NONE, ONE_SHOT_RING, ONE_SHOT_FIXED };

OneShot one_shot_of(u16 place, Ring* ring) {
    switch (place) {
        case 301: *ring = {360, 1400, 5000, 1000.0f, true, 0.0f, 500}; return ONE_SHOT_RING;
        case 302:
        case 303:
        case 320: *ring = {360, 2400, 4000, 1000.0f, true, 0.0f, 500}; return ONE_SHOT_RING;
        case 304: *ring = {360, 500, 4000, 500.0f, true, 0.0f, 500}; return ONE_SHOT_RING;
        case 305: *ring = {360, 3500, 3000, 500.0f, true, 0.0f, 500}; return ONE_SHOT_RING;
        case 307: *ring = {360, 4000, 2500, 500.0f, true, 0.0f, 500}; return ONE_SHOT_RING;
        case 309:
            if (chapter_c_scene_quiet) return ONE_SHOT_NONE;
            [[fallthrough]];
        case 308:
        case 311: *ring = {320, 1800, 4600, 1000.0f, true, 0.0f, 500}; return ONE_SHOT_RING;
        case 314:
        case 315:
        case 319: *ring = {320, 1800, 4600, 0.0f, false, 5000.0f, 1500}; return ONE_SHOT_RING;
        case 310:
        case 312:
        case 313:
        case 316:
        case 317:
        case 318:
        case 321: return ONE_SHOT_FIXED;
        default: return ONE_SHOT_NONE;
    }
}

void one_shot_part() {
    // Drawn every tick, whether the location has a one-shot or not.
    if (game_rand() % kOneShotChance != 0) return;
    Ring ring{};
    switch (one_shot_of(location(), &ring)) {
        case ONE_SHOT_FIXED: play_effect(kFixedOneShot, 0.0f, 0.0f, 0.0f, 1.0f, 1); break;
        case ONE_SHOT_RING: {
            const i32 entry = game_rand() % 20;
            const i32 angle = game_rand() % ring.angles;
            const f32 radius = static_cast<f32>(game_rand() % ring.span + ring.base);
            const f32 y = static_cast<f32>(game_rand() % 1000 + ring.height);
            const f32 x = radius * cos_table[angle] + ring.x_offset;
            const f32 z = ring.ring_z ? radius * sin_table[angle] : ring.z;
            play_effect(entry, x, y, z, 1.0f, 1);
            break;
        }
        case ONE_SHOT_NONE: break;
    }
}

}  // namespace

void chapter_c_ambience_tick() {
    // take_tick sets the flag back to 1 whenever it was 2.
    if (!take_tick(tick_flag_250ms_a)) return;
    loop_part();
    one_shot_part();
}

void run_chapter_c_ambience() { chapter_c_ambience_tick(); }
