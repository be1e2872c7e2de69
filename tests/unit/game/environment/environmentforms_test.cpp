// The file form and editor registration of the environment and
// path-following components: keys in file order, reflected names and labels.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rttr/type>

#include <string>
#include <vector>

#include "core/jsonserializer.h"
#include "game/environment/deathfield.h"
#include "game/environment/environmentblackhole.h"
#include "game/environment/environmentground.h"
#include "game/units/pathfinding.h"
#include "game/units/waypoint.h"

namespace VelkEngine {
namespace {

using Strings = std::vector<std::string>;

// StoredKeys lists the keys in the order they are written to the file; the test pins that order
// for each component.
TEST(EnvironmentFormsTest, FileKeysInOrder) {
    EXPECT_EQ(Waypoint::Fields().StoredKeys(), (Strings{"m_draw", "m_reached", "m_lastIndex", "m_snappingDist",
                                                        "m_speed", "m_path", "m_limit", "m_curr_movement"}));
    EXPECT_EQ(Pathfinding::Fields().StoredKeys(), (Strings{"m_drawPath", "m_curr_move", "m_max_time_move", "m_speed",
                                                           "m_snappingDist", "m_reached"}));
    EXPECT_EQ(EnvironmentBlackhole::Fields().StoredKeys(), (Strings{"m_suction_force", "m_suction_range"}));
    EXPECT_EQ(DeathField::Fields().StoredKeys(), (Strings{"m_damage"}));
}

// The document holds only m_suction_range, so every other field must keep its constructor default.
TEST(EnvironmentFormsTest, MissingKeysKeepTheDefaults) {
    rapidjson::Document doc;
    doc.Parse(R"({"m_suction_range": 250})");
    // The component is built with a null owner; deserializing needs only the document.
    EnvironmentBlackhole hole(nullptr);
    hole.Deserialize(doc);
    EXPECT_EQ(hole.m_suction_force, 10.0f);
    EXPECT_EQ(hole.m_suction_range, 250.0f);
    // The same document is reused, and since it has no m_damage key the field keeps its default of
    // 10.
    DeathField field(nullptr);
    field.Deserialize(doc);
    EXPECT_EQ(field.m_damage, 10);
}

// For each component, the rttr type must carry "componentname" and "isInspect" metadata, plus its
// own properties in order with their editor labels.
TEST(EnvironmentFormsTest, EditorRegistrationNamesAndLabels) {
    struct Case {
        const char* component;
        Strings properties;  // in order
        Strings labels;
    };
    const Case cases[] = {
        {"EnvironmentDamage", {}, {}},
        {"EnvironmentRough", {}, {}},
        {"EnvironmentBlackhole", {"m_suction_force", "m_suction_range"}, {"Suction Force", "Suction Range"}},
        {"DeathField", {"m_damage"}, {"Damage"}},
        {"Pathfinding",
         {"m_drawPath", "m_curr_move", "m_max_time_move", "m_speed", "m_snappingDist", "m_reached"},
         {"Draw", "Curr Mov", "Max Time", "Speed", "Snapping distance", "Reached"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // The lookup uses the qualified name, while the "componentname" metadata holds the short
        // name.
        const rttr::type type = rttr::type::get_by_name(std::string("VelkEngine::") + c.component);
        ASSERT_TRUE(type.is_valid());
        EXPECT_EQ(type.get_metadata("componentname").to_string(), c.component);
        EXPECT_TRUE(type.get_metadata("isInspect").to_bool());
        Strings properties, labels;
        for (const rttr::property& p : type.get_properties()) {
            // Inherited properties, such as the m_active flag listed for the ground pieces
            // elsewhere, are skipped, which is why those two expect empty lists.
            if (p.get_declaring_type() != type) continue;  // the base classes' flags
            properties.push_back(p.get_name().to_string());
            // The label shown in the editor comes from each property's "name" metadata, not from
            // the member name.
            labels.push_back(p.get_metadata("name").to_string());
        }
        EXPECT_EQ(properties, c.properties);
        EXPECT_EQ(labels, c.labels);
    }
    // Waypoint has stored file keys, as the first test shows, yet it has no rttr type, so the file
    // form and the editor registration are separate.
    EXPECT_FALSE(rttr::type::get_by_name("VelkEngine::Waypoint").is_valid()) << "the follower is not reflected";
}

}  // namespace
}  // namespace VelkEngine
