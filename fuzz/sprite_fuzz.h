// What the sprite targets share: a headless platform, the engine memory and
// a small room, and data placed at the very end of the engine block, so that
// a read past it leaves the block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/memory.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "scene/room_file.h"
#include "scene/sprites.h"

namespace fuzz {

inline void start_headless_with_memory() {
    plat::headless::reset();
    plat::Options options;
    options.backend = plat::Backend::Headless;
    options.backend_given = true;
    std::string error;
    if (!plat::init(options, &error) || !allocate_engine_memory()) __builtin_trap();
    build_blend_tables();
}

// A room of 96 x 64 pixels.
inline void small_room() {
    room_width = 96;
    room_height = 64;
}

// The bytes at the end of the engine block; their start.
inline u8* place_at_block_end(const uint8_t* data, size_t size) {
    u8* at = engine_pool_base + kEnginePoolBytes - size;
    if (size) std::memcpy(at, data, size);
    return at;
}

}  // namespace fuzz
