// The player's speech upkeep: steps and the end of a part, the voice
// deciding, skips, the gap between parts, a walking player, the end of the
// line with the pointer and label restored, blinking, and the twins.
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/player_actions.h"
#include "scene/player_tick.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "scene/walk.h"
#include "tests/support/support.h"
#include "tests/support/voice.h"

namespace {

class PlayerSpeech : public test::HeadlessTest {
   protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        test::start_voice_sound(data_root());
        cursor_visible = 1;
        hide_cursor();  // as saying a line does
        subtitle_mode = 1;
        test::set_voice_status(0, SOUND_STATUS_PLAYING);
        speak(0, 4);
        action_armed = 1;
        status_label_frozen = 1;
    }

    // A part under way: parts after it, and its length in mouth steps.
    static void speak(u8 parts_left, u16 limit) {
        speech_active = 1;
        talk_slot0.parts_left = parts_left;
        speech_steps[0] = 0;
        speech_step_limit[0] = limit;
        part_gap[0] = 3;
    }

    // One mouth tick of the upkeep.
    static void tick(u8 update_label = 1) {
        mouth_tick[0].store(2);
        update_player_speech(update_label);
    }
};

TEST_F(PlayerSpeech, EachMouthTickIsOneStepAndThePartEndsAtItsLimit) {
    for (u16 step = 1; step <= 4; ++step) {
        player_redraw_flag = 0;
        tick();
        EXPECT_EQ(speech_steps[0], step);
        EXPECT_EQ(player_redraw_flag, 1);
        EXPECT_EQ(speech_active, 1);
    }
    mouth_code = 3;
    tick();
    EXPECT_EQ(speech_active, 0);
    EXPECT_EQ(mouth_code, 0);
    EXPECT_EQ(mouth_tick[0].load(), 1);
    // Without the mouth tick nothing moves.
    speak(0, 4);
    update_player_speech(1);
    EXPECT_EQ(speech_steps[0], 0);
}

TEST_F(PlayerSpeech, WithVoiceTheStreamDecidesWhenThePartEnds) {
    struct Case {
        u8 subtitle_mode;
        i32 status;
        bool ends;
    } cases[] = {
        {0, SOUND_STATUS_DONE, true},
        {1, SOUND_STATUS_DONE, true},
        {1, SOUND_STATUS_PLAYING, false},
        {1, SOUND_STATUS_STOPPED, false},
        {2, SOUND_STATUS_DONE, false},  // subtitles only: the steps decide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.subtitle_mode) << " " << c.status);
        subtitle_mode = c.subtitle_mode;
        test::set_voice_status(0, c.status);
        speak(0, 65535);
        tick();
        EXPECT_EQ(speech_active, c.ends ? 0 : 1);
    }
}

TEST_F(PlayerSpeech, TheEndOfTheLineBringsBackTheLabelAndThePointer) {
    speak(0, 0);
    tick(1);
    EXPECT_EQ(speech_active, 0);
    EXPECT_EQ(action_armed, 0);
    EXPECT_EQ(status_label_frozen, 0);
    EXPECT_EQ(cursor_visible, 1);

    // Without the label update the pointer stays hidden; the flags still clear.
    hide_cursor();
    speak(0, 0);
    action_armed = 1;
    status_label_frozen = 1;
    tick(0);
    EXPECT_EQ(speech_active, 0);
    EXPECT_EQ(action_armed, 0);
    EXPECT_EQ(status_label_frozen, 0);
    EXPECT_EQ(cursor_visible, 0);
}

TEST_F(PlayerSpeech, WithVoiceTheNextPartFollowsAfterAGapOfTwoTicks) {
    speak(1, 0);
    tick();
    EXPECT_EQ(part_gap[0], 0);
    EXPECT_EQ(speech_active, 1);
    EXPECT_EQ(action_armed, 1);  // the line goes on
    EXPECT_EQ(status_label_frozen, 1);
    tick();
    EXPECT_EQ(part_gap[0], 1);
    tick();
    EXPECT_EQ(part_gap[0], 2);
    tick();
    EXPECT_EQ(part_gap[0], 3);  // the next part has started on this tick
}

TEST_F(PlayerSpeech, ASkipEndsThePartAndTheNextFollowsWithoutTheGap) {
    struct Case {
        const char* name;
        u8 subtitle_mode;
        u8 gap_before;
        u8 gap_after;
    } cases[] = {
        {"voice, well into the part", 1, 3, 5},
        {"voice, after a skip", 1, 255, 5},
        {"subtitles only", 2, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        subtitle_mode = c.subtitle_mode;
        speak(1, 40);
        part_gap[0] = c.gap_before;
        mouth_tick[0].store(1);
        mouth_period[0].store(7);
        left_click_latch = 1;
        update_player_speech(1);  // the skip raises the mouth tick itself
        EXPECT_EQ(left_click_latch, 0);
        // The next part has started at once, at its own pace (an empty text
        // without a voice: 8 ticks a step).
        EXPECT_EQ(mouth_period[0].load(), 8);
        EXPECT_EQ(speech_steps[0], 0);
        EXPECT_EQ(part_gap[0], c.gap_after);
        EXPECT_EQ(speech_active, 1);
    }
    // Between parts a skip leaves the gap, which then runs its course.
    subtitle_mode = 1;
    speak(1, 40);
    part_gap[0] = 2;
    enter_latch = 1;
    update_player_speech(1);
    EXPECT_EQ(enter_latch, 0);
    EXPECT_EQ(part_gap[0], 3);
}

TEST_F(PlayerSpeech, WhileThePlayerWalksTheMouthHoldsAndPartsDoNotAdvance) {
    player_walking = 1;
    mouth_code = 4;
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_EQ(speech_steps[0], 0);
    EXPECT_EQ(mouth_code, 4);
    EXPECT_EQ(speech_active, 1);
    EXPECT_EQ(mouth_tick[0].load(), 1);

    // The twin without a mouth goes on while walking and leaves the pose alone.
    for (int i = 0; i < 4; ++i) {
        mouth_tick[0].store(2);
        update_player_speech_no_mouth(1);
    }
    EXPECT_EQ(speech_steps[0], 4);
    EXPECT_EQ(mouth_code, 4);
    mouth_tick[0].store(2);
    update_player_speech_no_mouth(1);
    EXPECT_EQ(speech_active, 0);
    EXPECT_EQ(mouth_code, 4);
    EXPECT_EQ(status_label_frozen, 0);
    EXPECT_EQ(cursor_visible, 1);
}

TEST_F(PlayerSpeech, NothingHappensWhileAnActionPlays) {
    action_active = 1;
    left_click_latch = 1;
    tick();
    EXPECT_EQ(speech_steps[0], 0);
    EXPECT_EQ(left_click_latch, 1);
    EXPECT_EQ(mouth_tick[0].load(), 2);
}

TEST_F(PlayerSpeech, StepSpeechSublineOnlyCountsMouthTicks) {
    step_speech_subline();
    EXPECT_EQ(speech_steps[0], 0);
    mouth_tick[0].store(2);
    step_speech_subline();
    EXPECT_EQ(speech_steps[0], 1);
    EXPECT_EQ(mouth_tick[0].load(), 1);
    EXPECT_EQ(speech_active, 1);
}

TEST_F(PlayerSpeech, AStandingPlayerWhoIsNotSpeakingBlinksForOneTick) {
    speech_active = 0;
    const u8 closed[5] = {0, 23, 16, 37, 30};
    const u8 open[5] = {0, 22, 15, 36, 29};
    for (u8 kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE(int(kind));
        gesture_kind = kind;
        gesture_running = 0;
        blinking = blink_flag = 0;
        mouth_code = 99;
        int ticks = 0;
        while (!blinking && ticks < 1000) {
            tick();
            ++ticks;
        }
        ASSERT_EQ(blinking, 1);
        EXPECT_EQ(blink_flag, 1);
        EXPECT_EQ(mouth_code, closed[kind]);
        player_redraw_flag = 0;
        tick();
        EXPECT_EQ(blinking | blink_flag, 0);
        EXPECT_EQ(mouth_code, open[kind]);
        EXPECT_EQ(player_redraw_flag, 1);
    }
    // Never while a gesture runs.
    gesture_running = 1;
    for (int i = 0; i < 1000; ++i) tick();
    EXPECT_EQ(blinking, 0);
}

}  // namespace
