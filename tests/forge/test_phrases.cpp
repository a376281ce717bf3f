// The writers of the phrase table, RESOURCE.004 and the fonts, as the demo's
// speech needs them.
#include <cstring>
#include <set>

#include "tests/support/support.h"
#include "tools/forge/font.h"
#include "tools/forge/phrases.h"

namespace {

u32 le32(const forge::Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<u32>(b[at + 3]) << 24;
}

TEST(LipsyncWriter, VoicedLinesWithAndWithoutATrack) {
    forge::Bytes b = forge::build_lipsync_file({{2, {}, {}}, {5, {1, 2, 3}, {4, 5, 6}}, {7, {9}, {}}});
    const u32 table = 11500 * 7;
    ASSERT_EQ(b.size(), table + 3 + 3 + 1);
    // Line 2: voiced, no track.
    EXPECT_NE(le32(b, 2 * 7), 0u);
    EXPECT_EQ(b[2 * 7 + 4] | b[2 * 7 + 5], 0);
    // Line 5: three codes and a second track after them.
    u32 at = le32(b, 5 * 7);
    EXPECT_EQ(b[5 * 7 + 4], 3);
    EXPECT_EQ(b[5 * 7 + 6], 1);
    EXPECT_EQ(forge::Bytes(b.begin() + at, b.begin() + at + 6), (forge::Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(b[7 * 7 + 6], 0);
    // Lines not listed have no voice.
    EXPECT_EQ(le32(b, 3 * 7), 0u);
}

TEST(DemoSpeechData, GermanLinesAndTheGlyphsTheyNeed) {
    const std::set<unsigned char> german = {0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xDF};
    std::set<i32> placeholders;
    for (const forge::PhraseLine& l : forge::placeholder_phrases()) placeholders.insert(l.id);
    for (const forge::PhraseLine& l : forge::demo_phrases()) {
        if (placeholders.count(l.id) && l.id != 3000) continue;
        bool has = false;
        for (unsigned char c : l.text) has = has || german.count(c);
        EXPECT_TRUE(has) << l.id << " " << l.text;
    }
    EXPECT_EQ(forge::phrase_line_index(forge::demo_phrases(), forge::kDemoMissingPhrase * 100),
              forge::demo_phrases().size());
    for (auto [scale, top] : {std::pair{2, u8{6}}, std::pair{1, u8{8}}}) {
        forge::FontItems font = forge::build_font(scale, top);
        for (unsigned char c : {0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xDF, 0x12}) {
            int glyph = forge::glyph_of_char(c);
            ASSERT_GE(glyph, 0) << int(c);
            EXPECT_GT(font.records[glyph * 7 + 6], 0) << int(c);
        }
        EXPECT_EQ(forge::glyph_of_char(0x12), 92);
    }
}

}  // namespace
