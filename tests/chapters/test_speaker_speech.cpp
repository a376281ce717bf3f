// The speaker-37 tick outside videos: a line's following parts in colour 37
// whatever colour it began in, the skip only when allowed, the end by the
// voice or by the text's timing, and no line counted.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chapters/common/speaker_speech.h"
#include "engine/archive.h"
#include "engine/present.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "scene/speech.h"
#include "scene/video_speech.h"
#include "tests/scene/speech_fixture.h"
#include "tests/support/voice.h"

namespace {

class Speaker37 : public test::SpeechTest {
   protected:
    void SetUp() override {
        SpeechTest::SetUp();
        set_text_colour(24, 200, 40, 40);
        set_text_colour(37, 40, 200, 40);
        video_lines_done = 4;
        video_line_end_time = 77;
    }
    static void tick(i32 allow_skip = 0) {
        mouth_tick[1].store(2);
        advance_speaker_37_speech(allow_skip);
    }
    // Ticks until the part in progress changes or the line ends; false when
    // neither came within the bound.
    static bool tick_to_next_part(bool voice_done) {
        const u8 parts = talk_slot1.parts_left;
        for (int i = 0; i < 2000; ++i) {
            if (voice_done && voice_stream_status(1) == SOUND_STATUS_PLAYING) test::set_voice_status(1, SOUND_STATUS_DONE);
            tick();
            if (!other_speech_active || talk_slot1.parts_left != parts) return true;
        }
        return false;
    }
    // The subtitles of the part now shown, as draw_subtitles draws them in a colour.
    static std::vector<u16> band_in(u8 colour) {
        std::memset(bottom_band_buffer, 0, sizeof bottom_band_buffer);
        draw_subtitles(colour, talk_slot1.line_count, 1);
        return {bottom_band_buffer, bottom_band_buffer + 1024 * 84};
    }
};

TEST_F(Speaker37, TheFollowingPartsShowInColour37AndNoLineIsCounted) {
    struct Case {
        const char* name;
        u16 phrase;  // global: (5, 0) three voiced parts, (7, 0) two parts without voice
        bool voiced;
        u8 parts;
    } cases[] = {{"voiced", 5, true, 3}, {"without voice", 7, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        say_phrase_other(0, c.phrase, 0, 24, 1.0f, 0.5f);
        ASSERT_EQ(other_speech_active, 1);
        EXPECT_EQ(no_voice_flag[1], c.voiced ? 0u : 1u);
        for (u8 part = 1; part < c.parts; ++part) {
            ASSERT_TRUE(tick_to_next_part(c.voiced)) << "part " << int(part) << " never ended";
            ASSERT_EQ(other_speech_active, 1);
            // The gap ticks, then the next part is shown.
            for (int i = 0; i < 3 && part_gap[1] < 3; ++i) tick();
            const std::vector<u16> shown(bottom_band_buffer, bottom_band_buffer + 1024 * 84);
            EXPECT_EQ(shown, band_in(37)) << "part " << int(part);
            EXPECT_NE(shown, band_in(24));
        }
        ASSERT_TRUE(tick_to_next_part(c.voiced));
        EXPECT_EQ(other_speech_active, 0);
        EXPECT_EQ(video_lines_done, 4);
        EXPECT_EQ(video_line_end_time, 77u);
    }
    EXPECT_EQ(trace().find("video line end"), std::string::npos);
}

TEST_F(Speaker37, AClickEndsThePartOnlyWhenAllowed) {
    for (i32 allow : {0, 1}) {
        SCOPED_TRACE(allow);
        say_phrase_other(0, 5, 0, 24, 1.0f, 0.5f);
        tick();
        tick();
        const u16 steps = speech_steps[1];
        left_click_latch = 1;
        tick(allow);
        if (allow) {
            EXPECT_EQ(talk_slot1.parts_left, 1);  // the second part follows at once
        } else {
            EXPECT_EQ(talk_slot1.parts_left, 2);
            EXPECT_EQ(speech_steps[1], steps + 1);
        }
        close_voice_stream(1);
        other_speech_active = 0;
    }
}

}  // namespace
