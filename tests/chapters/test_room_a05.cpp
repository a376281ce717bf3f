// Room A05, the beach: its constants and hooks, the loader on the forged
// RESOURCE.A05, the refresh, the render's layers, the walk's leg facings,
// every handler and entry, the resumed path and the texts; then whole
// headless runs on the demo data.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chapters/a/common_block.h"
#include "chapters/a/room_a05.h"
#include "chapters/common/depth.h"
#include "chapters/common/phrase_handlers.h"
#include "chapters/common/room_frame.h"
#include "chapters/common/sequence.h"
#include "chapters/common/snaps.h"
#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "game/archive_pictures.h"
#include "platform/headless.h"
#include "scene/camera.h"
#include "scene/clicks.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/phrases.h"
#include "scene/player_draw.h"
#include "scene/player_scale.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/text_tables.h"
#include "scene/walk.h"
#include "shell/chapter_start.h"
#include "tests/chapters/room_fixture.h"
#include "tests/support/random_draws.h"
#include "tests/support/demo_data.h"
#include "tests/support/text_sets.h"
#include "tools/forge/demo.h"
#include "tools/forge/demo_chapter_a.h"
#include "tools/forge/demo_stock_phrases.h"
#include "tools/forge/inventory.h"
#include "tools/forge/phrases.h"
#include "tools/forge/room_a05.h"
#include "tools/forge/sound.h"

namespace {

// Every trace line reaches this through listen while the fixture's listener is set. load clears it
// after its first render, so tests see only the lines of their own steps.
std::vector<std::string> events;
void listen(const char* line) { events.push_back(line); }

// A prefix test: rfind at position 0 can only match at the start.
bool starts(const std::string& line, const std::string& head) { return line.rfind(head, 0) == 0; }

// Whether the events hold these heads in this order (others between them).
::testing::AssertionResult in_order(const std::vector<std::string>& lines, const std::vector<std::string>& heads) {
    // A greedy single pass: at moves on when a line starts with the next wanted head. For heads
    // {a, b} and lines a, x, b, at reaches 2 and the check passes. A failure names the first head
    // not found and dumps every line.
    size_t at = 0;
    for (const std::string& line : lines)
        if (at < heads.size() && starts(line, heads[at])) ++at;
    if (at == heads.size()) return ::testing::AssertionSuccess();
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return ::testing::AssertionFailure() << "missing \"" << heads[at] << "\" (after " << at << " found) in:\n"
                                         << all;
}
// Counts by prefix, so "sequence" also counts "sequence 28 8" and every other sequence line.
int count(const std::string& head) {
    int n = 0;
    for (const std::string& line : events) n += starts(line, head);
    return n;
}
// The room lines said, as "p/v".
std::vector<std::string> room_lines() {
    // Only say lines of mode 1 count; lines that don't scan three numbers are skipped. "say 1 4 0"
    // becomes "4/0".
    std::vector<std::string> out;
    for (const std::string& line : events) {
        unsigned mode, key1, key2;
        if (std::sscanf(line.c_str(), "say %u %u %u", &mode, &key1, &key2) == 3 && mode == 1)
            out.push_back(std::to_string(key1) + "/" + std::to_string(key2));
    }
    return out;
}

using test::Draw;
using test::force;
// Predicates on a draw r, passed to force. below(50) accepts 37 and 149 (149 % 100 is 49).
// at_least is its exact complement.
Draw below(int p) {
    return [p](int r) { return r % 100 < p; };
}
Draw at_least(int p) {
    return [p](int r) { return r % 100 >= p; };
}

// The slot is read from object_slot before take_object_from_slot empties it.
void hold(u8 object) {
    held_object_slot = object_slot[object];
    held_object.store(object);
    take_object_from_slot(held_object_slot);
}
void carry(std::initializer_list<u8> objects) {
    for (u8 o : objects) add_inventory_object(o);
}

class RoomA05 : public test::RoomTest {
   protected:
    // A fatal failure in start_room stops here, so the chapter state is never reset on a room that
    // did not start. The handler table is cleared before chapter_a_init_objects fills it.
    void SetUp() override {
        RoomTest::SetUp();
        start_room(1051, 1);
        if (HasFatalFailure()) return;
        reset_chapter_a_state();
        load_chapter_a_set();
        clear_handler_table();
        chapter_a_init_objects();
        reset_room_hooks();
        events.clear();
        set_trace_listener(listen);
    }
    void TearDown() override {
        // The listener is cleared first, so lines from stopping sound and the timer don't reach
        // events.
        set_trace_listener(nullptr);
        stop_sound();
        plat::stop_timer();
        EngineTest::TearDown();
    }
    // The room loaded and the player standing at a point.
    void load(u16 id = 1051, i16 x = 699, i16 y = 408, u8 facing = 5) {
        room_id = id;
        ASSERT_TRUE(room_a05_load());
        walk_to(x, y, facing, 0, -1);
        drawn_scroll_x = 32767;
        room_render_hook();
        events.clear();
    }
    // A handler slot run to its end, its last line included.
    void run(u16 slot) {
        // Waiting for the speech to end lets the handler's last line reach events before the test
        // checks them.
        call_handler(slot);
        wait_while_speaking();
    }
};

// --- constants, hooks, slots ------------------------------------------------------------------

TEST_F(RoomA05, ConstantsHooksAndSlots) {
    load();
    EXPECT_EQ(room_width, 1924);
    EXPECT_EQ(room_height, 600);
    EXPECT_EQ(scroll_min_x, 100);
    EXPECT_EQ(scroll_max_x, 800);
    EXPECT_EQ(scroll_anchor_x, 470);
    // These figures fit scroll = 100 + (x − 470) × 0.721649, truncated; the factor is close to 700
    // / 970. Player x 962 gives 100 + 492 × 0.721649 ≈ 455.05, so scroll 455, as the render test
    // expects.
    EXPECT_FLOAT_EQ(scroll_factor_x, 0.721649f);
    EXPECT_EQ(scroll_min_y, 0);
    EXPECT_EQ(scroll_max_y, 0);
    EXPECT_FLOAT_EQ(scroll_factor_y, 0.0f);
    EXPECT_EQ(depth_split_y_a[0], 408);
    EXPECT_EQ(depth_split_y_b[0], 472);
    EXPECT_EQ(depth_scale_at_a[0], 111);
    EXPECT_EQ(depth_scale_at_b[0], 170);
    EXPECT_EQ(depth_split_y_a[1], 325);
    EXPECT_EQ(depth_scale_at_a[1], 75);
    // The lower line runs through (408, 111) and (472, 170): slope 59 / 64 = 0.921875, offset 170
    // − 472 × 0.921875 = −265.125. The upper line runs through (325, 75) and (408, 111): slope 36
    // / 83 ≈ 0.433735.
    EXPECT_FLOAT_EQ(depth_slope_1, 0.921875f);
    EXPECT_FLOAT_EQ(depth_offset_1, -265.125f);
    EXPECT_FLOAT_EQ(depth_slope_2, 0.433735f);
    EXPECT_FLOAT_EQ(depth_offset_2, -65.9639f);
    // Row 0 is only a filler; the loop reads zones 1 to 4.
    const u8 tints[5][4] = {{0}, {80, 90, 90, 100}, {70, 80, 80, 100}, {60, 70, 70, 100}, {55, 65, 65, 100}};
    for (int zone = 1; zone <= 4; ++zone) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(light_tints[zone][c], tints[zone][c]) << zone;
        EXPECT_EQ(zone_shadow_colours[zone], 0);
    }

    EXPECT_EQ(room_wait_hook, room_a05_wait);
    EXPECT_EQ(room_render_hook, room_a05_render);
    EXPECT_EQ(room_depth_hook, depth_scale_split_a);
    EXPECT_EQ(room_shear_hook, return_zero_float);
    EXPECT_EQ(room_walk_hook, room_a05_walk);
    EXPECT_EQ(room_walk_snap_hook, snap_to_walkable);
    EXPECT_EQ(room_sound_detail_hook, do_nothing);

    const std::pair<u16, void (*)()> shared[] = {{302, say_room_phrase_1},  {304, say_room_phrase_2},
                                                 {309, say_room_phrase_6},  {314, say_room_phrase_11},
                                                 {319, say_room_phrase_15}};
    for (auto [slot, fn] : shared) EXPECT_EQ(handler_table[slot], fn) << slot;
    // 329 lies outside the loop's 301..328 range, so it is checked only here.
    for (u16 slot : {303, 310, 317, 326, 329}) EXPECT_EQ(handler_table[slot], do_nothing) << slot;
    // Inside 301..328, do_nothing is required exactly on the four unused slots, and every other
    // slot must hold something else.
    for (u16 slot = 301; slot <= 328; ++slot) {
        bool unused = slot == 303 || slot == 310 || slot == 317 || slot == 326;
        EXPECT_EQ(handler_table[slot] == do_nothing, unused) << slot;
    }

    // The hotspot records.
    test::expect_hotspot_records({
        {1, 699, 408, 699, 408, 1, 4, 4, 2, 1}, {2, 30, 459, 30, 459, 0, 4, 4, 4, 0},
        {3, 1890, 450, 1890, 450, 0, 4, 4, 5, 1}, {4, 590, 435, 590, 435, 7, 1, 4, 6, 0},
        {5, 0, 0, 276, 290, 0, 1, 1, 0, 0},     {6, 954, 327, 954, 330, 3, 1, 1, 0, 0},
        {7, 0, 0, 0, 0, 0, 1, 1, 0, 0},         {8, 1428, 417, 1392, 391, 7, 1, 1, 0, 0},
        {9, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    });
}

TEST_F(RoomA05, ActionTablesWithEveryExceptionRow) {
    load();
    struct Cell {
        u8 h, mode;
        u16 slot, approach;
    };
    // Each cell is hotspot h and cursor mode: the handler slot it runs, then its approach mode.
    const Cell cells[] = {
        {0, 0, 1, 2},     {1, 1, 304, 0},   {1, 4, 301, 1},   {2, 1, 305, 0},   {2, 4, 306, 0},
        {3, 1, 307, 0},   {3, 4, 308, 3},   {4, 1, 311, 1},   {4, 4, 312, 65535}, {5, 1, 313, 0},
        {5, 2, 314, 0},   {6, 1, 315, 0},   {6, 2, 316, 0},   {7, 1, 318, 65535}, {7, 2, 319, 65535},
        {8, 1, 320, 0},   {8, 2, 321, 0},
    };
    for (const Cell& c : cells) {
        EXPECT_EQ(hotspot_actions[c.h][c.mode].slot, c.slot) << int(c.h) << "/" << int(c.mode);
        EXPECT_EQ(hotspot_actions[c.h][c.mode].approach_mode, c.approach) << int(c.h) << "/" << int(c.mode);
    }
    const Cell exceptions[] = {
        {1, 4, 309, 0},  {1, 6, 35, 0},     {4, 7, 322, 65535}, {4, 8, 325, 1},     {5, 4, 309, 0},
        {11, 4, 323, 1}, {11, 7, 328, 65535}, {14, 2, 69, 0},   {14, 3, 69, 0},     {14, 4, 302, 0},
        {16, 4, 324, 65535}, {18, 7, 327, 65535},
    };
    // In the exceptions, h holds the object and mode holds the hotspot. By default, hotspot 0
    // gives {1, 2}, hotspot 9 gives {0, 65535} and every other hotspot gives {1, 0}. A matching
    // exception replaces that: object 4 on hotspot 8 gives {325, 1}.
    for (u8 object = 1; object <= 19; ++object)
        for (u8 h = 0; h <= 9; ++h) {
            HotspotAction want = h == 0 ? HotspotAction{1, 2} : h == 9 ? HotspotAction{0, 65535} : HotspotAction{1, 0};
            for (const Cell& e : exceptions)
                if (e.h == object && e.mode == h) want = {e.slot, e.approach};
            EXPECT_EQ(item_hotspot_actions[object][h].slot, want.slot) << int(object) << " on " << int(h);
            EXPECT_EQ(item_hotspot_actions[object][h].approach_mode, want.approach_mode)
                << int(object) << " on " << int(h);
        }
}

// --- the loader -------------------------------------------------------------------------------

TEST_F(RoomA05, TheLoaderReadsBanksToTheFirstEmptyOneAndClosesAreas4And5) {
    load();
    // Banks 4 to 31 are filled and bank 32 is empty, so reading stops at the first empty bank.
    for (u8 bank = 4; bank <= 31; ++bank) EXPECT_NE(sprite_pool_offsets[bank], kNoBank) << int(bank);
    EXPECT_EQ(sprite_pool_offsets[32], kNoBank);
    for (u8 bank : {5, 6, 7, 8}) EXPECT_EQ(room_bank_kinds[bank], BANK_RUN_LIST) << int(bank);
    for (u8 bank : {9, 11, 14, 16, 18, 20, 22, 24, 26, 28, 30}) {
        EXPECT_EQ(room_bank_kinds[bank], BANK_SPRITE_SET) << int(bank);
        EXPECT_EQ(room_bank_frames(bank), forge::room_a05_frames(bank)) << int(bank);
    }
    for (u8 bank : {4, 10, 12, 13, 15, 31}) EXPECT_EQ(room_bank_kinds[bank], BANK_DATA) << int(bank);
    // Areas 4 and 5 are closed to clicks, kept for walks.
    for (int zone = 1; zone < 256; ++zone) {
        u8 area = zone_walkable_table_saved[zone];
        EXPECT_EQ(zone_walkable_table[zone], area == 4 || area == 5 ? 0 : area) << zone;
        EXPECT_EQ(zone_walkable_table_initial[zone], zone_walkable_table[zone]) << zone;
    }
    EXPECT_EQ(zone_walkable_table_saved[4], 4);
    EXPECT_EQ(zone_walkable_table_saved[5], 5);
    // -1: the loader sets no occluder bank over the player.
    EXPECT_EQ(player_occluder_bank, -1);
}

TEST_F(RoomA05, ClicksIntoAreas4And5SnapOntoOtherGroundButWalksCrossThem) {
    load();
    // Clicks at row 400 in columns 850 and 1200 keep their x and drop to the first row below the
    // closed areas.
    for (i16 x : {850, 1200}) {
        i16 sx = x, sy = 400;
        snap_to_walkable(&sx, &sy);
        EXPECT_EQ(sx, x);
        EXPECT_EQ(sy, forge::kRoomA05ClosedAreaLastRow + 1);
        EXPECT_NE(walk_area_at(sx, sy), 4);
        EXPECT_NE(walk_area_at(sx, sy), 5);
    }
    // A column without any walkable row keeps the player where it stands.
    u8 saved[256];
    // Area 1 is closed as well, which leaves column 300 with no walkable row. The table is
    // restored afterwards so the walk below sees the real ground.
    std::memcpy(saved, zone_walkable_table, sizeof saved);
    for (int zone = 0; zone < 256; ++zone)
        if (zone_walkable_table[zone] == 1) zone_walkable_table[zone] = 0;
    i16 cx = 300, cy = 100;
    snap_to_walkable(&cx, &cy);
    // The snap falls back to where load put the player.
    EXPECT_EQ(cx, 699);
    EXPECT_EQ(cy, 408);
    std::memcpy(zone_walkable_table, saved, sizeof saved);
    // The door to the right jungle: the path passes both closed areas.
    start_scripted_walk(1890, 450, 255, 0);
    // The scripted walk crosses both areas that clicks cannot reach.
    EXPECT_EQ(player_step.x, 1890);
    EXPECT_EQ(player_step.y, 450);
    // The tables are as the click rule wants them afterwards.
    for (int zone = 1; zone < 256; ++zone) EXPECT_EQ(zone_walkable_table[zone], zone_walkable_table_initial[zone]);
}

TEST_F(RoomA05, TheWalkGivesItsOwnLegFacingsOnlyAroundArea6) {
    // Only (6, 5, false) gives 0 and only (6, 6, true) gives 4; 255 stands for no facing of the
    // room's own.
    EXPECT_EQ(room_a05_leg_facing(6, 5, false), 0);
    EXPECT_EQ(room_a05_leg_facing(6, 3, false), 255);
    EXPECT_EQ(room_a05_leg_facing(5, 6, false), 255);
    EXPECT_EQ(room_a05_leg_facing(6, 6, true), 4);
    EXPECT_EQ(room_a05_leg_facing(3, 3, true), 255);
    load(1052, 1890, 450);
    // Right to left through 6 into 5; then a walk that ends in area 6.
    auto plan = [](i16 x0, i16 y0, i16 x1, i16 y1) {
        // The player is placed at the start. The last path entry, if any, is dropped before
        // room_a05_walk plans from there.
        walk_to(x0, y0, 5, 0, -1);
        if (Total_camino > 0) --Total_camino;
        room_a05_walk(x0, y0, x1, y1, 255, 0);
    };
    // The steps that move (turns on the spot pass other facings), by area.
    auto moving_facings = [](u8 area) {
        std::vector<u8> out;
        // A step counts only if it moved from the step before and its frame is 1 to 12; turns on
        // the spot are left out.
        for (u16 i = 1; i <= Total_camino; ++i) {
            const WalkStep& s = path_table[i];
            const WalkStep& b = path_table[i - 1];
            if (s.zone == area && (s.x != b.x || s.y != b.y) && s.frame >= 1 && s.frame <= 12)
                out.push_back(s.facing);
        }
        return out;
    };
    auto all = [](const std::vector<u8>& v, u8 facing) {
        // An empty list fails, so a path that never moves through the area cannot pass.
        if (v.empty()) return false;
        for (u8 f : v)
            if (f != facing) return false;
        return true;
    };
    auto none = [](const std::vector<u8>& v, u8 facing) {
        for (u8 f : v)
            if (f == facing) return false;
        return true;
    };
    // From right to left, every moving step in area 6 faces 0, and no other area uses 0.
    plan(1890, 450, 300, 459);
    EXPECT_TRUE(all(moving_facings(6), 0));
    for (u8 area : {1, 2, 3, 4, 5}) EXPECT_TRUE(none(moving_facings(area), 0)) << int(area);
    // A walk that ends inside area 6 faces 4 there.
    plan(1890, 450, 1300, 430);
    EXPECT_TRUE(all(moving_facings(6), 4));
    // Left to right nothing of the room's own: the legs' facings come from
    // their slopes.
    plan(300, 459, 1890, 450);
    for (u8 area = 1; area <= 6; ++area) {
        EXPECT_TRUE(none(moving_facings(area), 0)) << int(area);
        EXPECT_TRUE(none(moving_facings(area), 4)) << int(area);
    }
}

TEST_F(RoomA05, DepthGoesThroughTheClampAboveTheUpperLine) {
    load();
    // The expected value is computed with the same float expression, so it rounds exactly as the
    // hook does instead of being written as 111.
    EXPECT_EQ(room_depth_hook(0, 408), static_cast<u16>(static_cast<f32>(408) * 0.433735f - 65.9639f));
    EXPECT_EQ(room_depth_hook(0, 472), 170);
    // The upper line falls to 0 near row 152; the scale never does.
    EXPECT_EQ(room_depth_hook(0, 100), 1);
    EXPECT_EQ(room_depth_hook(0, 0), 1);
}

// --- refresh ----------------------------------------------------------------------------------

u8 zone_of_band(u8 hotspot) {
    // Band k of the forged bands is zone 11 + k. A hotspot that no band carries gives zone 0.
    for (int k = 0; k < 10; ++k)
        if (forge::kRoomA05Bands[k] == hotspot) return static_cast<u8>(11 + k);
    return 0;
}

TEST_F(RoomA05, EveryRefreshIndex) {
    load();
    // 255 on a fresh chapter.
    EXPECT_EQ(zone_hotspot_table[zone_of_band(4)], 0);
    EXPECT_EQ(zone_hotspot_table[zone_of_band(10)], 7);
    EXPECT_EQ(zone_hotspot_table[zone_of_band(6)], 0);
    EXPECT_EQ(zone_hotspot_table[zone_of_band(8)], 0);
    EXPECT_EQ(zone_hotspot_table[zone_of_band(9)], 0);
    EXPECT_EQ(a05_hatch_frame, 7);
    EXPECT_STREQ(hotspot_verb_texts[6][1], "UNTERSUCH DIE LUKE");
    // The string is split after the escape so the hex escape cannot take in the F letters that
    // follow it.
    EXPECT_STREQ(hotspot_verb_texts[6][2], "\xD6" "FFNE DIE LUKE");
    EXPECT_STREQ(hotspot_verb_texts[3][4], "GEH IN DEN DSCHUNGEL");
    EXPECT_EQ(item_hotspot_actions[4][8].approach_mode, 1);

    // Flag 2 switches hotspot 3's walk text.
    a05_flags[2] = 1;
    room_a05_refresh_objects(2);
    EXPECT_STREQ(hotspot_verb_texts[3][4], "GEH ZUR TREIBSANDZONE");

    // Below stage 2, band 4 stays silent and band 10 stays hotspot 7. At stage 2 both bands answer
    // as hotspot 4.
    for (u8 stage : {1, 2}) {
        a05_flags[3] = stage;
        room_a05_refresh_objects(3);
        EXPECT_EQ(zone_hotspot_table[zone_of_band(4)], stage == 2 ? 4 : 0);
        EXPECT_EQ(zone_hotspot_table[zone_of_band(10)], stage == 2 ? 4 : 7);
    }

    // With the lever pulled once and flag 4 set, band 6 answers, the hatch draws frame 0 and the
    // texts become the open hatch's. Clearing both restores the shut state.
    a08_lever_pulls = 1;
    a05_flags[4] = 1;
    room_a05_refresh_objects(4);
    EXPECT_EQ(zone_hotspot_table[zone_of_band(6)], 6);
    EXPECT_EQ(a05_hatch_frame, 0);
    EXPECT_STREQ(hotspot_verb_texts[6][1], "UNTERSUCH DAS BUGFACH");
    EXPECT_STREQ(hotspot_verb_texts[6][2], "SCHLIESS DIE LUKE");
    a08_lever_pulls = 0;
    a05_flags[4] = 0;
    room_a05_refresh_objects(4);
    EXPECT_EQ(zone_hotspot_table[zone_of_band(6)], 0);
    EXPECT_EQ(a05_hatch_frame, 7);
    EXPECT_STREQ(hotspot_verb_texts[6][2], "\xD6" "FFNE DIE LUKE");

    // Flag 6 opens hotspots 8 and 9 together.
    a05_flags[6] = 1;
    room_a05_refresh_objects(6);
    EXPECT_EQ(zone_hotspot_table[zone_of_band(8)], 8);
    EXPECT_EQ(zone_hotspot_table[zone_of_band(9)], 9);
    a05_flags[6] = 0;
    room_a05_refresh_objects(6);
    EXPECT_EQ(zone_hotspot_table[zone_of_band(8)], 0);

    // Flag 10 drops the walk from object 4 on hotspot 8 but keeps its slot.
    a05_flags[10] = 1;
    room_a05_refresh_objects(10);
    EXPECT_EQ(item_hotspot_actions[4][8].approach_mode, 0);
    EXPECT_EQ(item_hotspot_actions[4][8].slot, 325);
    // One index leaves the others alone.
    a05_flags[6] = 1;
    room_a05_refresh_objects(10);
    EXPECT_EQ(zone_hotspot_table[zone_of_band(8)], 0);
    // Hotspot 10 never answers after any refresh.
    room_a05_refresh_objects(255);
    for (int zone = 0; zone < 256; ++zone) EXPECT_NE(zone_hotspot_table[zone], 10) << zone;
}

// --- the render -------------------------------------------------------------------------------

TEST_F(RoomA05, ParallaxOffsetsTruncateAtEveryScroll) {
    struct Case {
        i16 scroll;
        i16 x5, x6, x7, x8;
    };
    // Scrolls 100 and 101 give the same offsets, and at 799 banks 6 to 8 still give 1: each offset
    // is truncated.
    const Case cases[] = {
        {100, 0, 175, 88, 350},
        {101, 0, 175, 88, 350},
        {455, -88, 87, 44, 173},
        {799, -174, 1, 1, 1},
        {800, -175, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a05_layer_offset(5, c.scroll), c.x5) << c.scroll;
        EXPECT_EQ(a05_layer_offset(6, c.scroll), c.x6) << c.scroll;
        EXPECT_EQ(a05_layer_offset(7, c.scroll), c.x7) << c.scroll;
        EXPECT_EQ(a05_layer_offset(8, c.scroll), c.x8) << c.scroll;
    }
    load();
    // The strips are drawn where their offsets put them.
    forge::RoomFilePlan plan = forge::room_a05_plan();
    // The x of each strip's left edge for banks 5 to 8, before its offset is added.
    const i16 strip_x[4] = {400, 700, 1000, 1300};
    // The camera follows the player: 100 at the left, 455 at x 962, 800 at the right.
    const struct {
        i16 player_x, scroll;
    } places[] = {{300, 100}, {962, 455}, {1600, 800}};
    for (const auto& p : places) {
        walk_to(p.player_x, 450, 5, 0, -1);
        drawn_scroll_x = 32767;
        room_a05_render();
        ASSERT_EQ(scroll_x, p.scroll);
        for (u8 bank = 5; bank <= 8; ++bank) {
            int x = strip_x[bank - 5] + a05_layer_offset(bank, p.scroll);
            // The strip's pixel on row 590 must differ from the background while the pixel left of
            // it is untouched, so the strip starts exactly at base plus offset.
            u16 strip = room_view_picture[590 * 1924 + x];
            EXPECT_NE(strip, plan.background[static_cast<size_t>(590) * 1924 + x]) << int(bank) << " " << p.scroll;
            EXPECT_EQ(room_view_picture[590 * 1924 + x - 1], plan.background[static_cast<size_t>(590) * 1924 + x - 1])
                << int(bank) << " " << p.scroll;
        }
    }
    // The scroll reaches its limit one pixel past x 1440: the camera truncates.
    walk_to(1440, 450, 5, 0, -1);
    update_camera();
    EXPECT_EQ(scroll_x, 799);
    walk_to(1441, 450, 5, 0, -1);
    update_camera();
    EXPECT_EQ(scroll_x, 800);
}

TEST_F(RoomA05, TheOccluderOverThePlayerFollowsTheirPlace) {
    const struct {
        i16 x, y;
        u8 bank;
    } cases[] = {{931, 389, 13}, {930, 389, 4}, {931, 390, 4}, {1500, 330, 13}, {699, 408, 4}};
    // The cases pin a corner: (931, 389) gives bank 13, while one less x or one more y gives bank
    // 4.
    for (const auto& c : cases) EXPECT_EQ(a05_occluder_bank(c.x, c.y), c.bank) << c.x << "," << c.y;
}

TEST_F(RoomA05, ObjectTwoTheHatchAndTheMagnifierAreDrawnFromTheFlags) {
    // The flags are set before load, so the loader's refresh and first render draw from them.
    a05_flags[3] = 1;
    a05_flags[6] = 1;
    a05_flags[4] = 1;
    load();
    EXPECT_EQ(a05_hatch_frame, 0);
    // A pixel counts as drawn if the view differs from the background there.
    auto drawn_at = [](i16 x, i16 y) { return room_view_picture[y * 1924 + x] != background_pixels[y * 1924 + x]; };
    // Frame 24 of set 22 at (590, 414), frame 86 of set 18 at (1380, 360), the hatch at (935, 300).
    EXPECT_TRUE(drawn_at(600, 420));
    EXPECT_TRUE(drawn_at(1390, 365));
    EXPECT_TRUE(drawn_at(945, 305));
    // Only objects two and the magnifier are cleared; flag 4 stays set, so the hatch is not
    // checked again.
    a05_flags[3] = 2;
    a05_flags[6] = 0;
    room_a05_render();
    EXPECT_FALSE(drawn_at(600, 420));
    EXPECT_FALSE(drawn_at(1390, 365));
}

TEST_F(RoomA05, AResumedGameRedrawsFromTheFlagsWithoutAnEntry) {
    a05_flags[3] = 1;
    a05_flags[6] = 1;
    a05_flags[4] = 1;
    room_id = 1051;
    // A pending chapter check makes the main take the resumed path, and the quit request ends its
    // loop on the first pass.
    chapter_check_flag = 1;
    // The loop's first pass ends the main at once.
    quit_requested.store(1);
    room_a05_main();
    // The globals outlive the test, so the quit request is cleared at once.
    quit_requested.store(0);
    EXPECT_TRUE(in_order(events, {"enter 1051 resumed"}));
    EXPECT_EQ(count("entry"), 0);
    EXPECT_EQ(count("sequence"), 0);
    EXPECT_EQ(count("sound music"), 0);
    // The resumed path clears the chapter check and runs no entry, sequence or music.
    EXPECT_EQ(chapter_check_flag, 0);
    EXPECT_EQ(a05_hatch_frame, 0);
    auto drawn_at = [](i16 x, i16 y) { return room_view_picture[y * 1924 + x] != background_pixels[y * 1924 + x]; };
    EXPECT_TRUE(drawn_at(600, 420));
    EXPECT_TRUE(drawn_at(1390, 365));
    EXPECT_TRUE(drawn_at(945, 305));
}

// --- handlers ---------------------------------------------------------------------------------

TEST_F(RoomA05, ShortHandlersByTheirConditions) {
    load();
    struct Case {
        u16 slot;
        std::function<void()> state;
        std::string line;
    };
    const std::vector<Case> cases = {
        {305, [] { a05_flags[1] = 0; }, "3/0"},
        {305, [] { a05_flags[1] = 1; }, "3/1"},
        {307, [] { a05_flags[2] = 0; }, "5/0"},
        {307, [] { a05_flags[2] = 1; }, "5/1"},
        {316, [] { a05_flags[4] = 0; }, "13/0"},
        {316, [] { a05_flags[4] = 1; }, "13/1"},
        {320, [] { object_story_state[1] = 0; }, "16/0"},
        {320, [] { object_story_state[1] = 1; }, "16/1"},
        {321, [] { object_story_state[1] = 0; }, "17/0"},
        {321, [] { object_story_state[1] = 2; }, "17/1"},
        {322, [] { object_story_state[1] = 1; a05_flags[6] = 0; }, "18/2"},
        {322, [] { object_story_state[1] = 0; a05_flags[6] = 0; }, "18/0"},
        {322, [] { object_story_state[1] = 0; a05_flags[6] = 1; }, "18/1"},
        {328, [] { a05_flags[6] = 0; }, "23/0"},
        {328, [] { a05_flags[6] = 1; }, "23/1"},
        {302, [] {}, "1/0"},
        {304, [] {}, "2/0"},
        {309, [] {}, "6/0"},
        {314, [] {}, "11/0"},
        {319, [] {}, "15/0"},
    };
    for (const Case& c : cases) {
        // The fixture is not reloaded between cases. Only events are reset, and each state lambda
        // sets the flags its handler is expected to read.
        events.clear();
        c.state();
        run(c.slot);
        EXPECT_EQ(room_lines(), std::vector<std::string>{c.line}) << c.slot;
    }
}

TEST_F(RoomA05, TurningHandlersClimbAndTheBeam) {
    // The player starts facing 7, so each handler must turn them.
    load(1051, 590, 435, 7);
    run(312);
    EXPECT_EQ(player_step.facing, 4);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"9/0"});
    events.clear();
    run(318);
    EXPECT_EQ(player_step.facing, 0);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"14/0"});
}

TEST_F(RoomA05, TheRightJungleLeavesForA11) {
    load();
    // The right jungle sets flag 2, which later switches hotspot 3's walk text, and changes rooms
    // without a line.
    run(308);
    EXPECT_EQ(a05_flags[2], 1);
    EXPECT_EQ(room_id, 1111);
    EXPECT_TRUE(room_lines().empty());
}

TEST_F(RoomA05, LookingAtTheWingByTheRandomNumbers) {
    load();
    // Two draws below 50 give both lines and at least a second between them. A second draw of 50
    // or more stops after 10/0. A first draw of 50 or more gives only 10/2.
    force({below(50), below(50)});
    u32 start = clock_ms();
    run(313);
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"10/0", "10/1"}));
    EXPECT_GE(clock_ms() - start, 1000u);
    events.clear();
    force({below(50), at_least(50)});
    run(313);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"10/0"});
    events.clear();
    force({at_least(50)});
    run(313);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"10/2"});
}

TEST_F(RoomA05, TheLeftJungleOutAndBackWithEffect44) {
    // The first visit (flag 1 clear) goes out and comes back: two lines around one effect. It sets
    // flag 1 and leaves the player where they started.
    load(1051, 300, 459, 3);
    run(306);
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"4/0", "4/1"}));
    EXPECT_EQ(a05_flags[1], 1);
    EXPECT_EQ(count("sound effect"), 1);
    EXPECT_TRUE(in_order(events, {"say 1 4 0", "sound effect", "say 1 4 1"}));
    EXPECT_EQ(player_step.x, 300);
    EXPECT_EQ(player_step.y, 459);

    events.clear();
    // Later visits: a draw below 20 gives 4/3 and 4/4 with one effect; any other draw gives 4/2
    // alone.
    force({below(20)});
    run(306);
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"4/3", "4/4"}));
    EXPECT_EQ(count("sound effect"), 1);
    events.clear();
    force({at_least(20)});
    run(306);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"4/2"});
}

TEST_F(RoomA05, EffectWaitEndsAtOnceWithoutAFreeVoice) {
    // Every effect voice busy with a looping sound: play_effect answers 255.
    load(1051, 300, 459, 3);
    // Ten looping effects are started before the handler runs.
    for (int v = 0; v < 10; ++v) play_effect(44, 0, 0, 100, 1.0f, 0);
    events.clear();
    a05_flags[1] = 1;
    force({below(20)});
    u32 start = clock_ms();
    run(306);
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"4/3", "4/4"}));
    // The handler still ends with both lines, without a wait timeout and well under the 60-second
    // bound.
    EXPECT_EQ(count("wait timeout"), 0);
    EXPECT_LT(clock_ms() - start, 60000u);
}

TEST_F(RoomA05, EnterTheSeaplaneWithAndWithoutTheStepIn) {
    load();
    // 0 plays the step-in sequence. 1, the double click, goes to room 1101 without it. It is reset
    // at the end because the global outlives the test.
    quick_exit_request = 0;
    run(301);
    EXPECT_TRUE(in_order(events, {"sequence 9 24"}));
    EXPECT_EQ(room_id, 1101);
    // A double click on the door: no step-in.
    load();
    quick_exit_request = 1;
    run(301);
    EXPECT_EQ(count("sequence"), 0);
    EXPECT_EQ(room_id, 1101);
    quick_exit_request = 0;
}

TEST_F(RoomA05, LookingUpTheTree) {
    load(1051, 590, 435, 7);
    run(311);
    EXPECT_TRUE(in_order(events, {"sequence 30 42", "say 1 8 0"}));
    // Flag 7, set by the binoculars, replaces the sequence and 8/0 with 8/1.
    a05_flags[7] = 1;
    events.clear();
    run(311);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"8/1"});
}

TEST_F(RoomA05, SearchingTheHatch) {
    // Shut (flag 4 clear), searching the hatch gives only 12/13.
    load(1051, 954, 327, 3);
    // Shut.
    run(315);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"12/13"});
    // Open, the lever not yet at 2: it shuts.
    events.clear();
    // Open with the lever at 1: the hatch shuts with an effect. Flag 4 clears, flag 9 sets, the
    // lever returns to 0 and the spring counts as seen.
    a05_flags[4] = 1;
    a08_lever_state = 1;
    run(315);
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"12/0", "12/1"}));
    EXPECT_TRUE(in_order(events, {"sound effect", "sequence 28 8"}));
    EXPECT_EQ(a05_flags[4], 0);
    EXPECT_EQ(a05_flags[9], 1);
    EXPECT_EQ(a08_lever_state, 0);
    EXPECT_EQ(a08_spring_seen, 1);
    EXPECT_EQ(a05_hatch_frame, 7);
    // Open, lever at 2: the finds, the spray too.
    events.clear();
    // Open with the lever at 2: objects 6, 17 and 10 are found and flag 5 is set.
    a05_flags[4] = 1;
    a08_lever_state = 2;
    run(315);
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"12/2", "12/6", "12/7", "12/8", "12/9", "12/10", "12/11",
                                                      "12/12"}));
    EXPECT_TRUE(in_order(events, {"sequence 14 18", "inventory add 6", "inventory add 17", "inventory add 10",
                                  "sequence 14 11"}));
    EXPECT_EQ(a05_flags[5], 1);
    // Again: nothing more to find.
    events.clear();
    // Flag 5 holds, so a second search finds nothing.
    run(315);
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"12/3", "12/12"}));
    EXPECT_EQ(count("inventory add"), 0);
}

TEST_F(RoomA05, TheSprayOnlyWhileNeverUsedAndNotCarried) {
    // The spray is given whatever A11's rock has seen: its byte 2 is the spray.
    for (u8 used : {0, 1}) {
        load(1051, 954, 327, 3);
        SCOPED_TRACE(int(used));
        a05_flags[4] = 1;
        a08_lever_state = 2;
        a11_spray_used = used;
        a11_rock_stage = 3;
        carry({6});
        events.clear();
        run(315);
        EXPECT_EQ(count("inventory add 10"), used ? 0 : 1);
        // Both objects are removed so the next pass starts with an empty inventory and carry adds
        // 6 again.
        remove_inventory_object(10);
        remove_inventory_object(6);
    }
}

TEST_F(RoomA05, BinocularsOnTheTreeTop) {
    load(1051, 590, 435, 7);
    // The first use sets flag 7 and faces 4. The second opens with 19/4, and with object 3 carried
    // it opens with 19/6.
    run(323);
    EXPECT_TRUE(in_order(events, {"say 1 19 0", "sequence 24 51", "video", "say 1 19 3"}));
    EXPECT_EQ(a05_flags[7], 1);
    EXPECT_EQ(player_step.facing, 4);
    events.clear();
    run(323);
    EXPECT_EQ(room_lines().front(), "19/4");
    carry({3});
    events.clear();
    run(323);
    EXPECT_EQ(room_lines().front(), "19/6");
}

TEST_F(RoomA05, TheSlingshotNeedsTheBinocularsAndNoBag) {
    load(1051, 500, 450, 3);
    // Without flag 7 the slingshot says 20/0. With flag 7 but object 3 carried it says 20/5.
    run(324);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"20/0"});
    a05_flags[7] = 1;
    carry({3});
    events.clear();
    run(324);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"20/5"});
    remove_inventory_object(3);
    carry({16});
    // With 16 held and 3 not carried, the full shot runs: four effects, then 3 is added, the hand
    // is emptied and the player stands at (590, 435).
    hold(16);
    events.clear();
    run(324);
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"20/1", "20/2", "20/3", "20/4"}));
    EXPECT_TRUE(in_order(events, {"sequence 26 143", "sound effect", "sound effect", "sound effect",
                                  "sound effect", "inventory add 3"}));
    EXPECT_EQ(held_object.load(), 0);
    EXPECT_EQ(player_step.x, 590);
    EXPECT_EQ(player_step.y, 435);
}

TEST_F(RoomA05, TheKeyAtTheMagnifierOnceThenWithoutWalking) {
    // Flag 6 must be set before load, or band 8 stays closed.
    a05_flags[6] = 1;
    load(1051, 1428, 417, 7);
    carry({4});
    hold(4);
    run(325);
    // Object 4 is removed and given back during the sequence. Story state 1 and flag 10 are set,
    // and flag 10's refresh drops the walk from object 4 on hotspot 8.
    EXPECT_TRUE(in_order(events, {"say 1 21 0", "sequence 20 171", "inventory remove 4", "inventory add 4",
                                  "say 1 21 1"}));
    EXPECT_EQ(object_story_state[1], 1);
    EXPECT_EQ(a05_flags[10], 1);
    EXPECT_EQ(item_hotspot_actions[4][8].approach_mode, 0);
    events.clear();
    // A second use says 21/2 with no sequence.
    run(325);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"21/2"});
    EXPECT_EQ(count("sequence"), 0);
}

TEST_F(RoomA05, TheMagnifierIntoTheBeam) {
    load(1051, 1300, 450, 3);
    // With nothing in hand, the handler says 22/0 and sets flag 8.
    run(327);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"22/0"});
    EXPECT_EQ(a05_flags[8], 1);
    // With story state 2 at 1 and object 18 held, the magnifier goes into the beam. Flag 6 is set
    // and band 8 opens.
    object_story_state[2] = 1;
    carry({18});
    hold(18);
    events.clear();
    run(327);
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"22/1", "22/2", "22/3"}));
    EXPECT_TRUE(in_order(events, {"gesture 1", "gesture 2", "sequence 18 86", "sound effect 0 S43",
                                  "inventory remove 18"}));
    EXPECT_EQ(a05_flags[6], 1);
    EXPECT_EQ(zone_hotspot_table[zone_of_band(8)], 8);
}

TEST_F(RoomA05, AClickOnHotspot9NeitherWalksNorTurnsNorRunsAnything) {
    a05_flags[6] = 1;
    load(1051, 1400, 450, 3);
    // The band's row plus 84 is the same click point that band() writes for the game runs.
    const i16 sy = static_cast<i16>(forge::room_a05_band_row(9) + 84);
    for (u8 object : {0, 18}) {
        for (u8 mode : {0, 1, 2, 4}) {
            SCOPED_TRACE(std::to_string(object) + "/" + std::to_string(mode));
            walk_to(1400, 450, 3, 0, -1);
            held_object.store(object);
            cursor_mode = mode;
            events.clear();
            // The click lands on hotspot 9 but queues no slot.
            resolve_click(500, sy);
            EXPECT_EQ(cursor_hotspot, 9);
            EXPECT_EQ(pending_action_slot, 0);
            wait_walk();
            // Twenty ticks after the walk wait, the player has neither moved nor turned and no
            // handler line appeared.
            for (int i = 0; i < 20; ++i) run_player_tick(1);
            EXPECT_EQ(player_step.x, 1400);
            EXPECT_EQ(player_step.y, 450);
            EXPECT_EQ(player_step.facing, 3);
            EXPECT_EQ(count("handler"), 0);
        }
    }
    // held_object is a global that outlives the test, so it is emptied here.
    held_object.store(0);
}

// --- entries ----------------------------------------------------------------------------------

TEST_F(RoomA05, Entry1050GivesFourObjectsSilently) {
    load(1050, 590, 435, 7);
    // Four objects are given in this order with no room line, story state 2 becomes 1, and the
    // player does not move.
    room_a05_entry_1050();
    EXPECT_TRUE(in_order(events, {"inventory add 11", "inventory add 16", "inventory add 4", "inventory add 18"}));
    EXPECT_TRUE(room_lines().empty());
    EXPECT_EQ(object_story_state[2], 1);
    EXPECT_EQ(player_step.x, 590);
    EXPECT_EQ(player_step.y, 435);
}

TEST_F(RoomA05, Entry1051FirstArrivalThenTheHatchShuts) {
    load();
    // First arrival: the climb out, the music, the gestures, then the hatch shuts. Flag 0 is set,
    // flag 4 clears, the spring counts as seen and the player ends facing 1.
    room_a05_entry_1051();
    EXPECT_TRUE(in_order(events, {"sequence 11 15", "sound music 0 M0", "say 1 0 0", "gesture 1", "gesture 2",
                                  "gesture 1", "gesture 2", "say 1 0 1", "sound effect", "sequence 28 8",
                                  "say 1 0 5"}));
    EXPECT_EQ(a05_flags[0], 1);
    EXPECT_EQ(a05_flags[4], 0);
    EXPECT_EQ(a08_spring_seen, 1);
    EXPECT_EQ(player_step.facing, 1);
}

TEST_F(RoomA05, Entry1051LaterObjectTwoFallsAndNoHatchWhileTheLeverHolds) {
    a05_flags[0] = 1;
    a08_lever_state = 2;
    a05_flags[4] = 1;
    load();
    // Flag 0 already set: no music. With the lever at 2 the hatch stays open and no sequence 28
    // runs. Object two falls and is picked up: flag 3 becomes 2, band 4 answers as hotspot 4 and
    // the player ends at (600, 424).
    room_a05_entry_1051();
    EXPECT_TRUE(in_order(events, {"sequence 11 15", "sequence 22 26", "say 1 0 2", "action 4", "inventory add 2",
                                  "say 1 0 3"}));
    EXPECT_EQ(count("sound music"), 0);
    EXPECT_EQ(count("sequence 28"), 0);
    EXPECT_EQ(a05_flags[3], 2);
    EXPECT_EQ(a05_flags[4], 1);
    EXPECT_EQ(zone_hotspot_table[zone_of_band(4)], 4);
    EXPECT_EQ(player_step.x, 600);
    EXPECT_EQ(player_step.y, 424);
    // Once picked up it never falls again, carried or not.
    remove_inventory_object(2);
    events.clear();
    load();
    room_a05_entry_1051();
    EXPECT_EQ(count("sequence 22"), 0);
}

TEST_F(RoomA05, Entry1052WalksInAndTheLoopFinishesIt) {
    load(1052, 1890, 450, 5);
    // The entry starts the walk and returns while it is still running; wait_walk takes the player
    // 200 pixels left, to (1690, 450).
    room_a05_entry_1052();
    EXPECT_EQ(player_walking, 1);
    wait_walk();
    EXPECT_EQ(player_step.x, 1690);
    EXPECT_EQ(player_step.y, 450);
}

TEST_F(RoomA05, EntriesDoNothingWhenLeavingOrAChapterCheckPends) {
    for (int k = 0; k < 2; ++k) {
        load();
        // Room 255, a room being left, or a pending chapter check makes all three entries emit
        // nothing.
        if (k == 0)
            room_id = 255;
        else
            chapter_check_flag = 1;
        room_a05_entry_1050();
        room_a05_entry_1051();
        room_a05_entry_1052();
        EXPECT_TRUE(events.empty()) << events.front();
        // Cleared on every pass, so the k = 0 pass never sees a pending check.
        chapter_check_flag = 0;
    }
}

TEST_F(RoomA05, TheTextsPassTheMemberCheck) {
    const test::RoomTextRow* row = test::room_text_row("A05");
    ASSERT_NE(row, nullptr);
    // The member check runs room_a05_texts against the A05 row; any broken entries are joined with
    // spaces in the message.
    std::vector<std::string> broken = test::check_room_text_operation(room_a05_texts, *row);
    EXPECT_TRUE(broken.empty()) << [&] {
        std::string s;
        for (const std::string& b : broken) s += b + " ";
        return s;
    }();
    room_a05_texts();
    EXPECT_STREQ(hotspot_names[0], "BODEN");
    EXPECT_STREQ(hotspot_names[1], "INNERES DES WASSERFLUGZEUGS");
    EXPECT_STREQ(hotspot_names[4], "BAUMKRONE");
    EXPECT_STREQ(hotspot_names[6], "LUKE");
    EXPECT_STREQ(hotspot_names[7], "LICHTSTRAHL");
    EXPECT_STREQ(hotspot_verb_texts[7][2], "NIMM EIN SONNENBAD");
    EXPECT_STREQ(hotspot_verb_texts[10][1], "UNTERSUCH DIE LUKE");
    EXPECT_STREQ(hotspot_verb_texts[10][2], "\xD6" "FFNE DIE LUKE");
    EXPECT_STREQ(hotspot_verb_texts[11][1], "UNTERSUCH DAS BUGFACH");
    EXPECT_STREQ(hotspot_verb_texts[11][2], "SCHLIESS DIE LUKE");
    EXPECT_STREQ(hotspot_verb_texts[12][4], "GEH ZUR TREIBSANDZONE");
    EXPECT_STREQ(hotspot_verb_texts[0][0], "GEH IN RICHTUNG");
}

// --- the room's main on the demo data ---------------------------------------------------------

class RoomA05Game : public test::RoomGameTest {
   protected:
    static std::vector<std::string> run(const std::string& name, const std::string& options,
                                        const std::string& script, int max_ticks = 40000) {
        // The suite's run with 40000 ticks by default.
        return run_in_suite(ZEF_GAME, name, options, script, max_ticks);
    }
};

std::string band(u8 hotspot, int x = 500) {
    // A click point "x y" on a hotspot's band: its row plus 84, at x 500 unless another x is
    // given.
    return std::to_string(x) + " " + std::to_string(forge::room_a05_band_row(hotspot) + 84);
}

TEST_F(RoomA05Game, From1051TheClimbOutTheHatchAndTheThreeExits) {
    const std::vector<std::string> arrival = {"entry 1051",  "sequence 11 15", "sound music 0 M0", "say 1 0 0",
                                              "gesture 1",   "gesture 2",      "gesture 1",        "gesture 2",
                                              "say 1 0 1",   "sequence 28 8",  "say 1 0 5"};
    for (const char* display : {"", " --display 555"}) {
        SCOPED_TRACE(display);
        // The door is taken twice, with and without --display 555. The name gains "555" so the two
        // runs' files stay apart.
        std::vector<std::string> trace =
            run(std::string("door") + (display[0] ? "555" : ""), std::string("--start-room 1051 --seed 4") + display,
                "idle 6000\nmove " + band(1) + "\nwait 20\nclick " + band(1) + "\nuntil 3000 leave 1051\n");
        std::vector<std::string> heads = arrival;
        for (const char* h : {"handler 301", "sequence 9 24", "leave 1051 1101"}) heads.push_back(h);
        EXPECT_TRUE(in_order(trace, heads));
    }
    // The right jungle leaves for 1111 after the arrival's last line.
    std::vector<std::string> trace = run("right", "--start-room 1051 --seed 4",
                                         "idle 6000\nmove " + band(3) + "\nwait 20\nclick " + band(3) +
                                             "\nuntil 6000 leave 1051\n");
    EXPECT_TRUE(in_order(trace, {"entry 1051", "say 1 0 5", "handler 308", "leave 1051 1111"}));
    trace = run("left", "--start-room 1051 --seed 4",
                "idle 6000\nmove " + band(2) + "\nwait 20\nclick " + band(2) + "\nuntil 6000 say 1 4 1\nidle 4000\n");
    EXPECT_TRUE(in_order(trace, {"entry 1051", "handler 306", "say 1 4 0", "sound effect", "say 1 4 1"}));
    // The left jungle's S44 may play on voice 0, 1 or 2.
    EXPECT_TRUE(in_order(trace, {"sound effect 0 S44"}) || in_order(trace, {"sound effect 1 S44"}) ||
                in_order(trace, {"sound effect 2 S44"}));
}

TEST_F(RoomA05Game, From1050TheObjectsAndTheMagnifierInTheBeam) {
    // Object 18 into the hand from the panel, then on the beam's band; then a
    // look at the magnifier's band.
    std::vector<std::string> trace =
        run("magnifier", "--start-room 1050 --seed 4",
            "idle 6000\nkey tab\nuntil 300 inventory open\nwait 30\nmove #18\nwait 30\nclick #18\nuntil 300 "
            "inventory hold 18\nwait 30\nkey tab\nuntil 300 inventory close\nwait 30\nmove " +
                band(7) + "\nwait 30\nclick " + band(7) + "\nuntil 20000 say 1 22 3\nidle 6000\nmove " +
                band(8) + "\nwait 30\nclick " + band(8) + "\nuntil 6000 say 1 16\nidle 3000\n",
            60000);
    EXPECT_TRUE(in_order(trace, {"entry 1050", "inventory add 11", "inventory add 16", "inventory add 4",
                                 "inventory add 18", "inventory hold 18", "handler 327", "say 1 22 1",
                                 "sequence 18 86", "inventory remove 18", "say 1 22 3", "handler 320",
                                 "say 1 16 0"}));
}

TEST_F(RoomA05Game, From1052TheWalkIn) {
    // Entering from the jungle: the fresh enter is followed by entry 1052.
    std::vector<std::string> trace = run("jungle", "--start-room 1052 --seed 4", "idle 3000\n");
    EXPECT_TRUE(in_order(trace, {"enter 1052 fresh", "entry 1052"}));
}

}  // namespace
