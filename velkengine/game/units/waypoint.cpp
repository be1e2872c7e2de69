#include "game/units/waypoint.h"

#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "core/factory.h"
#include "core/gameobj.h"
#include "core/logicsystem.h"
#include "core/message.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkEngine {
namespace {

// The factory knows the follower by its name; the logic pass gives it its turn.
const FactoryRegistration s_waypoint_registration([] {
    GameObjFactory::RegisterComponent<Waypoint>(Waypoint::kTypeName);
});
const LogicTypeRegistration s_logic_waypoint(LogicTypeHooksFor<Waypoint>());

// How long each push acts, seconds.
constexpr float kPushLifetime = 0.1f;

// Distance between a and b over x, y and z.
float Distance(const Vector3D& a, const Vector3D& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

const FieldList<Waypoint>& Waypoint::Fields() {
    static const FieldList<Waypoint> fields = FieldList<Waypoint>()
        .Stored("m_draw", &Waypoint::m_draw)
        .Stored("m_reached", &Waypoint::m_reached)
        .Stored("m_lastIndex", &Waypoint::m_lastIndex)
        .Stored("m_snappingDist", &Waypoint::m_snappingDist)
        .Stored("m_speed", &Waypoint::m_speed)
        .Stored("m_path", &Waypoint::m_path)
        .Stored("m_limit", &Waypoint::m_limit)
        .Stored("m_curr_movement", &Waypoint::m_curr_movement);
    return fields;
}

void Waypoint::Update(float dt) {
    // A receiver of the lines that switched the level away took this follower with it.
    const std::uint64_t generation = g_factory ? g_factory->m_destroy_all_count : 0;
    DrawPath();
    if (g_factory && g_factory->m_destroy_all_count != generation) return;
    Move(dt);
}

void Waypoint::DrawPath() const {
    if (!m_draw || !m_owner || !m_owner->m_active || m_path.size() < 2) return;
    // The lines are built first: the broadcasts then read nothing of this follower.
    std::vector<DebugLine> lines;
    for (std::size_t i = 0; i + 1 < m_path.size(); ++i) {
        DebugLine line;
        line.start = m_path[i];
        line.end = m_path[i + 1];
        line.width = 1.0f;
        line.red = line.green = line.blue = 255.0f;
        line.alpha = 1.0f;
        lines.push_back(line);
    }
    for (const DebugLine& line : lines) {
        DrawLine message(line);
        Core::BroadcastMessage(&message);
    }
}

// Outline:
// - only an active follower whose object can move takes part;
// - an empty path counts as reached; a single point gives nowhere to go;
// - reached: snap, stop the body, advance; out of pushing time: pause one step;
//   otherwise push toward the point;
// - at the last point, walk the path back from its end.
void Waypoint::Move(float dt) {
    if (!m_active || !m_owner) return;
    Transform* transform = m_owner->FindComponent<Transform>();
    RigidBody* body = m_owner->FindComponent<RigidBody>();
    if (!transform || !body) return;
    if (m_path.empty()) {
        m_reached = true;
        return;
    }
    const std::size_t count = m_path.size();
    if (count == 1) return;

    // An index from the file past the last leg starts the patrol again at 0.
    if (static_cast<std::size_t>(m_lastIndex) + 1 >= count) m_lastIndex = 0;

    const Vector3D target = m_path[m_lastIndex + 1];
    const Vector3D position = transform->m_world_pos;

    if (Distance(position, target) < m_snappingDist) {
        // The world position only: the next world pass puts the object back
        // where its local position says.
        transform->m_world_pos = target;
        body->m_vel = MakeVector3D(0.0f, 0.0f, 0.0f);
        body->m_prev_vel = MakeVector3D(0.0f, 0.0f, 0.0f);
        m_curr_movement = 0.0f;
        m_lastIndex += 1;
        m_reached = true;
        // The last point: walk the path back from its end.
        if (static_cast<std::size_t>(m_lastIndex) + 1 == count) {
            body->m_vel = MakeVector3D(0.0f, 0.0f, 0.0f);
            std::reverse(m_path.begin(), m_path.end());
            m_lastIndex = 0;
        }
        return;
    }
    if (m_curr_movement >= m_limit) {
        m_curr_movement = 0.0f;
        m_reached = true;
        return;
    }
    // The push is the last thing done: a receiver of the broadcast may
    // destroy objects, this follower among them.
    const Vector3D direction =
        Normalize(target - position);
    m_curr_movement += dt;
    AddForceToObject push(m_owner->m_index, direction, m_speed, kPushLifetime);
    Core::BroadcastMessage(&push);
}

}  // namespace VelkEngine
