// A small PNG writer: 8-bit RGB, no filter, the image data in stored
// (uncompressed) deflate blocks. Big, but simple and exact; the frames it
// writes are for people and tests to look at.
#include "platform/png.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace plat {
namespace png {

namespace {

struct CrcTable {
    u32 entries[256];
    CrcTable() {
        for (u32 n = 0; n < 256; ++n) {
            u32 c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
    }
};

}  // namespace

u32 crc32(const u8* data, size_t size, u32 crc) {
    static const CrcTable table;
    u32 c = crc ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table.entries[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

u32 adler32(const u8* data, size_t size, u32 adler) {
    u32 a = adler & 0xFFFF, b = adler >> 16;
    while (size > 0) {
        // 5552 bytes is the most that cannot overflow before the modulo.
        size_t n = size < 5552 ? size : 5552;
        size -= n;
        while (n--) {
            a += *data++;
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

}  // namespace png

namespace {

void put_be32(std::vector<u8>& out, u32 v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<u8>(v >> (8 * i)));
}

void put_chunk(std::vector<u8>& out, const char type[4], const std::vector<u8>& data) {
    put_be32(out, static_cast<u32>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_be32(out, png::crc32(out.data() + start, out.size() - start));
}

}  // namespace

bool write_png(const std::string& path, int width, int height, const u32* pixels, int pitch) {
    if (width <= 0 || height <= 0 || !pixels) return false;
    // The raw image: each row starts with filter type 0.
    size_t row_bytes = 1 + static_cast<size_t>(width) * 3;
    std::vector<u8> raw(row_bytes * height);
    for (int y = 0; y < height; ++y) {
        u8* r = raw.data() + y * row_bytes;
        *r++ = 0;
        const u32* p = pixels + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            *r++ = static_cast<u8>(p[x] >> 16);
            *r++ = static_cast<u8>(p[x] >> 8);
            *r++ = static_cast<u8>(p[x]);
        }
    }
    // zlib stream: header, stored blocks of at most 65535 bytes, Adler-32.
    std::vector<u8> z;
    z.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
    z.push_back(0x78);
    z.push_back(0x01);
    size_t done = 0;
    do {
        size_t n = raw.size() - done < 65535 ? raw.size() - done : 65535;
        bool last = done + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<u8>(n));
        z.push_back(static_cast<u8>(n >> 8));
        z.push_back(static_cast<u8>(~n));
        z.push_back(static_cast<u8>(~n >> 8));
        z.insert(z.end(), raw.begin() + done, raw.begin() + done + n);
        done += n;
    } while (done < raw.size());
    put_be32(z, png::adler32(raw.data(), raw.size()));

    std::vector<u8> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<u8> ihdr;
    put_be32(ihdr, static_cast<u32>(width));
    put_be32(ihdr, static_cast<u32>(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    put_chunk(out, "IHDR", ihdr);
    put_chunk(out, "IDAT", z);
    put_chunk(out, "IEND", {});

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace plat
