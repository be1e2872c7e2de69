// DeathField: the boss's damaging aura. Every step, active or not, it moves
// onto its sibling object named "Boss" and turns by 0.3 degrees; each new
// contact with a player unit costs that unit m_damage health per contact
// point. Bodies pass through it. The boss's own update switches it on and off;
// the field never touches its active flags.
#pragma once

#include <cstdint>

#include "core/component.h"
#include "core/fields.h"

namespace VelkEngine {

class DeathField : public LogicComponent {
public:
    // Its one name: as a component, as a turn of the logic pass and in reflection.
    static constexpr char kTypeName[] = "DeathField";

    explicit DeathField(GameObject* owner) : LogicComponent(owner) {}
    DeathField(const DeathField&) = default;

    // The stored and reflected fields, in file order.
    static const FieldList<DeathField>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Starts the owner's "loop" animation state; leaves the active flags alone.
    void Init() override;
    // Runs Init at the first logic pass; then Follow and Spin, active or not.
    void Update(float dt) override;
    void Destroy() override {}
    void HandleMessage(Message* message) override { (void)message; }
    // Makes the contact pass-through; a player unit in it loses m_damage health.
    void OnCollisionEnter(CollisionManifold* manifold) override;
    // Makes the contact pass-through.
    void OnCollisionStay(CollisionManifold* manifold) override;

    // Copies the world position of the owner's first sibling named "Boss"
    // into the owner's local position; no parent or no boss: no change.
    void Follow();
    // Turns the owner by 0.3 degrees.
    void Spin();

    std::int32_t m_damage = 10;  // health a player unit loses per contact point

    RTTR_ENABLE(LogicComponent)
};

}  // namespace VelkEngine
