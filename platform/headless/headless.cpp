// The headless backend: virtual time, input from tests or a script, message
// boxes to stderr. Everything runs on the calling thread, so a run is
// deterministic and as fast as the machine allows.
#include "platform/headless.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <deque>
#include <map>
#include <sstream>

#include "platform/backend.h"
#include "platform/little_endian.h"

namespace plat::headless {
namespace {

// One line of an input script, run when it is due. Plain input lines carry
// their messages; a line aiming at a hotspot or an object finds its point
// only when it is due.
enum class LineKind { Wait, Input, Aimed, Shot, Until, Idle };
// Which messages `pointing_messages` adds after the move to the point.
enum class Pointing { Move, Click, DoubleClick, RightClick };

// One parsed script line. Which fields matter depends on `kind`.
struct ScriptLine {
    int number = 0;
    LineKind kind = LineKind::Input;
    u64 ticks = 0;                  // wait, until, idle
    std::string text;               // until: the start of the trace line; shot: the file
    std::vector<Message> messages;  // input
    Pointing pointing = Pointing::Move;
    std::string target;             // aimed: "@H" or "#O" as written
    // The H or O after the @ or #, from 0 to 65535.
    int target_number = 0;
};

// What the script waits for before its next line.
enum class ScriptWait { None, Until, Idle };

// All backend state. `reset()` replaces it with these defaults.
struct State {
    // Advances only through `advance_ms`; each tick is 10 ms.
    u64 virtual_ms = 0;
    TimerCallback timer = nullptr;
    bool timer_fails = false;
    bool graphics_ok = true;
    u32 graphics_major = 9, graphics_minor = 0;
    char graphics_letter = 'c';
    std::map<std::string, u64> file_versions;
    u64 free_bytes = u64(64) << 30;
    std::vector<BoxRecord> boxes;
    u64 beeps = 0;
    ListDialogRecord list_dialog;
    std::deque<ScriptLine> script;
    // Wait lines add to this. The end of an until or idle wait sets it to the tick it ended.
    u64 script_tick = 0;  // due tick of the next line of the script
    ScriptWait script_wait = ScriptWait::None;
    int wait_line = 0;       // the number of the until or idle line waited on
    u64 wait_deadline = 0;   // the tick at which the wait gives up
    std::string wait_text;   // until: the start of the line waited for
    // Set by `script_trace_line` when a trace line begins with `wait_text`.
    bool wait_matched = false;
    u64 idle_run = 0;        // idle: ticks in a row the game waited for input
    ScriptHooks hooks;
    // 0 means no limit. Otherwise one Close message is posted once this tick is reached.
    u64 max_ticks = 0;
    bool close_posted = false;
    int warp_x = 0, warp_y = 0;
    bool pointer_shown = true;
    SetupToolDouble tool_double = nullptr;
    bool audio_fails = false;
    std::vector<std::string> displays = {"Headless display"};
    int open_display = -1;
    u64 presents = 0;
    u64 frames_written = 0;
    std::string frames_dir;
    AudioPull audio_pull = nullptr;
    void* audio_user = nullptr;
    // Open from `write_audio_to` until shutdown or the next call. Its header sizes are filled in
    // by `finish_wav_header`.
    FILE* audio_file = nullptr;
    u64 audio_frames_written = 0;
    // One tick of stereo samples: 441 frames times 2 channels.
    i16 audio_buffer[2 * 441];
    // The screen as shown, for the frames and shots written: kept, since a
    // run may write one for every present.
    std::vector<u32> screen;
};

State state;

// Example: 1234 ms is tick 123.
u64 current_tick() { return state.virtual_ms / 10; }

void write_le(FILE* f, u32 v, int bytes) {
    u8 b[4];
    le::Writer w(b, sizeof b);
    if (bytes == 2)
        w.write_u16(v);
    else
        w.write_u32(v);
    // The writer's position is the number of bytes written, 2 or 4, little-endian.
    std::fwrite(b, 1, w.position(), f);
}

// Fixes the RIFF and data sizes of the headless audio file after a write.
void finish_wav_header() {
    if (!state.audio_file) return;
    // Each frame is 2 channels of 2 bytes. Example: 100 ticks make 44100 frames, a data size of
    // 176400 at offset 40 and a RIFF size of 176436 at offset 4.
    u32 data = static_cast<u32>(state.audio_frames_written * 4);
    std::fseek(state.audio_file, 4, SEEK_SET);
    write_le(state.audio_file, 36 + data, 4);
    std::fseek(state.audio_file, 40, SEEK_SET);
    write_le(state.audio_file, data, 4);
    // Seeks back to the end so the next tick appends after the samples.
    std::fseek(state.audio_file, 0, SEEK_END);
}

// One tick of audio: 10 ms at 44100 Hz is exactly 441 frames.
void pull_audio_tick() {
    if (!state.audio_pull) return;
    // A pull that writes nothing leaves silence.
    std::fill(std::begin(state.audio_buffer), std::end(state.audio_buffer), i16(0));
    // The game is pulled even with no file open, so its audio keeps pace with virtual time.
    state.audio_pull(state.audio_buffer, 441, state.audio_user);
    if (state.audio_file) {
        u8 pcm[sizeof state.audio_buffer];
        le::Writer w(pcm, sizeof pcm);
        // Samples are written little-endian whatever the host order.
        for (i16 s : state.audio_buffer) w.write_u16(static_cast<u16>(s));
        std::fwrite(pcm, 1, w.position(), state.audio_file);
        state.audio_frames_written += 441;
    }
}

// The screen as it is shown now, into a PNG file.
bool write_screen(const std::string& path) {
    // The buffer is kept in the state and rendered with a pitch of one screen width.
    state.screen.resize(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    if (!detail::render_screen(state.screen.data(), kScreenWidth)) return false;
    return write_png(path, kScreenWidth, kScreenHeight, state.screen.data(), kScreenWidth);
}

void take_shot(const std::string& path) {
    // A failed shot is only reported on stderr; the script goes on.
    if (!write_screen(path)) std::fprintf(stderr, "shot %s: no picture written (no display, or it cannot be written)\n", path.c_str());
}

// The game's trace, as far as the game installed it.
void script_trace(const std::string& line) {
    if (state.hooks.trace) state.hooks.trace(line.c_str());
}

std::vector<Message> pointing_messages(Pointing pointing, int x, int y) {
    auto at = [&](MsgType type) {
        Message m;
        m.type = type;
        m.x = static_cast<u16>(x);
        m.y = static_cast<u16>(y);
        return m;
    };
    // Every pointing begins with a move to the point. A double click adds down, up, double and a
    // second up.
    std::vector<Message> out = {at(MsgType::MouseMove)};
    switch (pointing) {
        case Pointing::Move:
            break;
        case Pointing::Click:
            out.push_back(at(MsgType::LeftDown));
            out.push_back(at(MsgType::LeftUp));
            break;
        case Pointing::DoubleClick:
            for (MsgType t : {MsgType::LeftDown, MsgType::LeftUp, MsgType::LeftDouble, MsgType::LeftUp})
                out.push_back(at(t));
            break;
        case Pointing::RightClick:
            out.push_back(at(MsgType::RightDown));
            out.push_back(at(MsgType::RightUp));
            break;
    }
    return out;
}

// Runs one line that is due.
void run_line(const ScriptLine& line) {
    // Wait lines are consumed by `release_due_events` and never delay anything here.
    switch (line.kind) {
        case LineKind::Wait:
            break;
        case LineKind::Input:
            for (const Message& m : line.messages) detail::queue_push(m);
            break;
        case LineKind::Shot:
            take_shot(line.text);
            break;
        case LineKind::Aimed: {
            // The first character picks the lookup: '@' asks for a hotspot point, anything else
            // for an object point.
            bool hotspot = line.target[0] == '@';
            auto find = hotspot ? state.hooks.hotspot_point : state.hooks.object_point;
            int x = 0, y = 0;
            // The line is dropped, with a trace line, when the hook is null, finds nothing or
            // answers a point off the screen.
            if (!find || !find(line.target_number, &x, &y) || x < 0 || y < 0 || x >= kScreenWidth ||
                y >= kScreenHeight) {
                script_trace("script miss " + std::to_string(line.number) + " " + line.target);
                break;
            }
            for (const Message& m : pointing_messages(line.pointing, x, y)) detail::queue_push(m);
            break;
        }
        case LineKind::Until:
        case LineKind::Idle:
            // Starts a wait bounded from now. Example: "idle 100" run at tick 50 gives up at tick
            // 150.
            state.script_wait = line.kind == LineKind::Until ? ScriptWait::Until : ScriptWait::Idle;
            state.wait_line = line.number;
            state.wait_deadline = current_tick() + line.ticks;
            state.wait_text = line.text;
            state.wait_matched = false;
            state.idle_run = 0;
            break;
    }
}

// Ends an until or idle wait when its event came or its bound is reached;
// later waits count from here.
bool script_wait_over() {
    if (state.script_wait == ScriptWait::None) return true;
    // An until wait is done once its text was traced. An idle wait is done after `kIdleTicks` idle
    // ticks in a row.
    bool done = state.script_wait == ScriptWait::Until ? state.wait_matched : state.idle_run >= kIdleTicks;
    if (!done && current_tick() < state.wait_deadline) return false;
    state.script_wait = ScriptWait::None;
    // Later wait lines count from the tick the wait ended, not from when it started.
    state.script_tick = current_tick();
    // The timeout is traced only when the bound ran out without the event.
    if (!done) script_trace("script timeout " + std::to_string(state.wait_line));
    return true;
}

void release_due_events() {
    // Runs every line that is due, stopping at the first one not yet due or at a pending until or
    // idle wait. Example: with `script_tick` at 10, "wait 5" then "click" makes the click due at
    // tick 15.
    while (script_wait_over() && !state.script.empty()) {
        ScriptLine& front = state.script.front();
        if (front.kind == LineKind::Wait) {
            state.script_tick += front.ticks;
            state.script.pop_front();
            continue;
        }
        if (state.script_tick > current_tick()) break;
        // The line is moved out and popped before it runs, so nothing refers to the deque element
        // afterwards.
        ScriptLine line = std::move(front);
        state.script.pop_front();
        run_line(line);
    }
    // `close_posted` keeps the limit from posting more than one Close.
    if (state.max_ticks && !state.close_posted && current_tick() >= state.max_ticks) {
        state.close_posted = true;
        Message close;
        close.type = MsgType::Close;
        detail::queue_push(close);
    }
}

// Once per tick: the idle test of an idle wait.
void script_tick_passed() {
    if (state.script_wait != ScriptWait::Idle) return;
    // A null idle hook counts as not idle, so an idle wait without it always times out. Any busy
    // tick restarts the run.
    if (state.hooks.idle && state.hooks.idle())
        ++state.idle_run;
    else
        state.idle_run = 0;
}

// Moves virtual time forward by ms, running the timer once per 10 ms boundary.
void advance_ms(u64 ms) {
    // At each 10 ms boundary crossed, in order: timer, audio, tick count, idle test, script.
    // Example: at 7 ms, advancing 15 passes boundaries 10 and 20, runs two ticks and ends at 22.
    u64 target = state.virtual_ms + ms;
    while (state.virtual_ms < target) {
        u64 next_boundary = (state.virtual_ms / 10 + 1) * 10;
        if (next_boundary > target) {
            state.virtual_ms = target;
            break;
        }
        state.virtual_ms = next_boundary;
        if (state.timer) state.timer();
        pull_audio_tick();
        detail::add_tick();
        script_tick_passed();
        release_due_events();
    }
}

// Names are matched with `same_name` against the table. A character code of 0 means the key sends
// no Char message.
bool key_by_name(const std::string& name, Key* key, u8* ch) {
    static const struct {
        const char* name;
        Key key;
        u8 ch;
    } keys[] = {{"enter", Key::Enter, 13},     {"return", Key::Enter, 13}, {"esc", Key::Escape, 27},
                {"escape", Key::Escape, 27},   {"tab", Key::Tab, 9},       {"space", Key::Space, ' '},
                {"backspace", Key::Backspace, 8}, {"f1", Key::F1, 0},      {"f2", Key::F2, 0},
                {"f3", Key::F3, 0},            {"pageup", Key::PageUp, 0}, {"pagedown", Key::PageDown, 0},
                {"home", Key::Home, 0},        {"end", Key::End, 0},       {"up", Key::Up, 0},
                {"down", Key::Down, 0},        {"left", Key::Left, 0},     {"right", Key::Right, 0},
                {"plus", Key::NumPlus, 0},     {"minus", Key::NumMinus, 0}};
    for (const auto& k : keys) {
        if (detail::same_name(name, k.name)) {
            *key = k.key;
            *ch = k.ch;
            return true;
        }
    }
    // A single byte above the space is any other key with that byte as its character. Capitals are
    // lowered, so "A" gives 'a'.
    if (name.size() == 1 && static_cast<unsigned char>(name[0]) > ' ') {
        *key = Key::Other;
        unsigned char c = static_cast<unsigned char>(name[0]);
        *ch = (c >= 'A' && c <= 'Z') ? static_cast<u8>(c + 32) : c;
        return true;
    }
    return false;
}

bool parse_int(const std::string& word, long lo, long hi, long* out) {
    if (word.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    // The whole word must be a decimal within [lo, hi]; "12x" and "" fail, while `strtol` accepts
    // a leading sign.
    if (*end != 0 || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Parses one script line (numbered `number`) onto the script; false on a
// malformed line.
bool parse_line(const std::string& line, int number) {
    std::istringstream in(line);
    std::string verb;
    // Blank lines and lines whose first word starts with '#' are accepted and add nothing.
    if (!(in >> verb) || verb[0] == '#') return true;
    std::vector<std::string> args;
    for (std::string w; in >> w;) args.push_back(w);
    ScriptLine out;
    out.number = number;
    long a = 0, b = 0;
    auto add = [&](const Message& m) { out.messages.push_back(m); };
    static const struct {
        const char* verb;
        Pointing pointing;
    } pointings[] = {{"move", Pointing::Move},
                     {"click", Pointing::Click},
                     {"dclick", Pointing::DoubleClick},
                     {"rclick", Pointing::RightClick}};
    const Pointing* pointing = nullptr;
    for (const auto& p : pointings)
        if (verb == p.verb) pointing = &p.pointing;
    if (verb == "wait") {
        if (args.size() != 1 || !parse_int(args[0], 0, 1000000000L, &a)) return false;
        out.kind = LineKind::Wait;
        out.ticks = static_cast<u64>(a);
    } else if (verb == "until" || verb == "idle") {
        if (args.empty() || !parse_int(args[0], 0, 1000000000L, &a)) return false;
        out.kind = verb == "until" ? LineKind::Until : LineKind::Idle;
        out.ticks = static_cast<u64>(a);
        if (out.kind == LineKind::Idle && args.size() != 1) return false;
        if (out.kind == LineKind::Until) {
            // The text is the rest of the line after the bound, blanks inside kept.
            size_t at = line.find(args[0], line.find(verb) + verb.size()) + args[0].size();
            while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
            out.text = line.substr(at);
            if (out.text.empty()) return false;
        }
    } else if (pointing && args.size() == 1 && (args[0][0] == '@' || args[0][0] == '#')) {
        if (!parse_int(args[0].substr(1), 0, 65535, &a)) return false;
        out.kind = LineKind::Aimed;
        out.pointing = *pointing;
        out.target = args[0];
        out.target_number = static_cast<int>(a);
    } else if (pointing) {
        // Plain pointing needs X and Y inside the screen.
        if (args.size() != 2 || !parse_int(args[0], 0, kScreenWidth - 1, &a) ||
            !parse_int(args[1], 0, kScreenHeight - 1, &b))
            return false;
        out.messages = pointing_messages(*pointing, static_cast<int>(a), static_cast<int>(b));
    } else if (verb == "key") {
        Key key;
        u8 ch;
        if (args.size() != 1 || !key_by_name(args[0], &key, &ch)) return false;
        Message m;
        m.type = MsgType::KeyDown;
        m.key = key;
        add(m);
        if (ch) {
            Message c;
            c.type = MsgType::Char;
            c.ch = ch;
            add(c);
        }
        // The same message is reused for the key release, so it keeps its key.
        m.type = MsgType::KeyUp;
        add(m);
    } else if (verb == "char") {
        // One byte as it stands, or one UTF-8 character that code page 1252 has.
        if (args.size() != 1) return false;
        // A single byte is taken as it stands. A longer argument must convert to exactly one code
        // page 1252 byte.
        std::string byte = args[0].size() == 1 ? args[0] : utf8_to_cp1252(args[0].c_str(), 0);
        if (byte.size() != 1) return false;
        Message c;
        c.type = MsgType::Char;
        c.ch = static_cast<u8>(byte[0]);
        add(c);
    } else if (verb == "wheel") {
        // "+1" and "1" send +120; "-1" sends -120.
        if (args.size() != 1 || (args[0] != "+1" && args[0] != "-1" && args[0] != "1")) return false;
        Message m;
        m.type = MsgType::Wheel;
        m.delta = args[0] == "-1" ? -120 : 120;
        add(m);
    } else if (verb == "deactivate" || verb == "activate") {
        if (!args.empty()) return false;
        Message m;
        m.type = MsgType::Activate;
        m.active = verb == "activate";
        add(m);
    } else if (verb == "hotkey" || verb == "close") {
        if (!args.empty()) return false;
        Message m;
        m.type = verb == "hotkey" ? MsgType::HotKey : MsgType::Close;
        add(m);
    } else if (verb == "shot") {
        if (args.size() != 1) return false;
        out.kind = LineKind::Shot;
        out.text = args[0];
    } else {
        return false;
    }
    // Only a fully parsed line reaches the script.
    state.script.push_back(std::move(out));
    return true;
}

// --- backend operations ------------------------------------------------------

bool op_init(const Options& options, std::string* error) {
    state.frames_dir = options.frames_dir;
    state.frames_written = 0;
    state.presents = 0;
    if (!state.frames_dir.empty()) {
        std::string made = state.frames_dir;
        // Makes each folder along the path in turn. For "out/run/frames" it tries "out", then
        // "out/run", then the whole path, skipping parts that already exist.
        for (size_t i = 1; i <= made.size(); ++i) {
            if (i == made.size() || made[i] == '/') {
                std::string part = made.substr(0, i);
                struct stat st;
                if (stat(part.c_str(), &st) != 0 && mkdir(part.c_str(), 0755) != 0) {
                    if (error) *error = "cannot make the frames folder " + state.frames_dir;
                    return false;
                }
            }
        }
    }
    // Time and the script start over, but settings made through the test controls stay; only
    // `reset()` clears them.
    state.virtual_ms = 0;
    state.timer = nullptr;
    state.script.clear();
    state.script_tick = 0;
    state.script_wait = ScriptWait::None;
    state.close_posted = false;
    state.max_ticks = options.max_ticks;
    if (!options.script_file.empty()) {
        std::ifstream in(options.script_file, std::ios::binary);
        if (!in) {
            if (error) *error = "cannot read the input script " + options.script_file;
            return false;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        std::string message;
        if (!load_script_text(ss.str(), &message)) {
            if (error) *error = options.script_file + ": " + message;
            return false;
        }
    }
    // Lines due at the current tick, such as the first lines of a script, run at once.
    release_due_events();
    return true;
}

// Declared here because `op_shutdown` calls it before its definition.
void op_close_audio();

void op_shutdown() {
    // Closing the audio fills in the file's header before the file is closed.
    op_close_audio();
    if (state.audio_file) std::fclose(state.audio_file);
    state.audio_file = nullptr;
    state.timer = nullptr;
    detail::set_timer_running(false);
}

bool op_create_window(const char*) { return true; }
void op_destroy_window() {}
void op_collect_input() {}

void op_warp_pointer(int x, int y) {
    state.warp_x = x;
    state.warp_y = y;
}

void op_show_system_pointer(bool show) { state.pointer_shown = show; }

// Virtual milliseconds, truncated to 32 bits.
u32 op_ticks_ms() { return static_cast<u32>(state.virtual_ms); }

// Sleeping is virtual: it runs every tick it crosses.
void op_sleep_ms(u32 ms) { advance_ms(ms); }

bool op_start_timer(TimerCallback callback) {
    if (state.timer_fails) return false;
    state.timer = callback;
    detail::set_timer_running(true);
    return true;
}

void op_stop_timer() {
    state.timer = nullptr;
    detail::set_timer_running(false);
}

// Returns at once when a tick has passed since `*last_tick_seen` or input is queued. Otherwise it
// runs exactly one tick by moving to the next 10 ms boundary: at 123 ms it advances 7.
void op_wait_tick_or_input(u64* last_tick_seen) {
    u64 now = tick_count();
    if (now != *last_tick_seen) {
        *last_tick_seen = now;
        return;
    }
    if (!detail::queue_empty()) return;
    advance_ms(10 - state.virtual_ms % 10);
    *last_tick_seen = tick_count();
}

void op_beep() { ++state.beeps; }

void op_message_box(const char* text, const char* caption, Icon icon) {
    state.boxes.push_back({caption, text, icon});
    // Recorded for tests and printed as UTF-8 on stderr; nothing waits for an answer.
    std::fprintf(stderr, "%s: %s\n", cp1252_to_utf8(caption).c_str(), cp1252_to_utf8(text).c_str());
}

bool op_query_graphics_version(u32* major, u32* minor, char* letter) {
    if (!state.graphics_ok) return false;
    *major = state.graphics_major;
    *minor = state.graphics_minor;
    *letter = state.graphics_letter;
    return true;
}

bool op_query_system_file_version(const char* name, u64* version) {
    // The first stored name matching under `same_name` wins, in map order.
    for (const auto& [file, v] : state.file_versions) {
        if (detail::same_name(file, name)) {
            *version = v;
            return true;
        }
    }
    return false;
}

u64 op_free_disk_bytes() { return state.free_bytes; }

bool op_run_setup_tool() {
    // A test double set with `set_setup_tool_double` replaces starting the real tool.
    if (state.tool_double) return state.tool_double();
    // The tool answers from the environment as well, never with a window.
    return detail::spawn_and_wait(setup_tool_path(), {"ZEFARON2_BACKEND=headless"});
}

std::vector<std::string> op_list_displays() { return state.displays; }

bool op_open_display(int index) {
    if (index < 0 || index >= static_cast<int>(state.displays.size())) return false;
    state.open_display = index;
    return true;
}

void op_close_display() { state.open_display = -1; }

void op_show_screen() {
    // Every show is counted. A frame file is written only with a frames folder, and its number
    // advances only when the file was written.
    ++state.presents;
    if (state.frames_dir.empty()) return;
    char name[32];
    // Example: the eighth frame, number 7, is written as "/frame_000007.png".
    std::snprintf(name, sizeof name, "/frame_%06llu.png", static_cast<unsigned long long>(state.frames_written));
    if (write_screen(state.frames_dir + name)) ++state.frames_written;
}

int op_choose_from_list(const char* caption, const char* text, const std::vector<std::string>& choices,
                        std::string* error) {
    // The answer comes from the environment variable named in the error text. The result is -2 for
    // an error, -1 for cancel, and otherwise the chosen index.
    state.list_dialog = {caption ? caption : "", text ? text : "", choices};
    const char* answer = std::getenv("ZEFARON2_ADAPTER_CHOICE");
    if (!answer || !*answer) {
        if (error) *error = "no window here: set ZEFARON2_ADAPTER_CHOICE to a display number or to cancel";
        return -2;
    }
    if (std::string(answer) == "cancel") return -1;
    long index = 0;
    // The number must be from 0 to 15 and below the number of choices.
    if (!parse_int(answer, 0, 15, &index) || index >= static_cast<long>(choices.size())) {
        if (error)
            *error = std::string("ZEFARON2_ADAPTER_CHOICE is '") + answer + "', not a display number below " +
                     std::to_string(choices.size()) + " or cancel";
        return -2;
    }
    return static_cast<int>(index);
}

bool op_open_audio(AudioPull pull, void* user) {
    if (state.audio_fails) return false;
    // No device is opened; the pull is only kept, and `pull_audio_tick` calls it once per tick.
    state.audio_pull = pull;
    state.audio_user = user;
    return true;
}

void op_close_audio() {
    state.audio_pull = nullptr;
    state.audio_user = nullptr;
    finish_wav_header();
}

void op_lock_audio() {}
void op_unlock_audio() {}

// Initialised by position, so the order must follow the fields of `BackendOps`.
const detail::BackendOps ops = {
    op_init,         op_shutdown,        op_create_window,       op_destroy_window,
    op_collect_input, op_warp_pointer,   op_show_system_pointer, op_ticks_ms,
    op_sleep_ms,     op_start_timer,     op_stop_timer,          op_wait_tick_or_input,
    op_message_box,  op_query_graphics_version, op_query_system_file_version, op_free_disk_bytes,
    op_run_setup_tool, op_open_audio, op_close_audio, op_lock_audio, op_unlock_audio,
    op_list_displays, op_open_display, op_close_display, op_show_screen, op_choose_from_list,
    op_beep,
};

}  // namespace

void reset() {
    // The display is closed through the backend first; then every setting goes back to its default
    // and queued input is dropped.
    detail::reset_display();
    detail::set_data_forced_read_only(false);
    state = State();
    detail::queue_clear();
}

void set_displays(const std::vector<std::string>& names) { state.displays = names; }
int opened_display() { return state.open_display; }
const ListDialogRecord& last_list_dialog() { return state.list_dialog; }
u64 present_count() { return state.presents; }
u64 frames_written() { return state.frames_written; }

const std::vector<BoxRecord>& message_boxes() { return state.boxes; }
void clear_message_boxes() { state.boxes.clear(); }
u64 beep_count() { return state.beeps; }

void set_graphics_version(bool ok, u32 major, u32 minor, char letter) {
    state.graphics_ok = ok;
    state.graphics_major = major;
    state.graphics_minor = minor;
    state.graphics_letter = letter;
}

// Stored as given; `op_query_system_file_version` matches names with `same_name`.
void set_system_file_version(const std::string& name, u64 version) { state.file_versions[name] = version; }
void clear_system_file_versions() { state.file_versions.clear(); }
void set_free_disk_bytes(u64 bytes) { state.free_bytes = bytes; }
void set_data_read_only(bool read_only) { detail::set_data_forced_read_only(read_only); }
void set_timer_start_fails(bool fails) { state.timer_fails = fails; }
void set_audio_open_fails(bool fails) { state.audio_fails = fails; }

// New lines are appended to the script and numbered from 1 for each call. On a bad line, only the
// lines this call added are removed. A trailing CR is stripped from each line.
bool load_script_text(const std::string& text, std::string* error) {
    // A script that has run out starts its new lines from now.
    if (state.script.empty() && state.script_wait == ScriptWait::None && state.script_tick < current_tick())
        state.script_tick = current_tick();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    size_t before = state.script.size();
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!parse_line(line, number)) {
            state.script.resize(before);
            if (error) *error = "line " + std::to_string(number) + " is not understood: " + line;
            return false;
        }
    }
    // Lines already due run at once.
    release_due_events();
    return true;
}

void set_script_hooks(const ScriptHooks& hooks) { state.hooks = hooks; }

void script_trace_line(const char* line) {
    if (state.script_wait != ScriptWait::Until || state.wait_matched) return;
    // A prefix match: waiting for "room 3" also matches "room 30".
    if (std::strncmp(line, state.wait_text.c_str(), state.wait_text.size()) == 0) state.wait_matched = true;
}

u64 virtual_ms() { return state.virtual_ms; }
void advance_ticks(u64 ticks) { advance_ms(ticks * 10); }
int warped_x() { return state.warp_x; }
int warped_y() { return state.warp_y; }
bool system_pointer_shown() { return state.pointer_shown; }
void set_setup_tool_double(SetupToolDouble fn) { state.tool_double = fn; }

// Writes a 44-byte WAV header with sizes 36 and 0. `finish_wav_header` corrects them when the
// audio closes.
bool write_audio_to(const std::string& path) {
    if (state.audio_file) std::fclose(state.audio_file);
    state.audio_file = std::fopen(path.c_str(), "wb");
    state.audio_frames_written = 0;
    if (!state.audio_file) return false;
    std::fputs("RIFF", state.audio_file);
    write_le(state.audio_file, 36, 4);
    std::fputs("WAVEfmt ", state.audio_file);
    write_le(state.audio_file, 16, 4);
    write_le(state.audio_file, 1, 2);
    write_le(state.audio_file, 2, 2);
    write_le(state.audio_file, kAudioRate, 4);
    // The byte rate is the sample rate times 4 (2 channels of 2 bytes), and each block is 4 bytes
    // of 16-bit samples.
    write_le(state.audio_file, kAudioRate * 4, 4);
    write_le(state.audio_file, 4, 2);
    write_le(state.audio_file, 16, 2);
    std::fputs("data", state.audio_file);
    // The data size is a placeholder until `finish_wav_header` writes the real value.
    write_le(state.audio_file, 0, 4);
    return true;
}

}  // namespace plat::headless

namespace plat::detail {
const BackendOps& headless_ops() { return plat::headless::ops; }
}  // namespace plat::detail
