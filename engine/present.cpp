/*
 * Draws into the back surface and shows it. 16-bit pictures (room view, bands, panel, menu, button
 * frames) go through blit_picture, which clips them, converts them to the display depth and lays
 * the busy icon and pointer on top, then sets frame_dirty. present_frame flips and copies the
 * shown picture back, so partial draws always start from what is on screen. Locks, blits and flips
 * retry up to kLockAttempts times, restoring lost surfaces between tries. Colour-key matching and
 * blends weighted in thousandths complete the set.
 */
#include "engine/present.h"

#include <cstring>

#include "engine/display.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"

// Set by every drawing call and cleared by present_frame only after both the flip and the
// copy-back succeed, so a failed present is tried again.
u32 frame_dirty;
// The screen row where the room view, panel and menu pictures begin.
u16 view_top = 84;
u16 top_band_height = 84;
u16 bottom_band_height = 84;
u16 top_band_buffer[1024 * 84];
u16 bottom_band_buffer[1024 * 168];
// When zero, clear_back_buffer no longer copies to the primary surface and blit_screen_rect draws
// nothing.
u32 software_black = 1;
u16 menu_picture[1024 * 600];
u8 cursor_visible;
// Top-left of the pointer's cell in the sheet picture and the sheet surface.
i16 pointer_cell_x, pointer_cell_y;
// The pointer's screen rectangle, with right and bottom exclusive: the width is right - left.
i16 pointer_drawn_left, pointer_drawn_top, pointer_drawn_right, pointer_drawn_bottom;

namespace {

// A lock that cannot succeed (the display is gone) must not hang the game:
// after this many attempts the drawing call gives up.
constexpr int kLockAttempts = 8;
constexpr int kPointerCell = 60;
constexpr int kScreenW = plat::kScreenWidth;
constexpr int kScreenH = plat::kScreenHeight;

u32 bytes_per_pixel() { return display_bpp / 8; }

// At 24 bits only three bytes are written, so the next pixel's first byte is left untouched. The
// fourth byte is written only at 32 bits.
inline void put_display_pixel(u8* dst, u16 v) {
    if (display_bpp == 16) {
        dst[0] = static_cast<u8>(v);
        dst[1] = static_cast<u8>(v >> 8);
    } else {
        u32 c = colour_16_to_32[v];
        dst[0] = static_cast<u8>(c);
        dst[1] = static_cast<u8>(c >> 8);
        dst[2] = static_cast<u8>(c >> 16);
        if (display_bpp == 32) dst[3] = static_cast<u8>(c >> 24);
    }
}

// The icon and the pointer over a part of the back buffer just drawn: the
// pointer last, so that it stays on top of everything.
void lay_overlays(u8* pixels, int end_row) {
    // The icon is redrawn only when the rows just drawn reach into the bottom band. For example,
    // with a band of 84 rows, end_row must exceed kScreenH - 84.
    if (busy_icon_on.load() && end_row > kScreenH - bottom_band_height) draw_busy_icon_into(pixels);
    if (cursor_visible) draw_pointer_into(pixels);
}

// Cuts a copy of w x h pixels from (sx, sy) of a pic_w x pic_h picture to
// (dx, dy) of the screen down to what lies inside both; false when nothing does.
bool clip_to_screen(int pic_w, int pic_h, int& sx, int& sy, int& w, int& h, int& dx, int& dy) {
    // Negative source offsets move the destination and negative destination offsets move the
    // source. For example, sx = -5, w = 20, dx = 10 becomes sx = 0, w = 15, dx = 15. The size is
    // then trimmed to the right and bottom of both the picture and the screen.
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    if (sx + w > pic_w) w = pic_w - sx;
    if (sy + h > pic_h) h = pic_h - sy;
    if (dx + w > kScreenW) w = kScreenW - dx;
    if (dy + h > kScreenH) h = kScreenH - dy;
    return w > 0 && h > 0;
}

// The blit pattern: w x h pixels of a 16-bit picture (stride pixels a row,
// pic_w x pic_h in size) from (sx, sy) to screen (dx, dy), cut to both.
void blit_picture(const u16* picture, int stride, int pic_w, int pic_h, int sx, int sy, int w, int h, int dx,
                  int dy) {
    if (!app_active.load() || !picture) return;
    if (!clip_to_screen(pic_w, pic_h, sx, sy, w, h, dx, dy)) return;
    u8* pixels = lock_surface(back_surface);
    if (!pixels) return;
    u32 bytes = bytes_per_pixel();
    // Rows are addressed through back_pitch because a surface row may be longer than its pixels.
    for (int r = 0; r < h; ++r)
        put_display_row(pixels + static_cast<size_t>(dy + r) * back_pitch + dx * bytes,
                        picture + static_cast<size_t>(sy + r) * stride + sx, w);
    // The overlays go down after the copy because the copy has just overwritten them.
    lay_overlays(pixels, dy + h);
    unlock_surface(back_surface);
    frame_dirty = 1;
}

// Pixels of a keyed 16-bit picture over the locked back buffer, cut to the screen.
void overlay_keyed(u8* pixels, const u16* picture, int stride, int pic_w, int pic_h, u16 key, int sx, int sy,
                   int w, int h, int dx, int dy) {
    if (!picture) return;
    if (!clip_to_screen(pic_w, pic_h, sx, sy, w, h, dx, dy)) return;
    u32 bytes = bytes_per_pixel();
    for (int r = 0; r < h; ++r) {
        const u16* s = picture + static_cast<size_t>(sy + r) * stride + sx;
        u8* d = pixels + static_cast<size_t>(dy + r) * back_pitch + dx * bytes;
        for (int c = 0; c < w; ++c, d += bytes)
            if (s[c] != key) put_display_pixel(d, s[c]);
    }
}

// Which part of a 60-pixel cell a rectangle cut at the screen edge shows: a
// rectangle narrower than the cell that starts at the edge lost its start.
int cell_cut(int start, int length) { return (start == 0 && length < kPointerCell) ? kPointerCell - length : 0; }

// The button square is written into the band buffer first, so a later draw_top_band shows the same
// state. A null frame set or a frame outside 0 to kTopButtonFrames - 1 fills the square with
// zeros.
void draw_top_button(int x, const u16* frames, i8 frame) {
    if (skip_flag || !app_active.load()) return;
    bool shown = frames && frame >= 0 && frame < kTopButtonFrames;
    for (int r = 0; r < kTopButtonSize; ++r) {
        u16* row = top_band_buffer + r * kBandWidth + x;
        if (shown)
            std::memcpy(row, frames + (frame * kTopButtonSize + r) * kTopButtonSize, kTopButtonSize * 2);
        else
            std::memset(row, 0, kTopButtonSize * 2);
    }
    // Only the button square is copied to the screen, not the whole band.
    blit_picture(top_band_buffer, kBandWidth, kBandWidth, 84, x, 0, kTopButtonSize, kTopButtonSize, x, 0);
}

}  // namespace

// A Lost result restores the surfaces before the next try; other failures simply try again. After
// kLockAttempts tries it traces the failure and returns null. pitch_out is optional.
u8* lock_surface(plat::Surface* surface, u32* pitch_out) {
    if (!surface) return nullptr;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        u8* pixels = nullptr;
        u32 pitch = 0;
        plat::DisplayResult r = plat::lock(surface, &pixels, &pitch);
        if (r == plat::DisplayResult::Ok) {
            if (pitch_out) *pitch_out = pitch;
            return pixels;
        }
        if (r == plat::DisplayResult::Lost) restore_lost_surfaces();
    }
    trace_line("display: a surface cannot be locked; the drawing is left out");
    return nullptr;
}

void unlock_surface(plat::Surface* surface) { plat::unlock(surface); }

bool blit_with_retry(plat::Surface* dst, int x, int y, plat::Surface* src, int sx, int sy, int w, int h,
                     bool use_key) {
    // Unlike lock_surface, only Lost is retried: any other failure returns false at once.
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        plat::DisplayResult r = plat::blit(dst, x, y, src, sx, sy, w, h, use_key);
        if (r == plat::DisplayResult::Ok) return true;
        if (r == plat::DisplayResult::Lost)
            restore_lost_surfaces();
        else
            return false;
    }
    return false;
}

bool flip_with_retry() {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        plat::DisplayResult r = plat::flip(primary_surface);
        if (r == plat::DisplayResult::Ok) return true;
        if (r == plat::DisplayResult::Lost)
            restore_lost_surfaces();
        else
            return false;
    }
    return false;
}

// The source always holds 16-bit values. At 16 bits they are copied unchanged; at other depths
// each is looked up in colour_16_to_32.
void put_display_row(u8* dst, const u16* src, int count) {
    if (display_bpp == 16) {
        std::memcpy(dst, src, static_cast<size_t>(count) * 2);
    } else if (display_bpp == 32) {
        for (int i = 0; i < count; ++i) std::memcpy(dst + 4 * i, &colour_16_to_32[src[i]], 4);
    } else if (count > 0) {
        // Four bytes a pixel, each overlapping the next pixel's first byte,
        // which that pixel then writes; the last pixel writes its three.
        for (int i = 0; i < count - 1; ++i, dst += 3) std::memcpy(dst, &colour_16_to_32[src[i]], 4);
        // The last pixel is written byte by byte so that nothing is stored past the row's count ×
        // 3 bytes.
        u32 c = colour_16_to_32[src[count - 1]];
        dst[0] = static_cast<u8>(c);
        dst[1] = static_cast<u8>(c >> 8);
        dst[2] = static_cast<u8>(c >> 16);
    }
}

// Returns 0 when there is nothing to show or the frame was shown, and 1 when the flip or the
// copy-back fails, leaving frame_dirty set. The busy icon and pointer are laid just before the
// flip so the current animation frame appears.
int present_frame() {
    if (skip_flag || !frame_dirty) return 0;
    if (!app_active.load() || !primary_surface) return 0;
    if (busy_icon_on.load()) {
        if (u8* pixels = lock_surface(back_surface)) {
            draw_busy_icon_into(pixels);
            if (cursor_visible) draw_pointer_into(pixels);
            unlock_surface(back_surface);
        }
    }
    if (!flip_with_retry()) return 1;
    // Both buffers hold the same picture, so that partial blits build on it.
    if (!blit_with_retry(back_surface, 0, 0, primary_surface, 0, 0, kScreenW, kScreenH, false)) return 1;
    frame_dirty = 0;
    return 0;
}

// Clears every byte of the pitch-wide buffer, padding included. The busy icon is restored unless
// mode is 0; the pointer is restored in every mode.
void clear_back_buffer(u8 mode) {
    if (!app_active.load()) return;
    u8* pixels = lock_surface(back_surface);
    if (!pixels) return;
    std::memset(pixels, 0, static_cast<size_t>(back_pitch) * kScreenH);
    if (mode != 0 && busy_icon_on.load()) draw_busy_icon_into(pixels);
    if (cursor_visible) draw_pointer_into(pixels);
    unlock_surface(back_surface);
    if (software_black) {
        // Mode 1 copies rows 0 to kScreenH and mode 0 copies rows 84 to kScreenH. Any other mode
        // copies rows 84 to 684: for example mode 2 copies 600 rows.
        int first = mode == 1 ? 0 : 84;
        int end = mode == 1 || mode == 0 ? kScreenH : 684;
        blit_with_retry(primary_surface, 0, first, back_surface, 0, first, kScreenW, end - first, false);
    }
}

void draw_top_band() {
    blit_picture(top_band_buffer, kBandWidth, kBandWidth, 84, 0, 0, kBandWidth, top_band_height, 0, 0);
}

void draw_bottom_band() {
    blit_picture(bottom_band_buffer, kBandWidth, kBandWidth, 168, 0, 0, kBandWidth, bottom_band_height, 0,
                 kScreenH - bottom_band_height);
}

// Band rows come in lines of 28. For example, first_row 56 with 2 lines asks for 56 rows, trimmed
// to 28 when the band is 84 high.
void draw_bottom_band_rows(u16 first_row, u16 lines) {
    int first = first_row;
    int count = lines * 28;
    if (first + count > bottom_band_height) count = bottom_band_height - first;
    blit_picture(bottom_band_buffer, kBandWidth, kBandWidth, 168, 0, first, kBandWidth, count, 0,
                 kScreenH - bottom_band_height + first);
}

// Room pixel (left, top) lands at screen (left - scroll_x, view_top - scroll_y + top). last_row is
// inclusive, hence the + 1.
void blit_room_rect(i16 left, i16, i16 width, i16 top, i16 last_row) {
    blit_picture(room_view_picture, room_width, room_width, room_height, left, top, width, last_row - top + 1,
                 left - scroll_x, view_top - scroll_y + top);
}

// The panel picture is 1024 × 600 16-bit pixels in the engine pool, drawn with its row 0 at
// view_top. last_row is inclusive.
void blit_panel_rect(u16 x, u16 width, u16 first_row, u16 last_row) {
    blit_picture(reinterpret_cast<const u16*>(panel_picture), 1024, 1024, 600, x, first_row, width,
                 last_row - first_row + 1, x, view_top + first_row);
}

void blit_menu_rect(u16 x, u16 width, u16 first_row, u16 last_row) {
    blit_picture(menu_picture, 1024, 1024, 600, x, first_row, width, last_row - first_row + 1, x,
                 view_top + first_row);
}

// Copies straight from the sheet surface to the primary surface with the surface's colour key. It
// bypasses the back buffer and frame_dirty, so the next full present replaces it. The source is
// offset from the pointer's cell.
void blit_screen_rect(i16 left, i16 top, i16 right, i16 bottom, i16 x, i16 y) {
    if (!software_black || !app_active.load() || !primary_surface || !sheet_surface) return;
    int sx = pointer_cell_x + left, sy = pointer_cell_y + top;
    int w = right - left, h = bottom - top, dx = x, dy = y;
    if (!clip_to_screen(kSheetWidth, kSheetHeight, sx, sy, w, h, dx, dy)) return;
    blit_with_retry(primary_surface, dx, dy, sheet_surface, sx, sy, w, h, true);
}

// The picture is a single 60 × 60 cell; x1 and y1 are exclusive.
void blit_icon_picture(const u16* picture, i16 x0, i16 y0, i16 x1, i16 y1, i16 x, i16 y) {
    blit_picture(picture, kPointerCell, kPointerCell, kPointerCell, x0, y0, x1 - x0, y1 - y0, x, y);
}

void draw_top_button_left(const u16* frames, i8 frame) { draw_top_button(218, frames, frame); }
void draw_top_button_middle(const u16* frames, i8 frame) { draw_top_button(470, frames, frame); }
void draw_top_button_right(const u16* frames, i8 frame) { draw_top_button(722, frames, frame); }

// Turning the icon off copies the band pixels under it back from bottom_band_buffer. Band rows
// outside 0 to 167 are skipped. The pointer is redrawn afterwards because the restore may have
// covered it.
void draw_busy_icon(u8 on) {
    if (skip_flag || !app_active.load()) return;
    u8* pixels = lock_surface(back_surface);
    if (!pixels) return;
    if (on) {
        draw_busy_icon_into(pixels);
    } else {
        int band_row = kBusyIconY - (kScreenH - bottom_band_height);
        u32 bytes = bytes_per_pixel();
        for (int r = 0; r < kBusyIconHeight; ++r)
            if (band_row + r >= 0 && band_row + r < 168)
                put_display_row(pixels + static_cast<size_t>(kBusyIconY + r) * back_pitch + kBusyIconX * bytes,
                                bottom_band_buffer + (band_row + r) * kBandWidth + kBusyIconX, kBusyIconWidth);
    }
    if (cursor_visible) draw_pointer_into(pixels);
    unlock_surface(back_surface);
    frame_dirty = 1;
}

// The frame is clamped to the last one. With 12 frames a row of 64 × 60, frame 14 is read from
// (128, 60).
void draw_busy_icon_into(u8* pixels) {
    u8 frame = busy_icon_frame.load();
    if (frame > kBusyIconLastFrame) frame = kBusyIconLastFrame;
    int sx = (frame % kBusyIconFramesPerRow) * kBusyIconWidth;
    int sy = (frame / kBusyIconFramesPerRow) * kBusyIconHeight;
    overlay_keyed(pixels, busy_icon_sheet, kBusyIconSheetWidth, kBusyIconSheetWidth, kBusyIconSheetHeight,
                  busy_icon_key, sx, sy, kBusyIconWidth, kBusyIconHeight, kBusyIconX, kBusyIconY);
}

// The rectangle is first cut to the screen. Anything still larger than a cell is not drawn.
// cell_cut then picks the part of the cell that stays visible: for example, a pointer 45 pixels
// wide at x = 0 reads from 15 pixels into its cell.
void draw_pointer_into(u8* pixels) {
    if (!sheet_picture) return;
    int left = pointer_drawn_left, top = pointer_drawn_top;
    int right = pointer_drawn_right, bottom = pointer_drawn_bottom;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > kScreenW) right = kScreenW;
    if (bottom > kScreenH) bottom = kScreenH;
    int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0 || w > kPointerCell || h > kPointerCell) return;
    int sx = pointer_cell_x + cell_cut(left, w), sy = pointer_cell_y + cell_cut(top, h);
    overlay_keyed(pixels, reinterpret_cast<const u16*>(sheet_picture), kSheetWidth, kSheetWidth, kSheetHeight,
                  sheet_key_colour, sx, sy, w, h, left, top);
}

// Returns 0 when the platform restore fails; after a successful restore it refills the sheet
// surface.
int restore_lost_surfaces() {
    if (!plat::restore_surfaces()) return 0;
    fill_sheet_surface();
    return 1;
}

// kColourFromPixel00 reads the raw first pixel (two bytes, or three above 16 bits) and gives 0 if
// the lock fails. Otherwise colour holds red in the low byte, then green, then blue. A 16-bit red
// mask of 0xF800 selects 5-6-5, any other 16-bit mask selects 5-5-5, and deeper formats put red in
// the high byte. For example, (255, 128, 0) in 5-6-5 gives 0xFC00.
u32 match_colour(plat::Surface* surface, u32 colour) {
    plat::PixelFormat f = plat::surface_format(surface);
    if (colour == kColourFromPixel00) {
        u8* pixels = nullptr;
        u32 pitch = 0;
        if (plat::lock(surface, &pixels, &pitch) != plat::DisplayResult::Ok) return 0;
        u32 v = pixels[0] | (static_cast<u32>(pixels[1]) << 8);
        if (f.bits_per_pixel > 16) v |= static_cast<u32>(pixels[2]) << 16;
        plat::unlock(surface);
        return v;
    }
    u32 r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    if (f.bits_per_pixel == 16) {
        if (f.red_mask == 0xF800) return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    }
    return b | (g << 8) | (r << 16);
}

void set_colour_key(plat::Surface* surface, u32 colour) {
    if (!surface) return;
    plat::set_key_colour(surface, match_colour(surface, colour));
}

// Weights are in thousandths and should sum to 1000. For example, 500/500 of 0xF800 and 0x001F
// gives r = 15, b = 15, 0x780F. The masks keep an over-weighted channel from spilling into its
// neighbour.
u16 blend_rgb565(u16 c1, u32 w1, u16 c2, u32 w2) {
    u32 r = ((c1 >> 11) * w1 + (c2 >> 11) * w2) / 1000;
    u32 g = (((c1 >> 5) & 63) * w1 + ((c2 >> 5) & 63) * w2) / 1000;
    u32 b = ((c1 & 31) * w1 + (c2 & 31) * w2) / 1000;
    return static_cast<u16>(((r & 31) << 11) | ((g & 63) << 5) | (b & 31));
}

// The same thousandths weighting on a single byte.
u8 blend_byte(u8 a, u32 wa, u8 b, u32 wb) { return static_cast<u8>((a * wa + b * wb) / 1000); }
