// The turn state machine: GameController::Update referees a level once per
// logic step. It carries out restart and quit requests, numbers the living
// units, ends the level in victory or defeat, holds while the selected unit
// spawns, is being highlighted or (the boss) dies, and then runs one of ten
// phases that alternate an enemy turn and a player turn. Most phases wait
// until every body is at rest, so that one action settles before the next.
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "audio/audiosource.h"
#include "core/core.h"
#include "core/gameobj.h"
#include "core/gamestatemachine.h"
#include "core/random.h"
#include "core/message.h"
#include "game/gamestates.h"
#include "core/view.h"
#include "game/objectnames.h"
#include "game/units/aicomp.h"
#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "game/units/player.h"
#include "game/units/selectioncircle.h"
#include "game/units/unitsteps.h"
#include "game/units/unitweapon.h"
#include "graphics/camera.h"
#include "graphics/rendercomponents.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"
#include "platform/inputsystem.h"

namespace VelkEngine {

namespace {

// Light of the unit being selected and of the one it replaces.
constexpr float kSelectedLight = 1.5f;
constexpr float kUnselectedLight = 0.6666667f;
// An enemy faster than this in x or y while moving sounds its tracks.
constexpr float kTrackSoundSpeed = 10.0f;

// Prints one line of the turn flow.
void PrintLine(const char* text) { std::cout << text << std::endl; }

// The controller object's AudioSource, or null.
AudioSource* ControllerAudio(GameController& gc) {
    return gc.m_owner->FindComponent<AudioSource>();
}


// Selection steps of the unit chosen by phase 2 or 6. Returns false when the
// unit's standing damage took its last health: the phase then goes back to
// its turn check (0 for an enemy, 5 for a player unit) and the unit is not
// announced.
bool SelectUnit(GameController& gc, GameObject* unit) {
    // The unit selected before is dimmed and its circle switched off.
    if (GameObject* previous = gc.m_selected_unit) {
        if (Light* light = previous->FindComponent<Light>()) light->m_diffuseStr *= kUnselectedLight;
        if (GameObject* circle = FindSelectionCircle(previous, kSelectionCircle))
            SetUIElementName(circle, kSelectionCircleOff);
    }

    gc.m_selected_unit = unit;
    if (Light* light = unit->FindComponent<Light>()) light->m_diffuseStr *= kSelectedLight;

    // Standing damage: a unit selected in a damaging field loses a point.
    Player* player = FindComponent<Player>(unit);
    Enemy* enemy = player ? nullptr : FindComponent<Enemy>(unit);
    const std::string& ground = player ? player->m_env_state : enemy->m_env_state;
    if (ground == "damaged") {
        HitFlash(*unit);
        int& health = player ? player->m_health : enemy->m_health;
        health -= 1;
        if (health < 1) {
            gc.m_phase = player ? PHASE_PLAYER_TURN_CHECK : PHASE_ENEMY_TURN_CHECK;
            return false;
        }
    }

    SelectedUnit announce(unit->m_index);
    Core::BroadcastMessage(&announce);

    for (GameObject* child : std::vector<GameObject*>(unit->m_children))
        if (IsUIElementNamed(child, kSelectionCircleOff)) SetUIElementName(child, kSelectionCircle);

    if (Transform* transform = unit->FindComponent<Transform>()) gc.m_turn_start_pos = transform->m_world_pos;
    return true;
}

// Level end: stops the theme and the other jingle and requests this one.
void PlayEnding(GameController& gc, const char* stop, const char* play) {
    if (AudioSource* audio = ControllerAudio(gc)) {
        audio->Stop(gc.m_level_theme);
        audio->Stop(stop);
        audio->Play(play);
    }
    gc.m_phase = PHASE_LEVEL_END;
}

// True while the selected unit must not be played yet: it is spawning, its
// selection circle is still shrinking in, or it is the boss while its death
// sequence runs.
bool SelectionHeld(GameController& gc) {
    GameObject* unit = gc.m_selected_unit;
    if (!unit) return false;
    if (const StateC* state = unit->FindComponent<StateC>(); state && state->m_state == "spawn") return true;
    if (SelectionCircleGrowing(unit)) return true;
    if (Enemy* enemy = FindComponent<Enemy>(unit))
        if (enemy->m_boss && enemy->m_death_started && enemy->m_alive) return true;
    return false;
}

// The aiming line from the selected unit to the cursor, for one frame; its
// thickness follows the selected weapon's projectile. A unit without a
// Transform has none.
void DrawAimingLine(GameController& gc, Player& player) {
    GameObject* unit = gc.m_selected_unit;
    const Transform* placement = unit->FindComponent<Transform>();
    if (!placement) return;
    float width = 1.0f;
    if (GameObject* projectile = FirstChildNamed(unit, player.m_selected_first_weapon ? kWeapon0Projectile
                                                                                        : kWeapon1Projectile))
        if (Transform* transform = projectile->FindComponent<Transform>()) width = transform->m_world_scale.x;

    Vector3D end = GetMouseWorldPosition();
    if (Transform* transform = FindComponent<Transform>(gc.m_camera)) {
        const Vector3D camera = transform->m_world_pos;
        end += camera;
    }
    DebugLine line;
    line.start = placement->m_world_pos;
    line.end = end;
    line.width = width / 1.6f;
    line.red = line.green = line.blue = 255.0f;
    line.alpha = 0.25f;
    DrawLine draw(line);
    Core::BroadcastMessage(&draw);
}

// Enemy turn -----------------------------------------------------------------

void EndEnemyTurn(GameController& gc) {
    PrintLine("Enemy Turn End");
    gc.ResetEnemyTurn();
    gc.m_phase = PHASE_PLAYER_TURN_CHECK;
}

// Phase 0: begin or end the enemy turn.
void EnemyTurnCheck(GameController& gc) {
    if (!gc.AllBodiesAtRest()) return;
    if (gc.EnemyTurnDone()) {
        EndEnemyTurn(gc);
        return;
    }
    PrintLine("Enemy Turn Begin");
    gc.m_phase = PHASE_SELECT_ENEMY;
}

// Phase 1: the selected enemy fires along the aim of its previous action,
// once the boss's second shield has faded in.
void EnemyShoots(GameController& gc) {
    if (!gc.AllBodiesAtRest()) return;
    Enemy* enemy = FindComponent<Enemy>(gc.m_selected_unit);
    if (enemy && enemy->m_boss && enemy->m_phase2_fading && !enemy->m_phase2_faded) return;
    PrintLine("Enemy Shoot");
    if (enemy && !enemy->m_fired) enemy->Fire();
    gc.m_phase = PHASE_ENEMY_MOVES;
}

// Phase 2: select the next living enemy that has not acted. With none left
// (the last one died while the turn waited) the enemy turn ends.
void SelectEnemy(GameController& gc) {
    if (!gc.AllBodiesAtRest()) return;
    PrintLine("Enemy Unit Select");
    GameObject* chosen = nullptr;
    for (GameObject* unit : gc.m_enemies) {
        Enemy* enemy = FindComponent<Enemy>(unit);
        if (enemy && enemy->m_alive && !enemy->m_acted) {
            chosen = unit;
            break;
        }
    }
    if (!chosen) {
        EndEnemyTurn(gc);
        return;
    }
    if (!SelectUnit(gc, chosen)) return;
    gc.m_phase = gc.m_round != 0 ? PHASE_ENEMY_SHOOTS : PHASE_ENEMY_MOVES;
}

// Phase 3: the selected enemy moves (patrolling enemies step along their
// waypoints on every rest step until their move is over).
void EnemyMoves(GameController& gc) {
    Enemy* enemy = FindComponent<Enemy>(gc.m_selected_unit);
    if (!enemy) {
        gc.m_phase = PHASE_ENEMY_TURN_CHECK;
        return;
    }
    if (gc.AllBodiesAtRest()) {
        if (gc.EnemyTurnDone()) {
            EndEnemyTurn(gc);
            return;
        }
        AIComp* ai = gc.m_selected_unit->FindComponent<AIComp>();
        if (!enemy->m_alive || !ai)
            enemy->m_acted = true;  // a dead enemy has nothing left to do
        else
            ai->MoveToNextWaypoint();
        if (enemy->m_acted) gc.m_phase = PHASE_ENEMY_AIMS;
    }
    const RigidBody* body = gc.m_selected_unit->FindComponent<RigidBody>();
    if (!enemy->m_acted && body) {
        const Vector3D v = body->m_vel;
        if (std::fabs(v.x) > kTrackSoundSpeed || std::fabs(v.y) > kTrackSoundSpeed)
            if (AudioSource* audio = ControllerAudio(gc)) audio->Play("tank_move.ogg");
    }
}

// Phase 4: the selected enemy picks a living player unit at random and turns
// toward it during the player turn.
void EnemyAims(GameController& gc) {
    if (!gc.AllBodiesAtRest()) return;
    PrintLine("Enemy Aim");
    Enemy* enemy = FindComponent<Enemy>(gc.m_selected_unit);
    const std::vector<GameObject*> players = gc.m_players;
    bool any_alive = false;
    for (GameObject* unit : players)
        if (Player* player = FindComponent<Player>(unit)) any_alive = any_alive || player->m_alive;
    if (enemy && any_alive) {
        GameObject* target = nullptr;
        while (!target) {
            GameObject* drawn = players[static_cast<std::size_t>(VelkEngine::rand()) % players.size()];
            Player* player = FindComponent<Player>(drawn);
            if (player && player->m_alive) target = drawn;
        }
        enemy->m_target = target;
    }
    const Transform* from_placement = gc.m_selected_unit->FindComponent<Transform>();
    const Transform* to_placement = enemy ? FindComponent<Transform>(enemy->m_target) : nullptr;
    if (enemy && from_placement && to_placement) {
        const Vector3D from = from_placement->m_world_pos;
        const Vector3D to = to_placement->m_world_pos;
        enemy->m_turning = true;
        enemy->m_aim_angle = std::atan2(to.y - from.y, to.x - from.x) * kDegreesPerRadian - 90.0f;
    }
    gc.m_phase = PHASE_ENEMY_TURN_CHECK;
}

// Player turn ----------------------------------------------------------------

// Phase 5: begin or end the player turn.
void PlayerTurnCheck(GameController& gc) {
    if (!gc.AllBodiesAtRest()) return;
    for (GameObject* unit : gc.m_players) {
        Player* player = FindComponent<Player>(unit);
        if (player && player->m_alive && !player->m_acted) {
            PrintLine("Player Turn Begin");
            gc.m_phase = PHASE_SELECT_PLAYER;
            return;
        }
    }
    PrintLine("Player Turn End");
    for (GameObject* unit : gc.m_players) {
        Player* player = FindComponent<Player>(unit);
        if (player && player->m_alive) player->m_acted = false;
    }
    gc.m_round += 1;
    gc.m_phase = PHASE_ENEMY_TURN_CHECK;
}

// Phase 6: select the next living player unit that has not acted; with none
// left the player turn ends in phase 5.
void SelectPlayer(GameController& gc) {
    if (!gc.AllBodiesAtRest()) return;
    PrintLine("Player Unit Select");
    GameObject* chosen = nullptr;
    for (GameObject* unit : gc.m_players) {
        Player* player = FindComponent<Player>(unit);
        if (player && player->m_alive && !player->m_acted) {
            chosen = unit;
            break;
        }
    }
    if (!chosen) {
        gc.m_phase = gc.CheckDefeat() ? PHASE_LEVEL_END : PHASE_PLAYER_TURN_CHECK;
        return;
    }
    if (!SelectUnit(gc, chosen)) return;
    if (Player* player = chosen->FindComponent<Player>()) player->m_movement_curr = player->m_movement_limit;
    gc.m_phase = PHASE_PLAYER_MOVES;
}

// Turns the selected unit toward the cursor and draws its aiming line.
void Aim(GameController& gc, Player& player) {
    player.AimAt(gc.AimPoint());
    DrawAimingLine(gc, player);
}

// Phase 7: the selected unit aims and may drive; it counts as having acted
// once given control. Whether it still lives is asked last, after its aim.
void PlayerMoves(GameController& gc) {
    Player* player = FindComponent<Player>(gc.m_selected_unit);
    if (!player) {
        gc.m_phase = PHASE_PLAYER_TURN_CHECK;
        return;
    }
    Aim(gc, *player);
    if (g_log_player_move) {
        g_log_player_move = false;
        PrintLine("Player Move");
    }
    player->m_acted = true;
    if (player->m_movement_curr <= 0.0f) gc.m_phase = PHASE_PLAYER_AIMS;
    if (!player->m_alive) gc.m_phase = PHASE_PLAYER_TURN_CHECK;
}

// Phase 8: the movement budget is spent; a living unit only aims.
void PlayerAims(GameController& gc) {
    Player* player = FindComponent<Player>(gc.m_selected_unit);
    if (!player || !player->m_alive) {
        gc.m_phase = PHASE_PLAYER_TURN_CHECK;
        return;
    }
    Aim(gc, *player);
}

}  // namespace

// Outline:
//   1. First step: Init.
//   2. A restart or quit request becomes a game-state change; nothing of the
//      controller is touched after it.
//   3. Camera on, unit numbers, level end.
//   4. Holds on the selected unit.
//   5. The phase's action.
void GameController::Update(float dt) {
    (void)dt;
    if (!m_initialized) Init();

    if (m_restart_requested) {
        ChangeState(STATE_RELOAD, "");
        return;
    }
    if (m_quit_requested) {
        ChangeState(STATE_MAIN_MENU, "");
        g_menu_click_on_enter = false;
        return;
    }

    if (Camera* camera = FindComponent<Camera>(m_camera)) camera->m_active = true;
    UpdateUnitNumbers();

    if (CheckDefeat())
        PlayEnding(*this, "victory.ogg", "defeat.ogg");
    else if (CheckVictory())
        PlayEnding(*this, "defeat.ogg", "victory.ogg");

    if (SelectionHeld(*this)) return;

    switch (m_phase) {
        case PHASE_ENEMY_TURN_CHECK: EnemyTurnCheck(*this); break;
        case PHASE_ENEMY_SHOOTS: EnemyShoots(*this); break;
        case PHASE_SELECT_ENEMY: SelectEnemy(*this); break;
        case PHASE_ENEMY_MOVES: EnemyMoves(*this); break;
        case PHASE_ENEMY_AIMS: EnemyAims(*this); break;
        case PHASE_PLAYER_TURN_CHECK: PlayerTurnCheck(*this); break;
        case PHASE_SELECT_PLAYER: SelectPlayer(*this); break;
        case PHASE_PLAYER_MOVES: PlayerMoves(*this); break;
        case PHASE_PLAYER_AIMS: PlayerAims(*this); break;
        default: break;  // PHASE_LEVEL_END: the level is over
    }
}

void GameController::UpdateUnitNumbers() {
    int player_number = 1;
    int enemy_number = 1;
    auto number = [](GameObject* unit, int& counter) {
        for (GameObject* child : unit->m_children)
            if (child->m_name == kTurnFont)
                if (Font* font = child->FindComponent<Font>()) font->m_text = std::to_string(counter);
        counter += 1;
    };
    // Only texts are written: the children can be walked in place.
    for (GameObject* unit : m_owner->m_children) {
        if (!unit->m_active) continue;
        if (Player* player = FindComponent<Player>(unit))
            if (player->m_alive) number(unit, player_number);
        if (Enemy* enemy = FindComponent<Enemy>(unit))
            if (enemy->m_alive) number(unit, enemy_number);
    }
}

}  // namespace VelkEngine
