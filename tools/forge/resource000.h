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

}  // namespace forge
