// Click resolution: rows and room points, the approach modes, held objects
// and stock replies, the room tables' limits, right-click verb pairs, the
// top band and keys, busy players and deferred clicks, the quick exit.
#include <map>
#include <set>

#include "engine/random.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "engine/window.h"
#include "game/startup.h"
#include "platform/headless.h"
#include "scene/cursor.h"
#include "scene/head_effect.h"
#include "scene/hooks.h"
#include "scene/player_actions.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "shell/chapter_start.h"
#include "tests/scene/play_room.h"

namespace {

using test::handler_calls;
using test::kCoin;
using test::kDoor;
using test::kFloor;
using test::kLeave;
using test::kLookStatue;
using test::kRope;
using test::kSpot;
using test::kStatue;
using test::kTakeStatue;

// An empty subclass, so the tests below share test::PlayRoom's setup under the Clicks name.
class Clicks : public test::PlayRoom {};

// The cases straddle both band edges. With no scroll, screen y 84 reads room row 0, where the
// statue's zone is, and 683 reads room row 599, where the door's zone is. For y 83 and 684 the
// sentinels stay 99 and 999, which shows that resolve_action_at returns without a lookup outside
// the play rows.
TEST_F(Clicks, RowsOfThePlayAreaMapToRoomRowsAndTheBandsAreNotPlayArea) {
    fill_zone(0, 0, 1023, 0, 2);    // the statue's zone along the top row
    fill_zone(0, 599, 899, 599, 3);  // the door's zone along the last row
    cursor_mode = 2;
    struct Case {
        u16 y;
        bool looked_up;
        u8 hotspot;
    } cases[] = {{83, false, 0}, {84, true, kStatue}, {683, true, kDoor}, {684, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        // Both fields are set to values no case expects back, so a field left unchanged proves the
        // row was skipped rather than resolved.
        pending_action_slot = 999;
        cursor_hotspot = 99;
        resolve_action_at(500, static_cast<i16>(c.y));
        if (c.looked_up) {
            EXPECT_EQ(cursor_hotspot, c.hotspot);
            // The hotspot found is also written to displayed_action[1], so the status line can
            // name what is under the pointer.
            EXPECT_EQ(displayed_action[1], c.hotspot);
        } else {
            EXPECT_EQ(cursor_hotspot, 99);
            EXPECT_EQ(pending_action_slot, 999);
        }
    }
    // A click in the lower band starts nothing.
    click_at(500, 684);
    // Going through the input step instead of resolve_action_at checks that the band test also
    // guards the walk and the arming.
    handle_play_input();
    EXPECT_EQ(player_walking, 0);
    EXPECT_EQ(action_armed, 0);
}

// The room is 1100 by 650 and scrolled by (100, 100). A room point is the screen point plus the
// scroll, less the 84-row top band on y. Anything at or beyond the room's width or height, or
// below 0, is treated as no hotspot.
TEST_F(Clicks, TheScrollOffsetMovesTheRoomPointAndOutsideTheRoomIsNoHotspot) {
    make_room(1100, 650);
    fill_zone(150, 100, 150, 100, 2);
    zone_hotspot_table[0] = kSpot;  // zone value 0 names a hotspot inside the room
    scroll_x = 100;
    scroll_y = 100;
    i16 rx = 0, ry = 0;
    // Worked example: screen (50, 84) gives room x 50 + 100 = 150 and room y 84 - 84 + 100 = 100.
    // That is the one zone cell filled with 2, which maps to the statue.
    EXPECT_EQ(hotspot_at_screen(50, 84, &rx, &ry), kStatue);
    EXPECT_EQ(rx, 150);
    EXPECT_EQ(ry, 100);
    // Screen (0, 300) gives room (100, 316). That cell is unfilled zone 0, and the test mapped
    // zone 0 to kSpot, so a 0 zone value is not read as "no hotspot".
    EXPECT_EQ(hotspot_at_screen(0, 300, nullptr, nullptr), kSpot);
    EXPECT_EQ(hotspot_at_screen(1023, 300, nullptr, nullptr), 0);  // room x 1123
    EXPECT_EQ(hotspot_at_screen(500, 683, nullptr, nullptr), 0);   // room y 699
    scroll_x = -20;
    EXPECT_EQ(hotspot_at_screen(10, 300, nullptr, nullptr), 0);    // room x -10

    // A click there is a click on the floor.
    scroll_x = 100;
    cursor_mode = 1;
    // Room x 1123 lies outside the 1100-wide room, so the click resolves as the floor, using the
    // floor's slot 1.
    resolve_action_at(1023, 300);
    EXPECT_EQ(cursor_hotspot, 0);
    EXPECT_EQ(pending_action_slot, 1);
}

// The player starts at (500, 450). A click above the walkable floor sets the goal to (600, 300)
// instead of the clicked point. The path runs from path_table[0], the start, to
// path_table[Total_camino], the goal. Stepping begins at index 1.
TEST_F(Clicks, AFloorClickWalksToTheClickedPointSnappedOntoTheFloor) {
    resolve_click(sx(600), sy(200));  // on the wall, above the floor
    EXPECT_EQ(pending_action_slot, 1);
    EXPECT_EQ(pending_approach_mode, APPROACH_WALK);
    EXPECT_EQ(walk_goal_x, 600);
    EXPECT_EQ(walk_goal_y, 300);
    EXPECT_EQ(path_table[Total_camino].x, 600);
    EXPECT_EQ(path_table[Total_camino].y, 300);
    EXPECT_EQ(path_table[0].x, 500);
    EXPECT_EQ(path_table[0].y, 450);
    EXPECT_EQ(path_step_index, 1);
    EXPECT_EQ(player_walking, 1);
    EXPECT_EQ(action_armed, 1);
    // While the walk is under way, the status label is frozen and the action stays armed until the
    // handler runs.
    EXPECT_EQ(status_label_frozen, 1);

    // Frame 0 is the standing frame, so the walk has ended exactly on the goal.
    run_until_standing();
    EXPECT_EQ(player_step.x, 600);
    EXPECT_EQ(player_step.y, 300);
    EXPECT_EQ(player_step.frame, 0);
    run_ticks(10);
    // The handler runs only after the walk has finished, and exactly once.
    EXPECT_EQ(called_slots(), (std::vector<u16>{1}));
}

TEST_F(Clicks, ClickingAgainOnTheFloorPointThePlayerWalksToChangesNothing) {
    resolve_click(sx(700), sy(500));
    run_ticks(30);
    ASSERT_EQ(player_walking, 1);
    // Both walk counters are recorded mid-walk, so a second click on the same goal can be shown to
    // rebuild nothing.
    u16 shown = path_step_index, last = Total_camino;
    resolve_click(sx(700), sy(500));
    EXPECT_EQ(path_step_index, shown);
    EXPECT_EQ(Total_camino, last);

    // Another point builds a new walk from the step shown.
    WalkStep at = path_table[shown - 1];
    resolve_click(sx(650), sy(500));
    EXPECT_EQ(path_step_index, 1);
    EXPECT_EQ(path_table[0].x, at.x);
    EXPECT_EQ(path_table[0].y, at.y);
    EXPECT_EQ(walk_goal_x, 650);
}

// A look (mode 1) with APPROACH_TURN ends at the player's own spot facing 7, and the pending mode
// is rewritten to APPROACH_FACE. Both walks toward the statue end at (150, 320). APPROACH_FACE
// ends with facing 0, while APPROACH_WALK and the unknown value 9 keep facing 7. APPROACH_PASS to
// the door ends mid-stride at (960, 450).
TEST_F(Clicks, EachApproachModeEndsTheWalkItsOwnWay) {
    struct Case {
        const char* name;
        u8 mode;        // pointer mode of the click
        u8 hotspot;
        u16 approach;   // given to the hotspot's action for that mode
        i16 x, y;       // where the walk ends
        int facing;     // the facing it ends with, -1 for the walking facing
        bool stops;
    } cases[] = {
        {"turn toward the face point", 1, kStatue, APPROACH_TURN, 500, 450, 7, true},
        {"walk, then the hotspot's facing", 2, kStatue, APPROACH_FACE, 150, 320, 0, true},
        {"walk, keep the facing", 2, kStatue, APPROACH_WALK, 150, 320, 7, true},
        {"walk through", 4, kDoor, APPROACH_PASS, 960, 450, -1, false},
        {"an unknown mode walks as mode 2", 2, kStatue, 9, 150, 320, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same stand, at (500, 450) with facing 4, so the ends can be
        // compared across cases.
        stand_at(500, 450, 4);
        cursor_mode = c.mode;
        // The approach is written into the clicked hotspot's row at the click's pointer mode,
        // which is the entry the resolver reads.
        hotspot_actions[c.hotspot][c.mode].approach_mode = c.approach;
        const RoomPoint& p = c.hotspot == kStatue ? RoomPoint{150, 250} : RoomPoint{960, 450};
        resolve_click(sx(p.x), sy(p.y));
        const WalkStep& end = path_table[Total_camino];
        EXPECT_EQ(end.x, c.x);
        EXPECT_EQ(end.y, c.y);
        if (c.facing >= 0) {
            EXPECT_EQ(end.facing, c.facing);
        }
        if (c.stops) {
            EXPECT_EQ(end.frame, 0);
        } else {
            // A walk-through ends on a walking frame rather than the standing frame 0, so the
            // handler can carry the motion on.
            EXPECT_TRUE(end.frame >= 1 && end.frame <= 12) << int(end.frame);
        }
        if (c.approach == APPROACH_TURN) {
            EXPECT_EQ(pending_approach_mode, APPROACH_FACE);
        }
    }
}

TEST_F(Clicks, AStockReplyOfAnObjectOnAHotspotWithoutVerbIsAnsweredOnTheSpot) {
    // Slots 1 and 5 each take the answer-on-the-spot path when the coin is used on kSpot.
    for (u16 slot : {1, 5}) {
        SCOPED_TRACE(slot);
        handler_calls.clear();
        stand_at(500, 450, 4);
        held_object.store(kCoin);
        item_hotspot_actions[kCoin][kSpot] = {slot, APPROACH_FACE};
        // The player's step is saved so the test can show that answering moved nothing and turned
        // nothing.
        WalkStep before = player_step;
        resolve_click(sx(320), sy(520));
        EXPECT_EQ(pending_action_slot, slot);
        EXPECT_EQ(cursor_hotspot, kSpot);
        EXPECT_EQ(displayed_action[0], kCoin);

        // With the player's animation tick flagged, a single room_frame is enough to call the
        // slot. No walk runs first.
        anim_tick_player.store(2);
        room_frame();
        EXPECT_EQ(called_slots(), (std::vector<u16>{slot}));
        EXPECT_EQ(player_walking, 0);
        EXPECT_EQ(player_step.x, before.x);
        EXPECT_EQ(player_step.y, before.y);
        EXPECT_EQ(player_step.facing, before.facing);
        EXPECT_EQ(player_step.frame, 0);
    }
}

// On the statue, the same slots 1 and 5 are replaced by a random stock reply. Re-seeding before
// resolve_click makes the resolver draw the same value that pick_random_stock_reply just returned,
// so the expected slot is known in advance.
TEST_F(Clicks, AStockReplyOfAnObjectOnAHotspotWithAVerbIsPickedAtRandom) {
    for (u16 slot : {1, 5}) {
        for (u32 seed : {1u, 77u, 4242u}) {
            SCOPED_TRACE(testing::Message() << slot << " seed " << seed);
            handler_calls.clear();
            stand_at(500, 450, 4);
            held_object.store(kCoin);
            item_hotspot_actions[kCoin][kStatue] = {slot, APPROACH_WALK};
            game_srand(seed);
            u16 expected = pick_random_stock_reply();
            game_srand(seed);
            resolve_click(sx(150), sy(200));
            EXPECT_EQ(pending_action_slot, expected);
            EXPECT_EQ(walk_goal_x, 150);  // the player walks over to answer
            EXPECT_EQ(walk_goal_y, 320);
            run_until_standing();
            run_ticks(10);
            EXPECT_EQ(called_slots(), (std::vector<u16>{expected}));
        }
    }
}

// The rope has no entry for the statue, so the slot stays 0. The player still walks over, but no
// handler is recorded even 50 ticks after arriving.
TEST_F(Clicks, AnObjectOnAHotspotWithNoActionRunsNothing) {
    held_object.store(kRope);
    resolve_click(sx(150), sy(200));
    EXPECT_EQ(pending_action_slot, 0);
    EXPECT_EQ(player_walking, 1);
    run_until_standing();
    run_ticks(50);
    EXPECT_TRUE(handler_calls.empty());
}

TEST_F(Clicks, APointerModeBeyondTheTableLooksUpNoAction) {
    // Mode 5's entry is filled, so a resolver that clamped an oversized mode would find
    // kTakeStatue. A resolver that read past the row would find kLeave. Slot 0 rules out both.
    hotspot_actions[kStatue][5] = {kTakeStatue, APPROACH_FACE};
    hotspot_actions[kStatue + 1][0] = {kLeave, APPROACH_PASS};  // what mode 6 would read past the row
    for (u8 mode : {6, 15, 255}) {
        SCOPED_TRACE(int(mode));
        cursor_mode = mode;
        pending_action_slot = 999;
        pending_approach_mode = 999;
        resolve_action_at(sx(150), sy(200));
        EXPECT_EQ(pending_action_slot, 0);
        EXPECT_EQ(pending_approach_mode, 0);
        // The raw mode is still displayed, even though no action is looked up.
        EXPECT_EQ(displayed_action[0], mode);
    }
}

TEST_F(Clicks, AnObjectNumberBeyondTheTablesLooksUpNoAction) {
    // Object 200 lies beyond the item tables. The lookup yields slot 0, yet displayed_action[0]
    // still shows 200.
    held_object.store(200);
    pending_action_slot = 999;
    resolve_action_at(sx(150), sy(200));
    EXPECT_EQ(pending_action_slot, 0);
    EXPECT_EQ(displayed_action[0], 200);
}

// With all counters at 0, the resolver must take path_table[0] (400, 400) as where the player is.
// A look turns in place, so the goal equals that point.
TEST_F(Clicks, AClickBeforeThePlayerWasEverPlacedStartsFromTheFirstEntry) {
    // Nothing shown yet: the walk counters are still 0.
    Total_camino = 0;
    path_step_index = 0;
    player_walking = 0;
    path_table[0] = test::step(1, 4, 0, 400, 400);
    cursor_mode = 1;
    resolve_click(sx(150), sy(200));  // look: turn where the player stands
    EXPECT_EQ(walk_goal_x, 400);
    EXPECT_EQ(walk_goal_y, 400);
    EXPECT_EQ(path_table[Total_camino].x, 400);
    EXPECT_EQ(path_step_index, 1);
}

// Zones 5 and 6 name hotspots 31 and 200, which lie outside the hotspot tables. The check counts 4
// problems: these two zone entries plus the slots 371 and 60000. It clears only the zone entries,
// so a second call still counts the 2 slots.
TEST_F(Clicks, HotspotsAndHandlerSlotsBeyondTheTablesAreCaughtWhenTheRoomIsSetUp) {
    fill_zone(600, 350, 649, 399, 5);
    zone_hotspot_table[5] = 31;
    zone_hotspot_table[6] = 200;
    // Even before the check a hotspot beyond the tables reads as the floor.
    EXPECT_EQ(hotspot_at_screen(sx(620), sy(370), nullptr, nullptr), 0);

    hotspot_actions[kStatue][1].slot = 371;
    item_hotspot_actions[kCoin][kDoor].slot = 60000;
    EXPECT_EQ(check_room_action_tables(), 4u);
    EXPECT_EQ(zone_hotspot_table[5], 0);
    EXPECT_EQ(zone_hotspot_table[6], 0);
    // Zone 2's valid entry survives the clearing.
    EXPECT_EQ(zone_hotspot_table[2], kStatue);
    EXPECT_EQ(check_room_action_tables(), 2u);  // the slots stay; they run nothing

    // Such a slot runs nothing, and the click's bookkeeping ends as after any handler.
    cursor_mode = 1;
    resolve_click(sx(150), sy(200));
    run_until_standing();
    run_ticks(10);
    EXPECT_TRUE(handler_calls.empty());
    // A slot that runs nothing still ends the click's bookkeeping: the action is disarmed, the
    // label unfrozen and the pointer shown again.
    EXPECT_EQ(action_armed, 0);
    EXPECT_EQ(status_label_frozen, 0);
    EXPECT_EQ(cursor_visible, 1);
}

// Each label mode names a verb pair: 1 is look/take, 2 look/talk, 3 take/talk, 4 look/exit, 5
// take/exit. A right click swaps one verb of the pair for the other, and a mode outside the pair
// becomes the pair's first verb. Label modes 0, 6 and 255 have no pair and leave the mode as it
// was.
TEST_F(Clicks, ARightClickTogglesInsideTheHotspotsVerbPair) {
    struct Case {
        u8 label_mode, from, to;
    } cases[] = {
        {1, 1, 2}, {1, 2, 1}, {1, 0, 1}, {1, 3, 1},  // look / take
        {2, 1, 3}, {2, 3, 1}, {2, 2, 1},             // look / talk
        {3, 2, 3}, {3, 3, 2}, {3, 1, 2},             // take / talk
        {4, 1, 4}, {4, 4, 1}, {4, 2, 1},             // look / exit
        {5, 2, 4}, {5, 4, 2}, {5, 1, 2},             // take / exit
        {0, 1, 1}, {0, 2, 2}, {6, 2, 2}, {255, 3, 3},  // no pair
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.label_mode) << ": " << int(c.from));
        hotspot_label_mode[kStatue] = c.label_mode;
        cursor_hotspot = kStatue;
        cursor_mode = c.from;
        previous_cursor_mode = 99;
        pointer_anim_hold.store(0);
        idle_seconds.store(12);
        right_click_latch = 1;
        handle_play_input();
        EXPECT_EQ(cursor_mode, c.to);
        EXPECT_EQ(previous_cursor_mode, c.from);
        // The pointer animation is held only when the mode really changed. The old mode is
        // recorded in every case.
        EXPECT_EQ(pointer_anim_hold.load(), c.to != c.from ? 1u : 0u);
        EXPECT_EQ(right_click_latch, 0);
        EXPECT_EQ(idle_seconds.load(), 0);
    }
}

// With an object in hand, a right click consumes the latch and resets idle time but skips the verb
// pair. So previous_cursor_mode keeps its sentinel for every label mode, including 0.
TEST_F(Clicks, ARightClickWithAnObjectInHandPutsItBackInsteadOfToggling) {
    for (u8 label_mode : {0, 1, 4}) {
        SCOPED_TRACE(int(label_mode));
        held_object.store(kCoin);
        hotspot_label_mode[kStatue] = label_mode;
        cursor_hotspot = kStatue;
        cursor_mode = 31;
        previous_cursor_mode = 99;
        idle_seconds.store(12);
        right_click_latch = 1;
        handle_play_input();
        EXPECT_EQ(right_click_latch, 0);
        EXPECT_EQ(idle_seconds.load(), 0);
        EXPECT_EQ(previous_cursor_mode, 99);  // no verb pair was toggled
        EXPECT_NE(cursor_mode, 1);
    }
}

// Rooms 3160 and 3169 satisfy room / 10 == 316, while 3159 and 3170 sit just outside. In those
// rooms only the right button (options) works. Elsewhere the left and middle buttons and Tab and
// F1 request inventory and help, and a click at x 400 between the buttons requests nothing.
TEST_F(Clicks, TheTopBandButtonsAndKeysRequestTheirScreensExceptInRoomC16) {
    enum Input { LEFT, MIDDLE, RIGHT, BETWEEN, TAB, F1 };
    struct Case {
        Input input;
        u8 inventory, help, options;
    };
    const Case anywhere[] = {{LEFT, 1, 0, 0}, {MIDDLE, 0, 1, 0}, {RIGHT, 0, 0, 1},
                             {BETWEEN, 0, 0, 0}, {TAB, 1, 0, 0}, {F1, 0, 1, 0}};
    const Case in_c16[] = {{LEFT, 0, 0, 0}, {MIDDLE, 0, 0, 0}, {RIGHT, 0, 0, 1},
                           {BETWEEN, 0, 0, 0}, {TAB, 0, 0, 0}, {F1, 0, 0, 0}};
    for (u16 room : {1052, 3159, 3160, 3169, 3170}) {
        bool c16 = room / 10 == 316;
        // room_id is set back to 1052 at the end of every pass, so each pass starts outside room
        // 316.
        EXPECT_EQ(is_room_316(), 0);  // the fixture's room
        room_id = room;
        EXPECT_EQ(is_room_316(), c16 ? 1 : 0);
        for (const Case& c : c16 ? in_c16 : anywhere) {
            SCOPED_TRACE(testing::Message() << room << " input " << c.input);
            inventory_request = options_request = 0;
            help_request = 0;
            set_status_text("INVENTAR");
            switch (c.input) {
                case LEFT: click_at(210, 40); break;
                case MIDDLE: click_at(561, 83); break;
                case RIGHT: click_at(813, 0); break;
                case BETWEEN: click_at(400, 40); break;
                case TAB: tab_latch = 1; break;
                case F1: f1_latch = 1; break;
            }
            handle_play_input();
            EXPECT_EQ(inventory_request, c.inventory);
            EXPECT_EQ(help_request, c.help);
            EXPECT_EQ(options_request, c.options);
            // Every latch is consumed, even where no request is made.
            EXPECT_EQ(left_click_latch | tab_latch | f1_latch, 0);
            // A request taken, and a key in any case, empties a button's label.
            bool emptied = c.inventory || c.help || c.options || c.input == TAB || c.input == F1;
            EXPECT_STREQ(status_text, emptied ? "" : "INVENTAR");
        }
        room_id = 1052;
    }

    // With the pointer hidden the keys request nothing.
    hide_cursor();
    tab_latch = f1_latch = 1;
    inventory_request = 0;
    help_request = 0;
    handle_play_input();
    EXPECT_EQ(inventory_request, 0);
    EXPECT_EQ(help_request, 0u);
}

// When the pointer is shown, Escape always requests the options screen and consumes menu_request,
// whether or not speech runs. When the pointer is hidden, the request is kept only while speech
// runs, and is dropped otherwise.
TEST_F(Clicks, EscapeOpensTheMenuOnlyWithThePointerShown) {
    struct Case {
        bool shown, speaking;
        u8 options, menu_left;
    } cases[] = {{true, false, 1, 0}, {true, true, 1, 0}, {false, true, 0, 1}, {false, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown << c.speaking);
        cursor_visible = c.shown;
        speech_active = c.speaking;
        options_request = 0;
        menu_request = 1;
        handle_play_input();
        EXPECT_EQ(options_request, c.options);
        EXPECT_EQ(menu_request, c.menu_left);
    }
}

// Enter resolves a click at the pointer's position. Pointer mode 2 on the statue picks kTakeStatue
// and starts the walk there.
TEST_F(Clicks, EnterIsAClickAtThePointer) {
    cursor_mode = 2;
    point_at(sx(150), sy(200));
    enter_latch = 1;
    handle_play_input();
    EXPECT_EQ(enter_latch, 0);
    EXPECT_EQ(pending_action_slot, kTakeStatue);
    EXPECT_EQ(player_walking, 1);
    EXPECT_EQ(walk_goal_x, 150);
}

// While speech is active, both latches stay set for the speech code to consume, and no walk
// starts.
TEST_F(Clicks, ClicksDuringSpeechAreLeftForTheSpeechUpkeep) {
    speech_active = 1;
    click_at(sx(700), sy(500));
    right_click_latch = 1;
    handle_play_input();
    EXPECT_EQ(player_walking, 0);
    EXPECT_EQ(left_click_latch, 1);
    EXPECT_EQ(right_click_latch, 1);
}

// A click ends the gesture and aims it at frame 6. Frames below 6 step up by 1 and frames above
// step down by 1. At frame 6 itself the gesture is not restarted.
TEST_F(Clicks, AClickSendsTheIdleGestureBackToTheNeutralFrame) {
    struct Case {
        u8 frame;
        u8 running;
        i8 step;
    } cases[] = {{3, 1, 1}, {0, 1, 1}, {9, 1, -1}, {12, 1, -1}, {6, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.frame));
        gesture_kind = 1;
        gesture_frame = c.frame;
        gesture_running = 0;
        click_at(sx(700), sy(500));
        handle_play_input();
        EXPECT_EQ(gesture_kind, 0);
        EXPECT_EQ(gesture_target, 6);
        EXPECT_EQ(gesture_running, c.running);
        if (c.running) {
            EXPECT_EQ(gesture_step, c.step);
        }
        // A running gesture defers the click, so the stand and the deferred flag are reset before
        // the next case.
        stand_at(500, 450, 4);
        deferred_click = 0;
    }
}

// An active action, a running gesture, or head_effect state 1 with a fourth field of 56 each store
// the click for later. A fourth field of 57, or state 0, lets the click walk at once.
TEST_F(Clicks, AClickWhileThePlayerIsBusyWaitsUntilThePlayerIsFree) {
    struct Case {
        const char* name;
        void (*make_busy)();
        bool busy;
    } cases[] = {
        {"an action plays", [] { action_active = 1; }, true},
        {"the gesture still runs", [] { gesture_running = 1; }, true},
        {"the head puff runs", [] { head_effect = {1, 0, 1, 56, 0, 0, 0, 0, 0, 0, 0, nullptr}; }, true},
        {"the head puff's last frames", [] { head_effect = {1, 0, 1, 57, 0, 0, 0, 0, 0, 0, 0, nullptr}; }, false},
        {"the head effect is off", [] { head_effect = {0, 0, 1, 10, 0, 0, 0, 0, 0, 0, 0, nullptr}; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stand_at(500, 450, 4);
        action_active = 0;
        gesture_running = 0;
        // All three busy sources are cleared before a case makes one of them busy again.
        head_effect.state = -1;
        deferred_click = 0;
        c.make_busy();
        click_at(sx(700), sy(500));
        handle_play_input();
        EXPECT_EQ(deferred_click, c.busy ? 1u : 0u);
        EXPECT_EQ(player_walking, c.busy ? 0 : 1);
        if (c.busy) {
            // The stored point is the screen point, so it can be resolved later exactly as if it
            // had just been clicked.
            EXPECT_EQ(deferred_click_x, sx(700));
            EXPECT_EQ(deferred_click_y, sy(500));
        }
        // Free again: the next input step resolves the waiting click.
        action_active = 0;
        gesture_running = 0;
        head_effect.state = -1;
        // One input step with the player free is enough to resolve the stored click and clear the
        // flag.
        handle_play_input();
        EXPECT_EQ(deferred_click, 0u);
        EXPECT_EQ(player_walking, 1);
        EXPECT_EQ(walk_goal_x, 700);
        EXPECT_EQ(walk_goal_y, 500);
    }
}

// Gesture kind 2 at frame 10 keeps the player busy until it steps back to frame 6. The click is
// held until then.
TEST_F(Clicks, AClickDuringAnIdleGestureIsTakenOnceTheHeadIsBack) {
    gesture_kind = 2;
    gesture_frame = 10;
    click_at(sx(700), sy(500));
    handle_play_input();
    EXPECT_EQ(deferred_click, 1u);
    run_ticks(40);  // four gesture frames back to 6, then the walk starts
    EXPECT_EQ(gesture_frame, 6);
    EXPECT_EQ(gesture_running, 0);
    EXPECT_EQ(deferred_click, 0u);
    EXPECT_EQ(walk_goal_x, 700);
    run_until_standing();
    EXPECT_EQ(player_step.x, 700);
    EXPECT_EQ(player_step.y, 500);
}

// Hovering over the door for 20 ticks switches to the exit pointer, mode 4. A scripted double
// click at the door runs kLeave with the pointer hidden and cuts the walk short. It clears both
// quick-exit flags and shows the pointer again, and kLeave is never called a second time.
TEST_F(Clicks, ADoubleClickOnAQuickExitRunsItsHandlerAtOnceWhereverThePlayerIs) {
    point_at(960, sy(450));
    run_ticks(20);  // hover: the exit pointer
    ASSERT_EQ(cursor_mode, 4);
    std::string error;
    ASSERT_TRUE(plat::headless::load_script_text("dclick 960 534\n", &error)) << error;
    run_ticks(40);
    EXPECT_EQ(called_slots(), (std::vector<u16>{kLeave}));
    EXPECT_FALSE(handler_calls[0].pointer_shown);
    EXPECT_LT(player_step.x, 900);  // the walk was cut where it was
    EXPECT_EQ(player_walking, 0);
    EXPECT_EQ(quick_exit_request, 0);
    EXPECT_EQ(quick_exit_running, 0u);
    EXPECT_EQ(cursor_visible, 1);
    run_ticks(300);
    EXPECT_EQ(handler_calls.size(), 1u);
}

TEST_F(Clicks, ASingleClickOnAQuickExitWaitsForASecondClickThenWalks) {
    point_at(960, sy(450));
    run_ticks(20);
    // The clock is read before the click, so the wait for a possible second click can be measured.
    u64 t0 = plat::ticks_ms();
    click_at(960, sy(450));
    handle_play_input();
    EXPECT_GE(plat::ticks_ms() - t0, 250u);  // half a second to see a double click
    EXPECT_EQ(quick_exit_request, 0);
    EXPECT_EQ(player_walking, 1);
    run_until_standing();
    run_ticks(10);
    // After the wait, a single click behaves as a normal exit click: the player walks to x 960 and
    // then kLeave runs.
    EXPECT_EQ(called_slots(), (std::vector<u16>{kLeave}));
    EXPECT_EQ(player_step.x, 960);
}

// handle_close_up_input calls the handler during the input step itself, with the pointer hidden
// and no walk. Afterwards the action is disarmed, the label unfrozen and the pointer shown again.
TEST_F(Clicks, AClickThatRunsItsHandlerAtOnceForRoomsWithoutWalking) {
    cursor_mode = 1;
    click_at(sx(150), sy(200));
    handle_close_up_input();
    EXPECT_EQ(called_slots(), (std::vector<u16>{kLookStatue}));
    EXPECT_FALSE(handler_calls[0].pointer_shown);
    EXPECT_EQ(player_walking, 0);
    EXPECT_EQ(action_armed, 0);
    EXPECT_EQ(status_label_frozen, 0);
    EXPECT_EQ(cursor_visible, 1);

    // An object used this way calls the stock reply slot itself, not "stay put".
    handler_calls.clear();
    held_object.store(kCoin);
    item_hotspot_actions[kCoin][kSpot] = {5, APPROACH_FACE};
    click_at(sx(320), sy(520));
    handle_close_up_input();
    // The approach mode from the item table is kept even though no walk follows.
    EXPECT_EQ(pending_approach_mode, APPROACH_FACE);
    EXPECT_EQ(called_slots(), (std::vector<u16>{5}));

    // Slot 0 is called too on this path (it holds do_nothing).
    handler_calls.clear();
    held_object.store(kRope);
    click_at(sx(150), sy(200));
    handle_close_up_input();
    // The rope's slot 0 leaves no recorded handler call, and the action is still disarmed.
    EXPECT_TRUE(handler_calls.empty());
    EXPECT_EQ(action_armed, 0);
}

// Each seed's first rand() % 35 is checked against the range table. Worked example: a draw of 23
// falls in 20-24 and gives slot 3, and 34 gives slot 5.
TEST(StockReply, EachDrawPicksTheSlotOfItsRange) {
    // r = rand() % 35 by range: 0-9, 10-19, 20-24, 25-27, 28-29, 30-31, 32-33, 34.
    auto slot_for = [](int r) -> u16 {
        const struct {
            int last;
            u16 slot;
        } ranges[] = {{9, 15}, {19, 17}, {24, 3}, {27, 24}, {29, 2}, {31, 31}, {33, 32}, {34, 5}};
        for (const auto& range : ranges)
            if (r <= range.last) return range.slot;
        // This is only reached for r above 34, which % 35 never yields.
        return 0;
    };
    std::set<int> seen;
    std::map<u16, int> counts;
    for (u32 seed = 0; seed < 35000; ++seed) {
        game_srand(seed);
        int r = game_rand() % 35;
        game_srand(seed);
        u16 slot = pick_random_stock_reply();
        ASSERT_EQ(slot, slot_for(r)) << "seed " << seed;
        seen.insert(r);
        ++counts[slot];
    }
    // All 35 remainders occurred, so every range boundary was exercised.
    EXPECT_EQ(seen.size(), 35u);
    // Over many calls in a row the weights show: 10, 10, 5, 3, 2, 2, 2, 1 of 35.
    counts.clear();
    game_srand(12345);
    // One seed drives 35000 draws, so each weight unit should give about 1000 hits. The tolerance
    // is 250.
    for (int i = 0; i < 35000; ++i) ++counts[pick_random_stock_reply()];
    const std::map<u16, int> weights = {{15, 10}, {17, 10}, {3, 5}, {24, 3}, {2, 2}, {31, 2}, {32, 2}, {5, 1}};
    for (const auto& [slot, weight] : weights) EXPECT_NEAR(counts[slot], weight * 1000, 250) << slot;
    // No slot outside the table was ever returned.
    EXPECT_EQ(counts.size(), weights.size());
}

}  // namespace
