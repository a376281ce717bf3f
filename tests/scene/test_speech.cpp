// Speech: the say family, missing phrases and short voices, mouth timelines
// from recorded tracks and from letters, the eyes, and the upkeep that both
// talk slots share.
#include <cstring>

#include "engine/archive.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sound_archive.h"
#include "engine/timer.h"
#include "engine/present.h"
#include "engine/window.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/inventory.h"
#include "scene/phrases.h"
#include "scene/player_tick.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "tests/scene/speech_fixture.h"

namespace {

using test::SpeechTest;

bool band_has_text() {
    for (int i = 0; i < kBandWidth * 84; ++i)
        if (bottom_band_buffer[i]) return true;
    return false;
}

void put_record(u16 slot, const char* text) {
    std::memset(text_records[slot], 0, kTextRecordBytes);
    std::strncpy(reinterpret_cast<char*>(text_records[slot]), text, kTextRecordBytes - 1);
}

class Speech : public SpeechTest {
   protected:
    // One mouth tick of the player's upkeep.
    static void tick() {
        mouth_tick[0].store(2);
        update_player_speech(1);
    }
    // Mouth ticks until the gap between parts has run and the next part
    // started, at most `bound`.
    static void tick_until_next_part(u8 slot, int bound = 10) {
        for (int i = 0; i < bound; ++i) {
            advance_speech(slot, 1);
            if (part_gap[slot] == 3) return;
        }
        FAIL() << "the next part did not start";
    }
};

TEST_F(Speech, TheSayFamilyByFormAndSubtitleMode) {
    struct Form {
        const char* name;
        void (*say)(u8 bank);
        u8 slot;
        bool subtitles;
        i8 channel;  // -1: no voice
        f32 volume, pan;
        bool full_end;
        bool pointer;
    } forms[] = {
        {"say_phrase", [](u8 b) { say_phrase(b, 1, 0); }, 0, true, 0, 1.0f, 0.5f, true, true},
        {"say_with_mood", [](u8 b) { say_with_mood(b, 1, 0, 3); }, 0, true, 0, 1.0f, 0.5f, true, true},
        {"other", [](u8 b) { say_phrase_other(b, 1, 0, 20, 0.7f, 0.2f); }, 1, true, 1, 0.7f, 0.2f, true, false},
        {"other_3d", [](u8 b) { say_phrase_other_3d(b, 1, 0, 20, 100.0f, 0.0f, 50.0f, 0.6f, 0.3f); }, 1, true, 1,
         0.6f, 0.3f, true, false},
        {"other_voice_only", [](u8 b) { say_phrase_other_voice_only(b, 1, 0, 0, 0.5f, 0.9f); }, 1, false, 0, 0.5f,
         0.9f, false, false},
        {"other_3d_voice_only", [](u8 b) { say_phrase_other_3d_voice_only(b, 1, 0, 99, 1.0f, 2.0f, 3.0f, 0.4f, 0.1f); },
         1, false, 1, 0.4f, 0.1f, false, false},
        {"other_silent", [](u8 b) { say_phrase_other_silent(b, 1, 0); }, 1, false, -1, 0.0f, 0.0f, false, false},
    };
    for (const Form& f : forms) {
        for (u8 mode = 0; mode <= 2; ++mode) {
            SCOPED_TRACE(testing::Message() << f.name << ", subtitle mode " << int(mode));
            subtitle_mode = mode;
            close_voice_stream(0);
            close_voice_stream(1);
            speech_active = other_speech_active = 0;
            std::memset(bottom_band_buffer, 0, sizeof bottom_band_buffer);
            cursor_visible = 1;
            blink_flag = 1;
            portrait_mood = 0;
            left_click_latch = enter_latch = menu_request = 1;

            f.say(0);
            EXPECT_EQ(f.slot == 0 ? speech_active : other_speech_active, 1);
            EXPECT_EQ(f.slot == 0 ? other_speech_active : speech_active, 0);
            EXPECT_EQ(left_click_latch | enter_latch | menu_request, 0);
            EXPECT_EQ(band_has_text(), f.subtitles && mode != 0);
            bool voice = f.channel >= 0 && mode < 2;
            EXPECT_EQ(voice_stream_entry[0].load(), voice && f.channel == 0 ? 0 : -1);
            EXPECT_EQ(voice_stream_entry[1].load(), voice && f.channel == 1 ? 0 : -1);
            if (voice) {
                EXPECT_FLOAT_EQ(voice_volume[f.channel], f.volume);
                EXPECT_FLOAT_EQ(voice_pan[f.channel], f.pan);
            }
            EXPECT_EQ(cursor_visible, f.pointer ? 0 : 1);
            EXPECT_EQ(blink_flag, f.pointer ? 0 : 1);
            if (std::strcmp(f.name, "say_with_mood") == 0) {
                EXPECT_EQ(portrait_mood, 3);
                for (u8 m : phrase_part_moods) EXPECT_EQ(m, 3);
            }

            // Bank 2 with no parts left ends the phrase; a second call does
            // nothing more.
            for (int call = 0; call < 2; ++call) {
                bottom_band_buffer[0] = 0x1234;
                f.say(2);
                EXPECT_EQ(f.slot == 0 ? speech_active : other_speech_active, 0);
                EXPECT_EQ(bottom_band_buffer[0], f.full_end && mode != 0 ? 0 : 0x1234);
            }
            // The pointer is hidden when a part starts, not when the phrase ends.
            EXPECT_EQ(cursor_visible, f.pointer ? 0 : 1);
        }
    }
    EXPECT_NE(trace().find("say 0 1 0 \"Ein Satz \xc3\xbc" "ber nichts.\"\n"), std::string::npos);
}

TEST_F(Speech, AMissingPhraseShowsItsKeysWithThePlaceholderVoiceInOnePart) {
    say_phrase(0, 123, 4);
    EXPECT_EQ(talk_slot0.text_slot, kNotFoundTextSlot);
    EXPECT_EQ(talk_slot0.parts_left, 0);
    EXPECT_EQ(talk_slot0.voice, test::LINE_PLACEHOLDER);
    EXPECT_EQ(voice_stream_entry[0].load(), test::LINE_PLACEHOLDER);
    EXPECT_EQ(talk_slot0.line_count, 1);
    EXPECT_EQ(line_text(0, 0), "PHRASE NOT FOUND:  123 - 4");
    // Phrase 30 keeps its own text.
    say_phrase(0, 30, 0);
    EXPECT_EQ(line_text(0, 0), "Platzhalter.");
    std::string t = trace();
    size_t missing = t.find("say 0 123 4 \"PHRASE NOT FOUND:  123 - 4\"\nsound voice 0 V7\n");
    EXPECT_NE(missing, std::string::npos);
    EXPECT_GT(t.find("say 0 30 0 \"Platzhalter.\"\nsound voice 0 V7\n"), missing);
    // Bank 2 after it: the phrase is over.
    say_phrase(2, 0, 0);
    EXPECT_EQ(speech_active, 0);
}

TEST_F(Speech, AVoiceBelow500BytesOrBeyondTheArchiveTakesThePlaceholderVoice) {
    struct Case {
        const char* name;
        u8 bank;
        u16 key1;
        u32 no_voice;
        u16 voice;
    } cases[] = {
        {"short entry", 0, 8, 1, test::LINE_PLACEHOLDER},
        {"no lip-sync offset", 0, 7, 1, test::LINE_PLACEHOLDER},
        {"a voice of its own", 0, 1, 0, test::LINE_ONE_PART},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        say_phrase(c.bank, c.key1, 0);
        EXPECT_EQ(no_voice_flag[0], c.no_voice);
        EXPECT_EQ(talk_slot0.voice, c.voice);
        EXPECT_EQ(voice_stream_entry[0].load(), c.voice);
        // Without a voice of its own the part is timed by letters.
        u16 letters = static_cast<u16>(std::strlen(reinterpret_cast<char*>(text_records[talk_slot0.text_slot])));
        EXPECT_EQ(speech_step_limit[0], c.no_voice ? letters : 65535);
    }
    // An archive that ends before the line's entry.
    v_archive.count = test::LINE_ONE_PART;
    say_phrase(0, 1, 0);
    EXPECT_EQ(no_voice_flag[0], 1u);
}

TEST_F(Speech, ThePeriodOfALetterTimedMouthFollowsTheVoiceLength) {
    put_record(0, "Vierzig Buchstaben lang ist dieser Satz.");
    ASSERT_EQ(std::strlen(reinterpret_cast<char*>(text_records[0])), 40u);
    struct Case {
        u32 bytes;
        u8 mode;
        u32 no_voice;
        u8 period;
        u16 limit;
    } cases[] = {
        {24000, 1, 0, 5, 65535}, {26000, 1, 0, 6, 65535}, {25000, 1, 0, 5, 65535}, {25000, 0, 0, 5, 65535},
        {25000, 2, 0, 8, 40},    {25000, 1, 1, 8, 40},    {10, 1, 0, 1, 65535},  // at least a tick a step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes, mode " << int(c.mode));
        subtitle_mode = c.mode;
        v_archive.entries[test::LINE_ONE_PART].size = c.bytes;
        no_voice_flag[0] = c.no_voice;
        talk_slot0.voice = test::LINE_ONE_PART;
        build_lipsync_timeline(0, 0, test::LINE_ONE_PART);
        EXPECT_EQ(mouth_period[0].load(), c.period);
        EXPECT_EQ(speech_step_limit[0], c.limit);
    }
    // An empty text: period 8, and a part timed by letters lasts one step.
    put_record(0, "");
    subtitle_mode = 2;
    build_lipsync_timeline(0, 0, test::LINE_ONE_PART);
    EXPECT_EQ(mouth_period[0].load(), 8);
    EXPECT_EQ(speech_step_limit[0], 1);
}

TEST_F(Speech, MouthCodesFromLetters) {
    struct Case {
        const char* text;
        std::vector<u8> codes;
    } cases[] = {
        {"Ball", {0, 1, 3, 3}},
        {"Mama", {0, 1, 0, 1}},
        {"la", {1, 1}},        // L before a vowel takes its shape
        {"so", {4, 4}},        // so does S
        {"ta", {1, 1}},        // and any other consonant
        {"at b", {1, 1, 1, 0}},  // before a space the previous code
        {"Fu", {5, 5}},
        {"tr", {0, 0}},
        {"am", {1, 1}},        // M not before a vowel: the previous code
        {"a 1", {1, 1, 0}},
    };
    subtitle_mode = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        put_record(0, c.text);
        std::memset(mouth_timeline, 9, sizeof mouth_timeline);
        build_lipsync_timeline(0, 0, test::LINE_ONE_PART);
        EXPECT_EQ(std::vector<u8>(mouth_timeline, mouth_timeline + c.codes.size()), c.codes);
        EXPECT_EQ(mouth_timeline[c.codes.size()], 0);
        EXPECT_EQ(mouth_timeline[399], 0);
    }
}

TEST_F(Speech, ARecordedTrackTimesTheMouthAndTheEyes) {
    load_text_section(1100);
    mouth_tick[0].store(1);
    for (u8 mode : {1, 2}) {
        SCOPED_TRACE(int(mode));
        subtitle_mode = mode;
        std::memset(mouth_timeline, 9, sizeof mouth_timeline);
        say_phrase(1, 1, 0);
        EXPECT_EQ(mouth_period[0].load(), 5);
        EXPECT_EQ(mouth_tick[0].load(), 2);  // raised at once
        EXPECT_EQ(speech_step_limit[0], mode == 2 ? test::kRecordedMouth.size() : 65535u);
        EXPECT_EQ(std::vector<u8>(mouth_timeline, mouth_timeline + 6), test::kRecordedMouth);
        EXPECT_EQ(mouth_timeline[6], 0);
        EXPECT_EQ(mouth_timeline[999], 0);
        EXPECT_EQ(std::vector<u8>(eye_timeline, eye_timeline + 6), test::kRecordedEyes);
        EXPECT_EQ(eye_timeline[6], 7);  // padded with its last code
        EXPECT_EQ(eye_timeline[999], 7);
    }
    // The next part has no track: timed from its text, the eyes cleared.
    subtitle_mode = 1;
    say_phrase(2, 0, 0);
    EXPECT_EQ(talk_slot0.voice, test::LINE_ROOM_1100_ONE + 1);
    EXPECT_NE(mouth_period[0].load(), 5);
    EXPECT_EQ(eye_timeline[0] | eye_timeline[6] | eye_timeline[999], 0);
}

TEST_F(Speech, ATrackIsReadUpToTheTimelineAndOnlyWhenItLiesInTheFile) {
    // 1200 codes of 2 and an eye track of 3: the timelines take 1000 each,
    // and the eyes start after the whole mouth track.
    forge::Bytes file = forge::build_lipsync_file(
        {{test::LINE_ONE_PART, std::vector<u8>(1200, 2), std::vector<u8>(1200, 3)}, {test::LINE_PLACEHOLDER, {}, {}}});
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.004"), file));
    test::open_lipsync(data_root());
    say_phrase(0, 1, 0);
    EXPECT_EQ(mouth_period[0].load(), 5);
    EXPECT_EQ(mouth_timeline[999], 2);
    EXPECT_EQ(eye_timeline[0], 3);
    EXPECT_EQ(eye_timeline[999], 3);
    mouth_index = 998;
    EXPECT_EQ(next_mouth_frame(), 2);
    EXPECT_EQ(next_mouth_frame(), 2);
    // Past the timeline the mouth stays closed, however long the voice plays.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(next_mouth_frame(), 0);
    EXPECT_EQ(timeline_code(mouth_timeline, 1000), 0);
    EXPECT_EQ(timeline_code(mouth_timeline, 65535), 0);

    // The same record in a file that ends inside the eye track: no track.
    file.resize(file.size() - 1);
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.004"), file));
    test::open_lipsync(data_root());
    say_phrase(0, 1, 0);
    EXPECT_NE(mouth_period[0].load(), 5);
    EXPECT_EQ(mouth_timeline[0], 2);  // "E" of the line's text
}

TEST_F(Speech, TheEyesAreDecidedEveryFourthMouthFrameAndNeverStayClosed) {
    game_srand(7);
    blink_flag = 0;
    blink_countdown = 4;
    int closings = 0;
    u8 before = blink_flag;
    for (int call = 1; call <= 400; ++call) {
        next_mouth_frame();
        if (call % 4 != 0) {
            EXPECT_EQ(blink_flag, before) << call;
        } else if (before) {
            EXPECT_EQ(blink_flag, 0) << call;
        } else if (blink_flag) {
            ++closings;
        }
        before = blink_flag;
    }
    EXPECT_GT(closings, 0);
    EXPECT_LT(closings, 50);
}

TEST_F(Speech, StopTalkingClosesOnlyAnUnfinishedPlaceholderVoice) {
    say_phrase(0, 7, 0);  // no voice: the placeholder plays
    ASSERT_EQ(voice_stream_status(0), SOUND_STATUS_PLAYING);
    bottom_band_buffer[5] = 0x1111;
    stop_talking(0);
    EXPECT_EQ(voice_stream_status(0), SOUND_STATUS_DONE);
    EXPECT_EQ(bottom_band_buffer[5], 0);

    say_phrase(0, 1, 0);  // a real line is never cut here
    stop_talking(0);
    EXPECT_EQ(voice_stream_entry[0].load(), test::LINE_ONE_PART);
    EXPECT_EQ(voice_stream_status(0), SOUND_STATUS_PLAYING);

    // Voice only: the subtitles are not touched.
    subtitle_mode = 0;
    bottom_band_buffer[5] = 0x1111;
    stop_talking(0);
    EXPECT_EQ(bottom_band_buffer[5], 0x1111);
}

TEST_F(Speech, APlayerLineOfThreeVoicedPartsRunsToItsEndAndResetsTheLabel) {
    cursor_visible = 1;
    portrait_mood = 4;
    say_phrase(0, 5, 0);
    action_armed = 1;
    status_label_frozen = 1;
    idle_seconds.store(9);
    for (u16 part = 0; part < 3; ++part) {
        SCOPED_TRACE(part);
        EXPECT_EQ(talk_slot0.voice, test::LINE_THREE_PARTS + part);
        EXPECT_EQ(voice_stream_entry[0].load(), test::LINE_THREE_PARTS + part);
        EXPECT_EQ(speech_step_limit[0], 65535);
        for (int i = 0; i < 3; ++i) tick();
        EXPECT_EQ(speech_steps[0], 3);
        EXPECT_EQ(speech_active, 1);
        close_voice_stream(0);  // the voice has finished
        tick();
        if (part < 2) {
            EXPECT_EQ(part_gap[0], 0);
            EXPECT_EQ(action_armed, 1);
            for (int i = 0; i < 3; ++i) tick();
            EXPECT_EQ(part_gap[0], 3);
        }
    }
    EXPECT_EQ(speech_active, 0);
    EXPECT_EQ(action_armed, 0);
    EXPECT_EQ(status_label_frozen, 0);
    EXPECT_EQ(idle_seconds.load(), 0);
    for (u8 m : phrase_part_moods) EXPECT_EQ(m, 4);
    EXPECT_EQ(cursor_visible, 1);
    std::string t = trace();
    size_t first = t.find("say 0 5 0 \"Erster Teil.\"\nsound voice 0 V1\n");
    size_t second = t.find("say 2 0 0 \"Zweiter Teil.\"\nsound voice 0 V2\n");
    size_t third = t.find("say 2 0 0 \"Dritter Teil.\"\nsound voice 0 V3\n");
    EXPECT_NE(first, std::string::npos);
    EXPECT_GT(second, first);
    EXPECT_GT(third, second);
    EXPECT_EQ(third, t.rfind("say "));
}

TEST_F(Speech, AnUnvoicedLineIsTimedByLettersAndKeepsThePlaceholderVoiceForEveryPart) {
    say_phrase(0, 7, 0);
    EXPECT_EQ(no_voice_flag[0], 1u);
    for (u16 part = 0; part < 2; ++part) {
        SCOPED_TRACE(part);
        u16 letters = static_cast<u16>(std::strlen(reinterpret_cast<char*>(text_records[talk_slot0.text_slot])));
        EXPECT_EQ(speech_step_limit[0], letters);
        EXPECT_EQ(talk_slot0.voice, test::LINE_PLACEHOLDER);
        EXPECT_EQ(voice_stream_entry[0].load(), test::LINE_PLACEHOLDER);
        for (u16 i = 0; i < letters; ++i) tick();
        EXPECT_EQ(speech_active, 1);
        tick();  // the part is over; the unfinished placeholder voice is closed
        EXPECT_EQ(voice_stream_entry[0].load(), -1);
        if (part == 0) {
            for (int i = 0; i < 3; ++i) tick();
            EXPECT_EQ(talk_slot0.text_slot, test::LINE_NO_VOICE + 1);
        }
    }
    EXPECT_EQ(speech_active, 0);
}

TEST_F(Speech, TheOtherSpeakersLineAdvancesByTheSameRule) {
    load_text_section(1100);
    say_phrase_other(1, 1, 0, 20, 0.7f, 0.2f);  // two parts, the first with a recorded track
    EXPECT_EQ(other_speech_active, 1);
    for (u8 code : test::kRecordedMouth) {
        advance_speech(1, 1);
        EXPECT_EQ(other_mouth_code, code);
    }
    // A skip mid-part closes the voice; the next part follows at once, in the
    // same form.
    skip_speech_part(1);
    EXPECT_EQ(part_gap[1], 255);
    EXPECT_EQ(advance_speech(1, 1), 0);
    EXPECT_EQ(part_gap[1], 5);
    EXPECT_EQ(talk_slot1.voice, test::LINE_ROOM_1100_ONE + 1);
    EXPECT_EQ(voice_stream_entry[1].load(), test::LINE_ROOM_1100_ONE + 1);
    EXPECT_FLOAT_EQ(voice_volume[1], 0.7f);
    EXPECT_EQ(line_text(1, 0), "Raum eins, zweiter Teil.");
    close_voice_stream(1);
    EXPECT_EQ(advance_speech(1, 1), 1);
    EXPECT_EQ(other_speech_active, 0);
    EXPECT_EQ(other_mouth_code, 0);

    // Without voice the parts are timed by letters, and a silent form never
    // waits for a stream it does not play.
    say_phrase_other_silent(0, 5, 0);
    for (int part = 0; part < 3; ++part) {
        SCOPED_TRACE(part);
        u16 letters = speech_step_limit[1];
        ASSERT_NE(letters, 65535);
        for (u16 i = 0; i < letters; ++i) EXPECT_EQ(advance_speech(1, 0), 0);
        EXPECT_EQ(speech_steps[1], letters);
        if (part < 2) {
            advance_speech(1, 0);
            tick_until_next_part(1);
        }
    }
    EXPECT_EQ(advance_speech(1, 0), 1);
    EXPECT_EQ(voice_stream_entry[1].load(), -1);
}

TEST_F(Speech, WithSubtitlesOnlyTheNextPartFollowsOnTheNextTick) {
    subtitle_mode = 2;
    say_phrase(0, 5, 0);
    u16 letters = speech_step_limit[0];
    EXPECT_EQ(letters, 12);  // "Erster Teil."
    for (u16 i = 0; i < letters; ++i) tick();
    tick();
    EXPECT_EQ(part_gap[0], 3);
    EXPECT_EQ(talk_slot0.text_slot, test::LINE_THREE_PARTS + 1);
    EXPECT_EQ(speech_steps[0], 0);
    EXPECT_EQ(voice_stream_entry[0].load(), -1);
}

}  // namespace
