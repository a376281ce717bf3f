// Room C02, the highway in front of the military camp: a wide scrolling
// room (2164 x 600) with a soldier on guard, a second figure at the gate and
// a dozen background animations, two passers and a flock whose sounds
// travel across the scene. Ids 3020 (the chapter's opening), 3021 (from the
// south end of the highway) and 3022 (back from room C01).
//
// Trace lines (besides the framework's): "actor c02_soldier|c02_figure
// <state> <frame>" as the machines change state, "sequence 49 <steps>" for
// the special pose, "sound ui 0 G..." for the title's pictures.
#pragma once

#include "chapters/common/actor_machine.h"
#include "chapters/common/conversation.h"
#include "chapters/common/lead_in_pictures.h"
#include "chapters/common/music_handover.h"
#include "platform/types.h"

constexpr u16 kRoomC02First = 3020;
constexpr u16 kRoomC02Opening = 3020;
constexpr u16 kRoomC02FromSouth = 3021;
constexpr u16 kRoomC02FromC01 = 3022;
constexpr u16 kRoomC02Last = 3022;
// Where the room leads.
constexpr u16 kRoomC02ToC15 = 3150;
constexpr u16 kRoomC02ToC16 = 3160;
constexpr u16 kRoomC02ToC19 = 3190;
constexpr u16 kRoomC02ToC19Skipped = 3191;

// The flock: ten pieces (banks 6, 8, ..., 24) stepped through 28 rows.
constexpr int kC02FlockSteps = 28;
constexpr int kC02FlockPieces = 10;
extern const u8 room_c02_flock_table[kC02FlockSteps][kC02FlockPieces];

// --- the room's state --------------------------------------------------------------------------
// Frames of the sprite layers and their redraw flags.
extern u16 room_c02_passer_a_frame, room_c02_passer_b_frame, room_c02_anim_c_frame, room_c02_anim_d_frame,
    room_c02_anim_e_frame, room_c02_anim_f_frame, room_c02_anim_g_frame, room_c02_watcher_h_frame,
    room_c02_watcher_i_frame, room_c02_pose_frame;
extern u8 room_c02_passer_a_dirty, room_c02_passer_b_dirty, room_c02_anim_c_dirty, room_c02_anim_d_dirty,
    room_c02_anim_e_dirty, room_c02_anim_f_dirty, room_c02_anim_g_dirty, room_c02_watcher_h_dirty,
    room_c02_watcher_i_dirty, room_c02_flock_dirty, room_c02_soldier_dirty, room_c02_figure_dirty,
    room_c02_pose_dirty;
// The flock pieces' frames (row room_c02_flock_step of the table).
extern u8 room_c02_flock_frames[kC02FlockPieces];
// The passers: running, and their effect voices (255: none).
extern u8 room_c02_passer_a_running, room_c02_passer_b_running;
extern u8 room_c02_passer_a_voice, room_c02_passer_b_voice;
// Animations C, D and E running; G's direction (0 idle, 1 up, 2 down).
extern u8 room_c02_anim_c_running, room_c02_anim_d_running, room_c02_anim_e_running, room_c02_anim_g_direction;
extern u8 room_c02_flock_running, room_c02_flock_step;
// The ms clock value from which the next flock may start.
extern u32 room_c02_flock_next_ms;
// The soldier (states 0-15, frames of bank 4) and the second figure (states
// 0-5, frames of bank 34) on the shared actor machines.
extern Actor room_c02_soldier, room_c02_figure;
extern const ActorMachine room_c02_soldier_machine, room_c02_figure_machine;
// The music entry 3021 found playing, and its position: the hand-over's pair,
// forgotten at every registration, so only an entry at 3021 makes an exit
// bring music back.
inline i32& room_c02_saved_music_entry = handover_saved_entry;
inline i32& room_c02_saved_music_ms = handover_saved_ms;

// --- the functions, in the order of the room's file ---------------------------------------------
int room_c02_render();
int room_c02_render_pose(u8 bank, u16 frame);
// The watchers' targets from the player's x.
u16 room_c02_watcher_h_target(i16 x);
u16 room_c02_watcher_i_target(i16 x);
// The ambient animations, each on its own consumer, in the room's order:
// passers, C, D, E, F, G, H, I, the flock, the figure.
void room_c02_passers_tick();
void room_c02_anim_cde_tick();
void room_c02_anim_f_tick();
void room_c02_anim_g_tick();
void room_c02_watchers_tick();
void room_c02_flock_tick();
void room_c02_figure_tick();
void room_c02_ambient();
// The soldier's idle tick (states 0-11) and the step the machine runs.
void room_c02_soldier_idle_tick();
void room_c02_soldier_step(Actor& actor);
void room_c02_figure_step(Actor& actor);
// The mouth functions of the soldier and of the special pose.
void room_c02_soldier_mouth(u8 code);
void room_c02_pose_mouth(u8 code);
void room_c02_soldier_speech_tick(i32 allow_skip);
void room_c02_second_speaker_tick();
void room_c02_pose_speech_tick();
// Both passers' voices stopped (a voice of 255 is left alone).
void room_c02_stop_passers();
// The resets of the entries and of the resumed path.
void room_c02_reset_animations();
// One room frame as the scripts run it.
void room_c02_frame();
// The wait family.
void room_c02_wait();
WaitEnd room_c02_wait_walk();
void room_c02_pause();
WaitEnd room_c02_wait_soldier_speech();
WaitEnd room_c02_wait_pose_speech();
WaitEnd room_c02_wait_walk_in();
WaitEnd room_c02_wait_walk_out();
// The special pose in and out, and the two pans.
WaitEnd room_c02_pose_in();
WaitEnd room_c02_pose_out();
WaitEnd room_c02_pan_right();
WaitEnd room_c02_pan_left();
// The title screen: the lead-in pictures of bank 51.
LeadInEnd room_c02_title_screen();
u16 room_c02_depth(i16 x, i16 y);
void room_c02_register();
void room_c02_refresh_objects(u8 object);
void room_c02_opening();
void room_c02_entry_3021();
void room_c02_entry_3022();
void room_c02_fresh_setup();
void room_c02_rebuild();
void room_c02_main();
bool room_c02_load();
// The handlers of slots 301-333 that are the room's own.
void room_c02_look_north();      // 301
void room_c02_north_exit();      // 302
void room_c02_look_south();      // 303
void room_c02_south_exit();      // 304
void room_c02_camp();            // 306
void room_c02_look_lake();       // 307
void room_c02_look_humvee();     // 309
void room_c02_look_tank();       // 311
void room_c02_look_humvee_2();   // 313
void room_c02_enter_vehicle();   // 316
void room_c02_talk_to_soldier(); // 318
void room_c02_look_posts();      // 319
void room_c02_use_posts();       // 320
void room_c02_look_sign();       // 321
void room_c02_turn_and_speak();  // 325
// The soldier's moves.
WaitEnd room_c02_soldier_to_rest();
WaitEnd room_c02_soldier_to_pose_c();
WaitEnd room_c02_soldier_gesture(u8 from_opening);
void room_c02_soldier_leaves(u8 from_opening);
// The conversation with the soldier, and its hooks.
void room_c02_conversation();
void room_c02_conversation_adjust();
u8 room_c02_conversation_pick_row();
// Byte 7 = 2 sets entry 13, byte 8 = 3 entry 11 (and its refresh), byte 7 = 1 switches the option off.
void room_c02_conversation_marks(ConversationTurn& turn);
void room_c02_conversation_wait();
void room_c02_texts();
void room_c02_init_data();
