// Text resources and drawing of the render system: the text program, the
// glyph textures of characters 0 to 127 rendered once by FreeType at start-up,
// and the text vertex buffer.
#include <GL/glew.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/componentmanager.h"
#include "core/files.h"
#include "core/gameobj.h"
#include "core/scratchlist.h"
#include "graphics/camera.h"
#include "graphics/rendercomponents.h"
#include "graphics/rendersystem.h"
#include "physics/transform.h"
#include "graphics/shader.h"

namespace VelkEngine {

namespace {

// Glyphs are rendered this many pixels high.
constexpr FT_UInt kGlyphPixelHeight = 48;
// Characters 0 to this one get glyphs.
constexpr int kLastGlyph = 127;

}  // namespace

void RenderSystem::InitFont() {
    m_font_shader.program =
        Shader(m_font_shader.vertex_path.c_str(), m_font_shader.fragment_path.c_str()).m_program;
    m_font_shader.at = FindUniformLocations(m_font_shader.program, 0);
    glUseProgram(m_font_shader.program);
    SetUniform(m_font_shader.program, "view", m_view);
    SetUniform(m_font_shader.program, "ratio", m_projection);

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::printf("ERROR: Could not initialise FreeType library\n");
        library = nullptr;
    }
    // The font is whatever file FreeType opens, at any size: FreeType maps
    // the file and reads the tables a face needs. It must be a regular file,
    // whose open cannot wait (a FIFO's waits for a writer).
    if (library == nullptr || ReportFileProblem("Font file", m_font_path, FileProblem(m_font_path)) ||
        FT_New_Face(library, m_font_path.c_str(), 0, &face) != 0) {
        std::printf("ERROR: Failed to load font \n");
        face = nullptr;
    }
    if (face != nullptr) FT_Set_Pixel_Sizes(face, 0, kGlyphPixelHeight);

    // Glyph rows are tightly packed; the setting stays for every later upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    glGenVertexArrays(1, &m_text_vao);
    glGenBuffers(1, &m_text_vbo);
    glBindVertexArray(m_text_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_text_vbo);
    glBufferData(GL_ARRAY_BUFFER, 6 * sizeof(TextVertex), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TextVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(TextVertex),
                          reinterpret_cast<void*>(offsetof(TextVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(TextVertex),
                          reinterpret_cast<void*>(offsetof(TextVertex, glyph_width)));
    glDisable(GL_CULL_FACE);

    m_ft_library = library;
    m_ft_face = face;
}

void RenderSystem::LoadFontGlyphs() {
    LoadGlyphs(m_ft_face);
    CloseFont();
}

void RenderSystem::CloseFont() {
    if (m_ft_face != nullptr) FT_Done_Face(static_cast<FT_Face>(m_ft_face));
    if (m_ft_library != nullptr) FT_Done_FreeType(static_cast<FT_Library>(m_ft_library));
    m_ft_face = nullptr;
    m_ft_library = nullptr;
}

void RenderSystem::LoadGlyphs(void* face_handle) {
    FT_Face face = static_cast<FT_Face>(face_handle);
    std::vector<std::vector<unsigned char>> bitmaps(kLastGlyph + 1);
    for (int c = 0; c <= kLastGlyph; ++c) {
        if (face == nullptr || FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) {
            std::printf("ERROR: Failed to load glyph\n");
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, static_cast<GLsizei>(slot->bitmap.width),
                     static_cast<GLsizei>(slot->bitmap.rows), 0, GL_RED, GL_UNSIGNED_BYTE, slot->bitmap.buffer);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

        Glyph glyph;
        glyph.texture = texture;
        glyph.size_x = static_cast<std::int32_t>(slot->bitmap.width);
        glyph.size_y = static_cast<std::int32_t>(slot->bitmap.rows);
        glyph.bearing_x = slot->bitmap_left;
        glyph.bearing_y = slot->bitmap_top;
        glyph.advance = static_cast<std::uint32_t>(slot->advance.x);
        m_glyphs.emplace(static_cast<char>(c), glyph);
        if (slot->bitmap.buffer != nullptr)
            bitmaps[static_cast<std::size_t>(c)].assign(
                slot->bitmap.buffer, slot->bitmap.buffer + static_cast<std::size_t>(glyph.size_x) * glyph.size_y);
    }
    if (!m_glyphs.empty()) BuildGlyphLayers(bitmaps);
}

void RenderSystem::BuildGlyphLayers(const std::vector<std::vector<unsigned char>>& bitmaps) {
    // The smallest power of two that holds the largest bitmap.
    std::int32_t size = 1;
    for (const auto& entry : m_glyphs)
        while (size < entry.second.size_x || size < entry.second.size_y) size *= 2;
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    if (size > most) return;  // the glyphs keep drawing one by one

    const std::size_t layer_bytes = static_cast<std::size_t>(size) * size;
    std::vector<unsigned char> texels(layer_bytes * bitmaps.size(), 0);
    for (std::size_t c = 0; c < bitmaps.size(); ++c) {
        const auto found = m_glyphs.find(static_cast<char>(c));
        if (found == m_glyphs.end() || bitmaps[c].empty()) continue;
        const std::int32_t width = found->second.size_x, height = found->second.size_y;
        unsigned char* layer = texels.data() + c * layer_bytes;
        // Bitmap rows, each with its last texel repeated to the right edge;
        // then the last row repeated to the bottom edge. Filtering past the
        // bitmap's edge thus reads what clamping to its edge reads.
        for (std::int32_t y = 0; y < size; ++y) {
            const unsigned char* row = bitmaps[c].data() + static_cast<std::size_t>(std::min(y, height - 1)) * width;
            for (std::int32_t x = 0; x < size; ++x)
                layer[static_cast<std::size_t>(y) * size + x] = row[std::min(x, width - 1)];
        }
    }
    glGenTextures(1, &m_glyph_layers);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, m_glyph_layers);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RED, size, size, static_cast<GLsizei>(bitmaps.size()), 0, GL_RED,
                 GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glActiveTexture(GL_TEXTURE0);
    m_glyph_layer_size = size;
    glUseProgram(m_font_shader.program);
    SetUniform(m_font_shader.program, "glyphLayers", 1);
    SetUniform(m_font_shader.program, "layerSize", static_cast<float>(size));
}

void RenderSystem::RenderText(const std::string& text, Vector3D& position, float scale, const float* colour) {
    glUseProgram(m_font_shader.program);
    SetUniform(m_font_shader.at.text_colour, glm::vec4(colour[0], colour[1], colour[2], colour[3]));
    glActiveTexture(GL_TEXTURE0);
    // The quads of the whole string go into the text buffer at once; then one
    // draw for the string from the glyph layers, or one per glyph with its own
    // texture, in the string's order either way.
    m_text_vertices.clear();
    ScratchList<std::uint32_t> texture_list;
    std::vector<std::uint32_t>& textures = *texture_list;
    for (const char c : text) {
        // A byte without a glyph (128 and above) draws nothing and does not advance.
        const Glyph& g = m_glyphs[c];
        const float x = position.x + static_cast<float>(g.bearing_x) * scale;
        const float y = position.y - static_cast<float>(g.size_y - g.bearing_y) * scale;
        const float w = static_cast<float>(g.size_x) * scale;
        const float h = static_cast<float>(g.size_y) * scale;
        const float z = position.z;
        position.x += static_cast<float>(g.advance >> 6) * scale;
        const float gw = static_cast<float>(g.size_x), gh = static_cast<float>(g.size_y);
        const float layer = static_cast<float>(static_cast<unsigned char>(c));
        // Two triangles; the bitmap's first row is its top (v = 0).
        m_text_vertices.insert(m_text_vertices.end(), {
            {x, y + h, z, 0.0f, 0.0f, gw, gh, layer},     {x, y, z, 0.0f, 1.0f, gw, gh, layer},
            {x + w, y, z, 1.0f, 1.0f, gw, gh, layer},     {x, y + h, z, 0.0f, 0.0f, gw, gh, layer},
            {x + w, y, z, 1.0f, 1.0f, gw, gh, layer},     {x + w, y + h, z, 1.0f, 0.0f, gw, gh, layer},
        });
        textures.push_back(g.texture);
    }
    if (textures.empty() || !ProgramCurrent()) return;
    // The text buffer takes the size of the string.
    const std::size_t bytes = m_text_vertices.size() * sizeof(TextVertex);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), m_text_vertices.data(), GL_DYNAMIC_DRAW);
    m_bytes_uploaded += bytes;
    SetUniform(m_font_shader.at.layered, m_glyph_layers != 0 ? 1 : 0);
    if (m_glyph_layers != 0) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D_ARRAY, m_glyph_layers);
        glActiveTexture(GL_TEXTURE0);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_text_vertices.size()));
        ++m_draw_calls;
        return;
    }
    for (std::size_t k = 0; k < textures.size(); ++k) {
        glBindTexture(GL_TEXTURE_2D, textures[k]);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(6 * k), 6);
        ++m_draw_calls;
    }
}

void RenderSystem::DrawTexts() {
    const std::vector<Font*>& fonts = m_font_manager->Components();
    for (Font* font : fonts) {
        if (!font->m_active) continue;
        GameObject* owner = font->m_owner;
        const Transform* t = PlacementOf(*owner, "has a Font but no Transform: its text is not drawn");
        // A text under a parent sits at the parent's position plus its own offset.
        const Transform* p = owner->m_parent == nullptr ? t
                             : PlacementOf(*owner->m_parent, "has a Font child but no Transform: its text is not drawn");
        if (!t || !p) continue;
        Vector3D position = MakeVector3D(p->m_world_pos.x + t->m_local_pos.x, p->m_world_pos.y + t->m_local_pos.y,
                                         p->m_world_pos.z + t->m_local_pos.z);
        // HUD texts follow the camera's depth.
        if (owner->m_parent != nullptr && owner->m_parent->HasComponent<Camera>()) position.z -= m_view_translation.z;
        RenderText(font->m_text, position, t->m_world_scale.x, font->m_colour.data());
    }
}

}  // namespace VelkEngine
