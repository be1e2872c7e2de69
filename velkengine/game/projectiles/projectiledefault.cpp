#include "game/projectiles/projectiledefault.h"

#include "core/logicsystem.h"
#include "game/units/enemy.h"
#include "game/projectiles/projectileexplosion.h"

namespace VelkEngine {

namespace {
// A boss's own shots pass through the boss until they have flown this far.
constexpr float kBossShotClearance = 100.0f;
}  // namespace

const FieldList<ProjectileDefault>& ProjectileDefault::Fields() {
    // Files hold range, flown range, damage, speed; the editor shows range,
    // speed, damage.
    static const FieldList<ProjectileDefault> fields =
        DamagingShotFields<ProjectileDefault>();
    return fields;
}

void ProjectileDefault::Init() {
    m_initialized = true;
    ReadBaseLight(m_base_light);
    SwitchOff();
    m_active = false;
}

void ProjectileDefault::Update(float dt) {
    if (!m_initialized) Init();
    DecayLight(m_base_light);
    if (!m_active) return;
    HeadingStep();
    if (RangeStep(dt) && LevelIsOver()) Retire();
}

// A contact:
// - filters: ground pieces, death field, inactive objects, explosion shots,
//   the boss that fired it (first 100 units), other default shots;
// - light flare and feedback burst;
// - a unit hit: damage, flash, light shake, hit sound, switch-off, and the
//   burst again (the switch-off stopped the emitter);
// - bounce sound under the hit-sound guard, impact animation.
// The contact's impulse still applies: the shot bounces, a unit is shoved.
void ProjectileDefault::OnCollisionEnter(CollisionManifold* manifold) {
    const ContactPair pair = PairOf(*manifold);
    if (PassThrough(manifold, pair)) return;
    const GameObject* shooter = m_owner->m_parent;
    const Enemy* shooter_enemy = FindComponent<Enemy>(shooter);
    const bool boss_shooter = shooter_enemy && shooter_enemy->m_boss && (pair.a == shooter || pair.b == shooter) &&
                              m_curr_range < kBossShotClearance;
    if (pair.a->HasComponent<ProjectileExplosion>() || pair.b->HasComponent<ProjectileExplosion>() || boss_shooter ||
        (pair.a->HasComponent<ProjectileDefault>() && pair.b->HasComponent<ProjectileDefault>())) {
        manifold->m_ignore_response = true;
        return;
    }

    FlareLight(m_base_light);
    FeedbackBurst();
    ProjectileDefault* shot = nullptr;
    if (GameObject* unit = StruckUnit(pair, shot)) {
        HitUnit(*unit, shot->m_damage, kShakeLight);
        RequestSound("default_hit.ogg");
        SwitchOff();
        FeedbackBurst();
    }
    if (HitSoundGuard()) RequestSound("bullet_bounce.ogg");
    ImpactAnimation();
}

}  // namespace VelkEngine

RTTR_REGISTRATION {
    VelkEngine::RegisterLogicType<VelkEngine::ProjectileDefault>()
        .Fields(VelkEngine::ProjectileDefault::Fields());
}
