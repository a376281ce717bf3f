#include "engine/pause_overlay.h"

#include <cstring>

#include "engine/display.h"
#include "engine/present.h"
#include "engine/window.h"

u16 pause_mask_layer[kPauseWidth * kPauseHeight];
u16 pause_colour_layer[kPauseWidth * kPauseHeight];
u8 pause_overlay_save[kPauseWidth * kPauseHeight * 4];

namespace {

// The saved area belongs to the overlay on the screen; without one there is
// nothing to put back.
bool area_saved = false;

// One 16-bit pixel under the mask, in the 16-bit layout of the display. The
// mask is a multiplier, not a picture: it stays 5-6-5 whatever the display,
// so that its 0 and 255 keep their meaning on a 5-5-5 display too.
u16 mask_pixel16(u16 p, u16 m) {
    u32 mr = m >> 11, mg = (m >> 5) & 63, mb = m & 31;
    if (rgb555) {
        u32 r = ((p >> 10) & 31) * mr / 31;
        u32 g = ((p >> 5) & 31) * mg / 63;
        u32 b = (p & 31) * mb / 31;
        return static_cast<u16>((r << 10) | (g << 5) | b);
    }
    u32 r = (p >> 11) * mr / 31;
    u32 g = ((p >> 5) & 63) * mg / 63;
    u32 b = (p & 31) * mb / 31;
    return static_cast<u16>((r << 11) | (g << 5) | b);
}

void draw_layers(u8* pixels) {
    u32 bytes = display_bpp / 8;
    for (int y = 0; y < kPauseHeight; ++y) {
        u8* row = pixels + static_cast<size_t>(kPauseY + y) * back_pitch + kPauseX * bytes;
        for (int x = 0; x < kPauseWidth; ++x) {
            u16 colour = pause_colour_layer[y * kPauseWidth + x];
            u16 mask = pause_mask_layer[y * kPauseWidth + x];
            u8* d = row + x * bytes;
            if (bytes == 2) {
                u16 p = static_cast<u16>(d[0] | (d[1] << 8));
                if (colour)
                    p = colour;
                else if (mask == 0)
                    p = 0;
                else if (mask != 255)
                    p = mask_pixel16(p, mask);
                d[0] = static_cast<u8>(p);
                d[1] = static_cast<u8>(p >> 8);
                continue;
            }
            // 24 and 32 bits: the same on 8-bit channels through the colour table.
            if (colour) {
                u32 c = colour_16_to_32[colour];
                d[0] = static_cast<u8>(c);
                d[1] = static_cast<u8>(c >> 8);
                d[2] = static_cast<u8>(c >> 16);
            } else if (mask == 0) {
                d[0] = d[1] = d[2] = 0;
            } else if (mask != 255) {
                u32 m = colour_16_to_32[mask];
                for (int c = 0; c < 3; ++c) d[c] = static_cast<u8>(d[c] * ((m >> (8 * c)) & 0xFF) / 255);
            }
        }
    }
}

void copy_area(u8* pixels, bool save) {
    u32 row_bytes = kPauseWidth * (display_bpp / 8);
    for (int y = 0; y < kPauseHeight; ++y) {
        u8* screen = pixels + static_cast<size_t>(kPauseY + y) * back_pitch + kPauseX * (display_bpp / 8);
        u8* saved = pause_overlay_save + y * row_bytes;
        if (save)
            std::memcpy(saved, screen, row_bytes);
        else
            std::memcpy(screen, saved, row_bytes);
    }
}

}  // namespace

void draw_pause_overlay() {
    if (!app_active.load() || !primary_surface) return;
    // Start from what the screen shows.
    plat::DisplayResult r =
        plat::blit(back_surface, 0, 0, primary_surface, 0, 0, plat::kScreenWidth, plat::kScreenHeight, false);
    if (r == plat::DisplayResult::Lost) return;
    u8* pixels = lock_surface(back_surface);
    if (!pixels) return;
    copy_area(pixels, true);
    area_saved = true;
    draw_layers(pixels);
    unlock_surface(back_surface);
    frame_dirty = 1;
    present_frame();
}

void remove_pause_overlay() {
    if (!app_active.load() || !primary_surface || !area_saved) return;
    u8* pixels = lock_surface(back_surface);
    if (!pixels) return;
    copy_area(pixels, false);
    area_saved = false;
    unlock_surface(back_surface);
    frame_dirty = 1;
    present_frame();
}
