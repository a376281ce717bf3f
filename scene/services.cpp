/*
 * Keeps the room's zone map, scroll limits and software pointer, and answers the scene's small
 * runtime requests. The room file's 3-byte runs in zone_map_rle are expanded by decode_zone_map
 * into zone_map, which zone_value_at then reads with bounds checks. update_camera turns the
 * player's step position into scroll_x and scroll_y through the anchor, factor and limits set by
 * the room's constant data, and moves the sound listener with them. draw_cursor first restores
 * what the pointer covered, composing each screen row afresh from the bands and the visible
 * picture. It then records the new clipped rectangle, which the next restore reads. The input
 * routines clear pending latches and hurry any speaking mouth on to its next tick.
 */
#include "scene/services.h"

#include "engine/room_ids.h"
#include "scene/video_speech.h"

#include <cstring>

#include "engine/display.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/game_state.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "platform/little_endian.h"
#include "platform/platform.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/inventory.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "engine/view.h"
#include "scene/video_speech.h"
#include "scene/walk.h"
#include "shell/menus.h"

// While null, decode_zone_map does nothing and zone_value_at returns 0 everywhere.
u8* zone_map;
u8 zone_map_rle[kZoneMapRleBytes];
u32 zone_map_rle_bytes;

i16 scroll_min_x, scroll_max_x, scroll_min_y, scroll_max_y;
i16 scroll_anchor_x, scroll_anchor_y;
f32 scroll_factor_x, scroll_factor_y;

namespace {

constexpr int kScreenW = plat::kScreenWidth;
constexpr int kScreenH = plat::kScreenHeight;
// Pointer sheet cells are 60 x 60 pixels, 15 to a sheet row: code c sits at column c % 15 and row
// c / 15, so code 17 is at (120, 60).
constexpr int kPointerCell = 60;
constexpr int kSheetColumns = 15;

// The empty-handed pointer's animation: the sheet row offset by frame.
constexpr u8 kPointerCycle[20] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1};

// The scroll on one axis for a player coordinate.
i16 scroll_for(i16 player, i16 anchor, f32 factor, i16 min, i16 max) {
    // Example: player 700, anchor 400, factor 0.5, min 0, max 512 gives (700 - 400) * 0.5 = 150,
    // plus min 150, inside the limits. A player left of the anchor gives a negative shift, which
    // the clamp raises to min. The low bound is written as !(moved > ...) so that a NaN product
    // also becomes -65536.
    f32 moved = static_cast<f32>(player - anchor) * factor;
    // Far beyond any room: the clamp below decides.
    if (!(moved > -65536.0f)) moved = -65536.0f;
    if (moved > 65536.0f) moved = 65536.0f;
    i32 v = static_cast<i32>(moved) + min;
    if (v < min) v = min;
    if (v > max) v = max;
    return static_cast<i16>(v);
}

// The sheet cell the pointer shows now.
u16 pointer_code() {
    // While the animation is held, an object in hand shows cursor_mode directly; otherwise the
    // cell drawn last (pointer_cell) stays.
    if (pointer_anim_hold.load()) return held_object.load() ? cursor_mode : pointer_cell;
    u16 code = cursor_mode;
    // For mode 4 the cell is 4 plus the exit direction of the hotspot under the pointer; an index
    // of kHotspots or more uses hotspot 0's direction.
    if (code == 4) {
        code = static_cast<u16>(4 + hotspot_exit_direction[cursor_hotspot < kHotspots ? cursor_hotspot : 0]);
    } else if (code == 1 || code == 3) {
        // The look and talk pointers face the player.
        if (inventory_shown || player_step.x - scroll_x > cursor_x) code = code == 1 ? 12 : 13;
    }
    u8 frame = cursor_anim_frame.load();
    // Only frames 2-19 with empty hands animate: the code moves by 61 plus 14 per kPointerCycle
    // step, so mode 0 at frame 5 gives 0 + 61 + 14 * 4 = 117.
    if (held_object.load() == 0 && frame > 1 && frame < 20) code = static_cast<u16>(code + 61 + 14 * kPointerCycle[frame]);
    return code;
}

// One screen row of what lies under the pointer, columns x to x + count - 1.
void compose_screen_row(int y, int x, int count, u16* out) {
    // The bands come first: a row inside the top band (at most 84 rows) or the bottom band (at
    // most 168 rows) is copied from its buffer. Any other row is taken relative to view_top, and
    // rows outside 0-599 come out black.
    const int band_top = kScreenH - bottom_band_height;
    const int row = y - view_top;
    const size_t bytes = static_cast<size_t>(count) * 2;
    if (y < top_band_height && y < 84) {
        std::memcpy(out, top_band_buffer + y * kBandWidth + x, bytes);
    } else if (y >= band_top && y - band_top < 168) {
        std::memcpy(out, bottom_band_buffer + (y - band_top) * kBandWidth + x, bytes);
    } else if (row < 0 || row >= 600) {
        std::memset(out, 0, bytes);
    } else if (menu_shown) {
        // The menu and inventory pictures are 1024 pixels a row and are not scrolled.
        std::memcpy(out, menu_picture + row * 1024 + x, bytes);
    } else if (inventory_shown && panel_picture) {
        std::memcpy(out, reinterpret_cast<const u16*>(panel_picture) + row * 1024 + x, bytes);
    } else {
        // The room picture is read at the scroll offset; pixels outside the room, and every pixel
        // of a room too large for the view buffer, come out as 0.
        int room_row = scroll_y + row;
        u64 pixels = static_cast<u64>(room_width) * room_height;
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

void decode_zone_map() {
    if (!zone_map) return;
    // Both the pixel count and the run bytes are capped at their buffers' sizes, so a bad room
    // size or run length stays inside zone_map and zone_map_rle.
    u64 total = static_cast<u64>(room_width) * room_height;
    if (total > kZoneMapBytes) total = kZoneMapBytes;
    u32 end = zone_map_rle_bytes < kZoneMapRleBytes ? zone_map_rle_bytes : kZoneMapRleBytes;
    u64 written = 0;
    le::Reader runs(zone_map_rle, end);
    // Each run is a zone byte at `at` and a little-endian u16 length at at + 1, and a trailing run
    // of fewer than 3 bytes is ignored. Example: the bytes 05 0A 00 00 14 00 give 10 bytes of 5,
    // then 20 bytes of 0.
    for (u32 at = 0; written < total && at + 3 <= end; at += 3) {
        u64 count = runs.u16_at(at + 1);
        // A run longer than what is left of the map is cut to fit.
        if (count > total - written) count = total - written;
        std::memset(zone_map + written, runs.u8_at(at), count);
        written += count;
    }
    if (written < total) std::memset(zone_map + written, 0, total - written);
}

u8 zone_value_at(i32 x, i32 y) {
    if (!zone_map || x < 0 || y < 0 || x >= room_width || y >= room_height) return 0;
    u32 index = static_cast<u32>(y) * room_width + static_cast<u32>(x);
    // The map was taken with a fixed size; a room said to be larger reads 0 beyond it.
    if (index >= kZoneMapBytes) return 0;
    return zone_map[index];
}

void show_busy_icon() {
    // A second call while the icon shows leaves its animation running where it is.
    if (busy_icon_on.load()) return;
    // The frame first, so that the timer never shows a stale one.
    busy_icon_frame.store(0);
    busy_icon_on.store(1);
}

void hide_busy_icon() {
    busy_icon_on.store(0);
    draw_busy_icon(0);
}

// game_rand() % 100 is 0-99, so p = 0 never succeeds and p of 100 or more always does.
bool roll_percent(u8 p) { return game_rand() % 100 < p; }

void update_camera() {
    scroll_x = scroll_for(player_step.x, scroll_anchor_x, scroll_factor_x, scroll_min_x, scroll_max_x);
    scroll_y = scroll_for(player_step.y, scroll_anchor_y, scroll_factor_y, scroll_min_y, scroll_max_y);
    // The listener sits 512 pixels right of the view's left edge, at a height measured up from the
    // lowest scroll (scroll_max_y - scroll_y).
    set_listener_position(static_cast<f32>(scroll_x + 512), static_cast<f32>(scroll_max_y - scroll_y));
}

void set_cursor_pos(u16 x, u16 y) { plat::warp_pointer(x, y); }

void restore_under_cursor() {
    // Acts only with a software pointer (software_black) and an active window; the last drawn
    // rectangle is clipped to the screen, and an empty one leaves the screen alone.
    if (!software_black || !app_active.load()) return;
    int left = pointer_drawn_left < 0 ? 0 : pointer_drawn_left;
    int top = pointer_drawn_top < 0 ? 0 : pointer_drawn_top;
    int right = pointer_drawn_right > kScreenW ? kScreenW : pointer_drawn_right;
    int bottom = pointer_drawn_bottom > kScreenH ? kScreenH : pointer_drawn_bottom;
    if (right <= left || bottom <= top) return;
    u32 pitch = 0;
    u8* pixels = lock_surface(primary_surface, &pitch);
    if (!pixels) return;
    // A lock that reports no pitch falls back to back_pitch.
    if (!pitch) pitch = back_pitch;
    u16 row[kScreenW];
    // Each composed row is written from column `left` at display_bpp / 8 bytes per pixel.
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
    // The old place must be restored before the pointer_drawn_* fields are overwritten below,
    // because restore_under_cursor reads them.
    restore_under_cursor();

    // Codes above 255 are stored as 255; pointer_code's hold branch returns this stored cell.
    pointer_cell = static_cast<u8>(code > 255 ? 255 : code);
    pointer_cell_x = static_cast<i16>((code % kSheetColumns) * kPointerCell);
    pointer_cell_y = static_cast<i16>((code / kSheetColumns) * kPointerCell);
    // The pointer's 60 x 60 cell centred on the pointer, cut at the screen's
    // edges, and the same cut taken from the cell.
    int left = cursor_x - kPointerCell / 2, top = cursor_y - kPointerCell / 2;
    int right = left + kPointerCell, bottom = top + kPointerCell;
    // Example: cursor_x 10 gives left -20, so cut_left is 20 and screen columns 0-39 show cell
    // columns 20-59.
    int cut_left = left < 0 ? -left : 0, cut_top = top < 0 ? -top : 0;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > kScreenW) right = kScreenW;
    if (bottom > kScreenH) bottom = kScreenH;
    pointer_drawn_left = static_cast<i16>(left);
    pointer_drawn_top = static_cast<i16>(top);
    pointer_drawn_right = static_cast<i16>(right);
    pointer_drawn_bottom = static_cast<i16>(bottom);
    // A rectangle wholly off screen is still recorded, empty, so the next restore does nothing.
    if (right <= left || bottom <= top) return;
    blit_screen_rect(static_cast<i16>(cut_left), static_cast<i16>(cut_top), static_cast<i16>(cut_left + right - left),
                     static_cast<i16>(cut_top + bottom - top), static_cast<i16>(left), static_cast<i16>(top));
}

bool consume_input() {
    if (!left_click_latch && !right_click_latch && !enter_latch && !menu_request) return false;
    left_click_latch = right_click_latch = enter_latch = menu_request = 0;
    if (speech_active) {
        // Both slots get period 15 and tick 2: slot 0 when speech_active is set, slot 1 when
        // other_speech_active is set.
        mouth_period[0].store(15);
        mouth_tick[0].store(2);
    }
    if (other_speech_active) {
        mouth_period[1].store(15);
        mouth_tick[1].store(2);
    }
    return true;
}

u8 clear_escape_key() {
    menu_request = 0;
    return 0;
}

bool handle_escape_in_sequence() {
    menu_request = 0;
    // The other speaker's state is read before stopping it, because it decides the resume below.
    // The voice stream is paused only while voice plays (subtitle_mode below 2).
    bool other_talking = other_speech_active != 0;
    bool voice_on = subtitle_mode < 2;
    if (other_talking) {
        if (voice_on) pause_voice_stream(1);
        stop_talking(1);
    }
    open_game_menu();
    // After a quit or a loaded game this returns without redrawing, and the other speaker's line
    // is not resumed.
    if (room_id == kRoomQuit || chapter_check_flag) return true;
    blit_view();
    present_frame();
    if (other_talking) resume_npc_line();
    return false;
}
