// Pathfinding: moves its object to a target object along a path it finds with
// an A* search over the PathGrid, a grid of cells over the world shared by all
// Pathfinding components. Once a path is found the component follows it point
// by point with short AddForceToObject pushes, as Waypoint follows its fixed
// list, and can draw it as debug lines. The logic system updates it in turn
// "Pathfinding"; a grid and a target must be supplied (Build, SetTarget)
// before it searches.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/fields.h"
#include "core/mathlib.h"

namespace VelkEngine {

class GameObject;

// The world rectangle the grid covers: x in [-960, 960], y in [-540, 540].
constexpr float kPathWorldHalfWidth = 960.0f;
constexpr float kPathWorldHalfHeight = 540.0f;
// Cell edge that the grid takes until it is built with another.
constexpr std::int32_t kPathDefaultTileSize = 60;
// The most cells a grid may have (the world at a tile size of 3 fits).
constexpr std::int64_t kPathMaxCells = 1 << 18;

// Octile distance between two grid cells: diagonal steps cost sqrt(2), straight ones 1.
float OctileDistance(const Vector3D& a, const Vector3D& b);

// One cell of the grid and the search's scores for it.
struct PathNode {
    float m_g = 0.0f;                          // cost from the start cell
    float m_h = 0.0f;                          // estimated cost to the target cell
    float m_f = 0.0f;                          // m_g + m_h
    std::vector<std::uint32_t> m_neighbours;   // indices of the cells one move away
    Vector3D m_cell{};                         // (column, row, 1)
    Vector3D m_centre{};                       // world position of the cell's centre
    std::int32_t m_parent = -1;                // index of the cell reached from, -1 for none
};

// The one grid of cells that every Pathfinding searches. Column 0 is the
// world's left edge, row 0 its top edge. It owns its nodes by value; the
// Pathfinding components count themselves as its users and the last one to
// go releases the nodes.
class PathGrid {
public:
    // Tells whether the cell (column, row) is a wall.
    using WallTest = std::function<bool(std::int32_t column, std::int32_t row)>;

    // The program's grid, created empty on first use.
    static PathGrid& Instance();

    // Builds cols x rows cells of tile_size world units from the world's
    // top-left corner; each open cell's neighbours are the open cells of the
    // eight around it, a diagonal only where both cells beside it are open.
    // Refuses (false, nothing changed) a tile size or a count below 1, and
    // more than kPathMaxCells cells.
    bool Build(std::int32_t cols, std::int32_t rows, std::int32_t tile_size, const WallTest& is_wall);
    // Builds the cells covering the whole world rectangle, its right and
    // bottom edges included, at tile_size.
    bool BuildWorld(std::int32_t tile_size, const WallTest& is_wall);
    // Frees the nodes and clears m_ready (the tile size stays).
    void Release();

    // The (column, row, 1) cell of a world position, cut toward zero; (0, 0, 1)
    // while the tile size is not positive.
    Vector3D WorldToGrid(const Vector3D& world) const;
    // The index of the node of world's cell, its column and row clamped into
    // the grid. The grid must be ready.
    std::uint32_t NodeIndexAt(const Vector3D& world) const;
    // The node of world's cell (see NodeIndexAt).
    PathNode& NodeAt(const Vector3D& world);
    // The index in m_nodes of the cell (column, row); the indices must lie in the grid.
    std::uint32_t IndexOf(std::int32_t column, std::int32_t row) const {
        return static_cast<std::uint32_t>(column * m_rows + row);
    }

    std::vector<PathNode> m_nodes;  // column-major: index = column * m_rows + row
    std::int32_t m_cols = 0;
    std::int32_t m_rows = 0;
    std::int32_t m_tile_size = 0;
    bool m_ready = false;        // the cells are built and may be searched
    std::uint32_t m_users = 0;   // live Pathfinding components

private:
    PathGrid() = default;
};

class Pathfinding : public LogicComponent {
public:
    // Its one name: as a component, as a turn of the logic pass and in reflection.
    static constexpr char kTypeName[] = "Pathfinding";

    // A follower with the default settings; joins the grid's users and gives
    // an unbuilt grid the default tile size.
    explicit Pathfinding(GameObject* owner);
    // Copies every field, the path included, and joins the grid's users.
    Pathfinding(const Pathfinding& other);
    Pathfinding& operator=(const Pathfinding&) = delete;
    // Leaves the grid's users; the last user releases the grid's cells.
    ~Pathfinding() override;

    // The stored and reflected fields, in file order.
    static const FieldList<Pathfinding>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Forgets the target and the path state.
    void Init() override;
    // While active: searches until a path is found, then draws and follows it.
    void Update(float dt) override;
    void Destroy() override {}
    void HandleMessage(Message* message) override { (void)message; }

    // Sets the object to move to (null for none) and starts a new search.
    void SetTarget(GameObject* target);
    // The target while its object is still live, otherwise null (and forgotten).
    GameObject* Target();
    // The A* search from the owner's cell to the target's: writes
    // m_path_points, m_path_index and m_path_ready; nothing while inactive,
    // without a ready grid or target, or with either end outside the world.
    void FindPath();
    // Sends the path's white debug lines: owner to the first point, then each segment.
    void DrawPath() const;

    std::uint32_t m_path_index = 0;     // point being approached
    float m_curr_move = 0.0f;           // seconds of pushing since the last pause
    float m_max_time_move = 1.0f;       // seconds of pushing before a one-step pause
    float m_speed = 5000.0f;            // magnitude of each push
    float m_snappingDist = 30.0f;       // a point nearer than this counts as reached
    bool m_path_ready = false;          // a path was found; while clear, Update searches
    bool m_reached = false;             // set at a pause, at the last point and for an empty path
    bool m_drawPath = true;             // draw the path every step while it is ready
    GameObject* m_target = nullptr;     // revalidated through Target() before each use
    std::string m_target_name;          // the target's name when it was set
    std::vector<Vector3D> m_path_points;  // centres of the cells after the start cell

    RTTR_ENABLE(LogicComponent)
};

}  // namespace VelkEngine
