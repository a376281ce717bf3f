// Screen pictures as PNG files through libpng: 8-bit RGB at a fast
// compression level, since a headless run may write a frame for every
// present.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace plat {

namespace {

// libpng reports errors by a long jump; everything below lives in plain C
// objects so that nothing with a destructor is skipped by it.
bool write_rows(FILE* file, int width, int height, const u32* pixels, int pitch, u8* rgb) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Level 1 with the Up filter: a few kilobytes for a game picture at a
    // fraction of the default settings' time.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // Each row to red, green, blue bytes here, in a loop the compiler
    // vectorises, rather than by libpng's byte-wise transformations.
    for (int y = 0; y < height; ++y) {
        const u32* row = pixels + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            rgb[3 * x] = static_cast<u8>(row[x] >> 16);
            rgb[3 * x + 1] = static_cast<u8>(row[x] >> 8);
            rgb[3 * x + 2] = static_cast<u8>(row[x]);
        }
        png_write_row(png, rgb);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png(const std::string& path, int width, int height, const u32* pixels, int pitch) {
    if (width <= 0 || height <= 0 || !pixels || pitch < width) return false;
    std::vector<u8> rgb(static_cast<size_t>(width) * 3);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = write_rows(f, width, height, pixels, pitch, rgb.data());
    return std::fclose(f) == 0 && ok;
}

}  // namespace plat
