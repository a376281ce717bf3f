#include "chapters/e/common_block.h"

#include "chapters/common_block_stand_in.h"
#include "scene/inventory.h"

// STAND-IN until chapter E's common block is written: the values every
// chapter gives its objects.
void chapter_e_initial_values() { stand_in_initial_values(kChapterEObjects); }

// STAND-IN until chapter E's common block is written: no object handlers yet.
void chapter_e_init_objects() { stand_in_init_objects(); }

// STAND-IN until chapter E's common block is written: no object changes
// with the story yet.
void chapter_e_refresh_objects(u8) { draw_inventory_screen(0, -1); }

// STAND-IN until chapter E's texts are written: the tables keep what they hold.
void chapter_e_object_texts() {}

// STAND-IN until chapter E's rooms declare their variables: one row of the
// block's raw bytes, cleared by the chapter's state reset.
u8 chapter_e_block_bytes[kChapterEBlockBytes];

namespace {
constexpr StoryVariable kChapterERows[] = {story_row("chapter_e_block_bytes", chapter_e_block_bytes, 0)};
static_assert(story_rows_fit(kChapterERows, kChapterEBlockBytes));
}  // namespace

const StoryVariables chapter_e_story_variables = {kChapterERows, 1, kChapterEBlockBytes};
