// Writers of the inventory panel's sprite sets in the main archive: per
// chapter group the icon sets (two variants), the close-up set (seven
// frames an icon, largest first), the zone-shape set and the three idle
// clips, and the portrait set. Each set is written as two items that follow
// each other: the frame count with the frame headers, then the runs.
#pragma once

#include <utility>

#include "tools/forge/bytes.h"
#include "tools/forge/resource000.h"
#include "tools/forge/room_file.h"

namespace forge {

// The chapter groups, by chapter digit: 2, 3, 4, 5, 7 and the others (1).
constexpr u8 kInventoryGroups[6] = {1, 2, 3, 4, 5, 7};
u32 icon_set_item(u8 digit, u8 variant);
u32 closeup_set_item(u8 digit);
u32 zone_shape_set_item(u8 digit);
// clip 0 A (91 frames), 1 B (40), 2 C (79).
u32 idle_clip_item(u8 digit, u8 clip);
u32 portrait_set_item(u8 digit);
constexpr int kIdleClipFrames[3] = {91, 40, 79};
// The portrait set holds every frame the panel draws: clips 1-54, eyes
// 64-114, gestures 99-112 and mouths up to mood 5 (120).
constexpr int kPortraitFrames = 121;
// Icon numbers the demo data writes for each chapter (chapter A's objects
// reach icon 24).
constexpr int kForgedIcons = 25;

// A sprite set cut into its two items: the header and the runs.
std::pair<Bytes, Bytes> split_sprite_set(const Bytes& set);
void put_sprite_pair(Resource000& archive, u32 item, const Bytes& set);

// Icons: 80 x 80 numbered squares with a two-pixel edge of alpha 128, runs
// relative to the icon's top-left; variant 1 greyed.
Bytes icon_sprite_set(u8 digit, u8 variant, int icons);
// Close-ups: frame icon x 7 + k is (236 - 26 k) square, a numbered ring
// and centre with alpha edges, runs relative to its top-left.
Bytes closeup_sprite_set(u8 digit, int icons);
// Zone shapes: frame icon is the largest close-up's pixels.
Bytes zone_shape_sprite_set(int icons);
// An idle clip: frames at panel coordinates in the portrait's place.
Bytes idle_clip_sprite_set(u8 digit, u8 clip);
// The portrait: a face whose eyes, mouth and tilt follow the frame number,
// at panel coordinates.
Bytes portrait_sprite_set(u8 digit, int frames = kPortraitFrames);

// Every inventory set of one chapter group, and of all groups.
void add_inventory_group(Resource000& archive, u8 digit, int icons = kForgedIcons);
void add_inventory_items(Resource000& archive, int icons = kForgedIcons);

// The demo room's shelf: hotspot 6 on the wall (x 120-279, rows 250-400),
// not walkable, drawn in the background.
constexpr u8 kDemoShelfZone = 16;
void add_demo_shelf(RoomFilePlan& plan);

}  // namespace forge
