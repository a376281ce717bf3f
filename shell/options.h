// The options screen: the body of the in-game menu. Over a tinted grey copy
// of the room view it shows buttons for the saved games and the end of the
// game, five on/off options, the volume and brightness sliders, and buttons
// to store or reset the options and for the credits and the prologue. The
// options take effect at once; only the store button writes them into the
// head of RESOURCE.000.
#pragma once

#include "platform/types.h"

enum OptionButtonId : u8 {
    BUTTON_LOAD,
    BUTTON_SAVE,
    BUTTON_DELETE,
    BUTTON_QUIT,
    BUTTON_MUSIC,
    BUTTON_SUBTITLES,
    BUTTON_ANTIALIAS,
    BUTTON_HIRES,
    BUTTON_SOUND_3D,
    BUTTON_VOLUME,
    BUTTON_BRIGHTNESS,
    BUTTON_STORE,
    BUTTON_DEFAULTS,
    BUTTON_CREDITS,
    BUTTON_PROLOGUE,
    OPTION_BUTTONS,
};

struct OptionButton {
    u16 x, right, y, lower;  // in the menu picture
    u8 frame;                // 0 closed .. 12 open
    u32 opening, open, closing;
    u8 state;  // 0 normal, 1 pressed
};
extern OptionButton option_buttons[OPTION_BUTTONS];
constexpr u8 kButtonOpenFrame = 12;

// The player character's name in the anti-aliasing caption.
constexpr char kPlayerCaptionName[] = "figur";

// The menu was opened while the pointer was hidden (a scripted sequence):
// no saving, and the pointer stays hidden.
extern u8 menu_opened_hidden;
// The knobs of the volume and brightness sliders: 0-198 pixels.
constexpr i32 kKnobTravel = 198;
extern i32 volume_knob, brightness_knob;
// The slider parts relative to the slider button's (x, y).
constexpr i32 kSliderTrackDx = -10, kSliderTrackDy = 40;
constexpr i32 kSliderKnobDx = -10, kSliderKnobDy = 34;
constexpr i32 kSliderAnimationDx = -20, kSliderAnimationDy = 70;

// True while the volume slider's test tune and test sound are open.
bool menu_streams_on();

// Hit zone of a button in screen coordinates (widening with its frame).
bool over_option_button(u8 id, i32 x, i32 y);
// The button drawn in its state (plain) or its option's value (on/off),
// with its caption, and put on the screen.
void draw_option_button(u8 id);
// The button drawn into menu_picture only.
void compose_option_button(u8 id);

void compose_options_screen(u8 full);
void options_hover();
void animate_option_buttons();
// Handles one frame's input; true when the menu is to close.
bool options_step();
void press_option_button(u8 id);
void release_option_button(u8 id);

// The knob position of a setting 0-100 and back (rounded half up).
i32 knob_for_setting(u8 setting);
u8 setting_for_knob(i32 knob);

void run_volume_slider();
void run_brightness_slider();
// True when the options stood in the file or were written into it.
bool store_options();
// True when the menu is to close (the display changed and the room is to be
// entered again).
bool restore_default_options();
// Sets the display to the depth the high-colour option asks for; false when
// it could not (the option is then put back).
bool reinit_display();
void confirm_quit_only();
