/*
 * Maps each button click name to the function its left-button release runs, and holds those
 * functions. Button::HandleMessage asks FindButtonAction for the name, which searches a table
 * built on first use; a name not in the table gives no action. The actions act on what they can
 * reach from the button's object: the level or menu controller's m_ui_screen, the core's paused
 * and running flags, the shared g_audio_options, and g_current_level_path. Most of them also
 * request the click sound from the button's own AudioSource.
 */
#include "ui/buttonactions.h"

#include <cstdio>

#include "audio/audiosource.h"
#include "core/core.h"
#include "core/gameobj.h"
#include "core/gamestatemachine.h"
#include "core/message.h"
#include "game/gamestates.h"
#include "graphics/rendercomponents.h"
#include "ui/button.h"
#include "ui/controllerquery.h"
#include "ui/screennames.h"

namespace VelkEngine {

namespace {

// Requests the click sound from the button's own object, when it has a sound source.
void PlayClick(Button& button) {
    // A button whose object has no AudioSource clicks silently; the rest of its action still runs.
    if (AudioSource* audio = FindComponent<AudioSource>(button.m_owner))
        audio->Play(kClickSound);
}

// Sets the level screen seen from the button (nothing without a level controller).
void SetLevelScreen(Button& button, const char* screen) {
    // When no level controller is found, the screen stays as it was, but callers still request the
    // click sound.
    if (GameController* controller = FindLevelController(button.m_owner)) controller->m_ui_screen = screen;
}

// Sets the menu screen seen from the button (nothing without a menu controller).
void SetMenuScreen(Button& button, const char* screen) {
    if (MainMenuController* controller = FindMenuController(button.m_owner)) controller->m_ui_screen = screen;
}

// Without a core the flag is left alone.
void SetPausedFlag(bool paused) {
    if (g_core) g_core->m_paused = paused;
}

// ---------------------------------------------------------------------------
// Screen switches
// ---------------------------------------------------------------------------

template <const char* Screen>
void SwitchLevelScreen(Button& button) {
    SetLevelScreen(button, Screen);
    PlayClick(button);
}

template <const char* Screen>
void SwitchMenuScreen(Button& button) {
    SetMenuScreen(button, Screen);
    PlayClick(button);
}

// Several click names share these: ui_options_back, ui_quit_no and the howtoplay, glossary and
// credits back buttons all return to kScreenPause through ClickBackToPause. ClickCancelQuitToMenu
// goes to the same screen.
void ClickPauseOptions(Button& button) { SwitchLevelScreen<kScreenOptions>(button); }
void ClickBackToPause(Button& button) { SwitchLevelScreen<kScreenPause>(button); }
void ClickPauseHowToPlay(Button& button) { SwitchLevelScreen<kScreenHowToPlay>(button); }
void ClickPauseGlossary(Button& button) { SwitchLevelScreen<kScreenPauseGlossary>(button); }
void ClickPauseCredits(Button& button) { SwitchLevelScreen<kScreenPauseCredits>(button); }
void ClickPauseQuitToMenu(Button& button) { SwitchLevelScreen<kScreenQuitToMenuConfirm>(button); }
void ClickCancelQuitToMenu(Button& button) { SwitchLevelScreen<kScreenPause>(button); }
void ClickPauseQuit(Button& button) { SwitchLevelScreen<kScreenQuitConfirm>(button); }
// menu_back, menu_level_back, menu_glossary_back, menu_credits_back and menu_quit_no all map to
// ClickMenuBack, which returns to kMenuDefault.
void ClickMenuPlay(Button& button) { SwitchMenuScreen<kMenuLevelSelect>(button); }
void ClickMenuHowToPlay(Button& button) { SwitchMenuScreen<kMenuHowToPlay>(button); }
void ClickMenuGlossary(Button& button) { SwitchMenuScreen<kMenuGlossary>(button); }
void ClickMenuBack(Button& button) { SwitchMenuScreen<kMenuDefault>(button); }
void ClickMenuQuit(Button& button) { SwitchMenuScreen<kMenuQuit>(button); }
void ClickMenuCredits(Button& button) { SwitchMenuScreen<kMenuCredits>(button); }

// Back to play: the play screen, and the game runs again (whatever the flag
// was: a resumed game is never left frozen on the play screen).
void ClickResume(Button& button) {
    // The screen changes first and the paused flag is cleared even when no level controller was
    // found.
    SetLevelScreen(button, kScreenDefault);
    SetPausedFlag(false);
    PlayClick(button);
}

// ---------------------------------------------------------------------------
// Music and effects switches
// ---------------------------------------------------------------------------

// Swaps the switch's pictures: (D, H, C) becomes (C, C, D), then (D, D, C), and so on.
void SwapSwitchPictures(Button& button, Render& render) {
    // The old click picture is copied first, because the next line overwrites the field it comes
    // from. The render is set at once, so the new picture shows before the button's next Update.
    const std::string old_click = button.m_click_tex;
    button.m_click_tex = button.m_default_tex;
    button.m_highlight_tex = old_click;
    button.m_default_tex = old_click;
    render.m_tex = old_click;
}

// Flips one audio group: a Mute to every system, then the remembered state
// and the level controller's copy of it.
void ToggleGroup(Button& button, bool AudioOptions::*option, bool GameController::*shown, std::uint32_t group) {
    // The level controller is optional: without one, only the global options and the audio groups
    // change.
    GameController* controller = FindLevelController(button.m_owner);
    Render* render = FindComponent<Render>(button.m_owner);
    // Without a Render the whole toggle is skipped (no swap, no Mute, no flip), so the switch's
    // pictures and the remembered state never disagree.
    if (!render) return;
    SwapSwitchPictures(button, *render);

    // The Mute carries the state before the flip. For example, with music_on true it sends
    // Mute(true, AUDIO_GROUP_MUSIC), then music_on and the controller's m_music_on become false.
    // The next click sends Mute(false) and sets both back to true.
    Mute mute(g_audio_options.*option, group);
    Core::BroadcastMessage(&mute);
    g_audio_options.*option = !(g_audio_options.*option);
    if (controller) controller->*shown = g_audio_options.*option;
}

void ClickToggleMusic(Button& button) {
    ToggleGroup(button, &AudioOptions::music_on, &GameController::m_music_on, AUDIO_GROUP_MUSIC);
}

void ClickToggleSfx(Button& button) {
    ToggleGroup(button, &AudioOptions::sfx_on, &GameController::m_sfx_on, AUDIO_GROUP_EFFECTS);
}

// ---------------------------------------------------------------------------
// Glossary pages
// ---------------------------------------------------------------------------

// The names of one glossary's page picture and tabs.
struct GlossaryNames {
    // Object names searched among the children of the glossary's parent object: the page picture,
    // then the two tab buttons.
    const char* page;
    const char* weapons_tab;
    const char* enviro_tab;
};
// The pause glossary's objects are siblings of the clicked tab; the menu glossary's objects are
// children of the menu controller's object.
constexpr GlossaryNames kPauseGlossaryNames{"ui_pause_glossary_img", "ui_pause_glossary_weapons",
                                            "ui_pause_glossary_enviro"};
constexpr GlossaryNames kMenuGlossaryNames{"menu_glossary_img", "menu_glossary_weapons", "menu_glossary_enviro"};

// What one page shows: the page picture and the two tabs' default and highlight pictures.
struct GlossaryPage {
    const char* page_tex;
    const char* weapons_default;
    const char* weapons_highlight;
    const char* enviro_default;
    const char* enviro_highlight;
};
// On each page, the selected tab has the same default and highlight picture, so it does not react
// to hover. The other tab keeps distinct default and hover pictures.
constexpr GlossaryPage kWeaponsPage{"Glossary_Pg1Weapons", "Glossary_WeaponsSelected", "Glossary_WeaponsSelected",
                                    "Glossary_EnviroDefault", "Glossary_EnviroHover"};
constexpr GlossaryPage kEnviroPage{"Glossary_Pg2Environment_B", "Glossary_WeaponsDefault", "Glossary_WeaponsHover",
                                   "Glossary_EnviroSelected", "Glossary_EnviroSelected"};

// A child without a Button keeps its pictures. Button::Update shows m_default_tex whenever the
// button is neither hovered nor pressed, so the new pictures appear at that tab's next Update.
void SetTabPictures(GameObject& tab, const char* default_tex, const char* highlight_tex) {
    Button* button = tab.FindComponent<Button>();
    if (!button) return;
    button->m_default_tex = default_tex;
    button->m_highlight_tex = highlight_tex;
}

// Opens page among the children of parent (nothing without a parent).
void ShowGlossaryPage(GameObject* parent, const GlossaryNames& names, const GlossaryPage& page) {
    if (!parent) return;
    // Each child is tested against all three names. A name with no matching child leaves that part
    // as it was, and the page picture changes only when its object has a Render.
    for (GameObject* child : parent->m_children) {
        if (child->m_name == names.page)
            if (Render* render = child->FindComponent<Render>()) render->m_tex = page.page_tex;
        if (child->m_name == names.weapons_tab) SetTabPictures(*child, page.weapons_default, page.weapons_highlight);
        if (child->m_name == names.enviro_tab) SetTabPictures(*child, page.enviro_default, page.enviro_highlight);
    }
}

// Null when the button has no menu controller; ShowGlossaryPage then does nothing, but the click
// sound is still requested.
GameObject* MenuControllerObject(Button& button) {
    MainMenuController* controller = FindMenuController(button.m_owner);
    return controller ? controller->m_owner : nullptr;
}

void ClickPauseGlossaryWeapons(Button& button) {
    // A button without an owner passes null, so only the sound is requested.
    ShowGlossaryPage(button.m_owner ? button.m_owner->m_parent : nullptr, kPauseGlossaryNames, kWeaponsPage);
    PlayClick(button);
}

void ClickPauseGlossaryEnviro(Button& button) {
    ShowGlossaryPage(button.m_owner ? button.m_owner->m_parent : nullptr, kPauseGlossaryNames, kEnviroPage);
    PlayClick(button);
}

void ClickMenuGlossaryWeapons(Button& button) {
    ShowGlossaryPage(MenuControllerObject(button), kMenuGlossaryNames, kWeaponsPage);
    PlayClick(button);
}

void ClickMenuGlossaryEnviro(Button& button) {
    ShowGlossaryPage(MenuControllerObject(button), kMenuGlossaryNames, kEnviroPage);
    PlayClick(button);
}

// ---------------------------------------------------------------------------
// Leaving the level or the game
// ---------------------------------------------------------------------------

void ClickQuitToMenu(Button& button) {
    // The sound is requested before the controller acts; without a level controller the click only
    // plays the sound.
    PlayClick(button);
    if (GameController* controller = FindLevelController(button.m_owner)) controller->QuitToMainMenu();
}

// The level reloads at the controller's next unpaused update, so the pause is lifted.
void ClickRestart(Button& button) {
    PlayClick(button);
    if (GameController* controller = FindLevelController(button.m_owner)) controller->RestartLevel();
    // The pause is lifted even when no level controller was found.
    SetPausedFlag(false);
}

// As a restart, with the current-level path moved on to the next level.
void ClickNextLevel(Button& button) {
    PlayClick(button);
    GameController* controller = FindLevelController(button.m_owner);
    if (!controller) return;
    // The path is moved on only when a controller exists. For example, kLevel02Path becomes
    // kLevel03Path, and kLevel04Path wraps to kLevel01Path.
    g_current_level_path = NextLevelPath(g_current_level_path);
    controller->RestartLevel();
    SetPausedFlag(false);
}

void ClickQuitGame(Button& button) {
    PlayClick(button);
    // Clearing m_running is the same way out as the window's close event: the main loop ends after
    // the steps already due.
    if (g_core) g_core->m_running = false;
}

void ClickDefault(Button& button) {
    (void)button;
    // Reached by buttons still carrying the constructor click name "default"; it prints a line and
    // requests no sound.
    std::printf("%s\n", kDefaultClickLine);
}

// ---------------------------------------------------------------------------
// Level select
// ---------------------------------------------------------------------------

// Chooses the level at path; the menu starts it at its next update.
void ChooseLevel(Button& button, const char* path) {
    PlayClick(button);
    // Without a menu controller, the click only plays the sound and no level is chosen.
    if (MainMenuController* controller = FindMenuController(button.m_owner)) controller->SelectLevel(path);
}

void ClickMenuLevel01(Button& button) { ChooseLevel(button, kLevel01Path); }
void ClickMenuLevel02(Button& button) { ChooseLevel(button, kLevel02Path); }
void ClickMenuLevel03(Button& button) { ChooseLevel(button, kLevel03Path); }
void ClickMenuLevel04(Button& button) { ChooseLevel(button, kLevel04Path); }

// ---------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------

ButtonActionTable InitButtonActions() {
    // The keys must equal the m_click_name values read from the object files exactly. A button
    // whose name is absent runs nothing on release, though it still shows its click texture.
    return {
        {"default", ClickDefault},
        {"ui_pause_resume", ClickResume},
        {"ui_pause_options", ClickPauseOptions},
        {"ui_options_back", ClickBackToPause},
        {"ui_options_music", ClickToggleMusic},
        {"ui_options_sfx", ClickToggleSfx},
        {"ui_pause_quittomenu", ClickPauseQuitToMenu},
        {"ui_pause_quittomenu_yes", ClickQuitToMenu},
        {"ui_pause_quittomenu_no", ClickCancelQuitToMenu},
        {"ui_pause_quit", ClickPauseQuit},
        {"ui_quit_yes", ClickQuitGame},
        {"ui_quit_no", ClickBackToPause},
        {"ui_pause_howtoplay", ClickPauseHowToPlay},
        {"ui_pause_howtoplay_back", ClickBackToPause},
        {"ui_pause_glossary", ClickPauseGlossary},
        {"ui_pause_glossary_back", ClickBackToPause},
        {"ui_pause_glossary_weapons", ClickPauseGlossaryWeapons},
        {"ui_pause_glossary_enviro", ClickPauseGlossaryEnviro},
        {"ui_pause_credits", ClickPauseCredits},
        {"ui_pause_credits_back", ClickBackToPause},
        {"ui_end_mainmenu", ClickQuitToMenu},
        {"ui_end_restart", ClickRestart},
        {"ui_end_gotonext", ClickNextLevel},
        {"menu_play", ClickMenuPlay},
        {"menu_howtoplay", ClickMenuHowToPlay},
        {"menu_glossary", ClickMenuGlossary},
        {"menu_back", ClickMenuBack},
        {"menu_quit", ClickMenuQuit},
        {"menu_level_01", ClickMenuLevel01},
        {"menu_level_02", ClickMenuLevel02},
        {"menu_level_03", ClickMenuLevel03},
        {"menu_level_04", ClickMenuLevel04},
        {"menu_level_back", ClickMenuBack},
        {"menu_glossary_back", ClickMenuBack},
        {"menu_glossary_weapons", ClickMenuGlossaryWeapons},
        {"menu_glossary_enviro", ClickMenuGlossaryEnviro},
        {"menu_credits", ClickMenuCredits},
        {"menu_credits_back", ClickMenuBack},
        {"menu_quit_yes", ClickQuitGame},
        {"menu_quit_no", ClickMenuBack},
    };
}

}  // namespace

const ButtonActionTable& ButtonActions() {
    // A function-local static: built on the first lookup, once even under concurrent first calls,
    // and kept for the rest of the program.
    static const ButtonActionTable table = InitButtonActions();
    return table;
}

ButtonAction FindButtonAction(const std::string& click_name) {
    const ButtonActionTable& table = ButtonActions();
    auto found = table.find(click_name);
    // Null tells Button::HandleMessage to skip the action; the button is still marked pressed.
    return found == table.end() ? nullptr : found->second;
}

std::string NextLevelPath(const std::string& path) {
    // kLevel00Path leads into kLevel01Path, and kLevel04Path wraps back to kLevel01Path, not to
    // kLevel00Path. Any path not listed is returned unchanged, so a restart with it reloads the
    // same level.
    if (path == kLevel00Path) return kLevel01Path;
    if (path == kLevel01Path) return kLevel02Path;
    if (path == kLevel02Path) return kLevel03Path;
    if (path == kLevel03Path) return kLevel04Path;
    if (path == kLevel04Path) return kLevel01Path;
    return path;
}

}  // namespace VelkEngine
