#include "ui/mainmenucontroller.h"

#include "audio/audiosource.h"
#include "core/gameobj.h"
#include "core/gamestatemachine.h"
#include "core/logicsystem.h"
#include "core/message.h"
#include "game/gamemessages.h"
#include "game/gamestates.h"
#include "graphics/rendercomponents.h"
#include "physics/transform.h"
#include "ui/button.h"
#include "ui/screennames.h"
#include "ui/uielement.h"

namespace VelkEngine {

namespace {

// The menu controller takes its turn; the logic system registers it.
const LogicTypeRegistration s_logic_menu(LogicTypeHooksFor<MainMenuController>());

constexpr const char* kMenuTheme = "maintheme01.ogg";

// The five main buttons that fade in once the logo is in place.
bool IsMainButton(const std::string& name) {
    return name == "menu_play" || name == "menu_howtoplay" || name == "menu_glossary" || name == "menu_quit" ||
           name == "menu_credits";
}

// The glossary's environment samples, which show only on the glossary's second page.
bool IsGlossarySample(const std::string& name) {
    return name == "EnvDestructible" || name == "EnvDamage" || name == "EnvBlackhole";
}

}  // namespace

MainMenuController::MainMenuController(GameObject* owner) : MenuSceneController(owner) {}

void MainMenuController::Init() {
    // 1-2. The menu starts on the title slide.
    m_initialized = true;
    m_ui_screen = kMenuSlide;
    m_launch_level = false;
    m_level_path = kDefaultMenuLevelPath;
    m_logo_in_place = false;
    m_buttons_shown = false;

    // 3-4. The theme, and the click that answers the key which left the splash screen.
    if (AudioSource* audio = m_owner->FindComponent<AudioSource>()) {
        audio->Play(kMenuTheme);
        if (g_menu_click_on_enter) audio->Play(kClickSound);
    }

    // 5. The glossary samples start switched off (a copy: SetActive reaches the children).
    const std::vector<GameObject*> children = m_owner->m_children;
    for (GameObject* child : children)
        if (IsGlossarySample(child->m_name)) child->SetActive(false);
}

void MainMenuController::Update(float dt) {
    if (!m_initialized) Init();

    // A chosen level: the play state loads it at the next pass. ChangeState
    // destroys every object, this one included, so nothing follows.
    if (m_launch_level) {
        g_current_level_path = m_level_path;
        ChangeState(STATE_DEFAULT, "");
        return;
    }

    if (!m_logo_in_place) SlideLogo(dt);
    if (m_logo_in_place && !m_buttons_shown) FadeInButtons(dt);
}

void MainMenuController::SlideLogo(float dt) {
    bool found = false;
    for (GameObject* child : m_owner->m_children) {
        Transform* logo = child->m_name == "game_logo" ? child->FindComponent<Transform>() : nullptr;
        if (!logo) continue;
        found = true;
        float& y = logo->m_local_pos.y;
        if (y <= kMenuLogoRestY) {
            y += kMenuLogoSpeed * dt;
        } else {
            y = kMenuLogoRestY;
            m_ui_screen = kMenuDefault;
            m_logo_in_place = true;
        }
    }
    // Without a logo there is nothing to wait for: the main page opens at once.
    if (!found) {
        m_ui_screen = kMenuDefault;
        m_logo_in_place = true;
    }
}

void MainMenuController::FadeInButtons(float dt) {
    for (GameObject* child : m_owner->m_children) {
        Render* button = IsMainButton(child->m_name) ? child->FindComponent<Render>() : nullptr;
        if (!button) continue;
        Render& render = *button;
        if (Alpha(render) >= kMenuButtonsFullAlpha) {
            SetAlpha(render, kMenuButtonsFullAlpha);
            m_buttons_shown = true;
        } else {
            render.m_visible = true;
            SetAlpha(render, Alpha(render) + kMenuButtonsFadeRate * dt);
        }
    }
}

void MainMenuController::HandleMessage(Message* message) {
    if (CurrMC* query = MessageAs<CurrMC>(message)) query->m_object = m_owner->m_index;
}

void MainMenuController::SelectLevel(std::string path) {
    m_level_path = std::move(path);
    m_launch_level = true;
}

}  // namespace VelkEngine
