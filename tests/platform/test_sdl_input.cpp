// The SDL backend's input, on SDL's dummy video driver: SDL events become our
// messages (keys with the characters Windows would type, code page 1252 text,
// double clicks, the build-code chord, focus and close), and pointer
// positions come back through the letterbox scaling.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "tests/platform/sdl_window.h"

namespace {

using plat::Key;
using plat::Message;
using plat::MsgType;

class SdlInput : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(test::open_sdl_test_window());
        ASSERT_NE(plat::sdl::sdl_window(), nullptr);
        drain();
    }
    void TearDown() override { plat::shutdown(); }

    std::vector<Message> drain() {
        std::vector<Message> out;
        Message m;
        while (plat::take_message(&m)) out.push_back(m);
        return out;
    }
    Uint32 window_id() { return SDL_GetWindowID(plat::sdl::sdl_window()); }
    void key(Uint32 type, SDL_Keycode code, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window_id();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = code;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    void text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = window_id();
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
    void button(Uint32 type, Uint8 which, Uint8 clicks, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window_id();
        e.button.button = which;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    void window_event(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window_id();
        e.window.event = event;
        SDL_PushEvent(&e);
    }
};

std::vector<u8> chars_of(const std::vector<Message>& messages) {
    std::vector<u8> out;
    for (const Message& m : messages)
        if (m.type == MsgType::Char) out.push_back(m.ch);
    return out;
}

TEST_F(SdlInput, KeysTypeTheCharactersTheWindowsTranslationWouldType) {
    struct Case {
        SDL_Keycode code;
        Key key;
        int ch;  // -1: no character
    } cases[] = {
        {SDLK_RETURN, Key::Enter, 13}, {SDLK_KP_ENTER, Key::Enter, 13}, {SDLK_ESCAPE, Key::Escape, 27},
        {SDLK_TAB, Key::Tab, 9},       {SDLK_BACKSPACE, Key::Backspace, 8}, {SDLK_F1, Key::F1, -1},
        {SDLK_PAGEUP, Key::PageUp, -1}, {SDLK_PAGEDOWN, Key::PageDown, -1}, {SDLK_HOME, Key::Home, -1},
        {SDLK_END, Key::End, -1},       {SDLK_UP, Key::Up, -1},             {SDLK_DOWN, Key::Down, -1},
        {SDLK_SPACE, Key::Space, -1},   {SDLK_a, Key::Other, -1},
    };
    for (const Case& c : cases) {
        key(SDL_KEYDOWN, c.code);
        key(SDL_KEYUP, c.code);
        std::vector<Message> got = drain();
        ASSERT_GE(got.size(), 2u) << c.code;
        EXPECT_EQ(got.front().type, MsgType::KeyDown) << c.code;
        EXPECT_EQ(got.front().key, c.key) << c.code;
        EXPECT_EQ(got.back().type, MsgType::KeyUp) << c.code;
        std::vector<u8> chars = chars_of(got);
        if (c.ch < 0)
            EXPECT_TRUE(chars.empty()) << c.code;
        else
            EXPECT_EQ(chars, std::vector<u8>{static_cast<u8>(c.ch)}) << c.code;
    }
    // With Alt held a key is a system key: no latch, no character.
    key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    std::vector<Message> got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, MsgType::SysKeyDown);
}

TEST_F(SdlInput, TextArrivesAsCodePage1252Bytes) {
    text("a\xC3\xA4\xC3\x9F\xE2\x82\xAC");  // a, a-umlaut, sharp s, euro sign
    text("\xE4\xB8\x80");                   // a character code page 1252 lacks
    EXPECT_EQ(chars_of(drain()), (std::vector<u8>{'a', 0xE4, 0xDF, 0x80}));
}

TEST_F(SdlInput, TheBuildCodeChordIsOneHotKeyAndTypesNoPlus) {
    Uint16 chord = KMOD_LCTRL | KMOD_LALT | KMOD_LSHIFT;
    key(SDL_KEYDOWN, SDLK_KP_PLUS, chord);
    text("+");
    key(SDL_KEYUP, SDLK_KP_PLUS, chord);
    std::vector<Message> got = drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, MsgType::HotKey);
    EXPECT_EQ(got[1].type, MsgType::KeyUp);
    // A chord that typed no "+" leaves a later "+" alone.
    key(SDL_KEYDOWN, SDLK_KP_PLUS, chord);
    key(SDL_KEYUP, SDLK_KP_PLUS, chord);
    text("+");
    EXPECT_EQ(chars_of(drain()), std::vector<u8>{'+'});
    // Without the whole chord NumPad plus is a key like any other.
    key(SDL_KEYDOWN, SDLK_KP_PLUS, KMOD_LCTRL | KMOD_LSHIFT);
    text("+");
    got = drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, MsgType::KeyDown);
    EXPECT_EQ(got[0].key, Key::NumPlus);
    EXPECT_EQ(chars_of(got), std::vector<u8>{'+'});
}

TEST_F(SdlInput, TheSecondPressOfADoubleClickReplacesItsDown) {
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 10, 20);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 10, 20);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 10, 20);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, 10, 20);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 10, 20);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 10, 20);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, 10, 20);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 10, 20);
    std::vector<MsgType> types;
    for (const Message& m : drain())
        if (m.type != MsgType::MouseMove) types.push_back(m.type);
    EXPECT_EQ(types, (std::vector<MsgType>{MsgType::LeftDown, MsgType::LeftUp, MsgType::LeftDouble, MsgType::LeftUp,
                                           MsgType::LeftDown, MsgType::RightDown, MsgType::RightDouble,
                                           MsgType::MiddleDown}));
}

TEST_F(SdlInput, WheelFocusAndCloseBecomeTheirMessages) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = window_id();
    wheel.wheel.y = -1;
    SDL_PushEvent(&wheel);
    wheel.wheel.y = 2;
    SDL_PushEvent(&wheel);
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural" scrolling reports the other sign
    SDL_PushEvent(&wheel);
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    window_event(SDL_WINDOWEVENT_CLOSE);
    std::vector<Message> got;
    for (const Message& m : drain())
        if (m.type != MsgType::MouseMove) got.push_back(m);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].type, MsgType::Wheel);
    EXPECT_LT(got[0].delta, 0);
    EXPECT_GT(got[1].delta, 0);
    EXPECT_LT(got[2].delta, 0);
    EXPECT_EQ(got[3].type, MsgType::Activate);
    EXPECT_EQ(got[3].active, 0);
    EXPECT_EQ(got[4].type, MsgType::Activate);
    EXPECT_EQ(got[4].active, 1);
    EXPECT_EQ(got[5].type, MsgType::Close);
}

TEST_F(SdlInput, PointerPositionsGoThroughTheLetterbox) {
    // A window twice as wide as the screen: the picture sits in its middle
    // 1024 columns, so window column 512 is screen column 0.
    SDL_SetWindowSize(plat::sdl::sdl_window(), 2048, 768);
    drain();
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 512 + 100, 50);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2047, 767);  // right of the picture: clamped
    std::vector<Message> got = drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].x, 100);
    EXPECT_EQ(got[0].y, 50);
    EXPECT_EQ(got[1].x, 1023);
    EXPECT_EQ(got[1].y, 767);
    // Warping the pointer goes the other way round: a message that carries
    // the pointer position (a key) then finds it where it was put.
    plat::warp_pointer(300, 400);
    drain();
    key(SDL_KEYDOWN, SDLK_TAB);
    got = drain();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].type, MsgType::KeyDown);
    EXPECT_EQ(got[0].x, 300);
    EXPECT_EQ(got[0].y, 400);
}

}  // namespace
