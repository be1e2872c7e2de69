// Player::Update: what a player unit shows each step. The controller decides
// turns, moves and shots and the projectiles and ground pieces change health
// and ground state; the update turns that state into the flash, sparks,
// label, barrels, the delayed pierce effect, the one-step death and the
// health display.
#include "game/objectnames.h"
#include "game/units/player.h"

#include "core/gameobj.h"
#include "game/level/gamecontroller.h"
#include "game/units/unitsteps.h"
#include "graphics/rendercomponents.h"

namespace VelkEngine {
namespace {

// Seconds between a pierce shot and its muzzle effect.
constexpr float kPierceFireDelay = 0.2f;

// Starts the "pierce_fire" effect on every such child that can play it; true
// when one was started.
bool StartPierceEffect(GameObject* unit) {
    bool started = false;
    for (GameObject* child : unit->m_children) {
        if (child->m_name != kPierceFire || !child->HasComponent<Animation>()) continue;
        if (StateC* state = child->FindComponent<StateC>()) state->m_state = "once";
        if (Render* render = child->FindComponent<Render>()) render->m_visible = true;
        started = true;
    }
    return started;
}

}  // namespace

void Player::Update(float dt) {
    m_dt = dt;
    if (!m_initialized) Init();
    if (!m_alive) return;  // a dead unit does nothing more, ever

    GameObject* unit = m_owner;
    StepHitFlash(unit, m_flash_timer, dt);
    ShowDamageSparks(unit, m_env_state == "damaged");
    if (m_show_weapon_text) UpdateWeaponText();

    GameController* controller = CurrentController(unit);
    HideUnitTexts(unit, controller);
    if (WaitForSpawn(unit)) return;
    if (IsSelectionCircle(unit)) return;
    ShowSelectedBarrel(unit, m_selected_first_weapon);

    // The pierce effect follows its shot after a short delay; without an
    // effect child the shot stays pending.
    if (!m_pierce_fired) {
        m_pierce_fire_timer = 0.0f;
    } else {
        m_pierce_fire_timer += dt;
        if (m_pierce_fire_timer >= kPierceFireDelay && StartPierceEffect(unit)) {
            m_pierce_fired = false;
            m_pierce_fire_timer = 0.0f;
        }
    }

    if (m_health <= 0) {
        RunUnitDeath(unit);
        m_alive = false;
        return;
    }
    UpdateLivingUnit(unit, m_health, m_max_health,
                     HealthBarMeasures{m_hp_bar_full_width, m_hp_bar_full_scale, m_hp_bar_left});
}

}  // namespace VelkEngine
