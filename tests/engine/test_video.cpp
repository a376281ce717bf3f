// The video players: ranges on the file's clock, callbacks and stop flags,
// going back, still frames and rectangles in every pixel layout, the talking
// loop, the redraw, empty slots and damaged files, the video's sound.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/display.h"
#include "engine/present.h"
#include "engine/sound.h"
#include "engine/video.h"
#include "engine/window.h"
#include "interludes/interludes.h"
#include "scene/speech.h"
#include "scene/video_speech.h"
#include "tests/engine/video_fixture.h"

namespace {

// What the callbacks saw, shared with the plain function pointers.
struct Seen {
    std::vector<u32> frames;   // the video's position at each call
    std::vector<u32> shown;    // current_video_frame at each call
    std::vector<u32> ms;       // virtual time at each call
    std::vector<u32> resume;   // resume_line_at_next_frame at each call
    u32 stop_on_call = 0;      // answer 1 on this call (0: never)
    u32 end_line_on_call = 0;  // clear other_speech_active on this call
    u32 set_resume_on_call = 0;
    VideoHandle video = nullptr;
};
Seen seen;

u32 record() {
    seen.frames.push_back(seen.video ? seen.video->frame() : 0);
    seen.shown.push_back(current_video_frame);
    seen.ms.push_back(plat::ticks_ms());
    seen.resume.push_back(resume_line_at_next_frame);
    const u32 call = static_cast<u32>(seen.frames.size());
    if (call == seen.end_line_on_call) other_speech_active = 0;
    if (call == seen.set_resume_on_call) resume_line_at_next_frame = 1;
    return call == seen.stop_on_call ? 1 : 0;
}

std::vector<u32> range(u32 first, u32 last) {
    std::vector<u32> out;
    for (u32 f = first; f <= last; ++f) out.push_back(f);
    return out;
}

class Video : public test::VideoTest {
   protected:
    void SetUp() override {
        VideoTest::SetUp();
        seen = Seen();
    }
    // Opens a plain 30-frame video into slot 0.
    VideoHandle open_plain(const char* display_list = "565,24,32") {
        start_game(display_list);
        name_ = write_video("DATAVT01.001", plan(), 30);
        EXPECT_EQ(open_video(&video_handles[0], name_.c_str()), 1u);
        seen.video = video_handles[0];
        return video_handles[0];
    }
    bool view_shows(u32 frame, bool front = true) {
        return shows(front, 0, 84, expected_frame(name_, frame), 0, 0, 160, 112);
    }
    std::string name_;
};

TEST_F(Video, PlaysTheRangeIntoTheViewOnTheFilesClock) {
    VideoHandle v = open_plain();
    const u32 start = plat::ticks_ms();
    play_video(v, record, 1, 3, 9);
    EXPECT_EQ(seen.frames, range(3, 9));
    EXPECT_EQ(current_video_frame, 9u);
    EXPECT_EQ(video_last_frame, 9u);
    // Six steps of a 15-per-second clock, waited through the platform.
    EXPECT_NEAR(static_cast<double>(plat::ticks_ms() - start), 400.0, 15.0);
    for (size_t i = 1; i < seen.ms.size(); ++i) EXPECT_NEAR(static_cast<double>(seen.ms[i] - seen.ms[i - 1]), 66.7, 10.0);
    EXPECT_TRUE(view_shows(9));
    EXPECT_NE(trace_text().find("video DATAVT01.001 3-9\n"), std::string::npos);
}

TEST_F(Video, FirstFrameEqualToTheLastShowsExactlyOneFrame) {
    VideoHandle v = open_plain();
    const u64 presents = plat::headless::present_count();
    play_video(v, record, 1, 4, 4);
    EXPECT_EQ(plat::headless::present_count() - presents, 1u);
    EXPECT_EQ(seen.frames, std::vector<u32>{4});
    EXPECT_EQ(current_video_frame, 4u);
    EXPECT_TRUE(view_shows(4));
}

TEST_F(Video, NoSeekWhenTheVideoStandsAtTheFirstFrame) {
    VideoHandle v = open_plain();
    play_video(v, record, 1, 1, 5);
    EXPECT_EQ(v->stats().restarts, 1u);
    EXPECT_EQ(v->stats().pictures_decoded, 5u);
    // Going on from where it stopped decodes only the new frames.
    play_video(v, record, 1, 5, 8);
    EXPECT_EQ(v->stats().restarts, 1u);
    EXPECT_EQ(v->stats().pictures_decoded, 8u);
    EXPECT_TRUE(view_shows(8));
}

TEST_F(Video, GoingBackwardsShowsTheEarlierFrames) {
    VideoHandle v = open_plain();
    play_video(v, record, 1, 1, 25);
    seen.frames.clear();
    play_video(v, record, 1, 5, 8);
    EXPECT_EQ(seen.frames, range(5, 8));
    EXPECT_EQ(current_video_frame, 8u);
    EXPECT_TRUE(view_shows(8));
    play_video_both_buffers(v, nullptr, 1, 2, 3, {0, 0, 1024, 768}, {0, 0, 1024, 768});
    EXPECT_EQ(current_video_frame, 3u);
    EXPECT_EQ(video_last_frame, 3u);
    EXPECT_TRUE(shows(true, 0, 0, expected_frame(name_, 3), 0, 0, 160, 112));
    EXPECT_TRUE(shows(false, 0, 0, expected_frame(name_, 3), 0, 0, 160, 112));
}

TEST_F(Video, ACallbackStopsTheVideoOnlyWithTheStopFlag) {
    VideoHandle v = open_plain();
    struct Case {
        const char* what;
        bool both_buffers;
        u32 stop_flag;
        std::vector<u32> frames;  // the video's position at each call
        u32 ends_at;              // current_video_frame afterwards
    };
    // The view player calls back on the frame shown, before it counts as
    // shown; the both-buffer player after the video has moved on.
    const Case cases[] = {
        {"view, stop flag set", false, 1, {1, 2, 3}, 2},
        {"view, stop flag clear", false, 0, {1, 2, 3, 4, 5, 6}, 6},
        {"both buffers, stop flag set", true, 1, {2, 3, 4}, 3},
        {"both buffers, stop flag clear", true, 0, {2, 3, 4, 5, 6}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen = Seen();
        seen.video = v;
        seen.stop_on_call = 3;
        current_video_frame = 0;
        if (c.both_buffers)
            play_video_both_buffers(v, record, c.stop_flag, 1, 6, {0, 0, 1024, 768}, {0, 0, 1024, 768});
        else
            play_video(v, record, c.stop_flag, 1, 6);
        EXPECT_EQ(seen.frames, c.frames);
        EXPECT_EQ(current_video_frame, c.ends_at);
    }
}

TEST_F(Video, ResumeLineAtNextFrameIsTakenByTheNextFrameOnly) {
    VideoHandle v = open_plain();
    resume_line_at_next_frame = 1;
    seen.set_resume_on_call = 3;
    play_video(v, record, 1, 1, 6);
    // Cleared by frame 1; set again during frame 3's callback and cleared
    // by frame 4, never seen set by a callback.
    EXPECT_EQ(seen.resume, std::vector<u32>(6, 0));
    EXPECT_EQ(resume_line_at_next_frame, 0u);
    resume_line_at_next_frame = 1;
    show_video_frame(v, 2);  // still frames leave it for the next played frame
    EXPECT_EQ(resume_line_at_next_frame, 1u);
}

TEST_F(Video, RectanglesOfOtherFramesLandWhereAsked) {
    VideoHandle v = open_plain();
    // A still frame is drawn into the back buffer and flipped: the new back
    // buffer holds what was on screen before.
    show_video_frame(v, 2);
    show_video_frame(v, 3);
    EXPECT_TRUE(view_shows(3, true));
    EXPECT_TRUE(view_shows(2, false));
    show_video_frame_quiet(v, 3);
    EXPECT_TRUE(view_shows(3, false));
    EXPECT_TRUE(view_shows(3, true));

    // View coordinates: 84 rows down; both buffers.
    show_video_rect_view(v, 12, {16, 16, 64, 48}, {80, 32, 128, 64});
    for (bool front : {true, false}) {
        EXPECT_TRUE(shows(front, 80, 84 + 32, expected_frame(name_, 12), 16, 16, 48, 32));
        EXPECT_TRUE(shows(front, 0, 84, expected_frame(name_, 3), 0, 0, 80, 112));  // the rest stays
    }
    // Screen coordinates.
    show_video_rect(v, 20, {0, 0, 32, 32}, {500, 700, 532, 732});
    EXPECT_TRUE(shows(true, 500, 700, expected_frame(name_, 20), 0, 0, 32, 32));
    EXPECT_TRUE(shows(false, 500, 700, expected_frame(name_, 20), 0, 0, 32, 32));
    // Quietly: the back buffer only.
    show_video_rect_view_quiet(v, 25, {0, 0, 32, 32}, {200, 10, 232, 42});
    EXPECT_TRUE(shows(false, 200, 94, expected_frame(name_, 25), 0, 0, 32, 32));
    EXPECT_FALSE(shows(true, 200, 94, expected_frame(name_, 25), 0, 0, 32, 32));
    show_video_frame_quiet(v, 9);
    EXPECT_TRUE(view_shows(9, false));
    EXPECT_FALSE(view_shows(9, true));
    // Rectangles beyond the screen are cut to it.
    show_video_rect(v, 5, {-20, -20, 5000, 5000}, {1000, 760, 3000, 3000});
    EXPECT_TRUE(shows(true, 1000, 760, expected_frame(name_, 5), 0, 0, 24, 8));
    // ... however far off they lie: moving a view rectangle down 84 rows
    // cannot overflow, and nothing lands on the screen.
    show_video_rect_view(v, 6, {0, 0, 32, 32}, {0, INT32_MAX - 40, 32, INT32_MAX - 8});
    EXPECT_TRUE(shows(true, 1000, 760, expected_frame(name_, 5), 0, 0, 24, 8));
    std::string t = trace_text();
    EXPECT_NE(t.find("video DATAVT01.001 3-3\nvideo DATAVT01.001 3-3\nvideo DATAVT01.001 12-12\nvideo DATAVT01.001 20-20\n"), std::string::npos);
}

// What each player leaves in the two buffers, both where the picture covers
// the source rectangle (converted straight into the back buffer) and where
// it does not (through the video surface, whose untouched rest is black).
TEST_F(Video, EachPlayerLeavesBothBuffersAsBefore) {
    VideoHandle v = open_plain();
    const std::vector<u8> black(static_cast<size_t>(40) * display_bpp / 8, 0);
    // The view's source rectangle larger than the 160 x 112 picture: the rest of the view is black.
    play_video(v, nullptr, 1, 1, 3);
    EXPECT_TRUE(view_shows(3, true));
    EXPECT_TRUE(view_shows(2, false));
    for (bool front : {true, false}) EXPECT_EQ(front ? front_row(84 + 300, 500, 40) : back_row(84 + 300, 500, 40), black);

    // A source rectangle the picture covers; what lies beside the target stays.
    video_source_rect = {16, 8, 160, 112};
    video_target_rect = {600, 300, 744, 404};
    const std::vector<u8> beside_front = front_row(84, 0, 160), beside_back = back_row(84, 0, 160);
    play_video(v, nullptr, 1, 4, 5);
    EXPECT_TRUE(shows(true, 600, 300, expected_frame(name_, 5), 16, 8, 144, 104));
    EXPECT_TRUE(shows(false, 600, 300, expected_frame(name_, 4), 16, 8, 144, 104));
    EXPECT_EQ(front_row(84, 0, 160), beside_front);
    EXPECT_EQ(back_row(84, 0, 160), beside_back);
    // Both buffers: the frame in each, after the flip as before it.
    play_video_both_buffers(v, nullptr, 1, 6, 7, {0, 0, 160, 112}, {300, 500, 460, 612});
    for (bool front : {true, false}) EXPECT_TRUE(shows(front, 300, 500, expected_frame(name_, 7), 0, 0, 160, 112));
    // Still frames: shown (the back keeps what was on screen), or quietly.
    show_video_frame(v, 9);
    EXPECT_TRUE(shows(true, 600, 300, expected_frame(name_, 9), 16, 8, 144, 104));
    EXPECT_TRUE(shows(false, 600, 300, expected_frame(name_, 5), 16, 8, 144, 104));
    show_video_frame_quiet(v, 10);
    EXPECT_TRUE(shows(false, 600, 300, expected_frame(name_, 10), 16, 8, 144, 104));
    EXPECT_TRUE(shows(true, 600, 300, expected_frame(name_, 9), 16, 8, 144, 104));
    for (bool front : {true, false}) EXPECT_TRUE(shows(front, 300, 500, expected_frame(name_, 7), 0, 0, 160, 112));
}

// A subtitle drawn into the band between two frames stays on screen while
// the video plays on, whichever buffer is shown.
TEST_F(Video, ASubtitleInTheBandStaysInBothBuffersWhileTheVideoPlays) {
    VideoHandle v = open_plain();
    play_video(v, nullptr, 1, 1, 2);
    const int band_row = 768 - bottom_band_height + 10;
    const std::vector<u8> before = front_row(band_row, 100, 50);
    std::fill(bottom_band_buffer, bottom_band_buffer + kBandWidth * 84, u16{0xf800});
    draw_bottom_band_rows(0, 3);
    const std::vector<u8> line = back_row(band_row, 100, 50);
    ASSERT_NE(line, before);
    for (u32 last : {3u, 4u, 5u}) {
        play_video(v, nullptr, 1, last, last);
        EXPECT_EQ(front_row(band_row, 100, 50), line) << "front after frame " << last;
        EXPECT_EQ(back_row(band_row, 100, 50), line) << "back after frame " << last;
    }
}

TEST_F(Video, AFrameLargerThanTheScreenIsCutToIt) {
    start_game();
    forge::VideoPlan big = plan();
    big.width = 1280;
    big.height = 800;
    name_ = write_video("DATAVT02.001", big, 2);
    ASSERT_EQ(open_video(&video_handles[0], name_.c_str()), 1u);
    play_video(video_handles[0], nullptr, 1, 1, 2);
    play_video_both_buffers(video_handles[0], nullptr, 1, 2, 2, {0, 0, 1024, 768}, {0, 0, 1024, 768});
    test::VideoTest::Picture picture = expected_frame(name_, 2);
    EXPECT_TRUE(shows(true, 0, 0, picture, 0, 0, 1024, 768));
}

TEST_F(Video, TheTalkingLoopRepeatsWhileTheLineLasts) {
    VideoHandle v = open_plain();
    other_speech_active = 1;
    current_video_frame = 3;
    seen.end_line_on_call = 11;
    play_video_while_speaking(v, record, 1, 2, 5);
    EXPECT_EQ(seen.frames, (std::vector<u32>{3, 4, 5, 2, 3, 4, 5, 2, 3, 4, 5}));
    EXPECT_EQ(current_video_frame, 4u);
    // Jumping back keeps the pace: every frame a frame's time after the last.
    for (size_t i = 1; i < seen.ms.size(); ++i) EXPECT_NEAR(static_cast<double>(seen.ms[i] - seen.ms[i - 1]), 66.7, 10.0);

    // With no line spoken it shows one frame and ends.
    seen = Seen();
    seen.video = v;
    const u64 presents = plat::headless::present_count();
    current_video_frame = 7;
    play_video_while_speaking(v, record, 1, 2, 9);
    EXPECT_EQ(seen.frames, std::vector<u32>{7});
    EXPECT_EQ(plat::headless::present_count() - presents, 1u);
    EXPECT_TRUE(view_shows(7));
    EXPECT_NE(trace_text().find("video DATAVT01.001 2-5\n"), std::string::npos);
}

int redraw_hook_calls;
void counting_redraw_hook() { ++redraw_hook_calls; }

TEST_F(Video, TheRedrawShowsTheCurrentPicture) {
    VideoHandle v = open_plain();
    video_handles[1] = v;  // the same video in slot 1 too
    video_handles[0] = nullptr;
    current_video_slot = 1;
    current_video_frame = 6;
    redraw_hook_calls = 0;
    video_redraw_hook = counting_redraw_hook;
    redraw_video_frame();
    EXPECT_EQ(redraw_hook_calls, 1);
    EXPECT_TRUE(view_shows(6, true));
    EXPECT_TRUE(view_shows(6, false));

    // The mouth and the eyes of the speaker from other frames of its video.
    video_lipsync_on = 1;
    lipsync_region_index = 2;
    lipsync_regions[2] = {{40, 40, 80, 60}, {40, 20, 80, 36}, 1, 10};
    mouth_index_other = 2;  // the code shown last is at index 1
    eye_timeline[1] = 2;
    mouth_timeline_other[1] = 4;
    redraw_video_frame();
    for (bool front : {true, false}) {
        EXPECT_TRUE(shows(front, 40, 84 + 40, expected_frame(name_, 14), 40, 40, 40, 20));
        EXPECT_TRUE(shows(front, 40, 84 + 20, expected_frame(name_, 12), 40, 20, 40, 16));
        EXPECT_TRUE(shows(front, 0, 84, expected_frame(name_, 6), 0, 0, 40, 112));
    }
    video_lipsync_on = 0;

    // A split view: the rectangle, in both buffers.
    video_split_view = 1;
    split_view_source_rect = {0, 0, 64, 48};
    split_view_target_rect = {300, 300, 364, 348};
    redraw_video_frame();
    EXPECT_TRUE(shows(true, 300, 300, expected_frame(name_, 6), 0, 0, 64, 48));
    EXPECT_TRUE(shows(false, 300, 300, expected_frame(name_, 6), 0, 0, 64, 48));
    video_split_view = 0;

    // The I01 sequence redraws nothing until its video is on screen.
    video_redraw_hook = room_i01_set_sequence_data;
    i01_video_shown = 0;
    u64 presents = plat::headless::present_count();
    redraw_video_frame();
    EXPECT_EQ(plat::headless::present_count(), presents);
    i01_video_shown = 1;
    redraw_video_frame();
    EXPECT_GT(plat::headless::present_count(), presents);
    video_handles[0] = v;
    video_handles[1] = nullptr;
}

TEST_F(Video, AMissingVideoLeavesItsSlotEmptyAndThePlayersEndAtOnce) {
    start_game();
    EXPECT_EQ(open_video(&video_handles[2], "DATAV\\DATAVX99.001"), 0u);
    EXPECT_EQ(video_handles[2], nullptr);
    EXPECT_EQ(boxes(), std::vector<std::string>{"ERROR: File not found: DATAV\\DATAVX99.001"});

    const u32 start = plat::ticks_ms();
    const u64 presents = plat::headless::present_count();
    play_video(video_handles[2], record, 1, 1, 40);
    EXPECT_EQ(current_video_frame, 40u);
    play_video_both_buffers(video_handles[2], record, 1, 7, 90, {0, 0, 1024, 768}, {0, 0, 1024, 768});
    EXPECT_EQ(current_video_frame, 90u);
    other_speech_active = 1;
    play_video_while_speaking(video_handles[2], record, 1, 3, 12);
    EXPECT_EQ(current_video_frame, 12u);
    show_video_frame(video_handles[2], 5);
    show_video_rect(video_handles[2], 5, {0, 0, 10, 10}, {0, 0, 10, 10});
    current_video_slot = 2;
    redraw_video_frame();
    EXPECT_TRUE(seen.frames.empty());  // no callback
    EXPECT_EQ(skip_flag, 0u);          // presenting goes on afterwards
    EXPECT_EQ(plat::ticks_ms(), start);
    EXPECT_EQ(plat::headless::present_count() - presents, 1u);  // the redraw's flip only
    EXPECT_NE(trace_text().find("video none 1-40\n"), std::string::npos);
}

TEST_F(Video, ARangeBeyondTheVideosEndEndsAtItsLastFrame) {
    VideoHandle v = open_plain();
    play_video(v, record, 1, 27, 264);
    EXPECT_EQ(seen.frames, range(27, 30));
    EXPECT_EQ(current_video_frame, 264u);
    EXPECT_TRUE(view_shows(30));
}

u32 le32(const forge::Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<u32>(b[at + 3]) << 24;
}
void set32(forge::Bytes& b, size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<u8>(v >> (8 * i));
}

TEST_F(Video, DamagedFilesAreRefusedAtOpen) {
    start_game();
    const forge::Bytes good = forge::build_numbered_video(plan(), 12);
    // Without sound tracks the frame index starts at byte 44.
    struct Case {
        const char* what;
        forge::Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated", forge::Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))});
    cases.push_back({"frame count beyond the file", good});
    set32(cases.back().bytes, 8, 100000);
    cases.push_back({"index not ascending", good});
    u32 second = le32(good, 48), third = le32(good, 52);
    set32(cases.back().bytes, 48, third);
    set32(cases.back().bytes, 52, second);
    cases.push_back({"offset beyond the file", good});
    set32(cases.back().bytes, 60, 0x7FFFFFF0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::headless::clear_message_boxes();
        std::string name = write_video("DATAVT03.001", c.bytes);
        EXPECT_EQ(open_video_with_sound(&video_handles[4], name.c_str()), 0u);
        EXPECT_EQ(video_handles[4], nullptr);
        EXPECT_EQ(boxes(), std::vector<std::string>{"ERROR: File not found: DATAV\\DATAVT03.001"});
    }
}

// Pixel bytes of the display back to 8-bit red, green and blue.
void colour_of(const std::vector<u8>& px, u8* r, u8* g, u8* b) {
    if (display_bpp == 16) {
        u16 v = static_cast<u16>(px[0] | px[1] << 8);
        if (rgb555) {
            *r = static_cast<u8>((v >> 10 & 31) << 3);
            *g = static_cast<u8>((v >> 5 & 31) << 3);
        } else {
            *r = static_cast<u8>((v >> 11) << 3);
            *g = static_cast<u8>((v >> 5 & 63) << 2);
        }
        *b = static_cast<u8>((v & 31) << 3);
    } else {
        *b = px[0];
        *g = px[1];
        *r = px[2];
    }
}

class VideoLayouts : public Video, public ::testing::WithParamInterface<const char*> {};

TEST_P(VideoLayouts, StillFramesAndPlayingShowThePictureInTheDisplaysLayout) {
    VideoHandle v = open_plain(GetParam());
    show_video_frame(v, 7);
    EXPECT_TRUE(view_shows(7));
    play_video(v, nullptr, 1, 8, 9);
    EXPECT_TRUE(view_shows(9));
    // And checked without the converter: the background colour.
    u8 r, g, b;
    colour_of(front_row(84 + 4, 4, 1), &r, &g, &b);
    forge::Rgba want = forge::numbered_background();
    EXPECT_NEAR(r, want.r, 10);
    EXPECT_NEAR(g, want.g, 10);
    EXPECT_NEAR(b, want.b, 10);
}

INSTANTIATE_TEST_SUITE_P(Layouts, VideoLayouts, ::testing::Values("565", "555", "24", "32"));

// --- sound ------------------------------------------------------------------------

int peak(const std::vector<i16>& stereo, size_t from, size_t to, int channel) {
    int p = 0;
    for (size_t f = from; f < to && 2 * f + 1 < stereo.size(); ++f)
        p = std::max(p, std::abs(static_cast<int>(stereo[2 * f + channel])));
    return p;
}

double frequency(const std::vector<i16>& stereo, size_t from, size_t to) {
    int crossings = 0;
    for (size_t f = from + 1; f < to && 2 * f < stereo.size(); ++f)
        if ((stereo[2 * (f - 1)] < 0) != (stereo[2 * f] < 0)) ++crossings;
    return crossings / 2.0 / (static_cast<double>(to - from) / 44100);
}

TEST_F(Video, OpenVideoPlaysTheFilesFirstTrack) {
    start_game("565,24,32", true);
    forge::VideoPlan p = plan({tone_track(5, 345)});
    std::string name = write_video("DATAVT04.001", p, 30);
    ASSERT_EQ(open_video(&video_handles[0], name.c_str()), 1u);
    const u64 from = plat::headless::virtual_ms();
    play_video(video_handles[0], nullptr, 1, 1, 30);
    const u64 to = plat::headless::virtual_ms();
    close_video(&video_handles[0], name.c_str());
    std::vector<i16> sound = recorded_sound();
    const size_t a = sound_frame_at(from + 200), b = sound_frame_at(to);
    EXPECT_NEAR(frequency(sound, a, b), forge::video_tone_hz(p, p.tracks[0]), 10.0);
    EXPECT_GT(peak(sound, a, b, 0), 2000);
    EXPECT_EQ(peak(sound, a, b, 0), peak(sound, a, b, 1));
    // Closing the video ends its sound.
    EXPECT_EQ(peak(sound, sound_frame_at(to + 30), sound.size() / 2, 0), 0);
}

TEST_F(Video, TheFourTracksReachTwoSpeakersByTheirMixBins) {
    start_game("565,24,32", true);
    struct Case {
        u32 track_id;
        double level;  // of the front pair
    };
    // Fronts, the centre at 0.707 on both sides, the low-frequency speaker
    // dropped, the rear pair at 0.707 with the fronts at 12768.
    const Case cases[] = {{0, 1.0}, {1, 0.707}, {2, 0.0}, {3, 12768.0 / 32768.0 + 0.707}};
    struct Run {
        u64 from, to;
    };
    std::vector<Run> plain, with_sound;
    for (const Case& c : cases) {
        std::string name = write_video("DATAVT0" + std::to_string(5 + c.track_id) + ".001", plan({tone_track(c.track_id)}), 12);
        for (bool sound : {false, true}) {
            ASSERT_EQ(sound ? open_video_with_sound(&video_handles[0], name.c_str()) : open_video(&video_handles[0], name.c_str()), 1u);
            u64 from = plat::headless::virtual_ms();
            play_video(video_handles[0], nullptr, 1, 1, 12);
            (sound ? with_sound : plain).push_back({from + 100, plat::headless::virtual_ms()});
            close_video(&video_handles[0], name.c_str());
            plat::headless::advance_ticks(5);
        }
    }
    std::vector<i16> out = recorded_sound();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "track id " << cases[i].track_id);
        // Without a selection the file's only track plays at the front pair.
        const int reference = peak(out, sound_frame_at(plain[i].from), sound_frame_at(plain[i].to), 0);
        ASSERT_GT(reference, 2000);
        for (int channel : {0, 1}) {
            const int level = peak(out, sound_frame_at(with_sound[i].from), sound_frame_at(with_sound[i].to), channel);
            EXPECT_NEAR(level, reference * cases[i].level, reference * 0.03 + 2);
        }
    }
}

TEST_F(Video, SwitchingAwayHoldsTheVideoAndPausesItsSound) {
    start_game("565,24,32", true);
    std::string name = write_video("DATAVT09.001", plan({tone_track(0)}), 40);
    ASSERT_EQ(open_video(&video_handles[3], name.c_str()), 1u);
    seen.video = video_handles[3];
    video_playing = 1;
    current_video_slot = 3;
    std::string error;
    ASSERT_TRUE(plat::headless::load_script_text("wait 30\ndeactivate\nwait 100\nactivate\n", &error)) << error;
    play_video(video_handles[3], record, 1, 1, 30);
    // One step lasted the time away; the others a frame each. The redraw on
    // the way back shows the frame last shown, and playing goes on from it.
    size_t held = 0;
    for (size_t i = 1; i < seen.ms.size(); ++i)
        if (seen.ms[i] - seen.ms[i - 1] > 500) held = i;
    ASSERT_GT(held, 0u);
    std::vector<u32> expected = range(1, 30);
    expected.insert(expected.begin() + static_cast<long>(held), seen.frames[held - 1]);
    EXPECT_EQ(seen.frames, expected);
    const u32 away_from = seen.ms[held - 1], away_to = seen.ms[held];
    EXPECT_GE(away_to - away_from, 1000u);
    EXPECT_EQ(sound_paused, 0u);
    close_video(&video_handles[3], name.c_str());
    std::vector<i16> out = recorded_sound();
    EXPECT_GT(peak(out, sound_frame_at(seen.ms[1]), sound_frame_at(away_from), 0), 2000);
    EXPECT_EQ(peak(out, sound_frame_at(away_from + 100), sound_frame_at(away_to - 100), 0), 0);
    EXPECT_GT(peak(out, sound_frame_at(away_to + 50), sound_frame_at(seen.ms.back()), 0), 2000);
}

TEST_F(Video, PausingAllSoundPausesTheCurrentVideo) {
    VideoHandle v = open_plain();
    std::string name = write_video("DATAVT10.001", plan({tone_track(0)}), 10);
    ASSERT_EQ(open_video(&video_handles[1], name.c_str()), 1u);
    current_video_slot = 1;
    auto sound = video_handles[1]->sound(0);
    ASSERT_TRUE(sound);
    // Only while a video plays.
    video_playing = 0;
    pause_all_sound();
    EXPECT_FALSE(video_handles[1]->paused());
    resume_all_sound();
    video_playing = 1;
    pause_all_sound();
    EXPECT_TRUE(video_handles[1]->paused());
    EXPECT_TRUE(sound->paused());
    EXPECT_FALSE(v->paused());  // only the current slot's
    resume_all_sound();
    EXPECT_FALSE(video_handles[1]->paused());
    EXPECT_FALSE(sound->paused());
}

}  // namespace
