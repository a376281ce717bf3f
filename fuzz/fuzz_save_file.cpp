// A saved game's loading over a forged save of full size (room 1100 with
// chapter A's block and both rings) that the input patches (records as in
// patch_input.h; region 0 the head: thumbnail, title, chapter byte; 1 the
// state's prefix; 2 the sound record; 3 the rest of the state). Whatever
// the patches do, nothing is read or written outside its buffer, and a
// state the load accepts packs back to the same bytes (the sound record,
// which the load makes sane, and the chapter block, which the chapter's
// table lays out, apart).
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/display.h"
#include "fuzz/headless_root.h"
#include "fuzz/patch_input.h"
#include "game/save_setup.h"
#include "shell/save_state.h"
#include "shell/saves.h"
#include "tools/forge/bytes.h"
#include "tools/forge/saves.h"

namespace {

fuzz::PatchedFile save;
std::vector<fuzz::Region> regions;

bool init() {
    std::string root = fuzz::start_headless_in_temp_folder("save-file");
    if (mkdir((root + "/SAVEGAME").c_str(), 0755) != 0) return false;
    if (!forge::write_file(root + "/SAVEGAME/SAVEGAME.ZOZ", forge::save_index_bytes(1))) return false;
    forge::Bytes base = forge::save_file_bytes(3);
    if (!save.create(root + "/SAVEGAME/SAVEGAME.001", base)) return false;
    regions = {{0, kSaveStateOffset},
               {kSaveStateOffset, kSavePrefixBytes},
               {kSaveStateOffset + kSavePrefixBytes, SOUND_SNAPSHOT_SIZE},
               {kSaveStateOffset + kSaveMiddleStart, base.size() - kSaveStateOffset - kSaveMiddleStart}};
    install_save_tables();
    read_save_index();
    return save_count == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = init();
    if (!ready) __builtin_trap();
    save.apply(data, size, regions);
    if (load_game(0)) {
        std::vector<u8> accepted(save_state, save_state + save_state_length);
        rgb555 = accepted.back();
        pack_save_state();
        if (save_state_length != accepted.size()) __builtin_trap();
        const u32 block = chapter_block_bytes(static_cast<u16>(accepted[410] | accepted[411] << 8));
        const u32 block_start = save_state_length - kSaveTailBytes - block;
        for (u32 i = 0; i < save_state_length; ++i) {
            if (i >= kSavePrefixBytes && i < kSaveMiddleStart) continue;   // the sound record
            if (i >= block_start && i < block_start + block) continue;      // the chapter's own layout
            if (i >= save_state_length - 4 && i < save_state_length - 1) continue;  // unused tail bytes
            if (save_state[i] != accepted[i]) __builtin_trap();
        }
    }
    save.restore();
    return 0;
}
