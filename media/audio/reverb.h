// The room reverb of a driver group: a pre-delay line into four damped
// feedback combs in parallel, then two all-pass diffusers, per output side
// (the right side's lines are a little longer, for width).
//
// The parameters: reverb time is the time in seconds for the tail to fall by
// 60 dB, pre-delay the seconds before the tail begins (0-1), damping how much
// of the high end each pass through a comb loses (0 none, 1 nearly all).
// The room type picks a preset of the room's size (which scales every delay
// line) and diffusion (the all-pass feedback):
//
//   type  room                       size  diffusion
//    0    generic                    1.00  0.50
//    1    small padded room          0.40  0.30
//    2    ordinary room              0.60  0.50
//    3    small tiled room           0.50  0.70
//    4    furnished living room      0.60  0.30
//    5    stone room                 0.80  0.60
//    6    large hall                 1.30  0.60
//    7    concert hall               1.50  0.70
//    8    rock cavern                1.60  0.70
//    9    arena                      1.80  0.60
//   10    hangar                     2.00  0.60
//   11    carpeted corridor          0.70  0.30
//   12    corridor                   0.80  0.50
//   13    stone corridor             0.90  0.70
//   14    alley                      1.00  0.40
//   15    forest                     1.20  0.20
//   16    city street                1.20  0.30
//   17    mountains                  2.00  0.20
//   18    quarry                     1.40  0.40
//   19    open plain                 1.60  0.10
//   20    parking garage             1.00  0.50
//   21    narrow pipe                0.70  0.80
//   22    under water                0.90  0.90
//   23-25 strange rooms              1.10  0.80
//   other the generic preset
#pragma once

#include <vector>

#include "platform/types.h"

namespace media {

class Reverb {
   public:
    Reverb();
    void configure(u32 room_type, f32 time, f32 predelay, f32 damping);
    // Off until a reverb time above 0 is configured.
    bool enabled() const { return enabled_; }
    // Takes n mono send frames and adds the stereo tail to out_l and out_r, scaled by gain.
    void process(const f32* in, f32* out_l, f32* out_r, int n, f32 gain);
    void clear();

    static constexpr int kCombs = 4;
    static constexpr int kAllpasses = 2;

   private:
    struct Line {
        std::vector<f32> buffer;
        int length = 1;
        int index = 0;
        f32 feedback = 0;
        f32 filter = 0;  // damping state of a comb
    };
    struct Side {
        Line combs[kCombs];
        Line allpasses[kAllpasses];
    };
    Side sides_[2];
    std::vector<f32> predelay_;
    int predelay_length_ = 0;
    int predelay_index_ = 0;
    f32 damping_ = 0;
    bool enabled_ = false;
};

}  // namespace media
