// The platform window on SDL2 with an OpenGL 3.3 compatibility context loaded
// through GLEW. Every SDL call of the window, its events and its input is made
// here (and in the event translation and the message box).
#pragma once

#include <memory>
#include <string>

#include "platform/platformwindow.h"

namespace VelkEngine::Platform {

// A new SDL window object; the window itself opens with CreateWindow.
std::unique_ptr<PlatformWindow> MakeSdlWindow();

// True while some GL context is current on this thread (shutdown code asks
// before it calls GL).
bool IsGlContextCurrent();

// Loads the GL entry points (GLEW) for the context current on this thread;
// false, with the reason in error, when they cannot be loaded.
bool LoadGLEntryPoints(std::string& error);

}  // namespace VelkEngine::Platform
