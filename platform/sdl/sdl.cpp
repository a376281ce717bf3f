// The SDL backend: a real window, SDL input mapped to our messages, a timer
// thread on a steady clock, SDL message boxes.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/backend.h"
#include "platform/sdl/sdl_internal.h"

namespace plat::sdl {
namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* screen_texture = nullptr;
int display_index = 0;
bool windowed = false;
bool video_ready = false;
// The build-code chord is taken whole, as a registered hot key would be:
// the "+" text it would also type is dropped.
bool drop_plus_text = false;
std::string data_root;

std::thread timer_thread;
std::mutex timer_mutex;
std::condition_variable timer_cv;
std::atomic<bool> timer_stop{false};
std::atomic<TimerCallback> timer_callback{nullptr};
std::chrono::steady_clock::time_point timer_start;
std::chrono::steady_clock::time_point clock_start = std::chrono::steady_clock::now();

// Maps the SDL keys the game knows to our Key values; the keypad Enter counts as Enter, and every
// unlisted key becomes Key::Other, so a caller can tell a pressed key from no key.
Key map_key(SDL_Keycode code) {
    switch (code) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_TAB: return Key::Tab;
        case SDLK_SPACE: return Key::Space;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_F1: return Key::F1;
        case SDLK_F2: return Key::F2;
        case SDLK_F3: return Key::F3;
        case SDLK_PAGEUP: return Key::PageUp;
        case SDLK_PAGEDOWN: return Key::PageDown;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_KP_PLUS: return Key::NumPlus;
        case SDLK_KP_MINUS: return Key::NumMinus;
        default: return Key::Other;
    }
}

// Pins a coordinate into 0..limit-1: with limit 1024, -5 gives 0 and 1030 gives 1023, so the u16
// cast never wraps a negative value.
u16 clamp_coord(int v, int limit) { return static_cast<u16>(v < 0 ? 0 : (v >= limit ? limit - 1 : v)); }

// The pointer position in screen coordinates (the renderer's logical size
// maps window coordinates through the letterbox for us).
void pointer_position(u16* x, u16* y) {
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    float lx = static_cast<float>(wx), ly = static_cast<float>(wy);
    if (renderer) {
        SDL_RenderWindowToLogical(renderer, wx, wy, &lx, &ly);
    }
    *x = clamp_coord(static_cast<int>(lx), 1024);
    *y = clamp_coord(static_cast<int>(ly), 768);
}

// Every message pushed here carries the pointer position at the moment it is queued. Mouse moves
// keep the coordinates they already hold, and button messages bypass this function to keep their
// event's own position.
void push(Message m) {
    if (m.type != MsgType::MouseMove) pointer_position(&m.x, &m.y);
    detail::queue_push(m);
}

void push_char(u8 ch) {
    Message m;
    m.type = MsgType::Char;
    m.ch = ch;
    push(m);
}

// Turns one SDL event into zero or more queued messages. A key down can add a Char after its
// KeyDown, the hot-key chord replaces both, and unknown events, other window events and extra
// mouse buttons add nothing.
void translate(const SDL_Event& e) {
    Message m;
    switch (e.type) {
        case SDL_QUIT:
            m.type = MsgType::Close;
            push(m);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                m.type = MsgType::Activate;
                m.active = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                push(m);
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                m.type = MsgType::Close;
                push(m);
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                       e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // An exposed or resized window has lost its picture, so the display layer is told
                // to show the front buffer again before the next wait.
                detail::mark_screen_changed();
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SDL_Keymod mod = static_cast<SDL_Keymod>(e.key.keysym.mod);
            Key key = map_key(e.key.keysym.sym);
            // A key's text comes right after its key down: any later key
            // event means the chord typed no "+", and none is to be dropped.
            drop_plus_text = false;
            // The chord needs Ctrl, Alt and Shift together, on either side of the keyboard; a key
            // down of keypad plus with all three becomes HotKey and nothing else.
            bool chord = (mod & KMOD_CTRL) && (mod & KMOD_ALT) && (mod & KMOD_SHIFT);
            if (e.type == SDL_KEYDOWN && key == Key::NumPlus && chord) {
                m.type = MsgType::HotKey;
                push(m);
                drop_plus_text = true;
                break;
            }
            m.key = key;
            // A key up never gets the Alt distinction or a character; only the key is reported.
            if (e.type == SDL_KEYUP) {
                m.type = MsgType::KeyUp;
                push(m);
                break;
            }
            // With Alt held the key goes out as SysKeyDown, and none of the characters below are
            // made for it.
            m.type = (mod & KMOD_ALT) ? MsgType::SysKeyDown : MsgType::KeyDown;
            push(m);
            // Text input does not report these: the game expects their
            // characters after the key, so they are made here.
            if (m.type == MsgType::KeyDown) {
                if (key == Key::Enter) push_char(13);
                else if (key == Key::Escape) push_char(27);
                else if (key == Key::Tab) push_char(9);
                else if (key == Key::Backspace) push_char(8);
            }
            break;
        }
        case SDL_TEXTINPUT: {
            // UTF-8 to code page 1252, one character a message.
            if (drop_plus_text && std::string(e.text.text) == "+") {
                drop_plus_text = false;
                break;
            }
            drop_plus_text = false;
            // Characters the code page lacks are dropped (unmapped is 0), so one text event can
            // yield fewer Char messages than it has code points.
            for (char ch : utf8_to_cp1252(e.text.text, 0)) push_char(static_cast<u8>(ch));
            break;
        }
        // With a logical size set, SDL reports motion already in 1024x768 screen coordinates, so
        // only clamping is needed here.
        case SDL_MOUSEMOTION: {
            float lx = static_cast<float>(e.motion.x), ly = static_cast<float>(e.motion.y);
            m.type = MsgType::MouseMove;
            m.x = clamp_coord(static_cast<int>(lx), 1024);
            m.y = clamp_coord(static_cast<int>(ly), 768);
            detail::queue_push(m);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // SDL counts clicks in a run; every even count is a double. Clicks 1 and 3 give a
            // plain down, 2 and 4 a double, so a fast triple click gives down, double, down.
            bool second = down && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
            if (e.button.button == SDL_BUTTON_LEFT)
                m.type = down ? (second ? MsgType::LeftDouble : MsgType::LeftDown) : MsgType::LeftUp;
            else if (e.button.button == SDL_BUTTON_RIGHT)
                m.type = down ? (second ? MsgType::RightDouble : MsgType::RightDown) : MsgType::RightUp;
            else if (e.button.button == SDL_BUTTON_MIDDLE)
                m.type = down ? MsgType::MiddleDown : MsgType::MiddleUp;
            else
                break;
            m.x = clamp_coord(e.button.x, 1024);
            m.y = clamp_coord(e.button.y, 768);
            detail::queue_push(m);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // Flipped wheels report inverted values, so the sign is turned back to keep positive
            // meaning forward. Each notch is scaled to 120: one notch forward gives delta 120, two
            // back give -240.
            int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (dy == 0) break;
            m.type = MsgType::Wheel;
            m.delta = dy * 120;
            push(m);
            break;
        }
        default: break;
    }
}

// --- backend operations ------------------------------------------------------

bool op_init(const Options& options, std::string* error) {
    windowed = options.windowed;
    data_root = options.data_root;
    // Video and events are started together; audio is started separately in op_open_audio, so a
    // failure here does not depend on a sound device.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("SDL cannot start: ") + SDL_GetError();
        return false;
    }
    video_ready = true;
    return true;
}

void op_stop_timer();

void op_close_audio();

// The timer thread is joined and audio closed first. The texture goes before its renderer and the
// renderer before its window, since each belongs to the next.
void op_shutdown() {
    op_stop_timer();
    op_close_audio();
    if (screen_texture) SDL_DestroyTexture(screen_texture);
    screen_texture = nullptr;
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
    if (video_ready) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    video_ready = false;
}

// Desktop fullscreen keeps the desktop's own mode and scales the 1024x768 picture; --window gives
// a plain 1024x768 window. An accelerated renderer is tried first, then software, and the window
// counts as created even with no renderer.
bool op_create_window(const char* title) {
    Uint32 flags = SDL_WINDOW_SHOWN | (windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768, flags);
    if (!window) return false;
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer) {
        // The logical size letterboxes the picture and makes SDL report mouse coordinates in
        // screen units; the first black frame keeps the window from showing junk before the game
        // draws.
        SDL_RenderSetLogicalSize(renderer, 1024, 768);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    // Without text input SDL sends no SDL_TEXTINPUT events, and the game would get no Char
    // messages for typed characters.
    SDL_StartTextInput();
    return true;
}

void op_destroy_window() {
    if (screen_texture) SDL_DestroyTexture(screen_texture);
    screen_texture = nullptr;
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
}

void op_collect_input() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e);
}

// Repeats the letterbox arithmetic by hand. In a 1920x1080 window the scale is min(1.875, 1.40625)
// = 1.40625; the picture is 1440 wide, so ox = 240 and oy = 0. Screen x 512 then lands at window x
// 240 + 720 = 960.
void op_warp_pointer(int x, int y) {
    if (!window) return;
    // Logical (screen) coordinates back to window coordinates.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    float scale = std::min(ww / 1024.0f, wh / 768.0f);
    int ox = static_cast<int>((ww - 1024 * scale) / 2), oy = static_cast<int>((wh - 768 * scale) / 2);
    SDL_WarpMouseInWindow(window, ox + static_cast<int>(x * scale), oy + static_cast<int>(y * scale));
}

void op_show_system_pointer(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

// clock_start is set at static initialisation, so this counts from program start and is unaffected
// by starting or stopping the timer.
u32 op_ticks_ms() {
    return static_cast<u32>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - clock_start)
                                .count());
}

void op_sleep_ms(u32 ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Ticks are scheduled at fixed steps from timer_start rather than from when each callback ends, so
// a slow callback does not shift later ticks. The wait returns early only when stop is set, and
// add_tick comes after the callback.
void timer_main() {
    auto next = timer_start;
    while (true) {
        next += std::chrono::milliseconds(10);
        {
            std::unique_lock<std::mutex> lock(timer_mutex);
            if (timer_cv.wait_until(lock, next, [] { return timer_stop.load(); })) return;
        }
        TimerCallback cb = timer_callback.load();
        if (cb) cb();
        detail::add_tick();
        // A late machine does not get a burst of catch-up ticks.
        auto now = std::chrono::steady_clock::now();
        // After more than 100 ms of lag the schedule restarts from now: the next tick follows 10
        // ms later instead of firing back to back to make up lost ticks.
        if (now - next > std::chrono::milliseconds(100)) next = now;
    }
}

// Refuses a second timer while a thread is joinable. timer_start is reset here, and
// op_wait_tick_or_input uses it to find the next tick boundary.
bool op_start_timer(TimerCallback callback) {
    if (timer_thread.joinable()) return false;
    timer_callback.store(callback);
    timer_stop.store(false);
    timer_start = std::chrono::steady_clock::now();
    timer_thread = std::thread(timer_main);
    detail::set_timer_running(true);
    return true;
}

void op_stop_timer() {
    if (!timer_thread.joinable()) return;
    {
        // The stop flag is set under the mutex, so the timer thread cannot check the predicate and
        // then start waiting after the notify has already gone.
        std::lock_guard<std::mutex> lock(timer_mutex);
        timer_stop.store(true);
    }
    timer_cv.notify_all();
    timer_thread.join();
    timer_callback.store(nullptr);
    detail::set_timer_running(false);
}

// Returns as soon as a new tick has been counted or input is queued; with no timer it waits at
// most 10 ms for one event. Otherwise it waits until just past the next tick boundary. At 23 ms
// since start, until_next is 7 and the wait is 8 ms.
void op_wait_tick_or_input(u64* last_tick_seen) {
    // Bounded: at most a few short waits, each no longer than one tick.
    for (int tries = 0; tries < 4; ++tries) {
        u64 now = tick_count();
        if (now != *last_tick_seen) {
            *last_tick_seen = now;
            return;
        }
        op_collect_input();
        if (!detail::queue_empty()) return;
        if (!timer_running()) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 10)) translate(e);
            return;
        }
        auto elapsed = std::chrono::steady_clock::now() - timer_start;
        long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
        int until_next = static_cast<int>(10 - ms % 10);
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, until_next + 1)) {
            translate(e);
            op_collect_input();
            return;
        }
    }
    *last_tick_seen = tick_count();
}

// SDL has no system beep to play.
void op_beep() {}

void op_message_box(const char* text, const char* caption, Icon icon) {
    std::string t = cp1252_to_utf8(text), c = cp1252_to_utf8(caption);
    Uint32 flags = icon == Icon::Error ? SDL_MESSAGEBOX_ERROR
                   : icon == Icon::Exclamation ? SDL_MESSAGEBOX_WARNING
                                               : SDL_MESSAGEBOX_INFORMATION;
    // The box is shown with the window out of fullscreen so it is not hidden behind it; fullscreen
    // is restored afterwards. With the dummy or offscreen driver, or if the box fails, the text
    // goes to stderr.
    bool was_fullscreen = window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (was_fullscreen) SDL_SetWindowFullscreen(window, 0);
    const char* driver = SDL_GetCurrentVideoDriver();
    bool shown = false;
    if (driver && std::string(driver) != "dummy" && std::string(driver) != "offscreen")
        shown = SDL_ShowSimpleMessageBox(flags, c.c_str(), t.c_str(), window) == 0;
    if (!shown) std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    if (was_fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool op_query_graphics_version(u32* major, u32* minor, char* letter) {
    // The rendering stack here always serves what the game needs.
    *major = 9;
    *minor = 0;
    *letter = 'c';
    return true;
}

bool op_query_system_file_version(const char*, u64*) { return false; }

u64 op_free_disk_bytes() { return detail::statvfs_free_bytes(detail::write_folder()); }

// The tool runs with the SDL backend chosen through its environment. While it runs, this window is
// hidden; afterwards it is raised and marked for a redraw, since its picture may be gone.
bool op_run_setup_tool() {
    // The tool's dialog must not open behind our full-screen window.
    if (window) SDL_HideWindow(window);
    bool ran = detail::spawn_and_wait(setup_tool_path(), {"ZEFARON2_BACKEND=sdl"});
    if (window) {
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
        detail::mark_screen_changed();
    }
    return ran;
}

bool real_video_driver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string(driver) != "dummy" && std::string(driver) != "offscreen";
}

// Names follow SDL's display order; a display without a name gets a one-based label, so index 0
// becomes "Display 1".
std::vector<std::string> op_list_displays() {
    std::vector<std::string> names;
    int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetDisplayName(i);
        names.push_back(name && *name ? name : "Display " + std::to_string(i + 1));
    }
    return names;
}

bool op_open_display(int index) {
    int count = SDL_GetNumVideoDisplays();
    if (index < 0 || index >= count) return false;
    display_index = index;
    // A desktop-fullscreen window is first made windowed so it can be moved and centred on the
    // chosen display, then made fullscreen there.
    if (window && SDL_GetWindowDisplayIndex(window) != index) {
        bool fullscreen = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (fullscreen) SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(index), SDL_WINDOWPOS_CENTERED_DISPLAY(index));
        if (fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    return true;
}

void op_close_display() {
    if (screen_texture) SDL_DestroyTexture(screen_texture);
    screen_texture = nullptr;
}

// The front buffer, with the gamma ramp applied, into a streaming texture
// that the renderer scales into the window (letterboxed by the logical size).
void op_show_screen() {
    // The texture is created on first use and dropped by op_close_display and op_destroy_window,
    // so it is rebuilt after either. Pitch is in bytes, so pitch / 4 gives pixels per row.
    if (!renderer) return;
    if (!screen_texture) {
        screen_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           kScreenWidth, kScreenHeight);
        if (!screen_texture) return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(screen_texture, nullptr, &pixels, &pitch) != 0) return;
    bool drawn = detail::render_screen(static_cast<u32*>(pixels), pitch / 4);
    SDL_UnlockTexture(screen_texture);
    // When the display layer draws nothing, the previous picture stays on screen and nothing is
    // presented.
    if (!drawn) return;
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, screen_texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

int op_choose_from_list(const char* caption, const char* text, const std::vector<std::string>& choices,
                        std::string* error) {
    if (!real_video_driver()) {
        if (error) *error = "no dialog can be shown without a display";
        return -2;
    }
    std::vector<std::string> labels;
    for (const std::string& c : choices) labels.push_back(cp1252_to_utf8(c.c_str()));
    std::vector<SDL_MessageBoxButtonData> buttons;
    // Only the first 16 choices become buttons. The first takes Return, and the cancel button
    // added last takes Escape with id -1.
    for (size_t i = 0; i < labels.size() && i < 16; ++i) {
        SDL_MessageBoxButtonData b{};
        b.flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        b.buttonid = static_cast<int>(i);
        b.text = labels[i].c_str();
        buttons.push_back(b);
    }
    SDL_MessageBoxButtonData cancel{};
    cancel.flags = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    cancel.buttonid = -1;
    cancel.text = "Abbrechen";
    buttons.push_back(cancel);
    std::string c = cp1252_to_utf8(caption), t = cp1252_to_utf8(text);
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = window;
    data.title = c.c_str();
    data.message = t.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    // Starting at -1 makes a box closed without any button count as cancel.
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        if (error) *error = std::string("the dialog cannot be shown: ") + SDL_GetError();
        return -2;
    }
    return pressed;  // -1 also when the box was closed
}

SDL_AudioDeviceID audio_device = 0;
AudioPull audio_pull = nullptr;
void* audio_user = nullptr;

// The buffer is zeroed first, so silence plays while no pull is set or when the mixer leaves part
// of it unwritten. A frame is two 16-bit samples, 4 bytes: 4096 bytes are 1024 frames.
void audio_callback(void*, Uint8* stream, int len) {
    std::fill(stream, stream + len, Uint8(0));
    if (audio_pull) audio_pull(reinterpret_cast<i16*>(stream), len / 4, audio_user);
}

bool op_open_audio(AudioPull pull, void* user) {
    if (audio_device) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audio_callback;
    audio_pull = pull;
    audio_user = user;
    // With no changes allowed, SDL converts to the wanted rate, format and channels, so the pull
    // always gets 44100 Hz stereo 16-bit. The device starts paused and is unpaused only after a
    // successful open.
    audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio_device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(audio_device, 0);
    return true;
}

void op_close_audio() {
    if (!audio_device) return;
    SDL_CloseAudioDevice(audio_device);
    audio_device = 0;
    audio_pull = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void op_lock_audio() {
    if (audio_device) SDL_LockAudioDevice(audio_device);
}

void op_unlock_audio() {
    if (audio_device) SDL_UnlockAudioDevice(audio_device);
}

// The entries must stay in the order of the BackendOps fields, since they are matched by position.
const detail::BackendOps ops = {
    op_init,          op_shutdown,     op_create_window,       op_destroy_window,
    op_collect_input, op_warp_pointer, op_show_system_pointer, op_ticks_ms,
    op_sleep_ms,      op_start_timer,  op_stop_timer,          op_wait_tick_or_input,
    op_message_box,   op_query_graphics_version, op_query_system_file_version, op_free_disk_bytes,
    op_run_setup_tool, op_open_audio, op_close_audio, op_lock_audio, op_unlock_audio,
    op_list_displays, op_open_display, op_close_display, op_show_screen, op_choose_from_list,
    op_beep,
};

}  // namespace

SDL_Window* sdl_window() { return window; }
SDL_Renderer* sdl_renderer() { return renderer; }

}  // namespace plat::sdl

namespace plat::detail {

const BackendOps& sdl_ops() { return plat::sdl::ops; }

// Briefly starts video to see whether a real driver with at least one display is present, then
// stops it again. The dummy and offscreen drivers count as no display.
bool sdl_probe_display() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    bool real = driver && std::string(driver) != "dummy" && std::string(driver) != "offscreen" &&
                SDL_GetNumVideoDisplays() > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

}  // namespace plat::detail
