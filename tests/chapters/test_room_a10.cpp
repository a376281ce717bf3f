// Room A10, the seaplane's cabin, on its forged file: the depth lines and
// the snap, the walker's areas, the object refresh from a loaded state
// alone, the handlers' branches, the sequences, the entries with their
// music, and the layers' order. Then whole headless runs of the game on the
// demo data: the opening, the return scene, Esc during and after the
// flight video, and a visit with clicks.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "chapters/a/ambience.h"
#include "chapters/ambience.h"
#include "chapters/a/common_block.h"
#include "chapters/a/room_a10.h"
#include "chapters/common/room_render.h"
#include "chapters/common/sequence.h"
#include "engine/archive.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "game/script_hooks.h"
#include "game/startup.h"
#include "platform/headless.h"
#include "scene/clicks.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/phrases.h"
#include "scene/player_actions.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/text_tables.h"
#include "scene/walk.h"
#include "scene/zone_map.h"
#include "shell/chapter_start.h"
#include "tests/support/demo_data.h"
#include "tests/support/support.h"
#include "tests/support/text_sets.h"
#include "tools/forge/demo.h"
#include "tools/forge/resource000.h"
#include "tools/forge/sound.h"

namespace {

std::vector<std::string> traced;
// Kept, and passed on to the input script's `until`.
void keep_line(const char* line) {
    traced.emplace_back(line);
    plat::headless::script_trace_line(line);
}
bool was_traced(const std::string& line) { return std::find(traced.begin(), traced.end(), line) != traced.end(); }
int count_prefix(const std::string& head) {
    return static_cast<int>(
        std::count_if(traced.begin(), traced.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; }));
}
// The room lines said, as "p/v", in order.
std::vector<std::string> lines_said() {
    std::vector<std::string> out;
    for (const std::string& l : traced) {
        if (l.rfind("say 1 ", 0) != 0) continue;
        std::istringstream in(l.substr(6));
        int p = 0, v = 0;
        in >> p >> v;
        out.push_back(std::to_string(p) + "/" + std::to_string(v));
    }
    return out;
}

class RoomA10 : public test::HeadlessTest {
   protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        traced.clear();
        // The demo data set (its chapter A sounds, room files and lines).
        std::string error;
        ASSERT_TRUE(test::demo_data(data_root(), &error)) << error;
        ASSERT_TRUE(allocate_engine_memory());
        test::use_565();
        ASSERT_EQ(read_archive_head(), 1);
        ASSERT_EQ(start_sound(), 1u);
        load_chapter_sound(1);
        ASSERT_TRUE(load_phrase_table());
        clear_handler_table();
        reset_room_hooks();
        install_type = 2;
        loaded_chapter = 1;
        reset_timer_counters();
        ASSERT_TRUE(plat::start_timer(timer_callback));
        install_script_hooks();
        set_trace_listener(keep_line);
        clear_story_variables(chapter_a_story_variables);
        std::memset(object_story_state, 0, sizeof object_story_state);
        std::memset(object_slot, 0, sizeof object_slot);
        skip_flag = 0;
        cutscene_running = 0;
        quick_exit_request = 0;
        room_id = 1100;
    }
    void TearDown() override {
        set_trace_listener(nullptr);
        stop_sound();
        plat::stop_timer();
        free_engine_memory();
        close_lipsync_file();
        HeadlessTest::TearDown();
    }
    void load() {
        ASSERT_TRUE(room_a10_load());
        load_text_section(room_id);
    }
    // Puts the player at a point, standing.
    void place(i16 x, i16 y, u8 facing = 4) { walk_to(x, y, facing, 0, -1); }
    void wait_speech() {
        for (int i = 0; i < 100000 && speech_active; ++i) {
            update_player_speech(0);
            pump_frame();
        }
        ASSERT_EQ(speech_active, 0) << "the line never ended";
    }
};

// --- depth, snap, walker -------------------------------------------------------------------

TEST(RoomA10Depth, SegmentsAndTheirJoins) {
    room_a10_init_data();
    struct Case {
        i16 x, y;
        u16 scale;
    } cases[] = {
        {730, 100, 455}, {1600, 599, 455},  // segment 0 right of x 730
        {729, 300, 235}, {729, 444, 403},  // segment 2
        {100, 445, 405}, {100, 500, 429}, {100, 555, 454},  // segment 1
        {100, 556, 455}, {100, 599, 455},                    // segment 3
        {100, 100, 1},   {100, 0, 1},                        // segment 2 below the floor: clamped to 1
    };
    for (const Case& c : cases) EXPECT_EQ(room_a10_depth(c.x, c.y), c.scale) << c.x << "," << c.y;
    // The shear: x k + c, y not used.
    EXPECT_FLOAT_EQ(compute_linear_step_float(0, 300), -0.105174825f);
    EXPECT_FLOAT_EQ(compute_linear_step_float(940, 0), 940 * 0.00011188811f - 0.105174825f);
}

TEST_F(RoomA10, TheSnapClampsGoesDownThenUpAndLeavesAFloorlessColumnAlone) {
    load();
    place(600, 500);
    struct Case {
        i16 x, y, out_x, out_y;
    } cases[] = {
        {600, 100, 600, 276},   // down to the floor
        {100, 500, 200, 500},   // x held to 200
        {1500, 300, 1130, 300},  // x held to 1130, y already on the floor
        {950, 350, 950, 441},   // under the way out
        {600, 599, 600, 599},   // the bottom row itself
    };
    for (const Case& c : cases) {
        i16 x = c.x, y = c.y;
        room_a10_walk_snap(&x, &y);
        EXPECT_EQ(x, c.out_x) << c.x << "," << c.y;
        EXPECT_EQ(y, c.out_y) << c.x << "," << c.y;
    }
    // A column without floor: the player's own point.
    for (int y = 0; y < 600; ++y) zone_map[static_cast<size_t>(y) * 1688 + 700] = 0;
    i16 x = 700, y = 300;
    room_a10_walk_snap(&x, &y);
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 500);
    // Up from the bottom when the floor ends above it.
    for (int y2 = 500; y2 < 600; ++y2) zone_map[static_cast<size_t>(y2) * 1688 + 800] = 0;
    x = 800;
    y = 520;
    room_a10_walk_snap(&x, &y);
    EXPECT_EQ(x, 800);
    EXPECT_EQ(y, 499);
}

TEST_F(RoomA10, TheWalkerReadsItsAreasBeforeTheSavedTableIsPutIn) {
    load();
    // The shard lies: its ring (area 5) is merged into the floor.
    ASSERT_EQ(a10_shard_state, 0);
    place(600, 500);
    room_a10_walk(600, 500, 1105, 452, 1, 0);
    ASSERT_GT(Total_camino, 0);
    for (u16 i = 1; i <= Total_camino; ++i) EXPECT_EQ(path_table[i].zone, 1) << "step " << i;
    EXPECT_EQ(path_table[Total_camino].x, 1105);
    EXPECT_EQ(path_table[Total_camino].y, 452);
    // The walk tables are back as the room has them.
    EXPECT_EQ(0, std::memcmp(zone_walkable_table, zone_walkable_table_initial, sizeof zone_walkable_table));
}

TEST_F(RoomA10, AWalkTheGraphCannotCarryIsOneStraightLegToTheGoal) {
    load();
    a10_shard_state = 1;
    room_a10_refresh_objects(4);
    place(600, 500);
    struct Damage {
        const char* what;
        void (*apply)();
    } damages[] = {
        {"an area above 50", [] { zone_routes[1][7][0] = 60; }},
        {"a route that never reaches the goal", [] { std::memset(zone_routes[1][7], 5, kRouteSteps); }},
        {"an empty crossing list", [] { zone_waypoints[5][7][0].x = kCrossingListEnd; }},
    };
    for (const Damage& d : damages) {
        ASSERT_TRUE(room_a10_load());
        a10_shard_state = 0;
        room_a10_refresh_objects(4);
        // The shard's area is open again for this walk.
        for (int z = 0; z < 256; ++z)
            if (zone_walkable_table_saved[z] == 7) zone_walkable_table[z] = 7;
        d.apply();
        place(600, 500);
        traced.clear();
        room_a10_walk(600, 500, 1100, 430, 1, 0);
        EXPECT_TRUE(was_traced("walk: no route from area 1 to area 7")) << d.what;
        ASSERT_GT(Total_camino, 0) << d.what;
        EXPECT_EQ(path_table[Total_camino].x, 1100) << d.what;
        EXPECT_EQ(path_table[Total_camino].y, 430) << d.what;
    }
}

// --- the refresh from a loaded state --------------------------------------------------------

TEST_F(RoomA10, ALoadedStateRedrawsTheLidFloorZonesSentencesAndActions) {
    struct Case {
        u8 compartment, boxes, shard, floor, exit_seen;
        u8 lid;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},
        {1, 1, 1, 1, 1, 38},
        {2, 2, 1, 2, 1, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.compartment));
        a10_compartment = c.compartment;
        a10_box_state = c.boxes;
        a10_shard_state = c.shard;
        a10_floor_state = c.floor;
        a10_exit_seen = c.exit_seen;
        load();
        EXPECT_EQ(a10_lid_frame, c.lid);
        // The compartment's routing.
        HotspotAction a4 = item_hotspot_actions[4][3], a7 = item_hotspot_actions[7][3],
                      a14 = item_hotspot_actions[14][3], a19 = item_hotspot_actions[19][3],
                      a2 = item_hotspot_actions[2][3];
        if (c.compartment == 0) {
            EXPECT_EQ(a4.slot, 315);
            EXPECT_EQ(a7.slot, 1);
            EXPECT_EQ(a2.slot, 1);
            EXPECT_EQ(item_hotspot_actions[13][3].slot, 318);
            EXPECT_EQ(item_hotspot_actions[17][3].slot, 316);
            EXPECT_STREQ(hotspot_verb_texts[3][1], "BETRACHTE DAS GEP\xC4" "CKFACH");
        } else {
            EXPECT_EQ(a4.slot, 317);
            EXPECT_EQ(a2.slot, 317);
            EXPECT_EQ(a14.slot, 70);
            EXPECT_EQ(a7.slot, c.compartment == 2 ? 319 : 317);
            EXPECT_EQ(a7.approach_mode, c.compartment == 2 ? APPROACH_STAY : APPROACH_TURN);
            EXPECT_STREQ(hotspot_verb_texts[3][1], "DURCHSUCH DAS GEP\xC4" "CKFACH");
            EXPECT_STREQ(hotspot_verb_texts[3][2], "NIMM SACHEN AUS DEM GEP\xC4" "CKFACH");
            EXPECT_STREQ(object_on_hotspot_texts[5][3], object_on_hotspot_texts[20][3]);
        }
        EXPECT_EQ(a19.slot, 1);
        // The boxes' approach.
        EXPECT_EQ(hotspot_actions[4][1].approach_mode, c.boxes == 0 ? APPROACH_FACE : APPROACH_TURN);
        EXPECT_EQ(hotspot_actions[4][2].approach_mode, c.boxes == 2 ? APPROACH_TURN : APPROACH_FACE);
        // The shard's zone and its ring.
        u8 shard_zone = zone_value_at(1100, 430), ring_zone = zone_value_at(1075, 430),
           strip_zone = zone_value_at(1145, 430);
        EXPECT_EQ(zone_hotspot_table[shard_zone], c.shard ? 0 : 5);
        EXPECT_EQ(zone_walkable_table[shard_zone], c.shard ? 1 : 0);
        EXPECT_EQ(zone_walkable_table[ring_zone], 1);
        EXPECT_EQ(zone_walkable_table[strip_zone], 0);
        // The floor things.
        EXPECT_EQ(zone_hotspot_table[zone_value_at(480, 350)], c.floor == 2 ? 0 : 6);
        // The painted floor: the background under the shard and the things.
        const u16 floor = background_pixels[static_cast<size_t>(500) * 1688 + 600];
        EXPECT_EQ(background_pixels[static_cast<size_t>(430) * 1688 + 1100] == floor, c.shard == 1);
        EXPECT_EQ(background_pixels[static_cast<size_t>(350) * 1688 + 480] == floor, c.floor == 2);
        EXPECT_EQ(hotspot_actions[1][1].approach_mode, c.exit_seen ? APPROACH_TURN : APPROACH_STAY);
        if (c.exit_seen) {
            EXPECT_STREQ(hotspot_verb_texts[1][1], "BETRACHTE DEN DSCHUNGEL");
        }
    }
}

TEST_F(RoomA10, ItsTextsPassTheirMemberCheck) {
    const test::RoomTextRow* row = test::room_text_row("A10");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(test::check_room_text_operation(room_a10_texts, *row), std::vector<std::string>{});
}

// --- handlers ---------------------------------------------------------------------------------

TEST_F(RoomA10, ShortHandlersSayTheirLinesByState) {
    load();
    place(600, 500);
    struct Case {
        const char* what;
        void (*setup)();
        void (*handler)();
        std::vector<std::string> lines;
    } cases[] = {
        {"cockpit door, first", [] { a10_cabin_seen = 0; }, room_a10_look_cockpit_door, {"2/0"}},
        {"cockpit door, again", [] {}, room_a10_look_cockpit_door, {"2/1"}},
        {"compartment closed", [] { a10_compartment = 0; }, room_a10_look_compartment, {"3/0"}},
        {"compartment emptied", [] { a10_compartment = 2; }, room_a10_look_compartment, {"3/2"}},
        {"open, closed, object 4 unknown", [] { a10_compartment = 0; }, room_a10_open_compartment, {"4/0"}},
        {"open, closed, object 4 known", [] { object_story_state[0] = 1; }, room_a10_open_compartment, {"4/1"}},
        {"open, emptied", [] { a10_compartment = 2; }, room_a10_open_compartment, {"4/2"}},
        {"boxes looked at", [] { a10_box_state = 1; }, room_a10_look_boxes, {"5/2"}},
        {"object 17, closed", [] { a10_compartment = 0; }, room_a10_object_17_on_compartment, {"14/0"}},
        {"object 4 stage 0", [] { object_story_state[0] = 0; }, room_a10_object_4_on_compartment, {"13/0"}},
        {"object 4 stage 0 again", [] {}, room_a10_object_4_on_compartment, {"13/1"}},
        {"object 4 stage 1 forced", [] { object_story_state[1] = 1; a10_compartment_forced = 1; },
         room_a10_object_4_on_compartment, {"13/4"}},
        {"boxes searched, object 8 carried", [] { a10_box_state = 2; object_slot[8] = 1; }, room_a10_search_boxes,
         {"6/3"}},
        {"floor things taken", [] { a10_floor_state = 2; }, room_a10_take_floor_things, {"10/2"}},
        {"way out seen", [] { a10_exit_seen = 1; }, room_a10_look_out, {"1/1"}},
    };
    for (const Case& c : cases) {
        c.setup();
        traced.clear();
        c.handler();
        wait_speech();
        EXPECT_EQ(lines_said(), c.lines) << c.what;
    }
    EXPECT_EQ(object_story_state[0], 1);
    EXPECT_EQ(a10_cabin_seen, 1);
}

TEST_F(RoomA10, TheFirstLookOutWalksToTheDoorAndChangesTheLookApproach) {
    load();
    place(600, 500);
    room_a10_look_out();
    wait_speech();
    EXPECT_EQ(lines_said(), std::vector<std::string>{"1/0"});
    EXPECT_EQ(player_step.x, 948);
    EXPECT_EQ(player_step.y, 448);
    EXPECT_EQ(a10_exit_seen, 1);
    EXPECT_EQ(hotspot_actions[1][1].approach_mode, APPROACH_TURN);
    // After the beach's first flag the first look is the plain one.
    a10_exit_seen = 0;
    a05_flags[0] = 1;
    traced.clear();
    room_a10_look_out();
    wait_speech();
    EXPECT_EQ(lines_said(), std::vector<std::string>{"1/1"});
}

TEST_F(RoomA10, OpeningTheBrokenCompartmentGivesObject7AndKeepsItsOwnReply) {
    for (u8 sign : {0, 1}) {
        a10_compartment = 1;
        a09_sign_read = sign;
        a10_knew_sign = 0;
        std::memset(object_slot, 0, sizeof object_slot);
        load();
        place(514, 482, 1);
        traced.clear();
        room_a10_open_compartment();
        wait_speech();
        EXPECT_EQ(lines_said(), (std::vector<std::string>{"4/2", sign ? "4/3" : "4/5", "4/4"})) << int(sign);
        EXPECT_EQ(a10_knew_sign, sign);
        EXPECT_EQ(a10_compartment, 2);
        EXPECT_EQ(a10_lid_frame, 39);
        EXPECT_NE(object_slot[7], 0);
        EXPECT_TRUE(was_traced("action 6 4"));
        // Emptied in this visit: object 7 keeps its reply without walking.
        EXPECT_EQ(item_hotspot_actions[7][3].slot, 319);
        EXPECT_EQ(item_hotspot_actions[7][3].approach_mode, APPROACH_STAY);
    }
}

TEST_F(RoomA10, TheBoxesAreLookedAtSearchedAndSearchedAgain) {
    load();
    place(1113, 523, 1);
    room_a10_search_boxes();  // state 0: the look first, then the search
    wait_speech();
    EXPECT_EQ(lines_said(), (std::vector<std::string>{"5/0", "5/1", "6/0", "6/1", "6/2"}));
    EXPECT_EQ(a10_box_state, 2);
    EXPECT_EQ(a10_box_object_given, 1);
    EXPECT_NE(object_slot[8], 0);
    EXPECT_EQ(hotspot_actions[4][2].approach_mode, APPROACH_TURN);
    // Object 8 used up: the search gives it once more.
    remove_inventory_object(8);
    traced.clear();
    room_a10_search_boxes();
    wait_speech();
    EXPECT_EQ(lines_said(), (std::vector<std::string>{"6/4", "6/5"}));
    EXPECT_NE(object_slot[8], 0);
}

TEST_F(RoomA10, TheShardIsTakenAndItsGroundOpens) {
    load();
    place(1046, 497, 1);
    room_a10_take_shard();
    wait_speech();
    EXPECT_EQ(lines_said(), (std::vector<std::string>{"8/0", "8/1"}));
    EXPECT_EQ(a10_shard_state, 1);
    EXPECT_NE(object_slot[9], 0);
    EXPECT_EQ(zone_hotspot_table[zone_value_at(1100, 430)], 0);
    EXPECT_EQ(walk_area_at(1100, 430), 1);
}

TEST_F(RoomA10, TheFloorIsApproachedFromEitherSide) {
    load();
    place(800, 500);
    room_a10_look_floor_things();
    wait_speech();
    EXPECT_EQ(player_step.x, 490);
    EXPECT_EQ(player_step.y, 454);
    EXPECT_EQ(player_step.facing, 7);
    EXPECT_EQ(a10_floor_state, 1);
    place(300, 450);
    traced.clear();
    room_a10_look_floor_things();
    wait_speech();
    EXPECT_EQ(player_step.x, 300);
    EXPECT_EQ(player_step.y, 450);
    EXPECT_EQ(lines_said(), (std::vector<std::string>{"9/0", "9/2"}));
    traced.clear();
    room_a10_take_floor_things();
    wait_speech();
    EXPECT_EQ(lines_said(), (std::vector<std::string>{"10/0", "10/1"}));
    EXPECT_EQ(a10_floor_state, 2);
    EXPECT_NE(object_slot[15], 0);
    EXPECT_EQ(zone_hotspot_table[zone_value_at(480, 350)], 0);
}

TEST_F(RoomA10, TheTailIsVisitedAndTheWalkBackEndsInTheLoop) {
    load();
    place(1200, 550);
    room_a10_go_to_tail();
    EXPECT_EQ(a10_tail_seen, 1);
    EXPECT_EQ(player_walking, 1);
    EXPECT_EQ(path_table[Total_camino].x, 1130);
    EXPECT_EQ(path_table[Total_camino].y, 550);
    EXPECT_EQ(lines_said(), (std::vector<std::string>{"11/0", "11/2"}));
}

TEST_F(RoomA10, Object4ForcesThenBreaksOpenTheCompartment) {
    load();
    place(514, 482, 1);
    add_inventory_object(4);
    object_story_state[1] = 1;
    room_a10_object_4_on_compartment();
    wait_speech();
    EXPECT_EQ(lines_said(), (std::vector<std::string>{"13/2", "13/3"}));
    EXPECT_EQ(a10_compartment_forced, 1);
    EXPECT_TRUE(was_traced("sequence 26 60"));
    EXPECT_TRUE(was_traced("sound effect 0 S83") || count_prefix("sound effect") > 0);
    // Stage 2 breaks it open, forced or not.
    for (u8 forced : {1, 0}) {
        a10_compartment = 0;
        a10_compartment_forced = forced;
        if (!object_slot[4]) add_inventory_object(4);
        object_story_state[1] = 2;
        load();
        place(514, 482, 1);
        traced.clear();
        room_a10_object_4_on_compartment();
        wait_speech();
        EXPECT_EQ(lines_said(), (std::vector<std::string>{"13/5", "13/6", "13/7"})) << int(forced);
        EXPECT_TRUE(was_traced("sequence 20 71"));
        EXPECT_EQ(a10_lid_frame, 38);
        EXPECT_EQ(a10_compartment, 1);
        EXPECT_EQ(object_slot[4], 0);
        EXPECT_EQ(item_hotspot_actions[2][3].slot, 317);
    }
}

TEST_F(RoomA10, TheOpenCompartmentsRepliesAndObject7OnTheEmptiedOne) {
    load();
    place(514, 482, 1);
    int first = 0, second = 0;
    for (int i = 0; i < 12; ++i) {
        traced.clear();
        room_a10_object_on_open_compartment();
        wait_speech();
        std::vector<std::string> said = lines_said();
        ASSERT_EQ(said.size(), 1u);
        if (said[0] == "15/0") ++first;
        if (said[0] == "15/1") ++second;
    }
    EXPECT_EQ(first + second, 12);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    traced.clear();
    room_a10_object_7_on_emptied_compartment();
    wait_speech();
    ASSERT_EQ(lines_said().size(), 1u);
    EXPECT_EQ(lines_said()[0].rfind("17/", 0), 0u);
    EXPECT_EQ(player_step.facing, 4);
}

// --- leaving, music ------------------------------------------------------------------------

TEST_F(RoomA10, LeavingFadesTheFlightMusicAndBringsBackTheBeachMusic) {
    for (bool quick : {false, true}) {
        load();
        place(948, 448, 1);
        play_music(1, 6, 1, 0.6f, 0.6f, 0);
        a10_saved_music_entry = 3;
        a10_saved_music_ms = 1200;
        quick_exit_request = quick ? 1 : 0;
        traced.clear();
        room_a10_leave_plane();
        EXPECT_EQ(room_id, 1051);
        EXPECT_EQ(was_traced("sequence 12 19"), !quick);
        EXPECT_EQ(count_prefix("fade music 1"), 1) << quick;
        EXPECT_TRUE(was_traced("sound music 0 M3")) << quick;
        room_id = 1100;
        quick_exit_request = 0;
    }
    // Without a saved position nothing starts on channel 0.
    load();
    room_a10_forget_beach_music();
    traced.clear();
    room_a10_leave_plane();
    EXPECT_EQ(count_prefix("sound music 0"), 0);
}

TEST_F(RoomA10, EveryFreshEntryForgetsTheBeachPosition) {
    a10_saved_music_entry = 3;
    a10_saved_music_ms = 5000;
    room_id = 1100;
    room_a10_fresh_setup();
    EXPECT_EQ(a10_saved_music_ms, 0);
    EXPECT_EQ(sound_stream_status(0), SOUND_STATUS_PLAYING);
    EXPECT_FLOAT_EQ(sound_stream_volume[0], 0.3f);
    a10_saved_music_ms = 5000;
    room_a10_forget_beach_music();  // the resumed path
    EXPECT_EQ(a10_saved_music_ms, 0);
}

// --- entries ---------------------------------------------------------------------------------

TEST_F(RoomA10, Entry1100PlaysTheFlightMusicOnItsChannelFromBehindThenInFront) {
    load();
    ambience_countdown = 0;
    traced.clear();
    room_a10_entry_0();
    EXPECT_EQ(current_music_channel, 1);
    EXPECT_EQ(music_stream_entry[1].load(), 6);
    EXPECT_FLOAT_EQ(music_volume[1], 0.6f);
    EXPECT_TRUE(was_traced("music 1 speakers 0.00 0.00 0.00 0.00 1.00 1.00"));
    EXPECT_TRUE(was_traced("music 1 speakers 1.00 1.00 0.00 0.00 0.00 0.00"));
    f32 gains[4];
    media::sample_channel_gains(media::stream_sample(music_stream_handles[1].load()), gains);
    EXPECT_FLOAT_EQ(gains[0], 1.0f);
    EXPECT_FLOAT_EQ(gains[1], 0.0f);
    EXPECT_FLOAT_EQ(gains[3], 1.0f);
    EXPECT_EQ(player_step.x, 228);
    EXPECT_EQ(player_step.y, 281);
    // Started once, through the channel the chapter's ambience watches
    // (current_music_channel above), so the ambience leaves it alone.
    EXPECT_EQ(count_prefix("sound music 1 M6"), 1);
}

TEST_F(RoomA10, Entry1101RemembersTheBeachMusicOrNothing) {
    load();
    room_a10_entry_1();
    EXPECT_EQ(a10_saved_music_ms, 0);  // no music on channel 0
    EXPECT_TRUE(was_traced("sequence 10 20"));
    EXPECT_EQ(player_step.x, 948);
    EXPECT_EQ(player_step.facing, 5);
    play_music(0, 3, 0, 0.6f, 0.6f, 0);
    for (int i = 0; i < 50; ++i) pump_frame();
    load();
    room_a10_entry_1();
    EXPECT_EQ(a10_saved_music_entry, 3u);
    EXPECT_GT(a10_saved_music_ms, 0);
}

TEST_F(RoomA10, Entry1102PlaysTheReturnSceneOrOnlyTheWayOutOfTheCockpit) {
    room_id = 1102;
    load();
    room_a10_entry_2();
    wait_speech();
    EXPECT_EQ(lines_said(), (std::vector<std::string>{"0/3", "0/4", "0/5"}));
    EXPECT_EQ(a10_takeoff_done, 1);
    EXPECT_EQ(player_step.x, 942);
    EXPECT_EQ(player_step.y, 546);
    // Once the take-off is done: the way out of the cockpit only.
    load();
    traced.clear();
    room_a10_entry_2();
    EXPECT_TRUE(lines_said().empty());
    EXPECT_TRUE(was_traced("sequence 16 46"));
    EXPECT_EQ(player_step.x, 228);
    EXPECT_EQ(player_step.y, 281);
}

TEST_F(RoomA10, TheReturnSceneSkippedAtEachStageEndsInTheCabin) {
    // The skip comes with the n-th line or walk of the scene.
    for (int stage = 0; stage < 5; ++stage) {
        SCOPED_TRACE(stage);
        room_id = 1102;
        a10_takeoff_done = 0;
        load();
        static int left;
        left = stage;
        room_wait_extra = [] {
            if (left-- == 0) skip_flag = 1;
        };
        traced.clear();
        room_a10_entry_2();
        EXPECT_EQ(skip_flag, 0u);
        EXPECT_EQ(cutscene_running, 0);
        EXPECT_EQ(a10_takeoff_done, 1);
        EXPECT_EQ(player_step.x, 942);
        EXPECT_EQ(player_step.y, 546);
        ASSERT_FALSE(lines_said().empty());
        EXPECT_EQ(lines_said().back(), "0/5");
    }
}

TEST_F(RoomA10, Entry1104StandsThePlayerInTheCabin) {
    room_id = 1104;
    load();
    room_a10_entry_4();
    EXPECT_EQ(player_step.x, 942);
    EXPECT_EQ(a10_takeoff_done, 1);
    EXPECT_EQ(lines_said(), std::vector<std::string>{"0/5"});
}

TEST_F(RoomA10, TheLeadInShowsItsPicturesThenWaitsFourSeconds) {
    room_id = 1103;
    load();
    const u32 start = clock_ms();
    EXPECT_EQ(room_a10_lead_in_pictures(), 0u);
    const u32 took = clock_ms() - start;
    // 18 steps of 6-20 ticks of 20 ms, then four seconds and the fade.
    EXPECT_GE(took, 18u * 6 * 20 + 4000);
    EXPECT_LE(took, 18u * 20 * 20 + 4000 + 1500);
    // One sound a picture (17), then G 126.
    EXPECT_EQ(count_prefix("sound ui 0 G12"), 18);
    EXPECT_TRUE(was_traced("sound ui 0 G126"));
    // A skip ends it early.
    skip_flag = 1;
    EXPECT_EQ(room_a10_lead_in_pictures(), 1u);
}

TEST_F(RoomA10, TheOpeningSkippedAtEachStageStaysInTheCabin) {
    // The flight video is left out here (the game runs below play it): its
    // player reports the missing file and the opening goes on.
    std::remove(data("DATAV/DATAVA10.001").c_str());
    const char* scripts[] = {
        "wait 60\nkey esc\n",                                // the lead-in
        "until 20000 sequence 22\nwait 30\nkey esc\n",      // the flight in the cabin
        "until 20000 say 1 0 2\nwait 5\nkey esc\n",         // the walk to the door
        "until 20000 sequence 14\nwait 5\nkey esc\n",       // the door
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        room_id = 1103;
        a10_takeoff_done = 0;
        load();
        std::string error;
        ASSERT_TRUE(plat::headless::load_script_text(script, &error)) << error;
        traced.clear();
        room_a10_entry_3();
        EXPECT_EQ(room_id, 1103);
        EXPECT_EQ(a10_takeoff_done, 1);
        EXPECT_EQ(player_step.x, 942);
        EXPECT_EQ(player_step.y, 546);
        EXPECT_EQ(skip_flag, 0u);
        EXPECT_EQ(cutscene_running, 0);
        EXPECT_EQ(count_prefix("script timeout"), 0);
    }
}

// --- the layers ------------------------------------------------------------------------------

TEST_F(RoomA10, LayersStandBehindThePlayerFromRow356AndInFrontAbove) {
    load();
    for (i16 y : {300, 355, 356, 500}) {
        place(200, y);
        EXPECT_EQ(room_a10_layers_behind_player(), y >= 356) << y;
        drawn_scroll_x = 32767;
        room_a10_render();
    }
}

// --- headless game runs on the demo data ---------------------------------------------------

std::vector<std::string> story(const std::vector<std::string>& trace) {
    std::vector<std::string> out;
    for (const std::string& l : trace) {
        if (l.rfind("say ", 0) == 0) {
            std::istringstream in(l.substr(4));
            int mode = 0, p = 0, v = 0;
            in >> mode >> p >> v;
            out.push_back("say " + std::to_string(mode) + " " + std::to_string(p) + " " + std::to_string(v));
        } else if (l.rfind("room ", 0) == 0 || l.rfind("handler ", 0) == 0 || l.rfind("video ", 0) == 0 ||
                   l.rfind("inventory add ", 0) == 0 || l.rfind("sound ui 0 G", 0) == 0) {
            out.push_back(l);
        }
    }
    // Consecutive room lines of one id are one.
    out.erase(std::unique(out.begin(), out.end(),
                          [](const std::string& a, const std::string& b) { return a == b && a.rfind("room ", 0) == 0; }),
              out.end());
    return out;
}
bool in_order(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    size_t at = 0;
    for (const std::string& l : lines) {
        if (at < wanted.size() && l.find(wanted[at]) != std::string::npos) ++at;
    }
    return at == wanted.size();
}
bool contains(const std::vector<std::string>& lines, const std::string& head) {
    for (const std::string& l : lines)
        if (l.rfind(head, 0) == 0) return true;
    return false;
}
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

class RoomA10Game : public ::testing::Test {
   protected:
    test::GameRun run(const std::string& options, const std::string& script, int max_ticks) {
        std::string error;
        EXPECT_TRUE(test::demo_data(dir_ / "demo", &error)) << error;
        return test::run_game(ZEF_GAME, dir_.path(), "run", options, script, max_ticks);
    }
    test::TempDir dir_;
};

TEST_F(RoomA10Game, TheOpeningRunsToTheCockpit) {
    test::GameRun r = run("--start-room 1103", "until 30000 room 1081\nwait 10\nclose\n", 40000);
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> s = story(r.trace);
    EXPECT_TRUE(in_order(s, {"sound ui 0 G12", "sound ui 0 G126", "DATAVA10.001 1-719", "say 1 0 0",
                             "say 1 0 1", "say 1 0 2", "room 1081"}))
        << joined(s);
}

TEST_F(RoomA10Game, TheReturnSceneRunsToTheCabin) {
    test::GameRun r = run("--start-room 1102", "idle 20000\nclose\n", 30000);
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> s = story(r.trace);
    EXPECT_TRUE(in_order(s, {"say 1 0 3", "say 1 0 4", "say 1 0 5"})) << joined(s);
}

TEST_F(RoomA10Game, EscDuringTheVideoIsIgnoredAndAfterItSkipsToTheCabin) {
    test::GameRun r = run("--start-room 1103",
                          "until 20000 video \nwait 100\nkey esc\nuntil 20000 say 1 0 0\nwait 50\nkey esc\n"
                          "idle 20000\nclose\n",
                          40000);
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> s = story(r.trace);
    EXPECT_TRUE(in_order(s, {"DATAVA10.001 1-719", "say 1 0 0", "say 1 0 5"})) << joined(s);
    EXPECT_FALSE(contains(s, "room 1081")) << joined(s);
}

TEST_F(RoomA10Game, AVisitWithClicks) {
    // The pointer over a hotspot shows the first verb of its pair (look,
    // or walk/exit for an exit); a right click turns it to the second.
    const std::string script =
        "idle 20000\nmove @3\nwait 30\nrclick @3\nwait 10\nclick @3\nidle 20000\n"  // open the compartment
        "move 1000 580\nwait 20\nclick 1000 580\nidle 20000\n"                    // along the cabin
        "move @5\nwait 30\nrclick @5\nwait 10\nclick @5\nidle 20000\n"           // take the shard
        "move @4\nwait 30\nclick @4\nidle 20000\n"                              // look at the boxes
        "move 600 580\nwait 20\nmove @4\nwait 30\nrclick @4\nwait 10\nclick @4\nidle 20000\n"  // search them
        "move @1\nwait 10\nclick @1\nuntil 20000 room 1051\nwait 10\nclose\n";   // leave
    test::GameRun r = run("--start-room 1100", script, 60000);
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> s = story(r.trace);
    EXPECT_TRUE(in_order(s, {"handler 306", "say 1 4 0", "handler 310", "say 1 8 0", "inventory add 9",
                             "handler 307", "handler 308", "inventory add 8", "handler 302", "room 1051"}))
        << joined(s);
}

TEST_F(RoomA10Game, TheDemoRoomStillPlaysItsOwnFile) {
    test::GameRun r = run("--start-room 8100", "idle 5000\nclose\n", 8000);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(contains(r.trace, "enter 8100 fresh"));
}

}  // namespace
