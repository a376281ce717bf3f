/*
 * Writes sprite-related resources as little-endian fields appended in order: sprite sets (frame
 * headers, then shared run data), run lists, occluder lists, mask sprites, head effect tables,
 * effect frames and second-actor blocks. disc_mask_sprite and block_sprite_set generate run data
 * and pass it through the same writers. add_character_outfit fills one outfit's entries of a
 * SpriteFile with generated palettes, frame records and banks. build_sprite_file then writes all
 * entries through put_item_tables.
 */
#include "tools/forge/sprite_file.h"

#include <algorithm>

#include "scene/character_sprites.h"
#include "scene/player_draw.h"
#include "tools/forge/pictures.h"

namespace forge {

namespace {

// Kind 1 runs add an alpha byte after each colour; the alpha is 255 where alphas is shorter than
// colours.
void put_run_pixels(Bytes& out, const SpriteRun& run) {
    for (size_t i = 0; i < run.colours.size(); ++i) {
        put_u16(out, run.colours[i]);
        if (run.kind == 1) put_u8(out, i < run.alphas.size() ? run.alphas[i] : 255);
    }
}

// Byte i is seed + 7i, wrapping at 256.
Bytes filled(u32 size, u8 seed) {
    Bytes b(size);
    for (u32 i = 0; i < size; ++i) b[i] = static_cast<u8>(seed + i * 7);
    return b;
}

// A bank of `size` bytes that starts with one colour run of palette indices
// below `colours`, the rest generated.
Bytes frame_bank(u32 size, u8 seed, u32 colours) {
    Bytes b = filled(size, seed);
    // The run fills the whole bank: 96 bytes give 45 indices, 6 + 90 bytes. Each index (seed + i)
    // % colours stays below colours.
    u32 count = (size - 6) / 2;
    le::Writer w(b);
    w.write_u16(256 + 200 + seed % 50);  // x
    w.write_u16(256 + 100 + seed % 50);  // y
    w.write_u16(count);
    for (u32 i = 0; i < count; ++i) w.write_u16((seed + i) % colours);
    return b;
}

// `records` 32-byte frame records: each frame the one colour run at the start
// of its bank; the 16 bytes the loaders never read generated.
Bytes frame_records(u32 records, u8 seed) {
    Bytes b = filled(records * 32, seed);
    for (u32 r = 0; r < records; ++r) {
        u8* p = b.data() + r * 32;
        // Bytes 16-31 of each record keep the filled pattern.
        std::fill(p, p + 16, 0);
        p[4] = 1;  // one colour run, no shadow or alpha runs
    }
    return b;
}

}  // namespace

// The frame table comes first: a u16 count, then per frame a u32 offset into the run data (not
// into the file) and five u16 fields. The run data follows. A run's colour count is a single byte
// here.
Bytes build_sprite_set(const std::vector<SpriteFrame>& frames) {
    Bytes out, data;
    put_u16(out, static_cast<u32>(frames.size()));
    for (const SpriteFrame& f : frames) {
        put_u32(out, static_cast<u32>(data.size()));
        put_u16(out, f.x);
        put_u16(out, f.width);
        put_u16(out, f.top);
        put_u16(out, f.last_row);
        put_u16(out, static_cast<u32>(f.runs.size()));
        for (const SpriteRun& r : f.runs) {
            put_u16(data, r.x);
            put_u16(data, r.y);
            put_u8(data, r.kind);
            put_u8(data, static_cast<u32>(r.colours.size()));
            put_run_pixels(data, r);
        }
    }
    put_bytes(out, data);
    return out;
}

// The same run layout as a sprite set, but without a frame table and with a u16 colour count.
Bytes build_run_list(const std::vector<SpriteRun>& runs) {
    Bytes out;
    put_u16(out, static_cast<u32>(runs.size()));
    for (const SpriteRun& r : runs) {
        put_u16(out, r.x);
        put_u16(out, r.y);
        put_u8(out, r.kind);
        put_u16(out, static_cast<u32>(r.colours.size()));
        put_run_pixels(out, r);
    }
    return out;
}

Bytes build_occluder_list(const std::vector<OccluderRun>& runs) {
    Bytes out;
    put_u16(out, static_cast<u32>(runs.size()));
    for (const OccluderRun& r : runs) {
        put_u16(out, r.x);
        put_u16(out, r.y);
        put_u8(out, r.kind);
        put_u16(out, r.count);
        // Only kind 1 runs carry bytes after the header: count alpha bytes.
        if (r.kind == 1)
            for (u32 i = 0; i < r.count; ++i) put_u8(out, i < r.alphas.size() ? r.alphas[i] : 255);
    }
    return out;
}

// Signed bounds are stored bit for bit as u16, followed by runs that each hold one coverage byte
// per pixel.
Bytes build_mask_sprite(i16 left, i16 right, i16 top, i16 last_row, const std::vector<MaskRun>& runs) {
    Bytes out;
    put_u16(out, static_cast<u16>(left));
    put_u16(out, static_cast<u16>(right));
    put_u16(out, static_cast<u16>(top));
    put_u16(out, static_cast<u16>(last_row));
    put_u16(out, static_cast<u32>(runs.size()));
    for (const MaskRun& r : runs) {
        put_u16(out, r.x);
        put_u16(out, r.y);
        put_u16(out, static_cast<u32>(r.coverage.size()));
        out.insert(out.end(), r.coverage.begin(), r.coverage.end());
    }
    return out;
}

// For each row, half is the largest value with half² + y² <= r². Coverage falls with squared
// distance from 255 at the centre: radius 4, x 4, y 0 gives 255 - 3200 / 17 = 67.
Bytes disc_mask_sprite(int radius) {
    std::vector<MaskRun> runs;
    for (int y = -radius; y <= radius; ++y) {
        int half = 0;
        while ((half + 1) * (half + 1) + y * y <= radius * radius) ++half;
        MaskRun run;
        run.x = static_cast<u16>(radius - half);
        run.y = static_cast<u16>(y + radius);
        for (int x = -half; x <= half; ++x) {
            int d2 = x * x + y * y;
            run.coverage.push_back(static_cast<u8>(255 - d2 * 200 / (radius * radius + 1)));
        }
        runs.push_back(run);
    }
    return build_mask_sprite(0, static_cast<i16>(2 * radius), 0, static_cast<i16>(2 * radius), runs);
}

// One frame with one kind-0 run per row, border colour on the outer rows and columns. A run holds
// at most 255 pixels because its count is one byte.
Bytes block_sprite_set(u16 x, u16 y, u16 w, u16 h, u16 fill, u16 border) {
    SpriteFrame f;
    f.x = x;
    f.width = w;
    f.top = y;
    f.last_row = static_cast<u16>(y + h - 1);
    for (u16 r = 0; r < h; ++r) {
        SpriteRun run;
        run.x = x;
        run.y = static_cast<u16>(y + r);
        run.kind = 0;
        for (u16 c = 0; c < w && c < 255; ++c)
            run.colours.push_back(r == 0 || r == h - 1 || c == 0 || c == w - 1 ? border : fill);
        f.runs.push_back(run);
    }
    return build_sprite_set({f});
}

Bytes build_sprite_file(const SpriteFile& file) {
    Bytes out;
    put_item_tables(out, file.entries, file.entry_count);
    return out;
}

Bytes build_head_effect_tables(const HeadEffectTables& tables) {
    Bytes b;
    for (const auto& row : tables.offsets)
        for (i32 v : row)
            for (int k = 0; k < 4; ++k) b.push_back(static_cast<u8>(static_cast<u32>(v) >> (8 * k)));
    for (const auto& facing : tables.gesture_rows)
        for (const auto& kind : facing)
            for (i8 v : kind) b.push_back(static_cast<u8>(v));
    return b;
}

// shape_of's result is taken modulo the shape count, so any value picks a stored shape; shapes
// must not be empty. Each frame gets 88 u32 offsets into the shape data.
Bytes build_effect_frames(const std::vector<Bytes>& shapes, u32 frames, u16 colour,
                          u32 (*shape_of)(u32 frame, u32 cell)) {
    Bytes shape_data;
    std::vector<u32> starts;
    for (const Bytes& s : shapes) {
        starts.push_back(static_cast<u32>(shape_data.size()));
        put_bytes(shape_data, s);
    }
    Bytes out;
    put_u32(out, frames);
    put_u32(out, static_cast<u32>(shape_data.size()));
    put_u32(out, colour);
    for (u32 f = 0; f < frames; ++f)
        for (u32 cell = 0; cell < 88; ++cell) put_u32(out, starts[shape_of(f, cell) % starts.size()]);
    put_bytes(out, shape_data);
    return out;
}

Bytes build_second_actor(const Bytes& data) {
    Bytes out;
    put_u32(out, static_cast<u32>(data.size()));
    put_bytes(out, data);
    return out;
}

void add_character_outfit(SpriteFile& file, u8 outfit, u8 tag) {
    for (u32 record = 0; record < 2; ++record) {
        // Each outfit owns two records of kRecordEntries consecutive entries. The seed varies with
        // tag, record and outfit, so every bank differs.
        u32 e = outfit * 2u * kRecordEntries + record * kRecordEntries;
        u8 seed = static_cast<u8>(tag * 16 + record * 8 + outfit);
        Bytes palette;
        for (u32 i = 0; i < 64; ++i) put_u16(palette, rgb565(i * 4, 255 - i * 4, (tag * 40 + record * 100) & 0xFF));
        file.entries[e] = palette;
        // Every frame one colour run at the start of its bank.
        file.entries[e + 1] = frame_records(kCharacterFrameTableBytes / 32, seed);
        for (u32 k = 0; k < kWalkingBanks; ++k) file.entries[e + 2 + k] = frame_bank(96, static_cast<u8>(seed + k), 64);
        // 6 x 38 frame records, followed by six u32 pairs 0, 1.
        Bytes talk = frame_records(6 * 38, static_cast<u8>(seed + 9));
        for (u32 g = 0; g < 6; ++g) {
            put_u32(talk, 0);  // the blink overlay: the same run
            put_u32(talk, 1);
        }
        file.entries[e + 10] = talk;
        for (u32 k = 0; k < kCharacterBanks; ++k)
            file.entries[e + 11 + k] = frame_bank(64, static_cast<u8>(seed + 20 + k), 64);
        // Action entry pairs: frame table (32-byte records), then pixels.
        for (u32 group = 0; group < 6 * 7; ++group) {
            // kExtraBankUnits is cycled every 7 groups; the 42 groups fill entries e + 17 to e +
            // 100.
            u32 frames = kExtraBankUnits[group % 7];
            file.entries[e + 17 + 2 * group] = frame_records(frames, static_cast<u8>(seed + group));
            file.entries[e + 18 + 2 * group] = frame_bank(128, static_cast<u8>(seed + 2 * group), 64);
        }
    }
    // Only ever raised, so adding a lower outfit after a higher one keeps the larger count.
    if (file.entry_count < (outfit + 1u) * 2u * kRecordEntries) file.entry_count = (outfit + 1u) * 2u * kRecordEntries;
}

}  // namespace forge
