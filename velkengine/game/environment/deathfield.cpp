#include "game/environment/deathfield.h"

#include <cstdint>
#include <limits>

#include "core/factory.h"
#include "core/gameobj.h"
#include "core/logicsystem.h"
#include "game/units/player.h"
#include "graphics/rendercomponents.h"
#include "physics/collisionmanifold.h"
#include "physics/transform.h"

namespace VelkEngine {
namespace {

// Degrees the field turns each step.
constexpr float kSpinPerStep = 0.3f;
// The name of the sibling the field sits on.
const char* const kBossName = "Boss";

// health - damage, held within the range of health (a value from a file may be anything).
std::int32_t LoweredHealth(std::int32_t health, std::int32_t damage) {
    const std::int64_t lowered = static_cast<std::int64_t>(health) - static_cast<std::int64_t>(damage);
    if (lowered < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (lowered > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(lowered);
}

}  // namespace

const FieldList<DeathField>& DeathField::Fields() {
    static const FieldList<DeathField> fields =
        FieldList<DeathField>().Field("m_damage", &DeathField::m_damage, "int", "Damage");
    return fields;
}

void DeathField::Init() {
    m_initialized = true;
    if (StateC* state = FindComponent<StateC>(m_owner)) state->m_state = "loop";
}

void DeathField::Update(float dt) {
    (void)dt;  // following and spinning act per step
    if (!m_initialized) Init();
    Follow();
    Spin();
}

void DeathField::Follow() {
    Transform* own = FindComponent<Transform>(m_owner);
    if (!own || !m_owner->m_parent) return;
    for (GameObject* sibling : m_owner->m_parent->m_children) {
        if (!sibling || sibling->m_name != kBossName) continue;
        // The first "Boss" decides, even one without a place to copy.
        if (Transform* transform = sibling->FindComponent<Transform>()) own->m_local_pos = transform->m_world_pos;
        return;
    }
}

void DeathField::Spin() {
    Transform* transform = FindComponent<Transform>(m_owner);
    if (!transform) return;
    transform->m_local_rotate += kSpinPerStep;
}

// Outline:
// - the contact passes through;
// - both objects must be live and active;
// - A's Player, else B's Player, loses m_damage; enemies and other bodies are untouched.
void DeathField::OnCollisionEnter(CollisionManifold* manifold) {
    manifold->m_ignore_response = true;
    GameObject* a = LiveObject(manifold->m_object_a);
    GameObject* b = LiveObject(manifold->m_object_b);
    if (!a || !b || !a->m_active || !b->m_active) return;

    Player* player = a->FindComponent<Player>();
    if (!player) player = b->FindComponent<Player>();
    if (!player) return;
    player->m_health = LoweredHealth(player->m_health, m_damage);
}

void DeathField::OnCollisionStay(CollisionManifold* manifold) { manifold->m_ignore_response = true; }

}  // namespace VelkEngine

// Death fields take their turn of the logic pass; the logic system registers them.
RTTR_REGISTRATION {
    VelkEngine::RegisterLogicType<VelkEngine::DeathField>().Fields(VelkEngine::DeathField::Fields());
}
