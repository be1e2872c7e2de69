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
    // A square body of the given size at (x, y): its Transform and box.
    static ObjectBuilder Body(const std::string& name, float x, float y, float size) {
        return ObjectBuilder(name)
            .With("Transform", {{"m_pos", {x, y, 1.0f}},
                                {"m_scale", {size, size, 1.0f}},
                                {"m_world_pos", {x, y, 1.0f}},
                                {"m_world_scale", {size, size, 1.0f}}})
            .With("RigidBody")
            .With("ColliderHolder", {{"m_collider_type", "Box"}, {"m_layer", 0}, {"bitmask_category", "Default"}});
    }
    // A level: the controller object, its camera, a player unit at -300 whose
    // "Weapon0Projectile" carries shot_kind, an enemy at 300 with 5 health,
    // and a destructible piece at 0, 200 with 3 health.
    static std::string Level(const std::string& shot_kind) {
        ObjectBuilder shot = Body("Weapon0Projectile", 0, 0, 0.2f)  // 10 units across under its unit
                                 .With("AudioSource")
                                 .With(shot_kind)
                                 .Member("RigidBody", Json::Object({{"m_mass", 1.0f}, {"m_rest", 0.5f}}));
        ObjectBuilder player = Body("Player1", -300, 0, 50)
                                   .With("Render")
                                   .With("Player", {{"m_health", 5}})
                                   .Member("RigidBody", Json::Object({{"m_mass", 1.0f}, {"m_drag", 0.9f}}))
                                   .Child(shot);
        ObjectBuilder enemy = Body("Enemy1", 300, 0, 50)
                                  .With("Render")
                                  .With("Enemy", {{"m_health", 5}})
                                  .Member("RigidBody", Json::Object({{"m_mass", 1.0f}, {"m_drag", 0.9f}}));
        ObjectBuilder piece = ObjectBuilder("Crate")
                                  .With("Transform", {{"m_pos", {0.0f, 200.0f, 1.0f}},
                                                      {"m_scale", {50.0f, 50.0f, 1.0f}},
                                                      {"m_world_pos", {0.0f, 200.0f, 1.0f}},
                                                      {"m_world_scale", {50.0f, 50.0f, 1.0f}}})
                                  .With("ColliderHolder", {{"m_collider_type", "Box"}, {"m_layer", 0},
                                                           {"bitmask_category", "Default"}})
                                  .With("EnvironmentDestructible", {{"m_health", 3}});
        return ObjectsFile({ObjectBuilder("Level")
                                .With("Transform")
                                .With("AudioSource")
                                .With("GameController", {{"m_level_map", ""}})
                                .Child(ObjectBuilder("Camera").With("Transform", {{"m_pos", {0.0f, 0.0f, 1.0f}}}).With("Camera"))
                                .Children({player, enemy, piece})});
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
