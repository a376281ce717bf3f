// Start-up, the room loop and shutdown: the program's outermost control.
#pragma once

#include "engine/game_state.h"
#include "engine/gamma.h"
#include "platform/types.h"

// The seed of the random generator (--seed), used when random_seed_given is
// set; otherwise start-up seeds from the clock.
extern u32 random_seed_option;
extern bool random_seed_given;

// --start-room: when given, start-up skips the start-up video, the logo and
// the title and the room loop begins at start_room_option.
extern bool start_room_given;
extern u16 start_room_option;
// --resume: after the chapter start, chapter_check_flag is set, so the start
// room enters as from a loaded game.
extern bool start_room_resume;
// --load: the list position (1-999) of the save start-up resumes; 0 none.
extern u16 load_save_option;
// Loads save list position n (1-based) in place of the title and a new
// game: on success the room loop resumes the saved room; refused, the
// reason goes to stderr and the main menu follows.
void load_start_save(u16 n);

// Whether --start-room accepts the id: a chapter start, a new game (9000),
// the main menu (6000), the loop's own 5822, 5840 and 5841, or an id the
// room table lists.
bool start_room_listed(u16 id);
// The chapter (1-6) a room id belongs to: its thousands digit, except for
// the interludes, which belong to the chapter whose start leads to them.
u8 chapter_of_start_room(u16 id);
// Makes the room loop begin at id. Chapter starts, 9000 and 6000 are taken
// as they are; any other id is entered as a chapter start enters its first
// room: the chapter's data is made ready and its start function runs first.
// When the preparation fails, room_id is what it left (the main menu, or
// 255 after quitting).
void enter_start_room(u16 id);

// Runs the whole program; 0 after a normal end, 1 after a start-up error.
int game_main();

// 1 on success, 0 after an error message was shown (what was taken is given back).
int engine_startup();
// Gives everything back; safe to call more than once.
void engine_shutdown();

void read_install_type();
void build_sin_cos_tables();
void build_grey_table();

// brightness_offset_for (the brightness offset of a setting) is with the gamma ramps.

// One pass of the room loop; the loop runs passes while room_id is not 255.
void room_loop_pass();
// The room loop, including the resume after a change of the pixel format.
void run_room_loop();
