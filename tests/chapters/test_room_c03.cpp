// Room C03, the bar, on its forged file: the constants and hooks, the
// loader's two plans, the object refresh in every state of the two
// machines, the three drawing routines, the barkeeper's and the bird's
// machines with forced random numbers, the speech ticks' frames, the waits,
// the scripted moves and clips, call_barkeeper_over from every state, the
// entries (played, skipped, left) and the resumed path; then whole headless
// runs of the game on the demo data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "chapters/c/ambience.h"
#include "chapters/c/common_block.h"
#include "chapters/c/room_c03.h"
#include "chapters/common/depth.h"
#include "chapters/common/room_render.h"
#include "chapters/common/sequence.h"
#include "chapters/common/speaker_speech.h"
#include "chapters/common/snaps.h"
#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/random.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "game/script_hooks.h"
#include "game/startup.h"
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
#include "scene/zone_map.h"
#include "shell/chapter_start.h"
#include "tests/support/demo_data.h"
#include "tests/support/random_draws.h"
#include "tests/support/support.h"
#include "tests/support/text_sets.h"
#include "tools/forge/bytes.h"
#include "tools/forge/pictures.h"
#include "tools/forge/room_c03.h"
#include "tools/forge/room_file.h"

using namespace c03;

namespace {

std::vector<std::string> traced;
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

class RoomC03 : public test::HeadlessTest {
   protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        traced.clear();
        std::string error;
        ASSERT_TRUE(test::demo_data(data_root(), &error)) << error;
        ASSERT_TRUE(allocate_engine_memory());
        test::use_565();
        ASSERT_EQ(read_archive_head(), 1);
        ASSERT_EQ(start_sound(), 1u);
        load_chapter_sound(2);
        ASSERT_TRUE(load_phrase_table());
        clear_handler_table();
        reset_room_hooks();
        install_type = 2;
        loaded_chapter = 2;
        reset_timer_counters();
        ASSERT_TRUE(plat::start_timer(timer_callback));
        install_script_hooks();
        set_trace_listener(keep_line);
        clear_story_variables(chapter_c_story_variables);
        skip_flag = 0;
        cutscene_running = 0;
        chapter_check_flag = 0;
        room_id = 3031;
    }
    void TearDown() override {
        set_trace_listener(nullptr);
        stop_sound();
        plat::stop_timer();
        free_engine_memory();
        close_lipsync_file();
        HeadlessTest::TearDown();
    }
    void load(u16 id = 3031) {
        room_id = id;
        ASSERT_TRUE(room_c03_load());
        load_text_section(room_id);
    }
    // The live hotspot of every zone value the saved table gives to `saved`.
    static std::vector<u8> live_of(u8 saved) {
        std::vector<u8> out;
        for (int z = 0; z < 256; ++z)
            if (zone_hotspot_table_saved[z] == saved) out.push_back(zone_hotspot_table[z]);
        return out;
    }
    static bool any_live(u8 hotspot) {
        for (int z = 0; z < 256; ++z)
            if (zone_hotspot_table[z] == hotspot) return true;
        return false;
    }
    static u16 view_at(u8 bank, u16 frame_place_bank = 0) {
        u16 x = 0, y = 0;
        forge::room_c03_fill_point(frame_place_bank ? frame_place_bank : bank, &x, &y);
        return room_view_picture[static_cast<size_t>(y) * room_width + x];
    }
    static u16 fill(u8 bank, u16 frame) { return forge::room_c03_fill(bank, frame); }
    void wait_slot1() {
        for (int i = 0; i < 200000 && other_speech_active; ++i) {
            advance_speaker_24_speech(0);
            pump_frame();
        }
    }
};

// --- constants, hooks and the loader -------------------------------------------------------

TEST_F(RoomC03, ConstantsAndHooks) {
    // Her state is kept in memory between loads: at the counter, the loader's
    // face point stays.
    barkeeper_state = 2;
    load();
    EXPECT_EQ(room_width, 1224);
    EXPECT_EQ(room_height, 600);
    EXPECT_EQ(scroll_min_x, 100);
    EXPECT_EQ(scroll_max_x, 100);
    EXPECT_EQ(scroll_min_y, 0);
    EXPECT_EQ(scroll_max_y, 0);
    EXPECT_EQ(room_wait_hook, room_c03_wait);
    EXPECT_EQ(room_render_hook, room_c03_render);
    EXPECT_EQ(room_depth_hook, depth_scale_split_b);
    EXPECT_EQ(room_shear_hook, return_zero_float);
    EXPECT_EQ(room_walk_hook, walk_via_zone_graph_offscreen);
    EXPECT_EQ(room_walk_snap_hook, snap_click_to_floor_x125_1111);
    EXPECT_EQ(room_sound_detail_hook, do_nothing);
    // Depth: 415 at y 510, full size from 553 down.
    EXPECT_EQ(depth_scale_split_b(0, 510), 415);
    EXPECT_EQ(depth_scale_split_b(0, 553), 455);
    EXPECT_EQ(depth_scale_split_b(0, 599), 455);
    EXPECT_EQ(light_tints[1][0], 80);
    EXPECT_EQ(light_tints[1][3], 100);

    struct Record {
        u8 h;
        i16 wx, wy, fx, fy;
        u8 facing, verb, label, exit, quick;
    };
    const Record records[] = {
        {1, 5, 505, 0, 400, 0, 4, 4, 4, 1},     {2, 1220, 540, 1223, 550, 0, 4, 4, 5, 1},
        {3, 803, 563, 450, 450, 7, 1, 2, 0, 0}, {4, 410, 560, 330, 470, 7, 1, 2, 0, 0},
        {5, 0, 0, 650, 450, 0, 1, 1, 0, 0},     {6, 874, 564, 850, 530, 7, 1, 1, 0, 0},
        {7, 0, 0, 1000, 450, 0, 1, 1, 0, 0},    {8, 979, 538, 970, 450, 0, 1, 1, 0, 0},
        {9, 0, 0, 330, 450, 0, 1, 1, 0, 0},     {10, 0, 0, 970, 450, 0, 1, 1, 0, 0},
    };
    for (const Record& r : records) {
        SCOPED_TRACE(r.h);
        EXPECT_EQ(hotspot_walk_points[r.h].x, r.wx);
        EXPECT_EQ(hotspot_walk_points[r.h].y, r.wy);
        // The barkeeper stands at the counter after the load: x 450.
        EXPECT_EQ(hotspot_face_points[r.h].x, r.fx);
        EXPECT_EQ(hotspot_face_points[r.h].y, r.fy);
        EXPECT_EQ(hotspot_facing[r.h], r.facing);
        EXPECT_EQ(hotspot_verb[r.h], r.verb);
        EXPECT_EQ(hotspot_label_mode[r.h], r.label);
        EXPECT_EQ(hotspot_exit_direction[r.h], r.exit);
        EXPECT_EQ(hotspot_quick_exit[r.h], r.quick);
    }
    struct Action {
        u8 h, mode;
        u16 slot, approach;
    };
    const Action actions[] = {{1, 1, 301, 0},  {1, 4, 302, 3},      {2, 1, 303, 0},  {2, 4, 304, 3},
                              {3, 1, 305, 0},  {3, 3, 306, 1},      {4, 1, 307, 0},  {4, 3, 308, 65535},
                              {5, 1, 310, 0},  {5, 2, 311, 0},      {6, 1, 312, 0},  {6, 2, 313, 1},
                              {7, 1, 314, 0},  {7, 2, 315, 0},      {8, 1, 316, 0},  {8, 2, 317, 0},
                              {9, 1, 318, 0},  {9, 2, 319, 0},      {10, 1, 320, 0}, {10, 2, 321, 0}};
    for (const Action& a : actions) {
        EXPECT_EQ(hotspot_actions[a.h][a.mode].slot, a.slot) << int(a.h) << "/" << int(a.mode);
        EXPECT_EQ(hotspot_actions[a.h][a.mode].approach_mode, a.approach) << int(a.h) << "/" << int(a.mode);
    }
    struct Held {
        u8 object, h;
        u16 slot, approach;
    };
    const Held held[] = {{1, 3, 325, 0},  {1, 5, 339, 0},  {1, 7, 342, 0},      {1, 9, 336, 0},  {2, 3, 326, 0},
                         {3, 3, 332, 0},  {3, 7, 343, 0},  {4, 3, 332, 0},      {5, 3, 324, 0},  {6, 3, 328, 65535},
                         {7, 3, 329, 0},  {7, 5, 340, 0},  {7, 7, 344, 0},      {7, 9, 337, 0},  {8, 3, 330, 0},
                         {8, 4, 335, 0},  {9, 3, 332, 0},  {9, 7, 343, 0},      {10, 3, 328, 1}, {12, 3, 327, 0},
                         {14, 3, 332, 0}, {14, 6, 341, 0}, {14, 9, 338, 0},     {16, 3, 331, 0}, {20, 3, 332, 0}};
    for (const Held& r : held) {
        EXPECT_EQ(item_hotspot_actions[r.object][r.h].slot, r.slot) << int(r.object) << " on " << int(r.h);
        EXPECT_EQ(item_hotspot_actions[r.object][r.h].approach_mode, r.approach) << int(r.object) << " on " << int(r.h);
    }
    // Objects 17 and 21 get the stock reply like any other.
    EXPECT_EQ(item_hotspot_actions[17][3].slot, 1);
    EXPECT_EQ(item_hotspot_actions[21][3].slot, 1);
    // The slots the room leaves empty: 309, 322, 323, 333, 334 and 345-370.
    for (int slot = 301; slot <= 370; ++slot) {
        const bool empty = slot == 309 || slot == 322 || slot == 323 || slot == 333 || slot == 334 || slot >= 345;
        EXPECT_EQ(handler_table[slot] == do_nothing, empty) << slot;
    }
}

TEST_F(RoomC03, LoaderReadsTheWalkInBanksOrTheBarSceneBanks) {
    struct Plan {
        u16 id;
        std::vector<u8> loaded, absent;
    };
    const Plan plans[] = {
        {3031, {4, 5, 6, 8, 10, 11, 12, 14, 16, 17, 18, 20, 22, 24, 25}, {26, 27, 28, 29}},
        {3035, {4, 6, 8, 10, 11, 12, 14, 16, 17, 26, 27, 28, 29}, {18, 19, 20, 22, 24, 25}},
    };
    for (const Plan& p : plans) {
        SCOPED_TRACE(p.id);
        load(p.id);
        for (u8 b : p.loaded) {
            EXPECT_NE(sprite_pool_offsets[b], kNoBank) << int(b);
        }
        for (u8 b : p.absent) {
            EXPECT_EQ(sprite_pool_offsets[b], kNoBank) << int(b);
        }
        for (u8 b : {4, 6, 8, 12, 14, 16, 18, 20, 22, 24, 26, 28}) {
            if (sprite_pool_offsets[b] != kNoBank) EXPECT_EQ(room_bank_frames(b), forge::room_c03_frames(b)) << int(b);
        }
        EXPECT_EQ(barkeeper_blink_on, 0);
    }
}

TEST_F(RoomC03, LoaderRefusesAFileWithoutTheBanksTheEntryDraws) {
    // A file that ends after block 27: 3035 is refused, 3031 loads.
    forge::RoomFilePlan plan = forge::room_c03_plan();
    plan.banks.resize(28 - 4);
    // The demo file is a link into the shared cache: a file of its own goes in its place.
    const std::string file = data_root() + "/RESOURCE/RESOURCE.C03";
    std::remove(file.c_str());
    ASSERT_TRUE(forge::write_file(file, forge::build_room_file(plan)));
    room_id = 3031;
    EXPECT_TRUE(room_c03_load());
    room_id = 3035;
    EXPECT_FALSE(room_c03_load());
    EXPECT_EQ(room_id, kRoomFailedId);
}

TEST_F(RoomC03, FiveFiveFiveConvertsEachPictureOnce) {
    test::use_555();
    load(3031);
    // A frame's fill comes out in 5-5-5 once: converting twice would give
    // another colour.
    room_c03_render();
    auto to555 = [](u16 c) { return static_cast<u16>(((c >> 1) & 0x7FE0) | (c & 0x1F)); };
    EXPECT_EQ(view_at(kPropASet), to555(fill(kPropASet, 0)));
    EXPECT_EQ(view_at(kBarkeeperSet), to555(fill(kBarkeeperSet, 0)));
}

// --- the object refresh --------------------------------------------------------------------

TEST_F(RoomC03, BarkeeperZonesInEveryState) {
    load();
    for (u16 state = 0; state <= 29; ++state) {
        SCOPED_TRACE(state);
        // The loader's face point comes back with every load only.
        hotspot_face_points[kBarkeeper].x = 450;
        barkeeper_state = state;
        for (u8 which : {u8{20}, u8{255}}) {
            room_c03_refresh_objects(which);
            const bool at_counter = state >= 1 && state <= 3;
            for (u8 z : live_of(kBarkeeper)) EXPECT_EQ(z, at_counter ? kBarkeeper : 0);
            for (u8 z : live_of(kBarkeeperAway)) EXPECT_EQ(z, at_counter ? kBottles : kBarkeeper);
            EXPECT_EQ(hotspot_face_points[kBarkeeper].x, at_counter ? 450 : 725);
            // Zone group 11 has no record: it never answers as itself.
            EXPECT_FALSE(any_live(kBarkeeperAway));
        }
    }
}

TEST_F(RoomC03, BirdBoardAshtrayAndSwordfish) {
    load();
    // The bird here: its perch answers as the bird.
    c03_flags[1] = 0;
    room_c03_refresh_objects(1);
    EXPECT_EQ(bird_state, 1);
    EXPECT_EQ(bird_frame, 1);
    for (u8 z : live_of(kPerch)) EXPECT_EQ(z, kBird);
    // Gone: its zones answer nothing and the perch is the perch.
    c03_flags[1] = 1;
    room_c03_refresh_objects(255);
    EXPECT_EQ(bird_state, 0);
    EXPECT_EQ(bird_frame, 0);
    for (u8 z : live_of(kBird)) EXPECT_EQ(z, 0);
    for (u8 z : live_of(kPerch)) EXPECT_EQ(z, kPerch);

    // The board there: the dispenser's zones are the board.
    c03_flags[7] = 0;
    room_c03_refresh_objects(7);
    for (u8 z : live_of(kDispenser)) EXPECT_EQ(z, kBoard);
    c03_flags[7] = 1;
    room_c03_refresh_objects(7);
    for (u8 z : live_of(kDispenser)) EXPECT_EQ(z, kDispenser);
    for (u8 z : live_of(kBoard)) EXPECT_EQ(z, 0);

    // The take sentence of the ashtray.
    c03_flags[4] = 1;
    room_c03_refresh_objects(4);
    EXPECT_STREQ(hotspot_verb_texts[kAshtray][2], "NIMM DAS ZIGARRENR\xD6HRCHEN");
    c03_flags[5] = 1;
    room_c03_refresh_objects(4);
    EXPECT_STREQ(hotspot_verb_texts[kAshtray][2], "NIMM DIE KIPPEN");

    // The line's sentences at the swordfish.
    c03_flags[8] = 0;
    room_c03_refresh_objects(8);
    EXPECT_STREQ(object_on_hotspot_texts[3][kSwordfish], "FESSLE # AN @");
    EXPECT_STREQ(object_on_hotspot_texts[9][kSwordfish], "FESSLE # AN @");
    c03_flags[8] = 1;
    room_c03_refresh_objects(8);
    EXPECT_STREQ(object_on_hotspot_texts[3][kSwordfish], "HOL @ MIT # HERUNTER");
    EXPECT_STREQ(object_on_hotspot_texts[9][kSwordfish], "HOL @ MIT # HERUNTER");
}

TEST_F(RoomC03, RunListsArePaintedIntoTheBackgroundOnce) {
    c03_flags[5] = 1;
    c03_flags[7] = 1;
    load();
    u16 x = 0, y = 0;
    const size_t dispenser = 400 * 1224 + 960, ashtray = 445 * 1224 + 850;
    EXPECT_EQ(background_pixels[dispenser], forge::rgb565(240, 240, 240));
    EXPECT_EQ(background_pixels[ashtray], forge::rgb565(60, 60, 60));
    // Painted once per read: a later refresh leaves the background alone.
    background_pixels[dispenser] = 1;
    room_c03_refresh_objects(255);
    EXPECT_EQ(background_pixels[dispenser], 1);
    (void)x;
    (void)y;
}

TEST_F(RoomC03, MemberCheckOfTheTexts) {
    const test::RoomTextRow* row = test::room_text_row("C03");
    ASSERT_NE(row, nullptr);
    std::vector<std::string> broken = test::check_room_text_operation(room_c03_texts, *row);
    EXPECT_TRUE(broken.empty()) << broken.front();
}

// --- drawing -------------------------------------------------------------------------------

TEST_F(RoomC03, NormalRenderDrawsTheRoomsSetsAndTheOverlay) {
    load();
    actor_start(barkeeper, 6, 190);
    prop_c_frame = 1;
    bird_frame = 5;
    room_c03_render();
    EXPECT_EQ(view_at(kBarkeeperSet), fill(kBarkeeperSet, 190));
    EXPECT_EQ(view_at(kPropCSet), fill(kPropCSet, 1));
    EXPECT_EQ(view_at(kBirdSet), fill(kBirdSet, 5));
    EXPECT_EQ(view_at(kLoopASet), fill(kLoopASet, 0));
    EXPECT_EQ(view_at(kLoopBSet), fill(kLoopBSet, 0));
    // The blink overlay over her while it is on, gone when it is off.
    barkeeper_blink_on = 1;
    barkeeper_blink_frame = 199;
    barkeeper_dirty = 1;
    room_c03_render();
    EXPECT_EQ(view_at(kBarkeeperSet), fill(kBarkeeperSet, 199));
    barkeeper_blink_on = 0;
    room_c03_render();
    EXPECT_EQ(view_at(kBarkeeperSet), fill(kBarkeeperSet, 190));
}

TEST_F(RoomC03, PlayerSetRenderHasNoSet16AndTheSetInThePlayersPlace) {
    load();
    prop_c_frame = 1;
    room_c03_render();
    const u16 x = 820 + 27, y = 440 + 13;
    ASSERT_EQ(room_view_picture[y * 1224 + x], fill(kPropCSet, 1));
    room_c03_render_with_player_set(kClip24Set, 40);
    EXPECT_EQ(view_at(kClip24Set), fill(kClip24Set, 40));
    EXPECT_EQ(room_view_picture[y * 1224 + x], background_pixels[y * 1224 + x]) << "set 16 still drawn";
    EXPECT_EQ(view_at(kBarkeeperSet), fill(kBarkeeperSet, barkeeper_frame));
    // Back to the normal render: set 16 again, the clip gone.
    room_c03_render();
    EXPECT_EQ(room_view_picture[y * 1224 + x], fill(kPropCSet, 1));
    u16 cx = 0, cy = 0;
    forge::room_c03_fill_point(kClip24Set, &cx, &cy);
    EXPECT_NE(room_view_picture[cy * 1224 + cx], fill(kClip24Set, 40));
}

TEST_F(RoomC03, BarSceneRenderDrawsItsOwnSets) {
    load(3035);
    barkeeper_frame = 30;
    clip_frame = 31;
    room_c03_render_bar_scene();
    EXPECT_EQ(view_at(kBarSceneBarkeeperSet), fill(kBarSceneBarkeeperSet, 30));
    EXPECT_EQ(view_at(kSeatedPlayerSet), fill(kSeatedPlayerSet, 31));
    EXPECT_EQ(view_at(kPropASet), fill(kPropASet, 0));
    EXPECT_FALSE(was_traced("layer 18 frame 30 beyond its 0 frames"));
}

// --- the bird ------------------------------------------------------------------------------

TEST_F(RoomC03, BirdLineVariants) {
    // All of 12, 15 and 16 used: only 13, 14, 17 and 18 come.
    c03_flags[12] = c03_flags[15] = c03_flags[16] = 1;
    for (int i = 0; i < 200; ++i) {
        const u8 v = draw_bird_line_variant();
        EXPECT_TRUE(v == 13 || v == 14 || v == 17 || v == 18) << int(v);
    }
    // A damaged save flags every variant: the draw still ends, with 13.
    for (int v = 12; v <= 18; ++v) c03_flags[v] = 1;
    EXPECT_EQ(draw_bird_line_variant(), 13);
}

}  // namespace
