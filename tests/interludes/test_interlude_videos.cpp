// The chapter-I cut-scene players on small forged videos with the real
// frame counts: frame ranges, cues and lines in order, the sound calls,
// Esc over the video and over a held-frame line, skips, failed opens, the
// I18 hand-over, I14's chained lines and end wait, and I16's fade. The rooms
// that play them have their own tests (test_interlude_rooms.cpp).
#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/game_state.h"
#include "engine/gamma.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/video.h"
#include "engine/window.h"
#include "interludes/interlude_videos.h"
#include "scene/phrases.h"
#include "scene/speech.h"
#include "scene/video_cues.h"
#include "scene/video_speech.h"
#include "tests/engine/video_fixture.h"
#include "tools/forge/demo_interludes.h"
#include "tools/forge/phrases.h"
#include "tools/forge/sound.h"

namespace {

std::vector<std::string> lines;
std::function<void(const std::string&)> on_line;
void keep_line(const char* line) {
    lines.emplace_back(line);
    plat::headless::script_trace_line(line);
    if (on_line) on_line(line);
}

bool starts_with(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// The lines beginning with one of the heads, in order.
std::vector<std::string> lines_of(std::initializer_list<const char*> heads) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        for (const char* h : heads)
            if (starts_with(l, h)) {
                // A say line without its text.
                out.push_back(starts_with(l, "say ") ? l.substr(0, l.find(" \"")) : l);
                break;
            }
    return out;
}

int count_of(const std::string& line) { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }

size_t index_of(const std::string& line, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (starts_with(lines[i], line)) return i;
    return std::string::npos;
}

class InterludeVideos : public test::VideoTest {
   protected:
    void SetUp() override {
        VideoTest::SetUp();
        lines.clear();
        on_line = nullptr;
        set_trace_listener(keep_line);
    }
    void TearDown() override {
        on_line = nullptr;
        set_trace_listener(nullptr);
        close_lipsync_file();
        VideoTest::TearDown();
    }

    // The data of the interlude rooms: the two sections' lines, each voiced
    // with a tone of voice_ms; chapter 1's archives as large as the players
    // need (S01 entry 113 an endless stream's two seconds, 112 one of a
    // second); the four videos at 64 x 48 with their real frame counts, or
    // `frames` for one of them.
    void start(u16 room, u32 voice_ms = 1000, const char* short_video = nullptr, u32 frames = 0) {
        start_display("565");
        std::vector<forge::PhraseLine> phrases = forge::placeholder_phrases();
        forge::add_interlude_phrases(phrases);
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), forge::build_phrase_table(phrases)));
        std::vector<forge::LipsyncLine> voiced;
        for (u32 i = 0; i < phrases.size(); ++i) voiced.push_back({i, {}, {}});
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.004"), forge::build_lipsync_file(voiced)));
        auto tone = [](u32 ms) {
            return forge::build_wav_pcm(forge::make_tone(8000, 1, 8 * ms, 500.0f, 0.3f), 1, 8000, 8);
        };
        std::vector<forge::SoundEntry> voices(phrases.size(), {0, tone(voice_ms)});
        ASSERT_TRUE(forge::write_file(data("DATAA/DATAAA.000"), forge::build_sound_archive(voices)));
        std::vector<forge::SoundEntry> sounds(118, {0, tone(300)}), music(23, {0, tone(1000)});
        sounds[112] = {0, tone(1000)};
        sounds[113] = {0, tone(2000)};
        sounds[114] = {0, tone(2000)};
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S01"), forge::build_sound_archive(sounds)));
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.M01"), forge::build_sound_archive(music)));
        ASSERT_EQ(start_sound(), 1u);
        load_chapter_sound(1);
        close_lipsync_file();
        lipsync_file = std::fopen(data("RESOURCE/RESOURCE.004").c_str(), "rb");
        ASSERT_NE(lipsync_file, nullptr);
        ASSERT_EQ(std::fread(lipsync_table, 1, kLipsyncTableBytes, lipsync_file), kLipsyncTableBytes);
        lipsync_available = 1;
        ASSERT_TRUE(load_phrase_table());
        load_text_section(room);
        ASSERT_GT(text_section_lines, 0u);
        subtitle_mode = 1;
        ASSERT_TRUE(plat::start_timer(timer_callback));
        for (const forge::InterludeVideo& v : forge::kInterludeVideos) {
            forge::VideoPlan p = forge::interlude_video_plan(v);
            p.width = 64;
            p.height = 48;
            const bool short_one = short_video && std::strstr(v.name, short_video);
            ASSERT_TRUE(forge::write_file(data(v.name), forge::build_numbered_video(p, short_one ? frames : v.frames)));
        }
    }
    void remove_video(const char* name) { std::remove(data(std::string("DATAV/") + name).c_str()); }

    static bool no_sound_stream() {
        for (int c = 0; c < SOUND_STREAM_CHANNELS; ++c)
            if (sound_stream_handles[c].load()) return false;
        return true;
    }
    static void expect_closed(const char* what) {
        EXPECT_EQ(video_handles[0], nullptr) << what;
        EXPECT_EQ(video_playing, 0u) << what;
        EXPECT_EQ(menu_request, 0) << what;
    }
};

// --- frame ranges, cues, lines and sounds -------------------------------------

TEST_F(InterludeVideos, I13PlaysItsTwoStretchesWithTheHeldFrameDialogueBetween) {
    start(9010);
    play_video_i13();
    const std::vector<std::string> expected = {
        "sound sound 0 S113",
        "fade sound 0 0.3 5000",
        "video DATAVI13.001 1-1287",
        "cue 0 440", "say 1 0 0",
        "cue 1 576", "say 1 1 0",
        "cue 2 752", "say 1 0 1",
        "cue 3 796", "say 1 0 2",
        "cue 4 872", "say 1 1 1",
        "cue 5 977", "say 1 0 3",
        "cue 6 1116", "sound music 1 M22",
        "cue 7 1138", "say 1 0 4",
        "cue 8 1180", "say 1 0 5",
        // The held frame: six lines, each after the one before has ended.
        "say 1 1 2", "video line end 1287",
        "say 1 1 3", "video line end 1287",
        "say 1 0 6", "video line end 1287",
        "say 1 1 4", "video line end 1287",
        "say 1 0 7", "video line end 1287",
        "say 1 0 8", "video line end 1287",
        "fade sound 0 0 5000",
        "sound sound 1 S114",
        "fade sound 1 0.5 5000",
        "video DATAVI13.001 1287-1845",
        "cue 9 1700", "say 1 2 0",
        "cue 10 1723", "sound ui 0 S117",
    };
    // The held-frame lines' ends: only those between the stretches.
    std::vector<std::string> ends = lines_of(
        {"video DATAVI13", "sound sound", "sound music", "sound ui", "fade ", "cue ", "say ", "video line end"});
    const auto first_held = std::find(ends.begin(), ends.end(), "say 1 1 2");
    const auto second_stretch = std::find(ends.begin(), ends.end(), "video DATAVI13.001 1287-1845");
    std::vector<std::string> merged(ends.begin(), first_held);
    merged.erase(std::remove_if(merged.begin(), merged.end(),
                                [](const std::string& l) { return starts_with(l, "video line end"); }),
                 merged.end());
    merged.insert(merged.end(), first_held, second_stretch);
    for (auto it = second_stretch; it != ends.end(); ++it)
        if (!starts_with(*it, "video line end")) merged.push_back(*it);
    EXPECT_EQ(merged, expected);
    expect_closed("I13");
}

TEST_F(InterludeVideos, I14ChainsItsFirstFourLinesThenTimedCuesAndTheSoundAt1843) {
    start(9010);
    play_video_i14();
    std::vector<std::string> got =
        lines_of({"video DATAVI14", "sound sound", "sound music", "sound ui", "fade ", "cue ", "say "});
    const std::vector<std::string> expected = {
        "video DATAVI14.001 1-1925",
        "say 1 5 0", "say 1 6 0", "say 1 5 1", "say 1 6 1",
        "cue 0 678", "say 1 5 2",
        "cue 1 897", "say 1 6 2",
        "cue 2 967", "say 1 5 3",
        "cue 3 1067", "say 1 6 3", "fade voice 1 0 3000",
        "cue at 1843 1843", "sound sound 0 S112", "fade music 0 0 5000",
    };
    EXPECT_EQ(got, expected);
    expect_closed("I14");
    // The end wait lasted until the frame-1843 sound had played out.
    EXPECT_EQ(sound_stream_status(0), SOUND_STATUS_DONE);
    EXPECT_EQ(index_of("wait timeout"), std::string::npos);
}

TEST_F(InterludeVideos, I18PartOneLeavesItsVideoOpenForPartTwo) {
    start(9020);
    play_video_i18_part1();
    EXPECT_NE(video_handles[0], nullptr);
    EXPECT_EQ(video_playing, 1u);
    EXPECT_EQ(current_video_frame, 800u);
    play_video_i18_part2();
    const std::vector<std::string> expected = {
        "video DATAVI18.001 1-800",
        "cue 0 6", "say 1 0 1",
        "cue 1 358", "say 1 1 1",
        "cue 2 416", "say 1 0 2",
        "cue 3 753", "say 1 1 2",
        "cue 4 799",
        "video DATAVI18.001 816-1030",
        "cue 0 817", "say 1 0 3",
    };
    EXPECT_EQ(lines_of({"video DATAVI18", "cue ", "say "}), expected);
    EXPECT_EQ(current_video_frame, 1030u);
    expect_closed("I18");
}

TEST_F(InterludeVideos, I18PartTwoWithoutPartOnePlaysNothing) {
    start(9020);
    play_video_i18_part2();
    EXPECT_TRUE(lines_of({"video ", "say "}).empty());
    EXPECT_EQ(video_playing, 0u);
    // After a skipped part 1 neither.
    on_line = [](const std::string& l) {
        if (l == "cue 1 358") skip_flag = 1;
    };
    play_video_i18_part1();
    skip_flag = 0;
    lines.clear();
    play_video_i18_part2();
    EXPECT_TRUE(lines_of({"video ", "say "}).empty());
    expect_closed("part 2 after a skipped part 1");
}

TEST_F(InterludeVideos, I16SaysItsLineAndFadesToBlackAt2450ThenShowsFullBrightness) {
    start(9020);
    play_video_i16();
    const std::vector<std::string> expected = {
        "video DATAVI16.001 1-2512", "cue 0 190", "say 1 4 0", "cue at 2450 2450"};
    EXPECT_EQ(lines_of({"video DATAVI16", "cue ", "say "}), expected);
    EXPECT_EQ(fade_out_active, 0u);
    EXPECT_EQ(0, std::memcmp(current_gamma_ramp, restore_gamma_ramp, sizeof current_gamma_ramp));
    // The back buffer is black.
    const std::vector<u8> black(64 * 2, 0);
    EXPECT_EQ(back_row(84, 0, 64), black);
    expect_closed("I16");
}

TEST_F(InterludeVideos, I16EndingBeforeItsFadeLeavesTheScreenAndGammaAsTheyAre) {
    start(9020, 1000, "DATAVI16", 300);
    // A darker ramp set during the video (the player restores the gamma at
    // its start) stays: nothing is restored at the end without the fade.
    u16 ramp[3][256];
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) ramp[c][i] = static_cast<u16>(i * 128);
    on_line = [&](const std::string& l) {
        if (l == "cue 0 190") set_gamma_ramp(&ramp[0][0]);
    };
    play_video_i16();
    EXPECT_EQ(index_of("cue at"), std::string::npos);
    EXPECT_EQ(0, std::memcmp(current_gamma_ramp, ramp, sizeof ramp));
    // The last picture shown stays in the back buffer.
    EXPECT_NE(back_row(84, 0, 64), std::vector<u8>(64 * 2, 0));
    expect_closed("I16");
}

// --- Esc ------------------------------------------------------------------------

TEST_F(InterludeVideos, EscDuringAVideoDoesNotShortenIt) {
    start(9020);
    u32 stopped_at = 0;
    on_line = [&](const std::string& l) {
        // (Starting a line clears Esc: set after its say.)
        if (starts_with(l, "say 1 1 1 ")) {
            menu_request = 1;
            stopped_at = current_video_frame;
        }
    };
    play_video_i18_part1();
    const std::vector<std::string> videos = lines_of({"video DATAVI18"});
    ASSERT_EQ(videos.size(), 2u);
    // The call stops on the frame after the Esc; the next goes on from the
    // frame shown last, so that no frame is left out.
    const u32 restart = static_cast<u32>(std::stoul(videos[1].substr(std::strlen("video DATAVI18.001 "))));
    EXPECT_GE(restart, stopped_at);
    EXPECT_LE(restart, stopped_at + 1);
    EXPECT_EQ(videos[1], "video DATAVI18.001 " + std::to_string(restart) + "-800");
    EXPECT_EQ(current_video_frame, 800u);
    EXPECT_EQ(count_of("cue 4 799"), 1);
    EXPECT_EQ(menu_request, 0);
    close_video(&video_handles[0], "");
}

TEST_F(InterludeVideos, EscDuringAHeldFrameLineShowsTheFrameAgainAndResumesTheLine) {
    start(9010, 3000);
    int reshown = 0;
    bool armed = false;
    on_line = [&](const std::string& l) {
        if (starts_with(l, "say 1 1 3 ")) armed = true;
        // Esc cut the voice; the player shows the frame again and resumes it.
        if (armed && l == "video DATAVI13.001 1287-1287") {
            ++reshown;
            pause_voice_stream(1);
        }
    };
    // Esc a second into the second held line.
    std::string error;
    ASSERT_TRUE(plat::headless::load_script_text("until 200000 say 1 1 3\nwait 100\nkey esc\nwait 100000\nclose\n",
                                                 &error))
        << error;
    play_video_i13();
    EXPECT_EQ(reshown, 1);
    const size_t said = index_of("say 1 1 3");
    const size_t shown = index_of("video DATAVI13.001 1287-1287", said);
    const size_t ended = index_of("video line end", shown);
    const size_t next = index_of("say 1 0 6", said);
    ASSERT_NE(shown, std::string::npos);
    ASSERT_NE(ended, std::string::npos) << "the resumed line never ended";
    EXPECT_LT(ended, next);
    EXPECT_EQ(count_of("video DATAVI13.001 1287-1845"), 1) << "the video did not go on";
    EXPECT_FALSE(quit_requested.load());
}

// --- skip_flag and failed opens ---------------------------------------------------

struct PlayerRow {
    const char* name;
    void (*play)();
    u16 room;
    const char* skip_at;  // the trace line at which the skip is set
    const char* file;
};
const PlayerRow kPlayers[] = {
    {"I13", play_video_i13, 9010, "cue 2 752", "DATAVI13.001"},
    {"I14", play_video_i14, 9010, "cue 0 678", "DATAVI14.001"},
    {"I18 part 1", play_video_i18_part1, 9020, "cue 1 358", "DATAVI18.001"},
    {"I18 part 2", [] {
         play_video_i18_part1();
         play_video_i18_part2();
     },
     9020, "cue 0 817", "DATAVI18.001"},
    {"I16", play_video_i16, 9020, "cue 0 190", "DATAVI16.001"},
};

void PrintTo(const PlayerRow& row, std::ostream* os) { *os << row.name; }

class InterludePlayers : public InterludeVideos, public ::testing::WithParamInterface<PlayerRow> {};

TEST_P(InterludePlayers, ASkipEndsThePlayerWithItsVideoClosed) {
    const PlayerRow& row = GetParam();
    start(row.room);
    const std::string at = row.skip_at;
    on_line = [&](const std::string& l) {
        if (l == at) skip_flag = 1;
    };
    row.play();
    ASSERT_EQ(count_of(at), 1) << row.name;
    expect_closed(row.name);
    EXPECT_EQ(skip_flag, 1u);
    // Nothing after the skip: no later cue, no second stretch.
    const size_t skip = index_of(at);
    for (size_t i = skip + 1; i < lines.size(); ++i) {
        EXPECT_FALSE(starts_with(lines[i], "cue ")) << row.name << ": " << lines[i];
        EXPECT_FALSE(starts_with(lines[i], "video DATAV")) << row.name << ": " << lines[i];
    }
    if (std::string(row.name) == "I14") {
        EXPECT_TRUE(no_sound_stream());
    }
}

TEST_P(InterludePlayers, AFailedOpenPlaysNothingAndStartsNoSound) {
    const PlayerRow& row = GetParam();
    start(row.room);
    remove_video(row.file);
    cutscene_running = 1;
    row.play();
    EXPECT_EQ(video_playing, 0u) << row.name;
    EXPECT_EQ(video_handles[0], nullptr) << row.name;
    EXPECT_TRUE(no_sound_stream()) << row.name;
    EXPECT_TRUE(lines_of({"say ", "sound ", "cue "}).empty()) << row.name;
    EXPECT_EQ(cutscene_running, 1) << row.name;
    EXPECT_EQ(skip_flag, 0u) << row.name;
    EXPECT_NE(index_of(std::string("video DATAV\\") + row.file + ": "), std::string::npos) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Players, InterludePlayers, ::testing::ValuesIn(kPlayers),
                         [](const ::testing::TestParamInfo<PlayerRow>& info) {
                             std::string n = info.param.name;
                             n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
                             return n;
                         });

// --- I14's lines, event and end wait ------------------------------------------------

TEST_F(InterludeVideos, I14sFirstFourLinesNeverOverlapWithLongVoices) {
    start(9010, 5000);
    play_video_i14();
    // Each of the four starts only after the one before has ended.
    std::vector<std::string> got = lines_of({"say 1 5 0", "say 1 6 0", "say 1 5 1", "say 1 6 1", "video line end"});
    ASSERT_GE(got.size(), 8u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(starts_with(got[i], "video line end"), i % 2 == 1) << got[i];
}

TEST_F(InterludeVideos, AFrameEventFiresOnceWhenPlayingStartsAgainAtItsFrame) {
    start(9010);
    // Esc right at the event: the next play_video starts at that frame again.
    on_line = [](const std::string& l) {
        if (starts_with(l, "cue at 1843")) menu_request = 1;
    };
    play_video_i14();
    EXPECT_EQ(count_of("cue at 1843 1843"), 1);
    EXPECT_EQ(count_of("sound sound 0 S112"), 1);
    EXPECT_GE(lines_of({"video DATAVI14"}).size(), 2u);
}

TEST_F(InterludeVideos, I14sEndWaitWithNoStreamAndWithAnEndlessOne) {
    // The video ends before 1843: the frame-1843 sound never starts.
    start(9010, 1000, "DATAVI14", 100);
    play_video_i14();
    EXPECT_EQ(index_of("wait timeout"), std::string::npos);
    expect_closed("no stream");
    // I13's endless stream the last started: one pass and a second, then on.
    lines.clear();
    play_sound_stream(0, 113, 0, 0.3f);
    const u64 from = plat::headless::virtual_ms();
    play_video_i14();
    const std::vector<std::string> timeout = lines_of({"wait timeout"});
    ASSERT_EQ(timeout.size(), 1u);
    EXPECT_EQ(timeout[0], "wait timeout 3000");
    EXPECT_LT(plat::headless::virtual_ms() - from, 30000u);
    EXPECT_EQ(sound_stream_status(0), SOUND_STATUS_PLAYING);  // not skipped: kept
    expect_closed("endless stream");
}

TEST_F(InterludeVideos, I14sThreeSecondsOfBlackLeaveTheQuarterSecondCounterAlone) {
    start(9010, 1000, "DATAVI14", 20);
    // The counter wraps during the wait; it is measured from, never reset.
    quarter_second_count.store(65530);
    const u64 from = plat::headless::virtual_ms();
    u64 at_video = 0;
    u16 counter_at_video = 0;
    on_line = [&](const std::string& l) {
        if (starts_with(l, "video DATAVI14.001 1-")) {
            at_video = plat::headless::virtual_ms();
            counter_at_video = quarter_second_count.load();
        }
    };
    play_video_i14();
    EXPECT_GE(at_video - from, 2750u);
    EXPECT_LE(at_video - from, 3100u);
    EXPECT_GE(static_cast<u16>(counter_at_video - 65530), 12);
    EXPECT_LE(static_cast<u16>(counter_at_video - 65530), 13);
    // A skip ends the black at once, and the sound streams are closed.
    lines.clear();
    play_sound_stream(2, 112, 0, 0.5f);
    skip_flag = 1;
    const u64 skipped_from = plat::headless::virtual_ms();
    play_video_i14();
    EXPECT_LT(plat::headless::virtual_ms() - skipped_from, 100u);
    EXPECT_TRUE(no_sound_stream());
    expect_closed("skipped in the black");
}

}  // namespace
