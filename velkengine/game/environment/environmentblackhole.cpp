#include "game/environment/environmentblackhole.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/core.h"
#include "core/factory.h"
#include "core/scratchlist.h"
#include "core/gameobj.h"
#include "core/logicsystem.h"
#include "core/message.h"
#include "game/units/enemy.h"
#include "game/units/player.h"
#include "graphics/camera.h"
#include "graphics/particle.h"
#include "graphics/particlesystem.h"
#include "graphics/rendercomponents.h"
#include "physics/colliderholder.h"
#include "physics/collisionmanifold.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkEngine {
namespace {

// Degrees the hole turns each step.
constexpr float kSpinPerStep = 0.5f;
// How long each pull acts, seconds.
constexpr float kPullLifetime = 0.1f;
// The texture of a movable barrier, which the hole never pulls.
const char* const kMovableBarrierTexture = "Env_MovableBarrier";

// True when the hole may pull the body's owner: not a particle, the camera, a
// unit or a movable barrier.
bool Pullable(const GameObject& object) {
    if (object.HasComponent<Particle>() || object.HasComponent<Camera>() || object.HasComponent<Player>() ||
        object.HasComponent<Enemy>())
        return false;
    const Render* render = object.FindComponent<Render>();
    return !(render && render->m_tex == kMovableBarrierTexture);
}

// True when object is something the hole destroys on touch: a unit or a movable body.
bool IsVictim(const GameObject& object) {
    return object.HasComponent<Player>() || object.HasComponent<Enemy>() ||
           (object.HasComponent<RigidBody>() && object.HasComponent<ColliderHolder>());
}

}  // namespace

const FieldList<EnvironmentBlackhole>& EnvironmentBlackhole::Fields() {
    static const FieldList<EnvironmentBlackhole> fields = FieldList<EnvironmentBlackhole>()
        .Field("m_suction_force", &EnvironmentBlackhole::m_suction_force, "float", "Suction Force")
        .Field("m_suction_range", &EnvironmentBlackhole::m_suction_range, "float", "Suction Range");
    return fields;
}

void EnvironmentBlackhole::Init() {
    m_initialized = true;
    if (g_factory) {
        auto found = g_factory->m_component_managers.find(typeid(RigidBody));
        if (found != g_factory->m_component_managers.end())
            m_rigidbody_manager = std::static_pointer_cast<ComponentManager<RigidBody>>(found->second);
    }
    if (m_owner) {
        StateC* state = m_owner->FindComponent<StateC>();
        if (state && m_owner->HasComponent<Animation>()) state->m_state = "loop";
        if (ParticleSystemC* emitter = m_owner->FindComponent<ParticleSystemC>()) {
            emitter->Play();
            emitter->m_active = true;
        }
        m_owner->SetActive(true);
    }
    m_active = true;
}

void EnvironmentBlackhole::Update(float dt) {
    (void)dt;  // both the spin and the pull act per step
    if (!m_initialized) Init();
    if (!m_active) return;
    Spin();
    Pull();
}

void EnvironmentBlackhole::Spin() {
    Transform* transform = FindComponent<Transform>(m_owner);
    if (!transform) return;
    transform->m_local_rotate += kSpinPerStep;
}

// Outline:
// - collect the pulls first, over a copy of the body store's list: skip bodies
//   that cannot be pulled, inactive ones (their forces would never age) and a
//   body at the hole's very centre (no direction);
// - then send them, each only while its object still stands at its index.
void EnvironmentBlackhole::Pull() {
    const Transform* placement = FindComponent<Transform>(m_owner);
    if (!m_rigidbody_manager || !placement) return;
    const Vector3D centre = placement->m_world_pos;

    struct PullOrder {
        std::uint32_t index;
        GameObject* object;  // compared, never followed, once the sending starts
        Vector3D direction;
        float magnitude;
    };
    ScratchList<PullOrder> orders;
    // Only read here: the forces are sent once the list is complete.
    for (RigidBody* body : m_rigidbody_manager->Components()) {
        GameObject* object = body->m_owner;
        if (!object || !body->m_active || !object->m_active || !Pullable(*object)) continue;
        Transform* transform = object->FindComponent<Transform>();
        if (!transform) continue;
        const Vector3D p = transform->m_world_pos;
        const Vector3D offset = p - centre;
        const float distance = Length(offset);
        if (!(distance <= m_suction_range) || !(distance > 0.0f)) continue;
        orders->push_back(PullOrder{object->m_index, object, offset, (-1.0f / distance) * m_suction_force * 100.0f});
    }

    for (const PullOrder& order : orders) {
        if (LiveObject(order.index) != order.object) continue;
        AddForceToObject pull(order.index, order.direction, order.magnitude, kPullLifetime);
        Core::BroadcastMessage(&pull);
    }
}

// Outline:
// - both objects must be live and active;
// - the victim is whichever object is a victim while the other carries a hole;
// - a unit's health drops to 0; any other victim is switched off with its children.
void EnvironmentBlackhole::OnCollisionEnter(CollisionManifold* manifold) {
    GameObject* a = LiveObject(manifold->m_object_a);
    GameObject* b = LiveObject(manifold->m_object_b);
    if (!a || !b || !a->m_active || !b->m_active) return;

    GameObject* victim = nullptr;
    if (IsVictim(*a) && b->HasComponent<EnvironmentBlackhole>())
        victim = a;
    else if (IsVictim(*b) && a->HasComponent<EnvironmentBlackhole>())
        victim = b;
    if (!victim) return;

    if (Player* player = victim->FindComponent<Player>())
        player->m_health = 0;
    else if (Enemy* enemy = victim->FindComponent<Enemy>())
        enemy->m_health = 0;
    else
        victim->SetActive(false);
}

}  // namespace VelkEngine

// Black holes take their turn of the logic pass; the logic system registers them.
RTTR_REGISTRATION {
    VelkEngine::RegisterLogicType<VelkEngine::EnvironmentBlackhole>()
        .Fields(VelkEngine::EnvironmentBlackhole::Fields());
}
