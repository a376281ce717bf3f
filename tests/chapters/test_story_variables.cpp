// The story-variable tables: the table form's pack, unpack, clear and reset,
// its compile-time check, and every chapter's table against the check the
// chapter issues share (tests/support/story_tables.h).
#include <gtest/gtest.h>

#include <vector>

#include "chapters/a/common_block.h"
#include "chapters/b/common_block.h"
#include "chapters/c/common_block.h"
#include "chapters/d/common_block.h"
#include "chapters/e/common_block.h"
#include "chapters/g/common_block.h"
#include "chapters/common/story_variables.h"
#include "shell/chapter_start.h"
#include "tests/support/story_tables.h"

namespace {

u8 flags[5];
u16 counter;
u32 big;
i16 signed_words[2];

// The rows cover flags at 0–4, counter at 5–6, big at 8–11 and signed_words at 12–15, leaving byte
// 7 uncovered. counter's 7 is its start value, which reset restores.
constexpr StoryVariable kRows[] = {
    story_row("flags", flags, 0),
    story_row("counter", counter, 5, 7),
    story_row("big", big, 8),
    story_row("signed_words", signed_words, 12),
};
// signed_words ends at 12 + 2 × 2 = 16, so 16 is the smallest block these rows fit.
static_assert(story_rows_fit(kRows, 16));
static_assert(!story_rows_fit(kRows, 15), "the last row reaches past a 15-byte block");
constexpr StoryVariable kOverlapping[] = {story_row("big", big, 0), story_row("counter", counter, 3)};
static_assert(!story_rows_fit(kOverlapping, 16), "rows sharing byte 3");
// Width and count come from each variable's type: u16 and i16 give width 2, and an array gives its
// length as the count.
static_assert(kRows[1].width == 2 && kRows[3].width == 2 && kRows[3].count == 2 && kRows[0].count == 5);
const StoryVariables kTable = {kRows, 4, 16};

TEST(StoryVariables, PackWritesEachRowLittleEndianAtItsOffsetAndZerosTheRest) {
    for (int i = 0; i < 5; ++i) flags[i] = static_cast<u8>(0x11 * (i + 1));
    counter = 0xBEEF;
    big = 0x01020304;
    signed_words[0] = -2;
    signed_words[1] = 0x1234;
    // The 0xCC fill makes the expected 0 at byte 7, which no row covers, show that pack zeros gaps
    // rather than leaving them.
    std::vector<u8> block(16, 0xCC);
    pack_story_variables(kTable, block.data(), 16);
    // Values are packed low byte first: -2 packs as FE FF and 0x01020304 as 04 03 02 01.
    EXPECT_EQ(block, (std::vector<u8>{0x11, 0x22, 0x33, 0x44, 0x55, 0xEF, 0xBE, 0, 4, 3, 2, 1, 0xFE, 0xFF, 0x34, 0x12}));
    // Clearing first means the values checked after unpack can only have come from the block.
    clear_story_variables(kTable);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(big, 0u);
    unpack_story_variables(kTable, block.data(), 16);
    EXPECT_EQ(counter, 0xBEEF);
    EXPECT_EQ(signed_words[0], -2);
    EXPECT_EQ(flags[4], 0x55);
    // Unlike clear, reset gives each variable its row's start value; flags has no start value and
    // comes back 0.
    reset_story_variables(kTable);
    EXPECT_EQ(counter, 7);  // its start value
    EXPECT_EQ(flags[0], 0);
}

TEST(StoryVariables, TheSharedCheckPassesASoundTable) { test::expect_story_table_sound(kTable, 16, "test"); }

TEST(StoryVariables, EveryChapterTablePassesTheSharedCheck) {
    test::expect_story_table_sound(chapter_a_story_variables, 194, "A");
    test::expect_story_table_sound(chapter_b_story_variables, 483, "B");
    test::expect_story_table_sound(chapter_c_story_variables, 838, "C");
    test::expect_story_table_sound(chapter_d_story_variables, 529, "D");
    test::expect_story_table_sound(chapter_e_story_variables, 314, "E");
    test::expect_story_table_sound(chapter_g_story_variables, 548, "G");
}

TEST(StoryVariables, RawBlocksKeepEveryByteAndTheirResetClearsThem) {
    struct Raw {
        const StoryVariables& table;
        u8* bytes;
        u16 size;
        void (*reset)();
    };
    const Raw raws[] = {{chapter_g_story_variables, chapter_g_block_bytes, kChapterGBlockBytes, reset_chapter_g_state},
                        {chapter_b_story_variables, chapter_b_block_bytes, kChapterBBlockBytes, reset_chapter_b_state},
                        {chapter_d_story_variables, chapter_d_block_bytes, kChapterDBlockBytes, reset_chapter_d_state},
                        {chapter_e_story_variables, chapter_e_block_bytes, kChapterEBlockBytes, reset_chapter_e_state}};
    for (const Raw& raw : raws) {
        std::vector<u8> block(raw.size);
        // The i × 7 + 3 pattern gives neighbouring bytes different values, so a row unpacked and
        // packed at a wrong offset or width shows up as a mismatch.
        for (u32 i = 0; i < raw.size; ++i) block[i] = static_cast<u8>(i * 7 + 3);
        unpack_story_variables(raw.table, block.data(), raw.size);
        std::vector<u8> again(raw.size, 0);
        pack_story_variables(raw.table, again.data(), raw.size);
        EXPECT_EQ(again, block);
        raw.reset();
        // ASSERT stops at the first byte the reset left set and prints its index.
        for (u32 i = 0; i < raw.size; ++i) ASSERT_EQ(raw.bytes[i], 0) << i;
    }
}

TEST(StoryVariables, ChapterAResetClearsItsVariablesAndStoryState) {
    const StoryVariables& t = chapter_a_story_variables;
    // The 0x5A fill makes every variable nonzero, so a variable the reset misses is still visible
    // when it is packed.
    std::vector<u8> block(194, 0x5A);
    unpack_story_variables(t, block.data(), 194);
    object_story_state[3] = 9;
    reset_chapter_a_state();
    EXPECT_EQ(object_story_state[3], 0);
    // Filled with 1s so that only bytes pack actually writes as zero pass the check below.
    std::vector<u8> packed(194, 1);
    pack_story_variables(t, packed.data(), 194);
    for (u32 r = 0; r < t.count; ++r) {
        // A row with a nonzero start value gets that value back from the reset, so only rows
        // starting at 0 are expected to pack to zeros.
        if (t.entries[r].start != 0) continue;
        // Each row spans width × count bytes from its offset; the cast keeps the product in u32.
        for (u32 b = 0; b < static_cast<u32>(t.entries[r].width) * t.entries[r].count; ++b)
            EXPECT_EQ(packed[t.entries[r].offset + b], 0) << t.entries[r].name;
    }
}

}  // namespace
