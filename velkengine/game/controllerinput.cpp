// Placeholder: filled by the turn/update work. Until then the controller
// answers only its queries (CurrGC, SelectedUnit).
#include "game/gamecontroller.h"

namespace VelkEngine {

void GameController::HandleMessage(Message* message) {
    if (AnswerQuery(message)) return;
}

void GameController::RestartLevel() {}
void GameController::QuitToMainMenu() {}

}  // namespace VelkEngine
