// What the game hands the engine before the core is built: the order of the
// logic pass and of the game's states, and which of its objects the sprite
// passes treat as units or as ground. The engine knows none of the game's
// types; these static initialisers tell it, as each component's own file
// registers the component. The order lists the logic types by class: each
// name is spelled once, in its class (kTypeName).
#include "core/gameobj.h"
#include "core/logicsystem.h"
#include "game/environment/deathfield.h"
#include "game/environment/environmentblackhole.h"
#include "game/environment/environmentdestructible.h"
#include "game/environment/environmentground.h"
#include "game/gamestates.h"
#include "game/level/gamecontroller.h"
#include "game/projectiles/projectilebounce.h"
#include "game/projectiles/projectiledefault.h"
#include "game/projectiles/projectileexplosion.h"
#include "game/projectiles/projectilepierce.h"
#include "game/projectiles/projectilepush.h"
#include "game/projectiles/projectileswap.h"
#include "game/projectiles/projectilevacuum.h"
#include "game/units/aicomp.h"
#include "game/units/enemy.h"
#include "game/units/pathfinding.h"
#include "game/units/player.h"
#include "game/units/unitsteps.h"
#include "game/units/waypoint.h"
#include "graphics/animationstep.h"
#include "graphics/camera.h"
#include "graphics/particlesystem.h"
#include "ui/button.h"
#include "ui/mainmenucontroller.h"
#include "ui/splashcontroller.h"
#include "ui/uielement.h"

namespace VelkEngine {
namespace {

LogicOrder GameOrder() {
    LogicOrder order;
    // Registered with the factory by the logic system's constructor, in order.
    order.registered_types = LogicTypeNames<
        GameController, Player, Enemy, Button, UIElement, Camera, Pathfinding, EnvironmentBlackhole,
        EnvironmentRough, EnvironmentDamage, EnvironmentDestructible, DeathField, ProjectileDefault, ProjectilePush,
        ProjectileSwap, ProjectileBounce, ProjectileExplosion, ProjectileVacuum, ProjectilePierce, SplashController,
        MainMenuController, AIComp>();
    // The turns of one logic pass.
    order.turns = LogicTypeNames<
        ParticleSystemC, Waypoint, GameController, SplashController, MainMenuController, UIElement, Button, Camera,
        Pathfinding, EnvironmentBlackhole, EnvironmentRough, EnvironmentDamage, EnvironmentDestructible, DeathField,
        ProjectileDefault, ProjectilePush, ProjectileSwap, ProjectileBounce, ProjectileExplosion, ProjectileVacuum,
        ProjectilePierce, Enemy, Player, AIComp>();
    // While paused a level's controller still starts, and particles and menus still move.
    order.paused_init = LogicTypeNames<GameController>();
    order.paused_turns = LogicTypeNames<ParticleSystemC, UIElement, Button>();
    order.states = {STATE_SPLASH, STATE_DEFAULT, STATE_LEVEL_EDITOR, STATE_MAIN_MENU};
    order.start_state = STATE_SPLASH;
    return order;
}

// A piece that is a menu element (a glossary sample shown on its page
// picture) is drawn with the other objects, over the page.
bool IsGroundPiece(const GameObject& object) {
    return (object.HasComponent<EnvironmentDamage>() || object.HasComponent<EnvironmentRough>()) &&
           !object.HasComponent<UIElement>();
}

const bool s_order_handed = (GameLogicOrder() = GameOrder(), true);
const bool s_sprite_kinds_handed = (g_sprite_kinds = {&VelkEngine::IsUnit, &IsGroundPiece}, true);

}  // namespace
}  // namespace VelkEngine
