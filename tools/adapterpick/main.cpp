// adapterpick: choose the display the game runs on. No arguments are read;
// the backend follows ZEFARON2_BACKEND (sdl or headless) when the game sets
// it, and otherwise takes a window when a display can be opened.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "tools/adapterpick/adapterpick.h"

int main() {
    plat::Options options;
    if (const char* backend = std::getenv("ZEFARON2_BACKEND")) {
        std::string b = backend;
        if (b == "sdl" || b == "headless") {
            options.backend = b == "sdl" ? plat::Backend::Sdl : plat::Backend::Headless;
            options.backend_given = true;
        }
    }
    std::string error;
    if (!plat::init(options, &error) && options.backend == plat::Backend::Sdl) {
        // No window to be had: answer from the environment instead.
        options.backend = plat::Backend::Headless;
        if (!plat::init(options, &error)) {
            std::fprintf(stderr, "adapterpick: %s; nothing was written\n", error.c_str());
            return 0;
        }
    }
    int status = run_adapter_setup();
    plat::shutdown();
    return status;
}
