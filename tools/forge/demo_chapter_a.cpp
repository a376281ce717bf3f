/*
 * Adds chapter A's demo data to the shared phrase table, sound archives, demo room plan and video
 * folder. Each adder works from what is already present: phrase ids that exist are skipped, and
 * the archives only grow from their current size, so entries written earlier are kept. The chest
 * is drawn into the room's background and marked cell by cell in its zone map. The chapter's
 * videos are written by the numbered-video writer shared with the interludes.
 */
#include "tools/forge/demo_chapter_a.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "tools/forge/demo_interludes.h"
#include "tools/forge/pictures.h"
#include "tools/forge/video.h"

namespace forge {

namespace {

// The phrases the chapter's object handlers say and their highest variant.
constexpr std::pair<u16, u8> kObjectPhrases[] = {
    {50, 1}, {51, 1}, {52, 3}, {53, 5}, {54, 2}, {55, 1}, {56, 0}, {57, 5}, {58, 1}, {59, 1}, {60, 0}, {61, 3},
    {62, 2}, {63, 1}, {64, 0}, {65, 1}, {66, 1}, {67, 2}, {68, 0}, {69, 1}, {70, 1}, {71, 6}, {72, 2}, {73, 2},
    {74, 3}, {75, 2}, {76, 2}, {77, 0}, {78, 0}, {79, 0}, {80, 0}, {81, 0}, {82, 0}, {83, 1},
};

// Scans every line. add_chapter_a_object_phrases calls it once per candidate id, so an id already
// in the table is not added twice.
bool has_line(const std::vector<PhraseLine>& lines, i32 id) {
    return std::any_of(lines.begin(), lines.end(), [&](const PhraseLine& l) { return l.id == id; });
}

// seconds_x4 counts quarter seconds: 16 gives 22050 * 16 / 4 = 88200 frames (four seconds), and 2
// gives 11025 (half a second); the tone is encoded as an IMA ADPCM WAV at amplitude 0.3.
Bytes short_tone(u32 channels, u32 seconds_x4, f32 hz) {
    const u32 rate = 22050;
    return build_wav_ima_adpcm(make_tone(rate, channels, rate * seconds_x4 / 4, hz, 0.3f), channels, rate, 512);
}

}  // namespace

void add_chapter_a_object_phrases(std::vector<PhraseLine>& lines) {
    for (const auto& [phrase, last] : kObjectPhrases)
        for (u8 variant = 0; variant <= last; ++variant) {
            // Phrase 53, variant 5 gives 5350; the ones digit stays 0, and variants go up to 6 at
            // most, so one phrase's ids never reach the next phrase's.
            i32 id = phrase * 100 + variant * 10;
            if (has_line(lines, id)) continue;
            lines.push_back({id, "Objektzeile " + std::to_string(phrase) + "-" + std::to_string(variant) +
                                     ": Das schaue ich mir sp\xe4ter genauer an."});
        }
}

// Both loops start at the archive's current size, so a larger archive gets nothing. Music k is 98
// Hz raised by 5k semitones: k 1 gives about 131 Hz and k 7 about 740 Hz. Sound pitches wrap every
// 36 entries, so sound 36 is back at 220 Hz.
void add_chapter_a_sounds(std::vector<SoundEntry>& music, std::vector<SoundEntry>& sounds) {
    // Ambient loops of four seconds, a fourth apart.
    for (u32 k = static_cast<u32>(music.size()); k < kChapterAMusicEntries; ++k)
        music.push_back({0, short_tone(2, 16, 98.0f * std::pow(2.0f, static_cast<f32>(k) * 5.0f / 12.0f))});
    // Sounds of half a second, a semitone apart.
    for (u32 k = static_cast<u32>(sounds.size()); k < kChapterASoundEntries; ++k)
        sounds.push_back({0, short_tone(1, 2, 220.0f * std::pow(2.0f, static_cast<f32>(k % 36) / 12.0f))});
}

void add_demo_chest(RoomFilePlan& plan) {
    const int w = plan.width;
    // Needs a background of at least 541 rows, since the chest's last row is 540, and a zone map
    // at least as large. Otherwise the plan is left as it is.
    if (plan.background.size() < static_cast<size_t>(w) * 541 || plan.zones.size() < plan.background.size()) return;
    Picture p(w, plan.height);
    p.pixels = plan.background;
    // The body covers x 440-539 and rows 480-540, the same cells the zone loop below marks; the
    // darker band fills rows 496-499.
    p.fill_rect(440, 480, 100, 61, rgb565(120, 80, 30));
    p.fill_rect(440, 496, 100, 4, rgb565(60, 40, 20));
    p.text(452, 510, "TRUHE", rgb565(255, 255, 255), 2);
    plan.background = p.pixels;
    for (int y = 480; y <= 540; ++y)
        for (int x = 440; x <= 539; ++x) plan.zones[static_cast<size_t>(y) * w + x] = kDemoChestZone;
    // These tables are keyed by the zone value just written, so every chest cell resolves to these
    // entries.
    plan.hotspots[kDemoChestZone] = 8;
    plan.walk_areas[kDemoChestZone] = 1;
    plan.light_zones[kDemoChestZone] = 1;
    plan.extras[kDemoChestZone] = 1;
}

bool write_chapter_a_videos(const std::string& folder, bool full, std::string* error) {
    // Each entry gives the path below the folder, the frame count, and the number of sound tracks
    // that interlude_video_plan turns into separate tones.
    const InterludeVideo videos[] = {
        {"DATAV/DATAVA01.001", 541, 1},  {"DATAV/DATAVA02.001", 469, 1},  {"DATAV/DATAVA03.001", 842, 1},
        {"DATAV/DATAVA04.001", 1089, 1}, {"DATAV/DATAVA05.001", 832, 1},  {"DATAV/DATAVA06.001", 288, 1},
        {"DATAV/DATAVA07.001", 288, 1},  {"DATAV/DATAVA08.001", 2450, 4}, {"DATAV/DATAVA09.001", 165, 1},
        {"DATAV/DATAVA10.001", 719, 1},  {"DATAV/DATAVA12.001", 165, 1},  {"DATAV/DATAVTEST.001", 1499, 4},
    };
    return write_numbered_videos(folder, videos, sizeof videos / sizeof videos[0], full, error);
}

}  // namespace forge
