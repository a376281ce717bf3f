/*
 * Turns the hover state in displayed_action into a sentence and draws it, or any other text, on
 * the bottom band's first text line. build_action_sentence picks a sentence from the text tables
 * by inventory state, held object and pointer mode, fills its # and @ with compose_sentence and
 * shortens it with cut_to_line. show_action_line stores the result in both text buffers and calls
 * draw_status_line, which clears the band rows, centres the text and recomposes the band. The
 * menus' drawers follow the same clear, draw and recompose order on other band rows.
 */
#include "scene/status_line.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/present.h"
#include "engine/trace.h"
#include "platform/platform.h"
#include "scene/clicks.h"
#include "scene/inventory.h"
#include "scene/speech.h"
#include "scene/text_tables.h"

char status_text[kStatusTextBytes];
char pending_status_text[kStatusTextBytes];
u8 status_colour;
u8 displayed_action[3];
u8 current_action[3];
u8 status_label_frozen;
u8 save_title_entry_on;
const char empty_text[1] = "";

namespace {

constexpr int kTextLineRows = 28;
// Rows in the band buffer; clear_band_rows clamps to it, so a line starting at row 150 clears only
// rows 150-167 and never writes past the buffer.
constexpr i32 kBandRows = 168;
constexpr u8 kOpeningQuote = 18;

// The last text the trace named.
std::string last_traced_status;

// A straight double quote at the start or after a blank takes the opening
// quote's glyph.
void open_quotes(std::string& text) {
    // Example: in "HI" HE SAID only the first quote changes; the closing one follows a letter, not
    // a blank.
    for (size_t k = 0; k < text.size(); ++k)
        if (text[k] == '"' && (k == 0 || text[k - 1] == ' ')) text[k] = static_cast<char>(kOpeningQuote);
}

void clear_band_rows(i32 first) {
    i32 from = std::clamp<i32>(first, 0, kBandRows);
    i32 to = std::clamp<i32>(first + kTextLineRows, 0, kBandRows);
    // Each row holds kBandWidth entries; a first row at or beyond 168 clamps both ends to 168 and
    // clears nothing.
    std::fill(bottom_band_buffer + from * kBandWidth, bottom_band_buffer + to * kBandWidth, u16{0});
}

void store_status(const std::string& text, char* out) {
    // At most 200 bytes are kept so the terminator always fits; a longer text is cut, not refused.
    size_t n = std::min<size_t>(text.size(), kStatusTextBytes - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

}  // namespace

// Stays 0 after show_action_line's snapshot until hover changes any byte of displayed_action.
u8 action_line_changed() { return std::memcmp(displayed_action, current_action, 3) != 0 ? 1 : 0; }

void set_status_text(const char* text) {
    // strnlen stops at 200 bytes, so an unterminated source is never read further; a null text
    // clears the line, which is redrawn at once.
    store_status(text ? std::string(text, strnlen(text, kStatusTextBytes - 1)) : std::string(), status_text);
    draw_status_line();
}

void draw_status_line() {
    clear_band_rows(0);
    // The last byte is forced to a terminator before the copy below, so the string can never run
    // past the array.
    status_text[kStatusTextBytes - 1] = 0;
    if (status_text[0]) {
        std::string line = status_text;
        open_quotes(line);
        // x = 512 - width/2 centres the line on 512, half of kStatusLineWidth; a 300-pixel text
        // starts at 362. Only the drawn copy gets the opening-quote glyphs; status_text keeps
        // straight quotes.
        draw_band_text(line.c_str(), 0, status_colour, 512 - measure_text(line.c_str(), 0) / 2, 0);
        // Traces only when the text differs from the last traced one, so a line redrawn every
        // frame is logged once; the trace receives a UTF-8 copy.
        if (last_traced_status != status_text) {
            last_traced_status = status_text;
            trace_line("status \"%s\"", plat::cp1252_to_utf8(status_text).c_str());
        }
    }
    // The band line is recomposed even for an empty text, so clearing the line shows too.
    draw_bottom_band_rows(0, 1);
}

// Example: pattern "# ON @" with first KEY and second DOOR gives "KEY ON DOOR"; each marker is
// replaced wherever it appears, and a pattern with none comes back unchanged.
std::string compose_sentence(const char* pattern, const char* first, const char* second) {
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (*p == '#')
            out += first;
        else if (*p == '@')
            out += second;
        else
            out += *p;
    }
    return out;
}

std::string cut_to_line(std::string sentence) {
    // A sentence that fits in both bytes and pixels comes back unchanged, without dots.
    if (sentence.size() < kStatusTextBytes && measure_text(sentence.c_str(), 0) <= kStatusLineWidth)
        return sentence;
    // Nothing longer than the line's size can fit with the dots.
    if (sentence.size() > kStatusTextBytes - 4) sentence.resize(kStatusTextBytes - 3);
    // The widths of every shorter sentence with the dots, measured once: the
    // cut runs on hover.
    std::vector<i32> widths(sentence.size() + 1);
    measure_prefixes_with_suffix(sentence.data(), static_cast<u32>(sentence.size()), "...", 0, widths.data());
    size_t length = sentence.size();
    // Drops one character per pass, and one more when a blank would end the cut: for a too-wide
    // "AB CD" it tests "AB C..." and then, skipping the blank, "AB...". If nothing fits, length
    // reaches 0 and the result is just "...".
    while (length > 0) {
        --length;
        if (length > 0 && sentence[length - 1] == ' ') --length;
        // length + 3 < 201 keeps the cut text plus its dots within the 200 bytes store_status
        // keeps.
        if (length + 3 < kStatusTextBytes && widths[length] <= kStatusLineWidth) break;
    }
    sentence.resize(length);
    return sentence + "...";
}

std::string build_action_sentence() {
    // The held object comes from held_object and the mode from cursor_mode, not from byte 0.
    const u8 target = displayed_action[1];
    const bool inventory_open = displayed_action[2] != 0;
    const u8 held = held_object.load();
    // An out-of-range held object yields an empty sentence, which is stored and drawn as a blank
    // line.
    if (held >= kTextObjects) return {};
    std::string sentence;
    if (!inventory_open) {
        if (target >= kTextHotspots) return {};
        const char* name = hotspot_names[target];
        if (held == 0) {
            // The table is read only for modes 0-4; a larger mode gets "" here and returns empty
            // just below, before kDefaults is indexed.
            const char* text = cursor_mode < kTextModes ? hotspot_verb_texts[target][cursor_mode] : "";
            static const char* const kDefaults[kTextModes] = {"", "BETRACHTE ", "NIMM ", "SPRICH MIT ",
                                                              "GEH IN RICHTUNG "};
            if (cursor_mode >= kTextModes) return {};
            // Mode 0 shows the hotspot's mode-0 text as it is (for hotspot 0, the walk sentence);
            // other modes fill # with the name, or use the default prefix plus name when the room
            // gave no sentence.
            if (cursor_mode == 0)
                sentence = text;
            else if (text[0])
                sentence = compose_sentence(text, name, "");
            else
                sentence = std::string(kDefaults[cursor_mode]) + name;
        } else {
            const char* text = object_on_hotspot_texts[held][target];
            // hotspot_verb is read only below kHotspots; other targets count as having no verb.
            u8 verb = target < kHotspots ? hotspot_verb[target] : 0;
            // With no combination sentence, a hotspot with a verb gets the generic
            // held-object-with-target form, one without gets entry [0][0], which
            // spread_walk_sentence sets to the room's walk sentence.
            if (text[0])
                sentence = compose_sentence(text, object_names[held], name);
            else if (verb != 0)
                sentence = std::string("BENUTZ ") + object_names[held] + " MIT " + name;
            else
                sentence = object_on_hotspot_texts[0][0];
        }
    } else {
        if (target >= kTextObjects) return {};
        const char* name = object_names[target];
        if (held == 0) {
            // The inventory uses only modes 0-2; any other mode shows nothing.
            if (cursor_mode > 2) return {};
            const char* text = object_verb_texts[target][cursor_mode];
            if (cursor_mode == 0)
                sentence = inventory_pending_object ? "GESAMTES INVENTAR ZEIGEN" : text;
            else if (text[0])
                sentence = compose_sentence(text, name, "");
            else
                sentence = std::string(cursor_mode == 1 ? "BETRACHTE " : "NIMM ") + name;
        } else if (target == held) {
            // The held object over its own entry gets a fixed prefix joined to its name.
            sentence = std::string("VERSTAU") + object_names[held];
        } else {
            const char* text = object_on_object_texts[held][target];
            if (text[0])
                sentence = compose_sentence(text, object_names[held], name);
            else if (target != 0)
                sentence = std::string("BENUTZ ") + object_names[held] + " MIT " + name;
        }
    }
    return cut_to_line(std::move(sentence));
}

void show_action_line(u8 highlight) {
    // While the player speaks neither the line nor current_action changes, so action_line_changed
    // still reports the new hover afterwards.
    if (speech_active) return;
    // Snapshot first, so action_line_changed returns 0 until hover moves on.
    std::memcpy(current_action, displayed_action, 3);
    std::string sentence = build_action_sentence();
    store_status(sentence, status_text);
    store_status(sentence, pending_status_text);
    status_colour = highlight ? 11 : 10;
    draw_status_line();
}

void draw_text_line(i32 x, u16 band_row, u8 colour, const char* text, u8 centre, u8 count, u8 mark_start,
                    u8 mark_length, u8 mark_colour, u8 font, u8 quotes) {
    // The whole 28-row line is cleared first, so a shorter text leaves nothing of the previous
    // one.
    clear_band_rows(band_row);
    std::string line = text ? text : "";
    // 255 keeps the whole text; a count beyond the length changes nothing.
    if (count != 255 && count < line.size()) line.resize(count);
    if (quotes) open_quotes(line);
    // Centring uses the width of the cut, quote-converted line, so exactly the shown characters
    // are centred on x.
    if (centre) x -= measure_text(line.c_str(), font) / 2;
    draw_band_text_span(line.c_str(), static_cast<u32>(line.size()), font, colour, x, band_row, mark_start,
                        mark_length, mark_colour, save_title_entry_on != 0);
    draw_bottom_band_rows(band_row, 1);
}

void draw_text_overlay(i32 x, u16 band_row, u8 colour, const char* text, u8 font) {
    // Nothing is cleared: the text is drawn over whatever the line already shows, such as a line
    // from draw_text_line.
    draw_band_text(text, font, colour, x, band_row);
    draw_bottom_band_rows(band_row, 1);
}
