/*
 * Writes a room's hotspot records and action rows into the shared click tables, skipping or
 * clamping any index beyond them. It also changes which zones show a hotspot or may be walked on.
 * This code only reads the saved hotspot table and the saved walkable table. Because they stay as
 * they are, a restore finds again every zone that a removal cleared.
 */
#include "chapters/common/room_data.h"

#include <cstring>

#include "scene/clicks.h"
#include "scene/room_file.h"

// A bound at or beyond its table is cut to the table's last index, so a caller may pass a large
// value to fill every row.
void set_default_object_rows(u8 last_object, u8 last_hotspot) {
    if (last_object >= kObjects) last_object = kObjects - 1;
    if (last_hotspot >= kHotspots) last_hotspot = kHotspots - 1;
    hotspot_actions[0][0] = {1, APPROACH_WALK};
    // Object 0 gets no rows here; its floor entry is hotspot_actions[0][0], set above.
    for (int object = 1; object <= last_object; ++object) {
        item_hotspot_actions[object][0] = {1, APPROACH_WALK};
        for (int hotspot = 1; hotspot <= last_hotspot; ++hotspot)
            item_hotspot_actions[object][hotspot] = {1, APPROACH_TURN};
    }
}

// Records are applied in order, so a later record for the same hotspot overwrites an earlier one.
// A record whose hotspot is out of range is skipped, not clamped.
void apply_hotspot_records(const HotspotRecord* records, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const HotspotRecord& h = records[i];
        if (h.hotspot >= kHotspots) continue;
        hotspot_walk_points[h.hotspot] = h.walk;
        hotspot_face_points[h.hotspot] = h.face;
        hotspot_facing[h.hotspot] = h.facing;
        hotspot_verb[h.hotspot] = h.verb;
        hotspot_label_mode[h.hotspot] = h.label_mode;
        hotspot_exit_direction[h.hotspot] = h.exit_direction;
        hotspot_quick_exit[h.hotspot] = h.quick_exit;
    }
}

void apply_hotspot_actions(const HotspotActionRow* rows, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (rows[i].hotspot < kHotspots && rows[i].mode < kPointerModes)
            hotspot_actions[rows[i].hotspot][rows[i].mode] = {rows[i].slot, rows[i].approach};
}

void apply_object_actions(const ObjectActionRow* rows, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (rows[i].object < kObjects && rows[i].hotspot < kHotspots)
            item_hotspot_actions[rows[i].object][rows[i].hotspot] = {rows[i].slot, rows[i].approach};
}

// All 256 zone values are scanned. Matching against the saved table rather than the shown one lets
// a removed hotspot's zones be found again after they show 0.
void show_zones_as_hotspot(u8 saved, u8 shown) {
    for (int zone = 0; zone < 256; ++zone)
        if (zone_hotspot_table_saved[zone] == saved) zone_hotspot_table[zone] = shown;
}

void remove_hotspot(u8 hotspot) {
    // Hotspot 0 is no hotspot: nothing to take away.
    if (hotspot) show_zones_as_hotspot(hotspot, 0);
}

void restore_hotspot(u8 hotspot) {
    if (hotspot) show_zones_as_hotspot(hotspot, hotspot);
}

namespace {

// Area 0 is ignored. The initial table is changed and then copied whole over the live table, so
// any change made only to zone_walkable_table is overwritten by that copy.
void set_walk_area(u8 area, u8 value) {
    if (area == 0) return;
    for (int zone = 0; zone < 256; ++zone)
        if (zone_walkable_table_saved[zone] == area) zone_walkable_table_initial[zone] = value;
    std::memcpy(zone_walkable_table, zone_walkable_table_initial, sizeof zone_walkable_table);
}

}  // namespace

void close_walk_area(u8 area) { set_walk_area(area, 0); }

void open_walk_area(u8 area) { set_walk_area(area, area); }
