// EnvironmentDestructible: a breakable obstacle of a level. It has a health
// count that projectiles wear down: a default, pierce or push shot that
// touches it takes that shot's damage, a bounce shot its current damage less
// one, and an explosion takes its damage from every piece in the blast. The
// piece shows sheet "Sheet_Env_DestructibleA" while whole and
// "Sheet_Env_DestructibleB" once damaged, and switches its object (with all
// children) off when its health reaches zero.
#pragma once

#include <cstdint>

#include "core/component.h"
#include "core/fields.h"

namespace VelkEngine {

class EnvironmentDestructible : public LogicComponent {
public:
    // Its one name: as a component, as a turn of the logic pass and in reflection.
    static constexpr char kTypeName[] = "EnvironmentDestructible";

    explicit EnvironmentDestructible(GameObject* owner) : LogicComponent(owner) {}
    EnvironmentDestructible(const EnvironmentDestructible&) = default;

    // Stored and reflected "m_health" ("Health"), an integer.
    static const FieldList<EnvironmentDestructible>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Notes the starting health, switches the piece on in its "loop" state
    // with the whole sheet.
    void Init() override;
    // The damaged sheet once health fell below the start; off at 0 or below.
    void Update(float dt) override;
    void Destroy() override {}
    void HandleMessage(Message* message) override { (void)message; }
    // Judges what the touching shot costs, before any callback of this
    // contact point runs (a shot may switch itself off or count a ricochet in
    // its own callback).
    void OnCollisionStay(CollisionManifold* manifold) override;
    // Takes the cost judged for this contact point from m_health.
    void OnCollisionEnter(CollisionManifold* manifold) override;

    // The health a contact between a and b costs the piece: a default,
    // pierce or push shot's m_damage, a bounce shot's m_curr_damage less one
    // (a bounce shot at 0 costs nothing and ends the judging); 0 when either
    // object is inactive.
    static std::int32_t ContactCost(const GameObject& a, const GameObject& b);

    std::int32_t m_health = 3;         // the piece breaks at 0 or below
    std::int32_t m_start_health = 3;   // health at Init; damage is judged against it

    RTTR_ENABLE(LogicComponent)

private:
    // The cost judged by OnCollisionStay for the contact point about to be
    // entered, keyed by the pair it was judged for.
    struct JudgedContact {
        bool pending = false;
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        std::int32_t cost = 0;
    };
    JudgedContact m_judged;
};

// The whole and damaged sheets of a destructible piece.
extern const char* const kDestructibleWholeSheet;
extern const char* const kDestructibleDamagedSheet;

}  // namespace VelkEngine
