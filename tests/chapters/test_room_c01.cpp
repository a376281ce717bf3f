// Room C01 on its forged file: the depth line and its one point, the snap,
// the hum's rate, the partner's machine (starters, frame events, mouth
// frames, the pose wait and its bound), the option table and the start's
// adjustments, the music hand-over, the render; then whole headless runs of
// the game on the demo data: a choice of the farewell, the first topic and
// back, Esc at the menu, and a resumed game.
#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "chapters/c/common_block.h"
#include "chapters/c/room_c01.h"
#include "chapters/common/music_handover.h"
#include "chapters/common/story_variables.h"
#include "chapters/common/waits.h"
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
#include "platform/headless.h"
#include "platform/platform.h"
#include "scene/clicks.h"
#include "scene/dialogue.h"
#include "scene/hooks.h"
#include "scene/phrases.h"
#include "scene/speech.h"
#include "scene/text_tables.h"
#include "scene/walk.h"
#include "scene/zone_map.h"
#include "tests/support/demo_data.h"
#include "tests/support/random_draws.h"
#include "tests/support/support.h"

namespace {

std::vector<std::string> traced;
// Kept, and passed on to the input script's `until`.
void keep_line(const char* line) {
    traced.emplace_back(line);
    plat::headless::script_trace_line(line);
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
bool said_in_order(const std::vector<std::string>& wanted) {
    size_t at = 0;
    for (const std::string& l : lines_said())
        if (at < wanted.size() && l == wanted[at]) ++at;
    return at == wanted.size();
}
int count_prefix(const std::string& head) {
    return static_cast<int>(
        std::count_if(traced.begin(), traced.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; }));
}

class RoomC01 : public test::HeadlessTest {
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
        room_id = 3010;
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
        ASSERT_TRUE(room_c01_load());
        load_text_section(room_id);
    }
};

// --- depth, snap, hum ----------------------------------------------------------------------

TEST(RoomC01Depth, TheLineEverywhereButAtTheOnePoint) {
    room_c01_init_data();
    struct Case {
        i16 x, y;
        u16 scale;
    } cases[] = {
        {438, 513, 10},                                  // the closing scene's point
        {437, 513, 430}, {439, 513, 430},                // one pixel off: the line
        {438, 512, 428}, {438, 514, 431},
        {640, 370, 265}, {640, 500, 415}, {640, 599, 529},
        {640, 100, 1},                                   // above the floor: clamped
    };
    for (const Case& c : cases) EXPECT_EQ(room_c01_depth(c.x, c.y), c.scale) << c.x << "," << c.y;
}

TEST(RoomC01Hum, TheRateFallsAndRisesContinuouslyAcrossTheWrap) {
    struct Case {
        u8 phase;
        i32 rate;
    } cases[] = {{0, 44100}, {1, 44020}, {50, 40100}, {99, 36180}, {100, 36180},
                 {101, 36260}, {150, 40180}, {199, 44100}};
    for (const Case& c : cases) EXPECT_EQ(room_c01_hum_rate(c.phase), c.rate) << int(c.phase);
}

TEST_F(RoomC01, TheSnapClampsXAndSettlesOnTheFloorOrStopsInAFloorlessColumn) {
    load();
    walk_to(640, 500, 4, 0, -1);
    struct Case {
        i16 x, y, out_x, out_y;
    } cases[] = {
        {500, 300, 500, 360},    // down onto the floor
        {500, 450, 500, 451},    // the clicked row is not tested: one down
        {880, 200, 880, 360},    // x kept
        {1100, 500, 640, 500},   // x held to 1023: that column has no floor
        {600, 599, 600, 599},    // the bottom row itself
    };
    for (const Case& c : cases) {
        i16 x = c.x, y = c.y;
        room_walk_snap_hook(&x, &y);
        EXPECT_EQ(x, c.out_x) << c.x << "," << c.y;
        EXPECT_EQ(y, c.out_y) << c.x << "," << c.y;
    }
    // A column without floor anywhere: the player's own feet, so he stays.
    i16 x = 100, y = 300;
    room_walk_snap_hook(&x, &y);
    EXPECT_EQ(x, 640);
    EXPECT_EQ(y, 500);
}

TEST_F(RoomC01, TheHumStepsThePhaseSetsTheRateAndStopsOnTheWayOut) {
    load();
    // No voice was free: the phase moves, no rate is set, nothing stopped.
    room_c01_hum_voice = 255;
    room_c01_hum_phase = 199;
    room_c01_hum_dirty = 0;
    for (int i = 0; i < 1000 && room_c01_hum_phase != 0; ++i) {
        room_c01_hum_tick();
        pump_frame();
    }
    EXPECT_EQ(room_c01_hum_phase, 0);
    EXPECT_EQ(room_c01_hum_dirty, 1);
    room_c01_stop_hum();
    EXPECT_EQ(count_prefix("sound effect"), 0);

    // The fresh set-up starts it looping; the stop frees the voice once.
    room_c01_fresh_setup();
    ASSERT_LT(room_c01_hum_voice, EFFECT_VOICES);
    EXPECT_EQ(count_prefix("sound effect " + std::to_string(room_c01_hum_voice) + " S127"), 1);
    EXPECT_EQ(effect_time_left_ms(room_c01_hum_voice), -1);  // endless
    const u8 voice = room_c01_hum_voice;
    room_c01_stop_hum();
    EXPECT_EQ(room_c01_hum_voice, 255);
    EXPECT_EQ(effect_time_left_ms(voice), 0);
}

// --- the partner ---------------------------------------------------------------------------

TEST_F(RoomC01, TheStartersAndTheTurnsWithTheirSounds) {
    load();
    struct Case {
        const char* name;
        void (*start)();
        u16 state, frame;
        u32 dirty;
        u16 rest_state, rest_frame;
        int effects, samples;  // turn sounds (S128) and steps (room samples 16-19)
    } cases[] = {
        {"A to B", room_c01_partner_a_to_b, 3, 1, 1, 1, 20, 0, 0},
        {"B to A", room_c01_partner_b_to_a, 4, 19, 1, 0, 0, 0, 0},
        {"B to C", room_c01_partner_b_to_c, 5, 31, 1, 2, 67, 1, 0},
        {"C to B", room_c01_partner_c_to_b, 6, 65, 1, 1, 20, 1, 2},
        {"set C", room_c01_partner_set_c, 2, 67, 0, 2, 67, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        traced.clear();
        room_c01_partner.dirty = 0;
        c.start();
        EXPECT_EQ(room_c01_partner.state, c.state);
        EXPECT_EQ(room_c01_partner.frame, c.frame);
        EXPECT_EQ(room_c01_partner.dirty, c.dirty);
        for (int i = 0; i < 100 && room_c01_partner.state > 2; ++i) actor_step(room_c01_partner);
        EXPECT_EQ(room_c01_partner.state, c.rest_state);
        EXPECT_EQ(room_c01_partner.frame, c.rest_frame);
        EXPECT_EQ(count_prefix("sound effect"), c.effects);
        EXPECT_EQ(count_prefix("sound room"), c.samples);
        EXPECT_EQ(traced.front(), "actor c01_partner " + std::to_string(c.state) + " " + std::to_string(c.frame));
    }
    EXPECT_FALSE(room_c01_partner_in_a());
    EXPECT_TRUE(room_c01_partner_in_c());
    room_c01_partner_b_to_a();
    for (int i = 0; i < 30; ++i) actor_step(room_c01_partner);
    EXPECT_TRUE(room_c01_partner_in_a());
}

TEST_F(RoomC01, TheMouthFrameFollowsTheState) {
    struct Case {
        u16 state;
        u8 code;
        u16 frame;
    } cases[] = {{1, 0, 20}, {1, 3, 23}, {1, 9, 29}, {0, 5, 0}, {2, 5, 67},
                 {3, 5, 67}, {4, 0, 67}, {5, 2, 67}, {6, 7, 67}};
    for (const Case& c : cases) {
        room_c01_partner.state = c.state;
        EXPECT_EQ(room_c01_mouth_frame(c.code), c.frame) << c.state << " " << int(c.code);
    }
}

TEST_F(RoomC01, ThePoseWaitReturnsAtOnceInAReachesItsPoseOrForcesItAtTheBound) {
    load();
    // In pose A: no frame at all.
    actor_start(room_c01_partner, 0, 0);
    u32 start = plat::ticks_ms();
    room_c01_wait_partner_pose();
    EXPECT_EQ(plat::ticks_ms(), start);
    // B to A runs on its 80 ms consumer through the room's wait frames.
    room_c01_partner_b_to_a();
    room_c01_wait_partner_pose();
    EXPECT_EQ(room_c01_partner.state, 0);
    EXPECT_GE(plat::ticks_ms() - start, 18u * 80u);
    // A turn toward a frame it never reaches: pose B forced after 5 s.
    traced.clear();
    room_c01_partner.target = 60000;
    actor_start(room_c01_partner, 3, 1);
    start = plat::ticks_ms();
    room_c01_wait_partner_pose();
    EXPECT_EQ(plat::ticks_ms() - start, 5000u);
    EXPECT_EQ(room_c01_partner.state, 1);
    EXPECT_EQ(room_c01_partner.frame, 20);
    EXPECT_NE(std::find(traced.begin(), traced.end(), "wait timeout 5000"), traced.end());
}

// --- the conversation's table ----------------------------------------------------------------

TEST(RoomC01Options, TheTemplateHoldsItsRowsAndNothingElse) {
    int rows = 0, ends = 0, silent = 0;
    for (int i = 0; i < kDialogueOptionRecords; ++i) {
        const DialogueOption& o = room_c01_options[i];
        if (o.line_key1 == 0) {
            static const DialogueOption kZero{};
            EXPECT_EQ(std::memcmp(&o, &kZero, sizeof o), 0) << i;
            continue;
        }
        ++rows;
        EXPECT_EQ(o.line_key1, 80) << i;
        if (o.next_partner == 255) ++ends;
        if (o.answer_key1 == 0 && o.answer_key2 == 0) ++silent;
    }
    EXPECT_EQ(rows, 48);
    EXPECT_EQ(ends, 2);    // 0.0.6 and 0.0.7
    EXPECT_EQ(silent, 3);  // 1.2.3, 1.3.4, 2.0.4
    // A few rows as the table has them.
    const DialogueOption& a = room_c01_options[(1 * 10 + 1) * 10 + 1];  // 1.1.1
    EXPECT_EQ(a.next_partner, 2);
    EXPECT_EQ(a.next_page, 0);
    EXPECT_EQ(a.line_key2, 41);
    EXPECT_EQ(a.answer_key2, 41);
    EXPECT_EQ(a.mark, 1);
    EXPECT_EQ(a.code, 3);
    const DialogueOption& b = room_c01_options[(2 * 10 + 2) * 10 + 1];  // 2.2.1: 80/88
    EXPECT_EQ(b.line_key2, 88);
    EXPECT_EQ(b.code, 2);
}

TEST(RoomC01Options, TheStartSwitchesOptionsByTheStoryBytes) {
    struct Case {
        const char* name;
        u8 visited, topics, c03, c09;
        std::vector<u8> on;  // the options of page 0.0 enabled
    } cases[] = {
        {"first visit", 0, 0, 0, 0, {0, 1, 2, 6}},
        {"a later visit", 1, 0, 0, 0, {0, 1, 2, 7}},
        {"topic 2 twice", 0, 2, 0, 0, {0, 1, 3, 6}},
        {"topic 2 once", 0, 1, 0, 0, {0, 1, 2, 6}},
        {"C03's topic", 0, 0, 1, 0, {0, 1, 2, 4, 6}},
        {"C09's topic", 0, 0, 0, 1, {0, 1, 2, 5, 6}},
        {"all", 1, 2, 1, 1, {0, 1, 3, 4, 5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memcpy(dialogue_options, room_c01_options, sizeof dialogue_options);
        c01_visited = c.visited;
        c01_topic_count = c.topics;
        c03_flags[0] = c.c03;
        c09_topic_flag = c.c09;
        room_c01_adjust_options();
        std::vector<u8> on;
        for (u8 o = 0; o < 10; ++o)
            if (conversation_option(0, 0, o).enabled) on.push_back(o);
        EXPECT_EQ(on, c.on);
    }
}

// --- music -----------------------------------------------------------------------------------

TEST_F(RoomC01, OnlyChannel1IsRememberedAndComesBackWhenItHadPlayed) {
    load();
    music_enabled = 1;
    volume_setting = 100;
    // Nothing on channel 1 (music on channel 0 is not watched): nothing comes back.
    play_music(0, 3, 1, 0.6f, 0.6f, 0);
    for (int i = 0; i < 50; ++i) pump_frame();
    traced.clear();
    room_c01_fresh_setup();
    EXPECT_EQ(handover_saved_channel, 255);
    room_c01_stop_hum();
    traced.clear();
    hand_back_music(200);
    EXPECT_EQ(count_prefix("sound music 1"), 0);
    // Channel 1 playing for a while.
    clear_music_handover();
    play_music(1, 2, 1, 0.6f, 0.6f, 0);
    for (int i = 0; i < 100; ++i) pump_frame();
    traced.clear();
    room_c01_fresh_setup();
    EXPECT_EQ(handover_saved_channel, 1);
    EXPECT_GT(handover_saved_ms, 0);
    EXPECT_EQ(count_prefix("fade music 1"), 1);
    EXPECT_EQ(count_prefix("sound music 0 M5"), 1);
    room_c01_stop_hum();
    traced.clear();
    hand_back_music(200);
    EXPECT_EQ(count_prefix("sound music 1 M2"), 1);

}

TEST_F(RoomC01, ALaterVisitStartsTheMusicAtARandomPlace) {
    load();
    music_enabled = 1;
    static i32 length = 0;
    for (u8 visited : {0, 1}) {
        SCOPED_TRACE(int(visited));
        c01_visited = visited;
        // The draw for the start: 3000 ms into the piece.
        if (visited) test::force({[](int n) { return n % (length / 10) == 300; }});
        room_c01_fresh_setup();
        i32 ms;
        {
            SoundLock lock(sound_mutex);
            ms = media::stream_ms_position(music_stream_handles[0].load());
            length = music_stream_length_ms(0);
        }
        ASSERT_GT(length, 3500);
        if (visited)
            EXPECT_GE(ms, 3000);
        else
            EXPECT_LT(ms, 500);
        room_c01_stop_hum();
        clear_music_handover();
    }
}

// --- drawing ---------------------------------------------------------------------------------

TEST_F(RoomC01, TheRenderDrawsNothingUnchangedAndPutsTheImageBehindFromRow450) {
    load();
    walk_to(640, 500, 4, 0, -1);
    drawn_scroll_x = 32767;
    room_c01_render();
    room_c01_render();
    // Marks in the work picture inside the partner's and the machine's
    // frames: a render that draws them covers the marks.
    auto mark = [] {
        room_view_picture[255 * 1024 + 710] = 1;
        room_view_picture[105 * 1024 + 730] = 1;
    };
    auto partner_drawn = [] { return room_view_picture[255 * 1024 + 710] != 1; };
    auto machine_drawn = [] { return room_view_picture[105 * 1024 + 730] != 1; };
    mark();
    room_c01_render();
    EXPECT_FALSE(partner_drawn());  // nothing changed: the early return
    EXPECT_FALSE(machine_drawn());
    room_c01_partner.dirty = 1;  // the machine's record: the layer sees it
    room_c01_render();
    EXPECT_TRUE(partner_drawn());
    EXPECT_EQ(room_c01_partner.dirty, 0u);
    mark();
    room_c01_hum_phase = 7;
    room_c01_hum_dirty = 1;
    room_c01_render();
    EXPECT_TRUE(machine_drawn());
    for (i16 y : {449, 450, 451}) {
        walk_to(640, y, 4, 0, -1);
        EXPECT_EQ(room_c01_image_behind_player(), y >= 450) << y;
    }
}

// --- the entry of a later visit, in the game's own process ---------------------------------

// Every topic open (C03's and C09's, topic 2 twice), a later visit: the
// greeting of a later visit, topic 3 with 1.3.3's extra line and the
// fall-back, topic 4 down to 2.2.0's exchange, topic 5 with 1.5.0's extra
// lines, and the later farewell by 0.0.7.
TEST_F(RoomC01, ALaterVisitWithEveryTopicAndItsExtrasEndsWithTheLaterFarewell) {
    c01_visited = 1;
    c01_topic_count = 2;
    c03_flags[0] = 1;
    c09_topic_flag = 1;
    load();
    const std::pair<const char*, int> pages[] = {
        {"dialogue 0 0 0 1 3 4 5 7", 2}, {"dialogue 1 3 0 1 2 3 4", 3}, {"dialogue 1 3 0 1 2 4", 3},
        {"dialogue 0 0 0 1 4 5 7", 2},   {"dialogue 1 4 0 1 2 3", 1},   {"dialogue 2 2 0 1 2", 0},
        {"dialogue 2 2 1 2", 1},         {"dialogue 1 4 0 2 3", 2},     {"dialogue 0 0 0 1 5 7", 2},
        {"dialogue 1 5 0 1 2", 0},       {"dialogue 2 3 0 1 2", 2},     {"dialogue 0 0 0 1 7", 2},
    };
    std::string script;
    for (const auto& [page, row] : pages) {
        const std::string y = std::to_string(614 + 28 * row);
        script += std::string("until 300000 ") + page + "\nwait 300\nmove 500 " + y + "\nwait 20\nclick 500 " + y +
                  "\n";
    }
    std::string error;
    ASSERT_TRUE(plat::headless::load_script_text(script, &error)) << error;
    room_c01_fresh_setup();
    room_c01_entry();
    EXPECT_EQ(count_prefix("script timeout"), 0);
    EXPECT_EQ(room_id, 3022);
    EXPECT_EQ(c01_visited, 1);
    EXPECT_EQ(c01_topic_count, 2);
    EXPECT_EQ(room_c01_hum_voice, 255);
    const std::vector<std::string> said = lines_said();
    std::string all;
    for (const std::string& l : said) all += l + " ";
    // The greeting of a later visit: 90/9 and 90/10, or 90/7 and 90/8.
    ASSERT_GE(said.size(), 2u) << all;
    EXPECT_TRUE((said[0] == "90/9" && said[1] == "90/10") || (said[0] == "90/7" && said[1] == "90/8")) << all;
    EXPECT_TRUE(said_in_order({"80/17", "90/17", "90/18", "80/53", "90/53", "80/54", "80/55", "80/19", "90/19",
                               "90/20", "80/61", "90/61", "80/85", "90/85", "90/86", "90/87", "80/89", "90/89",
                               "80/63", "90/63", "80/21", "90/21", "90/22", "80/65", "90/65", "80/66", "90/66",
                               "80/92", "90/92", "80/27", "90/27"}))
        << all;
    // The later farewell: the video's 79-151, then 90/28 or 90/29; no
    // closing scene.
    EXPECT_TRUE(said.back() == "90/28" || said.back() == "90/29") << all;
    EXPECT_NE(std::find(traced.begin(), traced.end(), "video DATAVC37.001 79-151"), traced.end());
    EXPECT_EQ(std::count(said.begin(), said.end(), "90/95"), 0);
    EXPECT_EQ(std::count(said.begin(), said.end(), "80/24"), 0);
    // 1.3.4 and 1.2.3 have no answer: nothing said between 80/55 and 80/19.
    auto at55 = std::find(said.begin(), said.end(), "80/55");
    ASSERT_NE(at55, said.end());
    EXPECT_EQ(*(at55 + 1), "80/19");
}

TEST_F(RoomC01, AResumedGameCountsTheRoomVisitedAndGoesOnWithoutAHum) {
    chapter_check_flag = 1;
    c01_visited = 0;
    room_c01_main();
    EXPECT_EQ(room_id, 3022);
    EXPECT_EQ(c01_visited, 1);
    EXPECT_EQ(chapter_check_flag, 0);
    EXPECT_EQ(room_c01_hum_voice, 255);
    EXPECT_EQ(count_prefix("entry"), 0);
    EXPECT_EQ(count_prefix("sound effect"), 0);
}

// --- whole runs ------------------------------------------------------------------------------

std::vector<std::string> story(const std::vector<std::string>& trace) {
    std::vector<std::string> out;
    for (const std::string& l : trace) {
        if (l.rfind("say ", 0) == 0) {
            std::istringstream in(l.substr(4));
            int mode = 0, p = 0, v = 0;
            in >> mode >> p >> v;
            out.push_back("say " + std::to_string(mode) + " " + std::to_string(p) + " " + std::to_string(v));
        } else if (l.rfind("room ", 0) == 0 || l.rfind("dialogue", 0) == 0 || l.rfind("actor", 0) == 0 ||
                   l.rfind("enter", 0) == 0 || l.rfind("entry", 0) == 0 || l.rfind("leave", 0) == 0 ||
                   l.rfind("sound effect", 0) == 0 || l.rfind("sound music", 0) == 0 ||
                   l.rfind("video DATAVC37.001", 0) == 0) {
            out.push_back(l);
        }
    }
    return out;
}
// The wanted lines appear in this order (each a prefix of a line).
bool in_order(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    size_t at = 0;
    for (const std::string& l : lines)
        if (at < wanted.size() && l.rfind(wanted[at], 0) == 0) ++at;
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

class RoomC01Game : public ::testing::Test {
   protected:
    test::GameRun run(const std::string& options, const std::string& script, int max_ticks) {
        std::string error;
        EXPECT_TRUE(test::demo_data(dir_ / "demo", &error)) << error;
        return test::run_game(ZEF_GAME, dir_.path(), "run", options, script, max_ticks);
    }
    test::TempDir dir_;
};

// The options stand in the raised panel: row r at screen row 614 + 28 r.
std::string click_row(int row) {
    const std::string y = std::to_string(614 + 28 * row);
    return "wait 300\nmove 500 " + y + "\nwait 20\nclick 500 " + y + "\n";
}

TEST_F(RoomC01Game, TheFarewellChosenAtOnce) {
    test::GameRun r = run("--start-room 3010",
                          "until 300000 dialogue 0 0 0 1 2 6\n" + click_row(3) +
                              "until 300000 room 3022\nwait 10\nclose\n",
                          400000);
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> s = story(r.trace);
    EXPECT_TRUE(in_order(s, {"enter 3010 fresh", "sound effect", "sound music 0 M5", "entry 3010",
                             "say 1 90 0", "say 1 80 0", "say 1 90 1", "say 1 80 1", "say 1 90 2", "say 1 80 2",
                             "say 1 90 3", "say 1 80 3", "say 1 90 4", "say 1 80 4", "say 1 90 5", "say 1 90 6",
                             "dialogue 0 0 0 1 2 6", "dialogue choice 6", "say 1 80 23", "say 1 90 23",
                             "say 1 80 24", "say 1 90 24", "actor c01_partner 5 31", "say 1 70 24", "say 1 90 25",
                             "say 1 90 26", "dialogue end next", "say 1 90 95", "say 1 90 96", "leave 3010 3022",
                             "room 3022"}))
        << joined(s);
    EXPECT_TRUE(contains(s, "sound effect") && in_order(s, {"sound effect", "entry 3010"}));
    EXPECT_TRUE(in_order(s, {"enter 3010 fresh", "sound effect 0 S127"})) << joined(s);
}

TEST_F(RoomC01Game, TheFirstTopicAndBackThenEscAtTheMenu) {
    test::GameRun r = run("--start-room 3010",
                          "until 300000 dialogue 0 0 0 1 2 6\n" + click_row(0) +
                              "until 300000 dialogue 1 0 0 1 2 3 4\n" + click_row(4) +
                              "until 300000 dialogue 0 0 1 2 6\nwait 300\nkey esc\n"
                              "until 300000 room 3022\nwait 10\nclose\n",
                          400000);
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> s = story(r.trace);
    // The partner turns toward a frame n of 11-16 and the video plays from 2n.
    std::string video;
    for (const std::string& l : s)
        if (video.empty() && l.rfind("video DATAVC37.001 ", 0) == 0 && l.find("-39") != std::string::npos &&
            l.find(" 39-39") == std::string::npos)
            video = l;
    ASSERT_FALSE(video.empty()) << joined(s);
    const int first = std::stoi(video.substr(19));
    EXPECT_GE(first, 22);
    EXPECT_LE(first, 32);
    EXPECT_EQ(first % 2, 0);
    EXPECT_TRUE(in_order(s, {"dialogue choice 0", "say 1 80 11", "say 1 90 11", video, "say 1 90 12",
                             "dialogue 1 0 0 1 2 3 4", "dialogue choice 4", "say 1 80 34", "say 1 90 34",
                             "dialogue 0 0 1 2 6", "dialogue end menu", "say 1 80 23", "say 1 90 23",
                             "say 1 80 24", "say 1 90 24", "say 1 70 24", "leave 3010 3022"}))
        << joined(s);
}

TEST_F(RoomC01Game, AResumedGameGoesOnToC02) {
    test::GameRun r = run("--start-room 3010 --resume", "until 60000 room 3022\nwait 10\nclose\n", 100000);
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> s = story(r.trace);
    EXPECT_TRUE(in_order(s, {"enter 3010 resumed", "leave 3010 3022", "room 3022"})) << joined(s);
    EXPECT_FALSE(contains(s, "entry 3010"));
    // No hum: C01 starts nothing on the way through (C02's passers and
    // flock may sound once it is entered).
    for (const std::string& line : s) EXPECT_EQ(line.find(" S127"), std::string::npos) << line;
}

}  // namespace
