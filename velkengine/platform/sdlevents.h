// Translation of SDL events into the platform window's events: key numbers,
// the mouse flag word, wheel direction, one event per drop, focus changes and
// the size state. It keeps what the translation needs across events (held
// mouse buttons, the focus, a drop in progress) and calls no SDL function, so
// it works on events built by hand.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platformwindow.h"

namespace VelkEngine::Platform {

// The key number of an SDL key (Windows' virtual-key code), or 0 for a key
// Windows has no number for.
std::uint32_t KeyCodeFromSdl(SDL_Keycode key);
// The key number of a punctuation key by its place on the keyboard, or 0:
// for keys whose character in the current layout has no number of its own.
std::uint32_t KeyCodeFromScancode(SDL_Scancode scancode);
// The SDL key of a key number (SDLK_UNKNOWN for none); Shift and Ctrl give the left key.
SDL_Keycode SdlKeyFromKeyCode(std::uint32_t code);

class SdlEventTranslator {
public:
    // Appends the engine events that event stands for to out (often none).
    // mods: the modifier keys held now, used for mouse buttons until a key
    // event (which carries the modifiers of its moment) has been seen since
    // the last focus change; window_flags: the window's SDL flags now.
    void Translate(const SDL_Event& event, std::uint16_t mods, std::uint32_t window_flags,
                   std::vector<WindowEvent>& out);

private:
    void TranslateWindowEvent(const SDL_WindowEvent& event, std::uint32_t window_flags,
                              std::vector<WindowEvent>& out);

    std::uint32_t m_buttons = 0;  // mouse flag bits of the held buttons
    std::uint16_t m_mods = 0;     // modifiers as of the last key event
    bool m_mods_known = false;    // a key event was seen since the last focus change
    bool m_focused = false;
    bool m_dropping = false;
    std::vector<std::string> m_drop;
};

}  // namespace VelkEngine::Platform
