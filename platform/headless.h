// Controls of the headless backend, for tests and scripted runs.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace plat::headless {

// Resets every setting and the queue to the defaults of a fresh run.
void reset();

// Message boxes shown so far (caption and text in code page 1252).
struct BoxRecord {
    std::string caption;
    std::string text;
    Icon icon;
};
const std::vector<BoxRecord>& message_boxes();
void clear_message_boxes();
// The last list dialog asked (caption and text in code page 1252, the choices).
struct ListDialogRecord {
    std::string caption;
    std::string text;
    std::vector<std::string> choices;
};
const ListDialogRecord& last_list_dialog();

// The answer of the system information version query.
void set_graphics_version(bool ok, u32 major, u32 minor, char letter);
// A system file's version for the file query (name as the game asks, "\\ddraw.dll").
void set_system_file_version(const std::string& name, u64 version);
void clear_system_file_versions();

void set_free_disk_bytes(u64 bytes);

// Treats the data root as read-only whatever its mode says (a test running
// as root, for whom every folder is writable).
void set_data_read_only(bool read_only);

// Make the timer fail to start (start-up error paths).
void set_timer_start_fails(bool fails);

// Queue events from a script text (the --script format). Returns false with
// a message naming the line on a malformed line.
bool load_script_text(const std::string& text, std::string* error);

// Virtual time.
u64 virtual_ms();
// Advances virtual time by whole ticks, running the timer callback per tick.
void advance_ticks(u64 ticks);

// Where the pointer was last warped to.
int warped_x();
int warped_y();
bool system_pointer_shown();

// Runs instead of the setup tool (tests); it returns whether the tool "ran".
using SetupToolDouble = bool (*)();
void set_setup_tool_double(SetupToolDouble fn);

// Make the audio device fail to open (a machine without sound).
void set_audio_open_fails(bool fails);
// The displays the machine reports (default: one, "Headless display").
void set_displays(const std::vector<std::string>& names);
// The display the game opened, -1 for none.
int opened_display();
// How often the screen was shown (flips, ramp changes, front-buffer writes).
u64 present_count();
// Frames written to the --frames folder so far.
u64 frames_written();
// Every surface loses its memory (as when another program took the display)
// until restore_surfaces.
void lose_surfaces();
// The display is gone: nothing locks, flips or restores any more.
void set_display_gone(bool gone);

// Appends everything the audio device plays to a 44100 Hz stereo WAV file
// (the header is completed when the device closes).
bool write_audio_to(const std::string& path);

}  // namespace plat::headless
