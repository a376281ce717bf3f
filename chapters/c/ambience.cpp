/*
 * Runs chapter C's ambience once per 250 ms tick. The location, taken from room_id, chooses a
 * music loop for the shared ambience_loop_step, which starts it after its random pause. A
 * one-in-thirty draw may then play a one-shot, either a fixed effect or one on a ring.
 * chapter_c_scene_quiet turns off the loops of 309 and 311 and the one-shot of 309. The loop step
 * runs before the one-shot draw, and both take numbers from game_rand, so swapping them changes
 * every later draw.
 */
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

// At 250 ms per tick this averages one draw that passes in every 7.5 s.
constexpr i32 kOneShotChance = 30;  // one tick in thirty
// The effect entry played at the origin by every location that one_shot_of marks ONE_SHOT_FIXED.
constexpr i32 kFixedOneShot = 21;

// The location: room_id / 10, except C15's second pair of ids (3250,
// 3251), which belong to C15 (315) as its other ids do.
u16 location() {
    // Without this case, 3250 / 10 would give 325, which matches no case and would leave the room
    // with no loop and no one-shot.
    if (room_id == 3250 || room_id == 3251) return 315;
    return static_cast<u16>(room_id / 10);
}

// Each entry is {channel, first, count}. For example, {0, 6, 6} draws entries 6-11 on channel 0,
// avoiding a repeat of the last one started.
AmbienceLoop loop_of_location() {
    switch (location()) {
        case 301: return {0, 5, 1};
        case 302:
        case 319: return {1, 0, 5};
        // Location 303 has a loop except in room 3035, which has none.
        case 303: return room_id == 3035 ? kNoAmbienceLoop : AmbienceLoop{1, 18, 1};
        case 304: return room_c04_state == 1 ? AmbienceLoop{0, 6, 6} : AmbienceLoop{1, 20, 1};
        case 305: return {1, 14, 1};
        case 309:
        // chapter_c_scene_quiet only removes the loop here; a loop already playing runs on until
        // it ends.
        case 311: return chapter_c_scene_quiet ? kNoAmbienceLoop : AmbienceLoop{0, 6, 6};
        case 310: return c10_flags[kC10CharacterHere] ? kNoAmbienceLoop : AmbienceLoop{0, 6, 6};
        case 312:
        case 317: return {1, 19, 1};
        case 314:
        case 315:
        case 316: return {0, 6, 6};
        case 318: return {0, 16, 1};
        case 320: return {1, 15, 1};
        case 321: return {0, 17, 1};
        default: return kNoAmbienceLoop;
    }
}

enum OneShot : u8 { ONE_SHOT_NONE, ONE_SHOT_RING, ONE_SHOT_FIXED };

// The ring is written only on ONE_SHOT_RING. For the other results the caller's zeroed ring stays
// as it was.
OneShot one_shot_of(u16 place, AmbienceRing* ring) {
    switch (place) {
        case 301: *ring = {360, 1400, 5000, 1000.0f, true, 0.0f, 500}; return ONE_SHOT_RING;
        case 302:
        case 303:
        case 320: *ring = {360, 2400, 4000, 1000.0f, true, 0.0f, 500}; return ONE_SHOT_RING;
        case 304: *ring = {360, 500, 4000, 500.0f, true, 0.0f, 500}; return ONE_SHOT_RING;
        case 305: *ring = {360, 3500, 3000, 500.0f, true, 0.0f, 500}; return ONE_SHOT_RING;
        case 307: *ring = {360, 4000, 2500, 500.0f, true, 0.0f, 500}; return ONE_SHOT_RING;
        case 309:
            // Only 309 goes silent when quiet; 311 keeps its ring one-shot even then.
            if (chapter_c_scene_quiet) return ONE_SHOT_NONE;
            [[fallthrough]];
        case 308:
        case 311: *ring = {320, 1800, 4600, 1000.0f, true, 0.0f, 500}; return ONE_SHOT_RING;
        case 314:
        case 315:
        // These locations fix z at 5000 instead of r sin a, and raise the height so that y falls
        // in 1500-2499.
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
    AmbienceRing ring{};
    switch (one_shot_of(location(), &ring)) {
        case ONE_SHOT_FIXED: play_effect(kFixedOneShot, 0.0f, 0.0f, 0.0f, 1.0f, 1); break;
        // The entry (0-19) is drawn before the ring's own angle, radius and height draws.
        case ONE_SHOT_RING: play_ambience_ring_one_shot(game_rand() % 20, ring); break;
        case ONE_SHOT_NONE: break;
    }
}

}  // namespace

void chapter_c_ambience_tick() {
    // take_tick sets the flag back to 1 whenever it was 2.
    if (!take_tick(tick_flag_250ms_a)) return;
    // The loop step comes before one_shot_part, so the loop's random draws come first each tick.
    ambience_loop_step(loop_of_location);
    one_shot_part();
}

void run_chapter_c_ambience() { chapter_c_ambience_tick(); }
