// Area forces: the pushes and pulls that a blast or a suction shot sends to
// every body around a point. Each body gets a force of the same strength
// whatever its distance, along the line from the point to it; bodies farther
// than the radius, and bodies so close to the point that the line has no
// direction, get nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "core/componentmanager.h"
#include "core/factory.h"
#include "core/mathlib.h"

namespace VelkEngine {

class GameObject;

// One force to send: the object's index, the direction (not normalised) and
// the magnitude (direction x magnitude has the length of the strength).
struct AreaForce {
    std::uint32_t object = 0;
    Vector3D direction{};
    float magnitude = 0.0f;
};

// True for a piece the screens show rather than the level plays: a glossary
// sample sits in the level's world under the camera, and a blast or a pull
// must not break or move it.
bool ScreenPiece(const GameObject& object);

// The distance between two points (all three components).
float Distance(const Vector3D& a, const Vector3D& b);

// The force on object from centre: true, with force filled, when object has
// a Transform and its world position lies within radius of centre and at
// least kAreaMinDistance from it. A positive strength pushes away from
// centre, a negative one pulls toward it.
bool AreaForceOn(const GameObject& object, const Vector3D& centre, float radius, float strength, AreaForce& force);

// Broadcasts each force as an AddForceToObject for 0.1 s, in order. Returns
// false, sending no more, when a handler destroyed every object.
bool SendAreaForces(const std::vector<AreaForce>& forces);

// The factory's store of T, or empty when T is not registered or its store
// is of another type.
template <typename T>
std::shared_ptr<ComponentManager<T>> FindManager() {
    if (!g_factory) return nullptr;
    const auto found = g_factory->m_component_managers.find(typeid(T));
    if (found == g_factory->m_component_managers.end()) return nullptr;
    return std::dynamic_pointer_cast<ComponentManager<T>>(found->second);
}

}  // namespace VelkEngine
