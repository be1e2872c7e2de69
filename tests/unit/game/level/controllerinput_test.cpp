// Controller input: which keys and clicks act in which phases and on which
// screens, the driving budget, pausing, restart while paused, and putting a
// unit back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/gamestatemachine.h"
#include "game/gamestates.h"
#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "game/units/player.h"
#include "physics/colliderholder.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"
#include "turntest.h"
#include "ui/uielement.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

class ControllerInputTest : public TurnFixture {
protected:
    void LoadAndSelectPlayer() {
        LoadLevel(SmallLevel());
        gc = Controller();
        ASSERT_TRUE(StepUntil([&] { return gc->m_phase == PHASE_PLAYER_MOVES; }));
        player = Get<Player>("Player1");
        enemy = Get<Enemy>("Enemy1");
    }
    // Puts the level back to a known state between cases.
    void Reset(std::uint32_t phase, const std::string& screen) {
        gc->m_phase = phase;
        gc->m_ui_screen = screen;
        gc->m_debug = false;
        gc->m_restart_requested = false;
        core.m_paused = false;
        player->m_movement_curr = 2.0f;
        player->m_acted = false;
        player->m_selected_first_weapon = true;
        player->m_health = 3;
        enemy->m_health = 2;
        log->Clear();
    }

    GameController* gc = nullptr;
    Player* player = nullptr;
    Enemy* enemy = nullptr;
};

// Every key against the phase groups and two screens: which of them act.
TEST_F(ControllerInputTest, KeysActInTheirPhasesAndScreens) {
    LoadAndSelectPlayer();
    struct Key {
        const char* name;
        std::function<void()> send;
        std::function<bool()> acted;
        // Acts in phase 3 (enemy turn), 7, 8, 9 (level over); on the pause screen.
        bool in3, in7, in8, in9, paused;
    };
    auto up = [this](std::uint64_t code) { return [this, code] { KeyUp key(code); Broadcast(key); }; };
    const Key keys[] = {
        {"click", [this] { MouseButton m(0u, true, MakeVector3D(0, 0, 1)); Broadcast(m); },
         [this] { return gc->m_phase == PHASE_PLAYER_TURN_CHECK && player->m_acted; }, false, true, true, false, false},
        {"W", [this] { PlayerDirectionKey m(0u, true); Broadcast(m); },
         [this] { return player->m_movement_curr < 2.0f && !log->forces.empty(); }, false, true, false, false, false},
        {"Esc", up(27), [this] { return core.m_paused; }, true, true, true, true, true},
        {"Space", up(32), [this] { return gc->m_restart_requested; }, true, true, true, true, true},
        {"B", up(66), [this] { return gc->m_debug; }, true, true, true, true, true},
        {"F", up(70), [this] { return gc->m_phase == PHASE_PLAYER_TURN_CHECK && player->m_acted; }, false, true, true, false, true},
        {"G", up(71), [this] { return player->m_health == 100 && player->m_max_health == 100; }, true, true, true,
         true, true},
        {"H", up(72), [this] { return enemy->m_health == 0; }, true, true, true, true, true},
        {"Q", up(81), [this] { return !player->m_selected_first_weapon; }, false, true, true, false, true},
        {"R", up(82), [this] { return gc->m_phase == PHASE_PLAYER_MOVES && player->m_movement_curr == 2.0f; }, false, true, true,
         false, true},
    };
    for (const Key& key : keys) {
        for (std::uint32_t phase : {PHASE_ENEMY_MOVES, PHASE_PLAYER_MOVES, PHASE_PLAYER_AIMS, PHASE_LEVEL_END}) {
            for (const char* screen : {"ui_default", "ui_pause"}) {
                Reset(phase, screen);
                if (std::string(key.name) == "R") player->m_movement_curr = 0.5f;  // R gives the budget back
                const bool in_phase = phase == PHASE_ENEMY_MOVES    ? key.in3
                                      : phase == PHASE_PLAYER_MOVES ? key.in7
                                      : phase == PHASE_PLAYER_AIMS  ? key.in8
                                                                    : key.in9;
                const bool expected = in_phase && (std::string(screen) == "ui_default" || key.paused);
                key.send();
                EXPECT_EQ(key.acted(), expected) << key.name << " in phase " << phase << " on " << screen;
            }
        }
    }
    core.m_paused = false;
}

// The button repeats every step it is held; the first press ends the
// unit's action, so the held button fires once (until the next player turn).
TEST_F(ControllerInputTest, HeldLeftButtonFiresOnce) {
    LoadAndSelectPlayer();
    for (int i = 0; i < 5; ++i) {
        Queue<MouseButton>(0u, true, MakeVector3D(0.0f, 0.0f, 1.0f));
        Step();
    }
    EXPECT_EQ(Count("Player Shoot"), 1);
    EXPECT_NE(gc->m_phase, PHASE_PLAYER_MOVES);
}

// While the selected unit's circle shrinks in, clicks and driving wait.
TEST_F(ControllerInputTest, ShrinkingCircleBlocksClickAndDriving) {
    const ObjectBuilder circle = ObjectRecord("Circle", {"Transform", "UIElement"},
                                            R"("UIElement": {"m_ui_element_name": "ui_selection_circle"})");
    LoadLevel(LevelOf({BareUnit("P", "Player", "", -200.0f, 0.0f, {}, {circle}),
                       BareUnit("A", "Enemy", "", 200.0f, 0.0f)}));
    gc = Controller();
    player = Get<Player>("P");
    gc->m_selected_unit = Find("P");
    gc->m_phase = PHASE_PLAYER_MOVES;
    Get<Transform>("Circle")->m_local_scale.x = 2.5f;
    MouseButton click(0u, true, MakeVector3D(0, 0, 1));
    PlayerDirectionKey w(0u, true);
    Broadcast(click);
    Broadcast(w);
    EXPECT_EQ(gc->m_phase, PHASE_PLAYER_MOVES);
    EXPECT_EQ(player->m_movement_curr, 2.0f);
    Get<Transform>("Circle")->m_local_scale.x = 2.0f;
    Broadcast(w);
    EXPECT_LT(player->m_movement_curr, 2.0f);
    Broadcast(click);
    EXPECT_EQ(gc->m_phase, PHASE_PLAYER_TURN_CHECK);
}

// A button held since before the selection fires in the first step of
// phase 7 in which the unit may act.
TEST_F(ControllerInputTest, ButtonHeldBeforeSelectionFiresOnceSelected) {
    LoadLevel(SmallLevel());
    gc = Controller();
    int steps_held = 0;
    while (Count("Player Shoot") == 0 && steps_held < 600) {
        Queue<MouseButton>(0u, true, MakeVector3D(0.0f, 0.0f, 1.0f));
        Step();
        ++steps_held;
    }
    // The press of the step after the selection comes before that step's
    // logic pass, so the unit fires before its first aiming step.
    std::vector<std::string> lines = TurnLines();
    ASSERT_GE(lines.size(), 3u);
    lines.erase(lines.begin(), lines.end() - 3);
    EXPECT_EQ(lines, (std::vector<std::string>{"Player Unit Select", "Player Shoot", "Player Turn End"}));
}

// A second of W at 60 steps and its release: 61 forces, 61 budget steps.
TEST_F(ControllerInputTest, HoldingWDrivesEveryStepAndTheReleaseOnceMore) {
    LoadAndSelectPlayer();
    log->Clear();
    requests.clear();
    for (int i = 0; i < 60; ++i) {
        Queue<PlayerDirectionKey>(0u, true);
        Step();
    }
    Queue<PlayerDirectionKey>(0u, false);
    Step();
    const auto forces = log->ForcesOn(Find("Player1")->m_index);
    ASSERT_EQ(forces.size(), 61u);
    for (const auto& force : forces) {
        EXPECT_EQ(force.m_direction.y, 1.0f);
        EXPECT_EQ(force.m_magnitude, 25000.0f);
        EXPECT_EQ(force.m_lifetime, 0.1f);
    }
    EXPECT_NEAR(player->m_movement_curr, 2.0f - 0.976f, 1e-4f);
    EXPECT_EQ(Requests("tank_move.ogg"), 61);
    EXPECT_EQ(gc->m_phase, PHASE_PLAYER_MOVES);
}

TEST_F(ControllerInputTest, DirectionsAndRoughGround) {
    LoadAndSelectPlayer();
    struct Case {
        std::uint32_t direction;
        const char* ground;
        float x, y, lifetime;
    } cases[] = {
        {0, "default", 0, 1, 0.1f}, {1, "default", 0, -1, 0.1f}, {2, "default", -1, 0, 0.1f},
        {3, "default", 1, 0, 0.1f}, {3, "slowed", 1, 0, 0.05f},  {4, "default", 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        Reset(7, "ui_default");
        player->m_env_state = c.ground;
        PlayerDirectionKey key(c.direction, true);
        Broadcast(key);
        if (c.direction > 3) {
            EXPECT_TRUE(log->forces.empty());
            EXPECT_EQ(player->m_movement_curr, 2.0f);
            continue;
        }
        ASSERT_EQ(log->forces.size(), 1u) << c.direction;
        EXPECT_EQ(log->forces[0].m_direction.x, c.x) << c.direction;
        EXPECT_EQ(log->forces[0].m_direction.y, c.y) << c.direction;
        EXPECT_EQ(log->forces[0].m_lifetime, c.lifetime) << c.direction << " " << c.ground;
        EXPECT_FLOAT_EQ(player->m_movement_curr, 2.0f - 0.016f);
    }
}

// The budget is spent in phase 7; the machine then leaves only aiming (8).
TEST_F(ControllerInputTest, SpentBudgetLeavesAimOnly) {
    LoadAndSelectPlayer();
    player->m_movement_curr = 0.01f;
    Queue<PlayerDirectionKey>(2u, true);
    Step();
    EXPECT_LT(player->m_movement_curr, 0.0f);
    EXPECT_EQ(gc->m_phase, PHASE_PLAYER_AIMS);
    log->Clear();
    PlayerDirectionKey key(2u, true);
    Broadcast(key);
    EXPECT_TRUE(log->forces.empty());
}

TEST_F(ControllerInputTest, EscapeOnEachScreen) {
    LoadAndSelectPlayer();
    struct Case {
        const char* screen;
        const char* after;
        bool click;
    } cases[] = {
        {"ui_default", "ui_pause", true},
        {"ui_pause", "ui_default", false},
        {"ui_options", "ui_default", false},
        {"ui_level_end", "ui_default", false},
    };
    for (const Case& c : cases) {
        for (bool paused : {false, true}) {
            Reset(7, c.screen);
            core.m_paused = paused;
            requests.clear();
            KeyUp key(27);
            Broadcast(key);
            EXPECT_EQ(gc->m_ui_screen, c.after) << c.screen;
            EXPECT_EQ(core.m_paused, !paused) << c.screen;
            Step();  // the audio step serves the request
            EXPECT_EQ(Requests("button_click.ogg"), c.click ? 1 : 0) << c.screen;
        }
    }
    core.m_paused = false;
}

TEST_F(ControllerInputTest, FocusLossPausesWithoutToggling) {
    LoadAndSelectPlayer();
    for (bool paused : {false, true}) {
        Reset(7, "ui_level_end");
        core.m_paused = paused;
        GameLoseFocus lost(true);
        Broadcast(lost);
        EXPECT_EQ(gc->m_ui_screen, "ui_pause");
        EXPECT_TRUE(core.m_paused);
    }
    core.m_paused = false;
}

// Space while paused only requests the restart; the first unpaused step reloads.
TEST_F(ControllerInputTest, RestartWhilePausedWaitsForTheGameToResume) {
    LoadAndSelectPlayer();
    core.m_paused = true;
    KeyUp space(32);
    Broadcast(space);
    EXPECT_TRUE(gc->m_restart_requested);
    EXPECT_EQ(StopRequests("maintheme03.ogg"), 0);
    Step();  // the audio step serves the stop requests
    EXPECT_GE(StopRequests("maintheme03.ogg"), 1);
    player->m_health = 77;
    Step(3);
    EXPECT_EQ(Get<Player>("Player1")->m_health, 77);
    core.m_paused = false;
    Step();  // the request destroys the level
    EXPECT_EQ(Find("Player1"), nullptr);
    Step();  // and the play state loads it anew
    ASSERT_NE(Find("Player1"), nullptr);
    EXPECT_EQ(Get<Player>("Player1")->m_health, 3);
    EXPECT_FALSE(Controller()->m_restart_requested);
}

TEST_F(ControllerInputTest, QuitStopsTheSoundsUnpausesAndGoesToTheMenu) {
    LoadAndSelectPlayer();
    g_menu_click_on_enter = true;
    core.m_paused = true;
    gc->QuitToMainMenu();
    EXPECT_FALSE(core.m_paused);
    Step(2);  // the request, then the switch
    EXPECT_EQ(CurrentState(), STATE_MAIN_MENU);
    EXPECT_EQ(state_loads[STATE_MAIN_MENU], 1);
    EXPECT_FALSE(g_menu_click_on_enter);
}

// F while an enemy is played only clicks; in 7 or 8 it ends the unit's action.
TEST_F(ControllerInputTest, FEndsOnlyAPlayerUnitsAction) {
    LoadAndSelectPlayer();
    Reset(7, "ui_default");
    gc->m_selected_unit = Find("Enemy1");
    requests.clear();
    KeyUp f(70);
    Broadcast(f);
    EXPECT_EQ(gc->m_phase, PHASE_PLAYER_MOVES);
    Step();
    EXPECT_EQ(Requests("button_click.ogg"), 1);
}

// R puts the unit back at its world position of selection under a moved
// parent, refills the budget and stops it.
TEST_F(ControllerInputTest, RPutsTheUnitBackWhereItsActionBegan) {
    LoadAndSelectPlayer();
    const Vector3D start = gc->m_turn_start_pos;
    EXPECT_EQ(start.x, -200.0f);
    Get<Transform>("Level")->m_local_pos = MakeVector3D(1000.0f, 500.0f, 1.0f);
    Step();  // the world pass places every unit under the moved root
    Transform* t = Get<Transform>("Player1");
    RigidBody* body = Get<RigidBody>("Player1");
    t->m_local_pos = MakeVector3D(40.0f, 40.0f, 1.0f);
    body->m_vel = MakeVector3D(30.0f, 0.0f, 0.0f);
    player->m_movement_curr = -0.01f;
    gc->m_phase = PHASE_PLAYER_AIMS;
    KeyUp r(82);
    Broadcast(r);
    EXPECT_EQ(gc->m_phase, PHASE_PLAYER_MOVES);
    EXPECT_EQ(player->m_movement_curr, 2.0f);
    EXPECT_EQ(body->m_vel.x, 0.0f);
    EXPECT_FLOAT_EQ(t->m_world_pos.x, -200.0f);
    EXPECT_FLOAT_EQ(t->m_local_pos.x, -1200.0f);
    EXPECT_FLOAT_EQ(t->m_prev_pos.x, -1200.0f);
    Step();
    EXPECT_NEAR(t->m_world_pos.x, -200.0f, 1.0f);
}

TEST_F(ControllerInputTest, BTogglesTheColliderOutlines) {
    LoadAndSelectPlayer();
    ColliderHolder* outline = Get<ColliderHolder>("Player1");
    KeyUp b(66);
    Broadcast(b);
    EXPECT_TRUE(gc->m_debug);
    EXPECT_TRUE(outline->m_debug);
    Broadcast(b);
    EXPECT_FALSE(gc->m_debug);
    EXPECT_FALSE(outline->m_debug);
}

}  // namespace
}  // namespace VelkTest
