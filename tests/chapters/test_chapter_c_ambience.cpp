// Chapter C's ambience tick, seeded: every location's loop (fixed entries,
// random ones that never repeat the previous channel's piece, the locations
// a story flag or a scene silences), the gaps, no loop taken for ended while
// a load's chapter check runs, the one-shots placed per row with forced
// numbers, the draw with nothing played, C15's second ids, and a music
// channel of 255 (none) that is never used as an index.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chapters/ambience.h"
#include "chapters/c/ambience.h"
#include "chapters/c/common_block.h"
#include "engine/game_state.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "game/startup.h"
#include "media/audio/mixer.h"
#include "shell/chapter_start.h"
#include "tests/support/sound_fixture.h"
#include "tools/forge/demo_chapter_c.h"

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

class ChapterCAmbience : public test::SoundTest {
   protected:
    void SetUp() override {
        SoundTest::SetUp();
        std::vector<forge::SoundEntry> music, sounds;
        forge::add_chapter_c_sounds(music, sounds);
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.M02"), forge::build_sound_archive(music)));
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S02"), forge::build_sound_archive(sounds)));
        ASSERT_EQ(start_sound(), 1u);
        load_chapter_sound(2);
        build_sin_cos_tables();
        reset_chapter_c_state();
        chapter_c_scene_quiet = 0;
        room_id = 3010;
        chapter_check_flag = 0;
        ambience_countdown = 0;
        current_music_channel = previous_music_channel = 255;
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
        run_chapter_c_ambience();
    }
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
    // A location's loop from a countdown of 0 with nothing playing.
    void start_in(u16 room) {
        room_id = room;
        stop_all_sound();
        current_music_channel = previous_music_channel = 255;
        ambience_countdown = 0;
        played.clear();
    }
};

// Seeds the generator so that its next numbers pass the tests in order;
// the seed (0: none found).
u32 force(std::initializer_list<std::function<bool(int)>> draws) {
    for (u32 seed = 1; seed < 4000000; ++seed) {
        game_srand(seed);
        bool ok = true;
        for (const auto& d : draws) ok = ok && d(game_rand());
        if (ok) {
            game_srand(seed);
            return seed;
        }
    }
    ADD_FAILURE() << "no seed found";
    return 0;
}
auto no_one_shot = [](int r) { return r % 30 != 0; };
auto one_shot = [](int r) { return r % 30 == 0; };
auto any = [](int) { return true; };
auto mod_is = [](int m, int v) { return [=](int r) { return r % m == v; }; };

TEST_F(ChapterCAmbience, EveryLocationsLoop) {
    struct Case {
        const char* name;
        u16 room;
        std::function<void()> flags;
        int channel;  // -1: no loop
        int entry;    // random ones: the draw forced to give this entry
        int modulus;  // 0: fixed entry
    };
    auto none = [] {};
    const std::vector<Case> cases = {
        {"301", 3010, none, 0, 5, 0},
        {"302", 3020, none, 1, 3, 5},
        {"319", 3191, none, 1, 1, 5},
        {"303", 3030, none, 1, 18, 0},
        {"303 at 3035: none", 3035, none, -1, 0, 0},
        {"304", 3040, none, 1, 20, 0},
        {"304, the hooded man gone", 3040, [] { room_c04_state = 1; }, 0, 9, 6},
        {"304, his second look", 3040, [] { room_c04_state = 2; }, 1, 20, 0},
        {"305", 3050, none, 1, 14, 0},
        {"306: none", 3060, none, -1, 0, 0},
        {"307: none", 3070, none, -1, 0, 0},
        {"308: none", 3080, none, -1, 0, 0},
        {"309", 3090, none, 0, 6, 6},
        {"309, a scene's quiet", 3090, [] { chapter_c_scene_quiet = 1; }, -1, 0, 0},
        {"311", 3110, none, 0, 11, 6},
        {"311, a scene's quiet", 3111, [] { chapter_c_scene_quiet = 1; }, -1, 0, 0},
        {"310", 3100, none, 0, 7, 6},
        {"310, the character there", 3100, [] { c10_flags[kC10CharacterHere] = 1; }, -1, 0, 0},
        {"312", 3120, none, 1, 19, 0},
        {"317", 3170, none, 1, 19, 0},
        {"313: none", 3130, none, -1, 0, 0},
        {"314", 3140, none, 0, 8, 6},
        {"315", 3150, none, 0, 10, 6},
        {"315 by its door 3250", 3250, none, 0, 10, 6},
        {"315 by its door 3251", 3251, none, 0, 6, 6},
        {"316", 3161, none, 0, 7, 6},
        {"318", 3180, none, 0, 16, 0},
        {"320", 3200, none, 1, 15, 0},
        {"321", 3210, none, 0, 17, 0},
        {"300: none", 3000, none, -1, 0, 0},
        {"322: none", 3220, none, -1, 0, 0},
        {"325: none", 3252, none, -1, 0, 0},
        {"G03B: none", 7035, none, -1, 0, 0},
        {"G11: none", 7110, none, -1, 0, 0},
        {"G13: none", 7130, none, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_chapter_c_state();
        chapter_c_scene_quiet = 0;
        c.flags();
        start_in(c.room);
        if (c.modulus)
            force({mod_is(c.modulus, c.modulus == 5 ? c.entry : c.entry - 6), no_one_shot});
        else
            force({no_one_shot});
        tick();
        std::vector<Played> music = of("music");
        EXPECT_EQ(ambience_countdown, 65535);
        EXPECT_EQ(tick_flag_250ms_a.load(), 1);
        if (c.channel < 0) {
            EXPECT_TRUE(music.empty());
            EXPECT_EQ(current_music_channel, 255);
            continue;
        }
        ASSERT_EQ(music.size(), 1u);
        EXPECT_EQ(music[0].channel, c.channel);
        EXPECT_EQ(music[0].entry, c.entry);
        EXPECT_EQ(current_music_channel, c.channel);
        EXPECT_FLOAT_EQ(music_volume[c.channel], 0.54f);
    }
}

// A random loop is drawn again while it is the piece last started on the
// previous channel, in each location that draws one.
TEST_F(ChapterCAmbience, NotTheLastDrawsAgainAgainstThePreviousChannel) {
    struct Case {
        u16 room;
        int modulus, base, loop_channel;
    } cases[] = {{3020, 5, 0, 1}, {3191, 5, 0, 1}, {3090, 6, 6, 0}, {3100, 6, 6, 0}, {3110, 6, 6, 0},
                 {3140, 6, 6, 0}, {3150, 6, 6, 0}, {3160, 6, 6, 0}, {3251, 6, 6, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        for (bool known : {true, false}) {
            SCOPED_TRACE(known);
            start_in(c.room);
            reset_chapter_c_state();
            room_c04_state = 1;
            // The previous channel (2 or 3, neither the loop's) last played
            // base + 2; play_music makes it the previous one.
            const i8 other = c.loop_channel == 1 ? 2 : 3;
            play_music(other, static_cast<u32>(c.base + 2), 1, 0.5f, 0.5f, 0);
            play_music(other == 2 ? 3 : 2, static_cast<u32>(c.base + 4), 1, 0.5f, 0.5f, 0);
            ASSERT_EQ(previous_music_channel, other);
            current_music_channel = 255;
            if (!known) previous_music_channel = 255;
            played.clear();
            force({mod_is(c.modulus, 2), mod_is(c.modulus, 2), mod_is(c.modulus, 1), no_one_shot});
            tick();
            ASSERT_EQ(of("music").size(), 1u);
            // Without a previous channel the first draw stands.
            EXPECT_EQ(of("music")[0].entry, c.base + (known ? 1 : 2));
        }
    }
    // The fixed loops start again after every pause, whatever played last.
    start_in(3010);
    play_music(1, 5, 1, 0.5f, 0.5f, 0);
    play_music(2, 4, 1, 0.5f, 0.5f, 0);
    current_music_channel = 255;
    played.clear();
    force({no_one_shot});
    tick();
    ASSERT_EQ(of("music").size(), 1u);
    EXPECT_EQ(of("music")[0].entry, 5);
}

TEST_F(ChapterCAmbience, GapsOfThirtyToOneHundredTwentySecondsThenTheNextLoop) {
    const u16 gaps[4] = {120, 240, 360, 480};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        current_music_channel = 255;
        ambience_countdown = 65535;
        force({mod_is(4, k), no_one_shot});
        tick();
        EXPECT_EQ(ambience_countdown, gaps[k]);
    }
    ambience_countdown = 2;
    played.clear();
    for (int i = 0; i < 2; ++i) {
        force({no_one_shot});
        tick();
    }
    EXPECT_EQ(ambience_countdown, 0);
    EXPECT_TRUE(of("music").empty());
    force({no_one_shot});
    tick();
    EXPECT_EQ(of("music").size(), 1u);
}

// The first loop starts on the first tick; once it has ended (not while a
// load's chapter check runs) a gap is chosen and the next one follows it.
TEST_F(ChapterCAmbience, NoLoopTakenForEndedDuringTheChapterCheck) {
    force({no_one_shot});
    tick();
    ASSERT_EQ(of("music").size(), 1u);
    ASSERT_EQ(current_music_channel, 0);
    for (int i = 0; i < 4; ++i) {
        ticks(25);
        tick();
    }
    EXPECT_EQ(of("music").size(), 1u);
    EXPECT_EQ(ambience_countdown, 65535);
    ticks(600);
    ASSERT_EQ(music_stream_status(0), SOUND_STATUS_DONE);
    chapter_check_flag = 1;
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(current_music_channel, 0);
    EXPECT_EQ(ambience_countdown, 65535);
    chapter_check_flag = 0;
    tick();
    EXPECT_EQ(current_music_channel, 255);
    force({mod_is(4, 0), no_one_shot});
    tick();
    EXPECT_EQ(ambience_countdown, 120);
    for (int i = 0; i < 120; ++i) tick();
    EXPECT_EQ(ambience_countdown, 0);
    EXPECT_EQ(of("music").size(), 1u);
    tick();
    EXPECT_EQ(of("music").size(), 2u);
}

TEST_F(ChapterCAmbience, OnlyTheFlagPacesTheTick) {
    tick_flag_250ms_a.store(1);
    game_srand(77);
    for (int i = 0; i < 10; ++i) run_chapter_c_ambience();
    chapter_c_ambience_tick();
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(ambience_countdown, 0);
    EXPECT_EQ(tick_flag_250ms_a.load(), 1);
    const int next = game_rand();
    game_srand(77);
    EXPECT_EQ(next, game_rand());
    // One tick's flag serves one call: the calls after it do nothing.
    tick();
    for (int i = 0; i < 10; ++i) run_chapter_c_ambience();
    EXPECT_EQ(of("music").size(), 1u);
    EXPECT_EQ(ambience_countdown, 65535);
}

// The one-shot of each row with its numbers forced: entry, angle, radius,
// height in that order.
TEST_F(ChapterCAmbience, OneShotPlacementPerRow) {
    struct Case {
        const char* name;
        u16 room;
        bool quiet;
        int angles, base, span;
        f32 x_offset;
        bool ring_z;
        f32 z;
        int height;
    };
    const std::vector<Case> rings = {
        {"301", 3010, false, 360, 1400, 5000, 1000.0f, true, 0, 500},
        {"302", 3020, false, 360, 2400, 4000, 1000.0f, true, 0, 500},
        {"303", 3030, false, 360, 2400, 4000, 1000.0f, true, 0, 500},
        {"320", 3200, false, 360, 2400, 4000, 1000.0f, true, 0, 500},
        {"304", 3040, false, 360, 500, 4000, 500.0f, true, 0, 500},
        {"305", 3050, false, 360, 3500, 3000, 500.0f, true, 0, 500},
        {"307", 3070, false, 360, 4000, 2500, 500.0f, true, 0, 500},
        {"308", 3080, false, 320, 1800, 4600, 1000.0f, true, 0, 500},
        {"311", 3110, false, 320, 1800, 4600, 1000.0f, true, 0, 500},
        {"311, quiet", 3110, true, 320, 1800, 4600, 1000.0f, true, 0, 500},
        {"309", 3090, false, 320, 1800, 4600, 1000.0f, true, 0, 500},
        {"314", 3140, false, 320, 1800, 4600, 0.0f, false, 5000.0f, 1500},
        {"315", 3150, false, 320, 1800, 4600, 0.0f, false, 5000.0f, 1500},
        {"315 by 3250", 3250, false, 320, 1800, 4600, 0.0f, false, 5000.0f, 1500},
        {"319", 3190, false, 320, 1800, 4600, 0.0f, false, 5000.0f, 1500},
    };
    for (const Case& c : rings) {
        SCOPED_TRACE(c.name);
        chapter_c_scene_quiet = c.quiet;
        room_id = c.room;
        // No loop: a channel counts as playing while the chapter check runs.
        current_music_channel = 2;
        chapter_check_flag = 1;
        for (int angle : {7, c.angles - 1}) {
            end_effects();
            played.clear();
            // The chance, the entry and the angle forced; radius and height
            // as the next two numbers give them.
            const u32 seed = force({one_shot, mod_is(20, 13), mod_is(c.angles, angle)});
            game_rand(), game_rand(), game_rand();
            const int radius_draw = game_rand(), height_draw = game_rand();
            game_srand(seed);
            tick();
            ASSERT_EQ(of("effect").size(), 1u);
            const Played e = of("effect")[0];
            const f32 r = static_cast<f32>(radius_draw % c.span + c.base);
            EXPECT_EQ(e.entry, 13);
            EXPECT_EQ(e.x, r * cos_table[angle] + c.x_offset);
            EXPECT_EQ(e.y, static_cast<f32>(height_draw % 1000 + c.height));
            EXPECT_EQ(e.z, c.ring_z ? r * sin_table[angle] : c.z);
        }
    }
    // The fixed rows: entry 21 at the listener, no further draw.
    for (u16 room : {3100, 3120, 3130, 3160, 3170, 3180, 3210}) {
        SCOPED_TRACE(room);
        room_id = room;
        end_effects();
        played.clear();
        force({one_shot});
        tick();
        ASSERT_EQ(of("effect").size(), 1u);
        EXPECT_EQ(of("effect")[0].entry, 21);
        EXPECT_EQ(of("effect")[0].x, 0.0f);
        EXPECT_EQ(of("effect")[0].y, 0.0f);
        EXPECT_EQ(of("effect")[0].z, 0.0f);
    }
    // Locations without a one-shot: the chance is still drawn, nothing more.
    chapter_c_scene_quiet = 1;
    for (u16 room : {3060, 3090, 3000, 3252, 7035, 7110, 7130}) {
        SCOPED_TRACE(room);
        room_id = room;
        played.clear();
        force({one_shot});
        tick();
        EXPECT_TRUE(of("effect").empty());
        force({one_shot, any});
        const int after_one = (game_rand(), game_rand());
        force({one_shot, any});
        tick();
        EXPECT_EQ(game_rand(), after_one) << "one number drawn a tick";
    }
}

// Over many ticks one in thirty plays, in each ring's range.
TEST_F(ChapterCAmbience, OneShotsAreRareAndInTheirRing) {
    room_id = 3020;
    current_music_channel = 2;
    chapter_check_flag = 1;
    game_srand(5);
    for (int i = 0; i < 6000; ++i) {
        tick();
        end_effects();
    }
    std::vector<Played> effects = of("effect");
    EXPECT_GT(effects.size(), 120u);
    EXPECT_LT(effects.size(), 280u);
    int high = 0;
    for (const Played& e : effects) {
        high = std::max(high, e.entry);
        const f32 r = std::hypot(e.x - 1000.0f, e.z);
        EXPECT_TRUE(r > 2399.0f && r < 6401.0f) << r;
        EXPECT_TRUE(e.y >= 500.0f && e.y < 1500.0f) << e.y;
    }
    EXPECT_EQ(high, 19);
}

// A channel of 255 (none) is never used to index the channel tables: not for
// the previous piece, not for the status.
TEST_F(ChapterCAmbience, ChannelNoneIsTestedBeforeAnyIndex) {
    start_in(3020);
    previous_music_channel = 255;
    force({mod_is(5, 4), no_one_shot});
    tick();
    ASSERT_EQ(of("music").size(), 1u);
    EXPECT_EQ(of("music")[0].entry, 4);
    // A previous channel beyond the tables counts as none too.
    start_in(3020);
    previous_music_channel = 200;
    force({mod_is(5, 0), no_one_shot});
    tick();
    ASSERT_EQ(of("music").size(), 1u);
    EXPECT_EQ(of("music")[0].entry, 0);
    // A current channel beyond the tables has no stream: finished.
    current_music_channel = 9;
    tick();
    EXPECT_EQ(current_music_channel, 255);
}

// A scene's quiet is not saved and every chapter C room clears it on entry.
TEST_F(ChapterCAmbience, TheRoomEntryStepEndsAScenesQuiet) {
    chapter_c_scene_quiet = 1;
    start_in(3090);
    force({no_one_shot});
    tick();
    EXPECT_TRUE(of("music").empty());
    chapter_c_room_entry();
    EXPECT_EQ(chapter_c_scene_quiet, 0);
    ambience_countdown = 0;
    force({no_one_shot, no_one_shot});
    tick();
    EXPECT_EQ(of("music").size(), 1u);
    for (u32 r = 0; r < chapter_c_story_variables.count; ++r)
        EXPECT_NE(chapter_c_story_variables.entries[r].address, static_cast<void*>(&chapter_c_scene_quiet));
}

}  // namespace
