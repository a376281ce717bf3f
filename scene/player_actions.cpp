#include "scene/player_actions.h"

u8 action_active;
u8 action_byte;
WalkStep action_queue[kActionQueueSteps];
u16 action_queue_index;
u16 action_queue_count;

// STAND-IN until player actions are built: no action ever runs yet, so there
// is nothing to cut short.
u8 scripted_gesture_on;
void cancel_player_action() {}
