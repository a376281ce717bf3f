// The platform layer: everything the game needs from the machine, in our own
// words. Two backends implement it: sdl/ (a real window, audio and timer
// thread) and headless/ (virtual time, scripted input, memory surfaces).
// The game never includes a system or SDL header; it calls only this.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

// ---------------------------------------------------------------------------
// Backend selection and life cycle

enum class Backend { Sdl, Headless };

// What the display "hardware" offers: the depths it accepts, the layout of
// its 16-bit mode, and whether it has a gamma ramp (--display, --no-gamma).
struct DisplayHardware {
    bool depth16 = true;
    bool depth24 = true;
    bool depth32 = true;
    bool layout555 = false;  // the 16-bit mode is 5-5-5 instead of 5-6-5
    bool gamma = true;
};

// Parses a --display list such as "565,24,32" or "555,32": "565" or "555"
// accept 16 bits in that layout, "24" and "32" those depths. False with a
// reason for an empty list, an unknown item or both 16-bit layouts.
bool parse_display_list(const std::string& text, DisplayHardware* out, std::string* error);

struct Options {
    Backend backend = Backend::Headless;
    bool backend_given = false;  // false: sdl when a display can be opened
    bool windowed = false;       // --window: a window instead of desktop fullscreen
    std::string data_root = ".";
    std::string script_file;  // headless input script
    std::string frames_dir;   // headless: write every presented frame here
    u64 max_ticks = 0;        // headless: close the window after this many ticks (0: never)
    DisplayHardware display;
};

// Sets up the chosen backend. Returns false with a reason in `error` when the
// backend cannot start (for example a script file that cannot be read).
bool init(const Options& options, std::string* error);
void shutdown();
Backend backend();
const Options& options();

// True when an SDL video device can be opened here.
bool sdl_display_available();

// ---------------------------------------------------------------------------
// Window and messages

enum class Key : u16 {
    None = 0,
    Enter,
    Escape,
    Tab,
    Space,
    Backspace,
    F1,
    F2,
    F3,
    PageUp,
    PageDown,
    Home,
    End,
    Up,
    Down,
    Left,
    Right,
    NumPlus,
    NumMinus,
    Other,
};

enum class MsgType : u8 {
    None = 0,
    KeyDown,     // key
    KeyUp,       // key
    SysKeyDown,  // key pressed with Alt held (system keys)
    Char,        // ch: a code page 1252 byte
    MouseMove,   // x, y in 0..1023, 0..767
    LeftDown,
    LeftDouble,  // the second press of a left double click (replaces its down)
    LeftUp,
    RightDown,
    RightDouble,  // the second press of a right double click
    RightUp,
    MiddleDown,
    MiddleUp,
    Wheel,     // delta: signed, positive = forward
    Activate,  // active: 1 gained focus, 0 lost it
    HotKey,    // the build-code chord Ctrl+Alt+Shift+NumPad plus
    Close,     // the user closes the window
    Quit,      // posted by the program itself
};

struct Message {
    MsgType type = MsgType::None;
    Key key = Key::None;
    u8 ch = 0;
    u16 x = 0, y = 0;  // pointer position at the time of the message
    i32 delta = 0;
    u8 active = 0;
};

bool create_window(const char* title);
void destroy_window();

// Looks at the next message without removing it.
bool peek_message(Message* out);
// Removes and returns the next message; false when none waits.
bool take_message(Message* out);
// Appends a message to the queue (tests, the headless script, quit requests).
void post_message(const Message& message);

// Moves the pointer (screen coordinates 0..1023, 0..767).
void warp_pointer(int x, int y);
// Shows or hides the system pointer; the game draws its own.
void show_system_pointer(bool show);

// ---------------------------------------------------------------------------
// Clock and the 10 ms timer

u32 ticks_ms();  // milliseconds since start (virtual in headless)
void sleep_ms(u32 ms);

using TimerCallback = void (*)();
// Starts the one periodic 10 ms callback. Returns false when it cannot start.
bool start_timer(TimerCallback callback);
void stop_timer();
bool timer_running();
// Number of 10 ms ticks delivered so far.
u64 tick_count();

// The blocking part of the waiting frame pump: blocks until the next timer
// tick or an input message, unless a tick came since `*last_tick_seen`.
// Updates `*last_tick_seen`. Headless: advances virtual time by one tick
// and runs the timer callback on the calling thread.
void wait_tick_or_input(u64* last_tick_seen);

// A display whose front buffer changed without a flip is re-presented before
// the program waits; the backends call this hook (set by the display layer).
using RepresentHook = void (*)();
void set_represent_hook(RepresentHook hook);

// ---------------------------------------------------------------------------
// Display: 1024x768 at 16 bits (5-6-5 or 5-5-5), 24 or 32 bits a pixel; a
// front buffer with one back buffer that change places on a flip; off-screen
// surfaces; a gamma ramp. Every surface is a picture in memory. The backend
// shows the front buffer with the ramp applied: at once after a flip and
// after a ramp change, and after any other write into the front buffer at the
// latest before the program next waits. Main thread only.

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The displays of the machine by name, in the order the system reports them.
std::vector<std::string> list_displays();

// Takes display `index` of that list for the game; false when it has none
// such. Closing releases every surface.
bool open_display(int index);
void close_display();
bool display_open();

// Sets 1024x768 at 16, 24 or 32 bits; false when the display refuses the depth.
bool set_display_mode(u32 bits_per_pixel);
u32 display_mode_bits();

enum class DisplayResult : u8 {
    Ok,
    Lost,    // the surface lost its memory: restore_surfaces, then try again
    Failed,  // anything else (no display, wrong arguments)
};

struct Surface;

struct PixelFormat {
    u32 bits_per_pixel = 0;
    u32 red_mask = 0, green_mask = 0, blue_mask = 0;
};

// The front buffer and its back buffer in the current mode.
DisplayResult create_primary(Surface** front, Surface** back);
// An off-screen surface of the current depth.
DisplayResult create_surface(int width, int height, Surface** out);
// Releasing the front buffer releases its back buffer too. Null is ignored.
void release_surface(Surface* surface);
PixelFormat surface_format(const Surface* surface);

// Locks the whole surface for drawing: its pixels and bytes per row.
DisplayResult lock(Surface* surface, u8** pixels, u32* pitch);
void unlock(Surface* surface);

// Shows the back buffer: front and back change places.
DisplayResult flip(Surface* front);
// Copies w x h pixels from (sx, sy) of src to (x, y) of dst, leaving out
// source pixels equal to src's colour key when use_key is set. The rectangle
// must lie inside both surfaces.
DisplayResult blit(Surface* dst, int x, int y, Surface* src, int sx, int sy, int w, int h, bool use_key);
// The source colour key, a pixel value of the surface's format.
void set_key_colour(Surface* surface, u32 key);
// Makes lost surfaces usable again (their pixels must be drawn anew); false
// when the display is gone.
bool restore_surfaces();

// The gamma ramp: 256 red, then 256 green, then 256 blue entries; the high
// byte of an entry is the shown 8-bit level.
bool gamma_supported();
void get_gamma_ramp(u16 ramp[768]);
void set_gamma_ramp(const u16 ramp[768]);

// What the screen shows now: 1024x768 pixels 0x00RRGGBB, the ramp applied.
// False when no display is open.
bool read_screen(u32* out, int out_pitch_pixels);

// Writes an RGB picture of 0x00RRGGBB pixels as a PNG file.
bool write_png(const std::string& path, int width, int height, const u32* pixels, int pitch_pixels);

// ---------------------------------------------------------------------------
// Dialogs

enum class Icon : u8 { None, Information, Exclamation, Error };
// Shows a modal message. Text and caption are code page 1252.
void message_box(const char* text, const char* caption, Icon icon);
// The system's default beep (headless: counted).
void beep();

// Asks the user to choose one of `choices` (code page 1252, at most 16); the
// first is the Return default, Escape or closing means cancel. Returns the
// index, -1 for cancel, or -2 when no dialog can be shown (then `error` says why).
int choose_from_list(const char* caption, const char* text, const std::vector<std::string>& choices,
                     std::string* error);

// ---------------------------------------------------------------------------
// Files

// Resolves a relative name as the game writes it, with backslashes
// ("RESOURCE\\RESOURCE.000"), below the data root, matching each component case-insensitively. A component that
// does not exist keeps the spelling given (so new files can be created).
std::string resolve_data_path(const char* relative);
// Opens a data file by its relative name (backslashes) with a C mode string.
FILE* open_data(const char* relative, const char* mode);
bool delete_data(const char* relative);
bool data_exists(const char* relative);
// Renames a data file, replacing one of the new name, and syncs the folder;
// false on failure.
bool rename_data(const char* from, const char* to);
// The same resolution and opening below another folder (an install source).
std::string resolve_path_below(const std::string& root, const char* relative);
FILE* open_below(const std::string& root, const char* relative, const char* mode);
// Names of the files in a data folder (no folders), as stored.
std::vector<std::string> list_data_folder(const char* relative_folder);
// Free bytes on the disk that takes the data root's writes.
u64 free_disk_bytes();

// A data folder the player cannot write (a packaged install, a mounted disc
// image) keeps its untouched files; a state folder takes every write instead:
// $XDG_DATA_HOME/zefaron2/<name>/ (default ~/.local/share/zefaron2/<name>/),
// the name made from the data root's absolute path. A name written there
// stays there; every read looks there first, then in the data root. With a
// writable data root nothing is ever written to the state folder.
std::string state_folder();
// The state folder a data root at `root` would have.
std::string state_folder_of(const std::string& root);
// Makes a data folder (and those above it) where its files will be written.
bool make_data_folders(const char* relative_folder);
// Writes bytes into the head of a data file: in place, synced, when the file
// can be written; else into a small file of the state folder that
// read_data_head lays over the file's own bytes. False on failure.
bool write_data_head(const char* relative, u32 offset, const u8* bytes, u32 count);
// The same, checked, for bytes a player's choice decides (the options, the
// display byte): the bytes as they stand (the file's, with the state
// folder's laid over) are read first and nothing is written when they match;
// otherwise they are written in place in one write (or into the state
// folder), flushed and read back. A write that fails or reads back wrong puts
// the old bytes back where it can. Nothing else of the file changes.
enum class HeadUpdate : u8 { Unchanged, Written, Failed };
HeadUpdate update_data_head(const char* relative, u32 offset, const u8* bytes, u32 count, std::string* reason);
// The write update_data_head writes the file through; tests replace it to
// make a write fail or come out wrong.
extern size_t (*head_bytes_write)(const void* bytes, size_t size, size_t count, FILE* file);
// Lays the head bytes written to the state folder over `head` (the first
// `count` bytes of the data file as read from it).
void read_data_head(const char* relative, u8* head, u32 count);

// Creates a folder and the folders above it.
bool make_folders(const std::string& path);
// Pushes a file's written bytes to the disk; false when that fails.
bool sync_file(FILE* f);
// Finishes a data file written through open_data: flushes it, pushes it to
// the disk and closes it. The file is closed in every case; false when any
// step failed (a full disk, an I/O error), so a caller can keep the old
// file instead of the unfinished one.
bool finish_data_file(FILE* f);
// Makes one data folder (and those above it) where its files will be
// written; true when it exists afterwards.
bool make_data_folder(const char* relative_folder);
// Makes the names in a folder (a rename into it) last on the disk.
bool sync_folder(const std::string& path);

// ---------------------------------------------------------------------------
// Settings: ZEFARON2.INI in $XDG_CONFIG_HOME/zefaron2/ (default ~/.config/zefaron2/)

std::string settings_path();
// Section and key match case-insensitively; a missing file or key gives the default.
std::string ini_read(const char* section, const char* key, const char* default_value);
bool ini_write(const char* section, const char* key, const char* value);

// ---------------------------------------------------------------------------
// System version queries: before it opens its display, the game makes sure
// the system's multimedia support is recent enough.

// The graphics support's version: major, minor and a letter (' ' for none);
// false when the system cannot say.
bool query_graphics_version(u32* major, u32* minor, char* letter);
// The 64-bit version number of a system file the game names (a leading
// backslash: in the system folder); false when it cannot be read.
bool query_system_file_version(const char* name, u64* version);

// ---------------------------------------------------------------------------
// Programs

// Runs the display-setup tool and waits for it. Returns false when it cannot start.
bool run_setup_tool();
std::string setup_tool_path();
void set_setup_tool_path(const std::string& path);

// ---------------------------------------------------------------------------
// Audio device: 44100 Hz, stereo, signed 16-bit frames, pulled from the mixer.
// SDL: the device's own thread calls `pull`. Headless: `pull` runs on the
// calling thread once per 10 ms tick of virtual time (441 frames), and the
// output is discarded or appended to a WAV file (see headless.h).

constexpr int kAudioRate = 44100;
using AudioPull = void (*)(i16* frames, int frame_count, void* user);
bool open_audio(AudioPull pull, void* user);
void close_audio();
// Stops the device's thread from calling `pull` while the caller changes
// shared state (a no-op in headless, where everything is one thread).
void lock_audio();
void unlock_audio();

// ---------------------------------------------------------------------------
// Text

// Code page 1252 to UTF-8, for stderr and trace files.
std::string cp1252_to_utf8(const char* text);
// One UTF-8 code point to code page 1252; 0 when it has no byte there.
u8 codepoint_to_cp1252(u32 codepoint);
// UTF-8 text to code page 1252; characters the page lacks become `unmapped`,
// or are dropped when it is 0.
std::string utf8_to_cp1252(const char* text, char unmapped);

}  // namespace plat
