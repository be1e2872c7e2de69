// MainMenuState: game state 3, the main menu. Its Load builds the menu scene
// from the menu's screen file; it hands every message it receives to the
// scene's MainMenuController and then to its buttons. The controller, the
// buttons and the UI elements do the rest.
#pragma once

#include "core/logicsystem.h"
#include "ui/button.h"
#include "ui/mainmenucontroller.h"
#include "ui/menuscene.h"

namespace VelkEngine {

// The screen file of the main menu.
constexpr const char* kMainMenuScreenFile = "Level Editor/Levels/MainMenu/MainMenu.json";

class MainMenuState : public MenuSceneState {
public:
    // Messages go to every MainMenuController, then to every Button.
    MainMenuState() : MenuSceneState(kMainMenuScreenFile, LogicTypeNames<MainMenuController, Button>()) {}
};

}  // namespace VelkEngine
