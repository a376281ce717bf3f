// The status line: the first text row of the bottom band, which names the
// action a click would start, and the texts scripts and menus put there.
#pragma once

#include "platform/types.h"

constexpr int kStatusTextBytes = 201;  // 200 characters and the terminator

// The line shown.
extern char status_text[kStatusTextBytes];
// Every action sentence is also kept here (shown again after a chapter switch).
extern char pending_status_text[kStatusTextBytes];
// Text colour index of the line.
extern u8 status_colour;
// The action under the pointer, as hover and clicks set it: the held object
// or else the pointer mode; the target (hotspot or object); the inventory
// screen is open.
extern u8 displayed_action[3];
// The copy of displayed_action taken when the sentence was last built; a
// byte set to 255 makes the line count as changed.
extern u8 current_action[3];
// While set, hover leaves displayed_action and the line alone: a click's
// sentence stays shown until its handler has run.
extern u8 status_label_frozen;
// The empty text scripts clear the line with.
extern const char empty_text[1];

// 1 when any byte of displayed_action differs from current_action.
u8 action_line_changed();

// STAND-IN until the status line is built: what it keeps of the texts and
// the action shown; nothing is drawn and no sentence is built yet.
void set_status_text(const char* text);
void show_action_line(u8 highlight);
