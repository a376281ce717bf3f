#include "scene/room_file.h"

#include <cstring>
#include <string>

#include "engine/archive.h"
#include "scene/character_sprites.h"
#include "engine/display.h"
#include "engine/files.h"
#include "engine/memory.h"
#include "engine/game_state.h"
#include "engine/trace.h"
#include "platform/little_endian.h"
#include "scene/clicks.h"
#include "scene/phrases.h"
#include "engine/pixel_convert.h"
#include "scene/player_scale.h"
#include "scene/services.h"
#include "scene/sprites.h"

u8 zone_hotspot_table[256];
u16 room_width;
u16 room_height;

u8 zone_walkable_table[256];
u8 zone_walkable_table_saved[256];
u8 zone_walkable_table_initial[256];
ZoneWaypoint zone_waypoints[kWalkAreas][kWalkAreas][kCrossingPoints];
u8 zone_routes[kWalkAreas][kWalkAreas][kRouteSteps];

namespace {

bool has_crossing_points(u8 from_area, u8 to_area) {
    return zone_waypoints[from_area][to_area][0].x != kCrossingListEnd;
}

}  // namespace

bool zone_route_usable(u8 from_area, u8 to_area) {
    if (from_area >= kWalkAreas || to_area >= kWalkAreas) return false;
    if (from_area == to_area) return true;
    u8 at = from_area;
    for (int k = 0; k < kRouteSteps; ++k) {
        u8 next = zone_routes[from_area][to_area][k];
        if (next >= kWalkAreas || !has_crossing_points(at, next)) return false;
        if (next == to_area) return true;
        at = next;
    }
    return false;
}

u32 validate_zone_graph() {
    bool used[kWalkAreas] = {};
    u32 broken = 0;
    for (int zone = 0; zone < 256; ++zone) {
        u8 area = zone_walkable_table_saved[zone];
        if (area < kWalkAreas) {
            used[area] = true;
            continue;
        }
        ++broken;
        trace_line("zone graph: zone value %d names walk area %d, beyond the graph", zone, area);
    }
    for (int a = 1; a < kWalkAreas; ++a) {
        if (!used[a]) continue;
        for (int b = 1; b < kWalkAreas; ++b) {
            if (!used[b] || zone_route_usable(static_cast<u8>(a), static_cast<u8>(b))) continue;
            ++broken;
            trace_line("zone graph: no usable route from area %d to area %d", a, b);
        }
    }
    return broken;
}

u8* sprite_pool;
u32 sprite_pool_end;
u32 sprite_pool_offsets[kSpritePoolBanks];

u32 block_offset_table[kSpritePoolBanks];
u32 block_size_table[kSpritePoolBanks];
u32 room_block_count;

u8 footstep_surfaces[256];
u8 light_zone_table[256];
u8 zone_hotspot_table_saved[256];

u8 room_bank_kinds[kSpritePoolBanks];

namespace {

// The room file being read: its name, its length, whether it was refused.
char file_name[32];
u64 file_bytes;
bool refused;
bool zone_graph_read;

// What each bank holds, for its conversion: its length, and whether it was
// read since the last conversion. Likewise the background.
u32 bank_bytes[kSpritePoolBanks];
bool bank_unconverted[kSpritePoolBanks];
bool background_unconverted;

// Refuses the room file, which is there but damaged: one message a load,
// naming the file and what is wrong with it, and the game leaves the room.
bool refuse(const char* why) {
    trace_line("room file %s: %s", file_name, why);
    if (!refused) {
        refused = true;
        std::string text = std::string(data_folder_for(file_name)) + file_name + "\n" + why;
        show_message_box(text.c_str(), "ERROR: File damaged", plat::Icon::Exclamation);
    }
    room_id = kRoomFailedId;
    return false;
}

// Bytes the file still holds after the position it stands at.
u64 bytes_left(FILE* f) {
    long at = std::ftell(f);
    if (at < 0 || static_cast<u64>(at) > file_bytes) return 0;
    return file_bytes - static_cast<u64>(at);
}

bool seek_to(FILE* f, u32 offset) {
    if (offset > file_bytes) return refuse("a block lies beyond the end of the file");
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return refuse("cannot seek");
    return true;
}

bool read_exactly(FILE* f, void* dest, u32 bytes) {
    if (bytes == 0) return true;
    if (bytes_left(f) < bytes || std::fread(dest, 1, bytes, f) != bytes) return refuse("the file is short");
    return true;
}

// The bytes the pool holds from its start, up to the player's extra banks;
// 0 when the pool does not lie in the engine block.
u32 pool_capacity() {
    if (!engine_pool_base || !sprite_pool) return 0;
    const u8* limit = engine_pool_base + kSpritePoolLimitOffset;
    if (sprite_pool < engine_pool_base || sprite_pool > limit) return 0;
    return static_cast<u32>(limit - sprite_pool);
}

bool fits_pool(u32 offset, u32 bytes) {
    u32 capacity = pool_capacity();
    return offset <= capacity && bytes <= capacity - offset;
}

void record_bank(u8 bank, u32 offset, u32 bytes) {
    sprite_pool_offsets[bank] = offset;
    bank_bytes[bank] = bytes;
    bank_unconverted[bank] = true;
}

void set_kinds(const RoomBankList& list, RoomBankKind kind) {
    for (u32 i = 0; i < list.count && i < kSpritePoolBanks; ++i)
        if (list.banks[i] < kSpritePoolBanks) room_bank_kinds[list.banks[i]] = kind;
}

// Opens a room file and takes its length; the path is reported when it is missing.
FILE* open_checked(const char* name) {
    std::snprintf(file_name, sizeof file_name, "%s", name ? name : "");
    refused = false;
    FILE* f = open_data_file(file_name, "rb");
    if (!f) {
        // The file-not-found message has been shown.
        refused = true;
        room_id = kRoomFailedId;
        return nullptr;
    }
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::rewind(f);
    file_bytes = size < 0 ? 0 : static_cast<u64>(size);
    return f;
}

void call_refresh(void (*refresh)(u8)) {
    if (refresh) refresh(255);
}

}  // namespace

void begin_room_load(const RoomLoader& room) {
    show_busy_icon();
    std::memset(room_bank_kinds, BANK_DATA, sizeof room_bank_kinds);
    set_kinds(room.sprite_sets, BANK_SPRITE_SET);
    set_kinds(room.run_lists, BANK_RUN_LIST);
    if (room.shows_player) {
        player_outfit = room.outfit;
        player_variant = room.variant;
        player_sprite_mode = room.sprite_mode;
        player_occluder_bank = room.occluder_bank;
        load_sprite_set();
        // Without the character file the pool still starts where the set would end.
        if (!pool_capacity() && engine_pool_base)
            sprite_pool = engine_pool_base + (room.sprite_mode == 1 ? 1 : 2) * kSecondWalkingSetOffset;
    } else {
        sprite_pool = engine_pool_base;
        last_sprite_set = 255;
    }
}

FILE* open_room_file(const char* name) {
    sprite_pool_end = 0;
    for (int i = 0; i < kSpritePoolBanks; ++i) {
        sprite_pool_offsets[i] = kNoBank;
        bank_bytes[i] = 0;
        bank_unconverted[i] = false;
    }
    background_unconverted = false;
    zone_graph_read = false;
    return open_checked(name);
}

bool read_room_tables(FILE* f, bool clear) {
    u8 word[4];
    if (!read_exactly(f, word, 4)) return false;
    u32 length = le::Reader(word, sizeof word).u32_at(0);
    if (length % 4 != 0 || length / 4 > kSpritePoolBanks) return refuse("the block table length is damaged");
    u8 raw[2 * 4 * kSpritePoolBanks];
    if (!read_exactly(f, raw, 2 * length)) return false;
    if (clear) {
        std::memset(block_offset_table, 0, sizeof block_offset_table);
        std::memset(block_size_table, 0, sizeof block_size_table);
    }
    room_block_count = length / 4;
    le::Reader r(raw, 2 * length);
    for (u32 i = 0; i < room_block_count; ++i) {
        block_offset_table[i] = r.u32_at(4 * i);
        block_size_table[i] = r.u32_at(length + 4 * i);
    }
    return true;
}

namespace {

// Block 1: the zone map runs, whole.
bool read_zone_map_block(FILE* f, u32 bytes) {
    if (!read_exactly(f, zone_map_rle, bytes)) return false;
    zone_map_rle_bytes = bytes;
    return true;
}

// Block 2: the four zone tables; values beyond their tables' ranges read as 0.
bool read_zone_tables_block(FILE* f, u32 bytes) {
    u8 tables[kZoneTableBytes] = {};
    if (!read_exactly(f, tables, bytes)) return false;
    std::memcpy(zone_walkable_table, tables, 256);
    std::memcpy(zone_hotspot_table, tables + 256, 256);
    std::memcpy(footstep_surfaces, tables + 512, 256);
    std::memcpy(light_zone_table, tables + 768, 256);
    u32 beyond = 0;
    for (int zone = 0; zone < 256; ++zone) {
        if (zone_walkable_table[zone] >= kWalkAreas) zone_walkable_table[zone] = 0, ++beyond;
        if (zone_hotspot_table[zone] > kLastHotspot) zone_hotspot_table[zone] = 0, ++beyond;
        if (light_zone_table[zone] > kLastLightZone) light_zone_table[zone] = 0, ++beyond;
    }
    if (beyond) trace_line("room file %s: %u zone table entries beyond their ranges read as 0", file_name, beyond);
    return true;
}

// The zone graph at its fixed sizes: the crossing points, then the routes.
bool read_zone_graph(FILE* f) {
    static u8 points[kZoneWaypointBytes];
    if (!read_exactly(f, points, kZoneWaypointBytes)) return false;
    ZoneWaypoint* point = &zone_waypoints[0][0][0];
    u32 outside = 0;
    le::Reader r(points, kZoneWaypointBytes);
    for (u32 i = 0; i < kZoneWaypointBytes / 4; ++i) {
        ZoneWaypoint p = {r.read_u16(), r.read_u16()};
        // A crossing point outside the room would send a walk through it: it
        // is moved to the nearest point inside.
        if (p.x != kCrossingListEnd && room_width && room_height && (p.x >= room_width || p.y >= room_height)) {
            if (p.x >= room_width) p.x = static_cast<u16>(room_width - 1);
            if (p.y >= room_height) p.y = static_cast<u16>(room_height - 1);
            ++outside;
        }
        point[i] = p;
    }
    if (outside)
        trace_line("room file %s: %u crossing points outside the room of %u x %u moved inside it", file_name, outside,
                   room_width, room_height);
    if (!read_exactly(f, zone_routes, kZoneRouteBytes)) return false;
    zone_graph_read = true;
    return true;
}

// Whether the zone map and zone table blocks fit their buffers, and the
// file holds them (and the graph) from where it stands.
bool zone_blocks_fit(FILE* f, u64 before, u32 map_bytes, u32 table_bytes, bool with_zone_graph) {
    if (map_bytes > kZoneMapRleBytes) return refuse("the zone map is larger than its buffer");
    if (table_bytes > kZoneTableBytes) return refuse("the zone tables are larger than their area");
    u64 needed = before + map_bytes + table_bytes;
    if (with_zone_graph) needed += kZoneWaypointBytes + kZoneRouteBytes;
    if (bytes_left(f) < needed) return refuse("the file is short");
    return true;
}

}  // namespace

bool read_room_pictures(FILE* f, bool with_zone_graph) {
    u64 pixels = static_cast<u64>(room_width) * room_height;
    if (pixels == 0 || pixels > kZoneMapBytes || pixels * 2 > kBackgroundBytes)
        return refuse("the room's size does not fit the pictures");
    if (!background_pixels || !room_view_picture || !zone_map) return refuse("no room pictures");
    if (room_block_count < 3) return refuse("the block tables name no background, zone map and zone tables");
    const u32 sizes[3] = {block_size_table[0], block_size_table[1], block_size_table[2]};
    if (sizes[0] > kBackgroundBytes) return refuse("the background is larger than its picture");
    if (!zone_blocks_fit(f, sizes[0], sizes[1], sizes[2], with_zone_graph)) return false;

    // Block 0; a shorter picture leaves the rest of the room black.
    u8* background = reinterpret_cast<u8*>(background_pixels);
    if (!read_exactly(f, background, sizes[0])) return false;
    pixels_from_file_order(background_pixels, sizes[0] / 2);
    if (pixels * 2 > sizes[0]) std::memset(background + sizes[0], 0, pixels * 2 - sizes[0]);
    background_unconverted = true;

    return read_zone_map_block(f, sizes[1]) && read_zone_tables_block(f, sizes[2]) &&
           (!with_zone_graph || read_zone_graph(f));
}

FILE* open_room_data_file(const char* name) { return open_checked(name); }

bool read_room_zone_blocks(FILE* f, u8 map_block, bool with_zone_graph) {
    if (map_block + 1 >= kSpritePoolBanks || map_block + 1u >= room_block_count)
        return refuse("a block lies beyond the block tables");
    if (!seek_to(f, block_offset_table[map_block])) return false;
    const u32 map_bytes = block_size_table[map_block], table_bytes = block_size_table[map_block + 1];
    return zone_blocks_fit(f, 0, map_bytes, table_bytes, with_zone_graph) && read_zone_map_block(f, map_bytes) &&
           read_zone_tables_block(f, table_bytes) && (!with_zone_graph || read_zone_graph(f));
}

bool read_room_bank(FILE* f, u8 block) {
    if (block >= kSpritePoolBanks || block >= room_block_count) return refuse("a bank lies beyond the block tables");
    u32 bytes = block_size_table[block];
    if (!fits_pool(sprite_pool_end, bytes)) return refuse("the banks do not fit the sprite pool");
    if (!read_exactly(f, sprite_pool + sprite_pool_end, bytes)) return false;
    record_bank(block, sprite_pool_end, bytes);
    sprite_pool_end += bytes;
    return true;
}

bool read_room_banks_fixed(FILE* f, u8 first_block, u8 count) {
    for (u32 block = first_block; block < first_block + static_cast<u32>(count); ++block)
        if (!read_room_bank(f, static_cast<u8>(block < 255 ? block : 255))) return false;
    return true;
}

bool read_room_banks_until_empty(FILE* f, u8 first_block) {
    for (u32 block = first_block; block < room_block_count && block < kSpritePoolBanks; ++block) {
        if (block_size_table[block] == 0) break;
        if (!read_room_bank(f, static_cast<u8>(block))) return false;
    }
    return true;
}

bool read_room_bank_run(FILE* f, u8 first_block, u8 count) {
    if (first_block >= kSpritePoolBanks) return refuse("a bank lies beyond the block tables");
    return seek_to(f, block_offset_table[first_block]) && read_room_banks_fixed(f, first_block, count);
}

bool read_room_block_into(FILE* f, u8 block, u32 bytes, u32 pool_offset, u8 bank) {
    if (block >= kSpritePoolBanks || block >= room_block_count || (bank != 255 && bank >= kSpritePoolBanks))
        return refuse("a bank lies beyond the block tables");
    if (!fits_pool(pool_offset, bytes)) return refuse("a bank does not fit the sprite pool");
    if (!seek_to(f, block_offset_table[block]) || !read_exactly(f, sprite_pool + pool_offset, bytes)) return false;
    if (bank != 255) record_bank(bank, pool_offset, bytes);
    return true;
}

bool read_room_blocks_at(FILE* f, u8 first_block, u8 count, u32 pool_offset, u8 first_bank) {
    const u32 last_block = first_block + static_cast<u32>(count);
    if (count == 0) return true;
    const bool banks_beyond = first_bank != 255 && first_bank + static_cast<u32>(count) > kSpritePoolBanks;
    if (last_block > kSpritePoolBanks || last_block > room_block_count || banks_beyond)
        return refuse("a bank lies beyond the block tables");
    // All of them must fit before any is read or recorded.
    u64 total = 0;
    for (u32 i = 0; i < count; ++i) total += block_size_table[first_block + i];
    if (total > 0xFFFFFFFFu || !fits_pool(pool_offset, static_cast<u32>(total)))
        return refuse("the banks do not fit the sprite pool");
    if (!seek_to(f, block_offset_table[first_block])) return false;
    const bool appended = pool_offset == sprite_pool_end;
    u32 at = pool_offset;
    for (u32 i = 0; i < count; ++i) {
        u32 bytes = block_size_table[first_block + i];
        if (!read_exactly(f, sprite_pool + at, bytes)) return false;
        if (first_bank != 255) record_bank(static_cast<u8>(first_bank + i), at, bytes);
        at += bytes;
    }
    if (appended) sprite_pool_end = at;
    return true;
}

bool append_room_bank(u8 bank, const void* bytes, u32 length) {
    if (bank >= kSpritePoolBanks) return refuse("a bank lies beyond the block tables");
    if (!fits_pool(sprite_pool_end, length)) return refuse("the banks do not fit the sprite pool");
    if (length) std::memmove(sprite_pool + sprite_pool_end, bytes, length);
    record_bank(bank, sprite_pool_end, length);
    sprite_pool_end += length;
    return true;
}

bool read_room_banks_in_place(FILE* f, u8 first_block, u8 first_bank, u8 count) {
    for (u32 i = 0; i < count; ++i) {
        u32 block = first_block + i, bank = first_bank + i;
        if (block >= kSpritePoolBanks || bank >= kSpritePoolBanks) return refuse("a bank lies beyond the block tables");
        if (sprite_pool_offsets[bank] == kNoBank) return refuse("an alternative stands for a bank not loaded");
        if (!read_room_block_into(f, static_cast<u8>(block), block_size_table[bank], sprite_pool_offsets[bank],
                                  static_cast<u8>(bank)))
            return false;
    }
    return true;
}

void convert_room_pictures() {
    if (rgb555 && background_unconverted) convert_background_to_555();
    background_unconverted = false;
    for (int bank = 0; bank < kSpritePoolBanks; ++bank) {
        if (!bank_unconverted[bank]) continue;
        u32 offset = sprite_pool_offsets[bank];
        RoomBankKind kind = static_cast<RoomBankKind>(room_bank_kinds[bank]);
        if (rgb555 && offset != kNoBank && kind != BANK_DATA) {
            if (kind == BANK_SPRITE_SET)
                convert_sprite_set_to_555(sprite_pool, offset, bank_bytes[bank]);
            else
                convert_run_list_to_555(offset, bank_bytes[bank]);
        }
        // Every bank that names the same place is done with it.
        for (int other = bank; other < kSpritePoolBanks; ++other)
            if (sprite_pool_offsets[other] == offset) bank_unconverted[other] = false;
    }
}

void copy_room_zone_tables(bool walk_tables) {
    std::memcpy(zone_hotspot_table_saved, zone_hotspot_table, sizeof zone_hotspot_table_saved);
    if (!walk_tables) return;
    std::memcpy(zone_walkable_table_saved, zone_walkable_table, sizeof zone_walkable_table_saved);
    std::memcpy(zone_walkable_table_initial, zone_walkable_table, sizeof zone_walkable_table_initial);
    if (zone_graph_read) validate_zone_graph();
}

void finish_room_load() {
    u64 pixels = static_cast<u64>(room_width) * room_height;
    if (background_pixels && room_view_picture && pixels * 2 <= kRoomViewBytes && pixels * 2 <= kBackgroundBytes)
        std::memcpy(room_view_picture, background_pixels, pixels * 2);
    hide_busy_icon();
}

bool abandon_room_load(FILE* f) {
    if (f) std::fclose(f);
    room_id = kRoomFailedId;
    hide_busy_icon();
    return false;
}

bool load_room(const RoomLoader& room) {
    begin_room_load(room);
    if (room.init_data) room.init_data();
    if (room.texts) room.texts();
    if (room.after_texts) room.after_texts();

    FILE* f = open_room_file(room.file_name);
    if (!f) return abandon_room_load(nullptr);
    const u8 first_bank = room.has_zone_graph ? 4 : 3;
    bool ok = read_room_tables(f, room.clear_block_tables) && read_room_pictures(f, room.has_zone_graph);
    if (ok) {
        switch (room.bank_form) {
            case BANKS_UNTIL_EMPTY: ok = read_room_banks_until_empty(f, first_bank); break;
            case BANKS_FIXED_COUNT: ok = read_room_banks_fixed(f, first_bank, room.bank_count); break;
            case BANKS_IN_RUNS:
                for (u32 i = 0; ok && i < room.bank_run_count; ++i)
                    ok = read_room_bank_run(f, room.bank_runs[i].first_block, room.bank_runs[i].count);
                break;
        }
    }
    if (ok && room.alternative_banks) ok = room.alternative_banks(f) && !refused;
    if (!ok) return abandon_room_load(f);
    std::fclose(f);

    convert_room_pictures();
    load_text_section(room_id);
    copy_room_zone_tables(room.copy_walk_tables);
    if (room.after_zone_copies) room.after_zone_copies();
    if (room.refresh_before_registration) {
        call_refresh(room.refresh_objects);
        decode_zone_map();
        if (room.register_room) room.register_room();
        call_refresh(room.refresh_objects);
    } else {
        if (room.register_room) room.register_room();
        call_refresh(room.refresh_objects);
        decode_zone_map();
    }
    check_room_action_tables();
    finish_room_load();
    return true;
}

bool reload_room_banks(const char* name, u8 first_block, u8 first_bank, u8 count) {
    FILE* f = open_checked(name);
    if (!f) return abandon_room_load(nullptr);
    if (!read_room_tables(f, true) || !read_room_banks_in_place(f, first_block, first_bank, count))
        return abandon_room_load(f);
    std::fclose(f);
    convert_room_pictures();
    hide_busy_icon();
    return true;
}
