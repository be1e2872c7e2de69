// TurnPhase: the steps of the level's turn state machine, the values of
// GameController::m_phase. The machine (turnmachine.cpp) alternates an enemy
// turn (0 to 4) and a player turn (5 to 8) until the level ends (9). The
// numbers are stored as they are and must not change.
#pragma once

#include <cstdint>

namespace VelkEngine {

enum TurnPhase : std::uint32_t {
    PHASE_ENEMY_TURN_CHECK = 0,   // begin or end the enemy turn
    PHASE_ENEMY_SHOOTS = 1,       // the selected enemy fires its previous aim
    PHASE_SELECT_ENEMY = 2,       // select the next enemy that has not acted
    PHASE_ENEMY_MOVES = 3,        // the selected enemy moves
    PHASE_ENEMY_AIMS = 4,         // the selected enemy picks its target
    PHASE_PLAYER_TURN_CHECK = 5,  // begin or end the player turn
    PHASE_SELECT_PLAYER = 6,      // select the next player unit that has not acted
    PHASE_PLAYER_MOVES = 7,       // the selected unit drives, aims and may fire
    PHASE_PLAYER_AIMS = 8,        // movement spent: the selected unit aims and may fire
    PHASE_LEVEL_END = 9,          // the level is over
};

}  // namespace VelkEngine
