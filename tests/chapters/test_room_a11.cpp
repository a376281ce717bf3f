// Room A11 over its forged RESOURCE.A11: the constants and hooks, the two
// levels' tables and their installation, the refresh, the render's layers,
// the walker and the snap on both levels, the sequences, the handlers over
// their conditions with the generator's numbers forced, the entries, the
// resumed load on either level and the room's texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chapters/a/ambience.h"
#include "chapters/a/common_block.h"
#include "chapters/a/room_a11.h"
#include "chapters/common/depth.h"
#include "chapters/common/phrase_handlers.h"
#include "chapters/common/room_frame.h"
#include "chapters/common/room_main.h"
#include "chapters/common/sequence.h"
#include "engine/archive.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "game/archive_pictures.h"
#include "scene/camera.h"
#include "scene/clicks.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/phrases.h"
#include "scene/player_draw.h"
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
#include "tools/forge/pictures.h"
#include "tools/forge/room_a11.h"
#include "tools/forge/sound.h"

namespace {

using forge::kA11BandZone;
using forge::kA11LowerFloorZone;
using forge::kA11UpperFloorZone;

// The forged zone values: the bands in their order, the floors.
constexpr u8 kUpperJungleEnd = kA11BandZone;    // hotspot 4
// The band values follow one another upward from kA11BandZone, so each band's value is the base
// plus its place in this list. The hotspot after each one is what the room file's own zone table
// gives that value; LevelTablesFollowTheRulesPerZoneValue checks this as file_hotspot for the
// bands it lists.
constexpr u8 kUpperWayDown = kA11BandZone + 1;  // hotspot 5
constexpr u8 kRockBand = kA11BandZone + 2;      // hotspot 1
constexpr u8 kBothBand = kA11BandZone + 3;      // hotspot 11
constexpr u8 kSand = kA11BandZone + 4;          // hotspot 2
constexpr u8 kJungleBand = kA11BandZone + 5;    // hotspot 3
constexpr u8 kGlassesBand = kA11BandZone + 6;   // hotspot 6
constexpr u8 kLemurBand = kA11BandZone + 7;     // hotspot 7
constexpr u8 kTreeBand = kA11BandZone + 8;      // hotspot 8
constexpr u8 kLedgeBand = kA11BandZone + 9;     // hotspot 9

// The trace lines kept by listen, in the order they arrive. It is a file-scope global, so SetUp
// and the helpers clear it before each step whose lines are checked.
std::vector<std::string> events;
// Installed as the trace listener in SetUp. A line of the form "say mode key1 key2" is reduced to
// "key1/key2", so "say 0 8 4" becomes "8/4" and the mode is dropped. A line that begins with one
// of the heads below is kept whole. Every other line is ignored.
void listen(const char* line) {
    std::string l = line;
    unsigned mode = 0, key1 = 0, key2 = 0;
    // All three numbers must parse. A say line with fewer numbers falls through to the head check,
    // and since "say" is not a head there, it is dropped.
    if (std::sscanf(line, "say %u %u %u", &mode, &key1, &key2) == 3) {
        events.push_back(std::to_string(key1) + "/" + std::to_string(key2));
        return;
    }
    // "sound effect", "inventory add" and "inventory remove" have no trailing space. They match as
    // plain prefixes, so the effect's id and the object numbers stay in the kept line.
    for (const char* head : {"sequence ", "level ", "handler ", "sound effect", "video ", "inventory add",
                             "inventory remove", "gesture ", "action "})
        if (l.rfind(head, 0) == 0) events.push_back(l);
}
// Returns the kept lines that start with head, in their original order. The reduced say lines
// start with a digit, so they never match a word head.
std::vector<std::string> only(const std::string& head) {
    std::vector<std::string> out;
    for (const std::string& e : events)
        if (e.rfind(head, 0) == 0) out.push_back(e);
    return out;
}
// The lines said, in order.
std::vector<std::string> lines() {
    // Only the reduced say lines begin with a digit, because every head listen keeps begins with a
    // letter. This picks the spoken lines out of the mixed list without a separate store.
    std::vector<std::string> out;
    for (const std::string& e : events)
        if (!e.empty() && e[0] >= '0' && e[0] <= '9') out.push_back(e);
    return out;
}

using test::Draw;
using test::force;
// Predicates over a raw generator number r, handed to test::force. roll_below(50) holds for 149,
// since 149 % 100 is 49, but not for 150. roll_at_least is its complement. odd tests only the
// lowest bit.
Draw roll_below(int p) { return [=](int r) { return r % 100 < p; }; }
Draw roll_at_least(int p) { return [=](int r) { return r % 100 >= p; }; }
Draw odd() { return [](int r) { return (r & 1) == 1; }; }

// Each test starts in room 1110 with the chapter's state reset, its object set loaded and the
// chapter ambience running on each tick. The trace listener is set last, so nothing SetUp does is
// recorded.
class RoomA11 : public test::RoomTest {
   protected:
    void SetUp() override {
        RoomTest::SetUp();
        start_room(1110, 1);
        // When start_room has failed fatally, the rest of the setup would run on a room that never
        // started, so it stops here.
        if (HasFatalFailure()) return;
        reset_chapter_a_state();
        load_chapter_a_set();
        chapter_a_init_objects();
        room_ambience_tick = run_chapter_a_ambience;
        // Entries left by an earlier test are dropped before the listener starts appending.
        events.clear();
        set_trace_listener(listen);
    }
    void TearDown() override {
        // The listener is removed before sound and timer are stopped, so the teardown adds nothing
        // to events.
        set_trace_listener(nullptr);
        stop_sound();
        plat::stop_timer();
        EngineTest::TearDown();
    }
    // The room loaded as its main loads it.
    void load() {
        // Loads through the room's own descriptor. Clearing events afterwards keeps the load's
        // trace lines out of the test's checks.
        ASSERT_TRUE(room_load(room_a11_desc()));
        events.clear();
    }
    // Loaded, the player standing on the lower floor (entry 1110's place).
    void load_lower(i16 x = 317, i16 y = 867) {
        // The default place, 317,867, is hotspot 1's walk point, where entry 1110 also puts the
        // player. The render after the walk brings the drawn picture up to date before the test
        // starts.
        load();
        room_a11_lower_level();
        walk_to(x, y, 0, 0, -1);
        room_a11_render();
        events.clear();
    }
    void run(u16 slot) {
        // Waiting for the player's speech lets every line the handler starts finish before lines()
        // is checked.
        call_handler(slot);
        wait_player_speech();
    }
    static void carry(u8 object) { add_inventory_object(object); }
};

// === constants, hooks, slots =====================================================================

TEST_F(RoomA11, ConstantsHooksAndSlots) {
    load();
    // The room is wider than the view. The scroll runs only from x 100 to 520, and a vertical
    // factor of 0 keeps the camera height at whatever the level sets.
    EXPECT_EQ(room_width, 1644);
    EXPECT_EQ(room_height, 1000);
    EXPECT_EQ(scroll_min_x, 100);
    EXPECT_EQ(scroll_max_x, 520);
    // Two thirds, as far as a float can hold it.
    EXPECT_FLOAT_EQ(scroll_factor_x, 0.666667f);
    EXPECT_EQ(scroll_anchor_x, 570);
    EXPECT_EQ(scroll_factor_y, 0.0f);
    // The constant depth: 200 wherever the player stands.
    for (i16 y : {0, 400, 867, 999}) EXPECT_EQ(room_depth_hook(300, y), 200) << y;
    // Row z-1 holds the tint for zone z, from 1 to 9. Each row's four bytes are compared whole
    // with memcmp, and each ends in 100.
    const u8 tints[9][4] = {{60, 65, 65, 100}, {70, 75, 75, 100}, {72, 76, 76, 100}, {74, 77, 77, 100},
                            {76, 78, 78, 100}, {78, 80, 80, 100}, {83, 84, 84, 100}, {87, 87, 87, 100},
                            {90, 90, 90, 100}};
    for (int z = 1; z <= 9; ++z) {
        EXPECT_EQ(std::memcmp(light_tints[z], tints[z - 1], 4), 0) << z;
        EXPECT_EQ(zone_shadow_colours[z], 0) << z;
    }
    EXPECT_EQ(room_wait_hook, room_a11_wait);
    EXPECT_EQ(room_render_hook, room_a11_render);
    EXPECT_EQ(room_depth_hook, depth_scale_linear);
    EXPECT_EQ(room_shear_hook, return_zero_float);
    EXPECT_EQ(room_walk_hook, room_a11_walk);
    EXPECT_EQ(room_walk_snap_hook, room_a11_walk_snap);
    EXPECT_EQ(room_sound_detail_hook, do_nothing);
    // Of the 30 slots from 301 to 330, these seven are empty: 314, 315, 321, 324, 325, 326 and
    // 330. The other 23 must hold a handler of their own.
    for (int slot = 301; slot <= 330; ++slot) {
        const bool empty = slot == 314 || slot == 315 || slot == 321 || (slot >= 324 && slot <= 326) || slot == 330;
        EXPECT_EQ(handler_table[slot] == do_nothing, empty) << slot;
    }
    // These three slots are bound to shared phrase handlers, not to room code.
    EXPECT_EQ(handler_table[303], say_room_phrase_4_random);
    EXPECT_EQ(handler_table[306], say_room_phrase_5);
    EXPECT_EQ(handler_table[317], say_room_phrase_14);
    // Banks up to the first empty block; the sets and lists the room draws.
    for (u8 bank = 4; bank <= 33; ++bank) EXPECT_NE(sprite_pool_offsets[bank], kNoBank) << int(bank);
    EXPECT_EQ(sprite_pool_offsets[34], kNoBank);
    for (u8 bank = 8; bank <= 30; bank += 2)
        if (bank != 14) {
            EXPECT_EQ(room_bank_frames(bank), forge::room_a11_frames(bank)) << int(bank);
        }
}

TEST_F(RoomA11, HotspotRecordsAndActionTables) {
    load();
    // One record per hotspot from 1 to 7, with its walk point, face point, facing, verb, label
    // mode, exit direction and quick-exit flag, compared field by field.
    struct Row {
        u8 hs;
        i16 wx, wy, fx, fy;
        u8 facing, verb, label, exit, quick;
    } rows[] = {
        {1, 317, 867, 317, 867, 0, 1, 1, 6, 1}, {2, 670, 945, 720, 870, 0, 1, 1, 0, 0},
        {3, 30, 925, 0, 870, 0, 4, 4, 4, 1},     {4, 1635, 437, 1640, 395, 0, 4, 4, 5, 1},
        {5, 796, 451, 550, 550, 5, 4, 4, 3, 0},  {6, 887, 937, 827, 893, 7, 1, 1, 0, 0},
        {7, 348, 895, 348, 895, 3, 1, 1, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.hs));
        EXPECT_EQ(hotspot_walk_points[r.hs].x, r.wx);
        EXPECT_EQ(hotspot_walk_points[r.hs].y, r.wy);
        EXPECT_EQ(hotspot_face_points[r.hs].x, r.fx);
        EXPECT_EQ(hotspot_face_points[r.hs].y, r.fy);
        EXPECT_EQ(hotspot_facing[r.hs], r.facing);
        EXPECT_EQ(hotspot_verb[r.hs], r.verb);
        EXPECT_EQ(hotspot_label_mode[r.hs], r.label);
        EXPECT_EQ(hotspot_exit_direction[r.hs], r.exit);
        EXPECT_EQ(hotspot_quick_exit[r.hs], r.quick);
    }
    // hotspot_actions is indexed by hotspot and then mode. Hotspot 0 gives slot 1 with approach 2,
    // and some actions use 65535 as their approach mode.
    struct Action {
        u8 hs, mode;
        u16 slot, approach;
    } actions[] = {
        {0, 0, 1, 2},     {1, 1, 304, 0},   {1, 2, 301, 65535}, {1, 4, 320, 65535}, {2, 1, 305, 0},
        {2, 2, 303, 0},   {3, 1, 306, 0},   {3, 4, 307, 3},     {4, 1, 308, 0},     {4, 4, 309, 3},
        {5, 1, 310, 0},   {5, 4, 302, 1},   {6, 1, 311, 0},     {6, 2, 312, 1},     {7, 1, 313, 0},
        {7, 2, 323, 65535}, {8, 1, 316, 0}, {8, 2, 317, 0},     {9, 1, 318, 0},     {9, 2, 319, 0},
    };
    for (const Action& a : actions) {
        EXPECT_EQ(hotspot_actions[a.hs][a.mode].slot, a.slot) << int(a.hs) << "/" << int(a.mode);
        EXPECT_EQ(hotspot_actions[a.hs][a.mode].approach_mode, a.approach) << int(a.hs) << "/" << int(a.mode);
    }
    // Using an object on hotspot 0 gives slot 1 for each object from 1 to 19. On hotspots 1 to 9
    // the default is slot 1, and the exceptions below decide the rest.
    for (u8 object = 1; object <= 19; ++object) {
        SCOPED_TRACE(int(object));
        EXPECT_EQ(item_hotspot_actions[object][0].slot, 1);
        EXPECT_EQ(item_hotspot_actions[object][0].approach_mode, 2);
        for (u8 hs = 1; hs <= 9; ++hs) {
            u16 want = 1;
            // The quicksand (2) and the way down (5) take slot 327 for any object but 12, which
            // takes 328. For example, object 8 on hotspot 2 gives 327, and object 12 on hotspot 5
            // gives 328.
            if (hs == 2 || hs == 5) want = object == 12 ? 328 : 327;
            if (object == 8 && hs == 7) want = 329;
            if (object == 10 && hs == 1) want = 322;
            // Object 14 on hotspots 3 and 4 gives slot 69, which lies outside the room's range of
            // 301 to 330.
            if (object == 14 && (hs == 3 || hs == 4)) want = 69;
            EXPECT_EQ(item_hotspot_actions[object][hs].slot, want) << int(hs);
        }
    }
}

TEST_F(RoomA11, TextsPassTheMemberCheck) {
    const test::RoomTextRow* row = test::room_text_row("A11");
    ASSERT_NE(row, nullptr);
    // The room's row from the text sets is checked against room_a11_texts. The result is the list
    // of differences, so an empty list is the pass.
    EXPECT_EQ(test::check_room_text_operation(room_a11_texts, *row), std::vector<std::string>{});
    room_a11_texts();
    // The names are compared byte for byte, including the escaped byte in the tree's name.
    EXPECT_STREQ(hotspot_names[7], "BEREICH, IN DEM DER LEMURE WAR");
    EXPECT_STREQ(hotspot_names[8], "UMGEST\xdcRZTER BAUM");
    EXPECT_EQ(hotspot_names[5][0], 0);
    // Row 10 holds the spare sentences that refresh 5 copies onto the glasses' hotspot 6, so both
    // of them must be present.
    EXPECT_NE(hotspot_verb_texts[10][1][0], 0);
    EXPECT_NE(hotspot_verb_texts[10][2][0], 0);
}

// === the levels ==================================================================================

TEST_F(RoomA11, LevelTablesFollowTheRulesPerZoneValue) {
    load();
    // For each zone value, the test checks the hotspot and walkable area in three places: the
    // file's saved tables, the lower level's table and the upper level's table.
    struct Case {
        u8 zone;
        u8 file_hotspot, lower_hotspot, upper_hotspot;
        u8 file_area, lower_area, upper_area;
    } cases[] = {
        {kUpperJungleEnd, 4, 4, 4, 0, 0, 0},
        {kUpperWayDown, 5, 0, 5, 0, 0, 0},  // the way down is no hotspot below
        {kRockBand, 1, 1, 5, 0, 0, 0},      // the rock acts as the way down above
        {kBothBand, 11, 8, 5, 0, 0, 0},
        {kSand, 2, 2, 2, 0, 0, 0},
        {kTreeBand, 8, 8, 0, 0, 0, 0},
        {kLedgeBand, 9, 9, 0, 0, 0, 0},
        {kGlassesBand, 6, 6, 6, 0, 0, 0},
        {kA11LowerFloorZone, 0, 0, 0, 1, 1, 0},
        {kA11LowerFloorZone + 5, 0, 0, 0, 3, 3, 0},
        {kA11UpperFloorZone, 0, 0, 0, 4, 0, 4},
        {kA11UpperFloorZone + 2, 0, 0, 0, 6, 0, 6},
    };
    // Worked case: kBothBand reads hotspot 11 in the file, 8 on the lower level and 5 on the
    // upper. The lower floor zones give areas only below (zone +5 gives area 3), and the upper
    // floor zones give areas only above.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.zone));
        EXPECT_EQ(zone_hotspot_table_saved[c.zone], c.file_hotspot);
        EXPECT_EQ(a11_lower_hotspots[c.zone], c.lower_hotspot);
        EXPECT_EQ(a11_upper_hotspots[c.zone], c.upper_hotspot);
        EXPECT_EQ(zone_walkable_table_saved[c.zone], c.file_area);
        EXPECT_EQ(a11_lower_walkable[c.zone], c.lower_area);
        EXPECT_EQ(a11_upper_walkable[c.zone], c.upper_area);
    }
}

TEST_F(RoomA11, EachLevelInstallsItsTablesScrollLimitsAndInitialWalkability) {
    load();
    // Each level call installs its own tables whatever level was shown before. The lower level
    // runs first here, then the upper.
    for (int upper = 0; upper <= 1; ++upper) {
        SCOPED_TRACE(upper);
        events.clear();
        if (upper)
            room_a11_upper_level();
        else
            room_a11_lower_level();
        EXPECT_EQ(a11_upper_level, upper);
        // The minimum and maximum vertical scroll are equal, so each level holds the camera at one
        // height: 0 above, 400 below.
        EXPECT_EQ(scroll_min_y, upper ? 0 : 400);
        EXPECT_EQ(scroll_max_y, upper ? 0 : 400);
        const u8* walk = upper ? a11_upper_walkable : a11_lower_walkable;
        const u8* hot = upper ? a11_upper_hotspots : a11_lower_hotspots;
        // The level's 256-byte table goes into both the live walkability table and the initial
        // copy, and its hotspot table goes into the live hotspot table.
        EXPECT_EQ(std::memcmp(zone_walkable_table, walk, 256), 0);
        EXPECT_EQ(std::memcmp(zone_walkable_table_initial, walk, 256), 0);
        EXPECT_EQ(std::memcmp(zone_hotspot_table, hot, 256), 0);
        EXPECT_EQ(events, std::vector<std::string>{upper ? "level upper" : "level lower"});
    }
}

// === refresh =====================================================================================

TEST_F(RoomA11, RefreshPartsAndTheCurrentLevelAgain) {
    load();
    room_a11_upper_level();
    // 255 shows the level the story byte names.
    for (int upper = 0; upper <= 1; ++upper) {
        // Zeroing the live table first proves that refresh 255 writes it again from
        // a11_upper_level, not that it merely left an older copy in place.
        a11_upper_level = static_cast<u8>(upper);
        std::memset(zone_hotspot_table, 0, 256);
        room_a11_refresh_objects(255);
        EXPECT_EQ(std::memcmp(zone_hotspot_table, upper ? a11_upper_hotspots : a11_lower_hotspots, 256), 0);
        EXPECT_EQ(scroll_max_y, upper ? 0 : 400);
    }
    // 2: the climbed rock is an exit up.
    room_a11_refresh_objects(2);
    EXPECT_EQ(hotspot_verb[1], 1);
    a11_rock_stage = 2;
    room_a11_refresh_objects(2);
    EXPECT_EQ(hotspot_verb[1], 4);
    EXPECT_EQ(hotspot_label_mode[1], 4);
    // 4: the quick exit after two descents.
    room_a11_refresh_objects(4);
    EXPECT_EQ(hotspot_quick_exit[5], 0);
    a11_descent_stage = 2;
    room_a11_refresh_objects(4);
    EXPECT_EQ(hotspot_quick_exit[5], 1);
}

TEST_F(RoomA11, RefreshThreeAndFiveEditTheLiveAndTheLowerTables) {
    load();
    room_a11_lower_level();
    // With object 14 not carried, the lemur band stays hotspot 7. Once it is carried, part 3
    // clears that band in both the live table and the lower level's own table.
    room_a11_refresh_objects(3);
    EXPECT_EQ(zone_hotspot_table[kLemurBand], 7);
    carry(14);
    room_a11_refresh_objects(3);
    EXPECT_EQ(zone_hotspot_table[kLemurBand], 0);
    EXPECT_EQ(a11_lower_hotspots[kLemurBand], 0);

    // 5, seen but not carried: the spare sentences become the glasses'.
    room_a11_refresh_objects(5);
    // Before the glasses are seen, hotspot 6 keeps sentences of its own. Setting the seen byte
    // makes part 5 copy row 10's two sentences onto it.
    EXPECT_STRNE(hotspot_verb_texts[6][1], hotspot_verb_texts[10][1]);
    a11_glasses_seen = 1;
    room_a11_refresh_objects(5);
    EXPECT_STREQ(hotspot_verb_texts[6][1], hotspot_verb_texts[10][1]);
    EXPECT_STREQ(hotspot_verb_texts[6][2], hotspot_verb_texts[10][2]);
    EXPECT_EQ(zone_hotspot_table[kGlassesBand], 6);
    // Carried: the glasses' place is quicksand, on the level shown later too.
    carry(12);
    room_a11_refresh_objects(5);
    EXPECT_EQ(zone_hotspot_table[kGlassesBand], 2);
    EXPECT_EQ(a11_lower_hotspots[kGlassesBand], 2);
    // Showing the upper level and then the lower again reinstalls from the lower table. Because
    // that table itself was edited, the quicksand and the cleared lemur band survive the change of
    // level.
    room_a11_upper_level();
    room_a11_lower_level();
    EXPECT_EQ(zone_hotspot_table[kGlassesBand], 2);
    EXPECT_EQ(zone_hotspot_table[kLemurBand], 0);
}

// A load goes back to the level of the story byte, with the story's changes.
TEST_F(RoomA11, ALoadRestoresEitherLevelAndAClimbedRockIsAnExit) {
    for (int upper = 0; upper <= 1; ++upper) {
        SCOPED_TRACE(upper);
        // Both story bytes are set before the load, so the load must read them back: it shows the
        // named level and makes the climbed rock an exit on either level.
        a11_upper_level = static_cast<u8>(upper);
        a11_rock_stage = 2;
        load();
        EXPECT_EQ(a11_upper_level, upper);
        EXPECT_EQ(std::memcmp(zone_hotspot_table, upper ? a11_upper_hotspots : a11_lower_hotspots, 256), 0);
        EXPECT_EQ(std::memcmp(zone_walkable_table, upper ? a11_upper_walkable : a11_lower_walkable, 256), 0);
        EXPECT_EQ(scroll_min_y, upper ? 0 : 400);
        EXPECT_EQ(hotspot_verb[1], 4);
        EXPECT_EQ(hotspot_label_mode[1], 4);
    }
}

// === drawing =====================================================================================

TEST_F(RoomA11, ParallaxOffsetsAtSeveralScrolls) {
    // Each case gives a scroll and the expected offsets of banks 5, 6, 14 and 7. Across the scroll
    // range 100 to 520, bank 7 moves 210 pixels, bank 14 moves 140, bank 6 moves 105 and bank 5
    // moves 53.
    struct Case {
        i16 sx, sy;
        i16 dx5, dx6, dy6, dx14, dx7;
    } cases[] = {
        {100, 400, 43, 105, 0, -33, 160},
        {520, 400, -10, 0, 0, -173, -50},
        {292, 0, 19, 57, 200, -97, 64},
        {250, 100, 24, 68, 150, -83, 85},
        {107, 7, 42, 104, 197, -35, 157},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sx) + "," + std::to_string(c.sy));
        A11Parallax p[4];
        // The layer index, 0 to 3, selects the bank. Only bank 6 moves vertically: from 200 at a
        // vertical scroll of 0 down to 0 at 400.
        for (u8 i = 0; i < 4; ++i) p[i] = room_a11_parallax(i, c.sx, c.sy);
        EXPECT_EQ(p[0].bank, 5);
        EXPECT_EQ(p[1].bank, 6);
        EXPECT_EQ(p[2].bank, 14);
        EXPECT_EQ(p[3].bank, 7);
        EXPECT_EQ(p[0].dx, c.dx5);
        EXPECT_EQ(p[0].dy, 0);
        EXPECT_EQ(p[1].dx, c.dx6);
        EXPECT_EQ(p[1].dy, c.dy6);
        EXPECT_EQ(p[2].dx, c.dx14);
        EXPECT_EQ(p[3].dx, c.dx7);
        EXPECT_EQ(p[3].dy, 0);
    }
}

// Both pictures are stored row by row, room_width pixels to a row. The index is computed in
// size_t.
u16 view_at(int x, int y) { return room_view_picture[static_cast<size_t>(y) * room_width + x]; }
u16 background_at(int x, int y) { return background_pixels[static_cast<size_t>(y) * room_width + x]; }

// The near leaves (bank 7, rows 960-999 from x 150) move with the scroll:
// drawn at the new place, erased at the old one.
TEST_F(RoomA11, ALayerIsErasedWhereItWasAndDrawnWhereTheScrollPutsIt) {
    load_lower(100, 900);
    const u16 leaves = forge::rgb565(10, 60, 20);
    // The camera held where the test puts it.
    scroll_min_x = scroll_max_x = scroll_x = 100;
    scroll_y = 400;
    room_a11_render();
    // Bank 7's offset is 160 at a scroll of 100 and 60 at a scroll of 300, so the leaves start at
    // x 310 before and at x 210 after.
    const int old_x = 150 + room_a11_parallax(3, 100, 400).dx;  // 310
    EXPECT_EQ(view_at(old_x + 5, 980), leaves);
    scroll_min_x = scroll_max_x = scroll_x = 300;
    room_a11_render();
    EXPECT_EQ(drawn_scroll_x, 300);
    const int new_x = 150 + room_a11_parallax(3, 300, 400).dx;  // 210
    EXPECT_EQ(view_at(new_x + 5, 980), leaves);
    // Where the leaves ended before and end no more: the background again.
    EXPECT_EQ(view_at(old_x + 85, 980), background_at(old_x + 85, 980));
    // Nothing moved: nothing drawn.
    EXPECT_EQ(room_a11_render(), 0);
}

TEST_F(RoomA11, TheGlassesLieUntilCarriedAndTheLemurPictureFollowsItsByte) {
    load_lower(100, 900);
    // The glasses are frame 0 of bank 18. A point two pixels inside the frame's corner must show
    // something other than the background while object 12 is not carried.
    const u32 glasses = sprite_pool_offsets[18];
    SpriteFrame f;
    ASSERT_TRUE(read_sprite_frame(sprite_pool + glasses, sprite_data_bytes(sprite_pool, glasses), 0, &f));
    const int gx = f.x + 2, gy = f.top + 2;
    EXPECT_NE(view_at(gx, gy), background_at(gx, gy));
    carry(12);
    // redraw_request makes the render draw the whole picture again, so the glasses disappear once
    // object 12 is carried.
    redraw_request = 1;
    room_a11_render();
    EXPECT_EQ(view_at(gx, gy), background_at(gx, gy));

    const u16 lemur_a = forge::rgb565(150, 110, 70), lemur_b = forge::rgb565(120, 80, 50);
    EXPECT_EQ(view_at(350, 875), background_at(350, 875));
    // Layer 0 draws no lemur, and layers 1 and 2 draw its two pictures. The order ends on 0, which
    // proves the lemur's pixel goes back to the background.
    for (u8 layer : {1, 2, 0}) {
        a11_lemur_layer = layer;
        room_a11_render();
        EXPECT_EQ(view_at(350, 875), layer == 0 ? background_at(350, 875) : layer == 1 ? lemur_a : lemur_b)
            << int(layer);
    }
}

// === walking =====================================================================================

TEST_F(RoomA11, TheWalkerCrossesAreasAndGivesTheLevelItsWalkabilityBack) {
    load_lower();
    // From 317,867 to 900,950, both points are on the lower floor. The live walkability equals the
    // lower table after the walk.
    start_scripted_walk(900, 950, 2, 0);
    EXPECT_EQ(player_step.x, 900);
    EXPECT_EQ(player_step.y, 950);
    EXPECT_EQ(std::memcmp(zone_walkable_table, a11_lower_walkable, 256), 0);
    // A walk to the other level cannot be planned: the player stands.
    start_scripted_walk(1200, 450, 2, 0);
    EXPECT_EQ(player_step.x, 900);
    EXPECT_EQ(player_step.y, 950);
    EXPECT_EQ(std::memcmp(zone_walkable_table, a11_lower_walkable, 256), 0);
}

// A route that never reaches its target, or names an area beyond 50,
// leaves the player standing instead of running off the tables.
TEST_F(RoomA11, AnUntrustedGraphLeavesThePlayerStanding) {
    load_lower();
    // The route from area 1 to area 3 is filled with area 2 only, so following it never arrives at
    // area 3.
    std::memset(zone_routes[1][3], 2, kRouteSteps);  // never reaches area 3
    start_scripted_walk(900, 950, 2, 0);
    EXPECT_EQ(player_step.x, 317);
    EXPECT_EQ(player_step.y, 867);
    std::memset(zone_routes[1][3], 0, kRouteSteps);
    // A first step of 60 is beyond the 50 areas the walker accepts, so the player stays at hotspot
    // 1's walk point again.
    zone_routes[1][3][0] = 60;
    start_scripted_walk(900, 950, 2, 0);
    EXPECT_EQ(player_step.x, 317);
    EXPECT_EQ(std::memcmp(zone_walkable_table, a11_lower_walkable, 256), 0);
}

TEST_F(RoomA11, TheSnapHoldsEachLevelsXAndFindsItsFloor) {
    load_lower();
    struct Case {
        u8 upper;
        i16 x, y, want_x, want_y;
    } cases[] = {
        {1, 500, 300, 796, 400},   // left of the way down: raised to 796
        {1, 1200, 430, 1200, 430}, // on the path
        {1, 1300, 10, 1300, 400},
        {1, 1000, 700, 1000, 499},  // below the path: up from row 999
        {0, 1200, 600, 933, 850},   // right of the clearing: lowered to 933
        {0, 100, 500, 100, 850},
        {0, 300, 990, 300, 990},
    };
    // Worked case: on the upper level, 500,300 is moved right to x 796 and down to the path's top
    // row, 400. On the lower level, 1200,600 is moved left to 933 and down to the floor at row
    // 850.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.upper) + ": " + std::to_string(c.x) + "," + std::to_string(c.y));
        if (c.upper)
            room_a11_upper_level();
        else
            room_a11_lower_level();
        i16 x = c.x, y = c.y;
        room_a11_walk_snap(&x, &y);
        EXPECT_EQ(x, c.want_x);
        EXPECT_EQ(y, c.want_y);
    }
}

// A column without floor: the snap stops at the room's rows and gives the
// player's own feet, so that the walk leaves the player standing.
TEST_F(RoomA11, AFloorlessColumnLeavesThePlayerStanding) {
    load_lower();
    room_a11_lower_level();
    // Zeroing area 3's zone takes away the only floor in the column at x 900.
    zone_walkable_table[kA11LowerFloorZone + 5] = 0;  // x 800-960 without floor
    i16 x = 900, y = 700;
    room_a11_walk_snap(&x, &y);
    // With no floor found, the snap returns the player's own position, 317,867, so the walk that
    // follows has no distance to cover.
    EXPECT_EQ(x, player_step.x);
    EXPECT_EQ(y, player_step.y);
}

// === sequences ===================================================================================

TEST_F(RoomA11, EachSequenceHasItsBankStepsAndFrameOrder) {
    load();
    struct Case {
        A11Sequence which;
        u8 bank;
        u16 steps, first;
        // Step/frame pairs read back with sequence_frame. For example, the rock attempt shows
        // frame 0 at steps 0 and 1 and then frame step - 1, up to frame 70 at step 71.
        std::vector<std::pair<u16, u16>> frames;  // step, frame
    } cases[] = {
        {A11_GLASSES_PICK_UP, 18, 133, 0, {{0, 0}, {1, 1}, {77, 77}, {133, 133}}},
        {A11_ROCK_ATTEMPT, 8, 71, 0, {{0, 0}, {1, 0}, {2, 1}, {71, 70}}},
        {A11_ROCK_ATTEMPT_SPRAYED, 8, 37, 0, {{0, 0}, {1, 0}, {37, 36}}},
        {A11_LEMUR, 22, 40, 0, {{1, 0}, {40, 39}}},
        {A11_STANDING_UP, 24, 19, 0, {{1, 0}, {19, 18}}},
        {A11_ARRIVAL, 20, 94, 0, {{1, 0}, {94, 93}}},
        {A11_LEMUR_RUNS_PAST, 16, 91, 0, {{1, 0}, {91, 90}}},
        {A11_WAY_DOWN_FIRST_PART, 10, 64, 0, {{0, 0}, {1, 0}, {62, 61}, {63, 61}, {64, 61}}},
        {A11_WAY_DOWN_FIRST_TIME, 30, 42, 1, {{1, 10}, {2, 11}, {42, 51}}},
        {A11_WAY_DOWN_LATER, 12, 26, 1, {{1, 0}, {11, 0}, {12, 1}, {26, 15}}},
        {A11_SPRAYING, 28, 101, 0, {{1, 0}, {101, 100}}},
    };
    // The two ways down start at step 1. The first time shows frame step + 9, giving 51 at step
    // 42. The later animation holds frame 0 through step 11 and then shows step - 11, giving 15 at
    // step 26.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.which));
        const Sequence& s = room_a11_sequence(c.which);
        EXPECT_EQ(s.bank, c.bank);
        EXPECT_EQ(s.steps, c.steps);
        EXPECT_EQ(s.first_step, c.first);
        EXPECT_NE(s.tick, nullptr);
        for (auto [step, frame] : c.frames) EXPECT_EQ(sequence_frame(s.frames, s.frame_count, step), frame) << step;
        // Every frame it draws lies in its bank.
        for (u16 step = c.first; step <= c.steps; ++step)
            EXPECT_LT(sequence_frame(s.frames, s.frame_count, step), room_bank_frames(c.bank)) << step;
    }
    // The spraying's lower layer: 0 until step 40, then n - 40, 0 again from 92.
    const Sequence& spray = room_a11_sequence(A11_SPRAYING);
    ASSERT_EQ(spray.layer_count, 1);
    const SequenceLayer& under = spray.layers[0];
    // A worked value: step 91 shows under-frame 91 - 40 = 51.
    for (auto [step, frame] : std::vector<std::pair<u16, u8>>{{0, 0}, {40, 0}, {41, 1}, {91, 51}, {92, 0}, {101, 0}})
        EXPECT_EQ(under.frames[step], frame) << step;
}

// The spraying's cues at their steps, in order, with the two layers drawn.
TEST_F(RoomA11, TheSprayingCuesItsEffectsAtTheirSteps) {
    load_lower();
    ASSERT_EQ(run_sequence(room_a11_sequence(A11_SPRAYING)), WAIT_DONE);
    std::vector<std::string> effects;
    // Only the sequence's four effect ids are kept, because the ambience may add other effects in
    // between. Their order proves the cues fire at their steps.
    for (const std::string& e : only("sound effect")) {
        std::string id = e.substr(e.rfind(' ') + 1);
        if (id == "S91" || id == "S100" || id == "S92" || id == "S101") effects.push_back(id);
    }
    EXPECT_EQ(effects, (std::vector<std::string>{"S91", "S100", "S92", "S101"}));
    // The trace line names the bank and the step count. After the run the under layer is back at
    // frame 0.
    EXPECT_EQ(only("sequence "), std::vector<std::string>{"sequence 28 101"});
    EXPECT_EQ(a11_spray_under_frame, 0);
}

// The lemur's run: the line on leaving step 32, by the story.
TEST_F(RoomA11, TheLemurRunsPastWithItsLineByTheStory) {
    struct Case {
        u8 left, falls;
        const char* line;
    } cases[] = {{0, 0, "0/0"}, {1, 0, "0/4"}, {1, 2, "0/6"}};
    load_lower();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        a11_left_by_jungle = c.left;
        a11_fall_count = c.falls;
        events.clear();
        ASSERT_EQ(run_sequence(room_a11_sequence(A11_LEMUR_RUNS_PAST)), WAIT_DONE);
        EXPECT_EQ(lines(), std::vector<std::string>{c.line});
        // Its own effects (the chapter's ambience may add others between them).
        std::vector<std::string> effects;
        for (const std::string& e : only("sound effect")) {
            std::string id = e.substr(e.rfind(' ') + 1);
            if (id == "S90" || id == "S22" || id == "S23" || id == "S24") effects.push_back(id);
        }
        EXPECT_EQ(effects, (std::vector<std::string>{"S90", "S23", "S22", "S23", "S24", "S23", "S22"}));
        // Waiting for the line to end keeps one case's speech from running into the next case's
        // run.
        wait_player_speech();
    }
}

// The first way down: the pan from the upper level to (100, 400), then the
// line 8/4, and the lead-in lasts until it has been spoken.
TEST_F(RoomA11, TheFirstWayDownPansBeforeItsLine) {
    load();
    room_a11_upper_level();
    // The test walks to the upper point where the way down is taken, with the camera at the upper
    // level's height of 0.
    walk_to(805, 451, 3, 0, -1);
    scroll_y = 0;
    events.clear();
    room_a11_way_down_lead_in();
    EXPECT_EQ(scroll_x, 100);
    EXPECT_EQ(scroll_y, 400);
    EXPECT_EQ(lines(), std::vector<std::string>{"8/4"});
    EXPECT_EQ(speech_active, 0);
}

// === handlers ====================================================================================

TEST_F(RoomA11, LooksAndOneLinersByTheirConditions) {
    load_lower();
    struct Case {
        u16 slot;
        std::function<void()> set;
        const char* line;
    } cases[] = {
        {304, [] {}, "2/0"},
        {304, [] { a11_rock_stage = 1; }, "2/1"},
        {304, [] { a11_spray_used = 1; }, "2/2"},
        {304, [] { a11_spray_used = 1; a11_fall_count = 1; }, "2/3"},
        {304, [] { a11_spray_used = 1; a11_rock_stage = 2; }, "2/3"},
        {305, [] { a11_glasses_seen = 1; }, "3/1"},
        {306, [] {}, "5/0"},
        {308, [] {}, "6/0"},
        {308, [] { a09_visited = 1; }, "6/1"},
        {310, [] {}, "7/0"},
        {310, [] { a11_descent_stage = 1; }, "7/1"},
        {313, [] {}, "11/0"},
        {313, [] { a11_left_by_jungle = 1; }, "11/1"},
        {316, [] {}, "13/0"},
        {316, [] { a11_rock_stage = 2; }, "13/1"},
        {317, [] {}, "14/0"},
        {318, [] { a11_rock_stage = 1; }, "15/0"},
        {318, [] { a11_rock_stage = 2; }, "15/1"},
        {319, [] { a11_rock_stage = 2; }, "16/2"},
        {319, [] { a11_ledge_tried = 1; }, "16/1"},
        {322, [] {}, "17/0"},
        {322, [] { a11_rock_stage = 1; a11_spray_used = 1; }, "17/3"},
        {329, [] { a11_fall_count = 1; add_inventory_object(14); }, "20/12"},
    };
    // Each case clears the story bytes, the object slots and the inventory, then sets only its own
    // condition. That way each expected line depends on that condition alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + " " + c.line);
        // Worked case: for slot 304, spray_used with either one fall or rock stage 2 gives the
        // same 2/3. Slot 322 says 17/0 with no story set and 17/3 when the rock has been tried and
        // sprayed.
        reset_chapter_a_state();
        std::memset(object_slot, 0, sizeof object_slot);
        std::memset(inventory_slots, 0, sizeof inventory_slots);
        inventory_count = 0;
        c.set();
        events.clear();
        run(c.slot);
        EXPECT_EQ(lines(), std::vector<std::string>{c.line});
    }
}

TEST_F(RoomA11, RandomRepliesWithForcedNumbers) {
    load_lower();
    struct Case {
        u16 slot;
        std::vector<Draw> draws;
        std::function<void()> set;
        std::string want;  // a line, or the stock reply's handler
    } cases[] = {
        {303, {[](int r) { return (r & 1) == 0; }}, [] {}, "4/0"},
        {303, {odd()}, [] {}, "4/1"},
        {305, {odd()}, [] { add_inventory_object(12); }, "3/3"},
        {311, {odd()}, [] { a11_glasses_seen = 1; }, "9/3"},
        {327, {roll_below(50)}, [] {}, "handler 5"},
        {327, {roll_at_least(50)}, [] {}, "18/0"},
        {328, {roll_below(30)}, [] {}, "handler 5"},
        {328, {roll_at_least(30)}, [] {}, "19/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + " " + c.want);
        reset_chapter_a_state();
        std::memset(object_slot, 0, sizeof object_slot);
        std::memset(inventory_slots, 0, sizeof inventory_slots);
        inventory_count = 0;
        c.set();
        // The forced draws are handed over before the run and apply to the handler's own draws.
        force(c.draws);
        events.clear();
        run(c.slot);
        // When the stock reply is taken, its handler must appear in the trace, and neither room
        // line, 18/0 or 19/0, may be said.
        if (c.want.rfind("handler", 0) == 0) {
            EXPECT_NE(std::find(events.begin(), events.end(), c.want), events.end());
            EXPECT_EQ(std::count(events.begin(), events.end(), "18/0") + std::count(events.begin(), events.end(), "19/0"), 0);
        } else {
            EXPECT_EQ(lines(), std::vector<std::string>{c.want});
        }
    }
}

// The toy dog gives the stock reply of slot 37 until the player has fallen once.
TEST_F(RoomA11, TheToyDogGivesOnlyTheStockReplyBeforeTheFirstFall) {
    load_lower();
    // With no fall yet, slot 329 passes to handler 37, plays no sequence and leaves the lemur
    // stage at 0.
    run(329);
    EXPECT_NE(std::find(events.begin(), events.end(), "handler 37"), events.end());
    EXPECT_TRUE(only("sequence ").empty());
    EXPECT_EQ(a11_lemur_stage, 0);
}

// Before the spray the rock never takes the player up.
TEST_F(RoomA11, TheRockBeforeTheSprayIsOnlyAnAttempt) {
    load_lower();
    run(301);
    // The last line is 1/3 or 1/4 by a coin the footsteps' draws come before.
    ASSERT_EQ(lines().size(), 3u);
    EXPECT_EQ(lines()[0], "1/0");
    EXPECT_EQ(lines()[1], "1/1");
    EXPECT_TRUE(lines()[2] == "1/3" || lines()[2] == "1/4") << lines()[2];
    // The attempt plays bank 8's 71 steps, sets the rock stage to 1 and puts the player back at
    // the foot of the rock, facing 3, still on the lower level.
    EXPECT_EQ(only("sequence "), std::vector<std::string>{"sequence 8 71"});
    EXPECT_EQ(a11_rock_stage, 1);
    EXPECT_EQ(a11_upper_level, 0);
    EXPECT_EQ(player_step.x, 317);
    EXPECT_EQ(player_step.y, 867);
    EXPECT_EQ(player_step.facing, 3);
    events.clear();
    run(301);
    // A second attempt opens with 1/2 instead of 1/0, and the stage stays at 1.
    EXPECT_EQ(lines().front(), "1/2");
    EXPECT_EQ(a11_rock_stage, 1);
}

// Once climbed, the rock's exit moves the player up without animation.
TEST_F(RoomA11, TheClimbedRockLeadsUpAtOnce) {
    load_lower();
    // Slot 320 switches levels directly: one "level upper" trace, the player at the top at
    // 805,451, and the camera raised to 0.
    run(320);
    EXPECT_TRUE(only("sequence ").empty());
    EXPECT_EQ(only("level "), std::vector<std::string>{"level upper"});
    EXPECT_EQ(a11_upper_level, 1);
    EXPECT_EQ(player_step.x, 805);
    EXPECT_EQ(player_step.y, 451);
    EXPECT_EQ(scroll_y, 0);
}

// The spraying: its line, the walk to the rock, the sequence and the byte.
TEST_F(RoomA11, SprayingTheRockOnce) {
    load_lower();
    a11_rock_stage = 1;
    // With the rock already tried, the spraying says 17/1 and 17/2, plays bank 28's 101 steps and
    // sets spray_used.
    run(322);
    EXPECT_EQ(lines(), (std::vector<std::string>{"17/1", "17/2"}));
    EXPECT_EQ(only("sequence "), std::vector<std::string>{"sequence 28 101"});
    EXPECT_EQ(a11_spray_used, 1);
}

// The ledge, the first time: the walk, two gestures, the line.
TEST_F(RoomA11, TheLedgeTheFirstTime) {
    load_lower();
    run(319);
    // The walk ends at x 933, the lower floor's right limit found by the snap. The ledge byte is
    // then set, so the next look says 16/1.
    EXPECT_EQ(only("gesture "), (std::vector<std::string>{"gesture 3 1", "gesture 4 1"}));
    EXPECT_EQ(lines(), std::vector<std::string>{"16/0"});
    EXPECT_EQ(player_step.x, 933);
    EXPECT_EQ(a11_ledge_tried, 1);
}

// The lemur's place: a second line after a second once the player has left.
TEST_F(RoomA11, TheLemursPlace) {
    load_lower();
    a11_left_by_jungle = 1;
    const u32 start = clock_ms();
    // After leaving by the jungle, slot 323 says 12/0 and then, at least 1000 ms later by
    // clock_ms, 12/1, from the lemur's walk point at x 348.
    run(323);
    EXPECT_EQ(lines(), (std::vector<std::string>{"12/0", "12/1"}));
    EXPECT_GE(static_cast<u32>(clock_ms() - start), 1000u);
    EXPECT_EQ(player_step.x, 348);
}

// Looking at the glasses the first time walks near them and refreshes 5.
TEST_F(RoomA11, TheFirstLookAtTheGlasses) {
    load_lower();
    // Both the glasses' look (311) and the quicksand's look (305) take the first-look path: each
    // walks to hotspot 6's point at 887,937, sets the seen byte and copies row 10's sentences.
    for (u16 slot : {311, 305}) {
        SCOPED_TRACE(slot);
        reset_chapter_a_state();
        events.clear();
        run(slot);
        EXPECT_EQ(lines(), (std::vector<std::string>{slot == 311 ? "9/0" : "3/0", "9/1"}));
        EXPECT_EQ(player_step.x, 887);
        EXPECT_EQ(player_step.y, 937);
        EXPECT_EQ(a11_glasses_seen, 1);
        EXPECT_STREQ(hotspot_verb_texts[6][1], hotspot_verb_texts[10][1]);
    }
}

// Taking the glasses: the branch, the pick-up, both objects; then the place is quicksand.
TEST_F(RoomA11, TakingTheGlasses) {
    load_lower();
    a11_glasses_seen = 1;
    run(312);
    EXPECT_EQ(lines(), (std::vector<std::string>{"10/0", "10/1", "10/2"}));
    EXPECT_EQ(only("inventory add"), (std::vector<std::string>{"inventory add 13 1", "inventory add 12 2"}));
    EXPECT_EQ(only("sequence "), std::vector<std::string>{"sequence 18 133"});
    EXPECT_EQ(only("sound effect").size() >= 1, true);
    EXPECT_EQ(zone_hotspot_table[kGlassesBand], 2);
    EXPECT_EQ(scroll_min_x, 100);
    EXPECT_EQ(scroll_max_x, 520);
    EXPECT_EQ(a11_glasses_hidden, 0);
}

// With every effect voice busy, play_effect gives 255: the wait for effect
// 93 ends at once instead of waiting on a voice that does not exist.
TEST_F(RoomA11, TakingTheGlassesWithNoFreeEffectVoice) {
    load_lower();
    a11_glasses_seen = 1;
    // Each effect voice is filled with its own effect. The wait on effect 93 ends at once, and the
    // handler still gives both objects: object 13 to slot 1 and object 12 to slot 2.
    for (int v = 0; v < EFFECT_VOICES; ++v) ASSERT_NE(play_effect(20 + v, 0, 0, 0, 0.1f, 0), 255);
    ASSERT_EQ(play_effect(93, 160, 0, 200, 1.0f, 1), 255);
    run(312);
    EXPECT_EQ(object_slot[12], 2);
    EXPECT_EQ(object_slot[13], 1);
}

// The way down, the later times: the line by stage, the later animation
// with its pan, the lower level; the second descent gives the quick exit.
TEST_F(RoomA11, TheWayDownLaterTimes) {
    load();
    for (u8 stage : {1, 2}) {
        SCOPED_TRACE(int(stage));
        room_a11_upper_level();
        // The test stands at the way down's walk point, facing 5, with the stage set before the
        // run.
        walk_to(796, 451, 5, 0, -1);
        a11_descent_stage = stage;
        events.clear();
        run(302);
        // Both stages play bank 10's 64 steps and then bank 12's 26 steps. Stage 1 adds 8/5 after
        // 8/3, and both end on the lower level at 348,903 with stage 2.
        EXPECT_EQ(only("sequence "), (std::vector<std::string>{"sequence 10 64", "sequence 12 26"}));
        std::vector<std::string> want = {stage == 1 ? "8/1" : "8/2", "8/3"};
        if (stage == 1) want.push_back("8/5");
        EXPECT_EQ(lines(), want);
        EXPECT_EQ(a11_upper_level, 0);
        EXPECT_EQ(player_step.x, 348);
        EXPECT_EQ(player_step.y, 903);
        EXPECT_EQ(a11_descent_stage, 2);
        EXPECT_EQ(hotspot_quick_exit[5], 1);
    }
    // The quick exit: down at once.
    room_a11_upper_level();
    events.clear();
    // With quick_exit_running set, call_handler is used without the speech wait. Slot 302 then
    // plays nothing and goes straight to the lower level's camera, 100,400.
    quick_exit_running = 1;
    call_handler(302);
    quick_exit_running = 0;
    EXPECT_TRUE(only("sequence ").empty());
    EXPECT_EQ(a11_upper_level, 0);
    EXPECT_EQ(scroll_x, 100);
    EXPECT_EQ(scroll_y, 400);
}

TEST_F(RoomA11, LeavingByTheJungleAndItsEnd) {
    load_lower();
    // The jungle (307) leads to room 1052 and the jungle's end (309) to room 1091. The flag is
    // cleared in between, so the test proves that 309 sets it again.
    run(307);
    EXPECT_EQ(room_id, 1052);
    EXPECT_EQ(a11_left_by_jungle, 1);
    a11_left_by_jungle = 0;
    run(309);
    EXPECT_EQ(room_id, 1091);
    EXPECT_EQ(a11_left_by_jungle, 1);
}

// === entries =====================================================================================

TEST_F(RoomA11, EntriesPlaceThePlayerOnTheirLevel) {
    load();
    // Entry 1110 puts the player at the rock's walk point on the lower level. Entry 1112 puts the
    // player on the upper level at 1480,438, facing 5.
    room_a11_entry_1110();
    EXPECT_EQ(a11_upper_level, 0);
    EXPECT_EQ(player_step.x, 317);
    EXPECT_EQ(player_step.y, 867);
    room_a11_entry_1112();
    EXPECT_EQ(a11_upper_level, 1);
    EXPECT_EQ(player_step.x, 1480);
    EXPECT_EQ(player_step.y, 438);
    EXPECT_EQ(player_step.facing, 5);
    // With the monkey carried, 1111 only walks in.
    add_inventory_object(14);
    events.clear();
    // With object 14 carried, entry 1111 only places the player at 210,925 below, with no
    // sequence.
    room_a11_entry_1111();
    EXPECT_EQ(a11_upper_level, 0);
    EXPECT_EQ(player_step.x, 210);
    EXPECT_EQ(player_step.y, 925);
    EXPECT_TRUE(only("sequence ").empty());
}

TEST_F(RoomA11, EntriesDoNothingWhenTheRoomIsLeftOrAChapterCheckPends) {
    load();
    room_a11_upper_level();
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        // Either room_id 255 or a pending chapter check makes all four entries return without a
        // trace or a level change. The flag is reset at the end because it is global.
        if (k == 0) room_id = 255;
        else {
            room_id = 1110;
            chapter_check_flag = 1;
        }
        events.clear();
        for (auto entry : {room_a11_entry_1110, room_a11_entry_1111, room_a11_entry_1112, room_a11_entry_1113})
            entry();
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(a11_upper_level, 1);
    }
    chapter_check_flag = 0;
}

// The arrival of entry 1111 the first time: the lemur, the lines, the walk,
// the arrival at the quicksand.
TEST_F(RoomA11, TheFirstArrival) {
    load();
    // Entry 1111 acts only while room_id names a room of its own, so room_id is set before the
    // call.
    room_id = 1111;
    room_a11_entry_1111();
    wait_player_speech();
    // The run past (bank 16) comes first and the arrival (bank 20) second. The lines are 0/0 to
    // 0/3, and the player ends at the quicksand's walk point, 670,945, facing 4.
    EXPECT_EQ(only("sequence "), (std::vector<std::string>{"sequence 16 91", "sequence 20 94"}));
    EXPECT_EQ(lines(), (std::vector<std::string>{"0/0", "0/1", "0/2", "0/3"}));
    EXPECT_EQ(player_step.x, 670);
    EXPECT_EQ(player_step.y, 945);
    EXPECT_EQ(player_step.facing, 4);
}

}  // namespace
