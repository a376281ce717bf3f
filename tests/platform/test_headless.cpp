#include "platform/headless.h"

#include "tests/support/support.h"

namespace {

using test::HeadlessTest;

class Headless : public HeadlessTest {};

// A global counter outlives each test, so tests reset it before starting the timer.
int ticks_seen = 0;
void count_tick() { ++ticks_seen; }

std::vector<plat::Message> drain() {
    std::vector<plat::Message> out;
    plat::Message m;
    while (plat::take_message(&m)) out.push_back(m);
    return out;
}

TEST_F(Headless, WaitAdvancesOneTickOnlyWhenNothingWaits) {
    ticks_seen = 0;
    ASSERT_TRUE(plat::start_timer(count_tick));
    u64 seen = plat::tick_count();
    // With nothing queued, the wait advances exactly one tick, to 10 ms, and moves seen up to
    // match.
    plat::wait_tick_or_input(&seen);
    EXPECT_EQ(ticks_seen, 1);
    EXPECT_EQ(plat::ticks_ms(), 10u);
    EXPECT_EQ(seen, 1u);

    plat::Message key;
    key.type = plat::MsgType::KeyDown;
    plat::post_message(key);
    // A queued message makes the wait return without advancing.
    plat::wait_tick_or_input(&seen);  // input waits: time stands still
    EXPECT_EQ(ticks_seen, 1);

    drain();
    // Sleeping 25 ms from 10 ms reaches 35 ms and crosses the tick boundaries at 20 and 30.
    plat::sleep_ms(25);  // ticks at 20 and 30
    EXPECT_EQ(ticks_seen, 3);
    EXPECT_EQ(plat::ticks_ms(), 35u);
    plat::wait_tick_or_input(&seen);  // a tick came since: no new one
    EXPECT_EQ(ticks_seen, 3);
    // The wait stops at the next 10 ms boundary, 40, not at 35 + 10.
    plat::wait_tick_or_input(&seen);  // next boundary, 40 ms
    EXPECT_EQ(ticks_seen, 4);
    EXPECT_EQ(plat::ticks_ms(), 40u);
    plat::stop_timer();
    EXPECT_FALSE(plat::timer_running());
}

TEST_F(Headless, TimerCanBeMadeToFail) {
    plat::headless::set_timer_start_fails(true);
    EXPECT_FALSE(plat::start_timer(count_tick));
}

TEST_F(Headless, ScriptEventsArriveAtTheirTicks) {
    std::string error;
    // Lines before the first wait arrive at load time, and a click expands to move, down and up.
    // After wait 3, the rest arrive together on the third tick.
    ASSERT_TRUE(plat::headless::load_script_text(
        "# a comment\nclick 100 200\nwait 3\nkey esc\ndclick 5 90\nrclick 1 2\nwheel -1\nchar J\nkey H\n"
        "deactivate\nactivate\nhotkey\nclose\n",
        &error))
        << error;
    auto now = drain();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0].type, plat::MsgType::MouseMove);
    EXPECT_EQ(now[0].x, 100);
    EXPECT_EQ(now[0].y, 200);
    EXPECT_EQ(now[1].type, plat::MsgType::LeftDown);
    EXPECT_EQ(now[2].type, plat::MsgType::LeftUp);

    plat::headless::advance_ticks(2);
    EXPECT_TRUE(drain().empty());
    plat::headless::advance_ticks(1);
    auto later = drain();
    std::vector<plat::MsgType> types;
    for (auto& m : later) types.push_back(m.type);
    using T = plat::MsgType;
    std::vector<T> expected = {T::KeyDown,  T::Char,    T::KeyUp,     T::MouseMove, T::LeftDown, T::LeftUp,
                               T::LeftDouble, T::LeftUp, T::MouseMove, T::RightDown, T::RightUp, T::Wheel,
                               T::Char,     T::KeyDown, T::Char,      T::KeyUp,     T::Activate, T::Activate,
                               T::HotKey,   T::Close};
    EXPECT_EQ(types, expected);
    // key esc gives KeyDown, Char 27 and KeyUp. A dclick adds a LeftDouble and a second LeftUp
    // after the plain click.
    EXPECT_EQ(later[1].ch, 27);
    // Each wheel step of -1 becomes a delta of -120.
    EXPECT_EQ(later[11].delta, -120);
    EXPECT_EQ(later[12].ch, 'J');
    // key H gives its character in lower case; char J sends only a Char of 'J'.
    EXPECT_EQ(later[14].ch, 'h');
    // deactivate and activate both arrive as Activate, with active 0 and 1.
    EXPECT_EQ(later[16].active, 0);
    EXPECT_EQ(later[17].active, 1);
}

TEST_F(Headless, MalformedScriptLinesAreNamed) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"click 1024 0\n", "line 1"},
        {"move 1\n", "line 1"},
        {"wait x\n", "line 1"},
        {"move 1 2\nkey nosuchkey\n", "line 2"},
        {"fly 1 2\n", "line 1"},
        {"wheel 2\n", "line 1"},
        {"char ab\n", "line 1"},
        {"char \xE4\xB8\x80\n", "line 1"},  // a character code page 1252 lacks
        {"until 10\n", "line 1"},
        {"until x room\n", "line 1"},
        {"idle\n", "line 1"},
        {"idle 10 20\n", "line 1"},
        {"click @\n", "line 1"},
        {"rclick #x\n", "line 1"},
        {"move @1 2\n", "line 1"},
        {"key @1\n", "line 1"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(plat::headless::load_script_text(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(Headless, ScriptCharactersAreCodePage1252Bytes) {
    std::string error;
    // A UTF-8 umlaut and euro sign, and a byte that is already code page 1252.
    ASSERT_TRUE(plat::headless::load_script_text("char \xC3\xA4\nchar \xE2\x82\xAC\nchar \xF6\n", &error)) << error;
    std::vector<u8> chars;
    for (const plat::Message& m : drain()) chars.push_back(m.ch);
    EXPECT_EQ(chars, (std::vector<u8>{0xE4, 0x80, 0xF6}));
}

TEST_F(Headless, MaxTicksClosesTheWindow) {
    plat::shutdown();
    plat::Options options;
    // A Close arrives on tick 5, not before, and nothing else comes with it.
    options.max_ticks = 5;
    start_platform(options);
    plat::headless::advance_ticks(4);
    EXPECT_TRUE(drain().empty());
    plat::headless::advance_ticks(1);
    auto messages = drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, plat::MsgType::Close);
}

TEST_F(Headless, MissingScriptFileIsAStartError) {
    plat::shutdown();
    plat::Options options;
    options.backend_given = true;
    options.script_file = dir_ / "none.txt";
    std::string error;
    // The failed start names the missing file.
    EXPECT_FALSE(plat::init(options, &error));
    EXPECT_NE(error.find("none.txt"), std::string::npos);
    // A default platform is started again, because the failed init left none running.
    start_platform();
}

TEST_F(Headless, MessageBoxesAreRecordedInCodePage1252) {
    plat::message_box("f\xfcr", "ERROR", plat::Icon::Error);
    ASSERT_EQ(plat::headless::message_boxes().size(), 1u);
    EXPECT_EQ(plat::headless::message_boxes()[0].text, "f\xfcr");
    // boxes() gives the caption and text joined as "caption: text".
    EXPECT_EQ(boxes()[0], "ERROR: f\xfcr");
}

TEST_F(Headless, AudioIsPulledOncePerTickAndCanBeRecorded) {
    // The counter is static because the callback is a lambda without captures.
    static int pulls = 0;
    pulls = 0;
    ASSERT_TRUE(plat::headless::write_audio_to(dir_ / "out.wav"));
    ASSERT_TRUE(plat::open_audio(
        [](i16* frames, int count, void*) {
            ++pulls;
            // One tick's pull is 441 stereo frames, which makes 44100 frames per second at 10 ms
            // per tick.
            EXPECT_EQ(count, 441);
            for (int i = 0; i < count * 2; ++i) frames[i] = static_cast<i16>(i);
        },
        nullptr));
    plat::headless::advance_ticks(3);
    plat::close_audio();
    EXPECT_EQ(pulls, 3);
    // Shutdown finishes the WAV file before it is read.
    plat::shutdown();
    auto wav = test::read_file(dir_ / "out.wav");
    // A 44-byte header plus 3 pulls × 441 frames × 4 bytes of 16-bit stereo gives 5336 bytes.
    ASSERT_EQ(wav.size(), 44u + 3 * 441 * 4);
    // Bytes 40 to 42 hold the little-endian size of the data chunk, 5292.
    EXPECT_EQ(wav[40] | wav[41] << 8 | wav[42] << 16, 3 * 441 * 4);
    start_platform();
}

// The script lines that depend on the game, with hooks standing in for it.
class ScriptHooks : public HeadlessTest {
   protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The static state carries over between tests, so it is reset here; ~0 means no idle
        // window.
        traced.clear();
        idle_from = ~0ull;
        idle_until = ~0ull;
        plat::headless::ScriptHooks hooks;
        hooks.trace = [](const char* line) { traced.push_back(line); };
        hooks.idle = [] {
            u64 now = plat::headless::virtual_ms() / 10;
            // The idle hook reports idle only for ticks from idle_from up to, but not including,
            // idle_until.
            return now >= idle_from && now < idle_until;
        };
        hooks.hotspot_point = [](int h, int* x, int* y) {
            // Only hotspot 3 is known, at (300,400).
            if (h != 3) return false;
            *x = 300;
            *y = 400;
            return true;
        };
        plat::headless::set_script_hooks(hooks);
    }
    void load(const std::string& text) {
        std::string error;
        ASSERT_TRUE(plat::headless::load_script_text(text, &error)) << error;
    }
    // Ticks on until `last`; each message as "<tick> <what>".
    std::vector<std::string> run_to(u64 last) {
        std::vector<std::string> out;
        auto collect = [&] {
            for (const plat::Message& m : drain()) {
                std::string what = m.type == plat::MsgType::Char       ? std::string("char ") + char(m.ch)
                                   : m.type == plat::MsgType::LeftDown ? "down " + std::to_string(m.x) + " " +
                                                                              std::to_string(m.y)
                                                                        : "other";
                if (what != "other") out.push_back(std::to_string(plat::headless::virtual_ms() / 10) + " " + what);
            }
        };
        // Messages already queued count as tick 0. Only Char and LeftDown messages are recorded,
        // each under its tick.
        collect();
        while (plat::headless::virtual_ms() / 10 < last) {
            plat::headless::advance_ticks(1);
            collect();
        }
        return out;
    }
    static std::vector<std::string> traced;
    static u64 idle_from, idle_until;
};
std::vector<std::string> ScriptHooks::traced;
u64 ScriptHooks::idle_from, ScriptHooks::idle_until;

TEST_F(ScriptHooks, UntilWaitsForATraceLineWrittenAfterItWasReached) {
    load("wait 5\nuntil 100 room 31\nkey a\nwait 4\nkey b\n");
    plat::headless::advance_ticks(2);
    // The until line is reached at tick 5, so this earlier trace line does not count.
    plat::headless::script_trace_line("room 3101");  // before the line was reached
    plat::headless::advance_ticks(8);
    plat::headless::script_trace_line("handler 310");  // another line
    plat::headless::script_trace_line("xroom 3101");   // the text, but not at the start
    EXPECT_TRUE(run_to(20).empty());
    // This line starts with the awaited text after the until was reached, so it ends the wait.
    plat::headless::script_trace_line("room 3102");
    // The following lines come at the next tick; the wait counts from there.
    EXPECT_EQ(run_to(40), (std::vector<std::string>{"21 char a", "25 char b"}));
    EXPECT_TRUE(traced.empty());
}

TEST_F(ScriptHooks, AnUntilOrIdleThatTimesOutIsTracedAndTheScriptGoesOn) {
    idle_from = 10;
    idle_until = 20;  // 10 ticks of idling: never the 30 in a row
    load("until 10 room 9\nkey a\nidle 50\nwait 3\nkey b\n");
    EXPECT_EQ(run_to(70), (std::vector<std::string>{"10 char a", "63 char b"}));
    // A timeout trace names the script line number it happened on.
    EXPECT_EQ(traced, (std::vector<std::string>{"script timeout 1", "script timeout 3"}));
}

TEST_F(ScriptHooks, IdleWaitsFor30TicksInARowOfWaitingForInput) {
    idle_from = 12;
    load("idle 1000\nkey a\nwait 2\nkey b\n");
    // Idle at the ticks 12 to 41: 30 in a row end the wait at 41.
    EXPECT_EQ(run_to(60), (std::vector<std::string>{"41 char a", "43 char b"}));
    EXPECT_TRUE(traced.empty());
}

TEST_F(ScriptHooks, TargetsAreFoundWhenDueAndAMissDropsTheLine) {
    load("click @3\nwait 2\nclick @4\ndclick #7\nwait 1\nrclick 5 6\nclick @3\n");
    std::vector<std::string> got = run_to(5);
    EXPECT_EQ(got, (std::vector<std::string>{"0 down 300 400", "3 down 300 400"}));
    EXPECT_EQ(traced, (std::vector<std::string>{"script miss 3 @4", "script miss 4 #7"}));
}

}  // namespace
