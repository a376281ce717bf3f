// Chapter A's common block: its objects' new-game values, handlers and
// names, and the story variables its rooms keep.
#pragma once

#include "chapters/common/story_variables.h"
#include "platform/types.h"

constexpr u8 kChapterAObjects = 19;

// The new-game values of the chapter's objects.
void chapter_a_initial_values();
// Handler slots 0-300: the chapter's objects and the stock replies.
void chapter_a_init_objects();
// Icons, pointer shapes, names and combination sentences of the objects
// whose look follows the story, by their index in object_story_state (1, 2,
// 3, 4 or 6; 255 or more: all), then the inventory screen recomposed.
void chapter_a_refresh_objects(u8 index);
// The chapter's object names and sentences.
void chapter_a_object_texts();
// The chapter's story variables with their start values.
extern const StoryVariables chapter_a_story_variables;
// Chapter A's block in a saved game.
constexpr u16 kChapterABlockBytes = 194;

// --- the story variables (all saved in the chapter's block) --------------------------------

// Room A05.
extern u8 a05_flags[20];
// Room A08, the cockpit.
extern u8 a08_intro_said, a08_lever_state, a08_lever_timer, a08_lever_pulls, a08_compartments, a08_middle_seen,
    a08_stick_used, a08_radio_used, a08_upper_lever_used, a08_item18_taken, a08_hotspot12_done, a08_spring_seen,
    a08_spring_remarks;
// Room A09.
extern u8 a09_visited, a09_sign_read;
// Room A10.
extern u8 a10_takeoff_done, a10_compartment, a10_box_state, a10_shard_state, a10_floor_state, a10_exit_seen,
    a10_cabin_seen, a10_tail_seen, a10_compartment_forced, a10_box_object_given, a10_knew_sign;
// Room A11.
extern u8 a11_upper_level, a11_left_by_jungle, a11_spray_used, a11_rock_stage, a11_fall_count, a11_descent_stage,
    a11_glasses_seen, a11_ledge_tried, a11_lemur_stage, a11_lemur_layer;
