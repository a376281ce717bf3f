#include "chapters/common/unskippable.h"

#include "engine/window.h"

namespace {
u8 kept_cutscene_running;
u32 kept_skip_flag;
}  // namespace

// STAND-IN until the room framework keeps the flags of unskippable scenes.
void begin_unskippable() {
    kept_cutscene_running = cutscene_running;
    kept_skip_flag = skip_flag;
    cutscene_running = 0;
    skip_flag = 0;
}

// STAND-IN until the room framework keeps the flags of unskippable scenes.
void end_unskippable() {
    cutscene_running = kept_cutscene_running;
    skip_flag = kept_skip_flag;
}
