// The real window on the X display: it opens with its OpenGL context from the
// game's window settings, the viewport matches them, F6 switches to the
// monitor size and back, and the context is gone after the destructor.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdio>
#include <memory>

#include "core/core.h"
#include "core/message.h"
#include "platform/inputsystem.h"
#include "platform/sdlwindow.h"
#include "platform/windowsystem.h"
#include "testsupport.h"

using namespace VelkEngine;

namespace {

struct Viewport {
    GLint x, y, w, h;
};

Viewport CurrentViewport() {
    Viewport v{};
    glGetIntegerv(GL_VIEWPORT, &v.x);
    return v;
}

void ExpectViewport(int w, int h) {
    const Viewport v = CurrentViewport();
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.w, w);
    EXPECT_EQ(v.h, h);
}

}  // namespace

TEST(WindowDisplay, OpensTheWindowAndContextFromTheSettings) {
    VelkTest::SavedWindowGlobals saved_window_globals;  // put back after the systems go
    Core core;
    g_core = &core;
    g_fullscreen_toggle = true;
    core.m_systems.push_back(std::make_unique<WindowSystem>());
    core.m_systems.push_back(std::make_unique<InputSystem>());
    for (auto& system : core.m_systems) system->Initialize();

    ASSERT_TRUE(Platform::IsGlContextCurrent());
    std::printf("GL_VERSION: %s\nGL_RENDERER: %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    EXPECT_GE(major * 10 + minor, 33);
    // Entry points beyond OpenGL 1.1 are loaded.
    EXPECT_NE(glGenVertexArrays, nullptr);

    EXPECT_EQ(g_window_system->m_winwidth, 1280);
    EXPECT_EQ(g_window_system->m_winheight, 720);
    EXPECT_GT(g_monitor_width, 0);
    EXPECT_GT(g_monitor_height, 0);
    ExpectViewport(1280, 720);
    EXPECT_EQ(g_window_system->m_window_size.x, 1280.0f);
    EXPECT_EQ(g_window_system->m_window_size.y, 720.0f);

    // A few steps of event pumping, as the game runs them.
    for (int i = 0; i < 10; ++i) core.Step();
    ExpectViewport(1280, 720);

    // Fullscreen covers the monitor under a window manager; without one (a
    // bare virtual display) the window may keep its size, and the viewport
    // is then the size the window really has, never a larger one.
    KeyUp f6(Platform::KEY_F6);
    Core::BroadcastMessage(&f6);
    EXPECT_TRUE(g_is_fullscreen);
    int real_width = 0, real_height = 0;
    ASSERT_TRUE(g_window_system->Window().GetClientSize(real_width, real_height));
    EXPECT_TRUE((real_width == g_monitor_width && real_height == g_monitor_height) ||
                (real_width == 1280 && real_height == 720))
        << real_width << "x" << real_height;
    ExpectViewport(real_width, real_height);
    EXPECT_EQ(g_window_system->m_window_size.x, static_cast<float>(real_width));
    EXPECT_EQ(g_window_system->m_window_size.y, static_cast<float>(real_height));
    for (int i = 0; i < 10; ++i) core.Step();
    ExpectViewport(real_width, real_height);

    Core::BroadcastMessage(&f6);
    EXPECT_FALSE(g_is_fullscreen);
    for (int i = 0; i < 10; ++i) core.Step();
    ExpectViewport(1280, 720);
    EXPECT_EQ(g_window_system->m_window_size.y, 720.0f);

    g_window_system->Window().SwapBuffers();
    core.m_systems.clear();
    EXPECT_FALSE(Platform::IsGlContextCurrent());
    g_core = nullptr;
}
