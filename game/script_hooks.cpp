/*
 * Answers the questions a headless input script asks of the game. It forwards trace lines, reports
 * when the game is idle and waiting for input, and turns hotspot and inventory object numbers into
 * screen points. install_script_hooks registers these callbacks only when the headless backend is
 * active.
 */
#include "game/script_hooks.h"

#include "engine/trace.h"
#include "engine/window.h"
#include "interludes/interludes.h"
#include "platform/headless.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/player_actions.h"
#include "scene/speech.h"
#include "scene/walk.h"
#include "shell/menus.h"

u8 room_main_running;

// The first test admits only a room main or the inventory screen. The second then requires
// everything that could still consume or delay a click to be quiet.
bool game_waits_for_input() {
    bool in_room = room_main_running && !menu_shown && !cutscene_running && !help_scene_running;
    if (!in_room && !inventory_shown) return false;
    // A click put off while the player was busy is still to come.
    return cursor_visible && !speech_active && !other_speech_active && !player_walking && !action_active &&
           handler_depth == 0 && !deferred_click;
}

namespace {

void write_trace(const char* line) { trace_line("%s", line); }

// The range check comes before the cast to u8, so an out-of-range number such as 256 is refused
// instead of wrapping to hotspot 0.
bool hotspot_point(int hotspot, int* x, int* y) {
    i16 sx, sy;
    if (hotspot < 0 || hotspot >= kHotspots || !hotspot_screen_point(static_cast<u8>(hotspot), &sx, &sy))
        return false;
    *x = sx;
    *y = sy;
    return true;
}

// Same pattern as hotspot_point: the bounds check keeps the u8 cast from aliasing an invalid
// object number onto a valid one.
bool object_point(int object, int* x, int* y) {
    i16 sx, sy;
    if (object < 0 || object >= kInventoryObjects || !inventory_object_point(static_cast<u8>(object), &sx, &sy))
        return false;
    *x = sx;
    *y = sy;
    return true;
}

}  // namespace

// On other backends nothing is installed and the trace listener is left unchanged.
void install_script_hooks() {
    if (plat::backend() != plat::Backend::Headless) return;
    plat::headless::ScriptHooks hooks;
    hooks.trace = write_trace;
    hooks.idle = game_waits_for_input;
    hooks.hotspot_point = hotspot_point;
    hooks.object_point = object_point;
    plat::headless::set_script_hooks(hooks);
    // Engine trace lines also reach the script, so a script can wait on lines such as "room %u".
    set_trace_listener(plat::headless::script_trace_line);
}
