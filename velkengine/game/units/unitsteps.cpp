/*
 * Per-step helpers for units, each working on the unit object and its direct children, found by
 * name or by component. Player::Update calls them in order. StepHitFlash ends the tint that
 * HitFlash set, and ShowDamageSparks and HideUnitTexts adjust the effects. WaitForSpawn and
 * IsSelectionCircle can end the step early, and ShowSelectedBarrel shows the barrel of the chosen
 * weapon. Then RunUnitDeath runs at zero health, or UpdateLivingUnit refreshes the twitch, smoke,
 * health text and bar. Tinting touches only the unit and its two barrels.
 */
#include "game/units/unitsteps.h"

#include <string>
#include <vector>

#include "audio/audiosource.h"
#include "core/gameobj.h"
#include "core/random.h"
#include "game/level/gamecontroller.h"
#include "game/objectnames.h"
#include "game/units/enemy.h"
#include "game/units/player.h"
#include "graphics/particlesystem.h"
#include "graphics/rendercomponents.h"
#include "physics/colliderholder.h"
#include "physics/transform.h"
#include "ui/screennames.h"
#include "ui/uielement.h"

namespace VelkEngine {
namespace {

// The idle twitch fires when a draw r gives (r % 5000) % 362 == 0.
constexpr int kTwitchRange = 5000;
constexpr int kTwitchPeriod = 362;

// True for the names of the two barrel children.
bool IsBarrel(const std::string& name) { return name == kWeapon0Barrel || name == kWeapon1Barrel; }

}  // namespace

bool IsUnit(const GameObject& object) { return object.HasComponent<Player>() || object.HasComponent<Enemy>(); }

void SetRenderRGB(GameObject* object, float value) {
    Render* render = object->FindComponent<Render>();
    if (!render) return;
    std::vector<float>& colour = render->m_colour;
    // Red, green and blue all get the same value and alpha is left alone. A colour with fewer than
    // three entries gets only the entries it has.
    for (std::size_t i = 0; i < 3 && i < colour.size(); ++i) colour[i] = value;
}

void SetRenderVisible(GameObject* object, bool visible) {
    if (Render* render = object->FindComponent<Render>()) render->m_visible = visible;
}

void ScaleLocalTransform(GameObject* object, float factor) {
    Transform* transform = object->FindComponent<Transform>();
    if (!transform) return;
    Vector3D& scale = transform->m_local_scale;
    scale *= factor;
}

void TintUnit(GameObject* unit, float value) {
    for (GameObject* child : unit->m_children)
        if (IsBarrel(child->m_name)) SetRenderRGB(child, value);
    SetRenderRGB(unit, value);
}

void HitFlash(GameObject& unit) { TintUnit(&unit, kHitFlashColour); }

void StepHitFlash(GameObject* unit, float& flash_timer, float dt) {
    const Render* render = unit->FindComponent<Render>();
    // A flash is recognised by the red channel still being at or above kHitFlashColour, so
    // HitFlash alone starts one and no separate flag is kept.
    bool flashing = render && !render->m_colour.empty() && render->m_colour[0] >= kHitFlashColour;
    // While flashing, the timer counts up until it passes kHitFlashTime, and the next step resets
    // the tint to 1. When not flashing, this reset runs every step and keeps the timer at 0.
    if (flashing && flash_timer <= kHitFlashTime) {
        flash_timer += dt;
        return;
    }
    TintUnit(unit, 1.0f);
    flash_timer = 0.0f;
}

void ShowDamageSparks(GameObject* unit, bool damaged) {
    for (GameObject* child : unit->m_children) {
        if (child->m_name != kElectricVfx) continue;
        SetRenderVisible(child, damaged);
        // Only the first child named kElectricVfx is updated.
        return;
    }
}

void HideUnitTexts(GameObject* unit, const GameController* controller) {
    if (controller == nullptr) return;
    // On the default screen outside the level-end phase the texts are left as they are. Any other
    // screen, or the level end, hides them.
    if (controller->m_ui_screen == kScreenDefault && controller->m_phase != PHASE_LEVEL_END) return;
    for (GameObject* child : unit->m_children) {
        Font* font = child->FindComponent<Font>();
        if (!font) continue;
        std::vector<float>& colour = font->m_colour;
        // Only the alpha is cleared, and only where the colour has at least four entries. The text
        // itself is kept.
        if (colour.size() > 3) colour[3] = 0.0f;
    }
}

bool WaitForSpawn(GameObject* unit) {
    const StateC* state = unit->FindComponent<StateC>();
    // While the state is "spawn" the barrels are hidden each step and true tells Update to stop
    // there. This function never changes the state.
    if (!state || state->m_state != "spawn") return false;
    for (GameObject* child : unit->m_children)
        if (IsBarrel(child->m_name)) SetRenderVisible(child, false);
    return true;
}

bool IsSelectionCircle(GameObject* unit) {
    const UIElement* element = unit->FindComponent<UIElement>();
    // Tests the unit object itself, not its children.
    return element && element->m_ui_element_name == "ui_selection_circle";
}

void ShowSelectedBarrel(GameObject* unit, bool first_weapon_selected) {
    for (GameObject* child : unit->m_children) {
        // Both tests run for each child, so a weapon 0 barrel shows when first_weapon_selected is
        // set and a weapon 1 barrel shows otherwise.
        if (child->m_name == kWeapon0Barrel) SetRenderVisible(child, first_weapon_selected);
        if (child->m_name == kWeapon1Barrel) SetRenderVisible(child, !first_weapon_selected);
    }
}

void RunUnitDeath(GameObject* unit) {
    // End a flash in progress, play the death frames and leave the contacts.
    TintUnit(unit, 1.0f);
    if (StateC* state = unit->FindComponent<StateC>()) state->m_state = "death";
    if (ColliderHolder* holder = unit->FindComponent<ColliderHolder>()) holder->m_active = false;

    // The unit grows; its hit effects, sparks and label shrink so they keep their size.
    ScaleLocalTransform(unit, kDeathGrowth);
    for (GameObject* child : unit->m_children) {
        for (GameObject* grandchild : child->m_children)
            if (grandchild->m_name == kBulletHit) ScaleLocalTransform(grandchild, kDeathEffectShrink);
        // kBulletHit is matched one level below every child, while kElectricVfx and kWeaponText
        // are matched among the direct children.
        if (child->m_name == kElectricVfx || child->m_name == kWeaponText) ScaleLocalTransform(child, kDeathEffectShrink);
    }

    if (AudioSource* audio = unit->FindComponent<AudioSource>()) audio->Play("unit_death.ogg");

    // Barrels, marker, texts and health bar go.
    for (GameObject* child : unit->m_children) {
        const std::string& name = child->m_name;
        if (IsBarrel(name) || name == "ui_selected") SetRenderVisible(child, false);
        // Every child with a Font loses its text, not only the named labels.
        if (Font* font = child->FindComponent<Font>()) font->m_text.clear();
        if (name == "ui_hp_frame_filled")
            if (Transform* bar = child->FindComponent<Transform>()) bar->m_local_scale.x = 0.0f;
        if (name == "ui_hp_frame" || name == "ui_hp_frame_empty") ScaleLocalTransform(child, 1.0f / kDeathFrameShrink);
    }
}

float HealthBarFraction(std::int32_t health, std::int32_t max_health) {
    // A unit without a positive maximum shows an empty bar rather than a
    // division by zero (whose NaN would reach the bar's scale and position).
    if (max_health <= 0) return 0.0f;
    float fraction = static_cast<float>(health) / static_cast<float>(max_health);
    // Negative health clamps to 0. Health above the maximum is not clamped, so 12 of 10 gives 1.2.
    return fraction < 0.0f ? 0.0f : fraction;
}

void UpdateLivingUnit(GameObject* unit, std::int32_t health, std::int32_t max_health,
                      const HealthBarMeasures& bar) {
    // Idle twitch: one play of the "once" frames now and then while idle.
    int r = VelkEngine::rand();
    StateC* state = unit->FindComponent<StateC>();
    // Of the remainders 0 to 4999, the 14 multiples of kTwitchPeriod (0, 362, …, 4706) pass. A
    // twitch also needs a StateC in the state "default".
    if ((r % kTwitchRange) % kTwitchPeriod == 0 && state) {
        if (state->m_state == "default") {
            state->m_state = "once";
            SetRenderVisible(unit, true);
        }
    }

    // Being hurt needs a StateC as well as health below the maximum, so a unit without a StateC
    // never smokes here.
    bool hurt = state && health < max_health;
    for (GameObject* child : unit->m_children) {
        // Smoke while hurt, started again every step.
        ParticleSystemC* smoke = hurt ? child->FindComponent<ParticleSystemC>() : nullptr;
        if (smoke) {
            smoke->m_active = true;
            smoke->Play();
        }
        if (child->m_name == "hp_font")
            if (Font* font = child->FindComponent<Font>()) font->m_text = std::to_string(health);
        // The filled bar shrinks toward the left edge measured at Init.
        Transform* t = child->m_name == "ui_hp_frame_filled" ? child->FindComponent<Transform>() : nullptr;
        if (t) {
            float f = HealthBarFraction(health, max_health);
            t->m_world_scale.x = f * bar.full_width;
            t->m_local_scale.x = f * bar.full_scale;
            // Re-centres the bar so its left edge stays at bar.left. For example, left -10, full
            // width 40 and f 0.5 give width 20 and centre 0, spanning -10 to 10.
            t->m_local_pos.x = bar.left + (f * bar.full_width) * 0.5f;
        }
    }
}

}  // namespace VelkEngine
