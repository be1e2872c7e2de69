// ProjectilePierce: the shot that goes through units. It takes m_damage from
// every unit it enters and flies on, while walls and other bodies still make
// it bounce. It retires when its range is used up, when the level is over or
// when its own shooter is dead, and switches off once a hit leaves no enemy
// alive.
#pragma once

#include <cstdint>

#include "core/fields.h"
#include "game/projectiles/projectile.h"

namespace VelkEngine {

class ProjectilePierce : public ProjectileShot {
public:
    // Its one name: as a component, as a turn of the logic pass and in reflection.
    static constexpr char kTypeName[] = "ProjectilePierce";

    explicit ProjectilePierce(GameObject* owner) : ProjectileShot(owner) {}
    ProjectilePierce(const ProjectilePierce&) = default;

    // The same stored and reflected fields as ProjectileDefault.
    static const FieldList<ProjectilePierce>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Initialised; the Light's strength becomes the base light; switched off.
    void Init() override;
    // Retires while the shooter is dead; light decay; while flying: heading
    // and range; then the level-end check, flying or not.
    void Update(float dt) override;
    // Makes every step of a unit contact pass through, so the shot and the
    // unit never push each other.
    void OnCollisionStay(CollisionManifold* manifold) override;
    // Filters, light flare; a unit hit takes m_damage, shakes the camera,
    // passes through and ends the shot when no enemy is left; sounds under the
    // hit-sound guard; impact animation.
    void OnCollisionEnter(CollisionManifold* manifold) override;

    std::int32_t m_damage = 1;   // health taken from each unit it enters
    float m_base_light = 0.0f;   // the Light's strength at Init

    RTTR_ENABLE(ProjectileShot)
};

}  // namespace VelkEngine
