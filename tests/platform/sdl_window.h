// Opens the SDL backend with a window on SDL's dummy video driver, for the
// tests of SDL input and presenting.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace test {

inline void open_sdl_test_window() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    plat::Options o;
    o.backend = plat::Backend::Sdl;
    o.backend_given = true;
    o.windowed = true;
    std::string error;
    ASSERT_TRUE(plat::init(o, &error)) << error;
    ASSERT_TRUE(plat::create_window("test"));
}

}  // namespace test
