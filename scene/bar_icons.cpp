#include "scene/bar_icons.h"

#include <cstring>

#include "engine/present.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "interludes/interludes.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/speech.h"
#include "scene/status_line.h"

BarButton bar_buttons[BAR_BUTTONS] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
const u16* bar_button_frames[BAR_BUTTONS];
u8 new_hint_waiting;
u8 bar_label_shown;

namespace {

constexpr i8 kRestFrame = 8;

struct ButtonPlace {
    i32 first_x, last_x;  // pointer x over the button, inclusive
};
constexpr ButtonPlace kPlaces[BAR_BUTTONS] = {{210, 309}, {462, 561}, {714, 813}};

void draw_button(u8 id, const u16* frames, i8 frame) {
    switch (id) {
        case BAR_LEFT: draw_top_button_left(frames, frame); break;
        case BAR_MIDDLE: draw_top_button_middle(frames, frame); break;
        default: draw_top_button_right(frames, frame); break;
    }
}

// The swing of the left and right buttons: up to 31, back down into the low
// 20s, up again.
void swing(u8 id, BarButton& b) {
    if (id == BAR_MIDDLE) {
        if (++b.frame >= 32) b.frame = 19;
        return;
    }
    if (b.frame == 0) {
        b.frame = 1;
        b.step = 1;
        return;
    }
    b.frame = static_cast<i8>(b.frame + b.step);
    if (b.frame >= 32) {
        b.frame = 30;
        b.step = -1;
    } else if (b.step < 0 && b.frame == (id == BAR_LEFT ? 19 : 20)) {
        b.frame = id == BAR_LEFT ? 21 : 22;
        b.step = 1;
    }
}

// One tick of a button while the pointer is in the band. swinging: the
// button swings this tick, else it moves toward its rest frame.
void tick_button(u8 id, bool hovered, bool swinging, const char* label) {
    BarButton& b = bar_buttons[id];
    if (!b.drawn) {
        // Coming back: only the current frame is drawn, but a button left at
        // its top frame goes on swinging from lower down.
        if (b.frame == 31) {
            if (id == BAR_MIDDLE) {
                b.frame = 19;
            } else {
                b.frame = 30;
                b.step = -1;
            }
        }
        b.drawn = 1;
    } else if (swinging) {
        swing(id, b);
    } else if (b.frame < kRestFrame) {
        ++b.frame;
    } else if (b.frame > kRestFrame) {
        --b.frame;
    }
    draw_button(id, bar_button_frames[id], b.frame);

    if (hovered && std::strcmp(status_text, label) != 0) {
        status_colour = 10;
        set_status_text(label);
        play_ui_sample(1, 0, 0.15f);
        bar_label_shown = 1;
    }
}

bool over(u8 id, i32 x) { return x >= kPlaces[id].first_x && x <= kPlaces[id].last_x; }

}  // namespace

void animate_bar_icons(u8 screen, u32 show_left, u32 show_right) {
    if (!take_tick(tick_flag_40ms_d)) return;
    new_hint_waiting = is_new_hint_available();

    i32 x = cursor_x, y = cursor_y;
    if (!cursor_visible) {
        // With the pointer hidden only the inventory screen animates, from
        // where the pointer was when it was hidden.
        if (screen != 1) return;
        x = hidden_cursor_x;
        y = hidden_cursor_y;
    }

    if (y < kPlayAreaTop) {
        bool hovered = false;
        if (show_left) {
            bool on = over(BAR_LEFT, x);
            tick_button(BAR_LEFT, on, screen == 1 ? !on : on, screen == 1 ? "INVENTAR SCHLIESSEN" : "INVENTAR");
            hovered = hovered || on;
        }
        if (show_right) {
            bool on = over(BAR_RIGHT, x);
            tick_button(BAR_RIGHT, on, screen == 2 ? !on : on,
                        screen == 2 ? "OPTIONSMEN\xdc SCHLIESSEN UND WEITERSPIELEN" : "OPTIONEN");
            hovered = hovered || on;
        }
        if (show_left && screen != 2) {
            bool on = over(BAR_MIDDLE, x);
            tick_button(BAR_MIDDLE, on, on, "SPIELHILFE");
            hovered = hovered || on;
        }
        if (!hovered) {
            set_status_text(empty_text);
            bar_label_shown = 1;
        }
        return;
    }

    // Below the band the buttons go down to frame 0 and away.
    for (u8 id = 0; id < BAR_BUTTONS; ++id) {
        BarButton& b = bar_buttons[id];
        if (!b.drawn) continue;
        if (b.frame > 0) {
            --b.frame;
            draw_button(id, bar_button_frames[id], b.frame);
        } else {
            draw_button(id, nullptr, 0);
            b.drawn = 0;
        }
    }
    if (y <= kPlayAreaBottom) {
        if (bar_label_shown) {
            bar_label_shown = 0;
            current_action[0] = 255;
            set_status_text(empty_text);
        }
    } else if (!bar_label_shown) {
        bar_label_shown = 1;
        if (!other_speech_active) set_status_text(empty_text);
    }
}
