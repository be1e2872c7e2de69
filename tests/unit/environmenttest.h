// A fixture for the environment and path-following tests: a core whose
// systems are a recorder of the broadcast forces and debug lines and a real
// physics system, a collision system for its collider shapes, a factory with
// the component types those pieces touch, and helpers that build live
// objects, hand contacts to the physics system as the collision system does
// and run steps in the main loop's order.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/factory.h"
#include "core/gameobj.h"
#include "core/message.h"
#include "core/system.h"
#include "physics/colliderholder.h"
#include "physics/collidersystem.h"
#include "physics/physicssystem.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkTest {

// Keeps a copy of every force and debug line broadcast to it.
class BroadcastRecorder : public VelkEngine::System {
public:
    void Update(float) override {}
    void PausedUpdate(float) override {}
    void Initialize() override {}
    void HandleMessage(VelkEngine::Message* message) override {
        if (message->m_id == VelkEngine::MSG_ADD_FORCE_TO_OBJECT)
            forces.push_back(*static_cast<VelkEngine::AddForceToObject*>(message));
        else if (message->m_id == VelkEngine::MSG_DRAW_LINE)
            lines.push_back(static_cast<VelkEngine::DrawLine*>(message)->m_line);
    }
    void Clear() {
        forces.clear();
        lines.clear();
    }

    std::vector<VelkEngine::AddForceToObject> forces;
    std::vector<VelkEngine::DebugLine> lines;
};

// Points as comparable triples, for expectations on paths.
using Point = std::array<float, 3>;
inline std::vector<Point> AsPoints(const std::vector<VelkEngine::Vector3D>& list) {
    std::vector<Point> points;
    for (const VelkEngine::Vector3D& v : list) points.push_back(Point{v.x, v.y, v.z});
    return points;
}

class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A live root object named name with a Transform at pos (and a RigidBody
    // when body is set), linked under parent when one is given.
    VelkEngine::GameObject* Make(const std::string& name, VelkEngine::Vector3D pos, bool body = true,
                                 VelkEngine::GameObject* parent = nullptr);
    // Adds a component of T to object and returns it.
    template <typename T>
    static T* Add(VelkEngine::GameObject* object) {
        VelkEngine::GameObject::AddComponent<T>(object);
        return object->GetComponent<T>();
    }
    // Gives o a box collider centred on its world position (every object that
    // takes part in contacts has one).
    static void AddCollider(VelkEngine::GameObject* o) {
        VelkEngine::GameObject::AddComponent<VelkEngine::ColliderHolder>(o);
        o->GetComponent<VelkEngine::ColliderHolder>()->m_collider->m_centre = TransformOf(o)->m_world_pos;
    }
    static VelkEngine::Transform* TransformOf(VelkEngine::GameObject* o) {
        return o->GetComponent<VelkEngine::Transform>();
    }
    static VelkEngine::RigidBody* BodyOf(VelkEngine::GameObject* o) { return o->GetComponent<VelkEngine::RigidBody>(); }

    // The turn of logic type T in a logic pass: Update on each T, over a copy
    // of its store's list.
    template <typename T>
    void LogicTurn() {
        const std::vector<T*> components = factory->GetManager<T>()->Components();
        for (T* component : components) component->Update(VelkEngine::kFixedStep);
    }

    // A contact record between a and b with the given number of contact points.
    static VelkEngine::CollisionManifold Contact(VelkEngine::GameObject* a, VelkEngine::GameObject* b,
                                                 int points = 1);
    // One main-loop step after the logic pass: the physics update (which
    // reports ended contacts), then this step's contacts as the collision
    // system broadcasts them (enter and stay callbacks, impulses).
    void PhysicsStep(std::vector<VelkEngine::CollisionManifold> contacts);
    // The contact records as the physics system left them after the last step.
    const std::vector<VelkEngine::CollisionManifold>& Resolved() const { return m_resolved; }

    VelkEngine::Core core;
    std::unique_ptr<VelkEngine::GameObjFactory> factory;
    VelkEngine::PhysicsSystem* physics = nullptr;   // owned by the core
    std::unique_ptr<VelkEngine::ColliderSystem> collider;  // for its collider shapes; detects nothing
    BroadcastRecorder* recorder = nullptr;          // owned by the core

private:
    std::vector<VelkEngine::CollisionManifold> m_resolved;
};

}  // namespace VelkTest
