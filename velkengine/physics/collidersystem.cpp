#include "physics/collidersystem.h"

#include <algorithm>
#include <iostream>

#include "core/core.h"
#include "core/factory.h"
#include "core/jsonserializer.h"
#include "core/jsonunserializer.h"
#include "core/message.h"
#include "core/stats.h"
#include "physics/colliderholder.h"
#include "physics/narrowphase.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkEngine {

ColliderSystem* g_collider_system = nullptr;

std::unordered_map<std::string, std::unordered_map<std::string, CollisionTest>> CollisionTestTable;
std::unordered_map<std::string, PointTest> PointTestTable;
std::unordered_map<std::string, SegmentTest> SegmentTestTable;

namespace {

// The quadtree's area: the view of the level around the origin.
const Vector3D kWorldMin = MakeVector3D(-960.0f, -540.0f, 1.0f);
const Vector3D kWorldMax = MakeVector3D(960.0f, 540.0f, 1.0f);
constexpr std::uint32_t kMaxLevels = 5;
constexpr std::uint32_t kMaxObjects = 10;

// Pair, point and segment tests on holders: the shape-level test for the
// shape kinds; a holder whose shape is not of that kind never touches.
template <typename ShapeA, typename ShapeB, bool (*Test)(const ShapeA&, const ShapeB&, CollisionManifold*)>
bool PairTest(ColliderHolder* a, ColliderHolder* b, CollisionManifold* m) {
    const auto* shape_a = dynamic_cast<const ShapeA*>(a->m_collider.get());
    const auto* shape_b = dynamic_cast<const ShapeB*>(b->m_collider.get());
    return shape_a && shape_b && Test(*shape_a, *shape_b, m);
}

template <typename Shape, bool (*Test)(const Vector3D&, const Shape&)>
bool HolderPointTest(const Vector3D& point, ColliderHolder* holder) {
    const auto* shape = dynamic_cast<const Shape*>(holder->m_collider.get());
    return shape && Test(point, *shape);
}

template <typename Shape, bool (*Test)(const Vector3D&, const Vector3D&, const Shape&, CollisionManifold*)>
bool HolderSegmentTest(const Vector3D& p0, const Vector3D& p1, ColliderHolder* holder, CollisionManifold* m) {
    const auto* shape = dynamic_cast<const Shape*>(holder->m_collider.get());
    return shape && Test(p0, p1, *shape, m);
}

void FillTables() {
    auto& t = CollisionTestTable;
    t["Box"]["Box"] = PairTest<PolygonCollider, PolygonCollider, CollideBoxBox>;
    t["Box"]["Circle"] = PairTest<PolygonCollider, CircleCollider, CollidePolygonCircle>;
    t["Circle"]["Box"] = PairTest<CircleCollider, PolygonCollider, CollideCirclePolygon>;
    t["Circle"]["Circle"] = PairTest<CircleCollider, CircleCollider, CollideCircleCircle>;
    t["Polygon"]["Circle"] = PairTest<PolygonCollider, CircleCollider, CollidePolygonCircle>;
    t["Circle"]["Polygon"] = PairTest<CircleCollider, PolygonCollider, CollideCirclePolygon>;
    t["Box"]["Polygon"] = PairTest<PolygonCollider, PolygonCollider, CollidePolygonPolygon>;
    t["Polygon"]["Box"] = PairTest<PolygonCollider, PolygonCollider, CollidePolygonPolygon>;
    t["Polygon"]["Polygon"] = PairTest<PolygonCollider, PolygonCollider, CollidePolygonPolygon>;

    PointTestTable["Circle"] = HolderPointTest<CircleCollider, PointInCircle>;
    PointTestTable["Box"] = HolderPointTest<PolygonCollider, PointInPolygon>;
    PointTestTable["Polygon"] = HolderPointTest<PolygonCollider, PointInPolygon>;
    SegmentTestTable["Circle"] = HolderSegmentTest<CircleCollider, SegmentCircle>;
    SegmentTestTable["Box"] = HolderSegmentTest<PolygonCollider, SegmentPolygon>;
    SegmentTestTable["Polygon"] = HolderSegmentTest<PolygonCollider, SegmentPolygon>;

    ColliderFactory.clear();
    ColliderFactory["Box"] = CreateBoxCollider;
    ColliderFactory["Circle"] = CreateCircleCollider;
    ColliderFactory["Polygon"] = CreatePolygonCollider;
}

// Reads the array under key with read; true when the member was there and
// every element was taken.
template <typename T, typename Reader>
bool ReadWholeArray(const JsonValue& root, const char* key, std::vector<T>& out, Reader read) {
    read(root, key, out);
    const JsonValue* member = FindMember(root, key);
    return member && member->IsArray() && member->Size() == out.size();
}

// Fills table from parallel name and number lists, up to the shorter one;
// returns false (after a console line) when anything was left over or a name
// repeated (the first entry of a name is kept).
bool FillTable(std::map<std::string, std::int32_t>& table, const std::vector<std::string>& names,
               const std::vector<unsigned>& numbers, const std::string& what) {
    bool clean = true;
    const std::size_t count = std::min(names.size(), numbers.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!table.emplace(names[i], static_cast<std::int32_t>(numbers[i])).second) {
            std::cout << "Collision " << what << " " << names[i] << " listed twice: the first value is kept"
                      << std::endl;
            clean = false;
        }
    }
    for (std::size_t i = count; i < names.size(); ++i) {
        std::cout << "Collision " << what << " " << names[i] << " has no number and was not read" << std::endl;
        clean = false;
    }
    if (numbers.size() > count) {
        std::cout << numbers.size() - count << " collision " << what << " number(s) without a name were not read"
                  << std::endl;
        clean = false;
    }
    return clean;
}

// Writes a names array and its numbers array from a table, in name order.
void WriteTable(JsonSerializer& s, const char* names_key, const char* numbers_key,
                const std::map<std::string, std::int32_t>& table) {
    std::vector<std::string> names;
    for (const auto& entry : table) names.push_back(entry.first);
    WriteStringArray(s, names_key, names);
    JsonWriter& w = s.Writer();
    w.Key(numbers_key);
    w.StartArray();
    for (const auto& entry : table) w.Int(entry.second);
    w.EndArray();
}

}  // namespace

ColliderSystem::ColliderSystem(std::string info_path)
    : m_groups{{"Default", 1}},
      m_bitmasks{{"Default", 1}},
      m_quadtree(kMaxLevels, kMaxObjects),
      m_info_path(std::move(info_path)) {
    g_collider_system = this;
    GameObjFactory::RegisterComponent<ColliderHolder>("ColliderHolder");
    FillTables();
    LoadCollisionInfo();
}

ColliderSystem::~ColliderSystem() {
    if (m_info_loaded_cleanly) SaveCollisionInfo();
    std::cout << "Destructor of ColliderSystem" << std::endl;
    if (g_collider_system == this) g_collider_system = nullptr;
}

void ColliderSystem::Initialize() {
    m_collider_manager = g_factory->GetManager<ColliderHolder>();
    m_transform_manager = g_factory->GetManager<Transform>();
}

void ColliderSystem::SetDebug(bool on) {
    if (!m_collider_manager) return;
    for (ColliderHolder* holder : m_collider_manager->m_components) holder->SetDebug(on);
}

void ColliderSystem::Update(float dt) {
    (void)dt;
    // Outline:
    //  - update the shapes of the active holders and list them;
    //  - rebuild the quadtree from the list;
    //  - test each holder against its candidates, one record per pair;
    //  - broadcast the records, also when there are none.
    const std::int64_t t0 = SteadyClockNanoseconds();
    CollidedObjects message({});
    std::vector<ColliderHolder*> active;

    // Update the shapes from their objects' Transforms. A holder whose object
    // has no Transform, or which has no shape, takes no part in the step.
    if (m_collider_manager && m_transform_manager) {
        const std::vector<ColliderHolder*> holders = m_collider_manager->m_components;
        for (ColliderHolder* holder : holders) {
            const auto transform = m_transform_manager->m_component_map.find(holder->m_owner->m_index);
            if (transform == m_transform_manager->m_component_map.end()) continue;
            if (!holder->m_active || !holder->m_collider) continue;
            holder->m_collider->Update(*transform->second);
            if (holder->m_debug) holder->m_collider->DrawDebug();
            active.push_back(holder);
        }
    }

    // Rebuild the quadtree.
    m_quadtree.m_max_levels = kMaxLevels;
    m_quadtree.m_max_objects = kMaxObjects;
    m_quadtree.Reset(0, kWorldMin, kWorldMax);
    for (ColliderHolder* holder : active) m_quadtree.Insert(holder);
    RecordStat("QuadTree Generation", ElapsedSeconds(t0, SteadyClockNanoseconds()), true);

    // Test each holder against the holders on its quadtree path.
    std::vector<ColliderHolder*> candidates;
    CollisionManifold manifold;
    std::vector<CollisionManifold>& records = message.m_manifolds;
    for (ColliderHolder* a : active) {
        candidates.clear();
        const int index = m_quadtree.GetIndex(a);
        if (!m_quadtree.m_children.empty() && index != -1)
            m_quadtree.m_children[static_cast<std::size_t>(index)].Retrieve(candidates, a);
        candidates.insert(candidates.end(), m_quadtree.m_objects.begin(), m_quadtree.m_objects.end());

        for (ColliderHolder* b : candidates) {
            manifold = CollisionManifold{};
            if (b == a || !TestCollision(a, b, &manifold)) continue;
            manifold.m_object_a = a->m_owner->m_index;
            manifold.m_object_b = b->m_owner->m_index;
            // The pair may already have been recorded from B's side.
            const bool seen = std::any_of(records.begin(), records.end(), [&](const CollisionManifold& r) {
                return r.m_object_a == manifold.m_object_b && r.m_object_b == manifold.m_object_a;
            });
            if (!seen) records.push_back(manifold);
        }
    }

    Core::BroadcastMessage(&message);
    RecordStat("Collision", ElapsedSeconds(t0, SteadyClockNanoseconds()), true);
}

bool TestCollision(ColliderHolder* a, ColliderHolder* b, CollisionManifold* m) {
    if (!a->m_collider || !b->m_collider || !g_collider_system) return false;

    // Two static colliders never touch.
    if (!a->m_owner->HasComponent<RigidBody>() && !b->m_owner->HasComponent<RigidBody>()) return false;

    // Categories must share a bit; an unknown category gets bitmask 0.
    auto& bitmasks = g_collider_system->m_bitmasks;
    const std::int32_t mask_b = bitmasks.emplace(b->bitmask_category, 0).first->second;
    const std::int32_t mask_a = bitmasks.emplace(a->bitmask_category, 0).first->second;
    if ((mask_a & mask_b) == 0) return false;

    if (!AabbOverlap(*a->m_collider, *b->m_collider)) return false;

    const auto row = CollisionTestTable.find(a->m_collider_type);
    if (row == CollisionTestTable.end()) return false;
    const auto test = row->second.find(b->m_collider_type);
    if (test == row->second.end() || !test->second) return false;
    return test->second(a, b, m);
}

void ColliderSystem::LoadCollisionInfo() {
    JsonUnserializer reader;
    reader.Open(m_info_path);
    reader.Parse();
    const JsonValue& root = reader.Root();

    std::vector<std::string> group_names, mask_names;
    std::vector<unsigned> group_numbers, mask_numbers;
    bool clean = root.IsObject();
    if (!clean) std::cout << m_info_path << " holds no JSON object: no collision category is known" << std::endl;
    clean &= ReadWholeArray(root, "str_grp", group_names, ReadStringArray);
    clean &= ReadWholeArray(root, "int_grp", group_numbers, ReadUIntArray);
    clean &= ReadWholeArray(root, "str_bm", mask_names, ReadStringArray);
    clean &= ReadWholeArray(root, "int_bm", mask_numbers, ReadUIntArray);

    m_groups.clear();
    m_bitmasks.clear();
    clean &= FillTable(m_groups, group_names, group_numbers, "group");
    clean &= FillTable(m_bitmasks, mask_names, mask_numbers, "category");

    m_info_loaded_cleanly = clean;
    if (!clean) std::cout << m_info_path << " was not read cleanly and will not be rewritten" << std::endl;
}

void ColliderSystem::SaveCollisionInfo() {
    JsonSerializer writer;
    writer.Open(m_info_path);
    writer.Writer().StartObject();
    WriteTable(writer, "str_grp", "int_grp", m_groups);
    WriteTable(writer, "str_bm", "int_bm", m_bitmasks);
    writer.Writer().EndObject();
    writer.Save();
}

}  // namespace VelkEngine

RTTR_REGISTRATION {
    VelkEngine::ReflectSystem<VelkEngine::ColliderSystem>("ColliderSystem")
        .Method("SetDebug", &VelkEngine::ColliderSystem::SetDebug);
}
