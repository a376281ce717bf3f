#include "chapters/b/common_block.h"

#include "chapters/common_block_stand_in.h"
#include "scene/inventory.h"

// STAND-IN until chapter B's common block is written: the values every
// chapter gives its objects.
void chapter_b_initial_values() { stand_in_initial_values(kChapterBObjects); }

// STAND-IN until chapter B's common block is written: no object handlers yet.
void chapter_b_init_objects() { stand_in_init_objects(); }

// STAND-IN until chapter B's common block is written: no object changes
// with the story yet.
void chapter_b_refresh_objects(u8) { draw_inventory_screen(0, -1); }

// STAND-IN until chapter B's texts are written: the tables keep what they hold.
void chapter_b_object_texts() {}

// STAND-IN until chapter B's rooms declare their variables: one row of the
// block's raw bytes, cleared by the chapter's state reset.
u8 chapter_b_block_bytes[kChapterBBlockBytes];

namespace {
constexpr StoryVariable kChapterBRows[] = {story_row("chapter_b_block_bytes", chapter_b_block_bytes, 0)};
static_assert(story_rows_fit(kChapterBRows, kChapterBBlockBytes));
}  // namespace

const StoryVariables chapter_b_story_variables = {kChapterBRows, 1, kChapterBBlockBytes};
