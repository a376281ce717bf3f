// Decoded pictures (planar YUV 4:2:0 with an optional alpha plane) and their
// conversion into the pixel layouts of the display's surfaces.
#pragma once

#include "platform/types.h"

namespace media {

// Planes 0-3: Y, U (Cb), V (Cr), A. U and V have half the width and height
// (rounded up); A, when present, the full size.
struct PictureView {
    const u8* planes[4] = {};
    i32 strides[4] = {};
    i32 width = 0, height = 0;
    bool has_alpha = false;
    bool full_range = false;  // Y and chroma over 0-255; otherwise Y 16-235, chroma 16-240
};

// The surface layouts a frame is copied into. 16-bit pixels are little-endian
// u16 values; 24-bit pixels are the bytes blue, green, red; 32-bit pixels are
// little-endian u32 values 0xAARRGGBB, with A taken from the alpha plane
// (255 without one). 16- and 24-bit copies drop alpha.
enum class PixelLayout : u8 { Rgb565, Rgb555, Rgb24, Rgb32 };

int bytes_per_pixel(PixelLayout layout);

// A locked surface: its memory, the bytes from one row to the next, its size
// in pixels and its layout.
struct Surface {
    u8* pixels = nullptr;
    i32 pitch = 0;
    i32 width = 0, height = 0;
    PixelLayout layout = PixelLayout::Rgb565;
};

struct Rect {
    i32 x = 0, y = 0, w = 0, h = 0;
};

// Converts the `area` of the picture into the surface with its top left at
// (x, y). The area is clipped to the picture and the result to the surface,
// so nothing is read or written outside either. Returns the rectangle written
// on the surface (w or h 0: nothing).
Rect convert_picture(const PictureView& picture, Rect area, const Surface& target, i32 x, i32 y);

// One pixel through the same arithmetic (8-bit red, green, blue).
void yuv_to_rgb(u8 y, u8 u, u8 v, bool full_range, u8* r, u8* g, u8* b);

}  // namespace media
