// Placeholder: filled by the turn/update work.
#include "game/player.h"

namespace VelkEngine {

void Player::AimAt(const Vector3D& target) { (void)target; }
void Player::Fire(const Vector3D& target) { (void)target; }
void Player::ShowWeaponFloat() {}
void Player::UpdateWeaponText() {}

}  // namespace VelkEngine
