#include "engine/display.h"

u8 display_ready;
u8 rgb555;
u16 red_mask = 0xF800;
u16 green_mask = 0x3F;
u8 red_shift = 11;

// STAND-IN until the display is built: a display that always sets up.
u32 init_display() { return 0; }

// STAND-IN until the display is built.
void release_display() { display_ready = 0; }

// STAND-IN until the display is built.
bool recreate_display_surfaces() { return true; }

// STAND-IN until the display is built.
void flip_to_gdi_surface() {}
