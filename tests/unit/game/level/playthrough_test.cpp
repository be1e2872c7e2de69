// The shipped levels played to their end headless by the level bot (see
// levelbot.h), which sends what a player sends. Every level must be won
// within a step budget by the bot that aims at the nearest enemy; a bot that
// only ends its units' actions without firing must lose, and so must one
// that dodges but never fires. Along the way the run fails on a soft lock
// (the turn phase stuck while every body rests), a NaN position, a
// missing-key complaint, or an exception. The runs also keep the enemies'
// record: how many of their shots had an open line to the unit they aimed
// at, and how much health their shots took from players and from enemies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/message.h"
#include "core/random.h"
#include "game/environment/environmentdestructible.h"
#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "game/units/player.h"
#include "gamefixture.h"
#include "levelbot.h"
#include "physics/colliderholder.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"
#include "testsupport.h"

using namespace VelkEngine;
namespace fs = std::filesystem;

namespace {

using VelkTest::LevelBot;

// Steps the bot may take to finish a level (60 steps a second of game time).
constexpr int kStepBudget = 60 * 60 * 8;
// Steps a dodging bot plays at the most: enough for some fifty enemy shots.
constexpr int kDodgeBudget = 60 * 60 * 3;
// Steps with an unchanged phase while every body rests that count as a soft lock.
constexpr int kRestingLockSteps = 60 * 20;
// Steps with an unchanged phase at all that count as a soft lock.
constexpr int kAnyLockSteps = 60 * 120;

// What the enemies' shots did in a run.
struct EnemyFire {
    int shots = 0;               // enemy actions that fired
    int open = 0;                // ... with no wall or solid piece on the line to their target
    int damage_to_players = 0;   // health players lost while an enemy shot flew
    int damage_to_enemies = 0;   // health enemies lost while an enemy shot flew
};

struct RunResult {
    bool ended = false;
    bool victory = false;
    int steps = 0;
    int shots = 0;
    int drives = 0;
    EnemyFire enemy_fire;
    std::string failure;  // empty while nothing went wrong
};

// The reach of a shot's half width past a piece's box.
constexpr float kShotHalfWidth = 12.0f;
// The stretch of a line at either end that belongs to the units themselves.
constexpr float kUnitReach = 45.0f;

class PlaythroughTest : public VelkTest::GameFixture, public ::testing::WithParamInterface<const char*> {
protected:
    static Vector3D Position(GameObject* object) { return object->GetComponent<Transform>()->m_world_pos; }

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

    // True when no wall and no solid piece (a crate, a barrier: a root body
    // that is no unit) stands on the line between two units.
    bool OpenLine(GameController& gc, const Vector3D& from, const Vector3D& to) const {
        if (LevelBot::WallBetween(gc, from, to)) return false;
        const float dx = to.x - from.x, dy = to.y - from.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        for (GameObject* object : factory->m_objects) {
            if (!object->m_active || object->m_parent || !object->HasComponent<ColliderHolder>()) continue;
            const bool crate = object->HasComponent<EnvironmentDestructible>();
            const bool body = object->HasComponent<RigidBody>() && !object->HasComponent<Player>() &&
                              !object->HasComponent<Enemy>();
            const ColliderHolder* holder = object->GetComponent<ColliderHolder>();
            if ((!crate && !body) || !holder->m_active || !holder->m_collider) continue;
            const Vector3D lo = holder->m_collider->m_aabb_min, hi = holder->m_collider->m_aabb_max;
            for (float d = kUnitReach; d < length - kUnitReach; d += 10.0f) {
                const float x = from.x + dx * d / length, y = from.y + dy * d / length;
                if (x > lo.x - kShotHalfWidth && x < hi.x + kShotHalfWidth && y > lo.y - kShotHalfWidth &&
                    y < hi.y + kShotHalfWidth)
                    return false;
            }
        }
        return true;
    }

    // True while a shot of an enemy flies.
    static bool EnemyShotFlies(GameController& gc) {
        for (GameObject* enemy : gc.m_enemies)
            for (GameObject* child : enemy->m_children)
                if (child->m_active && child->HasComponent<RigidBody>()) return true;
        return false;
    }

    // Health of every player unit, then of every enemy.
    static std::vector<int> Healths(GameController& gc) {
        std::vector<int> out;
        for (GameObject* p : gc.m_players) out.push_back(p->GetComponent<Player>()->m_health);
        for (GameObject* e : gc.m_enemies) out.push_back(e->GetComponent<Enemy>()->m_health);
        return out;
    }

    // Adds one step's enemy fire to fire: the actions that fired in it (with
    // their line to the target) and the health lost while an enemy shot flew.
    void CountEnemyFire(GameController& gc, const std::vector<bool>& fired_before, bool flew_before,
                        const std::vector<int>& health_before, EnemyFire& fire) const {
        for (std::size_t i = 0; i < gc.m_enemies.size(); ++i) {
            const Enemy& e = *gc.m_enemies[i]->GetComponent<Enemy>();
            if (!e.m_fired || fired_before[i] || !e.m_target) continue;
            ++fire.shots;
            fire.open += OpenLine(gc, Position(gc.m_enemies[i]), Position(e.m_target)) ? 1 : 0;
        }
        if (!flew_before && !EnemyShotFlies(gc)) return;
        const std::vector<int> health = Healths(gc);
        for (std::size_t i = 0; i < health.size(); ++i) {
            const int lost = std::max(0, health_before[i] - std::max(health[i], 0));
            (i < gc.m_players.size() ? fire.damage_to_players : fire.damage_to_enemies) += lost;
        }
    }

    // Plays the loaded level by plan until it ends, fails, or runs out of its budget of steps.
    RunResult Play(LevelBot::Plan plan, int budget = kStepBudget) {
        RunResult result;
        GameController* gc = Controller();
        if (!gc) {
            result.failure = "no controller";
            return result;
        }
        LevelBot bot(plan, [this](std::unique_ptr<Message> message) { QueueMessage(std::move(message)); });
        std::uint32_t last_phase = gc->m_phase;
        int unchanged = 0, unchanged_resting = 0;
        for (int step = 0; step < budget; ++step) {
            gc = Controller();
            if (!gc) {
                result.failure = "the controller vanished at step " + std::to_string(steps);
                return result;
            }
            if (!bot.Move(*gc)) {
                result.ended = true;
                result.victory = gc->CheckVictory() && !gc->CheckDefeat();
                result.steps = step;
                result.shots = bot.shots;
                result.drives = bot.drives;
                return result;
            }
            std::vector<bool> fired_before;
            for (GameObject* e : gc->m_enemies) fired_before.push_back(e->GetComponent<Enemy>()->m_fired);
            const bool flew_before = EnemyShotFlies(*gc);
            const std::vector<int> health_before = Healths(*gc);
            Step();
            if (GameController* after = Controller(); after == gc)
                CountEnemyFire(*gc, fired_before, flew_before, health_before, result.enemy_fire);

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
        result.steps = budget;
        result.shots = bot.shots;
        result.drives = bot.drives;
        return result;
    }
};

// One line of a run's enemy record, for the test log.
void PrintEnemyFire(const char* level, const char* plan, const RunResult& run) {
    const EnemyFire& f = run.enemy_fire;
    std::fprintf(stderr,
                 "%s, %s: %s in %d steps, %d drive steps; enemy shots %d, open lines %d, damage to players %d, "
                 "to enemies %d\n",
                 level, plan, run.victory ? "won" : run.ended ? "lost" : "no end", run.steps, run.drives, f.shots,
                 f.open, f.damage_to_players, f.damage_to_enemies);
}

TEST_P(PlaythroughTest, BotAimingAtTheNearestEnemyWins) {
    LoadShippedLevel(GetParam());
    RunResult run;
    ASSERT_NO_THROW(run = Play(LevelBot::Plan::Win));
    EXPECT_EQ(run.failure, "");
    EXPECT_TRUE(run.ended) << "no level end within " << kStepBudget << " steps, " << run.shots << " shots";
    EXPECT_TRUE(run.victory) << run.shots << " shots";
    EXPECT_EQ(Output().find("Cant find Key"), std::string::npos);
    std::fprintf(stderr, "%s won in %d steps, %d clicks, %d drive steps\n", GetParam(), run.steps, run.shots, run.drives);
    PrintEnemyFire(GetParam(), "aiming bot", run);
}

TEST_P(PlaythroughTest, BotThatNeverFiresLoses) {
    LoadShippedLevel(GetParam());
    RunResult run;
    ASSERT_NO_THROW(run = Play(LevelBot::Plan::Lose));
    EXPECT_EQ(run.failure, "");
    EXPECT_TRUE(run.ended) << "no level end within " << kStepBudget << " steps";
    EXPECT_FALSE(run.victory);
    GameController* gc = Controller();
    ASSERT_NE(gc, nullptr);
    EXPECT_TRUE(gc->CheckDefeat());
    std::fprintf(stderr, "%s lost in %d steps\n", GetParam(), run.steps);
    PrintEnemyFire(GetParam(), "idle bot", run);
}

// The enemies fight fairly. A player who dodges every shot's aim (each unit
// drives a few tiles up or down in every action) but never fires does not
// win: the enemies do not beat themselves (the run ends in a defeat, or the
// dodging outlasts its three minutes of play). Over runs with three seeds, at least
// three in four enemy shots have an open line to the unit they aim at (the
// target is drawn at random, so the layout decides that, and where the
// dodging took the units: behind a wall now and then), and the enemies'
// shots take at most a fifth as much from the enemies as from the players.
TEST_P(PlaythroughTest, BotThatOnlyDodgesDoesNotWinAndEnemiesFireOnOpenLines) {
    EnemyFire all;
    for (unsigned seed : {kSeed, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        if (seed != kSeed) {
            TearDown();
            SetUp();
        }
        LoadShippedLevel(GetParam());
        VelkEngine::srand(seed);
        RunResult run;
        ASSERT_NO_THROW(run = Play(LevelBot::Plan::DodgeOnly, kDodgeBudget));
        EXPECT_EQ(run.failure, "");
        EXPECT_FALSE(run.victory);  // a defeat, or the dodging outlasted the budget
        EXPECT_GT(run.drives, 0);
        PrintEnemyFire(GetParam(), "dodging bot", run);
        all.shots += run.enemy_fire.shots;
        all.open += run.enemy_fire.open;
        all.damage_to_players += run.enemy_fire.damage_to_players;
        all.damage_to_enemies += run.enemy_fire.damage_to_enemies;
    }
    ASSERT_GT(all.shots, 10);
    EXPECT_GE(all.open * 4, all.shots * 3) << all.open << " of " << all.shots << " enemy shots had an open line";
    EXPECT_GT(all.damage_to_players, 0);
    EXPECT_LE(all.damage_to_enemies * 5, all.damage_to_players)
        << "the enemies took " << all.damage_to_enemies << " from their own shots, the players "
        << all.damage_to_players;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, PlaythroughTest, ::testing::Values("Level01", "Level02", "Level03", "Level04"));

}  // namespace
