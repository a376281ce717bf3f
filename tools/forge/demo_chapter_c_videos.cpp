/*
 * Builds chapter C's cut-scene videos from numbered frames and writes them below DATAV. In .000
 * files, each lip-sync region shows six mouth and eye shapes on frames base to base + 5. C37.001
 * gets a face picture on three fixed frames. Painting works in 16-pixel cells, so every rectangle
 * is widened to whole cells. The sound adder grows the chapter's archive and overrides the entries
 * the players start.
 */
#include "tools/forge/demo_chapter_c_videos.h"

#include <algorithm>
#include <cmath>

#include "tools/forge/demo_interludes.h"
#include "tools/forge/pictures.h"

namespace forge {

const ChapterCVideo kChapterCVideos[kChapterCVideoCount] = {
    {"DATAVC28.001", 784}, {"DATAVC29.001", 212}, {"DATAVC30.001", 335},  {"DATAVC31.000", 6},
    {"DATAVC31.001", 166}, {"DATAVC32.001", 601}, {"DATAVC34.001", 11},   {"DATAVC35.000", 72},
    {"DATAVC35.001", 2808}, {"DATAVC36.001", 16}, {"DATAVC37.000", 138},  {"DATAVC37.001", 151},
    {"DATAVC38.001", 119}, {"DATAVC39.000", 6},   {"DATAVC39.001", 376},  {"DATAVC39.002", 40},
    {"DATAVC40.001", 226},
};

namespace {

struct Rect {
    i32 x1, y1, x2, y2;
};
struct Region {
    Rect mouth, eye;  // eye all zero: none
    // The first of the six frames that show this region's shapes 0-5.
    u32 base;
};

// The regions of each set as the players' lip-sync set-ups store them.
constexpr Region kC31Regions[] = {{{563, 80, 651, 154}, {}, 1}};
// The two regions with base 67 share frames 67-72, so both are painted on each of those frames.
constexpr Region kC35Regions[] = {
    {{393, 302, 689, 577}, {415, 216, 585, 289}, 1},
    {{771, 225, 791, 244}, {}, 67},
    {{369, 242, 387, 259}, {369, 232, 379, 240}, 67},
};
constexpr Region kC37Regions[] = {
    {{120, 334, 305, 450}, {227, 245, 298, 295}, 1},
    {{120, 296, 300, 450}, {227, 245, 298, 295}, 67},
    {{340, 265, 550, 545}, {460, 215, 535, 264}, 133},
};
constexpr Region kC39Regions[] = {{{408, 146, 463, 185}, {409, 134, 443, 145}, 1}};

// The cells a rectangle touches, painted.
void paint(CellPicture& p, const Rect& r, Rgba colour) {
    // An empty rectangle, such as an all-zero eye, paints nothing. Cells are pixel / 16 with x2
    // and y2 exclusive: C31's mouth covers columns 35-40 and rows 5-9. At 64 x 48 the picture has
    // 4 x 3 cells, so the limit on rows and columns leaves such a region unpainted.
    if (r.x2 <= r.x1 || r.y2 <= r.y1) return;
    for (u32 row = static_cast<u32>(r.y1) / 16; row <= static_cast<u32>(r.y2 - 1) / 16 && row < p.rows; ++row)
        for (u32 column = static_cast<u32>(r.x1) / 16; column <= static_cast<u32>(r.x2 - 1) / 16 && column < p.columns;
             ++column)
            p.at(column, row) = colour;
}

Rect around(const Rect& a, const Rect& b) {
    // An empty b (no eye) leaves the mouth rectangle alone.
    if (b.x2 <= b.x1) return a;
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

bool ends_with(const std::string& s, const char* tail) {
    const std::string t = tail;
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// One quarter second is 5512 frames, two give 11025 and twelve give 66150.
Bytes short_tone(u32 quarter_seconds, f32 hz) {
    const u32 rate = 22050;
    return build_wav_ima_adpcm(make_tone(rate, 1, rate * quarter_seconds / 4, hz, 0.3f), 1, rate, 512);
}

}  // namespace

// k runs 0-5 here, so the channels stay within a byte: mouth shape 5 is (210, 20, 50) and eye
// shape 5 has green 230.
Rgba chapter_c_mouth_colour(u32 k) { return {static_cast<u8>(60 + 30 * k), 20, static_cast<u8>(200 - 30 * k), 255}; }
Rgba chapter_c_eye_colour(u32 k) { return {20, static_cast<u8>(80 + 30 * k), 60, 255}; }

Bytes build_chapter_c_video(const std::string& name, u32 frames, u32 width, u32 height) {
    VideoPlan plan = numbered_video_plan();
    plan.width = width;
    plan.height = height;
    const Region* regions = nullptr;
    size_t region_count = 0;
    // Only .000 files get regions. The comma expressions set the table and its count together, and
    // any other name leaves region_count at 0.
    if (ends_with(name, ".000")) {
        if (name.find("C31") != std::string::npos) regions = kC31Regions, region_count = 1;
        if (name.find("C35") != std::string::npos) regions = kC35Regions, region_count = 3;
        if (name.find("C37") != std::string::npos) regions = kC37Regions, region_count = 3;
        if (name.find("C39") != std::string::npos) regions = kC39Regions, region_count = 1;
    }
    const bool camera = ends_with(name, "C37.001");
    std::vector<CellPicture> pictures;
    pictures.reserve(frames);
    for (u32 f = 1; f <= frames; ++f) {
        CellPicture p = numbered_frame(width, height, f, frames);
        for (size_t r = 0; r < region_count; ++r) {
            const Region& region = regions[r];
            // The eye is painted before the mouth, so where the two overlap, the mouth colour
            // shows.
            if (f < region.base || f > region.base + 5) continue;
            paint(p, region.eye, chapter_c_eye_colour(f - region.base));
            paint(p, region.mouth, chapter_c_mouth_colour(f - region.base));
        }
        // The partner's three camera pictures: a face where each region lies.
        if (camera && (f == 39 || f == 78 || f == 151)) {
            // Frame 39 uses region 0, 78 uses region 1 and 151 uses region 2.
            const Region& region = kC37Regions[f == 39 ? 0 : f == 78 ? 1 : 2];
            paint(p, around(region.mouth, region.eye), {210, 160, 120, 255});
        }
        pictures.push_back(std::move(p));
    }
    return build_video(plan, pictures);
}

bool write_chapter_c_videos(const std::string& folder, bool full, std::string* error) {
    for (const ChapterCVideo& v : kChapterCVideos) {
        const std::string path = folder + "/DATAV/" + v.name;
        // Stops at the first write that fails; files written before it stay on disk.
        if (!write_file(path, build_chapter_c_video(v.name, v.frames, full ? 1024 : 64, full ? 600 : 48))) {
            *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

// Fillers are a quarter second each, pitched from 330 Hz and wrapping every 24 entries. The loop
// brings the archive to at least 253 entries, which the fixed-entry writes below rely on.
void add_chapter_c_video_sounds(std::vector<SoundEntry>& sounds) {
    // Fillers up to the streams, a semitone apart.
    for (u32 k = static_cast<u32>(sounds.size()); k < kChapterCVideoSoundEntries; ++k)
        sounds.push_back({0, short_tone(1, 330.0f * std::pow(2.0f, static_cast<f32>(k % 24) / 12.0f))});
    for (u32 entry : {54u, 80u, 81u, 82u, 83u, 86u, 128u, 215u, 217u})
        sounds[entry] = {0, short_tone(2, 440.0f + 10.0f * static_cast<f32>(entry % 40))};
    sounds[216] = {0, short_tone(12, 196.0f)};
    // Entries 245-252 rise a semitone each from 262 Hz, so 252 is about 392 Hz.
    for (u32 entry = 245; entry <= 252; ++entry)
        sounds[entry] = {0, short_tone(12, 262.0f * std::pow(2.0f, static_cast<f32>(entry - 245) / 12.0f))};
}

}  // namespace forge
