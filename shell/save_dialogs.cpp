#include "shell/save_dialogs.h"

#include <cstring>

#include "engine/display.h"
#include "engine/present.h"
#include "engine/window.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "shell/menu_drawing.h"
#include "shell/menu_graphics.h"

namespace {

constexpr char kQuestion[] = "SIND SIE SICHER? [ JA / NEIN ]";
constexpr u8 kQuestionColour = 11;
constexpr u8 kKeyColour = 10;
constexpr f32 kDimFactor = 0.2f;

u32 round_half_up(f32 v) {
    u32 whole = static_cast<u32>(v);
    return v - static_cast<f32>(whole) >= 0.5f ? whole + 1 : whole;
}

}  // namespace

// STAND-IN until the save dialogs are built: cancelled.
u8 load_game_dialog() { return 0; }
// STAND-IN until the save dialogs are built: cancelled.
void save_game_dialog() {}
// STAND-IN until the save dialogs are built: cancelled.
void delete_game_dialog() {}

bool confirm_yes_no(u8 text_row) {
    const u8 font = 1;
    i32 left = 512 - measure_text(kQuestion, font) / 2;
    draw_text_line(512, text_row, kQuestionColour, kQuestion, 1, 255, 0, 0, 0, font, 0);
    draw_text_overlay(left + measure_text("SIND SIE SICHER? [ ", font), text_row, kKeyColour, "J", 0);
    draw_text_overlay(left + measure_text("SIND SIE SICHER? [ JA / ", font), text_row, kKeyColour, "N", 0);
    menu_request = right_click_latch = letter_latch_n = letter_latch_j = 0;
    while (!menu_request && !right_click_latch && !letter_latch_n && !letter_latch_j && !quit_requested.load()) {
        present_frame();
        pump_frame();
    }
    draw_text_line(512, text_row, kQuestionColour, empty_text, 1, 255, 0, 0, 0, 0, 0);
    if (letter_latch_j) {
        letter_latch_j = 0;
        return true;
    }
    menu_request = right_click_latch = letter_latch_n = 0;
    return false;
}

void blend_menu_pixel(u32 row, u32 column, f32 factor) {
    if (!menu_background || row >= static_cast<u32>(kMenuHeight) || column >= static_cast<u32>(kMenuWidth)) return;
    u16& menu = menu_picture[row * kMenuWidth + column];
    const u16 back = menu_background[row * kMenuWidth + column];
    if (menu == back) return;
    const f32 rest = 1.0f - factor;
    auto mix = [&](u32 mask, u32 shift) {
        u32 m = (menu & mask) >> shift, b = (back & mask) >> shift;
        return ((round_half_up(factor * static_cast<f32>(m)) + round_half_up(rest * static_cast<f32>(b))) << shift) &
               mask;
    };
    menu = static_cast<u16>(mix(red_mask, red_shift) | mix(green_mask, 5) | mix(blue_mask, 0));
}

void dim_menu_for_options() {
    if (!menu_screen_copy) return;
    std::memcpy(menu_screen_copy, menu_picture, kMenuPictureBytes);
    for (u32 row = 0; row < static_cast<u32>(kMenuHeight); ++row)
        for (u32 column = 300; column < static_cast<u32>(kMenuWidth); ++column)
            blend_menu_pixel(row, column, kDimFactor);
    for (u32 row = 288; row <= 407; ++row)
        for (u32 column = 35; column <= 274; ++column) blend_menu_pixel(row, column, kDimFactor);
}
