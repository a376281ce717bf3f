// The player's walking frames as the character sprite loader lays them out
// in memory: the frame records and the eight walking banks of each variant.
#pragma once

#include <vector>

#include "tools/forge/bytes.h"

namespace forge {

constexpr u32 kWalkBankSize = 1800000;  // bytes per walking bank (one facing of one variant)
constexpr u32 kWalkFrameRecordSize = 32;
constexpr u32 kWalkFramesPerFacing = 19;  // frame codes 0-18

// One run of a frame, in image space (feet at column 300, row 485). For alpha
// and shadow runs, kind 0 carries no data bytes; colour runs ignore kind.
struct FrameRun {
    u16 x, y, count;
    u8 kind;
};

struct WalkFrame {
    u8 variant, facing, code;
    std::vector<FrameRun> colour, alpha, shadow;
};

struct WalkingFrames {
    Bytes records;  // [variant][facing][code], 32 bytes each: offset, colour, shadow, alpha run counts
    Bytes banks;    // [variant][facing], kWalkBankSize bytes each
};

// Frames not listed get a record with no runs. The frames of one bank are
// laid out one after another from its start.
WalkingFrames write_walking_frames(const std::vector<WalkFrame>& frames, u32 variants);

}  // namespace forge
