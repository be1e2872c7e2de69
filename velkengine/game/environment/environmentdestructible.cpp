#include "game/environment/environmentdestructible.h"

#include "core/logicsystem.h"
#include "physics/collisionmanifold.h"
#include "game/projectiles/projectile.h"
#include "game/projectiles/projectilebounce.h"
#include "game/projectiles/projectiledefault.h"
#include "game/projectiles/projectilepierce.h"
#include "game/projectiles/projectilepush.h"
#include "graphics/rendercomponents.h"

namespace VelkEngine {

const char* const kDestructibleWholeSheet = "Sheet_Env_DestructibleA";
const char* const kDestructibleDamagedSheet = "Sheet_Env_DestructibleB";

namespace {

bool IsPiece(const GameObject& object) { return object.HasComponent<EnvironmentDestructible>(); }

// The m_damage of a Kind shot on one side of the pair when the other is a
// piece, for both sides in turn.
template <typename Kind>
std::int32_t DamageOf(const GameObject& a, const GameObject& b) {
    std::int32_t cost = 0;
    if (const Kind* shot = a.FindComponent<Kind>(); shot && IsPiece(b)) cost += shot->m_damage;
    if (const Kind* shot = b.FindComponent<Kind>(); shot && IsPiece(a)) cost += shot->m_damage;
    return cost;
}

}  // namespace

const FieldList<EnvironmentDestructible>& EnvironmentDestructible::Fields() {
    static const FieldList<EnvironmentDestructible> fields =
        FieldList<EnvironmentDestructible>().Field("m_health", &EnvironmentDestructible::m_health, "int", "Health");
    return fields;
}

void EnvironmentDestructible::Init() {
    m_start_health = m_health;
    m_initialized = true;
    m_owner->SetActive(true);
    m_active = true;
    if (StateC* state = m_owner->FindComponent<StateC>()) state->m_state = "loop";
    if (Animation* animation = m_owner->FindComponent<Animation>()) animation->m_loop = kDestructibleWholeSheet;
}

void EnvironmentDestructible::Update(float dt) {
    (void)dt;
    if (!m_initialized) Init();
    Animation* animation = m_owner->FindComponent<Animation>();
    if (m_health < m_start_health && m_owner->HasComponent<StateC>() && animation)
        animation->m_loop = kDestructibleDamagedSheet;
    if (m_health <= 0) {
        m_owner->SetActive(false);
        m_active = false;
    }
}

// The cost of a contact, by the kind of shot on either side:
// - nothing when either object is switched off;
// - a bounce shot costs its current damage less one; at 0 it costs nothing
//   and no later rule is judged;
// - a default, pierce or push shot costs its m_damage.
// Every matching rule adds its cost.
std::int32_t EnvironmentDestructible::ContactCost(const GameObject& a, const GameObject& b) {
    if (!a.m_active || !b.m_active) return 0;
    std::int32_t cost = 0;
    for (const auto& [shot, other] : {std::make_pair(&a, &b), std::make_pair(&b, &a)}) {
        const ProjectileBounce* bounce = shot->FindComponent<ProjectileBounce>();
        if (!bounce || !IsPiece(*other)) continue;
        const std::int32_t d = bounce->m_curr_damage;
        if (d == 0) return cost;
        cost += d - 1;
    }
    return cost + DamageOf<ProjectileDefault>(a, b) + DamageOf<ProjectilePierce>(a, b) +
           DamageOf<ProjectilePush>(a, b);
}

// The physics system calls the stay callbacks of both objects of a contact
// point before either's enter callback, so the cost judged here is the one
// the shot carried as it arrived, whichever of the two is object A: a push
// shot that switches itself off, or a bounce shot that counts the ricochet,
// in its own enter callback still costs what it brought.
void EnvironmentDestructible::OnCollisionStay(CollisionManifold* manifold) {
    const ContactPair pair = PairOf(*manifold);
    m_judged = JudgedContact{};
    if (!pair.Valid()) return;
    m_judged = JudgedContact{true, manifold->m_object_a, manifold->m_object_b, ContactCost(*pair.a, *pair.b)};
}

void EnvironmentDestructible::OnCollisionEnter(CollisionManifold* manifold) {
    const bool judged = m_judged.pending && m_judged.a == manifold->m_object_a && m_judged.b == manifold->m_object_b;
    const std::int32_t judged_cost = m_judged.cost;
    m_judged = JudgedContact{};
    if (judged) {
        m_health -= judged_cost;
        return;
    }
    // An enter without its stay (not the physics system's order): judged now.
    const ContactPair pair = PairOf(*manifold);
    if (pair.Valid()) m_health -= ContactCost(*pair.a, *pair.b);
}

}  // namespace VelkEngine

RTTR_REGISTRATION {
    VelkEngine::RegisterLogicType<VelkEngine::EnvironmentDestructible>()
        .Fields(VelkEngine::EnvironmentDestructible::Fields());
}
