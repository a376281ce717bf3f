/*
 * Runs a room's dialogue: copies the room's option table into the live one, offers each page, says
 * the chosen line and its answer, then follows the record's next partner and page until an ending
 * condition. Each ConversationDesc hook replaces one default step, and the module-level running
 * and choice_shown let the defaults and conversation_choice_pass reach the active description;
 * Running saves and restores both so a conversation started inside another's hook leaves the outer
 * one intact. A quit or a room change is checked after every wait and ends the run at once without
 * on_end.
 */
#include "chapters/common/conversation.h"

#include <cstring>

#include "chapters/common/room_frame.h"
#include "engine/game_state.h"
#include "engine/room_ids.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/hooks.h"
#include "scene/player_tick.h"
#include "scene/speech.h"
#include "scene/video_speech.h"

namespace {

// A next_partner of this value ends the conversation ("next").
constexpr u8 kConversationEnds = 255;
constexpr u8 kMarkOnce = 1;

// The conversation under way (the defaults read its colour and pass).
const ConversationDesc* running;
// Its choice is shown (from the pointer shown to the pointer hidden).
bool choice_shown;

// Checked after each blocking step, so leaving mid-conversation skips finish and on_end.
bool left_or_quit() { return quit_requested.load() != 0 || room_id == kRoomQuit; }

bool conversation_settled() {
    return !speech_active && !other_speech_active && dialogue_choice_made && !dialogue_panel_opening &&
           !dialogue_panel_closing;
}
void player_speech_quiet() { update_player_speech(0); }
void room_extra() { room_wait_extra(); }
// A room's wait_pass replaces the default tick entirely; with no conversation running the answer
// colour falls back to 25.
void other_speaker() {
    if (running && running->wait_pass) {
        running->wait_pass();
        return;
    }
    advance_other_speech(1, running ? running->answer_colour : 25);
}
void track_and_slide() {
    track_dialogue_option();
    slide_dialogue_panel();
}
void render() { room_render_hook(); }
void choice_track_and_slide() {
    conversation_choice_pass();
    track_and_slide();
}

void wait_now() {
    if (running && running->wait)
        running->wait();
    else
        conversation_default_wait();
}

void on_end_now(const ConversationDesc& desc) {
    if (desc.on_end)
        desc.on_end();
    else
        conversation_default_on_end();
}

// The trace precedes on_menu and on_end, and on_menu runs only for a menu ending.
ConversationEndKind finish(const ConversationDesc& desc, ConversationEndKind kind, const char* how) {
    trace_line("dialogue end %s", how);
    if (kind == CONVERSATION_END_MENU && desc.on_menu) desc.on_menu();
    on_end_now(desc);
    return kind;
}

// From partner 3 this goes to partner 2, page 0; partner 0 has no level above, so the conversation
// ends ("top").
bool default_fall_back(ConversationTurn& turn) {
    if (turn.partner == 0) return false;
    dialogue_partner = static_cast<u8>(turn.partner - 1);
    dialogue_page = 0;
    return true;
}

// Restores the outer conversation when one runs inside another's hook (C04's
// naming branch).
struct Running {
    const ConversationDesc* outer;
    bool outer_choice;
    explicit Running(const ConversationDesc& desc) : outer(running), outer_choice(choice_shown) {
        running = &desc;
        choice_shown = false;
    }
    ~Running() {
        running = outer;
        choice_shown = outer_choice;
    }
};

}  // namespace

void conversation_choice_pass() {
    if (choice_shown && running && running->choice_pass) running->choice_pass();
}

// Each pass runs the player speech tick, the room's machines, the other speaker, the choice hook
// with option tracking and panel slide, then the render, until both speakers are quiet, a choice
// is made and the panel is not sliding.
void conversation_default_wait() {
    WaitSpec wait;
    wait.done = conversation_settled;
    wait.steps[0] = player_speech_quiet;
    wait.steps[1] = room_extra;
    wait.steps[2] = other_speaker;
    wait.steps[3] = choice_track_and_slide;
    wait.steps[4] = render;
    wait.at_least_once = false;
    run_wait(wait);
}

void conversation_default_say_line(ConversationTurn& turn) {
    say_phrase(1, turn.record->line_key1, turn.record->line_key2);
}

void conversation_default_say_answer(ConversationTurn& turn) {
    say_phrase_other(1, turn.record->answer_key1, turn.record->answer_key2, running ? running->answer_colour : 25,
                     1.0f, 0.5f);
    if (running && running->answer_wait)
        running->answer_wait();
    else
        wait_now();
}

void conversation_default_marks(ConversationTurn& turn) {
    if (turn.record->mark == kMarkOnce) turn.record->enabled = 0;
}

// Only a panel that is up or still opening is switched to closing; the wait then runs until that
// closing flag clears.
void conversation_default_on_end() {
    clear_text_layer();
    if (dialogue_panel_up || dialogue_panel_opening) {
        dialogue_panel_opening = 0;
        dialogue_panel_closing = 1;
    }
    WaitSpec wait;
    wait.done = [] { return !dialogue_panel_closing; };
    wait.steps[0] = track_and_slide;
    wait.steps[1] = render;
    wait.at_least_once = false;
    run_wait(wait);
}

// Each index is taken modulo its range, so an out-of-range argument wraps instead of reading past
// the table; e.g. with 10 pages and 10 options per page, partner 2, page 3, option 4 is record
// 234.
DialogueOption& conversation_option(u8 partner, u8 page, u8 option) {
    return dialogue_options[((partner % kDialoguePartners) * kDialoguePages + page % kDialoguePages) *
                                kDialogueOptionsPerPage +
                            option % kDialogueOptionsPerPage];
}

ConversationEndKind run_conversation(const ConversationDesc& desc) {
    Running scope(desc);
    if (desc.options_template)
        std::memcpy(dialogue_options, desc.options_template, sizeof dialogue_options);
    else
        std::memset(dialogue_options, 0, sizeof dialogue_options);
    if (desc.adjust) desc.adjust();
    dialogue_partner = desc.start_partner;
    dialogue_page = desc.start_page;
    // Marked as made so that the default wait outside a choice does not block waiting for one.
    dialogue_choice_made = 1;
    cursor_mode = 0;

    for (;;) {
        if (left_or_quit()) return CONVERSATION_END_LEFT;
        // A start or a next page outside the table offers nothing and reads
        // no record.
        if (dialogue_partner >= kDialoguePartners || dialogue_page >= kDialoguePages)
            return finish(desc, CONVERSATION_END_NEXT, "next");
        // Fills dialogue_visible and dialogue_enabled_count for the current page.
        prepare_dialogue_options();
        const u8 enabled = dialogue_enabled_count;
        if (enabled == 0) return finish(desc, CONVERSATION_END_NONE, "none");

        ConversationTurn turn;
        turn.partner = dialogue_partner;
        turn.page = dialogue_page;
        turn.single = enabled == 1;
        if (!turn.single) {
            // The first wait lets the previous answer finish; flags are then cleared so the second
            // wait lasts until the player picks a row, with choice_shown letting choice_pass run
            // in each pass.
            wait_now();
            if (left_or_quit()) return CONVERSATION_END_LEFT;
            show_cursor();
            if (desc.choice_opened) desc.choice_opened();
            dialogue_highlight = kNoDialogueRow;
            dialogue_choice_made = 0;
            other_speech_active = 0;
            speech_active = 0;
            choice_shown = true;
            wait_now();
            choice_shown = false;
            if (left_or_quit()) return CONVERSATION_END_LEFT;
            hide_cursor();
            if (desc.choice_closed) desc.choice_closed();
            // The menu request is read only after the choice wait, so a request during a
            // single-option page is left untouched.
            if (menu_request) {
                menu_request = 0;
                clear_text_layer();
                return finish(desc, CONVERSATION_END_MENU, "menu");
            }
        }
        clear_text_layer();
        // One enabled option is row 0 whatever row the pointer last chose.
        u8 row = 0;
        if (!turn.single) {
            row = desc.pick_row ? desc.pick_row() : dialogue_row;
            // A row beyond the rows shown falls back to row 0.
            if (row >= dialogue_option_count) row = 0;
        }
        turn.row = row;
        // dialogue_visible maps the shown row to the option's number on its page.
        turn.option = dialogue_visible[row];
        turn.record = &conversation_option(turn.partner, turn.page, turn.option);

        (desc.say_line ? desc.say_line : conversation_default_say_line)(turn);
        if (desc.after_line) desc.after_line(turn);
        wait_now();
        if (left_or_quit()) return CONVERSATION_END_LEFT;
        if (desc.after_line_wait) desc.after_line_wait(turn);
        // An option whose answer keys are both zero has no answer, and its answer hooks are
        // skipped.
        if (turn.record->answer_key1 || turn.record->answer_key2) {
            if (desc.before_answer) desc.before_answer(turn);
            (desc.say_answer ? desc.say_answer : conversation_default_say_answer)(turn);
            if (left_or_quit()) return CONVERSATION_END_LEFT;
            if (desc.after_answer) desc.after_answer(turn);
        }
        // Extras ending the conversation skip marks and on_end.
        if (desc.extras && desc.extras(turn)) {
            trace_line("dialogue end extras");
            return CONVERSATION_END_EXTRAS;
        }
        if (left_or_quit()) return CONVERSATION_END_LEFT;

        (desc.marks ? desc.marks : conversation_default_marks)(turn);
        // Only a single-option page can fall back; with several options a self-leading record just
        // offers the same page again.
        if (turn.single && turn.record->next_partner == turn.partner && turn.record->next_page == turn.page) {
            // The page's last option leads back to itself: the level above.
            turn.record->enabled = 0;
            if (!(desc.fall_back ? desc.fall_back : default_fall_back)(turn))
                return finish(desc, CONVERSATION_END_TOP, "top");
            continue;
        }
        // The range check comes before the next page is set, so an out-of-table target ends the
        // conversation without reading any record.
        if (turn.record->next_partner == kConversationEnds || turn.record->next_partner >= kDialoguePartners ||
            turn.record->next_page >= kDialoguePages)
            return finish(desc, CONVERSATION_END_NEXT, "next");
        dialogue_partner = turn.record->next_partner;
        dialogue_page = turn.record->next_page;
    }
}
