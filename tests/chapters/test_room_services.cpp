// The shared room services: phrase handlers, typed no-ops and shear hooks,
// the depth family, the walk snaps, and the single helpers (the menu from a
// sequence, the other speaker's multi-part line, the view reset and the
// drawing forms).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "chapters/common/depth.h"
#include "chapters/common/multipart_line.h"
#include "chapters/common/phrase_handlers.h"
#include "chapters/common/room_frame.h"
#include "chapters/common/snaps.h"
#include "chapters/common/speaker_speech.h"
#include "chapters/common/sprite_speech.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "interludes/view_reset.h"
#include "media/audio/mixer.h"
#include "platform/platform.h"
#include "scene/camera.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/particles.h"
#include "scene/player_draw.h"
#include "scene/room_file.h"
#include "scene/skip_input.h"
#include "scene/speech.h"
#include "scene/stock_replies.h"
#include "scene/video_speech.h"
#include "scene/sprites.h"
#include "scene/walk.h"
#include "tests/scene/speech_fixture.h"
#include "tests/scene/walk_room.h"
#include "tools/forge/sprite_file.h"

namespace {

std::vector<std::string> said;
void keep_say(const char* line) {
    if (std::strncmp(line, "say ", 4) == 0) said.emplace_back(line);
}

// --- phrase handlers -------------------------------------------------------------

// What a handler's name promises: bank, phrase and how many variants from
// which first variant (a stock reply: global 14, 0-2), or the room it goes to.
struct Promise {
    unsigned bank = 0, key = 0, variants = 1, first = 0;
    unsigned room = 0;  // go_to_room_<id>: the id, and no line
};
bool read_name(const std::string& name, Promise* out) {
    unsigned key = 0, variant = 0;
    int used = 0;
    auto whole = [&] { return used == static_cast<int>(name.size()); };
    *out = {};
    if (std::sscanf(name.c_str(), "go_to_room_%u%n", &key, &used) == 1 && whole()) {
        out->room = key;
        return true;
    }
    if (name == "say_stock_reply_15_from_hotspot") {
        *out = {0, 14, 3, 0, 0};
        return true;
    }
    if (std::sscanf(name.c_str(), "say_global_phrase_%u_%u%n", &key, &variant, &used) == 2 && whole()) {
        *out = {0, key, 1, variant, 0};
        return true;
    }
    if (std::sscanf(name.c_str(), "say_global_phrase_%u%n", &key, &used) == 1 && whole()) {
        *out = {0, key, 1, 0, 0};
        return true;
    }
    if (std::sscanf(name.c_str(), "say_room_phrase_%u%n", &key, &used) != 1) return false;
    const std::string rest = name.substr(static_cast<size_t>(used));
    unsigned variants = rest.empty() ? 1 : rest == "_random" || rest == "_rand2" ? 2 : rest == "_rand3" ? 3 : 0;
    if (variants == 0) return false;
    *out = {1, key, variants, 0, 0};
    return true;
}

class PhraseHandlers : public test::SpeechTest {
   protected:
    void SetUp() override {
        SpeechTest::SetUp();
        said.clear();
        set_trace_listener(keep_say);
    }
    void TearDown() override {
        set_trace_listener(nullptr);
        SpeechTest::TearDown();
    }
};

TEST_F(PhraseHandlers, EachSaysItsPhraseInItsBankWithAVariantInRangeAndReturnsAtOnce) {
    ASSERT_GT(phrase_handler_count, 0u);
    std::set<std::string> names;
    for (u32 h = 0; h < phrase_handler_count; ++h) {
        const PhraseHandler& entry = phrase_handlers[h];
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(names.insert(entry.name).second) << "named twice";
        Promise promise;
        ASSERT_TRUE(read_name(entry.name, &promise));
        std::set<unsigned> variants;
        for (u32 seed = 1; seed <= 40; ++seed) {
            game_srand(seed);
            said.clear();
            speech_active = 0;
            room_id = 3010;
            std::fill(phrase_part_moods, phrase_part_moods + kPhraseParts, u8{3});
            const u32 before = plat::ticks_ms();
            entry.handler();
            // No wait: no time passed.
            EXPECT_EQ(plat::ticks_ms(), before);
            if (promise.room) {
                // An exit: the room id and nothing else.
                EXPECT_EQ(room_id, promise.room);
                EXPECT_TRUE(said.empty());
                EXPECT_EQ(speech_active, 0);
                variants.insert(0);
                continue;
            }
            EXPECT_EQ(room_id, 3010);
            // The line is still running.
            EXPECT_EQ(speech_active, 1);
            ASSERT_EQ(said.size(), 1u);
            unsigned bank = 9, key = 0, variant = 99;
            ASSERT_EQ(std::sscanf(said[0].c_str(), "say %u %u %u", &bank, &key, &variant), 3) << said[0];
            EXPECT_EQ(bank, promise.bank);
            EXPECT_EQ(key, promise.key);
            EXPECT_GE(variant, promise.first);
            EXPECT_LT(variant, promise.first + promise.variants);
            variants.insert(variant);
            stop_talking(0);
        }
        // Every variant the name allows comes up.
        EXPECT_EQ(variants.size(), promise.variants);
    }
    // The three forms of phrase 15 are three functions.
    for (const char* name : {"say_room_phrase_15", "say_room_phrase_15_rand2", "say_room_phrase_15_rand3"})
        EXPECT_EQ(names.count(name), 1u) << name;
    EXPECT_NE(&say_room_phrase_15, &say_room_phrase_15_rand2);
    EXPECT_NE(&say_room_phrase_15_rand2, &say_room_phrase_15_rand3);
}

// The stock reply a room stores in a slot of its own is the chapter's reply
// 15: the moods cleared, the same line from the same draw.
TEST_F(PhraseHandlers, TheStockReplyFromAHotspotIsReply15) {
    for (u32 seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::vector<std::string> lines[2];
        u8 moods[2][kPhraseParts];
        for (int form = 0; form < 2; ++form) {
            game_srand(seed);
            said.clear();
            std::fill(phrase_part_moods, phrase_part_moods + kPhraseParts, u8{3});
            (form == 0 ? say_stock_reply_15 : say_stock_reply_15_from_hotspot)();
            lines[form] = said;
            std::copy(phrase_part_moods, phrase_part_moods + kPhraseParts, moods[form]);
            stop_talking(0);
        }
        EXPECT_EQ(lines[0], lines[1]);
        for (int k = 0; k < kPhraseParts; ++k) EXPECT_EQ(moods[1][k], 0) << k;
        EXPECT_EQ(std::memcmp(moods[0], moods[1], kPhraseParts), 0);
    }
}

// --- typed no-ops and shear ---------------------------------------------------------

u32 bits_of(f32 v) {
    u32 b;
    std::memcpy(&b, &v, 4);
    return b;
}
f32 float_of(u32 b) {
    f32 v;
    std::memcpy(&v, &b, 4);
    return v;
}

TEST(TypedNoOps, DoNothingInEveryTypeLeavesEverythingAsItWas) {
    do_nothing_refresh(255);
    do_nothing_refresh(0);
    i16 x = 123, y = -45;
    do_nothing_snap(&x, &y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, -45);
    EXPECT_EQ(do_nothing_render(), 0);
    // Storable in the slots whose types they have.
    room_walk_snap_hook = do_nothing_snap;
    room_render_hook = do_nothing_render;
    reset_room_hooks();
}

TEST(ShearHooks, ZeroIsTheStartUpDefaultAndTheLineIsExactInSinglePrecision) {
    // Before any reset, as at start-up, and after one.
    EXPECT_EQ(room_shear_hook, &return_zero_float);
    room_shear_hook = compute_linear_step_float;
    reset_room_hooks();
    EXPECT_EQ(room_shear_hook, &return_zero_float);
    for (i16 x : {0, 500, -32768, 32767})
        for (i16 y : {0, 599, -1}) EXPECT_EQ(bits_of(return_zero_float(x, y)), 0u);

    // A room's constants as its data stores them.
    shear_slope = float_of(0xBA1A3A62);
    shear_offset = float_of(0x3E58EAD6);
    struct Case {
        i16 x;
        u32 bits;
    } cases[] = {
        {0, 0x3E58EAD6},     {360, 0x380BC000},    {1023, 0xBEC7B23B},  {-100, 0x3E8A94D2},
        {2000, 0xBF76FF52},  {-32768, 0x419BEC38}, {32767, 0xC1988758},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bits_of(compute_linear_step_float(c.x, 0)), c.bits) << c.x;
        EXPECT_EQ(bits_of(compute_linear_step_float(c.x, 599)), c.bits) << c.x << ": y is not read";
    }
    shear_slope = 0.00011188811f;
    shear_offset = -0.105174825f;
    EXPECT_EQ(bits_of(compute_linear_step_float(940, 0)), 0u);
    EXPECT_EQ(bits_of(compute_linear_step_float(1924, 0)), 0x3DE17B02u);
}

// --- depth family --------------------------------------------------------------------

TEST(DepthFamily, OneLineTruncatesTowardZeroAndIsClamped) {
    depth_slope_1 = 0.254545f;
    depth_offset_1 = 71.9091f;
    struct Case {
        i16 y;
        u16 scale;
    } cases[] = {
        {350, 160},  // 160.9998: truncated, not rounded
        {405, 174},
        {0, 71},
        {-300, 1},   // -4.45: below 1
        {600, 224},
        {32767, 600},  // beyond the largest drawable scale
        {-32768, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(depth_scale_linear(0, c.y), c.scale) << c.y;
        EXPECT_EQ(depth_scale_linear(1000, c.y), c.scale) << c.y << ": x is not read";
    }
    depth_slope_1 = float_of(0x3F85D174);
    depth_offset_1 = float_of(0xC3175D17);
    EXPECT_EQ(depth_scale_linear(0, 470), 340);
    EXPECT_EQ(depth_scale_linear(0, 580), 454);  // 454.99994
    EXPECT_EQ(depth_scale_linear(0, 145), 1);    // 0.227
}

TEST(DepthFamily, TwoLinesSplitAtTheirRows) {
    depth_split_y_a[0] = 408;
    depth_slope_2 = 0.433735f;
    depth_offset_2 = -65.9639f;
    depth_slope_1 = 0.921875f;
    depth_offset_1 = -265.125f;
    struct Case {
        i16 y;
        u16 scale;
    } split_a[] = {
        {407, 110}, {408, 110},  // at the split: line 2 (line 1 gives 111)
        {409, 111}, {599, 287}, {1000, 600}, {152, 1}, {-5, 1},
    };
    for (const Case& c : split_a) EXPECT_EQ(depth_scale_split_a(77, c.y), c.scale) << "a " << c.y;

    depth_split_y_b[0] = 450;
    depth_slope_1 = 0.65217394f;
    depth_offset_1 = -78.47826f;
    depth_slope_2 = 0.3f;
    depth_offset_2 = 80.0f;
    Case split_b[] = {
        {427, 200},  // line 1 (line 2 gives 208)
        {449, 214}, {450, 215}, {500, 230},  // line 2 (line 1 gives 247)
        {5000, 600}, {0, 1},
    };
    for (const Case& c : split_b) EXPECT_EQ(depth_scale_split_b(77, c.y), c.scale) << "b " << c.y;
}

TEST(DepthFamily, ThePlaneHoldsItsOwn455Rule) {
    depth_plane_a = float_of(0xBDB54C61);
    depth_plane_b = float_of(0x3F8EB043);
    depth_plane_c = float_of(0xC28BF79B);
    struct Case {
        i16 x, y;
        u16 scale;
    } cases[] = {
        {400, 500, 451}, {26, 460, 440}, {100, 470, 445}, {500, 480, 420},
        {0, 600, 455},   // 598 is above 455
        {810, 599, 455},
        {800, 50, 455},  // -85 taken as unsigned 16 bits is above 455
        {0, 63, 1},      // 0.25 truncates to 0: 1
        {0, 62, 1},      // -0.87 truncates to 0 as well
    };
    for (const Case& c : cases) EXPECT_EQ(scale_by_depth_plane(c.x, c.y), c.scale) << c.x << "," << c.y;
}

// --- walk snaps ---------------------------------------------------------------------

constexpr i16 kFeetX = 640, kFeetY = 500;

class WalkSnaps : public test::WalkRoom {
   protected:
    void SetUp() override {
        WalkRoom::SetUp();
        player_step.x = kFeetX;
        player_step.y = kFeetY;
    }
    // The floor every case below shares, on a room of its size.
    void make_floor(u16 width, u16 height, i32 bottom) {
        make_room(width, height);
        set_area(5, 5);
        fill_zone(100, 300, 200, bottom, 5);     // floor from row 300 down
        fill_zone(590, 100, 610, 200, 5);        // a column whose floor lies above
        fill_zone(0, 450, 30, bottom, 5);        // the left edge
        fill_zone(1000, 500, 1023, bottom, 5);   // the right edge
        fill_zone(414, 350, 420, bottom, 5);
    }
    struct Case {
        i16 x, y, out_x, out_y;
    };
    static void expect_cases(void (*snap)(i16*, i16*), std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
            i16 x = c.x, y = c.y;
            snap(&x, &y);
            EXPECT_EQ(x, c.out_x);
            EXPECT_EQ(y, c.out_y);
        }
    }
};

TEST_F(WalkSnaps, SnapToWalkableKeepsXAndSearchesDownThenUp) {
    make_floor(1024, 600, 599);
    expect_cases(snap_to_walkable, {
        {150, 100, 150, 300},    // down onto the floor
        {150, 400, 150, 401},    // the clicked row is not tested...
        {150, 599, 150, 599},    // ...unless it is the bottom row
        {600, 350, 600, 200},    // nothing below: up to the nearest floor
        {600, 599, 600, 200},
        {150, -20, 150, 300},    // above the room
        {150, 32767, 150, 599},  // below it: up onto its last row
        {-50, 100, kFeetX, kFeetY},  // x is kept, and left of the room there is no floor
        {700, 350, kFeetX, kFeetY},  // a column without floor: the player's own feet
        {700, -32768, kFeetX, kFeetY},
    });
}

TEST_F(WalkSnaps, ClampedSnapHoldsXInsideTheScreen) {
    make_floor(1100, 600, 599);
    expect_cases(snap_to_walkable_clamped, {
        {-50, 100, 0, 450},
        {2000, 100, 1023, 500},
        {1050, 100, 1023, 500},  // inside the room but right of the screen
        {150, 400, 150, 401},
        {150, 599, 150, 599},
        {700, 350, kFeetX, kFeetY},
    });
}

TEST_F(WalkSnaps, TheTallRoomSnapSearchesToRow727WithTheRoomsStride) {
    // A width other than 1024: the zone map is read row by row of room_width.
    make_floor(1100, 728, 727);
    expect_cases(snap_click_to_walkable_727, {
        {150, 100, 150, 300},
        {150, 650, 150, 651},   // the row below is the first tested
        {150, 727, 150, 727},
        {600, 650, 600, 200},   // unwalkable down to 727: up
        {1050, 100, kFeetX, kFeetY},  // x kept: a column without floor
        {700, 0, kFeetX, kFeetY},
    });
    // Floor at x 150 only on row 700: found by this snap, below the other's bottom.
    fill_zone(150, 300, 150, 727, 0);
    fill_zone(150, 700, 150, 700, 5);
    expect_cases(snap_click_to_walkable_727, {{150, 100, 150, 700}});
    expect_cases(snap_to_walkable, {{150, 100, kFeetX, kFeetY}});
}

TEST_F(WalkSnaps, TheX414SnapRaisesXAndAlwaysMovesFirst) {
    make_floor(1024, 600, 599);
    expect_cases(snap_click_to_walkable_x414, {
        {10, 100, 414, 350},
        {413, 100, 414, 350},
        {414, 360, 414, 361},   // a click on the floor still moves one row
        {414, 599, 414, 599},
        {150, 100, 414, 350},   // the floor at x 150 is left of the limit
        {600, 599, 600, 200},
        {700, 100, kFeetX, kFeetY},
    });
}

TEST_F(WalkSnaps, EverySnapEndsOnARoomWithoutFloor) {
    make_room(1024, 600);
    for (auto snap : {snap_to_walkable, snap_to_walkable_clamped, snap_click_to_walkable_727,
                      snap_click_to_walkable_x414, snap_click_to_floor_x125_1111})
        for (i16 y : {-32768, -1, 0, 300, 599, 727, 32767})
            for (i16 x : {-32768, 0, 500, 32767}) {
                i16 sx = x, sy = y;
                snap(&sx, &sy);
                EXPECT_EQ(sx, kFeetX);
                EXPECT_EQ(sy, kFeetY);
            }
}

// --- the menu from a sequence --------------------------------------------------------

class MenuInSequence : public test::HeadlessTest {};

TEST_F(MenuInSequence, OpensTheMenuAndSaysWhetherTheSequenceEnds) {
    ASSERT_TRUE(allocate_engine_memory());
    room_width = 1024;
    room_height = 600;
    struct Case {
        u16 room;
        u8 check;
        u32 ends;
    } cases[] = {{1100, 0, 0}, {255, 0, 1}, {1100, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        room_id = c.room;
        chapter_check_flag = c.check;
        menu_request = 1;
        EXPECT_EQ(open_game_menu_in_sequence(), c.ends);
        EXPECT_EQ(menu_request, 0);
    }
    chapter_check_flag = 0;
    free_engine_memory();
}

// --- the other speaker's multi-part line --------------------------------------------

class MultipartLine : public test::SpeechTest {
   protected:
    void SetUp() override {
        SpeechTest::SetUp();
        said.clear();
        set_trace_listener(keep_say);
        // A three-part voiced line of the other speaker.
        say_phrase_other(0, 5, 0, 30, 1.0f, 0.5f);
        said.clear();
        ASSERT_EQ(other_speech_active, 1);
        ASSERT_EQ(talk_slot1.parts_left, 2);
        latch(1);
    }
    void TearDown() override {
        set_trace_listener(nullptr);
        SpeechTest::TearDown();
    }
    static void latch(u8 v) { left_click_latch = right_click_latch = enter_latch = menu_request = v; }
    // One frame with slot 1's mouth tick due.
    static void tick() {
        mouth_tick[1].store(2);
        advance_multipart_line(29);
        EXPECT_EQ(mouth_tick[1].load(), 1);
        EXPECT_EQ(left_click_latch + right_click_latch + enter_latch + menu_request, 4) << "input was taken";
    }
};

TEST_F(MultipartLine, ActsOnlyOnTheMouthTickOfATalkingSlot) {
    const u16 steps = speech_steps[1];
    mouth_tick[1].store(1);
    advance_multipart_line(29);
    EXPECT_EQ(speech_steps[1], steps);
    tick();
    EXPECT_EQ(speech_steps[1], steps + 1);
    other_speech_active = 0;
    tick();  // taken, nothing else
    EXPECT_EQ(speech_steps[1], steps + 1);
}

TEST_F(MultipartLine, AFinishedVoiceEndsThePartAndTheNextStartsAfterTheGap) {
    close_voice_stream(1);
    tick();  // the part ends
    EXPECT_EQ(other_speech_active, 1);
    EXPECT_EQ(part_gap[1], 0);
    EXPECT_TRUE(said.empty());
    tick();
    tick();
    EXPECT_TRUE(said.empty());
    tick();  // the gap's second tick starts the next part
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("say 2 0 0", 0), 0u) << said[0];
    EXPECT_EQ(talk_slot1.parts_left, 1);
}

TEST_F(MultipartLine, SubtitlesOnlyOrASkipStartTheNextPartAtOnce) {
    struct Case {
        const char* what;
        u8 subtitles;
        u8 gap;
        u8 gap_after;
    } cases[] = {{"subtitles only", 2, 3, 3}, {"after a skip", 1, 255, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        subtitle_mode = c.subtitles;
        part_gap[1] = c.gap;
        speech_steps[1] = speech_step_limit[1];
        said.clear();
        tick();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].rfind("say 2 0 0", 0), 0u);
        EXPECT_EQ(part_gap[1], c.gap_after);
    }
    // The last part ends the line.
    ASSERT_EQ(talk_slot1.parts_left, 0);
    speech_steps[1] = speech_step_limit[1];
    said.clear();
    tick();
    EXPECT_EQ(other_speech_active, 0);
    EXPECT_TRUE(said.empty());
}

TEST_F(MultipartLine, WithVoicesTheStepsRunUntilTheVoiceEnds) {
    subtitle_mode = 1;
    speech_steps[1] = 0;
    speech_step_limit[1] = 3;
    for (int k = 1; k <= 3; ++k) {
        tick();
        EXPECT_EQ(speech_steps[1], k);
    }
    EXPECT_EQ(voice_stream_status(1), SOUND_STATUS_PLAYING);
    speech_step_limit[1] = 65535;  // the voice decides
    tick();
    EXPECT_EQ(speech_steps[1], 4);
    close_voice_stream(1);
    tick();
    EXPECT_EQ(part_gap[1], 0);
}

// --- following parts said as the first ----------------------------------------------

// A line's following parts keep its first part's form on every tick that
// starts them: the voice's place, volume and pan, its channel, and no
// subtitles when the line is voice only.
TEST_F(PhraseHandlers, TheFollowingPartsKeepTheFirstPartsPlaceAndVoiceOnlyOnEverySide) {
    struct Form {
        const char* name;
        void (*say)();
        i8 channel;
        f32 volume, pan;
        bool placed;
        bool subtitles;
    } forms[] = {
        {"plain", [] { say_phrase_other(0, 5, 0, 30, 0.8f, 0.2f); }, 1, 0.8f, 0.2f, false, true},
        {"placed", [] { say_phrase_other_3d(0, 5, 0, 30, 100.0f, 20.0f, 300.0f, 0.7f, 0.4f); }, 1, 0.7f, 0.4f, true,
         true},
        {"voice only", [] { say_phrase_other_voice_only(0, 5, 0, 0, 0.6f, 0.3f); }, 0, 0.6f, 0.3f, false, false},
        {"placed, voice only", [] { say_phrase_other_3d_voice_only(0, 5, 0, 0, 100.0f, 20.0f, 300.0f, 0.9f, 0.6f); },
         1, 0.9f, 0.6f, true, false},
    };
    struct Side {
        const char* name;
        void (*tick)();
    } sides[] = {
        {"advance_multipart_line", [] { advance_multipart_line(29); }},
        {"advance_other_speech", [] { advance_other_speech(0, 29); }},
        {"advance_speaker_37_speech", [] { advance_speaker_37_speech(0); }},
        {"the sprite mouth tick", [] { advance_sprite_speaker_speech(1, false, false, 29, nullptr); }},
        {"update_video_speech", [] { update_video_speech(0); }},
    };
    for (const Form& form : forms)
        for (const Side& side : sides) {
            SCOPED_TRACE(std::string(form.name) + ", " + side.name);
            stop_talking(1);
            other_speech_active = 0;
            form.say();
            ASSERT_EQ(other_speech_active, 1);
            ASSERT_EQ(talk_slot1.parts_left, 2);
            std::fill(bottom_band_buffer, bottom_band_buffer + kBandWidth * 84, u16{0});
            close_voice_stream(form.channel);
            for (int i = 0; i < 10 && talk_slot1.parts_left == 2; ++i) {
                mouth_tick[1].store(2);
                side.tick();
            }
            ASSERT_EQ(talk_slot1.parts_left, 1) << "the second part did not start";
            EXPECT_EQ(voice_stream_entry[form.channel].load(), 2);
            EXPECT_EQ(voice_stream_status(form.channel), SOUND_STATUS_PLAYING);
            EXPECT_FLOAT_EQ(voice_volume[form.channel], form.volume);
            EXPECT_FLOAT_EQ(voice_pan[form.channel], form.pan);
            if (form.placed) {
                f32 x = 0, y = 0, z = 0;
                {
                    SoundLock lock(sound_mutex);
                    media::sample_3d_position(media::stream_sample(voice_stream_handles[form.channel].load()), &x,
                                              &y, &z);
                }
                EXPECT_FLOAT_EQ(x, 100.0f);
                EXPECT_FLOAT_EQ(y, 20.0f);
                EXPECT_FLOAT_EQ(z, 300.0f);
            }
            const bool drawn = std::any_of(bottom_band_buffer, bottom_band_buffer + kBandWidth * 84,
                                           [](u16 p) { return p != 0; });
            EXPECT_EQ(drawn, form.subtitles);
        }
    stop_talking(1);
    other_speech_active = 0;
}

// --- the view reset --------------------------------------------------------------------

TEST(ViewReset, APlainScreenOf1024By600) {
    room_width = 1924;
    room_height = 700;
    scroll_min_x = 100;
    scroll_max_x = 800;
    scroll_min_y = 5;
    scroll_max_y = 6;
    scroll_anchor_x = 650;
    scroll_anchor_y = 7;
    scroll_x = 300;
    scroll_y = 20;
    scroll_factor_x = 1.2727273f;
    scroll_factor_y = 0.5f;
    current_light_zone = 2;
    footprints_enabled = 1;
    particle_group_count = 4;
    reset_view_state();
    EXPECT_EQ(room_width, 1024);
    EXPECT_EQ(room_height, 600);
    for (i16 v : {scroll_min_x, scroll_max_x, scroll_min_y, scroll_max_y, scroll_anchor_x, scroll_anchor_y, scroll_x,
                  scroll_y})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(bits_of(scroll_factor_x), 0u);
    EXPECT_EQ(bits_of(scroll_factor_y), 0u);
    EXPECT_EQ(current_light_zone, 255);
    EXPECT_EQ(footprints_enabled, 0);
    EXPECT_EQ(particle_group_count, 0);
}

// --- drawing forms ----------------------------------------------------------------------

class DrawingForms : public test::HeadlessTest {
   protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(allocate_engine_memory());
        test::use_565();
        build_blend_tables();
        sprite_pool = engine_pool_base + 14400000;
        sprite_pool_end = 0;
        scroll_x = scroll_y = 0;
        room_width = 64;
        room_height = 32;
        for (int i = 0; i < 64 * 32; ++i) {
            background_pixels[i] = static_cast<u16>(0x1000 + i * 7);
            room_view_picture[i] = static_cast<u16>(0x8000 + i * 3);
        }
    }
    void TearDown() override {
        free_engine_memory();
        HeadlessTest::TearDown();
    }
    u32 put(const forge::Bytes& data) {
        u32 at = sprite_pool_end;
        std::memcpy(sprite_pool + at, data.data(), data.size());
        sprite_pool_end += static_cast<u32>(data.size());
        return at;
    }
    static forge::SpriteRun run(u16 x, u16 y, u8 kind, std::vector<u16> colours, std::vector<u8> alphas = {}) {
        forge::SpriteRun r;
        r.x = x;
        r.y = y;
        r.kind = kind;
        r.colours = std::move(colours);
        r.alphas = std::move(alphas);
        return r;
    }
    std::vector<u16> view() const { return {room_view_picture, room_view_picture + 64 * 32}; }
};

TEST_F(DrawingForms, ARunListOnTheBackgroundBlendsAgainstItSoTwiceIsOnce) {
    u32 list = put(forge::build_run_list(
        {run(2, 1, 1, {0xF800, 0x07E0, 0x001F}, {255, 128, 0}), run(4, 3, 0, {0x1234, 0x4321})}));
    draw_run_list_on_background(list);
    const std::vector<u16> once = view();
    draw_run_list_on_background(list);
    EXPECT_EQ(view(), once);
    // Kind 1 against the background, whatever the work picture held.
    EXPECT_EQ(once[64 + 2], 0xF800);
    EXPECT_EQ(once[64 + 3], blend_alpha_pixel(0x07E0, background_pixels[64 + 3], 128));
    EXPECT_EQ(once[64 + 4], background_pixels[64 + 4]);
    EXPECT_EQ(once[3 * 64 + 4], 0x1234);
    EXPECT_EQ(once[3 * 64 + 5], 0x4321);
    // Nothing else changed.
    EXPECT_EQ(once[0], 0x8000);
    EXPECT_EQ(once[64 + 5], static_cast<u16>(0x8000 + (64 + 5) * 3));
    // The plain form blends against the work picture: drawn twice, it differs.
    draw_run_list(list);
    EXPECT_NE(room_view_picture[64 + 3], once[64 + 3]);
}

TEST_F(DrawingForms, OccludersOverThePlayerBReturnTheOffsetPastTheList) {
    std::vector<forge::OccluderRun> runs = {{8, 6, 0, 4, {}}, {12, 8, 1, 3, {255, 0, 128}}, {0, 9, 0, 2, {}}};
    forge::Bytes bytes = forge::build_occluder_list(runs);
    u32 list = put(bytes);
    player_step.erase_x1 = 0;
    player_step.erase_x2 = 63;
    player_step.erase_y1 = 0;
    player_step.erase_y2 = 31;
    EXPECT_EQ(draw_occluders_over_player_b(list), list + bytes.size());
    EXPECT_EQ(room_view_picture[6 * 64 + 8], background_pixels[6 * 64 + 8]);
    EXPECT_EQ(room_view_picture[8 * 64 + 12], background_pixels[8 * 64 + 12]);
    // A second list right after the first: its own end.
    u32 second = put(bytes);
    EXPECT_EQ(draw_occluders_over_player_b(second), second + bytes.size());
    EXPECT_EQ(draw_occluders_over_player_b(kNoBank), kNoBank);
}

TEST_F(DrawingForms, TheInFormsAreTheMovedFormsOnAnExplicitBuffer) {
    forge::SpriteFrame f;
    f.x = 1;
    f.width = 2;
    f.top = 1;
    f.last_row = 1;
    f.runs = {run(1, 1, 0, {0xF800, 0x07E0})};
    forge::Bytes set = forge::build_sprite_set({f});
    // The buffer must be one whose bytes the sprite reader knows: the pool's block.
    u8* own = sprite_pool + 100000;
    std::memcpy(own, set.data(), set.size());
    draw_frame_in(own, 0, 0, 5, 2);
    EXPECT_EQ(room_view_picture[3 * 64 + 6], 0xF800);
    EXPECT_EQ(room_view_picture[3 * 64 + 7], 0x07E0);
    erase_frame_in(own, 0, 0, 5, 2);
    EXPECT_EQ(room_view_picture[3 * 64 + 6], background_pixels[3 * 64 + 6]);
    blit_frame_rect_in(own, 0, 0, 5, 2);
}

}  // namespace
