/*
 * Runs the three full-screen sequences shown before play: the logo, the title animation and the
 * main menu. Each shows a 1024 x 600 picture unscrolled and loads its sprite sets and run lists
 * from the main archive into the sprite pool through begin_pool_load and load_pool_item, which
 * check that each item is whole and convert it to 5-5-5 when the display needs that. The title
 * advances one step per 40 ms tick and starts sound streams at fixed steps. The main menu loop
 * pumps frames, maps the cursor through zone_map, which is built by stamping frame 0 of each
 * entry's set, animates and previews the hovered entry and sets room_id on a click. menu_request
 * or a quit skips the logo and the title.
 */
#include "shell/title.h"

#include <cstdio>
#include <cstring>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/pixel_convert.h"
#include "engine/present.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/sound_fades.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "platform/little_endian.h"
#include "platform/platform.h"
#include "scene/bar_icons.h"
#include "scene/busy_icon.h"
#include "scene/character_sprites.h"
#include "scene/cursor.h"
#include "scene/sprites.h"
#include "scene/status_line.h"
#include "shell/menus.h"

u16 menu_state_words[3];

// -1 before the first step; advance_title raises it to 0 on the first 40 ms tick.
i16 title_step = -1;
i16 title_layer2_frame = -1;
i16 title_layer3_frame = -1;
// Whether the layer's rectangle is blitted in redraw_title_animation; layer 3 stays shown once it
// has started.
u8 title_layer2_shown;
u8 title_layer3_shown;
u8 title_redraw;
// The channel-0 entry of the next cue; each cue takes the entry after the last.
u8 title_next_cue = kTitleFirstCueEntry;
u32 title_sets[kTitleLayers] = {kNoBank, kNoBank, kNoBank};

// The room each entry sets into room_id when clicked, in the order of main_menu_labels.
const u16 main_menu_entry_rooms[kMainMenuEntries] = {9000, 1000, 3000, 7000, 2000, 4000, 5000, 5841};
// "\xc4" is A-umlaut in code page 1252.
const char kEpilogueCaption[] = "AM N\xc4"
                                "CHSTEN MORGEN ...";
const char* const main_menu_labels[kMainMenuEntries] = {
    "ZEFARON 2 VON VORN SPIELEN", "KAPITEL 1 SPIELEN", "KAPITEL 2 SPIELEN", "KAPITEL 3 SPIELEN",
    "KAPITEL 4 SPIELEN",          "KAPITEL 5 SPIELEN", "KAPITEL 6 SPIELEN", kEpilogueCaption};

// Chapters reached plus one, at most kMainMenuEntries; zone values at or above it are not entries.
u8 main_menu_entry_count;
u8 main_menu_hovered = kNoMenuEntry;
// The entry whose label is drawn; 127 makes the label be drawn again at the next check.
u8 main_menu_drawn = kNoMenuEntry;
u8 main_menu_frames[kMainMenuEntries];
u16 main_menu_saved_scroll_x, main_menu_saved_scroll_y;
u8 main_menu_preview_playing;
// Offsets into sprite_pool, or kNoBank when an item was left out. Run lists are loaded from entry
// 1 on, so entry 0 never has one.
u32 main_menu_sets[kMainMenuEntries] = {kNoBank, kNoBank, kNoBank, kNoBank, kNoBank, kNoBank, kNoBank, kNoBank};
u32 main_menu_lists[kMainMenuEntries] = {kNoBank, kNoBank, kNoBank, kNoBank, kNoBank, kNoBank, kNoBank, kNoBank};
u32 main_menu_overlay = kNoBank;

// Opened for the options icon or menu_request; it can be replaced, and null skips it.
void (*main_menu_game_menu)() = open_game_menu;

namespace {

constexpr int kViewWidth = 1024;
constexpr int kViewHeight = 600;
constexpr u32 kViewPixels = kViewWidth * kViewHeight;
constexpr u32 kViewBytes = kViewPixels * 2;
// Caps chapters reached so that the entry count stays at 8, the number of labels and rooms.
constexpr u8 kMaxChaptersReached = 7;
constexpr u8 kLabelColour = 10;
constexpr u16 kFadeTicks = 50;
// Counts of quarter seconds: the logo holds 2 s, the title pauses 1.5 s, and its end waits until
// 3.75 s after that same restart, fade included.
constexpr u16 kLogoQuarterSeconds = 8;
constexpr u16 kTitlePauseQuarterSeconds = 6;
constexpr u16 kTitleEndQuarterSeconds = 15;
constexpr i8 kPreviewChannel = 3;
// The top band's options icon.
constexpr int kOptionsIconLeft = 714, kOptionsIconRight = 813;

// Every wait loop checks this, so a quit or a stopped timer ends the wait.
bool can_wait() { return !quit_requested.load() && plat::timer_running(); }

// The three screens show a 1024 x 600 picture unscrolled.
void use_whole_view() {
    room_width = kViewWidth;
    room_height = kViewHeight;
    scroll_x = 0;
    scroll_y = 0;
}

void clear_view_picture() {
    if (room_view_picture) std::memset(room_view_picture, 0, kViewBytes);
}

// A 1024 x 600 picture item into background_pixels (in the display's
// layout) and room_view_picture. One that is missing or short is traced and
// shown black; bytes past the picture are not read.
void load_view_picture(FILE* f, u32 item) {
    // Pixels are read only up to kViewBytes and converted to 5-5-5 before the copy, so both
    // buffers hold the display's layout.
    if (!background_pixels || !room_view_picture) return;
    u32 size = item < item_count ? item_sizes[item] : 0;
    bool ok = f && size >= kViewBytes && read_item_pixels(f, item, background_pixels, kBackgroundBytes, kViewBytes);
    if (ok) {
        if (rgb555) convert_pixels_to_555(background_pixels, kViewPixels);
    } else {
        std::memset(background_pixels, 0, kViewBytes);
        trace_line("RESOURCE.000: the picture (item %u, %u bytes) cannot be read; shown black", item, size);
    }
    std::memcpy(room_view_picture, background_pixels, kViewBytes);
}

// Whether the bytes hold a whole sprite set: its frame headers and every
// run of every frame lie inside them.
bool whole_sprite_set(const u8* data, u32 size) {
    // Layout checked: a u16 frame count; 14-byte frame headers, each with a u32 run offset at +0,
    // counted from the end of the headers, and a u16 run count at +12; then runs of a 6-byte head,
    // whose byte 5 is a count and whose byte 4 gives 3 bytes per counted element when it is 1,
    // else 2. Two frames put the runs at 30, and a run of count 10 with byte 4 = 1 takes 36 bytes.
    // u64 keeps the sums from wrapping.
    le::Reader r(data, size);
    if (size < 2) return false;
    u32 frames = r.u16_at(0);
    u64 runs_start = 2 + 14ull * frames;
    if (runs_start > size) return false;
    for (u32 i = 0; i < frames; ++i) {
        u64 header = 2 + 14ull * i;
        u64 p = runs_start + r.u32_at(header);
        u32 runs = r.u16_at(header + 12);
        for (u32 k = 0; k < runs; ++k) {
            if (p + 6 > size) return false;
            u32 count = data[p + 5];
            p += 6 + static_cast<u64>(count) * (data[p + 4] == 1 ? 3 : 2);
            if (p > size) return false;
        }
    }
    return true;
}

// The same for a run list.
bool whole_run_list(const u8* data, u32 size) {
    // Here each run has a 7-byte head with a u16 count at +5: count 4 with byte 4 = 2 takes 7 + 8
    // = 15 bytes.
    if (size < 2) return false;
    le::Reader r(data, size);
    u32 runs = r.u16_at(0);
    u64 p = 2;
    for (u32 k = 0; k < runs; ++k) {
        if (p + 7 > size) return false;
        u32 count = r.u16_at(p + 5);
        p += 7 + static_cast<u64>(count) * (data[p + 4] == 1 ? 3 : 2);
        if (p > size) return false;
    }
    return true;
}

enum class PoolItem : u8 { SpriteSet, RunList };

// Items placed one after another in the sprite pool from its start, each
// read at its own offset.
struct PoolLoad {
    // Without a pool, pool stays null and capacity 0, so every item fails the fit check and is
    // left out.
    u8* pool = nullptr;
    u32 capacity = 0;
    u32 at = 0;
};

PoolLoad begin_pool_load() {
    // Before any room the pool starts behind the largest pair of walking sets.
    if (!sprite_pool && engine_pool_base) sprite_pool = engine_pool_base + 2 * kSecondWalkingSetOffset;
    PoolLoad p;
    const u8* limit = engine_pool_base ? engine_pool_base + kSpritePoolLimitOffset : nullptr;
    if (sprite_pool && limit && sprite_pool < limit) {
        p.pool = sprite_pool;
        p.capacity = static_cast<u32>(limit - sprite_pool);
    }
    return p;
}

// Reads one item into the pool; its offset there, or kNoBank (traced) when
// it is missing, does not fit the pool's room left, cannot be read or is not
// whole. The screens draw without what was refused.
u32 load_pool_item(FILE* f, PoolLoad& p, u32 item, PoolItem kind) {
    u32 size = item < item_count ? item_sizes[item] : 0;
    const char* why = nullptr;
    if (size == 0) {
        why = "is missing";
    } else if (p.at > p.capacity || size > p.capacity - p.at) {
        trace_line("RESOURCE.000: item %u (%u bytes) does not fit the sprite pool (%u bytes left); left out", item,
                   size, p.at > p.capacity ? 0u : p.capacity - p.at);
        return kNoBank;
    } else if (!f || !read_item_bytes(f, item, p.pool + p.at, p.capacity - p.at, size)) {
        why = "cannot be read";
    } else if (kind == PoolItem::SpriteSet ? !whole_sprite_set(p.pool + p.at, size)
                                           : !whole_run_list(p.pool + p.at, size)) {
        why = kind == PoolItem::SpriteSet ? "is not a whole sprite set" : "is not a whole run list";
    }
    if (why) {
        trace_line("RESOURCE.000: item %u %s; left out", item, why);
        return kNoBank;
    }
    // Conversion runs only on an item that passed the whole check.
    if (rgb555) {
        if (kind == PoolItem::SpriteSet)
            convert_sprite_set_to_555(p.pool, p.at, size);
        else
            convert_run_list_to_555(p.at, size);
    }
    u32 offset = p.at;
    // The next item starts on a 4-byte boundary: at 0 with size 10, the next offset is 12.
    p.at = (p.at + size + 3) & ~3u;
    return offset;
}

// --- title ------------------------------------------------------------------------

void start_title_sound(i8 channel, u32 entry, f32 volume, bool start) {
    // The stream is opened and its volume set now; when start is false, it waits for a later
    // start_sound_stream on that channel.
    open_sound_stream_g(channel, entry);
    set_sound_stream_volume(channel, volume, 0.5f);
    if (start) start_sound_stream(channel, 1);
}

void fade_title_sound(i8 channel, u32 ms) {
    f32 volume;
    {
        // The current volume is read under sound_mutex, the lock taken around sound_stream_volume,
        // and the fade runs from it down to 0 over ms milliseconds.
        SoundLock lock(sound_mutex);
        volume = sound_stream_volume[channel];
    }
    fade_sound_stream(channel, volume, 0.0f, ms, 1);
}

// One 40 ms step of the title.
void advance_title() {
    // Cues on channel 0 start at steps 23, 45, 89 and 132. Layer 2 advances and shows on steps
    // 14-149, frames 0 to 135; layer 3 starts at step 150 and keeps advancing; channel 2, opened
    // earlier, starts at step 156.
    ++title_step;
    if (title_step == 23 || title_step == 45 || title_step == 89 || title_step == 132) {
        start_title_sound(0, title_next_cue, 1.0f, true);
        ++title_next_cue;
    }
    if (title_step >= 14 && title_step <= 149) {
        ++title_layer2_frame;
        title_layer2_shown = 1;
    } else {
        title_layer2_shown = 0;
    }
    if (title_step == 156) start_sound_stream(2, 1);
    if (title_step >= 150) {
        ++title_layer3_frame;
        title_layer3_shown = 1;
    }
    title_redraw = 1;
    redraw_title_animation();
}

// --- main menu --------------------------------------------------------------------

void stop_preview() {
    if (!main_menu_preview_playing) return;
    close_music_stream(kPreviewChannel);
    main_menu_preview_playing = 0;
}

u8 hovered_entry() {
    // The map covers cursor rows 84-683, so cursor (10, 84) reads byte 10. Fill values and entries
    // beyond the count give kNoMenuEntry.
    if (cursor_y < 84 || cursor_y > 683 || cursor_x >= kViewWidth || !zone_map) return kNoMenuEntry;
    u8 value = zone_map[(cursor_y - 84) * kViewWidth + cursor_x];
    return value < main_menu_entry_count ? value : kNoMenuEntry;
}

void trace_hover(u8 entry) {
    if (entry < kMainMenuEntries)
        trace_line("main menu hover %u \"%s\"", entry, plat::cp1252_to_utf8(main_menu_labels[entry]).c_str());
    else
        trace_line("main menu hover %u", entry);
}

// Every pixel under a run of frame 0 of the set becomes `value`, cut to the
// 1024 x 600 map.
void stamp_entry(u32 bank, u8 value) {
    // Frame 0's header lies at bytes 2-15, with its run offset at 2 and its run count at 14. Each
    // run's x and y are at +0 and +2 and its count at +5. A run starting outside the map is
    // skipped and one past the right edge is cut: x 1000 with count 40 fills 24 bytes.
    u32 bytes = sprite_data_bytes(sprite_pool, bank);
    if (bytes < 2) return;
    const u8* set = sprite_pool + bank;
    le::Reader r(set, bytes);
    u32 frames = r.u16_at(0);
    if (frames == 0 || 16 > bytes) return;
    u64 p = 2 + 14ull * frames + r.u32_at(2);
    u32 runs = r.u16_at(14);
    for (u32 k = 0; k < runs; ++k) {
        if (p + 6 > bytes) return;
        int x = r.u16_at(p), y = r.u16_at(p + 2);
        u32 count = r.u8_at(p + 5);
        p += 6 + static_cast<u64>(count) * (r.u8_at(p + 4) == 1 ? 3 : 2);
        if (y >= kViewHeight || x >= kViewWidth) continue;
        int n = x + static_cast<int>(count) > kViewWidth ? kViewWidth - x : static_cast<int>(count);
        std::memset(zone_map + y * kViewWidth + x, value, static_cast<size_t>(n));
    }
}

}  // namespace

// --- logo -------------------------------------------------------------------------

void show_logo_screen() {
    trace_line("logo start");
    use_whole_view();
    FILE* f = open_main_archive();
    load_view_picture(f, kItemLogo);
    if (f) std::fclose(f);
    clear_back_buffer(1);
    black_out();
    blit_view();
    present_frame();
    fade_in(kFadeTicks);
    // The quarter-second count restarts once fade_in returns, so the logo's time is counted after
    // the fade.
    restart_quarter_seconds();
    while (quarter_second_count.load() < kLogoQuarterSeconds && !menu_request && can_wait()) pump_frame();
    // A closed window ends it as Esc does.
    if (menu_request || quit_requested.load()) {
        menu_request = 0;
        clear_back_buffer(1);
        clear_view_picture();
        trace_line("logo skipped");
        return;
    }
    fade_out(kFadeTicks);
    clear_back_buffer(1);
    clear_view_picture();
    restore_gamma();
    trace_line("logo end");
}

// --- title --------------------------------------------------------------------------

void redraw_title_animation() {
    // All three layers are erased before any is drawn, so an old frame of a hidden layer does not
    // stay on screen; layer 1 shows frame 0 before the first step.
    for (u32 set : title_sets) erase_frame(sprite_pool, set, 0);
    draw_frame(sprite_pool, title_sets[0], static_cast<u16>(title_step < 0 ? 0 : title_step));
    if (title_layer2_frame >= 0) draw_frame(sprite_pool, title_sets[1], static_cast<u16>(title_layer2_frame));
    if (title_layer3_frame >= 0) draw_frame(sprite_pool, title_sets[2], static_cast<u16>(title_layer3_frame));
    // Layer 1 is always blitted; the other two only while shown.
    blit_frame_rect(sprite_pool, title_sets[0], 0);
    if (title_layer2_shown) blit_frame_rect(sprite_pool, title_sets[1], 0);
    if (title_layer3_shown) blit_frame_rect(sprite_pool, title_sets[2], 0);
    present_frame();
    title_redraw = 0;
}

void play_title_animation() {
    trace_line("title start");
    FILE* f = open_main_archive();
    PoolLoad pool = begin_pool_load();
    for (int k = 0; k < kTitleLayers; ++k)
        title_sets[k] = load_pool_item(f, pool, kItemTitleSets + static_cast<u32>(k), PoolItem::SpriteSet);
    if (f) std::fclose(f);
    use_whole_view();
    if (background_pixels) std::memset(background_pixels, 0, kViewBytes);
    clear_view_picture();
    clear_back_buffer(1);

    // Channel 3 plays the music at 0.6 at once; channels 1 and 2 are opened silent and started
    // later.
    start_title_sound(3, kTitleMusicEntry, 0.6f, true);
    start_title_sound(1, kTitleClosingEntry, 1.0f, false);
    start_title_sound(2, kTitleLayer3Entry, 1.0f, false);

    // Resets every title variable, so a second run starts again from step -1 and the first cue.
    title_step = title_layer2_frame = title_layer3_frame = -1;
    title_layer2_shown = title_layer3_shown = title_redraw = 0;
    title_next_cue = kTitleFirstCueEntry;
    bool skipped = false;
    // Steps 0 to 173: one a frame of the first layer.
    while (title_step + 1 < kTitleSteps && can_wait()) {
        if (menu_request) {
            skipped = true;
            break;
        }
        // Without a pending 40 ms tick the loop only pumps frames, so each step waits for its own
        // tick.
        if (!take_tick(tick_flag_40ms_a)) {
            pump_frame();
            continue;
        }
        advance_title();
        // menu_request is tested again after the step, so a request seen while drawing ends the
        // title without waiting for another tick.
        if (menu_request) {
            skipped = true;
            break;
        }
    }
    if (skipped || quit_requested.load()) {
        menu_request = 0;
        clear_back_buffer(1);
        clear_view_picture();
        trace_line("title skipped");
    } else {
        restart_quarter_seconds();
        while (quarter_second_count.load() < kTitlePauseQuarterSeconds && can_wait()) pump_frame();
        fade_out(kFadeTicks);
        clear_back_buffer(1);
        clear_view_picture();
        restore_gamma();
        // Channel 1 starts only after the fade-out; the wait below continues on the same
        // quarter-second count.
        start_sound_stream(1, 1);
        while (quarter_second_count.load() < kTitleEndQuarterSeconds && can_wait()) pump_frame();
        trace_line("title end");
    }
    // The four channels fade whether the title ended or was skipped: the music over 1 s, the
    // channel-1 stream over 4 s.
    fade_title_sound(3, 1000);
    fade_title_sound(0, 200);
    fade_title_sound(1, 4000);
    fade_title_sound(2, 200);
}

// --- main menu ----------------------------------------------------------------------

void load_main_menu_graphics() {
    // c is the highest entry, 0 to 7; it picks the picture and how many sets and run lists are
    // loaded.
    u8 c = main_menu_entry_count ? static_cast<u8>(main_menu_entry_count - 1) : 0;
    if (c > kMaxChaptersReached) c = kMaxChaptersReached;
    use_whole_view();
    FILE* f = open_main_archive();
    load_view_picture(f, kItemMainMenuPictures + c);
    PoolLoad pool = begin_pool_load();
    // Everything is reset to kNoBank first, so entries past c draw nothing.
    for (int i = 0; i < kMainMenuEntries; ++i) main_menu_sets[i] = main_menu_lists[i] = kNoBank;
    main_menu_overlay = kNoBank;
    for (u32 i = 0; i <= c; ++i)
        main_menu_sets[i] = load_pool_item(f, pool, kItemMainMenuEntrySets + i, PoolItem::SpriteSet);
    for (u32 i = 1; i <= c; ++i)
        main_menu_lists[i] = load_pool_item(f, pool, kItemMainMenuRunLists + i, PoolItem::RunList);
    main_menu_overlay = load_pool_item(f, pool, kItemMainMenuOverlay, PoolItem::RunList);
    if (f) std::fclose(f);
}

void build_main_menu_hit_map() {
    if (!zone_map) return;
    // Later entries are stamped over earlier ones where their frames overlap.
    std::memset(zone_map, kNoMenuEntry, kViewPixels);
    for (u8 i = 0; i < main_menu_entry_count && i < kMainMenuEntries; ++i) stamp_entry(main_menu_sets[i], i);
}

void draw_main_menu_label(u8 entry) {
    // Any value past the labels, kNoMenuEntry included, draws empty_text.
    const char* text = entry < kMainMenuEntries ? main_menu_labels[entry] : empty_text;
    draw_text_line(512, 0, kLabelColour, text, 1, 255, 0, 0, 0, 0, 0);
}

u8 animate_main_menu() {
    // Works only on an 80 ms tick and returns 1 then, telling the caller to blit and present.
    if (!take_tick(tick_flag_80ms_c)) return 0;
    if (room_view_picture && background_pixels) std::memcpy(room_view_picture, background_pixels, kViewBytes);
    for (u8 i = 0; i < main_menu_entry_count && i < kMainMenuEntries; ++i) {
        // Only the hovered entry advances, wrapping at kMainMenuFrames; the others keep the frame
        // they reached.
        if (i == main_menu_hovered && ++main_menu_frames[i] >= kMainMenuFrames) main_menu_frames[i] = 0;
        if (i != 0) draw_run_list(main_menu_lists[i]);
        draw_frame(sprite_pool, main_menu_sets[i], main_menu_frames[i]);
    }
    draw_run_list(main_menu_overlay);
    return 1;
}

void run_main_menu() {
    u8 c = chapters_reached;
    // chapters_reached 0 skips the menu and sets kRoomNewGame.
    if (c == 0) {
        // A first game starts without the menu.
        room_id = kRoomNewGame;
        return;
    }
    if (c > kMaxChaptersReached) {
        trace_line("main menu: chapters reached %u taken as %u", c, kMaxChaptersReached);
        c = kMaxChaptersReached;
    }
    main_menu_entry_count = static_cast<u8>(c + 1);
    main_menu_running = 1;
    show_busy_icon();
    // The scroll is saved because use_whole_view sets it to 0; it is restored on the way out
    // unless chapter_check_flag is set.
    main_menu_saved_scroll_x = static_cast<u16>(scroll_x);
    main_menu_saved_scroll_y = static_cast<u16>(scroll_y);
    load_main_menu_graphics();
    hide_busy_icon();
    clear_back_buffer(1);
    black_out();
    build_main_menu_hit_map();
    draw_run_list(main_menu_overlay);
    blit_view();
    present_frame();
    fade_in(kFadeTicks);
    std::memset(main_menu_frames, 0, sizeof main_menu_frames);
    main_menu_hovered = main_menu_drawn = kNoMenuEntry;
    main_menu_preview_playing = 0;
    show_cursor();
    trace_line("main menu %u", c);

    u8 traced = kNoMenuEntry;
    for (;;) {
        pump_frame();
        if (quit_requested.load()) {
            stop_preview();
            break;
        }
        // While the app is inactive, the loop only pumps frames.
        if (!app_active.load()) continue;
        main_menu_hovered = hovered_entry();
        const u8 drawn_before = main_menu_drawn;
        // While the options status text is shown over the picture, main_menu_drawn becomes 127 so
        // that the label is drawn again; drawn_before keeps the preview from stopping for that
        // redraw.
        if (cursor_y >= 84 && cursor_y <= 683 && std::strcmp(status_text, "OPTIONEN") == 0) main_menu_drawn = 127;
        if (main_menu_hovered != traced) {
            traced = main_menu_hovered;
            trace_hover(traced);
        }
        if (main_menu_hovered != main_menu_drawn) {
            draw_main_menu_label(main_menu_hovered);
            // A label drawn again over the button's text keeps its tune playing.
            if (main_menu_hovered != drawn_before) stop_preview();
            main_menu_drawn = main_menu_hovered;
        }
        if (main_menu_hovered != kNoMenuEntry) {
            if (animate_main_menu()) {
                blit_view();
                present_frame();
            }
            if (!main_menu_preview_playing) {
                // The preview plays kMainMenuPreviewEntry plus the hovered entry on channel 3,
                // started once per hover.
                open_music_stream_g(kPreviewChannel, kMainMenuPreviewEntry + main_menu_hovered);
                start_music_stream(kPreviewChannel, 1, 0.6f, 0.6f, 0);
                main_menu_preview_playing = 1;
            }
        } else {
            stop_preview();
        }
        // The click and Enter latches are cleared on every pass, so a click away from the entries
        // and the options icon is dropped.
        bool click = left_click_latch || enter_latch;
        if (click) left_click_latch = enter_latch = 0;
        if (click && main_menu_hovered != kNoMenuEntry) {
            room_id = main_menu_entry_rooms[main_menu_hovered];
            trace_line("main menu choice %u %u", main_menu_hovered, room_id);
            stop_preview();
            hide_cursor();
            break;
        }
        // The options icon lies in the band above row 84, at x 714-813.
        bool on_options = cursor_y < 84 && cursor_x >= kOptionsIconLeft && cursor_x <= kOptionsIconRight;
        if ((click && on_options) || menu_request) {
            menu_request = 0;
            stop_preview();
            hide_cursor();
            if (main_menu_game_menu) main_menu_game_menu();
            // After the game menu, a quit room, chapter_check_flag or a quit request ends the main
            // menu; otherwise the hit map, view, label and cursor are set up again.
            if (room_id == kRoomQuit || chapter_check_flag || quit_requested.load()) break;
            build_main_menu_hit_map();
            blit_view();
            present_frame();
            draw_main_menu_label(main_menu_hovered);
            show_cursor();
        }
        // The right click has no use here and is cleared on each pass.
        right_click_latch = 0;
        char shown[kStatusTextBytes];
        std::memcpy(shown, status_text, sizeof shown);
        animate_bar_icons(0, 0, 1);
        // The buttons share the label's text row: when they empty or change
        // the line over the picture, the label is drawn again.
        if (cursor_y >= 84 && cursor_y <= 683 && std::memcmp(shown, status_text, sizeof shown) != 0)
            draw_main_menu_label(main_menu_hovered);
    }

    // With chapter_check_flag set, the exit skips the fade and the scroll restore and only clears
    // the picture.
    if (!chapter_check_flag) {
        draw_main_menu_label(kNoMenuEntry);
        fade_out(kFadeTicks);
        clear_back_buffer(1);
        clear_view_picture();
        restore_gamma();
        scroll_x = static_cast<i16>(main_menu_saved_scroll_x);
        scroll_y = static_cast<i16>(main_menu_saved_scroll_y);
    } else {
        clear_view_picture();
    }
    // All input latches and menu_request are cleared, so nothing carries over to the next screen.
    left_click_latch = right_click_latch = enter_latch = 0;
    menu_request = 0;
    main_menu_running = 0;
}
