/*
 * Reads the four archive items from kItemEffectBanks onward into the sprite pool, one after
 * another from sprite_pool_end. Each item's pool offset goes into sprite_pool_offsets and its
 * address into particle_sprite_banks. Reading stops at the first item that is missing, larger than
 * the space left below the pool limit, or not read; items read before then stay recorded.
 */
#include "scene/effect_banks.h"

#include "engine/archive.h"
#include "engine/memory.h"
#include "engine/trace.h"
#include "scene/particles.h"
#include "scene/room_file.h"

void load_effect_sprite_banks(u8 first_bank) {
    // The pool must exist and have room for banks first_bank to first_bank + 3.
    if (!sprite_pool || first_bank + 4 > kSpritePoolBanks) {
        report_damaged_archive();
        return;
    }
    FILE* f = open_main_archive();
    if (!f) return;
    bool ok = true;
    const u8* pool_limit = engine_pool_base + kSpritePoolLimitOffset;
    for (u32 i = 0; i < 4 && ok; ++i) {
        u32 item = kItemEffectBanks + i;
        u32 size = item < item_count ? item_sizes[item] : 0;
        u8* at = sprite_pool + sprite_pool_end;
        // When the pool end is already at or past the limit, the space is 0 and any non-empty item
        // fails.
        u64 room = at < pool_limit ? static_cast<u64>(pool_limit - at) : 0;
        ok = item < item_count && size <= room && read_item_bytes(f, item, at, size, size);
        if (!ok) break;
        sprite_pool_offsets[first_bank + i] = sprite_pool_end;
        particle_sprite_banks[i] = at;
        sprite_pool_end += size;
    }
    std::fclose(f);
    if (!ok) {
        trace_line("RESOURCE.000: the effect sprite banks do not fit the sprite pool");
        report_damaged_archive();
    }
}
