// The shared room loader over a full-size forged room (1688 x 600, about
// 2 MB, banks 4-28) that the input patches: its block tables, picture, zone
// runs, zone tables, zone graph and banks (records as in patch_input.h;
// region 0 the tables, region 1 + b block b). Whatever the patches do,
// nothing is read or written outside its buffer, a refused file leaves the
// room for the main menu with one message, and a loaded room's banks draw
// and its graph walks.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/memory.h"
#include "fuzz/headless_root.h"
#include "fuzz/patch_input.h"
#include "game/startup.h"
#include "platform/headless.h"
#include "platform/little_endian.h"
#include "platform/platform.h"
#include "scene/hooks.h"
#include "scene/room_file.h"
#include "scene/sprites.h"
#include "scene/walk.h"
#include "tools/forge/room_file.h"

namespace {

fuzz::PatchedFile file;
std::vector<fuzz::Region> regions;

void init_data() {
    room_width = forge::kTestRoomWidth;
    room_height = forge::kTestRoomHeight;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string root = fuzz::start_headless_in_temp_folder("room-patch");
    build_blend_tables();
    if (!file.create(root + "/RESOURCE/RESOURCE.A10", forge::build_room_file(forge::test_room_plan())))
        __builtin_trap();
    const std::vector<u8>& base = file.base();
    u32 length = le::Reader(base).u32_at(0);
    regions.push_back({0, 4 + 2 * static_cast<size_t>(length)});
    for (u32 b = 0; b < length / 4; ++b) regions.push_back({le::Reader(base).u32_at(4 + 4 * b), le::Reader(base).u32_at(4 + length + 4 * b)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    file.restore();
    file.apply(data, size, regions);

    plat::headless::clear_message_boxes();
    reset_room_hooks();
    RoomLoader room;
    room.file_name = "RESOURCE.A10";
    room.shows_player = false;
    room.init_data = init_data;
    room.run_lists = {3, {5, 24, 25}};
    room.sprite_sets = {11, {6, 8, 10, 12, 14, 16, 18, 20, 22, 26, 28}};
    room_id = 1100;
    bool loaded = load_room(room);
    if (!loaded && room_id != kRoomFailedId) __builtin_trap();
    if (plat::headless::message_boxes().size() > 1) __builtin_trap();
    if (loaded) {
        if (sprite_pool_end > kSpritePoolLimitOffset) __builtin_trap();
        for (int bank = 0; bank < kSpritePoolBanks; ++bank) {
            u32 offset = sprite_pool_offsets[bank];
            if (offset == kNoBank) continue;
            draw_frame(sprite_pool, offset, 0);
            draw_run_list(offset);
            draw_occluders_in_view(offset);
            draw_mask_sprite(sprite_pool + offset, 0xFFFF, 50, 5, 5);
        }
        path_zone = 1;
        walk_target = WalkStep{};
        walk_target.x = 200;
        walk_target.y = 500;
        last_path_step = Total_camino = 1;
        append_path_step();
        player_step = path_table[1];
        walk_via_zone_graph(200, 500, 1400, 520, 255, 0);
        if (Total_camino >= kPathTableSteps) __builtin_trap();
    }
    plat::headless::clear_message_boxes();
    return 0;
}
