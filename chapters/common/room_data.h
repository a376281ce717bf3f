// The small data steps rooms share: the held-object rows every walking
// room starts from, hotspots taken away and given back through the saved
// hotspot table, and walk areas closed and opened in the initial walk table.
#pragma once

#include "platform/types.h"

// The rows a walking room fills before its own entries: without an object
// the floor walks (hotspot_actions[0][0] = slot 1, mode 2); with any of the
// objects 1..last_object in hand the floor walks too (column 0: slot 1,
// mode 2) and every hotspot 1..last_hotspot gives a stock reply where the
// player stands (slot 1, mode 0).
void set_default_object_rows(u8 last_object, u8 last_hotspot);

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
