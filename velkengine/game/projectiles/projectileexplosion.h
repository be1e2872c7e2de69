// ProjectileExplosion: the blast shot. It flies with its particle trail held
// a little behind it, and at its first processed contact it explodes: every
// destructible piece and every body within m_aoe of the shot is struck
// (pooled particles, cameras, default and explosion shots and the glossary
// samples excepted), units and pieces lose m_damage, units flash, bodies are
// thrown straight away from the shot with a push of m_knockback x 100 at any
// distance, and the level camera shakes hard. The shot then goes dark.
#pragma once

#include <cstdint>
#include <memory>

#include "core/componentmanager.h"
#include "core/fields.h"
#include "game/projectiles/projectile.h"

namespace VelkEngine {

class EnvironmentDestructible;

class ProjectileExplosion : public ProjectileShot {
public:
    // Its one name: as a component, as a turn of the logic pass and in reflection.
    static constexpr char kTypeName[] = "ProjectileExplosion";

    explicit ProjectileExplosion(GameObject* owner) : ProjectileShot(owner) {}
    // Copies every field and shares the two store references.
    ProjectileExplosion(const ProjectileExplosion&) = default;

    // Stored "m_max_range", "m_curr_range", "m_damage" (an integer),
    // "m_speed", "m_aoe", "m_knockback"; reflected "Max Range", "Speed",
    // "Damage", "AoE", "Knockback".
    static const FieldList<ProjectileExplosion>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Initialised; takes the two stores; switched off.
    void Init() override;
    // While flying: heading, trail held 2.1 units behind, range (a retire also
    // brings the trail home).
    void Update(float dt) override;
    // Filters; the blast with its strong shake and "push_hit.ogg"; the shot
    // switches off on every processed contact.
    void OnCollisionEnter(CollisionManifold* manifold) override;

    // The distance behind the shot at which its trail is held.
    static constexpr float kTrailLag = 2.1f;

    std::shared_ptr<ComponentManager<RigidBody>> m_rigidbody_manager;                   // every body
    std::shared_ptr<ComponentManager<EnvironmentDestructible>> m_destructible_manager;  // every piece
    float m_aoe = 200.0f;          // blast radius in world units
    float m_knockback = 10.0f;     // push strength; each body is pushed with m_knockback x 100
    std::int32_t m_damage = 1;     // health taken from each unit and piece in the blast

    RTTR_ENABLE(ProjectileShot)

private:
    // Takes the stores from the factory when they are not held yet.
    void TakeStores();
    // The blast on pieces and bodies around the shot's world position; false
    // when a handler of its pushes destroyed every object.
    bool Blast();
    // Every "bullet_trail" child with a ParticleSystemC goes to offset.
    void PlaceTrail(const Vector3D& offset);
};

}  // namespace VelkEngine
