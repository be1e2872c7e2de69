// StaticLayer: the kept copy of a frame's first layer (the background and
// the tiles). The render system starts each frame with Begin, fills the
// frame's key with everything the layer's pixels depend on, and then either
// has the kept pixels copied back in place of drawing the layer (Restore,
// while the key is the kept one) or draws it and hands it over (Keep), which
// keeps a copy once two frames in a row drew the same layer. Holds its own
// framebuffer; driven by the render system's frame only.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace VelkEngine {

class StaticLayer {
public:
    // Starts a frame: forgets the last frame's key as this frame's. When
    // wanted (the caller can key its layer) and a framebuffer for the copy
    // has not failed, reads the framebuffer and the viewport the frame is
    // drawn into; true then when the viewport is not empty, and the caller
    // fills Key(). false: this frame's layer is drawn and not kept.
    bool Begin(bool wanted);
    // This frame's key, empty at Begin; filled by the caller after a true Begin.
    std::vector<unsigned char>& Key() { return m_key_now; }
    // The framebuffer and viewport (x, y, width, height) read by Begin.
    std::int32_t Frame() const { return m_frame; }
    const glm::ivec4& Viewport() const { return m_viewport; }

    // True when kept pixels show what this frame's key describes.
    bool Holds() const { return m_kept && !m_key_now.empty() && m_key_now == m_key; }
    // In place of drawing the layer (Holds is true): copies the kept pixels
    // into the frame's viewport, and ends the frame.
    void Restore();
    // After drawing the layer: keeps a copy of the frame's viewport when the
    // last frame drew the same layer (an equal, non-empty key) and forgets
    // the older copy otherwise, and ends the frame. A framebuffer that cannot
    // be made is never tried again: no later frame's layer is kept.
    void Keep();

    // Frees the GL objects (the render system's context is current).
    void Release();

private:
    // Makes the framebuffer and its colour texture for a copy of width x
    // height pixels, or remakes them at that size; false when it cannot.
    bool MakeFramebuffer(std::int32_t width, std::int32_t height);
    // Blits the colour of rectangle from of framebuffer read onto rectangle
    // to of framebuffer draw (rectangles as corners x0, y0, x1, y1), then
    // binds the read framebuffer bound before and the frame's for drawing.
    void Blit(std::uint32_t read, const glm::ivec4& from, std::uint32_t draw, const glm::ivec4& to) const;
    // The viewport's rectangle in the frame, as corners.
    glm::ivec4 FrameRows() const;
    // The same rows' rectangle in the copy, as corners: a window holds its
    // rows top row first, a framebuffer of our own bottom row first, so the
    // copy of a window's pixels is kept upside down and both copies keep the
    // row order (the key names the framebuffer drawn into, so pixels are
    // always read back as they were kept).
    glm::ivec4 KeptRows() const;

    std::uint32_t m_framebuffer = 0, m_colour = 0;
    glm::ivec2 m_size{0};      // the size of m_colour (a texture)
    std::int32_t m_frame = 0;  // the framebuffer the frame is drawn into
    glm::ivec4 m_viewport{0};  // this frame's viewport: x, y, width, height
    bool m_kept = false;
    bool m_failed = false;  // no framebuffer could be made: never kept
    // The key of the kept pixels, this frame's, and the last frame's.
    std::vector<unsigned char> m_key, m_key_now, m_key_before;
};

}  // namespace VelkEngine
