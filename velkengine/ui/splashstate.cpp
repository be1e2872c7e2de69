/*
 * Registers a factory that creates a new SplashState for STATE_SPLASH during static
 * initialisation.
 */
#include "ui/splashstate.h"

#include "core/gamestatemachine.h"
#include "core/logicsystem.h"
#include "game/gamestates.h"

namespace VelkEngine {
namespace {

const GameStateRegistration s_splash_state(STATE_SPLASH, []() -> State* { return new SplashState; });

}  // namespace
}  // namespace VelkEngine
