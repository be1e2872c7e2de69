// SplashState: game state 5, the splash screen, the state the program starts
// in (and the one the level editor returns to). Its Load builds the splash
// scene from its screen file; it hands every message it receives to the
// scene's SplashController, which shows the logos and hands over to the menu.
#pragma once

#include "core/logicsystem.h"
#include "ui/menuscene.h"
#include "ui/splashcontroller.h"

namespace VelkEngine {

// The screen file of the splash screen.
constexpr const char* kSplashScreenFile = "Level Editor/Levels/SplashScreen/SplashScreen.json";

class SplashState : public MenuSceneState {
public:
    // Messages go to every SplashController (buttons get nothing here).
    SplashState() : MenuSceneState(kSplashScreenFile, LogicTypeNames<SplashController>()) {}
};

}  // namespace VelkEngine
