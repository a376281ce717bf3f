/*
 * Binds each of six chapters to one descriptor, holding its object count, icon and pointer-shape
 * tables, handler functions, story variables and starting inventory, and routes every exported
 * per-chapter call through one shared routine. load_set makes a chapter's objects current, and
 * start runs it, then clears the story state, the held object and the inventory and hands out the
 * starting objects. switch_chapter picks the chapter from room_id's thousands digit and reloads
 * its set only when another chapter is loaded or game_loaded_mark is set. It then refreshes the
 * objects and restores the inventory screen, sound, gesture redraw and status line, while
 * resume_loaded_game rebuilds pictures and the pointer sheet.
 */
#include "shell/chapter_start.h"

#include <cstring>
#include <string>

#include "chapters/a/common_block.h"
#include "chapters/b/common_block.h"
#include "chapters/c/common_block.h"
#include "chapters/d/common_block.h"
#include "chapters/e/common_block.h"
#include "chapters/g/common_block.h"
#include "engine/archive.h"
#include "engine/game_state.h"
#include "engine/gamma.h"
#include "engine/random.h"
#include "engine/sound_snapshot.h"
#include "engine/trace.h"
#include "scene/character_sprites.h"
#include "scene/clicks.h"
#include "scene/dialogue.h"
#include "scene/inventory.h"
#include "scene/player_tick.h"
#include "scene/status_line.h"
#include "scene/text_tables.h"

// One array serves every chapter, and reset_state zeroes all of it whichever chapter is being
// reset.
u8 object_story_state[kObjectStoryStates];
u8 game_loaded_mark;
void (*chapter_pictures_loader)(u8 flag);
void (*panel_pictures_loader)();

namespace {

// Does nothing until a reader has been installed, so load_set can run before any picture reader
// exists.
void load_panel_pictures() {
    if (panel_pictures_loader) panel_pictures_loader();
}

using Operation = void (*)();

// One chapter's fixed description; the six instances below differ only in data, so load_set, start
// and switch_chapter need no per-chapter code.
struct ChapterSet {
    char letter;
    u8 number;  // story order, as loaded_chapter holds it
    u8 objects;
    // Index i - 1 holds object i's value, so the table's first entry belongs to object 1 and
    // object_icon[0] is left at 0.
    const u8* icons;    // entries 1..objects
    const u8* cursors;  // entries 1..objects
    Operation initial_values;
    Operation init_objects;
    void (*refresh_objects)(u8 object);
    Operation object_texts;
    Operation pointer_sheet;
    const StoryVariables* variables;
    // Chapter C starts with object 1 and chapter B with objects 1 and 2; the other four chapters
    // start with empty hands.
    u8 starting_objects;  // objects 1..starting_objects carried in slots 1..
};

constexpr u8 kIconsA[19] = {0, 17, 24, 11, 1, 20, 6, 4, 9, 8, 10, 2, 14, 16, 7, 18, 5, 3, 21};
constexpr u8 kCursorsA[19] = {15, 51, 65, 37, 17, 57, 27, 23, 33, 31, 35, 19, 43, 47, 29, 53, 25, 21, 59};
// Chapters C, G, B and D: object 1 has icon 0, object k icon k - 1.
constexpr u8 kIconsInOrder[21] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
// Chapters C, G and D: object k has shape 15 + 2 (k - 1).
constexpr u8 kCursorsInOrder[21] = {15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35,
                                    37, 39, 41, 43, 45, 47, 49, 51, 53, 55};
constexpr u8 kCursorsB[21] = {15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39, 41, 43, 63, 45, 47, 49, 51, 53};
constexpr u8 kIconsE[13] = {13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr u8 kCursorsE[13] = {41, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39};

const ChapterSet kChapterA = {'A', 1, kChapterAObjects, kIconsA, kCursorsA, chapter_a_initial_values,
                              chapter_a_init_objects, chapter_a_refresh_objects, chapter_a_object_texts,
                              load_pointer_sheet_a, &chapter_a_story_variables, 0};
const ChapterSet kChapterC = {'C', 2, kChapterCObjects, kIconsInOrder, kCursorsInOrder, chapter_c_initial_values,
                              chapter_c_init_objects, chapter_c_refresh_objects, chapter_c_object_texts,
                              load_pointer_sheet_c, &chapter_c_story_variables, 1};
const ChapterSet kChapterG = {'G', 3, kChapterGObjects, kIconsInOrder, kCursorsInOrder, chapter_g_initial_values,
                              chapter_g_init_objects, chapter_g_refresh_objects, chapter_g_object_texts,
                              load_pointer_sheet_g, &chapter_g_story_variables, 0};
const ChapterSet kChapterB = {'B', 4, kChapterBObjects, kIconsInOrder, kCursorsB, chapter_b_initial_values,
                              chapter_b_init_objects, chapter_b_refresh_objects, chapter_b_object_texts,
                              load_pointer_sheet_b, &chapter_b_story_variables, 2};
const ChapterSet kChapterD = {'D', 5, kChapterDObjects, kIconsInOrder, kCursorsInOrder, chapter_d_initial_values,
                              chapter_d_init_objects, chapter_d_refresh_objects, chapter_d_object_texts,
                              load_pointer_sheet_d, &chapter_d_story_variables, 0};
const ChapterSet kChapterE = {'E', 6, kChapterEObjects, kIconsE, kCursorsE, chapter_e_initial_values,
                              chapter_e_init_objects, chapter_e_refresh_objects, chapter_e_object_texts,
                              load_pointer_sheet_e, &chapter_e_story_variables, 0};

// Chapter A's object 19 takes the one sentence it has on object 20 on each
// of objects 1-18 too.
constexpr u8 kSentenceObject = 19;
constexpr u8 kSentenceTemplate = 20;
constexpr u8 kSentenceCopies = 18;

// Clears all kObjectStoryStates bytes, not only those of this chapter's objects, then the
// chapter's own story variables.
void reset_state(const ChapterSet& set) {
    std::memset(object_story_state, 0, sizeof object_story_state);
    reset_story_variables(*set.variables);
}

void set_cursors(const ChapterSet& set) {
    // object_cursor[0] and entries above the chapter's object count are not written, so they keep
    // whatever an earlier chapter put there.
    for (int i = 1; i <= set.objects; ++i) object_cursor[i] = set.cursors[i - 1];
}

void load_set(const ChapterSet& set) {
    trace_line("chapter set %c", set.letter);
    set.initial_values();
    set_cursors(set);
    set.object_texts();
    set.pointer_sheet();
    set.init_objects();
    // Icons are zeroed before filling, so entries past this chapter's count hold no earlier
    // chapter's icon: loading E's 13 objects after B's 21 leaves 14-21 at 0.
    std::memset(object_icon, 0, sizeof object_icon);
    for (int i = 1; i <= set.objects; ++i) object_icon[i] = set.icons[i - 1];
    // Runs after the set's texts and object set-up, so each of targets 1-18 receives kTextSlot
    // bytes of whatever those steps left in slot 20.
    if (set.letter == 'A')
        for (int target = 1; target <= kSentenceCopies; ++target)
            std::memcpy(object_on_object_texts[kSentenceObject][target],
                        object_on_object_texts[kSentenceObject][kSentenceTemplate], kTextSlot);
    load_panel_pictures();
}

void start(const ChapterSet& set) {
    load_set(set);
    reset_state(set);
    // Nothing of the previous game stays in hand: its object id may name
    // another chapter's object.
    held_object.store(0);
    held_object_slot = 0;
    held_object_cursor_offset = 0;
    cursor_mode = 0;
    std::memset(inventory_slots, 0, sizeof inventory_slots);
    std::memset(object_slot, 0, sizeof object_slot);
    inventory_count = 0;
    // Collects the starting objects for the trace. Chapter B, with 2, puts objects 1 and 2 in
    // slots 1 and 2, sets inventory_count to 2 and traces "chapter start B 1 2"; chapter A's loop
    // never runs and the trace is just "chapter start A".
    std::string carried;
    for (u8 object = 1; object <= set.starting_objects; ++object) {
        inventory_slots[object] = object;
        object_slot[object] = object;
        inventory_count = object;
        carried += " " + std::to_string(object);
    }
    draw_inventory_screen(0, -1);
    trace_line("chapter start %c%s", set.letter, carried.c_str());
}

// The chapter of a room id's thousands digit; null for none. The demo
// rooms (8xxx) count as chapter A.
const ChapterSet* chapter_of_room(u16 id) {
    // Example: room 8123 gives 8, chapter A; room 6010 gives 6 and no chapter, as do rooms below
    // 1000.
    switch (id / 1000) {
        case 1:
        case 8: return &kChapterA;
        case 2: return &kChapterB;
        case 3: return &kChapterC;
        case 4: return &kChapterD;
        case 5: return &kChapterE;
        case 7: return &kChapterG;
        default: return nullptr;
    }
}

}  // namespace

void reset_chapter_a_state() { reset_state(kChapterA); }
void reset_chapter_c_state() { reset_state(kChapterC); }
void reset_chapter_g_state() { reset_state(kChapterG); }
void reset_chapter_b_state() { reset_state(kChapterB); }
void reset_chapter_d_state() { reset_state(kChapterD); }
void reset_chapter_e_state() { reset_state(kChapterE); }
void set_chapter_a_cursors() { set_cursors(kChapterA); }
void set_chapter_c_cursors() { set_cursors(kChapterC); }
void set_chapter_g_cursors() { set_cursors(kChapterG); }
void set_chapter_b_cursors() { set_cursors(kChapterB); }
void set_chapter_d_cursors() { set_cursors(kChapterD); }
void set_chapter_e_cursors() { set_cursors(kChapterE); }
void load_chapter_a_set() { load_set(kChapterA); }
void load_chapter_c_set() { load_set(kChapterC); }
void load_chapter_g_set() { load_set(kChapterG); }
void load_chapter_b_set() { load_set(kChapterB); }
void load_chapter_d_set() { load_set(kChapterD); }
void load_chapter_e_set() { load_set(kChapterE); }
void start_chapter_a() { start(kChapterA); }
void start_chapter_c() { start(kChapterC); }
void start_chapter_g() { start(kChapterG); }
void start_chapter_b() { start(kChapterB); }
void start_chapter_d() { start(kChapterD); }
void start_chapter_e() { start(kChapterE); }

// The mark is read and cleared first, so it forces one full reload and no more, and it is cleared
// even when room_id names no chapter.
void switch_chapter() {
    const bool loaded = game_loaded_mark != 0;
    game_loaded_mark = 0;
    if (const ChapterSet* set = chapter_of_room(room_id)) {
        // Example: in room 2045 with loaded_chapter already 4 (chapter B) and no load pending, the
        // set is not reloaded and only the refresh below runs.
        if (loaded_chapter != set->number || loaded) {
            load_set(*set);
            loaded_chapter = set->number;
        }
        // The refresh runs on every switch into a known chapter, whether or not the set was
        // reloaded.
        set->refresh_objects(255);
    }
    // Everything from here on runs whether or not room_id names a chapter.
    draw_inventory_screen(0, held_object.load());
    reopen_sound_from_snapshot();
    if (gesture_running || gesture_kind) player_redraw_flag = 1;
    // The inventory-open byte: the action line counts as changed.
    current_action[2] = 255;
    // A frozen status label with no pending text is released; otherwise the pending text is shown
    // again in colour 11 and the label stays frozen.
    if (status_label_frozen) {
        if (pending_status_text[0] == 0) {
            status_label_frozen = 0;
        } else {
            status_colour = 11;
            set_status_text(pending_status_text);
        }
    }
}

// Only pictures and the pointer sheet are reloaded; chapter tables, story state and inventory are
// not touched here.
void resume_loaded_game() {
    load_busy_icon_sheet();
    load_panel_sheet();
    if (chapter_pictures_loader) chapter_pictures_loader(1);
    last_panel_item = 65535;
    load_panel_pictures();
    last_sprite_set = 255;
    loaded_variant = 255;
    loaded_sprite_mode = 255;
    loaded_outfit = 255;
    load_sprite_set();
    draw_inventory_screen(0, -1);
    // Same digit mapping as chapter_of_room, except that rooms below 1000 also get chapter A's
    // pointer sheet; digit 6 and digits 9 and above load none.
    switch (room_id / 1000) {
        case 0:
        case 1:
        case 8: load_pointer_sheet_a(); break;
        case 2: load_pointer_sheet_b(); break;
        case 3: load_pointer_sheet_c(); break;
        case 4: load_pointer_sheet_d(); break;
        case 5: load_pointer_sheet_e(); break;
        case 7: load_pointer_sheet_g(); break;
        default: break;
    }
    clear_text_layer();
}

u16 pick_random_stock_reply() {
    // Example: r = 22 passes the 10 and 20 bounds but is under 25, so slot 3 is returned; the 35
    // values split 10 + 10 + 5 + 3 + 2 + 2 + 2 + 1.
    int r = game_rand() % 35;
    if (r < 10) return 15;
    if (r < 20) return 17;
    if (r < 25) return 3;
    if (r < 28) return 24;
    if (r < 30) return 2;
    if (r < 32) return 31;
    if (r < 34) return 32;
    return 5;
}
