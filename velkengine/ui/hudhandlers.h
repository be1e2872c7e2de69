// The in-level head-up display: the UI element handlers for the turn number,
// the texts shown only during play, the selected unit's energy bar, weapon
// names and icons, the selection circles under the units, the area ring at
// the mouse, and the level-end chain (backdrop, then the victory or defeat
// banner, then the level-end buttons). They join the element handler table
// from hudhandlers.cpp; each runs once per step, paused steps included.
#pragma once

#include <string>

namespace VelkEngine {

class GameObject;
struct UIElement;

// Name and icons of one weapon kind, as the HUD shows them.
struct WeaponKindLook {
    const char* name;        // the weapon's name text
    const char* green_icon;  // icon for a player unit
    const char* red_icon;    // icon for an enemy
};

// The look of the first projectile kind projectile carries, in the kinds'
// fixed order (default, push, swap, bounce, explosion, vacuum, pierce); null
// when it carries none.
const WeaponKindLook* WeaponKindOf(GameObject* projectile);

// "ui_turn": the text of the turn number (round + 1) of the first live
// object's controller; shown on the play screen only.
void UpdateTurnText(UIElement& element);
// "ui_font": a text shown on the play screen only.
void UpdateHudFont(UIElement& element);
// "ui_energy": the width of the bar follows the selected player unit's
// movement left (zero for a unit without a positive limit); its left edge
// eases back to the bar's left; faint off the play screen.
void UpdateEnergyBar(UIElement& element);
// "ui_weapon0_font" / "ui_weapon1_font": the name of the selected unit's
// first / second weapon; shown on the play screen only.
void UpdateWeapon0Text(UIElement& element);
void UpdateWeapon1Text(UIElement& element);
// "ui_weapon0_tex" / "ui_weapon1_tex": the icon of the selected unit's first /
// second weapon, bright on the play screen while that weapon is selected.
void UpdateWeapon0Icon(UIElement& element);
void UpdateWeapon1Icon(UIElement& element);
// "ui_selection_circle": shrinks the circle under its unit onto the unit's
// outline, then shows the unit's weapon float once.
void UpdateSelectionCircle(UIElement& element);
// "ui_selection_circle_off": the circle back at its reset size, hidden.
void UpdateSelectionCircleOff(UIElement& element);
// "aoe_indicator": the ring at the mouse, sized to the selected player
// unit's area weapon and spinning.
void UpdateAoeIndicator(UIElement& element);
// "ui_pause_fade": the backdrop behind every screen but play; at the level
// end it fades in from 0 over two seconds and then tells the controller.
void UpdateScreenFade(UIElement& element);
// "ui_victory" / "ui_defeat": the level-end banners; each fades in after the
// backdrop and then tells the controller (a level lost by both sides shows
// the defeat banner).
void UpdateVictoryBanner(UIElement& element);
void UpdateDefeatBanner(UIElement& element);

// The reset size of a switched-off selection circle.
constexpr float kSelectionCircleResetScale = 20.0f;

}  // namespace VelkEngine
