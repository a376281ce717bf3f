// Player actions: short animations on the spot, played like a walk.
#pragma once

#include "platform/types.h"
#include "scene/walk.h"

// A player action is playing.
extern u8 action_active;
// Kind of the running action, 1-12.
extern u8 action_byte;

// STAND-IN until player actions are built: a scripted head gesture runs
// (idle gestures and fidgets wait meanwhile); a click cuts the running
// action short.
extern u8 scripted_gesture_on;
void cancel_player_action();

// The steps of the running action, played like a walk: one a 60 ms tick.
constexpr int kActionQueueSteps = 200;
extern WalkStep action_queue[kActionQueueSteps];
extern u16 action_queue_index;
extern u16 action_queue_count;
