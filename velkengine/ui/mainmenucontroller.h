// The main menu's controller: the logic component on the menu scene's root
// object. It owns the menu's current screen, slides the game logo into place,
// fades the five main buttons in, answers the CurrMC query through which the
// menu's buttons and UI elements find it, and starts the level a level-select
// button chose. The logic system drives it in its own turn of the pass.
#pragma once

#include <string>

#include "core/gamestatemachine.h"
#include "game/gamemessages.h"
#include "ui/menuscene.h"
#include "ui/screennames.h"

namespace VelkEngine {

// The level file the menu starts when no level was chosen.
constexpr const char* kDefaultMenuLevelPath = "Level Editor/Levels/Level01/Level01.json";
// The local height at which the game logo comes to rest.
constexpr float kMenuLogoRestY = 200.0f;
// The logo's climb in local units per second.
constexpr float kMenuLogoSpeed = 170.0f;
// The alpha at which the main buttons stop fading in, and their rise per second.
constexpr float kMenuButtonsFullAlpha = 2.0f;
constexpr float kMenuButtonsFadeRate = 4.0f;

class MainMenuController : public MenuSceneController<MainMenuController> {
public:
    // Its one name: as a component and as a turn of the logic pass.
    static constexpr char kTypeName[] = "MainMenuController";

    // The constructor values: screen "menu_slide", no launch, level 1's path.
    explicit MainMenuController(GameObject* owner);
    MainMenuController(const MainMenuController&) = default;

    // Resets the menu to its first screen, requests the theme (and the click
    // when arriving from the splash screen) and switches the glossary's
    // environment samples off.
    void Init() override;
    // Initialises on the first pass; launches a chosen level (requesting the
    // play state and returning at once: every object is gone); else slides
    // the logo and fades the buttons in.
    void Update(float dt) override;
    // Answers CurrMC with its own object's index; ignores everything else.
    void HandleMessage(Message* message) override;

    // Records path as the level to start; the next Update starts it.
    void SelectLevel(std::string path);

    std::string m_ui_screen = kMenuSlide;
    bool m_launch_level = false;
    std::string m_level_path = kDefaultMenuLevelPath;
    bool m_logo_in_place = false;
    bool m_buttons_shown = false;

private:
    // Moves each "game_logo" child toward its rest height; the screen becomes
    // "menu_default" once it is there.
    void SlideLogo(float dt);
    // Raises the alpha of the five main buttons until the first of them is full.
    void FadeInButtons(float dt);
};

}  // namespace VelkEngine
