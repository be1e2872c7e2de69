// A fixture for the physics tests: a core, a factory, an initialised physics
// system (with Transform and RigidBody registered) and a collision system
// (with ColliderHolder registered, its category file in a temporary folder),
// with helpers that build live objects and drive steps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/core.h"
#include "core/factory.h"
#include "core/gameobj.h"
#include "physics/colliderholder.h"
#include "physics/collidersystem.h"
#include "physics/physicssystem.h"
#include "testsupport.h"

namespace VelkTest {

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        VelkEngine::g_core = &core;
        factory = std::make_unique<VelkEngine::GameObjFactory>();
        physics = std::make_unique<VelkEngine::PhysicsSystem>();
        VelkEngine::GameObjFactory::RegisterComponent<VelkEngine::Transform>("Transform");
        VelkEngine::GameObjFactory::RegisterComponent<VelkEngine::RigidBody>("RigidBody");
        const std::string info = MakeTempDir("physics") + "/CollisionInfo.json";
        WriteFile(info, R"({"str_grp": ["Default"], "int_grp": [1], "str_bm": ["Default"], "int_bm": [1]})");
        collider = std::make_unique<VelkEngine::ColliderSystem>(info);
        physics->Initialize();
        collider->Initialize();
    }
    void TearDown() override {
        physics.reset();
        collider.reset();
        factory.reset();
        VelkEngine::g_core = nullptr;
    }

    // A live object with a Transform at pos (and a RigidBody when body is set),
    // linked under parent when one is given.
    VelkEngine::GameObject* Make(VelkEngine::Vector3D pos, bool body = true, VelkEngine::GameObject* parent = nullptr) {
        auto* object = new VelkEngine::GameObject(static_cast<std::uint32_t>(factory->m_objects.size()),
                                                  "object" + std::to_string(factory->m_objects.size()), false);
        factory->m_objects.push_back(object);
        VelkEngine::GameObject::AddComponent<VelkEngine::Transform>(object);
        if (body) VelkEngine::GameObject::AddComponent<VelkEngine::RigidBody>(object);
        TransformOf(object)->SetLocalPosition(pos);
        if (parent) {
            object->m_parent = parent;
            parent->m_children.push_back(object);
        }
        return object;
    }
    static VelkEngine::Transform* TransformOf(VelkEngine::GameObject* o) {
        return o->GetComponent<VelkEngine::Transform>();
    }
    // Gives o a box collider whose world centre is centre.
    static void AddCollider(VelkEngine::GameObject* o, VelkEngine::Vector3D centre) {
        VelkEngine::GameObject::AddComponent<VelkEngine::ColliderHolder>(o);
        o->GetComponent<VelkEngine::ColliderHolder>()->m_collider->m_centre = centre;
    }
    static VelkEngine::RigidBody* BodyOf(VelkEngine::GameObject* o) { return o->GetComponent<VelkEngine::RigidBody>(); }

    // Runs n physics steps of 1/60 s.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) physics->Update(VelkEngine::kFixedStep);
    }

    VelkEngine::Core core;
    std::unique_ptr<VelkEngine::GameObjFactory> factory;
    std::unique_ptr<VelkEngine::PhysicsSystem> physics;
    std::unique_ptr<VelkEngine::ColliderSystem> collider;
};

}  // namespace VelkTest
