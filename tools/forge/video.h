// Writer of the cut-scene video container ("BIK" versions b, f, g, h, i, k)
// with video packets that libavcodec's decoders for this format accept.
//
// Pictures are drawn as grids of 16x16 cells of one colour each, which the
// writer codes with the two simplest block kinds: fill (a block of one value)
// and skip (the block as in the frame before). Key frames use fill blocks
// only, so each decodes on its own. Sound tracks carry silence or a steady
// tone, coded as transform blocks with at most one non-zero coefficient.
#pragma once

#include <string>
#include <vector>

#include "tools/forge/bytes.h"

namespace forge {

struct Rgba {
    u8 r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// One picture as a grid of 16x16 cells; the last column and row may stand
// out beyond the picture's width and height.
struct CellPicture {
    u32 columns = 0, rows = 0;
    std::vector<Rgba> cells;  // row by row

    CellPicture() = default;
    CellPicture(u32 width, u32 height, Rgba fill = {});
    Rgba& at(u32 column, u32 row) { return cells[row * columns + column]; }
    const Rgba& at(u32 column, u32 row) const { return cells[row * columns + column]; }
    // The colour drawn at a pixel of the picture.
    const Rgba& pixel(u32 x, u32 y) const { return at(x / 16, y / 16); }
};

struct SoundTrackPlan {
    u16 rate = 22050;
    bool stereo = false;
    bool dct = false;   // the DCT coding; otherwise the real-FFT coding
    u32 tone_hz = 0;    // 0: silence; else the nearest tone the coding keeps seamless
    u32 id = 0;         // the track's id in the header
};

struct VideoPlan {
    char version = 'i';  // b, f, g, h, i or k
    u32 width = 64, height = 48;
    u32 rate_num = 15, rate_den = 1;  // frames per second as a fraction
    bool alpha = false;               // an alpha plane (the cells' a values)
    u32 key_interval = 0;             // a key frame every this many frames; 0: only frame 1
    std::vector<SoundTrackPlan> tracks;
    u32 sound_lead_frames = 4;  // frame 1 carries the sound of this many more frames
};

// The packets as written, for tests that decode them without the container.
struct VideoPackets {
    std::vector<Bytes> video;                // per frame
    std::vector<std::vector<Bytes>> sound;   // per frame, per track (empty: none)
    std::vector<bool> key;                   // per frame
    std::vector<u32> tone_bin;               // per track: the coefficient of its tone (0: silent)
};

// Builds a whole file. `frames` holds one picture per frame (frame 1 first);
// where a picture's grid is smaller than the frame, its last column and row
// stand for the cells beyond.
Bytes build_video(const VideoPlan& plan, const std::vector<CellPicture>& frames,
                  VideoPackets* packets = nullptr);

// The frequency in Hz of the tone a track really carries.
double video_tone_hz(const VideoPlan& plan, const SoundTrackPlan& track);

// Colour conversion as the writer does it: limited range before version k,
// full range from version k on (BT.601 weights).
void rgb_to_yuv(const Rgba& c, bool full_range, u8* y, u8* u, u8* v);

// A frame of the numbered test video: a dark background with a coloured band,
// the frame number in large block digits and a bar that grows with the frame.
CellPicture numbered_frame(u32 width, u32 height, u32 frame, u32 frame_count);
// The background colour of the numbered video, and the colour of its digits.
Rgba numbered_background();
Rgba numbered_digit_colour();
// True where the digits of `frame` cover the cell (column, row).
bool numbered_digit_cell(u32 width, u32 height, u32 frame, u32 column, u32 row);

// A video of `frame_count` numbered frames: by default 1024x768, version i,
// 15 frames a second, a key frame every 30 frames and one 22050 Hz mono track
// with a tone of about 345 Hz; or with the given plan's settings.
VideoPlan numbered_video_plan();
Bytes build_numbered_video(const VideoPlan& plan, u32 frame_count, VideoPackets* packets = nullptr);
bool write_numbered_video(const std::string& path, u32 frame_count, std::string* error);

}  // namespace forge
