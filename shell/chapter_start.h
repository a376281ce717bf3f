// Chapter starts and the chapter switch.
#pragma once

// Each builds its chapter's new-game state.
void start_chapter_a();
void start_chapter_c();
void start_chapter_g();
void start_chapter_b();
void start_chapter_d();
void start_chapter_e();
// Rebuilds the pictures after the pixel format changed, before the room is entered again.
void resume_loaded_game();
