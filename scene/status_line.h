// The status line: the first text row of the bottom band, which names the
// action a click would start, and the texts scripts and menus put there;
// also the menus' line drawers.
#pragma once

#include <string>

#include "platform/types.h"

constexpr int kStatusTextBytes = 201;  // 200 characters and the terminator
// The widest sentence the action line shows, in pixels of font 0.
constexpr i32 kStatusLineWidth = 1024;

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
// The save dialog's title entry is on: the line drawer adds the caret.
extern u8 save_title_entry_on;
// The empty text scripts clear the line with.
extern const char empty_text[1];

// 1 when any byte of displayed_action differs from current_action.
u8 action_line_changed();

// Shows a text (at most 200 characters of it) on the line.
void set_status_text(const char* text);
// Band rows 0-27 cleared and status_text drawn centred in status_colour.
void draw_status_line();
// Builds the sentence for displayed_action, keeps it in both texts and draws
// it in colour 10 (highlight 0) or 11. Nothing happens while the player
// speaks.
void show_action_line(u8 highlight);
// The sentence for displayed_action as show_action_line builds it, cut to
// the line's width and size.
std::string build_action_sentence();
// Replaces each "#" by first and each "@" by second.
std::string compose_sentence(const char* pattern, const char* first, const char* second);
// Cuts a sentence one character at a time (one more when a blank would end
// it) until it fits the line with "..." appended; one that fits stays.
std::string cut_to_line(std::string sentence);

// The menus' line drawer: clears 28 band rows from band_row and draws count
// characters of text (255: all) at x, or centred on x; characters from
// mark_start for mark_length in mark_colour; with quotes an opening straight
// double quote takes the opening quote's glyph. Then that band line is
// recomposed.
void draw_text_line(i32 x, u16 band_row, u8 colour, const char* text, u8 centre, u8 count, u8 mark_start,
                    u8 mark_length, u8 mark_colour, u8 font, u8 quotes);
// Draws a text at x without clearing or centring and recomposes that line.
void draw_text_overlay(i32 x, u16 band_row, u8 colour, const char* text, u8 font);
