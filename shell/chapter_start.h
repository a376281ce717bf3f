// Chapter starts and the chapter switch.
#pragma once

#include "platform/types.h"

// Each builds its chapter's new-game state.
void start_chapter_a();
void start_chapter_c();
void start_chapter_g();
void start_chapter_b();
void start_chapter_d();
void start_chapter_e();
// Rebuilds the pictures after the pixel format changed, before the room is entered again.
void resume_loaded_game();

// A stock reply's handler slot for an action without a handler of its own,
// weighted: 15 and 17 ten times in 35, 3 five, 24 three, 2, 31 and 32 two
// each, 5 once.
u16 pick_random_stock_reply();
