// Object names the game looks for among a unit's or a shot's children. The
// level generators (tools/levels) build the units and shots with the same
// names, and the objects files store them, so the texts must not change.
#pragma once

namespace VelkEngine {

// A unit's weapons: the barrel drawn for each, and the shot it fires.
inline constexpr char kWeapon0Barrel[] = "Weapon0Barrel";
inline constexpr char kWeapon1Barrel[] = "Weapon1Barrel";
inline constexpr char kWeapon0Projectile[] = "Weapon0Projectile";
inline constexpr char kWeapon1Projectile[] = "Weapon1Projectile";

// The boss's shots (the middle one, and the side ones of each shield phase)
// and its shields.
inline constexpr char kMiddleProj[] = "MiddleProj";
inline constexpr char kLeftProjPhase1[] = "LeftProjPhase1";
inline constexpr char kRightProjPhase1[] = "RightProjPhase1";
inline constexpr char kLeftProjPhase2[] = "LeftProjPhase2";
inline constexpr char kRightProjPhase2[] = "RightProjPhase2";
inline constexpr char kShieldPhase1[] = "ShieldPhase1";
inline constexpr char kShieldPhase2[] = "ShieldPhase2";

// A unit's texts and effects.
inline constexpr char kTurnFont[] = "turn_font";      // the unit's turn number
inline constexpr char kWeaponText[] = "WeaponText";   // the floating weapon name
inline constexpr char kUnitFire[] = "unit_fire";      // the firing animation
inline constexpr char kPierceFire[] = "pierce_fire";  // the piercing shot's firing animation
inline constexpr char kUnitDamaged[] = "unit_damaged";
inline constexpr char kElectricVfx[] = "electricvfx";

// A shot's effects.
inline constexpr char kBulletFeedback[] = "bullet_feedback";  // the burst on a hit
inline constexpr char kBulletHit[] = "bullet_hit";
inline constexpr char kBulletTrail[] = "bullet_trail";

// The boss's death field, a child of the level's root.
inline constexpr char kDeathFieldObject[] = "DeathField";

}  // namespace VelkEngine
