// The stock replies: each slot's phrase and variant, the moods set before
// the phrase starts, the random variants, and slot 24's wait between its
// two lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/game_state.h"
#include "engine/random.h"
#include "engine/timer.h"
#include "platform/platform.h"
#include "engine/trace.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/speech.h"
#include "scene/stock_replies.h"
#include "tests/scene/speech_fixture.h"

namespace {

struct Said {
    u16 key1;
    u8 key2;
    std::vector<u8> moods;  // phrase_part_moods when the phrase started
};
std::vector<Said> said;

void listen(const char* line) {
    unsigned mode = 0, key1 = 0, key2 = 0;
    if (std::sscanf(line, "say %u %u %u", &mode, &key1, &key2) != 3 || mode != 0) return;
    said.push_back({static_cast<u16>(key1), static_cast<u8>(key2),
                    std::vector<u8>(phrase_part_moods, phrase_part_moods + kPhraseParts)});
}

// What a slot says for the generator's next two numbers, as the replies'
// table has it: {phrase, variant} per line.
using Rule = std::function<std::vector<std::pair<u16, u8>>(int r1, int r2)>;
struct SlotCase {
    u16 slot;
    Rule rule;
    u8 mood;
    std::set<std::pair<u16, u8>> every_outcome;  // the first line's
};

Rule fixed(u16 phrase, u8 variant) {
    return [=](int, int) { return std::vector<std::pair<u16, u8>>{{phrase, variant}}; };
}
Rule modulo(u16 phrase, int m, int add = 0) {
    return [=](int r, int) { return std::vector<std::pair<u16, u8>>{{phrase, static_cast<u8>(add + r % m)}}; };
}
std::set<std::pair<u16, u8>> variants(u16 phrase, std::initializer_list<u8> vs) {
    std::set<std::pair<u16, u8>> out;
    for (u8 v : vs) out.insert({phrase, v});
    return out;
}

const std::vector<SlotCase>& slot_cases() {
    static const std::vector<SlotCase> cases = {
        {2, modulo(1, 3), 0, variants(1, {0, 1, 2})},
        {3, fixed(2, 0), 0, variants(2, {0})},
        {4, fixed(3, 0), 0, variants(3, {0})},
        {5, fixed(4, 0), 0, variants(4, {0})},
        {6, fixed(5, 0), 0, variants(5, {0})},
        {7, modulo(6, 2), 0, variants(6, {0, 1})},
        {8, fixed(7, 0), 0, variants(7, {0})},
        {9, fixed(8, 0), 0, variants(8, {0})},
        {10, fixed(9, 0), 0, variants(9, {0})},
        {11, fixed(10, 0), 0, variants(10, {0})},
        {12, modulo(11, 3), 0, variants(11, {0, 1, 2})},
        {13, fixed(12, 0), 0, variants(12, {0})},
        {14, fixed(13, 0), 0, variants(13, {0})},
        {15, modulo(14, 3), 0, variants(14, {0, 1, 2})},
        {16, fixed(15, 0), 0, variants(15, {0})},
        // Always the one variant of phrase 1 that slot 2 reaches at random.
        {17, fixed(1, 2), 0, variants(1, {2})},
        {18, fixed(16, 0), 0, variants(16, {0})},
        {19, modulo(17, 2), 1, variants(17, {0, 1})},
        {20, fixed(11, 0), 0, variants(11, {0})},
        {21, modulo(18, 3), 0, variants(18, {0, 1, 2})},
        {22, fixed(19, 0), 0, variants(19, {0})},
        {23, fixed(19, 1), 0, variants(19, {1})},
        {25,
         [](int r, int) {
             int m = r % 3;
             return std::vector<std::pair<u16, u8>>{{11, static_cast<u8>(m == 0 ? 0 : m + 2)}};
         },
         0, variants(11, {0, 3, 4})},
        {26, modulo(21, 2), 0, variants(21, {0, 1})},
        {27, modulo(21, 2, 2), 0, variants(21, {2, 3})},
        {28, modulo(22, 2), 0, variants(22, {0, 1})},
        {29, [](int r, int) { return std::vector<std::pair<u16, u8>>{{static_cast<u16>(r % 5 == 0 ? 14 : 23), 0}}; },
         0, {{23, 0}, {14, 0}}},
        {30, fixed(24, 0), 0, variants(24, {0})},
        {31, fixed(25, 0), 0, variants(25, {0})},
        {32, fixed(26, 0), 0, variants(26, {0})},
        {33, fixed(27, 0), 0, variants(27, {0})},
        {34, fixed(29, 0), 0, variants(29, {0})},
        {35, modulo(31, 2), 0, variants(31, {0, 1})},
        {36, modulo(31, 2, 2), 0, variants(31, {2, 3})},
        {37, modulo(32, 2), 0, variants(32, {0, 1})},
    };
    return cases;
}

class StockReplies : public test::SpeechTest {
   protected:
    void SetUp() override {
        SpeechTest::SetUp();
        said.clear();
        set_trace_listener(listen);
    }
    void TearDown() override {
        set_trace_listener(nullptr);
        SpeechTest::TearDown();
    }
    // The generator's next two numbers after a seed.
    static std::pair<int, int> numbers(u32 seed) {
        game_srand(seed);
        int r1 = game_rand();
        int r2 = game_rand();
        game_srand(seed);
        return {r1, r2};
    }
};

TEST_F(StockReplies, EachSlotSaysItsPhraseAndVariantAfterSettingTheMoods) {
    for (const SlotCase& c : slot_cases()) {
        SCOPED_TRACE("slot " + std::to_string(c.slot));
        std::set<std::pair<u16, u8>> seen;
        // Enough seeds to reach every outcome of the slot's rule.
        for (u32 seed = 1; seed <= 60; ++seed) {
            auto [r1, r2] = numbers(seed);
            said.clear();
            std::fill(phrase_part_moods, phrase_part_moods + kPhraseParts, u8{9});
            speech_active = 0;
            stock_reply_handlers[c.slot - kFirstStockReplySlot]();
            auto expected = c.rule(r1, r2);
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0].key1, expected[0].first) << "seed " << seed;
            EXPECT_EQ(said[0].key2, expected[0].second) << "seed " << seed;
            EXPECT_EQ(said[0].moods, std::vector<u8>(kPhraseParts, c.mood));
            seen.insert({said[0].key1, said[0].key2});
            stop_talking(0);
        }
        EXPECT_EQ(seen, c.every_outcome);
    }
}

// Slots outside 2-37 say nothing; the table the chapters store runs the
// same replies.
TEST_F(StockReplies, OnlySlots2To37AreReplies) {
    for (u16 slot : {0, 1, 38, 300}) {
        said.clear();
        say_stock_reply(slot);
        EXPECT_TRUE(said.empty()) << slot;
    }
    game_srand(5);
    stock_reply_handlers[17 - kFirstStockReplySlot]();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].key1, 1);
    EXPECT_EQ(said[0].key2, 2);
}

// Slot 24: phrase 20 variant 0 with mood 3, a wait until it ends, then
// variant 1 + rand mod 3 with mood 0. In a room the room's wait hook waits;
// on the inventory screen the portrait's wait does, and the hook is not used.
int hook_calls;
std::vector<size_t> said_at_hook;
void room_hook_double() {
    ++hook_calls;
    said_at_hook.push_back(said.size());
    speech_active = 0;
}

TEST_F(StockReplies, Slot24WaitsBetweenItsTwoLines) {
    struct Where {
        const char* name;
        u8 inventory;
        int hook_calls;
    } wheres[] = {{"room", 0, 1}, {"inventory screen", 1, 0}};
    // The portrait's wait runs the speech upkeep on the timer's ticks.
    ASSERT_TRUE(plat::start_timer(timer_callback));
    for (const Where& w : wheres) {
        SCOPED_TRACE(w.name);
        std::set<u8> second_variants;
        for (u32 seed = 1; seed <= 20; ++seed) {
            said.clear();
            hook_calls = 0;
            said_at_hook.clear();
            room_wait_hook = room_hook_double;
            inventory_shown = w.inventory;
            game_srand(seed);
            int r = game_rand();
            game_srand(seed);
            say_stock_reply_24();
            ASSERT_EQ(said.size(), 2u);
            EXPECT_EQ(said[0].key1, 20);
            EXPECT_EQ(said[0].key2, 0);
            EXPECT_EQ(said[0].moods, std::vector<u8>(kPhraseParts, 3));
            EXPECT_EQ(said[1].key1, 20);
            // On the inventory screen the speech upkeep draws numbers of its
            // own while it waits.
            if (!w.inventory) {
                EXPECT_EQ(said[1].key2, 1 + r % 3);
            }
            EXPECT_EQ(said[1].moods, std::vector<u8>(kPhraseParts, 0));
            EXPECT_EQ(hook_calls, w.hook_calls);
            if (w.hook_calls) {
                EXPECT_EQ(said_at_hook, std::vector<size_t>{1});
            }
            second_variants.insert(said[1].key2);
            stop_talking(0);
            speech_active = 0;
        }
        EXPECT_EQ(second_variants, (std::set<u8>{1, 2, 3}));
    }
    plat::stop_timer();
}

}  // namespace
