// Player actions: short animations on the spot (reaching, crouching, idle
// fidgets) from the action sprite set, built whole into action_queue and
// played one step a 60 ms tick like a walk; the idle behaviour that starts
// them; and the scripted head gesture (turn, hold, turn back).
#pragma once

#include "platform/types.h"
#include "scene/walk.h"

// A player action is playing.
extern u8 action_active;
// Kind of the running action, 1-12.
extern u8 action_byte;
// A scripted head gesture runs (idle gestures and fidgets wait meanwhile).
extern u8 scripted_gesture_on;

// The steps of the running action, played like a walk: one a 60 ms tick.
// At most kActionQueueSteps - 1 steps are built, so that the copy of the
// last step one entry further always fits.
constexpr int kActionQueueSteps = 200;
extern WalkStep action_queue[kActionQueueSteps];
// The step shown next (the room draw advances it).
extern u16 action_queue_index;
// The action's last step.
extern u16 action_queue_count;
// The step appended last (its box joins the next step's erase rectangle).
extern u16 action_queue_word;
// The player's step when the action started; it comes back at the end.
extern WalkStep action_step;

// Builds and starts an action of kind 1-12 with argument n (255 = none) from
// the step the player shows; 1 when started, 0 when refused (a kind outside
// 1-12, or the action's frames cannot be read).
u8 start_player_action(u8 kind, u8 n);
// Appends walk_target as action_queue[action_queue_count] with its box and
// erase rectangle; nothing when the queue is full.
void append_action_step();
// A click while acting: the queue is rebuilt so that the action ends early
// (kinds 1-3; the others play out).
void cancel_player_action();
// The running action ends at once, the player standing as when it started
// (nothing when none runs): the inventory screen opening over it, whose
// waits neither play the action on nor let the player's line advance while
// one runs.
void end_player_action_now();
// Once per room-loop pass, on the 60 ms tick: plays the running action, or
// starts the idle behaviour (the turn toward the viewer after 30 quiet
// seconds, the fidgets).
void update_player_idle();
// A scripted head gesture: kinds 1 and 3 turn to one side, 2 and 4 (and 0)
// to the other; the head is held for `hold` quarter seconds (the player may
// speak meanwhile) and turned back; 65535 leaves it turned. The callback is
// the caller's per-frame routine, run once a pass of each loop.
void play_player_gesture(u8 kind, u16 hold, void (*callback)());
