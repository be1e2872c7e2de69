// Shots in a level stepped as the main loop steps it: fired from a unit's
// weapon slot, flown by the physics system, hitting through the collision
// system's contacts.
#include <gtest/gtest.h>

#include <string>

#include "game/units/enemy.h"
#include "game/units/player.h"
#include "game/environment/environmentdestructible.h"
#include "game/projectiles/projectiles.h"
#include "gamefixture.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

class ProjectileLevelTest : public GameFixture {
protected:
    // A square body record of the given size at (x, y).
    static std::string Body(float x, float y, float size) {
        const std::string at = std::to_string(x) + ", " + std::to_string(y) + ", 1.0";
        const std::string scale = std::to_string(size) + ", " + std::to_string(size) + ", 1.0";
        return R"("Transform": {"m_pos": [)" + at + R"(], "m_scale": [)" + scale + R"(], "m_world_pos": [)" + at +
               R"(], "m_world_scale": [)" + scale + R"(]},
               "ColliderHolder": {"m_collider_type": "Box", "m_layer": 0, "bitmask_category": "Default"})";
    }
    // A level: the controller object, its camera, a player unit at -300 whose
    // "Weapon0Projectile" carries shot_kind, an enemy at 300 with 5 health,
    // and a destructible piece at 0, 200 with 3 health.
    static std::string Level(const std::string& shot_kind) {
        const std::string shot = ObjectRecord(
            "Weapon0Projectile", {"Transform", "RigidBody", "ColliderHolder", "AudioSource", shot_kind},
            Body(0, 0, 0.2f) + R"(, "RigidBody": {"m_mass": 1.0, "m_rest": 0.5})");  // 10 units across under its unit
        const std::string player = ObjectRecord(
            "Player1", {"Transform", "RigidBody", "ColliderHolder", "Render", "Player"},
            Body(-300, 0, 50) + R"(, "RigidBody": {"m_mass": 1.0, "m_drag": 0.9}, "Player": {"m_health": 5})",
            {shot});
        const std::string enemy = ObjectRecord(
            "Enemy1", {"Transform", "RigidBody", "ColliderHolder", "Render", "Enemy"},
            Body(300, 0, 50) + R"(, "RigidBody": {"m_mass": 1.0, "m_drag": 0.9}, "Enemy": {"m_health": 5})");
        const std::string piece = ObjectRecord("Crate", {"Transform", "ColliderHolder", "EnvironmentDestructible"},
                                               Body(0, 200, 50) + R"(, "EnvironmentDestructible": {"m_health": 3})");
        const std::string camera =
            ObjectRecord("Camera", {"Transform", "Camera"}, R"("Transform": {"m_pos": [0.0, 0.0, 1.0]})");
        return ObjectsFile({ObjectRecord("Level", {"Transform", "AudioSource", "GameController"},
                                         R"("GameController": {"m_level_map": ""})",
                                         {camera, player, enemy, piece})});
    }

    // Steps until shot is switched off (at most a second of play).
    void StepUntilSpent(ProjectileShot* shot) {
        for (int i = 0; i < 60 && shot->m_active; ++i) Step();
    }
};

TEST_F(ProjectileLevelTest, DefaultShotFliesHitsTheEnemyOnceAndGoesDark) {
    LoadLevel(Level("ProjectileDefault"));
    auto* shot = Get<ProjectileDefault>("Weapon0Projectile");
    ASSERT_NE(shot, nullptr);
    EXPECT_FALSE(shot->m_active);  // idle after its first update

    shot->Fire(MakeVector3D(-150.0f, 0.0f, 1.0f), MakeVector3D(1.0f, 0.0f, 0.0f));
    StepUntilSpent(shot);

    EXPECT_FALSE(shot->m_active);
    EXPECT_EQ(Get<Enemy>("Enemy1")->m_health, 4);
    EXPECT_EQ(Get<Player>("Player1")->m_health, 5);
    EXPECT_EQ(Requests("default_hit.ogg"), 1);
    EXPECT_GT(shot->m_curr_range, 300.0f);
}

TEST_F(ProjectileLevelTest, PushShotBreaksOffOnTheCrateAndCostsItsDamage) {
    LoadLevel(Level("ProjectilePush"));
    auto* shot = Get<ProjectilePush>("Weapon0Projectile");
    ASSERT_NE(shot, nullptr);
    shot->m_damage = 2;

    shot->Fire(MakeVector3D(0.0f, 0.0f, 1.0f), MakeVector3D(0.0f, 1.0f, 0.0f));
    StepUntilSpent(shot);
    Step();

    EXPECT_FALSE(shot->m_active);
    EXPECT_EQ(Get<EnvironmentDestructible>("Crate")->m_health, 1);
    EXPECT_EQ(Requests("push_hit.ogg"), 1);
    EXPECT_EQ(Get<Enemy>("Enemy1")->m_health, 5);
}

}  // namespace
}  // namespace VelkTest
