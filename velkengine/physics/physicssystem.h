// PhysicsSystem: the fifth system. Once per step it ages the timed forces of
// every active RigidBody and integrates the bodies (semi-implicit Euler with
// drag on the owner's local pose), and it composes the world pose of every
// Transform through its ancestors (UpdateWorldTransforms), which the main
// loop also runs before every step. It turns the force, torque, rotate and
// scale messages into changes of bodies and transforms, and resolves the
// contacts that the collision system reports (impulses, position corrections
// and the enter, stay and exit callbacks). Reached through g_physics_system.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/componentmanager.h"
#include "core/oncereporter.h"
#include "core/system.h"
#include "physics/collisionpair.h"
#include "physics/pairset.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkEngine {

class ColliderHolder;

class PhysicsSystem : public System {
public:
    // Stores itself in g_physics_system and tells the factory how to drop
    // contacts of destroyed objects; the component types are registered by
    // whoever creates it.
    PhysicsSystem();
    // Prints "Destructor of PhysicsSystem" and lets go of the managers.
    ~PhysicsSystem() override;

    // One physics step: world pass, contact turnover, integration of every
    // active body, world pass.
    void Update(float dt) override;
    // A paused step: world pass and contact turnover; no body moves, no force ages.
    void PausedUpdate(float dt) override;
    // Takes the managers it walks, installs the main loop's world pass and runs it once.
    void Initialize() override;
    // AddForceToObject, AddTorqueToObject, RotateObject, ScaleObject (a
    // message naming no live object with a RigidBody is ignored), and
    // CollidedObjects (each record resolved in order).
    void HandleMessage(Message* message) override;

    // Recomputes the world pose of every live Transform from the local poses,
    // composing each parent once before its children (time linear in the
    // number of Transforms). An object whose parent has no Transform is
    // placed as a root and reported once.
    void UpdateWorldTransforms();

    // The speed that one timed force of magnitude gives body from rest in
    // the open (nothing touching it, no other force), stepped at dt as Update
    // steps it: the force acts in every step that leaves its age below
    // lifetime, and the body's mass and drag act as always. It is the speed
    // the body has when the force stops, the most that force gives it.
    // Zero for a lifetime that is not finite.
    static float OpenSpeedUnder(const RigidBody& body, float magnitude, float lifetime, float dt);

    // Resolves one contact record in place: callbacks per contact point,
    // impulses, then one position correction. A record whose objects do not
    // both carry a RigidBody goes to ResolveOneSided.
    void ResolveCollision(CollisionManifold* m);
    // The response when at most one object has a body: only that body moves,
    // the other object counts as immovable.
    void ResolveOneSided(bool a_has_body, bool b_has_body, CollisionManifold* m);
    // Sends the exit callbacks of the contacts that were not reported again,
    // then makes this step's pairs the previous ones.
    void TurnOverContacts();
    // Empties both pair lists without callbacks (all objects are going).
    void ClearContacts();
    // Drops the pairs that name the destroyed object at index and renames
    // moved_from to index in the others (the factory moved that object).
    void ForgetObject(std::uint32_t index, std::uint32_t moved_from);
    // Drops the records from `first` on that name the destroyed object `index`
    // and renames moved_from (the object moved into its place) to index.
    static void RekeyRecords(std::vector<CollisionManifold>& records, std::size_t first, std::uint32_t index,
                             std::uint32_t moved_from);

    std::vector<CollisionPair> m_current_pairs;   // contact points resolved this step
    std::vector<CollisionPair> m_previous_pairs;  // contact points of the step before
    std::shared_ptr<ComponentManager<RigidBody>> m_rigidbody_manager;
    std::shared_ptr<ComponentManager<ColliderHolder>> m_collider_manager;
    std::shared_ptr<ComponentManager<Transform>> m_transform_manager;

private:
    // Ages the body's records and moves its owner by one step of dt.
    void Integrate(RigidBody& body, float dt);
    // The RigidBody of the live object at index, or null when there is none.
    static RigidBody* BodyOf(std::uint32_t index);
    // The Transform of the live object at index when it has a RigidBody, or null.
    static Transform* MovableTransformOf(std::uint32_t index);
    // True when the step before had a contact between objects a and b.
    bool WasInContact(std::uint32_t a, std::uint32_t b);
    // Rebuilds the index of the objects paired in m_previous_pairs.
    void IndexPreviousPairs();
    // The callbacks of one contact point of a record between a and b (see
    // ContactCallbacks), unless neither object has logic. with_logic starts
    // true for a record and is cleared when neither has: the record's later
    // points then skip the look-up. False when a callback destroyed a or b.
    bool PointCallbacks(GameObject& a, GameObject& b, bool& with_logic, CollisionManifold* m);
    // Appends a pair with a copy of m to this step's pairs, reusing a spare pair's room.
    void RecordPair(std::uint32_t a, std::uint32_t b, const CollisionManifold& m);
    // The objects reported for bad data, each problem once.
    OnceReporter m_reported;
    // The world pass's scratch: per Transform (by dense position) whether it
    // is composed this pass (its world pose then stands in its world fields);
    // the chain being composed.
    std::vector<unsigned char> m_world_done;
    std::vector<Transform*> m_world_chain;

    // Counts the destructions of objects under the pair lists: when a
    // callback destroys objects, the later records of the message are re-keyed.
    std::uint64_t m_contact_generation = 0;
    // Counts ClearContacts calls (every object destroyed at once).
    std::uint64_t m_clear_count = 0;
    // Single destructions since the current record began: (freed index, index moved into it).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_forgotten;
    // The previous step's pairs while their exit callbacks run (kept for its capacity).
    std::vector<CollisionPair> m_ended_pairs;
    // Pairs no longer listed, kept so that recording a pair reuses their room.
    std::vector<CollisionPair> m_spare_pairs;
    // The object pairs of m_previous_pairs, and the list as it was indexed.
    PairSet m_previous_index;
    const CollisionPair* m_previous_index_data = nullptr;
    std::size_t m_previous_index_size = 0;
};

extern PhysicsSystem* g_physics_system;

}  // namespace VelkEngine
