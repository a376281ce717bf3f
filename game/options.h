// The command line of the game program.
#pragma once

#include <string>

#include "platform/platform.h"

struct GameOptions {
    plat::Options platform;
    u32 seed = 0;
    bool seed_given = false;  // false: the seed comes from the clock
    std::string trace_file;
    std::string source_dir;  // the install source of a partial installation
    bool start_room_given = false;
    bool resume = false;  // --resume: the start room is entered as from a loaded game
    u16 start_room = 0;  // --start-room: the room id entered in place of the title and a new game
    u16 load_save = 0;  // --load: the list position (1-999) of the save to resume; 0 none
    bool free_space_given = false;  // --free-space: the free bytes the headless disk reports
    u64 free_space = 0;
    bool help = false;
};

// Parses argv; false with a message for a bad command line.
bool parse_command_line(int argc, const char* const* argv, GameOptions* out, std::string* error);
const char* usage_text();
