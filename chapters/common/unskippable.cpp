#include "chapters/common/unskippable.h"

#include "engine/window.h"
#include "platform/types.h"

namespace {

// Nested runs keep the outermost caller's state.
u8 depth;
u8 saved_cutscene_running;
u32 saved_skip_flag;
u8 saved_menu_request;

}  // namespace

void begin_unskippable() {
    if (depth++ == 0) {
        saved_cutscene_running = cutscene_running;
        saved_skip_flag = skip_flag;
        saved_menu_request = menu_request;
    }
    cutscene_running = 0;
    skip_flag = 0;
}

void end_unskippable() {
    if (depth == 0) return;
    if (--depth != 0) return;
    cutscene_running = saved_cutscene_running;
    skip_flag = saved_skip_flag;
    // An Esc during the run is not carried into the caller.
    menu_request = saved_menu_request;
}
