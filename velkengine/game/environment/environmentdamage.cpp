#include "core/gameobj.h"
#include "core/logicsystem.h"
#include "game/environment/environmentground.h"
#include "graphics/rendercomponents.h"

namespace VelkEngine {
namespace {

// Damaging fields take turn "EnvironmentDamage" of the logic pass; the logic system registers them.
const LogicTypeRegistration s_logic_damage(LogicTypeHooksFor<EnvironmentDamage>("EnvironmentDamage"));

}  // namespace

void EnvironmentDamage::OnSwitchedOn() {
    if (StateC* state = m_owner->FindComponent<StateC>()) state->m_state = "loop";
}

}  // namespace VelkEngine

RTTR_REGISTRATION {
    VelkEngine::ReflectComponent<VelkEngine::EnvironmentDamage>("EnvironmentDamage")
        .Fields(VelkEngine::EnvironmentDamage::Fields());
}
