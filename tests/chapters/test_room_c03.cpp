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
#include "engine/present.h"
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
#include "tools/forge/sprite_file.h"

using namespace c03;

namespace {

// Every line the trace listener has received, in order. SetUp empties it, and several tests clear
// it again between steps so that `was_traced`, `count_prefix` and `lines_said` see only what the
// latest step traced.
std::vector<std::string> traced;
// Skip at the n-th room line said (0: never); quit at a line beginning with a text.
int skip_at_line = 0;
// Counts the "say 1 " lines seen while `skip_at_line` is non-zero. Tests reset it before each
// skipped run because the match is an exact `++lines_seen == skip_at_line`. For example, with
// `skip_at_line` 3 the third room line raises `skip_flag`, and the fourth line passes the count
// without raising it again.
int lines_seen = 0;
// A prefix. When a traced line starts with it, `quit_requested` is set; an empty string turns the
// check off.
std::string quit_at;
// A video that leaves the game: room_id 255 when a line beginning with this is traced.
std::string leave_at;
// The listener SetUp installs. It stores the line first, then tests the three triggers against
// that stored copy, then passes the line on to the headless platform, so script commands such as
// "until ... dialogue" or "until ... leave" still see every line while a test is listening.
void keep_line(const char* line) {
    traced.emplace_back(line);
    // `rfind(prefix, 0) == 0` is a starts-with test: the search may begin only at position 0, so a
    // match further into the line does not count.
    if (!leave_at.empty() && traced.back().rfind(leave_at, 0) == 0) room_id = kRoomQuit;
    // Only lines whose first six characters are "say 1 " are counted. `skip_at_line` 0
    // short-circuits before the counter moves, so with no skip planned `lines_seen` stays 0.
    if (skip_at_line && std::strncmp(line, "say 1 ", 6) == 0 && ++lines_seen == skip_at_line) skip_flag = 1;
    if (!quit_at.empty() && traced.back().rfind(quit_at, 0) == 0) quit_requested = 1;
    // Forwarding after the checks means a trigger set here is already in place when a headless
    // script reacts to the same line.
    plat::headless::script_trace_line(line);
}
// Whole-line equality, unlike `count_prefix`, which only needs the start of a line to match.
bool was_traced(const std::string& line) { return std::find(traced.begin(), traced.end(), line) != traced.end(); }
// Counts stored lines that begin with `head`, for example every "video " line, or every "sound
// voice 1 " line of a step.
int count_prefix(const std::string& head) {
    return static_cast<int>(
        std::count_if(traced.begin(), traced.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; }));
}
// The room lines said, as "p/v", in order.
std::vector<std::string> lines_said() {
    // Builds "p/v" from the two numbers after "say 1 ". A line "say 1 9 14 ..." gives "9/14", and
    // anything after the second number is ignored.
    std::vector<std::string> out;
    for (const std::string& l : traced) {
        // Lines of any other kind, including speech in modes other than 1, are left out.
        if (l.rfind("say 1 ", 0) != 0) continue;
        std::istringstream in(l.substr(6));
        int p = 0, v = 0;
        in >> p >> v;
        out.push_back(std::to_string(p) + "/" + std::to_string(v));
    }
    return out;
}

// Fixture for the direct tests. Each test gets a fresh demo data tree, allocated engine memory, a
// 5-6-5 display, the archive head, sound with chapter 2's samples, the phrase table, cleared
// handlers and hooks, a running timer and the script hooks. Traces are routed to `keep_line`.
// Because the room's state lives in globals, SetUp also resets the flags and story variables that
// earlier tests may have left set.
class RoomC03 : public test::HeadlessTest {
   protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        traced.clear();
        std::string error;
        // The demo data must exist before the archive head and sound are read below; on failure
        // the forge's error text is shown.
        ASSERT_TRUE(test::demo_data(data_root(), &error)) << error;
        ASSERT_TRUE(allocate_engine_memory());
        // The 5-6-5 pixel format is the default. `FiveFiveFive` switches to 5-5-5 itself before it
        // loads.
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
        // The timer feeds the clock that the timed waits and the machine wait bound count.
        ASSERT_TRUE(plat::start_timer(timer_callback));
        install_script_hooks();
        // Installed after the hooks and the timer, so every trace from here on is stored in
        // `traced`.
        set_trace_listener(keep_line);
        // These globals survive from one test to the next, so each one is reset here rather than
        // trusted to start at 0.
        skip_at_line = lines_seen = 0;
        quit_at.clear();
        leave_at.clear();
        clear_story_variables(chapter_c_story_variables);
        skip_flag = 0;
        cutscene_running = 0;
        chapter_check_flag = 0;
        // The walk-in plan is the default. `load` can pick another id.
        room_id = 3031;
    }
    // The listener goes first, so lines traced while sound, the timer and memory shut down never
    // reach `traced` or the triggers.
    void TearDown() override {
        set_trace_listener(nullptr);
        stop_sound();
        plat::stop_timer();
        free_engine_memory();
        close_lipsync_file();
        HeadlessTest::TearDown();
    }
    // `room_id` is set before the loader runs because the loader chooses its bank plan from it
    // (3031 and 3035 load different banks). An ASSERT failure inside this helper returns only from
    // `load`, not from the calling test.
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
    // True if any zone value currently answers as `hotspot`. The tests use it to check that a
    // hotspot has no live zone at all.
    static bool any_live(u8 hotspot) {
        for (int z = 0; z < 256; ++z)
            if (zone_hotspot_table[z] == hotspot) return true;
        return false;
    }
    // Reads the view pixel at the point where the forge placed `bank`'s fill. A non-zero
    // `frame_place_bank` reads at that bank's point instead. The index is row times `room_width`
    // plus column.
    static u16 view_at(u8 bank, u16 frame_place_bank = 0) {
        u16 x = 0, y = 0;
        forge::room_c03_fill_point(frame_place_bank ? frame_place_bank : bank, &x, &y);
        return room_view_picture[static_cast<size_t>(y) * room_width + x];
    }
    // The colour the forge filled frame `frame` of `bank` with, so a view pixel shows which frame
    // of which set was drawn there.
    static u16 fill(u8 bank, u16 frame) { return forge::room_c03_fill(bank, frame); }
    // Runs slot 1's line to its end: advance the speech, then pump a frame, until
    // `other_speech_active` clears. The 200000-round bound means a stuck line ends the loop and
    // fails a later expectation instead of hanging the run.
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
    // `barkeeper_state` 2 is set just above, before the load. At the counter the loader's face
    // point of x 450 stays (the table below expects it), because the refresh moves it to 725 only
    // in the states away from the counter.
    load();
    // The forged room is 1224 by 600 pixels. The scroll limits are fixed at 100 on x and 0 on y.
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
    // The same 455 at y 553 and at y 599 shows the scale is held at full size below 553, not
    // extrapolated.
    EXPECT_EQ(depth_scale_split_b(0, 553), 455);
    EXPECT_EQ(depth_scale_split_b(0, 599), 455);
    EXPECT_EQ(light_tints[1][0], 80);
    EXPECT_EQ(light_tints[1][3], 100);

    // One row per hotspot: the walk point, the face point, the facing, the verb, the label mode,
    // the exit direction and the quick-exit flag. Hotspots 5, 7, 9 and 10 have walk point (0, 0).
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
    // `SCOPED_TRACE` names the hotspot in every failure inside the loop.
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
    // One row per hotspot and action mode: the handler slot the action calls and its approach
    // mode. 65535 appears as an approach mode (hotspot 4, mode 3).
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
    // One row per held object used on a hotspot: the handler slot in
    // `item_hotspot_actions[object][hotspot]` and its approach mode. Some pairs share a slot; for
    // example, objects 3, 4, 9, 14 and 20 on hotspot 3 all give 332.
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
        // The handler table is checked from slot 301 through 370. A slot listed here must hold
        // `do_nothing`, and any other slot in the range must hold something else.
        const bool empty = slot == 309 || slot == 322 || slot == 323 || slot == 333 || slot == 334 || slot >= 345;
        EXPECT_EQ(handler_table[slot] == do_nothing, empty) << slot;
    }
}

// The two load plans: 3031 reads the walk-in banks and 3035 reads the bar scene banks. The test
// checks both which banks got a pool offset and, for the even banks present, that the frame count
// matches what the forge wrote.
TEST_F(RoomC03, LoaderReadsTheWalkInBanksOrTheBarSceneBanks) {
    struct Plan {
        u16 id;
        std::vector<u8> loaded, absent;
    };
    // 3031 loads banks 18 to 25 but none of 26 to 29. 3035 is the reverse: it loads 26 to 29 and
    // leaves out 18, 19, 20, 22, 24 and 25. Banks 4 to 17 are common to both plans.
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
        // Banks a plan skipped are passed over here; their absence was already checked above.
        for (u8 b : {4, 6, 8, 12, 14, 16, 18, 20, 22, 24, 26, 28}) {
            if (sprite_pool_offsets[b] == kNoBank) continue;
            EXPECT_EQ(room_bank_frames(b), forge::room_c03_frames(b)) << int(b);
        }
        // Each load leaves the blink overlay off, whatever plan it read.
        EXPECT_EQ(barkeeper_blink_on, 0);
    }
}

TEST_F(RoomC03, LoaderRefusesAFileWithoutTheBanksTheEntryDraws) {
    // A file that ends after block 27: 3035 is refused, 3031 loads.
    forge::RoomFilePlan plan = forge::room_c03_plan();
    // `plan.banks[i]` holds bank `i + 4` (write_stacked indexes it the same way), so resizing to
    // 24 entries keeps banks 4 through 27 and drops 28 and 29.
    plan.banks.resize(28 - 4);
    // The demo file is a link into the shared cache: a file of its own goes in its place.
    const std::string file = data_root() + "/RESOURCE/RESOURCE.C03";
    std::remove(file.c_str());
    // The loader reads this shortened file for both ids below.
    ASSERT_TRUE(forge::write_file(file, forge::build_room_file(plan)));
    room_id = 3031;
    EXPECT_TRUE(room_c03_load());
    room_id = 3035;
    // Refusing a load sets `room_id` to `kRoomFailedId`, which the next line checks.
    EXPECT_FALSE(room_c03_load());
    EXPECT_EQ(room_id, kRoomFailedId);
}

TEST_F(RoomC03, FiveFiveFiveConvertsEachPictureOnce) {
    test::use_555();
    load(3031);
    // A frame's fill comes out in 5-5-5 once: converting twice would give
    // another colour.
    room_c03_render();
    // Converts a 5-6-5 colour to 5-5-5. Blue stays in the low five bits, and red and green shift
    // down one place, losing green's lowest bit. For example, 0xFFFF shifts to 0x7FFF, the mask
    // gives 0x7FE0, and adding blue's 0x1F gives 0x7FFF. Converting a second time would shift red
    // again, so the expectations below fail if a picture is converted twice.
    auto to555 = [](u16 c) { return static_cast<u16>(((c >> 1) & 0x7FE0) | (c & 0x1F)); };
    EXPECT_EQ(view_at(kPropASet), to555(fill(kPropASet, 0)));
    EXPECT_EQ(view_at(kBarkeeperSet), to555(fill(kBarkeeperSet, 0)));
}

// --- the object refresh --------------------------------------------------------------------

TEST_F(RoomC03, BarkeeperZonesInEveryState) {
    // A refresh must not leave any zone answering as `kBarkeeperAway`, starting with the state
    // right after the load.
    load();
    EXPECT_FALSE(any_live(kBarkeeperAway)) << "after the load";
    for (u16 state = 0; state <= 29; ++state) {
        SCOPED_TRACE(state);
        // The loader's face point comes back with every load only.
        hotspot_face_points[kBarkeeper].x = 450;
        barkeeper_state = state;
        // Each state is refreshed twice: once with object 20 and once with 255. Both calls must
        // give the same zones.
        for (u8 which : {u8{20}, u8{255}}) {
            room_c03_refresh_objects(which);
            // States 1 to 3 count as at the counter. There, her zones answer as `kBarkeeper`, the
            // away zones as `kBottles`, and the face point stays at 450. In every other state her
            // own zones answer nothing, the away zones answer as her, and the face point moves to
            // 725.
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
    // With flag 1 clear, the refresh puts the bird in state 1 and frame 1.
    room_c03_refresh_objects(1);
    EXPECT_EQ(bird_state, 1);
    EXPECT_EQ(bird_frame, 1);
    for (u8 z : live_of(kPerch)) EXPECT_EQ(z, kBird);
    // Gone: its zones answer nothing and the perch is the perch.
    c03_flags[1] = 1;
    // With flag 1 set, the refresh gives state 0 and frame 0: no zone answers as the bird, and the
    // perch answers as itself again.
    room_c03_refresh_objects(255);
    EXPECT_EQ(bird_state, 0);
    EXPECT_EQ(bird_frame, 0);
    for (u8 z : live_of(kBird)) EXPECT_EQ(z, 0);
    for (u8 z : live_of(kPerch)) EXPECT_EQ(z, kPerch);
    // Not drawn: frame 0 stays, her machine's ticks leave it.
    room_c03_render();
    u16 bx = 0, by = 0;
    forge::room_c03_fill_point(kBirdSet, &bx, &by);
    // The view pixel at the bird's fill point equals the background there, so frame 0 in state 0
    // draws nothing.
    EXPECT_EQ(room_view_picture[by * 1224 + bx], background_pixels[by * 1224 + bx]);
    // Twenty ticks in state 0 move neither the bird's state nor its frame.
    for (int i = 0; i < 20; ++i) actor_step(bird);
    EXPECT_EQ(bird_state, 0);
    EXPECT_EQ(bird_frame, 0);

    // The board there: the dispenser's zones are the board.
    c03_flags[7] = 0;
    // Flag 7 decides whom the dispenser's zones answer as: the board while the flag is clear, the
    // dispenser once it is set, and then no zone answers as the board.
    room_c03_refresh_objects(7);
    for (u8 z : live_of(kDispenser)) EXPECT_EQ(z, kBoard);
    c03_flags[7] = 1;
    room_c03_refresh_objects(7);
    for (u8 z : live_of(kDispenser)) EXPECT_EQ(z, kDispenser);
    for (u8 z : live_of(kBoard)) EXPECT_EQ(z, 0);

    // The take sentence of the ashtray.
    c03_flags[4] = 1;
    // The ashtray's take sentence is rebuilt from flags 4 and 5 on each refresh, so setting flag 5
    // and refreshing again swaps the text.
    room_c03_refresh_objects(4);
    EXPECT_STREQ(hotspot_verb_texts[kAshtray][2], "NIMM DAS ZIGARRENR\xD6HRCHEN");
    c03_flags[5] = 1;
    room_c03_refresh_objects(4);
    EXPECT_STREQ(hotspot_verb_texts[kAshtray][2], "NIMM DIE KIPPEN");

    // The line's sentences at the swordfish.
    c03_flags[8] = 0;
    // Flag 8 chooses which sentence held objects 3 and 9 show on the swordfish. Both objects get
    // the same text in each case.
    room_c03_refresh_objects(8);
    EXPECT_STREQ(object_on_hotspot_texts[3][kSwordfish], "FESSLE # AN @");
    EXPECT_STREQ(object_on_hotspot_texts[9][kSwordfish], "FESSLE # AN @");
    c03_flags[8] = 1;
    room_c03_refresh_objects(8);
    EXPECT_STREQ(object_on_hotspot_texts[3][kSwordfish], "HOL @ MIT # HERUNTER");
    EXPECT_STREQ(object_on_hotspot_texts[9][kSwordfish], "HOL @ MIT # HERUNTER");
}

TEST_F(RoomC03, RunListsArePaintedIntoTheBackgroundOnce) {
    // Both flags are set before the load because the loader paints the run lists into the
    // background while it reads the room.
    c03_flags[5] = 1;
    c03_flags[7] = 1;
    load();
    u16 x = 0, y = 0;
    // Background indices of the two checked points: (960, 400) for the dispenser and (850, 445)
    // for the ashtray, each as row times 1224 plus column.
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
    // The expected text row for C03 comes from the support tables; `check_room_text_operation`
    // returns one entry for each mismatch it finds.
    const test::RoomTextRow* row = test::room_text_row("C03");
    ASSERT_NE(row, nullptr);
    std::vector<std::string> broken = test::check_room_text_operation(room_c03_texts, *row);
    // `front()` is reached only when the expectation fails, because gtest streams the message only
    // on failure, and then the vector is not empty.
    EXPECT_TRUE(broken.empty()) << broken.front();
}

// --- drawing -------------------------------------------------------------------------------

TEST_F(RoomC03, NormalRenderDrawsTheRoomsSetsAndTheOverlay) {
    load();
    // State 6 with frame 190 gives the drawn frame that the first checks expect.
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
    // The dirty flag is raised along with the overlay so this render redraws her set and shows the
    // overlay frame 199.
    barkeeper_dirty = 1;
    room_c03_render();
    EXPECT_EQ(view_at(kBarkeeperSet), fill(kBarkeeperSet, 199));
    barkeeper_blink_on = 0;
    room_c03_render();
    EXPECT_EQ(view_at(kBarkeeperSet), fill(kBarkeeperSet, 190));
    // Her frames go past 255.
    barkeeper_frame = 690;
    room_c03_render();
    EXPECT_EQ(view_at(kBarkeeperSet), fill(kBarkeeperSet, 690));
}

TEST_F(RoomC03, RenderDrawsOnlyWhenASetChanged) {
    load();
    // The player is placed at (600, 560); the two renders after that settle the view so that the
    // cases below start with nothing pending.
    walk_to(600, 560, 4, 0, -1);
    room_c03_render();
    room_c03_render();
    u16 x = 0, y = 0;
    forge::room_c03_fill_point(kBarkeeperSet, &x, &y);
    const size_t at = static_cast<size_t>(y) * 1224 + x;
    // Each case changes one thing, renders, and says whether the view at her fill point must be
    // redrawn.
    struct Case {
        const char* what;
        void (*change)();
        bool draws;
    } cases[] = {
        {"nothing", [] {}, false},
        {"the overlay shown", [] { barkeeper_blink_on = 1, barkeeper_blink_frame = 199; }, true},
        {"nothing again", [] {}, false},
        {"the overlay gone", [] { barkeeper_blink_on = 0; }, true},
        {"her machine's frame", [] { actor_step(barkeeper); }, true},
        {"a loop's flag", [] { loop_b_dirty = 1; }, true},
        {"a prop's frame", [] { prop_b_frame = 2; }, true},
    };
    // She is started in state 2 at frame 10 and drawn once, so the "her machine's frame" case
    // steps from a known frame.
    actor_start(barkeeper, 2, 10);
    room_c03_render();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The marker 1 is written before every change. If the pixel is still 1 after the render,
        // nothing was drawn there.
        room_view_picture[at] = 1;
        c.change();
        room_c03_render();
        EXPECT_EQ(room_view_picture[at] != 1, c.draws);
    }
}

// The drawing order: every set stacked on one place as a square, each set a
// size of its own (the overlay set 18 is the same set, so it has its size),
// and the clip set in the player's place among them. A point at distance d
// from the middle shows the set drawn last of those whose square reaches it.
class RoomC03Order : public RoomC03 {
   protected:
    // The centre that every forged square shares.
    static constexpr int kMidX = 600, kMidY = 300;
    // 0x0841 is one step in each of the three 5-6-5 channels, so each even bank gets its own
    // value: bank 6 gives 3 × 0x0841 = 0x18C3 and bank 4 gives 0x1082.
    static u16 colour_of(u8 bank) { return static_cast<u16>(0x0841 * (bank / 2)); }
    // The half side of each bank's square. Sets 18 and 28 share 36, and 24 and 26 share 12; a bank
    // not listed gets 0, that is, no square.
    static int half_of(u8 bank) {
        switch (bank) {
            case 6: return 40;
            case 18: return 36;
            case 28: return 36;
            case 8: return 32;
            case 12: return 28;
            case 14: return 24;
            case 16: return 20;
            case 4: return 16;
            case 24: return 12;
            case 26: return 12;
            default: return 0;
        }
    }
    // Replaces each listed bank with a set whose every frame is the same filled square around
    // (600, 300), one run per row. The frame count is kept at the forge's count so every frame
    // number the machines use still exists. The file then replaces the demo link, as in the loader
    // test.
    void write_stacked() {
        forge::RoomFilePlan plan = forge::room_c03_plan();
        for (u8 bank : {4, 6, 8, 12, 14, 16, 18, 24, 26, 28}) {
            const int h = half_of(bank);
            forge::SpriteFrame f;
            f.x = static_cast<u16>(kMidX - h);
            f.width = static_cast<u16>(2 * h);
            f.top = static_cast<u16>(kMidY - h);
            f.last_row = static_cast<u16>(kMidY + h - 1);
            for (int r = 0; r < 2 * h; ++r) {
                forge::SpriteRun run;
                run.x = f.x;
                run.y = static_cast<u16>(f.top + r);
                run.colours.assign(static_cast<size_t>(2 * h), colour_of(bank));
                f.runs.push_back(run);
            }
            // The same bank-to-index rule: `bank - 4`.
            plan.banks[bank - 4] = forge::build_sprite_set(std::vector<forge::SpriteFrame>(forge::room_c03_frames(bank), f));
        }
        const std::string file = data_root() + "/RESOURCE/RESOURCE.C03";
        std::remove(file.c_str());
        ASSERT_TRUE(forge::write_file(file, forge::build_room_file(plan)));
    }
    // What a point at distance d (in x) from the middle shows for an order.
    static u16 expected(const std::vector<u8>& order, int d) {
        u16 shown = 0xDEAD;
        for (u8 bank : order)
            if (d < half_of(bank)) shown = colour_of(bank);
        return shown;
    }
    void check(const std::vector<u8>& order) {
        // Every even distance from 0 to 38 along row 300, right of the centre. Distances no square
        // reaches are skipped.
        for (int d = 0; d < 40; d += 2) {
            const u16 want = expected(order, d);
            if (want == 0xDEAD) continue;
            EXPECT_EQ(room_view_picture[static_cast<size_t>(kMidY) * 1224 + kMidX + d], want) << "at " << d;
        }
    }
};

TEST_F(RoomC03Order, EachRenderDrawsInItsOrder) {
    write_stacked();
    load(3031);
    walk_to(200, 560, 4, 0, -1);  // the player away from the stack
    barkeeper_blink_on = 0;
    room_c03_render();
    // The normal render draws 6, then the overlay set 18, then 8, 12, 14, 16 and 4 last.
    check({6, 18, 8, 12, 14, 16, 4});
    room_c03_render_with_player_set(kClip24Set, 0);
    // With a clip set in the player's place the order changes: 12 comes first, and 24 is drawn
    // last.
    check({12, 6, 18, 14, 8, 4, 24});
    // Loading 3035 reads the same stacked file with the bar scene plan, whose render draws 26
    // last.
    load(3035);
    room_c03_render_bar_scene();
    check({12, 6, 14, 8, 4, 28, 26});
}

TEST_F(RoomC03, PlayerSetRenderHasNoSet16AndTheSetInThePlayersPlace) {
    load();
    prop_c_frame = 1;
    room_c03_render();
    // A point inside set 16's frame 1. The ASSERT confirms it is drawn before the player-set
    // render is tested.
    const u16 x = 820 + 27, y = 440 + 13;
    ASSERT_EQ(room_view_picture[y * 1224 + x], fill(kPropCSet, 1));
    room_c03_render_with_player_set(kClip24Set, 40);
    EXPECT_EQ(view_at(kClip24Set), fill(kClip24Set, 40));
    // The player-set render leaves set 16 out, so the background shows there again.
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
    // The bar scene draws frame 30 on its own set, so the loader's set 18 must not be asked for a
    // frame it lacks.
    EXPECT_FALSE(was_traced("layer 18 frame 30 beyond its 0 frames"));
}

// --- the bird ------------------------------------------------------------------------------

TEST_F(RoomC03, BirdLineVariants) {
    // All of 12, 15 and 16 used: only 13, 14, 17 and 18 come.
    c03_flags[12] = c03_flags[15] = c03_flags[16] = 1;
    // 200 draws with variants 12, 15 and 16 flagged as used must give only unused ones.
    for (int i = 0; i < 200; ++i) {
        const u8 v = draw_bird_line_variant();
        EXPECT_TRUE(v == 13 || v == 14 || v == 17 || v == 18) << int(v);
    }
    // A damaged save flags every variant: the draw still ends, with 13.
    for (int v = 12; v <= 18; ++v) c03_flags[v] = 1;
    // With all seven variants flagged, the draw still returns, and gives 13.
    EXPECT_EQ(draw_bird_line_variant(), 13);
}


// --- the machines --------------------------------------------------------------------------

bool in_order_said(const std::vector<std::string>& said, const std::vector<std::string>& wanted) {
    size_t at = 0;
    for (const std::string& l : said)
        if (at < wanted.size() && l == wanted[at]) ++at;
    return at == wanted.size();
}

// A draw that must come out as `v` modulo `n`.
test::Draw mod_is(int n, int v) {
    return [n, v](int r) { return r % n == v; };
}
test::Draw mod_not(int n, int v) {
    return [n, v](int r) { return r % n != v; };
}
test::Draw mod_below(int n, int v) {
    return [n, v](int r) { return r % n < v; };
}
// An effect or room sample started since the mark.
bool sound_since(size_t mark, const std::string& tail) {
    for (size_t i = mark; i < traced.size(); ++i) {
        const std::string& l = traced[i];
        if ((l.rfind("sound effect ", 0) == 0 || l.rfind("sound room ", 0) == 0) && l.size() >= tail.size() &&
            l.compare(l.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    }
    return false;
}
// Any effect or room sound at all since `mark`, whatever its sample. The cases that expect silence
// use this.
bool any_sound_since(size_t mark) {
    for (size_t i = mark; i < traced.size(); ++i)
        if (traced[i].rfind("sound effect ", 0) == 0 || traced[i].rfind("sound room ", 0) == 0) return true;
    return false;
}
// Every pool tick flag raised: the 1-second consumer of the listening state among them.
void raise_room_ticks() {
    // The value 2 is stored in every flag, not 1, in the same way for each tick flag in the pool.
    for (auto& f : room_tick_flags) f.store(2);
}

// One single-step case: the start state and frame, the draws to force in order, the busy flag, the
// state and frame expected after one step, and the tail of the sound it must start.
struct MachineCase {
    const char* what;
    u16 state, frame;
    std::vector<test::Draw> draws;
    u8 busy;
    u16 want_state, want_frame;
    const char* sound;  // "" none, else the tail of the sound line (" S171", " G22")
};

TEST_F(RoomC03, BarkeeperStepsEveryState) {
    load();
    const std::vector<MachineCase> cases = {
        {"idle to the wiping", 1, 0, {mod_not(10, 0)}, 0, 2, 0, ""},
        {"idle to the glass", 1, 0, {mod_is(10, 0)}, 0, 3, 34, ""},
        {"busy: to the customer", 1, 0, {mod_below(100, 50)}, 1, 4, 83, ""},
        {"busy: the short way", 1, 70, {[](int r) { return r % 100 >= 50; }}, 1, 5, 83, ""},
        {"counter sound", 2, 7, {mod_not(10, 0), mod_is(2, 1)}, 0, 2, 8, " S172"},
        {"counter sound left out", 2, 7, {mod_is(10, 0)}, 0, 2, 8, ""},
        {"wiping ends", 2, 33, {}, 0, 1, 0, ""},
        {"glass ends", 3, 82, {}, 0, 1, 0, ""},
        {"glass clinks", 4, 107, {mod_is(2, 0)}, 0, 4, 108, " S208"},
        {"first step", 4, 113, {mod_is(4, 1)}, 0, 4, 114, " G23"},
        {"last step", 4, 149, {mod_is(4, 3)}, 0, 4, 150, " G25"},
        {"tap", 4, 152, {}, 0, 4, 153, " S185"},
        {"pour", 4, 157, {}, 0, 4, 158, " S186"},
        {"tap again", 4, 159, {}, 0, 4, 160, " S185"},
        {"at the customer", 4, 189, {mod_is(5, 2)}, 0, 6, 190, ""},
        {"short way glass", 5, 107, {mod_is(2, 1)}, 0, 5, 108, " S209"},
        {"short way jumps", 5, 136, {}, 0, 5, 515, ""},
        {"short way step", 5, 516, {mod_is(4, 0)}, 0, 5, 517, " G22"},
        {"short way ends", 5, 556, {mod_is(5, 0)}, 0, 6, 190, ""},
        {"listening move", 7, 254, {}, 0, 7, 255, ""},
        {"listening move ends", 7, 255, {}, 0, 8, 256, ""},
        {"wipe", 8, 260, {}, 0, 8, 261, ""},
        {"wipe ends", 8, 289, {}, 0, 9, 290, ""},
        {"back to listening", 9, 296, {mod_is(5, 4)}, 0, 6, 190, ""},
        {"move 10 ends", 10, 345, {mod_is(5, 1)}, 0, 6, 190, ""},
        {"bottle", 11, 364, {}, 0, 11, 365, " S211"},
        {"bottle opened", 11, 399, {}, 0, 11, 400, " S212"},
        {"bottle poured", 11, 417, {}, 0, 11, 418, " S213"},
        {"move 11 ends", 11, 435, {}, 0, 12, 435, ""},
        {"move 13 ends", 13, 465, {}, 0, 6, 190, ""},
        {"move 14 ends", 14, 473, {}, 0, 15, 473, ""},
        {"photo given back", 16, 490, {}, 0, 16, 491, " S187"},
        {"photo back down", 16, 504, {}, 0, 16, 505, " S188"},
        {"move 16 ends", 16, 514, {}, 0, 6, 190, ""},
        {"move 17 ends", 17, 618, {}, 0, 18, 618, ""},
        {"away: a step", 19, 639, {mod_is(4, 2)}, 0, 19, 640, " G24"},
        {"away: bottles", 19, 647, {mod_is(4, 3)}, 0, 19, 648, " G41"},
        {"away", 19, 651, {}, 0, 0, 651, ""},
        {"photo put down", 20, 573, {}, 0, 20, 574, " S188"},
        {"move 20 ends", 20, 580, {mod_is(5, 0)}, 0, 6, 190, ""},
        {"fetch jumps", 21, 319, {}, 0, 21, 652, ""},
        {"fetch ends", 21, 656, {}, 0, 22, 657, ""},
        {"move 23 ends", 23, 671, {}, 0, 24, 672, ""},
        {"move 25 ends", 25, 688, {}, 0, 26, 689, ""},
        {"26 holds", 26, 689, {}, 0, 26, 689, ""},
        {"move 27 ends", 27, 692, {}, 0, 28, 693, ""},
        {"move 29 counts down", 29, 693, {}, 0, 29, 692, ""},
        {"move 29 ends", 29, 690, {}, 0, 26, 689, ""},
        {"0 holds", 0, 651, {}, 0, 0, 651, ""},
    };
    // Each case sets the machine directly and takes exactly one step, so cases do not depend on
    // one another.
    for (const MachineCase& c : cases) {
        SCOPED_TRACE(c.what);
        barkeeper_state = c.state;
        barkeeper_frame = c.frame;
        barkeeper_busy = c.busy;
        // A pause left by an earlier case would hold the machine in place.
        barkeeper_pause_count = 0;
        for (i8 v = 0; v < EFFECT_VOICES; ++v) stop_effect(v);  // no time passes: free the voices
        // Cases without draws force nothing; any draw they make then comes from the normal
        // generator.
        if (!c.draws.empty()) test::force(c.draws);
        const size_t mark = traced.size();
        actor_step(barkeeper);
        EXPECT_EQ(barkeeper_state, c.want_state);
        EXPECT_EQ(barkeeper_frame, c.want_frame);
        // An empty sound text means the step must start no effect or room sound at all.
        if (*c.sound)
            EXPECT_TRUE(sound_since(mark, c.sound)) << c.sound;
        else
            EXPECT_FALSE(any_sound_since(mark));
    }
    // Busy is a global; it is cleared so the next test starts idle.
    barkeeper_busy = 0;
}

TEST_F(RoomC03, BarkeeperEndsItsWalksWithTheirProps) {
    load();
    struct Case {
        u16 state, frame;
        // The last step of a walk draws the pause; a draw of -1 means that step draws nothing.
        int draw;  // the pause's draw % 5
        u8 prop_a, prop_b;
        u8 pause;
    } cases[] = {{4, 189, 2, 1, 0, 10}, {5, 136, -1, 1, 0, 0}, {5, 556, 4, 0, 0, 12}, {9, 296, 0, 0, 0, 8},
                 {20, 580, 3, 0, 2, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        prop_a_frame = prop_b_frame = 0;
        barkeeper_pause_count = 0;
        barkeeper_state = c.state;
        barkeeper_frame = c.frame;
        // The forced value modulo 5 picks the pause. For example, state 4 at frame 189 with draw 2
        // leaves a pause of 10.
        if (c.draw >= 0) test::force({mod_is(5, c.draw)});
        actor_step(barkeeper);
        EXPECT_EQ(prop_a_frame, c.prop_a);
        EXPECT_EQ(prop_b_frame, c.prop_b);
        EXPECT_EQ(barkeeper_pause_count, c.pause);
    }
    // Move 11 puts set 16's frame 1 at its end, 16 takes set 14 back to 0.
    prop_c_frame = 0;
    barkeeper_state = 11;
    barkeeper_frame = 434;
    actor_step(barkeeper);
    // Move 11 ends by setting set 16's frame to 1; state 16 at frame 488 sets prop B back to 0.
    EXPECT_EQ(prop_c_frame, 1);
    prop_b_frame = 1;
    barkeeper_state = 16;
    barkeeper_frame = 488;
    actor_step(barkeeper);
    EXPECT_EQ(prop_b_frame, 0);
}

TEST_F(RoomC03, BarkeeperBlinksPausesAndRepeats) {
    load();
    struct Blink {
        u16 state, frame, overlay;
    } blinks[] = {{6, 190, 199}, {12, 435, 444}, {15, 473, 482}, {18, 618, 627},
                  {22, 657, 666}, {24, 672, 681}, {28, 693, 702}};
    for (const Blink& b : blinks) {
        SCOPED_TRACE(b.state);
        barkeeper_busy = 1;  // state 6 keeps listening
        barkeeper_state = b.state;
        barkeeper_frame = b.frame;
        barkeeper_blink_on = 0;
        // A draw that is not a multiple of 25 leaves the overlay off; the next step is forced to a
        // multiple of 25 and shows it.
        test::force({mod_not(25, 0)});
        actor_step(barkeeper);
        EXPECT_EQ(barkeeper_blink_on, 0);
        test::force({mod_is(25, 0)});
        actor_step(barkeeper);
        EXPECT_EQ(barkeeper_blink_on, 1);
        EXPECT_EQ(barkeeper_blink_frame, b.overlay);
        // A shown overlay goes on the next tick, without a draw.
        actor_step(barkeeper);
        EXPECT_EQ(barkeeper_blink_on, 0);
        EXPECT_EQ(barkeeper_state, b.state);
        EXPECT_EQ(barkeeper_frame, b.frame);
    }
    barkeeper_busy = 0;

    // Listening: the pause counts down on the 1-second tick while no line runs.
    barkeeper_state = 6;
    barkeeper_frame = 190;
    barkeeper_pause_count = 2;
    test::force({mod_not(25, 0)});
    raise_room_ticks();
    actor_step(barkeeper);
    EXPECT_EQ(barkeeper_pause_count, 1);
    // Without the tick, or while a line runs, or while busy: nothing.
    other_speech_active = 1;
    test::force({mod_not(25, 0)});
    raise_room_ticks();
    actor_step(barkeeper);
    EXPECT_EQ(barkeeper_pause_count, 1);
    other_speech_active = 0;
    barkeeper_busy = 1;
    test::force({mod_not(25, 0)});
    raise_room_ticks();
    actor_step(barkeeper);
    EXPECT_EQ(barkeeper_pause_count, 1);
    barkeeper_busy = 0;
    // At 0 the listening move starts with its repeat count.
    barkeeper_pause_count = 0;
    barkeeper_blink_on = 0;
    test::force({mod_not(25, 0), mod_is(10, 3)});
    raise_room_ticks();
    actor_step(barkeeper);
    EXPECT_EQ(barkeeper_state, 7);
    EXPECT_EQ(barkeeper_frame, 201);
    EXPECT_EQ(barkeeper_repeat_count, 3);
    EXPECT_TRUE(was_traced("actor c03_barkeeper 7 201"));

    // The wipe repeats while its count lasts and she is not busy.
    barkeeper_state = 8;
    barkeeper_frame = 289;
    barkeeper_repeat_count = 2;
    actor_step(barkeeper);
    EXPECT_EQ(barkeeper_state, 8);
    EXPECT_EQ(barkeeper_frame, 256);
    EXPECT_EQ(barkeeper_repeat_count, 1);
    barkeeper_frame = 289;
    // Busy ends the wipe early: state 9 follows, and the repeat count is left at 1.
    barkeeper_busy = 1;
    actor_step(barkeeper);
    EXPECT_EQ(barkeeper_state, 9);
    EXPECT_EQ(barkeeper_repeat_count, 1);
    barkeeper_busy = 0;
}

TEST_F(RoomC03, BarkeeperSpeaksFromInsideHerMachine) {
    load();
    // Frames 585 and 593 of state 17 and frame 305 of state 21 each start a line of her own.
    // `wait_slot1` runs each line out before the next one starts.
    barkeeper_state = 17;
    barkeeper_frame = 585;
    actor_step(barkeeper);
    EXPECT_EQ(lines_said(), std::vector<std::string>{"0/1"});
    wait_slot1();
    barkeeper_frame = 593;
    actor_step(barkeeper);
    wait_slot1();
    barkeeper_state = 21;
    barkeeper_frame = 305;
    actor_step(barkeeper);
    EXPECT_EQ(lines_said(), (std::vector<std::string>{"0/1", "0/2", "0/22"}));
}

TEST_F(RoomC03, BirdStepsEveryState) {
    load();
    const std::vector<MachineCase> cases = {
        {"idle: 0", 1, 1, {mod_is(6, 0)}, 0, 2, 1, ""},
        {"idle: 1", 1, 1, {mod_is(6, 1)}, 0, 3, 64, ""},
        {"idle: 2", 1, 1, {mod_is(6, 2)}, 0, 4, 89, ""},
        {"idle: 3-5", 1, 1, {mod_is(6, 4)}, 0, 5, 141, ""},
        {"busy stays", 1, 1, {}, 1, 1, 1, ""},
        {"claws at 8", 2, 7, {mod_is(3, 1)}, 0, 2, 8, " S233"},
        {"2 ends", 2, 62, {}, 0, 1, 1, ""},
        {"claws at 26", 3, 25, {mod_is(3, 2)}, 0, 3, 26, " S234"},
        {"3 ends", 3, 88, {}, 0, 1, 1, ""},
        {"wings at 110", 4, 109, {mod_is(2, 1)}, 0, 4, 110, " S239"},
        {"4 ends", 4, 140, {}, 0, 1, 1, ""},
        {"5 ends", 5, 165, {}, 0, 1, 1, ""},
        {"flies off", 6, 166, {mod_is(3, 0)}, 0, 6, 167, " S232"},
        {"gone", 6, 177, {}, 0, 0, 0, ""},
        {"gone stays", 0, 0, {}, 0, 0, 0, ""},
    };
    for (const MachineCase& c : cases) {
        SCOPED_TRACE(c.what);
        bird_state = c.state;
        bird_frame = c.frame;
        bird_busy = c.busy;
        for (i8 v = 0; v < EFFECT_VOICES; ++v) stop_effect(v);
        if (!c.draws.empty()) test::force(c.draws);
        const size_t mark = traced.size();
        actor_step(bird);
        EXPECT_EQ(bird_state, c.want_state);
        EXPECT_EQ(bird_frame, c.want_frame);
        if (*c.sound)
            EXPECT_TRUE(sound_since(mark, c.sound)) << c.sound;
        else
            EXPECT_FALSE(any_sound_since(mark));
    }
    bird_busy = 0;
}

TEST_F(RoomC03, BirdLinesOnlyWhenAllowedAndQuiet) {
    load();
    // Frame 6 of state 2: an even draw starts a line of variant 12-18.
    auto step_to_6 = [] {
        bird_state = 2;
        bird_frame = 5;
        actor_tick(bird);  // no tick: nothing
    };
    step_to_6();
    EXPECT_EQ(bird_frame, 5);
    test::force({mod_is(2, 0), [](int r) { return r % 19 == 14; }});
    animate_bird(1);  // the consumer has no tick pending either
    actor_step(bird);
    EXPECT_EQ(bird_frame, 6);
    EXPECT_EQ(count_prefix("sound voice 1 "), 1);
    EXPECT_EQ(lines_said(), std::vector<std::string>{"9/14"});
    stop_talking(1);
    // Not allowed: no draw at all.
    bird_state = 2;
    bird_frame = 18;
    animate_bird(0);
    const int before = game_rand();
    test::force({mod_is(2, 0)});
    const size_t mark = traced.size();
    actor_step(bird);
    EXPECT_EQ(bird_frame, 19);
    EXPECT_FALSE(std::any_of(traced.begin() + static_cast<long>(mark), traced.end(),
                             [](const std::string& l) { return l.rfind("sound voice 1", 0) == 0; }));
    EXPECT_EQ(lines_said(), std::vector<std::string>{"9/14"});
    // Allowed, but a line of the player runs: no line either.
    bird_state = 2;
    bird_frame = 57;
    animate_bird(1);
    speech_active = 1;
    test::force({mod_is(2, 0)});
    actor_step(bird);
    speech_active = 0;
    EXPECT_EQ(bird_frame, 58);
    EXPECT_EQ(lines_said(), std::vector<std::string>{"9/14"});
    (void)before;
}


// --- speech ticks and waits ----------------------------------------------------------------

TEST_F(RoomC03, BarkeeperMouthFramesFromTheBase) {
    load();
    // She is started at base frame 618, and her line is advanced with that base until it ends.
    actor_start(barkeeper, 18, 618);
    barkeeper_says(0, 3);
    std::vector<u16> frames;
    for (int i = 0; i < 100000 && other_speech_active; ++i) {
        advance_barkeeper_speech(1, 618);
        frames.push_back(barkeeper_frame);
        pump_frame();
    }
    ASSERT_EQ(other_speech_active, 0);
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](u16 f) { return f > 618; })) << "no mouth frame";
    // All mouth frames stay within the 32 frames above the base, from 618 to 649. At the line's
    // end the base frame is back.
    EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](u16 f) { return f >= 618 && f < 618 + 32; }));
    EXPECT_EQ(barkeeper_frame, 618) << "the base at the line's end";
}

TEST_F(RoomC03, PlayerMouthFramesOnTheSet) {
    load();
    // The player's mouth frames are counted from 17, the clip frame set here, and the clip is back
    // at 17 when the line ends.
    clip_frame = 17;
    say_phrase(1, 0, 7);
    std::vector<u16> frames;
    for (int i = 0; i < 100000 && speech_active; ++i) {
        advance_player_speech_on_set(17);
        frames.push_back(clip_frame);
        pump_frame();
    }
    ASSERT_EQ(speech_active, 0);
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](u16 f) { return f > 17; })) << "no mouth frame";
    EXPECT_EQ(clip_frame, 17);
}

TEST_F(RoomC03, WaitsEndOnTheirTestAndOnSkip) {
    load();
    // wait_npc_line_c03 pumps frames: the line's time passes and it ends.
    say_phrase(1, 0, 0);
    // The elapsed clock must exceed 100 ms, so the wait really pumped frames while the line
    // played.
    const u32 start = clock_ms();
    wait_npc_line_c03();
    EXPECT_EQ(speech_active, 0);
    EXPECT_GT(clock_ms() - start, 100u);

    // A line of the bird: the waits that test skip_flag end at once, the
    // bar scene's opening wait does not.
    struct Case {
        const char* what;
        void (*wait)();
        bool ends_on_skip;
    } cases[] = {
        {"bird line", wait_bird_line, true},
        {"bird line on set 24", wait_bird_line_player_set, true},
        {"other line 24", wait_other_line_24, true},
        {"other line 24 on set 24", wait_other_line_24_player_set, true},
        {"bar scene opening", wait_other_line_bar_scene, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        skip_flag = 1;
        // The line goes to slot 1 with the bird's colour, so every wait in the table has a line to
        // wait for.
        say_phrase_other(1, 9, 7, kBirdColour, 1.0f, 0.5f);
        c.wait();
        EXPECT_EQ(other_speech_active != 0, c.ends_on_skip);
        skip_flag = 0;
        c.wait();  // and without a skip, each runs to the line's end
        EXPECT_EQ(other_speech_active, 0);
    }
    // The timed waits count the clock; a skip ends them.
    u32 t = clock_ms();
    room_c03_wait_ms(700);
    EXPECT_GE(clock_ms() - t, 700u);
    t = clock_ms();
    wait_ms_player_set(300);
    EXPECT_GE(clock_ms() - t, 300u);
    skip_flag = 1;
    t = clock_ms();
    room_c03_wait_ms(5000);
    EXPECT_LT(clock_ms() - t, 100u);
    skip_flag = 0;
}

TEST_F(RoomC03, MachineWaitIsBoundedAndForcesTheState) {
    load();
    // She holds in state 26: a wait for 12 ends at the bound with 12 forced.
    actor_start(barkeeper, 26, 689);
    const u32 start = clock_ms();
    EXPECT_EQ(wait_barkeeper_state(12), WAIT_TIMED_OUT);
    EXPECT_GE(clock_ms() - start, kMachineWaitBoundMs);
    // At the bound the wait forces the state it was waiting for: 12 at frame 435, and traces the
    // timeout.
    EXPECT_EQ(barkeeper_state, 12);
    EXPECT_EQ(barkeeper_frame, 435);
    EXPECT_TRUE(was_traced("wait timeout 60000"));
    // A skip ends it at once.
    skip_flag = 1;
    actor_start(barkeeper, 26, 689);
    // With a skip the wait returns without timing out and without forcing: she stays in 26.
    EXPECT_NE(wait_barkeeper_state(12), WAIT_TIMED_OUT);
    EXPECT_EQ(barkeeper_state, 26);
    skip_flag = 0;
}


TEST_F(RoomC03, ScenesWhoseVideoLeftTheGameStoreNothing) {
    struct Case {
        u16 id;
        void (*entry)();
        const char* video;
    } cases[] = {{3033, room_c03_entry_3033, "video DATAVC40"},
                 {3034, room_c03_entry_3034, "video DATAVC34"},
                 {3035, room_c03_entry_3035, "video DATAVC35"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        load(c.id);
        // Busy keeps the bird's random lines out of the scenes.
        bird_busy = 1;
        // When the video line is traced, `keep_line` sets `room_id` to `kRoomQuit`, as if the
        // video had left the game. It is cleared again after each entry.
        leave_at = c.video;
        c.entry();
        leave_at.clear();
        EXPECT_EQ(room_id, kRoomQuit);
        EXPECT_GE(count_prefix(c.video), 1);
    }
    // After all three scenes, none of their stored effects took place.
    EXPECT_EQ(c03_flags[1], 0) << "the bird's departure not stored";
    EXPECT_EQ(c09_return_pending, 0);
    EXPECT_EQ(object_slot[21], 0) << "the photo not given";
}

TEST_F(RoomC03, PlayerAndBarkeeperLineWaits) {
    load();
    bird_busy = 1;
    // Each case starts a line and then runs its wait twice: first with a skip, then without.
    // `slot1` tells which flag shows the line: `other_speech_active` for hers, `speech_active` for
    // the player's.
    struct Case {
        const char* what;
        void (*start)();
        void (*wait)();
        bool slot1;
    } cases[] = {
        {"wait hook", [] { say_phrase(1, 0, 7); }, room_c03_wait, false},
        {"player on set 24", [] { say_phrase(1, 0, 7); }, [] { wait_player_line_on_set(kClip24Set, 17); }, false},
        {"player in the bar scene", [] { say_phrase(1, 0, 7); }, [] { wait_player_line_bar_scene(30); }, false},
        {"barkeeper", [] { barkeeper_says(0, 3); }, [] { wait_barkeeper_line(618); }, true},
        {"barkeeper in the bar scene", [] { barkeeper_says(0, 3); }, [] { wait_barkeeper_line_bar_scene(30); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reads the flag of the slot this case uses.
        auto running = [&] { return c.slot1 ? other_speech_active != 0 : speech_active != 0; };
        c.start();
        skip_flag = 1;
        c.wait();
        EXPECT_TRUE(running()) << "a skip ends the wait, not the line";
        skip_flag = 0;
        c.wait();
        EXPECT_FALSE(running());
    }
}

// --- call_barkeeper_over and the scripted moves ---------------------------------------------

TEST_F(RoomC03, CallBarkeeperOverFromEveryState) {
    load();
    struct Case {
        u16 state, frame;
    } cases[] = {{6, 190},  {1, 0},    {2, 20},   {3, 60},   {4, 150},  {5, 520},  {7, 220},  {8, 270},
                 {9, 293},  {10, 340}, {13, 460}, {16, 500}, {20, 570}, {0, 651},  {26, 689}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Cleared per case so the timeout check below sees only this call.
        traced.clear();
        barkeeper_busy = 0;
        actor_start(barkeeper, c.state, c.frame);
        // State 8 would repeat its wipe up to nine times more.
        barkeeper_repeat_count = 9;
        const u32 start = clock_ms();
        call_barkeeper_over();
        EXPECT_EQ(barkeeper_state, 6);
        EXPECT_EQ(barkeeper_frame, 190);
        EXPECT_EQ(barkeeper_busy, 0) << "busy restored";
        const u32 took = clock_ms() - start;
        // States 0 and 26 never leave by themselves, so the call waits out the 60000 ms bound for
        // them.
        const bool holds = c.state == 0 || c.state == 26;
        // Time limits: under 20 ms from state 6, where she is already listening; under 80000 ms
        // for the two holding states; under 20000 ms for every other state.
        const u32 most = c.state == 6 ? 20u : holds ? 80000u : 20000u;
        EXPECT_LT(took, most);
        // Only a state that never comes back by itself reaches the bound.
        EXPECT_EQ(was_traced("wait timeout 60000"), holds);
    }
}

TEST_F(RoomC03, ScriptedMovesEndInTheirStates) {
    load();
    bird_busy = 1;  // the bird's random lines stay out
    struct Case {
        const char* what;
        void (*move)();
        u16 state;
        std::vector<std::string> lines;
    } cases[] = {
        {"11", barkeeper_move_11, 12, {"91/29"}},
        {"13", barkeeper_move_13, 6, {}},
        {"17", barkeeper_move_17, 18, {"0/1", "0/2"}},
        {"20", barkeeper_move_20, 6, {}},
        {"21", barkeeper_move_21, 22, {"0/22"}},
        {"23", barkeeper_move_23, 24, {}},
        {"25", barkeeper_move_25, 26, {}},
        {"27", barkeeper_move_27, 28, {}},
        {"29", barkeeper_move_29, 26, {}},
        {"with a line", [] { barkeeper_move_with_line(91, 30); }, 6, {"91/30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so `lines_said` returns exactly this move's lines.
        traced.clear();
        // Each move starts with the overlay shown.
        barkeeper_blink_on = 1;
        c.move();
        EXPECT_EQ(barkeeper_state, c.state);
        EXPECT_EQ(lines_said(), c.lines);
        EXPECT_FALSE(was_traced("wait timeout 60000"));
        // Her last line is run out so it does not overlap the next move.
        wait_slot1();
    }
    // After all the moves, move 17 has left the player at x 534.
    EXPECT_EQ(player_step.x, 534) << "move 17 places the player";
}

TEST_F(RoomC03, Move19RunsTheTwoLinesAndTheClip) {
    load();
    // The player is placed where the clip of move 19 stands.
    walk_to(534, 545, 7, 0, -1);
    // A frame left from an earlier clip does not end the move early.
    clip_frame = 110;
    barkeeper_move_19();
    EXPECT_EQ(barkeeper_state, 0);
    EXPECT_EQ(barkeeper_frame, 651);
    EXPECT_EQ(clip_frame, 17);
    EXPECT_EQ(speech_active, 0);
    EXPECT_EQ(lines_said(), (std::vector<std::string>{"0/4", "0/5"}));
    // One of four step samples, G38 to G41, must have played; which one depends on the draws.
    EXPECT_TRUE(sound_since(0, " G38") || sound_since(0, " G39") || sound_since(0, " G40") ||
                sound_since(0, " G41"));
}

TEST_F(RoomC03, PlayerClipsAndTheirEvents) {
    load();
    walk_to(534, 545, 7, 0, -1);
    // Clip 22 sets prop B back to 0 and plays S187.
    prop_b_frame = 1;
    play_player_clip_22();
    EXPECT_TRUE(was_traced("sequence 22 21"));
    EXPECT_EQ(prop_b_frame, 0);
    EXPECT_TRUE(sound_since(0, " S187"));
    // Cleared between clips so each `sequence` check sees only its own clip.
    traced.clear();
    play_player_clip_20();
    EXPECT_TRUE(was_traced("sequence 20 36"));
    EXPECT_TRUE(sound_since(0, " S188"));
    // Clip 20 ends at clip frame 35, and clip 24 A leaves the frame at 35 as well.
    EXPECT_EQ(clip_frame, 35);
    traced.clear();
    play_player_clip_24_a();
    EXPECT_TRUE(was_traced("sequence 24 8"));
    EXPECT_EQ(clip_frame, 35);
    traced.clear();
    bird_state = 1;
    play_player_clip_24_b();
    EXPECT_TRUE(was_traced("sequence 24 59"));
    EXPECT_EQ(clip_frame, 110);
    EXPECT_EQ(bird_busy, 1);
    EXPECT_EQ(lines_said(), (std::vector<std::string>{"0/9", "0/10", "0/11"}));
    EXPECT_TRUE(sound_since(0, " S210"));
    EXPECT_TRUE(was_traced("actor c03_bird 6 166"));
}

TEST_F(RoomC03, BarSceneTurnAndFinale) {
    load(3035);
    bird_busy = 1;  // no random line of the bird in slot 1
    bar_scene_turn();
    EXPECT_EQ(barkeeper_frame, 30);
    EXPECT_EQ(clip_frame, 30);
    bar_scene_finale();
    EXPECT_EQ(barkeeper_frame, 238);
    EXPECT_EQ(clip_frame, 238);
    const std::vector<std::string> said = lines_said();
    for (const char* l : {"50/5", "50/6", "50/7"})
        EXPECT_NE(std::find(said.begin(), said.end(), l), said.end()) << l;
    EXPECT_FALSE(was_traced("wait timeout 60000"));
}


TEST_F(RoomC03, BarkeeperServesTheBeer) {
    load();
    bird_busy = 1;
    walk_to(803, 563, 7, 0, -1);
    actor_start(barkeeper, 12, 435);
    prop_c_frame = 1;
    // The band height is set to 168 so the test can check the serving leaves it as it was, along
    // with the render hook.
    bottom_band_height = 168;
    barkeeper_serves_beer();
    EXPECT_EQ(room_render_hook, room_c03_render);
    EXPECT_EQ(bottom_band_height, 168);
    // The serving clears set 16's frame, keeps the player at x 803, and puts object 8 in the
    // inventory.
    EXPECT_EQ(prop_c_frame, 0);
    EXPECT_EQ(player_step.x, 803);
    EXPECT_NE(object_slot[8], 0) << "the beer bottle received";
    const std::vector<std::string> said = lines_said();
    EXPECT_TRUE(in_order_said(said, {"81/30", "91/30"})) << ::testing::PrintToString(said);
}

// --- entries ---------------------------------------------------------------------------------

// The lines an entry says when nothing is skipped, and where it goes.
struct EntryRun {
    // The room an entry runs in, its entry function, and the room it must leave for.
    u16 id;
    void (*entry)();
    u16 next;
};
// The three cut scenes and where each one ends.
const EntryRun kScenes[] = {
    {3032, room_c03_entry_3032, 3105},
    {3033, room_c03_entry_3033, 3123},
    {3034, room_c03_entry_3034, 3251},
};

TEST_F(RoomC03, ScenesSkippedFromTheStartStillEndWhereTheyGo) {
    for (const EntryRun& e : kScenes) {
        SCOPED_TRACE(e.id);
        load(e.id);
        traced.clear();
        // Skipped before the first line, each scene says nothing and plays no video, yet still
        // leaves for its next room.
        skip_flag = 1;
        e.entry();
        skip_flag = 0;
        EXPECT_EQ(room_id, e.next);
        EXPECT_TRUE(lines_said().empty());
        EXPECT_EQ(count_prefix("video "), 0);
    }
    // The stored effects of the three scenes taken together: the bird's departure, the pending
    // return and object 21 in the inventory.
    EXPECT_EQ(c03_flags[1], 1) << "the bird is gone";
    EXPECT_EQ(c09_return_pending, 1);
    EXPECT_NE(object_slot[21], 0) << "the faked photo";
}

TEST_F(RoomC03, ScenesLeftByALoadStoreNothing) {
    for (const EntryRun& e : kScenes) {
        SCOPED_TRACE(e.id);
        load(e.id);
        // With the flag set, each entry returns at once, leaving `room_id` unchanged and storing
        // nothing.
        chapter_check_flag = 1;
        e.entry();
        chapter_check_flag = 0;
        EXPECT_EQ(room_id, e.id);
    }
    EXPECT_EQ(c03_flags[1], 0);
    EXPECT_EQ(object_slot[21], 0);
}

TEST_F(RoomC03, EveryStepOfTheBirdSceneSkipped) {
    // Played through first: how many lines it says (the bird's random lines
    // kept out).
    load(3033);
    bird_busy = 1;
    // A full run first gives the reference line list. It must have at least 14 lines, from 0/0 to
    // 0/15, and play the video.
    room_c03_entry_3033();
    ASSERT_EQ(room_id, 3123);
    const std::vector<std::string> all = lines_said();
    ASSERT_GE(all.size(), 14u);
    EXPECT_EQ(all.front(), "0/0");
    EXPECT_EQ(all.back(), "0/15");
    EXPECT_GE(count_prefix("video DATAVC40"), 1);
    // A skip during line k: the lines of its step may still start (each
    // wait then ends at once), no later step runs, the scene still ends.
    for (int k : {1, 2, 4, 5, 7, 9, 11, 13}) {
        SCOPED_TRACE(k);
        traced.clear();
        // The previous run stored the bird's departure, so the flag is cleared and the room
        // reloaded before each skipped run.
        c03_flags[1] = 0;
        load(3033);
        bird_busy = 1;
        lines_seen = 0;
        skip_at_line = k;
        room_c03_entry_3033();
        skip_at_line = 0;
        skip_flag = 0;
        const std::vector<std::string> said = lines_said();
        // Between k and k + 2 lines are said, and they are the first lines of the full run, in the
        // same order.
        EXPECT_GE(static_cast<int>(said.size()), k);
        EXPECT_LE(static_cast<int>(said.size()), k + 2);
        EXPECT_TRUE(std::equal(said.begin(), said.end(), all.begin())) << ::testing::PrintToString(said) << " of "
                                                                       << ::testing::PrintToString(all);
        // A skip at any of these lines leaves out the video, yet still leads to 3123 with the
        // departure stored.
        EXPECT_EQ(count_prefix("video "), 0);
        EXPECT_EQ(room_id, 3123);
        EXPECT_EQ(c03_flags[1], 1);
    }
}

TEST_F(RoomC03, EveryStepOfThePhotoSceneSkipped) {
    load(3034);
    bird_busy = 1;
    room_c03_entry_3034();
    ASSERT_EQ(room_id, 3251);
    const std::vector<std::string> all = lines_said();
    // The full run says exactly 20 lines, ending with 0/34, and gives object 21.
    ASSERT_EQ(all.size(), 20u);
    EXPECT_EQ(all.back(), "0/34");
    EXPECT_NE(object_slot[21], 0);
    for (int k : {1, 3, 5, 6, 8, 12, 16, 19}) {
        SCOPED_TRACE(k);
        traced.clear();
        // Object 21 is removed before each run so the check below proves that this run gave it.
        remove_inventory_object(21);
        load(3034);
        bird_busy = 1;
        lines_seen = 0;
        skip_at_line = k;
        room_c03_entry_3034();
        skip_at_line = 0;
        skip_flag = 0;
        const std::vector<std::string> said = lines_said();
        // Here the count is exact: a skip at line k ends the scene after k lines.
        EXPECT_EQ(static_cast<int>(said.size()), k);
        EXPECT_TRUE(std::equal(said.begin(), said.end(), all.begin()));
        EXPECT_EQ(room_id, 3251);
        EXPECT_NE(object_slot[21], 0) << "the photo also when skipped";
    }
}

TEST_F(RoomC03, BarSceneClearsTheSkipBeforeItsDialogue) {
    load(3035);
    subtitle_mode = 2;  // as above
    // A skip during the opening fade does not skip the scene.
    skip_at_line = 1;
    // The skip raised at the first room line is cleared before the dialogue, so the lines up to
    // 50/7 and the video still come, and the scene leaves for 3092.
    room_c03_entry_3035();
    skip_at_line = 0;
    EXPECT_EQ(room_id, 3092);
    EXPECT_EQ(cutscene_running, 0);
    EXPECT_EQ(skip_flag, 0);
    const std::vector<std::string> said = lines_said();
    EXPECT_NE(std::find(said.begin(), said.end(), "50/7"), said.end());
    EXPECT_GE(count_prefix("video DATAVC35"), 1);
}

TEST_F(RoomC03, WalkInEntries) {
    // 3031: the east exit, the music on channel 1, her at the counter.
    c03_flags[0] = 1;
    load(3031);
    // She starts in holding state 26 so the test can show the walk-in entry puts her back at the
    // counter in state 1, frame 0.
    actor_start(barkeeper, 26, 689);
    room_c03_entry_walk_in();
    EXPECT_EQ(barkeeper_state, 1);
    EXPECT_EQ(barkeeper_frame, 0);
    EXPECT_EQ(player_walking, 1);
    EXPECT_TRUE(was_traced("sound music 1 M18"));
    for (u8 z : live_of(kBarkeeperAway)) EXPECT_EQ(z, kBottles);
    // The beach music on channel 0 was remembered and faded.
    EXPECT_EQ(c03_saved_music_pos, 0) << "none played";
    // 3030's first visit: the walk to her, the conversation (left by Esc at
    // its first menu), the flag; the beach music playing is remembered.
    play_music(0, 3, 0, 0.6f, 0.6f, 0);
    for (int i = 0; i < 50; ++i) pump_frame();
    c03_flags[0] = 0;
    load(3030);
    std::string error;
    // The headless script waits up to 200000 for the trace "dialogue 0 0", waits 100, then sends
    // Esc to leave the conversation at its first menu.
    ASSERT_TRUE(plat::headless::load_script_text("until 200000 dialogue 0 0\nwait 100\nkey esc\n", &error)) << error;
    room_c03_entry_walk_in();
    // The first visit sets flags 10 and 0, leaves the player at (803, 563), and stores the music
    // entry 3 with a non-zero position.
    EXPECT_EQ(c03_flags[10], 1);
    EXPECT_EQ(c03_flags[0], 1);
    EXPECT_EQ(player_step.x, 803);
    EXPECT_EQ(player_step.y, 563);
    EXPECT_EQ(c03_saved_music_entry, 3u);
    EXPECT_GT(c03_saved_music_pos, 0);
}

TEST_F(RoomC03, ResumedGameRebuildsHerAtTheCounter) {
    // Whatever was left in memory: she starts again at her counter.
    actor_start(barkeeper, 0, 0);
    barkeeper_busy = 1;
    prop_a_frame = 1;
    room_id = 3031;
    // With the flag set, `room_c03_main` takes the resumed path. `quit_at` ends the game as soon
    // as "enter 3031 resumed" is traced, and the walk-in entry never runs.
    chapter_check_flag = 1;
    quit_at = "enter 3031 resumed";
    room_c03_main();
    EXPECT_FALSE(was_traced("entry 3031"));
    EXPECT_EQ(barkeeper_state, 1);
    EXPECT_EQ(barkeeper_frame, 0);
    EXPECT_EQ(barkeeper_busy, 0);
    EXPECT_EQ(prop_a_frame, 0);
    for (u8 z : live_of(kBarkeeperAway)) EXPECT_EQ(z, kBottles);
    for (u8 z : live_of(kBarkeeper)) EXPECT_EQ(z, kBarkeeper);
}


// --- headless game runs on the demo data ---------------------------------------------------

std::vector<std::string> story(const std::vector<std::string>& trace) {
    // Reduces a game trace to its story. Each say line is rewritten as "say mode p v", dropping
    // anything after the third number. Room, enter, entry, leave, video, inventory add, sequence,
    // music and "sound sound" lines are kept as they are; every other line is dropped.
    std::vector<std::string> out;
    for (const std::string& l : trace) {
        if (l.rfind("say ", 0) == 0) {
            std::istringstream in(l.substr(4));
            int mode = 0, p = 0, v = 0;
            in >> mode >> p >> v;
            out.push_back("say " + std::to_string(mode) + " " + std::to_string(p) + " " + std::to_string(v));
        } else if (l.rfind("room ", 0) == 0 || l.rfind("enter ", 0) == 0 || l.rfind("entry ", 0) == 0 ||
                   l.rfind("leave ", 0) == 0 || l.rfind("video ", 0) == 0 || l.rfind("inventory add ", 0) == 0 ||
                   l.rfind("sequence ", 0) == 0 || l.rfind("sound music ", 0) == 0 ||
                   l.rfind("sound sound ", 0) == 0) {
            out.push_back(l);
        }
    }
    // Only runs of equal "room " lines collapse to one; other repeated lines stay.
    out.erase(std::unique(out.begin(), out.end(),
                          [](const std::string& a, const std::string& b) { return a == b && a.rfind("room ", 0) == 0; }),
              out.end());
    return out;
}
// True if each `wanted` entry starts some line of `lines`, in order, with other lines allowed in
// between. For example, "video DATAVC35" matches the line "video DATAVC35.001".
bool in_order(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    size_t at = 0;
    for (const std::string& l : lines)
        if (at < wanted.size() && l.rfind(wanted[at], 0) == 0) ++at;
    return at == wanted.size();
}
bool has(const std::vector<std::string>& lines, const std::string& head) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; });
}
// Like `has`, but the line must also end with `tail`, so an effect is found by its sample whatever
// its voice number.
bool has_tail(const std::vector<std::string>& lines, const std::string& head, const std::string& tail) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind(head, 0) == 0 && l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
    });
}
// One line per entry, used for failure messages.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// Runs the whole game headless rather than calling the room directly. The demo data is forged once
// per test, under the test's own temporary directory, on the first run; each run gets its own
// name, "run0", "run1" and so on, in that directory.
class RoomC03Game : public ::testing::Test {
   protected:
    test::GameRun run(const std::string& options, const std::string& script, int max_ticks) {
        if (!forged_) {
            std::string error;
            EXPECT_TRUE(test::demo_data(dir_ / "demo", &error)) << error;
            forged_ = true;
        }
        // Options, a script and a tick limit go to `test::run_game`; the returned run holds the
        // status, the output and the trace.
        return test::run_game(ZEF_GAME, dir_.path(), "run" + std::to_string(runs_++), options, script, max_ticks);
    }
    test::TempDir dir_;
    bool forged_ = false;
    int runs_ = 0;
};

TEST_F(RoomC03Game, TheBarFromTheEastBeachAndResumed) {
    // Seed 1 with a 20000 idle, a 6000 wait and then close: a fresh start in 3031 must play the
    // three room sounds and then the walk-in entry with music M18.
    test::GameRun r = run("--start-room 3031 --seed 1", "idle 20000\nwait 6000\nclose\n", 30000);
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> s = story(r.trace);
    EXPECT_TRUE(in_order(s, {"enter 3031 fresh", "sound sound 2 S25", "sound sound 0 S23", "sound sound 1 S26",
                             "entry 3031", "sound music 1 M18"}))
        << joined(s);
    // Her first move must be one of the two idle choices, and at least one counter sound must
    // play.
    EXPECT_TRUE(has(r.trace, "actor c03_barkeeper 2 0") || has(r.trace, "actor c03_barkeeper 3 34"));
    EXPECT_TRUE(has_tail(r.trace, "sound effect ", " S171") || has_tail(r.trace, "sound effect ", " S172"));
    EXPECT_TRUE(has(r.trace, "actor c03_bird "));
    auto bird_sound = [](const std::vector<std::string>& trace) {
        for (const char* e : {" S232", " S233", " S234", " S239"})
            if (has_tail(trace, "sound effect ", e)) return true;
        return false;
    };
    EXPECT_TRUE(bird_sound(r.trace));

    // The resumed run must skip the entry and rebuild her at state 1, frame 0, while her and the
    // bird's sounds still play.
    test::GameRun resumed = run("--start-room 3031 --resume --seed 1", "wait 6000\nclose\n", 10000);
    ASSERT_EQ(resumed.status, 0) << resumed.output;
    EXPECT_TRUE(has(resumed.trace, "enter 3031 resumed"));
    EXPECT_FALSE(has(resumed.trace, "entry 3031"));
    EXPECT_TRUE(has(resumed.trace, "actor c03_barkeeper 1 0"));
    EXPECT_TRUE(has_tail(resumed.trace, "sound effect ", " S171") || has_tail(resumed.trace, "sound effect ", " S172"));
    EXPECT_TRUE(bird_sound(resumed.trace));
}

TEST_F(RoomC03Game, TheWestBeachEntryAndTheLeavingScene) {
    test::GameRun r = run("--start-room 3030", "idle 20000\nclose\n", 30000);
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> s = story(r.trace);
    EXPECT_TRUE(in_order(s, {"enter 3030 fresh", "entry 3030", "sound music 1 M18"})) << joined(s);

    for (const char* display : {"", " --display 555"}) {
        test::GameRun away = run(std::string("--start-room 3032") + display, "idle 20000\nclose\n", 30000);
        ASSERT_EQ(away.status, 0) << away.output;
        std::vector<std::string> t = story(away.trace);
        EXPECT_TRUE(in_order(t, {"entry 3032", "say 1 0 41", "leave 3032 3105"})) << display << joined(t);
    }
}

TEST_F(RoomC03Game, TheBirdLeaves) {
    // The script waits up to 60000 for the scene to leave 3033, then closes; the story must hold
    // the scene's lines, both clips and the video in order.
    test::GameRun r = run("--start-room 3033", "until 60000 leave 3033\nwait 10\nclose\n", 70000);
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> s = story(r.trace);
    EXPECT_TRUE(in_order(s, {"entry 3033", "say 1 0 0", "say 1 0 1", "say 1 0 3", "say 1 9 7", "say 1 0 4",
                             "say 1 0 5", "say 1 0 6", "say 1 9 15", "say 1 0 7", "sequence 24 8", "say 1 0 8",
                             "sequence 24 59", "say 1 0 9", "say 1 0 10", "say 1 0 11", "video DATAVC40.001",
                             "say 1 0 14", "say 1 0 15", "leave 3033 3123"}))
        << joined(s);
}

TEST_F(RoomC03Game, ThePhotoIsFaked) {
    // The faked photo scene must add object 21 after its video and leave for 3251.
    test::GameRun r = run("--start-room 3034", "until 80000 leave 3034\nwait 10\nclose\n", 90000);
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> s = story(r.trace);
    EXPECT_TRUE(in_order(s, {"entry 3034", "say 1 0 16", "say 1 0 19", "sequence 22 21", "video DATAVC34.001",
                             "inventory add 21", "say 1 0 21", "say 1 0 29", "say 1 0 35", "say 1 0 30",
                             "say 1 0 34", "leave 3034 3251"}))
        << joined(s);
}

TEST_F(RoomC03Game, TheBarSceneAndItsSkip) {
    test::GameRun r = run("--start-room 3035", "until 80000 leave 3035\nwait 10\nclose\n", 90000);
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> s = story(r.trace);
    EXPECT_TRUE(in_order(s, {"entry 3035", "say 1 50 0", "say 1 50 1", "say 1 50 2", "say 1 50 3", "say 1 50 4",
                             "say 1 50 5", "say 1 50 6", "say 1 50 7", "video DATAVC35", "leave 3035 3092"}))
        << joined(s);

    test::GameRun esc = run("--start-room 3035", "until 20000 say 1 50 1\nkey escape\nuntil 20000 leave 3035\nwait 10\nclose\n",
                            30000);
    ASSERT_EQ(esc.status, 0) << esc.output;
    std::vector<std::string> t = story(esc.trace);
    EXPECT_TRUE(in_order(t, {"say 1 50 1", "leave 3035 3092"})) << joined(t);
    EXPECT_FALSE(has(t, "video ")) << joined(t);
    EXPECT_FALSE(has(t, "say 1 50 2")) << joined(t);
}

}  // namespace
