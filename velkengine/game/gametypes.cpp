#include "game/gametypes.h"

#include "core/logicsystem.h"

namespace VelkEngine {
namespace {

// Each takes its turn in the logic pass; the logic system registers them.
const LogicTypeRegistration s_player(LogicTypeHooksFor<Player>("Player"));
const LogicTypeRegistration s_enemy(LogicTypeHooksFor<Enemy>("Enemy"));

}  // namespace
}  // namespace VelkEngine
