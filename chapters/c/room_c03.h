// Room C03, the bar between the two beach exits: a counter served by the
// barkeeper, a talking bird on its perch, bottles, an ashtray, a swordfish,
// a board and a napkin dispenser. Ids 3030-3035: 3030 and 3031 are the walks
// in from the west and the east beach, 3032-3035 scripted scenes that store
// the next room and end the main.
//
// The barkeeper and the bird are actor machines ("actor c03_barkeeper ...",
// "actor c03_bird ..." trace lines); the player clips trace
// "sequence <set> <steps>".
#pragma once

#include "chapters/common/actor_machine.h"
#include "chapters/common/conversation.h"
#include "chapters/common/room_frame.h"
#include "platform/types.h"

constexpr u16 kRoomC03First = 3030;
constexpr u16 kRoomC03Last = 3035;

// The room's hooks and entry points.
int room_c03_render();
int room_c03_render_with_player_set(u8 set, u16 frame);
int room_c03_render_bar_scene();
void room_c03_wait();
void room_c03_register();
void room_c03_refresh_objects(u8 which);
void room_c03_main();
bool room_c03_load();
void room_c03_texts();
void room_c03_init_data();
void room_c03_gesture_frame();
void room_c03_fade_frame();
void room_c03_fade_frame_bar_scene();

// The entries.
void room_c03_entry_walk_in();
void room_c03_entry_3032();
void room_c03_entry_3033();
void room_c03_entry_3034();
void room_c03_entry_3035();

// The handler slots 301-344 (the handlers of the room's hotspots).
void room_c03_slots();

namespace c03 {

// Sprite sets of the room file.
constexpr u8 kLoopASet = 4;         // background loop A, 72 frames
constexpr u8 kLoopBSet = 6;         // background loop B, 72 frames
constexpr u8 kBirdSet = 8;
constexpr u8 kDispenserPicture = 10;  // run list: the board gone
constexpr u8 kAshtrayPicture = 11;    // run list: the cigar tube gone
constexpr u8 kPropASet = 12;
constexpr u8 kPropBSet = 14;
constexpr u8 kPropCSet = 16;
constexpr u8 kBarkeeperSet = 18;
constexpr u8 kClip20Set = 20;
constexpr u8 kClip22Set = 22;
constexpr u8 kClip24Set = 24;
constexpr u8 kSeatedPlayerSet = 26;  // entry 3035
constexpr u8 kBarSceneBarkeeperSet = 28;
constexpr u8 kLoopFrames = 72;

// Hotspots.
constexpr u8 kWestBeach = 1;
constexpr u8 kEastBeach = 2;
constexpr u8 kBarkeeper = 3;
constexpr u8 kBird = 4;
constexpr u8 kBottles = 5;
constexpr u8 kAshtray = 6;
constexpr u8 kSwordfish = 7;
constexpr u8 kBoard = 8;
constexpr u8 kPerch = 9;
constexpr u8 kDispenser = 10;
constexpr u8 kBarkeeperAway = 11;  // zone group 11: her place away from the counter

// Text colours of the two speakers.
constexpr u8 kBarkeeperColour = 24;
constexpr u8 kBirdColour = 22;

// The machines. Their records' state and frame are the names the scripts use.
extern Actor barkeeper;
extern Actor bird;
inline u16& barkeeper_state = barkeeper.state;
inline u16& barkeeper_frame = barkeeper.frame;
inline u16& bird_state = bird.state;
inline u16& bird_frame = bird.frame;
extern const ActorMachine kBarkeeperMachine;
extern const ActorMachine kBirdMachine;

// Room-local values (not saved).
extern u8 barkeeper_blink_on;
extern u16 barkeeper_blink_frame;
extern u8 barkeeper_busy;
extern u8 barkeeper_pause_count;
extern u8 barkeeper_repeat_count;
extern u16 barkeeper_talk_base;
extern u8 bird_busy;
extern u8 c03_look_barkeeper_count;
extern u32 c03_saved_music_entry;
extern i32 c03_saved_music_pos;
// The other sets' frames and the sets' dirty flags.
extern u8 loop_a_frame, loop_b_frame, prop_a_frame, prop_b_frame, prop_c_frame;
extern u16 clip_frame;  // the frame of a set drawn in the player's place (3035: the seated player)
extern u8 loop_a_dirty, loop_b_dirty, bird_dirty, prop_a_dirty, prop_b_dirty, prop_c_dirty, barkeeper_dirty,
    clip_dirty, seated_dirty;

// Per-frame routines.
void animate_barkeeper();
void animate_bird(u8 may_talk);
void animate_room_c03_loop_6();
void animate_room_c03_loop_4();
// The bird's random line (rand() even, no line running): the variant drawn.
void bird_random_line();
u8 draw_bird_line_variant();

// Speech ticks.
void advance_bird_speech(i32 allow_skip);
void advance_barkeeper_speech(i32 allow_skip, u16 base);
void advance_player_speech_on_set(u16 base);

// The wait family.
void room_c03_wait_action();
WaitEnd wait_barkeeper_state(u16 state);
void wait_barkeeper_line(u16 base);
void wait_barkeeper_line_bar_scene(u16 base);
void wait_other_line_24();
void wait_other_line_24_player_set();
void wait_bird_line();
void wait_other_line_bar_scene();
void wait_bird_line_player_set();
void wait_player_line_on_set(u8 set, u16 base);
void wait_player_line_bar_scene(u16 base);
void wait_npc_line_c03();
WaitEnd room_c03_wait_walk();
void room_c03_wait_ms(u32 ms);
void wait_ms_player_set(u32 ms);
// The bound of the room's machine waits (her walk to the customer takes
// about 8.5 s; the bar scene's finale about 16).
constexpr u32 kMachineWaitBoundMs = 60000;

// Props and scripted pieces.
void reset_props();
void barkeeper_move_11();
void barkeeper_move_13();
void barkeeper_move_with_line(u16 phrase, u8 variant);
void barkeeper_move_17();
void barkeeper_move_19();
void barkeeper_move_20();
void barkeeper_move_21();
void barkeeper_move_23();
void barkeeper_move_25();
void barkeeper_move_27();
void barkeeper_move_29();
void play_player_clip_20();
void play_player_clip_22();
void play_player_clip_24_a();
void play_player_clip_24_b();
void bar_scene_turn();
void bar_scene_finale();
void barkeeper_serves_beer();
void call_barkeeper_over();
// The barkeeper says a room line (colour 24, volume 1.0, pan 0.5).
void barkeeper_says(u16 phrase, u8 variant);

// The conversation with the barkeeper (slot 306; 3030's first visit).
void talk_to_barkeeper();

// The barkeeper conversation: its template (1000 records), the start's
// switch-ons and -offs from the story bytes, the acts after particular
// options (never ending it early), and its two waits (the second while the
// bird speaks). talk_to_barkeeper runs it.
const DialogueOption* barkeeper_conversation_template();
void barkeeper_conversation_setup();
bool barkeeper_conversation_extras(ConversationTurn& turn);
void run_barkeeper_conversation();
void wait_dialogue_c03();
void wait_dialogue_c03_bird();

}  // namespace c03
