// The pictures and texts of the UI screens other than the HUD: the level's
// pause, options, how-to-play, glossary, credits and quit panels with their
// backdrop, and the main menu's title, pages, quit backdrop and level
// preview. Each handler shows its element on its screens and hides it on the
// others; the two option switches follow the controller's sound flags, and
// the glossary samples show the environment pieces on the glossary's second
// page. They join the element handler table from screenhandlers.cpp.
#pragma once

namespace VelkEngine {

class GameObject;
struct UIElement;

// Level screens.
// "ui_pause": the pause panel, on "ui_pause".
void UpdatePausePanel(UIElement& element);
// "ui_options_options": the options panel's text and picture, on "ui_options".
void UpdateOptionsPanel(UIElement& element);
// "ui_options_music" / "ui_options_sfx": the switch picture, on "ui_options";
// its texture follows the controller's music / effects flag on every screen.
void UpdateMusicOption(UIElement& element);
void UpdateSfxOption(UIElement& element);
// "ui_howtoplay": the how-to-play panel, on "ui_how_to_play".
void UpdateHowToPlayPanel(UIElement& element);
// "ui_splash": the backdrop of the pause, options, how-to-play and credits screens.
void UpdatePauseBackdrop(UIElement& element);
// "ui_quit": the quit panel, on "ui_quit_confirm".
void UpdateQuitPanel(UIElement& element);
// "ui_quit_menu": the quit-to-menu panel, on "ui_quit_mainmenu_confirm".
void UpdateQuitToMenuPanel(UIElement& element);
// "ui_pause_glossary": the glossary panel, on "ui_pause_glossary".
void UpdatePauseGlossaryPanel(UIElement& element);
// "ui_pause_glossary_anim": an environment sample of the level glossary,
// placed and switched on while its second page is open, off otherwise.
void UpdatePauseGlossarySample(UIElement& element);
// "ui_pause_credits": the credits panel, on "ui_pause_credits".
void UpdatePauseCreditsPanel(UIElement& element);

// Menu screens.
// "menu_title": the title, on "menu_slide" and "menu_default".
void UpdateMenuTitle(UIElement& element);
// "menu_quit_fade": the quit backdrop, on "menu_quit".
void UpdateMenuQuitFade(UIElement& element);
// "menu_splash": the backdrop of "menu_howtoplay" and "menu_credits".
void UpdateMenuBackdrop(UIElement& element);
// "menu_howtoplay": the how-to-play page, on "menu_howtoplay".
void UpdateMenuHowToPlayPanel(UIElement& element);
// "menu_glossary": the glossary page, on "menu_glossary".
void UpdateMenuGlossaryPanel(UIElement& element);
// "menu_glossary_anim": an environment sample of the menu glossary.
void UpdateMenuGlossarySample(UIElement& element);
// "menu_credits": the credits page, on "menu_credits".
void UpdateMenuCreditsPanel(UIElement& element);
// "menu_levelselect_preview": the level preview, on "menu_level_select"
// (the hovered level buttons choose its texture).
void UpdateLevelSelectPreview(UIElement& element);

// Glossary samples are shown pieces, not live ones: switches off the
// collision shapes of object and its descendants so that a sample takes part
// in no contact whatever components it carries.
void KeepSampleOutOfContacts(GameObject* object);

}  // namespace VelkEngine
