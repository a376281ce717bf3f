// Room C04, the hut: its constants and hooks, the loader on the forged
// RESOURCE.C04 (the second look in place and appended), depth, shear and
// the snap, every refresh index, both machines row by row, the cable, the
// mouths, the handlers that need no machine to move, the conversations'
// template, the entry and the resumed set-up, the texts; then headless runs
// of the game on the demo data.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "chapters/c/common_block.h"
#include "chapters/c/room_c04.h"
#include "chapters/common/depth.h"
#include "chapters/common/music_handover.h"
#include "chapters/common/phrase_handlers.h"
#include "chapters/common/room_frame.h"
#include "chapters/common/room_render.h"
#include "chapters/common/sequence.h"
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
#include "scene/dialogue.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/phrases.h"
#include "scene/player_draw.h"
#include "scene/player_scale.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/stock_replies.h"
#include "scene/text_tables.h"
#include "scene/walk.h"
#include "shell/chapter_start.h"
#include "tests/chapters/room_fixture.h"
#include "tests/support/demo_data.h"
#include "tests/support/random_draws.h"
#include "tests/support/support.h"
#include "tests/support/text_sets.h"
#include "tools/forge/room_c04.h"
#include "tools/forge/room_file.h"

namespace {

// Collects every trace line seen while the listener is installed; SetUp and load() clear it, so
// each check sees only the lines its own steps produced.
std::vector<std::string> events;
// Installed as the trace listener at the end of SetUp and removed first in TearDown; each line is
// copied into events as a new string.
void listen(const char* line) { events.push_back(line); }

// rfind with a start position of 0 can only match at index 0, so this is a prefix test. Example:
// "say 1 80 10" starts with "say 1 80 1", which is why some heads carry a trailing space.
bool starts(const std::string& line, const std::string& head) { return line.rfind(head, 0) == 0; }

::testing::AssertionResult in_order(const std::vector<std::string>& lines, const std::vector<std::string>& heads) {
    // Greedy ordered match: one pass over the lines moves on to the next head whenever a line
    // starts with the current head, and all other lines in between are ignored. Example: lines
    // {"a1", "x", "b2"} with heads {"a", "b"} give at = 2, so the match succeeds.
    size_t at = 0;
    for (const std::string& line : lines)
        if (at < heads.size() && starts(line, heads[at])) ++at;
    if (at == heads.size()) return ::testing::AssertionSuccess();
    // Only reached when at < heads.size(), so heads[at] below names the first head that was never
    // found; the whole trace is joined so the failure message shows what actually happened.
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return ::testing::AssertionFailure() << "missing \"" << heads[at] << "\" (after " << at << " found) in:\n"
                                         << all;
}
// Counts prefix matches, so a short head covers a family of lines: "dialogue end" counts "dialogue
// end menu", "dialogue end next" and "dialogue end extras", and "sequence " counts every sequence.
int count(const std::vector<std::string>& lines, const std::string& head) {
    int n = 0;
    for (const std::string& line : lines) n += starts(line, head);
    return n;
}

using test::Draw;
using test::force;
// Predicate on a raw random value, passed to force: it accepts r only when r % m == v. Example:
// mod_is(4, 2) picks a draw whose choice among four is the third.
Draw mod_is(int m, int v) {
    return [m, v](int r) { return r % m == v; };
}
// Complement of mod_is; used where a test needs any draw except one remainder, as in the overlay
// test where r % 20 must not be 0.
Draw mod_not(int m, int v) {
    return [m, v](int r) { return r % m != v; };
}

// Zeroes the room state and each story flag this file reads, so every table case and every phase
// in a loop starts from the same story point. SetUp calls it, and so do the loops before setting
// their own flags.
void reset_c04_story() {
    room_c04_state = 0;
    c04_music_started = c04_name_known = c04_first_talk_done = c04_look_name_said = c04_object5_given = 0;
    c04_story_stage = c04_phase2_talk_done = c04_cable_pulled = c04_cable_cut = c04_cable_end_untied = 0;
    c04_board_drawn = c04_board_looked = c04_answer_variant = c04_exit_looked = 0;
}

// Fixture for one room: each test starts with chapter C's state, text set, objects and handler
// table set up fresh, and with the trace feeding events.
class RoomC04 : public test::RoomTest {
   protected:
    // The order matters. The handler table is cleared before chapter_c_init_objects registers into
    // it, and the story is reset after the chapter state. The listener goes on last, so nothing
    // printed during set-up lands in events. start_room can fail fatally, and the early return
    // stops the set-up there.
    void SetUp() override {
        RoomTest::SetUp();
        start_room(kRoomC04Id, 2);
        if (HasFatalFailure()) return;
        reset_chapter_c_state();
        load_chapter_c_set();
        clear_handler_table();
        chapter_c_init_objects();
        reset_room_hooks();
        reset_c04_story();
        events.clear();
        set_trace_listener(listen);
    }
    // Removes the listener before anything else so that lines printed by the stops are not pushed
    // into events, then stops sound and the timer before the engine set-up is torn down.
    void TearDown() override {
        set_trace_listener(nullptr);
        stop_sound();
        plat::stop_timer();
        EngineTest::TearDown();
    }
    // The defaults are hotspot 1's walk point (774, 433) and facing 7, where the entry sequence
    // leaves the player. The ASSERT aborts only this helper on a failed load, and the test body
    // keeps running.
    void load(i16 x = 774, i16 y = 433, u8 facing = 7) {
        room_id = kRoomC04Id;
        ASSERT_TRUE(room_c04_load());
        // Figures are set up after the loader, so their start state can depend on room_c04_state
        // and the story flags already in place; TheFiguresByPhaseOnBothPaths checks the result.
        c04_setup_figures();
        walk_to(x, y, facing, 0, -1);
        drawn_scroll_x = 32767;
        room_render_hook();
        // Cleared after the first render, so load's own trace lines never reach a test's in_order
        // or count checks.
        events.clear();
    }
    // RESOURCE.C04 replaced by a fixture (the shared demo file is unlinked
    // first, never written through).
    void write_room(const forge::RoomFilePlan& plan) {
        std::string path = data_root() + "/RESOURCE/RESOURCE.C04";
        std::remove(path.c_str());
        // ASSERT_TRUE inside a void helper returns only from write_room; the calling test
        // continues and then fails when load() cannot read the file.
        ASSERT_TRUE(forge::write_file(path, forge::build_room_file(plan)));
    }
    // Starts the handler in the given slot, then runs the room's wait so the work it began has
    // been played through before the test checks flags and trace.
    void run(u16 slot) {
        call_handler(slot);
        room_c04_wait();
    }
    // Reduces the trace to spoken lines as "mode:key1/key2". Example: "say 1 80 31" becomes
    // "1:80/31". Lines of any other shape make sscanf return fewer than 3 and are skipped.
    std::vector<std::string> said() {
        std::vector<std::string> out;
        for (const std::string& line : events) {
            unsigned mode, key1, key2;
            if (std::sscanf(line.c_str(), "say %u %u %u", &mode, &key1, &key2) == 3)
                out.push_back(std::to_string(mode) + ":" + std::to_string(key1) + "/" + std::to_string(key2));
        }
        return out;
    }
};

// Hotspot h is marked in the zone tables by the value 20 + h. Example: hotspot 4 (the cable's end)
// is zone 24, and its entry holds 3 while the end still answers as the cable.
u8 zone_of_hotspot(u8 h) { return static_cast<u8>(20 + h); }

// --- constants, hooks, slots ------------------------------------------------------------------

TEST_F(RoomC04, ConstantsHooksSlotsAndHotspotRecords) {
    // The room does not scroll: every scroll bound is 0 and the factor is 0.
    load();
    EXPECT_EQ(room_width, 1224);
    EXPECT_EQ(room_height, 600);
    EXPECT_EQ(scroll_min_x, 0);
    EXPECT_EQ(scroll_max_x, 0);
    EXPECT_EQ(scroll_min_y, 0);
    EXPECT_EQ(scroll_max_y, 0);
    EXPECT_FLOAT_EQ(scroll_factor_x, 0.0f);
    EXPECT_EQ(depth_split_y_a[0], 420);
    EXPECT_EQ(depth_scale_at_a[0], 335);
    EXPECT_EQ(depth_split_y_b[0], 510);
    EXPECT_EQ(depth_scale_at_b[0], 370);
    EXPECT_EQ(depth_split_y_a[1], 360);
    EXPECT_EQ(depth_scale_at_a[1], 305);
    EXPECT_EQ(depth_split_y_b[1], 420);
    EXPECT_EQ(depth_scale_at_b[1], 335);
    EXPECT_EQ(depth_slope_1, 0.388888896f);
    EXPECT_EQ(depth_offset_1, 171.666672f);
    EXPECT_EQ(depth_slope_2, 0.5f);
    EXPECT_EQ(depth_offset_2, 125.0f);
    // Row 0 is a placeholder; only zones 1 to 3 are compared, each against four tint values and a
    // shadow colour of 0.
    const u8 tints[4][4] = {{0}, {90, 90, 90, 80}, {80, 80, 80, 50}, {70, 70, 70, 30}};
    for (int zone = 1; zone <= 3; ++zone) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(light_tints[zone][c], tints[zone][c]) << zone;
        EXPECT_EQ(zone_shadow_colours[zone], 0);
    }
    EXPECT_EQ(player_occluder_bank, -1);

    EXPECT_EQ(room_wait_hook, room_c04_wait);
    EXPECT_EQ(room_render_hook, room_c04_render);
    EXPECT_EQ(room_depth_hook, room_c04_depth);
    EXPECT_EQ(room_shear_hook, room_c04_step_float);
    EXPECT_EQ(room_walk_hook, walk_via_zone_graph);
    EXPECT_EQ(room_walk_snap_hook, room_c04_walk_snap);
    EXPECT_EQ(room_sound_detail_hook, do_nothing);

    // Slots 301 to 315 are this room's handlers in order. 305 and 313 use shared phrase and
    // stock-reply handlers, and slot 316, the first past the room's range, must stay do_nothing.
    const std::pair<u16, void (*)()> slots[] = {
        {301, c04_look_exit},      {302, c04_leave},          {303, c04_look_hooded}, {304, c04_talk_hooded},
        {305, say_room_phrase_5_rand2}, {306, c04_use_cable}, {307, c04_untie_cable_end},
        {308, c04_use_cable_end},  {309, c04_give_object_5},  {310, c04_give_object_15},
        {311, c04_look_board},     {312, c04_use_board},      {313, say_stock_reply_11},
        {314, c04_show_object_18}, {315, c04_cut_cable},
    };
    for (auto [slot, fn] : slots) EXPECT_EQ(handler_table[slot], fn) << slot;
    EXPECT_EQ(handler_table[316], do_nothing);

    test::expect_hotspot_records({
        {1, 774, 433, 1200, 600, 3, 4, 4, 5, 1}, {2, 479, 396, 400, 360, 7, 1, 2, 0, 0},
        {3, 860, 371, 920, 385, 3, 1, 1, 0, 0},  {4, 774, 433, 920, 385, 3, 1, 1, 0, 0},
        {5, 0, 0, 920, 550, 0, 1, 1, 0, 0},
    });
}

// Each cell is a hotspot, a second index, the slot the action runs and its approach mode. Talking
// to the hooded man (2/3) alone carries approach 65535.
TEST_F(RoomC04, ActionTablesWithTheSpecialObjectRows) {
    load();
    struct Cell {
        u8 a, b;
        u16 slot, approach;
    };
    const Cell cells[] = {
        {0, 0, 1, 2},     {1, 1, 301, 0},   {1, 4, 302, 1}, {2, 1, 303, 0}, {2, 3, 304, 65535},
        {3, 1, 305, 0},   {3, 2, 306, 0},   {4, 1, 307, 0}, {4, 2, 308, 0}, {5, 1, 311, 0},
        {5, 2, 312, 0},
    };
    for (const Cell& c : cells) {
        EXPECT_EQ(hotspot_actions[c.a][c.b].slot, c.slot) << int(c.a) << "/" << int(c.b);
        EXPECT_EQ(hotspot_actions[c.a][c.b].approach_mode, c.approach) << int(c.a) << "/" << int(c.b);
    }
    // Objects used on hotspots. Object 13, the knife given before run(315), runs the same cut
    // handler on both hotspot 3 and hotspot 4.
    const Cell special[] = {{5, 2, 309, 0}, {15, 2, 310, 1}, {14, 2, 313, 0}, {18, 2, 314, 0},
                            {13, 3, 315, 0}, {13, 4, 315, 0}};
    // Every object from 1 to 21 on every hotspot from 0 to 5 is checked. The default is slot 1
    // with approach 2 on hotspot 0 and approach 0 elsewhere, unless the special table names that
    // object and hotspot.
    for (u8 object = 1; object <= 21; ++object)
        for (u8 h = 0; h <= 5; ++h) {
            HotspotAction want = h == 0 ? HotspotAction{1, 2} : HotspotAction{1, 0};
            for (const Cell& e : special)
                if (e.a == object && e.b == h) want = {e.slot, e.approach};
            EXPECT_EQ(item_hotspot_actions[object][h].slot, want.slot) << int(object) << " on " << int(h);
            EXPECT_EQ(item_hotspot_actions[object][h].approach_mode, want.approach_mode)
                << int(object) << " on " << int(h);
        }
}

// --- the loader -------------------------------------------------------------------------------

TEST_F(RoomC04, TheLoaderReadsBlocks4To23AndCopiesTheHandOverSentence) {
    load();
    // Banks 4 to 23 get pool offsets and 24 and 25 stay at kNoBank. The phase-two look read from
    // the file's bank 24 goes into bank 9's place, as the next two tests show.
    for (u8 bank = 4; bank <= 23; ++bank) EXPECT_NE(sprite_pool_offsets[bank], kNoBank) << int(bank);
    for (u8 bank : {24, 25}) EXPECT_EQ(sprite_pool_offsets[bank], kNoBank) << int(bank);
    for (u8 bank : {5, 7, 9, 11, 13, 15, 18, 20, 22}) {
        EXPECT_EQ(room_bank_kinds[bank], BANK_SPRITE_SET) << int(bank);
        EXPECT_EQ(room_bank_frames(bank), forge::room_c04_frames(bank)) << int(bank);
    }
    EXPECT_EQ(room_bank_kinds[17], BANK_RUN_LIST);
    for (u8 bank : {4, 6, 8, 10, 12, 14, 16, 19, 21, 23}) EXPECT_EQ(room_bank_kinds[bank], BANK_DATA) << int(bank);
    // The strings are compared by content: objects 5, 14, 15 and 18 on hotspot 2 all carry the
    // hand-over sentence of row 30.
    for (u8 object : {5, 14, 15, 18})
        EXPECT_STREQ(object_on_hotspot_texts[object][2], object_on_hotspot_texts[30][2]) << int(object);
    // Rules out the case where the equality above holds only because both sides are empty.
    EXPECT_STRNE(object_on_hotspot_texts[30][2], "");
}

TEST_F(RoomC04, PhaseTwoReadsTheSecondLookInPlaceWhenItFits) {
    load();
    // Offsets are recorded in phase 0, so the phase-two load can be compared against the same
    // file's layout.
    const u32 at9 = sprite_pool_offsets[9], at11 = sprite_pool_offsets[11], end = sprite_pool_end;
    room_c04_state = 2;
    load(950, 580);
    // In place: bank 9 keeps its offset but now holds bank 24's frame count. Bank 10 lands in the
    // gap before bank 11, and neither bank 11 nor the pool end moves, so nothing was appended.
    EXPECT_EQ(sprite_pool_offsets[9], at9);
    EXPECT_EQ(room_bank_frames(9), forge::room_c04_frames(24));
    EXPECT_GT(sprite_pool_offsets[10], at9);
    EXPECT_LT(sprite_pool_offsets[10], at11);
    EXPECT_EQ(sprite_pool_offsets[11], at11);
    EXPECT_EQ(room_bank_frames(11), forge::room_c04_frames(11));
    EXPECT_EQ(sprite_pool_end, end);
}

TEST_F(RoomC04, PhaseTwoAppendsASecondLookLargerThanBanks9And10) {
    // The forged plan with the flag set makes the second look larger than the room of banks 9 and
    // 10 together: 700 frames, as checked below.
    write_room(forge::room_c04_plan(true));
    load();
    const u32 at9 = sprite_pool_offsets[9], end = sprite_pool_end;
    room_c04_state = 2;
    load(950, 580);
    // Appended: bank 9 now starts at or after the old pool end, and bank 10 follows it, instead of
    // both being overwritten in place.
    EXPECT_GE(sprite_pool_offsets[9], end);
    EXPECT_NE(sprite_pool_offsets[9], at9);
    EXPECT_EQ(room_bank_frames(9), 700);
    EXPECT_GT(sprite_pool_offsets[10], sprite_pool_offsets[9]);
    // Every bank behind them is whole.
    for (u8 bank : {11, 13, 15, 18, 20, 22})
        EXPECT_EQ(room_bank_frames(bank), forge::room_c04_frames(bank)) << int(bank);
    EXPECT_EQ(room_bank_kinds[17], BANK_RUN_LIST);
}

// --- depth, shear, snap -----------------------------------------------------------------------

TEST_F(RoomC04, DepthOnBothLinesWithTheAcrossTerm) {
    // Worked cases. (950, 360): 100 x 0.057 = 5.7, plus 360 x 0.5 + 125 = 305, gives 310.7,
    // truncated to 310. (0, 599): -48.45 + 232.94 + 171.67 = 356.16, so 356. (1223, 599): 21.26 +
    // 404.61 = 425.87, so 425.
    load();
    struct Case {
        i16 x, y;
        u16 scale;
    };
    // The lines meet at row 420 (335); the x term moves 0.057 a column from 850.
    const Case cases[] = {
        {850, 420, 335}, {850, 360, 305}, {850, 510, 370}, {850, 421, 335},
        {950, 360, 310}, {0, 599, 356},   {0, 0, 76},      {1223, 599, 425},
    };
    for (const Case& c : cases) EXPECT_EQ(room_c04_depth(c.x, c.y), c.scale) << c.x << "," << c.y;
    // The f32 sum, truncated toward zero: (x - 850) x 0.057 + y x slope + offset.
    for (i16 x : {0, 300, 849, 851, 1100})
        for (i16 y : {100, 419, 420, 421, 599}) {
            f32 v = static_cast<f32>(x - 850) * 0.057f +
                    (y > 420 ? static_cast<f32>(y) * 0.388888896f + 171.666672f : static_cast<f32>(y) * 0.5f + 125.0f);
            EXPECT_EQ(room_c04_depth(x, y), clamp_depth_scale(static_cast<int>(v))) << x << "," << y;
        }
    // Far left the sum is about -1710, so the clamp's lower end is 1. Far right the check only
    // requires the same clamp as an oversized value.
    EXPECT_EQ(room_c04_depth(-30000, 0), 1);
    EXPECT_EQ(room_c04_depth(30000, 599), clamp_depth_scale(100000));
}

// Two lines meet near 610. On the left, x x -0.0000819672 + 0.05 gives 0.05 at 0 and 0 at 610. On
// the right, x x -0.000290909 + 0.177455 gives -0.16 at 1160. Column 610 takes the left line and
// 611 the right one.
TEST_F(RoomC04, ShearOnBothSidesOf610) {
    EXPECT_NEAR(room_c04_step_float(0, 0), 0.05f, 1e-6f);
    EXPECT_NEAR(room_c04_step_float(610, 0), 0.0f, 1e-4f);
    EXPECT_NEAR(room_c04_step_float(1160, 0), -0.16f, 1e-4f);
    EXPECT_EQ(room_c04_step_float(611, 0), 611.0f * -0.000290909084f + 0.177454546f);
    EXPECT_EQ(room_c04_step_float(610, 0), 610.0f * -0.0000819672132f + 0.0500000007f);
    // A negative column still uses the left line; there is no lower clamp on x.
    EXPECT_EQ(room_c04_step_float(-100, 0), -100.0f * -0.0000819672132f + 0.0500000007f);
}

TEST_F(RoomC04, TheSnapDownUpAFloorlessColumnAndPhaseTwo) {
    // The player stands at (500, 450), which the floorless-column case below expects to get back.
    load(500, 450);
    // Down onto the floor, x held to 39..859.
    i16 x = 500, y = 200;
    room_c04_walk_snap(&x, &y);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 340);
    x = 1000, y = 200;
    room_c04_walk_snap(&x, &y);
    EXPECT_EQ(x, 859);
    EXPECT_EQ(y, 340);
    x = 0, y = 450;
    room_c04_walk_snap(&x, &y);
    EXPECT_EQ(x, 39);
    EXPECT_EQ(y, 450);
    // Area 6 (the lower rows) is closed in phase 0: a click there moves up
    // from row 599 to the last row of area 2.
    x = 400, y = 580;
    room_c04_walk_snap(&x, &y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 560);
    // A column without floor: the player's own feet.
    u8 saved[256];
    // The walk table is saved, emptied and restored within the test, so the later phase-two checks
    // run on the real table.
    std::memcpy(saved, zone_walkable_table, sizeof saved);
    std::memset(zone_walkable_table, 0, sizeof zone_walkable_table);
    x = 300, y = 100;
    room_c04_walk_snap(&x, &y);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 450);
    std::memcpy(zone_walkable_table, saved, sizeof saved);
    // Phase 2: always the fixed point.
    room_c04_state = 2;
    for (auto [cx, cy] : std::vector<std::pair<i16, i16>>{{0, 0}, {500, 450}, {1200, 599}}) {
        x = cx, y = cy;
        room_c04_walk_snap(&x, &y);
        EXPECT_EQ(x, 950);
        EXPECT_EQ(y, 580);
    }
}

// --- refresh ----------------------------------------------------------------------------------

TEST_F(RoomC04, RefreshOfTheWalkAreasAndHotspotsByPhase) {
    struct Want {
        u8 phase;
        u8 live_area[8];   // zone value of area a -> live table
        u8 saved_area[8];  // -> saved table
        u8 hooded_zone, later_zone;
    };
    // Phase 0: areas 1 to 5 carry their own values and 6 and 7 are closed. Phase 1: areas 1 to 6
    // are all walkable as 1. Phase 2: the live table is closed everywhere, while the saved table
    // keeps area 7 as 7. Hotspot 2 (zone 22) exists only in phase 0 and hotspot 6 (zone 26) only
    // in phase 2.
    const Want wants[] = {
        {0, {0, 1, 2, 3, 4, 5, 0, 0}, {0, 1, 2, 3, 4, 5, 0, 0}, 2, 0},
        {1, {0, 1, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 1, 1, 1, 1, 0}, 0, 0},
        {2, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 7}, 0, 2},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(int(w.phase));
        room_c04_state = w.phase;
        // Each phase is loaded at a point it keeps walkable: the phase-two standing point, or
        // (500, 450) otherwise.
        load(w.phase == 2 ? 950 : 500, w.phase == 2 ? 580 : 450);
        for (u8 a = 1; a <= 7; ++a) {
            EXPECT_EQ(zone_walkable_table[a], w.live_area[a]) << int(a);
            EXPECT_EQ(zone_walkable_table_initial[a], w.live_area[a]) << int(a);
            EXPECT_EQ(zone_walkable_table_saved[a], w.saved_area[a]) << int(a);
        }
        EXPECT_EQ(zone_hotspot_table[zone_of_hotspot(2)], w.hooded_zone);
        EXPECT_EQ(zone_hotspot_table[zone_of_hotspot(6)], w.later_zone);
        // In phase 2 hotspot 1's walk point moves from (774, 433) to (1150, 599).
        EXPECT_EQ(hotspot_walk_points[1].x, w.phase == 2 ? 1150 : 774);
        EXPECT_EQ(hotspot_walk_points[1].y, w.phase == 2 ? 599 : 433);
        // 255 twice gives what once gave.
        u8 live[256], saved[256], hot[256];
        std::memcpy(live, zone_walkable_table, 256);
        std::memcpy(saved, zone_walkable_table_saved, 256);
        std::memcpy(hot, zone_hotspot_table, 256);
        room_c04_refresh_objects(255);
        EXPECT_EQ(std::memcmp(live, zone_walkable_table, 256), 0);
        EXPECT_EQ(std::memcmp(saved, zone_walkable_table_saved, 256), 0);
        EXPECT_EQ(std::memcmp(hot, zone_hotspot_table, 256), 0);
    }
}

TEST_F(RoomC04, RefreshOfNamesCableBoardAndExit) {
    load();
    // 1: the hooded man's name and sentences.
    EXPECT_STREQ(hotspot_names[2], "KUTTENTR\xC4GER");
    // After the first talk, but before the name is known, the name and verbs 1 and 3 come from
    // rows 10 and 11. Once the name is known the name is kC04HoodedNameText and both verbs come
    // from row 10.
    c04_first_talk_done = 1;
    room_c04_refresh_objects(1);
    EXPECT_STREQ(hotspot_names[2], hotspot_names[10]);
    EXPECT_STREQ(hotspot_verb_texts[2][1], hotspot_verb_texts[11][1]);
    EXPECT_STREQ(hotspot_verb_texts[2][3], hotspot_verb_texts[11][3]);
    c04_name_known = 1;
    room_c04_refresh_objects(1);
    EXPECT_STREQ(hotspot_names[2], kC04HoodedNameText);
    EXPECT_STREQ(hotspot_verb_texts[2][1], hotspot_verb_texts[10][1]);
    EXPECT_STREQ(hotspot_verb_texts[2][3], hotspot_verb_texts[10][3]);

    // 9: the cable's end answers as the cable until it is pulled.
    EXPECT_EQ(zone_hotspot_table[zone_of_hotspot(4)], 3);
    // Pulling moves the end's zone entry from 3 (answering as the cable) to 4 (its own hotspot);
    // refresh 9 applies this.
    c04_cable_pulled = 1;
    room_c04_refresh_objects(9);
    EXPECT_EQ(zone_hotspot_table[zone_of_hotspot(4)], 4);
    // 11: the sentences of the knife.
    EXPECT_STREQ(object_on_hotspot_texts[13][4], object_on_hotspot_texts[13][3]);
    c04_cable_end_untied = 1;
    room_c04_refresh_objects(11);
    EXPECT_STREQ(hotspot_verb_texts[4][2], "ENTKNOTE  DAS ENDE DES KABELS");
    EXPECT_STREQ(object_on_hotspot_texts[13][3], object_on_hotspot_texts[30][3]);
    EXPECT_STREQ(object_on_hotspot_texts[13][4], object_on_hotspot_texts[30][3]);
    // 10: cut, both hotspots gone and the cable not drawn; 9 then changes nothing.
    EXPECT_EQ(c04_cable_frame, 1);
    c04_cable_cut = 1;
    room_c04_refresh_objects(10);
    room_c04_refresh_objects(9);
    EXPECT_EQ(zone_hotspot_table[zone_of_hotspot(3)], 0);
    EXPECT_EQ(zone_hotspot_table[zone_of_hotspot(4)], 0);
    EXPECT_EQ(c04_cable_frame, 0);

    // 12: the board exists only once drawn; its picture is painted once.
    EXPECT_EQ(zone_hotspot_table[zone_of_hotspot(5)], 0);
    c04_board_drawn = 1;
    room_c04_refresh_objects(12);
    EXPECT_EQ(zone_hotspot_table[zone_of_hotspot(5)], 0);  // the live table is only changed from the saved one
    // A false return means the run-list picture of bank 17 was already claimed during this load by
    // refresh 12's paint, so a second claim is refused.
    EXPECT_FALSE(claim_run_list_paint(sprite_pool_offsets[17]));  // painted: not again in this load
    room_c04_refresh_objects(12);
    // 15: the way out.
    hotspot_verb[1] = 0;
    room_c04_refresh_objects(15);
    EXPECT_EQ(hotspot_verb[1], 0);
    c04_exit_looked = 1;
    room_c04_refresh_objects(15);
    EXPECT_EQ(hotspot_verb[1], 4);
}

// --- the machines -----------------------------------------------------------------------------

struct Row {
    u16 state, frame;
    u16 to_state, to_frame;
};

// Clears dirty before stepping, so a test can tell whether the step marked the figure. The result
// is read back from the global c04_hooded.
void step_hooded(u16 state, u16 frame) {
    c04_hooded.state = state;
    c04_hooded.frame = frame;
    c04_hooded.dirty = 0;
    c04_hooded_step(c04_hooded);
}

TEST_F(RoomC04, TheHoodedManPlaysAndRestsRowByRow) {
    load();
    // The board, variant, trigger and done flags are zeroed, so the rows below run without a
    // pending phrase or trigger.
    c04_board_phrase = 0;
    c04_board_variant = 0;
    c04_hooded_trigger = 0;
    c04_board_done = 0;
    // Plays one frame on, then the transition at the last frame.
    const Row rows[] = {
        {1, 8, 3, 9},     {3, 9, 3, 10},    {3, 45, 3, 8},    {3, 8, 1, 8},     {4, 47, 4, 48},
        {4, 69, 4, 8},    {4, 8, 2, 8},     {5, 71, 5, 72},   {5, 86, 5, 8},    {5, 8, 2, 8},
        {6, 130, 1, 8},   {15, 387, 1, 8},  {16, 599, 19, 422}, {17, 546, 2, 8}, {18, 421, 19, 422},
        {20, 495, 1, 8},  {22, 125, 24, 8}, {23, 94, 21, 95}, {25, 42, 24, 8},  {26, 79, 24, 8},
        {2, 8, 2, 8},     {12, 300, 12, 301}, {13, 344, 13, 314},
    };
    for (const Row& r : rows) {
        step_hooded(r.state, r.frame);
        EXPECT_EQ(c04_hooded.state, r.to_state) << r.state << "@" << r.frame;
        EXPECT_EQ(c04_hooded.frame, r.to_frame) << r.state << "@" << r.frame;
    }
    // The trigger turns him from state 1 to 18; 24 goes to 23.
    c04_hooded_trigger = 1;
    // From state 1 the trigger leads to state 18 at 388 and is cleared by the step. From the
    // phase-two idle state 24 it leads to 23 at 81.
    step_hooded(1, 8);
    EXPECT_EQ(c04_hooded.state, 18);
    EXPECT_EQ(c04_hooded.frame, 388);
    EXPECT_EQ(c04_hooded_trigger, 0u);
    c04_hooded_trigger = 1;
    step_hooded(24, 8);
    EXPECT_EQ(c04_hooded.state, 23);
    EXPECT_EQ(c04_hooded.frame, 81);
    c04_hooded_trigger = 0;
    // 24's idle choice by rand()%100.
    force({[](int r) { return r % 100 < 50; }});
    step_hooded(24, 8);
    EXPECT_EQ(c04_hooded.state, 25);
    EXPECT_EQ(c04_hooded.frame, 9);
    force({[](int r) { return r % 100 >= 50 && r % 100 < 80; }});
    step_hooded(24, 8);
    EXPECT_EQ(c04_hooded.state, 26);
    EXPECT_EQ(c04_hooded.frame, 43);
    force({[](int r) { return r % 100 >= 80; }});
    step_hooded(24, 8);
    EXPECT_EQ(c04_hooded.state, 24);
    EXPECT_EQ(c04_hooded.frame, 8);
}

TEST_F(RoomC04, TheHoodedManWritesAndReadsTheBoard) {
    load();
    // A pending phrase wakes the listener.
    c04_set_board_phrase(80, 31);
    step_hooded(2, 8);
    EXPECT_EQ(c04_hooded.state, 8);
    EXPECT_EQ(c04_hooded.frame, 181);
    // At frame 191 the close-up starts its state 5.
    c04_close.state = 3;
    step_hooded(8, 190);
    EXPECT_EQ(c04_close.state, 5);
    EXPECT_EQ(c04_close.frame, 191);
    // The end of states 7 and 8: the strokes of the pending phrase.
    c04_set_board_phrase(80, 33);  // 46 characters: 4 strokes
    c04_board_done = 1;
    // Ending state 7 clears the board's done flag, loads the phrase's stroke count (4 for 46
    // characters) and starts writing in state 9 at 217.
    step_hooded(7, 154);
    EXPECT_EQ(c04_board_done, 0u);
    EXPECT_EQ(c04_write_count, 4);
    EXPECT_EQ(c04_hooded.state, 9);
    EXPECT_EQ(c04_hooded.frame, 217);
    // 9 and 10 alternate, one stroke each, then 11.
    step_hooded(9, 228);
    EXPECT_EQ(c04_hooded.state, 10);
    EXPECT_EQ(c04_write_count, 3);
    step_hooded(10, 248);
    EXPECT_EQ(c04_hooded.state, 9);
    EXPECT_EQ(c04_write_count, 2);
    c04_write_count = 0;
    step_hooded(9, 228);
    EXPECT_EQ(c04_hooded.state, 11);
    EXPECT_EQ(c04_hooded.frame, 249);
    // A writing stroke sounds one of effects 135-138.
    events.clear();
    // The stroke sound is picked among four effects by r % 4; remainder 2 gives the third, S137.
    force({mod_is(4, 2)});
    step_hooded(9, 218);
    EXPECT_EQ(count(events, "sound effect"), 1);
    EXPECT_TRUE(in_order(events, {"sound effect"}));
    EXPECT_NE(events.back().find("S137"), std::string::npos) << events.back();
    // 11: at 250 the close-up reads; at 274 it waits for the reading.
    step_hooded(11, 249);
    EXPECT_EQ(c04_close.state, 8);
    EXPECT_EQ(c04_close.frame, 253);
    c04_close.state = 9;
    step_hooded(11, 274);
    EXPECT_EQ(c04_hooded.state, 11);
    c04_close.state = 3;
    step_hooded(11, 274);
    EXPECT_EQ(c04_hooded.state, 12);
    EXPECT_EQ(c04_hooded.frame, 275);
    // The end of state 12 by the board's end, the phrase and the trigger.
    struct End {
        u32 done;
        bool pending;
        u32 trigger;
        u16 state, frame;
    };
    // End of state 12. Nothing done and no phrase pending gives 13 at 314. A pending phrase gives
    // 14 at 345. Board done gives 15 at 345, but with the trigger also set it gives 14.
    const End ends[] = {
        {0, false, 0, 13, 314}, {0, true, 0, 14, 345}, {1, false, 0, 15, 345}, {1, false, 1, 14, 345},
    };
    for (const End& e : ends) {
        c04_board_done = e.done;
        c04_hooded_trigger = e.trigger;
        if (e.pending) c04_set_board_phrase(80, 35);
        else c04_set_board_phrase(0, 0);
        step_hooded(12, 313);
        EXPECT_EQ(c04_hooded.state, e.state) << e.done << e.pending << e.trigger;
        EXPECT_EQ(c04_hooded.frame, e.frame);
    }
    // 14: the trigger turns him; else he writes the next phrase, and a
    // close-up at rest looks up.
    c04_hooded_trigger = 1;
    // In state 14 the trigger wins: 16 at 547, trigger cleared. Without it a pending phrase sends
    // him back to writing (state 9, count 0), and a resting close-up is turned to state 6 at 430.
    step_hooded(14, 351);
    EXPECT_EQ(c04_hooded.state, 16);
    EXPECT_EQ(c04_hooded.frame, 547);
    EXPECT_EQ(c04_hooded_trigger, 0u);
    c04_set_board_phrase(80, 35);
    c04_close.state = 3;
    step_hooded(14, 351);
    EXPECT_EQ(c04_hooded.state, 9);
    EXPECT_EQ(c04_write_count, 0);
    EXPECT_EQ(c04_close.state, 6);
    EXPECT_EQ(c04_close.frame, 430);
}

TEST_F(RoomC04, ANineCharacterPhraseIsOneStrokeCycle) {
    load();
    // The counts checked are 9 and 3 characters giving 0 strokes, 19 giving 1 and 46 giving 4; an
    // unknown key pair gives 0.
    EXPECT_EQ(c04_board_stroke_count(80, 31), 0);  // 9 characters
    EXPECT_EQ(c04_board_stroke_count(80, 35), 0);  // 3
    EXPECT_EQ(c04_board_stroke_count(80, 37), 1);  // 19 characters
    EXPECT_EQ(c04_board_stroke_count(80, 33), 4);
    EXPECT_EQ(c04_board_stroke_count(999, 99), 0);  // no such phrase
    c04_set_board_phrase(80, 31);
    // With zero strokes, the single pass of state 9 goes straight on to 11.
    step_hooded(7, 154);
    EXPECT_EQ(c04_write_count, 0);
    step_hooded(9, 228);
    EXPECT_EQ(c04_hooded.state, 11);
}

TEST_F(RoomC04, TheOverlayBlinksInStates19And21) {
    load();
    c04_hooded_overlay_on = 0;
    // In state 19, r % 20 == 0 turns the overlay on at frame 431 (422 + 9). The next step turns it
    // off again even with the same draw, and any other draw leaves it off.
    force({mod_is(20, 0)});
    step_hooded(19, 422);
    EXPECT_EQ(c04_hooded_overlay_on, 1u);
    EXPECT_EQ(c04_hooded_overlay_frame, 431);
    step_hooded(19, 422);
    EXPECT_EQ(c04_hooded_overlay_on, 0u);
    force({mod_not(20, 0)});
    step_hooded(19, 422);
    EXPECT_EQ(c04_hooded_overlay_on, 0u);
    // 21: held while the trigger is set, else nine in ten ticks he goes on.
    c04_hooded_trigger = 1;
    force({mod_is(20, 0)});
    step_hooded(21, 95);
    EXPECT_EQ(c04_hooded.state, 21);
    EXPECT_EQ(c04_hooded_overlay_frame, 104);
    c04_hooded_trigger = 0;
    force({[](int r) { return r % 10 < 9; }});
    step_hooded(21, 95);
    EXPECT_EQ(c04_hooded.state, 22);
    EXPECT_EQ(c04_hooded.frame, 106);
    EXPECT_EQ(c04_hooded_overlay_on, 0u);
}

// Unlike step_hooded, the dirty flag is left as it was, since no close-up test reads it.
void step_close(u16 state, u16 frame) {
    c04_close.state = state;
    c04_close.frame = frame;
    c04_close_step(c04_close);
}

TEST_F(RoomC04, TheCloseUpRowByRow) {
    load();
    // Examples: state 1 runs 301 to 304 and then becomes 3 at 305. State 2 ends at 335 in state 0,
    // which hides the close-up. States 4, 5 and 6 each end in 7 at 216, and 3 at 305 and 7 at 216
    // hold still.
    const Row rows[] = {
        {1, 301, 1, 302}, {1, 304, 3, 305}, {2, 330, 2, 331}, {2, 335, 0, 335}, {4, 164, 7, 216},
        {5, 215, 7, 216}, {6, 438, 7, 216}, {10, 282, 9, 269}, {3, 305, 3, 305}, {7, 216, 7, 216},
    };
    for (const Row& r : rows) {
        step_close(r.state, r.frame);
        EXPECT_EQ(c04_close.state, r.to_state) << r.state << "@" << r.frame;
        EXPECT_EQ(c04_close.frame, r.to_frame) << r.state << "@" << r.frame;
    }
    // 4 at 133: the board phrase (80, 31) and the hooded man writes.
    step_close(4, 132);
    EXPECT_EQ(c04_board_phrase, 80);
    EXPECT_EQ(c04_board_variant, 31);
    EXPECT_EQ(c04_hooded.state, 7);
    EXPECT_EQ(c04_hooded.frame, 131);
    // 8: reads the pending phrase aloud.
    events.clear();
    // State 8 speaks the pending phrase as mode 1 with its own keys and moves on to state 9.
    step_close(8, 267);
    EXPECT_EQ(c04_close.state, 9);
    EXPECT_TRUE(in_order(events, {"say 1 80 31"}));
    // 9 by the line.
    step_close(9, 278);
    EXPECT_EQ(c04_close.state, 10);
    stop_talking(0);
    speech_active = 0;
    step_close(9, 278);
    EXPECT_EQ(c04_close.state, 11);
    EXPECT_EQ(c04_close.frame, 316);
    // 11: the phrase is done.
    step_close(11, 326);
    EXPECT_FALSE(c04_board_phrase_pending());
    EXPECT_EQ(c04_close.state, 3);
    EXPECT_EQ(c04_close.frame, 305);
}

TEST_F(RoomC04, TheCableSwingsOnceAfterAPullThenRests) {
    // At rest (frame 1) a step keeps the frame but marks the cable dirty.
    c04_cable_frame = 1;
    c04_cable_dirty = 0;
    c04_cable_step();
    EXPECT_EQ(c04_cable_frame, 1);
    EXPECT_EQ(c04_cable_dirty, 1);
    c04_cable_frame = 2;
    int steps = 0;
    // Once pulled, the swing from frame 2 takes 26 steps back to 1. The bound of 100 stops a swing
    // that never returns from hanging the test.
    while (c04_cable_frame != 1 && steps < 100) {
        c04_cable_step();
        ++steps;
    }
    EXPECT_EQ(steps, 26);
    // Frame 0 is the cut cable, and stepping it draws nothing new.
    c04_cable_frame = 0;
    c04_cable_step();
    EXPECT_EQ(c04_cable_frame, 0);
}

TEST_F(RoomC04, TheMouthsSetTheirFiguresFrames) {
    // The speech calls set a base frame and the mouth adds to it. Example: base 305 plus mouth 3
    // gives 308, mouth 0 gives the base back, and base 422 plus mouth 5 gives 427.
    c04_player_close_speech(305);
    c04_close_mouth(3);
    EXPECT_EQ(c04_close.frame, 308);
    c04_close_mouth(0);
    EXPECT_EQ(c04_close.frame, 305);
    c04_hooded_speech(1, 422);
    c04_hooded_mouth(5);
    EXPECT_EQ(c04_hooded.frame, 427);
    c04_hooded_speech(1, 95);
    c04_hooded_mouth(0);
    EXPECT_EQ(c04_hooded.frame, 95);
}

// --- the render -------------------------------------------------------------------------------

TEST_F(RoomC04, TheSceneFrameStandsInThePlayersPlaceAndTheRoomRenderTakesItBack) {
    load();
    // A scene frame adds one render variant; the next room render removes it again, leaving none.
    room_c04_render_scene(18, 5);
    EXPECT_EQ(render_variant_count(), 1);
    room_c04_render();
    EXPECT_EQ(render_variant_count(), 0);
    // While the close-up is shown the room draws it.
    c04_close.state = 3;
    c04_close.frame = 305;
    room_c04_render();
    EXPECT_EQ(render_variant_count(), 1);
    c04_close.state = 0;
    room_c04_render();
    EXPECT_EQ(render_variant_count(), 0);
    // No frame beyond a bank was asked for.
    EXPECT_EQ(count(events, "layer "), 0);
}

TEST_F(RoomC04, SpriteLayersTakeSixteenBitFrames) {
    load(500, 450);
    // Frame 599 is drawn; 700 lies beyond the set and is named with its
    // whole number (an 8-bit frame would have been 188, inside the set).
    c04_hooded.frame = 599;
    c04_hooded.dirty = 1;
    room_c04_render();
    EXPECT_EQ(count(events, "layer "), 0);
    c04_hooded.frame = 700;
    c04_hooded.dirty = 1;
    room_c04_render();
    EXPECT_TRUE(in_order(events, {"layer 9 frame 700 beyond its 600 frames"}));
}

// Room pixel at column x, row y of the row-major view picture, row length room_width.
u16 view_at(int x, int y) { return room_view_picture[y * room_width + x]; }

TEST_F(RoomC04, TheHoodedManIsDrawnBehindAPlayerBelowRow350AndInFrontAbove) {
    // A point of frame 9's tile that the player covers when drawn over it.
    load(1100, 450);
    c04_hooded.frame = 9;
    c04_hooded.dirty = 1;
    room_c04_render();
    const u16 tile = view_at(382, 204);
    // Walking the player to column 400 on row 351 covers the tile (player in front); on row 350
    // the tile still shows (hooded man in front).
    for (auto [y, hooded_in_front] : std::vector<std::pair<i16, bool>>{{351, false}, {350, true}}) {
        walk_to(400, y, 7, 0, -1);
        redraw_request = 1;
        room_c04_render();
        EXPECT_EQ(view_at(382, 204) == tile, hooded_in_front) << y;
    }
}

TEST_F(RoomC04, TheOccludersCoverThePlayerBelowPhaseTwoOnly) {
    for (u8 phase : {0, 2}) {
        SCOPED_TRACE(int(phase));
        room_c04_state = phase;
        load(1100, 450);
        // The pixel at (605, 330) is taken with the player away. With the player moved to (615,
        // 470) it must still show in phase 0, meaning an occluder covers him there, and differ in
        // phase 2, where nothing does.
        const u16 empty = view_at(605, 330);
        walk_to(615, 470, 7, 0, -1);
        redraw_request = 1;
        room_c04_render();
        EXPECT_EQ(view_at(605, 330) == empty, phase == 0);
    }
}

// --- sequences --------------------------------------------------------------------------------

std::vector<std::string> sounds(const std::vector<std::string>& lines, const std::string& head) {
    // Keeps only the last word of each matching line. Example: a line ending in "S129" yields
    // "S129".
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (starts(line, head)) out.push_back(line.substr(line.rfind(' ') + 1));
    return out;
}

TEST_F(RoomC04, EachSequenceWithItsSoundsAndCues) {
    load();
    // The figures step during each of the sequences' waits, which the hand-over below relies on.
    room_wait_extra = c04_wait_machines;
    // The walks' footsteps: room samples 12-15 and 28-31 (G + 10).
    auto in_range = [](const std::vector<std::string>& v, int lo, int hi) {
        // Skips the name's first letter and subtracts 10. Example: "G25" gives 15, inside 12 to
        // 15.
        for (const std::string& s : v) {
            int n = std::atoi(s.c_str() + 1) - 10;
            if (n < lo || n > hi) return false;
        }
        return true;
    };
    events.clear();
    c04_play_entry_walk();
    EXPECT_EQ(count(events, "sequence 5 68"), 1);
    std::vector<std::string> steps = sounds(events, "sound room");
    // The entry walk has eight steps, the first two on the 28 to 31 samples and the rest on 12 to
    // 15, and ends at hotspot 1's point.
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_TRUE(in_range({steps[0], steps[1]}, 28, 31));
    EXPECT_TRUE(in_range({steps.begin() + 2, steps.end()}, 12, 15));
    EXPECT_EQ(player_step.x, 774);
    EXPECT_EQ(player_step.y, 433);

    events.clear();
    c04_play_exit_walk();
    steps = sounds(events, "sound room");
    // The exit walk has six steps in the opposite pattern: three on 12 to 15, then three on 28 to
    // 31.
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_TRUE(in_range({steps.begin(), steps.begin() + 3}, 12, 15));
    EXPECT_TRUE(in_range({steps.begin() + 3, steps.end()}, 28, 31));

    // The pull: effects 129-134 in order, the cable hidden meanwhile and
    // swinging after.
    events.clear();
    c04_cable_frame = 1;
    c04_play_cable_pull();
    EXPECT_EQ(sounds(events, "sound effect"), (std::vector<std::string>{"S129", "S130", "S131", "S132", "S133", "S134"}));
    // After the pull the cable is left at 2 or above, that is, swinging.
    EXPECT_GE(c04_cable_frame, 2);

    // The cut: effect 155 first, four of 150-152, then the line 15/2.
    events.clear();
    c04_play_cable_cut();
    std::vector<std::string> effects = sounds(events, "sound effect");
    ASSERT_GE(effects.size(), 5u);
    EXPECT_EQ(effects[0], "S155");
    // Effect names are compared as strings; all share the same "S" plus three digits, so the order
    // is the numeric one.
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(effects[k] >= "S150" && effects[k] <= "S152") << effects[k];
    EXPECT_TRUE(in_order(events, {"sequence 18 80", "say 1 15 2"}));

    // The walk along the cable: six steps of 150-152.
    events.clear();
    c04_play_cable_walk();
    effects = sounds(events, "sound effect");
    EXPECT_EQ(effects.size(), 6u);
    EXPECT_EQ(count(events, "sequence 20 55"), 1);

    // The hand-over: the hooded man takes the object at step 7.
    events.clear();
    // The hooded man starts at rest so that the hand-over sequence can show him taking the object
    // as state 17 at 496.
    actor_start(c04_hooded, 2, 8);
    c04_play_hand_over();
    EXPECT_TRUE(in_order(events, {"sequence 22 41", "actor c04_hooded 17 496"}));
}

// --- handlers ---------------------------------------------------------------------------------

TEST_F(RoomC04, LooksAndRemarks) {
    load();
    struct Case {
        const char* name;
        std::function<void()> set;
        u16 slot;
        std::vector<Draw> draws;
        std::vector<std::string> lines;
    };
    // Each case gives a name for the trace, a set-up, the slot to run, the draws to force and the
    // expected spoken lines. Example: the exit with r % 2 == 1 says 1/1, so the draw picks key2.
    // Mode 0 lines appear for object 18 off stage and for object 5 too early.
    const std::vector<Case> cases = {
        {"exit", [] {}, 301, {mod_is(2, 1)}, {"1:1/1"}},
        {"hooded, name unknown", [] {}, 303, {mod_is(3, 2)}, {"1:3/2"}},
        {"hooded, name first said", [] { c04_name_known = 1; }, 303, {}, {"1:3/3"}},
        {"hooded, name said before", [] { c04_name_known = 1; c04_look_name_said = 1; }, 303, {mod_is(4, 1)},
         {"1:3/1"}},
        {"hooded, gone", [] { room_c04_state = 1; }, 303, {mod_is(2, 1)}, {"1:3/4"}},
        {"cable", [] {}, 305, {mod_is(2, 1)}, {"1:5/1"}},
        {"cable's end untied", [] { c04_cable_end_untied = 1; }, 307, {}, {"1:7/5"}},
        {"use the untied end", [] { c04_cable_end_untied = 1; }, 308, {mod_is(2, 0)}, {"1:8/0"}},
        {"board, looked before", [] { c04_board_looked = 1; }, 311, {}, {"1:11/0"}},
        {"use the board, looked before", [] { c04_board_looked = 1; }, 312, {mod_is(2, 1)}, {"1:12/1"}},
        {"object 18 at stage 1", [] { c04_story_stage = 1; object_story_state[2] = 0; }, 314, {}, {"1:14/0"}},
        {"object 18 otherwise", [] { object_story_state[2] = 1; c04_story_stage = 1; }, 314, {}, {"0:10/0"}},
        {"knife before untying", [] {}, 315, {}, {"1:15/0"}},
        {"object 5 before the first talk", [] {}, 309, {}, {"0:25/0"}},
    };
    // Every case starts from a reset story and a cleared trace, so no flag set by an earlier case
    // leaks into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_c04_story();
        c.set();
        if (!c.draws.empty()) force(c.draws);
        events.clear();
        run(c.slot);
        EXPECT_EQ(said(), c.lines);
    }
    // The look at the way out changes the exit's verb.
    EXPECT_EQ(c04_exit_looked, 0);
    run(301);
    EXPECT_EQ(c04_exit_looked, 1);
}

TEST_F(RoomC04, ObjectFiveOfferedBeforeTheFirstTalkIsKept) {
    load();
    add_inventory_object(5);
    events.clear();
    // Before the first talk, offering object 5 only gives the mode 0 remark; the object stays in
    // the inventory and the given flag stays 0.
    run(309);
    EXPECT_NE(object_slot[5], 0);
    EXPECT_EQ(c04_object5_given, 0);
    EXPECT_EQ(said(), std::vector<std::string>{"0:25/0"});
}

TEST_F(RoomC04, TheFirstLookAtTheBoardTurnsAndSaysMore) {
    load();
    // The first look at the board says two lines, marks it looked and turns the player to facing
    // 4.
    run(311);
    EXPECT_EQ(said(), (std::vector<std::string>{"1:11/0", "1:11/1"}));
    EXPECT_EQ(c04_board_looked, 1);
    EXPECT_EQ(player_step.facing, 4);
    events.clear();
    reset_c04_story();
    // Using the board before any look says the look's second line first, then one of the two use
    // remarks.
    run(312);
    ASSERT_EQ(said().size(), 2u);
    EXPECT_EQ(said()[0], "1:11/1");
    EXPECT_TRUE(said()[1] == "1:12/0" || said()[1] == "1:12/1") << said()[1];
    EXPECT_EQ(c04_board_looked, 1);
}

TEST_F(RoomC04, LeavingPlaysTheExitWalkUnlessQuickOrPhaseTwo) {
    for (u8 phase : {0, 2}) {
        SCOPED_TRACE(int(phase));
        reset_c04_story();
        room_c04_state = phase;
        // Both phases leave for room 3157, but only phase 0 plays the exit walk's sequence 7 40.
        load(phase == 2 ? 950 : 774, phase == 2 ? 580 : 433);
        quick_exit_request = 0;
        c04_leave();
        EXPECT_EQ(room_id, 3157);
        EXPECT_EQ(count(events, "sequence 7 40"), phase == 2 ? 0 : 1);
    }
}

TEST_F(RoomC04, PullingTheCableTheFirstTimeAndLater) {
    load();
    force({});
    run(306);
    // The first pull is bracketed by 6/0 and 6/1, marks the cable pulled, gives the end its own
    // hotspot and leaves the cable drawn. A second pull plays the same sequence with 6/2 and 6/3.
    EXPECT_TRUE(in_order(events, {"say 1 6 0", "sequence 13 109", "say 1 6 1"}));
    EXPECT_EQ(c04_cable_pulled, 1);
    EXPECT_EQ(zone_hotspot_table[zone_of_hotspot(4)], 4);
    EXPECT_GE(c04_cable_frame, 1);
    events.clear();
    run(306);
    EXPECT_TRUE(in_order(events, {"say 1 6 2", "sequence 13 109", "say 1 6 3"}));
}

TEST_F(RoomC04, CuttingNeedsTheUntiedEndAndGivesTheCable) {
    load();
    // The untied state and its refresh are set by hand so that the knife's slot 315 is reached
    // with the cut available.
    c04_cable_end_untied = 1;
    room_c04_refresh_objects(11);
    add_inventory_object(13);
    run(315);
    EXPECT_TRUE(in_order(events, {"say 1 15 1", "sequence 18 80", "say 1 15 2", "inventory add 3", "say 1 15 3",
                                  "sequence 20 55", "sequence 5 68"}));
    // After the cut both cable hotspots are gone, object 3 is in the inventory and the room's
    // render hook is back in place.
    EXPECT_EQ(c04_cable_cut, 1);
    EXPECT_EQ(zone_hotspot_table[zone_of_hotspot(3)], 0);
    EXPECT_EQ(zone_hotspot_table[zone_of_hotspot(4)], 0);
    EXPECT_NE(object_slot[3], 0);
    EXPECT_EQ(room_render_hook, room_c04_render);
}

TEST_F(RoomC04, UntyingTheEnd) {
    load();
    run(307);
    EXPECT_TRUE(in_order(events, {"say 1 7 0", "sequence 18 80", "say 1 7 1", "say 1 7 2", "sound effect",
                                  "say 1 7 3", "sequence 20 55", "sequence 5 68", "say 1 7 4"}));
    EXPECT_EQ(c04_cable_end_untied, 1);
    EXPECT_STREQ(hotspot_verb_texts[4][2], "ENTKNOTE  DAS ENDE DES KABELS");
}

// --- conversations ----------------------------------------------------------------------------

TEST_F(RoomC04, TheTemplateHoldsThePartsRowsAndNothingElse) {
    // The template is a flat array addressed by partner, page and option, ten of each. Example:
    // partner 5, page 2, option 4 is record (52) x 10 + 4 = 524.
    const DialogueOption* t = c04_dialogue_template();
    auto at = [t](int partner, int page, int option) -> const DialogueOption& {
        return t[(partner * 10 + page) * 10 + option];
    };
    int used = 0;
    // An empty record (line_key1 0) must have every other field 0, while each used record speaks a
    // line of text group 80; 39 records are in use.
    for (int k = 0; k < kDialogueOptionRecords; ++k) {
        const DialogueOption& o = t[k];
        if (o.line_key1 == 0) {
            EXPECT_EQ(o.enabled | o.next_partner | o.next_page | o.answer_key1 | o.answer_key2 | o.mark, 0) << k;
        } else {
            ++used;
            EXPECT_EQ(o.line_key1, 80);
        }
    }
    EXPECT_EQ(used, 39);
    EXPECT_EQ(at(0, 0, 0).line_key2, 12);
    // Option 3 of the first page has next_partner 255 and no mark; 5.1.1 is disabled with
    // next_partner 255, and 5.2.4 leads to partner 4.
    EXPECT_EQ(at(0, 0, 3).next_partner, 255);
    EXPECT_EQ(at(0, 0, 3).mark, 0);
    EXPECT_EQ(at(1, 1, 3).answer_key1, 4);
    EXPECT_EQ(at(2, 0, 3).answer_key2, 47);
    EXPECT_EQ(at(3, 0, 2).answer_key1, 90);
    EXPECT_EQ(at(3, 0, 2).answer_key2, 0);
    EXPECT_EQ(at(4, 0, 0).enabled, 0);
    EXPECT_EQ(at(5, 1, 1).enabled, 0);
    EXPECT_EQ(at(5, 1, 1).next_partner, 255);
    EXPECT_EQ(at(5, 2, 4).line_key2, 99);
    EXPECT_EQ(at(5, 2, 4).next_partner, 4);
}

// --- conversations by scripted choices ---------------------------------------------------------

// The choices: each wait that finds the choice open takes the next row
// (kEsc: the menu request). They are made in the room's first step of a
// wait pass, where the ambience would run.
constexpr int kEsc = -1;
// Scripted dialogue rows, used up front to back; kEsc stands for the menu request.
std::deque<int> picks;
// Takes nothing while a choice is already made or the script is empty. Otherwise it either sets
// the menu request or sets the row, and in both cases marks the choice made, so each open choice
// uses exactly one entry.
void scripted_choice() {
    if (dialogue_choice_made || picks.empty()) return;
    const int pick = picks.front();
    picks.pop_front();
    if (pick == kEsc)
        menu_request = 1;
    else
        dialogue_row = static_cast<u8>(pick);
    dialogue_choice_made = 1;
}

class RoomC04Talk : public RoomC04 {
   protected:
    void SetUp() override {
        RoomC04::SetUp();
        // The script is cleared per test so that leftovers of one test cannot drive the next.
        picks.clear();
    }
    void TearDown() override {
        // Choices still queued mean the conversation ended earlier than the test's script
        // expected.
        EXPECT_TRUE(picks.empty()) << picks.size() << " choices left";
        RoomC04::TearDown();
    }
    // Loaded in phase 0, the player at the hooded man, the close-up at rest.
    void talk_set_up(u16 hooded_state, u16 hooded_frame) {
        // (479, 396) is hotspot 2's walk point in the records. The ambience tick supplies the
        // scripted choices and the machines step in every wait.
        load(479, 396);
        room_ambience_tick = scripted_choice;
        room_wait_extra = c04_wait_machines;
        actor_start(c04_close, 3, 305);
        actor_start(c04_hooded, hooded_state, hooded_frame);
        // No choice is open before a conversation offers one.
        dialogue_choice_made = 1;
        menu_request = 0;
        events.clear();
    }
};

TEST_F(RoomC04Talk, TheFirstConversationNodsByCodeAndEndsOnEsc) {
    talk_set_up(2, 8);
    // Row 0 and then Esc. In the "dialogue" heads the first two numbers are partner and page and
    // the rest are the offered options, so row 0 of "0 0 0 1 2 3" is option 0.
    picks = {0, kEsc};
    c04_conversation_first();
    EXPECT_TRUE(in_order(events, {"dialogue 0 0 0 1 2 3", "say 1 80 12",
                                  "actor c04_hooded 4 47", "actor c04_hooded 2 8", "dialogue 1 0 0 1 2",
                                  "dialogue end menu", "say 1 80 16", "actor c04_hooded 5 71",
                                  "actor c04_close 2 327", "say 1 80 10"}));
    // A "wait timeout" line marks a machine wait that hit its bound; none is expected in a normal
    // run.
    EXPECT_EQ(count(events, "wait timeout"), 0);
}

TEST_F(RoomC04Talk, TheBoardConversationAtStageZeroGivesStageOne) {
    // The hooded man starts in state 13 at 314, where the end of state 12 puts him when nothing is
    // pending.
    talk_set_up(13, 314);
    // 2.0.3 (line 46, written answer 80/47) leads to 3.1; its first option
    // (line 55, 80/69) ends it after the stage-0 exchange.
    picks = {3, 0};
    c04_conversation_board();
    EXPECT_TRUE(in_order(events, {"dialogue 2 0 0 1 2 3 4", "say 1 80 46", "say 1 80 47", "dialogue 3 1 0 1 2",
                                  "say 1 80 55", "say 1 80 69", "say 1 80 70", "say 1 80 71", "say 1 80 72",
                                  "actor c04_hooded 5 71", "dialogue end next", "actor c04_close 2 327"}));
    // The stage-0 exchange ends the board work: stage 1, board done and no phrase left pending.
    EXPECT_EQ(c04_story_stage, 1);
    EXPECT_EQ(c04_board_done, 1u);
    EXPECT_FALSE(c04_board_phrase_pending());
    EXPECT_EQ(count(events, "wait timeout"), 0);
}

TEST_F(RoomC04Talk, TheNamingAtStageTwoThenTheVoiceConversationAndItsEsc) {
    talk_set_up(13, 314);
    c04_story_stage = 2;
    // 2.0.3 to 3.1, whose third option names him; in the voice
    // conversation Esc.
    picks = {3, 2, kEsc};
    c04_conversation_board();
    std::vector<std::string> heads = {"say 1 80 46", "dialogue 3 1 0 1 2", "say 1 80 59", "say 1 80 60",
                                      "say 1 80 61", "say 1 80 62", "say 1 90 62"};
    for (int v = 63; v <= 68; ++v) {
        heads.push_back("say 1 80 " + std::to_string(v));
        heads.push_back("say 1 90 " + std::to_string(v));
    }
    for (const char* h : {"dialogue 4 0 1 2 3 4", "dialogue end menu", "say 1 80 82", "say 1 90 82",
                          "actor c04_hooded 20 461"})
        heads.push_back(h);
    EXPECT_TRUE(in_order(events, heads));
    EXPECT_EQ(c04_name_known, 1);
    EXPECT_STREQ(hotspot_names[2], kC04HoodedNameText);
    // The board conversation returned without its own end, after the voice
    // conversation's.
    EXPECT_TRUE(in_order(events, {"dialogue end menu", "dialogue end extras"}));
    // Exactly two ends are logged, the voice conversation's menu end and then "extras", with no
    // separate end of the board conversation.
    EXPECT_EQ(count(events, "dialogue end"), 2);
    EXPECT_EQ(count(events, "wait timeout"), 0);
}

TEST_F(RoomC04Talk, TheVoiceConversationsDepartureLeavesForC10) {
    talk_set_up(19, 422);
    // These flags make 4.0.0 and 4.0.1 offered and change the answer keys, as in "say 1 90 81".
    c10_flags[4] = 2;
    c04_answer_variant = 1;
    // Rows: 4.0.0, 4.0.1, 4.0.3 (to 5.1), 4.0.4; then 5.1.1, the departure.
    picks = {2, 1};
    c04_conversation_voice();
    EXPECT_TRUE(in_order(events, {"dialogue 4 0 0 1 3 4", "say 1 80 80", "say 1 90 81", "dialogue 5 1 0 1",
                                  "say 1 80 89", "say 1 90 89", "say 1 80 90", "dialogue end next",
                                  "actor c04_hooded 20 461"}));
    // The departure sets the room's phase to 1, marks c10_flags[5] and moves to room 3104.
    EXPECT_EQ(room_c04_state, 1);
    EXPECT_EQ(c10_flags[5], 1);
    EXPECT_EQ(room_id, 3104);
}

TEST_F(RoomC04Talk, TheVoiceConversationsTopicThreeChangesTheAnswers) {
    talk_set_up(19, 422);
    // 4.0.2 (row 1: 4.0.0 is off) leads to 5.0; its option 3 sets the
    // answer variant and back to 4.0, now 4.0.1, 4.0.3, 4.0.4, then Esc with
    // 4.0.4's changed answer.
    picks = {1, 3, kEsc};
    c04_conversation_voice();
    EXPECT_TRUE(in_order(events, {"dialogue 4 0 1 2 3 4", "say 1 80 79", "say 1 90 79", "dialogue 5 0 0 1 2 3",
                                  "say 1 80 87", "say 1 90 87", "dialogue 4 0 1 3 4", "dialogue end menu",
                                  "say 1 80 82", "say 1 90 83"}));
    EXPECT_EQ(c04_answer_variant, 1);
}

// --- handlers on the machines -----------------------------------------------------------------

TEST_F(RoomC04Talk, ObjectFiveAfterTheFirstTalkIsHandedOverAndWrittenAbout) {
    // The hooded man starts at 3/9 with the close-up at rest; after the first talk, giving object
    // 5 runs the hand-over, the board writing of 80/31 to 80/35 and the board conversation ended
    // by Esc.
    talk_set_up(3, 9);
    c04_first_talk_done = 1;
    add_inventory_object(5);
    picks = {kEsc};
    run(309);
    EXPECT_TRUE(in_order(events, {"say 1 9 0", "actor c04_close 1 301", "say 1 80 29", "actor c04_hooded 5 71",
                                  "say 1 80 30", "inventory remove 5", "actor c04_close 4 125",
                                  "actor c04_hooded 7 131", "say 1 80 31", "say 1 80 32", "say 1 80 33",
                                  "say 1 80 34", "say 1 80 35", "dialogue 2 0", "dialogue end menu", "say 1 80 48",
                                  "say 1 80 49", "actor c04_close 2 327"}));
    EXPECT_EQ(object_slot[5], 0);
    EXPECT_EQ(c04_object5_given, 1);
    EXPECT_EQ(c04_board_done, 1u);
    EXPECT_EQ(count(events, "wait timeout"), 0);
}

TEST_F(RoomC04Talk, ObjectFifteenIsHandedOverWithItsSequence) {
    // With the close-up hidden (state 0), handing over object 15 first brings it in with state 1
    // at 301 and plays the hand-over sequence. It raises the story stage to 2.
    talk_set_up(1, 8);
    c04_close.state = 0;
    add_inventory_object(15);
    picks = {kEsc};
    run(310);
    EXPECT_TRUE(in_order(events, {"actor c04_close 1 301", "say 1 10 0", "sequence 22 41",
                                  "actor c04_hooded 17 496", "inventory remove 15", "say 1 10 1",
                                  "actor c04_hooded 2 8", "dialogue 2 0", "dialogue end menu"}));
    EXPECT_EQ(c04_story_stage, 2);
    EXPECT_EQ(object_slot[15], 0);
    EXPECT_EQ(count(events, "wait timeout"), 0);
}

TEST_F(RoomC04Talk, TalkingInPhaseTwoTheFirstTimeAndLater) {
    // Phase 2 is set before load, so the figures are set up for phase 2; the first talk ends with
    // the phase-two talk flag set, the trigger cleared and the player facing 7.
    room_c04_state = 2;
    load(950, 580);
    room_ambience_tick = scripted_choice;
    room_wait_extra = c04_wait_machines;
    events.clear();
    run(304);
    // The hooded man's lines are room phrases too (4/3 and 4/5).
    EXPECT_TRUE(in_order(events, {"say 1 4 2", "actor c04_hooded 23 81", "actor c04_hooded 21 95", "say 1 4 3",
                                  "say 1 4 4", "say 1 4 5"}));
    EXPECT_EQ(c04_phase2_talk_done, 1);
    EXPECT_EQ(c04_hooded_trigger, 0u);
    EXPECT_EQ(player_step.facing, 7);
    // Later: one of the two exchanges by rand()%2.
    events.clear();
    actor_start(c04_hooded, 24, 8);
    // The check accepts either exchange, 4/4 to 4/5 or 4/6 to 4/7, because the forced draw's
    // remainder is not assumed to map to a given pair.
    force({mod_is(2, 0)});
    run(304);
    std::vector<std::string> lines = said();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE((lines[0] == "1:4/6" && lines[1] == "1:4/7") || (lines[0] == "1:4/4" && lines[1] == "1:4/5"))
        << lines[0] << " " << lines[1];
    EXPECT_EQ(count(events, "wait timeout"), 0);
}

TEST_F(RoomC04Talk, AfterTheHandOverOnBoardPageOneTalkingGivesOnlyTheTwoRemarks) {
    talk_set_up(3, 9);
    c04_story_stage = 1;
    // Four talks in a row each give one of two remarks and never open a dialogue, so the flag
    // check does not change after the first talk.
    for (int k = 0; k < 4; ++k) {
        events.clear();
        run(304);
        std::vector<std::string> lines = said();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0] == "1:4/0" || lines[0] == "1:4/1") << lines[0];
        EXPECT_EQ(count(events, "dialogue"), 0);
    }
}

TEST_F(RoomC04Talk, OnceTheNameIsKnownHeAnswersAloud) {
    talk_set_up(3, 9);
    // With the name known, the close-up opens, the hooded man turns (18 at 388, then 19 at 422)
    // and answers aloud in group 90 before page 4.0 is offered.
    c04_name_known = 1;
    c04_answer_variant = 1;
    picks = {kEsc};
    run(304);
    EXPECT_TRUE(in_order(events, {"actor c04_close 1 301", "say 1 80 73", "actor c04_hooded 18 388",
                                  "actor c04_hooded 19 422", "say 1 90 74", "dialogue 4 0", "dialogue end menu",
                                  "say 1 80 82", "say 1 90 83", "actor c04_hooded 20 461"}));
    EXPECT_EQ(count(events, "wait timeout"), 0);
}

// --- the bounds of the machine waits ----------------------------------------------------------

// The clock jumps past the bound at the wait's first pass.
void clock_past_the_bound() { clock_ms_start.store(clock_ms_start.load() + kC04StateWaitMs + 1000); }

TEST_F(RoomC04Talk, AMachineWaitThatNeverEndsIsBoundedAndForcesItsState) {
    talk_set_up(0, 0);
    room_ambience_tick = clock_past_the_bound;
    // The hooded man is gone (state 0 runs nothing): the nod's wait for
    // state 1 and then for 2 end on the bound.
    EXPECT_EQ(c04_wait_hooded_state(19), WAIT_TIMED_OUT);
    EXPECT_EQ(c04_hooded.state, 19);
    EXPECT_EQ(c04_hooded.frame, 422);
    EXPECT_TRUE(in_order(events, {"wait timeout 60000"}));
    // The board read: the phrase cleared and the close-up at rest.
    events.clear();
    actor_start(c04_hooded, 0, 0);
    actor_start(c04_close, 7, 216);
    c04_set_board_phrase(80, 33);
    // The board-read wait on timeout also clears the phrase and puts the close-up back at rest, 3
    // at 305.
    EXPECT_EQ(c04_wait_board_read(), WAIT_TIMED_OUT);
    EXPECT_FALSE(c04_board_phrase_pending());
    EXPECT_EQ(c04_close.state, 3);
    EXPECT_EQ(c04_close.frame, 305);
    EXPECT_TRUE(in_order(events, {"wait timeout 60000"}));
    // The shared clock start is set back to 0 so later tests run on an unshifted clock.
    clock_ms_start.store(0);
}

TEST_F(RoomC04Talk, ALongBoardPhraseOutlastsTheOldFiveSecondBound) {
    talk_set_up(2, 8);
    const u32 start = clock_ms();
    // 49 characters give four strokes, so the read takes more than 5000 ms of clock time and still
    // finishes without hitting the bound.
    c04_set_board_phrase(80, 71);  // 49 characters: four strokes
    EXPECT_EQ(c04_wait_board_read(), WAIT_DONE);
    EXPECT_GT(static_cast<u32>(clock_ms() - start), 5000u);
    EXPECT_TRUE(in_order(events, {"actor c04_hooded 8 181", "actor c04_hooded 9 217", "actor c04_hooded 10 229",
                                  "actor c04_hooded 11 249", "actor c04_close 8 253", "say 1 80 71"}));
    EXPECT_EQ(count(events, "wait timeout"), 0);
}

// --- entry and resumed set-up -----------------------------------------------------------------

TEST_F(RoomC04, TheFiguresByPhaseOnBothPaths) {
    struct Want {
        u8 phase, cut;
        u16 state, frame, cable;
    };
    // Phase 0 at 3/9, phase 1 gone (0/0), phase 2 idle at 24/8; the cut flag only takes the
    // cable's frame to 0.
    const Want wants[] = {{0, 0, 3, 9, 1}, {1, 0, 0, 0, 1}, {2, 0, 24, 8, 1}, {0, 1, 3, 9, 0}};
    for (const Want& w : wants) {
        SCOPED_TRACE(std::to_string(w.phase) + "/" + std::to_string(w.cut));
        reset_c04_story();
        room_c04_state = w.phase;
        c04_cable_cut = w.cut;
        // The trigger is set before each load to show that set-up clears it; phase 1 is left
        // unchecked because the figure is not there.
        c04_hooded_trigger = 1;
        load(w.phase == 2 ? 950 : 774, w.phase == 2 ? 580 : 433);
        EXPECT_EQ(c04_hooded.state, w.state);
        EXPECT_EQ(c04_hooded.frame, w.frame);
        EXPECT_EQ(c04_cable_frame, w.cable);
        if (w.phase != 1) {
            EXPECT_EQ(c04_hooded_trigger, 0u);
        }
    }
}

TEST_F(RoomC04, TheEntryByPhaseFirstAndLaterVisits) {
    struct Case {
        u8 phase, started;
        bool music;
        const char* sequence;
    };
    // The music cue plays on every entry except phase 1, even when started before. The entry walk
    // runs in phases 0 and 1 and ends at (774, 433); phase 2 has no sequence and places the player
    // at (950, 580).
    const Case cases[] = {
        {0, 0, true, "sequence 5 68"}, {0, 1, true, "sequence 5 68"}, {1, 0, false, "sequence 5 68"},
        {2, 0, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.phase) + "/" + std::to_string(c.started));
        reset_c04_story();
        room_c04_state = c.phase;
        c04_music_started = c.started;
        load(100, 450);
        room_c04_enter();
        EXPECT_EQ(count(events, "sound music 1 M20"), c.music ? 1 : 0);
        EXPECT_EQ(c04_music_started, c.music ? 1 : c.started);
        if (c.sequence) {
            EXPECT_EQ(count(events, c.sequence), 1);
            EXPECT_EQ(player_step.x, 774);
            EXPECT_EQ(player_step.y, 433);
        } else {
            EXPECT_EQ(count(events, "sequence "), 0);
            EXPECT_EQ(player_step.x, 950);
            EXPECT_EQ(player_step.y, 580);
        }
        EXPECT_EQ(player_step.facing, 7);
    }
}

TEST_F(RoomC04, TheEntryHandsStreamZerosMusicOverAndTheExitBack) {
    load();
    // Music on stream 0 before the entry is recorded as the saved channel and entry (0, 3), while
    // the room takes stream 1; leaving clears the saved channel to 255.
    play_music(0, 3, 0, 0.6f, 0.6f, 0);
    room_c04_enter();
    EXPECT_EQ(handover_saved_channel, 0);
    EXPECT_EQ(handover_saved_entry, 3);
    EXPECT_EQ(handover_own_channel, 1);
    EXPECT_TRUE(in_order(events, {"sound music 1 M20", "sequence 5 68"}));
    c04_leave();
    EXPECT_EQ(handover_saved_channel, 255);
    EXPECT_EQ(room_id, 3157);
    // Without a hand-over (phase 1) only stream 1 fades; stream 0 plays on.
    room_id = kRoomC04Id;
    // With no hand-over recorded, leaving fades only the room's own stream 1.
    clear_music_handover();
    play_music(0, 3, 0, 0.6f, 0.6f, 0);
    play_music(1, 20, 0, 0.6f, 0.6f, 0);
    events.clear();
    c04_leave();
    EXPECT_EQ(count(events, "fade music 1"), 1);
    EXPECT_EQ(count(events, "fade music 0"), 0);
}

// --- the scene wait ---------------------------------------------------------------------------

TEST_F(RoomC04, TheSceneWaitSpansTheClocksWrap) {
    load();
    // Shifts the start so that clock_ms() reads 50 ms below the u32 wrap; the 120 ms wait must
    // cross it.
    clock_ms_start.store(clock_ms_start.load() - clock_ms() - 50u);  // the clock just below its wrap
    const u32 before = clock_ms();
    EXPECT_EQ(c04_wait_ms_scene(120, 11, 305), WAIT_TIMED_OUT);
    // The differences are taken as u32, so they stay right across the wrap: at least 120 ms
    // passed, and the wait did not run on for seconds.
    EXPECT_GE(static_cast<u32>(clock_ms() - before), 120u);
    EXPECT_LT(static_cast<u32>(clock_ms() - before), 5000u);
    clock_ms_start.store(0);
}

// --- texts ------------------------------------------------------------------------------------

TEST_F(RoomC04, TheTextsMatchTheirRow) {
    // The room's text row must exist and name room_c04_texts, and the operation must check out
    // against it with no errors.
    const test::RoomTextRow* row = test::room_text_row("C04");
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->operation, "room_c04_texts");
    EXPECT_EQ(test::check_room_text_operation(room_c04_texts, *row), std::vector<std::string>{});
    room_c04_texts();
    EXPECT_STREQ(hotspot_names[1], "AUSGANG");
    EXPECT_STREQ(hotspot_names[2], "KUTTENTR\xC4GER");
    EXPECT_STREQ(hotspot_names[3], "KABEL");
    EXPECT_STREQ(hotspot_names[4], "KABELENDE");
    EXPECT_STREQ(hotspot_names[5], "TAFEL");
    EXPECT_STREQ(hotspot_verb_texts[10][2], "ENTKNOTE  DAS ENDE DES KABELS");
    EXPECT_STREQ(hotspot_verb_texts[0][0], "GEH IN RICHTUNG");
}

// --- the room's main on the demo data ---------------------------------------------------------

class RoomC04Game : public test::RoomGameTest {
   protected:
    static std::vector<std::string> run(const std::string& name, const std::string& options,
                                        const std::string& script, int max_ticks) {
        // Runs the full game headless in the shared suite and returns its trace lines for the
        // in_order and count checks.
        return run_in_suite(ZEF_GAME, name, options, script, max_ticks);
    }
};

// The talk (right click to the talk verb, a click), the first row and Esc;
// the cable pulled, its end untied, and the way out.
const char kTalkCableExit[] =
    "idle 8000\nmove @2\nwait 20\nrclick @2\nwait 20\nclick @2\nuntil 60000 dialogue 0 0\nwait 100\n"
    "move 80 614\nwait 20\nclick 80 614\nuntil 30000 dialogue 1 0\nwait 100\nkey esc\n"
    "until 30000 say 1 80 10\nidle 20000\n"
    "move @3\nwait 20\nrclick @3\nwait 20\nclick @3\nuntil 3000 handler 306\nidle 20000\n"
    "move @4\nwait 20\nclick @4\nuntil 3000 handler 307\nidle 30000\n"
    "move @1\nwait 20\nclick @1\nuntil 20000 leave 3040\n";

TEST_F(RoomC04Game, FreshTheFirstTalkTheCableAndTheWayOut) {
    // The trace must show the fresh entry with music and the entry walk, the whole first talk, the
    // pull, the untie and the exit walk to 3157, with no wait timeout.
    std::vector<std::string> trace = run("fresh", "--start-room 3040 --seed 4", kTalkCableExit, 40000);
    std::vector<std::string> heads = {"enter 3040 fresh", "entry 3040", "sound music 1 M20", "sequence 5 68",
                                      "handler 304"};
    // The trailing space keeps "say 1 80 1 " from matching "say 1 80 10" and the like.
    for (int v = 0; v <= 9; ++v) heads.push_back("say 1 80 " + std::to_string(v) + " ");
    for (const char* h : {"dialogue 0 0 0 1 2 3", "dialogue choice 0", "say 1 80 12", "dialogue 1 0 0 1 2",
                          "say 1 80 16", "say 1 80 10", "handler 306", "say 1 6 0", "sequence 13 109",
                          "sound effect", "say 1 6 1", "handler 307", "sequence 18 80", "say 1 7 1", "say 1 7 2",
                          "say 1 7 3", "sequence 20 55", "sequence 5 68", "say 1 7 4", "handler 302",
                          "sequence 7 40", "leave 3040 3157"})
        heads.push_back(h);
    EXPECT_TRUE(in_order(trace, heads));
    EXPECT_EQ(count(trace, "wait timeout"), 0);
    bool cable_sound = false;
    // The first cable-pull effect must appear somewhere in the trace, wherever it falls among the
    // other sounds.
    for (const std::string& line : trace) cable_sound = cable_sound || (starts(line, "sound effect") && line.find("S129") != std::string::npos);
    EXPECT_TRUE(cable_sound);
}

TEST_F(RoomC04Game, ResumedNoEntryNoMusicAndTheHoodedManAnswers) {
    std::vector<std::string> trace =
        run("resumed", "--start-room 3040 --resume --seed 4",
            "idle 8000\nmove @2\nwait 20\nrclick @2\nwait 20\nclick @2\nuntil 60000 dialogue 0 0\nwait 50\n",
            12000);
    // A resumed start skips the entry: no entry line, no entry walk, yet the talk still runs and
    // offers page 0.0.
    EXPECT_TRUE(in_order(trace, {"enter 3040 resumed", "handler 304", "say 1 80 0", "say 1 80 9",
                                 "dialogue 0 0 0 1 2 3"}));
    EXPECT_EQ(count(trace, "entry 3040"), 0);
    EXPECT_EQ(count(trace, "sequence 5"), 0);
    EXPECT_EQ(count(trace, "wait timeout"), 0);
    // The nods of the first talk ran on a machine that was set up.
    EXPECT_TRUE(in_order(trace, {"enter 3040 resumed", "actor c04_hooded 5 71", "actor c04_hooded 2 8"}));
}

}  // namespace
