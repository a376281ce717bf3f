/*
 * Draws into menu_picture, the menu screens' 16-bit picture, and leaves reaching the screen to
 * separate blit calls. Callers erase a frame's box from menu_background, draw a frame or text over
 * it, then blit that box or an area to the back buffer. Sprite frames are read from a pool at a
 * set offset, bounded by the menu set's recorded size or by the block that holds the pool, and
 * clipped to 1024 x 600. Text uses the font's glyph records, checked before use, with kerning, an
 * outline and darkening around the shapes, while the save thumbnail is built from the room view.
 */
#include "shell/menu_drawing.h"

#include <algorithm>
#include <cstring>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/view.h"
#include "platform/little_endian.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "shell/menu_graphics.h"
#include "shell/saves.h"

namespace {

constexpr u8 kOpeningQuote = 18;
constexpr int kGlyphGridWidth = 56;
constexpr int kGlyphGridRows = 28;
constexpr u8 kLastShade = 16;
// Written only into draw_glyph's row copy; it lies above kLastShade, so it is never taken for a
// shade.
constexpr u8 kOutline = 0xFE;  // a transparent pixel beside a shade-0 pixel

using MenuFrame = SpriteFrame;

// How many bytes the set at pool + set may use: a menu set its own size,
// anything else up to the end of the block that holds it.
u32 set_bytes(const u8* pool, u32 set) {
    // An offset not found in menu_set_offset falls back to the block bound, even inside menu_pool.
    if (pool && pool == menu_pool)
        for (u32 k = 0; k < MENU_SETS; ++k)
            if (menu_set_offset[k] == set) return menu_set_bytes[k];
    return sprite_data_bytes(pool, set);
}

bool read_frame(const u8* pool, u32 set, u16 frame, MenuFrame* out) {
    u32 bytes = set_bytes(pool, set);
    // Fewer than 2 usable bytes count as no frame.
    return bytes >= 2 && read_sprite_frame(pool + set, bytes, frame, out);
}

// The frame's box moved by (dx, dy) and clipped to the picture; false when
// nothing of it is left.
bool clipped_box(const MenuFrame& f, i32 dx, i32 dy, i32* x0, i32* x1, i32* y0, i32* y1) {
    *x0 = std::max<i32>(f.x + dx, 0);
    *x1 = std::min<i32>(f.x + f.width - 1 + dx, kMenuWidth - 1);
    *y0 = std::max<i32>(f.top + dy, 0);
    *y1 = std::min<i32>(f.last_row + dy, kMenuHeight - 1);
    // Example: a frame at x = 1020, 10 wide, dx 0, gives x0 = 1020 and x1 = 1023; at x = 1030, x0
    // ends above x1 and nothing is left. last_row is inclusive.
    return *x0 <= *x1 && *y0 <= *y1;
}

// Green starts at bit 5 in both 16-bit layouts; red's shift and all masks come from the current
// layout, so these helpers serve 565 and 555 alike.
inline u32 red_of(u16 p) { return (p & red_mask) >> red_shift; }
inline u32 green_of(u16 p) { return (p & green_mask) >> 5; }
inline u32 blue_of(u16 p) { return p & blue_mask; }
inline u16 pack(u32 r, u32 g, u32 b) {
    return static_cast<u16>(((r << red_shift) & red_mask) | ((g << 5) & green_mask) | (b & blue_mask));
}

// Every channel times a factor, truncated.
u16 scale_pixel(u16 p, f32 factor) {
    // Truncation takes small channels to 0: 31 x 0.8 = 24.8 gives 24, and 1 x 0.99 gives 0.
    auto scaled = [&](u32 c) { return static_cast<u32>(static_cast<f32>(c) * factor); };
    return pack(scaled(red_of(p)), scaled(green_of(p)), scaled(blue_of(p)));
}

struct MenuGlyph {
    const u8* pixels = nullptr;
    i32 top = 0, rows = 0, width = 0;
};

// A glyph record, checked as the text layer checks it: one whose pixels leave
// the font draws nothing.
MenuGlyph glyph_of(u8 font, i32 glyph) {
    MenuGlyph g;
    // A font other than 0 or 1, or a glyph out of range, yields width 0 and no pixels.
    if (font > 1 || glyph < 0 || glyph >= static_cast<i32>(kFontGlyphs)) return g;
    le::Reader r(glyph_table[font] + glyph * kGlyphRecordBytes, kGlyphRecordBytes);
    u32 offset = r.u32_at(0);
    i32 top = r.u8_at(4), rows = r.u8_at(5), width = r.u8_at(6);
    // The clamped width is kept even when the checks below reject the record, so a rejected glyph
    // still advances the pen and only its drawing is skipped.
    g.width = std::min(width, kGlyphGridWidth);
    // The pixel bound is summed in 64 bits so a large offset cannot wrap below kGlyphPixelBytes;
    // the rows must also fit the 28-row grid.
    if (width > kGlyphGridWidth || top + rows > kGlyphGridRows ||
        static_cast<u64>(offset) + static_cast<u64>(rows) * width > kGlyphPixelBytes)
        return g;
    g.pixels = glyph_pixels[font] + offset;
    g.top = top;
    g.rows = rows;
    return g;
}

void draw_glyph(const MenuGlyph& g, i32 x, i32 y, const u16* ramp) {
    if (!g.pixels) return;
    // g.width is at most kGlyphGridWidth, so each copied row fits this buffer.
    u8 row_pixels[kGlyphGridWidth];
    for (i32 row = 0; row < g.rows; ++row) {
        i32 py = y + g.top + row;
        if (py < 0 || py >= kMenuHeight) continue;
        const u8* src = g.pixels + row * g.width;
        std::memcpy(row_pixels, src, static_cast<size_t>(g.width));
        // The outline: transparent pixels right beside a shade-0 pixel.
        for (i32 col = 2; col <= g.width - 3; ++col)
            if (src[col] > kLastShade && (src[col - 1] == 0 || src[col + 1] == 0)) row_pixels[col] = kOutline;
        u16* line = menu_picture + py * kMenuWidth;
        for (i32 col = 0; col < g.width; ++col) {
            i32 px = x + col;
            if (px < 0 || px >= kMenuWidth) continue;
            // Shade 0 dims the picture to 80% and outline pixels to 99%, while shades 1-16 blend
            // in the ramp colour; other bytes above 16 leave the picture unchanged.
            u8 b = row_pixels[col];
            if (b == kOutline)
                line[px] = scale_pixel(line[px], 0.99f);
            else if (b == 0)
                line[px] = scale_pixel(line[px], 0.8f);
            else if (b <= kLastShade) {
                // Weights are thousandths shared between the ramp colour and the picture, so shade
                // 16's weight of 1000 gives the ramp colour alone.
                u32 w = menu_text_weight(b);
                line[px] = blend_display_pixel(ramp[b], w, line[px], 1000 - w);
            }
        }
    }
}

}  // namespace

void erase_menu_frame(const u8* pool, u32 set, u16 frame, i32 dx, i32 dy) {
    MenuFrame f;
    i32 x0, x1, y0, y1;
    if (!menu_background || !read_frame(pool, set, frame, &f) || !clipped_box(f, dx, dy, &x0, &x1, &y0, &y1)) return;
    for (i32 y = y0; y <= y1; ++y)
        std::memcpy(menu_picture + y * kMenuWidth + x0, menu_background + y * kMenuWidth + x0,
                    static_cast<size_t>(x1 - x0 + 1) * 2);
}

void draw_menu_frame(const u8* pool, u32 set, u16 frame, i32 dx, i32 dy) {
    MenuFrame f;
    // A frame without runs draws nothing.
    if (!read_frame(pool, set, frame, &f) || !f.runs) return;
    const u8* p = f.runs;
    for (u32 k = 0; k < f.run_count; ++k) {
        le::Reader run(p, static_cast<size_t>(f.end - p));
        // Each run has x and y as 16-bit values, a kind byte and a count byte, then count entries
        // of 2 bytes (a colour) or, for kind 1, 3 bytes (a colour and its alpha).
        if (run.size() < 6) return;
        i32 x = run.u16_at(0) + dx, y = run.u16_at(2) + dy;
        u8 kind = run.u8_at(4);
        u32 count = run.u8_at(5);
        u32 step = kind == 1 ? 3 : 2;
        // A header or body that would pass f.end stops the whole frame, not just this run.
        if (!run.fits(6, static_cast<u64>(count) * step)) return;
        // The pointer moves past the run before the row is clipped, so runs above or below the
        // picture are skipped whole and the next run is read from the right place.
        p += 6 + count * step;
        if (y < 0 || y >= kMenuHeight) continue;
        u16* line = menu_picture + y * kMenuWidth;
        for (u32 i = 0; i < count; ++i) {
            i32 px = x + static_cast<i32>(i);
            if (px < 0 || px >= kMenuWidth) continue;
            u16 colour = run.u16_at(6 + i * step);
            line[px] = kind == 1 ? blend_alpha_pixel(colour, line[px], run.u8_at(6 + i * step + 2)) : colour;
        }
    }
}

void blit_menu_frame_rect(const u8* pool, u32 set, u16 frame, i32 dx, i32 dy) {
    MenuFrame f;
    i32 x0, x1, y0, y1;
    if (!read_frame(pool, set, frame, &f) || !clipped_box(f, dx, dy, &x0, &x1, &y0, &y1)) return;
    blit_menu_rect(static_cast<u16>(x0), static_cast<u16>(x1 - x0 + 1), static_cast<u16>(y0), static_cast<u16>(y1));
}

void blit_menu_area(i32 x0, i32 x1, i32 y0, i32 y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, kMenuWidth - 1);
    y1 = std::min(y1, kMenuHeight - 1);
    if (x0 > x1 || y0 > y1) return;
    blit_menu_rect(static_cast<u16>(x0), static_cast<u16>(x1 - x0 + 1), static_cast<u16>(y0), static_cast<u16>(y1));
}

// Example: shade 1 gives 250 + 46 = 296, and shade 16 gives 250 + 750 = 1000, the full ramp
// colour.
u32 menu_text_weight(u32 shade) { return 250 + static_cast<u32>(46.875 * shade); }

void draw_menu_text(i32 x, i32 y, u8 colour, const char* text, u8 centre, u8 font, i32 spacing) {
    if (!text || colour >= kTextColours || font > 1) return;
    const u8* bytes = reinterpret_cast<const u8*>(text);
    u32 n = static_cast<u32>(std::strlen(text));
    // Centring takes half the measured width plus the spacing between characters: 100 pixels, 5
    // characters and spacing 2 move x left by (100 + 8) / 2 = 54.
    if (centre) x -= (measure_text(text, font) + (static_cast<i32>(n) - 1) * spacing) / 2;
    const u16* ramp = text_colour_ramps[colour][rgb555 ? 1 : 0];
    i32 pen = x;
    i32 previous = kNoPreviousGlyph;
    for (u32 i = 0; i < n; ++i) {
        u8 c = bytes[i];
        if (c == ' ') {
            // A space draws nothing and breaks kerning, so the next glyph is not kerned against
            // the one before it.
            pen += font_space_width[font] + spacing;
            previous = kNoPreviousGlyph;
            continue;
        }
        // A double quote at the start of the text or after a space is drawn with glyph
        // kOpeningQuote.
        if (c == '"' && (i == 0 || bytes[i - 1] == ' ')) c = kOpeningQuote;
        i32 glyph = char_to_glyph[c];
        // The returned value is where the glyph is drawn, and the pen moves on from there by the
        // glyph's width plus the spacing.
        i32 start = kern_glyph_pair(font, previous, glyph, pen);
        MenuGlyph g = glyph_of(font, glyph);
        draw_glyph(g, start, y, ramp);
        pen = start + g.width + spacing;
        previous = glyph;
    }
}

void make_save_thumbnail() {
    const u64 room_pixels = static_cast<u64>(room_width) * room_height;
    // The room picture is used only if it is present and non-empty and its 2-byte pixels fit
    // within kRoomViewBytes.
    const bool have_room = room_view_picture && room_pixels > 0 && room_pixels * 2 <= kRoomViewBytes;
    // How far a fade has got: a fade out keeps c - c x done / total, a fade
    // in c x done / total (multiplied first: c / total is 0 for every c below
    // total). A fade of no steps is over: black out, or the picture as it is.
    const u32 total = fade_total_steps;
    const u32 done = std::min<u32>(fade_step_count, total);
    // Example: with total 10, done 4 and a channel of 20, a fade out keeps 20 - 8 = 12 and a fade
    // in shows 8.
    auto faded = [&](u32 c) -> u32 {
        if (fade_out_active) return total == 0 ? 0 : c - c * done / total;
        if (fade_in_active) return total == 0 ? c : c * done / total;
        return c;
    };
    for (u32 ty = 0; ty < kThumbnailHeight; ++ty)
        for (u32 tx = 0; tx < kThumbnailWidth; ++tx) {
            u32 r = 0, g = 0, b = 0;
            for (u32 dy = 0; dy < 5; ++dy)
                for (u32 dx = 0; dx < 5; ++dx) {
                    // Thumbnail pixel (tx, ty) covers view columns scroll_x + 5 tx to scroll_x + 5
                    // tx + 4 and the matching five rows from scroll_y.
                    i32 x = scroll_x + static_cast<i32>(tx * 5 + dx), y = scroll_y + static_cast<i32>(ty * 5 + dy);
                    // Outside the room picture counts as black.
                    if (!have_room || x < 0 || y < 0 || x >= room_width || y >= room_height) continue;
                    u16 p = room_view_picture[static_cast<u32>(y) * room_width + static_cast<u32>(x)];
                    r += red_of(p);
                    g += green_of(p);
                    b += blue_of(p);
                }
            // Pixels outside the room add nothing but the divisor stays 25, so a block half off
            // the room comes out half as bright; the fade is applied to each mean.
            save_thumbnail[ty * kThumbnailWidth + tx] = pack(faded(r / 25), faded(g / 25), faded(b / 25));
        }
}
