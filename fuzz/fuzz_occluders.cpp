// Occluder lists over arbitrary bytes: every read stays inside the list's
// buffer and every write inside the room's pictures.
//
// Input: the player's erase rectangle (i16 left, top, right, last row), i16
// scroll_y, then the list.
#include "fuzz/sprite_fuzz.h"

#include "engine/view.h"
#include "platform/little_endian.h"
#include "scene/walk.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start_headless_with_memory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 10 || size > 1 << 20) return 0;
    fuzz::small_room();
    le::Reader in(data, size);
    player_step.erase_x1 = in.i16_at(0);
    player_step.erase_y1 = in.i16_at(2);
    player_step.erase_x2 = in.i16_at(4);
    player_step.erase_y2 = in.i16_at(6);
    scroll_y = in.i16_at(8);
    sprite_pool = fuzz::place_at_block_end(data + 10, size - 10);
    draw_occluders_over_player(0);
    draw_occluders_in_view(0);
    sprite_pool = nullptr;
    return 0;
}
