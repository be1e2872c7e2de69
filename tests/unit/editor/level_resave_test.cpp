// The shipped scenes survive the editor's save: each objects file, loaded and
// saved, then loaded from that save and saved again, gives the same bytes, so
// no component loses or changes a stored field on the way through a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/factory.h"
#include "core/gameobj.h"
#include "core/jsonserializer.h"
#include "core/objectsfile.h"
#include "editor/levelsaving.h"
#include "gamefixture.h"

namespace VelkEngine {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LevelResaveTest : public VelkTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        m_saved_name = g_level_editor_level_name;
    }
    void TearDown() override {
        g_level_editor_level_name = m_saved_name;
        GameFixture::TearDown();
    }

    // The live scene's root objects, every one of them (tiles included), as an
    // objects file.
    static std::string SaveEveryRoot() {
        JsonSerializer serializer;
        serializer.Open("unused.json");
        serializer.Writer().StartObject();
        serializer.Writer().Key("GameObjFactory");
        serializer.Writer().StartArray();
        const std::vector<GameObject*> objects = g_factory->m_objects;
        for (GameObject* object : objects)
            if (!object->m_parent) WriteGameObject(serializer, object);
        serializer.Writer().EndArray();
        serializer.Writer().EndObject();
        return serializer.Text();
    }

    // Loads path into an empty scene; false when it made no object.
    bool LoadAlone(const std::string& path) {
        g_factory->DestroyAll();
        LoadLevelObjects(path);
        return !g_factory->m_objects.empty();
    }

    std::string m_saved_name;
};

TEST_F(LevelResaveTest, ShippedUnitFilesSaveLoadSaveToTheSameBytes) {
    ASSERT_NO_FATAL_FAILURE(UseShippedContent());
    for (const char* scene : {"Level01", "Level02", "Level03", "Level04", "MainMenu", "SplashScreen"}) {
        g_level_editor_level_name = scene;
        const std::string units = std::string("Level Editor/Levels/") + scene + "/Entity/Units.json";
        ASSERT_TRUE(LoadAlone(units)) << units;
        ASSERT_TRUE(SaveLevelUnits()) << scene;
        const std::string first = ReadText(units);

        ASSERT_TRUE(LoadAlone(units)) << units;
        ASSERT_TRUE(SaveLevelUnits()) << scene;
        EXPECT_EQ(ReadText(units), first) << scene;
    }
}

TEST_F(LevelResaveTest, ShippedTileFilesSaveLoadSaveToTheSameBytes) {
    ASSERT_NO_FATAL_FAILURE(UseShippedContent());
    for (const char* level : {"Level01", "Level02", "Level03", "Level04"}) {
        const std::string tiles = std::string("Level Editor/Levels/") + level + "/Map/tiles.json";
        ASSERT_TRUE(LoadAlone(tiles)) << tiles;
        const std::string first = SaveEveryRoot();
        const std::string resaved = Write(std::string("resaved/") + level + ".json", first);

        ASSERT_TRUE(LoadAlone(resaved)) << resaved;
        EXPECT_EQ(SaveEveryRoot(), first) << level;
    }
}

}  // namespace
}  // namespace VelkEngine
