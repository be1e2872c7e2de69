/*
 * Gives the environment fixture its setup, teardown and helpers. SetUp hands the recorder and
 * physics systems to the core and keeps raw pointers to them, registers the component types,
 * builds a collider system from a one-entry collision info file, and then initialises physics.
 * Make puts objects straight into the factory's list, and Contact builds the records that
 * PhysicsStep passes to physics after its update. TearDown destroys objects before the systems and
 * the factory.
 */
#include "environmenttest.h"

#include "testsupport.h"

#include "game/environment/deathfield.h"
#include "game/environment/environmentblackhole.h"
#include "game/gametypes.h"
#include "game/units/pathfinding.h"
#include "game/units/waypoint.h"
#include "graphics/camera.h"
#include "graphics/particle.h"
#include "graphics/particlesystem.h"
#include "graphics/rendercomponents.h"

namespace VelkTest {

using namespace VelkEngine;

void EnvironmentTest::SetUp() {
    g_core = &core;
    factory = std::make_unique<GameObjFactory>();
    auto owned_recorder = std::make_unique<BroadcastRecorder>();
    auto owned_physics = std::make_unique<PhysicsSystem>();
    // The raw pointers are taken before the moves, because the core owns both systems after this
    // and the unique_ptrs are left empty.
    recorder = owned_recorder.get();
    physics = owned_physics.get();
    core.m_systems.push_back(std::move(owned_recorder));
    core.m_systems.push_back(std::move(owned_physics));

    GameObjFactory::RegisterComponent<Transform>("Transform");
    GameObjFactory::RegisterComponent<RigidBody>("RigidBody");
    // The file lists a single group and a single bitmask, which is enough for the collider system
    // to build box colliders.
    const std::string info = MakeTempDir("environment") + "/CollisionInfo.json";
    WriteFile(info, R"({"str_grp": ["Default"], "int_grp": [1], "str_bm": ["Default"], "int_bm": [1]})");
    collider = std::make_unique<ColliderSystem>(info);
    GameObjFactory::RegisterComponent<Render>("Render");
    GameObjFactory::RegisterComponent<StateC>("StateC");
    GameObjFactory::RegisterComponent<Animation>("Animation");
    GameObjFactory::RegisterComponent<Particle>("Particle");
    GameObjFactory::RegisterComponent<ParticleSystemC>("ParticleSystemC");
    GameObjFactory::RegisterComponent<Camera>("Camera");
    GameObjFactory::RegisterComponent<Player>("Player");
    GameObjFactory::RegisterComponent<Enemy>("Enemy");
    GameObjFactory::RegisterComponent<Waypoint>("Waypoint");
    GameObjFactory::RegisterComponent<Pathfinding>("Pathfinding");
    GameObjFactory::RegisterComponent<EnvironmentBlackhole>("EnvironmentBlackhole");
    GameObjFactory::RegisterComponent<EnvironmentRough>("EnvironmentRough");
    GameObjFactory::RegisterComponent<EnvironmentDamage>("EnvironmentDamage");
    GameObjFactory::RegisterComponent<DeathField>("DeathField");
    // Physics is initialised only after every component type above has been registered.
    physics->Initialize();
}

void EnvironmentTest::TearDown() {
    // Objects go first, while the systems that know them still stand.
    factory->DestroyAll();
    // Clearing the systems destroys the recorder and physics, so those raw pointers are not valid
    // again until the next SetUp.
    core.m_systems.clear();
    collider.reset();
    factory.reset();
    g_core = nullptr;
}

GameObject* EnvironmentTest::Make(const std::string& name, Vector3D pos, bool body, GameObject* parent) {
    // The index is the list size, so it matches the object's position in m_objects as long as
    // nothing is removed. For example, the third object made gets index 2, and Contact copies that
    // index into its record.
    auto* object = new GameObject(static_cast<std::uint32_t>(factory->m_objects.size()), name, false);
    factory->m_objects.push_back(object);
    GameObject::AddComponent<Transform>(object);
    if (body) GameObject::AddComponent<RigidBody>(object);
    TransformOf(object)->SetLocalPosition(pos);
    // The parent link is set by hand on both sides, so children never go through the factory.
    if (parent) {
        object->m_parent = parent;
        parent->m_children.push_back(object);
    }
    // This refreshes the world positions, so m_world_pos reflects the new local position and
    // parent before AddCollider reads it.
    physics->UpdateWorldTransforms();
    return object;
}

CollisionManifold EnvironmentTest::Contact(GameObject* a, GameObject* b, int points) {
    CollisionManifold m;
    m.m_hit = true;
    m.m_object_a = a->m_index;
    m.m_object_b = b->m_index;
    m.m_normal = MakeVector3D(1.0f, 0.0f, 0.0f);
    m.m_penetration = 1.0f;
    // The contact points lie at x = 0, 1, 2, ... with z = 1, so points = 3 gives (0,0,1), (1,0,1)
    // and (2,0,1).
    for (int i = 0; i < points; ++i) m.m_contacts.push_back(MakeVector3D(static_cast<float>(i), 0.0f, 1.0f));
    return m;
}

void EnvironmentTest::PhysicsStep(std::vector<CollisionManifold> contacts) {
    // The update runs before the message, so contacts that ended are reported before this step's
    // contacts are handled.
    physics->Update(kFixedStep);
    CollidedObjects message(std::move(contacts));
    physics->HandleMessage(&message);
    // The records are copied after HandleMessage, so Resolved shows whatever the physics system
    // changed in them.
    m_resolved = message.m_manifolds;
}

}  // namespace VelkTest
