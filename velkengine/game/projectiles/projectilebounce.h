// ProjectileBounce: the ricochet shot. It leaves the muzzle with
// m_min_damage, gains one point of damage each time it rebounds off something
// that is not a unit (up to m_max_damage), glows brighter with every point and
// plays a ricochet sound chosen by its damage; when it reaches a unit it takes
// its current damage from that unit's health and goes dark.
#pragma once

#include <cstdint>

#include "core/fields.h"
#include "game/projectiles/projectile.h"

namespace VelkEngine {

class ProjectileBounce : public ProjectileShot {
public:
    // Its one name: as a component, as a turn of the logic pass and in reflection.
    static constexpr char kTypeName[] = "ProjectileBounce";

    explicit ProjectileBounce(GameObject* owner) : ProjectileShot(owner, 3000.0f) {}
    ProjectileBounce(const ProjectileBounce&) = default;

    // Stored "m_max_range", "m_curr_range", "m_speed", "m_min_damage",
    // "m_max_damage" (integers); reflected "Max Range", "Speed", "Min Damage",
    // "Max Damage".
    static const FieldList<ProjectileBounce>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Initialised; the Light's strength becomes the base light; switched off.
    void Init() override;
    // Damage glow; while flying: heading, trail alignment, range.
    void Update(float dt) override;
    // Filters, feedback; a unit hit takes m_curr_damage and ends the shot;
    // any other contact counts a ricochet, with its sound and animation.
    void OnCollisionEnter(CollisionManifold* manifold) override;

    // The ricochet sound for a damage value.
    static const char* RicochetSound(std::int32_t damage);

    float m_base_light = 0.0f;         // the Light's strength at Init
    std::int32_t m_min_damage = 0;     // damage as the shot leaves the muzzle
    std::int32_t m_curr_damage = 0;    // damage the next unit hit takes
    std::int32_t m_max_damage = 3;     // ceiling of the ricochet count

    RTTR_ENABLE(ProjectileShot)

protected:
    // The damage starts again from m_min_damage at every shot.
    void BeforeLaunch() override { m_curr_damage = m_min_damage; }
};

}  // namespace VelkEngine
