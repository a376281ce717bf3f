// The status line: every sentence form of the action line with and without
// a table text, the placeholders, the width cut and the line's size, the
// colours and the phrase that holds the line, the band rows drawn byte for
// byte, the pointer's hide and show, and the menus' line drawers.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/present.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/inventory.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "scene/text_tables.h"
#include "tests/scene/speech_fixture.h"

namespace {

// Fill value for the band before drawing, so any pixel a drawer leaves untouched still reads as
// this value afterwards.
constexpr u16 kMarker = 0x1234;

class StatusLine : public test::SpeechTest {
   protected:
    // Clears every name and text table, the verbs, the held object, the mode and the flags, so a
    // case that stores no text finds none. It also sets text colours 10, 11 and 13.
    void SetUp() override {
        SpeechTest::SetUp();
        std::memset(hotspot_names, 0, sizeof hotspot_names);
        std::memset(hotspot_verb_texts, 0, sizeof hotspot_verb_texts);
        std::memset(object_on_hotspot_texts, 0, sizeof object_on_hotspot_texts);
        std::memset(object_names, 0, sizeof object_names);
        std::memset(object_verb_texts, 0, sizeof object_verb_texts);
        std::memset(object_on_object_texts, 0, sizeof object_on_object_texts);
        std::memset(hotspot_verb, 0, sizeof hotspot_verb);
        held_object.store(0);
        cursor_mode = 0;
        inventory_pending_object = 0;
        save_title_entry_on = 0;
        speech_active = 0;
        set_text_colour(10, 200, 100, 50);
        set_text_colour(11, 40, 220, 120);
        set_text_colour(13, 10, 20, 250);
    }
    // rgb555 goes back to 0 because the band drawing test switches it to 1 for the 5-5-5 layout.
    void TearDown() override {
        rgb555 = 0;
        SpeechTest::TearDown();
    }
    // displayed_action holds three bytes in this order: the held object or the cursor mode, the
    // target, and the inventory flag.
    static void point(u8 first, u8 target, u8 inventory) {
        displayed_action[0] = first;
        displayed_action[1] = target;
        displayed_action[2] = inventory;
    }
    // Fills all 168 rows. The drawers should touch only rows 0 to 27, so row 28 still holding the
    // fill shows that nothing was drawn past them.
    static void fill_band(u16 value) { std::fill(bottom_band_buffer, bottom_band_buffer + kBandWidth * 168, value); }
    static u16 band(int x, int y) { return bottom_band_buffer[y * kBandWidth + x]; }
    // The first and last columns of a band row range that differ from a value.
    static std::pair<int, int> extent(int first_row, int rows, u16 background) {
        // left starts past the last column and right at -1. A range where no pixel differs from
        // the background therefore returns {kBandWidth, -1}.
        int left = kBandWidth, right = -1;
        for (int y = first_row; y < first_row + rows; ++y)
            for (int x = 0; x < kBandWidth; ++x)
                if (band(x, y) != background) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return {left, right};
    }
};

// Hotspot 3 "TOR" (a verb), hotspot 5 "LOCH" (none); objects 7 "STEIN"
// and 9 "SEIL".
void fill_names() {
    store_text(hotspot_names[3], "TOR");
    store_text(hotspot_names[5], "LOCH");
    store_text(object_names[7], "STEIN");
    store_text(object_names[9], "SEIL");
    // Only hotspot 3 gets a verb. Hotspot 5 keeps 0, which is what separates "BENUTZ STEIN MIT
    // TOR" from the table fallback "GEH HIN".
    hotspot_verb[3] = 4;
}

TEST_F(StatusLine, EverySentenceFormWithAndWithoutItsTableText) {
    fill_names();
    // Entry [0][0] supplies "GEH HIN" for a held object on a hotspot without a verb. The per-case
    // clears touch only row 7, so this entry survives every case.
    store_text(object_on_hotspot_texts[0][0], "GEH HIN");
    struct Case {
        const char* why;
        u8 inventory, held, mode, target;
        const char* text;  // the table entry the case uses, or null for none
        const char* expected;
    } cases[] = {
        {"room, mode 0, as it stands", 0, 0, 0, 3, "GEH ZU # @", "GEH ZU # @"},
        {"room, mode 0 empty", 0, 0, 0, 3, nullptr, ""},
        {"room, look, several #", 0, 0, 1, 3, "DAS # IST EIN #", "DAS TOR IST EIN TOR"},
        {"room, look, no placeholder", 0, 0, 1, 3, "NUR EIN SATZ", "NUR EIN SATZ"},
        {"room, look default", 0, 0, 1, 3, nullptr, "BETRACHTE TOR"},
        {"room, take", 0, 0, 2, 3, "HEB # AUF", "HEB TOR AUF"},
        {"room, take default", 0, 0, 2, 3, nullptr, "NIMM TOR"},
        {"room, talk", 0, 0, 3, 3, "RUF #", "RUF TOR"},
        {"room, talk default", 0, 0, 3, 3, nullptr, "SPRICH MIT TOR"},
        {"room, walk", 0, 0, 4, 3, "DURCH DAS #", "DURCH DAS TOR"},
        {"room, walk default", 0, 0, 4, 3, nullptr, "GEH IN RICHTUNG TOR"},
        {"room, mode 5", 0, 0, 5, 3, nullptr, ""},
        {"room, target above 40", 0, 0, 1, 41, nullptr, ""},
        {"held on hotspot, # and @", 0, 7, 0, 3, "# AN @ UND @", "STEIN AN TOR UND TOR"},
        {"held on hotspot with a verb", 0, 7, 0, 3, nullptr, "BENUTZ STEIN MIT TOR"},
        {"held on hotspot without a verb", 0, 7, 0, 5, nullptr, "GEH HIN"},
        {"held object above 80", 0, 81, 0, 3, nullptr, ""},
        {"inventory, mode 0", 1, 0, 0, 9, "ZEIG #", "ZEIG #"},
        {"inventory, look", 1, 0, 1, 9, "DAS # DA", "DAS SEIL DA"},
        {"inventory, look default", 1, 0, 1, 9, nullptr, "BETRACHTE SEIL"},
        {"inventory, take", 1, 0, 2, 9, "NIMM # MIT", "NIMM SEIL MIT"},
        {"inventory, take default", 1, 0, 2, 9, nullptr, "NIMM SEIL"},
        {"inventory, mode 3", 1, 0, 3, 9, nullptr, ""},
        {"inventory, target above 80", 1, 0, 1, 81, nullptr, ""},
        {"held on its own slot", 1, 7, 0, 7, "NIE", "VERSTAUSTEIN"},
        {"held on object, # and @", 1, 7, 0, 9, "@ UM # UND @", "SEIL UM STEIN UND SEIL"},
        {"held on object default", 1, 7, 0, 9, nullptr, "BENUTZ STEIN MIT SEIL"},
        {"held on nothing", 1, 7, 0, 0, nullptr, ""},
        {"held on object above 80", 1, 7, 0, 81, nullptr, ""},
    };
    // Worked case: "room, look, several #" stores "DAS # IST EIN #" at hotspot_verb_texts[3][1],
    // and each # becomes the name TOR. In mode 0 the text is kept as it stands, placeholders and
    // all. With the held object on its own slot, the table text is ignored and STEIN is joined to
    // VERSTAU with no blank.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case clears the rows it may write, so one case's text cannot leak into the next.
        std::memset(hotspot_verb_texts[3], 0, sizeof hotspot_verb_texts[3]);
        std::memset(object_verb_texts[9], 0, sizeof object_verb_texts[9]);
        std::memset(object_on_hotspot_texts[7], 0, sizeof object_on_hotspot_texts[7]);
        std::memset(object_on_object_texts[7], 0, sizeof object_on_object_texts[7]);
        if (c.text) {
            // The clamps keep the store index inside the tables: hotspot targets go up to 40 and
            // object targets up to 80. The cases with targets 41 and 81 store no text.
            u8 t = std::min<u8>(c.target, 40);
            if (c.held && c.inventory) store_text(object_on_object_texts[7][std::min<u8>(c.target, 80)], c.text);
            else if (c.held) store_text(object_on_hotspot_texts[7][t], c.text);
            else if (c.inventory) store_text(object_verb_texts[9][c.mode], c.text);
            else store_text(hotspot_verb_texts[3][c.mode], c.text);
        }
        held_object.store(c.held);
        cursor_mode = c.mode;
        // The first byte is the held object when one is held, otherwise the mode. For example,
        // "held on hotspot" gives point(7, 3, 0).
        point(c.held ? c.held : c.mode, c.target, c.inventory);
        EXPECT_EQ(build_action_sentence(), c.expected);
    }
}

// While an object is pending, the inventory's mode 0 text gives way to a fixed sentence. The room
// view ignores the pending object.
TEST_F(StatusLine, APendingObjectReplacesTheInventorysModeZeroText) {
    fill_names();
    store_text(object_verb_texts[9][0], "ZEIG ES");
    point(0, 9, 1);
    EXPECT_EQ(build_action_sentence(), "ZEIG ES");
    inventory_pending_object = 9;
    EXPECT_EQ(build_action_sentence(), "GESAMTES INVENTAR ZEIGEN");
    // Not in the room view.
    store_text(hotspot_verb_texts[3][0], "ZEIG ES");
    point(0, 3, 0);
    EXPECT_EQ(build_action_sentence(), "ZEIG ES");
}

// The block font: k letters are 10 k + 2 pixels wide, a blank 5, "..." 32.
TEST_F(StatusLine, TheWidthCutEndsInDotsAndFits) {
    // 102 letters take 10·102+2 = 1022 pixels and are kept whole. 103 letters are too wide and
    // come back as 99 letters plus the dots.
    std::string fits(102, 'A');  // 1022 pixels
    EXPECT_EQ(cut_to_line(fits), fits);
    struct Case {
        const char* why;
        std::string sentence, expected;
    } cases[] = {
        {"one letter too many", std::string(103, 'A'), std::string(99, 'A') + "..."},
        {"a blank would end it", std::string(98, 'A') + " BBBBBB", std::string(98, 'A') + "..."},
        {"far too long", std::string(5000, 'A'), std::string(99, 'A') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // In the blank case the cut falls before the blank, and the dots follow the 98 letters
        // directly.
        std::string cut = cut_to_line(c.sentence);
        EXPECT_EQ(cut, c.expected);
        EXPECT_LE(measure_text(cut.c_str(), 0), kStatusLineWidth);
    }
    // Names of 100 characters in a template of 100 placeholders: composed far
    // beyond the line's 200 bytes, then cut to the width.
    fill_names();
    // Each of the 100 placeholders expands to a 100-letter name, about 10000 characters in all.
    // The result is still cut to 99 letters and the dots.
    std::string name(100, 'N');
    store_text(object_names[7], name.c_str());
    store_text(hotspot_names[3], name.c_str());
    store_text(object_on_hotspot_texts[7][3], std::string(100, '#').c_str());
    held_object.store(7);
    point(7, 3, 0);
    EXPECT_EQ(build_action_sentence(), std::string(99, 'N') + "...");
    // show_action_line stores the same cut sentence in status_text.
    show_action_line(0);
    EXPECT_EQ(std::string(status_text), std::string(99, 'N') + "...");
}

// The cut's widths, measured in one pass, equal measuring each shorter
// sentence with the dots: blanks next to the glyphs that narrow them too.
TEST_F(StatusLine, EveryPrefixWithTheDotsMeasuresAsTheWholeText) {
    // The cases are runs of blanks, high bytes beside blanks, blanks at both ends, and the empty
    // string. For the empty string the only width is that of the dots alone.
    for (std::string text : {std::string("AB C  D"), std::string("\xED E \xEC F \xED"), std::string(" A "),
                             std::string("")}) {
        // widths[k] is the width of the first k characters followed by "...". That makes size+1
        // entries, from the dots alone up to the whole text.
        std::vector<i32> widths(text.size() + 1);
        measure_prefixes_with_suffix(text.data(), static_cast<u32>(text.size()), "...", 0, widths.data());
        for (size_t k = 0; k <= text.size(); ++k)
            EXPECT_EQ(widths[k], measure_text((text.substr(0, k) + "...").c_str(), 0)) << text << " " << k;
    }
}

// A font where every glyph is one pixel wide and lies apart from the next:
// 200 characters fit the width, so the line's size decides.
TEST_F(StatusLine, ANarrowFontIsCutToTheLinesSize) {
    // Sets byte 6 of each of the first 190 glyph records to 1. 300 letters then measure under the
    // width, so the cut keeps 197 letters and the dots, 200 bytes in all.
    for (int g = 0; g < 190; ++g) glyph_table[0][g * kGlyphRecordBytes + 6] = 1;
    std::string sentence(300, 'A');
    ASSERT_LT(measure_text(sentence.c_str(), 0), kStatusLineWidth);
    std::string cut = cut_to_line(sentence);
    EXPECT_EQ(cut, std::string(197, 'A') + "...");
    set_status_text(sentence.c_str());
    EXPECT_EQ(std::strlen(status_text), 200u);
}

// A zero highlight gives colour 10 and any nonzero highlight gives 11. Both texts get the
// sentence, and current_action is copied from displayed_action. The 255 fill makes that copy
// visible, and action_line_changed then returns 0. While speech is active, the earlier sentence
// and colour stay, the change stays flagged, and the band is not drawn.
TEST_F(StatusLine, TheSentenceIsKeptInBothTextsInItsColourUnlessAPhraseRuns) {
    fill_names();
    point(1, 3, 0);
    cursor_mode = 1;
    struct Case {
        u8 highlight, colour;
    } cases[] = {{0, 10}, {1, 11}, {7, 11}};
    for (const Case& c : cases) {
        std::memset(current_action, 255, 3);
        show_action_line(c.highlight);
        EXPECT_STREQ(status_text, "BETRACHTE TOR");
        EXPECT_STREQ(pending_status_text, "BETRACHTE TOR");
        EXPECT_EQ(status_colour, c.colour);
        EXPECT_EQ(action_line_changed(), 0);
        EXPECT_EQ(std::memcmp(current_action, displayed_action, 3), 0);
    }
    speech_active = 1;
    cursor_mode = 2;
    point(2, 3, 0);
    fill_band(kMarker);
    show_action_line(0);
    EXPECT_STREQ(status_text, "BETRACHTE TOR");
    EXPECT_EQ(status_colour, 11);
    EXPECT_EQ(action_line_changed(), 1);
    EXPECT_EQ(band(0, 0), kMarker);
}

// "AA" in the block font: 22 pixels from 501, rows 2-11; the joint's columns
// keep the darker byte.
TEST_F(StatusLine, TheLineIsDrawnCentredIntoBandRowsZeroTo27) {
    // Layout 0 (5-6-5) and layout 1 (5-5-5) each pick their own ramp. The 22 pixels centred on 512
    // start at 501. Rows 2 to 11 are drawn with ramp[8] in the outer columns 501 and 522 and
    // ramp[16] inside. Every other pixel of rows 0 to 27 is cleared to 0.
    for (u8 layout : {0, 1}) {
        SCOPED_TRACE(layout ? "5-5-5" : "5-6-5");
        rgb555 = layout;
        const u16* ramp = text_colour_ramps[12][layout];
        status_colour = 12;
        fill_band(kMarker);
        set_status_text("AA");
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < kBandWidth; ++x) {
                u16 expected = 0;
                if (y >= 2 && y < 12 && x >= 501 && x < 523) expected = (x == 501 || x == 522) ? ramp[8] : ramp[16];
                ASSERT_EQ(band(x, y), expected) << x << "," << y;
            }
        EXPECT_EQ(band(0, 28), kMarker);
    }
    // An empty text leaves the rows clear.
    fill_band(kMarker);
    // The empty text still clears rows 0 to 27, so the extent comes back empty.
    set_status_text(empty_text);
    EXPECT_EQ(extent(0, 28, 0), std::make_pair(kBandWidth, -1));
    EXPECT_EQ(band(0, 28), kMarker);
}

// Repeating "EINS" logs nothing new, and the empty text adds no status line between the two
// entries. The byte 0xC4 appears in the trace as its two-byte UTF-8 form.
TEST_F(StatusLine, TheTraceNamesEachNewText) {
    set_status_text("EINS");
    set_status_text("EINS");
    set_status_text(empty_text);
    set_status_text("ZW\xC4" "I");
    std::string t = trace();
    EXPECT_EQ(t.find("status \"EINS\"\nstatus \"ZW\xC3\x84I\"\n") != std::string::npos, true) << t;
}

// The first hide keeps 300,400. The second hide, with the pointer already hidden, must not take
// 10,20. While speech is active, show_cursor changes nothing: the pointer stays hidden and the
// latches stay set.
TEST_F(StatusLine, ThePointerComesBackOnlyWhenNoPhraseRuns) {
    cursor_visible = 1;
    cursor_x = 300;
    cursor_y = 400;
    hide_cursor();
    EXPECT_EQ(cursor_visible, 0);
    hide_cursor();  // hidden already: the kept position stays
    cursor_x = 10;
    cursor_y = 20;
    left_click_latch = right_click_latch = enter_latch = 1;
    cutscene_running = 1;
    skip_flag = 1;
    idle_seconds.store(9);
    speech_active = 1;
    show_cursor();
    EXPECT_EQ(cursor_visible, 0);
    EXPECT_EQ(left_click_latch, 1);
    speech_active = 0;
    show_cursor();
    // Once shown, the click and enter latches, the cutscene flag, the skip flag and the idle count
    // are cleared, and drawn_cursor_mode becomes 255.
    EXPECT_EQ(cursor_visible, 1);
    // Put back where it was hidden (the position the pointer is warped to).
    EXPECT_EQ(hidden_cursor_x, 300);
    EXPECT_EQ(hidden_cursor_y, 400);
    EXPECT_EQ(left_click_latch + right_click_latch + enter_latch + cutscene_running, 0);
    EXPECT_EQ(skip_flag, 0u);
    EXPECT_EQ(idle_seconds.load(), 0);
    EXPECT_EQ(drawn_cursor_mode.load(), 255);
}

// Arguments in order: x, row, colour, text, centre, character count (255 for all), mark start,
// mark count, mark colour, font, quotes. One block letter is 12 pixels, so "A" at 100 spans 100 to
// 111. A count of 2 on "AAA" spans 100 to 121. With the narrower quote glyph the span ends at 116.
// The caret stretches a single letter to column 119.
TEST_F(StatusLine, TheMenusLineDrawer) {
    // Glyph 92, the opening quote, one column narrower than the others in
    // font 0; 'A' narrower in font 1.
    glyph_table[0][92 * kGlyphRecordBytes + 6] = 6;
    glyph_table[1][char_to_glyph['A'] * kGlyphRecordBytes + 6] = 6;
    struct Case {
        const char* why;
        i32 x;
        u16 row;
        const char* text;
        u8 centre, count, font, quotes, caret;
        int left, right;
    } cases[] = {
        {"at x", 100, 56, "AA", 0, 255, 0, 0, 0, 100, 121},
        {"centred", 512, 56, "AA", 1, 255, 0, 0, 0, 501, 522},
        {"a count", 100, 56, "AAA", 0, 2, 0, 0, 0, 100, 121},
        {"a count beyond the end", 100, 56, "AA", 0, 200, 0, 0, 0, 100, 121},
        {"quotes on: the narrower glyph", 100, 56, "\"A", 0, 255, 0, 1, 0, 100, 116},
        {"quotes off", 100, 56, "\"A", 0, 255, 0, 0, 0, 100, 121},
        {"font 1", 100, 56, "A", 0, 255, 1, 0, 0, 100, 105},
        {"the caret over the last letter", 100, 56, "A", 0, 255, 0, 0, 1, 100, 119},
        {"a row that is not a line's first", 100, 40, "A", 0, 255, 0, 0, 0, 100, 111},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fill_band(kMarker);
        save_title_entry_on = c.caret;
        // The extent is taken over the 28 rows from c.row. The rows just above and below must keep
        // the fill.
        draw_text_line(c.x, c.row, 12, c.text, c.centre, c.count, 0, 0, 0, c.font, c.quotes);
        EXPECT_EQ(extent(c.row, 28, 0), std::make_pair(c.left, c.right));
        EXPECT_EQ(band(0, c.row - 1), kMarker);
        EXPECT_EQ(band(0, c.row + 28), kMarker);
    }
    save_title_entry_on = 0;
    // Marked characters: the second and third of four in the mark colour.
    draw_text_line(100, 0, 12, "AAAA", 0, 255, 1, 2, 13, 0, 0);
    EXPECT_EQ(band(105, 5), text_colour_ramps[12][0][16]);
    EXPECT_EQ(band(115, 5), text_colour_ramps[13][0][16]);
    EXPECT_EQ(band(125, 5), text_colour_ramps[13][0][16]);
    EXPECT_EQ(band(135, 5), text_colour_ramps[12][0][16]);
}

// "AA" drawn at 300 spans columns 300 to 321. Columns 299 and 322 and row 28 keep the fill, so
// nothing is cleared and x is not centred.
TEST_F(StatusLine, TheOverlayDrawsWithoutClearingOrCentring) {
    fill_band(kMarker);
    draw_text_overlay(300, 28, 12, "AA", 0);
    EXPECT_EQ(band(0, 28), kMarker);
    EXPECT_EQ(band(305, 33), text_colour_ramps[12][0][16]);
    EXPECT_EQ(band(299, 33), kMarker);
    EXPECT_EQ(band(322, 33), kMarker);
}

}  // namespace
