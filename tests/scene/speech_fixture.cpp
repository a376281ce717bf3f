/*
 * Writes the speech tests' data files under the test's data root and brings the engine up on them
 * the way start-up does. SetUp builds the phrase table, the lip-sync file and the voice archives
 * with the forge tools, starts sound, opens RESOURCE.004 before reading the phrase table, then
 * installs the block font, the text colours and 5-6-5 output. TearDown closes the lip-sync file,
 * then the trace, then the base fixture.
 */
#include "tests/scene/speech_fixture.h"

#include <cstdio>
#include <cstring>

#include "engine/archive.h"
#include "engine/sound.h"
#include "engine/trace.h"
#include "scene/cursor.h"
#include "scene/phrases.h"
#include "scene/speech.h"
#include "tools/forge/sound.h"

namespace test {

const std::vector<u8> kRecordedMouth = {1, 2, 3, 4, 5, 0};
const std::vector<u8> kRecordedEyes = {0, 1, 2, 1, 0, 7};

std::vector<forge::PhraseLine> speech_phrase_lines() {
    // Each pair's position is its line index, so this order must match the SpeechLine values. The
    // first literal is split so its hex escape ends before the next letter, which would otherwise
    // be read as one more hex digit.
    return {
        {100, "Ein Satz \xfc" "ber nichts."},
        {500, "Erster Teil."},
        {501, "Zweiter Teil."},
        {502, "Dritter Teil."},
        {700, "Ohne Stimme."},
        {701, "Ohne Stimme, zweiter Teil."},
        {800, "Kurze Stimme."},
        {3000, "Platzhalter."},
        {11000000, "Raum null."},
        {11001000, "Raum eins, erster Teil."},
        {11001001, "Raum eins, zweiter Teil."},
        {11101000, "Nebenraum eins."},
        {81001000, "Demo eins."},
    };
}

forge::Bytes speech_lipsync_file() {
    std::vector<forge::LipsyncLine> lines;
    for (u32 line : {0u, 1u, 2u, 3u, 6u, 7u, 10u, 11u, 12u}) lines.push_back({line, {}, {}});
    lines.push_back({LINE_ROOM_1100_ONE, kRecordedMouth, kRecordedEyes});
    return forge::build_lipsync_file(lines);
}

void load_block_font() {
    constexpr int kWidth = 12, kRows = 10;
    for (int font = 0; font < 2; ++font) {
        // Filling with 17 first leaves the bytes outside the 12 x 10 block at a value the block
        // itself never uses.
        std::memset(glyph_pixels[font], 17, kGlyphPixelBytes);
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kWidth; ++col)
                glyph_pixels[font][row * kWidth + col] = (col == 0 || col == kWidth - 1) ? 8 : 16;
        for (u32 g = 0; g < kFontGlyphs; ++g) {
            u8* r = glyph_table[font] + g * kGlyphRecordBytes;
            std::memset(r, 0, 4);  // every glyph shares the one block
            // Byte 4 is the row the block starts at (2), byte 5 its height and byte 6 its width.
            r[4] = 2;
            r[5] = kRows;
            r[6] = kWidth;
        }
    }
}

void open_lipsync(const std::string& data_root) {
    // Closing first means a second call does not leave the earlier handle open.
    close_lipsync_file();
    lipsync_file = std::fopen((data_root + "/RESOURCE/RESOURCE.004").c_str(), "rb");
    // A failed ASSERT returns from this helper only, so lipsync_available stays unset while the
    // caller's SetUp goes on.
    ASSERT_NE(lipsync_file, nullptr);
    ASSERT_EQ(std::fread(lipsync_table, 1, kLipsyncTableBytes, lipsync_file), kLipsyncTableBytes);
    lipsync_available = 1;
}

void SpeechTest::SetUp() {
    HeadlessTest::SetUp();
    ASSERT_TRUE(trace_open((dir_ / "trace.txt").c_str()));
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), forge::build_phrase_table(speech_phrase_lines())));
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.004"), speech_lipsync_file()));
    // Both tones are 8-bit mono at 8000 Hz. The long one has 8000 samples, one second; the short
    // one has 200, so its file stays under the 500 bytes asked of LINE_SHORT_VOICE.
    forge::Bytes second = forge::build_wav_pcm(forge::make_tone(8000, 1, 8000, 500.0f, 0.3f), 1, 8000, 8);
    forge::Bytes short_tone = forge::build_wav_pcm(forge::make_tone(8000, 1, 200, 500.0f, 0.3f), 1, 8000, 8);
    ASSERT_LT(short_tone.size(), 500u);
    std::vector<forge::SoundEntry> voices;
    // One entry per line, so entry n is the voice of line n.
    for (u16 line = 0; line < SPEECH_LINES; ++line) voices.push_back({0, line == LINE_SHORT_VOICE ? short_tone : second});
    ASSERT_TRUE(forge::write_file(data("DATAA/DATAAA.000"), forge::build_sound_archive(voices)));
    for (const char* name : {"RESOURCE/RESOURCE.S00", "RESOURCE/RESOURCE.M01", "RESOURCE/RESOURCE.S01"})
        ASSERT_TRUE(forge::write_file(data(name), forge::build_sound_archive({{0, second}})));
    ASSERT_EQ(start_sound(), 1u);
    load_chapter_sound(1);
    // As at start-up: RESOURCE.004 is open before the table is read.
    open_lipsync(data_root());
    ASSERT_TRUE(load_phrase_table());
    load_block_font();
    for (u8 colour = 0; colour < kTextColours; ++colour) set_text_colour(colour, 255, 255, 255);
    set_text_colour(20, 57, 186, 240);
    use_565();
    subtitle_mode = 1;
    cursor_visible = 1;
}

void SpeechTest::TearDown() {
    close_lipsync_file();
    trace_close();
    HeadlessTest::TearDown();
}

std::string SpeechTest::line_text(u8 slot, int line) { return text_lines[slot][line]; }

std::string SpeechTest::trace() const {
    auto bytes = read_file(dir_ / "trace.txt");
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace test
