// Room A11, the two-level jungle (ids 1110-1113): the quicksand with the
// glasses, the rock that is climbed with the grip spray and the monkey, the
// lemur's place, the fallen tree, the ledge and the upper path. The picture
// is shown one level at a time: the lower level (view rows 400-999) and the
// upper level (rows 0-599), each with its own walkability and hotspots.
//
// Trace line: "level lower" or "level upper" each time a level is installed.
#pragma once

#include "platform/types.h"

struct RoomDesc;
struct RoomLoader;
struct Sequence;

constexpr u16 kRoomA11Width = 1644;
constexpr u16 kRoomA11Height = 1000;

// The level tables the loader builds from the file's zone tables.
extern u8 a11_lower_walkable[256];
extern u8 a11_upper_walkable[256];
extern u8 a11_lower_hotspots[256];
extern u8 a11_upper_hotspots[256];
// The glasses on the ground are hidden while they are being picked up.
extern u8 a11_glasses_hidden;
// The frame of bank 26 the spraying shows under bank 28's.
extern u8 a11_spray_under_frame;

// --- drawing ---------------------------------------------------------------------------------
int room_a11_render();
int room_a11_render_with_frame(u8 bank, u16 frame);
// Bank 28's frame over bank 26's (a11_spray_under_frame).
int room_a11_render_with_two_frames(u8 bank, u16 frame);
int room_a11_render_with_extra_frame(u8 bank, u16 frame);
// Where a parallax layer (0-3: banks 5, 6, 14, 7) lies for a scroll.
struct A11Parallax {
    u8 bank;
    i16 dx, dy;
};
A11Parallax room_a11_parallax(u8 layer, i16 scroll_x, i16 scroll_y);
// The render forgets what it drew (the work picture is the clean background).
void room_a11_forget_drawn();

// --- the levels ------------------------------------------------------------------------------
// Both level tables from the zone tables as read.
void room_a11_build_levels();
void room_a11_lower_level();
void room_a11_upper_level();

// --- walking, speech and the waits -----------------------------------------------------------
void room_a11_walk(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop);
void room_a11_walk_snap(i16* x, i16* y);
void room_a11_speech_step();
void room_a11_wait();
void room_a11_wait_walk();
void room_a11_wait_action();
void room_a11_wait_ms(u32 ms);

// --- set-up ----------------------------------------------------------------------------------
void room_a11_register();
void room_a11_refresh_objects(u8 which);
void room_a11_entry_1110();
void room_a11_entry_1111();
void room_a11_entry_1112();
void room_a11_entry_1113();
void room_a11_fresh_setup();
void room_a11_main();
// The room's description and loader, as room_a11_main runs them.
const RoomDesc& room_a11_desc();
const RoomLoader& room_a11_load();

// --- handlers and sequences ------------------------------------------------------------------
void room_a11_use_rock();        // 301
void room_a11_way_down();        // 302
void room_a11_look_rock();       // 304
void room_a11_look_quicksand();  // 305
void room_a11_leave_by_jungle();  // 307
void room_a11_look_jungle_end();  // 308
void room_a11_leave_by_jungle_end();  // 309
void room_a11_look_way_down();   // 310
void room_a11_look_glasses();    // 311
void room_a11_take_glasses();    // 312
void room_a11_look_lemur_place();  // 313
void room_a11_look_tree();       // 316
void room_a11_look_ledge();      // 318
void room_a11_use_ledge();       // 319
void room_a11_climb_up();        // 320
void room_a11_spray_rock();      // 322
void room_a11_use_lemur_place();  // 323
void room_a11_object_on_sand();  // 327
void room_a11_glasses_on_sand();  // 328
void room_a11_dog_on_lemur_place();  // 329
// The arrival scene of entry 1111.
void room_a11_arrival_scene();

// The sequences, by their row.
enum A11Sequence : u8 {
    A11_GLASSES_PICK_UP,
    A11_ROCK_ATTEMPT,
    A11_ROCK_ATTEMPT_SPRAYED,
    A11_LEMUR,
    A11_STANDING_UP,
    A11_ARRIVAL,
    A11_LEMUR_RUNS_PAST,
    A11_WAY_DOWN_FIRST_PART,
    A11_WAY_DOWN_FIRST_TIME,
    A11_WAY_DOWN_LATER,
    A11_SPRAYING,
    A11_SEQUENCE_COUNT
};
const Sequence& room_a11_sequence(A11Sequence which);
// The lead-in of the first way down: the pan to the lower level and the line 8/4.
void room_a11_way_down_lead_in();

void room_a11_texts();
void room_a11_init_data();
