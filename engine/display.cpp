/*
 * Opens the full-screen display named by the VIDEO value in the INI file, picks its colour depth,
 * and creates the front and back buffers, the sheet surface and the video surface. It also records
 * the pitches and pixel masks that the drawing code reads from these globals. init_display runs
 * the steps in a fixed order: read and parse the value, open the display, probe depths, create the
 * primary pair, derive the masks, then make the sheet and video surfaces, set up gamma and build
 * the colour table. Any failure after the display opens goes through fail, which releases
 * everything made so far. change_display_depth and recreate_display_surfaces later rebuild the
 * same surfaces in the same order.
 */
#include "engine/display.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/archive.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/trace.h"

u8 display_ready;

plat::Surface* primary_surface;
plat::Surface* back_surface;
plat::Surface* sheet_surface;
plat::Surface* video_surface;

u32 display_bpp;
u32 max_display_bpp;
u32 back_pitch;
u32 sheet_pitch;

u8 rgb555;
// These defaults are the 5-6-5 layout; set_pixel_format overwrites them from the primary surface
// at 16 bits and puts them back at any other depth.
u32 red_mask = 0xF800;
u32 green_mask = 0x07E0;
u32 blue_mask = 0x001F;
u8 red_shift = 11;

u32 video_surface_type;
ScreenRect video_source_rect;
ScreenRect video_target_rect;

u32 gamma_available;
// Filled by build_colour_table only when a depth above 16 bits is in use; otherwise it stays
// unwritten.
u32 colour_16_to_32[65536];
u8 display_16bit_is_555;

namespace {

// display_index_for caps the display count here, so a Data1 of 16 or more never names a display.
constexpr int kMaxDisplays = 16;

// Returns -1 for any non-hex character, including the terminating null, and that ends the digit
// loop of parse_adapter_value.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The pitch of a surface, read through a short lock.
u32 pitch_of(plat::Surface* surface) {
    u8* pixels = nullptr;
    u32 pitch = 0;
    // A failed lock gives 0, and every caller treats a zero pitch as a set-up failure.
    if (plat::lock(surface, &pixels, &pitch) != plat::DisplayResult::Ok) return 0;
    plat::unlock(surface);
    return pitch;
}

// Releases whatever was made, then passes the code through, so a failing step can return
// fail(code) in one statement.
u32 fail(u32 result) {
    release_display();
    return result;
}

// Only a 16-bit display imposes its masks; at 24 and 32 bits the pictures stay 5-6-5. A red mask
// of 0x7C00 gives rgb555 = 1 and red_shift 10; 0xF800 gives 0 and 11. This needs primary_surface
// to exist already.
void set_pixel_format() {
    plat::PixelFormat f = plat::surface_format(primary_surface);
    if (display_bpp == 16) {
        red_mask = f.red_mask;
        green_mask = f.green_mask;
        blue_mask = f.blue_mask;
        rgb555 = red_mask != 0xF800;
        red_shift = rgb555 ? 10 : 11;
    } else {
        rgb555 = 0;
        red_mask = 0xF800;
        green_mask = 0x07E0;
        blue_mask = 0x001F;
        red_shift = 11;
    }
}

}  // namespace

// Reads an opening brace, eleven hex fields separated by commas, then a closing brace at the very
// end. out is written only after the whole text has matched, so on false it is untouched. For
// example, "{1,0,0,0,0,0,0,0,0,0,0}" gives data1 = 1 with the rest zero.
bool parse_adapter_value(const char* text, AdapterId* out) {
    const char* p = text;
    if (!p || *p != '{') return false;
    ++p;
    u32 fields[11];
    for (int i = 0; i < 11; ++i) {
        // Data1 has 32 bits, Data2 and Data3 16, each Data4 byte 8.
        int max_digits = i == 0 ? 8 : (i < 3 ? 4 : 2);
        const char* start = p;
        u32 v = 0;
        int significant = 0;
        while (hex_digit(*p) >= 0) {
            int d = hex_digit(*p);
            // Digits count only from the first non-zero one, so leading zeros are free. For Data2,
            // "00ABCD" has 4 significant digits and passes, while "1ABCD" has 5 and fails. A
            // single field longer than 16 characters fails either way.
            if (significant > 0 || d != 0) ++significant;
            if (significant > max_digits || p - start >= 16) return false;
            v = v * 16 + static_cast<u32>(d);
            ++p;
        }
        // An empty field, as in "{,", is refused.
        if (p == start) return false;
        fields[i] = v;
        if (i < 10) {
            if (*p != ',') return false;
            ++p;
        }
    }
    // Any character after the closing brace is refused.
    if (*p != '}' || p[1] != 0) return false;
    out->data1 = fields[0];
    out->data2 = static_cast<u16>(fields[1]);
    out->data3 = static_cast<u16>(fields[2]);
    for (int i = 0; i < 8; ++i) out->data4[i] = static_cast<u8>(fields[3 + i]);
    return true;
}

// An identifier is taken as an index only when Data2, Data3 and every Data4 byte are zero. With 2
// displays, Data1 = 1 gives index 1 and Data1 = 2 gives -1.
int display_index_for(const AdapterId& id, int display_count) {
    bool rest_zero = id.data2 == 0 && id.data3 == 0;
    for (u8 b : id.data4) rest_zero = rest_zero && b == 0;
    if (!rest_zero) return -1;
    int count = display_count < kMaxDisplays ? display_count : kMaxDisplays;
    if (id.data1 >= static_cast<u32>(count)) return -1;
    return static_cast<int>(id.data1);
}

// The 16-bit probe only records whether that mode is 5-5-5, and it releases its front buffer at
// once. An in-memory hires value of 255 is replaced by hires_possible and then stored.
void choose_display_depth() {
    // The 16-bit probe: a short-lived front buffer shows the layout.
    display_16bit_is_555 = 0;
    if (plat::set_display_mode(16)) {
        plat::Surface *front = nullptr, *back = nullptr;
        if (plat::create_primary(&front, &back) == plat::DisplayResult::Ok) {
            u32 red = plat::surface_format(front).red_mask;
            trace_line("display probe: 16 bits, red mask %x", red);
            display_16bit_is_555 = red != 0xF800;
            plat::release_surface(front);
        }
    }
    bool store = false;
    if (hires_details_enabled == 255) {
        hires_details_enabled = hires_possible;
        store = true;
    }
    max_display_bpp = 0;
    display_bpp = 0;
    // The first depth accepted, in the order 24, 32, 16, becomes both the current and the deepest
    // depth, so 24 bits wins over 32 when both are offered.
    for (u32 bits : {24u, 32u, 16u}) {
        if (plat::set_display_mode(bits)) {
            max_display_bpp = display_bpp = bits;
            break;
        }
    }
    // A display that offers nothing deeper than 16 bits forces hires details off.
    if (max_display_bpp == 16) hires_details_enabled = 0;
    if (store) {
        // Written only when the file's byte differs, and checked: a data
        // folder that takes no write keeps its byte, and the game goes on
        // with the chosen value.
        u8 value = hires_details_enabled;
        std::string reason;
        if (plat::update_data_head("RESOURCE\\RESOURCE.000", 10, &value, 1, &reason) == plat::HeadUpdate::Failed) {
            std::fprintf(stderr, "zefaron2: RESOURCE.000 byte 10 not stored: %s\n", reason.c_str());
            trace_line("display probe: byte 10 not stored: %s", reason.c_str());
        }
    }
}

// Releases any earlier display first, so it can be called again. A missing VIDEO value runs the
// setup tool once and rereads it. Parse and lookup failures return before anything is created.
u32 init_display() {
    release_display();
    std::string value = plat::ini_read("GUIDS", "VIDEO", "error");
    if (value == "error") {
        plat::run_setup_tool();
        value = plat::ini_read("GUIDS", "VIDEO", "error");
        if (value == "error") return kDisplayNoAdapter;
    }
    AdapterId id;
    if (!parse_adapter_value(value.c_str(), &id)) {
        trace_line("display: the INI value '%s' is malformed", value.c_str());
        return kDisplayBadSetting;
    }
    int index = display_index_for(id, static_cast<int>(plat::list_displays().size()));
    if (index < 0 || !plat::open_display(index)) {
        trace_line("display: the INI value '%s' names no display of this machine", value.c_str());
        return kDisplayBadSetting;
    }
    // This is set before the probe so that fail(), through release_display, really closes the
    // display on a later failure.
    display_ready = 1;
    choose_display_depth();
    if (max_display_bpp == 0) return fail(kDisplayFailed);
    // With hires details off, a deeper display is set back to 16 bits, while max_display_bpp keeps
    // the deepest depth accepted.
    if (hires_details_enabled == 0 && max_display_bpp > 16) {
        display_bpp = 16;
        if (!plat::set_display_mode(16)) return fail(kDisplayFailed);
    }
    if (plat::create_primary(&primary_surface, &back_surface) != plat::DisplayResult::Ok)
        return fail(kDisplayFailed);
    // This reads primary_surface, so it must follow create_primary. The masks must be known before
    // any sheet is filled.
    set_pixel_format();
    back_pitch = pitch_of(back_surface);
    if (back_pitch == 0) return fail(kDisplayFailed);
    u32 r = create_sheet_surface();
    if (r == 0) r = create_video_surface();
    if (r != 0) return fail(r);
    gamma_available = plat::gamma_supported();
    // The platform ramp becomes saved_gamma_ramp, the base that apply_brightness offsets. It is
    // copied to the active ramp and sent, so current_gamma_ramp matches it too.
    if (gamma_available) {
        brightness_offset = 0;
        plat::get_gamma_ramp(&saved_gamma_ramp[0][0]);
        std::memcpy(active_gamma_ramp, saved_gamma_ramp, sizeof active_gamma_ramp);
        set_gamma_ramp(&active_gamma_ramp[0][0]);
        prepare_fades();
    }
    fade_hook = nullptr;
    // The table is built whenever the deepest depth is above 16, even if display_bpp was set back
    // to 16 above.
    if (max_display_bpp > 16) build_colour_table();
    trace_line("display %d: %u bits%s, deepest %u, gamma %s", index, display_bpp, rgb555 ? " (5-5-5)" : "",
               max_display_bpp, gamma_available ? "yes" : "no");
    return 0;
}

// The surface is created empty; fill_sheet_surface draws into it once sheet_picture is loaded.
u32 create_sheet_surface() {
    if (plat::create_surface(kSheetWidth, kSheetHeight, &sheet_surface) != plat::DisplayResult::Ok)
        return kDisplayFailed;
    sheet_pitch = pitch_of(sheet_surface);
    return sheet_pitch ? 0 : kDisplayFailed;
}

// Does nothing until both the surface and sheet_picture exist. Surface rows are spaced by
// sheet_pitch, while picture rows are kSheetWidth pixels apart. The colour key is taken from pixel
// (0,0), the same pixel that sheet_key_colour reads.
void fill_sheet_surface() {
    if (!sheet_surface || !sheet_picture) return;
    u8* pixels = lock_surface(sheet_surface);
    if (!pixels) return;
    const u16* picture = reinterpret_cast<const u16*>(sheet_picture);
    for (int y = 0; y < kSheetHeight; ++y)
        put_display_row(pixels + static_cast<size_t>(y) * sheet_pitch, picture + y * kSheetWidth, kSheetWidth);
    unlock_surface(sheet_surface);
    set_colour_key(sheet_surface, kColourFromPixel00);
}

// Videos of 600 rows are placed 84 rows down, which leaves (768 - 600) / 2 = 84 rows above and
// below on the back buffer.
u32 create_video_surface() {
    video_source_rect = {0, 0, 1024, 600};
    video_target_rect = {0, 84, 1024, 684};
    if (plat::create_surface(plat::kScreenWidth, plat::kScreenHeight, &video_surface) != plat::DisplayResult::Ok)
        return kDisplayFailed;
    set_video_surface_type();
    return 0;
}

// This uses green_mask, so it must run after set_pixel_format. A 16-bit 0x07E0 green gives 10,
// 0x03E0 gives 9, 24 bits gives 1, and anything else gives 5.
void set_video_surface_type() {
    if (display_bpp == 16)
        video_surface_type = green_mask == 0x07E0 ? 10 : 9;
    else
        video_surface_type = display_bpp == 24 ? 1 : 5;
}

// Each field is widened by shifting left: 5-bit red and blue are multiplied by 8, the 6-bit green
// by 4. So 0xFFFF maps to red 248, green 252, blue 248, held as 0x00F8FCF8.
void build_colour_table() {
    for (u32 v = 0; v < 65536; ++v) {
        u32 blue = (v & 31) * 8;
        u32 green = ((v >> 5) & 63) * 4;
        u32 red = (v >> 11) * 8;
        colour_16_to_32[v] = blue | (green << 8) | (red << 16);
    }
}

void release_display() {
    // Does nothing unless display_ready is set. The pointers are cleared so that a later release
    // or rebuild finds no stale surfaces.
    if (!display_ready) return;
    plat::release_surface(video_surface);
    plat::release_surface(sheet_surface);
    plat::release_surface(primary_surface);  // and its back buffer
    video_surface = sheet_surface = primary_surface = back_surface = nullptr;
    plat::close_display();
    display_ready = 0;
}

// The lambda tears down every surface and rebuilds them at the given depth, refilling the sheet
// because a new sheet surface starts empty. display_bpp changes only once create_primary succeeds.
// When the new depth fails, the lambda runs again with the previous depth. The colour table and
// the current gamma ramp are applied again on both paths.
bool change_display_depth(u32 bits) {
    if (!display_ready) return false;
    const u32 previous = display_bpp;
    auto build = [](u32 depth) {
        plat::release_surface(video_surface);
        plat::release_surface(sheet_surface);
        plat::release_surface(primary_surface);
        video_surface = sheet_surface = primary_surface = back_surface = nullptr;
        if (!plat::set_display_mode(depth)) return false;
        if (plat::create_primary(&primary_surface, &back_surface) != plat::DisplayResult::Ok) return false;
        display_bpp = depth;
        set_pixel_format();
        back_pitch = pitch_of(back_surface);
        if (back_pitch == 0 || create_sheet_surface() != 0) return false;
        fill_sheet_surface();
        return create_video_surface() == 0;
    };
    if (build(bits)) {
        if (display_bpp > 16) build_colour_table();
        if (gamma_available) set_gamma_ramp(&current_gamma_ramp[0][0]);
        trace_line("display: %u bits%s", display_bpp, rgb555 ? " (5-5-5)" : "");
        return true;
    }
    trace_line("display: %u bits cannot be set; back to %u bits", bits, previous);
    if (!build(previous)) trace_line("display: %u bits cannot be set again either", previous);
    if (display_bpp > 16) build_colour_table();
    if (gamma_available) set_gamma_ramp(&current_gamma_ramp[0][0]);
    return false;
}

// Keeps display_bpp, the masks and back_pitch as they stand, and rebuilds only the surfaces,
// refilling the sheet.
bool recreate_display_surfaces() {
    if (!display_ready) return false;
    plat::release_surface(video_surface);
    plat::release_surface(sheet_surface);
    plat::release_surface(primary_surface);
    video_surface = sheet_surface = primary_surface = back_surface = nullptr;
    if (!plat::set_display_mode(display_bpp)) return false;
    if (plat::create_primary(&primary_surface, &back_surface) != plat::DisplayResult::Ok) return false;
    if (create_sheet_surface() != 0) return false;
    fill_sheet_surface();
    return create_video_surface() == 0;
}

// Our message boxes show over the display as they are: nothing to do.
void flip_to_gdi_surface() {}
