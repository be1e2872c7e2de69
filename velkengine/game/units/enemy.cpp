/*
 * Gives the Enemy unit component its file and editor fields and its set-up. Init starts the unit's
 * spawn and measures its health-bar children. For a boss it also shows the first shield, hides the
 * second with its colour alpha at zero, and resets and switches off each child named as a death
 * explosion. Waypoints, move speed, move limit and snap range are stored only, so files keep them
 * but the editor does not show them.
 */
#include "game/units/enemy.h"

#include <cstdio>

#include "core/gameobj.h"
#include "core/logicsystem.h"
#include "game/objectnames.h"
#include "game/units/unitsetup.h"
#include "graphics/rendercomponents.h"

namespace VelkEngine {

// The eleven child names of a boss's death explosions; IsDeathExplosion compares each child's name
// with each of these exactly.
const char* const kDeathExplosionNames[11] = {
    "DeathExplosion00", "DeathExplosion01", "DeathExplosion02", "DeathExplosion03",
    "DeathExplosion04", "DeathExplosion05", "DeathExplosion06", "DeathExplosion07",
    "DeathExplosion08", "DeathExplosion09", "DeathExplosion10",
};

const FieldList<Enemy>& Enemy::Fields() {
    static const FieldList<Enemy> fields = FieldList<Enemy>()
        .Field("m_health", &Enemy::m_health, "int", "Curr HP")
        .Field("m_max_health", &Enemy::m_max_health, "int", "Max HP")
        .Field("m_alive", &Enemy::m_alive, "bool", "Alive")
        .Stored("m_selected_first_weapon", &Enemy::m_selected_first_weapon)
        .Field("m_boss", &Enemy::m_boss, "bool", "Boss")
        .Stored("m_waypoints", &Enemy::m_waypoints)
        .Stored("m_move_speed", &Enemy::m_move_speed)
        .Stored("m_move_limit", &Enemy::m_move_limit)
        .Stored("m_snap_range", &Enemy::m_snap_range);
    return fields;
}

namespace {

bool IsDeathExplosion(const std::string& name) {
    for (const char* explosion : kDeathExplosionNames)
        if (name == explosion) return true;
    return false;
}

}  // namespace

void Enemy::Init() {
    m_initialized = true;
    StartUnitSpawn(m_owner);
    MeasureUnitChildren(m_owner, m_hp_bar_full_width, m_hp_bar_full_scale, m_hp_bar_left);
    // Enemies that are not bosses stop here, so their shields and death explosions are left as
    // they are.
    if (!m_boss) return;

    // The boss starts behind its first shield; the second fades in later.
    for (GameObject* child : m_owner->m_children) {
        if (child->m_name == kShieldPhase1) {
            child->SetActive(true);
        } else if (child->m_name == kShieldPhase2) {
            if (Render* render = child->FindComponent<Render>()) {
                std::vector<float>& colour = render->m_colour;
                // Only a colour with an alpha entry (more than three values) is made transparent;
                // a shorter colour is left unchanged, though the child is still switched off.
                if (colour.size() > 3) colour[3] = 0.0f;
            }
            child->SetActive(false);
        }
    }
    // Its death explosions wait, switched off, for the death sequence.
    for (GameObject* child : m_owner->m_children) {
        if (!IsDeathExplosion(child->m_name)) continue;
        // A child without a StateC is reported on stdout but is still switched off below.
        if (StateC* state = child->FindComponent<StateC>())
            state->m_state = "default";
        else
            std::printf("Boss \"%s\": %s has no StateC\n", m_owner->m_name.c_str(), child->m_name.c_str());
        child->SetActive(false);
    }
}

void Enemy::Destroy() { std::printf("Enemy Destroy\n"); }

}  // namespace VelkEngine

// Enemy units take their turn of the logic pass; the logic system registers them.
RTTR_REGISTRATION {
    VelkEngine::RegisterLogicType<VelkEngine::Enemy>().Fields(VelkEngine::Enemy::Fields());
}
