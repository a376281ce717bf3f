// The room hook slots through which the runtime calls a room's own code.
// Every room's registration fills them; a room that stores none keeps the
// previous room's.
#pragma once

#include "platform/types.h"

// The empty function: marks "no handler" and serves as an empty hook.
void do_nothing();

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
f32 default_shear_hook(i16 x, i16 y);
void default_walk_snap_hook(i16* x, i16* y);

// Puts every slot back to its default.
void reset_room_hooks();
