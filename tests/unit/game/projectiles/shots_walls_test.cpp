// The shipped shots against the shipped walls and pieces, stepped as the main
// loop steps a level: every kind fired square at a wall (a clone of the
// "tilecollider" archetype, as the tile map makes them) and at a crate from
// its four sides, and a seeded stress run that fires every kind from random
// places and angles in each shipped level. The shot records come from the
// shipped levels' objects files, so their bodies, categories and sizes are
// the ones a player meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>
#include <vector>

#include "core/jsonunserializer.h"
#include "core/message.h"
#include "game/environment/environmentblackhole.h"
#include "game/environment/environmentdestructible.h"
#include "game/objectnames.h"
#include "game/projectiles/projectiles.h"
#include "game/units/enemy.h"
#include "game/units/player.h"
#include "game/units/selectioncircle.h"
#include "game/units/unitweapon.h"
#include "gamefixture.h"
#include "graphics/rendercomponents.h"
#include "physics/colliderholder.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"
#include "testsupport.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

const std::vector<std::string> kLevels = {"Level01", "Level02", "Level03", "Level04"};
const std::vector<std::string> kKinds = {"ProjectileDefault", "ProjectilePierce",    "ProjectilePush",
                                         "ProjectileSwap",    "ProjectileBounce",    "ProjectileExplosion",
                                         "ProjectileVacuum"};
// The world: the 32 x 18 grid of 60-unit tiles centred on the origin.
constexpr float kWorldHalfWidth = 960.0f;
constexpr float kWorldHalfHeight = 540.0f;
constexpr int kStepsPerSecond = 60;

bool Carries(const JsonValue& record, const std::string& component) {
    const JsonValue* list = FindMember(record, "components");
    if (!list || !list->IsArray()) return false;
    for (const JsonValue& c : list->GetArray())
        if (c.IsString() && component == c.GetString()) return true;
    return false;
}

std::string Text(const JsonValue& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

class ShotsAndWallsTest : public GameFixture {
protected:
    std::string UnitsFile(const std::string& level) const {
        return dir + "/Level Editor/Levels/" + level + "/Entity/Units.json";
    }

    // The units below the controller of a parsed objects file.
    static JsonValue& LevelChildren(rapidjson::Document& doc) {
        return doc["GameObjFactory"][0]["Childs"];
    }

    // A copy of the first shipped unit child that carries kind, renamed.
    void ShippedRecord(const std::string& kind, const std::string& name, rapidjson::Document& into,
                       JsonValue& out) {
        for (const std::string& level : kLevels) {
            rapidjson::Document doc;
            std::string error;
            ASSERT_TRUE(ParseJsonText(ReadFile(UnitsFile(level)), doc, error)) << error;
            for (const JsonValue& unit : LevelChildren(doc).GetArray())
                for (const JsonValue& child : unit["Childs"].GetArray())
                    if (Carries(child, kind)) {
                        out.CopyFrom(child, into.GetAllocator());
                        out["name"].SetString(name.c_str(), into.GetAllocator());
                        return;
                    }
        }
        FAIL() << "no shipped level carries a " << kind;
    }

    // The level's objects file with one shipped shot of every kind added
    // below its first player unit, named "Test" + kind; the units look up
    // their weapons by name, so the extra shots fly only when fired here.
    std::string WithEveryKind(const std::string& level) {
        rapidjson::Document doc;
        std::string error;
        EXPECT_TRUE(ParseJsonText(ReadFile(UnitsFile(level)), doc, error)) << error;
        for (JsonValue& unit : LevelChildren(doc).GetArray()) {
            if (!Carries(unit, "Player")) continue;
            for (const std::string& kind : kKinds) {
                JsonValue shot;
                ShippedRecord(kind, "Test" + kind, doc, shot);
                unit["Childs"].PushBack(shot, doc.GetAllocator());
            }
            break;
        }
        return Text(doc);
    }

    // Loads level with every kind's test shot, every unit beyond harm (so
    // the level never ends under the stress) and the player's turn begun.
    void LoadWithEveryKind(const std::string& level) {
        ASSERT_NO_FATAL_FAILURE(UseShippedContent());
        LoadLevel(WithEveryKind(level));
        for (GameObject* object : factory->m_objects) {
            if (object->HasComponent<Player>()) object->GetComponent<Player>()->m_health = 1000000;
            if (object->HasComponent<Enemy>()) object->GetComponent<Enemy>()->m_health = 1000000;
        }
        for (int i = 0; i < 60 * kStepsPerSecond && Controller()->m_phase != PHASE_PLAYER_MOVES; ++i) Step();
        ASSERT_EQ(Controller()->m_phase, PHASE_PLAYER_MOVES) << "the player's turn never began";
    }

    // Moves a root or controller child object, as the editor does.
    static void Place(GameObject* object, const Vector3D& at) {
        Transform* t = object->GetComponent<Transform>();
        t->SetWorldPosition(at);
        t->m_prev_pos = t->m_local_pos;
    }

    // A place to shoot at: the level's first active crate is moved far away
    // (where it waits until a test brings it back), an open place is found
    // once it is gone, and a wall box is made as the tile map makes them,
    // waiting far away too.
    struct Range {
        GameObject* crate = nullptr;
        GameObject* wall = nullptr;
        Vector3D spot;
    };
    static Vector3D Away() { return MakeVector3D(0.0f, -5000.0f, 1.0f); }
    void SetUpRange(Range& range) {
        for (GameObject* object : factory->m_objects)
            if (object->HasComponent<EnvironmentDestructible>() && object->m_active) {
                range.crate = object;
                break;
            }
        ASSERT_NE(range.crate, nullptr);
        Place(range.crate, Away());
        Step();
        range.spot = OpenSpot(190.0f);
        range.wall = factory->CreateFromArchetype("tilecollider", true);
        Place(range.wall, Away());
    }

    GameObject* Shot(const std::string& kind) const { return Find("Test" + kind); }

    void Fire(const std::string& kind, const Vector3D& from, const Vector3D& direction) {
        GameObject* shot = Shot(kind);
        if (kind == "ProjectileBounce") shot->GetComponent<ProjectileBounce>()->Fire(from, direction);
        else if (kind == "ProjectileExplosion") shot->GetComponent<ProjectileExplosion>()->Fire(from, direction);
        else if (kind == "ProjectileVacuum") shot->GetComponent<ProjectileVacuum>()->Fire(from, direction);
        else if (kind == "ProjectilePierce") shot->GetComponent<ProjectilePierce>()->Fire(from, direction);
        else if (kind == "ProjectilePush") shot->GetComponent<ProjectilePush>()->Fire(from, direction);
        else if (kind == "ProjectileSwap") shot->GetComponent<ProjectileSwap>()->Fire(from, direction);
        else shot->GetComponent<ProjectileDefault>()->Fire(from, direction);
    }

    // A failure text when a body that collides stands outside the world or
    // any position is not a number; empty when all is well.
    std::string CheckWorld() const {
        for (GameObject* object : factory->m_objects) {
            if (!object->HasComponent<Transform>()) continue;
            const Vector3D p = object->GetComponent<Transform>()->m_world_pos;
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                return object->m_name + " has a position that is not a number";
            if (object->m_active && object->HasComponent<RigidBody>() && object->HasComponent<ColliderHolder>() &&
                (std::fabs(p.x) > kWorldHalfWidth || std::fabs(p.y) > kWorldHalfHeight))
                return object->m_name + " left the world at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                       ")";
        }
        return "";
    }

    // An open place: the first point of a 30-unit lattice farther than
    // clearance from every active collider.
    Vector3D OpenSpot(float clearance) const {
        for (float y = -kWorldHalfHeight; y <= kWorldHalfHeight; y += 30.0f)
            for (float x = -kWorldHalfWidth; x <= kWorldHalfWidth; x += 30.0f) {
                const Vector3D at = MakeVector3D(x, y, 1.0f);
                if (!Blocked(at, clearance)) return at;
            }
        ADD_FAILURE() << "no place " << clearance << " from every collider";
        return MakeVector3D(0.0f, 0.0f, 1.0f);
    }

    // True when a point lies inside (or within margin of) any active collider.
    bool Blocked(const Vector3D& at, float margin) const {
        for (GameObject* object : factory->m_objects) {
            if (!object->m_active || !object->HasComponent<ColliderHolder>()) continue;
            const ColliderHolder* holder = object->GetComponent<ColliderHolder>();
            if (!holder->m_collider) continue;
            const Vector3D& lo = holder->m_collider->m_aabb_min;
            const Vector3D& hi = holder->m_collider->m_aabb_max;
            if (at.x > lo.x - margin && at.x < hi.x + margin && at.y > lo.y - margin && at.y < hi.y + margin)
                return true;
        }
        return false;
    }
};

// What a shot square against a wall or a crate must do.
enum class Outcome { Rebound, End };

struct WallCase {
    const char* kind;
    Outcome outcome;
};

TEST_F(ShotsAndWallsTest, EveryKindReboundsOrEndsOnWallsAndCratesFromFourSides) {
    const WallCase cases[] = {
        {"ProjectileDefault", Outcome::Rebound}, {"ProjectilePierce", Outcome::Rebound},
        {"ProjectilePush", Outcome::End},        {"ProjectileSwap", Outcome::Rebound},
        {"ProjectileBounce", Outcome::Rebound},  {"ProjectileExplosion", Outcome::End},
        {"ProjectileVacuum", Outcome::End},
    };
    ASSERT_NO_FATAL_FAILURE(LoadWithEveryKind("Level03"));
    // A wall box made as the tile map makes it, and the first shipped crate,
    // each moved in turn to an open place far from everything else.
    Range range;
    ASSERT_NO_FATAL_FAILURE(SetUpRange(range));
    const Vector3D spot = range.spot;
    const Vector3D sides[4] = {MakeVector3D(1, 0, 0), MakeVector3D(-1, 0, 0), MakeVector3D(0, 1, 0),
                               MakeVector3D(0, -1, 0)};
    const char* side_names[4] = {"west", "east", "south", "north"};

    for (GameObject* target : {range.wall, range.crate}) {
        for (const WallCase& c : cases) {
            for (int s = 0; s < 4; ++s) {
                const std::string trace = std::string(c.kind) + " at the " + target->m_name + " from the " +
                                          side_names[s];
                SCOPED_TRACE(trace);
                Place(target, spot);
                if (target->HasComponent<EnvironmentDestructible>())
                    target->GetComponent<EnvironmentDestructible>()->m_health = 1000000;
                const Vector3D dir = sides[s];
                const Vector3D from = MakeVector3D(spot.x - dir.x * 160.0f, spot.y - dir.y * 160.0f, 1.0f);
                GameObject* shot = Shot(c.kind);
                Fire(c.kind, from, dir);
                int bounces_before = 0;
                if (shot->HasComponent<ProjectileBounce>())
                    bounces_before = shot->GetComponent<ProjectileBounce>()->m_curr_damage;
                bool rebounded = false;
                float into_wall = 0.0f;
                for (int i = 0; i < kStepsPerSecond && shot->m_active && !rebounded; ++i) {
                    Step();
                    const Vector3D v = shot->GetComponent<RigidBody>()->m_vel;
                    const float along = v.x * dir.x + v.y * dir.y;
                    into_wall = std::max(into_wall, along);

                    rebounded = along < -0.5f * into_wall;
                }
                if (c.outcome == Outcome::End) {
                    EXPECT_FALSE(shot->m_active);
                } else {
                    EXPECT_TRUE(shot->m_active);
                    EXPECT_TRUE(rebounded) << "speed into the target " << into_wall;
                    // Square on, the shot leaves at exactly its restitution,
                    // straight back and without spin.
                    const RigidBody& body = *shot->GetComponent<RigidBody>();
                    const float out = -(body.m_vel.x * dir.x + body.m_vel.y * dir.y);
                    EXPECT_NEAR(out, body.m_rest * into_wall, 1e-5f * into_wall);
                    EXPECT_EQ(body.m_vel.x * dir.y - body.m_vel.y * dir.x, 0.0f);
                    EXPECT_EQ(body.m_angular_vel, 0.0f);
                    const Vector3D at = shot->GetComponent<Transform>()->m_world_pos;
                    EXPECT_LT((at.x - spot.x) * dir.x + (at.y - spot.y) * dir.y, 0.0f) << "passed through";
                    if (shot->HasComponent<ProjectileBounce>()) {
                        EXPECT_GT(shot->GetComponent<ProjectileBounce>()->m_curr_damage, bounces_before);
                    }
                }
                // Put the shot away and let the bodies settle before the next case.
                shot->SetActive(false);
                Step(5);
            }
        }
        Place(target, Away());
    }
    EXPECT_EQ(CheckWorld().find("not a number"), std::string::npos);
}

TEST_F(ShotsAndWallsTest, PierceShotPassesThroughUnitsButNotWalls) {
    ASSERT_NO_FATAL_FAILURE(LoadWithEveryKind("Level03"));
    GameObject* enemy = nullptr;
    for (GameObject* object : factory->m_objects)
        if (object->HasComponent<Enemy>() && !enemy) enemy = object;
    ASSERT_NE(enemy, nullptr);
    const Vector3D at = enemy->GetComponent<Transform>()->m_world_pos;
    const int health = enemy->GetComponent<Enemy>()->m_health;
    GameObject* shot = Shot("ProjectilePierce");
    // From the west, square through the enemy: the shot is beyond it, still flying east.
    Fire("ProjectilePierce", MakeVector3D(at.x - 150.0f, at.y, 1.0f), MakeVector3D(1, 0, 0));
    bool beyond = false;
    for (int i = 0; i < kStepsPerSecond && !beyond; ++i) {
        Step();
        beyond = shot->GetComponent<Transform>()->m_world_pos.x > at.x + 60.0f &&
                 shot->GetComponent<RigidBody>()->m_vel.x > 0.0f;
    }
    EXPECT_TRUE(beyond);
    EXPECT_TRUE(shot->m_active);
    EXPECT_LT(enemy->GetComponent<Enemy>()->m_health, health);
}

TEST_F(ShotsAndWallsTest, BlastAndSuctionBesideAGlossarySampleLeaveItWhole) {
    ASSERT_NO_FATAL_FAILURE(LoadWithEveryKind("Level03"));
    // The pause glossary's crate sample, switched off in the level's world as
    // shipped, and a crate of the level; both moved beside an open place
    // where a wall box stands for the shots to strike.
    GameObject* sample = nullptr;
    for (GameObject* object : factory->m_objects)
        if (object->HasComponent<EnvironmentDestructible>() && !object->m_active) {
            sample = object;
            break;
        }
    ASSERT_NE(sample, nullptr);
    Range range;
    ASSERT_NO_FATAL_FAILURE(SetUpRange(range));
    GameObject* crate = range.crate;
    const Vector3D spot = range.spot;
    Place(range.wall, spot);
    Place(sample, MakeVector3D(spot.x + 122.0f, spot.y, 1.0f));
    Place(crate, MakeVector3D(spot.x - 122.0f, spot.y, 1.0f));
    const int sample_health = sample->GetComponent<EnvironmentDestructible>()->m_health;
    const int crate_health = crate->GetComponent<EnvironmentDestructible>()->m_health;
    const Vector3D sample_at = MakeVector3D(spot.x + 122.0f, spot.y, 1.0f);
    for (const std::string kind : {"ProjectileExplosion", "ProjectileVacuum"}) {
        SCOPED_TRACE(kind);
        GameObject* shot = Shot(kind);
        Fire(kind, MakeVector3D(spot.x, spot.y + 160.0f, 1.0f), MakeVector3D(0, -1, 0));
        for (int i = 0; i < kStepsPerSecond && shot->m_active; ++i) Step();
        EXPECT_FALSE(shot->m_active) << "the shot never struck the wall";
        Step(10);
        EXPECT_EQ(sample->GetComponent<EnvironmentDestructible>()->m_health, sample_health);
        const Vector3D at = sample->GetComponent<Transform>()->m_world_pos;
        EXPECT_NEAR(at.x, sample_at.x, 1e-3f);
        EXPECT_NEAR(at.y, sample_at.y, 1e-3f);
    }
    EXPECT_EQ(sample->GetComponent<Animation>()->m_loop, "Sheet_Env_DestructibleA");
    // The blast did reach that far: the level's crate on the other side lost health.
    EXPECT_LT(crate->GetComponent<EnvironmentDestructible>()->m_health, crate_health);
}

// A shot that has slowed below a tenth of its launch speed for a second
// retires as at the end of its range (a stall stands for a shot pressed into
// a corner); one fired with no direction never moved, stays active at the
// muzzle and, at rest, holds no turn.
TEST_F(ShotsAndWallsTest, AStalledShotRetiresAfterASecondAndOneNeverLaunchedStaysAtRest) {
    ASSERT_NO_FATAL_FAILURE(LoadWithEveryKind("Level01"));
    const Vector3D spot = OpenSpot(190.0f);
    for (const std::string& kind : kKinds) {
        SCOPED_TRACE(kind);
        GameObject* shot = Shot(kind);
        RigidBody& body = *shot->GetComponent<RigidBody>();
        Fire(kind, spot, MakeVector3D(1, 0, 0));
        Step(8);  // the launch force has acted
        ASSERT_TRUE(shot->m_active);
        body.m_vel = MakeVector3D(0, 0, 0);
        Step(kStepsPerSecond - 5);
        EXPECT_TRUE(shot->m_active);
        Step(10);
        EXPECT_FALSE(shot->m_active);
        EXPECT_EQ(shot->GetComponent<Transform>()->m_local_pos.x, 0.0f) << "retired as at the end of its range";

        Fire(kind, spot, MakeVector3D(0, 0, 0));
        Step(5 * kStepsPerSecond);
        EXPECT_TRUE(shot->m_active);
        EXPECT_TRUE(Controller()->AllBodiesAtRest());
        shot->SetActive(false);
        Step(1);
    }
}

// A weapon far slower than the shipped ones (launched at 5/6 of m_speed 100,
// some 83 units a second) still flies its whole range, bouncing between the
// level's top and bottom walls in an open column.
TEST_F(ShotsAndWallsTest, ASlowWeaponFliesItsRange) {
    ASSERT_NO_FATAL_FAILURE(LoadWithEveryKind("Level01"));
    GameObject* shot = Shot("ProjectileDefault");
    ProjectileDefault& weapon = *shot->GetComponent<ProjectileDefault>();
    weapon.m_speed = 100.0f;
    Fire("ProjectileDefault", MakeVector3D(-450.0f, 0.0f, 1.0f), MakeVector3D(0, 1, 0));
    float flown = 0.0f;
    int steps = 0;
    for (; steps < 60 * kStepsPerSecond && shot->m_active; ++steps) {
        flown = weapon.m_curr_range;
        Step();
    }
    EXPECT_FALSE(shot->m_active) << "still flying after 60 s";
    EXPECT_GE(flown, weapon.m_max_range);
    EXPECT_GT(steps, 25 * kStepsPerSecond) << "no faster than its launch speed allows";
}


// The spent floor follows the weapon's launch, not the speed a shot happens
// to reach: Level03's Player2 fires its pierce with a movable barrier across
// the line of fire just in front of it, on each side. The muzzle lies inside
// the barrier, which takes up the launch, so the shot never flies faster than
// a tenth of its launch speed and crawls out backwards; it must be spent
// within a second or so, and the enemy turn must begin.
TEST_F(ShotsAndWallsTest, APointBlankShotIntoABarrierEndsTheTurnWithinSeconds) {
    ASSERT_NO_FATAL_FAILURE(UseShippedContent());
    struct Side {
        const char* name;
        float x, y;
    };
    const Side sides[] = {{"east", 1, 0}, {"west", -1, 0}, {"north", 0, 1}, {"south", 0, -1}};
    // The barrier's centre from the unit's: its near face 47 units in front
    // of the unit's, the muzzle (90 units out) just short of its middle.
    constexpr float kBarrierDistance = 104.0f;
    for (const Side& side : sides) {
        SCOPED_TRACE(side.name);
        LoadLevel(ReadFile(UnitsFile("Level03")));
        Find("Player1")->GetComponent<Player>()->m_acted = true;
        GameObject* unit = Find("Player2");
        GameController& gc = *Controller();
        for (int i = 0; i < 60 * kStepsPerSecond && !(gc.m_phase == PHASE_PLAYER_MOVES && gc.m_selected_unit == unit &&
                                                       !SelectionCircleGrowing(unit));
             ++i)
            Step();
        ASSERT_EQ(gc.m_selected_unit, unit) << "Player2's action never began";
        const Vector3D at = unit->GetComponent<Transform>()->m_world_pos;
        Transform& barrier = *Find("MovableBarrier3")->GetComponent<Transform>();
        barrier.SetWorldPosition(MakeVector3D(at.x + side.x * kBarrierDistance, at.y + side.y * kBarrierDistance, 1.0f));
        barrier.m_prev_pos = barrier.m_local_pos;
        barrier.m_local_rotate = barrier.m_prev_rotate = side.y != 0.0f ? 90.0f : 0.0f;  // across the line of fire

        GameObject* shot = FirstChildNamed(unit, kWeapon0Projectile);
        ASSERT_TRUE(shot && shot->HasComponent<ProjectilePierce>());
        SetMouseWorld(MakeVector3D(at.x + side.x * 400.0f, at.y + side.y * 400.0f, 1.0f));
        ClearOutput();
        Queue<MouseButton>(0u, true, MakeVector3D(0, 0, 1));
        float fastest = 0.0f;
        int steps = 0;
        for (; steps < 60 * kStepsPerSecond && Output().find("Enemy Turn Begin") == std::string::npos; ++steps) {
            Step();
            if (shot->m_active) fastest = std::max(fastest, Length(shot->GetComponent<RigidBody>()->m_vel));
        }
        // The launch of m_speed 1500 gives 1250 units a second in the open.
        EXPECT_LT(fastest, 125.0f) << "the barrier did not take up the launch";
        EXPECT_LT(steps, 3 * kStepsPerSecond) << "the enemy turn began after " << steps << " steps";
    }
}

// A shot that a black hole sped up beyond its launch speed is still a weapon
// when it flies on slower than a tenth of its fastest but faster than a
// tenth of its launch speed (the bounces that slow it are stood for by a
// slower velocity, set in an open place once the hole is switched off).
TEST_F(ShotsAndWallsTest, AShotSpedUpByAHoleIsNotSpentAboveATenthOfItsLaunchSpeed) {
    ASSERT_NO_FATAL_FAILURE(LoadWithEveryKind("Level03"));
    const Vector3D open = OpenSpot(200.0f);
    GameObject* shot = Shot("ProjectileDefault");
    RigidBody& body = *shot->GetComponent<RigidBody>();
    // The launch speed in the open, once the launch has ended.
    Fire("ProjectileDefault", open, MakeVector3D(1, 0, 0));
    Step(8);
    const float launch = Length(body.m_vel);
    shot->SetActive(false);
    Step(2);

    // Past the hole, inside its pull but clear of its mouth.
    GameObject* hole = Find("EnvBlackhole1");
    ASSERT_NE(hole, nullptr);
    const Vector3D centre = hole->GetComponent<Transform>()->m_world_pos;
    Fire("ProjectileDefault", MakeVector3D(centre.x - 220.0f, centre.y - 80.0f, 1.0f), MakeVector3D(1, 0, 0));
    float fastest = 0.0f;
    for (int i = 0; i < kStepsPerSecond / 2; ++i) {
        Step();
        fastest = std::max(fastest, Length(body.m_vel));
    }
    ASSERT_TRUE(shot->m_active) << "the shot fell into the hole";
    ASSERT_GT(fastest, 1.5f * launch) << "the hole did not speed the shot up";

    hole->SetActive(false);
    Place(shot, open);
    const float slow = 0.12f * launch;  // below a tenth of its fastest
    body.m_vel = MakeVector3D(slow, 0.0f, 0.0f);
    Step(3 * kStepsPerSecond / 2);
    EXPECT_TRUE(shot->m_active) << "retired while flying at " << slow << " units a second";
    EXPECT_NEAR(Length(body.m_vel), slow, 1e-3f) << "the shot met something on its way";
}

class ShotStressTest : public ShotsAndWallsTest, public ::testing::WithParamInterface<std::string> {
protected:
    // Fires kind from from along angle and steps until the shot ends: a
    // failure text when a body leaves the world, a position turns into a
    // NaN or the shot still flies after 30 s; its life in steps and its
    // fastest speed go to life and fastest.
    std::string FireAndFollow(const std::string& kind, const Vector3D& from, float angle, int& life, float& fastest) {
        constexpr int kLifeSteps = 30 * kStepsPerSecond;
        GameObject* shot = Shot(kind);
        Fire(kind, from, MakeVector3D(std::cos(angle), std::sin(angle), 0.0f));
        life = 0;
        std::string fault;
        while (shot->m_active && life < kLifeSteps && fault.empty()) {
            Step();
            ++life;
            const Vector3D v = shot->GetComponent<RigidBody>()->m_vel;
            if (shot->m_active) fastest = std::max(fastest, std::sqrt(v.x * v.x + v.y * v.y));
            fault = CheckWorld();
        }
        if (fault.empty() && shot->m_active) fault = "still flies after 30 s";
        if (fault.empty()) return "";
        return kind + " shot from (" + std::to_string(from.x) + ", " + std::to_string(from.y) + ") at angle " +
               std::to_string(angle) + ": " + fault;
    }
};

// Every kind fired many times from random open places at random angles in
// each shipped level, and in a level with a black hole many more times from
// around the hole, whose pull speeds shots up most: every shot ends within
// 30 s of game time, no position turns into a NaN and no body leaves the
// world (a shot that the hole speeds into a wall must not pass it).
TEST_P(ShotStressTest, NoShotOutlivesThirtySecondsOrLeavesTheWorld) {
    constexpr int kShotsPerKind = 12;
    constexpr int kShotsPerKindNearAHole = 40;
    const std::string level = GetParam();
    ASSERT_NO_FATAL_FAILURE(LoadWithEveryKind(level));
    std::mt19937 random(1043u + static_cast<unsigned>(level.back()));
    std::uniform_real_distribution<float> xs(-kWorldHalfWidth + 40.0f, kWorldHalfWidth - 40.0f);
    std::uniform_real_distribution<float> ys(-kWorldHalfHeight + 40.0f, kWorldHalfHeight - 40.0f);
    std::uniform_real_distribution<float> angles(0.0f, 6.2831853f);
    int fired = 0, longest = 0, life = 0;
    float fastest = 0.0f;
    for (int n = 0; n < kShotsPerKind; ++n) {
        for (const std::string& kind : kKinds) {
            Vector3D from = MakeVector3D(0.0f, 0.0f, 1.0f);
            do from = MakeVector3D(xs(random), ys(random), 1.0f);
            while (Blocked(from, 30.0f));
            ASSERT_EQ(FireAndFollow(kind, from, angles(random), life, fastest), "") << "shot " << n;
            ++fired;
            longest = std::max(longest, life);
        }
    }
    // Around each black hole: from 70 to 220 units off its centre (inside
    // its pull, outside its mouth), in every direction.
    std::uniform_real_distribution<float> reach(70.0f, 220.0f);
    int near_holes = 0;
    float fastest_near_holes = 0.0f;
    for (GameObject* hole : factory->m_objects) {
        if (!hole->m_active || !hole->HasComponent<EnvironmentBlackhole>()) continue;
        const Vector3D centre = hole->GetComponent<Transform>()->m_world_pos;
        for (int n = 0; n < kShotsPerKindNearAHole; ++n) {
            for (const std::string& kind : kKinds) {
                Vector3D from = centre;
                do {
                    const float a = angles(random), d = reach(random);
                    from = MakeVector3D(centre.x + d * std::cos(a), centre.y + d * std::sin(a), 1.0f);
                } while (Blocked(from, 30.0f));
                ASSERT_EQ(FireAndFollow(kind, from, angles(random), life, fastest_near_holes), "")
                    << "near the hole, shot " << n;
                ++near_holes;
                longest = std::max(longest, life);
            }
        }
    }
    if (level == "Level03") { EXPECT_GT(near_holes, 0) << "Level03 has a black hole"; }
    // A wall is one tile thick (the map merges its tiles into boxes one tile
    // across, and stacked boxes stop no more than one): a shot that steps
    // deeper into it than half the tile plus half its own width (26 at the
    // least) is pushed out of its far side. The hole must speed no shot up
    // that far, with room to spare.
    constexpr float kDeepestStep = (60.0f + 26.0f) / 2.0f;
    EXPECT_LT(std::max(fastest, fastest_near_holes) / kStepsPerSecond, 0.9f * kDeepestStep);
    RecordProperty("shots", fired + near_holes);
    RecordProperty("longest_life_steps", longest);
    std::fprintf(stderr, "%s: %d shots, %d near a hole; fastest %.0f units/s, near a hole %.0f\n", level.c_str(),
                 fired, near_holes, fastest, fastest_near_holes);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, ShotStressTest, ::testing::ValuesIn(kLevels));

}  // namespace
}  // namespace VelkTest
