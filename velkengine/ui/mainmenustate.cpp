#include "ui/mainmenustate.h"

#include "core/gamestatemachine.h"
#include "core/logicsystem.h"
#include "ui/menufile.h"

namespace VelkEngine {
namespace {

const GameStateRegistration s_menu_state(STATE_MAIN_MENU, []() -> State* { return new MainMenuState; });

}  // namespace

void MainMenuState::Load() {
    m_screen_file = kMainMenuScreenFile;
    LoadMenuFile(m_screen_file);
}

void MainMenuState::HandleMessage(Message* message) {
    if (!g_logic_system) return;
    // The buttons' list is copied only after the controllers are done: a
    // controller that ended the scene leaves no buttons to reach.
    const std::uint64_t before = g_factory ? g_factory->m_destroy_all_count : 0;
    VisitUntilObjectsCleared(g_logic_system->CopyComponents("MainMenuController"),
                             [message](LogicComponent* controller) { controller->HandleMessage(message); });
    if (g_factory && g_factory->m_destroy_all_count != before) return;
    VisitUntilObjectsCleared(g_logic_system->CopyComponents("Button"),
                             [message](LogicComponent* button) { button->HandleMessage(message); });
}

}  // namespace VelkEngine
