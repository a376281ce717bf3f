// Gamma ramps, brightness and fades, and the full-screen sheet pictures the
// pointer, the busy icon and the panels are drawn from. Without a gamma ramp
// on the display, fades black the screen by clearing it instead.
#pragma once

#include "platform/types.h"

// 2b - 100 below 50, 2b - 104 above 52, else 0 (b = brightness_setting).
extern i32 brightness_offset;
// The brightness offset of a brightness setting 0-100, as start-up and the
// options screen both set it.
int brightness_offset_for(u8 setting);

// Ramps of 3 x 256 entries (red, green, blue), as the display takes them.
extern u16 saved_gamma_ramp[3][256];    // read from the display at start-up
extern u16 active_gamma_ramp[3][256];   // the saved ramp with the brightness
extern u16 current_gamma_ramp[3][256];  // the ramp set now
extern u16 (*restore_gamma_ramp)[256];  // the ramp restore_gamma sets (the active one)
// The active ramp at 96, 92 and 88 per cent, for the light flicker.
extern u16 flicker_ramps[3][3][256];

// The non-blocking fades.
extern u16 fade_step_count;
extern u16 fade_total_steps;
extern u32 fade_out_active;
extern u32 fade_in_active;
extern u16 fade_start_ramp[3][256];

// Called on every pass of a blocking fade when set.
using FadeHook = void (*)();
extern FadeHook fade_hook;

// Sets a ramp on the display and remembers it as the current one.
void set_gamma_ramp(const u16* ramp);
// Readies the fades after the display set-up: no fade runs, the flicker
// ramps are built.
void prepare_fades();

void apply_brightness();
void black_out();
void restore_gamma();
// Blocking: ticks of 10 ms; each lasts ticks + 1 ticks.
void fade_out(u16 ticks);
void fade_in(u16 ticks);
// Non-blocking: the step is called once per pass of the caller's own loop.
void start_fade_out(u16 ticks);
void step_fade_out();
void start_fade_in(u16 ticks);
void step_fade_in();
void build_dimmed_ramps();

// The chapter pointer sheet: 904 x 840 16-bit pixels, a grid of 60 x 60
// cells 15 to a row, in the sheet picture block and the sheet surface.
constexpr int kSheetWidth = 904;
constexpr int kSheetHeight = 840;
extern u16 sheet_key_colour;

// The busy-icon sheet: 23 frames of 64 x 60, 12 to a row of a 768-pixel-wide
// picture. The panel sheet: held whole, up to a screen's worth of pixels.
constexpr int kBusyIconSheetWidth = 768;
constexpr int kBusyIconSheetHeight = 120;
constexpr int kBusyIconFramesPerRow = 12;
constexpr u8 kBusyIconLastFrame = 22;
constexpr u32 kSheetBufferPixels = 1024 * 768;
extern u16 busy_icon_sheet[kSheetBufferPixels];
extern u16 busy_icon_key;
extern u16 panel_sheet[kSheetBufferPixels];
extern u16 panel_sheet_key;

void load_pointer_sheet_a();
void load_pointer_sheet_c();
void load_pointer_sheet_g();
void load_pointer_sheet_b();
void load_pointer_sheet_d();
void load_pointer_sheet_e();
void load_panel_sheet();
void load_busy_icon_sheet();
// Cells 75 + 14s .. 75 + 14s + 13 (s = 0..8) become darker copies of cells 0-13.
void build_dimmed_pointer_cells();
