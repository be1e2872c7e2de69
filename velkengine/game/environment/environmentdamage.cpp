#include "core/gameobj.h"
#include "core/logicsystem.h"
#include "game/environment/environmentground.h"
#include "graphics/rendercomponents.h"

namespace VelkEngine {

void EnvironmentDamage::OnSwitchedOn() {
    if (StateC* state = m_owner->FindComponent<StateC>()) state->m_state = "loop";
}

}  // namespace VelkEngine

// Damaging fields take their turn of the logic pass; the logic system registers them.
RTTR_REGISTRATION {
    VelkEngine::RegisterLogicType<VelkEngine::EnvironmentDamage>()
        .Fields(VelkEngine::EnvironmentDamage::Fields());
}
