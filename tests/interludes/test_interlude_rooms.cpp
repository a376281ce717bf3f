// The interlude rooms on small forged data: RESOURCE.I02's loader, its run
// overlays, frame orders, line animation and ambient sound, rooms 9020-9050;
// room I01's elements, render, regions, I15 sequence and the five steps.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/pixel_convert.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/video.h"
#include "engine/view.h"
#include "engine/window.h"
#include "interludes/interlude_rooms.h"
#include "interludes/interludes.h"
#include "scene/particles.h"
#include "scene/phrases.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/video_speech.h"
#include "tests/engine/video_fixture.h"
#include "tools/forge/demo_interludes.h"
#include "tools/forge/interlude_rooms.h"
#include "tools/forge/phrases.h"
#include "tools/forge/sound.h"

namespace {

// Every trace line seen since the last clear, in the order it arrived; index_of searches it, and
// tests clear it before the run they inspect.
std::vector<std::string> lines;
// Optional hook called with each trace line; tests use it to raise skip_flag, menu_request or
// chapter_check_flag, or to change room_id, at an exact point in a run. SetUp and TearDown reset
// it to nullptr so a hook that captured a finished test's locals is never called.
std::function<void(const std::string&)> on_line;
// The trace listener stores the line first and then calls the hook, so the line is already in
// `lines` when the hook runs. It also passes the line to plat::headless::script_trace_line.
void keep_line(const char* line) {
    lines.emplace_back(line);
    plat::headless::script_trace_line(line);
    if (on_line) on_line(line);
}

// std::string::compare clamps the length to what s holds, so a shorter s compares unequal and
// gives false; an empty head matches every line.
bool starts_with(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// Returns the first index at or after `from` whose line begins with head, or npos. Passing the
// last match plus one as `from` lets a test check that a list of heads appears in order.
size_t index_of(const std::string& head, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (starts_with(lines[i], head)) return i;
    return std::string::npos;
}

// Fixture for the interlude rooms: it records every trace line and builds the small forged data
// set on demand through start().
class InterludeRooms : public test::VideoTest {
   protected:
    // `lines` and `on_line` are namespace-scope globals that outlive a test, so each test starts
    // with them cleared before the listener is installed.
    void SetUp() override {
        VideoTest::SetUp();
        lines.clear();
        on_line = nullptr;
        set_trace_listener(keep_line);
    }
    // The hook and listener are removed before the base teardown runs, so lines traced while
    // shutting down reach neither. The lipsync file that start() opened is closed here.
    void TearDown() override {
        on_line = nullptr;
        set_trace_listener(nullptr);
        close_lipsync_file();
        VideoTest::TearDown();
    }

    // The interlude rooms' data: sections 901 and 902 voiced with tones of
    // voice_ms (0: no voice at all), the shared sounds, the room files, the
    // chapter-I videos cut to `video_frames` frames (their players' ranges
    // end at a video's end), the I15 pair small.
    void start(u16 room, const char* display = "565", u32 voice_ms = 1000, u32 video_frames = 30) {
        // The order matters: the display first, then the archive head, then the blend tables that
        // later drawing and blending read.
        start_display(display);
        // read_archive_head reports success as 1.
        ASSERT_EQ(read_archive_head(), 1);
        build_blend_tables();
        std::vector<forge::PhraseLine> phrases = forge::placeholder_phrases();
        forge::add_interlude_phrases(phrases);
        // The phrase table is written unsorted. The sorted copy below then gives lipsync entry i
        // and voice sound i to the i-th phrase in id order.
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), forge::build_phrase_table(phrases)));
        std::sort(phrases.begin(), phrases.end(),
                  [](const forge::PhraseLine& a, const forge::PhraseLine& b) { return a.id < b.id; });
        std::vector<forge::LipsyncLine> voiced;
        // With voice_ms 0 no lipsync lines are built, so an empty lipsync file is written and
        // lipsync_available is set to 0 below.
        if (voice_ms)
            for (u32 i = 0; i < phrases.size(); ++i) {
                // Entry i carries two empty fields; only lines the forge marks get a mouth track.
                forge::LipsyncLine l{i, {}, {}};
                if (forge::interlude_line_has_mouth_track(phrases[i].id)) l.mouth = forge::interlude_mouth_track();
                voiced.push_back(l);
            }
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.004"), forge::build_lipsync_file(voiced)));
        // The tone is 8000 Hz, mono, 8-bit, with 8 samples per millisecond, so tone(1000) is 8000
        // samples, one second, of a 500 Hz tone at amplitude 0.3.
        auto tone = [](u32 ms) {
            return forge::build_wav_pcm(forge::make_tone(8000, 1, 8 * ms, 500.0f, 0.3f), 1, 8000, 8);
        };
        // Each phrase gets a voice of the same length. Even without voices every phrase keeps an
        // entry, of 100 ms.
        std::vector<forge::SoundEntry> voices(phrases.size(), {0, tone(voice_ms ? voice_ms : 100)});
        ASSERT_TRUE(forge::write_file(data("DATAA/DATAAA.000"), forge::build_sound_archive(voices)));
        // Two placeholder general sounds come first; add_interlude_room_sounds appends the room's
        // own sounds after them and reports failure through `error`.
        std::vector<forge::SoundEntry> general(2, {0, tone(100)});
        std::string error;
        ASSERT_TRUE(forge::add_interlude_room_sounds(general, &error)) << error;
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S00"), forge::build_sound_archive(general)));
        // Chapter 1's archives hold 118 sounds of 300 ms and 23 music pieces of one second;
        // load_chapter_sound(1) loads them below.
        std::vector<forge::SoundEntry> sounds(118, {0, tone(300)}), music(23, {0, tone(1000)});
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S01"), forge::build_sound_archive(sounds)));
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.M01"), forge::build_sound_archive(music)));
        ASSERT_TRUE(forge::write_interlude_rooms(data_root(), false, &error)) << error;
        // Each chapter-I video is shrunk to 64x48 and cut to at most video_frames frames; a
        // 2512-frame video with the default 30 keeps 30. The players still trace their full
        // ranges, such as "1-2512", and a range ends where the video ends.
        for (const forge::InterludeVideo& v : forge::kInterludeVideos) {
            forge::VideoPlan p = forge::interlude_video_plan(v);
            p.width = 64;
            p.height = 48;
            ASSERT_TRUE(forge::write_file(data(v.name), forge::build_numbered_video(p, std::min(v.frames, video_frames))));
        }
        // start_sound reports success as 1.
        ASSERT_EQ(start_sound(), 1u);
        load_chapter_sound(1);
        // A lipsync file left open by an earlier start() in the same test is closed before the new
        // one is opened. The table at its head is then read whole into lipsync_table.
        close_lipsync_file();
        lipsync_file = std::fopen(data("RESOURCE/RESOURCE.004").c_str(), "rb");
        ASSERT_NE(lipsync_file, nullptr);
        ASSERT_EQ(std::fread(lipsync_table, 1, kLipsyncTableBytes, lipsync_file), kLipsyncTableBytes);
        // With lipsync_available at 0, lines are said with no voice track.
        lipsync_available = voice_ms ? 1 : 0;
        ASSERT_TRUE(load_phrase_table());
        subtitle_mode = 1;
        // The timer starts last, after every file it might make the engine read is in place.
        ASSERT_TRUE(plat::start_timer(timer_callback));
        // The room main a test calls next reads room_id, so the room is chosen only once
        // everything else is ready.
        room_id = room;
    }
    // Overwrites RESOURCE.I02 so the next room_i02_load reads the damaged or changed variant.
    void write_i02(const forge::Bytes& bytes) { ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.I02"), bytes)); }

    // Passes of the frame pump until `done` holds, at most `ms` of virtual time.
    static void pump_until(const std::function<bool()>& done, u64 ms, const char* what) {
        // The deadline is in virtual milliseconds. ASSERT_LT returns from this void function on
        // failure, so a condition that never holds cannot spin the pump forever.
        const u64 until = plat::headless::virtual_ms() + ms;
        while (!done()) {
            ASSERT_LT(plat::headless::virtual_ms(), until) << "waited in vain for " << what;
            pump_frame();
        }
    }
    // True only when every sound stream and every music stream handle is zero; tests use it after
    // a skip to check that everything stopped.
    static bool no_sound() {
        for (int c = 0; c < SOUND_STREAM_CHANNELS; ++c)
            if (sound_stream_handles[c].load()) return false;
        for (int c = 0; c < MUSIC_CHANNELS; ++c)
            if (music_stream_handles[c].load()) return false;
        return true;
    }
};

// --- RESOURCE.I02's loader ---------------------------------------------------------------

forge::Bytes i02_file() { return forge::build_room_file(forge::room_i02_plan()); }

// Writes v little-endian at byte `at`; 0x01020304 becomes 04 03 02 01.
void put_u32(forge::Bytes& b, size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<u8>(v >> (8 * i));
}

// A good I02 fills banks 0 to 15 and four particle groups, each of which traces a "particles g "
// line. A zero block size must end the list early.
TEST_F(InterludeRooms, TheI02LoaderReadsEveryBlockUpToTheFirstEmptyOneAndTheParticleBanks) {
    start(9020);
    ASSERT_TRUE(room_i02_load());
    for (u8 bank = 0; bank <= 11; ++bank) EXPECT_NE(sprite_pool_offsets[bank], kNoBank) << bank;
    // The effect banks follow at the next free bank.
    for (u8 bank = 12; bank < 16; ++bank) EXPECT_NE(sprite_pool_offsets[bank], kNoBank) << bank;
    EXPECT_EQ(particle_group_count, 4);
    for (int g = 0; g < 4; ++g) EXPECT_NE(index_of("particles " + std::to_string(g) + " "), std::string::npos) << g;
    EXPECT_GT(text_section_lines, 0u);
    // A zero size ends the list: blocks behind it are not read.
    forge::RoomFilePlan plan = forge::room_i02_plan();
    plan.banks.push_back(forge::Bytes(16, 1));
    forge::Bytes bytes = forge::build_room_file(plan);
    // The u32 at offset 0 is the table's length in bytes, four per entry, and only its low byte is
    // read here. That is enough while the table stays under 256 bytes. Entry k's size then lies at
    // 4 + 4 * entries + 4 * k.
    const u32 entries = bytes[0] / 4u;
    // Entry 12 (the block after the overlays) has size 0: insert by zeroing entry 12's size.
    put_u32(bytes, 4 + 4 * entries + 4 * 12, 0);
    write_i02(bytes);
    ASSERT_TRUE(room_i02_load());
    EXPECT_NE(sprite_pool_offsets[11], kNoBank);
    // A successful load leaves room_id as it was.
    EXPECT_EQ(room_id, 9020);
}

// Each kind of damage is applied to a fresh copy of the good file. The loader must return false,
// switch room_id to kRoomMainMenu and show at least one new message box.
TEST_F(InterludeRooms, ADamagedI02IsRefusedWithTheMessageAndTheMainMenu) {
    start(9020);
    const forge::Bytes good = i02_file();
    const u32 entries = good[0] / 4u;
    struct Case {
        const char* what;
        std::function<void(forge::Bytes&)> damage;
    };
    const Case cases[] = {
        {"a table length beyond the tables", [](forge::Bytes& b) { put_u32(b, 0, 4 * 200); }},
        {"a table length not of whole entries", [](forge::Bytes& b) { put_u32(b, 0, 4 * 12 + 2); }},
        {"a file cut in its head", [](forge::Bytes& b) { b.resize(30); }},
        {"a file cut inside a picture", [](forge::Bytes& b) { b.resize(b.size() / 3); }},
        {"a block larger than the pool",
         [entries](forge::Bytes& b) { put_u32(b, 4 + 4 * entries + 4 * 2, 0xFFFFFF00u); }},
        {"an overlay missing", [entries](forge::Bytes& b) { put_u32(b, 4 + 4 * entries + 4 * 10, 0); }},
    };
    for (const Case& c : cases) {
        forge::Bytes bytes = good;
        c.damage(bytes);
        write_i02(bytes);
        room_id = 9020;
        // Message boxes pile up across the cases, so each case counts what was already shown and
        // expects more.
        const size_t shown = boxes().size();
        EXPECT_FALSE(room_i02_load()) << c.what;
        EXPECT_EQ(room_id, kRoomMainMenu) << c.what;
        EXPECT_GT(boxes().size(), shown) << c.what;
    }
    // The room itself ends at once, nothing played.
    forge::Bytes bad = good;
    // With a table length beyond the tables, the room main must end at once: no video traced and
    // no sequence left running.
    put_u32(bad, 0, 4 * 200);
    write_i02(bad);
    room_id = 9020;
    lines.clear();
    room_i02_main();
    EXPECT_EQ(room_id, kRoomMainMenu);
    EXPECT_EQ(index_of("video "), std::string::npos);
    EXPECT_EQ(i02_sequence_running, 0);
}

// On a 5-5-5 display, the loaded picture and overlay pixels must be the 5-6-5 source converted
// once. Showing a scene again must leave the picture alone.
TEST_F(InterludeRooms, On555ThePicturesSetsAndOverlaysAreConvertedOnceEach) {
    start(9020, "555");
    ASSERT_EQ(rgb555, 1);
    const forge::RoomFilePlan plan = forge::room_i02_plan();
    ASSERT_TRUE(room_i02_load());
    // A pixel of picture 3 and of the first overlay run, as 5-5-5.
    auto pool_u16 = [](u32 offset) {
        return static_cast<u16>(sprite_pool[offset] | sprite_pool[offset + 1] << 8);
    };
    // Uses the engine's own converter on one pixel, so the expected values follow whatever that
    // converter does.
    auto as_555 = [](u16 p) {
        convert_pixels_to_555(&p, 1);
        return p;
    };
    // Plan bank k loads into pool bank k + 1: banks[2] goes to bank 3 and banks[8] to bank 9. The
    // pixel at row 300, column 10 of a 1024-wide picture lies at byte 2 * (300 * 1024 + 10) =
    // 614420.
    const forge::Bytes& picture3 = plan.banks[2];
    const u32 at = 2 * (300 * 1024 + 10);
    EXPECT_EQ(pool_u16(sprite_pool_offsets[3] + at), as_555(static_cast<u16>(picture3[at] | picture3[at + 1] << 8)));
    const forge::Bytes& overlay9 = plan.banks[8];
    // Bytes 9 and 10 of the overlay hold its first run's first colour; the chapter-B test reads
    // the same run's start from bytes 2 to 4.
    EXPECT_EQ(pool_u16(sprite_pool_offsets[9] + 9), as_555(static_cast<u16>(overlay9[9] | overlay9[10] << 8)));
    // Shown twice: the picture is not converted again.
    show_i02_scene(2, 0);
    const u16 once = background_pixels[300 * 1024 + 10];
    show_i02_scene(2, 0);
    EXPECT_EQ(background_pixels[300 * 1024 + 10], once);
    EXPECT_EQ(once, as_555(static_cast<u16>(picture3[at] | picture3[at + 1] << 8)));
}

// --- run overlays ---------------------------------------------------------------------------------

class RunOverlays : public InterludeRooms, public ::testing::WithParamInterface<const char*> {};

// Runs over both display layouts. The view is 1024 x 600 pixels, filled with 0x1234 so that
// anything drawn can be told apart.
TEST_P(RunOverlays, CopiedAndBlendedRunsAreCutToTheViewAndTheirBytes) {
    start(9020, GetParam());
    std::vector<u16> picture(1024 * 600, 0x1234);
    std::vector<u16> expected = picture;
    std::vector<forge::OverlayRun> runs;
    // Copied, blended, one over the view's end, one starting beyond it.
    forge::OverlayRun copied;
    copied.start = 5 * 1024 + 3;
    copied.colours = {0xF800, 0x07E0, 0x001F};
    runs.push_back(copied);
    forge::OverlayRun blended;
    blended.start = 10 * 1024;
    blended.kind = 1;
    // Red in the display's layout.
    blended.colours = {0xFFFF, static_cast<u16>(rgb555 ? 0x7C00 : 0xF800), 0x0000, 0x07E0};
    blended.alphas = {0, 255, 128, 64};
    runs.push_back(blended);
    // This run starts two pixels before the view's end, so only 0xAAAA and 0xBBBB may land.
    forge::OverlayRun at_end;
    at_end.start = 1024 * 600 - 2;
    at_end.colours = {0xAAAA, 0xBBBB, 0xCCCC, 0xDDDD};
    runs.push_back(at_end);
    forge::OverlayRun beyond;
    // This run starts past the end and must draw nothing. The run after it must still be drawn, so
    // an out-of-range run does not stop the list.
    beyond.start = 1024 * 600 + 5;
    beyond.colours = {0xEEEE};
    runs.push_back(beyond);
    forge::OverlayRun after;
    after.start = 20 * 1024;
    after.colours = {0x4321};
    runs.push_back(after);
    const forge::Bytes data = forge::build_run_overlay(runs);
    for (size_t i = 0; i < copied.colours.size(); ++i) expected[copied.start + i] = copied.colours[i];
    for (size_t i = 0; i < blended.colours.size(); ++i)
        expected[blended.start + i] = blend_alpha_pixel(blended.colours[i], 0x1234, blended.alphas[i]);
    expected[1024 * 600 - 2] = 0xAAAA;
    expected[1024 * 600 - 1] = 0xBBBB;
    expected[after.start] = 0x4321;
    draw_run_overlay_into(picture.data(), data.data(), static_cast<u32>(data.size()));
    EXPECT_TRUE(picture == expected);
    // Alpha 0 leaves the picture; alpha 255 of red gives the display's red.
    EXPECT_EQ(picture[blended.start], 0x1234);
    EXPECT_EQ(picture[blended.start + 1], rgb555 ? 0x7C00 : 0xF800);
    // A run that claims more pixels than its block holds draws what it holds.
    std::vector<u16> cut(1024 * 600, 0);
    forge::OverlayRun liar;
    liar.start = 7;
    liar.colours = {0x1111, 0x2222};
    // The run claims 60000 pixels but holds two. Only those two are drawn, and cut[9] stays 0.
    liar.claimed_length = 60000;
    const forge::Bytes lie = forge::build_run_overlay({liar});
    draw_run_overlay_into(cut.data(), lie.data(), static_cast<u32>(lie.size()));
    EXPECT_EQ(cut[7], 0x1111);
    EXPECT_EQ(cut[8], 0x2222);
    EXPECT_EQ(cut[9], 0);
    // A count of runs beyond the data, and data cut inside a run head.
    draw_run_overlay_into(cut.data(), lie.data(), 5);
    forge::Bytes many = lie;
    many[0] = 0xFF;
    draw_run_overlay_into(cut.data(), many.data(), static_cast<u32>(many.size()));
    EXPECT_EQ(cut[9], 0);
}

INSTANTIATE_TEST_SUITE_P(Displays, RunOverlays, ::testing::Values("565", "555"));

// --- frame orders ---------------------------------------------------------------------------------------

TEST_F(InterludeRooms, TheFrameOrdersHoldTheirFramesAndLastIndices) {
    // For each order: its first three frames, its last index, and the frame at its final position.
    struct Row {
        I02Order order;
        std::vector<u8> first;
        u8 last;
        u8 end_frame;
    };
    const Row rows[] = {
        {I02_ORDER_OPENING_HOLD, {65, 65, 66}, 49, 72},  {I02_ORDER_SHORT_GESTURE, {65, 65, 66}, 8, 72},
        {I02_ORDER_GESTURE_BACK, {73, 72, 71}, 8, 65},   {I02_ORDER_LONG_HOLD, {65, 65, 65}, 49, 65},
        {I02_ORDER_THIRTEEN, {71, 72, 73}, 13, 84},      {I02_ORDER_BACKWARD, {47, 46, 45}, 16, 0},
        {I02_ORDER_OPENING_RUN, {21, 21, 22}, 11, 0},
    };
    // The last index may come before the final frame (the long hold has 109 frames), but it never
    // lies beyond it.
    for (const Row& r : rows) {
        const I02FrameOrder& o = i02_frame_orders[r.order];
        EXPECT_EQ(o.last, r.last) << r.order;
        for (size_t i = 0; i < r.first.size(); ++i) EXPECT_EQ(o.frames[i], r.first[i]) << r.order << " " << i;
        EXPECT_EQ(o.frames[o.length - 1], r.end_frame) << r.order;
        EXPECT_LE(o.last, o.length - 1) << r.order;
    }
    EXPECT_EQ(i02_frame_orders[I02_ORDER_LONG_HOLD].length, 109);
}

// Each order except the long hold, which waits on a line, must stop at its last index at one index
// per 60 ms tick. For a last index of 49 that is 2880 to 3140 ms.
TEST_F(InterludeRooms, EachOrderPlaysToItsLastIndexAndSkipEndsItAtOnce) {
    start(9020);
    ASSERT_TRUE(room_i02_load());
    for (u8 order = 0; order < I02_ORDER_COUNT; ++order) {
        if (order == I02_ORDER_LONG_HOLD) continue;
        show_i02_scene(2, 0);
        const u64 from = plat::headless::virtual_ms();
        // play_i02_order returns true when it ran to its last index. With skip_flag raised it
        // returns false within 10 ms.
        EXPECT_TRUE(play_i02_order(order)) << int(order);
        const I02FrameOrder& o = i02_frame_orders[order];
        EXPECT_EQ(i02_step, o.last) << int(order);
        EXPECT_EQ(i02_frame, o.frames[o.last]) << int(order);
        // A zero i02_frame_changed shows that the final frame was drawn, not merely chosen.
        EXPECT_EQ(i02_frame_changed, 0u) << int(order);  // drawn
        // One index a 60 ms tick.
        EXPECT_GE(plat::headless::virtual_ms() - from, 60u * o.last - 60) << int(order);
        EXPECT_LE(plat::headless::virtual_ms() - from, 60u * o.last + 200) << int(order);
    }
    skip_flag = 1;
    const u64 from = plat::headless::virtual_ms();
    EXPECT_FALSE(play_i02_order(I02_ORDER_OPENING_HOLD));
    EXPECT_LE(plat::headless::virtual_ms() - from, 10u);
    skip_flag = 0;
}

// The hook notes the step at which either G134 or G135 is traced on UI sample 0; that step must be
// 5.
TEST_F(InterludeRooms, TheOpeningRunPlaysItsSampleAtIndexFive) {
    start(9020);
    ASSERT_TRUE(room_i02_load());
    show_i02_scene(3, 0);
    u8 step_at_sample = 0;
    on_line = [&](const std::string& l) {
        if (l == "sound ui 0 G134" || l == "sound ui 0 G135") step_at_sample = i02_step;
    };
    ASSERT_TRUE(play_i02_order(I02_ORDER_OPENING_RUN));
    EXPECT_EQ(step_at_sample, 5);
}

// The long hold says line (10, 6) between 1000 and 1100 ms after it starts. Its 109 frames at 60
// ms take 6540 ms, and it then stays on index 108 until the 12-second voice has ended.
TEST_F(InterludeRooms, TheLongHoldSaysItsLineAfterASecondAndHoldsItsLastFrameWhileALongLineLasts) {
    start(9030, "565", 12000);
    ASSERT_TRUE(room_i02_load());
    show_i02_scene(0, 0);
    const u64 from = plat::headless::virtual_ms();
    u64 said_at = 0;
    on_line = [&](const std::string& l) {
        if (starts_with(l, "say 1 10 6")) said_at = plat::headless::virtual_ms();
    };
    ASSERT_TRUE(play_i02_order(I02_ORDER_LONG_HOLD, 10, 6, 12));
    EXPECT_GE(said_at - from, 1000u);
    EXPECT_LE(said_at - from, 1100u);
    // Twelve seconds of line: the order's 109 frames took 6.5 s; it held
    // its last index, never beyond.
    EXPECT_EQ(i02_step, 108);
    // 'A' is 65, the frame the long hold begins and ends on.
    EXPECT_EQ(i02_frame, 'A');
    EXPECT_EQ(other_speech_active, 0);
    EXPECT_GE(plat::headless::virtual_ms() - from, 12000u);
}

// With no voice, or a 300 ms voice that ends before the 1000 ms cue, the cue must still be set, at
// the line's end. Speech is over by then, and the frame stays at most 20.
TEST_F(InterludeRooms, ALineThatNeverReachesItsCueHasItAtItsEnd) {
    for (u32 voice_ms : {0u, 300u}) {
        SCOPED_TRACE(voice_ms);
        start(9030, "565", voice_ms);
        ASSERT_TRUE(room_i02_load());
        show_i02_scene(2, 0);
        i02_cue = 0;
        ASSERT_TRUE(run_i02_line_animation(10, 8, 12, true, 1000));
        EXPECT_EQ(i02_cue, 1);
        EXPECT_EQ(other_speech_active, 0);
        EXPECT_LE(i02_frame, 20);
        // Sound, timer and lipsync file are shut so that the next start() in the loop can open
        // them again.
        close_lipsync_file();
        stop_sound();
        plat::stop_timer();
    }
}

// A 4-second voice passes the 1000 ms cue while still speaking, so the cue is set with the voice
// between 1000 and 1400 ms in.
TEST_F(InterludeRooms, ALongVoiceSetsTheCueAtItsPosition) {
    start(9030, "565", 4000);
    ASSERT_TRUE(room_i02_load());
    show_i02_scene(2, 0);
    ASSERT_TRUE(run_i02_line_animation(10, 8, 12, true, 1000));
    EXPECT_EQ(i02_cue, 1);
    EXPECT_EQ(other_speech_active, 1);
    EXPECT_GE(voice_stream_ms_position(1), 1000);
    EXPECT_LT(voice_stream_ms_position(1), 1400);
}

// While UI sample 0 is busy no ambient sample starts. Once it is free, the ambience picks samples
// 129 to 133 and never the same one twice in a row.
TEST_F(InterludeRooms, TheAmbientSoundNeverRepeatsAndWaitsForUiSampleZero) {
    start(9020);
    ASSERT_TRUE(room_i02_load());
    std::vector<int> samples;
    on_line = [&](const std::string& l) {
        if (starts_with(l, "sound ui 0 G")) samples.push_back(std::stoi(l.substr(12)));
    };
    // A long sample on UI sample 0 holds the ambience back.
    play_ui_sample(111, 0, 0.6f);
    samples.clear();
    const u64 from = plat::headless::virtual_ms();
    while (plat::headless::virtual_ms() - from < 3000) {
        i02_ambient_sound();
        pump_frame();
    }
    EXPECT_TRUE(samples.empty());
    stop_ui_sample(0);
    // Twelve ambient samples must arrive within 60 s of virtual time, or the test fails rather
    // than looping on.
    while (samples.size() < 12) {
        i02_ambient_sound();
        pump_frame();
        ASSERT_LT(plat::headless::virtual_ms() - from, 60000u);
    }
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_GE(samples[i], 129);
        EXPECT_LE(samples[i], 133);
        if (i) {
            EXPECT_NE(samples[i], samples[i - 1]) << i;
        }
    }
}

// --- chapter B's ending -------------------------------------------------------------------------------

TEST_F(InterludeRooms, ChapterBsTwoStepsPlayTheirScenesWithoutSpeakingAndStopOnSkip) {
    // Chapter B's ending: step 1 leaves scene 3, set 1, step 11 on frame 0; step 2 leaves scene 0,
    // set 7 on 'A'; no line is said.
    start(2090);
    ASSERT_TRUE(room_i02_load());
    play_i02_step_1();
    EXPECT_EQ(i02_scene, 3);
    EXPECT_EQ(i02_sprite_set, 1);
    EXPECT_EQ(i02_step, 11);
    EXPECT_EQ(i02_frame, 0);
    play_i02_step_2();
    EXPECT_EQ(i02_scene, 0);
    EXPECT_EQ(i02_sprite_set, 7);
    EXPECT_EQ(i02_frame, 'A');  // the gesture back ends where the gesture began
    EXPECT_EQ(index_of("say "), std::string::npos);
    // Overlay 9 lies in scene 0's background.
    const forge::RoomFilePlan plan = forge::room_i02_plan();
    const forge::Bytes& overlay9 = plan.banks[8];
    // The overlay run's start is a 24-bit little-endian value in bytes 2 to 4. Its first colour
    // must appear at that pixel of scene 0's background.
    const u32 start = overlay9[2] | overlay9[3] << 8 | overlay9[4] << 16;
    EXPECT_EQ(background_pixels[start], static_cast<u16>(overlay9[9] | overlay9[10] << 8));
    // With skip_flag raised, both steps together must return within 20 ms.
    skip_flag = 1;
    const u64 from = plat::headless::virtual_ms();
    play_i02_step_1();
    play_i02_step_2();
    EXPECT_LE(plat::headless::virtual_ms() - from, 20u);
    skip_flag = 0;
}

// --- room 9020 --------------------------------------------------------------------------------------------

TEST_F(InterludeRooms, TheOpeningPlaysItsStepsInOrderAndLeadsToI01) {
    // With 600 ms voices the opening runs to its end: room 9010 follows as a cut-scene, with no
    // menu request and no sequence left running.
    start(9020, "565", 600);
    room_i02_main();
    EXPECT_EQ(room_id, 9010);
    EXPECT_EQ(cutscene_running, 1);  // I01 goes on as a cut-scene
    EXPECT_EQ(menu_request, 0);
    EXPECT_EQ(i02_sequence_running, 0);
    // In this order, with the videos' own cue lines between them.
    const std::vector<std::string> expected = {
        "sound music 0 M20",   "video DATAVI16.001 1-2512", "sound music 2 G111",       "sound sound 1 G110",
        "say 1 0 0",           "say 1 1 0",                 "video DATAVI18.001 1-800", "video DATAVI18.001 816-1030",
        "say 1 3 0",           "say 1 3 1",                 "say 1 3 2",                "fade music 2 0 14000",
    };
    // Each head is searched from just past the previous match, so the list must appear in this
    // order, other lines allowed between.
    size_t at = 0;
    for (const std::string& head : expected) {
        at = index_of(head, at);
        ASSERT_NE(at, std::string::npos) << head;
        ++at;
    }
    // The opening run's sample, the ambience and the fades of the end.
    EXPECT_NE(index_of("fade sound 1 0 3000"), std::string::npos);
    EXPECT_NE(index_of("sound ui 0 G133"), std::string::npos);
}

// Esc raised after each of these trace lines in turn must lead to 1103, with no cut-scene,
// skip_flag cleared, all sound stopped and no end fade.
TEST_F(InterludeRooms, ASkipAtAnyStepOfTheOpeningLeadsToA10WithTheSoundStopped) {
    // The trace line after which Esc comes, one per step.
    const char* const after[] = {"sound music 0 M20", "cue 0", "sound sound 1 G110", "say 1 0 0",
                                 "say 1 1 0", "video DATAVI18.001 1-", "video DATAVI18.001 816",
                                 "say 1 3 0", "say 1 3 2"};
    start(9020, "565", 600);
    for (const char* head : after) {
        SCOPED_TRACE(head);
        lines.clear();
        room_id = 9020;
        bool skipped = false;
        on_line = [&](const std::string& l) {
            // The comma operator sets both flags together, and only at the first matching line.
            if (!skipped && starts_with(l, head)) skipped = true, skip_flag = 1;
        };
        room_i02_main();
        on_line = nullptr;
        EXPECT_TRUE(skipped);
        EXPECT_EQ(room_id, 1103);
        EXPECT_EQ(cutscene_running, 0);
        EXPECT_EQ(skip_flag, 0u);
        EXPECT_TRUE(no_sound());
        EXPECT_EQ(index_of("fade music 2 0 14000"), std::string::npos);
    }
}

// A chapter check raised after the first line of Step B ends the room at once: room_id stays 9020
// and the next line is never said.
TEST_F(InterludeRooms, ALoadOrTheMenuDuringTheOpeningEndsItWithoutStoring) {
    start(9020, "565", 600);
    // A load from the menu (the chapter check) after Step B's first line.
    on_line = [&](const std::string& l) {
        if (starts_with(l, "say 1 0 0")) chapter_check_flag = 1;
    };
    room_i02_main();
    EXPECT_EQ(room_id, 9020);
    EXPECT_EQ(index_of("say 1 1 0"), std::string::npos);
    chapter_check_flag = 0;
    // The menu asked for during a step's wait runs over the sequence (here
    // without its pictures, so it closes at once) and the room goes on.
    lines.clear();
    room_id = 9020;
    bool asked = false;
    // A menu request raised at line (1, 0) is consumed. The opening still reaches its last video
    // and leads to 9010.
    on_line = [&](const std::string& l) {
        if (!asked && starts_with(l, "say 1 1 0")) asked = true, menu_request = 1;
    };
    u32 cleared_at_line_end = 1;
    room_i02_main();
    (void)cleared_at_line_end;
    EXPECT_TRUE(asked);
    EXPECT_EQ(menu_request, 0);
    EXPECT_EQ(room_id, 9010);
    EXPECT_NE(index_of("video DATAVI18.001 816-1030"), std::string::npos);
    // A quit from that menu ends the step and the room, storing nothing.
    lines.clear();
    room_id = 9020;
    // Setting room_id to kRoomQuit from the hook must end the opening before either DATAVI18 range
    // plays.
    on_line = [&](const std::string& l) {
        if (starts_with(l, "say 1 1 0")) room_id = kRoomQuit;
    };
    room_i02_main();
    EXPECT_EQ(room_id, kRoomQuit);
    EXPECT_EQ(index_of("video DATAVI18"), std::string::npos);
}

// --- rooms 9030, 9040 and 9050 -----------------------------------------------------------------------------

TEST_F(InterludeRooms, TheChapterOpeningsLeadToTheirRoomsWithTheMusicAtItsPlace) {
    // For each chapter opening: its room, its main, the room it leads to, and where music stream 2
    // must be when the first line is said.
    struct Row {
        u16 room;
        void (*main)();
        u16 next;
        i32 music_ms;
        const char* first_line;
    };
    const Row rows[] = {
        {9030, room_i03_main, 3020, 50000, "say 1 10 0"},
        {9040, room_i04_main, 7100, 100000, "say 1 20 0"},
        {9050, room_i05_main, 2010, 150000, "say 1 30 0"},
    };
    start(9030, "565", 300);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.room);
        for (bool skip : {false, true}) {
            lines.clear();
            room_id = r.room;
            // The position stays -1 unless the first line is traced. It must fall in [music_ms,
            // music_ms + 8000), with or without a skip.
            i32 position = -1;
            on_line = [&](const std::string& l) {
                if (starts_with(l, r.first_line)) {
                    position = music_stream_ms_position(2);
                    if (skip) skip_flag = 1;
                }
            };
            r.main();
            on_line = nullptr;
            EXPECT_EQ(room_id, r.next) << skip;
            EXPECT_EQ(cutscene_running, 0);
            EXPECT_EQ(skip_flag, 0u);
            EXPECT_NE(index_of("sound music 2 G111"), std::string::npos);
            EXPECT_GE(position, r.music_ms) << skip;
            EXPECT_LT(position, r.music_ms + 8000) << skip;
            // A skip stops everything; a full run ends with a 4-second fade of music stream 2.
            if (skip) {
                EXPECT_TRUE(no_sound());
            } else {
                EXPECT_NE(index_of("fade music 2 0 4000"), std::string::npos);
            }
        }
    }
}

// --- room I01 -------------------------------------------------------------------------------------------------

class RoomI01 : public InterludeRooms {
   protected:
    // Each test loads I01 and then raises every tick flag, so the first step of each element acts.
    void load() {
        ASSERT_TRUE(room_i01_load());
        raise_ticks();
    }
    // Every room flag raised: the next step of each element acts.
    static void raise_ticks() {
        // Stores 2 in every room tick flag.
        for (TickFlag& f : room_tick_flags) f.store(2);
    }
    // frame and mode are references, so each step's new values are read live. Collection stops
    // when mode drops to 0 or after `count` steps, and the starting frame is never included.
    static std::vector<u16> run_steps(void (*step)(), const u16& frame, const u8& mode, int count) {
        std::vector<u16> frames;
        for (int i = 0; i < count && mode; ++i) {
            raise_ticks();
            step();
            frames.push_back(frame);
        }
        return frames;
    }
    // Inclusive in either direction: range(4, 0) is 4, 3, 2, 1, 0 and range(20, 17) is 20, 19, 18,
    // 17.
    static std::vector<u16> range(int from, int to) {
        std::vector<u16> out;
        for (int f = from; from <= to ? f <= to : f >= to; f += from <= to ? 1 : -1) out.push_back(static_cast<u16>(f));
        return out;
    }
};

// On 5-5-5, the background and the sprite banks are converted once, while the occluder bank, which
// holds no colours, stays byte for byte as written.
TEST_F(RoomI01, On555TheBackgroundAndEverySpriteBankAreConvertedOnce) {
    start(9010, "555");
    ASSERT_EQ(rgb555, 1);
    load();
    const forge::RoomFilePlan plan = forge::room_i01_plan();
    auto as_555 = [](u16 p) {
        convert_pixels_to_555(&p, 1);
        return p;
    };
    const size_t at = 100 * 1024 + 500;
    EXPECT_EQ(background_pixels[at], as_555(plan.background[at]));
    // The first pixel of speaker A's first frame: header 2 + 38 x 14 bytes, a run head of 6.
    const forge::Bytes& a = plan.banks[0];
    // 2 + 38 * 14 + 6 = 540 bytes into bank A.
    const u32 pixel = 2 + 38 * 14 + 6;
    const u32 offset = sprite_pool_offsets[kI01BankA] + pixel;
    EXPECT_EQ(static_cast<u16>(sprite_pool[offset] | sprite_pool[offset + 1] << 8),
              as_555(static_cast<u16>(a[pixel] | a[pixel + 1] << 8)));
    // The occluder list carries no colours: left as it was.
    const forge::Bytes& occluders = plan.banks[8];
    EXPECT_EQ(0, std::memcmp(sprite_pool + sprite_pool_offsets[kI01BankOccluders], occluders.data(), occluders.size()));
}

// Each row sets a motion mode and checks the frame it starts on, then the frames each step leaves
// until the speaker rests with mode 0.
TEST_F(RoomI01, EachSpeakerFollowsItsModeTable) {
    start(9010);
    load();
    struct Row {
        void (*set)(u8);
        void (*step)();
        I01Speaker* speaker;
        u8 mode;
        u16 start;
        std::vector<u16> frames;
    };
    // Mode 1 of A gives 1..16, 5, 6..16, 5, 4..0: 16 + 1 + 11 + 1 + 5 = 34 frames.
    std::vector<u16> down = range(4, 0);
    // 1..16, 5..16, 5..16 (the jump back to 5 counts the loop), then 4..0.
    std::vector<u16> a1_expected = range(1, 16);
    a1_expected.push_back(5);
    for (u16 f : range(6, 16)) a1_expected.push_back(f);
    a1_expected.push_back(5);
    for (u16 f : down) a1_expected.push_back(f);
    const Row rows[] = {
        {set_speaker_a_motion, step_i01_a, &i01_speaker_a, 1, 0, a1_expected},
        {set_speaker_a_motion, step_i01_a, &i01_speaker_a, 2, 21, range(20, 17)},
        {set_speaker_a_motion, step_i01_a, &i01_speaker_a, 3, 17, range(18, 21)},
        {set_speaker_b_motion, step_i01_b, &i01_speaker_b, 1, 0, range(1, 24)},
        {set_speaker_b_motion, step_i01_b, &i01_speaker_b, 2, 29, range(28, 25)},
        {set_speaker_b_motion, step_i01_b, &i01_speaker_b, 3, 25, range(26, 29)},
        {set_speaker_c_motion, step_i01_c, &i01_speaker_c, 1, 15, range(14, 11)},
        {set_speaker_c_motion, step_i01_c, &i01_speaker_c, 2, 11, range(12, 15)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << int(r.mode) << " from " << r.start);
        // Setting a mode moves the speaker to its start frame and marks it dirty, so the next
        // render draws it.
        r.set(r.mode);
        EXPECT_EQ(r.speaker->frame, r.start);
        EXPECT_EQ(r.speaker->mode, r.mode);
        EXPECT_EQ(r.speaker->dirty, 1);
        // 200 steps cap a mode that never rests.
        EXPECT_EQ(run_steps(r.step, r.speaker->frame, r.speaker->mode, 200), r.frames);
        EXPECT_EQ(r.speaker->mode, 0);
    }
}

// C in mode 3 stays within frames 0 to 8 and in mode 4 within 15 to 23, moving but never resting.
// Waiting on it therefore ends at the 5000 ms bound, traced as "wait timeout 5000".
TEST_F(RoomI01, SpeakerCInModesThreeAndFourNeverRestsAndItsWaitEndsAtTheBound) {
    start(9010);
    load();
    for (u8 mode : {3, 4}) {
        set_speaker_c_motion(mode);
        EXPECT_EQ(i01_speaker_c.frame, mode == 3 ? 0 : 15);
        bool changed = false;
        for (int i = 0; i < 300; ++i) {
            const u16 before = i01_speaker_c.frame;
            raise_ticks();
            step_i01_c();
            changed |= i01_speaker_c.frame != before;
            EXPECT_GE(i01_speaker_c.frame, mode == 3 ? 0 : 15);
            EXPECT_LE(i01_speaker_c.frame, mode == 3 ? 8 : 23);
            EXPECT_EQ(i01_speaker_c.mode, mode);
        }
        EXPECT_TRUE(changed);
        const u64 from = plat::headless::virtual_ms();
        lines.clear();
        wait_speaker_c_motion();
        EXPECT_GE(plat::headless::virtual_ms() - from, 5000u);
        EXPECT_LE(plat::headless::virtual_ms() - from, 5100u);
        EXPECT_NE(index_of("wait timeout 5000"), std::string::npos);
    }
    // A speaker that comes to rest ends its wait there.
    set_speaker_b_motion(3);
    const u64 from = plat::headless::virtual_ms();
    wait_speaker_b_motion();
    EXPECT_EQ(i01_speaker_b.mode, 0);
    EXPECT_EQ(i01_speaker_b.frame, 29);
    EXPECT_LE(plat::headless::virtual_ms() - from, 600u);
}

// 122 steps bring E back to frame 0 and the next to frame 1, so E loops with no rest.
TEST_F(RoomI01, TheBackgroundAnimationsLoopAndD1AndD2RestUntilARandomStart) {
    start(9010);
    load();
    for (int i = 0; i < 122; ++i) {
        raise_ticks();
        step_i01_e();
    }
    EXPECT_EQ(i01_anim_e.frame, 0);
    raise_ticks();
    step_i01_e();
    EXPECT_EQ(i01_anim_e.frame, 1);
    // D1 and D2 start on their own; once started they play round to 0 and rest.
    int ticks_d1 = 0;
    // D1 rests on frame 0 for more than one step before it starts; 20000 steps cap the wait. Once
    // started it runs round without passing 298 and rests on 0 again, while D2 never passes 319.
    while (i01_anim_d1.frame == 0 && ticks_d1 < 20000) {
        raise_ticks();
        step_i01_d();
        ++ticks_d1;
    }
    EXPECT_EQ(i01_anim_d1.frame, 1);
    EXPECT_GT(ticks_d1, 1);
    while (i01_anim_d1.frame != 0) {
        raise_ticks();
        step_i01_d();
        ASSERT_LE(i01_anim_d1.frame, 298);
    }
    // At rest it stays on frame 0 for a while.
    int resting = 0;
    while (i01_anim_d1.frame == 0 && resting < 20000) {
        raise_ticks();
        step_i01_d();
        ++resting;
        ASSERT_LE(i01_anim_d2.frame, 319);
    }
    EXPECT_GT(resting, 1);
}

TEST_F(RoomI01, TheRoomLineMovesTheBoundSpeakersMouthFromItsTrack) {
    start(9010);
    load();
    // Speaker A is bound with base frame 32; the line's mouth codes 0 to 5 show as overlay frames
    // 32 to 37.
    bind_i01_speaker(&i01_speaker_a, 32, kI01ColourA);
    // (3, 0) carries a recorded track of codes 0-5.
    say_phrase_other(1, 3, 0, kI01ColourA, 1.0f, 0.5f);
    std::vector<u16> overlays;
    while (other_speech_active) {
        const u16 before = mouth_index_other;
        i01_speech_tick();
        // Only a mouth change during speech is checked: the overlay must be shown, with the
        // speaker's frame equal to it.
        if (other_speech_active && mouth_index_other != before) {
            EXPECT_EQ(i01_speaker_a.overlay_shown, 1);
            EXPECT_EQ(i01_speaker_a.frame, i01_speaker_a.overlay_frame);
            overlays.push_back(i01_speaker_a.overlay_frame);
        }
        pump_frame();
        ASSERT_LT(overlays.size(), 1000u);
    }
    // The track's codes 0-5 over the base.
    ASSERT_GE(overlays.size(), 6u);
    std::vector<u16> seen;
    for (u16 o : overlays) {
        EXPECT_GE(o, 32);
        EXPECT_LE(o, 37);
        if (std::find(seen.begin(), seen.end(), o) == seen.end()) seen.push_back(o);
    }
    EXPECT_GE(seen.size(), 4u);
    // When the line ends the overlay is hidden and the frame returns to the base, 32.
    EXPECT_EQ(i01_speaker_a.overlay_shown, 0);
    EXPECT_EQ(i01_speaker_a.frame, 32);
}

// A drawn_scroll_x of 32767 forces a whole redraw. A dirty D1 alone draws nothing, while a dirty B
// draws without a whole redraw and clears its flag.
TEST_F(RoomI01, TheRenderReturnsWhenNothingChangedAndRedrawsWholeAfterARoomScene) {
    start(9010);
    load();
    drawn_scroll_x = 32767;
    EXPECT_EQ(room_i01_render(), 1);
    EXPECT_EQ(view_redrawn, 1);
    // Nothing dirty: nothing drawn.
    EXPECT_EQ(room_i01_render(), 0);
    // D1 alone changing is no reason to draw.
    i01_anim_d1.frame = 5;
    i01_anim_d1.dirty = 1;
    EXPECT_EQ(room_i01_render(), 0);
    i01_speaker_b.frame = 26;
    i01_speaker_b.dirty = 1;
    EXPECT_EQ(room_i01_render(), 1);
    EXPECT_EQ(view_redrawn, 0);
    EXPECT_EQ(i01_speaker_b.dirty, 0);
    drawn_scroll_x = 32767;
    EXPECT_EQ(room_i01_render(), 1);
    EXPECT_EQ(view_redrawn, 1);
}

// Each region row is the mouth rectangle, the eye rectangle and the base frame. The base frames
// step by 66: 1, 67, 133, 199, 265, 331. Every region uses video slot 1.
TEST_F(RoomI01, TheSequenceDataFillsTheSixFaceRegions) {
    const i32 rows[6][9] = {
        {355, 180, 638, 544, 416, 113, 585, 180, 1},   {317, 167, 581, 542, 373, 106, 545, 167, 67},
        {537, 218, 762, 447, 572, 174, 690, 214, 133}, {524, 219, 721, 420, 552, 165, 650, 218, 199},
        {494, 234, 661, 397, 503, 166, 656, 217, 265}, {578, 195, 732, 343, 609, 146, 683, 193, 331},
    };
    room_i01_set_sequence_data();
    for (int i = 0; i < 6; ++i) {
        const LipsyncRegion& r = lipsync_regions[i];
        const i32 got[9] = {r.mouth_rect.x1, r.mouth_rect.y1, r.mouth_rect.x2, r.mouth_rect.y2, r.eye_rect.x1,
                            r.eye_rect.y1,   r.eye_rect.x2,   r.eye_rect.y2,   r.base_frame};
        for (int k = 0; k < 9; ++k) EXPECT_EQ(got[k], rows[i][k]) << i << " " << k;
        EXPECT_EQ(r.video_slot, 1) << i;
    }
}

// Each line said records the lipsync region in use while an I01 video is shown, or -1 when none
// is.
TEST_F(RoomI01, TheI15DialogueSaysItsLinesInOrderWithEachVideoLinesRegion) {
    start(9010, "565", 400);
    load();
    std::vector<std::pair<std::string, int>> regions;
    on_line = [&](const std::string& l) {
        if (starts_with(l, "say 1 "))
            regions.push_back({l.substr(0, l.find(" \"")), i01_video_shown ? lipsync_region_index : -1});
    };
    play_i15_sequence();
    const std::vector<std::pair<std::string, int>> expected = {
        {"say 1 2 1", 1},  {"say 1 2 2", 0},  {"say 1 3 0", -1}, {"say 1 3 1", 2},  {"say 1 4 0", 2},
        {"say 1 4 1", 5},  {"say 1 4 2", 4},  {"say 1 2 3", -1}, {"say 1 2 4", -1}, {"say 1 4 3", 4},
        {"say 1 4 4", -1}, {"say 1 3 2", -1}, {"say 1 3 3", -1}, {"say 1 2 5", -1}, {"say 1 2 6", 1},
        {"say 1 2 7", 1},
    };
    EXPECT_EQ(regions, expected);
    // M21 starts before the last line, and at the end no video is left playing or open.
    EXPECT_LT(index_of("sound music 0 M21"), index_of("say 1 2 7"));
    EXPECT_EQ(video_playing, 0u);
    EXPECT_EQ(video_handles[0], nullptr);
    EXPECT_EQ(video_handles[1], nullptr);
    EXPECT_EQ(i01_video_shown, 0u);
}

// A menu request at the first video line is cleared without opening the menu, and the next line
// still follows.
TEST_F(RoomI01, AMenuRequestDuringAVideoLineIsIgnoredAndTheLineGoesOn) {
    start(9010, "565", 1500);
    load();
    bool asked = false;
    // The request comes while the first line plays.
    on_line = [&](const std::string& l) {
        if (starts_with(l, "say 1 2 1")) asked = true, menu_request = 1;
    };
    play_i15_sequence();
    EXPECT_TRUE(asked);
    EXPECT_NE(index_of("say 1 2 2"), std::string::npos);
    EXPECT_EQ(index_of("menu"), std::string::npos);
    EXPECT_EQ(menu_request, 0);
}

// With DATAVI15.000 removed, the second open fails. The first handle is closed and no line is
// said, yet the five steps still reach I14 and room 1103.
TEST_F(RoomI01, AFailedSecondOpenClosesTheFirstAndTheSequenceGoesOn) {
    start(9010, "565", 300);
    load();
    std::remove(data("DATAV/DATAVI15.000").c_str());
    play_i15_sequence();
    EXPECT_EQ(video_handles[0], nullptr);
    EXPECT_EQ(video_playing, 0u);
    EXPECT_EQ(index_of("say 1 "), std::string::npos);
    // The five steps go on to I14 and room 1103.
    lines.clear();
    room_id = 9010;
    run_i01_sequence();
    EXPECT_EQ(room_id, 1103);
    EXPECT_NE(index_of("video DATAVI14.001 1-1925"), std::string::npos);
}

// A chapter check during I13 keeps room_id at 9010 with no I15; a quit during I15 prevents I14; a
// skip during I13 goes to 1103 with everything stopped and the flags cleared.
TEST_F(RoomI01, TheSequenceStopsBeforeStepsTwoAndFourAndASkipGoesToA10) {
    start(9010, "565", 300);
    load();
    // A load during I13: no I15, room_id kept.
    on_line = [&](const std::string& l) {
        if (starts_with(l, "video DATAVI13")) chapter_check_flag = 1;
    };
    run_i01_sequence();
    EXPECT_EQ(room_id, 9010);
    EXPECT_EQ(index_of("video DATAVI15"), std::string::npos);
    EXPECT_EQ(index_of("say 1 2 1"), std::string::npos);
    EXPECT_EQ(cutscene_running, 0);
    chapter_check_flag = 0;
    // A quit during I15: no I14.
    lines.clear();
    on_line = [&](const std::string& l) {
        if (starts_with(l, "say 1 2 2")) room_id = kRoomQuit;
    };
    run_i01_sequence();
    EXPECT_EQ(room_id, kRoomQuit);
    EXPECT_EQ(index_of("video DATAVI14"), std::string::npos);
    // A skip during I13: 1103, everything stopped, no I15 and no I14.
    lines.clear();
    room_id = 9010;
    on_line = [&](const std::string& l) {
        if (starts_with(l, "video DATAVI13")) skip_flag = 1;
    };
    run_i01_sequence();
    EXPECT_EQ(room_id, 1103);
    EXPECT_TRUE(no_sound());
    EXPECT_EQ(index_of("say 1 2 1"), std::string::npos);
    EXPECT_EQ(index_of("video DATAVI14"), std::string::npos);
    EXPECT_EQ(cutscene_running, 0);
    EXPECT_EQ(skip_flag, 0u);
}

}  // namespace
