/*
 * Builds the game's font items. Each glyph is a 5 x 7 dot pattern, scaled up and given a one-pixel
 * rim, and stored as coverage bytes appended to one pixel buffer, with a 7-byte record at the
 * glyph's index pointing at it. Printable ASCII comes from the built-in bitmap font through
 * glyph_of_char; German letters, page arrows, the middle dot and the opening quote come from the
 * table below.
 */
#include "tools/forge/font.h"

#include <vector>

#include "tools/forge/pictures.h"

namespace forge {

// Lower case splits at 'o': a-n take 26-39 and o-z take 41-52, and no character maps to 40. Codes
// 183 and 196-252 are read as Latin-1 characters.
int glyph_of_char(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'n') return 26 + (c - 'a');
    if (c >= 'o' && c <= 'z') return 41 + (c - 'o');
    if (c >= '0' && c <= '9') return 58 + (c - '0');
    switch (c) {
        case '(': return 68;
        case ')': return 69;
        case '-': return 70;
        case '+': return 71;
        case '=': return 72;
        case '<': return 73;
        case '>': return 74;
        case '/': return 75;
        case ',': return 77;
        case ';': return 78;
        case '.': return 79;
        case ':': return 80;
        case '"': return 81;
        case '!': return 83;
        case '?': return 85;
        case '[': return 87;
        case ']': return 88;
        case '#': return 89;
        case '\'': return 90;
        case '_': return 107;
        case '{': return 115;  // the save dialogs' page arrows
        case '}': return 116;
        case 183: return 117;  // the middle dot
        case '@': return 118;
        case '%': return 180;
        case 18: return 92;  // the opening quote
        case 196: return 144;
        case 214: return 147;
        case 220: return 109;
        case 223: return 93;
        case 228: return 139;
        case 246: return 142;
        case 252: return 108;
        default: return -1;
    }
}

namespace {

// The letters German needs beyond ASCII (upper and lower case share a
// shape, as the bitmap font's letters do), and the opening quote.
struct ExtraGlyph {
    u8 glyph;
    const char* rows[7];
};
const ExtraGlyph extra_glyphs[] = {
    {115, {"..#..", ".###.", "#####", "..#..", "..#..", "..#..", "..#.."}},  // page up arrow
    {116, {"..#..", "..#..", "..#..", "..#..", "#####", ".###.", "..#.."}},  // page down arrow
    {117, {".....", ".....", ".....", "..#..", ".....", ".....", "....."}},  // middle dot
    {144, {".#.#.", ".....", ".###.", "#...#", "#####", "#...#", "#...#"}},  // A umlaut
    {139, {".#.#.", ".....", ".###.", "#...#", "#####", "#...#", "#...#"}},  // a umlaut
    {147, {".#.#.", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},  // O umlaut
    {142, {".#.#.", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},  // o umlaut
    {109, {".#.#.", ".....", "#...#", "#...#", "#...#", "#...#", ".###."}},  // U umlaut
    {108, {".#.#.", ".....", "#...#", "#...#", "#...#", "#...#", ".###."}},  // u umlaut
    {93, {".##..", "#..#.", "#.#..", "#..#.", "#...#", "#...#", "#.##."}},   // sharp s
    {92, {".....", ".....", ".....", ".....", ".....", ".#.#.", "#.#.."}},   // opening quote
};

void add_glyph(FontItems& font, int glyph, const u8* rows, int scale, u8 top) {
    // A scale of 2 gives a 12 x 16 cell: 10 x 14 pixels of dots plus one pixel on each side for
    // the rim.
    int width = 5 * scale + 2, height = 7 * scale + 2;
    std::vector<u8> cell(static_cast<size_t>(width) * height, kEmptyCoverage);
    auto dot = [&](int x, int y) {
        int dx = x / scale, dy = y / scale;
        // Maps a scaled pixel back to its dot; bit 0x10 is the leftmost of the five columns, and
        // anything outside the 5 x 7 grid reads as empty.
        return x >= 0 && y >= 0 && dx < 5 && dy < 7 && (rows[dy] & (0x10 >> dx));
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The one-pixel shift keeps the border free for the rim; dot pixels take shade 16, the
            // full end of the ramp.
            if (dot(x - 1, y - 1)) {
                cell[y * width + x] = 16;
                continue;
            }
            // A dark rim where a dot is next to this pixel.
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i)
                    if (dot(x - 1 + i, y - 1 + j)) cell[y * width + x] = 0;
        }
    u32 offset = static_cast<u32>(font.pixels.size());
    font.pixels.insert(font.pixels.end(), cell.begin(), cell.end());
    // The record sits at glyph times 7 in records, which build_font sized for all 247 glyphs; the
    // offset is where this glyph's coverage starts in pixels.
    le::Writer r(font.records, static_cast<size_t>(glyph) * 7);
    r.write_u32(offset);
    r.write_u8(top);
    r.write_u8(height);
    r.write_u8(width);
}

}  // namespace

FontItems build_font(int scale, u8 top) {
    FontItems font;
    font.records.assign(kFontGlyphCount * 7, 0);
    for (int c = 32; c < 127; ++c) {
        int glyph = glyph_of_char(static_cast<unsigned char>(c));
        const u8* rows = bitmap_glyph(static_cast<char>(c));
        // Characters with no glyph number or no bitmap are skipped, so their records stay all
        // zero.
        if (glyph >= 0 && rows) add_glyph(font, glyph, rows, scale, top);
    }
    for (const ExtraGlyph& g : extra_glyphs) {
        // Each '#' sets the bit its column has in the bitmap font, 0x10 for the first column.
        u8 rows[7] = {};
        for (int r = 0; r < 7; ++r)
            for (int i = 0; i < 5; ++i)
                if (g.rows[r][i] == '#') rows[r] |= static_cast<u8>(0x10 >> i);
        add_glyph(font, g.glyph, rows, scale, top);
    }
    // Fills the rest of the pixel bytes up to kFontPixelBytes with empty coverage.
    font.pixels.resize(kFontPixelBytes, kEmptyCoverage);
    return font;
}

}  // namespace forge
