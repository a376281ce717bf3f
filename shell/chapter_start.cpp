#include "shell/chapter_start.h"

// STAND-IN until chapter starts are built: no new-game state is made yet.
void start_chapter_a() {}
// STAND-IN until chapter starts are built.
void start_chapter_c() {}
// STAND-IN until chapter starts are built.
void start_chapter_g() {}
// STAND-IN until chapter starts are built.
void start_chapter_b() {}
// STAND-IN until chapter starts are built.
void start_chapter_d() {}
// STAND-IN until chapter starts are built.
void start_chapter_e() {}
// STAND-IN until chapter starts are built.
void resume_loaded_game() {}
