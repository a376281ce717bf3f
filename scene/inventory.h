// The inventory panel: the carried-object tables, the panel screen with its
// grid of icons, the held object, the talking portrait, and the close-ups
// that fly an object between its slot and the big view.
//
// The panel is composed in panel_picture (1024 x 600): the panel area is
// the 768 x 576 part at (12, 12), the portrait stands at (774, 130). The
// panel's pictures never go back into the archive: the clean area is
// inventory_panel_area (5-6-5, kept by the archive), and the composed area
// is kept in memory (saved_inventory_panel, the display's layout).
//
// The chapter's sprite sets of the panel are each two archive items that
// follow each other: the first holds exactly the frame count and the frame
// headers, the second the runs. Icons, close-ups and zone shapes have their
// runs relative to the place they are drawn at; the portrait's and its
// clips' runs are at panel_picture coordinates.
#pragma once

#include "engine/game_state.h"
#include "platform/types.h"

// The object waiting to be presented to someone (0: none); the inventory
// sets it.
extern u8 inventory_pending_object;

// The carried-object tables, indexed by object id 0-80 (0: no object).
constexpr int kInventoryObjects = 81;
// Slots 1-48 hold objects.
constexpr int kInventorySlots = 48;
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
// The handler slot of held object a used on object b; 1 and 5 stand for
// any stock reply.
extern u16 object_on_object_actions[kInventoryObjects][kInventoryObjects];
// The slot the held object came from (0: none, as for an object a script
// put into the hand).
extern u8 held_object_slot;
// 1 while the held object is over something it can be used on.
extern u8 held_object_cursor_offset;
// What the held object's slot looked like under its icon: 92 x 88 pixels
// at the slot's icon position, the display's layout.
constexpr int kSlotPictureWidth = 92;
constexpr int kSlotPictureHeight = 88;
extern u16 held_slot_picture[kSlotPictureWidth * kSlotPictureHeight];

// The object under the pointer on the screen, and the one hover last
// handled (255 at screen start).
extern u8 hovered_object;
extern u8 last_hovered_object;
// The screen's loop runs.
extern u8 inventory_open;
// The object was taken into the room with the pointer in the top band; it
// is not carried out while the pointer has not come below the band.
extern u8 held_entered_from_bar;
// The anti-aliasing option as the screen found it (255: not yet taken).
extern u8 inventory_antialias_seen;

// Icon positions: the top-left of each slot's icon in panel_picture.
struct SlotPos {
    u16 x, y;
};
extern SlotPos inventory_slot_pos[kInventorySlots + 1];
// The grid for each count 0-48: icons per row, a zero byte, the first
// icon's x and the first row's y. Icons stand 96 pixels apart both ways;
// the grid is centred on (396, 300).
struct InventoryLayout {
    u8 per_row;
    u8 zero;
    u16 x, y;
};
extern const InventoryLayout inventory_layout[kInventorySlots + 1];
constexpr int kIconSpacing = 96;
constexpr int kIconSize = 80;

// The panel area of panel_picture.
constexpr int kPanelX = 12;
constexpr int kPanelY = 12;
constexpr int kPanelWidth = 768;
constexpr int kPanelHeight = 576;
// The composed panel area, the display's layout (what a close-up flies
// over and where the screen returns to after it).
extern u16 saved_inventory_panel[kPanelWidth * kPanelHeight];

// The portrait: 250 x 300 at (774, 130) of the panel picture.
constexpr int kPortraitX = 774;
constexpr int kPortraitY = 130;
constexpr int kPortraitWidth = 250;
constexpr int kPortraitHeight = 300;
// The chapter background behind the portrait, in the display's layout.
extern u16 portrait_background[kPortraitWidth * kPortraitHeight];

// The portrait's mood (0-5) and the mood of each part of the phrase said.
constexpr int kPhraseParts = 10;
extern u8 portrait_mood;
extern u8 phrase_part_moods[kPhraseParts];
extern u8 portrait_frame;
extern u8 portrait_gesture_running;
extern u8 portrait_gesture_target;
extern i8 portrait_gesture_step;
// Ticks the eyes have been closed (0: open).
extern u8 portrait_blink_count;
// The eyes are closed.
extern u8 portrait_eyes_closed;

// --- the objects -------------------------------------------------------------------------------

// The object goes into a new last slot and the panel is recomposed without
// showing it. Refused (traced, nothing changes) for an object beyond the
// tables, one already carried, or a full panel.
void add_inventory_object(u8 object);
// The same, then the panel area is shown; with sound UI sample 2 plays;
// with closeup the object (or the one pending) flies in, without it a
// pending object is settled.
void add_inventory_object_shown(u8 object, u8 closeup, u8 sound);
// The object leaves its slot; later objects move down one slot. An object
// not carried changes nothing (traced).
void remove_inventory_object(u8 object);
// The slot's picture goes into held_slot_picture and the slot is cleaned.
void take_object_from_slot(u8 slot);
// held_slot_picture back at the slot.
void restore_slot_picture(u8 slot, u8 present);
// The hand empties: the pointer takes the mode of what is under it, the
// slot's picture comes back (when the object came from a slot).
void drop_held_object(u8 present);
// The panel with the object's close-up and a phrase said with a mood; then
// the room comes back. The object's state becomes 2.
void show_new_object(u8 object, u8 bank, u16 key1, u8 key2, u8 mood, u8 sound);
// Receiving an object with a portrait scene: the object; the first phrase
// (bank 3: none), its keys and mood; the second the same; the close-up
// moment (0 none, 1 before the first phrase, 2 during the clip); the clip
// (0 none; 2 and 3 also play UI sample 2 at the close-up moment); the start
// sound (1 and 3 play UI sample 2); the pause in ms before the clip.
void run_inventory_reaction(u8 object, u8 bank1, u16 key1a, u8 key2a, u8 mood1, u8 bank2, u16 key1b, u8 key2b,
                            u8 mood2, u8 closeup_moment, u8 clip, u8 start_sound, u16 pause_ms);

// --- drawing -----------------------------------------------------------------------------------

// Composes the panel of the carried objects (variant of the icon set;
// object left out, or -1).
void draw_inventory_screen(u8 variant, i32 left_out);
// After a scene on the panel: the whole panel comes back with the portrait.
void restore_inventory_view();
// One icon of the loaded icon set at (x, y) of panel_picture, 5-6-5.
void draw_inventory_icon(u8 icon, i16 x, i16 y);
// The panel's zone map: 1024 x 600 bytes of slot numbers.
void build_inventory_zones();
void fill_slot_zone(u8 slot);
// The slot under a screen point of the panel (0: none).
u8 inventory_zone_at(i32 sx, i32 sy);
// The middle of object's slot on the open inventory screen, in screen
// coordinates; false when the screen is not open or the object is not on it.
bool inventory_object_point(u8 object, i16* x, i16* y);

// --- the screen --------------------------------------------------------------------------------

void run_inventory_screen();
void track_inventory_hover();
// 1 when the screen is to close.
u8 handle_inventory_click();
// The player's speech upkeep with the portrait's mouth.
void advance_player_speech(u8 update_label);
void wait_player_speech();
void wait_other_speech();
void wait_ms_with_portrait(u16 ms);
void wait_speech_steps();

// --- the portrait ------------------------------------------------------------------------------

// The mouth frame for the part being said: (its mood + 5) x 11 + the mouth
// code; a phrase with more parts than the moods hold uses the last mood.
u16 portrait_mouth_frame();
void update_portrait();
void update_portrait_idle();
// A held or running gesture goes back to neutral at once.
void end_portrait_gesture();
void restore_portrait_background();
// A frame of a portrait set (pool at offset) into panel_picture.
void draw_portrait_frame(const u8* pool, u32 offset, u16 frame);
// The scripted clips, a frame each 60 ms.
void play_portrait_frames_44_49();
void play_portrait_frames_50_54();
void play_portrait_frames_1_9();
// 10-29 and back to 11, passes times.
void play_portrait_frames_10_29(u8 passes);
void play_portrait_frames_30_43();

// --- close-ups ---------------------------------------------------------------------------------

// The object flies from its slot to the big view and waits there.
void show_object_closeup(u8 object, u8 sound);
// The pending object flies back to its slot.
void show_pending_object_closeup();
// A frame of the close-up set at (x, y), the display's layout.
void draw_closeup_frame(u16 frame, i16 x, i16 y);
// The zone map holds value at the pixels of the object's shape.
void build_object_zone(u8 object, u8 value);
// A rectangle of panel_picture back from the clean panel.
void restore_panel_rect(i16 x, i16 y, i16 w, i16 h);
void load_clean_inventory_panel();
void save_inventory_panel();
void load_inventory_panel();
// The pending object (if any) goes back to its slot picture silently.
void settle_pending_object();

// Archive items of the panel's sets for a chapter digit.
u16 inventory_icon_item(u8 digit, u8 variant);
u16 closeup_item(u8 digit);
u16 zone_shape_item(u8 digit);
// Idle clips: 0 A (91 frames), 1 B (40), 2 C (79).
u16 idle_clip_item(u8 digit, u8 clip);
// Plays one idle clip (0 A, 1 B, 2 C).
void play_idle_clip(u8 clip);
// Forgets the loaded sets (the next use reads them again).
void forget_inventory_sets();
