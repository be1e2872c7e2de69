// The invariants the core checks in debug builds: a component is re-keyed
// only to a free id, an object is destroyed only at an index of the live
// list, a field list's stored keys and reflected names are non-empty and
// each used once, and scratch lists are handed back in the reverse order of
// taking. Release builds compile the checks away, and these tests
// with them.
#include <gtest/gtest.h>

#ifndef NDEBUG

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/componentmanager.h"
#include "core/factory.h"
#include "core/fields.h"
#include "core/gameobj.h"
#include "core/scratchlist.h"
#include "graphics/rendercomponents.h"
#include "testsupport.h"

using namespace VelkEngine;

namespace {

// The assertion log of the dying child goes to a folder of its own.
class DebugAssertDeathTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_old = std::filesystem::current_path();
        std::filesystem::current_path(VelkTest::MakeTempDir("debug_assert"));
        setenv("VELK_ASSERT_NO_DIALOG", "1", 1);
    }
    void TearDown() override { std::filesystem::current_path(m_old); }

private:
    std::filesystem::path m_old;
};

TEST_F(DebugAssertDeathTest, ReKeyToATakenIdStops) {
    EXPECT_DEATH(
        {
            ComponentManager<StateC> manager;
            GameObject first(0, "first", false);
            GameObject second(1, "second", false);
            manager.Add(&first);
            manager.Add(&second);
            manager.ReKey(1, 0);
        },
        "a component is re-keyed to an id that is taken");
}

TEST_F(DebugAssertDeathTest, DestroyPastTheLiveListStops) {
    EXPECT_DEATH(
        {
            GameObjFactory factory;
            factory.DestroyGameObject(0);
        },
        "an object is destroyed at an index past the live list");
}

TEST_F(DebugAssertDeathTest, ScratchListHandedBackOutOfOrderStops) {
    // Nested lists handed back innermost first pass.
    {
        ScratchList<int> outer;
        ScratchList<int> inner;
        inner->push_back(1);
    }
    EXPECT_DEATH(
        {
            auto outer = std::make_unique<ScratchList<int>>();
            ScratchList<int> inner;
            outer.reset();
        },
        "a scratch list is handed back before a list taken after it");
}

// A record for field lists built in the tests below.
struct FieldRecord : public GameComponentBase {
    explicit FieldRecord(GameObject* owner) : GameComponentBase(owner) {}
    void Deserialize(const JsonValue&) override {}
    void Serialize(JsonSerializer&) override {}
    float m_speed = 0.0f;
    float m_boost = 0.0f;
    int m_hp = 0;
};
using RecordFields = FieldList<FieldRecord>;

TEST_F(DebugAssertDeathTest, FieldListNamingAFieldTwiceOrEmptyStops) {
    const RecordFields::Writer write_nothing = [](JsonSerializer&, const FieldRecord&) {};
    struct Case {
        const char* fault;
        std::function<void()> build;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a key stored twice",
         [] { RecordFields().Stored("m_speed", &FieldRecord::m_speed).Stored("m_speed", &FieldRecord::m_boost); },
         "a field list stores \"m_speed\" twice"},
        {"a custom entry under a stored field's key",
         [&] {
             RecordFields()
                 .Field("m_speed", &FieldRecord::m_speed, "float", "Speed")
                 .Custom("m_speed", nullptr, write_nothing);
         },
         "a field list stores \"m_speed\" twice"},
        {"a name reflected twice",
         [] {
             RecordFields()
                 .Reflected("m_hp", &FieldRecord::m_hp, "int", "Health")
                 .Field("m_hp", &FieldRecord::m_hp, "int", "Health");
         },
         "a field list reflects \"m_hp\" twice"},
        {"an empty key", [] { RecordFields().Stored("", &FieldRecord::m_speed); }, "a field list has an empty name"},
        {"an empty reflected name", [] { RecordFields().Reflected("", &FieldRecord::m_hp, "int", "Health"); },
         "a field list has an empty name"},
    };
    for (const Case& c : cases) EXPECT_DEATH(c.build(), c.message) << c.fault;

    // A member may be stored under its key and reflected under the same name
    // at another place of the list.
    RecordFields fields;
    fields.Stored("m_hp", &FieldRecord::m_hp)
        .Stored("m_speed", &FieldRecord::m_speed)
        .Reflected("m_hp", &FieldRecord::m_hp, "int", "Health");
    EXPECT_EQ(fields.StoredKeys(), (std::vector<std::string>{"m_hp", "m_speed"}));
}

}  // namespace

#endif  // NDEBUG
