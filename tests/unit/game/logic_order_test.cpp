// The order the game hands the logic system: the types it registers, the 24
// turns of a pass, the paused pass, and the game's states, written out here so
// that a change to any of them fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/logicsystem.h"
#include "game/gamestates.h"

using namespace VelkEngine;

// Every list is written out literally, so any change to registration, turn order, paused passes or
// states fails here.
TEST(GameLogicOrderTest, IsTheGamesFixedOrder) {
    const LogicOrder& order = GameLogicOrder();
    EXPECT_EQ(order.registered_types, (std::vector<std::string>{
        "GameController",      "Player",           "Enemy",
        "Button",              "UIElement",        "Camera",
        "Pathfinding",         "EnvironmentBlackhole", "EnvironmentRough",
        "EnvironmentDamage",   "EnvironmentDestructible", "DeathField",
        "ProjectileDefault",   "ProjectilePush",   "ProjectileSwap",
        "ProjectileBounce",    "ProjectileExplosion", "ProjectileVacuum",
        "ProjectilePierce",    "SplashController", "MainMenuController",
        "AIComp",
    }));
    // The turns include ParticleSystemC and Waypoint, which are absent from registered_types.
    // Enemy and Player run near the end, with Enemy before Player, the reverse of their
    // registration order.
    EXPECT_EQ(order.turns, (std::vector<std::string>{
        "ParticleSystemC",      "Waypoint",          "GameController",    "SplashController",
        "MainMenuController",   "UIElement",         "Button",            "Camera",
        "Pathfinding",          "EnvironmentBlackhole", "EnvironmentRough", "EnvironmentDamage",
        "EnvironmentDestructible", "DeathField",     "ProjectileDefault", "ProjectilePush",
        "ProjectileSwap",       "ProjectileBounce",  "ProjectileExplosion", "ProjectileVacuum",
        "ProjectilePierce",     "Enemy",             "Player",            "AIComp",
    }));
    EXPECT_EQ(order.paused_init, (std::vector<std::string>{"GameController"}));
    // The paused pass turns only particles and the UI, after GameController as its only paused
    // init.
    EXPECT_EQ(order.paused_turns, (std::vector<std::string>{"ParticleSystemC", "UIElement", "Button"}));
    // By the enum values pinned below, these are splash, default, level editor and main menu, and
    // the start state 5 is splash.
    EXPECT_EQ(order.states, (std::vector<std::int32_t>{5, 0, 4, 3}));
    EXPECT_EQ(order.start_state, 5);
    // Pinning the enum values keeps the raw numbers above meaningful; no state listed here has the
    // value 1.
    EXPECT_EQ((std::vector<int>{STATE_DEFAULT, STATE_RELOAD, STATE_MAIN_MENU, STATE_LEVEL_EDITOR, STATE_SPLASH}),
              (std::vector<int>{0, 2, 3, 4, 5}));
}
