// The destructible piece: what each projectile kind costs it (in both pair
// orders), its two sheets and its break.
#include <gtest/gtest.h>

#include <functional>

#include "projectiletest.h"

using namespace VelkEngine;

namespace {

class DestructibleTest : public VelkTest::ProjectileTest {
protected:
    void SetUp() override {
        ProjectileTest::SetUp();
        shooter = Unit("shooter", true, {0, 0, 0});
        controller->m_enemies.push_back(Unit("enemy", false, {0, 3000, 0}));
    }

    // A piece far from the shots (out of any blast), with its sheets, a
    // child, and "m_health" as an objects file would give it.
    EnvironmentDestructible* Piece(int health = 3) {
        GameObject* o = Wall("piece", {1000, 0, 0});
        Add<StateC>(o);
        Add<Animation>(o);
        Add<Render>(Object("rubble", {}, o));
        EnvironmentDestructible* piece = Add<EnvironmentDestructible>(o);
        rapidjson::Document doc;
        doc.Parse(("{\"m_health\": " + std::to_string(health) + "}").c_str());
        piece->Deserialize(doc);
        piece->Update(kFixedStep);
        return piece;
    }

    GameObject* shooter = nullptr;
};

}  // namespace

// Health a piece at 10 loses from one contact with a flying shot of each kind,
// with the shot as object A and as object B.
TEST_F(DestructibleTest, EachKindCostsTheSameInBothPairOrders) {
    struct Case { const char* kind; std::function<ProjectileShot*()> make; int points; int cost; };
    const auto with_damage = [](auto* shot) { shot->m_damage = 2; return shot; };
    const auto bounce_at = [this](int damage) {
        return [this, damage] {
            auto* shot = Shot<ProjectileBounce>(shooter);
            shot->m_min_damage = damage;
            return shot;
        };
    };
    const Case cases[] = {
        {"default", [&] { return with_damage(Shot<ProjectileDefault>(shooter)); }, 1, 2},
        {"default, two points", [&] { return with_damage(Shot<ProjectileDefault>(shooter)); }, 2, 4},
        {"pierce", [&] { return with_damage(Shot<ProjectilePierce>(shooter)); }, 1, 2},
        {"push", [&] { return with_damage(Shot<ProjectilePush>(shooter)); }, 1, 2},
        {"push, two points", [&] { return with_damage(Shot<ProjectilePush>(shooter)); }, 2, 2},
        {"bounce at 3", bounce_at(3), 1, 2},
        {"bounce at 1", bounce_at(1), 1, 0},
        {"bounce at 0", bounce_at(0), 1, 0},
        {"bounce at 1, two points", bounce_at(1), 2, 1},
        {"swap", [&] { return Shot<ProjectileSwap>(shooter); }, 1, 0},
        {"explosion", [&] { return Shot<ProjectileExplosion>(shooter); }, 1, 0},
        {"vacuum", [&] { return Shot<ProjectileVacuum>(shooter); }, 1, 0},
    };
    for (const Case& c : cases)
        for (bool shot_is_a : {true, false}) {
            SCOPED_TRACE(std::string(c.kind) + (shot_is_a ? " (shot A)" : " (shot B)"));
            EnvironmentDestructible* piece = Piece(10);
            ProjectileShot* shot = c.make();
            shot->Fire({0, 0, 0}, {1, 0, 0});
            GameObject* s = shot->m_owner;
            shot_is_a ? Touch(s, piece->m_owner, c.points) : Touch(piece->m_owner, s, c.points);
            EXPECT_EQ(piece->m_health, 10 - c.cost);
        }
}

// An inactive shot (already spent) costs nothing; a contact entered without
// its stay callback is judged at once.
TEST_F(DestructibleTest, SpentShotsCostNothing) {
    EnvironmentDestructible* piece = Piece(10);
    ProjectileDefault* shot = Shot<ProjectileDefault>(shooter);
    Touch(shot->m_owner, piece->m_owner);
    EXPECT_EQ(piece->m_health, 10);

    shot->Fire({0, 0, 0}, {1, 0, 0});
    CollisionManifold m = Record(piece->m_owner, shot->m_owner);
    piece->OnCollisionEnter(&m);
    EXPECT_EQ(piece->m_health, 9);
}

TEST_F(DestructibleTest, ShowsTheDamagedSheetOnceHitAndBreaksAtZero) {
    EnvironmentDestructible* piece = Piece(3);
    GameObject* o = piece->m_owner;
    EXPECT_EQ(Get<StateC>(o)->m_state, "loop");
    EXPECT_EQ(Get<Animation>(o)->m_loop, "Sheet_Env_DestructibleA");

    ProjectileDefault* shot = Shot<ProjectileDefault>(shooter);
    for (int hit = 1; hit <= 3; ++hit) {
        SCOPED_TRACE(hit);
        shot->Fire({0, 0, 0}, {1, 0, 0});
        Touch(shot->m_owner, o);
        piece->Update(kFixedStep);
        EXPECT_EQ(Get<Animation>(o)->m_loop, "Sheet_Env_DestructibleB");
        EXPECT_EQ(o->m_active, hit < 3);
        EXPECT_EQ(Child(o, "rubble")->m_active, hit < 3);
    }

    // A blast that lowers the health switches the sheet the same way.
    EnvironmentDestructible* blasted = Piece(3);
    ProjectileExplosion* blast = Shot<ProjectileExplosion>(shooter);
    blast->Fire({1000, 100, 0}, {1, 0, 0});
    Touch(blast->m_owner, Wall("far wall", {0, 4000, 0}));
    blasted->Update(kFixedStep);
    EXPECT_EQ(blasted->m_health, 2);
    EXPECT_EQ(Get<Animation>(blasted->m_owner)->m_loop, "Sheet_Env_DestructibleB");
}

TEST_F(DestructibleTest, HealthZeroInTheFileSwitchesOnThenOffAtTheFirstUpdate) {
    GameObject* o = Wall("piece", {1000, 0, 0});
    o->SetActive(false);
    EnvironmentDestructible* piece = Add<EnvironmentDestructible>(o);
    rapidjson::Document doc;
    doc.Parse("{}");
    testing::internal::CaptureStdout();
    piece->Deserialize(doc);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Cant find Key: m_health"), std::string::npos);
    EXPECT_EQ(piece->m_health, 3);
    piece->Update(kFixedStep);
    EXPECT_TRUE(o->m_active);  // switched on whatever its file said

    EnvironmentDestructible* broken = Piece(0);
    EXPECT_FALSE(broken->m_owner->m_active);
    EXPECT_FALSE(broken->m_active);
    EXPECT_EQ(Get<Animation>(broken->m_owner)->m_loop, "Sheet_Env_DestructibleA");
}
