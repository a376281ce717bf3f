// The start-up video: played to its end and faded out, or ended at once by Esc.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "engine/gamma.h"
#include "engine/video.h"
#include "engine/window.h"
#include "interludes/interludes.h"
#include "tests/engine/video_fixture.h"

namespace {

// fade_passes counts every call of fade_hook, and on_first_fade, when set, runs once on the first
// pass, so a test can look at the screen and frame at the moment the fade starts.
int fade_passes;
std::function<void()> on_first_fade;
// The post-increment compares the old count, so only the call that finds zero fires the callback,
// and later passes just count.
void count_fade_pass() {
    if (fade_passes++ == 0 && on_first_fade) on_first_fade();
}

class StartupVideo : public test::VideoTest {
   protected:
    // The counters and the callback are globals that outlive a test, so each test resets them
    // before installing count_fade_pass as fade_hook.
    void SetUp() override {
        VideoTest::SetUp();
        start_game("565,24,32", true);
        fade_passes = 0;
        on_first_fade = nullptr;
        fade_hook = count_fade_pass;
    }
    // After play_startup_video returns, slot 0 must be closed, no video playing, the split view
    // off and no menu requested, whether the video ended, was skipped or never opened.
    void expect_nothing_left() {
        EXPECT_EQ(video_handles[0], nullptr);
        EXPECT_EQ(video_playing, 0u);
        EXPECT_EQ(video_split_view, 0u);
        EXPECT_EQ(menu_request, 0u);
    }
};

TEST_F(StartupVideo, PlaysToItsLastFrameThenFadesOut) {
    // The fade begins over the last frame, shown at the screen's top left
    // (the test's video is small).
    const Picture last = expected_frame("DATAV\\DATAVI02.001", 264);
    u32 frame_at_fade = 0;
    bool last_on_screen = false;
    on_first_fade = [&] {
        frame_at_fade = current_video_frame;
        last_on_screen = shows(true, 0, 0, last, 0, 0, last.width, last.height);
    };
    // The clock and present count are taken just before playing, so the deltas below cover only
    // the video and its fade.
    const u32 start = plat::ticks_ms();
    const u64 presents = plat::headless::present_count();
    play_startup_video();
    EXPECT_EQ(current_video_frame, 264u);
    EXPECT_GE(fade_passes, 50);
    EXPECT_EQ(frame_at_fade, 264u);
    EXPECT_TRUE(last_on_screen);
    EXPECT_GE(plat::headless::present_count() - presents, 264u);  // every frame was shown
    // 263 steps of 15 a second, and the fade.
    EXPECT_GE(plat::ticks_ms() - start, 263u * 1000 / 15 + 400);
    EXPECT_NE(trace_text().find("video DATAVI02.001 1-264\n"), std::string::npos);
    expect_nothing_left();
    // Its tone is heard all along.
    std::vector<i16> sound = recorded_sound();
    const forge::VideoPlan plan = forge::numbered_video_plan();
    for (u32 second : {1u, 8u, 16u}) {
        SCOPED_TRACE(second);
        // Half a second is 44100 / 2 frames; samples are interleaved in pairs, so index 2 * f
        // reads one channel of frame f.
        size_t from = sound_frame_at(start + second * 1000), to = from + 44100 / 2;
        int crossings = 0, peak = 0;
        for (size_t f = from + 1; f < to; ++f) {
            if ((sound[2 * (f - 1)] < 0) != (sound[2 * f] < 0)) ++crossings;
            peak = std::max(peak, std::abs(static_cast<int>(sound[2 * f])));
        }
        // A tone of n Hz changes sign 2n times a second, so half a second gives about n crossings,
        // matched within 8.
        EXPECT_NEAR(crossings, forge::video_tone_hz(plan, plan.tracks[0]), 8);  // over half a second
        EXPECT_GT(peak, 2000);
    }
}

TEST_F(StartupVideo, EscEndsItAtOnceWithoutAFade) {
    std::string error;
    // Script waits are 10 ms ticks, so Esc comes after about 1000 ms, roughly 15 frames at 15 a
    // second, well under frame 30 and the 1500 ms bound.
    ASSERT_TRUE(plat::headless::load_script_text("wait 100\nkey esc\n", &error)) << error;
    const u32 start = plat::ticks_ms();
    play_startup_video();
    EXPECT_LT(current_video_frame, 30u);
    EXPECT_EQ(fade_passes, 0);
    EXPECT_LT(plat::ticks_ms() - start, 1500u);
    expect_nothing_left();
}

TEST_F(StartupVideo, WithoutItsFileNothingIsLeftPlaying) {
    // With the file gone the open fails, so no fade runs and the only box shown names the missing
    // path.
    ASSERT_TRUE(plat::delete_data("DATAV\\DATAVI02.001"));
    play_startup_video();
    EXPECT_EQ(fade_passes, 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{"ERROR: File not found: DATAV\\DATAVI02.001"});
    expect_nothing_left();
}

}  // namespace
