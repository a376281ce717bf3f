// The cut-scene video container ("BIK", versions b, f, g, h, i, k): where its
// bytes come from, its header, sound tracks and frame index, and the parts of
// one frame. Everything read is checked against the file before it is used.
//
// Layout (all values little-endian):
//   0  "BIK" and the version letter (also the video codec's tag)
//   4  u32 file size minus 8
//   8  u32 frame count
//  12  u32 size of the largest frame
//  16  u32 (not used)
//  20  u32 width, u32 height
//  28  u32 frame rate numerator, u32 denominator (frames per second)
//  36  u32 video flags (bit 20: an alpha plane)
//  40  u32 sound track count
//  44  version k only: u32 (not used)
//      per track u32 largest decoded sound packet (not used)
//      per track u16 sample rate, u16 flags (0x2000 stereo, 0x1000 DCT coding)
//      per track u32 track id
//      frame index: per frame u32 offset, bit 0 set on key frames (frame 1 is
//      always one); the last frame ends at the file size of the header
//   frame: per track u32 size and that many bytes of its sound packet
//      (which starts with its decoded size as u32), then the video packet.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

namespace media {

// The bytes of a container: a file read in place, or memory.
class ByteSource {
   public:
    virtual ~ByteSource() = default;
    virtual u64 size() const = 0;
    // Reads exactly `count` bytes at `offset`; false when they are not all there.
    virtual bool read(u64 offset, void* out, size_t count) = 0;
};

std::unique_ptr<ByteSource> open_file_source(const std::string& path, std::string* error);
std::unique_ptr<ByteSource> memory_source(std::vector<u8> bytes);

struct SoundTrackInfo {
    u32 rate = 0;
    u32 channels = 1;
    bool dct = false;  // the DCT coding; otherwise the real-FFT coding
    u32 id = 0;
};

struct FrameEntry {
    u64 offset = 0;
    u32 size = 0;
    bool key = false;
};

struct ContainerInfo {
    char version = 0;
    u32 codec_tag = 0;  // the first four bytes as a little-endian u32
    u32 frame_count = 0;
    u32 width = 0, height = 0;
    u32 rate_num = 0, rate_den = 0;
    u32 video_flags = 0;
    bool has_alpha = false;
    std::vector<SoundTrackInfo> tracks;
    std::vector<FrameEntry> frames;  // frames[0] is frame 1
    std::vector<u32> key_at_or_before;  // per frame: the key frame to decode from (1-based)
};

// Reads and checks the header, the sound track table, the frame index and
// the sizes of every frame's sound packets. On any count, offset or size
// beyond the file, an index that does not ascend or an unknown version it
// returns false with the reason in `error`.
bool read_container(ByteSource& source, ContainerInfo* out, std::string* error);

// The parts of one frame's bytes: per track the sound packet (offset and
// size within the frame; size 0 when the frame has none for that track),
// then the video packet.
struct FrameParts {
    std::vector<u32> sound_offset, sound_size;
    u32 video_offset = 0, video_size = 0;
};

// Splits a frame; false when a sound packet's size runs past the frame.
bool split_frame(const u8* frame, u32 size, u32 track_count, FrameParts* out);

}  // namespace media
