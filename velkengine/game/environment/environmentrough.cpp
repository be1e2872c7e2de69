#include "core/logicsystem.h"
#include "game/environment/environmentground.h"

namespace VelkEngine {
namespace {

// Rough-ground pieces take turn "EnvironmentRough" of the logic pass; the logic system registers them.
const LogicTypeRegistration s_logic_rough(LogicTypeHooksFor<EnvironmentRough>("EnvironmentRough"));

}  // namespace
}  // namespace VelkEngine

RTTR_REGISTRATION {
    VelkEngine::ReflectComponent<VelkEngine::EnvironmentRough>("EnvironmentRough")
        .Fields(VelkEngine::EnvironmentRough::Fields());
}
