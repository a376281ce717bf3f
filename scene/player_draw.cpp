/*
 * Decodes the player's shown frame from run-length sprite banks into three planes (colour, alpha,
 * shadow coverage), tinted for the light zone under the feet, and hands them to draw_player_hook
 * for scaling and compositing. A render pass first calls erase_player_and_load_step to pick the
 * step from the action queue or the path table and restore the background under it. Then
 * draw_player or draw_player_talking decodes and draws, and blit_player_rect passes the visible
 * area to blit_room_rect. advance_player_step moves on only when redraw_request was set. A used
 * rectangle keeps plane clears to written pixels, and a key of what was decoded sets
 * player_image_changed for the scaling.
 */
#include "scene/player_draw.h"

#include <cstring>

#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "scene/character_sprites.h"
#include "scene/head_effect.h"
#include "scene/particles.h"
#include "scene/player_actions.h"
#include "scene/player_scale.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "platform/little_endian.h"
#include "scene/camera.h"
#include "scene/zone_map.h"
#include "scene/sprites.h"
#include "scene/walk.h"

u8 light_tints[kLightZones][4];
u16 zone_shadow_colours[kLightZones];

u16 player_palettes[kCharacterSets][kPaletteColours];
u16 player_palette_counts[kCharacterSets];
u8 character_frames[kCharacterSets][kCharacterFrameTableBytes];
u8 talk_frames[kCharacterSets][kTalkFrameTableBytes];
u8 action_frames[kActionFrameTableBytes];

// Indexed y * kPlayerPlaneSide + x; the run decoders write them and the scaling reads them.
u16 player_colour_plane[600 * 600];
u8 player_alpha_plane[600 * 600];
u8 player_shadow_plane[600 * 600];

// 255 differs from every zone the table gives, so the first update_tint after a reset always
// rebuilds.
u8 current_light_zone = 255;
u16 tinted_palette[kPaletteColours];
u16 footprint_colour;
u8 footstep_surface;
u8 last_footstep_slot;
u8 footstep_played;
u8 left_footprint_placed;

DrawPlayerHook draw_player_hook = draw_player_smooth;

namespace {

constexpr int P = kPlayerPlaneSide;
constexpr int kViewWidth = 1024;
constexpr int kViewHeight = 600;


// The columns and rows of the planes written since they were last cleared.
struct Used {
    i32 left, top, right, bottom;  // inclusive; right < left when none
};
// Starts empty (right < left), so a clear before any decode does nothing.
Used used = {0, 0, -1, -1};

// Grows the used rectangle to cover a run of n pixels at (x, y); from the empty state it becomes
// that run alone. Columns are one span for all rows, so clears wipe left..right on every used row.
void mark_used(i32 x, i32 y, i32 n) {
    if (used.right < used.left) {
        used = {x, y, x + n - 1, y};
        return;
    }
    if (x < used.left) used.left = x;
    if (x + n - 1 > used.right) used.right = x + n - 1;
    if (y < used.top) used.top = y;
    if (y > used.bottom) used.bottom = y;
}

// The zone the palette was tinted for (0-20), its shadow level, and a count
// of rebuilds (part of what the scaled planes were built from).
u8 tinted_zone;
// Part of DecodedKey, so a retint of the same frame still counts as a changed image.
u32 tint_serial;

// What the last draw decoded, to tell the scaling whether it changed.
struct DecodedKey {
    const u8* record;
    const u8* talk;
    u8 mouth, blink, variant, talking;
    u32 tint;
};
DecodedKey decoded_key;

// Bytewise compare with the last key: another record, talk record, mouth, blink, variant, talking
// state or tint serial sets player_image_changed, which scaled_planes_stale reads.
void note_decoded(const DecodedKey& key) {
    if (std::memcmp(&key, &decoded_key, sizeof key) != 0) player_image_changed = 1;
    decoded_key = key;
}

// Capped at 100, the same cap decode_player_frame puts on the percent_table row.
u8 shadow_level() {
    u8 level = light_tints[tinted_zone][3];
    return level > 100 ? 100 : level;
}

// Example: channel 20 at 150 per cent gives 30; at 200 per cent it gives 40, capped to a 5-bit
// maximum of 31.
u8 clamp_percent(u32 value, u32 percent, u32 max) {
    u32 v = value * percent / 100;
    return static_cast<u8>(v > max ? max : v);
}

// A zone out of range falls back to 0, and the serial rises on every rebuild, even for the same
// zone. Zone 0 copies the variant's palette untouched and leaves footprint_colour as it was; other
// zones scale each channel by that zone's percentages.
void rebuild_tint(u8 zone) {
    if (zone >= kLightZones) zone = 0;
    tinted_zone = zone;
    ++tint_serial;
    u8 variant = player_variant < kCharacterSets ? player_variant : 0;
    const u16* palette = player_palettes[variant];
    if (zone == 0) {
        std::memcpy(tinted_palette, palette, sizeof tinted_palette);
        return;
    }
    footprint_colour = zone_shadow_colours[zone];
    const u32 r = light_tints[zone][0], g = light_tints[zone][1], b = light_tints[zone][2];
    // Red is found through red_mask and red_shift, green at shift 5 and blue in the low 5 bits, so
    // the maxima follow the display's masks.
    const u32 green_max = green_mask >> 5, red_max = red_mask >> red_shift;
    for (int i = 0; i < kPaletteColours; ++i) {
        u16 c = palette[i];
        u32 red = clamp_percent((c & red_mask) >> red_shift, r, red_max);
        u32 green = clamp_percent((c & green_mask) >> 5, g, green_max);
        u32 blue = clamp_percent(c & 31u, b, 31);
        tinted_palette[i] = static_cast<u16>((red << red_shift) | (green << 5) | blue);
    }
}

// Callers keep (x, y) inside the room; the zone map value is translated through light_zone_table.
u8 light_zone_at(i32 x, i32 y) { return light_zone_table[zone_map[static_cast<size_t>(y) * room_width + x]]; }

// Also false when no zone map is loaded.
bool feet_inside_room() {
    return zone_map && player_step.x >= 0 && player_step.y >= 0 && player_step.x < room_width &&
           player_step.y < room_height;
}

// The light zone under the feet (the search when there is none) and the
// tint rebuilt when it changed, when the feet are outside the room or
// during a chapter check. True when the tint was rebuilt.
bool update_tint() {
    // Outside the room the zone stays current_light_zone and the tint is rebuilt on each call; a
    // fresh 255 there reaches rebuild_tint and becomes zone 0.
    bool outside = !feet_inside_room();
    u8 zone = current_light_zone;
    if (!outside) {
        zone = light_zone_at(player_step.x, player_step.y);
        // Zone 0 under the feet means none there, so a nearby column or the top row is searched.
        if (zone == 0) zone = find_light_zone_near_feet();
    }
    // Only an unchanged zone inside the room, outside a chapter check, skips the rebuild.
    if (zone == current_light_zone && !outside && !chapter_check_flag) return false;
    if (zone != current_light_zone) {
        current_light_zone = zone;
        trace_line("light %u", static_cast<unsigned>(zone));
    }
    rebuild_tint(zone);
    return true;
}

// The frame of the shown step: its record and the bank its data lies in.
struct FrameSource {
    const u8* record;
    const u8* bank;
    u32 bank_bytes;
};

bool drawable_variant() { return player_variant < kCharacterSets && last_sprite_set >= 1 && last_sprite_set <= 5; }

// During an action the frame code picks one of 64 records in action_frames, with data in
// action_frame_region. Otherwise the record is facing * kWalkFrameCodes + frame in the variant's
// table, and the bank is the one for that variant and facing. False for an out-of-range code or an
// unloaded bank; the draw functions then draw nothing.
bool body_frame(FrameSource* out) {
    u8 frame = player_step.frame, facing = player_step.facing;
    if (action_active) {
        if (frame >= kActionFrameTableBytes / 32 || !action_frame_region) return false;
        *out = {action_frames + frame * 32u, action_frame_region, kActionFrameRegionBytes};
        return true;
    }
    if (frame >= kWalkFrameCodes || facing > 7 || !player_banks) return false;
    *out = {character_frames[player_variant] + (facing * kWalkFrameCodes + frame) * 32u,
            player_banks + static_cast<size_t>(player_variant * kWalkingBanks + facing) * kWalkingBankBytes,
            kWalkingBankBytes};
    return true;
}

u32 palette_count() { return player_palette_counts[player_variant]; }

// Runs of 7-byte headers (u16 x, u16 y, u8 kind, u16 n; data bytes unless
// kind 0) into a coverage plane.
bool coverage_runs(const u8* bank, u32 bank_bytes, u32* pos, u32 runs, u8* plane, bool write, bool alpha,
                   u8 level) {
    le::Reader run(bank, bank_bytes);
    for (u32 k = 0; k < runs; ++k) {
        // Once pos passes bank_bytes the first test wraps, but the second catches it; a header or
        // data that would leave the bank stops decoding with false.
        if (bank_bytes - *pos < 7 || *pos > bank_bytes) return false;
        const u8* h = bank + *pos;
        u32 x = run.u16_at(*pos), y = run.u16_at(*pos + 2), n = run.u16_at(*pos + 5);
        u8 kind = run.u8_at(*pos + 4);
        // Kind 0 runs carry no bytes and fill n pixels with 255 for alpha or 124 for shadow.
        u32 data = kind ? n : 0;
        if (bank_bytes - *pos - 7 < data) return false;
        // Runs starting outside the plane, or not written at all, still move pos past their data,
        // so the runs that follow stay aligned.
        if (write && y < static_cast<u32>(P) && x < static_cast<u32>(P)) {
            // Clipped at the right edge: x 590 with n 20 writes 10 pixels when the side is 600.
            u32 m = x + n > static_cast<u32>(P) ? P - x : n;
            u8* out = plane + y * P + x;
            const u8* in = h + 7;
            for (u32 i = 0; i < m; ++i) {
                u8 c = kind ? in[i] : (alpha ? 255 : 124);
                // Alpha bytes are stored as read; shadow bytes go through percent_table[level], so
                // the zone's shadow level scales the coverage.
                out[i] = alpha ? c : percent_table[level][c];
            }
            if (m) mark_used(static_cast<i32>(x), static_cast<i32>(y), static_cast<i32>(m));
        }
        *pos += 7 + data;
    }
    return true;
}

bool colour_runs(const u8* bank, u32 bank_bytes, u32* pos, u32 runs, const u16* palette, u32 colours,
                 bool write) {
    le::Reader run(bank, bank_bytes);
    for (u32 k = 0; k < runs; ++k) {
        // Each colour run is x, y, n, then n little-endian u16 palette indices; the second check
        // halves the remaining bytes to see that n indices fit.
        if (*pos > bank_bytes || bank_bytes - *pos < 6) return false;
        u32 x = run.u16_at(*pos), y = run.u16_at(*pos + 2), n = run.u16_at(*pos + 4);
        if ((bank_bytes - *pos - 6) / 2 < n) return false;
        if (write && y < static_cast<u32>(P) && x < static_cast<u32>(P)) {
            u32 m = x + n > static_cast<u32>(P) ? P - x : n;
            u16* out = player_colour_plane + y * P + x;
            const size_t in = *pos + 6;
            for (u32 i = 0; i < m; ++i) {
                u16 index = run.u16_at(in + 2 * i);
                // Indices at or past colours read palette entry 0.
                out[i] = index < colours ? palette[index] : palette[0];
            }
            if (m) mark_used(static_cast<i32>(x), static_cast<i32>(y), static_cast<i32>(m));
        }
        *pos += 6 + 2 * n;
    }
    return true;
}

// Footsteps on frame codes 0, 6 and 12 of a fresh walking step.
void play_footstep() {
    // A fresh step (redraw_request) of a walk, not an action or placement, on frame 0, 6 or 12.
    // footstep_played latches so a second draw of that step stays silent; any draw that is not due
    // clears the latch.
    u8 frame = player_step.frame;
    bool due = redraw_request && player_walking && !action_active && !chapter_check_flag && !placing_player &&
               (frame == 0 || frame == 6 || frame == 12);
    if (!due) {
        footstep_played = 0;
        return;
    }
    if (footstep_played) return;
    // With the feet outside the room, the last surface is kept.
    if (feet_inside_room()) footstep_surface = footstep_surfaces[zone_value_at(player_step.x, player_step.y)];
    u8 slot;
    // Four slots per surface: surface 2 gives (65 * 4 + 0..3) % 256 = 4..7. Drawing repeats until
    // the slot differs from the last, so one slot never plays twice running.
    do {
        slot = static_cast<u8>(((footstep_surface + 63) * 4 + game_rand() % 4) % 256);
    } while (slot == last_footstep_slot);
    last_footstep_slot = slot;
    // Placed at the feet's x and at the vertical scroll's distance from its maximum.
    start_room_sample(static_cast<i8>(slot), static_cast<f32>(player_step.x),
                      static_cast<f32>(scroll_max_y - scroll_y));
    footstep_played = 1;
}

void add_footprint(u8 foot, u8 level, i32 x, i32 y) {
    // A negative tail marks an empty ring: the first footprint goes to slot 0 with head and tail
    // both 0.
    if (footprint_tail < 0) {
        footprint_head = 0;
        footprint_tail = 0;
    } else {
        // Entries from tail to head inclusive; when head sits just before tail the count reaches
        // kFootprints and the new footprint is dropped. Tail never moves here.
        int count = (footprint_head - footprint_tail + kFootprints) % kFootprints + 1;
        if (count >= kFootprints) return;
        footprint_head = static_cast<u16>((footprint_head + 1) % kFootprints);
    }
    // Level, facing 0-7, foot (0 left, 1 right), then 100 and the position.
    footprints[footprint_head] = {level, static_cast<u8>(player_step.facing & 7), foot, 100, static_cast<u16>(x),
                                  static_cast<u16>(y)};
    trace_line("footprint %u %u %d %d", static_cast<unsigned>(foot), static_cast<unsigned>(level), x, y);
}

// Footprints on frame codes 6 (left), 12 (right) and 13 (both) of a fresh
// step strictly inside the room's footprint rectangle.
void leave_footprints() {
    const WalkStep& s = player_step;
    // Only on a fresh walking step, with footprints on, and strictly inside footprint_rect (left,
    // right, top, bottom).
    if (!footprints_enabled || action_active || !redraw_request) return;
    if (!(s.x > footprint_rect[0] && s.x < footprint_rect[1] && s.y > footprint_rect[2] && s.y < footprint_rect[3]))
        return;
    u32 scale = s.scale;
    // Scale 455 gives 100; scale 228 gives 22800 / 455 + 1 = 51; larger scales are capped at 100.
    u32 level = scale == 455 ? 100 : scale * 100 / 455 + 1;
    if (level > 100) level = 100;
    // The point (300, 485) scaled with the image is taken off the feet: at scale 455, x - 300 and
    // y - 485.
    i32 x = s.x - 300 * static_cast<i32>(scale) / 455, y = s.y - 485 * static_cast<i32>(scale) / 455;
    const i8* offsets = footprint_offsets[level][s.facing & 7];
    // Frame 6 places the left print and remembers it; frame 12 places the right one only after a
    // left was placed; frame 13 places both at the base point and clears the flag.
    if (s.frame == 6) {
        add_footprint(0, static_cast<u8>(level), x + offsets[0], y + offsets[1]);
        left_footprint_placed = 1;
    } else if (s.frame == 12) {
        if (left_footprint_placed) add_footprint(1, static_cast<u8>(level), x + offsets[2], y + offsets[3]);
    } else if (s.frame == 13) {
        add_footprint(0, static_cast<u8>(level), x, y);
        add_footprint(1, static_cast<u8>(level), x, y);
        left_footprint_placed = 0;
    }
}

// Copies one row of background into the work picture, clipped to the room; rows outside it are
// ignored. Pixels are 2 bytes.
void erase_row(i32 row, i32 left, i32 width) {
    if (row < 0 || row >= room_height) return;
    i32 right = left + width;
    if (left < 0) left = 0;
    if (right > room_width) right = room_width;
    if (right <= left) return;
    size_t at = static_cast<size_t>(row) * room_width + left;
    std::memcpy(room_view_picture + at, background_pixels + at, static_cast<size_t>(right - left) * 2);
}

}  // namespace

// Rows are clamped to the used rows and columns are always the full used span. Only a clear of all
// three planes over every used row empties the rectangle; partial clears (the head rows, the
// shadow alone) keep it, so later clears still reach older writes.
void clear_player_planes(u8 parts, i32 first, i32 last) {
    if (used.right < used.left) return;
    if (first < used.top) first = used.top;
    if (last > used.bottom) last = used.bottom;
    for (i32 y = first; y <= last; ++y) {
        size_t at = static_cast<size_t>(y) * P + used.left;
        size_t n = static_cast<size_t>(used.right - used.left + 1);
        if (parts & kDecodeColour) std::memset(player_colour_plane + at, 0, n * 2);
        if (parts & kDecodeAlpha) std::memset(player_alpha_plane + at, 0, n);
        if (parts & kDecodeShadow) std::memset(player_shadow_plane + at, 0, n);
    }
    if (parts == (kDecodeColour | kDecodeAlpha | kDecodeShadow) && first <= used.top && last >= used.bottom)
        used = {0, 0, -1, -1};
}

void decode_player_frame(const u8* record, const u8* bank, u32 bank_bytes, const u16* palette, u32 colours,
                         u8 level, u8 parts) {
    // Level indexes percent_table rows, hence the cap.
    if (level > 100) level = 100;
    le::Reader fields(record, 16);
    // The record holds the data offset, then colour, shadow and alpha run counts. The runs lie in
    // the bank as colour, alpha, shadow, so one position walks all three, and a failing colour or
    // alpha run stops the rest.
    u32 pos = fields.u32_at(0);
    u32 colour_count = fields.u32_at(4), shadow_count = fields.u32_at(8), alpha_count = fields.u32_at(12);
    if (!colour_runs(bank, bank_bytes, &pos, colour_count, palette, colours, parts & kDecodeColour)) return;
    if (!coverage_runs(bank, bank_bytes, &pos, alpha_count, player_alpha_plane, parts & kDecodeAlpha, true, 0))
        return;
    coverage_runs(bank, bank_bytes, &pos, shadow_count, player_shadow_plane, parts & kDecodeShadow, false, level);
}

void decode_colour_runs(u32 offset, u32 runs, const u8* bank, u32 bank_bytes, const u16* palette, u32 colours) {
    u32 pos = offset;
    colour_runs(bank, bank_bytes, &pos, runs, palette, colours, true);
}

void erase_player_and_load_step() {
    // composite_occluded sets this again when it paints occluders in this pass.
    player_occluders_painted = kNoBank;
    if (action_active) {
        // During an action the queue step is shown; the index is clamped to the queue.
        u16 i = action_queue_index < kActionQueueSteps ? action_queue_index : kActionQueueSteps - 1;
        player_step = action_queue[i];
    } else if (player_walking) {
        // While walking a new path entry is taken only on redraw_request; otherwise player_step
        // stays the one already drawn.
        if (redraw_request && path_step_index < kPathTableSteps) player_step = path_table[path_step_index];
    } else {
        // Standing shows the entry before path_step_index, the last one advance_player_step moved
        // past; clamped to the table.
        u16 i = path_step_index > 0 ? path_step_index - 1 : 0;
        if (i >= kPathTableSteps) i = kPathTableSteps - 1;
        player_step = path_table[i];
    }
    const WalkStep& s = player_step;
    // Erasing uses the newly loaded step's erase rectangle, which takes in the previous step's
    // box; sheared steps move each row like the image.
    if (room_view_picture && background_pixels) {
        if (s.shear == 0.0f) {
            for (i32 row = s.erase_y1; row <= s.erase_y2; ++row) erase_row(row, s.erase_x1, s.erase_width);
        } else {
            RowShift shift = start_row_shift(s.erase_y1, s.y, s.shear);
            for (i32 row = s.erase_y1; row <= s.erase_y2; ++row) {
                erase_row(row, s.erase_x1 + shift.shift, s.erase_width);
                step_row_shift(&shift);
            }
        }
    }
    update_camera();
    // A walking step drops any pending blink and redraw request.
    if (player_walking && !action_active) {
        blink_flag = 0;
        player_redraw_flag = 0;
    }
}

void draw_player(void (*callback)()) {
    // The callback runs first, even when no frame is drawn.
    if (callback) callback();
    FrameSource frame;
    if (!drawable_variant() || !body_frame(&frame)) return;
    // During an action the tint stays fixed, except in a chapter check.
    if (!action_active || chapter_check_flag) update_tint();
    // The whole planes are cleared and all three parts decoded; the key records no talk record and
    // not talking.
    clear_player_planes(kDecodeColour | kDecodeAlpha | kDecodeShadow, 0, P - 1);
    decode_player_frame(frame.record, frame.bank, frame.bank_bytes, tinted_palette, palette_count(), shadow_level(),
                        kDecodeColour | kDecodeAlpha | kDecodeShadow);
    note_decoded({frame.record, nullptr, 0, 0, player_variant, 0, tint_serial});
    draw_player_hook();
    play_footstep();
    leave_footprints();
}

// The callback runs first, even when no frame is drawn.
void draw_player_talking(void (*callback)()) {
    if (callback) callback();
    FrameSource frame;
    if (!drawable_variant() || !body_frame(&frame)) return;
    // The body's planes stay from the last draw unless the tint changes.
    if (update_tint() || decoded_key.record != frame.record) {
        clear_player_planes(kDecodeColour | kDecodeAlpha, 0, P - 1);
        decode_player_frame(frame.record, frame.bank, frame.bank_bytes, tinted_palette, palette_count(),
                            shadow_level(), kDecodeColour | kDecodeAlpha);
    }
    start_head_effect_speaking();
    // 38 mouth codes per head group; codes past 37 show 0.
    u8 mouth = mouth_code > 37 ? 0 : mouth_code;
    u8 group = facing_group_of[player_step.facing & 7];
    const u8* talk = nullptr;
    u8 blink = 0;
    if (character_sprite_region) {
        const u8* bank = character_sprite_region +
                         static_cast<size_t>(player_variant * kCharacterBanks + group) * kCharacterBankBytes;
        // Record group * 38 + mouth: group 2, mouth 5 is record 81.
        talk = talk_frames[player_variant] + (group * 38u + mouth) * 32u;
        i32 rows = head_rows[last_sprite_set];
        // The head rows lose the body's colour and alpha, so the talk frame replaces the body
        // above head_rows for this set.
        clear_player_planes(kDecodeColour | kDecodeAlpha, 0, rows - 1);
        decode_player_frame(talk, bank, kCharacterBankBytes, tinted_palette, palette_count(), shadow_level(),
                            kDecodeColour);
        if (blink_flag && !gesture_running && !scripted_gesture_on) {
            // Blink overlays follow the 6 * 38 talk records, 8 bytes per group (data offset, run
            // count). Decoded after the head colour, they draw over it; gestures suppress them.
            const u8* overlay = talk_frames[player_variant] + 6 * 38 * 32 + group * 8u;
            le::Reader runs(overlay, 8);
            decode_colour_runs(runs.u32_at(0), runs.u32_at(4), bank, kCharacterBankBytes, tinted_palette,
                               palette_count());
            blink = 1;
        }
        // Alpha is decoded after colour so the blink can sit between the two passes.
        decode_player_frame(talk, bank, kCharacterBankBytes, tinted_palette, palette_count(), shadow_level(),
                            kDecodeAlpha);
        // The whole shadow plane is cleared, and only the talk frame's shadow is decoded into it.
        clear_player_planes(kDecodeShadow, 0, P - 1);
        decode_player_frame(talk, bank, kCharacterBankBytes, tinted_palette, palette_count(), shadow_level(),
                            kDecodeShadow);
    }
    note_decoded({frame.record, talk, mouth, blink, player_variant, 1, tint_serial});
    draw_player_hook();
}

PlayerRect player_blit_area() {
    const WalkStep& s = player_step;
    // Erase rectangle, widened by the shear offset at its top row.
    PlayerRect r = {s.erase_x1, s.erase_width, s.erase_y1, s.erase_y2};
    if (s.shear != 0.0f) {
        // Example: top 100, pivot 300, shear 0.1: (100 - 300 - 1) * 0.1 truncates to -20, so left
        // moves 20 to the left and width grows by 20.
        i32 d = static_cast<i32>(static_cast<f32>(r.top - shear_pivot(s.y) - 1) * s.shear);
        if (d < 0) {
            r.left += d;
            r.width -= d;
        } else {
            r.width += d;
        }
    }
    return r;
}

void blit_player_rect() {
    PlayerRect r = player_blit_area();
    i32 left = r.left, width = r.width, top = r.top, last_row = r.last_row;
    // Nothing for an empty rectangle or one wholly outside the 1024 x 600 view at the scroll;
    // otherwise clipped to the view.
    if (width <= 0) return;
    i32 right = left + width - 1;
    if (right < scroll_x || last_row < scroll_y || left > scroll_x + kViewWidth - 1 ||
        top > scroll_y + kViewHeight - 1)
        return;
    if (left < scroll_x) left = scroll_x;
    if (right > scroll_x + kViewWidth - 1) right = scroll_x + kViewWidth - 1;
    if (top < scroll_y) top = scroll_y;
    if (last_row > scroll_y + kViewHeight - 1) last_row = scroll_y + kViewHeight - 1;
    blit_room_rect(static_cast<i16>(left), static_cast<i16>(right), static_cast<i16>(right - left + 1),
                   static_cast<i16>(top), static_cast<i16>(last_row));
}

u8 find_light_zone_near_feet() {
    // The feet are clamped into the room. The search goes down the feet's column, then up it from
    // the bottom row, then along the top row right from x, then the whole top row leftwards; 0
    // when no pixel has a zone.
    if (!zone_map || room_width == 0 || room_height == 0) return 0;
    i32 w = room_width, h = room_height;
    i32 x = player_step.x, y = player_step.y;
    if (x < 0) x = 0;
    if (x >= w) x = w - 1;
    if (y < 0) y = 0;
    if (y >= h) y = h - 1;
    for (i32 row = y; row < h; ++row)
        if (u8 z = light_zone_at(x, row)) return z;
    for (i32 row = h - 1; row >= 0; --row)
        if (u8 z = light_zone_at(x, row)) return z;
    for (i32 col = x; col < w; ++col)
        if (u8 z = light_zone_at(col, 0)) return z;
    for (i32 col = w - 1; col >= 0; --col)
        if (u8 z = light_zone_at(col, 0)) return z;
    return 0;
}

void advance_player_step() {
    // Only after a fresh step: the queue index stops at its last entry; the path index is not
    // capped here.
    if (!redraw_request) return;
    if (action_active) {
        if (action_queue_index + 1 < kActionQueueSteps) ++action_queue_index;
    } else if (player_walking) {
        ++path_step_index;
    }
    redraw_request = 0;
}

void reset_player_animation_counters() {
    // 255 and 65535 match no real zone or scale, so the next draw retints and rebuilds the fast
    // index table; image changed forces new scaled planes.
    current_light_zone = 255;
    last_drawn_scale = 65535;
    footstep_played = 0;
    left_footprint_placed = 0;
    player_image_changed = 1;
}
