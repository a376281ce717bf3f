// The conversation runner on forged option tables: the ends of a page (one
// option, none, the fall-back, a next page past the table, the menu), the
// once mark, the start's adjustments, every hook in its place, and the
// defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "chapters/common/conversation.h"
#include "engine/archive.h"
#include "engine/game_state.h"
#include "engine/sound.h"
#include "engine/present.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "platform/platform.h"
#include "scene/clicks.h"
#include "scene/dialogue.h"
#include "scene/phrases.h"
#include "scene/speech.h"
#include "scene/video_speech.h"
#include "tests/scene/speech_fixture.h"

namespace {

constexpr u8 kEnd = 255;
constexpr int kMenu = -1;

struct Row {
    u8 partner, page, option;
    DialogueOption record;
};

// An option: on, next partner and page, line key1, answer key1 (0: none),
// mark, code.
DialogueOption opt(u8 next_partner, u8 next_page, u8 line, u8 answer = 0, u8 mark = 0, u8 code = 0) {
    return {1, next_partner, next_page, line, 0, answer, 0, mark, code};
}

std::vector<DialogueOption> table(const std::vector<Row>& rows) {
    std::vector<DialogueOption> t(kDialogueOptionRecords, DialogueOption{});
    for (const Row& r : rows) t[(r.partner * 10 + r.page) * 10 + r.option] = r.record;
    return t;
}

// The recording description: every hook writes a trace line; the wait makes
// the next scripted choice (a row, or kMenu for the menu request).
std::vector<std::string> calls;
std::deque<int> picks;
bool extras_end;

void note(const std::string& s) {
    calls.push_back(s);
    trace_line("hook %s", s.c_str());
}
void rec_adjust() { note("adjust"); }
void rec_wait() {
    note("wait");
    speech_active = 0;
    other_speech_active = 0;
    if (dialogue_choice_made) return;
    ASSERT_FALSE(picks.empty()) << "a choice nobody scripted";
    int pick = picks.front();
    picks.pop_front();
    if (pick == kMenu)
        menu_request = 1;
    else
        dialogue_row = static_cast<u8>(pick);
    dialogue_choice_made = 1;
}
void rec_say_line(ConversationTurn& t) {
    note("line " + std::to_string(t.record->line_key1) + " row " + std::to_string(t.row) +
         (t.single ? " single" : ""));
}
void rec_after_line(ConversationTurn&) { note("after_line"); }
void rec_after_line_wait(ConversationTurn&) { note("after_line_wait"); }
void rec_before_answer(ConversationTurn&) { note("before_answer"); }
void rec_say_answer(ConversationTurn& t) { note("answer " + std::to_string(t.record->answer_key1)); }
void rec_after_answer(ConversationTurn&) { note("after_answer"); }
bool rec_extras(ConversationTurn& t) {
    note("extras " + std::to_string(t.option));
    return extras_end;
}
void rec_marks(ConversationTurn& t) {
    note("marks");
    conversation_default_marks(t);
}
void rec_on_menu() { note("on_menu"); }
void rec_on_end() { note("on_end"); }

ConversationDesc recording(const std::vector<DialogueOption>& t) {
    ConversationDesc d;
    d.options_template = t.data();
    d.adjust = rec_adjust;
    d.wait = rec_wait;
    d.say_line = rec_say_line;
    d.after_line = rec_after_line;
    d.after_line_wait = rec_after_line_wait;
    d.before_answer = rec_before_answer;
    d.say_answer = rec_say_answer;
    d.after_answer = rec_after_answer;
    d.extras = rec_extras;
    d.marks = rec_marks;
    d.on_menu = rec_on_menu;
    d.on_end = rec_on_end;
    return d;
}

class Conversation : public test::SpeechTest {
   protected:
    void SetUp() override {
        SpeechTest::SetUp();
        calls.clear();
        picks.clear();
        extras_end = false;
        menu_request = 0;
        dialogue_panel_raised = 0;
        room_id = 1100;
    }
    // The trace lines that begin with `prefix`, in order.
    std::vector<std::string> lines(const std::string& prefix) const {
        std::vector<std::string> out;
        std::string t = trace();
        size_t at = 0;
        while (at < t.size()) {
            size_t end = t.find('\n', at);
            if (end == std::string::npos) end = t.size();
            std::string line = t.substr(at, end - at);
            if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
            at = end + 1;
        }
        return out;
    }
    // Only the lines, answers and ends: what the player sees happen.
    static std::vector<std::string> spoken() {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind("line", 0) == 0 || c.rfind("answer", 0) == 0 || c == "on_end" || c == "on_menu")
                out.push_back(c);
        return out;
    }
};

TEST_F(Conversation, PagesEndWhereTheyShouldAndNeverReadOutsideTheTable) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        u8 start_partner, start_page;
        std::vector<int> picks;
        ConversationEndKind end;
        std::vector<std::string> pages;  // the dialogue lines of the trace
        std::vector<std::string> spoken;
    } cases[] = {
        {"one enabled option is row 0, without a menu",
         {{0, 0, 3, opt(kEnd, 0, 13)}},
         0, 0, {}, CONVERSATION_END_NEXT,
         {"dialogue 0 0 3", "dialogue end next"},
         {"line 13 row 0 single", "on_end"}},
        {"no enabled option ends at once",
         {{0, 1, 3, opt(kEnd, 0, 13)}},
         0, 0, {}, CONVERSATION_END_NONE,
         {"dialogue 0 0", "dialogue end none"},
         {"on_end"}},
        {"the self-loop of partner 1 falls back to page 0 of partner 0",
         {{1, 0, 2, opt(1, 0, 12)}, {0, 0, 0, opt(kEnd, 0, 10)}},
         1, 0, {}, CONVERSATION_END_NEXT,
         {"dialogue 1 0 2", "dialogue 0 0 0", "dialogue end next"},
         {"line 12 row 0 single", "line 10 row 0 single", "on_end"}},
        {"the self-loop of partner 0 ends the conversation",
         {{0, 4, 1, opt(0, 4, 11)}},
         0, 4, {}, CONVERSATION_END_TOP,
         {"dialogue 0 4 1", "dialogue end top"},
         {"line 11 row 0 single", "on_end"}},
        {"a next partner past the table ends it",
         {{0, 0, 0, opt(12, 0, 10)}},
         0, 0, {}, CONVERSATION_END_NEXT,
         {"dialogue 0 0 0", "dialogue end next"},
         {"line 10 row 0 single", "on_end"}},
        {"a next page past the table ends it",
         {{0, 0, 0, opt(2, 10, 10)}},
         0, 0, {}, CONVERSATION_END_NEXT,
         {"dialogue 0 0 0", "dialogue end next"},
         {"line 10 row 0 single", "on_end"}},
        {"a start past the table ends it without a page",
         {{0, 0, 0, opt(kEnd, 0, 10)}},
         0, 11, {}, CONVERSATION_END_NEXT,
         {"dialogue end next"},
         {"on_end"}},
        {"the once mark takes the option off; the remaining one is said without asking",
         {{0, 0, 0, opt(0, 0, 10, 0, 1)}, {0, 0, 1, opt(kEnd, 0, 11)}},
         0, 0, {0}, CONVERSATION_END_NEXT,
         {"dialogue 0 0 0 1", "dialogue 0 0 1", "dialogue end next"},
         {"line 10 row 0", "line 11 row 0 single", "on_end"}},
        {"an option without the mark stays; row 1 chosen twice",
         {{0, 0, 0, opt(0, 0, 10)}, {0, 0, 1, opt(0, 0, 11)}, {0, 0, 2, opt(kEnd, 0, 12)}},
         0, 0, {1, 1, 2}, CONVERSATION_END_NEXT,
         {"dialogue 0 0 0 1 2", "dialogue 0 0 0 1 2", "dialogue 0 0 0 1 2", "dialogue end next"},
         {"line 11 row 1", "line 11 row 1", "line 12 row 2", "on_end"}},
        {"the menu request leaves with on_menu, then on_end",
         {{0, 0, 0, opt(0, 0, 10)}, {0, 0, 1, opt(kEnd, 0, 11)}},
         0, 0, {kMenu}, CONVERSATION_END_MENU,
         {"dialogue 0 0 0 1", "dialogue end menu"},
         {"on_menu", "on_end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace_close();
        std::remove((dir_ / "trace.txt").c_str());
        ASSERT_TRUE(trace_open((dir_ / "trace.txt").c_str()));
        calls.clear();
        picks.assign(c.picks.begin(), c.picks.end());
        dialogue_row = 5;  // stale, from an earlier menu
        std::vector<DialogueOption> t = table(c.rows);
        ConversationDesc d = recording(t);
        d.start_partner = c.start_partner;
        d.start_page = c.start_page;
        EXPECT_EQ(run_conversation(d), c.end);
        trace_close();
        std::vector<std::string> pages = lines("dialogue");
        // The choices are the wait's, not the pointer's: only pages and ends.
        std::vector<std::string> shown;
        for (const std::string& p : pages)
            if (p.rfind("dialogue choice", 0) != 0) shown.push_back(p);
        EXPECT_EQ(shown, c.pages);
        EXPECT_EQ(spoken(), c.spoken);
        EXPECT_TRUE(picks.empty());
        EXPECT_EQ(menu_request, 0);
        ASSERT_TRUE(trace_open((dir_ / "trace.txt").c_str()));
    }
}

TEST_F(Conversation, TheFallBackTakesTheLoopingOptionOff) {
    std::vector<DialogueOption> t = table({{1, 0, 2, opt(1, 0, 12)}, {0, 0, 0, opt(kEnd, 0, 10)}});
    ConversationDesc d = recording(t);
    d.start_partner = 1;
    run_conversation(d);
    EXPECT_EQ(conversation_option(1, 0, 2).enabled, 0);
    EXPECT_EQ(conversation_option(0, 0, 0).enabled, 1);
}

TEST_F(Conversation, TheStartCopiesTheTemplateAndAdjustsAgainEachTime) {
    static std::vector<DialogueOption> t;
    t = table({{0, 0, 0, opt(0, 0, 10, 0, 1)}, {0, 0, 1, opt(kEnd, 0, 11)}, {0, 0, 2, opt(kEnd, 0, 12)}});
    t[2].enabled = 0;  // 0.0.2 off in the template
    ConversationDesc d = recording(t);
    // The room switches 0.0.2 on at its start, and 0.0.1 off.
    d.adjust = [] {
        note("adjust");
        conversation_option(0, 0, 2).enabled = 1;
        conversation_option(0, 0, 1).enabled = 0;
    };
    std::memset(dialogue_options, 0x5A, sizeof dialogue_options);  // a stale table
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        calls.clear();
        picks = {0, 0};  // 0.0.0 (once), then row 0 of the page that is left: 0.0.2
        ASSERT_EQ(run_conversation(d), CONVERSATION_END_NEXT);
        EXPECT_EQ(spoken(), (std::vector<std::string>{"line 10 row 0", "line 12 row 0 single", "on_end"}));
        EXPECT_EQ(calls.front(), "adjust");
        // The table is what the start made of the template, and the turn's
        // once mark; nothing stale.
        EXPECT_EQ(conversation_option(0, 0, 0).enabled, 0);
        EXPECT_EQ(conversation_option(0, 0, 3).enabled, 0);
        EXPECT_EQ(conversation_option(9, 9, 9).next_partner, 0);
        EXPECT_EQ(dialogue_choice_made, 1);
        EXPECT_EQ(cursor_mode, 0);
    }
}

TEST_F(Conversation, EveryHookRunsInItsPlaceAndOnlyThere) {
    std::vector<DialogueOption> t = table({
        {0, 0, 0, opt(0, 1, 10, 20)},  // an answer, on to page 0.1
        {0, 0, 1, opt(kEnd, 0, 11)},
        {0, 1, 0, opt(kEnd, 0, 30)},  // no answer, the page's only option
    });
    ConversationDesc d = recording(t);
    picks = {0};
    ASSERT_EQ(run_conversation(d), CONVERSATION_END_NEXT);
    const std::vector<std::string> expected = {
        "adjust",
        // page 0.0, two options: the wait before the pointer, the wait for the choice
        "wait", "wait",
        "line 10 row 0", "after_line", "wait", "after_line_wait",
        "before_answer", "answer 20", "after_answer",
        "extras 0", "marks",
        // page 0.1, one option: no menu, no answer hooks
        "line 30 row 0 single", "after_line", "wait", "after_line_wait",
        "extras 0", "marks",
        "on_end",
    };
    EXPECT_EQ(calls, expected);
    // The end's trace comes before on_end.
    std::string tr = trace();
    EXPECT_LT(tr.find("dialogue end next"), tr.find("hook on_end"));
}

TEST_F(Conversation, ExtrasMayEndItAtOnceWithoutMarksOrEnd) {
    std::vector<DialogueOption> t = table({{0, 0, 0, opt(0, 0, 10, 0, 1)}});
    ConversationDesc d = recording(t);
    extras_end = true;
    ASSERT_EQ(run_conversation(d), CONVERSATION_END_EXTRAS);
    EXPECT_EQ(calls.back(), "extras 0");
    EXPECT_EQ(conversation_option(0, 0, 0).enabled, 1);  // no marks
    EXPECT_NE(trace().find("dialogue end extras"), std::string::npos);
}

TEST_F(Conversation, MenuEndTracesBeforeTheLeaveLines) {
    std::vector<DialogueOption> t = table({{0, 0, 0, opt(0, 0, 10)}, {0, 0, 1, opt(0, 0, 11)}});
    ConversationDesc d = recording(t);
    picks = {kMenu};
    ASSERT_EQ(run_conversation(d), CONVERSATION_END_MENU);
    std::string tr = trace();
    size_t end = tr.find("dialogue end menu");
    ASSERT_NE(end, std::string::npos);
    EXPECT_LT(end, tr.find("hook on_menu"));
    EXPECT_LT(tr.find("hook on_menu"), tr.find("hook on_end"));
    EXPECT_EQ(cursor_visible, 0);  // hidden again after the choice
}

TEST_F(Conversation, ThePickRowHookChoosesTheRowOfAMenuOnly) {
    std::vector<DialogueOption> t = table({{0, 0, 0, opt(0, 1, 10)}, {0, 0, 1, opt(0, 0, 11)},
                                           {0, 0, 2, opt(0, 1, 12)}, {0, 1, 4, opt(kEnd, 0, 14)}});
    ConversationDesc d = recording(t);
    // The last visible row, whatever the pointer chose.
    d.pick_row = [] {
        note("pick_row");
        return static_cast<u8>(dialogue_option_count - 1);
    };
    picks = {0};
    run_conversation(d);
    EXPECT_EQ(spoken(), (std::vector<std::string>{"line 12 row 2", "line 14 row 0 single", "on_end"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "pick_row"), 1);
}

// The defaults: the player's line as say_phrase (1, bytes 3-4), the answer as
// say_phrase_other in the room's colour followed by the wait, the once mark,
// the end that clears the options and lowers the band.
TEST_F(Conversation, TheDefaultsSayTheLinesMarkAndEnd) {
    load_text_section(1100);
    std::vector<DialogueOption> t = table({{0, 0, 0, {1, kEnd, 0, 1, 0, 1, 0, 1, 0}}});
    ConversationDesc d;
    d.options_template = t.data();
    d.answer_colour = 33;
    set_text_colour(33, 40, 200, 40);
    static std::vector<std::string> seen;
    seen.clear();
    d.wait = [] {
        std::string s = "wait";
        if (speech_active) s += " player " + test::SpeechTest::line_text(0, 0);
        if (other_speech_active) {
            s += " other " + test::SpeechTest::line_text(1, 0);
            // The subtitles stand in the room's colour.
            const std::vector<u16> shown(bottom_band_buffer, bottom_band_buffer + 1024 * 84);
            std::fill(bottom_band_buffer, bottom_band_buffer + 1024 * 84, u16{0});
            draw_subtitles(33, talk_slot1.line_count, 1);
            if (shown == std::vector<u16>(bottom_band_buffer, bottom_band_buffer + 1024 * 84)) s += " in 33";
        }
        seen.push_back(s);
        close_voice_stream(0);
        close_voice_stream(1);
        speech_active = 0;
        other_speech_active = 0;
    };
    dialogue_panel_up = 1;  // the band is up: the end lowers it
    dialogue_panel_raised = 1;
    bottom_band_height = 168;
    reset_timer_counters();
    ASSERT_TRUE(plat::start_timer(timer_callback));
    ASSERT_EQ(run_conversation(d), CONVERSATION_END_NEXT);
    plat::stop_timer();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "wait player Raum eins, erster Teil.");
    EXPECT_EQ(seen[1], "wait other Raum eins, erster Teil. in 33");
    EXPECT_EQ(conversation_option(0, 0, 0).enabled, 0);  // mark 1: off
    EXPECT_EQ(dialogue_panel_up, 0);
    EXPECT_EQ(dialogue_panel_closing, 0);
    EXPECT_EQ(conversation_on, 0);
}

}  // namespace

namespace {

int passes;
void count_pass() {
    ++passes;
    advance_other_speech(1, 25);
}

// The default wait runs room frames until both lines have ended: the
// player's through update_player_speech, the answer through the room's pass
// (or the plain speaker tick without one).
TEST_F(Conversation, TheDefaultWaitRunsFramesUntilBothLinesEnd) {
    load_text_section(1100);
    std::vector<DialogueOption> t = table({{0, 0, 0, {1, kEnd, 0, 1, 0, 1, 0, 0, 0}}});
    reset_timer_counters();
    ASSERT_TRUE(plat::start_timer(timer_callback));
    for (bool own_pass : {false, true}) {
        SCOPED_TRACE(own_pass);
        passes = 0;
        ConversationDesc d;
        d.options_template = t.data();
        if (own_pass) d.wait_pass = count_pass;
        const u32 start = plat::ticks_ms();
        ASSERT_EQ(run_conversation(d), CONVERSATION_END_NEXT);
        // Two parts of a second each, twice.
        EXPECT_GE(plat::ticks_ms() - start, 4000u);
        EXPECT_EQ(speech_active, 0);
        EXPECT_EQ(other_speech_active, 0);
        if (own_pass) {
            EXPECT_GT(passes, 100);
        }
    }
    plat::stop_timer();
}

}  // namespace

namespace {

// The hooks around the choice: opened after the pointer is shown, a pass
// each frame of the waits while the choice is shown (not before it, not in
// the lines' waits after it), closed after the pointer is hidden, before a
// menu request is looked at; the answer's own wait. Both forms of wait: the
// default, which runs the pass itself, and a room's own, which calls
// conversation_choice_pass.
int choice_passes;
int passes_to_choose;
int pick_after_passes;
void choice_pass() {
    ++choice_passes;
    note("pass");
    if (--passes_to_choose > 0) return;
    if (pick_after_passes == kMenu)
        menu_request = 1;
    else
        dialogue_row = static_cast<u8>(pick_after_passes);
    dialogue_choice_made = 1;
}
void own_wait() {
    note("wait");
    speech_active = 0;
    other_speech_active = 0;
    // Outside the choice the call does nothing.
    if (dialogue_choice_made) conversation_choice_pass();
    while (!dialogue_choice_made) {
        conversation_choice_pass();
        pump_frame();
    }
}

TEST_F(Conversation, TheChoiceHooksRunAroundTheChoiceAndTheAnswerTakesItsOwnWait) {
    std::vector<DialogueOption> t = table({
        {0, 0, 0, opt(kEnd, 0, 10, 20)},  // an answer
        {0, 0, 1, opt(kEnd, 0, 11)},
    });
    struct Case {
        const char* name;
        bool own_wait;
        int pick;
        std::vector<std::string> calls;
    } cases[] = {
        {"the default wait, row 0 with its answer", false, 0,
         {"opened", "pass", "pass", "pass", "closed", "line 10 row 0", "answer_wait", "on_end"}},
        {"a room's own wait, row 1", true, 1,
         {"wait", "opened", "wait", "pass", "pass", "pass", "closed", "line 11 row 1", "wait", "on_end"}},
        {"the menu request: closed before on_menu", false, kMenu,
         {"opened", "pass", "pass", "pass", "closed", "on_menu", "on_end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        choice_passes = 0;
        passes_to_choose = 3;
        pick_after_passes = c.pick;
        ConversationDesc d;
        d.options_template = t.data();
        if (c.own_wait) d.wait = own_wait;
        d.say_line = [](ConversationTurn& turn) {
            note("line " + std::to_string(turn.record->line_key1) + " row " + std::to_string(turn.row));
        };
        d.say_answer = nullptr;  // the default answer, with the answer's wait
        d.answer_wait = [] {
            note("answer_wait");
            other_speech_active = 0;
        };
        d.choice_opened = [] { note("opened"); };
        d.choice_pass = choice_pass;
        d.choice_closed = [] {
            note("closed");
            EXPECT_EQ(cursor_visible, 0);
        };
        d.on_menu = rec_on_menu;
        d.on_end = rec_on_end;
        run_conversation(d);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(choice_passes, 3);
        EXPECT_EQ(menu_request, 0);
    }
}

}  // namespace
