/*
 * Turns the command line into GameOptions and supplies the usage text. Each argument is matched in
 * turn. Options that take a value consume the next argument, and numbers go through a strict
 * decimal parser and a range check before they are stored. The first bad argument stops parsing
 * with its reason in *error. Options that depend on each other are checked only after the whole
 * line is read, so their order on the line does not matter.
 */
#include "game/options.h"

#include "game/startup.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

// The text ends in a newline, so callers print it as it is after their own message.
const char* usage_text() {
    return "usage: zefaron2 [options]\n"
           "  --data DIR              folder holding RESOURCE, DATAV, DATAA and SAVEGAME (default: .)\n"
           "  --source DIR            the install source (the disc's folder) a partial installation\n"
           "                          copies each chapter's files from\n"
           "  --backend sdl|headless  sdl opens a window; headless runs on virtual time without one\n"
           "                          (default: sdl when a display can be opened)\n"
           "  --window                play in a window instead of full screen (sdl)\n"
           "  --script FILE           headless: read input events from FILE\n"
           "  --frames DIR            headless: write every presented frame as a PNG into DIR\n"
           "  --max-ticks N           headless: close the window after N ticks (10 ms each)\n"
           "  --display LIST          the colour depths the display offers: 565 or 555 (16 bits in\n"
           "                          that layout), 24, 32, separated by commas (default: 565,24,32)\n"
           "  --no-gamma              the display has no gamma ramp: fades black the screen instead\n"
           "  --seed N                seed the random generator with N (default: the clock)\n"
           "  --trace FILE            write one line per event of the game's life to FILE\n"
           "  --start-room ID         skip the start-up video, the logo and the title and enter room\n"
           "                          ID (a chapter start, 9000 for a new game, 6000 for the main\n"
           "                          menu, or any room id the game lists); its chapter is made\n"
           "                          ready and started first\n"
           "  --resume                with --start-room: enter the room as from a loaded game\n"
           "  --load N                skip the start-up video, the logo and the title and resume the\n"
           "                          save at position N (1-999) of the save list; a save that cannot\n"
           "                          be loaded is named on stderr and the main menu follows\n"
           "  --free-space BYTES      headless: the free bytes the disk reports (default 64 GiB)\n"
           "  --help                  show this text\n";
}

namespace {

// Accepts only plain decimal digits that fit in unsigned long long. "12x" fails on *end and an
// out-of-range number fails on errno. "-1", which strtoull would wrap to a huge value, fails on
// the leading '-'. *out is left untouched on failure.
bool parse_u64(const char* text, u64* out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (*end || errno || text[0] == '-') return false;
    *out = v;
    return true;
}

}  // namespace

// Stops at the first bad argument and returns false with the reason in *error; fields of *out set
// by earlier arguments stay set. An option given twice keeps its last value.
bool parse_command_line(int argc, const char* const* argv, GameOptions* out, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the following argument as the option's value and moves i past it, so the loop does
        // not read it again as an option. "--data" as the last argument fails with "--data needs a
        // value".
        auto value = [&](const char** v) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            *v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        // --help only raises a flag and parsing goes on, so a later unknown option still makes the
        // whole line fail.
        if (arg == "--help" || arg == "-h") {
            out->help = true;
        } else if (arg == "--window") {
            out->platform.windowed = true;
        } else if (arg == "--data") {
            if (!value(&v)) return false;
            out->platform.data_root = v;
        } else if (arg == "--backend") {
            if (!value(&v)) return false;
            if (std::strcmp(v, "sdl") == 0)
                out->platform.backend = plat::Backend::Sdl;
            else if (std::strcmp(v, "headless") == 0)
                out->platform.backend = plat::Backend::Headless;
            else {
                *error = std::string("unknown backend '") + v + "' (sdl or headless)";
                return false;
            }
            // Recorded apart from the backend value, so an explicit choice can be told from the
            // default.
            out->platform.backend_given = true;
        } else if (arg == "--script") {
            if (!value(&v)) return false;
            out->platform.script_file = v;
        } else if (arg == "--frames") {
            if (!value(&v)) return false;
            out->platform.frames_dir = v;
        } else if (arg == "--max-ticks") {
            u64 n = 0;
            if (!value(&v)) return false;
            if (!parse_u64(v, &n)) {
                *error = std::string("--max-ticks needs a whole number, not '") + v + "'";
                return false;
            }
            out->platform.max_ticks = n;
        } else if (arg == "--display") {
            if (!value(&v)) return false;
            std::string why;
            if (!plat::parse_display_list(v, &out->platform.display, &why)) {
                *error = "--display: " + why;
                return false;
            }
        } else if (arg == "--no-gamma") {
            out->platform.display.gamma = false;
        } else if (arg == "--seed") {
            u64 n = 0;
            if (!value(&v)) return false;
            // The seed is stored as u32, so 4294967295 is the largest accepted; 4294967296 is
            // refused rather than cut to 0.
            if (!parse_u64(v, &n) || n > 0xFFFFFFFFull) {
                *error = std::string("--seed needs a whole number up to 4294967295, not '") + v + "'";
                return false;
            }
            out->seed = static_cast<u32>(n);
            out->seed_given = true;
        } else if (arg == "--source") {
            if (!value(&v)) return false;
            out->source_dir = v;
        } else if (arg == "--resume") {
            out->resume = true;
        } else if (arg == "--start-room") {
            u64 n = 0;
            if (!value(&v)) return false;
            // The id must fit u16 first and then be one start_room_listed accepts; 70000, for
            // example, fails the range test before the list is consulted.
            if (!parse_u64(v, &n) || n > 65535) {
                *error = std::string("--start-room needs a room id from 0 to 65535, not '") + v + "'";
                return false;
            }
            if (!start_room_listed(static_cast<u16>(n))) {
                *error = std::string("--start-room: ") + v + " is not a room id the game lists";
                return false;
            }
            out->start_room = static_cast<u16>(n);
            out->start_room_given = true;
        } else if (arg == "--load") {
            u64 n = 0;
            if (!value(&v)) return false;
            // Position 0 is refused because load_save 0 stands for no --load, as the test after
            // the loop relies on.
            if (!parse_u64(v, &n) || n < 1 || n > 999) {
                *error = std::string("--load needs a save list position from 1 to 999, not '") + v + "'";
                return false;
            }
            out->load_save = static_cast<u16>(n);
        } else if (arg == "--free-space") {
            u64 n = 0;
            if (!value(&v)) return false;
            // Any u64 is accepted here; main checks that the backend can take it.
            if (!parse_u64(v, &n)) {
                *error = std::string("--free-space needs a whole number of bytes, not '") + v + "'";
                return false;
            }
            out->free_space = n;
            out->free_space_given = true;
        } else if (arg == "--trace") {
            if (!value(&v)) return false;
            out->trace_file = v;
        } else {
            *error = "unknown option " + arg;
            return false;
        }
    }
    // Checked after the loop, so "--start-room 9000 --load 3" and "--load 3 --start-room 9000" are
    // both refused.
    if (out->load_save && out->start_room_given) {
        *error = "--load and --start-room exclude each other";
        return false;
    }
    // --resume only changes how the --start-room room is entered, so on its own it is an error.
    if (out->resume && !out->start_room_given) {
        *error = "--resume needs --start-room";
        return false;
    }
    return true;
}
