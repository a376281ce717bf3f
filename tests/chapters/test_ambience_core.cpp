// The ambience core the chapters' ticks share: a location's loop in each
// form (none, a fixed entry, a random one drawn again against the previous
// channel's piece, with and without a previous channel), the pause drawn
// after it, the end of a loop not taken while a loaded game is restored,
// and a ring one-shot with its numbers forced (z on the ring or fixed).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chapters/ambience.h"
#include "engine/game_state.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/trace.h"
#include "game/startup.h"
#include "media/audio/mixer.h"
#include "tests/support/random_draws.h"
#include "tests/support/sound_fixture.h"

namespace {

// One music or effect trace line as listen reads it; x, y and z stay 0 unless the line is an
// effect on a voice in range.
struct Played {
    std::string kind;
    int channel, entry;
    f32 x, y, z;
};
// Filled by listen in the order the trace lines arrive; SetUp and each case clear it, so a size
// check counts only the step under test.
std::vector<Played> played;

// Takes lines of the form "sound <kind> <channel> <letter><number>" and drops any that do not fill
// all four fields; "sound ui 0 S120" parses but is dropped for its kind. An effect's position is
// read from its voice's sample as the line arrives, before a later one-shot can reuse the voice.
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

// ambience_loop_step asks a callback for the location's loop instead of taking it, so each case
// stores its loop here before the step and loop_of hands it over.
AmbienceLoop the_loop;
AmbienceLoop loop_of() { return the_loop; }

class AmbienceCore : public test::SoundTest {
   protected:
    void SetUp() override {
        SoundTest::SetUp();
        start_sound_and_timer();
        build_sin_cos_tables();
        chapter_check_flag = 0;
        ambience_countdown = 0;
        // 255 is the "no channel" value: the first test expects it to stay 255 when the loop form
        // is none.
        current_music_channel = previous_music_channel = 255;
        played.clear();
        set_trace_listener(listen);
    }
    void TearDown() override {
        set_trace_listener(nullptr);
        SoundTest::TearDown();
    }
};

// Builds a draw test for test::force: mod_is(4, 1) accepts generator numbers such as 5 or 9, whose
// remainder by 4 is 1.
auto mod_is = [](int m, int v) { return [=](int r) { return r % m == v; }; };

TEST_F(AmbienceCore, EachFormOfLoopStartsAtACountdownOf0) {
    struct Case {
        const char* name;
        AmbienceLoop loop;
        bool previous;       // channel 2 last played entry 1 and is the previous channel
        std::vector<test::Draw> draws;
        int entry;           // -1: none
    } cases[] = {
        {"none", kNoAmbienceLoop, true, {}, -1},
        {"a fixed entry, whatever played last", {1, 1, 1}, true, {}, 1},
        {"a random one that is the last piece is drawn again", {0, 0, 4}, true,
         {mod_is(4, 1), mod_is(4, 1), mod_is(4, 2)}, 2},
        {"without a previous channel the first draw stands", {0, 0, 4}, false, {mod_is(4, 1)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stopping all sound and clearing both channels keeps one case's music from becoming the
        // next case's previous channel.
        stop_all_sound();
        current_music_channel = previous_music_channel = 255;
        if (c.previous) {
            // Playing channel 2 then channel 3 leaves 2 as the previous channel with entry 1;
            // clearing the current channel afterwards lets the step see no loop playing while the
            // previous piece is kept.
            play_music(2, 1, 1, 0.5f, 0.5f, 0);
            play_music(3, 2, 1, 0.5f, 0.5f, 0);
            ASSERT_EQ(previous_music_channel, 2);
            current_music_channel = 255;
        }
        played.clear();
        ambience_countdown = 0;
        the_loop = c.loop;
        // Seeds so that the listed draws come next; in the repeat case draws of 1 and 1 both match
        // the previous channel's entry 1 and are thrown away, and the third draw, 2, is played.
        test::force(c.draws);
        ambience_loop_step(loop_of);
        // Every form, none included, leaves the countdown at 65535, which the pause test below
        // treats as "loop started or ended, pause not yet chosen".
        EXPECT_EQ(ambience_countdown, 65535);
        if (c.entry < 0) {
            EXPECT_TRUE(played.empty());
            EXPECT_EQ(current_music_channel, 255);
            continue;
        }
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].channel, c.loop.channel);
        EXPECT_EQ(played[0].entry, c.entry);
        EXPECT_FLOAT_EQ(music_volume[c.loop.channel], 0.54f);
    }
}

TEST_F(AmbienceCore, APauseFollowsTheLoopsEndButNotWhileALoadedGameIsRestored) {
    the_loop = {0, test::kShortMusic, 1};
    ambience_loop_step(loop_of);
    ASSERT_EQ(current_music_channel, 0);
    // Fifty ticks are enough for the short test piece to end, which the status check confirms
    // before the flag is tried.
    ticks(50);
    ASSERT_EQ(music_stream_status(0), SOUND_STATUS_DONE);
    // While the chapter check flag is set, an ended stream is not taken for ended and the channel
    // stays current; once the flag is cleared, the next step releases it to 255.
    chapter_check_flag = 1;
    ambience_loop_step(loop_of);
    EXPECT_EQ(current_music_channel, 0);
    chapter_check_flag = 0;
    ambience_loop_step(loop_of);
    EXPECT_EQ(current_music_channel, 255);
    const u16 pauses[4] = {120, 240, 360, 480};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // Each pass restarts from 65535 with no loop playing, so the step draws a pause: a draw of
        // r % 4 == 2 gives pauses[2], that is 360.
        ambience_countdown = 65535;
        test::force({mod_is(4, k)});
        ambience_loop_step(loop_of);
        EXPECT_EQ(ambience_countdown, pauses[k]);
    }
    // A countdown of 1 is counted down to 0 by one step with nothing played; only the following
    // step, which finds 0, starts the loop.
    ambience_countdown = 1;
    played.clear();
    ambience_loop_step(loop_of);
    EXPECT_TRUE(played.empty());
    ambience_loop_step(loop_of);
    EXPECT_EQ(played.size(), 1u);
}

TEST_F(AmbienceCore, ARingOneShotDrawsItsAngleRadiusAndHeightInThatOrder) {
    struct Case {
        const char* name;
        AmbienceRing ring;
    } cases[] = {
        {"z on the ring", {360, 1400, 5000, 1000.0f, true, 0.0f, 500}},
        {"a fixed z, the last forty degrees unused", {320, 1800, 4600, 0.0f, false, 5000.0f, 1500}},
    };
    for (const Case& c : cases)
        for (u32 seed : {3u, 77u, 1234u}) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            // Replays the generator from the same seed in the order the one-shot must use: angle,
            // then radius, then height, the height being a draw modulo 1000 plus the ring's base
            // height.
            game_srand(seed);
            const int angle = game_rand() % c.ring.angles;
            const int radius = game_rand() % c.ring.span + c.ring.base;
            const int height = game_rand() % 1000 + c.ring.height;
            played.clear();
            // Reseeding makes the one-shot take exactly the three numbers just computed, so the
            // expected place matches only if it draws them in that order.
            game_srand(seed);
            play_ambience_ring_one_shot(7, c.ring);
            ASSERT_EQ(played.size(), 1u);
            EXPECT_EQ(played[0].entry, 7);
            const f32 r = static_cast<f32>(radius);
            EXPECT_FLOAT_EQ(played[0].x, r * cos_table[angle] + c.ring.x_offset);
            EXPECT_FLOAT_EQ(played[0].y, static_cast<f32>(height));
            EXPECT_FLOAT_EQ(played[0].z, c.ring.ring_z ? r * sin_table[angle] : c.ring.z);
            // Ends every effect voice so that the next seed's one-shot finds a free voice.
            for (media::Sample* s : effect_samples)
                if (s) media::end_sample(s);
        }
}

}  // namespace
