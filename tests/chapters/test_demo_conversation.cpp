// The demo room's object rows: a chapter A object used on the passage gets
// stock reply 17, used on the figure the room's conversation, both where
// the player stands; the conversation's rows are clicked in the raised band.
#include <sstream>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "game/script_hooks.h"
#include "game/startup.h"
#include "platform/headless.h"
#include "scene/clicks.h"
#include "scene/dialogue.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/phrases.h"
#include "scene/player_tick.h"
#include "scene/speech.h"
#include "scene/walk.h"
#include "shell/chapter_start.h"
#include "tests/support/support.h"
#include "tools/forge/demo.h"
#include "tools/forge/phrases.h"
#include "tools/forge/resource000.h"
#include "tools/forge/sound.h"

namespace {

class DemoObjects : public test::HeadlessTest {
   protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(trace_open((dir_ / "trace.txt").c_str()));
        forge::Resource000 archive;
        forge::add_engine_items(archive, false);
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.000"), forge::build_resource000(archive)));
        std::string error;
        ASSERT_TRUE(forge::write_demo_room_files(data_root(), &error)) << error;
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.SP1"), forge::build_demo_sprite_file(1)));
        // The room reads the head effect's frames from the second sprite file.
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.SP2"), forge::build_demo_sprite_file(2)));
        forge::Bytes tone = forge::build_wav_pcm(forge::make_tone(8000, 1, 400, 440.0f, 0.3f), 1, 8000, 8);
        for (const char* name : {"RESOURCE/RESOURCE.S00", "RESOURCE/RESOURCE.M01", "RESOURCE/RESOURCE.S01"})
            ASSERT_TRUE(forge::write_file(data(name), forge::build_sound_archive({{0, tone}})));
        ASSERT_TRUE(allocate_engine_memory());
        test::use_565();
        ASSERT_EQ(read_archive_head(), 1);
        ASSERT_EQ(start_sound(), 1u);
        load_chapter_sound(1);
        ASSERT_TRUE(load_phrase_table());
        clear_handler_table();
        reset_room_hooks();
        install_type = 2;
        reset_timer_counters();
        ASSERT_TRUE(plat::start_timer(timer_callback));
        // The script's idle, hotspot and inventory targets, as the game has them.
        install_script_hooks();
        // As --start-room 8100 does: chapter A's start before the room.
        room_id = 8100;
        start_chapter_a();
        loaded_chapter = 1;
    }
    void TearDown() override {
        trace_close();
        free_engine_memory();
        close_lipsync_file();
        HeadlessTest::TearDown();
    }
    std::string trace() const {
        auto bytes = test::read_file(dir_ / "trace.txt");
        return std::string(bytes.begin(), bytes.end());
    }
    // The lines of the trace from the first handler on: handlers, lines and
    // the conversation.
    std::vector<std::string> story() const {
        std::vector<std::string> out;
        std::istringstream in(trace());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("handler ", 0) == 0 || line.rfind("say ", 0) == 0 || line.rfind("dialogue ", 0) == 0 ||
                line.rfind("box ", 0) == 0 || line.rfind("script ", 0) == 0)
                out.push_back(line);
        return out;
    }
};

// Object 1 comes from the shelf, through the inventory panel, into the hand.
TEST_F(DemoObjects, AnObjectOnThePassageGetsReply17AndOnTheFigureTheConversation) {
    std::string script =
        "idle 1000\nmove @6\nwait 30\nclick @6\nuntil 3000 inventory add 2\nidle 3000\n"
        "key tab\nuntil 500 inventory open\nidle 500\n"
        "move #1\nwait 20\nclick #1\nwait 20\nmove 500 300\nwait 20\nmove 500 40\n"
        "until 500 inventory close\nidle 500\n"
        "move 40 404\nwait 20\nclick 40 404\n"
        "until 600 say 0 1 2\nidle 2000\n"
        "move 610 394\nwait 20\nclick 610 394\n"
        "until 600 dialogue 0 0\nwait 150\n"
        // Row 0 of the raised band (screen rows 600-627): option 1.
        "move 500 614\nwait 20\nclick 500 614\n"
        "until 2000 dialogue 0 0 3\nwait 150\n"
        // Row 1: option 4, which ends the conversation.
        "move 500 642\nwait 20\nclick 500 642\n"
        "until 600 dialogue choice 4\nidle 3000\nclose\n";
    std::string error;
    ASSERT_TRUE(plat::headless::load_script_text(script, &error)) << error;
    // Where the shelf's take leaves the player: from there on it neither walks
    // nor turns.
    i16 start_x = 200, start_y = 470;
    run_room_loop();

    std::vector<std::string> expected = {
        "handler 312",
        "handler 17",
        "say 0 1 2 \"STANDARDANTWORT 1-2\"",
        "handler 330",
        "dialogue 0 0 1 3 4",
        "dialogue choice 1",
        "say 1 20 0 \"Wer bist du? Du stehst hier so still, als w\xc3\xa4rst du aus Stein.\"",
        "say 1 21 0 \"Ich bin nur ein Mantel, der auf seinen Tr\xc3\xa4ger wartet.\"",
        "dialogue 0 0 3 4",
        "dialogue choice 4",
        "say 1 26 0 \"Ich gehe wieder. Sch\xc3\xb6nen Tag noch.\"",
        "say 1 27 0 \"Auf Wiedersehen, Fremder. Vergiss die T\xc3\xbcr nicht.\"",
        "dialogue end next",
    };
    EXPECT_EQ(story(), expected) << trace();
    // Neither walked nor turned; the band is down again, the menu gone.
    EXPECT_EQ(player_step.x, start_x);
    EXPECT_EQ(player_step.y, start_y);
    EXPECT_EQ(conversation_on, 0);
    EXPECT_EQ(dialogue_panel_up, 0);
    EXPECT_EQ(bottom_band_height, 84);
    EXPECT_EQ(view_top, 84);
}

}  // namespace
