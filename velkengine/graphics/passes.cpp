// The sprite passes of the render system: background, tiles, instanced
// particles, environment pieces, other world objects and the HUD, each a
// textured quad per sprite (one instanced draw for the particles), and the
// sprite-sheet animation step and light upload they rely on.
#include <GL/glew.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "core/componentmanager.h"
#include "core/gameobj.h"
#include "core/scratchlist.h"
#include "graphics/camera.h"
#include "graphics/particle.h"
#include "graphics/rendercomponents.h"
#include "graphics/animationstep.h"
#include "graphics/rendersystem.h"
#include "graphics/shader.h"
#include "physics/transform.h"

namespace VelkEngine {

namespace {

// The background: the quad's positions with texture coordinates five times
// as large, so that its texture repeats across 9600 x 5400 world units.
const QuadVertex kBackgroundQuad[4] = {
    {0.5f, 0.5f, 0.0f, 5.0f, 0.0f},
    {0.5f, -0.5f, 0.0f, 5.0f, 5.0f},
    {-0.5f, -0.5f, 0.0f, 0.0f, 5.0f},
    {-0.5f, 0.5f, 0.0f, 0.0f, 0.0f},
};
// The shared quad's texture coordinates: the whole texture.
// The background's size in world units and how often its texture repeats
// across it.
const glm::vec2 kBackgroundSize(9600.0f, 5400.0f);
constexpr float kBackgroundRepeats = 5.0f;
const float kQuadU[4] = {1.0f, 1.0f, 0.0f, 0.0f};
const float kQuadV[4] = {0.0f, 1.0f, 1.0f, 0.0f};

// The four colour values of a component as "ourColour" takes them.
glm::vec4 Colour(const std::vector<float>& colour) {
    return glm::vec4(colour[0], colour[1], colour[2], colour[3]);
}

// What the sprite passes report of a sprite they cannot place or shape.
const char* const kNoPlacement = "has a Render but no Transform: not drawn";
const char* const kNoModel = "has a Render but no iModel: not drawn";

// True when object has a parent that carries a Camera (a HUD object).
bool UnderCamera(const GameObject& object) {
    return object.m_parent != nullptr && object.m_parent->HasComponent<Camera>();
}


}  // namespace

const ShaderEntry& RenderSystem::SpriteProgram(const std::string& shader) const {
    // A default program that failed to build leaves its sprites to the lit
    // one, which shows them as they are where no light shines.
    return shader == "default" && m_default_shader.program != 0 ? m_default_shader : LitProgram();
}

const ShaderEntry& RenderSystem::LitProgram() const {
    // Without a light the lit program shows the texture times the colour, as
    // the unlit one does at a fraction of the cost per pixel.
    return m_lit_lights == 0 && m_unlit_shader.program != 0 ? m_unlit_shader : m_light_shader;
}

bool RenderSystem::BackgroundMagnified(std::uint32_t position) const {
    if (m_base_level_sampler == 0 || position >= m_texture_state.size() ||
        m_texture_state[position] != TextureState::Uploaded)
        return false;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Pixels per world unit on the background's plane (z = 0) along x and y.
    const float distance = kEyeDistance - m_view_translation.z;
    if (distance <= 0.0f) return false;
    const float pixels_x = m_projection[0][0] * static_cast<float>(viewport[2]) / (2.0f * distance);
    const float pixels_y = m_projection[1][1] * static_cast<float>(viewport[3]) / (2.0f * distance);
    // Texels per world unit: the texture repeats kBackgroundRepeats times across the quad.
    const glm::ivec2 size = m_texture_sizes[position];
    const float texels_x = kBackgroundRepeats * static_cast<float>(size.x) / kBackgroundSize.x;
    const float texels_y = kBackgroundRepeats * static_cast<float>(size.y) / kBackgroundSize.y;
    // Well under one texel per pixel: every level of detail is below 0, where
    // the magnification filter samples the base level.
    constexpr float kMagnified = 0.9f;
    return texels_x <= kMagnified * pixels_x && texels_y <= kMagnified * pixels_y;
}

const Transform* RenderSystem::PlacementOf(const GameObject& object, const char* problem) {
    if (const Transform* t = m_transform_manager->Find(object.m_index)) return t;
    m_reported.Report(object, problem);
    return nullptr;
}

const iModel* RenderSystem::ModelOf(const GameObject& object) {
    if (const iModel* model = m_model_manager->Find(object.m_index)) return model;
    m_reported.Report(object, kNoModel);
    return nullptr;
}

void RenderSystem::UpdateLights() {
    int count = 0;
    m_light_values.clear();
    const std::vector<Light*>& lights = m_light_manager->Components();
    for (Light* light : lights) {
        if (count == kMaxLights) break;  // the programs' light array is full
        GameObject* owner = light->m_owner;
        if (!light->m_active) continue;
        if (const Render* r = owner->FindComponent<Render>(); r != nullptr && !r->m_visible) continue;
        const Transform* placement = PlacementOf(*owner, "has a Light but no Transform: it gives no light");
        if (!placement) continue;
        const Vector3D& world = placement->m_world_pos;
        const Vector3D position = light->m_pos + world;
        // In upload order: position, ambient, diffuse, specular, then the three strengths.
        const Vector3D* vectors[4] = {&position, &light->m_ambient, &light->m_diffuse, &light->m_specular};
        const float strengths[3] = {light->m_ambientStr, light->m_diffuseStr, light->m_specularStr};
        for (const Vector3D* v : vectors) m_light_values.insert(m_light_values.end(), {v->x, v->y, v->z});
        m_light_values.insert(m_light_values.end(), std::begin(strengths), std::end(strengths));
        for (const ShaderEntry* entry : {&m_light_shader, &m_instance_shader}) {
            glUseProgram(entry->program);
            const auto& at = entry->at.lights[static_cast<std::size_t>(count)];
            for (int f = 0; f < 4; ++f) SetUniform(at[f], glm::vec3(vectors[f]->x, vectors[f]->y, vectors[f]->z));
            for (int f = 0; f < 3; ++f) SetUniform(at[4 + f], strengths[f]);
        }
        ++count;
    }
    for (const ShaderEntry* entry : {&m_light_shader, &m_instance_shader}) {
        glUseProgram(entry->program);
        SetUniform(entry->at.size, count);
    }
    m_lit_lights = count;
}

void RenderSystem::DrawBackground() {
    FillQuadVertices(kBackgroundQuad);
    const std::uint32_t position = TexturePosition(m_background);
    glBindTexture(GL_TEXTURE_2D, TextureAt(position));
    const ShaderEntry& program = LitProgram();
    glUseProgram(program.program);
    SetUniform(program.at.our_colour, glm::vec4(1.0f));
    SetPlacement(program, MakeVector3D(0.0f, 0.0f, 0.0f), 0.0f,
                 MakeVector3D(kBackgroundSize.x, kBackgroundSize.y, 1.0f));
    // A magnified background samples its base level as its mipmaps would.
    const bool base_level = BackgroundMagnified(position);
    if (base_level) glBindSampler(0, m_base_level_sampler);
    DrawCovering(TextureOpaque(position), [this] { DrawIndexed(6); });
    if (base_level) glBindSampler(0, 0);
    FillQuadVertices(m_quad_vertices);
}

bool RenderSystem::TextureOpaque(std::uint32_t position) const {
    return position < m_texture_state.size() && m_texture_state[position] == TextureState::Uploaded &&
           position < m_texture_opaque.size() && m_texture_opaque[position];
}

template <typename Draw>
void RenderSystem::DrawCovering(bool opaque, const Draw& draw) {
    // Blending an output of alpha 1 gives the output itself (the source
    // weighed by 1, the destination by 0), so an opaque draw leaves blending
    // off and the rasteriser neither reads nor mixes what lies below.
    if (opaque) glDisable(GL_BLEND);
    draw();
    if (opaque) glEnable(GL_BLEND);
}

bool RenderSystem::TilesBatchable() const {
    // A program that failed to build draws no tile (SpriteProgram).
    for (const ShaderEntry* entry : {&m_default_shader, &m_light_shader})
        if (entry->program != 0 && (entry->at.batched < 0 || entry->at.batch_translate_attribute < 0)) return false;
    return true;
}

void RenderSystem::CollectTiles() {
    m_tile_runs.clear();
    m_batch.clear();
    m_tiles_collected = true;
    const std::vector<Render*>& renders = m_render_manager->Components();
    for (Render* render : renders) {
        if (!render->m_tile || !render->m_visible) continue;
        const Transform* t = PlacementOf(*render->m_owner, kNoPlacement);
        if (!t) continue;
        const ShaderEntry* program = &SpriteProgram(render->m_shader);
        const std::uint32_t position = TexturePosition(render->m_tex);
        const std::uint32_t texture = TextureAt(position);
        const glm::vec4 colour = Colour(render->m_colour);
        if (m_tile_runs.empty() || program != m_tile_runs.back().program ||
            texture != m_tile_runs.back().texture || colour != m_tile_runs.back().colour) {
            // Opaque: every pixel it covers shows only this tile, whatever lies
            // below (the program outputs texture alpha times colour alpha).
            const bool opaque = program == &m_default_shader && colour.a == 1.0f && TextureOpaque(position);
            m_tile_runs.push_back({program, texture, colour, opaque, m_batch.size(), 0});
        }
        m_batch.push_back(Placement(t->m_world_pos, t->m_world_rotate,
                                    MakeVector3D(t->m_world_scale.x, t->m_world_scale.y, 0.0f)));
        ++m_tile_runs.back().count;
    }
    if (m_batch.empty()) return;
    // Tiles seldom move: the buffer is filled again only when a placement changed.
    glBindBuffer(GL_ARRAY_BUFFER, m_batch_vbo);
    FillArrayBuffer(m_batch.data(), m_batch.size() * sizeof(BatchedQuad), m_batch_vbo_contents);
    glBindBuffer(GL_ARRAY_BUFFER, m_quad_vbo);
}

bool RenderSystem::MaskOpaqueTiles() {
    if (!TilesBatchable() || m_coverage_shader.program == 0 || m_coverage_shader.at.batched < 0) return false;
    if (!m_tiles_collected) CollectTiles();
    if (std::none_of(m_tile_runs.begin(), m_tile_runs.end(), [](const TileRun& run) { return run.opaque; }))
        return false;
    // Depth 0 wherever an opaque tile will be drawn; no colour is written.
    glBindBuffer(GL_ARRAY_BUFFER, m_quad_vbo);
    FillQuadVertices(m_quad_vertices);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthRange(0.0, 0.0);
    for (TileRun run : m_tile_runs) {
        if (!run.opaque) continue;
        run.program = &m_coverage_shader;
        DrawTileRun(run);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The background, at depth 0.5 and without writing depth, passes only
    // where the buffer still holds the cleared 1.
    glDepthFunc(GL_LESS);
    glDepthRange(0.5, 0.5);
    glDepthMask(GL_FALSE);
    glBindVertexArray(m_quad_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_quad_vbo);
    return true;
}

void RenderSystem::UnmaskOpaqueTiles() {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthRange(0.0, 1.0);
}

void RenderSystem::UseWholeTexture() {
    for (int i = 0; i < 4; ++i) {
        m_quad_vertices[i].u = kQuadU[i];
        m_quad_vertices[i].v = kQuadV[i];
    }
}

void RenderSystem::BeginTiles() {
    // Tiles and particles show whole textures, whatever strip was drawn last.
    UseWholeTexture();
    // Every tile is the shared quad, so the buffer is filled once for all.
    glBindBuffer(GL_ARRAY_BUFFER, m_quad_vbo);
    FillQuadVertices(m_quad_vertices);
}

void RenderSystem::EndTiles() {
    m_tiles_collected = false;
    glUseProgram(m_default_shader.program);
    glBindVertexArray(m_quad_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_quad_vbo);
}

void RenderSystem::DrawTiles() {
    BeginTiles();
    if (TilesBatchable()) {
        // Consecutive tiles of one program, texture and colour in one batched
        // draw each, in their list order.
        if (!m_tiles_collected) CollectTiles();
        for (const TileRun& run : m_tile_runs) DrawTileRun(run);
    } else {
        const std::vector<Render*> renders = m_render_manager->Components();
        for (Render* render : renders)
            if (render->m_tile && render->m_visible) DrawTile(*render, SpriteProgram(render->m_shader));
    }
    EndTiles();
}

RenderSystem::BatchedQuad RenderSystem::Placement(const Vector3D& translate, float degrees, const Vector3D& scale) {
    // The very matrices SetPlacement uploads, reduced to their free entries.
    const glm::mat4 identity(1.0f);
    const glm::mat4 t = glm::translate(identity, glm::vec3(translate.x, translate.y, translate.z));
    const glm::mat4 r = glm::rotate(identity, degrees * kRadiansPerDegree, glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::mat4 s = glm::scale(identity, glm::vec3(scale.x, scale.y, scale.z));
    return BatchedQuad{{t[3][0], t[3][1], t[3][2]},
                       {r[0][0], r[0][1], r[1][0], r[1][1]},
                       {s[0][0], s[1][1], s[2][2], r[2][2]}};
}

void RenderSystem::DrawTileRun(const TileRun& run) {
    // The run's placements within the batch buffer that CollectTiles filled.
    glBindVertexArray(m_batch_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_batch_vbo);
    const std::size_t base = run.first * sizeof(BatchedQuad);
    const GLint sizes[3] = {3, 4, 4};
    const std::size_t offsets[3] = {offsetof(BatchedQuad, translate), offsetof(BatchedQuad, rotate),
                                    offsetof(BatchedQuad, scale)};
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(6 + i, sizes[i], GL_FLOAT, GL_FALSE, sizeof(BatchedQuad),
                              reinterpret_cast<void*>(base + offsets[i]));
    const ShaderEntry& program = *run.program;
    glUseProgram(program.program);
    glBindTexture(GL_TEXTURE_2D, run.texture);
    SetUniform(program.at.our_colour, run.colour);
    const Vector3D eye = ViewPos();
    SetUniform(program.at.view_pos, glm::vec3(eye.x, eye.y, eye.z));
    SetUniform(program.at.batched, 1);
    if (!ProgramCurrent()) return;
    DrawCovering(run.opaque, [&run] {
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(run.count));
    });
    ++m_draw_calls;
    SetUniform(program.at.batched, 0);
}

void RenderSystem::DrawTile(const Render& render, const ShaderEntry& program) {
    const Transform* t = PlacementOf(*render.m_owner, kNoPlacement);
    if (!t) return;
    glBindVertexArray(m_quad_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_quad_vbo);
    FillQuadVertices(m_quad_vertices);
    BindTexture(render.m_tex);
    glUseProgram(program.program);
    SetUniform(program.at.our_colour, Colour(render.m_colour));
    SetPlacement(program, t->m_world_pos, t->m_world_rotate,
                 MakeVector3D(t->m_world_scale.x, t->m_world_scale.y, 0.0f));
    DrawIndexed(6);
}

void RenderSystem::DrawInstanced() {
    m_instance_matrices.clear();
    glm::vec4 colour(1.0f);
    static const std::string kNoTexture;
    const std::string* texture = &kNoTexture;
    const std::vector<Render*>& renders = m_render_manager->Components();
    for (Render* render : renders) {
        if (m_instance_matrices.size() == kInstanceCapacity) break;  // the matrix store is full
        if (!render->m_visible || render->m_shader != "instanced" || !render->m_owner->HasComponent<Particle>())
            continue;
        const Transform* t = PlacementOf(*render->m_owner, kNoPlacement);
        if (!t) continue;
        if (m_instance_matrices.empty()) {
            colour = Colour(render->m_colour);
            texture = &render->m_tex;
        }
        glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(t->m_world_pos.x, t->m_world_pos.y, 0.0f));
        m = glm::scale(m, glm::vec3(t->m_world_scale.x, t->m_world_scale.y, 1.0f));
        m = glm::rotate(m, t->m_world_rotate * kRadiansPerDegree, glm::vec3(0.0f, 0.0f, 1.0f));
        m_instance_matrices.push_back(m);
    }
    const std::size_t n = m_instance_matrices.size();
    if (n == 0) return;

    // The particles show the whole shared quad.
    glBindBuffer(GL_ARRAY_BUFFER, m_quad_vbo);
    FillQuadVertices(m_quad_vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m_instance_vbo);
    FillArrayBuffer(m_instance_matrices.data(), n * sizeof(glm::mat4), m_instance_vbo_contents);
    glBindVertexArray(m_quad_vao);
    glUseProgram(m_instance_shader.program);
    SetUniform(m_instance_shader.at.our_colour, colour);
    const Vector3D eye = ViewPos();
    SetUniform(m_instance_shader.at.view_pos, glm::vec3(eye.x, eye.y, eye.z));
    if (!ProgramCurrent()) return;
    BindTexture(*texture);
    glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(n));
    ++m_draw_calls;
    SetUniform(m_instance_shader.at.our_colour, glm::vec4(1.0f));
}

void RenderSystem::DrawEnvironment() { DrawSprites(SpritePass::Environment); }
void RenderSystem::DrawObjects() { DrawSprites(SpritePass::Objects); }
void RenderSystem::DrawCameraChildren() { DrawSprites(SpritePass::CameraChildren); }

void RenderSystem::DrawSprites(SpritePass pass) {
    const bool hud = pass == SpritePass::CameraChildren;
    // The list is copied: an animation that ends may switch its object off.
    ScratchList<Render*> renders;
    renders->assign(m_render_manager->Components().begin(), m_render_manager->Components().end());
    ScratchList<QuadVertex> flat_list;
    std::vector<QuadVertex>& flat = *flat_list;
    for (Render* render : *renders) {
        // 1. The pass's filter.
        GameObject* owner = render->m_owner;
        if (render->m_tile || UnderCamera(*owner) != hud) continue;
        if (!hud) {
            if (IsEnvironmentPiece(*owner) != (pass == SpritePass::Environment)) continue;
        }
        if (!render->m_visible) continue;

        // 2. The model, flattened to position and texture coordinate; an
        //    object without its model or its placement is not drawn.
        const iModel* model = ModelOf(*owner);
        const Transform* t = PlacementOf(*owner, kNoPlacement);
        if (!model || !t) continue;
        flat.clear();
        for (const ModelVertex& v : model->m_vertices) flat.push_back({v.x, v.y, v.z, v.u, v.v});
        std::uint32_t count = static_cast<std::uint32_t>(model->m_index_buffer.size());

        // 3. and 4. Placement and program; the HUD keeps its distance from the eye.
        const float z = hud ? t->m_world_pos.z - m_view_translation.z : t->m_world_pos.z;
        const ShaderEntry& program = SpriteProgram(render->m_shader);
        const Vector3D translate = MakeVector3D(t->m_world_pos.x, t->m_world_pos.y, z);
        const Vector3D scale = MakeVector3D(t->m_world_scale.x, t->m_world_scale.y, 0.0f);
        glUseProgram(program.program);
        SetPlacement(program, translate, t->m_world_rotate, scale);

        // 5. Animated or static.
        if (IsAnimated(*render, hud)) {
            StepAnimation(*render);
            count = 6;  // the shared quad stands in for the model
        } else {
            for (int i = 0; i < 4; ++i) m_quad_vertices[i].u = kQuadU[i];
            glBindBuffer(GL_ARRAY_BUFFER, m_quad_vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quad_ebo);
            BindTexture(owner->m_index == m_selected_unit ? render->m_hl_tex : render->m_tex);
            if (model->m_vertices.size() == 1) {
                UploadQuad();
                count = 6;  // the shared quad stands in for the model
            } else {
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flat.size() * sizeof(QuadVertex)), flat.data(),
                             GL_DYNAMIC_DRAW);
                m_bytes_uploaded += flat.size() * sizeof(QuadVertex);
                ForgetQuadVertices();
                FillQuadIndices(model->m_index_buffer.data(), model->m_index_buffer.size());
            }
        }

        // 6. and 7. Draw with the sprite's colour, then restore the shared quad.
        SetUniform(program.at.our_colour, Colour(render->m_colour));
        DrawIndexed(count);
        SetUniform(program.at.our_colour, glm::vec4(1.0f));
        UploadQuad();

        // 8. The collision-debug outlines of world objects.
        if (!hud && m_debug_draw && render->m_show_outline)
            DrawColliderOutlines(*render, translate, t->m_world_rotate, scale);
    }
}

void RenderSystem::StepAnimation(Render& render) {
    glBindBuffer(GL_ARRAY_BUFFER, m_quad_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quad_ebo);
    const AnimationFrame frame = AdvanceAnimation(render, m_dt);
    if (frame.set_u) {
        m_quad_vertices[0].u = m_quad_vertices[1].u = frame.u_right;
        m_quad_vertices[2].u = m_quad_vertices[3].u = frame.u_left;
    }
    if (frame.texture && !frame.texture->empty()) BindTexture(*frame.texture);
    if (frame.upload) UploadQuad();
}

}  // namespace VelkEngine
