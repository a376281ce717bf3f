// Room A08, the cockpit close-up (ids 1080-1081): no player is drawn; the
// player acts through a hand that reaches for the controls. 1080 is the
// only id with a frame loop; 1081 runs the take-off and leaves.
#pragma once

#include "platform/types.h"

struct RoomDesc;

constexpr u16 kRoomA08First = 1080;
constexpr u16 kRoomA08Takeoff = 1081;
// Where the cockpit leaves to: room A10, out of the cockpit door, or after
// a skipped take-off.
constexpr u16 kRoomA08Exit = 1102;
constexpr u16 kRoomA08SkippedTakeoff = 1104;

// --- the room's own state (not saved: a resumed game derives or resets it) ------------------

// The hand: its bank, frame and idle state (0 at rest; 1-10 the idle and
// fidget states), and the ticks its idle pause still lasts.
extern u16 a08_hand_bank, a08_hand_frame, a08_hand_state, a08_hand_pause;
// The lever's and the panel's frames, which the refresh of all derives.
extern u8 a08_lever_frame, a08_panel_frame;
// The layers' redraw flags: the render blits their rectangles and clears them.
extern u8 a08_lever_dirty, a08_panel_dirty, a08_hand_dirty;
// Where the panel pair lies in the sprite pool and how large that place is
// (sized for the largest pair of the file when the room loaded).
extern u32 a08_panel_place, a08_panel_place_bytes;

// --- the functions, in the file's order ------------------------------------------------------

int room_a08_render();
// The stick sequence's twin of the render: bank 16 drawn last, in front of the hand.
int room_a08_render_stick();
// The hand to rest pose frame n of bank 6, a frame a 60 ms tick; a running
// fidget is played out first.
void a08_hand_to(u16 frame);
// The idle machine, one step a 60 ms tick while no one speaks.
void a08_hand_idle();
// Waits until the hand is at rest (bank 6 frame 10, state 0).
void a08_hand_ready();
// The lever's timer: while the lever is held down it counts the seconds and
// lets the lever spring back.
void a08_run_lever_timer();
// The wait while the player speaks.
void room_a08_wait();
void room_a08_register();
// 255: all objects.
void room_a08_refresh_objects(u8 object);
void room_a08_entry_1080();
void room_a08_entry_1081();
void room_a08_main();
// The room's description for the shared room main, and its load alone.
const RoomDesc& room_a08_desc();
bool room_a08_load();
// The panel pair again, after a compartment opened.
bool room_a08_reload_panel();
// The block of the panel pair the compartments' value chooses (the sprite
// set; its data block follows).
u8 a08_panel_block(u8 compartments);
void room_a08_texts();
void room_a08_init_data();
