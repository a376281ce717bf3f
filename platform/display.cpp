// The display, common to both backends: surfaces are pictures in memory, a
// flip swaps the front and back buffers, and the gamma ramp is applied in
// software when the backend shows the front buffer. The backends only list
// the displays and put the finished picture on the screen (or into files).
#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/backend.h"
#include "platform/headless.h"

namespace plat {

// A picture in memory of `height` rows of `pitch` bytes. Pointers to it stay usable only while
// `display.surfaces` still owns it, and every public call checks that with `known` before touching
// it.
struct Surface {
    int width = 0;
    int height = 0;
    // Taken from the display mode when the surface is made: 16, 24 or 32 bits. `blit` refuses to
    // copy between surfaces whose depths differ.
    u32 bits = 16;
    // Bytes per row, from `pitch_for`. It is always larger than width times bytes per pixel, so
    // rows must be stepped by `pitch`.
    u32 pitch = 0;
    std::vector<u8> pixels;
    bool has_key = false;
    // Already masked to the colour bits by `set_key_colour`. `blit` compares it with source pixels
    // only when `has_key` is set and the caller asks for the key.
    u32 key = 0;
    bool locked = false;
    // Set by `headless::lose_surfaces`. `lock`, `blit` and `flip` answer Lost until
    // `restore_surfaces` clears it and zeroes the pixels.
    bool lost = false;
    Surface* back = nullptr;  // set on the front buffer only
    // A back buffer is freed only with its front buffer; `release_surface` on the back buffer
    // itself does nothing.
    bool is_back = false;
};

namespace {

// The one display of the process. Surfaces are owned here and handed out as raw pointers; the ramp
// and the conversion tables feed `render_screen`.
struct DisplayState {
    bool open = false;
    u32 mode_bits = 0;
    std::vector<std::unique_ptr<Surface>> surfaces;
    // Null when there is no primary. `create_primary` fails while it is set, so there is at most
    // one front buffer.
    Surface* front = nullptr;
    // Red, green and blue ramps of 256 entries each, in that order. Only the high byte of each
    // entry affects the picture.
    u16 ramp[768];
    // Set by an unlock or a blit into the front buffer, and by `mark_screen_changed`. `show_now`
    // clears it.
    bool front_changed = false;
    // Makes mode setting, creation, lock, flip, blit and restore fail. `close_display` leaves it
    // as it is; only `reset_display` clears it.
    bool gone = false;
    u32 refused_bits = 0;  // a depth the display refuses from now on (tests)
    // The display belongs to the thread that opened it (the game's main
    // thread); waits on other threads never show the screen.
    std::thread::id owner;
    // Pixel to 0x00RRGGBB with the ramp applied: one table for 16-bit
    // pictures, three channel tables for 24 and 32 bits.
    bool tables_valid = false;
    // Worked out by `build_tables`. It lets `render_screen` copy pixels without table lookups.
    bool identity = true;  // the ramp leaves every level as it is
    // The depth the tables were built for. `render_screen` rebuilds them when the front buffer's
    // depth differs.
    u32 table_bits = 0;
    // Filled only for 16-bit pictures: one entry per possible pixel value, 65536 in all.
    std::vector<u32> table16;
    u32 table_r[256], table_g[256], table_b[256];
};

DisplayState display;

// Entry i of each channel becomes i << 8, so its high byte is i. For example, level 200 is stored
// as 0xC800.
void identity_ramp(u16* ramp) {
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) ramp[c * 256 + i] = static_cast<u16>(i << 8);
}

const DisplayHardware& hardware() { return options().display; }

// 16-bit formats follow the hardware layout (555 or 565). Every other depth gets the
// 8-bit-per-channel masks used for 24 and 32 bits.
PixelFormat format_for(u32 bits) {
    PixelFormat f;
    f.bits_per_pixel = bits;
    if (bits == 16) {
        if (hardware().layout555) {
            f.red_mask = 0x7C00;
            f.green_mask = 0x03E0;
        } else {
            f.red_mask = 0xF800;
            f.green_mask = 0x07E0;
        }
        f.blue_mask = 0x001F;
    } else {
        f.red_mask = 0xFF0000;
        f.green_mask = 0x00FF00;
        f.blue_mask = 0x0000FF;
    }
    return f;
}

// Only 16, 24 and 32 can be accepted, and each only when the hardware description enables that
// depth.
bool depth_accepted(u32 bits) {
    const DisplayHardware& h = hardware();
    return (bits == 16 && h.depth16) || (bits == 24 && h.depth24) || (bits == 32 && h.depth32);
}

// Rows are padded, as display memory often is, so that code which assumes
// pitch == width x bytes shows its fault in tests.
u32 pitch_for(int width, u32 bits) {
    // Example: width 640 at 16 bits gives a row of 1280 bytes, rounded up to a multiple of 16
    // (1280), plus 16, so the pitch is 1296. Width 3 at 24 bits gives 9 bytes, then 16, then 32.
    u32 row = static_cast<u32>(width) * (bits / 8);
    return (row + 15) / 16 * 16 + 16;
}

// The new surface has the current mode depth and zeroed pixels. Its pointer stays valid until
// `drop_surface`, `set_display_mode` or `close_display` clears the list.
Surface* make_surface(int width, int height) {
    auto surface = std::make_unique<Surface>();
    surface->width = width;
    surface->height = height;
    surface->bits = display.mode_bits;
    surface->pitch = pitch_for(width, surface->bits);
    // The pitch-by-height product is computed in `size_t`.
    surface->pixels.assign(static_cast<size_t>(surface->pitch) * height, 0);
    Surface* raw = surface.get();
    display.surfaces.push_back(std::move(surface));
    return raw;
}

// Erasing the owning pointer frees the surface. A pointer not in the list is ignored.
void drop_surface(Surface* surface) {
    auto it = std::find_if(display.surfaces.begin(), display.surfaces.end(),
                           [&](const std::unique_ptr<Surface>& s) { return s.get() == surface; });
    if (it != display.surfaces.end()) display.surfaces.erase(it);
}

// A linear search, so a pointer whose surface was already freed is reported unknown rather than
// used.
bool known(const Surface* surface) {
    for (const auto& s : display.surfaces)
        if (s.get() == surface) return true;
    return false;
}

// Widens 5 bits to 8 by repeating the top bits in the low bits: 31 becomes 248 | 7 = 255, and 16
// becomes 128 | 4 = 132.
u8 expand5(u32 v) { return static_cast<u8>((v << 3) | (v >> 2)); }
// Same for 6 bits: 63 becomes 252 | 3 = 255, and 32 becomes 128 | 2 = 130.
u8 expand6(u32 v) { return static_cast<u8>((v << 2) | (v >> 4)); }

void build_tables(u32 bits) {
    const u16* ramp = display.ramp;
    // Only the high byte of an entry counts.
    display.identity = true;
    // Identity holds when every entry's high byte equals its index within its channel. For
    // example, entry 300 is green level 44 and must have high byte 44.
    for (int i = 0; i < 768; ++i) display.identity = display.identity && (ramp[i] >> 8) == (i & 255);
    for (int i = 0; i < 256; ++i) {
        // Each channel table already holds the ramped level shifted into its place in 0x00RRGGBB,
        // so a pixel is three lookups joined with OR.
        display.table_r[i] = static_cast<u32>(ramp[i] >> 8) << 16;
        display.table_g[i] = static_cast<u32>(ramp[256 + i] >> 8) << 8;
        display.table_b[i] = static_cast<u32>(ramp[512 + i] >> 8);
    }
    if (bits == 16) {
        display.table16.resize(65536);
        bool l555 = hardware().layout555;
        for (u32 v = 0; v < 65536; ++v) {
            // Blue is the low 5 bits in both layouts.
            u8 r, g, b = expand5(v & 31);
            if (l555) {
                r = expand5((v >> 10) & 31);
                g = expand5((v >> 5) & 31);
            } else {
                // In 565, red is the top 5 bits and green is 6 bits.
                r = expand5(v >> 11);
                g = expand6((v >> 5) & 63);
            }
            display.table16[v] = display.table_r[r] | display.table_g[g] | display.table_b[b];
        }
    }
    display.table_bits = bits;
    // `open_display`, `set_display_mode` and `set_gamma_ramp` clear this flag to force a rebuild
    // at the next render.
    display.tables_valid = true;
}

void show_now() {
    // The flag is cleared even when nothing is open, so a change made without a display is not
    // shown later.
    display.front_changed = false;
    if (display.open && display.front) detail::current_ops().show_screen();
}

void show_if_changed() {
    // Installed as the represent hook. Calls from any thread but the owner leave the flag set for
    // the owner to show.
    if (display.front_changed && std::this_thread::get_id() == display.owner) show_now();
}

}  // namespace

// Items are separated by commas, with no blanks trimmed; "565,32" gives 16 and 32 bits in the 565
// layout. The gamma flag is carried over from `*out`, and `*out` is left untouched on any error.
bool parse_display_list(const std::string& text, DisplayHardware* out, std::string* error) {
    DisplayHardware h;
    h.depth16 = h.depth24 = h.depth32 = false;
    h.gamma = out->gamma;
    bool any = false, has565 = false, has555 = false;
    size_t start = 0;
    // The loop runs while `start <= size`, so an empty text or a trailing comma yields an empty
    // item, which is rejected as unknown: "24," fails.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        if (item == "565") {
            has565 = true;
            h.depth16 = true;
        } else if (item == "555") {
            has555 = true;
            h.depth16 = true;
            h.layout555 = true;
        } else if (item == "24") {
            h.depth24 = true;
        } else if (item == "32") {
            h.depth32 = true;
        } else {
            if (error) *error = "unknown display depth '" + item + "' (565, 555, 24 or 32)";
            return false;
        }
        any = true;
        start = end + 1;
        // The last item has no comma after it, so this ends the loop.
        if (end == text.size()) break;
    }
    if (!any) {
        if (error) *error = "the display list is empty";
        return false;
    }
    if (has565 && has555) {
        if (error) *error = "the 16-bit mode is either 565 or 555, not both";
        return false;
    }
    *out = h;
    return true;
}

std::vector<std::string> list_displays() { return detail::current_ops().list_displays(); }

// Any open display is closed first, freeing its surfaces. The mode stays 0, so no surface can be
// made until `set_display_mode`.
bool open_display(int index) {
    close_display();
    if (!detail::current_ops().open_display(index)) return false;
    display.open = true;
    // `show_if_changed` compares against this thread.
    display.owner = std::this_thread::get_id();
    display.mode_bits = 0;
    identity_ramp(display.ramp);
    display.tables_valid = false;
    set_represent_hook(show_if_changed);
    return true;
}

// Frees every surface. The gone flag and the refused depth survive (see `reset_display`).
void close_display() {
    if (!display.open) return;
    display.surfaces.clear();
    display.front = nullptr;
    display.open = false;
    display.front_changed = false;
    set_represent_hook(nullptr);
    detail::current_ops().close_display();
}

bool display_open() { return display.open; }

bool set_display_mode(u32 bits) {
    // `refused_bits` of 0 never equals an accepted depth, so 0 refuses nothing.
    if (!display.open || display.gone || !depth_accepted(bits) || bits == display.refused_bits) return false;
    // A new mode makes every surface of the old one useless.
    display.surfaces.clear();
    display.front = nullptr;
    display.mode_bits = bits;
    display.tables_valid = false;
    return true;
}

u32 display_mode_bits() { return display.mode_bits; }

// Makes two screen-sized surfaces of the current depth. `back` may be null when the caller wants
// only the front.
DisplayResult create_primary(Surface** front, Surface** back) {
    if (!display.open || display.gone || display.mode_bits == 0 || display.front) return DisplayResult::Failed;
    Surface* f = make_surface(kScreenWidth, kScreenHeight);
    Surface* b = make_surface(kScreenWidth, kScreenHeight);
    f->back = b;
    b->is_back = true;
    display.front = f;
    *front = f;
    if (back) *back = b;
    return DisplayResult::Ok;
}

DisplayResult create_surface(int width, int height, Surface** out) {
    // Each side must be between 1 and 8192.
    if (!display.open || display.gone || display.mode_bits == 0 || width <= 0 || height <= 0 || width > 8192 ||
        height > 8192)
        return DisplayResult::Failed;
    *out = make_surface(width, height);
    return DisplayResult::Ok;
}

void release_surface(Surface* surface) {
    if (!surface || !known(surface)) return;
    // Releasing the front buffer also frees its back buffer and leaves the display without a
    // primary.
    if (surface == display.front) {
        if (surface->back) drop_surface(surface->back);
        display.front = nullptr;
    }
    if (surface->is_back) return;  // released with its front buffer
    drop_surface(surface);
}

PixelFormat surface_format(const Surface* surface) {
    if (!surface || !known(surface)) return {};
    return format_for(surface->bits);
}

DisplayResult lock(Surface* surface, u8** pixels, u32* pitch) {
    if (!surface || !known(surface) || display.gone || surface->locked) return DisplayResult::Failed;
    // The Failed checks come first, so a lost surface that is also locked reports Failed.
    if (surface->lost) return DisplayResult::Lost;
    surface->locked = true;
    *pixels = surface->pixels.data();
    *pitch = surface->pitch;
    return DisplayResult::Ok;
}

void unlock(Surface* surface) {
    if (!surface || !known(surface) || !surface->locked) return;
    surface->locked = false;
    // A changed front buffer is shown at the next represent on the owner thread.
    if (surface == display.front) display.front_changed = true;
}

DisplayResult flip(Surface* front) {
    if (!front || front != display.front || display.gone || front->locked || front->back->locked)
        return DisplayResult::Failed;
    if (front->lost || front->back->lost) return DisplayResult::Lost;
    // Swapping the vectors exchanges the pictures without copying. Both surfaces keep their roles
    // and pitches, since they have the same size.
    std::swap(front->pixels, front->back->pixels);
    // A flip shows at once, whatever thread calls it.
    show_now();
    return DisplayResult::Ok;
}

DisplayResult blit(Surface* dst, int x, int y, Surface* src, int sx, int sy, int w, int h, bool use_key) {
    if (!dst || !src || !known(dst) || !known(src) || display.gone || dst->locked || src->locked)
        return DisplayResult::Failed;
    if (dst->lost || src->lost) return DisplayResult::Lost;
    // There is no clipping: any part outside either surface fails the whole blit, as does a depth
    // mismatch.
    if (dst->bits != src->bits || w <= 0 || h <= 0 || x < 0 || y < 0 || sx < 0 || sy < 0 ||
        x + w > dst->width || y + h > dst->height || sx + w > src->width || sy + h > src->height)
        return DisplayResult::Failed;
    u32 bytes = src->bits / 8;
    for (int row = 0; row < h; ++row) {
        const u8* s = src->pixels.data() + static_cast<size_t>(sy + row) * src->pitch + sx * bytes;
        u8* d = dst->pixels.data() + static_cast<size_t>(y + row) * dst->pitch + x * bytes;
        // Copying within one surface uses `memmove` for each row and ignores the key.
        if (src == dst) {
            std::memmove(d, s, static_cast<size_t>(w) * bytes);
        } else if (!use_key || !src->has_key) {
            std::memcpy(d, s, static_cast<size_t>(w) * bytes);
        } else {
            for (int i = 0; i < w; ++i, s += bytes, d += bytes) {
                // The pixel is read as little-endian from 2 or 3 bytes. The pad byte of a 32-bit
                // pixel is never read, which matches the 24-bit mask `set_key_colour` stores.
                u32 v = s[0] | (static_cast<u32>(s[1]) << 8);
                if (bytes >= 3) v |= static_cast<u32>(s[2]) << 16;
                if (v == src->key) continue;
                std::memcpy(d, s, bytes);
            }
        }
    }
    // Blits into the back buffer are shown by the next flip instead.
    if (dst == display.front) display.front_changed = true;
    return DisplayResult::Ok;
}

void set_key_colour(Surface* surface, u32 key) {
    if (!surface || !known(surface)) return;
    surface->has_key = true;
    // A key is compared with the colour bits only (never a 32-bit pad byte).
    surface->key = surface->bits == 16 ? (key & 0xFFFF) : (key & 0xFFFFFF);
}

bool restore_surfaces() {
    if (!display.open || display.gone) return false;
    for (auto& s : display.surfaces) {
        if (!s->lost) continue;
        s->lost = false;
        // A restored surface comes back black, so the game must redraw it. Surfaces that were not
        // lost keep their pixels.
        std::fill(s->pixels.begin(), s->pixels.end(), u8(0));
    }
    return true;
}

bool gamma_supported() { return display.open && hardware().gamma; }

void get_gamma_ramp(u16 ramp[768]) {
    // When no display is open, the stored ramp is reset first, so the caller gets the identity
    // ramp.
    if (!display.open) identity_ramp(display.ramp);
    std::memcpy(ramp, display.ramp, sizeof display.ramp);
}

void set_gamma_ramp(const u16 ramp[768]) {
    // Ignored when the hardware has no gamma, or when no display is open.
    if (!gamma_supported()) return;
    std::memcpy(display.ramp, ramp, sizeof display.ramp);
    display.tables_valid = false;
    // Fades never present by themselves: every ramp change is shown at once.
    show_now();
}

bool read_screen(u32* out, int out_pitch_pixels) { return detail::render_screen(out, out_pitch_pixels); }

namespace detail {

// A row of the front buffer as 0x00RRGGBB with the identity ramp: each
// channel widened by repeating its top bits, as the ramp tables do. The
// channels are worked out as 16-bit halves of the result (red; green and
// blue), which the compiler vectorises eight pixels at a time.
template <bool k555>
void expand16_row(const u8* __restrict row, u32* __restrict o) {
    u16 red[kScreenWidth], green_blue[kScreenWidth];
    for (int x = 0; x < kScreenWidth; ++x) {
        u16 v;
        std::memcpy(&v, row + 2 * x, 2);
        if constexpr (k555) {
            // 555: red bits 10–14 go to bits 3–7 and its top three bits fill bits 0–2. Example:
            // 0x7C00 gives 0xF8 | 7 = 0xFF.
            red[x] = static_cast<u16>(((v >> 7) & 0xF8) | ((v >> 12) & 7));
            // Green (bits 5–9) is widened the same way into the high byte; blue (bits 0–4) is
            // widened into the low byte.
            green_blue[x] = static_cast<u16>(((((v >> 2) & 0xF8) | ((v >> 7) & 7)) << 8) | ((v << 3) & 0xF8) | ((v >> 2) & 7));
        } else {
            // 565: red is bits 11–15, and `v >> 13` supplies its top three bits again.
            red[x] = static_cast<u16>(((v >> 8) & 0xF8) | (v >> 13));
            // Green is 6 bits (5–10), so two bits are repeated. The result matches the `expand6`
            // and `expand5` values of the table path.
            green_blue[x] = static_cast<u16>(((((v >> 3) & 0xFC) | ((v >> 9) & 3)) << 8) | ((v << 3) & 0xF8) | ((v >> 2) & 7));
        }
    }
    // `green_blue` forms the low 16 bits and red goes to bits 16–23.
    for (int x = 0; x < kScreenWidth; ++x) o[x] = static_cast<u32>(green_blue[x]) | static_cast<u32>(red[x]) << 16;
}

// Stored bytes run blue, green, red.
void copy24_row(const u8* __restrict row, u32* __restrict o) {
    for (int x = 0; x < kScreenWidth; ++x)
        o[x] = static_cast<u32>(row[3 * x]) | static_cast<u32>(row[3 * x + 1]) << 8 | static_cast<u32>(row[3 * x + 2]) << 16;
}

void copy32_row(const u8* __restrict row, u32* __restrict o) {
    for (int x = 0; x < kScreenWidth; ++x) {
        u32 v;
        std::memcpy(&v, row + 4 * x, 4);
        // The mask drops the pad byte.
        o[x] = v & 0xFFFFFFu;
    }
}

// `out_pitch` is counted in u32 pixels. The result is false when nothing is open or there is no
// primary.
bool render_screen(u32* out, int out_pitch) {
    const Surface* f = display.front;
    if (!display.open || !f) return false;
    // Rebuilt after a ramp or mode change, or when the front depth differs from the tables.
    if (!display.tables_valid || display.table_bits != f->bits) build_tables(f->bits);
    const bool l555 = hardware().layout555;
    for (int y = 0; y < kScreenHeight; ++y) {
        const u8* row = f->pixels.data() + static_cast<size_t>(y) * f->pitch;
        u32* o = out + static_cast<size_t>(y) * out_pitch;
        if (display.identity && f->bits == 16) {
            l555 ? expand16_row<true>(row, o) : expand16_row<false>(row, o);
        } else if (display.identity && f->bits == 32) {
            copy32_row(row, o);
        } else if (display.identity && f->bits == 24) {
            copy24_row(row, o);
        } else if (f->bits == 16) {
            const u32* t = display.table16.data();
            // The two pixel bytes are read as little-endian to index the 65536-entry table.
            for (int x = 0; x < kScreenWidth; ++x) o[x] = t[row[2 * x] | (row[2 * x + 1] << 8)];
        } else {
            // 24- and 32-bit pixels both keep blue, green and red in their first three bytes. Only
            // the step differs (3 or 4).
            u32 step = f->bits / 8;
            const u8* p = row;
            for (int x = 0; x < kScreenWidth; ++x, p += step)
                o[x] = display.table_r[p[2]] | display.table_g[p[1]] | display.table_b[p[0]];
        }
    }
    return true;
}

bool display_hardware_gamma() { return hardware().gamma; }

void reset_display() {
    close_display();
    // `close_display` keeps these two test settings; only a reset clears them.
    display.gone = false;
    display.refused_bits = 0;
}

void mark_screen_changed() { display.front_changed = true; }

}  // namespace detail

namespace headless {

void lose_surfaces() {
    // Every surface is marked, the primary included. The pixels stay until `restore_surfaces`
    // zeroes them.
    for (auto& s : display.surfaces) s->lost = true;
}

void set_display_gone(bool gone) { display.gone = gone; }

void refuse_display_depth(u32 bits) { display.refused_bits = bits; }

}  // namespace headless

}  // namespace plat
