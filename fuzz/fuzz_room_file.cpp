// The shared room loader over arbitrary room files, then the checks of the
// zone graph it read, a walk across the room, and every bank drawn as each
// picture format: nothing is read or written outside its buffer, and a file
// that is refused leaves the room for the main menu.
//
// Input (missing bytes read as 0):
//   0   u8  room width  = 16 + 2 x value
//   1   u8  room height = 8 + value
//   2   u8  flags: 1 the file has a zone graph, 2 clear the block tables,
//           4 copy the walk tables, 8 refresh before registration,
//           16 and 32 the bank form (0 up to the first empty block,
//           1 a fixed count, 2 one run with a seek), 64 a 5-5-5 display,
//           128 a room ten times as wide (too large for the pictures)
//   3   u8  the fixed count, or the run's length
//   4   u8  the run's first block
//   5   u16 G: bytes of zone graph records that follow
//   7   G bytes of records: u8 tag, u8 from area, u8 to area (both modulo 51);
//           an even tag: up to 49 route bytes follow; an odd tag:
//           (tag >> 1) % 21 crossing points, u16 x and u16 y each
//   then the room file without its zone graph: the graph built from the
//   records is put in after blocks 0-2.
// After a load the single steps run again over the same file (zone data
// from block byte 4, blocks at bank 4's place, a block appended).
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/headless_root.h"
#include "engine/display.h"
#include "engine/memory.h"
#include "game/startup.h"
#include "platform/headless.h"
#include "platform/little_endian.h"
#include "platform/platform.h"
#include "scene/hooks.h"
#include "scene/room_file.h"
#include "scene/sprites.h"
#include "scene/walk.h"
#include "scene/zone_map.h"

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    u8 u8_at(size_t at) const { return le::Reader(data, size).u8_at(at); }
    u16 u16_at(size_t at) const { return le::Reader(data, size).u16_at(at); }
    u32 u32_at(size_t at) const { return le::Reader(data, size).u32_at(at); }
};

std::string data_root;
u16 width_to_set, height_to_set;

void init_data() {
    room_width = width_to_set;
    room_height = height_to_set;
}

// The zone graph from the records, in the file's layout: crossing points
// (u16 x, u16 y each), then the routes.
u8 graph[kZoneWaypointBytes + kZoneRouteBytes];

void graph_from_records(const Input& in, size_t from, size_t end) {
    std::memset(graph, 0xFF, kZoneWaypointBytes);
    std::memset(graph + kZoneWaypointBytes, 0, kZoneRouteBytes);
    for (size_t pos = from; pos + 3 <= end;) {
        u8 tag = in.u8_at(pos), a = in.u8_at(pos + 1) % kWalkAreas, b = in.u8_at(pos + 2) % kWalkAreas;
        pos += 3;
        size_t pair = static_cast<size_t>(a) * kWalkAreas + b;
        if (tag % 2 == 0) {
            for (int k = 0; k < kRouteSteps && pos < end; ++k)
                graph[kZoneWaypointBytes + pair * kRouteSteps + k] = in.u8_at(pos++);
        } else {
            int count = (tag >> 1) % (kCrossingPoints + 1);
            for (int i = 0; i < count && pos + 4 <= end; ++i, pos += 4)
                std::memcpy(graph + (pair * kCrossingPoints + i) * 4, in.data + pos, 4);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    data_root = fuzz::start_headless_in_temp_folder("room");
    build_blend_tables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    plat::headless::clear_message_boxes();
    reset_room_hooks();
    u8 flags = in.u8_at(2);
    width_to_set = static_cast<u16>((16 + 2 * in.u8_at(0)) * (flags & 128 ? 10 : 1));
    height_to_set = static_cast<u16>(8 + in.u8_at(1));
    bool with_graph = flags & 1;
    rgb555 = (flags & 64) ? 1 : 0;
    red_mask = rgb555 ? 0x7C00 : 0xF800;
    green_mask = rgb555 ? 0x03E0 : 0x07E0;
    red_shift = rgb555 ? 10 : 11;

    size_t records_end = 7 + in.u16_at(5);
    if (records_end > size) records_end = size;
    const u8* file = data + records_end;
    const size_t file_bytes = size - records_end;
    // With a graph, it goes in after blocks 0-2, as far as the file reaches them.
    size_t graph_at = file_bytes;
    if (with_graph) {
        Input rest{file, file_bytes};
        u32 length = rest.u32_at(0);
        u64 at = 4 + 2ull * (length % 4 == 0 && length <= 4 * kSpritePoolBanks ? length : 0);
        for (int block = 0; block < 3 && length >= 4u * (block + 1); ++block) at += rest.u32_at(4 + length + 4 * block);
        graph_at = at < file_bytes ? static_cast<size_t>(at) : file_bytes;
        graph_from_records(in, 7, records_end);
    }
    std::string path = data_root + "/RESOURCE/RESOURCE.Z01";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) __builtin_trap();
    std::fwrite(file, 1, graph_at, f);
    if (with_graph) std::fwrite(graph, 1, sizeof graph, f);
    std::fwrite(file + graph_at, 1, file_bytes - graph_at, f);
    std::fclose(f);

    RoomLoader room;
    room.file_name = "RESOURCE.Z01";
    room.shows_player = false;
    room.init_data = init_data;
    room.has_zone_graph = with_graph;
    room.clear_block_tables = flags & 2;
    room.copy_walk_tables = flags & 4;
    room.refresh_before_registration = flags & 8;
    // A file without zone data, every bank a sprite set but the listed ones.
    if (flags & 128) {
        room.zone_data = ZONES_NONE;
        room.all_sprite_sets = true;
    }
    RoomBankRun run{in.u8_at(4), in.u8_at(3)};
    switch ((flags >> 4) & 3) {
        case 1:
            room.bank_form = BANKS_FIXED_COUNT;
            room.bank_count = in.u8_at(3);
            break;
        case 2:
            room.bank_form = BANKS_IN_RUNS;
            room.bank_runs = &run;
            room.bank_run_count = 1;
            break;
        default: room.bank_form = BANKS_UNTIL_EMPTY; break;
    }
    // Half the banks are pictures of each kind, so that both converters run.
    room.sprite_sets.count = room.run_lists.count = kSpritePoolBanks / 2;
    for (int i = 0; i < kSpritePoolBanks / 2; ++i) {
        room.sprite_sets.banks[i] = static_cast<u8>(2 * i);
        room.run_lists.banks[i] = static_cast<u8>(2 * i + 1);
    }

    room_id = 1100;
    bool loaded = load_room(room);
    if (!loaded && room_id != kRoomFailedId) __builtin_trap();
    if (plat::headless::message_boxes().size() > 1) __builtin_trap();  // one message a load at most
    if (loaded) {
        if (sprite_pool_end > kSpritePoolLimitOffset) __builtin_trap();
        for (int bank = 0; bank < kSpritePoolBanks; ++bank) {
            u32 offset = sprite_pool_offsets[bank];
            if (offset == kNoBank) continue;
            draw_frame(sprite_pool, offset, 0);
            erase_frame_at(sprite_pool, offset, 1, -3, 2);
            draw_run_list(offset);
            draw_occluders_in_view(offset);
            draw_mask_sprite(sprite_pool + offset, 0xFFFF, 50, 5, 5);
        }
        // A walk across the room through the graph it read.
        path_zone = 1;
        walk_target = WalkStep{};
        walk_target.x = static_cast<i16>(room_width / 4);
        walk_target.y = static_cast<i16>(room_height / 2);
        last_path_step = Total_camino = 1;
        append_path_step();
        player_step = path_table[1];
        walk_via_zone_graph(walk_target.x, walk_target.y, static_cast<i16>(3 * room_width / 4),
                            static_cast<i16>(room_height / 2), 255, 0);
        if (Total_camino >= kPathTableSteps) __builtin_trap();
        // The single steps over the same file: its zone data read again from
        // a block the input names, blocks read at a bank's place, a block of
        // the room's own appended; one message at most.
        plat::headless::clear_message_boxes();
        if (FILE* again = open_room_data_file("RESOURCE.Z01")) {
            u8 block = in.u8_at(4) % kSpritePoolBanks;
            if (read_room_tables(again, true) && read_room_zone_blocks(again, block, with_graph)) decode_zone_map();
            if (sprite_pool_offsets[4] != kNoBank)
                read_room_blocks_at(again, block, in.u8_at(3) % 4, sprite_pool_offsets[4], 4);
            std::fclose(again);
        }
        append_room_bank(in.u8_at(3) % kSpritePoolBanks, zone_map_rle, zone_map_rle_bytes);
        if (plat::headless::message_boxes().size() > 1) __builtin_trap();
        if (sprite_pool_end > kSpritePoolLimitOffset) __builtin_trap();
        if (sprite_pool_offsets[4] != kNoBank) reload_room_banks("RESOURCE.Z01", in.u8_at(4) % kSpritePoolBanks, 4, 1);
        plat::headless::clear_message_boxes();
        load_room_blocks_partial("RESOURCE.Z01", in.u8_at(4) % kSpritePoolBanks, in.u8_at(3) % 4);
        if (plat::headless::message_boxes().size() > 1) __builtin_trap();
        if (sprite_pool_end > kSpritePoolLimitOffset) __builtin_trap();
        for (int bank = 0; bank < kSpritePoolBanks; ++bank)
            if (sprite_pool_offsets[bank] != kNoBank) draw_frame(sprite_pool, sprite_pool_offsets[bank], 0);
    }
    plat::headless::clear_message_boxes();
    return 0;
}
