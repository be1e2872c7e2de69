#include "platform/sdlevents.h"

#include <utility>

namespace VelkEngine::Platform {

namespace {

struct KeyPair {
    SDL_Keycode sdl;
    std::uint32_t code;
};

// Keys outside the letter, digit and function-key ranges.
constexpr KeyPair kSpecialKeys[] = {
    {SDLK_BACKSPACE, KEY_BACKSPACE}, {SDLK_TAB, KEY_TAB},     {SDLK_RETURN, KEY_ENTER},
    {SDLK_LSHIFT, KEY_SHIFT},        {SDLK_RSHIFT, KEY_SHIFT}, {SDLK_LCTRL, KEY_CTRL},
    {SDLK_RCTRL, KEY_CTRL},          {SDLK_LALT, KEY_ALT},     {SDLK_RALT, KEY_ALT},
    {SDLK_ESCAPE, KEY_ESCAPE},       {SDLK_SPACE, KEY_SPACE},  {SDLK_LEFT, KEY_LEFT},
    {SDLK_UP, KEY_UP},               {SDLK_RIGHT, KEY_RIGHT},  {SDLK_DOWN, KEY_DOWN},
};

constexpr SDL_Keycode kFunctionKeys[] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,  SDLK_F5,  SDLK_F6,
                                         SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};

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
    for (std::uint32_t i = 0; i < 12; ++i)
        if (key == kFunctionKeys[i]) return KEY_F1 + i;
    for (const KeyPair& pair : kSpecialKeys)
        if (key == pair.sdl) return pair.code;
    return 0;
}

SDL_Keycode SdlKeyFromKeyCode(std::uint32_t code) {
    if (code >= KEY_A && code < KEY_A + 26) return SDLK_a + static_cast<SDL_Keycode>(code - KEY_A);
    if (code >= KEY_0 && code < KEY_0 + 10) return SDLK_0 + static_cast<SDL_Keycode>(code - KEY_0);
    if (code >= KEY_F1 && code < KEY_F1 + 12) return kFunctionKeys[code - KEY_F1];
    for (const KeyPair& pair : kSpecialKeys)
        if (code == pair.code) return pair.sdl;  // the left key comes first
    return SDLK_UNKNOWN;
}

void SdlEventTranslator::Translate(const SDL_Event& event, std::uint16_t mods, std::uint32_t window_flags,
                                   std::vector<WindowEvent>& out) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // System keys send nothing: F10, Alt itself and anything pressed with Alt held.
            const SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_F10 || key == SDLK_LALT || key == SDLK_RALT || (mods & KMOD_ALT)) return;
            const std::uint32_t code = KeyCodeFromSdl(key);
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
            std::uint32_t word = m_buttons;
            if (mods & KMOD_SHIFT) word |= MOUSE_FLAG_SHIFT;
            if (mods & KMOD_CTRL) word |= MOUSE_FLAG_CTRL;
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
