#include "game/projectiles/projectilebounce.h"

#include "core/logicsystem.h"
#include "graphics/rendercomponents.h"

namespace VelkEngine {

namespace {
// The light strength one point of damage adds to the base light.
constexpr float kGlowPerDamage = 200.0f;
}  // namespace

const FieldList<ProjectileBounce>& ProjectileBounce::Fields() {
    static const FieldList<ProjectileBounce> fields =
        FieldList<ProjectileBounce>()
            .Field<float>("m_max_range", &ProjectileBounce::m_max_range, "float", "Max Range")
            .Stored<float>("m_curr_range", &ProjectileBounce::m_curr_range)
            .Field<float>("m_speed", &ProjectileBounce::m_speed, "float", "Speed")
            .Field("m_min_damage", &ProjectileBounce::m_min_damage, "int", "Min Damage")
            .Field("m_max_damage", &ProjectileBounce::m_max_damage, "int", "Max Damage");
    return fields;
}

const char* ProjectileBounce::RicochetSound(std::int32_t damage) {
    if (damage <= 1) return "bullet_bounce1.ogg";
    if (damage == 2) return "bullet_bounce2.ogg";
    return "bullet_bounce3.ogg";
}

void ProjectileBounce::Init() {
    m_initialized = true;
    ReadBaseLight(m_base_light);
    SwitchOff();
    m_active = false;
}

// One update: the light glows by the current damage (flying or not); a
// flying shot faces its flight, turns its trail with it and counts its range.
void ProjectileBounce::Update(float dt) {
    if (!m_initialized) Init();
    if (Light* light = m_owner->FindComponent<Light>())
        light->m_diffuseStr = static_cast<float>(m_curr_damage) * kGlowPerDamage + m_base_light;
    if (!m_active) return;
    AlignTrail(HeadingStep());
    RangeStep(dt);
}

// A contact:
// - the shared filters, then the feedback burst;
// - a unit hit: the current damage, flash, light shake, hit sound, the light
//   back to its base, switch-off and the burst again; nothing more;
// - any other contact is a ricochet: one more point of damage up to the
//   ceiling, its sound under the hit-sound guard, the impact animation.
// The rebound itself is the contact's impulse.
void ProjectileBounce::OnCollisionEnter(CollisionManifold* manifold) {
    const ContactPair pair = PairOf(*manifold);
    if (PassThrough(manifold, pair)) return;
    FeedbackBurst();
    ProjectileBounce* shot = nullptr;
    if (GameObject* unit = StruckUnit(pair, shot)) {
        HitUnit(*unit, shot->m_curr_damage, kShakeLight);
        RequestSound("default_hit.ogg");
        if (Light* light = m_owner->FindComponent<Light>()) light->m_diffuseStr = m_base_light;
        SwitchOff();
        FeedbackBurst();
        return;
    }
    if (m_curr_damage < m_max_damage) ++m_curr_damage;
    if (HitSoundGuard()) RequestSound(RicochetSound(m_curr_damage));
    ImpactAnimation();
}

}  // namespace VelkEngine

RTTR_REGISTRATION {
    VelkEngine::RegisterLogicType<VelkEngine::ProjectileBounce>()
        .Fields(VelkEngine::ProjectileBounce::Fields());
}
