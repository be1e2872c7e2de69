// The level referee: level set-up from a loaded level, the queries other
// components ask, and the small tests the turn machine is built from.
#include <gtest/gtest.h>

#include <rttr/type>

#include <stdexcept>

#include "audio/audiosource.h"
#include "core/gamestatemachine.h"
#include "core/message.h"
#include "core/objectsfile.h"
#include "game/gamestates.h"
#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "game/units/player.h"
#include "gamefixture.h"
#include "graphics/particle.h"
#include "graphics/rendercomponents.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

// Adds two record builders to the shared game fixture, so a test can describe a small level tree
// inline instead of loading a shipped level.
class GameControllerTest : public GameFixture {
protected:
    // A level root "Level" carrying a controller (and whatever else is listed) with children.
    static std::string Level(const std::vector<ObjectBuilder>& children,
                             const std::vector<std::string>& components = {"Transform", "AudioSource",
                                                                           "GameController"}) {
        // The controller's data names only m_level_map. Any other key falls back to its default
        // after a "Cant find Key" complaint, as the missing-keys test below shows.
        return ObjectsFile({ObjectRecord("Level", components, R"("GameController": {"m_level_map": ""})", children)});
    }
    // A unit is a record carrying Transform, RigidBody and its side's component ("Player" or
    // "Enemy"). It is placed as a child of the level root.
    static ObjectBuilder Unit(const std::string& name, const std::string& type) {
        return ObjectRecord(name, {"Transform", "RigidBody", type});
    }
};

// A single LoadLevel is enough for the controller's first step. In it the controller initializes,
// finds the camera and sorts the units by side, and requests the theme and the click once each.
TEST_F(GameControllerTest, FirstStepGathersUnitsAndCameraAndPlaysTheThemeAndClick) {
    LoadLevel(SmallLevel());
    GameController* gc = Controller();
    ASSERT_NE(gc, nullptr);
    EXPECT_TRUE(gc->m_initialized);
    EXPECT_EQ(gc->m_camera, Find("Camera"));
    EXPECT_EQ(gc->m_players, std::vector<GameObject*>{Find("Player1")});
    EXPECT_EQ(gc->m_enemies, std::vector<GameObject*>{Find("Enemy1")});
    EXPECT_EQ(gc->m_ui_screen, "ui_default");
    EXPECT_EQ(Requests("maintheme03.ogg"), 1);
    EXPECT_EQ(Requests("button_click.ogg"), 1);
    EXPECT_TRUE(Playing("maintheme03.ogg"));
    EXPECT_EQ(Plays("button_click.ogg"), 1);
    // Both units ran Init in the same step: spawn state and sound.
    EXPECT_EQ(Requests("unit_spawn.ogg"), 2);
    EXPECT_EQ(CurrentController(Find("Player1")), gc);
    EXPECT_EQ(CurrentController(Find("Level")), gc);
    // The headless frame plays the spawn strip out and returns to "default".
    EXPECT_EQ(Get<StateC>("Player1")->m_state, "spawn");
    // Five headless steps are enough for the spawn animation to finish, and both units drop back
    // to "default".
    Step(5);
    EXPECT_EQ(Get<StateC>("Player1")->m_state, "default");
    EXPECT_EQ(Get<StateC>("Enemy1")->m_state, "default");
}

TEST_F(GameControllerTest, ChildOrderGivesTheUnitListsAndTheOwnerSpawns) {
    // The children are listed as Cam, A, P, B. The expected enemy list A, B shows that the
    // controller keeps the children's order within each side. The root also carries a StateC here,
    // so the level itself enters "spawn".
    LoadLevel(Level({ObjectRecord("Cam", {"Transform", "Camera"}), Unit("A", "Enemy"), Unit("P", "Player"),
                     Unit("B", "Enemy")},
                    {"Transform", "AudioSource", "StateC", "GameController"}));
    GameController* gc = Controller();
    EXPECT_EQ(gc->m_enemies, (std::vector<GameObject*>{Find("A"), Find("B")}));
    EXPECT_EQ(gc->m_players, std::vector<GameObject*>{Find("P")});
    EXPECT_EQ(gc->m_camera, Find("Cam"));
    EXPECT_EQ(Get<StateC>("Level")->m_state, "spawn");
}

TEST_F(GameControllerTest, InTheLevelEditorOnlyTheClickIsRequested) {
    // The state machine is switched before the objects load. Init is then called by hand and one
    // step is run, so the theme is never requested while the click still is.
    logic->m_state_machine.m_current_id = STATE_LEVEL_EDITOR;
    const std::string objects = Write("units.json", SmallLevel());
    LoadLevelObjects(objects);
    Controller()->Init();
    Step();
    EXPECT_EQ(Requests("maintheme03.ogg"), 0);
    EXPECT_EQ(Requests("button_click.ogg"), 1);
}

// Victory and defeat with the units' alive flags as given; an empty side counts as all dead.
TEST_F(GameControllerTest, VictoryAndDefeatFollowTheLivingUnits) {
    struct Case {
        const char* name;
        bool player_alive, enemy_alive;
        bool victory, defeat;
    } cases[] = {
        {"both alive", true, true, false, false},
        {"enemy dead", true, false, true, false},
        {"player dead", false, true, false, true},
        {"both dead", false, false, true, true},
    };
    LoadLevel(SmallLevel());
    GameController* gc = Controller();
    // Each case first resets m_ui_screen, because a true CheckVictory or CheckDefeat leaves it at
    // "ui_level_end". Without the reset, a later "both alive" case would see the earlier case's
    // screen.
    for (const Case& c : cases) {
        gc->m_ui_screen = "ui_default";
        Get<Player>("Player1")->m_alive = c.player_alive;
        Get<Enemy>("Enemy1")->m_alive = c.enemy_alive;
        EXPECT_EQ(gc->CheckVictory(), c.victory) << c.name;
        EXPECT_EQ(gc->CheckDefeat(), c.defeat) << c.name;
        // The screen follows either check. In "both dead" both checks return true and the screen
        // is "ui_level_end" once.
        EXPECT_EQ(gc->m_ui_screen, c.victory || c.defeat ? "ui_level_end" : "ui_default") << c.name;
    }
}

// With no players and no enemies, each side counts as all dead, so the level is won and lost at
// the same time.
TEST_F(GameControllerTest, LevelWithoutUnitsIsBothWonAndLost) {
    LoadLevel(Level({ObjectRecord("Cam", {"Transform", "Camera"})}));
    EXPECT_TRUE(Controller()->CheckVictory());
    EXPECT_TRUE(Controller()->CheckDefeat());
    EXPECT_EQ(Controller()->m_ui_screen, "ui_level_end");
}

// Camera (100, -50, 7) plus mouse (10, 20, 1) gives (110, -30, 1). The camera offsets only x and
// y, and z comes from the mouse.
TEST_F(GameControllerTest, AimPointAddsTheCameraInXAndYOnly) {
    LoadLevel(SmallLevel());
    Get<Transform>("Camera")->m_world_pos = MakeVector3D(100.0f, -50.0f, 7.0f);
    SetMouseWorld(MakeVector3D(10.0f, 20.0f, 1.0f));
    const Vector3D aim = Controller()->AimPoint();
    EXPECT_EQ(aim.x, 110.0f);
    EXPECT_EQ(aim.y, -30.0f);
    EXPECT_EQ(aim.z, 1.0f);
}

// A body is at rest when |x|, |y| and |spin| are all strictly under 3. Velocity in z is ignored,
// and inactive bodies and particles are skipped.
TEST_F(GameControllerTest, BodiesAtRestBelowThreeInXYAndSpin) {
    struct Case {
        const char* name;
        Vector3D vel;
        float spin;
        bool active, particle;
        bool at_rest;
    } cases[] = {
        {"still", {0, 0, 0}, 0.0f, true, false, true},
        {"x at 3.0", {3.0f, 0, 0}, 0.0f, true, false, false},
        {"x just under 3.0", {2.99f, 0, 0}, 0.0f, true, false, true},
        {"y at -3.0", {0, -3.0f, 0}, 0.0f, true, false, false},
        {"spin at 3.0", {0, 0, 0}, 3.0f, true, false, false},
        {"spin just under -3.0", {0, 0, 0}, -2.99f, true, false, true},
        {"fast in z only", {0, 0, 500.0f}, 0.0f, true, false, true},
        {"fast but inactive", {100.0f, 0, 0}, 0.0f, false, false, true},
        {"fast particle", {100.0f, 100.0f, 0}, 100.0f, true, true, true},
    };
    LoadLevel(SmallLevel());
    GameObject* unit = Find("Player1");
    RigidBody* body = unit->GetComponent<RigidBody>();
    for (const Case& c : cases) {
        body->m_vel = c.vel;
        body->m_angular_vel = c.spin;
        body->m_active = c.active;
        // A Particle added here stays on the unit for every later case. It is added only in the
        // last case, so the earlier expectations still test a plain body.
        if (c.particle) GameObject::AddComponent<Particle>(unit);
        EXPECT_EQ(Controller()->AllBodiesAtRest(), c.at_rest) << c.name;
    }
}

TEST_F(GameControllerTest, NoBodiesCountAsAtRest) {
    LoadLevel(Level({ObjectRecord("Cam", {"Transform", "Camera"})}));
    EXPECT_TRUE(Controller()->AllBodiesAtRest());
    // This controller is built directly, outside any level load, so it has never fetched the body
    // store. With nothing to inspect, it still reports rest.
    GameController unstarted(Find("Level"));  // no body store fetched yet
    EXPECT_TRUE(unstarted.AllBodiesAtRest());
}

TEST_F(GameControllerTest, EnemyTurnIgnoresTheDeadAndResetsOnlyTheLiving) {
    LoadLevel(Level({Unit("A", "Enemy"), Unit("B", "Enemy")}));
    GameController* gc = Controller();
    Enemy* a = Get<Enemy>("A");
    Enemy* b = Get<Enemy>("B");
    b->m_alive = false;
    b->m_acted = false;
    // A is alive and has not acted yet, so the turn is not done. B's unacted state does not hold
    // the turn up because B is dead.
    EXPECT_FALSE(gc->EnemyTurnDone());
    a->m_acted = true;
    a->m_fired = true;
    EXPECT_TRUE(gc->EnemyTurnDone());
    b->m_fired = true;
    // The reset clears m_acted and m_fired on living enemies only.
    gc->ResetEnemyTurn();
    EXPECT_FALSE(a->m_acted);
    EXPECT_FALSE(a->m_fired);
    EXPECT_TRUE(b->m_fired);  // the dead are left as they are
}

TEST_F(GameControllerTest, StopObjectClearsMotionAndRotationOfBodiesOnly) {
    LoadLevel(SmallLevel());
    GameObject* unit = Find("Player1");
    RigidBody* body = unit->GetComponent<RigidBody>();
    body->m_vel = MakeVector3D(5, 6, 7);
    body->m_prev_vel = MakeVector3D(1, 2, 3);
    body->m_accel = MakeVector3D(1, 1, 1);
    body->m_angular_vel = 9.0f;
    body->m_angular_accel = 2.0f;
    body->m_forces.push_back({});
    body->m_torques.push_back({});
    unit->GetComponent<Transform>()->m_local_rotate = 45.0f;
    unit->GetComponent<Transform>()->m_prev_rotate = 40.0f;
    // StopObject clears all motion on the RigidBody: velocities, accelerations, pending forces and
    // torques. It also zeroes the Transform's current and previous rotation.
    Controller()->StopObject(unit);
    EXPECT_EQ(body->m_vel.x + body->m_vel.y + body->m_vel.z, 0.0f);
    EXPECT_EQ(body->m_prev_vel.x + body->m_prev_vel.y + body->m_prev_vel.z, 0.0f);
    EXPECT_EQ(body->m_accel.x + body->m_accel.y + body->m_accel.z, 0.0f);
    EXPECT_EQ(body->m_angular_vel, 0.0f);
    EXPECT_EQ(body->m_angular_accel, 0.0f);
    EXPECT_TRUE(body->m_forces.empty());
    EXPECT_TRUE(body->m_torques.empty());
    EXPECT_EQ(unit->GetComponent<Transform>()->m_local_rotate, 0.0f);
    EXPECT_EQ(unit->GetComponent<Transform>()->m_prev_rotate, 0.0f);

    Transform* camera = Get<Transform>("Camera");
    camera->m_local_rotate = 30.0f;
    // The camera has no RigidBody, so StopObject leaves even its Transform rotation alone.
    Controller()->StopObject(Find("Camera"));  // no body: untouched
    EXPECT_EQ(camera->m_local_rotate, 30.0f);
}

TEST_F(GameControllerTest, QueriesAnswerOnlyWhatTheControllerKnows) {
    // "Stray" is a second root outside the level's tree, so no controller should answer for it.
    LoadLevel(ObjectsFile({ObjectRecord("Level", {"Transform", "AudioSource", "GameController"}, "",
                                        {Unit("P", "Player")}),
                           ObjectRecord("Stray", {"Transform"})}));
    GameController* gc = Controller();
    // Nobody answers from outside the level's tree: no controller, not object 0's.
    EXPECT_EQ(CurrentController(Find("Stray")), nullptr);
    EXPECT_EQ(CurrentController(Find("P")), gc);

    // The message starts with 77. With no unit selected, the controller leaves the value as it is.
    SelectedUnit unselected(77);
    Find("Level")->SendMessage(&unselected);
    EXPECT_EQ(unselected.m_object, 77u);
    gc->m_selected_unit = Find("P");
    SelectedUnit selected(77);
    Find("Level")->SendMessage(&selected);
    // Once a unit is selected, the reply carries that object's m_index.
    EXPECT_EQ(selected.m_object, Find("P")->m_index);
}

TEST_F(GameControllerTest, MissingKeysAreReportedAndKeepTheirValues) {
    // The data gives m_level_theme but not m_level_map.
    LoadLevel(ObjectsFile({ObjectRecord("Level", {"Transform", "GameController"},
                                        R"("GameController": {"m_level_theme": "boss.ogg"})")}));
    EXPECT_EQ(Controller()->m_level_theme, "boss.ogg");
    EXPECT_EQ(Controller()->m_level_map, "");
    // The playthrough runs count this same text in the output as a failure.
    EXPECT_NE(Output().find("Cant find Key: m_level_map"), std::string::npos);
}

TEST_F(GameControllerTest, IsReflectedWithoutPropertiesAndWithThreeEmptyMethods) {
    const rttr::type t = rttr::type::get_by_name("VelkEngine::GameController");
    ASSERT_TRUE(t.is_valid());
    // The type is registered with "isInspect" false and "componentname" "GameController". It
    // declares no public instance properties of its own.
    EXPECT_EQ(t.get_metadata("isInspect").to_bool(), false);
    EXPECT_EQ(t.get_metadata("componentname").to_string(), "GameController");
    EXPECT_EQ(t.get_properties(rttr::filter_item::instance_item | rttr::filter_item::public_access |
                               rttr::filter_item::declared_only)
                  .size(),
              0u);
    // The three methods only have to exist in the reflection data.
    for (const char* name : {"TESTING", "TESTING2", "CB"}) EXPECT_TRUE(t.get_method(name).is_valid()) << name;
}

// A torn-down AudioSource listed before the controller: the controller's
// destructor finds it gone and throws nothing.
TEST_F(GameControllerTest, DestructorSurvivesAnAudioSourceTornDownFirst) {
    // The AudioSource is listed once before and once after the controller. DestroyAll must not
    // throw in either order.
    for (const auto& order : {std::vector<std::string>{"Transform", "AudioSource", "GameController"},
                              std::vector<std::string>{"Transform", "GameController", "AudioSource"}}) {
        LoadLevel(ObjectsFile({ObjectRecord("Level", order)}));
        EXPECT_NO_THROW(factory->DestroyAll());
    }
}

}  // namespace
}  // namespace VelkTest
