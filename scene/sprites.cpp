#include "scene/sprites.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/files.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/trace.h"
#include "platform/little_endian.h"
#include "scene/player_scale.h"
#include "scene/room_file.h"
#include "engine/view.h"
#include "scene/walk.h"

u8 percent_table[101][256];
u16 alpha_to_thousandths[256];

namespace {

constexpr int kViewWidth = 1024;
constexpr int kViewHeight = 600;
constexpr u32 kFrameHeaderBytes = 14;
constexpr u32 kMaskHeaderBytes = 10;

// The two room pictures, when the room's size fits them.
struct RoomPictures {
    u16* view;
    u16* background;
    int width, height;
};

bool room_pictures(RoomPictures* out) {
    u64 pixels = static_cast<u64>(room_width) * room_height;
    if (!room_view_picture || !background_pixels || pixels == 0 || pixels * 2 > kRoomViewBytes ||
        pixels * 2 > kBackgroundBytes)
        return false;
    *out = {room_view_picture, background_pixels, room_width, room_height};
    return true;
}

// A channel of a 16-bit pixel in the display's layout.
inline u32 red_of(u16 p) { return (p & red_mask) >> red_shift; }
inline u32 green_of(u16 p) { return (p >> 5) & (green_mask >> 5); }
inline u32 blue_of(u16 p) { return p & 31u; }
inline u16 pack(u32 r, u32 g, u32 b) {
    return static_cast<u16>(((r << red_shift) & red_mask) | ((g << 5) & green_mask) | (b & 31u));
}

// --- blending runs -------------------------------------------------------------
//
// A blended pixel is worked out per channel as the truncated sum of the
// source's share and the destination's share: the weight in single
// precision, the source's red and green products too, the sums in double
// precision. The runs do exactly that, with the layout's shifts fixed at
// compile time and no call a pixel, in loops the compiler vectorises.

constexpr u32 kSpan = 256;  // pixels worked out at a time (a run has at most 255)

// x / 1000 for x < 65536 (every channel sum of weights adding up to 1000)
// without a division, in 16-bit steps the compiler vectorises eight at a
// time: x / 8 / 125, the last step by a multiply whose error stays below
// 1/125.
inline u16 div1000(u16 x) { return static_cast<u16>((static_cast<u32>(x >> 3) * 33555u) >> 22); }

// One channel: red and green (`source_single`) take the source's product in
// single precision, blue in double. Alpha 0 and 255 give the destination and
// the source as they are: 255 x the weight rounds to exactly 1.
inline u32 blend_channel(u32 s, u32 d, f32 a, f32 b, bool source_single) {
    const double share = source_single ? static_cast<double>(static_cast<f32>(s) * a) : static_cast<double>(s) * a;
    // The sum lies in 0..63: a signed conversion, which vectorises, is the same.
    return static_cast<u32>(static_cast<i32>(share + static_cast<double>(d) * b));
}

inline f32 alpha_weight(u32 alpha) { return static_cast<f32>(alpha) * 0.003921569f; }

// The two 16-bit layouts: red's place and green's width.
template <u32 kRedShift, u32 kGreenBits>
struct Layout {
    static constexpr u32 red_shift = kRedShift;
    static constexpr u32 green_max = (1u << kGreenBits) - 1;
    static u32 red(u32 p) { return (p >> kRedShift) & 31u; }
    static u32 green(u32 p) { return (p >> 5) & green_max; }
    static u32 blue(u32 p) { return p & 31u; }
    static u32 pack(u32 r, u32 g, u32 b) { return r << kRedShift | g << 5 | b; }
};
using Layout565 = Layout<11, 6>;
using Layout555 = Layout<10, 5>;

// `count` (at most kSpan) pixels of `colours` at `alphas` over `dst`, into `out`.
template <class L>
void blend_alpha_span_in(const u16* __restrict dst, const u16* __restrict colours, const u8* __restrict alphas,
                         u32 count, u16* __restrict out) {
    for (u32 i = 0; i < count; ++i) {
        const u32 s = colours[i], d = dst[i];
        const f32 a = alpha_weight(alphas[i]);
        const f32 b = 1.0f - a;
        out[i] = static_cast<u16>(L::pack(blend_channel(L::red(s), L::red(d), a, b, true),
                                          blend_channel(L::green(s), L::green(d), a, b, true),
                                          blend_channel(L::blue(s), L::blue(d), a, b, false)));
    }
}

enum class Blend16 : u8 { L565, L555, Other };

// The display's layout as the blends know it; any other masks (never set by
// the display) take the reference pixel by pixel.
Blend16 blend_layout() {
    if (red_mask == 0xF800 && green_mask == 0x07E0 && red_shift == 11) return Blend16::L565;
    if (red_mask == 0x7C00 && green_mask == 0x03E0 && red_shift == 10) return Blend16::L555;
    return Blend16::Other;
}

// Blends `count` pixels of `colours` at `alphas` over `dst` in place; with
// `only_changed`, only where dst differs from it (the foreground run lists).
void blend_alpha_run(u16* dst, const u16* colours, const u8* alphas, u32 count, const u16* only_changed = nullptr) {
    const Blend16 layout = blend_layout();
    u16 out[kSpan];
    for (u32 done = 0; done < count; done += kSpan) {
        const u32 n = count - done < kSpan ? count - done : kSpan;
        u16* d = dst + done;
        if (layout == Blend16::L565)
            blend_alpha_span_in<Layout565>(d, colours + done, alphas + done, n, out);
        else if (layout == Blend16::L555)
            blend_alpha_span_in<Layout555>(d, colours + done, alphas + done, n, out);
        else
            for (u32 i = 0; i < n; ++i) out[i] = blend_alpha_pixel(colours[done + i], d[i], alphas[done + i]);
        if (only_changed) {
            const u16* keep = only_changed + done;
            for (u32 i = 0; i < n; ++i) d[i] = d[i] != keep[i] ? out[i] : d[i];
        } else {
            std::memcpy(d, out, n * sizeof(u16));
        }
    }
}

// A run of sprite pixels (u16 colour, u8 alpha each) over dst.
void blend_sprite_pixels(u16* dst, le::Reader& run, size_t src, u32 count, const u16* only_changed) {
    u16 colours[kSpan];
    u8 alphas[kSpan];
    for (u32 done = 0; done < count; done += kSpan) {
        const u32 n = count - done < kSpan ? count - done : kSpan;
        const size_t at = src + static_cast<size_t>(done) * 3;
        for (u32 i = 0; i < n; ++i) {
            colours[i] = run.u16_at(at + 3 * i);
            alphas[i] = run.u8_at(at + 3 * i + 2);
        }
        blend_alpha_run(dst + done, colours, alphas, n, only_changed ? only_changed + done : nullptr);
    }
}

// One colour over dst at weights[i] thousandths (the rest dst's). Every
// product and sum fits 16 bits (63 x 1000 at most).
template <class L>
void blend_colour_span_in(u16* __restrict dst, u16 colour, const u16* __restrict weights, u32 count) {
    const u16 cr = static_cast<u16>(L::red(colour)), cg = static_cast<u16>(L::green(colour)),
              cb = static_cast<u16>(L::blue(colour));
    for (u32 i = 0; i < count; ++i) {
        const u16 w = weights[i], v = static_cast<u16>(1000 - w), d = dst[i];
        const u16 r = div1000(static_cast<u16>(cr * w + L::red(d) * v));
        const u16 g = div1000(static_cast<u16>(cg * w + L::green(d) * v));
        const u16 b = div1000(static_cast<u16>(cb * w + L::blue(d) * v));
        dst[i] = static_cast<u16>(L::pack(r, g, b));
    }
}

// What one run of pixels does to the pictures.
enum class RunOp : u8 {
    Draw,              // into the work picture
    DrawOnBackground,  // into the work picture, blended pixels against the background
    DrawForeground,    // blended pixels only where the work picture differs from the background
    Paint,             // into the background
    Erase,             // the background back into the work picture
    Stamp,             // the shape into a byte mask
};

// `runs` runs from p on (a 6-byte head with a byte count in sprite sets, a
// 7-byte head with a u16 count in run lists), moved by (dx, dy) and cut to
// the room: a run's pixels left of column 0 or right of the last column are
// left out, a run outside the rows is passed over whole. Stops at `end`.
void process_runs(const u8* p, const u8* end, u32 runs, bool long_count, int dx, int dy, RunOp op, u8* mask) {
    RoomPictures room;
    if (!room_pictures(&room)) return;
    const u32 head = long_count ? 7 : 6;
    for (u32 k = 0; k < runs; ++k) {
        le::Reader run(p, static_cast<size_t>(end - p));
        if (run.size() < head) return;
        int x = run.u16_at(0), y = run.u16_at(2);
        u8 kind = run.u8_at(4);
        u32 count = long_count ? run.u16_at(5) : run.u8_at(5);
        u32 step = kind == 1 ? 3 : 2;
        if (!run.fits(head, static_cast<u64>(count) * step)) return;
        p += head + count * step;

        int column = x + dx, row = y + dy, skip = 0, n = static_cast<int>(count);
        if (column < 0) {
            skip = -column;
            n -= skip;
            column = 0;
        }
        if (column + n > room.width) n = room.width - column;
        if (row < 0 || row >= room.height || n <= 0) continue;
        size_t src = head + static_cast<size_t>(skip) * step;  // within the run
        size_t at = static_cast<size_t>(row) * room.width + column;
        u16* view = room.view + at;
        u16* background = room.background + at;
        switch (op) {
            case RunOp::Draw:
            case RunOp::Paint: {
                u16* dst = op == RunOp::Draw ? view : background;
                if (kind == 1) {
                    blend_sprite_pixels(dst, run, src, static_cast<u32>(n), nullptr);
                } else {
                    run.u16s_at(src, dst, static_cast<size_t>(n));
                }
                break;
            }
            case RunOp::DrawOnBackground:
                if (kind == 1) {
                    std::memcpy(view, background, static_cast<size_t>(n) * 2);
                    blend_sprite_pixels(view, run, src, static_cast<u32>(n), nullptr);
                } else {
                    run.u16s_at(src, view, static_cast<size_t>(n));
                }
                break;
            case RunOp::DrawForeground:
                if (kind == 1) {
                    blend_sprite_pixels(view, run, src, static_cast<u32>(n), background);
                } else {
                    run.u16s_at(src, view, static_cast<size_t>(n));
                }
                break;
            case RunOp::Erase: std::memcpy(view, background, static_cast<size_t>(n) * 2); break;
            case RunOp::Stamp:
                if (!mask) return;
                if (kind == 1) {
                    for (int i = 0; i < n; ++i, src += 3) mask[at + i] = run.u8_at(src + 2);
                } else {
                    std::memset(mask + at, 255, static_cast<size_t>(n));
                }
                break;
        }
    }
}

// A frame of a sprite set: its box and its runs.
using Frame = SpriteFrame;

// The bytes of sprite data at pool + offset: in the room's pool only what
// lies loaded behind it (a set's runs may go on into the block after its
// own, never past what was read).
u32 loaded_data_bytes(const u8* pool, u32 offset) {
    u32 bytes = sprite_data_bytes(pool, offset);
    if (pool == sprite_pool && bytes) {
        u32 loaded = room_pool_loaded_bytes(offset);
        if (loaded < bytes) bytes = loaded;
    }
    return bytes;
}

bool find_frame(const u8* pool, u32 bank, u16 frame, Frame* out) {
    u32 bytes = loaded_data_bytes(pool, bank);
    return bytes >= 2 && read_sprite_frame(pool + bank, bytes, frame, out);
}

// Copies the background into the work picture over a box (inclusive rows),
// cut to the room.
void erase_box(int x, int width, int top, int last_row) {
    RoomPictures room;
    if (!room_pictures(&room)) return;
    int right = x + width;  // exclusive
    if (x < 0) x = 0;
    if (right > room.width) right = room.width;
    if (top < 0) top = 0;
    if (last_row >= room.height) last_row = room.height - 1;
    if (right <= x) return;
    for (int row = top; row <= last_row; ++row) {
        size_t at = static_cast<size_t>(row) * room.width + x;
        std::memcpy(room.view + at, room.background + at, static_cast<size_t>(right - x) * 2);
    }
}

}  // namespace

void blit_room_box(int x, int width, int top, int last_row) {
    int right = x + width - 1;
    if (right < scroll_x || last_row < scroll_y || x > scroll_x + kViewWidth - 1 ||
        top > scroll_y + kViewHeight - 1)
        return;
    int left = x;
    if (x < scroll_x) {
        width -= scroll_x - x;
        left = scroll_x;
    }
    if (top < scroll_y) top = scroll_y;
    if (right > scroll_x + kViewWidth - 1) {
        width = scroll_x + kViewWidth - left;
        right = scroll_x + kViewWidth - 1;
    }
    if (last_row > scroll_y + kViewHeight - 1) last_row = scroll_y + kViewHeight - 1;
    blit_room_rect(static_cast<i16>(left), static_cast<i16>(right), static_cast<i16>(width), static_cast<i16>(top),
                   static_cast<i16>(last_row));
}

namespace {

// The runs of a run list in sprite_pool.
void process_run_list(u32 bank, int dx, int dy, RunOp op) {
    u32 bytes = loaded_data_bytes(sprite_pool, bank);
    if (bytes < 2) return;
    const u8* list = sprite_pool + bank;
    process_runs(list + 2, list + bytes, le::Reader(list, bytes).u16_at(0), true, dx, dy, op, nullptr);
}

// Repaints occluder runs over the work picture from the background. Runs
// above `top` are passed over and the first run below `last_row` ends the
// list; with `over_player`, runs outside the player's columns are passed
// over too. Each run is painted whole, cut to the room.
void paint_occluders(u32 bank, int top, int last_row, bool over_player, int left, int right) {
    RoomPictures room;
    if (!room_pictures(&room)) return;
    u32 bytes = loaded_data_bytes(sprite_pool, bank);
    if (bytes < 2) return;
    const u8* list = sprite_pool + bank;
    const u8* end = list + bytes;
    const u8* p = list + 2;
    u32 runs = le::Reader(list, bytes).u16_at(0);
    for (u32 k = 0; k < runs; ++k) {
        le::Reader run(p, static_cast<size_t>(end - p));
        if (run.size() < 7) return;
        int x = run.u16_at(0), y = run.u16_at(2);
        u8 kind = run.u8_at(4);
        int count = run.u16_at(5);
        const u8* alphas = p + 7;
        u32 data = kind == 1 ? static_cast<u32>(count) : 0;
        if (static_cast<u32>(end - alphas) < data) return;
        p = alphas + data;
        if (y > last_row) return;
        if (y < top) continue;
        if (over_player && (x + count <= left || x > right)) continue;
        int n = count;
        if (x + n > room.width) n = room.width - x;
        if (y >= room.height || n <= 0) continue;
        size_t at = static_cast<size_t>(y) * room.width + x;
        u16* view = room.view + at;
        const u16* background = room.background + at;
        if (kind == 1) {
            blend_alpha_run(view, background, alphas, static_cast<u32>(n));
        } else {
            std::memcpy(view, background, static_cast<size_t>(n) * 2);
        }
    }
}

// The runs of a one-colour shape drawn at (x, y), cut to the room and the
// view: either blended with the colour or erased from the background.
void process_mask_sprite(const u8* sprite, i16 x, i16 y, bool draw, u16 colour, u8 level) {
    RoomPictures room;
    if (!room_pictures(&room)) return;
    u32 bytes = sprite_data_bytes(sprite, 0);
    if (bytes < kMaskHeaderBytes) return;
    const u8* end = sprite + bytes;
    const u8* p = sprite + kMaskHeaderBytes;
    u32 runs = le::Reader(sprite, bytes).u16_at(8);
    if (level > 100) level = 100;
    int first_column = scroll_x > 0 ? scroll_x : 0;
    int end_column = scroll_x + kViewWidth < room.width ? scroll_x + kViewWidth : room.width;
    int first_row = scroll_y > 0 ? scroll_y : 0;
    int end_row = scroll_y + kViewHeight < room.height ? scroll_y + kViewHeight : room.height;
    // The colour's weight for each coverage byte at this level.
    u16 weights[256];
    for (int c = 0; c < 256; ++c) weights[c] = alpha_to_thousandths[percent_table[level][c]];
    for (u32 k = 0; k < runs; ++k) {
        le::Reader run(p, static_cast<size_t>(end - p));
        if (run.size() < 6) return;
        int column = run.u16_at(0) + x, row = run.u16_at(2) + y;
        int count = run.u16_at(4);
        const u8* coverage = p + 6;
        if (end - coverage < count) return;
        p = coverage + count;
        if (row < first_row || row >= end_row) continue;
        int from = column < first_column ? first_column - column : 0;
        int to = column + count > end_column ? end_column - column : count;
        if (to <= from) continue;
        size_t at = static_cast<size_t>(row) * room.width + (column + from);
        u16* view = room.view + at;
        if (draw) {
            u16 w[kSpan];
            for (int done = from; done < to; done += kSpan) {
                const u32 n = static_cast<u32>(to - done < static_cast<int>(kSpan) ? to - done : kSpan);
                for (u32 i = 0; i < n; ++i) w[i] = weights[coverage[done + i]];
                blend_colour_span(view + (done - from), colour, w, n);
            }
        } else {
            std::memcpy(view, room.background + at, static_cast<size_t>(to - from) * 2);
        }
    }
}

}  // namespace

void build_blend_tables() {
    for (int p = 0; p <= 100; ++p)
        for (int v = 0; v < 256; ++v) percent_table[p][v] = static_cast<u8>(v * p / 100);
    for (int a = 0; a < 256; ++a) alpha_to_thousandths[a] = static_cast<u16>((a * 1000 + 127) / 255);
}

u32 sprite_data_bytes(const u8* pool, u32 offset) {
    if (!pool || offset == kNoBank) return 0;
    // Compared as addresses, so that an offset far outside every buffer is
    // never formed into a pointer.
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(pool) + offset;
    if (at < reinterpret_cast<std::uintptr_t>(pool)) return 0;
    struct Buffer {
        const u8* base;
        u32 bytes;
    };
    const Buffer buffers[] = {{engine_pool_base, kEnginePoolBytes}, {second_actor_block, kSecondActorBytes}};
    for (const Buffer& b : buffers) {
        if (!b.base) continue;
        std::uintptr_t start = reinterpret_cast<std::uintptr_t>(b.base);
        if (at >= start && at < start + b.bytes) return static_cast<u32>(start + b.bytes - at);
    }
    return 0;
}

u8 check_frame_index(u16 count, u16 frame) {
    if (frame < count) return 0;
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(frame));
    // "\xd3" is O-acute in code page 1252.
    show_message_box(text, "ERROR EN ANIMACI\xd3N: Fotograma fuera de rango", plat::Icon::Exclamation);
    return 1;
}

void draw_frame(const u8* pool, u32 bank, u16 frame) { draw_frame_at(pool, bank, frame, 0, 0); }

void erase_frame(const u8* pool, u32 bank, u16 frame) { erase_frame_at(pool, bank, frame, 0, 0); }

void blit_frame_rect(const u8* pool, u32 bank, u16 frame) { blit_frame_rect_at(pool, bank, frame, 0, 0); }

void draw_frame_at(const u8* pool, u32 bank, u16 frame, i16 dx, i16 dy) {
    Frame f;
    if (find_frame(pool, bank, frame, &f)) process_runs(f.runs, f.end, f.run_count, false, dx, dy, RunOp::Draw, nullptr);
}

void erase_frame_at(const u8* pool, u32 bank, u16 frame, i16 dx, i16 dy) {
    Frame f;
    if (find_frame(pool, bank, frame, &f)) erase_box(f.x + dx, f.width, f.top + dy, f.last_row + dy);
}

void blit_frame_rect_at(const u8* pool, u32 bank, u16 frame, i16 dx, i16 dy) {
    Frame f;
    if (find_frame(pool, bank, frame, &f)) blit_room_box(f.x + dx, f.width, f.top + dy, f.last_row + dy);
}

void stamp_frame_mask(const u8* pool, u32 bank, u16 frame, u8* mask) {
    Frame f;
    if (mask && find_frame(pool, bank, frame, &f))
        process_runs(f.runs, f.end, f.run_count, false, 0, 0, RunOp::Stamp, mask);
}

void draw_run_list(u32 bank) { process_run_list(bank, 0, 0, RunOp::Draw); }
void draw_foreground_run_list(u32 bank) { process_run_list(bank, 0, 0, RunOp::DrawForeground); }
void paint_run_list_into_background(u32 bank) {
    // Blended runs painted again over themselves would darken the scenery
    // at every refresh: once for each read of the background and the list.
    if (sprite_data_bytes(sprite_pool, bank) && !claim_run_list_paint(bank)) return;
    process_run_list(bank, 0, 0, RunOp::Paint);
}
void draw_run_list_at(u32 bank, i16 dx, i16 dy) { process_run_list(bank, dx, dy, RunOp::Draw); }
void erase_run_list(u32 bank) { process_run_list(bank, 0, 0, RunOp::Erase); }
void erase_run_list_at(u32 bank, i16 dx, i16 dy) { process_run_list(bank, dx, dy, RunOp::Erase); }

void draw_occluders_over_player(u32 bank) {
    // The smooth player draw has painted this list between the shadow and
    // the figure already: painting it again would blend its soft edges twice.
    if (bank != kNoBank && bank == player_occluders_painted) {
        static u16 traced_room = 0xFFFF;
        if (traced_room != room_id) {
            traced_room = room_id;
            trace_line("occluders %d twice", static_cast<int>(player_occluder_bank));
        }
        return;
    }
    paint_occluders(bank, player_step.erase_y1, player_step.erase_y2, true, player_step.erase_x1,
                    player_step.erase_x2);
}

void draw_occluders_in_view(u32 bank) {
    paint_occluders(bank, scroll_y, scroll_y + kViewHeight - 1, false, 0, 0);
}

u32 draw_occluders_over_player_b(u32 bank) {
    draw_occluders_over_player(bank);
    u32 bytes = sprite_data_bytes(sprite_pool, bank);
    if (bytes < 2) return bank;
    le::Reader list(sprite_pool + bank, bytes);
    u32 runs = list.u16_at(0);
    u64 at = 2;
    // Each run: u16 x, u16 y, u8 kind, u16 count, and count alphas after a kind-1 head.
    for (u32 k = 0; k < runs && at + 7 <= bytes; ++k) {
        u64 next = at + 7 + (list.u8_at(at + 4) == 1 ? list.u16_at(at + 5) : 0);
        if (next > bytes) break;
        at = next;
    }
    return bank + static_cast<u32>(at);
}

void draw_run_list_on_background(u32 bank) { process_run_list(bank, 0, 0, RunOp::DrawOnBackground); }

void erase_frame_in(const u8* buffer, u32 bank, u16 frame, i16 dx, i16 dy) {
    erase_frame_at(buffer, bank, frame, dx, dy);
}
void draw_frame_in(const u8* buffer, u32 bank, u16 frame, i16 dx, i16 dy) {
    draw_frame_at(buffer, bank, frame, dx, dy);
}
void blit_frame_rect_in(const u8* buffer, u32 bank, u16 frame, i16 dx, i16 dy) {
    blit_frame_rect_at(buffer, bank, frame, dx, dy);
}

void draw_mask_sprite(const u8* sprite, u16 colour, u8 level, i16 x, i16 y) {
    process_mask_sprite(sprite, x, y, true, colour, level);
}

void erase_mask_sprite(const u8* sprite, i16 x, i16 y) { process_mask_sprite(sprite, x, y, false, 0, 0); }

u16 blend_alpha_pixel(u16 s, u16 d, u8 alpha) {
    // What the sums below give at both ends: 255 x the weight is exactly 1.
    if (alpha == 0) return static_cast<u16>(d & (red_mask | green_mask | 31u));
    if (alpha == 255) return static_cast<u16>(s & (red_mask | green_mask | 31u));
    const f32 a = alpha_weight(alpha);
    const f32 b = 1.0f - a;
    return pack(blend_channel(red_of(s), red_of(d), a, b, true), blend_channel(green_of(s), green_of(d), a, b, true),
                blend_channel(blue_of(s), blue_of(d), a, b, false));
}

void blend_alpha_span(u16* dst, const u16* colours, const u8* alphas, u32 count) {
    blend_alpha_run(dst, colours, alphas, count);
}

void blend_colour_span(u16* dst, u16 colour, const u16* weights, u32 count) {
    switch (blend_layout()) {
        case Blend16::L565: blend_colour_span_in<Layout565>(dst, colour, weights, count); break;
        case Blend16::L555: blend_colour_span_in<Layout555>(dst, colour, weights, count); break;
        case Blend16::Other:
            for (u32 i = 0; i < count; ++i) dst[i] = blend_display_pixel(colour, weights[i], dst[i], 1000 - weights[i]);
            break;
    }
}

u16 blend_display_pixel(u16 c1, u32 w1, u16 c2, u32 w2) {
    u32 r = (red_of(c1) * w1 + red_of(c2) * w2) / 1000;
    u32 g = (green_of(c1) * w1 + green_of(c2) * w2) / 1000;
    u32 b = (blue_of(c1) * w1 + blue_of(c2) * w2) / 1000;
    return pack(r, g, b);
}

bool read_sprite_frame(const u8* set, u32 bytes, u16 frame, SpriteFrame* out) {
    if (bytes < 2) return false;
    le::Reader r(set, bytes);
    u16 count = r.u16_at(0);
    if (check_frame_index(count, frame)) frame = 0;
    if (frame >= count) return false;
    u64 header = 2 + static_cast<u64>(kFrameHeaderBytes) * frame;
    if (header + kFrameHeaderBytes > bytes) return false;
    out->x = r.u16_at(header + 4);
    out->width = r.u16_at(header + 6);
    out->top = r.u16_at(header + 8);
    out->last_row = r.u16_at(header + 10);
    out->end = set + bytes;
    u64 data = 2 + static_cast<u64>(kFrameHeaderBytes) * count + r.u32_at(header);
    if (data <= bytes) {
        out->runs = set + data;
        out->run_count = r.u16_at(header + 12);
    } else {
        out->runs = out->end;
        out->run_count = 0;
    }
    return true;
}
