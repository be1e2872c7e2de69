// The per-step display work that player units and enemies share: ending a
// hit flash, the damage sparks, hiding the unit texts off the play screen,
// the spawn wait, the barrel of the selected weapon, the one-step death and
// the living unit's twitch, smoke, health number and health bar. Player::Update
// and Enemy::Update run these in their own order around their own rules.
// Children are matched by exact name; a child or unit that lacks a component
// a step needs is passed over rather than failing.
#pragma once

#include <cstdint>

namespace VelkEngine {

class GameObject;
class GameController;

// Colour at or above which a unit's Render red marks a running hit flash.
constexpr float kHitFlashColour = 100000.0f;
// Seconds a hit flash is shown.
constexpr float kHitFlashTime = 0.09f;
// Local-scale factor of a unit's object in its death step.
constexpr float kDeathGrowth = 3.0f;
// Local-scale factor of the effects and label that grow with the unit at death.
constexpr float kDeathEffectShrink = 0.33f;
// Divisor of the health-bar frames' local scale at death.
constexpr float kDeathFrameShrink = 3.0f;

// The health-bar measures a unit's Init takes from its "ui_hp_frame_filled" child.
struct HealthBarMeasures {
    float full_width = 0.0f;  // world scale x of the full bar
    float full_scale = 0.0f;  // local scale x of the full bar
    float left = 0.0f;        // local x of the full bar's left edge
};

// True when object is a unit: it carries a Player or an Enemy.
bool IsUnit(const GameObject& object);

// Sets the Render red, green and blue of object to value (alpha kept); no Render: no change.
void SetRenderRGB(GameObject* object, float value);
// Sets the Render visibility of object; no Render: no change.
void SetRenderVisible(GameObject* object, bool visible);
// Multiplies the Transform local scale x, y and z of object by factor; no Transform: no change.
void ScaleLocalTransform(GameObject* object, float factor);

// Sets the Render red, green and blue of the "Weapon0Barrel" and
// "Weapon1Barrel" children and then of unit to value; alpha is kept.
void TintUnit(GameObject* unit, float value);

// The hit flash that every damage shows: TintUnit with kHitFlashColour. Only
// the colour channels a Render has are set. The unit's own update takes it
// off again (StepHitFlash).
void HitFlash(GameObject& unit);

// One step of the hit flash: while unit's red is at the flash colour and
// flash_timer has not passed the flash time, the timer grows by dt; otherwise
// the unit and its barrels go back to white and the timer to 0.
void StepHitFlash(GameObject* unit, float& flash_timer, float dt);

// Shows the first "electricvfx" child while damaged, hides it otherwise.
void ShowDamageSparks(GameObject* unit, bool damaged);

// Sets the colour alpha of every Font child to 0 when controller shows a
// screen other than "ui_default" or has reached the level's end (phase 9).
// A null controller hides nothing.
void HideUnitTexts(GameObject* unit, const GameController* controller);

// True while unit's StateC says "spawn"; the barrels are then hidden.
bool WaitForSpawn(GameObject* unit);

// True when unit carries the UIElement named "ui_selection_circle".
bool IsSelectionCircle(GameObject* unit);

// Shows the barrel of the selected weapon and hides the other one.
void ShowSelectedBarrel(GameObject* unit, bool first_weapon_selected);

// The death of a unit in one step: flash ended, "death" state, collider off,
// grown three times with its effects and label shrunk to match, "unit_death.ogg"
// requested, barrels, marker and texts gone, health-bar frames shrunk to a
// third and the filled bar to nothing. The caller marks the unit dead.
void RunUnitDeath(GameObject* unit);

// The fraction of the health bar shown: health / max_health in f32, 0 when
// negative or when max_health is not positive; not capped above.
float HealthBarFraction(std::int32_t health, std::int32_t max_health);

// One living step: the idle twitch now and then, the smoke children started
// while hurt, the "hp_font" number and the filled bar shrunk toward its left edge.
void UpdateLivingUnit(GameObject* unit, std::int32_t health, std::int32_t max_health,
                      const HealthBarMeasures& bar);

}  // namespace VelkEngine
