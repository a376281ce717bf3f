// Rectangles of frames copied into the view are cut to the view (rows 0-599,
// columns 0-1023) and to the frame, once, in the video layer: nothing lands
// in the bottom band, whichever copy draws it.
#include <vector>

#include "engine/display.h"
#include "engine/video.h"
#include "scene/speech.h"
#include "scene/video_speech.h"
#include "tests/engine/video_fixture.h"

namespace {

constexpr int kBandRow = 684;  // the bottom band's first row
constexpr int kLastViewRow = 683;

class VideoClip : public test::VideoTest {
   protected:
    // A video taller than the view, so that its rows below 600 exist.
    VideoHandle open_tall() {
        start_game("565");
        forge::VideoPlan p = plan();
        p.height = 640;
        name_ = write_video("DATAVT02.001", p, 12);
        EXPECT_EQ(open_video(&video_handles[0], name_.c_str()), 1u);
        current_video_slot = 0;
        return video_handles[0];
    }
    // Both buffers' band row filled with a marker.
    static void mark_band_row() {
        for (plat::Surface* s : {back_surface, primary_surface}) {
            u8* px = nullptr;
            u32 pitch = 0;
            ASSERT_EQ(plat::lock(s, &px, &pitch), plat::DisplayResult::Ok);
            for (int x = 0; x < 1024 * 2; ++x) px[kBandRow * pitch + x] = 0x5A;
            plat::unlock(s);
        }
    }
    bool band_row_untouched() {
        const std::vector<u8> marker(160 * 2, 0x5A);
        return back_row(kBandRow, 0, 160) == marker && front_row(kBandRow, 0, 160) == marker;
    }
    std::string name_;
};

TEST_F(VideoClip, RectanglesReachingTheViewsBottomStopAboveTheBand) {
    VideoHandle v = open_tall();
    struct Case {
        const char* what;
        VideoRect rect;
    } cases[] = {
        {"bottom 600", {0, 560, 64, 600}},
        {"bottom 620", {0, 560, 64, 620}},
        {"below the view", {0, 600, 64, 640}},
    };
    for (const Case& c : cases) {
        mark_band_row();
        show_video_rect_view(v, 5, c.rect, c.rect);
        EXPECT_TRUE(band_row_untouched()) << c.what;
        mark_band_row();
        show_video_rect_view_quiet(v, 6, c.rect, c.rect);
        EXPECT_TRUE(band_row_untouched()) << c.what << " (quiet)";
    }
    // The view's last row still shows the frame's row 599.
    show_video_rect_view(v, 7, {0, 560, 64, 620}, {0, 560, 64, 620});
    EXPECT_TRUE(shows(true, 0, kLastViewRow, expected_frame(name_, 7), 0, 599, 64, 1));
}

TEST_F(VideoClip, TheRedrawsLipSyncRegionsStopAboveTheBand) {
    open_tall();
    current_video_frame = 3;
    lipsync_regions[0] = {{0, 540, 64, 640}, {0, 500, 64, 620}, 0, 8};
    lipsync_region_index = 0;
    video_lipsync_on = 1;
    mouth_index_other = 0;
    mark_band_row();
    redraw_video_frame();
    video_lipsync_on = 0;
    EXPECT_TRUE(band_row_untouched());
}

TEST_F(VideoClip, ASourceBeyondTheFrameIsCutToIt) {
    VideoHandle v = open_tall();
    show_video_frame(v, 2);
    show_video_frame(v, 2);
    // Columns 150-200 of a 160-wide frame: only its last ten columns come.
    show_video_rect_view(v, 9, {150, 0, 200, 20}, {300, 0, 350, 20});
    const Picture nine = expected_frame(name_, 9);
    EXPECT_TRUE(shows(true, 300, 84, nine, 150, 0, 10, 20));
    EXPECT_FALSE(shows(true, 310, 84, nine, 150, 0, 10, 20));
}

}  // namespace
