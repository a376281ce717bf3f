// libavcodec's own decoding of a list of video packets, with nothing of ours
// around it (no container, no cache, no conversion): the yardstick that tests
// and benchmarks compare the video player with.
#pragma once

#include <memory>
#include <vector>

#include "media/video/picture.h"
#include "platform/types.h"

namespace media {

class ReferenceDecoder {
   public:
    // Copies the packets once, padded as libavcodec wants them.
    ReferenceDecoder(u32 codec_tag, u32 width, u32 height, u32 flags, const std::vector<std::vector<u8>>& packets);
    ~ReferenceDecoder();
    ReferenceDecoder(const ReferenceDecoder&) = delete;
    ReferenceDecoder& operator=(const ReferenceDecoder&) = delete;

    bool ok() const;
    // Sends packet `index` (0-based) and takes its picture; false on failure.
    bool decode(size_t index);
    void flush();
    // The picture decoded last (valid until the next call).
    PictureView view() const;

   private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace media
