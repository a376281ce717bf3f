/*
 * Reads the main archive's head and item tables, then the fonts, builds the text colour ramps and
 * scaling steps, and opens the lip-sync table, keeping every result in globals. read_archive_head
 * runs this start-up path in order; read_archive_tables also copies head bytes 1-10 into the
 * option globals. Every later item read goes through read_item_bytes, which depends on item_count,
 * item_offsets, item_sizes and archive_file_size from the table read. Damaged data goes to
 * report_damaged_archive, which shows its message once and asks the program to quit.
 */
#include "engine/archive.h"

#include <cstring>

#include "engine/errors.h"
#include "engine/files.h"
#include "engine/memory.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/game_state.h"
#include "engine/trace.h"
#include "engine/video.h"
#include "engine/window.h"
#include "platform/little_endian.h"
#include "platform/platform.h"
#include "scene/dialogue.h"
#include "scene/player_draw.h"
#include "scene/player_scale.h"
#include "scene/speech.h"
#include "engine/display.h"

// These defaults last only until read_archive_tables copies head bytes 1-10 over them.
u8 installed_chapter;
u8 chapters_reached;
u8 music_enabled = 1;
u8 subtitle_setting = 1;
u8 antialias_enabled = 1;
u8 hires_details_enabled;
u8 sound_3d_enabled = 1;
u8 volume_setting = 100;
u8 brightness_setting = 50;
u8 hires_possible;

u32 item_count;
u32 item_offsets[kArchiveMaxItems];
u32 item_sizes[kArchiveMaxItems];
u64 archive_file_size;
u8 archive_damaged;

u8 glyph_pixels[2][kGlyphPixelBytes];
u8 glyph_table[2][kFontGlyphs * kGlyphRecordBytes];
u16 text_colour_ramps[kTextColours][2][17];
u16 scaling_steps[456 * kScalingRowStride];

u8 lipsync_table[kLipsyncTableBytes];
u8 lipsync_available;
FILE* lipsync_file;

u16 inventory_panel_area[kPanelAreaWidth * kPanelAreaHeight];
u16 last_panel_item = 65535;

namespace {

// Half up, as the colour set-up rounds: 8-bit channel to `max` steps.
u32 channel_steps(u32 value, u32 max) { return (value * max * 2 + 255) / 510; }

// Meant for non-negative values: 2.5 gives 3 and 2.49 gives 2.
u32 round_half_up(f32 v) {
    u32 whole = static_cast<u32>(v);
    return v - static_cast<f32>(whole) >= 0.5f ? whole + 1 : whole;
}

bool read_fonts(FILE* f) {
    // && stops at the first failure; each font item must fit its buffer whole, or the read fails.
    return read_item_bytes(f, kItemFont0Pixels, glyph_pixels[0], kGlyphPixelBytes, item_sizes[kItemFont0Pixels]) &&
           read_item_bytes(f, kItemFont0Glyphs, glyph_table[0], sizeof glyph_table[0], item_sizes[kItemFont0Glyphs]) &&
           read_item_bytes(f, kItemFont1Pixels, glyph_pixels[1], kGlyphPixelBytes, item_sizes[kItemFont1Pixels]) &&
           read_item_bytes(f, kItemFont1Glyphs, glyph_table[1], sizeof glyph_table[1], item_sizes[kItemFont1Glyphs]);
}

void open_lipsync_table() {
    // A second start-up (a test, a restart) must not leave the first stream open.
    if (lipsync_file) std::fclose(lipsync_file);
    lipsync_file = nullptr;
    lipsync_available = 0;
    // A missing file is not an error: lipsync_available stays 0.
    lipsync_file = plat::open_data("RESOURCE\\RESOURCE.004", "rb");
    if (!lipsync_file) return;
    if (std::fread(lipsync_table, 1, kLipsyncTableBytes, lipsync_file) != kLipsyncTableBytes) {
        // A short table is no table: lines are timed from their text.
        trace_line("RESOURCE.004 is shorter than its table; speech runs without lip-sync data");
        std::fclose(lipsync_file);
        lipsync_file = nullptr;
        return;
    }
    lipsync_available = 1;
}

}  // namespace

FILE* open_main_archive() {
    // Every call measures the file again and updates archive_file_size.
    FILE* f = open_data_file("RESOURCE.000", "rb");
    if (!f) return nullptr;
    if (std::fseek(f, 0, SEEK_END) != 0) {
        std::fclose(f);
        return nullptr;
    }
    long size = std::ftell(f);
    // A failed ftell leaves the size at 0, so later bounds checks in read_item_bytes refuse every
    // non-empty item.
    archive_file_size = size < 0 ? 0 : static_cast<u64>(size);
    std::rewind(f);
    return f;
}

bool read_item_pixels(FILE* f, u32 item, u16* dest, u32 capacity_bytes, u32 bytes) {
    if (!read_item_bytes(f, item, dest, capacity_bytes, bytes)) return false;
    // Converts bytes / 2 words; an odd last byte is left as read.
    pixels_from_file_order(dest, bytes / 2);
    return true;
}

void pixels_from_file_order(u16* pixels, u32 count) { le::words_to_host_order(pixels, count); }

bool read_archive_tables(FILE* f, u64 file_size) {
    u8 head[kArchiveHeadBytes + 4];
    // The 24 bytes read here are the 20-byte head plus the u32 size of one item table at offset
    // 20.
    if (file_size < sizeof head || std::fread(head, 1, sizeof head, f) != sizeof head) return false;
    u32 table_bytes = le::Reader(head, sizeof head).u32_at(kArchiveHeadBytes);
    if (table_bytes % 4 != 0 || table_bytes / 4 > kArchiveMaxItems) return false;
    u32 count = table_bytes / 4;
    // Both tables, offsets then sizes, must fit in the file: table_bytes 400 means 100 items and
    // needs 24 + 800 bytes.
    if (sizeof head + 2ull * table_bytes > file_size) return false;
    // What the game wrote into the head of a read-only archive lies in the state folder.
    plat::read_data_head("RESOURCE\\RESOURCE.000", head, kArchiveHeadBytes);
    u8 tables[2 * kArchiveMaxItems * 4];
    if (std::fread(tables, 1, 2 * table_bytes, f) != 2 * table_bytes) return false;
    le::Reader r(tables, 2 * table_bytes);
    // Each item must end inside the file; item_count changes only once every entry has passed.
    for (u32 i = 0; i < count; ++i) {
        u32 offset = r.u32_at(4 * i);
        u32 size = r.u32_at(table_bytes + 4 * i);
        if (static_cast<u64>(offset) + size > file_size) return false;
        item_offsets[i] = offset;
        item_sizes[i] = size;
    }
    item_count = count;
    archive_file_size = file_size;
    installed_chapter = head[1];
    chapters_reached = head[2];
    music_enabled = head[3];
    subtitle_setting = head[4];
    antialias_enabled = head[5];
    hires_details_enabled = head[6];
    sound_3d_enabled = head[7];
    volume_setting = head[8];
    brightness_setting = head[9];
    hires_possible = head[10];
    return true;
}

bool read_item_bytes(FILE* f, u32 item, void* dest, u32 capacity, u32 bytes) {
    // The bounds check uses archive_file_size from the last measurement; a zero-byte read succeeds
    // without seeking.
    if (!f || item >= item_count || bytes > capacity) return false;
    if (static_cast<u64>(item_offsets[item]) + bytes > archive_file_size) return false;
    if (bytes == 0) return true;
    if (std::fseek(f, static_cast<long>(item_offsets[item]), SEEK_SET) != 0) return false;
    return std::fread(dest, 1, bytes, f) == bytes;
}

bool read_archive_item(u32 item, void* dest, u32 capacity, u32* bytes_read) {
    // Opens its own stream, so the caller needs none open; this also measures the file again.
    FILE* f = open_main_archive();
    if (!f) return false;
    u32 bytes = item < item_count ? item_sizes[item] : 0;
    bool ok = item < item_count && read_item_bytes(f, item, dest, capacity, bytes);
    std::fclose(f);
    if (!ok) {
        trace_line("RESOURCE.000: item %u cannot be read", item);
        report_damaged_archive();
        return false;
    }
    // The whole item is put in host order as 16-bit words.
    pixels_from_file_order(static_cast<u16*>(dest), bytes / 2);
    if (bytes_read) *bytes_read = bytes;
    return true;
}

void report_damaged_archive() {
    // The message is shown only once, but every call asks again to quit and sets room_id to
    // kRoomQuit.
    if (!archive_damaged) {
        archive_damaged = 1;
        show_error_message(kErrorInstallation);
    }
    quit_requested.store(1);
    room_id = kRoomQuit;
}

int read_archive_head() {
    FILE* f = open_main_archive();
    if (!f) return 0;
    if (!read_archive_tables(f, archive_file_size)) {
        std::fclose(f);
        trace_line("RESOURCE.000: the head or the item tables are damaged");
        report_damaged_archive();
        return 0;
    }
    // The antialias option picks the player drawer once, here.
    draw_player_hook = antialias_enabled ? draw_player_smooth : draw_player_fast;
    subtitle_mode = subtitle_setting ? 1 : 0;
    dialogue_panel_raised = 1;
    video_playing = 0;

    // Only the presence of RESOURCE.003 is checked; the stream is closed at once.
    FILE* phrases = open_data_file("RESOURCE.003", "rb");
    if (!phrases) {
        std::fclose(f);
        return 0;
    }
    std::fclose(phrases);

    build_scaling_steps();
    bool fonts = read_fonts(f);
    std::fclose(f);
    if (!fonts) {
        trace_line("RESOURCE.000: the fonts cannot be read");
        report_damaged_archive();
        return 0;
    }

    static const u8 colours[kTextColours][3] = {
        {255, 255, 255}, {0, 0, 0},       {255, 223, 206}, {189, 166, 148}, {140, 125, 107}, {192, 192, 192},
        {128, 128, 128}, {148, 174, 206}, {99, 117, 140},  {66, 65, 66},    {189, 166, 148}, {255, 223, 206},
        {255, 255, 255}, {158, 167, 0},   {255, 124, 165}, {189, 166, 148}, {255, 223, 206}, {210, 0, 190},
        {107, 189, 200}, {83, 216, 63},   {57, 186, 240},  {216, 213, 63},  {168, 128, 210}, {63, 47, 47},
        {242, 36, 103},  {255, 146, 70},  {147, 188, 242}, {186, 219, 149}, {193, 242, 36},  {228, 151, 255},
        {43, 237, 247},  {81, 162, 255},  {165, 223, 193}, {255, 224, 74},  {229, 0, 79},    {82, 236, 27},
        {189, 149, 49},  {228, 54, 54},   {252, 106, 46},  {255, 255, 255}, {255, 255, 255}, {148, 0, 132},
        {74, 198, 255},  {0, 110, 250},   {82, 240, 44},   {31, 130, 214},  {174, 210, 232}, {218, 85, 84},
        {81, 162, 255},  {235, 235, 60},  {220, 125, 237}, {168, 128, 210}, {186, 219, 149},
    };
    // Builds ramps for all 53 indices from the table above.
    for (u8 i = 0; i < kTextColours; ++i) set_text_colour(i, colours[i][0], colours[i][1], colours[i][2]);

    open_lipsync_table();
    return 1;
}

void set_text_colour(u8 index, u8 red, u8 green, u8 blue) {
    if (index >= kTextColours) return;
    // Each 8-bit channel becomes 5 or 6 bits, rounded half up: 255 gives (15810 + 255) / 510 = 31
    // and 128 gives 16 for red and blue.
    u32 r = channel_steps(red, 31), g = channel_steps(green, 63), b = channel_steps(blue, 31);
    f32 step_r = static_cast<f32>(r) / 17.0f, step_g = static_cast<f32>(g) / 17.0f,
        step_b = static_cast<f32>(b) / 17.0f;
    f32 acc_r = 0.0f, acc_g = 0.0f, acc_b = 0.0f;
    // Entry 0 is black and entry 16 the exact colour; entries 1-15 add r / 17 each step. For r =
    // 31 the step is 1.82, so entry 1 is 2 and entry 15 is 27.
    for (int k = 0; k <= 16; ++k) {
        u32 kr = 0, kg = 0, kb = 0;
        if (k == 16) {
            kr = r;
            kg = g;
            kb = b;
        } else if (k > 0) {
            acc_r += step_r;
            acc_g += step_g;
            acc_b += step_b;
            kr = round_half_up(acc_r);
            kg = round_half_up(acc_g);
            kb = round_half_up(acc_b);
        }
        text_colour_ramps[index][0][k] = static_cast<u16>((kr << 11) | (kg << 5) | kb);
        // The 5-5-5 ramp shifts red by 10 and drops green's lowest bit.
        text_colour_ramps[index][1][k] = static_cast<u16>((kr << 10) | ((kg >> 1) << 5) | kb);
    }
}

void build_scaling_steps() {
    // Row s holds 145 + s entries, at most 600, the stride; row 0 is never filled. acc carries the
    // fractional part forward, so s = 2 with step 227.5 gives 227, 228, 227, 228 and so on.
    for (u32 s = 1; s <= 455; ++s) {
        f32 step = 455.0f / static_cast<f32>(s);
        f64 acc = step;
        u16* row = scaling_steps + s * kScalingRowStride;
        for (u32 i = 0; i < 145 + s; ++i) {
            u32 entry = static_cast<u32>(acc);
            row[i] = static_cast<u16>(entry);
            acc = acc - entry + step;
        }
    }
}

void load_chapter_sound_archives(u8 chapter) { load_chapter_sound(chapter); }

// Both are reset, so a later open_lipsync_table finds no stream to close.
void close_lipsync_file() {
    if (lipsync_available && lipsync_file) std::fclose(lipsync_file);
    lipsync_file = nullptr;
    lipsync_available = 0;
}
