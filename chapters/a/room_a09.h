// Room A09, the ravine with the rope bridge: the sign at the near end, the
// bridge, its far end, the ravine and the way back into the jungle. Crossing
// with the right object ends chapter A (room id 3000). Ids 1090-1091.
//
// Trace lines (besides the framework's): "sequence <bank> <steps>" for each
// scripted animation.
#pragma once

#include "platform/types.h"

constexpr u16 kRoomA09First = 1090;
constexpr u16 kRoomA09Last = 1091;

// The room's hooks and handlers, in the order of the room's file.
int room_a09_render();
// The render's twin: a frame of a player bank in the player's place.
int room_a09_render_with_frame(u8 bank, u16 frame);
void room_a09_wait();
// x held to at most 958, then the bounded snap onto the floor.
void room_a09_walk_snap(i16* x, i16* y);
// The water and the four background animations: one step each on its own
// 80 ms tick. In the frame loop, in every wait and every sequence of the room.
void room_a09_animate();
// Entry 1091's start of the background animations.
void room_a09_seed_animations();
void room_a09_register();
void room_a09_entry_1090();
void room_a09_entry_1091();
void room_a09_main();
bool room_a09_load();
// The crossing (slot 313).
void room_a09_cross_bridge();
void room_a09_texts();
void room_a09_init_data();

// The animation frames: the water (0-48, up and down) and the background
// animations of banks 14, 12, 10 and 8 (0: idle).
extern u16 a09_water_frame;
extern i8 a09_water_direction;
extern u16 a09_background_frames[4];
// Their lengths and the chance (1 in n per tick) that an idle one starts.
extern const u16 kA09BackgroundLengths[4];
extern const u16 kA09BackgroundChances[4];
extern const u8 kA09BackgroundBanks[4];
// The foreground strip's x offset for a scroll position.
i16 a09_strip_offset(i16 scroll);
