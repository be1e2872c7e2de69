// Projectiles: the shared shot steps (start, range, heading, light, level
// end, filters, unit hit) across the seven kinds, each kind's contact, and
// the blast and pull around a shot.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "fakesoundsystem.h"
#include "projectiletest.h"

using namespace VelkEngine;

namespace {

// Builds on the projectile fixture with one enemy up at (0, 500) and one player shooter at (100,
// 0), both registered with the controller and the shooter selected. Tests that need more units
// make them with Unit.
class ShotTest : public VelkTest::ProjectileTest {
protected:
    void SetUp() override {
        ProjectileTest::SetUp();
        // A living enemy keeps the level going (a pierce hit checks victory).
        enemy = Unit("enemy", false, {0, 500, 0});
        controller->m_enemies.push_back(enemy);
        shooter = Unit("shooter", true, {100, 0, 0});
        controller->m_players.push_back(shooter);
        controller->m_selected_unit = shooter;
    }

    // Runs check once for each of the seven kinds, each on a fresh shot of
    // the shooter.
    template <typename F>
    void ForEachKind(F check) {
        // The label passed with each shot feeds SCOPED_TRACE and is also searched for in a list of
        // kind names in the level-end test, so these strings must stay the exact kind names.
        check(Shot<ProjectileDefault>(shooter), "default");
        check(Shot<ProjectilePierce>(shooter), "pierce");
        check(Shot<ProjectilePush>(shooter), "push");
        check(Shot<ProjectileSwap>(shooter), "swap");
        check(Shot<ProjectileBounce>(shooter), "bounce");
        check(Shot<ProjectileExplosion>(shooter), "explosion");
        check(Shot<ProjectileVacuum>(shooter), "vacuum");
    }

    // Set afresh in every SetUp; the tests use them as handles to the fixture's enemy and shooter.
    GameObject* enemy = nullptr;
    GameObject* shooter = nullptr;
};

}  // namespace

TEST_F(ShotTest, FireStartsEveryKindAtTheMuzzleWithOneShortForce) {
    ForEachKind([&](ProjectileShot* shot, const char* kind) {
        SCOPED_TRACE(kind);
        GameObject* o = shot->m_owner;
        RigidBody* body = Get<RigidBody>(o);
        // Every value is set away from its default before Fire, so each zero checked afterwards
        // shows that Fire cleared it rather than that it never changed.
        shot->m_curr_range = 55.0f;
        body->m_vel = {5, 5, 0};
        body->m_angular_vel = 30.0f;
        // A stale force is queued so that a force count of one shows Fire drops old forces before
        // it adds its launch push.
        body->m_forces.push_back(DirectionalForce{});
        Get<Transform>(o)->m_local_rotate = 33.0f;

        // Fired at (30, 40) heading up, so the one launch force should point along +y with
        // magnitude 10000 for 0.1 time units.
        shot->Fire({30, 40, 0}, {0, 1, 0});

        EXPECT_TRUE(shot->m_active);
        EXPECT_TRUE(o->m_active);
        EXPECT_TRUE(Child(o, "bullet_trail")->m_active);
        EXPECT_EQ(shot->m_curr_range, 0.0f);
        EXPECT_EQ(WorldOf(o).x, 30.0f);
        EXPECT_EQ(WorldOf(o).y, 40.0f);
        // The velocity reads zero right after Fire because the launch comes from the queued force
        // and not from a set velocity.
        EXPECT_EQ(Length(body->m_vel), 0.0f);
        EXPECT_EQ(body->m_angular_vel, 0.0f);
        EXPECT_EQ(Get<Transform>(o)->m_local_rotate, 0.0f);
        ASSERT_EQ(body->m_forces.size(), 1u);
        EXPECT_EQ(body->m_forces[0].m_magnitude, 10000.0f);
        EXPECT_EQ(body->m_forces[0].m_lifetime, 0.1f);
        EXPECT_EQ(body->m_forces[0].m_direction.y, 1.0f);
    });
}

// A shot handed back by Shot has already had one update, which marks it initialized and leaves the
// shot, its object and its impact child switched off.
TEST_F(ShotTest, FirstUpdateSwitchesTheShotOffAndBounceFireResetsItsDamage) {
    ForEachKind([&](ProjectileShot* shot, const char* kind) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(shot->m_initialized);
        EXPECT_FALSE(shot->m_active);
        EXPECT_FALSE(shot->m_owner->m_active);
        EXPECT_FALSE(Child(shot->m_owner, "impact")->m_active);
    });
    // The base light that a shot returns to is 10; the light and bounce tests count from this
    // value.
    EXPECT_EQ(Shot<ProjectileDefault>(shooter)->m_base_light, 10.0f);

    ProjectileBounce* bounce = Shot<ProjectileBounce>(shooter);
    // The current damage is set above the minimum so that Fire's reset to m_min_damage shows.
    bounce->m_min_damage = 2;
    bounce->m_curr_damage = 3;
    bounce->Fire({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(bounce->m_curr_damage, 2);
}

// Range used up, and the level's end (phase 9): which kinds retire.
TEST_F(ShotTest, RetireAtTheRangeForAllKindsAndAtTheLevelEndForDefaultAndPierce) {
    ForEachKind([&](ProjectileShot* shot, const char* kind) {
        SCOPED_TRACE(kind);
        // Launch's vector is the flight velocity; the range test relies on this, where (3, 4)
        // gives speed 5.
        Launch(shot, {100, 0, 0});
        // With a zero maximum, the next update finds the range used up whatever the speed.
        shot->m_max_range = 0.0f;
        // An off-home position shows that retiring snaps the shot back to its local origin,
        // clearing both the current and the previous position.
        Get<Transform>(shot->m_owner)->m_local_pos = {5, 6, 7};
        shot->Update(kFixedStep);
        EXPECT_FALSE(shot->m_active);
        EXPECT_EQ(shot->m_curr_range, 0.0f);
        EXPECT_EQ(Length(Get<Transform>(shot->m_owner)->m_local_pos), 0.0f);
        EXPECT_EQ(Length(Get<Transform>(shot->m_owner)->m_prev_pos), 0.0f);
    });

    controller->m_phase = PHASE_LEVEL_END;
    // Matched with find, so each kind name is tested as a substring: "default" and "pierce" are
    // found, and none of the other five names occurs in this string.
    const std::string retiring_kinds = "default pierce";
    ForEachKind([&](ProjectileShot* shot, const char* kind) {
        SCOPED_TRACE(kind);
        Launch(shot, {100, 0, 0});
        shot->Update(kFixedStep);
        // Only default and pierce retire at the level end; the other five kinds stay active
        // through the update.
        EXPECT_EQ(shot->m_active, retiring_kinds.find(kind) == std::string::npos);
    });

    // An idle pierce shot is put home again at every update of a level that is over.
    ProjectilePierce* pierce = Shot<ProjectilePierce>(shooter);
    Get<Transform>(pierce->m_owner)->m_local_pos = {5, 6, 0};
    pierce->Update(kFixedStep);
    EXPECT_EQ(Length(Get<Transform>(pierce->m_owner)->m_local_pos), 0.0f);
}

TEST_F(ShotTest, RangeCountsFlightAndTheTrailFollowsIt) {
    ProjectileDefault* shot = Shot<ProjectileDefault>(shooter);
    // Velocity (3, 4) has length 5, so half a time unit of flight adds 5 × 0.5 = 2.5 to the range.
    Launch(shot, {3, 4, 0});
    shot->Update(0.5f);
    EXPECT_FLOAT_EQ(shot->m_curr_range, 2.5f);

    ProjectileExplosion* blast = Shot<ProjectileExplosion>(shooter);
    Launch(blast, {0, 10, 0});
    blast->Update(kFixedStep);
    // Flying up (heading 0), the trail sits behind the shot at y -2.1 and is turned to -90, the
    // heading minus 90 as in the heading test.
    Transform* trail = Get<Transform>(Child(blast->m_owner, "bullet_trail"));
    EXPECT_FLOAT_EQ(trail->m_local_pos.y, -2.1f);
    EXPECT_FLOAT_EQ(trail->m_local_rotate, -90.0f);
    // Zeroing the maximum makes the next update retire the blast, which puts the trail back at the
    // shot's origin.
    blast->m_max_range = 0.0f;
    blast->Update(kFixedStep);
    EXPECT_EQ(Length(trail->m_local_pos), 0.0f);
}

TEST_F(ShotTest, HeadingFacesTheFlightWhileSwapAndVacuumSpin) {
    struct Case { Vector3D v; float heading; };
    // Heading 0 is straight up and -90 is along +x; a shot with no velocity also reads -90.
    for (const Case& c : {Case{{0, 1, 0}, 0.0f}, Case{{1, 0, 0}, -90.0f}, Case{{0, 0, 0}, -90.0f}}) {
        SCOPED_TRACE(c.heading);
        ProjectilePush* push = Shot<ProjectilePush>(shooter);
        Launch(push, c.v);
        push->Update(kFixedStep);
        EXPECT_FLOAT_EQ(Get<Transform>(push->m_owner)->m_local_rotate, c.heading);
        // The previous rotation is set to the same heading, so the shot is not drawn turning
        // between steps.
        EXPECT_FLOAT_EQ(Get<Transform>(push->m_owner)->m_prev_rotate, c.heading);
        GameObject* trail = Child(push->m_owner, "bullet_trail");
        // The trail is turned a further -90 from the shot, while both ends of its particle
        // start-rotation range take the shot's own heading.
        EXPECT_FLOAT_EQ(Get<Transform>(trail)->m_local_rotate, c.heading - 90.0f);
        EXPECT_FLOAT_EQ(Get<ParticleSystemC>(trail)->m_start_rot[0], c.heading);
        EXPECT_FLOAT_EQ(Get<ParticleSystemC>(trail)->m_start_rot[1], c.heading);
    }

    ProjectileShot* spinners[] = {Shot<ProjectileSwap>(shooter), Shot<ProjectileVacuum>(shooter)};
    for (ProjectileShot* spinner : spinners) {
        Launch(spinner, {0, 1, 0});
        Transform* t = Get<Transform>(spinner->m_owner);
        t->m_prev_rotate = 7.0f;
        // Three updates turn swap and vacuum shots to 30 degrees whatever their flight,
        // m_prev_rotate keeps the 7 written before them, and the trail keeps the -90 of a shot
        // heading up.
        for (int i = 0; i < 3; ++i) spinner->Update(kFixedStep);
        EXPECT_FLOAT_EQ(t->m_local_rotate, 30.0f);
        EXPECT_FLOAT_EQ(t->m_prev_rotate, 7.0f);
        EXPECT_FLOAT_EQ(Get<Transform>(Child(spinner->m_owner, "bullet_trail"))->m_local_rotate, -90.0f);
    }
}

TEST_F(ShotTest, LightFlaresOnAContactAndIsBackAtItsBaseAfterThirtyUpdates) {
    ProjectileDefault* shot = Shot<ProjectileDefault>(shooter);
    Launch(shot);
    Touch(shot->m_owner, Wall());
    // A reference, so it reads the light as each update changes it. A contact flares it to 40;
    // after 29 updates it is 11, so it drops 1 per update, reaches the base of 10 on the thirtieth
    // and stays there.
    float& light = Get<Light>(shot->m_owner)->m_diffuseStr;
    EXPECT_EQ(light, 40.0f);
    for (int i = 0; i < 29; ++i) shot->Update(kFixedStep);
    EXPECT_FLOAT_EQ(light, 11.0f);
    shot->Update(kFixedStep);
    shot->Update(kFixedStep);
    EXPECT_FLOAT_EQ(light, 10.0f);
}

// Which contacts of a default shot pass through, in both pair orders.
TEST_F(ShotTest, DefaultShotFilterTable) {
    // passes is the expected m_ignore_response: true lets the shot through with no flare, and
    // false is a real contact that flares the light to 40.
    struct Case { const char* other; std::function<GameObject*()> make; bool passes; };
    const Case cases[] = {
        {"default shot", [&] { auto* s = Shot<ProjectileDefault>(enemy); Launch(s); return s->m_owner; }, true},
        {"explosion shot", [&] { auto* s = Shot<ProjectileExplosion>(enemy); Launch(s); return s->m_owner; }, true},
        {"pierce shot", [&] { auto* s = Shot<ProjectilePierce>(enemy); Launch(s); return s->m_owner; }, false},
        {"rough ground", [&] { GameObject* w = Wall(); Add<EnvironmentRough>(w); return w; }, true},
        {"damaging ground", [&] { GameObject* w = Wall(); Add<EnvironmentDamage>(w); return w; }, true},
        {"death field", [&] { GameObject* w = Wall(); Add<DeathField>(w); return w; }, true},
        {"inactive wall", [&] { GameObject* w = Wall(); w->m_active = false; return w; }, true},
        {"wall", [&] { return Wall(); }, false},
    };
    for (const Case& c : cases)
        for (bool shot_is_a : {true, false}) {
            // Each case runs with the shot as the first and as the second member of the pair,
            // since contacts can arrive in either order.
            SCOPED_TRACE(std::string(c.other) + (shot_is_a ? " (shot A)" : " (shot B)"));
            ProjectileDefault* shot = Shot<ProjectileDefault>(shooter);
            Launch(shot);
            // The other object is made after the shot is launched, so a shot-made case meets a
            // flying shot.
            GameObject* other = c.make();
            const CollisionManifold m = shot_is_a ? Touch(shot->m_owner, other) : Touch(other, shot->m_owner);
            EXPECT_EQ(m.m_ignore_response, c.passes);
            EXPECT_EQ(Get<Light>(shot->m_owner)->m_diffuseStr, c.passes ? 10.0f : 40.0f);
        }
}

// Two flying shots of one kind: default and explosion shots pass through
// their own kind, pierce and bounce shots meet theirs.
TEST_F(ShotTest, SameKindContactsPassOnlyForDefaultAndExplosion) {
    const auto check = [&](auto make, bool passes, const char* kind) {
        SCOPED_TRACE(kind);
        auto* first = make(shooter);
        auto* second = make(enemy);
        Launch(first);
        Launch(second);
        Get<Transform>(second->m_owner)->m_local_pos = {5000, 0, 0};  // out of any blast
        EXPECT_EQ(Touch(first->m_owner, second->m_owner).m_ignore_response, passes);
    };
    check([&](GameObject* u) { return Shot<ProjectileDefault>(u); }, true, "default");
    check([&](GameObject* u) { return Shot<ProjectileExplosion>(u); }, true, "explosion");
    check([&](GameObject* u) { return Shot<ProjectilePierce>(u); }, false, "pierce");
    check([&](GameObject* u) { return Shot<ProjectileBounce>(u); }, false, "bounce");

    // An explosion shot lets a default shot through from its side too.
    ProjectileExplosion* blast = Shot<ProjectileExplosion>(shooter);
    ProjectileDefault* plain = Shot<ProjectileDefault>(enemy);
    Launch(blast);
    Launch(plain);
    EXPECT_TRUE(Touch(plain->m_owner, blast->m_owner).m_ignore_response);
    // The blast stays active because a pass-through does not count as its contact.
    EXPECT_TRUE(blast->m_active);
}

// A default shot hits a unit once, whatever the order and the number of points.
TEST_F(ShotTest, DefaultUnitHitDamagesOnceFlashesShakesAndEnds) {
    for (bool shot_is_a : {true, false}) {
        SCOPED_TRACE(shot_is_a ? "shot A" : "shot B");
        GameObject* target = Unit("target", false, {0, 0, 0});
        ProjectileDefault* shot = Shot<ProjectileDefault>(shooter);
        // Damage 4 from a full health of 10 leaves 6, even though the contact has two points, so
        // the two points must hit only once.
        shot->m_damage = 4;
        Launch(shot);
        // The camera is put in a known quiet state so the shake read afterwards comes from this
        // hit: magnitude 3 for 0.5, with the timer restarted at 0.
        LevelCamera()->m_shaking = false;
        LevelCamera()->m_shakemag = 1.0f;
        shot_is_a ? Touch(shot->m_owner, target, 2) : Touch(target, shot->m_owner, 2);

        EXPECT_EQ(Get<Enemy>(target)->m_health, 6);
        EXPECT_TRUE(Flashed(target));
        EXPECT_TRUE(Flashed(Child(target, "Weapon0Barrel")));
        EXPECT_TRUE(Flashed(Child(target, "Weapon1Barrel")));
        // The unit's colour alpha is still 1 after the flash.
        EXPECT_EQ(Get<Render>(target)->m_colour[3], 1.0f);
        EXPECT_TRUE(LevelCamera()->m_shaking);
        EXPECT_EQ(LevelCamera()->m_shakemag, 3.0f);
        EXPECT_EQ(LevelCamera()->m_shake_duration, 0.5f);
        EXPECT_EQ(LevelCamera()->m_shake_timer, 0.0f);
        EXPECT_FALSE(shot->m_active);
        // A unit hit asks for both the hit sound and the bounce sound.
        EXPECT_TRUE(Requested(shot->m_owner, "default_hit.ogg"));
        EXPECT_TRUE(Requested(shot->m_owner, "bullet_bounce.ogg"));
        ParticleSystemC* burst = Get<ParticleSystemC>(Child(shot->m_owner, "bullet_feedback"));
        EXPECT_TRUE(burst->m_active);
        EXPECT_TRUE(burst->m_playing);
    }
}

TEST_F(ShotTest, HitSoundGuardHoldsBackTheBounceWhileAHitSoundIsPendingAndPlaying) {
    // Only EXPECT checks run between the swap and the restore below, so the previous sound system
    // is always put back.
    VelkTest::FakeSoundSystem sound;
    SoundSystem* previous = CurrentSoundSystem();
    SetCurrentSoundSystem(&sound);
    ProjectileDefault* shot = Shot<ProjectileDefault>(shooter);
    Launch(shot);
    SoundEntry& hit = Get<AudioSource>(shot->m_owner)->m_sounds["default_hit.ogg"];
    // Starting a stream gives the hit entry a channel in the fake; the loop flips the fake's first
    // channel between playing and stopped.
    hit.channel = sound.PlayStream("default_hit.ogg", StreamMode{}, 0);

    struct Case { bool playing, pending, bounce; };
    // The bounce is held back only when the hit sound is both playing and still pending; either
    // one alone lets the bounce through.
    for (const Case& c : {Case{true, true, false}, Case{true, false, true}, Case{false, true, true}}) {
        sound.channels.begin()->second.playing = c.playing;
        hit.play = c.pending;
        // The bounce request is cleared every round, so Requested reports this round's wall
        // contact only.
        Get<AudioSource>(shot->m_owner)->m_sounds["bullet_bounce.ogg"].play = false;
        Touch(shot->m_owner, Wall());
        EXPECT_EQ(Requested(shot->m_owner, "bullet_bounce.ogg"), c.bounce) << c.playing << c.pending;
    }
    SetCurrentSoundSystem(previous);
}

TEST_F(ShotTest, BossShotsPassTheBossForTheirFirstHundredUnits) {
    GameObject* boss = Unit("boss", false, {0, 0, 0});
    Get<Enemy>(boss)->m_boss = true;
    struct Case { float range; int health; };
    // Range 99 leaves the boss at 10 and range 100 takes it to 9, so a boss's own shot passes the
    // boss only while its range is below 100.
    for (const Case& c : {Case{99.0f, 10}, Case{100.0f, 9}}) {
        SCOPED_TRACE(c.range);
        Get<Enemy>(boss)->m_health = 10;
        ProjectileDefault* shot = Shot<ProjectileDefault>(boss);
        Launch(shot);
        shot->m_curr_range = c.range;
        Touch(boss, shot->m_owner);
        EXPECT_EQ(Get<Enemy>(boss)->m_health, c.health);
    }
    // The boss's blast never goes off on the boss itself.
    ProjectileExplosion* blast = Shot<ProjectileExplosion>(boss);
    Launch(blast);
    // Even with its range far past 100, the boss's explosion shot ignores the boss and stays
    // active.
    blast->m_curr_range = 5000.0f;
    EXPECT_TRUE(Touch(blast->m_owner, boss).m_ignore_response);
    EXPECT_TRUE(blast->m_active);
}

TEST_F(ShotTest, PierceDamagesEveryPointFliesOnAndEndsWithTheLastEnemy) {
    GameObject* target = Unit("target", false, {0, 0, 0});
    ProjectilePierce* shot = Shot<ProjectilePierce>(shooter);
    Launch(shot);
    // Two points cost 2 health (10 to 8), so unlike the default shot each point counts. The
    // contact is ignored so the shot flies on, with the same shake of 3 as a default hit.
    const CollisionManifold m = Touch(target, shot->m_owner, 2);
    EXPECT_EQ(Get<Enemy>(target)->m_health, 8);
    EXPECT_TRUE(m.m_ignore_response);
    EXPECT_TRUE(shot->m_active);
    EXPECT_EQ(LevelCamera()->m_shakemag, 3.0f);
    EXPECT_TRUE(Requested(shot->m_owner, "default_hit.ogg"));

    // With the fixture's enemy marked dead, the next hit ends the shot and opens the level-end
    // screen.
    Get<Enemy>(enemy)->m_alive = false;
    Touch(shot->m_owner, target);
    EXPECT_FALSE(shot->m_active);
    EXPECT_EQ(controller->m_ui_screen, "ui_level_end");

    // A dead shooter puts its shot away.
    ProjectilePierce* orphan = Shot<ProjectilePierce>(shooter);
    Launch(orphan, {10, 0, 0});
    // The shooter's health drops to zero, so the next update retires its flying shot.
    Get<Player>(shooter)->m_health = 0;
    orphan->Update(kFixedStep);
    EXPECT_FALSE(orphan->m_active);
}

TEST_F(ShotTest, PushEndsOnEveryContactWithAStrongShake) {
    ProjectilePush* shot = Shot<ProjectilePush>(shooter);
    Launch(shot);
    // A wall is a real contact that ends a push shot, and it shakes the camera at 6, twice a
    // default hit.
    const CollisionManifold m = Touch(Wall(), shot->m_owner);
    EXPECT_FALSE(m.m_ignore_response);
    EXPECT_FALSE(shot->m_active);
    EXPECT_EQ(LevelCamera()->m_shakemag, 6.0f);
    EXPECT_TRUE(Requested(shot->m_owner, "push_hit.ogg"));

    GameObject* target = Unit("target", true, {0, 0, 0});
    // Relaunching the ended shot shows that a push shot can be reused; two points on a player cost
    // it only 1 health.
    Launch(shot);
    Touch(shot->m_owner, target, 2);
    EXPECT_EQ(Get<Player>(target)->m_health, 9);
    EXPECT_TRUE(Flashed(target));
}

// With the defaults (0 to 3): the damage a unit takes after n ricochets, and
// the sound each ricochet asks for.
TEST_F(ShotTest, BounceDamageAndRicochetSoundFollowTheRicochetCount) {
    struct Case { int ricochets; int damage; const char* last_sound; };
    // Damage rises by one per ricochet up to the maximum of 3, so a fourth ricochet still gives 3,
    // and the sound name carries the count up to the same cap.
    const Case cases[] = {{0, 0, nullptr},
                          {1, 1, "bullet_bounce1.ogg"},
                          {2, 2, "bullet_bounce2.ogg"},
                          {3, 3, "bullet_bounce3.ogg"},
                          {4, 3, "bullet_bounce3.ogg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ricochets);
        GameObject* target = Unit("target", false, {0, 0, 0});
        ProjectileBounce* shot = Shot<ProjectileBounce>(shooter);
        Launch(shot);
        for (int i = 0; i < c.ricochets; ++i) {
            // Sounds are cleared before each ricochet so the request checked afterwards comes from
            // the last one.
            Get<AudioSource>(shot->m_owner)->m_sounds.clear();
            Touch(Wall(), shot->m_owner);
        }
        if (c.last_sound) {
            EXPECT_TRUE(Requested(shot->m_owner, c.last_sound));
        }
        // One update sets the light to 10 plus 200 per point of damage (610 after three
        // ricochets); the unit hit then deals that damage, ends the shot and puts the light back
        // at 10.
        shot->Update(kFixedStep);
        EXPECT_FLOAT_EQ(Get<Light>(shot->m_owner)->m_diffuseStr, 10.0f + 200.0f * static_cast<float>(c.damage));
        Touch(target, shot->m_owner);
        EXPECT_EQ(Get<Enemy>(target)->m_health, 10 - c.damage);
        EXPECT_FALSE(shot->m_active);
        EXPECT_EQ(Get<Light>(shot->m_owner)->m_diffuseStr, 10.0f);
    }
}

// Swap: world places change, under one parent or under two.
TEST_F(ShotTest, SwapExchangesWorldPlacesUnderAnyParents) {
    // A second parent away from the origin, so the crate's world place differs from its local one
    // in the "other parent" case.
    GameObject* holder = Object("holder", {1000, 50, 0});
    // State and audio components are added so the swap can set the state to "spawn" and ask for
    // the spawn sound.
    Add<StateC>(shooter);
    Add<AudioSource>(shooter);
    struct Case { const char* name; GameObject* parent; };
    for (const Case& c : {Case{"same parent", level}, Case{"other parent", holder}}) {
        SCOPED_TRACE(c.name);
        // The shooter is put back at (100, 0) every round because the previous swap moved it.
        Get<Transform>(shooter)->SetLocalPosition({100, 0, 0});
        GameObject* crate = Body("crate", {20, 0, 0}, c.parent);
        Add<StateC>(crate);
        Add<AudioSource>(crate);
        const Vector3D crate_at = WorldOf(crate);
        ProjectileSwap* shot = Shot<ProjectileSwap>(shooter);
        Launch(shot);

        const CollisionManifold m = Touch(crate, shot->m_owner);
        EXPECT_TRUE(m.m_ignore_response);
        EXPECT_FALSE(shot->m_active);
        EXPECT_FLOAT_EQ(WorldOf(shooter).x, crate_at.x);
        EXPECT_FLOAT_EQ(WorldOf(shooter).y, crate_at.y);
        EXPECT_FLOAT_EQ(WorldOf(crate).x, 100.0f);
        EXPECT_FLOAT_EQ(WorldOf(crate).y, 0.0f);
        // The crate's previous position is set to its new local one, so it is not drawn sliding
        // from its old place.
        EXPECT_EQ(Get<Transform>(crate)->m_prev_pos.x, Get<Transform>(crate)->m_local_pos.x);
        EXPECT_EQ(Get<StateC>(crate)->m_state, "spawn");
        EXPECT_EQ(Get<StateC>(shooter)->m_state, "spawn");
        EXPECT_TRUE(Requested(crate, "unit_spawn.ogg"));
        EXPECT_TRUE(Requested(shot->m_owner, "bullet_bounce.ogg"));
        // Health is unchanged: a swap shot stores no damage field.
        EXPECT_EQ(Get<Player>(shooter)->m_health, 10);
    }

    // A wall is an ordinary bounce: the shot flies on.
    ProjectileSwap* shot = Shot<ProjectileSwap>(shooter);
    Launch(shot);
    EXPECT_FALSE(Touch(shot->m_owner, Wall()).m_ignore_response);
    EXPECT_TRUE(shot->m_active);
}

// Bodies around an exploding shot at the origin (defaults: radius 200,
// push 1000, damage 1): the push is the same at any distance within the
// radius, away from the shot; units lose health and flash, others do not.
TEST_F(ShotTest, ExplosionPushesEveryBodyInRangeAlikeAndHurtsUnitsAndPieces) {
    // The shooter and enemy are moved 5000 away so their units stay out of the 200 radius.
    Get<Transform>(shooter)->SetLocalPosition({0, -5000, 0});
    Get<Transform>(enemy)->SetLocalPosition({0, 5000, 0});
    ProjectileExplosion* shot = Shot<ProjectileExplosion>(shooter);
    Launch(shot);  // fired at the origin

    struct Case { float x; bool pushed; };
    // 10, 190 and 200 lie inside the radius (200 itself counts); 201 lies outside.
    const Case cases[] = {{10, true}, {190, true}, {200, true}, {201, false}};
    std::vector<GameObject*> bodies;
    for (const Case& c : cases) bodies.push_back(Body("crate", {c.x, 0, 0}));
    GameObject* near_unit = Unit("near", true, {0, 50, 0});
    GameObject* piece_in = Object("piece", {0, -150, 0});
    GameObject* piece_out = Object("piece", {0, -250, 0});
    Add<EnvironmentDestructible>(piece_in);
    Add<EnvironmentDestructible>(piece_out);
    // Skipped: a particle, a camera, a default shot, another explosion shot,
    // and a body at the very centre (no direction).
    GameObject* particle = Body("particle", {5, 0, 0});
    Add<Particle>(particle);
    GameObject* cam = Body("cam", {5, 0, 0});
    Add<Camera>(cam);
    GameObject* plain = Shot<ProjectileDefault>(enemy)->m_owner;
    GameObject* other_blast = Shot<ProjectileExplosion>(enemy)->m_owner;
    Get<Transform>(plain)->SetLocalPosition({5, -5000, 0});
    Get<Transform>(other_blast)->SetLocalPosition({5, -5000, 0});
    GameObject* centre = Body("centre", {0, 0, 0});

    // The far wall is only something to strike; the blast is centred on the shot at the origin.
    Touch(shot->m_owner, Wall("far wall", {0, 4000, 0}));

    for (std::size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(cases[i].x);
        const auto& forces = Get<RigidBody>(bodies[i])->m_forces;
        ASSERT_EQ(forces.size(), cases[i].pushed ? 1u : 0u);
        if (!cases[i].pushed) continue;
        // Direction times magnitude along +x is 1000 for every pushed crate, the same at 10 as at
        // 200.
        EXPECT_NEAR(forces[0].m_direction.x * forces[0].m_magnitude, 1000.0f, 0.01f);
        EXPECT_EQ(forces[0].m_lifetime, 0.1f);
        EXPECT_FALSE(Flashed(bodies[i]));
    }
    EXPECT_EQ(Get<Player>(near_unit)->m_health, 9);
    EXPECT_TRUE(Flashed(near_unit));
    EXPECT_TRUE(Flashed(Child(near_unit, "Weapon1Barrel")));
    // The piece at distance 150 drops from 3 to 2; the one at 250 is out of range and keeps 3.
    EXPECT_EQ(Get<EnvironmentDestructible>(piece_in)->m_health, 2);
    EXPECT_EQ(Get<EnvironmentDestructible>(piece_out)->m_health, 3);
    for (GameObject* skipped : {particle, cam, plain, other_blast, centre, shot->m_owner})
        EXPECT_TRUE(Get<RigidBody>(skipped)->m_forces.empty()) << skipped->m_name;
    // A blast shakes the camera at 6, as a push hit does.
    EXPECT_EQ(LevelCamera()->m_shakemag, 6.0f);
    EXPECT_TRUE(Requested(shot->m_owner, "push_hit.ogg"));
    EXPECT_FALSE(shot->m_active);
}

TEST_F(ShotTest, VacuumPullsEveryBodyInRangeTowardTheShotWithoutHarm) {
    Get<Transform>(shooter)->SetLocalPosition({0, -5000, 0});
    ProjectileVacuum* shot = Shot<ProjectileVacuum>(shooter);
    Launch(shot);  // fired at the origin

    struct Case { float y; bool pulled; };
    const Case cases[] = {{10, true}, {190, true}, {200, true}, {201, false}};
    std::vector<GameObject*> bodies;
    for (const Case& c : cases) bodies.push_back(Body("crate", {0, c.y, 0}));
    // A unit at distance 20 is pulled like any body but loses no health and does not flash.
    GameObject* unit = Unit("near", false, {0, -20, 0});
    GameObject* particle = Body("particle", {0, 5, 0});
    Add<Particle>(particle);
    GameObject* centre = Body("centre", {0, 0, 0});

    // Two points: the first pull retires the shot, so the second finds it off.
    Touch(Wall("far wall", {0, 4000, 0}), shot->m_owner, 2);

    for (std::size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(cases[i].y);
        const auto& forces = Get<RigidBody>(bodies[i])->m_forces;
        ASSERT_EQ(forces.size(), cases[i].pulled ? 1u : 0u);
        if (cases[i].pulled) {
            // The pull is toward the shot, so bodies above it get -1000 along y.
            EXPECT_NEAR(forces[0].m_direction.y * forces[0].m_magnitude, -1000.0f, 0.01f);
        }
    }
    ASSERT_EQ(Get<RigidBody>(unit)->m_forces.size(), 1u);  // two points, one pull: the second finds the shot off
    EXPECT_EQ(Get<Enemy>(unit)->m_health, 10);
    EXPECT_FALSE(Flashed(unit));
    for (GameObject* skipped : {particle, centre, shot->m_owner})
        EXPECT_TRUE(Get<RigidBody>(skipped)->m_forces.empty()) << skipped->m_name;
    EXPECT_FALSE(shot->m_active);
    EXPECT_TRUE(Requested(shot->m_owner, "push_hit.ogg"));
}

// A blast or pull that comes before the shot's first update finds its stores itself.
TEST_F(ShotTest, AreaShotsTakeTheirStoresAtTheirFirstContact) {
    // The crate sits 50 above the point both shots are fired from.
    GameObject* crate = Body("crate", {100, 50, 0});
    ProjectileExplosion* blast = Shot<ProjectileExplosion>(shooter, false);
    blast->Fire({100, 0, 0}, {1, 0, 0});
    Touch(blast->m_owner, Wall("far wall", {0, 4000, 0}));
    ProjectileVacuum* pull = Shot<ProjectileVacuum>(shooter, false);
    pull->Fire({100, 0, 0}, {1, 0, 0});
    Touch(pull->m_owner, Wall("far wall", {0, 4000, 0}));
    const auto& forces = Get<RigidBody>(crate)->m_forces;
    ASSERT_EQ(forces.size(), 2u);
    // The blast pushes the crate up, away from the shot, and the vacuum then pulls it down, toward
    // the shot.
    EXPECT_GT(forces[0].m_direction.y * forces[0].m_magnitude, 0.0f);
    EXPECT_LT(forces[1].m_direction.y * forces[1].m_magnitude, 0.0f);
}

// The blast runs inside the physics system's walk over the step's contacts:
// the records after it are still resolved, and every body it reached keeps
// its push.
TEST_F(ShotTest, ABlastInsideTheContactWalkLeavesTheOtherContactsResolved) {
    ProjectileExplosion* shot = Shot<ProjectileExplosion>(shooter);
    Launch(shot);  // fired at the origin
    GameObject* a = Body("a", {50, 0, 0});
    GameObject* b = Body("b", {40, 0, 0});
    GameObject* c = Body("c", {0, 60, 0});
    GameObject* d = Body("d", {0, 70, 0});
    Get<RigidBody>(a)->m_vel = {-10, 0, 0};
    Get<RigidBody>(c)->m_vel = {0, -10, 0};
    // The c–d record gets a +y normal so the pair is resolved along its line; a and b lie on the x
    // axis with the default record.
    CollisionManifold cd = Record(c, d);
    cd.m_normal = {0, 1, 0};
    // The blast record comes first, so the a–b and c–d records are resolved after the blast has
    // added its pushes.
    Report({Record(shot->m_owner, Wall("far wall", {0, 4000, 0})), Record(a, b), cd});

    // Each moving body's speed of 10 ends up shared as 5 each with the body it meets, so both
    // later records were resolved.
    EXPECT_FLOAT_EQ(Get<RigidBody>(a)->m_vel.x, -5.0f);
    EXPECT_FLOAT_EQ(Get<RigidBody>(b)->m_vel.x, -5.0f);
    EXPECT_FLOAT_EQ(Get<RigidBody>(c)->m_vel.y, -5.0f);
    EXPECT_FLOAT_EQ(Get<RigidBody>(d)->m_vel.y, -5.0f);
    for (GameObject* o : {a, b, c, d}) EXPECT_EQ(Get<RigidBody>(o)->m_forces.size(), 1u) << o->m_name;
    EXPECT_FALSE(shot->m_active);
}

// Level data without the expected structure skips the step it lacks and
// names the object; nothing throws.
TEST_F(ShotTest, MissingStructureSkipsTheStepWithOneLine) {
    // A shot object built bare, without the children that a shipped shot has.
    GameObject* loose = Body("loose shot");
    ProjectileDefault* shot = Add<ProjectileDefault>(loose);
    // Updated before any child exists.
    shot->Update(kFixedStep);
    // An impact child with only an animation, short of the structure the hit step expects.
    GameObject* impact = Object("bare impact", {}, loose);
    Add<Animation>(impact);
    GameObject* target = Unit("target", true, {0, 0, 0});

    // Standard output is captured to find the lines that name the objects lacking structure.
    testing::internal::CaptureStdout();
    shot->Fire({0, 0, 0}, {1, 0, 0});
    Touch(loose, target);
    const std::string out = testing::internal::GetCapturedStdout();

    // The hit still lands: the player loses 1 and the shot ends despite the missing parts.
    EXPECT_EQ(Get<Player>(target)->m_health, 9);
    EXPECT_FALSE(shot->m_active);
    EXPECT_NE(out.find("\"loose shot\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"bare impact\""), std::string::npos) << out;
}

// Reading, writing and the editor's view of every kind.
TEST(ProjectileFieldsTest, KeysLabelsAndIntegerDamage) {
    using Keys = std::vector<std::string>;
    struct Case { const char* type; Keys stored; Keys labels; };
    const Case cases[] = {
        {"ProjectileDefault", ProjectileDefault::Fields().StoredKeys(), {"Max Range", "Speed", "Damage"}},
        {"ProjectilePierce", ProjectilePierce::Fields().StoredKeys(), {"Max Range", "Speed", "Damage"}},
        {"ProjectilePush", ProjectilePush::Fields().StoredKeys(), {"Max Range", "Speed", "Damage"}},
        {"ProjectileSwap", ProjectileSwap::Fields().StoredKeys(), {"Max Range", "Speed"}},
        {"ProjectileBounce", ProjectileBounce::Fields().StoredKeys(), {"Max Range", "Speed", "Min Damage", "Max Damage"}},
        {"ProjectileExplosion", ProjectileExplosion::Fields().StoredKeys(), {"Max Range", "Speed", "Damage", "AoE", "Knockback"}},
        {"ProjectileVacuum", ProjectileVacuum::Fields().StoredKeys(), {"Max Range", "Speed", "Damage", "AoE", "Suction Force"}},
        {"EnvironmentDestructible", EnvironmentDestructible::Fields().StoredKeys(), {"Health"}},
    };
    // The key order the three damaging kinds store; the other kinds drop or add keys around it.
    const Keys shot = {"m_max_range", "m_curr_range", "m_damage", "m_speed"};
    const Keys expected_stored[] = {shot, shot, shot,
                                    {"m_max_range", "m_curr_range", "m_speed"},
                                    {"m_max_range", "m_curr_range", "m_speed", "m_min_damage", "m_max_damage"},
                                    {"m_max_range", "m_curr_range", "m_damage", "m_speed", "m_aoe", "m_knockback"},
                                    {"m_max_range", "m_curr_range", "m_damage", "m_speed", "m_aoe", "m_suction_force"},
                                    {"m_health"}};
    // cases and expected_stored are walked by one index, so the two lists must stay in the same
    // order.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].type);
        EXPECT_EQ(cases[i].stored, expected_stored[i]);
        const rttr::type t = rttr::type::get_by_name(std::string("VelkEngine::") + cases[i].type);
        ASSERT_TRUE(t.is_valid());
        EXPECT_TRUE(t.get_metadata("isInspect").to_bool());
        Keys labels;
        // declared_only keeps the properties registered for the type itself, so the labels follow
        // its own registration order.
        for (const rttr::property& p : t.get_properties(rttr::filter_item::instance_item | rttr::filter_item::public_access |
                                                         rttr::filter_item::declared_only))
            labels.push_back(p.get_metadata("name").get_value<std::string>());
        EXPECT_EQ(labels, cases[i].labels);
    }

    // Built with a null owner; only its fields are serialized.
    ProjectileBounce bounce(nullptr);
    JsonSerializer s;
    s.Open("unused.json");
    s.Writer().StartObject();
    bounce.Serialize(s);
    s.Writer().EndObject();
    // A float is written with a decimal part (3000.0), while the integer damage is written bare, 3
    // followed by a newline, not 3.0.
    EXPECT_NE(s.Text().find("\"m_max_range\": 3000.0"), std::string::npos) << s.Text();
    EXPECT_NE(s.Text().find("\"m_max_damage\": 3\n"), std::string::npos) << s.Text();

    rapidjson::Document doc;
    // Whole numbers such as 50 and 20 in the text must still read into the float fields.
    doc.Parse(R"({"m_max_range": 50, "m_curr_range": 1.5, "m_damage": 7, "m_speed": 20})");
    ProjectileDefault read(nullptr);
    read.Deserialize(doc);
    EXPECT_EQ(read.m_max_range, 50.0f);
    EXPECT_EQ(read.m_curr_range, 1.5f);
    EXPECT_EQ(read.m_damage, 7);
    EXPECT_EQ(read.m_speed, 20.0f);
}
