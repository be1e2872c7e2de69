// Placeholder: filled by the turn/update work.
#include "game/enemy.h"

namespace VelkEngine {

void Enemy::Fire() {}
void Enemy::ShowWeaponFloat() {}
void Enemy::UpdateWeaponText() {}

}  // namespace VelkEngine
