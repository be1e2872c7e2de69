#include "game/environment/environmentground.h"

#include "core/factory.h"
#include "core/gameobj.h"
#include "game/units/enemy.h"
#include "game/units/player.h"
#include "game/projectiles/projectile.h"
#include "game/units/unitsteps.h"
#include "physics/collisionmanifold.h"

namespace VelkEngine {

const char* const kGroundDefault = "default";
const char* const kGroundDamaged = "damaged";
const char* const kGroundSlowed = "slowed";

// Outline:
// - both objects must be live and active;
// - the unit is whichever object is a unit while the other carries the piece;
// - its Player and its Enemy, whichever it carries, take the status.
void ApplyGroundStatus(const CollisionManifold& manifold, bool (*carries_piece)(const GameObject& object),
                       const char* status) {
    GameObject* a = LiveObject(manifold.m_object_a);
    GameObject* b = LiveObject(manifold.m_object_b);
    if (!a || !b || !a->m_active || !b->m_active) return;

    GameObject* unit = nullptr;
    if (IsUnit(*a) && carries_piece(*b))
        unit = a;
    else if (IsUnit(*b) && carries_piece(*a))
        unit = b;
    if (!unit) return;

    if (Player* player = unit->FindComponent<Player>()) player->m_env_state = status;
    if (Enemy* enemy = unit->FindComponent<Enemy>()) enemy->m_env_state = status;
}

}  // namespace VelkEngine
