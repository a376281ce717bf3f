// Player frames over arbitrary bytes: a frame record and the bank it points
// into, decoded into the player planes, then scaled and composited; every
// read stays inside the bank and every write inside the planes and the room.
//
// Input: u8 mode (bit 0 fast, bit 1 talking, bit 2 as an action, bit 3
// sheared), u16 scale, u8 frame code, u8 mouth code, the 32-byte record,
// then the bank's bytes.
#include "fuzz/sprite_fuzz.h"

#include "engine/archive.h"
#include "scene/character_sprites.h"
#include "scene/player_actions.h"
#include "scene/player_draw.h"
#include "scene/player_scale.h"
#include "scene/player_tick.h"
#include "scene/walk.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start_headless_with_memory();
    build_scaling_steps();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kHead = 5 + 32;
    if (size < kHead || size > 1 << 20) return 0;
    fuzz::small_room();
    u8 mode = data[0];
    u16 scale = static_cast<u16>(data[1] | (data[2] << 8));
    u8 frame = data[3];
    const u8* record = data + 5;
    const u8* bytes = data + kHead;
    size_t bank_bytes = size - kHead;

    // The bank lies at the very end of its region: the walking bank of
    // facing 0 is followed by more banks, so decode it directly from the end
    // of the engine block too.
    u8* bank = fuzz::place_at_block_end(bytes, bank_bytes);
    u16 palette[3] = {0xF81F, 0x07E0, 0x001F};
    decode_player_frame(record, bank, static_cast<u32>(bank_bytes), palette, 3, data[4], kDecodeColour | kDecodeAlpha | kDecodeShadow);
    decode_colour_runs(record[0] | (record[1] << 8), record[4], bank, static_cast<u32>(bank_bytes), palette, 3);

    // The same record through the draws, with the data at the start of the
    // facing's bank.
    last_sprite_set = 1;
    player_variant = 0;
    player_palette_counts[0] = 3;
    std::memcpy(character_frames[0] + frame % 19 * 32, record, 32);
    std::memcpy(talk_frames[0] + 3 * 38 * 32, record, 32);
    std::memcpy(action_frames, record, 32);
    size_t in_bank = bank_bytes < kWalkingBankBytes ? bank_bytes : kWalkingBankBytes;
    std::memcpy(player_banks, bytes, in_bank);
    std::memcpy(character_sprite_region + 3 * kCharacterBankBytes, bytes,
                bank_bytes < kCharacterBankBytes ? bank_bytes : kCharacterBankBytes);
    // A box of up to 64 x 64 image pixels somewhere in the image: small,
    // so that a run stays quick, and reaching the image's edges.
    player_frame_box[0] = static_cast<u16>(frame * 2), player_frame_box[1] = static_cast<u16>(data[4] * 2);
    player_frame_box[2] = static_cast<u16>(1 + frame % 64), player_frame_box[3] = static_cast<u16>(1 + data[4] % 64);
    WalkStep step = {};
    step.facing = 4;
    step.frame = static_cast<u8>(mode & 4 ? frame % 64 : frame % 19);
    step.x = static_cast<i16>(frame % 96);
    step.y = static_cast<i16>(data[4] % 64);
    step.scale = scale;
    step.width = static_cast<u16>(player_frame_box[2] * (scale % 1024) / 455 + 1);
    step.height = static_cast<u16>(player_frame_box[3] * (scale % 1024) / 455 + 1);
    step.box_x1 = static_cast<i16>(step.x - 40), step.box_y1 = static_cast<i16>(step.y - 60);
    step.shear = mode & 8 ? (static_cast<f32>(data[4]) - 128.0f) * 0.001f : 0.0f;
    player_step = step;
    action_active = mode & 4 ? 1 : 0;
    action_queue_index = 0;
    action_queue[0] = step;
    mouth_code = data[4];
    redraw_request = 1;
    draw_player_hook = mode & 1 ? draw_player_fast : draw_player_smooth;
    if (mode & 2)
        draw_player_talking(nullptr);
    else
        draw_player(nullptr);
    action_active = 0;
    redraw_request = 0;
    return 0;
}
