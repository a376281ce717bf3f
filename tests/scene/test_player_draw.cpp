// The player's drawing: frames decoded into the planes, the tint, the
// scaling filters, the composite into the work picture, footsteps and
// footprints, and the damaged data the drawing must survive.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "scene/character_sprites.h"
#include "scene/head_effect.h"
#include "scene/inventory.h"
#include "scene/particles.h"
#include "scene/player_actions.h"
#include "scene/player_draw.h"
#include "scene/player_scale.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/camera.h"
#include "scene/zone_map.h"
#include "scene/sprites.h"
#include "scene/walk.h"
#include "tests/engine/engine_fixture.h"

namespace {

using test::use_555;
using test::use_565;

// Colours in the 5-6-5 layout that SetUp selects: red fills the top five bits, blue the bottom
// five, and white sets every bit.
constexpr u16 kRed = 0xF800;
constexpr u16 kBlue = 0x001F;
constexpr u16 kWhite = 0xFFFF;

// Appends the low 16 bits of v, low byte first, which is the order the frame data is laid out in.
void put16(std::vector<u8>& b, u32 v) {
    b.push_back(static_cast<u8>(v));
    b.push_back(static_cast<u8>(v >> 8));
}
// Writes v as four little-endian bytes at p; these fill the 32-bit fields of the frame records.
void put32(u8* p, u32 v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}

// A frame's data as the sprite files store it.
struct FrameData {
    // Holds the encoded runs in the order they were added. The three counters go into the frame
    // record, so the decoder knows how many runs of each kind follow.
    std::vector<u8> bytes;
    u32 colour_runs = 0, alpha_runs = 0, shadow_runs = 0;
    // Encodes a colour run as start x, start y, pixel count, then one 16-bit palette index per
    // pixel going right.
    FrameData& colours(u16 x, u16 y, std::vector<u16> indices) {
        put16(bytes, x), put16(bytes, y), put16(bytes, static_cast<u32>(indices.size()));
        for (u16 i : indices) put16(bytes, i);
        ++colour_runs;
        return *this;
    }
    // kind 0: n pixels without data bytes.
    void coverage(u16 x, u16 y, u8 kind, u16 n, std::vector<u8> data) {
        // The header is x, y, a one-byte kind and a 16-bit count. In these tests a kind 1 run
        // carries one level byte per pixel, and kind 0 carries none.
        put16(bytes, x), put16(bytes, y), bytes.push_back(kind), put16(bytes, n);
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    FrameData& alpha(u16 x, u16 y, u8 kind, u16 n, std::vector<u8> data = {}) {
        coverage(x, y, kind, n, std::move(data));
        ++alpha_runs;
        return *this;
    }
    FrameData& shadow(u16 x, u16 y, u8 kind, u16 n, std::vector<u8> data = {}) {
        coverage(x, y, kind, n, std::move(data));
        ++shadow_runs;
        return *this;
    }
};

// Resets every engine global the player drawing reads. Each test starts from a black 40 x 40 room,
// palette variant 0 with four entries, and the smooth draw hook.
class PlayerDraw : public test::HeadlessTest {
   protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(allocate_engine_memory());
        use_565();
        build_blend_tables();
        build_scaling_steps();
        room_width = 40;
        room_height = 40;
        fill_room(0);
        player_step = {};
        // These globals outlive a test, so every flag that could start a redraw, an action, a
        // chapter check or the inventory is cleared here.
        player_walking = redraw_request = action_active = chapter_check_flag = inventory_shown = 0;
        player_redraw_flag = blink_flag = mouth_code = 0;
        placing_player = 0;
        player_occluder_bank = -1;
        // A tail of -1 with head 0 is the empty footprint ring; the footprint test expects -1
        // until a print is added.
        footprint_tail = -1;
        footprint_head = 0;
        footprints_enabled = 0;
        std::memset(light_tints, 0, sizeof light_tints);
        std::memset(light_zone_table, 0, sizeof light_zone_table);
        std::memset(footstep_surfaces, 0, sizeof footstep_surfaces);
        std::memset(character_frames, 0, sizeof character_frames);
        std::memset(talk_frames, 0, sizeof talk_frames);
        // Without a zone map the feet stand outside the room; tests lay their own.
        owned_zone_map = zone_map;
        // The engine's own map pointer is kept in owned_zone_map and put back in TearDown, before
        // the engine memory is freed.
        zone_map = nullptr;
        scroll_x = scroll_y = 0;
        // Set 1 and variant 0 are in range, so frames draw unless a test moves them out.
        last_sprite_set = 1;
        player_variant = 0;
        player_palette_counts[0] = 4;
        // Palette entries 0 to 3 are white, red, blue and green; the decoding tests read these
        // back by index.
        const u16 palette[4] = {kWhite, kRed, kBlue, 0x07E0};
        std::memcpy(player_palettes[0], palette, sizeof palette);
        draw_player_hook = draw_player_smooth;
        reset_player_animation_counters();
        std::memset(player_colour_plane, 0, sizeof player_colour_plane);
        std::memset(player_alpha_plane, 0, sizeof player_alpha_plane);
        std::memset(player_shadow_plane, 0, sizeof player_shadow_plane);
    }
    void TearDown() override {
        // Some tests switch to 5-5-5. Returning to 5-6-5 keeps the next test from inheriting that
        // layout.
        use_565();
        zone_map = owned_zone_map;
        free_engine_memory();
        HeadlessTest::TearDown();
    }

    u8* owned_zone_map = nullptr;

    // Writes both the background and the work picture. An erase that copies the background back
    // then leaves the colour the draw started from.
    void fill_room(u16 colour) {
        for (int i = 0; i < room_width * room_height; ++i) background_pixels[i] = room_view_picture[i] = colour;
    }
    // The work picture is row-major with a stride of room_width. Tests that change room_width must
    // refill the room before reading it.
    u16 view(int x, int y) const { return room_view_picture[y * room_width + x]; }

    // The walking frame of facing 0 and a frame code, its data at `at` of
    // the facing's bank.
    void set_frame(u8 frame, const FrameData& data, u32 at = 0, u8 facing = 0) {
        // Each facing has its own walking bank of kWalkingBankBytes. The frame record holds the
        // byte offset `at` into that bank.
        u8* bank = player_banks + static_cast<size_t>(facing) * kWalkingBankBytes;
        std::memcpy(bank + at, data.bytes.data(), data.bytes.size());
        // Records are 32 bytes, 19 frames per facing. The fields at 0, 4, 8 and 12 are the data
        // offset, the colour run count, the shadow run count, then the alpha run count; shadow
        // comes before alpha.
        u8* record = character_frames[0] + (facing * 19u + frame) * 32u;
        put32(record, at);
        put32(record + 4, data.colour_runs);
        put32(record + 8, data.shadow_runs);
        put32(record + 12, data.alpha_runs);
    }

    // The step of feet (x, y) at a scale for an image box around the feet:
    // dx, dy left and up of the feet point, w x h at scale 455.
    void place(i16 x, i16 y, u16 scale, u16 dx, u16 dy, u16 w, u16 h, f32 shear = 0.0f) {
        // dx, dy, w and h are image pixels at scale 455. As the tests use them, the feet sit at
        // plane (300, 485).
        player_frame_box[0] = dx, player_frame_box[1] = dy, player_frame_box[2] = w, player_frame_box[3] = h;
        auto scaled = [scale](u32 v) {
            // Rounds halves up. At scale 91, w 5 gives 455 / 455 = 1.0, so the width is 1; at
            // scale 364, dy 3 gives 2.4, so the offset is 2.
            f32 f = static_cast<f32>(scale * v) * (1.0f / 455.0f);
            i32 whole = static_cast<i32>(f);
            return f - static_cast<f32>(whole) >= 0.5f ? whole + 1 : whole;
        };
        WalkStep& s = player_step;
        s.x = x, s.y = y, s.scale = scale, s.shear = shear;
        s.width = static_cast<u16>(scaled(w));
        s.height = static_cast<u16>(scaled(h));
        s.box_x1 = static_cast<i16>(x - scaled(dx));
        s.box_y1 = static_cast<i16>(y - scaled(dy));
        s.box_x2 = static_cast<i16>(s.box_x1 + s.width - 1);
        s.box_y2 = static_cast<i16>(s.box_y1 + s.height - 1);
        // The erase rectangle starts equal to the unsheared draw box.
        s.erase_x1 = s.box_x1, s.erase_x2 = s.box_x2, s.erase_y1 = s.box_y1, s.erase_y2 = s.box_y2;
        s.erase_width = static_cast<i16>(s.width);
    }

    void plane(int x, int y, u16 colour, u8 alpha, u8 shadow = 0) {
        // The planes are 600 pixels wide and indexed row-major; the tests address rows up to 599.
        player_colour_plane[y * 600 + x] = colour;
        player_alpha_plane[y * 600 + x] = alpha;
        player_shadow_plane[y * 600 + x] = shadow;
    }
};

// ---- Composite and filters: hand-computed results ----

TEST_F(PlayerDraw, AtScale455ThePlanesAreCopiedAndShadowAndAlphaBlendOverThePicture) {
    // With footprint_colour white, a shadow shows as white over the black room.
    fill_room(0x0000);
    footprint_colour = 0xFFFF;
    place(10, 20, 455, 1, 1, 3, 2);  // image columns 299-301, rows 484-485 at room (9..11, 19..20)
    plane(299, 484, kRed, 255);
    plane(300, 484, kRed, 128);          // 502 thousandths of red over black
    plane(301, 484, 0, 0, 255);          // full shadow in white over black
    plane(299, 485, kBlue, 255, 255);    // an opaque figure covers its shadow
    plane(300, 485, kBlue, 0, 128);      // half shadow
    // All five marked pixels fall inside the 3 x 2 box, so each room pixel reads one plane pixel
    // without scaling.
    draw_player_smooth();
    EXPECT_EQ(view(9, 19), kRed);
    // Alpha 128 is 128 / 255, which is 502 thousandths, so red becomes 31 x 502 / 1000 = 15.
    EXPECT_EQ(view(10, 19), static_cast<u16>((31 * 502 / 1000) << 11));
    EXPECT_EQ(view(11, 19), kWhite);
    EXPECT_EQ(view(9, 20), kBlue);
    // A half shadow of white over black scales each channel by 502 thousandths: 15, 31 and 15.
    EXPECT_EQ(view(10, 20), static_cast<u16>(((31 * 502 / 1000) << 11) | ((63 * 502 / 1000) << 5) | (31 * 502 / 1000)));
    // Columns 8 and 12 lie outside the box and stay black.
    EXPECT_EQ(view(12, 19), 0);
    EXPECT_EQ(view(8, 19), 0);
}

TEST_F(PlayerDraw, FastModeHalvesUnderAnyShadowAndShowsAnyAlphaInFull) {
    struct Case {
        bool rgb555;
        u16 picture, halved;
    };
    // In 5-6-5, white halved is 0x7BEF; in 5-5-5, 0x7FFF halves to 0x3DEF. The mask drops the bit
    // each channel would shift into its lower neighbour.
    for (Case c : {Case{false, 0xFFFF, 0x7BEF}, Case{true, 0x7FFF, 0x3DEF}}) {
        if (c.rgb555)
            use_555();
        else
            use_565();
        fill_room(c.picture);
        place(10, 20, 455, 1, 1, 2, 1);
        // Shadow 1 and alpha 1 are the smallest non-zero levels, showing that any non-zero level
        // selects the halving or the full colour.
        plane(299, 484, 0, 0, 1);
        // kRed masked to 0x7800 is a value that fits the top field of both layouts.
        plane(300, 484, kRed & 0x7C00, 1, 0);
        draw_player_fast();
        EXPECT_EQ(view(9, 19), c.halved) << "555 " << c.rgb555;
        EXPECT_EQ(view(10, 19), kRed & 0x7C00) << "555 " << c.rgb555;
    }
}

TEST_F(PlayerDraw, TheBoxFilterAveragesItsBlockAndCountsTransparentPixels) {
    // At scale 91 every destination pixel covers 5 x 5 source pixels.
    place(10, 20, 91, 0, 5, 5, 5);  // one destination pixel: image (300..304, 480..484)
    // A width of 1 confirms the rounding in place: 91 x 5 / 455 = 1.
    ASSERT_EQ(player_step.width, 1);
    for (int y = 480; y < 485; ++y)
        for (int x = 300; x < 305; ++x) plane(x, y, kRed, 255);
    // Turns the block's bottom row transparent, leaving 20 of its 25 pixels opaque.
    for (int x = 300; x < 305; ++x) plane(x, 484, 0, 0);
    draw_player_smooth();
    // alpha 20 x 255 / 25 = 204 (800 thousandths), red 20 x 31 / 25 = 24.
    EXPECT_EQ(view(10, player_step.box_y1), static_cast<u16>((24 * 800 / 1000) << 11));
}

TEST_F(PlayerDraw, TheBilinearFilterWeighsItsFourNeighbours) {
    // Scale 364: ratio 1.25; scaled row 386 reads image row 482.5, column 240 reads 300.0.
    place(10, 20, 364, 0, 3, 2, 4);
    plane(300, 482, kRed, 255);
    plane(300, 483, kBlue, 255);
    draw_player_smooth();
    EXPECT_EQ(view(10, player_step.box_y1), static_cast<u16>((15 << 11) | 15));
}

TEST_F(PlayerDraw, FastModeTakesTheNearestSourcePixelThroughTheTable) {
    // Scale 910 would be 2:1; at 300 the ratio is 455/300 = 1.5167.
    place(10, 20, 300, 2, 2, 4, 4);
    draw_player_hook = draw_player_fast;
    for (int y = 483; y < 487; ++y)
        for (int x = 298; x < 302; ++x) plane(x, y, static_cast<u16>(x * 7 + y), 255);
    draw_player_fast();
    EXPECT_EQ(last_drawn_scale, 300);
    for (int i = 0; i < player_step.height; ++i)
        for (int j = 0; j < player_step.width; ++j) {
            // Rebuilds the expected picture through the same table the fast path uses, from the
            // placement's scaled top and left. Source pixels outside the painted block are 0.
            int sy = scale_index_table[player_placement.scaled_top + i];
            int sx = scale_index_table[player_placement.scaled_left + j];
            u16 expected = sx >= 298 && sx < 302 && sy >= 483 && sy < 487 ? static_cast<u16>(sx * 7 + sy) : 0;
            EXPECT_EQ(view(player_step.box_x1 + j, player_step.box_y1 + i), expected) << i << "," << j;
        }
    // The table rounds halves up: 199 x 1.5167 = 301.8 -> 302.
    EXPECT_EQ(scale_index_table[199], 302);
}

TEST_F(PlayerDraw, ScaledPlanesAreReusedUntilSomethingOfThePlayerChanges) {
    // A 1 x 1 box at the feet reads plane (300, 485) straight into room (10, 20).
    place(10, 20, 455, 0, 0, 1, 1);
    plane(300, 485, kRed, 255);
    draw_player_smooth();
    ASSERT_EQ(view(10, 20), kRed);
    // Changes the plane without setting any flag, so the next draw should not notice.
    plane(300, 485, kBlue, 255);
    fill_room(0);
    draw_player_smooth();
    EXPECT_EQ(view(10, 20), kRed) << "nothing marked: the scaled planes of the last draw";
    // redraw_request marks the player as changed and forces the planes to be scaled again.
    redraw_request = 1;
    draw_player_smooth();
    EXPECT_EQ(view(10, 20), kBlue);
}

// ---- Shear ----

TEST_F(PlayerDraw, TheBlitCoversEveryPixelTheShearedDrawsWrite) {
    // A larger room, so a 40 x 101 figure and its lean both fit.
    room_width = 200;
    room_height = 120;
    for (f32 shear : {-0.05f, 0.05f}) {
        for (DrawPlayerHook hook : {draw_player_smooth, draw_player_fast}) {
            fill_room(0);
            // With the feet at (100, 110), the box covers room columns 80-119 and rows 10-110;
            // plane columns 280-319 and rows 385-485 fill it exactly.
            place(100, 110, 455, 20, 100, 40, 101, shear);
            for (int y = 385; y <= 485; ++y)
                for (int x = 280; x < 320; ++x) plane(x, y, kWhite, 255);
            redraw_request = 1;
            hook();
            // Every written pixel must lie inside this rectangle. Its last_row is inclusive,
            // unlike left plus width.
            PlayerRect r = player_blit_area();
            int written = 0, left_most = 1000, right_most = -1;
            for (int y = 0; y < room_height; ++y)
                for (int x = 0; x < room_width; ++x)
                    if (view(x, y) != 0) {
                        ++written;
                        left_most = std::min(left_most, x);
                        right_most = std::max(right_most, x);
                        ASSERT_TRUE(x >= r.left && x < r.left + r.width && y >= r.top && y <= r.last_row)
                            << "shear " << shear << " pixel " << x << "," << y;
                    }
            EXPECT_GT(written, 0);
            if (shear < 0) {
                EXPECT_GT(right_most, player_step.box_x2) << "a negative shear leans the top right";
            }
            if (shear > 0) {
                EXPECT_LT(left_most, player_step.box_x1) << "a positive shear leans the top left";
            }
        }
    }
}

TEST_F(PlayerDraw, TheShearedEraseRestoresWhatTheShearedDrawWrote) {
    room_width = 200;
    room_height = 120;
    fill_room(0);
    place(100, 110, 455, 20, 100, 40, 101, 0.04f);
    for (int y = 385; y <= 485; ++y)
        for (int x = 280; x < 320; ++x) plane(x, y, kWhite, 255);
    redraw_request = 1;
    draw_player_fast();
    // Stores the drawn step as the path's first entry before the erase and step load run.
    path_table[0] = player_step;
    path_step_index = 1;
    erase_player_and_load_step();
    // Every pixel back at the background's 0 shows the sheared erase reaches each pixel the
    // sheared draw wrote.
    for (int i = 0; i < room_width * room_height; ++i) ASSERT_EQ(room_view_picture[i], 0) << i;
}

// ---- Decoding, tint and frame data ----

TEST_F(PlayerDraw, DecodingWritesColourAlphaAndLevelledShadowRuns) {
    // light_tints[zone][3] is the shadow level in percent; zone 0 at 50 halves the decoded
    // shadows.
    light_tints[0][3] = 50;
    FrameData f;
    f.colours(300, 485, {1, 2, 9});  // index 9 is past the palette: colour 0
    // A kind 0 alpha run is fully opaque without data bytes (255 at column 301); a kind 1 run
    // takes its byte (77).
    f.alpha(300, 485, 0, 2).alpha(302, 485, 1, 1, {77});
    // A kind 0 shadow decodes to 124 and a kind 1 shadow to its byte; both are then scaled by the
    // level, 50 / 100.
    f.shadow(299, 485, 0, 1).shadow(303, 485, 1, 1, {200});
    set_frame(0, f);
    place(10, 20, 455, 1, 0, 5, 1);
    draw_player(nullptr);
    EXPECT_EQ(player_colour_plane[485 * 600 + 300], kRed);
    EXPECT_EQ(player_colour_plane[485 * 600 + 301], kBlue);
    EXPECT_EQ(player_colour_plane[485 * 600 + 302], kWhite);
    EXPECT_EQ(player_alpha_plane[485 * 600 + 301], 255);
    EXPECT_EQ(player_alpha_plane[485 * 600 + 302], 77);
    EXPECT_EQ(player_shadow_plane[485 * 600 + 299], 62);   // 124 x 50 / 100
    EXPECT_EQ(player_shadow_plane[485 * 600 + 303], 100);  // 200 x 50 / 100
}

TEST_F(PlayerDraw, DamagedFrameDataDrawsWhatLiesInsideAndNothingElse) {
    // A run that reaches past the bank stops the decode; the runs before it stay.
    FrameData f;
    f.colours(300, 485, {1}).colours(301, 485, std::vector<u16>(40, 2));
    // Places the data so that, cut by 20 bytes, it ends exactly at the bank's end. The first run
    // lies inside, but the second run's 40 indices claim more bytes than remain.
    u32 at = kWalkingBankBytes - static_cast<u32>(f.bytes.size()) + 20;
    f.bytes.resize(f.bytes.size() - 20);
    set_frame(0, f, at);
    place(10, 20, 455, 0, 0, 3, 1);
    draw_player(nullptr);
    EXPECT_EQ(player_colour_plane[485 * 600 + 300], kRed);
    EXPECT_EQ(player_colour_plane[485 * 600 + 301], 0);

    // Runs cut at the plane's right edge and bottom.
    FrameData edge;
    // The runs starting at x 598 and at row 599 spill past the 600 x 600 plane. The runs at rows
    // 650 and 600 start below it.
    edge.colours(598, 485, {1, 1, 1, 1}).colours(10, 650, {1}).alpha(598, 599, 0, 9).shadow(590, 600, 0, 3);
    set_frame(1, edge);
    player_step.frame = 1;
    draw_player(nullptr);
    // Column 599 keeps its pixel, while the run's remaining pixels past the edge are dropped.
    EXPECT_EQ(player_colour_plane[485 * 600 + 599], kRed);
    EXPECT_EQ(player_alpha_plane[599 * 600 + 599], 255);

    // Frame code, variant and loaded set out of range draw nothing.
    struct Case {
        u8 frame, variant, set;
    };
    // Frame codes 19 and 200 lie past a facing's 19 records. Sets 0 and 255 lie outside the
    // accepted sets, and variant 2 is also tried.
    for (Case c : {Case{19, 0, 1}, Case{200, 0, 1}, Case{0, 2, 1}, Case{0, 0, 255}, Case{0, 0, 0}}) {
        fill_room(0);
        set_frame(0, FrameData().colours(300, 485, {1}).alpha(300, 485, 0, 1));
        player_step.frame = c.frame;
        player_variant = c.variant;
        last_sprite_set = c.set;
        // Forces a decode on every pass, so an empty picture means nothing was decoded rather than
        // a cached result being shown.
        redraw_request = 1;
        draw_player(nullptr);
        draw_player_talking(nullptr);
        for (int i = 0; i < room_width * room_height; ++i)
            ASSERT_EQ(room_view_picture[i], 0) << int(c.frame) << " " << int(c.variant) << " " << int(c.set);
    }
}

TEST_F(PlayerDraw, ActionFramesBeyondTheirTableDrawNothing) {
    action_active = 1;
    action_queue_index = 0;
    place(10, 20, 455, 0, 0, 1, 1);
    // Frame 64 lies past the action frame table, whose first record is zeroed.
    player_step.frame = 64;
    action_queue[0] = player_step;
    put32(action_frames + 0, 0);
    draw_player(nullptr);
    for (int i = 0; i < room_width * room_height; ++i) ASSERT_EQ(room_view_picture[i], 0);
    action_active = 0;
}

TEST_F(PlayerDraw, TheTintScalesEachChannelAndHoldsItToTheChannelsRange) {
    // Every room pixel is zone 1, which light_zone_table maps to light zone 1 and its tint.
    std::vector<u8> zones(40 * 40, 1);
    zone_map = zones.data();
    light_zone_table[1] = 1;
    struct Case {
        bool rgb555;
        u8 r, g, b;
        u16 colour, tinted;
    };
    // Each channel is multiplied by its percentage, divided by 100 and held to the channel's
    // maximum. White at (50, 100, 0) gives 15, 63, 0; (10, 40, 20) at (200, 150, 100) gives 20,
    // 60, 20; white at 200% stays white.
    for (Case c : {Case{false, 50, 100, 0, 0xFFFF, static_cast<u16>((15 << 11) | (63 << 5))},
                   Case{false, 200, 150, 100, static_cast<u16>((10 << 11) | (40 << 5) | 20),
                        static_cast<u16>((20 << 11) | (60 << 5) | 20)},
                   Case{false, 200, 200, 200, 0xFFFF, 0xFFFF},
                   Case{true, 50, 50, 50, 0x7FFF, static_cast<u16>((15 << 10) | (15 << 5) | 15)}}) {
        if (c.rgb555)
            use_555();
        else
            use_565();
        light_tints[1][0] = c.r, light_tints[1][1] = c.g, light_tints[1][2] = c.b;
        // The light zone's shadow colour is expected to become footprint_colour.
        zone_shadow_colours[1] = 0x1234;
        player_palettes[0][1] = c.colour;
        // A zone of 255 makes the draw look up the zone again.
        current_light_zone = 255;
        set_frame(0, FrameData().colours(300, 485, {1}).alpha(300, 485, 0, 1));
        place(10, 20, 455, 0, 0, 1, 1);
        draw_player(nullptr);
        EXPECT_EQ(current_light_zone, 1);
        // tinted_palette holds the player palette after the tint; entry 1 is the index the frame
        // uses.
        EXPECT_EQ(tinted_palette[1], c.tinted) << int(c.r) << " " << int(c.g) << " " << int(c.b);
        EXPECT_EQ(footprint_colour, 0x1234);
        EXPECT_EQ(view(10, 20), c.tinted);
    }
}

TEST_F(PlayerDraw, TheLightZoneSearchAndTheFeetOutsideTheRoom) {
    std::vector<u8> zones(40 * 40, 0);
    zone_map = zones.data();
    // Room zones 5 and 6 map to light zones 2 and 3, so the zone found shows which marker the
    // search reached.
    light_zone_table[5] = 2;
    light_zone_table[6] = 3;
    light_tints[2][0] = light_tints[2][1] = light_tints[2][2] = 50;
    light_tints[3][0] = light_tints[3][1] = light_tints[3][2] = 100;
    set_frame(0, FrameData().colours(300, 485, {0}).alpha(300, 485, 0, 1));
    struct Case {
        const char* what;
        int zx, zy;
        u8 expected;
    };
    // Feet at (10, 20): the search goes down the column, then up it, then
    // along row 0 right, then left.
    for (Case c : {Case{"below", 10, 35, 2}, Case{"above", 10, 3, 2}, Case{"row 0 right", 30, 0, 2},
                   Case{"row 0 left", 2, 0, 2}, Case{"none", -1, -1, 0}}) {
        std::fill(zones.begin(), zones.end(), 0);
        if (c.zx >= 0) zones[c.zy * 40 + c.zx] = 5;
        // A second marker at the end of row 0 separates the column search from the row 0 search:
        // the column cases must still find zone 5.
        if (c.zx >= 0 && c.zy != 0) zones[0 * 40 + 39] = 6;  // row 0 is only reached when the column has none
        current_light_zone = 255;
        place(10, 20, 455, 0, 0, 1, 1);
        draw_player(nullptr);
        EXPECT_EQ(current_light_zone, c.expected) << c.what;
    }
    // Feet outside the room keep the zone and its tint.
    zones[20 * 40 + 10] = 5;
    current_light_zone = 255;
    draw_player(nullptr);
    ASSERT_EQ(current_light_zone, 2);
    u16 tinted = tinted_palette[0];
    // x 60 lies past the room width of 40.
    place(60, 20, 455, 0, 0, 1, 1);
    draw_player(nullptr);
    EXPECT_EQ(current_light_zone, 2);
    EXPECT_EQ(tinted_palette[0], tinted);
    // A fresh room's 255 with the feet outside rebuilds as zone 0: untinted.
    current_light_zone = 255;
    draw_player(nullptr);
    EXPECT_EQ(tinted_palette[0], kWhite);
}

TEST_F(PlayerDraw, AShadowLevelAbove100IsHeldTo100) {
    std::vector<u8> zones(40 * 40, 1);
    zone_map = zones.data();
    light_zone_table[1] = 1;
    light_tints[1][0] = light_tints[1][1] = light_tints[1][2] = 100;
    // A shadow level of 230 percent would push 255 past a byte; held to 100, it stays 255.
    light_tints[1][3] = 230;
    set_frame(0, FrameData().shadow(300, 485, 1, 1, {255}));
    place(10, 20, 455, 0, 0, 1, 1);
    draw_player(nullptr);
    EXPECT_EQ(player_shadow_plane[485 * 600 + 300], 255);
}

TEST_F(PlayerDraw, TheTalkingDrawKeepsTheTintOfTheSearchedZone) {
    // The feet stand on zone 0; the search finds light zone 1 below them.
    std::vector<u8> zones(40 * 40, 0);
    // A zone 1 marker at row 30, below the feet at row 20, is found by the downward column search.
    zones[30 * 40 + 10] = 1;
    zone_map = zones.data();
    light_zone_table[1] = 1;
    light_tints[1][0] = 50, light_tints[1][1] = 50, light_tints[1][2] = 50;
    set_frame(0, FrameData().colours(300, 485, {0}).alpha(300, 485, 0, 1));
    place(10, 20, 455, 0, 0, 1, 1);
    draw_player(nullptr);
    u16 tinted = tinted_palette[0];
    ASSERT_NE(tinted, kWhite);
    fill_room(0);
    redraw_request = 1;
    // Mouth code 3 makes the draw a talking one while the body's step stays the same.
    mouth_code = 3;
    draw_player_talking(nullptr);
    EXPECT_EQ(current_light_zone, 1);
    EXPECT_EQ(tinted_palette[0], tinted);
    EXPECT_EQ(view(10, 20), tinted) << "the body of the last draw stays";
}

TEST_F(PlayerDraw, TheTalkingDrawWritesHeadRowsMouthAndBlink) {
    // Head group 3 (facing 4); mouth 40 reads as 0.
    u8* bank = character_sprite_region + 3 * kCharacterBankBytes;
    FrameData mouth0, mouth5, lids;
    mouth0.colours(300, 100, {1}).alpha(300, 100, 0, 1).shadow(300, 485, 0, 1);
    mouth5.colours(300, 100, {2}).alpha(300, 100, 0, 1);
    lids.colours(300, 100, {3});
    std::memcpy(bank, mouth0.bytes.data(), mouth0.bytes.size());
    std::memcpy(bank + 100, mouth5.bytes.data(), mouth5.bytes.size());
    std::memcpy(bank + 200, lids.bytes.data(), lids.bytes.size());
    auto record = [](u32 group, u32 mouth, u32 at, const FrameData& f) {
        // Talk records are 32 bytes, 38 per group, with the same field layout as walking records.
        u8* r = talk_frames[0] + (group * 38 + mouth) * 32;
        put32(r, at), put32(r + 4, f.colour_runs), put32(r + 8, f.shadow_runs), put32(r + 12, f.alpha_runs);
    };
    record(3, 0, 0, mouth0);
    record(3, 5, 100, mouth5);
    // Blink records follow six groups of 38 records, at 8 bytes per group: the data offset, then
    // the colour run count.
    u8* blink = talk_frames[0] + 6 * 38 * 32 + 3 * 8;
    put32(blink, 200), put32(blink + 4, 1);
    // The body has a pixel in the head rows that the head clears.
    set_frame(0, FrameData().colours(300, 50, {1}).colours(300, 300, {1}).alpha(300, 50, 0, 1).alpha(300, 300, 0, 1),
              0, 4);
    // With the feet at room (300, 500) and offset (300, 485), room x equals plane x and room y is
    // plane y plus 15.
    place(300, 500, 455, 300, 485, 600, 500);
    room_width = 600;
    room_height = 520;
    fill_room(0);
    player_step.facing = 4;
    struct Case {
        u8 mouth, blink;
        u16 head;
    };
    // Mouth 5 reads record 5 (blue), mouth 40 reads as 0 (red), and a blink lays the lids' index
    // 3, green, over the mouth.
    for (Case c : {Case{5, 0, kBlue}, Case{40, 0, kRed}, Case{5, 1, 0x07E0}}) {
        mouth_code = c.mouth;
        blink_flag = c.blink;
        draw_player_talking(nullptr);
        EXPECT_EQ(player_colour_plane[100 * 600 + 300], c.head) << int(c.mouth) << " blink " << int(c.blink);
        EXPECT_EQ(player_alpha_plane[50 * 600 + 300], 0) << "head rows cleared";
        EXPECT_EQ(player_alpha_plane[300 * 600 + 300], 255) << "body kept";
    }
    // Another set's head rows reach to 176; a set outside 1-5 draws nothing.
    EXPECT_EQ(player_shadow_plane[485 * 600 + 300], 0) << "mouth 5's frame has no shadow";
}

// ---- Steps, footsteps, footprints ----

TEST_F(PlayerDraw, TheStepShownFollowsTheActionTheWalkOrTheStandingPlayer) {
    // Gives each entry a distinct x, so the shown step identifies which entry was loaded.
    for (u16 i = 0; i < 4; ++i) path_table[i].x = static_cast<i16>(100 + i);
    for (u16 i = 0; i < 3; ++i) action_queue[i].x = static_cast<i16>(200 + i);
    struct Case {
        u8 action, walking, redraw;
        u16 path_index, action_index;
        i16 shown, after_advance_path, after_advance_action;
    };
    // With an action running, the action entry at its index shows. Walking with a request shows
    // path entry 2, while walking without one keeps 999. The standing cases load 102 at index 3
    // and 100 at index 0.
    for (Case c : {Case{1, 1, 1, 2, 1, 201, 2, 2}, Case{0, 1, 1, 2, 0, 102, 3, 0}, Case{0, 1, 0, 2, 0, 999, 2, 0},
                   Case{0, 0, 0, 3, 0, 102, 3, 0}, Case{0, 0, 1, 0, 0, 100, 0, 0}}) {
        player_step.x = 999;
        action_active = c.action;
        player_walking = c.walking;
        redraw_request = c.redraw;
        blink_flag = player_redraw_flag = 1;
        path_step_index = c.path_index;
        action_queue_index = c.action_index;
        erase_player_and_load_step();
        EXPECT_EQ(player_step.x, c.shown) << int(c.action) << int(c.walking) << int(c.redraw);
        // Only a walking step outside an action clears the blink and redraw flags.
        bool clears = c.walking && !c.action;
        EXPECT_EQ(blink_flag, clears ? 0 : 1);
        EXPECT_EQ(player_redraw_flag, clears ? 0 : 1);
        EXPECT_EQ(redraw_request, c.redraw) << "the draw still sees the request";
        // Advancing always clears redraw_request, and moves the action index only while an action
        // runs.
        advance_player_step();
        EXPECT_EQ(path_step_index, c.after_advance_path);
        EXPECT_EQ(action_queue_index, c.action ? c.after_advance_action : c.action_index);
        EXPECT_EQ(redraw_request, 0);
    }
    action_active = 0;
}

TEST_F(PlayerDraw, FootstepsTakeTheSurfacesSlotsNeverTwiceAndOnlyOnFreshWalkingSteps) {
    std::vector<u8> zones(40 * 40, 7);
    zone_map = zones.data();
    // Room zone 7 is surface 2, whose footsteps are expected in slots 4 to 7.
    footstep_surfaces[7] = 2;
    set_frame(6, FrameData().colours(300, 485, {1}));
    place(10, 20, 455, 0, 0, 1, 1);
    player_step.frame = 6;
    player_walking = 1;
    u8 last = 255;
    // Each of twelve fresh walking steps plays a footstep, never the same slot twice in a row.
    for (int i = 0; i < 12; ++i) {
        redraw_request = 1;
        footstep_played = 0;
        draw_player(nullptr);
        EXPECT_EQ(footstep_played, 1);
        EXPECT_GE(last_footstep_slot, 4);
        EXPECT_LE(last_footstep_slot, 7);
        EXPECT_NE(last_footstep_slot, last);
        last = last_footstep_slot;
    }
    // The same step drawn again plays nothing; another frame clears the mark.
    draw_player(nullptr);
    EXPECT_EQ(last_footstep_slot, last);
    player_step.frame = 7;
    draw_player(nullptr);
    EXPECT_EQ(footstep_played, 0);
    player_step.frame = 6;
    struct Case {
        const char* what;
        u8 action, check, placing;
    };
    // An action, a chapter check or a walk_to placement each keep a fresh step from playing a
    // footstep.
    for (Case c : {Case{"action", 1, 0, 0}, Case{"chapter check", 0, 1, 0}, Case{"walk_to placement", 0, 0, 1}}) {
        action_active = c.action;
        chapter_check_flag = c.check;
        placing_player = c.placing;
        // The action path draws the action_queue entry, so it gets the same step.
        if (c.action) action_queue[0] = player_step;
        redraw_request = 1;
        footstep_played = 0;
        draw_player(nullptr);
        EXPECT_EQ(footstep_played, 0) << c.what;
        EXPECT_EQ(last_footstep_slot, last) << c.what;
    }
    action_active = chapter_check_flag = 0;
    placing_player = 0;
}

TEST_F(PlayerDraw, FootprintsAtFrameCodes6_12And13AndAFullRing) {
    footprints_enabled = 1;
    room_width = room_height = 400;
    // Bounds 0 and 400 on both axes; the x of 400 case below shows the upper bound is exclusive.
    footprint_rect[0] = 0, footprint_rect[1] = 400, footprint_rect[2] = 0, footprint_rect[3] = 400;
    // Offsets per level and facing: the left foot is (3, -2) and the right foot is (-5, 4).
    footprint_offsets[50][4][0] = 3, footprint_offsets[50][4][1] = -2;
    footprint_offsets[50][4][2] = -5, footprint_offsets[50][4][3] = 4;
    place(200, 300, 222, 0, 0, 1, 1);
    // 222 x 100 / 455 = 48, plus 1 gives level 49. The offsets are copied there, since that level
    // is the one read.
    u8 level = static_cast<u8>(222 * 100 / 455 + 1);
    std::memcpy(footprint_offsets[level][4], footprint_offsets[50][4], 4);
    player_step.facing = 4;
    // The scaled image corner: 300 x 222 / 455 = 146 and 485 x 222 / 455 = 236, so prints sit at
    // (54, 64) plus the foot's offset.
    i32 x = 200 - 300 * 222 / 455, y = 300 - 485 * 222 / 455;
    auto step = [&](u8 frame) {
        player_step.frame = frame;
        redraw_request = 1;
        draw_player(nullptr);
    };
    step(12);
    EXPECT_EQ(footprint_tail, -1) << "a right foot waits for a left one";
    step(6);
    ASSERT_EQ(footprint_tail, 0);
    EXPECT_EQ(footprints[0].foot, 0);
    EXPECT_EQ(footprints[0].x, x + 3);
    EXPECT_EQ(footprints[0].y, y - 2);
    EXPECT_EQ(footprints[0].level, level);
    EXPECT_EQ(footprints[0].opacity, 100);
    step(12);
    EXPECT_EQ(footprint_head, 1);
    EXPECT_EQ(footprints[1].foot, 1);
    EXPECT_EQ(footprints[1].x, x - 5);
    EXPECT_EQ(footprints[1].y, y + 4);
    step(13);
    // Frame 13 moves the head from 1 to 3. Its last print has no offset, and the left-foot mark is
    // cleared.
    EXPECT_EQ(footprint_head, 3);
    EXPECT_EQ(footprints[3].x, x);
    EXPECT_EQ(left_footprint_placed, 0);
    // A full ring takes nothing; frame 6 still marks the left foot, and the
    // right one follows once there is room again.
    footprint_tail = 4;
    footprint_head = 3;
    step(6);
    EXPECT_EQ(footprint_head, 3);
    EXPECT_EQ(left_footprint_placed, 1);
    // Moving the tail frees one slot, which the waiting right foot takes.
    footprint_tail = 5;
    step(12);
    EXPECT_EQ(footprint_head, 4);
    EXPECT_EQ(footprints[4].foot, 1);
    // Outside the rectangle (exclusive) nothing is added.
    footprint_tail = -1;
    // x 400 equals the rectangle's exclusive bound.
    player_step.x = 400;
    step(13);
    EXPECT_EQ(footprint_tail, -1);
    // Above scale 455 the level is held to 100.
    place(200, 300, 600, 0, 0, 1, 1);
    step(13);
    EXPECT_EQ(footprints[0].level, 100);
}

// ---- Faults of the scale and the occluders ----

TEST_F(PlayerDraw, ScaleZeroAndScalesAbove455DrawWithinTheirPlanes) {
    room_width = 600;
    room_height = 600;
    fill_room(0);
    // The image reaches the plane's right and bottom edges.
    for (int y = 0; y < 600; y += 7) plane(599, y, kWhite, 255, 255);
    for (int x = 0; x < 600; x += 7) plane(x, 599, kWhite, 255, 255);
    for (int y = 484; y <= 486; ++y)
        for (int x = 299; x <= 301; ++x) plane(x, y, kWhite, 255);
    // Scales 0 and 1 shrink the figure to nothing, and 456 to 900 enlarge it past 1:1.
    for (u16 scale : {u16{0}, u16{1}, u16{456}, u16{600}, u16{900}}) {
        for (DrawPlayerHook hook : {draw_player_smooth, draw_player_fast}) {
            fill_room(0);
            place(300, 590, scale, 300, 485, 600, 600);
            redraw_request = 1;
            hook();
            // Whatever the step asks for, the placement scale stays between 1 and kMaxPlayerScale.
            EXPECT_LE(player_placement.scale, kMaxPlayerScale);
            EXPECT_GE(player_placement.scale, 1);
        }
    }
    // Enlarged, the feet point lands where the placement puts it.
    place(300, 590, 600, 1, 1, 3, 3);
    redraw_request = 1;
    draw_player_smooth();
    EXPECT_EQ(view(300, 590), kWhite);
}

TEST_F(PlayerDraw, TheOccluderListIsPaintedOnceBetweenShadowAndFigure) {
    std::string trace = dir_.path() + "/trace.txt";
    ASSERT_TRUE(trace_open(trace.c_str()));
    sprite_pool = engine_pool_base + 14400000;
    // An occluder run over room row 20, columns 8-12: background 0x1111.
    for (int i = 0; i < 40 * 40; ++i) background_pixels[i] = 0x1111;
    std::vector<u8> list;
    put16(list, 1);
    // One run: count 1, then x 8, row 20, kind 0 and five pixels, covering room columns 8-12.
    put16(list, 8), put16(list, 20), list.push_back(0), put16(list, 5);
    std::memcpy(sprite_pool, list.data(), list.size());
    sprite_pool_offsets[4] = 0;
    footprint_colour = 0;
    place(10, 20, 455, 1, 0, 3, 1);
    plane(299, 485, 0, 0, 255);        // shadow only: kept off the occluder
    plane(300, 485, kRed, 255, 255);   // the figure drawn over it
    player_occluder_bank = 4;
    // The picture 0x2222 differs from the background 0x1111, so an occluder pixel reads 0x1111.
    fill_room(0x2222);
    for (int i = 0; i < 40 * 40; ++i) background_pixels[i] = 0x1111;
    draw_player_smooth();
    // The shadow pixel shows the background, so the occluder is painted after the shadow; the red
    // figure is painted after the occluder.
    EXPECT_EQ(view(9, 20), 0x1111);
    EXPECT_EQ(view(10, 20), kRed);
    // The room paints the same list over the player: once is enough.
    draw_occluders_over_player(sprite_pool_offsets[4]);
    EXPECT_EQ(view(10, 20), kRed);
    // Fast drawing never repaints the list.
    fill_room(0x2222);
    for (int i = 0; i < 40 * 40; ++i) background_pixels[i] = 0x1111;
    redraw_request = 1;
    draw_player_fast();
    // The fast path halves 0x2222 under the shadow and leaves the occluder unpainted.
    EXPECT_EQ(view(9, 20), static_cast<u16>((0x2222 >> 1) & 0x7BEF));
    trace_close();
    FILE* f = std::fopen(trace.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[200] = {};
    bool twice = false;
    while (std::fgets(line, sizeof line, f)) twice = twice || std::strstr(line, "occluders 4 twice") != nullptr;
    std::fclose(f);
    EXPECT_TRUE(twice);
}

TEST_F(PlayerDraw, TheTalkingDrawStartsTheHeadEffectsSpeakingLoopPlacedForTheScale) {
    // An all-zero shape; these cases check only whether the table is present.
    static const u8 shape[16] = {};
    static const u8* const table[1] = {shape};
    head_effect_offsets[4][0] = 20;
    head_effect_offsets[4][1] = -10;
    struct Case {
        u8 enable;
        bool shapes;
        u8 mouth;
        u16 scale;
        i8 state, column;
        i32 dx, dy;  // from the feet
    };
    // With enable set and a shape table, mouths 1 to 5 start the loop at state 0, placed by scale.
    // Mouth 0 or 6, enable 0, or no table leave the state at -1.
    for (Case c : {Case{1, true, 3, 455, 0, 10, -300, -485}, Case{1, true, 1, 300, 0, 6, -197 + 1, -319},
                   Case{1, true, 5, 600, 0, 10, -395, -639}, Case{1, true, 0, 455, -1, 0, 0, 0},
                   Case{1, true, 6, 455, -1, 0, 0, 0}, Case{0, true, 3, 455, -1, 0, 0, 0},
                   Case{1, false, 3, 455, -1, 0, 0, 0}}) {
        head_effect.enable = c.enable;
        head_effect.sprite_table = c.shapes ? table : nullptr;
        head_effect.frames_per_cell = 1;
        // Starts each case at state -1, so a start shows as 0.
        head_effect.state = -1;
        head_effect.column = 0;
        room_width = room_height = 800;
        place(500, 700, c.scale, 0, 0, 1, 1);
        player_step.facing = 4;
        mouth_code = c.mouth;
        draw_player_talking(nullptr);
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " mouth " << int(c.mouth));
        EXPECT_EQ(head_effect.state, c.state);
        if (c.state < 0) continue;
        EXPECT_EQ(head_effect.frame, 0);
        EXPECT_EQ(head_effect.row, 4);
        EXPECT_EQ(head_effect.level, 40);
        EXPECT_EQ(head_effect.column, c.column);
        EXPECT_EQ(head_effect.x, 500 + c.dx);
        EXPECT_EQ(head_effect.y, 700 + c.dy);
    }
    // Clears the shared head effect so later tests see it off with no table.
    head_effect = {0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, nullptr};
}

}  // namespace
