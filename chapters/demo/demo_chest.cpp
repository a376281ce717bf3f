/*
 * Sets up hotspot 8 as a chest whose take action, in handler slot 320, adds whichever of objects
 * 4, 9, 12 and 13 are not carried. Its init, registration and text functions each plug into the
 * room's matching step.
 */
#include "chapters/demo/demo_chest.h"

#include "scene/clicks.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/text_tables.h"

namespace {

constexpr u8 kChest = 8;
constexpr u16 kTakeFromChest = 320;
constexpr u16 kStockReplyLook = 3;
constexpr u8 kChestObjects[] = {4, 9, 12, 13};

void take_from_chest() {
    // An object_slot of 0 marks an object as not carried, so taking again only adds objects that
    // were given away since.
    for (u8 object : kChestObjects)
        if (object_slot[object] == 0) add_inventory_object(object);
}

}  // namespace

void init_demo_chest() {
    hotspot_verb[kChest] = 2;
    hotspot_label_mode[kChest] = 1;
    hotspot_face_points[kChest] = {490, 510};
    hotspot_walk_points[kChest] = {490, 560};
    hotspot_facing[kChest] = 0;
    hotspot_actions[kChest][1] = {kStockReplyLook, APPROACH_STAY};
    hotspot_actions[kChest][2] = {kTakeFromChest, APPROACH_STAY};
}

void register_demo_chest() { handler_table[kTakeFromChest] = take_from_chest; }

void demo_chest_texts() { store_text(hotspot_names[kChest], "TRUHE"); }
