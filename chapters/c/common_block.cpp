#include "chapters/c/common_block.h"

#include "chapters/common_block_stand_in.h"
#include "scene/inventory.h"

// STAND-IN until chapter C's common block is written: the values every
// chapter gives its objects.
void chapter_c_initial_values() { stand_in_initial_values(kChapterCObjects); }

// STAND-IN until chapter C's common block is written: no object handlers yet.
void chapter_c_init_objects() { stand_in_init_objects(); }

// STAND-IN until chapter C's common block is written: no object changes
// with the story yet.
void chapter_c_refresh_objects(u8) { draw_inventory_screen(0, -1); }

// STAND-IN until chapter C's texts are written: the tables keep what they hold.
void chapter_c_object_texts() {}

// STAND-IN until chapter C's rooms declare their variables: one row of the
// block's raw bytes, cleared by the chapter's state reset.
u8 chapter_c_block_bytes[kChapterCBlockBytes];

namespace {
constexpr StoryVariable kChapterCRows[] = {story_row("chapter_c_block_bytes", chapter_c_block_bytes, 0)};
static_assert(story_rows_fit(kChapterCRows, kChapterCBlockBytes));
}  // namespace

const StoryVariables chapter_c_story_variables = {kChapterCRows, 1, kChapterCBlockBytes};
