// One field list drives reading, writing and reflection of a component.
#include <gtest/gtest.h>
#include <rttr/registration>

#include "core/fields.h"

namespace VelkEngine {
namespace {

// Deserialize and Serialize both hand off to the one static field list, so read order, write order
// and reflection all follow it.
struct FieldListProbe : public GameComponentBase {
    explicit FieldListProbe(GameObject* owner) : GameComponentBase(owner) {}
    static const FieldList<FieldListProbe>& Fields();
    void Deserialize(const JsonValue& v) override { Fields().Read(v, *this); }
    void Serialize(JsonSerializer& s) override { Fields().Write(s, *this); }
    float m_speed = 1.5f;
    int m_count = 2;
    std::string m_name = "probe";
    float m_colour[4] = {1, 0.5f, 0.25f, 1};
    std::uint32_t m_frames = 4;
    bool m_editor_only = true;
    // This member is never read or written; only the after-read step sets it.
    float m_twice_speed = 0.0f;  // derived on read
    RTTR_ENABLE(GameComponentBase)
};

const FieldList<FieldListProbe>& FieldListProbe::Fields() {
    // The list is built once, on the first call. Field entries are written, read and reflected;
    // Stored entries are only written and read; Reflected entries are only reflected. m_active is
    // a base-class member reached through a member pointer.
    static const FieldList<FieldListProbe> fields = FieldList<FieldListProbe>()
        .Field("m_speed", &FieldListProbe::m_speed, "float", "Speed")
        .Field("m_count", &FieldListProbe::m_count, "int", "Count")
        .Stored("m_name", &FieldListProbe::m_name)
        .Field("m_colour", &FieldListProbe::m_colour, "float4", "Colour")
        .Field("m_frames", &FieldListProbe::m_frames, "unsigned", "Frames")
        .Reflected("m_editor_only", &FieldListProbe::m_editor_only, "bool", "Editor Only")
        .Stored("m_active", &FieldListProbe::m_active)
        .AfterRead([](FieldListProbe& p) { p.m_twice_speed = 2.0f * p.m_speed; });
    return fields;
}

// Opens the serializer before writing, wraps the component's fields in one object, and returns the
// text built.
std::string WriteProbe(FieldListProbe& probe) {
    JsonSerializer s;
    s.Open("unused.json");
    s.Writer().StartObject();
    probe.Serialize(s);
    s.Writer().EndObject();
    return s.Text();
}

TEST(FieldListTest, WritesStoredFieldsInListOrderAndReadsThemBack) {
    FieldListProbe probe(nullptr);
    const std::string text = WriteProbe(probe);
    EXPECT_EQ(text,
              "{\n    \"m_speed\": 1.5,\n    \"m_count\": 2,\n    \"m_name\": \"probe\",\n"
              "    \"m_colour\": [1.0, 0.5, 0.25, 1.0],\n    \"m_frames\": 4,\n    \"m_active\": true\n}");

    rapidjson::Document doc;
    // The integer 3 read into the float m_speed comes back as 3.0f.
    doc.Parse("{\"m_speed\": 3, \"m_count\": -7, \"m_name\": \"x\", \"m_colour\": [0, 0, 0, 0.5], \"m_frames\": 9, "
              "\"m_active\": false}");
    FieldListProbe read(nullptr);
    read.Deserialize(doc);
    EXPECT_EQ(read.m_speed, 3.0f);
    EXPECT_EQ(read.m_count, -7);
    EXPECT_EQ(read.m_name, "x");
    EXPECT_EQ(read.m_colour[3], 0.5f);
    EXPECT_EQ(read.m_frames, 9u);
    EXPECT_FALSE(read.m_active);  // a base class's member
    EXPECT_EQ(read.m_twice_speed, 6.0f) << "the after-read step sees the fields read";
    EXPECT_EQ(FieldListProbe::Fields().StoredKeys(),
              (std::vector<std::string>{"m_speed", "m_count", "m_name", "m_colour", "m_frames", "m_active"}));

    // The step also runs when no key is present, on the values kept.
    rapidjson::Document empty;
    // With an empty object every key is missing. Stdout is captured to hold the reader's messages,
    // and the after-read step still doubles the kept 1.5 to 3.0.
    empty.Parse("{}");
    FieldListProbe kept(nullptr);
    testing::internal::CaptureStdout();
    kept.Deserialize(empty);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(kept.m_twice_speed, 3.0f);
}

TEST(FieldListTest, ReflectsOnlyReflectedFieldsWithTheirLabels) {
    rttr::type t = rttr::type::get_by_name("VelkEngine::FieldListProbe");
    ASSERT_TRUE(t.is_valid());
    std::vector<std::string> names;
    for (const rttr::property& p : t.get_properties(rttr::filter_item::instance_item | rttr::filter_item::public_access |
                                                    rttr::filter_item::declared_only))
        names.push_back(std::string(p.get_name()));
    // Reflection follows list order and leaves out m_name and m_active, which are only stored.
    EXPECT_EQ(names, (std::vector<std::string>{"m_speed", "m_count", "m_colour", "m_frames", "m_editor_only"}));
    EXPECT_EQ(t.get_property("m_speed").get_metadata("typeinfo").get_value<std::string>(), "float");
    EXPECT_EQ(t.get_property("m_editor_only").get_metadata("name").get_value<std::string>(), "Editor Only");
}

}  // namespace
}  // namespace VelkEngine

// Registers the probe under the label FieldListProbe and hands reflection the same list that
// drives reading and writing.
RTTR_REGISTRATION {
    VelkEngine::ReflectComponent<VelkEngine::FieldListProbe>("FieldListProbe")
        .Fields(VelkEngine::FieldListProbe::Fields());
}
