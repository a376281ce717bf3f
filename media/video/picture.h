// Decoded pictures (planar YUV 4:2:0 with an optional alpha plane) and their
// conversion into the pixel layouts of the display's surfaces.
#pragma once

#include <memory>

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

// Converts the pictures of one video into surfaces through libswscale
// (BT.601, limited or full range as the picture says), keeping its contexts
// and scratch memory from one frame to the next. 24- and 32-bit surfaces are
// written straight; 16-bit layouts take the library's 32-bit output and drop
// each channel's low bits, since its own 16-bit output is always dithered.
// Chroma is taken from the nearest sample, never interpolated, so a
// rectangle comes out as the same pixels of the whole picture.
class PictureConverter {
   public:
    PictureConverter();
    ~PictureConverter();
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    // Converts the `area` of the picture into the surface with its top left
    // at (x, y). The area is clipped to the picture and the result to the
    // surface, so nothing is read or written outside either. Returns the
    // rectangle written on the surface (w or h 0: nothing, also when the
    // library cannot convert).
    Rect convert(const PictureView& picture, Rect area, const Surface& target, i32 x, i32 y);

   private:
    struct State;
    std::unique_ptr<State> state_;
};

// The same through a converter of its own (for one-off conversions).
Rect convert_picture(const PictureView& picture, Rect area, const Surface& target, i32 x, i32 y);

// 32-bit pixels 0x??RRGGBB to a 16-bit layout (Rgb565 or Rgb555), each
// channel truncated to its bits.
void pack_16bit(const u32* pixels, u16* out, i32 count, PixelLayout layout);

}  // namespace media
