/*
 * Turns platform messages into the input latches and state flags the game polls, and runs the
 * frame pump that every wait loop calls. pump_frame takes one message through window_procedure,
 * which routes keys, characters, mouse and activation to the handlers here; then pump_steps
 * redraws a moved pointer and, when refresh_tick_flag reads 2, repaints the menu, inventory or
 * room view and sets the flag back to 1. Space and Escape act at once: Space runs its own pump
 * loop until pressed again, and Escape skips a cutscene's speech or asks for the menu.
 * Deactivation pauses sound and saves the pointer; activation rebuilds surfaces, repaints the
 * current screen and resumes the sound it paused.
 */
#include "engine/window.h"

#include "engine/display.h"
#include "engine/files.h"
#include "engine/pause_overlay.h"
#include "engine/present.h"
#include "engine/gamma.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/game_state.h"
#include "engine/timer.h"
#include "engine/video.h"
#include "interludes/interludes.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/inventory.h"
#include "scene/room_file.h"
#include "scene/services.h"
#include "scene/speech.h"
#include "engine/view.h"
#include "shell/menus.h"
#include "shell/options.h"
#include "shell/title.h"

u16 cursor_x, cursor_y;
u16 drawn_cursor_x, drawn_cursor_y;

u8 left_click_latch;
u8 quick_exit_request;
u8 left_release_latch;
u8 right_click_latch;
u8 wheel_up_latch, wheel_down_latch;
u8 enter_latch;
u8 menu_request;
u8 tab_latch;
u8 f1_latch;
u8 space_latch;
u8 page_up_latch, page_down_latch, home_latch, end_latch;
u8 up_key_down, down_key_down;
u8 letter_latch_h, letter_latch_j, letter_latch_l, letter_latch_n, letter_latch_s, letter_latch_v, letter_latch_w;
u8 last_char;
u8 char_received;

// Starts at 1, so the program counts as active before any Activate message arrives.
std::atomic<u32> app_active{1};
u32 pause_on;
u32 game_paused;
u32 skip_flag;
u8 cutscene_running;
u32 sound_paused;
u32 sound_paused_by_deactivation;
u32 sound_paused_by_pause;
u16 saved_pointer_x, saved_pointer_y;
std::atomic<u32> quit_requested{0};

namespace {

// Kept across calls and handed by address to plat::wait_tick_or_input in pump_frame.
u64 last_tick_seen = 0;

void press_left() {
    // While a quick exit is pending, left presses set no latch, so the pointer cannot start
    // anything else before the exit is handled.
    if (!quick_exit_request) left_click_latch = 1;
}

// The hotspot under the pointer, or 0 outside the play area and the room.
u8 hotspot_under_pointer_for_double_click(bool* inside) {
    *inside = false;
    // Rows 84-683 are the view; outside them, or with no zone map, there is no room point to look
    // up.
    if (cursor_y < 84 || cursor_y > 683 || !zone_map) return 0;
    // Screen to room point: with scroll 200,0 and the pointer at 100,84, the room point is 300,0.
    u32 rx = static_cast<u32>(scroll_x) + cursor_x;
    u32 ry = static_cast<u32>(scroll_y) + cursor_y - 84;
    if (rx >= room_width || ry >= room_height) return 0;
    *inside = true;
    // The zone map holds one byte per room pixel, row by row at width room_width;
    // zone_hotspot_table turns that byte into a hotspot number.
    return zone_hotspot_table[zone_map[ry * room_width + rx]];
}

void on_double_click() {
    // A double click may ask for a quick exit only in free play: pointer shown, no video or
    // speech, no inventory or menu, no install or main menu, and cursor mode 4.
    bool eligible = cursor_visible && !video_playing && !speech_active && !inventory_shown && !menu_shown &&
                    !chapter_install_running && !main_menu_running && cursor_mode == 4;
    if (eligible) {
        bool inside = false;
        u8 hotspot = hotspot_under_pointer_for_double_click(&inside);
        if (inside) {
            // The hotspot is recorded even when it offers no quick exit; the double click then
            // falls through to a plain left press.
            cursor_hotspot = hotspot;
            // Hotspots 31 and up are never checked; a quick exit replaces the click instead of
            // adding one.
            if (hotspot < 31 && hotspot_quick_exit[hotspot]) {
                quick_exit_request = 1;
                return;
            }
        }
    }
    press_left();
}

void on_escape() {
    if (cutscene_running) {
        skip_flag = 1;
        if (!video_playing) clear_back_buffer(1);
        if (other_speech_active) {
            // stop_talking runs only while a video plays, but the speech flags are cleared either
            // way.
            if (video_playing) stop_talking(1);
            other_speech_active = 0;
        }
        if (speech_active) {
            if (video_playing) stop_talking(0);
            speech_active = 0;
        }
        close_voice_stream(0);
        close_voice_stream(1);
        // Also ends a pause in progress, since Escape can arrive inside on_space's loop and that
        // loop stops once pause_on is 0.
        pause_on = 0;
    } else {
        menu_request = 1;
        if (help_scene_running) {
            help_skip_request = 1;
            close_voice_stream(0);
            close_voice_stream(1);
        }
    }
}

void on_space() {
    space_latch = 1;
    // Space always sets its latch, but toggles the pause only outside the install, main menu,
    // in-game menu and help scenes.
    if (chapter_install_running || main_menu_running || menu_shown || help_scene_running) return;
    // A second Space reaches a nested on_space through pump_frame: it sets pause_on to 0, skips
    // the loop, and does the resume work itself. The outer call then leaves its loop and runs the
    // same steps again, and sound_paused_by_pause keeps sound from being resumed twice.
    pause_on = !pause_on;
    play_pause_sample();
    if (pause_on) {
        if (menu_streams_on()) {
            pause_sound_stream(3);
            pause_music_stream(3);
        }
        // Sound is paused only when nothing paused it already; the flag records that this pause
        // owns the resume.
        if (!sound_paused_by_pause && !sound_paused) {
            pause_all_sound();
            sound_paused_by_pause = 1;
        }
        draw_pause_overlay();
        game_paused = 1;
    }
    // The pause is a nested loop: every other wait of the program stands
    // still inside its own pump call until Space comes again.
    while (pause_on && !quit_requested.load()) pump_frame();
    remove_pause_overlay();
    game_paused = 0;
    // Returns without resuming while pause_on is still set, which can happen only when the loop
    // was ended by quit_requested.
    if (pause_on) return;
    if (menu_streams_on()) {
        resume_sound_stream(3);
        resume_music_stream(3);
    }
    if (sound_paused_by_pause) {
        resume_all_sound();
        sound_paused_by_pause = 0;
    }
    if (video_playing) redraw_video_frame();
    // The pointer is put back where the game still thinks it is, because MouseMove was ignored for
    // the whole pause.
    set_cursor_pos(cursor_x, cursor_y);
    // Keys pressed during the pause must not act once it ends.
    clear_input_latches();
}

void on_deactivate() {
    // Repeated deactivations are ignored. Sound is paused only if nothing had paused it, and the
    // flag tells on_activate to resume it.
    if (!app_active.load()) return;
    app_active.store(0);
    if (!sound_paused) {
        pause_all_sound();
        sound_paused_by_deactivation = 1;
    }
    saved_pointer_x = cursor_x;
    saved_pointer_y = cursor_y;
    reset_ticks_on_deactivation();
}

void on_activate() {
    if (app_active.load()) return;
    recreate_display_surfaces();
    restore_gamma();
    // app_active becomes 1 only after surfaces and gamma are restored; until then pump_steps draws
    // nothing.
    app_active.store(1);
    bool hidden_here = false;
    if (cursor_visible) {
        hide_cursor();
        hidden_here = true;
    }
    for (int i = 0; i < 2; ++i) {
        clear_back_buffer(1);
        pump_frame();
    }
    if (hidden_here) {
        // Back where it was when the program was switched away, whatever
        // the mouse did meanwhile.
        cursor_x = hidden_cursor_x = saved_pointer_x;
        cursor_y = hidden_cursor_y = saved_pointer_y;
        set_cursor_pos(saved_pointer_x, saved_pointer_y);
        show_cursor();
    }
    // Repaints whichever screen is up, with the same order of precedence as pump_steps: menu, then
    // inventory, then video, then the room view.
    if (menu_shown) {
        draw_top_band();
        blit_menu_rect(0, 1024, 0, 599);
        draw_bottom_band();
    } else if (inventory_shown) {
        draw_top_band();
        blit_panel_rect(0, 1024, 0, 599);
        draw_bottom_band();
    } else if (video_playing) {
        // In split view the room view lies behind the video rectangle, so it is put back first.
        if (video_split_view) blit_view();
        draw_bottom_band();
        redraw_video_frame();
    } else {
        draw_top_band();
        blit_view();
        draw_bottom_band();
    }
    present_frame();
    // The overlay is drawn again after present_frame, because the repaint covered it.
    if (pause_on) draw_pause_overlay();
    if (sound_paused_by_deactivation) {
        resume_all_sound();
        sound_paused_by_deactivation = 0;
    }
}

void on_char(u8 ch) {
    // Every character is stored in last_char; 13 is Enter and 27 is Escape, and letters latch in
    // either case.
    last_char = ch;
    char_received = 1;
    switch (ch) {
        case 13: enter_latch = 1; break;
        case 27: on_escape(); break;
        case 'h': case 'H': letter_latch_h = 1; break;
        case 'j': case 'J': letter_latch_j = 1; break;
        case 'l': case 'L': letter_latch_l = 1; break;
        case 'n': case 'N': letter_latch_n = 1; break;
        case 's': case 'S': letter_latch_s = 1; break;
        case 'v': case 'V': letter_latch_v = 1; break;
        case 'w': case 'W': letter_latch_w = 1; break;
        default: break;
    }
}

void on_key_down(plat::Key key) {
    switch (key) {
        case plat::Key::Tab: tab_latch = 1; break;
        case plat::Key::F1:
            // F1 sets nothing while a help scene runs.
            if (!help_scene_running) f1_latch = 1;
            break;
        case plat::Key::Space: on_space(); break;
        case plat::Key::PageUp: page_up_latch = 1; break;
        case plat::Key::PageDown: page_down_latch = 1; break;
        case plat::Key::Home: home_latch = 1; break;
        case plat::Key::End: end_latch = 1; break;
        // Up and Down are held states cleared on KeyUp, not latches.
        case plat::Key::Up: up_key_down = 1; break;
        case plat::Key::Down: down_key_down = 1; break;
        default: break;
    }
}

// The shared steps of both pumps after the message: pointer and repaint.
void pump_steps() {
    // Nothing is drawn while paused, while quitting, or while the program is switched away.
    if (game_paused || room_id == kRoomQuit || !app_active.load()) return;
    if (cursor_visible && (cursor_x != drawn_cursor_x || cursor_y != drawn_cursor_y ||
                           cursor_mode != drawn_cursor_mode.load())) {
        draw_cursor();
        drawn_cursor_x = cursor_x;
        drawn_cursor_y = cursor_y;
        drawn_cursor_mode.store(cursor_mode);
    }
    // A value of 2 asks for a full repaint. Setting it back to 1 acknowledges the request even
    // when a video or cutscene skipped the repaint.
    if (refresh_tick_flag.load() == 2) {
        if (menu_shown) {
            draw_top_band();
            blit_menu_rect(0, 1024, 0, 599);
            draw_bottom_band();
            present_frame();
        } else if (inventory_shown) {
            draw_top_band();
            blit_panel_rect(0, 1024, 0, 599);
            draw_bottom_band();
            present_frame();
        } else if (!video_playing && !cutscene_running) {
            draw_top_band();
            blit_view();
            draw_bottom_band();
            present_frame();
        }
        refresh_tick_flag.store(1);
    }
}

// Takes at most one message and hands it on; true when one was waiting.
bool dispatch_one() {
    plat::Message message;
    if (!plat::take_message(&message)) return false;
    // A Quit message is taken and dropped; only Close asks for the end here.
    if (message.type != plat::MsgType::Quit) window_procedure(message);
    return true;
}

}  // namespace

void window_procedure(const plat::Message& m) {
    using plat::MsgType;
    switch (m.type) {
        case MsgType::Close:
            // Closing the window only asks for the end; the start-up
            // function shuts the engine down once the room loop is left.
            quit_requested.store(1);
            // kRoomQuit also stops pump_steps drawing, and pause_on 0 lets a running pause loop
            // end.
            room_id = kRoomQuit;
            pause_on = 0;
            break;
        case MsgType::KeyDown: on_key_down(m.key); break;
        case MsgType::KeyUp:
            if (m.key == plat::Key::Up) up_key_down = 0;
            if (m.key == plat::Key::Down) down_key_down = 0;
            break;
        case MsgType::SysKeyDown: break;
        case MsgType::Char: on_char(m.ch); break;
        case MsgType::MouseMove:
            // While paused the pointer position stays frozen, which on_space relies on when it
            // sets the pointer back.
            if (!pause_on) {
                cursor_x = m.x;
                cursor_y = m.y;
            }
            break;
        case MsgType::LeftDown: press_left(); break;
        case MsgType::LeftDouble: on_double_click(); break;
        case MsgType::LeftUp: left_release_latch = 1; break;
        case MsgType::RightDown: right_click_latch = 1; break;
        case MsgType::RightDouble:  // the second click of a right double click sets nothing
        case MsgType::RightUp:
        case MsgType::MiddleDown:
        case MsgType::MiddleUp: break;
        case MsgType::Wheel:
            if (m.delta > 0) wheel_up_latch = 1;
            if (m.delta < 0) wheel_down_latch = 1;
            break;
        case MsgType::HotKey:
            show_message_box("Tbzrse wxvsz: 0x6K2R0O09", "System overflow", plat::Icon::Exclamation);
            break;
        case MsgType::Activate:
            if (m.active)
                on_activate();
            else
                on_deactivate();
            break;
        default: break;
    }
}

void pump_frame() {
    bool had_message = dispatch_one();
    pump_steps();
    // Waits only when no message was taken, so a backlog of messages drains one per call without
    // sleeping.
    if (!had_message) plat::wait_tick_or_input(&last_tick_seen);
}

void pump_frame_nowait() {
    dispatch_one();
    pump_steps();
}

// Clears only the menu, Enter, Tab, F1 and these letter latches; pointer, wheel, Space and paging
// latches are left for their readers.
void clear_input_latches() {
    menu_request = 0;
    enter_latch = 0;
    tab_latch = 0;
    f1_latch = 0;
    letter_latch_l = 0;
    letter_latch_s = 0;
    letter_latch_h = 0;
    letter_latch_v = 0;
    letter_latch_j = 0;
    letter_latch_n = 0;
}
