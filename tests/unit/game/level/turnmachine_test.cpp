// The turn state machine: the printed turn flow over whole rounds, the
// opening enemy turn without shots, standing damage at selection, the holds
// on the selected unit, and the roads that must never stall the turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gamestatemachine.h"
#include "game/gamestates.h"
#include "game/units/aicomp.h"
#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "game/units/player.h"
#include "graphics/rendercomponents.h"
#include "graphics/rendersystem.h"
#include "physics/transform.h"
#include "turntest.h"
#include "ui/uielement.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

class TurnMachineTest : public TurnFixture {
protected:
    // Plays SmallLevel through two full rounds, firing with a click in each
    // player turn, until the third player turn begins; returns the turn lines.
    std::vector<std::string> PlayTwoRounds() {
        LoadLevel(SmallLevel());
        SetMouseWorld(MakeVector3D(-200.0f, 300.0f, 1.0f));
        GameController* gc = Controller();
        for (int round = 0; round < 2; ++round) {
            EXPECT_TRUE(StepUntil([&] { return gc->m_phase == PHASE_PLAYER_MOVES; })) << "round " << round;
            if (round == 0) {
                // The opening enemy turn fired nothing.
                EXPECT_EQ(Count("Enemy Shoot"), 0);
                EXPECT_EQ(Requests("unit_fire.ogg"), 0);
                EXPECT_FALSE(Get<Enemy>("Enemy1")->m_fired);
            }
            Step();
            Queue<MouseButton>(0u, true, MakeVector3D(0.0f, 0.0f, 1.0f));
            Step();
            EXPECT_EQ(Count("Player Shoot"), round + 1);
        }
        EXPECT_TRUE(StepUntil([&] { return Count("Player Turn Begin") == 3; }));
        EXPECT_EQ(gc->m_round, 2);
        return TurnLines();
    }

    const std::vector<std::string> kRound0 = {"Enemy Turn Begin",  "Enemy Unit Select",  "Enemy Aim",
                                              "Enemy Turn End",    "Player Turn Begin",  "Player Unit Select"};
    const std::vector<std::string> kLaterRound = {"Player Shoot",     "Player Turn End",   "Enemy Turn Begin",
                                                  "Enemy Unit Select", "Enemy Shoot",       "Enemy Aim",
                                                  "Enemy Turn End",   "Player Turn Begin", "Player Unit Select"};
};

TEST_F(TurnMachineTest, FirstLevelPrintsTheTurnFlowWithOnePlayerMove) {
    std::vector<std::string> expected = kRound0;
    expected.push_back("Player Move");
    expected.insert(expected.end(), kLaterRound.begin(), kLaterRound.end());
    expected.insert(expected.end(), kLaterRound.begin(), kLaterRound.end() - 1);
    EXPECT_EQ(PlayTwoRounds(), expected);
    EXPECT_FALSE(g_log_player_move);
}

TEST_F(TurnMachineTest, LaterLevelPrintsNoPlayerMove) {
    g_log_player_move = false;  // printed in an earlier level of this run
    std::vector<std::string> expected = kRound0;
    expected.insert(expected.end(), kLaterRound.begin(), kLaterRound.end());
    expected.insert(expected.end(), kLaterRound.begin(), kLaterRound.end() - 1);
    EXPECT_EQ(PlayTwoRounds(), expected);
}

TEST_F(TurnMachineTest, DamagedPlayerLosesAPointAtSelectionAndIsPlayed) {
    LoadLevel(SmallLevel());
    GameController* gc = Controller();
    Get<Player>("Player1")->m_env_state = "damaged";
    ASSERT_TRUE(StepUntil([&] { return gc->m_selected_unit == Find("Player1"); }));
    EXPECT_EQ(Get<Player>("Player1")->m_health, 2);
    EXPECT_EQ(Get<Render>("Player1")->m_colour[0], 100000.0f);
    EXPECT_EQ(gc->m_phase, PHASE_PLAYER_MOVES);
    EXPECT_EQ(render->m_selected_unit, Find("Player1")->m_index);
}

TEST_F(TurnMachineTest, DamagedEnemyWithOnePointIsNotAnnounced) {
    LoadLevel(SmallLevel());
    GameController* gc = Controller();
    Enemy* enemy = Get<Enemy>("Enemy1");
    enemy->m_env_state = "damaged";
    enemy->m_health = 1;
    ASSERT_TRUE(StepUntil([&] { return Count("Enemy Unit Select") == 1; }));
    EXPECT_EQ(enemy->m_health, 0);
    EXPECT_EQ(gc->m_phase, PHASE_ENEMY_TURN_CHECK);
    EXPECT_TRUE(log->selections.empty());
    EXPECT_EQ(render->m_selected_unit, 0xFFFFFFFFu);
}

// A selected unit holds the machine while it spawns, while its selection
// circle is still wider than 2.0, or while the boss's death sequence runs;
// the hold ends with the sequence.
TEST_F(TurnMachineTest, SelectedUnitHoldsWhileSpawningHighlightedOrDyingAsBoss) {
    struct Case {
        const char* name;
        const char* state;
        const char* circle;
        float circle_scale;
        bool boss, death_started, alive;
        bool held;
    } cases[] = {
        {"spawning", "spawn", "ui_selection_circle", 1.0f, false, false, true, true},
        {"standing", "default", "ui_selection_circle", 1.0f, false, false, true, false},
        {"circle shrinking in", "default", "ui_selection_circle", 2.01f, false, false, true, true},
        {"circle settled", "default", "ui_selection_circle", 2.0f, false, false, true, false},
        {"wide circle switched off", "default", "ui_selection_circle_off", 5.0f, false, false, true, false},
        {"boss dying", "default", "ui_selection_circle", 1.0f, true, true, true, true},
        {"boss dead", "default", "ui_selection_circle", 1.0f, true, true, false, false},
        {"boss alive", "default", "ui_selection_circle", 1.0f, true, false, true, false},
    };
    const ObjectBuilder circle = ObjectRecord("Circle", {"Transform", "UIElement"},
                                            R"("Transform": {"m_pos": [0, 0, 1], "m_scale": [1, 1, 1]})");
    LoadLevel(LevelOf({BareUnit("P", "Player", "", -200.0f, 0.0f),
                       BareUnit("Boss", "Enemy", "", 200.0f, 0.0f, {"StateC"}, {circle}),
                       BareUnit("E", "Enemy", "", 0.0f, 200.0f)}));
    GameController* gc = Controller();
    for (const Case& c : cases) {
        Enemy* boss = Get<Enemy>("Boss");
        boss->m_boss = c.boss;
        boss->m_death_started = c.death_started;
        boss->m_alive = c.alive;
        Get<StateC>("Boss")->m_state = c.state;
        Get<UIElement>("Circle")->m_ui_element_name = c.circle;
        Get<Transform>("Circle")->m_local_scale.x = c.circle_scale;
        gc->m_selected_unit = Find("Boss");
        gc->m_phase = PHASE_ENEMY_TURN_CHECK;
        ClearOutput();
        Step();
        EXPECT_EQ(gc->m_phase, c.held ? PHASE_ENEMY_TURN_CHECK : PHASE_SELECT_ENEMY) << c.name;
        EXPECT_EQ(Count("Enemy Turn Begin"), c.held ? 0 : 1) << c.name;
    }
}

// Selecting the next unit dims the one before and moves the highlight.
TEST_F(TurnMachineTest, SelectionMovesTheCircleAndTheLight) {
    const ObjectBuilder circle = ObjectRecord("Circle", {"Transform", "UIElement"},
                                            R"("UIElement": {"m_ui_element_name": "ui_selection_circle_off"})");
    const ObjectBuilder circle2 = ObjectRecord("Circle2", {"Transform", "UIElement"},
                                             R"("UIElement": {"m_ui_element_name": "ui_selection_circle_off"})");
    LoadLevel(LevelOf({BareUnit("P", "Player", "", -200.0f, 0.0f, {"Light"}, {circle2}),
                       BareUnit("A", "Enemy", "", 200.0f, 0.0f, {"Light"}, {circle})}));
    GameController* gc = Controller();
    const float light = Get<Light>("A")->m_diffuseStr;
    ASSERT_TRUE(StepUntil([&] { return gc->m_selected_unit == Find("A"); }));
    EXPECT_FLOAT_EQ(Get<Light>("A")->m_diffuseStr, light * 1.5f);
    EXPECT_EQ(Get<UIElement>("Circle")->m_ui_element_name, "ui_selection_circle");
    ASSERT_TRUE(StepUntil([&] { return gc->m_selected_unit == Find("P"); }));
    EXPECT_FLOAT_EQ(Get<Light>("A")->m_diffuseStr, light * 1.5f * 0.6666667f);
    EXPECT_EQ(Get<UIElement>("Circle")->m_ui_element_name, "ui_selection_circle_off");
    EXPECT_EQ(Get<UIElement>("Circle2")->m_ui_element_name, "ui_selection_circle");
}

// A player unit that died in the step it was selected still has its first
// step of control: it turns to the cursor, its aiming line is drawn and
// "Player Move" is printed; only then is it found dead and the turn goes on
// to the next unit.
TEST_F(TurnMachineTest, UnitDeadInItsFirstMoveStepAimsAndPrintsPlayerMoveFirst) {
    LoadLevel(LevelOf({BareUnit("P", "Player", "", -200.0f, 0.0f), BareUnit("Q", "Player", "", -200.0f, 200.0f),
                       BareUnit("A", "Enemy", "", 200.0f, 0.0f)}));
    GameController* gc = Controller();
    SetMouseWorld(MakeVector3D(100.0f, 0.0f, 1.0f));  // to the right of P
    ASSERT_TRUE(StepUntil([&] { return gc->m_phase == PHASE_PLAYER_MOVES; }));
    ASSERT_EQ(gc->m_selected_unit, Find("P"));
    Get<Player>("P")->m_health = 0;
    Get<Player>("P")->m_alive = false;
    ClearOutput();
    log->Clear();
    Step();
    EXPECT_EQ(TurnLines(), std::vector<std::string>{"Player Move"});
    EXPECT_EQ(log->lines.size(), 1u);
    EXPECT_NEAR(Get<Transform>("P")->m_local_rotate, -90.0f, 0.01f);
    EXPECT_TRUE(Get<Player>("P")->m_acted);
    EXPECT_EQ(gc->m_phase, PHASE_PLAYER_TURN_CHECK);
    ASSERT_TRUE(StepUntil([&] { return gc->m_phase == PHASE_PLAYER_MOVES; }, 10));
    Step();
    EXPECT_EQ(TurnLines(), (std::vector<std::string>{"Player Move", "Player Turn Begin", "Player Unit Select"}));
    EXPECT_EQ(gc->m_selected_unit, Find("Q"));
}

// The last enemy still to act dies while the machine waits to select it: the
// enemy turn ends instead of stopping the level without an end screen.
TEST_F(TurnMachineTest, NoEnemyLeftToSelectEndsTheEnemyTurn) {
    LoadLevel(LevelOf({BareUnit("P", "Player", "", -200.0f, 0.0f), BareUnit("A", "Enemy", "", 200.0f, 0.0f),
                       BareUnit("B", "Enemy", "", 0.0f, 200.0f)}));
    GameController* gc = Controller();
    Get<Enemy>("A")->m_acted = true;
    Get<Enemy>("B")->m_alive = false;
    gc->m_phase = PHASE_SELECT_ENEMY;
    ClearOutput();
    Step();
    EXPECT_EQ(TurnLines(), (std::vector<std::string>{"Enemy Unit Select", "Enemy Turn End"}));
    EXPECT_EQ(gc->m_phase, PHASE_PLAYER_TURN_CHECK);
    EXPECT_FALSE(Get<Enemy>("A")->m_acted);
    ASSERT_TRUE(StepUntil([&] { return gc->m_phase == PHASE_PLAYER_MOVES; }, 10));
}

// With no player unit left to select the player turn ends properly: the
// acted flags are cleared and the round advances.
TEST_F(TurnMachineTest, NoPlayerLeftToSelectEndsThePlayerTurn) {
    LoadLevel(LevelOf({BareUnit("P", "Player", "", -200.0f, 0.0f), BareUnit("A", "Enemy", "", 200.0f, 0.0f)}));
    GameController* gc = Controller();
    Get<Player>("P")->m_acted = true;
    gc->m_phase = PHASE_SELECT_PLAYER;
    Step();
    EXPECT_EQ(gc->m_phase, PHASE_PLAYER_TURN_CHECK);
    ClearOutput();
    Step();
    EXPECT_EQ(TurnLines(), std::vector<std::string>{"Player Turn End"});
    EXPECT_FALSE(Get<Player>("P")->m_acted);
    EXPECT_EQ(gc->m_round, 1);
    EXPECT_EQ(gc->m_phase, PHASE_ENEMY_TURN_CHECK);
}

// A selected enemy that died before its move counts as having acted: its
// patrol does not drive the dead unit and the turn goes on to the next enemy.
TEST_F(TurnMachineTest, DeadSelectedEnemyCountsAsHavingMoved) {
    LoadLevel(LevelOf({BareUnit("P", "Player", "", -200.0f, 0.0f),
                       BareUnit("A", "Enemy", R"({"m_waypoints": [[500.0, 0.0, 1.0], [600.0, 0.0, 1.0]]})", 200.0f,
                                0.0f, {"AIComp"}),
                       BareUnit("B", "Enemy", "", 0.0f, 200.0f)}));
    GameController* gc = Controller();
    gc->m_selected_unit = Find("A");
    Get<Enemy>("A")->m_alive = false;
    gc->m_phase = PHASE_ENEMY_MOVES;
    log->Clear();
    Step();
    EXPECT_TRUE(Get<Enemy>("A")->m_acted);
    EXPECT_EQ(gc->m_phase, PHASE_ENEMY_AIMS);
    EXPECT_TRUE(log->ForcesOn(Find("A")->m_index).empty());
    ASSERT_TRUE(StepUntil([&] { return gc->m_selected_unit == Find("B"); }, 10));
}

// Victory and defeat requests renew every step: the jingle, the theme and
// the other jingle stopped, phase 9, the level-end screen.
TEST_F(TurnMachineTest, LevelEndRequestsItsJingleEveryStep) {
    struct Case {
        const char* name;
        bool player_alive, enemy_alive;
        const char* played;
        const char* stopped;
    } cases[] = {
        {"victory", true, false, "victory.ogg", "defeat.ogg"},
        {"defeat", false, true, "defeat.ogg", "victory.ogg"},
        {"both sides dead", false, false, "defeat.ogg", "victory.ogg"},
    };
    for (const Case& c : cases) {
        LoadLevel(SmallLevel());
        requests.clear();
        Get<Player>("Player1")->m_alive = c.player_alive;
        Get<Enemy>("Enemy1")->m_alive = c.enemy_alive;
        Step(3);
        EXPECT_EQ(Controller()->m_phase, PHASE_LEVEL_END) << c.name;
        EXPECT_EQ(Controller()->m_ui_screen, "ui_level_end") << c.name;
        EXPECT_EQ(Requests(c.played), 3) << c.name;
        EXPECT_EQ(StopRequests(c.stopped), 3) << c.name;
        EXPECT_EQ(StopRequests("maintheme03.ogg"), 3) << c.name;
        EXPECT_EQ(Requests(c.stopped), 0) << c.name;
    }
}

// The aiming line runs from the unit to the cursor plus the camera; its
// thickness follows the selected weapon's projectile, 1/1.6 without one.
TEST_F(TurnMachineTest, AimingLineFollowsTheSelectedWeapon) {
    const ObjectBuilder projectile = ObjectBuilder("Weapon0Projectile")
                                         .With("Transform", {{"m_pos", {0, 0, 1}}, {"m_scale", {0.4f, 1, 1}}});
    LoadLevel(LevelOf({BareUnit("P", "Player", "", -200.0f, 0.0f, {}, {projectile}),
                       BareUnit("A", "Enemy", "", 200.0f, 0.0f)}));
    GameController* gc = Controller();
    Get<Transform>("Camera")->m_local_pos = MakeVector3D(10.0f, 20.0f, 3.0f);
    SetMouseWorld(MakeVector3D(5.0f, 6.0f, 1.0f));
    ASSERT_TRUE(StepUntil([&] { return gc->m_phase == PHASE_PLAYER_MOVES; }));
    log->Clear();
    Step();
    ASSERT_EQ(log->lines.size(), 1u);
    const DebugLine line = log->lines[0];
    EXPECT_EQ(line.start.x, -200.0f);
    EXPECT_EQ(line.end.x, 15.0f);
    EXPECT_EQ(line.end.y, 26.0f);
    EXPECT_EQ(line.end.z, 4.0f);
    EXPECT_FLOAT_EQ(line.width, 0.4f * 50.0f / 1.6f);
    EXPECT_EQ(line.alpha, 0.25f);
    Get<Player>("P")->m_selected_first_weapon = false;
    log->Clear();
    Step();
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_EQ(log->lines[0].width, 0.625f);
}

}  // namespace
}  // namespace VelkTest
