/*
 * Fills engine and shell buffers with pictures from the main archive: chapter backgrounds, menu
 * pictures, pause layers and the dialogue panel sprite set, converted to 5-5-5 when rgb555 is set.
 * read_background is the shared step: it reads one 1024 x 600 picture into panel_picture, then
 * copies the inventory area out before conversion and the portrait background after it.
 * load_chapter_pictures and load_chapter_background open the archive, read, close it, and report a
 * damaged archive when a read fails. load_panel_pictures instead marks its cache empty, so the
 * next call tries again.
 */
#include "game/archive_pictures.h"

#include <cstring>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/pause_overlay.h"
#include "engine/pixel_convert.h"
#include "engine/trace.h"
#include "scene/inventory.h"
#include "scene/room_file.h"
#include "shell/menus.h"
#include "shell/title.h"

namespace {

// 1024 x 600 pixels at two bytes each; passed both as the buffer size and as the size the item
// must have.
constexpr u32 kChapterPictureBytes = 1024 * 600 * 2;
constexpr u32 kPauseLayerBytes = kPauseWidth * kPauseHeight * 2;

bool read_background(FILE* f, u8 chapter) {
    // 255 means no chapter: nothing is read, and that counts as success.
    if (chapter == 255) return true;
    u16* picture = reinterpret_cast<u16*>(panel_picture);
    if (!picture ||
        !read_item_pixels(f, chapter_picture_item(chapter), picture, kChapterPictureBytes, kChapterPictureBytes))
        return false;
    // The clean inventory area is kept as loaded, in 5-6-5.
    for (int y = 0; y < kPanelAreaHeight; ++y)
        std::memcpy(inventory_panel_area + y * kPanelAreaWidth, picture + (12 + y) * 1024 + 12, kPanelAreaWidth * 2);
    // Conversion sits between the two copies, so only the portrait background follows the display
    // format.
    if (rgb555) convert_pixels_to_555(picture, 1024 * 600);
    for (int y = 0; y < kPortraitHeight; ++y)
        std::memcpy(portrait_background + y * kPortraitWidth, picture + (130 + y) * 1024 + 774, kPortraitWidth * 2);
    return true;
}

}  // namespace

u32 chapter_picture_item(u8 chapter) {
    // Chapters 2 to 6 take the items right after the base (2 gives base + 1, 6 gives base + 5).
    // Chapters 0, 1 and anything above 6 share the base item.
    return kItemChapterBackgrounds + (chapter >= 2 && chapter <= 6 ? chapter - 1u : 0u);
}

void load_chapter_pictures(u8 flag) {
    FILE* f = open_main_archive();
    if (!f) return;
    bool ok = true;
    if (flag == 1) {
        ok = read_item_pixels(f, kItemMenuPictures, menu_source_pictures, sizeof menu_source_pictures,
                         sizeof menu_source_pictures);
        if (ok && rgb555) convert_pixels_to_555(menu_source_pictures, kMenuSourcePixels);
        std::memset(menu_state_words, 0, sizeof menu_state_words);
        // The background of loaded_chapter is read, not of a chapter passed in; with 255 this step
        // reads nothing.
        ok = ok && read_background(f, loaded_chapter);
        // The mask layer, then the colour layer, in one run.
        static u16 layers[kPauseLayerBytes];
        // layers holds kPauseLayerBytes u16 values, that is 2 x kPauseLayerBytes bytes, exactly
        // the size both layers must have together.
        ok = ok && read_item_pixels(f, kItemPauseLayers, layers, sizeof layers, 2 * kPauseLayerBytes);
        if (ok) {
            std::memcpy(pause_mask_layer, layers, kPauseLayerBytes);
            // The offset counts u16 values, so half the layer's byte count lands on the first byte
            // of the second layer.
            std::memcpy(pause_colour_layer, layers + kPauseLayerBytes / 2, kPauseLayerBytes);
            // Only the colour layer is a picture; the mask keeps its 5-6-5
            // values (a converted 255 would no longer mean "keep the pixel").
            if (rgb555) convert_pixels_to_555(pause_colour_layer, kPauseLayerBytes / 2);
        }
    } else {
        ok = read_background(f, loaded_chapter);
    }
    std::fclose(f);
    if (!ok) {
        trace_line("RESOURCE.000: the chapter pictures cannot be read");
        report_damaged_archive();
    }
}

void load_chapter_background(u8 chapter) {
    if (chapter == 255) return;
    FILE* f = open_main_archive();
    if (!f) return;
    bool ok = read_background(f, chapter);
    std::fclose(f);
    if (!ok) report_damaged_archive();
}

void load_panel_pictures() {
    u16 item;
    // The thousands digit of the room id picks the set; thousands 0, 1, 6 and any above 7 use set
    // A.
    switch (room_id / 1000) {
        case 2: item = kItemPanelPicturesB; break;
        case 3: item = kItemPanelPicturesC; break;
        case 4: item = kItemPanelPicturesD; break;
        case 5: item = kItemPanelPicturesE; break;
        case 7: item = kItemPanelPicturesG; break;
        default: item = kItemPanelPicturesA; break;
    }
    // The same set as last time is already in portrait_sprites.
    if (item == last_panel_item) return;
    FILE* f = open_main_archive();
    if (!f) return;
    // item + 1 must also exist, since both items are read.
    bool ok = item + 1u < item_count;
    u32 first = ok ? item_sizes[item] : 0, second = ok ? item_sizes[item + 1] : 0;
    // The pair is one sprite set read in one run: the first item is exactly
    // the frame count and the frame headers, the second (following it) the runs.
    ok = ok && first >= 2 && static_cast<u64>(item_offsets[item]) + first == item_offsets[item + 1] &&
         read_item_bytes(f, item, portrait_sprites, kPortraitSpritesBytes, first + second);
    std::fclose(f);
    // The frame count is read little-endian from the first two bytes, and each frame header takes
    // 14 bytes. For example, 3 frames require a first item of exactly 44 bytes.
    ok = ok && first == 2 + 14u * static_cast<u32>(portrait_sprites[0] | (portrait_sprites[1] << 8));
    if (!ok) {
        // The panel opens without its portrait.
        trace_line("RESOURCE.000: the panel pictures %u and %u cannot be read", item, item + 1);
        // No set counts as loaded, so the next call reads again, whatever the room.
        last_panel_item = 65535;
        return;
    }
    last_panel_item = item;
    if (rgb555) convert_sprite_set_to_555(portrait_sprites, 0, first + second);
}
