// The environment pieces in a level played headless: the collision system
// finds the contacts, the physics system calls the pieces, the units carry
// the result.
#include <gtest/gtest.h>

#include <string>

#include "game/units/enemy.h"
#include "game/units/player.h"
#include "gamefixture.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

class EnvironmentLevelTest : public GameFixture {
protected:
    // A level with the small level's units, plus the given root objects after it.
    static std::string LevelWith(const std::vector<ObjectBuilder>& records) {
        std::vector<ObjectBuilder> roots = {SmallLevelRoot()};
        roots.insert(roots.end(), records.begin(), records.end());
        return ObjectsFile(roots);
    }
    // A piece at (x, 0) of the given size (type "" for a plain object), with its component's members.
    static ObjectBuilder Piece(const std::string& name, const std::string& type, float x, float size, bool active,
                               Json::Members members = {}, bool body = false) {
        ObjectBuilder piece(name, active);
        piece.With("Transform", {{"m_pos", {x, 0.0f, 1.0f}},
                                 {"m_scale", {size, size, 1.0f}},
                                 {"m_world_pos", {x, 0.0f, 1.0f}},
                                 {"m_world_scale", {size, size, 1.0f}}});
        if (body) piece.With("RigidBody");
        piece.With("ColliderHolder", {{"m_collider_type", "Box"}, {"m_layer", 0}, {"bitmask_category", "Default"}})
            .With("Render", {{"m_tex", "piece"}})
            .With("StateC", {{"m_state", "default"}});
        if (!type.empty()) piece.With(type, std::move(members));
        return piece.Child(ObjectBuilder("decor").With("Transform"));
    }
};

TEST_F(EnvironmentLevelTest, PlayerStandingInADamagingFieldIsDamagedUntilItLeaves) {
    // Player1 stands at (-200, 0); the field, off in its file, covers it.
    LoadLevel(LevelWith({Piece("EnvDamage", "EnvironmentDamage", -200.0f, 120.0f, false)}));
    GameObject* field = Find("EnvDamage");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->m_active);
    EXPECT_TRUE(field->m_children[0]->m_active);

    Step(3);
    Player* player = Get<Player>("Player1");
    EXPECT_EQ(player->m_env_state, "damaged");
    EXPECT_NEAR(Get<Transform>("Player1")->m_local_pos.x, -200.0f, 0.5f) << "not pushed out of the field";

    Find("Player1")->SetPosition(MakeVector3D(-600.0f, 0.0f, 1.0f));
    Step(3);
    EXPECT_EQ(player->m_env_state, "default");
}

TEST_F(EnvironmentLevelTest, EnemyOnRoughGroundIsSlowed) {
    LoadLevel(LevelWith({Piece("Mud", "EnvironmentRough", 200.0f, 120.0f, true)}));
    Step(3);
    EXPECT_EQ(Get<Enemy>("Enemy1")->m_env_state, "slowed");
    EXPECT_EQ(Get<Player>("Player1")->m_env_state, "default");
}

TEST_F(EnvironmentLevelTest, BlackHoleDrawsALooseBodyInAndSwitchesItOff) {
    // A loose crate 90 units from the hole: pulled in until it touches it.
    LoadLevel(LevelWith({Piece("Hole", "EnvironmentBlackhole", 0.0f, 20.0f, false,
                               {{"m_suction_force", 10.0f}, {"m_suction_range", 100.0f}}),
                         Piece("Crate", "", 90.0f, 10.0f, true, {}, true)}));
    GameObject* crate = Find("Crate");
    ASSERT_NE(crate, nullptr);
    const float start = Get<Transform>("Crate")->m_local_pos.x;
    int steps = 0;
    while (crate->m_active && steps++ < 240) Step();
    EXPECT_FALSE(crate->m_active) << "never reached the hole";
    EXPECT_GT(steps, 10) << "it was drawn in, not placed on the hole";
    EXPECT_LT(Get<Transform>("Crate")->m_local_pos.x, start);
    EXPECT_TRUE(Find("Hole")->m_active);
    EXPECT_EQ(Get<Player>("Player1")->m_health, 3) << "units are not pulled";
}

}  // namespace
}  // namespace VelkTest
