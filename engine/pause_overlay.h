// The pause picture laid over the screen while the game is paused.
#pragma once

#include "platform/types.h"

// The pause picture: 264 x 104 at (386, 337), from two layers of 16-bit
// values that the archive reader fills. Colour layer (in the display's 16-bit
// layout): a non-zero value replaces the pixel. Mask layer (always 5-6-5, as
// stored): 0 leaves black, 255 leaves the pixel, any other value scales each
// channel by the mask's channel / the channel maximum.
constexpr int kPauseWidth = 264;
constexpr int kPauseHeight = 104;
constexpr int kPauseX = 386;
constexpr int kPauseY = 337;
extern u16 pause_mask_layer[kPauseWidth * kPauseHeight];
extern u16 pause_colour_layer[kPauseWidth * kPauseHeight];
// The screen area under the picture, in the display's pixel format.
extern u8 pause_overlay_save[kPauseWidth * kPauseHeight * 4];

void draw_pause_overlay();
void remove_pause_overlay();
