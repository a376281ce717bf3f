// The writers of the phrase table, RESOURCE.004 and the fonts, as the demo's
// speech needs them.
#include <cstring>
#include <set>

#include "tests/support/support.h"
#include "scene/stock_replies.h"
#include "tools/forge/demo_stock_phrases.h"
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
    // The stock replies' lines hold their placeholder text "STANDARDANTWORT <phrase>-<variant>".
    std::vector<forge::PhraseLine> stock;
    forge::add_stock_reply_phrases(stock);
    for (const forge::PhraseLine& l : stock) placeholders.insert(l.id);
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

// Every phrase and variant a stock reply can say has a line in the demo's
// table, so no reply falls back to the missing-phrase text.
TEST(DemoSpeechData, EveryStockReplyHasItsLines) {
    std::set<i32> ids;
    for (const forge::PhraseLine& l : forge::demo_phrases()) ids.insert(l.id);
    for (int i = 0; i < kStockReplies; ++i) {
        const StockReply& r = stock_replies[i];
        std::vector<std::pair<u16, u8>> said;
        switch (r.rule) {
            case STOCK_FIXED: said = {{r.phrase, r.variant}}; break;
            case STOCK_RAND2: said = {{r.phrase, 0}, {r.phrase, 1}}; break;
            case STOCK_RAND3: said = {{r.phrase, 0}, {r.phrase, 1}, {r.phrase, 2}}; break;
            case STOCK_TWO_PLUS_RAND2: said = {{r.phrase, 2}, {r.phrase, 3}}; break;
            case STOCK_ZERO_OR_3_4: said = {{r.phrase, 0}, {r.phrase, 3}, {r.phrase, 4}}; break;
            case STOCK_ONE_IN_FIVE: said = {{r.phrase, 0}, {r.alternative, 0}}; break;
            case STOCK_TWO_STEP: said = {{r.phrase, 0}, {r.phrase, 1}, {r.phrase, 2}, {r.phrase, 3}}; break;
        }
        for (auto [phrase, variant] : said)
            EXPECT_TRUE(ids.count(phrase * 100 + variant * 10)) << "slot " << i + 2 << ": " << phrase << "-" << int(variant);
    }
}

}  // namespace
