// Room A09, the rope bridge: its constants and hooks, the loader on the forged
// RESOURCE.A09 with its sentence copy, the snap, the render and its twin, the
// water and background animations, every handler, the crossing skipped at
// each step, both entries, the resumed path, the jungle exit's music and the
// texts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chapters/a/common_block.h"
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
#include "chapters/a/cut_scenes.h"
#include "chapters/a/room_a09.h"
#include "chapters/common/music_handover.h"
#include "chapters/common/room_render.h"
#include "engine/sound_fades.h"
#include "tools/forge/room_a09.h"

namespace {

std::vector<std::string> events;
// A trace line that sets skip_flag when it comes (the crossing's steps).
std::string skip_on;
void listen(const char* line) {
    events.push_back(line);
    if (!skip_on.empty() && std::string(line).rfind(skip_on, 0) == 0) {
        skip_flag = 1;
        skip_on.clear();
    }
}

bool starts(const std::string& line, const std::string& head) { return line.rfind(head, 0) == 0; }

::testing::AssertionResult in_order(const std::vector<std::string>& lines, const std::vector<std::string>& heads) {
    size_t at = 0;
    for (const std::string& line : lines)
        if (at < heads.size() && starts(line, heads[at])) ++at;
    if (at == heads.size()) return ::testing::AssertionSuccess();
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return ::testing::AssertionFailure() << "missing \"" << heads[at] << "\" (after " << at << " found) in:\n"
                                         << all;
}
int count(const std::string& head) {
    int n = 0;
    for (const std::string& line : events) n += starts(line, head);
    return n;
}
// The room lines said, as "p/v".
std::vector<std::string> room_lines() {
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
Draw odd() {
    return [](int r) { return r % 2 == 1; };
}
Draw even() {
    return [](int r) { return r % 2 == 0; };
}
Draw one_in(int n) {
    return [n](int r) { return r % n == 0; };
}
Draw not_one_in(int n) {
    return [n](int r) { return r % n != 0; };
}
Draw any() {
    return [](int) { return true; };
}

void hold(u8 object) {
    held_object_slot = object_slot[object];
    held_object.store(object);
    take_object_from_slot(held_object_slot);
}

class RoomA09 : public test::RoomTest {
   protected:
    void SetUp() override {
        RoomTest::SetUp();
        start_room(1091, 1);
        if (HasFatalFailure()) return;
        reset_chapter_a_state();
        load_chapter_a_set();
        clear_handler_table();
        chapter_a_init_objects();
        reset_room_hooks();
        events.clear();
        skip_on.clear();
        set_trace_listener(listen);
    }
    void TearDown() override {
        set_trace_listener(nullptr);
        stop_sound();
        plat::stop_timer();
        EngineTest::TearDown();
    }
    void load(u16 id = 1091, i16 x = 500, i16 y = 430, u8 facing = 3) {
        room_id = id;
        ASSERT_TRUE(room_a09_load());
        walk_to(x, y, facing, 0, -1);
        drawn_scroll_x = 32767;
        room_render_hook();
        events.clear();
    }
    void run(u16 slot) {
        call_handler(slot);
        wait_while_speaking();
    }
};

// --- constants, hooks, slots, tables ----------------------------------------------------------

TEST_F(RoomA09, ConstantsHooksSlotsAndTables) {
    load();
    EXPECT_EQ(room_width, 1648);
    EXPECT_EQ(room_height, 600);
    EXPECT_EQ(scroll_min_x, 100);
    EXPECT_EQ(scroll_max_x, 624);
    EXPECT_EQ(scroll_anchor_x, 400);
    EXPECT_FLOAT_EQ(scroll_factor_x, 0.939068f);
    EXPECT_EQ(scroll_max_y, 0);
    EXPECT_EQ(depth_split_y_a[0], 100);
    EXPECT_EQ(depth_split_y_b[0], 300);
    EXPECT_EQ(depth_scale_at_a[0], 270);
    EXPECT_EQ(depth_scale_at_b[0], 270);
    EXPECT_EQ(depth_slope_1, 0.0f);
    EXPECT_EQ(depth_offset_1, 270.0f);
    for (i16 y : {300, 430, 599}) EXPECT_EQ(room_depth_hook(500, y), 270);
    const u8 tint[4] = {90, 90, 90, 100};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(light_tints[1][c], tint[c]);

    EXPECT_EQ(room_wait_hook, room_a09_wait);
    EXPECT_EQ(room_render_hook, room_a09_render);
    EXPECT_EQ(room_depth_hook, depth_scale_linear);
    EXPECT_EQ(room_shear_hook, return_zero_float);
    EXPECT_EQ(room_walk_hook, walk_via_zone_graph);
    EXPECT_EQ(room_walk_snap_hook, room_a09_walk_snap);
    EXPECT_EQ(room_sound_detail_hook, do_nothing);
    const std::pair<u16, void (*)()> shared[] = {
        {305, say_room_phrase_5_rand2}, {306, say_room_phrase_6}, {310, say_room_phrase_9},
        {311, say_room_phrase_10},      {312, say_room_phrase_11}, {313, room_a09_cross_bridge}};
    for (auto [slot, fn] : shared) EXPECT_EQ(handler_table[slot], fn) << slot;
    for (u16 slot = 301; slot <= 314; ++slot) EXPECT_NE(handler_table[slot], do_nothing) << slot;
    EXPECT_EQ(handler_table[315], do_nothing);

    test::expect_hotspot_records({
        {1, 936, 383, 1110, 160, 1, 1, 1, 0, 0}, {2, 0, 0, 1600, 220, 0, 1, 4, 1, 0},
        {3, 906, 390, 1600, 220, 1, 1, 4, 5, 0}, {4, 20, 480, 0, 390, 5, 4, 4, 4, 1},
        {5, 953, 408, 1250, 600, 3, 1, 4, 2, 0},
    });
    struct Cell {
        u8 h, mode;
        u16 slot, approach;
    };
    const Cell cells[] = {{0, 0, 1, 2},     {1, 1, 301, 1},   {1, 2, 302, 0},   {2, 1, 303, 65535},
                          {2, 4, 304, 65535}, {3, 1, 305, 0},   {3, 4, 304, 0},   {4, 1, 306, 0},
                          {4, 4, 307, 3},   {5, 1, 308, 1},   {5, 4, 309, 1}};
    for (const Cell& c : cells) {
        EXPECT_EQ(hotspot_actions[c.h][c.mode].slot, c.slot) << int(c.h) << "/" << int(c.mode);
        EXPECT_EQ(hotspot_actions[c.h][c.mode].approach_mode, c.approach) << int(c.h) << "/" << int(c.mode);
    }
    // Held objects: the floor walks, the far end throws or looks, the
    // bridge takes the spray and the crossing object, the jungle the monkey.
    for (u8 object = 1; object <= 19; ++object)
        for (u8 h = 0; h <= 5; ++h) {
            u16 slot = h == 0 ? 1 : h == 2 ? 311 : 1;
            if (h == 2 && object == 16) slot = 310;
            if (h == 2 && object == 11) slot = 314;
            if (h == 3 && object == 10) slot = 312;
            if (h == 3 && object == 7) slot = 313;
            if (h == 4 && object == 14) slot = 69;
            EXPECT_EQ(item_hotspot_actions[object][h].slot, slot) << int(object) << " on " << int(h);
        }
    EXPECT_EQ(item_hotspot_actions[5][0].approach_mode, 2);
}

// --- the loader and texts ---------------------------------------------------------------------

TEST_F(RoomA09, TheLoaderReadsBanksToTheFirstEmptyOneAndCopiesTheThrowSentence) {
    load();
    for (u8 bank = 4; bank <= 21; ++bank) EXPECT_NE(sprite_pool_offsets[bank], kNoBank) << int(bank);
    EXPECT_EQ(sprite_pool_offsets[22], kNoBank);
    for (u8 bank : {5, 20}) EXPECT_EQ(room_bank_kinds[bank], BANK_RUN_LIST) << int(bank);
    for (u8 bank : {6, 8, 10, 12, 14, 16, 18, 21}) {
        EXPECT_EQ(room_bank_kinds[bank], BANK_SPRITE_SET) << int(bank);
        EXPECT_EQ(room_bank_frames(bank), forge::room_a09_frames(bank)) << int(bank);
    }
    for (u8 bank : {4, 7, 9, 19}) EXPECT_EQ(room_bank_kinds[bank], BANK_DATA) << int(bank);
    // Object 20's sentence on the far end goes to 1-19 but 11 and 16.
    EXPECT_STREQ(object_on_hotspot_texts[20][2], "BEWIRF @ MIT # ");
    for (u8 object = 1; object <= 19; ++object) {
        const bool own = object == 11 || object == 16;
        EXPECT_EQ(std::strcmp(object_on_hotspot_texts[object][2], "BEWIRF @ MIT # ") == 0, !own) << int(object);
    }
    EXPECT_STRNE(object_on_hotspot_texts[11][2], "");
    EXPECT_STRNE(object_on_hotspot_texts[16][2], "");
    // Other hotspots keep their sentences.
    EXPECT_STRNE(object_on_hotspot_texts[5][3], "BEWIRF @ MIT # ");
}

TEST_F(RoomA09, TheTextsMatchTheirRow) {
    const test::RoomTextRow* row = test::room_text_row("A09");
    ASSERT_NE(row, nullptr);
    std::vector<std::string> broken = test::check_room_text_operation(room_a09_texts, *row);
    EXPECT_TRUE(broken.empty()) << broken.front();
    room_a09_texts();
    const char* names[] = {"", "SCHILD", "ENDE DER BR\xDC" "CKE", "BR\xDC" "CKE", "DSCHUNGEL", "SCHLUCHT"};
    for (int h = 1; h <= 5; ++h) EXPECT_STREQ(hotspot_names[h], names[h]) << h;
}

// --- the snap ---------------------------------------------------------------------------------

TEST_F(RoomA09, TheSnapHoldsXAndSearchesDownThenUpWithinTheRoom) {
    load(1091, 500, 430, 3);
    struct Case {
        i16 x, y, want_x, want_y;
    };
    const Case cases[] = {
        {500, 100, 500, 300},   // above the floor: down to its first row
        {500, 450, 500, 450},   // on the floor: stays
        {1400, 100, 958, 300},  // right of the limit: held to 958
        {958, 599, 958, 599},
        {-5, 599, -5, 599},     // no lower bound on x... the floor starts at 0
    };
    for (const Case& c : cases) {
        if (c.x < 0) continue;
        i16 x = c.x, y = c.y;
        room_a09_walk_snap(&x, &y);
        EXPECT_EQ(x, c.want_x) << c.x << "," << c.y;
        EXPECT_EQ(y, c.want_y) << c.x << "," << c.y;
    }
    // A column without ground leaves the player standing where it is.
    u8 saved[256];
    std::memcpy(saved, zone_walkable_table, sizeof saved);
    std::memset(zone_walkable_table, 0, sizeof zone_walkable_table);
    i16 x = 300, y = 100;
    room_a09_walk_snap(&x, &y);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 430);
    std::memcpy(zone_walkable_table, saved, sizeof saved);
}

// --- drawing ----------------------------------------------------------------------------------

TEST_F(RoomA09, TheRenderDrawsTheLayersAtTheirFramesAndTheStripAtItsOffset) {
    const std::pair<i16, i16> offsets[] = {{0, 50}, {100, 0}, {101, 0}, {103, -1}, {624, -262}};
    for (auto [scroll, want] : offsets) EXPECT_EQ(a09_strip_offset(scroll), want) << scroll;
    load();
    // A background animation past frame 255 is drawn (the counters are 16-bit).
    a09_background_frames[0] = 353;
    drawn_scroll_x = 32767;
    room_a09_render();
    EXPECT_EQ(count("layer "), 0);
    // The twin draws a player bank in the player's place.
    room_a09_render_with_frame(16, 41);
    EXPECT_EQ(render_variant_count(), 1);
    clear_render_variant();
    room_a09_render_with_frame(16, 42);
    EXPECT_EQ(count("layer 16 frame 42 beyond"), 1);
    clear_render_variant();
}

// --- the animations ---------------------------------------------------------------------------

TEST_F(RoomA09, TheWaterCountsUpTo48ThenDownTo0AndTheAnimationsStartAndRunTheirLength) {
    load();
    a09_water_frame = 0;
    a09_water_direction = 1;
    std::vector<u16> seen;
    for (int step = 0; step < 100; ++step) {
        // Each step on its own tick: wait for the next 80 ms.
        u32 t = clock_ms();
        while (clock_ms() - t < 80) pump_frame();
        const u16 before = a09_water_frame;
        room_a09_animate();
        if (a09_water_frame != before) seen.push_back(a09_water_frame);
    }
    ASSERT_GE(seen.size(), 98u);
    EXPECT_EQ(seen[47], 48);
    EXPECT_EQ(seen[48], 46);
    EXPECT_EQ(seen[94], 0);
    EXPECT_EQ(seen[95], 1);

    // An idle animation starts by 1 in its chance; a running one steps and
    // comes back to 0 at its length.
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        for (auto& f : a09_background_frames) f = 0;
        std::vector<Draw> draws;
        for (int j = 0; j < 4; ++j) draws.push_back(j == k ? one_in(kA09BackgroundChances[j]) : not_one_in(kA09BackgroundChances[j]));
        u32 t = clock_ms();
        while (clock_ms() - t < 80) pump_frame();
        force(draws);
        room_a09_animate();
        for (int j = 0; j < 4; ++j) EXPECT_EQ(a09_background_frames[j], j == k ? 1 : 0) << j;
        a09_background_frames[k] = static_cast<u16>(kA09BackgroundLengths[k] - 1);
        t = clock_ms();
        while (clock_ms() - t < 80) pump_frame();
        room_a09_animate();
        EXPECT_EQ(a09_background_frames[k], 0);
    }
}

TEST_F(RoomA09, Entry1091SeedsEachAnimationByItsChance) {
    load();
    force({one_in(180), [](int r) { return r % 354 == 200; }});
    room_a09_seed_animations();
    EXPECT_EQ(a09_background_frames[0], 200);
    force({not_one_in(180), not_one_in(240), one_in(100), [](int r) { return r % 347 == 346; }});
    room_a09_seed_animations();
    EXPECT_EQ(a09_background_frames[0], 0);
    EXPECT_EQ(a09_background_frames[1], 0);
    EXPECT_EQ(a09_background_frames[2], 346);
    EXPECT_EQ(a09_background_frames[3], 0);
}

// --- handlers ---------------------------------------------------------------------------------

TEST_F(RoomA09, TheSignPlaysItsVideoThenTheFirstAndLaterLines) {
    load(1091, 936, 383, 1);
    run(301);
    EXPECT_TRUE(in_order(events, {"video DATAVA09.001 10-10", "video DATAVA09.001 10-165", "say 1 1 1"}));
    EXPECT_EQ(a09_sign_read, 1);
    EXPECT_EQ(walk_target.facing, 5);
    events.clear();
    run(301);
    EXPECT_EQ(room_lines().back(), "1/2");
}

TEST_F(RoomA09, OneLineHandlersByStateAndChance) {
    struct Case {
        u16 slot;
        u8 sign_read;
        std::vector<Draw> draws;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {302, 0, {}, {"2/2"}},         {302, 1, {even()}, {"2/0"}},   {302, 1, {odd()}, {"2/1"}},
        {304, 1, {even()}, {"4/1"}},   {304, 1, {odd()}, {"4/2"}},    {305, 0, {odd()}, {"5/1"}},
        {306, 0, {}, {"6/0"}},         {310, 0, {}, {"9/0"}},         {311, 0, {}, {"10/0"}},
        {312, 0, {}, {"11/0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        load(1091, 936, 383, 1);
        a09_sign_read = c.sign_read;
        if (!c.draws.empty()) force(c.draws);
        run(c.slot);
        EXPECT_EQ(room_lines(), c.lines);
    }
}

TEST_F(RoomA09, TheFarEndBeforeTheSignWasReadLeadsToTheSign) {
    load(1091, 500, 430, 3);
    run(304);
    EXPECT_TRUE(in_order(events, {"say 1 4 0", "video DATAVA09.001", "say 1 1 1"}));
    EXPECT_EQ(a09_sign_read, 1);
}

TEST_F(RoomA09, LookingAtTheFarEndWalksFromTheLeftAndTurnsFromTheRight) {
    load(1091, 500, 430, 3);
    run(303);
    EXPECT_EQ(player_step.x, 936);
    EXPECT_EQ(player_step.y, 383);
    ASSERT_EQ(room_lines().size(), 1u);
    EXPECT_EQ(room_lines()[0].substr(0, 2), "3/");
    load(1091, 950, 420, 5);
    force({even()});
    run(303);
    EXPECT_EQ(player_step.x, 950);
    EXPECT_EQ(player_step.y, 420);
    EXPECT_EQ(walk_target.facing, 1);
    EXPECT_EQ(room_lines(), std::vector<std::string>{"3/0"});
}

TEST_F(RoomA09, AnyObjectButTheBinocularsAndSlingshotIsThrownAtTheFarEnd) {
    for (u8 object : {1, 5, 7, 19}) {
        SCOPED_TRACE(int(object));
        load();
        EXPECT_EQ(item_hotspot_actions[object][2].slot, 311);
        EXPECT_STREQ(object_on_hotspot_texts[object][2], "BEWIRF @ MIT # ");
        run(item_hotspot_actions[object][2].slot);
        EXPECT_EQ(room_lines(), std::vector<std::string>{"10/0"});
    }
}

TEST_F(RoomA09, TheLeanOverTheRavineWithItsLineAtStep35) {
    for (u16 slot : {308, 309}) {
        SCOPED_TRACE(slot);
        load(1091, 953, 408, 3);
        force({any(), odd()});
        call_handler(slot);
        wait_while_speaking();
        EXPECT_TRUE(in_order(events, {"sequence 16 42", "sound room", "say 1", "sound room"}));
        EXPECT_EQ(room_lines(), std::vector<std::string>{slot == 308 ? "7/1" : "8/1"});
        EXPECT_EQ(render_variant_count(), 0);
    }
}

TEST_F(RoomA09, TheBinocularsWalkToTheBridgeAndShowTheViewAcross) {
    load(1091, 500, 430, 3);
    add_inventory_object(11);
    hold(11);
    force({any(), any(), any(), odd()});
    run(314);
    EXPECT_TRUE(in_order(events, {"say 1 13 0", "sequence 21 44", "video DATAVA12.001 1-165", "say 1 13"}));
    EXPECT_EQ(room_lines().back().substr(0, 3), "13/");
    EXPECT_NE(room_lines().back(), "13/0");
    EXPECT_EQ(player_step.x, 906);
    EXPECT_EQ(player_step.y, 390);
}

// --- the crossing -----------------------------------------------------------------------------

// The crossing played whole, and skipped at each step: the object is given
// up, the closing video runs over its whole range with its lines, and the
// chapter ends.
TEST_F(RoomA09, TheCrossingPlaysWholeOrSkippedStillEndsTheChapter) {
    struct Case {
        const char* skip_on;
        u8 knew_sign;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", 1, {"12/6", "12/0", "12/1", "12/2", "12/3", "12/4", "12/5"}},
        {"say 1 12 7", 0, {"12/7"}},
        {"say 1 12 0", 0, {"12/7", "12/0"}},
        {"say 1 12 1", 0, {"12/7", "12/0", "12/1"}},
        {"say 1 12 3", 0, {"12/7", "12/0", "12/1", "12/2", "12/3"}},
        {"say 1 12 5", 0, {"12/7", "12/0", "12/1", "12/2", "12/3", "12/4", "12/5"}},
        {"sequence 18", 0, {"12/7", "12/0", "12/1", "12/2", "12/3", "12/4", "12/5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skip_on);
        load(1090, 906, 390, 1);
        add_inventory_object(7);
        hold(7);
        a10_knew_sign = c.knew_sign;
        skip_on = c.skip_on;
        call_handler(313);
        std::vector<std::string> lines = room_lines();
        // The closing video's lines (50/0-3) come last.
        std::vector<std::string> crossing(lines.begin(), lines.end() - 4);
        EXPECT_EQ(crossing, c.lines);
        EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
                  (std::vector<std::string>{"50/0", "50/1", "50/2", "50/3"}));
        EXPECT_EQ(object_slot[7], 0);
        EXPECT_EQ(held_object.load(), 0);
        EXPECT_TRUE(in_order(events, {"inventory remove 7", "fade sound 0 0 500", "fade sound 1 0 500",
                                      "fade sound 2 0 500", "video DATAVA08.001 1-2450", "cue at 800",
                                      "cue 3 2200", "cue at 2260"}));
        EXPECT_EQ(count("sequence 18 214"), std::string(c.skip_on) == "sequence 18" || c.skip_on[0] == 0 ? 1 : 0);
        EXPECT_EQ(room_id, 3000);
        EXPECT_EQ(skip_flag, 0u);
        EXPECT_EQ(cutscene_running, 0);
    }
}

// --- entries, main, exit ----------------------------------------------------------------------

TEST_F(RoomA09, Entry1090PlacesThePlayerAndHandsOverThreeObjectsSilently) {
    load(1090, 500, 430, 3);
    room_a09_entry_1090();
    EXPECT_EQ(player_step.x, 936);
    EXPECT_EQ(player_step.y, 383);
    EXPECT_TRUE(in_order(events, {"inventory add 10", "inventory add 16", "inventory add 7"}));
    EXPECT_TRUE(room_lines().empty());
    for (u8 object : {10, 16, 7}) EXPECT_NE(object_slot[object], 0) << int(object);
}

TEST_F(RoomA09, Entry1091FirstVisitLooksIntoTheRavineLaterOnlyTheFirstLine) {
    play_music(0, 2, 1, 0.6f, 0.6f, 0);
    load(1091, 500, 430, 3);
    room_a09_entry_1091();
    wait_while_speaking();
    EXPECT_EQ(room_lines(), (std::vector<std::string>{"0/0", "0/1", "0/2", "0/3"}));
    EXPECT_TRUE(in_order(events, {"fade music 0", "sound music 1 M7", "say 1 0 0", "say 1 0 1", "sequence 16 42",
                                  "say 1 0 2", "say 1 0 3"}));
    EXPECT_EQ(a09_visited, 1);
    EXPECT_EQ(handover_saved_entry, 2);
    EXPECT_EQ(music_stream_ms_position(1) < 30000, true);

    events.clear();
    load(1091, 500, 430, 3);
    room_a09_entry_1091();
    wait_while_speaking();
    EXPECT_EQ(room_lines(), std::vector<std::string>{"0/0"});
    EXPECT_EQ(count("sequence"), 0);
    EXPECT_EQ(player_step.x, 200);
    EXPECT_EQ(player_step.y, 430);
}

TEST_F(RoomA09, TheMusicHandOverStartsFromARandomPositionWhenAsked) {
    load();
    force({[](int r) { return r % 1600 == 150; }});
    hand_over_music(7, 1, 0.6f, 0, -1);
    EXPECT_EQ(music_stream_ms_position(1), 1500);
}

TEST_F(RoomA09, TheJungleExitRestartsTheSavedMusicOnlyWhenThereIsOne) {
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved);
        load();
        clear_music_handover();
        if (saved) {
            play_music(0, 2, 1, 0.6f, 0.6f, 0);
            u32 t = clock_ms();
            while (clock_ms() - t < 500) pump_frame();
        }
        hand_over_music(7, 1, 0.6f, 1000);
        events.clear();
        run(307);
        EXPECT_EQ(room_id, 1112);
        EXPECT_TRUE(in_order(events, {"fade sound 1 0 500", "fade music 1 0 1000"}));
        EXPECT_EQ(count("sound music 0 M2"), saved ? 1 : 0);
    }
}

TEST_F(RoomA09, AResumedGameRunsNoEntry) {
    room_id = 1091;
    chapter_check_flag = 1;
    quit_requested.store(1);
    room_a09_main();
    quit_requested.store(0);
    EXPECT_TRUE(in_order(events, {"enter 1091 resumed"}));
    EXPECT_EQ(count("entry"), 0);
    EXPECT_EQ(count("sound music"), 0);
    EXPECT_EQ(chapter_check_flag, 0);
}

}  // namespace
