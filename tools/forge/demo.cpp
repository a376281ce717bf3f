#include "tools/forge/demo.h"

#include <cmath>
#include <cstdio>

#include "tools/forge/resource000.h"
#include "tools/forge/sound.h"

namespace forge {
namespace {

// A tone per entry, a semitone apart within each archive and with each
// archive on its own base pitch, so that a listener can tell which entry plays.
f32 pitch(f32 base, u32 entry) { return base * std::pow(2.0f, static_cast<f32>(entry % 36) / 12.0f); }

bool write_archive(const std::string& path, const std::vector<SoundEntry>& entries, std::string* error) {
    if (write_file(path, build_sound_archive(entries))) return true;
    *error = "cannot write " + path;
    return false;
}

// G: the shared sounds. Entries 0-9 are short interface sounds (8 the pause
// click), 10-65 the chapters' looping room sounds.
bool write_general_archive(const std::string& folder, std::string* error) {
    std::vector<SoundEntry> entries;
    for (u32 k = 0; k < 70; ++k) {
        u32 rate = 22050;
        u32 frames = k < 10 ? rate / 4 : rate * 3 / 2;
        Frames tone = make_tone(rate, 1, frames, pitch(440.0f, k), k < 10 ? 0.5f : 0.2f);
        entries.push_back({0, k % 3 == 2 ? build_wav_ima_adpcm(tone, 1, rate, 256) : build_wav_pcm(tone, 1, rate, 16)});
    }
    return write_archive(folder + "/RESOURCE/RESOURCE.S00", entries, error);
}

// M0n: a chapter's music, MP3 chords of a few seconds; S0n: its ambient
// and effect sounds, alternately IMA ADPCM WAV and MP3.
bool write_chapter_archives(const std::string& folder, u32 chapter, std::string* error) {
    std::vector<SoundEntry> music, sounds;
    for (u32 k = 0; k < 6; ++k) {
        u32 rate = 44100;
        f32 root = pitch(110.0f * static_cast<f32>(chapter), k);
        Frames chord = make_tone(rate, 2, rate * 5, root, 0.3f);
        Frames fifth = make_tone(rate, 2, rate * 5, root * 1.26f, 0.2f);
        for (size_t i = 0; i < chord.size(); ++i) chord[i] = static_cast<i16>(chord[i] + fifth[i]);
        Bytes mp3;
        if (!encode_mp3(chord, 2, rate, 96000, &mp3, error)) return false;
        music.push_back({1, mp3});
    }
    for (u32 k = 0; k < 30; ++k) {
        u32 rate = 22050;
        Frames tone = make_tone(rate, 1, rate, pitch(330.0f + 20.0f * static_cast<f32>(chapter), k), 0.4f);
        if (k % 2) {
            Bytes mp3;
            if (!encode_mp3(tone, 1, rate, 48000, &mp3, error)) return false;
            sounds.push_back({1, mp3});
        } else {
            sounds.push_back({0, build_wav_ima_adpcm(tone, 1, rate, 512)});
        }
    }
    char name[64];
    std::snprintf(name, sizeof name, "/RESOURCE/RESOURCE.M%02u", chapter);
    if (!write_archive(folder + name, music, error)) return false;
    std::snprintf(name, sizeof name, "/RESOURCE/RESOURCE.S%02u", chapter);
    return write_archive(folder + name, sounds, error);
}

// DATAAA.000: the voices, short two-note chirps.
bool write_voice_archive(const std::string& folder, std::string* error) {
    std::vector<SoundEntry> entries;
    for (u32 k = 0; k < 200; ++k) {
        u32 rate = 22050;
        Frames a = make_tone(rate, 1, rate * 3 / 10, pitch(660.0f, k), 0.4f);
        Frames b = make_tone(rate, 1, rate * 3 / 10, pitch(660.0f, k + 4), 0.4f);
        a.insert(a.end(), b.begin(), b.end());
        entries.push_back({0, build_wav_ima_adpcm(a, 1, rate, 256)});
    }
    return write_archive(folder + "/DATAA/DATAAA.000", entries, error);
}

}  // namespace

bool write_demo(const std::string& folder, std::string* error) {
    Resource000 archive;
    if (!write_file(folder + "/RESOURCE/RESOURCE.000", build_resource000(archive))) {
        *error = "cannot write " + folder + "/RESOURCE/RESOURCE.000";
        return false;
    }
    for (const char* sub : {"/DATAV", "/DATAA", "/SAVEGAME"}) {
        if (!make_folders(folder + sub)) {
            *error = "cannot make " + folder + sub;
            return false;
        }
    }
    if (!write_general_archive(folder, error)) return false;
    for (u32 chapter = 1; chapter <= 6; ++chapter)
        if (!write_chapter_archives(folder, chapter, error)) return false;
    return write_voice_archive(folder, error);
}

}  // namespace forge
