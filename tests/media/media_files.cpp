/*
 * Serves named byte buffers from memory through the mixer's file callbacks, and builds padded IMA
 * ADPCM WAVs for tests. open_file allocates a Handle over an entry of memory_files(), seek_file
 * and read_file move its position, and close_file deletes it. opened counts the handles still
 * open, which open_count reports.
 */
#include "tests/media/media_files.h"

#include <algorithm>
#include <cstring>

#include "tools/forge/sound.h"

namespace test {
namespace {

struct Handle {
    // Points into the map entry, which must stay in memory_files() until the handle is closed.
    const forge::Bytes* data;
    size_t position;
};

int opened = 0;

u32 open_file(const char* name, void** handle) {
    auto it = memory_files().find(name);
    // An unknown name returns 0 and leaves *handle unwritten.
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
    // Origin 0 counts from the start, 1 from the position and anything else from the end, clamped
    // to [0, size]: with size 100 and position 40, offset -60 from 1 gives 0.
    i64 base = origin == 0 ? 0 : origin == 1 ? static_cast<i64>(h->position) : static_cast<i64>(h->data->size());
    i64 target = std::clamp<i64>(base + offset, 0, static_cast<i64>(h->data->size()));
    h->position = static_cast<size_t>(target);
    return static_cast<i32>(target);
}

u32 read_file(void* handle, void* buffer, u32 count) {
    Handle* h = static_cast<Handle*>(handle);
    // Seek's clamp keeps position at most size, so this cannot wrap; at the end n is 0.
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

forge::Bytes padded_adpcm_wav(const std::vector<i16>& frames, u32 channels, u32 rate, u32 block_align, bool fact) {
    forge::Bytes data = forge::encode_ima_adpcm(frames, channels, block_align);
    // Zero-pads the last block to full size: 700 bytes in blocks of 512 become 1024.
    data.resize((data.size() + block_align - 1) / block_align * block_align, 0);
    u32 per_block = forge::ima_frames_per_block(block_align, channels);
    forge::Bytes out = {'R', 'I', 'F', 'F'};
    // RIFF size: the WAVE id 4, the fmt chunk 8 + 20, the fact chunk 12 when present, the data
    // header 8, plus the data.
    forge::put_u32(out, 4 + 28 + (fact ? 12 : 0) + 8 + static_cast<u32>(data.size()));
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<u8>(c));
    forge::put_u32(out, 20);
    forge::put_u16(out, 0x11);
    forge::put_u16(out, channels);
    forge::put_u32(out, rate);
    // Average bytes per second, truncated: 44100 Hz mono in blocks of 512 (1017 frames) gives
    // 22201.
    forge::put_u32(out, rate * block_align / per_block);
    forge::put_u16(out, block_align);
    forge::put_u16(out, 4);
    forge::put_u16(out, 2);
    forge::put_u16(out, per_block);
    if (fact) {
        for (char c : std::string("fact")) out.push_back(static_cast<u8>(c));
        forge::put_u32(out, 4);
        // The unpadded frame count, so a reader can stop before the padding.
        forge::put_u32(out, static_cast<u32>(frames.size() / channels));
    }
    for (char c : std::string("data")) out.push_back(static_cast<u8>(c));
    forge::put_u32(out, static_cast<u32>(data.size()));
    forge::put_bytes(out, data);
    return out;
}

}  // namespace test
