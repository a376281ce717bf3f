/*
 * Draws the game's own pointer straight onto the primary surface and puts back what it covered.
 * draw_cursor picks a sheet cell with pointer_code, first restores the rectangle recorded by the
 * previous draw, then records the new clipped rectangle in pointer_drawn_left/top/right/bottom and
 * blits the cell there. restore_under_cursor keeps no saved copy of the pixels. It rebuilds each
 * covered row with compose_screen_row from the top band, the bottom band, the menu or panel
 * picture or the scrolled room picture, and writes the rows through the locked surface.
 */
#include "scene/pointer_drawing.h"

#include <cstring>

#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "engine/window.h"
#include "platform/little_endian.h"
#include "platform/platform.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/walk.h"

namespace {

constexpr int kScreenW = plat::kScreenWidth;
constexpr int kScreenH = plat::kScreenHeight;
constexpr int kPointerCell = 60;
constexpr int kSheetColumns = 15;

// The empty-handed pointer's animation: the sheet row offset by frame.
constexpr u8 kPointerCycle[20] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1};

// The sheet cell the pointer shows now.
u16 pointer_code() {
    // While the animation is held, a held object shows its mode's cell; otherwise the cell
    // recorded by the last draw stays.
    if (pointer_anim_hold.load()) return held_object.load() ? cursor_mode : pointer_cell;
    u16 code = cursor_mode;
    if (code == 4) {
        // Exit pointers take cells from 4 on, by the exit direction of the hotspot under the
        // pointer; a hotspot number outside the table reads entry 0.
        code = static_cast<u16>(4 + hotspot_exit_direction[cursor_hotspot < kHotspots ? cursor_hotspot : 0]);
    } else if (code == 1 || code == 3) {
        // The look and talk pointers face the player.
        if (inventory_shown || player_step.x - scroll_x > cursor_x) code = code == 1 ? 12 : 13;
    }
    u8 frame = cursor_anim_frame.load();
    // The empty-handed animation moves the cell 14 cells a cycle step, from 61 on; frames 0, 1 and
    // 20 or more keep the plain cell. For example cursor_mode 0 at frame 5: kPointerCycle[5] is 4,
    // so 0 + 61 + 56 = 117.
    if (held_object.load() == 0 && frame > 1 && frame < 20) code = static_cast<u16>(code + 61 + 14 * kPointerCycle[frame]);
    return code;
}

// One screen row of what lies under the pointer, columns x to x + count - 1.
void compose_screen_row(int y, int x, int count, u16* out) {
    const int band_top = kScreenH - bottom_band_height;
    const int row = y - view_top;
    const size_t bytes = static_cast<size_t>(count) * 2;
    // A band serves only rows within both its current height and its buffer: 84 rows for the top
    // band, 168 from its top for the bottom band.
    if (y < top_band_height && y < 84) {
        std::memcpy(out, top_band_buffer + y * kBandWidth + x, bytes);
    } else if (y >= band_top && y - band_top < 168) {
        std::memcpy(out, bottom_band_buffer + (y - band_top) * kBandWidth + x, bytes);
    } else if (row < 0 || row >= 600) {
        std::memset(out, 0, bytes);
    } else if (menu_shown) {
        // The menu and panel pictures are 1024 pixels wide and are read at the screen column, with
        // no scroll.
        std::memcpy(out, menu_picture + row * 1024 + x, bytes);
    } else if (inventory_shown && panel_picture) {
        std::memcpy(out, reinterpret_cast<const u16*>(panel_picture) + row * 1024 + x, bytes);
    } else {
        int room_row = scroll_y + row;
        u64 pixels = static_cast<u64>(room_width) * room_height;
        // Room pixels are read at the scrolled position; a pixel beyond the room, or any pixel of
        // a room too large for the view picture, reads 0.
        bool room_ok = room_view_picture && pixels * 2 <= kRoomViewBytes && room_row >= 0 && room_row < room_height;
        for (int i = 0; i < count; ++i) {
            int column = scroll_x + x + i;
            out[i] = room_ok && column >= 0 && column < room_width
                         ? room_view_picture[static_cast<size_t>(room_row) * room_width + column]
                         : 0;
        }
    }
}

}  // namespace

void set_cursor_pos(u16 x, u16 y) { plat::warp_pointer(x, y); }

void restore_under_cursor() {
    if (!software_black || !app_active.load()) return;
    int left = pointer_drawn_left < 0 ? 0 : pointer_drawn_left;
    int top = pointer_drawn_top < 0 ? 0 : pointer_drawn_top;
    int right = pointer_drawn_right > kScreenW ? kScreenW : pointer_drawn_right;
    int bottom = pointer_drawn_bottom > kScreenH ? kScreenH : pointer_drawn_bottom;
    // An empty rectangle, as draw_cursor records for a pointer wholly off screen, restores
    // nothing.
    if (right <= left || bottom <= top) return;
    u32 pitch = 0;
    u8* pixels = lock_surface(primary_surface, &pitch);
    if (!pixels) return;
    // A lock that reports no pitch falls back to back_pitch.
    if (!pitch) pitch = back_pitch;
    u16 row[kScreenW];
    u32 bytes = display_bpp / 8;
    for (int y = top; y < bottom; ++y) {
        compose_screen_row(y, left, right - left, row);
        put_display_row(pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(left) * bytes, row,
                        right - left);
    }
    unlock_surface(primary_surface);
}

void draw_cursor() {
    if (!app_active.load()) return;
    u16 code = pointer_code();
    // The old rectangle must be restored before pointer_drawn_* is overwritten below, or the
    // previous pointer image would stay on screen.
    restore_under_cursor();

    // pointer_cell is one byte, so codes above 255 are recorded as 255.
    pointer_cell = static_cast<u8>(code > 255 ? 255 : code);
    // The sheet holds 15 cells of 60 pixels a row: code 117 lies in column 12 and row 7, at (720,
    // 420).
    pointer_cell_x = static_cast<i16>((code % kSheetColumns) * kPointerCell);
    pointer_cell_y = static_cast<i16>((code / kSheetColumns) * kPointerCell);
    // The pointer's 60 x 60 cell centred on the pointer, cut at the screen's
    // edges, and the same cut taken from the cell.
    int left = cursor_x - kPointerCell / 2, top = cursor_y - kPointerCell / 2;
    int right = left + kPointerCell, bottom = top + kPointerCell;
    // A pointer at x 10 gives left -20: cut_left is 20, the screen columns drawn are 0-39 and the
    // cell's columns 20-59.
    int cut_left = left < 0 ? -left : 0, cut_top = top < 0 ? -top : 0;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > kScreenW) right = kScreenW;
    if (bottom > kScreenH) bottom = kScreenH;
    pointer_drawn_left = static_cast<i16>(left);
    pointer_drawn_top = static_cast<i16>(top);
    pointer_drawn_right = static_cast<i16>(right);
    pointer_drawn_bottom = static_cast<i16>(bottom);
    if (right <= left || bottom <= top) return;
    blit_screen_rect(static_cast<i16>(cut_left), static_cast<i16>(cut_top), static_cast<i16>(cut_left + right - left),
                     static_cast<i16>(cut_top + bottom - top), static_cast<i16>(left), static_cast<i16>(top));
}
