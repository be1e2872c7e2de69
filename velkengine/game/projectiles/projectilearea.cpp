/*
 * Turns a blast or pull centre into one force per nearby body and sends them. AreaForceOn keeps
 * the raw offset as the direction and divides the strength by the distance, so every body gets the
 * same push. SendAreaForces broadcasts the forces in order and watches the factory's destroy-all
 * counter.
 */
#include "game/projectiles/projectilearea.h"

#include <cmath>

#include "core/core.h"
#include "core/message.h"
#include "game/projectiles/projectile.h"
#include "physics/transform.h"
#include "ui/uielement.h"

namespace VelkEngine {

namespace {
// How long an area force acts.
constexpr float kAreaForceLifetime = 0.1f;
}  // namespace

bool ScreenPiece(const GameObject& object) { return object.HasComponent<UIElement>(); }

float Distance(const Vector3D& a, const Vector3D& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool AreaForceOn(const GameObject& object, const Vector3D& centre, float radius, float strength, AreaForce& force) {
    const Transform* placement = object.FindComponent<Transform>();
    if (!placement) {
        ReportSkippedStep(object, "Transform", "area force");
        return false;
    }
    const Vector3D& at = placement->m_world_pos;
    const Vector3D offset = at - centre;
    const float d = Distance(at, centre);
    // Written negated so that a NaN distance is refused as well.
    if (d > radius || !(d >= kAreaMinDistance)) return false;
    force.object = object.m_index;
    force.direction = offset;
    // Offset (3, 4, 0) with strength 300: d is 5, the magnitude is 60, and 5 x 60 gives back 300.
    force.magnitude = (1.0f / d) * strength;
    return true;
}

bool SendAreaForces(const std::vector<AreaForce>& forces) {
    const std::uint64_t generation = g_factory ? g_factory->m_destroy_all_count : 0;
    for (const AreaForce& f : forces) {
        AddForceToObject message(f.object, f.direction, f.magnitude, kAreaForceLifetime);
        Core::BroadcastMessage(&message);
        // A changed counter means a handler destroyed every object, so the remaining indices would
        // name nothing.
        if (g_factory && g_factory->m_destroy_all_count != generation) return false;
    }
    return true;
}

}  // namespace VelkEngine
