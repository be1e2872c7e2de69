#include "core/logicsystem.h"
#include "game/environment/environmentground.h"

// Rough-ground pieces take their turn of the logic pass; the logic system registers them.
RTTR_REGISTRATION {
    VelkEngine::RegisterLogicType<VelkEngine::EnvironmentRough>()
        .Fields(VelkEngine::EnvironmentRough::Fields());
}
