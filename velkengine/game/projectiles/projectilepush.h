// ProjectilePush: the shot that ends at the first body it touches. It shakes
// the level camera hard on every such contact, takes m_damage from a unit it
// hits and lets the contact's own impulse shove the struck body. Its particle
// trail turns with its flight; it has no light of its own.
#pragma once

#include <cstdint>

#include "core/fields.h"
#include "game/projectiles/projectile.h"

namespace VelkEngine {

class ProjectilePush : public ProjectileShot {
public:
    // Its one name: as a component, as a turn of the logic pass and in reflection.
    static constexpr char kTypeName[] = "ProjectilePush";

    explicit ProjectilePush(GameObject* owner) : ProjectileShot(owner) {}
    ProjectilePush(const ProjectilePush&) = default;

    // The same stored and reflected fields as ProjectileDefault.
    static const FieldList<ProjectilePush>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Initialised and switched off.
    void Init() override;
    // While flying: heading, trail alignment, range.
    void Update(float dt) override;
    // Filters; strong shake and feedback; a unit loses m_damage and flashes;
    // "push_hit.ogg"; the shot switches off on every processed contact.
    void OnCollisionEnter(CollisionManifold* manifold) override;

    std::int32_t m_damage = 1;   // health taken from a unit it hits

    RTTR_ENABLE(ProjectileShot)
};

}  // namespace VelkEngine
