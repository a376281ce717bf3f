/*
 * Drives brightness and fades through the display's gamma ramp, using software blacking where
 * gamma is unavailable, and loads the pointer, panel and busy-icon sheets. set_gamma_ramp is the
 * only writer of current_gamma_ramp here, so that ramp always mirrors what was last sent.
 * active_gamma_ramp is saved_gamma_ramp shifted by the brightness setting, and every fade-in ends
 * on it. flicker_ramps are dimmed copies of it. Blocking fades wait on 10 ms ticks while pumping
 * frames, whereas the start_/step_ pairs advance one step for each tick taken while a caller's
 * loop runs.
 */
#include "engine/gamma.h"

#include <cstring>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/memory.h"
#include "engine/pixel_convert.h"
#include "engine/present.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "engine/window.h"
#include "platform/platform.h"

i32 brightness_offset;

u16 saved_gamma_ramp[3][256];
u16 active_gamma_ramp[3][256];
u16 current_gamma_ramp[3][256];
// restore_gamma sends whatever this points at; by default it points at the brightness-adjusted
// ramp.
u16 (*restore_gamma_ramp)[256] = active_gamma_ramp;
u16 flicker_ramps[3][3][256];

u16 fade_step_count;
u16 fade_total_steps;
u32 fade_out_active;
u32 fade_in_active;
u16 fade_start_ramp[3][256];
FadeHook fade_hook;

u16 sheet_key_colour;
u16 busy_icon_sheet[kSheetBufferPixels];
u16 busy_icon_key;
u16 panel_sheet[kSheetBufferPixels];
u16 panel_sheet_key;

namespace {

constexpr int kRampEntries = 768;
// The end point of every fade-out and the start point of every fade-in.
constexpr u16 kZeroRamp[kRampEntries] = {};

u16* flat(u16 (*ramp)[256]) { return &ramp[0][0]; }

// Waits a number of 10 ms ticks, pumping frames, as every wait loop does.
// Ends early only when the program is being closed or no timer runs.
void wait_ticks(u32 ticks) {
    u32 passed = 0;
    while (passed < ticks && !quit_requested.load() && plat::timer_running()) {
        if (take_tick(tick_flag_10ms)) ++passed;
        if (passed < ticks) pump_frame();
    }
}

// A blocking fade from `from` towards `to` in `ticks` steps of (to - from) / ticks,
// ending on `to` after ticks + 1 ticks.
void blocking_fade(const u16* from, const u16* to, u16 ticks) {
    // Integer steps can fall short of the target: from 0 to 40001 over 4 ticks, each step adds
    // 10000 and reaches only 40000. The final set_gamma_ramp(to) lands on the target exactly.
    u16 ramp[kRampEntries];
    std::memcpy(ramp, from, sizeof ramp);
    // A fade of no ticks sets its end at once (and still lasts one tick).
    if (ticks == 0) set_gamma_ramp(to);
    u32 passed = 0, steps = 0;
    while (passed < ticks + 1u && !quit_requested.load() && plat::timer_running()) {
        if (take_tick(tick_flag_10ms)) {
            ++passed;
            if (steps < ticks) {
                for (int i = 0; i < kRampEntries; ++i) {
                    if (to[i] < from[i])
                        ramp[i] = static_cast<u16>(ramp[i] - (from[i] - to[i]) / ticks);
                    else
                        ramp[i] = static_cast<u16>(ramp[i] + (to[i] - from[i]) / ticks);
                }
                set_gamma_ramp(ramp);
                ++steps;
            }
        }
        // Breaking here keeps the last tick from running the hook and pumping one more frame.
        if (passed >= ticks + 1u) break;
        if (fade_hook) fade_hook();
        pump_frame();
    }
    set_gamma_ramp(to);
}

void load_pointer_sheet(u32 item) {
    u32 bytes = 0;
    // A failed read leaves sheet_picture, the key and the surface as they were.
    if (!read_archive_item(item, sheet_picture, kSheetPictureBytes, &bytes)) return;
    u16* picture = reinterpret_cast<u16*>(sheet_picture);
    // A short sheet leaves no pixels of the last chapter's sheet behind (they
    // would be converted a second time).
    const u32 pixels = bytes / 2 < kSheetWidth * kSheetHeight ? bytes / 2 : kSheetWidth * kSheetHeight;
    std::memset(picture + pixels, 0, (kSheetWidth * kSheetHeight - pixels) * 2);
    // The picture is converted in place to the display's 5-5-5 layout before its key is read, so
    // the key matches the converted pixels.
    if (rgb555) convert_pixels_to_555(picture, pixels);
    sheet_key_colour = picture[0];
    // The dimmed cells are built before the surface is filled, so the surface gets them too.
    build_dimmed_pointer_cells();
    fill_sheet_surface();
}

void load_keyed_sheet(u32 item, u16* buffer, u16* key) {
    u32 bytes = 0;
    if (!read_archive_item(item, buffer, kSheetBufferPixels * 2, &bytes)) return;
    // Unlike the pointer sheet, the buffer's tail past the bytes read is not cleared.
    if (rgb555) convert_pixels_to_555(buffer, bytes / 2);
    *key = buffer[0];
}

}  // namespace

void set_gamma_ramp(const u16* ramp) {
    std::memcpy(current_gamma_ramp, ramp, sizeof current_gamma_ramp);
    plat::set_gamma_ramp(ramp);
}

// Clears both fade flags, so the step functions do nothing until a fade is started.
void prepare_fades() {
    fade_out_active = fade_in_active = 0;
    fade_step_count = fade_total_steps = 0;
    build_dimmed_ramps();
}

// Settings 50 to 52 are a dead zone that gives 0. Below it, 0 gives -100 and 49 gives -2; above
// it, 53 gives 2 and 100 gives 96.
int brightness_offset_for(u8 setting) {
    if (setting < 50) return 2 * setting - 100;
    if (setting > 52) return 2 * setting - 104;
    return 0;
}

void apply_brightness() {
    if (!gamma_available) return;
    i32 o = brightness_offset;
    if (o != 0) {
        // An offset of -100 adds -32600 to every entry. Results are clamped to the range 0 to
        // 65280.
        i32 d = o * 326;
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 256; ++i) {
                i32 v = saved_gamma_ramp[c][i] + d;
                active_gamma_ramp[c][i] = static_cast<u16>(v < 0 ? 0 : (v > 65280 ? 65280 : v));
            }
    } else {
        std::memcpy(active_gamma_ramp, saved_gamma_ramp, sizeof active_gamma_ramp);
    }
    set_gamma_ramp(flat(active_gamma_ramp));
    // The flicker dims the ramp the player chose.
    build_dimmed_ramps();
}

// Without gamma, the back buffer is cleared with software_black raised only for that call.
void black_out() {
    if (gamma_available) {
        set_gamma_ramp(kZeroRamp);
        return;
    }
    software_black = 1;
    clear_back_buffer(1);
    software_black = 0;
}

// Without gamma, software_black is left set for the drawing that follows.
void restore_gamma() {
    if (gamma_available)
        set_gamma_ramp(flat(restore_gamma_ramp));
    else
        software_black = 1;
}

// Without gamma, the screen blacks at once, and the function then waits the same ticks + 1 that a
// ramp fade takes, so the timing matches.
void fade_out(u16 ticks) {
    if (!gamma_available) {
        software_black = 1;
        clear_back_buffer(1);
        software_black = 0;
        wait_ticks(ticks + 1u);
        return;
    }
    u16 start[kRampEntries];
    std::memcpy(start, current_gamma_ramp, sizeof start);
    blocking_fade(start, kZeroRamp, ticks);
}

// Without gamma, the function waits first and then shows the view in one go.
void fade_in(u16 ticks) {
    if (!gamma_available) {
        wait_ticks(ticks + 1u);
        software_black = 1;
        blit_view();
        return;
    }
    set_gamma_ramp(kZeroRamp);
    blocking_fade(kZeroRamp, flat(active_gamma_ramp), ticks);
}

// The current ramp is snapshot as the starting point. A zero tick count blacks the screen at once
// and leaves no fade running.
void start_fade_out(u16 ticks) {
    if (!gamma_available) return;
    std::memcpy(fade_start_ramp, current_gamma_ramp, sizeof fade_start_ramp);
    fade_step_count = 0;
    fade_total_steps = ticks;
    fade_in_active = 0;
    fade_out_active = 1;
    if (ticks == 0) {
        set_gamma_ramp(kZeroRamp);
        fade_out_active = 0;
    }
}

// Each tick subtracts start / total from the current ramp, floored at 0, and the tick after the
// last step sets zero exactly. A start value of 1000 over 3 steps gives 667, 334 and 1, then 0 on
// the fourth tick.
void step_fade_out() {
    if (!fade_out_active || !take_tick(tick_flag_10ms)) return;
    if (fade_step_count >= fade_total_steps) {
        set_gamma_ramp(kZeroRamp);
        fade_out_active = 0;
        return;
    }
    u16 ramp[kRampEntries];
    const u16* start = flat(fade_start_ramp);
    for (int i = 0; i < kRampEntries; ++i) {
        u16 step = static_cast<u16>(start[i] / fade_total_steps);
        u16 now = flat(current_gamma_ramp)[i];
        ramp[i] = static_cast<u16>(now > step ? now - step : 0);
    }
    set_gamma_ramp(ramp);
    ++fade_step_count;
}

// The fade starts from black, and a zero tick count jumps straight to the active ramp.
void start_fade_in(u16 ticks) {
    if (!gamma_available) return;
    std::memset(fade_start_ramp, 0, sizeof fade_start_ramp);
    set_gamma_ramp(kZeroRamp);
    fade_step_count = 0;
    fade_total_steps = ticks;
    fade_out_active = 0;
    fade_in_active = 1;
    if (ticks == 0) {
        set_gamma_ramp(flat(active_gamma_ramp));
        fade_in_active = 0;
    }
}

// Each tick adds target / total, capped at the target. A target of 1000 over 3 steps gives 333,
// 666 and 999, then 1000 on the fourth tick.
void step_fade_in() {
    if (!fade_in_active || !take_tick(tick_flag_10ms)) return;
    const u16* target = flat(active_gamma_ramp);
    if (fade_step_count >= fade_total_steps) {
        set_gamma_ramp(target);
        fade_in_active = 0;
        return;
    }
    u16 ramp[kRampEntries];
    for (int i = 0; i < kRampEntries; ++i) {
        u32 v = flat(current_gamma_ramp)[i] + target[i] / fade_total_steps;
        ramp[i] = static_cast<u16>(v > target[i] ? target[i] : v);
    }
    set_gamma_ramp(ramp);
    ++fade_step_count;
}

// k = 0, 1 and 2 give 96, 92 and 88 percent of the active ramp; 65280 at 96 percent becomes 62668.
void build_dimmed_ramps() {
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 256; ++i)
                flicker_ramps[k][c][i] = static_cast<u16>(active_gamma_ramp[c][i] * (24u - k) * 4u / 100u);
}

// Each of these loads one of six consecutive archive items starting at kItemPointerSheets.
void load_pointer_sheet_a() { load_pointer_sheet(kItemPointerSheets); }
void load_pointer_sheet_c() { load_pointer_sheet(kItemPointerSheets + 1); }
void load_pointer_sheet_g() { load_pointer_sheet(kItemPointerSheets + 2); }
void load_pointer_sheet_b() { load_pointer_sheet(kItemPointerSheets + 3); }
void load_pointer_sheet_d() { load_pointer_sheet(kItemPointerSheets + 4); }
void load_pointer_sheet_e() { load_pointer_sheet(kItemPointerSheets + 5); }
void load_panel_sheet() { load_keyed_sheet(kItemPanelSheet, panel_sheet, &panel_sheet_key); }
void load_busy_icon_sheet() { load_keyed_sheet(kItemBusyIconSheet, busy_icon_sheet, &busy_icon_key); }

// Fills 9 dimming steps of 14 cells each, cells 75 to 200 of a grid 15 cells wide with 60-pixel
// cells. Each cell copies cell c of the top row, darkened by (30 - s) / 31. s = 0, c = 0 lands at
// dx 0, dy 300; s = 8, c = 13 gives cell 200, which lands at dx 300, dy 780 and ends at the
// sheet's last row, 840. Key pixels are copied unchanged so they stay transparent.
void build_dimmed_pointer_cells() {
    if (!sheet_picture) return;
    u16* picture = reinterpret_cast<u16*>(sheet_picture);
    const u16 key = sheet_key_colour;
    // This is 0x3F for 5-6-5 and 0x1F for 5-5-5.
    const u32 green_bits = green_mask >> 5;
    for (u32 s = 0; s <= 8; ++s) {
        for (int c = 0; c < 14; ++c) {
            int cell = 75 + 14 * static_cast<int>(s) + c;
            int dx = (cell % 15) * 60, dy = (cell / 15) * 60;
            int sx = c * 60;
            for (int y = 0; y < 60; ++y) {
                const u16* src = picture + y * kSheetWidth + sx;
                u16* dst = picture + (dy + y) * kSheetWidth + dx;
                for (int x = 0; x < 60; ++x) {
                    u16 v = src[x];
                    if (v == key) {
                        dst[x] = v;
                        continue;
                    }
                    u32 r = (v & red_mask) >> red_shift;
                    u32 g = (v >> 5) & green_bits;
                    u32 b = v & 31;
                    r = r * (30 - s) / 31;
                    b = b * (30 - s) / 31;
                    // The 6-bit green is scaled through 63 with a doubled factor, so g = 63 at s =
                    // 0 becomes 63 x 2 x 30 / 63 = 60, close to red's 31 x 30 / 31 = 30 doubled.
                    g = rgb555 ? g * (30 - s) / 31 : g * 2 * (30 - s) / 63;
                    dst[x] = static_cast<u16>((r << red_shift) | (g << 5) | b);
                }
            }
        }
    }
}
