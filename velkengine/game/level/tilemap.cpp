// The level's tile map as the controller builds it at level start: the tile
// objects named by the map file, the tile grid, and the tiles' collision,
// merged from one box per tile into one box per run of adjacent tiles so that
// the collision system tests a few long boxes instead of hundreds of small ones.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/factory.h"
#include "core/files.h"
#include "core/gameobj.h"
#include "core/jsonunserializer.h"
#include "core/objectsfile.h"
#include "game/level/gamecontroller.h"
#include "graphics/rendercomponents.h"
#include "physics/collider.h"
#include "physics/colliderholder.h"
#include "physics/transform.h"

namespace VelkEngine {

namespace {

constexpr const char* kTileColliderArchetype = "tilecollider";

bool IsTile(GameObject* object) {
    const Render* render = object->FindComponent<Render>();
    return render && render->m_tile;
}

bool AnyLiveTile() {
    for (GameObject* object : g_factory->m_objects)
        if (IsTile(object)) return true;
    return false;
}

// The box shape of object's ColliderHolder, or null.
BoxCollider* BoxOf(GameObject* object) {
    ColliderHolder* holder = object->FindComponent<ColliderHolder>();
    if (!holder) return nullptr;
    return dynamic_cast<BoxCollider*>(holder->m_collider.get());
}

// True when the "tilecollider" archetype exists with a Transform and a box
// collider; otherwise reports why the tiles get no collision.
bool TileColliderArchetypeUsable() {
    auto found = g_factory->m_archetypes.find(kTileColliderArchetype);
    if (found == g_factory->m_archetypes.end() || !found->second) {
        std::printf("Tile map: no \"%s\" archetype; the tiles get no collision\n", kTileColliderArchetype);
        return false;
    }
    if (!found->second->HasComponent<Transform>() || !BoxOf(found->second)) {
        std::printf("Tile map: the \"%s\" archetype needs a Transform and a box collider\n", kTileColliderArchetype);
        return false;
    }
    return true;
}

// value truncated toward zero. Values beyond +-2^62 saturate and NaN gives
// the lowest value, so that no position read from a file is converted out of
// range, and none of them equals a cell centre or an edge of a box in range.
std::int64_t Truncated(float value) {
    constexpr std::int64_t kLimit = std::int64_t{1} << 62;
    if (std::isnan(value)) return std::numeric_limits<std::int64_t>::min();
    if (value >= static_cast<float>(kLimit)) return kLimit;
    if (value <= -static_cast<float>(kLimit)) return -kLimit;
    return static_cast<std::int64_t>(value);
}

// The key of a cell centre (x, y) in the tiles' index.
std::uint64_t CellKey(std::int64_t x, std::int64_t y) {
    return (static_cast<std::uint64_t>(x) << 32) ^ static_cast<std::uint32_t>(y);
}

// The tiles by the cell centre their world position truncates to, the first
// tile of the list for each centre; tiles that cannot sit on a cell are left out.
std::unordered_map<std::uint64_t, GameObject*> TilesByCell(const std::vector<GameObject*>& tiles) {
    std::unordered_map<std::uint64_t, GameObject*> by_cell;
    for (GameObject* tile : tiles) {
        const Transform* placement = tile->FindComponent<Transform>();
        if (!placement) continue;
        const Vector3D& pos = placement->m_world_pos;
        const std::int64_t x = Truncated(pos.x), y = Truncated(pos.y);
        if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) continue;
        by_cell.emplace(CellKey(x, y), tile);
    }
    return by_cell;
}

// Objects loaded as tiles start no level of their own: every object from
// position first of the live list on that carries a GameController is
// reported and destroyed with its subtree (a map whose tiles file is a level's
// objects file would otherwise load the level again and again).
void LeaveOutControllers(std::size_t first, const std::string& tiles_path) {
    std::vector<std::pair<GameObject*, std::uint64_t>> loaded;
    for (std::size_t i = first; i < g_factory->m_objects.size(); ++i)
        loaded.emplace_back(g_factory->m_objects[i], g_factory->m_objects[i]->m_serial);
    for (const auto& [object, serial] : loaded) {
        if (!GameObject::StillAlive(object, serial) || !object->HasComponent<GameController>()) continue;
        std::cout << tiles_path << ": object \"" << object->m_name
                  << "\" has a GameController: left out, tiles start no level" << std::endl;
        g_factory->DestroyGameObject(object->m_index);
    }
}

}  // namespace

void GameController::LoadLevelTiles(std::string map_path) {
    // A level without a map has no tiles.
    if (!g_factory || map_path.empty()) return;
    // 1. The map file; an absent one is reported and the level has no tiles.
    if (!FileExists(map_path)) {
        std::cout << map_path << " file not found" << std::endl;
        return;
    }
    JsonUnserializer map_file;
    map_file.Open(map_path);
    map_file.Parse();

    // 2-4. The tile objects, unless their file is absent (reported) or tiles are present already.
    std::string tiles_path;
    ReadString(map_file.Root(), "Tiles", tiles_path);
    if (!FileExists(tiles_path)) {
        if (!tiles_path.empty()) std::cout << tiles_path << " file not found" << std::endl;
        return;
    }
    if (AnyLiveTile()) return;

    // 5. The grid, before the tiles: one that cannot be read or is out of range
    //    (reported) leaves the level without tiles.
    std::string grid_path;
    ReadString(map_file.Root(), "TileMap", grid_path);
    if (!m_tile_map.Load(grid_path)) return;

    // 6. The tiles become live objects; a level controller among them is left out.
    const std::size_t first = g_factory->m_objects.size();
    LoadLevelObjects(tiles_path);
    LeaveOutControllers(first, tiles_path);

    // 7. Every live tile, in live-list order.
    for (GameObject* object : g_factory->m_objects)
        if (IsTile(object)) m_tile_objects.push_back(object);

    // 8. One box per run: cells row by row from the top, each row from the
    //    left, each taking the first tile at its centre.
    if (!TileColliderArchetypeUsable()) return;
    const std::unordered_map<std::uint64_t, GameObject*> by_cell = TilesByCell(m_tile_objects);
    std::vector<ColliderHolder*> colliders;
    for (std::int32_t row = 0; row < m_tile_map.m_height; ++row) {
        for (std::int32_t column = 0; column < m_tile_map.m_width; ++column) {
            std::int32_t x = 0, y = 0;
            m_tile_map.CellCentre(row, column, x, y);
            const auto tile = by_cell.find(CellKey(x, y));
            if (tile != by_cell.end()) MergeTileCollider(colliders, tile->second);
        }
    }
}

void GameController::MergeTileCollider(std::vector<ColliderHolder*>& colliders, GameObject* tile) {
    const Transform* tile_transform = FindComponent<Transform>(tile);
    if (!tile_transform) return;
    // 1. The tile's edges.
    const float x = tile_transform->m_local_pos.x, y = tile_transform->m_local_pos.y;
    const float sx = tile_transform->m_local_scale.x, sy = tile_transform->m_local_scale.y;
    const float left = x - sx * 0.5f, right = x + sx * 0.5f;
    const float bottom = y - sy * 0.5f, top = y + sy * 0.5f;

    // 2. Grow every box that the tile continues, sideways or downward.
    bool grown = false;
    for (ColliderHolder* holder : colliders) {
        BoxCollider* box = BoxOf(holder->m_owner);
        Transform* t = holder->m_owner->FindComponent<Transform>();
        if (!box || !t) continue;

        // A merged width is taken in double and a merged height in float, and
        // the two agree: the difference of two floats of world size is exact
        // in double, so both are that difference rounded once to float. Either
        // form would do; the sizes written to levels depend on neither.
        // The tile continues the box's row to the right.
        if (Truncated(left) == Truncated(box->m_aabb_max.x) && Truncated(box->m_aabb_max.y) == Truncated(top) &&
            bottom == static_cast<float>(Truncated(box->m_aabb_min.y)) && !box->m_merged_y) {
            box->m_merged_x = true;
            t->m_local_scale.x = static_cast<float>(std::fabs(static_cast<double>(right) - box->m_aabb_min.x));
            const float cx = (right + box->m_aabb_min.x) * 0.5f;
            t->m_prev_pos.x = cx;
            t->m_local_pos.x = cx;
            box->m_aabb_max.x = cx + t->m_local_scale.x * 0.5f;
            box->m_aabb_min.x = cx - t->m_local_scale.x * 0.5f;
            grown = true;
        }
        // The tile continues the box's column below it.
        if (top == box->m_aabb_min.y && Truncated(right) == Truncated(box->m_aabb_max.x) &&
            left == static_cast<float>(Truncated(box->m_aabb_min.x)) && !box->m_merged_x) {
            box->m_merged_y = true;
            t->m_local_scale.y = std::fabs(box->m_aabb_max.y - bottom);
            const float cy = (bottom + box->m_aabb_max.y) * 0.5f;
            t->m_prev_pos.y = cy;
            t->m_local_pos.y = cy;
            box->m_aabb_max.y = cy + t->m_local_scale.y * 0.5f;
            box->m_aabb_min.y = cy - t->m_local_scale.y * 0.5f;
            grown = true;
        }
    }
    if (grown) return;

    // 3. A new one-tile box at the tile, its size from the archetype.
    GameObject* collider = g_factory->CreateFromArchetype(kTileColliderArchetype, true);
    if (!collider) return;  // reported by TileColliderArchetypeUsable
    Transform* t = collider->FindComponent<Transform>();
    if (!t || !BoxOf(collider)) return;
    t->m_prev_pos = tile_transform->m_local_pos;
    t->m_local_pos = tile_transform->m_local_pos;
    t->m_world_pos = t->m_local_pos;
    t->m_world_scale = t->m_local_scale;
    t->m_world_rotate = t->m_local_rotate;
    ColliderHolder* holder = collider->GetComponent<ColliderHolder>();  // BoxOf found it
    holder->m_collider->Update(*t);
    colliders.push_back(holder);
}

}  // namespace VelkEngine
