// The platform window's event translation (SDL events built by hand, no
// display) and its queue: key numbers, system keys, the mouse flag word, the
// wheel, drops, focus and size state, one input event per pump.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/eventqueue.h"
#include "platform/sdlevents.h"

using namespace VelkEngine::Platform;

namespace {

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event Button(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    return e;
}

SDL_Event Wheel(Sint32 y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = direction;
    return e;
}

SDL_Event Drop(Uint32 type, char* file = nullptr) {
    SDL_Event e{};
    e.type = type;
    e.drop.file = file;
    return e;
}

SDL_Event Window(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

// Translates events in order and returns every engine event they gave.
struct Translator {
    std::vector<WindowEvent> Run(std::vector<SDL_Event> events, Uint16 mods = 0, Uint32 flags = 0) {
        std::vector<WindowEvent> out;
        for (const SDL_Event& e : events) translator.Translate(e, mods, flags, out);
        return out;
    }
    SdlEventTranslator translator;
};

// Records what a sink received.
struct RecordingSink : WindowEventSink {
    void OnWindowEvent(const WindowEvent& event) override { events.push_back(event); }
    std::vector<WindowEvent> events;
};

}  // namespace

TEST(PlatformEvents, KeysBecomeVirtualKeyNumbers) {
    struct Case { SDL_Keycode key; std::uint32_t code; };
    const Case cases[] = {
        {SDLK_a, 65}, {SDLK_w, 87}, {SDLK_z, 90}, {SDLK_0, 48}, {SDLK_9, 57},
        {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9}, {SDLK_RETURN, 13}, {SDLK_LSHIFT, 16}, {SDLK_RSHIFT, 16},
        {SDLK_LCTRL, 17}, {SDLK_RCTRL, 17}, {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32},
        {SDLK_LEFT, 37}, {SDLK_UP, 38}, {SDLK_RIGHT, 39}, {SDLK_DOWN, 40},
        {SDLK_F1, 112}, {SDLK_F5, 116}, {SDLK_F6, 117}, {SDLK_F8, 119}, {SDLK_F12, 123},
    };
    for (const Case& c : cases) {
        Translator t;
        auto out = t.Run({Key(SDL_KEYDOWN, c.key), Key(SDL_KEYUP, c.key)});
        ASSERT_EQ(out.size(), 2u) << SDL_GetKeyName(c.key);
        EXPECT_EQ(out[0].type, WindowEvent::KEY_DOWN);
        EXPECT_EQ(out[1].type, WindowEvent::KEY_UP);
        EXPECT_EQ(out[0].code, c.code) << SDL_GetKeyName(c.key);
        EXPECT_EQ(out[1].code, c.code);
        // Polling goes back from the number to a key with the same number.
        EXPECT_EQ(KeyCodeFromSdl(SdlKeyFromKeyCode(c.code)), c.code);
    }
    Translator t;
    EXPECT_TRUE(t.Run({Key(SDL_KEYDOWN, SDLK_KP_EQUALSAS400)}).empty()) << "keys Windows has no number for send nothing";
}

// Every key Windows reports with a virtual-key code is sent with that code:
// "press any key" must hear the keypad, the editing keys and punctuation.
TEST(PlatformEvents, KeypadEditingAndPunctuationKeysSendTheirWindowsNumbers) {
    struct Case { SDL_Keycode key; std::uint32_t code; };
    const Case cases[] = {
        {SDLK_KP_ENTER, 13}, {SDLK_KP_0, 0x60}, {SDLK_KP_5, 0x65}, {SDLK_KP_9, 0x69}, {SDLK_KP_MULTIPLY, 0x6A},
        {SDLK_KP_PLUS, 0x6B}, {SDLK_KP_MINUS, 0x6D}, {SDLK_KP_PERIOD, 0x6E}, {SDLK_KP_DIVIDE, 0x6F},
        {SDLK_DELETE, 0x2E}, {SDLK_INSERT, 0x2D}, {SDLK_HOME, 0x24}, {SDLK_END, 0x23}, {SDLK_PAGEUP, 0x21},
        {SDLK_PAGEDOWN, 0x22}, {SDLK_CAPSLOCK, 0x14}, {SDLK_NUMLOCKCLEAR, 0x90}, {SDLK_SCROLLLOCK, 0x91},
        {SDLK_PAUSE, 0x13}, {SDLK_PRINTSCREEN, 0x2C}, {SDLK_LGUI, 0x5B}, {SDLK_APPLICATION, 0x5D},
        {SDLK_SEMICOLON, 0xBA}, {SDLK_EQUALS, 0xBB}, {SDLK_COMMA, 0xBC}, {SDLK_MINUS, 0xBD}, {SDLK_PERIOD, 0xBE},
        {SDLK_SLASH, 0xBF}, {SDLK_BACKQUOTE, 0xC0}, {SDLK_LEFTBRACKET, 0xDB}, {SDLK_BACKSLASH, 0xDC},
        {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE}, {SDLK_F13, 0x7C}, {SDLK_F24, 0x87},
    };
    for (const Case& c : cases) {
        Translator t;
        auto out = t.Run({Key(SDL_KEYDOWN, c.key), Key(SDL_KEYUP, c.key)});
        ASSERT_EQ(out.size(), 2u) << SDL_GetKeyName(c.key);
        EXPECT_EQ(out[0].code, c.code) << SDL_GetKeyName(c.key);
        EXPECT_EQ(out[1].code, c.code) << SDL_GetKeyName(c.key);
        EXPECT_NE(SdlKeyFromKeyCode(c.code), SDLK_UNKNOWN) << "polled by the same number";
    }
    // A punctuation key whose character in this layout has no number is numbered by its place.
    SDL_Event umlaut = Key(SDL_KEYDOWN, 0xFC);  // u with diaeresis, on the US "[" key
    umlaut.key.keysym.scancode = SDL_SCANCODE_LEFTBRACKET;
    Translator t;
    auto out = t.Run({umlaut});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].code, 0xDBu);
}

// Shift and Ctrl in a mouse word are those held at the click, even when the
// whole burst (Shift down, click, Shift up) is read in one pump, after which
// the live state says nothing is held.
TEST(PlatformEvents, MouseWordModifiersAreThoseOfTheirMoment) {
    struct Case { const char* name; std::vector<SDL_Event> events; std::vector<std::uint64_t> words; };
    const Case cases[] = {
        {"shift down, click, shift up",
         {Key(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT),
          Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), Key(SDL_KEYUP, SDLK_LSHIFT, 0)},
         {0x1 | 0x4, 0x4}},
        {"ctrl down, right click, ctrl up, right click",
         {Key(SDL_KEYDOWN, SDLK_RCTRL, KMOD_RCTRL), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT),
          Key(SDL_KEYUP, SDLK_RCTRL, 0), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT)},
         {0x2 | 0x8, 0x0}},
        {"a plain key with shift held",
         {Key(SDL_KEYDOWN, SDLK_a, KMOD_RSHIFT), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)},
         {0x1 | 0x4}},
    };
    for (const Case& c : cases) {
        Translator t;
        std::vector<std::uint64_t> words;
        for (const WindowEvent& e : t.Run(c.events, 0))
            if (e.type == WindowEvent::MOUSE_DOWN || e.type == WindowEvent::MOUSE_UP) words.push_back(e.code);
        EXPECT_EQ(words, c.words) << c.name;
    }
}

TEST(PlatformEvents, SystemKeysSendNothing) {
    Translator t;
    EXPECT_TRUE(t.Run({Key(SDL_KEYDOWN, SDLK_F10), Key(SDL_KEYUP, SDLK_F10)}).empty());
    EXPECT_TRUE(t.Run({Key(SDL_KEYDOWN, SDLK_LALT), Key(SDL_KEYUP, SDLK_RALT)}).empty());
    EXPECT_TRUE(t.Run({Key(SDL_KEYDOWN, SDLK_F4, KMOD_LALT), Key(SDL_KEYUP, SDLK_F4, KMOD_RALT)}).empty());
    // Alt counts as it was when the key event happened, not as it is when the
    // queue is read: a key pressed after Alt was let go in the same burst is sent.
    EXPECT_EQ(t.Run({Key(SDL_KEYDOWN, SDLK_e)}, KMOD_LALT).size(), 1u);
    EXPECT_TRUE(t.Run({Key(SDL_KEYDOWN, SDLK_TAB, KMOD_LALT)}, 0).empty());
    // Shift and Ctrl are ordinary keys.
    EXPECT_EQ(t.Run({Key(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT | KMOD_RCTRL)}, KMOD_LSHIFT | KMOD_RCTRL).size(), 1u);
}

TEST(PlatformEvents, MouseButtonsCarryTheFlagWordAfterTheEvent) {
    Translator t;
    struct Step { SDL_Event event; Uint16 mods; bool sends; WindowEvent::Type type; std::uint64_t word; };
    const Step steps[] = {
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), 0, true, WindowEvent::MOUSE_DOWN, 0x1},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), 0, false, WindowEvent::MOUSE_DOWN, 0},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), KMOD_LSHIFT, true, WindowEvent::MOUSE_DOWN, 0x1 | 0x2 | 0x4 | 0x10},
        {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT), KMOD_RCTRL, true, WindowEvent::MOUSE_UP, 0x1 | 0x8 | 0x10},
        {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE), 0, false, WindowEvent::MOUSE_UP, 0},
        {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), 0, true, WindowEvent::MOUSE_UP, 0},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1), 0, false, WindowEvent::MOUSE_DOWN, 0},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        auto out = t.Run({steps[i].event}, steps[i].mods);
        ASSERT_EQ(out.size(), steps[i].sends ? 1u : 0u) << "step " << i;
        if (!steps[i].sends) continue;
        EXPECT_EQ(out[0].type, steps[i].type) << "step " << i;
        EXPECT_EQ(out[0].code, steps[i].word) << "step " << i;
    }
}

TEST(PlatformEvents, WheelDirection) {
    struct Case { Sint32 y; Uint32 direction; int sign; };
    const Case cases[] = {
        {1, SDL_MOUSEWHEEL_NORMAL, 1},  {-1, SDL_MOUSEWHEEL_NORMAL, -1}, {3, SDL_MOUSEWHEEL_NORMAL, 1},
        {1, SDL_MOUSEWHEEL_FLIPPED, -1}, {-2, SDL_MOUSEWHEEL_FLIPPED, 1}, {0, SDL_MOUSEWHEEL_NORMAL, 0},
    };
    for (const Case& c : cases) {
        Translator t;
        auto out = t.Run({Wheel(c.y, c.direction)});
        if (c.sign == 0) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].type, WindowEvent::WHEEL);
        EXPECT_EQ(out[0].delta > 0 ? 1 : -1, c.sign) << "y " << c.y;
    }
}

TEST(PlatformEvents, OneDropGivesOneEventWithEveryPathInOrder) {
    char a[] = "/tmp/a.json", b[] = "/tmp/b.json", c[] = "/tmp/c.json";
    Translator t;
    auto out = t.Run({Drop(SDL_DROPBEGIN), Drop(SDL_DROPFILE, a), Drop(SDL_DROPFILE, b), Drop(SDL_DROPFILE, c),
                      Drop(SDL_DROPCOMPLETE)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, WindowEvent::DROP_FILES);
    EXPECT_EQ(out[0].paths, (std::vector<std::string>{a, b, c}));

    // A file outside a begin/complete pair is a drop of its own; an empty drop sends nothing.
    out = t.Run({Drop(SDL_DROPFILE, a), Drop(SDL_DROPBEGIN), Drop(SDL_DROPCOMPLETE)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].paths, std::vector<std::string>{a});
}

TEST(PlatformEvents, FocusCountsOnlyRealChanges) {
    Translator t;
    auto out = t.Run({Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED),
                      Window(SDL_WINDOWEVENT_FOCUS_GAINED), Window(SDL_WINDOWEVENT_FOCUS_LOST),
                      Window(SDL_WINDOWEVENT_FOCUS_LOST)});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, WindowEvent::FOCUS_GAINED);
    EXPECT_EQ(out[1].type, WindowEvent::FOCUS_LOST);
}

TEST(PlatformEvents, SizeStateIsTheWindowsStateWhenSeen) {
    struct Case { Uint8 which; Uint32 flags; int expected; };  // -1: nothing
    const Case cases[] = {
        {SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOW_SHOWN, WindowEvent::SIZE_RESTORED},
        // A size change that arrives after going fullscreen is not "restored".
        {SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOW_FULLSCREEN_DESKTOP, WindowEvent::SIZE_MAXIMISED},
        {SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOW_MAXIMIZED, WindowEvent::SIZE_MAXIMISED},
        {SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOW_MINIMIZED, -1},
        {SDL_WINDOWEVENT_MAXIMIZED, 0, WindowEvent::SIZE_MAXIMISED},
        {SDL_WINDOWEVENT_RESTORED, 0, WindowEvent::SIZE_RESTORED},
        {SDL_WINDOWEVENT_RESTORED, SDL_WINDOW_FULLSCREEN_DESKTOP, WindowEvent::SIZE_MAXIMISED},
        {SDL_WINDOWEVENT_RESIZED, 0, -1},
        {SDL_WINDOWEVENT_CLOSE, 0, WindowEvent::CLOSE},
    };
    for (const Case& c : cases) {
        Translator t;
        auto out = t.Run({Window(c.which)}, 0, c.flags);
        if (c.expected < 0) {
            EXPECT_TRUE(out.empty()) << int(c.which);
            continue;
        }
        ASSERT_EQ(out.size(), 1u) << int(c.which);
        EXPECT_EQ(out[0].type, c.expected) << int(c.which) << " flags " << c.flags;
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Translator t;
    auto out = t.Run({quit});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, WindowEvent::CLOSE);
}

TEST(PlatformEvents, QueueDispatchesOneInputEventPerPumpAndCoalescesMotion) {
    auto event = [](WindowEvent::Type type, int x = 0) {
        WindowEvent e;
        e.type = type;
        e.x = x;
        return e;
    };
    EventQueue queue;
    RecordingSink sink;
    // A burst: key, two moves, a focus loss (handled at once), another key, a third move.
    queue.Post(event(WindowEvent::KEY_DOWN), &sink);
    queue.Post(event(WindowEvent::MOUSE_MOVE, 1), &sink);
    queue.Post(event(WindowEvent::MOUSE_MOVE, 2), &sink);
    queue.Post(event(WindowEvent::FOCUS_LOST), &sink);
    queue.Post(event(WindowEvent::KEY_UP), &sink);
    queue.Post(event(WindowEvent::MOUSE_MOVE, 3), &sink);
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].type, WindowEvent::FOCUS_LOST);

    // Then one event per pump: only the newest move stayed queued.
    std::vector<WindowEvent::Type> order;
    while (queue.DispatchOne(&sink)) order.push_back(sink.events.back().type);
    EXPECT_EQ(order, (std::vector<WindowEvent::Type>{WindowEvent::KEY_DOWN, WindowEvent::KEY_UP,
                                                     WindowEvent::MOUSE_MOVE}));
    EXPECT_EQ(sink.events.back().x, 3);
    EXPECT_FALSE(queue.DispatchOne(&sink));
}
