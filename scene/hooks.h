// The room hook slots through which the runtime calls a room's own code.
// Every room's registration fills them; a room that stores none keeps the
// previous room's.
#pragma once

#include "platform/types.h"

// The empty function: marks "no handler" and serves as an empty hook.
void do_nothing();
// The empty function in the other types rooms store or call it as: an
// object-state refresh, a walk snap (the click stays where it is) and a
// scene render (draws nothing, answers 0).
void do_nothing_refresh(u8 which);
void do_nothing_snap(i16* x, i16* y);
int do_nothing_render();

// The actions of the story, by slot: 0-300 belong to the chapter (its
// objects and generic actions, 2-37 the stock replies), 301-370 to the
// current room's hotspots. A slot holding do_nothing has no handler.
constexpr int kHandlerSlots = 371;
using Handler = void (*)();
extern Handler handler_table[kHandlerSlots];
// Puts do_nothing into every slot.
void clear_handler_table();
// Runs the handler of a slot (traced as "handler <slot>"); a slot beyond the
// table, or one left empty, runs nothing.
void call_handler(u16 slot);
// How many handlers are running now (a handler may call another).
extern u8 handler_depth;

using RoomWaitHook = void (*)();
using RoomRenderHook = int (*)();
using RoomDepthHook = u16 (*)(i16 x, i16 y);
using RoomShearHook = f32 (*)(i16 x, i16 y);
using RoomWalkHook = void (*)(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop);
using RoomWalkSnapHook = void (*)(i16* x, i16* y);
using RoomSoundDetailHook = void (*)();

extern RoomWaitHook room_wait_hook;
extern RoomRenderHook room_render_hook;
extern RoomDepthHook room_depth_hook;
extern RoomShearHook room_shear_hook;
extern RoomWalkHook room_walk_hook;
extern RoomWalkSnapHook room_walk_snap_hook;
extern RoomSoundDetailHook room_sound_detail_hook;

// The defaults the slots hold before any room registered its own.
int default_render_hook();
u16 default_depth_hook(i16 x, i16 y);
void default_walk_snap_hook(i16* x, i16* y);

// The shear hook of upright rooms: 0.0, whatever the point (the slot's
// default).
f32 return_zero_float(i16 x, i16 y);
// The shear hook of rooms that lean the player image: x x shear_slope +
// shear_offset in single precision; y is not used.
f32 compute_linear_step_float(i16 x, i16 y);
// The two values compute_linear_step_float reads; a room's constant data
// stores them.
extern f32 shear_slope;
extern f32 shear_offset;

// Puts every slot back to its default.
void reset_room_hooks();
