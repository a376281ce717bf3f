// The video players' per-frame tests: the skip request and the frame cues.
#include <gtest/gtest.h>

#include "engine/video.h"
#include "engine/window.h"
#include "scene/video_cues.h"

namespace {

TEST(VideoCues, SkipIsAskedByTheMenuRequestOrTheSkipFlag) {
    struct Case {
        u8 menu;
        u32 skip;
        u32 want;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{0, 1, 1}, Case{0, 7, 1}, Case{1, 1, 1}}) {
        menu_request = c.menu;
        skip_flag = c.skip;
        EXPECT_EQ(is_video_skip_requested(), c.want) << int(c.menu) << " " << c.skip;
    }
}

TEST(VideoCues, CuesFireOnceEachInOrderWhenTheirFrameIsReached) {
    reset_video_cues();
    current_video_frame = 100;
    EXPECT_EQ(fire_video_cue(90, 0, 1), 0u);  // cue 0 has not fired yet
    EXPECT_EQ(fire_video_cue(120, 0, 0), 0u);  // not reached
    current_video_frame = 120;
    EXPECT_EQ(fire_video_cue(120, 0, 0), 1u);
    EXPECT_EQ(fire_video_cue(120, 0, 0), 0u);  // once
    EXPECT_EQ(fire_video_cue(90, 0, 1), 1u);   // long due, now next in line
    EXPECT_EQ(video_cue_index, 2u);
    EXPECT_EQ(video_cue_flags[0], 1u);
    EXPECT_EQ(video_cue_flags[1], 1u);
    // The high half of the time counts: far in the future, or in the past.
    EXPECT_EQ(fire_video_cue(5, 1, 2), 0u);
    EXPECT_EQ(fire_video_cue(500, -1, 2), 1u);
    reset_video_cues();
    EXPECT_EQ(video_cue_index, 0u);
    EXPECT_EQ(video_cue_flags[0], 0u);
    EXPECT_EQ(fire_video_cue(10, 0, 0), 1u);
}

TEST(VideoCues, ACueBeyondTheTableNeverFires) {
    reset_video_cues();
    video_cue_index = kVideoCues;
    current_video_frame = 1000;
    EXPECT_EQ(fire_video_cue(1, 0, kVideoCues), 0u);
    EXPECT_EQ(video_cue_index, kVideoCues);
}

TEST(VideoCues, FrameEventsFireOnceAtOrPastTheirFrameInAnyOrder) {
    reset_video_cues();
    current_video_frame = 1842;
    EXPECT_EQ(fire_video_event(1843, 0), 0u);  // not reached
    current_video_frame = 1843;
    EXPECT_EQ(fire_video_event(1843, 0), 1u);
    // A play_video call that starts again at the frame sees it again: once.
    EXPECT_EQ(fire_video_event(1843, 0), 0u);
    // A frame jumped over still fires, and events need no order.
    current_video_frame = 2460;
    EXPECT_EQ(fire_video_event(2450, 3), 1u);
    EXPECT_EQ(fire_video_event(100, 1), 1u);
    EXPECT_EQ(fire_video_event(2450, 3), 0u);
    // Numbered cues are counted apart.
    EXPECT_EQ(video_cue_index, 0u);
    EXPECT_EQ(fire_video_cue(10, 0, 0), 1u);
    reset_video_cues();
    EXPECT_EQ(fire_video_event(1843, 0), 1u);
    // An event number beyond the table never fires.
    EXPECT_EQ(fire_video_event(1, kVideoEvents), 0u);
}

}  // namespace
