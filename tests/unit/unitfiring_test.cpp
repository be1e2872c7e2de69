// Unit firing: aiming, the muzzle, which projectile child a shot uses, the
// boss's three barrels, and the weapon-name label's timeline.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/enemy.h"
#include "game/gamecontroller.h"
#include "game/player.h"
#include "graphics/rendercomponents.h"
#include "physics/transform.h"
#include "turntest.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

class UnitFiringTest : public TurnFixture {
protected:
    static std::string Label() {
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
