// Generated 16-bit (5-6-5) pictures for the data writers: fills, gradients,
// frames and text in a small built-in bitmap font, so that every picture of
// the demo data says what it is.
#pragma once

#include <string>
#include <vector>

#include "tools/forge/bytes.h"

namespace forge {

constexpr u16 rgb565(u32 r, u32 g, u32 b) { return static_cast<u16>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<u16> pixels;

    Picture() = default;
    Picture(int w, int h, u16 fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    u16& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    void put(int x, int y, u16 v) {
        if (x >= 0 && y >= 0 && x < width && y < height) at(x, y) = v;
    }
    void fill_rect(int x, int y, int w, int h, u16 v);
    void frame_rect(int x, int y, int w, int h, u16 v);
    // A vertical gradient from one colour to another (8-bit channels).
    void gradient(u32 top_rgb, u32 bottom_rgb);
    // Text in the 5x7 font, each dot scale x scale pixels; returns the width drawn.
    int text(int x, int y, const std::string& s, u16 colour, int scale = 1);
    Bytes bytes() const;
};

// The built-in 5x7 font: 7 rows of 5 bits (bit 4 leftmost) for a character;
// lower-case letters use the upper-case shapes; null for a character it lacks.
const u8* bitmap_glyph(char c);

}  // namespace forge
