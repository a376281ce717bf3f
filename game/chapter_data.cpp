/*
 * Installs a chapter's data files from an install source into the data folder while drawing an
 * install screen. It also stores the installed chapter and the furthest chapter reached in head
 * bytes of RESOURCE.000. prepare_chapter_data is the entry: it loads the chapter's pictures and
 * returns at once when nothing needs copying. Otherwise it swaps in a blank 1024 x 600 room, loads
 * the install-screen sprites into sprite_pool, runs install_chapter, and puts the scroll and room
 * size back. install_chapter measures both file sets, turns sizes into percent steps, waits for
 * disk space, then copies each file in steps to a .TMP name, syncs it and renames it. The old
 * chapter's files are deleted either before copying or after it.
 */
#include "game/chapter_data.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/files.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/pixel_convert.h"
#include "engine/present.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "platform/little_endian.h"
#include "platform/platform.h"
#include "scene/room_file.h"
#include "scene/sprites.h"
#include "engine/view.h"
#include "game/archive_pictures.h"
#include "game/startup.h"
#include "scene/busy_icon.h"
#include "scene/character_sprites.h"
#include "shell/menus.h"

char install_source_path[kInstallSourcePathBytes];

// The summed sizes of the source files of the chapter being installed, set by
// measure_source_chapter.
u64 install_total_bytes;
u8 install_file_count;
u64 install_file_sizes[kMaxChapterFiles];
// Progress steps per file; after compute_copy_weights they add up to 100.
u8 install_copy_weights[kMaxChapterFiles];
// Bytes copied per progress step of each file; 0 for a file of weight 0.
u64 install_block_sizes[kMaxChapterFiles];
// Set per file once it is renamed into place; remove_partial_chapter_files uses it to undo a
// failed install.
u8 install_file_copied[kMaxChapterFiles];
// The summed sizes of the installed chapter's files, which deleting them frees.
u64 install_freed_bytes;
u8 installed_file_count;
u64 installed_file_sizes[kMaxChapterFiles];
u8 install_delete_weights[kMaxChapterFiles];
// 0 to 100; copying counts it up, deleting counts it down.
u8 install_progress;

// These four hold offsets into sprite_pool, set by load_install_screen.
u32 install_bar_set;
u32 install_counter_set;
u32 install_panel_set;
u32 install_strips;
u32 install_digits;
// Pixels per row of the digit strip; load_install_screen may widen it to match the item.
u32 install_digit_row_width = kInstallDigitStripWidth;

namespace {

// Files are copied through this buffer, never in one piece of their size.
constexpr u32 kCopyChunkBytes = 256 * 1024;
u8 copy_chunk[kCopyChunkBytes];

// One chapter's bar strip; the strip item must hold six of them, one for each of chapters 1 to 6.
constexpr u32 kStripBytes = kInstallBarWidth * kInstallBarHeight * 2;
constexpr u32 kDigitStripBytes = kInstallDigitStripWidth * kInstallDigitHeight * 2;
constexpr u32 kNameBytes = 64;

// The percent counter frame on the screen (-1 none), so that a shorter
// number never leaves pixels of a longer one behind.
i32 counter_frame_shown = -1;
// The file a preparation failed on, and why, for its message.
char failed_file[kNameBytes];
enum class CopyFailure { None, SourceMissing, SourceUnreadable, NoSpace, CannotWrite };
CopyFailure copy_failure = CopyFailure::None;

// A failed write: a full disk, or anything else that stops writing.
CopyFailure write_failure(int error) {
    // ENOSPC and EDQUOT both mean the disk or quota is full; any other error reads as a plain
    // write failure.
    return error == ENOSPC || error == EDQUOT ? CopyFailure::NoSpace : CopyFailure::CannotWrite;
}

// Ready: the files are in place. Failed: a message was shown and the main menu follows. Abandoned:
// the player is quitting or left through the menu.
enum class InstallResult { Ready, Failed, Abandoned };

bool leaving() { return quit_requested.load() || room_id == kRoomQuit; }

// Offset 1 holds the installed chapter and offset 2 the furthest chapter reached.
void write_head_byte(u32 offset, u8 value) {
    // A read-only data folder keeps the byte in the state folder instead.
    if (!plat::write_data_head("RESOURCE\\RESOURCE.000", offset, &value, 1))
        trace_line("RESOURCE.000: head byte %u cannot be written", offset);
}

// The box of a frame of an install-screen set: false when the set or the
// frame is not there.
bool frame_box(u32 set, u16 frame, i32* x, i32* width, i32* top, i32* last_row) {
    u32 bytes = sprite_data_bytes(sprite_pool, set);
    if (bytes < 2) return false;
    le::Reader r(sprite_pool + set, bytes);
    u16 count = r.u16_at(0);
    // Headers of 14 bytes follow the 2-byte count, so frame 3, for example, needs at least 58
    // bytes. Fields sit at +4, +6, +8 and +10 of the header.
    if (frame >= count || 2u + 14u * (frame + 1u) > bytes) return false;
    const size_t h = 2 + 14 * frame;
    *x = r.u16_at(h + 4);
    *width = r.u16_at(h + 6);
    *top = r.u16_at(h + 8);
    *last_row = r.u16_at(h + 10);
    return r.ok();
}

void blit_box(i32 x, i32 width, i32 top, i32 last_row) {
    // Clips to the 1024 x 600 screen. For example, x -10 with width 30 becomes x 0 with width 20,
    // and x 1010 with width 30 becomes width 14.
    if (width <= 0 || top > last_row) return;
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (x + width > 1024) width = 1024 - x;
    if (top < 0) top = 0;
    if (last_row > 599) last_row = 599;
    if (width <= 0 || top > last_row) return;
    // The first and last column are passed together with the width.
    blit_room_rect(static_cast<i16>(x), static_cast<i16>(x + width - 1), static_cast<i16>(width),
                   static_cast<i16>(top), static_cast<i16>(last_row));
}

void blit_frame_box(u32 set, u16 frame) {
    i32 x, w, t, l;
    if (frame_box(set, frame, &x, &w, &t, &l)) blit_box(x, w, t, l);
}

bool in_chapter_list(u8 chapter, const char* name) {
    char other[kNameBytes];
    for (u32 i = 0; i < chapter_file_count(chapter); ++i) {
        chapter_file_name(chapter, i, other, sizeof other);
        if (std::strcmp(other, name) == 0) return true;
    }
    return false;
}

FILE* open_source_file(const char* name) {
    // With no source path, every source file counts as missing.
    if (!install_source_path[0]) return nullptr;
    return plat::open_below(install_source_path, name, "rb");
}

// The size of an open file, or false when it cannot be measured.
bool file_size(FILE* f, u64* size) {
    // The file is left positioned at its start, ready to be read.
    if (std::fseek(f, 0, SEEK_END) != 0) return false;
    long end = std::ftell(f);
    if (end < 0 || std::fseek(f, 0, SEEK_SET) != 0) return false;
    *size = static_cast<u64>(end);
    return true;
}

// The bar and its frame, then the counter, after a step of progress.
void show_progress(u8 chapter) {
    draw_progress_bar(chapter, install_progress);
    draw_sprite_to_room(install_bar_set, 1);
    blit_box(kInstallBarX, kInstallBarWidth, kInstallBarRow, kInstallBarRow + kInstallBarHeight - 1);
    show_sprite_rect(install_bar_set, 1);
    draw_percent_counter(install_progress);
}

// Puts a panel frame over the last one.
void draw_panel(u16 frame) {
    erase_sprite_rect(install_panel_set, frame);
    draw_sprite_to_room(install_panel_set, frame);
}

void clear_percent_counter() {
    // No counter frame is on the screen, so there is nothing to erase.
    if (counter_frame_shown < 0) return;
    u16 frame = static_cast<u16>(counter_frame_shown);
    erase_sprite_rect(install_counter_set, frame);
    show_sprite_rect(install_counter_set, frame);
    counter_frame_shown = -1;
}

bool copy_bytes(FILE* from, FILE* to, u64 bytes) {
    while (bytes > 0) {
        // At most 256 KiB per read. For example, 600 KiB goes as 256, 256 and 88 KiB.
        u32 n = bytes < kCopyChunkBytes ? static_cast<u32>(bytes) : kCopyChunkBytes;
        if (std::fread(copy_chunk, 1, n, from) != n) {
            copy_failure = CopyFailure::SourceUnreadable;
            return false;
        }
        // Cleared so that write_failure sees the error of this fwrite only.
        errno = 0;
        if (std::fwrite(copy_chunk, 1, n, to) != n) {
            copy_failure = write_failure(errno);
            return false;
        }
        bytes -= n;
        // Pumping between chunks keeps the window answering during large files.
        if (bytes > 0) pump_frame_nowait();
        // A quit leaves copy_failure as it is; callers check leaving() themselves and treat that
        // as abandoning.
        if (leaving()) return false;
    }
    return true;
}

// After the new set is complete: the old chapter's files that the new one
// does not share.
void delete_replaced_files(u8 old_chapter, u8 chapter) {
    char name[kNameBytes];
    for (u32 i = 0; i < chapter_file_count(old_chapter); ++i) {
        chapter_file_name(old_chapter, i, name, sizeof name);
        if (in_chapter_list(chapter, name)) continue;
        // Only files that exist are deleted.
        if (FILE* f = plat::open_data(name, "rb")) {
            std::fclose(f);
            delete_file_pumping(name);
        }
    }
}

void show_missing_source_message() {
    std::string text;
    if (install_source_path[0]) {
        text = plat::resolve_path_below(install_source_path, failed_file);
    } else {
        text = std::string(failed_file) + " (no install source given: --source DIR)";
    }
    show_message_box(text.c_str(), "ERROR: File not found", plat::Icon::Exclamation);
}

void show_failed_copy_message(u8 chapter) {
    const char* cause = "";
    // The cause picks the text added to the message; with None nothing is added.
    switch (copy_failure) {
        case CopyFailure::SourceMissing: cause = " (die Quelldatei fehlt)"; break;
        case CopyFailure::SourceUnreadable: cause = " (die Quelldatei ist nicht vollst\xE4ndig lesbar)"; break;
        case CopyFailure::NoSpace: cause = " (kein Platz mehr auf dem Datentr\xE4ger)"; break;
        case CopyFailure::CannotWrite: cause = " (die Datei kann nicht geschrieben werden)"; break;
        case CopyFailure::None: break;
    }
    char text[320];
    std::snprintf(text, sizeof text,
                  "Die Datei %s konnte nicht kopiert werden%s. Die neu kopierten Dateien von Kapitel %u "
                  "wurden wieder entfernt.",
                  failed_file, cause, static_cast<unsigned>(chapter));
    show_message_box(text, "ERROR", plat::Icon::Error);
}

InstallResult install_chapter(u8 chapter) {
    clear_back_buffer(1);
    black_out();
    draw_sprite_to_room(install_bar_set, 0);
    draw_progress_bar(installed_chapter, 100);
    draw_sprite_to_room(install_panel_set, installed_chapter);
    draw_sprite_to_room(install_bar_set, 1);
    blit_view();
    present_frame();
    fade_in(50);

    u8 old_chapter = installed_chapter;
    // Chapter 0 means nothing is installed, so nothing is measured or freed.
    if (old_chapter == 0) {
        install_freed_bytes = 0;
        installed_file_count = 0;
    } else {
        measure_installed_chapter(old_chapter);
        compute_delete_weights();
    }
    if (!measure_source_chapter(chapter)) {
        show_missing_source_message();
        return InstallResult::Failed;
    }
    compute_copy_weights();
    // Returns Abandoned when the player quits or leaves through the menu while space is lacking.
    if (!check_disk_space(chapter)) return InstallResult::Abandoned;

    // When the disk holds both sets, the old one goes only once the new one
    // is complete: a failed copy then leaves the old chapter playable.
    bool copy_first = old_chapter != 0 && plat::free_disk_bytes() > install_total_bytes;
    if (old_chapter != 0 && !copy_first) {
        show_busy_icon();
        delete_chapter_files(old_chapter);
        hide_busy_icon();
        // Recorded as 0 before copying starts, so a broken copy never leaves the old chapter
        // claimed as installed.
        installed_chapter = 0;
        write_installed_chapter();
        if (leaving()) return InstallResult::Abandoned;
    }
    if (!copy_chapter_files(chapter)) {
        // Read before the cleanup runs, so a quit during copying decides the result even though
        // cleanup pumps no frames.
        bool quit = leaving();
        remove_partial_chapter_files(chapter);
        if (quit) return InstallResult::Abandoned;
        show_failed_copy_message(chapter);
        return InstallResult::Failed;
    }
    hide_busy_icon();
    installed_chapter = chapter;
    write_installed_chapter();
    if (copy_first) {
        show_busy_icon();
        delete_replaced_files(old_chapter, chapter);
        hide_busy_icon();
    }
    // Waits for space, then loads the new chapter's sound.
    wait_install_done_key(chapter);
    load_chapter_sound(chapter);
    return InstallResult::Ready;
}

}  // namespace

void record_chapter_reached(u8 chapter) {
    // Chapters above 6 are recorded from anywhere; others only in a room whose id is a multiple of
    // 1000. The value only ever grows.
    if ((chapter > 6 || room_id % 1000 == 0) && chapter > chapters_reached) {
        chapters_reached = chapter;
        write_head_byte(2, chapters_reached);
    }
}

void write_installed_chapter() { write_head_byte(1, installed_chapter); }

// Returns 1 when the chapter's files are ready, 0 otherwise.
u8 prepare_chapter_data(u8 chapter) {
    chapter_install_running = 0;
    record_chapter_reached(chapter);
    if (chapter != loaded_chapter) load_chapter_background(chapter);
    load_panel_pictures();
    // Nothing to copy when install type 2 is set, when this chapter is already installed, or when
    // the chapter lists no files.
    if (install_type == 2 || installed_chapter == chapter || chapter_file_count(chapter) == 0) {
        load_chapter_sound(chapter);
        return 1;
    }

    // A damaged head byte names no chapter whose files could be removed
    // (and no panel frame): nothing is installed then.
    if (installed_chapter > 6) installed_chapter = 0;
    chapter_install_running = 1;
    // Saved here and put back at the end, whatever the result.
    i16 saved_scroll_x = scroll_x, saved_scroll_y = scroll_y;
    u16 saved_width = room_width, saved_height = room_height;
    // The screen is a blank 1024 x 600 room seen from its corner.
    scroll_x = 0;
    scroll_y = 0;
    room_width = 1024;
    room_height = 600;
    // Both pictures are cleared so the install screen draws over black.
    if (background_pixels) std::memset(background_pixels, 0, 1024 * 600 * 2);
    if (room_view_picture) std::memset(room_view_picture, 0, 1024 * 600 * 2);
    counter_frame_shown = -1;

    InstallResult result = load_install_screen() ? install_chapter(chapter) : InstallResult::Abandoned;
    if (result != InstallResult::Ready) {
        // The pictures loaded above, and perhaps the files, are no longer
        // those of the chapter loaded before.
        loaded_chapter = 255;
    }
    if (result == InstallResult::Failed) {
        // A failed install returns to the main menu instead of entering the chapter.
        chapter_check_flag = 0;
        room_id = kRoomMainMenu;
    }

    // When chapter_check_flag is clear, the screen fades out and the gamma is restored. Otherwise
    // only the view picture is blanked.
    if (!chapter_check_flag) {
        fade_out(50);
        clear_back_buffer(1);
        if (room_view_picture) std::memset(room_view_picture, 0, 1024 * 600 * 2);
        restore_gamma();
    } else if (room_view_picture) {
        std::memset(room_view_picture, 0, 1024 * 600 * 2);
    }
    chapter_install_running = 0;
    // Latches set during the install are dropped, so they do not act in the room.
    left_click_latch = right_click_latch = enter_latch = 0;
    menu_request = 0;
    scroll_x = saved_scroll_x;
    scroll_y = saved_scroll_y;
    room_width = saved_width;
    room_height = saved_height;
    return result == InstallResult::Ready ? 1 : 0;
}

// A missing or unmeasurable file counts as 0 bytes.
void measure_installed_chapter(u8 chapter) {
    char name[kNameBytes];
    install_freed_bytes = 0;
    installed_file_count = static_cast<u8>(chapter_file_count(chapter));
    for (u32 i = 0; i < installed_file_count; ++i) {
        chapter_file_name(chapter, i, name, sizeof name);
        u64 size = 0;
        if (FILE* f = plat::open_data(name, "rb")) {
            if (!file_size(f, &size)) size = 0;
            std::fclose(f);
        }
        installed_file_sizes[i] = size;
        install_freed_bytes += size;
    }
}

// Stops at the first file that cannot be opened or measured, keeping its name in failed_file for
// the message, and returns 0.
u32 measure_source_chapter(u8 chapter) {
    char name[kNameBytes];
    install_total_bytes = 0;
    install_file_count = static_cast<u8>(chapter_file_count(chapter));
    for (u32 i = 0; i < install_file_count; ++i) {
        chapter_file_name(chapter, i, name, sizeof name);
        FILE* f = open_source_file(name);
        u64 size = 0;
        bool ok = f && file_size(f, &size);
        if (f) std::fclose(f);
        if (!ok) {
            std::snprintf(failed_file, sizeof failed_file, "%s", name);
            trace_line("install source: %s cannot be opened", name);
            return 0;
        }
        install_file_sizes[i] = size;
        install_total_bytes += size;
    }
    return 1;
}

// A file's whole percent of the total; the fractions carry over and add a
// step to the file at which they reach one. An empty total gives 0.
static u32 carried_percent(u64 size, u64 total, f64& carry) {
    // For example, sizes 3, 3 and 2 of a total of 8 give 37.5, 37.5 and 25. The first gets 37
    // (carry 0.5), the second 38 (the carry reaches 1.0), the third 25: 100 in all.
    if (total == 0) return 0;
    f64 x = static_cast<f64>(size) * 100.0 / static_cast<f64>(total);
    u32 w = static_cast<u32>(x);
    carry += x - w;
    if (carry >= 1.0) {
        carry -= 1.0;
        ++w;
    }
    return w;
}

void compute_copy_weights() {
    u32 n = install_file_count;
    if (n == 0) return;
    u32 sum = 0;
    f64 carry = 0.0;
    for (u32 i = 0; i < n; ++i) {
        u32 w = carried_percent(install_file_sizes[i], install_total_bytes, carry);
        // Clamped so the weights never pass 100.
        if (sum + w > 100) w = 100 - sum;
        install_copy_weights[i] = static_cast<u8>(w);
        // For example, 1,000,000 bytes at weight 37 gives blocks of 27,027 bytes.
        install_block_sizes[i] = w ? install_file_sizes[i] / w : 0;
        sum += w;
    }
    // Empty sources give every file weight 0, and the last one all 100 steps.
    if (sum < 100) {
        u32 last = n - 1;
        install_copy_weights[last] = static_cast<u8>(install_copy_weights[last] + (100 - sum));
        // The last weight is at least 1 here, so the division is by a non-zero value; its block is
        // recomputed for the new weight.
        install_block_sizes[last] = install_file_sizes[last] / install_copy_weights[last];
    }
}

void compute_delete_weights() {
    u32 n = installed_file_count;
    if (n == 0) return;
    u32 sum = 0;
    f64 carry = 0.0;
    for (u32 i = 0; i < n; ++i) {
        u32 w = carried_percent(installed_file_sizes[i], install_freed_bytes, carry);
        // Steps that would pass 100 are dropped for that file, not clamped, and any shortfall goes
        // to the last file.
        if (sum + w > 100) w = 0;
        install_delete_weights[i] = static_cast<u8>(w);
        sum += w;
    }
    if (sum < 100) install_delete_weights[n - 1] = static_cast<u8>(install_delete_weights[n - 1] + (100 - sum));
}

void draw_missing_megabytes(const char* digits) {
    i32 x25, w25, t25, l25, x26, w26, t26, l26;
    if (!frame_box(install_panel_set, 25, &x25, &w25, &t25, &l25) ||
        !frame_box(install_panel_set, 26, &x26, &w26, &t26, &l26))
        return;
    i32 number_width = 0;
    for (const char* d = digits; *d; ++d) number_width += install_digit_width(*d);
    // Text, number and text centred as one line in the band.
    i32 line_width = kInstallNumberDigitsOffset + number_width + w26;
    i32 left = kInstallNumberBandX + (kInstallNumberBandWidth - line_width) / 2;
    // Frames carry their own screen x, so shifting by -x25 puts frame 25's left edge at left.
    draw_frame_at(sprite_pool, install_panel_set, 25, static_cast<i16>(left - x25), 0);
    i32 x = left + kInstallNumberDigitsOffset;
    const u16* strip = reinterpret_cast<const u16*>(sprite_pool + install_digits);
    for (const char* d = digits; *d; ++d) {
        int width = install_digit_width(*d), column = install_digit_column(*d);
        for (int row = 0; row < kInstallDigitHeight; ++row) {
            for (int i = 0; i < width; ++i) {
                i32 px = x + i;
                if (px < 0 || px >= 1024) continue;
                // Digits go straight into room_view_picture, one strip column at a time; columns
                // outside 0 to 1023 are skipped.
                room_view_picture[(kInstallDigitRow + row) * 1024 + px] =
                    strip[row * install_digit_row_width + column + i];
            }
        }
        x += width;
    }
    draw_frame_at(sprite_pool, install_panel_set, 26, static_cast<i16>(x - x26), 0);
}

u32 check_disk_space(u8 chapter) {
    // Deleting the old set frees more than the new set needs.
    if (install_freed_bytes > install_total_bytes) return 1;
    u64 need = install_total_bytes - install_freed_bytes;
    u64 free = plat::free_disk_bytes();
    if (free > need) return 1;

    u16 panel = static_cast<u16>(chapter + 18);
    u32 seconds = 0;
    auto redraw = [&] {
        char digits[24];
        // Whole MiB short, plus one. For example, 1.5 MiB short shows 2, and exactly 1 MiB short
        // also shows 2.
        std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(((need - free) >> 20) + 1));
        draw_panel(panel);
        // The number is drawn only on even seconds, so it blinks.
        if (seconds % 2 == 0) draw_missing_megabytes(digits);
        blit_view();
        present_frame();
        ++seconds;
    };
    redraw();
    for (;;) {
        left_click_latch = right_click_latch = enter_latch = 0;
        // Free space is checked again once a second.
        if (take_tick(tick_flag_1s)) {
            // The player may have made room meanwhile.
            free = plat::free_disk_bytes();
            if (free > need) {
                draw_panel(installed_chapter);
                blit_view();
                present_frame();
                return 1;
            }
            redraw();
        }
        if (menu_request) {
            menu_request = 0;
            open_game_menu();
            // Quitting from the menu, or a menu choice that sets chapter_check_flag, ends the wait
            // as abandoned.
            if (room_id == kRoomQuit || chapter_check_flag) return 0;
            blit_view();
            present_frame();
        }
        if (leaving()) return 0;
        pump_frame();
    }
}

void delete_file_pumping(const char* path) {
    plat::delete_data(path);
    pump_frame_nowait();
}

void animate_delete_progress(u8 chapter, u8 steps) {
    for (u8 s = 0; s < steps; ++s) {
        // Each step waits for one 100 ms tick, pumping frames meanwhile; a quit ends the animation
        // at once.
        while (!take_tick(tick_flag_100ms_a)) {
            if (leaving()) return;
            pump_frame();
        }
        if (install_progress > 0) --install_progress;
        draw_progress_bar(chapter, install_progress);
        draw_sprite_to_room(install_bar_set, 1);
        blit_box(kInstallBarX, kInstallBarWidth, kInstallBarRow, kInstallBarRow + kInstallBarHeight - 1);
        show_sprite_rect(install_bar_set, 1);
        // The counter shows the share already deleted: progress 70 shows 30.
        draw_percent_counter(static_cast<u8>(100 - install_progress));
    }
}

void delete_chapter_files(u8 chapter) {
    char name[kNameBytes];
    install_progress = 100;
    // Bounded by both counts, so the weight index stays within what measure_installed_chapter
    // filled.
    for (u32 i = 0; i < installed_file_count && i < chapter_file_count(chapter); ++i) {
        chapter_file_name(chapter, i, name, sizeof name);
        if (FILE* f = plat::open_data(name, "rb")) {
            std::fclose(f);
            delete_file_pumping(name);
        }
        // The bar moves even for a file that was missing, so it still runs down to 0.
        animate_delete_progress(chapter, install_delete_weights[i]);
    }
}

u32 copy_chapter_files(u8 chapter) {
    clear_percent_counter();
    // Panel frame chapter + 12 is shown while copying; check_disk_space uses chapter + 18.
    draw_panel(static_cast<u16>(chapter + 12));
    show_sprite_rect(install_panel_set, static_cast<u16>(chapter + 12));
    install_progress = 0;
    std::memset(install_file_copied, 0, sizeof install_file_copied);
    // Stops at the first file that fails; the files copied so far stay flagged for removal.
    for (u32 i = 0; i < install_file_count; ++i)
        if (!copy_file_in_blocks(chapter, i)) return 0;
    return 1;
}

u32 copy_file_in_blocks(u8 chapter, u32 index) {
    char name[kNameBytes], temp[kNameBytes + 8];
    chapter_file_name(chapter, index, name, sizeof name);
    std::snprintf(temp, sizeof temp, "%s.TMP", name);
    std::snprintf(failed_file, sizeof failed_file, "%s", name);
    copy_failure = CopyFailure::None;
    FILE* source = open_source_file(name);
    if (!source) {
        copy_failure = CopyFailure::SourceMissing;
        trace_line("install: %s cannot be opened on the install source", name);
        return 0;
    }
    // A partial installation may lack the destination folder (DATAV\).
    std::string folder(name, std::strrchr(name, '\\') ? std::strrchr(name, '\\') - name : 0);
    errno = 0;
    // Folders are created only for names that have one; if creating them fails, dest stays null.
    FILE* dest = folder.empty() || plat::make_data_folders(folder.c_str()) ? plat::open_data(temp, "wb") : nullptr;
    if (!dest) {
        copy_failure = write_failure(errno);
        std::fclose(source);
        trace_line("install: %s cannot be created (%s)", temp, std::strerror(errno));
        return 0;
    }
    u64 size = install_file_sizes[index];
    u32 weight = install_copy_weights[index];
    u64 block = install_block_sizes[index];
    bool ok = true;
    // A weight-0 file is copied whole, in chunks, with no progress step.
    if (weight == 0) {
        ok = copy_bytes(source, dest, size);
    } else {
        for (u32 b = 0; b < weight && ok; ++b) {
            // The last block takes the rest. For example, 1,000,000 bytes at weight 37 copies 36
            // blocks of 27,027 bytes and a last one of 27,028.
            u64 bytes = b + 1 < weight ? block : size - static_cast<u64>(weight - 1) * block;
            ok = copy_bytes(source, dest, bytes);
            if (!ok) break;
            // Capped at 100, so the bar and counter never pass full.
            if (install_progress < 100) ++install_progress;
            show_progress(chapter);
            pump_frame_nowait();
            if (leaving()) ok = false;
        }
    }
    // A source that grew since it was measured would be copied short.
    if (ok && std::fgetc(source) != EOF) {
        copy_failure = CopyFailure::SourceUnreadable;
        ok = false;
    }
    std::fclose(source);
    // Synced before the rename: a power cut never leaves a short file under the real name.
    errno = 0;
    if (ok && !plat::sync_file(dest)) {
        copy_failure = write_failure(errno);
        ok = false;
    }
    // A close error changes the cause only when nothing failed before it.
    if (std::fclose(dest) != 0 && ok) {
        copy_failure = write_failure(errno);
        ok = false;
    }
    if (ok && !plat::rename_data(temp, name)) {
        copy_failure = CopyFailure::CannotWrite;
        ok = false;
    }
    if (!ok) {
        // On any failure the temporary file is removed, and the real name is never touched.
        plat::delete_data(temp);
        trace_line("install: %s was not copied", name);
        return 0;
    }
    install_file_copied[index] = 1;
    return 1;
}

void remove_partial_chapter_files(u8 chapter) {
    char name[kNameBytes];
    for (u32 i = 0; i < install_file_count && i < chapter_file_count(chapter); ++i) {
        if (!install_file_copied[i]) continue;
        chapter_file_name(chapter, i, name, sizeof name);
        // A file the installed chapter shares stays: it was only replaced.
        if (installed_chapter != 0 && in_chapter_list(installed_chapter, name)) continue;
        plat::delete_data(name);
        install_file_copied[i] = 0;
    }
}

void draw_progress_bar(u8 chapter, u8 percent) {
    if (percent > 100) percent = 100;
    // Eight columns per percent. Chapters outside 1 to 6 draw an empty bar.
    int filled = (chapter >= 1 && chapter <= 6) ? percent * 8 : 0;
    const u16* strip = reinterpret_cast<const u16*>(sprite_pool + install_strips) +
                       (chapter >= 1 && chapter <= 6 ? (chapter - 1) * kInstallBarWidth * kInstallBarHeight : 0);
    for (int row = 0; row < kInstallBarHeight; ++row) {
        u16* dst = room_view_picture + (kInstallBarRow + row) * 1024 + kInstallBarX;
        if (filled) std::memcpy(dst, strip + row * kInstallBarWidth, filled * 2);
        // The unfilled rest of each row is blanked, so a shorter bar clears a longer one.
        std::memset(dst + filled, 0, (kInstallBarWidth - filled) * 2);
    }
}

void draw_percent_counter(u8 percent) {
    // 0 shows nothing; percent 1 is frame 0 and 100 is frame 99.
    if (percent == 0 || percent > 100) return;
    u16 frame = static_cast<u16>(percent - 1);
    // The old frame's box is erased and shown first, so digits of a wider number do not stay
    // behind.
    if (counter_frame_shown >= 0 && counter_frame_shown != frame) {
        erase_sprite_rect(install_counter_set, static_cast<u16>(counter_frame_shown));
        blit_frame_box(install_counter_set, static_cast<u16>(counter_frame_shown));
    }
    erase_sprite_rect(install_counter_set, frame);
    draw_sprite_to_room(install_counter_set, frame);
    counter_frame_shown = frame;
    show_sprite_rect(install_counter_set, frame);
}

void wait_install_done_key(u8 chapter) {
    space_latch = 0;
    u32 seconds = 0;
    auto redraw = [&] {
        draw_panel(chapter);
        // Frame 27 is drawn only on even seconds, so the prompt blinks.
        if (seconds % 2 == 0) draw_sprite_to_room(install_panel_set, 27);
        blit_frame_box(install_panel_set, chapter);
        show_sprite_rect(install_panel_set, 27);
        ++seconds;
    };
    redraw();
    while (!space_latch && !leaving()) {
        if (take_tick(tick_flag_1s)) redraw();
        pump_frame();
    }
    // Cleared again so the key that ended the wait does not act later.
    space_latch = 0;
}

bool load_install_screen() {
    // The pool lies behind the player's walking banks; before any room it
    // starts behind the largest pair of sets.
    if (!sprite_pool && engine_pool_base) sprite_pool = engine_pool_base + 2 * kSecondWalkingSetOffset;
    const u8* limit = engine_pool_base ? engine_pool_base + kSpritePoolLimitOffset : nullptr;
    if (!sprite_pool || !limit || sprite_pool >= limit || !background_pixels || !room_view_picture) {
        report_damaged_archive();
        return false;
    }
    u64 capacity = static_cast<u64>(limit - sprite_pool);
    constexpr u32 kItems = 5;
    u32 first = kItemInstallScreen;
    // The install screen is five consecutive archive items.
    bool ok = first + kItems <= item_count;
    u64 total = 0;
    u32 sizes[kItems] = {};
    for (u32 k = 0; ok && k < kItems; ++k) {
        sizes[k] = item_sizes[first + k];
        total += sizes[k];
    }
    // The three sprite sets need their 2-byte count, the strip item six bar strips, and the digit
    // item one strip. All five items plus their gaps and alignment must fit below the pool limit.
    ok = ok && sizes[0] >= 2 && sizes[1] >= 2 && sizes[2] >= 2 && sizes[3] >= 6 * kStripBytes &&
         sizes[4] >= kDigitStripBytes && total + kItems * (kInstallScreenGap + 3) <= capacity;
    FILE* f = ok ? open_data_file("RESOURCE.000", "rb") : nullptr;
    u64 file_bytes = 0;
    // The five items must lie inside the file, and the read starts at the first one.
    ok = f && file_size(f, &file_bytes) && item_offsets[first] + total <= file_bytes &&
         std::fseek(f, static_cast<long>(item_offsets[first]), SEEK_SET) == 0;
    // The five items are read one after the other from the first one's place.
    u32 offsets[kItems] = {};
    u32 at = 0;
    for (u32 k = 0; ok && k < kItems; ++k) {
        offsets[k] = at;
        ok = std::fread(sprite_pool + at, 1, sizes[k], f) == sizes[k];
        // Kept 4-byte aligned, so the pixel strips can be read as u16.
        at = (at + sizes[k] + kInstallScreenGap + 3) & ~3u;
    }
    if (f) std::fclose(f);
    if (!ok) {
        trace_line("RESOURCE.000: the install screen (items 264-268) cannot be read");
        report_damaged_archive();
        return false;
    }
    install_bar_set = offsets[0];
    install_counter_set = offsets[1];
    install_panel_set = offsets[2];
    install_strips = offsets[3];
    install_digits = offsets[4];
    // The rows of the digit strip may be wider than its ten digits.
    u32 row_bytes = 2 * kInstallDigitHeight;
    // For example, with rows 10 pixels high, 4,000 bytes give rows of 200 pixels. A size that is
    // no whole number of rows, or fewer pixels than the ten digits need, keeps the default width.
    if (sizes[4] % row_bytes == 0 && sizes[4] / row_bytes >= static_cast<u32>(kInstallDigitStripWidth)) {
        install_digit_row_width = sizes[4] / row_bytes;
    } else {
        install_digit_row_width = kInstallDigitStripWidth;
        trace_line("RESOURCE.000: the digit strip (item 268) of %u bytes has no whole rows; rows of %d pixels taken",
                   sizes[4], kInstallDigitStripWidth);
    }
    u16* strips = reinterpret_cast<u16*>(sprite_pool + install_strips);
    u16* digits = reinterpret_cast<u16*>(sprite_pool + install_digits);
    // The byte order of the strips is handled before any 5-5-5 conversion.
    pixels_from_file_order(strips, sizes[3] / 2);
    pixels_from_file_order(digits, sizes[4] / 2);
    if (rgb555) {
        // The first three items are sprite sets and are converted frame by frame; the strips are
        // plain pixels.
        for (u32 k = 0; k < 3; ++k) convert_sprite_set_to_555(sprite_pool, offsets[k], sizes[k]);
        convert_pixels_to_555(strips, sizes[3] / 2);
        convert_pixels_to_555(digits, sizes[4] / 2);
    }
    return true;
}

// Offsets 0, 0: frames are drawn at their own screen position.
void erase_sprite_rect(u32 set, u16 frame) { erase_frame_at(sprite_pool, set, frame, 0, 0); }

void draw_sprite_to_room(u32 set, u16 frame) { draw_frame_at(sprite_pool, set, frame, 0, 0); }

// Blits the frame's box, then presents it at once.
void show_sprite_rect(u32 set, u16 frame) {
    blit_frame_box(set, frame);
    present_frame();
}
