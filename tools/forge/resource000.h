// Writer of the main archive RESOURCE.000: the 20-byte head, the item tables
// and the items.
#pragma once

#include <map>

#include "tools/forge/bytes.h"

namespace forge {

struct ArchiveHead {
    u8 install_type = 2;  // 2: the whole game is on the hard disk
    u8 installed_chapter = 0;
    u8 chapters_reached = 1;
    u8 music_enabled = 1;
    u8 subtitle_setting = 1;
    u8 antialias_enabled = 1;
    u8 hires_details_enabled = 255;  // never chosen
    u8 sound_3d_enabled = 1;
    u8 volume_setting = 80;
    u8 brightness_setting = 50;
    u8 hires_possible = 1;
};

struct Resource000 {
    ArchiveHead head;
    u32 item_count = 0;              // entries in each table (at least past the last item)
    std::map<u32, Bytes> items;      // item number -> data
};

Bytes build_resource000(const Resource000& archive);

// Items the engine reads by number.
namespace item {
constexpr u32 kPointerSheets = 112;  // 112-117: chapters A, C, G, B, D, E
constexpr u32 kPanelSheet = 118;
constexpr u32 kMenuPictures = 120;  // 120, 121, 122: read in one run
constexpr u32 kFont0Pixels = 125;
constexpr u32 kFont0Glyphs = 126;
constexpr u32 kChapterBackgrounds = 140;  // 140-145: chapters 1-6
constexpr u32 kFont1Pixels = 146;
constexpr u32 kFont1Glyphs = 147;
constexpr u32 kPauseMask = 155;  // then the colour layer, 156
constexpr u32 kPauseColour = 156;
constexpr u32 kBusyIcon = 158;
constexpr u32 kEffectBanks = 164;  // 164-167
constexpr u32 kPanelPairs[6] = {168, 184, 208, 224, 232, 248};
constexpr u32 kInstallScreen = 264;  // 264-268: read in one run
}  // namespace item

constexpr int kPointerSheetWidth = 904;
constexpr int kPointerSheetHeight = 840;
constexpr int kBusySheetWidth = 768;
constexpr int kBusySheetHeight = 120;

// Generated pictures of the items above.
Bytes chapter_background_item(int chapter);
Bytes pointer_sheet_item(int chapter);
Bytes busy_icon_sheet_item();
Bytes panel_sheet_item();
Bytes menu_picture_items(int index);  // 0, 1, 2
Bytes pause_layer_item(bool colour);

// Adds every item the engine reads. `complete` false keeps a test fixture
// small: the pictures read later (chapter backgrounds 141-145, pointer
// sheets of chapters C-E) are left empty and the sheets are cut short.
void add_engine_items(Resource000& archive, bool complete);

}  // namespace forge
