// Hover: the pointer mode follows the hotspot under the pointer, a mode
// chosen by right click stays inside its hotspot, held objects show their
// shapes, and the action shown follows unless a click froze it.
#include "engine/timer.h"
#include "engine/window.h"
#include "scene/cursor.h"
#include "scene/inventory.h"
#include "scene/status_line.h"
#include "tests/scene/play_room.h"

namespace {

using test::kCoin;
using test::kDoor;
using test::kFloor;
using test::kSpot;
using test::kStatue;

class Hover : public test::PlayRoom {
   protected:
    // One hover update with the pointer at a room point.
    void hover_room(i16 x, i16 y) {
        point_at(sx(x), sy(y));
        tick_flag_100ms_a.store(2);
        pointer_anim_hold.store(0);
        update_hotspot_under_cursor();
    }
};

TEST_F(Hover, ThePointerTakesTheVerbOfTheHotspotItEnters) {
    struct Step {
        const char* where;
        i16 x, y;
        u8 mode, previous, hotspot;
        bool changed;
    } steps[] = {
        {"the floor", 500, 450, 0, 0, kFloor, false},
        {"the statue", 150, 200, 2, 0, kStatue, true},
        {"the door", 950, 450, 4, 2, kDoor, true},
        {"the spot, no verb", 320, 520, 0, 4, kSpot, true},
        {"the floor again", 500, 450, 0, 4, kFloor, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.where);
        hover_room(s.x, s.y);
        EXPECT_EQ(cursor_mode, s.mode);
        EXPECT_EQ(previous_cursor_mode, s.previous);
        EXPECT_EQ(cursor_hotspot, s.hotspot);
        EXPECT_EQ(hover_hotspot, s.hotspot);
        EXPECT_EQ(pointer_anim_hold.load(), s.changed ? 1u : 0u);
        EXPECT_EQ(displayed_action[0], s.mode);
        EXPECT_EQ(displayed_action[1], s.hotspot);
    }
}

TEST_F(Hover, AModeChosenByRightClickStaysUntilThePointerEntersAnotherHotspot) {
    hover_room(150, 200);
    ASSERT_EQ(cursor_mode, 2);
    right_click_latch = 1;
    handle_play_input();
    ASSERT_EQ(cursor_mode, 1);
    hover_room(180, 250);  // still the statue
    EXPECT_EQ(cursor_mode, 1);
    EXPECT_EQ(displayed_action[0], 1);
    hover_room(500, 450);
    EXPECT_EQ(cursor_mode, 0);
    hover_room(150, 200);
    EXPECT_EQ(cursor_mode, 2);
}

TEST_F(Hover, OutsideThePlayAreaThePointerLosesItsMode) {
    hover_room(150, 200);
    point_at(500, 40);
    tick_flag_100ms_a.store(2);
    update_hotspot_under_cursor();
    EXPECT_EQ(cursor_mode, 0);
    EXPECT_EQ(previous_cursor_mode, 2);
    EXPECT_EQ(cursor_hotspot, 0);
    EXPECT_EQ(pointer_anim_hold.load(), 1u);

    // With an object in hand the pointer keeps the object's shape.
    held_object.store(kCoin);
    cursor_mode = 40;
    point_at(500, 700);
    tick_flag_100ms_a.store(2);
    update_hotspot_under_cursor();
    EXPECT_EQ(cursor_mode, 40);
}

TEST_F(Hover, AHeldObjectShowsItsShapeMarkedOverHotspotsWithAVerbPair) {
    held_object.store(kCoin);
    object_cursor[kCoin] = 30;
    struct Step {
        i16 x, y;
        u8 offset, mode, hotspot;
    } steps[] = {
        {500, 450, 0, 30, kFloor},
        {150, 200, 1, 31, kStatue},  // look/take pair
        {320, 520, 0, 30, kSpot},    // no pair
        {950, 450, 1, 31, kDoor},
    };
    cursor_mode = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(int(s.hotspot));
        hover_room(s.x, s.y);
        EXPECT_EQ(held_object_cursor_offset, s.offset);
        EXPECT_EQ(cursor_mode, s.mode);
        EXPECT_EQ(displayed_action[0], kCoin);
        EXPECT_EQ(displayed_action[1], s.hotspot);
    }
    // Inside one hotspot the shape is not set again.
    cursor_mode = 77;
    hover_room(960, 460);
    EXPECT_EQ(cursor_mode, 77);
}

TEST_F(Hover, AFrozenLabelKeepsTheActionShownAndAHiddenPointerKeepsEverything) {
    displayed_action[0] = 2;
    displayed_action[1] = kStatue;
    status_label_frozen = 1;
    hover_room(950, 450);
    EXPECT_EQ(cursor_mode, 4);  // the pointer still follows
    EXPECT_EQ(displayed_action[0], 2);
    EXPECT_EQ(displayed_action[1], kStatue);

    status_label_frozen = 0;
    hide_cursor();
    hover_room(150, 200);
    EXPECT_EQ(cursor_mode, 4);
    EXPECT_EQ(tick_flag_100ms_a.load(), 1);
}

TEST_F(Hover, HoverActsOnlyOnItsTick) {
    point_at(sx(150), sy(200));
    tick_flag_100ms_a.store(1);
    update_hotspot_under_cursor();
    EXPECT_EQ(cursor_mode, 0);
    run_ticks(25);
    EXPECT_EQ(cursor_mode, 2);
}

}  // namespace
