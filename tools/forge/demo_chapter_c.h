// What the demo data holds for chapter C's common block and ambience: the
// player's lines of the object handlers and the chapter's ambient loops and
// sounds.
#pragma once

#include <vector>

#include "tools/forge/phrases.h"
#include "tools/forge/sound.h"

namespace forge {

// Global phrases 151-176 with every variant the handlers say, as German
// placeholders ("Objektzeile <phrase>-<variant>: ...").
void add_chapter_c_object_phrases(std::vector<PhraseLine>& lines);
// The chapter's archives grown to what chapter C plays: music entries up to
// 20 (the locations' ambient loops), sound entries up to 21 (the one-shots
// 0-20, 21 the fixed one; 20 is also the GPS sample), as short IMA ADPCM
// tones.
void add_chapter_c_sounds(std::vector<SoundEntry>& music, std::vector<SoundEntry>& sounds);
constexpr u32 kChapterCMusicEntries = 21;
constexpr u32 kChapterCSoundEntries = 22;

}  // namespace forge
