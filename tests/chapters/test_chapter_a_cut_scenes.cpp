// Chapter A's cut-scene players on small forged videos: each player's range
// and file, its cues and lines in order, Esc ending the skippable ones and
// not the others (which give the caller its flags back), a failed open, a
// file shorter than the range, and the tree-top close-up's file by the bag.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "chapters/a/common_block.h"
#include "chapters/a/cut_scenes.h"
#include "engine/game_state.h"
#include "engine/sound.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "game/startup.h"
#include "platform/headless.h"
#include "scene/inventory.h"
#include "scene/phrases.h"
#include "scene/speech.h"
#include "tests/engine/video_fixture.h"
#include "tools/forge/demo_chapter_a.h"
#include "tools/forge/phrases.h"
#include "tools/forge/sound.h"

namespace {

struct Event {
    std::string line;
    u32 frame;  // current_video_frame when it was traced
};
std::vector<Event> events;
void listen(const char* line) {
    std::string l = line;
    for (const char* head : {"video DATAV", "say 1 ", "fade music"})
        if (l.rfind(head, 0) == 0) events.push_back({l, current_video_frame});
}

class ChapterACutScenes : public test::VideoTest {
   protected:
    void SetUp() override {
        VideoTest::SetUp();
        // The lines of rooms A09 and A11's sections the players say.
        std::vector<forge::PhraseLine> lines = forge::placeholder_phrases();
        auto room = [](u32 area, u32 key1, u32 key2) { return static_cast<i32>(area * 100000 + key1 * 1000 + key2 * 10); };
        for (u32 key2 : {0u, 6u, 7u, 9u, 14u}) lines.push_back({room(111, 1, key2), "Eine Zeile \xfc" "ber dem Film."});
        lines.push_back({room(111, 20, 2), "Noch eine Zeile."});
        lines.push_back({room(109, 1, 0), "Die Zeile zum Standbild."});
        for (u32 key2 = 0; key2 < 4; ++key2) lines.push_back({room(109, 50, key2), "Im Cockpit."});
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), forge::build_phrase_table(lines)));
        // Music channel 1 for the A08 fade: a minute of tone.
        std::vector<forge::SoundEntry> music = {
            {0, forge::build_wav_pcm(forge::make_tone(8000, 1, 480000, 120.0f, 0.3f), 1, 8000, 8)}};
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.M01"), forge::build_sound_archive(music)));
        std::vector<forge::SoundEntry> unused, sounds;
        forge::add_chapter_a_sounds(unused, sounds);
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S01"), forge::build_sound_archive(sounds)));
        start_game("565");
        cutscene_running = 0;
        skip_flag = 0;
        menu_request = 0;
        load_chapter_sound(1);
        ASSERT_TRUE(load_phrase_table());
        room_id = 1110;
        load_text_section(room_id);
        room_width = 1024;
        room_height = 600;
        build_sin_cos_tables();
        events.clear();
        set_trace_listener(listen);
    }
    void TearDown() override {
        set_trace_listener(nullptr);
        VideoTest::TearDown();
    }
    void video(const char* name, u32 frames, bool with_sound = false) {
        forge::VideoPlan p = plan(with_sound ? std::vector<forge::SoundTrackPlan>{tone_track(0), tone_track(1),
                                                                                 tone_track(2), tone_track(3)}
                                             : std::vector<forge::SoundTrackPlan>{});
        write_video(name, p, frames);
    }
    static void esc_at(u32 tick) {
        std::string error;
        ASSERT_TRUE(plat::headless::load_script_text("wait " + std::to_string(tick) + "\nkey esc\n", &error)) << error;
    }
    static std::vector<std::string> lines_of(const char* head) {
        std::vector<std::string> out;
        for (const Event& e : events)
            if (e.line.rfind(head, 0) == 0) out.push_back(e.line.substr(0, e.line.find(" \"")));
        return out;
    }
    static u32 frame_of(const std::string& head) {
        for (const Event& e : events)
            if (e.line.rfind(head, 0) == 0) return e.frame;
        return 0;
    }
};

TEST_F(ChapterACutScenes, EachPlayerPlaysItsRangeOfItsFile) {
    struct Case {
        const char* file;
        u32 frames;
        void (*play)();
        const char* range;
    } cases[] = {
        {"DATAVA01.001", 541, play_video_a01, "video DATAVA01.001 1-541"},
        {"DATAVA03.001", 842, play_video_a03, "video DATAVA03.001 1-842"},
        {"DATAVA12.001", 165, play_video_a12, "video DATAVA12.001 1-165"},
        {"DATAVA10.001", 719, play_video_a10, "video DATAVA10.001 1-719"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        video(c.file, c.frames);
        events.clear();
        c.play();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0].line, c.range);
        EXPECT_EQ(current_video_frame, c.frames);
        EXPECT_EQ(video_playing, 0u);
        EXPECT_EQ(cutscene_running, 0);
        EXPECT_EQ(skip_flag, 0u);
        EXPECT_EQ(video_handles[0], nullptr);
    }
}

TEST_F(ChapterACutScenes, CuesFireInOrderWithTheirLines) {
    video("DATAVA02.001", 469);
    for (u8 falls : {0, 2}) {
        SCOPED_TRACE(int(falls));
        a11_fall_count = falls;
        events.clear();
        play_video_a02();
        EXPECT_EQ(lines_of("say 1 "), (std::vector<std::string>{"say 1 1 6", falls ? "say 1 1 9" : "say 1 1 7"}));
        EXPECT_GE(frame_of("say 1 1 6"), 308u);
        EXPECT_LT(frame_of("say 1 1 6"), 320u);
        EXPECT_GE(frame_of(falls ? "say 1 1 9" : "say 1 1 7"), 395u);
    }
    video("DATAVA01.001", 541);
    events.clear();
    play_video_a01();
    EXPECT_EQ(lines_of("say 1 "), (std::vector<std::string>{"say 1 1 14"}));
    EXPECT_GE(frame_of("say 1 1 14"), 455u);
}

TEST_F(ChapterACutScenes, EscEndsASkippablePlayer) {
    video("DATAVA01.001", 541);
    esc_at(300);
    play_video_a01();
    EXPECT_LT(current_video_frame, 100u);
    EXPECT_EQ(cutscene_running, 0);
    EXPECT_EQ(skip_flag, 0u);
    EXPECT_EQ(video_playing, 0u);
}

// A08 after A09's crossing was skipped: the caller's cut-scene and skip
// flags are set. The video still plays whole, Esc during it changes
// nothing, and the caller gets its flags back. A short file ends at its own
// last frame, its later cues never due.
TEST_F(ChapterACutScenes, TheUnskippableA08PlaysWholeInsideASkippedSceneAndEndsOnAShortFile) {
    video("DATAVA08.001", 100, true);
    room_id = 1090;
    load_text_section(room_id);
    cutscene_running = 1;
    skip_flag = 1;
    esc_at(200);
    const u64 start = plat::headless::virtual_ms();
    play_video_a08();
    // All 100 frames at 15 a second, then the player ends (the video layer
    // reports a range cut short by the file as ended at its last frame).
    EXPECT_GE(plat::headless::virtual_ms() - start, 6500u);
    EXPECT_LT(plat::headless::virtual_ms() - start, 9000u);
    EXPECT_EQ(cutscene_running, 1);
    EXPECT_EQ(skip_flag, 1u);
    EXPECT_EQ(menu_request, 0);
    EXPECT_TRUE(lines_of("say 1 ").empty());
    EXPECT_EQ(video_playing, 0u);
}

TEST_F(ChapterACutScenes, A08sLinesMusicFadeAndFadeOut) {
    video("DATAVA08.001", 2450, true);
    room_id = 1090;
    load_text_section(room_id);
    play_music(1, 0, 1, 0.6f, 0.6f, 0);
    events.clear();
    play_video_a08();
    EXPECT_EQ(lines_of("say 1 "),
              (std::vector<std::string>{"say 1 50 0", "say 1 50 1", "say 1 50 2", "say 1 50 3"}));
    EXPECT_GE(frame_of("say 1 50 0"), 1214u);
    EXPECT_GE(frame_of("say 1 50 3"), 2200u);
    ASSERT_EQ(lines_of("fade music 1").size(), 1u);
    EXPECT_GE(frame_of("fade music 1"), 800u);
    EXPECT_LT(frame_of("fade music 1"), 810u);
    EXPECT_EQ(current_video_frame, 2450u);
}

TEST_F(ChapterACutScenes, TheOpeningKeepsItsCutSceneAcrossA10AndEscDoesNotEndIt) {
    video("DATAVA10.001", 719);
    cutscene_running = 1;
    skip_flag = 0;
    esc_at(300);
    play_video_a10();
    EXPECT_EQ(current_video_frame, 719u);
    EXPECT_EQ(cutscene_running, 1);
    EXPECT_EQ(skip_flag, 0u);
    // The stream volumes at the end.
    EXPECT_FLOAT_EQ(sound_stream_volume[0], 0.3f);
}

TEST_F(ChapterACutScenes, TheTestVideoGoesOnAfterEsc) {
    video("DATAVTEST.001", 200, true);
    esc_at(300);
    const u64 start = plat::headless::virtual_ms();
    play_video_test();
    EXPECT_GE(plat::headless::virtual_ms() - start, 13000u);
    EXPECT_EQ(menu_request, 0);
    EXPECT_EQ(cutscene_running, 0);
}

TEST_F(ChapterACutScenes, AFailedOpenGivesBackWhatItSet) {
    // No files at all.
    play_video_a01();
    EXPECT_EQ(video_playing, 0u);
    EXPECT_EQ(cutscene_running, 0);
    EXPECT_EQ(skip_flag, 0u);
    cutscene_running = 1;
    skip_flag = 1;
    play_video_a10();
    play_video_a08();
    EXPECT_EQ(cutscene_running, 1);
    EXPECT_EQ(skip_flag, 1u);
    EXPECT_EQ(video_playing, 0u);
    EXPECT_EQ(menu_request, 0);
}

TEST_F(ChapterACutScenes, TheTreeTopVideoByTheBagWithTheRoomsLineAt180) {
    video("DATAVA06.001", 288);
    video("DATAVA07.001", 288);
    for (bool bag : {false, true}) {
        SCOPED_TRACE(bag);
        if (bag) add_inventory_object(3);
        events.clear();
        play_video_a06_a07(20, 2);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0].line, bag ? "video DATAVA06.001 1-288" : "video DATAVA07.001 1-288");
        EXPECT_EQ(lines_of("say 1 "), (std::vector<std::string>{"say 1 20 2"}));
        EXPECT_GE(frame_of("say 1 20 2"), 180u);
        EXPECT_EQ(video_handles[0], nullptr);
    }
    // Skipped before frame 180: the line is never said.
    events.clear();
    esc_at(300);
    play_video_a06_a07(20, 2);
    EXPECT_TRUE(lines_of("say 1 ").empty());
}

TEST_F(ChapterACutScenes, A09ShowsAStillWithItsLineThenPlaysOn) {
    video("DATAVA09.001", 165);
    room_id = 1090;
    load_text_section(room_id);
    play_video_a09();
    std::vector<std::string> order;
    for (const Event& e : events) order.push_back(e.line.substr(0, e.line.find(" \"")));
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "video DATAVA09.001 10-10");
    EXPECT_EQ(order[1], "say 1 1 0");
    EXPECT_EQ(order.back(), "video DATAVA09.001 10-165");
    EXPECT_EQ(current_video_frame, 165u);
    EXPECT_EQ(cutscene_running, 0);
}

}  // namespace
