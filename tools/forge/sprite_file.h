// Writers of the sprite formats (sprite sets, run lists, one-colour shapes)
// and of the character sprite files RESOURCE.SP1-SP5: u32 L, L bytes of u32
// entry offsets, L bytes of u32 entry sizes, then the entries.
#pragma once

#include <map>
#include <vector>

#include "tools/forge/bytes.h"

namespace forge {

// A run of a sprite set or run list: kind 1 carries an alpha byte a pixel.
struct SpriteRun {
    u16 x = 0, y = 0;
    u8 kind = 0;
    std::vector<u16> colours;
    std::vector<u8> alphas;  // kind 1 only, one per colour
};

struct SpriteFrame {
    u16 x = 0, width = 0, top = 0, last_row = 0;
    std::vector<SpriteRun> runs;
};

// u16 frame count, 14-byte frame headers, then the runs (u16 x, u16 y,
// u8 kind, u8 count, pixels).
Bytes build_sprite_set(const std::vector<SpriteFrame>& frames);
// u16 run count, then runs (u16 x, u16 y, u8 kind, u16 count, pixels).
Bytes build_run_list(const std::vector<SpriteRun>& runs);

// An occluder run: the colours come from the background; kind 1 carries
// an alpha byte a pixel, any other kind nothing.
struct OccluderRun {
    u16 x = 0, y = 0;
    u8 kind = 0;
    u16 count = 0;
    std::vector<u8> alphas;  // kind 1 only, count of them
};
// u16 run count, then runs (u16 x, u16 y, u8 kind, u16 count, alphas).
Bytes build_occluder_list(const std::vector<OccluderRun>& runs);

struct MaskRun {
    u16 x = 0, y = 0;
    std::vector<u8> coverage;
};
// i16 left, right, top, last row, u16 run count, runs (u16 x, u16 y, u16 count, coverage).
Bytes build_mask_sprite(i16 left, i16 right, i16 top, i16 last_row, const std::vector<MaskRun>& runs);
// A filled disc of the given radius, as a one-colour shape.
Bytes disc_mask_sprite(int radius);
// A one-frame sprite set: a w x h block at (x, y) of one colour with a frame
// of another, opaque.
Bytes block_sprite_set(u16 x, u16 y, u16 w, u16 h, u16 fill, u16 border);

struct SpriteFile {
    u32 entry_count = 0;  // at least past the last entry
    std::map<u32, Bytes> entries;
};
Bytes build_sprite_file(const SpriteFile& file);

// The effect frames of RESOURCE.SP2: u32 frame count n, u32 shape bytes,
// u32 colour, n records of 88 u32 shape offsets (8 rows x 11 columns), then
// the shapes. shape_of(frame, cell) picks a shape of `shapes` for each slot.
Bytes build_effect_frames(const std::vector<Bytes>& shapes, u32 frames, u16 colour,
                          u32 (*shape_of)(u32 frame, u32 cell));
// The head effect's tables of RESOURCE.SP2 (136 bytes): 8 pairs of i32
// (x, y) by row, then [8 facings][3 gesture kinds] of {i8 row, i8 dx, i8 dy}.
struct HeadEffectTables {
    i32 offsets[8][2] = {};
    i8 gesture_rows[8][3][3] = {};
};
Bytes build_head_effect_tables(const HeadEffectTables& tables);
// The second actor's frames: u32 byte count, then the bytes.
Bytes build_second_actor(const Bytes& data);

// Adds the two records (2 x 101 entries) of an outfit: per set a palette,
// frame tables and small banks, and the action entry pairs, all generated;
// `tag` varies the contents so that sets can be told apart.
void add_character_outfit(SpriteFile& file, u8 outfit, u8 tag);

}  // namespace forge
