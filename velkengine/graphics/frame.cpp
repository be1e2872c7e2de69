// Frame composition: RenderSystem::Update draws one whole frame per engine
// step in a fixed pass order (drawing order, not depth, decides what covers
// what), from the view of the last active camera, then swaps the buffers.
// The render messages hand it lines, the selected unit and the background.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "core/componentmanager.h"
#include "core/core.h"
#include "core/gameobj.h"
#include "core/stats.h"
#include "graphics/camera.h"
#include "graphics/rendercomponents.h"
#include "graphics/rendersystem.h"

#include "core/factory.h"
#include "graphics/shader.h"
#include "physics/collidersystem.h"
#include "physics/transform.h"
#include "platform/inputsystem.h"
#include "platform/windowsystem.h"

namespace VelkEngine {

namespace {

// Contact normals of the collision-debug overlay: length, width and lifetime.
constexpr float kNormalLength = 100.0f;
// Timed lines age by the frame's dt and are dropped once their age reaches the lifetime, so at 60
// frames a second a contact normal of 0.5 s is drawn for about 29 frames.
constexpr float kNormalWidth = 2.0f;
constexpr float kNormalLifetime = 0.5f;

}  // namespace

// The eye sits kEyeDistance behind the view translation on z; SetPlacement and the view matrix in
// Update both take it from here, so the shaders' view_pos and view agree.
Vector3D RenderSystem::ViewPos() const {
    return MakeVector3D(m_view_translation.x, m_view_translation.y, m_view_translation.z - kEyeDistance);
}

// Sets one program's view position and its translate, rotate and scale uniforms; degrees are
// turned to radians and the rotation is only about z.
void RenderSystem::SetPlacement(const ShaderEntry& program, const Vector3D& translate, float degrees,
                                const Vector3D& scale) {
    const Vector3D eye = ViewPos();
    SetUniform(program.at.view_pos, glm::vec3(eye.x, eye.y, eye.z));
    const glm::mat4 identity(1.0f);
    SetUniform(program.at.translate, glm::translate(identity, glm::vec3(translate.x, translate.y, translate.z)));
    SetUniform(program.at.rotate, glm::rotate(identity, degrees * kRadiansPerDegree, glm::vec3(0.0f, 0.0f, 1.0f)));
    SetUniform(program.at.scale, glm::scale(identity, glm::vec3(scale.x, scale.y, scale.z)));
}

void RenderSystem::FillQuadVertices(const QuadVertex* vertices) {
    const std::size_t bytes = sizeof(m_quad_vertices);
    // The upload is skipped when the bytes match the last ones sent; the comparison reads
    // sizeof(m_quad_vertices) bytes, so vertices must hold at least that many, and until the first
    // upload nothing counts as known.
    if (m_quad_vbo_known && std::memcmp(m_quad_vbo_contents, vertices, bytes) == 0) return;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices, GL_DYNAMIC_DRAW);
    std::memcpy(m_quad_vbo_contents, vertices, bytes);
    m_quad_vbo_known = true;
    m_bytes_uploaded += bytes;
}

void RenderSystem::FillArrayBuffer(const void* data, std::size_t bytes, std::vector<unsigned char>& last) {
    const unsigned char* begin = static_cast<const unsigned char*>(data);
    // A size change always uploads; with an empty cache and zero bytes the data count as equal and
    // nothing is sent.
    if (last.size() == bytes && std::equal(begin, begin + bytes, last.begin())) return;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
    last.assign(begin, begin + bytes);
    m_bytes_uploaded += bytes;
}

void RenderSystem::FillQuadIndices(const std::uint32_t* indices, std::size_t count) {
    // Switching between the 6 triangle indices and the 8 outline indices uploads each time, as
    // DrawQuadTree does for every node it visits.
    if (m_quad_ebo_contents.size() == count && std::equal(indices, indices + count, m_quad_ebo_contents.begin()))
        return;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(std::uint32_t)), indices,
                 GL_DYNAMIC_DRAW);
    m_quad_ebo_contents.assign(indices, indices + count);
    m_bytes_uploaded += count * sizeof(std::uint32_t);
}

void RenderSystem::UploadQuad() {
    FillQuadVertices(m_quad_vertices);
    FillQuadIndices(m_quad_indices, 6);
}

bool RenderSystem::ProgramCurrent() {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program != 0;
}

void RenderSystem::DrawIndexed(std::uint32_t count, bool as_lines) {
    // With no program current nothing is drawn, and m_draw_calls counts only the draws actually
    // issued.
    if (!ProgramCurrent()) return;
    // The null offset makes the indices start at the beginning of the bound element buffer.
    glDrawElements(as_lines ? GL_LINES : GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, nullptr);
    ++m_draw_calls;
}

void RenderSystem::Update(float dt) {
    // Kept for the ageing of timed lines further down.
    m_dt = dt;
    const std::int64_t start = SteadyClockNanoseconds();
    // Both counters cover this frame only; the draw helpers and the buffer fills add to them.
    m_draw_calls = 0;
    m_bytes_uploaded = 0;
    // A new scene (every object destroyed since the last frame) uploads
    // again only what it draws.
    if (g_factory != nullptr && g_factory->m_destroy_all_count != m_texture_scene) {
        m_texture_scene = g_factory->m_destroy_all_count;
        ReleaseTextures();
    }

    // The frame is cleared as its first layer is drawn (DrawStaticLayer).
    glUseProgram(m_default_shader.program);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    // The view follows the last active camera; with none, the last frame's view.
    for (Camera* camera : m_camera_manager->Components()) {
        // Inactive cameras and owners without a Transform are skipped; each later camera
        // overwrites the view, so the last in the manager's order wins. Owner at (100, 50, 0) with
        // offset (0, 0, -5) gives a view translation of (-100, -50, -5).
        const Transform* placement = camera->m_active ? camera->m_owner->FindComponent<Transform>() : nullptr;
        if (!placement) continue;
        const Vector3D& position = placement->m_world_pos;
        const Vector3D offset = camera->ViewOffset();
        m_view_translation =
            MakeVector3D(-(position.x + offset.x), -(position.y + offset.y), position.z + offset.z);
    }
    // The cursor mapping sees the world through the same view.
    SetViewTranslationZ(m_view_translation.z);
    const Vector3D eye = ViewPos();
    m_view = glm::translate(glm::mat4(1.0f), glm::vec3(eye.x, eye.y, eye.z));
    // These four programs always exist; the two below may be 0 and are then left out.
    for (const ShaderEntry* entry : {&m_default_shader, &m_font_shader, &m_instance_shader, &m_light_shader}) {
        glUseProgram(entry->program);
        SetUniform(entry->at.view, m_view);
    }
    for (const ShaderEntry* entry : {&m_coverage_shader, &m_unlit_shader}) {
        if (entry->program == 0) continue;
        glUseProgram(entry->program);
        SetUniform(entry->at.view, m_view);
    }

    // The quad state is bound again because the camera and uniform steps above may have left other
    // bindings.
    glBindVertexArray(m_quad_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_quad_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quad_ebo);
    glUseProgram(m_default_shader.program);

    // Lights come before any layer, and the layers follow in covering order; the quadtree outlines
    // are drawn above the objects.
    UpdateLights();
    DrawStaticLayer();
    DrawInstanced();
    DrawEnvironment();
    DrawObjects();
    if (m_debug_draw && g_collider_system != nullptr) DrawQuadTree(g_collider_system->m_quadtree);

    // The passes above may have bound other arrays, and the debug lines need the quad's.
    glBindVertexArray(m_quad_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_quad_vbo);
    for (const DebugLine& line : m_lines) {
        const float colour[3] = {line.red, line.green, line.blue};
        DrawLineQuad(line.start, line.end, line.width, colour, line.alpha);
    }
    DrawCameraChildren();

    // Timed lines age before they are drawn.
    for (TimedDebugLine& line : m_timed_lines) line.age += m_dt;
    m_timed_lines.erase(std::remove_if(m_timed_lines.begin(), m_timed_lines.end(),
                                       [](const TimedDebugLine& line) { return line.age >= line.lifetime; }),
                        m_timed_lines.end());
    for (const TimedDebugLine& line : m_timed_lines) {
        const float colour[3] = {line.red, line.green, line.blue};
        DrawLineQuad(line.start, line.end, line.thickness, colour, 1.0f);
    }

    // Text and the crosshair come last, so they cover the world and the debug lines.
    glUseProgram(m_font_shader.program);
    glBindVertexArray(m_text_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_text_vbo);
    DrawTexts();
    DrawCrosshair();

    // The overlay callback draws after everything else and before the swap, so it sits on top.
    if (m_overlay) m_overlay();

    if (g_window_system != nullptr) g_window_system->Window().SwapBuffers();
    RecordStat("Render", ElapsedSeconds(start, SteadyClockNanoseconds()), true);

    // Draw-line requests and collided ids last one frame: those received before a frame are drawn
    // in it and then cleared.
    m_lines.clear();
    m_collided_ids.clear();
}

void RenderSystem::HandleMessage(Message* message) {
    switch (message->m_id) {
        case MSG_COLLIDED_OBJECTS: {
            // With debug drawing off, contacts are ignored, so neither timed lines nor ids pile
            // up.
            if (!m_debug_draw) break;
            for (const CollisionManifold& manifold : MessageAs<CollidedObjects>(message)->m_manifolds) {
                for (const Vector3D& point : manifold.m_contacts) {
                    TimedDebugLine line;
                    line.start = point;
                    // Each contact gets a normal 100 units long: point (10, 20, 0) with normal (0,
                    // 1, 0) ends at (10, 120, 0).
                    line.end = MakeVector3D(point.x + kNormalLength * manifold.m_normal.x,
                                            point.y + kNormalLength * manifold.m_normal.y,
                                            point.z + kNormalLength * manifold.m_normal.z);
                    line.thickness = kNormalWidth;
                    line.lifetime = kNormalLifetime;
                    line.red = line.green = line.blue = 1.0f;
                    m_timed_lines.push_back(line);
                }
                // Both objects are recorded for every manifold, so an id may appear more than
                // once.
                m_collided_ids.push_back(manifold.m_object_a);
                m_collided_ids.push_back(manifold.m_object_b);
            }
            break;
        }
        case MSG_SELECTED_UNIT:
            m_selected_unit = MessageAs<SelectedUnit>(message)->m_object;
            break;
        case MSG_LEVEL_BG:
            m_background = MessageAs<LevelBG>(message)->m_texture;
            break;
        case MSG_DRAW_LINE:
            m_lines.push_back(MessageAs<DrawLine>(message)->m_line);
            break;
        default:
            break;
    }
}

void RenderSystem::DrawCrosshair() {
    if (g_window_system != nullptr) g_window_system->Window().HideCursor();  // the crosshair replaces it
    // SetPlacement takes degrees, so the crosshair turns 0.3 degrees per frame drawn and its speed
    // follows the frame rate.
    m_crosshair_angle += 0.3f;
    glBindVertexArray(m_quad_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_quad_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quad_ebo);
    glUseProgram(m_default_shader.program);
    // Without a window system the crosshair stays at the origin.
    const Vector3D mouse = g_window_system != nullptr ? GetMouseWorldPosition() : MakeVector3D(0.0f, 0.0f, 1.0f);
    SetPlacement(m_default_shader, MakeVector3D(mouse.x, mouse.y, 1.0f), m_crosshair_angle,
                 MakeVector3D(64.0f, 64.0f, 0.0f));
    BindTexture("Crosshair");
    UseWholeTexture();  // the last sprite drawn may have left a strip's frame
    UploadQuad();
    SetUniform(m_default_shader.at.our_colour, glm::vec4(1.0f));
    DrawIndexed(6);
}

}  // namespace VelkEngine
