// Particle groups, footprints and effect animations: spawning, updating on
// their ticks, the rings, and what they draw and blit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "scene/particles.h"
#include "scene/player_draw.h"
#include "scene/room_file.h"
#include "scene/sprites.h"
#include "tests/engine/engine_fixture.h"
#include "tools/forge/sprite_file.h"

namespace {

using forge::Bytes;

// Two distinct per-pixel patterns, one for the working room picture and one for the background, so
// a test can tell a pixel left alone (work_at) from one restored by an erase (background_at); for
// example (20, 20) gives 0x8000 + 1780 + 60 in the work picture.
u16 work_at(int x, int y) { return static_cast<u16>(0x8000 + y * 89 + x * 3); }
u16 background_at(int x, int y) { return static_cast<u16>(0x1000 + y * 97 + x); }

// Fixture shared by all effect tests: a 1200 × 700 room whose work and background pictures hold
// the two patterns, an empty sprite pool, zeroed particle and footprint state, empty effect rings,
// every tick flag idle, and a fresh trace file that trace() reads back.
class Effects : public test::EngineTest {
   protected:
    void SetUp() override {
        EngineTest::SetUp();
        start_display("565");
        build_blend_tables();
        // Sprites go into a region of the engine pool that put() fills from offset 0, and every
        // bank offset starts as kNoBank, so the only banks loaded are the ones a test stores.
        sprite_pool = engine_pool_base + 14400000;
        sprite_pool_end = 0;
        for (u32& o : sprite_pool_offsets) o = kNoBank;
        room_width = 1200;
        room_height = 700;
        for (int y = 0; y < room_height; ++y)
            for (int x = 0; x < room_width; ++x) {
                background_pixels[y * room_width + x] = background_at(x, y);
                room_view_picture[y * room_width + x] = work_at(x, y);
            }
        // With no scroll, room and screen columns agree and a screen row is the room row plus 84,
        // which the blit checks rely on.
        scroll_x = scroll_y = 0;
        clear_back_buffer(1);
        frame_dirty = 0;
        std::memset(particle_groups, 0, sizeof particle_groups);
        std::memset(particles, 0, sizeof particles);
        std::memset(particle_sprite_banks, 0, sizeof particle_sprite_banks);
        std::memset(footprint_sprites, 0, sizeof footprint_sprites);
        particle_group_count = 0;
        reset_effect_rings();
        particles_changed = footprints_changed = effect_anims_changed = 0;
        // A flag holding 1 is idle: an update runs only after tick() stores 2 and then sets it
        // back to 1, so no pass runs until a test asks for one.
        for (TickFlag* f : {&tick_flag_60ms_d, &tick_flag_60ms_e, &tick_flag_60ms_f, &tick_flag_80ms_b}) f->store(1);
        trace_path = dir_.path() + "/trace.txt";
        ASSERT_TRUE(trace_open(trace_path.c_str()));
    }
    void TearDown() override {
        trace_close();
        EngineTest::TearDown();
    }
    // Copies built sprite bytes to the end of the pool and returns the offset where they start;
    // calls lay data end to end, so the first one returns 0.
    u32 put(const Bytes& data) {
        u32 at = sprite_pool_end;
        std::memcpy(sprite_pool + at, data.data(), data.size());
        sprite_pool_end += static_cast<u32>(data.size());
        return at;
    }
    u16 view(int x, int y) const { return room_view_picture[y * room_width + x]; }
    // Closes the trace to flush it, reads it line by line without line endings, then reopens it
    // empty, so a call also clears the log before the next step, which the refusal cases rely on.
    std::vector<std::string> trace() {
        trace_close();
        std::vector<std::string> lines;
        FILE* f = std::fopen(trace_path.c_str(), "r");
        char buffer[256];
        while (f && std::fgets(buffer, sizeof buffer, f)) {
            std::string line(buffer);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            lines.push_back(line);
        }
        if (f) std::fclose(f);
        trace_open(trace_path.c_str());
        return lines;
    }
    // A group spawning six particles: cells of 100 at rows 0 and 100,
    // columns 0, 100 and 200; stop lines 100 .. 249.
    static ParticleGroup six_cell_group() {
        // A column is used only while its whole cell ends at or before spawn_right (200 + 100 ≤
        // 350, but 300 + 100 is not), and a row likewise before spawn_end_row (100 + 100 ≤ 250),
        // giving 3 × 2 = 6 cells.
        ParticleGroup g{};
        g.colour = 0x07FF;
        g.bank = 1;
        g.level = 60;
        g.density = 100;
        g.spawn_top = 0;
        g.stop_min = 100;
        g.spawn_end_row = 250;
        g.wrap_left = -20;
        g.wrap_right = 1100;
        g.spawn_left = 0;
        g.spawn_right = 350;
        g.drift_min = -2;
        g.drift_max = 1;
        g.fall_min = 2;
        g.fall_max = 5;
        return g;
    }
    std::string trace_path;
};

// Marks a flag due; the next matching update consumes it.
void tick(TickFlag& flag) { flag.store(2); }

// ---- Particles ----

TEST_F(Effects, SpawningFillsTheJitteredGridWithRandomNumbersInOrder) {
    // For each particle in row-major cell order, spawning draws the x then y offset within the
    // cell, then drift and fall from their limits (max − min + 1 values, so -2 + rand % 4), then a
    // stop line only when stop_min lies below spawn_end_row; after a group's particles it draws
    // the group drift, and group 1 continues the same sequence.
    particle_groups[0] = six_cell_group();
    particle_groups[1] = six_cell_group();
    particle_groups[1].stop_min = 300;  // above the spawn end row: no random stop line
    particle_group_count = 2;
    game_srand(77);
    spawn_particles();

    // Reseeding with the same 77 replays the sequence, so the expected values are drawn in the
    // order spawning used.
    game_srand(77);
    for (int g = 0; g < 2; ++g) {
        ASSERT_EQ(particle_groups[g].count, 6);
        int n = 0;
        for (int y0 : {0, 100})
            for (int x0 : {0, 100, 200}) {
                const Particle& p = particles[g][n++];
                SCOPED_TRACE(testing::Message() << "group " << g << " particle " << n - 1);
                EXPECT_EQ(p.x, x0 + game_rand() % 100);
                EXPECT_EQ(p.y, y0 + game_rand() % 100);
                EXPECT_EQ(p.previous_x, p.x);
                EXPECT_EQ(p.previous_y, p.y);
                EXPECT_EQ(p.drift, -2 + game_rand() % 4);
                EXPECT_EQ(p.fall, 2 + game_rand() % 4);
                // The stop line spans stop_min .. spawn_end_row − 1, 150 values for 100 and 250;
                // group 1 takes its 300 without a draw.
                EXPECT_EQ(p.stop_line, g == 0 ? 100 + game_rand() % 150 : 300);
                EXPECT_EQ(p.bank, 1);
                EXPECT_EQ(p.level, 60);
                EXPECT_EQ(p.previous_level, 60);
            }
        // The group fall is set to fall_max.
        EXPECT_EQ(particle_groups[g].fall, 5);
        EXPECT_EQ(particle_groups[g].drift, -2 + game_rand() % 4);
    }
    // One trace line per group: the index and the number spawned.
    EXPECT_EQ(trace(), (std::vector<std::string>{"particles 0 6", "particles 1 6"}));
}

// Each case spoils group 0 in one way; its count is preset to 12 to show that a refusal clears it
// to 0, and group 1 still spawning shows that a refusal does not end the pass.
TEST_F(Effects, DescriptorsThatCannotSpawnAreRefusedAndTheOthersSpawn) {
    struct Case {
        const char* what;
        void (*spoil)(ParticleGroup&);
    };
    // The last case uses spacing 10, giving columns 0 .. 390 (40) by rows 0 .. 290 (30): 1200
    // cells.
    const Case cases[] = {
        {"density 0", [](ParticleGroup& g) { g.density = 0; }},
        {"negative density", [](ParticleGroup& g) { g.density = -4; }},
        {"density past one pixel", [](ParticleGroup& g) { g.density = 32000; }},
        {"spawn right at spawn left", [](ParticleGroup& g) { g.spawn_right = g.spawn_left; }},
        {"drift max below min", [](ParticleGroup& g) { g.drift_max = -3; }},
        {"fall max below min", [](ParticleGroup& g) { g.fall_max = 1; }},
        {"bank past the four kinds", [](ParticleGroup& g) { g.bank = 4; }},
        {"more than 1000 cells", [](ParticleGroup& g) { g.density = 10000, g.spawn_right = 400, g.spawn_end_row = 300; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        particle_groups[0] = six_cell_group();
        c.spoil(particle_groups[0]);
        particle_groups[0].count = 12;
        particle_groups[1] = six_cell_group();
        particle_group_count = 2;
        // Empties the trace so only this spawn's lines are compared.
        trace();
        spawn_particles();
        EXPECT_EQ(particle_groups[0].count, 0);
        EXPECT_EQ(particle_groups[1].count, 6);
        EXPECT_EQ(trace(), (std::vector<std::string>{"particles 0 refused", "particles 1 6"}));
    }
    // 1050 cells are refused, exactly 1000 spawn; equal limits (bytes 255: -1) are kept.
    ParticleGroup g = six_cell_group();
    g.density = 10000;      // spacing 10
    g.spawn_right = 501;    // columns 0 .. 490: 50
    g.spawn_end_row = 210;  // rows 0 .. 200: 21
    particle_groups[0] = g;
    // 50 columns × 21 rows = 1050, above 1000, so nothing spawns and the count stays 0.
    spawn_particles();
    EXPECT_EQ(particle_groups[0].count, 0);
    particle_groups[0].spawn_end_row = 209;  // rows 0 .. 190: 20
    particle_groups[0].drift_min = particle_groups[0].drift_max = static_cast<i8>(255);
    spawn_particles();
    EXPECT_EQ(particle_groups[0].count, 1000);
    // With equal limits the range holds one value, so the last particle and the group drift both
    // get -1.
    EXPECT_EQ(particles[0][999].drift, -1);
    EXPECT_EQ(particle_groups[0].drift, -1);
}

// y is compared as signed, so 0xFFFE is -2 and sorts first, then 3, 10 and 40; the sort is stable,
// so the two 10s (indices 1, 4) and the two 40s (0, 3) keep their order, which x, set to each
// index, records.
TEST_F(Effects, SortingOrdersBySignedYAndKeepsEqualOnesInOrder) {
    particle_group_count = 1;
    particle_groups[0].count = 6;
    const u16 ys[6] = {40, 10, 0xFFFE, 40, 10, 3};
    for (int i = 0; i < 6; ++i) particles[0][i].y = ys[i], particles[0][i].x = static_cast<u16>(i);
    sort_particles_by_y();
    const u16 want_x[6] = {2, 5, 1, 4, 0, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(particles[0][i].x, want_x[i]) << i;
}

// A due pass moves each particle by its own drift and fall plus the group's (here 1 and 4); one
// below its stop line keeps still and loses 20 level, one at level 0 restarts on spawn_top at a
// random column spawn_left .. spawn_right − 1 with the group level, and one outside wrap_left ..
// wrap_right goes to the other edge.
TEST_F(Effects, UpdateRulesFadeRestartWrapAndMove) {
    ParticleGroup g = six_cell_group();
    g.count = 7;
    g.drift = 1;
    g.fall = 4;
    g.wrap_left = 0;
    g.wrap_right = 1000;
    g.spawn_left = 100;
    g.spawn_right = 300;
    g.spawn_top = 5;
    particle_groups[0] = g;
    particle_groups[1] = g;
    particle_groups[1].spawn_right = 100;  // restarts at spawn left
    particle_groups[1].count = 1;
    particle_group_count = 2;
    struct Case {
        const char* what;
        Particle before;
        u8 level;
        u16 x, y, previous_x, previous_y;
    };
    auto make = [](u8 level, u16 x, u16 y, i8 drift, i8 fall, u16 stop) {
        Particle p{};
        p.bank = 1, p.level = level, p.x = x, p.y = y, p.previous_x = 1, p.previous_y = 1;
        p.drift = drift, p.fall = fall, p.stop_line = stop;
        return p;
    };
    game_srand(5);
    int restart_x = 100 + game_rand() % 200;  // the one restart draws first
    // Worked cases: on the stop line x = 400 − 3 + 1 = 398 and y = 300 + 2 + 4 = 306; x 0xFFFF is
    // −1, left of wrap_left 0, so it goes to 1000 while y still moves to 56; 1001 goes to 0; y
    // 0xFFF0 is −16, above the stop line, so it moves to −11 (0xFFF5); wrapped and restarted
    // particles get a previous place equal to their new one.
    const Case cases[] = {
        {"below the stop line it fades", make(50, 400, 301, 2, 3, 300), 30, 400, 301, 400, 301},
        {"level 20 reaches 0", make(20, 400, 301, 2, 3, 300), 0, 400, 301, 400, 301},
        {"level 0 restarts", make(0, 400, 301, 2, 3, 300), 60, static_cast<u16>(restart_x), 5,
         static_cast<u16>(restart_x), 5},
        {"on the stop line it moves", make(60, 400, 300, -3, 2, 300), 60, 398, 306, 400, 300},
        {"left of column 0 wraps right", make(60, 0xFFFF, 50, -3, 2, 300), 60, 1000, 56, 1000, 50},
        {"right of the wrap wraps left", make(60, 1001, 50, 2, 2, 300), 60, 0, 56, 0, 50},
        {"a negative y moves down", make(60, 10, 0xFFF0, 0, 1, 300), 60, 11, 0xFFF5, 10, 0xFFF0},
    };
    for (int i = 0; i < 7; ++i) particles[0][i] = cases[i].before;
    // Group 1's spawn range has no width, so its restart takes column 100.
    particles[1][0] = make(0, 400, 301, 0, 0, 300);

    update_particle_groups();  // not due: nothing happens
    EXPECT_EQ(particles[0][0].level, 50);
    EXPECT_EQ(particles_changed, 0);

    // Reseeding makes the restart's draw equal restart_x.
    game_srand(5);
    tick(tick_flag_60ms_f);
    update_particle_groups();
    for (int i = 0; i < 7; ++i) {
        const Case& c = cases[i];
        const Particle& p = particles[0][i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(p.level, c.level);
        EXPECT_EQ(p.previous_level, c.before.level);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(p.previous_x, c.previous_x);
        EXPECT_EQ(p.previous_y, c.previous_y);
    }
    EXPECT_EQ(particles[1][0].x, 100);
    EXPECT_EQ(particles[1][0].y, 5);
    EXPECT_EQ(particles_changed, 1);
    // The pass consumed the flag.
    EXPECT_EQ(tick_flag_60ms_f.load(), 1);
}

TEST_F(Effects, TheGroupsDriftStaysWithinItsLimits) {
    particle_group_count = 2;
    for (int g = 0; g < 2; ++g) {
        particle_groups[g] = six_cell_group();
        particle_groups[g].count = 1;
        // A stop line of 0xFFFF keeps the lone particle from being past its stop line, so only the
        // group drift is under test.
        particles[g][0].stop_line = 0xFFFF;
    }
    // The group drift steps by −1, 0 or +1 per pass and is held within drift_min .. drift_max; 400
    // passes must visit all six values −3 .. 2, while equal limits pin group 1 at −1.
    particle_groups[0].drift_min = -3, particle_groups[0].drift_max = 2, particle_groups[0].drift = 2;
    particle_groups[1].drift_min = particle_groups[1].drift_max = particle_groups[1].drift = -1;
    game_srand(1);
    bool seen[6] = {};
    for (int t = 0; t < 400; ++t) {
        tick(tick_flag_60ms_f);
        update_particle_groups();
        int d = particle_groups[0].drift;
        ASSERT_GE(d, -3);
        ASSERT_LE(d, 2);
        seen[d + 3] = true;
        ASSERT_EQ(particle_groups[1].drift, -1);
    }
    for (bool s : seen) EXPECT_TRUE(s);
}

TEST_F(Effects, EmptyOverfullAndOutOfRangeGroupsAndKindsAreSkipped) {
    Bytes dot = forge::build_mask_sprite(0, 0, 0, 0, {{0, 0, {255}}});
    particle_sprite_banks[1] = sprite_pool + put(dot);
    particle_group_count = 3;
    for (int g = 0; g < 3; ++g) particle_groups[g] = six_cell_group();
    particle_groups[0].count = 0;
    particle_groups[1].count = -1;  // thinned to nothing: "last particle" -1
    particle_groups[2].count = 1200;
    // Only the first kParticlesPerGroup particles of the overfull group are updated.
    for (int i = 0; i < kParticlesPerGroup; ++i) {
        particles[2][i].bank = 1;
        particles[2][i].stop_line = 0xFFFF;
        particles[2][i].x = 10, particles[2][i].y = 10, particles[2][i].fall = 5;
    }
    particles[0][0].y = 7;
    particles[3][0].level = 33;
    game_srand(3);
    tick(tick_flag_60ms_f);
    update_particle_groups();
    // Groups with count 0 or −1 are skipped, so this particle keeps y 7.
    EXPECT_EQ(particles[0][0].y, 7);
    // 10 + fall 5 + group fall 0 (the group never spawned) = 15, so the last of the 1000 moved.
    EXPECT_EQ(particles[2][999].y, 15);
    EXPECT_EQ(particles[3][0].previous_level, 0);  // the row past the 1000th is untouched
    game_srand(3);
    int drift = particle_groups[2].drift;  // one draw for the one live group
    // From drift 0 the step is rand % 3 − 1, clamped to −2 .. 1.
    EXPECT_EQ(drift, std::min<int>(1, std::max<int>(-2, 0 + game_rand() % 3 - 1)));

    // Drawing: groups outside 0 .. count - 1 draw nothing; a bad or unloaded kind is skipped.
    particle_groups[2].count = 2;
    // Particle 0 names bank 5, past the four kinds, and particle 1 names bank 2, which has no
    // sprite; groups −1 and 3 lie outside 0 .. 2 and group 0 is empty, so no call draws.
    particles[2][0] = particles[2][1] = Particle{};
    particles[2][0].bank = 5, particles[2][0].x = 20, particles[2][0].y = 20;
    particles[2][1].bank = 2, particles[2][1].x = 21, particles[2][1].y = 20, particles[2][1].level = 100;
    particles[2][1].previous_x = 21, particles[2][1].previous_y = 20;
    for (i8 g : {static_cast<i8>(-1), static_cast<i8>(3), static_cast<i8>(0), static_cast<i8>(2)}) draw_particle_group(g);
    // Erasing skips the same particles, so both pixels keep their work values rather than the
    // background.
    erase_particles();
    EXPECT_EQ(view(20, 20), work_at(20, 20));
    EXPECT_EQ(view(21, 20), work_at(21, 20));
    particles[2][1].bank = 1;
    draw_particle_group(2);
    // At level 100 the full-mask dot shows the group colour exactly.
    EXPECT_EQ(view(21, 20), 0x07FF);
    erase_particles();
    EXPECT_EQ(view(21, 20), background_at(21, 20));
}

TEST_F(Effects, AParticlesBlitCoversItsOldAndNewBoxThenTheNewPlaceIsThePrevious) {
    particle_group_count = 1;
    particle_groups[0] = six_cell_group();
    particle_groups[0].count = 1;
    Particle& p = particles[0][0];
    // Moved 10 right and 8 down while fading from 60 to 40.
    p.x = 210, p.previous_x = 200, p.y = 108, p.previous_y = 100, p.level = 40, p.previous_level = 60;
    scroll_x = 100, scroll_y = 50;
    // Every pixel is white, so the blitted area stands out against the zero bytes outside it.
    for (int i = 0; i < room_width * room_height; ++i) room_view_picture[i] = 0xFFFF;
    // The box joins the old and new places, each reaching 15 pixels past its corner: columns 200
    // .. 210 + 15 and rows 100 .. 108 + 15; previous x, y and level then take the current ones, so
    // the next box starts here.
    blit_particles();
    EXPECT_EQ(p.previous_x, 210);
    EXPECT_EQ(p.previous_y, 108);
    EXPECT_EQ(p.previous_level, 40);
    // Columns 200 .. 225 and rows 100 .. 123 of the room: screen columns
    // 100 .. 125, rows 84 + 50 .. 84 + 73.
    const std::vector<u8> white = expected_pixels(room_view_picture, 26);
    const std::vector<u8> black(2, 0);
    // Screen column is room x − scroll x (200 − 100 = 100) and screen row is room y − scroll y +
    // 84 (100 − 50 + 84 = 134, through 157); the rows just outside and the columns either side
    // stay zero.
    for (int row = 133; row <= 158; ++row) {
        SCOPED_TRACE(row);
        bool inside = row >= 134 && row <= 157;
        // back_row gives two bytes per pixel, hence 52 for 26.
        EXPECT_EQ(back_row(row, 100, 26), inside ? white : std::vector<u8>(52, 0));
        EXPECT_EQ(back_row(row, 99, 1), black);
        EXPECT_EQ(back_row(row, 126, 1), black);
    }
}

// ---- Footprints ----

Footprint print(i8 opacity, u16 x = 10, u16 y = 10, u8 level = 50, u8 facing = 2, u8 foot = 0) {
    // Fields go in order level, facing, foot, opacity, x, y; the defaults make a print at (10, 10)
    // with level 50, facing 2 and foot 0.
    return Footprint{level, facing, foot, opacity, x, y};
}

// A due pass lowers the opacity of every entry from tail to head by one, then moves the tail past
// entries now below 0, stopping at the first one still 0 or more even when later ones are below;
// the ring wraps from 99 to 0, and when it empties the tail becomes −1 and "footprints empty" is
// traced.
TEST_F(Effects, FootprintsFadeAndTheTailPassesTheDroppedOnes) {
    struct Case {
        const char* what;
        u16 head;
        i16 tail;
        std::vector<std::pair<int, i8>> entries;  // index, opacity before the tick
        i16 tail_after;
    };
    const Case cases[] = {
        {"one at 0 is dropped, the next at 1 stays", 5, 3, {{3, 0}, {4, 1}, {5, 50}}, 4},
        {"two at 0 are dropped", 5, 3, {{3, 0}, {4, 0}, {5, 50}}, 5},
        {"the tail stays while its entry is 0 or more", 5, 3, {{3, 1}, {4, 0}, {5, 50}}, 3},
        {"the wrapped tail passes 99 and goes on at 0", 1, 98, {{98, 0}, {99, 0}, {0, 0}, {1, 7}}, 1},
        {"the wrapped tail stops before 99", 1, 98, {{98, 0}, {99, 3}, {0, 0}, {1, 7}}, 99},
        {"a wrapped ring empties", 1, 98, {{98, 0}, {99, 0}, {0, 0}, {1, 0}}, -1},
        {"a plain ring empties", 5, 4, {{4, 0}, {5, 0}}, -1},
        {"a single entry empties", 0, 0, {{0, 0}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the trace left by the previous case.
        trace();
        footprint_head = c.head;
        footprint_tail = c.tail;
        for (auto [i, o] : c.entries) footprints[i] = print(o);
        footprints_changed = 0;
        tick(tick_flag_60ms_d);
        tick_footprints();
        EXPECT_EQ(footprint_tail, c.tail_after);
        for (auto [i, o] : c.entries) EXPECT_EQ(footprints[i].opacity, o - 1) << i;
        EXPECT_EQ(footprints_changed, 1);
        EXPECT_EQ(tick_flag_60ms_d.load(), 1);
        bool emptied = c.tail_after == -1;
        std::vector<std::string> lines = trace();
        // The empty line appears only when the ring empties.
        EXPECT_EQ(!lines.empty() && lines.back() == "footprints empty", emptied);
    }
    // Made at 100, dropped on the 101st fade; an empty ring only takes the tick.
    reset_effect_rings();
    footprint_head = footprint_tail = 0;
    footprints[0] = print(100);
    for (int t = 1; t <= 101; ++t) {
        tick(tick_flag_60ms_d);
        tick_footprints();
        ASSERT_EQ(footprint_tail, t == 101 ? -1 : 0) << t;
    }
    footprints_changed = 0;
    tick(tick_flag_60ms_d);
    tick_footprints();
    EXPECT_EQ(footprints_changed, 0);
    EXPECT_EQ(tick_flag_60ms_d.load(), 1);
}

TEST_F(Effects, AWrappedRingDrawsFromEntryZeroThenFromTheTail) {
    // Two half-opacity footprints on the same pixel, with different shapes:
    // the one drawn last shows more.
    footprint_colour = 0xF800;
    // Two one-pixel shapes, one with a full (255) mask and one with a half (128) mask.
    const u8* a = sprite_pool + put(forge::build_mask_sprite(0, 0, 0, 0, {{0, 0, {255}}}));
    const u8* b = sprite_pool + put(forge::build_mask_sprite(0, 0, 0, 0, {{0, 0, {128}}}));
    footprint_sprites[50][2][0] = a;
    footprint_sprites[50][2][1] = b;
    // Head 0 with tail 99 is a wrapped ring of entries 99 and 0; entry 0 is drawn first and entry
    // 99 last.
    footprint_head = 0;
    footprint_tail = 99;
    footprints[99] = print(50, 10, 10, 50, 2, 0);  // the older, drawn last
    footprints[0] = print(50, 10, 10, 50, 2, 1);
    draw_footprints();
    u16 got = view(10, 10);

    // Replays both orders by hand from the work value: b then a matches and a then b differs, so
    // the pixel shows which order was used.
    room_view_picture[10 * room_width + 10] = work_at(10, 10);
    draw_mask_sprite(b, 0xF800, 50, 10, 10);
    draw_mask_sprite(a, 0xF800, 50, 10, 10);
    EXPECT_EQ(got, view(10, 10));
    room_view_picture[10 * room_width + 10] = work_at(10, 10);
    draw_mask_sprite(a, 0xF800, 50, 10, 10);
    draw_mask_sprite(b, 0xF800, 50, 10, 10);
    EXPECT_NE(got, view(10, 10));

    // Erasing the ring puts the background back.
    erase_footprints();
    EXPECT_EQ(view(10, 10), background_at(10, 10));
}

// Skipped are level 0 and 101, facing 8, foot 2, and a combination whose shape is null; every
// other slot holds the dot.
TEST_F(Effects, FootprintsWithBadFieldsOrNoShapeAreSkipped) {
    footprint_colour = 0xF800;
    const u8* dot = sprite_pool + put(forge::build_mask_sprite(0, 0, 0, 0, {{0, 0, {255}}}));
    for (auto& level : footprint_sprites)
        for (auto& facing : level)
            for (auto& foot : facing) foot = dot;
    footprint_sprites[30][1][1] = nullptr;
    const Footprint bad[] = {print(100, 5, 5, 0), print(100, 6, 5, 101), print(100, 7, 5, 50, 8),
                             print(100, 8, 5, 50, 2, 2), print(100, 9, 5, 30, 1, 1)};
    // Tail 0 to head 4 covers the five bad entries.
    footprint_tail = 0;
    footprint_head = 4;
    std::memcpy(footprints, bad, sizeof bad);
    draw_footprints();
    blit_footprints();
    for (int x = 5; x <= 9; ++x) EXPECT_EQ(view(x, 5), work_at(x, 5)) << x;
    // Skipped prints add no box to blit, so frame_dirty stays 0.
    EXPECT_EQ(frame_dirty, 0u);
    // The same place and level with foot 0 finds a shape and draws at opacity 100.
    footprints[4] = print(100, 9, 5, 30, 1, 0);
    draw_footprints();
    EXPECT_EQ(view(9, 5), 0xF800);
}

// A print's place is the top-left of the player's frame box, which lies left
// of column 0 near the room's left edge: the place is signed, and the print
// is drawn, erased and blitted cut to the room.
TEST_F(Effects, FootprintsLeftOfTheRoomsEdgeAreDrawnCut) {
    footprint_colour = 0xF800;
    // One row of 50 full mask values.
    const u8* bar = sprite_pool + put(forge::build_mask_sprite(0, 49, 0, 0, {{0, 0, std::vector<u8>(50, 255)}}));
    footprint_sprites[50][2][0] = bar;
    footprint_head = 0;
    footprint_tail = 0;
    // x −30 held as u16: the row covers room columns −30 .. 19, and only 0 .. 19 are drawn.
    footprints[0] = print(100, static_cast<u16>(-30), 20);
    draw_footprints();
    for (int x = 0; x < 20; ++x) ASSERT_EQ(view(x, 20), 0xF800) << x;
    EXPECT_EQ(view(20, 20), work_at(20, 20));
    EXPECT_EQ(view(0, 21), work_at(0, 21));
    blit_footprints();
    // With no scroll, screen row 84 + 20 gets the 20 drawn pixels.
    EXPECT_EQ(back_row(84 + 20, 0, 20), expected_pixels(&room_view_picture[20 * 1200], 20));
    erase_footprints();
    for (int x = 0; x < 20; ++x) ASSERT_EQ(view(x, 20), background_at(x, 20)) << x;
    // The cut print raised no error box.
    EXPECT_TRUE(boxes().empty());
}

// ---- Effect animations ----

class EffectRing : public Effects {
   protected:
    // Bank 7 gets 12 one-pixel frames, frame f being colour 0x001F at (40 + f, 30), so the pixel
    // drawn shows which frame it was; valid frames are 0 .. 11.
    void SetUp() override {
        Effects::SetUp();
        std::vector<forge::SpriteFrame> frames;
        for (u16 f = 0; f < 12; ++f) {
            forge::SpriteFrame fr;
            fr.x = static_cast<u16>(40 + f), fr.width = 1, fr.top = 30, fr.last_row = 30;
            forge::SpriteRun run;
            run.x = fr.x, run.y = 30, run.kind = 0, run.colours = {0x001F};
            fr.runs = {run};
            frames.push_back(fr);
        }
        // Storing bank 7's offset marks it loaded; bank 8 stays kNoBank.
        sprite_pool_offsets[7] = put(forge::build_sprite_set(frames));
    }
    // Frames of the live entries from tail round to head, wrapping at kEffectAnims; empty when the
    // tail is negative.
    std::vector<u16> live_frames() {
        std::vector<u16> out;
        if (effect_anim_tail < 0) return out;
        for (int i = effect_anim_tail;; i = (i + 1) % kEffectAnims) {
            out.push_back(effect_anims[i].frame);
            if (i == effect_anim_head) break;
        }
        return out;
    }
};

TEST_F(EffectRing, ModesAdvanceOnTheirOwnTicksAndFinishedOnesAreDropped) {
    // Arguments are bank, mode, first frame and last frame; the first entry sets head and tail to
    // 0.
    ASSERT_TRUE(add_effect_anim(7, 1, 0, 2));
    EXPECT_EQ(effect_anim_head, 0);
    EXPECT_EQ(effect_anim_tail, 0);
    ASSERT_TRUE(add_effect_anim(7, 2, 4, 4));  // finished when added
    ASSERT_TRUE(add_effect_anim(7, 2, 9, 11));
    EXPECT_EQ(live_frames(), (std::vector<u16>{0, 4, 9}));

    // The 80 ms tick advances mode 2 entries below their last frame (9 to 10); the finished entry
    // at 4 is not dropped while the unfinished one at the tail is ahead of it.
    tick(tick_flag_80ms_b);
    update_effect_anims();
    EXPECT_EQ(live_frames(), (std::vector<u16>{0, 4, 10}));
    EXPECT_EQ(effect_anims_changed, 1);
    // The 60 ms tick advances mode 1: 0 to 1.
    tick(tick_flag_60ms_e);
    update_effect_anims();
    EXPECT_EQ(live_frames(), (std::vector<u16>{1, 4, 10}));
    tick(tick_flag_60ms_e);
    update_effect_anims();
    // Mode 1 reached its last frame: the 60 ms pass drops it and the finished mode-2 entry behind it.
    EXPECT_EQ(live_frames(), (std::vector<u16>{10}));
    // 10 reaches 11, its last frame, and is dropped in the same pass, leaving tail −1.
    tick(tick_flag_80ms_b);
    update_effect_anims();
    EXPECT_TRUE(live_frames().empty());
    EXPECT_EQ(effect_anim_tail, -1);
    EXPECT_EQ(tick_flag_60ms_e.load(), 1);
    EXPECT_EQ(tick_flag_80ms_b.load(), 1);
    tick(tick_flag_80ms_b);
    update_effect_anims();  // an empty ring only takes the tick
    EXPECT_EQ(tick_flag_80ms_b.load(), 1);
    // Each accepted add traces bank, mode, first and last frame.
    EXPECT_EQ(trace(), (std::vector<std::string>{"effect 7 1 0 2", "effect 7 2 4 4", "effect 7 2 9 11"}));
}

TEST_F(EffectRing, ModeZeroHoldsTheRingAndAFullRingRefuses) {
    // Mode 0 did not advance on either tick and holds the tail, so the finished mode 1 entries
    // behind it stay, ten fill the ring and an eleventh is refused.
    ASSERT_TRUE(add_effect_anim(7, 0, 0, 3));
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(add_effect_anim(7, 1, 5, 5));
    EXPECT_FALSE(add_effect_anim(7, 1, 5, 5));
    for (int t = 0; t < 5; ++t) {
        tick(tick_flag_60ms_e);
        tick(tick_flag_80ms_b);
        update_effect_anims();
    }
    EXPECT_EQ(live_frames().size(), 10u);
    EXPECT_EQ(effect_anims[0].frame, 0);
    EXPECT_FALSE(add_effect_anim(7, 1, 5, 5));
    EXPECT_EQ(trace().back(), "effect 7 refused");
    // Once the holder finishes, all go at the next tick.
    effect_anims[0].frame = 3;
    tick(tick_flag_60ms_e);
    update_effect_anims();
    EXPECT_EQ(effect_anim_tail, -1);
    // After emptying, the next entry starts again at index 0.
    ASSERT_TRUE(add_effect_anim(7, 1, 0, 1));
    EXPECT_EQ(effect_anim_head, 0);
    EXPECT_EQ(effect_anim_tail, 0);
}

TEST_F(EffectRing, EntriesThatCouldNotDrawOrFinishAreRefused) {
    struct Case {
        u8 bank;
        u16 frame, last;
    };
    // Refused are bank 8 (unloaded), bank 200, a last frame of 12 past the set's 0 .. 11, and a
    // first frame after the last; none is stored.
    for (Case c : {Case{8, 0, 1}, Case{200, 0, 1}, Case{7, 0, 12}, Case{7, 5, 4}}) {
        EXPECT_FALSE(add_effect_anim(c.bank, 1, c.frame, c.last)) << int(c.bank) << " " << c.frame << " " << c.last;
    }
    EXPECT_EQ(effect_anim_tail, -1);
    EXPECT_EQ(trace(), (std::vector<std::string>{"effect 8 refused", "effect 200 refused", "effect 7 refused",
                                                 "effect 7 refused"}));
}

TEST_F(EffectRing, EffectsDrawEraseAndBlitTheirFrame) {
    // Frame 3 draws only its pixel at (43, 30); blit copies it to screen row 84 + 30, and erase
    // restores the background.
    ASSERT_TRUE(add_effect_anim(7, 1, 3, 11));
    draw_effect_anims();
    EXPECT_EQ(view(43, 30), 0x001F);
    EXPECT_EQ(view(42, 30), work_at(42, 30));
    blit_effect_anims();
    EXPECT_EQ(back_row(84 + 30, 43, 1), expected_pixels(&room_view_picture[30 * 1200 + 43], 1));
    erase_effect_anims();
    EXPECT_EQ(view(43, 30), background_at(43, 30));
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
