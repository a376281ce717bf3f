// Inputs that patch a forged file instead of being one: the fuzzer then
// reaches the sizes of the game's own files (megabytes) with short inputs.
// Records: u8 region (modulo the region count), u32 offset (modulo the
// region's length), u8 n, then n bytes written from the offset on (cut at
// the region's end). A cut-off last record applies what it has.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/little_endian.h"
#include "platform/types.h"

namespace fuzz {

struct Region {
    size_t start;   // in the file
    size_t length;  // 0: the region is skipped
};

// The forged file on disk. Each run writes only the bytes it patches and
// puts them back afterwards, so a run costs what it changes, not the file.
class PatchedFile {
   public:
    bool create(const std::string& path, std::vector<u8> base) {
        base_ = std::move(base);
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        return fd_ >= 0 && write_span(0, base_.size(), base_.data());
    }
    const std::vector<u8>& base() const { return base_; }

    void apply(const uint8_t* data, size_t size, const std::vector<Region>& regions) {
        if (regions.empty()) return;
        size_t pos = 0;
        while (pos + 6 <= size) {
            const Region& r = regions[data[pos] % regions.size()];
            u32 offset = le::Reader(data, size).u32_at(pos + 1);
            size_t n = data[pos + 5];
            pos += 6;
            size_t available = size - pos < n ? size - pos : n;
            if (r.length == 0 || r.start + r.length > base_.size()) {
                pos += available;
                continue;
            }
            size_t at = offset % r.length;
            size_t count = available < r.length - at ? available : r.length - at;
            if (count && write_span(r.start + at, count, data + pos)) touched_.push_back({r.start + at, count});
            pos += available;
        }
    }

    // Puts back what the last run changed.
    void restore() {
        for (auto [at, count] : touched_) write_span(at, count, base_.data() + at);
        touched_.clear();
    }

   private:
    bool write_span(size_t at, size_t count, const u8* bytes) {
        return ::pwrite(fd_, bytes, count, static_cast<off_t>(at)) == static_cast<ssize_t>(count);
    }

    std::vector<u8> base_;
    int fd_ = -1;
    std::vector<std::pair<size_t, size_t>> touched_;
};

}  // namespace fuzz
