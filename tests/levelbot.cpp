#include "levelbot.h"

#include <cmath>

#include "core/gameobj.h"
#include "game/level/gamecontroller.h"
#include "game/units/enemy.h"
#include "game/units/player.h"
#include "game/units/selectioncircle.h"
#include "physics/transform.h"
#include "platform/inputsystem.h"
#include "ui/screennames.h"

namespace VelkTest {

using namespace VelkEngine;

namespace {

// Radius a shot needs to pass a wall tile (half a tile plus a projectile's half width).
constexpr float kWallClearance = 30.0f + 12.0f;
// The stretch of a line at either end that belongs to the units themselves.
constexpr float kUnitReach = 45.0f;
// A drive of two tiles, tried in each direction.
constexpr float kDriveLength = 120.0f;
// A dodge: direction keys held for this many steps (some two or three
// tiles), into a side with this much room before a wall.
constexpr int kDodgeKeys = 30;
constexpr float kDodgeRoom = 240.0f;

Vector3D Position(GameObject* object) { return object->GetComponent<Transform>()->m_world_pos; }

}  // namespace

bool LevelBot::Move(GameController& gc) {
    if (gc.m_phase == PHASE_LEVEL_END) return false;
    GameObject* unit = gc.m_selected_unit;
    const bool playing = (gc.m_phase == PHASE_PLAYER_MOVES || gc.m_phase == PHASE_PLAYER_AIMS) && unit &&
                         unit->HasComponent<Player>() && !SelectionCircleGrowing(unit) &&
                         gc.m_ui_screen == kScreenDefault;
    if (m_button_down) {
        m_send(std::make_unique<MouseButton>(0u, false, MakeVector3D(0.0f, 0.0f, 1.0f)));
        m_button_down = false;
        return true;
    }
    if (!playing) return true;
    if (m_plan == Plan::Lose) {
        m_send(std::make_unique<KeyUp>(static_cast<std::uint64_t>('F')));
        return true;
    }
    if (m_plan == Plan::DodgeOnly) return Dodge(gc, unit);
    if (unit != m_driven) m_driven = unit, m_drove_this_turn = 0;
    GameObject* target = NearestEnemy(gc, unit);
    if (!target) return true;
    const Vector3D from = Position(unit), to = Position(target);
    Vector3D camera = MakeVector3D(0.0f, 0.0f, 0.0f);
    if (gc.m_camera) camera = Position(gc.m_camera);
    SetMouseWorldOverride(MakeVector3D(to.x - camera.x, to.y - camera.y, 1.0f));
    Player* player = unit->GetComponent<Player>();
    if (gc.m_phase == PHASE_PLAYER_MOVES && player->m_movement_curr > 0.05f && WallBetween(gc, from, to)) {
        m_send(std::make_unique<PlayerDirectionKey>(DriveDirection(gc, from, to), true));
        ++m_drove_this_turn;
        ++drives;
    } else if (gc.AllBodiesAtRest() || m_drove_this_turn == 0) {
        m_send(std::make_unique<MouseButton>(0u, true, MakeVector3D(0.0f, 0.0f, 1.0f)));
        m_button_down = true;
        ++shots;
    }
    return true;
}

// Each action drives the unit a few tiles up or down (the other way from
// its last dodge, or away from a wall close on that side), and ends it with
// F once every body rests.
bool LevelBot::Dodge(GameController& gc, GameObject* unit) {
    if (unit != m_driven || gc.m_round != m_round) {
        m_driven = unit, m_round = gc.m_round, m_drove_this_turn = 0;
        m_dodge_up = !m_dodge_up;
        const Vector3D from = Position(unit);
        const Vector3D ahead = MakeVector3D(from.x, from.y + (m_dodge_up ? kDodgeRoom : -kDodgeRoom), from.z);
        if (WallBetween(gc, from, ahead)) m_dodge_up = !m_dodge_up;
    }
    Player* player = unit->GetComponent<Player>();
    if (gc.m_phase == PHASE_PLAYER_MOVES && player->m_movement_curr > 0.05f && m_drove_this_turn < kDodgeKeys) {
        m_send(std::make_unique<PlayerDirectionKey>(m_dodge_up ? 0u : 1u, true));
        ++m_drove_this_turn;
        ++drives;
    } else if (gc.AllBodiesAtRest()) {
        m_send(std::make_unique<KeyUp>(static_cast<std::uint64_t>('F')));
    }
    return true;
}

GameObject* LevelBot::NearestEnemy(GameController& gc, GameObject* unit) {
    GameObject* best = nullptr;
    float best_d2 = 0.0f;
    const Vector3D from = Position(unit);
    for (GameObject* enemy : gc.m_enemies) {
        Enemy* e = enemy->GetComponent<Enemy>();
        if (!e->m_alive || e->m_health <= 0) continue;
        const Vector3D to = Position(enemy);
        const float d2 = (to.x - from.x) * (to.x - from.x) + (to.y - from.y) * (to.y - from.y);
        if (!best || d2 < best_d2) best = enemy, best_d2 = d2;
    }
    return best;
}

bool LevelBot::WallBetween(GameController& gc, const Vector3D& from, const Vector3D& to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const int samples = static_cast<int>(length / 10.0f) + 1;
    for (int i = 0; i <= samples; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(samples);
        if (t * length < kUnitReach || (1.0f - t) * length < kUnitReach) continue;
        const float x = from.x + dx * t, y = from.y + dy * t;
        for (GameObject* tile : gc.m_tile_objects) {
            const Vector3D p = Position(tile);
            if (std::fabs(p.x - x) < kWallClearance && std::fabs(p.y - y) < kWallClearance) return true;
        }
    }
    return false;
}

// The first direction whose drive clears the line, sideways ones first
// (moving around a wall beats moving toward it); else the one along the
// larger gap toward the target.
std::uint32_t LevelBot::DriveDirection(GameController& gc, const Vector3D& from, const Vector3D& target) {
    const float offsets[4][2] = {{0, kDriveLength}, {0, -kDriveLength}, {-kDriveLength, 0}, {kDriveLength, 0}};
    const bool mostly_horizontal = std::fabs(target.x - from.x) >= std::fabs(target.y - from.y);
    const std::uint32_t order[4] = {mostly_horizontal ? 0u : 2u, mostly_horizontal ? 1u : 3u,
                                    mostly_horizontal ? 2u : 0u, mostly_horizontal ? 3u : 1u};
    for (std::uint32_t d : order) {
        const Vector3D moved = MakeVector3D(from.x + offsets[d][0], from.y + offsets[d][1], from.z);
        if (!WallBetween(gc, from, moved) && !WallBetween(gc, moved, target)) return d;
    }
    if (mostly_horizontal) return target.x < from.x ? 2u : 3u;
    return target.y > from.y ? 0u : 1u;
}

}  // namespace VelkTest
