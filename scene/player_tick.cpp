#include "scene/player_tick.h"

u8 gesture_kind;
u8 gesture_frame = 6;
u8 gesture_target = 6;
i8 gesture_step;
u8 gesture_running;
u8 mouth_code;
u8 blink_flag;
u8 blinking;
u8 player_redraw_flag;
u8 redraw_request;
