// Making a chapter's data ready (installing it from the disc on a partial
// installation) and recording how far the player got.
#pragma once

#include "platform/types.h"

extern u32 chapter_install_running;

// 1 when the chapter's data is ready.
u8 prepare_chapter_data(u8 chapter);
void record_chapter_reached(u8 chapter);
