// Room C05, the bay (ids 3050-3056): a hut, a path, a quay and a motorboat
// on a beach 1124 x 728 that scrolls vertically; a character stands on the
// beach until the story takes him away. Room C05B (id 3060) is the close
// view of the beach in which the player talks with him. Both belong to one
// module with room C05C (the quay scenes): they share the story bytes of
// c05b_flags and the sequence step counter.
//
// Trace lines (besides the framework's): "sequence <bank> <steps>" for each
// scripted move, "actor c05b_partner <state> <frame>" for the partner.
#pragma once

#include "chapters/common/actor_machine.h"
#include "platform/types.h"

constexpr u16 kRoomC05First = 3050;
constexpr u16 kRoomC05Last = 3056;
constexpr u16 kRoomC05B = 3060;

// --- room C05 ------------------------------------------------------------------------------------

int room_c05_render();
// The render variant of the scripted moves: the frame of a room bank in the
// player's place; for bank 11 (into the hut) run list 23 again over it.
int room_c05_render_figure(u8 bank, u16 frame);
// The room's four animations, each on its own 80 ms consumer.
void room_c05_tick_loop7();
void room_c05_tick_loop5();
void room_c05_tick_loop15();
void room_c05_tick_anim21();
// The wait family.
void room_c05_wait();
void room_c05_wait_action();
void room_c05_wait_walk();
void room_c05_wait_ms(u32 ms);
// The player's line advanced without a mouth while block 13 frame 13
// stands in his place.
void room_c05_wait_other();
// One pass of play_player_gesture's loop: the four animations, the render.
void room_c05_anim_pass();
void room_c05_register();
void room_c05_refresh_objects(u8 object);
void room_c05_entry_3050();
void room_c05_entry_3051();
void room_c05_entry_3052();
void room_c05_entry_3053();
void room_c05_entry_3054();
void room_c05_entry_3055();
void room_c05_entry_3056();
void room_c05_main();
bool room_c05_load();
// The scripted moves.
void room_c05_walk_out_of_hut();
void room_c05_walk_into_hut();
void room_c05_turtle_sequence();
void room_c05_texts();
void room_c05_init_data();

// Block 4's vertical offset for a scroll: scroll_max_y / 2 - scroll / 2,
// each half truncated toward zero.
i16 room_c05_block4_offset(i16 scroll);
// The music entry 3051 faded out (-1: none) and its position; kept through
// C05B, C05C and the returns, given back when C05 is left by the path.
extern i32 c05_saved_music_entry;
extern i32 c05_saved_music_ms;
// The redraw flags of the animations.
extern u8 c05_loop7_dirty, c05_loop5_dirty, c05_loop15_dirty, c05_anim21_dirty;

// --- room C05B -----------------------------------------------------------------------------------

int room_c05b_render();
void room_c05b_partner_tick();
// State 2 from frame 22, the blink off.
void room_c05b_partner_turn_away();
// The second talk slot's speech step in colour 31 with the partner's mouth
// (frame 11 + mouth code), and the third voice's in colour 33.
void room_c05b_advance_partner_speech(i32 allow_skip);
void room_c05b_advance_third_speech(i32 allow_skip);
void room_c05b_wait();
void room_c05b_wait_partner();
void room_c05b_wait_third();
void room_c05b_wait_partner_ready();
void room_c05b_wait_dialogue();
u16 room_c05b_depth(i16 x, i16 y);
void room_c05b_register();
void room_c05b_entry();
// The start's changes of the copied template, by the story bytes.
void room_c05b_adapt_options();
void room_c05b_conversation();
void room_c05b_main();
bool room_c05b_load();
void room_c05b_init_data();

// The partner's machine (states 0 turning in, 1 idle, 2 turning away, 3
// turned away) and its blink (frame 20 over him while set).
extern Actor c05b_partner;
extern u32 c05b_blink;
constexpr u16 kC05bBlinkFrame = 20;
// The conversation's template (1000 records).
extern const struct DialogueOption* const c05b_option_template;

// --- room C05C -----------------------------------------------------------------------------------

// Paints block 4 when the powder is taken, block 3 when the rope piece is
// (once per read of the background); the argument is not used.
void room_c05c_refresh_objects(u8 object);
