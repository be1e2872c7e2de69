// The tile grid file and the level's tile colliders: one box per run of
// adjacent tiles, built when the level's controller starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "game/level/gamecontroller.h"
#include "game/level/tilegrid.h"
#include "gamefixture.h"
#include "physics/collider.h"
#include "physics/colliderholder.h"
#include "physics/transform.h"
#include "testsupport.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

// Loads a grid file holding text, with standard output captured; returns the printed text.
std::string LoadGrid(TileGrid& grid, const std::string& text, bool* loaded = nullptr) {
    // The grid file always sits in a directory from the test support helpers and is written before
    // Load, because Load reads it by path.
    const std::string path = MakeTempDir("tilegrid") + "/grid.json";
    WriteFile(path, text);
    // Capture starts before Load so the grid that Load prints lands in the returned string.
    // GetCapturedStdout is reached on every path, even when Load returns false.
    testing::internal::CaptureStdout();
    const bool ok = grid.Load(path);
    if (loaded) *loaded = ok;
    return testing::internal::GetCapturedStdout();
}

// TileMap lists rows, but m_cells is indexed column first. So row 0, column 1 (value 2) is
// m_cells[1][0]. The print is a leading newline, then each row's values each followed by ", ",
// then a newline per row.
TEST(TileGridTest, LoadReadsSizesNamesAndCodesAndPrintsTheGrid) {
    TileGrid grid;
    const std::string printed = LoadGrid(grid, R"({"Width": 2, "Height": 2, "TileSize": 60,
        "TileObjects": {"7": "wall", "x": "floor", "3": "a", "03": "b"}, "TileMap": [[1, 2], [3, 4]]})");
    EXPECT_EQ(printed, "\n1, 2, \n3, 4, \n");
    EXPECT_EQ(grid.m_width, 2);
    EXPECT_EQ(grid.m_tile_size, 60);
    EXPECT_EQ(grid.m_cells[1][0], 2u);  // column first: row 0, column 1
    EXPECT_EQ(grid.m_cells[0][1], 3u);
    EXPECT_EQ(grid.m_tile_names.at(7), "wall");
    EXPECT_EQ(grid.m_tile_names.at(0), "floor");  // not a number: code 0
    EXPECT_EQ(grid.m_tile_names.at(3), "b");      // a repeated code keeps the last
    EXPECT_EQ(grid.m_tile_names.max_load_factor(), 1.0f);
}

// Sizes and codes the grid cannot hold are ignored instead of written past it.
TEST(TileGridTest, LoadKeepsInsideTheGrid) {
    // Each case gives a file, the sizes the grid should keep, and the exact text Load should
    // print.
    struct Case {
        const char* name;
        const char* file;
        int width, height;
        const char* printed;
    } cases[] = {
        {"negative sizes", R"({"Width": -3, "Height": -2, "TileSize": 60, "TileMap": [[1, 2]]})", 0, 0, "\n"},
        {"extra rows and entries", R"({"Width": 2, "Height": 1, "TileSize": 60, "TileMap": [[1, 2, 3], [4, 5]]})", 2,
         1, "\n1, 2, \n"},
        {"short rows and no map", R"({"Width": 3, "Height": 2, "TileSize": 60, "TileMap": [[9], 5]})", 3, 2,
         "\n9, 0, 0, \n0, 0, 0, \n"},
        {"missing map", R"({"Width": 2, "Height": 1, "TileSize": 60})", 2, 1, "\n0, 0, \n"},
    };
    // A fresh grid per case keeps sizes from one case out of the next. Negative sizes give an
    // empty grid that prints only the newline. Entries and rows past Width and Height are dropped.
    // Short rows and a row that is not an array ("5") leave zeros. With no TileMap at all, the
    // grid is still printed as zeros.
    for (const Case& c : cases) {
        TileGrid grid;
        EXPECT_EQ(LoadGrid(grid, c.file), c.printed) << c.name;
        EXPECT_EQ(grid.m_width, c.width) << c.name;
        EXPECT_EQ(grid.m_height, c.height) << c.name;
        // One m_cells entry per column, so its size is the width: 0 when both sizes were negative.
        EXPECT_EQ(grid.m_cells.size(), static_cast<std::size_t>(c.width)) << c.name;
    }
}

TEST(TileGridTest, MissingKeysAndFilesAreReported) {
    TileGrid grid;
    grid.m_width = 4;
    // Width is missing here; the message names the key and the earlier value 4 is left as it was.
    const std::string printed = LoadGrid(grid, R"({"Height": 1, "TileSize": 60})");
    EXPECT_NE(printed.find("Cant find Key: Width"), std::string::npos);
    EXPECT_EQ(grid.m_width, 4);

    // loaded starts true, so the EXPECT_FALSE below can only pass if Load itself returned false
    // for the absent file.
    bool loaded = true;
    testing::internal::CaptureStdout();
    loaded = grid.Load(MakeTempDir("tilegrid") + "/absent.json");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("file not found"), std::string::npos);
    EXPECT_FALSE(loaded);
}

// The expected centres match x = column*size + size/2 - width*size/2 and y = height*size/2 -
// (row*size + size/2). For example, (0,0) on 32x18 with size 60 gives 30-960 = -930 and 540-30 =
// 510. (17,31) gives 1890-960 = 930 and 540-1050 = -510.
TEST(TileGridTest, CellCentresAreCentredOnTheOriginWithYUp) {
    TileGrid grid;
    grid.m_width = 32;
    grid.m_height = 18;
    grid.m_tile_size = 60;
    int x = 0, y = 0;
    grid.CellCentre(0, 0, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(-930, 510));
    grid.CellCentre(17, 31, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(930, -510));
    grid.m_width = 3;
    // 45/2 = 22 and 3*45/2 = 67 in integer division, so the first centre is 22-67 = -45.
    grid.m_tile_size = 45;  // odd: half is 22
    grid.CellCentre(0, 0, x, y);
    EXPECT_EQ(x, -45);
}

#ifndef NDEBUG
// Debug builds stop on a cell outside the grid (release builds compile the check away).
TEST(TileGridDeathTest, CellOutsideTheGridStops) {
    // EXPECT_DEATH runs each call in a child process, so the parent's grid survives. The directory
    // change and the dialog switch keep the assertion from writing the log into the source tree or
    // waiting on a dialog.
    const std::string dir = VelkTest::MakeTempDir("tile_cell");
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);  // the assertion log goes here
    setenv("VELK_ASSERT_NO_DIALOG", "1", 1);
    TileGrid grid;
    grid.m_width = 32;
    grid.m_height = 18;
    grid.m_tile_size = 60;
    int x = 0, y = 0;
    // Each pair is just outside one edge. Valid rows are 0..17 and valid columns are 0..31, so 18,
    // 32 and -1 each fail.
    for (const auto& [row, column] : {std::make_pair(18, 0), std::make_pair(0, 32), std::make_pair(-1, 0),
                                      std::make_pair(0, -1)})
        EXPECT_DEATH(grid.CellCentre(row, column, x, y), "a tile cell outside the grid") << row << "," << column;
    // The working directory is restored so later tests resolve relative paths as before.
    std::filesystem::current_path(old);
}
#endif

// A level whose controller names a map of tiles; the boxes built from it.
class TileMergeTest : public GameFixture {
protected:
    struct Box {
        float x, y, w, h;
        // std::tie gives a lexicographic order, so two box lists built in different orders compare
        // equal once sorted.
        bool operator<(const Box& o) const { return std::tie(x, y, w, h) < std::tie(o.x, o.y, o.w, o.h); }
        bool operator==(const Box& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
    };

    // Loads a level whose map has a grid of width x height cells of 60 and
    // one tile at each given world position.
    void LoadTiles(int width, int height, const std::vector<std::pair<float, float>>& tiles) {
        // Each tile is an object named "tile" whose local and world transforms agree, sized to one
        // 60 cell, with Render marking it as a tile.
        std::vector<ObjectBuilder> records;
        for (const auto& [x, y] : tiles)
            records.push_back(ObjectBuilder("tile")
                                  .With("Transform", {{"m_pos", {x, y, 1.0f}},
                                                      {"m_scale", {60.0f, 60.0f, 1.0f}},
                                                      {"m_world_pos", {x, y, 1.0f}},
                                                      {"m_world_scale", {60.0f, 60.0f, 1.0f}}})
                                  .With("Render", {{"m_tile", true}}));
        // The controller's m_level_map names map.json, which names the tiles file and the grid
        // file. The grid has no TileMap, so every cell reads 0.
        const std::string tiles_path = Write("Map/tiles.json", ObjectsFile(records));
        const std::string grid_path = Write("Map/grid.json", R"({"Width": )" + std::to_string(width) +
                                                                  R"(, "Height": )" + std::to_string(height) +
                                                                  R"(, "TileSize": 60})");
        const std::string map_path =
            Write("Map/map.json", R"({"Tiles": ")" + tiles_path + R"(", "TileMap": ")" + grid_path + R"("})");
        LoadLevel(ObjectsFile({ObjectRecord("Level", {"Transform", "GameController"},
                                            R"("GameController": {"m_level_map": ")" + map_path + R"("})")}));
    }

    // Every tile collider box: centre and size, sorted.
    std::vector<Box> Boxes() const {
        std::vector<Box> boxes;
        // Boxes are picked out by the name "tile_collider"; local position is the box centre and
        // local scale is its size.
        for (GameObject* object : factory->m_objects) {
            if (object->m_name != "tile_collider") continue;
            const Transform* t = object->GetComponent<Transform>();
            boxes.push_back({t->m_local_pos.x, t->m_local_pos.y, t->m_local_scale.x, t->m_local_scale.y});
        }
        std::sort(boxes.begin(), boxes.end());
        return boxes;
    }
};

TEST_F(TileMergeTest, RunsOfTilesBecomeOneBoxEach) {
    struct Case {
        const char* name;
        int width, height;
        std::vector<std::pair<float, float>> tiles;
        std::vector<Box> boxes;  // sorted
    } cases[] = {
        {"3 x 2 block: one box per row", 3, 2,
         {{-60, 30}, {0, 30}, {60, 30}, {-60, -30}, {0, -30}, {60, -30}},
         {{0, -30, 180, 60}, {0, 30, 180, 60}}},
        {"column of four: one tall box", 1, 4, {{0, 90}, {0, 30}, {0, -30}, {0, -90}}, {{0, 0, 60, 240}}},
        {"L shape: the row, then a new box growing down", 3, 3,
         {{-60, 60}, {0, 60}, {60, 60}, {-60, 0}, {-60, -60}},
         {{-60, -30, 60, 120}, {0, 60, 180, 60}}},
        {"tile off its cell centre is skipped", 3, 2,
         {{-60, 30}, {0, 30}, {59.9f, 30}, {-60, -30}, {0, -30}, {60, -30}},
         {{-30, 30, 120, 60}, {0, -30, 180, 60}}},
    };
    for (const Case& c : cases) {
        LoadTiles(c.width, c.height, c.tiles);
        EXPECT_EQ(Boxes(), c.boxes) << c.name;
        // m_tile_objects still counts every tile, including one that got no box.
        EXPECT_EQ(Controller()->m_tile_objects.size(), c.tiles.size()) << c.name;
    }
}

TEST_F(TileMergeTest, GridIsPrintedAndTilesAlreadyPresentAreNotLoadedAgain) {
    LoadTiles(3, 2, {{-60, 30}, {0, 30}});
    EXPECT_NE(Output().find("\n0, 0, 0, \n0, 0, 0, \n"), std::string::npos);
    const std::size_t objects = factory->m_objects.size();
    // The object count is taken before this call, so an unchanged count shows that nothing new was
    // made from the same map.
    Controller()->LoadLevelTiles(Controller()->m_level_map);  // a second load finds tiles present
    EXPECT_EQ(factory->m_objects.size(), objects);
}

TEST_F(TileMergeTest, GrownBoxesCollideAsOneAfterTheNextStep) {
    LoadTiles(3, 1, {{-60, 0}, {0, 0}, {60, 0}});
    // A step runs before the checks, since the test expects merged flags and bounds only after the
    // next step. The 180-wide box centred at 0 then spans -90..90 and has grown along x only.
    Step();
    std::vector<GameObject*> boxes;
    for (GameObject* object : factory->m_objects)
        if (object->m_name == "tile_collider") boxes.push_back(object);
    ASSERT_EQ(boxes.size(), 1u);
    const iCollider& shape = *boxes[0]->GetComponent<ColliderHolder>()->m_collider;
    EXPECT_TRUE(shape.m_merged_x);
    EXPECT_FALSE(shape.m_merged_y);
    EXPECT_FLOAT_EQ(shape.m_aabb_min.x, -90.0f);
    EXPECT_FLOAT_EQ(shape.m_aabb_max.x, 90.0f);
}

}  // namespace
}  // namespace VelkTest
