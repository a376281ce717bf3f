// A sound archive's index and the file callbacks over its entries, on
// arbitrary bytes: every open entry must stay inside the entry and the file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/sound_archive.h"
#include "platform/platform.h"

namespace {

// Built once per process: a fresh temporary folder with a RESOURCE subfolder, and the headless
// platform started with that folder as its data root. Any failure aborts.
std::string data_root() {
    static std::string root = [] {
        char pattern[] = "/tmp/zef-fuzz-archive-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        std::string r = made;
        std::string folder = r + "/RESOURCE";
        if (mkdir(folder.c_str(), 0755) != 0) std::abort();
        plat::Options options;
        options.backend = plat::Backend::Headless;
        options.backend_given = true;
        options.data_root = r;
        if (!plat::init(options, nullptr)) std::abort();
        return r;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input becomes the whole archive file, written over the same path every run; an empty
    // input gives an empty file.
    std::string path = data_root() + "/RESOURCE/RESOURCE.S00";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    // The index reader must accept any bytes with result 1 and leave a count within capacity.
    if (read_archive_index_g("RESOURCE.S00") != 1) __builtin_trap();
    if (g_archive.count < 0 || g_archive.count > g_archive.capacity) __builtin_trap();
    // At most six entries are probed. An entry that opens must lie inside the file, report its own
    // size when seeking to its end, stay in range after seeking back 7, read no more than remains,
    // and read nothing after a seek far past its end.
    for (int k = 0; k < g_archive.count && k < 6; ++k) {
        void* handle = nullptr;
        if (!archive_file_open(archive_entry_name(g_archive, k), &handle)) continue;
        const ArchiveEntry& e = g_archive.entries[k];
        if (static_cast<u64>(e.offset) + e.size > size) __builtin_trap();
        i32 end = archive_file_seek(handle, 0, 2);
        if (end != static_cast<i32>(e.size)) __builtin_trap();
        i32 back = archive_file_seek(handle, -7, 1);
        if (back < 0 || back > end) __builtin_trap();
        u8 buffer[64];
        u32 got = archive_file_read(handle, buffer, sizeof buffer);
        if (static_cast<i32>(got) > end - back) __builtin_trap();
        archive_file_seek(handle, 1 << 30, 0);
        if (archive_file_read(handle, buffer, sizeof buffer) != 0) __builtin_trap();
        archive_file_close(handle);
    }
    void* handle = nullptr;
    // Names outside the entry numbering, one negative and one too large, must not open.
    if (archive_file_open("G-1", &handle) || archive_file_open("G99999", &handle)) __builtin_trap();
    return 0;
}
