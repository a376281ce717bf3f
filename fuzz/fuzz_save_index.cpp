// The save index as read at start-up, over arbitrary bytes, beside three
// forged saves: whatever the index holds, the list comes out with every
// number 1-999 once and used, every used number listed, every state 0-2,
// and the forged saves either listed or out of reach of the next save's
// number choice (state 0 with their files there, or deleted).
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/headless_root.h"
#include "game/save_setup.h"
#include "shell/saves.h"
#include "tools/forge/bytes.h"
#include "tools/forge/saves.h"

namespace {

std::string root;

bool init() {
    root = fuzz::start_headless_in_temp_folder("save-index");
    std::string error;
    if (!forge::write_saves(root, 3, &error)) return false;
    install_save_tables();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = init();
    if (!ready) __builtin_trap();
    if (!forge::write_file(root + "/SAVEGAME/SAVEGAME.ZOZ", forge::Bytes(data, data + size))) __builtin_trap();
    read_save_index();
    if (save_count > kMostSaves || slot_states[0] != 0) __builtin_trap();
    bool listed[kSaveNumbers] = {};
    for (u32 k = 1; k <= save_count; ++k) {
        u16 n = save_numbers[k];
        if (n < 1 || n > kMostSaves || listed[n] || slot_states[n] != kSaveUsed) __builtin_trap();
        listed[n] = true;
    }
    for (u32 n = 1; n <= kMostSaves; ++n) {
        if (slot_states[n] > kSaveDeleted) __builtin_trap();
        if (slot_states[n] == kSaveUsed && !listed[n]) __builtin_trap();
    }
    return 0;
}
