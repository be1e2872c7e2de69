/*
 * Opens a hidden SDL window with an OpenGL 3.3 compatibility context for display tests, and reads
 * single pixels back from it. The constructor goes step by step: video subsystem, context
 * attributes, window, context, then GL entry points. A failing step prints its name and reason and
 * returns, so m_context stays null and ok() is false. The destructor frees whatever was made.
 * ReadPixel and Swap work on the context the constructor made current.
 */
#include "glcontext.h"

#include <GL/glew.h>
#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/sdlwindow.h"

namespace VelkTest {

namespace {

// Says which step left the test without a context, and why.
void Fail(const char* step, const char* reason) { std::fprintf(stderr, "no GL context: %s: %s\n", step, reason); }

}  // namespace

TestGLContext::TestGLContext(int width, int height) : m_width(width), m_height(height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Fail("video", SDL_GetError());
        return;
    }
    // These attributes must be set before SDL_CreateWindow, since the window's pixel format is
    // chosen from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("velk display test", 0, 0, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        Fail("window", SDL_GetError());
        return;
    }
    // Kept before the context is made so the destructor still destroys the window if a later step
    // fails.
    m_window = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        Fail("context", SDL_GetError());
        return;
    }
    std::string error;
    if (!VelkEngine::Platform::LoadGLEntryPoints(error)) {
        // The context is freed here because m_context is not yet set and the destructor would not
        // free it.
        SDL_GL_DeleteContext(context);
        Fail("entry points", error.c_str());
        return;
    }
    m_context = context;
    glViewport(0, 0, width, height);
}

TestGLContext::~TestGLContext() {
    if (m_context != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window != nullptr) SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void TestGLContext::MakeNoneCurrent() { SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), nullptr); }

void TestGLContext::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window)); }

std::array<std::uint8_t, 4> ReadPixel(int x, int y) {
    std::array<std::uint8_t, 4> pixel{};
    // Reads the back buffer, where draws land before Swap presents them.
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

}  // namespace VelkTest
