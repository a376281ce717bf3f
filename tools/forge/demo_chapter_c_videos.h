// What the demo data holds for chapter C's cut-scene players: the numbered
// videos DATAV\DATAVC28-C40 (no C33) with the frame counts the players play,
// the mouth and eye shapes of the .000 files in the rectangles the players'
// lip-sync set-ups name, and the chapter's sound entries the players start.
#pragma once

#include <string>
#include <vector>

#include "tools/forge/bytes.h"
#include "tools/forge/sound.h"
#include "tools/forge/video.h"

namespace forge {

struct ChapterCVideo {
    const char* name;  // below DATAV, e.g. "DATAVC35.000"
    u32 frames;
};
constexpr size_t kChapterCVideoCount = 17;
extern const ChapterCVideo kChapterCVideos[kChapterCVideoCount];

// One of them (by its name below DATAV) with any frame count and size, at 15
// frames a second with a key frame every 30: numbered frames; in a .000 file
// frame base + k (k 0-5) shows mouth shape k and eye shape k in each region
// of that base; C37.001's frames 39, 78 and 151 show a face where regions 0,
// 1 and 2 lie.
Bytes build_chapter_c_video(const std::string& name, u32 frames, u32 width, u32 height);
// The colours of mouth shape k and eye shape k.
Rgba chapter_c_mouth_colour(u32 k);
Rgba chapter_c_eye_colour(u32 k);

// All of them into folder/DATAV: full at 1024 x 600, else at 64 x 48.
bool write_chapter_c_videos(const std::string& folder, bool full, std::string* error);

// The chapter's sound archive (S02) grown to entry 252: effects 54, 80-83,
// 86, 128, 215 and 217 of half a second, 216 a three-second loop, the
// sound-stream entries 245-252 of three seconds.
constexpr u32 kChapterCVideoSoundEntries = 253;
void add_chapter_c_video_sounds(std::vector<SoundEntry>& sounds);

}  // namespace forge
