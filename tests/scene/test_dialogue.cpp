// Conversation options: the rows of a page, the pointer and the click, the
// fitting of long lines, the warning of too many options, the raised band's
// slide, Escape, and the conversation mark the idle gestures wait on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/present.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "platform/headless.h"
#include "scene/dialogue.h"
#include "scene/phrases.h"
#include "scene/speech.h"
#include "tests/scene/speech_fixture.h"

namespace {

constexpr u16 kSection = 8100;
constexpr i32 kNormalTop = 684;
constexpr i32 kRaisedTop = 600;

// A room phrase of the demo section: key1, key2 and its text.
struct RoomLine {
    u8 key1, key2;
    std::string text;
};

class Dialogue : public test::SpeechTest {
   protected:
    void SetUp() override {
        SpeechTest::SetUp();
        dialogue_panel_raised = 0;
        bottom_band_height = 84;
        view_top = 84;
        top_band_height = 84;
        std::memset(dialogue_options, 0, sizeof dialogue_options);
    }
    // The phrase table with these room lines in room 8100's section, loaded.
    void write_lines(const std::vector<RoomLine>& lines) {
        std::vector<forge::PhraseLine> table = {{3000, "Platzhalter."}, {11000000, "Raum null."}};
        for (const RoomLine& l : lines)
            table.push_back({static_cast<i32>(kSection / 10 * 100000 + l.key1 * 1000 + l.key2 * 10), l.text});
        std::sort(table.begin(), table.end(), [](auto& a, auto& b) { return a.id < b.id; });
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), forge::build_phrase_table(table)));
        ASSERT_TRUE(load_phrase_table()) << trace();
        load_text_section(kSection);
    }
    // Options of a page enabled, option o saying room line (o + 1, 0).
    static void enable(u8 partner, u8 page, std::initializer_list<u8> options) {
        for (u8 o : options) {
            DialogueOption& d = dialogue_options[(partner * 10 + page) * 10 + o];
            d.enabled = 1;
            d.line_key1 = static_cast<u8>(o + 1);
        }
    }
    static std::vector<RoomLine> option_lines() {
        std::vector<RoomLine> lines;
        for (u8 o = 0; o < 10; ++o) lines.push_back({static_cast<u8>(o + 1), 0, "Zeile " + std::to_string(o) + " \xfc"});
        return lines;
    }
    // One pass of the 70 ms tick with the pointer at y.
    static void track_at(i32 y, bool click = false) {
        cursor_x = 500;
        cursor_y = static_cast<u16>(y);
        if (click) left_click_latch = 1;
        tick_flag_70ms.store(2);
        track_dialogue_option();
    }
    static std::vector<u8> visible() {
        return std::vector<u8>(dialogue_visible, dialogue_visible + dialogue_option_count);
    }
    bool band_blank() const {
        return std::all_of(bottom_band_buffer, bottom_band_buffer + kBandWidth * 168, [](u16 p) { return p == 0; });
    }
    bool band_row_drawn(int row) const {
        const u16* first = bottom_band_buffer + kBandWidth * 28 * row;
        return std::any_of(first, first + kBandWidth * 28, [](u16 p) { return p != 0; });
    }
};

// Three options at 1, 4 and 7 fill rows 0-2; a click on row 1 chooses 4.
TEST_F(Dialogue, ScatteredOptionsFillTheRowsInOrderAndAClickChoosesTheRowsOption) {
    write_lines(option_lines());
    enable(2, 3, {1, 4, 7});
    dialogue_partner = 2;
    dialogue_page = 3;
    prepare_dialogue_options();
    EXPECT_EQ(visible(), (std::vector<u8>{1, 4, 7}));
    EXPECT_EQ(dialogue_enabled_count, 3);
    EXPECT_EQ(std::string(text_lines[0][0]), "~Zeile 1 \xfc");
    EXPECT_EQ(std::string(text_lines[0][1]), "~Zeile 4 \xfc");
    EXPECT_EQ(std::string(text_lines[0][2]), "~Zeile 7 \xfc");
    EXPECT_EQ(dialogue_highlight, kNoDialogueRow);
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(band_row_drawn(row)) << row;
    EXPECT_FALSE(band_row_drawn(3));

    track_at(kNormalTop + 28 + 5);
    EXPECT_EQ(dialogue_highlight, 1);
    EXPECT_EQ(dialogue_choice_made, 0);
    track_at(kNormalTop + 28 + 5, true);
    EXPECT_EQ(dialogue_choice_made, 1);
    EXPECT_EQ(dialogue_visible[dialogue_row], 4);
    EXPECT_EQ(left_click_latch, 0);
    std::string t = trace();
    EXPECT_NE(t.find("dialogue 2 3 1 4 7\n"), std::string::npos) << t;
    EXPECT_NE(t.find("dialogue choice 4\n"), std::string::npos) << t;
}

// The highlighted row is drawn in colour 16, the others in 15.
TEST_F(Dialogue, TheHighlightedRowTakesTheHighlightColour) {
    write_lines(option_lines());
    set_text_colour(15, 0, 0, 255);
    set_text_colour(16, 255, 0, 0);
    enable(0, 0, {0, 5});
    dialogue_partner = dialogue_page = 0;
    prepare_dialogue_options();
    track_at(kNormalTop + 28);
    auto row_has = [](int row, u16 colour) {
        const u16* first = bottom_band_buffer + kBandWidth * 28 * row;
        return std::find(first, first + kBandWidth * 28, colour) != first + kBandWidth * 28;
    };
    u16 blue = text_colour_ramps[15][0][16], red = text_colour_ramps[16][0][16];
    EXPECT_TRUE(row_has(0, blue));
    EXPECT_FALSE(row_has(0, red));
    EXPECT_TRUE(row_has(1, red));
    EXPECT_FALSE(row_has(1, blue));
}

// A page with one option is said without asking: nothing is drawn.
TEST_F(Dialogue, OneEnabledOptionDrawsNothing) {
    write_lines(option_lines());
    enable(0, 0, {6});
    dialogue_partner = dialogue_page = 0;
    std::fill(bottom_band_buffer, bottom_band_buffer + kBandWidth * 168, u16{0});
    prepare_dialogue_options();
    EXPECT_EQ(dialogue_enabled_count, 1);
    EXPECT_EQ(dialogue_visible[0], 6);
    EXPECT_TRUE(band_blank());
    EXPECT_EQ(conversation_on, 0);
    EXPECT_EQ(plat::headless::beep_count(), 0u);
}

// A pointer on a boundary belongs to the row below it.
TEST_F(Dialogue, RowBoundaries) {
    write_lines(option_lines());
    enable(0, 0, {0, 1, 2});
    dialogue_partner = dialogue_page = 0;
    struct Case {
        u32 raised;
        i32 y;
        u8 highlight;
    } cases[] = {
        {0, kNormalTop - 1, kNoDialogueRow}, {0, kNormalTop, 0},          {0, kNormalTop + 27, 0},
        {0, kNormalTop + 28, 1},             {0, kNormalTop + 83, 2},     {1, kRaisedTop + 28, 1},
        {1, kRaisedTop - 1, kNoDialogueRow}, {1, kRaisedTop + 84, kNoDialogueRow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        dialogue_panel_raised = c.raised;
        bottom_band_height = c.raised ? 168 : 84;
        prepare_dialogue_options();
        track_at(c.y);
        EXPECT_EQ(dialogue_highlight, c.highlight);
    }
}

// A click with no row highlighted is dropped; no choice is made.
TEST_F(Dialogue, AClickOffTheRowsChoosesNothing) {
    write_lines(option_lines());
    enable(0, 0, {0, 1});
    dialogue_partner = dialogue_page = 0;
    prepare_dialogue_options();
    enter_latch = 1;
    track_at(kNormalTop - 40, true);
    EXPECT_EQ(dialogue_choice_made, 0);
    EXPECT_EQ(left_click_latch, 0);
    EXPECT_EQ(enter_latch, 0);
}

// Escape makes the choice and leaves the request for the room's loop.
TEST_F(Dialogue, EscapeEndsTheChoiceAndLeavesTheMenuRequest) {
    write_lines(option_lines());
    enable(0, 0, {0, 1});
    dialogue_partner = dialogue_page = 0;
    prepare_dialogue_options();
    menu_request = 1;
    track_at(kNormalTop - 40);
    EXPECT_EQ(dialogue_choice_made, 1);
    EXPECT_EQ(menu_request, 1);
    EXPECT_EQ(trace().find("dialogue choice"), std::string::npos);
}

// W = 1024 - width of the bullet - width of "...": a text exactly W wide
// is shown whole; one pixel more is cut after its last fitting word.
TEST_F(Dialogue, AnOptionThatFitsExactlyIsWholeAndOnePixelMoreIsCut) {
    i32 limit = kBandWidth - measure_text("~", 0) - measure_text("...", 0);
    // Short words, then a long one: each number of blanks reaches other widths.
    std::string exact, over;
    for (int words = 2; words <= 12; ++words)
        for (int last = 1; last < 100; ++last) {
            std::string text;
            for (int w = 1; w < words; ++w) text += "A ";
            text += std::string(last, 'A');
            i32 w = measure_text(text.c_str(), 0);
            if (w == limit && exact.empty()) exact = text;
            if (w == limit + 1 && over.empty()) over = text;
            if (w > limit + 1) break;
        }
    ASSERT_FALSE(exact.empty()) << "no text of width " << limit;
    ASSERT_FALSE(over.empty()) << "no text of width " << limit + 1;
    write_lines({{1, 0, exact}, {2, 0, over}});
    fit_option_line(1, 0, 0, 0);
    EXPECT_EQ(std::string(text_lines[0][0]), "~" + exact);
    fit_option_line(2, 0, 1, 0);
    EXPECT_EQ(std::string(text_lines[0][1]), "~" + over.substr(0, over.rfind(' ')) + "...");
}

// A text narrow enough for the band but longer than a row is cut to the
// row, still ending in "...".
TEST_F(Dialogue, LongOptionTextsAreCopiedBounded) {
    for (u32 g = 0; g < kFontGlyphs; ++g) glyph_table[0][g * kGlyphRecordBytes + 6] = 2;
    std::string text;
    while (text.size() < 300) text += "ab ";
    write_lines({{1, 0, text}});
    ASSERT_LE(measure_text(text.c_str(), 0), kBandWidth - 20);
    std::memset(text_lines[0][1], 'x', kSubtitleLineBytes);
    text_lines[0][1][kSubtitleLineBytes - 1] = 0;
    fit_option_line(1, 0, 0, 0);
    std::string row = text_lines[0][0];
    EXPECT_LT(row.size(), static_cast<size_t>(kSubtitleLineBytes));
    EXPECT_EQ(row.substr(row.size() - 3), "...");
    EXPECT_EQ(row.substr(0, 4), "~ab ");
    // The next row is untouched.
    EXPECT_EQ(std::string(text_lines[0][1]), std::string(kSubtitleLineBytes - 1, 'x'));
}

// Seven or more options: nine beeps with 200 ms between the beeps of each
// three, six rows shown, and the others named in the trace.
TEST_F(Dialogue, TooManyOptionsWarnAndShowSixRows) {
    write_lines(option_lines());
    enable(1, 2, {0, 1, 2, 3, 4, 6, 8, 9});
    dialogue_partner = 1;
    dialogue_page = 2;
    dialogue_panel_raised = 1;
    bottom_band_height = 168;
    u64 before = plat::headless::virtual_ms();
    prepare_dialogue_options();
    EXPECT_EQ(plat::headless::beep_count(), 9u);
    EXPECT_GE(plat::headless::virtual_ms() - before, 1200u);
    EXPECT_EQ(dialogue_enabled_count, 8);
    EXPECT_EQ(dialogue_option_count, 6);
    for (int row = 0; row < 6; ++row) EXPECT_TRUE(band_row_drawn(row)) << row;
    std::string t = trace();
    EXPECT_NE(t.find("dialogue 1 2 0 1 2 3 4 6 8 9\ndialogue left out 8 9\n"), std::string::npos) << t;
    // The last row shown is the last that can be chosen.
    track_at(kRaisedTop + 28 * 5 + 1, true);
    EXPECT_EQ(dialogue_choice_made, 1);
    EXPECT_EQ(dialogue_visible[dialogue_row], 6);
}

// A partner or page beyond the table (a room's loop can leave 255 there)
// offers nothing.
TEST_F(Dialogue, APartnerOrPageBeyondTheTableOffersNothing) {
    write_lines(option_lines());
    for (auto& d : dialogue_options) d.enabled = 1;
    struct Case {
        u8 partner, page;
    } cases[] = {{255, 0}, {0, 255}, {10, 0}, {9, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.partner) + "/" + std::to_string(c.page));
        dialogue_partner = c.partner;
        dialogue_page = c.page;
        prepare_dialogue_options();
        EXPECT_EQ(dialogue_enabled_count, 0);
        EXPECT_EQ(dialogue_option_count, 0);
        EXPECT_EQ(text_lines[0][0][0], 0);
    }
}

// The raised band: the first draw starts the slide from height 0 with the
// pointer hidden; 24 steps of 7 rows reach 168, the view and the top band
// moving up by the 84 rows above the normal band; the pointer comes back.
// Closing takes the band back to 84 in 12 steps.
TEST_F(Dialogue, TheRaisedBandSlidesUpAndDown) {
    write_lines(option_lines());
    enable(0, 0, {0, 1, 2});
    dialogue_partner = dialogue_page = 0;
    dialogue_panel_raised = 1;
    cursor_visible = 1;
    prepare_dialogue_options();
    EXPECT_EQ(bottom_band_height, 0);
    EXPECT_EQ(dialogue_panel_opening, 1);
    EXPECT_EQ(cursor_visible, 0);
    // Nothing follows the pointer while the band slides.
    track_at(kRaisedTop);
    EXPECT_EQ(dialogue_highlight, kNoDialogueRow);
    int steps = 0;
    while (dialogue_panel_opening && steps < 100) {
        tick_flag_20ms.store(2);
        slide_dialogue_panel();
        ++steps;
        if (steps == 12) {
            EXPECT_EQ(bottom_band_height, 84);
            EXPECT_EQ(view_top, 84);
        }
    }
    EXPECT_EQ(steps, 24);
    EXPECT_EQ(bottom_band_height, 168);
    EXPECT_EQ(view_top, 0);
    EXPECT_EQ(top_band_height, 0);
    EXPECT_EQ(dialogue_panel_up, 1);
    EXPECT_EQ(cursor_visible, 1);
    // No tick, no step.
    dialogue_panel_closing = 1;
    tick_flag_20ms.store(1);
    slide_dialogue_panel();
    EXPECT_EQ(bottom_band_height, 168);
    steps = 0;
    while (dialogue_panel_closing && steps < 100) {
        tick_flag_20ms.store(2);
        slide_dialogue_panel();
        ++steps;
    }
    EXPECT_EQ(steps, 12);
    EXPECT_EQ(bottom_band_height, 84);
    EXPECT_EQ(view_top, 84);
    EXPECT_EQ(top_band_height, 84);
    EXPECT_EQ(dialogue_panel_up, 0);
}

// The conversation mark: set while rows are shown, gone with the text layer.
TEST_F(Dialogue, ConversationOnFollowsTheRowsShown) {
    write_lines(option_lines());
    enable(0, 0, {0, 1});
    enable(0, 1, {3});
    dialogue_partner = dialogue_page = 0;
    prepare_dialogue_options();
    EXPECT_EQ(conversation_on, 1);
    clear_text_layer();
    EXPECT_EQ(conversation_on, 0);
    EXPECT_TRUE(band_blank());
    dialogue_page = 1;
    prepare_dialogue_options();
    EXPECT_EQ(conversation_on, 0);
}

}  // namespace
