#include "ui/splashstate.h"

#include "core/gamestatemachine.h"
#include "core/logicsystem.h"
#include "ui/menufile.h"

namespace VelkEngine {
namespace {

const GameStateRegistration s_splash_state(STATE_SPLASH, []() -> State* { return new SplashState; });

}  // namespace

void SplashState::Load() {
    m_screen_file = kSplashScreenFile;
    LoadMenuFile(m_screen_file);
}

void SplashState::HandleMessage(Message* message) {
    if (!g_logic_system) return;
    VisitUntilObjectsCleared(g_logic_system->CopyComponents("SplashController"),
                             [message](LogicComponent* controller) { controller->HandleMessage(message); });
}

}  // namespace VelkEngine
