// Particle groups, footprints and effect animations.
#pragma once

#include "platform/types.h"

// The one-colour shapes of the four particle kinds (chapter B), in the sprite pool.
extern const u8* particle_sprite_banks[4];

// A footprint left by the player: it fades from opacity 100.
struct Footprint {
    u8 level;    // scale level 1-100
    u8 facing;   // 0-7
    u8 foot;     // 0 left, 1 right
    i8 opacity;  // 100 when made
    // The top-left of the player's frame box at its scale: near the room's
    // left edge it lies left of column 0, so the fields hold i16 bits and
    // are read signed; the prints are drawn cut to the room.
    u16 x, y;
};
constexpr int kFootprints = 100;
// The ring: live entries tail .. head (wrapping after 99); tail -1 = empty.
extern Footprint footprints[kFootprints];
extern u16 footprint_head;
extern i16 footprint_tail;
// Room data: footprints are made in this room, strictly inside the
// rectangle (x min, x max, y min, y max), shifted per scale level and facing
// by {left dx, left dy, right dx, right dy}.
extern u8 footprints_enabled;
extern i16 footprint_rect[4];
extern i8 footprint_offsets[101][8][4];
extern const u8* footprint_sprites[101][8][2];  // [scale level][facing][foot]

// Particle groups: falling weather drawn as one-colour shapes.
struct ParticleGroup {
    u16 colour;  // of all its particles
    u8 bank;     // particle kind, index into particle_sprite_banks
    u8 level;    // opacity of a new particle
    i16 count;   // set by the spawn
    i16 density;  // spacing = truncate(1000 / sqrt(density))
    i16 spawn_top;
    u16 stop_min;       // lowest stop line
    i16 spawn_end_row;  // last spawn row, also the highest stop line
    i16 wrap_left, wrap_right;
    i16 spawn_left, spawn_right;
    i8 drift_min, drift_max, drift;  // sideways steps; drift is the group's common one
    i8 fall_min, fall_max, fall;
};
struct Particle {
    i8 bank;
    u8 level, previous_level;
    u16 x, y, previous_x, previous_y;
    i8 drift, fall;
    u16 stop_line;
};
constexpr int kParticleGroups = 10;
constexpr int kParticlesPerGroup = 1000;
extern ParticleGroup particle_groups[kParticleGroups];
extern i16 particle_group_count;
extern Particle particles[kParticleGroups][kParticlesPerGroup];

// One-shot sprite-set animations that play to their last frame.
struct EffectAnim {
    u8 bank;  // index into sprite_pool_offsets
    u8 mode;  // 1: advances on the 60 ms tick, 2: on the 80 ms tick, else never
    u16 frame;
    u16 last_frame;
};
constexpr int kEffectAnims = 10;
extern EffectAnim effect_anims[kEffectAnims];
extern u16 effect_anim_head;
extern i16 effect_anim_tail;  // -1 when empty

extern u8 particles_changed;
extern u8 footprints_changed;
extern u8 effect_anims_changed;

// Fills every live group with particles on a jittered grid. A group whose
// values cannot be spawned (density 0 or less, an empty spawn width, limits
// with max below min, a bank above 3, more than 1000 cells) gets none.
void spawn_particles();
// Whether spawn_particles would fill a group with these values.
bool particle_group_spawnable(const ParticleGroup& group);
// Orders each group's particles by y, top first, keeping equal ones in order.
void sort_particles_by_y();
// On the 60 ms tick: moves, fades and restarts the particles.
void update_particle_groups();
void draw_particle_group(i8 group);
void erase_particles();
// Blits each particle's old-and-new box and makes the current place the previous one.
void blit_particles();

// On the 60 ms tick: fades the footprints and drops the expired ones.
void tick_footprints();
void draw_footprints();
void erase_footprints();
void blit_footprints();

// Adds an animation of a loaded sprite set; refused (false) when the ring is
// full, the bank is not loaded, the last frame is not in the set or the
// frame lies beyond the last frame.
bool add_effect_anim(u8 bank, u8 mode, u16 frame, u16 last_frame);
// Empties the footprint and effect rings.
void reset_effect_rings();
// On the 60 ms and 80 ms ticks: advances the animations of mode 1 and 2 and
// drops the finished ones.
void update_effect_anims();
void draw_effect_anims();
void erase_effect_anims();
void blit_effect_anims();
