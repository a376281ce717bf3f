// The frame operations over arbitrary sprite sets: every read stays inside
// the set's buffer and every write inside the room's pictures.
//
// Input: u16 frame index, i8 dx, i8 dy, then the sprite set.
#include "fuzz/sprite_fuzz.h"

#include <vector>

#include "engine/view.h"
#include "platform/little_endian.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start_headless_with_memory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 1 << 20) return 0;
    fuzz::small_room();
    u16 frame = le::Reader(data, size).u16_at(0);
    i16 dx = static_cast<i8>(data[2]), dy = static_cast<i8>(data[3]);
    const u8* pool = fuzz::place_at_block_end(data + 4, size - 4);
    // The set at offset 0 of its pool, and again named from the block's start.
    u32 from_start = static_cast<u32>(pool - engine_pool_base);
    draw_frame(pool, 0, frame);
    draw_frame_at(engine_pool_base, from_start, frame, dx, dy);
    erase_frame(pool, 0, frame);
    erase_frame_at(pool, 0, frame, dx, dy);
    scroll_x = dx;
    scroll_y = dy;
    blit_frame_rect(pool, 0, frame);
    blit_frame_rect_at(pool, 0, frame, dx, dy);
    static std::vector<u8> mask;
    mask.assign(static_cast<size_t>(room_width) * room_height, 0);
    stamp_frame_mask(pool, 0, frame, mask.data());
    plat::headless::clear_message_boxes();
    return 0;
}
