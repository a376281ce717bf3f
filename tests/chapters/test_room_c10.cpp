// Room C10, the tall beach: its constants and hooks, depth, walk and snap,
// the refresh, the renders, the bull's loop and the song, every handler and
// entry on the forged RESOURCE.C10; then whole headless runs on the demo data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "chapters/c/common_block.h"
#include "chapters/c/room_c10.h"
#include "chapters/common/phrase_handlers.h"
#include "chapters/common/room_frame.h"
#include "chapters/common/room_render.h"
#include "chapters/common/waits.h"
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
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/text_tables.h"
#include "scene/walk.h"
#include "shell/chapter_start.h"
#include "tests/chapters/room_fixture.h"
#include "tests/support/demo_data.h"
#include "tests/support/random_draws.h"
#include "tests/support/text_sets.h"
#include "tools/forge/room_c10.h"

namespace {

// Every trace line the listener receives lands here. SetUp, load() and most tests clear it just
// before the step under test, so counts and order checks see only that step.
std::vector<std::string> events;
// Records each line. Setting the C10_TRACE environment variable also echoes it to stderr, which
// helps when reading a failing run.
void listen(const char* line) {
    events.push_back(line);
    if (std::getenv("C10_TRACE")) std::fprintf(stderr, "%s\n", line);
}

// A prefix match, because rfind from position 0 can only match at the start: the head "say 1 4"
// matches both "say 1 4 0" and "say 1 4 1". An empty head matches any line.
bool starts(const std::string& line, const std::string& head) { return line.rfind(head, 0) == 0; }

::testing::AssertionResult in_order(const std::vector<std::string>& lines, const std::vector<std::string>& heads) {
    // A single pass over the lines that advances through `heads` on each prefix match, so the
    // heads must appear in that order but other lines may come between them. For lines {"a1", "x",
    // "b2"} and heads {"a", "b"}, `at` goes 0, 1, 2 and the check succeeds. An empty head list
    // always succeeds.
    size_t at = 0;
    for (const std::string& line : lines)
        if (at < heads.size() && starts(line, heads[at])) ++at;
    // On failure the message names the first head not found and how many were matched, then lists
    // every line.
    if (at == heads.size()) return ::testing::AssertionSuccess();
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return ::testing::AssertionFailure() << "missing \"" << heads[at] << "\" (after " << at << " found) in:\n"
                                         << all;
}
// Counts prefix matches. Callers that must not match longer numbers add a trailing space, as in
// "sound room 28 ".
int count(const std::vector<std::string>& lines, const std::string& head) {
    int n = 0;
    for (const std::string& line : lines) n += starts(line, head);
    return n;
}
// The lines said, as "bank p/v".
std::vector<std::string> said() {
    // Turns "say M K1 K2" trace lines into "M K1/K2"; for example, "say 1 7 3" becomes "1 7/3".
    // Lines without all three numbers are skipped, which is why heads like "1 8/" can stand for
    // any line of a group.
    std::vector<std::string> out;
    for (const std::string& line : events) {
        unsigned mode, key1, key2;
        if (std::sscanf(line.c_str(), "say %u %u %u", &mode, &key1, &key2) == 3)
            out.push_back(std::to_string(mode) + " " + std::to_string(key1) + "/" + std::to_string(key2));
    }
    return out;
}
// The effect entries started, in order.
std::vector<int> effects() {
    // Keeps only N from "sound effect V SN" lines. The voice V is parsed but dropped.
    std::vector<int> out;
    for (const std::string& line : events) {
        unsigned voice, entry;
        if (std::sscanf(line.c_str(), "sound effect %u S%u", &voice, &entry) == 2) out.push_back(static_cast<int>(entry));
    }
    return out;
}

using test::Draw;
using test::force;

// Sets up the state a "use object on hotspot" handler expects: the object is in the inventory,
// marked as held, and taken out of its slot. The slot number is read only after the object has
// been added.
void hold(u8 object) {
    add_inventory_object(object);
    held_object_slot = object_slot[object];
    held_object.store(object);
    take_object_from_slot(held_object_slot);
}

// Each test gets room 3100 freshly started, with chapter C flags, texts, handlers, objects and
// hooks reset. Most tests then call load() to read the room and place the player.
class RoomC10 : public test::RoomTest {
   protected:
    void SetUp() override {
        RoomTest::SetUp();
        // Starts room 3100 with argument 2. Any fatal assertion inside returns early, so the
        // chapter setup below never runs on a half-built room.
        start_room(3100, 2);
        if (HasFatalFailure()) return;
        reset_chapter_c_state();
        load_chapter_c_set();
        clear_handler_table();
        chapter_c_init_objects();
        reset_room_hooks();
        // Song state 5 waits while the stream plays and picks state 3 or 1 once it stops (see
        // TheSongsStates). A deadline of 0 leaves no timer pending from an earlier test.
        c10_song_state = 5;
        c10_song_deadline_ms = 0;
        events.clear();
        // The listener is installed only after the clear, so nothing from SetUp reaches `events`.
        set_trace_listener(listen);
    }
    void TearDown() override {
        // The listener goes first, so sounds stopped during teardown do not push lines into
        // `events` after the test.
        set_trace_listener(nullptr);
        stop_sound();
        plat::stop_timer();
        EngineTest::TearDown();
    }
    // The defaults put the player at (439, 1000) facing 1 in room 3100. The load must succeed
    // (fatal otherwise) before the walk places the player.
    void load(u16 id = 3100, i16 x = 439, i16 y = 1000, u8 facing = 1) {
        room_id = id;
        ASSERT_TRUE(room_c10_load());
        walk_to(x, y, facing, 0, -1);
        // 32767 lies far outside this room's horizontal scroll range (0 to 0) and is set just
        // before the render hook runs. Clearing `events` afterwards keeps the load's own trace
        // lines out of the checks.
        drawn_scroll_x = 32767;
        room_render_hook();
        events.clear();
    }
    // Runs one handler to its end. The room's wait finishes its own actions; then, as long as
    // another speaker is still talking, the room keeps waiting on them. Room id 255 ends that
    // loop.
    void run(u16 slot) {
        call_handler(slot);
        room_c10_wait();
        while (other_speech_active && room_id != 255) room_c10_wait_other();
    }
    // Frames of the room's own routines until `done`, at most `ms`.
    template <typename Done>
    bool frames_until(Done done, u32 ms) {
        // Steps the room's animation, its song and one engine frame per pass until `done` holds.
        // It returns false once more than `ms` of clock time has passed; the unsigned subtraction
        // stays correct if the clock wraps.
        const u32 start = clock_ms();
        while (!done()) {
            if (clock_ms() - start > ms) return false;
            room_c10_anim_tick();
            room_c10_song_tick();
            pump_frame();
        }
        return true;
    }
};

// --- constants, hooks, slots ------------------------------------------------------------------

TEST_F(RoomC10, ConstantsHooksSlotsAndTables) {
    // Checks the numbers read from the forged RESOURCE.C10 for the default load.
    load();
    EXPECT_EQ(room_width, 1024);
    EXPECT_EQ(room_height, 1364);
    EXPECT_EQ(scroll_min_x, 0);
    EXPECT_EQ(scroll_max_x, 0);
    EXPECT_EQ(scroll_min_y, 365);
    EXPECT_EQ(scroll_max_y, 764);
    EXPECT_EQ(scroll_anchor_y, 890);
    // 399/310: the scroll runs from 365 at the anchor y 890 to 764 at y 1200, since (764 - 365) /
    // 310 gives this factor.
    EXPECT_FLOAT_EQ(scroll_factor_y, 1.2870967f);
    // Each row is y_a, y_b, scale at y_a, scale at y_b. The slope and offset describe the line
    // through the two points. For segment 0, the slope is (444 - 242) / (1313 - 886) = 202/427 =
    // 0.47307, and the offset is 242 - 886 x 0.47307 = -177.14.
    const u16 segments[4][4] = {{886, 1313, 242, 444}, {812, 886, 126, 242}, {812, 893, 126, 204},
                                {893, 1313, 204, 444}};
    const f32 slopes[4] = {0.47306791f, 1.5675676f, 0.962963f, 0.5714286f};
    const f32 offsets[4] = {-177.13817f, -1146.8649f, -655.9259f, -306.28571f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(depth_split_y_a[k], segments[k][0]) << k;
        EXPECT_EQ(depth_split_y_b[k], segments[k][1]) << k;
        EXPECT_EQ(depth_scale_at_a[k], segments[k][2]) << k;
        EXPECT_EQ(depth_scale_at_b[k], segments[k][3]) << k;
        EXPECT_FLOAT_EQ(depth_slopes[k], slopes[k]) << k;
        EXPECT_FLOAT_EQ(depth_offsets[k], offsets[k]) << k;
    }
    // The four tint components of light 1, with zone shadow colour 1200.
    const u8 tint[4] = {90, 90, 90, 70};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(light_tints[1][c], tint[c]);
    EXPECT_EQ(zone_shadow_colours[1], 1200);

    EXPECT_EQ(room_wait_hook, room_c10_wait);
    EXPECT_EQ(room_render_hook, room_c10_render);
    EXPECT_EQ(room_depth_hook, room_c10_depth);
    EXPECT_EQ(room_shear_hook, return_zero_float);
    EXPECT_EQ(room_walk_hook, room_c10_walk);
    EXPECT_EQ(room_walk_snap_hook, room_c10_walk_snap);
    EXPECT_EQ(room_sound_detail_hook, do_nothing);

    // Handlers shared with the chapter's phrase set. Slot 308 is the room's own talk at the hatch.
    const std::pair<u16, void (*)()> shared[] = {
        {301, say_room_phrase_1},       {309, say_room_phrase_9_rand2}, {310, say_room_phrase_10_rand2},
        {316, say_room_phrase_16},      {317, say_room_phrase_17},      {318, say_room_phrase_18},
        {323, say_room_phrase_23},      {328, say_room_phrase_28},      {308, room_c10_talk_hatch},
    };
    for (auto [slot, fn] : shared) EXPECT_EQ(handler_table[slot], fn) << slot;
    // Within 301-329, do_nothing fills exactly 319, 322, 324-327 and 329; every other slot must
    // hold a real handler.
    for (u16 slot = 301; slot <= 329; ++slot) {
        const bool unused = slot == 319 || slot == 322 || (slot >= 324 && slot <= 327) || slot == 329;
        EXPECT_EQ(handler_table[slot] == do_nothing, unused) << slot;
    }

    // Seven hotspot records as the loader read them; the seventh is all zero.
    test::expect_hotspot_records({
        {1, 0, 1175, -100, 1400, 0, 4, 4, 4, 1}, {2, 1023, 1160, 1200, 1400, 3, 4, 4, 5, 1},
        {3, 0, 0, 435, 945, 0, 1, 1, 0, 0},      {4, 169, 854, 250, 855, 3, 1, 4, 2, 0},
        {5, 0, 0, 435, 945, 0, 1, 2, 0, 0},      {6, 204, 1070, 280, 1025, 1, 1, 1, 0, 0},
        {7, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    });

    // One cell of the hotspot-by-mode table: handler slot and approach mode. The handler tests
    // show the modes: for the bull, mode 1 is 304 (look) and mode 2 is 305 (use); for the hatch,
    // mode 1 is 306 (look), mode 3 is 308 (talk) and mode 4 is 307 (go through). Hotspots 1 and 2
    // in mode 4 are the exits 302 and 303.
    struct Cell {
        u8 h, mode;
        u16 slot, approach;
    };
    const Cell cells[] = {
        {0, 0, 1, 2},   {1, 1, 301, 0}, {1, 4, 302, 3}, {2, 1, 301, 0}, {2, 4, 303, 3}, {3, 1, 304, 0},
        {3, 2, 305, 0}, {4, 1, 306, 0}, {4, 3, 308, 1}, {4, 4, 307, 0}, {5, 1, 309, 0}, {5, 3, 310, 0},
        {6, 1, 311, 0}, {6, 2, 312, 1},
    };
    for (const Cell& c : cells) {
        EXPECT_EQ(hotspot_actions[c.h][c.mode].slot, c.slot) << int(c.h) << "/" << int(c.mode);
        EXPECT_EQ(hotspot_actions[c.h][c.mode].approach_mode, c.approach) << int(c.h) << "/" << int(c.mode);
    }
    struct ObjectCell {
        u8 object, h;
        u16 slot;
    };
    // Object-on-hotspot cells. Slot 1 appears for pairings the room does not handle (for example
    // object 2 on the bull). Approach mode is 2 only on hotspot 0 and 0 on every hotspot.
    const ObjectCell objects[] = {{1, 3, 316},  {1, 4, 315},  {1, 5, 323},  {3, 3, 317},  {9, 3, 317},
                                  {4, 3, 318},  {12, 3, 320}, {12, 4, 314}, {13, 3, 321}, {13, 4, 313},
                                  {16, 5, 328}, {2, 3, 1},    {21, 6, 1},   {5, 0, 1}};
    for (const ObjectCell& c : objects) {
        EXPECT_EQ(item_hotspot_actions[c.object][c.h].slot, c.slot) << int(c.object) << " on " << int(c.h);
        EXPECT_EQ(item_hotspot_actions[c.object][c.h].approach_mode, c.h == 0 ? 2 : 0) << int(c.object);
    }
    // The loader read blocks 4-36 and stopped at the empty 37.
    EXPECT_NE(sprite_pool_offsets[36], 0u);
    EXPECT_EQ(block_size_table[37], 0u);
}

// --- depth, walk, snap --------------------------------------------------------------------------

TEST_F(RoomC10, DepthBySegmentAtTheJoinsWithThe455Rule) {
    // The expected depth is each segment's line at y, truncated toward zero by the int cast, so
    // the cases also pin down which segment the room picks at each join. At y 886, x 495 still
    // uses segment 0 and x 494 uses segment 1; at x 340, y 893 uses segment 2 and y 894 uses
    // segment 3. For (600, 1000): 1000 x 0.47306791 - 177.13817 = 295.9, which gives 295.
    load();
    auto line = [](int k, i16 y) { return static_cast<int>(static_cast<f32>(y) * depth_slopes[k] + depth_offsets[k]); };
    struct Case {
        i16 x, y;
        int segment;
    };
    const Case cases[] = {
        {600, 1000, 0}, {495, 886, 0}, {494, 886, 1}, {495, 885, 1}, {340, 886, 1}, {339, 886, 2},
        {340, 893, 2},  {340, 894, 3}, {341, 890, 3}, {200, 1300, 3}, {100, 812, 2}, {400, 812, 1},
    };
    for (const Case& c : cases) {
        int v = line(c.segment, c.y);
        EXPECT_EQ(room_c10_depth(c.x, c.y), static_cast<u16>(v)) << c.x << "," << c.y;
    }
    // Above 455, and negative: 455.
    EXPECT_EQ(room_c10_depth(600, 1400), 455);
    EXPECT_EQ(room_c10_depth(400, 700), 455);
    // 0 becomes 1.
    depth_slopes[3] = 0.0f;
    depth_offsets[3] = 0.5f;
    EXPECT_EQ(room_c10_depth(200, 1300), 1);
}

TEST_F(RoomC10, TheWalkerStartsAreasFallbacksAndABrokenGraph) {
    load();
    // The border between areas 1 and 2 lies at x 511-512; a path point there shows the walk was
    // split at the crossing.
    auto passes_border = [] {
        for (u16 i = 0; i <= Total_camino; ++i)
            if (path_table[i].x == 511 || path_table[i].x == 512) return true;
        return false;
    };
    // (-100, 930) counts as area 1: the walk to area 2 crosses at the border.
    player_step.frame = 12;
    // The walk continues from path_table[0], so it is seeded with the player's current step and
    // Total_camino is set to 0 before each call.
    path_table[0] = player_step;
    Total_camino = 0;
    room_c10_walk(-100, 930, 800, 1000, 3, 0);
    EXPECT_TRUE(passes_border());
    EXPECT_EQ(path_table[Total_camino].x, 800);
    EXPECT_EQ(path_table[Total_camino].y, 1000);
    // The first step goes on from the player's frame code: 12 wraps to 1.
    EXPECT_EQ(path_table[1].frame, 1);
    // (1010, 930) counts as area 2 even where the map says area 1.
    zone_walkable_table_saved[forge::room_c10_zone(0, 2)] = 1;
    Total_camino = 0;
    room_c10_walk(1010, 930, 100, 1000, 3, 0);
    EXPECT_TRUE(passes_border());
    zone_walkable_table_saved[forge::room_c10_zone(0, 2)] = 2;
    // A target outside every area takes the start area: one leg, no crossing.
    Total_camino = 0;
    room_c10_walk(100, 1000, 100, 500, 3, 0);
    EXPECT_FALSE(passes_border());
    EXPECT_EQ(path_table[Total_camino].y, 500);
    // A route naming an area beyond the graph: one straight leg to the goal.
    zone_routes[1][2][0] = 60;
    Total_camino = 0;
    room_c10_walk(100, 1000, 800, 1000, 3, 0);
    EXPECT_FALSE(passes_border());
    EXPECT_EQ(path_table[Total_camino].x, 800);
    // An empty crossing list: the same.
    zone_routes[1][2][0] = 2;
    zone_waypoints[1][2][0].x = 0xFFFF;
    Total_camino = 0;
    room_c10_walk(100, 1000, 800, 1000, 3, 0);
    EXPECT_EQ(path_table[Total_camino].x, 800);
    // The walk tables are as the room keeps them afterwards.
    EXPECT_EQ(std::memcmp(zone_walkable_table, zone_walkable_table_initial, sizeof zone_walkable_table), 0);
}

TEST_F(RoomC10, TheSnapClampsXMovesDownAtLeastOnceAndBackUp) {
    load();
    struct Case {
        i16 x, y, ex, ey;
    };
    // X is clamped to 51-974. Y always moves down at least one row (1000 becomes 1001), or down to
    // the floor's first row when it starts above it (500 becomes 810). The bottom row 1363 is the
    // limit, whether y starts on it or just above it.
    const Case cases[] = {
        {20, 1000, 51, 1001},    // x to 51; the first step down always
        {1000, 1000, 974, 1001},  // x to 974
        {500, 500, 500, 810},     // above the floor: down to its first row
        {500, 1363, 500, 1363},   // the bottom row itself
        {500, 1362, 500, 1363},
    };
    for (const Case& c : cases) {
        i16 x = c.x, y = c.y;
        room_c10_walk_snap(&x, &y);
        EXPECT_EQ(x, c.ex) << c.x << "," << c.y;
        EXPECT_EQ(y, c.ey) << c.x << "," << c.y;
    }
    // Below the floor's end in a column whose floor stops short: back up onto its last row.
    for (int y = 1200; y < 1364; ++y) zone_map[static_cast<size_t>(y) * 1024 + 700] = 0;
    i16 x = 700, y = 1300;
    room_c10_walk_snap(&x, &y);
    EXPECT_EQ(y, 1199);
    // A column without ground leaves the player standing.
    for (int r = 0; r < 1364; ++r) zone_map[static_cast<size_t>(r) * 1024 + 700] = 0;
    x = 700;
    y = 1000;
    room_c10_walk_snap(&x, &y);
    EXPECT_EQ(x, player_step.x);
    EXPECT_EQ(y, player_step.y);
}

// --- the refresh ------------------------------------------------------------------------------

TEST_F(RoomC10, EachRefreshAndTheFullOneWithTheGiftRule) {
    // Flag 3 set before the load means the butter is lying in the room when the room is read.
    c10_flags[3] = 1;  // the butter lies there when the room is read
    load();
    // Reads the hotspot shown for a hotspot/area zone. Group 2 toggles the character's zones;
    // group 3 the butter's.
    auto shown = [](u8 hotspot, u8 area) { return zone_hotspot_table[forge::room_c10_zone(hotspot, area)]; };
    // 2: without the character his zones show nothing; with him the bull's show him.
    c10_flags[kC10CharacterHere] = 0;
    room_c10_refresh_objects(2);
    EXPECT_EQ(shown(5, 1), 0);
    EXPECT_EQ(shown(3, 1), 3);
    c10_flags[kC10CharacterHere] = 1;
    room_c10_refresh_objects(2);
    EXPECT_EQ(shown(3, 1), 5);
    EXPECT_EQ(shown(5, 0), 5);
    // 3: the butter gone: no hotspot, run list 11 painted into the background.
    const size_t butter_pixel = static_cast<size_t>(1005) * 1024 + 240;
    c10_flags[3] = 1;
    room_c10_refresh_objects(3);
    EXPECT_EQ(shown(6, 1), 6);
    const u16 before = background_pixels[butter_pixel];
    c10_flags[3] = 0;
    room_c10_refresh_objects(3);
    EXPECT_EQ(shown(6, 1), 0);
    EXPECT_NE(background_pixels[butter_pixel], before);
    // 4: before stage 3 object 12 on the bull reads the spare column's sentence.
    store_text(object_on_hotspot_texts[12][3], "X");
    c10_flags[kC10ChapterProgress] = 3;
    room_c10_refresh_objects(4);
    EXPECT_STREQ(object_on_hotspot_texts[12][3], "X");
    c10_flags[kC10ChapterProgress] = 1;
    room_c10_refresh_objects(4);
    EXPECT_STREQ(object_on_hotspot_texts[12][3], object_on_hotspot_texts[12][8]);
    // 5: while the person sings the hatch carries the person's texts.
    room_c10_texts();
    c10_flags[5] = 1;
    room_c10_refresh_objects(5);
    EXPECT_EQ(hotspot_label_mode[4], 2);
    EXPECT_STREQ(hotspot_names[4], hotspot_names[7]);
    EXPECT_STREQ(hotspot_verb_texts[4][1], hotspot_verb_texts[7][1]);
    for (u8 o : {13, 12, 1}) EXPECT_STREQ(object_on_hotspot_texts[o][4], object_on_hotspot_texts[o][7]) << int(o);

    // 255: everything, and only the gift count 3 changes (to 4); a second
    // full refresh changes nothing more.
    for (u8 gifts = 0; gifts <= 4; ++gifts) {
        c10_flags[9] = gifts;
        room_c10_refresh_objects(255);
        EXPECT_EQ(c10_flags[9], gifts == 3 ? 4 : gifts);
    }
    // Snapshots hotspots and background after a full refresh. A repeated full refresh must leave
    // both byte for byte unchanged.
    u8 hotspots[256];
    std::memcpy(hotspots, zone_hotspot_table, 256);
    std::vector<u16> picture(background_pixels, background_pixels + 1024 * 1364);
    room_c10_refresh_objects(255);
    EXPECT_EQ(std::memcmp(hotspots, zone_hotspot_table, 256), 0);
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), background_pixels));
}

// --- the renders ------------------------------------------------------------------------------

TEST_F(RoomC10, TheRendersDrawTheirVariantsWithinTheirBanks) {
    load();
    // Each figure or close-up render adds one variant to the count; clear_render_variant resets
    // it.
    EXPECT_EQ(render_variant_count(), 0);
    room_c10_render_figure(12, 125);
    EXPECT_EQ(render_variant_count(), 1);
    c10_hatch_frame = 55;
    room_c10_render_closeup(26, 83, 28);
    EXPECT_EQ(render_variant_count(), 2);
    clear_render_variant();
    c10_hatch_frame = 70;
    room_c10_render_with_hatch(18);
    c10_hatch_frame = 37;
    room_c10_render_hatch30();
    c10_bull_frame = 92;
    c10_block9_frame = 26;
    c10_bull_dirty = c10_block9_dirty = 1;
    room_c10_render();
    room_c10_render_figure(32, 105);
    // No frame asked for lies beyond its bank.
    for (const std::string& e : events) EXPECT_EQ(e.find("beyond"), std::string::npos) << e;
    // The occluder changes with the video's flag while the player stands behind the wall.
    clear_render_variant();
    // The player stands at (400, 850) behind the wall. drawn_scroll_x is reset as in load() before
    // the render.
    walk_to(400, 850, 1, 0, -1);
    c10_flags[kC10VideoFlag] = 0;
    drawn_scroll_x = 32767;
    room_c10_render();
    // x 470 lies in block 4's span but outside block 36's, so the pixel tells which occluder the
    // flag chose. With the video flag at 0, the view there matches the background.
    const size_t pixel = static_cast<size_t>(850) * 1024 + 470;  // block 4 covers x 380-479, block 36 360-459
    EXPECT_EQ(room_view_picture[pixel], background_pixels[pixel]);
}

// --- the bull and the song --------------------------------------------------------------------

TEST_F(RoomC10, TheRiddenBullLoopsWithItsSoundsAndNeverRepeatsACall) {
    load();
    c10_flags[kC10CharacterHere] = 1;
    c10_bull_frame = 1;
    // A fixed seed makes the random calls reproducible across runs.
    game_srand(7);
    // Three loops, recording the effect entries started at each frame.
    std::vector<std::pair<int, int>> played;  // frame, entry
    std::set<int> frames_seen;
    // Waits for 3 x 78 frame changes: three full loops of frames 1-78, with each frame required to
    // stay in that range.
    for (int tick = 0; tick < 3 * 78; ++tick) {
        const u8 frame = c10_bull_frame;
        events.clear();
        ASSERT_TRUE(frames_until([&] { return c10_bull_frame != frame; }, 1000));
        frames_seen.insert(c10_bull_frame);
        for (int e : effects()) played.push_back({c10_bull_frame, e});
        EXPECT_GE(c10_bull_frame, 1);
        EXPECT_LE(c10_bull_frame, 78);
    }
    EXPECT_EQ(frames_seen.size(), 78u);
    int last_call = 0;
    for (auto [frame, entry] : played) {
        SCOPED_TRACE(std::to_string(frame) + ": " + std::to_string(entry));
        // Entries 30-41 come in pairs, one pair per fixed frame: entry 35 gives (35 - 30) / 2 = 2,
        // which is base[2] = frame 24, so 34 and 35 both belong to frame 24.
        if (entry >= 30 && entry <= 41) {
            const int base[] = {2, 8, 24, 33, 46, 70};
            EXPECT_EQ(frame, base[(entry - 30) / 2]);
        } else if (entry == 42) {
            EXPECT_TRUE(frame == 10 || frame == 40 || frame == 65);
        } else if (entry == 52 || entry == 53) {
            EXPECT_TRUE(frame == 28 || frame == 40 || frame == 57 || frame == 66);
        } else if (entry == 47) {
            EXPECT_TRUE(frame == 20 || frame == 50 || frame == 73);
        } else if (entry >= 43 && entry <= 46) {
            EXPECT_TRUE(frame == 14 || frame == 45 || frame == 70);
            EXPECT_NE(entry, last_call);
            last_call = entry;
        } else {
            EXPECT_TRUE(entry >= 48 && entry <= 51) << "not a bull sound";
        }
    }
    // Every fixed sound came at its frame in each loop.
    for (int f : {2, 8, 24, 33, 46, 70}) {
        int n = 0;
        for (auto [frame, entry] : played) n += frame == f && entry >= 30 && entry <= 41;
        EXPECT_EQ(n, 3) << f;
    }
    // A call equal to the last one is left out, not drawn again.
    c10_last_bull_call = 44;
    c10_bull_frame = 13;
    force({[](int) { return true; }, [](int) { return true; }, [](int r) { return r % 100 < 50; },
           [](int r) { return r % 4 == 1; }, [](int) { return true; }, [](int) { return true; }});
    events.clear();
    ASSERT_TRUE(frames_until([] { return c10_bull_frame == 14; }, 1000));
    for (int e : effects()) EXPECT_NE(e, 44);
}

TEST_F(RoomC10, WithoutTheCharacterTheBullRunsDownTo92AndStays) {
    load();
    // Without the character, frame 85 must run to 92 within 2 s and stay there for another half
    // second. Frame 0 must also stay put, and no sound is started in either case.
    c10_flags[kC10CharacterHere] = 0;
    c10_bull_frame = 85;
    ASSERT_TRUE(frames_until([] { return c10_bull_frame == 92; }, 2000));
    frames_until([] { return false; }, 500);
    EXPECT_EQ(c10_bull_frame, 92);
    c10_bull_frame = 0;
    frames_until([] { return false; }, 500);
    EXPECT_EQ(c10_bull_frame, 0);
    EXPECT_TRUE(effects().empty());
}

TEST_F(RoomC10, TheSongsStates) {
    load();
    c10_flags[5] = 1;
    // 0: nothing.
    c10_song_state = 0;
    room_c10_song_tick();
    EXPECT_EQ(c10_song_state, 0);
    // 3: song 194, then 5; 195 from two gifts on.
    c10_song_state = 3;
    room_c10_song_tick();
    EXPECT_EQ(c10_song_state, 5);
    EXPECT_EQ(count(events, "sound sound 2 S194"), 1);
    // State 3 starts the song from its beginning: under 500 ms in when checked. The stream is
    // closed before the second case, which starts S195 once two gifts are counted.
    EXPECT_LT(sound_stream_ms_position(2), 500);
    close_sound_stream(2);
    c10_flags[9] = 2;
    c10_song_state = 3;
    room_c10_song_tick();
    EXPECT_EQ(count(events, "sound sound 2 S195"), 1);
    // 4: a random place of the table.
    for (int pick : {1, 7, 4}) {
        c10_song_state = 4;
        // The pick of 8 places comes from r % 8, so the stream must start within 60 ms of
        // kC10SongStarts[pick].
        force({[pick](int r) { return r % 8 == pick; }});
        room_c10_song_tick();
        EXPECT_NEAR(sound_stream_ms_position(2), kC10SongStarts[pick], 60) << pick;
    }
    // 5: while it plays nothing; once stopped 3 or 1.
    c10_song_state = 5;
    room_c10_song_tick();
    EXPECT_EQ(c10_song_state, 5);
    close_sound_stream(2);
    // Once the stream is closed, state 5 chooses by parity: an even draw gives 3, an odd draw
    // gives 1.
    force({[](int r) { return r % 2 == 0; }});
    room_c10_song_tick();
    EXPECT_EQ(c10_song_state, 3);
    c10_song_state = 5;
    force({[](int r) { return r % 2 == 1; }});
    room_c10_song_tick();
    EXPECT_EQ(c10_song_state, 1);
    // 1: ten seconds of the clock from its first pass, however the quarter
    // seconds are reset meanwhile.
    const u32 start = clock_ms();
    ASSERT_TRUE(frames_until([] { return c10_song_state != 1; }, 12000));
    EXPECT_GE(clock_ms() - start, 9990u);
    EXPECT_EQ(c10_song_state, 5);
    // Only while the person sings.
    c10_flags[5] = 0;
    c10_song_state = 3;
    room_c10_song_tick();
    EXPECT_EQ(c10_song_state, 3);
}

TEST_F(RoomC10, TheSongStopsAtTheNextCutPoint) {
    load();
    c10_flags[5] = 1;
    // The next cut point is strictly after the given position: 2220 itself leads to 3164. After
    // the last point, 10505, the result is -1.
    EXPECT_EQ(c10_next_cut_point(0), 2220);
    EXPECT_EQ(c10_next_cut_point(2220), 3164);
    EXPECT_EQ(c10_next_cut_point(9400), 10505);
    EXPECT_EQ(c10_next_cut_point(10505), -1);
    struct Case {
        i32 from, cut;
    };
    // State 2 stops the song. From 1500 the next cut is 2220 and from 7000 it is 7712; from 10600
    // there is none, and the stream still closes. Every case starts exactly one closing effect
    // among 196-198, and none ends by a wait timeout.
    for (const Case& c : {Case{1500, 2220}, Case{7000, 7712}, Case{10600, -1}}) {
        SCOPED_TRACE(c.from);
        play_sound_stream(2, 194, 1, 1.0f);
        set_sound_stream_ms_position(2, c.from);
        events.clear();
        c10_song_state = 2;
        room_c10_song_tick();
        EXPECT_EQ(sound_stream_handles[2].load(), nullptr);
        const std::vector<int> e = effects();
        ASSERT_EQ(e.size(), 1u);
        EXPECT_GE(e[0], 196);
        EXPECT_LE(e[0], 198);
        EXPECT_EQ(count(events, "wait timeout"), 0);
    }
    // A silent stream: no stop, no sound.
    events.clear();
    // With the stream already closed, another tick starts no closing effect.
    room_c10_song_tick();
    EXPECT_TRUE(effects().empty());
    // A stream that ends before its next cut point (S02 entry 23, shorter
    // than the cut point 2220): the stop ends with it, not at the cut or a
    // bound.
    play_sound_stream(2, 23, 1, 1.0f);
    c10_song_state = 2;
    events.clear();
    const u32 start = clock_ms();
    room_c10_song_tick();
    EXPECT_LT(clock_ms() - start, 2220u);
    EXPECT_EQ(count(events, "wait timeout"), 0);
    EXPECT_EQ(sound_stream_handles[2].load(), nullptr);
}

TEST_F(RoomC10, LeavingOrALoadClosesTheSong) {
    load();
    c10_flags[5] = 1;
    c10_song_state = 3;
    room_c10_song_tick();
    ASSERT_NE(sound_stream_handles[2].load(), nullptr);
    // A set chapter_check_flag makes the tick close the stream. Moving to room 3154 with the
    // singing cleared also closes it.
    chapter_check_flag = 1;
    room_c10_song_tick();
    EXPECT_EQ(sound_stream_handles[2].load(), nullptr);
    chapter_check_flag = 0;
    c10_song_state = 3;
    room_c10_song_tick();
    room_id = 3154;
    c10_flags[5] = 0;
    room_c10_song_tick();
    EXPECT_EQ(sound_stream_handles[2].load(), nullptr);
}

TEST_F(RoomC10, TheEffectWaitSkipsEndlessVoicesAndHasABound) {
    load();
    // The last argument 0 starts a voice the wait must skip, so the wait returns within 50 ms;
    // that voice is stopped by hand afterwards.
    const u8 endless = play_effect(30, 0, 0, 0, 1.0f, 0);
    ASSERT_LT(endless, EFFECT_VOICES);
    const u32 start = clock_ms();
    room_c10_wait_effects();
    EXPECT_LT(clock_ms() - start, 50u);
    stop_effect(static_cast<i8>(endless));
    // A sound that ends: waited for.
    const u32 short_start = clock_ms();
    // With the last argument 1 the effect ends by itself, so the wait lasts until no room sound
    // plays, at least 200 ms.
    ASSERT_LT(play_effect(30, 0, 0, 0, 1.0f, 1), EFFECT_VOICES);
    room_c10_wait_effects();
    EXPECT_FALSE(room_sounds_playing());
    EXPECT_GE(clock_ms() - short_start, 200u);
    // A sound of 12 s: the wait ends at its bound of 10 s.
    const u32 long_start = clock_ms();
    // S194 runs about 12 s. The wait gives up at its 10 s bound and records one "wait timeout
    // 10000".
    play_effect(194, 0, 0, 0, 1.0f, 1);
    events.clear();
    room_c10_wait_effects();
    EXPECT_GE(clock_ms() - long_start, 10000u);
    EXPECT_LT(clock_ms() - long_start, 10100u);
    EXPECT_EQ(count(events, "wait timeout 10000"), 1);
}

// --- handlers ---------------------------------------------------------------------------------

TEST_F(RoomC10, TheOneLineHandlersByState) {
    load();
    struct Case {
        const char* name;
        u16 slot;
        void (*setup)();
        std::vector<std::string> lines;  // one of these
    };
    // Each case's setup only sets what it names, and flags carry over to the next case, so order
    // matters. For example, "look hatch, later" relies on flag 5 having been cleared by the case
    // before it. Several expected lines mean the handler picks one of them at random.
    const Case cases[] = {
        {"look beach", 301, [] {}, {"1 1/0"}},
        {"look bull, stage 3", 304, [] { c10_flags[4] = 3; }, {"1 4/0"}},
        {"look bull", 304, [] { c10_flags[4] = 1; }, {"1 4/0", "1 4/1"}},
        {"use bull, stage 0", 305, [] { c10_flags[4] = 0; }, {"1 5/0"}},
        {"use bull, stage 4", 305, [] { c10_flags[4] = 4; }, {"1 5/3"}},
        {"use bull, stage 2", 305, [] { c10_flags[4] = 2; }, {"1 5/1", "1 5/2"}},
        {"look hatch, singing", 306, [] { c10_flags[5] = 1; play_sound_stream(2, 194, 1, 1.0f); }, {"1 6/2"}},
        {"look hatch, silent song", 306, [] { c10_flags[5] = 1; close_sound_stream(2); }, {"1 6/3"}},
        {"look hatch, first", 306, [] { c10_flags[5] = 0; c10_flags[6] = 0; }, {"1 6/0"}},
        {"look hatch, later", 306, [] { c10_flags[6] = 1; }, {"1 6/0", "1 6/1"}},
        {"enter hatch, stage 0 again", 307, [] { c10_flags[4] = 0; c10_flags[7] = 1; }, {"1 7/9"}},
        {"enter hatch, stage 3", 307, [] { c10_flags[4] = 3; }, {"1 7/10"}},
        {"look character", 309, [] {}, {"1 9/0", "1 9/1"}},
        {"talk character", 310, [] {}, {"1 10/0", "1 10/1"}},
        {"look butter", 311, [] {}, {"1 11/0"}},
        {"butter on hatch, silent", 313, [] { c10_flags[5] = 0; }, {"0 32/1"}},
        {"pet on hatch, stage 0", 315, [] { c10_flags[5] = 0; c10_flags[4] = 0; }, {"0 32/1"}},
        {"pet on hatch, never inside", 315, [] { c10_flags[4] = 1; c10_flags[7] = 0; }, {"0 32/1"}},
        {"pet on hatch", 315, [] { c10_flags[7] = 1; }, {"0 150/0", "0 150/1"}},
        {"pet on bull", 316, [] {}, {"1 16/0"}},
        {"object on bull", 317, [] {}, {"1 17/0"}},
        {"object 4 on bull", 318, [] {}, {"1 18/0"}},
        {"toolbox on bull, stage 0", 320, [] { c10_flags[4] = 0; }, {"0 20/3"}},
        {"toolbox on bull, been inside", 320, [] { c10_flags[4] = 1; c10_flags[7] = 2; }, {"1 20/0"}},
        {"toolbox on silent hatch", 314, [] { c10_flags[5] = 0; c10_flags[4] = 0; }, {"0 20/3"}},
        {"pet on character", 323, [] {}, {"1 23/0"}},
        {"object 16 on character", 328, [] {}, {"1 28/0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup();
        events.clear();
        run(c.slot);
        const std::vector<std::string> lines = said();
        // Each handler says exactly one line, which must be one of the allowed ones.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(std::find(c.lines.begin(), c.lines.end(), lines[0]), c.lines.end()) << lines[0];
    }
    // After the cases, flag 6 (hatch looked at) and flag 8 (butter looked at) are both set.
    EXPECT_EQ(c10_flags[6], 1);
    EXPECT_EQ(c10_flags[8], 1);
    // The pet on the hatch while the person sings adds 15/0.
    c10_flags[5] = 1;
    c10_flags[4] = 1;
    c10_flags[7] = 1;
    events.clear();
    run(315);
    EXPECT_TRUE(in_order(said(), {"0 150/", "1 15/0"}));
    // The butter on the bull: two lines and a turn.
    events.clear();
    run(321);
    EXPECT_TRUE(in_order(said(), {"1 21/0", "1 21/1"}));
    EXPECT_EQ(player_step.facing, 4);
}

TEST_F(RoomC10, ThroughTheHatchByStage) {
    load();
    struct Case {
        u8 stage, inside;
        std::vector<std::string> lines;
        u8 after;
        bool effect61;
    };
    // Stage, inside count, expected lines, inside count afterwards, and whether effect 61 plays
    // (first trip only). The inside count goes 0 to 1 to 2 and then stays at 2.
    const Case cases[] = {
        {0, 0, {"1 7/0", "1 7/1", "1 7/2", "1 7/3"}, 1, true},
        {1, 1, {"1 7/5", "1 7/2", "1 7/4"}, 2, false},
        {2, 2, {"1 7/7", "1 7/6", "1 7/8"}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.stage));
        c10_flags[4] = c.stage;
        c10_flags[7] = c.inside;
        // Each trip starts from the same spot, so the walk and footfalls are comparable between
        // cases.
        walk_to(400, 1000, 1, 0, -1);
        events.clear();
        run(307);
        EXPECT_EQ(said(), c.lines);
        EXPECT_TRUE(in_order(events, {"sequence 12 62", "sequence 12 64"}));
        EXPECT_EQ(count(events, "sound effect") > 0, true);
        const std::vector<int> e = effects();
        EXPECT_EQ(std::count(e.begin(), e.end(), 61), c.effect61 ? 1 : 0);
        // The climb's four sounds going in and coming out.
        for (int entry : {57, 58, 59, 60}) EXPECT_EQ(std::count(e.begin(), e.end(), entry), 2) << entry;
        int footfalls = 0;
        for (const char* slot : {"sound room 28 ", "sound room 29 ", "sound room 30 ", "sound room 31 "})
            footfalls += count(events, slot);
        EXPECT_EQ(footfalls, 4);
        EXPECT_EQ(c10_flags[7], c.after);
        EXPECT_EQ(render_variant_count(), 0);
        // Every trip ends at (169, 854), the approach point in hotspot 4's record, with no render
        // variant left behind.
        EXPECT_EQ(player_step.x, 169);
        EXPECT_EQ(player_step.y, 854);
    }
    // The toolbox on the bull before the player has been inside: the same trip.
    c10_flags[7] = 1;
    events.clear();
    run(320);
    EXPECT_EQ(said(), (std::vector<std::string>{"1 7/5", "1 7/2", "1 7/4"}));
    EXPECT_EQ(c10_flags[7], 2);
}

TEST_F(RoomC10, TalkingThroughTheHatchByGiftCount) {
    // Starts at the hatch, (169, 854) facing 3, with the person singing.
    load(3100, 169, 854, 3);
    c10_flags[5] = 1;
    struct Case {
        u8 gifts;
        std::vector<std::string> heads;
    };
    const Case cases[] = {
        {0, {"1 8/0", "1 8/1", "1 8/2", "1 8/3", "1 8/4", "1 8/5", "1 8/6", "1 8/"}},
        {1, {"1 8/0", "1 8/1", "1 8/2", "1 8/3", "1 8/10", "1 8/6", "1 8/"}},
        {2, {"1 8/0", "1 8/1", "1 8/2", "1 8/3", "1 8/10", "1 8/5", "1 8/"}},
        {3, {"1 8/9"}},
        {4, {"1 8/11", "1 8/12", "1 8/13"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.gifts));
        c10_flags[9] = c.gifts;
        // Each case restarts the song through state 3, so a stream is playing when the talk
        // begins.
        c10_song_state = 3;
        room_c10_song_tick();
        events.clear();
        run(308);
        const std::vector<std::string> lines = said();
        EXPECT_TRUE(in_order(lines, c.heads));
        // The lines must match the heads one for one. "1 8/" is a last line of any number, which
        // for up to two gifts must be 8/7 or 8/8.
        EXPECT_EQ(lines.size(), c.heads.size());
        if (c.gifts <= 2) {
            EXPECT_TRUE(in_order(events, {"sequence 18 17", "sequence 18 20"}));
            const std::string& last = lines.back();
            EXPECT_TRUE(last == "1 8/7" || last == "1 8/8") << last;
        }
        // Song state 5 again (the waits after it may have moved it on).
        EXPECT_TRUE(c10_song_state == 5 || c10_song_state == 3 || c10_song_state == 1) << int(c10_song_state);
        // Except with three gifts, the talk stops the song at a cut point, which starts one
        // closing effect among 196-198.
        if (c.gifts != 3) {
            // The song was stopped at a cut point: its closing sound played.
            const std::vector<int> e = effects();
            EXPECT_TRUE(std::any_of(e.begin(), e.end(), [](int x) { return x >= 196 && x <= 198; }));
        }
    }
}

TEST_F(RoomC10, GiftsThroughTheHatchCountUp) {
    load(3100, 169, 854, 3);
    c10_flags[5] = 1;
    c10_flags[4] = 1;
    // Butter first (1), then the toolbox (3); the next load makes it 4.
    hold(13);
    events.clear();
    run(313);
    EXPECT_EQ(c10_flags[9], 1);
    // The butter given through the hatch ends up in the room again (flag 3) and leaves the
    // inventory (slot 0).
    EXPECT_EQ(c10_flags[3], 1);
    EXPECT_EQ(object_slot[13], 0);
    EXPECT_TRUE(in_order(said(), {"1 13/0", "1 13/1", "1 13/2", "1 13/3", "1 13/4"}));
    EXPECT_TRUE(in_order(events, {"sequence 14 44"}));
    // A second butter only gets the refusal.
    hold(13);
    events.clear();
    run(313);
    EXPECT_EQ(said(), (std::vector<std::string>{"1 13/5"}));
    EXPECT_EQ(c10_flags[9], 1);
    // The refused butter is dropped and removed, so the toolbox can be held next.
    drop_held_object(0);
    remove_inventory_object(13);
    hold(12);
    events.clear();
    run(314);
    EXPECT_EQ(c10_flags[9], 3);
    EXPECT_TRUE(in_order(said(), {"1 14/0", "1 14/1", "1 14/2"}));
    EXPECT_TRUE(in_order(events, {"sequence 16 45"}));
    const std::vector<int> e = effects();
    for (int entry : {190, 58, 191, 193, 192}) EXPECT_NE(std::find(e.begin(), e.end(), entry), e.end()) << entry;
    EXPECT_EQ(object_slot[12], 0);
    room_c10_refresh_objects(255);
    EXPECT_EQ(c10_flags[9], 4);
    // The toolbox first gives 2; the butter after it 3.
    c10_flags[9] = 0;
    hold(12);
    run(314);
    EXPECT_EQ(c10_flags[9], 2);
    hold(13);
    run(313);
    EXPECT_EQ(c10_flags[9], 3);
    EXPECT_EQ(c10_prop_frame, 0);
}

TEST_F(RoomC10, TakingTheButter) {
    // The player stands at (204, 1070), the butter hotspot's approach point. The full refresh
    // makes the butter's zone show hotspot 6.
    load(3100, 204, 1070, 1);
    c10_flags[3] = 1;
    c10_flags[5] = 1;
    c10_flags[8] = 0;
    room_c10_refresh_objects(255);
    events.clear();
    run(312);
    EXPECT_TRUE(in_order(said(), {"1 11/0", "1 12/0", "1 12/1", "1 12/2", "1 12/3"}));
    EXPECT_EQ(c10_flags[8], 1);
    EXPECT_EQ(c10_flags[3], 0);
    EXPECT_EQ(object_story_state[4], 1);
    EXPECT_NE(object_slot[13], 0);
    EXPECT_EQ(zone_hotspot_table[forge::room_c10_zone(6, 1)], 0);
    // Without the song and after a look: only the pick-up line.
    c10_flags[5] = 0;
    remove_inventory_object(13);
    events.clear();
    run(312);
    EXPECT_EQ(said(), (std::vector<std::string>{"1 12/3"}));
}

TEST_F(RoomC10, TheExitsHandTheMusicBackAndLeave) {
    load();
    // Music stream 0 plays entry 3 for half a second before the entry runs.
    play_music(0, 3, 0, 0.6f, 0.6f, 0);
    frames_until([] { return false; }, 500);
    c10_flags[5] = 1;
    c10_flags[0] = 1;
    room_id = 3101;
    // With flags 0 and 5 set, entry 3101 moves the music to stream 1, entry 13, and stream 0 must
    // stop within a second.
    room_c10_entry_3101();
    EXPECT_EQ(music_stream_entry[1].load(), 13);
    ASSERT_TRUE(frames_until([] { return music_stream_status(0) != SOUND_STATUS_PLAYING; }, 1000));
    // The last bull voice may be none at all.
    c10_last_bull_voice = 255;
    events.clear();
    // Exit 302 leads to room 3154 and puts stream 0 back on entry 3. Exit 303 from room 3100 leads
    // to 3155.
    call_handler(302);
    EXPECT_EQ(room_id, 3154);
    EXPECT_EQ(music_stream_entry[0].load(), 3);
    EXPECT_EQ(music_stream_status(0), SOUND_STATUS_PLAYING);
    room_id = 3100;
    call_handler(303);
    EXPECT_EQ(room_id, 3155);
}

// --- entries ----------------------------------------------------------------------------------

TEST_F(RoomC10, TheEntries) {
    load();
    room_id = 3100;
    room_c10_entry_3100();
    EXPECT_EQ(player_step.x, 439);
    EXPECT_EQ(player_step.y, 821);
    EXPECT_EQ(player_step.facing, 1);

    // Entry 3105 clears cutscene_running and skip_flag, places the player at (460, 823) and says
    // 0/33.
    cutscene_running = 1;
    skip_flag = 1;
    room_id = 3105;
    events.clear();
    room_c10_entry_3105();
    EXPECT_EQ(cutscene_running, 0);
    EXPECT_EQ(skip_flag, 0u);
    EXPECT_EQ(player_step.x, 460);
    EXPECT_EQ(player_step.y, 823);
    EXPECT_EQ(said(), (std::vector<std::string>{"1 0/33"}));
    room_c10_wait();

    // From the left beach, the story not there yet: song state 4, the walk in
    // and the first-arrival line once.
    for (int visit = 0; visit < 2; ++visit) {
        room_id = 3101;
        events.clear();
        room_c10_entry_3101();
        EXPECT_EQ(c10_song_state, 4);
        EXPECT_EQ(c10_flags[0], 1);
        EXPECT_EQ(said().size(), visit == 0 ? 1u : 0u);
        EXPECT_EQ(count(events, "video"), 0);
        room_c10_wait();
        room_c10_wait_walk();
        EXPECT_EQ(player_step.x, 195);
        EXPECT_EQ(player_step.y, 1120);
    }
    room_id = 3102;
    room_c10_entry_3102();
    room_c10_wait_walk();
    EXPECT_EQ(player_step.x, 815);
    EXPECT_EQ(player_step.y, 1060);
    // The character here: his music, entry 20.
    c10_flags[kC10CharacterHere] = 1;
    room_c10_entry_3102();
    EXPECT_EQ(music_stream_entry[1].load(), 20);

    // No entry runs when the room is left or a load is pending.
    for (void (*entry)() : {room_c10_entry_3100, room_c10_entry_3101, room_c10_entry_3102, room_c10_entry_3103,
                            room_c10_entry_3104, room_c10_entry_3105}) {
        chapter_check_flag = 1;
        events.clear();
        entry();
        EXPECT_TRUE(events.empty());
        chapter_check_flag = 0;
    }
}

TEST_F(RoomC10, TheVideoSequenceOnlyWhenTheStoryAllowsAndOnce) {
    load();
    struct Case {
        u8 gifts, switch1, done;
        bool runs;
    };
    // The video runs only with three gifts, panel switch 1 on and flag 10 clear. Flags set by a
    // running case carry into later ones, and each case sets again the three that decide it.
    const Case cases[] = {{3, 1, 0, true}, {2, 1, 0, false}, {4, 0, 0, false}, {4, 1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gifts) + " " + std::to_string(c.switch1) + " " + std::to_string(c.done));
        c10_flags[9] = c.gifts;
        panel_switch(1) = c.switch1;
        c10_flags[10] = c.done;
        room_id = 3101;
        events.clear();
        skip_flag = 0;
        cutscene_running = 0;  // as room C03's entry leaves them
        room_c10_entry_3101();
        if (c.runs) {
            // A run stores the story: room 3032, flag 10 done, stage 3, singing off, flag 1 set,
            // and room C04's state 2 with its board drawn.
            EXPECT_EQ(room_id, 3032);
            EXPECT_EQ(c10_flags[10], 1);
            EXPECT_EQ(c10_flags[4], 3);
            EXPECT_EQ(c10_flags[5], 0);
            EXPECT_EQ(c10_flags[1], 1);
            EXPECT_EQ(room_c04_state, 2);
            EXPECT_EQ(c04_board_drawn, 1);
            EXPECT_TRUE(in_order(said(), {"1 0/22", "1 0/23", "1 0/24", "1 0/25", "1 0/26", "1 0/35", "1 0/36",
                                          "1 0/37", "1 0/38", "1 0/27", "1 0/34", "1 0/28", "1 0/29", "1 0/30",
                                          "1 0/32"}));
            EXPECT_TRUE(in_order(events, {"sequence 30 27", "sequence 32 95", "video DATAVC30"}));
            EXPECT_GE(c10_bull_frame, 79);  // 79, then run down towards 92 without its rider
        } else {
            EXPECT_EQ(room_id, 3101);
            EXPECT_EQ(count(events, "video"), 0);
        }
    }
}

// The head at which skip_on sets skip_flag; empty means never.
std::string skip_at;
// Records like listen does, and sets skip_flag when a line starts with skip_at, as an Esc pressed
// at that moment would.
void skip_on(const char* line) {
    events.push_back(line);
    if (!skip_at.empty() && std::string(line).rfind(skip_at, 0) == 0) skip_flag = 1;
}

TEST_F(RoomC10, TheVideoSequenceSkippedAtEachStepStopsItsStepsButStoresTheStory) {
    load();
    // Esc at a line or sequence: what follows it is left out; the video
    // plays (and ends on the skip at once) and the story is stored.
    struct Case {
        const char* at;
        const char* first_left_out;
    };
    // Each case pairs the line or sequence at which Esc is pressed with the first line that must
    // then be missing.
    const Case cases[] = {
        {"say 1 0 22", "say 1 0 23"},   {"say 1 0 24", "say 1 0 25"},     {"sequence 30", "say 1 0 36"},
        {"say 1 0 36", "say 1 0 37"},   {"say 1 0 27", "say 1 0 34"},     {"sequence 32", "say 1 0 29"},
        {"say 1 0 30", "say 1 0 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        c10_flags[9] = 3;
        c10_flags[10] = 0;
        c10_flags[4] = 1;
        panel_switch(1) = 1;
        c03_flags[1] = 0;
        cutscene_running = 0;
        skip_flag = 0;
        room_id = 3102;
        events.clear();
        skip_at = c.at;
        set_trace_listener(skip_on);
        // The sequence runs from entry 3102 here. The skipping listener is active only during the
        // entry, and listen is restored right after.
        room_c10_entry_3102();
        set_trace_listener(listen);
        skip_at.clear();
        // The skip point occurs once and the line after it never does. The story is stored all the
        // same.
        EXPECT_EQ(count(events, c.at), 1);
        EXPECT_EQ(count(events, c.first_left_out), 0);
        EXPECT_EQ(room_id, 3032);
        EXPECT_EQ(c10_flags[4], 3);
        EXPECT_EQ(c10_flags[10], 1);
        EXPECT_EQ(c10_flags[5], 0);
        // The flags are left for room C03's entry.
        EXPECT_EQ(cutscene_running, 1);
        EXPECT_EQ(render_variant_count(), 0);
    }
}

TEST_F(RoomC10, TheCloseViewAtTheHatch) {
    // Loads room 3104 with the person singing, then runs the close view's entry.
    load(3104);
    room_id = 3104;
    c10_flags[5] = 1;
    events.clear();
    room_c10_entry_3104();
    std::vector<std::string> heads;
    for (int v = 1; v <= 10; ++v) heads.push_back("1 0/" + std::to_string(v));
    EXPECT_EQ(said(), heads);
    EXPECT_TRUE(in_order(events, {"sequence 26 83", "sequence 18 17", "sequence 18 20"}));
    const std::vector<int> e = effects();
    for (int entry : {58, 57, 62}) EXPECT_NE(std::find(e.begin(), e.end(), entry), e.end()) << entry;
    // Frame 0 for block 9, facing 4 and no render variant left: the close view undoes its own
    // drawing state.
    EXPECT_EQ(c10_block9_frame, 0);
    EXPECT_TRUE(c10_song_state == 5 || c10_song_state == 3 || c10_song_state == 1) << int(c10_song_state);
    EXPECT_EQ(player_step.facing, 4);
    EXPECT_EQ(render_variant_count(), 0);
}

TEST_F(RoomC10, TheCharacterArrives) {
    load(3103);
    room_id = 3103;
    c10_flags[kC10CharacterHere] = 1;
    events.clear();
    room_c10_entry_3103();
    EXPECT_TRUE(in_order(events, {"video DATAVC31", "say 1 0 17"}));
    // After the video's own lines, the five of the arrival.
    std::vector<std::string> lines = said();
    while (!lines.empty() && lines.front() != "1 0/17") lines.erase(lines.begin());
    EXPECT_EQ(lines, (std::vector<std::string>{"1 0/17", "1 0/18", "1 0/19", "1 0/20", "1 0/21"}));
    EXPECT_EQ(cutscene_running, 0);
    EXPECT_EQ(skip_flag, 0u);
    EXPECT_EQ(player_step.facing, 4);
}

TEST_F(RoomC10, TheTextsPassTheMemberCheck) {
    // The "C10" row lists the text members the room must set. The check returns every one it finds
    // broken, joined into the failure message.
    const test::RoomTextRow* row = test::room_text_row("C10");
    ASSERT_NE(row, nullptr);
    std::vector<std::string> broken = test::check_room_text_operation(room_c10_texts, *row);
    EXPECT_TRUE(broken.empty()) << [&] {
        std::string s;
        for (const std::string& b : broken) s += b + " ";
        return s;
    }();
    room_c10_texts();
    // Spot checks of the German names and of the first verb text after the texts run.
    EXPECT_STREQ(hotspot_names[1], "STRAND");
    EXPECT_STREQ(hotspot_names[3], "MECHANISCHER STIER");
    EXPECT_STREQ(hotspot_names[4], "KLAPPE");
    EXPECT_STREQ(hotspot_names[6], "BUTTER");
    EXPECT_STREQ(hotspot_verb_texts[0][0], "GEH IN RICHTUNG");
}

// --- the room's main on the demo data ---------------------------------------------------------

class RoomC10Game : public test::RoomGameTest {
   protected:
    // Runs the game headless on the demo data with the given options and input script, for at most
    // max_ticks, and returns its trace.
    static std::vector<std::string> run(const std::string& name, const std::string& options,
                                        const std::string& script, int max_ticks = 40000) {
        return run_in_suite(ZEF_GAME, name, options, script, max_ticks);
    }
};

// A point of a hotspot's column on the screen at the scroll of the run.
std::string column(u8 hotspot, int scroll_y, int row = 900) {
    // The screen point for a hotspot: the middle x of its forged column, and y as row - scroll_y +
    // 84. For row 900 at scroll 661 that is 900 - 661 + 84 = 323. A hotspot without a column gives
    // "0 0".
    for (const forge::RoomC10Column& c : forge::kRoomC10Columns)
        if (c.hotspot == hotspot)
            return std::to_string((c.x1 + c.x2) / 2) + " " + std::to_string(row - scroll_y + 84);
    return "0 0";
}

TEST_F(RoomC10Game, From3101TheBullTheHatchAndTheLeftBeach) {
    // The player ends at (195, 1120): scroll (1120 - 890) x 1.287 + 365 = 661.
    constexpr int scroll = 661;
    // Out of the hatch the player stands at (169, 854): the lowest scroll, 365.
    constexpr int at_hatch = 365;
    // One action in the input script: hover, right-click mode_clicks times to step through the
    // modes, then click. It waits up to 30 s for the `until` line and idles 4 s. Points use scroll
    // 661 unless `at` gives another.
    auto click = [&](u8 hotspot, int mode_clicks, const std::string& until, int at = -1) {
        if (at < 0) at = scroll;
        std::string s = "move " + column(hotspot, at) + "\nwait 20\n";
        for (int k = 0; k < mode_clicks; ++k) s += "rclick " + column(hotspot, at) + "\nwait 10\n";
        return s + "click " + column(hotspot, at) + "\nuntil 30000 " + until + "\nidle 4000\n";
    };
    // The final exit click uses at_hatch, since the trip through the hatch leaves the player at
    // (169, 854) and the view at scroll 365.
    std::vector<std::string> trace =
        run("beach", "--start-room 3101 --seed 4",
            "idle 8000\n" + click(3, 0, "handler 304") + click(3, 1, "handler 305") + click(4, 0, "say 1 6 0") +
                click(4, 1, "say 1 7 3") + click(1, 0, "leave 3101", at_hatch),
            120000);
    EXPECT_TRUE(in_order(trace, {"enter 3101 fresh", "sound sound 0 S23", "sound sound 1 S26", "entry 3101",
                                 "say 1 0 0", "handler 304", "say 1 4", "handler 305", "say 1 5", "say 1 6 0",
                                 "handler 307", "say 1 7 0", "say 1 7 1", "sequence 12", "sound effect",
                                 "say 1 7 2", "sequence 12", "say 1 7 3", "handler 302", "leave 3101 3154"}));
    // A fresh start from 3101 does not meet the video's conditions.
    EXPECT_EQ(count(trace, "video DATAVC30"), 0);
}

TEST_F(RoomC10Game, From3103TheVideoThenTheLinesAndWithEscNone) {
    std::vector<std::string> trace = run("arrive", "--start-room 3103 --seed 4", "idle 30000\n");
    EXPECT_TRUE(in_order(trace, {"entry 3103", "video DATAVC31", "say 1 0 17", "say 1 0 18", "say 1 0 19",
                                 "say 1 0 20", "say 1 0 21"}));
    // Esc during DATAVC31 also drops every arrival line after it.
    trace = run("arrive-esc", "--start-room 3103 --seed 4", "until 3000 video DATAVC31\nkey esc\nidle 8000\n");
    EXPECT_TRUE(in_order(trace, {"entry 3103", "video DATAVC31"}));
    for (int v = 17; v <= 21; ++v) EXPECT_EQ(count(trace, "say 1 0 " + std::to_string(v)), 0) << v;
}

TEST_F(RoomC10Game, From3104TheCloseViewAnd3105AndTheResumedPath) {
    // The close view gets up to 80000 ticks to say all ten lines.
    std::vector<std::string> trace = run("closeview", "--start-room 3104 --seed 4", "idle 60000\n", 80000);
    std::vector<std::string> heads = {"entry 3104"};
    for (int v = 1; v <= 10; ++v) heads.push_back("say 1 0 " + std::to_string(v));
    EXPECT_TRUE(in_order(trace, heads));
    trace = run("back", "--start-room 3105 --seed 4", "idle 4000\n");
    EXPECT_TRUE(in_order(trace, {"entry 3105", "say 1 0 33"}));
    // A resumed start in 3102 enters the room without running its entry.
    trace = run("resumed", "--start-room 3102 --resume --seed 4", "idle 3000\n");
    EXPECT_TRUE(in_order(trace, {"enter 3102 resumed"}));
    EXPECT_EQ(count(trace, "entry 3102"), 0);
}

}  // namespace
