#include "platform/sdlevents.h"

#include <utility>

namespace VelkEngine::Platform {

namespace {

struct KeyPair {
    SDL_Keycode sdl;
    std::uint32_t code;
};

// Keys outside the letter, digit and function-key ranges, with the number
// Windows gives each (the first entry of a number is the key polled for it).
constexpr KeyPair kSpecialKeys[] = {
    {SDLK_BACKSPACE, KEY_BACKSPACE}, {SDLK_TAB, KEY_TAB},     {SDLK_RETURN, KEY_ENTER},
    {SDLK_LSHIFT, KEY_SHIFT},        {SDLK_RSHIFT, KEY_SHIFT}, {SDLK_LCTRL, KEY_CTRL},
    {SDLK_RCTRL, KEY_CTRL},          {SDLK_LALT, KEY_ALT},     {SDLK_RALT, KEY_ALT},
    {SDLK_ESCAPE, KEY_ESCAPE},       {SDLK_SPACE, KEY_SPACE},  {SDLK_LEFT, KEY_LEFT},
    {SDLK_UP, KEY_UP},               {SDLK_RIGHT, KEY_RIGHT},  {SDLK_DOWN, KEY_DOWN},
    // Editing and locking keys.
    {SDLK_CLEAR, 0x0C},       {SDLK_PAUSE, 0x13},        {SDLK_CAPSLOCK, 0x14},   {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22},    {SDLK_END, 0x23},          {SDLK_HOME, 0x24},       {SDLK_SELECT, 0x29},
    {SDLK_EXECUTE, 0x2B},     {SDLK_PRINTSCREEN, 0x2C},  {SDLK_INSERT, 0x2D},     {SDLK_DELETE, 0x2E},
    {SDLK_HELP, 0x2F},        {SDLK_LGUI, 0x5B},         {SDLK_RGUI, 0x5C},       {SDLK_APPLICATION, 0x5D},
    {SDLK_SLEEP, 0x5F},       {SDLK_NUMLOCKCLEAR, 0x90}, {SDLK_SCROLLLOCK, 0x91},
    // The keypad (Enter shares the main Enter key's number, as on Windows).
    {SDLK_KP_0, 0x60}, {SDLK_KP_1, 0x61}, {SDLK_KP_2, 0x62}, {SDLK_KP_3, 0x63}, {SDLK_KP_4, 0x64},
    {SDLK_KP_5, 0x65}, {SDLK_KP_6, 0x66}, {SDLK_KP_7, 0x67}, {SDLK_KP_8, 0x68}, {SDLK_KP_9, 0x69},
    {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_KP_PLUS, 0x6B},      {SDLK_KP_COMMA, 0x6C},   {SDLK_KP_MINUS, 0x6D},
    {SDLK_KP_PERIOD, 0x6E},   {SDLK_KP_DIVIDE, 0x6F},    {SDLK_KP_ENTER, KEY_ENTER},
    // Media keys.
    {SDLK_AUDIOMUTE, 0xAD},   {SDLK_VOLUMEDOWN, 0xAE},   {SDLK_VOLUMEUP, 0xAF},   {SDLK_AUDIONEXT, 0xB0},
    {SDLK_AUDIOPREV, 0xB1},   {SDLK_AUDIOSTOP, 0xB2},    {SDLK_AUDIOPLAY, 0xB3},
    // Punctuation of the US layout.
    {SDLK_SEMICOLON, 0xBA},   {SDLK_EQUALS, 0xBB},       {SDLK_COMMA, 0xBC},      {SDLK_MINUS, 0xBD},
    {SDLK_PERIOD, 0xBE},      {SDLK_SLASH, 0xBF},        {SDLK_BACKQUOTE, 0xC0},  {SDLK_LEFTBRACKET, 0xDB},
    {SDLK_BACKSLASH, 0xDC},   {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
};

// Punctuation by its place on the keyboard, for layouts whose keys there
// carry other characters: Windows numbers those keys by place as well.
struct ScancodePair {
    SDL_Scancode scancode;
    std::uint32_t code;
};
constexpr ScancodePair kPunctuationPlaces[] = {
    {SDL_SCANCODE_SEMICOLON, 0xBA}, {SDL_SCANCODE_EQUALS, 0xBB},    {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_MINUS, 0xBD},     {SDL_SCANCODE_PERIOD, 0xBE},    {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_GRAVE, 0xC0},     {SDL_SCANCODE_LEFTBRACKET, 0xDB}, {SDL_SCANCODE_BACKSLASH, 0xDC},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD}, {SDL_SCANCODE_APOSTROPHE, 0xDE}, {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
    {SDL_SCANCODE_NONUSHASH, 0xDC},
};

constexpr SDL_Keycode kFunctionKeys[] = {SDLK_F1,  SDLK_F2,  SDLK_F3,  SDLK_F4,  SDLK_F5,  SDLK_F6,
                                         SDLK_F7,  SDLK_F8,  SDLK_F9,  SDLK_F10, SDLK_F11, SDLK_F12,
                                         SDLK_F13, SDLK_F14, SDLK_F15, SDLK_F16, SDLK_F17, SDLK_F18,
                                         SDLK_F19, SDLK_F20, SDLK_F21, SDLK_F22, SDLK_F23, SDLK_F24};
constexpr std::uint32_t kFunctionKeyCount = sizeof(kFunctionKeys) / sizeof(kFunctionKeys[0]);

// The mouse flag bit of an SDL button (0 for buttons without one).
std::uint32_t ButtonFlag(std::uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return MOUSE_FLAG_LEFT;
        case SDL_BUTTON_RIGHT: return MOUSE_FLAG_RIGHT;
        case SDL_BUTTON_MIDDLE: return MOUSE_FLAG_MIDDLE;
        default: return 0;
    }
}

WindowEvent MakeEvent(WindowEvent::Type type, std::uint64_t code = 0) {
    WindowEvent e;
    e.type = type;
    e.code = code;
    return e;
}

}  // namespace

std::uint32_t KeyCodeFromSdl(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return KEY_A + static_cast<std::uint32_t>(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return KEY_0 + static_cast<std::uint32_t>(key - SDLK_0);
    for (std::uint32_t i = 0; i < kFunctionKeyCount; ++i)
        if (key == kFunctionKeys[i]) return KEY_F1 + i;
    for (const KeyPair& pair : kSpecialKeys)
        if (key == pair.sdl) return pair.code;
    return 0;
}

std::uint32_t KeyCodeFromScancode(SDL_Scancode scancode) {
    for (const ScancodePair& pair : kPunctuationPlaces)
        if (scancode == pair.scancode) return pair.code;
    return 0;
}

SDL_Keycode SdlKeyFromKeyCode(std::uint32_t code) {
    if (code >= KEY_A && code < KEY_A + 26) return SDLK_a + static_cast<SDL_Keycode>(code - KEY_A);
    if (code >= KEY_0 && code < KEY_0 + 10) return SDLK_0 + static_cast<SDL_Keycode>(code - KEY_0);
    if (code >= KEY_F1 && code < KEY_F1 + kFunctionKeyCount) return kFunctionKeys[code - KEY_F1];
    for (const KeyPair& pair : kSpecialKeys)
        if (code == pair.code) return pair.sdl;  // the left key comes first
    return SDLK_UNKNOWN;
}

void SdlEventTranslator::Translate(const SDL_Event& event, std::uint16_t mods, std::uint32_t window_flags,
                                   std::vector<WindowEvent>& out) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The modifiers as of this event: mouse button events carry none,
            // and the state read when the queue is emptied runs ahead of the
            // events still in it.
            m_mods = event.key.keysym.mod;
            m_mods_known = true;
            // System keys send nothing: F10, Alt itself and anything pressed with Alt held.
            // Alt is judged by the modifiers of the event itself.
            const SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_F10 || key == SDLK_LALT || key == SDLK_RALT || (event.key.keysym.mod & KMOD_ALT)) return;
            std::uint32_t code = KeyCodeFromSdl(key);
            if (code == 0) code = KeyCodeFromScancode(event.key.keysym.scancode);
            if (code == 0) return;
            out.push_back(MakeEvent(event.type == SDL_KEYDOWN ? WindowEvent::KEY_DOWN : WindowEvent::KEY_UP, code));
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const std::uint32_t bit = ButtonFlag(event.button.button);
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down)
                m_buttons |= bit;
            else
                m_buttons &= ~bit;
            // Only the left and right buttons send messages; the word is the state after the event.
            if (bit != MOUSE_FLAG_LEFT && bit != MOUSE_FLAG_RIGHT) return;
            // Shift and Ctrl as they were at this event (as of the last key
            // event before it; the live state until a key event was seen).
            const std::uint16_t held = m_mods_known ? m_mods : mods;
            std::uint32_t word = m_buttons;
            if (held & KMOD_SHIFT) word |= MOUSE_FLAG_SHIFT;
            if (held & KMOD_CTRL) word |= MOUSE_FLAG_CTRL;
            out.push_back(MakeEvent(down ? WindowEvent::MOUSE_DOWN : WindowEvent::MOUSE_UP, word));
            return;
        }
        case SDL_MOUSEMOTION: {
            WindowEvent e = MakeEvent(WindowEvent::MOUSE_MOVE);
            e.x = event.motion.x;
            e.y = event.motion.y;
            out.push_back(e);
            return;
        }
        case SDL_MOUSEWHEEL: {
            int delta = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
            if (delta == 0) return;
            WindowEvent e = MakeEvent(WindowEvent::WHEEL);
            e.delta = delta;
            out.push_back(e);
            return;
        }
        case SDL_DROPBEGIN:
            m_dropping = true;
            m_drop.clear();
            return;
        case SDL_DROPFILE:
            if (!event.drop.file) return;
            m_drop.emplace_back(event.drop.file);
            // A file outside a begin/complete pair is a drop of its own.
            if (m_dropping) return;
            [[fallthrough]];
        case SDL_DROPCOMPLETE:
            m_dropping = false;
            if (!m_drop.empty()) {
                WindowEvent e = MakeEvent(WindowEvent::DROP_FILES);
                e.paths = std::move(m_drop);
                out.push_back(std::move(e));
            }
            m_drop.clear();
            return;
        case SDL_QUIT:
            out.push_back(MakeEvent(WindowEvent::CLOSE));
            return;
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(event.window, window_flags, out);
            return;
        default:
            return;
    }
}

void SdlEventTranslator::TranslateWindowEvent(const SDL_WindowEvent& event, std::uint32_t window_flags,
                                              std::vector<WindowEvent>& out) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            // Only a real change of the focus counts.
            const bool gained = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            // Keys may change unseen while another window has the focus.
            m_mods_known = false;
            if (gained == m_focused) return;
            m_focused = gained;
            out.push_back(MakeEvent(gained ? WindowEvent::FOCUS_GAINED : WindowEvent::FOCUS_LOST));
            return;
        }
        case SDL_WINDOWEVENT_MAXIMIZED:
            out.push_back(MakeEvent(WindowEvent::SIZE_MAXIMISED));
            return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            // The state is the window's as it is now: a size change that arrives
            // after going fullscreen belongs to the fullscreen window.
            if (window_flags & SDL_WINDOW_MINIMIZED) return;
            if (window_flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED))
                out.push_back(MakeEvent(WindowEvent::SIZE_MAXIMISED));
            else
                out.push_back(MakeEvent(WindowEvent::SIZE_RESTORED));
            return;
        case SDL_WINDOWEVENT_CLOSE:
            out.push_back(MakeEvent(WindowEvent::CLOSE));
            return;
        default:
            return;
    }
}

}  // namespace VelkEngine::Platform
