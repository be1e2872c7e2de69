// ProjectileSwap: the shot that does no damage. When it touches a unit, or
// any other object with a RigidBody and a ColliderHolder, the unit that fired
// it (the controller's selected unit) and the touched object change places in
// the world, both play their spawn animation and sound, and the shot goes
// dark; from everything else it bounces. It spins while it flies and leaves a
// particle trail.
#pragma once

#include "core/fields.h"
#include "game/projectiles/projectile.h"

namespace VelkEngine {

class ProjectileSwap : public ProjectileShot {
public:
    // Its one name: as a component, as a turn of the logic pass and in reflection.
    static constexpr char kTypeName[] = "ProjectileSwap";

    explicit ProjectileSwap(GameObject* owner) : ProjectileShot(owner) {}
    ProjectileSwap(const ProjectileSwap&) = default;

    // Stored "m_max_range", "m_curr_range", "m_speed"; reflected "Max Range",
    // "Speed".
    static const FieldList<ProjectileSwap>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Initialised; the Light's strength becomes the base light; switched off.
    void Init() override;
    // Light decay; while flying: spin 10 degrees, trail along the flight, range.
    void Update(float dt) override;
    // Filters; light flare, bounce sound, feedback, impact animation; a
    // swappable target changes places with the shooter and ends the shot.
    void OnCollisionEnter(CollisionManifold* manifold) override;

    float m_base_light = 0.0f;   // the Light's strength at Init

    RTTR_ENABLE(ProjectileShot)
};

// The spin of a swap or vacuum shot per update, in degrees.
constexpr float kShotSpinPerStep = 10.0f;

}  // namespace VelkEngine
