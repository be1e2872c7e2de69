/*
 * Carries out the weapon steps that player units and enemies share, all through the unit's named
 * children. The first barrel child sets the muzzle point. The projectile child's components decide
 * which Fire calls run and which label is picked. The "unit_fire" children and the AudioSource
 * give the fire effects, and the "WeaponText" children show the label. The label runs as
 * ShowWeaponLabel once, then as AdvanceWeaponLabel each step on the same timer until it returns
 * false.
 */
#include "game/units/unitweapon.h"

#include <vector>

#include "audio/audiosource.h"
#include "core/gameobj.h"
#include "core/scratchlist.h"
#include "game/objectnames.h"
#include "game/objectreports.h"
#include "game/projectiles/projectiles.h"
#include "game/units/player.h"
#include "graphics/rendercomponents.h"
#include "physics/transform.h"

namespace VelkEngine {

namespace {

// Label seconds, fade per second, rise per step and place in the unit's space.
constexpr float kLabelTime = 3.0f;
constexpr float kLabelFade = 0.5f;
constexpr float kLabelRise = 1.0f;
constexpr float kLabelX = 120.0f;

// Fires kind K of projectile when it carries one; true when it did.
template <typename K>
bool FireKind(GameObject* projectile, const Vector3D& muzzle, const Vector3D& direction) {
    K* shot = projectile->FindComponent<K>();
    if (!shot) return false;
    shot->Fire(muzzle, direction);
    return true;
}

// One row of the label table.
template <typename K>
void LabelKind(GameObject* projectile, const char* texture, float x, float y, std::string& out_texture,
               float (&out_scale)[2]) {
    if (!projectile->HasComponent<K>()) return;
    out_texture = texture;
    out_scale[0] = x;
    out_scale[1] = y;
}

// The parts of a "WeaponText" child that the label needs.
struct LabelParts {
    Render* render = nullptr;
    Transform* transform = nullptr;
};

// child as a label; false when it is none (another name, or no Render or
// Transform).
bool AsLabel(GameObject* child, LabelParts& label) {
    // The name is tested first, so a child of another name leaves label untouched. A "WeaponText"
    // child missing a component still fills label before false is returned.
    if (child->m_name != kWeaponText) return false;
    label = {child->FindComponent<Render>(), child->FindComponent<Transform>()};
    return label.render && label.transform;
}

}  // namespace

GameObject* FirstChildNamed(GameObject* unit, std::string_view name) {
    for (GameObject* child : unit->m_children)
        if (child->m_name == name) return child;
    return nullptr;
}

const char* ProjectileChildName(bool first_weapon) {
    return first_weapon ? kWeapon0Projectile : kWeapon1Projectile;
}

Transform* AimingPlacement(GameObject& unit) {
    Transform* t = unit.FindComponent<Transform>();
    // The text names Player when the unit has one and Enemy otherwise; the null Transform is still
    // returned.
    if (!t)
        ReportObject(unit, unit.HasComponent<Player>() ? "has a Player but no Transform: it cannot aim or fire"
                                                       : "has an Enemy but no Transform: it cannot aim or fire");
    return t;
}

Vector3D MuzzlePoint(GameObject* unit, const Vector3D& origin, const Vector3D& direction, float divisor) {
    // Only the first barrel child found counts, of either weapon; if it has no Transform, origin
    // is returned without trying the other barrel.
    for (GameObject* child : unit->m_children) {
        if (child->m_name != kWeapon0Barrel && child->m_name != kWeapon1Barrel) continue;
        Transform* transform = child->FindComponent<Transform>();
        if (!transform) return origin;
        // Example: a barrel with world scale y 60 and divisor 1.2 gives d = 50, so origin (0, 0,
        // 0) along (1, 0, 0) gives (50, 0, 0). Direction is not normalized here.
        const float d = transform->m_world_scale.y / divisor;
        return MakeVector3D(origin.x + direction.x * d, origin.y + direction.y * d, origin.z + direction.z * d);
    }
    return origin;
}

bool FireProjectileKinds(GameObject* projectile, const Vector3D& muzzle, const Vector3D& direction) {
    if (!projectile) return false;
    FireKind<ProjectileDefault>(projectile, muzzle, direction);
    FireKind<ProjectilePush>(projectile, muzzle, direction);
    FireKind<ProjectileSwap>(projectile, muzzle, direction);
    FireKind<ProjectileBounce>(projectile, muzzle, direction);
    FireKind<ProjectileExplosion>(projectile, muzzle, direction);
    FireKind<ProjectileVacuum>(projectile, muzzle, direction);
    // Every kind present fires, in this order, but only the pierce result is returned: a
    // default-and-pierce projectile fires both and gives true, while a bounce-only one gives
    // false.
    return FireKind<ProjectilePierce>(projectile, muzzle, direction);
}

void PlayFireEffects(GameObject* unit) {
    ScratchList<GameObject*> children(unit->m_children);
    for (GameObject* child : children) {
        // A "unit_fire" child without Animation is left alone; "once" is the state that
        // AdvanceAnimation plays through a single time.
        if (child->m_name != kUnitFire || !child->HasComponent<Animation>()) continue;
        if (StateC* state = child->FindComponent<StateC>()) state->m_state = "once";
        if (Render* render = child->FindComponent<Render>()) render->m_visible = true;
    }
    if (AudioSource* audio = unit->FindComponent<AudioSource>()) audio->Play("unit_fire.ogg");
}

void PickWeaponLabel(GameObject* projectile, std::string& texture, float (&scale)[2]) {
    // Later rows overwrite earlier ones: a projectile carrying both ProjectileDefault and
    // ProjectileExplosion ends with "WeaponFloat_Explosion" at 3.813 by 1.104.
    LabelKind<ProjectileBounce>(projectile, "WeaponFloat_Bounce", 3.104f, 1.104f, texture, scale);
    LabelKind<ProjectileDefault>(projectile, "WeaponFloat_Basic", 2.32f, 1.104f, texture, scale);
    LabelKind<ProjectileExplosion>(projectile, "WeaponFloat_Explosion", 3.813f, 1.104f, texture, scale);
    LabelKind<ProjectilePierce>(projectile, "WeaponFloat_Pierce", 3.104f, 1.104f, texture, scale);
    LabelKind<ProjectilePush>(projectile, "WeaponFloat_Push", 2.32f, 1.104f, texture, scale);
    LabelKind<ProjectileSwap>(projectile, "WeaponFloat_Swap", 2.32f, 1.104f, texture, scale);
    LabelKind<ProjectileVacuum>(projectile, "WeaponFloat_Vacuum", 3.104f, 1.104f, texture, scale);
}

void ShowWeaponLabel(GameObject* unit, const std::string& texture, const float (&scale)[2]) {
    ScratchList<GameObject*> children(unit->m_children);
    LabelParts label;
    for (GameObject* child : children) {
        if (!AsLabel(child, label)) continue;
        child->SetActive(true);
        label.render->m_tex = texture;
        label.render->m_colour[3] = 1.0f;
        label.transform->m_local_scale = MakeVector3D(scale[0], scale[1], 1.0f);
        label.transform->m_local_pos = MakeVector3D(kLabelX, 0.0f, 0.0f);
    }
}

bool AdvanceWeaponLabel(GameObject* unit, float& timer, float dt) {
    // The timer grows before the test, so the step that reaches three seconds takes the hiding
    // branch.
    timer += dt;
    ScratchList<GameObject*> children(unit->m_children);
    LabelParts label;
    if (timer < kLabelTime) {
        for (GameObject* child : children) {
            if (!AsLabel(child, label)) continue;
            // Alpha falls from 1 by half a unit per second and may dip below zero for one step.
            // The next step then switches the child off, about two seconds in.
            if (label.render->m_colour[3] > 0.0f)
                label.render->m_colour[3] -= dt * kLabelFade;
            else
                child->SetActive(false);
            // The rise is one unit per call whatever dt is, and it goes on while the child is off.
            label.transform->m_local_pos.y += kLabelRise;
        }
        return true;
    }
    for (GameObject* child : children) {
        if (!AsLabel(child, label)) continue;
        label.render->m_colour[3] = 0.0f;
        child->SetActive(false);
    }
    timer = 0.0f;
    return false;
}

}  // namespace VelkEngine
