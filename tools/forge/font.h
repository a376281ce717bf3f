// Writer of the game's fonts: 247 glyph records of 7 bytes (u32 offset into
// the pixel bytes, u8 top row, u8 row count, u8 width) and 74100 coverage
// bytes (0-16 a shade of the text colour ramp, 17 and up empty).
#pragma once

#include "tools/forge/bytes.h"

namespace forge {

constexpr u32 kFontGlyphCount = 247;
constexpr u32 kFontPixelBytes = 74100;
constexpr u8 kEmptyCoverage = 17;

struct FontItems {
    Bytes pixels;   // kFontPixelBytes
    Bytes records;  // kFontGlyphCount x 7
};

// The glyph number of a character in the game's fonts; -1 when it has none.
int glyph_of_char(unsigned char c);

// A legible font from the built-in bitmap font, each dot scale x scale
// pixels at full shade with a dark outline, standing `top` rows down a line.
FontItems build_font(int scale, u8 top);

}  // namespace forge
