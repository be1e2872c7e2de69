// The ground pieces: EnvironmentDamage (a damaging field) and EnvironmentRough
// (rough ground). Neither blocks anything: every contact with one passes
// through. A unit (an object carrying a Player or an Enemy) touching one gets
// its ground status m_env_state set to "damaged" or "slowed" while the contact
// lasts and back to "default" when it ends; the units and the level controller
// act on that status. Both switch their object and its children on at their
// first logic pass, whatever the objects file says.
#pragma once

#include "core/component.h"
#include "core/fields.h"
#include "core/gameobj.h"
#include "physics/collisionmanifold.h"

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

// What both ground pieces share: no stored or reflected field, the first-pass
// switch-on and the pass-through contacts that give a unit touching the piece
// the status Piece::Status() while the contact lasts. Piece is the concrete
// piece (EnvironmentDamage or EnvironmentRough); its OnSwitchedOn adds what
// it does beyond switching its object on.
template <typename Piece>
class GroundPiece : public LogicComponent {
public:
    explicit GroundPiece(GameObject* owner) : LogicComponent(owner) {}

    // No fields of its own: the objects file lists the piece with an empty object.
    static const FieldList<Piece>& Fields() {
        static const FieldList<Piece> none;
        return none;
    }
    void Deserialize(const JsonValue& value) override { Fields().Read(value, static_cast<Piece&>(*this)); }
    void Serialize(JsonSerializer& serializer) override {
        Fields().Write(serializer, static_cast<const Piece&>(*this));
    }

    // Switches the owner and its children on (then the piece's own start).
    void Init() override {
        m_initialized = true;
        if (m_owner) {
            m_owner->SetActive(true);
            static_cast<Piece*>(this)->OnSwitchedOn();
        }
        m_active = true;
    }
    // Runs Init at the first logic pass; nothing else.
    void Update(float dt) override {
        (void)dt;
        if (!m_initialized) Init();
    }
    void Destroy() override {}
    void HandleMessage(Message* message) override { (void)message; }
    // A unit that starts touching the piece takes its status.
    void OnCollisionEnter(CollisionManifold* manifold) override {
        ApplyGroundStatus(*manifold, &CarriesPiece, Piece::Status());
    }
    // Makes the contact pass-through (before the impulse: nothing bounces off
    // or is pushed out of the piece); a unit touching the piece has its status.
    void OnCollisionStay(CollisionManifold* manifold) override {
        manifold->m_ignore_response = true;
        ApplyGroundStatus(*manifold, &CarriesPiece, Piece::Status());
    }
    // A unit that stopped touching the piece is "default".
    void OnCollisionExit(CollisionManifold* manifold) override {
        ApplyGroundStatus(*manifold, &CarriesPiece, kGroundDefault);
    }

private:
    static bool CarriesPiece(const GameObject& object) { return object.HasComponent<Piece>(); }
};

// A damaging field: a unit standing in it is "damaged". Its switch-on also
// starts the owner's "loop" animation state.
class EnvironmentDamage : public GroundPiece<EnvironmentDamage> {
public:
    // Its one name: as a component, as a turn of the logic pass and in reflection.
    static constexpr char kTypeName[] = "EnvironmentDamage";

    // The status of a unit touching the field.
    static const char* Status() { return kGroundDamaged; }

    explicit EnvironmentDamage(GameObject* owner) : GroundPiece(owner) {}
    EnvironmentDamage(const EnvironmentDamage&) = default;

    // Starts the owner's "loop" animation state.
    void OnSwitchedOn();

    RTTR_ENABLE(LogicComponent)
};

// Rough ground: a unit standing on it is "slowed".
class EnvironmentRough : public GroundPiece<EnvironmentRough> {
public:
    // Its one name: as a component, as a turn of the logic pass and in reflection.
    static constexpr char kTypeName[] = "EnvironmentRough";

    // The status of a unit touching the ground.
    static const char* Status() { return kGroundSlowed; }

    explicit EnvironmentRough(GameObject* owner) : GroundPiece(owner) {}
    EnvironmentRough(const EnvironmentRough&) = default;

    // Nothing beyond the switch-on.
    void OnSwitchedOn() {}

    RTTR_ENABLE(LogicComponent)
};

}  // namespace VelkEngine
