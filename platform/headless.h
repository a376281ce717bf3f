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
// Beeps sounded so far.
u64 beep_count();
// The last list dialog asked (caption and text in code page 1252, the choices).
struct ListDialogRecord {
    std::string caption;
    std::string text;
    std::vector<std::string> choices;
};
const ListDialogRecord& last_list_dialog();

// The answer of the graphics version query.
void set_graphics_version(bool ok, u32 major, u32 minor, char letter);
// A system file's version for the file query, under the name the game asks for.
void set_system_file_version(const std::string& name, u64 version);
void clear_system_file_versions();

void set_free_disk_bytes(u64 bytes);

// Treats the data root as read-only whatever its mode says (a test running
// as root, for whom every folder is writable).
void set_data_read_only(bool read_only);

// Make the timer fail to start (start-up error paths).
void set_timer_start_fails(bool fails);

// Queue events from a script text (the --script format). Returns false with
// a message naming the line on a malformed line (and keeps none of the text).
// Lines run in order as they fall due: `wait N` delays the following lines
// by N ticks; `until N TEXT` holds them until the game's trace writes a line
// beginning with TEXT, `idle N` until the game has waited for input for
// kIdleTicks ticks in a row, each at most N ticks (then the trace gets
// "script timeout <line>"); waits after them count from the tick they ended.
// move, click, dclick and rclick take "X Y", "@H" (a point of hotspot H) or
// "#O" (object O on the inventory screen); a target the game cannot find
// writes "script miss <line> <target>" and the line is dropped.
bool load_script_text(const std::string& text, std::string* error);

constexpr u64 kIdleTicks = 30;

// What the script asks of the game, installed by the game: the script reader
// knows nothing of it otherwise. A hook left null finds nothing (a miss, an
// idle wait that times out) or writes nothing.
struct ScriptHooks {
    void (*trace)(const char* line) = nullptr;  // writes a line to the game's trace
    bool (*idle)() = nullptr;                   // the game waits for input now
    // A screen point answering hotspot H in the current view; false when none.
    bool (*hotspot_point)(int hotspot, int* x, int* y) = nullptr;
    // The middle of object O's slot on the open inventory screen; false when none.
    bool (*object_point)(int object, int* x, int* y) = nullptr;
};
void set_script_hooks(const ScriptHooks& hooks);
// Every line the game's trace writes, whether or not a trace file is written
// (for `until`).
void script_trace_line(const char* line);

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
// From now on the display refuses to set this depth (0: none refused), as a
// display whose mode change fails.
void refuse_display_depth(u32 bits);

// Appends everything the audio device plays to a 44100 Hz stereo WAV file
// (the header is completed when the device closes).
bool write_audio_to(const std::string& path);

}  // namespace plat::headless
