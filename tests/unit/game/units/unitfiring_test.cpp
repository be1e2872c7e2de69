// Unit firing: aiming, the muzzle, which projectile child a shot uses, the
// boss's three barrels, and the weapon-name label's timeline.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "game/units/player.h"
#include "graphics/rendercomponents.h"
#include "physics/transform.h"
#include "turntest.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

class UnitFiringTest : public TurnFixture {
protected:
    // A projectile child of the given kind.
    static ObjectBuilder Shot(const std::string& name, const std::string& kind) {
        return ObjectRecord(name, {"Transform", "RigidBody", kind}, R"("Transform": {"m_pos": [0, 0, 1]})");
    }
    // A barrel child whose world height the test sets.
    static ObjectBuilder Barrel(const std::string& name) {
        return ObjectRecord(name, {"Transform", "Render"}, R"("Transform": {"m_pos": [0, 0, 1]})");
    }
    // The one force sent to the object named name (fails when not exactly one).
    AddForceToObject OnlyForceOn(const std::string& name) {
        const auto forces = log->ForcesOn(Find(name)->m_index);
        EXPECT_EQ(forces.size(), 1u) << name;
        return forces.empty() ? AddForceToObject(0, MakeVector3D(0, 0, 0), 0, 0) : forces[0];
    }
    static ObjectBuilder Label() {
        return ObjectRecord("WeaponText", {"Transform", "Render"},
                            R"("Transform": {"m_pos": [0, 0, 1]}, "Render": {"m_colour": [1, 1, 1, 0]})");
    }
};

TEST_F(UnitFiringTest, AimAtTurnsTheUnitsUpAxisToTheTarget) {
    struct Case {
        float x, y, rotation;
    } cases[] = {{0, 10, 0.0f}, {10, 0, -90.0f}, {-10, 0, 90.0f}, {0, -10, -180.0f}};
    LoadLevel(LevelOf({BareUnit("P", "Player", "", 0.0f, 0.0f), BareUnit("E", "Enemy", "", 500.0f, 0.0f)}));
    Transform* t = Get<Transform>("P");
    t->m_local_pos = MakeVector3D(0.0f, 0.0f, 1.0f);
    for (const Case& c : cases) {
        Get<Player>("P")->AimAt(MakeVector3D(c.x, c.y, 1.0f));
        EXPECT_FLOAT_EQ(t->m_local_rotate, c.rotation) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(t->m_prev_rotate, c.rotation) << c.x << "," << c.y;
    }
}

// A unit at (100, 50) whose first barrel is 60 high, firing at (100, 150),
// fires from (100, 100) at its own z along +y; without a barrel the shot
// starts at the unit itself.
TEST_F(UnitFiringTest, PlayerShotLeavesFromTheMuzzle) {
    for (bool with_barrel : {true, false}) {
        std::vector<ObjectBuilder> children = {Shot("Weapon0Projectile", "ProjectileDefault")};
        if (with_barrel) children.insert(children.begin(), Barrel("Weapon1Barrel"));
        LoadLevel(LevelOf({BareUnit("P", "Player", "", 100.0f, 50.0f, {}, children),
                           BareUnit("E", "Enemy", "", 500.0f, 0.0f)}));
        Get<Transform>("P")->m_world_pos = MakeVector3D(100.0f, 50.0f, 3.0f);
        Get<Transform>("P")->m_world_scale = MakeVector3D(80.0f, 80.0f, 1.0f);
        if (with_barrel) Get<Transform>("Weapon1Barrel")->m_world_scale = MakeVector3D(10.0f, 60.0f, 1.0f);
        log->Clear();
        Get<Player>("P")->Fire(MakeVector3D(100.0f, 150.0f, 1.0f));
        const Vector3D at = Get<Transform>("Weapon0Projectile")->m_world_pos;
        EXPECT_FLOAT_EQ(at.x, 100.0f) << with_barrel;
        EXPECT_FLOAT_EQ(at.y, with_barrel ? 100.0f : 50.0f) << with_barrel;
        EXPECT_FLOAT_EQ(at.z, 3.0f) << with_barrel;
        const AddForceToObject force = OnlyForceOn("Weapon0Projectile");
        EXPECT_FLOAT_EQ(force.m_direction.x, 0.0f);
        EXPECT_FLOAT_EQ(force.m_direction.y, 1.0f);
        EXPECT_TRUE(Find("Weapon0Projectile")->m_active);
    }
}

// Weapon 1 fires only its own projectile child, even after a weapon-0 child;
// a pierce shot marks the unit for its muzzle effect.
TEST_F(UnitFiringTest, SelectedWeaponFiresOnlyItsProjectile) {
    LoadLevel(LevelOf({BareUnit("P", "Player", "", 0.0f, 0.0f, {},
                                {Shot("Weapon0Projectile", "ProjectileDefault"),
                                 Shot("Weapon1Projectile", "ProjectilePierce")}),
                       BareUnit("E", "Enemy", "", 500.0f, 0.0f)}));
    Player* player = Get<Player>("P");
    player->m_selected_first_weapon = false;
    log->Clear();
    player->Fire(MakeVector3D(100.0f, 0.0f, 1.0f));
    EXPECT_TRUE(log->ForcesOn(Find("Weapon0Projectile")->m_index).empty());
    EXPECT_EQ(OnlyForceOn("Weapon1Projectile").m_direction.x, 1.0f);
    EXPECT_TRUE(player->m_pierce_fired);
    player->m_pierce_fired = false;
    player->m_selected_first_weapon = true;
    player->Fire(MakeVector3D(100.0f, 0.0f, 1.0f));
    EXPECT_FALSE(player->m_pierce_fired);
}

// An enemy's heading comes from its world rotation; its muzzle is the barrel
// height divided by 1.2 out, the boss's a full barrel height.
TEST_F(UnitFiringTest, EnemyFiresAlongItsHeading) {
    for (bool boss : {false, true}) {
        const std::vector<ObjectBuilder> children =
            boss ? std::vector<ObjectBuilder>{Barrel("Weapon0Barrel"), Shot("MiddleProj", "ProjectileExplosion")}
                 : std::vector<ObjectBuilder>{Barrel("Weapon0Barrel"), Shot("Weapon0Projectile", "ProjectileDefault")};
        LoadLevel(LevelOf({BareUnit("P", "Player", "", 0.0f, 0.0f), BareUnit("E", "Enemy", "", 0.0f, 0.0f, {}, children)}));
        Enemy* enemy = Get<Enemy>("E");
        enemy->m_boss = boss;
        enemy->m_health = 5;
        enemy->m_target = Find("P");
        Get<Transform>("E")->m_world_pos = MakeVector3D(10.0f, 20.0f, 1.0f);
        Get<Transform>("E")->m_world_rotate = -90.0f;  // faces +x
        Get<Transform>("Weapon0Barrel")->m_world_scale = MakeVector3D(10.0f, 60.0f, 1.0f);
        log->Clear();
        enemy->Fire();
        const std::string shot = boss ? "MiddleProj" : "Weapon0Projectile";
        const AddForceToObject force = OnlyForceOn(shot);
        EXPECT_NEAR(force.m_direction.x, 1.0f, 1e-6f) << boss;
        EXPECT_NEAR(force.m_direction.y, 0.0f, 1e-6f) << boss;
        EXPECT_NEAR(Get<Transform>(shot)->m_world_pos.x, boss ? 70.0f : 60.0f, 1e-4f) << boss;
        EXPECT_TRUE(enemy->m_fired);
    }
}

// The boss fires its middle barrel along the heading and the side barrels of
// its phase 0.25 rad to either side, all from one muzzle; a side barrel
// without its phase's kind fires nothing.
TEST_F(UnitFiringTest, BossSideShotsLeaveAQuarterRadianOff) {
    LoadLevel(LevelOf({BareUnit("P", "Player", "", 0.0f, 0.0f),
                       BareUnit("Boss", "Enemy", R"({"m_boss": true, "m_health": 20, "m_max_health": 20})", 0.0f,
                                0.0f, {},
                                {Shot("MiddleProj", "ProjectileExplosion"), Shot("LeftProjPhase1", "ProjectileDefault"),
                                 Shot("RightProjPhase1", "ProjectileExplosion"),
                                 Shot("LeftProjPhase2", "ProjectileExplosion"),
                                 Shot("RightProjPhase2", "ProjectileExplosion")})}));
    Enemy* boss = Get<Enemy>("Boss");
    boss->m_target = Find("P");
    Get<Transform>("Boss")->m_world_rotate = 0.0f;  // faces +y
    auto angle = [](const AddForceToObject& f) { return std::atan2(f.m_direction.y, f.m_direction.x); };
    const float up = 3.1415927f / 2.0f;

    log->Clear();
    boss->Fire();
    EXPECT_NEAR(angle(OnlyForceOn("MiddleProj")), up, 1e-5f);
    EXPECT_NEAR(angle(OnlyForceOn("LeftProjPhase1")), up - 0.25f, 1e-5f);
    EXPECT_TRUE(log->ForcesOn(Find("RightProjPhase1")->m_index).empty());  // wrong kind for phase 1
    EXPECT_TRUE(log->ForcesOn(Find("LeftProjPhase2")->m_index).empty());

    boss->m_boss_phase2 = true;
    boss->m_fired = false;
    log->Clear();
    boss->Fire();
    EXPECT_NEAR(angle(OnlyForceOn("LeftProjPhase2")), up - 0.25f, 1e-5f);
    EXPECT_NEAR(angle(OnlyForceOn("RightProjPhase2")), up + 0.25f, 1e-5f);
    EXPECT_TRUE(log->ForcesOn(Find("LeftProjPhase1")->m_index).empty());
    const Vector3D middle = Get<Transform>("MiddleProj")->m_world_pos;
    const Vector3D side = Get<Transform>("RightProjPhase2")->m_world_pos;
    EXPECT_EQ(middle.x, side.x);
    EXPECT_EQ(middle.y, side.y);
}

TEST_F(UnitFiringTest, LabelNamesTheSelectedWeaponsKind) {
    LoadLevel(LevelOf({BareUnit("P", "Player", "", 0.0f, 0.0f, {},
                                {Shot("Weapon0Projectile", "ProjectileDefault"),
                                 Shot("Weapon1Projectile", "ProjectileExplosion"), Label()}),
                       BareUnit("E", "Enemy", "", 500.0f, 0.0f)}));
    Player* player = Get<Player>("P");
    player->ShowWeaponFloat();
    EXPECT_EQ(Get<Render>("WeaponText")->m_tex, "WeaponFloat_Basic");
    EXPECT_FLOAT_EQ(Get<Transform>("WeaponText")->m_local_scale.x, 2.32f);
    EXPECT_FLOAT_EQ(Get<Transform>("WeaponText")->m_local_scale.y, 1.104f);
    EXPECT_EQ(Get<Transform>("WeaponText")->m_local_scale.z, 1.0f);
    // Q in phase 7 switches to weapon 1 and shows its label.
    GameController* gc = Controller();
    gc->m_selected_unit = Find("P");
    gc->m_phase = PHASE_PLAYER_MOVES;
    KeyUp q(81);
    Broadcast(q);
    EXPECT_FALSE(player->m_selected_first_weapon);
    EXPECT_EQ(Get<Render>("WeaponText")->m_tex, "WeaponFloat_Explosion");
    EXPECT_FLOAT_EQ(Get<Transform>("WeaponText")->m_local_scale.x, 3.813f);
}

// The label shows at (120, 0) with full alpha, fades at half an alpha per
// second while rising a unit per step, is switched off once transparent and
// ends after three seconds; showing it again restarts it.
TEST_F(UnitFiringTest, WeaponLabelRisesFadesAndEndsAfterThreeSeconds) {
    LoadLevel(LevelOf({BareUnit("P", "Player", "", 0.0f, 0.0f, {}, {Label()}),
                       BareUnit("E", "Enemy", "", 500.0f, 0.0f)}));
    Player* player = Get<Player>("P");
    GameObject* label = Find("WeaponText");
    Render* render = Get<Render>("WeaponText");
    Transform* t = Get<Transform>("WeaponText");
    player->m_dt = 1.0f / 60.0f;
    auto advance = [&](int steps) {
        for (int i = 0; i < steps; ++i) player->UpdateWeaponText();
    };

    player->ShowWeaponFloat();
    EXPECT_TRUE(player->m_show_weapon_text);
    EXPECT_TRUE(label->m_active);
    EXPECT_EQ(render->m_colour[3], 1.0f);
    EXPECT_EQ(render->m_tex, "BASIC");  // no projectile kind: the label keeps its key
    EXPECT_EQ(t->m_local_pos.x, 120.0f);
    EXPECT_EQ(t->m_local_pos.y, 0.0f);

    advance(60);  // one second
    EXPECT_NEAR(render->m_colour[3], 0.5f, 1e-4f);
    EXPECT_EQ(t->m_local_pos.y, 60.0f);
    player->ShowWeaponFloat();  // restarts from the beginning
    EXPECT_EQ(render->m_colour[3], 1.0f);
    EXPECT_EQ(t->m_local_pos.y, 0.0f);
    EXPECT_EQ(player->m_weapon_text_timer, 0.0f);

    advance(125);  // past two seconds: transparent and switched off, still rising
    EXPECT_FALSE(label->m_active);
    EXPECT_EQ(t->m_local_pos.y, 125.0f);
    EXPECT_TRUE(player->m_show_weapon_text);
    advance(53);  // 2.97 s
    EXPECT_TRUE(player->m_show_weapon_text);
    advance(3);  // past 3 s
    EXPECT_FALSE(player->m_show_weapon_text);
    EXPECT_EQ(player->m_weapon_text_timer, 0.0f);
    EXPECT_EQ(render->m_colour[3], 0.0f);
    EXPECT_FALSE(label->m_active);
}

TEST_F(UnitFiringTest, EnemyLabelRunsTheSameTimeline) {
    LoadLevel(LevelOf({BareUnit("P", "Player", "", 0.0f, 0.0f),
                       BareUnit("E", "Enemy", "", 500.0f, 0.0f, {}, {Label()})}));
    Enemy* enemy = Get<Enemy>("E");
    enemy->m_dt = 1.0f / 60.0f;
    enemy->ShowWeaponFloat();
    EXPECT_TRUE(Find("WeaponText")->m_active);
    EXPECT_EQ(Get<Transform>("WeaponText")->m_local_pos.x, 120.0f);
    for (int i = 0; i < 181; ++i) enemy->UpdateWeaponText();
    EXPECT_FALSE(enemy->m_show_weapon_text);
    EXPECT_FALSE(Find("WeaponText")->m_active);
}

// An enemy that has never aimed fires nothing and keeps its shot; a dying
// boss fires nothing even when asked.
TEST_F(UnitFiringTest, EnemyWithoutAimOrDyingBossDoesNotFire) {
    LoadLevel(LevelOf({BareUnit("P", "Player", "", 0.0f, 0.0f),
                       BareUnit("E", "Enemy", "", 500.0f, 0.0f, {"AudioSource"})}));
    Enemy* enemy = Get<Enemy>("E");
    requests.clear();
    enemy->Fire();
    EXPECT_FALSE(enemy->m_fired);
    enemy->m_target = Find("P");
    enemy->m_boss = true;
    enemy->m_health = 0;
    enemy->Fire();
    EXPECT_FALSE(enemy->m_fired);
    Step();
    EXPECT_EQ(Requests("unit_fire.ogg"), 0);
    enemy->m_boss = false;
    enemy->Fire();  // an ordinary enemy without projectile children still flashes and sounds
    EXPECT_TRUE(enemy->m_fired);
    Step();
    EXPECT_EQ(Requests("unit_fire.ogg"), 1);
}

}  // namespace
}  // namespace VelkTest
