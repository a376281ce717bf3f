/*
 * Checks how a room's sprite set is read from RESOURCE.SP<n> into the engine block: which set a
 * room picks, where each entry lands, when a set is read again, and what is refused. The records
 * of outfit o and variant v start at entry (2 o + v) x 101. Within a record, entry 0 holds the
 * palette, 1 the walking frame table, 2 to 9 the walking banks, 10 the talk frames, 11 to 16 the
 * blocks for character_sprite_region, and entries from 17 on hold action tables and pixels in
 * pairs. Set 2 adds a second actor, effect frames and head-effect tables, which load_sp2_frames
 * reads. Each test writes the file, sets room and player state, then calls a loader.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/errors.h"
#include "engine/memory.h"
#include "engine/pixel_convert.h"
#include "game/startup.h"
#include "scene/character_sprites.h"
#include "scene/head_effect.h"
#include "scene/player_actions.h"
#include "scene/player_draw.h"
#include "scene/room_file.h"
#include "scene/walk.h"
#include "tests/engine/engine_fixture.h"
#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace {

class CharacterSprites : public test::EngineTest {
   protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The loaders write into this block, so every test needs it allocated before it loads.
        ASSERT_TRUE(allocate_engine_memory());
    }
    // Outfit 0 is built with tag and outfit 1 with tag + 1. Tests use different tags so a file
    // written again can be told from the earlier one (outfits(1) against outfits(7)).
    forge::SpriteFile outfits(u8 tag) {
        forge::SpriteFile f;
        forge::add_character_outfit(f, 0, tag);
        forge::add_character_outfit(f, 1, static_cast<u8>(tag + 1));
        return f;
    }
    void write_set(int set, const forge::SpriteFile& f) {
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.SP" + std::to_string(set)), forge::build_sprite_file(f)));
    }
    static bool same(const u8* memory, const forge::Bytes& entry) {
        // Only entry.size() bytes are compared, so memory past the entry is not checked.
        return std::memcmp(memory, entry.data(), entry.size()) == 0;
    }
};

// `records` frame records without runs, bytes 16-31 of each set to `tag`.
forge::Bytes tagged_empty_frames(u32 records, u8 tag) {
    forge::Bytes b(records * 32, 0);
    for (u32 r = 0; r < records; ++r) std::fill(b.begin() + r * 32 + 16, b.begin() + r * 32 + 32, tag);
    return b;
}

TEST(SpriteSetChoice, FollowsTheChapterOfTheRoom) {
    struct Case {
        u16 room;
        u8 set;
    } cases[] = {{1100, 1}, {2010, 2}, {3010, 1}, {4120, 4}, {5010, 5}, {6000, 5},
                 {7010, 3}, {8000, 1}, {9020, 1}, {255, 1}, {0, 1}};
    // Rooms 255 and 0 fall back to set 1, like the chapters that share it.
    for (const Case& c : cases) EXPECT_EQ(sprite_set_for_room(c.room), c.set) << c.room;
}

TEST_F(CharacterSprites, BanksLieAtTheirPlacesInTheEngineBlock) {
    forge::SpriteFile f = outfits(3);
    write_set(4, f);
    room_id = 4120;
    player_outfit = 1;
    player_variant = 0;
    player_sprite_mode = 0;
    load_sprite_set();
    // Outfit 1, variant 0: the record starts at (2 x 1 + 0) x 101 = 202. Mode 0 also loads the
    // next record at 303 into slot 1 and into the upper half of the banks.
    u32 e = 202, e2 = 303;
    EXPECT_EQ(player_palette_counts[0], 64);
    // Palette colour i is the little-endian pair at bytes 2 i and 2 i + 1 of the record's first
    // entry, so colour 5 comes from bytes 10 and 11.
    EXPECT_EQ(player_palettes[0][5], static_cast<u16>(f.entries[e][10] | (f.entries[e][11] << 8)));
    EXPECT_TRUE(same(character_frames[0], f.entries[e + 1]));
    EXPECT_TRUE(same(character_frames[1], f.entries[e2 + 1]));
    for (u32 k = 0; k < 8; ++k) {
        // Each bank is 1800000 bytes; eight make 14400000, where the second record's banks begin.
        EXPECT_TRUE(same(player_banks + k * 1800000, f.entries[e + 2 + k])) << k;
        EXPECT_TRUE(same(player_banks + 14400000 + k * 1800000, f.entries[e2 + 2 + k])) << k;
    }
    EXPECT_TRUE(same(talk_frames[0], f.entries[e + 10]));
    for (u32 k = 0; k < 6; ++k) {
        // Region blocks are 610000 bytes each; six make 3660000, where the second record's blocks
        // begin.
        EXPECT_TRUE(same(character_sprite_region + k * 610000, f.entries[e + 11 + k])) << k;
        EXPECT_TRUE(same(character_sprite_region + 3660000 + k * 610000, f.entries[e2 + 11 + k])) << k;
    }
    // The pool follows the sixteen banks: 2 x 14400000.
    EXPECT_EQ(sprite_pool, engine_pool_base + 28800000);
    EXPECT_EQ(last_sprite_set, 4);
    EXPECT_EQ(loaded_outfit, 1);
    EXPECT_EQ(step_length[2], 24);
    // The extra banks: the frame table, then the action tables cut to their length.
    ASSERT_NE(player_extra_banks[0][0], nullptr);
    EXPECT_TRUE(same(player_extra_banks[0][0], f.entries[e + 1]));
    // Extra bank k (from 1) is entry 17 + 2 (k - 1), cut to 41 records of 32 bytes. Bank 8 of the
    // second record is therefore entry 303 + 17 + 14.
    EXPECT_EQ(player_extra_bank_bytes[0][1], 41u * 32u);
    EXPECT_EQ(std::memcmp(player_extra_banks[0][1], f.entries[e + 17].data(), 41 * 32), 0);
    EXPECT_EQ(std::memcmp(player_extra_banks[1][8], f.entries[e2 + 17 + 14].data(), 41 * 32), 0);
    // The last extra bank must stay inside its own region, ending before the character sprite
    // region starts.
    EXPECT_GE(player_extra_banks[1][42], engine_pool_base + kPlayerExtraBanksOffset);
    EXPECT_LT(player_extra_banks[1][42] + player_extra_bank_bytes[1][42], engine_pool_base + kCharacterSpriteRegionOffset);

    // Mode 1: one set, chosen by the variant; the variant is cleared.
    player_sprite_mode = 1;
    player_variant = 1;
    load_sprite_set();
    // Variant 1 picks the record at (2 x 1 + 1) x 101 = 303, whose first bank is entry 305. Only
    // eight banks are loaded, so the pool starts at 14400000.
    EXPECT_TRUE(same(player_banks, f.entries[(1 + 2) * 101 + 2]));
    EXPECT_EQ(player_variant, 0);
    EXPECT_EQ(sprite_pool, engine_pool_base + 14400000);
}

TEST_F(CharacterSprites, AnUnchangedSetIsNotReadAgain) {
    write_set(1, outfits(1));
    room_id = 1100;
    player_outfit = 0;
    player_variant = 0;
    player_sprite_mode = 0;
    load_sprite_set();
    forge::SpriteFile other = outfits(7);
    write_set(1, other);
    // Room 9020 maps to set 1 as well, so nothing is read and the banks still hold the first
    // file's data.
    room_id = 9020;  // the same set file
    load_sprite_set();
    EXPECT_FALSE(same(player_banks, other.entries[2]));
    player_outfit = 1;
    // A changed outfit reads the set again, now from the new file; entry 204 is outfit 1's first
    // bank.
    load_sprite_set();
    EXPECT_TRUE(same(player_banks, other.entries[202 + 2]));
    // A chapter change forgets the set.
    last_sprite_set = 255;
    player_outfit = 0;
    load_sprite_set();
    EXPECT_TRUE(same(player_banks, other.entries[2]));
}

TEST_F(CharacterSprites, PalettesFollowTheDisplayLayout) {
    forge::SpriteFile f = outfits(2);
    write_set(1, f);
    // With a 5-5-5 display, each stored 5-6-5 colour goes through rgb565_to_555; colour 3 comes
    // from bytes 6 and 7.
    start_display("555");
    room_id = 1100;
    load_sprite_set();
    u16 stored = static_cast<u16>(f.entries[0][6] | (f.entries[0][7] << 8));
    EXPECT_EQ(player_palettes[0][3], rgb565_to_555(stored));
}

TEST_F(CharacterSprites, OversizeEntriesAreRefusedAndTheBankKeepsItsData) {
    forge::SpriteFile f = outfits(1);
    // A bank holds 1800000 bytes, so one byte more is refused. The 0x42 marks below show which
    // destinations a refused or empty entry left untouched.
    f.entries[2 + 3] = forge::Bytes(1800001, 0x77);       // a walking bank
    f.entries[1] = forge::Bytes(kCharacterFrameTableBytes + 1, 0x77);
    f.entries[11] = forge::Bytes(0);                       // empty: skipped
    write_set(1, f);
    std::memset(player_banks + 3 * 1800000, 0x42, 16);
    std::memset(character_frames[0], 0x42, 16);
    std::memset(character_sprite_region, 0x42, 16);
    room_id = 1100;
    load_sprite_set();
    EXPECT_EQ(player_banks[3 * 1800000 + 5], 0x42);
    EXPECT_EQ(character_frames[0][5], 0x42);
    EXPECT_EQ(character_sprite_region[5], 0x42);
    // The refusal is per entry: bank 4, next to the refused bank 3, still loads.
    EXPECT_TRUE(same(player_banks + 4 * 1800000, f.entries[2 + 4]));
}

TEST_F(CharacterSprites, AnActionsFramesComeFromItsEntryPair) {
    forge::SpriteFile f = outfits(5);
    // Facing 3 (group 2), action 5 (group 4): entry 1 + (2 x 7 + 4) x 2 + 16 = 53.
    // Empty frames; the bytes of each record no loader reads tell the table.
    f.entries[53] = tagged_empty_frames(12, 0x31);
    // The pixel entry follows its table and is copied to action_frame_region.
    f.entries[54] = forge::Bytes(5000, 0x32);
    f.entries[1 + (0 * 7 + 6) * 2 + 16] = forge::Bytes();  // facing 0, action 12: no frames
    // This table is 32 bytes longer than kActionFrameTableBytes; the 0x55 check shows it is
    // refused without writing action_frames.
    f.entries[1 + (5 * 7 + 0) * 2 + 16] = forge::Bytes(kActionFrameTableBytes + 32, 1);  // facing 7, action 1
    write_set(1, f);
    room_id = 1100;
    player_outfit = 0;
    player_variant = 0;
    player_step.facing = 3;
    EXPECT_EQ(read_sprite_set(5), 1);
    // Record 3, byte 20 lies in the tagged bytes 16 to 31.
    EXPECT_EQ(action_frames[3 * 32 + 20], 0x31);
    EXPECT_EQ(action_frame_region[4999], 0x32);
    player_step.facing = 0;
    EXPECT_EQ(read_sprite_set(12), 0);
    player_step.facing = 7;
    std::memset(action_frames, 0x55, 64);
    EXPECT_EQ(read_sprite_set(1), 0);
    EXPECT_EQ(action_frames[10], 0x55);
    EXPECT_EQ(read_sprite_set(13), 0);
    // Variant 1 reads from the outfit's second record.
    player_variant = 1;
    player_step.facing = 4;  // group 3; action 2 (group 1): 102 + (3 x 7 + 1) x 2 + 16
    // 102 + 44 + 16 = 162. The variant-1 record starts at 101, so the same formula shifts by one
    // entry.
    f.entries[102 + 22 * 2 + 16] = tagged_empty_frames(2, 0x61);
    write_set(1, f);
    EXPECT_EQ(read_sprite_set(2), 1);
    EXPECT_EQ(action_frames[16], 0x61);
    // A running action's frames are read again with the set.
    action_active = 1;
    action_byte = 2;
    // Clearing the table shows that load_sprite_set itself reads action_byte's frames again while
    // action_active is set.
    std::memset(action_frames, 0, 64);
    load_sprite_set();
    EXPECT_EQ(action_frames[16], 0x61);
}

TEST_F(CharacterSprites, ChapterBHasTheSecondActorAndEffectFrames) {
    forge::SpriteFile f = outfits(2);
    f.entries[kSp2SecondActorEntry] = forge::build_second_actor(forge::Bytes(3000, 0x66));
    std::vector<forge::Bytes> shapes = {forge::disc_mask_sprite(3), forge::disc_mask_sprite(5)};
    f.entries[kSp2EffectFramesEntry] =
        forge::build_effect_frames(shapes, 3, 0x1234, [](u32 frame, u32 cell) { return frame + cell; });
    write_set(2, f);
    room_id = 2010;
    load_sprite_set();
    EXPECT_EQ(second_actor_block[2999], 0x66);
    // load_sp2_frames puts bank 24 at the pool's current end (500) and moves the end past both
    // shapes; bank 25's offset is that new end.
    sprite_pool_end = 500;
    load_sp2_frames(24);
    EXPECT_EQ(sprite_pool_offsets[24], 500u);
    u32 shape_bytes = static_cast<u32>(shapes[0].size() + shapes[1].size());
    EXPECT_EQ(sprite_pool_offsets[25], 500u + shape_bytes);
    EXPECT_EQ(sprite_pool_end, 500u + shape_bytes);
    // Frames per cell (3) and the colour (0x1234) come straight from the build_effect_frames
    // arguments.
    EXPECT_EQ(head_effect.frames_per_cell, 3u);
    EXPECT_EQ(head_effect.colour, 0x1234);
    ASSERT_NE(head_effect.sprite_table, nullptr);
    // Cell 7, frame 2 uses shape (2 + 7) % 2 = 1.
    EXPECT_EQ(head_effect.sprite_table[7 * 3 + 2], sprite_pool + 500 + shapes[0].size());
    // Cell 0, frame 0 uses shape (0 + 0) % 2 = 0, the first bytes placed at 500.
    EXPECT_EQ(head_effect.sprite_table[0], sprite_pool + 500);
    EXPECT_EQ(std::memcmp(head_effect.sprite_table[1], shapes[1].data(), shapes[1].size()), 0);
}

TEST_F(CharacterSprites, TheHeadEffectsTablesAreReadWithTheEffectFrames) {
    forge::SpriteFile f = outfits(2);
    f.entries[kSp2EffectFramesEntry] =
        forge::build_effect_frames({forge::disc_mask_sprite(3)}, 1, 0, [](u32, u32) { return 0u; });
    forge::HeadEffectTables t;
    t.offsets[0][0] = -70000, t.offsets[7][1] = 25;
    t.gesture_rows[0][0][0] = 7, t.gesture_rows[0][0][1] = -5, t.gesture_rows[0][0][2] = 9;
    t.gesture_rows[3][1][0] = 8;   // past the rows: none
    t.gesture_rows[3][2][0] = -2;  // none
    t.gesture_rows[7][2][0] = -1;
    forge::Bytes tables = forge::build_head_effect_tables(t);
    // The whole table is 136 bytes; the "short" case drops only the last one.
    ASSERT_EQ(tables.size(), 136u);
    struct Case {
        const char* what;
        size_t keep;  // bytes of the entry kept; 0: no entry
    };
    for (Case c : {Case{"whole", 136}, Case{"short", 135}, Case{"missing", 0}}) {
        SCOPED_TRACE(c.what);
        f.entries.erase(kSp2HeadEffectTablesEntry);
        if (c.keep) f.entries[kSp2HeadEffectTablesEntry] = forge::Bytes(tables.begin(), tables.begin() + c.keep);
        // entry_count keeps the table reaching this index, so the "missing" case is an empty entry
        // inside the table.
        f.entry_count = kSp2HeadEffectTablesEntry + 1;
        write_set(2, f);
        room_id = 2010;
        load_sprite_set();
        // Stale values set between the two loads show that load_sp2_frames resets both tables on
        // every call, whether or not it reads them.
        head_effect_offsets[2][0] = 99;
        head_effect_gesture_rows[5][1][0] = 4;
        sprite_pool_end = 0;
        load_sp2_frames(24);
        bool read = c.keep == 136;
        EXPECT_EQ(head_effect_offsets[0][0], read ? -70000 : 0);
        EXPECT_EQ(head_effect_offsets[7][1], read ? 25 : 0);
        EXPECT_EQ(head_effect_offsets[2][0], 0);
        // Unread, the tables show offsets of 0 and -1 as the first value of each row checked. A
        // first value of 8 or -2 also comes back as -1.
        EXPECT_EQ(head_effect_gesture_rows[0][0][0], read ? 7 : -1);
        EXPECT_EQ(head_effect_gesture_rows[0][0][1], read ? -5 : 0);
        EXPECT_EQ(head_effect_gesture_rows[0][0][2], read ? 9 : 0);
        EXPECT_EQ(head_effect_gesture_rows[3][1][0], -1);
        EXPECT_EQ(head_effect_gesture_rows[3][2][0], -1);
        EXPECT_EQ(head_effect_gesture_rows[5][1][0], read ? 0 : -1);
        EXPECT_EQ(head_effect_gesture_rows[7][2][0], -1);
        EXPECT_EQ(head_effect.frames_per_cell, 1u);  // the frames are read either way
    }
}

TEST_F(CharacterSprites, DamagedEffectFramesAndActorsAreRefused) {
    forge::SpriteFile f = outfits(2);
    f.entries[kSp2SecondActorEntry] = forge::build_second_actor(forge::Bytes(kSecondActorBytes + 1, 1));
    forge::Bytes frames = forge::build_effect_frames({forge::disc_mask_sprite(3)}, 1, 0, [](u32, u32) { return 0u; });
    frames[12] = 0xFF;  // a shape offset far outside the shapes
    frames[15] = 0x7F;
    f.entries[kSp2EffectFramesEntry] = frames;
    write_set(2, f);
    std::memset(second_actor_block, 0x11, 8);
    room_id = 2010;
    load_sprite_set();
    // The oversize second actor is refused, so the block keeps its 0x11 marks.
    EXPECT_EQ(second_actor_block[3], 0x11);
    head_effect.sprite_table = nullptr;
    sprite_pool_end = 0;
    load_sp2_frames(24);
    EXPECT_EQ(head_effect.sprite_table, nullptr);
    EXPECT_EQ(sprite_pool_end, 0u);
    load_sp2_frames(79);  // bank + 1 beyond the table
    EXPECT_EQ(sprite_pool_end, 0u);
}

// A load that fails after one that worked leaves no table behind: the old
// one points into bytes the next room's pool and the scratch region reuse.
TEST_F(CharacterSprites, AFailedEffectFramesLoadLeavesNoTableOfAnEarlierOne) {
    forge::Bytes good = forge::build_effect_frames({forge::disc_mask_sprite(3)}, 2, 0, [](u32, u32) { return 0u; });
    forge::Bytes bad = good;
    bad[12] = 0xFF;  // a shape offset far outside the shapes
    struct Case {
        const char* what;
        const forge::Bytes* frames;  // null: no entry
        u8 bank;
    };
    // Each case first loads good frames so a table exists, then writes the failing form and loads
    // again.
    for (Case c : {Case{"damaged frames", &bad, 24}, Case{"no frames", nullptr, 24}, Case{"a bank past the table", &good, 79}}) {
        SCOPED_TRACE(c.what);
        forge::SpriteFile f = outfits(2);
        f.entries[kSp2EffectFramesEntry] = good;
        write_set(2, f);
        room_id = 2010;
        load_sprite_set();
        sprite_pool_end = 0;
        load_sp2_frames(24);
        ASSERT_NE(head_effect.sprite_table, nullptr);
        ASSERT_EQ(head_effect.frames_per_cell, 2u);

        f.entries.erase(kSp2EffectFramesEntry);
        if (c.frames) f.entries[kSp2EffectFramesEntry] = *c.frames;
        f.entry_count = kSp2EffectFramesEntry + 1;
        write_set(2, f);
        sprite_pool_end = 0;
        load_sp2_frames(c.bank);
        EXPECT_EQ(head_effect.sprite_table, nullptr);
        // frames_per_cell is reset to 0 together with the table.
        EXPECT_EQ(head_effect.frames_per_cell, 0u);
    }
}

TEST_F(CharacterSprites, ASecondActorCountBeyondItsEntryIsRefused) {
    forge::SpriteFile f = outfits(2);
    forge::Bytes actor = forge::build_second_actor(forge::Bytes(100, 0x66));
    actor[0] = 200;  // claims twice what the entry holds; the effect frames follow in the file
    f.entries[kSp2SecondActorEntry] = actor;
    f.entries[kSp2EffectFramesEntry] =
        forge::build_effect_frames({forge::disc_mask_sprite(3)}, 1, 0, [](u32, u32) { return 0u; });
    write_set(2, f);
    std::memset(second_actor_block, 0x11, 8);
    room_id = 2010;
    load_sprite_set();
    // The actor is refused, yet last_sprite_set is 2, so the set still counts as loaded.
    EXPECT_EQ(second_actor_block[0], 0x11);
    EXPECT_EQ(last_sprite_set, 2);
}

TEST_F(CharacterSprites, DamagedTablesAreError9) {
    forge::Bytes file = forge::build_sprite_file(outfits(1));
    file[0] = 0x03;  // table length not a multiple of 4
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.SP1"), file));
    room_id = 1100;
    load_sprite_set();
    // The only box shown is "ERROR: " followed by message 9. last_sprite_set stays 255, so the set
    // does not count as loaded.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], std::string("ERROR: ") + error_messages[9]);
    EXPECT_EQ(last_sprite_set, 255);
}

// Entries whose frames the drawing could not trust: the frame table is
// refused (cleared, so no frame of it draws, or kept when it is no table at
// all); the other tables of the set load as usual.
TEST_F(CharacterSprites, FramesTheDrawingCouldNotTrustRefuseTheirTable) {
    // Writes v little-endian at byte offset at.
    auto put32 = [](forge::Bytes& b, size_t at, u32 v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<u8>(v >> (8 * i));
    };
    enum Table { Walking, Talk };
    struct Case {
        const char* what;
        void (*damage)(forge::Bytes& walking_table, forge::Bytes& talk_table, forge::SpriteFile& f);
        Table refused;
        bool cleared;  // else kept as it was
    } cases[] = {
        {"a walking frame table of no whole records",
         [](forge::Bytes& w, forge::Bytes&, forge::SpriteFile&) { w.resize(w.size() - 5); }, Walking, false},
        {"a walking frame beyond its bank's entry",
         [](forge::Bytes& w, forge::Bytes&, forge::SpriteFile&) { w[(3 * 19 + 4) * 32] = 60; }, Walking, true},
        {"a walking frame's colour beyond the palette",
         [](forge::Bytes&, forge::Bytes&, forge::SpriteFile& f) { f.entries[2 + 5][6 + 2 * 7] = 64; }, Walking,
         true},
        {"more runs than the bank holds",
         [](forge::Bytes& w, forge::Bytes&, forge::SpriteFile&) { w[7 * 32 + 8] = 1; }, Walking, true},
        {"a talk frame beyond its bank's entry",
         [](forge::Bytes&, forge::Bytes& t, forge::SpriteFile&) { t[(2 * 38 + 5) * 32] = 40; }, Talk, true},
        {"a blink overlay's colour beyond the palette",
         [](forge::Bytes&, forge::Bytes&, forge::SpriteFile& f) { f.entries[11 + 4][6 + 2 * 3] = 200; }, Talk,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forge::SpriteFile f = outfits(1);
        // The walking table (entry 1) and the talk table (entry 10) are passed by reference; the
        // file itself is passed for damage to a palette index.
        c.damage(f.entries[1], f.entries[10], f);
        write_set(1, f);
        // The 0x42 fill tells a cleared table from one kept as it was. Setting 255 makes each case
        // read the set again.
        std::memset(character_frames[0], 0x42, kCharacterFrameTableBytes);
        std::memset(talk_frames[0], 0x42, kTalkFrameTableBytes);
        last_sprite_set = 255;
        room_id = 1100;
        player_outfit = 0;
        // Mode 1 loads a single record, so only slot 0 is checked.
        player_sprite_mode = 1;
        player_variant = 0;
        load_sprite_set();
        u8* refused = c.refused == Walking ? character_frames[0] : talk_frames[0];
        u8* loaded = c.refused == Walking ? talk_frames[0] : character_frames[0];
        u32 refused_bytes = c.refused == Walking ? kCharacterFrameTableBytes : kTalkFrameTableBytes;
        EXPECT_TRUE(same(loaded, f.entries[c.refused == Walking ? 10 : 1]));
        // A cleared table counts all zeros and a kept one all 0x42, across its whole length.
        EXPECT_EQ(std::count(refused, refused + refused_bytes, c.cleared ? 0 : 0x42), refused_bytes);
    }

    // An action whose frame lies beyond its pixels is no action.
    forge::SpriteFile f = outfits(1);
    // 1 + 18 x 2 + 16 = 53, the same entry as in the action test above.
    u32 entry = 1 + (2 * 7 + 4) * 2 + 16;  // facing 3, action 5
    // The first 4 bytes of the second 32-byte record.
    put32(f.entries[entry], 32, 120);        // the second frame's run starts 8 bytes before the end
    write_set(1, f);
    player_step.facing = 3;
    EXPECT_EQ(read_sprite_set(5), 0);
    // A refused action leaves action_frames all zero. Facing 4 uses another entry pair and still
    // loads.
    EXPECT_EQ(std::count(action_frames, action_frames + kActionFrameTableBytes, 0), kActionFrameTableBytes);
    player_step.facing = 4;
    EXPECT_EQ(read_sprite_set(5), 1);

    // An extra bank of no whole frame records is left out.
    f = outfits(1);
    // Entry 17 is outfit 0's first extra bank, normally 41 records; it is cut 4 bytes short.
    f.entries[17].resize(41 * 32 - 4);
    write_set(1, f);
    last_sprite_set = 255;
    load_sprite_set();
    // Only the damaged bank is left null; the next one still loads.
    EXPECT_EQ(player_extra_banks[0][1], nullptr);
    EXPECT_NE(player_extra_banks[0][2], nullptr);
}

}  // namespace
