/*
 * Checks a chapter's story-variable table against its block size. The rows must be well formed,
 * fit the block and not overlap. Then a round trip through pack, clear, unpack and a second pack
 * must reproduce values byte for byte. Each element gets a value no other element gets, so a row
 * packed at the wrong offset or width shows as a mismatch, and the variables are reset at the end.
 */
#include "tests/support/story_tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace test {

namespace {

// One past the row's last byte: offset 10, width 2 and count 3 give 16.
u32 row_end(const StoryVariable& v) { return static_cast<u32>(v.offset) + static_cast<u32>(v.width) * v.count; }

// A value for element e of row r no other element of the table gets (within
// the element's width, as far as it reaches).
u32 distinct_value(u32 r, u32 e, u8 width) {
    u32 v = 0x9E3779B1u * (r * 1000u + e + 1u);
    v ^= v >> 13;
    // A width-1 value is (r*31 + e*7 + 1) & 0xFF, so r=1, e=2 gives 46. Every width maps 0 to 1,
    // so a stored value never equals the 0 that cleared variables and unowned bytes hold.
    if (width == 1) return (r * 31u + e * 7u + 1u) & 0xFFu ? (r * 31u + e * 7u + 1u) & 0xFFu : 1u;
    if (width == 2) return (v & 0xFFFFu) ? v & 0xFFFFu : 1u;
    return v ? v : 1u;
}

void store(const StoryVariable& v, u32 e, u32 value) {
    // Widths other than 1, 2 or 4 store nothing; rows are checked before any store.
    if (v.width == 1) static_cast<u8*>(v.address)[e] = static_cast<u8>(value);
    if (v.width == 2) static_cast<u16*>(v.address)[e] = static_cast<u16>(value);
    if (v.width == 4) static_cast<u32*>(v.address)[e] = value;
}

u32 load(const StoryVariable& v, u32 e) {
    if (v.width == 1) return static_cast<const u8*>(v.address)[e];
    if (v.width == 2) return static_cast<const u16*>(v.address)[e];
    // Any width other than 1 or 2 is read as four bytes.
    return static_cast<const u32*>(v.address)[e];
}

}  // namespace

void expect_story_table_sound(const StoryVariables& table, u16 block_size, const std::string& chapter) {
    SCOPED_TRACE("story variables of chapter " + chapter);
    // An empty table (a chapter that keeps no variables yet) names no size.
    if (table.count > 0) {
        EXPECT_EQ(table.block_size, block_size) << "the table's block size";
    }
    ASSERT_TRUE(table.count == 0 || table.entries);
    // Records which row owns each block byte, with -1 meaning none.
    std::vector<int> owner(block_size, -1);
    bool rows_sound = true;
    for (u32 r = 0; r < table.count; ++r) {
        const StoryVariable& v = table.entries[r];
        const std::string name = v.name ? v.name : "(unnamed)";
        SCOPED_TRACE("row " + std::to_string(r) + " " + name);
        bool ok = v.address && (v.width == 1 || v.width == 2 || v.width == 4) && v.count >= 1 && v.name;
        EXPECT_TRUE(ok) << "width " << int(v.width) << ", count " << v.count;
        // A row past the block is not entered into owner, which would index out of range.
        if (!ok || row_end(v) > block_size) {
            EXPECT_LE(row_end(v), block_size) << "the row reaches past the block";
            rows_sound = false;
            continue;
        }
        for (u32 b = v.offset; b < row_end(v); ++b) {
            if (owner[b] >= 0) {
                ADD_FAILURE() << "byte " << b << " belongs to row " << owner[b] << " too";
                rows_sound = false;
                // Reports only the first overlapping byte of a row.
                break;
            }
            owner[b] = static_cast<int>(r);
        }
        for (u32 s = 0; s < r; ++s)
            EXPECT_FALSE(table.entries[s].address == v.address) << "the variable has two rows";
    }
    // Values are stored only through rows that passed every check.
    if (!rows_sound) return;

    // Distinct values: packed each at its offset, little-endian; the rest 0.
    for (u32 r = 0; r < table.count; ++r) {
        const StoryVariable& v = table.entries[r];
        for (u32 e = 0; e < v.count; ++e) store(v, e, distinct_value(r, e, v.width));
    }
    // The 0xA5 fill makes any byte that pack leaves untouched show up as nonzero.
    std::vector<u8> block(block_size, 0xA5);
    pack_story_variables(table, block.data(), block_size);
    for (u32 b = 0; b < block_size; ++b) {
        if (owner[b] >= 0) continue;
        EXPECT_EQ(block[b], 0) << "byte " << b << " belongs to no row";
    }
    for (u32 r = 0; r < table.count; ++r) {
        const StoryVariable& v = table.entries[r];
        for (u32 e = 0; e < v.count; ++e) {
            u32 want = distinct_value(r, e, v.width), got = 0;
            // Reassembles each element little-endian from its bytes at offset + e * width.
            for (u32 b = 0; b < v.width; ++b) got |= static_cast<u32>(block[v.offset + e * v.width + b]) << (8 * b);
            EXPECT_EQ(got, want) << v.name << "[" << e << "] at offset " << v.offset + e * v.width;
        }
    }
    // Back: cleared variables take the block's values again, and a second
    // pack gives the same bytes.
    clear_story_variables(table);
    for (u32 r = 0; r < table.count; ++r)
        for (u32 e = 0; e < table.entries[r].count; ++e) EXPECT_EQ(load(table.entries[r], e), 0u);
    unpack_story_variables(table, block.data(), block_size);
    for (u32 r = 0; r < table.count; ++r) {
        const StoryVariable& v = table.entries[r];
        for (u32 e = 0; e < v.count; ++e) EXPECT_EQ(load(v, e), distinct_value(r, e, v.width)) << v.name << "[" << e << "]";
    }
    // A different fill, 0x5A, means the equality holds only if the second pack writes every byte.
    std::vector<u8> again(block_size, 0x5A);
    pack_story_variables(table, again.data(), block_size);
    EXPECT_EQ(again, block);
    // Leaves the variables reset for the test that follows.
    reset_story_variables(table);
}

}  // namespace test
