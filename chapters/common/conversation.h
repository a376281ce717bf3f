// The conversation runner every conversation room uses: the room describes
// its option table and the places where it differs (hooks), the runner owns
// the loop: copy the table, offer the page, say the chosen line and answer,
// follow the option to its next partner and page.
//
// A page is (partner, page) of the 1000-record table; a record's bytes 7 and
// 8 (mark, code) are the room's own, read by its `marks` hook (default: mark
// 1 switches the option off once chosen).
//
// Trace: the `dialogue` lines of the option rows, and "dialogue end <how>"
// as the conversation ends, before on_menu and on_end: next (an option led to
// partner 255, or past the table), menu (the menu request during the choice),
// none (a page without an enabled option), top (a fall-back from partner 0),
// extras (the extras hook ended it). A quit or room_id 255 while it runs
// ends it at once (CONVERSATION_END_LEFT), without a trace and without on_end.
//
// Mends every room shares: a page with no enabled option ends the
// conversation ("none"); one enabled option is always row 0; the fall-back
// from partner 0 ends it ("top"); a next partner or page past the table
// (above 9) ends it as partner 255 does, without reading a record.
#pragma once

#include "platform/types.h"
#include "scene/dialogue.h"

// The turn under way: the option chosen and where it stands.
struct ConversationTurn {
    u8 partner = 0;  // the page's partner and page when the option was offered
    u8 page = 0;
    u8 option = 0;  // the option's number on its page (0-9)
    u8 row = 0;     // the row it was shown in
    // The page offered exactly one enabled option (taken without asking).
    bool single = false;
    // The record in dialogue_options (the live table, which the hooks may
    // change).
    DialogueOption* record = nullptr;
};

enum ConversationEndKind : u8 {
    CONVERSATION_END_NEXT,
    CONVERSATION_END_MENU,
    CONVERSATION_END_NONE,
    CONVERSATION_END_TOP,
    CONVERSATION_END_EXTRAS,
    CONVERSATION_END_LEFT,  // the game was quit or the room left while it ran
};

// A room's conversation. Every hook left null takes its default (below).
struct ConversationDesc {
    // kDialogueOptionRecords records, copied over dialogue_options at each
    // start (never saved: every start copies and adjusts again).
    const DialogueOption* options_template = nullptr;
    u8 start_partner = 0;
    u8 start_page = 0;

    // The start's switch-ons and -offs, changed answers and next pages.
    void (*adjust)() = nullptr;
    // The conversation wait (default: until no speech, talk slot 1 idle, a
    // choice made and no panel slide, in room frames with the option tracking
    // and the panel slide).
    void (*wait)() = nullptr;
    // The other speaker's tick in one pass of the default wait (a sprite
    // speaker's mouth tick, a room's own speech tick); null:
    // advance_other_speech(1, answer_colour). The pass also runs the room's
    // room_wait_extra (its machines) and update_player_speech(0).
    void (*wait_pass)() = nullptr;
    // Around the choice shown from the menu (not for a page of one enabled
    // option): after the pointer is shown, before the wait for the choice;
    // once per pass of the conversation's waits while the choice is shown
    // (the default wait runs it; a room's own wait calls
    // conversation_choice_pass); after the pointer is hidden again, before
    // the menu request is looked at. Default: none.
    void (*choice_opened)() = nullptr;
    void (*choice_pass)() = nullptr;
    void (*choice_closed)() = nullptr;
    // The row the turn uses after a choice from the menu (default:
    // dialogue_row; a row past the shown ones is row 0). Not called for a
    // page of one enabled option, which is row 0.
    u8 (*pick_row)() = nullptr;
    // The player's line (default: say_phrase (1, bytes 3-4)).
    void (*say_line)(ConversationTurn& turn) = nullptr;
    // After the line, before the wait; after the wait (for every option).
    void (*after_line)(ConversationTurn& turn) = nullptr;
    void (*after_line_wait)(ConversationTurn& turn) = nullptr;
    // Only for an option with an answer (bytes 5-6 not both 0): before it,
    // the answer itself (default: say_phrase_other (1, bytes 5-6,
    // answer_colour, 1.0, 0.5), then the wait), after it.
    void (*before_answer)(ConversationTurn& turn) = nullptr;
    void (*say_answer)(ConversationTurn& turn) = nullptr;
    void (*after_answer)(ConversationTurn& turn) = nullptr;
    u8 answer_colour = 25;
    // The wait of the default answer (default: the conversation wait, `wait`
    // or its default).
    void (*answer_wait)() = nullptr;
    // The option's own acts (exchanges, story bytes, table changes,
    // departures). Returns true to end the conversation at once, without
    // marks and without on_end.
    bool (*extras)(ConversationTurn& turn) = nullptr;
    // Bytes 7 and 8 after the turn (default: mark 1 switches the option off).
    void (*marks)(ConversationTurn& turn) = nullptr;
    // A page whose one enabled option led back to itself: that option is off,
    // then this, which sets dialogue_partner and dialogue_page (default: page
    // 0 of partner - 1; from partner 0 the conversation ends, "top").
    bool (*fall_back)(ConversationTurn& turn) = nullptr;  // false: end
    // The menu request during the choice: the leave lines (default: none).
    void (*on_menu)() = nullptr;
    // The end (default: clear_text_layer, close the panel, wait until it is
    // down).
    void (*on_end)() = nullptr;
};

// Runs the conversation to its end; returns how it ended.
ConversationEndKind run_conversation(const ConversationDesc& desc);

// The running conversation's choice_pass while its choice is shown (else
// nothing): for a room's own conversation wait.
void conversation_choice_pass();

// The defaults, for a room hook that adds to one of them.
void conversation_default_wait();
void conversation_default_say_line(ConversationTurn& turn);
void conversation_default_say_answer(ConversationTurn& turn);
void conversation_default_marks(ConversationTurn& turn);
void conversation_default_on_end();

// The record of (partner, page, option) in dialogue_options; for adjust
// hooks switching options on and off.
DialogueOption& conversation_option(u8 partner, u8 page, u8 option);
