// Run lists and one-colour shapes over arbitrary bytes: every read stays
// inside the data's buffer and every write inside the room's pictures.
//
// Input: i8 dx, i8 dy, u8 level, u16 colour, then the list (read also as a
// shape).
#include "fuzz/sprite_fuzz.h"

#include "engine/view.h"
#include "platform/little_endian.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start_headless_with_memory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5 || size > 1 << 20) return 0;
    fuzz::small_room();
    i16 dx = static_cast<i8>(data[0]), dy = static_cast<i8>(data[1]);
    u8 level = data[2];
    u16 colour = le::Reader(data, size).u16_at(3);
    u8* list = fuzz::place_at_block_end(data + 5, size - 5);
    sprite_pool = list;
    draw_run_list(0);
    draw_foreground_run_list(0);
    paint_run_list_into_background(0);
    draw_run_list_at(0, dx, dy);
    erase_run_list(0);
    erase_run_list_at(0, dx, dy);
    scroll_x = static_cast<i16>(dx * 2);
    scroll_y = dy;
    draw_mask_sprite(list, colour, level, dx, dy);
    erase_mask_sprite(list, dx, dy);
    sprite_pool = nullptr;
    return 0;
}
