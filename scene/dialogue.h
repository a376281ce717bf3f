// Conversation options in the bottom band: a room copies its conversation
// tree over dialogue_options and runs its own loop with these building
// blocks: the rows of the current partner and page, drawn with one
// highlighted, the pointer and the click followed, and the band slid up to
// twice its height for rooms that use the raised panel.
#pragma once

#include "platform/types.h"

struct DialogueOption {
    u8 enabled;       // offered (non-zero)
    u8 next_partner;  // after the choice; 255 ends the conversation
    u8 next_page;
    u8 line_key1;  // the player's line, a room phrase (bank 1)
    u8 line_key2;
    u8 answer_key1;  // the answer; 0 and 0: none
    u8 answer_key2;
    u8 mark;  // the room's own (1: offered once, 2: a room flag)
    u8 code;  // the room's own (a speaker's gesture, a special row)
};
static_assert(sizeof(DialogueOption) == 9, "a conversation table is 9-byte records");

constexpr int kDialoguePartners = 10;
constexpr int kDialoguePages = 10;
constexpr int kDialogueOptionsPerPage = 10;
constexpr int kDialogueOptionRecords = kDialoguePartners * kDialoguePages * kDialogueOptionsPerPage;
// The raised band holds six rows of 28.
constexpr int kDialogueRowsShown = 6;
constexpr int kDialogueRowHeight = 28;
constexpr u8 kNoDialogueRow = 255;

// (partner x 10 + page) x 10 + option. Not part of a saved game: every
// conversation copies its table when it starts.
extern DialogueOption dialogue_options[kDialogueOptionRecords];
extern u8 dialogue_partner;
extern u8 dialogue_page;
// The options of the shown rows, in order.
extern u8 dialogue_visible[kDialogueOptionsPerPage];
// Rows shown (at most six), and the options the page offers.
extern u8 dialogue_option_count;
extern u8 dialogue_enabled_count;
// The highlighted row (255: none), the row under the pointer or chosen, and
// whether a choice is made (a row clicked, or Escape).
extern u8 dialogue_highlight;
extern u8 dialogue_row;
extern u8 dialogue_choice_made;

// 1 from a preparation that shows rows until the text layer is cleared;
// the player's idle gestures wait meanwhile.
extern u8 conversation_on;
// Options stand in a raised 168-row band instead of the normal 84-row one.
extern u32 dialogue_panel_raised;
// The raised band sliding up, sliding down, and standing up.
extern u8 dialogue_panel_opening;
extern u8 dialogue_panel_closing;
extern u8 dialogue_panel_up;

// The rows of the current partner and page; drawn when more than one option
// is offered (a single one is said without asking). Seven or more offered
// options sound the warning of nine beeps; six rows are shown.
void prepare_dialogue_options();
// A room phrase into row `row` of the text lines after the bullet "~", cut
// after the last word that fits the band with "..." when it is too wide.
void fit_option_line(u8 key1, u8 key2, u8 row, u8 font);
// The rows drawn (option `highlighted` in the highlight colour, 255: none)
// and shown; with the raised panel still low the band starts sliding up.
void draw_dialogue_options(u8 highlighted, u8 font);
// The same without presenting.
void compose_dialogue_options(u8 highlighted, u8 font);
// The whole 168-row layer cleared and shown; the conversation menu is gone.
void clear_text_layer();
// On the 70 ms tick: the row under the pointer highlighted, a click or Enter
// on it chooses it, Escape ends the choice.
void track_dialogue_option();
// On the 20 ms tick: the raised band slides 7 rows up or down.
void slide_dialogue_panel();
