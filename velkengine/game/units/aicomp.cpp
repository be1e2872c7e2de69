#include "game/units/aicomp.h"

#include <algorithm>

#include "core/core.h"
#include "core/gameobj.h"
#include "core/logicsystem.h"
#include "core/message.h"
#include "game/units/enemy.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkEngine {

const FieldList<AIComp>& AIComp::Fields() {
    static const FieldList<AIComp> fields;
    return fields;
}

namespace {

// Ends the enemy's move where it stands.
void EndMove(Enemy& enemy) {
    enemy.m_move_timer = 0.0f;
    enemy.m_acted = true;
}

}  // namespace

// Outline:
//   1. A patrol without waypoints or a body ends its move at once.
//   2. Measure the distance to the current waypoint (z counts).
//   3. Within the snap range: the point is reached; stop and aim at the next
//      (the move ends once it has been to every point and back).
//   4. Else, out of driving time: stop and end the move.
//   5. Else drive: one timed force toward the point, one step of driving time.
//   6. Past the last point: reverse the patrol and start again at its head.
void AIComp::MoveToNextWaypoint() {
    Enemy& enemy = *m_owner->GetComponent<Enemy>();  // the controller moves enemies only
    Transform* placement = m_owner->FindComponent<Transform>();
    RigidBody* moving = m_owner->FindComponent<RigidBody>();
    if (!placement || !moving || enemy.m_waypoints.empty()) {
        EndMove(enemy);
        return;
    }
    Transform& transform = *placement;
    RigidBody& body = *moving;
    std::vector<Vector3D>& points = enemy.m_waypoints;
    if (enemy.m_waypoint_index >= points.size()) enemy.m_waypoint_index = 0;

    const Vector3D p = transform.m_world_pos;
    const Vector3D w = points[enemy.m_waypoint_index];
    const float dist = Length(p - w);
    const Vector3D zero = MakeVector3D(0.0f, 0.0f, 0.0f);

    if (enemy.m_snap_range > dist) {
        // Reached: the move goes on toward the next point with a fresh driving time.
        transform.m_world_pos = w;
        body.m_vel = zero;
        body.m_prev_vel = zero;
        enemy.m_move_timer = 0.0f;
        enemy.m_waypoint_index += 1;
        enemy.m_acted = enemy.m_move_timer >= enemy.m_move_limit;
        // Back and forth, a move that has found twice as many points reached
        // as there are has been to every point and back: it ends there. Each
        // reached point restarts the driving time, so without this a patrol
        // whose points all lie within reach, or whose every push carries the
        // unit to the next point, would drive on for ever.
        if (++m_reached_in_move >= 2 * points.size()) EndMove(enemy);
    } else if (enemy.m_move_timer >= enemy.m_move_limit) {
        body.m_vel = zero;
        body.m_prev_vel = zero;
        EndMove(enemy);
    } else {
        const Vector3D direction = Normalize(w - p);
        AddForceToObject force(m_owner->m_index, direction, enemy.m_move_speed * kForceFactor, kForceLifetime);
        Core::BroadcastMessage(&force);
        enemy.m_move_timer += m_dt;
        enemy.m_acted = false;
    }
    if (enemy.m_acted) m_reached_in_move = 0;  // the next move counts afresh

    if (enemy.m_waypoint_index >= points.size()) {
        std::reverse(points.begin(), points.end());
        enemy.m_waypoint_index = 0;
    }
}

namespace {

// Patrolling enemies take their turn last in the logic pass.
const LogicTypeRegistration s_logic_aicomp(LogicTypeHooksFor<AIComp>());

}  // namespace

}  // namespace VelkEngine
