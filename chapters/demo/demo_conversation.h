// The demo room's objects on the figure and the passage: a chapter object
// used on the passage gets stock reply 17, on the figure the room's
// conversation, both where the player stands.
#pragma once

#include "platform/types.h"

// The handler slot of the conversation.
constexpr u16 kDemoConversationSlot = 330;

// The object rows of the figure (hotspot 3) and the passage (hotspot 4) for
// chapter A's objects 1-19; part of the room's data set-up.
void set_demo_object_rows();
// The conversation's handler into its slot; part of the room's registration.
void register_demo_conversation();
// The conversation with the figure: the options of partner 0, page 0 in the
// raised band, until an option ends it or Escape.
void demo_room_conversation();
