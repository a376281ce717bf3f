// The cut-scene players' run core on a small forged video (64 x 48, 30
// frames): the run's ends (the last frame, a short file, Esc going on, a
// skip where the run tests it and where it does not, the last frame held
// for a line and for a count, a count that cannot come), the lines a
// callback starts by count and frame, a line over a held frame with and
// without a mouth, the talking loop, and a line over a held frame of a
// video left open (plain and rectangle, mouth and voice, the room's wait or
// its own, a skip).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "chapters/common/cut_scene_runs.h"
#include "chapters/common/room_frame.h"
#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/present.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "platform/headless.h"
#include "scene/hooks.h"
#include "scene/phrases.h"
#include "scene/speech.h"
#include "scene/video_cues.h"
#include "scene/video_speech.h"
#include "tests/engine/video_fixture.h"
#include "tests/scene/speech_fixture.h"
#include "tools/forge/demo_chapter_c_videos.h"
#include "tools/forge/phrases.h"
#include "tools/forge/sound.h"

namespace {

constexpr u32 kFrames = 30;
const char* const kName = "DATAVC37.001";
const VideoFiles kFile = {{"DATAV\\DATAVC37.001"}, 1};

std::vector<std::string> traced;
void listen(const char* line) {
    std::string l = line;
    for (const char* head : {"video DATAV", "say ", "video line end"})
        if (l.rfind(head, 0) == 0) traced.push_back(l.substr(0, l.find(" \"")));
}

class CutSceneRuns : public test::VideoTest {
   protected:
    void SetUp() override {
        VideoTest::SetUp();
        std::vector<forge::PhraseLine> lines = forge::placeholder_phrases();
        for (u32 variant = 0; variant < 10; ++variant)
            lines.push_back({static_cast<i32>(301 * 100000 + 40 * 1000 + variant * 10), "Ein Satz von einer Weile."});
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), forge::build_phrase_table(lines)));
        start_game("565");
        ASSERT_TRUE(load_phrase_table());
        subtitle_mode = 2;  // lines timed by their letters
        room_id = 3010;
        load_text_section(room_id);
        path_ = write_video(kName, forge::build_chapter_c_video(kName, kFrames, 64, 48));
        ASSERT_TRUE(open_video_files(kFile));
        current_video_slot = 0;
        current_video_frame = 1;
        video_lines_done = 0;
        skip_flag = 0;
        menu_request = 0;
        cutscene_running = 0;
        traced.clear();
        set_trace_listener(listen);
    }
    void TearDown() override {
        set_trace_listener(nullptr);
        close_video_files(kFile);
        VideoTest::TearDown();
    }
    std::string path_;
    static std::vector<std::string> of(const char* head) {
        std::vector<std::string> out;
        for (const std::string& l : traced)
            if (l.rfind(head, 0) == 0) out.push_back(l);
        return out;
    }
    static void script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(plat::headless::load_script_text(text, &error)) << error;
    }
};

// A callback that keeps the line going and asks for a skip at frame 12 when told to.
bool skip_at_12;
u32 keep_and_maybe_skip() {
    if (skip_at_12 && current_video_frame >= 12) skip_flag = 1;
    if (skip_flag || menu_request) return 1;
    if (other_speech_active) update_video_speech(0);
    return 0;
}

TEST_F(CutSceneRuns, ARunEndsAtItsLastFrameOrTheFilesAndHoldsForALineOrACount) {
    struct Case {
        const char* name;
        u32 first, last;
        VideoHold hold;
        bool tests_skip;
        bool skip;            // the callback sets skip_flag at frame 12
        bool line;            // a line is spoken as the run starts
        u8 lines_done;        // video_lines_done at the start
        std::string esc;      // a script of input during the run
        bool result;
        u32 frame;            // current_video_frame at the end
        std::vector<std::string> runs;
        bool line_over;       // the line had ended when the run returned
    } cases[] = {
        {"to its last frame", 1, 20, {}, true, false, false, 0, "", true, 20, {"video DATAVC37.001 1-20"}, true},
        {"a short file ends at its own last frame", 1, 50, {}, true, false, false, 0, "", true, 30,
         {"video DATAVC37.001 1-30"}, true},
        {"a start past the file's end stands at its end", 40, 50, {}, true, false, false, 0, "", true, 30, {}, true},
        {"Esc goes on from the frame it stopped at", 1, 25, {}, true, false, false, 0, "wait 20\nkey esc\n", true, 25,
         {"video DATAVC37.001 1-25"}, true},
        {"a skip ends it: false", 1, 25, {}, true, true, false, 0, "", false, 12, {"video DATAVC37.001 1-25"}, true},
        {"a run that tests no skip ends when the callback shows nothing new", 1, 25, {}, false, true, false, 0, "",
         true, 12, {"video DATAVC37.001 1-25"}, true},
        {"the last frame held until the line ends", 1, 5, {true, 0}, true, false, true, 0, "", true, 5,
         {"video DATAVC37.001 1-5"}, true},
        {"not held without a hold: the line goes on", 1, 5, {}, true, false, true, 0, "", true, 5,
         {"video DATAVC37.001 1-5"}, false},
        {"held for a count the line brings", 1, 5, {true, 1}, true, false, true, 0, "", true, 5,
         {"video DATAVC37.001 1-5"}, true},
        {"a count no line can bring ends the hold", 1, 5, {true, 3}, true, false, false, 1, "", true, 5,
         {"video DATAVC37.001 1-5"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        traced.clear();
        skip_flag = 0;
        menu_request = 0;
        skip_at_12 = c.skip;
        video_lines_done = c.lines_done;
        current_video_frame = c.first;
        if (!c.esc.empty()) script(c.esc);
        if (c.line) say_video_line(40, 1, 24);
        EXPECT_EQ(run_video(keep_and_maybe_skip, c.last, c.hold, c.tests_skip), c.result);
        EXPECT_EQ(current_video_frame, c.frame);
        // The first call of the run, and after Esc one from where it stopped.
        std::vector<std::string> calls = of("video DATAVC37");
        std::vector<std::string> first(calls.begin(), calls.begin() + std::min<size_t>(calls.size(), 1));
        EXPECT_EQ(first, c.runs);
        if (!c.esc.empty()) {
            ASSERT_GE(calls.size(), 2u);
            EXPECT_NE(calls[1].rfind("video DATAVC37.001 1-", 0), 0u) << calls[1];
            EXPECT_NE(calls[1].find("-25"), std::string::npos) << calls[1];
        }
        EXPECT_EQ(other_speech_active == 0, c.line_over);
        EXPECT_EQ(menu_request, 0);
        if (c.line) {
            EXPECT_EQ(video_lines_done, c.line_over ? 1 : 0);
        }
        while (other_speech_active) {
            update_video_speech(0);
            pump_frame();
        }
    }
}

// Each row starts once its count and frame have come (at, or past, the
// frame), one a call, none while a line is spoken.
TEST_F(CutSceneRuns, TheCallbacksLinesStartByCountAndFrame) {
    const VideoLineCue rows[] = {
        {0, 10, false, 40, 1, 12, 0.5f},
        {1, 10, true, 40, 2, 24, 0.2f},
    };
    struct Case {
        const char* name;
        u8 count;
        u32 frame;
        bool speaking;
        int row;  // -1: none
    } cases[] = {
        {"count 0 before its frame", 0, 9, false, -1},
        {"count 0 at its frame", 0, 10, false, 0},
        {"count 1 at its frame: it waits to be past it", 1, 10, false, -1},
        {"count 1 past its frame", 1, 11, false, 1},
        {"a count without a row", 2, 30, false, -1},
        {"nothing while a line is spoken", 0, 12, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        traced.clear();
        other_speech_active = 0;
        if (c.speaking) say_video_line(40, 9, 12);
        traced.clear();
        video_lines_done = c.count;
        current_video_frame = c.frame;
        const VideoLineCue* row = start_due_line(rows);
        EXPECT_EQ(row ? static_cast<int>(row - rows) : -1, c.row);
        if (c.row >= 0) {
            ASSERT_EQ(of("say ").size(), 1u);
            EXPECT_EQ(of("say ")[0], "say 1 40 " + std::to_string(rows[c.row].variant));
            EXPECT_EQ(other_speaker_colour, rows[c.row].colour);
        } else {
            EXPECT_TRUE(of("say ").empty());
        }
        stop_talking(1);
        other_speech_active = 0;
    }
    // The stop test: a skip or Esc stops; otherwise the line is kept going.
    skip_flag = 1;
    EXPECT_TRUE(cue_stop_or_keep_line());
    skip_flag = 0;
    menu_request = 1;
    EXPECT_TRUE(cue_stop_or_keep_line());
    menu_request = 0;
    EXPECT_FALSE(cue_stop_or_keep_line());
}

u32 speaker_seen, lipsync_seen;
void watching_wait() {
    speaker_seen = lipsync_region_index;
    lipsync_seen = video_lipsync_on;
    update_video_speech_lipsync_view(0);
    pump_frame();
}

TEST_F(CutSceneRuns, ALineOverTheHeldFrameMovesTheSpeakersMouthOnlyWhenGivenOne) {
    for (i32 speaker : {kNoVideoMouth, 2}) {
        SCOPED_TRACE(speaker);
        lipsync_region_index = 7;
        lipsync_seen = 9;
        current_video_frame = 14;
        EXPECT_TRUE(line_over_frame(40, 3, 24, watching_wait, speaker));
        EXPECT_EQ(of("say ").back(), "say 1 40 3");
        EXPECT_EQ(other_speaker_colour, 24);
        EXPECT_EQ(other_speech_active, 0);
        EXPECT_EQ(lipsync_seen, speaker == kNoVideoMouth ? 0u : 1u);
        EXPECT_EQ(speaker_seen, speaker == kNoVideoMouth ? 7u : 2u);
        EXPECT_EQ(video_lipsync_on, 0u);
    }
    // A skip before it: nothing is said.
    traced.clear();
    skip_flag = 1;
    EXPECT_FALSE(line_over_frame(40, 3, 24, watching_wait));
    EXPECT_TRUE(of("say ").empty());
}

TEST_F(CutSceneRuns, TheTalkingLoopRestartsAtItsFirstFrameAndEndsWithTheLine) {
    say_video_line(40, 1, 12);
    const u64 start = plat::headless::virtual_ms();
    EXPECT_TRUE(talking_loop(0, 3, 6));
    EXPECT_EQ(other_speech_active, 0);
    // One call for a line that lasts many passes of its four frames, which
    // ends with the loop back inside them.
    EXPECT_EQ(of("video DATAVC37"), std::vector<std::string>{"video DATAVC37.001 3-6"});
    EXPECT_GT(plat::headless::virtual_ms() - start, 3u * 4 * 1000 / 15);
    EXPECT_LE(current_video_frame, 6u);
    EXPECT_GE(current_video_frame, 3u);
    // A skip ends it with the line still spoken.
    say_video_line(40, 1, 12);
    skip_flag = 1;
    EXPECT_FALSE(talking_loop(0, 3, 6));
    EXPECT_EQ(other_speech_active, 1);
}

int own_waits;
void own_wait() {
    ++own_waits;
    speaker_seen = lipsync_region_index;
    lipsync_seen = video_lipsync_on;
    EXPECT_EQ(video_playing, 1u);
    update_video_speech_lipsync_view(0);
    pump_frame();
}
int ambience_ticks;
void count_ambience() { ++ambience_ticks; }

TEST_F(CutSceneRuns, ALineOverAHeldFrameOfAnOpenVideoInEachForm) {
    struct Case {
        const char* name;
        bool rect, mouth, own_wait, ends_on_skip, skip;
        bool line_ended;
    } cases[] = {
        {"the whole frame, the mouth, the room's passes", false, true, false, false, false, true},
        {"the speaker's rectangle only", true, true, false, false, false, true},
        {"a voice without a mouth, a wait of its own", false, false, true, false, false, true},
        {"a skip ends a wait that ends on it", false, true, true, true, true, false},
        {"a skip does not end one that does not", false, true, true, false, true, true},
    };
    room_ambience_tick = count_ambience;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        traced.clear();
        clear_back_buffer(1);
        present_frame();
        clear_back_buffer(1);
        split_view_source_rect = {0, 0, 32, 48};
        split_view_target_rect = {100, 200, 132, 248};
        ambience_ticks = 0;
        own_waits = 0;
        lipsync_seen = 9;
        skip_flag = c.skip ? 1 : 0;
        current_video_frame = 3;
        HeldFrameLine line;
        line.frame = 17;
        line.speaker = 2;
        line.colour = 36;
        line.mouth = c.mouth;
        line.rect = c.rect;
        line.ends_on_skip = c.ends_on_skip;
        if (c.own_wait) line.wait = own_wait;
        say_over_video(1, 40, 5, line);
        EXPECT_EQ(of("say "), std::vector<std::string>{"say 1 40 5"});
        EXPECT_EQ(other_speaker_colour, 36);
        EXPECT_EQ(lipsync_region_index, 2);
        EXPECT_EQ(video_playing, 0u);
        EXPECT_EQ(video_lipsync_on, 0u);
        EXPECT_EQ(other_speech_active == 0, c.line_ended);
        if (c.own_wait) {
            EXPECT_EQ(ambience_ticks, 0);
            if (c.line_ended) {
                EXPECT_GT(own_waits, 0);
                EXPECT_EQ(lipsync_seen, c.mouth ? 1u : 0u);
            }
        } else {
            EXPECT_GT(ambience_ticks, 0);
        }
        const test::VideoTest::Picture frame = expected_frame(path_, 17);
        if (c.rect) {
            EXPECT_TRUE(shows(true, 100, 200, frame, 0, 0, 32, 48));
            EXPECT_FALSE(shows(true, 0, 84, frame, 0, 0, 64, 48));
        } else {
            // Shown twice: in both buffers.
            EXPECT_TRUE(shows(true, 0, 84, frame, 0, 0, 64, 48));
            EXPECT_TRUE(shows(false, 0, 84, frame, 0, 0, 64, 48));
        }
        skip_flag = 0;
        stop_talking(1);
        other_speech_active = 0;
    }
    room_ambience_tick = do_nothing;
}

}  // namespace
