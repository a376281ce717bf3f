// Chapter B's common block: its objects' new-game values, handlers and
// names, and the story variables its rooms keep.
#pragma once

#include "chapters/common/story_variables.h"
#include "platform/types.h"

constexpr u8 kChapterBObjects = 21;

// The new-game values of the chapter's objects.
void chapter_b_initial_values();
// Handler slots 0-300: the chapter's objects and the stock replies.
void chapter_b_init_objects();
// Icons, pointer shapes and names of one object (255: all) from its story
// state, then the inventory screen recomposed.
void chapter_b_refresh_objects(u8 object);
// The chapter's object names and sentences.
void chapter_b_object_texts();
// The chapter's story variables with their start values.
extern const StoryVariables chapter_b_story_variables;
// The chapter's block in a saved game.
constexpr u16 kChapterBBlockBytes = 483;
// STAND-IN until chapter B's rooms declare their variables: the block's
// bytes as a saved game holds them, so a load and a save keep every byte.
extern u8 chapter_b_block_bytes[kChapterBBlockBytes];
