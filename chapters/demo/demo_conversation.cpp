#include "chapters/demo/demo_conversation.h"

#include <cstring>

#include "engine/game_state.h"
#include "engine/room_ids.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "scene/clicks.h"
#include "scene/dialogue.h"
#include "scene/hooks.h"
#include "scene/player_tick.h"
#include "scene/speech.h"

namespace {

constexpr u8 kFigure = 3;
constexpr u8 kPassage = 4;
constexpr u8 kFirstObject = 1;
constexpr u8 kLastObject = 19;  // chapter A's objects
constexpr u16 kPassageReply = 17;
constexpr u8 kAnswerColour = 25;
constexpr u8 kEnds = 255;
constexpr u8 kOfferedOnce = 1;

// The room's conversation tree: partner 0. Page 0 offers options 1, 3 and 4;
// option 1 (offered once) comes back to page 0, option 3 leads to page 1,
// whose one option is said without asking and ends the conversation, as
// option 4 does. The lines and answers are room phrases of the room's section.
struct TreeOption {
    u8 page, option;
    DialogueOption record;
};
const TreeOption kTree[] = {
    {0, 1, {1, 0, 0, 20, 0, 21, 0, kOfferedOnce, 0}},
    {0, 3, {1, 0, 1, 22, 0, 23, 0, 0, 0}},
    {0, 4, {1, kEnds, 0, 26, 0, 27, 0, 0, 0}},
    {1, 0, {1, kEnds, 0, 24, 0, 25, 0, 0, 0}},
};

// One room frame while the conversation waits.
void conversation_frame() {
    run_player_tick(0);
    update_player_speech(1);
    if (other_speech_active && take_tick(mouth_tick[1])) advance_speech(1, 1);
    track_dialogue_option();
    slide_dialogue_panel();
    room_render_hook();
    pump_frame();
}

bool ended() { return room_id == kRoomQuit || quit_requested.load(); }

}  // namespace

void set_demo_object_rows() {
    for (u8 object = kFirstObject; object <= kLastObject; ++object) {
        item_hotspot_actions[object][kPassage] = {kPassageReply, APPROACH_STAY};
        item_hotspot_actions[object][kFigure] = {kDemoConversationSlot, APPROACH_STAY};
    }
}

void register_demo_conversation() { handler_table[kDemoConversationSlot] = demo_room_conversation; }

void demo_room_conversation() {
    std::memset(dialogue_options, 0, sizeof dialogue_options);
    for (const TreeOption& t : kTree) dialogue_options[t.page * kDialogueOptionsPerPage + t.option] = t.record;
    dialogue_partner = 0;
    dialogue_page = 0;
    while (!ended()) {
        prepare_dialogue_options();
        if (dialogue_enabled_count == 0) break;
        dialogue_choice_made = 0;
        dialogue_row = 0;
        if (dialogue_enabled_count > 1)
            while (!dialogue_choice_made && !ended()) conversation_frame();
        clear_text_layer();
        if (menu_request || ended()) break;
        u8 option = dialogue_visible[dialogue_row < dialogue_option_count ? dialogue_row : 0];
        DialogueOption& chosen =
            dialogue_options[(dialogue_partner * kDialoguePages + dialogue_page) * kDialogueOptionsPerPage + option];
        say_phrase(1, chosen.line_key1, chosen.line_key2);
        while (speech_active && !ended()) conversation_frame();
        if (chosen.answer_key1 || chosen.answer_key2) {
            say_phrase_other(1, chosen.answer_key1, chosen.answer_key2, kAnswerColour, 1.0f, 0.5f);
            while (other_speech_active && !ended()) conversation_frame();
        }
        if (chosen.mark == kOfferedOnce) chosen.enabled = 0;
        dialogue_partner = chosen.next_partner;
        dialogue_page = chosen.next_page;
        if (dialogue_partner == kEnds) break;
    }
    // The band goes back down.
    if (dialogue_panel_up || dialogue_panel_opening) {
        dialogue_panel_opening = 0;
        dialogue_panel_closing = 1;
        while (dialogue_panel_closing && !ended()) conversation_frame();
    }
}
