// The game program: parse the command line, start the platform, run the game.
#include <cstdio>
#include <string>

#include "engine/trace.h"
#include "game/chapter_data.h"
#include "game/options.h"
#include "game/startup.h"
#include "platform/headless.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    GameOptions options;
    std::string error;
    // A bad command line prints the reason and then the usage text on stderr, and exits with
    // status 2, the status each start-up failure here uses.
    if (!parse_command_line(argc, argv, &options, &error)) {
        std::fprintf(stderr, "zefaron2: %s\n%s", error.c_str(), usage_text());
        return 2;
    }
    // Help is handled only once the whole line has parsed, and then nothing is started.
    if (options.help) {
        std::fputs(usage_text(), stdout);
        return 0;
    }
    // An empty trace name means no tracing; the trace file is opened before the platform starts.
    if (!options.trace_file.empty() && !trace_open(options.trace_file.c_str())) {
        std::fprintf(stderr, "zefaron2: cannot write the trace file %s\n", options.trace_file.c_str());
        return 2;
    }
    if (!plat::init(options.platform, &error)) {
        std::fprintf(stderr, "zefaron2: %s\n", error.c_str());
        return 2;
    }
    if (options.free_space_given) {
        // Only the headless disk can be told what it holds.
        if (plat::backend() != plat::Backend::Headless) {
            std::fprintf(stderr, "zefaron2: --free-space needs the headless backend\n");
            plat::shutdown();
            trace_close();
            return 2;
        }
        plat::headless::set_free_disk_bytes(options.free_space);
    }
    // game_main reads the start-up choices through these globals, so they must be set before it
    // runs.
    random_seed_option = options.seed;
    random_seed_given = options.seed_given;
    start_room_given = options.start_room_given;
    start_room_option = options.start_room;
    start_room_resume = options.resume;
    load_save_option = options.load_save;
    // install_source_path holds 1024 bytes including the terminating zero, so a --source name of
    // 1023 characters fits and one of 1024 is refused rather than cut short by snprintf.
    if (options.source_dir.size() >= sizeof install_source_path) {
        std::fprintf(stderr, "zefaron2: the --source folder name is too long\n");
        return 2;
    }
    std::snprintf(install_source_path, sizeof install_source_path, "%s", options.source_dir.c_str());
    // The result of game_main becomes the exit status, after the platform and then the trace are
    // closed.
    int status = game_main();
    plat::shutdown();
    trace_close();
    return status;
}
