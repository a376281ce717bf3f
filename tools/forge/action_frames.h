// The player's action frames in the character sprite files: for every facing
// group and action group of an outfit's first record, a frame table and its
// pixels, drawn as the forged figure with an arm that swings through the
// action's frame codes.
#pragma once

#include "platform/types.h"
#include "tools/forge/player_figure.h"
#include "tools/forge/sprite_file.h"

namespace forge {

// Frame codes each action group's table holds: enough for every kind.
inline constexpr u8 kActionGroupCodes[7] = {41, 19, 38, 11, 12, 12, 17};
// Distinct arm poses; code c shows pose action_arm_pose(c).
constexpr u8 kActionArmPoses = 3;
u8 action_arm_pose(u8 code);

// The figure of a facing with its arm in a pose (0 hanging, 1 held out, 2 raised).
FigureImage figure_action_image(u8 facing, u8 pose);

// Replaces the action entry pairs of the outfit's first record (added by
// add_character_outfit) with the figure's action frames.
void add_drawable_actions(SpriteFile& file, u8 outfit);

}  // namespace forge
