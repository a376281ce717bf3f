/*
 * Assembles RESOURCE.000. build_resource000 writes a 20-byte settings head followed by the item
 * tables. add_engine_items fills the archive's item slots with generated pictures, sprite sheets,
 * fonts and sprite sets, each labelling itself with text. When complete is false, some items are
 * trimmed or written only for their first chapter or group. Either way, the item count is raised
 * to at least 312.
 */
#include "tools/forge/resource000.h"

#include <string>

#include "tools/forge/font.h"
#include "tools/forge/install_screen.h"
#include "tools/forge/menu_graphics.h"
#include "tools/forge/inventory.h"
#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace forge {

Bytes build_resource000(const Resource000& archive) {
    const ArchiveHead& h = archive.head;
    // Eleven settings fill the first bytes in this order, and aggregate initialisation leaves the
    // other nine bytes zero.
    u8 head[20] = {h.install_type,         h.installed_chapter, h.chapters_reached, h.music_enabled,
                   h.subtitle_setting,     h.antialias_enabled, h.hires_details_enabled,
                   h.sound_3d_enabled,     h.volume_setting,    h.brightness_setting,
                   h.hires_possible};
    Bytes out(head, head + 20);
    put_item_tables(out, archive.items, archive.item_count);
    return out;
}

}  // namespace forge

namespace forge {

namespace {

// The tables are indexed by chapter 1-6, and no caller here uses slot 0.
const char* const chapter_names[7] = {"", "A", "C", "G", "B", "D", "E"};
const u32 chapter_tops[7] = {0x203060, 0x203060, 0x604020, 0x206040, 0x502060, 0x606020, 0x205060};
const u32 chapter_bottoms[7] = {0x6080C0, 0x6080C0, 0xC09050, 0x50B070, 0xA050B0, 0xB0B050, 0x50A0B0};

constexpr u16 kKey = rgb565(255, 0, 255);  // the sheets' key colour

}  // namespace

Bytes chapter_background_item(int chapter) {
    Picture p(1024, 600);
    p.gradient(chapter_tops[chapter], chapter_bottoms[chapter]);
    // The inventory panel area and the portrait area, outlined.
    p.frame_rect(12, 12, 768, 576, rgb565(255, 255, 255));
    p.frame_rect(774, 130, 250, 300, rgb565(255, 255, 0));
    p.text(40, 40, std::string("KAPITEL ") + chapter_names[chapter], rgb565(255, 255, 255), 6);
    p.text(40, 120, "ITEM " + std::to_string(item::kChapterBackgrounds + chapter - 1), rgb565(255, 255, 255), 3);
    return p.bytes();
}

Bytes pointer_sheet_item(int chapter) {
    Picture p(kPointerSheetWidth, kPointerSheetHeight, kKey);
    const u16 colours[4] = {rgb565(255, 255, 255), rgb565(255, 220, 80), rgb565(120, 220, 255),
                            rgb565(255, 120, 120)};
    for (int cell = 0; cell < 15 * 14; ++cell) {
        int cx = (cell % 15) * 60, cy = (cell / 15) * 60;
        // There are 210 cells of 60 x 60 in 15 columns and 14 rows. The colour rotates with the
        // chapter, so cell 0 uses colours[1] for chapter 1 and colours[2] for chapter 2, telling
        // the sheets apart.
        u16 c = colours[(cell + chapter) % 4];
        // A cross-hair with a number.
        p.fill_rect(cx + 28, cy + 6, 4, 48, c);
        p.fill_rect(cx + 6, cy + 28, 48, 4, c);
        p.frame_rect(cx + 18, cy + 18, 24, 24, rgb565(0, 0, 0));
        p.text(cx + 2, cy + 44, std::to_string(cell), c, 1);
    }
    // Set after drawing, so the top-left pixel holds the key colour whatever was drawn there.
    p.at(0, 0) = kKey;
    return p.bytes();
}

Bytes busy_icon_sheet_item() {
    Picture p(kBusySheetWidth, kBusySheetHeight, kKey);
    for (int frame = 0; frame <= 22; ++frame) {
        int fx = (frame % 12) * 64, fy = (frame / 12) * 60;
        p.frame_rect(fx + 4, fy + 4, 56, 52, rgb565(255, 255, 255));
        // A bar that sweeps across as the frames go by.
        p.fill_rect(fx + 8 + frame * 2, fy + 8, 4, 44, rgb565(255, 200, 40));
        p.text(fx + 20, fy + 24, std::to_string(frame), rgb565(255, 255, 255), 1);
    }
    p.at(0, 0) = kKey;
    return p.bytes();
}

Bytes panel_sheet_item() {
    // Three buttons of 32 frames of 84 x 84, one after another.
    Picture p(84, 84 * 96, kKey);
    const u16 colours[3] = {rgb565(200, 80, 80), rgb565(80, 200, 80), rgb565(80, 80, 200)};
    for (int f = 0; f < 96; ++f) {
        // Frame f belongs to button f / 32 and is labelled f % 32, so frames 0-31, 32-63 and 64-95
        // each get one colour.
        p.fill_rect(4, f * 84 + 4, 76, 76, colours[f / 32]);
        p.text(10, f * 84 + 30, std::to_string(f % 32), rgb565(255, 255, 255), 2);
    }
    p.at(0, 0) = kKey;
    return p.bytes();
}

Bytes menu_picture_items(int index) {
    // Index 2 is square at 672 x 672, while indices 0 and 1 are 672 x 336.
    int w = 672, h = index == 2 ? 672 : 336;
    Picture p(w, h);
    p.gradient(0x402010 + static_cast<u32>(index) * 0x002010, 0xA08060);
    p.text(20, 20, "MENU " + std::to_string(index + 1), rgb565(255, 255, 255), 4);
    return p.bytes();
}

Bytes pause_layer_item(bool colour) {
    constexpr int w = 264, h = 104;
    Picture p(w, h);
    if (colour) {
        p.text(36, 34, "PAUSE", rgb565(255, 255, 255), 6);
    } else {
        // A darkened box with a black rim, the outside left as it is.
        p.fill_rect(0, 0, w, h, 0);
        p.fill_rect(4, 4, w - 8, h - 8, rgb565(128, 128, 160));
        // The outer 2-pixel ring is set to the raw value 255 after the fills. The band 2-3 pixels
        // from the edge stays 0 around the inner box.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x < 2 || y < 2 || x >= w - 2 || y >= h - 2)) p.at(x, y) = 255;
    }
    return p.bytes();
}

void add_engine_items(Resource000& a, bool complete) {
    // Trims an item to its first keep bytes, and only for an incomplete archive. Worked: the
    // pointer sheet keeps 904 * 2 * 120 = 216,960 bytes and the panel sheet keeps 84 * 2 * 84 * 3
    // = 42,336.
    auto cut = [&](Bytes b, size_t keep) {
        if (!complete && b.size() > keep) b.resize(keep);
        return b;
    };
    for (int chapter = 1; chapter <= 6; ++chapter) {
        u32 n = item::kPointerSheets + chapter - 1;
        // When incomplete, only chapter 1's pointer sheet is written, and the other five slots are
        // not assigned here.
        if (complete || chapter == 1) a.items[n] = cut(pointer_sheet_item(chapter), 904 * 2 * 120);
    }
    a.items[item::kPanelSheet] = cut(panel_sheet_item(), 84 * 2 * 84 * 3);
    for (int i = 0; i < 3; ++i) a.items[item::kMenuPictures + i] = menu_picture_items(i);
    FontItems f0 = build_font(2, 6), f1 = build_font(1, 8);
    a.items[item::kFont0Pixels] = f0.pixels;
    a.items[item::kFont0Glyphs] = f0.records;
    a.items[item::kFont1Pixels] = f1.pixels;
    a.items[item::kFont1Glyphs] = f1.records;
    for (int chapter = 1; chapter <= 6; ++chapter)
        if (complete || chapter == 1) a.items[item::kChapterBackgrounds + chapter - 1] = chapter_background_item(chapter);
    a.items[item::kPauseMask] = pause_layer_item(false);
    a.items[item::kPauseColour] = pause_layer_item(true);
    a.items[item::kBusyIcon] = busy_icon_sheet_item();
    // Effect banks 0-3 are built from disc_mask_sprite(2), (4), (6) and (8).
    for (int i = 0; i < 4; ++i) a.items[item::kEffectBanks + i] = disc_mask_sprite(2 + i * 2);
    // The portrait sets: whole for the first group; a small fixture keeps
    // two frames of the others.
    for (int g = 0; g < 6; ++g)
        put_sprite_pair(a, portrait_set_item(kInventoryGroups[g]),
                        portrait_sprite_set(kInventoryGroups[g], complete || g == 0 ? kPortraitFrames : 2));
    if (complete) add_inventory_items(a);
    add_install_screen_items(a);
    if (complete) add_menu_graphics_items(a);
    // The count is raised to 312 when lower and never lowered, so a larger count set by the adders
    // stands.
    if (a.item_count < 312) a.item_count = 312;
}

}  // namespace forge
