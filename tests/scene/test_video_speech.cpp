// Speech over a still video frame: the three per-tick routines driven
// through the other speaker's slot state and its voice channel: skips, parts
// with and without voice, the eye and mouth rectangles from other frames,
// the base frame at each part's end, the plain routine's count and time,
// untrusted regions, and resuming a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/present.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/video.h"
#include "engine/window.h"
#include "scene/speech.h"
#include "scene/video_speech.h"
#include "tests/engine/video_fixture.h"
#include "tests/scene/speech_fixture.h"
#include "tests/support/voice.h"

namespace {

using Routine = void (*)(u32);

// Mouth code m shows its rectangle from frame kBase + m and eye code e from kBase + e; kBase alone
// is shown when a part ends.
constexpr u16 kBase = 10;
// Rectangles are x1, y1, x2, y2 in video pixels: the mouth is 40 by 20, the eyes 40 by 16.
constexpr VideoRect kMouth = {40, 40, 80, 60};
constexpr VideoRect kEyes = {40, 20, 80, 36};
// The still frame the view holds while the speaker talks.
constexpr u32 kHeldFrame = 6;

class VideoSpeech : public test::VideoTest {
   protected:
    // Opens a 20-frame video of the given height in slot 1, shows the held frame and points region
    // 0 at that slot and kBase; subtitle_mode 1 lets the voice play.
    void start(const char* display_list, u32 height = 112) {
        start_display(display_list);
        test::start_voice_sound(data_root());
        ASSERT_TRUE(plat::start_timer(timer_callback));
        forge::VideoPlan p = plan();
        p.height = height;
        name_ = write_video("DATAVS01.001", p, 20);
        ASSERT_EQ(open_video(&video_handles[1], name_.c_str()), 1u);
        current_video_slot = 1;
        show_video_frame(video_handles[1], kHeldFrame);
        current_video_frame = kHeldFrame;
        // Mouth rectangle, eye rectangle, video slot 1, base frame.
        lipsync_regions[0] = {kMouth, kEyes, 1, kBase};
        lipsync_region_index = 0;
        subtitle_mode = 1;
    }
    // The video is closed before the base fixture tears down.
    void TearDown() override {
        close_video(&video_handles[1], name_.c_str());
        VideoTest::TearDown();
    }
    // A line of the other speaker: parts of `steps` mouth steps each (the
    // next parts as the say family sets them up), mouth codes cycling 0-5
    // and eye codes 5, 4, 3, ... cycling too.
    static void start_line(u8 parts, u16 steps) {
        other_speech_active = 1;
        // parts_left is parts - 1 because the first part is the one now running, as the multi-part
        // test checks.
        talk_slot1 = {0, 1, static_cast<u8>(parts - 1), 0};
        no_voice_flag[1] = 0;
        speech_steps[1] = 0;
        speech_step_limit[1] = steps;
        part_gap[1] = 3;
        mouth_index_other = 0;
        // With i % 6, tick 0 gives mouth 0 and eyes 5, tick 1 mouth 1 and eyes 4.
        for (int i = 0; i < kTimelineCodes; ++i) {
            mouth_timeline_other[i] = static_cast<u8>(i % 6);
            eye_timeline[i] = static_cast<u8>(5 - i % 6);
        }
    }
    // Storing 2 makes the tick due; storing 1, as the plain-routine test shows, leaves the routine
    // doing nothing.
    static void tick(Routine routine, u32 allow_skip = 0) {
        mouth_tick[1].store(2);
        routine(allow_skip);
    }
    // The view's rectangle shows that frame's rectangle, in both buffers.
    bool rect_shows(VideoRect r, u32 frame) {
        Picture p = expected_frame(name_, frame);
        for (bool front : {true, false})
            if (!shows(front, r.x1, 84 + r.y1, p, r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1)) return false;
        return true;
    }
    std::string name_;
};

class VideoSpeechLayouts : public VideoSpeech, public ::testing::WithParamInterface<const char*> {};

// Four ticks of a four-step part show frames kBase + i for the mouth and kBase + 5 - i for the
// eyes, while columns 0 to 40 keep the held frame.
TEST_P(VideoSpeechLayouts, TheEyesAndMouthComeFromOtherFramesAndTheBaseFrameAtTheLinesEnd) {
    start(GetParam());
    start_line(1, 4);
    test::set_voice_status(1, SOUND_STATUS_PLAYING);
    for (u32 i = 0; i < 4; ++i) {
        tick(update_video_speech_lipsync_view);
        EXPECT_EQ(other_mouth_code, i % 6);
        EXPECT_TRUE(rect_shows(kMouth, kBase + i % 6)) << "tick " << i;
        EXPECT_TRUE(rect_shows(kEyes, kBase + 5 - i % 6)) << "tick " << i;
        EXPECT_TRUE(shows(true, 0, 84, expected_frame(name_, kHeldFrame), 0, 0, 40, 112));
    }
    // The fifth tick passes the step limit: the line ends and both rectangles go back to kBase.
    tick(update_video_speech_lipsync_view);
    EXPECT_EQ(other_speech_active, 0);
    EXPECT_EQ(other_mouth_code, 0);
    EXPECT_TRUE(rect_shows(kMouth, kBase));
    EXPECT_TRUE(rect_shows(kEyes, kBase));
    // The screen variant: the same rectangles at screen coordinates.
    start_line(1, 2);
    tick(update_video_speech_lipsync);
    Picture p = expected_frame(name_, kBase);
    EXPECT_TRUE(shows(true, kMouth.x1, kMouth.y1, p, kMouth.x1, kMouth.y1, 40, 20));
    Picture eyes = expected_frame(name_, kBase + 5);
    EXPECT_TRUE(shows(true, kEyes.x1, kEyes.y1, eyes, kEyes.x1, kEyes.y1, 40, 16));
}

INSTANTIATE_TEST_SUITE_P(Layouts, VideoSpeechLayouts, ::testing::Values("565", "555"));

// A click ends the current part only when the routine is told skips are allowed.
TEST_F(VideoSpeech, ASkipEndsThePartOnlyWhenAllowed) {
    start("565");
    struct Case {
        u32 allow_skip;
        u8 voice_on;
        u8 gap_after;     // part_gap once the first part ended
        u8 parts_left;    // after the tick
        u16 steps_after;  // speech_steps after the tick
    } cases[] = {
        {0, 1, 3, 1, 3},   // the click waits
        {1, 1, 5, 0, 0},   // voice closed, the next part at once
        {1, 0, 3, 0, 0},   // voice off: the next part at once
    };
    for (const Case& c : cases) {
        // Mode 1 plays voice, mode 2 shows subtitles without it.
        subtitle_mode = c.voice_on ? 1 : 2;
        start_line(2, 30);
        test::set_voice_status(1, SOUND_STATUS_PLAYING);
        // Two plain ticks put two steps into the part before the click.
        tick(update_video_speech);  // one step into the part
        tick(update_video_speech);
        left_click_latch = 1;
        // With allow_skip 0 the click is ignored and the tick counts a third step; otherwise the
        // next part starts with its steps reset.
        tick(update_video_speech, c.allow_skip);
        EXPECT_EQ(talk_slot1.parts_left, c.parts_left) << c.allow_skip << int(c.voice_on);
        EXPECT_EQ(speech_steps[1], c.steps_after) << c.allow_skip << int(c.voice_on);
        // The gap is checked only when the skip closed a playing voice.
        if (c.allow_skip && c.voice_on) {
            EXPECT_EQ(part_gap[1], c.gap_after);
        }
        EXPECT_EQ(other_speech_active, 1);
    }
}

TEST_F(VideoSpeech, WithVoiceAPartEndsWhenTheVoiceIsDoneAndTheNextFollowsAfterTheGap) {
    start("565");
    // A step limit of 65535 is never reached here, so only the voice status can end the part.
    start_line(2, 65535);
    test::set_voice_status(1, SOUND_STATUS_PLAYING);
    for (int i = 0; i < 5; ++i) tick(update_video_speech_lipsync_view);
    EXPECT_EQ(speech_steps[1], 5);
    EXPECT_EQ(talk_slot1.parts_left, 1);
    test::set_voice_status(1, SOUND_STATUS_DONE);
    // Once the voice is done the part ends at once: the gap reads 0 and both rectangles show
    // kBase.
    tick(update_video_speech_lipsync_view);
    // The part is over: the base frame, then two gap ticks.
    EXPECT_EQ(part_gap[1], 0);
    EXPECT_TRUE(rect_shows(kMouth, kBase));
    EXPECT_TRUE(rect_shows(kEyes, kBase));
    // The next two ticks are gap ticks; the third starts the next part with its voice playing
    // again.
    tick(update_video_speech_lipsync_view);
    tick(update_video_speech_lipsync_view);
    EXPECT_EQ(talk_slot1.parts_left, 1);
    tick(update_video_speech_lipsync_view);
    EXPECT_EQ(talk_slot1.parts_left, 0);
    EXPECT_EQ(talk_slot1.voice, 1);
    EXPECT_EQ(voice_stream_status(1), SOUND_STATUS_PLAYING);
    EXPECT_EQ(other_speech_active, 1);
}

// Without voice there is no gap: each third tick ends a part and the next one begins at once,
// until the third part ends the line.
TEST_F(VideoSpeech, WithVoiceOffAMultiPartLineGoesOnWithoutTheGap) {
    start("565");
    subtitle_mode = 2;
    start_line(3, 2);
    for (int part = 0; part < 3; ++part) {
        EXPECT_EQ(talk_slot1.parts_left, 2 - part);
        tick(update_video_speech_lipsync_view);
        tick(update_video_speech_lipsync_view);
        speech_step_limit[1] = 2;  // the text timing of the empty next part is one step
        tick(update_video_speech_lipsync_view);
        EXPECT_TRUE(rect_shows(kMouth, kBase)) << part;
    }
    EXPECT_EQ(other_speech_active, 0);
}

// Only update_video_speech adds one to video_lines_done and stores the frame as the end time; all
// three write the end to the trace.
TEST_F(VideoSpeech, OnlyThePlainRoutineCountsTheLinesAndEveryRoutineTracesTheEnd) {
    start("565");
    struct Case {
        Routine routine;
        u8 counted;
    } cases[] = {{update_video_speech, 1}, {update_video_speech_lipsync_view, 0}, {update_video_speech_lipsync, 0}};
    // Each case uses its own frame, so each trace line can only come from its routine.
    u32 frame = 7;
    std::vector<std::string> ends;
    for (const Case& c : cases) {
        video_lines_done = 3;
        video_line_end_time = 0;
        current_video_frame = frame;
        start_line(1, 1);
        test::set_voice_status(1, SOUND_STATUS_PLAYING);
        tick(c.routine);
        EXPECT_EQ(other_speech_active, 1);
        tick(c.routine);
        EXPECT_EQ(other_speech_active, 0);
        EXPECT_EQ(video_lines_done, 3 + c.counted);
        EXPECT_EQ(video_line_end_time, c.counted ? frame : 0u);
        ends.push_back("video line end " + std::to_string(frame) + "\n");
        ++frame;
    }
    std::string trace = trace_text();
    for (const std::string& line : ends) EXPECT_NE(trace.find(line), std::string::npos) << line;
    // The routines never start a line, and a tick that is not due does nothing.
    start_line(1, 5);
    mouth_tick[1].store(1);
    update_video_speech(0);
    EXPECT_EQ(speech_steps[1], 0);
}

// Region index kLipsyncRegions or 65535, slot 4 that holds no open video, and slot 300 beyond the
// table all draw nothing; the held frame stays, yet both ticks still count their steps.
TEST_F(VideoSpeech, AnUntrustedRegionCopiesNothingAndTheLineGoesOn) {
    start("565");
    struct Case {
        const char* name;
        u16 index;
        u16 slot;
    } cases[] = {{"an index beyond the regions", kLipsyncRegions, 1},
                 {"a far index", 65535, 1},
                 {"an empty slot", 0, 4},
                 {"a slot beyond the table", 0, 300}};
    for (const Case& c : cases) {
        lipsync_regions[0].video_slot = c.slot;
        lipsync_region_index = c.index;
        show_video_frame(video_handles[1], kHeldFrame);
        start_line(1, 3);
        test::set_voice_status(1, SOUND_STATUS_PLAYING);
        tick(update_video_speech_lipsync_view);
        tick(update_video_speech_lipsync);
        EXPECT_EQ(speech_steps[1], 2) << c.name;
        EXPECT_TRUE(rect_shows(kMouth, kHeldFrame)) << c.name;
    }
}

// A 640-row video: the mouth's rows 560 to 640 would reach screen rows 644 to 724, past the view's
// end at 684, and the eyes start 30 rows above the video.
TEST_F(VideoSpeech, TheViewVariantNeverDrawsIntoTheSubtitleBand) {
    start("565", 640);
    lipsync_regions[0] = {{40, 560, 80, 640}, {40, -30, 80, 20}, 1, kBase};
    std::vector<std::vector<u8>> band;
    // The 84 band rows from 684 are saved before the tick to compare after it.
    for (int y = 684; y < 768; ++y) band.push_back(front_row(y, 0, 160));
    start_line(1, 3);
    tick(update_video_speech_lipsync_view);
    for (int y = 684; y < 768; ++y) EXPECT_EQ(front_row(y, 0, 160), band[y - 684]) << "row " << y;
    // The part inside the view is drawn.
    Picture p = expected_frame(name_, kBase);
    // Only video rows 560 to 600 fit in the view, and only eye rows 0 to 20.
    EXPECT_TRUE(shows(true, 40, 84 + 560, p, 40, 560, 40, 40));
    Picture eyes = expected_frame(name_, kBase + 5);
    EXPECT_TRUE(shows(true, 40, 84, eyes, 40, 0, 40, 20));
}

// Mode 0 resumes the voice alone, mode 1 subtitles and voice, mode 2 subtitles alone.
TEST_F(VideoSpeech, ResumingALineFollowsTheSubtitleMode) {
    start("565");
    test::load_block_font();
    struct Case {
        u8 mode;
        bool subtitles, voice;
    } cases[] = {{0, false, true}, {1, true, true}, {2, true, false}};
    for (const Case& c : cases) {
        subtitle_mode = c.mode;
        // Any band pixel that changed from 0x1234 means the subtitle was drawn.
        std::fill(bottom_band_buffer, bottom_band_buffer + 1024 * 168, u16{0x1234});
        std::strcpy(text_lines[1][0], "HALLO");
        talk_slot1.line_count = 1;
        other_speaker_colour = 18;
        // The voice is stopped first, so a playing status afterwards can only come from
        // resume_npc_line.
        test::set_voice_status(1, SOUND_STATUS_STOPPED);
        resume_npc_line();
        bool drawn = false;
        for (u16 v : bottom_band_buffer) drawn = drawn || v != 0x1234;
        EXPECT_EQ(drawn, c.subtitles) << int(c.mode);
        EXPECT_EQ(voice_stream_status(1), c.voice ? SOUND_STATUS_PLAYING : SOUND_STATUS_STOPPED) << int(c.mode);
    }
}

}  // namespace
