// The sprite passes of the render system: background, tiles, instanced
// particles, environment pieces, other world objects and the HUD, each a
// textured quad per sprite (one instanced draw for the particles), and the
// sprite-sheet animation step and light upload they rely on.
#include <GL/glew.h>

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "core/componentmanager.h"
#include "core/gameobj.h"
#include "game/gametypes.h"
#include "graphics/camera.h"
#include "graphics/particle.h"
#include "graphics/rendercomponents.h"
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
const float kQuadU[4] = {1.0f, 1.0f, 0.0f, 0.0f};
const float kQuadV[4] = {0.0f, 1.0f, 1.0f, 0.0f};

// The four colour values of a component as "ourColour" takes them.
glm::vec4 Colour(const std::vector<float>& colour) {
    return glm::vec4(colour[0], colour[1], colour[2], colour[3]);
}

// True when object has a parent that carries a Camera (a HUD object).
bool UnderCamera(const GameObject& object) {
    return object.m_parent != nullptr && object.m_parent->HasComponent<Camera>();
}

bool IsUnit(const GameObject& object) { return object.HasComponent<Player>() || object.HasComponent<Enemy>(); }

}  // namespace

void RenderSystem::UpdateLights() {
    int count = 0;
    const std::vector<Light*> lights = m_light_manager->m_components;
    for (Light* light : lights) {
        if (count == kMaxLights) break;  // the programs' light array is full
        GameObject* owner = light->m_owner;
        if (!light->m_active) continue;
        if (owner->HasComponent<Render>() && !owner->GetComponent<Render>()->m_visible) continue;
        const Vector3D& world = m_transform_manager->Get(owner)->m_world_pos;
        const std::string prefix = "lights[" + std::to_string(count) + "]";
        for (std::uint32_t program : {m_light_shader.program, m_instance_shader.program}) {
            glUseProgram(program);
            auto set3 = [&](const char* suffix, const Vector3D& v) {
                SetUniform(program, (prefix + suffix).c_str(), glm::vec3(v.x, v.y, v.z));
            };
            set3(".position", MakeVector3D(light->m_pos.x + world.x, light->m_pos.y + world.y, light->m_pos.z + world.z));
            set3(".ambient", light->m_ambient);
            set3(".diffuse", light->m_diffuse);
            set3(".specular", light->m_specular);
            SetUniform(program, (prefix + ".ambientStr").c_str(), light->m_ambientStr);
            SetUniform(program, (prefix + ".diffuseStr").c_str(), light->m_diffuseStr);
            SetUniform(program, (prefix + ".specularStr").c_str(), light->m_specularStr);
        }
        ++count;
    }
    for (std::uint32_t program : {m_light_shader.program, m_instance_shader.program}) {
        glUseProgram(program);
        SetUniform(program, "size", count);
    }
}

void RenderSystem::DrawBackground() {
    glBufferData(GL_ARRAY_BUFFER, sizeof(kBackgroundQuad), kBackgroundQuad, GL_DYNAMIC_DRAW);
    m_bytes_uploaded += sizeof(kBackgroundQuad);
    BindTexture(m_background);
    glUseProgram(m_light_shader.program);
    SetUniform(m_light_shader.program, "ourColour", glm::vec4(1.0f));
    SetPlacement(m_light_shader.program, MakeVector3D(0.0f, 0.0f, 0.0f), 0.0f, MakeVector3D(9600.0f, 5400.0f, 1.0f));
    DrawIndexed(6);
    glBufferData(GL_ARRAY_BUFFER, sizeof(m_quad_vertices), m_quad_vertices, GL_DYNAMIC_DRAW);
    m_bytes_uploaded += sizeof(m_quad_vertices);
}

void RenderSystem::DrawTiles() {
    // Tiles and particles show whole textures, whatever strip was drawn last.
    for (int i = 0; i < 4; ++i) {
        m_quad_vertices[i].u = kQuadU[i];
        m_quad_vertices[i].v = kQuadV[i];
    }
    const std::vector<Render*> renders = m_render_manager->m_components;
    for (Render* render : renders) {
        if (!render->m_tile || !render->m_visible) continue;
        const Transform* t = m_transform_manager->Get(render->m_owner);
        glBufferData(GL_ARRAY_BUFFER, sizeof(m_quad_vertices), m_quad_vertices, GL_DYNAMIC_DRAW);
        m_bytes_uploaded += sizeof(m_quad_vertices);
        BindTexture(render->m_tex);
        const std::uint32_t program =
            render->m_shader == "default" ? m_default_shader.program : m_light_shader.program;
        glUseProgram(program);
        SetUniform(program, "ourColour", Colour(render->m_colour));
        SetPlacement(program, t->m_world_pos, t->m_world_rotate,
                     MakeVector3D(t->m_world_scale.x, t->m_world_scale.y, 0.0f));
        DrawIndexed(6);
    }
    glUseProgram(m_default_shader.program);
    glBindVertexArray(m_quad_vao);
}

void RenderSystem::DrawInstanced() {
    std::size_t n = 0;
    glm::vec4 colour(1.0f);
    std::string texture;
    const std::vector<Render*> renders = m_render_manager->m_components;
    for (Render* render : renders) {
        if (n == kInstanceCapacity) break;  // the matrix store is full
        if (!render->m_visible || render->m_shader != "instanced" || !render->m_owner->HasComponent<Particle>())
            continue;
        if (n == 0) {
            colour = Colour(render->m_colour);
            texture = render->m_tex;
        }
        const Transform* t = m_transform_manager->Get(render->m_owner);
        glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(t->m_world_pos.x, t->m_world_pos.y, 0.0f));
        m = glm::scale(m, glm::vec3(t->m_world_scale.x, t->m_world_scale.y, 1.0f));
        m = glm::rotate(m, t->m_world_rotate * 0.017453292f, glm::vec3(0.0f, 0.0f, 1.0f));
        m_instance_matrices[n++] = m;
    }
    if (n == 0) return;

    // The particles show the whole shared quad.
    glBindBuffer(GL_ARRAY_BUFFER, m_quad_vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(m_quad_vertices), m_quad_vertices, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m_instance_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(glm::mat4)), m_instance_matrices.get(),
                 GL_DYNAMIC_DRAW);
    m_bytes_uploaded += sizeof(m_quad_vertices) + n * sizeof(glm::mat4);
    glBindVertexArray(m_quad_vao);
    glUseProgram(m_instance_shader.program);
    SetUniform(m_instance_shader.program, "ourColour", colour);
    const Vector3D eye = ViewPos();
    SetUniform(m_instance_shader.program, "viewPos", glm::vec3(eye.x, eye.y, eye.z));
    BindTexture(texture);
    glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(n));
    ++m_draw_calls;
    SetUniform(m_instance_shader.program, "ourColour", glm::vec4(1.0f));
}

void RenderSystem::DrawEnvironment() { DrawSprites(SpritePass::Environment); }
void RenderSystem::DrawObjects() { DrawSprites(SpritePass::Objects); }
void RenderSystem::DrawCameraChildren() { DrawSprites(SpritePass::CameraChildren); }

void RenderSystem::DrawSprites(SpritePass pass) {
    const bool hud = pass == SpritePass::CameraChildren;
    const char* static_state = hud ? "move" : "damaged";
    const std::vector<Render*> renders = m_render_manager->m_components;
    std::vector<QuadVertex> flat;
    for (Render* render : renders) {
        // 1. The pass's filter.
        GameObject* owner = render->m_owner;
        if (render->m_tile || UnderCamera(*owner) != hud) continue;
        if (!hud) {
            const bool environment =
                owner->HasComponent<EnvironmentDamage>() || owner->HasComponent<EnvironmentRough>();
            if (environment != (pass == SpritePass::Environment)) continue;
        }
        if (!render->m_visible) continue;

        // 2. The model, flattened to position and texture coordinate.
        const iModel* model = m_model_manager->Get(owner);
        flat.clear();
        for (const ModelVertex& v : model->m_vertices) flat.push_back({v.x, v.y, v.z, v.u, v.v});
        std::uint32_t count = static_cast<std::uint32_t>(model->m_index_buffer.size());

        // 3. and 4. Placement and program; the HUD keeps its distance from the eye.
        const Transform* t = m_transform_manager->Get(owner);
        const float z = hud ? t->m_world_pos.z - m_view_translation.z : t->m_world_pos.z;
        const std::uint32_t program =
            render->m_shader == "default" ? m_default_shader.program : m_light_shader.program;
        glUseProgram(program);
        SetPlacement(program, MakeVector3D(t->m_world_pos.x, t->m_world_pos.y, z), t->m_world_rotate,
                     MakeVector3D(t->m_world_scale.x, t->m_world_scale.y, 0.0f));

        // 5. Animated or static.
        const bool animated = owner->HasComponent<Animation>() && owner->HasComponent<StateC>() &&
                              owner->GetComponent<StateC>()->m_state != "default" &&
                              owner->GetComponent<StateC>()->m_state != static_state;
        if (animated) {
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
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(model->m_index_buffer.size() * sizeof(std::uint32_t)),
                             model->m_index_buffer.data(), GL_DYNAMIC_DRAW);
                m_bytes_uploaded += flat.size() * sizeof(QuadVertex) + model->m_index_buffer.size() * 4;
            }
        }

        // 6. and 7. Draw with the sprite's colour, then restore the shared quad.
        SetUniform(program, "ourColour", Colour(render->m_colour));
        DrawIndexed(count);
        SetUniform(program, "ourColour", glm::vec4(1.0f));
        UploadQuad();
    }
}

void RenderSystem::StepAnimation(Render& render) {
    GameObject* owner = render.m_owner;
    Animation& a = *owner->GetComponent<Animation>();
    StateC& s = *owner->GetComponent<StateC>();

    glBindBuffer(GL_ARRAY_BUFFER, m_quad_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quad_ebo);
    a.m_timer += m_dt;

    // F: the frame a.m_currStep selects, 1/frames wide (a count of 0 is one frame).
    auto frame = [&](std::uint32_t frames) {
        const float step = 1.0f / static_cast<float>(frames == 0 ? 1 : frames);
        m_quad_vertices[0].u = m_quad_vertices[1].u = a.m_currStep + step;
        m_quad_vertices[2].u = m_quad_vertices[3].u = a.m_currStep;
        return step;
    };
    // T: the tick after the period; true when the strip has ended.
    auto tick = [&](float step) {
        if (a.m_timer >= a.m_time_per_frame) {
            a.m_timer = 0.0f;
            a.m_currStep += step;
        }
        return a.m_currStep >= 1.0f;
    };
    // D: back to the whole static texture and the "default" state.
    auto to_default = [&] {
        for (int i = 0; i < 4; ++i) m_quad_vertices[i].u = kQuadU[i];
        BindTexture(render.m_tex);
        UploadQuad();
        a.m_timer = 0.0f;
        a.m_currStep = 0.0f;
        s.m_state = "default";
    };

    if (s.m_state == "spawn") {
        const float step = frame(a.m_spawn_frames);
        BindTexture(a.m_spawn);
        if (tick(step))
            to_default();
        else
            UploadQuad();
    } else if (s.m_state == "death") {
        if (IsUnit(*owner)) render.m_colour[0] = render.m_colour[1] = render.m_colour[2] = 1.0f;
        const float step = frame(a.m_death_frames);
        BindTexture(a.m_death);
        if (tick(step)) {
            render.m_colour.assign(4, 0.0f);
            a.m_timer = 0.0f;
            a.m_currStep = 0.0f;
            render.m_visible = false;
            owner->SetActive(false);
            s.m_state = "default";
            return;
        }
        UploadQuad();
    } else if (s.m_state == "once") {
        const float step = frame(a.m_once_frames);
        if (tick(step)) {
            const bool unit = IsUnit(*owner);
            render.m_visible = unit;
            render.m_colour.assign(4, unit ? 1.0f : 0.0f);
            to_default();
        } else {
            render.m_colour.assign(4, 1.0f);
            render.m_visible = true;
            BindTexture(a.m_once);
            UploadQuad();
        }
    } else if (s.m_state == "loop") {
        render.m_visible = true;
        const float step = frame(a.m_loop_frames);
        BindTexture(owner->m_name == "EnvDamage" ? "Sheet_Env_Damaging" : a.m_loop);
        if (tick(step)) {
            a.m_timer = 0.0f;
            a.m_currStep = 0.0f;
        }
        UploadQuad();
    } else {
        UploadQuad();
    }
}

}  // namespace VelkEngine
