// ColliderSystem: the sixth system. Once per step (paused or not) it brings
// every active collider shape up to date from its object's Transform, draws
// the debug outlines that are switched on, rebuilds the quadtree, tests the
// candidate pairs filtered by rigid body and category bitmask, and broadcasts
// one CollidedObjects message with a record per touching pair. The category
// table is read from "Resources/CollisionInfo.json" when the system is built
// and written back when it is destroyed. Reached through g_collider_system.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/componentmanager.h"
#include "core/system.h"
#include "physics/collider.h"
#include "physics/collisionmanifold.h"
#include "physics/pairset.h"
#include "physics/quadtree.h"

namespace VelkEngine {

class ColliderHolder;
class Transform;

// A pair test of two shape kinds: a and b must be of the kinds it was
// chosen for (see PairTestOf below).
using CollisionTest = bool (*)(const iCollider& a, const iCollider& b, CollisionManifold* m);

// The category file the game reads and writes.
constexpr const char* kCollisionInfoPath = "Resources/CollisionInfo.json";

class ColliderSystem : public System {
public:
    // Sets g_collider_system, registers "ColliderHolder", fills the shape
    // creator table and reads the category file at path.
    explicit ColliderSystem(std::string info_path = kCollisionInfoPath);
    // Writes the category file back (only when it was read cleanly), prints
    // "Destructor of ColliderSystem".
    ~ColliderSystem() override;

    // The collision step; dt is not used.
    void Update(float dt) override;
    // Collision keeps running while the core is paused.
    void PausedUpdate(float dt) override { Update(dt); }
    // Fetches the collider and transform managers from the factory.
    void Initialize() override;
    // The system handles no message.
    void HandleMessage(Message* message) override { (void)message; }

    // Sets the debug switch of every holder, active or not.
    void SetDebug(bool on);

    // Reads the category file: both tables are replaced by its contents. Any
    // irregularity (unparsable file, missing array, unequal lengths, a number
    // that is not an integer, a repeated name) is reported and keeps the file
    // from being written back.
    void LoadCollisionInfo();
    // Writes both tables in name order to a temporary file renamed over the target.
    void SaveCollisionInfo();

    std::map<std::string, std::int32_t> m_groups;    // group numbers; decide nothing
    std::map<std::string, std::int32_t> m_bitmasks;  // bitmask of each category
    QuadTree m_quadtree;
    std::shared_ptr<ComponentManager<ColliderHolder>> m_collider_manager;
    std::shared_ptr<ComponentManager<Transform>> m_transform_manager;

    std::string m_info_path;
    bool m_info_loaded_cleanly = false;

    RTTR_ENABLE(System)

private:
    // What the pair tests of one step need to know about an active holder,
    // looked up once per step rather than once per candidate pair.
    struct ActiveEntry {
        float min_x = 0.0f, min_y = 0.0f, max_x = 0.0f, max_y = 0.0f;  // the shape's bounding box
        iCollider* shape = nullptr;
        std::uint32_t object = 0;      // the owner's live-list index
        std::int32_t mask = 0;         // category bitmask (valid when mask_known)
        bool mask_known = false;       // the category is in the table
        bool has_body = false;         // the owner carries a RigidBody
        ColliderKind kind = ColliderKind::kBox;  // the shape's kind
        std::uint32_t node = 0;        // the slot of the quadtree node holding it
    };

    // A holder's bounding box as the candidate walk reads it.
    struct CandidateBox {
        float min_x, min_y, max_x, max_y;
    };
    // Holders stored in one quadtree node, in the node's order, with their
    // boxes side by side (the walk reads the boxes first). A long list is
    // also sorted by its boxes' lower edge along its wider axis, so that a
    // holder finds the boxes that may reach its own by two binary searches.
    struct Candidates {
        std::vector<CandidateBox> boxes;
        std::vector<ColliderHolder*> holders;
        bool sorted = false;               // the sorted view below is valid
        int axis = 0;                      // 0: x, 1: y
        double reach = 0.0;                // no box is longer than this along the axis
        std::vector<float> sorted_lows;    // the boxes' lower edges along the axis, ascending
        std::vector<std::uint32_t> sorted_places;  // the place in boxes of each
        void Clear() {
            boxes.clear();
            holders.clear();
            sorted = false;
        }
        void Add(const CandidateBox& box, ColliderHolder* holder) {
            boxes.push_back(box);
            holders.push_back(holder);
        }
        // Builds the sorted view when the list is long and every box finite.
        void Sort();
    };
    // Tests a against the holders of one node's list that may touch it, in
    // list order (by boxes while every category is known, else by
    // TestCollision's checks in its order).
    void TestCandidates(ColliderHolder* a, ActiveEntry& ea, const CandidateBox& box_a, const Candidates& candidates);
    // Calls TestPair for a and every holder of list whose box overlaps a's
    // (a itself excepted), in list order.
    void TestOverlapping(ColliderHolder* a, ActiveEntry& ea, const CandidateBox& box_a, const Candidates& list);
    // The candidates of one node: all its holders, and those whose owners
    // carry a body.
    struct NodeCandidates {
        Candidates all;
        Candidates with_body;
        std::uint32_t parent = 0;       // the slot of the node's parent (the root: itself)
    };

    // Updates the shapes of the active holders and lists them with their entries.
    void CollectActive();
    // Lists the candidates of every node of the built quadtree: the root in
    // slot 0, each split node's four children in consecutive slots. Notes
    // each node's parent and each holder's node, so that a holder's path is
    // read from its node up to the root.
    void ListCandidates();
    void FillNodeCandidates(const QuadTree& node, std::uint32_t slot, std::uint32_t parent);
    // AabbOverlap on two boxes: b's box against a's.
    static bool Overlap(const CandidateBox& b, const CandidateBox& a) {
        return b.min_x <= a.max_x && a.min_x <= b.max_x && b.min_y <= a.max_y && a.min_y <= b.max_y;
    }
    // AabbOverlap on the entries' boxes.
    static bool BoxesOverlap(const ActiveEntry& a, const ActiveEntry& b) {
        return b.min_x <= a.max_x && a.min_x <= b.max_x && b.min_y <= a.max_y && a.min_y <= b.max_y;
    }
    // Tests a against its candidate b and appends the record when they touch
    // and B's side has not recorded the pair yet.
    void TestPair(ColliderHolder* a, ActiveEntry& ea, ColliderHolder* b, ActiveEntry& eb);
    // The bitmask of the holder's category, entered with 0 when unknown.
    std::int32_t MaskOf(const ColliderHolder* holder, ActiveEntry& entry);
    // A copy of m in the step's record list, reusing a spare record's room.
    void AddRecord(const CollisionManifold& m);

    // Step buffers, kept so that a step in a steady scene allocates nothing.
    std::vector<ColliderHolder*> m_holders;       // the manager's list as the step began
    std::vector<ColliderHolder*> m_active;        // the holders taking part, in list order
    std::vector<const Transform*> m_transform_of;  // each object's Transform by object id, or null
    std::vector<char> m_has_body;                 // 1 for the objects that carry a RigidBody, by id
    std::vector<ActiveEntry> m_entries;           // by the holder's place in the manager's list
    std::vector<NodeCandidates> m_node_candidates;  // by node slot (m_node_count in use)
    std::uint32_t m_node_count = 0;
    std::vector<std::uint32_t> m_overlapping;     // places of the boxes overlapping one holder's
    bool m_all_masks_known = false;               // every active holder's category was in the table
    CollisionManifold m_manifold;                 // the record under test
    std::vector<CollisionManifold> m_records;     // the records broadcast this step
    std::vector<CollisionManifold> m_spare_records;
    PairSet m_recorded;                           // (a, b) of every record of the step
};

extern ColliderSystem* g_collider_system;

// True when A and B touch: at least one object carries a RigidBody, their
// category bitmasks share a bit (a category missing from the table is added
// with 0), their bounding boxes overlap and the pair test of their shape
// kinds finds contact. Fills m.
bool TestCollision(ColliderHolder* a, ColliderHolder* b, CollisionManifold* m);

// The tests by shape kind: fixed tables indexed by ColliderKind.
using PointTest = bool (*)(const Vector3D& point, const iCollider& shape);
using SegmentTest = bool (*)(const Vector3D& p0, const Vector3D& p1, const iCollider& shape, CollisionManifold* m);
// The pair test of a shape of kind a (A) against one of kind b (B).
CollisionTest PairTestOf(ColliderKind a, ColliderKind b);
// The point-inside test of a shape of kind k.
PointTest PointTestOf(ColliderKind k);
// The segment-crossing test of a shape of kind k.
SegmentTest SegmentTestOf(ColliderKind k);

}  // namespace VelkEngine
