/*
 * Describes the four interlude videos and supplies the numbered-video writer that chapter A
 * reuses. It adds subtitle lines for sections 901 and 902 and grows the first chapter's archives.
 * Every video plan starts from numbered_video_plan at height 600 and gets a separate tone for each
 * track when it has more than one. The small size only changes width and height, never the frame
 * count.
 */
#include "tools/forge/demo_interludes.h"

#include <cmath>
#include <cstdio>

namespace forge {

const InterludeVideo kInterludeVideos[4] = {
    {"DATAV/DATAVI13.001", 1845, 1},
    {"DATAV/DATAVI14.001", 1925, 4},
    {"DATAV/DATAVI16.001", 2512, 1},
    {"DATAV/DATAVI18.001", 1030, 1},
};

VideoPlan interlude_video_plan(const InterludeVideo& video) {
    VideoPlan plan = numbered_video_plan();
    plan.height = 600;
    // A single-track video keeps the default tracks. Four tracks get tones of 220, 275, 330 and
    // 385 Hz with ids 0-3.
    if (video.sound_tracks > 1) {
        plan.tracks.clear();
        for (u32 t = 0; t < video.sound_tracks; ++t) {
            SoundTrackPlan track;
            track.rate = 22050;
            track.tone_hz = 220 + 55 * t;
            track.id = t;
            plan.tracks.push_back(track);
        }
    }
    return plan;
}

bool write_numbered_videos(const std::string& folder, const InterludeVideo* videos, size_t count, bool full,
                           std::string* error) {
    for (size_t i = 0; i < count; ++i) {
        const InterludeVideo& video = videos[i];
        const std::string path = folder + "/" + video.name;
        VideoPlan plan = interlude_video_plan(video);
        if (!full) {
            plan.width = 64;
            plan.height = 48;
        }
        if (!write_file(path, build_numbered_video(plan, video.frames))) {
            *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

bool write_interlude_videos(const std::string& folder, bool full, std::string* error) {
    // 4 is the number of kInterludeVideos.
    return write_numbered_videos(folder, kInterludeVideos, 4, full, error);
}

void add_interlude_phrases(std::vector<PhraseLine>& lines) {
    struct Keys {
        u16 section, key1;
        u8 first, last;
    };
    const Keys keys[] = {
        {901, 0, 0, 8}, {901, 1, 0, 4}, {901, 2, 0, 7}, {901, 3, 0, 3}, {901, 4, 0, 4}, {901, 5, 0, 3},
        {901, 6, 0, 3}, {902, 4, 0, 0}, {902, 0, 0, 3}, {902, 1, 0, 2}, {902, 3, 0, 2}, {902, 10, 0, 8},
        {902, 20, 0, 7}, {902, 30, 0, 9},
    };
    // Appends every id without checking the table, so calling this twice adds the lines twice.
    for (const Keys& k : keys) {
        for (u32 key2 = k.first; key2 <= k.last; ++key2) {
            char text[96];
            std::snprintf(text, sizeof text, "Zwischenspiel %u, Satz %u/%u: ein Satz \xfc" "ber dem Film.", k.section,
                          k.key1, key2);
            // Section 902, key1 30, key2 9 gives 90200000 + 30000 + 90 = 90230090. key2 stays
            // below 10 and key1 below 100, so the fields never overlap.
            const i32 id = static_cast<i32>(k.section * 100000u + k.key1 * 1000u + key2 * 10u);
            lines.push_back({id, text});
        }
    }
}

namespace {

Bytes tone_entry(u32 rate, u32 frames, f32 hz, f32 amplitude) {
    return build_wav_ima_adpcm(make_tone(rate, 1, frames, hz, amplitude), 1, rate, 512);
}

}  // namespace

// Sounds grow to 118 entries, mostly of one second: 112-114 last four seconds and 117 a quarter
// second. Music grows to 22 two-second tones at amplitude 0.2.
bool grow_first_chapter_archives(std::vector<SoundEntry>& music, std::vector<SoundEntry>& sounds,
                                 std::string* error) {
    constexpr u32 kRate = 22050;
    // Sounds up to 111 stand in for the chapter's other entries: a second each.
    while (sounds.size() < 118) {
        const u32 k = static_cast<u32>(sounds.size());
        const f32 hz = 300.0f * std::pow(2.0f, static_cast<f32>(k % 24) / 12.0f);
        u32 frames = kRate;
        if (k >= 112 && k <= 114) frames = kRate * 4;  // the interludes' streams
        if (k == 117) frames = kRate / 4;              // a short sound
        sounds.push_back({0, tone_entry(kRate, frames, hz, 0.3f)});
    }
    while (music.size() < 22) {
        const u32 k = static_cast<u32>(music.size());
        music.push_back({0, tone_entry(kRate, kRate * 2, 110.0f * std::pow(2.0f, static_cast<f32>(k % 12) / 12.0f), 0.2f)});
    }
    // Entry 22: a piece of twenty seconds, a chord a second rising and falling.
    if (music.size() == 22) {
        constexpr u32 kMusicRate = 44100;
        Frames piece;
        for (u32 bar = 0; bar < 20; ++bar) {
            // bar % 5 maps to steps 0, 1, 2, 2, 1 of two semitones: 196, 220, about 247, 247, then
            // 220 Hz, repeating every five bars.
            const f32 root = 196.0f * std::pow(2.0f, static_cast<f32>(bar % 5 < 3 ? bar % 5 : 5 - bar % 5) / 12.0f * 2.0f);
            Frames a = make_tone(kMusicRate, 2, kMusicRate, root, 0.25f);
            Frames b = make_tone(kMusicRate, 2, kMusicRate, root * 1.26f, 0.15f);
            // Both tones have the same rate, length and channel count, so their samples are added
            // index by index.
            for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<i16>(a[i] + b[i]);
            piece.insert(piece.end(), a.begin(), a.end());
        }
        Bytes mp3;
        // If encoding fails, the function returns false and music keeps its 22 entries.
        if (!encode_mp3(piece, 2, kMusicRate, 96000, &mp3, error)) return false;
        // The MP3 entry carries 1 where the tone entries carry 0.
        music.push_back({1, mp3});
    }
    return true;
}

}  // namespace forge
