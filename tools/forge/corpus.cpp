#include "tools/forge/corpus.h"

#include "tools/forge/bytes.h"
#include "tools/forge/resource000.h"
#include "tools/forge/sprite_file.h"

namespace forge {

bool write_fuzz_corpus(const std::string& folder, std::string* error) {
    struct Seed {
        const char* path;
        const char* text;
    };
    const Seed seeds[] = {
        {"/ini/primary.ini", "[GUIDS]\nVIDEO={0,0,0,0,0,0,0,0,0,0,0}\n"},
        {"/ini/mixed.ini", "; comment\n[Other]\nkey = value\n\n[guids]\r\nvideo = \"{1,0,0,0,0,0,0,0,0,0,0}\"\r\n"},
        {"/ini/broken.ini", "[GUIDS\nVIDEO\n=\n[]\n"},
        {"/script/walk.txt", "move 512 384\nwait 10\nclick 100 300\ndclick 800 500\nrclick 5 90\n"},
        {"/script/keys.txt", "key space\nwait 5\nkey space\nkey esc\nkey H\nchar j\nwheel -1\nhotkey\n"},
        {"/script/focus.txt", "deactivate\nwait 100\nactivate\nshot a.png\nclose\n"},
    };
    for (const Seed& seed : seeds) {
        if (!write_text(folder + seed.path, seed.text)) {
            *error = std::string("cannot write ") + folder + seed.path;
            return false;
        }
    }

    // The main archive's head and item tables: small archives of a few items.
    Resource000 small;
    small.item_count = 8;
    small.items[1] = Bytes{1, 2, 3, 4};
    small.items[5] = Bytes(40, 7);
    Resource000 empty;
    Resource000 cut_short;
    cut_short.items[2] = Bytes(16, 1);
    Bytes short_file = build_resource000(cut_short);
    short_file.resize(short_file.size() - 4);
    SpriteFile sprites;
    sprites.entries[0] = Bytes{1, 2};
    sprites.entries[3] = Bytes(20, 9);
    SpriteFile no_sprites;
    const struct {
        const char* path;
        Bytes bytes;
    } binary[] = {
        {"/resource000/small.bin", build_resource000(small)},
        {"/resource000/empty.bin", build_resource000(empty)},
        {"/resource000/short.bin", short_file},
        {"/sprite_file/small.bin", build_sprite_file(sprites)},
        {"/sprite_file/empty.bin", build_sprite_file(no_sprites)},
        {"/sprite_convert/block.bin", block_sprite_set(3, 4, 5, 3, 0xF800, 0x07E0)},
        {"/sprite_convert/alpha.bin", build_sprite_set({SpriteFrame{0, 2, 0, 0, {SpriteRun{0, 0, 1, {0xFFFF, 0x1234}, {9, 200}}}}})},
        {"/sprite_convert/list.bin", build_run_list({SpriteRun{1, 2, 0, {0xABCD, 0x1111}, {}}})},
    };
    for (const auto& seed : binary) {
        if (!write_file(folder + seed.path, seed.bytes)) {
            *error = std::string("cannot write ") + folder + seed.path;
            return false;
        }
    }
    return true;
}

}  // namespace forge
