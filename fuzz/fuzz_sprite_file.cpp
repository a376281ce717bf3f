// The entry tables of the character sprite files over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "scene/character_sprites.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f) return 0;
    static SpriteFileTables tables;
    if (read_sprite_file_tables(f, size, &tables)) {
        // Every entry the tables accept lies inside the file.
        for (u32 i = 0; i < tables.count; ++i)
            if (static_cast<u64>(tables.offsets[i]) + tables.sizes[i] > size) __builtin_trap();
    }
    std::fclose(f);
    return 0;
}
