// A room's load through room_load over forged room files: the pool's
// capacity, the banks a room draws, the 5-5-5 conversion done once on every
// side and in partial loads, alternatives in place and appended, partial
// loads, closed walk areas, the zone copies and the orders of registration,
// refresh and zone map, run lists painted once, and the bound of a sprite
// set whose runs go on into the block behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chapters/common/room_main.h"
#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/pixel_convert.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "scene/busy_icon.h"
#include "scene/character_sprites.h"
#include "scene/head_effect.h"
#include "scene/particles.h"
#include "scene/player_scale.h"
#include "scene/room_file.h"
#include "scene/sprites.h"
#include "scene/zone_map.h"
#include "tests/scene/small_room.h"
#include "tests/support/support.h"
#include "tools/forge/phrases.h"
#include "tools/forge/resource000.h"
#include "tools/forge/room_file.h"
#include "tools/forge/sprite_file.h"

namespace {

using forge::Bytes;
using forge::RoomFilePlan;

constexpr u16 kWidth = test::kSmallRoomWidth;
constexpr u16 kHeight = test::kSmallRoomHeight;
const char* const kName = "RESOURCE.X09";

std::vector<std::string> calls;

void init_data() {
    calls.push_back("init");
    room_width = kWidth;
    room_height = kHeight;
}
void register_room() { calls.push_back("register"); }
void refresh(u8 object) { calls.push_back("refresh " + std::to_string(object) + (zone_map[0] == 1 ? " decoded" : "")); }

// The small room on an even ground of 0x1234.
RoomFilePlan small_plan() {
    return test::small_room_plan([](int, int) -> u16 { return 0x1234; });
}

Bytes data_block(u32 bytes, u8 seed) { return test::counting_bytes(bytes, seed); }

// A one-frame set at (x, 0): an opaque pixel of `colour` and a blended one.
Bytes one_frame_set(u16 x, u16 colour) {
    forge::SpriteFrame frame;
    frame.x = x;
    frame.width = 2;
    frame.runs.push_back({x, 0, 0, {colour}, {}});
    frame.runs.push_back({static_cast<u16>(x + 1), 0, 1, {colour}, {200}});
    return forge::build_sprite_set({frame});
}
// The same set cut behind its frame headers: the runs go to the next block.
std::pair<Bytes, Bytes> split_set(const Bytes& set) {
    const size_t head = 2 + 14 * (set[0] | set[1] << 8);
    return {Bytes(set.begin(), set.begin() + static_cast<long>(head)), Bytes(set.begin() + static_cast<long>(head), set.end())};
}

u16 u16_at(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
// The first pixel of a one-run-pair set's frame 0.
u16 first_pixel(u32 offset) { return u16_at(sprite_pool + offset + 2 + 14 + 6); }

class RoomLoad : public test::HeadlessTest {
   protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(allocate_engine_memory());
        test::use_565();
        calls.clear();
        room_id = 1100;
        sprite_pool = engine_pool_base + 14400000;
    }
    void TearDown() override {
        test::use_565();
        free_engine_memory();
        HeadlessTest::TearDown();
    }
    void write_room(const Bytes& file, const char* name = kName) {
        ASSERT_TRUE(forge::write_file(data(std::string("RESOURCE/") + name), file));
    }
    static RoomLoader loader() {
        RoomLoader room;
        room.file_name = kName;
        room.shows_player = false;
        room.init_data = init_data;
        room.register_room = register_room;
        room.refresh_objects = refresh;
        return room;
    }
    static RoomDesc desc(const RoomLoader& loader, RoomSide side = ROOM_SIDE_AC) {
        RoomDesc room{1100, 1109};
        room.side = side;
        room.loader = &loader;
        return room;
    }
    bool refused_as_damaged() {
        return room_id == kRoomMainMenu && boxes().size() == 1 &&
               boxes()[0].rfind("ERROR: File damaged: RESOURCE\\RESOURCE.X09\n", 0) == 0;
    }
};

TEST_F(RoomLoad, EightyBlocksEnterAndEightyOneAreRefused) {
    RoomFilePlan plan = small_plan();
    for (int i = 4; i < 80; ++i) plan.banks.push_back(data_block(3, static_cast<u8>(i)));
    write_room(forge::build_room_file(plan));
    RoomLoader room = loader();
    ASSERT_TRUE(room_load(desc(room)));
    EXPECT_EQ(sprite_pool_offsets[79], 3u * 75);
    EXPECT_EQ(sprite_pool_end, 3u * 76);
    EXPECT_EQ(room_pool_end_after_load, 3u * 76);
    EXPECT_TRUE(boxes().empty());

    plan.banks.push_back(data_block(3, 80));
    write_room(forge::build_room_file(plan));
    EXPECT_FALSE(room_load(desc(room)));
    EXPECT_TRUE(refused_as_damaged()) << (boxes().empty() ? "" : boxes()[0]);
    EXPECT_EQ(room_id, 6000);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "register"), 1);  // the first load only
}

// The list of banks ends at a size 0 or at the end of the file's tables,
// whose length is a byte count; a block smaller than its index is read.
TEST_F(RoomLoad, BanksUntilEmptyEndAtASizeZeroOrTheTablesEnd) {
    struct Case {
        const char* what;
        std::vector<u32> sizes;  // from block 4
        u32 table_entries;
        std::vector<u32> offsets;  // banks 4-9 (kNoBank: not loaded)
    };
    const Case cases[] = {
        {"small blocks", {2, 1, 3}, 0, {0, 2, 3, kNoBank, kNoBank, kNoBank}},
        {"a size 0", {9, 0, 4}, 0, {0, kNoBank, kNoBank, kNoBank, kNoBank, kNoBank}},
        {"the tables' end", {1, 1, 1, 1, 1, 1}, 0, {0, 1, 2, 3, 4, 5}},
        {"empty entries behind", {4, 4}, 12, {0, 4, kNoBank, kNoBank, kNoBank, kNoBank}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoomFilePlan plan = small_plan();
        for (size_t i = 0; i < c.sizes.size(); ++i) plan.banks.push_back(data_block(c.sizes[i], static_cast<u8>(i)));
        plan.table_entries = c.table_entries;
        write_room(forge::build_room_file(plan));
        RoomLoader room = loader();
        ASSERT_TRUE(room_load(desc(room)));
        for (int i = 0; i < 6; ++i) EXPECT_EQ(sprite_pool_offsets[4 + i], c.offsets[i]) << "bank " << 4 + i;
        EXPECT_TRUE(boxes().empty());
    }
}

TEST_F(RoomLoad, ARoomWhoseDrawingNeedsABankNotLoadedIsRefused) {
    RoomFilePlan plan = small_plan();
    plan.banks = {data_block(8, 1), data_block(8, 2)};  // banks 4 and 5
    write_room(forge::build_room_file(plan));
    const u8 always[] = {4, 5}, at_1103[] = {9};
    const RoomNeededBanks needed[] = {{0, always, 2}, {1103, at_1103, 1}};
    RoomLoader room = loader();
    room.needed_banks = needed;
    room.needed_bank_count = 2;
    room_id = 1102;
    ASSERT_TRUE(room_load(desc(room)));
    EXPECT_TRUE(boxes().empty());

    room_id = 1103;
    EXPECT_FALSE(room_load(desc(room)));
    EXPECT_TRUE(refused_as_damaged());
    EXPECT_NE(boxes()[0].find("bank 9"), std::string::npos) << boxes()[0];
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "register"), 1);
    EXPECT_EQ(busy_icon_on.load(), 0u);
}

// Banks: 4 a sprite set, 5 a run list, 6 data, 7 the header of a set whose
// runs are block 8 (loaded, not drawn by itself).
RoomFilePlan picture_plan() {
    RoomFilePlan plan = small_plan();
    plan.banks.push_back(one_frame_set(0, 0xFFFF));
    plan.banks.push_back(forge::build_run_list({{0, 1, 0, {0xFFFF, 0xF800}, {}}}));
    plan.banks.push_back(Bytes{0xFF, 0xFF, 0xFF, 0xFF});
    auto [head, runs] = split_set(one_frame_set(10, 0xFFFF));
    plan.banks.push_back(head);
    plan.banks.push_back(runs);
    return plan;
}

void expect_pictures_converted_once() {
    EXPECT_EQ(background_pixels[0], rgb565_to_555(0x1234));
    EXPECT_EQ(first_pixel(sprite_pool_offsets[4]), 0x7FFF);
    EXPECT_EQ(u16_at(sprite_pool + sprite_pool_offsets[5] + 9), 0x7FFF);
    EXPECT_EQ(u16_at(sprite_pool + sprite_pool_offsets[5] + 11), 0x7C00);
    EXPECT_EQ(u16_at(sprite_pool + sprite_pool_offsets[6]), 0xFFFF);  // data: as stored
    EXPECT_EQ(u16_at(sprite_pool + sprite_pool_offsets[8] + 6), 0x7FFF);  // the runs of bank 7's set
}

TEST_F(RoomLoad, PicturesAreConvertedOnceOnEverySide) {
    write_room(forge::build_room_file(picture_plan()));
    test::use_555();
    struct Case {
        const char* what;
        RoomSide side;
        RoomLoader room;
    };
    RoomLoader listed = loader();
    listed.sprite_sets = {2, {4, 7}};
    listed.run_lists = {1, {5}};
    RoomLoader all_sets = loader();  // chapters D and E: every bank a set but the listed ones
    all_sets.all_sprite_sets = true;
    all_sets.run_lists = {1, {5}};
    all_sets.data_banks = {2, {6, 8}};
    RoomLoader fixed = listed;
    fixed.bank_form = BANKS_FIXED_COUNT;
    fixed.bank_count = 5;
    const Case cases[] = {
        {"chapters A and C", ROOM_SIDE_AC, fixed},
        {"chapters C and G", ROOM_SIDE_CG, listed},
        {"chapters B and D", ROOM_SIDE_BD, listed},
        {"chapters D, E and H", ROOM_SIDE_DEH, all_sets},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(room_load(desc(c.room, c.side)));
        expect_pictures_converted_once();
        convert_room_pictures();  // nothing is left to convert
        expect_pictures_converted_once();
    }
}

TEST_F(RoomLoad, PartialLoadsConvertWhatTheyReadOnce) {
    RoomFilePlan plan = picture_plan();
    plan.banks.push_back(one_frame_set(20, 0xF800));  // block 9, not read at first
    write_room(forge::build_room_file(plan));
    test::use_555();
    RoomLoader room = loader();
    room.all_sprite_sets = true;
    room.run_lists = {1, {5}};
    room.data_banks = {2, {6, 8}};
    room.bank_form = BANKS_FIXED_COUNT;
    room.bank_count = 5;
    ASSERT_TRUE(room_load(desc(room)));
    const u32 end = sprite_pool_end;

    // Block 9 was never loaded: it goes behind what the load left.
    ASSERT_TRUE(load_room_blocks_partial(kName, 9, 1));
    EXPECT_EQ(sprite_pool_offsets[9], end);
    EXPECT_EQ(first_pixel(end), 0x7C00);
    // Set 4 read again over its place, and the alternatives' reload: each
    // converted once, the others not again.
    ASSERT_TRUE(load_room_blocks_partial(kName, 4, 1));
    ASSERT_TRUE(reload_room_banks(kName, 4, 4, 1));
    expect_pictures_converted_once();
    // The header of set 7 read again: its runs behind it were not, and are
    // not converted again.
    ASSERT_TRUE(load_room_blocks_partial(kName, 7, 1));
    expect_pictures_converted_once();
    EXPECT_EQ(first_pixel(sprite_pool_offsets[9]), 0x7C00);
    EXPECT_EQ(busy_icon_on.load(), 0u);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(RoomLoad, PartialLoadsOfBlocksNeverLoadedStartAtThePoolEndOfTheLoad) {
    RoomFilePlan plan = small_plan();
    for (int i = 4; i < 12; ++i) plan.banks.push_back(data_block(10 + i, static_cast<u8>(i * 16)));
    write_room(forge::build_room_file(plan));
    RoomLoader room = loader();
    const RoomBankRun runs[] = {{4, 3}};
    room.bank_form = BANKS_IN_RUNS;
    room.bank_runs = runs;
    room.bank_run_count = 1;
    room.kept_pool_bytes = 100;  // a mask behind the banks
    ASSERT_TRUE(room_load(desc(room)));
    const u32 banks_end = 14 + 15 + 16;
    EXPECT_EQ(room_pool_kept_offset, banks_end);
    EXPECT_EQ(room_pool_end_after_load, banks_end + 100);
    EXPECT_EQ(sprite_pool_offsets[9], kNoBank);

    ASSERT_TRUE(load_room_blocks_partial(kName, 9, 2));
    EXPECT_EQ(sprite_pool_offsets[9], banks_end + 100);
    EXPECT_EQ(sprite_pool_offsets[10], banks_end + 100 + 19);
    EXPECT_EQ(sprite_pool[banks_end + 100], 9 * 16);
    EXPECT_EQ(sprite_pool_end, banks_end + 100 + 19 + 20);
    // Blocks 4-5 read again from block 4's place: bank 6 behind them stays,
    // and the running end does not move back.
    ASSERT_TRUE(load_room_blocks_partial(kName, 4, 2));
    EXPECT_EQ(sprite_pool_offsets[4], 0u);
    EXPECT_EQ(sprite_pool_offsets[5], 14u);
    EXPECT_EQ(sprite_pool_offsets[6], 29u);
    EXPECT_EQ(sprite_pool[29], 6 * 16);
    EXPECT_EQ(sprite_pool_end, banks_end + 100 + 19 + 20);
    EXPECT_EQ(sprite_pool_offsets[9], banks_end + 100);
    EXPECT_TRUE(boxes().empty());
}

// Banks 4 (20 bytes), 5 (20), 6 (20); alternatives: block 7 (30 bytes), block 8 (50 bytes).
RoomFilePlan alternatives_plan() {
    RoomFilePlan plan = small_plan();
    plan.banks = {data_block(20, 0x10), data_block(20, 0x40), data_block(20, 0x70), data_block(30, 0xA0),
                  data_block(50, 0xC0)};
    return plan;
}

TEST_F(RoomLoad, AlternativesGoInPlaceWhenTheyFitAndAreAppendedWhenLarger) {
    write_room(forge::build_room_file(alternatives_plan()));
    const RoomBankRun normal[] = {{4, 3}};
    const RoomAlternative larger[] = {{7, 1, 4}};    // 30 bytes over bank 4 (20): appended
    const RoomAlternative pair[] = {{7, 2, 4}};      // 80 bytes over banks 4-5 (40): appended
    const RoomAlternative small[] = {{4, 2, 5}};     // 40 bytes over banks 5-6 (40): in place
    const RoomBankPlan plans[] = {
        {1101, BANKS_IN_RUNS, 0, normal, 1, larger, 1},
        {1102, BANKS_IN_RUNS, 0, normal, 1, pair, 1},
        {1103, BANKS_IN_RUNS, 0, normal, 1, small, 1},
        {0, BANKS_IN_RUNS, 0, normal, 1, nullptr, 0},
    };
    RoomLoader room = loader();
    room.bank_plans = plans;
    room.bank_plan_count = 4;
    struct Case {
        u16 id;
        std::vector<u32> offsets;  // banks 4, 5, 6
        u32 end;
        u8 first_of_4, first_of_5, first_of_6;
    };
    const Case cases[] = {
        {1100, {0, 20, 40}, 60, 0x10, 0x40, 0x70},
        {1101, {60, 20, 40}, 90, 0xA0, 0x40, 0x70},
        {1102, {60, 90, 40}, 140, 0xA0, 0xC0, 0x70},
        {1103, {0, 20, 40}, 60, 0x10, 0x10, 0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        room_id = c.id;
        ASSERT_TRUE(room_load(desc(room)));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(sprite_pool_offsets[4 + i], c.offsets[i]) << "bank " << 4 + i;
        EXPECT_EQ(sprite_pool_end, c.end);
        EXPECT_EQ(sprite_pool[sprite_pool_offsets[4]], c.first_of_4);
        EXPECT_EQ(sprite_pool[sprite_pool_offsets[5]], c.first_of_5);
        EXPECT_EQ(sprite_pool[sprite_pool_offsets[6]], c.first_of_6);
    }
    // By the room's state instead: the state's plan index.
    room.plan_by_state = [] { return static_cast<u8>(1); };
    room_id = 1100;
    ASSERT_TRUE(room_load(desc(room)));
    EXPECT_EQ(sprite_pool_offsets[5], 90u);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(RoomLoad, AnAlternativeReadDuringPlayNeverOverwritesTheBankBehindIt) {
    write_room(forge::build_room_file(alternatives_plan()));
    RoomLoader room = loader();
    room.bank_form = BANKS_FIXED_COUNT;
    room.bank_count = 3;
    ASSERT_TRUE(room_load(desc(room)));
    // Block 8 (50 bytes) for bank 4 (20): appended, bank 5 untouched.
    ASSERT_TRUE(reload_room_banks(kName, 8, 4, 1));
    EXPECT_EQ(sprite_pool_offsets[4], 60u);
    EXPECT_EQ(sprite_pool[20], 0x40);
    EXPECT_EQ(sprite_pool_end, 110u);
    // A smaller one later goes into bank 4's new place; the end stays.
    ASSERT_TRUE(reload_room_banks(kName, 4, 4, 1));
    EXPECT_EQ(sprite_pool_offsets[4], 60u);
    EXPECT_EQ(sprite_pool[60], 0x10);
    EXPECT_EQ(sprite_pool_end, 110u);
}

TEST_F(RoomLoad, WalkAreasClosedAtLoadStayInTheSavedTable) {
    write_room(forge::build_room_file(small_plan()));
    const u8 closed[] = {2};
    RoomLoader room = loader();
    room.closed_walk_areas = closed;
    room.closed_walk_area_count = 1;
    ASSERT_TRUE(room_load(desc(room)));
    EXPECT_EQ(zone_walkable_table_saved[2], 2);
    EXPECT_EQ(zone_walkable_table_initial[2], 0);
    EXPECT_EQ(zone_walkable_table[2], 0);
    EXPECT_EQ(zone_walkable_table[1], 1);
}

TEST_F(RoomLoad, ZoneCopiesAndTheOrdersOfRegistrationRefreshAndZoneMap) {
    write_room(forge::build_room_file(small_plan()));
    struct Case {
        const char* what;
        bool walk_copies, refresh_first, decode_first;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"the usual order", true, false, false, {"init", "register", "refresh 255"}},
        {"the close-up's (A08)", false, true, false, {"init", "refresh 255", "register", "refresh 255 decoded"}},
        {"decoded first, no refresh (I01)", false, false, true, {"init", "register"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        std::memset(zone_map, 0, kZoneMapBytes);
        std::memset(zone_walkable_table_saved, 77, 256);
        std::memset(zone_hotspot_table_saved, 77, 256);
        RoomLoader room = loader();
        room.copy_walk_tables = c.walk_copies;
        room.refresh_before_registration = c.refresh_first;
        room.decode_before_registration = c.decode_first;
        if (c.decode_first) room.register_room = [] { calls.push_back(zone_map[0] == 1 ? "register" : "register early"); };
        ASSERT_TRUE(room_load(desc(room)));
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(zone_hotspot_table_saved[2], 3);
        EXPECT_EQ(zone_walkable_table_saved[2], c.walk_copies ? 2 : 77);
    }
}

TEST_F(RoomLoad, ABlendedRunListIsPaintedOnceARead) {
    RoomFilePlan plan = small_plan();
    plan.banks.push_back(forge::build_run_list({{0, 0, 1, {0xFFFF}, {128}}}));
    write_room(forge::build_room_file(plan));
    RoomLoader room = loader();
    room.run_lists = {1, {4}};
    ASSERT_TRUE(room_load(desc(room)));
    paint_run_list_into_background(sprite_pool_offsets[4]);
    const u16 once = background_pixels[0];
    EXPECT_NE(once, 0x1234);
    paint_run_list_into_background(sprite_pool_offsets[4]);  // a second refresh
    EXPECT_EQ(background_pixels[0], once);
    // A new read of the room: painted again, once, over the fresh background.
    ASSERT_TRUE(room_load(desc(room)));
    EXPECT_EQ(background_pixels[0], 0x1234);
    paint_run_list_into_background(sprite_pool_offsets[4]);
    paint_run_list_into_background(sprite_pool_offsets[4]);
    EXPECT_EQ(background_pixels[0], once);
}

TEST_F(RoomLoad, ASetsRunsMayGoOnIntoTheBlockBehindItButNotPastWhatIsLoaded) {
    RoomFilePlan plan = small_plan();
    plan.banks.push_back(one_frame_set(3, 0xF800));  // 4: its runs in its own block
    auto [head, runs] = split_set(one_frame_set(3, 0xF800));
    plan.banks.push_back(head);  // 5: its frame headers
    plan.banks.push_back(runs);  // 6: its runs ("loaded and not used")
    write_room(forge::build_room_file(plan));
    for (const bool on_555 : {false, true}) {
        SCOPED_TRACE(on_555 ? "5-5-5" : "5-6-5");
        on_555 ? test::use_555() : test::use_565();
        RoomLoader room = loader();
        room.sprite_sets = {2, {4, 5}};
        room.bank_form = BANKS_FIXED_COUNT;
        room.bank_count = 3;
        ASSERT_TRUE(room_load(desc(room)));
        const u16 red = on_555 ? 0x7C00 : 0xF800;
        std::vector<u16> drawn[2];
        for (int k = 0; k < 2; ++k) {
            std::memcpy(room_view_picture, background_pixels, kWidth * kHeight * 2);
            draw_frame(sprite_pool, sprite_pool_offsets[4 + k], 0);
            drawn[k].assign(room_view_picture, room_view_picture + 8);
        }
        EXPECT_EQ(drawn[0][3], red);  // converted once, not twice (0x3E00) nor left
        EXPECT_EQ(drawn[0], drawn[1]);
        EXPECT_NE(drawn[0][4], background_pixels[4]);

        // Without the block of its runs the set draws nothing.
        room.bank_count = 2;
        ASSERT_TRUE(room_load(desc(room)));
        std::memcpy(room_view_picture, background_pixels, kWidth * kHeight * 2);
        draw_frame(sprite_pool, sprite_pool_offsets[5], 0);
        EXPECT_EQ(room_view_picture[3], background_pixels[3]);
        EXPECT_TRUE(boxes().empty());
    }
}

TEST_F(RoomLoad, AFileWithoutZoneDataHasItsBanksFromBlockOne) {
    RoomFilePlan plan = small_plan();
    plan.has_zone_data = false;
    plan.banks = {data_block(6, 1), data_block(7, 2), {}, data_block(5, 3)};
    write_room(forge::build_room_file(plan));
    zone_routes[1][2][0] = 9;
    RoomLoader room = loader();
    room.zone_data = ZONES_NONE;
    ASSERT_TRUE(room_load(desc(room, ROOM_SIDE_DEH)));
    EXPECT_EQ(sprite_pool_offsets[1], 0u);
    EXPECT_EQ(sprite_pool_offsets[2], 6u);
    EXPECT_EQ(sprite_pool_offsets[3], kNoBank);  // the list ends at the empty block
    EXPECT_EQ(sprite_pool_end, 13u);
    EXPECT_EQ(zone_map[0], 0);
    EXPECT_EQ(zone_hotspot_table_saved[2], 0);
    EXPECT_EQ(zone_routes[1][2][0], 9);
    EXPECT_EQ(room_view_picture[0], 0x1234);
}

// Another place's zone data: blocks 4-10 small banks, block 11 the zone map
// runs (zone 7 on the left, 8 on the right), block 12 the zone tables, then
// the zone graph.
Bytes other_zone_file() {
    RoomFilePlan plan = small_plan();
    for (int i = 0; i < 7; ++i) plan.banks.push_back(data_block(6, static_cast<u8>(100 + i)));
    std::vector<u8> zones;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) zones.push_back(x < 10 ? 7 : 8);
    plan.banks.push_back(forge::build_zone_runs(zones));
    Bytes tables(1024, 0);
    tables[7] = 3;
    tables[8] = 4;
    tables[256 + 8] = 5;
    plan.banks.push_back(tables);
    forge::ZoneGraph graph;
    graph.add_crossing(3, 4, 9, 5);
    graph.add_crossing(4, 3, 10, 5);
    graph.set_route(3, 4, {4});
    graph.set_route(4, 3, {3});
    plan.banks.push_back(graph.bytes());
    return forge::build_room_file(plan);
}

TEST_F(RoomLoad, ZoneDataFromAnotherFileReplacesTheRoomsWhenItServes) {
    RoomFilePlan plan = small_plan();
    plan.banks = {data_block(10, 1)};
    write_room(forge::build_room_file(plan));
    write_room(other_zone_file(), "RESOURCE.001");
    static bool serves;
    RoomLoader room = loader();
    room.zone_data = ZONES_OTHER_FILE;
    room.zone_file = "RESOURCE.001";
    room.zone_file_block = 11;
    room.zone_file_used = [] { return serves; };
    for (bool s : {false, true}) {
        SCOPED_TRACE(s ? "the other file" : "the room's own");
        serves = s;
        ASSERT_TRUE(room_load(desc(room, ROOM_SIDE_BD)));
        EXPECT_EQ(zone_map[0], s ? 7 : 1);
        EXPECT_EQ(zone_walkable_table_saved[8], s ? 4 : 0);
        EXPECT_EQ(zone_hotspot_table_saved[8], s ? 5 : 0);
        EXPECT_EQ(zone_routes[3][4][0], s ? 4 : 0);
        EXPECT_EQ(sprite_pool_offsets[4], 0u);  // the room's banks either way
        EXPECT_EQ(sprite_pool[0], 1);
        EXPECT_TRUE(boxes().empty());
    }
    // The other file missing: refused after the message.
    room.zone_file = "RESOURCE.002";
    EXPECT_FALSE(room_load(desc(room, ROOM_SIDE_BD)));
    EXPECT_EQ(room_id, kRoomMainMenu);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"ERROR: File not found: RESOURCE\\RESOURCE.002"}));
    EXPECT_EQ(busy_icon_on.load(), 0u);
}

TEST_F(RoomLoad, ChapterBsBanksFollowTheRoomsAndTheHeadEffectIsSetUp) {
    forge::Resource000 archive;
    forge::add_engine_items(archive, false);
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.000"), forge::build_resource000(archive)));
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), forge::build_phrase_table(forge::placeholder_phrases())));
    ASSERT_EQ(read_archive_head(), 1);
    RoomFilePlan plan = small_plan();
    plan.banks = {data_block(6, 1), data_block(7, 2)};
    write_room(forge::build_room_file(plan));
    struct Case {
        RoomChapterBBanks form;
        u8 enable;
    };
    for (const Case& c : {Case{CHAPTER_B_NO_SP2, 0}, Case{CHAPTER_B_EFFECTS_ONLY, 1}}) {
        SCOPED_TRACE(c.form);
        head_effect.enable = 7;
        head_effect.state = 1;
        RoomLoader room = loader();
        room.chapter_b = c.form;
        ASSERT_TRUE(room_load(desc(room, ROOM_SIDE_BD)));
        EXPECT_EQ(sprite_pool_offsets[6], 13u);  // the next free bank, at the pool's end
        EXPECT_EQ(particle_sprite_banks[0], sprite_pool + 13);
        EXPECT_NE(sprite_pool_offsets[9], kNoBank);
        EXPECT_EQ(sprite_pool_offsets[10], kNoBank);  // no SP2 frames
        EXPECT_EQ(room_pool_end_after_load, sprite_pool_end);
        EXPECT_GT(sprite_pool_end, 13u);
        EXPECT_EQ(head_effect.enable, c.enable);
        EXPECT_EQ(head_effect.state, -1);
        EXPECT_TRUE(boxes().empty());
    }
}

}  // namespace
