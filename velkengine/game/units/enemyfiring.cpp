// Enemy firing: an enemy fires along its heading, the aim the controller gave
// it in its previous action; an ordinary enemy fires the projectile of its
// selected weapon, the boss three barrels at once (an explosive middle shot
// and two side shots whose kind follows its phase). The weapon-name label
// works as the player unit's.
#include <cmath>
#include <vector>

#include "core/gameobj.h"
#include "core/scratchlist.h"
#include "core/view.h"
#include "game/objectnames.h"
#include "game/units/enemy.h"
#include "game/projectiles/projectiles.h"
#include "game/units/unitweapon.h"
#include "physics/transform.h"

namespace VelkEngine {

namespace {

// A unit of rotation 0 faces +y.
constexpr float kHeadingOffset = 90.0f;
// The boss's side barrels fire this many radians off the heading.
constexpr float kSideAngle = 0.25f;

// The unit vector at angle a (radians) in the plane; zero for zero length.
Vector3D PlaneDirection(float a) {
    const float x = std::cos(a), y = std::sin(a);
    const float length = std::sqrt(x * x + y * y);
    if (length == 0.0f) return MakeVector3D(0.0f, 0.0f, 0.0f);
    return MakeVector3D(x / length, y / length, 0.0f);
}

// Fires kind K of barrel, when it carries it.
template <typename K>
void FireBarrel(GameObject* barrel, const Vector3D& muzzle, const Vector3D& direction) {
    if (K* shot = barrel->FindComponent<K>()) shot->Fire(muzzle, direction);
}

}  // namespace

// Outline:
//   1. A dying boss, an enemy that never aimed and one without a Transform
//      fire nothing.
//   2. Heading from the unit's world rotation; muzzle a barrel's length out.
//   3. Ordinary enemy: the selected weapon's projectile child.
//      Boss: the middle barrel and the side barrels of its phase.
//   4. Muzzle flash, firing sound, and the turn's shot is spent.
void Enemy::Fire() {
    if (m_boss && m_health < 1) return;
    if (!m_target) return;

    GameObject* unit = m_owner;
    const Transform* placement = AimingPlacement(*unit);
    if (!placement) return;
    const float a = (placement->m_world_rotate + kHeadingOffset) * kRadiansPerDegree;
    const Vector3D heading = PlaneDirection(a);
    const Vector3D muzzle = MuzzlePoint(unit, placement->m_world_pos, heading, m_boss ? 1.0f : kMuzzleDivisor);

    if (!m_boss) {
        FireProjectileKinds(FirstChildNamed(unit, ProjectileChildName(m_selected_first_weapon)), muzzle, heading);
    } else {
        const Vector3D left = PlaneDirection(a - kSideAngle);
        const Vector3D right = PlaneDirection(a + kSideAngle);
        ScratchList<GameObject*> children(unit->m_children);
        for (GameObject* child : children) {
            const std::string& name = child->m_name;
            if (name == kMiddleProj) {
                FireBarrel<ProjectileExplosion>(child, muzzle, heading);
            } else if (!m_boss_phase2) {
                if (name == kLeftProjPhase1) FireBarrel<ProjectileDefault>(child, muzzle, left);
                if (name == kRightProjPhase1) FireBarrel<ProjectileDefault>(child, muzzle, right);
            } else {
                if (name == kLeftProjPhase2) FireBarrel<ProjectileExplosion>(child, muzzle, left);
                if (name == kRightProjPhase2) FireBarrel<ProjectileExplosion>(child, muzzle, right);
            }
        }
    }

    PlayFireEffects(unit);
    m_fired = true;
}

void Enemy::ShowWeaponFloat() { ShowUnitWeaponFloat(*this); }

void Enemy::UpdateWeaponText() { UpdateUnitWeaponText(*this); }

}  // namespace VelkEngine
