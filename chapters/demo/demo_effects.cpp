/*
 * Drives the demo room's visual effects. load_demo_room_effects needs six free sprite-pool banks
 * from the first free one after bank 3. It fills three particle groups, empties the effect rings,
 * builds the footprint table from bank 29 and resets the sparkle and flicker state. After that,
 * each pass of run_demo_room_effects runs the four updaters and queues a sparkle every 20 quarter
 * seconds. It also enables the head effect and flickers the gamma ramp according to where the
 * player stands. leave_demo_room_effects undoes a flicker still in place.
 */
#include "chapters/demo/demo_effects.h"

#include <cstring>

#include "engine/display.h"
#include "engine/gamma.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "platform/little_endian.h"
#include "scene/character_sprites.h"
#include "scene/effect_banks.h"
#include "scene/head_effect.h"
#include "scene/particles.h"
#include "scene/player_draw.h"
#include "scene/room_file.h"
#include "scene/sprites.h"
#include "scene/walk.h"
#include "scene/zone_map.h"

namespace {

// Walk area and light zone of the right floor and the lit floor.
constexpr u8 kRightFloorArea = 2;
constexpr u8 kLitFloorZone = 2;
// A sparkle every 500 ticks: 20 quarter seconds.
constexpr u16 kSparkleQuarters = 20;
// Group 2 falls in front of the player.
constexpr i8 kNearGroup = 2;

// The quarter-second count at the last sparkle.
u16 last_sparkle;
u8 sparkle_mode;
// True while the gamma ramp is flickered, so restore_gamma runs only once after the flicker stops.
bool flickering;

// Each group spans the room's full 1688-pixel width and wraps 20 pixels beyond either side. Its
// colour follows the display's 5-5-5 or 5-6-5 format.
ParticleGroup group(u8 kind, u8 level, i16 density, i16 stop_min, i16 spawn_end_row, i8 drift_min, i8 drift_max,
                    i8 fall_min, i8 fall_max) {
    ParticleGroup g{};
    g.colour = rgb555 ? kDemoParticleColour555 : kDemoParticleColour565;
    g.bank = kind;
    g.level = level;
    g.density = density;
    g.spawn_top = 0;
    g.stop_min = static_cast<u16>(stop_min);
    g.spawn_end_row = spawn_end_row;
    g.wrap_left = -20;
    g.wrap_right = 1700;
    g.spawn_left = 0;
    g.spawn_right = 1688;
    g.drift_min = drift_min;
    g.drift_max = drift_max;
    g.fall_min = fall_min;
    g.fall_max = fall_max;
    return g;
}

void set_up_particle_groups() {
    std::memset(particle_groups, 0, sizeof particle_groups);
    // Small flakes over the wall, larger ones down to the back floor, the
    // largest falling onto the front rows.
    particle_groups[0] = group(0, 70, 300, 200, 440, -1, 1, 2, 4);
    particle_groups[1] = group(1, 60, 150, 446, 500, -2, 1, 3, 5);
    particle_groups[kNearGroup] = group(3, 50, 40, 545, 599, -1, 2, 5, 8);
    particle_group_count = 3;
    spawn_particles();
}

// A one-colour shape of the bank at `offset` whose runs all lie inside the bank.
bool shape_fits(const u8* bank, u32 bytes, u32 offset) {
    // Checks that at least 10 bytes remain for the shape header, whose u16 at byte 8 is the run
    // count. It subtracts rather than adding to offset, so a huge offset cannot overflow.
    if (offset > bytes || bytes - offset < 10) return false;
    le::Reader r(bank + offset, bytes - offset);
    u32 runs = r.u16_at(8);
    size_t at = 10;
    for (u32 k = 0; k < runs; ++k) {
        // Each run is a 6-byte header whose u16 at byte 4 counts the bytes after it; for example,
        // a count of 12 advances at by 18.
        if (r.size() - at < 6) return false;
        u32 count = r.u16_at(at + 4);
        if (r.size() - at - 6 < count) return false;
        at += 6 + count;
    }
    return true;
}

// footprint_sprites for every level, facing and foot from the shapes of the
// level's decade; footprint_offsets move a level's prints from where its
// decade's shape has the feet to where the level has them.
void set_up_footprints() {
    std::memset(footprint_sprites, 0, sizeof footprint_sprites);
    u32 offset = sprite_pool_offsets[kDemoFootprintBank];
    // A bank at or past room_block_count gets size 0, which fails the check below.
    u32 bytes = kDemoFootprintBank < room_block_count ? block_size_table[kDemoFootprintBank] : 0;
    const u8* bank = offset == kNoBank ? nullptr : sprite_pool + offset;
    const u32 table_end = 2 + 4 * kDemoFootprintShapes;
    // The bank must hold the count and 22 offsets (90 bytes), and its count must be exactly 22.
    // Otherwise footprint_sprites stays all null.
    if (!bank || bytes < table_end || le::Reader(bank, bytes).u16_at(0) != kDemoFootprintShapes) {
        trace_line("DEMO.810: the footprint shapes are missing or damaged");
        return;
    }
    le::Reader table(bank, bytes);
    const u8* shapes[kDemoFootprintShapes];
    for (u32 i = 0; i < kDemoFootprintShapes; ++i) {
        u32 at = table.u32_at(2 + 4 * i);
        // An offset pointing into the table is refused, and so is one whose shape overruns the
        // bank. One bad shape abandons the whole set.
        if (at < table_end || !shape_fits(bank, bytes, at)) {
            trace_line("DEMO.810: footprint shape %u lies outside its bank", i);
            return;
        }
        shapes[i] = bank + at;
    }
    for (int level = 1; level <= 100; ++level) {
        // Level 37 is decade 3, so it uses shapes 6 and 7 with middle level 35. Level 100 is
        // decade 10, which uses shapes 20 and 21.
        int decade = level / 10;
        int middle = demo_footprint_decade_level(decade);
        // Level 37 against 35 gives feet x of 108 against 102 and feet y of 175 against 166, so
        // the offsets are (6, 9).
        i8 dx = static_cast<i8>(demo_feet_x(level) - demo_feet_x(middle));
        i8 dy = static_cast<i8>(demo_feet_y(level) - demo_feet_y(middle));
        for (int facing = 0; facing < 8; ++facing) {
            for (int foot = 0; foot < 2; ++foot) footprint_sprites[level][facing][foot] = shapes[decade * 2 + foot];
            i8* o = footprint_offsets[level][facing];
            // Both feet get the same shift, and every facing gets the same one.
            o[0] = o[2] = dx;
            o[1] = o[3] = dy;
        }
    }
}

u8 first_free_bank() {
    // Returns kSpritePoolBanks when no bank is free, which the bank + 6 test in
    // load_demo_room_effects then refuses.
    u8 bank = 4;
    while (bank < kSpritePoolBanks && sprite_pool_offsets[bank] != kNoBank) ++bank;
    return bank;
}

bool player_in_light_zone(u8 zone) {
    const i16 x = player_step.x, y = player_step.y;
    // A missing zone map or a position outside the room counts as not lit.
    if (!zone_map || x < 0 || y < 0 || x >= room_width || y >= room_height) return false;
    return light_zone_table[zone_value_at(x, y)] == zone;
}

}  // namespace

void load_demo_room_effects() {
    u8 bank = first_free_bank();
    if (bank + 6 > kSpritePoolBanks) {
        trace_line("DEMO.810: no bank left for the effects");
        return;
    }
    load_effect_sprite_banks(bank);
    load_sp2_frames(static_cast<u8>(bank + 4));
    head_effect.state = -1;
    head_effect.enable = 0;
    head_effect.cooldown = 0;
    set_up_particle_groups();
    reset_effect_rings();
    set_up_footprints();
    // Starting at the current count delays the first sparkle by the full 20 quarters.
    last_sparkle = quarter_second_count.load();
    sparkle_mode = 1;
    flickering = false;
    particles_changed = footprints_changed = effect_anims_changed = head_effect_changed = 1;
}

void run_demo_room_effects() {
    update_particle_groups();
    tick_footprints();
    update_effect_anims();
    update_head_effect();

    u16 now = quarter_second_count.load();
    // The u16 cast keeps the difference right across the counter's wrap: with last 65530 and now
    // 14 the difference is 20, so a sparkle fires.
    if (static_cast<u16>(now - last_sparkle) >= kSparkleQuarters) {
        last_sparkle = now;
        add_effect_anim(kDemoSparkleBank, sparkle_mode, 0, kDemoSparkleFrames - 1);
        sparkle_mode = sparkle_mode == 1 ? 2 : 1;
    }

    bool lit = player_in_light_zone(kLitFloorZone);
    // The head effect runs only on walk area 2 outside the lit zone, so it never runs together
    // with the flicker.
    head_effect.enable = walk_area_at(player_step.x, player_step.y) == kRightFloorArea && !lit;
    // The flicker is reapplied every pass while the player is lit. The normal ramp returns on the
    // first pass outside the zone.
    if (lit) {
        flicker_gamma_ramp();
        flickering = true;
    } else if (flickering) {
        restore_gamma();
        flickering = false;
    }
}

void leave_demo_room_effects() {
    // Once the room is left, run_demo_room_effects no longer runs to restore the ramp, so a
    // flickered ramp is undone here.
    if (flickering) restore_gamma();
    flickering = false;
}
