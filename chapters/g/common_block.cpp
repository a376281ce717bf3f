#include "chapters/g/common_block.h"

#include "chapters/common_block_stand_in.h"
#include "scene/inventory.h"

// STAND-IN until chapter G's common block is written: the values every
// chapter gives its objects.
void chapter_g_initial_values() { stand_in_initial_values(kChapterGObjects); }

// STAND-IN until chapter G's common block is written: no object handlers yet.
void chapter_g_init_objects() { stand_in_init_objects(); }

// STAND-IN until chapter G's common block is written: no object changes
// with the story yet.
void chapter_g_refresh_objects(u8) { draw_inventory_screen(0, -1); }

// STAND-IN until chapter G's texts are written: the tables keep what they hold.
void chapter_g_object_texts() {}

// STAND-IN until chapter G's rooms declare their variables: one row of the
// block's raw bytes, cleared by the chapter's state reset.
u8 chapter_g_block_bytes[kChapterGBlockBytes];

namespace {
constexpr StoryVariable kChapterGRows[] = {story_row("chapter_g_block_bytes", chapter_g_block_bytes, 0)};
static_assert(story_rows_fit(kChapterGRows, kChapterGBlockBytes));
}  // namespace

const StoryVariables chapter_g_story_variables = {kChapterGRows, 1, kChapterGBlockBytes};
