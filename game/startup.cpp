/*
 * Runs the program from window creation to exit. game_main installs the hooks, brings up the
 * engine, starts the timer, plays the intro unless a start room or save was given, and then drives
 * run_room_loop. Each room_loop_pass dispatches on room_id to a chapter start, a built-in scene or
 * a room main, and the code it calls sets room_id for the next pass. Value 255 (kRoomQuit) or a
 * quit request ends the loop. stop_everything unwinds the start-up steps on every exit after the
 * window exists.
 */
#include "game/startup.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/dxversion.h"
#include "engine/errors.h"
#include "engine/files.h"
#include "engine/game_state.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/room_ids.h"
#include "game/rooms.h"
#include "game/save_setup.h"
#include "game/script_hooks.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "game/archive_pictures.h"
#include "game/chapter_data.h"
#include "interludes/interludes.h"
#include "platform/platform.h"
#include "scene/character_sprites.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/inventory.h"
#include "scene/phrases.h"
#include "scene/player_draw.h"
#include "scene/pointer_drawing.h"
#include "scene/sprites.h"
#include "scene/text_tables.h"
#include "shell/chapter_start.h"
#include "shell/menus.h"
#include "shell/saves.h"
#include "shell/title.h"

// Copied from the command line and read by engine_startup (the seed) and game_main (start room,
// resume, load).
u32 random_seed_option;
bool random_seed_given;
bool start_room_given;
u16 start_room_option;
bool start_room_resume;
u16 load_save_option;

namespace {

// The chapter starts: each builds its chapter's new-game state and leads to
// its first room.
struct ChapterStart {
    // id is the room id the loop dispatches on, chapter indexes chapter_starts and
    // prepare_chapter_data, and first_room becomes room_id after the start function runs.
    u16 id;
    u8 chapter;
    u16 first_room;
};
// For example, when room_id is kRoomChapterCStart, chapter 2's data is prepared, chapter_starts[2]
// runs and room_id becomes 9030. A new game and chapter A's start both prepare chapter 1 but lead
// to different rooms.
const ChapterStart chapter_start_ids[] = {
    {kRoomNewGame, 1, 9020},       {kRoomChapterAStart, 1, 1100}, {kRoomChapterCStart, 2, 9030},
    {kRoomChapterGStart, 3, 9040}, {kRoomChapterBStart, 4, 9050}, {kRoomChapterDStart, 5, 4120},
    {kRoomChapterEStart, 6, 5010}};

// Set only after engine memory is allocated, so engine_shutdown skips a start-up that failed
// earlier, and a second call is a no-op.
bool engine_up = false;

// Gives back what start-up took, in every exit path: the timer first, so it
// never runs over freed state.
void stop_everything() {
    plat::stop_timer();
    engine_shutdown();
    plat::destroy_window();
}

// Runs a room's main, marked as running for the input script's idle test.
void run_room_main(RoomMainId room) {
    room_main_running = 1;
    room_mains[room]();
    room_main_running = 0;
}

// Used for failures after the timer may be running, which is why it goes through stop_everything
// rather than engine_shutdown alone.
int fail_start(u8 code) {
    show_error_message(code);
    stop_everything();
    return 1;
}

}  // namespace

// The first byte of RESOURCE.000 is the install type. A missing or empty file leaves install_type
// untouched, and engine_startup refuses a value of 0.
void read_install_type() {
    FILE* f = open_data_file("RESOURCE.000", "rb");
    if (!f) return;
    int c = std::fgetc(f);
    if (c != EOF) install_type = static_cast<u8>(c);
    std::fclose(f);
}

void build_sin_cos_tables() {
    // The angle is single precision; its sine and cosine are taken in double
    // precision and rounded once into the table, which gives the correctly
    // rounded value (the single-precision functions miss it at a few degrees).
    for (int d = 0; d < 360; ++d) {
        f32 angle = static_cast<f32>(d) * 0.017453292f;
        cos_table[d] = static_cast<f32>(std::cos(static_cast<double>(angle)));
        sin_table[d] = static_cast<f32>(std::sin(static_cast<double>(angle)));
    }
    // The rounded angle is not exact, so these entries come out as tiny nonzero values and are
    // forced to exactly 0.
    cos_table[90] = 0.0f;
    cos_table[270] = 0.0f;
    sin_table[180] = 0.0f;
}

namespace {
// Integer division rounded half up, as the grey table wants it.
u32 div_round(u32 value, u32 divisor) { return (value * 2 + divisor) / (divisor * 2); }
}  // namespace

// Fills one entry per possible 16-bit pixel. In the 565 layout the 6-bit green is halved onto the
// 5-bit scale. For white that means red 31, green 63 becomes 32, blue 31, and the grey is
// (94*2+3)/6 = 31.
void build_grey_table() {
    for (u32 v = 0; v < 65536; ++v) {
        u32 blue = v & 31;
        u32 red = (v & red_mask) >> red_shift;
        u32 green = (v >> 5) & (green_mask >> 5);
        if (!rgb555) green = div_round(green, 2);
        grey_table[v] = static_cast<u8>(div_round(red + green + blue, 3));
    }
}

int engine_startup() {
    u32 packed = 0;
    char text[16];
    // A packed version under 9*65536 is refused, as is any status other than kVersionOk.
    if (get_directx_version(&packed, text, sizeof text) != kVersionOk || packed < 9u * 65536u) {
        show_error_message(kErrorGraphicsTooOld);
        return 0;
    }
    display_ready = 0;
    read_install_type();
    if (install_type == 0) {
        show_error_message(kErrorInstallation);
        return 0;
    }
    // A given seed makes runs repeatable, which headless scripts and traces rely on.
    game_srand(random_seed_given ? random_seed_option : static_cast<u32>(std::time(nullptr)));
    frame_dirty = 0;
    if (!allocate_engine_memory()) {
        show_error_message(kErrorOutOfMemory);
        return 0;
    }
    // From here on, each failure path calls engine_shutdown to give back what was taken. Earlier
    // failures had nothing to release.
    engine_up = true;
    if (!read_archive_head()) {
        engine_shutdown();
        return 0;
    }
    u32 display = init_display();
    if (display != 0) {
        show_error_message(display == kDisplayNoAdapter ? kErrorDisplayNotConfigured : kErrorDisplaySetup);
        engine_shutdown();
        return 0;
    }
    build_blend_tables();
    brightness_offset = brightness_offset_for(brightness_setting);
    apply_brightness();
    load_busy_icon_sheet();
    busy_icon_on.store(0);
    busy_icon_reverse.store(0);
    load_panel_sheet();
    start_sound();
    load_chapter_pictures(1);
    if (archive_damaged) {
        // Error 9 was shown by the reader.
        engine_shutdown();
        return 0;
    }
    read_save_index();
    // Also sets last_sprite_set to 255, the same value the loop assigns before every chapter
    // preparation.
    loaded_outfit = loaded_variant = loaded_sprite_mode = last_sprite_set = 255;
    build_sin_cos_tables();
    build_grey_table();
    return 1;
}

void engine_shutdown() {
    if (!engine_up) return;
    engine_up = false;
    release_display();
    stop_sound();
    close_lipsync_file();
    free_engine_memory();
}

// Resets per-room state and then dispatches once on room_id. Whatever it runs leaves the next
// room_id behind.
void room_loop_pass() {
    trace_line("room %u", room_id);
    idle_seconds.store(0);
    clear_back_buffer(1);

    // Cleared so that a room starts with no lights, hotspot data or names left over from the
    // previous one.
    std::memset(light_tints, 0, sizeof light_tints);
    std::memset(zone_shadow_colours, 0, sizeof zone_shadow_colours);
    std::memset(hotspot_verb, 0, sizeof hotspot_verb);
    std::memset(hotspot_label_mode, 0, sizeof hotspot_label_mode);
    std::memset(hotspot_exit_direction, 0, sizeof hotspot_exit_direction);
    std::memset(hotspot_quick_exit, 0, sizeof hotspot_quick_exit);
    std::memset(hotspot_facing, 0, sizeof hotspot_facing);
    std::memset(hotspot_walk_points, 0, sizeof hotspot_walk_points);
    std::memset(hotspot_face_points, 0, sizeof hotspot_face_points);
    std::memset(hotspot_actions, 0, sizeof hotspot_actions);
    std::memset(item_hotspot_actions, 0, sizeof item_hotspot_actions);
    std::memset(hotspot_names, 0, sizeof hotspot_names);

    // Input latches and requests are dropped so a click or key from the previous room cannot
    // trigger anything in the new one.
    left_click_latch = right_click_latch = quick_exit_request = enter_latch = menu_request = 0;
    tab_latch = options_request = inventory_request = 0;
    help_scene_running = 0;
    help_request = 0;
    menu_shown = 0;
    inventory_shown = 0;
    space_latch = 0;
    pause_on = 0;
    sound_paused = 0;

    // The chapter comes from the thousands digit (for example, 3020 uses chapter_of_thousands[3]).
    // The % 10 keeps the index in 0-9 for any u16.
    if (chapter_check_flag) {
        u8 chapter = chapter_of_thousands[room_id / 1000 % 10];
        if (loaded_chapter != chapter) {
            u8 ready;
            do {
                chapter_check_flag = 0;
                ready = prepare_chapter_data(chapter);
                last_sprite_set = 255;
                // A game loaded from the menu meanwhile names its own chapter.
                chapter = chapter_of_thousands[room_id / 1000 % 10];
            } while (chapter_check_flag);
            if (!ready) {
                // Not entered: room_id says what comes next (the main menu
                // after a failure, 255 after quitting).
                pump_frame_nowait();
                return;
            }
            // Restored so that the room itself still sees its entry as coming from a loaded game.
            chapter_check_flag = 1;
        }
    }

    for (const ChapterStart& start : chapter_start_ids) {
        if (room_id != start.id) continue;
        // A loaded game that names a chapter start simply starts that chapter.
        chapter_check_flag = 0;
        last_sprite_set = 255;
        if (!prepare_chapter_data(start.chapter) || room_id == kRoomQuit) {
            pump_frame_nowait();
            return;
        }
        // A null start function is skipped, but the chapter is still recorded as loaded and the
        // loop moves on to its first room.
        if (chapter_starts[start.chapter]) chapter_starts[start.chapter]();
        loaded_chapter = start.chapter;
        room_id = start.first_room;
        pump_frame_nowait();
        return;
    }

    switch (room_id) {
        case kRoomMainMenu:
            if (main_menu) main_menu();
            else room_id = kRoomQuit;
            break;
        case kRoomClosingVideo:
            cutscene_running = 1;
            skip_flag = 0;
            open_video_i11();
            play_video_i11();
            close_video_i11();
            cutscene_running = 0;
            skip_flag = 0;
            room_id = kRoomMainMenu;
            break;
        case kRoomEnding:
            // With no room main for the ending, the game ends instead. The chapter is recorded as
            // reached only after the ending room returns.
            if (!room_mains[ROOM_H04]) {
                room_id = kRoomQuit;
                break;
            }
            run_room_main(ROOM_H04);
            record_chapter_reached(7);
            break;
        case kRoomEndingReplay:
            // A failure leads to the main menu; a window closed at the end panel ends the game.
            if (!prepare_chapter_data(6) || room_id == kRoomQuit) break;
            if (!room_mains[ROOM_H04]) {
                room_id = kRoomQuit;
                break;
            }
            run_room_main(ROOM_H04);
            break;
        default: {
            RoomMainId room;
            // An id no range lists, or one whose room main is null, ends the loop.
            if (room_main_for_id(room_id, &room) && room_mains[room])
                run_room_main(room);
            else
                room_id = kRoomQuit;
            break;
        }
    }
    // Keep messages flowing even through passes that run nothing that pumps.
    pump_frame_nowait();
}

// Accepts exactly the ids room_loop_pass can dispatch, so a --start-room value it accepts never
// falls into the default branch's quit.
bool start_room_listed(u16 id) {
    for (const ChapterStart& start : chapter_start_ids)
        if (start.id == id) return true;
    RoomMainId room;
    return id == kRoomMainMenu || id == kRoomClosingVideo || id == kRoomEnding || id == kRoomEndingReplay ||
           room_main_for_id(id, &room);
}

// The four interlude ids are mapped explicitly because their thousands digit is shared. For
// example, 9040 gives 3 (chapter G's start leads there), while 5030 gives chapter_of_thousands[5].
u8 chapter_of_start_room(u16 id) {
    switch (id) {
        case 9010:
        case 9020:
            return 1;
        case 9030:
            return 2;
        case 9040:
            return 3;
        case 9050:
            return 4;
        default:
            return chapter_of_thousands[id / 1000 % 10];
    }
}

void enter_start_room(u16 id) {
    trace_line("start-room %u", id);
    room_id = id;
    // The main menu and chapter starts are dispatched by room_loop_pass itself, so only room_id is
    // set.
    if (id == kRoomMainMenu) return;
    for (const ChapterStart& start : chapter_start_ids)
        if (start.id == id) return;
    // room_id is the room already, not a chapter start: preparing records no
    // chapter as reached.
    u8 chapter = chapter_of_start_room(id);
    last_sprite_set = 255;
    if (!prepare_chapter_data(chapter) || room_id == kRoomQuit) return;
    if (chapter_starts[chapter]) chapter_starts[chapter]();
    loaded_chapter = chapter;
    // A start that ended the game (the window closed) is not overruled.
    if (room_id != kRoomQuit && !quit_requested.load()) {
        // Restored because the chapter start has set room_id to its own first room.
        room_id = id;
        if (start_room_resume) chapter_check_flag = 1;
    }
}

void load_start_save(u16 n) {
    // The n >= 1 test keeps n = 0 from wrapping to index 65535. The save list index is 0-based.
    if (n >= 1 && load_game(static_cast<u16>(n - 1))) {
        chapter_check_flag = 1;
        return;
    }
    std::fprintf(stderr, "zefaron2: --load %u: %s\n", n, load_refusal);
    room_id = kRoomMainMenu;
}

void run_room_loop() {
    // The inner loop ends on quit or when a pending load needs the loop to restart. The outer loop
    // then resumes the saved room and runs again.
    for (;;) {
        while (room_id != kRoomQuit && !quit_requested.load()) room_loop_pass();
        clear_back_buffer(1);
        if (!load_pending || quit_requested.load()) return;
        room_id = loaded_room_id;
        resume_loaded_game();
        load_pending = 0;
    }
}

int game_main() {
    // Both run before engine_startup, because engine start-up reads the save index, which needs
    // the save tables in place.
    install_script_hooks();
    install_save_tables();
    chapter_pictures_loader = load_chapter_pictures;
    panel_pictures_loader = load_panel_pictures;
    app_active.store(1);
    // Nothing has been taken yet, so no cleanup is needed.
    if (!plat::create_window("Zefaron2")) return 1;
    plat::show_system_pointer(false);
    reset_pointer_drawing_state();
    if (!engine_startup()) {
        stop_everything();
        return 1;
    }
    // The pointer starts at 512,384 in both its real and drawn positions, so the first frame draws
    // it where the system pointer is.
    cursor_x = cursor_y = drawn_cursor_x = drawn_cursor_y = 0;
    cursor_x = 512;
    cursor_y = 384;
    drawn_cursor_x = 512;
    drawn_cursor_y = 384;
    hidden_cursor_x = 512;
    hidden_cursor_y = 384;
    set_cursor_pos(512, 384);
    reset_timer_counters();
    // From here on, failures stop the timer before anything else is freed.
    if (!plat::start_timer(timer_callback)) return fail_start(kErrorTimerResources);
    // A missing or damaged phrase table leaves the game nothing to say.
    if (!load_phrase_table()) return fail_start(kErrorInstallation);
    scroll_x = 0;
    scroll_y = 0;
    reset_help_scene_memory();
    cursor_mode = 0;
    cutscene_running = 0;
    skip_flag = 0;
    // The intro is skipped whenever the player starts somewhere specific.
    if (!start_room_given && !load_save_option) {
        play_startup_video();
        show_logo_screen();
        play_title_animation();
    }
    room_id = kRoomNewGame;
    load_pointer_sheet_a();
    // A quit during the intro wins over everything else. Otherwise --start-room takes precedence
    // over --load, and with neither option the loop begins at a new game.
    if (quit_requested.load())
        room_id = kRoomQuit;
    else if (start_room_given)
        enter_start_room(start_room_option);
    else if (load_save_option)
        load_start_save(load_save_option);
    run_room_loop();
    stop_everything();
    return 0;
}
