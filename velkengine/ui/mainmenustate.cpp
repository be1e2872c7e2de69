/*
 * Registers MainMenuState as the state the state machine builds for STATE_MAIN_MENU.
 */
#include "ui/mainmenustate.h"

#include "core/gamestatemachine.h"
#include "core/logicsystem.h"
#include "game/gamestates.h"

namespace VelkEngine {
namespace {

const GameStateRegistration s_menu_state(STATE_MAIN_MENU, []() -> State* { return new MainMenuState; });

}  // namespace
}  // namespace VelkEngine
