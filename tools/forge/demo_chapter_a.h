// What the demo data holds for chapter A's common block and ambience: the
// player's lines of the object handlers, the chapter's ambient loops and
// sounds, and the demo room's chest that hands over the objects.
#pragma once

#include <string>
#include <vector>

#include "tools/forge/phrases.h"
#include "tools/forge/room_file.h"
#include "tools/forge/sound.h"

namespace forge {

// Global phrases 50-83 with every variant the handlers say, as German
// placeholders ("Objektzeile <phrase>-<variant>: ...").
void add_chapter_a_object_phrases(std::vector<PhraseLine>& lines);
// The chapter's archives grown to what chapter A plays: music entries up to
// 7 (the rooms' fixed ambient loops 6 and 7), sound entries up to 127 (the
// combinations' samples 120-127), as short IMA ADPCM tones.
void add_chapter_a_sounds(std::vector<SoundEntry>& music, std::vector<SoundEntry>& sounds);
constexpr u32 kChapterAMusicEntries = 8;
constexpr u32 kChapterASoundEntries = 128;
// The chest of the demo room: x 440-539, rows 480-540 on the left floor
// (walk area 1, light zone 1), drawn into the background, hotspot 8.
constexpr u8 kDemoChestZone = 120;
void add_demo_chest(RoomFilePlan& plan);

// Chapter A's numbered cut-scene videos (A01-A10, A12, TEST), each reaching
// its player's last frame; A08 and TEST with four sound tracks. full: at
// 1024 x 600, else at 64 x 48 with the same frames.
bool write_chapter_a_videos(const std::string& folder, bool full, std::string* error);

}  // namespace forge
