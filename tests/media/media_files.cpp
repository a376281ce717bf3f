#include "tests/media/media_files.h"

#include <algorithm>
#include <cstring>

namespace test {
namespace {

struct Handle {
    const forge::Bytes* data;
    size_t position;
};

int opened = 0;

u32 open_file(const char* name, void** handle) {
    auto it = memory_files().find(name);
    if (it == memory_files().end()) return 0;
    *handle = new Handle{&it->second, 0};
    ++opened;
    return 1;
}

void close_file(void* handle) {
    delete static_cast<Handle*>(handle);
    --opened;
}

i32 seek_file(void* handle, i32 offset, u32 origin) {
    Handle* h = static_cast<Handle*>(handle);
    i64 base = origin == 0 ? 0 : origin == 1 ? static_cast<i64>(h->position) : static_cast<i64>(h->data->size());
    i64 target = std::clamp<i64>(base + offset, 0, static_cast<i64>(h->data->size()));
    h->position = static_cast<size_t>(target);
    return static_cast<i32>(target);
}

u32 read_file(void* handle, void* buffer, u32 count) {
    Handle* h = static_cast<Handle*>(handle);
    size_t n = std::min<size_t>(count, h->data->size() - h->position);
    std::memcpy(buffer, h->data->data() + h->position, n);
    h->position += n;
    return static_cast<u32>(n);
}

}  // namespace

std::map<std::string, forge::Bytes>& memory_files() {
    static std::map<std::string, forge::Bytes> files;
    return files;
}

media::FileCallbacks memory_file_callbacks() {
    media::FileCallbacks callbacks;
    callbacks.open = open_file;
    callbacks.close = close_file;
    callbacks.seek = seek_file;
    callbacks.read = read_file;
    return callbacks;
}

int open_count() { return opened; }

}  // namespace test
