// What player units and enemies do each step on a headless level: the hit
// flash, the one-step death, the spawn wait, the health bar, enemy turning,
// the boss's second phase with its fade-in and the boss's death sequence.
// The units under test sit below a plain "Squad" object under the level's
// controller: they find the controller through their ancestors, while the
// turn machine, which drives only the controller's own children, leaves them
// alone (the level itself is over at once, having no units of its own).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "audio/audiosource.h"
#include "game/units/enemy.h"
#include "game/units/enemyupdate.h"
#include "game/level/gamecontroller.h"
#include "game/units/player.h"
#include "game/units/unitsteps.h"
#include "gamefixture.h"
#include "graphics/particlesystem.h"
#include "graphics/rendercomponents.h"
#include "physics/colliderholder.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

constexpr float kDt = 1.0f / 60.0f;
// The float just below -3.
const float kHairBeyond3 = std::nextafter(-3.0f, -4.0f);

// Keeps the shared death-flicker counter for the test and restores it.
struct FlickerCounterGuard {
    FlickerCounterGuard() : saved(g_death_flash_counter) { g_death_flash_counter = 0; }
    ~FlickerCounterGuard() { g_death_flash_counter = saved; }
    std::int32_t saved;
};

// The children the update works on, with scales that show the death's changes.
std::vector<ObjectBuilder> DisplayChildren() {
    return {
        ObjectRecord("Weapon0Barrel", {"Transform", "Render"}),
        ObjectRecord("Weapon1Barrel", {"Transform", "Render"}),
        ObjectRecord("electricvfx", {"Transform", "Render"},
                     R"("Transform": {"m_scale": [9.0, 9.0, 9.0]}, "Render": {"m_visible": false})"),
        ObjectRecord("WeaponText", {"Transform", "Render"}, R"("Transform": {"m_scale": [6.0, 6.0, 6.0]})"),
        ObjectRecord("ui_selected", {"Transform", "Render"}),
        ObjectRecord("hp_font", {"Transform", "Font"}, R"("Font": {"m_text": "?"})"),
        // A full bar 100 wide centred on x 0: its left edge is at -50.
        ObjectRecord("ui_hp_frame_filled", {"Transform"},
                     R"("Transform": {"m_pos": [0.0, 30.0, 1.0], "m_scale": [100.0, 10.0, 1.0],
                                      "m_world_scale": [100.0, 10.0, 1.0]})"),
        ObjectRecord("ui_hp_frame", {"Transform"}, R"("Transform": {"m_scale": [90.0, 9.0, 3.0]})"),
        ObjectRecord("ui_hp_frame_empty", {"Transform"}, R"("Transform": {"m_scale": [90.0, 9.0, 3.0]})"),
        ObjectRecord("Hits", {"Transform"}, "",
                     {ObjectRecord("bullet_hit", {"Transform"}, R"("Transform": {"m_scale": [3.0, 3.0, 3.0]})")}),
    };
}

// A unit of type "Player" or "Enemy" at x with the given members, children
// and extra components (each with its members); scale 1, at rest, no drag on
// its spin.
ObjectBuilder UnitRecord(const std::string& name, const std::string& type, Json::Members member, float x,
                         std::vector<ObjectBuilder> children, const Json::Members& extra = {}, int spawn_frames = 0) {
    std::vector<std::string> extra_components;
    for (const auto& component : extra) extra_components.push_back(component.first);
    ObjectBuilder unit = UnitObject(name, type, std::move(member), x, 1.0f, extra_components);
    unit.Set("Animation", "m_spawn_frames", spawn_frames);
    for (const auto& component : extra) unit.Member(component.first, component.second);
    return unit.Children(std::move(children));
}

Json::Members PlayerMember(int health, int max_health) {
    return {{"m_health", health}, {"m_max_health", max_health}, {"m_alive", true}, {"m_selected_first_weapon", true}};
}

Json::Members EnemyMember(int health, int max_health, bool boss = false) {
    return {{"m_health", health},
            {"m_max_health", max_health},
            {"m_alive", true},
            {"m_selected_first_weapon", true},
            {"m_boss", boss},
            {"m_waypoints", Json::List({})},
            {"m_move_speed", 1000.0f},
            {"m_move_limit", 0.001f},
            {"m_snap_range", 10.0f}};
}

// The boss's own children: both shields, the eleven death explosions.
std::vector<ObjectBuilder> BossChildren() {
    std::vector<ObjectBuilder> children = DisplayChildren();
    children.push_back(ObjectRecord("ShieldPhase1", {"Transform", "Render"}));
    children.push_back(ObjectRecord("ShieldPhase2", {"Transform", "Render"}));
    for (const char* name : kDeathExplosionNames)
        children.push_back(ObjectRecord(name, {"Transform", "Render", "StateC", "AudioSource"},
                                        R"("StateC": {"m_state": "default"},
                                           "AudioSource": {"sounds": [], "loop": [], "is_3D": [], "start_play": [],
                                                           "volume": [], "sound_type": []})"));
    return children;
}

class UnitUpdateTest : public GameFixture {
protected:
    // A level whose controller holds a camera, the boss's death field
    // (switched off, transparent), a "Squad" with the units, and extras.
    void LoadUnits(const std::vector<ObjectBuilder>& units, const std::vector<ObjectBuilder>& extras = {}) {
        std::vector<ObjectBuilder> children = {
            ObjectRecord("Camera", {"Transform", "Camera"}),
            ObjectRecord("DeathField", {"Transform", "Render"}, R"("Render": {"m_colour": [1.0, 1.0, 1.0, 0.0]})", {},
                         false),
            ObjectRecord("Squad", {"Transform"}, "", units),
        };
        children.insert(children.end(), extras.begin(), extras.end());
        LoadLevel(ObjectsFile({ObjectRecord(
            "Level", {"Transform", "AudioSource", "GameController"},
            R"("AudioSource": {"sounds": [], "loop": [], "is_3D": [], "start_play": [], "volume": [], "sound_type": []},
               "GameController": {"m_level_map": ""})",
            children)}));
    }
    // Steps until every unit has played its spawn strip.
    void SettleSpawn() { Step(5); }

    // The named child of the first live object named unit.
    GameObject* Child(const std::string& unit, const std::string& name) const {
        for (GameObject* child : Find(unit)->m_children)
            if (child->m_name == name) return child;
        ADD_FAILURE() << unit << " has no child " << name;
        return nullptr;
    }
    template <typename T>
    T* ChildGet(const std::string& unit, const std::string& name) const {
        return Child(unit, name)->GetComponent<T>();
    }
    // Play requests of entry from the object named object in the last step.
    int RequestsThisStep(const std::string& object, const std::string& entry) const {
        int n = 0;
        for (const SoundRequest& r : requests) n += (r.step == steps && r.play && r.object == object && r.entry == entry);
        return n;
    }
    // Play (or stop) requests of entry from the object named object so far.
    int RequestsFrom(const std::string& object, const std::string& entry, bool play = true) const {
        int n = 0;
        for (const SoundRequest& r : requests) n += (r.play == play && r.object == object && r.entry == entry);
        return n;
    }
    int StopRequestsFrom(const std::string& object, const std::string& entry) const {
        return RequestsFrom(object, entry, false);
    }
};

void Flash(GameObject* unit) {
    unit->GetComponent<Render>()->m_colour = {100000.0f, 100000.0f, 100000.0f, 0.5f};
    for (GameObject* child : unit->m_children)
        if (child->m_name == "Weapon0Barrel" || child->m_name == "Weapon1Barrel")
            child->GetComponent<Render>()->m_colour = {100000.0f, 100000.0f, 100000.0f, 1.0f};
}

// A hit flash shows for six updates and ends in the seventh, alpha kept and
// barrels included; the unit that was not hit stays white with a timer of 0.
TEST_F(UnitUpdateTest, HitFlashEndsInTheSeventhUpdate) {
    LoadUnits({UnitRecord("P", "Player", PlayerMember(3, 3), -300.0f, DisplayChildren()),
               UnitRecord("E", "Enemy", EnemyMember(3, 3), 300.0f, DisplayChildren()),
               UnitRecord("Calm", "Player", PlayerMember(3, 3), 0.0f, DisplayChildren())});
    SettleSpawn();
    for (const char* name : {"P", "E"}) {
        SCOPED_TRACE(name);
        Flash(Find(name));
    }
    Step(6);
    for (const char* name : {"P", "E"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Get<Render>(name)->m_colour[0], 100000.0f);
        EXPECT_EQ(ChildGet<Render>(name, "Weapon1Barrel")->m_colour[2], 100000.0f);
    }
    Step();
    for (const char* name : {"P", "E"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Get<Render>(name)->m_colour, (std::vector<float>{1.0f, 1.0f, 1.0f, 0.5f}));
        EXPECT_EQ(ChildGet<Render>(name, "Weapon0Barrel")->m_colour, (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
        EXPECT_EQ(ChildGet<Render>(name, "Weapon1Barrel")->m_colour, (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    }
    EXPECT_EQ(Get<Player>("P")->m_flash_timer, 0.0f);
    EXPECT_EQ(Get<Enemy>("E")->m_flash_timer, 0.0f);
    EXPECT_EQ(Get<Render>("Calm")->m_colour, (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(Get<Player>("Calm")->m_flash_timer, 0.0f);
}

// A player unit and an ordinary enemy at 0 health die in one step with every
// effect, and nothing of it repeats; the enemy's death switches the boss's
// death field off.
TEST_F(UnitUpdateTest, DeathRunsOnceInOneStep) {
    LoadUnits({UnitRecord("P", "Player", PlayerMember(3, 3), -300.0f, DisplayChildren()),
               UnitRecord("E", "Enemy", EnemyMember(3, 3), 300.0f, DisplayChildren())});
    SettleSpawn();
    Find("DeathField")->SetActive(true);
    Flash(Find("P"));
    Get<Player>("P")->m_health = 0;
    Get<Enemy>("E")->m_health = -4;
    Step();

    for (const char* name : {"P", "E"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Get<StateC>(name)->m_state, "death");
        EXPECT_FALSE(Get<ColliderHolder>(name)->m_active);
        EXPECT_EQ(Get<Transform>(name)->m_local_scale.x, 3.0f);
        EXPECT_EQ(Get<Transform>(name)->m_local_scale.z, 3.0f);
        EXPECT_FLOAT_EQ(ChildGet<Transform>(name, "electricvfx")->m_local_scale.y, 9.0f * 0.33f);
        EXPECT_FLOAT_EQ(ChildGet<Transform>(name, "WeaponText")->m_local_scale.x, 6.0f * 0.33f);
        EXPECT_FLOAT_EQ(Child(name, "Hits")->m_children[0]->GetComponent<Transform>()->m_local_scale.z, 3.0f * 0.33f);
        EXPECT_FALSE(ChildGet<Render>(name, "Weapon0Barrel")->m_visible);
        EXPECT_FALSE(ChildGet<Render>(name, "Weapon1Barrel")->m_visible);
        EXPECT_FALSE(ChildGet<Render>(name, "ui_selected")->m_visible);
        EXPECT_EQ(ChildGet<Font>(name, "hp_font")->m_text, "");
        EXPECT_EQ(ChildGet<Transform>(name, "ui_hp_frame_filled")->m_local_scale.x, 0.0f);
        EXPECT_FLOAT_EQ(ChildGet<Transform>(name, "ui_hp_frame")->m_local_scale.x, 30.0f);
        EXPECT_FLOAT_EQ(ChildGet<Transform>(name, "ui_hp_frame_empty")->m_local_scale.z, 1.0f);
        EXPECT_EQ(RequestsFrom(name, "unit_death.ogg"), 1);
    }
    EXPECT_EQ(Get<Render>("P")->m_colour[0], 1.0f);  // the flash ends with the unit
    EXPECT_FALSE(Get<Player>("P")->m_alive);
    EXPECT_FALSE(Get<Enemy>("E")->m_alive);
    EXPECT_FALSE(Find("DeathField")->m_active);

    Step(20);
    for (const char* name : {"P", "E"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Get<Transform>(name)->m_local_scale.x, 3.0f);
        EXPECT_FLOAT_EQ(ChildGet<Transform>(name, "ui_hp_frame")->m_local_scale.x, 30.0f);
        EXPECT_EQ(RequestsFrom(name, "unit_death.ogg"), 1);
    }
}

// A unit at 0 health keeps living, barrels hidden, while it spawns, and dies
// in the first step after its spawn strip has ended.
TEST_F(UnitUpdateTest, HealthZeroWhileSpawningDiesAfterTheSpawn) {
    LoadUnits({UnitRecord("P", "Player", PlayerMember(0, 3), 0.0f, DisplayChildren(), {}, 6)});
    int spawn_steps = 0;
    while (Get<StateC>("P")->m_state == "spawn" && spawn_steps < 100) {
        EXPECT_TRUE(Get<Player>("P")->m_alive);
        EXPECT_FALSE(ChildGet<Render>("P", "Weapon0Barrel")->m_visible);
        EXPECT_FALSE(ChildGet<Render>("P", "Weapon1Barrel")->m_visible);
        Step();
        ++spawn_steps;
    }
    EXPECT_GT(spawn_steps, 10);  // six frames of 0.05 s
    EXPECT_TRUE(Get<Player>("P")->m_alive);  // the strip ended after the unit's update
    Step();
    EXPECT_FALSE(Get<Player>("P")->m_alive);
    EXPECT_EQ(Get<StateC>("P")->m_state, "death");
}

// A pierce shot's muzzle effect starts 0.2 s after the shot (the twelfth
// update that sees the shot, the shot's own step first), once.
TEST_F(UnitUpdateTest, PierceEffectFollowsTheShotOnce) {
    std::vector<ObjectBuilder> children = DisplayChildren();
    children.push_back(ObjectRecord("pierce_fire", {"Transform", "Render", "StateC", "Animation"},
                                    R"("Render": {"m_visible": false}, "StateC": {"m_state": "default"},
                                       "Animation": {"m_once": "pierce", "m_once_frames": 4, "m_time_per_frame": 0.05})"));
    LoadUnits({UnitRecord("P", "Player", PlayerMember(3, 3), 0.0f, children)});
    SettleSpawn();
    Get<Player>("P")->m_pierce_fired = true;
    Step(11);
    EXPECT_EQ(ChildGet<StateC>("P", "pierce_fire")->m_state, "default");
    EXPECT_TRUE(Get<Player>("P")->m_pierce_fired);
    Step();
    EXPECT_EQ(ChildGet<StateC>("P", "pierce_fire")->m_state, "once");
    EXPECT_TRUE(ChildGet<Render>("P", "pierce_fire")->m_visible);
    EXPECT_FALSE(Get<Player>("P")->m_pierce_fired);
    EXPECT_EQ(Get<Player>("P")->m_pierce_fire_timer, 0.0f);
    Step(30);  // the strip has played out and nothing starts it again
    EXPECT_EQ(ChildGet<StateC>("P", "pierce_fire")->m_state, "default");
}

// The shown fraction of the health bar, safe for a maximum of 0.
TEST(HealthBarFractionTest, FractionOfMaximumNeverNegativeNorNaN) {
    struct Case {
        int health, max_health;
        float fraction;
    };
    for (const Case& c : {Case{3, 4, 0.75f}, Case{0, 4, 0.0f}, Case{-1, 4, 0.0f}, Case{5, 4, 1.25f},
                          Case{1, 0, 0.0f}, Case{0, 0, 0.0f}, Case{3, -2, 0.0f}}) {
        SCOPED_TRACE(std::to_string(c.health) + "/" + std::to_string(c.max_health));
        EXPECT_EQ(HealthBarFraction(c.health, c.max_health), c.fraction);
    }
}

// Living units show their health on the bar, shrunk toward its left edge
// (full width 100, left edge -50), and in "hp_font"; the smoke runs only
// below full health.
TEST_F(UnitUpdateTest, HealthBarAndSmokeFollowHealth) {
    struct Case {
        const char* name;
        int health, max_health;
        float width, x;
        bool smoke;
    };
    const std::vector<Case> cases = {{"Hurt", 3, 4, 75.0f, -12.5f, true},
                                     {"Full", 4, 4, 100.0f, 0.0f, false},
                                     {"Over", 5, 4, 125.0f, 12.5f, false},
                                     {"NoMax", 1, 0, 0.0f, -50.0f, false}};
    std::vector<ObjectBuilder> units;
    float x = -600.0f;
    for (const Case& c : cases) {
        std::vector<ObjectBuilder> children = DisplayChildren();
        children.push_back(ObjectRecord("unit_damaged", {"Transform", "ParticleSystemC"}));
        units.push_back(UnitRecord(c.name, "Player", PlayerMember(c.health, c.max_health), x, children));
        x += 400.0f;
    }
    LoadUnits(units);
    SettleSpawn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Transform* bar = ChildGet<Transform>(c.name, "ui_hp_frame_filled");
        EXPECT_FLOAT_EQ(bar->m_world_scale.x, c.width);
        EXPECT_FLOAT_EQ(bar->m_local_scale.x, c.width);  // full local scale 100 as well
        EXPECT_FLOAT_EQ(bar->m_local_pos.x, c.x);
        EXPECT_EQ(ChildGet<Font>(c.name, "hp_font")->m_text, std::to_string(c.health));
        const ParticleSystemC* smoke = ChildGet<ParticleSystemC>(c.name, "unit_damaged");
        EXPECT_EQ(smoke->m_playing, c.smoke);
    }
}

class EnemyTurnTest : public UnitUpdateTest {
protected:
    // Starts a turn of enemy name from rotation to aim, as the aim phase does.
    void StartTurn(const std::string& name, float rotation, float aim) {
        Get<Transform>(name)->m_local_rotate = rotation;
        Get<Enemy>(name)->m_aim_angle = aim;
        Get<Enemy>(name)->m_turning = true;
    }
    // Steps until the turn of name ends (at most limit steps); checks the
    // spin and the controller's turning sound in every step of the turn.
    int TurnToEnd(const std::string& name, float speed, int limit = 400) {
        int turn_steps = 0;
        while (turn_steps < limit) {
            Step();
            if (!Get<Enemy>(name)->m_turning) break;
            ++turn_steps;
            EXPECT_EQ(std::fabs(Get<RigidBody>(name)->m_angular_vel), speed) << "step " << turn_steps;
            EXPECT_EQ(RequestsThisStep("Level", "tank_move.ogg"), 1) << "step " << turn_steps;
        }
        return turn_steps;
    }
};

// Turning toward an aim: the direction, the speed (the boss turns slower),
// the aim from 0 to 90 taken a full turn lower, the snap onto the aim at the
// end, and termination where a step is as wide as the tolerance window.
TEST_F(EnemyTurnTest, TurnsTowardTheAimAndSnapsOntoIt) {
    struct Case {
        const char* label;
        bool boss;
        float rotation, aim, final_aim;
        float speed;
        int min_steps, max_steps;
    };
    const std::vector<Case> cases = {
        {"0 to 30 turns down to -330", false, 0.0f, 30.0f, -330.0f, 360.0f, 53, 55},
        {"within the tolerance at once", false, -102.5f, -100.0f, -100.0f, 360.0f, 0, 0},
        {"upward toward a higher aim", false, -200.0f, -20.0f, -20.0f, 360.0f, 28, 30},
        {"the boss at 100 per second", true, 0.0f, -50.0f, -50.0f, 100.0f, 27, 29},
        // The window's edges on multiples of 6 degrees, a step 6 degrees wide:
        // checked against the window alone, the rotation would jump from
        // edge to edge for ever.
        {"aim a hair beyond -3, from 0", false, 0.0f, kHairBeyond3, kHairBeyond3, 360.0f, 0, 0},
        {"aim a hair beyond -3, from 60", false, 60.0f, kHairBeyond3, kHairBeyond3, 360.0f, 9, 10},
    };
    std::vector<ObjectBuilder> units;
    for (std::size_t i = 0; i < cases.size(); ++i)
        units.push_back(UnitRecord("E" + std::to_string(i), "Enemy", EnemyMember(3, 3, cases[i].boss),
                                   -900.0f + 300.0f * static_cast<float>(i), DisplayChildren()));
    LoadUnits(units);
    SettleSpawn();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        const std::string name = "E" + std::to_string(i);
        StartTurn(name, c.rotation, c.aim);
        const int turn_steps = TurnToEnd(name, c.speed);
        EXPECT_GE(turn_steps, c.min_steps);
        EXPECT_LE(turn_steps, c.max_steps);
        EXPECT_FALSE(Get<Enemy>(name)->m_turning);
        EXPECT_EQ(Get<Enemy>(name)->m_aim_angle, c.final_aim);
        EXPECT_EQ(Get<RigidBody>(name)->m_angular_vel, 0.0f);
        Step();  // the physics step after the snap leaves the rotation on the aim
        EXPECT_EQ(Get<Transform>(name)->m_local_rotate, c.final_aim);
    }
}

// An enemy that dies while turning stops spinning and ends its turn, so the
// bodies come to rest; it keeps the heading it had reached, the boss for the
// whole of its death sequence as well.
TEST_F(EnemyTurnTest, DeathWhileTurningStopsTheUnitOnItsHeading) {
    LoadUnits({UnitRecord("E", "Enemy", EnemyMember(3, 3), -300.0f, DisplayChildren()),
               UnitRecord("Boss", "Enemy", EnemyMember(20, 20, true), 300.0f, BossChildren())});
    SettleSpawn();
    for (const char* name : {"E", "Boss"}) StartTurn(name, 0.0f, -180.0f);
    Step(3);
    ASSERT_TRUE(Get<Enemy>("E")->m_turning);
    ASSERT_FALSE(Controller()->AllBodiesAtRest());
    Get<Enemy>("E")->m_health = 0;
    Get<Enemy>("Boss")->m_health = 0;
    std::map<std::string, float> heading;
    for (const char* name : {"E", "Boss"}) {
        heading[name] = Get<Transform>(name)->m_local_rotate;
        ASSERT_LT(heading[name], -1.0f) << name;  // well into the turn
    }
    Step();
    for (const char* name : {"E", "Boss"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Get<Enemy>(name)->m_turning);
        EXPECT_EQ(Get<RigidBody>(name)->m_angular_vel, 0.0f);
        EXPECT_EQ(Get<RigidBody>(name)->m_angular_accel, 0.0f);
        EXPECT_FLOAT_EQ(Get<Transform>(name)->m_local_rotate, heading[name]);
    }
    EXPECT_FALSE(Get<Enemy>("E")->m_alive);
    EXPECT_TRUE(Get<Enemy>("Boss")->m_death_started);
    EXPECT_TRUE(Controller()->AllBodiesAtRest());
    Step(120);  // two of the boss's five seconds of dying
    EXPECT_TRUE(Get<Enemy>("Boss")->m_alive);
    for (const char* name : {"E", "Boss"}) EXPECT_FLOAT_EQ(Get<Transform>(name)->m_local_rotate, heading[name]) << name;
}

// The boss enters its second phase at half its maximum (integer half) once
// every body rests: second weapon, second shield and the death field on.
TEST_F(UnitUpdateTest, BossSecondPhaseStartsAtHalfHealthWhenAllRests) {
    struct Case {
        const char* name;
        int health, max_health;
        bool phase2;
    };
    const std::vector<Case> cases = {{"B10of20", 10, 20, true}, {"B11of20", 11, 20, false}, {"B7of15", 7, 15, true}};
    std::vector<ObjectBuilder> units;
    float x = -600.0f;
    for (const Case& c : cases) {
        units.push_back(UnitRecord(c.name, "Enemy", EnemyMember(c.health, c.max_health, true), x, BossChildren()));
        x += 600.0f;
    }
    LoadUnits(units, {ObjectRecord("Rock", {"Transform", "RigidBody"},
                                   R"("Transform": {"m_pos": [0.0, 900.0, 1.0]}, "RigidBody": {"m_vel": [5.0, 0.0, 0.0]})")});
    SettleSpawn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Get<Enemy>(c.name)->m_boss_phase2);  // the rock still moves
        EXPECT_FALSE(Child(c.name, "ShieldPhase2")->m_active);
    }
    EXPECT_FALSE(Find("DeathField")->m_active);

    Get<RigidBody>("Rock")->m_vel = MakeVector3D(0.0f, 0.0f, 0.0f);
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Enemy* boss = Get<Enemy>(c.name);
        EXPECT_EQ(boss->m_boss_phase2, c.phase2);
        EXPECT_EQ(boss->m_phase2_fading, c.phase2);
        EXPECT_EQ(boss->m_selected_first_weapon, !c.phase2);
        EXPECT_EQ(Child(c.name, "ShieldPhase2")->m_active, c.phase2);
        EXPECT_EQ(ChildGet<Render>(c.name, "Weapon1Barrel")->m_visible, c.phase2);
        EXPECT_EQ(ChildGet<Render>(c.name, "Weapon0Barrel")->m_visible, !c.phase2);
    }
    EXPECT_TRUE(Find("DeathField")->m_active);
}

// The second phase's field and shield fade in from alpha 0 over half a
// second; the step after they are full marks the fade done.
TEST_F(UnitUpdateTest, BossSecondPhaseFadesInOverHalfASecond) {
    LoadUnits({UnitRecord("Boss", "Enemy", EnemyMember(10, 20, true), 0.0f, BossChildren())});
    int step = 0;
    while (!Get<Enemy>("Boss")->m_boss_phase2 && step < 20) {
        Step();
        ++step;
    }
    ASSERT_TRUE(Get<Enemy>("Boss")->m_phase2_fading);
    const std::vector<float>& field = Get<Render>("DeathField")->m_colour;
    const std::vector<float>& shield = ChildGet<Render>("Boss", "ShieldPhase2")->m_colour;
    EXPECT_FLOAT_EQ(field[3], 2.0f * kDt);  // the fade starts in the step the phase begins
    EXPECT_FLOAT_EQ(shield[3], 2.0f * kDt);

    int fade_steps = 1;
    while (field[3] < 1.0f && fade_steps < 100) {
        EXPECT_FALSE(Get<Enemy>("Boss")->m_phase2_faded);
        Step();
        ++fade_steps;
    }
    EXPECT_GE(fade_steps, 29);
    EXPECT_LE(fade_steps, 31);  // half a second
    EXPECT_GE(shield[3], 1.0f);
    EXPECT_FALSE(Get<Enemy>("Boss")->m_phase2_faded);
    Step();
    EXPECT_TRUE(Get<Enemy>("Boss")->m_phase2_faded);
    EXPECT_EQ(field[3], 1.0f);
    EXPECT_EQ(shield[3], 1.0f);
}

// The boss's death: explosion n starts 0.3 n seconds in, each requesting its
// sound once; the boss flickers white every fifth step while its light
// rises; at 5.0 s every explosion stops and switches off; one step later
// the boss grows, plays "death" and is dead.
TEST_F(UnitUpdateTest, BossDeathSequenceRunsFiveSecondsThenTheBossDies) {
    FlickerCounterGuard counter;
    LoadUnits({UnitRecord("Boss", "Enemy", EnemyMember(20, 20, true), 0.0f, BossChildren(),
                          {{"Light", Json::Object({{"m_diffuseStr", 1.0f}})}})});
    SettleSpawn();
    for (const char* name : kDeathExplosionNames) EXPECT_FALSE(Child("Boss", name)->m_active);
    Find("DeathField")->SetActive(true);

    Enemy* boss = Get<Enemy>("Boss");
    boss->m_health = 0;
    std::vector<float> started_at(11, -1.0f);
    std::vector<bool> flashed;
    int death_steps = 0;
    while (!boss->m_death_sequence_done && death_steps < 400) {
        Step();
        ++death_steps;
        EXPECT_TRUE(boss->m_alive);
        EXPECT_TRUE(boss->m_death_started);
        flashed.push_back(Get<Render>("Boss")->m_colour[0] == 100000.0f);
        for (int n = 0; n < 11; ++n)
            if (started_at[n] < 0.0f && ChildGet<StateC>("Boss", kDeathExplosionNames[n])->m_state == "loop")
                started_at[n] = boss->m_death_timer;
    }
    // Done in the step whose timer reaches 5 s.
    EXPECT_GE(boss->m_death_timer, 5.0f);
    EXPECT_LT(boss->m_death_timer - kDt, 5.0f);
    EXPECT_EQ(started_at[0], kDt);
    for (int n = 1; n < 11; ++n) {
        SCOPED_TRACE(kDeathExplosionNames[n]);
        // The first step whose timer has reached 0.3 n.
        EXPECT_GE(started_at[n], 0.3f * static_cast<float>(n));
        EXPECT_LT(started_at[n] - kDt, 0.3f * static_cast<float>(n));
    }
    for (const char* name : kDeathExplosionNames) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Child("Boss", name)->m_active);
        EXPECT_EQ(RequestsFrom(name, "unit_death.ogg"), 1);
        EXPECT_GE(StopRequestsFrom(name, "unit_death.ogg"), 1);
    }
    for (std::size_t i = 0; i < flashed.size(); ++i) EXPECT_EQ(flashed[i], i % 5 == 0) << "death step " << i + 1;
    EXPECT_NEAR(Get<Light>("Boss")->m_diffuseStr, 1.0f + 100.0f * boss->m_death_timer, 1e-2f);
    EXPECT_FALSE(Get<ColliderHolder>("Boss")->m_active);
    EXPECT_FALSE(Find("DeathField")->m_active);
    EXPECT_FALSE(ChildGet<Render>("Boss", "ShieldPhase1")->m_visible);
    EXPECT_EQ(ChildGet<Transform>("Boss", "ui_hp_frame_filled")->m_local_scale.x, 0.0f);
    EXPECT_TRUE(boss->m_alive);
    EXPECT_EQ(Get<Transform>("Boss")->m_local_scale.x, 1.0f);
    EXPECT_EQ(RequestsFrom("Boss", "unit_death.ogg"), 0);

    Step();
    EXPECT_FALSE(boss->m_alive);
    EXPECT_EQ(Get<StateC>("Boss")->m_state, "death");
    EXPECT_EQ(Get<Transform>("Boss")->m_local_scale.x, 3.0f);
    EXPECT_EQ(Get<Render>("Boss")->m_colour[0], 1.0f);
    EXPECT_EQ(RequestsFrom("Boss", "unit_death.ogg"), 1);
    Step(10);
    EXPECT_EQ(Get<Transform>("Boss")->m_local_scale.x, 3.0f);
    EXPECT_EQ(RequestsFrom("Boss", "unit_death.ogg"), 1);
}

}  // namespace
}  // namespace VelkTest
