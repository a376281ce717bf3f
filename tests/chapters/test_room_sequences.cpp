// The shared room services on the headless backend: the ms waits on the
// game clock (across its wrap), the machine wait and the effect wait with
// their bounds, the clip and sequence player, the music hand-over, and the
// tick consumers freed at a room's registration.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chapters/common/music_handover.h"
#include "chapters/common/room_frame.h"
#include "chapters/common/room_main.h"
#include "chapters/common/sequence.h"
#include "chapters/common/waits.h"
#include "engine/game_state.h"
#include "engine/random.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/sound_fades.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "scene/hooks.h"
#include "tests/engine/engine_fixture.h"
#include "tools/forge/sound.h"

namespace {

std::vector<std::string> lines;
void keep_line(const char* line) { lines.emplace_back(line); }
bool traced(const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}
bool traced_prefix(const std::string& head) {
    for (const std::string& l : lines)
        if (l.rfind(head, 0) == 0) return true;
    return false;
}

// The room's frame inside waits, counted; the ambience marks the order.
std::string order;
int frames;
void count_ambience() { order += 'a'; }
void count_frame() {
    order += 'f';
    ++frames;
}

constexpr int kEffect200 = 0;  // S01: 200 ms
constexpr int kMusicEntries = 4;

class RoomSequences : public test::EngineTest {
   protected:
    void SetUp() override {
        EngineTest::SetUp();
        start_display("565");
        lines.clear();
        set_trace_listener(keep_line);
        reset_room_hooks();
        room_ambience_tick = count_ambience;
        room_wait_extra = do_nothing;
        room_render_hook = [] {
            count_frame();
            return 0;
        };
        order.clear();
        frames = 0;
        room_id = 8100;
        skip_flag = 0;
        cutscene_running = 0;
        clock_ms_start.store(0);
        free_room_tick_flags();
    }
    void TearDown() override {
        stop_sound();
        plat::stop_timer();
        set_trace_listener(nullptr);
        clock_ms_start.store(0);
        skip_flag = 0;
        EngineTest::TearDown();
    }
    // Sound: G entries 0-29 (room sample slots 4-7 play G 14-17), S01 with a
    // 200 ms effect and half-second ones, M01 with four 4 s pieces.
    void start_sound_and_timer() {
        auto tone = [](u32 frames_, f32 hz) {
            return forge::build_wav_pcm(forge::make_tone(8000, 1, frames_, hz, 0.3f), 1, 8000, 16);
        };
        std::vector<forge::SoundEntry> g, s, m;
        for (int k = 0; k < 30; ++k) g.push_back({0, tone(2000, 300.0f + 10.0f * k)});
        for (int k = 0; k < 8; ++k) s.push_back({0, tone(k == kEffect200 ? 1600 : 4000, 500.0f + 10.0f * k)});
        for (int k = 0; k < kMusicEntries; ++k) m.push_back({0, tone(32000, 100.0f + 20.0f * k)});
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S00"), forge::build_sound_archive(g)));
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S01"), forge::build_sound_archive(s)));
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.M01"), forge::build_sound_archive(m)));
        ASSERT_TRUE(forge::write_file(data("DATAA/DATAAA.000"), forge::build_sound_archive({{0, tone(800, 700.0f)}})));
        volume_setting = 100;
        music_enabled = 1;
        app_active = 1;
        ASSERT_EQ(start_sound(), 1u);
        ASSERT_TRUE(plat::start_timer(timer_callback));
        load_chapter_sound(1);
    }
    // Esc after `ticks` ticks, with a cut-scene running so that it skips.
    void escape_after(int ticks) {
        cutscene_running = 1;
        std::string error;
        ASSERT_TRUE(plat::headless::load_script_text("wait " + std::to_string(ticks) + "\nkey esc\n", &error))
            << error;
    }
};

// --- milliseconds ------------------------------------------------------------------------

TEST_F(RoomSequences, MsWaitsLastTheirTimeAlsoAcrossTheClocksWrap) {
    struct Wait {
        const char* name;
        void (*run)(u32);
    } waits[] = {
        {"wait_ms_pumping_frames", [](u32 ms) { wait_ms_pumping_frames(ms); }},
        {"wait_ms_or_skip", [](u32 ms) { EXPECT_EQ(wait_ms_or_skip(ms), 0u); }},
        {"wait_ms", [](u32 ms) { EXPECT_EQ(wait_ms(ms), WAIT_DONE); }},
    };
    // The clock at the wait's start: anywhere, just before the wrap, or so
    // close to it that start + ms wraps.
    for (u32 at : {1000u, 0xFFFFFF00u, 0xFFFFFFF6u}) {
        for (const Wait& w : waits) {
            for (u32 ms : {0u, 10u, 250u, 2000u}) {
                clock_ms_start.store(at - plat::ticks_ms());
                ASSERT_EQ(clock_ms(), at);
                u32 start = plat::ticks_ms();
                w.run(ms);
                u32 spent = plat::ticks_ms() - start;
                EXPECT_GE(spent, ms) << w.name << " at " << at << " for " << ms;
                EXPECT_LT(spent, ms + 10) << w.name << " at " << at << " for " << ms;
            }
        }
    }
    // Only the framework's wait runs room frames, ambience first.
    EXPECT_GT(frames, 0);
    EXPECT_EQ(order.substr(0, 4), "afaf");
}

TEST_F(RoomSequences, SkipEndsTheMsWaitsAndWaitMsOrSkipAnswersWhatWasLeft) {
    // Already set: no frame at all, the whole time left.
    skip_flag = 1;
    u32 start = plat::ticks_ms();
    wait_ms_pumping_frames(500);
    EXPECT_EQ(wait_ms_or_skip(500), 500u);
    EXPECT_EQ(plat::ticks_ms(), start);
    skip_flag = 0;

    // Esc during the wait.
    escape_after(12);
    start = plat::ticks_ms();
    u32 left = wait_ms_or_skip(1000);
    u32 spent = plat::ticks_ms() - start;
    EXPECT_EQ(skip_flag, 1u);
    EXPECT_GT(spent, 100u);
    EXPECT_LT(spent, 200u);
    EXPECT_EQ(left, 1000u - spent);

    skip_flag = 0;
    escape_after(5);
    start = plat::ticks_ms();
    wait_ms_pumping_frames(1000);
    EXPECT_LT(plat::ticks_ms() - start, 100u);
    EXPECT_EQ(skip_flag, 1u);

    // The framework's room wait runs its time out: it is not a skippable wait.
    skip_flag = 1;
    start = plat::ticks_ms();
    EXPECT_EQ(wait_ms(100), WAIT_DONE);
    EXPECT_GE(plat::ticks_ms() - start, 100u);
}

// --- machine waits -----------------------------------------------------------------------

int machine_state;
int reached_after;
bool machine_resting() { return machine_state == 3; }
void step_machine() {
    if (frames >= reached_after) machine_state = 3;
}
void force_machine() { machine_state = 3; }

TEST_F(RoomSequences, WaitUntilStateRunsRoomFramesUntilTheStateOrItsBound) {
    room_wait_extra = step_machine;
    struct Case {
        const char* name;
        int reached_after;
        u32 bound;
        WaitEnd end;
        int frames;
        u32 ms;  // the time spent, for a bound
        bool ends_on_skip = false;
        u32 skip = 0;
    } cases[] = {
        {"reached already", 0, 300, WAIT_DONE, 0, 0},
        {"reached in the fifth frame", 4, 300, WAIT_DONE, 5, 0},
        {"never reached: the bound forces it", 1000000, 300, WAIT_TIMED_OUT, 30, 300},
        {"the default bound", 1000000, kStateWaitBoundMs, WAIT_TIMED_OUT, 500, 5000},
        // A skip ends the wait that asks for it before any frame, forcing nothing.
        {"a skip ends a skippable wait", 1000000, 300, WAIT_SKIPPED, 0, 0, true, 1},
        {"a skip is tested before the state", 0, 300, WAIT_SKIPPED, 0, 0, true, 1},
        {"a skip leaves any other wait running", 1000000, 300, WAIT_TIMED_OUT, 30, 300, false, 1},
        {"skippable without a skip waits as ever", 4, 300, WAIT_DONE, 5, 0, true, 0},
    };
    for (const Case& c : cases) {
        lines.clear();
        frames = 0;
        machine_state = c.reached_after == 0 ? 3 : 1;
        reached_after = c.reached_after;
        skip_flag = c.skip;
        u32 start = plat::ticks_ms();
        WaitEnd end = c.bound == kStateWaitBoundMs
                          ? wait_until_state(machine_resting)
                          : wait_until_state(machine_resting, c.bound, force_machine, c.ends_on_skip);
        skip_flag = 0;
        EXPECT_EQ(end, c.end) << c.name;
        EXPECT_EQ(frames, c.frames) << c.name;
        if (c.end == WAIT_SKIPPED) {
            EXPECT_EQ(machine_state, c.reached_after == 0 ? 3 : 1) << c.name;
        }
        if (c.end == WAIT_TIMED_OUT) {
            EXPECT_EQ(plat::ticks_ms() - start, c.ms) << c.name;
            EXPECT_TRUE(traced("wait timeout " + std::to_string(c.bound))) << c.name;
            // Forced where a step was given; the default case gave none.
            EXPECT_EQ(machine_state, c.bound == kStateWaitBoundMs ? 1 : 3) << c.name;
        } else {
            EXPECT_FALSE(traced_prefix("wait timeout")) << c.name;
        }
    }
    // A game left ends it at once.
    machine_state = 1;
    reached_after = 1000000;
    room_id = kRoomQuit;
    EXPECT_EQ(wait_until_state(machine_resting, 300, force_machine), WAIT_LEFT);
    EXPECT_EQ(machine_state, 1);
}

// --- effect waits -------------------------------------------------------------------------

void rewind_effect_0() { media::set_sample_ms_position(effect_samples[0], 0); }

TEST_F(RoomSequences, WaitForEffectRunsFramesWhileTheVoicePlaysWithinItsBound) {
    start_sound_and_timer();
    // Nothing to wait for: outside 0-9, the 255 of a refused play, a voice
    // that does not play, one that loops without end.
    u32 start = plat::ticks_ms();
    EXPECT_EQ(wait_for_effect(255), WAIT_DONE);
    EXPECT_EQ(wait_for_effect(10), WAIT_DONE);
    EXPECT_EQ(wait_for_effect(3), WAIT_DONE);
    u8 endless = play_effect(1, 512, 0, 0, 1.0f, 0);
    ASSERT_LT(endless, EFFECT_VOICES);
    EXPECT_EQ(effect_time_left_ms(endless), -1);
    EXPECT_EQ(wait_for_effect(endless), WAIT_DONE);
    EXPECT_EQ(plat::ticks_ms(), start);
    EXPECT_EQ(frames, 0);
    stop_effect(static_cast<i8>(endless));

    // A 200 ms effect played twice: frames until it ends.
    u8 voice = play_effect(kEffect200, 512, 0, 0, 1.0f, 2);
    ASSERT_EQ(voice, 0);
    EXPECT_EQ(effect_time_left_ms(voice), 400);
    start = plat::ticks_ms();
    EXPECT_EQ(wait_for_effect(voice), WAIT_DONE);
    EXPECT_NEAR(static_cast<double>(plat::ticks_ms() - start), 400.0, 20.0);
    EXPECT_GT(frames, 30);
    EXPECT_EQ(effect_time_left_ms(voice), 0);

    // One that never ends (a room keeps rewinding it): its time left and a second.
    voice = play_effect(kEffect200, 512, 0, 0, 1.0f, 1);
    ASSERT_EQ(voice, 0);
    room_wait_extra = rewind_effect_0;
    lines.clear();
    start = plat::ticks_ms();
    EXPECT_EQ(wait_for_effect(voice), WAIT_TIMED_OUT);
    EXPECT_EQ(plat::ticks_ms() - start, 1200u);
    EXPECT_TRUE(traced("wait timeout 1200"));
}

TEST_F(RoomSequences, WaitEffectDoneKeepsItsBoundAndPumpsFrames) {
    start_sound_and_timer();
    // A pointer move waiting in the queue is handled during the wait.
    plat::Message move;
    move.type = plat::MsgType::MouseMove;
    move.x = 321;
    move.y = 222;
    plat::post_message(move);
    u8 voice = play_effect(kEffect200, 512, 0, 0, 1.0f, 1);
    u32 start = plat::ticks_ms();
    wait_effect_done(static_cast<i8>(voice));
    EXPECT_NEAR(static_cast<double>(plat::ticks_ms() - start), 200.0, 20.0);
    EXPECT_EQ(cursor_x, 321);
    EXPECT_EQ(cursor_y, 222);
    // Across the clock's wrap the bound holds: a voice looping for ever
    // waits one length and a second.
    clock_ms_start.store(0xFFFFFF00u - plat::ticks_ms());
    voice = play_effect(kEffect200, 512, 0, 0, 1.0f, 0);
    start = plat::ticks_ms();
    wait_effect_done(static_cast<i8>(voice));
    EXPECT_EQ(plat::ticks_ms() - start, 1200u);
}

// --- the sequence player -------------------------------------------------------------------

struct Drawn {
    u8 bank;
    u16 frame;
};
std::vector<Drawn> drawn;
std::vector<u32> drawn_at;
int record_render(u8 bank, u16 frame) {
    drawn.push_back({bank, frame});
    drawn_at.push_back(plat::ticks_ms());
    return 0;
}
// The frames drawn, each once where it was drawn several passes in a row.
std::vector<u16> frames_shown() {
    std::vector<u16> out;
    for (const Drawn& d : drawn)
        if (out.empty() || out.back() != d.frame) out.push_back(d.frame);
    return out;
}
int layer_updates;
void count_layer_update() {
    order += 'l';
    ++layer_updates;
}
std::vector<std::string> callbacks;
void callback_step() { callbacks.push_back("callback " + std::to_string(plat::ticks_ms())); }
void set_skip() { skip_flag = 1; }

TEST_F(RoomSequences, SequenceStepsOnItsConsumerThroughItsTablesAndEnds) {
    ASSERT_TRUE(plat::start_timer(timer_callback));
    struct Case {
        const char* name;
        std::vector<u16> table;
        u16 steps;
        std::vector<u16> shown;
    } cases[] = {
        {"no table: step - 1, never below 0", {}, 5, {0, 1, 2, 3, 4}},
        {"a table shorter than the steps", {7, 9}, 4, {7, 9, 1, 2, 3}},
        {"a table longer than the steps", {5, 6, 7, 8, 9, 10}, 2, {5, 6, 7}},
        {"a single step", {}, 0, {0}},
    };
    for (const Case& c : cases) {
        drawn.clear();
        drawn_at.clear();
        lines.clear();
        free_room_tick_flags();
        Sequence s;
        s.bank = 8;
        s.steps = c.steps;
        // On the heap at its own length, so that a read past it is caught.
        std::unique_ptr<u16[]> table(c.table.empty() ? nullptr : new u16[c.table.size()]);
        if (table) std::memcpy(table.get(), c.table.data(), c.table.size() * sizeof(u16));
        s.frames = table.get();
        s.frame_count = static_cast<u16>(c.table.size());
        s.tick = room_tick_flag(60);
        s.tick->store(2);  // a tick left over from before the start counts for nothing
        s.render = record_render;
        u32 start = plat::ticks_ms();
        EXPECT_EQ(run_sequence(s), WAIT_DONE) << c.name;
        EXPECT_EQ(frames_shown(), c.shown) << c.name;
        EXPECT_TRUE(traced("sequence 8 " + std::to_string(c.steps))) << c.name;
        for (const Drawn& d : drawn) EXPECT_EQ(d.bank, 8) << c.name;
        // It ends with the pass that drew its last step: 60 ms a step.
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn_at.back() - start, 60u * c.steps) << c.name;
        EXPECT_EQ(drawn.size(), c.steps * 6u + 1) << c.name;
    }
    EXPECT_EQ(sequence_frame(nullptr, 0, 0), 0);
    EXPECT_EQ(sequence_frame(nullptr, 0, 1), 0);
    EXPECT_EQ(sequence_frame(nullptr, 0, 2), 1);
}

TEST_F(RoomSequences, SequencePassesRunAmbienceLayersRenderAndDriveTheLayers) {
    ASSERT_TRUE(plat::start_timer(timer_callback));
    u8 frame_a = 99, redraw_a = 0, frame_b = 99;
    std::unique_ptr<u8[]> table_a(new u8[2]{20, 21});
    const SequenceLayer layers[] = {{&frame_a, &redraw_a, table_a.get(), 2}, {&frame_b, nullptr, nullptr, 0}};
    Sequence s;
    s.bank = 3;
    s.steps = 3;
    s.layers = layers;
    s.layer_count = 2;
    s.tick = room_tick_flag(40);
    s.layer_update = count_layer_update;
    s.render = [](u8 bank, u16 frame) {
        order += 'r';
        return record_render(bank, frame);
    };
    EXPECT_EQ(run_sequence(s), WAIT_DONE);
    EXPECT_EQ(order.substr(0, 6), "alralr");
    EXPECT_EQ(layer_updates, static_cast<int>(drawn.size()));
    // The last step's frames: past table a's end step - 1; b by default.
    EXPECT_EQ(frame_a, 2);
    EXPECT_EQ(frame_b, 2);
    EXPECT_EQ(redraw_a, 1);
}

TEST_F(RoomSequences, SequenceEventsFireAtTheirSteps) {
    start_sound_and_timer();
    game_srand(7);
    const SequenceEvent events[] = {
        {0, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, callback_step},
        {1, SEQ_EFFECT, kEffect200, 1, 1, 0, 512.0f, 0.0f, 0.0f, 0.7f},
        {2, SEQ_ROOM_SAMPLE, 4, 4, 1, 0, 980.0f, 325.0f},
        {3, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, callback_step},
        {4, SEQ_ROOM_SAMPLE, 4, 1, 1, 0, 980.0f, 325.0f},
        {9, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, callback_step},  // past the last step: never
    };
    Sequence s;
    s.bank = 8;
    s.steps = 4;
    s.events = events;
    s.event_count = 6;
    s.tick = room_tick_flag(60);
    s.render = record_render;
    u32 start = plat::ticks_ms();
    EXPECT_EQ(run_sequence(s), WAIT_DONE);
    EXPECT_EQ(callbacks, (std::vector<std::string>{"callback " + std::to_string(start),
                                                   "callback " + std::to_string(start + 180)}));
    std::vector<std::string> sounds;
    for (const std::string& l : lines)
        if (l.rfind("sound ", 0) == 0) sounds.push_back(l);
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0], "sound effect 0 S0");
    EXPECT_EQ(sounds[1].rfind("sound room ", 0), 0u);
    int slot = std::stoi(sounds[1].substr(11));
    EXPECT_GE(slot, 4);
    EXPECT_LE(slot, 7);
    EXPECT_EQ(sounds[2], "sound room 4 G14");
}

// Loops inside a sequence: the counter goes back from `at` to `to` within
// the loop's rounds and while its condition holds; the events of the
// looped steps fire each round, those marked once only the first time.
int loop_condition_rounds;
bool loop_condition() { return loop_condition_rounds-- > 0; }
int step3_events, step3_once_events;

TEST_F(RoomSequences, SequenceLoopsGoBackWithinTheirRoundsAndCondition) {
    ASSERT_TRUE(plat::start_timer(timer_callback));
    const SequenceEvent events[] = {
        {3, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, [] { ++step3_events; }},
        {3, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, [] { ++step3_once_events; }, true},
    };
    struct Case {
        const char* name;
        std::vector<SequenceJump> jumps;
        int condition_rounds;
        std::vector<u16> shown;  // no frame table: step - 1
        int step3;
    } cases[] = {
        {"no loop", {}, 0, {0, 1, 2, 3, 4, 5}, 1},
        {"back from 4 to 2, twice", {{4, 2, 2}}, 0, {0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5}, 3},
        {"while its condition holds, within the rounds", {{4, 2, 5, loop_condition}}, 1,
         {0, 1, 2, 3, 1, 2, 3, 4, 5}, 2},
        {"a condition that holds for ever ends at the rounds", {{4, 2, 3, loop_condition}}, 1000,
         {0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5}, 4},
        {"a condition that never holds", {{4, 2, 5, loop_condition}}, 0, {0, 1, 2, 3, 4, 5}, 1},
        {"a jump forward is no loop", {{2, 5, 3}}, 0, {0, 1, 2, 3, 4, 5}, 1},
        {"back to the first step", {{5, 0, 1}}, 0, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 5}, 2},
        // The last step ends the sequence: a loop there is none.
        {"a loop at the last step", {{6, 0, 1}}, 0, {0, 1, 2, 3, 4, 5}, 1},
        {"two loops, each with its own rounds", {{3, 2, 1}, {5, 1, 1}}, 0,
         {0, 1, 2, 1, 2, 3, 4, 0, 1, 2, 3, 4, 5}, 3},
    };
    for (const Case& c : cases) {
        drawn.clear();
        free_room_tick_flags();
        step3_events = step3_once_events = 0;
        loop_condition_rounds = c.condition_rounds;
        Sequence s;
        s.bank = 8;
        s.steps = 6;
        s.events = events;
        s.event_count = 2;
        s.jumps = c.jumps.empty() ? nullptr : c.jumps.data();
        s.jump_count = static_cast<u8>(c.jumps.size());
        s.tick = room_tick_flag(60);
        s.render = record_render;
        EXPECT_EQ(run_sequence(s), WAIT_DONE) << c.name;
        EXPECT_EQ(frames_shown(), c.shown) << c.name;
        EXPECT_EQ(step3_events, c.step3) << c.name;
        EXPECT_EQ(step3_once_events, 1) << c.name;
    }
    // A skip inside a loop still ends on the last step at once.
    drawn.clear();
    free_room_tick_flags();
    const SequenceJump forever[] = {{4, 1, 60000}};
    const SequenceEvent skip_at_3[] = {{3, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, set_skip}};
    Sequence s;
    s.bank = 8;
    s.steps = 6;
    s.jumps = forever;
    s.jump_count = 1;
    s.events = skip_at_3;
    s.event_count = 1;
    s.tick = room_tick_flag(60);
    s.render = record_render;
    EXPECT_EQ(run_sequence(s), WAIT_SKIPPED);
    EXPECT_EQ(drawn.back().frame, 5);
    skip_flag = 0;
}

// An opening phase on one picture before the counter starts: its passes
// draw the opening frame, its first pass knows it is the first, and a tick
// of the counter's consumer during it counts for nothing.
int opening_passes;
std::vector<bool> opening_firsts;
bool opening_eight_passes(bool first) {
    opening_firsts.push_back(first);
    if (opening_passes == 8) return false;
    ++opening_passes;
    order += 'o';
    return true;
}
bool opening_skipped(bool first) {
    if (!first) skip_flag = 1;
    return true;
}

TEST_F(RoomSequences, AnOpeningPhaseRunsBeforeTheCounterAndCanBeSkipped) {
    ASSERT_TRUE(plat::start_timer(timer_callback));
    opening_passes = 0;
    opening_firsts.clear();
    Sequence s;
    s.bank = 30;
    s.steps = 3;
    s.first_step = 1;
    s.opening = opening_eight_passes;
    s.opening_frame = 40;
    s.tick = room_tick_flag(60);
    s.layer_update = count_layer_update;
    s.render = [](u8 bank, u16 frame) {
        order += 'r';
        return record_render(bank, frame);
    };
    EXPECT_EQ(run_sequence(s), WAIT_DONE);
    // The trace line before the opening's first picture.
    EXPECT_TRUE(traced("sequence 30 3"));
    EXPECT_EQ(order.substr(0, 12), "aolraolraolr");
    ASSERT_EQ(opening_firsts.size(), 9u);
    EXPECT_TRUE(opening_firsts[0]);
    EXPECT_EQ(std::count(opening_firsts.begin(), opening_firsts.end(), true), 1);
    // 80 ms of opening held a tick of the 60 ms consumer: step 1 still shows
    // until the next one.
    EXPECT_EQ(frames_shown(), (std::vector<u16>{40, 0, 1, 2}));
    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), [](const Drawn& d) { return d.frame == 40; }), 8);
    EXPECT_GT(std::count_if(drawn.begin(), drawn.end(), [](const Drawn& d) { return d.frame == 0; }), 1);

    // A skip during the opening ends it in the end state.
    drawn.clear();
    s.opening = opening_skipped;
    EXPECT_EQ(run_sequence(s), WAIT_SKIPPED);
    EXPECT_EQ(frames_shown(), (std::vector<u16>{40, 2}));
    skip_flag = 0;
    // A game left during it ends it where it stands.
    drawn.clear();
    s.opening = opening_eight_passes;
    opening_passes = 0;
    room_id = kRoomQuit;
    EXPECT_EQ(run_sequence(s), WAIT_LEFT);
    EXPECT_TRUE(drawn.empty());
}

// Effects and room samples pick their entry as id + rand() % choices.
TEST_F(RoomSequences, EffectAndSampleEventsPickAmongTheirChoices) {
    start_sound_and_timer();
    const SequenceEvent events[] = {
        {1, SEQ_EFFECT, 2, 3, 1, 0, 512.0f, 0.0f, 0.0f, 0.5f},
        {2, SEQ_ROOM_SAMPLE, 4, 4, 1, 0, 980.0f, 325.0f},
        {3, SEQ_EFFECT, 6, 1, 1, 0, 512.0f, 0.0f, 0.0f, 0.5f},
    };
    std::vector<int> effects_seen;
    for (u32 seed : {1u, 2u, 3u, 7u, 11u, 40u}) {
        game_srand(seed);
        const int effect = 2 + game_rand() % 3;
        const int slot = 4 + game_rand() % 4;
        game_srand(seed);
        lines.clear();
        free_room_tick_flags();
        Sequence s;
        s.bank = 8;
        s.steps = 3;
        s.events = events;
        s.event_count = 3;
        s.tick = room_tick_flag(60);
        s.render = record_render;
        EXPECT_EQ(run_sequence(s), WAIT_DONE);
        std::vector<std::string> sounds;
        for (const std::string& l : lines)
            if (l.rfind("sound ", 0) == 0) sounds.push_back(l.substr(0, l.find(' ', 6)) + l.substr(l.rfind(' ')));
        EXPECT_EQ(sounds, (std::vector<std::string>{"sound effect S" + std::to_string(effect),
                                                    "sound room G" + std::to_string(10 + slot), "sound effect S6"}))
            << seed;
        effects_seen.push_back(effect);
        stop_all_sound();
    }
    // The seeds reach more than one of the choices.
    std::sort(effects_seen.begin(), effects_seen.end());
    EXPECT_GT(std::unique(effects_seen.begin(), effects_seen.end()) - effects_seen.begin(), 1);
}

TEST_F(RoomSequences, ASkipJumpsToTheEndStateWhereTheSequenceIsSkippable) {
    ASSERT_TRUE(plat::start_timer(timer_callback));
    const SequenceEvent events[] = {
        {2, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, set_skip},
        {3, SEQ_CALLBACK, 0, 1, 1, 0, 0, 0, 0, 1.0f, callback_step},
    };
    for (bool skippable : {true, false}) {
        drawn.clear();
        callbacks.clear();
        skip_flag = 0;
        u8 layer = 0;
        const SequenceLayer layers[] = {{&layer, nullptr, nullptr, 0}};
        Sequence s;
        s.bank = 8;
        s.steps = 6;
        s.events = events;
        s.event_count = 2;
        s.layers = layers;
        s.layer_count = 1;
        s.tick = room_tick_flag(60);
        s.skippable = skippable;
        s.render = record_render;
        EXPECT_EQ(run_sequence(s), skippable ? WAIT_SKIPPED : WAIT_DONE);
        // Both end on the last step's frames; only the unskippable one
        // went through step 3.
        EXPECT_EQ(drawn.back().frame, 5);
        EXPECT_EQ(layer, 5);
        EXPECT_EQ(callbacks.size(), skippable ? 0u : 1u);
        if (skippable) {
            EXPECT_EQ(frames_shown(), (std::vector<u16>{0, 1, 5}));
        }
    }
    skip_flag = 0;
    // A game left ends it where it stands.
    drawn.clear();
    Sequence s;
    s.steps = 6;
    s.tick = room_tick_flag(60);
    s.render = record_render;
    room_id = kRoomQuit;
    EXPECT_EQ(run_sequence(s), WAIT_LEFT);
    EXPECT_TRUE(drawn.empty());
}

// --- music hand-over ---------------------------------------------------------------------------

i32 music_position(int channel) { return media::stream_ms_position(music_stream_handles[channel].load()); }
bool music_playing(int channel) {
    media::Stream* stream = music_stream_handles[channel].load();
    return stream && media::stream_status(stream) == media::kStatusPlaying;
}

TEST_F(RoomSequences, MusicHandOverSavesFadesAndBringsTheMusicBack) {
    start_sound_and_timer();
    struct Case {
        const char* name;
        int playing;    // -1: none
        u32 played_ms;  // before the room's entry
        u8 own;
        bool comes_back;
    } cases[] = {
        {"nothing plays: the room's on 1", -1, 0, 1, false},
        {"music on 0", 0, 1500, 1, true},
        {"music on 1: the room's on 0", 1, 700, 0, true},
        {"music on 0 at position 0", 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        stop_all_sound();
        lines.clear();
        if (c.playing >= 0) {
            play_music(static_cast<i8>(c.playing), 2, 0, 0.8f, 0.8f, 0);
            wait_ms_pumping_frames(c.played_ms);
        }
        hand_over_music(3, 0, 0.5f, 500);
        EXPECT_EQ(handover_own_channel, c.own) << c.name;
        EXPECT_TRUE(traced("sound music " + std::to_string(c.own) + " M3")) << c.name;
        if (c.playing >= 0) {
            EXPECT_EQ(handover_saved_channel, c.playing) << c.name;
            EXPECT_EQ(handover_saved_entry, 2) << c.name;
            EXPECT_NEAR(handover_saved_ms, static_cast<double>(c.played_ms), 20.0) << c.name;
            EXPECT_TRUE(traced("fade music " + std::to_string(c.playing) + " 0 500")) << c.name;
        } else {
            EXPECT_EQ(handover_saved_channel, 255) << c.name;
        }
        // The room runs a while: the music before has faded and closed.
        wait_ms_pumping_frames(2000);
        if (c.playing >= 0) {
            EXPECT_EQ(music_stream_handles[c.playing].load(), nullptr) << c.name;
        }
        EXPECT_TRUE(music_playing(c.own)) << c.name;

        lines.clear();
        hand_back_music(500);
        EXPECT_TRUE(traced("fade music " + std::to_string(c.own) + " 0 500")) << c.name;
        if (c.comes_back) {
            EXPECT_TRUE(traced("sound music " + std::to_string(c.playing) + " M2")) << c.name;
            EXPECT_TRUE(music_playing(c.playing)) << c.name;
            EXPECT_NEAR(music_position(c.playing), static_cast<double>(c.played_ms), 30.0) << c.name;
        } else {
            EXPECT_FALSE(traced_prefix("sound music")) << c.name;
        }
        wait_ms_pumping_frames(700);
        EXPECT_EQ(music_stream_handles[c.own].load(), nullptr) << c.name;
        EXPECT_EQ(handover_saved_channel, 255) << c.name;
    }
}

// The remembered pair across registrations: kept where the room that
// remembered it named the registering room, forgotten elsewhere and
// whenever a saved game is entered.
TEST_F(RoomSequences, TheHandOverIsKeptAcrossTheRegistrationsOfTheRoomsItNames) {
    static const RoomIdRange kKept[] = {{3054, 3055}, {3060, 3060}, {3065, 3067}};
    struct Case {
        const char* name;
        bool listed;
        u16 id;
        u8 resumed;
        bool kept;
    } cases[] = {
        {"a close view the room names", true, 3060, 0, true},
        {"the first of a range", true, 3065, 0, true},
        {"the last of a range", true, 3067, 0, true},
        {"the way back into the room", true, 3055, 0, true},
        {"another entry of the room", true, 3050, 0, false},
        {"just past a range", true, 3068, 0, false},
        {"just before a range", true, 3064, 0, false},
        {"a room the list does not name", true, 3103, 0, false},
        {"a named room entered from a saved game", true, 3060, 1, false},
        {"no list: every registration forgets", false, 3060, 0, false},
    };
    for (const Case& c : cases) {
        clear_music_handover();
        handover_saved_channel = 0;
        handover_saved_entry = 2;
        handover_saved_ms = 1500;
        handover_saved_loops = 1;
        handover_saved_volume = 0.6f;
        handover_own_channel = 1;
        if (c.listed) keep_music_handover_in(kKept, 3);
        room_id = c.id;
        chapter_check_flag = c.resumed;
        room_register(nullptr, nullptr);
        EXPECT_EQ(handover_saved_channel, c.kept ? 0 : 255) << c.name;
        EXPECT_EQ(handover_saved_entry, c.kept ? 2 : -1) << c.name;
        EXPECT_EQ(handover_saved_ms, c.kept ? 1500 : 0) << c.name;
        EXPECT_EQ(handover_own_channel, c.kept ? 1 : 255) << c.name;
        if (c.kept) {
            // The list goes on with the pair: the next named room keeps it
            // too, and the first one it does not name forgets it.
            room_id = 3054;
            room_register(nullptr, nullptr);
            EXPECT_EQ(handover_saved_entry, 2) << c.name;
            room_id = 3130;
            room_register(nullptr, nullptr);
            EXPECT_EQ(handover_saved_entry, -1) << c.name;
            room_id = 3060;
            handover_saved_entry = 2;
            room_register(nullptr, nullptr);
            EXPECT_EQ(handover_saved_entry, -1) << c.name;  // the list went with the pair
        }
    }
    chapter_check_flag = 0;
}

// The back music's own loop count and volume, and a hand-back with its own
// times on a channel of its choice.
TEST_F(RoomSequences, HandOverAndHandBackTakeTheirOwnLoopsVolumesTimesAndChannel) {
    start_sound_and_timer();
    struct Case {
        const char* name;
        i32 back_loops;
        f32 back_volume;
        i32 saved_loops;
        f32 saved_volume;
        int faded;  // the channel hand_back fades (-1: the one-argument form)
        u32 out_ms, in_ms;
    } cases[] = {
        {"the room's loops and volume", kHandOverRoomLoops, kHandOverRoomVolume, 0, 0.3f, -1, 400, 400},
        {"loops and volume of its own", 1, 0.6f, 1, 0.6f, 1, 500, 200},
        {"a fade of whatever started on another channel", 1, 0.6f, 1, 0.6f, 2, 500, 200},
    };
    for (const Case& c : cases) {
        stop_all_sound();
        lines.clear();
        play_music(0, 2, 0, 0.6f, 0.6f, 0);
        wait_ms_pumping_frames(1200);
        hand_over_music_on(0, 1, 3, 0, 0.3f, 200, 0, c.back_loops, c.back_volume);
        EXPECT_EQ(handover_saved_loops, c.saved_loops) << c.name;
        EXPECT_FLOAT_EQ(handover_saved_volume, c.saved_volume) << c.name;
        EXPECT_TRUE(music_channel_held_by_room(1)) << c.name;
        EXPECT_FALSE(music_channel_held_by_room(0)) << c.name;
        wait_ms_pumping_frames(500);
        // A piece the room starts later on another channel.
        if (c.faded == 2) play_music(2, 1, 0, 0.5f, 0.5f, 0);
        lines.clear();
        if (c.faded < 0)
            hand_back_music(c.out_ms);
        else
            hand_back_music(c.out_ms, c.in_ms, static_cast<u8>(c.faded));
        const int faded = c.faded < 0 ? 1 : c.faded;
        EXPECT_TRUE(traced("fade music " + std::to_string(faded) + " 0 " + std::to_string(c.out_ms))) << c.name;
        EXPECT_TRUE(traced("sound music 0 M2")) << c.name;
        char in[48];
        std::snprintf(in, sizeof in, "fade music 0 %g %u", static_cast<double>(c.saved_volume), c.in_ms);
        EXPECT_TRUE(traced(in)) << c.name;
        EXPECT_EQ(media::stream_loop_count(music_stream_handles[0].load()), c.saved_loops) << c.name;
        EXPECT_NEAR(music_position(0), 1200.0, 30.0) << c.name;
        EXPECT_EQ(handover_own_channel, 255) << c.name;
        EXPECT_FALSE(music_channel_held_by_room(1)) << c.name;
    }
}

TEST_F(RoomSequences, AChannelIsHeldByTheRoomWhileItsOwnMusicPlaysThere) {
    start_sound_and_timer();
    EXPECT_FALSE(music_channel_held_by_room(1));  // nothing named
    hold_music_channel(1);
    EXPECT_FALSE(music_channel_held_by_room(1));  // named, nothing plays
    play_music(1, 2, 1, 0.5f, 0.5f, 0);
    EXPECT_TRUE(music_channel_held_by_room(1));
    for (u8 other : {0, 2, 3, 255}) EXPECT_FALSE(music_channel_held_by_room(other)) << int(other);
    play_music(0, 1, 1, 0.5f, 0.5f, 0);
    EXPECT_FALSE(music_channel_held_by_room(0));  // the ambience's channel is its own
    // The next room's registration gives the channel back.
    room_id = 8110;
    room_register(nullptr, nullptr);
    EXPECT_FALSE(music_channel_held_by_room(1));
}

TEST_F(RoomSequences, AResumedRoomForgetsTheHandOverAndTheRegistrationFreesTheConsumers) {
    start_sound_and_timer();
    play_music(0, 2, 0, 0.8f, 0.8f, 0);
    wait_ms_pumping_frames(1000);
    hand_over_music(3, 0, 0.5f, 500);
    ASSERT_EQ(handover_saved_channel, 0);
    room_tick_flag(60);
    room_tick_flag(80);
    // A load: the snapshot brings the room's music back, and the room
    // registers again on its resumed path.
    stop_all_sound();
    play_music(1, 3, 0, 0.5f, 0.5f, 0);
    room_register(nullptr, nullptr);
    EXPECT_EQ(room_tick_flags_in_use(), 0);
    EXPECT_EQ(handover_saved_channel, 255);
    EXPECT_EQ(handover_saved_entry, -1);
    EXPECT_EQ(handover_saved_ms, 0);
    lines.clear();
    hand_back_music(500);
    // The room's music fades; nothing from before the load comes back.
    EXPECT_TRUE(traced("fade music 1 0 500"));
    EXPECT_FALSE(traced_prefix("sound music"));
}

}  // namespace
