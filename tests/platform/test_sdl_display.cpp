// The SDL backend's presenting, on SDL's dummy video driver: the front
// buffer through the gamma ramp into the window, scaled by the renderer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "tests/platform/sdl_window.h"

namespace {

class SdlDisplay : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(test::open_sdl_test_window());
        ASSERT_NE(plat::sdl::sdl_renderer(), nullptr);
        ASSERT_FALSE(plat::list_displays().empty());
        ASSERT_TRUE(plat::open_display(0));
    }
    void TearDown() override { plat::shutdown(); }
    // The window's pixel at the centre of screen pixel (x, y), as 0xRRGGBB.
    u32 window_pixel(int x, int y) {
        SDL_Renderer* r = plat::sdl::sdl_renderer();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        SDL_Rect at{x * w / 1024, y * h / 768, 1, 1};
        // The logical size scales reads as well: read in output pixels.
        SDL_RenderSetLogicalSize(r, 0, 0);
        u32 pixel = 0;
        EXPECT_EQ(SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0) << SDL_GetError();
        SDL_RenderSetLogicalSize(r, 1024, 768);
        return pixel & 0xFFFFFF;
    }
};

TEST_F(SdlDisplay, TheFrontBufferIsShownThroughTheRamp) {
    ASSERT_TRUE(plat::set_display_mode(32));
    plat::Surface *front = nullptr, *back = nullptr;
    ASSERT_EQ(plat::create_primary(&front, &back), plat::DisplayResult::Ok);
    u8* px = nullptr;
    u32 pitch = 0;
    ASSERT_EQ(plat::lock(back, &px, &pitch), plat::DisplayResult::Ok);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            u8* p = px + y * pitch + x * 4;
            p[0] = 0x20;  // blue
            p[1] = x < 512 ? 0x80 : 0x10;
            p[2] = 0xC0;  // red
            p[3] = 0;
        }
    plat::unlock(back);
    ASSERT_EQ(plat::flip(front), plat::DisplayResult::Ok);
    EXPECT_EQ(window_pixel(100, 100), 0xC08020u);
    EXPECT_EQ(window_pixel(900, 700), 0xC01020u);
    // A ramp change shows at once.
    u16 ramp[768];
    plat::get_gamma_ramp(ramp);
    for (int i = 0; i < 256; ++i) ramp[i] = 0;  // no red
    plat::set_gamma_ramp(ramp);
    EXPECT_EQ(window_pixel(100, 100), 0x008020u);
}

}  // namespace
