/*
 * Runs the splash screen: the first logo and then the team logo each fade in and out, the game
 * logo fades in and stays, and after that the start prompt blinks. Update walks the sequence
 * through the three done flags, which only go from false to true. All the fades share
 * m_fading_out, which is cleared whenever a logo's turn passes. A key release skips the logo on
 * show, or requests the main menu once all logos are done.
 */
#include "ui/splashcontroller.h"

#include "core/gameobj.h"
#include "core/gamestatemachine.h"
#include "core/logicsystem.h"
#include "core/message.h"
#include "game/gamestates.h"
#include "graphics/rendercomponents.h"
#include "ui/mainmenucontroller.h"
#include "ui/uielement.h"

namespace VelkEngine {
namespace {

// The splash controller takes its turn; the logic system registers it.
const LogicTypeRegistration s_logic_splash(LogicTypeHooksFor<SplashController>());

}  // namespace

SplashController::SplashController(GameObject* owner) : MenuSceneController(owner) {}

// Children are matched by name; a child that is not found leaves its pointer null.
void SplashController::Init() {
    m_initialized = true;
    m_first_logo = m_game_logo = m_team_logo = m_start_prompt = nullptr;
    for (GameObject* child : m_owner->m_children) {
        if (child->m_name == "mirel_logo") m_first_logo = child;
        if (child->m_name == "game_logo") m_game_logo = child;
        if (child->m_name == "team_logo") m_team_logo = child;
        if (child->m_name == "start") m_start_prompt = child;
    }
}

void SplashController::Update(float dt) {
    if (!m_initialized) Init();
    if (!m_first_logo_done) FadeInAndOut(m_first_logo, m_first_logo_done, dt);
    if (m_first_logo_done && !m_team_logo_done) FadeInAndOut(m_team_logo, m_team_logo_done, dt);
    if (m_first_logo_done && m_team_logo_done && !m_game_logo_done) FadeInGameLogo(dt);
    if (AllLogosDone()) BlinkPrompt(dt);
}

void SplashController::FadeInAndOut(GameObject* logo, bool& done, float dt) {
    Render* render = FindComponent<Render>(logo);
    // A logo the scene lacks has nothing to show: its turn passes at once.
    if (!render) {
        m_fading_out = false;
        done = true;
        return;
    }
    // Alpha moves by dt / m_fade_time per step: with a fade time of 2 and dt 0.016 that is 0.008,
    // about 125 steps per fade.
    const float step = (1.0f / m_fade_time) * dt;
    const float alpha = Alpha(*render);
    // The step on which alpha reaches 1 only flips to fading out, so the fade-out begins on the
    // following step.
    if (!m_fading_out && alpha < 1.0f) {
        SetAlpha(*render, alpha + step);
    } else if (!m_fading_out) {
        m_fading_out = true;
    } else if (alpha > 0.0f) {
        SetAlpha(*render, alpha - step);
    } else {
        m_fading_out = false;
        done = true;
    }
}

void SplashController::FadeInGameLogo(float dt) {
    Render* render = FindComponent<Render>(m_game_logo);
    if (!render) {
        m_game_logo_done = true;
        return;
    }
    if (m_fading_out) return;
    const float alpha = Alpha(*render);
    if (alpha < 1.0f) {
        SetAlpha(*render, alpha + (1.0f / m_fade_time) * dt);
    } else {
        // The game logo stays shown.
        m_fading_out = true;
        m_game_logo_done = true;
    }
}

void SplashController::BlinkPrompt(float dt) {
    Render* render = FindComponent<Render>(m_start_prompt);
    if (!render) return;
    m_blink_timer += dt;
    const float alpha = Alpha(*render);
    // The comparisons are exact: the prompt toggles only from an alpha of exactly 0 or 1, and
    // holds each for longer than m_blink_time.
    if (alpha == 0.0f && m_blink_timer > m_blink_time) {
        SetAlpha(*render, 1.0f);
        m_blink_timer = 0.0f;
    } else if (alpha == 1.0f && m_blink_timer > m_blink_time) {
        SetAlpha(*render, 0.0f);
        m_blink_timer = 0.0f;
    }
}

void SplashController::HandleMessage(Message* message) {
    if (!MessageAs<KeyUp>(message)) return;

    // After the three logos: the main menu, greeted with a click. The
    // request destroys every object, this controller included.
    if (AllLogosDone()) {
        g_menu_click_on_enter = true;
        ChangeState(STATE_MAIN_MENU, "");
        return;
    }

    // Otherwise the logo on show is skipped; the next one starts from its
    // beginning, fading in.
    m_fading_out = false;
    if (!m_first_logo_done) {
        m_first_logo_done = true;
        if (Render* render = FindComponent<Render>(m_first_logo)) SetAlpha(*render, 0.0f);
    } else if (!m_team_logo_done) {
        m_team_logo_done = true;
        if (Render* render = FindComponent<Render>(m_team_logo)) SetAlpha(*render, 0.0f);
    } else {
        m_game_logo_done = true;
        // A skipped game logo is set to full alpha, because it stays on screen.
        if (Render* render = FindComponent<Render>(m_game_logo)) SetAlpha(*render, 1.0f);
    }
}

}  // namespace VelkEngine
