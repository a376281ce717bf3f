/*
 * Reads a room's file into the engine: the block tables, then the background, zone map, zone
 * tables and the optional zone graph, then the banks into the sprite pool. Every size is checked
 * against the file, the buffers and the pool, and any failure goes through refuse, which sets
 * room_id to kRoomFailedId and shows at most one message box per file. load_room drives the whole
 * sequence from a RoomLoader: the bank plan, alternatives, chapter banks, an outside zone file,
 * kept bytes, the needed-bank check, 555 conversion, zone table copies, decoding and registration.
 * The per-bank bookkeeping (place, length, unconverted flag) lets convert_room_pictures convert
 * only what was just read and room_pool_loaded_bytes bound drawing. The reload functions reuse the
 * same readers after a load.
 */
#include "scene/room_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/files.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/pixel_convert.h"
#include "engine/trace.h"
#include "platform/little_endian.h"
#include "scene/busy_icon.h"
#include "scene/character_sprites.h"
#include "scene/clicks.h"
#include "scene/effect_banks.h"
#include "scene/head_effect.h"
#include "scene/phrases.h"
#include "scene/player_scale.h"
#include "scene/sprites.h"
#include "scene/zone_map.h"

// Hotspot number by zone value; values above kLastHotspot are read as 0.
u8 zone_hotspot_table[256];

// Walk area by zone value, 0 for no walkable area. The saved copy is what validate_zone_graph
// checks; close_walk_areas_at_load edits the initial copy and copies it back here.
u8 zone_walkable_table[256];
u8 zone_walkable_table_saved[256];
u8 zone_walkable_table_initial[256];
// For each pair of walk areas, the points where a walk crosses from one to the other; a list whose
// first x is kCrossingListEnd has none.
ZoneWaypoint zone_waypoints[kWalkAreas][kWalkAreas][kCrossingPoints];
// For each pair of walk areas, the areas a walk passes through in turn, up to the target.
u8 zone_routes[kWalkAreas][kWalkAreas][kRouteSteps];

namespace {

bool has_crossing_points(u8 from_area, u8 to_area) {
    return zone_waypoints[from_area][to_area][0].x != kCrossingListEnd;
}

}  // namespace

// Follows the stored route hop by hop; each hop must name an area within the graph that has
// crossing points from the area before. A route from 1 to 3 listing 2, 3 checks the points 1 to 2,
// then 2 to 3, and succeeds on reaching 3; a route that has not reached its target after
// kRouteSteps hops fails.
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

// Each zone value of the saved walkable table must name an area within the graph, and each pair of
// areas in use from 1 up must have a usable route. Faults are only traced and counted; nothing is
// changed.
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

// Offset behind the last bytes read or reserved; sequential reads append here.
u32 sprite_pool_end;
u32 sprite_pool_offsets[kSpritePoolBanks];

u32 block_offset_table[kSpritePoolBanks];
u32 block_size_table[kSpritePoolBanks];
u32 room_block_count;

u8 footstep_surfaces[256];
u8 light_zone_table[256];
u8 zone_hotspot_table_saved[256];

u8 room_bank_kinds[kSpritePoolBanks];

// Pool end when load_room had read everything; load_room_blocks_partial places blocks never loaded
// from here.
u32 room_pool_end_after_load;
u32 room_pool_kept_offset = kNoBank;

namespace {

// The room file being read: its name, its length, whether it was refused.
char file_name[32];
// 0 when the length could not be found, so every read of that file is then refused as short.
u64 file_bytes;
// Set by the first refusal so that one message box is shown; reset for each file opened.
bool refused;
// Set once read_zone_graph has completed, so the graph is validated only for rooms that read one.
bool zone_graph_read;

// What each bank holds, for its conversion and the bounds of its drawing:
// where the loader put it (rooms may point sprite_pool_offsets elsewhere),
// its length, and whether it was read since the last conversion. Likewise
// the background.
u32 bank_place[kSpritePoolBanks];
u32 bank_bytes[kSpritePoolBanks];
bool bank_unconverted[kSpritePoolBanks];
bool background_unconverted;
// Whether a room file has been read since start-up: before that nothing
// bounds the pool's drawing.
bool pool_recorded;

// The places loaded, merged where they touch, sorted; rebuilt when a bank
// is recorded or dropped.
struct Span {
    // Half-open pool offsets: the bytes start to end - 1.
    u32 start, end;
};
Span loaded_spans[kSpritePoolBanks];
u32 loaded_span_count;
// Set whenever the bank bookkeeping changes; room_pool_loaded_bytes rebuilds the spans only then.
bool spans_stale = true;

// Run lists painted into the background since it, or they, were last read.
u32 painted_lists[kSpritePoolBanks];
u32 painted_list_count;

// Each matching entry is replaced by the last one; the i-- makes the moved entry be checked too.
// The order of the list is not kept.
void forget_paint_at(u32 offset) {
    for (u32 i = 0; i < painted_list_count; ++i)
        if (painted_lists[i] == offset) painted_lists[i--] = painted_lists[--painted_list_count];
}

// Merges the places of the banks that `pick` accepts into sorted spans.
template <class Pick>
u32 merge_spans(Span* out, Pick pick) {
    // Takes [place, place + bytes) of each loaded, non-empty bank that pick accepts, sorts by
    // start and joins spans that overlap or touch: [0,100), [100,150) and [200,250) become [0,150)
    // and [200,250). out must hold kSpritePoolBanks entries.
    u32 n = 0;
    for (int bank = 0; bank < kSpritePoolBanks; ++bank) {
        if (sprite_pool_offsets[bank] == kNoBank || bank_bytes[bank] == 0 || !pick(bank)) continue;
        out[n++] = {bank_place[bank], bank_place[bank] + bank_bytes[bank]};
    }
    std::sort(out, out + n, [](const Span& a, const Span& b) { return a.start < b.start; });
    u32 merged = 0;
    for (u32 i = 0; i < n; ++i) {
        if (merged && out[i].start <= out[merged - 1].end) {
            if (out[i].end > out[merged - 1].end) out[merged - 1].end = out[i].end;
        } else {
            out[merged++] = out[i];
        }
    }
    return merged;
}

// The bytes of the spans that lie without a gap from offset on.
u32 extent_in(const Span* spans, u32 count, u32 offset) {
    // Offset 120 in the span [0,150) gives 30; an offset in no span gives 0.
    for (u32 i = 0; i < count; ++i)
        if (spans[i].start <= offset && offset < spans[i].end) return spans[i].end - offset;
    return 0;
}

// Refuses the room file, which is there but damaged: one message a load,
// naming the file and what is wrong with it, and the game leaves the room.
bool refuse(const char* why) {
    // Every refusal is traced, but the message box is shown only once. It always returns false and
    // sets room_id to kRoomFailedId, so callers can return its result.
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
    // A failed ftell or a position past the recorded length counts as nothing left.
    if (at < 0 || static_cast<u64>(at) > file_bytes) return 0;
    return file_bytes - static_cast<u64>(at);
}

bool seek_to(FILE* f, u32 offset) {
    // An offset equal to the length is allowed, so an empty block at the end can be sought.
    if (offset > file_bytes) return refuse("a block lies beyond the end of the file");
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return refuse("cannot seek");
    return true;
}

bool read_exactly(FILE* f, void* dest, u32 bytes) {
    // Zero bytes succeed without touching the file; otherwise the length check comes first, so a
    // block past the end is refused without reading.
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
    // offset is checked first and bytes is compared with capacity - offset, so offset + bytes is
    // never formed and cannot wrap.
    return offset <= capacity && bytes <= capacity - offset;
}

void record_bank(u8 bank, u32 offset, u32 bytes) {
    sprite_pool_offsets[bank] = offset;
    bank_place[bank] = offset;
    bank_bytes[bank] = bytes;
    bank_unconverted[bank] = true;
    spans_stale = true;
    pool_recorded = true;
    // New bytes lie at this offset, so any run list painted from there may be painted again.
    forget_paint_at(offset);
}

// Banks other than first..first + count - 1 whose bytes lie in [from, to)
// were overwritten: they are no longer loaded.
void drop_banks_overwritten(u32 from, u32 to, u32 first, u32 count) {
    // Overlap of half-open ranges: a bank at [100,200) is dropped by a write to [150,300) but not
    // by one to [200,300). count 0 spares no bank.
    for (u32 bank = 0; bank < kSpritePoolBanks; ++bank) {
        if (bank >= first && bank < first + count) continue;
        if (sprite_pool_offsets[bank] == kNoBank || bank_bytes[bank] == 0) continue;
        const u32 start = bank_place[bank], end = start + bank_bytes[bank];
        if (start < to && from < end) {
            sprite_pool_offsets[bank] = kNoBank;
            bank_bytes[bank] = 0;
            bank_unconverted[bank] = false;
            spans_stale = true;
        }
    }
}

// begin_room_load calls this for sprite sets, run lists, then data banks, so a bank named in
// several lists keeps the last kind.
void set_kinds(const RoomBankList& list, RoomBankKind kind) {
    // (the lists' banks beyond the tables are passed over)
    for (u32 i = 0; i < list.count && i < kSpritePoolBanks; ++i)
        if (list.banks[i] < kSpritePoolBanks) room_bank_kinds[list.banks[i]] = kind;
}

// Opens a room file and takes its length; the path is reported when it is missing.
FILE* open_checked(const char* name) {
    // The name is cut to 31 characters; refused is reset so each file can show its own message.
    std::snprintf(file_name, sizeof file_name, "%s", name ? name : "");
    refused = false;
    FILE* f = open_data_file(file_name, "rb");
    // A missing file sets refused, so later refusals in the same load show no second box.
    if (!f) {
        // The file-not-found message has been shown.
        refused = true;
        room_id = kRoomFailedId;
        return nullptr;
    }
    long size = -1;
    // The length comes from seeking to the end; a failure leaves file_bytes at 0.
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::rewind(f);
    file_bytes = size < 0 ? 0 : static_cast<u64>(size);
    return f;
}

void call_refresh(void (*refresh)(u8)) {
    // Refresh hooks are always called with 255.
    if (refresh) refresh(255);
}

}  // namespace

u32 room_pool_loaded_bytes(u32 offset) {
    // Before any room file was opened nothing bounds the pool's drawing, and the largest u32 is
    // returned.
    if (!pool_recorded) return 0xFFFFFFFFu;
    if (spans_stale) {
        loaded_span_count = merge_spans(loaded_spans, [](int) { return true; });
        spans_stale = false;
    }
    // The bytes loaded without a gap from offset on, 0 when nothing loaded lies there.
    return extent_in(loaded_spans, loaded_span_count, offset);
}

bool claim_run_list_paint(u32 offset) {
    // True when the caller is to paint the run list at offset, false when it was painted since the
    // background was last read; before any room file, always true.
    if (!pool_recorded) return true;
    for (u32 i = 0; i < painted_list_count; ++i)
        if (painted_lists[i] == offset) return false;
    // A full list still allows the paint but no longer remembers it.
    if (painted_list_count < kSpritePoolBanks) painted_lists[painted_list_count++] = offset;
    return true;
}

void begin_room_load(const RoomLoader& room) {
    show_busy_icon();
    if (room.store_constants) room.store_constants();
    // Every bank starts as a sprite set or as data, by all_sprite_sets, before the room's lists
    // override it.
    std::memset(room_bank_kinds, room.all_sprite_sets ? BANK_SPRITE_SET : BANK_DATA, sizeof room_bank_kinds);
    set_kinds(room.sprite_sets, BANK_SPRITE_SET);
    set_kinds(room.run_lists, BANK_RUN_LIST);
    set_kinds(room.data_banks, BANK_DATA);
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
        // Without the player the pool starts at the engine block's base.
        sprite_pool = engine_pool_base;
        last_sprite_set = 255;
    }
}

FILE* open_room_file(const char* name) {
    // Each room load starts with an empty pool: every bank unloaded, no spans, no paintings, no
    // kept bytes.
    sprite_pool_end = 0;
    room_pool_end_after_load = 0;
    room_pool_kept_offset = kNoBank;
    for (int i = 0; i < kSpritePoolBanks; ++i) {
        sprite_pool_offsets[i] = kNoBank;
        bank_place[i] = 0;
        bank_bytes[i] = 0;
        bank_unconverted[i] = false;
    }
    spans_stale = true;
    // From here drawing is bounded by what this room reads.
    pool_recorded = true;
    painted_list_count = 0;
    background_unconverted = false;
    zone_graph_read = false;
    return open_checked(name);
}

bool read_room_tables(FILE* f, bool clear) {
    u8 word[4];
    if (!read_exactly(f, word, 4)) return false;
    // length is the byte size of the offset table, and the size table of equal length follows it:
    // length 40 gives 10 blocks, 80 bytes read, offsets at bytes 0-39 and sizes at 40-79.
    u32 length = le::Reader(word, sizeof word).u32_at(0);
    if (length % 4 != 0 || length / 4 > kSpritePoolBanks) return refuse("the block table length is damaged");
    u8 raw[2 * 4 * kSpritePoolBanks];
    if (!read_exactly(f, raw, 2 * length)) return false;
    // Without clear, entries past the new count keep the previous file's values.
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
    // bytes was already held to kZoneMapRleBytes by zone_blocks_fit.
    zone_map_rle_bytes = bytes;
    return true;
}

// Block 2: the four zone tables; values beyond their tables' ranges read as 0.
bool read_zone_tables_block(FILE* f, u32 bytes) {
    // Zero-filled, so a block shorter than the four tables leaves the later tables 0; footstep
    // surfaces are not range-checked.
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
    // Read as little-endian pairs, x then y.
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
    // Routes are not checked here; validate_zone_graph traces bad ones after
    // copy_room_zone_tables.
    if (!read_exactly(f, zone_routes, kZoneRouteBytes)) return false;
    zone_graph_read = true;
    return true;
}

// Whether the zone map and zone table blocks fit their buffers, and the
// file holds them (and the graph) from where it stands.
bool zone_blocks_fit(FILE* f, u64 before, u32 map_bytes, u32 table_bytes, bool with_zone_graph) {
    // All sizes are checked before any block is read, so a refusal leaves the zone tables
    // unchanged; before counts the bytes read ahead of the zone map, the background's in
    // read_room_pictures.
    if (map_bytes > kZoneMapRleBytes) return refuse("the zone map is larger than its buffer");
    if (table_bytes > kZoneTableBytes) return refuse("the zone tables are larger than their area");
    u64 needed = before + map_bytes + table_bytes;
    if (with_zone_graph) needed += kZoneWaypointBytes + kZoneRouteBytes;
    if (bytes_left(f) < needed) return refuse("the file is short");
    return true;
}

}  // namespace

namespace {

bool room_size_fits() {
    // Computed in 64 bits; the room must fit the zone map at one byte a pixel and the background
    // at two.
    u64 pixels = static_cast<u64>(room_width) * room_height;
    if (pixels == 0 || pixels > kZoneMapBytes || pixels * 2 > kBackgroundBytes)
        return refuse("the room's size does not fit the pictures");
    if (!background_pixels || !room_view_picture || !zone_map) return refuse("no room pictures");
    return true;
}

// Block 0; a shorter picture leaves the rest of the room black.
bool read_background_block(FILE* f, u32 bytes) {
    // A 640 x 400 room needs 512000 bytes: a 500000-byte block leaves its last 12000 bytes black.
    // An odd byte count converts bytes / 2 pixels.
    u64 pixels = static_cast<u64>(room_width) * room_height;
    u8* background = reinterpret_cast<u8*>(background_pixels);
    if (!read_exactly(f, background, bytes)) return false;
    pixels_from_file_order(background_pixels, bytes / 2);
    if (pixels * 2 > bytes) std::memset(background + bytes, 0, pixels * 2 - bytes);
    background_unconverted = true;
    // A new background holds none of the paintings of the old one.
    painted_list_count = 0;
    return true;
}

}  // namespace

bool read_room_pictures(FILE* f, bool with_zone_graph) {
    // The blocks are read one after another from where the file stands after the block tables,
    // without seeking to their offsets.
    if (!room_size_fits()) return false;
    if (room_block_count < 3) return refuse("the block tables name no background, zone map and zone tables");
    const u32 sizes[3] = {block_size_table[0], block_size_table[1], block_size_table[2]};
    if (sizes[0] > kBackgroundBytes) return refuse("the background is larger than its picture");
    if (!zone_blocks_fit(f, sizes[0], sizes[1], sizes[2], with_zone_graph)) return false;
    return read_background_block(f, sizes[0]) && read_zone_map_block(f, sizes[1]) &&
           read_zone_tables_block(f, sizes[2]) && (!with_zone_graph || read_zone_graph(f));
}

bool read_room_background_only(FILE* f) {
    if (!room_size_fits()) return false;
    if (room_block_count < 1) return refuse("the block tables name no background");
    if (block_size_table[0] > kBackgroundBytes) return refuse("the background is larger than its picture");
    if (!read_background_block(f, block_size_table[0])) return false;
    // No zones: nothing is walkable, no hotspot, the map all 0.
    zone_map_rle_bytes = 0;
    std::memset(zone_walkable_table, 0, sizeof zone_walkable_table);
    std::memset(zone_hotspot_table, 0, sizeof zone_hotspot_table);
    std::memset(footstep_surfaces, 0, sizeof footstep_surfaces);
    std::memset(light_zone_table, 0, sizeof light_zone_table);
    return true;
}

// Unlike open_room_file it leaves the pool's bookkeeping as it is.
FILE* open_room_data_file(const char* name) { return open_checked(name); }

bool read_room_zone_blocks(FILE* f, u8 map_block, bool with_zone_graph) {
    // The map block and the table block behind it must both lie in the tables; the map block is
    // sought and the tables and graph are read straight after it.
    if (map_block + 1 >= kSpritePoolBanks || map_block + 1u >= room_block_count)
        return refuse("a block lies beyond the block tables");
    if (!seek_to(f, block_offset_table[map_block])) return false;
    const u32 map_bytes = block_size_table[map_block], table_bytes = block_size_table[map_block + 1];
    return zone_blocks_fit(f, 0, map_bytes, table_bytes, with_zone_graph) && read_zone_map_block(f, map_bytes) &&
           read_zone_tables_block(f, table_bytes) && (!with_zone_graph || read_zone_graph(f));
}

bool read_room_bank(FILE* f, u8 block) {
    // Reads from the current file position and appends at the pool end, recording the bank under
    // the block's number.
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
    // Reads on from the current position and stops at the first empty block, which records no
    // bank.
    for (u32 block = first_block; block < room_block_count && block < kSpritePoolBanks; ++block) {
        if (block_size_table[block] == 0) break;
        if (!read_room_bank(f, static_cast<u8>(block))) return false;
    }
    return true;
}

bool read_room_bank_run(FILE* f, u8 first_block, u8 count) {
    // Seeks to the run's first block, then reads count blocks in sequence.
    if (first_block >= kSpritePoolBanks) return refuse("a bank lies beyond the block tables");
    return seek_to(f, block_offset_table[first_block]) && read_room_banks_fixed(f, first_block, count);
}

bool read_room_block_into(FILE* f, u8 block, u32 bytes, u32 pool_offset, u8 bank) {
    // Bank 255 reads the bytes without recording a bank. Other banks whose bytes are overwritten
    // are dropped; the named bank is spared and recorded anew.
    if (block >= kSpritePoolBanks || block >= room_block_count || (bank != 255 && bank >= kSpritePoolBanks))
        return refuse("a bank lies beyond the block tables");
    if (!fits_pool(pool_offset, bytes)) return refuse("a bank does not fit the sprite pool");
    if (!seek_to(f, block_offset_table[block]) || !read_exactly(f, sprite_pool + pool_offset, bytes)) return false;
    drop_banks_overwritten(pool_offset, pool_offset + bytes, bank, bank != 255 ? 1 : 0);
    if (bank != 255) record_bank(bank, pool_offset, bytes);
    // The place may lie before the pool end, so the end only grows.
    if (pool_offset + bytes > sprite_pool_end) sprite_pool_end = pool_offset + bytes;
    return true;
}

bool read_room_blocks_at(FILE* f, u8 first_block, u8 count, u32 pool_offset, u8 first_bank) {
    const u32 last_block = first_block + static_cast<u32>(count);
    // Blocks 34 and 35 of 1000 and 2000 bytes at offset 5000 fill 5000-7999, and with first_bank
    // not 255 the banks are recorded at 5000 and 6000.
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
    u32 at = pool_offset;
    for (u32 i = 0; i < count; ++i) {
        u32 bytes = block_size_table[first_block + i];
        // A short read leaves earlier blocks in the pool but drops and records nothing.
        if (!read_exactly(f, sprite_pool + at, bytes)) return false;
        at += bytes;
    }
    // Banks whose bytes lay there are gone; the running end only grows.
    drop_banks_overwritten(pool_offset, at, first_bank, first_bank == 255 ? 0 : count);
    at = pool_offset;
    for (u32 i = 0; i < count && first_bank != 255; ++i) {
        u32 bytes = block_size_table[first_block + i];
        record_bank(static_cast<u8>(first_bank + i), at, bytes);
        at += bytes;
    }
    if (at > sprite_pool_end) sprite_pool_end = at;
    return true;
}

bool reserve_room_pool_bytes(u32 bytes, u32* place) {
    // The bytes are zeroed and their offset returned through place; no bank is recorded.
    if (!fits_pool(sprite_pool_end, bytes)) return refuse("the banks do not fit the sprite pool");
    *place = sprite_pool_end;
    if (bytes) std::memset(sprite_pool + sprite_pool_end, 0, bytes);
    sprite_pool_end += bytes;
    return true;
}

bool append_room_bank(u8 bank, const void* bytes, u32 length) {
    if (bank >= kSpritePoolBanks) return refuse("a bank lies beyond the block tables");
    if (!fits_pool(sprite_pool_end, length)) return refuse("the banks do not fit the sprite pool");
    // memmove, so the source may lie in the pool itself.
    if (length) std::memmove(sprite_pool + sprite_pool_end, bytes, length);
    record_bank(bank, sprite_pool_end, length);
    sprite_pool_end += length;
    return true;
}

bool read_room_alternatives(FILE* f, u8 first_block, u8 count, u8 first_bank) {
    if (count == 0) return true;
    const u32 last_block = first_block + static_cast<u32>(count), last_bank = first_bank + static_cast<u32>(count);
    if (last_block > kSpritePoolBanks || last_block > room_block_count || last_bank > kSpritePoolBanks)
        return refuse("a bank lies beyond the block tables");
    u64 total = 0;
    for (u32 i = 0; i < count; ++i) total += block_size_table[first_block + i];
    // The places they replace: the banks' own, one after another from the
    // first one's. A run that fits them goes there; a larger one would
    // overwrite the banks behind them and goes to the pool's end instead.
    u64 place_bytes = 0;
    // Banks 10 at 4000 with 1000 bytes and 11 at 5000 with 500 bytes give place 4000 and 1500
    // bytes: blocks totalling 1400 go there, 1600 go to the pool end, as do banks not loaded or
    // not back to back.
    bool in_place = sprite_pool_offsets[first_bank] != kNoBank;
    u32 place = in_place ? bank_place[first_bank] : 0;
    for (u32 i = 0; in_place && i < count; ++i) {
        u32 bank = first_bank + i;
        in_place = sprite_pool_offsets[bank] != kNoBank && bank_place[bank] == place + place_bytes;
        place_bytes += bank_bytes[bank];
    }
    if (!in_place || total > place_bytes) place = sprite_pool_end;
    if (total > 0xFFFFFFFFu) return refuse("the banks do not fit the sprite pool");
    return read_room_blocks_at(f, first_block, count, place, first_bank);
}

bool read_room_banks_in_place(FILE* f, u8 first_block, u8 first_bank, u8 count) {
    // Every bank must already be loaded; read_room_alternatives then chooses its place or the pool
    // end.
    for (u32 i = 0; i < count; ++i) {
        u32 bank = first_bank + i;
        if (bank >= kSpritePoolBanks) return refuse("a bank lies beyond the block tables");
        if (sprite_pool_offsets[bank] == kNoBank) return refuse("an alternative stands for a bank not loaded");
    }
    return read_room_alternatives(f, first_block, count, first_bank);
}

namespace {

const RoomNeededBanks* needed_for(const RoomLoader& room, u16 id, bool exact) {
    for (u8 i = 0; i < room.needed_bank_count; ++i)
        if (room.needed_banks[i].entry == (exact ? id : 0)) return &room.needed_banks[i];
    return nullptr;
}

}  // namespace

bool check_needed_banks(const RoomLoader& room) {
    // The exact list is checked first, then the one for every id; the first missing bank refuses
    // the load.
    for (int exact = 1; exact >= 0; --exact) {
        const RoomNeededBanks* need = needed_for(room, room_id, exact);
        for (u8 i = 0; need && i < need->count; ++i) {
            u8 bank = need->banks[i];
            if (bank >= kSpritePoolBanks || sprite_pool_offsets[bank] == kNoBank) {
                char why[64];
                std::snprintf(why, sizeof why, "bank %u, which the room draws, is missing", static_cast<unsigned>(bank));
                return refuse(why);
            }
        }
    }
    return true;
}

void convert_room_pictures() {
    // Without rgb555 nothing is converted, but the flags are still cleared.
    if (rgb555 && background_unconverted) convert_background_to_555();
    background_unconverted = false;
    // A sprite set's runs may go on into the block read behind it (rooms read
    // such pairs): its bound is what was read without a gap from its start in
    // this read, so that those runs are converted with it, and nothing read
    // before (converted already) is converted again.
    static Span fresh[kSpritePoolBanks];
    // Only the spans of banks read since the last conversion.
    const u32 fresh_count = merge_spans(fresh, [](int bank) { return bank_unconverted[bank]; });
    for (int bank = 0; bank < kSpritePoolBanks; ++bank) {
        if (!bank_unconverted[bank]) continue;
        u32 offset = sprite_pool_offsets[bank];
        RoomBankKind kind = static_cast<RoomBankKind>(room_bank_kinds[bank]);
        // Data banks are never converted.
        if (rgb555 && offset != kNoBank && kind != BANK_DATA) {
            // A room may have pointed the bank at another's place: what is
            // converted is what it is drawn from, if that was read just now.
            const u32 fresh_bytes = extent_in(fresh, fresh_count, offset);
            // A sprite set gets the whole fresh extent from its offset. A run list at its own
            // place gets its own length when that is shorter, else the extent. A bank pointed at
            // bytes not read in this batch gets 0.
            if (kind == BANK_SPRITE_SET)
                convert_sprite_set_to_555(sprite_pool, offset, fresh_bytes);
            else
                convert_run_list_to_555(offset, offset == bank_place[bank] && bank_bytes[bank] < fresh_bytes
                                                    ? bank_bytes[bank]
                                                    : fresh_bytes);
        }
        // Every bank that names the same place is done with it.
        for (int other = bank; other < kSpritePoolBanks; ++other)
            if (sprite_pool_offsets[other] == offset) bank_unconverted[other] = false;
    }
}

void copy_room_zone_tables(bool walk_tables) {
    // The hotspot table is always saved. The walk tables are copied only on request, and
    // validation follows the copy because it reads the saved table.
    std::memcpy(zone_hotspot_table_saved, zone_hotspot_table, sizeof zone_hotspot_table_saved);
    if (!walk_tables) return;
    std::memcpy(zone_walkable_table_saved, zone_walkable_table, sizeof zone_walkable_table_saved);
    std::memcpy(zone_walkable_table_initial, zone_walkable_table, sizeof zone_walkable_table_initial);
    if (zone_graph_read) validate_zone_graph();
}

void close_walk_areas_at_load(const u8* areas, u8 count) {
    // With no areas nothing changes, and the current table is not copied again.
    if (!areas || !count) return;
    // With areas {3}, each zone value whose initial area is 3 becomes 0 in the initial table, then
    // in the current one; the saved table is untouched and entries of 0 are skipped.
    for (int zone = 0; zone < 256; ++zone)
        for (u8 i = 0; i < count; ++i)
            if (areas[i] != 0 && zone_walkable_table_initial[zone] == areas[i]) zone_walkable_table_initial[zone] = 0;
    std::memcpy(zone_walkable_table, zone_walkable_table_initial, sizeof zone_walkable_table);
}

namespace {

void copy_view() {
    u64 pixels = static_cast<u64>(room_width) * room_height;
    // Copied only when both pictures exist and the room fits both.
    if (background_pixels && room_view_picture && pixels * 2 <= kRoomViewBytes && pixels * 2 <= kBackgroundBytes)
        std::memcpy(room_view_picture, background_pixels, pixels * 2);
}

}  // namespace

void finish_room_load() {
    copy_view();
    hide_busy_icon();
}

bool abandon_room_load(FILE* f) {
    // Always returns false; callers pass nullptr when the file was closed already or never opened.
    if (f) std::fclose(f);
    room_id = kRoomFailedId;
    hide_busy_icon();
    return false;
}

namespace {

// The plan of the entry: chosen by the room's state, else by the exact id,
// else the plan of every id; null: the loader's own form.
const RoomBankPlan* plan_for(const RoomLoader& room) {
    if (!room.bank_plans || !room.bank_plan_count) return nullptr;
    if (room.plan_by_state) {
        // An index outside the plans gives null, the loader's own form, without the search by id.
        u8 index = room.plan_by_state();
        return index < room.bank_plan_count ? &room.bank_plans[index] : nullptr;
    }
    for (u8 i = 0; i < room.bank_plan_count; ++i)
        if (room.bank_plans[i].entry == room_id) return &room.bank_plans[i];
    for (u8 i = 0; i < room.bank_plan_count; ++i)
        if (room.bank_plans[i].entry == 0) return &room.bank_plans[i];
    return nullptr;
}

bool read_banks(FILE* f, RoomBankForm form, u8 first_bank, u8 count, const RoomBankRun* runs, u8 run_count) {
    switch (form) {
        // In these two forms first_bank is the first block number read from the current position;
        // runs seek to their own first blocks instead.
        case BANKS_UNTIL_EMPTY: return read_room_banks_until_empty(f, first_bank);
        case BANKS_FIXED_COUNT: return read_room_banks_fixed(f, first_bank, count);
        case BANKS_IN_RUNS:
            for (u32 i = 0; i < run_count; ++i)
                if (!read_room_bank_run(f, runs[i].first_block, runs[i].count)) return false;
            return true;
    }
    return true;
}

bool read_plan(FILE* f, const RoomLoader& room, u8 first_bank) {
    const RoomBankPlan* plan = plan_for(room);
    if (!plan) return read_banks(f, room.bank_form, first_bank, room.bank_count, room.bank_runs, room.bank_run_count);
    if (!read_banks(f, plan->form, first_bank, plan->count, plan->runs, plan->run_count)) return false;
    // Alternatives are read after the plan's banks, over their places or at the pool end.
    for (u8 i = 0; i < plan->alternative_count; ++i) {
        const RoomAlternative& a = plan->alternatives[i];
        if (!read_room_alternatives(f, a.first_block, a.count, a.first_bank)) return false;
    }
    return true;
}

// Chapter B's banks at the next free bank k: the four effect banks, then the
// second actor's frames at k + 4.
bool read_chapter_b_banks(RoomChapterBBanks form) {
    if (form == CHAPTER_B_NONE) return true;
    u32 next = 0;
    // next is one past the highest loaded bank, not the first gap: with bank 20 highest, the
    // effects take 21-24 and the second actor 25. Six free banks are needed even without the
    // second actor.
    for (u32 bank = 0; bank < kSpritePoolBanks; ++bank)
        if (sprite_pool_offsets[bank] != kNoBank) next = bank + 1;
    if (next + 6 > kSpritePoolBanks) return refuse("no free banks are left for the chapter's effects");
    load_effect_sprite_banks(static_cast<u8>(next));
    if (form == CHAPTER_B_BANKS) load_sp2_frames(static_cast<u8>(next + 4));
    return true;
}

bool read_other_zone_file(const RoomLoader& room) {
    // The outside file is read only when the zones live there and zone_file_used, if given,
    // agrees.
    if (room.zone_data != ZONES_OTHER_FILE || (room.zone_file_used && !room.zone_file_used())) return true;
    // Its tables take the place of the room file's: a partial load reads
    // the room file's again.
    FILE* g = open_room_data_file(room.zone_file);
    if (!g) return false;
    // Its block tables are cleared and replaced, and its zone graph is always read.
    bool ok = read_room_tables(g, true) && read_room_zone_blocks(g, room.zone_file_block, true);
    std::fclose(g);
    return ok;
}

bool keep_pool_bytes(u32 bytes) {
    // With no bytes kept, room_pool_kept_offset stays kNoBank.
    if (!bytes) return true;
    if (!fits_pool(sprite_pool_end, bytes)) return refuse("the banks do not fit the sprite pool");
    room_pool_kept_offset = sprite_pool_end;
    std::memset(sprite_pool + sprite_pool_end, 0, bytes);
    sprite_pool_end += bytes;
    return true;
}

}  // namespace

bool load_room(const RoomLoader& room) {
    begin_room_load(room);
    if (room.init_data) room.init_data();
    if (room.texts) room.texts();
    if (room.after_texts) room.after_texts();

    FILE* f = open_room_file(room.file_name);
    if (!f) return abandon_room_load(nullptr);
    const bool graph = room.zone_data != ZONES_NONE && room.has_zone_graph;
    // Banks start after the background, zone map and zone tables, one block later when the graph
    // is read, and at block 1 when only a background is read.
    const u8 first_bank = room.zone_data == ZONES_NONE ? 1 : graph ? 4 : 3;
    bool ok = read_room_tables(f, room.clear_block_tables) &&
              (room_block_count >= room.min_block_count || refuse("the block table has too few entries")) &&
              (room.zone_data == ZONES_NONE ? read_room_background_only(f) : read_room_pictures(f, graph)) &&
              read_plan(f, room, first_bank);
    // The hook may refuse without returning false, so refused is checked too.
    if (ok && room.alternative_banks) ok = room.alternative_banks(f) && !refused;
    if (ok) ok = read_chapter_b_banks(room.chapter_b);
    if (!ok) return abandon_room_load(f);
    std::fclose(f);
    // The file is closed already, so failures from here pass nullptr.
    if (!read_other_zone_file(room) || !keep_pool_bytes(room.kept_pool_bytes)) return abandon_room_load(nullptr);
    if (room.after_banks) room.after_banks();
    // Taken after after_banks, so banks that hook adds lie before this end.
    room_pool_end_after_load = sprite_pool_end;
    if (!check_needed_banks(room)) return abandon_room_load(nullptr);

    convert_room_pictures();
    if (room.loads_text_section) load_text_section(room_id);
    copy_room_zone_tables(room.copy_walk_tables);
    if (room.copy_walk_tables) close_walk_areas_at_load(room.closed_walk_areas, room.closed_walk_area_count);
    if (room.after_zone_copies) room.after_zone_copies();
    // The loader's flags choose one of three orders of decoding, registration and refresh.
    if (room.decode_before_registration) {
        decode_zone_map();
        if (room.register_room) room.register_room();
    } else if (room.refresh_before_registration) {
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
    // Copied again after registration and refresh, so the view shows the background as those steps
    // left it.
    copy_view();
    if (room.chapter_b != CHAPTER_B_NONE) {
        // The head effect's record: hidden, and enabled unless the room has none.
        head_effect.enable = room.chapter_b == CHAPTER_B_NO_SP2 ? 0 : 1;
        head_effect.state = -1;
        head_effect_changed = 1;
    }
    hide_busy_icon();
    return true;
}

namespace {

// "reload RESOURCE.A08 34 35 as 26 27": the file's name without its folder.
void trace_reload(const char* name, u8 first_block, u8 count, u8 first_bank) {
    std::string line = "reload ";
    const char* base = name ? name : "";
    for (const char* p = base; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    line += base;
    for (u32 i = 0; i < count; ++i) line += " " + std::to_string(first_block + i);
    line += " as";
    for (u32 i = 0; i < count; ++i) line += " " + std::to_string(first_bank + i);
    trace_line("%s", line.c_str());
}

}  // namespace

bool reload_room_banks(const char* name, u8 first_block, u8 first_bank, u8 count) {
    show_busy_icon();
    FILE* f = open_checked(name);
    if (!f) return abandon_room_load(nullptr);
    // The block tables are cleared and replaced by this file's; the banks go back over their own
    // places, or to the pool end when larger.
    if (!read_room_tables(f, true) || !read_room_banks_in_place(f, first_block, first_bank, count))
        return abandon_room_load(f);
    std::fclose(f);
    convert_room_pictures();
    hide_busy_icon();
    trace_reload(name, first_block, count, first_bank);
    return true;
}

bool reload_room_blocks_into(const char* name, u8 first_block, u8 count, u32 pool_offset, u32 place_bytes,
                             u8 first_bank) {
    show_busy_icon();
    FILE* f = open_checked(name);
    if (!f) return abandon_room_load(nullptr);
    if (!read_room_tables(f, true)) return abandon_room_load(f);
    const u32 last_block = first_block + static_cast<u32>(count);
    if (last_block > room_block_count || last_block > kSpritePoolBanks) {
        refuse("a bank lies beyond the block tables");
        return abandon_room_load(f);
    }
    u64 total = 0;
    for (u32 i = first_block; i < last_block; ++i) total += block_size_table[i];
    // The blocks' total is compared with the place before anything is read; read_room_blocks_at
    // then checks the pool itself.
    if (total > place_bytes) {
        refuse("the banks are larger than their place");
        return abandon_room_load(f);
    }
    if (!read_room_blocks_at(f, first_block, count, pool_offset, first_bank)) return abandon_room_load(f);
    std::fclose(f);
    convert_room_pictures();
    hide_busy_icon();
    trace_reload(name, first_block, count, first_bank);
    return true;
}

bool load_room_blocks_partial(const char* name, u8 first_block, u8 count) {
    show_busy_icon();
    FILE* f = open_checked(name);
    if (!f) return abandon_room_load(nullptr);
    if (!read_room_tables(f, true)) return abandon_room_load(f);
    // Each block is recorded under its own number as bank; count is checked by
    // read_room_blocks_at.
    if (first_block >= kSpritePoolBanks) {
        refuse("a bank lies beyond the block tables");
        return abandon_room_load(f);
    }
    // A block the pool holds is read over its place; one never loaded
    // starts behind what the room's load left, never at a stale offset.
    const u32 at = sprite_pool_offsets[first_block] != kNoBank ? bank_place[first_block] : room_pool_end_after_load;
    if (!read_room_blocks_at(f, first_block, count, at, first_block)) return abandon_room_load(f);
    std::fclose(f);
    convert_room_pictures();
    hide_busy_icon();
    trace_reload(name, first_block, count, first_block);
    return true;
}
