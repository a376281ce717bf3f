#include "chapters/demo/demo_conversation.h"

#include <array>

#include "chapters/common/conversation.h"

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

// The table as the runner copies it at each start.
std::array<DialogueOption, kDialogueOptionRecords> build_template() {
    std::array<DialogueOption, kDialogueOptionRecords> t{};
    for (const TreeOption& o : kTree) t[o.page * kDialogueOptionsPerPage + o.option] = o.record;
    return t;
}
const std::array<DialogueOption, kDialogueOptionRecords> kTemplate = build_template();

// The room's part of a conversation wait: the player's tick and the
// figure's line.
void conversation_pass() {
    run_player_tick(0);
    if (other_speech_active && take_tick(mouth_tick[1])) advance_speech(1, 1);
}

}  // namespace

void set_demo_object_rows() {
    for (u8 object = kFirstObject; object <= kLastObject; ++object) {
        item_hotspot_actions[object][kPassage] = {kPassageReply, APPROACH_STAY};
        item_hotspot_actions[object][kFigure] = {kDemoConversationSlot, APPROACH_STAY};
    }
}

void register_demo_conversation() { handler_table[kDemoConversationSlot] = demo_room_conversation; }

void demo_room_conversation() {
    ConversationDesc desc;
    desc.options_template = kTemplate.data();
    desc.wait_pass = conversation_pass;
    desc.answer_colour = kAnswerColour;
    run_conversation(desc);
}
