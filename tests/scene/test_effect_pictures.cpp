// Golden pictures of the weather and effects, in 5-6-5 and 5-5-5: particle
// groups after a seeded spawn and a few updates, footprints at several
// opacities, an effect animation's frame and the head effect at level 40,
// each drawn into a small room picture and compared pixel for pixel with
// the reference pictures in tests/scene/golden/. Run with ZEF_WRITE_GOLDEN=1
// to write them afresh (and look at them).
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/memory.h"
#include "engine/pixel_convert.h"
#include "engine/random.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "scene/head_effect.h"
#include "scene/particles.h"
#include "scene/player_draw.h"
#include "scene/room_file.h"
#include "scene/sprites.h"
#include "scene/walk.h"
#include "tests/engine/engine_fixture.h"
#include "tools/forge/demo_effects.h"
#include "tools/forge/sprite_file.h"

namespace {

// Both the room picture and every reference picture are this size; read_png_file turns down a file
// of any other size.
constexpr int kWidth = 240, kHeight = 160;

// Widens a display pixel to 0xRRGGBB, putting each channel's bits at the top of its byte and
// leaving the low bits zero. In 5-5-5, 0x7FFF gives 0xF8F8F8; in 5-6-5, 0xFFFF gives 0xF8FCF8. The
// layout comes from rgb555, so this must run after make_room has started the display for the case.
u32 to_rgb(u16 v) {
    u32 r, g, b;
    if (rgb555) {
        r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        return (r << 19) | (g << 11) | (b << 3);
    }
    r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    return (r << 19) | (g << 10) | (b << 3);
}

// A 5-6-5 colour in the display's layout.
u16 display_colour(u16 c565) { return rgb555 ? static_cast<u16>(((c565 >> 1) & 0x7FE0) | (c565 & 31)) : c565; }

// Splits each 0xRRGGBB into three bytes, red first, and writes an 8-bit RGB picture through
// libpng's simplified API. A row stride of 0 means the rows are packed with no gaps. rgb must hold
// kWidth * kHeight pixels.
bool write_png_file(const std::string& path, const std::vector<u32>& rgb) {
    std::vector<u8> bytes(rgb.size() * 3);
    for (size_t i = 0; i < rgb.size(); ++i) {
        bytes[3 * i] = static_cast<u8>(rgb[i] >> 16);
        bytes[3 * i + 1] = static_cast<u8>(rgb[i] >> 8);
        bytes[3 * i + 2] = static_cast<u8>(rgb[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}

// Asks libpng to convert whatever the file holds into 8-bit RGB, refuses any size but the room's,
// and packs each pixel back into 0xRRGGBB so it compares directly with to_rgb's output. rgb is
// only resized after every check has passed.
bool read_png_file(const std::string& path, std::vector<u32>* rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    if (image.width != kWidth || image.height != kHeight) return false;
    std::vector<u8> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    rgb->resize(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < rgb->size(); ++i)
        (*rgb)[i] = (static_cast<u32>(bytes[3 * i]) << 16) | (bytes[3 * i + 1] << 8) | bytes[3 * i + 2];
    return true;
}

class EffectPictures : public test::EngineTest {
   public:
    void SetUp() override { EngineTest::SetUp(); }
    // head_effect_at_level_40 points sprite_table into cells, a member of this fixture, so the
    // pointer is cleared before the fixture goes away and no later test finds it set.
    void TearDown() override {
        head_effect.sprite_table = nullptr;
        EngineTest::TearDown();
    }
    // A fresh room picture on the display: a wall of bands over a floor.
    void make_room(const char* display) {
        // The display is restarted for every case, so the same drawing helpers run once in 5-6-5
        // and once in 5-5-5.
        release_display();
        start_display(display);
        build_blend_tables();
        // From here on, put appends the case's sprite data to an empty pool. Marking every bank
        // offset kNoBank keeps an earlier case's sets out of this one.
        sprite_pool = engine_pool_base + 14400000;
        sprite_pool_end = 0;
        for (u32& o : sprite_pool_offsets) o = kNoBank;
        room_width = kWidth;
        room_height = kHeight;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Rows 0-99 are a wall of 16 by 16 squares, with the grey chosen by the parity of
                // x/16 + y/16: (0,0) gives 0x6B4D and (16,0) gives 0x4208. Rows 100 and below are
                // floor, and every column divisible by 7 is lighter by 0x0841.
                u16 c = y < 100 ? static_cast<u16>(((x / 16 + y / 16) % 2 ? 0x4208 : 0x6B4D))
                                : static_cast<u16>(0x8A22 + (x % 7 == 0 ? 0x0841 : 0));
                // The background and the view picture start out identical, so any pixel that
                // differs after drawing was drawn by the case.
                background_pixels[y * kWidth + x] = room_view_picture[y * kWidth + x] = display_colour(c);
            }
        scroll_x = scroll_y = 0;
        // All effect state is wiped, so nothing spawned or queued by the previous case can reach
        // this picture.
        std::memset(particle_groups, 0, sizeof particle_groups);
        std::memset(particles, 0, sizeof particles);
        std::memset(footprint_sprites, 0, sizeof footprint_sprites);
        particle_group_count = 0;
        reset_effect_rings();
    }
    // Copies data to the end of the pool and returns its offset from sprite_pool; callers add
    // sprite_pool to that offset to get a pointer. Nothing checks how much room the pool has.
    u32 put(const forge::Bytes& data) {
        u32 at = sprite_pool_end;
        std::memcpy(sprite_pool + at, data.data(), data.size());
        sprite_pool_end += static_cast<u32>(data.size());
        return at;
    }

    void particles_after_updates() {
        // Banks 0-3 get disc masks of sizes 2, 4, 6 and 8. The groups below use banks 0, 1 and 3.
        for (int k = 0; k < 4; ++k) particle_sprite_banks[k] = sprite_pool + put(forge::disc_mask_sprite(2 + 2 * k));
        // Builds a group whose spawn area spans the picture's full width and that wraps 10 pixels
        // beyond either side. Every group gets the same colour, converted to the display's layout.
        // The arguments fill, in order, the bank, level, density, stop_min, spawn end row and the
        // drift and fall ranges.
        auto group = [](u8 kind, u8 level, i16 density, i16 stop_min, i16 end_row, i8 dmin, i8 dmax, i8 fmin,
                        i8 fmax) {
            ParticleGroup g{};
            g.colour = display_colour(0x07FF);
            g.bank = kind, g.level = level, g.density = density;
            g.spawn_top = 0, g.stop_min = static_cast<u16>(stop_min), g.spawn_end_row = end_row;
            g.wrap_left = -10, g.wrap_right = kWidth + 10, g.spawn_left = 0, g.spawn_right = kWidth;
            g.drift_min = dmin, g.drift_max = dmax, g.fall_min = fmin, g.fall_max = fmax;
            return g;
        };
        particle_groups[0] = group(0, 80, 2000, 60, 100, -1, 1, 2, 4);
        particle_groups[1] = group(1, 60, 500, 100, 130, -2, 1, 3, 5);
        particle_groups[2] = group(3, 45, 150, 130, 159, -1, 2, 5, 8);
        particle_group_count = 3;
        // Seeding just before the spawn makes the particles' positions the same on every run,
        // which lets the picture match its reference.
        game_srand(7);
        spawn_particles();
        for (int t = 0; t < 6; ++t) {
            // Each update is made due by storing 2 in its tick flag before the call.
            tick_flag_60ms_f.store(2);
            update_particle_groups();
        }
        for (i8 g = 0; g < 3; ++g) draw_particle_group(g);
    }

    void footprints_at_opacities() {
        footprint_colour = display_colour(0x2945);
        // The demo's shapes of level 80, each print further right and fainter.
        forge::Bytes bank = forge::build_demo_footprint_bank();
        const u32 at = put(bank);
        for (int foot = 0; foot < 2; ++foot) {
            u32 offset = 0;
            // Reads the 4-byte offset of this foot's shape from the bank's table at byte 2 + 4 *
            // (8 * 2 + foot), which is byte 66 for foot 0 and byte 70 for foot 1. The offset is
            // read in host byte order.
            std::memcpy(&offset, bank.data() + 2 + 4 * (8 * 2 + foot), 4);
            footprint_sprites[80][4][foot] = sprite_pool + at + offset;
        }
        // The prints alternate feet and move 50 pixels right each time: x is -200, -150, -100 and
        // -50, and y is -280 or -274. Stored as u16, these wrap around, so -200 becomes 65336.
        const i8 opacities[] = {100, 70, 40, 15};
        // With the tail at 0 and the head moved to each slot as it is written, the ring ends up
        // holding slots 0 to 3.
        footprint_tail = 0;
        for (int i = 0; i < 4; ++i) {
            // The frame box's top-left, left of and above the picture: the prints
            // are cut to it.
            footprints[i] = {80, 4, static_cast<u8>(i % 2), opacities[i], static_cast<u16>(-200 + 50 * i),
                             static_cast<u16>(-280 + (i % 2) * 6)};
            footprint_head = static_cast<u16>(i);
        }
        draw_footprints();
    }

    void effect_frame() {
        // A blended glow and an opaque bar in one frame.
        forge::SpriteFrame frame;
        // The frame box runs from x 60 to 179 and over rows 40-99. That covers both the glow (x
        // 60-119, rows 40-99) and the bar (x 130-179, rows 60-69).
        frame.x = 60, frame.width = 120, frame.top = 40, frame.last_row = 99;
        for (u16 r = 0; r < 60; ++r) {
            forge::SpriteRun glow;
            glow.x = 60, glow.y = static_cast<u16>(40 + r), glow.kind = 1;
            for (u16 c = 0; c < 60; ++c) {
                // Alpha falls with the squared distance from the run's centre at (30,30): 255 at
                // the centre and (900 - d2) * 255 / 900 elsewhere. For example, d2 = 450 gives
                // 127. Alpha is 0 at a distance of 30 or more.
                int dx = c - 30, dy = r - 30, d2 = dx * dx + dy * dy;
                glow.colours.push_back(0xFFE0);
                glow.alphas.push_back(static_cast<u8>(d2 >= 900 ? 0 : (900 - d2) * 255 / 900));
            }
            frame.runs.push_back(glow);
        }
        for (u16 r = 60; r < 70; ++r) {
            forge::SpriteRun bar;
            // The bar runs set only colours and keep the default kind, unlike the glow's kind 1
            // runs, which carry alphas.
            bar.x = 130, bar.y = r, bar.colours.assign(50, 0xF81F);
            frame.runs.push_back(bar);
        }
        // The set holds a frame with no runs followed by the real frame, so the frame that is
        // drawn is index 1.
        forge::SpriteFrame blank = frame;
        blank.runs.clear();
        u32 bank = put(forge::build_sprite_set({blank, frame}));
        // Colours are written in 5-6-5. For a 5-5-5 display they are converted in place, over the
        // set's bytes from bank to the pool's end.
        if (rgb555) convert_sprite_set_to_555(sprite_pool, bank, sprite_pool_end - bank);
        // Setting bank 9's offset to this set is what lets add_effect_anim(9, ...) find it.
        sprite_pool_offsets[9] = bank;
        ASSERT_TRUE(add_effect_anim(9, 1, 1, 1));
        draw_effect_anims();
    }

    void head_effect_at_level_40() {
        // The demo's puff shape of scale column 10, strongest.
        shape = put(forge::soft_ellipse_mask(30, 30, 28, 22, 230));
        // Every one of the 88 * 64 cells points at the same shape, so the row, column and frame
        // chosen below all draw this puff. frames_per_cell is set to match the table's size.
        cells.assign(88u * 64u, sprite_pool + shape);
        head_effect.sprite_table = cells.data();
        head_effect.frames_per_cell = 64;
        head_effect.colour = display_colour(0xFFFF);
        head_effect.state = 1;
        head_effect.frame = 50;
        head_effect.row = 3;
        head_effect.column = 10;
        head_effect.level = 40;
        head_effect.x = 90;
        head_effect.y = 50;
        draw_head_effect();
    }

    // cells is the table that head_effect reads, so it must live as long as the drawing does;
    // TearDown clears the pointer into it.
    u32 shape = 0;
    std::vector<const u8*> cells;
};

TEST_F(EffectPictures, EveryPictureMatchesItsReference) {
    // Only the first character is checked, so any value that begins with 1 rewrites the
    // references.
    const char* write = std::getenv("ZEF_WRITE_GOLDEN");
    struct Case {
        const char* name;
        void (EffectPictures::*draw)();
    };
    const Case cases[] = {
        {"particles", &EffectPictures::particles_after_updates},
        {"footprints", &EffectPictures::footprints_at_opacities},
        {"effect_frame", &EffectPictures::effect_frame},
        {"head_effect", &EffectPictures::head_effect_at_level_40},
    };
    for (const char* display : {"565", "555"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + display);
            make_room(display);
            // The snapshot lets the loop below count changed pixels. A case that drew almost
            // nothing fails even when its reference matches.
            std::vector<u16> before(room_view_picture, room_view_picture + kWidth * kHeight);
            (this->*c.draw)();
            std::vector<u32> rgb(static_cast<size_t>(kWidth) * kHeight);
            size_t changed = 0;
            for (size_t i = 0; i < rgb.size(); ++i) {
                rgb[i] = to_rgb(room_view_picture[i]);
                changed += room_view_picture[i] != before[i];
            }
            EXPECT_GT(changed, 100u) << "the case drew next to nothing";
            std::string path = std::string(ZEF_GOLDEN_DIR) + "/effects_" + c.name + "_" + display + ".png";
            if (write && *write == '1') {
                ASSERT_TRUE(write_png_file(path, rgb)) << path;
                // A writing run skips the comparison and passes once every picture has been
                // written.
                continue;
            }
            std::vector<u32> expected;
            ASSERT_TRUE(read_png_file(path, &expected)) << path;
            size_t differ = 0, first = 0;
            for (size_t i = 0; i < rgb.size(); ++i)
                if (rgb[i] != expected[i] && differ++ == 0) first = i;
            EXPECT_EQ(differ, 0u) << path << ": first at " << first % kWidth << "," << first / kWidth;
        }
    }
}

}  // namespace
