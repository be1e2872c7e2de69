// The invariants the core checks in debug builds: a component is re-keyed
// only to a free id, and an object is destroyed only at an index of the live
// list. Release builds compile the checks away, and these tests with them.
#include <gtest/gtest.h>

#ifndef NDEBUG

#include <cstdlib>
#include <filesystem>

#include "core/componentmanager.h"
#include "core/factory.h"
#include "core/gameobj.h"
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

}  // namespace

#endif  // NDEBUG
