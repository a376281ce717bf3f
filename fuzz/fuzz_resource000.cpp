// The main archive's head and item tables, and reads of its items, over
// arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f) return 0;
    if (read_archive_tables(f, size)) {
        // Whatever the tables say, every read stays inside its buffer and the file.
        static u8 buffer[512];
        for (u32 item = 0; item < item_count && item < 32; ++item) {
            read_item_bytes(f, item, buffer, sizeof buffer, item_sizes[item]);
            read_item_bytes(f, item, buffer, sizeof buffer, sizeof buffer);
        }
        read_item_bytes(f, item_count, buffer, sizeof buffer, 1);
    }
    std::fclose(f);
    return 0;
}
