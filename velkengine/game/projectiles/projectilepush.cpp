#include "game/projectiles/projectilepush.h"

#include "core/logicsystem.h"

namespace VelkEngine {

const FieldList<ProjectilePush>& ProjectilePush::Fields() {
    // The same file form and editor view as the default shot.
    static const FieldList<ProjectilePush> fields =
        DamagingShotFields<ProjectilePush>();
    return fields;
}

void ProjectilePush::Init() {
    m_initialized = true;
    SwitchOff();
    m_active = false;
}

void ProjectilePush::Update(float dt) {
    if (!m_initialized) Init();
    if (!m_active) return;
    AlignTrail(HeadingStep());
    RangeStep(dt);
}

// A contact:
// - the shared filters;
// - strong shake and feedback burst on every processed contact;
// - a unit loses m_damage and flashes;
// - "push_hit.ogg", switch-off, the burst again, impact animation.
// The shove is the contact's own impulse, which follows the callbacks.
void ProjectilePush::OnCollisionEnter(CollisionManifold* manifold) {
    const ContactPair pair = PairOf(*manifold);
    if (PassThrough(manifold, pair)) return;
    ShakeCamera(kShakeStrong);
    FeedbackBurst();
    ProjectilePush* shot = nullptr;
    if (GameObject* unit = StruckUnit(pair, shot)) {
        DamageUnit(*unit, shot->m_damage);
        HitFlash(*unit);
    }
    RequestSound("push_hit.ogg");
    SwitchOff();
    FeedbackBurst();
    ImpactAnimation();
}

}  // namespace VelkEngine

RTTR_REGISTRATION {
    VelkEngine::RegisterLogicType<VelkEngine::ProjectilePush>()
        .Fields(VelkEngine::ProjectilePush::Fields());
}
