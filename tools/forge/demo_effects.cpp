#include "tools/forge/demo_effects.h"

#include "chapters/demo/demo_effects.h"
#include "scene/character_sprites.h"
#include "tools/forge/pictures.h"

namespace forge {

Bytes soft_ellipse_mask(int cx, int cy, int half_width, int half_height, int strength) {
    std::vector<MaskRun> runs;
    const int a = half_width < 1 ? 1 : half_width, b = half_height < 1 ? 1 : half_height;
    for (int y = -b; y <= b; ++y) {
        int half = 0;
        while ((half + 1) * (half + 1) * b * b + y * y * a * a <= a * a * b * b) ++half;
        MaskRun run;
        run.x = static_cast<u16>(cx - half);
        run.y = static_cast<u16>(cy + y);
        for (int x = -half; x <= half; ++x) {
            // 1000 at the centre, 400 at the rim.
            int d = (x * x * 1000) / (a * a) + (y * y * 1000) / (b * b);
            int weight = 1000 - (d > 1000 ? 1000 : d) * 6 / 10;
            run.coverage.push_back(static_cast<u8>(strength * weight / 1000));
        }
        runs.push_back(run);
    }
    return build_mask_sprite(static_cast<i16>(cx - a), static_cast<i16>(cx + a), static_cast<i16>(cy - b),
                             static_cast<i16>(cy + b), runs);
}

Bytes build_demo_footprint_bank() {
    std::vector<Bytes> shapes;
    for (int decade = 0; decade <= 10; ++decade) {
        int level = demo_footprint_decade_level(decade);
        int fx = demo_feet_x(level), fy = demo_feet_y(level);
        int half_width = 2 + level / 12, half_height = 1 + level / 40, apart = 2 + level / 9;
        for (int foot = 0; foot < 2; ++foot)
            shapes.push_back(soft_ellipse_mask(fx + (foot ? apart : -apart), fy - half_height, half_width,
                                               half_height, 230));
    }
    Bytes out;
    put_u16(out, static_cast<u16>(shapes.size()));
    u32 at = static_cast<u32>(2 + 4 * shapes.size());
    for (const Bytes& s : shapes) {
        put_u32(out, at);
        at += static_cast<u32>(s.size());
    }
    for (const Bytes& s : shapes) put_bytes(out, s);
    return out;
}

Bytes build_demo_sparkle_set() {
    // Above the box (x 300-399, from row 480): a star that opens and closes.
    const u16 cx = 350, cy = 450, half = 20;
    const u16 colour = rgb565(255, 240, 140);
    std::vector<SpriteFrame> frames;
    for (u32 f = 0; f < kDemoSparkleFrames; ++f) {
        SpriteFrame frame;
        frame.x = cx - half;
        frame.width = 2 * half + 1;
        frame.top = cy - half;
        frame.last_row = cy + half;
        int arm = f < 10 ? 4 + 3 * static_cast<int>(f < 5 ? f : 9 - f) : 0;
        for (int dy = -arm; dy <= arm && arm > 0; ++dy) {
            SpriteRun run;
            int reach = dy == 0 ? arm : (dy >= -1 && dy <= 1 ? arm / 2 : 1);
            run.x = static_cast<u16>(cx - reach);
            run.y = static_cast<u16>(cy + dy);
            run.colours.assign(static_cast<size_t>(2 * reach + 1), colour);
            frame.runs.push_back(run);
        }
        frames.push_back(frame);
    }
    return build_sprite_set(frames);
}

void add_demo_effect_banks(RoomFilePlan& plan) {
    // The room's banks start at bank 4; the two go right after the last.
    plan.banks.resize(kDemoFootprintBank - 4);
    plan.banks.push_back(build_demo_footprint_bank());
    plan.banks.push_back(build_demo_sparkle_set());
}

namespace {

constexpr u32 kStrengths = 4;  // 0 (empty), then three rising strengths
constexpr int kStrength[kStrengths] = {0, 90, 160, 230};

// Which of kStrengths a frame shows: the loop pulses over its frames and
// shows nothing on frame 43, the last it draws; the puff swells and fades,
// empty on its last two frames.
u32 strength_of(u32 frame) {
    if (frame < 45) return frame >= 43 ? 0 : 1 + frame % 3;
    u32 p = frame - 45;
    if (p >= 17) return 0;
    return p < 4 ? 1 : p < 8 ? 2 : p < 13 ? 3 : 2;
}

// Where the face looks in a sprite-table row (a facing): 0 left, 1 ahead,
// 2 right, as the forged figure turns its eyes.
constexpr u32 kFacePlace[8] = {1, 2, 2, 2, 1, 0, 0, 0};

// The shapes: for each scale column and horizontal place (left, centre,
// right of the face), one per strength.
u32 head_shape_of(u32 frame, u32 cell) {
    u32 row = cell / 11, column = cell % 11;
    return (column * 3 + kFacePlace[row % 8]) * kStrengths + strength_of(frame);
}

std::vector<Bytes> head_shapes() {
    std::vector<Bytes> shapes;
    for (int column = 0; column <= 10; ++column) {
        for (int place = 0; place < 3; ++place) {
            // The figure's head is at (300, 105) of its frame box at full scale.
            int radius = 2 + 14 * column / 10;
            int cx = (300 + (place - 1) * 35) * column / 10, cy = 115 * column / 10;
            if (cx < radius) cx = radius;
            if (cy < radius) cy = radius;
            for (u32 s = 0; s < kStrengths; ++s)
                shapes.push_back(soft_ellipse_mask(cx, cy, radius, radius, kStrength[s]));
        }
    }
    return shapes;
}

}  // namespace

void add_demo_head_effect(SpriteFile& file) {
    file.entries[kSp2EffectFramesEntry] = build_effect_frames(head_shapes(), 64, 0xFFFF, head_shape_of);
    HeadEffectTables tables;
    for (int facing = 0; facing < 8; ++facing) {
        tables.offsets[facing][0] = 0;
        tables.offsets[facing][1] = 0;
        for (int kind = 0; kind < 3; ++kind) {
            tables.gesture_rows[facing][kind][0] = static_cast<i8>(facing);
            tables.gesture_rows[facing][kind][1] = static_cast<i8>(kind * 8);
            tables.gesture_rows[facing][kind][2] = static_cast<i8>(-kind * 6);
        }
    }
    file.entries[kSp2HeadEffectTablesEntry] = build_head_effect_tables(tables);
}

}  // namespace forge
