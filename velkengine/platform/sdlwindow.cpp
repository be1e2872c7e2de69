#include "platform/sdlwindow.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/eventqueue.h"
#include "platform/sdlevents.h"

namespace VelkEngine::Platform {

namespace {

class SdlWindow final : public PlatformWindow {
public:
    ~SdlWindow() override;

    bool CreateWindow(const WindowSettings& settings, WindowEventSink* sink, std::string& error) override;
    bool CreateContext(std::string& error) override;
    void DeleteContext() override;
    void Show() override;
    void AcceptDroppedFiles() override;
    void GetMonitorSize(int& width, int& height) override;
    void EnterFullscreen() override;
    void EnterWindowed(int width, int height) override;
    void Minimise() override;
    void ResetViewport(int width, int height, float aspect) override;
    void SwapBuffers() override;
    void SetSwapInterval(int interval) override;
    void PumpEvents() override;
    bool HasKeyboardFocus() override;
    bool IsKeyDown(std::uint32_t key) override;
    void GetCursorClientPosition(int& x, int& y) override;
    void HideCursor() override;
    bool GetClientSize(int& width, int& height) override;
    bool StartImGui() override;
    void ImGuiNewFrame() override;
    void ImGuiRenderDrawData() override;
    void StopImGui() override;

private:
    // Moves the window so that its outer frame (title bar and borders, when a
    // window manager draws them) starts at the screen's top-left corner.
    void PlaceFrameAtOrigin();

    bool m_video_started = false;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    WindowEventSink* m_sink = nullptr;
    SdlEventTranslator m_translator;
    EventQueue m_queue;
    bool m_imgui_started = false;
};

SdlWindow::~SdlWindow() {
    StopImGui();
    DeleteContext();
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::CreateWindow(const WindowSettings& settings, WindowEventSink* sink, std::string& error) {
    // The window system minimises by itself on focus loss.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video subsystem: ") + SDL_GetError();
        return false;
    }
    m_video_started = true;
    // Without a display SDL falls back to drivers that show nothing: a window
    // no one can see is no window, unless a test chose such a driver.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (invisible && !(chosen && *chosen)) {
        error = "no display available";
        return false;
    }

    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);

    // Resizable and maximisable like an ordinary overlapped window.
    m_window = SDL_CreateWindow(settings.title.c_str(), 0, 0, settings.width, settings.height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!m_window) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    m_sink = sink;

    // Keys arrive as key events only; files may be dropped.
    SDL_StopTextInput();
    SDL_EventState(SDL_TEXTINPUT, SDL_DISABLE);
    SDL_EventState(SDL_TEXTEDITING, SDL_DISABLE);
    AcceptDroppedFiles();
    return true;
}

bool SdlWindow::CreateContext(std::string& error) {
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        error = std::string("cannot create the OpenGL 3.3 context: ") + SDL_GetError();
        return false;
    }
    if (SDL_GL_MakeCurrent(m_window, m_context) != 0) {
        error = std::string("cannot make the OpenGL context current: ") + SDL_GetError();
        return false;
    }
    return LoadGLEntryPoints(error);
}

void SdlWindow::DeleteContext() {
    if (!m_context) return;
    if (SDL_GL_GetCurrentContext() == m_context) SDL_GL_MakeCurrent(m_window, nullptr);
    SDL_GL_DeleteContext(m_context);
    m_context = nullptr;
}

void SdlWindow::Show() {
    SDL_ShowWindow(m_window);
    PlaceFrameAtOrigin();
}

void SdlWindow::PlaceFrameAtOrigin() {
    // The frame's size is known once a window manager has framed the window;
    // without one there is no frame and the client area starts at (0, 0).
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0) top = left = 0;
    SDL_SetWindowPosition(m_window, left, top);
}

bool SdlWindow::GetClientSize(int& width, int& height) {
    if (!m_window) return false;
    // SDL reports the size it asked for; on X the server knows the size the
    // window really got (without a window manager a fullscreen request may
    // leave it unchanged). The server answers requests in order, so the reply
    // already follows every request sent before it (the render system asks
    // at every frame that may skip its clear: one round trip, not two).
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(m_window, &info) && info.subsystem == SDL_SYSWM_X11) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
            width = attributes.width;
            height = attributes.height;
            return true;
        }
    }
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    return true;
}

void SdlWindow::AcceptDroppedFiles() {
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_EventState(SDL_DROPBEGIN, SDL_ENABLE);
    SDL_EventState(SDL_DROPCOMPLETE, SDL_ENABLE);
}

void SdlWindow::GetMonitorSize(int& width, int& height) {
    int display = SDL_GetWindowDisplayIndex(m_window);
    if (display < 0) display = 0;
    SDL_Rect bounds{0, 0, 0, 0};
    SDL_GetDisplayBounds(display, &bounds);
    width = bounds.w;
    height = bounds.h;
}

void SdlWindow::EnterFullscreen() { SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP); }

void SdlWindow::EnterWindowed(int width, int height) {
    SDL_SetWindowFullscreen(m_window, 0);
    SDL_SetWindowBordered(m_window, SDL_TRUE);
    SDL_SetWindowResizable(m_window, SDL_TRUE);
    SDL_SetWindowSize(m_window, width, height);
    SDL_RestoreWindow(m_window);
    PlaceFrameAtOrigin();
}

void SdlWindow::Minimise() { SDL_MinimizeWindow(m_window); }

void SdlWindow::ResetViewport(int width, int height, float aspect) {
    if (!SDL_GL_GetCurrentContext()) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, width, height);
    gluPerspective(45.0, aspect, 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
}

void SdlWindow::SwapBuffers() { SDL_GL_SwapWindow(m_window); }

void SdlWindow::HideCursor() {
    if (SDL_ShowCursor(SDL_QUERY) != SDL_DISABLE) SDL_ShowCursor(SDL_DISABLE);
}

void SdlWindow::SetSwapInterval(int interval) {
    // A virtual display has no vsync; the refusal changes nothing.
    SDL_GL_SetSwapInterval(interval);
}

void SdlWindow::PumpEvents() {
    SDL_Event event;
    std::vector<WindowEvent> translated;
    m_queue.BeginPump();
    while (SDL_PollEvent(&event)) {
        translated.clear();
        const std::uint32_t flags = m_window ? SDL_GetWindowFlags(m_window) : 0;
        m_translator.Translate(event, static_cast<std::uint16_t>(SDL_GetModState()), flags, translated);
        if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) SDL_free(event.drop.file);
        for (WindowEvent& e : translated) m_queue.Post(std::move(e), m_sink);
    }
    m_queue.DispatchOne(m_sink);
}

bool SdlWindow::HasKeyboardFocus() { return m_window && SDL_GetKeyboardFocus() == m_window; }

bool SdlWindow::IsKeyDown(std::uint32_t key) {
    // Pressed and released again between two pumps: held for this poll.
    if (m_queue.SawPress(key)) return true;
    if (key == KEY_LBUTTON || key == KEY_RBUTTON) {
        const std::uint32_t buttons = SDL_GetGlobalMouseState(nullptr, nullptr);
        return (buttons & (key == KEY_LBUTTON ? SDL_BUTTON_LMASK : SDL_BUTTON_RMASK)) != 0;
    }
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    auto held = [&](SDL_Scancode scancode) { return scancode > 0 && scancode < count && state[scancode] != 0; };
    // Shift and Ctrl stand for either side.
    if (key == KEY_SHIFT) return held(SDL_SCANCODE_LSHIFT) || held(SDL_SCANCODE_RSHIFT);
    if (key == KEY_CTRL) return held(SDL_SCANCODE_LCTRL) || held(SDL_SCANCODE_RCTRL);
    if (key == KEY_ALT) return held(SDL_SCANCODE_LALT) || held(SDL_SCANCODE_RALT);
    const SDL_Keycode sdl_key = SdlKeyFromKeyCode(key);
    if (sdl_key == SDLK_UNKNOWN) return false;
    // By the key's position in the current layout.
    return held(SDL_GetScancodeFromKey(sdl_key));
}

void SdlWindow::GetCursorClientPosition(int& x, int& y) {
    // Over the window, the position its own motion events left, which also
    // follow pointer warps (the global position may be a cached one that a
    // warp does not update); elsewhere the global position.
    if (m_window && SDL_GetMouseFocus() == m_window) {
        SDL_GetMouseState(&x, &y);
        return;
    }
    int global_x = 0, global_y = 0, window_x = 0, window_y = 0;
    SDL_GetGlobalMouseState(&global_x, &global_y);
    if (m_window) SDL_GetWindowPosition(m_window, &window_x, &window_y);
    x = global_x - window_x;
    y = global_y - window_y;
}

}  // namespace

std::unique_ptr<PlatformWindow> MakeSdlWindow() { return std::make_unique<SdlWindow>(); }

bool LoadGLEntryPoints(std::string& error) {
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    // GLEW loads the GL entry points before it asks GLX for the current
    // display, which an EGL context (and now and then a GLX one on a display
    // opened again) does not name; only that report is harmless.
    if (result != GLEW_OK && result != GLEW_ERROR_NO_GLX_DISPLAY) {
        error = std::string("cannot load the OpenGL entry points: ") +
                reinterpret_cast<const char*>(glewGetErrorString(result));
        return false;
    }
    return true;
}

bool IsGlContextCurrent() { return SDL_GL_GetCurrentContext() != nullptr; }

}  // namespace VelkEngine::Platform

namespace VelkEngine {
namespace Platform {

bool SdlWindow::StartImGui() {
    if (m_imgui_started) return true;
    if (!m_window || !m_context || ImGui::GetCurrentContext() == nullptr) return false;
    if (!ImGui_ImplSDL2_InitForOpenGL(m_window, m_context)) return false;
    if (!ImGui_ImplOpenGL3_Init("#version 330")) {
        ImGui_ImplSDL2_Shutdown();
        return false;
    }
    m_imgui_started = true;
    return true;
}

void SdlWindow::ImGuiNewFrame() {
    if (!m_imgui_started) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
}

void SdlWindow::ImGuiRenderDrawData() {
    if (!m_imgui_started || ImGui::GetDrawData() == nullptr) return;
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void SdlWindow::StopImGui() {
    if (!m_imgui_started) return;
    if (ImGui::GetCurrentContext() != nullptr) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    m_imgui_started = false;
}

}  // namespace Platform
}  // namespace VelkEngine
