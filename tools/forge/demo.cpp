#include "tools/forge/demo.h"

#include "engine/character_sprites.h"
#include "tools/forge/phrases.h"
#include "tools/forge/resource000.h"
#include "tools/forge/sprite_file.h"

namespace forge {

namespace {

u32 effect_shape_of(u32 frame, u32 cell) { return frame + cell; }

// The character sprite file of a set: two outfits; RESOURCE.SP2 also holds
// the chapter B second actor and effect frames.
SpriteFile demo_sprite_file(int set) {
    SpriteFile file;
    add_character_outfit(file, 0, static_cast<u8>(set));
    add_character_outfit(file, 1, static_cast<u8>(set + 8));
    if (set == 2) {
        file.entries[kSp2SecondActorEntry] = build_second_actor(Bytes(4096, 0x5A));
        std::vector<Bytes> shapes = {disc_mask_sprite(6), disc_mask_sprite(9), disc_mask_sprite(12)};
        file.entries[kSp2EffectFramesEntry] = build_effect_frames(shapes, 4, 0xFFFF, effect_shape_of);
    }
    return file;
}

}  // namespace

bool write_demo(const std::string& folder, std::string* error) {
    Resource000 archive;
    add_engine_items(archive, true);
    struct File {
        std::string name;
        Bytes bytes;
    };
    std::vector<File> files = {
        {"/RESOURCE/RESOURCE.000", build_resource000(archive)},
        {"/RESOURCE/RESOURCE.003", build_phrase_table(placeholder_phrases())},
        {"/RESOURCE/RESOURCE.004", build_lipsync_file({{0, {1, 2, 3, 2, 1, 0}, {}}})},
    };
    for (int set = 1; set <= 5; ++set)
        files.push_back({"/RESOURCE/RESOURCE.SP" + std::to_string(set), build_sprite_file(demo_sprite_file(set))});
    for (const File& f : files) {
        if (!write_file(folder + f.name, f.bytes)) {
            *error = "cannot write " + folder + f.name;
            return false;
        }
    }
    for (const char* sub : {"/DATAV", "/DATAA", "/SAVEGAME"}) {
        if (!make_folders(folder + sub)) {
            *error = "cannot make " + folder + sub;
            return false;
        }
    }
    return true;
}

}  // namespace forge
