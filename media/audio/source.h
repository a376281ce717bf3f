// Byte sources the sound decoders read from: a block of memory, a window of
// another source, or a named file reached through the file callbacks the
// program installs (the game maps its made-up entry names into archives).
#pragma once

#include <memory>

#include "platform/types.h"

namespace media {

// The four file callbacks. open returns 1 and a handle, or 0; seek takes an
// origin of 0 (start), 1 (current position) or 2 (end) and answers the new
// position; read answers the number of bytes read.
struct FileCallbacks {
    u32 (*open)(const char* name, void** handle) = nullptr;
    void (*close)(void* handle) = nullptr;
    i32 (*seek)(void* handle, i32 offset, u32 origin) = nullptr;
    u32 (*read)(void* handle, void* buffer, u32 count) = nullptr;
};

class Source {
   public:
    virtual ~Source() = default;
    // Reads up to count bytes at the current position; answers the number read.
    virtual u32 read(void* buffer, u32 count) = 0;
    // Moves to an absolute position; false (and no move) beyond the end.
    virtual bool seek(u64 position) = 0;
    virtual u64 tell() const = 0;
    virtual u64 size() const = 0;
};

// Bytes in memory that the caller keeps alive.
class MemorySource : public Source {
   public:
    MemorySource(const void* data, u64 size) : data_(static_cast<const u8*>(data)), size_(size) {}
    u32 read(void* buffer, u32 count) override;
    bool seek(u64 position) override;
    u64 tell() const override { return position_; }
    u64 size() const override { return size_; }

   private:
    const u8* data_;
    u64 size_;
    u64 position_ = 0;
};

// The bytes [offset, offset + size) of another source, seen from 0.
class WindowSource : public Source {
   public:
    WindowSource(Source& inner, u64 offset, u64 size);
    u32 read(void* buffer, u32 count) override;
    bool seek(u64 position) override;
    u64 tell() const override { return position_; }
    u64 size() const override { return size_; }

   private:
    Source& inner_;
    u64 offset_;
    u64 size_;
    u64 position_ = 0;
};

// A file opened through the callbacks; closed through them when destroyed.
class CallbackSource : public Source {
   public:
    // nullptr when the callbacks are incomplete or the open fails.
    static std::unique_ptr<CallbackSource> open(const FileCallbacks& callbacks, const char* name);
    ~CallbackSource() override;
    CallbackSource(const CallbackSource&) = delete;
    CallbackSource& operator=(const CallbackSource&) = delete;
    u32 read(void* buffer, u32 count) override;
    bool seek(u64 position) override;
    u64 tell() const override { return position_; }
    u64 size() const override { return size_; }

   private:
    CallbackSource(const FileCallbacks& callbacks, void* handle) : callbacks_(callbacks), handle_(handle) {}
    FileCallbacks callbacks_;
    void* handle_;
    u64 size_ = 0;
    u64 position_ = 0;
};

}  // namespace media
