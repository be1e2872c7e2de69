// Screen names: the values of the level controller's m_ui_screen and of the
// main menu controller's m_ui_screen. Buttons name the screen they act on
// (m_usable_state), UI elements show or hide by them, and the objects files
// store them, so the texts are the game's own and must not change.
#pragma once

namespace VelkEngine {

// Screens of a level (GameController::m_ui_screen).
inline constexpr char kScreenDefault[] = "ui_default";  // the level is played
inline constexpr char kScreenPause[] = "ui_pause";
inline constexpr char kScreenOptions[] = "ui_options";
inline constexpr char kScreenHowToPlay[] = "ui_how_to_play";
inline constexpr char kScreenPauseGlossary[] = "ui_pause_glossary";
inline constexpr char kScreenPauseCredits[] = "ui_pause_credits";
inline constexpr char kScreenQuitToMenuConfirm[] = "ui_quit_mainmenu_confirm";
inline constexpr char kScreenQuitConfirm[] = "ui_quit_confirm";
inline constexpr char kScreenLevelEnd[] = "ui_level_end";  // victory or defeat

// Screens of the main menu (MainMenuController::m_ui_screen).
inline constexpr char kMenuSlide[] = "menu_slide";  // the title slides in
inline constexpr char kMenuDefault[] = "menu_default";
inline constexpr char kMenuLevelSelect[] = "menu_level_select";
inline constexpr char kMenuHowToPlay[] = "menu_howtoplay";
inline constexpr char kMenuGlossary[] = "menu_glossary";
inline constexpr char kMenuQuit[] = "menu_quit";
inline constexpr char kMenuCredits[] = "menu_credits";

}  // namespace VelkEngine
