// Enemy movement: one waypoint step at a time, inside, at and past the snap
// range, the patrol's reversal, the time limit, and patrols that cannot
// progress or are short enough for every push to reach the next point ending
// their move instead of stalling the enemy turn.
#include <gtest/gtest.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <utility>
#include <vector>

#include "core/jsonunserializer.h"
#include "game/units/aicomp.h"
#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "levelbot.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"
#include "testsupport.h"
#include "turntest.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

class AICompTest : public TurnFixture {
protected:
    // A level with one patrolling enemy "E" at the origin (its Enemy member
    // as given) and a player unit far away.
    void LoadPatrol(const std::string& member, const std::vector<std::string>& components = {"Transform", "RigidBody",
                                                                                             "Enemy", "AIComp"}) {
        const ObjectBuilder patrol = ObjectRecord(
            "E", components,
            R"("Transform": {"m_pos": [0, 0, 1], "m_world_pos": [0, 0, 1]}, "Enemy": )" + member);
        LoadLevel(LevelOf({BareUnit("P", "Player", "", -900.0f, 0.0f), patrol}));
        enemy = Get<Enemy>("E");
        ai = Get<AIComp>("E");
        ai->m_dt = 1.0f / 60.0f;
        log->Clear();
    }
    // Places E at p (world) with a velocity, then runs one movement step.
    void MoveFrom(const Vector3D& p) {
        Transform* t = Get<Transform>("E");
        t->m_world_pos = p;
        if (Find("E")->HasComponent<RigidBody>()) Get<RigidBody>("E")->m_vel = MakeVector3D(5.0f, 5.0f, 0.0f);
        ai->MoveToNextWaypoint();
    }
    std::vector<AddForceToObject> Forces() { return log->ForcesOn(Find("E")->m_index); }

    Enemy* enemy = nullptr;
    AIComp* ai = nullptr;
};

const char* const kThreePoints =
    R"({"m_waypoints": [[100, 0, 1], [200, 0, 1], [300, 0, 1]], "m_snap_range": 10.0, "m_move_limit": 0.001,
        "m_move_speed": 1000.0})";

// Distance to the current point against the snap range (strict).
TEST_F(AICompTest, SnapRangeDecidesBetweenArrivingAndDriving) {
    struct Case {
        const char* name;
        float x;  // the unit's x; the point is at 100
        bool reached;
    } cases[] = {
        {"inside", 95.0f, true},
        {"exactly at the range", 90.0f, false},
        {"past the range", 50.0f, false},
    };
    for (const Case& c : cases) {
        LoadPatrol(kThreePoints);
        MoveFrom(MakeVector3D(c.x, 0.0f, 1.0f));
        const auto forces = Forces();
        if (c.reached) {
            EXPECT_TRUE(forces.empty()) << c.name;
            EXPECT_EQ(enemy->m_waypoint_index, 1u) << c.name;
            EXPECT_EQ(Get<RigidBody>("E")->m_vel.x, 0.0f) << c.name;
            EXPECT_EQ(Get<Transform>("E")->m_world_pos.x, 100.0f) << c.name;
            EXPECT_EQ(enemy->m_move_timer, 0.0f) << c.name;
        } else {
            ASSERT_EQ(forces.size(), 1u) << c.name;
            EXPECT_EQ(forces[0].m_direction.x, 1.0f) << c.name;
            EXPECT_EQ(forces[0].m_magnitude, 100000.0f) << c.name;
            EXPECT_EQ(forces[0].m_lifetime, 1.0f) << c.name;
            EXPECT_EQ(enemy->m_waypoint_index, 0u) << c.name;
            EXPECT_EQ(enemy->m_move_timer, 1.0f / 60.0f) << c.name;
        }
        EXPECT_FALSE(enemy->m_acted) << c.name;
    }
}

// One push per move with the default limit: the next call finds the driving
// time spent and ends the move, stopping the unit.
TEST_F(AICompTest, DrivingTimeEndsTheMove) {
    LoadPatrol(kThreePoints);
    MoveFrom(MakeVector3D(0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(enemy->m_acted);
    MoveFrom(MakeVector3D(20.0f, 0.0f, 1.0f));
    EXPECT_TRUE(enemy->m_acted);
    EXPECT_EQ(Forces().size(), 1u);
    EXPECT_EQ(enemy->m_move_timer, 0.0f);
    EXPECT_EQ(Get<RigidBody>("E")->m_vel.x, 0.0f);
}

TEST_F(AICompTest, ZeroLimitEndsTheMoveAtTheFirstCall) {
    for (float x : {0.0f, 95.0f}) {  // driving, then already at the point
        LoadPatrol(R"({"m_waypoints": [[100, 0, 1], [200, 0, 1]], "m_move_limit": 0.0})");
        MoveFrom(MakeVector3D(x, 0.0f, 1.0f));
        EXPECT_TRUE(enemy->m_acted) << x;
        EXPECT_TRUE(Forces().empty()) << x;
    }
}

// After the last point the list is reversed: the same point is found reached
// at once, and the unit drives on toward the one before it.
TEST_F(AICompTest, PatrolTurnsAroundAtItsEnd) {
    LoadPatrol(kThreePoints);
    enemy->m_waypoint_index = 2;
    MoveFrom(MakeVector3D(300.0f, 0.0f, 1.0f));
    EXPECT_EQ(enemy->m_waypoints[0].x, 300.0f);
    EXPECT_EQ(enemy->m_waypoints[2].x, 100.0f);
    EXPECT_EQ(enemy->m_waypoint_index, 0u);
    MoveFrom(MakeVector3D(300.0f, 0.0f, 1.0f));
    EXPECT_EQ(enemy->m_waypoint_index, 1u);
    EXPECT_TRUE(Forces().empty());
    MoveFrom(MakeVector3D(300.0f, 0.0f, 1.0f));
    ASSERT_EQ(Forces().size(), 1u);
    EXPECT_EQ(Forces()[0].m_direction.x, -1.0f);
    EXPECT_FALSE(enemy->m_acted);
}

// A patrol of one point drives to it while it is out of reach, and ends its
// move once it stands on it, with nothing left to drive to.
TEST_F(AICompTest, OneWaypointPatrolDrivesToItsPoint) {
    LoadPatrol(R"({"m_waypoints": [[300, 0, 1]], "m_snap_range": 10.0, "m_move_limit": 0.001,
                   "m_move_speed": 1000.0})");
    MoveFrom(MakeVector3D(0.0f, 0.0f, 1.0f));
    ASSERT_EQ(Forces().size(), 1u);
    EXPECT_EQ(Forces()[0].m_magnitude, 100000.0f);
    EXPECT_EQ(Forces()[0].m_direction.x, 1.0f);
    EXPECT_FALSE(enemy->m_acted);
    MoveFrom(MakeVector3D(150.0f, 0.0f, 1.0f));  // the push's driving time is spent
    EXPECT_TRUE(enemy->m_acted);

    // A later turn, standing on the point: reached, then the move ends.
    enemy->m_acted = false;
    int calls = 0;
    while (!enemy->m_acted && calls < 10) {
        MoveFrom(MakeVector3D(296.0f, 0.0f, 1.0f));
        ++calls;
    }
    EXPECT_TRUE(enemy->m_acted);
    EXPECT_LE(calls, 2);
    EXPECT_EQ(Forces().size(), 1u);  // still only the first push
}

// Patrols that could never end their move end it within a few calls.
TEST_F(AICompTest, PatrolThatCannotProgressEndsItsMove) {
    struct Case {
        const char* name;
        const char* member;
        std::vector<std::string> components;
    } cases[] = {
        {"no waypoints", R"({"m_waypoints": []})", {"Transform", "RigidBody", "Enemy", "AIComp"}},
        {"one waypoint", R"({"m_waypoints": [[0, 0, 1]]})", {"Transform", "RigidBody", "Enemy", "AIComp"}},
        {"no body", R"({"m_waypoints": [[100, 0, 1], [200, 0, 1]]})", {"Transform", "Enemy", "AIComp"}},
        {"points within reach", R"({"m_waypoints": [[0, 0, 1], [3, 0, 1], [6, 0, 1]], "m_move_limit": 5.0})",
         {"Transform", "RigidBody", "Enemy", "AIComp"}},
    };
    for (const Case& c : cases) {
        LoadPatrol(c.member, c.components);
        int calls = 0;
        while (!enemy->m_acted && calls < 20) {
            MoveFrom(MakeVector3D(3.0f, 0.0f, 1.0f));
            ++calls;
        }
        EXPECT_TRUE(enemy->m_acted) << c.name;
        EXPECT_LE(calls, 6) << c.name;
        EXPECT_TRUE(Forces().empty()) << c.name;
    }
}

// In the turn: a patroller moves once per rest step until its move is over,
// then the turn goes on to its aim.
TEST_F(AICompTest, EnemyTurnWaitsForThePatrolAndGoesOn) {
    LoadPatrol(R"({"m_waypoints": [[400, 0, 1], [800, 0, 1]], "m_move_speed": 0.01})");  // too gentle to hold the rest test
    GameController* gc = Controller();
    ASSERT_TRUE(StepUntil([&] { return Count("Enemy Aim") == 1; }, 120));
    EXPECT_EQ(Forces().size(), 1u);
    EXPECT_TRUE(enemy->m_acted);
    EXPECT_TRUE(StepUntil([&] { return gc->m_phase == PHASE_PLAYER_MOVES; }, 120));
}

// Level02 with its first enemy's patrol as shipped or replaced by a short
// one drawn from the enemy's shipped start, played by a bot that only ends
// its units' actions: every enemy turn must end and hand the turn to the
// players, three times over, within a minute of game time each. The short
// patrols have points farther apart than the snap range that one push
// carries the unit past.
TEST_F(AICompTest, EveryPatrolEndsItsMoveAndTheEnemyTurnEnds) {
    using Patrol = std::vector<std::pair<float, float>>;  // offsets from the enemy's start
    struct Case {
        const char* name;
        Patrol patrol;
    } cases[] = {
        {"as shipped", {}},
        {"120 units up", {{0, 0}, {0, 120}}},
        {"120 units across", {{0, 0}, {-120, 0}}},
        {"90 units", {{0, 0}, {-90, 0}}},
        {"three points 100 apart", {{0, 0}, {-100, 0}, {-200, 0}}},
    };
    constexpr int kTurns = 3;
    constexpr int kStepsPerTurn = 60 * 60;
    ASSERT_NO_FATAL_FAILURE(UseShippedContent());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document doc;
        std::string error;
        ASSERT_TRUE(ParseJsonText(ReadFile(dir + "/Level Editor/Levels/Level02/Entity/Units.json"), doc, error))
            << error;
        bool found = false;
        for (JsonValue& unit : doc["GameObjFactory"][0]["Childs"].GetArray()) {
            if (std::string(unit["name"].GetString()) != "Enemy1") continue;
            found = true;
            if (c.patrol.empty()) continue;
            const JsonValue& start = unit["Transform"]["m_pos"];
            JsonValue& points = unit["Enemy"]["m_waypoints"];
            points.SetArray();
            for (const auto& [dx, dy] : c.patrol) {
                JsonValue point(rapidjson::kArrayType);
                point.PushBack(start[0].GetFloat() + dx, doc.GetAllocator())
                    .PushBack(start[1].GetFloat() + dy, doc.GetAllocator())
                    .PushBack(1.0f, doc.GetAllocator());
                points.PushBack(point, doc.GetAllocator());
            }
        }
        ASSERT_TRUE(found) << "Level02 has no Enemy1";
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        doc.Accept(writer);
        LoadLevel(text.GetString());
        ASSERT_TRUE(Find("Enemy1")->HasComponent<AIComp>());
        ClearOutput();

        // The turn machine prints "Enemy Turn End" once per enemy turn (and
        // "Player Turn Begin" once per player unit).
        LevelBot bot(LevelBot::Plan::Lose, [this](std::unique_ptr<Message> m) { QueueMessage(std::move(m)); });
        int ended = 0;
        for (int step = 0; step < kTurns * kStepsPerTurn && ended < kTurns; ++step) {
            if (!bot.Move(*Controller())) break;
            Step();
            ended = Count("Enemy Turn End");
        }
        const Enemy& e = *Get<Enemy>("Enemy1");
        EXPECT_EQ(ended, kTurns) << "phase " << Controller()->m_phase << ", Enemy1 acted " << e.m_acted
                                 << ", waypoint " << e.m_waypoint_index << ", move timer " << e.m_move_timer;
    }
}

}  // namespace
}  // namespace VelkTest
