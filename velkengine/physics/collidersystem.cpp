#include "physics/collidersystem.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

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

namespace {

// The quadtree's area: the view of the level around the origin.
const Vector3D kWorldMin = MakeVector3D(-960.0f, -540.0f, 1.0f);
const Vector3D kWorldMax = MakeVector3D(960.0f, 540.0f, 1.0f);
constexpr std::uint32_t kMaxLevels = 5;
constexpr std::uint32_t kMaxObjects = 10;

// Pair, point and segment tests on shapes of known kinds: each is stored
// under the kinds whose shape classes it casts to.
template <typename ShapeA, typename ShapeB, bool (*Test)(const ShapeA&, const ShapeB&, CollisionManifold*)>
bool ShapePairTest(const iCollider& a, const iCollider& b, CollisionManifold* m) {
    return Test(static_cast<const ShapeA&>(a), static_cast<const ShapeB&>(b), m);
}

template <typename Shape, bool (*Test)(const Vector3D&, const Shape&)>
bool ShapePointTest(const Vector3D& point, const iCollider& shape) {
    return Test(point, static_cast<const Shape&>(shape));
}

template <typename Shape, bool (*Test)(const Vector3D&, const Vector3D&, const Shape&, CollisionManifold*)>
bool ShapeSegmentTest(const Vector3D& p0, const Vector3D& p1, const iCollider& shape, CollisionManifold* m) {
    return Test(p0, p1, static_cast<const Shape&>(shape), m);
}

using Poly = PolygonCollider;
using Circle = CircleCollider;

// Rows: the kind of A; columns: the kind of B; both in ColliderKind order
// (Box, Circle, Polygon). Two boxes test their own two axes each; a box
// against a polygon tests every edge normal.
constexpr CollisionTest kPairTests[kColliderKindCount][kColliderKindCount] = {
    {ShapePairTest<Poly, Poly, CollideBoxBox>, ShapePairTest<Poly, Circle, CollidePolygonCircle>,
     ShapePairTest<Poly, Poly, CollidePolygonPolygon>},
    {ShapePairTest<Circle, Poly, CollideCirclePolygon>, ShapePairTest<Circle, Circle, CollideCircleCircle>,
     ShapePairTest<Circle, Poly, CollideCirclePolygon>},
    {ShapePairTest<Poly, Poly, CollidePolygonPolygon>, ShapePairTest<Poly, Circle, CollidePolygonCircle>,
     ShapePairTest<Poly, Poly, CollidePolygonPolygon>},
};
constexpr PointTest kPointTests[kColliderKindCount] = {
    ShapePointTest<Poly, PointInPolygon>, ShapePointTest<Circle, PointInCircle>, ShapePointTest<Poly, PointInPolygon>};
constexpr SegmentTest kSegmentTests[kColliderKindCount] = {ShapeSegmentTest<Poly, SegmentPolygon>,
                                                           ShapeSegmentTest<Circle, SegmentCircle>,
                                                           ShapeSegmentTest<Poly, SegmentPolygon>};

void FillTables() {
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
    for (ColliderHolder* holder : m_collider_manager->Components()) holder->SetDebug(on);
}

void ColliderSystem::Update(float dt) {
    (void)dt;
    // Outline:
    //  - update the shapes of the active holders and list them;
    //  - rebuild the quadtree from the list;
    //  - test each holder against its candidates, one record per pair;
    //  - broadcast the records, also when there are none.
    static const std::string kQuadTreeStat = "QuadTree Generation";
    static const std::string kCollisionStat = "Collision";
    const std::int64_t t0 = SteadyClockNanoseconds();

    // Last step's records become spares: their contact lists keep their room.
    for (CollisionManifold& record : m_records) m_spare_records.push_back(std::move(record));
    m_records.clear();
    m_recorded.Clear();

    CollectActive();

    // Rebuild the quadtree.
    m_quadtree.m_max_levels = kMaxLevels;
    m_quadtree.m_max_objects = kMaxObjects;
    m_quadtree.Reset(0, kWorldMin, kWorldMax);
    for (ColliderHolder* holder : m_active) m_quadtree.Insert(holder);
    RecordStat(kQuadTreeStat, ElapsedSeconds(t0, SteadyClockNanoseconds()), true);

    // Test each holder against the holders on its quadtree path, in the
    // order QuadTree::Retrieve lists them: deepest node first, root last.
    // Two holders without bodies never touch, so a holder without a body
    // walks only the holders with one. While every category is known the
    // box check decides alone which candidates reach TestPair; otherwise the
    // checks go in TestCollision's order, entering unknown categories as it does.
    if (g_collider_system) {
        ListCandidates();
        for (ColliderHolder* a : m_active) {
            ActiveEntry& ea = m_entries[a->m_index];
            const CandidateBox box_a{ea.min_x, ea.min_y, ea.max_x, ea.max_y};
            // The nodes on a's path, from its own node up to the root: a
            // holder is stored in the node where the walk down the built tree
            // by its box ends.
            for (std::uint32_t slot = ea.node;; slot = m_node_candidates[slot].parent) {
                const NodeCandidates& lists = m_node_candidates[slot];
                const Candidates& candidates = ea.has_body ? lists.all : lists.with_body;
                if (!candidates.holders.empty()) TestCandidates(a, ea, box_a, candidates);
                if (slot == 0) break;
            }
        }
    }

    CollidedObjects message(std::move(m_records));
    Core::BroadcastMessage(&message);
    m_records = std::move(message.m_manifolds);
    RecordStat(kCollisionStat, ElapsedSeconds(t0, SteadyClockNanoseconds()), true);
}

void ColliderSystem::CollectActive() {
    m_active.clear();
    if (!m_collider_manager || !m_transform_manager) return;

    // Update the shapes from their objects' Transforms. A holder whose object
    // has no Transform, or which has no shape, takes no part in the step.
    // The list is copied: the outlines are broadcast while it is walked.
    m_holders.assign(m_collider_manager->Components().begin(), m_collider_manager->Components().end());
    m_entries.resize(m_holders.size());
    const auto& bitmasks = g_collider_system ? g_collider_system->m_bitmasks : m_bitmasks;
    // Each object's Transform and whether it carries a body, by object id,
    // from the managers' lists: one pass each instead of a search per holder.
    // Both lists are sized to the live objects at once; an id beyond them
    // (an object the factory does not list) grows them.
    const std::size_t object_count = g_factory ? g_factory->m_objects.size() : 0;
    m_transform_of.assign(object_count, nullptr);
    for (Transform* t : m_transform_manager->Components()) {
        if (!t->m_owner) continue;
        const std::uint32_t id = t->m_owner->m_index;
        if (id >= m_transform_of.size()) m_transform_of.resize(id + 1, nullptr);
        m_transform_of[id] = t;
    }
    m_has_body.assign(object_count, 0);
    if (const auto bodies = GetComponentManager<RigidBody>()) {
        for (RigidBody* b : bodies->Components()) {
            if (!b->m_owner) continue;
            const std::uint32_t id = b->m_owner->m_index;
            if (id >= m_has_body.size()) m_has_body.resize(id + 1, 0);
            m_has_body[id] = 1;
        }
    }
    for (ColliderHolder* holder : m_holders) {
        const std::uint32_t id = holder->m_owner->m_index;
        const Transform* transform = id < m_transform_of.size() ? m_transform_of[id] : nullptr;
        if (!transform) continue;
        if (!holder->m_active || !holder->m_collider) continue;
        holder->m_collider->Update(*transform);
        if (holder->m_debug) holder->m_collider->DrawDebug();
        m_active.push_back(holder);
    }

    // The facts the pair tests read, by the holder's place in the list.
    m_all_masks_known = true;
    const std::string* last_category = nullptr;
    auto last_mask = bitmasks.end();
    for (ColliderHolder* holder : m_active) {
        if (holder->m_index >= m_entries.size()) m_entries.resize(holder->m_index + 1);
        ActiveEntry& entry = m_entries[holder->m_index];
        entry.shape = holder->m_collider.get();
        entry.min_x = entry.shape->m_aabb_min.x;
        entry.min_y = entry.shape->m_aabb_min.y;
        entry.max_x = entry.shape->m_aabb_max.x;
        entry.max_y = entry.shape->m_aabb_max.y;
        entry.object = holder->m_owner->m_index;
        const std::uint32_t id = holder->m_owner->m_index;
        entry.has_body = id < m_has_body.size() && m_has_body[id];
        // Neighbouring holders mostly share a category: the last one found is reused.
        if (!last_category || *last_category != holder->bitmask_category) {
            last_category = &holder->bitmask_category;
            last_mask = bitmasks.find(holder->bitmask_category);
        }
        entry.mask_known = last_mask != bitmasks.end();
        entry.mask = entry.mask_known ? last_mask->second : 0;
        m_all_masks_known = m_all_masks_known && entry.mask_known;
        entry.kind = entry.shape->Kind();
    }
}

void ColliderSystem::ListCandidates() {
    m_node_count = 1;
    if (m_node_candidates.empty()) m_node_candidates.resize(1);
    FillNodeCandidates(m_quadtree, 0, 0);
}

void ColliderSystem::FillNodeCandidates(const QuadTree& node, std::uint32_t slot, std::uint32_t parent) {
    // The lists of earlier steps are refilled in place and keep their room.
    NodeCandidates& lists = m_node_candidates[slot];
    lists.parent = parent;
    lists.all.Clear();
    lists.with_body.Clear();
    for (ColliderHolder* holder : node.m_objects) {
        ActiveEntry& entry = m_entries[holder->m_index];
        entry.node = slot;
        const CandidateBox box{entry.min_x, entry.min_y, entry.max_x, entry.max_y};
        lists.all.Add(box, holder);
        if (entry.has_body) lists.with_body.Add(box, holder);
    }
    lists.all.Sort();
    lists.with_body.Sort();
    if (node.m_children.empty()) return;
    // The four children take consecutive slots; their subtrees follow.
    const std::uint32_t first_child = m_node_count;
    m_node_count += static_cast<std::uint32_t>(node.m_children.size());
    if (m_node_candidates.size() < m_node_count) m_node_candidates.resize(m_node_count);
    for (std::size_t i = 0; i < node.m_children.size(); ++i)
        FillNodeCandidates(node.m_children[i], first_child + static_cast<std::uint32_t>(i), slot);
}

void ColliderSystem::Candidates::Sort() {
    sorted = false;
    constexpr std::size_t kShortList = 8;  // walked box by box
    if (boxes.size() < kShortList) return;
    // The wider axis of the lower edges; reach: the longest box along it,
    // widened so that double rounding can never cut a box short.
    float low[2] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    float high[2] = {-low[0], -low[1]};
    for (const CandidateBox& b : boxes) {
        const float values[4] = {b.min_x, b.min_y, b.max_x, b.max_y};
        for (float v : values)
            if (!std::isfinite(v)) return;
        low[0] = std::min(low[0], b.min_x);
        low[1] = std::min(low[1], b.min_y);
        high[0] = std::max(high[0], b.min_x);
        high[1] = std::max(high[1], b.min_y);
    }
    axis = static_cast<double>(high[1]) - low[1] > static_cast<double>(high[0]) - low[0] ? 1 : 0;
    double longest = 0.0;
    for (const CandidateBox& b : boxes) {
        const double length = axis == 0 ? static_cast<double>(b.max_x) - b.min_x : static_cast<double>(b.max_y) - b.min_y;
        longest = std::max(longest, length);
    }
    reach = longest * (1.0 + 1e-9) + 1e-30;

    sorted_places.resize(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) sorted_places[i] = static_cast<std::uint32_t>(i);
    const auto lower_edge = [this](std::uint32_t i) { return axis == 0 ? boxes[i].min_x : boxes[i].min_y; };
    std::sort(sorted_places.begin(), sorted_places.end(), [&](std::uint32_t l, std::uint32_t r) {
        const float el = lower_edge(l), er = lower_edge(r);
        return el < er || (el == er && l < r);
    });
    sorted_lows.resize(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) sorted_lows[i] = lower_edge(sorted_places[i]);
    sorted = true;
}

void ColliderSystem::TestCandidates(ColliderHolder* a, ActiveEntry& ea, const CandidateBox& box_a,
                                    const Candidates& candidates) {
    if (m_all_masks_known && candidates.sorted) {
        TestOverlapping(a, ea, box_a, candidates);
        return;
    }
    if (m_all_masks_known) {
        const std::size_t count = candidates.boxes.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!Overlap(candidates.boxes[i], box_a)) continue;
            ColliderHolder* b = candidates.holders[i];
            if (b == a) continue;
            TestPair(a, ea, b, m_entries[b->m_index]);
        }
        return;
    }
    for (ColliderHolder* b : candidates.holders) {
        if (b == a) continue;
        ActiveEntry& eb = m_entries[b->m_index];
        if (!ea.has_body && !eb.has_body) continue;
        if (ea.mask_known && eb.mask_known && !BoxesOverlap(ea, eb)) continue;
        TestPair(a, ea, b, eb);
    }
}

void ColliderSystem::TestOverlapping(ColliderHolder* a, ActiveEntry& ea, const CandidateBox& box_a,
                                     const Candidates& list) {
    const float a_low = list.axis == 0 ? box_a.min_x : box_a.min_y;
    const float a_high = list.axis == 0 ? box_a.max_x : box_a.max_y;
    m_overlapping.clear();
    if (std::isfinite(a_low) && std::isfinite(a_high)) {
        // Boxes whose lower edge lies above a's upper edge cannot overlap it,
        // nor can boxes whose lower edge lies more than reach below a's
        // lower edge; the exact check decides among the rest.
        const double from = static_cast<double>(a_low) - list.reach - std::fabs(static_cast<double>(a_low)) * 1e-9;
        const auto first = std::lower_bound(list.sorted_lows.begin(), list.sorted_lows.end(), from,
                                            [](float low, double key) { return static_cast<double>(low) < key; });
        const auto last = std::upper_bound(first, list.sorted_lows.end(), a_high);
        for (auto it = first; it != last; ++it) {
            const std::uint32_t place = list.sorted_places[static_cast<std::size_t>(it - list.sorted_lows.begin())];
            if (Overlap(list.boxes[place], box_a)) m_overlapping.push_back(place);
        }
        std::sort(m_overlapping.begin(), m_overlapping.end());
    } else {
        for (std::size_t i = 0; i < list.boxes.size(); ++i)
            if (Overlap(list.boxes[i], box_a)) m_overlapping.push_back(static_cast<std::uint32_t>(i));
    }
    // In list order, as a walk box by box would reach them.
    for (const std::uint32_t place : m_overlapping) {
        ColliderHolder* b = list.holders[place];
        if (b == a) continue;
        TestPair(a, ea, b, m_entries[b->m_index]);
    }
}

std::int32_t ColliderSystem::MaskOf(const ColliderHolder* holder, ActiveEntry& entry) {
    if (!entry.mask_known) {
        entry.mask = g_collider_system->m_bitmasks.emplace(holder->bitmask_category, 0).first->second;
        entry.mask_known = true;
    }
    return entry.mask;
}

// The checks of TestCollision on the step's entries. The category and box
// checks have no side effect once both categories are known, so the cheaper
// box check goes first then; an unknown category is entered exactly when
// TestCollision would enter it.
void ColliderSystem::TestPair(ColliderHolder* a, ActiveEntry& ea, ColliderHolder* b, ActiveEntry& eb) {
    if (!ea.has_body && !eb.has_body) return;
    if (!ea.mask_known || !eb.mask_known) {
        const std::int32_t mask_b = MaskOf(b, eb);
        const std::int32_t mask_a = MaskOf(a, ea);
        if ((mask_a & mask_b) == 0) return;
    }
    if (!BoxesOverlap(ea, eb)) return;
    if ((ea.mask & eb.mask) == 0) return;
    const CollisionTest test = PairTestOf(ea.kind, eb.kind);
    // A pair recorded from B's side is not recorded again: its test can go.
    if (m_recorded.Contains(PairSet::Ordered(eb.object, ea.object))) return;

    CollisionManifold& m = m_manifold;
    m.m_hit = false;
    m.m_object_a = m.m_object_b = 0;
    m.m_normal = Vector3D{};
    m.m_penetration = 0.0f;
    m.m_contacts.clear();
    m.m_relative_velocity = Vector3D{};
    m.m_normal_velocity = 0.0f;
    m.m_ignore_response = false;
    if (!test(*ea.shape, *eb.shape, &m)) return;

    m.m_object_a = ea.object;
    m.m_object_b = eb.object;
    m_recorded.Insert(PairSet::Ordered(ea.object, eb.object));
    AddRecord(m);
}

void ColliderSystem::AddRecord(const CollisionManifold& m) {
    if (m_spare_records.empty()) {
        m_records.push_back(m);
        return;
    }
    m_records.push_back(std::move(m_spare_records.back()));
    m_spare_records.pop_back();
    m_records.back() = m;
}

bool TestCollision(ColliderHolder* a, ColliderHolder* b, CollisionManifold* m) {
    if (!a->m_collider || !b->m_collider || !g_collider_system) return false;

    // Two static colliders never touch.
    if (!a->m_owner->HasComponent<RigidBody>() && !b->m_owner->HasComponent<RigidBody>()) return false;

    // Categories must share a bit; an unknown category gets bitmask 0.
    auto& bitmasks = g_collider_system->m_bitmasks;
    const auto mask_of = [&bitmasks](const std::string& category) {
        const auto found = bitmasks.find(category);
        return found != bitmasks.end() ? found->second : bitmasks.emplace(category, 0).first->second;
    };
    const std::int32_t mask_b = mask_of(b->bitmask_category);
    const std::int32_t mask_a = mask_of(a->bitmask_category);
    if ((mask_a & mask_b) == 0) return false;

    if (!AabbOverlap(*a->m_collider, *b->m_collider)) return false;

    return PairTestOf(a->m_collider->Kind(), b->m_collider->Kind())(*a->m_collider, *b->m_collider, m);
}

CollisionTest PairTestOf(ColliderKind a, ColliderKind b) {
    return kPairTests[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
}

PointTest PointTestOf(ColliderKind k) { return kPointTests[static_cast<std::size_t>(k)]; }

SegmentTest SegmentTestOf(ColliderKind k) { return kSegmentTests[static_cast<std::size_t>(k)]; }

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
