// Player firing: a player unit turns toward the aim point, fires the
// projectile of its selected weapon from the muzzle of its barrel, and shows
// the name of its weapon on a label that rises and fades. The controller aims
// and fires the selected unit; the HUD and the weapon switch show the label.
#include <cmath>
#include <vector>

#include "core/gameobj.h"
#include "core/view.h"
#include "game/units/player.h"
#include "game/units/unitweapon.h"
#include "physics/transform.h"

namespace VelkEngine {

namespace {

// The turn that makes the unit's +y face its aim.
constexpr float kAimOffset = 90.0f;

}  // namespace

void Player::AimAt(const Vector3D& target) {
    Transform* placement = AimingPlacement(*m_owner);
    if (!placement) return;
    Transform& t = *placement;
    const float angle =
        std::atan2(target.y - t.m_local_pos.y, target.x - t.m_local_pos.x) * kDegreesPerRadian - kAimOffset;
    t.m_local_rotate = angle;
    t.m_prev_rotate = angle;
}

// Outline:
//   1. Direction in the plane from the unit's world position to the target.
//   2. Muzzle a barrel's length out along it.
//   3. Fire the selected weapon's projectile child (the first of its name).
//   4. Muzzle flash and firing sound.
void Player::Fire(const Vector3D& target) {
    GameObject* unit = m_owner;
    const Transform* placement = AimingPlacement(*unit);
    if (!placement) return;
    const Vector3D origin = placement->m_world_pos;
    const Vector3D direction = Normalize(MakeVector3D(target.x - origin.x, target.y - origin.y, 0.0f));
    const Vector3D muzzle = MuzzlePoint(unit, origin, direction, kMuzzleDivisor);

    GameObject* projectile = FirstChildNamed(unit, ProjectileChildName(m_selected_first_weapon));
    if (FireProjectileKinds(projectile, muzzle, direction)) m_pierce_fired = true;

    PlayFireEffects(unit);
}

void Player::ShowWeaponFloat() { ShowUnitWeaponFloat(*this); }

void Player::UpdateWeaponText() { UpdateUnitWeaponText(*this); }

}  // namespace VelkEngine
