// The mouth tick of speakers drawn as room sprites: the room's mouth
// function gets the code of each step from the lip-sync timeline and 0 when
// a part ends; slot 0 (the player as a sprite) clears the player's line
// flags at its end; with allow_skip 0 the line's end gives the pointer back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "chapters/common/sprite_speech.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/phrases.h"
#include "scene/player_tick.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "tests/scene/speech_fixture.h"
#include "tests/support/voice.h"

namespace {

std::vector<int> mouths;
void record_mouth(u8 code) { mouths.push_back(code); }

// The frame a C01-like speaker shows for a code: its talking frames from 20.
u16 figure_frame;
void figure_mouth(u8 code) { figure_frame = static_cast<u16>(20 + code); }

const u8 kForced[] = {3, 5, 7, 2, 9, 1};

class SpriteSpeech : public test::SpeechTest {
   protected:
    void SetUp() override {
        SpeechTest::SetUp();
        mouths.clear();
        figure_frame = 0;
    }
    // Ticks slot 1 until the line ends (bounded), the voice closed once the
    // forced codes are used up.
    static bool run_other_line(i32 allow_skip, SpriteMouth mouth) {
        for (int i = 0; i < 400 && other_speech_active; ++i) {
            if (mouths.size() >= sizeof kForced && voice_stream_status(1) == SOUND_STATUS_PLAYING)
                test::set_voice_status(1, SOUND_STATUS_DONE);
            mouth_tick[1].store(2);
            advance_sprite_speaker_speech(1, allow_skip, 36, mouth);
        }
        return !other_speech_active;
    }
};

TEST_F(SpriteSpeech, TheOtherSpeakersMouthTakesEachForcedCodeThenRestsAtThePartsEnd) {
    say_phrase_other(0, 1, 0, 36, 1.0f, 0.5f);  // one voiced part
    ASSERT_EQ(other_speech_active, 1);
    std::memset(mouth_timeline_other, 0, kTimelineCodes);
    std::memcpy(mouth_timeline_other, kForced, sizeof kForced);
    ASSERT_TRUE(run_other_line(1, record_mouth));
    ASSERT_GE(mouths.size(), sizeof kForced + 1);
    EXPECT_EQ(std::vector<int>(mouths.begin(), mouths.begin() + sizeof kForced),
              std::vector<int>(kForced, kForced + sizeof kForced));
    EXPECT_EQ(mouths.back(), 0);  // the rest frame at the part's end
}

TEST_F(SpriteSpeech, TheFigureFrameFollowsTheCodesOfThePart) {
    say_phrase_other(0, 1, 0, 36, 1.0f, 0.5f);
    std::memset(mouth_timeline_other, 0, kTimelineCodes);
    std::memcpy(mouth_timeline_other, kForced, sizeof kForced);
    std::vector<u16> frames;
    for (int i = 0; i < 100 && frames.size() < sizeof kForced; ++i) {
        const u16 before = mouth_index_other;
        mouth_tick[1].store(2);
        advance_sprite_speaker_speech(1, 1, 36, figure_mouth);
        if (mouth_index_other != before) frames.push_back(figure_frame);
    }
    EXPECT_EQ(frames, (std::vector<u16>{23, 25, 27, 22, 29, 21}));
    test::set_voice_status(1, SOUND_STATUS_DONE);
    for (int i = 0; i < 10 && other_speech_active; ++i) {
        mouth_tick[1].store(2);
        advance_sprite_speaker_speech(1, 1, 36, figure_mouth);
    }
    EXPECT_EQ(other_speech_active, 0);
    EXPECT_EQ(figure_frame, 20);
}

TEST_F(SpriteSpeech, WithoutSkipTheLinesEndGivesThePointerBack) {
    for (i32 allow : {0, 1}) {
        SCOPED_TRACE(allow);
        mouths.clear();
        say_phrase_other(0, 1, 0, 36, 1.0f, 0.5f);
        hide_cursor();
        left_click_latch = 1;  // skips the part only when allowed
        mouth_tick[1].store(2);
        advance_sprite_speaker_speech(1, allow, 36, record_mouth);
        if (!allow) {
            EXPECT_EQ(other_speech_active, 1);
            left_click_latch = 0;
        }
        ASSERT_TRUE(run_other_line(allow, record_mouth));
        EXPECT_EQ(cursor_visible, allow ? 0 : 1);
    }
}

TEST_F(SpriteSpeech, ThePlayerAsASpriteEndsHisLineAndLeavesHisFigureAlone) {
    struct Form {
        const char* name;
        bool through_player_speech;
    } forms[] = {{"the sprite tick's slot 0", false}, {"through update_player_speech", true}};
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        mouths.clear();
        say_phrase(0, 1, 0);
        ASSERT_EQ(speech_active, 1);
        status_label_frozen = 1;
        action_armed = 1;
        player_redraw_flag = 0;
        for (int i = 0; i < 2000 && speech_active; ++i) {
            if (mouths.size() > 8 && voice_stream_status(0) == SOUND_STATUS_PLAYING)
                test::set_voice_status(0, SOUND_STATUS_DONE);
            mouth_tick[0].store(2);
            if (f.through_player_speech)
                advance_player_sprite_speech(record_mouth);
            else
                advance_sprite_speaker_speech(0, 1, 20, record_mouth);
        }
        ASSERT_EQ(speech_active, 0);
        EXPECT_EQ(status_label_frozen, 0);
        EXPECT_EQ(action_armed, 0);
        ASSERT_GT(mouths.size(), 8u);
        EXPECT_EQ(mouths.back(), 0);
        if (!f.through_player_speech) {
            EXPECT_EQ(player_redraw_flag, 0);
        }
        // Some step showed an open mouth.
        EXPECT_NE(std::count_if(mouths.begin(), mouths.end(), [](int c) { return c != 0; }), 0);
    }
}

}  // namespace

namespace {

// "A click skips the line" and "the pointer comes back at the end" are two
// choices on every form of the upkeep: a click ends the part only where
// skipping is allowed (a mutter keeps its line and the click), and the end
// of the line shows the pointer only where asked.
TEST_F(SpriteSpeech, TheSkipAndThePointerAtTheEndAreTwoChoicesOnEveryForm) {
    struct Form {
        const char* name;
        u8 slot;
        void (*tick)(bool allow_skip, bool pointer_back);
    } forms[] = {
        {"the player's upkeep", 0, [](bool s, bool p) { upkeep_player_speech(s, p, true); }},
        {"the player's upkeep without a mouth", 0, [](bool s, bool p) { upkeep_player_speech(s, p, false); }},
        {"the player as a sprite", 0, [](bool s, bool p) { advance_player_sprite_speech(record_mouth, p, s); }},
        {"the sprite tick, slot 0", 0, [](bool s, bool p) { advance_sprite_speaker_speech(0, s, p, 20, record_mouth); }},
        {"the sprite tick, slot 1", 1, [](bool s, bool p) { advance_sprite_speaker_speech(1, s, p, 36, record_mouth); }},
    };
    for (const Form& f : forms)
        for (bool allow_skip : {false, true})
            for (bool pointer_back : {false, true}) {
                SCOPED_TRACE(std::string(f.name) + (allow_skip ? ", skips" : ", no skip") +
                             (pointer_back ? ", pointer back" : ", pointer left"));
                mouths.clear();
                if (f.slot == 0)
                    say_phrase(0, 1, 0);
                else
                    say_phrase_other(0, 1, 0, 36, 1.0f, 0.5f);
                u8& active = f.slot == 0 ? speech_active : other_speech_active;
                ASSERT_EQ(active, 1);
                hide_cursor();
                left_click_latch = 1;
                mouth_tick[f.slot].store(2);
                f.tick(allow_skip, pointer_back);
                // A one-part line ends on the tick its click skips.
                EXPECT_EQ(active, allow_skip ? 0 : 1);
                EXPECT_EQ(left_click_latch, allow_skip ? 0 : 1);
                left_click_latch = 0;
                for (int i = 0; i < 2000 && active; ++i) {
                    if (i > 8 && voice_stream_status(f.slot) == SOUND_STATUS_PLAYING)
                        test::set_voice_status(static_cast<i8>(f.slot), SOUND_STATUS_DONE);
                    mouth_tick[f.slot].store(2);
                    f.tick(allow_skip, pointer_back);
                }
                ASSERT_EQ(active, 0);
                EXPECT_EQ(cursor_visible, pointer_back ? 1 : 0);
            }
}

}  // namespace
