// Display set-up and surfaces.
#pragma once

#include "platform/types.h"

// The display exists (messages flip to it before showing).
extern u8 display_ready;
// Pixel layout of the 16-bit pictures: 0 = 5-6-5, 1 = 5-5-5.
extern u8 rgb555;
extern u16 red_mask;
extern u16 green_mask;
extern u8 red_shift;

// 0 on success; 65535 when no display is configured; another value on failure.
u32 init_display();
void release_display();
// Re-creates the surfaces after the program comes back to the front.
bool recreate_display_surfaces();
// Makes a message box visible over the full-screen display.
void flip_to_gdi_surface();
