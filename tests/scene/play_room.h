// A play room set up in memory: a floor, a statue on the wall, a door on the
// right and a marked spot on the floor, their hotspot tables and handlers,
// the player standing on the floor, and a room frame that runs input, the
// player tick, speech, hover, the bar buttons and the room draw.
#pragma once

#include <string>
#include <vector>

#include "scene/clicks.h"
#include "tests/scene/walk_room.h"

namespace test {

// Hotspots of the room.
constexpr u8 kFloor = 0;
constexpr u8 kStatue = 1;  // on the wall, take verb, look/take pair
constexpr u8 kDoor = 2;    // on the floor at the right, exit verb, quick exit
constexpr u8 kSpot = 3;    // on the floor, no verb

// Handler slots of the room.
constexpr u16 kLookStatue = 301;
constexpr u16 kTakeStatue = 302;
constexpr u16 kLeave = 303;
constexpr u16 kLookDoor = 304;

// Objects the tests hold.
constexpr u8 kCoin = 7;  // a stock reply on the statue and on the spot
constexpr u8 kRope = 8;  // nothing on the statue

// What the handlers saw: one entry per call.
struct HandlerCall {
    u16 slot;
    bool pointer_shown;
    u16 room;
};
extern std::vector<HandlerCall> handler_calls;
// Records a call of the slot.
void record_handler(u16 slot);

// The room draw's first part of the player draw: a walking player shows the
// next step whenever the player tick asked for a redraw; a standing one the
// step it arrived at; then the view follows.
int draw_room();

class PlayRoom : public WalkRoom {
   protected:
    void SetUp() override;

    // The room's frame: everything a play room runs once per pass, without
    // the frame pump.
    static void room_frame();
    // Room frames with the frame pump, for a number of 10 ms ticks of
    // virtual time.
    void run_ticks(u32 ticks);
    // Room frames until the player stands still (at most the given ticks).
    void run_until_standing(u32 ticks = 3000);

    // The pointer at a screen point, and a left click there.
    void point_at(u16 x, u16 y);
    void click_at(u16 x, u16 y);

    // Screen point of a room point (no scrolling in this room).
    static u16 sx(i16 room_x) { return static_cast<u16>(room_x); }
    static u16 sy(i16 room_y) { return static_cast<u16>(room_y + kPlayAreaTop); }

    std::vector<u16> called_slots() const;
};

}  // namespace test
