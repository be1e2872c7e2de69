// Unit weapons: what player units and enemies share when they fire and when
// they show the name of their weapon. A weapon is a projectile child of the
// unit whose projectile component decides the kind; the label is the unit's
// "WeaponText" child, which rises and fades for three seconds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/gameobj.h"
#include "core/scratchlist.h"
#include "core/mathlib.h"

namespace VelkEngine {

class GameObject;
class Transform;

// The first child of unit named name, or null.
GameObject* FirstChildNamed(GameObject* unit, std::string_view name);

// The projectile child name of weapon 0 (first) or weapon 1.
const char* ProjectileChildName(bool first_weapon);

// The Transform a unit aims and fires with; null when it has none (reported
// once: the unit then neither aims nor fires).
Transform* AimingPlacement(GameObject& unit);

// The muzzle of a shot from unit along direction: origin (the unit's world
// position) moved along direction by the world height of its first barrel
// child (either weapon's) divided by divisor; origin itself when it has no
// barrel child or the barrel no Transform.
Vector3D MuzzlePoint(GameObject* unit, const Vector3D& origin, const Vector3D& direction, float divisor);
// The divisor of a player's and of an ordinary enemy's muzzle distance.
constexpr float kMuzzleDivisor = 1.2f;

// Calls the Fire of every projectile kind that projectile carries, in the
// kinds' fixed order, from muzzle along direction. Returns true when one of
// them was a pierce shot. A null object or one without a projectile component
// fires nothing.
bool FireProjectileKinds(GameObject* projectile, const Vector3D& muzzle, const Vector3D& direction);

// Starts the "unit_fire" muzzle flash of unit (every such child that carries
// an Animation) and requests "unit_fire.ogg" from its AudioSource, if any.
void PlayFireEffects(GameObject* unit);

// The label of a projectile child: each kind it carries, in the label table's
// order, overwrites texture and scale; without a kind both stay as they are.
void PickWeaponLabel(GameObject* projectile, std::string& texture, float (&scale)[2]);

// Shows the label on every "WeaponText" child of unit: switched on, full
// alpha, texture and scale set, placed at (120, 0, 0) in the unit's space.
void ShowWeaponLabel(GameObject* unit, const std::string& texture, const float (&scale)[2]);

// Advances the label of unit by dt on timer: it fades at half an alpha per
// second and rises one unit per step; once the timer reaches three seconds it
// is hidden and the timer reset. Returns false when the label has ended.
bool AdvanceWeaponLabel(GameObject* unit, float& timer, float dt);

// The weapon-float operations that player units and enemies share, over the
// unit's label fields (m_show_weapon_text, m_selected_first_weapon,
// m_weapon_float_tex, m_weapon_float_scale, m_weapon_text_timer, m_dt).
// Shows the label of the selected weapon's projectile and restarts its timeline.
template <typename Unit>
void ShowUnitWeaponFloat(Unit& unit) {
    unit.m_show_weapon_text = true;
    const std::string name = ProjectileChildName(unit.m_selected_first_weapon);
    ScratchList<GameObject*> children(unit.m_owner->m_children);
    for (GameObject* child : children)
        if (child->m_name == name) PickWeaponLabel(child, unit.m_weapon_float_tex, unit.m_weapon_float_scale);
    ShowWeaponLabel(unit.m_owner, unit.m_weapon_float_tex, unit.m_weapon_float_scale);
    unit.m_weapon_text_timer = 0.0f;
}
// Advances the label's timeline; hides the label when it has run out.
template <typename Unit>
void UpdateUnitWeaponText(Unit& unit) {
    if (!AdvanceWeaponLabel(unit.m_owner, unit.m_weapon_text_timer, unit.m_dt)) unit.m_show_weapon_text = false;
}

}  // namespace VelkEngine
