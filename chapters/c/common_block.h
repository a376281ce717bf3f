// Chapter C's common block: its objects' new-game values, handlers and
// names, and the story variables its rooms keep.
#pragma once

#include "chapters/common/story_variables.h"
#include "platform/types.h"

constexpr u8 kChapterCObjects = 21;

// The new-game values of the chapter's objects.
void chapter_c_initial_values();
// Handler slots 0-300: the chapter's objects and the stock replies.
void chapter_c_init_objects();
// Icons, pointer shapes, names and the talcum sentence of the objects whose
// look follows the story, by their index in object_story_state (3: the
// cigar tube, 4: the butter, 5: the pet; 255: all; any other value only
// redraws), then the inventory screen recomposed.
void chapter_c_refresh_objects(u8 index);
// The chapter's object names and sentences.
void chapter_c_object_texts();
// The sequence that makes the chalk in the mould: run by the talcum on the
// resin-filled tube, and by room C09.
void make_chalk_sequence();
// The chapter's story variables with their start values.
extern const StoryVariables chapter_c_story_variables;
// The chapter's block in a saved game.
constexpr u16 kChapterCBlockBytes = 838;

// --- the story variables (all saved in the chapter's block) --------------------------------
//
// One byte may carry two names where two groups of rooms speak of it; the
// code uses one, and the entries of the arrays are named by the constants
// below.

// Room C01.
extern u8 c01_visited;  // also the flag room C19 reads as C01's
extern u8 c01_topic_count;
// Room C02.
extern u8 c02_flags[16];
// Room C03.
extern u8 c03_flags[32];
extern u16 c03_topic5_chosen;  // 1: an option of C21's conversation shows
extern u8 c03_topic5_gate;
constexpr u8 kC03FlagForC19 = 0;  // the flag room C19 reads as C03's
// Room C04 (room_c04_state: 0 the hooded man writes, 1 he is gone, 2 his
// second look).
extern u8 c04_music_started, c04_name_known, room_c04_state, c04_first_talk_done, c04_look_name_said,
    c04_object5_given, c04_story_stage, c04_phase2_talk_done, c04_cable_pulled, c04_cable_cut, c04_cable_end_untied,
    c04_board_drawn, c04_board_looked, c04_answer_variant, c04_exit_looked;
// Rooms C05, C05B and C05C.
extern u8 c05b_flags[23];
constexpr u8 kC05MetCharacter = 0;
constexpr u8 kC05CharacterGone = 1;
constexpr u8 kC05TurtleRemark = 2;
constexpr u8 kC05HammockFlag = 3;  // room C18's entry 3182 sets it too
constexpr u8 kC05QuayVisited = 4;
constexpr u8 kC05BoatLooked = 5;
constexpr u8 kC05BoxLooked = 6;
constexpr u8 kC05PowderTaken = 7;
constexpr u8 kC05HammockLooked = 8;
constexpr u8 kC05RopeLooked = 9;
constexpr u8 kC05RopeTaken = 10;
constexpr u8 kC05DetectorFlag = 11;
constexpr u8 kC05Object7Flag = 13;  // 1: an option of C21's conversation shows
constexpr u8 kC05ProsthesisTries = 14;
constexpr u8 kC05bStageTalkDone = 15;
constexpr u8 kC05bTopic0Said = 16;
constexpr u8 kC05bTopic4Said = 17;
constexpr u8 kC05bTopic11Said = 18;  // 1: options flagged so answer at random in C21
constexpr u8 kC05cTopic1Said = 20;
constexpr u8 kC05cTurtleReady = 21;
constexpr u8 kC05cKeepsakeReady = 22;
extern u16 c05_talk_return, c05_quay_return;
extern u8 c05_loop7_phase;
extern u16 c05_loop7_frame;
extern u8 c05_loop5_state;
extern u16 c05_loop5_frame, c05_anim21_frame, c05_loop15_frame, c05_sequence_step;
extern u8 c05b_extra_topic_flag;
// Room C09.
extern u16 c09_character_state, c09_character_frame, c09_layer_frame;
extern u32 c09_overlay_on, c09_summon_request, c09_pose_hold_ticks;
extern u8 c09_callout_seconds;
extern u8 c09_first_visit_done,  // also the flag room C15 reads as C09's
    c09_return_pending, c09_vehicle_looked, c09_vehicle_used, c09_vehicle_ready,
    c09_cable_flag,  // set when C09 gives object 3 back: room C14 is unlocked
    c09_palm_looked, c09_palm_used, c09_book_looked, c09_book_photo_stage, c09_rope_given, c09_talked, c09_rope_topic,
    c09_topic_flag, c09_powder_allowed,
    c09_weapons_topic_done;  // also the secret of C21's console
extern u8 c09_conversation_gate, c09_conversation_block;
// Room C10.
extern u8 c10_flags[11];
constexpr u8 kC10VideoFlag = 1;         // set by the video sequence; room C15 reads it
constexpr u8 kC10CharacterHere = 2;     // set by C05B: the C05B event has happened
constexpr u8 kC10ChapterProgress = 4;   // the chapter's stage counter
extern u8 c10_bull_frame, c10_block9_frame;
extern u16 c10_hatch_frame, c10_closeup_frame, c10_prop_frame, c10_sequence_step;
// Room C11.
extern u8 c11_arrival_said, c11_behind_board_seen,
    c11_object10_received,  // also closes an option of C21's conversation
    c11_board_used, c11_doll_looked, c11_platform_object1_done,
    c11_object8_done,  // also the flag room C15 reads as C11's
    c11_platform_looked_twice, c11_closeup_seen, c11_slot_looked, c11_slot_used, c11_manual_looked, c11_slot_tried;
extern u8 c11_layer15_frame, c11_layer17_frame;
// Room C12 and the distributor: entries 6-10 are switches 1, 2, 5, 6 and 7
// of room C17's panel (reached through panel_switch).
extern u8 c12_flags[17];
constexpr u8 kC12FlagA = 2;
constexpr u8 kC12FlagForC19 = 13;  // the flag room C19 reads as C12's
// Room C13.
extern u8 c13_flags[4];
// Room C14 (C14's unlocking is c09_cable_flag).
extern u8 room_c14_long_scene_done, room_c14_object3_placed, room_c14_hotspot1_done, room_c14_hotspot2_looked,
    room_c14_hotspot2_tried, room_c14_exit3_looked, room_c14_hotspot4_tried, room_c14_hotspot5_used;
// Room C15.
extern u8 room_c15_intro_done, room_c15_exit6_used, room_c15_exit7_used, room_c15_exit6_looked,
    room_c15_exit7_looked, room_c15_exit12_used;
// Room C16 (C03 sets 1, C16 raises it to 2) and the first arrival in C20.
extern u8 room_c16_state, chapter_c_reached_c20;
// Room C17's panel.
extern u8 panel_switch_3, panel_lever, panel_load;
extern u8 panel_visited, panel_hotspot8_looked, panel_second_speaker_intro_done, panel_lever_dropped,
    panel_first_speaker_reacted, panel_tripped;
// Room C18 (its entry 3182's flag is c05b_flags[kC05HammockFlag]).
extern u8 room_c18_visited, room_c18_shell_taken, c18_flag_a, c18_flag_b, room_c18_figure_looked,
    room_c18_figure_used, room_c18_partner_met, room_c18_shell_looked, room_c18_heap_looked, room_c18_altar_stage,
    room_c18_altar_used, room_c18_goodbye_said, room_c18_talk_flag_6d, room_c18_talk_flag_6e;
// Room C19.
extern u8 room_c19_scene_seen, room_c19_phone_variant, room_c19_hidden_tried, room_c19_camp_looked,
    room_c19_notebook_used, room_c19_choice_a, room_c19_choice_b, room_c19_notebook_looked,
    room_c19_choice_a_told, room_c19_choice_b_told;
// Room C20.
extern u8 room_c20_visited, room_c20_head_scene_done, room_c20_path_looked, room_c20_hut_commented,
    room_c20_graves_looked, room_c20_jungle_tried, room_c20_graves_use_count, room_c20_graves_dug,
    room_c20_idol_text, room_c20_head_text_a, room_c20_head_text_b;
// Room C21.
extern u8 room_c21_visited, room_c21_console_stage, room_c21_toy_used, room_c21_door_remarks,
    room_c21_plush_looked, room_c21_console_looked;
extern u8 room_c21_answers_used[4];
// Read by rooms, written by none.
extern u8 room_c03_flag_c, chapter_c_topic_c, room_c10_flag_a;

// Switch 1-7 of room C17's panel: 1, 2, 5, 6 and 7 are entries 6-10 of
// c12_flags (room C12 paints them), 3 and 4 (the lever) bytes of their own.
// Another number gives a scratch byte that no table keeps.
u8& panel_switch(u8 number);
