// The interlude rooms' data: RESOURCE.I02 (the pictures, animations and
// overlays of rooms 9020-9050), RESOURCE.I01 (room I01's stage), the two I15
// videos, the shared sounds these rooms play (G 110, 111, 128-135) and the
// mouth tracks of some of their lines.
#pragma once

#include <string>
#include <vector>

#include "tools/forge/bytes.h"
#include "tools/forge/room_file.h"
#include "tools/forge/sound.h"
#include "tools/forge/sprite_file.h"

namespace forge {

// A run of an I02 overlay: a start pixel of the 1024 x 600 view, its
// colours, and for a blended run (kind 1) an alpha a pixel.
struct OverlayRun {
    u32 start = 0;
    u8 kind = 0;
    std::vector<u16> colours;
    std::vector<u8> alphas;  // kind 1 only
    // Written as the length when set (a run that claims more than it holds).
    i32 claimed_length = -1;
};
// u16 run count, then per run u32 start, u16 length, u8 kind and the pixels
// (kind 1: u16 colour and u8 alpha; others: u16 colour).
Bytes build_run_overlay(const std::vector<OverlayRun>& runs);

// RESOURCE.I02: pictures 0, 3 and 6, sets 1, 4 and 7 (frames 0-84, each
// showing its number), data blocks 2, 5 and 8, overlays 9, 10 and 11.
RoomFilePlan room_i02_plan();
// RESOURCE.I01: a 1024 x 600 stage with its banks 4-17.
RoomFilePlan room_i01_plan();
// Frames of I01's banks (0: not a sprite set).
u16 room_i01_frames(u8 bank);

// DATAVI15.001 (129 numbered frames) and DATAVI15.000 (396 frames of six
// faces: frame base + k shows mouth k and eyes k at the regions'
// rectangles); full: 1024 x 600, else 64 x 48.
bool write_i15_videos(const std::string& folder, bool full, std::string* error);
// RESOURCE.I01 and RESOURCE.I02 into folder/RESOURCE, and the I15 videos.
bool write_interlude_rooms(const std::string& folder, bool full, std::string* error);

// G 110 (a loop of a few seconds), 111 (a piece of 170 s, MP3) and 128-135
// (short sounds).
bool add_interlude_room_sounds(std::vector<SoundEntry>& general, std::string* error);

// Whether a line of the phrase table carries a recorded mouth track, and the
// track (codes 0-5).
bool interlude_line_has_mouth_track(i32 id);
std::vector<u8> interlude_mouth_track();

}  // namespace forge
