// Player image scaling and compositing into the room picture.
//
// The decoded image (player planes, image space: 600 x 600, feet at column
// 300, row 485) is placed for the step's scale, scaled into the scaled
// planes (the scaled image's own coordinates) and composited into
// room_view_picture at the step's box: first the soft shadow in
// footprint_colour, then the figure through its alpha.
#pragma once

#include "platform/types.h"

// The largest scale the drawing supports; every depth result is held to it.
constexpr u16 kMaxPlayerScale = 600;
// Image planes: rows and columns 0-599.
constexpr int kPlayerPlaneSide = 600;
// Scaled planes: the image enlarged to kMaxPlayerScale, and a margin.
constexpr int kScaledPlaneSide = kPlayerPlaneSide * kMaxPlayerScale / 455 + 8;

// The sprite block whose occluder list the smooth player draw repaints over
// the player; -1 = none.
extern i16 player_occluder_bank;

// The scaled planes.
extern u16 scaled_player_colour[kScaledPlaneSide * kScaledPlaneSide];
extern u8 scaled_player_alpha[kScaledPlaneSide * kScaledPlaneSide];
extern u8 scaled_player_shadow[kScaledPlaneSide * kScaledPlaneSide];

// The scale the nearest-neighbour table was filled for (fast mode only;
// 65535 = none).
extern u16 last_drawn_scale;
// Scaled coordinate to image coordinate, valid for last_drawn_scale.
extern u16 scale_index_table[kScaledPlaneSide + 1];

// Set by the player draws when the decoded image differs from the one
// scaled last; the hook rebuilds the scaled planes then.
extern u8 player_image_changed;

// Where the image is taken from and where it goes, for the current step.
struct PlayerPlacement {
    u16 scale;                 // held to 1-kMaxPlayerScale
    i32 scaled_left, scaled_top;
    i32 width, height;         // of the scaled image
    i32 source_left, source_top, source_width, source_height;
};
extern PlayerPlacement player_placement;
// Computes player_placement for player_step in the given mode (fast mode
// fills scale_index_table when the scale changed).
void place_player_image(bool smooth);

// The row shift of a sheared image: start at row r0 for feet row y, then one
// step per row.
struct RowShift {
    i32 shift;
    i32 acc;
    i32 k;
};
RowShift start_row_shift(i32 r0, i32 feet_y, f32 shear);
void step_row_shift(RowShift* s);
// Pivot row of the shear for feet row y.
i32 shear_pivot(i32 feet_y);

// Hook targets.
void draw_player_smooth();
void draw_player_smooth_occluded();
void draw_player_smooth_sheared();
void draw_player_smooth_sheared_occluded();
void draw_player_fast();
void draw_player_fast_sheared();
// Box filter (smooth, scale below 201) and bilinear filter (smooth, scale
// 201-454 and above 455) into the scaled planes.
void shrink_player_image();
void resample_player_image();

// The occluder list the player draw painted over the player in this frame
// (its sprite_pool offset; kNoBank = none). Cleared by the player's erase.
extern u32 player_occluders_painted;
