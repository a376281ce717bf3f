// The common part of the platform layer: backend dispatch, the message
// queue, files, settings and text conversion.
#include "platform/platform.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/backend.h"
#include "platform/ini.h"

extern char** environ;

namespace plat {
namespace detail {
namespace {

// queue_mutex is held for every access to queue, so pushes and takes from different threads never
// overlap.
std::mutex queue_mutex;
std::deque<Message> queue;
std::atomic<u64> ticks{0};
std::atomic<RepresentHook> represent_hook{nullptr};

}  // namespace

void queue_push(const Message& message) {
    std::lock_guard<std::mutex> lock(queue_mutex);
    queue.push_back(message);
}

// With a null out this only tests for a waiting message; the message stays queued.
bool queue_peek(Message* out) {
    std::lock_guard<std::mutex> lock(queue_mutex);
    if (queue.empty()) return false;
    if (out) *out = queue.front();
    return true;
}

bool queue_take(Message* out) {
    std::lock_guard<std::mutex> lock(queue_mutex);
    if (queue.empty()) return false;
    if (out) *out = queue.front();
    queue.pop_front();
    return true;
}

bool queue_empty() {
    std::lock_guard<std::mutex> lock(queue_mutex);
    return queue.empty();
}

void queue_clear() {
    std::lock_guard<std::mutex> lock(queue_mutex);
    queue.clear();
}

void add_tick() { ticks.fetch_add(1, std::memory_order_acq_rel); }

void run_represent_hook() {
    RepresentHook hook = represent_hook.load();
    if (hook) hook();
}

// Only 'a'-'z' are folded to upper case, so "Video" equals "VIDEO" while bytes outside ASCII must
// match exactly; different lengths never match.
bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

bool spawn_and_wait(const std::string& path, const std::vector<std::string>& extra_env) {
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    // Our environment, with each extra entry replacing a variable of its name.
    std::vector<std::string> entries;
    // An inherited NAME=value is dropped when an extra entry starts with the same NAME=. The '='
    // is part of the compare, so "PATH=" does not remove PATHEXT. Extras without '=' replace
    // nothing but are still appended.
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const std::string& extra : extra_env) {
            size_t eq = extra.find('=');
            if (eq != std::string::npos && entry.compare(0, eq + 1, extra, 0, eq + 1) == 0) replaced = true;
        }
        if (!replaced) entries.push_back(entry);
    }
    entries.insert(entries.end(), extra_env.begin(), extra_env.end());
    std::vector<char*> envp;
    // envp points into the strings of entries, which must stay unchanged until posix_spawn
    // returns.
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return false;
    int status = 0;
    // Retries a wait interrupted by a signal; the exit status is not examined, so true means only
    // that the child was started and reaped.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

u64 statvfs_free_bytes(const std::string& folder) {
    struct statvfs st;
    if (statvfs(folder.c_str(), &st) != 0) return 0;
    // f_bavail counts blocks available to unprivileged users, in units of f_frsize; a failed
    // statvfs gives 0.
    return static_cast<u64>(st.f_bavail) * static_cast<u64>(st.f_frsize);
}

}  // namespace detail

namespace {

// Null until init picks a backend; active() falls back to the headless ops, so calls made before
// init still reach a backend.
const detail::BackendOps* ops = nullptr;
Options current_options;
std::string tool_path;

const detail::BackendOps& active() {
    if (!ops) ops = &detail::headless_ops();
    return *ops;
}

std::string executable_folder() {
    char buf[4096];
    // readlink adds no terminator, hence the byte kept back for buf[n] = 0. A binary directly
    // under / gives an empty folder.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string path(buf);
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// When the file can't be opened *ok is false and the result is empty, which ini_write uses as an
// empty settings text.
std::string read_whole(const std::string& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    *ok = static_cast<bool>(in);
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Byte values 0x80-0x9F of code page 1252; 0 where the page has no character.
const u16 cp1252_high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                             0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

namespace detail {
const BackendOps& current_ops() { return active(); }

bool is_folder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace detail

bool make_folders(const std::string& path) {
    std::string part;
    // Tries each prefix ending before a '/' and then the whole path: "/a/b" tries "" (skipped),
    // "/a" and "/a/b". EEXIST is accepted, so a folder created between the check and mkdir is not
    // a failure.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!part.empty() && !detail::is_folder(part) && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
        if (i < path.size()) part += path[i];
    }
    return true;
}

bool init(const Options& options, std::string* error) {
    detail::reset_display();
    current_options = options;
#ifdef ZEF_HAVE_SDL
    // Without an explicit backend, SDL is chosen only when a display can be probed.
    if (!options.backend_given) {
        current_options.backend = detail::sdl_probe_display() ? Backend::Sdl : Backend::Headless;
    }
    ops = current_options.backend == Backend::Sdl ? &detail::sdl_ops() : &detail::headless_ops();
#else
    // An explicit SDL request fails with an error text; any other request becomes headless.
    if (options.backend_given && options.backend == Backend::Sdl) {
        if (error) *error = "this build has no SDL backend";
        return false;
    }
    current_options.backend = Backend::Headless;
    ops = &detail::headless_ops();
#endif
    // Messages and ticks left from an earlier session are dropped before the new backend starts.
    detail::queue_clear();
    detail::ticks.store(0);
    return ops->init(current_options, error);
}

void shutdown() {
    detail::reset_display();
    // Without a prior init ops is null and only the display and queue are reset.
    if (ops) ops->shutdown();
    detail::queue_clear();
}

Backend backend() { return current_options.backend; }
const Options& options() { return current_options; }

bool sdl_display_available() {
#ifdef ZEF_HAVE_SDL
    return detail::sdl_probe_display();
#else
    return false;
#endif
}

bool create_window(const char* title) { return active().create_window(title); }
void destroy_window() { active().destroy_window(); }

// Input that arrived since the last call is moved into the queue first, behind the messages
// already waiting there.
bool peek_message(Message* out) {
    active().collect_input();
    return detail::queue_peek(out);
}

bool take_message(Message* out) {
    active().collect_input();
    return detail::queue_take(out);
}

void post_message(const Message& message) { detail::queue_push(message); }

void warp_pointer(int x, int y) { active().warp_pointer(x, y); }
void show_system_pointer(bool show) { active().show_system_pointer(show); }

u32 ticks_ms() { return active().ticks_ms(); }
// The represent hook runs before each blocking wait, here and in wait_tick_or_input.
void sleep_ms(u32 ms) {
    detail::run_represent_hook();
    active().sleep_ms(ms);
}
bool start_timer(TimerCallback callback) { return active().start_timer(callback); }
void stop_timer() { active().stop_timer(); }
u64 tick_count() { return detail::ticks.load(std::memory_order_acquire); }

namespace {
std::atomic<bool> timer_on{false};
}
bool timer_running() { return timer_on.load(); }
namespace detail {
void set_timer_running(bool on) { timer_on.store(on); }
}  // namespace detail

void wait_tick_or_input(u64* last_tick_seen) {
    detail::run_represent_hook();
    active().wait_tick_or_input(last_tick_seen);
}

void set_represent_hook(RepresentHook hook) { detail::represent_hook.store(hook); }

void beep() {
    // beep is an optional entry of the backend table; without it nothing sounds.
    if (active().beep) active().beep();
}

void message_box(const char* text, const char* caption, Icon icon) {
    active().message_box(text ? text : "", caption ? caption : "", icon);
}

int choose_from_list(const char* caption, const char* text, const std::vector<std::string>& choices,
                     std::string* error) {
    return active().choose_from_list(caption ? caption : "", text ? text : "", choices, error);
}

u64 free_disk_bytes() { return active().free_disk_bytes(); }

std::string settings_path() {
    // XDG_CONFIG_HOME is used when set and non-empty, else $HOME/.config, else ./.config; with
    // HOME=/h and no XDG variable the file is /h/.config/zefaron2/ZEFARON2.INI.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.config";
    }
    return base + "/zefaron2/ZEFARON2.INI";
}

std::string ini_read(const char* section, const char* key, const char* default_value) {
    bool ok = false;
    std::string text = read_whole(settings_path(), &ok);
    std::string value;
    // The file is read again on every call; a missing file or key gives the default, and a null
    // default gives an empty string.
    if (ok && ini_find(text, section, key, &value)) return value;
    return default_value ? default_value : "";
}

bool ini_write(const char* section, const char* key, const char* value) {
    std::string path = settings_path();
    std::string folder = path.substr(0, path.rfind('/'));
    if (!make_folders(folder)) return false;
    bool ok = false;
    // A missing file leaves text empty, so ini_set produces a file holding just this section and
    // key.
    std::string text = read_whole(path, &ok);
    std::string updated = ini_set(text, section, key, value);
    // Write beside, sync, rename and sync the folder: neither a failed write
    // nor a power cut right after leaves an empty file under the real name.
    std::string temp = path + ".tmp";
    FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) return false;
    bool ok_write = std::fwrite(updated.data(), 1, updated.size(), out) == updated.size();
    // sync_file stands before && so it runs even when fwrite fell short.
    ok_write = sync_file(out) && ok_write;
    if (std::fclose(out) != 0) ok_write = false;
    if (!ok_write || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    // The new file is already in place here; false reports only that the folder sync failed.
    return sync_folder(folder);
}

bool query_graphics_version(u32* major, u32* minor, char* letter) {
    return active().query_graphics_version(major, minor, letter);
}

bool query_system_file_version(const char* name, u64* version) {
    return active().query_system_file_version(name, version);
}

bool run_setup_tool() { return active().run_setup_tool(); }

bool open_audio(AudioPull pull, void* user) { return active().open_audio(pull, user); }
void close_audio() { active().close_audio(); }
void lock_audio() { active().lock_audio(); }
void unlock_audio() { active().unlock_audio(); }

std::string setup_tool_path() {
    // A path from set_setup_tool_path wins; setting an empty one restores the default beside the
    // executable.
    if (!tool_path.empty()) return tool_path;
    return executable_folder() + "/adapterpick";
}

void set_setup_tool_path(const std::string& path) { tool_path = path; }

std::string cp1252_to_utf8(const char* text) {
    std::string out;
    // A null text gives an empty string. Bytes below 0x80 and from 0xA0 keep their value as code
    // point, so 0xE9 becomes C3 A9; bytes the table leaves undefined become '?'.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
        u32 cp = *p;
        if (cp >= 0x80 && cp < 0xA0) cp = cp1252_high[cp - 0x80] ? cp1252_high[cp - 0x80] : '?';
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string utf8_to_cp1252(const char* text, char unmapped) {
    std::string out;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*s) {
        u32 cp = *s;
        int extra = 0;
        // Keeps the lead byte's payload bits and notes how many continuation bytes to expect;
        // bytes below 0xC0 stand for themselves.
        if (cp >= 0xF0) { cp &= 0x07; extra = 3; }
        else if (cp >= 0xE0) { cp &= 0x0F; extra = 2; }
        else if (cp >= 0xC0) { cp &= 0x1F; extra = 1; }
        ++s;
        // Stops at the first byte that is not a continuation, the terminator included, and that
        // byte starts the next character: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        for (int i = 0; i < extra && (*s & 0xC0) == 0x80; ++i, ++s) cp = (cp << 6) | (*s & 0x3F);
        u8 c = codepoint_to_cp1252(cp);
        // Characters the page can't hold become `unmapped`, or are dropped when it is 0.
        if (c)
            out += static_cast<char>(c);
        else if (unmapped)
            out += unmapped;
    }
    return out;
}

u8 codepoint_to_cp1252(u32 codepoint) {
    // Code points below 0x80 and from 0xA0 to 0xFF keep their value; others are looked up in the
    // 0x80-0x9F table, and 0 means no byte exists.
    if (codepoint < 0x80 || (codepoint >= 0xA0 && codepoint <= 0xFF)) return static_cast<u8>(codepoint);
    for (int i = 0; i < 32; ++i)
        if (cp1252_high[i] == codepoint) return static_cast<u8>(0x80 + i);
    return 0;
}

}  // namespace plat
