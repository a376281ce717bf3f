// The stock replies: the player's remarks to actions the story does not
// answer. Every chapter stores them in handler slots 2-37; each sets the
// portrait's mood for every part of the phrase and says a global phrase on
// the player's talk slot.
#pragma once

#include "platform/types.h"
#include "scene/hooks.h"

constexpr u16 kFirstStockReplySlot = 2;
constexpr u16 kLastStockReplySlot = 37;
constexpr int kStockReplies = kLastStockReplySlot - kFirstStockReplySlot + 1;

// How a reply picks its variant (or its phrase) from the game's generator.
enum StockVariantRule : u8 {
    STOCK_FIXED,          // the variant as given
    STOCK_RAND2,          // rand mod 2
    STOCK_RAND3,          // rand mod 3
    STOCK_TWO_PLUS_RAND2, // 2 + rand mod 2
    STOCK_ZERO_OR_3_4,    // r = rand mod 3: 0 when r is 0, else r + 2
    STOCK_ONE_IN_FIVE,    // the alternative phrase when rand mod 5 is 0
    STOCK_TWO_STEP,       // the variant, a wait, then 1 + rand mod 3 (slot 24)
};

struct StockReply {
    u16 phrase;       // key1 of a global phrase
    u8 variant;       // key2, for STOCK_FIXED and the first line of STOCK_TWO_STEP
    StockVariantRule rule;
    u8 mood;          // of every part (the first line's for STOCK_TWO_STEP)
    u16 alternative;  // STOCK_ONE_IN_FIVE: the other phrase
};

// By slot - 2.
extern const StockReply stock_replies[kStockReplies];
// The handlers, by slot - 2, as the chapters store them.
extern const Handler stock_reply_handlers[kStockReplies];

// Says the stock reply of a slot (2-37; any other slot says nothing).
void say_stock_reply(u16 slot);

void say_stock_reply_02();
void say_stock_reply_03();
void say_stock_reply_04();
void say_stock_reply_05();
void say_stock_reply_06();
void say_stock_reply_07();
void say_stock_reply_08();
void say_stock_reply_09();
void say_stock_reply_10();
void say_stock_reply_11();
void say_stock_reply_12();
void say_stock_reply_13();
void say_stock_reply_14();
void say_stock_reply_15();
void say_stock_reply_16();
void say_stock_reply_17();
void say_stock_reply_18();
void say_stock_reply_19();
void say_stock_reply_20();
void say_stock_reply_21();
void say_stock_reply_22();
void say_stock_reply_23();
void say_stock_reply_24();
void say_stock_reply_25();
void say_stock_reply_26();
void say_stock_reply_27();
void say_stock_reply_28();
void say_stock_reply_29();
void say_stock_reply_30();
void say_stock_reply_31();
void say_stock_reply_32();
void say_stock_reply_33();
void say_stock_reply_34();
void say_stock_reply_35();
void say_stock_reply_36();
void say_stock_reply_37();
