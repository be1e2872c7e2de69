// The four shipped levels played headless: each loads through the play state
// with the game's own level, map, tile and category files, builds its tile
// colliders, collects its camera and units, prints no console complaint, and
// runs its opening turn without losing a unit. The data is copied into the
// fixture's temporary folder, so nothing under data/ is written.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "game/enemy.h"
#include "game/gamecontroller.h"
#include "game/player.h"
#include "gamefixture.h"
#include "graphics/rendercomponents.h"
#include "physics/transform.h"
#include "testsupport.h"

using namespace VelkEngine;
namespace fs = std::filesystem;

namespace {

// The folder the tests started in (data/ under ctest), taken before any test
// changes the working folder.
const fs::path kStart = fs::current_path();

fs::path GameData() {
    for (const fs::path& candidate : {kStart, kStart / "../data"})
        if (fs::exists(candidate / "Level Editor/Levels")) return candidate;
    return {};
}

class ContentLevelTest : public VelkTest::GameFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // Copies the game's scenes and categories into the fixture's folder and
    // makes the collision system use the game's categories.
    void UseGameData() {
        const fs::path data = GameData();
        ASSERT_FALSE(data.empty());
        fs::copy(data / "Level Editor", fs::path(dir) / "Level Editor", fs::copy_options::recursive);
        fs::copy_file(data / "Resources/CollisionInfo.json", fs::path(dir) / "Resources/CollisionInfo.json",
                      fs::copy_options::overwrite_existing);
        colliders->LoadCollisionInfo();
    }
    std::string Level() const { return GetParam(); }
    std::string ObjectsFile() const {
        return VelkTest::ReadFile(dir + "/Level Editor/Levels/" + Level() + "/Entity/Units.json");
    }
};

TEST_P(ContentLevelTest, LoadsBuildsItsMapAndPlaysItsOpeningTurn) {
    UseGameData();
    LoadLevel(ObjectsFile());
    Step(2);

    const std::string printed = Output();
    EXPECT_EQ(printed.find("Cant find Key"), std::string::npos) << printed.substr(0, 1500);
    EXPECT_EQ(printed.find("Not Object"), std::string::npos);
    EXPECT_EQ(printed.find("ERROR"), std::string::npos);

    GameController* gc = Controller();
    ASSERT_NE(gc, nullptr);
    EXPECT_NE(gc->m_camera, nullptr);
    EXPECT_GE(gc->m_players.size(), 2u);
    EXPECT_GE(gc->m_enemies.size(), 2u);
    EXPECT_EQ(gc->m_tile_map.m_width, 32);
    EXPECT_EQ(gc->m_tile_map.m_height, 18);
    EXPECT_EQ(gc->m_tile_map.m_tile_size, 60);

    // The walls became a few long boxes, not one box per tile.
    std::size_t tiles = gc->m_tile_objects.size(), boxes = 0;
    for (GameObject* o : factory->m_objects) boxes += o->m_name == "tile_collider";
    EXPECT_GT(tiles, 90u);
    EXPECT_GT(boxes, 0u);
    EXPECT_LT(boxes * 3, tiles);

    // No unit starts inside a wall: its box (80 wide, the boss 150) clears every tile.
    std::vector<GameObject*> units = gc->m_players;
    units.insert(units.end(), gc->m_enemies.begin(), gc->m_enemies.end());
    for (GameObject* u : units) {
        const Transform* t = u->GetComponent<Transform>();
        for (GameObject* tile : gc->m_tile_objects) {
            const Transform* w = tile->GetComponent<Transform>();
            const float reach = 30.0f + t->m_world_scale.x * 0.5f;
            EXPECT_FALSE(std::fabs(t->m_world_pos.x - w->m_world_pos.x) < reach &&
                         std::fabs(t->m_world_pos.y - w->m_world_pos.y) < reach)
                << u->m_name << " overlaps the tile at " << w->m_world_pos.x << ", " << w->m_world_pos.y;
        }
    }

    // The opening turn: every unit spawns and nobody dies.
    Step(600);
    for (GameObject* p : gc->m_players) EXPECT_TRUE(p->GetComponent<Player>()->m_alive) << p->m_name;
    for (GameObject* e : gc->m_enemies) EXPECT_TRUE(e->GetComponent<Enemy>()->m_alive) << e->m_name;
    EXPECT_NE(gc->m_phase, 9u);
    EXPECT_GE(Requests("unit_spawn.ogg"), static_cast<int>(units.size()));
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, ContentLevelTest,
                         ::testing::Values("Level01", "Level02", "Level03", "Level04"));

}  // namespace
