// Text: kerning and the space advance on a small font whose shapes decide
// the collisions, the subtitle layout (targets, balancing, the third-line
// cut, long records and over-wide words), and the drawing into the band.
#include <cstring>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/present.h"
#include "scene/phrases.h"
#include "scene/speech.h"
#include "tests/scene/speech_fixture.h"

namespace {

using test::SpeechTest;

class Text : public SpeechTest {
   protected:
    // Glyph g of font 0 (and 1) as one row of pixel bytes at row `top`.
    static void set_glyph(u32 g, const std::vector<u8>& row, u8 top = 0, u32 offset = 0) {
        static u32 next = 1000;
        if (offset == 0) {
            offset = next;
            next += static_cast<u32>(row.size());
        }
        for (int font = 0; font < 2; ++font) {
            if (offset + row.size() <= kGlyphPixelBytes) std::memcpy(glyph_pixels[font] + offset, row.data(), row.size());
            u8* r = glyph_table[font] + g * kGlyphRecordBytes;
            for (int k = 0; k < 4; ++k) r[k] = static_cast<u8>(offset >> (8 * k));
            r[4] = top;
            r[5] = 1;
            r[6] = static_cast<u8>(row.size());
        }
    }
    static void set_text(const std::string& text) {
        std::memset(text_records[0], 0, kTextRecordBytes);
        std::memcpy(text_records[0], text.data(), std::min<size_t>(text.size(), 400));
    }
    static std::string words(int count, int letters, char c = 'x') {
        std::string out;
        for (int i = 0; i < count; ++i) out += (i ? " " : "") + std::string(letters, c);
        return out;
    }
};

// Glyphs of the kerning cases (by their letters): A a dot in column 2 of 4;
// B dark in its first column; C full in its first column; D 8 empty columns;
// E one column; F a record whose pixels leave the font; G wider than the grid.
constexpr u8 A = 0, B = 1, C = 2, D = 3, E = 4, F = 5, G = 6;

TEST_F(Text, KerningSlidesUntilAPixelIsDarkerThanTheOneBelow) {
    set_glyph(A, {17, 17, 16, 17});
    set_glyph(B, {0, 17, 17, 17});
    set_glyph(C, {16, 17, 17, 17});
    set_glyph(D, std::vector<u8>(8, 17));
    set_glyph(E, {16});
    set_glyph(F, std::vector<u8>(6, 0), 0, kGlyphPixelBytes - 3);
    set_glyph(G, std::vector<u8>(60, 0));
    struct Case {
        i32 previous, glyph, start;
        const char* why;
    } cases[] = {
        {kNoPreviousGlyph, A, 100, "nothing before"},
        {A, B, 98, "B's column 0 meets A's dot on the second try"},
        {A, C, 100, "equal bytes do not collide: the slide ends after w_new - 1 tries"},
        {A, D, 98, "a wide glyph slides until A's column 0"},
        {E, A, 101, "after a glyph of width 1"},
        {A, F, 98, "a glyph beyond the font's bytes is empty, with its width"},
        {F, A, 100, "and as the previous glyph too"},
        {A, G, 98, "a glyph wider than the grid is empty"},
    };
    for (const Case& c : cases) EXPECT_EQ(kern_glyph_pair(0, c.previous, c.glyph, 100), c.start) << c.why;
    EXPECT_EQ(measure_text("AB", 0), 6);
    // A, then G from 4 - 4 + 2, then A slid back w_new - 4 from G's end.
    EXPECT_EQ(measure_text("AGA", 0), 2 + 56 + 4);
}

TEST_F(Text, ASpaceIsTwoPixelsNarrowerAfterGlyph55OrBeforeGlyph98InTheFirstFont) {
    for (u32 g : {0u, 55u, 98u}) set_glyph(g, {16, 16, 16, 16});
    struct Case {
        const char* text;
        u8 font;
        i32 width;
    } cases[] = {
        {"A A", 0, 13},
        {"\xed A", 0, 11},   // glyph 55 before the space
        {"A \xec", 0, 11},   // glyph 98 after it
        {"\xed \xec", 0, 11},
        {"A ", 0, 9},        // nothing after it
        {"\xed A", 1, 13},   // the second font has no such rule
        {"  ", 1, 10},
    };
    for (const Case& c : cases) EXPECT_EQ(measure_text(c.text, c.font), c.width) << c.text << " " << int(c.font);
}

TEST_F(Text, TheLayoutBalancesCutsAndKeepsToItsBuffers) {
    // The block font: a word of k letters is 10 k + 2 wide, a space 5.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"577 pixels: one line", words(6, 9), {words(6, 9)}},
        {"771 pixels with spaces: balanced twice into 5 and 3 words", words(8, 9), {words(5, 9), words(3, 9)}},
        {"802 pixels without spaces: one line", std::string(80, 'x'), {std::string(80, 'x')}},
        {"more than three lines: the third ends in ...", words(31, 9),
         {words(10, 9), words(10, 9), words(10, 9).substr(0, 98) + "..."}},
        {"the third line's target is 1010",
         words(10, 9) + " yyyy " + words(10, 9) + " yyyy " + words(10, 9) + " yyyy",
         {words(10, 9) + " yyyy", words(10, 9) + " yyyy", words(10, 9).substr(0, 98) + "..."}},
        {"a word wider than the band stays whole, cut at 129", std::string(200, 'w'), {std::string(129, 'w')}},
        {"leading and double spaces", "  aa  bb", {"aa  bb"}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_text(c.text);
        u8 count = layout_subtitles(0, 0);
        std::vector<std::string> lines;
        for (u8 i = 0; i < count; ++i) lines.push_back(line_text(0, i));
        EXPECT_EQ(lines, c.lines);
    }
    // A record of 400 characters: the layout reads 324 of them.
    std::string long_text;
    while (long_text.size() < 400) long_text += "abcdefgh ";
    set_text(long_text.substr(0, 400));
    text_lines[0][3][0] = 0;
    u8 count = layout_subtitles(0, 0);
    EXPECT_EQ(count, 3);
    for (int i = 0; i < 3; ++i) EXPECT_LT(line_text(0, i).size(), 130u);
    size_t laid_out = line_text(0, 0).size() + line_text(0, 1).size() + line_text(0, 2).size();
    EXPECT_LE(laid_out, 324u);
    EXPECT_EQ(line_text(0, 2).substr(line_text(0, 2).size() - 3), "...");
}

// The block font's word of `letters` letters drawn with its left edge at x
// on band row y: coverage 8 at both ends, 16 between.
void expect_word(std::vector<u16>& expected, int x, int y, int letters, const u16* ramp) {
    int width = 10 * letters + 2;
    for (int row = y + 2; row < y + 12; ++row)
        for (int col = x; col < x + width; ++col)
            if (col >= 0 && col < 1024) expected[row * 1024 + col] = (col == x || col == x + width - 1) ? ramp[8] : ramp[16];
}

TEST_F(Text, ATwoLineSubtitleByteForByteInBothLayouts) {
    for (bool five_five_five : {false, true}) {
        SCOPED_TRACE(five_five_five ? "5-5-5" : "5-6-5");
        if (five_five_five) test::use_555(); else test::use_565();
        const u16* ramp = text_colour_ramps[20][five_five_five ? 1 : 0];
        std::strcpy(text_lines[0][0], "ABC");
        std::strcpy(text_lines[0][1], "DE FG");
        std::fill(bottom_band_buffer, bottom_band_buffer + 1024 * 168, u16{0x5555});
        draw_subtitles(20, 2, 0);
        std::vector<u16> band(bottom_band_buffer, bottom_band_buffer + 1024 * 84);
        std::vector<u16> expected(1024 * 84, 0);
        expect_word(expected, 512 - 16, 0, 3, ramp);       // "ABC", 32 wide
        expect_word(expected, 512 - 24, 21, 2, ramp);      // "DE FG", 49 wide
        expect_word(expected, 512 - 24 + 27, 21, 2, ramp);
        EXPECT_EQ(band, expected);
        // The conversation rows below are not touched.
        EXPECT_EQ(bottom_band_buffer[1024 * 84], 0x5555);
        EXPECT_EQ(bottom_band_buffer[1024 * 168 - 1], 0x5555);
    }
}

TEST_F(Text, AnOpeningQuoteTakesItsOwnGlyph) {
    std::strcpy(text_lines[0][0], "\"AB\" C\"D \"E");
    draw_subtitles(12, 1, 0);
    EXPECT_STREQ(text_lines[0][0], "\x12" "AB\" C\"D \x12" "E");
}

TEST_F(Text, AnOverWideLineIsClippedToTheBand) {
    const u16* ramp = text_colour_ramps[12][0];
    std::memset(text_lines[0][0], 'W', 129);
    text_lines[0][0][129] = 0;
    std::fill(bottom_band_buffer, bottom_band_buffer + 1024 * 168, u16{0x5555});
    draw_subtitles(12, 1, 0);  // 1292 wide: x0 = -134
    EXPECT_EQ(bottom_band_buffer[2 * 1024 + 0], ramp[16]);
    EXPECT_EQ(bottom_band_buffer[2 * 1024 + 1023], ramp[16]);
    EXPECT_EQ(bottom_band_buffer[12 * 1024], 0);
    EXPECT_EQ(bottom_band_buffer[84 * 1024], 0x5555);
    // Texts that stand partly outside the band's rows and columns.
    draw_band_text("WWW", 0, 12, -20, -5);
    draw_band_text("WWW", 1, 12, 1000, 160);
    EXPECT_EQ(bottom_band_buffer[0], ramp[16]);  // row -5 + 2 + 3, column 0
    EXPECT_EQ(bottom_band_buffer[167 * 1024 + 1023], ramp[16]);
}

}  // namespace
