// The window procedure, the input latches and the frame pump. Input reaches
// the game only as latches (u8 flags set to 1 here and cleared by whoever
// acts on them) and the pointer position.
#pragma once

#include <atomic>

#include "platform/platform.h"
#include "platform/types.h"

// Pointer position (screen pixels) and what was drawn last.
extern u16 cursor_x, cursor_y;
extern u16 drawn_cursor_x, drawn_cursor_y;

extern u8 left_click_latch;
extern u8 quick_exit_request;
extern u8 left_release_latch;
extern u8 right_click_latch;
extern u8 wheel_up_latch, wheel_down_latch;
extern u8 enter_latch;
extern u8 menu_request;
extern u8 tab_latch;
extern u8 f1_latch;
extern u8 space_latch;
extern u8 page_up_latch, page_down_latch, home_latch, end_latch;
extern u8 up_key_down, down_key_down;
extern u8 letter_latch_h, letter_latch_j, letter_latch_l, letter_latch_n, letter_latch_s, letter_latch_v,
    letter_latch_w;
extern u8 last_char;
extern u8 char_received;

extern std::atomic<u32> app_active;  // 0 while the program is switched away
extern u32 pause_on;
extern u32 game_paused;
extern u32 skip_flag;
extern u8 cutscene_running;
extern u32 sound_paused;
extern u32 sound_paused_by_deactivation;
extern u32 sound_paused_by_pause;
extern u16 saved_pointer_x, saved_pointer_y;

// Set when the window is closed: every wait loop ends and the game leaves the
// room loop in an orderly way.
extern std::atomic<u32> quit_requested;

void window_procedure(const plat::Message& message);

// The waiting frame pump: every wait loop calls it once per pass. It hands
// at most one message to the window procedure, redraws the pointer when it
// moved, repaints every 2 seconds, then waits for the next tick or input.
void pump_frame();
// The same steps without waiting, for code that pumps only to keep messages
// flowing during a computation.
void pump_frame_nowait();

void clear_input_latches();
