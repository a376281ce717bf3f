// Start-up, the room loop and shutdown: the program's outermost control.
#pragma once

#include "engine/game_state.h"
#include "platform/types.h"

// The seed of the random generator (--seed), used when random_seed_given is
// set; otherwise start-up seeds from the clock.
extern u32 random_seed_option;
extern bool random_seed_given;

// Runs the whole program; 0 after a normal end, 1 after a start-up error.
int game_main();

// 1 on success, 0 after an error message was shown (what was taken is given back).
int engine_startup();
// Gives everything back; safe to call more than once.
void engine_shutdown();

void read_install_type();
void build_sin_cos_tables();
void build_grey_table();

// The brightness offset of a brightness setting 0-100.
int brightness_offset_for(u8 setting);

// One pass of the room loop; the loop runs passes while room_id is not 255.
void room_loop_pass();
// The room loop, including the resume after a change of the pixel format.
void run_room_loop();
