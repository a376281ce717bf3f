/*
 * Runs the menu's load, save and delete dialogs over a dimmed copy of the menu picture, with a
 * page of save entries on the right, page arrows at the top and bottom, and a title editor for new
 * saves. Each dialog first dims the menu, which stores the whole picture in menu_screen_copy for
 * put_screen_back. It then picks a page start, and draw_save_page reads that page's entries into
 * the per-slot arrays and into save_hit_map. The hover, paging and click helpers then read and
 * change those globals, save_entry_lit and the arrow flags every frame until a latch closes the
 * dialog. draw_save_page must therefore run before any entry is lit, because the lighting code
 * reads the slot arrays and thumbnails it fills. confirm_yes_no, blend_menu_pixel and
 * dim_menu_for_options are also public for use outside these dialogs.
 */
#include "shell/save_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/present.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "platform/platform.h"
#include "scene/bar_icons.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "shell/menu_drawing.h"
#include "shell/menu_graphics.h"
#include "shell/options.h"
#include "shell/save_state.h"
#include "shell/saves.h"

// Index of the first save entry on the shown page. Every value given to it is a multiple of 3,
// because every change moves it by whole rows of 3 or resets it to 0 or last_save_page_first.
u16 save_page_first;
// Cleared by choose_opening_page, so only the first load or delete dialog jumps to the last page.
u8 save_dialog_first_opening = 1;
// Titles of the shown slots, copied from each read entry and always ended with a zero at
// kSaveTitleBytes - 1.
char save_page_titles[kSavePageEntries][140];
// Chapter of each shown slot. Only chapters 1-6 get a badge piece and a "Kapitel" text.
u8 save_page_chapters[kSavePageEntries];
// NONE, USABLE or UNUSABLE per slot, reset to NONE at the start of every page draw.
u8 save_page_places[kSavePageEntries];
// Slot index (or kNoSaveEntry) per pixel, indexed by menu row and by column minus 300.
// entry_under_pointer subtracts 84 from the pointer's y, so the menu picture is taken to start 84
// screen rows down.
u8 save_hit_map[kSaveHitMapWidth * kSaveHitMapHeight];
// The shown flags record whether an arrow is on screen, the lit flags how it was drawn. hover
// redraws an arrow only when the pointer's inside state differs from its lit flag.
u8 page_up_shown, page_down_shown, page_up_lit, page_down_lit;
// Decides whether unusable entries are drawn and offered (delete only), and indexes kDialogNames
// for the trace.
u8 save_dialog_kind;
u8 save_entry_lit = kNoSaveEntry;
// Entry index that draw_save_page skips while the save dialog draws that place from the running
// game. 0xFFFF when there is none.
u16 save_new_entry = 0xFFFF;

namespace {

// confirm_yes_no measures leading parts of this string to place the J and N keys, so those prefix
// literals must match it exactly.
constexpr char kQuestion[] = "SIND SIE SICHER? [ JA / NEIN ]";
constexpr u8 kQuestionColour = 11;
constexpr u8 kKeyColour = 10;
constexpr u8 kMessageColour = 11;
constexpr u8 kDeleteHeadColour = 10;
constexpr u8 kLabelColour = 10;
// blend_menu_pixel keeps this share of the menu pixel and takes the rest (0.8) from the
// background.
constexpr f32 kDimFactor = 0.2f;
constexpr u16 kPromptRow = 0;
constexpr u16 kLabelRow = 28;
// Row of the yes/no question in the delete dialog, below the label row.
constexpr u8 kConfirmRow = 56;
// Text styles of the slots: a text colour in font 1.
constexpr u8 kStyleLit = 0;
constexpr u8 kStyleArrow = 5;
constexpr u8 kStyleNumber = 6;
constexpr u8 kSlotFont = 1;
// Horizontal centre of both page arrows in the menu picture.
constexpr i32 kArrowCentre = 682;
constexpr i32 kThumbWidth = static_cast<i32>(kThumbnailWidth);
constexpr i32 kThumbHeight = static_cast<i32>(kThumbnailHeight);
// The frame pieces and the list number relative to the thumbnail.
constexpr i32 kFrameDx = -13, kFrameDy = -14;
// blit_entry refreshes a 61 x 28 box at this offset, so a list number must fit in it.
constexpr i32 kNumberDx = 182, kNumberDy = 83;
// The title editor's limits.
constexpr u32 kMostTitleCharacters = 100;
// Measured in font 0 over the whole edited line, the shown prefix included.
constexpr i32 kWidestTitle = 1000;
// Stored instead of a typed double quote when no quote is open. The next quote is stored as '"',
// so typed quotes alternate between the two codes.
constexpr u8 kOpeningQuote = 18;
constexpr u8 kBackspace = 8;
// UI sample played at kWarningVolume when the title can take no more characters.
constexpr i32 kWarningEntry = 9;
constexpr f32 kWarningVolume = 0.3f;

constexpr char kPromptLoad[] = "W\xc4HLEN SIE EINEN SPIELSTAND ZUM LADEN";
constexpr char kPromptDelete[] = "W\xc4HLEN SIE EINEN SPIELSTAND ZUM L\xd6SCHEN";
constexpr char kPromptTitle[] = "NAME DES SPIELSTANDS EINGEBEN:";
constexpr char kDeleteHead[] = "SPIELSTAND L\xd6SCHEN";
constexpr char kNoSaves[] = "KEINE GESICHERTEN SPIELST\xc4NDE VORHANDEN";
constexpr char kLimit[] = "KANN NICHT MEHR ALS 999 SPIELST\xc4NDE SICHERN";
constexpr char kNoSpace[] = "NICHT GENUG PLATZ F\xdcR EINEN WEITEREN SPIELSTAND AUF DER FESTPLATTE";
constexpr char kLoadRefused[] = "DIESER SPIELSTAND KANN NICHT GELADEN WERDEN";
constexpr char kSaveFailed[] = "DER SPIELSTAND KONNTE NICHT GESICHERT WERDEN";
constexpr char kDeleteFailed[] = "DER SPIELSTAND KONNTE NICHT GEL\xd6SCHT WERDEN";
constexpr char kDamaged[] = "BESCH\xc4" "DIGT";
constexpr char kSeparator[] = " \xb7 ";
constexpr char kTitleSeparator[] = " ~ ";

// Indexed by the SAVE_DIALOG_* kind, so the kinds must keep the values 0, 1 and 2 in this order.
const char* const kDialogNames[] = {"load", "save", "delete"};

// Truncates, then adds one when the fraction is at least one half. For example, 12.5 gives 13 and
// 12.4 gives 12. This is only meaningful for non-negative values, which is all blend_menu_pixel
// passes.
u32 round_half_up(f32 v) {
    u32 whole = static_cast<u32>(v);
    return v - static_cast<f32>(whole) >= 0.5f ? whole + 1 : whole;
}

// Every drawing entry point returns early without these four buffers.
bool have_menu() { return menu_background && menu_screen_copy && save_thumbnails && menu_pool; }

// save_thumbnails holds two runs of kSavePageEntries thumbnails: the dimmed copies first, the
// bright ones after them. For example, slot 2's bright copy starts at (kSavePageEntries + 2) *
// kThumbnailPixels.
u16* bright_thumbnail(u32 k) { return save_thumbnails + (kSavePageEntries + k) * kThumbnailPixels; }
u16* dimmed_thumbnail(u32 k) { return save_thumbnails + k * kThumbnailPixels; }

// Frame pieces come from the save-slot set and are placed relative to the thumbnail's top-left
// corner.
void draw_piece(u16 piece, i32 x, i32 y) {
    draw_menu_frame(menu_pool, menu_set_offset[MENU_SET_SAVE_SLOTS], piece, x + kFrameDx, y + kFrameDy);
}
void erase_piece(u16 piece, i32 x, i32 y) {
    erase_menu_frame(menu_pool, menu_set_offset[MENU_SET_SAVE_SLOTS], piece, x + kFrameDx, y + kFrameDy);
}

// A thumbnail into menu_picture with its top-left at (x, y), clipped.
void put_thumbnail(const u16* pixels, i32 x, i32 y) {
    // Each pixel outside the menu picture is skipped on its own, so slots partly off the picture
    // still draw their visible part.
    for (i32 row = 0; row < kThumbHeight; ++row) {
        i32 py = y + row;
        if (py < 0 || py >= kMenuHeight) continue;
        for (i32 col = 0; col < kThumbWidth; ++col) {
            i32 px = x + col;
            if (px < 0 || px >= kMenuWidth) continue;
            menu_picture[py * kMenuWidth + px] = pixels[row * kThumbWidth + col];
        }
    }
}

// One-based number across the whole list. For example, page start 6 and slot 2 give "9".
std::string list_number(u32 k) { return std::to_string(static_cast<u32>(save_page_first) + k + 1); }

void draw_number(u32 k, i32 x, i32 y, u8 style) {
    draw_menu_text(x + kNumberDx, y + kNumberDy, style, list_number(k).c_str(), 0, kSlotFont, 0);
}

// Empty outside chapters 1-6, so the label then shows nothing between its separators.
std::string chapter_text(u8 chapter) {
    return chapter >= 1 && chapter <= 6 ? "Kapitel " + std::to_string(chapter) : std::string();
}

// confirm_yes_no computes its left edge as 512 minus half the text width, which shows these lines
// are centred on x 512.
void draw_label(const std::string& text) {
    draw_text_line(512, kLabelRow, kLabelColour, text.c_str(), 1, 255, 0, 0, 0, 0, 0);
}
// Clears a row by drawing empty_text over it.
void clear_row(u16 row) { draw_text_line(512, row, kMessageColour, empty_text, 1, 255, 0, 0, 0, 0, 0); }
void draw_prompt(const char* text, u8 colour) {
    draw_text_line(512, kPromptRow, colour, text, 1, 255, 0, 0, 0, 0, 0);
}

// The screen area an entry's pieces, thumbnail and number cover.
void blit_entry(i32 x, i32 y) {
    const u32 set = menu_set_offset[MENU_SET_SAVE_SLOTS];
    for (u16 piece : {kSlotBacking, kSlotFrame, kSlotOverlay, kSlotLitFrame})
        blit_menu_frame_rect(menu_pool, set, piece, x + kFrameDx, y + kFrameDy);
    blit_menu_area(x, x + kThumbWidth - 1, y, y + kThumbHeight - 1);
    blit_menu_area(x + kNumberDx, x + kNumberDx + 60, y + kNumberDy, y + kNumberDy + 27);
}

bool status_is(const char* text) { return std::strcmp(status_text, text) == 0; }
// When the status line shows either text, the dialogs redraw the status line instead of their own
// prompt and leave it standing when they close.
bool status_kept_over_dialog() { return status_is("INVENTAR") || status_is("WEITERSPIELEN"); }

// Dims columns 35-274 of the given rows. The row ranges differ per dialog.
void dim_rows(u32 first, u32 last) {
    for (u32 row = first; row <= last; ++row)
        for (u32 column = 35; column <= 274; ++column) blend_menu_pixel(row, column, kDimFactor);
}

// Stores the full picture for put_screen_back, then copies the background over every column from
// 300 rightward (two bytes per pixel), clearing the area where the save page is drawn.
void dim_menu_keeping_screen() {
    std::memcpy(menu_screen_copy, menu_picture, kMenuPictureBytes);
    for (i32 row = 0; row < kMenuHeight; ++row)
        std::memcpy(menu_picture + row * kMenuWidth + 300, menu_background + row * kMenuWidth + 300,
                    static_cast<size_t>(kMenuWidth - 300) * 2);
}

// Restores what the last dimming stored. It is only meaningful after dim_menu_keeping_screen or
// dim_menu_for_options has filled menu_screen_copy.
void put_screen_back() {
    std::memcpy(menu_picture, menu_screen_copy, kMenuPictureBytes);
    blit_menu_area(0, kMenuWidth - 1, 0, kMenuHeight - 1);
}

// The entry under the pointer, or kNoSaveEntry.
u8 entry_under_pointer() {
    // The hit map covers screen rows 84-683 and columns from 300 on; any pointer above, below or
    // to the left of that hits no entry.
    if (cursor_x < 300 || cursor_y < 84 || cursor_y > 683) return kNoSaveEntry;
    return save_hit_map[(cursor_y - 84u) * kSaveHitMapWidth + (cursor_x - 300u)];
}

bool pointer_in_arrow(bool down) {
    i32 x0, x1, y0, y1;
    page_arrow_box(down, &x0, &x1, &y0, &y1);
    // The arrow box is in menu coordinates, so the pointer's y is shifted up by 84.
    const i32 x = cursor_x, y = static_cast<i32>(cursor_y) - 84;
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// An entry can be lit: a usable one, or in the delete dialog an unusable one.
bool entry_selectable(u8 k) {
    // Slots past the end of the list are refused even when the hit map names them.
    if (k >= kSavePageEntries || static_cast<u32>(save_page_first) + k >= save_count) return false;
    return save_page_places[k] == SAVE_PLACE_USABLE ||
           (save_page_places[k] == SAVE_PLACE_UNUSABLE && save_dialog_kind == SAVE_DIALOG_DELETE);
}

// Unlights the old entry before lighting the new one, and only when the entry under the pointer
// changed, so standing still causes no redraw. An unselectable slot leaves nothing lit.
void hover() {
    const u8 k = entry_under_pointer();
    if (k != save_entry_lit) {
        if (save_entry_lit != kNoSaveEntry) unhighlight_save_entry(save_entry_lit);
        save_entry_lit = kNoSaveEntry;
        if (entry_selectable(k)) highlight_save_entry(k);
    }
    if (page_up_shown) {
        const u8 inside = pointer_in_arrow(false) ? 1 : 0;
        if (inside != page_up_lit) draw_page_up_arrow(inside);
    }
    if (page_down_shown) {
        const u8 inside = pointer_in_arrow(true) ? 1 : 0;
        if (inside != page_down_lit) draw_page_down_arrow(inside);
    }
}

// Moves on by rows of 3 until the page reaches the last entry. For example, with E entries per
// page and E + 4 saves, starting from 0 it goes to 3 and then 6, since 6 + E is not below E + 4.
u16 page_after_end(u16 first) {
    while (static_cast<u32>(first) + kSavePageEntries < save_count) first = static_cast<u16>(first + 3);
    return first;
}

// One step back or on with its arrow lit while it acts.
void step_page(bool down) {
    if (down) {
        draw_page_down_arrow(1);
        turn_save_page(static_cast<u16>(save_page_first + 3));
    } else {
        draw_page_up_arrow(1);
        turn_save_page(static_cast<u16>(save_page_first - 3));
    }
}

// The paging inputs of one pass (each latch consumed).
void paging_inputs() {
    if (up_key_down || wheel_up_latch) {
        up_key_down = wheel_up_latch = 0;
        if (page_up_shown) step_page(false);
    }
    if (down_key_down || wheel_down_latch) {
        down_key_down = wheel_down_latch = 0;
        if (page_down_shown) step_page(true);
    }
    if (page_up_latch) {
        page_up_latch = 0;
        if (page_up_shown) turn_save_page(save_page_first <= 12 ? 0 : static_cast<u16>(save_page_first - 12));
    }
    if (page_down_latch) {
        page_down_latch = 0;
        if (page_down_shown) {
            u16 first = save_page_first;
            for (int i = 0; i < 4 && static_cast<u32>(first) + kSavePageEntries < save_count; ++i)
                first = static_cast<u16>(first + 3);
            turn_save_page(first);
        }
    }
    if (home_latch) {
        home_latch = 0;
        if (page_up_shown) turn_save_page(0);
    }
    if (end_latch) {
        end_latch = 0;
        if (page_down_shown) turn_save_page(page_after_end(save_page_first));
    }
}

// A click on a lit arrow pages; true when it did.
bool click_arrow() {
    // Requires the lit flag, which hover sets in the same pass when the pointer is inside the
    // arrow.
    if (page_up_shown && page_up_lit && pointer_in_arrow(false)) {
        step_page(false);
        return true;
    }
    if (page_down_shown && page_down_lit && pointer_in_arrow(true)) {
        step_page(true);
        return true;
    }
    return false;
}

// Resets the lit entry and the arrow flags because no arrow is on screen when a dialog opens. The
// flags must be right before show_page_arrows or hover read them.
void open_trace(u8 kind) {
    save_dialog_kind = kind;
    save_entry_lit = kNoSaveEntry;
    page_up_shown = page_down_shown = page_up_lit = page_down_lit = 0;
    trace_line("dialog %s open", kDialogNames[kind]);
}
void close_trace(u8 kind) { trace_line("dialog %s close", kDialogNames[kind]); }

// Step 1 of the load and delete dialogs: the page of the first opening is the
// last one; later openings keep theirs (moved back when the list shrank).
void choose_opening_page() {
    if (save_dialog_first_opening) {
        save_dialog_first_opening = 0;
        save_page_first = last_save_page_first(save_count);
    } else if (save_page_first > last_save_page_first(save_count)) {
        save_page_first = last_save_page_first(save_count);
    }
}

void erase_shown_arrows() {
    if (page_up_shown) erase_page_up_arrow();
    if (page_down_shown) erase_page_down_arrow();
}

// The end of the load and delete dialogs.
void leave_list_dialog(u8 result) {
    clear_row(kLabelRow);
    erase_shown_arrows();
    if (!status_kept_over_dialog()) draw_status_line();
    if (result == 0) put_screen_back();
}

// Clears the letter latches that the menu reads, including the J and N that confirm_yes_no waits
// on.
void clear_letter_latches() {
    letter_latch_h = letter_latch_j = letter_latch_l = letter_latch_n = letter_latch_s = letter_latch_v =
        letter_latch_w = 0;
}

// The glyph box (font 1) of one arrow character.
void glyph_box(u8 c, i32* width, i32* top, i32* rows) {
    // Reads bytes 4, 5 and 6 of the glyph's record in font 1 as its top offset, row count and
    // width.
    const u8* r = glyph_table[kSlotFont] + static_cast<u32>(char_to_glyph[c]) * kGlyphRecordBytes;
    *top = r[4];
    *rows = r[5];
    *width = r[6];
}

// Restores the background under the arrow's box, then draws the glyph. The up glyph is drawn at y
// = -top so its first row lands on menu row 0. The down glyph is drawn at kMenuHeight - top - rows
// so its last row is the picture's last row. The style is kStyleLit when lit.
void draw_arrow(bool down, u8 lit) {
    i32 x0, x1, y0, y1;
    page_arrow_box(down, &x0, &x1, &y0, &y1);
    for (i32 y = std::max(y0, 0); y <= std::min(y1, kMenuHeight - 1); ++y)
        for (i32 x = std::max(x0, 0); x <= std::min(x1, kMenuWidth - 1); ++x)
            menu_picture[y * kMenuWidth + x] = menu_background[y * kMenuWidth + x];
    const char text[2] = {down ? '}' : '{', 0};
    i32 width, top, rows;
    glyph_box(static_cast<u8>(text[0]), &width, &top, &rows);
    draw_menu_text(kArrowCentre, down ? kMenuHeight - top - rows : -top, lit ? kStyleLit : kStyleArrow, text, 1,
                   kSlotFont, 0);
    blit_menu_area(x0, x1, y0, y1);
}

// Restores the background under the box and shows it; the caller clears the flags.
void erase_arrow(bool down) {
    i32 x0, x1, y0, y1;
    page_arrow_box(down, &x0, &x1, &y0, &y1);
    for (i32 y = std::max(y0, 0); y <= std::min(y1, kMenuHeight - 1); ++y)
        for (i32 x = std::max(x0, 0); x <= std::min(x1, kMenuWidth - 1); ++x)
            menu_picture[y * kMenuWidth + x] = menu_background[y * kMenuWidth + x];
    blit_menu_area(x0, x1, y0, y1);
}

}  // namespace

// Places slot k by the total save count n, not by the page size. One save is centred; two sit side
// by side; 3-4 form a 2 x 2 grid; 5-6 a 2-column grid from y 96; 7-9 a 3 x 3 grid; more use 3
// columns from y 24. Columns are 228 apart and rows 144 apart. For example, n = 11 and k = 4 give
// column 1 and row 1, so x = 568 and y = 168.
void save_slot_position(u32 n, u32 k, i32* x, i32* y) {
    const i32 col2 = static_cast<i32>(k % 2), row2 = static_cast<i32>(k / 2);
    const i32 col3 = static_cast<i32>(k % 3), row3 = static_cast<i32>(k / 3);
    if (n <= 1) {
        *x = 568;
        *y = 240;
    } else if (n == 2) {
        *x = 454 + 228 * static_cast<i32>(k);
        *y = 240;
    } else if (n <= 4) {
        *x = 454 + 228 * col2;
        *y = 168 + 144 * row2;
    } else if (n <= 6) {
        *x = 454 + 228 * col2;
        *y = 96 + 144 * row2;
    } else if (n <= 9) {
        *x = 340 + 228 * col3;
        *y = 96 + 144 * row3;
    } else {
        *x = 340 + 228 * col3;
        *y = 24 + 144 * row3;
    }
}

// Smallest multiple of 3 whose page reaches entry n - 1. It is 0 when n is at most
// kSavePageEntries.
u16 last_save_page_first(u32 n) {
    u32 first = 0;
    while (first + kSavePageEntries < n) first += 3;
    return static_cast<u16>(first);
}

// Box in menu coordinates, centred on kArrowCentre. The up box starts at row 0 and the down box
// ends at the last row. Width and rows are clamped to at least 1, so a glyph with no ink still
// gives a one-pixel box.
void page_arrow_box(bool down, i32* x0, i32* x1, i32* y0, i32* y1) {
    i32 width, top, rows;
    glyph_box(down ? '}' : '{', &width, &top, &rows);
    *x0 = kArrowCentre - width / 2;
    *x1 = *x0 + std::max(width, 1) - 1;
    if (down) {
        *y1 = kMenuHeight - 1;
        *y0 = *y1 - std::max(rows, 1) + 1;
    } else {
        *y0 = 0;
        *y1 = std::max(rows, 1) - 1;
    }
}

// These four setters keep the shown and lit flags in step with what was drawn.
void draw_page_up_arrow(u8 lit) {
    draw_arrow(false, lit);
    page_up_shown = 1;
    page_up_lit = lit;
}
void draw_page_down_arrow(u8 lit) {
    draw_arrow(true, lit);
    page_down_shown = 1;
    page_down_lit = lit;
}
void erase_page_up_arrow() {
    erase_arrow(false);
    page_up_shown = page_up_lit = 0;
}
void erase_page_down_arrow() {
    erase_arrow(true);
    page_down_shown = page_down_lit = 0;
}

// The up arrow shows when the page does not start at 0; the down arrow shows when entries lie
// beyond this page. Otherwise each arrow is erased.
void show_page_arrows() {
    if (save_page_first > 0)
        draw_page_up_arrow(0);
    else
        erase_page_up_arrow();
    if (static_cast<u32>(save_page_first) + kSavePageEntries < save_count)
        draw_page_down_arrow(0);
    else
        erase_page_down_arrow();
}

void draw_save_page() {
    // The hit map and places are cleared even without the menu buffers, so slots of the previous
    // page stop answering the pointer.
    std::memset(save_hit_map, kNoSaveEntry, sizeof save_hit_map);
    std::memset(save_page_places, SAVE_PLACE_NONE, sizeof save_page_places);
    trace_line("page %u", save_page_first);
    if (!have_menu()) return;
    // The mask of (v >> 1) that keeps each channel's top bit from spilling
    // into the channel below.
    const u16 half_mask = static_cast<u16>(((red_mask >> 1) & red_mask) | ((green_mask >> 1) & green_mask) | 15);
    // Static storage; it holds the last entry read between calls.
    static SaveEntry entry;
    // A last page can be partly filled, so the loop stops at save_count.
    const u32 end = std::min<u32>(static_cast<u32>(save_page_first) + kSavePageEntries, save_count);
    for (u32 index = save_page_first; index < end; ++index) {
        const u32 k = index - save_page_first;
        if (index == save_new_entry) continue;
        i32 x, y;
        save_slot_position(save_count, k, &x, &y);
        // An entry that cannot be read is marked UNUSABLE. Only the delete dialog draws it, as a
        // bare frame and number, and puts it into the hit map.
        if (!read_save_entry(static_cast<u16>(index), &entry)) {
            // Listed but unusable: never drawn from what could be read. The
            // delete dialog offers it so that it can be removed.
            save_page_places[k] = SAVE_PLACE_UNUSABLE;
            if (save_dialog_kind != SAVE_DIALOG_DELETE) continue;
            draw_piece(kSlotFrame, x, y);
            // Marks the thumbnail's area with slot k. Rows are clipped to the picture; columns
            // rely on x being at least 300, and every slot position has x of at least 340.
            for (i32 row = std::max(y, 0); row < std::min(y + kThumbHeight, kMenuHeight); ++row)
                std::memset(save_hit_map + row * kSaveHitMapWidth + (x - 300), static_cast<int>(k),
                            static_cast<size_t>(kThumbWidth));
            draw_number(k, x, y, kStyleNumber);
            continue;
        }
        save_page_places[k] = SAVE_PLACE_USABLE;
        std::memcpy(bright_thumbnail(k), entry.thumbnail, kSaveThumbnailBytes);
        std::memcpy(save_page_titles[k], entry.title, kSaveTitleBytes);
        save_page_titles[k][kSaveTitleBytes - 1] = 0;
        save_page_chapters[k] = entry.chapter;
        u16* dimmed = dimmed_thumbnail(k);
        // Halves each channel by shifting the whole pixel right by one and masking off the bits
        // that slid in from the next channel up.
        for (u32 i = 0; i < kThumbnailPixels; ++i) dimmed[i] = static_cast<u16>((entry.thumbnail[i] >> 1) & half_mask);
        draw_piece(kSlotFrame, x, y);
        put_thumbnail(dimmed, x, y);
        for (i32 row = std::max(y, 0); row < std::min(y + kThumbHeight, kMenuHeight); ++row)
            std::memset(save_hit_map + row * kSaveHitMapWidth + (x - 300), static_cast<int>(k),
                        static_cast<size_t>(kThumbWidth));
        draw_piece(kSlotOverlay, x, y);
        draw_number(k, x, y, kStyleNumber);
    }
}

// Lighting an unusable entry shows only the lit frame, the number and a label ending in kDamaged.
// A usable one gets the backing, bright thumbnail, lit frame, lit number and chapter badge, with
// the label made of the list number, kSeparator, the chapter text, kTitleSeparator and the title.
// For example, page start 3, slot 1 and chapter 2 give "5", then "Kapitel 2", then the title.
void highlight_save_entry(u8 k) {
    if (!have_menu() || !entry_selectable(k)) return;
    i32 x, y;
    save_slot_position(save_count, k, &x, &y);
    save_entry_lit = k;
    if (save_page_places[k] == SAVE_PLACE_UNUSABLE) {
        draw_piece(kSlotLitFrame, x, y);
        draw_number(k, x, y, kStyleLit);
        blit_entry(x, y);
        draw_label(list_number(k) + kSeparator + kDamaged);
        return;
    }
    draw_piece(kSlotBacking, x, y);
    put_thumbnail(bright_thumbnail(k), x, y);
    draw_piece(kSlotLitFrame, x, y);
    draw_number(k, x, y, kStyleLit);
    const u8 chapter = save_page_chapters[k];
    // Badge pieces are numbered from kSlotFirstBadge for chapter 1 onward.
    if (chapter >= 1 && chapter <= 6) draw_piece(static_cast<u16>(kSlotFirstBadge - 1 + chapter), x, y);
    blit_entry(x, y);
    draw_label(list_number(k) + kSeparator + chapter_text(chapter) + kTitleSeparator + save_page_titles[k]);
}

// Clears save_entry_lit only when it names k. Slots that are empty, or unusable outside the delete
// dialog, were never drawn, so nothing is redrawn for them. The label row is cleared last.
void unhighlight_save_entry(u8 k) {
    if (save_entry_lit == k) save_entry_lit = kNoSaveEntry;
    if (!have_menu() || k >= kSavePageEntries || save_page_places[k] == SAVE_PLACE_NONE) return;
    i32 x, y;
    save_slot_position(save_count, k, &x, &y);
    if (save_page_places[k] == SAVE_PLACE_UNUSABLE) {
        if (save_dialog_kind != SAVE_DIALOG_DELETE) return;
        erase_piece(kSlotLitFrame, x, y);
        draw_piece(kSlotFrame, x, y);
    } else {
        put_thumbnail(dimmed_thumbnail(k), x, y);
        draw_piece(kSlotFrame, x, y);
        draw_piece(kSlotOverlay, x, y);
    }
    draw_number(k, x, y, kStyleNumber);
    blit_entry(x, y);
    clear_row(kLabelRow);
}

// Resets the picture only from column 336 rightward, redraws the page, shows that strip, clears
// the label and rebuilds both arrows.
void turn_save_page(u16 first) {
    save_page_first = first;
    save_entry_lit = kNoSaveEntry;
    if (have_menu())
        for (i32 row = 0; row < kMenuHeight; ++row)
            std::memcpy(menu_picture + row * kMenuWidth + 336, menu_background + row * kMenuWidth + 336,
                        static_cast<size_t>(kMenuWidth - 336) * 2);
    draw_save_page();
    blit_menu_area(336, kMenuWidth - 1, 0, kMenuHeight - 1);
    clear_row(kLabelRow);
    if (have_menu()) show_page_arrows();
}

// The dimming of the menu behind each dialog.
void dim_menu_for_load() {
    if (!have_menu()) return;
    dim_menu_keeping_screen();
    dim_rows(328, 447);
}

void dim_menu_for_save() {
    if (!have_menu()) return;
    dim_menu_keeping_screen();
    dim_rows(288, 327);
    dim_rows(368, 447);
}

void dim_menu_for_delete() {
    if (!have_menu()) return;
    dim_menu_keeping_screen();
    dim_rows(288, 367);
    dim_rows(408, 447);
}

// A modal wait that ends on the menu key, Enter, either click or quit. The latches are cleared
// before the wait so earlier input cannot end it, and after it so the dismissing press does not
// act in the dialog.
void show_save_message(const char* text) {
    trace_line("message \"%s\"", plat::cp1252_to_utf8(text).c_str());
    draw_prompt(text, kMessageColour);
    menu_request = enter_latch = left_click_latch = right_click_latch = 0;
    while (!menu_request && !enter_latch && !left_click_latch && !right_click_latch && !quit_requested.load()) {
        present_frame();
        pump_frame();
    }
    menu_request = enter_latch = left_click_latch = right_click_latch = 0;
    draw_status_line();
}

void show_no_saves_message() { show_save_message(kNoSaves); }
void show_save_limit_message() { show_save_message(kLimit); }

u64 save_space_needed() {
    // Room for the state at its offset, the longest state and the index.
    return static_cast<u64>(kSaveStateOffset) + kSaveLongestState + kSaveIndexBytes;
}

bool check_save_disk_space() {
    // A query that fails answers 0: too little as well.
    const u64 free = plat::free_disk_bytes();
    if (free != 0 && free >= save_space_needed()) return true;
    show_save_message(kNoSpace);
    return false;
}

// Returns 0 when cancelled or on quit, 1 after a game was loaded, and 2 when a click on the bar
// closes it. A click at x 210-309 counts only while the inventory icon is shown and also sets
// inventory_request; a click at x 714-813 always counts.
u8 load_game_dialog() {
    if (!have_menu()) return 0;
    open_trace(SAVE_DIALOG_LOAD);
    // 1.
    dim_menu_for_load();
    choose_opening_page();
    // 2.
    draw_save_page();
    blit_menu_area(0, kMenuWidth - 1, 0, kMenuHeight - 1);
    // 3.
    if (save_count == 0) {
        show_no_saves_message();
        put_screen_back();
        close_trace(SAVE_DIALOG_LOAD);
        return 0;
    }
    // 4.
    show_page_arrows();
    // Wheel turns made before the dialog opened must not turn its first page.
    wheel_up_latch = wheel_down_latch = 0;
    auto prompt = [] {
        if (status_kept_over_dialog())
            draw_status_line();
        else
            draw_prompt(kPromptLoad, kMessageColour);
    };
    prompt();
    // 5.
    const bool inventory_icon = !is_room_316() && !menu_opened_hidden;
    u8 result = 255;
    while (result == 255) {
        if (quit_requested.load()) {
            result = 0;
            break;
        }
        hover();
        if (left_click_latch || enter_latch) {
            left_click_latch = enter_latch = 0;
            const u8 k = entry_under_pointer();
            // The bar above the menu picture covers screen rows below 84.
            if (cursor_y < 84) {
                if (cursor_x >= 210 && cursor_x <= 309 && inventory_icon) {
                    inventory_request = 1;
                    result = 2;
                } else if (cursor_x >= 714 && cursor_x <= 813) {
                    result = 2;
                }
            } else if (k != kNoSaveEntry && static_cast<u32>(save_page_first) + k < save_count &&
                       save_page_places[k] == SAVE_PLACE_USABLE) {
                hide_cursor();
                if (load_game(static_cast<u16>(save_page_first + k))) {
                    result = 1;
                } else {
                    // Refused: the running game is as it was; the dialog goes on.
                    show_save_message(kLoadRefused);
                    prompt();
                    show_cursor();
                }
            } else {
                // A click on no usable entry may still be on a lit arrow.
                click_arrow();
            }
            if (result != 255) break;
        }
        if (menu_request || right_click_latch) {
            menu_request = right_click_latch = 0;
            result = 0;
            break;
        }
        paging_inputs();
        // Keeps the bar icons animated while the dialog waits.
        animate_bar_icons(2, inventory_icon ? 1 : 0, 1);
        present_frame();
        pump_frame();
    }
    // 6.
    leave_list_dialog(result);
    close_trace(SAVE_DIALOG_LOAD);
    return result;
}

// Refuses at once when the list is full or the disk check fails. Otherwise it shows the list with
// the new entry lit at its end, lets the player type a title and writes the save. On cancel or
// failure the count and page start go back as they were.
void save_game_dialog() {
    if (!have_menu()) return;
    open_trace(SAVE_DIALOG_SAVE);
    // 1.
    hide_cursor();
    dim_menu_for_save();
    // 2. Nothing is written when the list is full or the disk too small.
    bool refused = false;
    if (save_count >= kMostSaves) {
        show_save_limit_message();
        refused = true;
    } else if (!check_save_disk_space()) {
        refused = true;
    }
    if (refused) {
        put_screen_back();
        show_cursor();
        close_trace(SAVE_DIALOG_SAVE);
        return;
    }
    // 3.
    const u16 kept_first = save_page_first;
    // Takes the last page for the old count, then raises the count. If the new last entry falls
    // off that page it moves one row on. For example, with E saves the page stays at 0, the count
    // becomes E + 1, and since 0 + E < E + 1 the page becomes 3.
    save_page_first = last_save_page_first(save_count);
    ++save_count;
    if (static_cast<u32>(save_page_first) + kSavePageEntries < save_count)
        save_page_first = static_cast<u16>(save_page_first + 3);
    // 4. The new entry's place is drawn from the running game.
    save_new_entry = static_cast<u16>(save_count - 1);
    draw_save_page();
    blit_menu_area(0, kMenuWidth - 1, 0, kMenuHeight - 1);
    {
        // Slot of the new entry; the step above keeps it on the page.
        const u32 k = static_cast<u32>(save_count) - 1 - save_page_first;
        i32 x, y;
        // Uses the raised count, so the layout matches the list with the new entry in it.
        save_slot_position(save_count, k, &x, &y);
        draw_piece(kSlotBacking, x, y);
        put_thumbnail(save_thumbnail, x, y);
        draw_piece(kSlotLitFrame, x, y);
        draw_number(k, x, y, kStyleLit);
        if (loaded_chapter >= 1 && loaded_chapter <= 6)
            draw_piece(static_cast<u16>(kSlotFirstBadge - 1 + loaded_chapter), x, y);
        blit_entry(x, y);
    }
    draw_prompt(kPromptTitle, kMessageColour);
    // 5.
    bool restore = true;
    // A confirmed title is written; an editor cancel or a failed write both restore the list
    // below.
    if (enter_save_title()) {
        if (write_new_save())
            restore = false;
        else
            show_save_message(kSaveFailed);
    }
    save_new_entry = 0xFFFF;
    if (restore) {
        --save_count;
        save_page_first = kept_first;
    }
    // 6.
    put_screen_back();
    // The same test as status_kept_over_dialog.
    if (!status_is("INVENTAR") && !status_is("WEITERSPIELEN")) draw_status_line();
    show_cursor();
    close_trace(SAVE_DIALOG_SAVE);
}

// Edits the title in the label row behind a prefix of the new list number, separator and chapter
// text. Backspace only removes typed characters, so the prefix stays. The underscore blinks on
// each 250 ms tick only while room is left. Quit, the menu key or a right click cancel and return
// false. If Enter is already latched on entry, the title is confirmed empty at once.
bool enter_save_title() {
    // 1. The prefix is shown, never stored.
    std::string prefix = std::to_string(save_count) + kSeparator + chapter_text(loaded_chapter) + kTitleSeparator;
    std::string text = prefix;
    // Drops a character received before the editor opened.
    last_char = char_received = 0;
    u32 typed = 0;
    bool quote_open = false;
    bool underscore = false;
    bool confirmed = true;
    // Set while the editor runs and cleared in step 6.
    save_title_entry_on = 1;
    auto draw_line = [&](bool with_underscore) {
        std::string line = text + (with_underscore ? "_" : "");
        draw_text_line(512, kLabelRow, kLabelColour, line.c_str(), 1, 255, 0, 0, 0, 0, 0);
    };
    // Room is left while fewer than 100 characters are typed and the whole line is narrower than
    // 1000 pixels.
    auto room_left = [&] { return typed < kMostTitleCharacters && measure_text(text.c_str(), 0) < kWidestTitle; };
    // 2.
    if (enter_latch) {
        enter_latch = 0;
    } else {
        draw_line(false);
        // 3.
        while (!left_click_latch && !enter_latch) {
            if (quit_requested.load() || menu_request || right_click_latch) {
                menu_request = right_click_latch = 0;
                confirmed = false;
                break;
            }
            if (take_tick(tick_flag_250ms_c) && room_left()) {
                underscore = !underscore;
                draw_line(underscore);
            }
            // 4. and 5.
            if (char_received) {
                char_received = 0;
                const u8 c = last_char;
                if (c == kBackspace) {
                    if (typed > 0) {
                        // Deleting an opening-quote code closes the quote; deleting a closing '"'
                        // reopens it, so the next quote typed alternates correctly.
                        const u8 removed = static_cast<u8>(text.back());
                        if (removed == kOpeningQuote) quote_open = false;
                        else if (removed == '"') quote_open = true;
                        text.pop_back();
                        --typed;
                        draw_line(underscore);
                    }
                } else if (char_to_glyph[c] != kNoGlyph && room_left()) {
                    u8 stored = c;
                    if (c == '"') {
                        stored = quote_open ? '"' : kOpeningQuote;
                        quote_open = !quote_open;
                    }
                    text.push_back(static_cast<char>(stored));
                    ++typed;
                    draw_line(underscore);
                    // When the character just added fills the title, the underscore is removed and
                    // the warning sample plays once.
                    if (!room_left()) {
                        draw_line(false);
                        play_ui_sample(kWarningEntry, 0, kWarningVolume);
                    }
                }
            }
            present_frame();
            pump_frame();
        }
    }
    // 6.
    save_title_entry_on = 0;
    clear_row(kLabelRow);
    // Letters typed into the title are no menu shortcuts.
    clear_letter_latches();
    if (!confirmed) return false;
    left_click_latch = enter_latch = 0;
    // Zeroes the whole buffer first, so every byte past the copied text is zero. snprintf cuts the
    // text after the prefix to the buffer's size.
    std::memset(save_title, 0, sizeof save_title);
    std::snprintf(save_title, sizeof save_title, "%s", text.c_str() + prefix.size());
    return true;
}

// Works like the load dialog, but a click on any selectable entry, damaged ones included, asks for
// confirmation and deletes that entry. After a delete the page moves back one row when it does not
// start at 0 and first + 9 reaches the new count. For example, first 3 with 12 saves left gives 3
// + 9 = 12, so it goes back to 0. The dialog ends once the list is empty.
void delete_game_dialog() {
    if (!have_menu()) return;
    open_trace(SAVE_DIALOG_DELETE);
    dim_menu_for_delete();
    choose_opening_page();
    draw_save_page();
    blit_menu_area(0, kMenuWidth - 1, 0, kMenuHeight - 1);
    if (save_count == 0) {
        show_no_saves_message();
        put_screen_back();
        close_trace(SAVE_DIALOG_DELETE);
        return;
    }
    show_page_arrows();
    wheel_up_latch = wheel_down_latch = 0;
    auto prompt = [] {
        if (status_kept_over_dialog())
            draw_status_line();
        else
            draw_prompt(kPromptDelete, kMessageColour);
    };
    prompt();
    bool done = false;
    while (!done && !quit_requested.load()) {
        hover();
        if (left_click_latch || enter_latch) {
            left_click_latch = enter_latch = 0;
            const u8 k = entry_under_pointer();
            if (cursor_y >= 84 && k != kNoSaveEntry && entry_selectable(k)) {
                // 1.
                draw_prompt(kDeleteHead, kDeleteHeadColour);
                // The pointer stays hidden through the question and any message. It is shown again
                // in step 3, or at the end when the list became empty.
                hide_cursor();
                if (confirm_yes_no(kConfirmRow)) {
                    // 2.
                    if (delete_save_entry(static_cast<u16>(save_page_first + k))) {
                        u16 first = save_page_first;
                        if (first > 0 && static_cast<u32>(first) + 9 >= save_count) first = static_cast<u16>(first - 3);
                        turn_save_page(first);
                        if (save_count == 0) {
                            show_no_saves_message();
                            done = true;
                        }
                    } else {
                        show_save_message(kDeleteFailed);
                    }
                }
                // 3.
                if (!done) {
                    prompt();
                    show_cursor();
                }
            } else {
                click_arrow();
            }
        }
        if (done) break;
        if (menu_request || right_click_latch) {
            menu_request = right_click_latch = 0;
            break;
        }
        paging_inputs();
        animate_bar_icons(2, (!is_room_316() && !menu_opened_hidden) ? 1 : 0, 1);
        present_frame();
        pump_frame();
    }
    if (done) show_cursor();
    leave_list_dialog(0);
    close_trace(SAVE_DIALOG_DELETE);
}

// Draws the question centred on x 512, overlays the J and N letters in kKeyColour at offsets
// measured from the question's prefixes, and waits. It returns true only on a J press; N, the menu
// key, a right click or quit give false. The row is cleared either way.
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

// Mixes each channel as factor * menu + (1 - factor) * background, rounding each part half up and
// masking the sum back into its channel. For example, menu 20 and background 10 at 0.2 give 4 + 8
// = 12. Pixels already equal to the background are left alone.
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
    // Green is mixed at a fixed shift of 5; red uses red_shift and blue shift 0.
    menu = static_cast<u16>(mix(red_mask, red_shift) | mix(green_mask, 5) | mix(blue_mask, 0));
}

// Stores the screen for put_screen_back, then dims every column from 300 rightward and rows
// 288-407 of columns 35-274. Each pixel is blended against the background, not cleared to it.
void dim_menu_for_options() {
    if (!menu_screen_copy) return;
    std::memcpy(menu_screen_copy, menu_picture, kMenuPictureBytes);
    for (u32 row = 0; row < static_cast<u32>(kMenuHeight); ++row)
        for (u32 column = 300; column < static_cast<u32>(kMenuWidth); ++column)
            blend_menu_pixel(row, column, kDimFactor);
    for (u32 row = 288; row <= 407; ++row)
        for (u32 column = 35; column <= 274; ++column) blend_menu_pixel(row, column, kDimFactor);
}
