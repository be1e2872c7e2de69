// The game's states and the values they hand each other across a switch. The
// engine's state machine knows states only by number (and 2, STATE_RELOAD,
// as the current state again); these are the game's numbers.
#pragma once

#include <cstdint>
#include <string>

#include "core/gamestatemachine.h"

namespace VelkEngine {

// The game's state ids.
enum GameStateId : std::int32_t {
    STATE_DEFAULT = 0,  // the play state
    STATE_MAIN_MENU = 3,
    STATE_LEVEL_EDITOR = 4,
    STATE_SPLASH = 5,
};

// The level file that the play state loads (a menu replaces it).
extern std::string g_current_level_path;

// True at program start; the level's controller prints "Player Move" once and clears it.
extern bool g_log_player_move;

// Set when the splash screen hands over to the main menu, cleared when a level
// quits to it; the main menu reads it when it starts.
extern bool g_menu_click_on_enter;

}  // namespace VelkEngine
