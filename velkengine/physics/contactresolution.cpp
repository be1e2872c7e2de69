// Contact resolution of the physics system: impulses with restitution per
// contact point, one position correction per record, and the pair lists that
// decide the enter, stay and exit callbacks.
#include <algorithm>
#include <cmath>

#include "core/factory.h"
#include "core/velkassert.h"
#include "physics/colliderholder.h"
#include "physics/physicssystem.h"

namespace VelkEngine {

namespace {

// The lever arm from a shape's world centre to point p (x and y).
Vector3D LeverArm(const Vector3D& p, const ColliderHolder& holder) {
    const Vector3D& c = holder.m_collider->m_centre;
    return MakeVector3D(p.x - c.x, p.y - c.y, 0.0f);
}

// The velocity of body at the point r from its centre; the angular velocity
// is stored in degrees per second and turned into radians here.
Vector3D PointVelocity(const RigidBody& body, const Vector3D& r) {
    const float w = DegreesToRadians(body.m_angular_vel);
    return MakeVector3D(body.m_vel.x - w * r.y, body.m_vel.y + w * r.x, body.m_vel.z);
}

// The 2-D cross product r x u.
float Cross(const Vector3D& r, const Vector3D& u) { return r.x * u.y - r.y * u.x; }

// The turn an impulse J at the lever arm r gives a body: (r x J) x inverse
// inertia, added to the degrees-per-second angular velocity as it is, without
// a conversion from radians. A body of inertia 0 (inverse 0) never turns on
// contact.
float TurnOf(const Vector3D& r, const Vector3D& impulse, float inv_inertia) {
    return Cross(r, impulse) * inv_inertia;
}

// The callbacks of one contact point: stay on both objects, and enter on both
// when they were not in contact the step before. A callback may destroy any
// object: once either object of the pair is gone the record no longer names
// two objects, and the pair gets no further call. True when both still exist.
bool ContactCallbacks(GameObject& first, GameObject& second, bool known, CollisionManifold* m) {
    GameObject* const a = &first;
    GameObject* const b = &second;
    const std::uint64_t a_serial = first.m_serial;
    const std::uint64_t b_serial = second.m_serial;
    const auto both_alive = [&] { return GameObject::StillAlive(a, a_serial) && GameObject::StillAlive(b, b_serial); };
    a->OnCollisionStay(m);
    if (!both_alive()) return false;
    b->OnCollisionStay(m);
    if (!both_alive()) return false;
    if (known) return true;
    a->OnCollisionEnter(m);
    if (!both_alive()) return false;
    b->OnCollisionEnter(m);
    return both_alive();
}

// Marks an ended pair that named a destroyed object.
constexpr std::uint32_t kGoneObject = 0xFFFFFFFFu;

}  // namespace

bool PhysicsSystem::WasInContact(std::uint32_t a, std::uint32_t b) {
    // The index follows the list; rebuilt when the list was changed behind it.
    if (m_previous_index_data != m_previous_pairs.data() || m_previous_index_size != m_previous_pairs.size())
        IndexPreviousPairs();
    return m_previous_index.Contains(PairSet::Unordered(a, b));
}

void PhysicsSystem::IndexPreviousPairs() {
    m_previous_index.Clear();
    for (const CollisionPair& pair : m_previous_pairs)
        m_previous_index.Insert(PairSet::Unordered(pair.m_object_a, pair.m_object_b));
    m_previous_index_data = m_previous_pairs.data();
    m_previous_index_size = m_previous_pairs.size();
}

bool PhysicsSystem::PointCallbacks(GameObject& a, GameObject& b, bool& with_logic, CollisionManifold* m) {
    // Without logic components no callback runs: nothing can be destroyed,
    // and nothing can gain logic before the record's next point.
    with_logic = with_logic && (a.HasLogic() || b.HasLogic());
    return !with_logic || ContactCallbacks(a, b, WasInContact(a.m_index, b.m_index), m);
}

void PhysicsSystem::RecordPair(std::uint32_t a, std::uint32_t b, const CollisionManifold& m) {
    if (m_spare_pairs.empty()) {
        m_current_pairs.push_back(CollisionPair{a, b, m});
        return;
    }
    m_current_pairs.push_back(std::move(m_spare_pairs.back()));
    m_spare_pairs.pop_back();
    CollisionPair& pair = m_current_pairs.back();
    pair.m_object_a = a;
    pair.m_object_b = b;
    pair.m_manifold = m;
}

// Resolving one record of two bodies:
// - a record without contact points passes through untouched;
// - for each contact point: record the pair, run the callbacks (which may
//   mark the contact to pass through), then apply the impulse along the
//   normal while the bodies approach each other;
// - finally push both bodies apart by the penetration, shared by inverse mass.
// Two immovable bodies (both inverse masses 0) take neither impulse nor push.
void PhysicsSystem::ResolveCollision(CollisionManifold* m) {
    Transform& ta = *m_transform_manager->Get(m->m_object_a);
    Transform& tb = *m_transform_manager->Get(m->m_object_b);
    GameObject& oa = *ta.m_owner;
    GameObject& ob = *tb.m_owner;
    const bool a_has_body = oa.HasComponent<RigidBody>();
    const bool b_has_body = ob.HasComponent<RigidBody>();
    if (!a_has_body || !b_has_body) {
        ResolveOneSided(a_has_body, b_has_body, m);
        return;
    }
    const ColliderHolder& ca = *m_collider_manager->Get(m->m_object_a);
    const ColliderHolder& cb = *m_collider_manager->Get(m->m_object_b);
    RigidBody& a = *m_rigidbody_manager->Get(m->m_object_a);
    RigidBody& b = *m_rigidbody_manager->Get(m->m_object_b);

    if (std::isnan(m->m_normal.x) || std::isnan(m->m_normal.y))
        VelkAssert("physicssystem", 291, "Collision Normal is NAN");
    if (m->m_contacts.empty()) {
        m->m_ignore_response = true;
        return;
    }

    const Vector3D n = m->m_normal;
    const float inv_mass_sum = a.GetInvMass() + b.GetInvMass();
    const bool movable = inv_mass_sum != 0.0f;
    bool with_logic = true;
    for (std::size_t i = 0; i < m->m_contacts.size(); ++i) {
        const Vector3D p = m->m_contacts[i];
        const Vector3D ra = LeverArm(p, ca);
        const Vector3D rb = LeverArm(p, cb);
        const Vector3D va = PointVelocity(a, ra);
        const Vector3D vb = PointVelocity(b, rb);
        m->m_relative_velocity = va - vb;
        m->m_normal_velocity = Dot(m->m_relative_velocity, n);

        RecordPair(oa.m_index, ob.m_index, *m);
        // A callback that destroyed either object ends the record; one that
        // destroyed bystanders leaves both objects and their components in place.
        if (!PointCallbacks(oa, ob, with_logic, m)) return;

        if (m->m_ignore_response || !movable || !(m->m_normal_velocity < 0.0f)) continue;

        // Impulse along the normal with the smaller restitution.
        const float e = std::min(a.m_rest, b.m_rest);
        const float ra_n = Cross(ra, n);
        const float rb_n = Cross(rb, n);
        const float j = -(1.0f + e) * m->m_normal_velocity /
                        ((ra_n * ra_n) * a.GetInvInertia() + (a.GetInvMass() + b.GetInvMass()) +
                         (rb_n * rb_n) * b.GetInvInertia());
        const Vector3D impulse = n * j;
        a.m_vel.x += a.GetInvMass() * impulse.x;
        a.m_vel.y += a.GetInvMass() * impulse.y;
        a.m_vel.z = 0.0f;
        a.m_angular_vel += TurnOf(ra, impulse, a.GetInvInertia());
        b.m_vel.x -= b.GetInvMass() * impulse.x;
        b.m_vel.y -= b.GetInvMass() * impulse.y;
        b.m_vel.z = 0.0f;
        b.m_angular_vel -= TurnOf(rb, impulse, b.GetInvInertia());
    }

    if (m->m_ignore_response || !movable) return;

    // Push the bodies apart along the normal (a negative depth pushes nothing).
    const float depth = m->m_penetration < 0.0f ? 0.0f : m->m_penetration;
    const float c = depth / inv_mass_sum;
    const Vector3D pa = ta.m_local_pos;
    const Vector3D pb = tb.m_local_pos;
    ta.SetLocalPosition(MakeVector3D(pa.x + n.x * c * a.GetInvMass(), pa.y + n.y * c * a.GetInvMass(),
                                     pa.z + n.z * c * a.GetInvMass()));
    tb.SetLocalPosition(MakeVector3D(pb.x - n.x * c * b.GetInvMass(), pb.y - n.y * c * b.GetInvMass(),
                                     pb.z - n.z * c * b.GetInvMass()));
}

// Resolving one record in which only one object has a body: as for two
// bodies, with the other object immovable, and the body pushed back by the
// full penetration.
void PhysicsSystem::ResolveOneSided(bool a_has_body, bool b_has_body, CollisionManifold* m) {
    if (!a_has_body && !b_has_body) return;

    const std::uint32_t body_index = a_has_body ? m->m_object_a : m->m_object_b;
    const std::uint32_t other_index = a_has_body ? m->m_object_b : m->m_object_a;
    RigidBody& body = *m_rigidbody_manager->Get(body_index);
    Transform& t = *m_transform_manager->Get(body_index);
    const ColliderHolder& holder = *m_collider_manager->Get(body_index);
    GameObject& body_object = *t.m_owner;
    GameObject& other_object = *m_transform_manager->Get(other_index)->m_owner;
    // The normal from the other object towards the body.
    const Vector3D n = a_has_body ? m->m_normal : MakeVector3D(-m->m_normal.x, -m->m_normal.y, -m->m_normal.z);

    if (m->m_contacts.empty()) {
        m->m_ignore_response = true;
        return;
    }

    bool with_logic = true;
    for (std::size_t i = 0; i < m->m_contacts.size(); ++i) {
        const Vector3D r = LeverArm(m->m_contacts[i], holder);
        const float vn = Dot(PointVelocity(body, r), n);

        RecordPair(body_object.m_index, other_object.m_index, *m);
        if (!PointCallbacks(body_object, other_object, with_logic, m)) return;  // a callback destroyed one of the two

        if (m->m_ignore_response || !(vn < 0.0f)) continue;
        // A body that can take no impulse (no inverse mass, and no turn at
        // this point) keeps its velocity.
        const float r_n = Cross(r, n);
        const float denominator = (r_n * r_n) * body.GetInvInertia() + body.GetInvMass();
        if (!(denominator > 0.0f)) continue;
        const float j = -(1.0f + body.m_rest) * vn / denominator;
        const Vector3D impulse = n * j;
        body.m_vel.x += impulse.x * body.GetInvMass();
        body.m_vel.y += impulse.y * body.GetInvMass();
        body.m_vel.z = 0.0f;
        body.m_angular_vel += TurnOf(r, impulse, body.GetInvInertia());
    }

    if (m->m_ignore_response) return;
    const Vector3D p = t.m_local_pos;
    t.m_local_pos = MakeVector3D(p.x + n.x * m->m_penetration, p.y + n.y * m->m_penetration,
                                 p.z + n.z * m->m_penetration);
    t.m_prev_pos = t.m_local_pos;
}

// The turnover:
// - the previous step's pairs are set aside and this step's become the previous ones;
// - each set-aside pair that was not reported again gets its exit callbacks,
//   on both objects, with the record it stored.
// An exit callback may destroy objects: ForgetObject renames the set-aside
// pairs as it renames the listed ones and marks those naming a destroyed
// object, which get no further call; the walk goes on. Only the destruction
// of every object ends it.
void PhysicsSystem::TurnOverContacts() {
    m_ended_pairs.swap(m_previous_pairs);
    m_previous_pairs.swap(m_current_pairs);
    m_current_pairs.clear();
    IndexPreviousPairs();

    const std::uint64_t cleared = m_clear_count;
    // By index: callbacks change the pairs in place but never the list's length.
    for (std::size_t i = 0; i < m_ended_pairs.size(); ++i) {
        const CollisionPair& ended = m_ended_pairs[i];
        if (ended.m_object_a == kGoneObject || WasInContact(ended.m_object_a, ended.m_object_b)) continue;
        for (int side = 0; side < 2; ++side) {
            CollisionPair& pair = m_ended_pairs[i];
            if (pair.m_object_a == kGoneObject) break;  // a callback destroyed one of the two
            const std::uint32_t index = side == 0 ? pair.m_object_a : pair.m_object_b;
            if (index < g_factory->m_objects.size()) g_factory->m_objects[index]->OnCollisionExit(&pair.m_manifold);
            if (cleared != m_clear_count) {  // a callback destroyed every object
                m_ended_pairs.clear();
                return;
            }
        }
    }
    // The ended pairs become spares: their records keep their room.
    for (CollisionPair& pair : m_ended_pairs) m_spare_pairs.push_back(std::move(pair));
    m_ended_pairs.clear();
}

void PhysicsSystem::ClearContacts() {
    m_current_pairs.clear();
    m_previous_pairs.clear();
    IndexPreviousPairs();
    ++m_clear_count;
    ++m_contact_generation;
}

void PhysicsSystem::ForgetObject(std::uint32_t index, std::uint32_t moved_from) {
    m_forgotten.emplace_back(index, moved_from);
    for (std::vector<CollisionPair>* list : {&m_current_pairs, &m_previous_pairs}) {
        const auto names_destroyed = [&](const CollisionPair& p) { return p.m_object_a == index || p.m_object_b == index; };
        list->erase(std::remove_if(list->begin(), list->end(), names_destroyed), list->end());
        if (moved_from == index) continue;
        // The stored record names the objects too; exit callbacks read it.
        for (CollisionPair& pair : *list)
            for (std::uint32_t* id : {&pair.m_object_a, &pair.m_object_b, &pair.m_manifold.m_object_a,
                                      &pair.m_manifold.m_object_b})
                if (*id == moved_from) *id = index;
    }
    // The pairs of a turnover under way keep their places.
    for (CollisionPair& pair : m_ended_pairs) {
        if (pair.m_object_a == index || pair.m_object_b == index) {
            pair.m_object_a = pair.m_object_b = kGoneObject;
            continue;
        }
        if (moved_from == index) continue;
        for (std::uint32_t* id :
             {&pair.m_object_a, &pair.m_object_b, &pair.m_manifold.m_object_a, &pair.m_manifold.m_object_b})
            if (*id == moved_from) *id = index;
    }
    IndexPreviousPairs();
    ++m_contact_generation;
}

}  // namespace VelkEngine
