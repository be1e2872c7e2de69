// The shipped levels played to their end headless by the level bot (see
// levelbot.h), which sends what a player sends. Every level must be won
// within a step budget by the bot that aims at the nearest enemy; a bot that
// only ends its units' actions without firing must lose. Along the way the
// run fails on a soft lock (the turn phase stuck while every body rests), a
// NaN position, a missing-key complaint, or an exception.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/message.h"
#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "gamefixture.h"
#include "levelbot.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"
#include "testsupport.h"

using namespace VelkEngine;
namespace fs = std::filesystem;

namespace {

using VelkTest::LevelBot;

// Steps the bot may take to finish a level (60 steps a second of game time).
constexpr int kStepBudget = 60 * 60 * 8;
// Steps with an unchanged phase while every body rests that count as a soft lock.
constexpr int kRestingLockSteps = 60 * 20;
// Steps with an unchanged phase at all that count as a soft lock.
constexpr int kAnyLockSteps = 60 * 120;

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
    RunResult Play(LevelBot::Plan plan) {
        RunResult result;
        GameController* gc = Controller();
        if (!gc) {
            result.failure = "no controller";
            return result;
        }
        LevelBot bot(plan, [this](std::unique_ptr<Message> message) { QueueMessage(std::move(message)); });
        std::uint32_t last_phase = gc->m_phase;
        int unchanged = 0, unchanged_resting = 0;
        for (int step = 0; step < kStepBudget; ++step) {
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
        result.shots = bot.shots;
        result.drives = bot.drives;
        return result;
    }
};

TEST_P(PlaythroughTest, BotAimingAtTheNearestEnemyWins) {
    LoadShippedLevel(GetParam());
    RunResult run;
    ASSERT_NO_THROW(run = Play(LevelBot::Plan::Win));
    EXPECT_EQ(run.failure, "");
    EXPECT_TRUE(run.ended) << "no level end within " << kStepBudget << " steps, " << run.shots << " shots";
    EXPECT_TRUE(run.victory) << run.shots << " shots";
    EXPECT_EQ(Output().find("Cant find Key"), std::string::npos);
    std::fprintf(stderr, "%s won in %d steps, %d clicks, %d drive steps\n", GetParam(), run.steps, run.shots, run.drives);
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
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, PlaythroughTest, ::testing::Values("Level01", "Level02", "Level03", "Level04"));

}  // namespace
