/*
 * Three byte readers behind one Source interface: a memory block, a window onto another source,
 * and a file reached through installed callbacks. Each keeps its own position and clips reads to
 * its size, so reading past the end answers fewer bytes rather than failing.
 */
#include "media/audio/source.h"

#include <algorithm>
#include <cstring>

namespace media {

u32 MemorySource::read(void* buffer, u32 count) {
    // seek keeps position_ at or below size_, so this subtraction cannot wrap.
    u64 n = std::min<u64>(count, size_ - position_);
    if (n) std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return static_cast<u32>(n);
}

bool MemorySource::seek(u64 position) {
    if (position > size_) return false;
    position_ = position;
    return true;
}

WindowSource::WindowSource(Source& inner, u64 offset, u64 size) : inner_(inner), offset_(offset), size_(size) {
    // Offset 120 and size 50 over an inner source of 100 bytes become offset 100 and size 0.
    if (offset_ > inner_.size()) offset_ = inner_.size();
    size_ = std::min(size_, inner_.size() - offset_);
}

u32 WindowSource::read(void* buffer, u32 count) {
    u64 n = std::min<u64>(count, size_ - position_);
    // The inner position is set anew on every read, so other reads of the inner source between
    // calls do not shift the window.
    if (n == 0 || !inner_.seek(offset_ + position_)) return 0;
    u32 got = inner_.read(buffer, static_cast<u32>(n));
    position_ += got;
    return got;
}

bool WindowSource::seek(u64 position) {
    if (position > size_) return false;
    position_ = position;
    return true;
}

std::unique_ptr<CallbackSource> CallbackSource::open(const FileCallbacks& callbacks, const char* name) {
    if (!callbacks.open || !callbacks.close || !callbacks.seek || !callbacks.read || !name) return nullptr;
    void* handle = nullptr;
    if (!callbacks.open(name, &handle)) return nullptr;
    std::unique_ptr<CallbackSource> source(new CallbackSource(callbacks, handle));
    // Origin 2 measures the file; a zero or negative answer leaves size 0, so every later read
    // answers 0.
    i32 end = callbacks.seek(handle, 0, 2);
    source->size_ = end > 0 ? static_cast<u64>(end) : 0;
    callbacks.seek(handle, 0, 0);
    return source;
}

CallbackSource::~CallbackSource() { callbacks_.close(handle_); }

u32 CallbackSource::read(void* buffer, u32 count) {
    u64 n = std::min<u64>(count, size_ - std::min(size_, position_));
    if (n == 0) return 0;
    u32 got = callbacks_.read(handle_, buffer, static_cast<u32>(n));
    if (got > n) got = static_cast<u32>(n);  // a callback that answers more than asked is not believed
    position_ += got;
    return got;
}

bool CallbackSource::seek(u64 position) {
    if (position > size_) return false;
    i32 at = callbacks_.seek(handle_, static_cast<i32>(position), 0);
    if (at < 0 || static_cast<u64>(at) != position) return false;
    position_ = position;
    return true;
}

}  // namespace media
