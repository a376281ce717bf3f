#include "scene/head_effect.h"

HeadEffect head_effect = {0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, nullptr};
i32 head_effect_offsets[8][2];
i8 head_effect_gesture_rows[8][3][3];
u8 head_effect_changed;
