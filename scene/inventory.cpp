#include "scene/inventory.h"

#include "engine/room_ids.h"
#include "engine/window.h"
#include "scene/clicks.h"
#include "scene/player_tick.h"
#include "scene/speech.h"

u8 inventory_pending_object;

u8 inventory_slots[kInventoryObjects];
u8 inventory_count;
u8 object_slot[kInventoryObjects];
u8 object_icon[kInventoryObjects];
u8 object_cursor[kInventoryObjects];
u8 object_state[kInventoryObjects];
u8 object_label_mode[kInventoryObjects];
u16 object_actions[kInventoryObjects][kObjectVerbs];
u16 object_on_object_actions[kInventoryObjects][kInventoryObjects];
u8 held_object_slot;
u8 held_object_cursor_offset;

// STAND-IN until the inventory is built: the hand empties and the pointer
// goes back to no mode; the slot picture and the hover state stay.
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

// STAND-IN until the inventory is built: there is no panel to compose.
void draw_inventory_screen(u8, i32) {}

// STAND-IN until the inventory is built: the speech upkeep and the frame
// pump run until the player stops speaking or the game quits.
void wait_player_speech() {
    while (speech_active && room_id != kRoomQuit) {
        update_player_speech(0);
        pump_frame();
    }
}

// STAND-IN until the inventory is built: no slots are laid out yet.
bool inventory_object_point(u8, i16*, i16*) { return false; }
