// Saved games: the index SAVEGAME.ZOZ and save files SAVEGAME.nnn, written
// byte by byte from the file layout (not by the game's own packer), so the
// game's reader is checked against an independent writer.
#pragma once

#include <string>

#include "tools/forge/bytes.h"

namespace forge {

// Save k of `forge saves`: room 1100 (odd k, with a zero chapter A block)
// or 8100 (even k, none), chapter byte 1, title "SPIELSTAND k", the player
// standing and facing 4, objects 1 and 2 carried, music channel 0 holding
// entry 3 paused at 500 ms, footprints on with empty rings in every third
// save, a thumbnail of k in large digits (5-6-5 for odd k, 5-5-5 for even).
Bytes save_file_bytes(u32 k);
// The packed state inside it (from offset 49101).
Bytes save_state_bytes(u32 k);
// An index listing saves 1..count in order.
Bytes save_index_bytes(u32 count);
// SAVEGAME\SAVEGAME.001 .. .count and the index below dir.
bool write_saves(const std::string& dir, u32 count, std::string* error);

}  // namespace forge
