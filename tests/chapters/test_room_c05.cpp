// Rooms C05 (the bay) and C05B (the talk on the beach): their constants and
// hooks, the loaders on the forged files, the refresh, the render's layers,
// the animations and the partner's machine, the sequences, every handler
// branch, the entries, the conversation and the music kept through the
// talk; then whole headless runs on the demo data.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chapters/c/common_block.h"
#include "chapters/c/room_c05.h"
#include "chapters/common/conversation.h"
#include "chapters/common/depth.h"
#include "chapters/common/phrase_handlers.h"
#include "chapters/common/room_frame.h"
#include "chapters/common/room_render.h"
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
#include "scene/dialogue.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/phrases.h"
#include "scene/particles.h"
#include "scene/player_actions.h"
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
#include "tests/support/text_sets.h"
#include "tools/forge/room_c05.h"

namespace {

// Every trace line seen since the last clear. Tests clear it just before the step they check, so
// counts and order cover only that step.
std::vector<std::string> events;
// SetUp installs this as the trace listener and TearDown removes it. Setting the C05_TRACE
// environment variable to any value also echoes each line to stderr with a "T " prefix, which
// helps read a failing in_order check.
void listen(const char* line) {
    if (std::getenv("C05_TRACE")) std::fprintf(stderr, "T %s\n", line);
    events.push_back(line);
}

// rfind with a start position of 0 can only match at the very beginning, so this is a prefix test.
// An empty head matches every line.
bool starts(const std::string& line, const std::string& head) { return line.rfind(head, 0) == 0; }

::testing::AssertionResult in_order(const std::vector<std::string>& lines, const std::vector<std::string>& heads) {
    // Matches the heads as an ordered subsequence in one pass, and each line moves the cursor at
    // most one head. For heads {"say 1 2", "sequence"} over the lines "sequence 11 39", "say 1 2
    // 2", "sequence 11 39", the first line is skipped, the second matches head 0 and the third
    // matches head 1, so the check succeeds. Unrelated lines in between never break a match.
    size_t at = 0;
    for (const std::string& line : lines)
        if (at < heads.size() && starts(line, heads[at])) ++at;
    // A failure names the first head not found and how many heads were matched before it, then
    // lists every line, so a single run shows the whole trace.
    if (at == heads.size()) return ::testing::AssertionSuccess();
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return ::testing::AssertionFailure() << "missing \"" << heads[at] << "\" (after " << at << " found) in:\n"
                                         << all;
}
// Counts the lines with the given prefix. An empty vector or no match gives 0.
int count(const std::vector<std::string>& lines, const std::string& head) {
    int n = 0;
    for (const std::string& line : lines) n += starts(line, head);
    return n;
}
// The lines said, as "mode p/v".
std::vector<std::string> said() {
    // Turns a trace line such as "say 1 80 15" into "1 80/15". Lines that don't give three
    // unsigned numbers after "say", such as "say 0", are skipped.
    std::vector<std::string> out;
    for (const std::string& line : events) {
        unsigned mode, key1, key2;
        if (std::sscanf(line.c_str(), "say %u %u %u", &mode, &key1, &key2) == 3)
            out.push_back(std::to_string(mode) + " " + std::to_string(key1) + "/" + std::to_string(key2));
    }
    return out;
}
// Keeps only the mode-1 lines and strips their "1 " prefix, so "1 80/15" becomes "80/15". Lines of
// any other mode show up only through said(), which is how the tests tell a stock reply from a
// room line.
std::vector<std::string> room_lines() {
    std::vector<std::string> out;
    for (const std::string& s : said())
        if (starts(s, "1 ")) out.push_back(s.substr(2));
    return out;
}

using test::Draw;
using test::force;
Draw below(int p) {
    return [p](int r) { return r % 100 < p; };
}
Draw at_least(int p) {
    return [p](int r) { return r % 100 >= p; };
}
// mod_is(2, 1) accepts odd draws and mod_is(3, 2) accepts draws that leave 2 after division by 3.
// A handler that picks a line by remainder then speaks the line for that remainder.
Draw mod_is(int m, int v) {
    return [m, v](int r) { return r % m == v; };
}

// Returns a reference, so tests use it both to set and to read a room flag.
u8& flag(u8 index) { return c05b_flags[index]; }

// In the hand as the inventory screen leaves it (the screen's own zones,
// which it builds into the room's zone map, are gone with it).
void hold(u8 object) {
    // Reads the slot as object_slot holds it at this moment. The detector test calls
    // add_inventory_object first, so the slot stored here is the one the inventory gave.
    held_object_slot = object_slot[object];
    held_object.store(object);
}

// Every room tick consumer due once.
void all_ticks_due() {
    // Stores 2 in every tick flag. TheFourAnimations shows that a stored 1 leaves a loop's frame
    // where it was, so 2 is the value under which each tick consumer advances one step.
    for (auto& t : room_tick_flags) t.store(2);
}

// Fixture for room C05. Each test starts in a freshly started room with chapter C state reset and
// every trace line routed into events.
class RoomC05 : public test::RoomTest {
   protected:
    // The order matters. The room is started first, and the test stops if that fails fatally. Then
    // the chapter state, the text set and the hooks are reset. Only after that is events cleared
    // and the listener installed, so nothing from setup reaches a test's checks.
    void SetUp() override {
        RoomTest::SetUp();
        start_room(3050, 2);
        if (HasFatalFailure()) return;
        reset_chapter_c_state();
        load_chapter_c_set();
        reset_room_hooks();
        events.clear();
        set_trace_listener(listen);
    }
    // The listener is removed first, so later work and the engine teardown write nothing into
    // events. Sound and the platform timer are stopped before the engine teardown.
    void TearDown() override {
        set_trace_listener(nullptr);
        stop_sound();
        plat::stop_timer();
        EngineTest::TearDown();
    }
    // room_id is set before the loader, which replaces it with kRoomFailedId on failure. The
    // player is placed with walk_to and the render hook runs once, so the view picture exists
    // before a test compares it. The default spot 584/580 facing 5 matches hotspot 3's record.
    void load(u16 id = 3050, i16 x = 584, i16 y = 580, u8 facing = 5) {
        room_id = id;
        ASSERT_TRUE(room_c05_load());
        walk_to(x, y, facing, 0, -1);
        drawn_scroll_x = 32767;
        room_render_hook();
        events.clear();
    }
    // Same steps for the talk room. 283/490 facing 1 is also where the talk tests expect the
    // player when the conversation ends.
    void load_c05b() {
        room_id = kRoomC05B;
        ASSERT_TRUE(room_c05b_load());
        walk_to(283, 490, 1, 0, -1);
        drawn_scroll_x = 32767;
        room_render_hook();
        events.clear();
    }
    // Waits until speech ends, so said() holds every line the handler spoke before the test checks
    // it.
    void run(u16 slot) {
        call_handler(slot);
        wait_while_speaking();
    }
};

// --- constants, hooks, slots ------------------------------------------------------------------

TEST_F(RoomC05, ConstantsHooksAndSlots) {
    // scroll_min_x and scroll_max_x are both 100, which pins the horizontal scroll. The game tests
    // rely on this when they turn a room x into a screen x by subtracting 100.
    load();
    EXPECT_EQ(room_width, 1124);
    EXPECT_EQ(room_height, 728);
    EXPECT_EQ(scroll_min_x, 100);
    EXPECT_EQ(scroll_max_x, 100);
    EXPECT_EQ(scroll_anchor_x, 0);
    EXPECT_FLOAT_EQ(scroll_factor_x, 0.0f);
    EXPECT_EQ(scroll_min_y, 0);
    EXPECT_EQ(scroll_max_y, 128);
    EXPECT_EQ(scroll_anchor_y, 490);
    EXPECT_FLOAT_EQ(scroll_factor_y, 0.9846154f);
    // The two depth bands share row 450 at scale 215, so the two lines below meet there.
    EXPECT_EQ(depth_split_y_a[0], 427);
    EXPECT_EQ(depth_scale_at_a[0], 200);
    EXPECT_EQ(depth_split_y_b[0], 450);
    EXPECT_EQ(depth_scale_at_b[0], 215);
    EXPECT_EQ(depth_split_y_a[1], 450);
    EXPECT_EQ(depth_scale_at_a[1], 215);
    EXPECT_EQ(depth_split_y_b[1], 500);
    EXPECT_EQ(depth_scale_at_b[1], 230);
    // Each slope and offset pair is the line through its band's two ends. Band 1: slope (215 -
    // 200) / (450 - 427) = 15/23 ≈ 0.652174, offset 200 - 427 * 15/23 ≈ -78.478. Band 2: slope
    // (230 - 215) / (500 - 450) = 0.3, offset 215 - 450 * 0.3 = 80. Row 449 gives 449 * 0.652174 -
    // 78.478 ≈ 214.35, truncated to 214; row 450 gives exactly 215.
    EXPECT_FLOAT_EQ(depth_slope_1, 0.65217394f);
    EXPECT_FLOAT_EQ(depth_offset_1, -78.47826f);
    EXPECT_FLOAT_EQ(depth_slope_2, 0.3f);
    EXPECT_FLOAT_EQ(depth_offset_2, 80.0f);
    // Through depth_scale_split_b: the first line above row 450, the second from it.
    EXPECT_EQ(room_depth_hook(0, 449), static_cast<u16>(449 * 0.65217394f + -78.47826f));
    EXPECT_EQ(room_depth_hook(0, 450), static_cast<u16>(450 * 0.3f + 80.0f));
    const u8 tint[4] = {80, 80, 80, 50};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(light_tints[1][c], tint[c]);
    EXPECT_EQ(zone_shadow_colours[1], 620);
    EXPECT_EQ(particle_group_count, 0);

    EXPECT_EQ(room_wait_hook, room_c05_wait);
    EXPECT_EQ(room_render_hook, room_c05_render);
    EXPECT_EQ(room_depth_hook, depth_scale_split_b);
    EXPECT_EQ(room_shear_hook, return_zero_float);
    EXPECT_EQ(room_walk_hook, walk_via_zone_graph);
    EXPECT_EQ(room_walk_snap_hook, snap_click_to_walkable_727);
    EXPECT_EQ(room_sound_detail_hook, do_nothing);
    // Slots 301 through 333 each have a handler and 334 does not, so the room's own handlers end
    // at 333.
    for (u16 slot = 301; slot <= 333; ++slot) EXPECT_NE(handler_table[slot], do_nothing) << slot;
    EXPECT_EQ(handler_table[334], do_nothing);
    // From slot 328 on, the slot and phrase numbers no longer match: slot 328 speaks phrase 31,
    // 330 speaks phrase 28 and 331 speaks phrase 29. Slot 332 is a stock reply, not a room phrase.
    const std::pair<u16, void (*)()> shared[] = {
        {303, say_room_phrase_3_rand2}, {307, say_room_phrase_7_rand2},  {309, say_room_phrase_9_rand2},
        {315, say_room_phrase_15_rand3}, {317, say_room_phrase_17_rand2}, {324, say_room_phrase_24},
        {326, say_room_phrase_26},      {327, say_room_phrase_27},       {328, say_room_phrase_31_rand2},
        {330, say_room_phrase_28},      {331, say_room_phrase_29},       {332, say_stock_reply_28}};
    for (auto [slot, fn] : shared) EXPECT_EQ(handler_table[slot], fn) << slot;

    // Hotspot 1's quick exit is the refresh's (off while the character stays).
    test::expect_hotspot_records({
        {1, 578, 427, 655, 400, 1, 1, 4, 1, 0},  {2, 413, 328, 470, 270, 0, 4, 4, 1, 1},
        {3, 584, 580, 460, 580, 5, 1, 1, 0, 0},  {4, 272, 441, 360, 420, 1, 1, 2, 0, 0},
        {5, 1044, 432, 990, 410, 7, 1, 2, 0, 0}, {6, 0, 394, 0, 394, 0, 1, 4, 4, 1},
        {7, 679, 423, 680, 412, 0, 1, 1, 0, 0},  {8, 0, 0, 640, 140, 0, 1, 1, 0, 0},
        {9, 0, 0, 970, 410, 0, 1, 1, 0, 0},      {10, 570, 396, 575, 385, 0, 1, 1, 0, 0},
        {11, 0, 0, 770, 415, 0, 1, 1, 0, 0},
    });
}

// hotspot_actions is indexed hotspot first (0 to 11), then a second index of 1 to 4.
// item_hotspot_actions is indexed held object first (1 to 21), then hotspot.
TEST_F(RoomC05, ActionTablesWithEveryHeldObjectEntry) {
    load();
    struct Cell {
        u8 a, b;
        u16 slot, approach;
    };
    // Rows are {first index, second index, slot, approach mode}. Hotspot 0 gets slot 1 with
    // approach 2, the same pair the held-object table gives hotspot 0 by default. Some cells use
    // approach 65535 instead of 0 or a small mode.
    const Cell cells[] = {
        {0, 0, 1, 2},      {1, 1, 301, 0},   {1, 4, 302, 0},   {2, 1, 303, 0},   {2, 4, 304, 3},
        {3, 1, 305, 0},    {3, 2, 306, 0},   {4, 1, 307, 0},   {4, 3, 308, 1},   {5, 1, 309, 0},
        {5, 3, 310, 65535}, {6, 1, 311, 0},  {6, 4, 312, 65535}, {7, 1, 313, 65535}, {7, 2, 314, 1},
        {8, 1, 315, 0},    {8, 2, 316, 0},   {9, 1, 317, 0},   {9, 2, 318, 0},   {10, 1, 319, 65535},
        {10, 2, 320, 0},   {11, 1, 328, 0},  {11, 2, 329, 0},
    };
    for (const Cell& c : cells) {
        EXPECT_EQ(hotspot_actions[c.a][c.b].slot, c.slot) << int(c.a) << "/" << int(c.b);
        EXPECT_EQ(hotspot_actions[c.a][c.b].approach_mode, c.approach) << int(c.a) << "/" << int(c.b);
    }
    // Rows are {object, hotspot, slot, approach}, and every approach here is 0. Several pairs
    // share a slot: objects 6, 10 and 21 on hotspots 4 and 5 all run 325, and objects 2, 3 and 12
    // on hotspot 8 all run 332.
    const Cell held[] = {
        {1, 4, 330, 0},  {2, 3, 321, 0},  {2, 8, 332, 0},  {3, 8, 332, 0},  {12, 8, 332, 0}, {6, 4, 325, 0},
        {6, 5, 325, 0},  {10, 4, 325, 0}, {10, 5, 325, 0}, {21, 4, 325, 0}, {21, 5, 325, 0}, {7, 5, 333, 0},
        {8, 4, 326, 0},  {8, 5, 326, 0},  {11, 5, 322, 0}, {16, 4, 331, 0}, {16, 5, 324, 0}, {17, 5, 323, 0},
        {20, 3, 327, 0},
    };
    // Every object and hotspot pair not listed must keep the default: slot 1 with approach 2 on
    // hotspot 0, and slot 1 with approach 0 on any other hotspot. A listed row replaces the
    // default.
    for (u8 object = 1; object <= 21; ++object)
        for (u8 h = 0; h <= 11; ++h) {
            HotspotAction want = h == 0 ? HotspotAction{1, 2} : HotspotAction{1, 0};
            for (const Cell& e : held)
                if (e.a == object && e.b == h) want = {e.slot, e.approach};
            EXPECT_EQ(item_hotspot_actions[object][h].slot, want.slot) << int(object) << " on " << int(h);
            EXPECT_EQ(item_hotspot_actions[object][h].approach_mode, want.approach_mode)
                << int(object) << " on " << int(h);
        }
}

// --- the loaders ------------------------------------------------------------------------------

TEST_F(RoomC05, TheLoaderReads25BanksAndClosesEveryAreaBut2To10And15) {
    load();
    // The 25 banks 4 to 28 each get a pool offset, and bank 29 gets none. The kinds split into run
    // lists, sprite sets (whose frame counts must equal what the forge wrote) and plain data
    // banks.
    for (u8 bank = 4; bank <= 28; ++bank) EXPECT_NE(sprite_pool_offsets[bank], kNoBank) << int(bank);
    EXPECT_EQ(sprite_pool_offsets[29], kNoBank);
    for (u8 bank : {4, 19, 20, 23, 27, 28}) EXPECT_EQ(room_bank_kinds[bank], BANK_RUN_LIST) << int(bank);
    for (u8 bank : {5, 7, 9, 11, 13, 15, 21, 24}) {
        EXPECT_EQ(room_bank_kinds[bank], BANK_SPRITE_SET) << int(bank);
        EXPECT_EQ(room_bank_frames(bank), forge::room_c05_frames(bank)) << int(bank);
    }
    for (u8 bank : {6, 8, 10, 12, 14, 16, 17, 18, 22, 25, 26})
        EXPECT_EQ(room_bank_kinds[bank], BANK_DATA) << int(bank);
    // Zone 0 is skipped. A zone keeps its walk area from the file only when that area is 2 to 10
    // or 15. Any other area reads 0 in both the live table and the initial copy, while the saved
    // table keeps the file's value: zone 16 still holds 16 and zone 1 holds 1.
    for (int zone = 1; zone < 256; ++zone) {
        const u8 area = zone_walkable_table_saved[zone];
        const bool open = (area >= 2 && area <= 10) || area == 15;
        EXPECT_EQ(zone_walkable_table[zone], open ? area : 0) << zone;
        EXPECT_EQ(zone_walkable_table_initial[zone], zone_walkable_table[zone]) << zone;
    }
    EXPECT_EQ(zone_walkable_table_saved[16], 16);
    EXPECT_EQ(zone_walkable_table_saved[1], 1);
    EXPECT_EQ(player_occluder_bank, -1);
}

TEST_F(RoomC05, AFileWithTooFewBlocksIsRefused) {
    // Cuts the forged file down to 20 banks with 24 table entries and writes it over the room
    // file. The loader must then fail and put kRoomFailedId into room_id.
    forge::RoomFilePlan plan = forge::room_c05_plan();
    plan.banks.resize(20);
    plan.table_entries = 24;
    ASSERT_TRUE(forge::write_file(data_root() + "/RESOURCE/RESOURCE.C05", forge::build_room_file(plan)));
    room_id = 3050;
    EXPECT_FALSE(room_c05_load());
    EXPECT_EQ(room_id, kRoomFailedId);
}

TEST_F(RoomC05, ClosedAreasRefuseClicksButWalksCrossThem) {
    // The area in front of the hut is closed, so a click at 590/445 is moved down to 590/456. x is
    // unchanged and the new point lies in area 2.
    load();
    // A click into the area in front of the hut snaps below it.
    i16 x = 590, y = 445;
    snap_click_to_walkable_727(&x, &y);
    EXPECT_EQ(x, 590);
    EXPECT_EQ(y, 456);
    EXPECT_EQ(walk_area_at(x, y), 2);
    // The walk from the turtle to the hut crosses area 16.
    start_scripted_walk(578, 427, 1, 0);
    // Scripted walks still reach 578/427 across area 16 and 260/480 across area 1. Closing an area
    // limits where a click may land, not the paths a walk takes.
    EXPECT_EQ(player_step.x, 578);
    EXPECT_EQ(player_step.y, 427);
    // The walk from the boat crosses area 1.
    walk_to(0, 394, 3, 0, -1);
    start_scripted_walk(260, 480, 3, 0);
    EXPECT_EQ(player_step.x, 260);
    EXPECT_EQ(player_step.y, 480);
}

TEST_F(RoomC05, ASnapInAColumnWithoutGroundLeavesThePlayerStanding) {
    load();
    // With every zone closed, the snap finds no ground in the clicked column. It returns the
    // player's own position, 584/580 from load(), instead of the click.
    for (int zone = 0; zone < 256; ++zone) zone_walkable_table[zone] = 0;
    i16 x = 700, y = 300;
    snap_click_to_walkable_727(&x, &y);
    EXPECT_EQ(x, 584);
    EXPECT_EQ(y, 580);
}

TEST_F(RoomC05, TheC05bLoaderReadsBanksFrom3UntilTheEmptyOne) {
    flag(kC05PowderTaken) = 1;
    load_c05b();
    // Banks 3 to 7 are loaded and bank 8 is not. Bank 7 holds 34 frames and bank 5 holds one.
    for (u8 bank = 3; bank <= 7; ++bank) EXPECT_NE(sprite_pool_offsets[bank], kNoBank) << int(bank);
    EXPECT_EQ(sprite_pool_offsets[8], kNoBank);
    EXPECT_EQ(room_bank_kinds[3], BANK_RUN_LIST);
    EXPECT_EQ(room_bank_kinds[4], BANK_RUN_LIST);
    EXPECT_EQ(room_bank_frames(5), 1);
    EXPECT_EQ(room_bank_frames(7), 34);
    EXPECT_EQ(room_width, 1024);
    EXPECT_EQ(room_height, 600);
    EXPECT_EQ(scroll_max_y, 0);
    EXPECT_EQ(room_wait_hook, room_c05b_wait);
    EXPECT_EQ(room_render_hook, room_c05b_render);
    EXPECT_EQ(room_depth_hook, room_c05b_depth);
    EXPECT_EQ(room_walk_snap_hook, do_nothing_snap);
    // The talk room's depth is flat: 350 at rows 0, 300 and 599.
    for (i16 y : {0, 300, 599}) EXPECT_EQ(room_depth_hook(100, y), 350);
    // Every slot from 301 to 370 is do_nothing, so no room handler runs in the talk room.
    for (u16 slot = 301; slot <= 370; ++slot) EXPECT_EQ(handler_table[slot], do_nothing) << slot;
}

// --- the refresh --------------------------------------------------------------------------------

struct TableState {
    // Copies of the tables the refresh tests watch, plus the whole background, so the state before
    // and after a refresh can be compared.
    u8 hotspots[256];
    u8 quick[31];
    u8 verbs[31];
    std::string names[31];
    std::string sentences[31][6];
    std::vector<u16> background;
};
TableState snapshot() {
    TableState s;
    std::memcpy(s.hotspots, zone_hotspot_table, 256);
    for (int h = 0; h < 31; ++h) {
        s.quick[h] = hotspot_quick_exit[h];
        s.verbs[h] = hotspot_verb[h];
        s.names[h] = hotspot_names[h];
        for (int m = 0; m < 6; ++m) s.sentences[h][m] = hotspot_verb_texts[h][m];
    }
    // The pixel count is built in size_t. For this room it is 1124 * 728 = 818272 pixels.
    s.background.assign(background_pixels, background_pixels + static_cast<size_t>(room_width) * room_height);
    return s;
}
bool same(const TableState& a, const TableState& b) {
    // Names and verb texts are compared by content, so a refresh that points to an equal text
    // still counts as no change.
    if (std::memcmp(a.hotspots, b.hotspots, 256) || std::memcmp(a.quick, b.quick, 31) ||
        std::memcmp(a.verbs, b.verbs, 31) || a.background != b.background)
        return false;
    for (int h = 0; h < 31; ++h) {
        if (a.names[h] != b.names[h]) return false;
        for (int m = 0; m < 6; ++m)
            if (a.sentences[h][m] != b.sentences[h][m]) return false;
    }
    return true;
}
// The zone values the file gives a hotspot.
std::vector<int> zones_of(u8 hotspot) {
    // Reads the saved table, which holds the file's values, so a hotspot's zones can still be
    // found after a refresh has rewritten them in zone_hotspot_table.
    std::vector<int> out;
    for (int z = 0; z < 256; ++z)
        if (zone_hotspot_table_saved[z] == hotspot) out.push_back(z);
    return out;
}
// Row-major index: row y starts at y * room_width.
u16 background_at(int x, int y) { return background_pixels[static_cast<size_t>(y) * room_width + x]; }

TEST_F(RoomC05, EveryRefreshIndexInEachState) {
    load();
    // The pixels at 670/405 and 565/388 are kept so that later refreshes can be shown to paint
    // over them once the powder and the rope are taken.
    const u16 sand = background_at(670, 405);
    const u16 rope_sand = background_at(565, 388);
    // Nothing happened yet: the character answers, the hammock is the quay.
    for (int z : zones_of(4)) EXPECT_EQ(zone_hotspot_table[z], 4);
    // Until the hammock flag is set, the file's hotspot-9 zones answer as hotspot 5.
    for (int z : zones_of(9)) EXPECT_EQ(zone_hotspot_table[z], 5);
    EXPECT_EQ(hotspot_quick_exit[1], 0);
    EXPECT_EQ(hotspot_verb[6], 1);
    EXPECT_STREQ(hotspot_names[7], "PLASTIKDOSE");

    // When the character is gone, hotspot 4's zones empty at once. Hotspot 1's quick exit stays 0
    // while c09_conversation_block is set, and becomes 1 only on a refresh after the block is
    // cleared.
    flag(kC05CharacterGone) = 1;
    c09_conversation_block = 1;
    room_c05_refresh_objects(1);
    EXPECT_EQ(hotspot_quick_exit[1], 0);
    for (int z : zones_of(4)) EXPECT_EQ(zone_hotspot_table[z], 0);
    c09_conversation_block = 0;
    room_c05_refresh_objects(1);
    EXPECT_EQ(hotspot_quick_exit[1], 1);

    // Each step below sets one flag and refreshes only the index that reads it: 3 the hammock, 5
    // the boat, 6 the box name, 7 the powder, 8 the hammock look, 10 the rope.
    flag(kC05HammockFlag) = 1;
    room_c05_refresh_objects(3);
    for (int z : zones_of(9)) EXPECT_EQ(zone_hotspot_table[z], 9);

    // A boat that has been looked at gets verb 4 and takes its verb texts 1 and 4 from row 20.
    flag(kC05BoatLooked) = 1;
    room_c05_refresh_objects(5);
    EXPECT_EQ(hotspot_verb[6], 4);
    EXPECT_STREQ(hotspot_verb_texts[6][1], hotspot_verb_texts[20][1]);
    EXPECT_STREQ(hotspot_verb_texts[6][4], hotspot_verb_texts[20][4]);

    flag(kC05BoxLooked) = 1;
    room_c05_refresh_objects(6);
    EXPECT_STREQ(hotspot_names[7], "TALKPUDER");

    // Taking the powder moves its zones to hotspot 1 and repaints the background at 670/405.
    flag(kC05PowderTaken) = 1;
    room_c05_refresh_objects(7);
    for (int z : zones_of(7)) EXPECT_EQ(zone_hotspot_table[z], 1);
    EXPECT_NE(background_at(670, 405), sand);

    flag(kC05HammockLooked) = 1;
    room_c05_refresh_objects(8);
    EXPECT_STREQ(hotspot_verb_texts[9][2], hotspot_verb_texts[22][2]);

    flag(kC05RopeTaken) = 1;
    room_c05_refresh_objects(10);
    for (int z : zones_of(10)) EXPECT_EQ(zone_hotspot_table[z], 0);
    EXPECT_NE(background_at(565, 388), rope_sand);
    // Other indexes change nothing.
    TableState before = snapshot();
    // Indexes the refresh doesn't handle, 0 and 254 among them, leave every table and the
    // background unchanged.
    for (u8 index : {0, 2, 4, 9, 11, 254}) room_c05_refresh_objects(index);
    EXPECT_TRUE(same(before, snapshot()));
}

TEST_F(RoomC05, Refresh255TwiceEqualsOnce) {
    // The snapshot after load() stands for "once". Another refresh with index 255 must then change
    // nothing, checked once with all seven flags clear and once with all of them set.
    for (int state = 0; state < 2; ++state) {
        SCOPED_TRACE(state);
        for (u8 i : {kC05CharacterGone, kC05HammockFlag, kC05BoatLooked, kC05BoxLooked, kC05PowderTaken,
                     kC05HammockLooked, kC05RopeTaken})
            flag(i) = static_cast<u8>(state);
        load();
        TableState once = snapshot();
        room_c05_refresh_objects(255);
        EXPECT_TRUE(same(once, snapshot()));
    }
}

TEST_F(RoomC05, TheQuayRefreshPaintsTheTakenThingsInC05b) {
    load_c05b();
    const u16 rope = background_at(610, 432), box = background_at(670, 432);
    // Index 0 paints nothing. Index 7 paints only the rope, once it is taken. Index 255 also
    // paints the box, once the powder is taken.
    room_c05c_refresh_objects(0);
    EXPECT_EQ(background_at(610, 432), rope);
    EXPECT_EQ(background_at(670, 432), box);
    flag(kC05RopeTaken) = 1;
    room_c05c_refresh_objects(7);
    EXPECT_NE(background_at(610, 432), rope);
    EXPECT_EQ(background_at(670, 432), box);
    flag(kC05PowderTaken) = 1;
    room_c05c_refresh_objects(255);
    EXPECT_NE(background_at(670, 432), box);
    // Once per read: a second call paints nothing again.
    const u16 painted = background_at(670, 432);
    // A second 255 call leaves the painted pixel as it is.
    room_c05c_refresh_objects(255);
    EXPECT_EQ(background_at(670, 432), painted);
}

// --- the render ---------------------------------------------------------------------------------

TEST_F(RoomC05, Block4SitsAtTruncatedHalvesOfTheScroll) {
    load();
    // The offset is 64 - scroll / 2 with truncating division. Scroll 1 gives 64 - 0 = 64, 3 gives
    // 64 - 1 = 63, 88 gives 64 - 44 = 20, 127 gives 64 - 63 = 1, and 128 gives 0.
    const std::pair<i16, i16> cases[] = {{0, 64}, {1, 64}, {2, 63}, {3, 63}, {88, 20}, {127, 1}, {128, 0}};
    for (auto [scroll, offset] : cases) EXPECT_EQ(room_c05_block4_offset(scroll), offset) << scroll;
}

TEST_F(RoomC05, TheFrontLayerMovesWithTheVerticalScroll) {
    load(3050, 584, 580);
    // The strip of block 4 (rows 600-615 of its own, x 800-999) in the work picture.
    auto strip_row = [] {
        // Finds the first row from 380 down where column 900 of the view differs from the
        // background, which is the top of block 4's strip. It returns -1 if there is no such row.
        for (int row = 380; row < room_height; ++row)
            if (room_view_picture[static_cast<size_t>(row) * room_width + 900] != background_at(900, row)) return row;
        return -1;
    };
    // At the start spot, the strip sits at row 600 plus the offset for the current vertical
    // scroll.
    EXPECT_EQ(strip_row(), 600 + room_c05_block4_offset(scroll_y));
    walk_to(578, 427, 5, 0, -1);
    room_render_hook();
    EXPECT_EQ(scroll_y, 0);
    // Walking up to the hut brings scroll_y to 0, so the strip moves down to 600 + 64 = 664.
    EXPECT_EQ(strip_row(), 664);
}

u16 view_at(int x, int y) { return room_view_picture[static_cast<size_t>(y) * room_width + x]; }

TEST_F(RoomC05, TheLayersAroundThePlayerAtTheBoundaryRows) {
    load();
    // The character (block 9, frame 0 at 250-289, 360-373): behind the
    // player from row 411 on, in front of him above it.
    walk_to(255, 410, 5, 0, -1);
    // The pixel at 262/366 is taken with the player at row 410. At row 411 the pixel differs, and
    // back at 410 it is the same again, so the layer order flips exactly between those two rows.
    const u16 tile = view_at(262, 366);
    walk_to(255, 411, 5, 0, -1);
    EXPECT_NE(view_at(262, 366), tile);
    walk_to(255, 410, 5, 0, -1);
    EXPECT_EQ(view_at(262, 366), tile);
    // Occluder 18 (500-539, 240-259) over the player above row 270 only.
    walk_to(520, 275, 5, 0, -1);
    EXPECT_NE(view_at(512, 250), background_at(512, 250));
    walk_to(520, 269, 5, 0, -1);
    EXPECT_EQ(view_at(512, 250), background_at(512, 250));
    // Occluder 26 (550-629, 400-429) over him while his step is in area 16.
    auto player_under_26 = [] {
        // Counts the pixels in occluder 26's box that differ from the background. Zero means only
        // background shows there.
        int shown = 0;
        for (int y = 400; y < 430; ++y)
            for (int x = 550; x < 630; ++x) shown += view_at(x, y) != background_at(x, y);
        return shown;
    };
    // The last walk_to argument sets the step's area. In area 2 something shows inside the box; in
    // area 16 nothing does.
    walk_to(590, 445, 5, 0, 2);
    EXPECT_GT(player_under_26(), 0);
    walk_to(590, 445, 5, 0, 16);
    EXPECT_EQ(player_under_26(), 0);
}

TEST_F(RoomC05, TheFigureVariantDrawsTheBankFrameAndForgetsThePlayer) {
    load(3053, 578, 427);
    // The figure call records one render variant. After clear_render_variant, a plain render adds
    // none, so the variant does not carry into the next frame.
    room_c05_render_figure(13, 13);
    EXPECT_EQ(render_variant_count(), 1);
    clear_render_variant();
    room_c05_render();
    EXPECT_EQ(render_variant_count(), 0);
}

// --- the animations ---------------------------------------------------------------------------

TEST_F(RoomC05, TheFourAnimations) {
    load();
    struct Step {
        u8 phase;
        u16 frame;
        u8 next_phase;
        u16 next_frame;
    };
    // Steps are {phase, frame, expected phase, expected frame}. Phase 1 counts up, and at 245 it
    // passes to phase 2 with frame 246. Phase 2 counts on, and at 411 it goes back to phase 1,
    // frame 1. Phase 0 holds its frame, whether that is 0 or 17.
    const Step loop7[] = {{1, 1, 1, 2}, {1, 244, 1, 245}, {1, 245, 2, 246}, {2, 410, 2, 411}, {2, 411, 1, 1},
                          {0, 0, 0, 0}, {0, 17, 0, 17}};
    for (const Step& s : loop7) {
        c05_loop7_phase = s.phase;
        c05_loop7_frame = s.frame;
        all_ticks_due();
        room_c05_tick_loop7();
        EXPECT_EQ(c05_loop7_phase, s.next_phase) << s.frame;
        EXPECT_EQ(c05_loop7_frame, s.next_frame) << s.frame;
    }
    // Nothing moves without the tick.
    c05_loop7_phase = 1;
    c05_loop7_frame = 5;
    // With every tick flag at 1, the loop stays at frame 5.
    for (auto& t : room_tick_flags) t.store(1);
    room_c05_tick_loop7();
    EXPECT_EQ(c05_loop7_frame, 5);

    // In state 1, loop5 runs 1 to 33 and wraps to 1. In state 0 it holds frame 7.
    const std::pair<u16, u16> loop5[] = {{1, 2}, {32, 33}, {33, 1}};
    c05_loop5_state = 1;
    for (auto [from, to] : loop5) {
        c05_loop5_frame = from;
        all_ticks_due();
        room_c05_tick_loop5();
        EXPECT_EQ(c05_loop5_frame, to);
    }
    c05_loop5_state = 0;
    c05_loop5_frame = 7;
    all_ticks_due();
    room_c05_tick_loop5();
    EXPECT_EQ(c05_loop5_frame, 7);

    // loop15 runs 0 to 122 and wraps to 0. The test sets no state for it.
    const std::pair<u16, u16> loop15[] = {{0, 1}, {121, 122}, {122, 0}};
    for (auto [from, to] : loop15) {
        c05_loop15_frame = from;
        all_ticks_due();
        room_c05_tick_loop15();
        EXPECT_EQ(c05_loop15_frame, to);
    }

    // anim21 at 0 stays at 0, so 0 means idle. A running frame counts up and drops to 0 after 80
    // or after 181, so there are two runs. The hut walks start them at 18 and 94.
    const std::pair<u16, u16> anim21[] = {{0, 0}, {18, 19}, {79, 80}, {80, 0}, {94, 95}, {180, 181}, {181, 0}};
    for (auto [from, to] : anim21) {
        c05_anim21_frame = from;
        all_ticks_due();
        room_c05_tick_anim21();
        EXPECT_EQ(c05_anim21_frame, to) << from;
    }
}

TEST_F(RoomC05, AFreshEntryStartsTheLoopsByTheFlags) {
    for (int gone = 0; gone < 2; ++gone) {
        SCOPED_TRACE(gone);
        flag(kC05CharacterGone) = static_cast<u8>(gone);
        flag(kC05HammockFlag) = static_cast<u8>(gone);
        // Frames 40 and 50 are left in place to show that the entry resets anim21 to 0. With the
        // character gone and the hammock flag set, both loops start stopped. Otherwise loop7
        // starts in phase 2 and loop5 in state 1.
        c05_loop15_frame = 40;
        c05_anim21_frame = 50;
        room_id = 3050;
        // The quit ends the frame loop before its first pass.
        quit_requested.store(1);
        // With quit_requested set, the frame loop ends before its first pass, so only the entry's
        // setup runs.
        room_c05_main();
        quit_requested.store(0);
        EXPECT_EQ(c05_loop7_phase, gone ? 0 : 2);
        EXPECT_EQ(c05_loop5_state, gone ? 0 : 1);
        EXPECT_EQ(c05_anim21_frame, 0);
    }
}


// --- the sequences ----------------------------------------------------------------------------

// The room samples a sequence started, as "slot x" by the trace's slot.
std::vector<int> room_sample_slots() {
    std::vector<int> out;
    for (const std::string& line : events) {
        int slot;
        // Collects the slot number from each "sound room N" line, in trace order.
        if (std::sscanf(line.c_str(), "sound room %d", &slot) == 1) out.push_back(slot);
    }
    return out;
}

TEST_F(RoomC05, OutOfTheHutSteps14To75WithSevenFootsteps) {
    load(3053, 578, 427);
    // Runs the sequence on its own; its trace line reads "sequence 13 75".
    room_c05_walk_out_of_hut();
    EXPECT_TRUE(in_order(events, {"sequence 13 75"}));
    const std::vector<int> slots = room_sample_slots();
    ASSERT_EQ(slots.size(), 7u);
    for (size_t k = 0; k < 7; ++k) {
        // Seven footsteps: the first four are drawn from samples 12 to 15, the last three from 28
        // to 31.
        const int base = k < 4 ? 12 : 28;
        EXPECT_GE(slots[k], base) << k;
        EXPECT_LE(slots[k], base + 3) << k;
    }
    // The step counter ends on 75, no render variant is left behind, and the anim21 run that
    // begins at frame 94 has moved past it.
    EXPECT_EQ(c05_sequence_step, 75);
    EXPECT_EQ(render_variant_count(), 0);
    // The one-shot animation was started at 94 and runs on.
    EXPECT_GT(c05_anim21_frame, 94);
}

TEST_F(RoomC05, IntoTheHutStartsTheOneShotAt18) {
    load(3050, 578, 427);
    // Five footsteps: the first from sample 28 upward, the other four at most 15. anim21 starts at
    // 18 and has not yet reached its drop to 0 after 80.
    room_c05_walk_into_hut();
    EXPECT_TRUE(in_order(events, {"sequence 11 39"}));
    const std::vector<int> slots = room_sample_slots();
    ASSERT_EQ(slots.size(), 5u);
    EXPECT_GE(slots[0], 28);
    for (size_t k = 1; k < 5; ++k) EXPECT_LE(slots[k], 15) << k;
    // Started at step 18, it has moved on and not yet dropped back.
    EXPECT_GT(c05_anim21_frame, 18);
    EXPECT_LE(c05_anim21_frame, 80);
}

TEST_F(RoomC05, TheTurtlePlaysItsTwoEffects) {
    load(3050, 584, 580);
    room_c05_turtle_sequence();
    EXPECT_TRUE(in_order(events, {"sequence 24 216", "sound effect"}));
    // Each sample name is counted over every trace line, so S166 and S167 must each appear exactly
    // once.
    int s166 = 0, s167 = 0;
    for (const std::string& line : events) {
        s166 += line.find(" S166") != std::string::npos;
        s167 += line.find(" S167") != std::string::npos;
    }
    EXPECT_EQ(s166, 1);
    EXPECT_EQ(s167, 1);
}

// --- the handlers -----------------------------------------------------------------------------

TEST_F(RoomC05, LookLinesByTheirRandomNumbers) {
    load(3050, 584, 580);
    struct Case {
        u16 slot;
        u8 c21;
        std::vector<Draw> draws;
        const char* line;
    };
    // Each case sets room_c21_visited, forces its draws and expects exactly one room line. For
    // slot 301, c21 unset with an odd draw gives 1/1; with c21 set, an odd draw gives 1/2 and an
    // even draw gives 1/0. Slots 306, 316 and 329 choose by thirds of r % 100.
    const std::vector<Case> cases = {
        {301, 0, {mod_is(2, 1)}, "1/1"},  {301, 1, {mod_is(2, 1)}, "1/2"},  {301, 1, {mod_is(2, 0)}, "1/0"},
        {303, 0, {mod_is(2, 1)}, "3/1"},  {305, 0, {mod_is(2, 1)}, "5/1"},  {306, 0, {below(33)}, "6/0"},
        {306, 0, {[](int r) { return r % 100 >= 33 && r % 100 < 66; }}, "6/1"},
        {307, 0, {mod_is(2, 0)}, "7/0"},  {309, 0, {mod_is(2, 1)}, "9/1"},  {315, 0, {mod_is(3, 2)}, "15/2"},
        {316, 0, {below(33)}, "16/0"},    {317, 0, {mod_is(2, 1)}, "17/1"}, {324, 0, {}, "24/0"},
        {326, 0, {}, "26/0"},             {327, 0, {}, "27/0"},             {328, 0, {mod_is(2, 1)}, "31/1"},
        {329, 0, {[](int r) { return r % 100 >= 33 && r % 100 < 66; }}, "32/1"},
        {330, 0, {}, "28/0"},             {331, 0, {}, "29/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        room_c21_visited = c.c21;
        // Cases without draws use handlers that speak one fixed line.
        if (!c.draws.empty()) force(c.draws);
        events.clear();
        run(c.slot);
        EXPECT_EQ(room_lines(), std::vector<std::string>{c.line});
    }
    // The thirds above 65 are stock replies (global lines).
    for (u16 slot : {306, 316, 329}) {
        force({at_least(66)});
        events.clear();
        run(slot);
        EXPECT_TRUE(room_lines().empty()) << slot;
        EXPECT_EQ(said().size(), 1u) << slot;
    }
    // Slot 332 is stock reply 28, which also says one line that is not a room line.
    events.clear();
    run(332);
    EXPECT_TRUE(room_lines().empty());
    EXPECT_EQ(said().size(), 1u);
}

TEST_F(RoomC05, TheSandTurtleRemarkOnceAfterC21) {
    load(3050, 584, 580);
    // After C21, the first look at the sand turtle says 5/2 and sets the remark flag. The next
    // look picks by a draw mod 3, and remainder 1 gives 5/1.
    room_c21_visited = 1;
    run(305);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"5/2"});
    EXPECT_EQ(flag(kC05TurtleRemark), 1);
    force({mod_is(3, 1)});
    events.clear();
    run(305);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"5/1"});
}

TEST_F(RoomC05, TheHutStaysShutWhileTheCharacterIsOnTheBeach) {
    // While the character is on the beach, the hut answers 2/1 and the room stays 3050. With him
    // gone but c09_conversation_block still set, it answers 2/4.
    load(3050, 578, 427);
    force({mod_is(2, 1)});
    run(302);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"2/1"});
    EXPECT_EQ(room_id, 3050);
    flag(kC05CharacterGone) = 1;
    c09_conversation_block = 1;
    events.clear();
    run(302);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"2/4"});
    c09_conversation_block = 0;
    // A double click leaves at once only once C21 was reached.
    quick_exit_request = 1;
    // After C21, a double click goes straight to 3210 with no line and no sequence.
    room_c21_visited = 1;
    events.clear();
    run(302);
    EXPECT_TRUE(room_lines().empty());
    EXPECT_EQ(room_id, 3210);
    EXPECT_EQ(count(events, "sequence"), 0);
    for (u8 c21 : {0, 1}) {
        SCOPED_TRACE(int(c21));
        room_id = 3050;
        room_c21_visited = c21;
        quick_exit_request = 1;
        events.clear();
        run(302);
        // The c21 = 1 round repeats the case checked just above. The c21 = 0 round shows that the
        // double click still says 2/2 and plays the hut sequence before leaving.
        if (c21) continue;
        EXPECT_EQ(room_lines(), std::vector<std::string>{"2/2"});
        EXPECT_TRUE(in_order(events, {"say 1 2 2", "sequence 11 39"}));
        EXPECT_EQ(room_id, 3210);
    }
    // A plain click after C21 says 2/3 before the hut sequence and then enters 3210.
    quick_exit_request = 0;
    room_id = 3050;
    room_c21_visited = 1;
    events.clear();
    run(302);
    EXPECT_TRUE(in_order(events, {"say 1 2 3", "sequence 11 39"}));
    EXPECT_EQ(room_id, 3210);
}

TEST_F(RoomC05, ThePathGivesTheRememberedMusicBack) {
    load(3050, 413, 328);
    // Music entry 14 plays on stream 1 first. A remembered entry 3 makes the path start "M3" on
    // stream 0; -1 starts nothing. Either way the memory ends at -1 and the room becomes 3160.
    for (int remembered = 0; remembered < 2; ++remembered) {
        SCOPED_TRACE(remembered);
        room_id = 3050;
        play_music(1, 14, 1, 0.6f, 0.6f, 0);
        c05_saved_music_entry = remembered ? 3 : -1;
        c05_saved_music_ms = remembered ? 1500 : 0;
        events.clear();
        run(304);
        EXPECT_EQ(room_id, 3160);
        EXPECT_EQ(count(events, "sound music 0 M3"), remembered);
        EXPECT_EQ(c05_saved_music_entry, -1);
    }
}

TEST_F(RoomC05, TalkingToTheCharacterOpensTheTalk) {
    load(3050, 272, 441);
    // The first talk opens with 80/0 and moves to the talk room. Once the player has met the
    // character, it opens with 80/10.
    run(308);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"80/0"});
    EXPECT_EQ(room_id, kRoomC05B);
    room_id = 3050;
    flag(kC05MetCharacter) = 1;
    events.clear();
    run(308);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"80/10"});
}

TEST_F(RoomC05, TheQuayFirstWithItsLineThenAtOnce) {
    // The first quay visit says 10/0. Once the visited flag is set, the same handler leaves
    // without a line. Both runs walk to x 1044 and enter 3067.
    load(3050, 900, 500);
    run(310);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"10/0"});
    EXPECT_EQ(player_step.x, 1044);
    EXPECT_EQ(room_id, 3067);
    room_id = 3050;
    flag(kC05QuayVisited) = 1;
    walk_to(900, 500, 5, 0, -1);
    events.clear();
    run(310);
    EXPECT_TRUE(room_lines().empty());
    EXPECT_EQ(player_step.x, 1044);
    EXPECT_EQ(room_id, 3067);
}

TEST_F(RoomC05, TheBoatIsAnExitOnceLookedAt) {
    load(3050, 200, 450);
    // The first look says 11/0 and gives the boat verb 4. Later looks say 11/1 on draws below 30
    // and 11/2 from 30 up.
    run(311);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"11/0"});
    EXPECT_EQ(hotspot_verb[6], 4);
    force({below(30)});
    events.clear();
    run(311);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"11/1"});
    force({at_least(30)});
    events.clear();
    run(311);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"11/2"});
}

TEST_F(RoomC05, TheFirstBoatRideSaysTheLookLineWaitsAndSetsTheBox) {
    load(3050, 200, 450);
    run(312);
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"11/0", "12/0"}));
    EXPECT_EQ(flag(kC05BoatLooked), 1);
    EXPECT_EQ(flag(kC05BoxLooked), 1);
    EXPECT_EQ(player_step.x, 0);
    EXPECT_EQ(player_step.y, 394);
    EXPECT_EQ(room_id, 3130);
    // Later: a double click leaves at once, else the walk.
    for (u8 quick : {1, 0}) {
        room_id = 3050;
        walk_to(200, 450, 3, 0, -1);
        quick_exit_request = quick;
        events.clear();
        run(312);
        EXPECT_TRUE(room_lines().empty());
        EXPECT_EQ(room_id, 3130);
        // On later rides, a double click leaves from where he stands (x 200), while a plain click
        // walks to x 0 first.
        EXPECT_EQ(player_step.x, quick ? 200 : 0);
    }
    quick_exit_request = 0;
}

TEST_F(RoomC05, TheBoxLookWithTheGestureOnceAndTheRename) {
    load(3050, 600, 500);
    run(313);
    EXPECT_TRUE(in_order(events, {"gesture 4 2", "say 1 13 0"}));
    EXPECT_EQ(player_step.x, 679);
    EXPECT_EQ(flag(kC05BoxLooked), 1);
    EXPECT_STREQ(hotspot_names[7], "TALKPUDER");
    events.clear();
    run(313);
    EXPECT_EQ(count(events, "gesture"), 0);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"13/0"});
}

TEST_F(RoomC05, TakingThePowderLooksFirstOnlyWhileNotLookedAt) {
    for (u8 looked : {0, 1}) {
        SCOPED_TRACE(int(looked));
        reset_chapter_c_state();
        std::memset(object_slot, 0, sizeof object_slot);
        std::memset(inventory_slots, 0, sizeof inventory_slots);
        inventory_count = 0;
        flag(kC05BoxLooked) = looked;
        load(3050, 679, 423);
        run(314);
        // Both runs end by adding object 18 and saying 14/0, and the powder's zones move to
        // hotspot 1.
        if (looked)
            EXPECT_TRUE(in_order(events, {"say 0", "action 4", "inventory add 18", "say 1 14 0"}));
        else
            EXPECT_TRUE(in_order(events, {"gesture 4 2", "say 1 13 0", "say 0", "action 4", "inventory add 18",
                                          "say 1 14 0"}));
        EXPECT_EQ(count(events, "gesture"), looked ? 0 : 1);
        EXPECT_EQ(flag(kC05PowderTaken), 1);
        for (int z : zones_of(7)) EXPECT_EQ(zone_hotspot_table[z], 1);
    }
}

TEST_F(RoomC05, TheHammockAndTheRope) {
    load(3050, 570, 396);
    // The first hammock use says 18/0 and sets verb text 2 from row 22. Later uses say 18/1 on
    // draws below 50 and no room line from 50 up.
    run(318);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"18/0"});
    EXPECT_STREQ(hotspot_verb_texts[9][2], hotspot_verb_texts[22][2]);
    force({below(50)});
    events.clear();
    run(318);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"18/1"});
    force({at_least(50)});
    events.clear();
    run(318);
    EXPECT_TRUE(room_lines().empty());

    // Looking at the rope plays the gesture once before 19/0 and sets the rope-looked flag. A
    // second look has no gesture.
    walk_to(600, 500, 5, 0, -1);
    events.clear();
    run(319);
    EXPECT_TRUE(in_order(events, {"gesture 4 2", "say 1 19 0"}));
    EXPECT_EQ(flag(kC05RopeLooked), 1);
    events.clear();
    run(319);
    EXPECT_EQ(count(events, "gesture"), 0);

    // Taking the rope walks to x 570, adds object 9 between its two lines and empties hotspot 10's
    // zones.
    walk_to(600, 500, 5, 0, -1);
    events.clear();
    run(320);
    EXPECT_TRUE(in_order(events, {"say 1 20 0", "action 4", "inventory add 9", "say 1 20 1"}));
    EXPECT_EQ(player_step.x, 570);
    EXPECT_EQ(flag(kC05RopeTaken), 1);
    for (int z : zones_of(10)) EXPECT_EQ(zone_hotspot_table[z], 0);
}

TEST_F(RoomC05, TheDetectorOnTheTurtle) {
    load(3050, 584, 580);
    // Before the turtle is ready, the detector only says 18/1. Once ready, it acts, plays the
    // turtle sequence, adds object 11, ends at x 584 facing 4, sets the detector flag and leaves
    // room_c05_render as the render hook. A third use says 21/6.
    add_inventory_object(2);
    hold(2);
    run(321);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"18/1"});
    flag(kC05cTurtleReady) = 1;
    walk_to(500, 500, 5, 0, -1);
    events.clear();
    run(321);
    EXPECT_TRUE(in_order(events, {"action 12", "say 1 21 1", "sequence 24 216", "inventory add 11", "say 1 21 5"}));
    EXPECT_EQ(player_step.x, 584);
    EXPECT_EQ(player_step.facing, 4);
    EXPECT_EQ(flag(kC05DetectorFlag), 1);
    EXPECT_EQ(room_render_hook, room_c05_render);
    events.clear();
    run(321);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"21/6"});
}

TEST_F(RoomC05, TheProsthesisOnTheQuayCyclesItsRefusals) {
    load(3050, 900, 500);
    // The refusals run 22/0, then 22/1 on an odd draw, 22/2 once the object-7 flag is set, and
    // 22/3 on remainder 2. The tries counter ends at 2 and the room stays 3050.
    run(322);
    force({mod_is(2, 1)});
    run(322);
    flag(kC05Object7Flag) = 1;
    run(322);
    force({mod_is(3, 2)});
    run(322);
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"22/0", "22/1", "22/2", "22/3"}));
    EXPECT_EQ(flag(kC05ProsthesisTries), 2);
    EXPECT_EQ(room_id, 3050);
    // After C20 the same slot walks to x 1044 and enters 3066 without a line.
    chapter_c_reached_c20 = 1;
    events.clear();
    run(322);
    EXPECT_TRUE(room_lines().empty());
    EXPECT_EQ(player_step.x, 1044);
    EXPECT_EQ(room_id, 3066);
}

TEST_F(RoomC05, TheGpsThePhotoAndTheKeepsakeOnTheQuay) {
    load(3050, 900, 500);
    // The GPS says 23/0 before C20 and 23/1 after it.
    run(323);
    chapter_c_reached_c20 = 1;
    run(323);
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"23/0", "23/1"}));
    events.clear();
    held_object.store(10);
    run(325);
    held_object.store(6);
    run(325);
    EXPECT_EQ(said(), (std::vector<std::string>{"1 25/0", "0 10/0"}));
    held_object.store(0);

    events.clear();
    // Without the keepsake flag, slot 333 says a single line that is not a room line. With the
    // flag and the object-7 flag it says 30/11. With only the keepsake flag it says 30/0, walks to
    // x 1044 and enters 3065.
    run(333);
    EXPECT_TRUE(room_lines().empty());
    EXPECT_EQ(said().size(), 1u);
    flag(kC05cKeepsakeReady) = 1;
    flag(kC05Object7Flag) = 1;
    events.clear();
    run(333);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"30/11"});
    flag(kC05Object7Flag) = 0;
    play_music(1, 14, 1, 0.6f, 0.6f, 0);
    events.clear();
    run(333);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"30/0"});
    EXPECT_EQ(player_step.x, 1044);
    EXPECT_EQ(room_id, 3065);
}

// --- the entries ------------------------------------------------------------------------------

TEST_F(RoomC05, Entry3051FirstWalksIntoTheTalkWithTheMusicHandedOver) {
    load(3051, 526, 242);
    // Runs once without and once with music on stream 0. The entry starts M14 on stream 1, says
    // 0/0 and then 80/0, and enters the talk room from 272/441. The stream-0 entry (5) is
    // remembered, or -1 when nothing was playing.
    for (int with_music = 0; with_music < 2; ++with_music) {
        SCOPED_TRACE(with_music);
        room_id = 3051;
        flag(kC05MetCharacter) = 0;
        // Both streams are closed first, so the round without music starts silent.
        close_music_stream(0);
        close_music_stream(1);
        c05_saved_music_entry = -1;
        if (with_music) play_music(0, 5, 1, 0.6f, 0.6f, 0);
        events.clear();
        room_c05_entry_3051();
        EXPECT_TRUE(in_order(events, {"sound music 1 M14", "say 1 0 0", "say 1 80 0"}));
        EXPECT_EQ(room_id, kRoomC05B);
        EXPECT_EQ(player_step.x, 272);
        EXPECT_EQ(player_step.y, 441);
        EXPECT_EQ(c05_saved_music_entry, with_music ? 5 : -1);
    }
}

TEST_F(RoomC05, Entry3051LaterWalksInInTheFrameLoop) {
    load(3051, 413, 328);
    flag(kC05MetCharacter) = 1;
    // Once met, the entry only starts the music and a walk. player_walking is 1 when the entry
    // returns, and wait_walk runs the walk to 580/460.
    room_c05_entry_3051();
    EXPECT_TRUE(room_lines().empty());
    EXPECT_TRUE(in_order(events, {"sound music 1 M14"}));
    EXPECT_EQ(player_walking, 1);
    wait_walk();
    EXPECT_EQ(player_step.x, 580);
    EXPECT_EQ(player_step.y, 460);
    EXPECT_EQ(room_id, 3051);
}

TEST_F(RoomC05, EntriesByTheirIds) {
    // 3052 walks in from the boat at 0/394 to 260/480.
    load(3052, 0, 394);
    room_c05_entry_3052();
    EXPECT_EQ(player_walking, 1);
    wait_walk();
    EXPECT_EQ(player_step.x, 260);
    EXPECT_EQ(player_step.y, 480);

    // 3053 runs the out-of-hut sequence and leaves the player at 578/427 facing 5.
    events.clear();
    room_c05_entry_3053();
    EXPECT_TRUE(in_order(events, {"sequence 13 75"}));
    EXPECT_EQ(player_step.x, 578);
    EXPECT_EQ(player_step.y, 427);
    EXPECT_EQ(player_step.facing, 5);

    // For 3054: with c05_talk_return set the player stands at x 280 and says 80/52; without it he
    // stands at 272 and says nothing.
    for (u16 ret : {0, 1}) {
        c05_talk_return = ret;
        events.clear();
        room_c05_entry_3054();
        wait_while_speaking();
        EXPECT_EQ(player_step.x, ret ? 280 : 272);
        EXPECT_EQ(room_lines(), ret ? std::vector<std::string>{"80/52"} : std::vector<std::string>{});
    }
    // For 3055: with c05_quay_return set the player stands at x 995, says 30/10 and sets the
    // object-7 flag; without it he stands at 1044.
    for (u16 ret : {0, 1}) {
        c05_quay_return = ret;
        flag(kC05Object7Flag) = 0;
        events.clear();
        room_c05_entry_3055();
        wait_while_speaking();
        EXPECT_EQ(player_step.x, ret ? 995 : 1044);
        EXPECT_EQ(room_lines(), ret ? std::vector<std::string>{"30/10"} : std::vector<std::string>{});
        EXPECT_EQ(flag(kC05Object7Flag), ret);
    }
}

TEST_F(RoomC05, Entry3056GivesTheGps) {
    load(3056, 578, 427);
    // The GPS entry says 0/4, runs the hut sequence, then gives object 17 between its lines, and
    // leaves the player at x 787 facing 4.
    room_c05_entry_3056();
    wait_while_speaking();
    EXPECT_TRUE(in_order(events, {"say 1 0 4", "sequence 13 75", "say 1 0 5", "say 1 0 2", "action 4",
                                  "inventory add 17", "say 1 0 3", "say 1 0 1"}));
    EXPECT_NE(object_slot[17], 0);
    EXPECT_EQ(player_step.x, 787);
    EXPECT_EQ(player_step.facing, 4);
}

TEST_F(RoomC05, EntriesDoNothingWhenLeavingOrAChapterCheckPends) {
    load(3050, 500, 500);
    // With chapter_check_flag set, each of the eight entries returns without a trace line and
    // without moving the player from 500/500.
    chapter_check_flag = 1;
    for (auto entry : {room_c05_entry_3050, room_c05_entry_3051, room_c05_entry_3052, room_c05_entry_3053,
                       room_c05_entry_3054, room_c05_entry_3055, room_c05_entry_3056, room_c05b_entry}) {
        events.clear();
        entry();
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(player_step.x, 500);
    }
    chapter_check_flag = 0;
}

TEST_F(RoomC05, TheTextsPassTheMemberCheck) {
    const test::RoomTextRow* row = test::room_text_row("C05");
    ASSERT_NE(row, nullptr);
    // Runs the room's text routine against the "C05" row and collects the name of anything the
    // check finds broken. The direct reads afterwards compare a few texts byte by byte, as
    // written.
    std::vector<std::string> broken = test::check_room_text_operation(room_c05_texts, *row);
    EXPECT_TRUE(broken.empty()) << [&] {
        std::string s;
        for (const std::string& b : broken) s += b + " ";
        return s;
    }();
    room_c05_texts();
    EXPECT_STREQ(hotspot_names[1], "H\xDCTTE");
    EXPECT_STREQ(hotspot_names[3], "SCHILDKR\xD6TE AUS SAND");
    EXPECT_STREQ(hotspot_names[5], "ZID");
    EXPECT_STREQ(hotspot_names[21], "TALKPUDER");
    EXPECT_STREQ(hotspot_verb_texts[0][0], "GEH IN RICHTUNG");
}


// --- room C05B ----------------------------------------------------------------------------------

constexpr int kMenu = -1;
// Scripted choices, used in order: a row number, or kMenu for the menu request.
std::vector<int> picks;
// The conversation's room routine in tests: the partner's tick, and the
// next scripted choice once the menu waits for one.
void choose() {
    // The partner's tick runs on every call, so he animates while the test waits. A pick is made
    // only while the conversation is on, no choice is pending, the panel is not opening and picks
    // remain.
    room_c05b_partner_tick();
    if (!conversation_on || dialogue_choice_made || dialogue_panel_opening || picks.empty()) return;
    const int pick = picks.front();
    picks.erase(picks.begin());
    // kMenu raises menu_request instead of setting a row.
    if (pick == kMenu)
        menu_request = 1;
    else
        dialogue_row = static_cast<u8>(pick);
    // Marks the choice made, so the next pick waits until the conversation clears the flag again.
    dialogue_choice_made = 1;
}

class RoomC05b : public RoomC05 {
   protected:
    // picks is global, so each test starts with it empty.
    void SetUp() override {
        RoomC05::SetUp();
        picks.clear();
    }
    // Loads the talk room, hooks choose into the wait loop, and starts the partner in state 0 at
    // frame 0 with no blink, as a fresh entry does. It then runs the entry to its end; every
    // scripted pick must be used.
    void talk(std::vector<int> choices) {
        load_c05b();
        room_wait_extra = choose;
        // As the fresh entry leaves him: turning in.
        actor_start(c05b_partner, 0, 0);
        c05b_blink = 0;
        // Starting with the flag set keeps choose from picking before the conversation clears it
        // for the first menu.
        dialogue_choice_made = 1;
        picks = std::move(choices);
        room_c05b_entry();
        EXPECT_TRUE(picks.empty()) << "choices left";
    }
    // Only the "dialogue" lines, in trace order.
    std::vector<std::string> dialogue_lines() {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (starts(e, "dialogue")) out.push_back(e);
        return out;
    }
};

TEST_F(RoomC05b, TheTemplateHoldsTheRowsAndNothingElse) {
    struct Row {
        int index;
        DialogueOption r;
    };
    // Record index = page * 100 + sub-page * 10 + row, so 113 is page 1, sub-page 1, row 3,
    // matching conversation_option(1, 1, 3). Each record's 80 and 90 pairs are the two line keys
    // said when it is picked: row 0 gives the lines "1 80/15" and "1 90/15".
    const Row rows[] = {
        {0, {1, 0, 0, 80, 15, 90, 15, 1, 0}},   {1, {1, 1, 0, 80, 17, 90, 17, 1, 0}},
        {2, {1, 0, 0, 80, 18, 90, 18, 1, 0}},   {3, {0, 0, 0, 80, 19, 90, 19, 1, 0}},
        {4, {0, 0, 0, 80, 20, 90, 20, 1, 0}},   {5, {1, 1, 1, 80, 22, 90, 22, 1, 0}},
        {6, {1, 255, 0, 80, 23, 90, 23, 0, 0}}, {100, {1, 1, 0, 80, 30, 90, 30, 1, 0}},
        {101, {1, 2, 0, 80, 31, 90, 31, 1, 0}}, {102, {0, 1, 0, 80, 32, 90, 32, 1, 0}},
        {103, {1, 0, 0, 80, 34, 90, 34, 0, 0}}, {110, {1, 1, 1, 80, 40, 90, 40, 1, 0}},
        {111, {1, 1, 1, 80, 41, 90, 41, 1, 0}}, {112, {1, 1, 1, 80, 42, 90, 42, 1, 0}},
        {113, {1, 1, 1, 80, 43, 90, 43, 1, 0}}, {114, {1, 0, 0, 80, 44, 90, 44, 0, 0}},
        {200, {1, 2, 0, 80, 50, 90, 50, 1, 0}}, {201, {1, 2, 0, 80, 53, 90, 53, 1, 0}},
        {202, {1, 2, 0, 80, 55, 90, 55, 1, 0}}, {203, {1, 1, 0, 80, 56, 90, 56, 0, 0}},
    };
    // Every record not listed must be all zero bytes.
    for (int i = 0; i < kDialogueOptionRecords; ++i) {
        DialogueOption want{};
        for (const Row& r : rows)
            if (r.index == i) want = r.r;
        EXPECT_EQ(std::memcmp(&c05b_option_template[i], &want, sizeof want), 0) << i;
    }
}

TEST_F(RoomC05b, ThePartnerTurnsInBlinksOneIn25AndTurnsAway) {
    load_c05b();
    actor_start(c05b_partner, 0, 0);
    // Turning in: eleven steps take state 0 from frame 0 to 11. The twelfth switches to state 1
    // and keeps frame 11.
    for (u16 f = 1; f <= 11; ++f) {
        actor_step(c05b_partner);
        EXPECT_EQ(c05b_partner.state, 0);
        EXPECT_EQ(c05b_partner.frame, f);
    }
    actor_step(c05b_partner);
    EXPECT_EQ(c05b_partner.state, 1);
    EXPECT_EQ(c05b_partner.frame, 11);
    // In state 1, a draw with r % 25 == 0 starts a blink and any other draw does not. A blink
    // lasts one step and is cleared on the next.
    force({mod_is(25, 3)});
    actor_step(c05b_partner);
    EXPECT_EQ(c05b_blink, 0u);
    force({mod_is(25, 0)});
    actor_step(c05b_partner);
    EXPECT_EQ(c05b_blink, 1u);
    // A blink shows one step and ends without a draw.
    actor_step(c05b_partner);
    EXPECT_EQ(c05b_blink, 0u);
    c05b_blink = 1;
    // Turning away clears a pending blink and jumps to state 2, frame 22. Twelve steps reach state
    // 3 at frame 33, which then holds.
    room_c05b_partner_turn_away();
    EXPECT_EQ(c05b_blink, 0u);
    EXPECT_EQ(c05b_partner.state, 2);
    EXPECT_EQ(c05b_partner.frame, 22);
    for (int k = 0; k < 12; ++k) actor_step(c05b_partner);
    EXPECT_EQ(c05b_partner.state, 3);
    EXPECT_EQ(c05b_partner.frame, 33);
    actor_step(c05b_partner);
    EXPECT_EQ(c05b_partner.frame, 33);
}

TEST_F(RoomC05b, TheReadyWaitEndsOnceHeHasTurnedAway) {
    load_c05b();
    // While he is in state 1, the wait logs no timeout. After the turn-away it logs exactly one
    // "wait timeout" and leaves him in state 3.
    actor_start(c05b_partner, 1, 11);
    events.clear();
    room_c05b_wait_partner_ready();
    EXPECT_EQ(count(events, "wait timeout"), 0);
    room_c05b_partner_turn_away();
    room_c05b_wait_partner_ready();
    EXPECT_EQ(count(events, "wait timeout"), 1);
    EXPECT_EQ(c05b_partner.state, 3);
}

TEST_F(RoomC05b, ThePartnersMouthFollowsHisLine) {
    load_c05b();
    actor_start(c05b_partner, 1, 11);
    // An other-voice line with keys 90 and 10, which the wait below runs to its end.
    say_phrase_other(1, 90, 10, 31, 1.0f, 0.5f);
    std::vector<u16> frames;
    WaitSpec wait;
    // The wait ends when the other voice stops. Step 0 advances his mouth and step 1 records his
    // frame.
    wait.done = [] { return !other_speech_active; };
    wait.steps[0] = [] { room_c05b_advance_partner_speech(1); };
    // Frames seen while he speaks: 11 and 11 + mouth codes 1-5 of the track.
    static std::vector<u16>* seen;
    // The step lambdas capture nothing, so they reach the frame list through a static pointer.
    seen = &frames;
    wait.steps[1] = [] { seen->push_back(c05b_partner.frame); };
    run_wait(wait);
    ASSERT_FALSE(frames.empty());
    bool moved = false;
    for (u16 f : frames) {
        EXPECT_GE(f, 11);
        EXPECT_LE(f, 16);
        moved |= f > 11;
    }
    EXPECT_TRUE(moved);
    // His frames stay within 11 to 16, move off 11 at least once, and are back at 11 when he
    // stops.
    EXPECT_EQ(c05b_partner.frame, 11);
}

TEST_F(RoomC05b, TheFirstMeetingAlternatesWithTheThirdVoice) {
    talk({kMenu});
    std::vector<std::string> want;
    // Builds the first meeting's lines: 90/k and 80/k+1 alternate for k from 0 to 8, 70/3 follows
    // 80/3, and the series ends at 90/9. For k = 2 this adds 90/2, 80/3 and 70/3.
    for (int k = 0; k <= 9; ++k) {
        want.push_back("1 90/" + std::to_string(k));
        if (k == 9) break;
        want.push_back("1 80/" + std::to_string(k + 1));
        if (k == 2) want.push_back("1 70/3");
    }
    // Esc at the menu gives 80/23 and 90/23. Only the first meeting adds the farewell 90/24.
    for (const char* s : {"1 80/23", "1 90/23", "1 90/24"}) want.push_back(s);
    EXPECT_EQ(said(), want);
    // The menu offers rows 0, 1, 2, 5 and 6 of page 0.0. After Esc the partner turns away, and the
    // player returns to 3054 at 283/490 with c05_talk_return left at 0.
    EXPECT_TRUE(in_order(events, {"dialogue 0 0 0 1 2 5 6", "dialogue end menu", "actor c05b_partner 2 22"}));
    EXPECT_EQ(flag(kC05MetCharacter), 1);
    EXPECT_EQ(room_id, 3054);
    EXPECT_EQ(c05_talk_return, 0);
    EXPECT_EQ(player_step.x, 283);
    EXPECT_EQ(player_step.y, 490);
}

TEST_F(RoomC05b, LaterMeetingsStartWith90Slash10AndEndWithoutTheFarewell) {
    flag(kC05MetCharacter) = 1;
    talk({0, kMenu});
    // Later meetings open with 90/10. Row 0 says 80/15 and 90/15 and then leaves the menu, and Esc
    // ends without 90/24.
    EXPECT_EQ(said(), (std::vector<std::string>{"1 90/10", "1 80/15", "1 90/15", "1 80/23", "1 90/23"}));
    EXPECT_TRUE(in_order(events, {"dialogue 0 0 0 1 2 5 6", "dialogue 0 0 1 2 5 6"}));
    EXPECT_EQ(flag(kC05bTopic0Said), 1);
    EXPECT_EQ(room_id, 3054);
}

TEST_F(RoomC05b, TheAdaptationsOfTheTemplate) {
    struct Case {
        u8 topic0, stage, topic4, extra, c03, c10;
        bool on3, on4;
        u8 next4, next200;
        bool on101, on102;
    };
    // Each case sets the topic flags, the extra flag, c03_flags[30] and c10_flags[4], copies the
    // template fresh and adapts it. With c03 0, row 3 and 1.0.2 are on while row 4 and 1.0.1 are
    // off; with c03 1 they swap. c10 = 3 sends 0.0.4 to 255 and 2.0.0 to 2, c10 = 1 gives 0 and
    // 255, and a clear stage flag turns row 4 off.
    const Case cases[] = {
        {1, 1, 1, 1, 0, 0, true, false, 0, 2, false, true},
        {0, 1, 0, 0, 1, 3, false, true, 255, 2, true, false},
        {0, 1, 0, 0, 1, 1, false, true, 0, 255, true, false},
        {0, 0, 0, 0, 1, 1, false, false, 0, 255, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(&c - cases));
        flag(kC05bTopic0Said) = c.topic0;
        flag(kC05bStageTalkDone) = c.stage;
        flag(kC05bTopic4Said) = c.topic4;
        c05b_extra_topic_flag = c.extra;
        c03_flags[30] = c.c03;
        c10_flags[4] = c.c10;
        std::memcpy(dialogue_options, c05b_option_template, sizeof dialogue_options);
        // Only the case with topic 0 already said draws a number, so only it gets a forced draw. A
        // draw below 75 makes row 0 answer 16.
        if (c.topic0) force({below(75)});
        room_c05b_adapt_options();
        EXPECT_EQ(conversation_option(0, 0, 0).answer_key2, c.topic0 ? 16 : 15);
        EXPECT_EQ(conversation_option(0, 0, 3).enabled != 0, c.on3);
        EXPECT_EQ(conversation_option(0, 0, 4).enabled != 0, c.on4);
        EXPECT_EQ(conversation_option(0, 0, 4).next_partner, c.next4);
        EXPECT_EQ(conversation_option(2, 0, 0).next_partner, c.next200);
        EXPECT_EQ(conversation_option(1, 0, 1).enabled != 0, c.on101);
        EXPECT_EQ(conversation_option(1, 0, 2).enabled != 0, c.on102);
    }
    // A topic said before answers 15 again one time in four.
    flag(kC05bTopic0Said) = 1;
    // Same flag with a draw of 75 or more: row 0 answers 15 again.
    std::memcpy(dialogue_options, c05b_option_template, sizeof dialogue_options);
    force({at_least(75)});
    room_c05b_adapt_options();
    EXPECT_EQ(conversation_option(0, 0, 0).answer_key2, 15);
}

TEST_F(RoomC05b, TheDepartureEndsTheTalkForC10) {
    // The stage talk is done, c03_flags[30] is 1 and c10_flags[4] is 3, so row 3 of page 0.0
    // becomes the departure. It says 80/20, 90/20 and 80/57, turns the partner away, marks the
    // character gone, sets c10_flags[2] and goes to 3103.
    flag(kC05MetCharacter) = 1;
    flag(kC05bStageTalkDone) = 1;
    c03_flags[30] = 1;
    c10_flags[4] = 3;
    play_music(1, 14, 1, 0.6f, 0.6f, 0);
    // Page 0.0 offers 0, 1, 2, 4, 5, 6: the departure is row 3.
    talk({3});
    EXPECT_EQ(said(), (std::vector<std::string>{"1 90/10", "1 80/20", "1 90/20", "1 80/57"}));
    EXPECT_TRUE(in_order(events, {"dialogue end next", "actor c05b_partner 2 22"}));
    EXPECT_EQ(flag(kC05CharacterGone), 1);
    EXPECT_EQ(c10_flags[2], 1);
    EXPECT_EQ(flag(kC05bTopic4Said), 1);
    EXPECT_EQ(room_id, 3103);
}

TEST_F(RoomC05b, WithoutTheStageTheSameOptionOnlyTalks) {
    flag(kC05MetCharacter) = 1;
    flag(kC05bStageTalkDone) = 1;
    c03_flags[30] = 1;
    // With c10_flags[4] = 2 the same row only talks: 80/21 and 90/21 follow, the character stays,
    // and Esc returns the player to 3054.
    c10_flags[4] = 2;
    talk({3, kMenu});
    EXPECT_EQ(said(), (std::vector<std::string>{"1 90/10", "1 80/20", "1 90/20", "1 80/21", "1 90/21", "1 80/23",
                                                "1 90/23"}));
    EXPECT_EQ(flag(kC05bTopic4Said), 1);
    EXPECT_EQ(flag(kC05CharacterGone), 0);
    EXPECT_EQ(room_id, 3054);
}

TEST_F(RoomC05b, TheStageTalkSendsThePlayerBackWithTheClosingLine) {
    flag(kC05MetCharacter) = 1;
    c03_flags[30] = 1;
    // c10_flags[4] = 1 opens the stage talk. The path 0.0.1, 1.0.1, 2.0.0 ends with 80/51 and
    // 90/51, raises c10_flags[4] to 2, sets c05_talk_return and the stage flag, and returns to
    // 3054.
    c10_flags[4] = 1;
    // 0.0.1 to page 1.0 (options 0, 1, 3), 1.0.1 to page 2.0, 2.0.0 ends.
    talk({1, 1, 0});
    EXPECT_EQ(said(), (std::vector<std::string>{"1 90/10", "1 80/17", "1 90/17", "1 80/31", "1 90/31", "1 80/50",
                                                "1 90/50", "1 80/51", "1 90/51"}));
    EXPECT_EQ(c10_flags[4], 2);
    EXPECT_EQ(c05_talk_return, 1);
    EXPECT_EQ(flag(kC05bStageTalkDone), 1);
    EXPECT_EQ(room_id, 3054);
}

TEST_F(RoomC05b, TheExtraExchangesOf102And201) {
    // With the extra flag, 1.0.2 is offered and answered with 32 and then 33, and 2.0.1 loops back
    // with 53 and 54. Each row used drops from its page's menu, as the shrinking dialogue lines
    // show.
    flag(kC05MetCharacter) = 1;
    c05b_extra_topic_flag = 1;
    // 0.0.1 to 1.0 (0, 1, 2, 3), 1.0.2 back to 1.0 (0, 1, 3), 1.0.1 to 2.0,
    // 2.0.1 back to 2.0, Esc.
    talk({1, 2, 1, 1, kMenu});
    EXPECT_EQ(said(), (std::vector<std::string>{"1 90/10", "1 80/17", "1 90/17", "1 80/32", "1 90/32", "1 80/33",
                                                "1 90/33", "1 80/31", "1 90/31", "1 80/53", "1 90/53", "1 80/54",
                                                "1 90/54", "1 80/23", "1 90/23"}));
    EXPECT_TRUE(in_order(events, {"dialogue 1 0 0 1 2 3", "dialogue 1 0 0 1 3", "dialogue 2 0 0 1 2 3",
                                  "dialogue 2 0 0 2 3"}));
}

TEST_F(RoomC05b, TheLastOptionOfAPageIsSaidWithoutTheMenu) {
    flag(kC05MetCharacter) = 1;
    // 0.0.5 (row 3) to page 1.1; its four once-options in turn; the way
    // back (1.1.4) alone is said at once and leads to page 0.0, where 0.0.5
    // is gone.
    talk({3, 0, 0, 0, 0, kMenu});
    // Using all four once-options sets the topic-11 flag. 0.0.5 is then missing from the page 0.0
    // menu.
    EXPECT_EQ(flag(kC05bTopic11Said), 1);
    EXPECT_TRUE(in_order(events, {"dialogue 1 1 0 1 2 3 4", "dialogue 1 1 1 2 3 4", "dialogue 1 1 2 3 4",
                                  "dialogue 1 1 3 4", "dialogue 1 1 4", "say 1 80 44", "say 1 90 44",
                                  "dialogue 0 0 0 1 2 6"}));
}

TEST_F(RoomC05b, AResumedTalkGoesBackToTheBeach) {
    room_id = kRoomC05B;
    // A resumed talk with chapter_check_flag set skips the conversation, goes straight back to
    // 3054 and clears the flag.
    chapter_check_flag = 1;
    room_c05b_main();
    EXPECT_TRUE(in_order(events, {"enter 3060 resumed", "leave 3060 3054"}));
    EXPECT_EQ(count(events, "dialogue"), 0);
    EXPECT_EQ(room_id, 3054);
    EXPECT_EQ(chapter_check_flag, 0);
}

TEST_F(RoomC05b, TheMusicOf3051StaysThroughTheTalkAndComesBackByThePath) {
    // Music entry 5 plays on stream 0 for 300 ms before the entry, so the entry remembers 5 when
    // it starts M14.
    load(3051, 526, 242);
    play_music(0, 5, 1, 0.6f, 0.6f, 0);
    wait_ms(300);
    flag(kC05MetCharacter) = 1;
    room_c05_entry_3051();
    EXPECT_EQ(c05_saved_music_entry, 5);
    // The talk and the return to the beach keep it.
    flag(kC05MetCharacter) = 1;
    talk({kMenu});
    EXPECT_EQ(room_id, 3054);
    // With quit_requested set, the beach main runs only its entry setup. After the talk, that
    // setup keeps the remembered entry.
    quit_requested.store(1);
    room_c05_main();
    quit_requested.store(0);
    EXPECT_EQ(c05_saved_music_entry, 5);
    walk_to(413, 328, 4, 0, -1);
    events.clear();
    run(304);
    // The path then restarts M5 and clears the memory to -1.
    EXPECT_TRUE(in_order(events, {"sound music 0 M5"}));
    EXPECT_EQ(c05_saved_music_entry, -1);
    // Another fresh entry forgets it; so does a resumed one.
    c05_saved_music_entry = 5;
    // A fresh 3050 entry clears the memory, and so does a resumed 3054 entry with
    // chapter_check_flag set.
    c05_saved_music_ms = 100;
    room_id = 3050;
    quit_requested.store(1);
    room_c05_main();
    EXPECT_EQ(c05_saved_music_entry, -1);
    c05_saved_music_entry = 5;
    room_id = 3054;
    chapter_check_flag = 1;
    room_c05_main();
    quit_requested.store(0);
    EXPECT_EQ(c05_saved_music_entry, -1);
}


// --- the rooms' mains on the demo data --------------------------------------------------------

class RoomC05Game : public test::RoomGameTest {
   protected:
    // Runs the game suite by name with command-line options and an input script, capped at
    // max_ticks, and returns its trace lines.
    static std::vector<std::string> run(const std::string& name, const std::string& options,
                                        const std::string& script, int max_ticks = 300000) {
        return run_in_suite(ZEF_GAME, name, options, script, max_ticks);
    }
};

// A hotspot's box on the screen (row 260 lies in every box at any scroll).
std::string box(u8 hotspot) { return std::to_string(forge::room_c05_box_x(hotspot) - 100) + " 260"; }
// box() takes the hotspot's box x from the forge, subtracts the fixed horizontal scroll of 100,
// and uses screen row 260. This helper hovers over that point, right-clicks it, then clicks it,
// with a wait of 20 after each of the first two steps.
std::string look_then_use(u8 hotspot) {
    return "move " + box(hotspot) + "\nwait 20\nrclick " + box(hotspot) + "\nwait 20\nclick " + box(hotspot) + "\n";
}

TEST_F(RoomC05Game, From3051TheFirstMeetingTheMenuAndBackToTheBeach) {
    // Row 0 of the raised band (screen rows 600-627), then Esc.
    std::vector<std::string> trace =
        run("meeting", "--start-room 3051 --seed 4",
            "until 250000 dialogue 0 0 0\nwait 150\nmove 500 614\nwait 20\nclick 500 614\n"
            "until 30000 dialogue 0 0 1\nwait 150\nkey esc\nuntil 30000 entry 3054\nidle 200\n");
    // The script waits for the first menu, clicks row 0 at screen y 614, waits for the smaller
    // menu and presses Esc. The trace must lead from 3051 through the talk room 3060 to 3054, with
    // the first meeting's lines and no wait timeout.
    std::vector<std::string> heads = {"enter 3051 fresh", "entry 3051", "sound music 1 M14", "say 1 0 0",
                                      "say 1 80 0",       "leave 3051 3060", "enter 3060 fresh", "entry 3060",
                                      "say 1 90 0",       "say 1 80 1", "say 1 70 3", "say 1 90 9",
                                      "dialogue 0 0 0 1 2 5 6", "dialogue choice 0", "say 1 80 15", "say 1 90 15",
                                      "dialogue 0 0 1 2 5 6", "say 1 80 23", "say 1 90 23", "say 1 90 24",
                                      "leave 3060 3054", "enter 3054 fresh", "entry 3054"};
    EXPECT_TRUE(in_order(trace, heads));
    EXPECT_EQ(count(trace, "wait timeout"), 0);
    // A resumed talk has nothing to offer: back on the beach at once.
    trace = run("resumed", "--start-room 3060 --resume --seed 4", "until 20000 enter 3054\nidle 200\n");
    // A resumed start in 3060 leaves for 3054 at once and never opens the dialogue.
    EXPECT_TRUE(in_order(trace, {"enter 3060 resumed", "leave 3060 3054", "enter 3054 fresh"}));
    EXPECT_EQ(count(trace, "dialogue"), 0);
}

TEST_F(RoomC05Game, From3050TheBoxTheRopeAndTheBoat) {
    // Looks at the box and takes the powder, then does the same with the rope, looks at the boat
    // and rides it. Handlers 314, 320, 311 and 312 must run in that order, ending with "leave 3050
    // 3130".
    std::vector<std::string> trace =
        run("bay", "--start-room 3050 --seed 4",
            "idle 3000\n" + look_then_use(7) + "until 30000 inventory add 18\nidle 4000\n" + look_then_use(10) +
                "until 30000 say 1 20 1\nidle 4000\nmove " + box(6) + "\nwait 20\nclick " + box(6) +
                "\nuntil 10000 say 1 11 0\nidle 4000\n" + look_then_use(6) + "until 30000 leave 3050\n");
    EXPECT_TRUE(in_order(trace, {"entry 3050", "handler 314", "gesture 4", "say 1 13 0", "say 0", "action 4",
                                 "inventory add 18", "handler 320", "say 1 20 0", "inventory add 9", "say 1 20 1",
                                 "handler 311", "say 1 11 0", "handler 312", "say 1 12 0", "leave 3050 3130"}));
}

TEST_F(RoomC05Game, From3056TheGpsAndThePath) {
    // Waits for the GPS entry's last line, then clicks hotspot 2, which runs handler 304 and
    // leaves 3056 for 3160.
    std::vector<std::string> trace =
        run("hut", "--start-room 3056 --seed 4",
            "until 60000 say 1 0 1\nidle 5000\nmove " + box(2) + "\nwait 20\nclick " + box(2) +
                "\nuntil 30000 leave 3056\n");
    EXPECT_TRUE(in_order(trace, {"entry 3056", "say 1 0 4", "sequence 13", "say 1 0 5", "say 1 0 2",
                                 "inventory add 17", "say 1 0 3", "say 1 0 1", "handler 304", "leave 3056 3160"}));
}

}  // namespace
