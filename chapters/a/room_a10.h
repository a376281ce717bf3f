// Room A10, the seaplane's cabin: a scrolling room of 1688 x 600 with the way
// out to the beach (A05), the cockpit door (A08), the luggage compartment,
// the boxes, a glass shard, things on the floor and the tail. Its ids:
// 1100 arrival at the cockpit door, 1101 climbing in from the beach, 1102
// back from the cockpit, 1103 the opening of a new game, 1104 back in the
// cabin after the take-off was skipped.
#pragma once

#include "chapters/common/room_frame.h"
#include "platform/types.h"

// Room-local values (not saved).
extern u8 a10_layer_a_frame, a10_layer_b_frame;  // banks 6 (96 frames) and 8 (48 frames)
extern u8 a10_layer_a_dirty, a10_layer_b_dirty;
extern u8 a10_lid_frame;  // bank 18: 0 closed, 1-38 opening, 38 broken open, 39 emptied
// The music of channel 0 when the player climbed in (ms 0: none).
extern u32 a10_saved_music_entry;
extern i32 a10_saved_music_ms;

// The constants, the hotspot tables and the hooks.
void room_a10_init_data();
void room_a10_register();
u16 room_a10_depth(i16 x, i16 y);
void room_a10_walk(i16 x0, i16 y0, i16 x1, i16 y1, u8 facing, u8 no_stop);
void room_a10_walk_snap(i16* x, i16* y);

// The three per-frame routines, each on an 80 ms consumer of its own, and
// the layer reset of the entries.
void room_a10_loop_layer_a();
void room_a10_loop_layer_b();
void room_a10_lid_tick_reset();
void room_a10_reset_layers();

// Drawing: the room frame, and the frame of an animation sequence with a
// frame of a room bank in the player's place.
// Layers A and B stand behind the player while its feet are at row 356 or
// below, in front of it above.
bool room_a10_layers_behind_player();
int room_a10_render();
int room_a10_render_with_frame(u8 bank, u16 frame);

// The wait family.
void room_a10_wait();
WaitEnd room_a10_wait_walk();
void room_a10_wait_action();
void room_a10_wait_ms(u32 ms);
void room_a10_short_pause();

// The object refresh: index 2 compartment, 3 boxes, 4 shard, 5 floor
// things, 6 way out; 255 all of them.
void room_a10_refresh_objects(u8 index);
void room_a10_texts();

// The loader with the room's particulars (as the main loads it, with the
// room's ambience and wait routines in place); false: the file was refused.
bool room_a10_load();
// The fresh entry's set-up before the entry: the saved music pair
// forgotten, the cabin's hum on sound stream 0; and the resumed path's
// forgetting of the pair.
void room_a10_fresh_setup();
void room_a10_forget_beach_music();
void room_a10_main();

// The entries (room_id 1100-1104) and their sequences.
void room_a10_entry_0();
void room_a10_entry_1();
void room_a10_entry_2();
void room_a10_entry_3();
void room_a10_entry_4();
void room_a10_climb_in();
void room_a10_come_out_of_cockpit();
// 1 when the lead-in ended early (a skip, a load, the end of the game).
u32 room_a10_lead_in_pictures();
void room_a10_flight_cabin_sequence();

// The handlers of slots 301-319 and their sequences.
void room_a10_look_out();             // 301
void room_a10_leave_plane();          // 302
void room_a10_look_cockpit_door();    // 303
void room_a10_enter_cockpit();        // 304
void room_a10_look_compartment();     // 305
void room_a10_open_compartment();     // 306
void room_a10_look_boxes();           // 307
void room_a10_search_boxes();         // 308
void room_a10_look_shard();           // 309
void room_a10_take_shard();           // 310
void room_a10_look_floor_things();    // 311
void room_a10_take_floor_things();    // 312
void room_a10_go_to_tail();           // 314
void room_a10_object_4_on_compartment();   // 315
void room_a10_object_17_on_compartment();  // 316
void room_a10_object_on_open_compartment();  // 317
void room_a10_object_7_on_emptied_compartment();  // 319
void room_a10_approach_floor();
void room_a10_door_animation(u16 steps);
void room_a10_force_compartment();
void room_a10_break_open_compartment();
