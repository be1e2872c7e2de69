// The ground pieces: EnvironmentDamage (a damaging field) and EnvironmentRough
// (rough ground). Neither blocks anything: every contact with one passes
// through. A unit (an object carrying a Player or an Enemy) touching one gets
// its ground status m_env_state set to "damaged" or "slowed" while the contact
// lasts and back to "default" when it ends; the units and the level controller
// act on that status. Both switch their object and its children on at their
// first logic pass, whatever the objects file says.
#pragma once

#include "core/component.h"

namespace VelkEngine {

// Ground statuses written into a unit's m_env_state.
extern const char* const kGroundDefault;
extern const char* const kGroundDamaged;
extern const char* const kGroundSlowed;

// The contact rule both pieces share: when one object of the contact is a unit
// and the other carries the piece's type (tested by carries_piece), the unit's
// status becomes status. A contact where either object is inactive, or that
// names an object no longer live, changes nothing.
void ApplyGroundStatus(const CollisionManifold& manifold, bool (*carries_piece)(const GameObject& object),
                       const char* status);

// A damaging field: a unit standing in it is "damaged".
class EnvironmentDamage : public LogicComponent {
public:
    explicit EnvironmentDamage(GameObject* owner) : LogicComponent(owner) {}
    EnvironmentDamage(const EnvironmentDamage&) = default;

    // The piece has no fields of its own.
    void Deserialize(const JsonValue& value) override { (void)value; }
    void Serialize(JsonSerializer& serializer) override { (void)serializer; }

    // Switches the owner and its children on and starts its "loop" animation state.
    void Init() override;
    // Runs Init at the first logic pass; nothing else.
    void Update(float dt) override;
    void Destroy() override {}
    void HandleMessage(Message* message) override { (void)message; }
    // A unit that starts touching the field is "damaged".
    void OnCollisionEnter(CollisionManifold* manifold) override;
    // Makes the contact pass-through; a unit touching the field is "damaged".
    void OnCollisionStay(CollisionManifold* manifold) override;
    // A unit that stopped touching the field is "default".
    void OnCollisionExit(CollisionManifold* manifold) override;

    RTTR_ENABLE(LogicComponent)
};

// Rough ground: a unit standing on it is "slowed".
class EnvironmentRough : public LogicComponent {
public:
    explicit EnvironmentRough(GameObject* owner) : LogicComponent(owner) {}
    EnvironmentRough(const EnvironmentRough&) = default;

    // The piece has no fields of its own.
    void Deserialize(const JsonValue& value) override { (void)value; }
    void Serialize(JsonSerializer& serializer) override { (void)serializer; }

    // Switches the owner and its children on.
    void Init() override;
    // Runs Init at the first logic pass; nothing else.
    void Update(float dt) override;
    void Destroy() override {}
    void HandleMessage(Message* message) override { (void)message; }
    // A unit that starts touching the ground is "slowed".
    void OnCollisionEnter(CollisionManifold* manifold) override;
    // Makes the contact pass-through; a unit touching the ground is "slowed".
    void OnCollisionStay(CollisionManifold* manifold) override;
    // A unit that stopped touching the ground is "default".
    void OnCollisionExit(CollisionManifold* manifold) override;

    RTTR_ENABLE(LogicComponent)
};

}  // namespace VelkEngine
