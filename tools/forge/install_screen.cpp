/*
 * Builds the install screen's five items in the resource archive. Three are sprite sets (the
 * progress bar's bed and ring, 100 percentage counters, 28 panels) and two are raw pixel strips
 * (six chapter-coloured bar fills, a digit strip). Every sprite frame is drawn in a Picture and
 * converted by frame_from_picture, which drops pixels of the magenta kClear colour.
 */
#include "tools/forge/install_screen.h"

#include <string>

#include "tools/forge/resource000.h"

namespace forge {

namespace {

constexpr u16 kClear = rgb565(255, 0, 255);
// Both tables are indexed by chapter 0-6, with 0 standing for no chapter; panels use the hues at a
// third of their value, and the bar strips use them in full.
const char* const kChapterLetters[7] = {"-", "A", "C", "G", "B", "D", "E"};
const u32 kChapterHues[7][3] = {{90, 90, 90},   {80, 130, 230}, {230, 150, 60}, {80, 200, 120},
                                {200, 80, 200}, {220, 220, 70}, {70, 200, 220}};

// Panels share one box, so each new one covers the one before.
constexpr int kPanelX = 162, kPanelTop = 360, kPanelWidth = 700, kPanelHeight = 220;

// Writes each 16-bit pixel through put_u16, two bytes apiece.
Bytes pixels_bytes(const std::vector<u16>& pixels) {
    Bytes out;
    for (u16 v : pixels) put_u16(out, v);
    return out;
}

SpriteFrame panel(const std::string& first, const std::string& second, u16 fill) {
    Picture p(kPanelWidth, kPanelHeight, fill);
    p.frame_rect(0, 0, kPanelWidth, kPanelHeight, rgb565(255, 255, 255));
    p.frame_rect(3, 3, kPanelWidth - 6, kPanelHeight - 6, rgb565(160, 160, 160));
    p.text(30, 24, first, rgb565(255, 255, 255), 3);
    p.text(30, 120, second, rgb565(255, 230, 150), 2);
    return frame_from_picture(p, kPanelX, kPanelTop, kClear);
}

SpriteFrame text_frame(const std::string& text, int x, int top, int scale) {
    // Allows 6 x scale pixels for each character and 7 x scale rows.
    Picture p(static_cast<int>(text.size()) * 6 * scale, 7 * scale, kClear);
    p.text(0, 0, text, rgb565(255, 255, 255), scale);
    return frame_from_picture(p, x, top, kClear);
}

}  // namespace

// Turns a picture into runs placed at x, y on screen. Each row is split at transparent pixels, and
// a run is also cut after 255 pixels, so a 700-pixel row with no clear pixels becomes runs of 255,
// 255 and 190.
SpriteFrame frame_from_picture(const Picture& picture, int x, int y, u16 transparent) {
    SpriteFrame f;
    f.x = static_cast<u16>(x);
    f.width = static_cast<u16>(picture.width);
    f.top = static_cast<u16>(y);
    f.last_row = static_cast<u16>(y + picture.height - 1);
    for (int r = 0; r < picture.height; ++r) {
        int c = 0;
        while (c < picture.width) {
            if (picture.pixels[static_cast<size_t>(r) * picture.width + c] == transparent) {
                ++c;
                continue;
            }
            SpriteRun run;
            run.x = static_cast<u16>(x + c);
            run.y = static_cast<u16>(y + r);
            while (c < picture.width && run.colours.size() < 255) {
                u16 v = picture.pixels[static_cast<size_t>(r) * picture.width + c];
                if (v == transparent) break;
                run.colours.push_back(v);
                ++c;
            }
            f.runs.push_back(run);
        }
    }
    return f;
}

std::vector<SpriteFrame> install_bar_frames() {
    Picture bed(824, 104, rgb565(40, 40, 48));
    bed.frame_rect(0, 0, 824, 104, rgb565(200, 200, 210));
    Picture ring(808, 88, kClear);
    // Four nested outlines, each one pixel further in, with blue falling from 240 to 120.
    for (int t = 0; t < 4; ++t) ring.frame_rect(t, t, 808 - 2 * t, 88 - 2 * t, rgb565(230, 230, 240 - t * 40));
    return {frame_from_picture(bed, 100, 194, kClear), frame_from_picture(ring, 108, 202, kClear)};
}

std::vector<SpriteFrame> install_counter_frames() {
    std::vector<SpriteFrame> frames;
    for (int n = 1; n <= 100; ++n) {
        Picture p(120, 30, kClear);
        std::string text = std::to_string(n) + "%";
        // Centres the text by its width, 24 pixels a character less the trailing gap; e.g. "100%"
        // is 92 wide and starts at x 14.
        int width = static_cast<int>(text.size()) * 6 * 4 - 4;
        p.text((120 - width) / 2, 1, text, rgb565(255, 255, 255), 4);
        // A rule under the number whose colour follows the percentage.
        p.fill_rect(0, 29, n * 120 / 100, 1, rgb565(255, 2 * n, 0));
        frames.push_back(frame_from_picture(p, 452, 300, kClear));
    }
    return frames;
}

std::vector<SpriteFrame> install_panel_frames() {
    // Slots 0-6 are chapter panels, 7-12 blank grey, 13-18 a chapter being installed, 19-24 too
    // little space, and 25-27 loose texts.
    std::vector<SpriteFrame> frames(28);
    const u16 grey = rgb565(50, 50, 60);
    for (int c = 0; c <= 6; ++c) {
        u16 fill = rgb565(kChapterHues[c][0] / 3, kChapterHues[c][1] / 3, kChapterHues[c][2] / 3);
        // Shown while the chapter's files go, and again when they are in place.
        frames[c] = panel(c ? std::string("KAPITEL ") + kChapterLetters[c] : "KEIN KAPITEL", "", fill);
    }
    for (int c = 7; c <= 12; ++c) frames[c] = panel("", "", grey);
    for (int c = 1; c <= 6; ++c) {
        u16 fill = rgb565(kChapterHues[c][0] / 3, kChapterHues[c][1] / 3, kChapterHues[c][2] / 3);
        frames[c + 12] = panel(std::string("KAPITEL ") + kChapterLetters[c], "WIRD INSTALLIERT", fill);
        frames[c + 18] = panel("ZU WENIG PLATZ", std::string("FUER KAPITEL ") + kChapterLetters[c], rgb565(90, 20, 20));
    }
    // The texts left and right of the number, authored at the left edge and
    // moved into place when drawn.
    frames[25] = text_frame("ES FEHLEN", 0, 434, 2);
    frames[26] = text_frame(" MB", 0, 434, 2);
    frames[27] = text_frame("LEERTASTE DRUECKEN", 190, 540, 3);
    return frames;
}

std::vector<u16> install_bar_strips() {
    std::vector<u16> pixels;
    pixels.reserve(6 * 800 * 80);
    for (int c = 1; c <= 6; ++c) {
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 800; ++x) {
                // Shade rises from 96 at x 0 to 255 at x 799. A checker of 8 x 8 squares adds 24
                // to red and green on alternate squares, capped at 255; blue gets no stripe.
                u32 shade = 96 + (x * 159) / 799;
                u32 stripe = ((x / 8) + (y / 8)) % 2 ? 0 : 24;
                u32 r = kChapterHues[c][0] * shade / 255 + stripe, g = kChapterHues[c][1] * shade / 255 + stripe,
                    b = kChapterHues[c][2] * shade / 255;
                pixels.push_back(rgb565(r > 255 ? 255 : r, g > 255 ? 255 : g, b));
            }
        }
    }
    return pixels;
}

std::vector<u16> install_digit_strip() {
    // Ten cells of 11 pixels, except '1' at 7, give 9*11+7 = 106 pixels across.
    constexpr int kWidth = 9 * 11 + 7, kHeight = 19;
    Picture p(kWidth, kHeight, rgb565(90, 20, 20));
    int x = 0;
    for (char d = '0'; d <= '9'; ++d) {
        int w = d == '1' ? 7 : 11;
        // The 5x7 glyph at double height, centred in its cell.
        const u8* glyph = bitmap_glyph(d);
        for (int r = 0; r < 14 && glyph; ++r)
            for (int c = 0; c < 5; ++c)
                if (glyph[r / 2] & (0x10 >> c)) {
                    p.put(x + (w - 5) / 2 + c, 2 + r, rgb565(255, 255, 255));
                    // Each glyph row is drawn twice for double height from row 2; wide digits also
                    // repeat each dot one pixel to the right, thickening the strokes.
                    if (w == 11) p.put(x + 3 + c + 1, 2 + r, rgb565(255, 255, 255));
                }
        x += w;
    }
    return p.pixels;
}

// The items fill five consecutive numbers from item::kInstallScreen: bar, counters, panels, bar
// strips, digit strip.
void add_install_screen_items(Resource000& a) {
    a.items[item::kInstallScreen] = build_sprite_set(install_bar_frames());
    a.items[item::kInstallScreen + 1] = build_sprite_set(install_counter_frames());
    a.items[item::kInstallScreen + 2] = build_sprite_set(install_panel_frames());
    a.items[item::kInstallScreen + 3] = pixels_bytes(install_bar_strips());
    a.items[item::kInstallScreen + 4] = pixels_bytes(install_digit_strip());
}

}  // namespace forge
