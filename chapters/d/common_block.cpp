#include "chapters/d/common_block.h"

#include "chapters/common_block_stand_in.h"
#include "scene/inventory.h"

// STAND-IN until chapter D's common block is written: the values every
// chapter gives its objects.
void chapter_d_initial_values() { stand_in_initial_values(kChapterDObjects); }

// STAND-IN until chapter D's common block is written: no object handlers yet.
void chapter_d_init_objects() { stand_in_init_objects(); }

// STAND-IN until chapter D's common block is written: no object changes
// with the story yet.
void chapter_d_refresh_objects(u8) { draw_inventory_screen(0, -1); }

// STAND-IN until chapter D's texts are written: the tables keep what they hold.
void chapter_d_object_texts() {}

// STAND-IN until chapter D's rooms declare their variables: one row of the
// block's raw bytes, cleared by the chapter's state reset.
u8 chapter_d_block_bytes[kChapterDBlockBytes];

namespace {
constexpr StoryVariable kChapterDRows[] = {story_row("chapter_d_block_bytes", chapter_d_block_bytes, 0)};
static_assert(story_rows_fit(kChapterDRows, kChapterDBlockBytes));
}  // namespace

const StoryVariables chapter_d_story_variables = {kChapterDRows, 1, kChapterDBlockBytes};
