/*
 * Gives every object of a chapter one uniform set of new-game values and fills the handler table
 * with do_nothing except for the stock replies. stand_in_initial_values writes the per-object
 * arrays, and stand_in_init_objects writes handler_table.
 */
#include "chapters/common_block_stand_in.h"

#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/stock_replies.h"

namespace {
constexpr int kChapterSlots = 301;
constexpr u16 kDefaultReplySlot = 1;
constexpr u16 kFirstObjectSlot = 49;
}  // namespace

// STAND-IN until each chapter's common block is written.
void stand_in_initial_values(u8 count) {
    // The clamp keeps the largest index used at kInventoryObjects - 1.
    if (count >= kInventoryObjects) count = kInventoryObjects - 1;
    object_state[0] = 0;
    for (int i = 1; i <= count; ++i) {
        object_state[i] = 2;
        object_label_mode[i] = 1;
        // Object i's mode-1 action goes to slot 49 + i, so object 1 uses slot 50 and object 3 uses
        // slot 52.
        object_actions[i][1] = static_cast<u16>(kFirstObjectSlot + i);
        for (int j = 1; j <= count; ++j) object_on_object_actions[i][j] = kDefaultReplySlot;
    }
}

// STAND-IN until each chapter's common block is written.
void stand_in_init_objects() {
    // Clearing every slot first and then writing the stock replies matters: in the reverse order
    // do_nothing would erase the replies.
    for (int slot = 0; slot < kChapterSlots; ++slot) handler_table[slot] = do_nothing;
    for (int i = 0; i < kStockReplies; ++i) handler_table[kFirstStockReplySlot + i] = stock_reply_handlers[i];
}
