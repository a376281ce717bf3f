#include "scene/status_line.h"

#include <cstring>

#include "scene/speech.h"

char status_text[kStatusTextBytes];
char pending_status_text[kStatusTextBytes];
u8 status_colour;
u8 displayed_action[3];
u8 current_action[3];
u8 status_label_frozen;
const char empty_text[1] = "";

u8 action_line_changed() { return std::memcmp(displayed_action, current_action, 3) != 0 ? 1 : 0; }

// STAND-IN until the status line is built: the text is kept, cut to the
// line's size, and not drawn.
void set_status_text(const char* text) {
    std::strncpy(status_text, text ? text : "", kStatusTextBytes - 1);
    status_text[kStatusTextBytes - 1] = 0;
}

// STAND-IN until the status line is built: the action shown is recorded and
// the colour chosen; the sentence itself is not built yet.
void show_action_line(u8 highlight) {
    if (speech_active) return;
    std::memcpy(current_action, displayed_action, 3);
    status_colour = highlight ? 11 : 10;
}
