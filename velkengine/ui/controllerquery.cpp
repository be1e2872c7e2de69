/*
 * Finds the controller behind the current UI screen by sending a query message and reading back
 * the object index an answering object writes into it. FindLevelController sends it up the parent
 * chain and FindMenuController down the subtree; both resolve the index to a live object and test
 * its component type. The screen helpers then read that controller's m_ui_screen, and
 * CurrentScreen picks one by the state machine's current state.
 */
#include "ui/controllerquery.h"

#include "core/factory.h"
#include "core/gamestatemachine.h"
#include "core/message.h"
#include "game/gamemessages.h"
#include "game/gamestates.h"
#include "ui/screennames.h"

namespace VelkEngine {
namespace {

// The component T of the live object at index, tested; null otherwise.
template <typename T>
T* ControllerAt(std::uint32_t index) {
    return FindComponent<T>(LiveObject(index));
}

}  // namespace

GameController* FindLevelController(GameObject* start) {
    if (!start) return nullptr;
    // The query starts at index 0, so when no object answers, the result is the live object at
    // index 0.
    CurrGC query(0);
    for (GameObject* object = start; object; object = object->m_parent) object->SendMessage(&query);
    return ControllerAt<GameController>(query.m_object);
}

MainMenuController* FindMenuController(GameObject* start) {
    if (!start) return nullptr;
    CurrMC query(0);
    start->SendMessageRecursive(&query);
    return ControllerAt<MainMenuController>(query.m_object);
}

std::string LevelScreen(GameObject* start) {
    GameController* controller = FindLevelController(start);
    return controller ? controller->m_ui_screen : std::string();
}

std::string MenuScreen(GameObject* start) {
    MainMenuController* controller = FindMenuController(start);
    return controller ? controller->m_ui_screen : std::string();
}

bool IsPlayScreen(const GameController* controller) {
    return controller && controller->m_ui_screen == kScreenDefault && controller->m_phase != PHASE_LEVEL_END;
}

bool LevelLost(GameController& controller) {
    // The victory result is dropped; the check runs for its effect on the controller, in the same
    // order as in LevelWon.
    controller.CheckVictory();
    return controller.CheckDefeat();
}

bool LevelWon(GameController& controller) {
    // Both checks are held in locals so each runs on every call, which a short-circuited && would
    // not do.
    const bool victory = controller.CheckVictory();
    const bool defeat = controller.CheckDefeat();
    return victory && !defeat;
}

std::string CurrentScreen(GameObject* start) {
    if (!g_state_machine) return std::string();
    switch (g_state_machine->m_current_id) {
        case STATE_DEFAULT: return LevelScreen(start);
        case STATE_MAIN_MENU: return MenuScreen(start);
        default: return std::string();
    }
}

}  // namespace VelkEngine
