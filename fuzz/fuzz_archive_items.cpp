// RESOURCE.000's item contents over a forged archive that the input patches:
// the fonts (items 125, 126, 146, 147), the effect sprite banks (164-167) and
// the install screen (264-268). Records as in patch_input.h: region 0 the
// head and item tables, region 1 + k the k-th of those items. The archive is
// read at start-up, the install screen loaded and drawn (bar, panels, the
// missing-megabytes number), the effect banks loaded and drawn; nothing is
// read or written outside its buffer, and a damaged archive is error 9.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "scene/character_sprites.h"
#include "game/archive_pictures.h"
#include "game/chapter_data.h"
#include "engine/memory.h"
#include "game/startup.h"
#include "engine/window.h"
#include "fuzz/headless_root.h"
#include "fuzz/patch_input.h"
#include "platform/headless.h"
#include "platform/little_endian.h"
#include "platform/platform.h"
#include "scene/particles.h"
#include "scene/room_file.h"
#include "scene/sprites.h"
#include "engine/view.h"
#include "tools/forge/phrases.h"
#include "tools/forge/resource000.h"
#include "tools/forge/install_screen.h"

namespace {

fuzz::PatchedFile file;
std::vector<fuzz::Region> regions;
const u32 kItems[] = {125, 126, 146, 147, 164, 165, 166, 167, 264, 265, 266, 267, 268};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string root = fuzz::start_headless_in_temp_folder("archive");
    if (!forge::write_file(root + "/RESOURCE/RESOURCE.003", forge::build_phrase_table(forge::placeholder_phrases())))
        __builtin_trap();

    forge::Resource000 all;
    forge::add_engine_items(all, false);
    forge::Resource000 archive;
    for (u32 item : kItems) archive.items[item] = all.items[item];
    if (!file.create(root + "/RESOURCE/RESOURCE.000", forge::build_resource000(archive))) __builtin_trap();
    const std::vector<u8>& base = file.base();
    u32 table_bytes = le::Reader(base).u32_at(kArchiveHeadBytes);
    regions.push_back({0, kArchiveHeadBytes + 4 + 2 * static_cast<size_t>(table_bytes)});
    for (u32 item : kItems) {
        size_t at = kArchiveHeadBytes + 4;
        regions.push_back({le::Reader(base).u32_at(at + 4 * item), le::Reader(base).u32_at(at + table_bytes + 4 * item)});
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    file.restore();
    file.apply(data, size, regions);

    plat::headless::clear_message_boxes();
    archive_damaged = 0;
    quit_requested.store(0);
    room_id = 1100;
    if (!read_archive_head()) {
        // Refused: said once, as error 9 or a missing file.
        if (plat::headless::message_boxes().size() != 1) __builtin_trap();
        return 0;
    }
    room_width = 1024;
    room_height = 600;
    scroll_x = scroll_y = 0;
    sprite_pool = nullptr;
    if (load_install_screen()) {
        for (u8 chapter = 0; chapter <= 7; ++chapter) draw_progress_bar(chapter, static_cast<u8>(chapter * 15));
        // Every frame each set says it has (a frame past the count is a
        // message of its own, not a fault).
        for (u32 set : {install_panel_set, install_bar_set, install_counter_set}) {
            u16 count = le::Reader(sprite_pool + set, 2).u16_at(0);
            // The first frames and the last: the panels are screen-sized.
            for (u32 frame = 0; frame < count; frame = frame < 2 ? frame + 1 : std::max<u32>(frame + 1, count - 1)) {
                erase_sprite_rect(set, static_cast<u16>(frame));
                draw_sprite_to_room(set, static_cast<u16>(frame));
            }
        }
        draw_missing_megabytes("1234567890");
    }
    if (plat::headless::message_boxes().size() > 1) __builtin_trap();
    plat::headless::clear_message_boxes();
    sprite_pool = engine_pool_base + 2 * kSecondWalkingSetOffset;
    sprite_pool_end = 0;
    for (int i = 0; i < 4; ++i) particle_sprite_banks[i] = nullptr;
    load_effect_sprite_banks(4);
    for (int i = 0; i < 4; ++i)
        if (particle_sprite_banks[i]) draw_mask_sprite(particle_sprite_banks[i], 0xFFFF, 60, 100, 100);
    if (plat::headless::message_boxes().size() > 1) __builtin_trap();
    return 0;
}
