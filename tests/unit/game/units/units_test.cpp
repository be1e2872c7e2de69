// The unit records: their objects-file form, their editor properties, and
// what their first update sets up on the unit object and its children.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rttr/type>

#include <string>
#include <vector>

#include "audio/audiosource.h"
#include "core/jsonserializer.h"
#include "game/units/enemy.h"
#include "game/units/player.h"
#include "gamefixture.h"
#include "graphics/particlesystem.h"
#include "graphics/rendercomponents.h"
#include "physics/transform.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

// Serialize writes only members, so the helper wraps it in an object to get a whole JSON text. The
// opened file name is never read back; the text is taken from Text().
template <typename T>
std::string Written(T& component) {
    JsonSerializer s;
    s.Open("unused.json");
    s.Writer().StartObject();
    component.Serialize(s);
    s.Writer().EndObject();
    return s.Text();
}

// rapidjson keeps members in the order they were written, so comparing these lists also checks the
// order of the keys. The text must parse to an object.
std::vector<std::string> MemberNames(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    std::vector<std::string> names;
    for (const auto& member : doc.GetObject()) names.emplace_back(member.name.GetString());
    return names;
}

// (property name, "typeinfo", "name") of every reflected property, in order.
std::vector<std::vector<std::string>> Properties(const char* type_name) {
    std::vector<std::vector<std::string>> out;
    // An unregistered name gives an invalid type, which lists no properties.
    const rttr::type t = rttr::type::get_by_name(type_name);
    // declared_only leaves out inherited properties. Each property must carry string "typeinfo"
    // and "name" metadata for get_value to succeed.
    for (const rttr::property& p : t.get_properties(rttr::filter_item::instance_item | rttr::filter_item::public_access |
                                                    rttr::filter_item::declared_only))
        out.push_back({std::string(p.get_name()), p.get_metadata("typeinfo").get_value<std::string>(),
                       p.get_metadata("name").get_value<std::string>()});
    return out;
}

TEST(PlayerRecordTest, ObjectsFileFormRoundTripsTheSevenKeysOnly) {
    rapidjson::Document doc;
    doc.Parse(R"({"m_health": 7, "m_max_health": 9, "m_movement_curr": 1.5, "m_movement_limit": 2.5,
                  "m_movement_mag": 30000, "m_alive": false, "m_selected_first_weapon": false})");
    Player read(nullptr);
    read.Deserialize(doc);
    read.m_acted = true;  // not stored
    const std::string text = Written(read);
    // The runtime flag m_acted is missing from the written keys, and it reads back as false.
    EXPECT_EQ(MemberNames(text), (std::vector<std::string>{"m_health", "m_max_health", "m_movement_curr",
                                                           "m_movement_limit", "m_movement_mag", "m_alive",
                                                           "m_selected_first_weapon"}));
    rapidjson::Document again;
    again.Parse(text.c_str());
    Player copy(nullptr);
    copy.Deserialize(again);
    EXPECT_EQ(copy.m_health, 7);
    EXPECT_EQ(copy.m_max_health, 9);
    EXPECT_EQ(copy.m_movement_curr, 1.5f);
    EXPECT_EQ(copy.m_movement_limit, 2.5f);
    EXPECT_EQ(copy.m_movement_mag, 30000.0f);
    EXPECT_FALSE(copy.m_alive);
    EXPECT_FALSE(copy.m_selected_first_weapon);
    EXPECT_FALSE(copy.m_acted);
}

TEST(PlayerRecordTest, ReflectsSixPropertiesWithTheirLabels) {
    // m_selected_first_weapon is written to the objects file but is not a reflected property.
    EXPECT_EQ(Properties("VelkEngine::Player"), (std::vector<std::vector<std::string>>{
                                                    {"m_health", "int", "Curr HP"},
                                                    {"m_max_health", "int", "Max HP"},
                                                    {"m_movement_curr", "float", "Curr Movement"},
                                                    {"m_movement_limit", "float", "Movement Limit"},
                                                    {"m_movement_mag", "float", "Movement Mag"},
                                                    {"m_alive", "bool", "Alive"},
                                                }));
    const rttr::type t = rttr::type::get_by_name("VelkEngine::Player");
    EXPECT_TRUE(t.get_metadata("isInspect").to_bool());
    // The health property carries a "max" metadata of 0.
    EXPECT_EQ(t.get_property("m_health").get_metadata("max").get_value<int>(), 0);
}

TEST(EnemyRecordTest, ObjectsFileFormRoundTripsTheNineKeysWithThePatrolInItsOrder) {
    rapidjson::Document doc;
    doc.Parse(R"({"m_health": 5, "m_max_health": 10, "m_alive": true, "m_selected_first_weapon": false,
                  "m_boss": true, "m_waypoints": [[1, 2, 0], [3, 4, 0]], "m_move_speed": 500,
                  "m_move_limit": 0.5, "m_snap_range": 4})");
    Enemy read(nullptr);
    read.Deserialize(doc);
    // After the swap the first waypoint is (3, 4), so the written patrol keeps the current order
    // and not the order it was read in.
    std::swap(read.m_waypoints[0], read.m_waypoints[1]);  // a reversed patrol is written reversed
    // m_fired and m_waypoint_index are runtime state: they are not written, and they come back as
    // false and 0.
    read.m_fired = true;
    read.m_waypoint_index = 1;
    const std::string text = Written(read);
    EXPECT_EQ(MemberNames(text),
              (std::vector<std::string>{"m_health", "m_max_health", "m_alive", "m_selected_first_weapon", "m_boss",
                                        "m_waypoints", "m_move_speed", "m_move_limit", "m_snap_range"}));
    rapidjson::Document again;
    again.Parse(text.c_str());
    Enemy copy(nullptr);
    copy.Deserialize(again);
    EXPECT_EQ(copy.m_health, 5);
    EXPECT_EQ(copy.m_max_health, 10);
    EXPECT_TRUE(copy.m_boss);
    EXPECT_FALSE(copy.m_selected_first_weapon);
    ASSERT_EQ(copy.m_waypoints.size(), 2u);
    EXPECT_EQ(copy.m_waypoints[0].x, 3.0f);
    EXPECT_EQ(copy.m_waypoints[1].y, 2.0f);
    EXPECT_EQ(copy.m_move_speed, 500.0f);
    EXPECT_EQ(copy.m_move_limit, 0.5f);
    EXPECT_EQ(copy.m_snap_range, 4.0f);
    EXPECT_FALSE(copy.m_fired);
    EXPECT_EQ(copy.m_waypoint_index, 0u);
}

TEST(EnemyRecordTest, MissingKeysAreReportedAndKeepTheDefaults) {
    rapidjson::Document doc;
    doc.Parse(R"({"m_health": 3})");
    Enemy read(nullptr);
    // Capture has to start before Deserialize, because the missing keys are reported on stdout as
    // they are looked up.
    testing::internal::CaptureStdout();
    read.Deserialize(doc);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Cant find Key: m_waypoints\n"), std::string::npos);
    EXPECT_NE(out.find("Cant find Key: m_snap_range\n"), std::string::npos);
    EXPECT_TRUE(read.m_waypoints.empty());
    // Keys that are absent keep the defaults set at construction: an empty patrol, a snap range of
    // 10 and a move limit of 0.001.
    EXPECT_EQ(read.m_snap_range, 10.0f);
    EXPECT_EQ(read.m_move_limit, 0.001f);
}

TEST(EnemyRecordTest, ReflectsFourPropertiesWithTheirLabels) {
    // Like the player's reflection list, the enemy's leaves out stored keys such as the patrol and
    // the movement values.
    EXPECT_EQ(Properties("VelkEngine::Enemy"), (std::vector<std::vector<std::string>>{
                                                   {"m_health", "int", "Curr HP"},
                                                   {"m_max_health", "int", "Max HP"},
                                                   {"m_alive", "bool", "Alive"},
                                                   {"m_boss", "bool", "Boss"},
                                               }));
}

class UnitInitTest : public GameFixture {
protected:
    // The children a boss uses, with its shields and death explosions as the file has them.
    static std::vector<ObjectBuilder> BossChildren() {
        // ShieldPhase1 is made with false. ShieldPhase2 appears twice, and one copy has no Render,
        // so the boss must switch off every match whether or not it can fade it.
        std::vector<ObjectBuilder> children = {
            ObjectRecord("ShieldPhase1", {"Transform", "Render"}, "", {}, false),
            ObjectRecord("ShieldPhase2", {"Transform", "Render"}),
            ObjectRecord("ShieldPhase2", {"Transform"}),  // without a Render: still switched off
        };
        // Every death explosion starts active in its "loop" state, so the test can see that the
        // boss resets it.
        for (const char* name : kDeathExplosionNames)
            children.push_back(ObjectRecord(name, {"Transform", "StateC", "AudioSource"}, R"("StateC": {"m_state": "loop"})"));
        return children;
    }
    static ObjectBuilder EnemyUnit(const std::string& name, bool boss) {
        return ObjectRecord(name, {"Transform", "StateC", "AudioSource"}, "", BossChildren())
            .With("Enemy", {{"m_boss", boss}});
    }
    // All direct children with the name are returned, because names repeat among the children.
    std::vector<GameObject*> Children(const std::string& unit, const std::string& name) {
        std::vector<GameObject*> out;
        for (GameObject* child : Find(unit)->m_children)
            if (child->m_name == name) out.push_back(child);
        return out;
    }
};

TEST_F(UnitInitTest, BossShowsItsFirstShieldAndPutsAwayTheSecondAndItsExplosions) {
    LoadLevel(ObjectsFile({ObjectRecord("Level", {"Transform", "GameController"}, "",
                                        {EnemyUnit("Boss", true), EnemyUnit("Grunt", false)})}));
    EXPECT_TRUE(Children("Boss", "ShieldPhase1")[0]->m_active);
    // The boss switches off every ShieldPhase2 and sets alpha 0 on the one that has a Render. Each
    // explosion is switched off and put back to "default".
    for (GameObject* shield : Children("Boss", "ShieldPhase2")) EXPECT_FALSE(shield->m_active);
    EXPECT_EQ(Children("Boss", "ShieldPhase2")[0]->GetComponent<Render>()->m_colour[3], 0.0f);
    for (const char* name : kDeathExplosionNames) {
        GameObject* explosion = Children("Boss", name)[0];
        EXPECT_FALSE(explosion->m_active) << name;
        EXPECT_EQ(explosion->GetComponent<StateC>()->m_state, "default") << name;
    }
    // An ordinary enemy leaves the same children as its file has them.
    EXPECT_FALSE(Children("Grunt", "ShieldPhase1")[0]->m_active);
    EXPECT_TRUE(Children("Grunt", "ShieldPhase2")[0]->m_active);
    EXPECT_EQ(Children("Grunt", "ShieldPhase2")[0]->GetComponent<Render>()->m_colour[3], 1.0f);
    EXPECT_TRUE(Children("Grunt", "DeathExplosion00")[0]->m_active);
    EXPECT_EQ(Children("Grunt", "DeathExplosion00")[0]->GetComponent<StateC>()->m_state, "loop");
    // Both spawn with their sound.
    EXPECT_EQ(Get<StateC>("Boss")->m_state, "spawn");
    // The boss and the grunt both have a StateC, so each asks for the spawn sound once: 2
    // requests.
    EXPECT_EQ(Requests("unit_spawn.ogg"), 2);
}

TEST_F(UnitInitTest, PlayerMeasuresItsHealthBarStopsItsSmokeAndClearsActed) {
    const ObjectBuilder bar = ObjectRecord("ui_hp_frame_filled", {"Transform"},
                                         R"("Transform": {"m_pos": [10.0, 40.0, 1.0], "m_scale": [2.0, 0.2, 1.0],
                                                        "m_world_scale": [100.0, 10.0, 1.0]})");
    const ObjectBuilder smoke = ObjectRecord("unit_damaged", {"Transform", "ParticleSystemC"});
    LoadLevel(ObjectsFile({ObjectRecord(
        "Level", {"Transform", "GameController"}, "",
        {ObjectRecord("P", {"Transform", "Player"}, R"("Transform": {"m_pos": [0.0, 0.0, 1.0], "m_scale": [50.0, 50.0, 1.0]})",
                      {bar, smoke}),
         ObjectRecord("Quiet", {"Transform", "AudioSource", "Player"})})}));
    Player* p = Get<Player>("P");
    // Init runs in the step that loads the level: the bar's world scale is
    // the one its file stores.
    EXPECT_EQ(p->m_hp_bar_full_width, 100.0f);
    EXPECT_EQ(p->m_hp_bar_full_scale, 2.0f);
    EXPECT_EQ(p->m_hp_bar_left, -40.0f);
    EXPECT_FALSE(Get<ParticleSystemC>("unit_damaged")->m_playing);
    // Without a StateC a unit neither spawns nor asks for the spawn sound.
    EXPECT_EQ(Requests("unit_spawn.ogg"), 0);
    EXPECT_TRUE(Get<Player>("Quiet")->m_initialized);
    p->m_acted = true;
    // Init can be called again, and it clears m_acted each time.
    p->Init();
    EXPECT_FALSE(p->m_acted);
}

}  // namespace
}  // namespace VelkTest
