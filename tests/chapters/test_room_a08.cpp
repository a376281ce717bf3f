// Room A08, the cockpit close-up, over its forged RESOURCE.A08: the loader
// (the fixed banks, the panel pair of each compartment value, entry 1081's
// take-off hand, cleared tables, a short table refused, a larger pair that
// never moves, each place converted once on 5-5-5), the refresh, the text
// set, the hand and its idle machine, the lever timer, every sequence and
// handler branch, the entries, the hooks it leaves alone; and headless runs
// of the game on the demo data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chapters/a/common_block.h"
#include "chapters/a/room_a08.h"
#include "chapters/common/room_frame.h"
#include "chapters/common/room_main.h"
#include "chapters/common/sequence.h"
#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/random.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "scene/character_sprites.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/phrases.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/status_line.h"
#include "scene/text_tables.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/demo_data.h"
#include "tests/support/text_sets.h"
#include "tools/forge/phrases.h"
#include "tools/forge/room_a08.h"
#include "tools/forge/sound.h"

namespace {

using forge::Bytes;

// Trace lines gathered by the listener. Every test shares them: SetUp and run() clear them, so a
// check sees only the lines traced since the last clear.
std::vector<std::string> lines;
// Trace listener that stores each line as its own std::string, so the vector owns the text rather
// than the pointer it was handed.
void keep_line(const char* line) { lines.push_back(line); }

// rfind with position 0 can only match at index 0, so this is a prefix test. For example,
// "sequence 6 40" starts with "sequence 6 ", but "say 1 10 0" does not start with "say 1 0".
bool starts(const std::string& line, const std::string& head) { return line.rfind(head, 0) == 0; }
// Counts the kept lines that begin with head, narrowing count_if's difference type to int.
int count_of(const std::string& head) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return starts(l, head); }));
}
bool has(const std::string& head) { return count_of(head) > 0; }
// The room lines said ("say 1 <phrase> <variant>").
std::vector<std::string> said() {
    // Each spoken line is rebuilt from the numbers parsed out of it, so any text after the third
    // number is dropped.
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        unsigned bank, key1, key2;
        // sscanf returns 3 only when all three numbers were read, so other trace lines are
        // skipped. The line "say 1 10 0" becomes "1 10 0".
        if (std::sscanf(l.c_str(), "say %u %u %u", &bank, &key1, &key2) == 3)
            out.push_back(std::to_string(bank) + " " + std::to_string(key1) + " " + std::to_string(key2));
    }
    return out;
}

// What the hand, the lever and the panel showed, pass by pass.
struct Shown {
    // The hand's bank and frame, then the lever and panel frames, as read from the room's globals.
    u16 bank, frame;
    u8 lever, panel;
    // The defaulted equality compares all four members; record_shown uses it to drop repeated
    // states.
    bool operator==(const Shown&) const = default;
};
// Filled by record_shown, which RoomA08Loaded installs as the room's ambience tick, so it grows by
// one entry per pass that shows something new.
std::vector<Shown> shown;
void record_shown() {
    Shown now{a08_hand_bank, a08_hand_frame, a08_lever_frame, a08_panel_frame};
    // A pass that shows exactly what the last entry holds adds nothing. frames_in and levers_in
    // depend on these runs already being collapsed.
    if (shown.empty() || !(shown.back() == now)) shown.push_back(now);
}
// The effects started, each with what was shown when it started.
struct Effect {
    int entry;
    Shown at;
};
// Only effects of entry 50 and above, in the order their sound lines were traced.
std::vector<Effect> effects;
// Whether the pointer was shown when the spring-back's first sound started.
int pointer_at_spring = -1;
// Second listener: keeps every line as keep_line does, and also snapshots the scene when a sound
// effect starts.
void keep_line_and_effect(const char* line) {
    lines.push_back(line);
    int voice = 0, entry = -1;
    // Reads "sound effect <voice> S<entry>". Any other line returns here, after having been kept.
    if (std::sscanf(line, "sound effect %d S%d", &voice, &entry) != 2) return;
    // Entries below 50 are ignored. Each kept effect copies the hand, lever and panel state at the
    // moment its sound line is traced, which is before the step it belongs to is drawn.
    if (entry >= 50) effects.push_back({entry, {a08_hand_bank, a08_hand_frame, a08_lever_frame, a08_panel_frame}});
    // Records cursor_visible as 0 or 1 when the spring-back's first sound plays with the hand in
    // bank 6.
    if (entry == 54 && a08_hand_bank == 6) pointer_at_spring = cursor_visible;
}

// Seeds the generator so that its next numbers pass the tests in order.
void force(std::initializer_list<std::function<bool(int)>> draws) {
    // Tries seeds from 1 upward, reseeding for each and drawing one number per predicate. With &&,
    // draws stop at the first predicate that fails, and the next seed is tried.
    for (u32 seed = 1; seed < 4000000; ++seed) {
        game_srand(seed);
        bool ok = true;
        for (const auto& d : draws) ok = ok && d(game_rand());
        if (ok) {
            // Reseeds with the found seed, so the code under test draws the same numbers from the
            // start.
            game_srand(seed);
            return;
        }
    }
    // Reached only when no seed below 4,000,000 satisfies every predicate; gtest then records a
    // fatal failure.
    FAIL() << "no seed found";
}

// Little-endian 16-bit read: bytes 0x34, 0x12 give 0x1234.
u16 u16_at(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
// Turns a 5-6-5 value into 5-5-5 by shifting red and the upper green bits down one and dropping
// green's lowest bit; blue stays. 0xF800 becomes 0x7C00, and 0xFFFF becomes 0x7FFF. Applying it
// twice changes the result again: 0x7FFF becomes 0x3FFF.
u16 to_555(u16 v) { return static_cast<u16>(((v >> 1) & 0x7FE0) | (v & 31)); }
// The first pixel of a set's frame 0 (its runs follow the headers).
u16 first_pixel(const u8* set) { return u16_at(set + 2 + 14 * u16_at(set) + 6); }
bool pool_holds(u32 offset, const Bytes& bytes) {
    // A bank marked kNoBank fails without touching the pool. Otherwise the whole block must match
    // byte for byte at that offset.
    return offset != kNoBank && std::memcmp(sprite_pool + offset, bytes.data(), bytes.size()) == 0;
}

class RoomA08 : public test::EngineTest {
   protected:
    // Builds every data file the room and the sound code read into the fixture's data directory,
    // before any test starts the engine.
    void SetUp() override {
        EngineTest::SetUp();
        forge::Resource000 archive;
        forge::add_engine_items(archive, false);
        write_archive(archive);
        // The plan is kept as a member so a test can change its banks and rewrite the file with
        // write_room before loading.
        plan_ = forge::room_a08_plan();
        write_room();
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), forge::build_phrase_table(forge::demo_phrases())));
        // Sounds: G 0-29 (room samples 0-7 play G 10-17), S01 0-63, one
        // short voice a line.
        auto tone = [](u32 frames, f32 hz) {
            return forge::build_wav_pcm(forge::make_tone(8000, 1, frames, hz, 0.3f), 1, 8000, 16);
        };
        // g fills RESOURCE.S00, s fills S01, m fills M01, and v fills the voice archive.
        std::vector<forge::SoundEntry> g, s, m, v;
        // Thirty G tones with pitches 300 Hz to 590 Hz, each distinct from the others.
        for (int k = 0; k < 30; ++k) g.push_back({0, tone(800, 300.0f + 10.0f * k)});
        for (int k = 0; k < 64; ++k) s.push_back({0, tone(800, 500.0f + 10.0f * k)});
        for (int k = 0; k < 8; ++k) m.push_back({0, tone(8000, 100.0f + 20.0f * k)});
        // One voice entry per demo phrase, so every line the room says finds a sample.
        for (size_t k = 0; k < forge::demo_phrases().size(); ++k) v.push_back({0, tone(2400, 700.0f)});
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S00"), forge::build_sound_archive(g)));
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S01"), forge::build_sound_archive(s)));
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.M01"), forge::build_sound_archive(m)));
        ASSERT_TRUE(forge::write_file(data("DATAA/DATAAA.000"), forge::build_sound_archive(v)));
        // The recorders and listener are globals that outlive a test, so they are reset here for
        // each one.
        lines.clear();
        shown.clear();
        effects.clear();
        set_trace_listener(keep_line);
    }
    void TearDown() override {
        // Sound and timer are stopped before the listener is removed, so late callbacks still have
        // somewhere to trace.
        stop_sound();
        plat::stop_timer();
        set_trace_listener(nullptr);
        // Clears skip_flag so an Esc from one test does not reach the next.
        skip_flag = 0;
        EngineTest::TearDown();
    }
    // Changes to plan_ reach the room only through this call, which must therefore come before
    // load.
    void write_room() { ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.A08"), forge::build_room_file(plan_))); }
    void start(const char* display = "565") {
        // The display format string, "565" by default or "555", chooses the pixel format the
        // loader converts sets to.
        start_display(display);
        ASSERT_TRUE(load_phrase_table());
        volume_setting = 100;
        music_enabled = 1;
        subtitle_setting = 1;
        app_active = 1;
        // start_sound is expected to return 1; the timer is then started with the engine's
        // callback.
        ASSERT_EQ(start_sound(), 1u);
        ASSERT_TRUE(plat::start_timer(timer_callback));
        load_chapter_sound(1);
    }
    bool load(u16 id) {
        // room_id is set first because the loader's work depends on it: 1081 also reads the
        // take-off hand, as the tests below check.
        room_id = id;
        return room_a08_load();
    }
    // plan_.banks starts at block 4, so block(32) is banks[28].
    const Bytes& block(u8 b) const { return plan_.banks[b - 4]; }
    // Banks 4-31 but the panel pair hold their blocks.
    void expect_fixed_banks() const {
        for (u8 bank = 4; bank <= 31; ++bank) {
            // Banks 26 and 27 hold whichever panel pair a08_compartments selects, so they are
            // checked separately.
            if (bank == 26 || bank == 27) continue;
            EXPECT_TRUE(pool_holds(sprite_pool_offsets[bank], block(bank))) << int(bank);
        }
    }
    // The room loop's part that matters between handlers: the line goes on
    // (and gives the pointer back at its end) and the lever's timer runs, a
    // frame at a time.
    static void room_frames(u32 ms) {
        const u32 start = clock_ms();
        // The elapsed time is an unsigned difference, so it stays right if clock_ms wraps. The
        // loop also ends as soon as a quit is requested.
        while (static_cast<u32>(clock_ms() - start) < ms && !quit_requested.load()) {
            update_player_speech_no_mouth(1);
            a08_run_lever_timer();
            room_a08_render();
            pump_frame();
        }
    }
    static void until_quiet() {
        // Waits at most 3000 × 10 ms = 30 s for both speech flags to clear.
        for (int i = 0; i < 3000 && (speech_active || other_speech_active); ++i) room_frames(10);
    }
    // Clears the recorders, calls the handler in the given slot directly, then lets its speech
    // finish so said() sees every line.
    static void run(u16 slot) {
        lines.clear();
        shown.clear();
        effects.clear();
        handler_table[slot]();
        until_quiet();
    }
    forge::RoomFilePlan plan_;
};

// --- the loader ----------------------------------------------------------------------------

TEST_F(RoomA08, EachCompartmentValueLoadsItsPanelPairAndTheFixedBanks) {
    start();
    // The first panel block loaded for each compartment value; the pair is that block and the next
    // one. For example, value 5 loads 36/37 into banks 26/27, and value 6 loads 26/27.
    const u8 pair_of[8] = {34, 34, 38, 38, 36, 36, 26, 26};
    for (u8 v = 0; v < 8; ++v) {
        SCOPED_TRACE(static_cast<int>(v));
        // Each value gets a fresh load of 1080, not a reload.
        a08_compartments = v;
        ASSERT_TRUE(load(1080));
        EXPECT_EQ(a08_panel_block(v), pair_of[v]);
        // After a load the pool starts at the engine base again and no sprite set is selected.
        EXPECT_EQ(sprite_pool, engine_pool_base);
        EXPECT_EQ(last_sprite_set, 255);
        expect_fixed_banks();
        EXPECT_TRUE(pool_holds(sprite_pool_offsets[26], block(pair_of[v])));
        EXPECT_TRUE(pool_holds(sprite_pool_offsets[27], block(pair_of[v] + 1)));
        EXPECT_EQ(sprite_pool_offsets[26], a08_panel_place);
        // Entry 1080 leaves bank 32 empty.
        EXPECT_EQ(sprite_pool_offsets[32], kNoBank);
    }
}

TEST_F(RoomA08, TheTakeoffHandGoesBehindEveryBankWithItsOwnSizesAndMovesThePoolsEnd) {
    start();
    ASSERT_TRUE(load(1081));
    // For 1081 the take-off hand's bank 6 begins where bank 4 did.
    const u32 place = sprite_pool_offsets[4];
    EXPECT_EQ(sprite_pool_offsets[6], place);
    // Blocks 32 and 33 are expected back to back at that place.
    Bytes both = block(32);
    both.insert(both.end(), block(33).begin(), block(33).end());
    EXPECT_TRUE(pool_holds(place, both));
    // The pool's end must lie past both blocks, so later reads cannot land on them.
    EXPECT_GE(sprite_pool_end, place + both.size());
    // The banks this entry draws stay whole.
    for (u8 bank : {10, 16, 20}) EXPECT_TRUE(pool_holds(sprite_pool_offsets[bank], block(bank))) << int(bank);
    EXPECT_TRUE(pool_holds(sprite_pool_offsets[26], block(a08_panel_block(a08_compartments))));
    EXPECT_EQ(room_bank_frames(6), forge::kRoomA08TakeoffFrames);
    EXPECT_EQ(room_pool_loaded_bytes(place), both.size());
}

TEST_F(RoomA08, TheBlockTablesOfTheFileBeforeAreCleared) {
    start();
    // Nonzero values at entry 45, which lies past this file's 40 entries, must read zero after the
    // load.
    block_offset_table[45] = 777;
    block_size_table[45] = 888;
    ASSERT_TRUE(load(1080));
    EXPECT_EQ(block_offset_table[45], 0u);
    EXPECT_EQ(block_size_table[45], 0u);
    EXPECT_EQ(room_block_count, 40u);
}

TEST_F(RoomA08, AFileWithFewerThanFortyEntriesIsRefusedAsDamaged) {
    // Blocks 4 to 37 plus blocks 0 to 3 make 38 entries, fewer than the 40 the loader needs.
    plan_.banks.resize(34);  // blocks 0-37
    plan_.table_entries = 0;
    write_room();
    start();
    EXPECT_FALSE(load(1080));
    // A refused file sends room_id to the main menu and shows exactly one error box naming the
    // file.
    EXPECT_EQ(room_id, kRoomMainMenu);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(starts(boxes()[0], "ERROR: File damaged: RESOURCE\\RESOURCE.A08\n")) << boxes()[0];
}

TEST_F(RoomA08, ALargerPairIsReadIntoItsReservedPlaceAndOverwritesNothing) {
    // Block 37 grows by 5000 filler bytes of 0x77, which makes pair 36/37 larger than pair 34/35.
    plan_.banks[37 - 4].resize(block(37).size() + 5000, 0x77);
    write_room();
    start();
    // The smaller pair is loaded first, but the reserved place must already fit the larger one.
    a08_compartments = 1;  // pair 34/35, the smaller
    ASSERT_TRUE(load(1080));
    const u32 place = a08_panel_place;
    EXPECT_GE(a08_panel_place_bytes, block(36).size() + block(37).size());
    EXPECT_GE(sprite_pool_end, place + a08_panel_place_bytes);
    a08_compartments = 5;  // pair 36/37, the larger
    // The larger pair is read into the same place. The fixed banks checked afterwards show that
    // nothing past the place was overwritten.
    ASSERT_TRUE(room_a08_reload_panel());
    EXPECT_TRUE(has("reload RESOURCE.A08 36 37 as 26 27"));
    EXPECT_EQ(a08_panel_place, place);
    EXPECT_EQ(sprite_pool_offsets[26], place);
    EXPECT_TRUE(pool_holds(sprite_pool_offsets[26], block(36)));
    EXPECT_TRUE(pool_holds(sprite_pool_offsets[27], block(37)));
    expect_fixed_banks();
}

TEST_F(RoomA08, On555EachPlaceIsConvertedOnceReloadsAndTheTakeoffIncluded) {
    start("555");
    ASSERT_TRUE(rgb555);
    a08_compartments = 1;
    ASSERT_TRUE(load(1080));
    // The even banks 4 to 30 hold images. Bank 26 holds block 34 here because value 1 selects pair
    // 34/35.
    for (u8 bank = 4; bank <= 30; bank += 2) {
        const u8 from = bank == 26 ? 34 : bank;
        EXPECT_EQ(first_pixel(sprite_pool + sprite_pool_offsets[bank]), to_555(first_pixel(block(from).data())))
            << int(bank);
    }
    // Data banks stay as read.
    EXPECT_TRUE(pool_holds(sprite_pool_offsets[5], block(5)));
    // Value 3 selects pair 38/39, whose first pixel must come out converted once.
    a08_compartments = 3;
    ASSERT_TRUE(room_a08_reload_panel());
    EXPECT_EQ(first_pixel(sprite_pool + sprite_pool_offsets[26]), to_555(first_pixel(block(38).data())));
    // A bank reloaded is converted, the others not again.
    EXPECT_EQ(first_pixel(sprite_pool + sprite_pool_offsets[28]), to_555(first_pixel(block(28).data())));

    // Loading 1081 converts the take-off hand in bank 6 as well as the banks it shares with 1080.
    ASSERT_TRUE(load(1081));
    EXPECT_EQ(first_pixel(sprite_pool + sprite_pool_offsets[6]), to_555(first_pixel(block(32).data())));
    EXPECT_EQ(first_pixel(sprite_pool + sprite_pool_offsets[10]), to_555(first_pixel(block(10).data())));
}

// --- hooks ---------------------------------------------------------------------------------

u16 other_depth(i16, i16) { return 300; }
// These hooks return values the start-up defaults do not, so a loader that reset or replaced them
// would show it.
f32 other_shear(i16, i16) { return 0.25f; }
// Counts calls to counting_walk; a walk planned from a click would increase it.
int walks_planned;
void counting_walk(i16, i16, i16, i16, u8, u8) { ++walks_planned; }
void other_snap(i16*, i16*) {}

TEST_F(RoomA08, StoresNoDepthShearWalkOrSnapHookAndPlansNoWalk) {
    start();
    struct Case {
        const char* name;
        bool after_another_room;
    } cases[] = {{"entered first thing: the start-up defaults", false}, {"entered after another room", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.after_another_room) {
            room_depth_hook = other_depth;
            room_shear_hook = other_shear;
            room_walk_snap_hook = other_snap;
        }
        // The walk hook is set before each load so that any change by the loader would be seen.
        room_walk_hook = counting_walk;
        // The hooks as they stood before the load; the loader must leave all three as they are.
        const RoomDepthHook depth = room_depth_hook;
        const RoomShearHook shear = room_shear_hook;
        const RoomWalkSnapHook snap = room_walk_snap_hook;
        ASSERT_TRUE(load(1080));
        EXPECT_EQ(room_depth_hook, depth);
        EXPECT_EQ(room_shear_hook, shear);
        EXPECT_EQ(room_walk_snap_hook, snap);
        EXPECT_EQ(room_walk_hook, counting_walk);
        // These are the hooks the loader does install: wait, render, and a sound-detail hook that
        // does nothing.
        EXPECT_EQ(room_wait_hook, room_a08_wait);
        EXPECT_EQ(room_render_hook, room_a08_render);
        EXPECT_EQ(room_sound_detail_hook, do_nothing);
    }
    // A click on the floor, with and without an object in hand, runs slot 1
    // or nothing and plans no walk.
    walks_planned = 0;
    // With cursor mode 1, a click on the floor is resolved at once; the tables and counter below
    // show it starts no walk.
    cursor_mode = 1;
    resolve_click_immediate(950, 84 + 590);
    // Hotspot 0 has no action for this verb. With object 3 in hand it runs slot 1, and with object
    // 15 on hotspot 6 it runs slot 324, the handler that blocks the lever.
    EXPECT_EQ(hotspot_actions[0][0].slot, 0);
    EXPECT_EQ(item_hotspot_actions[3][0].slot, 1);
    EXPECT_EQ(item_hotspot_actions[3][0].approach_mode, APPROACH_WALK);
    EXPECT_EQ(item_hotspot_actions[15][6].slot, 324);
    EXPECT_EQ(item_hotspot_actions[3][6].slot, 1);
    EXPECT_EQ(walks_planned, 0);
}

// --- the refresh ---------------------------------------------------------------------------

TEST_F(RoomA08, TheRefreshOfEachObject) {
    start();
    ASSERT_TRUE(load(1080));
    // The lever's own pull sentence, saved before any refresh copies another over it.
    const std::string pull = hotspot_verb_texts[6][2];
    struct Lever {
        u8 state, pulls, frame;
        int sentence;  // 0: the text set's own
    } levers[] = {{0, 0, 0, 0}, {1, 0, 3, 0}, {0, 2, 0, 15}, {1, 1, 3, 16}, {2, 1, 4, 19}, {2, 0, 4, 19}};
    for (const Lever& l : levers) {
        SCOPED_TRACE(std::to_string(l.state) + " " + std::to_string(l.pulls));
        // Resets the text set for each case, so the sentence copied by the last case cannot carry
        // over.
        room_a08_texts();
        a08_lever_state = l.state;
        a08_lever_pulls = l.pulls;
        // Clearing the flag first shows whether the refresh sets it.
        a08_lever_dirty = 0;
        room_a08_refresh_objects(1);
        EXPECT_EQ(a08_lever_frame, l.frame);
        EXPECT_EQ(a08_lever_dirty, 1);
        EXPECT_EQ(std::string(hotspot_verb_texts[6][2]), l.sentence ? hotspot_verb_texts[l.sentence][2] : pull);
    }
    // The panel: frame, sentence and the side compartments' zones by value.
    for (u8 v = 0; v < 8; ++v) {
        SCOPED_TRACE(static_cast<int>(v));
        a08_compartments = v;
        room_a08_refresh_objects(2);
        // Bit 0 is the middle compartment. Open, the panel shows frame 8 and row 13's sentence;
        // closed, frame 0 and row 14's.
        const bool middle = v & 1;
        EXPECT_EQ(a08_panel_frame, middle ? 8 : 0);
        EXPECT_STREQ(hotspot_verb_texts[2][2], hotspot_verb_texts[middle ? 13 : 14][2]);
        // Zones 8 and 9 point to their own hotspots only while the middle is open and bit 2 (zone
        // 8) or bit 1 (zone 9) is clear; otherwise they fall to hotspot 2. Value 1 gives 8 and 9,
        // value 5 gives 2 and 9, value 7 gives 2 and 2.
        EXPECT_EQ(zone_hotspot_table[8], middle && !(v & 4) ? 8 : 2);
        EXPECT_EQ(zone_hotspot_table[9], middle && !(v & 2) ? 9 : 2);
        EXPECT_EQ(zone_hotspot_table[5], 5);
    }
    // Objects 7 and 8 once their hotspots are done.
    const std::string shelf = hotspot_verb_texts[11][2], pocket = hotspot_verb_texts[12][2];
    // While neither flag is set, refreshing objects 7 and 8 leaves both sentences unchanged.
    room_a08_refresh_objects(7);
    room_a08_refresh_objects(8);
    EXPECT_EQ(std::string(hotspot_verb_texts[11][2]), shelf);
    EXPECT_EQ(std::string(hotspot_verb_texts[12][2]), pocket);
    // With the item taken and hotspot 12 done, rows 17 and 18 replace the sentences of hotspots 11
    // and 12.
    a08_item18_taken = 1;
    a08_hotspot12_done = 1;
    room_a08_refresh_objects(7);
    room_a08_refresh_objects(8);
    EXPECT_STREQ(hotspot_verb_texts[11][2], hotspot_verb_texts[17][2]);
    EXPECT_STREQ(hotspot_verb_texts[12][2], hotspot_verb_texts[18][2]);
    // Object 11: only a refresh of all copies the spare sentence.
    const std::string wedge = object_on_hotspot_texts[15][6];
    // Even with a remark made, refreshing object 11 or the lever alone does not copy row 20's
    // sentence.
    a08_spring_remarks = 1;
    room_a08_refresh_objects(11);
    room_a08_refresh_objects(1);
    EXPECT_EQ(std::string(object_on_hotspot_texts[15][6]), wedge);
    // Object 255 refreshes everything, and only that copies row 20 into object 15's sentence on
    // hotspot 6.
    room_a08_refresh_objects(255);
    EXPECT_STREQ(object_on_hotspot_texts[15][6], object_on_hotspot_texts[20][6]);
}

TEST_F(RoomA08, TheTextSetMatchesItsRow) {
    const test::RoomTextRow* row = test::room_text_row("A08");
    ASSERT_NE(row, nullptr);
    // Returns one text per mismatch between the room's text set and its row, joined below into the
    // failure message.
    std::vector<std::string> broken = test::check_room_text_operation(room_a08_texts, *row);
    std::string all;
    for (const std::string& b : broken) all += b + " ";
    EXPECT_TRUE(broken.empty()) << all;
    EXPECT_STREQ(hotspot_names[1], "COCKPITT\xDCR");
    EXPECT_STREQ(hotspot_names[5], "FUNKGER\xC4T");
    EXPECT_STREQ(hotspot_names[6], "HEBEL");
    EXPECT_STREQ(hotspot_names[7], "OBERER HEBEL");
}

// --- the hand ------------------------------------------------------------------------------

class RoomA08Loaded : public RoomA08 {
   protected:
    void SetUp() override {
        // Each test here starts with room 1080 loaded, the pointer shown, and record_shown called
        // on every ambience tick.
        RoomA08::SetUp();
        start();
        ASSERT_TRUE(load(1080));
        // The room uses four tick flags; idle_tick drives the first of them.
        ASSERT_EQ(room_tick_flags_in_use(), 4);
        show_cursor();
        room_ambience_tick = record_shown;
    }
    // The idle's tick.
    static void idle_tick() {
        // Sets tick flag 0 to 2 before calling the idle. The last test expects the flag still at 2
        // when someone is speaking.
        room_tick_flags[0].store(2);
        a08_hand_idle();
    }
    static void hand(u16 bank, u16 frame, u16 state, u16 pause = 0) {
        a08_hand_bank = bank;
        a08_hand_frame = frame;
        a08_hand_state = state;
        // Sets the hand's bank, frame, idle state and pause together, so each case starts from a
        // known pose.
        a08_hand_pause = pause;
    }
};

TEST_F(RoomA08Loaded, TheHandGoesToItsTargetAFrameA60msTick) {
    struct Case {
        u16 from, to;
    } cases[] = {{10, 16}, {16, 0}, {0, 20}, {10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        hand(6, c.from, 3);
        // Cleared to see whether moving the hand marks it dirty.
        a08_hand_dirty = 0;
        const u32 start = clock_ms();
        a08_hand_to(c.to);
        const u32 took = clock_ms() - start;
        EXPECT_EQ(a08_hand_bank, 6);
        EXPECT_EQ(a08_hand_frame, c.to);
        EXPECT_EQ(a08_hand_state, 0);
        // Steps is the distance between frames, so 16 to 0 is 16 steps and must take between 900
        // ms and 1030 ms. From 10 to 10 it must take at most 70 ms.
        const u32 steps = c.from > c.to ? c.from - c.to : c.to - c.from;
        EXPECT_GE(took + 60, steps * 60u);
        EXPECT_LE(took, steps * 60u + 70);
    }
}

TEST_F(RoomA08Loaded, AFidgetIsPlayedOutBeforeTheHandGoesToItsTarget) {
    // Bank 8 in state 8 is a fidget under way, here at frame 15.
    hand(8, 15, 8);
    const u32 start = clock_ms();
    a08_hand_to(12);
    // 15 up to 19, 19 down to 0, the rest pose, 10 up to 12.
    EXPECT_GE(clock_ms() - start, (4 + 19 + 1 + 2 - 1) * 60u);
    EXPECT_EQ(a08_hand_bank, 6);
    EXPECT_EQ(a08_hand_frame, 12);
    // From state 2 at frame 14, a08_hand_ready puts the hand at rest, frame 10 state 0, without
    // stepping through the frames in between.
    hand(6, 14, 2);
    a08_hand_ready();
    EXPECT_EQ(a08_hand_frame, 10);
    EXPECT_EQ(a08_hand_state, 0);
}

TEST_F(RoomA08Loaded, EachIdleStateWithForcedRandomNumbers) {
    // Predicates for force: a draw that is, or is not, a multiple of n.
    auto is = [](int n) { return [n](int r) { return r % n == 0; }; };
    auto isnt = [](int n) { return [n](int r) { return r % n != 0; }; };
    auto any = [](int) { return true; };
    // At rest: rise (and its pause), sink (and its pause), a fidget, nothing.
    force({is(160), [](int r) { return r % 5 == 3; }});
    hand(6, 10, 0);
    idle_tick();
    EXPECT_EQ(a08_hand_frame, 11);
    EXPECT_EQ(a08_hand_state, 1);
    EXPECT_EQ(a08_hand_pause, 19);
    // The first draw fails and the second passes, so the hand sinks to frame 9 in state 4. With 4
    // modulo 5 the pause is 0.
    force({isnt(160), is(160), [](int r) { return r % 5 == 4; }});
    hand(6, 10, 0);
    idle_tick();
    EXPECT_EQ(a08_hand_frame, 9);
    EXPECT_EQ(a08_hand_state, 4);
    EXPECT_EQ(a08_hand_pause, 0);
    for (int fidget = 0; fidget < 3; ++fidget) {
        // With the first two draws failing and the third a multiple of 240, the fourth draw modulo
        // 3 picks fidget state 7, 8 or 9 in bank 8.
        force({isnt(160), isnt(160), is(240), [fidget](int r) { return r % 3 == fidget; }});
        hand(6, 10, 0);
        idle_tick();
        EXPECT_EQ(a08_hand_bank, 8);
        EXPECT_EQ(a08_hand_frame, 0);
        EXPECT_EQ(a08_hand_state, 7 + fidget);
    }
    // When every draw fails, the hand stays at rest.
    force({isnt(160), isnt(160), isnt(240)});
    hand(6, 10, 0);
    idle_tick();
    EXPECT_EQ(a08_hand_frame, 10);
    EXPECT_EQ(a08_hand_state, 0);
    (void)any;
    // The pauses, then back to rest a frame a tick.
    hand(6, 11, 1, 2);
    idle_tick();
    idle_tick();
    EXPECT_EQ(a08_hand_state, 1);
    idle_tick();
    EXPECT_EQ(a08_hand_state, 3);
    idle_tick();
    EXPECT_EQ(a08_hand_frame, 10);
    EXPECT_EQ(a08_hand_state, 0);
    // A sink with no pause goes to state 6 on the next tick, then back to rest.
    hand(6, 9, 4, 0);
    idle_tick();
    EXPECT_EQ(a08_hand_state, 6);
    idle_tick();
    EXPECT_EQ(a08_hand_frame, 10);
    EXPECT_EQ(a08_hand_state, 0);
    // What handlers leave: 2 above rest, 5 below.
    struct Back {
        u16 state, frame, ticks;
    } backs[] = {{2, 16, 6}, {5, 7, 3}, {5, 0, 10}};
    for (const Back& b : backs) {
        hand(6, b.frame, b.state);
        for (u16 t = 0; t < b.ticks; ++t) {
            // Checked before each tick, so the hand must not reach rest earlier than expected.
            EXPECT_NE(a08_hand_state, 0);
            idle_tick();
        }
        EXPECT_EQ(a08_hand_frame, 10);
        EXPECT_EQ(a08_hand_state, 0);
    }
    // The fidgets: 7 restarts at 7 twice, 9 ends at 19, 10 runs down to rest.
    hand(8, 19, 7);
    idle_tick();
    EXPECT_EQ(a08_hand_state, 8);
    EXPECT_EQ(a08_hand_frame, 7);
    hand(8, 19, 9);
    idle_tick();
    EXPECT_EQ(a08_hand_state, 10);
    // State 10 steps down to frame 0, then the next tick puts the hand back at rest in bank 6.
    hand(8, 1, 10);
    idle_tick();
    EXPECT_EQ(a08_hand_frame, 0);
    idle_tick();
    EXPECT_EQ(a08_hand_bank, 6);
    EXPECT_EQ(a08_hand_frame, 10);
    EXPECT_EQ(a08_hand_state, 0);
    // Nothing while someone speaks; the tick is left.
    hand(6, 11, 1, 0);
    // While speech_active is set the idle changes nothing, and the tick flag keeps the 2 it was
    // given.
    speech_active = 1;
    idle_tick();
    EXPECT_EQ(a08_hand_state, 1);
    EXPECT_EQ(room_tick_flags[0].load(), 2);
    speech_active = 0;
}

// --- the lever timer -----------------------------------------------------------------------

TEST_F(RoomA08Loaded, APulledLeverSpringsBackAfterItsDelayAndTheRemarksChange) {
    // 30, 25, 20, 15, 10, then 5 s ever after: the pull count stops at 5.
    const u32 delays[] = {30, 25, 20, 15, 10, 5, 5};
    // The line said at each spring-back: "1 22 3" for the first, "1 22 1" for the second, then "1
    // 22 2" from the third on.
    const char* remarks[] = {"1 22 3", "1 22 1", "1 22 2", "1 22 2", "1 22 2", "1 22 2", "1 22 2"};
    for (int pull = 0; pull < 7; ++pull) {
        SCOPED_TRACE(pull + 1);
        const u32 start = clock_ms();
        // Each pull goes through handler 311, which raises the lever and sets flag 4.
        run(311);
        ASSERT_EQ(a08_lever_state, 1);
        EXPECT_EQ(a05_flags[4], 1);
        // The pull count goes up by one per pull but stops at 5.
        EXPECT_EQ(a08_lever_pulls, std::min(pull + 1, 5));
        // The effect-recording listener is needed only while waiting for the spring-back, then
        // swapped back at the end of the pass.
        set_trace_listener(keep_line_and_effect);
        lines.clear();
        effects.clear();
        pointer_at_spring = -1;
        // Waits at most 4000 × 10 ms = 40 s for the lever to come down.
        for (int i = 0; i < 4000 && a08_lever_state == 1; ++i) room_frames(10);
        // From the pull's start: the pull itself and the line after it lie
        // inside the measure.
        const u32 took = clock_ms() - start;
        ASSERT_EQ(a08_lever_state, 0);
        EXPECT_GE(took + 1000, delays[pull] * 1000);
        EXPECT_LE(took, delays[pull] * 1000 + 4000);
        ASSERT_GE(effects.size(), 2u);
        // The spring-back plays entry 54, then 51, and hides the pointer while the first of them
        // starts.
        EXPECT_EQ(effects[0].entry, 54);
        EXPECT_EQ(effects[1].entry, 51);
        EXPECT_EQ(pointer_at_spring, 0);
        EXPECT_EQ(a05_flags[4], 0);
        EXPECT_EQ(a08_lever_frame, 0);
        EXPECT_EQ(a08_spring_seen, 1);
        // The spring-back leaves the hand in state 5 at frame 7, and the idle then brings it back
        // to rest.
        EXPECT_EQ(a08_hand_state, 5);
        EXPECT_EQ(a08_hand_frame, 7);
        std::vector<std::string> s = said();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0], remarks[pull]);
        until_quiet();
        EXPECT_TRUE(cursor_visible);
        set_trace_listener(keep_line);
    }
    EXPECT_EQ(a08_spring_remarks, 2);
}

TEST_F(RoomA08Loaded, TheFirstRemarkByTheHatchFlagAPointerHiddenWaitsAndABlockedLeverStays) {
    // With flag 9 set, the first spring-back says "1 22 0" rather than "1 22 3".
    a05_flags[9] = 1;
    run(311);
    // Hidden pointer: the lever waits at 0 until it is shown again.
    hide_cursor();
    room_frames(35000);
    EXPECT_EQ(a08_lever_state, 1);
    EXPECT_EQ(a08_lever_timer, 0);
    // Once the pointer is shown again, the lever springs back within 1.1 s.
    show_cursor();
    lines.clear();
    room_frames(1100);
    EXPECT_EQ(a08_lever_state, 0);
    EXPECT_EQ(said(), std::vector<std::string>{"1 22 0"});
    until_quiet();
    // Blocked: never springs back.
    a08_lever_state = 2;
    a08_lever_timer = 0;
    room_frames(40000);
    EXPECT_EQ(a08_lever_state, 2);
}

// --- sequences -----------------------------------------------------------------------------

std::vector<u16> squeeze(std::vector<u16> v) {
    // Removes only consecutive repeats, which is the same collapsing frames_in applies: {1, 1, 2,
    // 1} becomes {1, 2, 1}.
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}
std::vector<u16> range(int from, int to) {
    std::vector<u16> out;
    // Both ends are included, and it counts down when from is greater: range(16, 11) is 16, 15,
    // 14, 13, 12, 11, and range(5, 5) is {5}.
    for (int f = from; from <= to ? f <= to : f >= to; f += from <= to ? 1 : -1) out.push_back(static_cast<u16>(f));
    return out;
}
std::vector<u16> join(std::initializer_list<std::vector<u16>> parts) {
    std::vector<u16> out;
    // Concatenates the parts in the order given.
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// The frames shown in one bank, in order, runs of one frame squeezed.
std::vector<u16> frames_in(u16 bank) {
    // Only passes with the hand in the given bank count, so the frames of other banks around a
    // sequence are left out.
    std::vector<u16> out;
    for (const Shown& s : shown)
        if (s.bank == bank && (out.empty() || out.back() != s.frame)) out.push_back(s.frame);
    return out;
}
std::vector<u16> levers_in(u16 bank) {
    // The same as frames_in, but for the lever layer's frame while the hand shows the given bank.
    std::vector<u16> out;
    for (const Shown& s : shown)
        if (s.bank == bank && (out.empty() || out.back() != s.lever)) out.push_back(s.lever);
    return out;
}

TEST_F(RoomA08Loaded, EverySequenceShowsItsFramesAndPlaysItsSoundsAtTheirSteps) {
    // The effect listener is installed for every case, so each effect carries the frame shown when
    // it started.
    set_trace_listener(keep_line_and_effect);
    struct Case {
        const char* name;
        u16 slot;
        std::function<void()> before;
        std::string sequence;
        u16 bank;
        std::vector<u16> frames;                  // by step, from step 0
        std::vector<std::pair<int, int>> sounds;  // entry, step, in the order they play
    };
    // The upper lever's steps: one leading 0, then 0 up to 17, four swings of 16 down to 11 and 12
    // up to 17, a last 16 down to 11, and 10 down to 0.
    const std::vector<u16> upper = join({{0}, range(0, 17), range(16, 11), range(12, 17), range(16, 11), range(12, 17),
                                         range(16, 11), range(12, 17), range(16, 11), range(12, 17), range(16, 11),
                                         range(10, 0)});
    // Each case's before() puts the room in the state that picks the branch; for example,
    // displayed_action[1] = 4 runs the stick from hotspot 4.
    std::vector<Case> cases = {
        {"middle compartment opens", 304, [] { a08_compartments = 0; }, "sequence 24 22", 24,
         join({{1}, range(1, 17), {5, 4, 3, 2, 1}}), {{52, 10}}},
        {"middle compartment closes", 304, [] { a08_compartments = 1; a08_middle_seen = 1; }, "sequence 24 19", 24,
         {1, 1, 2, 3, 4, 5, 18, 19, 20, 21, 22, 23, 24, 25, 26, 5, 4, 3, 2, 1}, {{53, 10}}},
        {"stick", 306, [] { displayed_action[1] = 4; }, "sequence 12 55", 12, join({{0}, range(0, 45), range(8, 0)}),
         {{62, 6}}},
        {"radio", 309, [] { a08_radio_used = 1; }, "sequence 14 48", 14, join({{0}, range(0, 40), range(6, 0)}),
         {{56, 8}, {57, 12}, {56, 16}, {57, 18}, {56, 20}, {57, 22}, {56, 26}, {57, 32}, {56, 35}, {57, 39}}},
        {"lever pulled", 311, [] { a08_lever_state = 0; }, "sequence 22 30", 22,
         {1, 1, 2, 3, 4, 5, 6, 13, 14, 15, 16, 12, 12, 12, 12, 12, 11, 10, 9, 9, 9, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1},
         {{55, 14}, {50, 19}}},
        {"lever pushed back", 311, [] { a08_lever_state = 1; }, "sequence 22 30", 22,
         {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9, 9, 10, 11, 12, 12, 12, 12, 12, 16, 15, 14, 13, 6, 5, 4, 3, 2, 1},
         {{54, 8}, {51, 8}}},
        {"upper lever", 313, [] {}, "sequence 18 83", 18, upper,
         {{58, 12}, {59, 20}, {58, 25}, {59, 32}, {58, 36}, {59, 44}, {58, 49}, {59, 56}, {58, 61}, {59, 68}}},
        {"blocking the lever", 324, [] { a08_spring_remarks = 1; a08_lever_state = 1; add_inventory_object(15); },
         "sequence 28 27", 28, join({{1}, range(1, 27)}), {{60, 17}}},
        {"the hand leaves", 302, [] { quick_exit_request = 0; }, "sequence 4 17", 4, range(17, 0), {{63, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset every case because the hand's exit (302) moves room_id to 1102.
        room_id = 1080;
        c.before();
        run(c.slot);
        EXPECT_TRUE(has(c.sequence));
        // Each pass records what the pass before drew: every step but the last.
        EXPECT_EQ(frames_in(c.bank), squeeze(std::vector<u16>(c.frames.begin(), c.frames.end() - 1)));
        // A step's sounds start on the tick that reaches it, before it is drawn.
        std::vector<std::pair<int, u16>> sounds, expected;
        for (const Effect& e : effects)
            if (e.at.bank == c.bank) sounds.push_back({e.entry, e.at.frame});
        // A sound at step n is expected with frame n-1 showing. For example, the middle
        // compartment's entry 52 at step 10 is matched to frames[9], which is 9.
        for (const auto& [entry, step] : c.sounds) expected.push_back({entry, c.frames[step - 1]});
        EXPECT_EQ(sounds, expected);
    }
}

TEST_F(RoomA08Loaded, TheLeverAndPanelLayersFollowTheirLists) {
    run(311);
    // While the lever is pulled, the lever layer goes 0, 1, 2, 3.
    EXPECT_EQ(levers_in(22), (std::vector<u16>{0, 1, 2, 3}));
    // The lever's steps 16-18 come with the hand's 11, 10, 9.
    for (const Shown& s : shown)
        if (s.bank == 22 && s.lever == 1) {
            EXPECT_EQ(s.frame, 11);
        }
    EXPECT_EQ(a08_lever_frame, 3);
    // Pushed back, the lever runs the same frames in reverse, ending at 0.
    a08_lever_state = 1;
    run(311);
    EXPECT_EQ(levers_in(22), (std::vector<u16>{3, 2, 1, 0}));
    // The panel: counting from step 10 on, to 8; closing 8, 9, 10, 0.
    a08_compartments = 0;
    a08_middle_seen = 1;
    run(304);
    // Stays 255 unless some pass shows the hand at frame 9. It must come out 0: opening the panel
    // does not start until step 10.
    u8 panel_at_step_9 = 255;
    for (const Shown& s : shown)
        if (s.bank == 24 && s.frame == 9) panel_at_step_9 = s.panel;
    EXPECT_EQ(panel_at_step_9, 0);
    EXPECT_EQ(a08_panel_frame, 8);
    run(304);
    std::vector<u16> panel;
    for (const Shown& s : shown)
        if (s.bank == 24 && (panel.empty() || panel.back() != s.panel)) panel.push_back(s.panel);
    // Closing runs the panel from 8 through 9 and 10 to 0.
    EXPECT_EQ(panel, (std::vector<u16>{8, 9, 10, 0}));
}

// --- handlers ------------------------------------------------------------------------------

TEST_F(RoomA08Loaded, EveryHandlerBranch) {
    struct Case {
        const char* name;
        u16 slot;
        std::function<void()> before;
        std::vector<std::string> lines;  // said, in order; "1 2 3|4": either variant
        std::function<void()> after;
    };
    // The cases run in order, and each inherits the state left by those before it. For example,
    // "304 closing" relies on the first opening having set the compartments to 1.
    std::vector<Case> cases = {
        {"301 the door looked at", 301, [] {}, {"1 1 0", "1 1 1"}, [] {}},
        {"303 closed, never opened", 303, [] { a08_compartments = 0; a08_middle_seen = 0; }, {"1 2 0"}, [] {}},
        {"303 closed, opened before", 303, [] { a08_middle_seen = 1; }, {"1 2 1"}, [] {}},
        {"303 open", 303, [] { a08_compartments = 3; }, {"1 2 2"}, [] {}},
        {"303 all open", 303, [] { a08_compartments = 7; }, {"1 2 3|4"}, [] {}},
        {"304 first opening", 304, [] { a08_compartments = 0; a08_middle_seen = 0; }, {"1 3 0"},
         [] {
             // The first opening sets bit 0 and marks the middle as seen, so zone 8 then points to
             // hotspot 8.
             EXPECT_EQ(a08_compartments, 1);
             EXPECT_EQ(a08_middle_seen, 1);
             EXPECT_EQ(zone_hotspot_table[8], 8);
         }},
        {"304 closing", 304, [] {}, {}, [] {
             EXPECT_EQ(a08_compartments, 0);
             // Closing ends with the hand back at frame 10.
             EXPECT_EQ(a08_hand_frame, 10);
         }},
        {"304 opening again", 304, [] {}, {}, [] { EXPECT_EQ(a08_compartments, 1); }},
        {"305 before the stick", 305, [] { a08_stick_used = 0; }, {"1 6 0"}, [] {}},
        {"306 the stick from hotspot 3", 306, [] { displayed_action[1] = 3; }, {"1 5 0", "1 5 1|2"},
         [] { EXPECT_EQ(a08_stick_used, 1); }},
        {"306 the stick from hotspot 4", 306, [] { displayed_action[1] = 4; }, {"1 5 1|2"}, [] {}},
        {"305 after the stick", 305, [] {}, {"1 6 0|1"}, [] {}},
        {"307", 307, [] {}, {"1 4 0"}, [] { EXPECT_EQ(a08_hand_state, 2); }},
        {"308 before the radio", 308, [] { a08_radio_used = 0; }, {}, [] { EXPECT_TRUE(has("sequence 14 48")); }},
        {"309 the radio first", 309, [] {}, {"1 8 0", "1 8 1"}, [] { EXPECT_EQ(a08_radio_used, 1); }},
        {"309 the radio later", 309, [] {}, {"1 8 2|3"}, [] {}},
        {"308 after the radio", 308, [] {}, {"1 7 0|1"}, [] {}},
        {"310 before a pull", 310, [] { a08_lever_pulls = 0; }, {"1 9 0"}, [] { EXPECT_EQ(a08_hand_state, 5); }},
        {"311 the first pull", 311, [] { a08_lever_state = 0; }, {"1 10 0"}, [] {
             // Set to 30; the line after it lets a second or two pass.
             EXPECT_GE(a08_lever_timer, 27);
             EXPECT_LE(a08_lever_timer, 30);
             EXPECT_EQ(a08_lever_state, 1);
             EXPECT_EQ(a05_flags[4], 1);
         }},
        {"310 pulled", 310, [] {}, {"1 9 1"}, [] {}},
        {"311 pushed back the first time", 311, [] {}, {"1 10 1"}, [] {
             EXPECT_EQ(a08_spring_seen, 1);
             EXPECT_EQ(a08_lever_state, 0);
             EXPECT_EQ(a05_flags[4], 0);
         }},
        {"311 a later pull without a remark", 311, [] {}, {}, [] {
             // The second pull sets 25, and its check runs after the sequence.
             EXPECT_GE(a08_lever_timer, 22);
             EXPECT_LE(a08_lever_timer, 25);
         }},
        {"311 pushed back again", 311, [] {}, {}, [] {}},
        {"311 a pull after a remark", 311, [] { a08_spring_remarks = 1; }, {"1 10 2"}, [] {}},
        {"324 blocking", 324, [] { add_inventory_object(15); }, {"1 21 1", "1 21 2"}, [] {
             // Blocking uses object 15: the lever is held up with frame 4, flag 4 is set, and the
             // hand stops at frame 7.
             EXPECT_EQ(a08_lever_state, 2);
             EXPECT_EQ(a05_flags[4], 1);
             EXPECT_EQ(a08_lever_frame, 4);
             EXPECT_TRUE(has("inventory remove 15"));
             EXPECT_EQ(a08_hand_frame, 7);
         }},
        {"310 blocked", 310, [] {}, {"1 9 2"}, [] {}},
        {"311 blocked", 311, [] {}, {"1 10 3"}, [] {}},
        {"324 lever up", 324, [] { a08_lever_state = 0; }, {"1 21 0"}, [] {}},
        {"324 before any remark", 324, [] { a08_spring_remarks = 0; }, {"1 21 3"}, [] {}},
        {"312 before", 312, [] {}, {"1 11 0"}, [] {}},
        {"313 the first time", 313, [] {}, {"1 12 0"}, [] { EXPECT_EQ(a08_upper_lever_used, 1); }},
        {"313 later", 313, [] {}, {"1 12 0|1"}, [] {}},
        {"312 after", 312, [] {}, {"1 11 1"}, [] {}},
        {"314", 314, [] {}, {"0 54 2"}, [] {}},
        {"316", 316, [] {}, {"0 60 0"}, [] {}},
        {"315 the left compartment", 315, [] { a08_compartments = 1; }, {"1 13 0"}, [] {
             // Value 1 becomes 5, the left compartment. Pair 36/37 is reloaded, object 5 is added,
             // and zone 8 falls to hotspot 2 while zone 9 keeps its own.
             EXPECT_EQ(a08_compartments, 5);
             EXPECT_TRUE(has("reload RESOURCE.A08 36 37 as 26 27"));
             EXPECT_TRUE(has("inventory add 5"));
             EXPECT_EQ(zone_hotspot_table[8], 2);
             EXPECT_EQ(zone_hotspot_table[9], 9);
             EXPECT_EQ(a08_hand_state, 2);
         }},
        {"317 the right compartment after the left", 317, [] {}, {"1 14 0"}, [] {
             // Both sides open gives 7, and pair 26/27 is loaded again.
             EXPECT_EQ(a08_compartments, 7);
             EXPECT_TRUE(has("reload RESOURCE.A08 26 27 as 26 27"));
             EXPECT_TRUE(has("inventory add 11"));
         }},
        {"317 the right compartment first", 317, [] { a08_compartments = 1; remove_inventory_object(11); }, {"1 14 0"},
         [] { EXPECT_EQ(a08_compartments, 3); }},
        {"315 the left compartment after the right", 315, [] { remove_inventory_object(5); }, {"1 13 0"},
         [] { EXPECT_EQ(a08_compartments, 7); }},
        {"318", 318, [] {}, {"1 15 0|1"}, [] { EXPECT_EQ(a08_hand_state, 5); }},
        {"319", 319, [] {}, {"1 16 0|1"}, [] { EXPECT_EQ(a08_hand_state, 5); }},
        {"321 the shelf's object still there", 321, [] {}, {"1 17 0", "1 17 1"}, [] {
             EXPECT_EQ(a08_item18_taken, 1);
             EXPECT_TRUE(has("sequence 30 3"));
             EXPECT_TRUE(has("inventory add 18"));
             EXPECT_STREQ(hotspot_verb_texts[11][2], hotspot_verb_texts[17][2]);
         }},
        {"320 taken", 320, [] {}, {"1 17 2"}, [] { EXPECT_EQ(a08_hand_state, 5); }},
        {"321 taken", 321, [] {}, {"1 18 0|1"}, [] {}},
        {"323 not searched", 323, [] {}, {"1 19 0"}, [] {
             EXPECT_EQ(a08_hotspot12_done, 1);
             EXPECT_STREQ(hotspot_verb_texts[12][2], hotspot_verb_texts[18][2]);
         }},
        {"322 searched", 322, [] {}, {"1 19 0"}, [] {}},
        {"323 searched", 323, [] {}, {"1 20 0|1"}, [] { EXPECT_EQ(a08_hand_state, 2); }},
        {"302 quick exit", 302, [] { quick_exit_request = 1; }, {}, [] {
             // The quick exit goes to 1102 without playing a sequence and resets the player's
             // outfit, variant, sprite mode and sprite set to 255.
             EXPECT_EQ(room_id, 1102);
             EXPECT_FALSE(has("sequence"));
             EXPECT_EQ(player_outfit, 255);
             EXPECT_EQ(player_variant, 255);
             EXPECT_EQ(player_sprite_mode, 255);
             EXPECT_EQ(last_sprite_set, 255);
         }},
        {"302 through the hand's exit", 302, [] { quick_exit_request = 0; room_id = 1080; }, {}, [] {
             EXPECT_EQ(room_id, 1102);
             EXPECT_TRUE(has("sequence 4 17"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Handler 302 moves room_id to 1102, so it is set back before each case.
        if (room_id != 1080) room_id = 1080;
        c.before();
        run(c.slot);
        std::vector<std::string> s = said();
        // The count is asserted first, so the loop below never reads past either vector.
        ASSERT_EQ(s.size(), c.lines.size());
        for (size_t i = 0; i < s.size(); ++i) {
            const std::string& want = c.lines[i];
            const size_t bar = want.find('|');
            if (bar == std::string::npos) {
                EXPECT_EQ(s[i], want);
            } else {
                // For "1 2 3|4", the bar is at index 5 and the last space before it at 3, so head
                // is "1 2 ". The accepted lines are "1 2 3" and "1 2 4".
                const std::string head = want.substr(0, want.rfind(' ', bar) + 1);
                EXPECT_TRUE(s[i] == want.substr(0, bar) || s[i] == head + want.substr(bar + 1)) << s[i];
            }
        }
        c.after();
    }
}

// --- entries -------------------------------------------------------------------------------

TEST_F(RoomA08Loaded, Entry1080FirstAndLater) {
    lines.clear();
    // The first entry says "1 0 1" and "1 0 2", plays sequences 4 17 and 6 31, and starts two room
    // samples.
    room_a08_entry_1080();
    until_quiet();
    EXPECT_EQ(said(), (std::vector<std::string>{"1 0 1", "1 0 2"}));
    EXPECT_TRUE(has("sequence 4 17"));
    EXPECT_TRUE(has("sequence 6 31"));
    EXPECT_TRUE(has("sound effect 0 S61") || has("sound effect 1 S61"));
    EXPECT_EQ(count_of("sound room"), 2);
    // The hand's frames go 9 down to 6, up to 17, and down to 10.
    EXPECT_EQ(frames_in(6), squeeze(join({range(9, 6), range(7, 17), range(16, 10)})));
    EXPECT_EQ(a08_intro_said, 1);
    EXPECT_EQ(a08_hand_frame, 10);
    // Later: one time in four a remark.
    struct Case {
        bool remark;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        lines.clear();
        // The two room samples draw first.
        force({[](int) { return true; }, [](int) { return true; }, [&c](int r) { return (r % 4 == 0) == c.remark; }});
        room_a08_entry_1080();
        until_quiet();
        std::vector<std::string> s = said();
        if (c.remark) {
            ASSERT_EQ(s.size(), 1u);
            EXPECT_TRUE(s[0] == "1 0 3" || s[0] == "1 0 4") << s[0];
        } else {
            EXPECT_TRUE(s.empty());
        }
        // The later entries never play sequence 6 31.
        EXPECT_FALSE(has("sequence 6 31"));
    }
}

TEST_F(RoomA08Loaded, Entry1081RunsThroughOrIsSkippedAtEachStage) {
    struct Case {
        const char* name;
        // The number of ticks after which Esc is pressed, or -1 for no Esc.
        int esc_after;  // ticks; -1 none
        int sequences;  // the take-off's stages begun
        u16 next;
    } cases[] = {{"run through", -1, 3, 1102}, {"skipped in its first stage", 100, 1, 1104},
                 {"skipped in its second stage", 270, 2, 1104}, {"skipped in its last stage", 350, 3, 1104}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        room_id = 1081;
        skip_flag = 0;
        cutscene_running = 0;
        lines.clear();
        if (c.esc_after >= 0) {
            std::string error;
            // The headless script waits the given ticks, then presses Esc while the entry runs.
            ASSERT_TRUE(plat::headless::load_script_text("wait " + std::to_string(c.esc_after) + "\nkey esc\n", &error))
                << error;
        }
        room_a08_entry_1081();
        EXPECT_EQ(room_id, c.next);
        EXPECT_EQ(cutscene_running, 1);
        EXPECT_EQ(count_of("sequence 6 "), c.sequences);
        // "1 0 0" is said only once the second stage has begun.
        EXPECT_EQ(has("say 1 0 0"), c.sequences >= 2);
        if (c.next == 1102) {
            // A full run leaves the hand at frame 65 and starts three room sounds.
            EXPECT_EQ(a08_hand_frame, 65);
            EXPECT_EQ(count_of("sound room"), 3);
        }
        until_quiet();
    }
}

// --- the game on the demo data --------------------------------------------------------------

class RoomA08Game : public ::testing::Test {
   protected:
    static void SetUpTestSuite() {
        // The demo data is built once for all tests in the suite and deleted in TearDownTestSuite.
        dir_ = new test::TempDir;
        std::string error;
        ASSERT_TRUE(test::demo_data(*dir_ / "demo", &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::vector<std::string> run(const std::string& name, const std::string& options, const std::string& script,
                                        int max_ticks) {
        // Runs the game headless with the options, the script and a tick limit. Exit status 0 is
        // expected, with the game's output shown on failure.
        test::GameRun r = test::run_game(ZEF_GAME, dir_->path(), name, options, script, max_ticks);
        EXPECT_EQ(r.status, 0) << r.output;
        return r.trace;
    }
    // The heads in order; the lines found.
    static std::vector<std::string> in_order(const std::vector<std::string>& trace,
                                             const std::vector<std::string>& heads) {
        // Greedy matching: each head takes the first later line that begins with it. All heads
        // were found in order only when the result's size equals heads.size(); heads {"a", "b"}
        // over the lines b, a, b find a and then the second b.
        std::vector<std::string> found;
        size_t at = 0;
        for (const std::string& line : trace)
            if (at < heads.size() && starts(line, heads[at])) {
                found.push_back(line);
                ++at;
            }
        return found;
    }
    static test::TempDir* dir_;
};
test::TempDir* RoomA08Game::dir_ = nullptr;

// Right click, then left click, on a hotspot, with 30 ticks before each.
const char kUse[] = "wait 30\nrclick @%d\nwait 30\nclick @%d\n";
// use(6) gives "move @6\nwait 30\nrclick @6\nwait 30\nclick @6\n".
std::string use(int h) {
    char s[128];
    std::snprintf(s, sizeof s, "move @%d\n", h);
    char t[128];
    std::snprintf(t, sizeof t, kUse, h, h);
    return std::string(s) + t;
}

TEST_F(RoomA08Game, TheCockpitFromItsFirstArrivalToTheDoor) {
    // Uses the lever (6) and waits through its spring-back remark, then hotspot 2, then 8, then 9,
    // and finally clicks the door (1).
    const std::string script = "idle 3000\n" + use(6) + "until 600 sequence 22\nidle 3000\nuntil 4000 say 1 22\nidle 3000\n" +
                               use(2) + "idle 3000\n" + use(8) + "idle 6000\n" + use(9) +
                               "idle 6000\nmove @1\nwait 30\nclick @1\nwait 600\n";
    std::vector<std::string> trace = run("walk", "--start-room 1080 --seed 4", script, 16000);
    const std::vector<std::string> heads = {
        "enter 1080 fresh", "entry 1080", "sequence 4 17", "say 1 0 1", "sequence 6 31", "say 1 0 2",
        "handler 311", "sequence 22 30", "say 1 10 0", "say 1 22 3",
        "handler 304", "sequence 24 22", "say 1 3 0",
        "handler 315", "reload RESOURCE.A08 36 37 as 26 27", "inventory add 5",
        "handler 317", "reload RESOURCE.A08 26 27 as 26 27", "inventory add 11",
        "handler 302", "sequence 4 17", "leave 1080 1102",
    };
    std::vector<std::string> found = in_order(trace, heads);
    // found.size() indexes the first head not found, which exists whenever the assertion fails.
    ASSERT_EQ(found.size(), heads.size()) << "missing: " << heads[found.size()];
    // No error box may appear anywhere in the run.
    for (const std::string& line : trace) EXPECT_FALSE(starts(line, "box ")) << line;
}

TEST_F(RoomA08Game, On555TheCompartmentsReloadAndADoubleClickLeavesAtOnce) {
    const std::string script = "idle 3000\n" + use(2) + "idle 3000\n" + use(9) + "idle 6000\n" + use(8) +
                               "idle 6000\nmove @1\nwait 30\ndclick @1\nwait 300\n";
    std::vector<std::string> trace = run("555", "--start-room 1080 --display 555 --seed 4", script, 12000);
    // Here the right side (317) opens first, so pair 38/39 is reloaded, and the later left side
    // brings 26/27.
    const std::vector<std::string> heads = {
        "enter 1080 fresh", "handler 304", "handler 317", "reload RESOURCE.A08 38 39 as 26 27", "inventory add 11",
        "handler 315", "reload RESOURCE.A08 26 27 as 26 27", "inventory add 5", "handler 302", "leave 1080 1102",
    };
    std::vector<std::string> found = in_order(trace, heads);
    ASSERT_EQ(found.size(), heads.size()) << "missing: " << heads[found.size()];
    // No hand's exit after the double click (room A10, entered next, plays its own).
    auto exit = std::find(trace.begin(), trace.end(), "handler 302");
    auto left = std::find(exit, trace.end(), "leave 1080 1102");
    ASSERT_NE(exit, trace.end());
    for (auto it = exit; it != left; ++it) EXPECT_FALSE(starts(*it, "sequence")) << *it;
}

TEST_F(RoomA08Game, TheTakeoffLeavesFor1102AndWithEscDuringItsFirstStageFor1104) {
    std::vector<std::string> plain = run("takeoff", "--start-room 1081 --seed 4", "wait 2000\n", 2500);
    // Run without input, the take-off plays its stages, says "1 0 0" and leaves for 1102.
    EXPECT_EQ(in_order(plain, {"enter 1081 fresh", "entry 1081", "sequence 6 40", "say 1 0 0", "sequence 6 15",
                               "leave 1081 1102"})
                  .size(),
              6u);
    std::vector<std::string> skipped = run("skipped", "--start-room 1081 --seed 4",
                                           "until 300 entry 1081\nwait 50\nkey esc\nwait 300\n", 1500);
    EXPECT_EQ(in_order(skipped, {"entry 1081", "sequence 6 40", "leave 1081 1104"}).size(), 3u);
    for (const std::string& line : skipped) EXPECT_FALSE(starts(line, "say 1 0 0")) << line;
}

TEST_F(RoomA08Game, AResumedCockpitRunsNoEntryAndShowsTheHandAtRest) {
    // With --resume the room is entered as resumed, and a double click on the door leaves at once.
    std::vector<std::string> trace =
        run("resumed", "--start-room 1080 --resume --seed 4", "idle 2000\nmove @1\nwait 30\ndclick @1\nwait 200\n", 3000);
    EXPECT_EQ(in_order(trace, {"enter 1080 resumed", "handler 302", "leave 1080 1102"}).size(), 3u);
    // Up to leaving the cockpit: room A10, entered next, plays its own sequences.
    auto left = std::find(trace.begin(), trace.end(), "leave 1080 1102");
    // Up to leaving, a resumed cockpit traces no entry and no sequence.
    for (auto it = trace.begin(); it != left; ++it) {
        EXPECT_FALSE(starts(*it, "entry 1080")) << *it;
        EXPECT_FALSE(starts(*it, "sequence")) << *it;
    }
}

}  // namespace
