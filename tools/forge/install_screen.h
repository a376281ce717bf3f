// The install screen of a partial installation, items 264-268 of
// RESOURCE.000: the bar frame set, the percent counter set, the panel set,
// six 800 x 80 bar strips and the strip of digits, all generated.
#pragma once

#include <vector>

#include "tools/forge/bytes.h"
#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace forge {

struct Resource000;

// The picture's pixels other than `transparent`, as opaque runs of one
// frame whose box is the picture placed at (x, y).
SpriteFrame frame_from_picture(const Picture& picture, int x, int y, u16 transparent);

// Frame 0 the bed under the bar, frame 1 the ring drawn over its edge.
std::vector<SpriteFrame> install_bar_frames();
// 100 frames; frame n - 1 shows "n%".
std::vector<SpriteFrame> install_counter_frames();
// 28 frames: 0-6 the chapter panels (0 none), 13-18 the copying panels,
// 19-24 the no-space panels, 25 and 26 the texts around the missing number,
// 27 the blinking line of the end panel; 7-12 unused.
std::vector<SpriteFrame> install_panel_frames();
// Chapter c's strip starts at (c - 1) x 800 x 80 pixels.
std::vector<u16> install_bar_strips();
// '0' to '9' side by side, 19 rows: '1' 7 pixels wide, the others 11.
std::vector<u16> install_digit_strip();

void add_install_screen_items(Resource000& archive);

}  // namespace forge
