// SplashState: game state 5, the splash screen, the state the program starts
// in (and the one the level editor returns to). Its Load builds the splash
// scene from its screen file; it hands every message it receives to the
// scene's SplashController, which shows the logos and hands over to the menu.
#pragma once

#include <string>

#include "core/state.h"

namespace VelkEngine {

// The screen file of the splash screen.
constexpr const char* kSplashScreenFile = "Level Editor/Levels/SplashScreen/SplashScreen.json";

class SplashState : public State {
public:
    // Loads the splash screen's screen file.
    void Load() override;
    void Update(float dt) override { (void)dt; }
    void Exit() override {}
    // Hands message to every SplashController (a copied list; the walk stops
    // when one of them ends the scene). Buttons get nothing here.
    void HandleMessage(Message* message) override;

    std::string m_screen_file;
};

}  // namespace VelkEngine
