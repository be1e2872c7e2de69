#include "game/projectiles/projectileswap.h"

#include "audio/audiosource.h"
#include "core/logicsystem.h"
#include "game/level/gamecontroller.h"
#include "graphics/rendercomponents.h"
#include "physics/colliderholder.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkEngine {

namespace {

// True when object may change places with the shooter: a unit, or a movable
// body (a RigidBody with a ColliderHolder).
bool IsSwappable(const GameObject& object) {
    return IsUnit(object) || (object.HasComponent<RigidBody>() && object.HasComponent<ColliderHolder>());
}

// The spawn animation with its sound, on an object that has a StateC.
void PlaySpawn(GameObject& object) {
    StateC* state = object.FindComponent<StateC>();
    if (!state) return;
    state->m_state = "spawn";
    if (AudioSource* audio = object.FindComponent<AudioSource>()) audio->Play("unit_spawn.ogg");
}

// Puts object at the world point p (its previous position with it).
void PlaceAt(Transform& t, const Vector3D& p) {
    t.SetWorldPosition(p);
    t.m_prev_pos = t.m_local_pos;
}

}  // namespace

const FieldList<ProjectileSwap>& ProjectileSwap::Fields() {
    static const FieldList<ProjectileSwap> fields =
        FieldList<ProjectileSwap>()
            .Field<float>("m_max_range", &ProjectileSwap::m_max_range, "float", "Max Range")
            .Stored<float>("m_curr_range", &ProjectileSwap::m_curr_range)
            .Field<float>("m_speed", &ProjectileSwap::m_speed, "float", "Speed");
    return fields;
}

void ProjectileSwap::Init() {
    m_initialized = true;
    ReadBaseLight(m_base_light);
    SwitchOff();
    m_active = false;
}

// One update: the light decays; a flying shot spins by a fixed step (it does
// not face its flight), its trail follows the flight, and its range counts.
void ProjectileSwap::Update(float dt) {
    if (!m_initialized) Init();
    DecayLight(m_base_light);
    if (!m_active) return;
    if (Transform* t = ShotTransform("spinning the shot")) t->m_local_rotate += kShotSpinPerStep;
    AlignTrail(FlightHeading());
    RangeStep(dt);
}

// A contact:
// - the shared filters, then the controller's lookup (its selected unit is
//   the shooter);
// - light flare, bounce sound, feedback burst, impact animation;
// - a unit or movable body touched by the shot changes places with the
//   shooter (the controller's selected unit): the contact passes through,
//   both play their spawn, and the shot switches off. The exchange is of
//   world positions, so it holds whatever parents the two have.
// Anything else is an ordinary bounce.
void ProjectileSwap::OnCollisionEnter(CollisionManifold* manifold) {
    if (PassThrough(manifold, PairOf(*manifold))) return;
    bool gone = false;
    GameController* controller = ControllerByQuery("position swap", gone);
    if (gone) return;
    const ContactPair pair = PairOf(*manifold);  // looked up after the query's handlers ran
    if (!pair.Valid()) return;
    FlareLight(m_base_light);
    RequestSound("bullet_bounce.ogg");
    FeedbackBurst();
    ImpactAnimation();

    GameObject* target = nullptr;
    if (IsSwappable(*pair.a) && pair.b->HasComponent<ProjectileSwap>())
        target = pair.a;
    else if (IsSwappable(*pair.b) && pair.a->HasComponent<ProjectileSwap>())
        target = pair.b;
    if (!target) return;

    manifold->m_ignore_response = true;
    GameObject* shooter = controller ? controller->m_selected_unit : nullptr;
    if (controller && !shooter) ReportSkippedStep(*m_owner, "selected unit to swap with", "position swap");
    Transform* from = FindComponent<Transform>(shooter);
    Transform* to = target->FindComponent<Transform>();
    if (shooter && (!from || !to)) {
        ReportSkippedStep(*target, "Transform on both swapped objects", "position swap");
        shooter = nullptr;
    }
    if (shooter) {
        PlaySpawn(*target);
        PlaySpawn(*shooter);
        const Vector3D shooter_at = ComposeWorldPose(*from).pos;
        const Vector3D target_at = ComposeWorldPose(*to).pos;
        PlaceAt(*from, target_at);
        PlaceAt(*to, shooter_at);
    }
    SwitchOff();
}

}  // namespace VelkEngine

RTTR_REGISTRATION {
    VelkEngine::RegisterLogicType<VelkEngine::ProjectileSwap>()
        .Fields(VelkEngine::ProjectileSwap::Fields());
}
