#include "game/units/pathfinding.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <queue>
#include <utility>

#include "core/core.h"
#include "core/factory.h"
#include "core/gameobj.h"
#include "core/logicsystem.h"
#include "core/message.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkEngine {
namespace {

// How long each push acts, seconds.
constexpr float kPushLifetime = 0.1f;

// Distance between a and b over x, y and z.
float Distance(const Vector3D& a, const Vector3D& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// True when p lies inside the world rectangle, its edges included.
bool InsideWorld(const Vector3D& p) {
    return p.x >= -kPathWorldHalfWidth && p.x <= kPathWorldHalfWidth && p.y >= -kPathWorldHalfHeight &&
           p.y <= kPathWorldHalfHeight;
}

// A white debug line of width 1 from a to b.
DebugLine WhiteLine(const Vector3D& a, const Vector3D& b) {
    DebugLine line;
    line.start = a;
    line.end = b;
    line.width = 1.0f;
    line.red = line.green = line.blue = 255.0f;
    line.alpha = 1.0f;
    return line;
}

// x cut toward zero and kept within [0, limit - 1].
std::int32_t ClampedIndex(float x, std::int32_t limit) {
    if (!(x > 0.0f)) return 0;  // NaN included
    if (x >= static_cast<float>(limit - 1)) return limit - 1;
    return static_cast<std::int32_t>(x);
}

}  // namespace

float OctileDistance(const Vector3D& a, const Vector3D& b) {
    const float dx = std::fabs(a.x - b.x);
    const float dy = std::fabs(a.y - b.y);
    const float low = std::min(dx, dy);
    return std::max(dx, dy) + low * std::sqrt(2.0f) - low;
}

// ---------------------------------------------------------------------------
// PathGrid
// ---------------------------------------------------------------------------

PathGrid& PathGrid::Instance() {
    static PathGrid grid;
    return grid;
}

bool PathGrid::Build(std::int32_t cols, std::int32_t rows, std::int32_t tile_size, const WallTest& is_wall) {
    if (tile_size < 1 || cols < 1 || rows < 1) return false;
    if (static_cast<std::int64_t>(cols) * rows > kPathMaxCells) return false;
    const auto wall = [&](std::int32_t c, std::int32_t r) {
        return c < 0 || r < 0 || c >= cols || r >= rows || (is_wall && is_wall(c, r));
    };

    std::vector<PathNode> nodes(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
    const float size = static_cast<float>(tile_size);
    for (std::int32_t c = 0; c < cols; ++c) {
        for (std::int32_t r = 0; r < rows; ++r) {
            PathNode& node = nodes[static_cast<std::size_t>(c * rows + r)];
            node.m_cell = MakeVector3D(static_cast<float>(c), static_cast<float>(r), 1.0f);
            node.m_centre = MakeVector3D(-kPathWorldHalfWidth + (static_cast<float>(c) + 0.5f) * size,
                                         kPathWorldHalfHeight - (static_cast<float>(r) + 0.5f) * size, 1.0f);
            if (wall(c, r)) continue;  // a wall neither leads anywhere nor is led to
            // The eight cells around; a diagonal never cuts the corner of a wall.
            for (std::int32_t dc = -1; dc <= 1; ++dc) {
                for (std::int32_t dr = -1; dr <= 1; ++dr) {
                    if ((dc == 0 && dr == 0) || wall(c + dc, r + dr)) continue;
                    if (dc != 0 && dr != 0 && (wall(c + dc, r) || wall(c, r + dr))) continue;
                    node.m_neighbours.push_back(static_cast<std::uint32_t>((c + dc) * rows + (r + dr)));
                }
            }
        }
    }

    m_nodes = std::move(nodes);
    m_cols = cols;
    m_rows = rows;
    m_tile_size = tile_size;
    m_ready = true;
    return true;
}

bool PathGrid::BuildWorld(std::int32_t tile_size, const WallTest& is_wall) {
    if (tile_size < 1) return false;
    // A position on the right or bottom edge falls in the cell past the last whole one.
    const std::int32_t cols = static_cast<std::int32_t>(2.0f * kPathWorldHalfWidth) / tile_size + 1;
    const std::int32_t rows = static_cast<std::int32_t>(2.0f * kPathWorldHalfHeight) / tile_size + 1;
    return Build(cols, rows, tile_size, is_wall);
}

void PathGrid::Release() {
    if (!m_ready) return;
    std::vector<PathNode>().swap(m_nodes);
    m_cols = 0;
    m_rows = 0;
    m_ready = false;
}

Vector3D PathGrid::WorldToGrid(const Vector3D& world) const {
    if (m_tile_size < 1) return MakeVector3D(0.0f, 0.0f, 1.0f);
    const float size = static_cast<float>(m_tile_size);
    const float column = std::trunc((world.x + kPathWorldHalfWidth) / size);
    const float row = std::trunc(-(world.y - kPathWorldHalfHeight) / size);
    return MakeVector3D(column, row, 1.0f);
}

std::uint32_t PathGrid::NodeIndexAt(const Vector3D& world) const {
    const Vector3D cell = WorldToGrid(world);
    return IndexOf(ClampedIndex(cell.x, m_cols), ClampedIndex(cell.y, m_rows));
}

PathNode& PathGrid::NodeAt(const Vector3D& world) { return m_nodes.at(NodeIndexAt(world)); }

// ---------------------------------------------------------------------------
// Pathfinding
// ---------------------------------------------------------------------------

Pathfinding::Pathfinding(GameObject* owner) : LogicComponent(owner) {
    PathGrid& grid = PathGrid::Instance();
    grid.m_users += 1;
    // A built grid keeps the tile size its cells were built with.
    if (!grid.m_ready) grid.m_tile_size = kPathDefaultTileSize;
}

Pathfinding::Pathfinding(const Pathfinding& other)
    : LogicComponent(other),
      m_path_index(other.m_path_index),
      m_curr_move(other.m_curr_move),
      m_max_time_move(other.m_max_time_move),
      m_speed(other.m_speed),
      m_snappingDist(other.m_snappingDist),
      m_path_ready(other.m_path_ready),
      m_reached(other.m_reached),
      m_drawPath(other.m_drawPath),
      m_target(other.m_target),
      m_target_name(other.m_target_name),
      m_path_points(other.m_path_points) {
    PathGrid::Instance().m_users += 1;
}

Pathfinding::~Pathfinding() {
    PathGrid& grid = PathGrid::Instance();
    if (grid.m_users > 0) grid.m_users -= 1;
    if (grid.m_users == 0) grid.Release();
}

const FieldList<Pathfinding>& Pathfinding::Fields() {
    static const FieldList<Pathfinding> fields = FieldList<Pathfinding>()
        .Field("m_drawPath", &Pathfinding::m_drawPath, "bool", "Draw")
        .Field("m_curr_move", &Pathfinding::m_curr_move, "float", "Curr Mov")
        .Field("m_max_time_move", &Pathfinding::m_max_time_move, "float", "Max Time")
        .Field("m_speed", &Pathfinding::m_speed, "float", "Speed")
        .Field("m_snappingDist", &Pathfinding::m_snappingDist, "float", "Snapping distance")
        .Field("m_reached", &Pathfinding::m_reached, "bool", "Reached");
    return fields;
}

void Pathfinding::Init() {
    m_target = nullptr;
    m_target_name.clear();
    m_path_ready = false;
}

void Pathfinding::SetTarget(GameObject* target) {
    m_target = target;
    m_target_name = target ? target->m_name : std::string();
    m_path_ready = false;
}

GameObject* Pathfinding::Target() {
    if (!m_target) return nullptr;
    // The pointer is compared, never followed, until it is found among the live objects.
    const bool live = g_factory && std::find(g_factory->m_objects.begin(), g_factory->m_objects.end(), m_target) !=
                                       g_factory->m_objects.end();
    if (!live || m_target->m_name != m_target_name) {
        m_target = nullptr;
        m_target_name.clear();
    }
    return m_target;
}

// Outline:
// - both ends must be known, carry a Transform and lie inside the world;
// - reset every node, seed the open set with the start cell;
// - pop the lowest f; skip it if closed; close it; stop at the goal;
// - give each open neighbour a lower cost when this cell offers one, and push it again;
// - walk back from the goal through the parents to build the path.
void Pathfinding::FindPath() {
    if (!m_active) return;
    PathGrid& grid = PathGrid::Instance();
    if (!grid.m_ready || grid.m_nodes.empty()) return;
    const Transform* from_placement = FindComponent<Transform>(m_owner);
    const Transform* to_placement = FindComponent<Transform>(Target());
    if (!from_placement || !to_placement) return;
    const Vector3D from = from_placement->m_world_pos;
    const Vector3D to = to_placement->m_world_pos;
    if (!InsideWorld(from) || !InsideWorld(to)) return;

    // Reset every node.
    std::vector<PathNode>& nodes = grid.m_nodes;
    for (PathNode& node : nodes) {
        node.m_g = FLT_MAX;
        node.m_h = FLT_MAX;
        node.m_f = 0.0f;
        node.m_parent = -1;
    }
    m_path_points.clear();
    m_path_index = 0;

    const std::uint32_t start = grid.NodeIndexAt(from);
    const std::uint32_t goal = grid.NodeIndexAt(to);
    nodes[start].m_g = 0.0f;
    nodes[start].m_h = OctileDistance(nodes[start].m_cell, nodes[goal].m_cell);
    nodes[start].m_f = nodes[start].m_h;

    // The open set holds (f, node) pairs: a node pushed again with a lower f
    // leaves its older entry behind, which the closed test skips.
    using Entry = std::pair<float, std::uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    std::vector<bool> closed(nodes.size(), false);
    open.push(Entry(nodes[start].m_f, start));

    bool found = false;
    while (!open.empty()) {
        const std::uint32_t current = open.top().second;
        open.pop();
        if (closed[current]) continue;
        closed[current] = true;
        if (current == goal) {
            found = true;
            break;
        }
        const PathNode& here = nodes[current];
        for (std::uint32_t n : here.m_neighbours) {
            if (n >= nodes.size() || closed[n]) continue;
            PathNode& next = nodes[n];
            const float cost = here.m_g + OctileDistance(here.m_cell, next.m_cell);
            if (!(cost < next.m_g)) continue;
            next.m_g = cost;
            next.m_h = OctileDistance(next.m_cell, nodes[goal].m_cell);
            next.m_f = next.m_g + next.m_h;
            next.m_parent = static_cast<std::int32_t>(current);
            open.push(Entry(next.m_f, n));
        }
    }
    if (!found) return;  // no route: searched again next step

    // From the goal back to the cell after the start, then in walking order.
    std::vector<Vector3D> points;
    for (std::uint32_t at = goal; at != start;) {
        points.push_back(nodes[at].m_centre);
        const std::int32_t parent = nodes[at].m_parent;
        if (parent < 0) break;
        at = static_cast<std::uint32_t>(parent);
    }
    std::reverse(points.begin(), points.end());
    m_path_points = std::move(points);
    m_path_ready = true;
}

void Pathfinding::DrawPath() const {
    const Transform* placement = FindComponent<Transform>(m_owner);
    if (m_path_points.size() < 2 || !placement) return;
    // The lines are built first: the broadcasts then read nothing of this component.
    std::vector<DebugLine> lines;
    lines.push_back(WhiteLine(placement->m_world_pos, m_path_points.front()));
    for (std::size_t i = 0; i + 1 < m_path_points.size(); ++i) {
        Vector3D a = m_path_points[i], b = m_path_points[i + 1];
        a.z = 2.0f;
        b.z = 2.0f;
        lines.push_back(WhiteLine(a, b));
    }
    for (const DebugLine& line : lines) {
        DrawLine message(line);
        Core::BroadcastMessage(&message);
    }
}

// Outline:
// - search while no path is ready;
// - draw; pause one step once the pushing time is used up;
// - an empty path is reached at once; a point within snapping distance
//   advances to the next, or ends the path;
// - otherwise push toward the current point.
void Pathfinding::Update(float dt) {
    if (!m_active) return;
    if (!m_path_ready) {
        FindPath();
        return;
    }
    if (m_drawPath) {
        // A receiver of the lines that switched the level away took this component with it.
        const std::uint64_t generation = g_factory ? g_factory->m_destroy_all_count : 0;
        DrawPath();
        if (g_factory && g_factory->m_destroy_all_count != generation) return;
    }
    if (m_curr_move >= m_max_time_move) {
        m_reached = true;
        m_curr_move = 0.0f;
        return;
    }
    if (m_path_points.empty()) {
        m_reached = true;
        return;
    }
    const Transform* placement = FindComponent<Transform>(m_owner);
    if (!placement) return;

    const Vector3D point = m_path_points[std::min<std::size_t>(m_path_index, m_path_points.size() - 1)];
    const Vector3D position = placement->m_world_pos;
    if (Distance(position, point) < m_snappingDist) {
        if (static_cast<std::size_t>(m_path_index) + 1 < m_path_points.size()) {
            m_path_index += 1;
        } else {
            m_reached = true;
            m_curr_move = 0.0f;
        }
        return;
    }

    m_curr_move += dt;
    // Only a body can take a force; the push is the last thing done, since a
    // receiver of the broadcast may destroy objects, this component among them.
    if (!m_owner->HasComponent<RigidBody>()) return;
    const Vector3D direction =
        Normalize(point - position);
    AddForceToObject push(m_owner->m_index, direction, m_speed, kPushLifetime);
    Core::BroadcastMessage(&push);
}

}  // namespace VelkEngine

// Followers take their turn of the logic pass; the logic system registers them.
RTTR_REGISTRATION {
    VelkEngine::RegisterLogicType<VelkEngine::Pathfinding>().Fields(VelkEngine::Pathfinding::Fields());
}
