#include "game/projectiles/projectilevacuum.h"

#include <vector>

#include "core/logicsystem.h"
#include "game/projectiles/projectilearea.h"
#include "game/projectiles/projectileswap.h"
#include "graphics/camera.h"
#include "graphics/particle.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkEngine {

const FieldList<ProjectileVacuum>& ProjectileVacuum::Fields() {
    // Files hold range, flown range, damage, speed, radius, pull; the editor
    // shows range, speed, damage, radius, pull.
    static const FieldList<ProjectileVacuum> fields =
        DamagingShotFields<ProjectileVacuum>()
            .Field("m_aoe", &ProjectileVacuum::m_aoe, "float", "AoE")
            .Field("m_suction_force", &ProjectileVacuum::m_suction_force, "float", "Suction Force");
    return fields;
}

void ProjectileVacuum::TakeStore() {
    if (!m_rigidbody_manager) m_rigidbody_manager = FindManager<RigidBody>();
}

void ProjectileVacuum::Init() {
    m_initialized = true;
    TakeStore();
    SwitchOff();
    m_active = false;
}

// One update of a flying shot: it spins by a fixed step (it does not face
// its flight), its trail follows the flight, and its range counts.
void ProjectileVacuum::Update(float dt) {
    if (!m_initialized) Init();
    if (!m_active) return;
    if (Transform* t = ShotTransform("spinning the shot")) t->m_local_rotate += kShotSpinPerStep;
    AlignTrail(FlightHeading());
    RangeStep(dt);
}

// The pull: every body within m_aoe of the shot (switched off or not), save
// pooled particles, cameras, the shot itself and bodies at its very centre,
// is pulled toward the shot with m_suction_force x 100.
bool ProjectileVacuum::Pull() {
    TakeStore();
    const Transform* own = ShotTransform("suction pull");
    if (!own || !m_rigidbody_manager) return true;
    const Vector3D centre = own->m_world_pos;
    std::vector<AreaForce> pulls;
    const std::vector<RigidBody*> bodies = m_rigidbody_manager->Components();
    for (RigidBody* body : bodies) {
        GameObject& object = *body->m_owner;
        if (&object == m_owner || object.HasComponent<Particle>() || object.HasComponent<Camera>() ||
            ScreenPiece(object))
            continue;
        AreaForce pull;
        if (AreaForceOn(object, centre, m_aoe, -m_suction_force * 100.0f, pull)) pulls.push_back(pull);
    }
    return SendAreaForces(pulls);
}

// A contact:
// - the shared filters, then the feedback burst;
// - the pull, "push_hit.ogg", switch-off, the burst again, impact animation.
// No health is taken and no camera shakes; the contact's own impulse applies.
void ProjectileVacuum::OnCollisionEnter(CollisionManifold* manifold) {
    const ContactPair pair = PairOf(*manifold);
    if (PassThrough(manifold, pair)) return;
    FeedbackBurst();
    if (!Pull()) return;  // a handler of the pulls ended the level: nothing is left
    RequestSound("push_hit.ogg");
    SwitchOff();
    FeedbackBurst();
    ImpactAnimation();
}

}  // namespace VelkEngine

RTTR_REGISTRATION {
    VelkEngine::RegisterLogicType<VelkEngine::ProjectileVacuum>()
        .Fields(VelkEngine::ProjectileVacuum::Fields());
}
