// CollisionPair: one resolved contact point of one contact record. The
// physics system keeps this step's pairs and the step before's, and compares
// them to tell which contacts began (enter callbacks) and which ended (exit
// callbacks).
#pragma once

#include <cstdint>

#include "physics/collisionmanifold.h"

namespace VelkEngine {

struct CollisionPair {
    std::uint32_t m_object_a = 0;  // live-list index of the first object
    std::uint32_t m_object_b = 0;  // live-list index of the second object
    CollisionManifold m_manifold;  // the record as it was when the point was resolved

    // True when the pair names objects a and b, in either order.
    bool Names(std::uint32_t a, std::uint32_t b) const {
        return (m_object_a == a && m_object_b == b) || (m_object_a == b && m_object_b == a);
    }
};

}  // namespace VelkEngine
