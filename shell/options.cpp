/*
 * Runs the options screen of the in-game menu: it composes the screen in menu_picture over
 * menu_background, animates and hit-tests the option buttons, and carries out each button's
 * action. option_buttons holds each button's rectangle and animation flags. options_hover sets the
 * opening and closing flags, animate_option_buttons steps the frames on a 10 ms tick and redraws,
 * and options_step turns clicks, Enter, right clicks, Tab and letter shortcuts into run_button
 * calls or a request to close. The sliders run their own loop in slide until a click or Enter.
 * Composing needs menu_graphics_loaded, and store_options writes the settings into the head of the
 * data file.
 */
#include "shell/options.h"

#include <cstring>
#include <string>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/gamma.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "platform/platform.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/hooks.h"
#include "scene/player_draw.h"
#include "scene/player_scale.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "scene/zone_map.h"
#include "shell/credits.h"
#include "shell/menu_drawing.h"
#include "shell/menu_graphics.h"
#include "shell/save_dialogs.h"
#include "shell/saves.h"

// Rectangles in menu_picture coordinates. Pointer tests add 84 to the rows, since the screen's top
// band lies above the menu picture (options_step treats cursor_y < 84 as that band).
OptionButton option_buttons[OPTION_BUTTONS] = {
    {60, 239, 288, 311, 0, 0, 0, 0, 0},   {60, 239, 328, 351, 0, 0, 0, 0, 0},   {60, 239, 368, 391, 0, 0, 0, 0, 0},
    {60, 239, 408, 431, 0, 0, 0, 0, 0},   {409, 930, 24, 47, 0, 0, 0, 0, 0},   {409, 930, 64, 87, 0, 0, 0, 0, 0},
    {409, 930, 104, 127, 0, 0, 0, 0, 0}, {409, 930, 144, 167, 0, 0, 0, 0, 0}, {409, 930, 184, 207, 0, 0, 0, 0, 0},
    {409, 588, 224, 247, 0, 0, 0, 0, 0}, {751, 930, 224, 247, 0, 0, 0, 0, 0}, {475, 864, 396, 419, 0, 0, 0, 0, 0},
    {475, 864, 436, 459, 0, 0, 0, 0, 0}, {409, 588, 552, 575, 0, 0, 0, 0, 0}, {751, 930, 552, 575, 0, 0, 0, 0, 0},
};
u8 menu_opened_hidden;
// Knob offsets from the slider's left end, from 0 to kKnobTravel; they are set from the settings
// when the screen is composed in full.
i32 volume_knob, brightness_knob;

namespace {

constexpr u8 kHelpColour = 10;
constexpr u8 kMessageColour = 11;
constexpr u8 kTopTextRow = 0;
constexpr u8 kQuestionRow = 28;
constexpr u8 kAnswerRow = 56;
// The blend factor blend_menu_pixel uses to grey out rows that cannot be used.
constexpr f32 kGreyFactor = 0.3f;

// Captions and help texts, by button. The on/off buttons have two of each:
// [0] while the option is on, [1] while it is off.
struct ButtonTexts {
    const char* caption[2];
    const char* help[2];
};
// These strings are defined before kTexts in the same file, so they are built first and their
// c_str pointers stay valid for the program's life.
const std::string kAntialiasOn = std::string("anti-aliasing ") + kPlayerCaptionName + " EIN";
const std::string kAntialiasOff = std::string("anti-aliasing ") + kPlayerCaptionName + " AUS";
const ButtonTexts kTexts[OPTION_BUTTONS] = {
    {{"LADEN", nullptr}, {"GESICHERTEN SPIELSTAND LADEN", nullptr}},
    {{"SICHERN", nullptr}, {"AKTUELLES SPIEL SICHERN", nullptr}},
    {{"L\xd6SCHEN", nullptr}, {"GESICHERTEN SPIELSTAND L\xd6SCHEN", nullptr}},
    {{"VERLASSEN", nullptr}, {"ZEFARON 2 BEENDEN", nullptr}},
    {{"musik EIN", "musik AUS "}, {"MUSIK AUSSCHALTEN", "MUSIK EINSCHALTEN"}},
    {{"untertitel EIN", "untertitel AUS "}, {"UNTERTITEL AUSBLENDEN", "UNTERTITEL EINBLENDEN"}},
    {{kAntialiasOn.c_str(), kAntialiasOff.c_str()},
     {"ANTI-ALIASING AUSSCHALTEN (LANGSAME RECHNER)", "ANTI-ALIASING EINSCHALTEN (SCHNELLE RECHNER)"}},
    {{"hochaufl\xf6sende grafik EIN", "hochaufl\xf6sende grafik AUS"},
     {"HOCHAUFL\xd6SENDE GRAFIK AUSBLENDEN (LANGSAME RECHNER)",
      "DETAILS HOCHAUFL\xd6SENDER GRAFIK EINBLENDEN (SCHNELLE RECHNER)"}},
    {{"hohe tonqualit\xe4t EIN", "hohe tonqualit\xe4t AUS"},
     {"DETAILS HOHER TONQUALIT\xc4T AUSBLENDEN (LANGSAME RECHNER)",
      "DETAILS HOHER TONQUALIT\xc4T EINBLENDEN (SCHNELLE RECHNER)"}},
    {{"lautst\xe4rke", nullptr}, {"REGELT DIE TONLAUTST\xc4RKE", nullptr}},
    {{"helligkeit", nullptr}, {"REGELT DIE BILDHELLIGKEIT VON ZEFARON 2", nullptr}},
    {{"einstellungen sichern", nullptr}, {"AKTUELLE EINSTELLUNGEN SICHERN", nullptr}},
    {{"vorgegebene einstellungen", nullptr}, {"VORGEGEBENE EINSTELLUNGEN WIEDERHERSTELLEN", nullptr}},
    {{"mitwirkende", nullptr}, {"RUFT DIE LISTE DER MITWIRKENDEN AUF", nullptr}},
    {{"zefaron 1", nullptr}, {"\xdc" "BER ZEFARON 1", nullptr}},
};

// Relies on the five on/off buttons lying together from BUTTON_MUSIC to BUTTON_SOUND_3D.
bool is_on_off(u8 id) { return id >= BUTTON_MUSIC && id <= BUTTON_SOUND_3D; }

// The current value behind an on/off button; plain buttons give 0.
u8 option_value(u8 id) {
    switch (id) {
        case BUTTON_MUSIC: return music_enabled;
        case BUTTON_SUBTITLES: return subtitle_setting;
        case BUTTON_ANTIALIAS: return antialias_enabled;
        case BUTTON_HIRES: return hires_details_enabled;
        case BUTTON_SOUND_3D: return sound_3d_enabled;
        default: return 0;
    }
}

// On/off buttons take help[0] while on and help[1] while off; plain buttons always take help[0].
const char* help_text(u8 id) {
    const ButtonTexts& t = kTexts[id];
    return is_on_off(id) ? t.help[option_value(id) ? 0 : 1] : t.help[0];
}

void draw_top_text(const char* text, u8 colour) {
    draw_text_line(512, kTopTextRow, colour, text, 1, 255, 0, 0, 0, 0, 0);
}
void draw_help(u8 id) { draw_top_text(help_text(id), kHelpColour); }

void trace_option(const char* name, u32 value) { trace_line("option %s %u", name, value); }

// A message in the top text row for 1.5 s (6 quarter seconds).
void show_message_for_a_while(const char* text) {
    draw_top_text(text, kMessageColour);
    // The counter starts at 0 and frames keep being presented until six quarter seconds have
    // passed or quit is requested.
    quarter_second_count.store(0);
    while (quarter_second_count.load() < 6 && !quit_requested.load()) {
        present_frame();
        pump_frame();
    }
}

// Picks the sprite set from the option's value and the pressed state, for example music on and
// pressed gives MENU_SET_ON_PRESSED, and returns the set's byte offset in menu_pool.
u32 set_of(u8 id) {
    const OptionButton& b = option_buttons[id];
    MenuSet set;
    if (is_on_off(id))
        set = option_value(id) ? (b.state ? MENU_SET_ON_PRESSED : MENU_SET_ON_NORMAL)
                               : (b.state ? MENU_SET_OFF_PRESSED : MENU_SET_OFF_NORMAL);
    else
        set = b.state ? MENU_SET_PLAIN_PRESSED : MENU_SET_PLAIN_NORMAL;
    return menu_set_offset[set];
}

// Erases the track and the knob at both ends of its travel, then copies the backdrop back over a
// 24-row strip kKnobTravel + 24 wide (clipped to the menu), so no trace of an earlier knob place
// is left before the track and knob are drawn again.
void compose_slider(u8 id) {
    const OptionButton& b = option_buttons[id];
    i32 knob = id == BUTTON_VOLUME ? volume_knob : brightness_knob;
    erase_menu_frame(menu_pool, menu_set_offset[MENU_SET_SLIDER], 0, b.x + kSliderTrackDx, b.y + kSliderTrackDy);
    // The knob's widest reach, so that its old place is erased too.
    for (i32 k : {0, kKnobTravel})
        erase_menu_frame(menu_pool, menu_set_offset[MENU_SET_KNOB], 0, b.x + kSliderKnobDx + k, b.y + kSliderKnobDy);
    i32 left = b.x + kSliderKnobDx, top = b.y + kSliderKnobDy;
    for (i32 y = top; y < top + 24 && y < kMenuHeight; ++y)
        for (i32 x = left; x < left + kKnobTravel + 24 && x < kMenuWidth; ++x)
            menu_picture[y * kMenuWidth + x] = menu_background[y * kMenuWidth + x];
    draw_menu_frame(menu_pool, menu_set_offset[MENU_SET_SLIDER], 0, b.x + kSliderTrackDx, b.y + kSliderTrackDy);
    draw_menu_frame(menu_pool, menu_set_offset[MENU_SET_KNOB], 0, b.x + kSliderKnobDx + knob, b.y + kSliderKnobDy);
}

// Both bounds are inclusive; blend_menu_pixel takes the row first, then the column.
void grey_area(i32 x0, i32 x1, i32 y0, i32 y1) {
    for (i32 y = y0; y <= y1; ++y)
        for (i32 x = x0; x <= x1; ++x) blend_menu_pixel(static_cast<u32>(y), static_cast<u32>(x), kGreyFactor);
}

// The rounding of the backdrop: value x level / levels, half up.
inline u32 scaled_half_up(u32 value, u32 level, u32 levels) { return (2 * value * level + levels) / (2 * levels); }

// Each menu pixel takes the room pixel under the scroll, turns it into a level through grey_table
// (capped at 31), and scales each tint channel by level / 31. Pixels outside the room, or all
// pixels when there is no usable room picture, get level 0 and turn black.
void compose_backdrop() {
    const u64 room_pixels = static_cast<u64>(room_width) * room_height;
    // The room picture is used only when it exists, is not empty and its 2 bytes per pixel fit in
    // kRoomViewBytes.
    const bool have_room = room_view_picture && room_pixels > 0 && room_pixels * 2 <= kRoomViewBytes;
    const bool six_bit_green = green_mask == 0x07E0;
    for (i32 y = 0; y < kMenuHeight; ++y)
        for (i32 x = 0; x < kMenuWidth; ++x) {
            i32 rx = scroll_x + x, ry = scroll_y + y;
            u32 level = 0;
            if (have_room && rx >= 0 && ry >= 0 && rx < room_width && ry < room_height)
                level = grey_table[room_view_picture[static_cast<u32>(ry) * room_width + static_cast<u32>(rx)]];
            if (level > 31) level = 31;
            const u16 t = menu_tint_picture[y * kMenuWidth + x];  // as stored: 5-6-5
            const u32 tr = t >> 11, tg = (t >> 5) & 63, tb = t & 31;
            u32 r = scaled_half_up(tr, level, 31), b = scaled_half_up(tb, level, 31);
            // A 6-bit green scales over 0-63 with a doubled level; on a 5-bit green display the
            // stored tint green is halved first. Example: green 63 at level 31 with six bits gives
            // (2 × 63 × 62 + 63) / 126 = 62.
            u32 g = six_bit_green ? scaled_half_up(tg, 2 * level, 63) : scaled_half_up(tg >> 1, level, 31);
            // Red moves by red_shift and green always by 5; the masks keep each channel inside the
            // display's own layout.
            menu_background[y * kMenuWidth + x] =
                static_cast<u16>(((r << red_shift) & red_mask) | ((g << 5) & green_mask) | (b & blue_mask));
        }
}

// Copies the 204 × 120 save_thumbnail row by row with no clipping; both callers paste it at 48,
// 132.
void paste_thumbnail(i32 x0, i32 y0) {
    for (u32 y = 0; y < kThumbnailHeight; ++y)
        std::memcpy(menu_picture + (y0 + static_cast<i32>(y)) * kMenuWidth + x0, save_thumbnail + y * kThumbnailWidth,
                    kThumbnailWidth * 2);
}

void blit_whole_menu() { blit_menu_area(0, kMenuWidth - 1, 0, kMenuHeight - 1); }

// Runs animation frames until the button is fully open.
void open_button_now(u8 id) {
    OptionButton& b = option_buttons[id];
    // Returns at once when the button is already open; otherwise it waits through 10 ms animation
    // ticks, presenting frames in between.
    if (b.open) return;
    b.opening = 1;
    b.closing = 0;
    while (!b.open && !quit_requested.load()) {
        animate_option_buttons();
        if (b.open) break;
        present_frame();
        pump_frame();
    }
}

// The five options, each toggled.
void toggle_music() {
    set_music_enabled(music_enabled ? 0 : 1);
    trace_option("music", music_enabled);
}
void set_subtitles(u8 on) {
    subtitle_setting = on;
    // subtitle_mode follows the setting as 0 or 1.
    subtitle_mode = on ? 1 : 0;
    trace_option("subtitles", subtitle_setting);
}
void set_antialias(u8 on) {
    antialias_enabled = on;
    // Swaps the drawer the player is drawn with for the rest of the game.
    draw_player_hook = on ? draw_player_smooth : draw_player_fast;
    trace_option("antialias", antialias_enabled);
}
void set_sound_3d(u8 on) {
    // Turning it on calls the room's sound-detail hook; turning it off removes the room's reverb.
    sound_3d_enabled = on;
    if (on)
        room_sound_detail_hook();
    else
        disable_room_reverb();
    trace_option("sound3d", sound_3d_enabled);
}

// The high-colour option on a 5-5-5 display: the pictures loaded would no
// longer match, so the room is entered again after a yes. True when the menu
// is to close.
bool ask_high_colour_change() {
    draw_text_line(512, kQuestionRow, kMessageColour,
                   "NACH \xc4NDERN DER GRAFIKAUFL\xd6SUNG MUSS DAS MOMENTANE BILD NEU INITIALISIERT WERDEN", 1, 255, 0,
                   0, 0, 0, 0);
    // The answer is read on kAnswerRow, and the question row is emptied again whatever the answer.
    bool yes = confirm_yes_no(kAnswerRow);
    draw_text_line(512, kQuestionRow, kMessageColour, empty_text, 1, 255, 0, 0, 0, 0, 0);
    return yes;
}

// load_pending makes reinit_display skip its menu redraw. loaded_room_id keeps the shown room, and
// room_id 255 makes open_game_menu hand control back to the room loop.
void change_high_colour_and_reload() {
    hires_details_enabled = hires_details_enabled ? 0 : 1;
    load_pending = 1;
    if (reinit_display()) trace_option("hires", hires_details_enabled);
    loaded_room_id = room_id;
    room_id = 255;
}

// On a 5-5-5 display a no leaves the option as it was and redraws the help, while a yes closes the
// menu. Otherwise the option is toggled in place, and reinit_display flips it back if the depth
// change fails.
bool click_high_colour() {
    if (display_16bit_is_555) {
        if (!ask_high_colour_change()) {
            draw_help(BUTTON_HIRES);
            return false;
        }
        change_high_colour_and_reload();
        draw_option_button(BUTTON_HIRES);
        return true;
    }
    hires_details_enabled = hires_details_enabled ? 0 : 1;
    if (reinit_display()) trace_option("hires", hires_details_enabled);
    draw_option_button(BUTTON_HIRES);
    draw_help(BUTTON_HIRES);
    return false;
}

// Must agree with the inventory_icon test in open_game_menu.
bool inventory_icon_available() { return !is_room_316() && !menu_opened_hidden; }

// The credits or the prologue over the menu, faded out and in.
void present_over_menu(u8 id) {
    hide_cursor();
    fade_out(50);
    clear_back_buffer(1);
    draw_top_text(empty_text, kHelpColour);
    restore_gamma();
    // Both running flags are cleared while the credits or prologue play and set back afterwards;
    // menu_shown is also cleared while the prologue plays.
    u32 main_menu = main_menu_running, installing = chapter_install_running;
    main_menu_running = chapter_install_running = 0;
    if (id == BUTTON_PROLOGUE) {
        menu_shown = 0;
        play_prologue_video();
        menu_shown = 1;
    } else {
        play_credits();
    }
    main_menu_running = main_menu;
    chapter_install_running = installing;
    // After black_out the screen is rebuilt from menu_picture, which the credits and prologue
    // leave as it was, and then faded in.
    black_out();
    draw_top_band();
    blit_whole_menu();
    draw_help(id);
    present_frame();
    fade_in(50);
    show_cursor();
}

// A shortcut: every other open button starts closing first.
void close_other_buttons(u8 id) {
    for (u8 k = 0; k < OPTION_BUTTONS; ++k) {
        OptionButton& b = option_buttons[k];
        if (k == id || (!b.open && !b.opening)) continue;
        b.open = b.opening = 0;
        b.closing = 1;
    }
}

// The action of a button clicked (or reached by its shortcut); true when
// the menu is to close.
bool run_button(u8 id) {
    // LOAD result 1 is a loaded game (chapter_check_flag set) and result 2 closes the menu as
    // well. Any other result releases the button and decodes the zone map again.
    switch (id) {
        case BUTTON_LOAD: {
            press_option_button(id);
            u8 result = load_game_dialog();
            if (result == 1) {
                chapter_check_flag = 1;
                return true;
            }
            if (result == 2) return true;
            release_option_button(id);
            if (zone_map) decode_zone_map();
            return false;
        }
        case BUTTON_SAVE:
            press_option_button(id);
            save_game_dialog();
            release_option_button(id);
            return false;
        case BUTTON_DELETE:
            press_option_button(id);
            delete_game_dialog();
            release_option_button(id);
            return false;
        case BUTTON_QUIT:
            hide_cursor();
            press_option_button(id);
            dim_menu_for_options();
            blit_whole_menu();
            if (confirm_yes_no(kQuestionRow)) {
                clear_back_buffer(1);
                close_music_stream(0);
                close_music_stream(1);
                room_id = 255;
                return true;
            }
            // After a no, menu_picture is taken back from menu_screen_copy before the button is
            // released and the whole menu blitted.
            std::memcpy(menu_picture, menu_screen_copy, kMenuPictureBytes);
            release_option_button(id);
            blit_whole_menu();
            show_cursor();
            return false;
        case BUTTON_MUSIC:
            toggle_music();
            draw_option_button(id);
            draw_help(id);
            return false;
        case BUTTON_SUBTITLES:
            set_subtitles(subtitle_setting ? 0 : 1);
            draw_option_button(id);
            draw_help(id);
            return false;
        case BUTTON_ANTIALIAS:
            set_antialias(antialias_enabled ? 0 : 1);
            draw_option_button(id);
            draw_help(id);
            return false;
        // The only on/off option whose click can close the menu.
        case BUTTON_HIRES: return click_high_colour();
        case BUTTON_SOUND_3D:
            set_sound_3d(sound_3d_enabled ? 0 : 1);
            draw_option_button(id);
            draw_help(id);
            return false;
        case BUTTON_VOLUME:
        case BUTTON_BRIGHTNESS:
            // The pointer stays hidden while the slider takes the mouse's movement.
            hide_cursor();
            press_option_button(id);
            if (id == BUTTON_VOLUME)
                run_volume_slider();
            else
                run_brightness_slider();
            release_option_button(id);
            show_cursor();
            return false;
        case BUTTON_STORE:
            press_option_button(id);
            store_options();
            release_option_button(id);
            return false;
        case BUTTON_DEFAULTS: {
            press_option_button(id);
            bool close = restore_default_options();
            if (close) return true;
            release_option_button(id);
            return false;
        }
        case BUTTON_CREDITS:
        // Neither ever closes the menu.
        case BUTTON_PROLOGUE: present_over_menu(id); return false;
        default: return false;
    }
}

// The volume slider's test tune: by the chapter of the room, else any the
// player has reached.
u32 test_tune_entry() {
    // Chapter is room_id / 1000, so room 3120 gives 103. In chapters without a tune of their own,
    // one of 101 to 101 + chapters_reached is drawn at random; for example 2 reached gives
    // 101-103, and 7 reached gives 101-107.
    switch (room_id / 1000) {
        case 1: return 102;
        case 2: return 105;
        case 3: return 103;
        case 4: return 106;
        case 5: return 107;
        case 7: return 104;
        case 9: return 101;
        default: return 101 + static_cast<u32>(game_rand()) % (chapters_reached == 7 ? 7u : chapters_reached + 1u);
    }
}

// A test sound other than the one just played.
u32 draw_test_sound(u32 last) {
    for (;;) {
        // Each pass draws again: 96 about 30 %, 97 about 42 %, 98 about 24 % and 99 about 4 %.
        // With last 0 the first pass always returns.
        u32 entry = 99;
        if (game_rand() % 100 < 30)
            entry = 96;
        else if (game_rand() % 100 < 60)
            entry = 97;
        else if (game_rand() % 100 < 85)
            entry = 98;
        if (entry != last) return entry;
    }
}

// True only while the volume slider's test streams are open; menu_streams_on reports it.
bool test_streams_open = false;

void start_test_sound(u32 entry) {
    open_sound_stream_g(3, entry);
    set_sound_stream_volume(3, 1.0f, 0.5f);
    start_sound_stream(3, 1);
}

// The slider loop shared by volume and brightness: the knob follows the
// pointer's movement until a click or Enter; on_change is called with each
// new setting, on_tick every 80 ms.
template <typename Change, typename Tick>
void slide(u8 id, i32* knob, Change&& on_change, Tick&& on_tick) {
    const OptionButton& b = option_buttons[id];
    const i32 start_knob = *knob;
    const i32 kx = b.x + kSliderKnobDx + start_knob, ky = b.y + kSliderKnobDy + 84;
    // If the pointer began on the knob, its hidden x is later shifted by the knob's travel, so it
    // reappears over the knob where it now lies.
    const bool on_knob = hidden_cursor_x >= kx && hidden_cursor_x < kx + 24 && hidden_cursor_y >= ky &&
                         hidden_cursor_y < ky + 24;
    i32 last_x = cursor_x;
    left_click_latch = enter_latch = 0;
    while (!left_click_latch && !enter_latch && !quit_requested.load()) {
        if (take_tick(tick_flag_20ms)) {
            i32 moved = static_cast<i32>(cursor_x) - last_x;
            last_x = cursor_x;
            if (moved != 0) {
                i32 k = *knob + moved;
                *knob = k < 0 ? 0 : (k > kKnobTravel ? kKnobTravel : k);
                on_change(setting_for_knob(*knob));
            }
        }
        on_tick();
        present_frame();
        pump_frame();
    }
    left_click_latch = enter_latch = 0;
    if (on_knob) hidden_cursor_x = static_cast<u16>(static_cast<i32>(hidden_cursor_x) + *knob - start_knob);
}

// The animation's place back to the backdrop once the slider is let go.
void erase_slider_animation(u8 id, u32 set) {
    const OptionButton& b = option_buttons[id];
    erase_menu_frame(menu_pool, set, 2, b.x + kSliderAnimationDx, b.y + kSliderAnimationDy);
    // This rectangle is the one draw_slider_animation also blits.
    blit_menu_area(b.x - 29, b.x + 218, b.y - 7, b.y + 152);
}

void draw_slider_animation(u8 id, u32 set, u16 frame) {
    const OptionButton& b = option_buttons[id];
    // The button and slider are composed again each time, because the animation frame overlaps
    // them.
    compose_option_button(id);
    compose_slider(id);
    erase_menu_frame(menu_pool, set, frame, b.x + kSliderAnimationDx, b.y + kSliderAnimationDy);
    draw_menu_frame(menu_pool, set, frame, b.x + kSliderAnimationDx, b.y + kSliderAnimationDy);
    blit_menu_area(b.x - 29, b.x + 218, b.y - 7, b.y + 152);
}

}  // namespace

bool menu_streams_on() { return test_streams_open; }

bool over_option_button(u8 id, i32 x, i32 y) {
    if (id >= OPTION_BUTTONS) return false;
    const OptionButton& b = option_buttons[id];
    const i32 widen = 2 * b.frame;
    // The hit area widens by 2 pixels per frame on each side, so frame 12 reaches 24 pixels
    // further out; the rows are shifted by the 84-pixel top band.
    return x >= b.x - widen && x <= b.right + widen && y >= b.y + 84 && y <= b.lower + 84;
}

void compose_option_button(u8 id) {
    if (id >= OPTION_BUTTONS || !menu_graphics_loaded) return;
    const OptionButton& b = option_buttons[id];
    const u32 set = set_of(id);
    // Caption spacing grows with the opening, for example (12 + 1) / 2 = 6 at frame 12.
    const i32 f = b.frame, spacing = (f + 1) / 2;
    erase_menu_frame(menu_pool, set, b.frame, b.x - 34, b.y - 10);
    draw_menu_frame(menu_pool, set, b.frame, b.x - 34, b.y - 10);
    if (is_on_off(id)) {
        const u8 on = option_value(id) ? 1 : 0;
        // The lamp's x moves left as the frame grows; the caption's colour is 5 while on and 6
        // while off.
        if (on) draw_menu_frame(menu_pool, menu_set_offset[MENU_SET_LAMP], 0, b.x - 2 * f - 10, b.y - 10);
        draw_menu_text(b.x + 261, b.y - 3, on ? 5 : 6, kTexts[id].caption[on ? 0 : 1], 1, 1, spacing);
    } else {
        // A pressed plain button shows its caption in colour 0, an unpressed one in colour 5.
        draw_menu_text(b.x + 90, b.y - 3, b.state ? 0 : 5, kTexts[id].caption[0], 1, 1, spacing);
    }
}

void draw_option_button(u8 id) {
    if (id >= OPTION_BUTTONS || !menu_graphics_loaded) return;
    const OptionButton& b = option_buttons[id];
    compose_option_button(id);
    // Composing alone changes only menu_picture; this blit shows the frame's rectangle on the
    // display.
    blit_menu_frame_rect(menu_pool, set_of(id), b.frame, b.x - 34, b.y - 10);
}

void compose_options_screen(u8 full) {
    if (!menu_graphics_loaded) return;
    if (full) {
        compose_backdrop();
        // The backdrop, thumbnail frame, save thumbnail, overlay and chapter frame are built up in
        // menu_picture. Chapter 2 gives frame 5.
        std::memcpy(menu_picture, menu_background, kMenuPictureBytes);
        draw_menu_frame(menu_pool, menu_set_offset[MENU_SET_THUMBNAIL_FRAME], 0, 35, 118);
        make_save_thumbnail();
        paste_thumbnail(48, 132);
        draw_menu_frame(menu_pool, menu_set_offset[MENU_SET_OVERLAY], 0, 0, 0);
        if (loaded_chapter >= 1 && loaded_chapter <= 6 && !main_menu_running)
            draw_menu_frame(menu_pool, menu_set_offset[MENU_SET_THUMBNAIL_FRAME], static_cast<u16>(loaded_chapter + 3),
                            35, 118);
        // What the buttons are erased back to.
        std::memcpy(menu_background, menu_picture, kMenuPictureBytes);
        // The knobs are read from the settings only on a full compose; callers that change
        // settings recompute them themselves.
        volume_knob = knob_for_setting(volume_setting);
        brightness_knob = knob_for_setting(brightness_setting);
    } else {
        std::memcpy(menu_picture, menu_background, kMenuPictureBytes);
    }
    for (u8 id = 0; id < OPTION_BUTTONS; ++id) compose_option_button(id);
    compose_slider(BUTTON_VOLUME);
    compose_slider(BUTTON_BRIGHTNESS);
    // The rectangles cover the save button's row in a menu opened hidden, and the high-colour row
    // when the display cannot go beyond 16 bits.
    if (menu_opened_hidden) grey_area(35, 274, 328, 367);
    if (max_display_bpp <= 16) grey_area(300, 1023, 144, 183);
}

void options_hover() {
    for (u8 id = 0; id < OPTION_BUTTONS; ++id) {
        // The save button neither opens nor runs in a menu opened hidden.
        if (id == BUTTON_SAVE && menu_opened_hidden) continue;
        OptionButton& b = option_buttons[id];
        bool inside = over_option_button(id, cursor_x, cursor_y);
        // Entering a closed button starts it opening and shows its help; leaving an open or
        // opening one starts it closing and redraws the status line.
        if (inside && !b.open && !b.opening) {
            b.opening = 1;
            b.closing = 0;
            draw_help(id);
        } else if (!inside && (b.open || b.opening)) {
            b.open = b.opening = 0;
            b.closing = 1;
            draw_status_line();
        }
    }
}

void animate_option_buttons() {
    // At most one frame step per 10 ms tick, running between 0 and kButtonOpenFrame.
    if (!take_tick(tick_flag_10ms)) return;
    for (u8 id = 0; id < OPTION_BUTTONS; ++id) {
        OptionButton& b = option_buttons[id];
        if (b.opening) {
            if (b.frame < kButtonOpenFrame) ++b.frame;
            if (b.frame >= kButtonOpenFrame) {
                b.opening = 0;
                b.open = 1;
            }
            draw_option_button(id);
        } else if (b.closing) {
            if (b.frame > 0) --b.frame;
            if (b.frame == 0) b.closing = 0;
            draw_option_button(id);
        }
    }
}

void press_option_button(u8 id) {
    if (id >= OPTION_BUTTONS) return;
    // The pressed state switches set_of to the pressed sprite set; the button is fully opened
    // before it is drawn.
    option_buttons[id].state = 1;
    open_button_now(id);
    draw_option_button(id);
}

void release_option_button(u8 id) {
    if (id >= OPTION_BUTTONS) return;
    option_buttons[id].state = 0;
    draw_option_button(id);
}

bool options_step() {
    // Input waits while speech plays; the latches stay set until then.
    if (speech_active) return false;
    if (left_click_latch || enter_latch) {
        left_click_latch = enter_latch = 0;
        if (cursor_y < 84) {
            // In the top band, x 714-813 closes the menu and x 210-309 asks for the inventory when
            // its icon is offered.
            if (cursor_x >= 714 && cursor_x <= 813) return true;
            if (cursor_x >= 210 && cursor_x <= 309 && inventory_icon_available()) {
                inventory_request = 1;
                return true;
            }
        }
        for (u8 id = 0; id < OPTION_BUTTONS; ++id) {
            const OptionButton& b = option_buttons[id];
            if (!b.open && !b.opening) continue;
            if (!over_option_button(id, cursor_x, cursor_y)) continue;
            if (id == BUTTON_SAVE && menu_opened_hidden) continue;
            if (run_button(id)) return true;
            // Only the first open button under the pointer runs.
            break;
        }
    }
    if (menu_request || right_click_latch) {
        menu_request = right_click_latch = 0;
        return true;
    }
    if (tab_latch) {
        tab_latch = 0;
        if (inventory_icon_available()) {
            inventory_request = 1;
            return true;
        }
    }
    // The shortcuts: L load, S save, H delete, V quit. W has none here.
    letter_latch_w = 0;
    struct Shortcut {
        u8* latch;
        u8 button;
    };
    const Shortcut shortcuts[] = {{&letter_latch_l, BUTTON_LOAD},
                                  {&letter_latch_s, BUTTON_SAVE},
                                  {&letter_latch_h, BUTTON_DELETE},
                                  {&letter_latch_v, BUTTON_QUIT}};
    for (const Shortcut& s : shortcuts) {
        if (!*s.latch) continue;
        *s.latch = 0;
        if (s.button == BUTTON_SAVE && menu_opened_hidden) continue;
        close_other_buttons(s.button);
        if (run_button(s.button)) return true;
    }
    return false;
}

// Setting clamped to 100, then kKnobTravel × setting / 100 rounded half up; 100 gives kKnobTravel
// and 0 gives 0.
i32 knob_for_setting(u8 setting) {
    u32 s = setting > 100 ? 100 : setting;
    return static_cast<i32>((2 * s * kKnobTravel + 100) / 200);
}

// The inverse of knob_for_setting: knob clamped to 0..kKnobTravel, then 100 × knob / kKnobTravel
// rounded half up.
u8 setting_for_knob(i32 knob) {
    if (knob < 0) knob = 0;
    if (knob > kKnobTravel) knob = kKnobTravel;
    return static_cast<u8>((2 * static_cast<u32>(knob) * 100 + kKnobTravel) / (2 * kKnobTravel));
}

void run_volume_slider() {
    draw_top_text("BEWEGEN SIE DIE MAUS NACH LINKS/RECHTS, UM DIE LAUTST\xc4RKE ZU REGELN", kMessageColour);
    const u8 before = volume_setting;
    test_streams_open = true;
    // A tune plays on music stream 3 and test sounds on sound stream 3 while the knob moves; a new
    // sound starts each time one is done.
    open_music_stream_g(3, test_tune_entry());
    start_music_stream(3, 1, 0.6f, 0.6f, 0);
    u32 sound = draw_test_sound(0);
    start_test_sound(sound);
    auto change = [](u8 volume) {
        // A change of volume resets master_volume and reapplies both streams' volumes at once.
        if (volume == volume_setting) return;
        volume_setting = volume;
        master_volume.store(static_cast<f32>(volume) / 100.0f);
        set_music_volume(3, 0.6f);
        set_sound_stream_volume(3, 1.0f, 0.5f);
    };
    auto tick = [&]() {
        if (sound_stream_status(3) == SOUND_STATUS_DONE) {
            sound = draw_test_sound(sound);
            start_test_sound(sound);
        }
        if (!take_tick(tick_flag_80ms_j)) return;
        // Louder settings allow more animation frames: volume 50 gives n 12, so frames 3-14;
        // volume 0 always shows frame 2.
        u32 n = volume_setting <= 20 ? 4 : volume_setting <= 40 ? 8 : volume_setting <= 60 ? 12 : volume_setting <= 80 ? 16 : 20;
        u16 frame = volume_setting == 0 ? 2 : static_cast<u16>(3 + static_cast<u32>(game_rand()) % n);
        draw_slider_animation(BUTTON_VOLUME, menu_set_offset[MENU_SET_LOUDNESS], frame);
    };
    slide(BUTTON_VOLUME, &volume_knob, change, tick);
    close_music_stream(3);
    close_sound_stream(3);
    test_streams_open = false;
    erase_slider_animation(BUTTON_VOLUME, menu_set_offset[MENU_SET_LOUDNESS]);
    draw_top_text("REGELT DIE TONLAUTST\xc4RKE", kHelpColour);
    // The master volume is applied to all sound only after release.
    apply_master_volume();
    if (volume_setting != before) trace_option("volume", volume_setting);
}

void run_brightness_slider() {
    draw_top_text("BEWEGEN SIE DIE MAUS NACH LINKS/RECHTS, UM DIE HELLIGKEIT ZU REGELN", kMessageColour);
    const u8 before = brightness_setting;
    auto change = [](u8 brightness) { brightness_setting = brightness; };
    auto tick = []() {
        if (!take_tick(tick_flag_80ms_j)) return;
        // Frame 2 + setting / 5: 50 gives 12 and 100 gives 22.
        u16 frame = static_cast<u16>(2 + brightness_setting / 5);  // frames 2-22
        draw_slider_animation(BUTTON_BRIGHTNESS, menu_set_offset[MENU_SET_BRIGHTNESS], frame);
    };
    slide(BUTTON_BRIGHTNESS, &brightness_knob, change, tick);
    erase_slider_animation(BUTTON_BRIGHTNESS, menu_set_offset[MENU_SET_BRIGHTNESS]);
    // Brightness takes effect only after release, and only when it changed.
    if (brightness_setting != before) {
        // The offset start-up gives the setting, so it looks the same after a restart.
        brightness_offset = brightness_offset_for(brightness_setting);
        apply_brightness();
        trace_option("brightness", brightness_setting);
    }
    draw_top_text("REGELT DIE BILDHELLIGKEIT VON ZEFARON 2", kHelpColour);
}

bool store_options() {
    // Seven values, passed in this order to update_data_head.
    const u8 values[7] = {music_enabled,    subtitle_setting, antialias_enabled, hires_details_enabled,
                          sound_3d_enabled, volume_setting,   brightness_setting};
    std::string reason;
    plat::HeadUpdate result = plat::update_data_head("RESOURCE\\RESOURCE.000", 3, values, 7, &reason);
    // Written and unchanged both count as stored; only Failed does not.
    bool ok = result != plat::HeadUpdate::Failed;
    if (ok) {
        trace_line(result == plat::HeadUpdate::Written ? "options stored" : "options stored (unchanged)");
        show_message_for_a_while("AKTUELLE EINSTELLUNGEN GESICHERT");
    } else {
        trace_line("options not stored: %s", reason.c_str());
        show_message_for_a_while("EINSTELLUNGEN KONNTEN NICHT GESICHERT WERDEN");
    }
    draw_help(BUTTON_STORE);
    return ok;
}

bool restore_default_options() {
    trace_line("options defaults");
    // Every on/off option except high colour goes back to on; volume 75 and brightness 50.
    if (!music_enabled) toggle_music();
    if (!subtitle_setting) set_subtitles(1);
    if (!antialias_enabled) set_antialias(1);
    if (!sound_3d_enabled) set_sound_3d(1);
    if (volume_setting != 75) {
        volume_setting = 75;
        master_volume.store(0.75f);
        apply_master_volume();
        trace_option("volume", volume_setting);
    }
    if (brightness_setting != 50) {
        brightness_setting = 50;
        // The brightness offset is applied only when gamma is available; the setting changes
        // either way.
        if (gamma_available) {
            brightness_offset = brightness_offset_for(brightness_setting);
            apply_brightness();
        }
        trace_option("brightness", brightness_setting);
    }
    // The default is high colour only when the display can go beyond 16 bits and hires_possible is
    // set.
    const u8 hires_default = max_display_bpp > 16 ? hires_possible : 0;
    if ((hires_details_enabled ? 1 : 0) != (hires_default ? 1 : 0)) {
        if (display_16bit_is_555) {
            if (ask_high_colour_change()) {
                change_high_colour_and_reload();
                // A yes on a 5-5-5 display reloads the room and closes the menu; a no keeps the
                // old high-colour value.
                return true;
            }
        } else {
            hires_details_enabled = hires_default ? 1 : 0;
            if (reinit_display()) trace_option("hires", hires_details_enabled);
        }
    }
    // Knobs are recomputed here because a compose that is not full does not read the settings.
    volume_knob = knob_for_setting(volume_setting);
    brightness_knob = knob_for_setting(brightness_setting);
    compose_options_screen(0);
    blit_whole_menu();
    show_message_for_a_while("VORGEGEBENE EINSTELLUNGEN WIEDERHERGESTELLT");
    draw_help(BUTTON_DEFAULTS);
    return false;
}

bool reinit_display() {
    // The target depth is max_display_bpp when high colour is on, otherwise 16; a zero maximum
    // falls back to 16.
    u32 bits = hires_details_enabled ? max_display_bpp : 16;
    if (bits == 0) bits = 16;
    if (bits != display_bpp && !change_display_depth(bits)) {
        // The display stays as it was, and so does the option.
        hires_details_enabled = hires_details_enabled ? 0 : 1;
        return false;
    }
    // While a reload is pending the menu is about to close, so the redraw is skipped.
    if (!load_pending) {
        restore_gamma();
        draw_top_band();
        draw_bottom_band();
        present_frame();
        blit_whole_menu();
    }
    return true;
}

void confirm_quit_only() {
    if (!menu_graphics_loaded) return;
    // Black backdrop and picture with the quit frame, the save thumbnail and the quit button drawn
    // fully open; a yes ends the game the same way BUTTON_QUIT does.
    std::memset(menu_background, 0, kMenuPictureBytes);
    std::memset(menu_picture, 0, kMenuPictureBytes);
    draw_menu_frame(menu_pool, menu_set_offset[MENU_SET_QUIT_FRAME], 0, 0, 0);
    make_save_thumbnail();
    paste_thumbnail(48, 132);
    OptionButton& quit = option_buttons[BUTTON_QUIT];
    quit.frame = kButtonOpenFrame;
    quit.open = 1;
    quit.opening = quit.closing = 0;
    quit.state = 0;
    compose_option_button(BUTTON_QUIT);
    draw_top_text(help_text(BUTTON_QUIT), kHelpColour);
    draw_top_band();
    present_frame();
    blit_whole_menu();
    present_frame();
    if (confirm_yes_no(kQuestionRow)) {
        clear_back_buffer(1);
        close_music_stream(0);
        close_music_stream(1);
        room_id = 255;
    }
}
