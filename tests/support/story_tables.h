// The check every chapter's story-variable table must pass: each row a
// width of 1, 2 or 4 with at least one element, inside the block, sharing
// no byte with another row; its bytes at its offset, little-endian; distinct
// values through pack and unpack unchanged; the bytes no row covers 0.
#pragma once

#include <string>

#include "chapters/common/story_variables.h"

namespace test {

// Runs the check with gtest expectations, naming the chapter in failures.
// The variables are left as a fresh reset leaves them.
void expect_story_table_sound(const StoryVariables& table, u16 block_size, const std::string& chapter);

}  // namespace test
