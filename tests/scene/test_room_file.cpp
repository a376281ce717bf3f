// The shared room loader over forged room files: the tables and blocks it
// fills, the bank forms, the 5-5-5 conversions, the loader's own order of
// steps, and damaged files refused without harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/memory.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "game/startup.h"
#include "scene/busy_icon.h"
#include "scene/character_sprites.h"
#include "scene/player_draw.h"
#include "scene/player_scale.h"
#include "scene/room_file.h"
#include "scene/sprites.h"
#include "scene/walk.h"
#include "scene/zone_map.h"
#include "tests/scene/small_room.h"
#include "tests/support/support.h"
#include "tools/forge/room_file.h"
#include "tools/forge/sprite_file.h"
#include "tools/forge/walk_frames.h"

namespace {

using forge::Bytes;
using forge::RoomFilePlan;

// init_data copies size_to_set into room_width and room_height, and SetUp resets it to these
// values.
constexpr u16 kSmallWidth = test::kSmallRoomWidth;
constexpr u16 kSmallHeight = test::kSmallRoomHeight;
// The default room file name. write_room puts it under RESOURCE/ in the test data directory.
const char* const kName = "RESOURCE.X09";

// What the room's own functions saw, in order.
std::vector<std::string> calls;
// The damage cases change this to make a room too large for the picture buffers (width 3000).
u16 size_to_set[2] = {kSmallWidth, kSmallHeight};

// The room's data hook. It logs its call and sets the room size, which the loader checks against
// its pictures.
void init_data() {
    calls.push_back("init");
    room_width = size_to_set[0];
    room_height = size_to_set[1];
}
void texts() { calls.push_back("texts"); }
void after_texts() { calls.push_back("after texts"); }
void register_room() { calls.push_back("register"); }
// Logs the object number it was given; each load in these tests passes 255.
void refresh(u8 object) {
    // Whether the zone map has been decoded yet: its first byte is 1 then.
    calls.push_back("refresh " + std::to_string(object) + (zone_map[0] == 1 ? " decoded" : ""));
}
// Closes walk area 2 for clicks.
void close_area_two() {
    // Walk area 2 becomes 0 in the initial table, and that table is then copied over the live one.
    // The saved table keeps 2, as the test of this hook checks.
    calls.push_back("after zone copies");
    for (int zone = 0; zone < 256; ++zone)
        if (zone_walkable_table_initial[zone] == 2) zone_walkable_table_initial[zone] = 0;
    std::memcpy(zone_walkable_table, zone_walkable_table_initial, 256);
}

// Neighbouring pixels get different values, so a picture read from the wrong place shows up.
u16 background_pixel(int x, int y) { return static_cast<u16>(x * 3 + y * 131 + 7); }

// The small room, its zone 1 with footstep surface 200 and zone 2 in light zone 4.
RoomFilePlan small_plan() {
    // small_room_plan gives zone 2 the walk area 2 and the hotspot 3 that later checks expect.
    RoomFilePlan plan = test::small_room_plan(background_pixel);
    plan.extras[1] = 200;
    plan.light_zones[2] = 4;
    return plan;
}

// The bytes count up from the seed, so a bank's first byte tells which bank lies at a place; for
// example, bank_of(20, 2) starts with 2.
Bytes bank_of(u32 bytes, u8 seed) { return test::counting_bytes(bytes, seed); }

using test::use_555;
using test::use_565;

// Sprite headers in the pool are read as little-endian 16-bit values.
u16 u16_at(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }

class RoomFile : public test::HeadlessTest {
   protected:
    // Shared state is reset for each test. room_id 1100 lets a failure show as kRoomFailedId, and
    // the pool sits 14400000 bytes into engine memory, where a load with the player places it.
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(allocate_engine_memory());
        use_565();
        calls.clear();
        size_to_set[0] = kSmallWidth;
        size_to_set[1] = kSmallHeight;
        room_id = 1100;
        sprite_pool = engine_pool_base + 14400000;
        // A value of 255 in each means nothing is loaded, so the first load with the player reads
        // the character set.
        last_sprite_set = loaded_outfit = loaded_variant = loaded_sprite_mode = 255;
    }
    void TearDown() override {
        // Some tests switch to 5-5-5, so 5-6-5 is restored for the tests that follow.
        use_565();
        free_engine_memory();
        HeadlessTest::TearDown();
    }

    void write_room(const Bytes& file, const char* name = kName) {
        ASSERT_TRUE(forge::write_file(data(std::string("RESOURCE/") + name), file));
    }
    // A room without the player, its size from size_to_set, recording its calls.
    static RoomLoader loader(const char* name = kName) {
        RoomLoader room;
        room.file_name = name;
        room.shows_player = false;
        room.init_data = init_data;
        room.texts = texts;
        room.register_room = register_room;
        room.refresh_objects = refresh;
        return room;
    }
    // The character file of chapter A rooms: one outfit.
    forge::SpriteFile write_character_file() {
        forge::SpriteFile file;
        forge::add_character_outfit(file, 0, 1);
        EXPECT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.SP1"), forge::build_sprite_file(file)));
        return file;
    }
    // Counts the banks whose offset is not kNoBank.
    u32 loaded_banks() const {
        u32 n = 0;
        for (u32 offset : sprite_pool_offsets) n += offset != kNoBank;
        return n;
    }
};

// Every table equals the plan, the hooks run in the order shown, and banks 4 to the last lie back
// to back in the pool.
TEST_F(RoomFile, TheTestRoomFillsEveryRoomTable) {
    RoomFilePlan plan = forge::test_room_plan();
    write_room(forge::build_room_file(plan), "RESOURCE.A10");
    forge::SpriteFile characters = write_character_file();
    size_to_set[0] = forge::kTestRoomWidth;
    size_to_set[1] = forge::kTestRoomHeight;
    RoomLoader room = loader("RESOURCE.A10");
    room.shows_player = true;
    room.occluder_bank = 4;
    room.after_texts = after_texts;
    room.run_lists = {3, {5, 24, 25}};
    room.sprite_sets = {11, {6, 8, 10, 12, 14, 16, 18, 20, 22, 26, 28}};
    // Set to -1 so the check below sees the loader write the room's occluder bank 4.
    player_occluder_bank = -1;

    ASSERT_TRUE(load_room(room));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(room_id, 1100);
    EXPECT_EQ(busy_icon_on.load(), 0u);
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "texts", "after texts", "register", "refresh 255"}));
    EXPECT_EQ(player_occluder_bank, 4);
    EXPECT_EQ(last_sprite_set, 1);
    // A room with the player leaves the pool where SetUp put it, after the player's banks.
    EXPECT_EQ(sprite_pool, engine_pool_base + 14400000);
    EXPECT_EQ(std::memcmp(player_banks, characters.entries[2].data(), characters.entries[2].size()), 0);

    const size_t pixels = static_cast<size_t>(forge::kTestRoomWidth) * forge::kTestRoomHeight;
    EXPECT_EQ(std::memcmp(background_pixels, plan.background.data(), pixels * 2), 0);
    EXPECT_EQ(std::memcmp(room_view_picture, plan.background.data(), pixels * 2), 0);
    EXPECT_EQ(std::memcmp(zone_map, plan.zones.data(), pixels), 0);
    EXPECT_EQ(std::memcmp(zone_walkable_table, plan.walk_areas, 256), 0);
    EXPECT_EQ(std::memcmp(zone_walkable_table_saved, plan.walk_areas, 256), 0);
    EXPECT_EQ(std::memcmp(zone_walkable_table_initial, plan.walk_areas, 256), 0);
    EXPECT_EQ(std::memcmp(zone_hotspot_table_saved, plan.hotspots, 256), 0);
    EXPECT_EQ(std::memcmp(footstep_surfaces, plan.extras, 256), 0);
    EXPECT_EQ(std::memcmp(light_zone_table, plan.light_zones, 256), 0);
    EXPECT_EQ(zone_waypoints[1][2][1].x, 843);
    EXPECT_EQ(zone_waypoints[1][2][1].y, 560);
    // The crossing list of area 1 to area 2 ends after two points with kCrossingListEnd.
    EXPECT_EQ(zone_waypoints[1][2][2].x, kCrossingListEnd);
    EXPECT_EQ(zone_routes[2][1][0], 1);
    EXPECT_EQ(validate_zone_graph(), 0u);

    // Banks 4-28 one after another from the pool's start, nothing beyond.
    u32 end = 0;
    // Each bank starts where the previous one ended: bank 4 at 0, bank 5 at bank 4's size, and so
    // on up to the pool's end.
    for (u8 bank = 4; bank <= forge::kTestRoomLastBank; ++bank) {
        EXPECT_EQ(sprite_pool_offsets[bank], end) << "bank " << int(bank);
        const Bytes& data = plan.banks[bank - 4];
        EXPECT_EQ(std::memcmp(sprite_pool + end, data.data(), data.size()), 0) << "bank " << int(bank);
        end += static_cast<u32>(data.size());
    }
    EXPECT_EQ(sprite_pool_end, end);
    EXPECT_EQ(loaded_banks(), 25u);
    // A sprite bank's first two bytes hold its frame count.
    EXPECT_EQ(u16_at(sprite_pool + sprite_pool_offsets[22]), forge::test_room_frames(22));

    // A numbered frame of bank 10 stands where its box says.
    draw_frame(sprite_pool, sprite_pool_offsets[10], 3);
    const u8* header = sprite_pool + sprite_pool_offsets[10] + 2 + 14 * 3;
    u16 x = u16_at(header + 4), top = u16_at(header + 8);
    EXPECT_EQ(room_view_picture[top * forge::kTestRoomWidth + x], 0xFFFF);  // the tile's white border
    EXPECT_TRUE(boxes().empty());
}

// The loop works out from each case which blocks its form reads. It checks every bank from 4 to
// kSpritePoolBanks - 1: read banks must be packed in block order and all others must be kNoBank.
TEST_F(RoomFile, BanksAreReadInTheRoomsForm) {
    struct Case {
        const char* what;
        RoomBankForm form;
        u8 fixed_count;
        std::vector<RoomBankRun> runs;
        std::vector<u32> bank_sizes;  // from block 4
        u32 table_entries;
        std::vector<int> loaded;      // the banks expected, in pool order
    };
    // Until-empty stops at the first zero size, so {5,6,0,7} loads banks 4 and 5. A fixed count
    // reads zero sizes too: in {5,0,6,7} bank 5 is empty and bank 6 starts at 5. Runs {4,1} and
    // {7,2} read blocks 4, 7 and 8, placed at 0, 5 and 13. Sizes of 56 and 76 reach the 60th and
    // 80th table entry.
    const std::vector<Case> cases = {
        {"a zero size at block 4", BANKS_UNTIL_EMPTY, 0, {}, {0, 10, 10}, 0, {}},
        {"up to the first empty block", BANKS_UNTIL_EMPTY, 0, {}, {5, 6, 0, 7}, 0, {4, 5}},
        {"all 60 entries", BANKS_UNTIL_EMPTY, 0, {}, std::vector<u32>(56, 3), 0, {4, 30, 59}},
        {"all 80 entries", BANKS_UNTIL_EMPTY, 0, {}, std::vector<u32>(76, 3), 0, {4, 59, 60, 79}},
        {"a fixed count", BANKS_FIXED_COUNT, 3, {}, {5, 0, 6, 7}, 0, {4, 5, 6}},
        {"runs with seeks", BANKS_IN_RUNS, 0, {{4, 1}, {7, 2}}, {5, 6, 7, 8, 9, 10}, 0, {4, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoomFilePlan plan = small_plan();
        for (size_t i = 0; i < c.bank_sizes.size(); ++i)
            plan.banks.push_back(bank_of(c.bank_sizes[i], static_cast<u8>(i * 16)));
        plan.table_entries = c.table_entries;
        write_room(forge::build_room_file(plan));
        RoomLoader room = loader();
        room.bank_form = c.form;
        room.bank_count = c.fixed_count;
        // bank_runs points into the case's vector, which lives through the load.
        room.bank_runs = c.runs.data();
        room.bank_run_count = static_cast<u8>(c.runs.size());
        ASSERT_TRUE(load_room(room));
        u32 end = 0;
        for (int bank = 4; bank < kSpritePoolBanks; ++bank) {
            size_t i = static_cast<size_t>(bank - 4);
            bool read;
            if (c.form == BANKS_IN_RUNS) {
                read = false;
                for (const RoomBankRun& r : c.runs) read = read || (bank >= r.first_block && bank < r.first_block + r.count);
            } else if (c.form == BANKS_FIXED_COUNT) {
                read = bank < 4 + c.fixed_count;
            } else {
                read = true;
                // In the until-empty form a bank is read only if every size up to it exists and is
                // nonzero.
                for (size_t k = 0; k <= i; ++k) read = read && k < c.bank_sizes.size() && c.bank_sizes[k] != 0;
            }
            if (!read) {
                EXPECT_EQ(sprite_pool_offsets[bank], kNoBank) << "bank " << bank;
                continue;
            }
            ASSERT_EQ(sprite_pool_offsets[bank], end) << "bank " << bank;
            Bytes expected = bank_of(c.bank_sizes[i], static_cast<u8>(i * 16));
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sprite_pool + end)) << "bank " << bank;
            end += c.bank_sizes[i];
        }
        EXPECT_EQ(sprite_pool_end, end);
        for (int bank : c.loaded) EXPECT_NE(sprite_pool_offsets[bank], kNoBank) << "bank " << bank;
        EXPECT_TRUE(boxes().empty());
    }
}

// Without the graph the banks begin one block earlier: block 3 becomes bank 3 at 0, and block 4
// becomes bank 4 at 12.
TEST_F(RoomFile, WithoutAZoneGraphTheBanksStartAtBlockThree) {
    RoomFilePlan plan = small_plan();
    plan.has_zone_graph = false;
    plan.banks = {bank_of(12, 1), bank_of(8, 2)};
    write_room(forge::build_room_file(plan));
    // These values are ones no load would write. Finding them afterwards shows the graph tables
    // were neither cleared nor read.
    zone_waypoints[1][2][0] = {1234, 5678};
    zone_routes[1][2][0] = 9;
    RoomLoader room = loader();
    room.has_zone_graph = false;
    ASSERT_TRUE(load_room(room));
    EXPECT_EQ(sprite_pool_offsets[3], 0u);
    EXPECT_EQ(sprite_pool_offsets[4], 12u);
    EXPECT_EQ(sprite_pool_offsets[5], kNoBank);
    EXPECT_EQ(zone_waypoints[1][2][0].x, 1234);
    EXPECT_EQ(zone_routes[1][2][0], 9);
}

// Pictures of the conversion test: a sprite set (bank 4), a run list (5), a
// data block (6) and an alternative sprite set (7).
RoomFilePlan conversion_plan() {
    // The white background makes its conversion visible. The sets and the list carry 0xFFFF,
    // 0x07E0 and 0xF800, whose 5-5-5 forms are 0x7FFF, 0x03E0 and 0x7C00. The data block holds
    // 0xFFFF too, which must stay as it is.
    RoomFilePlan plan = small_plan();
    for (u16& v : plan.background) v = 0xFFFF;
    forge::SpriteFrame frame;
    frame.runs.push_back({0, 0, 1, {0xFFFF}, {9}});
    frame.runs.push_back({1, 0, 0, {0x07E0}, {}});
    plan.banks.push_back(forge::build_sprite_set({frame}));
    plan.banks.push_back(forge::build_run_list({{0, 0, 0, {0xFFFF, 0xF800}, {}}}));
    plan.banks.push_back(Bytes{0xFF, 0xFF, 0xFF, 0xFF});
    forge::SpriteFrame other;
    other.runs.push_back({0, 0, 1, {0xF800}, {77}});
    other.runs.push_back({1, 0, 0, {0xFFFF}, {}});
    plan.banks.push_back(forge::build_sprite_set({other}));
    return plan;
}

// The set's first pixel, its alpha, and its second pixel.
std::vector<u32> set_pixels(u8 bank) {
    // Skips the 2-byte frame count and one 14-byte frame header to reach the first run. Its pixel
    // is at 6 and its alpha at 8, and the next run starts 9 bytes further on.
    const u8* run = sprite_pool + sprite_pool_offsets[bank] + 2 + 14;
    return {u16_at(run + 6), run[8], u16_at(run + 9 + 6)};
}

// Loaded on 5-6-5, everything stays as stored. On 5-5-5 the background, the view, the listed sets
// and the run list are converted, but block 6 is not, since it is in neither list.
TEST_F(RoomFile, PicturesAreConvertedOnceOnA555DisplayAndDataNever) {
    write_room(forge::build_room_file(conversion_plan()));
    RoomLoader room = loader();
    room.sprite_sets = {2, {4, 7}};
    room.run_lists = {1, {5}};

    ASSERT_TRUE(load_room(room));  // 5-6-5: everything as stored
    EXPECT_EQ(background_pixels[0], 0xFFFF);
    EXPECT_EQ(set_pixels(4), (std::vector<u32>{0xFFFF, 9, 0x07E0}));

    use_555();
    ASSERT_TRUE(load_room(room));
    // Checking the last background pixel and bank 7 as well shows that the whole picture and every
    // listed set were converted.
    auto expect_converted = [] {
        EXPECT_EQ(background_pixels[0], 0x7FFF);
        EXPECT_EQ(background_pixels[kSmallWidth * kSmallHeight - 1], 0x7FFF);
        EXPECT_EQ(room_view_picture[0], 0x7FFF);
        EXPECT_EQ(set_pixels(4), (std::vector<u32>{0x7FFF, 9, 0x03E0}));
        const u8* list = sprite_pool + sprite_pool_offsets[5];
        EXPECT_EQ(u16_at(list + 9), 0x7FFF);
        EXPECT_EQ(u16_at(list + 11), 0x7C00);
        EXPECT_EQ(u16_at(sprite_pool + sprite_pool_offsets[6]), 0xFFFF);
        EXPECT_EQ(set_pixels(7), (std::vector<u32>{0x7C00, 77, 0x7FFF}));
    };
    // A second conversion would change 0x7FFF and 0x7C00, so equal values after
    // convert_room_pictures show that nothing was converted twice.
    expect_converted();
    convert_room_pictures();  // nothing is left to convert
    expect_converted();
}

bool read_alternative_over_bank_four(FILE* file) {
    // Block 7 in the place of bank 4, and bank 5 made to name the same place.
    if (!read_room_banks_in_place(file, 7, 4, 1)) return false;
    sprite_pool_offsets[5] = sprite_pool_offsets[4];
    return true;
}

TEST_F(RoomFile, AlternativeBanksStandInForNormalOnesAndAreConvertedOnce) {
    RoomFilePlan plan = conversion_plan();
    // Both sets have the same length, as alternatives do.
    ASSERT_EQ(plan.banks[0].size(), plan.banks[3].size());
    write_room(forge::build_room_file(plan));
    use_555();
    RoomLoader room = loader();
    room.sprite_sets = {3, {4, 5, 7}};
    room.alternative_banks = read_alternative_over_bank_four;
    ASSERT_TRUE(load_room(room));
    EXPECT_EQ(sprite_pool_offsets[4], 0u);
    EXPECT_EQ(sprite_pool_offsets[5], 0u);
    // Banks 4 and 5 share offset 0 and both are listed, yet the set shows 0x7C00, the
    // once-converted 0xF800.
    EXPECT_EQ(set_pixels(4), (std::vector<u32>{0x7C00, 77, 0x7FFF}));

    // During play a block is read again in place of a bank: block 4 over bank 7.
    Bytes file = forge::build_room_file(plan);
    write_room(file);
    // Reads one block, block 4, into bank 7's place. Bank 7 then shows the first set converted,
    // and bank 4 keeps block 7's contents.
    ASSERT_TRUE(reload_room_banks(kName, 4, 7, 1));
    EXPECT_EQ(set_pixels(7), (std::vector<u32>{0x7FFF, 9, 0x03E0}));
    EXPECT_EQ(set_pixels(4), (std::vector<u32>{0x7C00, 77, 0x7FFF}));
    EXPECT_EQ(busy_icon_on.load(), 0u);
    EXPECT_TRUE(boxes().empty());
}

// Runs are 3 bytes each: a value, then a 16-bit count. Decoding fills zone_map up to the room's
// 800 pixels and no further.
TEST_F(RoomFile, ZoneMapRunsFillExactlyTheRoom) {
    const u32 pixels = kSmallWidth * kSmallHeight;
    struct Case {
        const char* what;
        std::vector<std::pair<u8, u16>> runs;
        std::vector<std::pair<u8, u32>> map;  // value, count from the start
    };
    // Runs of 700, 200 and 500 stop after 100 of the second. A zero count adds nothing and
    // decoding goes on. Pixels the runs leave are 0, and a lone trailing byte that is not a full
    // run is ignored.
    const Case cases[] = {
        {"one run of the whole room", {{5, pixels}}, {{5, pixels}}},
        {"runs beyond the room", {{1, 700}, {2, 200}, {3, 500}}, {{1, 700}, {2, 100}}},
        {"runs that end early", {{1, 300}, {0, 0}, {4, 100}}, {{1, 300}, {4, 100}, {0, 400}}},
        {"a trailing part run", {{6, 10}}, {{6, 10}, {0, 790}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoomFilePlan plan = small_plan();
        Bytes runs;
        for (auto [value, count] : c.runs) {
            forge::put_u8(runs, value);
            forge::put_u16(runs, count);
        }
        // Only this case gets one extra byte after its runs.
        if (std::string(c.what) == "a trailing part run") runs.push_back(9);
        plan.zone_runs = runs;
        write_room(forge::build_room_file(plan));
        // The map is filled with 0xEE first, so the byte just past the room proves nothing was
        // written beyond it.
        std::memset(zone_map, 0xEE, kZoneMapBytes);
        ASSERT_TRUE(load_room(loader()));
        u32 at = 0;
        for (auto [value, count] : c.map)
            for (u32 i = 0; i < count; ++i, ++at) ASSERT_EQ(zone_map[at], value) << "byte " << at;
        EXPECT_EQ(at, pixels);
        EXPECT_EQ(zone_map[pixels], 0xEE);
    }
}

TEST_F(RoomFile, ZoneValuesBeyondTheTablesRangesReadAsNone) {
    RoomFilePlan plan = small_plan();
    // Walk area 50 stays and 51 reads as 0, also in the saved table. Hotspot 30 stays and 31 reads
    // as 0. Light zone 20 stays and 255 reads as 0. Footstep surface 255 is kept.
    plan.walk_areas[10] = 50;
    plan.walk_areas[11] = 51;
    plan.hotspots[10] = 30;
    plan.hotspots[11] = 31;
    plan.light_zones[10] = 20;
    plan.light_zones[11] = 255;
    plan.extras[11] = 255;
    write_room(forge::build_room_file(plan));
    ASSERT_TRUE(load_room(loader()));
    EXPECT_EQ(zone_walkable_table[10], 50);
    EXPECT_EQ(zone_walkable_table[11], 0);
    EXPECT_EQ(zone_walkable_table_saved[11], 0);
    EXPECT_EQ(zone_hotspot_table[10], 30);
    EXPECT_EQ(zone_hotspot_table[11], 0);
    EXPECT_EQ(light_zone_table[10], 20);
    EXPECT_EQ(light_zone_table[11], 0);
    EXPECT_EQ(footstep_surfaces[11], 255);
}

// A room without the player puts its pool at engine_pool_base, so its 4096 bytes of 0xAB cover
// player_banks. It also sets last_sprite_set back to 255, so the next room with the player reads
// the character set again.
TEST_F(RoomFile, TheCharacterSetIsReadAgainAfterARoomWithoutThePlayer) {
    forge::SpriteFile characters = write_character_file();
    const Bytes& walking = characters.entries[2];
    RoomFilePlan plan = small_plan();
    plan.banks = {Bytes(4096, 0xAB)};
    write_room(forge::build_room_file(plan));
    RoomLoader with_player = loader();
    with_player.shows_player = true;

    ASSERT_TRUE(load_room(with_player));
    EXPECT_EQ(last_sprite_set, 1);
    EXPECT_EQ(std::memcmp(player_banks, walking.data(), walking.size()), 0);

    ASSERT_TRUE(load_room(loader()));  // its banks lie over the player's
    EXPECT_EQ(sprite_pool, engine_pool_base);
    EXPECT_EQ(last_sprite_set, 255);
    EXPECT_EQ(player_banks[0], 0xAB);

    ASSERT_TRUE(load_room(with_player));
    EXPECT_EQ(last_sprite_set, 1);
    EXPECT_EQ(sprite_pool, engine_pool_base + 14400000);
    EXPECT_EQ(std::memcmp(player_banks, walking.data(), walking.size()), 0);
    // The room's bank is read again after the player's banks, so the pool's first byte is 0xAB
    // again.
    EXPECT_EQ(sprite_pool[0], 0xAB);
}

TEST_F(RoomFile, WithoutTheCharacterFileTheRoomStillLoads) {
    // Set to null to show the loader places the pool itself even when the character file can't be
    // opened.
    sprite_pool = nullptr;
    RoomFilePlan plan = small_plan();
    plan.banks = {bank_of(10, 1)};
    write_room(forge::build_room_file(plan));
    RoomLoader room = loader();
    room.shows_player = true;
    ASSERT_TRUE(load_room(room));
    // A single box names the missing character file, while the room's pool and banks are set as
    // usual.
    EXPECT_EQ(boxes(), (std::vector<std::string>{"ERROR: File not found: RESOURCE\\RESOURCE.SP1"}));
    EXPECT_EQ(sprite_pool, engine_pool_base + 14400000);
    EXPECT_EQ(sprite_pool_offsets[4], 0u);
}

TEST_F(RoomFile, LoadingTheCharacterSetSizesTheWalkSteps) {
    forge::WalkFrame standing{0, 4, 0, {{280, 400, 40, 0}}, {{280, 400, 40, 0}}, {{250, 485, 100, 0}}};
    forge::WalkingFrames frames = forge::write_walking_frames({standing}, 1);
    forge::SpriteFile file;
    forge::add_character_outfit(file, 0, 1);
    file.entries[1] = frames.records;
    // Entry 1 takes the walk records, and entries 2-9 take the first 512 bytes of each of the
    // eight walk banks. Loading the set fills player_frame_box from them.
    for (u32 k = 0; k < 8; ++k)
        file.entries[2 + k] =
            Bytes(frames.banks.begin() + k * forge::kWalkBankSize, frames.banks.begin() + k * forge::kWalkBankSize + 512);
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.SP1"), forge::build_sprite_file(file)));
    write_room(forge::build_room_file(small_plan()));
    RoomLoader room = loader();
    room.shows_player = true;
    ASSERT_TRUE(load_room(room));
    EXPECT_EQ(player_frame_box[0], 50);
    EXPECT_EQ(player_frame_box[1], 85);
    EXPECT_EQ(player_frame_box[2], 100);
    EXPECT_EQ(player_frame_box[3], 86);
}

// With the close-up options the block tables are not cleared and the walk tables are not copied.
// Objects are refreshed once before registering and again after the zone map is decoded, which the
// marker of refresh shows.
TEST_F(RoomFile, TheCloseUpRoomsStepsRunInTheirOwnOrder) {
    RoomFilePlan plan = small_plan();
    write_room(forge::build_room_file(plan));
    // These preset values, which no load writes, show which tables the options leave alone.
    block_size_table[70] = 1234;
    zone_walkable_table_saved[1] = 77;
    RoomLoader room = loader();
    room.clear_block_tables = false;
    room.copy_walk_tables = false;
    room.refresh_before_registration = true;
    ASSERT_TRUE(load_room(room));
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "texts", "refresh 255", "register", "refresh 255 decoded"}));
    EXPECT_EQ(block_size_table[70], 1234u);
    EXPECT_EQ(zone_walkable_table_saved[1], 77);
    // The hotspot saved table is copied under either option.
    EXPECT_EQ(zone_hotspot_table_saved[2], 3);

    calls.clear();
    // The map is cleared first so the default order's single refresh can be seen to run before
    // decoding.
    std::memset(zone_map, 0, kZoneMapBytes);
    ASSERT_TRUE(load_room(loader()));
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "texts", "register", "refresh 255"}));
    EXPECT_EQ(block_size_table[70], 0u);
    EXPECT_EQ(zone_walkable_table_saved[1], 1);
}

TEST_F(RoomFile, ARoomMayCloseWalkAreasAfterTheZoneCopies) {
    write_room(forge::build_room_file(small_plan()));
    RoomLoader room = loader();
    // The hook runs after texts and before register, once the three walk tables are filled, so the
    // saved table still holds 2.
    room.after_zone_copies = close_area_two;
    ASSERT_TRUE(load_room(room));
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "texts", "after zone copies", "register", "refresh 255"}));
    EXPECT_EQ(zone_walkable_table_saved[2], 2);
    EXPECT_EQ(zone_walkable_table_initial[2], 0);
    EXPECT_EQ(zone_walkable_table[2], 0);
}

// A walk by the default walker from a player standing at (x0, y0).
void walk_from_standing(i16 x0, i16 y0, i16 x1, i16 y1) {
    // Builds one standing step at (x0, y0) facing 4, makes it path step 1 and the player's step,
    // then asks the zone graph walker for a route to (x1, y1).
    path_zone = walk_area_at(x0, y0);
    walk_target = WalkStep{};
    walk_target.facing = 4;
    walk_target.x = x0;
    walk_target.y = y0;
    last_path_step = Total_camino = 1;
    append_path_step();
    player_step = path_table[1];
    walk_via_zone_graph(x0, y0, x1, y1, 255, 0);
}

TEST_F(RoomFile, AZoneGraphThatCannotCarryAWalkIsReportedAtLoadAndLeavesThePlayerStanding) {
    RoomFilePlan plan = small_plan();
    // A route from area 1 to 2 that only repeats area 1 is traced at load without a box. A walk
    // along it adds nothing, while the way back still works.
    plan.graph.set_route(1, 2, {1, 1, 1});  // never reaches area 2
    write_room(forge::build_room_file(plan));
    // The trace goes to a file in the test directory, read back after trace_close.
    std::string trace = dir_ / "trace.txt";
    ASSERT_TRUE(trace_open(trace.c_str()));
    ASSERT_TRUE(load_room(loader()));
    trace_close();
    std::vector<u8> traced = test::read_file(trace);
    std::string text(traced.begin(), traced.end());
    EXPECT_NE(text.find("zone graph: no usable route from area 1 to area 2\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("from area 2 to area 1"), std::string::npos) << text;
    EXPECT_TRUE(boxes().empty());

    walk_from_standing(5, 10, 30, 10);
    EXPECT_EQ(Total_camino, 0);  // nothing appended after the step shown
    EXPECT_EQ(path_table[0].x, 5);
    EXPECT_EQ(path_table[0].frame, 0);

    // The route from 2 to 1 is sound: the walk ends at x 5 in area 1, and its first step after the
    // standing one is in area 2.
    walk_from_standing(30, 10, 5, 10);  // the other way round the graph holds
    EXPECT_EQ(path_table[Total_camino].x, 5);
    EXPECT_EQ(path_table[Total_camino].frame, 0);
    EXPECT_EQ(path_table[Total_camino].zone, 1);
    EXPECT_EQ(path_table[1].zone, 2);
}

// The zone data of another file: blocks 4-10 small banks, block 11 the zone
// map runs (zone 7 on the left, 8 on the right), block 12 the zone tables,
// then the zone graph.
Bytes other_zone_file() {
    RoomFilePlan plan = small_plan();
    for (int i = 0; i < 7; ++i) plan.banks.push_back(bank_of(6, static_cast<u8>(100 + i)));
    std::vector<u8> zones;
    for (int y = 0; y < kSmallHeight; ++y)
        for (int x = 0; x < kSmallWidth; ++x) zones.push_back(x < 10 ? 7 : 8);
    plan.banks.push_back(forge::build_zone_runs(zones));
    // The zone tables are four 256-byte tables in one 1024-byte block: walk areas at 0, hotspots
    // at 256 and light zones at 768.
    Bytes tables(1024, 0);
    tables[7] = 3;           // zone 7: walk area 3
    tables[8] = 4;           // zone 8: walk area 4
    tables[256 + 8] = 5;     // zone 8: hotspot 5
    tables[256 + 9] = 31;    // beyond the hotspots
    tables[768 + 7] = 9;     // zone 7: light zone 9
    plan.banks.push_back(tables);
    forge::ZoneGraph graph;
    // One crossing each way between areas 3 and 4, with direct routes, so validate_zone_graph
    // finds nothing to report.
    graph.add_crossing(3, 4, 9, 5);
    graph.add_crossing(4, 3, 10, 5);
    graph.set_route(3, 4, {4});
    graph.set_route(4, 3, {3});
    plan.banks.push_back(graph.bytes());
    return forge::build_room_file(plan);
}

// A room that takes its zone map, zone tables and graph from another file
// after reading its own, one step at a time.
bool load_with_zones_from(const char* other) {
    RoomLoader room;
    room.shows_player = false;
    // Every failure returns through abandon_room_load, passing the file open at that point or
    // nullptr.
    begin_room_load(room);
    init_data();
    FILE* f = open_room_file(kName);
    if (!f) return abandon_room_load(nullptr);
    // Banks are read from the room's own file up to its first empty block.
    if (!read_room_tables(f, true) || !read_room_pictures(f, true) || !read_room_banks_until_empty(f, 4))
        return abandon_room_load(f);
    std::fclose(f);
    FILE* g = open_room_data_file(other);
    if (!g) return abandon_room_load(nullptr);
    // Reading the other file's tables replaces the block tables, so block 11 and the blocks after
    // it are the other file's.
    if (!read_room_tables(g, true) || !read_room_zone_blocks(g, 11, true)) return abandon_room_load(g);
    std::fclose(g);
    // Conversion, zone copies and decoding come after both files are read, so they work on the
    // room's own pictures and the other file's zones.
    convert_room_pictures();
    copy_room_zone_tables(true);
    decode_zone_map();
    finish_room_load();
    return true;
}

// A crossing point beyond the room's right or bottom edge is moved to the
// nearest point inside, so that no walk detours through it.
TEST_F(RoomFile, CrossingPointsOutsideTheRoomAreMovedInside) {
    RoomFilePlan plan = small_plan();
    // The plan's own crossing from 1 to 2, (19, 10), stays first, so the added ones are second in
    // their lists. An x of width + 40 becomes width - 1, a y of 60000 becomes height - 1, and the
    // other coordinate is kept.
    plan.graph.add_crossing(1, 2, kSmallWidth + 40, 5);
    plan.graph.add_crossing(2, 1, 3, 60000);
    write_room(forge::build_room_file(plan));
    ASSERT_TRUE(load_room(loader()));
    EXPECT_EQ(zone_waypoints[1][2][0].x, 19);  // inside: as stored
    EXPECT_EQ(zone_waypoints[1][2][0].y, 10);
    EXPECT_EQ(zone_waypoints[1][2][1].x, kSmallWidth - 1);
    EXPECT_EQ(zone_waypoints[1][2][1].y, 5);
    EXPECT_EQ(zone_waypoints[2][1][1].x, 3);
    EXPECT_EQ(zone_waypoints[2][1][1].y, kSmallHeight - 1);
    EXPECT_EQ(zone_waypoints[2][1][2].x, kCrossingListEnd);
}

TEST_F(RoomFile, ARoomMayReadItsZoneDataFromAnotherFile) {
    RoomFilePlan plan = small_plan();
    plan.banks = {bank_of(10, 1), bank_of(20, 2)};
    write_room(forge::build_room_file(plan));
    write_room(other_zone_file(), "RESOURCE.001");
    ASSERT_TRUE(load_with_zones_from("RESOURCE.001"));
    EXPECT_TRUE(boxes().empty());
    // The room's own picture and banks...
    EXPECT_EQ(background_pixels[5], background_pixel(5, 0));
    EXPECT_EQ(sprite_pool_offsets[4], 0u);
    EXPECT_EQ(sprite_pool_offsets[5], 10u);
    EXPECT_EQ(sprite_pool_end, 30u);
    // 10 is bank 5's offset, and the bank's first byte is its seed, 2.
    EXPECT_EQ(sprite_pool[10], 2);
    // ...and the other file's zones.
    EXPECT_EQ(zone_map[9], 7);
    EXPECT_EQ(zone_map[10], 8);
    EXPECT_EQ(zone_map[kSmallWidth * kSmallHeight - 1], 8);
    EXPECT_EQ(zone_walkable_table[7], 3);
    EXPECT_EQ(zone_walkable_table_saved[8], 4);
    // Zone 1 of the room's own table is gone, because the other file's tables replace it.
    EXPECT_EQ(zone_walkable_table[1], 0);
    EXPECT_EQ(zone_hotspot_table_saved[8], 5);
    // Hotspot 31 in the other file reads as 0.
    EXPECT_EQ(zone_hotspot_table[9], 0);
    EXPECT_EQ(light_zone_table[7], 9);
    EXPECT_EQ(zone_waypoints[3][4][0].x, 9);
    // The room's own graph is cleared, so its list from 1 to 2 is empty.
    EXPECT_EQ(zone_waypoints[1][2][0].x, kCrossingListEnd);
    EXPECT_EQ(zone_routes[4][3][0], 3);
    EXPECT_EQ(validate_zone_graph(), 0u);

    // The other file missing, or its zone map beyond its buffer: refused,
    // and the room's banks stay as they were read.
    for (const char* what : {"missing", "damaged"}) {
        SCOPED_TRACE(what);
        plat::headless::clear_message_boxes();
        room_id = 1100;
        // Both cases write this damaged file; the missing case then asks for a name that was never
        // written.
        Bytes other = other_zone_file();
        // The size entry of block 11 in a file of 14 entries.
        for (int i = 0; i < 4; ++i) other[4 + 14 * 4 + 4 * 11 + i] = static_cast<u8>((kZoneMapRleBytes + 3) >> (8 * i));
        // The offset skips the 4-byte length and 14 four-byte entries to reach the size table.
        // kZoneMapRleBytes + 3 is larger than the zone map buffer.
        write_room(other, "RESOURCE.002");
        EXPECT_FALSE(load_with_zones_from(std::string(what) == "missing" ? "RESOURCE.X77" : "RESOURCE.002"));
        EXPECT_EQ(room_id, kRoomFailedId);
        EXPECT_EQ(boxes().size(), 1u);
        EXPECT_EQ(sprite_pool_offsets[5], 10u);
        EXPECT_EQ(busy_icon_on.load(), 0u);
    }
}

TEST_F(RoomFile, ARoomMayAppendBlocksOfItsOwn) {
    RoomFilePlan plan = small_plan();
    // The empty third block ends the until-empty read at bank 6, so banks 6 and 7 are free.
    plan.banks = {bank_of(10, 1), bank_of(20, 2), {}};
    write_room(forge::build_room_file(plan));
    RoomLoader room = loader();
    ASSERT_TRUE(load_room(room));
    // The zone map runs and the zone tables kept as the banks after the last.
    const u32 runs = zone_map_rle_bytes;
    ASSERT_TRUE(append_room_bank(6, zone_map_rle, runs));
    ASSERT_TRUE(append_room_bank(7, zone_walkable_table, 256));
    // Appended banks go at sprite_pool_end. With banks of 10 and 20 bytes that is 30, and bank 7
    // follows the runs.
    EXPECT_EQ(sprite_pool_offsets[6], 30u);
    EXPECT_EQ(sprite_pool_offsets[7], 30u + runs);
    EXPECT_EQ(sprite_pool_end, 30u + runs + 256);
    EXPECT_EQ(std::memcmp(sprite_pool + 30, zone_map_rle, runs), 0);
    // Byte 2 of the walk table copy holds 2, because zone 2 of the small room is walk area 2.
    EXPECT_EQ(sprite_pool[30 + runs + 2], 2);
    // Past the pool's end or the tables: refused, nothing recorded.
    plat::headless::clear_message_boxes();
    // A size of kSpritePoolLimitOffset from the current end passes the pool's limit, and bank
    // kSpritePoolBanks lies past the offset table. Both set room_id to kRoomFailedId.
    EXPECT_FALSE(append_room_bank(8, sprite_pool, kSpritePoolLimitOffset));
    EXPECT_FALSE(append_room_bank(kSpritePoolBanks, zone_map_rle, 1));
    EXPECT_EQ(sprite_pool_offsets[8], kNoBank);
    EXPECT_EQ(sprite_pool_end, 30u + runs + 256);
    EXPECT_EQ(room_id, kRoomFailedId);
}

// Blocks 4-6 small data banks; blocks 7 and 8 a sprite set and a data block,
// blocks 9 and 10 a shorter pair of the same kinds.
RoomFilePlan pairs_plan() {
    RoomFilePlan plan = small_plan();
    forge::SpriteFrame frame;
    frame.runs.push_back({0, 0, 1, {0xF800}, {77}});
    frame.runs.push_back({1, 0, 0, {0xFFFF}, {}});
    frame.runs.push_back({2, 0, 0, {0x07E0, 0x07E0}, {}});
    // Blocks 4-6 are 10 bytes each, so both loads below place bank 7 at 30. Block 9 is the
    // conversion plan's first set, shorter than block 7.
    plan.banks = {bank_of(10, 1), bank_of(10, 2), bank_of(10, 3), forge::build_sprite_set({frame}), bank_of(30, 5),
                  conversion_plan().banks[0], bank_of(12, 6)};
    return plan;
}

TEST_F(RoomFile, BlocksReadAtAPlaceTakeTheirOwnSizes) {
    const RoomFilePlan plan = pairs_plan();
    const u32 long_set = static_cast<u32>(plan.banks[3].size()), short_set = static_cast<u32>(plan.banks[5].size());
    ASSERT_GT(long_set, short_set);
    write_room(forge::build_room_file(plan));
    use_555();
    RoomLoader room = loader();
    room.bank_form = BANKS_FIXED_COUNT;
    room.sprite_sets = {1, {7}};

    // An entry that reads the short pair in the place of banks 7 and 8, appended.
    room.bank_count = 3;
    // Blocks 9 and 10 go at the running end as banks 7 and 8.
    room.alternative_banks = [](FILE* f) { return read_room_blocks_at(f, 9, 2, sprite_pool_end, 7); };
    ASSERT_TRUE(load_room(room));
    EXPECT_EQ(sprite_pool_offsets[7], 30u);
    EXPECT_EQ(sprite_pool_offsets[8], 30u + short_set);
    // The end grows by each block's own size: 30, then the short set, then 12.
    EXPECT_EQ(sprite_pool_end, 30u + short_set + 12);
    EXPECT_EQ(set_pixels(7), (std::vector<u32>{0x7FFF, 9, 0x03E0}));  // converted once
    // Bank 8 starts with seed 6, so it is the short pair's data block.
    EXPECT_EQ(sprite_pool[30 + short_set], 6);

    // The normal pair, and during play the short pair read again from bank
    // 7's place: each block with its own size, bank 8 right after bank 7,
    // the running end where it was.
    room.bank_count = 5;
    room.alternative_banks = nullptr;
    ASSERT_TRUE(load_room(room));
    EXPECT_EQ(set_pixels(7), (std::vector<u32>{0x7C00, 77, 0x7FFF}));
    // Banks 4-6, the long set and the 30-byte block put the end at 30 + long_set + 30.
    const u32 end = sprite_pool_end;
    EXPECT_EQ(end, 30u + long_set + 30);
    // This repeats a reload during play: busy icon on, block tables read before the blocks,
    // conversion after, icon off.
    show_busy_icon();
    FILE* f = open_room_data_file(kName);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(read_room_tables(f, true));
    // Placed at bank 7's offset rather than at the end, so the end stays where it was.
    ASSERT_TRUE(read_room_blocks_at(f, 9, 2, sprite_pool_offsets[7], 7));
    std::fclose(f);
    convert_room_pictures();
    hide_busy_icon();
    EXPECT_EQ(sprite_pool_offsets[7], 30u);
    EXPECT_EQ(sprite_pool_offsets[8], 30u + short_set);
    EXPECT_EQ(sprite_pool_end, end);
    EXPECT_EQ(set_pixels(7), (std::vector<u32>{0x7FFF, 9, 0x03E0}));
    Bytes data = bank_of(12, 6);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), sprite_pool + 30 + short_set));  // data: as stored
    EXPECT_TRUE(boxes().empty());

    // Beyond the pool's end, or beyond the block tables: refused, nothing recorded.
    f = open_room_data_file(kName);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(read_room_tables(f, true));
    // A place 50 bytes before the limit can't hold the long pair, and block 79 lies past this
    // file's block tables. Bank 7 keeps offset 30, and the two refusals leave one box in all.
    EXPECT_FALSE(read_room_blocks_at(f, 7, 2, kSpritePoolLimitOffset - 50, 7));
    EXPECT_FALSE(read_room_blocks_at(f, 79, 2, sprite_pool_end, 7));
    EXPECT_EQ(sprite_pool_offsets[7], 30u);
    EXPECT_EQ(room_id, kRoomFailedId);
    EXPECT_EQ(boxes().size(), 1u);
    std::fclose(f);
}

// A file changed after it was built.
struct Damage {
    // One way to spoil a built file. width replaces the room width that init_data sets.
    const char* what;
    void (*apply)(Bytes& file);
    bool tables_untouched;  // refused before anything was read into the room's tables
    u16 width = kSmallWidth;
};

// Writes v little-endian, as the file stores its lengths and sizes.
void put32(Bytes& f, size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<u8>(v >> (8 * i));
}
// The size entry of a block (the tables of a file built with 5 entries).
void set_size(Bytes& f, int block, u32 v) { put32(f, 4 + 5 * 4 + 4 * block, v); }

// Each case must fail with one box starting with the damaged-file line and giving a reason. It
// must set room_id to kRoomFailedId, leave the busy icon off and never reach register.
TEST_F(RoomFile, DamagedFilesAreRefusedAndTheGameGoesToTheMainMenu) {
    // Offset 0 holds the table length in bytes: 22 is not a multiple of 4, 324 is 81 entries and 8
    // is only two. The file built here has five entries, blocks 0-4.
    const Damage damages[] = {
        {"a table length not a multiple of 4", [](Bytes& f) { put32(f, 0, 22); }, true},
        {"a table length beyond 80 entries", [](Bytes& f) { put32(f, 0, 324); }, true},
        {"tables without blocks 0-2", [](Bytes& f) { put32(f, 0, 8); }, true},
        {"a file cut in its tables", [](Bytes& f) { f.resize(30); }, true},
        {"a file cut in the background", [](Bytes& f) { f.resize(4 + 40 + 100); }, true},
        {"a file cut in the zone graph", [](Bytes& f) { f.resize(f.size() - 200000); }, true},
        {"a file cut in a bank", [](Bytes& f) { f.resize(f.size() - 1); }, false},
        {"a background larger than its picture", [](Bytes& f) { set_size(f, 0, kBackgroundBytes + 2); }, true},
        {"a zone map larger than its buffer", [](Bytes& f) { set_size(f, 1, kZoneMapRleBytes + 3); }, true},
        {"zone tables larger than their area", [](Bytes& f) { set_size(f, 2, 1025); }, true},
        {"a bank beyond the pool's end", [](Bytes& f) { set_size(f, 4, 0x7FFFFFFF); }, false},
        {"a room too large for the pictures", [](Bytes&) {}, true, 3000},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        plat::headless::clear_message_boxes();
        RoomFilePlan plan = small_plan();
        plan.banks = {bank_of(100, 3)};
        Bytes file = forge::build_room_file(plan);
        d.apply(file);
        write_room(file);
        // Marker pixels and walk table values show whether a refused load wrote anything.
        for (u32 i = 0; i < kSmallWidth * kSmallHeight; ++i) background_pixels[i] = 0x5555;
        std::memset(zone_walkable_table, 0x66, 256);
        room_id = 1100;
        // A width of 3000 goes with height 600; the other cases keep the small size.
        size_to_set[0] = d.width;
        size_to_set[1] = 600;
        if (d.width == kSmallWidth) size_to_set[1] = kSmallHeight;

        EXPECT_FALSE(load_room(loader()));
        EXPECT_EQ(room_id, kRoomFailedId);
        // The file is there: the box says it is damaged, and why.
        ASSERT_EQ(boxes().size(), 1u);
        const std::string prefix = "ERROR: File damaged: RESOURCE\\RESOURCE.X09\n";
        EXPECT_EQ(boxes()[0].rfind(prefix, 0), 0u) << boxes()[0];
        // More than a few characters after the prefix show that a reason is given.
        EXPECT_GT(boxes()[0].size(), prefix.size() + 5) << boxes()[0];
        EXPECT_EQ(busy_icon_on.load(), 0u);
        EXPECT_EQ(std::find(calls.begin(), calls.end(), "register"), calls.end());
        if (d.tables_untouched) {
            EXPECT_EQ(background_pixels[0], 0x5555);
            EXPECT_EQ(zone_walkable_table[1], 0x66);
        }
        calls.clear();
    }
}

TEST_F(RoomFile, BanksTheFileLacksAreRefused) {
    RoomFilePlan plan = small_plan();
    // The file holds blocks 4 and 5 only. Both a fixed count of 3 (blocks 4-6) and a run of blocks
    // 5 and 6 ask for block 6, so the load is refused and bank 6 stays kNoBank.
    plan.banks = {bank_of(10, 1), bank_of(10, 2)};  // blocks 4 and 5 of 6
    write_room(forge::build_room_file(plan));
    const RoomBankRun run{5, 2};
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form ? "a run" : "a fixed count");
        plat::headless::clear_message_boxes();
        room_id = 1100;
        RoomLoader room = loader();
        room.bank_form = form ? BANKS_IN_RUNS : BANKS_FIXED_COUNT;
        room.bank_count = 3;
        room.bank_runs = &run;
        room.bank_run_count = 1;
        EXPECT_FALSE(load_room(room));
        EXPECT_EQ(room_id, kRoomFailedId);
        EXPECT_EQ(boxes().size(), 1u);
        EXPECT_EQ(sprite_pool_offsets[6], kNoBank);
    }
}

TEST_F(RoomFile, AMissingFileIsReportedAndReadsNothing) {
    for (u32 i = 0; i < kSmallWidth * kSmallHeight; ++i) background_pixels[i] = 0x5555;
    std::memset(zone_walkable_table, 0x66, 256);
    EXPECT_FALSE(load_room(loader("RESOURCE.X77")));
    EXPECT_EQ(boxes(), (std::vector<std::string>{"ERROR: File not found: RESOURCE\\RESOURCE.X77"}));
    EXPECT_EQ(room_id, kRoomFailedId);
    EXPECT_EQ(background_pixels[0], 0x5555);
    EXPECT_EQ(zone_walkable_table[1], 0x66);
    EXPECT_EQ(busy_icon_on.load(), 0u);
    // Only init and texts are logged: the file is looked for after the text hook, and its failure
    // stops the load before register.
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "texts"}));
    // A reload of banks during play finds it missing the same way.
    plat::headless::clear_message_boxes();
    room_id = 1100;
    // reload_room_banks reports the missing file the same way, with one box and kRoomFailedId.
    EXPECT_FALSE(reload_room_banks("RESOURCE.X77", 7, 4, 2));
    EXPECT_EQ(room_id, kRoomFailedId);
    EXPECT_EQ(boxes().size(), 1u);
}

}  // namespace
