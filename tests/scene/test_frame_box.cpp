// The player's frame box from the walking frames of a loaded sprite set.
#include <gtest/gtest.h>

#include <vector>

#include "scene/walk.h"
#include "tools/forge/walk_frames.h"

namespace {

using forge::FrameRun;
using forge::WalkFrame;

std::vector<u16> box() { return {player_frame_box[0], player_frame_box[1], player_frame_box[2], player_frame_box[3]}; }

void put_u32(forge::Bytes& b, size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<u8>(v >> (8 * i));
}

TEST(PlayerFrameBox, CoversEveryRunOfEveryWalkingFrameAroundTheFeet) {
    std::vector<WalkFrame> frames = {
        {0, 0, 0, {{280, 400, 20, 0}, {310, 480, 5, 0}}, {{275, 410, 10, 0}}, {{300, 490, 30, 1}}},
        {0, 5, 13, {{290, 420, 3, 0}}, {}, {}},
        {1, 7, 18, {{250, 300, 1, 0}}, {}, {}},  // the second variant's last frame
    };
    forge::WalkingFrames data = forge::write_walking_frames(frames, 2);

    EXPECT_TRUE(compute_player_frame_box(data.records.data(), 1, data.banks.data()));
    // Columns 275-329, rows 400-490: the alpha run reaches furthest left,
    // the shadow run furthest right and down.
    EXPECT_EQ(box(), (std::vector<u16>{25, 85, 55, 91}));

    EXPECT_TRUE(compute_player_frame_box(data.records.data(), 2, data.banks.data()));
    EXPECT_EQ(box(), (std::vector<u16>{50, 185, 80, 191}));
}

TEST(PlayerFrameBox, AlwaysReachesTheFeetPointFromTheLeftAndFromAbove) {
    std::vector<WalkFrame> frames = {{0, 2, 1, {{350, 490, 10, 0}}, {}, {}}};
    forge::WalkingFrames data = forge::write_walking_frames(frames, 1);
    EXPECT_TRUE(compute_player_frame_box(data.records.data(), 1, data.banks.data()));
    EXPECT_EQ(box(), (std::vector<u16>{0, 0, 60, 6}));

    forge::WalkingFrames none = forge::write_walking_frames({}, 1);
    EXPECT_TRUE(compute_player_frame_box(none.records.data(), 1, none.banks.data()));
    EXPECT_EQ(box(), (std::vector<u16>{0, 0, 0, 0}));
}

TEST(PlayerFrameBox, RunsThatReachPastTheirBankAreNotRead) {
    std::vector<WalkFrame> frames = {{0, 0, 0, {{280, 400, 20, 0}}, {}, {}}};
    forge::WalkingFrames data = forge::write_walking_frames(frames, 1);
    const size_t record_size = forge::kWalkFrameRecordSize;
    // Facing 3, code 5: one colour run whose head starts 4 bytes before the bank's end.
    size_t spoilt = (3 * forge::kWalkFramesPerFacing + 5) * record_size;
    put_u32(data.records, spoilt, forge::kWalkBankSize - 4);
    put_u32(data.records, spoilt + 4, 1);
    // Facing 4, code 0: run counts far beyond what the bank holds.
    size_t endless = (4 * forge::kWalkFramesPerFacing) * record_size;
    put_u32(data.records, endless + 4, 0xFFFFFFFF);
    put_u32(data.records, endless + 12, 0xFFFFFFFF);
    // Facing 6, code 2: an offset beyond the bank, but no runs to read there.
    put_u32(data.records, (6 * forge::kWalkFramesPerFacing + 2) * record_size, 0xFFFFFFF0);
    // Facing 7, code 1: a run whose pixels run past the end.
    size_t long_run = (7 * forge::kWalkFramesPerFacing + 1) * record_size;
    size_t at = 7 * static_cast<size_t>(forge::kWalkBankSize) + forge::kWalkBankSize - 10;
    data.banks[at + 4] = 0xFF;  // count 255, 510 bytes of pixels in 4
    put_u32(data.records, long_run, forge::kWalkBankSize - 10);
    put_u32(data.records, long_run + 4, 1);

    EXPECT_FALSE(compute_player_frame_box(data.records.data(), 1, data.banks.data()));
    EXPECT_EQ(box(), (std::vector<u16>{20, 85, 20, 1}));  // the one sound frame

    forge::WalkingFrames offset_only = forge::write_walking_frames(frames, 1);
    put_u32(offset_only.records, (6 * forge::kWalkFramesPerFacing + 2) * record_size, 0xFFFFFFF0);
    EXPECT_TRUE(compute_player_frame_box(offset_only.records.data(), 1, offset_only.banks.data()));
}

}  // namespace
