/*
 * Registers the Player record's stored fields and does its first-update set-up. Update in
 * playerupdate.cpp calls Init while m_initialized is clear, and Init sets it, so the spawn state,
 * the spawn sound and the health-bar measuring happen on the first step that reaches it.
 */
#include "game/units/player.h"

#include <cstdio>

#include "core/logicsystem.h"
#include "game/units/unitsetup.h"

namespace VelkEngine {

// Built once, as a function-local static. The six Field entries are stored in JSON and also shown
// in the editor under their labels. Stored adds m_selected_first_weapon to JSON only.
const FieldList<Player>& Player::Fields() {
    static const FieldList<Player> fields = FieldList<Player>()
        .Field("m_health", &Player::m_health, "int", "Curr HP")
        .Field("m_max_health", &Player::m_max_health, "int", "Max HP")
        .Field("m_movement_curr", &Player::m_movement_curr, "float", "Curr Movement")
        .Field("m_movement_limit", &Player::m_movement_limit, "float", "Movement Limit")
        .Field("m_movement_mag", &Player::m_movement_mag, "float", "Movement Mag")
        .Field("m_alive", &Player::m_alive, "bool", "Alive")
        .Stored("m_selected_first_weapon", &Player::m_selected_first_weapon);
    return fields;
}

void Player::Init() {
    m_initialized = true;
    m_acted = false;
    StartUnitSpawn(m_owner);
    // This runs before any damage, so it records the full bar dimensions that UpdateLivingUnit
    // later scales by the health fraction.
    MeasureUnitChildren(m_owner, m_hp_bar_full_width, m_hp_bar_full_scale, m_hp_bar_left);
}

void Player::Destroy() { std::printf("Player Destroy\n"); }

}  // namespace VelkEngine

// Player units take their turn of the logic pass; the logic system registers them.
RTTR_REGISTRATION {
    VelkEngine::RegisterLogicType<VelkEngine::Player>().Fields(VelkEngine::Player::Fields());
}
