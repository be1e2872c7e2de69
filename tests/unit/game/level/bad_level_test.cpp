// Bad data along a level's chain of files (level, objects, map, grid, tiles)
// is reported and the level plays on: grids of absurd sizes, tiles placed
// beyond the integer range, a map that names the level's own objects file as
// its tiles, a missing tiles file, and tiles or level objects without a
// Transform.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/message.h"
#include "editor/levelsaving.h"
#include "game/level/gamecontroller.h"
#include "game/level/tilegrid.h"
#include "graphics/particlesystem.h"
#include "gamefixture.h"
#include "physics/transform.h"
#include "platform/platformwindow.h"
#include "testsupport.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

// Which objects of an objects file lose their Transform.
using ObjectPick = bool (*)(const rapidjson::Value& object);

// True when the object record lists component.
bool Lists(const rapidjson::Value& object, const char* component) {
    if (!object.HasMember("components") || !object["components"].IsArray()) return false;
    for (const rapidjson::Value& name : object["components"].GetArray())
        if (name.IsString() && std::strcmp(name.GetString(), component) == 0) return true;
    return false;
}

// True when the record's name or one of its components starts with prefix.
bool NamedOrListing(const rapidjson::Value& object, const char* prefix) {
    auto starts = [prefix](const rapidjson::Value& text) {
        return text.IsString() && std::strncmp(text.GetString(), prefix, std::strlen(prefix)) == 0;
    };
    if (object.HasMember("name") && starts(object["name"])) return true;
    if (!object.HasMember("components") || !object["components"].IsArray()) return false;
    const auto names = object["components"].GetArray();
    return std::any_of(names.begin(), names.end(), starts);
}

// Takes "Transform" out of the components list of every record (children
// included) that pick chooses; the Transform members stay, unread.
void StripTransforms(rapidjson::Value& records, ObjectPick pick) {
    if (!records.IsArray()) return;
    for (rapidjson::Value& object : records.GetArray()) {
        if (!object.IsObject()) continue;
        if (pick(object) && object.HasMember("components") && object["components"].IsArray()) {
            rapidjson::Value& names = object["components"];
            for (auto name = names.Begin(); name != names.End();)
                name = name->IsString() && std::strcmp(name->GetString(), "Transform") == 0 ? names.Erase(name)
                                                                                              : name + 1;
        }
        if (object.HasMember("Childs")) StripTransforms(object["Childs"], pick);
    }
}

// The objects file text without the Transforms of the records pick chooses.
std::string WithoutTransforms(const std::string& text, ObjectPick pick) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError());
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("GameObjFactory")) return text;
    StripTransforms(document["GameObjFactory"], pick);
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    document.Accept(writer);
    return out.GetString();
}

bool EveryObject(const rapidjson::Value&) { return true; }

std::string Grid(long long width, long long height, long long tile_size) {
    return R"({"Width": )" + std::to_string(width) + R"(, "Height": )" + std::to_string(height) +
           R"(, "TileSize": )" + std::to_string(tile_size) + "}";
}

TEST(TileGridBoundsTest, SizesOutOfRangeAreReportedAndLeaveTheGridEmpty) {
    struct Case {
        const char* name;
        std::string file;
        bool loads;
    } cases[] = {
        {"100000 x 100000 cells", Grid(100000, 100000, 60), false},
        {"2147483647 x 1 cells", Grid(2147483647, 1, 60), false},
        {"tile size 2^30", Grid(2, 2, 1 << 30), false},
        {"negative tile size", Grid(2, 2, -60), false},
        {"at the bounds", Grid(kMaxTileGridSide, 1, kMaxTileSize), true},
        {"one past the side", Grid(1, kMaxTileGridSide + 1, 60), false},
    };
    const std::string path = MakeTempDir("gridbounds") + "/grid.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(path, c.file);
        TileGrid grid;
        testing::internal::CaptureStdout();
        EXPECT_EQ(grid.Load(path), c.loads);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("is out of range") != std::string::npos, !c.loads) << out.substr(0, 200);
        if (c.loads) continue;
        EXPECT_EQ(grid.m_width, 0);
        EXPECT_EQ(grid.m_height, 0);
        EXPECT_EQ(grid.m_tile_size, 0);
        EXPECT_TRUE(grid.m_cells.empty());
    }
}

// A level whose controller names a map; the map's files are written by the test.
class BadLevelTest : public GameFixture {
protected:
    // A tile record at world (x, y), its positions written as given.
    static ObjectBuilder Tile(const std::string& x, const std::string& y) {
        const std::string pos = "[" + x + ", " + y + ", 1.0]";
        return ObjectRecord("tile", {"Transform", "Render"},
                            R"("Transform": {"m_pos": )" + pos + R"(, "m_scale": [60.0, 60.0, 1.0], "m_world_pos": )" +
                                pos + R"(}, "Render": {"m_tile": true})");
    }
    // Loads a level of one controller whose map names tiles_path and grid.
    void LoadWithMap(const std::string& tiles_path, const std::string& grid) {
        const std::string grid_path = Write("Map/grid.json", grid);
        const std::string map_path =
            Write("Map/map.json", R"({"Tiles": ")" + tiles_path + R"(", "TileMap": ")" + grid_path + R"("})");
        LoadLevel(ObjectsFile({ObjectRecord("Level", {"Transform", "GameController"},
                                            R"("GameController": {"m_level_map": ")" + map_path + R"("})")}));
    }
    int Count(const std::string& name) const {
        return static_cast<int>(std::count_if(factory->m_objects.begin(), factory->m_objects.end(),
                                              [&](GameObject* o) { return o->m_name == name; }));
    }
    int Controllers() const {
        return static_cast<int>(factory->GetManager<GameController>()->Components().size());
    }
};

TEST_F(BadLevelTest, GridOutOfRangeLeavesTheLevelWithoutTiles) {
    LoadWithMap(Write("Map/tiles.json", ObjectsFile({Tile("0", "0")})), Grid(100000, 100000, 60));
    Step(10);
    EXPECT_NE(Output().find("is out of range"), std::string::npos);
    EXPECT_EQ(Count("tile"), 0);
    EXPECT_EQ(Count("tile_collider"), 0);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_TRUE(Controller()->m_tile_objects.empty());
}

// Positions beyond the int range match no cell (1e39 reads as infinity); the
// tile on a cell still gets its box.
TEST_F(BadLevelTest, TilesPlacedBeyondTheIntegerRangeMatchNoCell) {
    LoadWithMap(Write("Map/tiles.json", ObjectsFile({Tile("1e39", "0"), Tile("-1e30", "3e9"), Tile("4294967296", "0"),
                                                       Tile("0", "0")})),
                Grid(3, 1, 60));
    Step(10);
    EXPECT_EQ(Count("tile"), 4);
    EXPECT_EQ(Count("tile_collider"), 1);
}

// A map whose tiles file is the level's own objects file: the copy's
// controller is left out, so the level is loaded once and stays loaded once.
TEST_F(BadLevelTest, MapNamingTheLevelsOwnObjectsFileLoadsTheLevelOnce) {
    const std::string objects = dir + "/Level/Entity/Units.json";
    const std::string grid_path = Write("Map/grid.json", Grid(3, 1, 60));
    const std::string map_path =
        Write("Map/map.json", R"({"Tiles": ")" + objects + R"(", "TileMap": ")" + grid_path + R"("})");
    LoadLevel(ObjectsFile({ObjectRecord("Level", {"Transform", "GameController", "AudioSource"},
                                        R"("GameController": {"m_level_map": ")" + map_path + R"("})",
                                        {ObjectRecord("Camera", {"Transform", "Camera"})})}));
    Step(30);
    EXPECT_EQ(Controllers(), 1);
    EXPECT_EQ(Count("Level"), 1);
    EXPECT_EQ(Count("Camera"), 1);
    const std::string out = Output();
    const std::string left_out = objects + ": object \"Level\" has a GameController: left out, tiles start no level";
    const std::size_t first = out.find(left_out);
    EXPECT_NE(first, std::string::npos) << out.substr(0, 600);
    EXPECT_EQ(out.find(left_out, first + 1), std::string::npos) << "reported once";
}

TEST_F(BadLevelTest, MissingTilesFileIsReported) {
    const std::string absent = dir + "/Map/absent.json";
    LoadWithMap(absent, Grid(3, 1, 60));
    Step(2);
    EXPECT_NE(Output().find(absent + " file not found"), std::string::npos);
    EXPECT_EQ(Count("tile"), 0);
}

// The shipped level with a tiles file whose objects have no Transform: the
// tiles match no cell and the level plays its turns.
TEST_F(BadLevelTest, ShippedLevelWithTilesWithoutTransformsRunsOn) {
    ASSERT_NO_FATAL_FAILURE(UseShippedContent());
    const std::string tiles = dir + "/Level Editor/Levels/Level01/Map/tiles.json";
    WriteFile(tiles, WithoutTransforms(ReadFile(tiles), EveryObject));
    LoadLevel(ReadFile(dir + "/Level Editor/Levels/Level01/Entity/Units.json"));
    Step(240);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_FALSE(Controller()->m_tile_objects.empty());
    EXPECT_EQ(Count("tile_collider"), 0);
    EXPECT_NE(Output().find("Player Turn Begin"), std::string::npos);
}

// Without the particle archetype (its file missing from the archetype folder)
// a shipped level plays on, its emitters without particles, and says so once
// however many emitters it has and however long it runs.
TEST_F(BadLevelTest, ShippedLevelWithoutTheParticleArchetypeRunsOn) {
    ASSERT_NO_FATAL_FAILURE(UseShippedContent());
    factory->m_archetypes.erase("particle_test");
    LoadLevel(ReadFile(dir + "/Level Editor/Levels/Level01/Entity/Units.json"));
    Step(480);
    EXPECT_GT(factory->GetManager<ParticleSystemC>()->Components().size(), 1u);
    const std::string report = "No \"particle_test\" archetype: no emitter has particles\n";
    const std::size_t first = Output().find(report);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(Output().find(report, first + 1), std::string::npos) << "reported once";
    EXPECT_NE(Output().find("Player Turn Begin"), std::string::npos);
    EXPECT_EQ(factory->m_archetypes.count("particle_test"), 0u);
}

// A shipped level whose objects file lacks the Transforms of some objects,
// played with what a player sends for 600 steps: the level runs on into the
// player's turn and takes the player's shots, and a unit that cannot aim or
// fire is reported once by name.
struct StrippedLevel {
    const char* name;  // the case's name: the level and what lost its Transform
    const char* level;
    ObjectPick pick;
    const char* report;  // a line printed exactly once, or null
};

void PrintTo(const StrippedLevel& c, std::ostream* out) { *out << c.name; }

class StrippedLevelTest : public GameFixture, public ::testing::WithParamInterface<StrippedLevel> {
protected:
    // One round of input every 60 steps while the game would take it: aim at a
    // point that moves, drive right, switch weapon, put the unit back, drive,
    // fire (press, release), end the unit's action; every fifth round pauses
    // and resumes.
    void PlayRound(int round) {
        const float x = static_cast<float>((round * 170) % 900 - 450);
        const Vector3D aim = MakeVector3D(x, 200.0f - x / 3.0f, 1.0f);
        for (int i = 0; i < 60; ++i) {
            SetMouseWorld(aim);
            if (i >= 5 && i < 12) Queue<PlayerDirectionKey>(3u, i < 11);
            if (i == 14) Queue<KeyUp>(Platform::KEY_Q);
            if (i == 18) Queue<KeyUp>(Platform::KEY_R);
            if (i >= 20 && i < 24) Queue<PlayerDirectionKey>(0u, i < 23);
            if (i == 30) Queue<MouseButton>(0u, true, aim);
            if (i == 31) Queue<MouseButton>(0u, false, aim);
            if (i == 45) Queue<KeyUp>(Platform::KEY_F);
            if (round % 5 == 4 && (i == 50 || i == 55)) Queue<KeyUp>(Platform::KEY_ESCAPE);
            Step();
        }
    }
};

bool Units(const rapidjson::Value& object) { return Lists(object, "Player") || Lists(object, "Enemy"); }
// Barrels, shots (the boss's too) and the weapon label.
bool Weapons(const rapidjson::Value& object) {
    return NamedOrListing(object, "Weapon") || NamedOrListing(object, "Projectile");
}
bool HudElements(const rapidjson::Value& object) { return Lists(object, "UIElement") || Lists(object, "Button"); }

const StrippedLevel kStrippedLevels[] = {
    {"Level01_EveryObject", "Level01", EveryObject, nullptr},
    {"Level02_EveryObject", "Level02", EveryObject, nullptr},
    {"Level03_EveryObject", "Level03", EveryObject, nullptr},
    {"Level04_EveryObject", "Level04", EveryObject, nullptr},
    {"Level01_Units", "Level01", Units, "Object \"Player1\" has a Player but no Transform: it cannot aim or fire"},
    {"Level04_Units", "Level04", Units, "Object \"Boss\" has an Enemy but no Transform: it cannot aim or fire"},
    {"Level01_Weapons", "Level01", Weapons, nullptr},
    {"Level04_Weapons", "Level04", Weapons, nullptr},
    {"Level01_HudElements", "Level01", HudElements, nullptr},
    {"Level04_HudElements", "Level04", HudElements, nullptr},
};

TEST_P(StrippedLevelTest, PlaysOn) {
    const StrippedLevel& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(UseShippedContent());
    const std::string objects = dir + "/Level Editor/Levels/" + c.level + "/Entity/Units.json";
    LoadLevel(WithoutTransforms(ReadFile(objects), c.pick));
    for (int round = 0; round < 10; ++round) PlayRound(round);
    ASSERT_NE(Controller(), nullptr);
    const std::string out = Output();
    EXPECT_NE(out.find("Player Turn Begin"), std::string::npos) << out.substr(0, 2000);
    EXPECT_NE(out.find("Player Shoot"), std::string::npos) << out.substr(0, 2000);
    if (!c.report) return;
    const std::size_t first = out.find(c.report);
    EXPECT_NE(first, std::string::npos) << out.substr(0, 2000);
    EXPECT_EQ(out.find(c.report, first + 1), std::string::npos) << "reported once";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, StrippedLevelTest, ::testing::ValuesIn(kStrippedLevels),
                         [](const ::testing::TestParamInfo<StrippedLevel>& info) { return info.param.name; });

TEST_F(BadLevelTest, EditorRefusesToSaveAGridOutOfRange) {
    const LevelEditorSettings saved = g_level_editor;
    const std::string saved_name = g_level_editor_level_name;
    Write("Level Editor/Levels/Big/Map/keep", "");
    g_level_editor.m_map_folder = "Level Editor/Levels/Big/Map/";
    g_level_editor.m_map_name = "Big";
    g_level_editor.m_tile_size = 60;
    for (std::int32_t side : {50000, 70000, 2147483647}) {
        g_level_editor.m_width = g_level_editor.m_height = side;
        EXPECT_FALSE(SaveTileLayout()) << side;
    }
    EXPECT_NE(Output().find("SaveTileLayout: a grid of 70000 x 70000 tiles of 60 is out of range"),
              std::string::npos);
    EXPECT_FALSE(FileExists(dir + "/Level Editor/Levels/Big/Map/Big.json"));
    g_level_editor = saved;
    g_level_editor_level_name = saved_name;
}

}  // namespace
}  // namespace VelkTest
