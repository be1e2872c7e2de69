// MainMenuState: game state 3, the main menu. Its Load builds the menu scene
// from the menu's screen file; it hands every message it receives to the
// scene's MainMenuController and then to its buttons. The controller, the
// buttons and the UI elements do the rest.
#pragma once

#include <string>

#include "core/state.h"

namespace VelkEngine {

// The screen file of the main menu.
constexpr const char* kMainMenuScreenFile = "Level Editor/Levels/MainMenu/MainMenu.json";

class MainMenuState : public State {
public:
    // Loads the menu's screen file.
    void Load() override;
    void Update(float dt) override { (void)dt; }
    void Exit() override {}
    // Hands message to every MainMenuController, then to every Button (each
    // list copied first; the walk stops when a handler ends the scene).
    void HandleMessage(Message* message) override;

    std::string m_screen_file;
};

}  // namespace VelkEngine
