#include "tools/forge/corpus.h"

#include "tools/forge/bytes.h"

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
    return true;
}

}  // namespace forge
