// The inventory panel: the grid, the object operations and their guards,
// the screen's clicks, the close-up flights, the portrait, the panel kept in
// memory and damaged sets. Every picture comes from the forge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/memory.h"
#include "engine/pixel_convert.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "game/archive_pictures.h"
#include "platform/headless.h"
#include "scene/clicks.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/player_actions.h"
#include "scene/player_draw.h"
#include "scene/walk.h"
#include "engine/sound.h"
#include "scene/phrases.h"
#include "scene/player_tick.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/status_line.h"
#include "shell/chapter_start.h"
#include "tests/engine/engine_fixture.h"
#include "tools/forge/inventory.h"

namespace {

// Every line the engine traces while the listener is installed lands here, and the two vectors
// grow together, so traced[i] was seen at virtual time traced_ms[i]; start() empties both for each
// case.
std::vector<std::string> traced;
std::vector<u64> traced_ms;
// Pushes the line and the headless virtual clock in the same call, which keeps the indexes paired;
// the flight test relies on that pairing to time its pictures.
void listen(const char* line) {
    traced.push_back(line);
    traced_ms.push_back(plat::headless::virtual_ms());
}

// Whole-line equality only: a line that merely begins with the text does not count, so callers
// give the full traced line.
bool has_line(const std::string& line) { return std::find(traced.begin(), traced.end(), line) != traced.end(); }

// rfind(prefix, 0) only looks for a match at position 0, so this is a starts-with filter that
// keeps the traced order.
std::vector<std::string> lines_starting(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : traced)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// Counts room redraws once count_render is installed as room_render_hook; it returns 0 each time,
// and the closing test zeroes the count before each case.
int render_calls;
int count_render() {
    ++render_calls;
    return 0;
}

class Inventory : public test::EngineTest {
   protected:
    void SetUp() override { EngineTest::SetUp(); }

    // The archive with the engine's items and chapter A's inventory sets;
    // `edit` changes it before it is written.
    void start(const char* display = "565", void (*edit)(forge::Resource000&) = nullptr) {
        // The archive is built in memory, `edit` gets it before write_data, so a damaged case
        // changes the bytes actually written and then read back by read_archive_head.
        forge::Resource000 a;
        forge::add_engine_items(a, false);
        forge::add_inventory_group(a, 1, 8);
        if (edit) edit(a);
        write_data(a);
        start_display(display);
        // The timer runs across the whole process, so it is started only when it is not already
        // running.
        if (!plat::timer_running()) {
            ASSERT_TRUE(plat::start_timer(timer_callback));
        }
        ASSERT_EQ(read_archive_head(), 1);
        build_blend_tables();
        forget_inventory_sets();
        // Room 8100 in chapter 1 is the default scene; the idle-clip test shows that the room
        // number picks which items the clip is taken from (8100 uses 170 to 175, 2010 uses 186 to
        // 191).
        room_id = 8100;
        loaded_chapter = 1;
        load_chapter_background(1);
        load_panel_pictures();
        clear_handler_table();
        // Both vectors are emptied before the listener is set, so lines traced while the archive
        // and pictures were loading above are not kept.
        traced.clear();
        traced_ms.clear();
        set_trace_listener(listen);
        // Each case starts with nothing carried (the tests of one process share the tables).
        std::memset(inventory_slots, 0, sizeof inventory_slots);
        std::memset(object_slot, 0, sizeof object_slot);
        inventory_count = 0;
        inventory_pending_object = 0;
        inventory_shown = 0;
        held_object.store(0);
        held_object_slot = 0;
        // Object 0 is skipped. Icons cycle 0 to 7 and cursors 15, 17, ..., 53 every 20 objects:
        // object 2 gets icon 1 and cursor 17, object 21 gets icon 4 and cursor 15. State 2 is what
        // a put-back object's cursor mode returns to.
        for (u8 o = 1; o < kInventoryObjects; ++o) {
            object_icon[o] = static_cast<u8>((o - 1) % 8);
            object_cursor[o] = static_cast<u8>(15 + 2 * ((o - 1) % 20));
            object_state[o] = 2;
            object_label_mode[o] = 1;
        }
        cursor_visible = 1;
    }
    void TearDown() override {
        // The listener is cleared first so nothing traced during the base teardown reaches the
        // shared vectors.
        set_trace_listener(nullptr);
        EngineTest::TearDown();
    }

    // The screen as run_inventory_screen leaves it while it runs.
    void open_screen() {
        // Only the shown flag and the zone map are set up; the screen loop itself is not run, so
        // each test drives handle_inventory_click and the tick calls by hand.
        inventory_shown = 1;
        build_inventory_zones();
    }
    static void point(i32 x, i32 y) {
        cursor_x = static_cast<u16>(x);
        cursor_y = static_cast<u16>(y);
    }
    // The ASSERT only leaves this helper on failure; the calling test goes on with the pointer
    // where it was.
    static void point_at_object(u8 object) {
        i16 x = 0, y = 0;
        ASSERT_TRUE(inventory_object_point(object, &x, &y)) << int(object);
        point(x, y);
    }
    // The return value is the one the tests treat as "close the screen": 1 closes, 0 keeps it
    // open.
    static u8 click() {
        left_click_latch = 1;
        return handle_inventory_click();
    }
    static u8 right_click() {
        right_click_latch = 1;
        return handle_inventory_click();
    }
    static void hover() {
        // The 100 ms tick flag is set to 2 before each hover, the same value the portrait tests
        // give their tick flags before each update.
        tick_flag_100ms_a.store(2);
        track_inventory_hover();
    }
    // Copies the panel rectangle row by row from panel_picture read as 16-bit pixels in rows of
    // 1024; the memcpy length is in bytes, hence width times 2.
    static std::vector<u16> panel_area() {
        std::vector<u16> out(static_cast<size_t>(kPanelWidth) * kPanelHeight);
        const u16* p = reinterpret_cast<const u16*>(panel_picture);
        for (int y = 0; y < kPanelHeight; ++y)
            std::memcpy(out.data() + y * kPanelWidth, p + (kPanelY + y) * 1024 + kPanelX, kPanelWidth * 2);
        return out;
    }
    // Same walk for the portrait rectangle, appended row after row so two captures compare as flat
    // vectors.
    static std::vector<u16> portrait_area() {
        std::vector<u16> out;
        const u16* p = reinterpret_cast<const u16*>(panel_picture);
        for (int y = 0; y < kPortraitHeight; ++y)
            out.insert(out.end(), p + (kPortraitY + y) * 1024 + kPortraitX,
                       p + (kPortraitY + y) * 1024 + kPortraitX + kPortraitWidth);
        return out;
    }
    // Objects 1 to count are added in order, so each object o sits in slot o, which later tests
    // take for granted.
    static void carry(int count) {
        for (u8 o = 1; o <= count; ++o) add_inventory_object(o);
    }
};

// --- the grid ---------------------------------------------------------------------------------

TEST_F(Inventory, GridPlacesEverySlotForEveryCount) {
    // Each row gives the range of counts that share a number of columns: 1 to 3 objects use as
    // many columns as objects, 4 to 8 use 4, up to 36 to 48 with 8.
    start();
    struct Row {
        int first, last, per_row;
    } rows[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 8, 4}, {9, 15, 5}, {16, 24, 6}, {25, 35, 7}, {36, 48, 8}};
    for (const Row& r : rows)
        for (int count = r.first; count <= r.last; ++count) {
            // Ceiling division: count 9 with 5 per row gives (9 + 4) / 5 = 2 lines.
            int n = r.per_row, lines = (count + n - 1) / n;
            const InventoryLayout& l = inventory_layout[count];
            EXPECT_EQ(l.per_row, n) << count;
            // The grid is centred: with n columns of 96 pixels the left edge is 404 - 48n, e.g. 4
            // columns give 212, and 2 lines put the top at 308 - 96 = 212.
            EXPECT_EQ(l.x, 404 - 48 * n) << count;
            EXPECT_EQ(l.y, 308 - 48 * lines) << count;
            inventory_count = static_cast<u8>(count);
            for (int s = 1; s <= count; ++s) inventory_slots[s] = static_cast<u8>(s);
            // Slot 2's object is left out: its position is still recorded.
            draw_inventory_screen(0, count >= 2 ? 2 : -1);
            for (int s = 1; s <= count; ++s) {
                EXPECT_EQ(inventory_slot_pos[s].x, l.x + 96 * ((s - 1) % n)) << count << " slot " << s;
                EXPECT_EQ(inventory_slot_pos[s].y, l.y + 96 * ((s - 1) / n)) << count << " slot " << s;
            }
        }
    // An empty inventory has no columns at all.
    EXPECT_EQ(inventory_layout[0].per_row, 0);
    // The corners the grid is known by.
    struct Corner {
        int count, x, y;
    } corners[] = {{1, 356, 260}, {5, 212, 212}, {48, 20, 20}};
    for (const Corner& c : corners) {
        EXPECT_EQ(inventory_layout[c.count].x, c.x);
        EXPECT_EQ(inventory_layout[c.count].y, c.y);
    }
}

TEST_F(Inventory, RemovingFromTheMiddleClosesTheGap) {
    // With four carried, removing object 2 shifts objects 3 and 4 down a slot, clears slot 4 and
    // object 2's entry, and rewrites object_slot for the moved ones; the add trace names the
    // object and then its slot.
    start();
    carry(4);
    remove_inventory_object(2);
    EXPECT_EQ(inventory_count, 3);
    EXPECT_EQ(inventory_slots[1], 1);
    EXPECT_EQ(inventory_slots[2], 3);
    EXPECT_EQ(inventory_slots[3], 4);
    EXPECT_EQ(inventory_slots[4], 0);
    EXPECT_EQ(object_slot[2], 0);
    EXPECT_EQ(object_slot[3], 2);
    EXPECT_EQ(object_slot[4], 3);
    EXPECT_TRUE(has_line("inventory add 4 4"));
    EXPECT_TRUE(has_line("inventory remove 2"));
}

// A refused operation leaves every table as it was and says why.
TEST_F(Inventory, RefusedOperationsChangeNothing) {
    // Each case starts from empty tables, carries its count, snapshots both tables, runs one
    // operation and checks count, tables and pending object are unchanged and the refusal reason
    // was traced.
    start();
    struct Case {
        const char* name;
        int carried;
        void (*op)();
        const char* line;
    } cases[] = {
        {"a 49th object", 48, [] { add_inventory_object(49); }, "inventory add 49 refused: inventory full"},
        {"a 49th object shown", 48, [] { add_inventory_object_shown(49, 1, 0); },
         "inventory add 49 refused: inventory full"},
        {"an object carried", 3, [] { add_inventory_object(2); }, "inventory add 2 refused: already carried"},
        {"an object carried, shown", 3, [] { add_inventory_object_shown(3, 0, 0); },
         "inventory add 3 refused: already carried"},
        {"no object", 3, [] { add_inventory_object(0); }, "inventory add 0 refused: no such object"},
        {"beyond the tables", 3, [] { add_inventory_object(81); }, "inventory add 81 refused: no such object"},
        {"a reaction on an object carried", 3,
         [] { run_inventory_reaction(1, 3, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0); },
         "inventory add 1 refused: already carried"},
        {"a reaction on a 49th object", 48,
         [] { run_inventory_reaction(49, 3, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0); },
         "inventory add 49 refused: inventory full"},
        {"removing what is not carried", 3, [] { remove_inventory_object(9); },
         "inventory remove 9 refused: not carried"},
        {"removing object 0", 3, [] { remove_inventory_object(0); }, "inventory remove 0 refused: not carried"},
    };
    for (const Case& c : cases) {
        std::memset(inventory_slots, 0, sizeof inventory_slots);
        std::memset(object_slot, 0, sizeof object_slot);
        inventory_count = 0;
        inventory_pending_object = 0;
        carry(c.carried);
        // Snapshots cover the full table length, so a stray write into any slot, not only the used
        // ones, would show.
        std::vector<u8> slots(inventory_slots, inventory_slots + kInventoryObjects);
        std::vector<u8> of(object_slot, object_slot + kInventoryObjects);
        // Cleared after carry so only the operation's own lines are searched for the refusal.
        traced.clear();
        c.op();
        EXPECT_EQ(inventory_count, c.carried) << c.name;
        EXPECT_TRUE(std::equal(slots.begin(), slots.end(), inventory_slots)) << c.name;
        EXPECT_TRUE(std::equal(of.begin(), of.end(), object_slot)) << c.name;
        EXPECT_TRUE(has_line(c.line)) << c.name;
        // A close-up of an object without a slot (a refused 49th) does nothing.
        if (c.carried == 48) {
            EXPECT_TRUE(lines_starting("closeup").empty()) << c.name;
        }
        EXPECT_EQ(inventory_pending_object, 0) << c.name;
    }
}

// --- the screen -------------------------------------------------------------------------------

TEST_F(Inventory, PickUpOnlyWithTakeModeOnAnObjectWithoutATakeHandler) {
    // Cases: take mode 2 with no take handler picks the object up; mode 2 with handler 310 runs
    // 310 instead; mode 1 runs the mode-1 column, 311. object_actions is indexed by object and
    // then cursor mode.
    start();
    carry(3);
    open_screen();
    struct Case {
        u8 mode;
        u16 take_handler;
        bool picked;
        const char* handler;
    } cases[] = {{2, 0, true, nullptr}, {2, 310, false, "handler 310"}, {1, 0, false, "handler 311"}};
    for (const Case& c : cases) {
        held_object.store(0);
        held_object_slot = 0;
        object_actions[2][1] = 311;
        object_actions[2][2] = c.take_handler;
        traced.clear();
        point_at_object(2);
        cursor_mode = c.mode;
        EXPECT_EQ(click(), 0);
        EXPECT_EQ(held_object.load(), c.picked ? 2 : 0) << int(c.mode) << " " << c.take_handler;
        if (c.picked) {
            EXPECT_EQ(held_object_slot, 2);
            // A held object's cursor is its object_cursor plus one: object 2 has cursor 17, so the
            // mode becomes 18.
            EXPECT_EQ(cursor_mode, object_cursor[2] + 1);
            EXPECT_TRUE(has_line("inventory hold 2"));
            // The slot has no zone while its object is held.
            EXPECT_EQ(inventory_zone_at(cursor_x, cursor_y), 0);
        } else {
            EXPECT_TRUE(has_line(c.handler)) << c.handler;
        }
        if (held_object.load()) {
            // The own slot puts it back.
            i16 x = 0, y = 0;
            ASSERT_TRUE(inventory_object_point(2, &x, &y));
            point(x, y);
            click();
            EXPECT_EQ(held_object.load(), 0);
            EXPECT_EQ(cursor_mode, object_state[2]);
            EXPECT_TRUE(has_line("inventory hold 0"));
            EXPECT_EQ(inventory_zone_at(x, y), 2);
        }
    }
}

TEST_F(Inventory, PuttingBackRestoresTheSlotPicture) {
    // The slot's pixels change when the object is lifted, and a right click while holding puts it
    // back with the panel pixel-for-pixel as before.
    start();
    carry(3);
    open_screen();
    std::vector<u16> before = panel_area();
    point_at_object(3);
    cursor_mode = 2;
    click();
    ASSERT_EQ(held_object.load(), 3);
    EXPECT_NE(panel_area(), before);
    right_click();
    EXPECT_EQ(held_object.load(), 0);
    EXPECT_EQ(panel_area(), before);
}

// With object 1 held, clicking object 3 reads object_on_object_actions[1][3]: 250 runs handler
// 250, while 1 and 5 are answered by a stock reply; the held object stays in hand after the
// combination.
TEST_F(Inventory, AnotherObjectRunsTheCombination) {
    start();
    carry(3);
    open_screen();
    struct Case {
        u16 slot;
        bool stock;
    } cases[] = {{250, false}, {1, true}, {5, true}};
    for (const Case& c : cases) {
        point_at_object(1);
        cursor_mode = 2;
        click();
        ASSERT_EQ(held_object.load(), 1);
        object_on_object_actions[1][3] = c.slot;
        // The seed is set, the stock reply drawn for the expectation, then the same seed set again
        // so the click draws that very reply.
        game_srand(77);
        u16 expected = c.stock ? pick_random_stock_reply() : c.slot;
        game_srand(77);
        traced.clear();
        point_at_object(3);
        click();
        EXPECT_TRUE(has_line("handler " + std::to_string(expected))) << c.slot;
        EXPECT_EQ(held_object.load(), 1);
        right_click();
        EXPECT_EQ(held_object.load(), 0);
    }
}

// Each label mode names a pair of cursor modes: 1 swaps 1 and 2, 2 swaps 1 and 3, 3 swaps 2 and 3.
// A mode outside the pair, or label modes 0, 4 and 5, leave the cursor as it was.
TEST_F(Inventory, RightClickTogglesInsideTheLabelModePair) {
    start();
    carry(2);
    open_screen();
    struct Case {
        u8 label, before, after;
    } cases[] = {{1, 1, 2}, {1, 2, 1}, {2, 1, 3}, {2, 3, 1}, {3, 2, 3}, {3, 3, 2},
                 {3, 1, 1}, {1, 3, 3}, {0, 1, 1}, {4, 1, 1}, {5, 2, 2}};
    for (const Case& c : cases) {
        object_label_mode[2] = c.label;
        point_at_object(2);
        cursor_mode = c.before;
        right_click();
        EXPECT_EQ(cursor_mode, c.after) << int(c.label) << " " << int(c.before);
    }
}

// While speech_active is set the handler returns 0, picks nothing up and leaves every latch set;
// once speech ends the still-set menu request opens the options and closes the screen.
TEST_F(Inventory, ClicksAndEscapeWaitWhileAPhraseRuns) {
    start();
    carry(2);
    open_screen();
    speech_active = 1;
    point_at_object(1);
    cursor_mode = 2;
    left_click_latch = 1;
    menu_request = 1;
    right_click_latch = 1;
    EXPECT_EQ(handle_inventory_click(), 0);
    EXPECT_EQ(held_object.load(), 0);
    EXPECT_EQ(options_request, 0);
    // The latches stay for the speech upkeep to take.
    EXPECT_EQ(left_click_latch, 1);
    EXPECT_EQ(menu_request, 1);
    speech_active = 0;
    // The click latches are cleared by hand so the second call only sees the menu request.
    left_click_latch = right_click_latch = 0;
    EXPECT_EQ(handle_inventory_click(), 1);
    EXPECT_EQ(options_request, 1);
}

// At y 40 the band has three closing ranges: x 210 to 309 just closes, 462 to 561 also asks for
// help, 714 to 813 also asks for options; 209, 310 and 814 sit just outside and do nothing.
TEST_F(Inventory, TopBandTabAndHelpKeyClose) {
    start();
    carry(1);
    open_screen();
    struct Case {
        int x;
        u8 close, options, help;
    } cases[] = {{209, 0, 0, 0}, {210, 1, 0, 0}, {309, 1, 0, 0}, {310, 0, 0, 0}, {462, 1, 0, 1},
                 {561, 1, 0, 1}, {714, 1, 1, 0}, {813, 1, 1, 0}, {814, 0, 0, 0}};
    for (const Case& c : cases) {
        options_request = 0;
        help_request = 0;
        point(c.x, 40);
        EXPECT_EQ(click(), c.close) << c.x;
        EXPECT_EQ(options_request, c.options) << c.x;
        EXPECT_EQ(help_request, c.help) << c.x;
    }
    help_request = 0;
    point(400, 300);
    // Tab closes and its latch is consumed; F1 closes and raises the help request.
    tab_latch = 1;
    EXPECT_EQ(handle_inventory_click(), 1);
    EXPECT_EQ(tab_latch, 0);
    f1_latch = 1;
    EXPECT_EQ(handle_inventory_click(), 1);
    EXPECT_EQ(help_request, 1u);
}

// While an object is held: opened normally, y 300 stays open and y 83 or 684 closes; opened from
// the bar, y 40 and 700 stay open with the flag kept, and y 300 clears the flag. The object stays
// held in every case.
TEST_F(Inventory, CarryingOutClosesExceptAfterOpeningFromTheBar) {
    start();
    carry(2);
    open_screen();
    point_at_object(2);
    cursor_mode = 2;
    click();
    ASSERT_EQ(held_object.load(), 2);
    struct Case {
        u8 from_bar;
        int y;
        u8 close, from_bar_after;
    } cases[] = {{0, 300, 0, 0}, {0, 83, 1, 0}, {0, 684, 1, 0}, {1, 40, 0, 1}, {1, 700, 0, 1}, {1, 300, 0, 0}};
    for (const Case& c : cases) {
        held_entered_from_bar = c.from_bar;
        point(600, c.y);
        EXPECT_EQ(handle_inventory_click(), c.close) << int(c.from_bar) << " " << c.y;
        EXPECT_EQ(held_entered_from_bar, c.from_bar_after) << int(c.from_bar) << " " << c.y;
        EXPECT_EQ(held_object.load(), 2);
    }
}

// The clip comes by rand mod 3 from the chapter digit's items: an archive
// without the clips names the item it could not use.
TEST_F(Inventory, IdleClipComesByRandFromTheChapterItems) {
    // Items 170 to 175 are removed and 186 to 191 made empty, so in both rooms the chosen clip
    // cannot be used and its failure line names the items drawn.
    start("565", [](forge::Resource000& a) {
        for (u32 item = 170; item < 176; ++item) a.items.erase(item);
        for (u32 item = 186; item < 192; ++item) a.items[item] = {};
    });
    carry(1);
    open_screen();
    struct Case {
        u16 room;
        // Items are two apart per clip: rand mod 3 of 0 picks the first pair plus 0, 1 picks plus
        // 4, 2 picks plus 2, e.g. room 2010 with r = 1 names 190 and 191.
        u16 item[3];  // rand mod 3 = 0 clip B, 1 clip C, 2 clip A
    } cases[] = {{8100, {170, 174, 172}}, {2010, {186, 190, 188}}};
    for (const Case& c : cases) {
        room_id = c.room;
        for (u32 seed = 1; seed < 40; ++seed) {
            // The seed is set, one number drawn to compute r, and set again so the handler's own
            // draw is the same number.
            game_srand(seed);
            int r = game_rand() % 3;
            game_srand(seed);
            traced.clear();
            // 31 idle seconds trigger the clip at pointer y 300, and the counter is reset to 0
            // afterwards.
            idle_seconds.store(31);
            point(500, 300);
            handle_inventory_click();
            std::string want = "inventory: the sprite set of items " + std::to_string(c.item[r]) + " and " +
                               std::to_string(c.item[r] + 1) + " cannot be used";
            EXPECT_TRUE(has_line(want)) << c.room << " seed " << seed;
            EXPECT_EQ(idle_seconds.load(), 0);
        }
    }
    // Not above the bar, nor before 30 seconds.
    traced.clear();
    // 30 seconds is not enough, and 31 with the pointer at y 40 (above the bar) also plays
    // nothing.
    idle_seconds.store(30);
    handle_inventory_click();
    idle_seconds.store(31);
    point(500, 40);
    handle_inventory_click();
    EXPECT_TRUE(lines_starting("inventory: the sprite set").empty());
}

// Tab makes each run_inventory_screen close at once. A redraw happens only when the saved
// anti-aliasing value differs from the current one as 0 or 1; a saved 255 against a current 1
// gives none.
TEST_F(Inventory, ClosingRedrawsTheRoomOnlyWhenAntiAliasingChanged) {
    start();
    carry(1);
    room_render_hook = count_render;
    struct Case {
        u8 seen, now;
        int renders;
    } cases[] = {{1, 1, 0}, {0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {255, 1, 0}};
    for (const Case& c : cases) {
        render_calls = 0;
        inventory_antialias_seen = c.seen;
        antialias_enabled = c.now;
        point(500, 300);
        tab_latch = 1;
        run_inventory_screen();
        EXPECT_EQ(render_calls, c.renders) << int(c.seen) << " " << int(c.now);
        EXPECT_EQ(inventory_shown, 0);
        EXPECT_EQ(inventory_open, 0);
    }
    EXPECT_TRUE(has_line("inventory open"));
    EXPECT_TRUE(has_line("inventory close"));
}

// A fidget running when the screen opens ends there, the player standing as
// before it: the screen's speech waits do not play it on, and the player's
// line would wait for it without end.
TEST_F(Inventory, OpeningEndsARunningFidget) {
    // The fidget's target step is the player's step moved 7 to the right; opening the screen ends
    // the action and leaves the player on that target step.
    start();
    carry(1);
    action_step = player_step;
    action_step.x = static_cast<i16>(player_step.x + 7);
    action_active = 1;
    point(500, 300);
    tab_latch = 1;
    run_inventory_screen();
    EXPECT_EQ(action_active, 0);
    EXPECT_EQ(player_step.x, action_step.x);
    EXPECT_TRUE(has_line("inventory open"));
}

TEST_F(Inventory, ZoneValuesAndModesBeyondTheTablesNameNothing) {
    start();
    carry(2);
    open_screen();
    // A zone value above the slots under the pointer.
    zone_map[300 * 1024 + 500] = 200;
    point(500, 300 + 84);
    hover();
    EXPECT_EQ(hovered_object, 0);
    traced.clear();
    click();
    EXPECT_TRUE(lines_starting("handler").empty());
    // A state above the verb columns as the pointer mode.
    object_state[1] = 9;
    object_actions[1][2] = 0;
    point_at_object(1);
    hover();
    EXPECT_EQ(cursor_mode, 9);
    traced.clear();
    click();
    EXPECT_TRUE(lines_starting("handler").empty());
    EXPECT_EQ(held_object.load(), 0);
}

// --- close-ups --------------------------------------------------------------------------------

TEST_F(Inventory, FlightRunsFromTheSlotOnePicturePerTick) {
    // Each flight is seven pictures, 40 virtual ms apart, from the object's slot to 172, 106.
    start();
    struct Case {
        int carried;
        u8 object;
        std::vector<std::pair<int, int>> in;
    } cases[] = {
        {1, 1, {{356, 260}, {326, 235}, {296, 210}, {266, 185}, {236, 160}, {206, 135}, {172, 106}}},
        // (172 - 212) / 6 and (106 - 308) / 6 are truncated toward zero.
        {5, 5, {{212, 308}, {206, 275}, {200, 242}, {194, 209}, {188, 176}, {182, 143}, {172, 106}}},
    };
    for (const Case& c : cases) {
        // Only object_slot and the count are cleared; carry rewrites slots 1 to count itself.
        std::memset(object_slot, 0, sizeof object_slot);
        inventory_count = 0;
        carry(c.carried);
        open_screen();
        traced.clear();
        traced_ms.clear();
        show_object_closeup(c.object, 0);
        std::vector<std::string> pictures = lines_starting("closeup " + std::to_string(c.object) + " picture");
        ASSERT_EQ(pictures.size(), 7u);
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(pictures[k], "closeup " + std::to_string(c.object) + " picture " + std::to_string(k) + " at " +
                                       std::to_string(c.in[k].first) + " " + std::to_string(c.in[k].second));
        std::vector<u64> times;
        for (size_t i = 0; i < traced.size(); ++i)
            if (traced[i].find(" picture ") != std::string::npos) times.push_back(traced_ms[i]);
        for (size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 40u);
        // During the close-up the object is pending with state 1; the flight back starts at 172,
        // 106, ends exactly on the slot, traces "out", and restores state 2 with nothing pending.
        EXPECT_EQ(inventory_pending_object, c.object);
        EXPECT_EQ(object_state[c.object], 1);
        // The way back ends exactly at the slot.
        traced.clear();
        show_pending_object_closeup();
        pictures = lines_starting("closeup " + std::to_string(c.object) + " picture");
        ASSERT_EQ(pictures.size(), 7u);
        EXPECT_EQ(pictures[0], "closeup " + std::to_string(c.object) + " picture 0 at 172 106");
        EXPECT_EQ(pictures[6], "closeup " + std::to_string(c.object) + " picture 6 at " +
                                   std::to_string(c.in[0].first) + " " + std::to_string(c.in[0].second));
        EXPECT_TRUE(has_line("closeup " + std::to_string(c.object) + " out"));
        EXPECT_EQ(object_state[c.object], 2);
        EXPECT_EQ(inventory_pending_object, 0);
    }
}

// A second close-up request while one is pending is dropped without a trace.
TEST_F(Inventory, PendingObjectIsTheOnlyZoneAndIgnoresASecondRequest) {
    start();
    carry(3);
    open_screen();
    show_object_closeup(2, 0);
    ASSERT_EQ(inventory_pending_object, 2);
    traced.clear();
    show_object_closeup(3, 0);
    EXPECT_EQ(inventory_pending_object, 2);
    EXPECT_TRUE(lines_starting("closeup").empty());
    // Only the pending object's pixels answer, with its slot number.
    std::vector<int> counts(256, 0);
    for (u32 i = 0; i < 1024u * 600u; ++i) ++counts[zone_map[i]];
    for (int v = 0; v < 256; ++v)
        if (v != 0 && v != 2) {
            EXPECT_EQ(counts[v], 0) << v;
        }
    EXPECT_GT(counts[2], 0);
    point_at_object(2);
    cursor_mode = 0;
    // Hovering the pending object reports it and switches a cursor mode of 0 to 1.
    hover();
    EXPECT_EQ(hovered_object, 2);
    EXPECT_EQ(cursor_mode, 1);
    // A click on nothing sends it back: state 2 and the squares again.
    point(900, 600);
    click();
    EXPECT_EQ(inventory_pending_object, 0);
    EXPECT_EQ(object_state[2], 2);
    for (u8 o = 1; o <= 3; ++o) {
        point_at_object(o);
        EXPECT_EQ(inventory_zone_at(cursor_x, cursor_y), o);
        const SlotPos p = inventory_slot_pos[o];
        EXPECT_EQ(zone_map[p.y * 1024 + p.x], o);
        EXPECT_EQ(zone_map[(p.y + 79) * 1024 + p.x + 79], o);
        EXPECT_EQ(zone_map[(p.y + 80) * 1024 + p.x + 80], 0);
    }
}

// --- the portrait -----------------------------------------------------------------------------

// The first seed whose next random numbers pass every test.
u32 seed_where(const std::vector<bool (*)(int)>& tests) {
    for (u32 seed = 1; seed < 1000000; ++seed) {
        game_srand(seed);
        bool ok = true;
        for (auto t : tests) ok = ok && t(game_rand());
        if (ok) return seed;
    }
    return 0;
}

TEST_F(Inventory, EyesCloseByMoodAndOpenAfterTwoTicks) {
    start();
    open_screen();
    // One eyes-closed frame per mood; the open frame is the next number, so mood 3 closes on 97
    // and opens on 98.
    const u16 closed[6] = {64, 75, 86, 97, 105, 113};
    for (u8 mood = 0; mood < 6; ++mood) {
        portrait_mood = mood;
        portrait_eyes_closed = 0;
        // The background is restored before each reference draw so both references and the update
        // start from the same pixels.
        restore_portrait_background();
        std::vector<u16> before = portrait_area();
        draw_portrait_frame(portrait_sprites, 0, closed[mood]);
        std::vector<u16> want_closed = portrait_area();
        draw_portrait_frame(portrait_sprites, 0, closed[mood] + 1);
        std::vector<u16> want_open = portrait_area();
        restore_portrait_background();
        // A draw divisible by 50 closes the eyes on this tick; two further ticks open them again
        // with the open frame drawn.
        game_srand(seed_where({[](int r) { return r % 50 == 0; }}));
        tick_flag_60ms_a.store(2);
        update_portrait();
        EXPECT_EQ(portrait_eyes_closed, 1) << int(mood);
        EXPECT_EQ(portrait_area(), want_closed) << int(mood);
        for (int tick = 0; tick < 2; ++tick) {
            tick_flag_60ms_a.store(2);
            update_portrait();
        }
        EXPECT_EQ(portrait_eyes_closed, 0) << int(mood);
        EXPECT_EQ(portrait_area(), want_open) << int(mood);
        (void)before;
    }
}

// A draw divisible by 200 starts a gesture and the next draw's parity picks it: even gives mood 5
// with frames 107 to 112, odd mood 4 with 99 to 104.
TEST_F(Inventory, GesturesStartHoldAndGoBack) {
    start();
    open_screen();
    struct Case {
        bool even;
        u8 mood, first, last;
    } cases[] = {{true, 5, 107, 112}, {false, 4, 99, 104}};
    for (const Case& c : cases) {
        portrait_mood = 0;
        portrait_frame = 0;
        portrait_gesture_running = 0;
        game_srand(c.even ? seed_where({[](int r) { return r % 200 == 0; }, [](int r) { return r % 2 == 0; }})
                          : seed_where({[](int r) { return r % 200 == 0; }, [](int r) { return r % 2 == 1; }}));
        tick_flag_60ms_b.store(2);
        update_portrait_idle();
        EXPECT_EQ(portrait_mood, c.mood);
        EXPECT_EQ(portrait_frame, c.first);
        EXPECT_EQ(portrait_gesture_running, 1);
        // One frame per tick up to the last; the running flag drops there and the last frame is
        // held.
        for (int f = c.first + 1; f <= c.last; ++f) {
            tick_flag_60ms_b.store(2);
            update_portrait_idle();
            EXPECT_EQ(portrait_frame, f);
        }
        // Held at its end.
        EXPECT_EQ(portrait_gesture_running, 0);
        EXPECT_EQ(portrait_mood, c.mood);
        // A draw not divisible by 50 keeps the held frame; one divisible by 50 starts the way
        // back.
        game_srand(seed_where({[](int r) { return r % 50 != 0; }}));
        tick_flag_60ms_b.store(2);
        update_portrait_idle();
        EXPECT_EQ(portrait_frame, c.last);
        // Then back through the first frame to neutral.
        game_srand(seed_where({[](int r) { return r % 50 == 0; }}));
        tick_flag_60ms_b.store(2);
        update_portrait_idle();
        EXPECT_EQ(portrait_gesture_running, 1);
        // Back down one frame per tick to the first, then one more tick to frame 0 and mood 0.
        for (int f = c.last - 1; f >= c.first; --f) {
            tick_flag_60ms_b.store(2);
            update_portrait_idle();
            EXPECT_EQ(portrait_frame, f);
        }
        tick_flag_60ms_b.store(2);
        update_portrait_idle();
        EXPECT_EQ(portrait_frame, 0);
        EXPECT_EQ(portrait_mood, 0);
        EXPECT_EQ(portrait_gesture_running, 0);
    }
    // A held gesture ends at once before a handler.
    portrait_mood = 5;
    portrait_frame = 112;
    end_portrait_gesture();
    EXPECT_EQ(portrait_mood, 0);
    EXPECT_EQ(portrait_frame, 0);
}

// Every draw is cut to the 1024 x 600 picture: nothing wraps into the next
// row or the other side.
TEST_F(Inventory, DrawsAreCutToThePicture) {
    // Icons and close-up frames are drawn at positions partly past each edge of the 1024 by 600
    // picture, then the columns where wrapped pixels would land are compared with the untouched
    // copy.
    start();
    carry(1);
    std::vector<u16> before(reinterpret_cast<u16*>(panel_picture), reinterpret_cast<u16*>(panel_picture) + 1024 * 600);
    const u16* p = reinterpret_cast<const u16*>(panel_picture);
    struct Case {
        int x, y;
    } cases[] = {{1000, 300}, {900, 300}, {-40, 20}, {-150, 20}, {500, 580}, {500, -40}};
    for (const Case& c : cases) {
        draw_inventory_icon(0, static_cast<i16>(c.x), static_cast<i16>(c.y));
        draw_closeup_frame(0, static_cast<i16>(c.x), static_cast<i16>(c.y));
    }
    // Nothing of the pictures at the right wraps into the left edge of the
    // rows below, nor of those at the left into the right edge above.
    for (int y = 300; y < 540; ++y)
        for (int x = 0; x < 120; ++x) EXPECT_EQ(p[y * 1024 + x], before[y * 1024 + x]) << x << " " << y;
    for (int y = 19; y < 260; ++y)
        for (int x = 1000; x < 1024; ++x) EXPECT_EQ(p[y * 1024 + x], before[y * 1024 + x]) << x << " " << y;
    // Both show their visible parts.
    EXPECT_NE(p[300 * 1024 + 1010], before[300 * 1024 + 1010]);
    EXPECT_NE(p[21 * 1024 + 5], before[21 * 1024 + 5]);
    // The icon at the bottom shows its top rows only; the one at the top
    // its lower rows.
    EXPECT_NE(p[590 * 1024 + 520], before[590 * 1024 + 520]);
    EXPECT_NE(p[30 * 1024 + 520], before[30 * 1024 + 520]);
    // The pending object's zone lies inside the picture too.
    open_screen();
    show_object_closeup(1, 0);
    u32 marked = 0;
    for (u32 i = 0; i < 1024u * 600u; ++i) marked += zone_map[i] == 1;
    EXPECT_GT(marked, 0u);
}

// --- the portrait speaking ---------------------------------------------------------------------

TEST_F(Inventory, MouthFrameFollowsThePartsMoodAndTheMouthCode) {
    // The cases fit frame = 55 + 11 × mood + code, with the mood taken from phrase_part_moods at
    // parts_left, or from the last entry when parts_left is past the table: mood 2 and code 4 give
    // 81.
    start();
    struct Case {
        u8 parts_left, mood_of_part, last_mood, code;
        u16 frame;
    } cases[] = {
        {0, 0, 0, 0, 55}, {0, 5, 0, 10, 120}, {3, 2, 0, 4, 81}, {9, 1, 1, 7, 73},
        // More parts than the moods hold: the last mood.
        {12, 0, 4, 3, 102}, {200, 0, 3, 0, 88},
    };
    for (const Case& c : cases) {
        std::memset(phrase_part_moods, 0, sizeof phrase_part_moods);
        if (c.parts_left < kPhraseParts) phrase_part_moods[c.parts_left] = c.mood_of_part;
        phrase_part_moods[kPhraseParts - 1] = c.parts_left < kPhraseParts ? phrase_part_moods[kPhraseParts - 1] : c.last_mood;
        if (c.parts_left == 9) phrase_part_moods[9] = c.mood_of_part;
        talk_slot0.parts_left = c.parts_left;
        mouth_code = c.code;
        EXPECT_EQ(portrait_mouth_frame(), c.frame) << int(c.parts_left) << " " << int(c.code);
    }
}

// What each traced line of the scene saw: the portrait's mood.
std::vector<int> moods_seen;
// Calls listen first so both vectors stay the same length and the indexes still match.
void listen_with_mood(const char* line) {
    listen(line);
    moods_seen.push_back(portrait_mood);
}

TEST_F(Inventory, ReactionPlaysItsEventsInOrder) {
    start();
    // Sound and the phrase table must be loaded for the reaction's samples and phrases to be
    // traced.
    ASSERT_EQ(start_sound(), 1u);
    ASSERT_TRUE(load_phrase_table());
    carry(2);
    set_trace_listener(listen_with_mood);
    traced.clear();
    moods_seen.clear();
    // Object 3; phrase 1 with mood 2; phrase 1 with mood 3; the close-up
    // during the clip, whose flag plays the sample too; the start sound.
    run_inventory_reaction(3, 0, 1, 0, 2, 0, 1, 0, 3, 2, 2, 1, 200);
    std::vector<std::string> events;
    std::vector<int> moods;
    // Only sound, speech, inventory and close-up-in lines are kept; "say" lines are cut to their
    // first 9 characters, so "say 0 1 0" loses whatever follows.
    for (size_t i = 0; i < traced.size(); ++i) {
        const std::string& l = traced[i];
        if ((l.rfind("sound ui", 0) == 0 || l.rfind("say ", 0) == 0 || l.rfind("inventory", 0) == 0 ||
             l.rfind("closeup 3 in", 0) == 0)) {
            events.push_back(l.substr(0, l.rfind("say ", 0) == 0 ? 9 : l.size()));
            moods.push_back(moods_seen[i]);
        }
    }
    // The sample's full line is taken from the trace itself and must appear twice: after the add
    // and again right before the close-up.
    const std::string sample = lines_starting("sound ui 2").empty() ? "" : lines_starting("sound ui 2")[0];
    ASSERT_FALSE(sample.empty());
    std::vector<std::string> expected = {"inventory add 3 3", sample, "say 0 1 0", "say 2 0 0", sample,
                                         "closeup 3 in", "say 0 1 0", "say 2 0 0"};
    EXPECT_EQ(events, expected);
    // Each phrase's parts are said with its mood.
    ASSERT_EQ(moods.size(), expected.size());
    EXPECT_EQ(moods[2], 2);
    EXPECT_EQ(moods[3], 2);
    EXPECT_EQ(moods[6], 3);
    EXPECT_EQ(moods[7], 3);
    // The end state.
    EXPECT_EQ(object_state[3], 2);
    EXPECT_EQ(inventory_pending_object, 0);
    EXPECT_EQ(inventory_shown, 0);
    EXPECT_EQ(object_slot[3], 3);
    EXPECT_EQ(speech_active, 0);
}

// --- the panel in memory ----------------------------------------------------------------------

TEST_F(Inventory, TheArchiveStaysByteIdenticalAndReadOnlyWorks) {
    // With the data made read-only, a full round of adding, showing, clicking, close-ups, removing
    // and two screen runs must leave the archive file byte for byte as it was, open no message box
    // and trace no sprite-set failure.
    start();
    std::vector<u8> before = test::read_file(data("RESOURCE/RESOURCE.000"));
    plat::headless::set_data_read_only(true);
    carry(4);
    add_inventory_object_shown(5, 1, 1);
    open_screen();
    point(900, 600);
    click();
    show_object_closeup(3, 1);
    show_pending_object_closeup();
    remove_inventory_object(2);
    inventory_shown = 0;
    for (int i = 0; i < 2; ++i) {
        tab_latch = 1;
        run_inventory_screen();
    }
    plat::headless::set_data_read_only(false);
    EXPECT_EQ(test::read_file(data("RESOURCE/RESOURCE.000")), before);
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(lines_starting("inventory: the sprite set").empty());
}

// The expected panel is the 5-6-5 composition with each pixel converted once by rgb565_to_555; two
// 5-5-5 draws must both equal it, so a pixel is never converted twice.
TEST_F(Inventory, On555ThePanelIsOneConversionOfThe565Composition) {
    start("555");
    carry(6);
    // The composition in 5-6-5, as the clean area and the icons are.
    rgb555 = 0;
    draw_inventory_screen(0, -1);
    std::vector<u16> expected = panel_area();
    for (u16& v : expected) v = rgb565_to_555(v);
    rgb555 = 1;
    for (int pass = 0; pass < 2; ++pass) {
        draw_inventory_screen(0, -1);
        EXPECT_EQ(panel_area(), expected) << pass;
    }
    // The panel kept in memory and restored after a close-up round trip must still equal the
    // single conversion.
    save_inventory_panel();
    open_screen();
    show_object_closeup(4, 0);
    show_pending_object_closeup();
    EXPECT_EQ(panel_area(), expected);
}

// --- damaged sets -----------------------------------------------------------------------------

TEST_F(Inventory, DamagedSetsAreRefusedAndThePanelStillOpens) {
    // Each case rebuilds the archive with one damaged or missing sprite set among items 176 and
    // 177; the panel must show only the clean area, trace that both items cannot be used, and the
    // screen must still open and close without a message box.
    struct Case {
        const char* name;
        void (*edit)(forge::Resource000&);
    } cases[] = {
        {"a header one byte long",
         [](forge::Resource000& a) { a.items[176].push_back(0); }},
        {"a frame count beyond the headers",
         [](forge::Resource000& a) {
             // Only the first two bytes of the item are overwritten; the rest of the set is left
             // as written.
             a.items[176][0] = 0xFF;
             a.items[176][1] = 0x7F;
         }},
        {"a run past the set's end",
         [](forge::Resource000& a) { a.items[177].resize(a.items[177].size() / 2); }},
        {"a set too big for its place",
         [](forge::Resource000& a) { a.items[177].resize(8u << 20, 0); }},
        {"a missing set", [](forge::Resource000& a) { a.items.erase(176); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Memory and display are released before each restart so each case loads from its own
        // archive.
        free_engine_memory();
        release_display();
        start("565", c.edit);
        carry(3);
        std::vector<u16> area = panel_area();
        // Without its icons the panel is the clean area.
        std::vector<u16> clean(inventory_panel_area, inventory_panel_area + kPanelWidth * kPanelHeight);
        EXPECT_EQ(area, clean);
        EXPECT_TRUE(has_line("inventory: the sprite set of items 176 and 177 cannot be used"));
        tab_latch = 1;
        run_inventory_screen();
        EXPECT_TRUE(has_line("inventory close"));
        EXPECT_TRUE(boxes().empty());
    }
}

TEST_F(Inventory, AMissingPortraitPairLeavesThePortraitOut) {
    // Without items 168 and 169, last_panel_item reads 65535, the screen still opens and closes, a
    // portrait frame can still be drawn, no box is shown and the archive is not marked damaged.
    start("565", [](forge::Resource000& a) {
        a.items.erase(168);
        a.items.erase(169);
    });
    EXPECT_EQ(last_panel_item, 65535);
    carry(2);
    std::vector<u16> before = portrait_area();
    tab_latch = 1;
    run_inventory_screen();
    draw_portrait_frame(portrait_sprites, 0, 60);
    EXPECT_TRUE(has_line("inventory close"));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(archive_damaged, 0);
}

}  // namespace
