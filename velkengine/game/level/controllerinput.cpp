// Controller input: GameController::HandleMessage answers the level's
// queries (CurrGC, SelectedUnit) and the player's input: the left click fires
// the selected unit, W/S/A/D drive it within its movement budget, and the key
// releases pause, restart, debug-draw, end the unit's action, cheat, switch
// weapon and put the unit back. Restart and quit are requests that the next
// Update carries out, so no object is destroyed while a message is handled.
#include <iostream>
#include <string>
#include <vector>

#include "audio/audiosource.h"
#include "core/broadcastinvoke.h"
#include "core/core.h"
#include "core/gameobj.h"
#include "core/message.h"
#include "game/gamemessages.h"
#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "game/units/player.h"
#include "game/units/selectioncircle.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"
#include "platform/platformwindow.h"
#include "ui/screennames.h"

namespace VelkEngine {

namespace {

// Force lifetime of one driving step, on open and on rough ground, and the
// movement budget one step costs.
constexpr float kDriveLifetime = 0.1f;
constexpr float kSlowedDriveLifetime = 0.05f;
constexpr float kDriveCost = 0.016f;
// The cheat keys' health.
constexpr int kCheatHealth = 100;

void PlayClick(GameController& gc) {
    if (AudioSource* audio = gc.m_owner->FindComponent<AudioSource>()) audio->Play("button_click.ogg");
}

// The selected unit's Player, or null.
Player* SelectedPlayer(GameController& gc) {
    GameObject* unit = gc.m_selected_unit;
    return FindComponent<Player>(unit);
}

bool Controlling(const GameController& gc) { return gc.m_phase == PHASE_PLAYER_MOVES || gc.m_phase == PHASE_PLAYER_AIMS; }

// The selected unit's circle is still shrinking in: its input waits.
bool CircleGrowing(GameController& gc) { return gc.m_selected_unit && SelectionCircleGrowing(gc.m_selected_unit); }

// Left button held in phase 7 or 8 on the in-level screen: the unit fires
// at the aim point and its action is over. The phase leaves 7 and 8, so a
// held button fires once.
void HandleClick(GameController& gc, const MouseButton& click) {
    if (!Controlling(gc) || click.m_button != 0 || !click.m_pressed) return;
    if (CircleGrowing(gc)) return;
    if (gc.m_ui_screen != kScreenDefault) return;
    Player* player = SelectedPlayer(gc);
    if (!player) return;
    std::cout << "Player Shoot" << std::endl;
    player->Fire(gc.AimPoint());
    player->m_acted = true;
    gc.m_phase = PHASE_PLAYER_TURN_CHECK;
}

// A direction key held (or just released) in phase 7 on the in-level
// screen: one timed force on the unit and one step of its budget. The budget
// is tested by the turn machine, so the last step may take it below 0.
void HandleDirection(GameController& gc, const PlayerDirectionKey& key) {
    if (!gc.m_selected_unit || gc.m_phase != PHASE_PLAYER_MOVES || CircleGrowing(gc)) return;
    if (gc.m_ui_screen != kScreenDefault) return;
    Player* player = SelectedPlayer(gc);
    if (!player || key.m_direction > 3) return;
    static const Vector3D kDirections[4] = {
        MakeVector3D(0.0f, 1.0f, 0.0f), MakeVector3D(0.0f, -1.0f, 0.0f),
        MakeVector3D(-1.0f, 0.0f, 0.0f), MakeVector3D(1.0f, 0.0f, 0.0f)};
    const float lifetime = player->m_env_state == "slowed" ? kSlowedDriveLifetime : kDriveLifetime;
    AddForceToObject force(gc.m_selected_unit->m_index, kDirections[key.m_direction], player->m_movement_mag,
                           lifetime);
    Core::BroadcastMessage(&force);
    if (AudioSource* audio = gc.m_owner->FindComponent<AudioSource>()) audio->Play("tank_move.ogg");
    player->m_movement_curr -= kDriveCost;
}

// Esc: the in-level screen pauses on the pause screen; any other screen
// returns to play. Either way the core's paused flag flips.
void TogglePause(GameController& gc) {
    if (gc.m_ui_screen == kScreenDefault) {
        PlayClick(gc);
        gc.m_ui_screen = kScreenPause;
    } else {
        gc.m_ui_screen = kScreenDefault;
    }
    if (g_core) g_core->m_paused = !g_core->m_paused;
}

// R: the selected unit goes back where its action began, with a full budget
// and no velocity, and may drive again.
void PutBack(GameController& gc) {
    GameObject* unit = gc.m_selected_unit;
    if (!unit) return;
    if (Transform* transform = unit->FindComponent<Transform>()) {
        transform->SetWorldPosition(gc.m_turn_start_pos);
        transform->m_prev_pos = transform->m_local_pos;
    }
    if (Player* player = SelectedPlayer(gc)) player->m_movement_curr = player->m_movement_limit;
    if (RigidBody* body = unit->FindComponent<RigidBody>()) {
        body->m_vel = MakeVector3D(0.0f, 0.0f, 0.0f);
        body->m_prev_vel = MakeVector3D(0.0f, 0.0f, 0.0f);
    }
    gc.m_phase = PHASE_PLAYER_MOVES;
}

void HandleKeyUp(GameController& gc, const KeyUp& key) {
    switch (key.m_key) {
        case Platform::KEY_ESCAPE:
            TogglePause(gc);
            break;
        case Platform::KEY_SPACE:
            gc.RestartLevel();
            break;
        case Platform::KEY_B:
            gc.m_debug = !gc.m_debug;
            BroadcastInvoke("SetDebug", gc.m_debug);
            break;
        case Platform::KEY_F:
            // Ends the unit's action; only while a player unit is being played,
            // so it can never skip the enemies' turn.
            if (Controlling(gc))
                if (Player* player = SelectedPlayer(gc)) {
                    player->m_acted = true;
                    gc.m_phase = PHASE_PLAYER_TURN_CHECK;
                }
            PlayClick(gc);
            break;
        case Platform::KEY_G:
            for (GameObject* unit : std::vector<GameObject*>(gc.m_players))
                if (Player* player = unit->FindComponent<Player>()) {
                    player->m_health = kCheatHealth;
                    player->m_max_health = kCheatHealth;
                }
            break;
        case Platform::KEY_H:
            for (GameObject* unit : std::vector<GameObject*>(gc.m_enemies))
                if (Enemy* enemy = unit->FindComponent<Enemy>()) enemy->m_health = 0;
            break;
        case Platform::KEY_Q:
            if (!Controlling(gc)) break;
            if (Player* player = SelectedPlayer(gc)) {
                player->m_selected_first_weapon = !player->m_selected_first_weapon;
                player->ShowWeaponFloat();
                PlayClick(gc);
            }
            break;
        case Platform::KEY_R:
            if (Controlling(gc)) PutBack(gc);
            break;
        default:
            break;
    }
}

}  // namespace

void GameController::HandleMessage(Message* message) {
    if (AnswerQuery(message)) return;
    if (auto* click = MessageAs<MouseButton>(message)) {
        HandleClick(*this, *click);
    } else if (auto* key = MessageAs<PlayerDirectionKey>(message)) {
        HandleDirection(*this, *key);
    } else if (auto* release = MessageAs<KeyUp>(message)) {
        HandleKeyUp(*this, *release);
    } else if (auto* focus = MessageAs<GameLoseFocus>(message)) {
        if (focus->m_lost) {
            m_ui_screen = kScreenPause;
            if (g_core) g_core->m_paused = true;
        }
    }
}

void GameController::RestartLevel() {
    if (AudioSource* audio = m_owner->FindComponent<AudioSource>()) audio->StopAll();
    m_restart_requested = true;
}

void GameController::QuitToMainMenu() {
    if (AudioSource* audio = m_owner->FindComponent<AudioSource>()) audio->StopAll();
    m_quit_requested = true;
    if (g_core) g_core->m_paused = false;
}

}  // namespace VelkEngine
