// Skipping and Escape in sequences, and the busy icon of room loads.
#include <gtest/gtest.h>

#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "engine/window.h"
#include "scene/busy_icon.h"
#include "scene/skip_input.h"
#include "scene/speech.h"
#include "tests/support/support.h"

namespace {

// Each test sets the globals the skip routines read and puts back those that would outlive it.
class SkipInput : public test::HeadlessTest {};

TEST_F(SkipInput, ConsumingInputTakesEveryLatchAndHurriesTheSpeakers) {
    struct Case {
        const char* what;
        u8 left, right, enter, escape;
        u8 player_speaking, other_speaking;
        bool taken;
    };
    // Taken is true when any latch is set; the speaking flags only pick which mouth slots get
    // hurried.
    const Case cases[] = {
        {"nothing pending", 0, 0, 0, 0, 1, 1, false},
        {"a click", 1, 0, 0, 0, 0, 0, true},
        {"a right click, the player speaking", 0, 1, 0, 0, 1, 0, true},
        {"Enter, the other speaker speaking", 0, 0, 1, 0, 0, 1, true},
        {"Escape and a click, both speaking", 1, 0, 0, 1, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        left_click_latch = c.left;
        right_click_latch = c.right;
        enter_latch = c.enter;
        menu_request = c.escape;
        speech_active = c.player_speaking;
        other_speech_active = c.other_speaking;
        // Slots start at period 40 and tick 1, so hurrying shows as 15 and 2.
        for (int slot = 0; slot < 2; ++slot) {
            mouth_period[slot].store(40);
            mouth_tick[slot].store(1);
        }
        EXPECT_EQ(consume_input(), c.taken);
        const u8 pending = left_click_latch | right_click_latch | enter_latch | menu_request;
        // A taken input clears all four latches together.
        EXPECT_EQ(pending, c.taken ? 0 : c.left | c.right | c.enter | c.escape);
        // A slot is hurried only when input was taken and its speaker speaks.
        const bool hurried[2] = {c.taken && c.player_speaking, c.taken && c.other_speaking};
        for (int slot = 0; slot < 2; ++slot) {
            EXPECT_EQ(mouth_period[slot].load(), hurried[slot] ? 15 : 40) << "slot " << slot;
            EXPECT_EQ(mouth_tick[slot].load(), hurried[slot] ? 2 : 1) << "slot " << slot;
        }
    }
    speech_active = other_speech_active = 0;
}

TEST_F(SkipInput, EscapeInASequenceOpensTheMenuAndSaysWhetherToEnd) {
    menu_request = 1;
    EXPECT_EQ(clear_escape_key(), 0);
    EXPECT_EQ(menu_request, 0);

    allocate_engine_memory();
    room_width = 1024;
    room_height = 600;
    room_id = 1100;
    chapter_check_flag = 0;
    menu_request = 1;
    // Room 1100 with the chapter flag clear consumes Escape and lets the sequence go on.
    EXPECT_FALSE(handle_escape_in_sequence());
    EXPECT_EQ(menu_request, 0);
    // Room id 255, or a set chapter flag, returns true, asking the sequence to end.
    room_id = 255;
    EXPECT_TRUE(handle_escape_in_sequence());
    room_id = 1100;
    chapter_check_flag = 1;
    EXPECT_TRUE(handle_escape_in_sequence());
    chapter_check_flag = 0;
    free_engine_memory();
}

class BusyIcon : public test::HeadlessTest {};

TEST_F(BusyIcon, TheBusyIconStartsAtItsFirstFrame) {
    // A stale frame 17 shows that turning the icon on restarts its animation.
    busy_icon_frame.store(17);
    show_busy_icon();
    EXPECT_EQ(busy_icon_on.load(), 1u);
    EXPECT_EQ(busy_icon_frame.load(), 0);
    busy_icon_frame.store(5);
    // A second show while on keeps the frame at 5.
    show_busy_icon();  // already on: the animation goes on
    EXPECT_EQ(busy_icon_frame.load(), 5);
    hide_busy_icon();
    EXPECT_EQ(busy_icon_on.load(), 0u);
}

}  // namespace
