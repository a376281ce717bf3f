// Click resolution: the room's hotspot tables, the pointer mode and the
// requests of the top band. A click in the play area becomes a pending
// action and a walk toward the hotspot; the player tick runs the action's
// handler when the walk arrives.
#pragma once

#include <atomic>

#include "platform/types.h"

struct HotspotAction {
    u16 slot;           // index into handler_table
    u16 approach_mode;  // 0, 1, 2, 3 or 65535
};

struct RoomPoint {
    i16 x, y;
};

constexpr int kHotspots = 31;
constexpr int kObjects = 81;
constexpr int kPointerModes = 6;

// Approach modes: how the player comes to a hotspot before its action runs.
constexpr u16 APPROACH_TURN = 0;      // stays, turns toward the face point
constexpr u16 APPROACH_FACE = 1;      // walks there, takes the hotspot's facing
constexpr u16 APPROACH_WALK = 2;      // walks there, keeps the walking facing
constexpr u16 APPROACH_PASS = 3;      // walks there without stopping (exits)
constexpr u16 APPROACH_STAY = 65535;  // neither walks nor turns

// Screen rows of the play area; the top band lies above, the lower band below.
constexpr i16 kPlayAreaTop = 84;
constexpr i16 kPlayAreaBottom = 683;

extern u8 hotspot_verb[kHotspots];
extern u8 hotspot_label_mode[kHotspots];
extern u8 hotspot_exit_direction[kHotspots];
extern u8 hotspot_quick_exit[kHotspots];
extern u8 hotspot_facing[kHotspots];
extern RoomPoint hotspot_walk_points[kHotspots];
extern RoomPoint hotspot_face_points[kHotspots];
extern HotspotAction hotspot_actions[kHotspots][kPointerModes];
extern HotspotAction item_hotspot_actions[kObjects][kHotspots];

extern u8 inventory_request;
extern u8 options_request;
extern u32 help_request;
// Hotspot under the pointer, or of the last click.
extern u8 cursor_hotspot;
// Pointer mode: 0 none, 1 look, 2 take or use, 3 talk, 4 walk or exit;
// with an object in hand, the object's pointer shape.
extern u8 cursor_mode;
// The mode before the last change by hover or right click.
extern u8 previous_cursor_mode;
// Object in hand (0 = none); the timer reads it to hold the pointer animation.
extern std::atomic<u8> held_object;
// The verb of the hotspot under the pointer at the last hover update, and
// the hotspot for which hover last set the mode.
extern u8 hover_verb;
extern u8 hover_hotspot;
// The clicked action: its handler slot and approach mode.
extern u16 pending_action_slot;
extern u16 pending_approach_mode;
// A click's handler waits for the walk to arrive.
extern u8 action_armed;
// A play-area click that came while the player was busy, and its position.
extern u32 deferred_click;
extern i16 deferred_click_x, deferred_click_y;

// The input step of a play room, once per room-loop pass.
void handle_play_input();
// The input step of a room without walking: a click runs its handler at once.
void handle_close_up_input();
// A play-area click: the pending action and the walk toward it.
void resolve_click(i16 sx, i16 sy);
// A play-area click whose handler runs at once.
void resolve_click_immediate(i16 sx, i16 sy);
// Looks up the action at a screen point only (no walk).
void resolve_action_at(i16 sx, i16 sy);
// Pointer mode and action line for the hotspot under the pointer, on the
// 100 ms tick.
void update_hotspot_under_cursor();
// The hotspot at a screen point of the play area (0 = the floor, and
// anywhere outside the room); the room point is stored when asked for.
u8 hotspot_at_screen(i16 sx, i16 sy, i16* rx, i16* ry);
// A screen point of the play area where hotspot h answers in the current
// view: of all such points, the one nearest the centre of their bounding
// box (the first in reading order on a tie). False when none is visible.
bool hotspot_screen_point(u8 h, i16* sx, i16* sy);
// 1 in room C16, where the inventory and help buttons do nothing.
u8 is_room_316();

// Checks the room's hotspot tables once a room has set them up: a hotspot
// number beyond the tables becomes 0 (the floor), and a handler slot beyond
// handler_table is reported (it runs nothing). Each is traced; returns how
// many were found.
u32 check_room_action_tables();
