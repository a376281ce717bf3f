// The camera: the scroll follows the player, the listener follows the view.
#include <gtest/gtest.h>

#include "engine/sound.h"
#include "engine/view.h"
#include "scene/camera.h"
#include "scene/walk.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/support.h"

namespace {

class Camera : public test::HeadlessTest {};

TEST_F(Camera, TheCameraFollowsThePlayerWithinTheLimits) {
    struct Case {
        i16 player;
        i16 anchor;
        f32 factor;
        i16 min, max;
        i16 scroll;
    };
    const Case cases[] = {
        {900, 380, 0.0f, 0, 564, 0},           // no scrolling on the axis: the minimum
        {900, 380, 0.0f, 100, 800, 100},
        {700, 380, 0.9096774f, 0, 564, 291},   // 320 x 0.9096774 = 291.1
        {2000, 380, 0.9096774f, 0, 564, 564},  // clamped at the maximum
        {0, 380, 0.9096774f, 0, 564, 0},       // and at the minimum
        {1000, 890, 1.2871f, 365, 764, 506},   // 110 x 1.2871 = 141.6, from 365
        {300, 470, 0.721649f, 100, 800, 100},  // -122.7 is cut toward zero, then clamped
    };
    for (const Case& c : cases) {
        player_step.x = c.player;
        player_step.y = c.player;
        scroll_anchor_x = scroll_anchor_y = c.anchor;
        scroll_factor_x = scroll_factor_y = c.factor;
        scroll_min_x = scroll_min_y = c.min;
        scroll_max_x = scroll_max_y = c.max;
        update_camera();
        EXPECT_EQ(scroll_x, c.scroll) << "player " << c.player << " factor " << c.factor;
        EXPECT_EQ(scroll_y, c.scroll);
    }
}

// The camera with the sound running: the listener goes where the view is.
class CameraSound : public test::SoundTest {};

TEST_F(CameraSound, TheListenerFollowsTheView) {
    start_sound_and_timer();
    ASSERT_TRUE(plat::headless::write_audio_to(dir_.path() + "/out.wav"));
    player_step.x = 1300;
    player_step.y = 300;
    scroll_anchor_x = 512;
    scroll_anchor_y = 200;
    scroll_factor_x = 1.0f;
    scroll_factor_y = 0.5f;
    scroll_min_x = scroll_min_y = 0;
    scroll_max_x = 664;
    scroll_max_y = 1000;
    update_camera();
    ASSERT_EQ(scroll_x, 664);
    ASSERT_EQ(scroll_y, 50);
    // An effect at (scroll_x + 512, scroll_max_y - scroll_y) sits on the
    // listener: full level and centred, the pattern exactly.
    ASSERT_EQ(play_effect(test::kPatternEffect, 1176.0f, 950.0f, 0.0f, 1.0f, 1), 0);
    ticks(2);
    plat::close_audio();
    forge::Frames out = recorded_frames(dir_.path() + "/out.wav");
    forge::Frames pattern = test::sound_pattern();
    ASSERT_GE(out.size(), 2u * 300);
    for (size_t f = 0; f < 300; ++f) {
        ASSERT_EQ(out[2 * f], pattern[f]) << f;
        ASSERT_EQ(out[2 * f + 1], pattern[f]) << f;
    }
}

}  // namespace
