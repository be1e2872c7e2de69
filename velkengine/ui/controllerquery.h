// The controller query: how a button, a UI element or a click action finds
// the controller that owns the current UI screen. In a level that is the
// GameController on the asking object or one of its ancestors; in the main
// menu the MainMenuController on the asking object or one of its descendants.
// A query nobody answers falls back to the first live object, and an object
// that carries no controller of the asked kind gives no controller (null) and
// the empty screen, never a component of the wrong type.
#pragma once

#include <cstdint>
#include <string>

#include "core/gameobj.h"
#include "game/gamemessages.h"
#include "game/level/gamecontroller.h"
#include "ui/mainmenucontroller.h"

namespace VelkEngine {

// The level controller for start: CurrGC sent to start and then to each
// ancestor; the first live object when nobody answers. Null when start is
// null or the object found carries no GameController.
GameController* FindLevelController(GameObject* start);

// The menu controller for start: CurrMC sent to start and all its
// descendants; the first live object when nobody answers. Null when start is
// null or the object found carries no MainMenuController.
MainMenuController* FindMenuController(GameObject* start);

// The level controller's screen for start, or "" without a controller.
std::string LevelScreen(GameObject* start);
// The menu controller's screen for start, or "" without a controller.
std::string MenuScreen(GameObject* start);

// The current UI screen seen from start in the current game state: the level
// screen in the play state, the menu screen in the main menu, "" elsewhere
// (and before the state machine exists).
std::string CurrentScreen(GameObject* start);

// True on the play screen: the level controller shows "ui_default" and the
// level is not over. False without a controller.
bool IsPlayScreen(const GameController* controller);

// The level's outcome as the level-end screen shows it. Both ask the
// controller (CheckVictory, then CheckDefeat, which set the level-end screen
// when they are true), and one decision serves the banners and the level-end
// buttons alike: a level in which both sides are gone is lost.
bool LevelLost(GameController& controller);
bool LevelWon(GameController& controller);

}  // namespace VelkEngine
