// Chapter A's ambience tick, seeded: the loop chosen per room group, the
// gaps, no new loop while one plays, none taken for ended while a load's
// chapter check runs, the one-shots' entries and places per room group, the
// sample tick on the 250 ms tick only, and nothing placed before any room.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chapters/a/ambience.h"
#include "chapters/ambience.h"
#include "engine/game_state.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "game/startup.h"
#include "media/audio/mixer.h"
#include "tests/support/sound_fixture.h"
#include "tools/forge/demo_chapter_a.h"

namespace {

struct Played {
    std::string kind;  // "music" or "effect"
    int channel;
    int entry;
    f32 x, y, z;  // effects
};
std::vector<Played> played;

void listen(const char* line) {
    char kind[16] = {};
    int channel = 0, entry = 0;
    char letter = 0;
    if (std::sscanf(line, "sound %15s %d %c%d", kind, &channel, &letter, &entry) != 4) return;
    Played p{kind, channel, entry, 0, 0, 0};
    if (p.kind == "effect" && channel >= 0 && channel < EFFECT_VOICES)
        media::sample_3d_position(effect_samples[channel], &p.x, &p.y, &p.z);
    if (p.kind == "music" || p.kind == "effect") played.push_back(p);
}

class ChapterAAmbience : public test::SoundTest {
   protected:
    void SetUp() override {
        SoundTest::SetUp();
        // Chapter A's archives: loops of four seconds, sounds of half a second.
        std::vector<forge::SoundEntry> music, sounds;
        forge::add_chapter_a_sounds(music, sounds);
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.M01"), forge::build_sound_archive(music)));
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S01"), forge::build_sound_archive(sounds)));
        ASSERT_EQ(start_sound(), 1u);
        load_chapter_sound(1);
        build_sin_cos_tables();
        room_width = 1000;
        room_height = 600;
        room_id = 1050;
        chapter_check_flag = 0;
        ambience_countdown = 0;
        played.clear();
        set_trace_listener(listen);
    }
    void TearDown() override {
        set_trace_listener(nullptr);
        SoundTest::TearDown();
    }
    // One 250 ms tick of the ambience, as the timer gives it.
    static void tick() {
        tick_flag_250ms_a.store(2);
        chapter_a_ambience_tick();
    }
    // The effect voices free again, so that the next one-shot finds one.
    static void end_effects() {
        for (media::Sample* s : effect_samples)
            if (s) media::end_sample(s);
    }
    static std::vector<Played> of(const char* kind) {
        std::vector<Played> out;
        for (const Played& p : played)
            if (p.kind == kind) out.push_back(p);
        return out;
    }
};

// Seeds the generator so that its next numbers pass the tests in order.
void force(std::initializer_list<std::function<bool(int)>> draws) {
    for (u32 seed = 1; seed < 4000000; ++seed) {
        game_srand(seed);
        bool ok = true;
        for (const auto& d : draws) ok = ok && d(game_rand());
        if (ok) {
            game_srand(seed);
            return;
        }
    }
    FAIL() << "no seed found";
}
auto no_one_shot = [](int r) { return r % 40 != 0; };
auto one_shot = [](int r) { return r % 40 == 0; };
auto any = [](int) { return true; };

TEST_F(ChapterAAmbience, TheLoopOfEachRoomGroup) {
    struct Case {
        u16 room;
        int channel;
        int entry;  // -1: 0-4 by rand
    } cases[] = {{1080, 1, 6}, {1100, 1, 6}, {1104, 1, 6}, {1090, 1, 7}, {1050, 0, -1}, {1110, 0, -1}, {8100, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        room_id = c.room;
        stop_all_sound();
        current_music_channel = previous_music_channel = 255;
        ambience_countdown = 0;
        played.clear();
        force({[](int r) { return r % 5 == 3; }, no_one_shot});
        tick();
        std::vector<Played> music = of("music");
        ASSERT_EQ(music.size(), 1u);
        EXPECT_EQ(music[0].channel, c.channel);
        EXPECT_EQ(music[0].entry, c.entry < 0 ? 3 : c.entry);
        EXPECT_EQ(current_music_channel, c.channel);
        EXPECT_EQ(ambience_countdown, 65535);
        EXPECT_EQ(tick_flag_250ms_a.load(), 1);
    }
}

TEST_F(ChapterAAmbience, TheEntryIsDrawnAgainWhileItRepeatsThePreviousChannelsPiece) {
    // Music on channel 1 (entry 2), then on channel 0: channel 1 is the
    // previous one; the loop then ends.
    play_music(1, 2, 1, 0.5f, 0.5f, 0);
    play_music(0, 4, 1, 0.5f, 0.5f, 0);
    ASSERT_EQ(previous_music_channel, 1);
    current_music_channel = 255;
    played.clear();
    force({[](int r) { return r % 5 == 2; }, [](int r) { return r % 5 == 2; }, [](int r) { return r % 5 == 0; },
           no_one_shot});
    tick();
    ASSERT_EQ(of("music").size(), 1u);
    EXPECT_EQ(of("music")[0].entry, 0);
    // Without a previous channel the first draw stands, whatever it is.
    stop_all_sound();
    current_music_channel = previous_music_channel = 255;
    ambience_countdown = 0;
    played.clear();
    force({[](int r) { return r % 5 == 4; }, no_one_shot});
    tick();
    EXPECT_EQ(of("music")[0].entry, 4);
}

TEST_F(ChapterAAmbience, GapsOfThirtyToOneHundredTwentySecondsThenTheNextLoop) {
    const u16 gaps[4] = {120, 240, 360, 480};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        current_music_channel = 255;
        ambience_countdown = 65535;
        force({[k](int r) { return (r & 3) == k; }, no_one_shot});
        tick();
        EXPECT_EQ(ambience_countdown, gaps[k]);
    }
    // The gap counts down one a tick, and at 0 the next loop starts.
    ambience_countdown = 2;
    played.clear();
    for (int i = 0; i < 2; ++i) {
        force({no_one_shot});
        tick();
    }
    EXPECT_EQ(ambience_countdown, 0);
    EXPECT_TRUE(of("music").empty());
    force({any, no_one_shot});
    tick();
    EXPECT_EQ(of("music").size(), 1u);
}

TEST_F(ChapterAAmbience, NoNewLoopWhileOnePlaysAndNoneEndedDuringTheChapterCheck) {
    force({any, no_one_shot});
    tick();
    ASSERT_EQ(of("music").size(), 1u);
    const u8 channel = current_music_channel;
    ASSERT_EQ(channel, 0);
    // Two seconds of ticks: the four-second loop plays on.
    for (int i = 0; i < 8; ++i) {
        ticks(25);
        tick();
    }
    EXPECT_EQ(of("music").size(), 1u);
    EXPECT_EQ(current_music_channel, channel);
    EXPECT_EQ(ambience_countdown, 65535);
    // The loop ends during a load's chapter check: it is not taken for ended.
    ticks(400);
    ASSERT_EQ(media::stream_status(music_stream_handles[channel].load()), SOUND_STATUS_DONE);
    chapter_check_flag = 1;
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(current_music_channel, channel);
    EXPECT_EQ(ambience_countdown, 65535);
    chapter_check_flag = 0;
    tick();
    EXPECT_EQ(current_music_channel, 255);
    EXPECT_EQ(ambience_countdown, 65535);
    // Then the gap is chosen.
    force({[](int r) { return (r & 3) == 0; }, no_one_shot});
    tick();
    EXPECT_EQ(ambience_countdown, 120);
    EXPECT_EQ(of("music").size(), 1u);
}

TEST_F(ChapterAAmbience, ATickWithoutTheFlagDoesNothingAndDrawsNothing) {
    tick_flag_250ms_a.store(1);
    game_srand(77);
    chapter_a_ambience_tick();
    chapter_a_sample_tick();
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(ambience_countdown, 0);
    const int next = game_rand();
    game_srand(77);
    EXPECT_EQ(next, game_rand());
}

// Every one-shot over many seeded ticks, in each room group: its entry and
// the group's placement.
TEST_F(ChapterAAmbience, OneShotsAreEntries0To21PlacedByTheRoomGroup) {
    struct Case {
        u16 room;
        const char* rule;
    } cases[] = {{1050, "sign"}, {1111, "sign"}, {1080, "ring"}, {1090, "far"}, {1100, "above"}, {8100, "plain"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        room_id = c.room;
        played.clear();
        game_srand(c.room);
        // The loops stay out of it: a channel counts as playing while the
        // chapter check runs.
        current_music_channel = 2;
        chapter_check_flag = 1;
        for (int i = 0; i < 4000; ++i) {
            tick();
            end_effects();
        }
        std::vector<Played> effects = of("effect");
        ASSERT_GT(effects.size(), 50u);
        int low = 21, high = 0, positive = 0;
        for (const Played& e : effects) {
            low = std::min(low, e.entry);
            high = std::max(high, e.entry);
            std::string rule = c.rule;
            bool wide = e.x >= -200.0f && e.x < 1200.0f;
            bool row = e.entry < 17 ? e.y >= 0.0f && e.y < 600.0f : e.y == 0.0f;
            if (rule == "sign") {
                EXPECT_TRUE(wide && row);
                EXPECT_TRUE(std::fabs(e.z) >= 400.0f && std::fabs(e.z) < 800.0f) << e.z;
                positive += e.z > 0;
            } else if (rule == "ring") {
                f32 r = std::sqrt(e.x * e.x + e.y * e.y);
                EXPECT_TRUE(r >= 599.0f && r < 6601.0f) << r;
                EXPECT_GE(e.y, -0.01f);
                if (e.entry < 17)
                    EXPECT_TRUE(e.z >= -600.0f && e.z < 400.0f) << e.z;
                else
                    EXPECT_EQ(e.z, 400.0f);
            } else if (rule == "far") {
                EXPECT_TRUE(wide);
                EXPECT_EQ(e.y, -3000.0f);
                EXPECT_EQ(e.z, 0.0f);
            } else if (rule == "above") {
                EXPECT_TRUE(wide && row);
                EXPECT_EQ(e.z, 800.0f);
            } else {
                EXPECT_TRUE(wide && row);
                EXPECT_EQ(e.z, 0.0f);
            }
        }
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, 21);
        if (std::string(c.rule) == "sign") {
            EXPECT_GT(positive, 0);
            EXPECT_LT(positive, static_cast<int>(effects.size()));
        }
        EXPECT_TRUE(of("music").empty());
    }
}

TEST_F(ChapterAAmbience, TheSideOfTheRoomComesStraightFromTheDrawnNumber) {
    current_music_channel = 2;
    chapter_check_flag = 1;
    // A narrow room: x = rand() % 14 - 2, the first and last of the range.
    room_width = 10;
    for (int x : {0, 13}) {
        played.clear();
        force({one_shot, [](int r) { return r % 22 == 20; }, [x](int r) { return r % 14 == x; },
               [](int r) { return (r & 1) == 0; }, any});
        tick();
        ASSERT_EQ(of("effect").size(), 1u);
        EXPECT_EQ(of("effect")[0].entry, 20);
        EXPECT_EQ(of("effect")[0].x, static_cast<f32>(x) - 2.0f);
        EXPECT_EQ(of("effect")[0].y, 0.0f);
        EXPECT_LE(of("effect")[0].z, -400.0f);
    }
}

TEST_F(ChapterAAmbience, TheSampleTickPlaysEntries0To20OnThe250msTickOnly) {
    room_id = 1100;
    ambience_countdown = 0;
    game_srand(11);
    int calls = 0;
    // As a video's frames call it: many times per tick.
    for (int i = 0; i < 4000; ++i) {
        tick_flag_250ms_a.store(2);
        for (int k = 0; k < 6; ++k) {
            chapter_a_sample_tick();
            ++calls;
        }
        EXPECT_EQ(tick_flag_250ms_a.load(), 1);
        end_effects();
    }
    std::vector<Played> effects = of("effect");
    ASSERT_GT(effects.size(), 50u);
    // Once per tick: about 4000 / 40, not six times as many.
    EXPECT_LT(effects.size(), 200u);
    int high = 0;
    for (const Played& e : effects) {
        high = std::max(high, e.entry);
        EXPECT_EQ(e.z, 800.0f);
    }
    EXPECT_EQ(high, 20);
    EXPECT_TRUE(of("music").empty());
    EXPECT_EQ(ambience_countdown, 0);
}

// Before any room has set its size a one-shot would divide by zero.
TEST_F(ChapterAAmbience, NoOneShotBeforeAnyRoomIsSetUp) {
    current_music_channel = 2;
    chapter_check_flag = 1;
    for (auto [w, h] : {std::pair<u16, u16>{0, 0}, {1000, 0}, {0, 600}}) {
        room_width = w;
        room_height = h;
        force({one_shot, [](int r) { return r % 22 == 3; }});
        tick();
        force({one_shot, [](int r) { return r % 21 == 3; }});
        tick_flag_250ms_a.store(2);
        chapter_a_sample_tick();
    }
    EXPECT_TRUE(of("effect").empty());
}

}  // namespace
