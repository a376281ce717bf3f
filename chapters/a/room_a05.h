// Room A05, the beach: a wide scrolling room (1924 x 600) with the seaplane's
// door and hatch, its wing, a tree top, a beam of light, a jungle exit at
// each end and, later, a magnifier stuck in the sand. Ids 1050-1052.
//
// Trace lines (besides the framework's): "sequence <bank> <steps>" for each
// scripted animation.
#pragma once

#include "platform/types.h"

constexpr u16 kRoomA05First = 1050;
constexpr u16 kRoomA05Last = 1052;

// The room's hooks and handlers, in the order of the room's file.
int room_a05_render();
void room_a05_wait();
void room_a05_walk(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop);
// The leg facing of the room's walk: 0 from area 6 into area 5, 4 for the
// last leg inside area 6, else 255 (the leg's own direction).
u8 room_a05_leg_facing(u8 from_area, u8 to_area, bool last_leg);
void room_a05_register();
void room_a05_refresh_objects(u8 index);
void room_a05_entry_1050();
void room_a05_entry_1051();
void room_a05_entry_1052();
void room_a05_main();
bool room_a05_load();
// The shut-hatch sequence (slot 315 and entry 1051 run it).
void room_a05_shut_hatch();
// The magnifier sequence (slot 327 runs it).
void room_a05_magnifier_sequence();
void room_a05_texts();
void room_a05_init_data();

// What the room draws from its state: the hatch's frame (0 open .. 7 shut),
// object 2's frame (24: lying on the sand).
extern u8 a05_hatch_frame;
extern u8 a05_object2_frame;
// The x offset of parallax layer 5, 6, 7 or 8 for a scroll position
// (integer division, truncating).
i16 a05_layer_offset(u8 bank, i16 scroll);
// The occluder bank over the player at a point: 13 behind the seaplane's
// nose (x > 930, y < 390), else 4.
u8 a05_occluder_bank(i16 x, i16 y);
