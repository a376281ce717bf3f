#include "scene/character_sprites.h"

#include <cstring>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/files.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/pixel_convert.h"
#include "engine/trace.h"
#include "platform/little_endian.h"
#include "scene/head_effect.h"
#include "scene/player_actions.h"
#include "scene/player_draw.h"
#include "scene/room_file.h"
#include "scene/walk.h"

u8 player_outfit;
u8 player_variant;
u8 player_sprite_mode;
u8 last_sprite_set = 255;
u8 loaded_outfit = 255;
u8 loaded_variant = 255;
u8 loaded_sprite_mode = 255;

u8* player_extra_banks[2][kExtraBanksPerRecord];
u32 player_extra_bank_bytes[2][kExtraBanksPerRecord];

namespace {

SpriteFileTables tables;

// Whether a frame's runs lie within the `bytes` its bank holds and its colour
// runs name colours of the palette: colour runs (u16 x, y, count n, n u16
// palette indices), then alpha and shadow runs (u16 x, y, u8 kind, u16 n,
// n bytes unless kind 0). A blink overlay has colour runs only.
bool frame_fits(const u8* record_bytes, bool colour_only, const u8* bank_bytes, u32 bytes, u32 colours) {
    le::Reader record(record_bytes, colour_only ? 8 : 32);
    le::Reader bank(bank_bytes, bytes);
    u32 pos = record.u32_at(0);
    u32 colour_runs = record.u32_at(4);
    u64 mask_runs = colour_only ? 0 : static_cast<u64>(record.u32_at(8)) + record.u32_at(12);
    // Every run takes at least six bytes, so the loops end within the bank.
    for (u32 i = 0; i < colour_runs; ++i) {
        if (pos > bytes || bytes - pos < 6) return false;
        u32 n = bank.u16_at(pos + 4);
        if (bytes - pos - 6 < 2 * n) return false;
        for (u32 k = 0; k < n; ++k)
            if (bank.u16_at(pos + 6 + 2 * k) >= colours) return false;
        pos += 6 + 2 * n;
    }
    for (u64 i = 0; i < mask_runs; ++i) {
        if (pos > bytes || bytes - pos < 7) return false;
        u32 length = 7 + (bank.u8_at(pos + 4) ? bank.u16_at(pos + 5) : 0u);
        if (bytes - pos < length) return false;
        pos += length;
    }
    return true;
}

// Checks a frame table read from entry e: `records` 32-byte records, each
// `per_bank` of them drawing from the next bank, then (talk tables) a blink
// overlay of 8 bytes for each bank. A frame the drawing could not trust
// refuses the whole table: it is cleared (no frame draws) and traced.
bool check_frame_table(u32 e, u8* table, u32 table_bytes, u32 records, u32 per_bank, u32 blinks,
                       const u8* const* banks, const u32* bank_bytes, u32 colours) {
    for (u32 r = 0; r < records + blinks; ++r) {
        bool blink = r >= records;
        u32 bank = blink ? r - records : r / per_bank;
        const u8* record = blink ? table + records * 32 + (r - records) * 8 : table + r * 32;
        if (frame_fits(record, blink, banks[bank], bank_bytes[bank], colours)) continue;
        trace_line("sprite file entry %u: %s %u reaches past its bank or names a colour beyond the palette of %u; "
                   "the frame table is refused",
                   e, blink ? "blink overlay" : "frame", blink ? r - records : r, colours);
        std::memset(table, 0, table_bytes);
        return false;
    }
    return true;
}

// Opens the sprite file of a set and reads its tables; a damaged file is
// reported like a damaged archive.
FILE* open_sprite_file(u8 set) {
    char name[16];
    std::snprintf(name, sizeof name, "RESOURCE.SP%u", set);
    FILE* f = open_data_file(name, "rb");
    if (!f) return nullptr;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    std::rewind(f);
    if (size < 0 || !read_sprite_file_tables(f, static_cast<u64>(size), &tables)) {
        std::fclose(f);
        trace_line("%s: the entry tables are damaged", name);
        report_damaged_archive();
        return nullptr;
    }
    return f;
}

// Reads entry e whole into dest (capacity bytes). An empty entry is skipped
// and an oversize one refused: either way the destination keeps its data.
bool read_entry(FILE* f, u32 e, void* dest, u32 capacity, u32* bytes = nullptr) {
    if (e >= tables.count || tables.sizes[e] == 0) return false;
    if (tables.sizes[e] > capacity) {
        trace_line("sprite file entry %u of %u bytes does not fit its bank of %u bytes", e, tables.sizes[e],
                   capacity);
        return false;
    }
    if (std::fseek(f, static_cast<long>(tables.offsets[e]), SEEK_SET) != 0 ||
        std::fread(dest, 1, tables.sizes[e], f) != tables.sizes[e])
        return false;
    if (bytes) *bytes = tables.sizes[e];
    return true;
}

// Reads a frame table: whole 32-byte records (a talk table may end in its
// blink overlays); the part of the table the entry lacks is cleared, so that
// no record of an earlier set survives. False (the table kept) when refused.
bool read_frame_table(FILE* f, u32 e, u8* table, u32 capacity) {
    if (e >= tables.count || tables.sizes[e] == 0) return false;
    u32 size = tables.sizes[e];
    if (size % 32 != 0 && size != capacity && size <= capacity) {
        trace_line("sprite file entry %u: a frame table of %u bytes holds no whole records", e, size);
        return false;
    }
    u32 bytes = 0;
    if (!read_entry(f, e, table, capacity, &bytes)) return false;
    std::memset(table + bytes, 0, capacity - bytes);
    return true;
}

// One set of the character: colour table, frame table, eight walking banks,
// the talk frame table and six character banks, from entry e on. The frame
// tables are checked against the banks and the palette they draw from.
void load_character_set(FILE* f, u32 e, int slot, u8* walking, u8* character) {
    static u8 colours[kPaletteColours * 2];
    u32 bytes = 0;
    if (read_entry(f, e, colours, sizeof colours, &bytes)) {
        player_palette_counts[slot] = static_cast<u16>(bytes / 2);
        le::Reader r(colours, bytes);
        for (u32 i = 0; i < bytes / 2; ++i) player_palettes[slot][i] = r.read_u16();
    }
    bool walking_table = read_frame_table(f, e + 1, character_frames[slot], kCharacterFrameTableBytes);
    // A bank the file leaves empty keeps its data: only its region bounds it.
    const u8* walking_banks[kWalkingBanks];
    u32 walking_bytes[kWalkingBanks];
    for (u32 k = 0; k < kWalkingBanks; ++k) {
        walking_banks[k] = walking + k * kWalkingBankBytes;
        if (!read_entry(f, e + 2 + k, walking + k * kWalkingBankBytes, kWalkingBankBytes, &walking_bytes[k]))
            walking_bytes[k] = kWalkingBankBytes;
    }
    bool talk_table = read_frame_table(f, e + 10, talk_frames[slot], kTalkFrameTableBytes);
    const u8* character_banks[kCharacterBanks];
    u32 character_bytes[kCharacterBanks];
    for (u32 k = 0; k < kCharacterBanks; ++k) {
        character_banks[k] = character + k * kCharacterBankBytes;
        if (!read_entry(f, e + 11 + k, character + k * kCharacterBankBytes, kCharacterBankBytes, &character_bytes[k]))
            character_bytes[k] = kCharacterBankBytes;
    }
    u32 palette = player_palette_counts[slot];
    if (walking_table)
        check_frame_table(e + 1, character_frames[slot], kCharacterFrameTableBytes, kWalkingBanks * 19, 19, 0,
                          walking_banks, walking_bytes, palette);
    if (talk_table)
        check_frame_table(e + 10, talk_frames[slot], kTalkFrameTableBytes, kCharacterBanks * 38, 38,
                          kCharacterBanks, character_banks, character_bytes, palette);
}

}  // namespace

u8 sprite_set_for_room(u16 id) {
    switch (id / 1000) {
        case 2: return 2;
        case 4: return 4;
        case 5:
        case 6: return 5;
        case 7: return 3;
        default: return 1;
    }
}

bool read_sprite_file_tables(FILE* f, u64 file_size, SpriteFileTables* out) {
    u8 word[4];
    if (file_size < 4 || std::fread(word, 1, 4, f) != 4) return false;
    u32 table_bytes = le::Reader(word, sizeof word).u32_at(0);
    if (table_bytes % 4 != 0 || table_bytes / 4 > kSpriteFileMaxEntries) return false;
    if (4 + 2ull * table_bytes > file_size) return false;
    static u8 raw[2 * kSpriteFileMaxEntries * 4];
    if (std::fread(raw, 1, 2 * table_bytes, f) != 2 * table_bytes) return false;
    u32 count = table_bytes / 4;
    le::Reader r(raw, 2 * table_bytes);
    for (u32 i = 0; i < count; ++i) {
        u32 offset = r.u32_at(4 * i), size = r.u32_at(table_bytes + 4 * i);
        if (static_cast<u64>(offset) + size > file_size) return false;
        out->offsets[i] = offset;
        out->sizes[i] = size;
    }
    out->count = count;
    out->file_size = file_size;
    return true;
}

void load_sprite_set() {
    u8 set = sprite_set_for_room(room_id);
    if (set == last_sprite_set && player_variant == loaded_variant && player_sprite_mode == loaded_sprite_mode &&
        player_outfit == loaded_outfit) {
        if (action_active) read_sprite_set(action_byte);
        if (player_sprite_mode == 1) player_variant = 0;
        return;
    }
    if (action_active) read_sprite_set(action_byte);
    if (!engine_pool_base) return;
    FILE* f = open_sprite_file(set);
    if (!f) return;
    bool two_sets = player_sprite_mode != 1;
    u32 e = two_sets ? player_outfit * 2u * kRecordEntries : (player_variant + player_outfit * 2u) * kRecordEntries;
    load_character_set(f, e, 0, player_banks, character_sprite_region);
    if (two_sets) {
        load_character_set(f, player_outfit * 2u * kRecordEntries + kRecordEntries, 1,
                           player_banks + kSecondWalkingSetOffset,
                           character_sprite_region + kSecondCharacterSetOffset);
        sprite_pool = engine_pool_base + 2 * kSecondWalkingSetOffset;
    } else {
        player_variant = 0;
        sprite_pool = engine_pool_base + kSecondWalkingSetOffset;
    }
    std::fclose(f);
    // The box around every walking frame, which each walk step is sized by.
    if (!compute_player_frame_box(&character_frames[0][0], two_sets ? 2 : 1, player_banks))
        trace_line("RESOURCE.SP%u: a walking frame reaches past its bank", static_cast<unsigned>(set));
    if (rgb555)
        for (int slot = 0; slot < (two_sets ? 2 : 1); ++slot)
            convert_pixels_to_555(player_palettes[slot], player_palette_counts[slot]);

    static const u8 walk_cycle[8] = {8, 16, 24, 16, 8, 16, 24, 16};
    std::memcpy(step_length, walk_cycle, sizeof walk_cycle);
    reset_player_animation_counters();

    if (set != last_sprite_set) {
        load_player_extra_banks();
        if (set == 2) {
            if (FILE* sp2 = open_sprite_file(2)) {
                if (kSp2SecondActorEntry < tables.count && tables.sizes[kSp2SecondActorEntry] >= 4 &&
                    std::fseek(sp2, static_cast<long>(tables.offsets[kSp2SecondActorEntry]), SEEK_SET) == 0)
                    load_second_actor_frames(sp2, tables.sizes[kSp2SecondActorEntry]);
                std::fclose(sp2);
            }
        }
    }
    last_sprite_set = set;
    loaded_variant = player_variant;
    loaded_sprite_mode = player_sprite_mode;
    loaded_outfit = player_outfit;
}

int read_sprite_set(u8 action) {
    if (action > 12 || !action_frame_region) return 0;
    u32 base;
    if (player_variant == 0)
        base = player_outfit * 2u * kRecordEntries + 1;
    else if (player_variant == 1)
        base = player_outfit * 2u * kRecordEntries + kRecordEntries + 1;
    else
        base = action;
    u32 entry = base + (facing_group_of[player_step.facing & 7] * 7u + action_group_of[action]) * 2u + 16u;
    FILE* f = open_sprite_file(sprite_set_for_room(room_id));
    if (!f) return 0;
    int found = 0;
    if (entry + 1 < tables.count && tables.sizes[entry] != 0 && tables.sizes[entry] <= kActionFrameTableBytes &&
        tables.sizes[entry + 1] <= kActionFrameRegionBytes) {
        u32 pixels = tables.sizes[entry + 1];
        found = read_frame_table(f, entry, action_frames, kActionFrameTableBytes) &&
                (pixels == 0 || read_entry(f, entry + 1, action_frame_region, kActionFrameRegionBytes));
        // Frames drawn from pixels kept from before are bounded by their region
        // only. An action may be read before its set's palette: its colours are
        // held to the palette's capacity.
        const u8* bank = action_frame_region;
        u32 bank_bytes = pixels ? pixels : kActionFrameRegionBytes;
        if (found && !check_frame_table(entry, action_frames, kActionFrameTableBytes, kActionFrameTableBytes / 32,
                                        kActionFrameTableBytes / 32, 0, &bank, &bank_bytes, kPaletteColours))
            found = 0;
    } else if (entry < tables.count && tables.sizes[entry] != 0) {
        trace_line("action %u: its frames do not fit the action buffers", action);
    }
    std::fclose(f);
    return found;
}

void load_player_extra_banks() {
    if (!engine_pool_base) return;
    FILE* f = open_sprite_file(sprite_set_for_room(room_id));
    if (!f) return;
    u8* area = engine_pool_base + kPlayerExtraBanksOffset;
    u32 used = 0;
    std::memset(player_extra_banks, 0, sizeof player_extra_banks);
    std::memset(player_extra_bank_bytes, 0, sizeof player_extra_bank_bytes);
    for (u32 record = 0; record < 2; ++record) {
        u32 first = player_outfit * 2u * kRecordEntries + record * kRecordEntries;
        for (int k = 0; k < kExtraBanksPerRecord; ++k) {
            u32 entry = k == 0 ? first + 1 : first + 17 + 2u * (k - 1);
            if (entry >= tables.count || tables.sizes[entry] == 0) continue;
            u32 bytes = tables.sizes[entry];
            if (bytes % 32 != 0) {
                trace_line("extra bank of entry %u: %u bytes hold no whole frame records", entry, bytes);
                continue;
            }
            if (k > 0) {
                u32 limit = kExtraBankUnits[(k - 1) % 7] * 32u;
                if (bytes > limit) bytes = limit;
            }
            if (bytes > kPlayerExtraBanksBytes - used) {
                trace_line("extra bank of entry %u does not fit", entry);
                continue;
            }
            if (std::fseek(f, static_cast<long>(tables.offsets[entry]), SEEK_SET) != 0 ||
                std::fread(area + used, 1, bytes, f) != bytes)
                continue;
            player_extra_banks[record][k] = area + used;
            player_extra_bank_bytes[record][k] = bytes;
            used += (bytes + 31) / 32 * 32;
        }
    }
    std::fclose(f);
}

bool load_second_actor_frames(FILE* stream, u32 entry_bytes) {
    u8 word[4];
    if (!second_actor_block || entry_bytes < 4 || std::fread(word, 1, 4, stream) != 4) return false;
    u32 bytes = le::Reader(word, sizeof word).u32_at(0);
    if (bytes > entry_bytes - 4) {
        // A count beyond the entry would take the following entries' bytes for frames.
        trace_line("the second actor's frames (%u bytes) run past their entry", bytes);
        return false;
    }
    if (bytes > kSecondActorBytes) {
        trace_line("the second actor's frames (%u bytes) do not fit their block", bytes);
        return false;
    }
    static u8 staging[kSecondActorBytes];
    if (std::fread(staging, 1, bytes, stream) != bytes) return false;
    std::memcpy(second_actor_block, staging, bytes);
    return true;
}

// The head effect's tables, next to its frames: 8 pairs of i32 (x, y) by
// row, then [8 facings][3 gesture kinds] of {i8 row, i8 dx, i8 dy}. Without
// them the offsets are 0 and no gesture has a row; a row outside -1..7 has none.
static void read_head_effect_tables(FILE* f) {
    std::memset(head_effect_offsets, 0, sizeof head_effect_offsets);
    std::memset(head_effect_gesture_rows, 0, sizeof head_effect_gesture_rows);
    for (auto& facing : head_effect_gesture_rows)
        for (auto& kind : facing) kind[0] = -1;
    const u32 e = kSp2HeadEffectTablesEntry;
    u8 data[kHeadEffectTablesBytes];
    if (e >= tables.count || tables.sizes[e] < sizeof data ||
        std::fseek(f, static_cast<long>(tables.offsets[e]), SEEK_SET) != 0 ||
        std::fread(data, 1, sizeof data, f) != sizeof data) {
        trace_line("RESOURCE.SP2: the head effect's tables are missing");
        return;
    }
    le::Reader r(data, sizeof data);
    for (auto& offset : head_effect_offsets) {
        offset[0] = r.read_i32();
        offset[1] = r.read_i32();
    }
    for (auto& facing : head_effect_gesture_rows) {
        for (auto& kind : facing) {
            i8 row = static_cast<i8>(r.read_u8());
            kind[0] = row < -1 || row > 7 ? -1 : row;
            kind[1] = static_cast<i8>(r.read_u8());
            kind[2] = static_cast<i8>(r.read_u8());
        }
    }
}

void load_sp2_frames(u8 bank) {
    // An earlier table points into bytes that this room's pool and the
    // scratch region use anew: a load that fails leaves the effect without
    // shapes, never with those.
    head_effect.sprite_table = nullptr;
    head_effect.frames_per_cell = 0;
    if (!sprite_pool || !scratch_region || bank + 1u >= kSpritePoolBanks) return;
    FILE* f = open_sprite_file(2);
    if (!f) return;
    read_head_effect_tables(f);
    const u32 e = kSp2EffectFramesEntry;
    u8 head[12];
    bool ok = e < tables.count && tables.sizes[e] >= sizeof head &&
              std::fseek(f, static_cast<long>(tables.offsets[e]), SEEK_SET) == 0 &&
              std::fread(head, 1, sizeof head, f) == sizeof head;
    le::Reader h(head, ok ? sizeof head : 0);
    u32 frames = h.read_u32(), shape_bytes = h.read_u32(), colour = h.read_u32();
    u64 record_bytes = static_cast<u64>(frames) * kEffectFrameRecordBytes;
    u64 table_bytes = static_cast<u64>(frames) * 88 * sizeof(const u8*);
    u8* at = sprite_pool + sprite_pool_end;
    const u8* pool_limit = engine_pool_base + kSpritePoolLimitOffset;
    ok = ok && sizeof head + record_bytes + shape_bytes <= tables.sizes[e] &&
         record_bytes + table_bytes <= kScratchRegionBytes && at <= pool_limit &&
         shape_bytes <= static_cast<u64>(pool_limit - at);
    ok = ok && std::fread(scratch_region, 1, record_bytes, f) == record_bytes &&
         std::fread(at, 1, shape_bytes, f) == shape_bytes;
    std::fclose(f);
    if (!ok) {
        trace_line("RESOURCE.SP2: the effect frames are missing or do not fit");
        return;
    }
    // Every shape offset must lie inside the shapes read.
    le::Reader records(scratch_region, record_bytes);
    for (u64 i = 0; i < record_bytes; i += 4) {
        if (records.u32_at(i) >= shape_bytes) {
            trace_line("RESOURCE.SP2: an effect frame points outside its shapes");
            return;
        }
    }
    // The frame pointers, relocated into the pool: (cell x frames) + frame.
    const u8** table = reinterpret_cast<const u8**>(scratch_region + record_bytes);
    for (u32 frame = 0; frame < frames; ++frame)
        for (u32 cell = 0; cell < 88; ++cell)
            table[cell * frames + frame] = at + records.u32_at(frame * kEffectFrameRecordBytes + cell * 4);
    sprite_pool_offsets[bank] = sprite_pool_end;
    sprite_pool_offsets[bank + 1] = sprite_pool_end + shape_bytes;
    sprite_pool_end += shape_bytes;
    head_effect.frames_per_cell = frames;
    head_effect.sprite_table = table;
    head_effect.colour = static_cast<u16>(colour);
}
