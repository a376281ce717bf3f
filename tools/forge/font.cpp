#include "tools/forge/font.h"

#include "tools/forge/pictures.h"

namespace forge {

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
        case '@': return 118;
        case '%': return 180;
        default: return -1;
    }
}

FontItems build_font(int scale, u8 top) {
    FontItems font;
    font.records.assign(kFontGlyphCount * 7, 0);
    for (int c = 32; c < 127; ++c) {
        int glyph = glyph_of_char(static_cast<unsigned char>(c));
        const u8* rows = bitmap_glyph(static_cast<char>(c));
        if (glyph < 0 || !rows) continue;
        int width = 5 * scale + 2, height = 7 * scale + 2;
        std::vector<u8> cell(static_cast<size_t>(width) * height, kEmptyCoverage);
        auto dot = [&](int x, int y) {
            int dx = x / scale, dy = y / scale;
            return x >= 0 && y >= 0 && dx < 5 && dy < 7 && (rows[dy] & (0x10 >> dx));
        };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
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
        le::Writer r(font.records, glyph * 7);
        r.write_u32(offset);
        r.write_u8(top);
        r.write_u8(height);
        r.write_u8(width);
    }
    font.pixels.resize(kFontPixelBytes, kEmptyCoverage);
    return font;
}

}  // namespace forge
