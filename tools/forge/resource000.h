// Writer of the main archive RESOURCE.000: the 20-byte head, the item tables
// and the items.
#pragma once

#include <map>

#include "engine/archive.h"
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
constexpr u32 kPointerSheets = kItemPointerSheets;  // chapters A, C, G, B, D, E
constexpr u32 kPanelSheet = kItemPanelSheet;
constexpr u32 kMenuPictures = kItemMenuPictures;  // and the next two: read in one run
constexpr u32 kFont0Pixels = kItemFont0Pixels;
constexpr u32 kFont0Glyphs = kItemFont0Glyphs;
constexpr u32 kChapterBackgrounds = kItemChapterBackgrounds;  // chapters 1-6
constexpr u32 kFont1Pixels = kItemFont1Pixels;
constexpr u32 kFont1Glyphs = kItemFont1Glyphs;
constexpr u32 kPauseMask = kItemPauseLayers;  // then the colour layer
constexpr u32 kPauseColour = kItemPauseLayers + 1;
constexpr u32 kBusyIcon = kItemBusyIconSheet;
constexpr u32 kEffectBanks = kItemEffectBanks;  // four
constexpr u32 kPanelPairs[6] = {kItemPanelPicturesA, kItemPanelPicturesB, kItemPanelPicturesG,
                                kItemPanelPicturesC, kItemPanelPicturesD, kItemPanelPicturesE};
constexpr u32 kInstallScreen = kItemInstallScreen;  // five: read in one run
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
