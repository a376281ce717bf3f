// The top-band buttons: their swing while hovered, the reversed roles on the
// inventory and menu screens, the way down and away below the band, the
// first tick after coming back, and a hidden pointer.
#include <vector>

#include "engine/timer.h"
#include "engine/window.h"
#include "scene/bar_icons.h"
#include "scene/cursor.h"
#include "scene/status_line.h"
#include "tests/support/support.h"

namespace {

class BarIcons : public test::HeadlessTest {
   protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        cursor_visible = 1;
    }

    static void tick(u8 screen = 0, u32 show_left = 1, u32 show_right = 1) {
        tick_flag_40ms_d.store(2);
        animate_bar_icons(screen, show_left, show_right);
    }

    // The frames of one button over n ticks with the pointer at (x, y).
    static std::vector<int> frames(u8 id, u16 x, u16 y, int n, u8 screen = 0) {
        cursor_x = x;
        cursor_y = y;
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            tick(screen);
            out.push_back(bar_buttons[id].frame);
        }
        return out;
    }

    static std::vector<int> range(int first, int last) {
        std::vector<int> out;
        for (int f = first; first <= last ? f <= last : f >= last; f += first <= last ? 1 : -1) out.push_back(f);
        return out;
    }
};

std::vector<int> joined(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(BarIcons, AHoveredSideButtonComesUpAndSwingsBetweenTheLow20sAnd31) {
    // Left: up from 0 to 31, down to 20, turning back up at 19 (to 21).
    std::vector<int> left = frames(BAR_LEFT, 250, 40, 55);
    EXPECT_EQ(left, joined({{0}, range(1, 31), range(30, 20), range(21, 31), {30}}));
    EXPECT_EQ(bar_buttons[BAR_LEFT].drawn, 1);
    EXPECT_EQ(status_colour, 10);
    EXPECT_EQ(bar_label_shown, 1);
    // The buttons the pointer is not over came up to their rest frame.
    EXPECT_EQ(bar_buttons[BAR_MIDDLE].frame, 8);
    EXPECT_EQ(bar_buttons[BAR_RIGHT].frame, 8);

    // Right: the same swing, turning back up at 20 (to 22).
    std::vector<int> right = frames(BAR_RIGHT, 750, 40, 40);
    EXPECT_EQ(std::vector<int>(right.begin(), right.begin() + 24), joined({range(9, 31), {30}}));
    EXPECT_EQ(std::vector<int>(right.begin() + 32, right.end()), range(21, 28));
    // Left, now away, goes back toward its rest frame.
    EXPECT_EQ(bar_buttons[BAR_LEFT].frame, 8);
}

TEST_F(BarIcons, AHoveredButtonNamesItselfInTheStatusLineOnEachScreen) {
    struct Case {
        u8 screen;
        u16 x;
        const char* label;  // code page 1252
    } cases[] = {
        {0, 210, "INVENTAR"},
        {0, 561, "SPIELHILFE"},
        {0, 714, "OPTIONEN"},
        {0, 400, ""},  // between the buttons the line is emptied
        {1, 309, "INVENTAR SCHLIESSEN"},
        {1, 462, "SPIELHILFE"},
        {1, 813, "OPTIONEN"},
        {2, 250, "INVENTAR"},
        {2, 500, ""},  // the middle button does not run on the menu screen
        {2, 750, "OPTIONSMEN\xdc SCHLIESSEN UND WEITERSPIELEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.screen) << " x " << c.x);
        set_status_text("SOMETHING ELSE");
        status_colour = 11;
        bar_label_shown = 0;
        cursor_x = c.x;
        cursor_y = 83;
        tick(c.screen);
        EXPECT_STREQ(status_text, c.label);
        EXPECT_EQ(bar_label_shown, 1);
        if (c.label[0]) {
            EXPECT_EQ(status_colour, 10);
        }
    }
}

TEST_F(BarIcons, AHoveredMiddleButtonClimbsAndWrapsFrom32To19) {
    std::vector<int> middle = frames(BAR_MIDDLE, 500, 40, 48);
    EXPECT_EQ(middle, joined({{0}, range(1, 31), range(19, 31), {19, 20, 21}}));
}

TEST_F(BarIcons, OnTheInventoryScreenTheLeftButtonSwingsWhileThePointerIsAway) {
    std::vector<int> away = frames(BAR_LEFT, 500, 40, 40, 1);
    EXPECT_EQ(std::vector<int>(away.begin(), away.begin() + 3), (std::vector<int>{0, 1, 2}));
    for (size_t i = 32; i < away.size(); ++i) EXPECT_GE(away[i], 20) << i;
    EXPECT_EQ(bar_buttons[BAR_RIGHT].frame, 8);  // the right button keeps its play-screen role

    std::vector<int> over = frames(BAR_LEFT, 250, 40, 30, 1);
    EXPECT_EQ(over.back(), 8);
    EXPECT_EQ(bar_label_shown, 1);

    // On the menu screen the right button swings while away and the middle
    // one does not run.
    for (auto& b : bar_buttons) b = {0, 1, 0};
    std::vector<int> menu = frames(BAR_RIGHT, 250, 40, 33, 2);
    EXPECT_EQ(menu.back(), 30);
    EXPECT_EQ(bar_buttons[BAR_MIDDLE].drawn, 0);
}

TEST_F(BarIcons, BelowTheBandTheButtonsGoDownToZeroAndAway) {
    frames(BAR_LEFT, 250, 40, 12);
    ASSERT_EQ(bar_buttons[BAR_LEFT].frame, 11);
    ASSERT_EQ(bar_buttons[BAR_RIGHT].frame, 8);
    current_action[0] = 0;
    std::vector<int> down = frames(BAR_LEFT, 500, 300, 12);
    EXPECT_EQ(down, joined({range(10, 0), {0}}));
    EXPECT_EQ(bar_buttons[BAR_LEFT].drawn, 0);
    EXPECT_EQ(bar_buttons[BAR_RIGHT].drawn, 0);
    EXPECT_EQ(bar_buttons[BAR_RIGHT].frame, 0);
    // In the play area the action line is made to count as changed.
    EXPECT_EQ(bar_label_shown, 0);
    EXPECT_EQ(current_action[0], 255);

    // In the lower band the first tick marks the line as emptied.
    frames(BAR_LEFT, 500, 700, 1);
    EXPECT_EQ(bar_label_shown, 1);
    current_action[0] = 0;
    frames(BAR_LEFT, 500, 300, 1);
    EXPECT_EQ(current_action[0], 255);
    EXPECT_EQ(bar_label_shown, 0);
}

TEST_F(BarIcons, AButtonComingBackAtItsTopFrameSwingsOnFromLowerDown) {
    bar_buttons[BAR_LEFT] = {31, 1, 0};
    bar_buttons[BAR_MIDDLE] = {31, 1, 0};
    bar_buttons[BAR_RIGHT] = {31, 1, 0};
    cursor_x = 250;
    cursor_y = 40;
    tick();
    EXPECT_EQ(bar_buttons[BAR_LEFT].frame, 30);
    EXPECT_EQ(bar_buttons[BAR_LEFT].step, -1);
    EXPECT_EQ(bar_buttons[BAR_MIDDLE].frame, 19);
    EXPECT_EQ(bar_buttons[BAR_RIGHT].frame, 30);
    tick();
    EXPECT_EQ(bar_buttons[BAR_LEFT].frame, 29);
    // Any other frame is only drawn again on the first tick.
    bar_buttons[BAR_LEFT] = {17, -1, 0};
    tick();
    EXPECT_EQ(bar_buttons[BAR_LEFT].frame, 17);
    EXPECT_EQ(bar_buttons[BAR_LEFT].drawn, 1);
}

TEST_F(BarIcons, ButtonsNotShownStayAsTheyAre) {
    cursor_x = 500;
    cursor_y = 40;
    tick(0, 0, 1);
    EXPECT_EQ(bar_buttons[BAR_LEFT].drawn, 0);
    EXPECT_EQ(bar_buttons[BAR_MIDDLE].drawn, 0);
    EXPECT_EQ(bar_buttons[BAR_RIGHT].drawn, 1);
    tick(0, 1, 0);
    EXPECT_EQ(bar_buttons[BAR_LEFT].drawn, 1);
    EXPECT_EQ(bar_buttons[BAR_RIGHT].frame, 0);
}

TEST_F(BarIcons, WithThePointerHiddenOnlyTheInventoryScreenAnimatesFromWhereItWasHidden) {
    cursor_x = 250;
    cursor_y = 40;
    hide_cursor();
    cursor_x = 500;
    cursor_y = 500;
    tick(0);
    EXPECT_EQ(bar_buttons[BAR_LEFT].drawn, 0);
    EXPECT_EQ(tick_flag_40ms_d.load(), 1);
    tick(1);
    tick(1);
    // Over the left button on the inventory screen: toward the rest frame.
    EXPECT_EQ(bar_buttons[BAR_LEFT].drawn, 1);
    EXPECT_EQ(bar_buttons[BAR_LEFT].frame, 1);
    EXPECT_EQ(bar_buttons[BAR_MIDDLE].frame, 1);
}

TEST_F(BarIcons, TheButtonsMoveOnlyOnTheirTick) {
    cursor_x = 250;
    cursor_y = 40;
    tick_flag_40ms_d.store(1);
    animate_bar_icons(0, 1, 1);
    EXPECT_EQ(bar_buttons[BAR_LEFT].drawn, 0);
}

}  // namespace
