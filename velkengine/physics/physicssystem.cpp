#include "physics/physicssystem.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/core.h"
#include "core/factory.h"
#include "core/message.h"
#include "core/stats.h"
#include "physics/colliderholder.h"

namespace VelkEngine {

PhysicsSystem* g_physics_system = nullptr;

namespace {

// One step of one velocity component: accelerated by accel for dt, then
// slowed by the step's drag term (dt x drag, at most 1).
float DraggedVelocity(float v, float accel, float dt, float drag_term) {
    return (accel * dt + v) * (1.0f - drag_term);
}

}  // namespace

PhysicsSystem::PhysicsSystem() {
    g_physics_system = this;
    if (g_factory) {
        g_factory->m_clear_contacts = [this] { ClearContacts(); };
        g_factory->m_object_removed = [this](std::uint32_t index, std::uint32_t moved_from) {
            ForgetObject(index, moved_from);
        };
    }
}

PhysicsSystem::~PhysicsSystem() {
    std::cout << "Destructor of PhysicsSystem" << std::endl;
    if (g_core) g_core->m_world_transform_pass = nullptr;
    if (g_factory) {
        g_factory->m_clear_contacts = nullptr;
        g_factory->m_object_removed = nullptr;
    }
    if (g_physics_system == this) g_physics_system = nullptr;
}

void PhysicsSystem::Initialize() {
    m_rigidbody_manager = g_factory->GetManager<RigidBody>();
    m_collider_manager = g_factory->GetManager<ColliderHolder>();
    m_transform_manager = g_factory->GetManager<Transform>();
    if (g_core) g_core->m_world_transform_pass = [this] { UpdateWorldTransforms(); };
    UpdateWorldTransforms();
}

void PhysicsSystem::Update(float dt) {
    const long long start = SteadyClockNanoseconds();
    UpdateWorldTransforms();
    TurnOverContacts();

    // Integration calls out to nothing, so no body can be added or removed
    // while the dense list is walked.
    for (RigidBody* body : m_rigidbody_manager->Components()) {
        if (!body->m_active) continue;
        if (!body->m_owner->HasComponent<Transform>()) {
            m_reported.Report(*body->m_owner, "has a RigidBody but no Transform: it does not move");
            continue;
        }
        Integrate(*body, dt);
    }

    UpdateWorldTransforms();
    RecordStat("Physics", ElapsedSeconds(start, SteadyClockNanoseconds()), true);
}

// Contacts reported while paused are still resolved, so their lists turn
// over as in normal steps: a contact that goes on through a pause gets its
// enter callbacks once, and the lists stay bounded.
void PhysicsSystem::PausedUpdate(float) {
    const long long start = SteadyClockNanoseconds();
    UpdateWorldTransforms();
    TurnOverContacts();
    UpdateWorldTransforms();
    RecordStat("Physics", ElapsedSeconds(start, SteadyClockNanoseconds()), true);
}

// One step of one body:
// - age the timed records, drop those that expired last step, expire the due ones;
// - remember the pose and velocity the step starts from;
// - linear part: the active forces accelerate, drag slows (too much drag stops);
// - angular part: the same with torques, where drag never reverses the turn;
// - move the owner's local pose by the new velocities.
void PhysicsSystem::Integrate(RigidBody& body, float dt) {
    body.UpdateForces(dt);
    body.ExpireForces();

    Transform& t = *m_transform_manager->Get(body.m_owner);
    t.m_prev_pos = t.m_local_pos;
    t.m_prev_rotate = t.m_local_rotate;
    body.m_prev_vel = body.m_vel;

    // Linear part; a NaN drag term takes the first branch.
    const float linear_drag = dt * body.m_drag;
    if (!(linear_drag > 1.0f)) {
        const Vector3D force = body.ActiveForce();
        const float inv_mass = body.GetInvMass();
        body.m_accel = force * inv_mass;
        for (int i = 0; i < 3; ++i)
            body.m_vel.v[i] = DraggedVelocity(body.m_vel.v[i], body.m_accel.v[i], dt, linear_drag);
    } else {
        body.m_accel = MakeVector3D(0.0f, 0.0f, 0.0f);
        body.m_vel = MakeVector3D(0.0f, 0.0f, 0.0f);
    }

    // Angular part; the drag step d never carries the turn past zero.
    const float k = dt * body.m_angular_drag;
    if (!(k > 1.0f)) {
        body.m_angular_accel = body.ActiveTorque() * body.GetInvInertia();
        body.m_angular_vel = dt * body.m_angular_accel + body.m_angular_vel;
        const float d = body.m_angular_vel * k;
        if (std::fabs(body.m_angular_vel) < std::fabs(d)) {
            body.m_angular_vel = 0.0f;
            body.m_angular_accel = 0.0f;
        } else {
            body.m_angular_vel = body.m_angular_vel - d;
        }
    } else {
        body.m_angular_accel = 0.0f;
        body.m_angular_vel = 0.0f;
    }

    t.m_local_rotate += dt * body.m_angular_vel;
    for (int i = 0; i < 3; ++i) t.m_local_pos.v[i] += body.m_vel.v[i] * dt;
}

float PhysicsSystem::OpenSpeedUnder(const RigidBody& body, float magnitude, float lifetime, float dt) {
    const float drag_term = dt * body.m_drag;
    if (!std::isfinite(lifetime) || !(dt > 0.0f) || !(drag_term <= 1.0f)) return 0.0f;
    // The force's age grows by dt in every step before it acts, as its
    // record's does (RigidBody::UpdateForces, then ExpireForces).
    const float accel = magnitude * body.GetInvMass();
    float speed = 0.0f;
    for (float age = dt; age < lifetime;) {
        speed = DraggedVelocity(speed, accel, dt, drag_term);
        const float older = age + dt;
        if (older == age) break;  // an age this large no longer grows: the force would act for ever
        age = older;
    }
    return std::fabs(speed);
}

// The world pass, parents before children, each Transform composed once:
// - a Transform not yet composed this pass climbs to its nearest ancestor
//   that is composed (or to its root), noting the chain on the way;
// - the chain is composed from the top down, each level from its parent's
//   fresh world pose, exactly as ComposeWorldPose would compose it;
// - a parent without a Transform ends the climb: the object is placed as a
//   root, and reported once.
void PhysicsSystem::UpdateWorldTransforms() {
    if (!m_transform_manager) return;
    const std::vector<Transform*>& transforms = m_transform_manager->Components();
    m_world_done.assign(transforms.size(), 0);
    std::vector<Transform*>& chain = m_world_chain;
    for (Transform* start : transforms) {
        if (m_world_done[start->m_index]) continue;
        // A root is placed by its local pose.
        if (!start->m_owner || !start->m_owner->m_parent) {
            start->m_world_pos = start->m_local_pos;
            start->m_world_rotate = start->m_local_rotate;
            start->m_world_scale = start->m_local_scale;
            m_world_done[start->m_index] = 1;
            continue;
        }
        chain.clear();
        const Transform* top = nullptr;  // the Transform composed this pass above the chain, if any
        for (Transform* t = start;;) {
            chain.push_back(t);
            const GameObject* owner = t->m_owner;
            const GameObject* parent = owner ? owner->m_parent : nullptr;
            if (!parent) break;
            Transform* above = parent->FindComponent<Transform>();
            if (!above) {
                m_reported.Report(*owner, "has a parent without a Transform: placed as a root");
                break;
            }
            if (m_world_done[above->m_index]) {
                top = above;
                break;
            }
            t = above;
        }
        // Compose from the top of the chain down.
        WorldPose parent_pose{};
        if (top) parent_pose = WorldPose{top->m_world_pos, top->m_world_rotate, top->m_world_scale};
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            Transform* t = *it;
            const WorldPose world = (it == chain.rbegin() && !top)
                                        ? WorldPose{t->m_local_pos, t->m_local_rotate, t->m_local_scale}
                                        : ComposeChild(parent_pose, *t);
            t->m_world_pos = world.pos;
            t->m_world_rotate = world.rotate;
            t->m_world_scale = world.scale;
            m_world_done[t->m_index] = 1;
            parent_pose = world;
        }
    }
}

RigidBody* PhysicsSystem::BodyOf(std::uint32_t index) {
    if (!g_factory || index >= g_factory->m_objects.size()) return nullptr;
    GameObject* object = g_factory->m_objects[index];
    return object->FindComponent<RigidBody>();
}

Transform* PhysicsSystem::MovableTransformOf(std::uint32_t index) {
    RigidBody* body = BodyOf(index);
    return body ? body->m_owner->FindComponent<Transform>() : nullptr;
}

void PhysicsSystem::HandleMessage(Message* message) {
    switch (message->m_id) {
        case MSG_ADD_FORCE_TO_OBJECT: {
            auto* m = MessageAs<AddForceToObject>(message);
            if (RigidBody* body = BodyOf(m->m_object)) {
                DirectionalForce force;
                force.m_lifetime = m->m_lifetime;
                force.m_direction = m->m_direction;
                force.m_magnitude = m->m_magnitude;
                body->m_forces.push_back(force);
            }
            break;
        }
        case MSG_ADD_TORQUE_TO_OBJECT: {
            auto* m = MessageAs<AddTorqueToObject>(message);
            if (RigidBody* body = BodyOf(m->m_object)) {
                RotationalForce torque;
                torque.m_lifetime = m->m_lifetime;
                torque.m_torque = m->m_torque;
                body->m_torques.push_back(torque);
            }
            break;
        }
        case MSG_ROTATE_OBJECT: {
            auto* m = MessageAs<RotateObject>(message);
            if (Transform* t = MovableTransformOf(m->m_object)) t->m_local_rotate += m->m_degrees;
            break;
        }
        case MSG_SCALE_OBJECT: {
            auto* m = MessageAs<ScaleObject>(message);
            if (Transform* t = MovableTransformOf(m->m_object))
                for (int i = 0; i < 3; ++i) t->m_local_scale.v[i] += m->m_amount.v[i];
            break;
        }
        case MSG_COLLIDED_OBJECTS: {
            auto* m = MessageAs<CollidedObjects>(message);
            std::vector<CollisionManifold>& records = m->m_manifolds;
            for (std::size_t i = 0; i < records.size(); ++i) {
                const std::uint64_t generation = m_contact_generation;
                const std::uint64_t cleared = m_clear_count;
                m_forgotten.clear();
                ResolveCollision(&records[i]);
                if (generation == m_contact_generation) continue;
                if (cleared != m_clear_count) break;  // every object is gone
                // A callback destroyed single objects: the later records follow the ids.
                for (const auto& [index, moved_from] : m_forgotten) RekeyRecords(records, i + 1, index, moved_from);
            }
            break;
        }
        default:
            break;
    }
}

void PhysicsSystem::RekeyRecords(std::vector<CollisionManifold>& records, std::size_t first, std::uint32_t index,
                                 std::uint32_t moved_from) {
    const auto names_destroyed = [&](const CollisionManifold& m) {
        return m.m_object_a == index || m.m_object_b == index;
    };
    records.erase(std::remove_if(records.begin() + static_cast<std::ptrdiff_t>(first), records.end(), names_destroyed),
                  records.end());
    if (moved_from == index) return;
    for (std::size_t i = first; i < records.size(); ++i) {
        if (records[i].m_object_a == moved_from) records[i].m_object_a = index;
        if (records[i].m_object_b == moved_from) records[i].m_object_b = index;
    }
}

}  // namespace VelkEngine
