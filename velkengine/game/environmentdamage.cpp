#include "core/gameobj.h"
#include "core/logicsystem.h"
#include "game/environmentground.h"
#include "graphics/rendercomponents.h"
#include "physics/collisionmanifold.h"

namespace VelkEngine {
namespace {

// Damaging fields take turn "EnvironmentDamage" of the logic pass; the logic system registers them.
const LogicTypeRegistration s_logic_damage(LogicTypeHooksFor<EnvironmentDamage>("EnvironmentDamage"));

bool CarriesDamage(const GameObject& object) { return object.HasComponent<EnvironmentDamage>(); }

}  // namespace

void EnvironmentDamage::Init() {
    m_initialized = true;
    if (m_owner) {
        m_owner->SetActive(true);
        if (m_owner->HasComponent<StateC>()) m_owner->GetComponent<StateC>()->m_state = "loop";
    }
    m_active = true;
}

void EnvironmentDamage::Update(float dt) {
    (void)dt;
    if (!m_initialized) Init();
}

void EnvironmentDamage::OnCollisionEnter(CollisionManifold* manifold) {
    ApplyGroundStatus(*manifold, &CarriesDamage, kGroundDamaged);
}

void EnvironmentDamage::OnCollisionStay(CollisionManifold* manifold) {
    // Before the impulse: nothing bounces off or is pushed out of the field.
    manifold->m_ignore_response = true;
    ApplyGroundStatus(*manifold, &CarriesDamage, kGroundDamaged);
}

void EnvironmentDamage::OnCollisionExit(CollisionManifold* manifold) {
    ApplyGroundStatus(*manifold, &CarriesDamage, kGroundDefault);
}

}  // namespace VelkEngine

RTTR_REGISTRATION { VelkEngine::ReflectComponent<VelkEngine::EnvironmentDamage>("EnvironmentDamage"); }
