/*
 * Runs the in-game menu from opening to closing. open_game_menu hides the pointer, pauses sound
 * and loads the menu graphics into the sprite pool. It then either asks only the quit question,
 * while chapter data is being prepared, or composes the options screen and runs a per-frame loop
 * of hover, button animation and options_step until that returns true or quit is requested. On the
 * way out it puts the pool back, then either hands over to the room loop (quit or loaded game) or
 * redraws the view and restores the pointer, action and status line.
 */
#include "shell/menus.h"

#include <cstring>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/present.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/video.h"
#include "engine/view.h"
#include "engine/window.h"
#include "scene/bar_icons.h"
#include "scene/busy_icon.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/player_tick.h"
#include "scene/status_line.h"
#include "scene/zone_map.h"
#include "shell/menu_drawing.h"
#include "shell/menu_graphics.h"
#include "shell/options.h"

// The three menu pictures back to back, counted in 16-bit pixels: (451584 + 451584 + 903168) / 2 =
// 903168 entries.
u16 menu_source_pictures[kMenuSourcePixels];

namespace {

// Every button closed at frame 0 and unpressed, and every letter and Tab latch cleared, so a key
// pressed before the menu opened does not fire a shortcut in options_step.
void clear_buttons() {
    for (OptionButton& b : option_buttons) {
        b.frame = 0;
        b.opening = b.open = b.closing = 0;
        b.state = 0;
    }
    letter_latch_h = letter_latch_j = letter_latch_l = letter_latch_n = letter_latch_s = letter_latch_v =
        letter_latch_w = 0;
    tab_latch = 0;
}

}  // namespace

void open_game_menu() {
    // 1. A menu opened while the pointer was hidden (a scripted sequence)
    // leaves it hidden and offers no saving.
    const bool opened_hidden = !cursor_visible && !inventory_shown;
    // Read by the options code, which then skips the save button and greys its row.
    menu_opened_hidden = opened_hidden ? 1 : 0;
    hide_cursor();
    clear_back_buffer(1);
    show_busy_icon();
    // 2.
    char kept_status[kStatusTextBytes];
    // Kept because the status text is emptied below; it is copied back at close only when
    // status_label_frozen is set.
    std::memcpy(kept_status, status_text, sizeof kept_status);
    // 3.
    if (cursor_mode != 0) {
        cursor_mode = 0;
        // 255 differs from mode 0, so the drawn mode no longer matches the mode just set.
        drawn_cursor_mode.store(255);
        start_ui_sample(1);
    }
    // 4.
    set_status_text(empty_text);
    std::memset(current_action, 0, sizeof current_action);
    // Only a pause made here is undone later; sound that was already paused stays paused.
    const bool paused_here = !sound_paused;
    if (paused_here) pause_all_sound();
    // 5.
    if (!load_menu_graphics()) {
        // Without its graphics the menu cannot be shown: the game goes on.
        hide_busy_icon();
        if (paused_here) resume_all_sound();
        if (!opened_hidden) show_cursor();
        // The latches, including menu_request, are cleared so none of them carries into the game.
        current_action[0] = 255;
        left_click_latch = right_click_latch = enter_latch = menu_request = 0;
        return;
    }
    bool antialias_changed = false;
    if (chapter_install_running) {
        // 6. While chapter data is prepared, only the quit question.
        trace_line("menu open quit-only");
        hide_busy_icon();
        confirm_quit_only();
    } else {
        // 7.
        trace_line("menu open");
        compose_options_screen(1);
        hide_busy_icon();
        const u8 antialias_at_open = antialias_enabled;
        inventory_shown = 0;
        menu_shown = 1;
        clear_buttons();
        draw_top_band();
        draw_bottom_band();
        present_frame();
        blit_menu_area(0, kMenuWidth - 1, 0, kMenuHeight - 1);
        show_cursor();
        present_frame();
        // 8.
        const u32 inventory_icon = !is_room_316() && !opened_hidden;
        // options_step comes last, so its break skips the frame's present; each button action has
        // already drawn what it needs.
        while (!quit_requested.load()) {
            animate_bar_icons(2, inventory_icon, 1);
            options_hover();
            animate_option_buttons();
            if (options_step()) break;
            present_frame();
            pump_frame();
        }
        // The anti-aliasing choice decides the closing redraw below.
        antialias_changed = antialias_enabled != antialias_at_open;
    }
    // 9.
    set_status_text(empty_text);
    if (status_label_frozen) std::memcpy(status_text, kept_status, sizeof kept_status);
    if (opened_hidden) hide_cursor();
    // The pool bytes go back before anything below draws the room from it.
    restore_pool_after_menu();
    trace_line("menu close");
    // 10. Quitting or a loaded game: the room loop takes over.
    if (room_id == 255 || chapter_check_flag) {
        blink_flag = 0;
        menu_shown = 0;
        inventory_shown = 0;
        seconds_count.store(0);
        drawn_scroll_x = 32767;
        return;
    }
    // 11.
    if (video_playing) redraw_video_frame();
    if (paused_here) resume_all_sound();
    // When the menu closed to open the inventory, the view is not redrawn here.
    if (!inventory_request) {
        if (!opened_hidden && !video_playing) {
            // The menu used the zone map's memory.
            if (zone_map) decode_zone_map();
            if (antialias_changed) {
                // The whole view drawn anew, the player with the new drawer.
                drawn_scroll_x = 32767;
                room_render_hook();
            } else {
                blit_view();
                present_frame();
            }
        }
        const u8 held = held_object.load();
        // A held object brings back its own pointer shape in place of mode 0.
        if (held != 0) cursor_mode = static_cast<u8>(object_cursor[held] + held_object_cursor_offset);
        current_action[0] = 255;
        if (status_label_frozen) {
            status_colour = 11;
            draw_status_line();
        }
        inventory_shown = 0;
    }
    menu_shown = 0;
    seconds_count.store(0);
    left_click_latch = right_click_latch = enter_latch = 0;
}
