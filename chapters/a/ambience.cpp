#include "chapters/a/ambience.h"

#include "chapters/ambience.h"
#include "engine/game_state.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/view.h"

namespace {

// Room groups (room_id / 10).
constexpr u16 kRoomA05 = 105;
constexpr u16 kRoomA08 = 108;
constexpr u16 kRoomA09 = 109;
constexpr u16 kRoomA10 = 110;
constexpr u16 kRoomA11 = 111;

// The cockpit and the plane share one piece, the bridge has its own; the
// other places play one of five, not the one that played last.
AmbienceLoop loop_of_room() {
    switch (room_id / 10) {
        case kRoomA08:
        case kRoomA10: return {1, 6, 1};
        case kRoomA09: return {1, 7, 1};
        default: return {0, 0, 5};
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
    ambience_loop_step(loop_of_room);
    one_shot(22);
}

// Only on the 250 ms tick as well: a video's frames come faster and would
// multiply the one-shots.
void chapter_a_sample_tick() {
    if (!take_tick(tick_flag_250ms_a)) return;
    one_shot(21);
}

void run_chapter_a_ambience() { chapter_a_ambience_tick(); }
