// Room C04, the hut: one entry (3040), a hooded man who first answers only
// in writing on a board, a cable and its end, the board and the way out.
// The hooded man and the player's close-up are state machines on 80 ms
// consumers; the cable swings on its own tick.
//
// Trace lines (besides the framework's and the runners'): "sequence <bank>
// <steps>" for each scripted move.
#pragma once

#include "chapters/common/actor_machine.h"
#include "chapters/common/waits.h"
#include "platform/types.h"

constexpr u16 kRoomC04Id = 3040;

// The room's hooks and routines, in the order of the room's file.
int room_c04_render();
int room_c04_render_scene(u8 block, u16 frame);
void room_c04_wait();
u16 room_c04_depth(i16 x, i16 y);
f32 room_c04_step_float(i16 x, i16 y);
void room_c04_walk_snap(i16* x, i16* y);
void room_c04_register();
void room_c04_refresh_objects(u8 which);
void room_c04_enter();
void room_c04_main();
bool room_c04_load();
void room_c04_texts();
void room_c04_init_data();
// After the text tables: object 30's sentence on the hooded man copied to
// objects 5, 14, 15 and 18.
void room_c04_after_texts();
// The set-up of a fresh entry and, without the entry sequence and music, of
// a resumed one: the hooded man and the cable by the story.
void c04_setup_figures();

// --- the room's variables (not saved) ---------------------------------------------------------
extern Actor c04_hooded;  // state 0: nothing runs; frames of bank 9
extern Actor c04_close;   // the player's close-up, frames of bank 11
extern u32 c04_hooded_overlay_on;
extern u16 c04_hooded_overlay_frame;
extern u32 c04_hooded_trigger;
extern u32 c04_board_done;
extern u16 c04_board_phrase;  // 0/0: none pending
extern u8 c04_board_variant;
extern i16 c04_write_count;
extern u16 c04_cable_frame;  // 0: not drawn
extern u8 c04_cable_dirty;
extern const ActorMachine c04_hooded_machine;
extern const ActorMachine c04_close_machine;

// The machines' steps (the runners call them through the tables).
void c04_hooded_step(Actor& actor);
void c04_close_step(Actor& actor);
void c04_hooded_tick();
void c04_close_tick();
void c04_close_tick_talking();
void c04_cable_tick();
// The machines every wait of the room ticks (the room's wait routines).
void c04_wait_machines();
// The cable's one step (without its tick consumer).
void c04_cable_step();
// Writing strokes for a room phrase: its text's length / 10.
i16 c04_board_stroke_count(u16 number, u8 variant);
void c04_set_board_phrase(u16 number, u8 variant);
bool c04_board_phrase_pending();

// The mouth ticks.
void c04_player_close_speech(u16 base);
void c04_hooded_speech(i32 allow_skip, u16 base);
// The mouth functions (code 0 at a part's end gives the base).
void c04_close_mouth(u8 code);
void c04_hooded_mouth(u8 code);

// The waits. Every wait on a machine has a bound of kC04StateWaitMs.
constexpr u32 kC04StateWaitMs = 60000;
WaitEnd c04_wait_walk();
WaitEnd c04_wait_hooded_state(u16 state);
WaitEnd c04_wait_hooded_state_room(u16 state);
WaitEnd c04_wait_board_read();
WaitEnd c04_wait_player_close_line(u8 block, u16 base);
WaitEnd c04_wait_npc_line_scene(u8 block, u16 frame);
WaitEnd c04_wait_hooded_line(u16 base);
WaitEnd c04_wait_hooded_line_room();
WaitEnd c04_wait_ms_scene(u32 ms, u8 block, u16 frame);

// Handlers (slots 301-315).
void c04_look_exit();
void c04_leave();
void c04_look_hooded();
void c04_talk_hooded();
void c04_use_cable();
void c04_untie_cable_end();
void c04_use_cable_end();
void c04_give_object_5();
void c04_give_object_15();
void c04_look_board();
void c04_use_board();
void c04_show_object_18();
void c04_cut_cable();

// Sequences.
WaitEnd c04_play_exit_walk();
WaitEnd c04_play_entry_walk();
WaitEnd c04_play_cable_pull();
WaitEnd c04_play_untie_attempt();
WaitEnd c04_play_cable_cut();
WaitEnd c04_play_cable_walk();
WaitEnd c04_play_hand_over();
void c04_close_turn_in();
void c04_close_give();
void c04_close_turn_away();
void c04_start_close_turn_away();
void c04_hooded_nod_a();
void c04_hooded_nod_b();
void c04_hooded_nod_listen();
void c04_hooded_rest_after_talk();
void c04_release_hooded_listen();

// Conversations: the constant template, and the three.
const struct DialogueOption* c04_dialogue_template();
void c04_conversation_first();
void c04_conversation_board();
void c04_conversation_voice();

// Texts no table of the game gives (invented).
extern const char kC04HoodedNameText[];
