// The inventory panel.
#pragma once

#include "engine/game_state.h"
#include "platform/types.h"

// The object waiting to be presented to someone (0: none); the inventory
// sets it.
extern u8 inventory_pending_object;

// The carried-object tables, indexed by object id 0-80 (0: no object).
constexpr int kInventoryObjects = 81;
// Verb columns of object_actions (pointer modes 0-5).
constexpr int kObjectVerbs = 6;
// The object in each slot 1-48, kept without gaps; slot 0 is never used.
// 81 entries, as a saved game holds them.
extern u8 inventory_slots[kInventoryObjects];
// Carried objects, 0-48.
extern u8 inventory_count;
// Each object's slot (0: not carried), icon and pointer shape while held.
extern u8 object_slot[kInventoryObjects];
extern u8 object_icon[kInventoryObjects];
extern u8 object_cursor[kInventoryObjects];
// The pointer mode an object's slot gives on the inventory screen (1 look,
// 2 take/use); the chapters keep story flags above the object ids.
extern u8 object_state[kInventoryObjects];
// The verb pair a right click toggles: 1 look/take, 2 look/talk, 3 take/talk.
extern u8 object_label_mode[kInventoryObjects];
// The handler slot of a click on an object with a pointer mode (0: none).
extern u16 object_actions[kInventoryObjects][kObjectVerbs];
// The handler slot of held object a used on object b.
extern u16 object_on_object_actions[kInventoryObjects][kInventoryObjects];
// The slot the held object came from.
extern u8 held_object_slot;
// 1 while the held object is over something it can be used on.
extern u8 held_object_cursor_offset;

// STAND-IN until the inventory is built: putting the held object back.
void drop_held_object(u8 present);
// STAND-IN until the inventory is built: composes the panel of the carried
// objects (variant of the icon set; object left out, or -1).
void draw_inventory_screen(u8 variant, i32 left_out);
// STAND-IN until the inventory is built: waits while the player speaks.
void wait_player_speech();
// The middle of object's slot on the open inventory screen, in screen
// coordinates; false when the screen is not open or the object is not on it.
// STAND-IN until the inventory is built: finds nothing.
bool inventory_object_point(u8 object, i16* x, i16* y);
// The 250 x 300 part of the chapter background behind the portrait (at 774,
// 130 of the panel picture), in the display's 16-bit layout.
constexpr int kPortraitWidth = 250;
constexpr int kPortraitHeight = 300;
extern u16 portrait_background[kPortraitWidth * kPortraitHeight];

// The portrait's mood and the mood of each part of the phrase being said.
constexpr int kPhraseParts = 10;
extern u8 portrait_mood;
extern u8 phrase_part_moods[kPhraseParts];
// STAND-IN until the inventory is built: the portrait's gesture in progress
// ends (there is no portrait yet).
void end_portrait_gesture();
