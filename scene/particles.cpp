/*
 * Keeps three kinds of room effects: particle groups laid out on a grid of cells and stepped on
 * each 60 ms tick as they fall and drift, footprints in a ring whose opacity drops one step per
 * tick until they leave from the tail, and effect animations in a ring that move a frame per tick
 * of their mode's timer until their last frame. Each kind has draw, erase and blit passes that
 * walk only the live entries, and each update pass sets the matching changed flag. Both rings run
 * from tail to head, wrapping past the array's end, and a tail of -1 means empty whatever head
 * holds.
 */
#include "scene/particles.h"

#include <cmath>

#include "engine/random.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "platform/little_endian.h"
#include "scene/player_draw.h"
#include "scene/room_file.h"
#include "scene/sprites.h"

// Indexed by a particle's bank 0-3; particle_sprite gives null for any other bank, and the draw
// and erase passes then skip that particle.
const u8* particle_sprite_banks[4];

Footprint footprints[kFootprints];
u16 footprint_head;
i16 footprint_tail = -1;
u8 footprints_enabled;
i16 footprint_rect[4];
i8 footprint_offsets[101][8][4];
// Indexed by level, facing and foot; footprint_sprite reads only levels 1-100, facings 0-7 and
// feet 0-1, so level row 0 is never read here.
const u8* footprint_sprites[101][8][2];

ParticleGroup particle_groups[kParticleGroups];
// May hold a value out of range; live_groups clamps it to 0..kParticleGroups before any loop uses
// it.
i16 particle_group_count;
Particle particles[kParticleGroups][kParticlesPerGroup];

EffectAnim effect_anims[kEffectAnims];
u16 effect_anim_head;
i16 effect_anim_tail = -1;

// Set by the update passes whenever they run; nothing in this file clears them.
u8 particles_changed;
u8 footprints_changed;
u8 effect_anims_changed;

namespace {

int live_groups() {
    int n = particle_group_count;
    if (n < 0) return 0;
    return n > kParticleGroups ? kParticleGroups : n;
}

// A damaged count is read as the group's capacity.
int live_particles(const ParticleGroup& g) {
    // A negative count comes back as it is, and the callers' loops then run no times.
    return g.count > kParticlesPerGroup ? kParticlesPerGroup : g.count;
}

const u8* particle_sprite(const Particle& p) {
    if (p.bank < 0 || p.bank > 3) return nullptr;
    return particle_sprite_banks[p.bank];
}

// Spacing of the group's cells, or 0 when the group cannot be spawned.
int spawn_spacing(const ParticleGroup& g) {
    // A zero or negative density would put a zero under the square root below, and a bank past 3
    // would have no sprite.
    if (g.density <= 0 || g.bank > 3) return 0;
    if (g.spawn_right <= g.spawn_left) return 0;
    if (g.drift_max < g.drift_min || g.fall_max < g.fall_min) return 0;
    // Denser groups get closer cells: density 100 gives 1000 / 10 = 100 pixels.
    int spacing = static_cast<int>(1000.0 / std::sqrt(static_cast<double>(g.density)));
    // A density above a million gives a spacing of 0; the spawn loops take game_rand() % spacing,
    // so that group is refused.
    if (spacing < 1) return 0;
    // Counts the cells the loops of spawn_particles will visit, so a group that would overflow its
    // particle row is refused rather than cut short. With spacing 100, rows 0-400 give (400 - 100
    // - 0) / 100 + 1 = 4 and columns 0-640 give (640 - 100 - 1 - 0) / 100 + 1 = 6, since the
    // column loop stops strictly before right - spacing: 24 particles.
    i64 rows_span = static_cast<i64>(g.spawn_end_row) - spacing - g.spawn_top;
    i64 columns_span = static_cast<i64>(g.spawn_right) - spacing - 1 - g.spawn_left;
    i64 rows = rows_span < 0 ? 0 : rows_span / spacing + 1;
    i64 columns = columns_span < 0 ? 0 : columns_span / spacing + 1;
    if (rows * columns > kParticlesPerGroup) return 0;
    return spacing;
}

// A value from min to max inclusive; it is only called for groups spawn_spacing accepted, which
// has already checked max >= min.
int random_step(i8 min, i8 max) { return min + game_rand() % (max - min + 1); }

// Drops finished entries from the tail of a ring of `size`: past the end of
// a wrapped range it goes on from entry 0; no unfinished entry left empties
// the ring (tail -1).
template <typename Finished>
void drop_from_tail(int size, int head, i16& tail, Finished finished) {
    // Only a run of finished entries starting at the tail is dropped. With size 8, tail 6 and head
    // 1, the live entries are 6, 7, 0, 1: finished entries at 6 and 7 move the tail to 0, and if 0
    // and 1 are finished too the ring empties. Head is left as it was.
    bool wrapped = head < tail;
    int end = wrapped ? size : head + 1;
    int t = tail;
    while (t < end && finished(t)) ++t;
    if (t == end) {
        if (wrapped) {
            t = 0;
            while (t < head + 1 && finished(t)) ++t;
            if (t == head + 1) t = -1;
        } else {
            t = -1;
        }
    }
    tail = static_cast<i16>(t);
}

// The live entries of a ring: 0 .. head and then tail .. size - 1 when the
// range wraps, else tail .. head.
template <typename Visit>
void for_each_live(int size, int head, int tail, Visit visit) {
    if (tail < 0) return;
    if (head < tail) {
        for (int i = 0; i <= head; ++i) visit(i);
        for (int i = tail; i < size; ++i) visit(i);
    } else {
        for (int i = tail; i <= head && i < size; ++i) visit(i);
    }
}

const u8* footprint_sprite(const Footprint& f) {
    if (f.level < 1 || f.level > 100 || f.facing > 7 || f.foot > 1) return nullptr;
    return footprint_sprites[f.level][f.facing][f.foot];
}

// The box of a one-colour shape: i16 left, right, top, last row.
bool mask_box(const u8* sprite, int* left, int* right, int* top, int* last_row) {
    // Only the first 8 bytes are read, so a shape with less data has no box and blit_footprints
    // skips it.
    if (sprite_data_bytes(sprite, 0) < 8) return false;
    le::Reader r(sprite, 8);
    *left = r.i16_at(0);
    *right = r.i16_at(2);
    *top = r.i16_at(4);
    *last_row = r.i16_at(6);
    return true;
}

// The frame count of a loaded sprite set, or -1.
int effect_frame_count(u8 bank) {
    // The first u16 of a set is its frame count; a bank out of range, no pool, the kNoBank marker
    // or fewer than 2 bytes give -1, which add_effect_anim refuses.
    if (bank >= kSpritePoolBanks || !sprite_pool) return -1;
    u32 offset = sprite_pool_offsets[bank];
    if (offset == kNoBank || sprite_data_bytes(sprite_pool, offset) < 2) return -1;
    return le::Reader(sprite_pool + offset, 2).u16_at(0);
}

int effect_anim_count() {
    if (effect_anim_tail < 0) return 0;
    // With a ring of 8, tail 6 and head 1 this gives (1 - 6 + 8) % 8 + 1 = 4 live entries.
    return (effect_anim_head - effect_anim_tail + kEffectAnims) % kEffectAnims + 1;
}

void advance_effect_anims(u8 mode) {
    for_each_live(kEffectAnims, effect_anim_head, effect_anim_tail, [mode](int i) {
        EffectAnim& e = effect_anims[i];
        // Entries of the other mode keep their frame; each timer calls this with its own mode.
        if (e.mode == mode && e.frame < e.last_frame) ++e.frame;
    });
    // An entry at its last frame counts as finished whatever its mode, but one behind an
    // unfinished entry stays in the ring and keeps being drawn at its last frame.
    drop_from_tail(kEffectAnims, effect_anim_head, effect_anim_tail,
                   [](int i) { return effect_anims[i].frame >= effect_anims[i].last_frame; });
    effect_anims_changed = 1;
}

template <typename Visit>
void for_each_effect(Visit visit) {
    for_each_live(kEffectAnims, effect_anim_head, effect_anim_tail, [&visit](int i) {
        const EffectAnim& e = effect_anims[i];
        // What reaches visit is the pool offset of the entry's set, not its bank number; entries
        // with a bank past the pool are skipped.
        if (e.bank < kSpritePoolBanks) visit(sprite_pool_offsets[e.bank], e.frame);
    });
}

}  // namespace

bool particle_group_spawnable(const ParticleGroup& group) { return spawn_spacing(group) != 0; }

void spawn_particles() {
    for (int gi = 0; gi < live_groups(); ++gi) {
        ParticleGroup& g = particle_groups[gi];
        // Cleared first, so a refused group is left with no particles rather than its previous
        // set.
        g.count = 0;
        int spacing = spawn_spacing(g);
        if (spacing == 0) {
            trace_line("particles %d refused", gi);
            continue;
        }
        int stop_span = static_cast<int>(g.spawn_end_row) - static_cast<int>(g.stop_min);
        int n = 0;
        for (int y0 = g.spawn_top; y0 <= g.spawn_end_row - spacing && n < kParticlesPerGroup; y0 += spacing) {
            for (int x0 = g.spawn_left; x0 < g.spawn_right - spacing && n < kParticlesPerGroup; x0 += spacing) {
                Particle& p = particles[gi][n];
                p.bank = static_cast<i8>(g.bank);
                p.level = p.previous_level = g.level;
                // One particle per cell, at a random point inside that cell.
                int x = x0 + game_rand() % spacing;
                int y = y0 + game_rand() % spacing;
                p.x = p.previous_x = static_cast<u16>(x);
                p.y = p.previous_y = static_cast<u16>(y);
                p.drift = static_cast<i8>(random_step(g.drift_min, g.drift_max));
                p.fall = static_cast<i8>(random_step(g.fall_min, g.fall_max));
                int stop = g.stop_min;
                // The stop line lies in stop_min .. spawn_end_row - 1; when stop_min is at or
                // below... past spawn_end_row, every particle stops exactly at stop_min.
                if (stop_span > 0) stop += game_rand() % stop_span;
                p.stop_line = static_cast<u16>(stop);
                ++n;
            }
        }
        g.count = static_cast<i16>(n);
        // These group-wide steps are added on top of each particle's own fall and drift at every
        // update.
        g.fall = g.fall_max;
        g.drift = static_cast<i8>(random_step(g.drift_min, g.drift_max));
        trace_line("particles %d %d", gi, n);
    }
}

// A stable insertion sort by y read as signed 16 bits, so particles on the same row keep their
// spawn order and one above the top edge sorts first.
void sort_particles_by_y() {
    for (int gi = 0; gi < live_groups(); ++gi) {
        Particle* row = particles[gi];
        int n = live_particles(particle_groups[gi]);
        for (int i = 1; i < n; ++i) {
            Particle p = row[i];
            int j = i;
            while (j > 0 && static_cast<i16>(row[j - 1].y) > static_cast<i16>(p.y)) {
                row[j] = row[j - 1];
                --j;
            }
            row[j] = p;
        }
    }
}

void update_particle_groups() {
    if (!take_tick(tick_flag_60ms_f)) return;
    for (int gi = 0; gi < live_groups(); ++gi) {
        ParticleGroup& g = particle_groups[gi];
        int n = live_particles(g);
        if (n <= 0) continue;
        for (int i = 0; i < n; ++i) {
            Particle& p = particles[gi][i];
            p.previous_level = p.level;
            int x = static_cast<i16>(p.x), y = static_cast<i16>(p.y);
            // Past its stop line a particle stays in place and fades by 20 levels per tick: level
            // 50 goes 30, 10, 0. At level 0 it starts again at the group's level, at spawn_top and
            // at a random x in spawn_left .. spawn_right - 1.
            if (y > static_cast<int>(p.stop_line)) {
                if (p.level > 0) {
                    p.previous_x = p.x;
                    p.previous_y = p.y;
                    p.level = static_cast<u8>(p.level > 20 ? p.level - 20 : 0);
                } else {
                    p.level = g.level;
                    int width = g.spawn_right - g.spawn_left;
                    int nx = width > 0 ? g.spawn_left + game_rand() % width : g.spawn_left;
                    p.x = p.previous_x = static_cast<u16>(nx);
                    p.y = p.previous_y = static_cast<u16>(g.spawn_top);
                }
                continue;
            }
            // An x past either wrap edge jumps to the opposite edge on this tick instead of
            // drifting.
            if (x < g.wrap_left) {
                p.x = p.previous_x = static_cast<u16>(g.wrap_right);
            } else if (x > g.wrap_right) {
                p.x = p.previous_x = static_cast<u16>(g.wrap_left);
            } else {
                p.previous_x = p.x;
                p.x = static_cast<u16>(x + p.drift + g.drift);
            }
            p.previous_y = p.y;
            p.y = static_cast<u16>(y + p.fall + g.fall);
        }
        // The group's drift wanders by -1, 0 or +1 each tick, held inside drift_min..drift_max.
        int drift = g.drift + game_rand() % 3 - 1;
        if (drift < g.drift_min) drift = g.drift_min;
        if (drift > g.drift_max) drift = g.drift_max;
        g.drift = static_cast<i8>(drift);
    }
    particles_changed = 1;
}

void draw_particle_group(i8 group) {
    if (group < 0 || group >= live_groups()) return;
    const ParticleGroup& g = particle_groups[group];
    for (int i = 0; i < live_particles(g); ++i) {
        const Particle& p = particles[group][i];
        if (const u8* sprite = particle_sprite(p))
            draw_mask_sprite(sprite, g.colour, p.level, static_cast<i16>(p.x), static_cast<i16>(p.y));
    }
}

void erase_particles() {
    for (int gi = 0; gi < live_groups(); ++gi) {
        for (int i = 0; i < live_particles(particle_groups[gi]); ++i) {
            const Particle& p = particles[gi][i];
            if (const u8* sprite = particle_sprite(p))
                erase_mask_sprite(sprite, static_cast<i16>(p.previous_x), static_cast<i16>(p.previous_y));
        }
    }
}

void blit_particles() {
    for (int gi = 0; gi < live_groups(); ++gi) {
        for (int i = 0; i < live_particles(particle_groups[gi]); ++i) {
            Particle& p = particles[gi][i];
            int x = static_cast<i16>(p.x), px = static_cast<i16>(p.previous_x);
            int left = x < px ? x : px;
            // The box spans both x positions plus 15, and runs from the previous y to the new y
            // plus 15. At x 100 with previous 98, and y 53 with previous 50, it covers columns
            // 98-115 (width 18) and rows 50-68.
            int right = (x > px ? x : px) + 15;
            int top = static_cast<i16>(p.previous_y);
            int last_row = static_cast<i16>(p.y) + 15;
            // The previous position becomes the current one here, so an erase_particles after this
            // call clears the current spots.
            p.previous_x = p.x;
            p.previous_y = p.y;
            p.previous_level = p.level;
            blit_room_box(left, right - left + 1, top, last_row);
        }
    }
}

void tick_footprints() {
    if (!take_tick(tick_flag_60ms_d)) return;
    if (footprint_tail < 0) return;
    for_each_live(kFootprints, footprint_head, footprint_tail, [](int i) {
        // Opacity 3 takes four ticks to fall below 0; the floor of -128 keeps the i8 from
        // wrapping.
        if (footprints[i].opacity > -128) --footprints[i].opacity;
    });
    // Only the tail is tested first: a faded entry behind a live one stays until the entries
    // before it fade.
    if (footprints[footprint_tail].opacity < 0) {
        drop_from_tail(kFootprints, footprint_head, footprint_tail, [](int i) { return footprints[i].opacity < 0; });
        if (footprint_tail < 0) trace_line("footprints empty");
    }
    footprints_changed = 1;
}

void draw_footprints() {
    for_each_live(kFootprints, footprint_head, footprint_tail, [](int i) {
        const Footprint& f = footprints[i];
        // An entry that went below 0 behind a newer tail draws as gone, not at full.
        u8 level = static_cast<u8>(f.opacity < 0 ? 0 : f.opacity);
        if (const u8* sprite = footprint_sprite(f))
            draw_mask_sprite(sprite, footprint_colour, level, static_cast<i16>(f.x), static_cast<i16>(f.y));
    });
}

void erase_footprints() {
    for_each_live(kFootprints, footprint_head, footprint_tail, [](int i) {
        const Footprint& f = footprints[i];
        if (const u8* sprite = footprint_sprite(f))
            erase_mask_sprite(sprite, static_cast<i16>(f.x), static_cast<i16>(f.y));
    });
}

void blit_footprints() {
    for_each_live(kFootprints, footprint_head, footprint_tail, [](int i) {
        const Footprint& f = footprints[i];
        int left, right, top, last_row;
        const u8* sprite = footprint_sprite(f);
        if (!sprite || !mask_box(sprite, &left, &right, &top, &last_row)) return;
        int x = static_cast<i16>(f.x), y = static_cast<i16>(f.y);
        // Box offsets are relative to the footprint. Left -4, right 11, top -2 and last row 5 at
        // (100, 200) give columns 96-111 (width 16) and rows 198-205.
        blit_room_box(x + left, right - left + 1, y + top, y + last_row);
    });
}

bool add_effect_anim(u8 bank, u8 mode, u16 frame, u16 last_frame) {
    int frames = effect_frame_count(bank);
    // A set of 10 frames accepts last_frame 0-9. A full ring refuses, so head never steps onto the
    // tail.
    if (frames < 0 || last_frame >= frames || frame > last_frame || effect_anim_count() >= kEffectAnims) {
        trace_line("effect %u refused", static_cast<unsigned>(bank));
        return false;
    }
    if (effect_anim_tail < 0) {
        // An empty ring restarts at entry 0, whatever head drop_from_tail left behind.
        effect_anim_head = 0;
        effect_anim_tail = 0;
    } else {
        effect_anim_head = static_cast<u16>((effect_anim_head + 1) % kEffectAnims);
    }
    effect_anims[effect_anim_head] = {bank, mode, frame, last_frame};
    trace_line("effect %u %u %u %u", static_cast<unsigned>(bank), static_cast<unsigned>(mode),
               static_cast<unsigned>(frame), static_cast<unsigned>(last_frame));
    return true;
}

// Only the ring ends are reset; old entries stay in the arrays but are no longer visited.
void reset_effect_rings() {
    footprint_head = 0;
    footprint_tail = -1;
    effect_anim_head = 0;
    effect_anim_tail = -1;
}

void update_effect_anims() {
    // take_tick comes first, so the tick is used up even when the ring is empty. Mode 1 runs on
    // the 60 ms tick and mode 2 on the 80 ms tick. An entry of any other mode never moves off a
    // frame before its last, and it stays in the ring until reset_effect_rings.
    if (take_tick(tick_flag_60ms_e) && effect_anim_tail >= 0) advance_effect_anims(1);
    if (take_tick(tick_flag_80ms_b) && effect_anim_tail >= 0) advance_effect_anims(2);
}

void draw_effect_anims() {
    // Each pass hands the set's pool offset, named bank in the lambda, and the entry's current
    // frame to the sprite routine.
    for_each_effect([](u32 bank, u16 frame) { draw_frame(sprite_pool, bank, frame); });
}

void erase_effect_anims() {
    for_each_effect([](u32 bank, u16 frame) { erase_frame(sprite_pool, bank, frame); });
}

void blit_effect_anims() {
    for_each_effect([](u32 bank, u16 frame) { blit_frame_rect(sprite_pool, bank, frame); });
}
