// What each backend provides to the common part of the platform layer.
#pragma once

#include <string>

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

// Spawns a program and waits for it; false when it could not start.
bool spawn_and_wait(const std::string& path);

// Free space of the disk holding a folder.
u64 statvfs_free_bytes(const std::string& folder);

// Case-insensitive compare of ASCII names.
bool same_name(const std::string& a, const std::string& b);

}  // namespace plat::detail
