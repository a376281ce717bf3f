/*
 * Builds and runs the conversation menu from dialogue_options. prepare_dialogue_options takes the
 * enabled options of the current partner and page, writes each player line into text_lines[0]
 * through fit_option_line, and records in dialogue_visible which option each row shows. draw_rows
 * paints those rows into bottom_band_buffer; draw_dialogue_options then presents them, while
 * compose_dialogue_options leaves presenting to its caller. The room calls track_dialogue_option
 * each loop pass to move the highlight and set dialogue_choice_made, and slide_dialogue_panel to
 * animate the raised band. Opening the raised panel hides the pointer, and the slide shows it
 * again once the band is fully up.
 */
#include "scene/dialogue.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/present.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "platform/platform.h"
#include "scene/cursor.h"
#include "scene/phrases.h"
#include "scene/speech.h"

DialogueOption dialogue_options[kDialogueOptionRecords];
u8 dialogue_partner;
u8 dialogue_page;
u8 dialogue_visible[kDialogueOptionsPerPage];
u8 dialogue_option_count;
u8 dialogue_enabled_count;
u8 dialogue_highlight = kNoDialogueRow;
u8 dialogue_row;
u8 dialogue_choice_made;
u8 conversation_on;
u32 dialogue_panel_raised;
u8 dialogue_panel_opening;
u8 dialogue_panel_closing;
u8 dialogue_panel_up;

namespace {

constexpr u8 kOptionFont = 0;
constexpr u8 kOptionColour = 15;
constexpr u8 kHighlightColour = 16;
constexpr u16 kNormalBandHeight = 84;
constexpr u16 kRaisedBandHeight = 168;
// The 84 extra rows of the raised band take 12 steps of 7, one per 20 ms tick.
constexpr u16 kSlideStep = 7;
// The rows start 84 rows higher when raised (684 - 84 = 600), matching the 84 rows the band grows
// by.
constexpr i32 kRaisedTop = 600;
constexpr i32 kNormalTop = 684;
// Three rounds of three beeps with two pauses each: nine beeps and 1.2 s of blocking sleep.
constexpr u32 kWarningBeepPause = 200;
constexpr int kTextLayerRows = 168;
constexpr char kBullet = '~';
constexpr char kEllipsis[] = "...";

// Clears all 168 rows, even for the normal band, so rows from a longer earlier menu cannot remain.
void clear_layer() { std::fill(bottom_band_buffer, bottom_band_buffer + kBandWidth * kTextLayerRows, u16{0}); }

void draw_rows(u8 highlighted, u8 font) {
    clear_layer();
    // Rows that do not start with the bullet are indented by the bullet's width, so their text
    // lines up with the text after a bullet.
    i32 indent = measure_text("~", font);
    u8 rows = std::min<u8>(dialogue_option_count, kDialogueRowsShown);
    for (u8 row = 0; row < rows; ++row) {
        char line[kSubtitleLineBytes];
        // Works on a copy, so the quote substitution never changes text_lines; the forced
        // terminator keeps the scan inside the buffer.
        std::memcpy(line, text_lines[0][row], sizeof line);
        line[sizeof line - 1] = 0;
        // A straight double quote that opens a quotation takes the opening
        // quote's glyph, as in the subtitles.
        for (u32 k = 0; line[k]; ++k)
            if (line[k] == '"' && (k == 0 || line[k - 1] == ' ')) line[k] = 18;
        // `highlighted` is an option number, not a row, so it is compared with the row's entry in
        // dialogue_visible.
        u8 colour = dialogue_visible[row] == highlighted ? kHighlightColour : kOptionColour;
        draw_band_text(line, font, colour, line[0] == kBullet ? 0 : indent, kDialogueRowHeight * row);
    }
}

// Traces the option numbers of rows first to last-1, for example " 3 5 7".
std::string option_list(u8 first, u8 last) {
    std::string out;
    for (u8 row = first; row < last; ++row) out += " " + std::to_string(dialogue_visible[row]);
    return out;
}

void warning_beeps() {
    for (int round = 0; round < 3; ++round) {
        plat::beep();
        plat::sleep_ms(kWarningBeepPause);
        plat::beep();
        plat::sleep_ms(kWarningBeepPause);
        plat::beep();
    }
}

}  // namespace

void fit_option_line(u8 key1, u8 key2, u8 row, u8 font) {
    // A row past the text lines is ignored.
    if (row >= kSubtitleLines) return;
    char* out = text_lines[0][row];
    // A missing phrase gives empty text, which leaves the bullet alone on the row.
    u16 slot = find_phrase_text(1, key1, key2);
    const char* text = slot == kNoPhrase ? "" : reinterpret_cast<const char*>(text_records[slot]);
    u32 n = static_cast<u32>(strnlen(text, kTextRecordBytes - 1));
    // Room for the bullet, the text and the terminator; a cut text also
    // needs its "...".
    constexpr u32 kWholeChars = kSubtitleLineBytes - 2;
    constexpr u32 kCutChars = kWholeChars - (sizeof kEllipsis - 1);
    // The same limit decides whether the text fits whole, so a text fits only if it would also
    // leave room for "...".
    i32 limit = kBandWidth - measure_text("~", font) - measure_text(kEllipsis, font);
    static i32 widths[kTextRecordBytes];
    // widths[k] is read here as the width of the first k characters, so widths[n] is the whole
    // text's width.
    measure_prefixes_with_suffix(text, n, "", font, widths);
    out[0] = kBullet;
    if (widths[n] <= limit && n <= kWholeChars) {
        std::memcpy(out + 1, text, n);
        out[1 + n] = 0;
        return;
    }
    // cut becomes the last space whose preceding text is narrower than the limit and within
    // kCutChars. For example, "Where is the key" with widths[12] too wide cuts at 8 and gives
    // "~Where is...". When no space qualifies, cut stays 0 and the row is "~...".
    u32 cut = 0;
    for (u32 k = 0; k < n && k <= kCutChars; ++k) {
        if (text[k] != ' ') continue;
        if (widths[k] >= limit) break;
        cut = k;
    }
    std::memcpy(out + 1, text, cut);
    // sizeof kEllipsis includes its terminator, so this also ends the string.
    std::memcpy(out + 1 + cut, kEllipsis, sizeof kEllipsis);
}

void prepare_dialogue_options() {
    std::memset(dialogue_visible, 0, sizeof dialogue_visible);
    dialogue_option_count = 0;
    dialogue_enabled_count = 0;
    for (int row = 0; row < kSubtitleLines; ++row) text_lines[0][row][0] = 0;
    // A room's loop can leave 255 in the partner or the page: such a page
    // offers nothing.
    u8 enabled = 0;
    // Partner 2, page 3 gives records (2 x 10 + 3) x 10 = 230 to 239.
    if (dialogue_partner < kDialoguePartners && dialogue_page < kDialoguePages) {
        const DialogueOption* page =
            &dialogue_options[(dialogue_partner * kDialoguePages + dialogue_page) * kDialogueOptionsPerPage];
        for (u8 option = 0; option < kDialogueOptionsPerPage; ++option) {
            if (!page[option].enabled) continue;
            // The count of enabled options so far is the row, so disabled options leave no gap and
            // dialogue_visible maps each row back to its option.
            fit_option_line(page[option].line_key1, page[option].line_key2, enabled, kOptionFont);
            dialogue_visible[enabled] = option;
            ++enabled;
        }
    }
    dialogue_enabled_count = enabled;
    // The band holds six rows; the options past them are not shown.
    dialogue_option_count = std::min<u8>(enabled, kDialogueRowsShown);
    trace_line("dialogue %u %u%s", dialogue_partner, dialogue_page, option_list(0, enabled).c_str());
    if (enabled > kDialogueRowsShown)
        trace_line("dialogue left out%s", option_list(kDialogueRowsShown, enabled).c_str());
    // With zero or one option nothing is drawn and conversation_on stays as it was.
    if (enabled > 1) {
        dialogue_highlight = kNoDialogueRow;
        conversation_on = 1;
        draw_dialogue_options(kNoDialogueRow, kOptionFont);
    }
    // The beeps come after the rows are drawn, so the menu is already on screen while they sound.
    if (enabled > kDialogueRowsShown) warning_beeps();
}

void compose_dialogue_options(u8 highlighted, u8 font) {
    draw_rows(highlighted, font);
    draw_bottom_band();
}

void draw_dialogue_options(u8 highlighted, u8 font) {
    draw_rows(highlighted, font);
    // Setting the height to 0 makes the slide grow the band from nothing; the frame is presented
    // by slide_dialogue_panel on each step, not here.
    if (dialogue_panel_raised && bottom_band_height < kRaisedBandHeight) {
        // The slide shows the band and brings the pointer back.
        bottom_band_height = 0;
        dialogue_panel_opening = 1;
        hide_cursor();
        return;
    }
    draw_bottom_band();
    present_frame();
}

void clear_text_layer() {
    clear_layer();
    draw_bottom_band();
    present_frame();
    // Leaves dialogue_highlight and the panel flags as they are.
    conversation_on = 0;
}

void track_dialogue_option() {
    // The tick is taken before the other checks, so tracking runs at most once per 70 ms tick even
    // when it returns early.
    if (!take_tick(tick_flag_70ms)) return;
    // Once dialogue_choice_made is set, nothing more is tracked while it stays set.
    if (dialogue_panel_opening || dialogue_panel_closing || !cursor_visible || dialogue_choice_made) return;
    i32 top = dialogue_panel_raised ? kRaisedTop : kNormalTop;
    i32 y = cursor_y;
    u8 rows = dialogue_option_count;
    // For example, with the normal top of 684 and 3 rows, y 684 to 767 is on the rows; y 740 gives
    // row (740 - 684) / 28 = 2.
    if (y < top || y >= top + kDialogueRowHeight * rows) {
        if (dialogue_highlight != kNoDialogueRow) draw_dialogue_options(kNoDialogueRow, kOptionFont);
        dialogue_highlight = kNoDialogueRow;
    } else {
        u8 row = static_cast<u8>((y - top) / kDialogueRowHeight);
        dialogue_row = row;
        // Redraws only when the pointer reaches a different option, or when the stored highlight
        // is past the current rows (left from a longer page).
        if (dialogue_highlight == kNoDialogueRow || dialogue_highlight >= rows ||
            dialogue_visible[row] != dialogue_visible[dialogue_highlight]) {
            draw_dialogue_options(dialogue_visible[row], kOptionFont);
            dialogue_highlight = row;
        }
    }
    // The latches are consumed even when no row is highlighted, so a click outside the rows is
    // dropped rather than kept for later.
    if (left_click_latch || enter_latch) {
        left_click_latch = 0;
        enter_latch = 0;
        if (dialogue_highlight != kNoDialogueRow && dialogue_row < rows) {
            dialogue_choice_made = 1;
            trace_line("dialogue choice %u", dialogue_visible[dialogue_row]);
        }
    }
    // Escape: the room's loop sees menu_request and ends the conversation.
    if (menu_request) dialogue_choice_made = 1;
}

void slide_dialogue_panel() {
    if (!dialogue_panel_raised) return;
    // The raised check comes first, so rooms with the normal band never consume the 20 ms tick.
    if (!take_tick(tick_flag_20ms)) return;
    if (dialogue_panel_opening) {
        bottom_band_height = static_cast<u16>(std::min<u16>(bottom_band_height + kSlideStep, kRaisedBandHeight));
        // Growing from 0, the first 12 steps reach 84 without moving the view; the next 12 reach
        // 168 and shift view_top and the top band up by 84 in all.
        if (bottom_band_height > kNormalBandHeight) {
            view_top = static_cast<u16>(view_top >= kSlideStep ? view_top - kSlideStep : 0);
            top_band_height = static_cast<u16>(top_band_height >= kSlideStep ? top_band_height - kSlideStep : 0);
        }
        blit_view();
        draw_bottom_band();
        present_frame();
        if (bottom_band_height >= kRaisedBandHeight) {
            dialogue_panel_opening = 0;
            dialogue_panel_up = 1;
            // Brings back the pointer that draw_dialogue_options hid; show_cursor does nothing
            // while speech_active is set.
            show_cursor();
        }
    } else if (dialogue_panel_closing) {
        bottom_band_height = static_cast<u16>(bottom_band_height > kNormalBandHeight + kSlideStep
                                                  ? bottom_band_height - kSlideStep
                                                  : kNormalBandHeight);
        // view_top and the top band grow back to at most 84 as the band shrinks to 84.
        view_top = static_cast<u16>(std::min<u16>(view_top + kSlideStep, kNormalBandHeight));
        top_band_height = static_cast<u16>(std::min<u16>(top_band_height + kSlideStep, kNormalBandHeight));
        draw_top_band();
        blit_view();
        draw_bottom_band();
        present_frame();
        if (bottom_band_height <= kNormalBandHeight) {
            dialogue_panel_closing = 0;
            dialogue_panel_up = 0;
        }
    }
}
