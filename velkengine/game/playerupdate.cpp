// Placeholder: filled by the turn/update work.
#include "game/player.h"

namespace VelkEngine {

void Player::Update(float dt) {
    m_dt = dt;
    if (!m_initialized) Init();
}

}  // namespace VelkEngine
