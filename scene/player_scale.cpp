/*
 * Turns the decoded player planes into scaled planes for the step's scale, where 455 is full size,
 * and composites them into the room's work picture. draw_player_hook points at draw_player_smooth
 * or draw_player_fast, and each goes through scale_player_image. That calls place_player_image to
 * work out the scaled box and source rectangle, then rebuilds the scaled planes only when
 * ScaledKey or a redraw flag marks them stale. Compositing writes shadow, then colour, moving rows
 * for a sheared step; smooth mode with an occluder bank paints the occluders between those passes.
 * Smooth mode averages blocks below scale 201 and resamples above; fast mode picks pixels through
 * scale_index_table.
 */
#include "scene/player_scale.h"

#include <cmath>
#include <cstdlib>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "scene/inventory.h"
#include "scene/player_draw.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/sprites.h"
#include "scene/walk.h"

// -1 means none; draw_player_smooth then composites in one pass.
i16 player_occluder_bank = -1;

u16 scaled_player_colour[kScaledPlaneSide * kScaledPlaneSide];
u8 scaled_player_alpha[kScaledPlaneSide * kScaledPlaneSide];
u8 scaled_player_shadow[kScaledPlaneSide * kScaledPlaneSide];
u16 last_drawn_scale = 65535;
// S + 1 entries, so an end coordinate equal to S can be looked up.
u16 scale_index_table[kScaledPlaneSide + 1];
// 1 at start, so the first draw builds the scaled planes.
u8 player_image_changed = 1;
PlayerPlacement player_placement;
// Sprite-pool offset of the occluders painted over the player this pass;
// erase_player_and_load_step resets it to kNoBank.
u32 player_occluders_painted = kNoBank;

namespace {

constexpr int P = kPlayerPlaneSide;
constexpr int S = kScaledPlaneSide;
// Scale 455 is full size: a scaled coordinate d maps to d * 455 / scale.
constexpr f32 kInverse455 = 1.0f / 455.0f;

// What the scaled planes were last built from.
struct ScaledKey {
    // Compared in scaled_planes_stale with what the last build used.
    u16 scale;
    bool smooth;
    i32 width, height, source_left, source_top;
    // Field by field: the padding after `smooth` holds whatever the stack had.
    bool operator==(const ScaledKey&) const = default;
};
ScaledKey scaled_key = {0, false, -1, -1, -1, -1};

i32 round_half_up(f32 v) {
    // For non-negative v: 2.5 gives 3, 2.49 gives 2.
    i32 whole = static_cast<i32>(v);
    if (v - static_cast<f32>(whole) >= 0.5f) ++whole;
    return whole;
}

u32 red_of(u16 c) { return (c & red_mask) >> red_shift; }
u32 green_of(u16 c) { return (c & green_mask) >> 5; }
u32 blue_of(u16 c) { return c & 31u; }
u16 pack(u32 r, u32 g, u32 b) {
    // Each channel is shifted into its field and masked, so an overflowing sum cannot spill into
    // the next channel.
    return static_cast<u16>(((r << red_shift) & red_mask) | ((g << 5) & green_mask) | (b & 31u));
}

// The row of scaling_steps for a scale 1-455 and its count at index i (0 past
// the row's end).
u16 step_count(u16 scale, i32 i) {
    // Row `scale` holds scale + 145 counts: how many source pixels each scaled pixel covers in
    // smooth mode.
    if (scale > 455 || i < 0 || i >= scale + 145) return 0;
    return scaling_steps[scale * kScalingRowStride + i];
}

// The source offset at which scaled coordinate `at` starts in smooth mode.
i32 smooth_source_start(u16 scale, i32 image_start) {
    // Adds counts until the running total passes image_start and returns where that block begins:
    // counts 2, 2, 1 and image_start 3 give 2. Past the row's end it returns the whole total.
    i32 sum = 0;
    for (i32 i = 0; i < scale + 145; ++i) {
        i32 next = sum + step_count(scale, i);
        if (next > image_start) return sum;
        sum = next;
    }
    return sum;
}

i32 smooth_source_extent(u16 scale, i32 from, i32 to) {
    i32 sum = 0;
    // Source pixels covered by scaled coordinates from .. to - 1.
    for (i32 i = from; i < to; ++i) sum += step_count(scale, i);
    return sum;
}

bool inside_source(i32 x, i32 y) {
    // Inside the placement's source rectangle and inside the plane.
    const PlayerPlacement& p = player_placement;
    return x >= p.source_left && x < p.source_left + p.source_width && y >= p.source_top &&
           y < p.source_top + p.source_height && x >= 0 && x < P && y >= 0 && y < P;
}

// Scale 455: the planes copied over the source rectangle.
void copy_player_image() {
    const PlayerPlacement& p = player_placement;
    // One-to-one copy offset by the source corner; pixels beyond the plane become transparent.
    for (i32 i = 0; i < p.height; ++i)
        for (i32 j = 0; j < p.width; ++j) {
            i32 sx = p.source_left + j, sy = p.source_top + i;
            size_t d = static_cast<size_t>(i) * S + j;
            if (sx >= 0 && sx < P && sy >= 0 && sy < P) {
                size_t s = static_cast<size_t>(sy) * P + sx;
                scaled_player_colour[d] = player_colour_plane[s];
                scaled_player_alpha[d] = player_alpha_plane[s];
                scaled_player_shadow[d] = player_shadow_plane[s];
            } else {
                scaled_player_colour[d] = 0;
                scaled_player_alpha[d] = scaled_player_shadow[d] = 0;
            }
        }
}

// Fast mode: nearest neighbour through scale_index_table.
void pick_player_image() {
    const PlayerPlacement& p = player_placement;
    for (i32 i = 0; i < p.height; ++i) {
        // Both axes use the same table, so rows and columns map alike; indices at or past the
        // plane side give transparent pixels.
        i32 sy = scale_index_table[p.scaled_top + i];
        for (i32 j = 0; j < p.width; ++j) {
            i32 sx = scale_index_table[p.scaled_left + j];
            size_t d = static_cast<size_t>(i) * S + j;
            if (sx < P && sy < P) {
                size_t s = static_cast<size_t>(sy) * P + sx;
                scaled_player_colour[d] = player_colour_plane[s];
                scaled_player_alpha[d] = player_alpha_plane[s];
                scaled_player_shadow[d] = player_shadow_plane[s];
            } else {
                scaled_player_colour[d] = 0;
                scaled_player_alpha[d] = scaled_player_shadow[d] = 0;
            }
        }
    }
}

bool scaled_planes_stale(bool smooth) {
    // Stale on any fresh step, inventory, chapter check, redraw flag, new decode or changed
    // placement. The key is stored on every call, so the next compare is against this one.
    const PlayerPlacement& p = player_placement;
    ScaledKey key = {p.scale, smooth, p.width, p.height, p.source_left, p.source_top};
    bool stale = redraw_request || inventory_shown || chapter_check_flag || player_redraw_flag ||
                 player_image_changed || !(key == scaled_key);
    scaled_key = key;
    return stale;
}

void scale_player_image(bool smooth) {
    // Placement runs on every draw, keeping the fast index table in step with the scale even when
    // no rebuild follows.
    place_player_image(smooth);
    if (!scaled_planes_stale(smooth)) return;
    player_image_changed = 0;
    u16 scale = player_placement.scale;
    // Full size is copied; fast mode picks nearest pixels; smooth mode averages blocks below scale
    // 201 and resamples bilinearly from 201 up, and above 455.
    if (scale == 455)
        copy_player_image();
    else if (!smooth)
        pick_player_image();
    else if (scale < 201)
        shrink_player_image();
    else
        resample_player_image();
}

enum class Pass { Both, Shadow, Colour };

// Composites the scaled planes into the work picture at the step's box.
void composite(bool smooth, bool sheared, Pass pass) {
    u16* view = room_view_picture;
    // Output starts at the step's box corner; rows and columns outside the room are skipped.
    if (!view || room_width == 0) return;
    const PlayerPlacement& p = player_placement;
    const i32 w = room_width, h = room_height;
    const i32 left = player_step.box_x1, top = player_step.box_y1;
    // Fast shadows halve each channel: after the shift, the bit each channel pushes into its
    // neighbour is masked off.
    const u16 half_mask =
        static_cast<u16>(((green_mask >> 1) & green_mask) | ((red_mask >> 1) & red_mask) | 15u);
    RowShift shift = {0, 0, 0};
    if (sheared) shift = start_row_shift(top, player_step.y, player_step.shear);
    for (i32 i = 0; i < p.height; ++i) {
        i32 ry = top + i;
        if (ry < 0 || ry >= h) continue;
        const u16* colours = scaled_player_colour + static_cast<size_t>(i) * S;
        const u8* alphas = scaled_player_alpha + static_cast<size_t>(i) * S;
        const u8* shadows = scaled_player_shadow + static_cast<size_t>(i) * S;
        u16* row = view + static_cast<size_t>(ry) * w;
        for (i32 j = 0; j < p.width; ++j) {
            i32 rx = left + j + shift.shift;
            if (rx < 0 || rx >= w) continue;
            u16 px = row[rx];
            u8 s = shadows[j];
            u16 colour = colours[j];
            u8 a = alphas[j];
            // Smooth sheared drawing mixes each pixel with the next one by the row's fraction, acc
            // thousandths for this pixel, for a sub-pixel shift; the last three columns are not
            // mixed.
            if (smooth && sheared && j < p.width - 3) {
                u32 wa = static_cast<u32>(shift.acc), wb = 1000u - wa;
                colour = blend_display_pixel(colours[j], wa, colours[j + 1], wb);
                a = blend_byte(alphas[j], wa, alphas[j + 1], wb);
            }
            // The shadow goes first, so the body's colour covers its own shadow.
            if (pass != Pass::Colour && s != 0) {
                if (smooth) {
                    // Smooth shadow blends footprint_colour in by coverage.
                    u32 wt = alpha_to_thousandths[s];
                    px = blend_display_pixel(footprint_colour, wt, px, 1000 - wt);
                } else {
                    px = static_cast<u16>((px >> 1) & half_mask);
                }
            }
            if (pass != Pass::Shadow && a != 0) {
                if (smooth) {
                    u32 wt = alpha_to_thousandths[a];
                    px = blend_display_pixel(colour, wt, px, 1000 - wt);
                } else {
                    // Fast colour treats any nonzero alpha as opaque.
                    px = colour;
                }
            }
            row[rx] = px;
        }
        // One shear step per output row, including rows skipped outside the room, so later rows
        // stay aligned.
        if (sheared) step_row_shift(&shift);
    }
}

void composite_occluded(bool sheared) {
    // The shadow is laid, then the occluders are painted over it, then the colour pass runs.
    composite(true, sheared, Pass::Shadow);
    // The bank index must lie inside the sprite pool's table.
    if (player_occluder_bank >= 0 && player_occluder_bank < static_cast<i16>(kSpritePoolBanks)) {
        u32 bank = sprite_pool_offsets[player_occluder_bank];
        draw_occluders_over_player(bank);
        player_occluders_painted = bank;
    }
    composite(true, sheared, Pass::Colour);
}

}  // namespace

void place_player_image(bool smooth) {
    PlayerPlacement& p = player_placement;
    u16 scale = player_step.scale;
    // Scale is clamped to 1 .. kMaxPlayerScale.
    if (scale < 1) scale = 1;
    if (scale > kMaxPlayerScale) scale = kMaxPlayerScale;
    p.scale = scale;
    // Offsets of the point (300, 485) from the frame box corner, scaled: with l0 100 at scale 228,
    // 22800 / 455 = 50.1 rounds to 50.
    i32 l0 = 300 - player_frame_box[0], t0 = 485 - player_frame_box[1];
    p.scaled_left = round_half_up(static_cast<f32>(l0 * scale) * kInverse455);
    p.scaled_top = round_half_up(static_cast<f32>(t0 * scale) * kInverse455);
    if (p.scaled_left < 0) p.scaled_left = 0;
    if (p.scaled_top < 0) p.scaled_top = 0;
    p.width = player_step.width;
    p.height = player_step.height;
    // Width and height are cut to end before S - 1 and never go negative.
    if (p.scaled_left + p.width > S - 1) p.width = S - 1 - p.scaled_left;
    if (p.scaled_top + p.height > S - 1) p.height = S - 1 - p.scaled_top;
    if (p.width < 0) p.width = 0;
    if (p.height < 0) p.height = 0;
    // At full size, or enlarging in smooth mode, the source is the frame box itself.
    if (scale == 455 || (smooth && scale > 455)) {
        p.source_left = l0;
        p.source_top = t0;
        p.source_width = player_frame_box[2];
        p.source_height = player_frame_box[3];
        return;
    }
    i32 right = p.scaled_left + p.width, end_row = p.scaled_top + p.height;
    if (!smooth) {
        // The table is refilled only on a scale change. Scale 228 has ratio 1.9956: d 50 maps to
        // 99.78, which rounds to 100.
        if (scale != last_drawn_scale) {
            f32 ratio = 455.0f / static_cast<f32>(scale);
            i32 from = p.scaled_left < p.scaled_top ? p.scaled_left : p.scaled_top;
            i32 to = right > end_row ? right : end_row;
            // From the smaller start to the larger end of both axes, stopping at S.
            for (i32 d = from; d <= to && d <= S; ++d) {
                i32 v = round_half_up(static_cast<f32>(d) * ratio);
                scale_index_table[d] = static_cast<u16>(v > 65535 ? 65535 : v);
            }
            last_drawn_scale = scale;
        }
        p.source_left = scale_index_table[p.scaled_left];
        p.source_top = scale_index_table[p.scaled_top];
        p.source_width = scale_index_table[right] - p.source_left;
        p.source_height = scale_index_table[end_row] - p.source_top;
        return;
    }
    // Smooth mode takes the source corner from the block holding l0 and t0, and the extent from
    // the counts the box covers.
    p.source_left = smooth_source_start(scale, l0);
    p.source_top = smooth_source_start(scale, t0);
    p.source_width = smooth_source_extent(scale, p.scaled_left, right);
    p.source_height = smooth_source_extent(scale, p.scaled_top, end_row);
}

// feet_y * 600 / 485: feet at 485 put the pivot at 600.
i32 shear_pivot(i32 feet_y) { return (feet_y * 600) / 485; }

RowShift start_row_shift(i32 r0, i32 feet_y, f32 shear) {
    i32 p = shear_pivot(feet_y);
    RowShift s;
    // k is the shear in thousandths of a pixel per row; acc is the fraction of the shift in
    // thousandths.
    s.k = static_cast<i32>(shear * 1000.0f);
    s.shift = static_cast<i32>(static_cast<f32>(r0 - p - 1) * shear);
    // Example: shear 0.25, r0 = pivot - 3: k 250, shift (-4 * 0.25) = -1, acc 1000 - 1000 % 1000 =
    // 1000. One step gives acc 1250, which carries to 250 with shift 0, matching -3 * 0.25
    // truncated.
    s.acc = 1000 - std::abs((p - r0 + 1) * s.k) % 1000;
    return s;
}

void step_row_shift(RowShift* s) {
    s->acc += s->k;
    // acc exactly 1000 or exactly 0 does not carry; it carries only when it leaves that range.
    if (s->acc < 0) {
        s->acc += 1000;
        --s->shift;
    } else if (s->acc > 1000) {
        s->acc -= 1000;
        ++s->shift;
    }
}

void shrink_player_image() {
    // Each scaled pixel covers a rows x cols block of source, walked from the source corner;
    // single-pixel blocks are copied.
    const PlayerPlacement& p = player_placement;
    i32 sy = p.source_top;
    for (i32 i = 0; i < p.height; ++i) {
        i32 rows = step_count(p.scale, p.scaled_top + i);
        i32 sx = p.source_left;
        for (i32 j = 0; j < p.width; ++j) {
            i32 cols = step_count(p.scale, p.scaled_left + j);
            i32 n = rows * cols;
            size_t d = static_cast<size_t>(i) * S + j;
            if (n < 2) {
                if (inside_source(sx, sy)) {
                    size_t s = static_cast<size_t>(sy) * P + sx;
                    scaled_player_colour[d] = player_colour_plane[s];
                    scaled_player_alpha[d] = player_alpha_plane[s];
                    scaled_player_shadow[d] = player_shadow_plane[s];
                } else {
                    scaled_player_colour[d] = 0;
                    scaled_player_alpha[d] = scaled_player_shadow[d] = 0;
                }
            } else {
                u32 r = 0, g = 0, b = 0, a = 0, sh = 0;
                for (i32 y = sy; y < sy + rows; ++y)
                    for (i32 x = sx; x < sx + cols; ++x) {
                        if (!inside_source(x, y)) continue;
                        size_t s = static_cast<size_t>(y) * P + x;
                        u16 c = player_colour_plane[s];
                        // Colour 0 adds nothing but still counts in n: a two-pixel block with one
                        // empty pixel and red 20 gives red 10.
                        if (c != 0) {
                            r += red_of(c);
                            g += green_of(c);
                            b += blue_of(c);
                        }
                        a += player_alpha_plane[s];
                        sh += player_shadow_plane[s];
                    }
                u32 un = static_cast<u32>(n);
                scaled_player_colour[d] = pack(r / un, g / un, b / un);
                scaled_player_alpha[d] = static_cast<u8>(a / un);
                scaled_player_shadow[d] = static_cast<u8>(sh / un);
            }
            sx += cols;
        }
        sy += rows;
    }
}

void resample_player_image() {
    // Bilinear: each scaled pixel maps to source position d * 455 / scale and mixes its four
    // neighbours.
    const PlayerPlacement& p = player_placement;
    const f32 ratio = 455.0f / static_cast<f32>(p.scale);
    for (i32 i = 0; i < p.height; ++i) {
        f32 fsy = static_cast<f32>(p.scaled_top + i) * ratio;
        i32 iy = static_cast<i32>(fsy);
        f32 fy = fsy - static_cast<f32>(iy);
        for (i32 j = 0; j < p.width; ++j) {
            f32 fsx = static_cast<f32>(p.scaled_left + j) * ratio;
            i32 ix = static_cast<i32>(fsx);
            f32 fx = fsx - static_cast<f32>(ix);
            u32 w1 = static_cast<u32>(1000.0f * fx * (1.0f - fy));
            u32 w2 = static_cast<u32>(1000.0f * (1.0f - fx) * fy);
            u32 w3 = static_cast<u32>(1000.0f * fx * fy);
            // w0 takes the remainder, so the four weights always sum to 1000. Example fx 0.5, fy
            // 0.25: w1 375, w2 125, w3 125, w0 375.
            u32 w0 = 1000u - w1 - w2 - w3;
            const i32 xs[4] = {ix, ix + 1, ix, ix + 1};
            const i32 ys[4] = {iy, iy, iy + 1, iy + 1};
            const u32 ws[4] = {w0, w1, w2, w3};
            u16 c[4];
            u32 a = 0, sh = 0;
            for (int n = 0; n < 4; ++n) {
                if (inside_source(xs[n], ys[n])) {
                    size_t s = static_cast<size_t>(ys[n]) * P + xs[n];
                    c[n] = player_colour_plane[s];
                    a += player_alpha_plane[s] * ws[n];
                    sh += player_shadow_plane[s] * ws[n];
                } else {
                    c[n] = 0;
                }
            }
            size_t d = static_cast<size_t>(i) * S + j;
            scaled_player_alpha[d] = static_cast<u8>(a / 1000);
            scaled_player_shadow[d] = static_cast<u8>(sh / 1000);
            // Colour is worked out only where the mixed alpha is nonzero; four equal neighbours
            // are copied as they are.
            if (a / 1000 != 0) {
                if (c[0] == c[1] && c[0] == c[2] && c[0] == c[3]) {
                    scaled_player_colour[d] = c[0];
                } else {
                    u32 r = 0, g = 0, b = 0;
                    for (int n = 0; n < 4; ++n) {
                        r += red_of(c[n]) * ws[n];
                        g += green_of(c[n]) * ws[n];
                        b += blue_of(c[n]) * ws[n];
                    }
                    scaled_player_colour[d] = pack(r / 1000, g / 1000, b / 1000);
                }
            } else {
                scaled_player_colour[d] = 0;
            }
        }
    }
}

void draw_player_smooth() {
    // An occluder bank takes precedence; sheared or not, it then goes through the occluded path.
    if (player_occluder_bank >= 0)
        draw_player_smooth_occluded();
    else if (player_step.shear != 0.0f)
        draw_player_smooth_sheared();
    else {
        scale_player_image(true);
        composite(true, false, Pass::Both);
    }
}

void draw_player_smooth_occluded() {
    if (player_step.shear != 0.0f) {
        draw_player_smooth_sheared_occluded();
        return;
    }
    scale_player_image(true);
    composite_occluded(false);
}

void draw_player_smooth_sheared() {
    scale_player_image(true);
    composite(true, true, Pass::Both);
}

void draw_player_smooth_sheared_occluded() {
    scale_player_image(true);
    composite_occluded(true);
}

void draw_player_fast() {
    // Fast mode has no occluder path; shear alone picks the variant.
    if (player_step.shear != 0.0f) {
        draw_player_fast_sheared();
        return;
    }
    scale_player_image(false);
    composite(false, false, Pass::Both);
}

void draw_player_fast_sheared() {
    scale_player_image(false);
    composite(false, true, Pass::Both);
}
