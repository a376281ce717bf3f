// Start-up and shutdown: the error paths, a normal run, the tables built at
// start-up and the random generator.
#include <cmath>
#include <cstring>

#include "engine/display.h"
#include "engine/memory.h"
#include "engine/random.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "game/rooms.h"
#include "game/startup.h"
#include "scene/sprites.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/support.h"
#include "tools/forge/phrases.h"
#include "tools/forge/resource000.h"
#include "tools/forge/sound.h"

namespace {

const char kInstallError[] = "ERROR: Zefaron2 konnte nicht richtig installiert werden. Bitte versuchen Sie es erneut.";

class Startup : public test::EngineTest {
   protected:
    // Everything start-up reads, and a configured display.
    void write_archive(u8 install_type = 2) {
        forge::ArchiveHead head;
        head.install_type = install_type;
        write_data(head);
        write_ini();
        // The sound archives a new game's first chapter loads.
        forge::Bytes tone =
            forge::build_wav_pcm(forge::make_tone(8000, 1, 400, 440.0f, 0.3f), 1, 8000, 8);
        for (const char* name : {"RESOURCE/RESOURCE.M01", "RESOURCE/RESOURCE.S01", "DATAA/DATAAA.000"})
            ASSERT_TRUE(forge::write_file(data(name), forge::build_sound_archive({{0, tone}})));
    }
    std::string trace() {
        auto bytes = test::read_file(dir_ / "trace.txt");
        return std::string(bytes.begin(), bytes.end());
    }
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(trace_open((dir_ / "trace.txt").c_str()));
    }
    void TearDown() override {
        trace_close();
        EngineTest::TearDown();
    }
};

TEST_F(Startup, MissingArchiveNamesThePathThenError9) {
    EXPECT_EQ(game_main(), 1);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"ERROR: File not found: RESOURCE\\RESOURCE.000", kInstallError}));
    EXPECT_FALSE(plat::timer_running());
    EXPECT_EQ(engine_pool_base, nullptr);
    EXPECT_NE(trace().find("box ERROR: File not found: RESOURCE\\RESOURCE.000\n"), std::string::npos);
}

TEST_F(Startup, InstallTypeZeroIsError9) {
    write_archive(0);
    EXPECT_EQ(game_main(), 1);
    EXPECT_EQ(boxes(), (std::vector<std::string>{kInstallError}));
}

TEST_F(Startup, ADamagedPhraseTableIsError9) {
    write_archive();
    // No phrase (30, 0): the table has nothing to show for a missing line.
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"),
                                  forge::build_phrase_table({{3010, "..."}, {11000000, "..."}})));
    EXPECT_EQ(game_main(), 1);
    EXPECT_EQ(boxes(), (std::vector<std::string>{kInstallError}));
    EXPECT_FALSE(plat::timer_running());
    EXPECT_EQ(engine_pool_base, nullptr);
    EXPECT_NE(trace().find("RESOURCE.003 is damaged: the table lacks phrase 30, variant 0\n"), std::string::npos);
}

TEST_F(Startup, ANormalRunEndsWithZeroAndGivesEverythingBack) {
    write_archive();
    // The opening interlude's videos are not in this small data set: the
    // run ends where the new game's first room would begin.
    room_mains[ROOM_I02] = nullptr;
    EXPECT_EQ(game_main(), 0);
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(plat::timer_running());
    EXPECT_EQ(engine_pool_base, nullptr);
    // The new game starts chapter A (its set, then its fresh start), then the
    // opening interlude, which is absent. The small archive holds no icon set,
    // which the set loader names.
    std::string t = trace();
    EXPECT_EQ(t.substr(t.find("room ")),
              "room 9000\nchapter set A\ninventory: the sprite set of items 176 and 177 cannot be used\n"
              "chapter start A\nroom 9020\n");
    EXPECT_EQ(plat::headless::warped_x(), 512);
    EXPECT_EQ(plat::headless::warped_y(), 384);
    EXPECT_EQ(cursor_x, 512);
    EXPECT_FALSE(plat::headless::system_pointer_shown());
    // The blend tables were built.
    EXPECT_EQ(alpha_to_thousandths[255], 1000);
    EXPECT_EQ(percent_table[50][200], 100);
}

TEST_F(Startup, ClosingTheWindowAtOnceStillEndsInOrder) {
    write_archive();
    static int menu_passes = 0;
    menu_passes = 0;
    // A main menu that waits for input for ever: only the close ends it.
    main_menu = [] {
        ++menu_passes;
        while (room_id == 6000) pump_frame();
    };
    chapter_starts[1] = [] {};
    room_mains[ROOM_I02] = [] { room_id = 6000; };
    std::string error;
    // Esc ends the start-up video; the logo and the title play; the close
    // then finds the menu waiting.
    ASSERT_TRUE(plat::headless::load_script_text("wait 10\nkey esc\nuntil 5000 room 6000\nwait 50\nclose\n", &error));
    EXPECT_EQ(game_main(), 0);
    EXPECT_EQ(menu_passes, 1);
    EXPECT_EQ(quit_requested.load(), 1u);
    EXPECT_EQ(engine_pool_base, nullptr);
}

int allocations_before_failure;
void* failing_alloc(std::size_t bytes) {
    if (allocations_before_failure-- <= 0) return nullptr;
    return std::calloc(1, bytes);
}

TEST_F(Startup, AnyFailedAllocationIsError1AndFreesTheRest) {
    write_archive();
    for (int ok = 0; ok < 7; ++ok) {
        plat::headless::clear_message_boxes();
        allocations_before_failure = ok;
        engine_alloc = failing_alloc;
        EXPECT_EQ(game_main(), 1) << ok;
        EXPECT_EQ(boxes(), (std::vector<std::string>{"ERROR: Nicht genug Arbeitsspeicher, um Zefaron2 zu starten."}));
        EXPECT_EQ(engine_pool_base, nullptr);
        EXPECT_EQ(background_pixels, nullptr);
        EXPECT_EQ(second_actor_block, nullptr);
    }
}

TEST_F(Startup, TimerThatCannotStartIsError7) {
    write_archive();
    plat::headless::set_timer_start_fails(true);
    EXPECT_EQ(game_main(), 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0],
              "ERROR: Systemressourcen nicht ausreichend. Bitte starten Sie Windows erneut und probieren Sie es "
              "noch einmal.");
    EXPECT_EQ(engine_pool_base, nullptr);
}

TEST_F(Startup, OldGraphicsSystemIsError2BeforeAnythingElse) {
    plat::headless::set_graphics_version(true, 8, 1, 'b');
    EXPECT_EQ(game_main(), 1);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"ERROR: DirectX 9.0 ist nicht installiert."}));
}

TEST(Tables, SineAndCosineHaveExactZerosAndSinglePrecisionValues) {
    build_sin_cos_tables();
    EXPECT_EQ(cos_table[0], 1.0f);
    EXPECT_EQ(cos_table[90], 0.0f);
    EXPECT_EQ(cos_table[270], 0.0f);
    EXPECT_EQ(sin_table[180], 0.0f);
    EXPECT_EQ(sin_table[0], 0.0f);
    f32 angle = 30.0f * 0.017453292f;
    EXPECT_EQ(sin_table[30], static_cast<f32>(std::sin(static_cast<double>(angle))));
    // Degrees where the single-precision functions are one step off the
    // correctly rounded value of the single-precision angle.
    EXPECT_EQ(sin_table[13], 0x1.ccb322p-3f);
    EXPECT_EQ(sin_table[19], 0x1.4d61bcp-2f);
    EXPECT_EQ(sin_table[22], 0x1.7f98dep-2f);
    EXPECT_EQ(cos_table[103], -0x1.ccb31cp-3f);
    EXPECT_EQ(sin_table[188], -0x1.1d06cap-3f);
}

TEST(Tables, GreyTableRoundsHalvesUpInBothLayouts) {
    struct Case {
        u8 layout555;
        u16 value;
        u8 grey;
    } cases[] = {
        {0, 0x0000, 0}, {0, 0xFFFF, 31}, {0, 0x0020, 0}, {0, 0x07E0, 11}, {0, 0xF800, 10}, {0, 0x001F, 10},
        {0, 0x0841, 1},  // red 1, green 2 -> 1, blue 1: 3 / 3
        {1, 0x7FFF, 31}, {1, 0x03E0, 10}, {1, 0x7C00, 10}, {1, 0x0421, 1}, {1, 0x0021, 1},
    };
    for (const Case& c : cases) {
        rgb555 = c.layout555;
        red_mask = c.layout555 ? 0x7C00 : 0xF800;
        green_mask = c.layout555 ? 0x03E0 : 0x07E0;
        red_shift = c.layout555 ? 10 : 11;
        build_grey_table();
        EXPECT_EQ(grey_table[c.value], c.grey) << int(c.layout555) << " " << std::hex << c.value;
    }
}

TEST(Tables, BrightnessOffsets) {
    struct Case {
        u8 setting;
        int offset;
    } cases[] = {{0, -100}, {1, -98}, {49, -2}, {50, 0}, {51, 0}, {52, 0}, {53, 2}, {100, 96}};
    for (const Case& c : cases) EXPECT_EQ(brightness_offset_for(c.setting), c.offset) << int(c.setting);
}

TEST(Random, FifteenBitLinearCongruentialSequence) {
    game_srand(1);
    EXPECT_EQ(game_rand(), 41);
    EXPECT_EQ(game_rand(), 18467);
    EXPECT_EQ(game_rand(), 6334);
    game_srand(12345);
    int first = game_rand();
    game_srand(12345);
    EXPECT_EQ(game_rand(), first);
    for (int i = 0; i < 1000; ++i) {
        int r = game_rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
}

}  // namespace
