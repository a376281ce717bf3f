// The shared room render on a small room in memory: when it draws nothing,
// which rectangles it blits, the scroll branch, parallax layers after a
// forced full redraw, the head effect beside the player, render variants
// and frames beyond their set; then the rooms' data helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chapters/common/room_data.h"
#include "chapters/common/room_frame.h"
#include "chapters/common/room_main.h"
#include "chapters/common/room_render.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "scene/camera.h"
#include "scene/character_sprites.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/head_effect.h"
#include "scene/hooks.h"
#include "scene/particles.h"
#include "scene/player_actions.h"
#include "scene/player_draw.h"
#include "scene/player_scale.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/walk.h"
#include "tests/engine/engine_fixture.h"
#include "tools/forge/sprite_file.h"

namespace {

constexpr u16 kWidth = 1400;
constexpr u16 kHeight = 600;

u16 background_at(int x, int y) { return static_cast<u16>(0x2000 + (x + 3 * y) % 0x4000); }

// Banks of the room: a set of three frames (a 10 x 10 block at x 100, 120,
// 140, row 100), a set of one frame (at 300, 200), a run list (20 x 5 at
// 500, 300), the head effect's dot.
constexpr u8 kAnimBank = 4;
constexpr u8 kStillBank = 5;
constexpr u8 kRunListBank = 6;
constexpr u16 kAnimColour[3] = {0xF800, 0xF81F, 0xFFE0};
constexpr u16 kStillColour = 0x001F;
constexpr u16 kRunListColour = 0x07E0;
constexpr u16 kHeadColour = 0x07FF;
constexpr int kHeadX = 720, kHeadY = 320;

// The player's erase rectangle (nothing of the player is drawn: its frame
// records are empty; the drawing hook only notes that it ran).
constexpr int kPlayerX = 700, kPlayerTop = 300, kPlayerWidth = 40, kPlayerLastRow = 340;

forge::SpriteFrame block(u16 x, u16 y, u16 side, u16 colour) {
    forge::SpriteFrame f;
    f.x = x;
    f.width = side;
    f.top = y;
    f.last_row = static_cast<u16>(y + side - 1);
    for (u16 r = 0; r < side; ++r) {
        forge::SpriteRun run;
        run.x = x;
        run.y = static_cast<u16>(y + r);
        run.colours.assign(side, colour);
        f.runs.push_back(run);
    }
    return f;
}

// What the player hook saw: how often it ran and whether the head effect
// was in the picture already.
int player_draws;
bool head_before_player;
void note_player_draw() {
    ++player_draws;
    head_before_player = room_view_picture[kHeadY * kWidth + kHeadX] == kHeadColour;
}

std::vector<std::string> traced;
void keep_line(const char* line) { traced.emplace_back(line); }

u8 anim_frame;
u8 anim_dirty;
u8 still_dirty;
bool still_shown = true;
bool still_condition() { return still_shown; }
i16 quarter_parallax(i16 scroll) { return static_cast<i16>(100 - scroll / 4); }

const u8* head_table[88];

class RoomRender : public test::EngineTest {
   protected:
    void SetUp() override {
        EngineTest::SetUp();
        start_display("565");
        build_blend_tables();
        traced.clear();
        set_trace_listener(keep_line);
        cursor_visible = 0;
        skip_flag = 0;
        chapter_check_flag = 0;
        room_width = kWidth;
        room_height = kHeight;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                background_pixels[y * kWidth + x] = room_view_picture[y * kWidth + x] = background_at(x, y);
        reset_room_frame_state();
        sprite_pool = engine_pool_base + 14400000;
        sprite_pool_end = 0;
        for (u32& offset : sprite_pool_offsets) offset = kNoBank;
        put(kAnimBank, forge::build_sprite_set({block(100, 100, 10, kAnimColour[0]), block(120, 100, 10, kAnimColour[1]),
                                                block(140, 100, 10, kAnimColour[2])}));
        put(kStillBank, forge::build_sprite_set({block(300, 200, 10, kStillColour)}));
        std::vector<forge::SpriteRun> runs;
        for (u16 r = 0; r < 5; ++r) {
            forge::SpriteRun run;
            run.x = 500;
            run.y = static_cast<u16>(300 + r);
            run.colours.assign(20, kRunListColour);
            runs.push_back(run);
        }
        put(kRunListBank, forge::build_run_list(runs));
        anim_frame = 0;
        anim_dirty = still_dirty = 0;
        still_shown = true;

        // The player stands; its frame records are empty.
        last_sprite_set = 1;
        player_variant = 0;
        std::memset(character_frames, 0, sizeof character_frames);
        draw_player_hook = note_player_draw;
        player_draws = 0;
        head_before_player = false;
        player_walking = action_active = 0;
        redraw_request = player_redraw_flag = blink_flag = 0;
        speech_active = 0;
        WalkStep step{};
        step.x = 720;
        step.y = 560;
        step.scale = 455;
        step.erase_x1 = kPlayerX;
        step.erase_width = kPlayerWidth;
        step.erase_x2 = kPlayerX + kPlayerWidth - 1;
        step.erase_y1 = kPlayerTop;
        step.erase_y2 = kPlayerLastRow;
        path_table[0] = step;
        path_step_index = 1;
        player_occluder_bank = -1;

        // The head effect: a dot inside the player's rectangle.
        u32 dot = put(255, forge::build_mask_sprite(0, 0, 0, 0, {{0, 0, {255}}}));
        for (const u8*& entry : head_table) entry = sprite_pool + dot;
        head_effect = HeadEffect{};
        head_effect.sprite_table = head_table;
        head_effect.frames_per_cell = 1;
        head_effect.colour = kHeadColour;
        head_effect.level = 100;
        head_effect.state = -1;
        head_effect.x = kHeadX;
        head_effect.y = kHeadY;
        particle_group_count = 0;
        footprint_tail = effect_anim_tail = -1;
        particles_changed = footprints_changed = effect_anims_changed = head_effect_changed = 0;
    }
    void TearDown() override {
        set_trace_listener(nullptr);
        clear_render_variant();
        room_render_use(nullptr, 0);
        EngineTest::TearDown();
    }

    // Appends a bank to the pool (255: recorded as no bank); its offset.
    u32 put(u8 bank, const forge::Bytes& bytes) {
        u32 at = sprite_pool_end;
        std::memcpy(sprite_pool + at, bytes.data(), bytes.size());
        sprite_pool_end += static_cast<u32>(bytes.size());
        if (bank < kSpritePoolBanks) sprite_pool_offsets[bank] = at;
        return at;
    }

    static u16 view(int x, int y) { return room_view_picture[y * kWidth + x]; }
    // The screen pixel (after the render presented) of a room point.
    u16 screen(int x, int y) {
        std::vector<u8> px = back_row(y - scroll_y + 84, x - scroll_x, 1);
        return px.size() == 2 ? static_cast<u16>(px[0] | px[1] << 8) : 0xDEAD;
    }
    // A render that starts from a black back buffer.
    void render_on_black() {
        clear_back_buffer(1);
        room_render();
    }
    // The first render: everything drawn, the whole view shown.
    void first_render() {
        room_render();
        ASSERT_EQ(view_redrawn, 1);
    }
};

const RoomLayer kSprites[] = {
    {LAYER_SPRITE, kAnimBank, &anim_frame, &anim_dirty},
    {LAYER_SPRITE, kStillBank, nullptr, &still_dirty, nullptr, still_condition},
    {LAYER_PLAYER},
};

TEST_F(RoomRender, DrawsNothingUntilSomethingChanged) {
    room_render_use(kSprites, 3);
    first_render();
    ASSERT_EQ(view(100, 100), kAnimColour[0]);
    ASSERT_EQ(view(300, 200), kStillColour);

    struct Case {
        const char* what;
        void (*change)();
    } cases[] = {
        {"nothing", [] {}},
        {"redraw request", [] { redraw_request = 1; }},
        {"player changed", [] { player_redraw_flag = 1; }},
        {"eyes blink", [] { blink_flag = 1; }},
        {"layer flag", [] { still_dirty = 1; }},
        {"layer frame", [] { anim_frame = 1; }},
        {"layer condition", [] { still_shown = false; }},
        {"scroll", [] { scroll_y = 0, drawn_scroll_y = 1; }},
        {"forced full redraw", [] { drawn_scroll_x = 32767; }},
        {"resumed game", [] { chapter_check_flag = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A mark in the work picture inside both sprites' boxes: a render
        // erases and draws them again.
        room_view_picture[105 * kWidth + 105] = 1;
        room_view_picture[205 * kWidth + 305] = 1;
        int draws = player_draws;
        c.change();
        render_on_black();
        bool drew = view(305, 205) != 1 || view(105, 105) != 1;
        EXPECT_EQ(drew, std::string(c.what) != "nothing");
        EXPECT_EQ(player_draws - draws, drew ? 1 : 0);
        if (!drew) {
            EXPECT_EQ(screen(300, 200), 0) << "blitted";
        }
        // Back to the state drawn first.
        chapter_check_flag = 0;
        blink_flag = 0;
        anim_frame = 0;
        still_shown = true;
        room_render();
    }
}

// A sprite layer whose frame is a 16-bit value (sets of more than 256
// frames): the wide frame is drawn, its change is seen like any other.
u16 sprite_frame16 = 2;
const RoomLayer kWideSprite[] = {
    [] {
        RoomLayer layer{LAYER_SPRITE, kAnimBank, &anim_frame, &anim_dirty};
        layer.frame16 = &sprite_frame16;
        return layer;
    }(),
    {LAYER_PLAYER},
};

TEST_F(RoomRender, AWideFrameTakesThePlaceOfTheByteFrame) {
    room_render_use(kWideSprite, 2);
    anim_frame = 0;
    sprite_frame16 = 2;
    first_render();
    EXPECT_EQ(view(140, 100), kAnimColour[2]);
    EXPECT_NE(view(100, 100), kAnimColour[0]);
    sprite_frame16 = 1;
    render_on_black();
    EXPECT_EQ(view(120, 100), kAnimColour[1]);
    EXPECT_NE(view(140, 100), kAnimColour[2]) << "the old frame erased";
    // A frame past 255 beyond the set: nothing drawn, traced.
    sprite_frame16 = 300;
    render_on_black();
    EXPECT_NE(view(120, 100), kAnimColour[1]);
}

TEST_F(RoomRender, BlitsTheChangedLayersAndThePlayerOnly) {
    room_render_use(kSprites, 3);
    first_render();
    anim_frame = 2;  // a change of frame alone
    still_dirty = 0;
    render_on_black();
    EXPECT_EQ(view_redrawn, 0);
    // The old frame's place shows the background again, the new frame is shown.
    EXPECT_EQ(view(105, 105), background_at(105, 105));
    EXPECT_EQ(screen(105, 105), background_at(105, 105));
    EXPECT_EQ(screen(145, 105), kAnimColour[2]);
    // The unchanged sprite is not blitted, the player's rectangle is.
    EXPECT_EQ(screen(305, 205), 0);
    EXPECT_EQ(view(305, 205), kStillColour);
    EXPECT_EQ(screen(kPlayerX + 5, kPlayerTop + 5), background_at(kPlayerX + 5, kPlayerTop + 5));
    EXPECT_EQ(screen(1000, 500), 0);

    // The room's flag: blitted although nothing of it moved; the flag is cleared.
    still_dirty = 1;
    render_on_black();
    EXPECT_EQ(screen(305, 205), kStillColour);
    EXPECT_EQ(screen(145, 105), 0);
    EXPECT_EQ(still_dirty, 0);

    // Taken away by its condition: erased and its place blitted.
    still_shown = false;
    render_on_black();
    EXPECT_EQ(view(305, 205), background_at(305, 205));
    EXPECT_EQ(screen(305, 205), background_at(305, 205));
}

TEST_F(RoomRender, AScrollBlitsTheWholeViewAndKeepsIt) {
    room_render_use(kSprites, 2);  // without the player: the scroll is the test's
    first_render();
    scroll_x = 200;
    render_on_black();
    EXPECT_EQ(view_redrawn, 1);
    EXPECT_EQ(drawn_scroll_x, 200);
    EXPECT_EQ(drawn_scroll_y, 0);
    EXPECT_EQ(screen(1100, 500), background_at(1100, 500));
    EXPECT_EQ(screen(305, 205), kStillColour);
    // Nothing changed since: nothing is drawn.
    render_on_black();
    EXPECT_EQ(screen(1100, 500), 0);
    // Rows too.
    room_height = 700;
    scroll_y = 50;
    render_on_black();
    EXPECT_EQ(view_redrawn, 1);
    EXPECT_EQ(drawn_scroll_y, 50);
}

const RoomLayer kParallax[] = {
    {LAYER_RUN_LIST, kRunListBank, nullptr, nullptr, quarter_parallax},
    {LAYER_SPRITE, kStillBank, nullptr, nullptr, quarter_parallax},
};

TEST_F(RoomRender, ParallaxLayersAreErasedWhereTheyWereDrawnAfterAForcedRedraw) {
    room_render_use(kParallax, 2);
    room_render();  // at scroll 0: offset 100
    EXPECT_EQ(view(605, 302), kRunListColour);
    EXPECT_EQ(view(405, 205), kStillColour);

    struct Step {
        i16 scroll;
        bool forced;
    } steps[] = {{40, false}, {400, true}, {200, true}, {200, false}};
    i16 last = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.scroll);
        scroll_x = s.scroll;
        if (s.forced) drawn_scroll_x = 32767;
        room_render();
        int old_dx = 100 - last / 4, dx = 100 - s.scroll / 4;
        // Where the layers stood: the background, unless they stand there still.
        if (old_dx != dx) {
            EXPECT_EQ(view(500 + old_dx + 19, 302), background_at(500 + old_dx + 19, 302));
            EXPECT_EQ(view(300 + old_dx + 9, 205), background_at(300 + old_dx + 9, 205));
        }
        EXPECT_EQ(view(500 + dx, 302), kRunListColour);
        EXPECT_EQ(view(300 + dx, 205), kStillColour);
        EXPECT_EQ(screen(500 + dx, 302), kRunListColour);
        last = s.scroll;
    }
}

u16 wide_frame;
i16 half_scroll_down(i16 scroll) { return static_cast<i16>(64 - scroll / 2); }
const RoomLayer kWideAndVertical[] = {
    {LAYER_SPRITE, kAnimBank, &anim_frame, nullptr, nullptr, nullptr, &wide_frame},
    {LAYER_RUN_LIST, kRunListBank, nullptr, nullptr, nullptr, nullptr, nullptr, half_scroll_down},
};

TEST_F(RoomRender, AWideFrameAndAVerticalOffsetFollowTheirValues) {
    room_height = 700;
    room_render_use(kWideAndVertical, 2);
    // The wide frame is read, not the byte.
    anim_frame = 0;
    wide_frame = 2;
    room_render();
    EXPECT_EQ(view(145, 105), kAnimColour[2]);
    EXPECT_EQ(view(105, 105), background_at(105, 105));
    // At scroll 0 the list stands 64 rows lower; at scroll 100, 14.
    EXPECT_EQ(view(505, 366), kRunListColour);
    wide_frame = 1;
    scroll_y = 100;
    room_render();
    EXPECT_EQ(view(125, 105), kAnimColour[1]);
    EXPECT_EQ(view(145, 105), background_at(145, 105));
    EXPECT_EQ(view(505, 366), background_at(505, 366));
    EXPECT_EQ(view(505, 316), kRunListColour);
    EXPECT_EQ(screen(505, 316), kRunListColour);
    // A frame beyond the set draws nothing.
    wide_frame = 300;
    room_render();
    EXPECT_EQ(view(125, 105), background_at(125, 105));
}

const RoomLayer kHeadAndPlayer[] = {
    {LAYER_HEAD_EFFECT},
    {LAYER_PLAYER},
};

TEST_F(RoomRender, TheHeadEffectIsDrawnBehindThePlayerUnlessItFacesTheViewer) {
    room_render_use(kHeadAndPlayer, 2);
    head_effect.state = 0;
    for (u8 facing = 0; facing < 8; ++facing) {
        SCOPED_TRACE(static_cast<int>(facing));
        path_table[0].facing = facing;
        redraw_request = 1;
        head_effect_changed = 1;
        player_draws = 0;
        render_on_black();
        ASSERT_EQ(player_draws, 1);
        EXPECT_EQ(head_before_player, facing < 3 || facing > 5);
        EXPECT_EQ(view(kHeadX, kHeadY), kHeadColour);
        EXPECT_EQ(screen(kHeadX, kHeadY), kHeadColour);
        EXPECT_EQ(head_effect_changed, 0);
    }
}

// The shapes of the effects are drawn and erased only inside the view: they
// go before the player's step moves the camera, or they stay behind.
TEST_F(RoomRender, EffectsGoFromTheViewTheyWereDrawnInBeforeItScrolls) {
    room_render_use(kHeadAndPlayer, 2);
    scroll_factor_x = 1.0f;
    scroll_max_x = kWidth - 1024;
    path_table[0].x = 0;
    head_effect.state = 0;
    head_effect.x = 200;
    first_render();
    ASSERT_EQ(scroll_x, 0);
    ASSERT_EQ(view(200, kHeadY), kHeadColour);
    // The player's next step scrolls the view past the effect's place.
    path_table[0].x = scroll_max_x;
    redraw_request = 1;
    head_effect_changed = 1;
    room_render();
    ASSERT_EQ(scroll_x, scroll_max_x);
    EXPECT_EQ(view(200, kHeadY), background_at(200, kHeadY));
}

TEST_F(RoomRender, AVariantTakesThePlayersPlaceUntilCleared) {
    room_render_use(kSprites, 3);
    first_render();
    ASSERT_EQ(player_draws, 1);
    // The player's place is marked in the work picture as if a figure stood there.
    for (int y = kPlayerTop; y <= kPlayerLastRow; ++y) room_view_picture[y * kWidth + kPlayerX + 3] = 1;

    set_render_variant(kStillBank, 0);
    EXPECT_EQ(render_variant_count(), 1);
    render_on_black();
    EXPECT_EQ(player_draws, 1) << "the player is not drawn";
    EXPECT_EQ(view(kPlayerX + 3, kPlayerTop + 2), background_at(kPlayerX + 3, kPlayerTop + 2)) << "erased once";
    EXPECT_EQ(screen(kPlayerX + 3, kPlayerTop + 2), background_at(kPlayerX + 3, kPlayerTop + 2));
    EXPECT_EQ(screen(305, 205), kStillColour);

    // Neither erased nor drawn while the variant shows; the next frames move.
    room_view_picture[(kPlayerTop + 2) * kWidth + kPlayerX + 3] = 1;
    redraw_request = 1;
    render_on_black();
    EXPECT_EQ(view(kPlayerX + 3, kPlayerTop + 2), 1);
    EXPECT_EQ(redraw_request, 0);
    set_render_variant_pair(kAnimBank, 1, kAnimBank, 2);
    render_on_black();
    EXPECT_EQ(screen(125, 105), kAnimColour[1]);
    EXPECT_EQ(screen(145, 105), kAnimColour[2]);
    EXPECT_EQ(view(305, 205), kStillColour) << "the still layer stays";

    // Back to the player: the variant's frames go.
    anim_frame = 0;
    clear_render_variant();
    render_on_black();
    EXPECT_EQ(player_draws, 2);
    EXPECT_EQ(view(145, 105), background_at(145, 105));
    EXPECT_EQ(screen(145, 105), background_at(145, 105));
    EXPECT_EQ(view(105, 105), kAnimColour[0]) << "the layer of the same bank";
}

TEST_F(RoomRender, AFrameBeyondItsSetDrawsNothingAndIsTracedOncePerLoad) {
    room_render_use(kSprites, 3);
    anim_frame = 3;  // frames 0-2
    for (int pass = 0; pass < 4; ++pass) {
        redraw_request = 1;
        render_on_black();
    }
    EXPECT_TRUE(boxes().empty()) << boxes()[0];
    for (int x : {105, 125, 145}) EXPECT_EQ(view(x, 105), background_at(x, 105));
    EXPECT_EQ(view(305, 205), kStillColour);
    const std::string line = "layer 4 frame 3 beyond its 3 frames";
    auto count = [&] {
        int n = 0;
        for (const std::string& l : traced) n += l == line;
        return n;
    };
    EXPECT_EQ(count(), 1);
    // A variant beyond its set likewise.
    set_render_variant(kStillBank, 7);
    render_on_black();
    render_on_black();
    EXPECT_EQ(std::count(traced.begin(), traced.end(), "layer 5 frame 7 beyond its 1 frames"), 1);
    clear_render_variant();

    // The next load traces it again.
    RoomDesc room{8100, 8104};
    room.layers = kSprites;
    room.layer_count = 3;
    room_render_hook = default_render_hook;
    room_render_install(room);
    EXPECT_EQ(room_render_hook, &room_render);
    room_render();
    EXPECT_EQ(count(), 2);
}

// A layer whose frame is a 16-bit counter reads it in place of the byte: a
// value past 255 is a frame of its own, never that value cut to a byte.
u16 counter_frame;
const RoomLayer kWide[] = {
    {LAYER_SPRITE, kAnimBank, &anim_frame, nullptr, nullptr, nullptr, &counter_frame},
    {LAYER_PLAYER},
};
TEST_F(RoomRender, ASixteenBitFrameCounterTakesThePlaceOfTheByte) {
    room_render_use(kWide, 2);
    anim_frame = 0;
    counter_frame = 1;
    first_render();
    EXPECT_EQ(view(125, 105), kAnimColour[1]);
    // 256 + 1: beyond the set of three, traced, not drawn as frame 1.
    counter_frame = 257;
    redraw_request = 1;
    render_on_black();
    EXPECT_EQ(std::count(traced.begin(), traced.end(), "layer 4 frame 257 beyond its 3 frames"), 1);
    EXPECT_EQ(view(125, 105), background_at(125, 105));
}

TEST_F(RoomRender, OnlyRoomsWithTheSharedRenderGetIt) {
    struct Case {
        const RoomLayer* layers;
        bool shared;
        bool installed;
    } cases[] = {{nullptr, false, false}, {nullptr, true, true}, {kSprites, false, true}};
    for (const Case& c : cases) {
        RoomDesc room{8100, 8104};
        room.layers = c.layers;
        room.layer_count = c.layers ? 3 : 0;
        room.shared_render = c.shared;
        room_render_hook = default_render_hook;
        // The room's load installs it (a room without a loader loads nothing).
        ASSERT_TRUE(room_load(room));
        EXPECT_EQ(room_render_hook == &room_render, c.installed);
    }
}

// --- the data helpers -----------------------------------------------------------------------

class RoomData : public ::testing::Test {
   protected:
    void SetUp() override {
        std::memset(hotspot_actions, 0, sizeof hotspot_actions);
        std::memset(item_hotspot_actions, 0, sizeof item_hotspot_actions);
        for (int zone = 0; zone < 256; ++zone) {
            zone_hotspot_table_saved[zone] = zone_hotspot_table[zone] = static_cast<u8>(zone % 5);
            zone_walkable_table_saved[zone] = zone_walkable_table_initial[zone] = zone_walkable_table[zone] =
                static_cast<u8>(zone % 4);
        }
    }
};

TEST_F(RoomData, DefaultObjectRowsWalkOnTheFloorAndReplyOnHotspots) {
    item_hotspot_actions[20][1] = {77, 3};  // past the chapter's objects
    item_hotspot_actions[3][9] = {77, 3};   // past the room's hotspots
    set_default_object_rows(19, 8);
    EXPECT_EQ(hotspot_actions[0][0].slot, 1);
    EXPECT_EQ(hotspot_actions[0][0].approach_mode, APPROACH_WALK);
    for (int object = 1; object <= 19; ++object) {
        SCOPED_TRACE(object);
        EXPECT_EQ(item_hotspot_actions[object][0].slot, 1);
        EXPECT_EQ(item_hotspot_actions[object][0].approach_mode, APPROACH_WALK);
        for (int hotspot = 1; hotspot <= 8; ++hotspot) {
            EXPECT_EQ(item_hotspot_actions[object][hotspot].slot, 1);
            EXPECT_EQ(item_hotspot_actions[object][hotspot].approach_mode, APPROACH_TURN);
        }
    }
    EXPECT_EQ(item_hotspot_actions[0][0].slot, 0) << "no object: no row";
    EXPECT_EQ(item_hotspot_actions[20][1].slot, 77);
    EXPECT_EQ(item_hotspot_actions[3][9].slot, 77);
    // Limits past the tables are held to them.
    set_default_object_rows(255, 255);
    EXPECT_EQ(item_hotspot_actions[kObjects - 1][kHotspots - 1].slot, 1);
}

TEST_F(RoomData, HotspotsGoAndComeBackThroughTheSavedTable) {
    // Zone 7 was hotspot 2 in the file and shows 3 now: it is not hotspot 3's.
    zone_hotspot_table[7] = 3;
    remove_hotspot(3);
    for (int zone = 0; zone < 256; ++zone)
        EXPECT_EQ(zone_hotspot_table[zone], zone % 5 == 3 ? 0 : zone == 7 ? 3 : zone % 5) << zone;
    restore_hotspot(3);
    EXPECT_EQ(zone_hotspot_table[3], 3);
    EXPECT_EQ(zone_hotspot_table[8], 3);
    // Shown as another.
    show_zones_as_hotspot(4, 1);
    EXPECT_EQ(zone_hotspot_table[4], 1);
    EXPECT_EQ(zone_hotspot_table[9], 1);
    EXPECT_EQ(zone_hotspot_table[6], 1) << "a zone of hotspot 1 itself";
    EXPECT_EQ(zone_hotspot_table_saved[4], 4);
    restore_hotspot(4);
    EXPECT_EQ(zone_hotspot_table[4], 4);
    // The floor is no hotspot to take away: a floor zone shown as hotspot 2 stays so.
    zone_hotspot_table[5] = 2;
    remove_hotspot(0);
    EXPECT_EQ(zone_hotspot_table[5], 2);
}

TEST_F(RoomData, WalkAreasCloseAndOpenInTheInitialTable) {
    close_walk_area(2);
    for (int zone = 0; zone < 256; ++zone) {
        u8 expected = zone % 4 == 2 ? 0 : static_cast<u8>(zone % 4);
        EXPECT_EQ(zone_walkable_table_initial[zone], expected) << zone;
        EXPECT_EQ(zone_walkable_table[zone], expected) << zone;
        EXPECT_EQ(zone_walkable_table_saved[zone], zone % 4) << zone;
    }
    close_walk_area(3);
    open_walk_area(2);
    EXPECT_EQ(zone_walkable_table[2], 2);
    EXPECT_EQ(zone_walkable_table[3], 0);
    EXPECT_EQ(zone_walkable_table_initial[6], 2);
    EXPECT_EQ(zone_walkable_table[7], 0);
    open_walk_area(3);
    EXPECT_EQ(0, std::memcmp(zone_walkable_table, zone_walkable_table_saved, 256));
}

}  // namespace
