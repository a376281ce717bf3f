// The save, load and delete dialogs in the menu picture: the slot layout by
// list size, the page drawing (thumbnails converted by their flag, dimmed
// copies in both 16-bit layouts), highlighting, unusable entries, the dimmed
// menu rows, paging, the flows of the three dialogs with their messages and
// failures, and the title editor; then the whole game headless on the demo
// data, saving, loading and deleting in the demo room.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/present.h"
#include "engine/window.h"
#include "platform/headless.h"
#include "scene/clicks.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "shell/menu_graphics.h"
#include "shell/options.h"
#include "shell/save_dialogs.h"
#include "shell/save_state.h"
#include "shell/saves.h"
#include "tests/shell/menu_fixture.h"
#include "tests/support/demo_data.h"
#include "tools/forge/menu_graphics.h"
#include "tools/forge/saves.h"

namespace {

// The plain colour of both the menu picture and its background after open(): any pixel that no
// longer holds it was drawn by the code under test, and an erase that copies from the background
// gives it back.
constexpr u16 kBack = 0x1234;
// Row 60, column 100 of a thumbnail 204 pixels wide. On the screen it appears at the slot position
// plus (100, 60), and check_thumbnails writes it into the file at byte 2 × kProbe.
constexpr u32 kProbe = 60 * 204 + 100;  // a thumbnail pixel no piece or text covers

// Each test replaces the save writer or the quit flag through run() and the failure cases, so
// TearDown puts both back before the fixture's own teardown and later tests write normally.
class SaveDialogs : public test::MenuTest {
   protected:
    void TearDown() override {
        save_bytes_write = std::fwrite;
        quit_requested.store(0);
        MenuTest::TearDown();
    }
    // The menu's data and graphics, `saves` forged saves and the index read;
    // the menu picture and its background one plain colour.
    void open(u32 saves, const char* display = "565,24,32") {
        // Without the high-colour option a 16-bit display is taken in the
        // layout the list names.
        forge::ArchiveHead head;
        head.hires_details_enabled = 0;
        start(display, head);
        // rgb555 must be 1 exactly when the display list starts with "555", so the 5-5-5 cases
        // really run in that layout.
        ASSERT_EQ(rgb555, std::strncmp(display, "555", 3) == 0 ? 1 : 0);
        if (saves) {
            std::string error;
            ASSERT_TRUE(forge::write_saves(data_root(), saves, &error)) << error;
        }
        // The index is read after any forged saves are written, so save_count and the page see
        // them; with no saves it reads whatever the data root holds.
        read_save_index();
        ASSERT_TRUE(load_menu_graphics());
        // Filled after the graphics are loaded, so nothing drawn by setup is left; keeping the
        // background equal to the picture lets every erase check compare against kBack alone.
        for (u32 i = 0; i < 1024u * 600u; ++i) menu_background[i] = menu_picture[i] = kBack;
    }
    // Three digits with zeros in front: save 25 is "SAVEGAME.025". Sixteen bytes hold the twelve
    // characters and the terminator for any n up to 999.
    std::string save_path(u32 n) const {
        char name[16];
        std::snprintf(name, sizeof name, "SAVEGAME.%03u", n);
        return data(std::string("SAVEGAME/") + name);
    }
    // Runs a dialog with the input queued; the window closes if it is still
    // open long after the input, so a fault fails instead of hanging.
    template <class F>
    void run(const std::string& input, F dialog) {
        // "wait 5" gives the dialog time to open before the input; the close after 2000 ticks only
        // arrives if the dialog is still waiting.
        script("wait 5\n" + input + "wait 2000\nclose\n");
        dialog();
        // A raised quit flag means the scripted close fired, so the dialog had not returned on the
        // input alone.
        EXPECT_EQ(quit_requested.load(), 0u) << "the dialog did not end on its input";
        // The bound's close is taken off the queue before the next run (the
        // window's close also asks the room loop to end).
        const u16 room = room_id;
        // Running past the 2000-tick wait and pumping frames uses up the queued close, so it
        // cannot reach the next run's dialog.
        plat::headless::advance_ticks(2100);
        for (int i = 0; i < 20; ++i) pump_frame_nowait();
        quit_requested.store(0);
        // The room number is saved and put back around the consumed close, so every case goes on
        // in the room the test set.
        room_id = room;
        // Keys and clicks latched but not consumed by the dialog would otherwise be taken as input
        // by the next run.
        clear_input_latches();
    }
    // The screen point in the middle of page index k's thumbnail.
    static std::string point(u32 k) {
        // The slot position is the top-left corner of the thumbnail in picture coordinates.
        // +100/+60 reaches its middle, and the further +84 turns a picture row into a screen row,
        // the same offset the arrow points get below.
        i32 x, y;
        save_slot_position(save_count, k, &x, &y);
        return std::to_string(x + 100) + " " + std::to_string(y + 84 + 60);
    }
    // Moving first and waiting lets the hover highlight the entry before the click picks it.
    static std::string click(u32 k) { return "move " + point(k) + "\nwait 3\nclick " + point(k) + "\nwait 3\n"; }
    // The menu picture is 1024 pixels wide, row after row.
    static u16 at(i32 x, i32 y) { return menu_picture[y * 1024 + x]; }
    std::vector<std::string> lines(const std::vector<std::string>& prefixes) const { return trace_lines(prefixes); }
    // The trailing newline makes the text match only at the end of a trace line.
    bool traced(const std::string& line) const { return trace().find(line + "\n") != std::string::npos; }
    std::vector<u8> file(const std::string& path) const { return test::read_file(path); }
    // The save's file cut to a state the page reads but a load refuses.
    void damage_state(u32 n) {
        // The cut lies past kSaveStateOffset, so the head and thumbnail stay whole for the page.
        // The state left is one byte longer than the shortest state.
        std::filesystem::resize_file(save_path(n), kSaveStateOffset + kSaveShortestState + 1);
    }
    void check_thumbnails(const char* display, u16 bright1, u16 dimmed1, u16 bright2, u16 dimmed2);
    // The band rows of the label line.
    static std::vector<u16> label_rows() {
        // Rows 28 to 55 of the 1024-wide bottom band: 28 rows in all.
        return std::vector<u16>(bottom_band_buffer + 28 * 1024, bottom_band_buffer + 56 * 1024);
    }
};

// The cases expect one grid per list size, all centred on (568, 240) with columns 228 and rows 144
// apart: 1 entry 1×1, 2 entries 2×1, 3–4 entries 2×2, 5–6 entries 2×3, 7–9 entries 3×3, 10 and
// more 3×4. Example: 13 entries, place 4 is row 1, column 1 of the four-row grid, (568, 168).
TEST(SaveLayout, SlotsByListSizeAndTheLastPage) {
    struct Case {
        u32 n, k;
        i32 x, y;
    } cases[] = {
        {1, 0, 568, 240},  {2, 0, 454, 240},  {2, 1, 682, 240},  {3, 0, 454, 168},  {3, 2, 454, 312},
        {4, 3, 682, 312},  {5, 0, 454, 96},   {6, 5, 682, 384},  {7, 0, 340, 96},   {8, 4, 568, 240},
        {9, 8, 796, 384},  {10, 0, 340, 24},  {12, 11, 796, 456}, {13, 4, 568, 168}, {999, 7, 568, 312},
    };
    for (const Case& c : cases) {
        i32 x, y;
        save_slot_position(c.n, c.k, &x, &y);
        EXPECT_EQ(x, c.x) << c.n << " entries, place " << c.k;
        EXPECT_EQ(y, c.y) << c.n << " entries, place " << c.k;
    }
    // The expected last page starts at 0 up to 12 entries, otherwise at (n − 12) rounded up to a
    // multiple of 3. For 16 entries, 4 rounds up to 6, so the page shows entries 7–16.
    struct Last {
        u32 n;
        u16 first;
    } last[] = {{0, 0}, {1, 0}, {12, 0}, {13, 3}, {15, 3}, {16, 6}, {20, 9}, {999, 987}};
    for (const Last& l : last) EXPECT_EQ(last_save_page_first(l.n), l.first) << l.n << " entries";
}

TEST_F(SaveDialogs, ArrowsAroundTheSizeWhereASecondPageBegins) {
    open(0);
    struct Case {
        u16 count, first;
        u8 up, down;
    } cases[] = {{12, 0, 0, 0}, {13, 0, 0, 1}, {13, 3, 1, 0}, {24, 6, 1, 1}, {24, 12, 1, 0}};
    // Up is expected when the page does not start at 0, down when entries lie beyond the first +
    // 12. 13 entries from 0 leave entry 13 below; from 3 they end the list.
    for (const Case& c : cases) {
        save_count = c.count;
        save_page_first = c.first;
        show_page_arrows();
        EXPECT_EQ(page_up_shown, c.up) << c.count << " from " << c.first;
        EXPECT_EQ(page_down_shown, c.down) << c.count << " from " << c.first;
    }
    // An arrow is drawn inside its box and erased from the background.
    save_count = 24;
    save_page_first = 6;
    show_page_arrows();
    i32 x0, x1, y0, y1;
    // true picks the down arrow's box, which reaches the picture's bottom row and is then erased
    // by erase_page_down_arrow.
    page_arrow_box(true, &x0, &x1, &y0, &y1);
    EXPECT_EQ(y1, 599);
    bool drawn = false;
    for (i32 y = y0; y <= y1; ++y)
        for (i32 x = x0; x <= x1; ++x) drawn |= at(x, y) != kBack;
    EXPECT_TRUE(drawn);
    // The erase copies from the background, which open() filled with kBack, so every pixel of the
    // box must come back to it.
    erase_page_down_arrow();
    for (i32 y = y0; y <= y1; ++y)
        for (i32 x = x0; x <= x1; ++x) ASSERT_EQ(at(x, y), kBack);
}

// Save 1 is stored 5-6-5, save 2 5-5-5 (the forge's rule); each gets a
// known pixel. The bright copy is converted by the flag, the dimmed one
// halves every channel in the display's layout.
void SaveDialogs::check_thumbnails(const char* display, u16 bright1, u16 dimmed1, u16 bright2, u16 dimmed2) {
    open(2, display);
    // The probe pixel is stored low byte first. Save 1 gets a 5-6-5 value and save 2 a 5-5-5 one,
    // matching the layouts the forge stores them in.
    for (u32 n : {1u, 2u}) {
        std::vector<u8> bytes = file(save_path(n));
        const u16 v = n == 1 ? 0xA5D3 : 0x5A6B;
        bytes[2 * kProbe] = static_cast<u8>(v);
        bytes[2 * kProbe + 1] = static_cast<u8>(v >> 8);
        ASSERT_TRUE(forge::write_file(save_path(n), bytes));
    }
    // The load kind draws only usable entries with their frames; the delete kind, used later, also
    // frames broken ones.
    save_dialog_kind = SAVE_DIALOG_LOAD;
    save_page_first = 0;
    draw_save_page();
    const u16 bright[2] = {bright1, bright2}, dimmed[2] = {dimmed1, dimmed2};
    for (u32 k = 0; k < 2; ++k) {
        EXPECT_EQ(save_page_places[k], SAVE_PLACE_USABLE);
        // The bright copy of page place k is kept at thumbnail index 12 + k and the dimmed copy at
        // k.
        EXPECT_EQ(save_thumbnails[(12 + k) * kThumbnailPixels + kProbe], bright[k]) << k;
        EXPECT_EQ(save_thumbnails[k * kThumbnailPixels + kProbe], dimmed[k]) << k;
        i32 x, y;
        save_slot_position(2, k, &x, &y);
        // Unlit entries show the dimmed copy in the picture.
        EXPECT_EQ(at(x + 100, y + 60), dimmed[k]) << k;
        // The hit map is 724 wide and starts at picture column 300. It names entry k across the
        // thumbnail's rows y to y + 119 and no entry just above or just below.
        EXPECT_EQ(save_hit_map[(y + 60) * 724 + x + 100 - 300], k);
        EXPECT_EQ(save_hit_map[(y - 1) * 724 + x + 100 - 300], kNoSaveEntry);
        EXPECT_EQ(save_hit_map[(y + 120) * 724 + x + 100 - 300], kNoSaveEntry);
        u16 frame = forge::menu_frame_colour(MENU_SET_SAVE_SLOTS, kSlotFrame);
        // The frame colour is given in 5-6-5. In a 5-5-5 picture, red and green move down one bit
        // and green loses its lowest bit, while blue stays.
        if (rgb555) frame = static_cast<u16>(((frame >> 1) & 0x7FE0) | (frame & 31));
        EXPECT_EQ(at(x - 13, y), frame) << "the plain frame";
        EXPECT_EQ(std::string(save_page_titles[k]), "SPIELSTAND " + std::to_string(k + 1));
        EXPECT_EQ(save_page_chapters[k], 1);
    }
    // With two saves the third place of the page holds nothing.
    EXPECT_EQ(save_page_places[2], SAVE_PLACE_NONE);
    // One draw of the page traces one "page" line, naming the first entry.
    EXPECT_EQ(lines({"page "}), std::vector<std::string>{"page 0"});
}

TEST_F(SaveDialogs, ThumbnailsConvertedByFlagAndDimmedIn565) {
    // In 5-6-5, save 2's 0x5A6B (red 22, green 19, blue 11 in 5-5-5) becomes 0xB4CB with green
    // doubled to 38. Save 1's 0xA5D3 (20, 46, 19) halves to 10, 23, 9: 0x52E9.
    check_thumbnails("565,24,32", 0xA5D3, 0x52E9, 0xB4CB, 0x5A65);
}
TEST_F(SaveDialogs, ThumbnailsConvertedByFlagAndDimmedIn555) {
    // In 5-5-5, save 1's 0xA5D3 becomes 0x52F3 with green 46 halved to 23. Halving again gives 10,
    // 11, 9 (green truncated), that is 0x2969.
    check_thumbnails("555,24,32", 0x52F3, 0x2969, 0x5A6B, 0x2D25);
}

TEST_F(SaveDialogs, HighlightShowsTheBrightThumbnailBadgeAndLabelAndUnhighlightPutsThemBack) {
    open(2);
    save_dialog_kind = SAVE_DIALOG_LOAD;
    save_page_first = 0;
    draw_save_page();
    i32 x, y;
    save_slot_position(2, 1, &x, &y);
    const u16 dimmed = at(x + 100, y + 60);
    // The bright copy of place 1, at index 12 + 1.
    const u16 bright = save_thumbnails[13 * kThumbnailPixels + kProbe];
    ASSERT_NE(dimmed, bright);
    const std::vector<u16> blank = label_rows();
    highlight_save_entry(1);
    EXPECT_EQ(save_entry_lit, 1);
    EXPECT_EQ(at(x + 100, y + 60), bright);
    // Lighting swaps the entry's frame for the lit one, here checked 13 columns left of the
    // thumbnail.
    EXPECT_EQ(at(x - 13, y + 50), forge::menu_frame_colour(MENU_SET_SAVE_SLOTS, kSlotLitFrame));
    // Chapter 1's badge: piece 4, one square inside the thumbnail's place.
    EXPECT_EQ(at(x + 10, y + 104), forge::menu_frame_colour(MENU_SET_SAVE_SLOTS, 4));
    // The label of the lit entry is drawn into the bottom band, not the menu picture.
    EXPECT_NE(label_rows(), blank) << "the label line";
    unhighlight_save_entry(1);
    EXPECT_EQ(save_entry_lit, kNoSaveEntry);
    EXPECT_EQ(at(x + 100, y + 60), dimmed);
    EXPECT_EQ(at(x - 13, y + 50), forge::menu_frame_colour(MENU_SET_SAVE_SLOTS, kSlotFrame));
    EXPECT_NE(at(x + 10, y + 104), forge::menu_frame_colour(MENU_SET_SAVE_SLOTS, 4));
    EXPECT_EQ(label_rows(), blank) << "the label row cleared";
    // Beyond the list nothing lights.
    highlight_save_entry(2);
    EXPECT_EQ(save_entry_lit, kNoSaveEntry);
}

TEST_F(SaveDialogs, UnusableEntriesStayEmptyInLoadAndCanBeDeleted) {
    open(3);
    // Save 2, page place 1, is cut to 100 bytes, which the page cannot use.
    std::filesystem::resize_file(save_path(2), 100);
    save_page_first = 0;
    i32 x, y;
    save_slot_position(3, 1, &x, &y);
    save_dialog_kind = SAVE_DIALOG_LOAD;
    draw_save_page();
    // In the load dialog an unusable entry gets no hit-map area, no picture and no frame, so it
    // cannot be lit or picked.
    EXPECT_EQ(save_page_places[1], SAVE_PLACE_UNUSABLE);
    EXPECT_EQ(save_hit_map[(y + 60) * 724 + x + 100 - 300], kNoSaveEntry);
    EXPECT_EQ(at(x + 100, y + 60), kBack);
    EXPECT_EQ(at(x - 5, y), kBack) << "no frame in the load dialog";
    highlight_save_entry(1);
    EXPECT_EQ(save_entry_lit, kNoSaveEntry);

    // The delete dialog maps and frames the same broken entry, so it can be chosen, though its
    // thumbnail stays blank.
    save_dialog_kind = SAVE_DIALOG_DELETE;
    draw_save_page();
    EXPECT_EQ(save_hit_map[(y + 60) * 724 + x + 100 - 300], 1);
    EXPECT_EQ(at(x + 100, y + 60), kBack) << "nothing drawn from a broken file";
    EXPECT_EQ(at(x - 5, y), forge::menu_frame_colour(MENU_SET_SAVE_SLOTS, kSlotFrame));
    highlight_save_entry(1);
    EXPECT_EQ(save_entry_lit, 1);
    EXPECT_EQ(at(x + 100, y + 60), kBack);
    unhighlight_save_entry(1);

    for (u16& p : menu_picture) p = kBack;
    // Clicking place 1, answering j and leaving with Esc deletes save 2 and leaves 2 of the 3
    // saves.
    run(click(1) + "key j\nwait 5\nkey esc\n", [] { delete_game_dialog(); });
    EXPECT_TRUE(traced("delete 2 SAVEGAME.002"));
    EXPECT_EQ(save_count, 2);
}

// Each dialog dims the menu rows of the other two entries and leaves its own 40-row band: load
// keeps 288–327, save 328–367, delete 368–407.
TEST_F(SaveDialogs, EachDialogDimsTheOtherMenuEntries) {
    open(0);
    struct Case {
        void (*dim)();
        std::vector<std::pair<u32, u32>> rows;
    } cases[] = {{dim_menu_for_load, {{328, 447}}},
                 {dim_menu_for_save, {{288, 327}, {368, 447}}},
                 {dim_menu_for_delete, {{288, 367}, {408, 447}}}};
    // Two colours that share no bit, so any dimming of a menu pixel shows.
    const u16 menu = 0xFFFF, back = 0x0000;
    for (const Case& c : cases) {
        for (u32 i = 0; i < 1024u * 600u; ++i) {
            menu_picture[i] = menu;
            menu_background[i] = back;
        }
        c.dim();
        // The menu as it was before dimming is kept in menu_screen_copy.
        EXPECT_EQ(menu_screen_copy[300 * 1024 + 100], menu);
        // From column 300 on, the list area is cleared to the background; column 299 and
        // everything left of it keep the menu.
        EXPECT_EQ(at(300, 10), back) << "the list area cleared";
        EXPECT_EQ(at(299, 300), menu);
        // Only columns between 34 and 275 of the dimmed rows change; those two columns stay as
        // they were.
        for (u32 row = 280; row < 460; ++row) {
            bool dimmed = false;
            for (auto [a, b] : c.rows) dimmed |= row >= a && row <= b;
            EXPECT_EQ(at(100, row) != menu, dimmed) << "row " << row;
            EXPECT_EQ(at(34, row), menu);
            EXPECT_EQ(at(275, row), menu);
        }
    }
}

TEST_F(SaveDialogs, PagingInputsInBothDirectionsAndThePageKeptForLaterOpenings) {
    open(24);
    i32 x0, x1, y0, y1;
    page_arrow_box(false, &x0, &x1, &y0, &y1);
    // The middle of the up arrow's box, with its rows moved by 84 into screen rows like the slot
    // points.
    const std::string up = std::to_string((x0 + x1) / 2) + " " + std::to_string(84 + (y0 + y1) / 2);
    page_arrow_box(true, &x0, &x1, &y0, &y1);
    const std::string down = std::to_string((x0 + x1) / 2) + " " + std::to_string(84 + (y0 + y1) / 2);
    // The cases expect the first opening to show the last page (12). Page Up and Page Down move 12
    // entries, Up, Down, the wheel and the arrows move 3, and each move is clamped to 0..12. A
    // move that changes nothing traces no page: the second Home and the Down at 12 add no line.
    run("key pageup\nwait 3\nkey end\nwait 3\nkey up\nwait 3\nkey down\nwait 3\nwheel +1\nwait 3\nwheel -1\n"
        "wait 3\nkey home\nwait 3\nkey home\nwait 3\nkey pagedown\nwait 3\nkey down\nwait 3\nmove " +
            up + "\nwait 3\nclick " + up + "\nwait 3\nkey pageup\nwait 3\nmove " + down + "\nwait 3\nclick " + down +
            "\nwait 3\nkey esc\n",
        [] { EXPECT_EQ(load_game_dialog(), 0); });
    EXPECT_EQ(lines({"page "}),
              (std::vector<std::string>{"page 12", "page 0", "page 12", "page 9", "page 12", "page 9", "page 12",
                                        "page 0", "page 12", "page 9", "page 0", "page 3"}));
    // Both arrow flags are cleared when the dialog ends.
    EXPECT_EQ(page_up_shown + page_down_shown, 0) << "the arrows are erased on leaving";
    // Later openings of either list dialog keep the page.
    run("key esc\n", [] { delete_game_dialog(); });
    run("key esc\n", [] { EXPECT_EQ(load_game_dialog(), 0); });
    EXPECT_EQ(lines({"page "}).back(), "page 3");
    EXPECT_EQ(lines({"page "}).size(), 14u);
    EXPECT_EQ(lines({"dialog "}), (std::vector<std::string>{"dialog load open", "dialog load close",
                                                             "dialog delete open", "dialog delete close",
                                                             "dialog load open", "dialog load close"}));
}

// With 13 saves the last page starts at entry 3, and the load dialog opened afterwards keeps it.
TEST_F(SaveDialogs, TheFirstOpeningOfTheDeleteDialogAlsoShowsTheLastPage) {
    open(13);
    run("key esc\n", [] { delete_game_dialog(); });
    run("key esc\n", [] { EXPECT_EQ(load_game_dialog(), 0); });
    EXPECT_EQ(lines({"page "}), (std::vector<std::string>{"page 3", "page 3"}));
}

// The cases expect Esc and right clicks to give 0 and clicks in the band above the menu picture to
// give 2. The click at column 250 also asks for the inventory. The same click in room 3160, or
// with the menu opened hidden, ends nothing, so the later Esc gives 0.
TEST_F(SaveDialogs, LoadResultsThroughTheTopBandAndCancels) {
    struct Case {
        const char* input;
        u16 room;
        u8 hidden;
        u8 result, inventory;
    } cases[] = {
        {"key esc\n", 8100, 0, 0, 0},
        {"rclick 600 600\n", 8100, 0, 0, 0},
        {"click 760 40\n", 8100, 0, 2, 0},
        {"click 250 40\n", 8100, 0, 2, 1},
        {"click 250 40\nwait 5\nkey esc\n", 3160, 0, 0, 0},
        {"click 250 40\nwait 5\nkey esc\n", 8100, 1, 0, 0},
    };
    open(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        room_id = c.room;
        menu_opened_hidden = c.hidden;
        inventory_request = 0;
        std::memcpy(menu_picture, menu_background, kMenuPictureBytes);
        menu_picture[5] = 0xBEEF;
        // 255 shows whether the dialog returned at all.
        u8 result = 255;
        run(c.input, [&] { result = load_game_dialog(); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(inventory_request, c.inventory);
        // A marker pixel left in the picture proves the screen is restored when the dialog is
        // cancelled.
        if (c.result == 0) {
            EXPECT_EQ(menu_picture[5], 0xBEEF) << "the screen is put back";
        }
    }
    // The room and the hidden flag go back to what the other tests expect.
    room_id = 8100;
    menu_opened_hidden = 0;
}

TEST_F(SaveDialogs, EmptyListsShowTheirMessageInLoadAndDelete) {
    open(0);
    run("click 600 600\n", [] { EXPECT_EQ(load_game_dialog(), 0); });
    run("key esc\n", [] { delete_game_dialog(); });
    // The UTF-8 form of the message the trace carries, shown once for each dialog.
    const std::string line = "message \"KEINE GESICHERTEN SPIELST\xc3\x84NDE VORHANDEN\"";
    EXPECT_EQ(lines({"message ", "dialog "}),
              (std::vector<std::string>{"dialog load open", line, "dialog load close", "dialog delete open", line,
                                        "dialog delete close"}));
}

TEST_F(SaveDialogs, TheLimitAndTooLittleSpaceStopTheSaveBeforeAnythingIsWritten) {
    open(0);
    // The free bytes needed: the largest save file the layout allows and the
    // index, more than the 266240 bytes once asked for.
    EXPECT_EQ(save_space_needed(), u64{kSaveStateOffset} + kSaveLongestState + kSaveIndexBytes);
    EXPECT_GT(save_space_needed(), 266240u);
    // At 999 saves the dialog refuses before asking for space, and the count stays.
    save_count = 999;
    run("key esc\n", [] { save_game_dialog(); });
    EXPECT_EQ(save_count, 999);
    save_count = 0;
    // Zero, the old requirement and one byte short each show the space message and write nothing.
    for (u64 free : {u64{0}, u64{266240}, save_space_needed() - 1}) {
        plat::headless::set_free_disk_bytes(free);
        run("key esc\n", [] { save_game_dialog(); });
        EXPECT_EQ(save_count, 0) << free;
    }
    EXPECT_FALSE(std::filesystem::exists(save_path(1)));
    const std::string no_space =
        "message \"NICHT GENUG PLATZ F\xc3\x9cR EINEN WEITEREN SPIELSTAND AUF DER FESTPLATTE\"";
    EXPECT_EQ(lines({"message "}),
              (std::vector<std::string>{"message \"KANN NICHT MEHR ALS 999 SPIELST\xc3\x84NDE SICHERN\"", no_space,
                                        no_space, no_space}));
    EXPECT_TRUE(lines({"page "}).empty()) << "no page drawn";
    // Exactly enough is enough: the title question comes.
    plat::headless::set_free_disk_bytes(save_space_needed());
    run("key esc\n", [] { save_game_dialog(); });
    EXPECT_EQ(lines({"page "}), std::vector<std::string>{"page 0"});
}

TEST_F(SaveDialogs, ASaveTakesTheTypedTitleAndACancelRestoresCountAndPage) {
    open(24);
    save_page_first = 3;
    // Esc at the title question cancels: the count and page set before the dialog come back.
    run("char X\nwait 3\nkey esc\n", [] { save_game_dialog(); });
    EXPECT_EQ(save_count, 24);
    EXPECT_EQ(save_page_first, 3);
    EXPECT_FALSE(std::filesystem::exists(save_path(25)));
    // The new entry's page: the last one of the list with it.
    EXPECT_EQ(lines({"page "}), std::vector<std::string>{"page 15"});

    // The page shown for the new entry is the last one of 25: (25 − 12) = 13 rounds up to 15.
    run("char V\nchar I\nchar L\nchar L\nchar A\nkey enter\n", [] { save_game_dialog(); });
    EXPECT_EQ(save_count, 25);
    EXPECT_EQ(save_page_first, 15);
    EXPECT_TRUE(traced("save 25 SAVEGAME.025 \"VILLA\""));
    std::vector<u8> saved = file(save_path(25));
    ASSERT_GT(saved.size(), kSaveStateOffset);
    // The stored title follows the thumbnail's bytes directly, terminated.
    EXPECT_STREQ(reinterpret_cast<const char*>(saved.data() + kSaveThumbnailBytes), "VILLA");
    // Letters typed into the title must not be left latched as shortcuts.
    EXPECT_EQ(letter_latch_l + letter_latch_s + letter_latch_v + letter_latch_h + letter_latch_j + letter_latch_n +
                  letter_latch_w,
              0);
}

// Mended: a save the disk refused was taken for a success with the count
// already raised.
TEST_F(SaveDialogs, AFailedSaveShowsItsLineAndLeavesCountPageAndFiles) {
    open(2);
    save_page_first = 0;
    const std::vector<u8> index = file(data("SAVEGAME/SAVEGAME.ZOZ"));
    // A writer that writes nothing makes every write of the save fail.
    save_bytes_write = [](const void*, size_t, size_t, FILE*) -> size_t { return 0; };
    run("char A\nkey enter\nwait 10\nclick 600 600\n", [] { save_game_dialog(); });
    EXPECT_EQ(save_count, 2);
    EXPECT_EQ(save_page_first, 0);
    EXPECT_EQ(file(data("SAVEGAME/SAVEGAME.ZOZ")), index);
    EXPECT_FALSE(std::filesystem::exists(save_path(3)));
    // No temporary file may be left behind by the failed save.
    for (const auto& e : std::filesystem::directory_iterator(data("SAVEGAME")))
        EXPECT_NE(e.path().extension(), ".TMP") << e.path();
    EXPECT_TRUE(traced("message \"DER SPIELSTAND KONNTE NICHT GESICHERT WERDEN\""));
}

// Mended: a refused load closed the dialog as if the game had loaded.
TEST_F(SaveDialogs, ARefusedLoadShowsItsLineAndTheDialogStaysOpen) {
    open(3);
    damage_state(2);
    save_page_first = 0;
    room_id = 8100;
    u8 result = 255;
    u16 room_after = 0;
    // Place 1 is save 2, whose state was cut. The refusal's message is dismissed by a click and
    // the dialog is left with Esc.
    run(click(1) + "wait 10\nclick 600 600\nwait 10\nkey esc\n", [&] {
        result = load_game_dialog();
        room_after = room_id;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(room_after, 8100);
    // dialog open, the refusal, its message and dialog close: no load succeeded in between.
    EXPECT_EQ(lines({"load ", "message ", "dialog "}).size(), 4u);
    EXPECT_EQ(lines({"load "}).front().rfind("load 2 refused: ", 0), 0u);
    EXPECT_TRUE(traced("message \"DIESER SPIELSTAND KANN NICHT GELADEN WERDEN\""));
    EXPECT_EQ(lines({"dialog "}).back(), "dialog load close");
}

TEST_F(SaveDialogs, DeleteAsksAndOnlyJDeletes) {
    struct Case {
        const char* answer;
        u16 left;
    } cases[] = {{"key n\n", 3}, {"key esc\n", 3}, {"rclick 600 600\n", 3}, {"key j\n", 2}};
    open(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Place 2 is save 3. Every run ends with Esc, so each case opens and closes the dialog
        // once, 8 lines over the four cases; only the last answer, j, deletes.
        run(click(2) + c.answer + "wait 5\nkey esc\n", [] { delete_game_dialog(); });
        EXPECT_EQ(save_count, c.left);
        EXPECT_EQ(traced("delete 3 SAVEGAME.003"), c.left == 2);
        EXPECT_EQ(lines({"dialog "}).back(), "dialog delete close") << "the dialog goes on after the answer";
    }
    EXPECT_EQ(lines({"dialog "}).size(), 8u);
}

TEST_F(SaveDialogs, DeletingMovesThePageBackAndAnEmptiedListEndsTheDialog) {
    open(13);
    // Page 3 (entries 4-13): deleting entry 13 leaves 12, all on page 0.
    i32 x, y;
    // Place 9 on the page starting at entry 3 is entry 3 + 9 + 1 = 13.
    save_slot_position(13, 9, &x, &y);
    const std::string p = std::to_string(x + 100) + " " + std::to_string(y + 84 + 60);
    run("move " + p + "\nwait 3\nclick " + p + "\nwait 3\nkey j\nwait 5\nkey esc\n", [] { delete_game_dialog(); });
    EXPECT_TRUE(traced("delete 13 SAVEGAME.013"));
    EXPECT_EQ(lines({"page "}), (std::vector<std::string>{"page 3", "page 0"}));
    EXPECT_EQ(save_page_first, 0);
}

TEST_F(SaveDialogs, DeletingTheLastEntryEndsTheDialogWithItsMessage) {
    open(1);
    // The input ends with a click on the message; the dialog then closes without an Esc.
    run(click(0) + "key j\nwait 5\nclick 600 600\n", [] { delete_game_dialog(); });
    EXPECT_EQ(save_count, 0);
    EXPECT_EQ(lines({"message ", "dialog delete close"}),
              (std::vector<std::string>{"message \"KEINE GESICHERTEN SPIELST\xc3\x84NDE VORHANDEN\"",
                                        "dialog delete close"}));
    std::vector<u8> index = file(data("SAVEGAME/SAVEGAME.ZOZ"));
    ASSERT_GE(index.size(), 2u);
    // The index's first two bytes, low byte first, hold the entry count.
    EXPECT_EQ(index[0] | index[1] << 8, 0);
}

// Mended: a deletion the disk refused went unnoticed.
TEST_F(SaveDialogs, AFailedDeletionShowsItsLineAndKeepsTheList) {
    open(2);
    const std::vector<u8> index = file(data("SAVEGAME/SAVEGAME.ZOZ"));
    // The same refusing writer, now during a deletion.
    save_bytes_write = [](const void*, size_t, size_t, FILE*) -> size_t { return 0; };
    run(click(0) + "key j\nwait 5\nclick 600 600\nwait 5\nkey esc\n", [] { delete_game_dialog(); });
    EXPECT_EQ(save_count, 2);
    EXPECT_EQ(file(data("SAVEGAME/SAVEGAME.ZOZ")), index);
    EXPECT_TRUE(traced("message \"DER SPIELSTAND KONNTE NICHT GEL\xc3\x96SCHT WERDEN\""));
}

class TitleEditor : public SaveDialogs {
   protected:
    // The title editor runs inside run(), so the scripted close ends it if it hangs.
    bool edit(const std::string& input) {
        bool result = false;
        run(input, [&] { result = enter_save_title(); });
        return result;
    }
    // One "char" line per character, so each one is typed as text rather than pressed as a key.
    static std::string chars(const std::string& text) {
        std::string out;
        for (char c : text) out += std::string("char ") + c + "\n";
        return out;
    }
};

// In the cases, an opening quote is stored as byte 0x12 and a closing one as '"'. Backspace over a
// quote switches which of the two comes next. Characters without a glyph are dropped; Esc and a
// right click return false.
TEST_F(TitleEditor, QuotesBackspaceAndWhatIsStored) {
    open(0);
    save_count = 5;
    loaded_chapter = 1;
    struct Case {
        const char* why;
        std::string input;
        bool result;
        std::string title;
    } cases[] = {
        {"a word", chars("VILLA") + "key enter\n", true, "VILLA"},
        {"a left click confirms", chars("ab") + "click 500 500\n", true, "ab"},
        {"quotes open and close", chars("\"A\"") + "key enter\n", true, "\x12" "A\""},
        {"removing the closing quote opens the state again",
         chars("\"A\"") + "key backspace\n" + chars("\"") + "key enter\n", true, "\x12" "A\""},
        {"removing the opening quote closes it", chars("\"") + "key backspace\n" + chars("\"") + "key enter\n", true,
         "\x12"},
        {"backspace on nothing", "key backspace\n" + chars("B") + "key enter\n", true, "B"},
        {"characters without a glyph", chars("A|B") + "key enter\n", true, "AB"},
        {"an empty title", "key enter\n", true, ""},
        {"letters are no shortcuts", chars("HJLNSVW") + "key enter\n", true, "HJLNSVW"},
        {"Esc", chars("AB") + "key esc\n", false, ""},
        {"a right click", chars("AB") + "rclick 500 500\n", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::memset(save_title, 0, sizeof save_title);
        EXPECT_EQ(edit(c.input), c.result);
        if (c.result) {
            EXPECT_EQ(std::string(save_title), c.title);
        }
        // After every case, the entry flag and all latches the editor used must be cleared.
        EXPECT_EQ(save_title_entry_on, 0);
        EXPECT_EQ(letter_latch_h + letter_latch_j + letter_latch_l + letter_latch_n + letter_latch_s +
                      letter_latch_v + letter_latch_w,
                  0);
        EXPECT_EQ(left_click_latch + enter_latch + menu_request + right_click_latch, 0);
    }
    // Enter already latched: finished at once with nothing typed.
    enter_latch = 1;
    std::strcpy(save_title, "ALT");
    EXPECT_TRUE(enter_save_title());
    EXPECT_STREQ(save_title, "");
}

TEST_F(TitleEditor, LengthAndWidthLimitsWithTheWarningSound) {
    open(0);
    save_count = 5;
    loaded_chapter = 1;
    // A hundred narrow characters, then more: the rest are refused.
    EXPECT_TRUE(edit(chars(std::string(105, 'i')) + "key enter\n"));
    // The title takes at most 100 characters; the refusal sounds the warning once.
    EXPECT_EQ(std::string(save_title), std::string(100, 'i'));
    EXPECT_EQ(lines({"sound ui"}).size(), 1u);
    // Wide characters reach 1000 pixels first.
    EXPECT_TRUE(edit(chars(std::string(99, 'W')) + "key enter\n"));
    // With wide letters the width limit comes before the length limit.
    const u32 n = static_cast<u32>(std::strlen(save_title));
    EXPECT_LT(n, 99u);
    const std::string prefix = "5 \xb7 Kapitel 1 ~ ";
    // The measured label is the prefix built from save_count 5 and loaded_chapter 1, plus the
    // title. The last accepted letter takes it to 1000 pixels or more, and one letter fewer stays
    // below.
    EXPECT_GE(measure_text((prefix + save_title).c_str(), 0), 1000);
    EXPECT_LT(measure_text((prefix + std::string(n - 1, 'W')).c_str(), 0), 1000);
    EXPECT_EQ(lines({"sound ui"}).size(), 2u);
    // Every warning line names the same sound.
    for (const std::string& l : lines({"sound ui"})) EXPECT_NE(l.find(" G9"), std::string::npos) << l;
}

// The game itself on the demo data, in the demo room: a save typed in the
// save dialog, loaded again from the load dialog, then deleted.
constexpr char kLoadButton[] = "150 380";
constexpr char kSaveButton[] = "150 420";
constexpr char kDeleteButton[] = "150 460";
// The waits give the hover, then the button, time to react.
std::string press(const char* at) {
    return std::string("move ") + at + "\nwait 30\nclick " + at + "\nwait 20\n";
}
// Idle ticks before Esc, then a wait of up to 300 for the menu's "open" trace line.
const std::string kOpenMenu = "idle 3000\nkey esc\nuntil 300 menu open\nwait 10\n";

// Keeps the lines that start with any of the prefixes, in trace order, each line once even if
// several prefixes match.
std::vector<std::string> matching(const std::vector<std::string>& trace, const std::vector<std::string>& prefixes) {
    std::vector<std::string> out;
    for (const std::string& line : trace)
        for (const std::string& p : prefixes)
            if (line.rfind(p, 0) == 0) {
                out.push_back(line);
                break;
            }
    return out;
}

TEST(SaveDialogsProgram, SaveLoadAndDeleteInTheDemoRoom) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(test::demo_data(dir / "demo", &error)) << error;
    const std::string options = "--seed 0 --start-room 8100";
    test::GameRun saved = test::run_game(
        ZEF_GAME, dir.path(), "save", options,
        kOpenMenu + press(kSaveButton) + "until 300 dialog save open\nwait 10\nchar V\nchar I\nchar L\nchar L\n"
                    "char A\nkey enter\nuntil 300 dialog save close\nwait 10\nkey esc\nuntil 300 menu close\nwait 20\n");
    // Only these lines are expected: menu open, the save dialog and its one save, then menu close.
    EXPECT_EQ(matching(saved.trace, {"dialog ", "save ", "menu "}),
              (std::vector<std::string>{"menu open", "dialog save open", "save 1 SAVEGAME.001 \"VILLA\"",
                                        "dialog save close", "menu close"}));
    std::vector<u8> bytes = test::read_file(dir / "demo/SAVEGAME/SAVEGAME.001");
    ASSERT_GT(bytes.size(), kSaveStateOffset);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + kSaveThumbnailBytes), "VILLA");
    // The chapter byte of the save's head is 1 for the demo room.
    EXPECT_EQ(bytes[kSaveChapterOffset], 1);
    // Room 8100 has no chapter block, so the state is checked without one.
    EXPECT_EQ(chapter_block_bytes(8100), 0u);
    std::string why;
    EXPECT_TRUE(check_save_state(bytes.data() + kSaveStateOffset, static_cast<u32>(bytes.size() - kSaveStateOffset),
                                 &why))
        << "a state of the layout's length without a chapter block: " << why;
    for (const auto& e : std::filesystem::directory_iterator(dir / "demo/SAVEGAME"))
        EXPECT_NE(e.path().extension(), ".TMP") << e.path();

    // The one save sits alone in the middle of the list area.
    const std::string entry = "668 384";
    // The lone save sits at (568, 240), so its middle on the screen is (668, 384).
    test::GameRun loaded = test::run_game(ZEF_GAME, dir.path(), "load", options,
                                          kOpenMenu + press(kLoadButton) + "until 300 dialog load open\nwait 10\n" +
                                              "move " + entry + "\nwait 5\nclick " + entry +
                                              "\nuntil 600 enter 8100 resumed\nwait 20\n");
    // Lines after "load 1" must include the room being resumed and chapter A being set.
    std::vector<std::string> after = matching(loaded.trace, {"load ", "enter ", "chapter set "});
    ASSERT_GE(after.size(), 3u);
    auto from = std::find_if(after.begin(), after.end(), [](const std::string& l) { return l.rfind("load 1", 0) == 0; });
    ASSERT_NE(from, after.end());
    EXPECT_EQ(from->rfind("load 1 SAVEGAME.001 room 8100 ", 0), 0u) << *from;
    EXPECT_NE(std::find(from, after.end(), "enter 8100 resumed"), after.end());
    EXPECT_NE(std::find(from, after.end(), "chapter set A"), after.end());

    // The confirmation is typed as the character j. The emptied list's message is dismissed by a
    // click, which ends the dialog.
    test::GameRun deleted = test::run_game(ZEF_GAME, dir.path(), "delete", options,
                                           kOpenMenu + press(kDeleteButton) + "until 300 dialog delete open\nwait 10\n" +
                                               "move " + entry + "\nwait 5\nclick " + entry +
                                               "\nwait 10\nchar j\nuntil 300 message\nwait 10\nclick 600 600\n"
                                               "until 300 dialog delete close\nwait 10\n");
    EXPECT_EQ(matching(deleted.trace, {"delete ", "message "}),
              (std::vector<std::string>{"delete 1 SAVEGAME.001",
                                        "message \"KEINE GESICHERTEN SPIELST\xc3\x84NDE VORHANDEN\""}));
    std::vector<u8> index = test::read_file(dir / "demo/SAVEGAME/SAVEGAME.ZOZ");
    ASSERT_GE(index.size(), 2u);
    EXPECT_EQ(index[0] | index[1] << 8, 0) << "the index lists none";
}

// 100000 free bytes lie below the space a save needs, so only the message comes.
TEST(SaveDialogsProgram, TooLittleFreeSpaceWritesNothing) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(test::demo_data(dir / "demo", &error)) << error;
    test::GameRun run = test::run_game(ZEF_GAME, dir.path(), "space", "--seed 0 --start-room 8100 --free-space 100000",
                                       kOpenMenu + press(kSaveButton) + "until 300 message\nwait 10\nclick 600 600\n"
                                                   "until 300 dialog save close\nwait 10\n");
    EXPECT_EQ(matching(run.trace, {"dialog ", "message ", "save "}),
              (std::vector<std::string>{
                  "dialog save open",
                  "message \"NICHT GENUG PLATZ F\xc3\x9cR EINEN WEITEREN SPIELSTAND AUF DER FESTPLATTE\"",
                  "dialog save close"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "demo/SAVEGAME/SAVEGAME.001"));
}

// Of the 20 forged saves, number 15 is cut past its head.
TEST(SaveDialogsProgram, PagesOfForgedSavesAndADamagedStateRefused) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(test::demo_data(dir / "demo", &error)) << error;
    ASSERT_TRUE(forge::write_saves(dir / "demo", 20, &error)) << error;
    // Save 15 keeps its head but not a state the layout allows.
    std::filesystem::resize_file(dir / "demo/SAVEGAME/SAVEGAME.015", kSaveStateOffset + kSaveShortestState + 1);
    // On page 9 (entries 10-20 in the grid of 10 and more), entry 15 is place 5.
    i32 x, y;
    // 20 entries use the 12-place grid, and place 5 of the last page, which starts at 9, is entry
    // 15.
    save_slot_position(20, 5, &x, &y);
    const std::string entry = std::to_string(x + 100) + " " + std::to_string(y + 84 + 60);
    test::GameRun run = test::run_game(
        ZEF_GAME, dir.path(), "pages", "--seed 0 --start-room 8100",
        kOpenMenu + press(kLoadButton) + "until 300 dialog load open\nwait 10\nkey pageup\nwait 10\nkey end\n"
                    "wait 10\nmove " + entry + "\nwait 5\nclick " + entry +
            "\nuntil 300 message\nwait 10\nclick 600 600\nwait 10\nkey esc\nuntil 300 dialog load close\nwait 10\n");
    // Exactly six lines: the fresh start, the pages 9, 0, 9, the refusal of 15 and its message; no
    // room is entered after it.
    std::vector<std::string> lines = matching(run.trace, {"page ", "load ", "message ", "enter "});
    ASSERT_EQ(lines.size(), 6u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "enter 8100 fresh");
    EXPECT_EQ(lines[1], "page 9");
    EXPECT_EQ(lines[2], "page 0");
    EXPECT_EQ(lines[3], "page 9");
    EXPECT_EQ(lines[4].rfind("load 15 refused: ", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5], "message \"DIESER SPIELSTAND KANN NICHT GELADEN WERDEN\"");
}

// The free space is a test means of the headless disk: a bad value, or the
// sdl backend, is a bad command line.
TEST(SaveDialogsProgram, FreeSpaceIsForTheHeadlessDiskOnly) {
    // Each command line must end the program with exit status 2 and mention --free-space in its
    // output.
    test::TempDir dir;
    for (const std::string& options : {std::string("--backend headless --free-space x"),
                                       std::string("--backend sdl --free-space 5 --max-ticks 10")}) {
        // The config folder points into the temporary folder, and both output streams go to one
        // file that is read afterwards.
        const std::string command = "env XDG_CONFIG_HOME='" + (dir / "config") + "' '" ZEF_GAME "' --data '" +
                                    dir.path() + "' " + options + " >'" + (dir / "out.txt") + "' 2>&1 </dev/null";
        const int raw = std::system(command.c_str());
        auto out = test::read_file(dir / "out.txt");
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << options << ": " << std::string(out.begin(), out.end());
        EXPECT_NE(std::string(out.begin(), out.end()).find("--free-space"), std::string::npos) << options;
    }
}

}  // namespace
