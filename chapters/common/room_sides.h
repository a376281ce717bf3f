// What the groups of rooms (RoomSide) do differently inside the shared room
// main: their waits, their fresh entry's extra step, chapter B's layer step,
// which entries that leave end the main at once, and the exit's clean-up.
#pragma once

#include "chapters/common/room_frame.h"
#include "chapters/common/room_main.h"
#include "platform/types.h"

// The room whose main runs now (null between rooms): the side waits read it.
extern const RoomDesc* running_room;

// The wait while speaking of the running room's side; rooms store it as
// their room_wait_hook. Each pass runs the ambience tick first and the frame
// pump last; in between, by side:
//   ROOM_SIDE_AC:  run_player_tick(0), update_player_speech(0), the room's
//                  wait routines, the render
//   ROOM_SIDE_CG:  the speech tick (update_player_speech(0) or the room's
//                  copy), the room's wait routines, the render
//   ROOM_SIDE_BD:  the room's wait routines, update_player_speech(0), the
//                  layer step, the render
//   ROOM_SIDE_DEH: the room's wait routines, update_player_speech(0), the
//                  render; ends on skip_flag too
// At least one pass. Outside a room main it waits as ROOM_SIDE_AC does.
void room_side_wait();
// The same body with another end: the walk ended, the action ended, ...
WaitEnd run_side_wait(bool (*done)());

// Chapter B's layer: the footprints, the effect animations, the particle
// groups and the head effect, in that order.
void chapter_b_layer_step();
// The layer step a room runs after its per-frame routines (do_nothing where none).
void (*room_layer_step(const RoomDesc& room))();

// The fresh entry's step of the side, after the action line is cleared and
// before the room's set-up: ROOM_SIDE_BD empties the footprint and effect
// rings (unless the room keeps them); ROOM_SIDE_DEH closes the inventory
// flag and places the sound listener.
void side_fresh_entry(const RoomDesc& room);

// Whether the main returns at once after the entry changed room_id.
bool entry_returns_when_left(const RoomDesc& room, const RoomEntry& entry);

// The exit's clean-up before hide_cursor: the click latches where the room
// clears them; on ROOM_SIDE_CG a second speaker still talking is stopped
// (other_speech_active 0, voice stream 1 closed); then the room's own.
void side_exit_cleanup(const RoomDesc& room);
