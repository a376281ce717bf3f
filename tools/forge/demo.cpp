#include "tools/forge/demo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "scene/character_sprites.h"
#include "tools/forge/action_frames.h"
#include "tools/forge/demo_chapter_a.h"
#include "tools/forge/demo_chapter_c.h"
#include "tools/forge/room_a11.h"
#include "tools/forge/demo_chapter_c_videos.h"
#include "tools/forge/demo_screen.h"
#include "tools/forge/demo_effects.h"
#include "tools/forge/demo_interludes.h"
#include "tools/forge/disc.h"
#include "tools/forge/interlude_rooms.h"
#include "tools/forge/menu_graphics.h"
#include "tools/forge/phrases.h"
#include "tools/forge/resource000.h"
#include "scene/player_draw.h"
#include "tools/forge/player_figure.h"
#include "tools/forge/demo_rooms.h"
#include "tools/forge/room_a10.h"
#include "tools/forge/room_c03.h"
#include "tools/forge/room_a08.h"
#include "tools/forge/room_file.h"
#include "tools/forge/room_a05.h"
#include "tools/forge/room_c02.h"
#include "tools/forge/room_c05.h"
#include "tools/forge/room_c01.h"
#include "tools/forge/room_a09.h"
#include "tools/forge/room_c10.h"
#include "tools/forge/room_c04.h"
#include "tools/forge/sound.h"
#include "tools/forge/sprite_file.h"
#include "tools/forge/title.h"
#include "tools/forge/video.h"

namespace forge {
namespace {

// A tone per entry, a semitone apart within each archive and with each
// archive on its own base pitch, so that a listener can tell which entry plays.
f32 pitch(f32 base, u32 entry) { return base * std::pow(2.0f, static_cast<f32>(entry % 36) / 12.0f); }

bool write_archive(const std::string& path, const std::vector<SoundEntry>& entries, std::string* error) {
    if (write_file(path, build_sound_archive(entries))) return true;
    *error = "cannot write " + path;
    return false;
}

// G: the shared sounds. Entries 0-9 are short interface sounds (8 the pause
// click), 10-65 the chapters' looping room sounds.
bool write_general_archive(const std::string& folder, std::string* error) {
    std::vector<SoundEntry> entries;
    for (u32 k = 0; k < 70; ++k) {
        u32 rate = 22050;
        u32 frames = k < 10 ? rate / 4 : rate * 3 / 2;
        Frames tone = make_tone(rate, 1, frames, pitch(440.0f, k), k < 10 ? 0.5f : 0.2f);
        entries.push_back({0, k % 3 == 2 ? build_wav_ima_adpcm(tone, 1, rate, 256) : build_wav_pcm(tone, 1, rate, 16)});
    }
    add_menu_sound_entries(entries);
    add_title_sounds(entries);
    if (!add_interlude_room_sounds(entries, error)) return false;
    return write_archive(folder + "/RESOURCE/RESOURCE.S00", entries, error);
}

// M0n: a chapter's music, MP3 chords of a few seconds; S0n: its ambient
// and effect sounds, alternately IMA ADPCM WAV and MP3.
bool write_chapter_archives(const std::string& folder, u32 chapter, std::string* error) {
    std::vector<SoundEntry> music, sounds;
    for (u32 k = 0; k < 6; ++k) {
        u32 rate = 44100;
        f32 root = pitch(110.0f * static_cast<f32>(chapter), k);
        Frames chord = make_tone(rate, 2, rate * 5, root, 0.3f);
        Frames fifth = make_tone(rate, 2, rate * 5, root * 1.26f, 0.2f);
        for (size_t i = 0; i < chord.size(); ++i) chord[i] = static_cast<i16>(chord[i] + fifth[i]);
        Bytes mp3;
        if (!encode_mp3(chord, 2, rate, 96000, &mp3, error)) return false;
        music.push_back({1, mp3});
    }
    for (u32 k = 0; k < 30; ++k) {
        u32 rate = 22050;
        Frames tone = make_tone(rate, 1, rate, pitch(330.0f + 20.0f * static_cast<f32>(chapter), k), 0.4f);
        if (k % 2) {
            Bytes mp3;
            if (!encode_mp3(tone, 1, rate, 48000, &mp3, error)) return false;
            sounds.push_back({1, mp3});
        } else {
            sounds.push_back({0, build_wav_ima_adpcm(tone, 1, rate, 512)});
        }
    }
    // The interludes' streams and piece first (at their fixed entries), then
    // chapter A's reveal samples behind them.
    if (chapter == 1 && !grow_first_chapter_archives(music, sounds, error)) return false;
    if (chapter == 1) add_chapter_a_sounds(music, sounds);
    if (chapter == 2) add_chapter_c_sounds(music, sounds);
    if (chapter == 2) add_room_c03_sounds(sounds);
    if (chapter == 2) add_chapter_c_video_sounds(sounds);
    if (chapter == 2) add_room_c02_sounds(sounds);
    if (chapter == 2) add_room_c01_sounds(sounds);
    if (chapter == 2) add_room_c10_sounds(sounds);
    char name[64];
    std::snprintf(name, sizeof name, "/RESOURCE/RESOURCE.M%02u", chapter);
    if (!write_archive(folder + name, music, error)) return false;
    std::snprintf(name, sizeof name, "/RESOURCE/RESOURCE.S%02u", chapter);
    return write_archive(folder + name, sounds, error);
}

// DATAAA.000: the voices, entry n for line n of the phrase table: a tone of
// one to three seconds, and for the passage's look an entry below 500 bytes
// (which the game takes as no voice).
bool write_voice_archive(const std::string& folder, std::string* error) {
    std::vector<PhraseLine> lines = demo_phrases();
    u32 short_line = phrase_line_index(lines, kDemoPassageLookPhrase * 100);
    std::vector<SoundEntry> entries;
    for (u32 k = 0; k < lines.size(); ++k) {
        u32 rate = 22050;
        if (k == short_line) {
            entries.push_back({0, build_wav_pcm(make_tone(8000, 1, 200, 660.0f, 0.4f), 1, 8000, 8)});
            continue;
        }
        Frames a = make_tone(rate, 1, rate * (1 + k % 3) / 2, pitch(660.0f, k), 0.4f);
        Frames b = make_tone(rate, 1, rate * (1 + k % 3) / 2, pitch(660.0f, k + 4), 0.4f);
        a.insert(a.end(), b.begin(), b.end());
        entries.push_back({0, build_wav_ima_adpcm(a, 1, rate, 256)});
    }
    return write_archive(folder + "/DATAA/DATAAA.000", entries, error);
}

}  // namespace

namespace {

// The character sprite file of a set: two outfits; RESOURCE.SP2 also holds
// the chapter B second actor and the head effect.
SpriteFile demo_sprite_file(int set) {
    SpriteFile file;
    add_character_outfit(file, 0, static_cast<u8>(set));
    add_character_outfit(file, 1, static_cast<u8>(set + 8));
    add_drawable_outfit(file, 0, static_cast<u16>(head_rows[set] - 1));
    add_drawable_actions(file, 0);
    if (set == 2) {
        file.entries[kSp2SecondActorEntry] = build_second_actor(Bytes(4096, 0x5A));
        add_demo_head_effect(file);
    }
    return file;
}

}  // namespace

bool write_demo(const std::string& folder, bool partial, std::string* error, DemoVideoSize interlude_videos) {
    // The tests' runs count the sets they forge: one a build is the budget.
    if (const char* log = std::getenv("ZEF_FORGE_LOG"); log && *log) {
        if (FILE* f = std::fopen(log, "a")) {
            std::fprintf(f, "demo %s\n", folder.c_str());
            std::fclose(f);
        }
    }
    Resource000 archive;
    add_engine_items(archive, true);
    add_title_items(archive);
    if (partial) {
        archive.head.install_type = 1;
        archive.head.installed_chapter = 0;
    }
    // A partial installation keeps the chapters' files on the disc.
    std::string chapter_folder = partial ? folder + "/disc" : folder;
    if (partial) {
        for (u8 chapter = 1; chapter <= 6; ++chapter)
            if (!write_disc_chapter(chapter_folder, chapter, 4096, error)) return false;
    }
    struct File {
        std::string name;
        Bytes bytes;
        bool chapter_file;
    };
    std::vector<File> files = {
        {"/RESOURCE/RESOURCE.000", build_resource000(archive), false},
    };
    for (int set = 1; set <= 5; ++set)
        files.push_back(
            {"/RESOURCE/RESOURCE.SP" + std::to_string(set), build_demo_sprite_file(set), true});
    for (const File& f : files) {
        std::string path = (f.chapter_file ? chapter_folder : folder) + f.name;
        if (!write_file(path, f.bytes)) {
            *error = "cannot write " + path;
            return false;
        }
    }
    for (const char* sub : {"/DATAV", "/DATAA", "/SAVEGAME"}) {
        if (!make_folders(folder + sub)) {
            *error = "cannot make " + folder + sub;
            return false;
        }
    }
    // The start-up video: 264 numbered frames with a tone.
    if (!write_numbered_video(folder + "/DATAV/DATAVI02.001", 264, error)) return false;
    if (!write_demo_screen_video(folder, error)) return false;
    if (!write_interlude_videos(folder, interlude_videos == DemoVideoSize::Full, error)) return false;
    if (!write_chapter_a_videos(folder, interlude_videos == DemoVideoSize::Full, error)) return false;
    if (!write_interlude_rooms(folder, interlude_videos == DemoVideoSize::Full, error)) return false;
    if (!write_chapter_c_videos(folder, interlude_videos == DemoVideoSize::Full, error)) return false;
    if (!write_general_archive(folder, error)) return false;
    for (u32 chapter = 1; chapter <= 6; ++chapter)
        if (!write_chapter_archives(chapter_folder, chapter, error)) return false;
    if (!write_room_a11(chapter_folder, error)) return false;
    if (!write_room_c04(chapter_folder, error)) return false;
    if (!write_room_c05(chapter_folder, error)) return false;
    return write_demo_room_files(folder, error);
}

Bytes build_demo_sprite_file(int set) { return build_sprite_file(demo_sprite_file(set)); }

RoomFilePlan demo_room_file_plan() {
    RoomFilePlan plan = demo_room_plan();
    add_demo_effect_banks(plan);
    add_demo_chest(plan);
    return plan;
}

bool write_demo_room_files(const std::string& folder, std::string* error) {
    const std::pair<const char*, Bytes> files[] = {
        {"/RESOURCE/RESOURCE.003", build_phrase_table(demo_phrases())},
        {"/RESOURCE/RESOURCE.004", demo_lipsync_file()},
        // The demo room: no chapter's file list names it, so it stays in the
        // data folder of a partial installation too.
        {"/RESOURCE/DEMO.810", build_room_file(demo_room_file_plan())},
        {"/RESOURCE/DEMO.811", build_room_file(demo_close_up_plan())},
        {"/RESOURCE/DEMO.812", build_room_file(demo_story_room_plan())},
        {"/RESOURCE/RESOURCE.A10", build_room_file(room_a10_plan())},
        {"/RESOURCE/RESOURCE.C03", build_room_file(room_c03_plan())},
        {"/RESOURCE/RESOURCE.A08", build_room_file(room_a08_plan())},
    };
    for (const auto& [name, bytes] : files) {
        if (!write_file(folder + name, bytes)) {
            *error = "cannot write " + folder + name;
            return false;
        }
    }
    if (!write_room_a05(folder, error)) return false;
    if (!write_room_c02(folder, error)) return false;
    if (!write_room_c01(folder, error)) return false;
    if (!write_room_a09(folder, error)) return false;
    if (!write_chapter_a_walkthrough(folder, error)) return false;
    if (!write_room_c10(folder, error)) return false;
    return write_voice_archive(folder, error);
}

}  // namespace forge
