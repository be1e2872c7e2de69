// The boss's death field: damage per new contact point to player units only,
// pass-through contacts, following the sibling "Boss" and spinning, active or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "environmenttest.h"
#include "game/environment/deathfield.h"
#include "game/gametypes.h"
#include "graphics/rendercomponents.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

// Builds a "GameController" parent with two children, a "Boss" with a collider and an Enemy at 50
// health, and a "DeathField" object with a collider; later tests rely on the field and the boss
// being siblings under that parent.
class DeathFieldTest : public EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        controller = Make("GameController", MakeVector3D(0, 0, 1), false);
        boss = Make("Boss", MakeVector3D(0, 0, 1), true, controller);
        AddCollider(boss);
        // Giving the boss an Enemy with known health lets the exclusion test show that the field
        // never hurts the boss it follows.
        Add<Enemy>(boss)->m_health = 50;
        GameObject* object = Make("DeathField", MakeVector3D(0, 0, 1), false, controller);
        AddCollider(object);
        field = Add<DeathField>(object);
    }
    // A player unit with a collider and a Player component at the given health, so each test can
    // read back exactly what the field took.
    GameObject* PlayerUnit(Vector3D pos, int health) {
        GameObject* unit = Make("player", pos);
        AddCollider(unit);
        Add<Player>(unit)->m_health = health;
        return unit;
    }
    static int HealthOf(GameObject* unit) { return unit->GetComponent<Player>()->m_health; }

    GameObject* controller = nullptr;
    GameObject* boss = nullptr;
    DeathField* field = nullptr;
};

// Runs twice, with the player as object A and then as object B of the contact, so the field must
// find the player on either side of the pair.
TEST_F(DeathFieldTest, PlayerLosesDamageWhenItsContactStartsNotWhileItLasts) {
    GameObject* field_object = field->m_owner;
    for (bool player_first : {true, false}) {
        SCOPED_TRACE(player_first ? "player as A" : "player as B");
        GameObject* unit = PlayerUnit(MakeVector3D(0, 0, 1), 100);
        BodyOf(unit)->m_vel = MakeVector3D(30, 0, 0);
        const CollisionManifold contact = player_first ? Contact(unit, field_object) : Contact(field_object, unit);

        // With the default damage of 10, the first step of a contact costs 100 → 90, and the two
        // staying steps that follow cost nothing more.
        PhysicsStep({contact});
        EXPECT_EQ(HealthOf(unit), 90);
        // The contact is flagged to skip the response, so the unit's velocity is still exactly 30
        // after the step.
        EXPECT_TRUE(Resolved()[0].m_ignore_response);
        EXPECT_EQ(BodyOf(unit)->m_vel.x, 30.0f) << "walks through without a push";
        PhysicsStep({contact});
        PhysicsStep({contact});
        EXPECT_EQ(HealthOf(unit), 90);

        // Leaving (reported a step later) and coming back costs it again.
        PhysicsStep({});
        PhysicsStep({});
        // After two empty steps the exit has been seen, so this contact counts as new again and
        // costs another 10: 90 → 80.
        PhysicsStep({contact});
        EXPECT_EQ(HealthOf(unit), 80);

        // The unit is destroyed and two empty steps run, so its contact state has ended before the
        // next loop pass makes a fresh unit.
        factory->DestroyGameObject(unit->m_index);
        PhysicsStep({});
        PhysicsStep({});
    }
}

// The third argument to Contact is the number of contact points, and each point costs the damage:
// first has 2 points, so 100 - 2×10 = 80; second has 1 point, so 100 - 10 = 90.
TEST_F(DeathFieldTest, EachContactPointCostsDamageAndEveryPlayerPaysForItsOwn) {
    GameObject* first = PlayerUnit(MakeVector3D(5, 0, 1), 100);
    GameObject* second = PlayerUnit(MakeVector3D(-5, 0, 1), 100);
    PhysicsStep({Contact(first, field->m_owner, 2), Contact(field->m_owner, second)});
    EXPECT_EQ(HealthOf(first), 80);
    EXPECT_EQ(HealthOf(second), 90);
}

// The enemy and the boss carry Enemy, not Player, so both keep their health; the inactive player
// is passed straight to OnCollisionEnter and still loses nothing.
TEST_F(DeathFieldTest, EnemiesTheBossAndInactiveUnitsLoseNothing) {
    GameObject* enemy = Make("enemy", MakeVector3D(5, 0, 1));
    AddCollider(enemy);
    Add<Enemy>(enemy)->m_health = 40;
    GameObject* dead = PlayerUnit(MakeVector3D(-5, 0, 1), 30);
    dead->SetActive(false);

    PhysicsStep({Contact(enemy, field->m_owner), Contact(field->m_owner, boss)});
    EXPECT_EQ(enemy->GetComponent<Enemy>()->m_health, 40);
    EXPECT_EQ(boss->GetComponent<Enemy>()->m_health, 50);
    CollisionManifold with_dead = Contact(dead, field->m_owner);
    field->OnCollisionEnter(&with_dead);
    EXPECT_EQ(HealthOf(dead), 30);
}

// -2147483000 - 10000 = -2147493000, which is below INT32_MIN (-2147483648), so the result must be
// clamped to the minimum instead of wrapping.
TEST_F(DeathFieldTest, HealthFromAFileNeverOverflows) {
    GameObject* unit = PlayerUnit(MakeVector3D(0, 0, 1), -2147483000);
    field->m_damage = 10000;
    CollisionManifold contact = Contact(unit, field->m_owner);
    field->OnCollisionEnter(&contact);
    EXPECT_EQ(HealthOf(unit), std::numeric_limits<std::int32_t>::min());
}

// On one update the field copies the boss's world position into its own local position and moves
// its StateC from "default" to "loop", and it does all this while its object stays inactive.
TEST_F(DeathFieldTest, FollowsTheBossAndSpinsWhileInactive) {
    GameObject* object = field->m_owner;
    Add<StateC>(object)->m_state = "default";
    object->SetActive(false);
    TransformOf(boss)->m_world_pos = MakeVector3D(100, 50, 1);

    field->Update(kFixedStep);
    EXPECT_EQ(AsPoints({TransformOf(object)->m_local_pos}), (std::vector<Point>{{100, 50, 1}}));
    EXPECT_EQ(object->GetComponent<StateC>()->m_state, "loop");
    EXPECT_FALSE(object->m_active) << "the boss decides when it is on";

    // This gives 60 updates in total; the expected 18 degrees means 0.3 per update, which matches
    // the single-update value checked in the next test.
    for (int step = 1; step < 60; ++step) field->Update(kFixedStep);
    EXPECT_NEAR(TransformOf(object)->m_local_rotate, 18.0f, 1e-4f);
}

// A field with no parent has no sibling to follow, so it keeps its own position and only spins.
TEST_F(DeathFieldTest, WithoutParentOrBossItStaysPutAndStillSpins) {
    GameObject* loose = Make("DeathField", MakeVector3D(7, 8, 1), false);
    DeathField* orphan = Add<DeathField>(loose);
    orphan->Update(kFixedStep);
    EXPECT_EQ(TransformOf(loose)->m_local_pos.x, 7.0f);
    EXPECT_FLOAT_EQ(TransformOf(loose)->m_local_rotate, 0.3f);

    // Once the boss is renamed, no sibling is called "Boss" any more, so the field stays at x 0
    // even though the renamed object has moved to (100, 50).
    boss->m_name = "Minion";
    TransformOf(boss)->m_world_pos = MakeVector3D(100, 50, 1);
    field->Update(kFixedStep);
    EXPECT_EQ(TransformOf(field->m_owner)->m_local_pos.x, 0.0f);
    EXPECT_FLOAT_EQ(TransformOf(field->m_owner)->m_local_rotate, 0.3f);
}

}  // namespace
}  // namespace VelkTest
