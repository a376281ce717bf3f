/*
 * Adds chapter C's demo data in the same way as chapter A's. For each of phrases 151-176 and each
 * variant, it adds a German placeholder line, skipping ids that already exist. The music and sound
 * archives grow from their current size with short ADPCM tones. Nothing already present is
 * replaced.
 */
#include "tools/forge/demo_chapter_c.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace forge {

namespace {

// The phrases the chapter's object handlers say and their highest variant.
constexpr std::pair<u16, u8> kObjectPhrases[] = {
    {151, 4}, {152, 1}, {153, 2}, {154, 0}, {155, 0}, {156, 0}, {157, 1}, {158, 0}, {159, 0},
    {160, 0}, {161, 1}, {162, 1}, {163, 1}, {164, 3}, {165, 0}, {166, 0}, {167, 0}, {168, 1},
    {169, 0}, {170, 1}, {171, 0}, {172, 2}, {173, 6}, {174, 0}, {175, 0}, {176, 0},
};

bool has_line(const std::vector<PhraseLine>& lines, i32 id) {
    return std::any_of(lines.begin(), lines.end(), [&](const PhraseLine& l) { return l.id == id; });
}

Bytes short_tone(u32 channels, u32 seconds_x4, f32 hz) {
    const u32 rate = 22050;
    return build_wav_ima_adpcm(make_tone(rate, channels, rate * seconds_x4 / 4, hz, 0.3f), channels, rate, 512);
}

}  // namespace

void add_chapter_c_object_phrases(std::vector<PhraseLine>& lines) {
    for (const auto& [phrase, last] : kObjectPhrases)
        for (u8 variant = 0; variant <= last; ++variant) {
            // Phrase 173, variant 6 gives 17360.
            i32 id = phrase * 100 + variant * 10;
            if (has_line(lines, id)) continue;
            lines.push_back({id, "Objektzeile " + std::to_string(phrase) + "-" + std::to_string(variant) +
                                     ": Das k\xf6nnte mir noch n\xfctzlich sein."});
        }
}

// Music pitches step a fourth per entry and wrap every 12, so music 12 is back at 110 Hz. Each
// loop lasts 22050 * 12 / 4 = 66150 frames. Sounds start from 247 Hz and wrap every 36 entries.
void add_chapter_c_sounds(std::vector<SoundEntry>& music, std::vector<SoundEntry>& sounds) {
    // Ambient loops of three seconds, a fourth apart.
    for (u32 k = static_cast<u32>(music.size()); k < kChapterCMusicEntries; ++k)
        music.push_back({0, short_tone(2, 12, 110.0f * std::pow(2.0f, static_cast<f32>(k % 12) * 5.0f / 12.0f))});
    // Sounds of half a second, a semitone apart.
    for (u32 k = static_cast<u32>(sounds.size()); k < kChapterCSoundEntries; ++k)
        sounds.push_back({0, short_tone(1, 2, 247.0f * std::pow(2.0f, static_cast<f32>(k % 36) / 12.0f))});
}

}  // namespace forge
