// The static layer of a frame: the background and the tiles, drawn first
// and covering the whole viewport. In a level they stay the same from frame
// to frame while the camera rests, yet they are most of the frame's pixel
// work. The render system keeps a copy of the viewport's pixels once two
// frames in a row drew the same layer (StaticLayer), and copies it back into
// the frame for as long as the layer's key (everything its pixels depend on)
// is unchanged.
// A copy of the kept bytes is exactly what drawing the layer again would
// give, so what is drawn over it (sprites, lines, text) blends as before.
// The frame is cleared here, as its first layer begins; a copy over the
// window's whole drawable hides whatever the buffer held, so that frame
// skips the clear (a full pass over colour and depth).
// The copy back is a full-window pass in every kept frame, so the kept
// pixels are laid out as the window's own: a texture of blue-green-red-alpha
// bytes (the byte order of an X window's pixels) that holds the window's
// rows top row first, as the window system stores them. A copy between two
// buffers of one layout and orientation is a plain copy of rows for a
// software rasteriser; any other copy runs a shader over every pixel, which
// costs ten times as much.
#include <GL/glew.h>

#include <type_traits>
#include <vector>

#include "graphics/staticlayer.h"

#include "graphics/rendersystem.h"
#include "platform/windowsystem.h"

namespace VelkEngine {

namespace {

// Appends the bytes of value to key.
template <typename T>
void AppendKey(std::vector<unsigned char>& key, const T& value) {
    static_assert(std::is_trivially_copyable<T>::value, "a key holds plain bytes");
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&value);
    key.insert(key.end(), bytes, bytes + sizeof(T));
}

// Appends count values of T from values to key.
template <typename T>
void AppendKey(std::vector<unsigned char>& key, const T* values, std::size_t count) {
    static_assert(std::is_trivially_copyable<T>::value, "a key holds plain bytes");
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(values);
    key.insert(key.end(), bytes, bytes + count * sizeof(T));
}

}  // namespace

bool StaticLayer::Begin(bool wanted) {
    m_key_now.clear();
    if (!wanted || m_failed) return false;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_frame);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    m_viewport = glm::ivec4(viewport[0], viewport[1], viewport[2], viewport[3]);
    return viewport[2] > 0 && viewport[3] > 0;
}

void StaticLayer::Restore() {
    Blit(m_framebuffer, KeptRows(), static_cast<GLuint>(m_frame), FrameRows());
    m_key_before.swap(m_key_now);
}

void StaticLayer::Keep() {
    m_kept = false;
    if (!m_key_now.empty() && m_key_now == m_key_before && MakeFramebuffer(m_viewport.z, m_viewport.w)) {
        Blit(static_cast<GLuint>(m_frame), FrameRows(), m_framebuffer, KeptRows());
        m_key = m_key_now;
        m_kept = true;
    }
    m_key_before.swap(m_key_now);
}

void StaticLayer::Release() {
    if (m_framebuffer != 0) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_colour != 0) glDeleteTextures(1, &m_colour);
    m_framebuffer = m_colour = 0;
    m_size = glm::ivec2(0);
    m_kept = false;
}

bool StaticLayer::MakeFramebuffer(std::int32_t width, std::int32_t height) {
    if (m_framebuffer != 0 && m_size == glm::ivec2(width, height)) return true;
    if (m_framebuffer == 0) {
        glGenFramebuffers(1, &m_framebuffer);
        glGenTextures(1, &m_colour);
    }
    // The unsized format with the pixels' own byte order lets the driver
    // pick the window's layout (a sized one would pick red first).
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, m_colour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colour, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_frame));
    if (!complete) {
        Release();
        m_failed = true;
        return false;
    }
    m_size = glm::ivec2(width, height);
    return true;
}

void StaticLayer::Blit(std::uint32_t read, const glm::ivec4& from, std::uint32_t draw, const glm::ivec4& to) const {
    GLint bound_read = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound_read);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
    glBlitFramebuffer(from.x, from.y, from.z, from.w, to.x, to.y, to.z, to.w, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(bound_read));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_frame));
}

glm::ivec4 StaticLayer::FrameRows() const {
    return glm::ivec4(m_viewport.x, m_viewport.y, m_viewport.x + m_viewport.z, m_viewport.y + m_viewport.w);
}

glm::ivec4 StaticLayer::KeptRows() const {
    const std::int32_t w = m_viewport.z, h = m_viewport.w;
    const std::int32_t y0 = m_frame == 0 ? h : 0;
    return glm::ivec4(0, y0, w, h - y0);
}

void RenderSystem::DrawStaticLayer() {
    m_static_layer_copied = false;
    const bool keepable = m_static_layer.Begin(m_keep_static_layer && TilesBatchable());
    if (keepable) {
        CollectTiles();
        StaticLayerKey(m_static_layer.Key());
    }
    if (keepable && m_static_layer.Holds()) {
        // The kept pixels, and the state the tile pass leaves. They cover the
        // viewport, and only drawing the layer reads depth: a viewport over
        // the whole drawable leaves nothing to clear.
        if (!ViewportCoversDrawable()) ClearFrame();
        m_static_layer.Restore();
        BeginTiles();
        EndTiles();
        m_static_layer_copied = true;
    } else {
        ClearFrame();
        const bool masked = MaskOpaqueTiles();
        DrawBackground();
        if (masked) UnmaskOpaqueTiles();
        DrawTiles();
        // Kept when it is the same layer as the last frame's: the camera rests.
        m_static_layer.Keep();
    }
}

void RenderSystem::ClearFrame() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool RenderSystem::ViewportCoversDrawable() const {
    const glm::ivec4& viewport = m_static_layer.Viewport();
    if (m_static_layer.Frame() != 0 || viewport.x != 0 || viewport.y != 0) return false;
    // The size the window really has now (a dragged border may have made it
    // larger than the viewport); a window that cannot tell is cleared.
    glm::ivec2 size = m_drawable_size;
    if (g_window_system != nullptr && !g_window_system->Window().GetClientSize(size.x, size.y)) return false;
    return size.x > 0 && size.y > 0 && viewport.z == size.x && viewport.w == size.y;
}

void RenderSystem::StaticLayerKey(std::vector<unsigned char>& key) {
    // Where the layer lies and how the world is seen.
    AppendKey(key, m_static_layer.Frame());
    AppendKey(key, m_static_layer.Viewport());
    AppendKey(key, m_view_translation);
    AppendKey(key, m_projection);
    // The background's texture (uploaded now if it is new) and its sampling.
    const std::uint32_t background = TexturePosition(m_background);
    AppendKey(key, background);
    AppendKey(key, TextureAt(background));
    AppendKey(key, m_base_level_sampler);
    // The programs and the lights they shade with.
    for (const ShaderEntry* entry : {&m_default_shader, &m_light_shader, &m_unlit_shader, &m_coverage_shader})
        AppendKey(key, entry->program);
    AppendKey(key, m_lit_lights);
    AppendKey(key, m_light_values.data(), m_light_values.size());
    // The tiles as CollectTiles found them: runs and placements.
    for (const TileRun& run : m_tile_runs) {
        AppendKey(key, run.program->program);
        AppendKey(key, run.texture);
        AppendKey(key, run.colour);
        AppendKey(key, run.opaque);
        AppendKey(key, run.first);
        AppendKey(key, run.count);
    }
    AppendKey(key, m_batch.data(), m_batch.size());
    // The loads and releases of the textures so far.
    AppendKey(key, m_texture_generation);
}

}  // namespace VelkEngine
