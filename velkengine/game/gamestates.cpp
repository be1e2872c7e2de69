/*
 * Defines the game's shared cross-state values with their starting values.
 */
#include "game/gamestates.h"

namespace VelkEngine {

std::string g_current_level_path = "Level Editor/Levels/Level01/Level01.json";
bool g_log_player_move = true;
bool g_menu_click_on_enter = false;

}  // namespace VelkEngine
