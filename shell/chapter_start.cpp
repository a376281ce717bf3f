#include "shell/chapter_start.h"

#include "engine/random.h"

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

u16 pick_random_stock_reply() {
    int r = game_rand() % 35;
    if (r < 10) return 15;
    if (r < 20) return 17;
    if (r < 25) return 3;
    if (r < 28) return 24;
    if (r < 30) return 2;
    if (r < 32) return 31;
    if (r < 34) return 32;
    return 5;
}
