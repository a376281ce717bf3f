#include "scene/inventory.h"

#include "scene/clicks.h"

u8 inventory_shown;

// STAND-IN until the inventory is built: the hand empties and the pointer
// goes back to no mode; the slot picture and the hover state stay.
u8 object_cursor[kInventoryObjects];
u8 held_object_cursor_offset;
void drop_held_object(u8) {
    held_object.store(0);
    held_object_cursor_offset = 0;
    cursor_mode = 0;
}
u16 portrait_background[kPortraitWidth * kPortraitHeight];

u8 portrait_mood;
u8 phrase_part_moods[kPhraseParts];

// STAND-IN until the inventory is built.
void end_portrait_gesture() {}

// STAND-IN until the inventory is built: no slots are laid out yet.
bool inventory_object_point(u8, i16*, i16*) { return false; }
