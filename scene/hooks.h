// The room hook slots through which the runtime calls a room's own code.
// Every room's registration fills them; a room that stores none keeps the
// previous room's.
#pragma once

#include "platform/types.h"

// The empty function: marks "no handler" and serves as an empty hook.
void do_nothing();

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
f32 default_shear_hook(i16 x, i16 y);
void default_walk_snap_hook(i16* x, i16* y);

// Puts every slot back to its default.
void reset_room_hooks();
