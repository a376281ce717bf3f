/*
 * Holds the function-pointer slots through which the runtime calls chapter and room code, along
 * with their empty and default targets. A static initializer fills handler_table with do_nothing
 * before any use, and call_handler runs a slot by index, counting nesting in handler_depth around
 * the call. The room hook pointers start with the same defaults that reset_room_hooks puts back.
 */
#include "scene/hooks.h"

#include "engine/trace.h"
#include "scene/walk.h"

void do_nothing() {}
void do_nothing_refresh(u8) {}
void do_nothing_snap(i16*, i16*) {}
int do_nothing_render() { return 0; }

f32 shear_slope;
f32 shear_offset;

f32 return_zero_float(i16, i16) { return 0.0f; }
// For example, slope 0.5 and offset -10 give 40.0 at x 100.
f32 compute_linear_step_float(i16 x, i16) { return static_cast<f32>(x) * shear_slope + shear_offset; }

Handler handler_table[kHandlerSlots];

void clear_handler_table() {
    for (Handler& handler : handler_table) handler = do_nothing;
}

namespace {
// Every slot holds do_nothing from the start, before any chapter fills it.
[[maybe_unused]] const bool handler_table_cleared = (clear_handler_table(), true);
}  // namespace

u8 handler_depth;

void call_handler(u16 slot) {
    trace_line("handler %u", static_cast<unsigned>(slot));
    // An index of 371 or more gives no handler and runs nothing.
    Handler handler = slot < kHandlerSlots ? handler_table[slot] : nullptr;
    if (!handler) return;
    // The count rises around the call, so a handler called from another handler sees depth 2.
    ++handler_depth;
    handler();
    --handler_depth;
}

int default_render_hook() { return 0; }
u16 default_depth_hook(i16, i16) { return 455; }  // 1:1 everywhere
void default_walk_snap_hook(i16*, i16*) {}

RoomWaitHook room_wait_hook = do_nothing;
RoomRenderHook room_render_hook = default_render_hook;
RoomDepthHook room_depth_hook = default_depth_hook;
RoomShearHook room_shear_hook = return_zero_float;
RoomWalkHook room_walk_hook = walk_via_zone_graph;
RoomWalkSnapHook room_walk_snap_hook = default_walk_snap_hook;
RoomSoundDetailHook room_sound_detail_hook = do_nothing;

void reset_room_hooks() {
    room_wait_hook = do_nothing;
    room_render_hook = default_render_hook;
    room_depth_hook = default_depth_hook;
    room_shear_hook = return_zero_float;
    room_walk_hook = walk_via_zone_graph;
    room_walk_snap_hook = default_walk_snap_hook;
    room_sound_detail_hook = do_nothing;
}
