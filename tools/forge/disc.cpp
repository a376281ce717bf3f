/*
 * Fills an install-source folder with every file a chapter lists. Music and sound archives get one
 * short tone; every other file gets a patterned filler that starts with its own name.
 */
#include "tools/forge/disc.h"

#include <cstdio>

#include "game/chapter_files.h"
#include "tools/forge/sound.h"

namespace forge {

Bytes disc_filler(const std::string& name, u32 bytes) {
    Bytes out(name.begin(), name.end());
    // Each pattern byte is i times 7 plus the name length, wrapping at 256; the resize also cuts
    // the name itself when `bytes` is shorter than it.
    for (u32 i = 0; out.size() < bytes; ++i) out.push_back(static_cast<u8>(i * 7 + name.size()));
    out.resize(bytes);
    return out;
}

std::string disc_path(const std::string& folder, const std::string& relative) {
    std::string path = folder + "/" + relative;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

bool write_disc_chapter(const std::string& folder, u8 chapter, u32 filler_bytes, std::string* error) {
    char name[64];
    for (u32 i = 0; i < chapter_file_count(chapter); ++i) {
        chapter_file_name(chapter, i, name, sizeof name);
        std::string relative = name;
        Bytes bytes;
        // Matches 21-character names whose characters 9 to 18 read RESOURCE.M or RESOURCE.S; a
        // sound archive also needs a '0' at index 19.
        bool music = relative.size() == 21 && relative.compare(9, 10, "RESOURCE.M") == 0;
        bool sounds = relative.size() == 21 && relative.compare(9, 10, "RESOURCE.S") == 0 && relative[19] == '0';
        if (music || sounds) {
            Frames tone = make_tone(8000, 1, 400, 300.0f + 50.0f * chapter, 0.3f);
            bytes = build_sound_archive({{0, build_wav_pcm(tone, 1, 8000, 8)}});
        } else {
            bytes = disc_filler(relative, filler_bytes);
        }
        std::string path = disc_path(folder, relative);
        if (!write_file(path, bytes)) {
            *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace forge
