// ProjectileVacuum: the suction shot. It spins as it flies, and at its first
// processed contact it pulls every body within m_aoe (pooled particles,
// cameras and the glossary samples excepted) toward the point where it struck,
// each with a pull of m_suction_force x 100 whatever its distance, then goes
// dark. It takes no health and shakes no camera.
#pragma once

#include <cstdint>
#include <memory>

#include "core/componentmanager.h"
#include "core/fields.h"
#include "game/projectiles/projectile.h"

namespace VelkEngine {

class ProjectileVacuum : public ProjectileShot {
public:
    // Its one name: as a component, as a turn of the logic pass and in reflection.
    static constexpr char kTypeName[] = "ProjectileVacuum";

    explicit ProjectileVacuum(GameObject* owner) : ProjectileShot(owner) {}
    // Copies every field and shares the store reference.
    ProjectileVacuum(const ProjectileVacuum&) = default;

    // Stored "m_max_range", "m_curr_range", "m_damage" (an integer),
    // "m_speed", "m_aoe", "m_suction_force"; reflected "Max Range", "Speed",
    // "Damage", "AoE", "Suction Force".
    static const FieldList<ProjectileVacuum>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Initialised; takes the body store; switched off.
    void Init() override;
    // While flying: spin 10 degrees, trail along the flight, range.
    void Update(float dt) override;
    // Filters, feedback, the pull, "push_hit.ogg"; the shot switches off on
    // every processed contact.
    void OnCollisionEnter(CollisionManifold* manifold) override;

    std::shared_ptr<ComponentManager<RigidBody>> m_rigidbody_manager;  // every body
    float m_aoe = 200.0f;             // pull radius in world units
    float m_suction_force = 10.0f;    // pull strength; each body is pulled with m_suction_force x 100
    std::int32_t m_damage = 1;        // kept and edited; the pull takes no health

    RTTR_ENABLE(ProjectileShot)

private:
    // Takes the body store from the factory when it is not held yet.
    void TakeStore();
    // The pull on every body around the shot's world position; false when a
    // handler of its pulls destroyed every object.
    bool Pull();
};

}  // namespace VelkEngine
