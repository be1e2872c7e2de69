#include "game/gametypes.h"

#include "core/logicsystem.h"

namespace VelkEngine {
namespace {

// Each takes its turn in the logic pass; the logic system registers them.
const LogicTypeRegistration s_damage(LogicTypeHooksFor<EnvironmentDamage>("EnvironmentDamage"));
const LogicTypeRegistration s_rough(LogicTypeHooksFor<EnvironmentRough>("EnvironmentRough"));

}  // namespace
}  // namespace VelkEngine
