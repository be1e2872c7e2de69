// A hidden window with an OpenGL 3.3 compatibility context for display tests
// that draw without the window system, and pixel read-back helpers.
#pragma once

#include <array>
#include <cstdint>

namespace VelkTest {

class TestGLContext {
public:
    // Opens a hidden window of the given size with a current GL context and
    // loaded GL entry points; ok() tells whether that worked.
    TestGLContext(int width = 320, int height = 180);
    ~TestGLContext();
    TestGLContext(const TestGLContext&) = delete;
    TestGLContext& operator=(const TestGLContext&) = delete;

    bool ok() const { return m_context != nullptr; }
    // Releases the context (tests of code that must run without one).
    void MakeNoneCurrent();
    // Presents the back buffer.
    void Swap();

    int m_width, m_height;

private:
    void* m_window = nullptr;
    void* m_context = nullptr;
};

// The RGBA bytes of one pixel of the back buffer, (0, 0) the bottom-left.
std::array<std::uint8_t, 4> ReadPixel(int x, int y);

}  // namespace VelkTest
