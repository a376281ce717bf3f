#include "tools/forge/resource000.h"

namespace forge {

Bytes build_resource000(const Resource000& archive) {
    u32 count = archive.item_count;
    if (!archive.items.empty() && archive.items.rbegin()->first + 1 > count)
        count = archive.items.rbegin()->first + 1;
    const ArchiveHead& h = archive.head;
    Bytes out;
    u8 head[20] = {h.install_type,         h.installed_chapter, h.chapters_reached, h.music_enabled,
                   h.subtitle_setting,     h.antialias_enabled, h.hires_details_enabled,
                   h.sound_3d_enabled,     h.volume_setting,    h.brightness_setting,
                   h.hires_possible};
    out.insert(out.end(), head, head + 20);
    put_u32(out, count * 4);
    u32 offset = 24 + count * 8;
    Bytes offsets, sizes, data;
    for (u32 i = 0; i < count; ++i) {
        auto it = archive.items.find(i);
        u32 size = it == archive.items.end() ? 0 : static_cast<u32>(it->second.size());
        put_u32(offsets, offset + static_cast<u32>(data.size()));
        put_u32(sizes, size);
        if (size) put_bytes(data, it->second);
    }
    put_bytes(out, offsets);
    put_bytes(out, sizes);
    put_bytes(out, data);
    return out;
}

}  // namespace forge
