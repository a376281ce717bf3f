#include "tools/forge/menu_graphics.h"

#include <cmath>

#include "shell/menu_graphics.h"
#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace forge {
namespace {

struct Box {
    u16 width, height;
    u32 frames;
};

// Each set's frame box and frame count.
Box box_of(u32 set) {
    switch (set) {
        case MENU_SET_THUMBNAIL_FRAME: return {230, 148, 10};
        case MENU_SET_OVERLAY: return {1024, 600, 1};
        case MENU_SET_PLAIN_NORMAL:
        case MENU_SET_PLAIN_PRESSED: return {248, 44, 13};
        case MENU_SET_ON_NORMAL:
        case MENU_SET_ON_PRESSED:
        case MENU_SET_OFF_NORMAL:
        case MENU_SET_OFF_PRESSED: return {590, 44, 13};
        case MENU_SET_LAMP: return {16, 16, 1};
        case MENU_SET_SLIDER: return {220, 8, 1};
        case MENU_SET_KNOB: return {24, 24, 1};
        case MENU_SET_LOUDNESS:
        case MENU_SET_BRIGHTNESS: return {220, 80, 23};
        case MENU_SET_SAVE_SLOTS: return {230, 148, 10};
        case MENU_SET_PAGE_ARROWS: return {40, 40, 4};
        case MENU_SET_QUIT_FRAME: return {1024, 600, 1};
        case MENU_SET_SLOT_SHADE: return {40, 24, 1};
        default: return {8, 8, 1};
    }
}

// Opaque runs of one colour over columns x0..x1 of row y (at most 255 a run).
void add_row(SpriteFrame& f, u16 y, u32 x0, u32 x1, u16 colour, u8 alpha = 255) {
    for (u32 x = x0; x <= x1; x += 255) {
        u32 n = std::min<u32>(255, x1 - x + 1);
        SpriteRun run;
        run.x = static_cast<u16>(x);
        run.y = y;
        run.kind = alpha == 255 ? 0 : 1;
        run.colours.assign(n, colour);
        if (alpha != 255) run.alphas.assign(n, alpha);
        f.runs.push_back(run);
    }
}

void add_rect(SpriteFrame& f, u32 x, u32 y, u32 w, u32 h, u16 colour, u8 alpha = 255) {
    if (w == 0) return;
    for (u32 row = y; row < y + h; ++row) add_row(f, static_cast<u16>(row), x, x + w - 1, colour, alpha);
}

// A frame ring of thickness t around the box.
void add_ring(SpriteFrame& f, const Box& b, u32 t, u16 colour) {
    add_rect(f, 0, 0, b.width, t, colour);
    add_rect(f, 0, b.height - t, b.width, t, colour);
    add_rect(f, 0, t, t, b.height - 2 * t, colour);
    add_rect(f, b.width - t, t, t, b.height - 2 * t, colour);
}

// The save dialogs' slot pieces around a 204 x 120 thumbnail drawn 13
// columns and 14 rows into the box: 0 the backing of a lit entry (the whole
// box), 1 the plain frame (a ring), 2 the overlay over a dimmed thumbnail (a
// translucent corner), 3 the lit frame (a ring with an inner line), 4-9 the
// badges of chapters 1-6 (one to six squares inside the thumbnail's place,
// so that the dimmed thumbnail covers them again).
void add_save_slot_piece(SpriteFrame& f, const Box& b, u32 k, u16 c) {
    switch (k) {
        case 0: add_rect(f, 0, 0, b.width, b.height, c); break;
        case 1: add_ring(f, b, 13, c); break;
        case 2: add_rect(f, 13, 14, 40, 24, c, 96); break;
        case 3:
            add_ring(f, b, 13, c);
            add_rect(f, 5, 6, b.width - 10, 2, rgb565(255, 255, 255));
            add_rect(f, 5, b.height - 8, b.width - 10, 2, rgb565(255, 255, 255));
            break;
        default:
            for (u32 i = 0; i < k - 3; ++i) add_rect(f, 19 + 14 * i, 114, 10, 10, c);
            break;
    }
}

SpriteFrame frame_of(u32 set, u32 k) {
    const Box b = box_of(set);
    SpriteFrame f;
    f.x = 0;
    f.width = b.width;
    f.top = 0;
    f.last_row = static_cast<u16>(b.height - 1);
    const u16 c = menu_frame_colour(set, k);
    switch (set) {
        case MENU_SET_THUMBNAIL_FRAME:
            if (k == 0 || k == 1 || k == 3) add_ring(f, b, 13, c);
            else add_rect(f, 190, 110, 30, 30, c);  // a mark or a chapter badge
            break;
        case MENU_SET_SAVE_SLOTS: add_save_slot_piece(f, b, k, c); break;
        case MENU_SET_OVERLAY:
            add_rect(f, 0, 0, 1024, 4, c, 160);
            add_rect(f, 290, 4, 3, 596, c);
            break;
        case MENU_SET_PLAIN_NORMAL:
        case MENU_SET_PLAIN_PRESSED:
            // The bar opens with the frame; its soft edge is blended.
            add_rect(f, 20, 10, 40 + 14 * k, 24, c);
            add_rect(f, 60 + 14 * k, 10, 4, 24, c, 128);
            break;
        case MENU_SET_ON_NORMAL:
        case MENU_SET_ON_PRESSED:
        case MENU_SET_OFF_NORMAL:
        case MENU_SET_OFF_PRESSED:
            add_rect(f, 30, 10, 40 + 40 * k, 24, c);
            add_rect(f, 70 + 40 * k, 10, 4, 24, c, 128);
            break;
        case MENU_SET_LOUDNESS:
        case MENU_SET_BRIGHTNESS:
            add_rect(f, 0, 0, 220, 80, rgb565(0, 0, 0));
            add_rect(f, 5, 70 - 3 * k, 10 + 9 * k, 3 * k + 4, c);
            break;
        case MENU_SET_QUIT_FRAME: add_ring(f, b, 6, c); break;
        default: add_rect(f, 0, 0, b.width, b.height, c); break;
    }
    return f;
}

}  // namespace

u16 menu_frame_colour(u32 set, u32 frame) {
    return rgb565(40 + (set * 37) % 200, 60 + (frame * 9) % 190, 200 - (set * 11) % 150);
}

Bytes menu_tint_item() {
    Bytes out;
    for (u32 y = 0; y < 600; ++y)
        for (u32 x = 0; x < 1024; ++x) put_u16(out, rgb565(120 + x * 100 / 1024, 140 + y * 100 / 600, 200));
    return out;
}

Bytes menu_sprite_set_item(u32 set) {
    std::vector<SpriteFrame> frames;
    for (u32 k = 0; k < box_of(set).frames; ++k) frames.push_back(frame_of(set, k));
    return build_sprite_set(frames);
}

Bytes menu_extra_picture_item() {
    Bytes out;
    for (u32 i = 0; i < kMenuExtraPicturePixels; ++i) put_u16(out, static_cast<u16>(i * 13));
    return out;
}

void add_menu_graphics_items(Resource000& a) {
    a.items[kItemMenuTint] = menu_tint_item();
    for (u32 set = 0; set < MENU_SETS; ++set) a.items[kItemMenuSets + set] = menu_sprite_set_item(set);
    a.items[kItemMenuExtraPicture] = menu_extra_picture_item();
    if (a.item_count < kItemMenuExtraPicture + 1) a.item_count = kItemMenuExtraPicture + 1;
}

void add_menu_sound_entries(std::vector<SoundEntry>& entries) {
    const u32 rate = 22050;
    if (entries.size() < 108) entries.resize(108);
    for (SoundEntry& e : entries)
        if (e.data.empty()) e = {0, build_wav_pcm(make_tone(rate, 1, rate / 20, 440.0f, 0.0f), 1, rate, 16)};
    // The test sounds: a fraction of a second; the test tunes: a few seconds.
    for (u32 k : {96u, 97u, 98u, 99u, 101u, 102u, 103u, 104u, 105u, 106u, 107u}) {
        f32 pitch = 220.0f * std::pow(2.0f, static_cast<f32>(k - 96) / 12.0f);
        u32 frames = k < 100 ? rate / 3 : rate * 3;
        entries[k] = {0, build_wav_pcm(make_tone(rate, 1, frames, pitch, 0.3f), 1, rate, 16)};
    }
}

}  // namespace forge
