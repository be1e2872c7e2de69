// ProjectileDefault: the plain shot of a unit's weapon. It faces its flight,
// takes m_damage from the first unit it touches and goes dark, bounces off
// everything else with a sound and a flare of its light, and is put away once
// it has flown m_max_range world units or the level is over. It passes
// through other default shots, explosion shots, and the boss that fired it
// for its first 100 units of flight.
#pragma once

#include <cstdint>

#include "core/fields.h"
#include "game/projectiles/projectile.h"

namespace VelkEngine {

class ProjectileDefault : public ProjectileShot {
public:
    // Its one name: as a component, as a turn of the logic pass and in reflection.
    static constexpr char kTypeName[] = "ProjectileDefault";

    explicit ProjectileDefault(GameObject* owner) : ProjectileShot(owner) {}
    ProjectileDefault(const ProjectileDefault&) = default;

    // Stored "m_max_range", "m_curr_range", "m_damage" (an integer), "m_speed";
    // reflected "Max Range", "Speed", "Damage".
    static const FieldList<ProjectileDefault>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Initialised; the Light's strength becomes the base light; switched off.
    void Init() override;
    // Light decay; while flying: heading, then range and level-end check.
    void Update(float dt) override;
    // Filters, light flare, feedback; a unit hit takes m_damage, shakes the
    // camera and switches the shot off; bounce sound under the hit-sound guard;
    // impact animation.
    void OnCollisionEnter(CollisionManifold* manifold) override;

    std::int32_t m_damage = 1;   // health taken from a unit it hits
    float m_base_light = 0.0f;   // the Light's strength at Init

    RTTR_ENABLE(ProjectileShot)
};

}  // namespace VelkEngine
