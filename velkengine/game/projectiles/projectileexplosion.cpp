#include "game/projectiles/projectileexplosion.h"

#include <cmath>
#include <vector>

#include "core/core.h"
#include "core/factory.h"
#include "core/logicsystem.h"
#include "core/message.h"
#include "game/objectnames.h"
#include "game/units/enemy.h"
#include "game/environment/environmentdestructible.h"
#include "game/projectiles/projectiledefault.h"
#include "game/projectiles/projectilearea.h"
#include "graphics/camera.h"
#include "graphics/particle.h"
#include "graphics/particlesystem.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkEngine {

namespace {

// The Transform of child when it is the shot's trail: named "bullet_trail",
// with a ParticleSystemC and a Transform; null otherwise.
Transform* TrailPlacement(GameObject* child) {
    if (child->m_name != kBulletTrail || !child->HasComponent<ParticleSystemC>()) return nullptr;
    return child->FindComponent<Transform>();
}

}  // namespace

const FieldList<ProjectileExplosion>& ProjectileExplosion::Fields() {
    // Files hold range, flown range, damage, speed, radius, push; the editor
    // shows range, speed, damage, radius, push.
    static const FieldList<ProjectileExplosion> fields =
        DamagingShotFields<ProjectileExplosion>()
            .Field("m_aoe", &ProjectileExplosion::m_aoe, "float", "AoE")
            .Field("m_knockback", &ProjectileExplosion::m_knockback, "float", "Knockback");
    return fields;
}

void ProjectileExplosion::TakeStores() {
    if (!g_factory) return;
    if (!m_rigidbody_manager) m_rigidbody_manager = FindManager<RigidBody>();
    if (!m_destructible_manager) m_destructible_manager = FindManager<EnvironmentDestructible>();
}

void ProjectileExplosion::Init() {
    m_initialized = true;
    TakeStores();
    SwitchOff();
    m_active = false;
}

void ProjectileExplosion::PlaceTrail(const Vector3D& offset) {
    for (GameObject* child : m_owner->m_children)
        if (Transform* t = TrailPlacement(child)) t->m_local_pos = offset;
}

// One update of a flying shot: it faces its flight, holds its trail 2.1
// units behind it along the flight, turned with it (the emitter's start
// rotation is left alone), and counts its range; a retire brings the trail
// back to the shot.
void ProjectileExplosion::Update(float dt) {
    if (!m_initialized) Init();
    if (!m_active) return;
    const float heading = HeadingStep();
    const RigidBody* body = ShotBody("holding the trail");
    Vector3D behind = Normalize(body ? body->m_vel : MakeVector3D(0.0f, 0.0f, 0.0f));
    behind *= -kTrailLag;
    PlaceTrail(behind);
    for (GameObject* child : m_owner->m_children)
        if (Transform* t = TrailPlacement(child)) {
            t->m_local_rotate = heading - 90.0f;
            t->m_prev_rotate = heading - 90.0f;
        }
    if (!RangeStep(dt)) PlaceTrail(MakeVector3D(0.0f, 0.0f, 0.0f));
}

// The blast around the shot:
// - every destructible piece (switched off or not) whose centre lies within
//   m_aoe loses m_damage;
// - every body within m_aoe, save pooled particles, cameras, default and
//   explosion shots (this one among them) and bodies at the shot's very
//   centre, is pushed straight away with m_knockback x 100; a unit among them
//   loses m_damage and flashes.
// The pushes are sent last, by object index, so that no component found
// before them is touched after a handler ran.
bool ProjectileExplosion::Blast() {
    TakeStores();
    const Transform* own = ShotTransform("blast");
    if (!own) return true;
    const Vector3D centre = own->m_world_pos;

    if (m_destructible_manager) {
        const std::vector<EnvironmentDestructible*> pieces = m_destructible_manager->Components();
        for (EnvironmentDestructible* piece : pieces) {
            GameObject& object = *piece->m_owner;
            if (ScreenPiece(object)) continue;
            const Transform* placement = object.FindComponent<Transform>();
            if (!placement) {
                ReportSkippedStep(object, "Transform", "blast on a destructible piece");
                continue;
            }
            if (Distance(placement->m_world_pos, centre) <= m_aoe) piece->m_health -= m_damage;
        }
    }

    std::vector<AreaForce> pushes;
    if (m_rigidbody_manager) {
        const std::vector<RigidBody*> bodies = m_rigidbody_manager->Components();
        for (RigidBody* body : bodies) {
            GameObject& object = *body->m_owner;
            if (object.HasComponent<Particle>() || object.HasComponent<Camera>() ||
                object.HasComponent<ProjectileDefault>() || object.HasComponent<ProjectileExplosion>() ||
                ScreenPiece(object) || &object == m_owner)
                continue;
            AreaForce push;
            if (!AreaForceOn(object, centre, m_aoe, m_knockback * 100.0f, push)) continue;
            pushes.push_back(push);
            if (IsUnit(object)) {
                DamageUnit(object, m_damage);
                HitFlash(object);
            }
        }
    }
    return SendAreaForces(pushes);
}

// A contact:
// - the shared filters, default shots, the boss that fired it (at any range)
//   and other explosion shots pass through;
// - strong shake, feedback burst, the blast, "push_hit.ogg";
// - switch-off, the burst again, the trail home, impact animation.
// The contact's own impulse still applies.
void ProjectileExplosion::OnCollisionEnter(CollisionManifold* manifold) {
    const ContactPair pair = PairOf(*manifold);
    if (PassThrough(manifold, pair)) return;
    const GameObject* shooter = m_owner->m_parent;
    const Enemy* shooter_enemy = FindComponent<Enemy>(shooter);
    const bool boss_shooter = shooter_enemy && shooter_enemy->m_boss && (pair.a == shooter || pair.b == shooter);
    if (pair.a->HasComponent<ProjectileDefault>() || pair.b->HasComponent<ProjectileDefault>() || boss_shooter ||
        (pair.a->HasComponent<ProjectileExplosion>() && pair.b->HasComponent<ProjectileExplosion>())) {
        manifold->m_ignore_response = true;
        return;
    }

    ShakeCamera(kShakeStrong);
    FeedbackBurst();
    if (!Blast()) return;  // a handler of the pushes ended the level: nothing is left
    RequestSound("push_hit.ogg");
    SwitchOff();
    FeedbackBurst();
    PlaceTrail(MakeVector3D(0.0f, 0.0f, 0.0f));
    ImpactAnimation();
}

}  // namespace VelkEngine

RTTR_REGISTRATION {
    VelkEngine::RegisterLogicType<VelkEngine::ProjectileExplosion>()
        .Fields(VelkEngine::ProjectileExplosion::Fields());
}
