// Placeholder: filled by the turn/update work.
#include "game/enemy.h"

namespace VelkEngine {

void Enemy::Update(float dt) {
    m_dt = dt;
    if (!m_initialized) Init();
}

}  // namespace VelkEngine
