#include "ui/screenhandlers.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "core/gameobj.h"
#include "game/environment/environmentblackhole.h"
#include "game/environment/environmentdestructible.h"
#include "game/environment/environmentground.h"
#include "graphics/rendercomponents.h"
#include "physics/colliderholder.h"
#include "physics/transform.h"
#include "ui/controllerquery.h"
#include "ui/screennames.h"
#include "ui/uielement.h"

namespace VelkEngine {
namespace {

const UIElementHandlerRegistration s_screen_handlers({
    {"ui_pause", UpdatePausePanel},
    {"ui_options_options", UpdateOptionsPanel},
    {"ui_options_music", UpdateMusicOption},
    {"ui_options_sfx", UpdateSfxOption},
    {"ui_howtoplay", UpdateHowToPlayPanel},
    {"ui_splash", UpdatePauseBackdrop},
    {"ui_quit", UpdateQuitPanel},
    {"ui_quit_menu", UpdateQuitToMenuPanel},
    {"ui_pause_glossary", UpdatePauseGlossaryPanel},
    {"ui_pause_glossary_anim", UpdatePauseGlossarySample},
    {"ui_pause_credits", UpdatePauseCreditsPanel},
    {"menu_title", UpdateMenuTitle},
    {"menu_quit_fade", UpdateMenuQuitFade},
    {"menu_splash", UpdateMenuBackdrop},
    {"menu_howtoplay", UpdateMenuHowToPlayPanel},
    {"menu_glossary", UpdateMenuGlossaryPanel},
    {"menu_glossary_anim", UpdateMenuGlossarySample},
    {"menu_credits", UpdateMenuCreditsPanel},
    {"menu_levelselect_preview", UpdateLevelSelectPreview},
});

// The page picture's texture while the glossary's second (environment) page is open.
constexpr const char* kGlossaryPage2 = "Glossary_Pg2Environment_B";
constexpr const char* kOptionOn = "Menu_Options_On";
constexpr const char* kOptionOff = "Menu_Options_Off";
// The damaging-ground sheet the menu's sample is drawn with.
constexpr const char* kDamagingSheet = "Sheet_Env_Damaging";
// The black-hole sample's turn per step and sample element, in degrees.
constexpr float kSampleSpin = 0.3f;

// Which screen family an element belongs to: the level's or the menu's.
enum class Family { Level, Menu };

// The screen of element's controller; false when no controller answers.
bool ScreenOf(const UIElement& element, Family family, std::string& screen) {
    if (family == Family::Level) {
        const GameController* controller = FindLevelController(element.m_owner);
        if (!controller) return false;
        screen = controller->m_ui_screen;
    } else {
        const MainMenuController* controller = FindMenuController(element.m_owner);
        if (!controller) return false;
        screen = controller->m_ui_screen;
    }
    return true;
}

bool OneOf(const std::string& screen, std::initializer_list<const char*> screens) {
    for (const char* s : screens)
        if (screen == s) return true;
    return false;
}

// A picture shown on the listed screens and hidden on the others.
void PictureOn(UIElement& element, Family family, std::initializer_list<const char*> screens) {
    std::string screen;
    if (!ScreenOf(element, family, screen)) return;
    if (Render* render = FindComponent<Render>(element.m_owner)) SetPictureShown(*render, OneOf(screen, screens));
}

// A panel's text and picture, both shown on the panel's screen only.
void PanelOn(UIElement& element, Family family, const char* panel_screen) {
    std::string screen;
    if (!ScreenOf(element, family, screen)) return;
    const bool shown = screen == panel_screen;
    if (Font* font = FindComponent<Font>(element.m_owner)) SetTextShown(*font, shown);
    if (Render* render = FindComponent<Render>(element.m_owner)) SetPictureShown(*render, shown);
}

// An option switch: shown on the options screen; its picture follows the flag always.
void OptionSwitch(UIElement& element, bool GameController::*flag) {
    GameController* controller = FindLevelController(element.m_owner);
    Render* render = FindComponent<Render>(element.m_owner);
    if (!controller || !render) return;
    SetPictureShown(*render, controller->m_ui_screen == kScreenOptions);
    render->m_tex = controller->*flag ? kOptionOn : kOptionOff;
}

// What sets the level glossary apart from the menu's.
struct GlossaryRules {
    Family family;
    const char* screen;        // the glossary's screen
    const char* page_picture;  // name of the page picture among the samples' siblings
    bool damage_by_component;  // a sample is an EnvironmentDamage (else: named "EnvDamage")
    bool turn_blackhole;       // each sample element turns the black-hole sample
    bool dress_damage;         // the "EnvDamage" sample gets the damaging sheet
};

const GlossaryRules kLevelGlossaryRules{Family::Level, kScreenPauseGlossary, "ui_pause_glossary_img", true, true, false};
const GlossaryRules kMenuGlossaryRules{Family::Menu, kMenuGlossary, "menu_glossary_img", false, false, true};

// True when object is one of the glossary's environment samples.
bool IsSample(GameObject* object, const GlossaryRules& rules) {
    if (!object) return false;
    if (object->HasComponent<EnvironmentDestructible>() || object->HasComponent<EnvironmentBlackhole>()) return true;
    return rules.damage_by_component ? object->HasComponent<EnvironmentDamage>() : object->m_name == "EnvDamage";
}

// The environment pieces switch their object on at their first pass, which
// comes after the elements' pass: run that set-up now, so that it cannot
// undo the sample's switch-off (a one-step flash and live contacts).
void SetUpPiecesNow(GameObject* object) {
    auto set_up = [](LogicComponent* piece) {
        if (piece && !piece->m_initialized) piece->Init();
    };
    set_up(FindComponent<EnvironmentDestructible>(object));
    set_up(FindComponent<EnvironmentDamage>(object));
    set_up(FindComponent<EnvironmentBlackhole>(object));
}

void SwitchSampleOff(GameObject* object) { object->SetActive(false); }

// Places the samples among the siblings (children of parent) on page 2.
void PlaceSamples(GameObject* parent, const GlossaryRules& rules) {
    for (GameObject* sibling : std::vector<GameObject*>(parent->m_children)) {
        Transform* transform = FindComponent<Transform>(sibling);
        if (sibling->m_name == "EnvDestructible") {
            if (transform) transform->m_local_pos = MakeVector3D(-660.0f, -45.0f, 0.0f);
        } else if (sibling->m_name == "EnvDamage") {
            if (transform) transform->m_local_pos = MakeVector3D(160.0f, 130.0f, 0.0f);
            if (rules.dress_damage)
                if (Animation* animation = FindComponent<Animation>(sibling))
                    animation->m_spawn = animation->m_death = animation->m_once = animation->m_loop = kDamagingSheet;
        } else if (sibling->m_name == "EnvBlackhole") {
            if (transform) {
                transform->m_local_pos = MakeVector3D(160.0f, -75.0f, 0.0f);
                if (rules.turn_blackhole) transform->m_local_rotate += kSampleSpin;
            }
        }
    }
}

// One step of a glossary sample element:
// 1. Off the glossary's screen a sample is switched off.
// 2. On it, the page picture among the siblings tells which page is open:
//    on page 2 the samples are placed and this one switched on (out of
//    contacts); on page 1 it is switched off.
void UpdateGlossarySample(UIElement& element, const GlossaryRules& rules) {
    GameObject* self = element.m_owner;
    if (!self) return;
    const bool sample = IsSample(self, rules);
    if (sample) SetUpPiecesNow(self);

    std::string screen;
    if (!ScreenOf(element, rules.family, screen) || screen != rules.screen) {
        if (sample) SwitchSampleOff(self);
        return;
    }
    // A root object has no siblings and so no page picture to follow.
    GameObject* parent = self->m_parent;
    if (!parent) return;
    for (GameObject* child : std::vector<GameObject*>(parent->m_children)) {
        if (child->m_name != rules.page_picture) continue;
        const Render* page = FindComponent<Render>(child);
        if (!page) continue;
        if (page->m_tex == kGlossaryPage2 && sample) {
            PlaceSamples(parent, rules);
            self->SetActive(true);
            KeepSampleOutOfContacts(self);
        } else if (sample) {
            SwitchSampleOff(self);
        }
    }
}

}  // namespace

void KeepSampleOutOfContacts(GameObject* object) {
    if (!object) return;
    if (ColliderHolder* holder = FindComponent<ColliderHolder>(object)) holder->m_active = false;
    for (GameObject* child : object->m_children) KeepSampleOutOfContacts(child);
}

void UpdatePausePanel(UIElement& element) { PictureOn(element, Family::Level, {kScreenPause}); }
void UpdateQuitPanel(UIElement& element) { PictureOn(element, Family::Level, {kScreenQuitConfirm}); }
void UpdateQuitToMenuPanel(UIElement& element) { PictureOn(element, Family::Level, {kScreenQuitToMenuConfirm}); }
void UpdatePauseBackdrop(UIElement& element) {
    PictureOn(element, Family::Level, {kScreenPause, kScreenOptions, kScreenHowToPlay, kScreenPauseCredits});
}

void UpdateOptionsPanel(UIElement& element) { PanelOn(element, Family::Level, kScreenOptions); }
void UpdateHowToPlayPanel(UIElement& element) { PanelOn(element, Family::Level, kScreenHowToPlay); }
void UpdatePauseGlossaryPanel(UIElement& element) { PanelOn(element, Family::Level, kScreenPauseGlossary); }
void UpdatePauseCreditsPanel(UIElement& element) { PanelOn(element, Family::Level, kScreenPauseCredits); }

void UpdateMusicOption(UIElement& element) { OptionSwitch(element, &GameController::m_music_on); }
void UpdateSfxOption(UIElement& element) { OptionSwitch(element, &GameController::m_sfx_on); }

void UpdatePauseGlossarySample(UIElement& element) { UpdateGlossarySample(element, kLevelGlossaryRules); }
void UpdateMenuGlossarySample(UIElement& element) { UpdateGlossarySample(element, kMenuGlossaryRules); }

void UpdateMenuTitle(UIElement& element) { PictureOn(element, Family::Menu, {kMenuSlide, kMenuDefault}); }
void UpdateMenuQuitFade(UIElement& element) { PictureOn(element, Family::Menu, {kMenuQuit}); }
void UpdateMenuBackdrop(UIElement& element) { PictureOn(element, Family::Menu, {kMenuHowToPlay, kMenuCredits}); }
void UpdateLevelSelectPreview(UIElement& element) { PictureOn(element, Family::Menu, {kMenuLevelSelect}); }

void UpdateMenuHowToPlayPanel(UIElement& element) { PanelOn(element, Family::Menu, kMenuHowToPlay); }
void UpdateMenuGlossaryPanel(UIElement& element) { PanelOn(element, Family::Menu, kMenuGlossary); }
void UpdateMenuCreditsPanel(UIElement& element) { PanelOn(element, Family::Menu, kMenuCredits); }

}  // namespace VelkEngine
