#include "tools/forge/action_frames.h"

#include <cmath>

#include "scene/character_sprites.h"

namespace forge {

namespace {

constexpr int kSide = 600;
constexpr u8 kArmIndex = 55;
// A facing that shows each facing group.
constexpr u8 kGroupFacing[6] = {0, 1, 3, 4, 5, 7};

void put(FigureImage& image, int x, int y, u8 index) {
    if (x >= 0 && x < kSide && y >= 0 && y < kSide) image.index[y * kSide + x] = static_cast<u8>(index + 1);
}

// The action tables of both records are built once: they only differ by outfit.
SpriteFile build_actions() {
    SpriteFile file;
    for (u32 facing_group = 0; facing_group < 6; ++facing_group) {
        for (u32 action_group = 0; action_group < 7; ++action_group) {
            Bytes bank, table;
            Bytes by_pose[kActionArmPoses];
            for (u8 code = 0; code < kActionGroupCodes[action_group]; ++code) {
                u8 pose = action_arm_pose(code);
                if (by_pose[pose].empty())
                    by_pose[pose] = append_figure_frame(bank, figure_action_image(kGroupFacing[facing_group], pose), true);
                put_bytes(table, by_pose[pose]);
            }
            u32 e = 17 + 2 * (facing_group * 7 + action_group);
            file.entries[e] = table;
            file.entries[e + 1] = bank;
        }
    }
    return file;
}

}  // namespace

u8 action_arm_pose(u8 code) {
    // Up and down: 0, 1, 2, 1, 0, 1, ...
    u8 phase = code % 4;
    return phase <= 2 ? phase : static_cast<u8>(4 - phase);
}

FigureImage figure_action_image(u8 facing, u8 pose) {
    FigureImage image = figure_walking_image(facing, 0);
    // The arm from the shoulder on the right of the picture: hanging down at
    // pose 0, raised above the head at the last pose.
    const double angle = 3.14159265358979 * 0.45 * pose;
    const double sx = 300 + 58, sy = 160;
    const double dx = std::sin(angle), dy = std::cos(angle);
    // Half-pixel steps along and across, so that the slanted arm has no holes.
    for (int t = 0; t <= 300; ++t)
        for (int w = -14; w <= 14; ++w) {
            int x = static_cast<int>(std::lround(sx + (dx * t + dy * w) * 0.5));
            int y = static_cast<int>(std::lround(sy + (dy * t - dx * w) * 0.5));
            put(image, x, y, kArmIndex);
        }
    return image;
}

void add_drawable_actions(SpriteFile& file, u8 outfit) {
    static const SpriteFile built = build_actions();
    for (const auto& [entry, bytes] : built.entries) file.entries[outfit * 2u * kRecordEntries + entry] = bytes;
}

}  // namespace forge
