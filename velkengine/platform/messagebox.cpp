#include "platform/messagebox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "core/velkassert.h"

namespace VelkEngine::Platform {

namespace {

// The assertion report of the core is shown in this box.
const bool s_assert_box_installed = (g_assert_box = &ShowErrorBox, true);

}  // namespace

void ShowErrorBox(const std::string& text) {
    const bool dialog_allowed = std::getenv("VELK_ASSERT_NO_DIALOG") == nullptr;
    if (dialog_allowed) {
        // The game window is the one whose GL context is current, when there is one.
        SDL_Window* owner = SDL_GL_GetCurrentWindow();
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "", text.c_str(), owner) == 0) return;
    }
    std::fputs(text.c_str(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace VelkEngine::Platform
