// The splash screen's controller: the logic component on the splash scene's
// root object. It shows three logos in turn by fading their alpha (the first
// logo, the team logo, then the game logo, which stays), then blinks a
// "start" prompt. A key release (or a mouse-button release, which arrives as
// one) skips the logo on show, or, once all three are done, hands over to the
// main menu.
#pragma once

#include "ui/menuscene.h"

namespace VelkEngine {

class SplashController : public MenuSceneController<SplashController> {
public:
    // Its one name: as a component and as a turn of the logic pass.
    static constexpr char kTypeName[] = "SplashController";

    explicit SplashController(GameObject* owner);
    SplashController(const SplashController&) = default;

    // Finds the direct children "mirel_logo", "team_logo", "game_logo" and "start".
    void Init() override;
    // Initialises on the first pass, then runs the first logo, the team logo,
    // the game logo and the prompt; a phase that finishes lets the next one
    // start in the same pass.
    void Update(float dt) override;
    // On a key release: skips the logo on show, or after all three requests
    // the main menu (and returns at once: every object is gone).
    void HandleMessage(Message* message) override;

    GameObject* m_first_logo = nullptr;
    GameObject* m_game_logo = nullptr;
    GameObject* m_team_logo = nullptr;
    GameObject* m_start_prompt = nullptr;
    float m_fade_time = 2.0f;   // seconds for one fade from 0 to 1 or back
    float m_blink_time = 1.0f;  // seconds between two changes of the prompt
    float m_blink_timer = 0.0f;
    bool m_fading_out = false;  // the logo on show is fading out
    bool m_first_logo_done = false;
    bool m_game_logo_done = false;
    bool m_team_logo_done = false;

    // True once all three logos are done (the prompt blinks).
    bool AllLogosDone() const { return m_first_logo_done && m_team_logo_done && m_game_logo_done; }

private:
    // One step of a logo that fades in and then out; done is set when it is out.
    void FadeInAndOut(GameObject* logo, bool& done, float dt);
    // One step of the game logo, which fades in and stays.
    void FadeInGameLogo(float dt);
    // One step of the prompt's blink.
    void BlinkPrompt(float dt);
};

}  // namespace VelkEngine
