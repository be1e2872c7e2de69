/*
 * Registers the in-level HUD handlers under their element names in the UI element handler table,
 * built once at load time. Most handlers find the level controller from the element's owner, read
 * its selected unit and set the element's font or render, dimming it off the play screen. The
 * level end is a chain of flags: the backdrop fade sets the controller's m_end_fade_done, a banner
 * then starts its own fade and sets m_end_banner_done. Per-element state (m_fade_started,
 * m_banner_fade_started, m_float_shown) keeps each step's work from repeating.
 */
#include "ui/hudhandlers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/factory.h"
#include "core/gameobj.h"
#include "game/objectnames.h"
#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "game/units/player.h"
#include "game/units/unitsteps.h"
#include "game/projectiles/projectiles.h"
#include "graphics/rendercomponents.h"
#include "physics/transform.h"
#include "platform/inputsystem.h"
#include "ui/controllerquery.h"
#include "ui/screennames.h"
#include "ui/uielement.h"

namespace VelkEngine {
namespace {

// A namespace-scope object, so the handlers join the table during static initialization, before
// any element is updated.
const UIElementHandlerRegistration s_hud_handlers({
    {"ui_turn", UpdateTurnText},
    {"ui_font", UpdateHudFont},
    {"ui_energy", UpdateEnergyBar},
    {"ui_weapon0_font", UpdateWeapon0Text},
    {"ui_weapon1_font", UpdateWeapon1Text},
    {"ui_weapon0_tex", UpdateWeapon0Icon},
    {"ui_weapon1_tex", UpdateWeapon1Icon},
    {"ui_selection_circle", UpdateSelectionCircle},
    {"ui_selection_circle_off", UpdateSelectionCircleOff},
    {"aoe_indicator", UpdateAoeIndicator},
    {"ui_pause_fade", UpdateScreenFade},
    {"ui_victory", UpdateVictoryBanner},
    {"ui_defeat", UpdateDefeatBanner},
});

// The boss's weapon texts and icon are fixed here and never read from its weapon children; only
// the second text changes, with m_boss_phase2.
constexpr const char* kBossIcon = "Gun_Boss";
constexpr const char* kBossFirstWeapon = "EXPLOSION";
constexpr const char* kBossSecondWeaponPhase1 = "BASIC";
constexpr const char* kBossSecondWeaponPhase2 = "EXPLOSION";

// The energy bar's centre moves this share of the remaining way each step.
constexpr float kBarEase = 0.45f;
// Per-step shrink of a selection circle: the boss's, everyone else's.
constexpr float kBossCircleShrink = 0.4f;
// From the reset scale of 20, a unit's circle reaches 1 or less after 28 steps (20 - 0.7 * 28 =
// 0.4) and the boss's after 48 (20 - 0.4 * 48 = 0.8).
constexpr float kUnitCircleShrink = 0.7f;
// The ring's size per unit of area, for an explosion and a vacuum weapon.
constexpr float kExplosionRingScale = 1.6f;
// For example, an area of 2 gives a ring of 3.2 for an explosion and 3.5 for a vacuum.
constexpr float kVacuumRingScale = 1.75f;
// The ring's turn per step, in degrees.
constexpr float kRingSpin = 0.3f;
// The backdrop's level-end rise in alpha per second.
constexpr float kBackdropFadeRate = 0.5f;
// The banners' rise in alpha per second.
constexpr float kBannerFadeRate = 1.0f;

// The boss, when unit is one.
Enemy* BossOf(GameObject* unit) {
    // Null for a unit without an Enemy component or for an ordinary enemy.
    Enemy* enemy = FindComponent<Enemy>(unit);
    return enemy && enemy->m_boss ? enemy : nullptr;
}

// The children of object (none for null). The walks over them only read.
const std::vector<GameObject*>& ChildrenOf(GameObject* object) {
    // A static empty vector gives the null case a reference that outlives the call.
    static const std::vector<GameObject*> kNone;
    return object ? object->m_children : kNone;
}

const char* WeaponChildName(bool first) { return first ? kWeapon0Projectile : kWeapon1Projectile; }

// The weapon name text of the selected unit's first or second weapon.
void UpdateWeaponText(UIElement& element, bool first) {
    // When no weapon child matches, the text keeps what an earlier step wrote, while the alpha
    // below is still updated.
    GameController* controller = FindLevelController(element.m_owner);
    if (!controller || !controller->m_selected_unit) return;
    GameObject* unit = controller->m_selected_unit;
    Font* font = FindComponent<Font>(element.m_owner);

    if (Enemy* boss = BossOf(unit)) {
        if (!font) return;
        font->m_text = first ? kBossFirstWeapon : (boss->m_boss_phase2 ? kBossSecondWeaponPhase2 : kBossSecondWeaponPhase1);
    } else {
        // The first child with the right name and a known kind wins; a later match is never read.
        for (GameObject* child : ChildrenOf(unit)) {
            if (child->m_name != WeaponChildName(first)) continue;
            const WeaponKindLook* look = WeaponKindOf(child);
            if (!look) continue;  // a weapon child without a kind: look further
            if (font) font->m_text = look->name;
            break;
        }
    }
    if (font) SetAlpha(*font, HudTextAlpha(IsPlayScreen(controller)));
}

// The icon of the selected unit's first or second weapon.
void UpdateWeaponIcon(UIElement& element, bool first) {
    GameController* controller = FindLevelController(element.m_owner);
    if (!controller || !controller->m_selected_unit) return;
    GameObject* unit = controller->m_selected_unit;
    Render* render = FindComponent<Render>(element.m_owner);
    const bool play = IsPlayScreen(controller);

    // The boss gets the fixed icon and the plain HUD alpha, with no selected-weapon brightening.
    if (BossOf(unit)) {
        if (!render) return;
        render->m_tex = kBossIcon;
        SetAlpha(*render, HudPictureAlpha(play));
        return;
    }
    if (!render) return;
    // There is no break here: every matching child sets the icon and alpha, so the last one
    // decides.
    for (GameObject* child : ChildrenOf(unit)) {
        if (child->m_name != WeaponChildName(first)) continue;
        bool selected = false;
        if (const WeaponKindLook* look = WeaponKindOf(child)) {
            if (Player* player = FindComponent<Player>(unit)) {
                render->m_tex = look->green_icon;
                selected = player->m_selected_first_weapon == first;
            } else if (Enemy* enemy = FindComponent<Enemy>(unit)) {
                render->m_tex = look->red_icon;
                selected = enemy->m_selected_first_weapon == first;
            }
        }
        // A child without a kind, or a unit that is neither Player nor Enemy, leaves the texture
        // alone and shows it faint.
        SetAlpha(*render, selected && play ? 1.0f : kHudFaintPictureAlpha);
    }
}

// One level-end banner: due decides whether it shows; once the backdrop is
// in, it rises to full and tells the controller.
void UpdateBanner(UIElement& element, bool (*due)(GameController&)) {
    // The due check runs every step, even on screens where the banner stays hidden.
    GameController* controller = FindLevelController(element.m_owner);
    Render* render = FindComponent<Render>(element.m_owner);
    if (!controller || !render) return;

    // The checks set the level-end screen themselves when the level is over.
    const bool shown = due(*controller) &&
                       (controller->m_ui_screen == kScreenDefault || controller->m_ui_screen == kScreenLevelEnd);
    if (!shown) {
        render->m_visible = false;
        render->m_active = false;
        return;
    }
    ShowPicture(*render);
    // Before the level-end phase the banner is shown but its alpha is left untouched.
    if (controller->m_phase != PHASE_LEVEL_END) return;

    // The flag set below takes effect from the next step, so the fade starts one step after the
    // backdrop reports done. With m_dt 0.016, an alpha of 0.99 becomes 1.006, and the step after
    // that clamps it to 1 and sets the flag.
    if (element.m_banner_fade_started && !controller->m_end_banner_done) {
        if (Alpha(*render) >= 1.0f) {
            SetAlpha(*render, 1.0f);
            controller->m_end_banner_done = true;
        } else {
            SetAlpha(*render, Alpha(*render) + element.m_dt * kBannerFadeRate);
        }
    }
    if (controller->m_end_fade_done && !controller->m_end_banner_done && !element.m_banner_fade_started)
        element.m_banner_fade_started = true;
}

// CheckDefeat runs only after a victory; since a defeat always wins, at most one banner is due,
// and only that banner sets the shared m_end_banner_done.
bool VictoryDue(GameController& controller) {
    const bool victory = controller.CheckVictory();
    return victory && !controller.CheckDefeat();
}

bool DefeatDue(GameController& controller) { return controller.CheckDefeat(); }

}  // namespace

// The checks run in a fixed order and the first match wins: a projectile carrying both push and
// explosion reads as PUSH. The looks are function statics, so the returned pointers stay valid for
// the whole program.
const WeaponKindLook* WeaponKindOf(GameObject* projectile) {
    static const WeaponKindLook kDefault{"BASIC", "Gun_Basic_Green", "Gun_Basic_Red"};
    static const WeaponKindLook kPush{"PUSH", "Gun_Push_Green", "Gun_Push_Red"};
    static const WeaponKindLook kSwap{"SWAP", "Gun_Swap_Green", "Gun_Swap_Red"};
    static const WeaponKindLook kBounce{"BOUNCE", "Gun_Bounce_Green", "Gun_Bounce_Red"};
    static const WeaponKindLook kExplosion{"EXPLOSION", "Gun_Explode_Green", "Gun_Explode_Red"};
    static const WeaponKindLook kVacuum{"VACUUM", "Gun_Vacuum_Green", "Gun_Vacuum_Red"};
    static const WeaponKindLook kPierce{"PIERCE", "Gun_Pierce_Green", "Gun_Pierce_Red"};
    if (!projectile) return nullptr;
    if (projectile->HasComponent<ProjectileDefault>()) return &kDefault;
    if (projectile->HasComponent<ProjectilePush>()) return &kPush;
    if (projectile->HasComponent<ProjectileSwap>()) return &kSwap;
    if (projectile->HasComponent<ProjectileBounce>()) return &kBounce;
    if (projectile->HasComponent<ProjectileExplosion>()) return &kExplosion;
    if (projectile->HasComponent<ProjectileVacuum>()) return &kVacuum;
    if (projectile->HasComponent<ProjectilePierce>()) return &kPierce;
    return nullptr;
}

void UpdateTurnText(UIElement& element) {
    // The level's objects file lists the controller's object first; without
    // it there is no turn to show.
    if (!g_factory || g_factory->m_objects.empty()) return;
    // The turn comes from the front object's controller, not from the element's own query; with a
    // front object that has no GameController, nothing updates. Round 0 shows "1".
    GameController* controller = FindComponent<GameController>(g_factory->m_objects.front());
    Font* font = FindComponent<Font>(element.m_owner);
    if (!controller || !font) return;
    SetAlpha(*font, HudTextAlpha(IsPlayScreen(controller)));
    font->m_text = std::to_string(controller->m_round + 1);
}

void UpdateHudFont(UIElement& element) {
    GameController* controller = FindLevelController(element.m_owner);
    Font* font = FindComponent<Font>(element.m_owner);
    if (!controller || !font) return;
    SetAlpha(*font, HudTextAlpha(IsPlayScreen(controller)));
}

void UpdateEnergyBar(UIElement& element) {
    GameController* controller = FindLevelController(element.m_owner);
    Render* render = FindComponent<Render>(element.m_owner);
    Transform* transform = FindComponent<Transform>(element.m_owner);
    if (!controller || !render || !transform) return;

    // When the selected unit is not a Player, the bar keeps its last width and position, and only
    // its alpha follows the screen.
    if (Player* player = FindComponent<Player>(controller->m_selected_unit)) {
        // A unit without a positive budget has nothing to show.
        const float ratio =
            player->m_movement_limit > 0.0f ? player->m_movement_curr / player->m_movement_limit : 0.0f;
        const float width = std::max(0.0f, ratio) * element.m_bar_width;
        transform->m_local_scale.x = width;
        float& x = transform->m_local_pos.x;
        // The target centre is m_bar_left + width / 2, which puts the left edge at m_bar_left. For
        // example, with a left of -100 and a width of 200 the target is 0, and an x of 50 becomes
        // 50 - 50 * 0.45 = 27.5.
        x = x - (x - width * 0.5f - element.m_bar_left) * kBarEase;
    }
    SetAlpha(*render, HudPictureAlpha(IsPlayScreen(controller)));
}

void UpdateWeapon0Text(UIElement& element) { UpdateWeaponText(element, true); }
void UpdateWeapon1Text(UIElement& element) { UpdateWeaponText(element, false); }
void UpdateWeapon0Icon(UIElement& element) { UpdateWeaponIcon(element, true); }
void UpdateWeapon1Icon(UIElement& element) { UpdateWeaponIcon(element, false); }

void UpdateSelectionCircle(UIElement& element) {
    // The circle is a child of its unit; an owner whose parent is no unit is left alone.
    GameObject* unit = element.m_owner ? element.m_owner->m_parent : nullptr;
    if (!unit || !IsUnit(*unit)) return;
    Transform* transform = FindComponent<Transform>(element.m_owner);
    Render* render = FindComponent<Render>(element.m_owner);
    if (!transform || !render) return;
    Player* player = FindComponent<Player>(unit);
    // A Player takes precedence; Enemy is read only for non-players, so the boss colour needs an
    // Enemy without a Player.
    Enemy* enemy = player ? nullptr : FindComponent<Enemy>(unit);
    const bool boss = enemy && enemy->m_boss;

    // The picture is shown every step, before the dead-unit test hides it again.
    ShowPicture(*render);
    const float shrink = boss ? kBossCircleShrink : kUnitCircleShrink;
    transform->m_local_scale.x -= shrink;
    transform->m_local_scale.y -= shrink;
    // A dead unit's circle goes on shrinking unseen.
    if ((player && !player->m_alive) || (enemy && !enemy->m_alive)) {
        render->m_active = false;
        render->m_visible = false;
    }
    render->m_tex = player ? "UI_CircleGreen" : (boss ? "UI_CirclePurple" : "UI_CircleRed");

    // Until the scale drops to 1 or less, the circle keeps shrinking and keeps the colour set just
    // above.
    if (transform->m_local_scale.x > 1.0f) return;
    // Settled: the unit's outline (none for the boss), and its weapon float once.
    if (boss) render->m_visible = false;
    render->m_tex = "UnitBeetle_SelectedOutline";
    transform->m_local_scale.x = 1.0f;
    transform->m_local_scale.y = 1.0f;
    // m_float_shown stays set until UpdateSelectionCircleOff clears it, so the float appears once
    // per selection.
    if (element.m_float_shown) return;
    element.m_float_shown = true;
    if (player)
        player->ShowWeaponFloat();
    else
        enemy->ShowWeaponFloat();
}

void UpdateSelectionCircleOff(UIElement& element) {
    // Cleared before any early return, so the next selection always shows its float again.
    element.m_float_shown = false;
    GameObject* unit = element.m_owner ? element.m_owner->m_parent : nullptr;
    if (!unit || !IsUnit(*unit)) return;
    Render* render = FindComponent<Render>(element.m_owner);
    Transform* transform = FindComponent<Transform>(element.m_owner);
    if (!render || !transform) return;
    // The next selection shrinks again from this size, the 20 used in the step counts above.
    transform->m_local_scale.x = kSelectionCircleResetScale;
    transform->m_local_scale.y = kSelectionCircleResetScale;
    render->m_visible = false;
}

void UpdateAoeIndicator(UIElement& element) {
    GameController* controller = FindLevelController(element.m_owner);
    Transform* transform = FindComponent<Transform>(element.m_owner);
    if (!controller || !transform) return;
    // The ring follows the mouse even when no unit is selected.
    transform->m_local_pos = GetMouseWorldPosition();
    GameObject* unit = controller->m_selected_unit;
    if (!unit) return;
    Player* player = FindComponent<Player>(unit);
    if (!player) {
        // A zero scale hides the ring for an enemy selection.
        transform->m_local_scale = MakeVector3D(0.0f, 0.0f, 1.0f);
        return;
    }
    float size = 0.0f;
    // Only explosion and vacuum weapons size the ring; with any other selected weapon it stays 0.
    // With no break, the last matching child decides.
    for (GameObject* child : ChildrenOf(unit)) {
        if (child->m_name != WeaponChildName(player->m_selected_first_weapon)) continue;
        if (ProjectileExplosion* explosion = FindComponent<ProjectileExplosion>(child))
            size = explosion->m_aoe * kExplosionRingScale;
        else if (ProjectileVacuum* vacuum = FindComponent<ProjectileVacuum>(child))
            size = vacuum->m_aoe * kVacuumRingScale;
    }
    transform->m_local_scale = MakeVector3D(size, size, 1.0f);
    // The turn adds up: 60 steps give 18 degrees.
    transform->m_local_rotate += kRingSpin;
}

void UpdateScreenFade(UIElement& element) {
    GameController* controller = FindLevelController(element.m_owner);
    Render* render = FindComponent<Render>(element.m_owner);
    if (!controller || !render) return;
    // On the play screen the backdrop is hidden, and its level-end flags are left as they are.
    if (IsPlayScreen(controller)) {
        HidePicture(*render);
        return;
    }
    ShowPicture(*render);
    // Behind the pause screens the backdrop keeps its file alpha; at the
    // level end it drops to 0 and rises to full, then the banner may begin.
    if (controller->m_phase != PHASE_LEVEL_END) return;
    // On the first level-end step only the block below runs, dropping the alpha to 0 and setting
    // m_fade_started. From the next step the alpha rises 0.5 per second, so it reaches 1 after
    // about 2 seconds (about 125 steps at m_dt 0.016).
    if (element.m_fade_started && !controller->m_end_fade_done) {
        if (Alpha(*render) >= 1.0f) {
            SetAlpha(*render, 1.0f);
            controller->m_end_fade_done = true;
        } else {
            SetAlpha(*render, Alpha(*render) + element.m_dt * kBackdropFadeRate);
        }
    }
    if (!element.m_fade_started) {
        SetAlpha(*render, 0.0f);
        element.m_fade_started = true;
    }
}

// Each banner differs only in its due check.
void UpdateVictoryBanner(UIElement& element) { UpdateBanner(element, &VictoryDue); }
void UpdateDefeatBanner(UIElement& element) { UpdateBanner(element, &DefeatDue); }

}  // namespace VelkEngine
