#include "game/projectiles/projectilepierce.h"

#include "core/logicsystem.h"
#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "game/gametypes.h"
#include "game/units/player.h"

namespace VelkEngine {

namespace {

// True when object is a unit whose health is used up.
bool IsDeadUnit(const GameObject& object) {
    if (const Player* player = object.FindComponent<Player>(); player && player->m_health <= 0) return true;
    const Enemy* enemy = object.FindComponent<Enemy>();
    return enemy && enemy->m_health <= 0;
}

}  // namespace

const FieldList<ProjectilePierce>& ProjectilePierce::Fields() {
    // The same file form and editor view as the default shot.
    static const FieldList<ProjectilePierce> fields =
        DamagingShotFields<ProjectilePierce>();
    return fields;
}

void ProjectilePierce::Init() {
    m_initialized = true;
    ReadBaseLight(m_base_light);
    SwitchOff();
    m_active = false;
}

// One update: a dead shooter retires the shot outright; then the light
// decays; a flying shot turns and counts its range; the level-end check runs
// whether the shot flies or not.
void ProjectilePierce::Update(float dt) {
    if (!m_initialized) Init();
    if (m_owner->m_parent && IsDeadUnit(*m_owner->m_parent)) {
        Retire();
        return;
    }
    DecayLight(m_base_light);
    if (m_active) {
        HeadingStep();
        if (!RangeStep(dt)) return;
    }
    if (LevelIsOver()) Retire();
}

void ProjectilePierce::OnCollisionStay(CollisionManifold* manifold) {
    const ContactPair pair = PairOf(*manifold);
    if (!pair.Valid()) {
        manifold->m_ignore_response = true;
        return;
    }
    const auto ground = [](const GameObject& o) {
        return o.HasComponent<EnvironmentRough>() || o.HasComponent<EnvironmentDamage>() || !o.m_active;
    };
    ProjectilePierce* shot = nullptr;
    if (ground(*pair.a) || ground(*pair.b) || StruckUnit(pair, shot)) manifold->m_ignore_response = true;
}

// A contact:
// - the shared filters, then the light flare and the controller's lookup;
// - a unit hit: damage, flash, light shake, pass-through, feedback burst, hit
//   sound under the guard, and the shot ends when no enemy is left alive;
// - bounce sound under the guard, impact animation.
void ProjectilePierce::OnCollisionEnter(CollisionManifold* manifold) {
    if (PassThrough(manifold, PairOf(*manifold))) return;
    FlareLight(m_base_light);
    bool gone = false;
    GameController* controller = ControllerByQuery("victory check", gone);
    if (gone) return;
    const ContactPair pair = PairOf(*manifold);  // looked up after the query's handlers ran
    if (!pair.Valid()) return;
    ProjectilePierce* shot = nullptr;
    if (GameObject* unit = StruckUnit(pair, shot)) {
        HitUnit(*unit, shot->m_damage, kShakeLight);
        manifold->m_ignore_response = true;
        FeedbackBurst();
        if (HitSoundGuard()) RequestSound("default_hit.ogg");
        if (controller && controller->CheckVictory()) SwitchOff();
    }
    if (HitSoundGuard()) RequestSound("bullet_bounce.ogg");
    ImpactAnimation();
}

}  // namespace VelkEngine

RTTR_REGISTRATION {
    VelkEngine::RegisterLogicType<VelkEngine::ProjectilePierce>()
        .Fields(VelkEngine::ProjectilePierce::Fields());
}
