// Placeholder: filled by the turn/update work. Until then a controller's
// update only runs its level set-up.
#include "game/gamecontroller.h"

namespace VelkEngine {

void GameController::Update(float dt) {
    (void)dt;
    if (!m_initialized) Init();
}

void GameController::UpdateUnitNumbers() {}

}  // namespace VelkEngine
