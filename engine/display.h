// Display set-up and surfaces: the display chosen by the INI value that the
// adapter tool writes, the colour depth, the front and back buffers, the
// pointer sheet and video surfaces, and the pixel format all drawing follows.
#pragma once

#include "platform/platform.h"
#include "platform/types.h"

// The display exists (messages flip to it before showing).
extern u8 display_ready;

extern plat::Surface* primary_surface;  // the front buffer
extern plat::Surface* back_surface;     // drawn into, shown by a flip
extern plat::Surface* sheet_surface;    // 904 x 840: the chapter pointer sheet
extern plat::Surface* video_surface;    // 1024 x 768: videos are decoded into it

extern u32 display_bpp;      // 16, 24 or 32
extern u32 max_display_bpp;  // the deepest of 24, 32, 16 the display accepted
extern u32 back_pitch;       // bytes per row of the front and back buffers
extern u32 sheet_pitch;

// Pixel layout of the 16-bit pictures: 5-6-5, or 5-5-5 on a 5-5-5 display
// (rgb555). At 24 and 32 bits the pictures stay 5-6-5.
extern u8 rgb555;
extern u32 red_mask;    // 0xF800 or 0x7C00
extern u32 green_mask;  // 0x07E0 or 0x03E0
extern u32 blue_mask;   // 0x001F
extern u8 red_shift;    // 11 or 10

// The video copy format of the display: 10 for 16 bits with a 6-bit green,
// 9 for other 16-bit layouts, 1 at 24 bits, 5 at 32 bits.
extern u32 video_surface_type;

struct ScreenRect {
    i32 left, top, right, bottom;  // right and bottom exclusive
};
extern ScreenRect video_source_rect;  // 0,0 to 1024,600 of the video surface
extern ScreenRect video_target_rect;  // 0,84 to 1024,684 of the back buffer

extern u32 gamma_available;
// The display's 16-bit mode is 5-5-5 (its red mask is not 0xF800), as the
// depth probe found it.
extern u8 display_16bit_is_555;

// A 5-6-5 value to the bytes (blue, green, red, 0) of a 24- or 32-bit pixel,
// held as the little-endian u32 blue | green << 8 | red << 16.
extern u32 colour_16_to_32[65536];

// The display identifier of the INI value: Data1, Data2, Data3, Data4.
struct AdapterId {
    u32 data1;
    u16 data2;
    u16 data3;
    u8 data4[8];
};

constexpr u32 kDisplayNoAdapter = 65535;  // no adapter configured, even after the tool ran
constexpr u32 kDisplayBadSetting = 1;     // the INI value is malformed or names no display
constexpr u32 kDisplayFailed = 2;         // the display refused a step of the set-up

// Reads "{%x,%x,...}" (eleven hexadecimal fields, each within its width);
// false for anything else.
bool parse_adapter_value(const char* text, AdapterId* out);
// The display the identifier stands for: all zeros the first (primary)
// display, Data1 = i with the rest zero display i. -1 for any other.
int display_index_for(const AdapterId& id, int display_count);

// 0 on success; kDisplayNoAdapter, or another non-zero value on failure
// (everything made so far is released).
u32 init_display();
// The depth probe: sets max_display_bpp and display_bpp (0 when no depth works).
void choose_display_depth();
u32 create_sheet_surface();
void fill_sheet_surface();
u32 create_video_surface();
void set_video_surface_type();
void build_colour_table();
void release_display();
// Re-creates the surfaces after the program comes back to the front; stops
// at the first failing step.
bool recreate_display_surfaces();
// Sets the display to another depth and makes its surfaces and pixel format
// anew. When the depth cannot be set, the previous one is set again and
// false returned (a trace line says so either way).
bool change_display_depth(u32 bits);
// Makes a message box visible over the full-screen display.
void flip_to_gdi_surface();
