// The character sprite loader over a forged RESOURCE.SP2 (two outfits, the
// second actor's frames and the effect frames) whose entries the input
// patches: byte 0 chooses outfit, variant, mode and facing; then records as
// in patch_input.h (region 0 the entry tables, region 1 + i entry i). After
// every load the frames the drawing will use lie inside their banks and
// name colours of their palette, and the effect frames point into the pool.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scene/character_sprites.h"
#include "engine/memory.h"
#include "game/startup.h"
#include "fuzz/headless_root.h"
#include "fuzz/patch_input.h"
#include "platform/headless.h"
#include "platform/little_endian.h"
#include "platform/platform.h"
#include "scene/head_effect.h"
#include "scene/player_actions.h"
#include "scene/player_draw.h"
#include "scene/room_file.h"
#include "scene/walk.h"
#include "tools/forge/sprite_file.h"

namespace {

fuzz::PatchedFile file;
std::vector<fuzz::Region> regions;

// A frame the drawing could not trust stops the run.
void expect_frame_fits(const u8* record_bytes, const u8* bank_bytes, u32 bytes, u32 colours) {
    le::Reader record(record_bytes, 16);
    le::Reader bank(bank_bytes, bytes);
    u32 pos = record.u32_at(0);
    u32 colour_runs = record.u32_at(4);
    u64 masks = static_cast<u64>(record.u32_at(8)) + record.u32_at(12);
    for (u32 i = 0; i < colour_runs; ++i) {
        if (pos > bytes || bytes - pos < 6) __builtin_trap();
        u32 n = bank.u16_at(pos + 4);
        if (bytes - pos - 6 < 2 * n) __builtin_trap();
        for (u32 k = 0; k < n; ++k)
            if (bank.u16_at(pos + 6 + 2 * k) >= colours) __builtin_trap();
        pos += 6 + 2 * n;
    }
    for (u64 i = 0; i < masks; ++i) {
        if (pos > bytes || bytes - pos < 7) __builtin_trap();
        u32 length = 7 + (bank.u8_at(pos + 4) ? bank.u16_at(pos + 5) : 0u);
        if (bytes - pos < length) __builtin_trap();
        pos += length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string root = fuzz::start_headless_in_temp_folder("characters");

    forge::SpriteFile sp2;
    forge::add_character_outfit(sp2, 0, 1);
    forge::add_character_outfit(sp2, 1, 5);
    sp2.entries[kSp2SecondActorEntry] = forge::build_second_actor(forge::Bytes(300, 0x44));
    sp2.entries[kSp2EffectFramesEntry] = forge::build_effect_frames(
        {forge::disc_mask_sprite(3), forge::disc_mask_sprite(6)}, 3, 0x1234,
        [](u32 frame, u32 cell) { return (frame + cell) % 2; });
    sp2.entry_count = kSp2EffectFramesEntry + 1;
    if (!file.create(root + "/RESOURCE/RESOURCE.SP2", forge::build_sprite_file(sp2))) __builtin_trap();
    le::Reader base(file.base());
    u32 length = base.u32_at(0);
    regions.push_back({0, 4 + 2 * static_cast<size_t>(length)});
    for (u32 e = 0; e < length / 4; ++e) {
        u32 size = base.u32_at(4 + length + 4 * e);
        if (size) regions.push_back({base.u32_at(4 + 4 * e), size});
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    file.restore();
    file.apply(data + 1, size - 1, regions);

    // Tables an entry leaves as they were are the last run's: start empty.
    std::memset(character_frames, 0, sizeof character_frames);
    std::memset(talk_frames, 0, sizeof talk_frames);
    std::memset(action_frames, 0, sizeof action_frames);
    u8 choice = data[0];
    room_id = 2010;
    player_outfit = choice & 1;
    player_variant = (choice >> 1) & 1;
    player_sprite_mode = (choice >> 2) & 1;
    player_step.facing = (choice >> 3) & 7;
    action_active = 0;
    last_sprite_set = 255;
    load_sprite_set();

    int sets = player_sprite_mode == 1 ? 1 : 2;
    for (int slot = 0; slot < sets; ++slot) {
        u8* walking = player_banks + slot * kSecondWalkingSetOffset;
        u8* character = character_sprite_region + slot * kSecondCharacterSetOffset;
        u32 colours = player_palette_counts[slot];
        for (u32 r = 0; r < kCharacterFrameTableBytes / 32; ++r)
            expect_frame_fits(character_frames[slot] + 32 * r, walking + (r / 19) * kWalkingBankBytes,
                              kWalkingBankBytes, colours);
        for (u32 r = 0; r < 6 * 38; ++r)
            expect_frame_fits(talk_frames[slot] + 32 * r, character + (r / 38) * kCharacterBankBytes,
                              kCharacterBankBytes, colours);
    }
    for (u8 action = 1; action <= 12; action += 5) {
        if (read_sprite_set(action))
            for (u32 r = 0; r < kActionFrameTableBytes / 32; ++r)
                expect_frame_fits(action_frames + 32 * r, action_frame_region, kActionFrameRegionBytes,
                                  kPaletteColours);
    }

    sprite_pool_end = 0;
    head_effect.sprite_table = nullptr;
    load_sp2_frames(24);
    if (head_effect.sprite_table) {
        const u8* end = sprite_pool + sprite_pool_end;
        for (u32 i = 0; i < head_effect.frames_per_cell * 88; ++i)
            if (head_effect.sprite_table[i] < sprite_pool || head_effect.sprite_table[i] >= end) __builtin_trap();
    }
    return 0;
}
