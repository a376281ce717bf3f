// The demo phrase table's lines for the stock replies and the demo room's
// conversation.
#pragma once

#include <vector>

#include "tools/forge/phrases.h"

namespace forge {

// Every global phrase and variant a stock reply can say, as
// "STANDARDANTWORT <phrase>-<variant>", where the table has no line yet.
void add_stock_reply_phrases(std::vector<PhraseLine>& lines);
// The demo room's conversation: the player's lines and the figure's answers,
// room phrases (20-27, 0) of the room's section.
void add_demo_conversation_phrases(std::vector<PhraseLine>& lines);

}  // namespace forge
