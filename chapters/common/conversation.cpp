// Not built yet: the runner comes with room C01's work; these bodies only let
// the rooms written beside it link.
#include "chapters/common/conversation.h"

ConversationEndKind run_conversation(const ConversationDesc&) { return CONVERSATION_END_NONE; }
void conversation_default_wait() {}
void conversation_default_say_line(ConversationTurn&) {}
void conversation_default_say_answer(ConversationTurn&) {}
void conversation_default_marks(ConversationTurn&) {}
void conversation_default_on_end() {}
DialogueOption& conversation_option(u8 partner, u8 page, u8 option) {
    return dialogue_options[((partner % kDialoguePartners) * kDialoguePages + page % kDialoguePages) *
                                kDialogueOptionsPerPage +
                            option % kDialogueOptionsPerPage];
}
