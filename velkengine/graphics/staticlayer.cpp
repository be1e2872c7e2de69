// The static layer of a frame: the background and the tiles, drawn first
// and covering the whole viewport. In a level they stay the same from frame
// to frame while the camera rests, yet they are most of the frame's pixel
// work. The render system keeps a copy of the viewport's pixels once two
// frames in a row drew the same layer, and copies it back into the frame for
// as long as the layer's key (everything its pixels depend on) is unchanged.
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

void RenderSystem::DrawStaticLayer() {
    m_static_layer_copied = false;
    m_layer_key_now.clear();
    const bool keepable = StaticLayerKeepable();
    if (keepable) {
        CollectTiles();
        StaticLayerKey();
    }
    if (keepable && m_layer_kept && m_layer_key_now == m_layer_key) {
        // The kept pixels, and the state the tile pass leaves. They cover the
        // viewport, and only drawing the layer reads depth: a viewport over
        // the whole drawable leaves nothing to clear.
        if (!ViewportCoversDrawable()) ClearFrame();
        CopyStaticLayer(false);
        BeginTiles();
        EndTiles();
        m_static_layer_copied = true;
    } else {
        ClearFrame();
        const bool masked = MaskOpaqueTiles();
        DrawBackground();
        if (masked) UnmaskOpaqueTiles();
        DrawTiles();
        m_layer_kept = false;
        // The same layer as the last frame's: the camera rests, keep it.
        if (keepable && m_layer_key_now == m_layer_key_before) {
            CopyStaticLayer(true);
            m_layer_key = m_layer_key_now;
            m_layer_kept = m_layer_framebuffer != 0;
        }
    }
    m_layer_key_before.swap(m_layer_key_now);
}

bool RenderSystem::StaticLayerKeepable() {
    if (!m_keep_static_layer || m_layer_failed || !TilesBatchable()) return false;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_frame_framebuffer);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    m_layer_viewport = glm::ivec4(viewport[0], viewport[1], viewport[2], viewport[3]);
    return viewport[2] > 0 && viewport[3] > 0;
}

void RenderSystem::ClearFrame() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool RenderSystem::ViewportCoversDrawable() const {
    if (m_frame_framebuffer != 0 || m_layer_viewport.x != 0 || m_layer_viewport.y != 0) return false;
    // The size the window really has now (a dragged border may have made it
    // larger than the viewport); a window that cannot tell is cleared.
    glm::ivec2 size = m_drawable_size;
    if (g_window_system != nullptr && !g_window_system->Window().GetClientSize(size.x, size.y)) return false;
    return size.x > 0 && size.y > 0 && m_layer_viewport.z == size.x && m_layer_viewport.w == size.y;
}

void RenderSystem::StaticLayerKey() {
    std::vector<unsigned char>& key = m_layer_key_now;
    // Where the layer lies and how the world is seen.
    AppendKey(key, m_frame_framebuffer);
    AppendKey(key, m_layer_viewport);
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

void RenderSystem::CopyStaticLayer(bool keep) {
    const GLint x = m_layer_viewport.x, y = m_layer_viewport.y, w = m_layer_viewport.z, h = m_layer_viewport.w;
    if (keep && (m_layer_framebuffer == 0 || m_layer_size != glm::ivec2(w, h))) {
        // A framebuffer of the viewport's size for the kept pixels.
        if (m_layer_framebuffer == 0) {
            glGenFramebuffers(1, &m_layer_framebuffer);
            glGenTextures(1, &m_layer_colour);
        }
        // The unsized format with the pixels' own byte order lets the driver
        // pick the window's layout (a sized one would pick red first).
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, m_layer_colour);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        glBindFramebuffer(GL_FRAMEBUFFER, m_layer_framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_layer_colour, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_frame_framebuffer));
        if (!complete) {
            // Never kept: every frame draws its layer.
            glDeleteFramebuffers(1, &m_layer_framebuffer);
            glDeleteTextures(1, &m_layer_colour);
            m_layer_framebuffer = m_layer_colour = 0;
            m_layer_failed = true;
            return;
        }
        m_layer_size = glm::ivec2(w, h);
    }
    GLint read = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    const GLuint frame = static_cast<GLuint>(m_frame_framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, keep ? frame : m_layer_framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, keep ? m_layer_framebuffer : frame);
    // A window holds its rows top row first, a framebuffer of our own bottom
    // row first: the copy of a window's pixels is kept upside down, so that
    // both copies keep the row order. The key names the framebuffer drawn
    // into, so pixels are always read back as they were kept.
    const GLint kept_y0 = frame == 0 ? h : 0, kept_y1 = h - kept_y0;
    if (keep)
        glBlitFramebuffer(x, y, x + w, y + h, 0, kept_y0, w, kept_y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    else
        glBlitFramebuffer(0, kept_y0, w, kept_y1, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame);
}

}  // namespace VelkEngine
