// Button actions: what a button does when it is clicked, by click name. The
// actions move the player through the game's UI: they switch the screen of a
// level or of the main menu, pause and resume, mute music and effects, turn
// the glossary's pages, choose, restart and advance levels, return to the menu
// and quit. Buttons look their action up on the left-button release.
#pragma once

#include <string>
#include <unordered_map>

#include "ui/audiooptions.h"

namespace VelkEngine {

struct Button;

// An action, run with the clicked button.
using ButtonAction = void (*)(Button& button);
using ButtonActionTable = std::unordered_map<std::string, ButtonAction>;

// The table of the 40 click names, filled before the entry point runs and
// never changed afterwards.
const ButtonActionTable& ButtonActions();
// The action stored under click_name, or null; the table is not extended.
ButtonAction FindButtonAction(const std::string& click_name);

// The level that follows path in the game's order (Level00 to Level04, then
// back to Level01); any other path is its own successor.
std::string NextLevelPath(const std::string& path);

// The text ClickDefault prints.
constexpr const char* kDefaultClickLine = "Button clicked without an action";

// The level paths the menu's level buttons start.
constexpr const char* kLevel00Path = "Level Editor/Levels/Level00/Level00.json";
constexpr const char* kLevel01Path = "Level Editor/Levels/Level01/Level01.json";
constexpr const char* kLevel02Path = "Level Editor/Levels/Level02/Level02.json";
constexpr const char* kLevel03Path = "Level Editor/Levels/Level03/Level03.json";
constexpr const char* kLevel04Path = "Level Editor/Levels/Level04/Level04.json";

}  // namespace VelkEngine
