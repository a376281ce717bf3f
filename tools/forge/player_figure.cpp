/*
 * Draws a player figure into 600 x 600 palette-index images and encodes those images as sprite
 * frames. The drawing helpers store palette index + 1, so zero marks an empty pixel.
 * append_figure_frame turns an image into colour runs, soft-edged alpha runs and an optional
 * shadow ellipse appended to a bank, and returns a 32-byte record pointing at them.
 * build_figure_outfit draws every walk and talk frame for both palette records.
 * add_drawable_outfit caches the result per head_last_row and copies it into an outfit's entries.
 */
#include "tools/forge/player_figure.h"

#include <cmath>
#include <map>

#include "scene/character_sprites.h"
#include "scene/player_draw.h"
#include "tools/forge/pictures.h"

namespace forge {

namespace {

constexpr int kSide = 600;
constexpr int kFeetX = 300, kFeetY = 485;
// The unit step of each facing in image space: facing 0 points up the image and the facings turn
// clockwise, with 2 right, 4 down and 6 left.
constexpr int kDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDirY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// A facing that shows each head group.
constexpr u8 kGroupFacing[6] = {0, 1, 2, 4, 5, 7};

constexpr u8 kEyeIndex = 1;
constexpr u8 kMouthIndex = 3;
constexpr u8 kLegIndex = 6;
constexpr u8 kMarkIndex = 63;
constexpr u8 kLidIndex = 58;

void put(FigureImage& image, int x, int y, u8 index) {
    if (x >= 0 && x < kSide && y >= 0 && y < kSide) image.index[y * kSide + x] = static_cast<u8>(index + 1);
}

// Corners are inclusive. Rows past last_row are skipped, so talk frames can stop at a chosen row.
void fill_rect(FigureImage& image, int x0, int y0, int x1, int y1, u8 index, int last_row = kSide - 1) {
    for (int y = y0; y <= y1 && y <= last_row; ++y)
        for (int x = x0; x <= x1; ++x) put(image, x, y, index);
}

// Head, neck and the top of the body; eyes and mouth unless seen from behind.
void draw_head(FigureImage& image, u8 facing, int mouth_open, bool closed_eyes, int last_row) {
    // The head is a circle of radius 30 around (300, 105). Its shade index runs by column from 44
    // at the left edge to 60 at the right.
    const int cx = kFeetX, cy = 105, r = 30;
    for (int y = cy - r; y <= cy + r && y <= last_row; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            int dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy <= r * r) put(image, x, y, static_cast<u8>(44 + (dx + r) * 16 / (2 * r)));
        }
    fill_rect(image, cx - 10, cy + r, cx + 10, 145, 40, last_row);
    if (facing == 0) return;
    int ex = kDirX[facing] * 10;
    for (int side = -1; side <= 1; side += 2) {
        int x = cx + ex + side * 11;
        if (closed_eyes)
            fill_rect(image, x - 3, cy - 9, x + 3, cy - 6, kLidIndex, last_row);
        else
            fill_rect(image, x - 2, cy - 9, x + 2, cy - 6, kEyeIndex, last_row);
    }
    // mouth_open adds rows: 0 gives a one-row mouth, and the largest opening of 10 from
    // figure_head_image gives eleven rows.
    fill_rect(image, cx + ex - 8, cy + 12, cx + ex + 8, cy + 12 + mouth_open, kMouthIndex, last_row);
}

// Leg spread of a frame code: the walk cycle swings the legs, the start and
// the stops half way.
int leg_spread(u8 frame) {
    // Every result is -24, -12, 0, 12 or 24, and build_figure_outfit maps these to five shared
    // slots. Frame 0 and codes above 18 stand still.
    if (frame >= 1 && frame <= 12) {
        static const int cycle[12] = {0, 12, 24, 24, 12, 0, 0, -12, -24, -24, -12, 0};
        return cycle[frame - 1];
    }
    if (frame == 13 || frame == 15 || frame == 17) return 12;
    if (frame == 14 || frame == 16 || frame == 18) return -12;
    return 0;
}

}  // namespace

u16 figure_colour(u8 record, u32 i) {
    // Worked: i = 0 gives red 150, green 0, blue 255, and i = 63 gives red 255, green 40, blue
    // 155. Record 1 swaps red and blue.
    u32 red = 150 + i * 105 / 63, green = i * 40 / 63, blue = 255 - i * 100 / 63;
    return record ? rgb565(blue, green, red) : rgb565(red, green, blue);
}

FigureImage figure_walking_image(u8 facing, u8 frame) {
    FigureImage image;
    facing &= 7;
    draw_head(image, facing, 0, false, kSide - 1);
    // The body, shaded across.
    for (int y = 146; y <= 330; ++y)
        for (int x = kFeetX - 50; x <= kFeetX + 50; ++x) put(image, x, y, static_cast<u8>(12 + (x - kFeetX + 50) / 4));
    // The legs, spread by the walk frame.
    int spread = leg_spread(frame);
    for (int y = 331; y <= kFeetY; ++y) {
        // The swing grows linearly from 0 at the hip row 331 to the full spread at the feet row
        // 485. A positive spread moves the left leg left and the right leg right.
        int swing = spread * (y - 331) / (kFeetY - 331);
        fill_rect(image, kFeetX - 34 - swing, y, kFeetX - 10 - swing, y, kLegIndex);
        fill_rect(image, kFeetX + 10 + swing, y, kFeetX + 34 + swing, y, kLegIndex);
    }
    // The mark on the facing side.
    int mx = kFeetX + kDirX[facing] * 36, my = 238 + kDirY[facing] * 60;
    fill_rect(image, mx - 8, my - 8, mx + 8, my + 8, kMarkIndex);
    return image;
}

FigureImage figure_head_image(u8 group, u8 mouth, u16 last_row) {
    FigureImage image;
    u8 facing = kGroupFacing[group % 6];
    // mouth % 6 * 2 maps the 38 mouth codes onto six openings of 0, 2 ... 10 extra rows. The eyes
    // stay open, since blinking comes from a separate overlay frame.
    draw_head(image, facing, mouth % 6 * 2, false, last_row);
    for (int y = 146; y <= last_row && y <= 330; ++y)
        for (int x = kFeetX - 50; x <= kFeetX + 50; ++x) put(image, x, y, static_cast<u8>(12 + (x - kFeetX + 50) / 4));
    return image;
}

Bytes append_figure_frame(Bytes& bank, const FigureImage& image, bool shadow) {
    u32 offset = static_cast<u32>(bank.size());
    // Spans of each row.
    struct Span {
        int y, x, n;
    };
    std::vector<Span> spans;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide;) {
            if (!image.index[y * kSide + x]) {
                ++x;
                continue;
            }
            int start = x;
            while (x < kSide && image.index[y * kSide + x]) ++x;
            spans.push_back({y, start, x - start});
        }
    for (const Span& s : spans) {
        put_u16(bank, s.x);
        put_u16(bank, s.y);
        put_u16(bank, s.n);
        // Each colour run is x, y and length, then one u16 palette index per pixel with put's + 1
        // removed. Spans go row by row from the top, left to right.
        for (int i = 0; i < s.n; ++i) put_u16(bank, image.index[s.y * kSide + s.x + i] - 1u);
    }
    // Alpha: opaque inside, a 2-pixel soft edge at both ends.
    u32 alpha_runs = 0;
    for (const Span& s : spans) {
        // Spans shorter than 5 pixels cannot hold two 2-pixel edges plus an inner part, so they
        // get one run of type 0 with no coverage bytes. Worked: a 10-pixel span at x 100 gives
        // soft 100-101 (96, 192), type 0 over 102-107, and soft 108-109 (192, 96).
        if (s.n < 5) {
            put_u16(bank, s.x), put_u16(bank, s.y), put_u8(bank, 0), put_u16(bank, s.n);
            ++alpha_runs;
            continue;
        }
        put_u16(bank, s.x), put_u16(bank, s.y), put_u8(bank, 1), put_u16(bank, 2), put_u8(bank, 96), put_u8(bank, 192);
        put_u16(bank, s.x + 2), put_u16(bank, s.y), put_u8(bank, 0), put_u16(bank, s.n - 4);
        put_u16(bank, s.x + s.n - 2), put_u16(bank, s.y), put_u8(bank, 1), put_u16(bank, 2), put_u8(bank, 192),
            put_u8(bank, 96);
        alpha_runs += 3;
    }
    // Shadow: an ellipse behind the feet, a core of full coverage and a rim
    // fading outward.
    u32 shadow_runs = 0;
    if (shadow) {
        const double ax = 95, ay = 22;
        // Worked for the feet row 485: half is 95, core 66 and rim 29. The left rim covers 205-233
        // rising from 4 to 119, the core covers 234-365, and the right rim covers 366-394 falling
        // from 119 to 4. Rows 463 and 507 are skipped because fy reaches ±1 there.
        for (int y = kFeetY - 22; y <= kFeetY + 22; ++y) {
            double fy = (y - kFeetY) / ay;
            if (fy * fy >= 1) continue;
            int half = static_cast<int>(ax * std::sqrt(1 - fy * fy));
            int core = static_cast<int>(half * 0.7);
            int rim = half - core;
            if (rim > 0) {
                put_u16(bank, kFeetX - half), put_u16(bank, y), put_u8(bank, 1), put_u16(bank, rim);
                for (int i = 0; i < rim; ++i) put_u8(bank, static_cast<u32>(124 * (i + 1) / (rim + 1)));
                ++shadow_runs;
            }
            if (core > 0) {
                put_u16(bank, kFeetX - core), put_u16(bank, y), put_u8(bank, 0), put_u16(bank, 2 * core);
                ++shadow_runs;
            }
            if (rim > 0) {
                put_u16(bank, kFeetX + core), put_u16(bank, y), put_u8(bank, 1), put_u16(bank, rim);
                for (int i = 0; i < rim; ++i) put_u8(bank, static_cast<u32>(124 * (rim - i) / (rim + 1)));
                ++shadow_runs;
            }
        }
    }
    // The record is the frame's bank offset, the colour-run count, the shadow-run count and the
    // alpha-run count, then zeros up to 32 bytes.
    Bytes record;
    put_u32(record, offset);
    put_u32(record, static_cast<u32>(spans.size()));
    put_u32(record, shadow_runs);
    put_u32(record, alpha_runs);
    record.resize(32, 0);
    return record;
}

namespace {

// Both records of a figure outfit as entries 0-16 and 101-117 of outfit 0.
SpriteFile build_figure_outfit(u16 head_last_row) {
    SpriteFile file;
    // Layout per record e: e is the palette; e + 1 holds the walk records (8 facings x 19 frames);
    // e + 2 to e + 9 hold one bank per facing; e + 10 holds the talk records (6 groups x 38)
    // followed by six 8-byte blink records; e + 11 to e + 16 hold one bank per head group.
    for (u32 record = 0; record < 2; ++record) {
        u32 e = record * kRecordEntries;
        Bytes palette;
        for (u32 i = 0; i < 64; ++i) put_u16(palette, figure_colour(static_cast<u8>(record), i));
        file.entries[e] = palette;
        // Walking: frames of the same leg spread share their data.
        Bytes records;
        for (u8 facing = 0; facing < 8; ++facing) {
            Bytes bank;
            Bytes by_spread[5];
            for (u8 frame = 0; frame < 19; ++frame) {
                // Frames with the same spread reuse one 32-byte record, so each facing's bank
                // holds at most five drawn frames.
                int slot = leg_spread(frame) / 12 + 2;
                if (by_spread[slot].empty())
                    by_spread[slot] = append_figure_frame(bank, figure_walking_image(facing, frame), true);
                put_bytes(records, by_spread[slot]);
            }
            file.entries[e + 2 + facing] = bank;
        }
        file.entries[e + 1] = records;
        // Talk frames: six mouth openings per head group, and the closed eyes.
        Bytes talk, blinks;
        for (u8 group = 0; group < 6; ++group) {
            Bytes bank;
            Bytes by_opening[6];
            for (u8 mouth = 0; mouth < 38; ++mouth) {
                u8 opening = mouth % 6;
                if (by_opening[opening].empty())
                    by_opening[opening] = append_figure_frame(bank, figure_head_image(group, mouth, head_last_row), true);
                put_bytes(talk, by_opening[opening]);
            }
            // The blink overlay: only the closed lids, colour runs alone.
            FigureImage lids;
            u8 facing = kGroupFacing[group];
            if (facing != 0) {
                int ex = kDirX[facing] * 10;
                for (int side = -1; side <= 1; side += 2) {
                    int x = kFeetX + ex + side * 11;
                    fill_rect(lids, x - 3, 105 - 9, x + 3, 105 - 6, kLidIndex);
                }
            }
            // The overlay is drawn without a shadow into the group's bank, after its talk frames.
            // Only its first 8 bytes, the offset and the colour-run count, are kept. Group 0 faces
            // 0, so its overlay has no spans.
            Bytes overlay = append_figure_frame(bank, lids, false);
            put_bytes(blinks, Bytes(overlay.begin(), overlay.begin() + 8));
            file.entries[e + 11 + group] = bank;
        }
        put_bytes(talk, blinks);
        file.entries[e + 10] = talk;
    }
    return file;
}

}  // namespace

void add_drawable_outfit(SpriteFile& file, u8 outfit, u16 head_last_row) {
    // The figure is the same for every set whose head reaches as far.
    static std::map<u16, SpriteFile> built;
    auto it = built.find(head_last_row);
    if (it == built.end()) it = built.emplace(head_last_row, build_figure_outfit(head_last_row)).first;
    // Outfit n's two records start at entry n * 2 * kRecordEntries. Built entries are copied over,
    // and entries the figure does not produce are left as they were.
    for (const auto& [entry, bytes] : it->second.entries) file.entries[outfit * 2u * kRecordEntries + entry] = bytes;
}

}  // namespace forge
