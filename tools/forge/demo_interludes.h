// The demo data of the interlude chapter: the new game's opening videos
// (I16 and I18 of room 9020, I13 and I14 of room I01), the other speaker's
// lines over them (sections 902 and 901), and the sounds and music their
// cues play from chapter 1's archives.
#pragma once

#include <string>
#include <vector>

#include "tools/forge/bytes.h"
#include "tools/forge/phrases.h"
#include "tools/forge/sound.h"
#include "tools/forge/video.h"

namespace forge {

struct InterludeVideo {
    const char* name;  // below the data folder
    u32 frames;
    u32 sound_tracks;  // 1, or 4 for a video opened with its sound
};
// DATAV\DATAVI13.001, I14, I16 and I18 with their frame counts.
extern const InterludeVideo kInterludeVideos[4];

// The numbered videos at 1024 x 600, 15 frames a second, a key frame every
// 30 frames (I14 with four tone tracks).
VideoPlan interlude_video_plan(const InterludeVideo& video);
// full: at 1024 x 600; else at 64 x 48, quick to write, with the same frames.
bool write_interlude_videos(const std::string& folder, bool full, std::string* error);
// Any list of such numbered videos, the same way.
bool write_numbered_videos(const std::string& folder, const InterludeVideo* videos, size_t count, bool full,
                           std::string* error);

// The lines of sections 901 and 902 the players speak: German placeholders
// that name their keys.
void add_interlude_phrases(std::vector<PhraseLine>& lines);

// Chapter 1's archives grown to what the players play: S01 to 118 entries
// (112-114 streams of a few seconds, 117 a short sound), M01 to 23 (22 a
// piece of music).
bool grow_first_chapter_archives(std::vector<SoundEntry>& music, std::vector<SoundEntry>& sounds,
                                 std::string* error);

}  // namespace forge
