// Enemy::Update: what an enemy shows each step, and the boss's own rules. The
// controller aims, moves and fires enemies; the update turns the unit toward
// the aim it was given, ends hit flashes, keeps the health display, starts
// the boss's second shield phase at half health and fades it in, and runs the
// death: one step for an ordinary enemy, a five-second sequence of flicker
// and explosions for the boss.
#include "game/objectnames.h"
#include "game/units/enemyupdate.h"

#include <cmath>
#include <string>
#include <vector>

#include "audio/audiosource.h"
#include "core/gameobj.h"
#include "core/scratchlist.h"
#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "game/projectiles/projectileexplosion.h"
#include "game/units/unitsteps.h"
#include "graphics/rendercomponents.h"
#include "physics/colliderholder.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkEngine {

std::int32_t g_death_flash_counter = 0;

namespace {

// Turning: the tolerance of a finished turn and the speeds, degrees per second.
constexpr float kTurnTolerance = 3.0f;
constexpr float kTurnSpeed = 360.0f;
constexpr float kBossTurnSpeed = 100.0f;
// An aim from 0 to 90 degrees is taken one full turn lower.
constexpr float kAimWrapLimit = 90.0f;
constexpr float kFullTurn = 360.0f;

// Phase 2 fades its field and shield in at this alpha per second.
constexpr float kPhase2FadeRate = 2.0f;

// The boss's death: explosions 0.3 s apart, all over at 5 s; the light grows
// by 100 per second; the flicker flashes every fifth step.
constexpr int kDeathExplosions = 11;
constexpr float kExplosionInterval = 0.3f;
constexpr float kDeathSequenceTime = 5.0f;
constexpr float kDeathLightRate = 100.0f;
constexpr std::int32_t kFlickerPeriod = 5;

// The number n of a child named "DeathExplosion00" to "DeathExplosion10", or -1.
int DeathExplosionNumber(const std::string& name) {
    for (int n = 0; n < kDeathExplosions; ++n)
        if (name == kDeathExplosionNames[n]) return n;
    return -1;
}

// Switches every "DeathField" child of the controller's object on or off.
void SwitchDeathFields(GameController* controller, bool on) {
    if (controller == nullptr || controller->m_owner == nullptr) return;
    ScratchList<GameObject*> children(controller->m_owner->m_children);
    for (GameObject* child : children)
        if (child->m_name == kDeathFieldObject) child->SetActive(on);
}

// One fade step over the children of parent named name, in order: the first
// one at full alpha ends the walk (clamped to 1); each one below it rises.
// Returns false when one rose. Children without a Render are passed over.
bool FadeInChildren(GameObject* parent, const char* name, float dt) {
    bool done = true;
    for (GameObject* child : parent->m_children) {
        Render* render = child->m_name == name ? child->FindComponent<Render>() : nullptr;
        if (!render) continue;
        std::vector<float>& colour = render->m_colour;
        if (colour.size() < 4) continue;
        if (colour[3] >= 1.0f) {
            colour[3] = 1.0f;
            break;
        }
        colour[3] += kPhase2FadeRate * dt;
        done = false;
    }
    return done;
}

// Starts one death explosion (state is its StateC): switched on, looping,
// its sound requested unless it is playing already.
void StartExplosion(GameObject* explosion, StateC& state) {
    explosion->SetActive(true);
    state.m_state = "loop";
    AudioSource* audio = explosion->FindComponent<AudioSource>();
    if (!audio) return;
    if (!audio->IsPlaying("unit_death.ogg")) audio->Play("unit_death.ogg");
}

// Enters the boss's second shield phase once, at half health while every
// body rests: the second weapon, the second shield and the death field.
void EnterBossPhase2(Enemy& enemy, GameController* controller) {
    if (enemy.m_boss_phase2 || !enemy.m_boss || controller == nullptr) return;
    if (enemy.m_health > enemy.m_max_health / 2 || !controller->AllBodiesAtRest()) return;

    enemy.m_selected_first_weapon = false;
    enemy.m_boss_phase2 = true;
    enemy.m_phase2_fading = true;
    ScratchList<GameObject*> children(enemy.m_owner->m_children);
    for (GameObject* child : children)
        if (child->m_name == kShieldPhase2) child->SetActive(true);
    SwitchDeathFields(controller, true);
}

// One step of the second phase's fade-in of the death field and the shield.
void FadeInPhase2(Enemy& enemy, GameController* controller, float dt) {
    if (!enemy.m_phase2_fading || enemy.m_phase2_faded) return;
    bool done = true;
    if (controller != nullptr && controller->m_owner != nullptr)
        done = FadeInChildren(controller->m_owner, kDeathFieldObject, dt) && done;
    done = FadeInChildren(enemy.m_owner, kShieldPhase2, dt) && done;
    if (done) enemy.m_phase2_faded = true;
}

// One step of turning toward the aim the controller gave.
void StepTurn(Enemy& enemy, GameController* controller, float dt) {
    if (!enemy.m_turning) return;
    GameObject* unit = enemy.m_owner;

    // A unit that dies while turning stops its turn and keeps its heading
    // (otherwise the corpse spins on and the bodies never come to rest).
    if (enemy.m_health <= 0) {
        enemy.m_turning = false;
        if (RigidBody* body = unit->FindComponent<RigidBody>()) {
            body->m_angular_vel = 0.0f;
            body->m_angular_accel = 0.0f;
        }
        return;
    }
    Transform* transform = unit->FindComponent<Transform>();
    if (!transform) {
        enemy.m_turning = false;
        return;
    }

    float rotation = transform->m_local_rotate;
    if (enemy.m_aim_angle >= 0.0f && enemy.m_aim_angle <= kAimWrapLimit) enemy.m_aim_angle -= kFullTurn;

    // The turn is over within the tolerance, or when the next step would
    // reach or cross the aim: a step as wide as the tolerance window could
    // otherwise jump it for ever.
    float speed = enemy.m_boss ? kBossTurnSpeed : kTurnSpeed;
    float gap = std::fabs(rotation - enemy.m_aim_angle);
    RigidBody* body = unit->FindComponent<RigidBody>();
    if (gap <= kTurnTolerance || gap <= speed * dt || !body) {
        enemy.m_turning = false;
        if (body) {
            body->m_angular_vel = 0.0f;
            body->m_angular_accel = 0.0f;
        }
        transform->m_local_rotate = enemy.m_aim_angle;
        return;
    }

    body->m_angular_vel = rotation > enemy.m_aim_angle ? -speed : speed;
    if (controller != nullptr && controller->m_owner != nullptr)
        if (AudioSource* audio = controller->m_owner->FindComponent<AudioSource>()) audio->Play("tank_move.ogg");
}

// One step of the boss's death sequence; the boss is dead the step after
// its explosions end.
void StepBossDeath(Enemy& enemy, GameController* controller, float dt) {
    GameObject* unit = enemy.m_owner;

    // The step after the explosions: the boss itself dies.
    if (enemy.m_death_sequence_done) {
        SetRenderRGB(unit, 1.0f);
        ScaleLocalTransform(unit, kDeathGrowth);
        if (StateC* state = unit->FindComponent<StateC>()) state->m_state = "death";
        if (AudioSource* audio = unit->FindComponent<AudioSource>()) audio->Play("unit_death.ogg");
        for (GameObject* child : unit->m_children) {
            if (child->m_name == kWeapon0Barrel || child->m_name == kWeapon1Barrel) SetRenderVisible(child, false);
            if (!child->HasComponent<ProjectileExplosion>()) continue;
            for (GameObject* grandchild : child->m_children)
                if (grandchild->m_name == kBulletHit) ScaleLocalTransform(grandchild, kDeathEffectShrink);
        }
        enemy.m_alive = false;
    }
    enemy.m_death_started = true;

    ScratchList<GameObject*> children(unit->m_children);
    if (!enemy.m_death_sequence_done) {
        enemy.m_death_timer += dt;
        if (Light* light = unit->FindComponent<Light>()) light->m_diffuseStr += dt * kDeathLightRate;

        // Flicker: white on every fifth step of the shared counter.
        TintUnit(unit, g_death_flash_counter % kFlickerPeriod == 0 ? kHitFlashColour : 1.0f);
        g_death_flash_counter += 1;

        // Explosion n starts once 0.3 n seconds have passed.
        for (GameObject* child : children) {
            int n = DeathExplosionNumber(child->m_name);
            StateC* state = n < 0 ? nullptr : child->FindComponent<StateC>();
            if (!state || state->m_state == "loop") continue;
            if (n == 0 || enemy.m_death_timer >= kExplosionInterval * static_cast<float>(n))
                StartExplosion(child, *state);
        }
    }

    if (enemy.m_death_timer >= kDeathSequenceTime) {
        for (GameObject* child : children) {
            if (DeathExplosionNumber(child->m_name) < 0) continue;
            if (AudioSource* audio = child->FindComponent<AudioSource>()) audio->StopAll();
            child->SetActive(false);
        }
        enemy.m_death_sequence_done = true;
    }

    // In every death step: no contacts, no field, no shields, marker, texts
    // or health bar (the frames shrink away step by step).
    if (ColliderHolder* holder = unit->FindComponent<ColliderHolder>()) holder->m_active = false;
    SwitchDeathFields(controller, false);
    for (GameObject* child : children) {
        const std::string& name = child->m_name;
        if (name == kShieldPhase1 || name == kShieldPhase2 || name == "ui_selected") SetRenderVisible(child, false);
        if (Font* font = child->FindComponent<Font>()) font->m_text.clear();
        if (name == "ui_hp_frame_filled")
            if (Transform* bar = child->FindComponent<Transform>()) bar->m_local_scale.x = 0.0f;
        if (name == "ui_hp_frame" || name == "ui_hp_frame_empty") ScaleLocalTransform(child, 1.0f / kDeathFrameShrink);
    }
}

}  // namespace

void Enemy::Update(float dt) {
    m_dt = dt;
    if (!m_initialized) Init();
    if (!m_alive) return;  // a dead unit does nothing more, ever

    GameObject* unit = m_owner;
    GameController* controller = CurrentController(unit);
    StepHitFlash(unit, m_flash_timer, dt);
    ShowDamageSparks(unit, m_env_state == "damaged");
    if (m_show_weapon_text) UpdateWeaponText();
    HideUnitTexts(unit, controller);
    if (WaitForSpawn(unit)) return;
    if (IsSelectionCircle(unit)) return;

    EnterBossPhase2(*this, controller);
    FadeInPhase2(*this, controller, dt);
    ShowSelectedBarrel(unit, m_selected_first_weapon);
    StepTurn(*this, controller, dt);

    if (m_health <= 0) {
        if (m_boss) {
            StepBossDeath(*this, controller, dt);
        } else {
            RunUnitDeath(unit);
            SwitchDeathFields(controller, false);
            m_alive = false;
        }
        return;
    }
    UpdateLivingUnit(unit, m_health, m_max_health,
                     HealthBarMeasures{m_hp_bar_full_width, m_hp_bar_full_scale, m_hp_bar_left});
}

}  // namespace VelkEngine
