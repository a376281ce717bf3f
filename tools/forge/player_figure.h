// A drawable player character for the character sprite files: a figure of
// about 120 x 420 pixels on the feet point (column 300, row 485 of the
// 600-wide image space) in magenta colours, with soft alpha edges, a shadow
// ellipse behind the feet, talk frames and blink overlays.
#pragma once

#include "platform/types.h"
#include "tools/forge/bytes.h"
#include "tools/forge/sprite_file.h"

namespace forge {

// The 64 colours of a record (0 or 1): red and blue 150-255, green at most 40.
u16 figure_colour(u8 record, u32 index);

// One decoded picture of the figure as the writer lays it out: palette
// index + 1 per image pixel (0 = none), 600 x 600.
struct FigureImage {
    std::vector<u8> index;
    FigureImage() : index(600 * 600, 0) {}
};
// The walking image of a facing (0-7) and frame code (0-18).
FigureImage figure_walking_image(u8 facing, u8 frame);
// The head rows (0 .. last_row) of a head group (0-5) with a mouth code
// (0-37); blink = the closed eyes.
FigureImage figure_head_image(u8 group, u8 mouth, u16 last_row);

// Appends a frame's data (colour runs, soft-edged alpha runs and, when
// asked, the shadow ellipse) to bank and returns its 32-byte record.
Bytes append_figure_frame(Bytes& bank, const FigureImage& image, bool shadow);

// Replaces the palette, walking frames, talk frames and blink overlays of
// both records of an outfit (added by add_character_outfit) with the figure.
// head_last_row: the last image row the talk frames draw.
void add_drawable_outfit(SpriteFile& file, u8 outfit, u16 head_last_row);

}  // namespace forge
