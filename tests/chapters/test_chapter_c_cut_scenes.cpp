// Chapter C's cut-scene players on small forged videos (64 x 48): each
// player's runs, cues, lines (keys, colours, pans) and sounds in order; Esc
// neither shortening a run nor a held line; skips closing everything; the
// C37 set across room frames; failed opens of every file; the lip-sync
// records; and the mended faults: runs on short files, count waits that
// cannot be reached, the endless effect, half-opened sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chapters/c/cut_scenes.h"
#include "chapters/c/common_block.h"
#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/gamma.h"
#include "engine/present.h"
#include "engine/sound.h"
#include "engine/sound_fades.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "game/startup.h"
#include "platform/headless.h"
#include "scene/hooks.h"
#include "scene/phrases.h"
#include "scene/speech.h"
#include "scene/video_cues.h"
#include "scene/video_speech.h"
#include "tests/engine/video_fixture.h"
#include "tests/scene/speech_fixture.h"
#include "tools/forge/demo_chapter_c_videos.h"
#include "tools/forge/phrases.h"
#include "tools/forge/sound.h"

namespace {

// One kept trace line. The default for ms runs when listen builds the Event, so it holds the
// virtual time of the trace. The pan stays 0 unless a later trace line fills it in.
struct Event {
    std::string line;
    u32 frame;    // current_video_frame when it was traced
    u8 colour;    // other_speaker_colour at a line's start
    f32 pan = 0;  // the voice's pan, seen at the next event
    u64 ms = plat::headless::virtual_ms();
};
// Every kept trace line, in order. listen appends to it, the fixture's readers scan it, and SetUp
// and each case clear it. It is global because the listener is handed over as a plain function
// with no state of its own.
std::vector<Event> events;
// Set when the last kept event was a voice-1 line. Its pan is copied only when another trace line
// arrives, of any kind. If a "say 1 " line is the last thing traced, its pan stays 0.
bool pan_pending = false;

// Trace listener: keeps only lines that start with one of the heads below. The pan step runs
// first, so the pending pan lands on the line before the new one.
void listen(const char* line) {
    if (pan_pending && !events.empty()) {
        events.back().pan = voice_pan[1];
        pan_pending = false;
    }
    std::string l = line;
    // "fade " takes in both "fade effect" and "fade music", and "cue " takes in the "cue at N"
    // lines that the frame checks search for.
    for (const char* head : {"video DATAV", "video line end", "say 1 ", "sound effect", "sound sound", "sound music", "fade ", "cue "})
        if (l.rfind(head, 0) == 0) {
            // The line is cut before its first space-and-quote, so `say 1 26 6 "Satz."` is stored
            // as "say 1 26 6". If no space-and-quote is present, find returns npos and the whole
            // line is kept.
            events.push_back({l.substr(0, l.find(" \"")), current_video_frame, other_speaker_colour});
            // Only voice 1 lines wait for a pan, since said() reads only those and the pan comes
            // from voice_pan[1].
            pan_pending = l.rfind("say 1 ", 0) == 0;
        }
    // The bound of every test: a player that repeats a call for ever is
    // made to leave, and its test fails on what it did.
    if (events.size() > 40000 && !quit_requested.load()) {
        ADD_FAILURE() << "the player repeats itself: " << l;
        quit_requested.store(1);
    }
}

// A line as traced, with its colour and pan.
struct Line {
    // Phrase and variant as parsed from "say 1 <phrase> <variant>", with colour taken from
    // other_speaker_colour when the line was traced.
    u16 phrase;
    u8 variant, colour;
    f32 pan = 0.5f;
    // Floats are compared exactly, so an expected pan must be the very f32 the player sets, such
    // as 0.2f or 0.8f. The default 0.5f matches the value l() assumes.
    bool operator==(const Line& o) const {
        return phrase == o.phrase && variant == o.variant && colour == o.colour && pan == o.pan;
    }
};
// Lets gtest print a mismatched Line as its numbers instead of bytes.
std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << "(" << l.phrase << ", " << int(l.variant) << ") colour " << int(l.colour) << " pan " << l.pan;
}

// The phrase ids forged in SetUp use the same section: 301 * 100000 + phrase * 1000 + variant *
// 10.
constexpr u16 kRoom = 3010;  // lines of the room's section 301

// Each test forges the data files, starts the game headless and records the trace while a player
// runs. The order in SetUp matters: the files exist before they are loaded, and the listener is
// attached last, so set-up traces never reach events.
class ChapterCCutScenes : public test::VideoTest {
   protected:
    void SetUp() override {
        VideoTest::SetUp();
        std::vector<forge::PhraseLine> lines = forge::placeholder_phrases();
        // Variants 0 to 81 of each phrase the players use. For example, phrase 26 variant 6 gets
        // the id 30100000 + 26000 + 60 = 30126060. All are "Satz.", so every line is short unless
        // a test rewrites the table.
        for (u32 phrase : {0u, 18u, 26u, 30u, 39u, 50u, 80u, 90u})
            for (u32 variant = 0; variant < 82; ++variant)
                lines.push_back({static_cast<i32>(301 * 100000 + phrase * 1000 + variant * 10), "Satz."});
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), forge::build_phrase_table(lines)));
        // A fifth of a second of voice for every line.
        std::vector<forge::SoundEntry> voices(
            lines.size() + 64, {0, forge::build_wav_pcm(forge::make_tone(8000, 1, 1600, 500.0f, 0.3f), 1, 8000, 8)});
        ASSERT_TRUE(forge::write_file(data("DATAA/DATAAA.000"), forge::build_sound_archive(voices)));
        // A lip-sync track numbered for each phrase line. The tracks themselves are empty.
        std::vector<forge::LipsyncLine> tracks;
        for (u32 i = 0; i < lines.size(); ++i) tracks.push_back({i, {}, {}});
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.004"), forge::build_lipsync_file(tracks)));
        std::vector<forge::SoundEntry> music, sounds;
        // Fourteen music entries of 16000 samples at 8000 Hz, two seconds each, so indices M0 to
        // M13 exist, including M12 and M13 asserted for C31.
        for (u32 k = 0; k < 14; ++k)
            music.push_back({0, forge::build_wav_pcm(forge::make_tone(8000, 1, 16000, 200.0f, 0.3f), 1, 8000, 8)});
        forge::add_chapter_c_video_sounds(sounds);
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.M02"), forge::build_sound_archive(music)));
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S02"), forge::build_sound_archive(sounds)));
        start_game("565");
        // Cleared after start_game, so every test starts outside a cut-scene, with no skip and no
        // menu request.
        cutscene_running = 0;
        skip_flag = 0;
        menu_request = 0;
        load_chapter_sound(2);
        test::open_lipsync(data_root());
        ASSERT_TRUE(load_phrase_table());
        subtitle_mode = 1;
        room_id = kRoom;
        load_text_section(room_id);
        // The room size the C37 split view is checked against: x2 of 1024 and y2 of 600.
        room_width = 1024;
        room_height = 600;
        build_sin_cos_tables();
        events.clear();
        set_trace_listener(listen);
    }
    void TearDown() override {
        // Detached first, so nothing the base teardown traces is pushed into events.
        set_trace_listener(nullptr);
        close_lipsync_file();
        VideoTest::TearDown();
    }
    // A file of the set with the players' frame count, or another.
    void video(const char* name, u32 frames = 0) {
        if (frames == 0)
            for (const forge::ChapterCVideo& v : forge::kChapterCVideos)
                if (std::string(v.name) == name) frames = v.frames;
        ASSERT_GT(frames, 0u) << name;
        write_video(name, forge::build_chapter_c_video(name, frames, 64, 48));
    }
    void videos(std::initializer_list<const char*> names) {
        for (const char* n : names) video(n);
    }
    // Loads a headless input script. A parse error fails the test and prints the reason.
    static void script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(plat::headless::load_script_text(text, &error)) << error;
    }
    // Esc arrives after the given number of ticks of the headless clock.
    static void esc_at(u32 tick) { script("wait " + std::to_string(tick) + "\nkey esc\n"); }

    // The runs traced (a range, not a single frame), of files whose name holds `file`.
    static std::vector<std::string> runs(const char* file = "") {
        std::vector<std::string> out;
        for (const Event& e : events) {
            if (e.line.rfind("video DATAV", 0) != 0 || e.line.find(file) == std::string::npos) continue;
            const std::string range = e.line.substr(e.line.rfind(' ') + 1);
            const size_t dash = range.find('-');
            if (range.substr(0, dash) != range.substr(dash + 1)) out.push_back(e.line);
        }
        return out;
    }
    // The sscanf reads the bank too, but the head test above has already limited the lines to bank
    // 1. Lines that do not parse into three numbers are skipped.
    static std::vector<Line> said() {
        std::vector<Line> out;
        for (const Event& e : events) {
            if (e.line.rfind("say 1 ", 0) != 0) continue;
            unsigned bank, phrase, variant;
            if (std::sscanf(e.line.c_str(), "say %u %u %u", &bank, &phrase, &variant) != 3) continue;
            out.push_back({static_cast<u16>(phrase), static_cast<u8>(variant), e.colour, e.pan});
        }
        return out;
    }
    static std::vector<std::string> lines_of(const char* head) {
        std::vector<std::string> out;
        for (const Event& e : events)
            if (e.line.rfind(head, 0) == 0) out.push_back(e.line);
        return out;
    }
    // Sounds without the voice numbers of the effect voices.
    // The players' own sounds. Their waits also run the chapter's ambience,
    // which starts room 3010's loop (M5 on channel 0) once a wait has lasted
    // long enough; that loop is the ambience's, tested with it.
    static std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (const Event& e : events) {
            if (e.line == "sound music 0 M5") continue;
            if (e.line.rfind("sound effect", 0) == 0) out.push_back("effect " + e.line.substr(e.line.rfind(' ') + 1));
            if (e.line.rfind("sound sound", 0) == 0 || e.line.rfind("sound music", 0) == 0) out.push_back(e.line);
            if (e.line.rfind("fade effect", 0) == 0) {
                const std::string rest = e.line.substr(std::strlen("fade effect "));
                out.push_back("fade effect" + rest.substr(rest.find(' ')));
            }
            if (e.line.rfind("fade music", 0) == 0) out.push_back(e.line);
        }
        return out;
    }
    // Frame of the first matching event, or 0 if none matched. A 0 result cannot be told apart
    // from an event traced at frame 0.
    static u32 frame_of(const std::string& head) {
        for (const Event& e : events)
            if (e.line.rfind(head, 0) == 0) return e.frame;
        return 0;
    }
    // True when every video handle slot is empty.
    static bool all_closed() {
        return std::all_of(std::begin(video_handles), std::end(video_handles), [](VideoHandle h) { return !h; });
    }
};

// Short builder for expected lines. The pan defaults to 0.5f, the same default as Line.
Line l(u16 p, u8 v, u8 c, f32 pan = 0.5f) { return {p, v, c, pan}; }

// A line of a few seconds without voice.
std::string long_text() {
    std::string t;
    for (int i = 0; i < 12; ++i) t += "Ein langer Satz. ";
    return t;
}

// --- each player's runs, lines and sounds --------------------------------------------------------

TEST_F(ChapterCCutScenes, EachPlayerPlaysItsRunsLinesAndSounds) {
    // One player: the files it needs, and what it must trace. Runs are filtered by file, and lines
    // and sounds are compared as whole ordered vectors, so an extra, missing or reordered item
    // fails.
    struct Case {
        const char* name;
        std::vector<const char*> files;
        void (*play)();
        const char* file;  // the runs of this file
        std::vector<std::string> runs;
        std::vector<Line> lines;
        std::vector<std::string> sounds;
    } cases[] = {
        {"C28", {"DATAVC28.001"}, play_video_c28, "", {"video DATAVC28.001 1-784"}, {}, {}},
        {"C29", {"DATAVC29.001"}, play_video_c29, "", {"video DATAVC29.001 1-96"}, {}, {}},
        {"C29 dialogue",
         {"DATAVC29.001"},
         play_video_c29_dialogue,
         "",
         {"video DATAVC29.001 96-212"},
         {l(39, 8, 12), l(39, 9, 24)},
         {}},
        {"C30", {"DATAVC30.001"}, play_video_c30, "", {"video DATAVC30.001 1-335"}, {}, {"effect S54"}},
        {"C31",
         {"DATAVC31.000", "DATAVC31.001"},
         play_video_c31,
         "",
         {"video DATAVC31.001 1-166"},
         {l(0, 11, 31), l(0, 12, 12), l(0, 13, 31), l(0, 14, 12), l(0, 15, 24)},
         {"sound music 0 M12", "fade music 0 0.6 500", "sound music 1 M13"}},
        {"C32",
         {"DATAVC32.001"},
         play_video_c32,
         "",
         {"video DATAVC32.001 1-45", "video DATAVC32.001 45-61", "video DATAVC32.001 61-184",
          "video DATAVC32.001 184-218", "video DATAVC32.001 218-434"},
         {l(26, 5, 12), l(26, 6, 12), l(26, 7, 12), l(26, 8, 12), l(26, 9, 12), l(26, 10, 12), l(26, 11, 12),
          l(26, 12, 12)},
         {"effect S80", "sound sound 2 S245", "sound sound 2 S247", "sound sound 2 S248", "effect S81",
          "sound sound 2 S252", "effect S83", "effect S82", "sound sound 2 S249", "sound sound 2 S251",
          "sound sound 2 S250"}},
        {"C32 from 437",
         {"DATAVC32.001"},
         play_video_c32_from_437,
         "",
         {"video DATAVC32.001 437-601"},
         {l(30, 1, 12), l(30, 2, 12), l(30, 3, 12)},
         {"effect S86", "sound sound 2 S245", "sound sound 2 S247"}},
        {"C34", {"DATAVC34.001"}, play_video_c34, "", {"video DATAVC34.001 1-11"}, {l(0, 20, 12)}, {}},
        {"C36", {"DATAVC36.001"}, play_video_c36, "", {"video DATAVC36.001 1-13", "video DATAVC36.001 13-16"},
         {l(80, 67, 12), l(90, 67, 18)}, {}},
        {"C38", {"DATAVC38.001"}, play_video_c38, "", {"video DATAVC38.001 1-119"}, {}, {}},
        {"C39",
         {"DATAVC39.000", "DATAVC39.001", "DATAVC39.002"},
         play_video_c39,
         "C39.001",
         {"video DATAVC39.001 1-66", "video DATAVC39.001 67-148", "video DATAVC39.001 149-212",
          "video DATAVC39.001 223-278", "video DATAVC39.001 279-348", "video DATAVC39.001 349-376"},
         {l(18, 11, 33), l(18, 12, 33), l(18, 13, 33), l(18, 14, 33), l(18, 15, 33), l(18, 16, 33), l(18, 23, 22),
          l(18, 17, 12), l(18, 18, 33), l(18, 19, 12), l(18, 20, 33), l(18, 21, 12), l(18, 22, 33)},
         {}},
        {"C40", {"DATAVC40.001"}, play_video_c40, "", {"video DATAVC40.001 1-226"}, {l(0, 12, 12), l(0, 13, 12)}, {}},
    };
    // The cases share one game state. Files are forged before events is cleared, so only the
    // player's own trace is compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* f : c.files) video(f);
        events.clear();
        c.play();
        EXPECT_EQ(runs(c.file), c.runs);
        EXPECT_EQ(said(), c.lines);
        EXPECT_EQ(sounds(), c.sounds);
        // After a normal end, every player must leave the flags cleared, lip-sync off and every
        // handle closed.
        EXPECT_EQ(video_playing, 0u);
        EXPECT_EQ(menu_request, 0);
        EXPECT_EQ(skip_flag, 0u);
        EXPECT_EQ(cutscene_running, 0);
        EXPECT_EQ(video_lipsync_on, 0u);
        EXPECT_TRUE(all_closed());
        // Let a line still spoken end before the next player.
        while (other_speech_active) {
            update_video_speech(0);
            pump_frame();
        }
        stop_all_sound();
    }
}

TEST_F(ChapterCCutScenes, CuesFireAtTheirFramesOnce) {
    videos({"DATAVC30.001", "DATAVC40.001", "DATAVC32.001"});
    play_video_c30();
    // C30 fires exactly one cue, traced as "cue 0 330".
    EXPECT_EQ(lines_of("cue "), (std::vector<std::string>{"cue 0 330"}));
    events.clear();
    play_video_c40();
    std::vector<Event> says;
    for (const Event& e : events)
        if (e.line.rfind("say 1 ", 0) == 0) says.push_back(e);
    // C40's two lines come once frame 11 has been reached. The second one comes strictly after
    // that frame.
    ASSERT_EQ(says.size(), 2u);
    EXPECT_GE(says[0].frame, 11u);
    EXPECT_GT(says[1].frame, 11u);
    events.clear();
    play_video_c32();
    // Each frame event once, at its frame or the frame after.
    const std::pair<const char*, u32> at[] = {{"cue at 34 ", 34}, {"cue at 56 ", 56}, {"cue at 161 ", 161},
                                              {"cue at 330 ", 330}, {"cue at 360 ", 360}, {"cue at 382 ", 382},
                                              {"cue at 417 ", 417}};
    // Each cue must be traced once, within one frame of its mark. For "cue at 34 " any frame from
    // 33 to 35 passes both checks.
    for (const auto& [head, frame] : at) {
        EXPECT_EQ(lines_of(head).size(), 1u) << head;
        const u32 seen = frame_of(head);
        EXPECT_GE(seen + 1, frame) << head;
        EXPECT_LE(seen, frame + 1) << head;
    }
    // The held lines come at their runs' ends; the cue lines after their frames.
    for (const Event& e : events) {
        // Braces keep the EXPECT macros safe inside a bare if.
        if (e.line == "say 1 26 6") { EXPECT_EQ(e.frame, 45u); }
        if (e.line == "say 1 26 11") { EXPECT_GT(e.frame, 325u); }
        if (e.line == "say 1 26 12") { EXPECT_GT(e.frame, 414u); }
    }
}

TEST_F(ChapterCCutScenes, C31SaysTheOtherLineWhenTheBarkeeperHasSeenThePetAndFadesInFromBlack) {
    videos({"DATAVC31.000", "DATAVC31.001"});
    // This flag makes the last of the five lines variant 16 instead of the 15 that the main table
    // expects.
    c03_flags[1] = 1;
    // Music already playing on channel 0 lets the player's 3000 ms fade to 0 show up first in
    // sounds().
    play_music(0, 3, 0, 0.6f, 0.6f, 0);
    events.clear();
    play_video_c31();
    const std::vector<Line> lines = said();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], l(0, 16, 24));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"fade music 0 0 3000", "sound music 0 M12", "fade music 0 0.6 500",
                                                  "sound music 1 M13"}));
    EXPECT_EQ(fade_in_active, 0u);
    // After the fade-in from black, the gamma ramp must be back to the restore ramp byte for byte.
    EXPECT_EQ(0, std::memcmp(current_gamma_ramp, restore_gamma_ramp, sizeof current_gamma_ramp));
}

TEST_F(ChapterCCutScenes, C36SaysItsLinesByTheBooksPhotoAndGivesTheBandBack) {
    video("DATAVC36.001");
    // With the photo stage at 2, C36 says variants 69 instead of 67, and the order changes to
    // voice 90 before 80. The band height must be put back to 168 afterwards.
    c09_book_photo_stage = 2;
    bottom_band_height = 168;
    play_video_c36();
    EXPECT_EQ(said(), (std::vector<Line>{l(90, 69, 18), l(80, 69, 12)}));
    EXPECT_EQ(bottom_band_height, 168);
}

// --- the edge cases ---------------------------------------------------------------------------------

TEST_F(ChapterCCutScenes, C35HoldsFrame948UntilTheLineAndTheEleventhCountThenPlaysToTheEnd) {
    videos({"DATAVC35.000", "DATAVC35.001"});
    // Virtual time and wall time are both measured and reported as a property and a printout.
    // Neither is asserted, so a slow machine does not fail the test.
    const u64 virtual_start = plat::headless::virtual_ms();
    const auto wall_start = std::chrono::steady_clock::now();
    play_video_c35();
    const double wall_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    const double virtual_s = static_cast<double>(plat::headless::virtual_ms() - virtual_start) / 1000.0;
    RecordProperty("virtual_seconds_per_wall_second", std::to_string(virtual_s / wall_s));
    std::printf("C35: %.1f virtual s in %.2f wall s: %.1f virtual s per wall s\n", virtual_s, wall_s, virtual_s / wall_s);
    // Frames from 1780 to 1846 and from 2666 to 2731 have no run of C35.001 in the trace.
    EXPECT_EQ(runs("C35.001"),
              (std::vector<std::string>{"video DATAVC35.001 1-948", "video DATAVC35.001 948-1780",
                                        "video DATAVC35.001 1846-2329", "video DATAVC35.001 2329-2527",
                                        "video DATAVC35.001 2527-2666", "video DATAVC35.001 2731-2808"}));
    const std::vector<Line> lines = said();
    ASSERT_EQ(lines.size(), 45u);
    // The eleventh line (count 10) before the run past 948, the rows' pans and the player's own lines.
    EXPECT_EQ(lines[10], l(50, 21, 24));
    EXPECT_EQ(lines[11], l(50, 30, 39, 0.2f));
    EXPECT_EQ(lines[13], l(50, 32, 40, 0.8f));
    EXPECT_EQ(lines[18], l(50, 37, 12));
    EXPECT_EQ(lines[19], l(50, 38, 24));
    EXPECT_EQ(lines[20], l(50, 50, 24));
    EXPECT_EQ(lines[40], l(50, 77, 24));
    EXPECT_EQ(lines[41], l(50, 78, 12));
    EXPECT_EQ(lines[42], l(50, 79, 24));
    EXPECT_EQ(lines[43], l(50, 80, 12));
    EXPECT_EQ(lines[44], l(50, 81, 24));
    // Records the frame of the "say 1 50 21" line and checks that line (50, 30) comes only after
    // the run from 948 has been traced.
    u32 frame_948_line_end = 0, second_run = 0;
    for (const Event& e : events) {
        if (e.line == "say 1 50 21") frame_948_line_end = e.frame;
        if (e.line == "video DATAVC35.001 948-1780") second_run = 1;
        if (e.line == "say 1 50 30") { EXPECT_EQ(second_run, 1u); }
    }
    // The eleventh line is said after frame 495, while frame 948 is being held.
    EXPECT_GT(frame_948_line_end, 495u);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"effect S128", "effect S215", "effect S216", "fade effect 0 18000",
                                                  "effect S217"}));
    EXPECT_TRUE(all_closed());
}

TEST_F(ChapterCCutScenes, C39sTalkingLoopRestartsAtFrame1AndEndsWithTheLine) {
    videos({"DATAVC39.000", "DATAVC39.001", "DATAVC39.002"});
    // A long first line of the loop: three passes of its 40 frames at least.
    std::vector<forge::PhraseLine> lines = forge::placeholder_phrases();
    for (u32 phrase : {18u})
        for (u32 variant = 0; variant < 30; ++variant)
            lines.push_back({static_cast<i32>(301 * 100000 + phrase * 1000 + variant * 10),
                             variant == 12 ? long_text() : std::string("Satz.")});
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), forge::build_phrase_table(lines)));
    ASSERT_TRUE(load_phrase_table());
    load_text_section(room_id);
    subtitle_mode = 2;  // the lines timed by their letters
    play_video_c39();
    // One call of the talking loop on slot 2 for the long line, which lasts
    // more than the loop's 40 frames and ends with the loop back inside them.
    EXPECT_EQ(runs("C39.002").front(), "video DATAVC39.002 1-40");
    // said_at is the virtual time of the long line. end_frame keeps the frame of the last "video
    // line end" traced after it and before slot 1's run from 67 begins.
    u64 said_at = 0, next_run_at = 0;
    u32 end_frame = 0;
    for (const Event& e : events) {
        if (e.line == "say 1 18 12") said_at = e.ms;
        if (said_at && !next_run_at && e.line.rfind("video line end", 0) == 0) end_frame = e.frame;
        if (e.line == "video DATAVC39.001 67-148") next_run_at = e.ms;
    }
    ASSERT_GT(said_at, 0u);
    // 3 * 40 * 1000 / 15 is 8000 ms: three passes of the 40-frame loop at 15 frames a second.
    EXPECT_GT(next_run_at - said_at, 3u * 40 * 1000 / 15);
    EXPECT_GE(end_frame, 1u);
    EXPECT_LE(end_frame, 40u);
    // The loop ended with the line: slot 1 went on from 67.
    EXPECT_EQ(runs("C39.001")[1], "video DATAVC39.001 67-148");
    EXPECT_TRUE(all_closed());
}

// --- Esc and skips ---------------------------------------------------------------------------------

TEST_F(ChapterCCutScenes, EscDuringARunGoesOnFromTheCurrentFrameInEveryPlayer) {
    // The last frame is where each player's run must end, both before and after Esc.
    struct Case {
        const char* file;
        void (*play)();
        u32 last;
    } cases[] = {
        {"DATAVC28.001", play_video_c28, 784},
        {"DATAVC30.001", play_video_c30, 335},
        {"DATAVC38.001", play_video_c38, 119},
        {"DATAVC40.001", play_video_c40, 226},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        video(c.file);
        events.clear();
        // Esc at tick 300 lands inside the first run. The player must start a second call, not
        // leave.
        esc_at(300);
        c.play();
        const std::vector<std::string> r = runs();
        ASSERT_EQ(r.size(), 2u);
        // The second call starts where the first stopped, and the run ends at its last frame.
        const std::string second_start = r[1].substr(r[1].rfind(' ') + 1, r[1].find('-') - r[1].rfind(' ') - 1);
        EXPECT_GE(std::stoul(second_start), 30u);
        EXPECT_LE(std::stoul(second_start), 60u);
        EXPECT_EQ(r[0].substr(r[0].find('-') + 1), std::to_string(c.last));
        EXPECT_EQ(r[1].substr(r[1].find('-') + 1), std::to_string(c.last));
        EXPECT_EQ(current_video_frame, c.last);
        // Esc during a run must not open a menu.
        EXPECT_EQ(menu_request, 0);
    }
}

TEST_F(ChapterCCutScenes, EscDuringAHeldLineShowsTheFrameAgainAndResumesTheLine) {
    video("DATAVC34.001");
    std::vector<forge::PhraseLine> lines = forge::placeholder_phrases();
    // Only (0, 20) is given the long text: id 30100000 + 0 + 200 = 30100200. Every other line
    // keeps its placeholder.
    lines.push_back({301 * 100000 + 0 * 1000 + 20 * 10, long_text()});
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), forge::build_phrase_table(lines)));
    ASSERT_TRUE(load_phrase_table());
    load_text_section(room_id);
    subtitle_mode = 2;  // the line timed by its letters
    // Frames 1-11 take about 70 ticks; the Esc comes during the line.
    esc_at(150);
    play_video_c34();
    // Unlike runs(), this list keeps held single frames, so "11-11" shows once while the line is
    // held and again after Esc.
    std::vector<std::string> shown;
    for (const Event& e : events)
        if (e.line.rfind("video DATAV", 0) == 0) shown.push_back(e.line);
    // The run, the held frame, and the same frame again after Esc.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1], "video DATAVC34.001 11-11");
    EXPECT_EQ(shown[2], "video DATAVC34.001 11-11");
    EXPECT_EQ(said().size(), 1u);
    // Still one line said, and it has ended when the player returns.
    EXPECT_EQ(other_speech_active, 0);
}

TEST_F(ChapterCCutScenes, ASkipClosesEveryPlayerAndLeavesNoFadeIn) {
    // The tick places Esc either inside a line or inside a run. C31 gets both cases.
    struct Case {
        const char* name;
        std::vector<const char*> files;
        void (*play)();
        u32 tick;
    } cases[] = {
        {"C28", {"DATAVC28.001"}, play_video_c28, 100},
        {"C29", {"DATAVC29.001"}, play_video_c29_dialogue, 20},
        {"C30", {"DATAVC30.001"}, play_video_c30, 100},
        {"C31 during the first line", {"DATAVC31.000", "DATAVC31.001"}, play_video_c31, 10},
        {"C31 in its run", {"DATAVC31.000", "DATAVC31.001"}, play_video_c31, 2000},
        {"C32", {"DATAVC32.001"}, play_video_c32, 300},
        {"C32 from 437", {"DATAVC32.001"}, play_video_c32_from_437, 300},
        {"C34", {"DATAVC34.001"}, play_video_c34, 30},
        {"C35", {"DATAVC35.000", "DATAVC35.001"}, play_video_c35, 3000},
        {"C36", {"DATAVC36.001"}, play_video_c36, 120},
        {"C38", {"DATAVC38.001"}, play_video_c38, 100},
        {"C39", {"DATAVC39.000", "DATAVC39.001", "DATAVC39.002"}, play_video_c39, 3000},
        {"C40", {"DATAVC40.001"}, play_video_c40, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* f : c.files) video(f);
        skip_flag = 0;
        script("wait " + std::to_string(c.tick) + "\nkey esc\n");
        // The C32 players are cut-scenes of their own; the others are run inside one.
        cutscene_running = 1;
        const u64 start = plat::headless::virtual_ms();
        c.play();
        // A skipped player must return within 120 s of virtual time.
        EXPECT_LT(plat::headless::virtual_ms() - start, 120000u);
        EXPECT_TRUE(all_closed());
        EXPECT_EQ(video_playing, 0u);
        EXPECT_EQ(fade_in_active, 0u);
        if (std::string(c.name).rfind("C31", 0) == 0) {
            EXPECT_EQ(0, std::memcmp(current_gamma_ramp, restore_gamma_ramp, sizeof current_gamma_ramp));
        }
        cutscene_running = 0;
        skip_flag = 0;
        // Speech left over from the skip is pushed on with update_video_speech(1) and a latched
        // click each frame until it stops.
        while (other_speech_active) {
            update_video_speech(1);
            left_click_latch = 1;
            pump_frame();
        }
        stop_all_sound();
    }
}

// --- the C37 set --------------------------------------------------------------------------------------

TEST_F(ChapterCCutScenes, TheC37SetStaysOpenAcrossRoomFramesAndClosesTheSecondFileFirst) {
    videos({"DATAVC37.000", "DATAVC37.001"});
    // Opening leaves the set open and not playing, with C37's lip-sync set-up as its redraw hook,
    // slot 1 current and the split view covering the full 1024 x 600 room.
    open_video_c37_redrawn();
    EXPECT_EQ(video_set_open, 1);
    EXPECT_EQ(video_playing, 0u);
    EXPECT_EQ(video_redraw_hook, set_lipsync_regions_c37);
    EXPECT_EQ(current_video_slot, 1);
    EXPECT_EQ(split_view_source_rect.x2, 1024);
    EXPECT_EQ(split_view_target_rect.y2, 600);
    // Room frames between calls must not close either handle.
    for (int i = 0; i < 20; ++i) pump_frame();  // room frames
    ASSERT_NE(video_handles[0], nullptr);
    ASSERT_NE(video_handles[1], nullptr);
    // Esc during this run lets it finish at 151 with one cue and one effect.
    esc_at(20);
    play_video_c37_redrawn_79_151();
    EXPECT_EQ(current_video_frame, 151u);
    EXPECT_EQ(menu_request, 0);
    EXPECT_EQ(video_playing, 0u);
    EXPECT_EQ(lines_of("cue "), (std::vector<std::string>{"cue 0 110"}));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"effect S128"}));
    events.clear();
    // The first call traces the run 30-39. The call at 39 has nothing new to show and traces only
    // the held frame "39-39".
    play_video_c37_redrawn_to_39(30);
    play_video_c37_redrawn_to_39(39);
    EXPECT_EQ(runs(), (std::vector<std::string>{"video DATAVC37.001 30-39"}));
    EXPECT_EQ(lines_of("video DATAVC37.001 39-39").size(), 1u);
    // The set's runs test no skip: the one whose callback stops on it ends
    // after a call that showed nothing new, the other plays through.
    skip_flag = 1;
    play_video_c37_redrawn_to_39(1);
    EXPECT_LT(current_video_frame, 39u);
    play_video_c37_redrawn_79_151();
    skip_flag = 0;
    EXPECT_EQ(current_video_frame, 151u);
    ASSERT_NE(video_handles[1], nullptr);
    close_video_c37();
    EXPECT_EQ(video_set_open, 0);
    EXPECT_TRUE(all_closed());
}

// --- failed opens -------------------------------------------------------------------------------------

TEST_F(ChapterCCutScenes, AFailedOpenOfAnyFilePlaysNothingAndLeavesTheFlags) {
    // Each case is repeated once per file, with that file missing.
    struct Case {
        const char* name;
        std::vector<const char*> files;
        void (*play)();
    } cases[] = {
        {"C28", {"DATAVC28.001"}, play_video_c28},
        {"C29", {"DATAVC29.001"}, play_video_c29},
        {"C29 dialogue", {"DATAVC29.001"}, play_video_c29_dialogue},
        {"C30", {"DATAVC30.001"}, play_video_c30},
        {"C31", {"DATAVC31.000", "DATAVC31.001"}, play_video_c31},
        {"C32", {"DATAVC32.001"}, play_video_c32},
        {"C32 from 437", {"DATAVC32.001"}, play_video_c32_from_437},
        {"C34", {"DATAVC34.001"}, play_video_c34},
        {"C35", {"DATAVC35.000", "DATAVC35.001"}, play_video_c35},
        {"C36", {"DATAVC36.001"}, play_video_c36},
        {"C37", {"DATAVC37.000", "DATAVC37.001"}, open_video_c37_redrawn},
        {"C38", {"DATAVC38.001"}, play_video_c38},
        {"C39", {"DATAVC39.000", "DATAVC39.001", "DATAVC39.002"}, play_video_c39},
        {"C40", {"DATAVC40.001"}, play_video_c40},
    };
    for (const Case& c : cases) {
        for (size_t missing = 0; missing < c.files.size(); ++missing) {
            SCOPED_TRACE(std::string(c.name) + " without " + c.files[missing]);
            // The whole DATAV folder is removed, then every other file is forged with 12 frames,
            // so only the missing file can make the open fail.
            std::filesystem::remove_all(data("DATAV"));
            for (size_t i = 0; i < c.files.size(); ++i)
                if (i != missing) video(c.files[i], 12);
            // Flags all 0 and then all 1: a failed open must play nothing and leave each flag as
            // it found it, whatever it was.
            for (u32 flags : {0u, 1u}) {
                video_playing = flags;
                cutscene_running = static_cast<u8>(flags);
                skip_flag = flags;
                video_set_open = static_cast<u8>(flags);
                events.clear();
                c.play();
                EXPECT_TRUE(runs().empty());
                EXPECT_TRUE(said().empty());
                EXPECT_TRUE(all_closed());
                EXPECT_EQ(video_playing, flags);
                EXPECT_EQ(cutscene_running, flags);
                EXPECT_EQ(skip_flag, flags);
                EXPECT_EQ(video_set_open, flags);
            }
        }
    }
}

// --- the lip-sync records -------------------------------------------------------------------------------

TEST_F(ChapterCCutScenes, TheLipsyncSetUpsStoreTheirRecordsFieldByField) {
    // One record's expected mouth and eye rectangles, video slot and base frame, checked after its
    // set-up runs.
    struct Record {
        void (*set_up)();
        int record;
        VideoRect mouth, eye;
        u16 slot, base;
    } records[] = {
        {set_lipsync_regions_c31, 0, {563, 80, 651, 154}, {0, 0, 0, 0}, 0, 1},
        {set_lipsync_regions_c35, 0, {393, 302, 689, 577}, {415, 216, 585, 289}, 0, 1},
        {set_lipsync_regions_c35, 1, {771, 225, 791, 244}, {0, 0, 0, 0}, 0, 67},
        {set_lipsync_regions_c35, 2, {369, 242, 387, 259}, {369, 232, 379, 240}, 0, 67},
        {set_lipsync_regions_c37, 0, {120, 334, 305, 450}, {227, 245, 298, 295}, 0, 1},
        {set_lipsync_regions_c37, 1, {120, 296, 300, 450}, {227, 245, 298, 295}, 0, 67},
        {set_lipsync_regions_c37, 2, {340, 265, 550, 545}, {460, 215, 535, 264}, 0, 133},
        {set_lipsync_regions_c39, 0, {408, 146, 463, 185}, {409, 134, 443, 145}, 0, 1},
    };
    auto same = [](VideoRect a, VideoRect b) { return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2; };
    for (const Record& r : records) {
        SCOPED_TRACE(r.record);
        // Filling with 0x5A shows any byte a set-up writes. Record 3's base frame must still read
        // 0x5A5A.
        std::memset(lipsync_regions, 0x5A, sizeof lipsync_regions);
        // The speaker index is set to 7 to check that no set-up changes it.
        lipsync_region_index = 7;
        r.set_up();
        const LipsyncRegion& got = lipsync_regions[r.record];
        EXPECT_TRUE(same(got.mouth_rect, r.mouth));
        EXPECT_TRUE(same(got.eye_rect, r.eye));
        EXPECT_EQ(got.video_slot, r.slot);
        EXPECT_EQ(got.base_frame, r.base);
        // Nothing else: the record after the set and the speaker in use stay.
        EXPECT_EQ(lipsync_regions[3].base_frame, 0x5A5A);
        EXPECT_EQ(lipsync_region_index, 7);
    }
}

// --- the forged set -----------------------------------------------------------------------------------

TEST_F(ChapterCCutScenes, TheForgedVideosShowTheMouthsEyesAndFacesWhereTheRegionsLie) {
    // Seventeen forged files, none of them with C33 in the name.
    ASSERT_EQ(forge::kChapterCVideoCount, 17u);
    for (const forge::ChapterCVideo& v : forge::kChapterCVideos) EXPECT_EQ(std::string(v.name).find("C33"), std::string::npos);
    struct Case {
        const char* name;
        u32 frames, frame;
        // The frame is the record's base plus an offset. For example, 67 + 3 is the fourth frame
        // of C37's second record.
        int x, y;  // a point of the region's mouth or eye rectangle
        forge::Rgba colour;
    } cases[] = {
        {"DATAVC37.000", 138, 67 + 3, 200, 400, forge::chapter_c_mouth_colour(3)},
        {"DATAVC37.000", 138, 133 + 5, 500, 240, forge::chapter_c_eye_colour(5)},
        {"DATAVC35.000", 72, 1 + 2, 500, 400, forge::chapter_c_mouth_colour(2)},
        {"DATAVC31.000", 6, 1 + 4, 600, 100, forge::chapter_c_mouth_colour(4)},
        {"DATAVC39.000", 6, 1 + 1, 420, 140, forge::chapter_c_eye_colour(1)},
        {"DATAVC37.001", 151, 78, 200, 400, {210, 160, 120, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " frame " + std::to_string(c.frame));
        // Forged at the full 1024 x 600 here, so the region coordinates from the records fall
        // inside the picture.
        const std::string name = write_video(c.name, forge::build_chapter_c_video(c.name, c.frames, 1024, 600));
        std::string error;
        auto video = media::Video::open(plat::resolve_data_path(name.c_str()), {}, &error);
        ASSERT_TRUE(video) << error;
        EXPECT_EQ(video->frame_count(), c.frames);
        EXPECT_EQ(video->width(), 1024u);
        EXPECT_EQ(video->height(), 600u);
        // The decoding below assumes a 16-bit display.
        ASSERT_EQ(display_bpp, 16);
        const std::vector<u8> px = expected_frame(name, c.frame).row(c.y, c.x, 1);
        // The pixel is RGB565, little-endian. 0xFFFF would give r 248, g 252, b 248, and each
        // channel may differ from the colour by up to 24.
        const u16 v = static_cast<u16>(px[0] | px[1] << 8);
        const int r = (v >> 11) << 3, g = ((v >> 5) & 63) << 2, b = (v & 31) << 3;
        EXPECT_NEAR(r, c.colour.r, 24);
        EXPECT_NEAR(g, c.colour.g, 24);
        EXPECT_NEAR(b, c.colour.b, 24);
    }
    // The sound entries: up to 252, the loop longer than the effects.
    std::vector<forge::SoundEntry> sounds;
    forge::add_chapter_c_video_sounds(sounds);
    // Entries 0 to 252. Entry 216, the loop, is more than four times entry 54, and 245 to 252 are
    // each longer than effect 80.
    ASSERT_EQ(sounds.size(), 253u);
    EXPECT_GT(sounds[216].data.size(), 4 * sounds[54].data.size());
    for (u32 e = 245; e <= 252; ++e) EXPECT_GT(sounds[e].data.size(), sounds[80].data.size());
}

// --- the mended faults ------------------------------------------------------------------------------------

TEST_F(ChapterCCutScenes, RunsOnAShortFileEndAtItsLastFrameAndCountWaitsThatCannotBeReachedEnd) {
    // A 500-frame C35: the run to 948 ends at 500 with only the first lines
    // said; every later run has nothing left to show.
    video("DATAVC35.000");
    // 500 frames, short of the 948 the first run aims for.
    video("DATAVC35.001", 500);
    const u64 start = plat::headless::virtual_ms();
    play_video_c35();
    // Count waits that can never be reached must still let the player return within 120 s of
    // virtual time.
    EXPECT_LT(plat::headless::virtual_ms() - start, 120000u);
    EXPECT_EQ(runs("C35.001").front(), "video DATAVC35.001 1-500");
    // Frame 500 held while the lines of counts 2-10 (past 495) are said, up
    // to the eleventh count; the rows past 500 never come; the player's own
    // lines do.
    const std::vector<Line> lines = said();
    // Only 15 lines: the first eleven, then the player's own 37, 38, 78 and 79.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[10], l(50, 21, 24));
    EXPECT_EQ(lines[11], l(50, 37, 12));
    EXPECT_EQ(lines[12], l(50, 38, 24));
    EXPECT_EQ(lines[13], l(50, 78, 12));
    EXPECT_EQ(lines[14], l(50, 79, 24));
    for (const Event& e : events)
        if (e.line == "say 1 50 21") { EXPECT_EQ(e.frame, 500u); }
    EXPECT_TRUE(all_closed());
    EXPECT_EQ(video_playing, 0u);
    // Short single files too.
    video("DATAVC28.001", 50);
    events.clear();
    play_video_c28();
    EXPECT_EQ(runs(), (std::vector<std::string>{"video DATAVC28.001 1-50"}));
}

TEST_F(ChapterCCutScenes, ASkipBetweenLines29And31StopsTheEndlessEffect) {
    videos({"DATAVC35.000", "DATAVC35.001"});
    // Skip once line 30 (count 30) has begun.
    bool armed = true;
    // The listener must be a lambda with no captures, so it reaches the flag through a static
    // pointer set just before it is installed.
    static bool* arm = nullptr;
    arm = &armed;
    set_trace_listener([](const char* line) {
        listen(line);
        // Skip is set once, when "say 1 50 61" is traced. After that the flag is cleared, so later
        // lines pass through untouched.
        if (*arm && std::string(line).rfind("say 1 50 61", 0) == 0) {
            skip_flag = 1;
            *arm = false;
        }
    });
    cutscene_running = 1;
    play_video_c35();
    cutscene_running = 0;
    skip_flag = 0;
    // Only the first three effects are started. Neither the fade nor S217 follows the skip.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"effect S128", "effect S215", "effect S216"}));
    // No effect voice still holding entry 216 may be playing after the player returns.
    for (int v = 0; v < EFFECT_VOICES; ++v)
        if (effect_entry[v] == 216) { EXPECT_NE(effect_status(static_cast<u8>(v)), SOUND_STATUS_PLAYING) << v; }
    EXPECT_TRUE(all_closed());
}

}  // namespace
