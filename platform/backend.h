// What each backend provides to the common part of the platform layer.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace plat::detail {

struct BackendOps {
    bool (*init)(const Options& options, std::string* error);
    void (*shutdown)();
    bool (*create_window)(const char* title);
    void (*destroy_window)();
    // Moves pending input into the common queue (SDL events; script events that are due).
    void (*collect_input)();
    void (*warp_pointer)(int x, int y);
    void (*show_system_pointer)(bool show);
    u32 (*ticks_ms)();
    void (*sleep_ms)(u32 ms);
    bool (*start_timer)(TimerCallback callback);
    void (*stop_timer)();
    void (*wait_tick_or_input)(u64* last_tick_seen);
    void (*message_box)(const char* text, const char* caption, Icon icon);
    bool (*query_graphics_version)(u32* major, u32* minor, char* letter);
    bool (*query_system_file_version)(const char* name, u64* version);
    u64 (*free_disk_bytes)();
    bool (*run_setup_tool)();
    bool (*open_audio)(AudioPull pull, void* user);
    void (*close_audio)();
    void (*lock_audio)();
    void (*unlock_audio)();
    // Display: the machine's displays, choosing one, showing the front buffer
    // (the backend takes the picture from render_screen).
    std::vector<std::string> (*list_displays)();
    bool (*open_display)(int index);
    void (*close_display)();
    void (*show_screen)();
    int (*choose_from_list)(const char* caption, const char* text, const std::vector<std::string>& choices,
                            std::string* error);
    // The system's default beep.
    void (*beep)();
};

const BackendOps& headless_ops();
#ifdef ZEF_HAVE_SDL
const BackendOps& sdl_ops();
bool sdl_probe_display();
#endif

// The common message queue (thread-safe).
void queue_push(const Message& message);
bool queue_peek(Message* out);
bool queue_take(Message* out);
bool queue_empty();
void queue_clear();

// Counts delivered timer ticks; backends add one per tick.
void add_tick();
void set_timer_running(bool on);

// The display layer's hook, called before the program blocks.
void run_represent_hook();

// Spawns a program and waits for it; false when it could not start. The
// child gets our environment with `extra_env` ("NAME=value" entries) added.
bool spawn_and_wait(const std::string& path, const std::vector<std::string>& extra_env = {});

// The display layer for the backends: the front buffer as 0x00RRGGBB with the
// gamma ramp applied (false when no display is open), and whether the front
// buffer changed since it was last shown.
bool render_screen(u32* out, int out_pitch_pixels);
bool display_hardware_gamma();
void reset_display();
// The front buffer must be shown again (the window was uncovered).
void mark_screen_changed();

// The backend in use.
const BackendOps& current_ops();

// Free space of the disk holding a folder.
u64 statvfs_free_bytes(const std::string& folder);

bool is_folder(const std::string& path);
// The data root counts as read-only (set by the headless control).
void set_data_forced_read_only(bool read_only);
// The nearest existing folder of those the data root's writes go to.
std::string write_folder();

// Case-insensitive compare of ASCII names.
bool same_name(const std::string& a, const std::string& b);

}  // namespace plat::detail
