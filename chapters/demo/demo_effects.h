// The demo room's weather and effects: three cyan particle groups, the
// footprints on the floor, a sparkle above the box every five seconds, the
// head effect on the right floor and the light flicker on the lit floor.
#pragma once

#include "platform/types.h"

// The room file's banks behind the room's own: the footprint shapes and the
// sparkle set.
constexpr u8 kDemoFootprintBank = 29;
constexpr u8 kDemoSparkleBank = 30;
constexpr u16 kDemoSparkleFrames = 12;
// The footprint bank: u16 shape count (11 level decades x 2 feet, decade
// first), the shapes' u32 offsets from the bank's start, then the one-colour
// shapes. A shape is placed at the top-left of the player's frame box for
// the middle level of its decade (decade x 10 + 5, at most 100).
constexpr u16 kDemoFootprintShapes = 22;
inline int demo_footprint_decade_level(int decade) { return decade == 10 ? 100 : decade * 10 + 5; }
// Where the feet stand in the frame box at a scale level: the scale that
// level stands for, (level - 1) x 455 / 100 + 2, applied to (300, 485).
inline int demo_feet_x(int level) { return 300 * ((level - 1) * 455 / 100 + 2) / 455; }
inline int demo_feet_y(int level) { return 485 * ((level - 1) * 455 / 100 + 2) / 455; }
// The particle colour, 0x07FF on a 5-6-5 display.
constexpr u16 kDemoParticleColour565 = 0x07FF;
constexpr u16 kDemoParticleColour555 = 0x03FF;

// After the room's banks: the particle kinds, the head effect's frames, the
// groups spawned, the rings emptied, the footprint shapes in place.
void load_demo_room_effects();
// Each pass of the room loop: the four updaters, the sparkle, the head
// effect's enable and the flicker.
void run_demo_room_effects();
// On leaving the room: the flicker's ramp gives way to the normal one.
void leave_demo_room_effects();
