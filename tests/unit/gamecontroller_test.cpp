// The level referee: level set-up from a loaded level, the queries other
// components ask, and the small tests the turn machine is built from.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/audiosource.h"
#include "core/gamestatemachine.h"
#include "game/enemy.h"
#include "game/gamecontroller.h"
#include "game/player.h"
#include "gamefixture.h"
#include "graphics/camera.h"
#include "graphics/particle.h"
#include "graphics/rendercomponents.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

class GameControllerTest : public GameFixture {};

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
    Step(5);
    EXPECT_EQ(Get<StateC>("Player1")->m_state, "default");
    EXPECT_EQ(Get<StateC>("Enemy1")->m_state, "default");
}

}  // namespace
}  // namespace VelkTest
