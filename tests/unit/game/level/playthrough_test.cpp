// The shipped levels played to their end headless by a bot that sends what a
// player sends: while one of its units is being played (the controller
// selects it), the bot points the mouse at the nearest living enemy, drives
// the unit with the direction keys while a wall stands between them, and
// clicks the left button (pressed one step, released the next, as the input
// system dispatches a click). Every level must be won within a step budget;
// a bot that only ends its units' actions without firing must lose. Along the
// way the run fails on a soft lock (the turn phase stuck while every body
// rests), a NaN position, a missing-key complaint, or an exception.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/message.h"
#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "game/units/player.h"
#include "game/units/selectioncircle.h"
#include "gamefixture.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"
#include "testsupport.h"

using namespace VelkEngine;
namespace fs = std::filesystem;

namespace {


// Steps the bot may take to finish a level (60 steps a second of game time).
constexpr int kStepBudget = 60 * 60 * 8;
// Steps with an unchanged phase while every body rests that count as a soft lock.
constexpr int kRestingLockSteps = 60 * 20;
// Steps with an unchanged phase at all that count as a soft lock.
constexpr int kAnyLockSteps = 60 * 120;
// Radius a shot needs to pass a wall tile (half a tile plus a projectile's half width).
constexpr float kWallClearance = 30.0f + 12.0f;

enum class Plan { Win, Lose };

struct RunResult {
    bool ended = false;
    bool victory = false;
    int steps = 0;
    int shots = 0;
    int drives = 0;
    std::string failure;  // empty while nothing went wrong
};

class PlaythroughTest : public VelkTest::GameFixture, public ::testing::WithParamInterface<const char*> {
protected:

    static Vector3D Position(GameObject* object) { return object->GetComponent<Transform>()->m_world_pos; }

    // The nearest living enemy of unit, or null.
    GameObject* NearestEnemy(GameController& gc, GameObject* unit) const {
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

    // True when a wall tile stands within a shot's reach of the segment.
    bool WallBetween(GameController& gc, const Vector3D& from, const Vector3D& to) const {
        const float dx = to.x - from.x, dy = to.y - from.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        const int samples = static_cast<int>(length / 10.0f) + 1;
        // The first and last stretch belong to the units themselves.
        for (int i = 0; i <= samples; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(samples);
            if (t * length < 45.0f || (1.0f - t) * length < 45.0f) continue;
            const float x = from.x + dx * t, y = from.y + dy * t;
            for (GameObject* tile : gc.m_tile_objects) {
                const Vector3D p = Position(tile);
                if (std::fabs(p.x - x) < kWallClearance && std::fabs(p.y - y) < kWallClearance) return true;
            }
        }
        return false;
    }

    // The direction key (0 W, 1 S, 2 A, 3 D) that opens the line to target
    // soonest: the first whose step of two tiles clears it, else the one
    // along the larger gap toward the target.
    std::uint32_t DriveDirection(GameController& gc, const Vector3D& from, const Vector3D& target) const {
        const float kStepLength = 120.0f;
        const float offsets[4][2] = {{0, kStepLength}, {0, -kStepLength}, {-kStepLength, 0}, {kStepLength, 0}};
        // Sideways first: moving around a wall beats moving toward it.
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

    // The selected unit's name, place, velocity and move state, for a failure text.
    static std::string Describe(GameObject* unit) {
        if (!unit) return ", no unit selected";
        const Vector3D p = Position(unit);
        std::string text = ", selected " + unit->m_name + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
        if (unit->HasComponent<RigidBody>()) {
            const Vector3D v = unit->GetComponent<RigidBody>()->m_vel;
            text += " moving (" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
        }
        if (unit->HasComponent<Enemy>()) {
            const Enemy& e = *unit->GetComponent<Enemy>();
            text += " acted " + std::to_string(e.m_acted) + " move timer " + std::to_string(e.m_move_timer) +
                    " waypoint " + std::to_string(e.m_waypoint_index);
        }
        return text;
    }

    // Returns a failure text when any object's position is not a number.
    std::string CheckPositions() const {
        for (GameObject* object : factory->m_objects) {
            if (!object->HasComponent<Transform>()) continue;
            const Vector3D p = object->GetComponent<Transform>()->m_world_pos;
            if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z))
                return "NaN position of " + object->m_name + " at step " + std::to_string(steps);
        }
        return "";
    }

    // Plays the loaded level by plan until it ends, fails, or runs out of steps.
    RunResult Play(Plan plan) {
        RunResult result;
        GameController* gc = Controller();
        if (!gc) {
            result.failure = "no controller";
            return result;
        }
        std::uint32_t last_phase = gc->m_phase;
        int unchanged = 0, unchanged_resting = 0;
        bool button_down = false;
        int drove_this_turn = 0;
        GameObject* driven = nullptr;
        for (int step = 0; step < kStepBudget; ++step) {
            gc = Controller();
            if (!gc) {
                result.failure = "the controller vanished at step " + std::to_string(steps);
                return result;
            }
            if (gc->m_phase == PHASE_LEVEL_END) {
                result.ended = true;
                result.victory = gc->CheckVictory() && !gc->CheckDefeat();
                result.steps = step;
                return result;
            }
            // The bot's move for this step.
            GameObject* unit = gc->m_selected_unit;
            const bool playing = (gc->m_phase == PHASE_PLAYER_MOVES || gc->m_phase == PHASE_PLAYER_AIMS) && unit && unit->HasComponent<Player>() &&
                                 !SelectionCircleGrowing(unit) && gc->m_ui_screen == "ui_default";
            if (button_down) {
                Queue<MouseButton>(0u, false, MakeVector3D(0.0f, 0.0f, 1.0f));
                button_down = false;
            } else if (playing && plan == Plan::Lose) {
                Queue<KeyUp>(static_cast<std::uint64_t>('F'));
            } else if (playing) {
                if (unit != driven) driven = unit, drove_this_turn = 0;
                GameObject* target = NearestEnemy(*gc, unit);
                if (target) {
                    const Vector3D from = Position(unit), to = Position(target);
                    Vector3D camera = MakeVector3D(0.0f, 0.0f, 0.0f);
                    if (gc->m_camera) camera = Position(gc->m_camera);
                    SetMouseWorld(MakeVector3D(to.x - camera.x, to.y - camera.y, 1.0f));
                    Player* player = unit->GetComponent<Player>();
                    if (gc->m_phase == PHASE_PLAYER_MOVES && player->m_movement_curr > 0.05f && WallBetween(*gc, from, to)) {
                        Queue<PlayerDirectionKey>(DriveDirection(*gc, from, to), true);
                        ++drove_this_turn;
                        ++result.drives;
                    } else if (gc->AllBodiesAtRest() || drove_this_turn == 0) {
                        Queue<MouseButton>(0u, true, MakeVector3D(0.0f, 0.0f, 1.0f));
                        button_down = true;
                        ++result.shots;
                    }
                }
            }
            Step();

            // The checks after the step.
            const std::string bad = CheckPositions();
            if (!bad.empty()) {
                result.failure = bad;
                return result;
            }
            gc = Controller();
            if (gc && gc->m_phase != last_phase) {
                last_phase = gc->m_phase;
                unchanged = unchanged_resting = 0;
            } else if (gc) {
                ++unchanged;
                unchanged_resting = gc->AllBodiesAtRest() ? unchanged_resting + 1 : 0;
                if (unchanged_resting > kRestingLockSteps || unchanged > kAnyLockSteps) {
                    result.failure = "soft lock in phase " + std::to_string(last_phase) + " at step " +
                                     std::to_string(steps) + (unchanged_resting ? " (every body at rest)" : "") +
                                     Describe(gc->m_selected_unit);
                    return result;
                }
            }
            if (Output().find("Cant find Key") != std::string::npos) {
                result.failure = "a missing key at step " + std::to_string(steps);
                return result;
            }
            if (step % 600 == 0) ClearOutput();
        }
        result.steps = kStepBudget;
        return result;
    }
};

TEST_P(PlaythroughTest, BotAimingAtTheNearestEnemyWins) {
    LoadShippedLevel(GetParam());
    RunResult run;
    ASSERT_NO_THROW(run = Play(Plan::Win));
    EXPECT_EQ(run.failure, "");
    EXPECT_TRUE(run.ended) << "no level end within " << kStepBudget << " steps, " << run.shots << " shots";
    EXPECT_TRUE(run.victory) << run.shots << " shots";
    EXPECT_EQ(Output().find("Cant find Key"), std::string::npos);
    std::fprintf(stderr, "%s won in %d steps, %d clicks, %d drive steps\n", GetParam(), run.steps, run.shots, run.drives);
}

TEST_P(PlaythroughTest, BotThatNeverFiresLoses) {
    LoadShippedLevel(GetParam());
    RunResult run;
    ASSERT_NO_THROW(run = Play(Plan::Lose));
    EXPECT_EQ(run.failure, "");
    EXPECT_TRUE(run.ended) << "no level end within " << kStepBudget << " steps";
    EXPECT_FALSE(run.victory);
    GameController* gc = Controller();
    ASSERT_NE(gc, nullptr);
    EXPECT_TRUE(gc->CheckDefeat());
    std::fprintf(stderr, "%s lost in %d steps\n", GetParam(), run.steps);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, PlaythroughTest, ::testing::Values("Level01", "Level02", "Level03", "Level04"));

}  // namespace
