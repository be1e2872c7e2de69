// The waypoint follower: pushing toward the next point, snapping, pausing,
// walking the path back, drawing, and a bad index from a file.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>

#include "environmenttest.h"
#include "game/units/waypoint.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

class WaypointTest : public EnvironmentTest {
protected:
    // A follower on a body at start with the given path.
    Waypoint* Follower(Vector3D start, std::vector<Vector3D> path) {
        GameObject* object = Make("patrol", start);
        Waypoint* waypoint = Add<Waypoint>(object);
        waypoint->m_path = std::move(path);
        return waypoint;
    }
    // One main-loop step: the follower's logic turn, then physics.
    void Step(Waypoint* waypoint) {
        waypoint->Update(kFixedStep);
        PhysicsStep({});
    }
    // The point the last recorded push aims at, as a unit direction from position.
    static bool PushesToward(const AddForceToObject& push, Vector3D from, Vector3D to) {
        const Vector3D d = Normalize(MakeVector3D(to.x - from.x, to.y - from.y, to.z - from.z));
        return std::fabs(push.m_direction.x - d.x) < 1e-4f && std::fabs(push.m_direction.y - d.y) < 1e-4f;
    }
};

std::vector<Vector3D> ThreePoints() {
    return {MakeVector3D(0, 0, 1), MakeVector3D(100, 0, 1), MakeVector3D(100, 100, 1)};
}

TEST_F(WaypointTest, PatrolsThreePointsThenWalksThePathBack) {
    Waypoint* waypoint = Follower(MakeVector3D(0, 0, 1), ThreePoints());
    GameObject* object = waypoint->m_owner;

    // The first push heads for (100, 0) with magnitude 100 for 0.1 s.
    Step(waypoint);
    ASSERT_EQ(recorder->forces.size(), 1u);
    EXPECT_EQ(recorder->forces[0].m_object, object->m_index);
    EXPECT_FLOAT_EQ(recorder->forces[0].m_direction.x, 1.0f);
    EXPECT_FLOAT_EQ(recorder->forces[0].m_direction.y, 0.0f);
    EXPECT_FLOAT_EQ(recorder->forces[0].m_magnitude, 100.0f);
    EXPECT_FLOAT_EQ(recorder->forces[0].m_lifetime, 0.1f);

    // Within 10 units of (100, 0) the body is stopped and the next leg begins.
    int steps = 0;
    while (waypoint->m_lastIndex == 0 && steps++ < 600) Step(waypoint);
    ASSERT_EQ(waypoint->m_lastIndex, 1u) << "never reached (100, 0)";
    EXPECT_TRUE(waypoint->m_reached);
    EXPECT_EQ(waypoint->m_curr_movement, 0.0f);
    recorder->Clear();
    Step(waypoint);
    ASSERT_EQ(recorder->forces.size(), 1u);
    EXPECT_TRUE(PushesToward(recorder->forces[0], TransformOf(object)->m_prev_pos, MakeVector3D(100, 100, 1)));

    // Reaching (100, 100) reverses the path and heads back to (100, 0).
    // (The body is looked at right after the follower's turn, before physics moves it again.)
    for (steps = 0; steps < 600; ++steps) {
        waypoint->Update(kFixedStep);
        if (waypoint->m_path.front().y == 100.0f) break;
        PhysicsStep({});
    }
    ASSERT_LT(steps, 600) << "never reached (100, 100)";
    EXPECT_EQ(AsPoints(waypoint->m_path), (std::vector<Point>{{100, 100, 1}, {100, 0, 1}, {0, 0, 1}}));
    EXPECT_EQ(waypoint->m_lastIndex, 0u);
    EXPECT_EQ(BodyOf(object)->m_vel.x, 0.0f);
    EXPECT_EQ(BodyOf(object)->m_vel.y, 0.0f);
    PhysicsStep({});
    recorder->Clear();
    waypoint->Update(kFixedStep);
    ASSERT_EQ(recorder->forces.size(), 1u);
    EXPECT_TRUE(PushesToward(recorder->forces[0], TransformOf(object)->m_world_pos, MakeVector3D(100, 0, 1)));
}

TEST_F(WaypointTest, TwoPointPathReversesAtOnceOnReachingTheSecond) {
    // The body already stands within snapping distance of the second point.
    Waypoint* waypoint = Follower(MakeVector3D(95, 0, 1), {MakeVector3D(0, 0, 1), MakeVector3D(100, 0, 1)});
    waypoint->Update(kFixedStep);
    EXPECT_EQ(AsPoints(waypoint->m_path), (std::vector<Point>{{100, 0, 1}, {0, 0, 1}}));
    EXPECT_EQ(waypoint->m_lastIndex, 0u);
    EXPECT_TRUE(recorder->forces.empty());
    waypoint->Update(kFixedStep);
    ASSERT_EQ(recorder->forces.size(), 1u);
    EXPECT_FLOAT_EQ(recorder->forces[0].m_direction.x, -1.0f);
}

TEST_F(WaypointTest, PausesOneStepOncePushingTimeReachesTheLimit) {
    // A body that is never integrated cannot reach the point.
    Waypoint* waypoint = Follower(MakeVector3D(0, 0, 1), ThreePoints());
    float pushed = 0.0f;
    int expected_pause = 0;
    while (pushed < 1.0f) {
        pushed += kFixedStep;
        ++expected_pause;
    }
    expected_pause += 1;  // the step after the one that reached the limit
    ASSERT_TRUE(expected_pause == 61 || expected_pause == 62);

    for (int step = 1; step < expected_pause; ++step) {
        waypoint->Update(kFixedStep);
        ASSERT_EQ(recorder->forces.size(), static_cast<std::size_t>(step)) << "step " << step;
    }
    EXPECT_FALSE(waypoint->m_reached);
    waypoint->Update(kFixedStep);  // the pause
    EXPECT_EQ(recorder->forces.size(), static_cast<std::size_t>(expected_pause - 1));
    EXPECT_TRUE(waypoint->m_reached);
    EXPECT_EQ(waypoint->m_curr_movement, 0.0f);
    waypoint->Update(kFixedStep);  // pushing resumes toward the same point
    EXPECT_EQ(recorder->forces.size(), static_cast<std::size_t>(expected_pause));
    EXPECT_FLOAT_EQ(recorder->forces.back().m_direction.x, 1.0f);
}

TEST_F(WaypointTest, IndexPastThePathFromAFileStartsAgainAtTheFirstLeg) {
    rapidjson::Document doc;
    doc.Parse(R"({"m_draw": false, "m_reached": false, "m_lastIndex": 7, "m_snappingDist": 10, "m_speed": 100,
                 "m_path": [[0, 0, 1], [100, 0, 1], [100, 100, 1]], "m_limit": 1, "m_curr_movement": 0})");
    Waypoint* waypoint = Follower(MakeVector3D(0, 0, 1), {});
    waypoint->Deserialize(doc);
    ASSERT_EQ(waypoint->m_lastIndex, 7u);

    waypoint->Update(kFixedStep);
    EXPECT_EQ(waypoint->m_lastIndex, 0u);
    ASSERT_EQ(recorder->forces.size(), 1u);
    EXPECT_FLOAT_EQ(recorder->forces[0].m_direction.x, 1.0f);
    EXPECT_FLOAT_EQ(recorder->forces[0].m_direction.y, 0.0f);
}

TEST_F(WaypointTest, DrawsEachSegmentWhileInactiveButNotWhileItsObjectIsOff) {
    Waypoint* waypoint = Follower(MakeVector3D(0, 0, 1), ThreePoints());
    waypoint->m_draw = true;
    waypoint->m_active = false;

    waypoint->Update(kFixedStep);
    ASSERT_EQ(recorder->lines.size(), 2u);
    EXPECT_TRUE(recorder->forces.empty()) << "an inactive follower does not move";
    const DebugLine& second = recorder->lines[1];
    EXPECT_EQ(second.start.x, 100.0f);
    EXPECT_EQ(second.end.y, 100.0f);
    EXPECT_EQ(second.width, 1.0f);
    EXPECT_EQ(second.red, 255.0f);
    EXPECT_EQ(second.alpha, 1.0f);

    recorder->Clear();
    waypoint->m_owner->m_active = false;
    waypoint->Update(kFixedStep);
    EXPECT_TRUE(recorder->lines.empty());
}

TEST_F(WaypointTest, EmptyPathCountsAsReachedAndOnePointGoesNowhere) {
    Waypoint* empty = Follower(MakeVector3D(0, 0, 1), {});
    empty->Update(kFixedStep);
    EXPECT_TRUE(empty->m_reached);

    Waypoint* single = Follower(MakeVector3D(0, 0, 1), {MakeVector3D(50, 0, 1)});
    single->m_draw = true;
    single->Update(kFixedStep);
    EXPECT_FALSE(single->m_reached);
    EXPECT_TRUE(recorder->forces.empty());
    EXPECT_TRUE(recorder->lines.empty());
}

}  // namespace
}  // namespace VelkTest
