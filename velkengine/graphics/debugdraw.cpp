// Debug drawing of the render system: line segments as thin textured quads,
// and the collision-debug overlay (the quadtree's node outlines, the
// outlines of the drawn colliders coloured by contact, and the contact
// normals, which the frame keeps as timed lines). The overlay runs only
// while m_debug_draw is set.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "core/componentmanager.h"
#include "core/gameobj.h"
#include "graphics/rendercomponents.h"
#include "graphics/rendersystem.h"
#include "physics/colliderholder.h"
#include "physics/quadtree.h"
#include "physics/transform.h"

namespace VelkEngine {

namespace {

const glm::vec4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const glm::vec4 kRed(1.0f, 0.0f, 0.0f, 1.0f);
const glm::vec4 kYellow(1.0f, 1.0f, 0.0f, 1.0f);

// The scale that makes the unit quad a rectangle centred on centre with its
// lower-left corner at min.
Vector3D BoxScale(const Vector3D& centre, const Vector3D& min) {
    return MakeVector3D(2.0f * std::fabs(centre.x - min.x), 2.0f * std::fabs(centre.y - min.y), 0.0f);
}

}  // namespace

void RenderSystem::DrawLineQuad(const Vector3D& start, const Vector3D& end, float width, const float* colour,
                                float alpha) {
    BindTexture("yellow");
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The quad's y axis turned from +y onto the segment.
    const float radians = -std::atan2(dx, dy);
    glUseProgram(m_default_shader.program);
    const UniformLocations& at = m_default_shader.at;
    const glm::mat4 identity(1.0f);
    SetUniform(at.translate,
               glm::translate(identity, glm::vec3((start.x + end.x) / 2.0f, (start.y + end.y) / 2.0f, start.z)));
    SetUniform(at.rotate, glm::rotate(identity, radians, glm::vec3(0.0f, 0.0f, 1.0f)));
    SetUniform(at.scale, glm::scale(identity, glm::vec3(width, length, 0.0f)));
    SetUniform(at.our_colour, glm::vec4(colour[0], colour[1], colour[2], alpha));
    glBindVertexArray(m_quad_vao);
    DrawIndexed(6);
    SetUniform(at.our_colour, glm::vec4(1.0f));
}

void RenderSystem::DrawQuadTree(const QuadTree& node) {
    glBindVertexArray(m_quad_vao);
    FillQuadIndices(m_outline_indices, 8);
    BindTexture("default");
    glUseProgram(m_default_shader.program);
    SetUniform(m_default_shader.at.our_colour, kYellow);
    const Vector3D centre =
        MakeVector3D((node.m_min.x + node.m_max.x) / 2.0f, (node.m_min.y + node.m_max.y) / 2.0f, 0.0f);
    SetPlacement(m_default_shader, centre, 0.0f, BoxScale(centre, node.m_min));
    DrawIndexed(8, true);
    FillQuadIndices(m_quad_indices, 6);
    for (const QuadTree& child : node.m_children) DrawQuadTree(child);
    SetUniform(m_default_shader.at.our_colour, kWhite);
}

void RenderSystem::DrawColliderOutlines(const Render& render, const Vector3D& translate, float degrees,
                                        const Vector3D& scale) {
    GameObject* owner = render.m_owner;
    // An object without a collision shape has nothing to outline.
    if (!owner->HasComponent<ColliderHolder>()) return;
    const ColliderHolder& holder = *owner->GetComponent<ColliderHolder>();
    if (!holder.m_collider) return;

    glUseProgram(m_default_shader.program);
    FillQuadIndices(m_outline_indices, 8);
    // The sprite's own quad, white while it touches something, else red.
    if (holder.m_collider_type != "Circle") {
        BindTexture("default");
        const bool touching =
            std::find(m_collided_ids.begin(), m_collided_ids.end(), owner->m_index) != m_collided_ids.end();
        SetUniform(m_default_shader.at.our_colour, touching ? kWhite : kRed);
        SetPlacement(m_default_shader, translate, degrees, scale);
        DrawIndexed(8, true);
    }
    // The collider's bounding box, mirrored about the object's position.
    BindTexture("default");
    SetUniform(m_default_shader.at.our_colour, kYellow);
    const Vector3D& position = m_transform_manager->Get(owner)->m_world_pos;
    const Vector3D centre = MakeVector3D(position.x, position.y, 0.0f);
    SetPlacement(m_default_shader, centre, 0.0f, BoxScale(centre, holder.m_collider->m_aabb_min));
    DrawIndexed(8, true);
    FillQuadIndices(m_quad_indices, 6);
    SetUniform(m_default_shader.at.our_colour, kWhite);
}

}  // namespace VelkEngine
