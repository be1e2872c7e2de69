// A fixture for the projectile and destructible tests: the physics fixture
// plus every component type a shot touches, a small level tree (controller
// object with its camera, units below it, shots below the units) built by
// hand, and contacts delivered through the physics system's own resolution so
// that the callbacks run in the engine's order. Broadcast messages reach the
// physics system and are recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audiosource.h"
#include "core/message.h"
#include "game/environment/deathfield.h"
#include "game/units/enemy.h"
#include "game/environment/environmentdestructible.h"
#include "game/level/gamecontroller.h"
#include "game/gametypes.h"
#include "game/units/player.h"
#include "game/projectiles/projectiles.h"
#include "graphics/camera.h"
#include "graphics/particle.h"
#include "graphics/particlesystem.h"
#include "graphics/rendercomponents.h"
#include "physicstest.h"

namespace VelkTest {

class ProjectileTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        using namespace VelkEngine;
        GameObjFactory::RegisterComponent<Render>("Render");
        GameObjFactory::RegisterComponent<StateC>("StateC");
        GameObjFactory::RegisterComponent<Animation>("Animation");
        GameObjFactory::RegisterComponent<Light>("Light");
        GameObjFactory::RegisterComponent<AudioSource>("AudioSource");
        GameObjFactory::RegisterComponent<ParticleSystemC>("ParticleSystemC");
        GameObjFactory::RegisterComponent<Particle>("Particle");
        GameObjFactory::RegisterComponent<Camera>("Camera");
        GameObjFactory::RegisterComponent<Player>("Player");
        GameObjFactory::RegisterComponent<Enemy>("Enemy");
        GameObjFactory::RegisterComponent<GameController>("GameController");
        GameObjFactory::RegisterComponent<EnvironmentDamage>("EnvironmentDamage");
        GameObjFactory::RegisterComponent<EnvironmentRough>("EnvironmentRough");
        GameObjFactory::RegisterComponent<DeathField>("DeathField");
        GameObjFactory::RegisterComponent<EnvironmentDestructible>("EnvironmentDestructible");
        GameObjFactory::RegisterComponent<ProjectileDefault>("ProjectileDefault");
        GameObjFactory::RegisterComponent<ProjectilePierce>("ProjectilePierce");
        GameObjFactory::RegisterComponent<ProjectilePush>("ProjectilePush");
        GameObjFactory::RegisterComponent<ProjectileSwap>("ProjectileSwap");
        GameObjFactory::RegisterComponent<ProjectileBounce>("ProjectileBounce");
        GameObjFactory::RegisterComponent<ProjectileExplosion>("ProjectileExplosion");
        GameObjFactory::RegisterComponent<ProjectileVacuum>("ProjectileVacuum");

        // Broadcasts reach the physics system (which turns forces into records).
        auto relay = std::make_unique<RecordingSystem>("relay", &broadcasts);
        relay->on_message = [this](Message* m) { physics->HandleMessage(m); };
        core.m_systems.push_back(std::move(relay));

        level = Object("level");
        controller = Add<GameController>(level);
        camera_object = Object("camera", {0, 0, 0}, level);
        Add<Camera>(camera_object);
        controller->m_camera = camera_object;
    }
    void TearDown() override {
        core.m_systems.clear();
        PhysicsTest::TearDown();
    }

    template <typename T>
    static T* Add(VelkEngine::GameObject* o) {
        VelkEngine::GameObject::AddComponent<T>(o);
        return o->GetComponent<T>();
    }
    template <typename T>
    static T* Get(VelkEngine::GameObject* o) {
        return o->GetComponent<T>();
    }

    // A live object named name with a Transform at the local position pos,
    // linked under parent when one is given.
    VelkEngine::GameObject* Object(const std::string& name, VelkEngine::Vector3D pos = {0, 0, 0},
                                   VelkEngine::GameObject* parent = nullptr) {
        VelkEngine::GameObject* o = Make(pos, false, parent);
        o->m_name = name;
        return o;
    }
    // A movable body with a collider and a Render.
    VelkEngine::GameObject* Body(const std::string& name, VelkEngine::Vector3D pos = {0, 0, 0},
                                 VelkEngine::GameObject* parent = nullptr) {
        VelkEngine::GameObject* o = Object(name, pos, parent);
        Add<VelkEngine::RigidBody>(o);
        AddCollider(o, pos);
        Add<VelkEngine::Render>(o);
        return o;
    }
    // A unit (Player or Enemy by player) under the level object, with its two
    // barrels.
    VelkEngine::GameObject* Unit(const std::string& name, bool player = true, VelkEngine::Vector3D pos = {0, 0, 0}) {
        VelkEngine::GameObject* u = Body(name, pos, level);
        if (player)
            Add<VelkEngine::Player>(u)->m_health = 10;
        else
            Add<VelkEngine::Enemy>(u)->m_health = 10;
        for (const char* barrel : {"Weapon0Barrel", "Weapon1Barrel"}) Add<VelkEngine::Render>(Object(barrel, {}, u));
        return u;
    }
    // A static wall with a collider only.
    VelkEngine::GameObject* Wall(const std::string& name = "wall", VelkEngine::Vector3D pos = {0, 0, 0}) {
        VelkEngine::GameObject* o = Object(name, pos);
        AddCollider(o, pos);
        return o;
    }
    // A shot of kind Kind under unit, with a Light (strength 10), an
    // AudioSource, a feedback emitter, a trail emitter and an impact child;
    // initialised (switched off) unless told otherwise.
    template <typename Kind>
    Kind* Shot(VelkEngine::GameObject* unit, bool initialise = true) {
        using namespace VelkEngine;
        GameObject* s = Body("shot", {0, 0, 0}, unit);
        Add<Light>(s)->m_diffuseStr = 10.0f;
        Add<AudioSource>(s);
        Add<ParticleSystemC>(Object("bullet_feedback", {}, s));
        Add<ParticleSystemC>(Object("bullet_trail", {}, s));
        GameObject* impact = Object("impact", {}, s);
        Add<Animation>(impact);
        Add<StateC>(impact)->m_state = "default";
        Add<Render>(impact)->m_visible = false;
        Kind* kind = Add<Kind>(s);
        if (initialise) kind->Update(VelkEngine::kFixedStep);
        return kind;
    }
    // Fires shot from the origin along +x and clears the launch records.
    template <typename Kind>
    void Launch(Kind* shot, VelkEngine::Vector3D velocity = {0, 0, 0}) {
        shot->Fire({0, 0, 0}, {1, 0, 0});
        Get<VelkEngine::RigidBody>(shot->m_owner)->m_forces.clear();
        Get<VelkEngine::RigidBody>(shot->m_owner)->m_vel = velocity;
    }

    // A contact of a and b with the given number of points, resolved by the
    // physics system as one step's report (callbacks first, impulse after);
    // the record as the callbacks left it.
    VelkEngine::CollisionManifold Touch(VelkEngine::GameObject* a, VelkEngine::GameObject* b, int points = 1) {
        std::vector<VelkEngine::CollisionManifold> records{Record(a, b, points)};
        return Report(records).front();
    }
    static VelkEngine::CollisionManifold Record(VelkEngine::GameObject* a, VelkEngine::GameObject* b, int points = 1) {
        VelkEngine::CollisionManifold m;
        m.m_hit = true;
        m.m_object_a = a->m_index;
        m.m_object_b = b->m_index;
        m.m_normal = {1, 0, 0};
        m.m_penetration = 0.0f;
        for (int i = 0; i < points; ++i) m.m_contacts.push_back({0, static_cast<float>(i), 0});
        return m;
    }
    std::vector<VelkEngine::CollisionManifold> Report(std::vector<VelkEngine::CollisionManifold> records) {
        physics->UpdateWorldTransforms();
        VelkEngine::CollidedObjects message(std::move(records));
        physics->HandleMessage(&message);
        // The next report is a new step: every pair is new again.
        physics->Update(0.0f);
        physics->Update(0.0f);
        return message.m_manifolds;
    }

    // Whether object's AudioSource has a pending play request for sound.
    static bool Requested(VelkEngine::GameObject* o, const std::string& sound) {
        auto& sounds = Get<VelkEngine::AudioSource>(o)->m_sounds;
        auto it = sounds.find(sound);
        return it != sounds.end() && it->second.play;
    }
    static bool Flashed(VelkEngine::GameObject* o) {
        return Get<VelkEngine::Render>(o)->m_colour[0] == VelkEngine::kHitFlashColour;
    }
    static VelkEngine::GameObject* Child(VelkEngine::GameObject* o, const std::string& name) {
        for (VelkEngine::GameObject* c : o->m_children)
            if (c->m_name == name) return c;
        return nullptr;
    }
    VelkEngine::Camera* LevelCamera() { return Get<VelkEngine::Camera>(camera_object); }
    // The world position of o as the next world pass computes it.
    static VelkEngine::Vector3D WorldOf(VelkEngine::GameObject* o) {
        return VelkEngine::ComposeWorldPose(*Get<VelkEngine::Transform>(o)).pos;
    }

    std::vector<std::string> broadcasts;
    VelkEngine::GameObject* level = nullptr;
    VelkEngine::GameController* controller = nullptr;
    VelkEngine::GameObject* camera_object = nullptr;
};

}  // namespace VelkTest
