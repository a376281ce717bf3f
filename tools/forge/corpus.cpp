#include "tools/forge/corpus.h"

#include "tools/forge/bytes.h"
#include "tools/forge/video.h"

namespace forge {

namespace {

// Small videos (well below the fuzzer's length limit) of every version, with
// and without alpha, key frames and sound tracks of each coding.
bool write_video_seeds(const std::string& folder, std::string* error) {
    struct VideoSeed {
        const char* name;
        char version;
        u32 width, height, frames;
        bool alpha;
        int tracks;  // 0: none; 1: a mono tone; 2: also a stereo DCT track
    };
    const VideoSeed seeds[] = {
        {"b.bik", 'b', 16, 16, 3, false, 0},  {"f.bik", 'f', 24, 16, 3, false, 1},
        {"g.bik", 'g', 16, 8, 2, true, 0},    {"h.bik", 'h', 32, 16, 4, false, 2},
        {"i.bik", 'i', 16, 16, 3, true, 1},   {"k.bik", 'k', 40, 24, 3, false, 2},
        {"one.bik", 'i', 8, 8, 1, false, 0},
    };
    for (const VideoSeed& seed : seeds) {
        VideoPlan plan;
        plan.version = seed.version;
        plan.width = seed.width;
        plan.height = seed.height;
        plan.alpha = seed.alpha;
        plan.key_interval = 2;
        plan.sound_lead_frames = 1;
        if (seed.tracks >= 1) {
            SoundTrackPlan mono;
            mono.rate = 11025;
            mono.tone_hz = 700;
            plan.tracks.push_back(mono);
        }
        if (seed.tracks >= 2) {
            SoundTrackPlan stereo;
            stereo.rate = 11025;
            stereo.stereo = true;
            stereo.dct = true;
            stereo.id = 1;
            plan.tracks.push_back(stereo);
        }
        std::vector<CellPicture> frames;
        for (u32 f = 1; f <= seed.frames; ++f) {
            CellPicture p(seed.width, seed.height, {static_cast<u8>(40 * f), 90, 200, static_cast<u8>(60 * f)});
            p.at(0, 0) = {250, 250, 250, 255};
            frames.push_back(p);
        }
        std::string path = folder + "/" + seed.name;
        if (!write_file(path, build_video(plan, frames))) {
            *error = "cannot write " + path;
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
    return write_video_seeds(folder + "/video", error);
}

}  // namespace forge
