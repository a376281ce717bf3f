// The small data steps rooms share: the held-object rows every walking
// room starts from, hotspots taken away and given back through the saved
// hotspot table, and walk areas closed and opened in the initial walk table.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "scene/clicks.h"

// The rows a walking room fills before its own entries: without an object
// the floor walks (hotspot_actions[0][0] = slot 1, mode 2); with any of the
// objects 1..last_object in hand the floor walks too (column 0: slot 1,
// mode 2) and every hotspot 1..last_hotspot gives a stock reply where the
// player stands (slot 1, mode 0).
void set_default_object_rows(u8 last_object, u8 last_hotspot);

// A room's record of one hotspot: where the player walks to and faces, the
// facing there, the verb and label mode, the exit arrow and quick exit.
struct HotspotRecord {
    u8 hotspot;
    RoomPoint walk, face;
    u8 facing, verb, label_mode, exit_direction, quick_exit;
};
// A handler slot and approach for a hotspot in a pointer mode, or for an
// object held over a hotspot.
struct HotspotActionRow {
    u8 hotspot, mode;
    u16 slot, approach;
};
struct ObjectActionRow {
    u8 object, hotspot;
    u16 slot, approach;
};
// Each row into the hotspot tables; rows naming a hotspot, mode or object
// beyond the tables are left out.
void apply_hotspot_records(const HotspotRecord* records, size_t count);
void apply_hotspot_actions(const HotspotActionRow* rows, size_t count);
void apply_object_actions(const ObjectActionRow* rows, size_t count);
template <size_t N>
void apply_hotspot_records(const HotspotRecord (&records)[N]) { apply_hotspot_records(records, N); }
template <size_t N>
void apply_hotspot_actions(const HotspotActionRow (&rows)[N]) { apply_hotspot_actions(rows, N); }
template <size_t N>
void apply_object_actions(const ObjectActionRow (&rows)[N]) { apply_object_actions(rows, N); }

// Every zone that the saved hotspot table gives to hotspot `saved` shows
// hotspot `shown` (0: no hotspot).
void show_zones_as_hotspot(u8 saved, u8 shown);
// A hotspot taken away (its zones show none) and given back.
void remove_hotspot(u8 hotspot);
void restore_hotspot(u8 hotspot);

// A walk area closed (its zone values not walkable) or opened again (as the
// saved table has them) in zone_walkable_table_initial, which is then copied
// back into zone_walkable_table.
void close_walk_area(u8 area);
void open_walk_area(u8 area);
