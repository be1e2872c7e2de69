#include "core/gameobj.h"
#include "core/logicsystem.h"
#include "game/environmentground.h"
#include "physics/collisionmanifold.h"

namespace VelkEngine {
namespace {

// Rough-ground pieces take turn "EnvironmentRough" of the logic pass; the logic system registers them.
const LogicTypeRegistration s_logic_rough(LogicTypeHooksFor<EnvironmentRough>("EnvironmentRough"));

bool CarriesRough(const GameObject& object) { return object.HasComponent<EnvironmentRough>(); }

}  // namespace

void EnvironmentRough::Init() {
    m_initialized = true;
    if (m_owner) m_owner->SetActive(true);
    m_active = true;
}

void EnvironmentRough::Update(float dt) {
    (void)dt;
    if (!m_initialized) Init();
}

void EnvironmentRough::OnCollisionEnter(CollisionManifold* manifold) {
    ApplyGroundStatus(*manifold, &CarriesRough, kGroundSlowed);
}

void EnvironmentRough::OnCollisionStay(CollisionManifold* manifold) {
    // Before the impulse: nothing bounces off or is pushed out of the rough ground.
    manifold->m_ignore_response = true;
    ApplyGroundStatus(*manifold, &CarriesRough, kGroundSlowed);
}

void EnvironmentRough::OnCollisionExit(CollisionManifold* manifold) {
    ApplyGroundStatus(*manifold, &CarriesRough, kGroundDefault);
}

}  // namespace VelkEngine

RTTR_REGISTRATION { VelkEngine::ReflectComponent<VelkEngine::EnvironmentRough>("EnvironmentRough"); }
