#include "tools/forge/corpus.h"

#include "tools/forge/bytes.h"
#include "tools/forge/sound.h"

namespace forge {

namespace {

// Small sound entries: the WAV reader's seeds, and the archives that hold them.
bool write_sound_seeds(const std::string& folder, std::string* error) {
    std::vector<std::pair<std::string, Bytes>> seeds;
    Frames mono = make_tone(8000, 1, 300, 440.0f, 0.5f);
    Frames stereo = make_tone(11025, 2, 200, 300.0f, 0.5f);
    seeds.push_back({"/wav/pcm8_mono.wav", build_wav_pcm(mono, 1, 8000, 8)});
    seeds.push_back({"/wav/pcm16_stereo.wav", build_wav_pcm(stereo, 2, 11025, 16)});
    seeds.push_back({"/wav/adpcm_mono.wav", build_wav_ima_adpcm(mono, 1, 8000, 64)});
    seeds.push_back({"/wav/adpcm_stereo.wav", build_wav_ima_adpcm(stereo, 2, 11025, 128)});
    Bytes mp3;
    if (!encode_mp3(make_tone(8000, 1, 1600, 500.0f, 0.5f), 1, 8000, 8000, &mp3, error)) return false;
    seeds.push_back({"/wav/mp3_in_wav.wav", build_wav_mp3(mp3, 1, 8000, 8000)});
    seeds.push_back({"/wav/raw.mp3", mp3});
    std::vector<SoundEntry> entries = {{0, seeds[0].second}, {1, mp3}, {2, seeds[2].second}};
    seeds.push_back({"/archive_index/three.bin", build_sound_archive(entries)});
    seeds.push_back({"/archive_index/empty.bin", build_sound_archive({})});
    Bytes huge;
    put_u32(huge, 0x7FFFFFFF);
    put_u32(huge, 13);
    put_u32(huge, 4);
    put_u8(huge, 1);
    put_u32(huge, 0xABCD);
    seeds.push_back({"/archive_index/huge_count.bin", huge});
    for (const auto& [path, bytes] : seeds) {
        if (!write_file(folder + path, bytes)) {
            *error = "cannot write " + folder + path;
            return false;
        }
    }
    return true;
}

}  // namespace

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
    return write_sound_seeds(folder, error);
}

}  // namespace forge
