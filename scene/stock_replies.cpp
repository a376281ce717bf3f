/*
 * Maps the handler slots 2-37 to the player's stock remarks and says them. Each slot's
 * stock_replies entry gives a global phrase, a variant, a rule and a mood; say_stock_reply applies
 * the rule, drawing from game_rand to pick the variant or swap the phrase, then say_global sets
 * every phrase part's mood and says the phrase on talk slot 0. One-line wrappers give each slot a
 * handler so stock_reply_handlers can list them in slot order.
 */
#include "scene/stock_replies.h"

#include <algorithm>

#include "engine/game_state.h"
#include "engine/random.h"
#include "scene/inventory.h"
#include "scene/speech.h"

// Indexed by slot - 2; the trailing numbers are the slots. Some slots share a phrase under
// different rules: slots 26 and 27 both say phrase 21, with variants 0-1 and 2-3.
const StockReply stock_replies[kStockReplies] = {
    {1, 0, STOCK_RAND3, 0, 0},           // 2
    {2, 0, STOCK_FIXED, 0, 0},           // 3
    {3, 0, STOCK_FIXED, 0, 0},           // 4
    {4, 0, STOCK_FIXED, 0, 0},           // 5
    {5, 0, STOCK_FIXED, 0, 0},           // 6
    {6, 0, STOCK_RAND2, 0, 0},           // 7
    {7, 0, STOCK_FIXED, 0, 0},           // 8
    {8, 0, STOCK_FIXED, 0, 0},           // 9
    {9, 0, STOCK_FIXED, 0, 0},           // 10
    {10, 0, STOCK_FIXED, 0, 0},          // 11
    {11, 0, STOCK_RAND3, 0, 0},          // 12
    {12, 0, STOCK_FIXED, 0, 0},          // 13
    {13, 0, STOCK_FIXED, 0, 0},          // 14
    {14, 0, STOCK_RAND3, 0, 0},          // 15
    {15, 0, STOCK_FIXED, 0, 0},          // 16
    {1, 2, STOCK_FIXED, 0, 0},           // 17
    {16, 0, STOCK_FIXED, 0, 0},          // 18
    {17, 0, STOCK_RAND2, 1, 0},          // 19
    {11, 0, STOCK_FIXED, 0, 0},          // 20
    {18, 0, STOCK_RAND3, 0, 0},          // 21
    {19, 0, STOCK_FIXED, 0, 0},          // 22
    {19, 1, STOCK_FIXED, 0, 0},          // 23
    {20, 0, STOCK_TWO_STEP, 3, 0},       // 24
    {11, 0, STOCK_ZERO_OR_3_4, 0, 0},    // 25
    {21, 0, STOCK_RAND2, 0, 0},          // 26
    {21, 0, STOCK_TWO_PLUS_RAND2, 0, 0}, // 27
    {22, 0, STOCK_RAND2, 0, 0},          // 28
    {23, 0, STOCK_ONE_IN_FIVE, 0, 14},   // 29
    {24, 0, STOCK_FIXED, 0, 0},          // 30
    {25, 0, STOCK_FIXED, 0, 0},          // 31
    {26, 0, STOCK_FIXED, 0, 0},          // 32
    {27, 0, STOCK_FIXED, 0, 0},          // 33
    {29, 0, STOCK_FIXED, 0, 0},          // 34
    {31, 0, STOCK_RAND2, 0, 0},          // 35
    {31, 0, STOCK_TWO_PLUS_RAND2, 0, 0}, // 36
    {32, 0, STOCK_RAND2, 0, 0},          // 37
};

namespace {

void say_global(u16 phrase, u8 variant, u8 mood) {
    // Every part gets the same mood before the phrase starts, overwriting each part's earlier
    // mood.
    std::fill(phrase_part_moods, phrase_part_moods + kPhraseParts, mood);
    say_phrase(0, phrase, variant);
}

}  // namespace

void say_stock_reply(u16 slot) {
    // Slots outside 2-37 return before the table is read, so slot - 2 always indexes one of its 36
    // entries.
    if (slot < kFirstStockReplySlot || slot > kLastStockReplySlot) return;
    const StockReply& reply = stock_replies[slot - kFirstStockReplySlot];
    u16 phrase = reply.phrase;
    u8 variant = reply.variant;
    switch (reply.rule) {
        case STOCK_FIXED: break;
        case STOCK_RAND2: variant = static_cast<u8>(game_rand() % 2); break;
        case STOCK_RAND3: variant = static_cast<u8>(game_rand() % 3); break;
        case STOCK_TWO_PLUS_RAND2: variant = static_cast<u8>(2 + game_rand() % 2); break;
        // r = 0, 1, 2 gives variants 0, 3, 4; variants 1 and 2 are never picked.
        case STOCK_ZERO_OR_3_4: {
            int r = game_rand() % 3;
            variant = static_cast<u8>(r == 0 ? 0 : r + 2);
            break;
        }
        // Slot 29 says phrase 23 four times in five and its alternative, phrase 14, otherwise,
        // both with the table's variant 0.
        case STOCK_ONE_IN_FIVE:
            if (game_rand() % 5 == 0) phrase = reply.alternative;
            break;
        // Slot 24: first the table's variant 0 in mood 3, then after the wait a second line of the
        // same phrase with variant 1-3 in mood 0; the return skips the single say below.
        case STOCK_TWO_STEP:
            say_global(phrase, variant, reply.mood);
            // On the inventory screen the portrait keeps talking; in a room
            // the room's frames run.
            if (inventory_shown)
                wait_player_speech();
            else
                room_wait_hook();
            say_global(phrase, static_cast<u8>(1 + game_rand() % 3), 0);
            return;
    }
    say_global(phrase, variant, reply.mood);
}

// 1##n - 100 turns a token such as 08 into 108 - 100 = 8; a bare 08 or 09 would be an invalid
// octal literal.
#define STOCK_REPLY(n) \
    void say_stock_reply_##n() { say_stock_reply(1##n - 100); }
// Slots 2 to 37 in the same order as stock_reply_handlers, whose index is slot - 2.
STOCK_REPLY(02) STOCK_REPLY(03) STOCK_REPLY(04) STOCK_REPLY(05) STOCK_REPLY(06) STOCK_REPLY(07)
STOCK_REPLY(08) STOCK_REPLY(09) STOCK_REPLY(10) STOCK_REPLY(11) STOCK_REPLY(12) STOCK_REPLY(13)
STOCK_REPLY(14) STOCK_REPLY(15) STOCK_REPLY(16) STOCK_REPLY(17) STOCK_REPLY(18) STOCK_REPLY(19)
STOCK_REPLY(20) STOCK_REPLY(21) STOCK_REPLY(22) STOCK_REPLY(23) STOCK_REPLY(24) STOCK_REPLY(25)
STOCK_REPLY(26) STOCK_REPLY(27) STOCK_REPLY(28) STOCK_REPLY(29) STOCK_REPLY(30) STOCK_REPLY(31)
STOCK_REPLY(32) STOCK_REPLY(33) STOCK_REPLY(34) STOCK_REPLY(35) STOCK_REPLY(36) STOCK_REPLY(37)
#undef STOCK_REPLY

const Handler stock_reply_handlers[kStockReplies] = {
    say_stock_reply_02, say_stock_reply_03, say_stock_reply_04, say_stock_reply_05, say_stock_reply_06,
    say_stock_reply_07, say_stock_reply_08, say_stock_reply_09, say_stock_reply_10, say_stock_reply_11,
    say_stock_reply_12, say_stock_reply_13, say_stock_reply_14, say_stock_reply_15, say_stock_reply_16,
    say_stock_reply_17, say_stock_reply_18, say_stock_reply_19, say_stock_reply_20, say_stock_reply_21,
    say_stock_reply_22, say_stock_reply_23, say_stock_reply_24, say_stock_reply_25, say_stock_reply_26,
    say_stock_reply_27, say_stock_reply_28, say_stock_reply_29, say_stock_reply_30, say_stock_reply_31,
    say_stock_reply_32, say_stock_reply_33, say_stock_reply_34, say_stock_reply_35, say_stock_reply_36,
    say_stock_reply_37,
};
