// The 5-5-5 conversion of sprite sets and run lists over arbitrary bytes:
// it must never touch a byte outside the data it is given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/pixel_convert.h"
#include "scene/room_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly `size` bytes, so that the sanitizer sees any step past them.
    std::vector<u8> set(data, data + size);
    convert_sprite_set_to_555(set.data(), 0, static_cast<u32>(size));
    std::vector<u8> list(data, data + size);
    sprite_pool = list.data();
    convert_run_list_to_555(0, static_cast<u32>(size));
    sprite_pool = nullptr;
    return 0;
}
