// One contact found by the collision system: the record that CollidedObjects
// carries to the physics system (which resolves it), to the render system
// (which can outline it) and to the contact callbacks. A plain record of the
// core, so that messages need no physics header.
#pragma once

#include <cstdint>
#include <vector>

#include "core/mathlib.h"

namespace VelkEngine {

struct CollisionManifold {
    bool m_hit = false;
    std::uint32_t m_object_a = 0;        // live-list index of object A
    std::uint32_t m_object_b = 0;        // live-list index of object B
    Vector3D m_normal{};                 // unit, pointing from B towards A
    float m_penetration = 0.0f;
    std::vector<Vector3D> m_contacts;    // world contact points
    Vector3D m_relative_velocity{};
    float m_normal_velocity = 0.0f;
    bool m_ignore_response = false;      // pass-through: no impulse, no correction
};

}  // namespace VelkEngine
