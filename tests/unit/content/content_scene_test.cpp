// The four shipped levels played headless: each loads through the play state
// with the game's own level, map, tile and category files, builds its tile
// colliders, collects its camera and units, prints no console complaint, and
// runs its opening turn without losing a unit; a shot fired across the
// first level hits what it was aimed at; and a plain strategy plays each
// level to its end (and wins the first three). The data is copied into the
// fixture's temporary folder, so nothing under data/ is written.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "game/units/enemy.h"
#include "game/level/gamecontroller.h"
#include "game/units/player.h"
#include "core/message.h"
#include "gamefixture.h"
#include "graphics/rendercomponents.h"
#include "physics/transform.h"
#include "testsupport.h"

using namespace VelkEngine;
namespace fs = std::filesystem;

namespace {


class ContentLevelTest : public VelkTest::GameFixture, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Level() const { return GetParam(); }
    std::string ObjectsFile() const {
        return VelkTest::ReadFile(dir + "/Level Editor/Levels/" + Level() + "/Entity/Units.json");
    }
};

class ContentShotTest : public VelkTest::GameFixture {
protected:
};

TEST_P(ContentLevelTest, LoadsBuildsItsMapAndPlaysItsOpeningTurn) {
    UseShippedContent();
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

    // The opening turn: every unit spawns, the enemies move and aim, every
    // body comes to rest, and the first player unit gets control; nobody dies.
    int n = 0;
    for (; n < 3000 && gc->m_phase != PHASE_PLAYER_MOVES; ++n) Step(1);
    EXPECT_EQ(gc->m_phase, PHASE_PLAYER_MOVES) << "the opening enemy turn did not end within " << n << " steps";
    EXPECT_EQ(gc->m_selected_unit, gc->m_players.front());
    for (GameObject* p : gc->m_players) EXPECT_TRUE(p->GetComponent<Player>()->m_alive) << p->m_name;
    for (GameObject* e : gc->m_enemies) EXPECT_TRUE(e->GetComponent<Enemy>()->m_alive) << e->m_name;
    EXPECT_GE(Requests("unit_spawn.ogg"), static_cast<int>(units.size()));
}

// The first player unit of Level01 aims at the first enemy across the map
// and fires: the shot flies where it was aimed (not turned with its unit)
// and takes health from the enemy.
TEST_F(ContentShotTest, APlayerShotAcrossLevel01HitsTheEnemyItAimsAt) {
    LoadShippedLevel("Level01");
    GameController* gc = Controller();
    ASSERT_NE(gc, nullptr);
    for (int n = 0; n < 3000 && gc->m_phase != PHASE_PLAYER_MOVES; ++n) Step(1);
    ASSERT_EQ(gc->m_phase, PHASE_PLAYER_MOVES);
    ASSERT_EQ(gc->m_selected_unit, Find("Player1"));
    Enemy* target = Get<Enemy>("Enemy1");
    ASSERT_NE(target, nullptr);
    const int health = target->m_health;
    const Transform* at = Find("Enemy1")->GetComponent<Transform>();
    SetMouseWorld(MakeVector3D(at->m_world_pos.x, at->m_world_pos.y, 1.0f));
    Step(30);  // the unit turns toward the aim point
    Queue<MouseButton>(0u, true, MakeVector3D(0.0f, 0.0f, 1.0f));
    Step(1);
    Queue<MouseButton>(0u, false, MakeVector3D(0.0f, 0.0f, 1.0f));
    for (int n = 0; n < 240 && target->m_health == health; ++n) Step(1);
    EXPECT_EQ(target->m_health, health - 1);
    EXPECT_GE(Requests("default_hit.ogg"), 1);
}

// A plain strategy plays every level to its end: each player unit, when it
// gets control, aims at the nearest living enemy and fires its first weapon.
// The first three levels are won that way; the boss level ends with the boss
// driven into its second phase, whoever wins.
TEST_P(ContentLevelTest, APlainStrategyPlaysTheLevelToItsEnd) {
    UseShippedContent();
    LoadLevel(ObjectsFile());
    GameController* gc = Controller();
    ASSERT_NE(gc, nullptr);
    for (int n = 0; n < 30000 && gc->m_phase != PHASE_LEVEL_END; ++n) {
        Step(1);
        if (gc->m_phase != PHASE_PLAYER_MOVES || !gc->m_selected_unit) continue;
        const Vector3D from = gc->m_selected_unit->GetComponent<Transform>()->m_world_pos;
        GameObject* nearest = nullptr;
        float best = 1e9f;
        for (GameObject* e : gc->m_enemies) {
            if (!e->GetComponent<Enemy>()->m_alive) continue;
            const Vector3D to = e->GetComponent<Transform>()->m_world_pos;
            const float d = std::hypot(to.x - from.x, to.y - from.y);
            if (d < best) best = d, nearest = e;
        }
        if (!nearest) continue;
        const Vector3D to = nearest->GetComponent<Transform>()->m_world_pos;
        SetMouseWorld(MakeVector3D(to.x, to.y, 1.0f));
        Step(20);
        Queue<MouseButton>(0u, true, MakeVector3D(0.0f, 0.0f, 1.0f));
        Step(1);
        Queue<MouseButton>(0u, false, MakeVector3D(0.0f, 0.0f, 1.0f));
    }
    ASSERT_EQ(gc->m_phase, PHASE_LEVEL_END) << "the level did not end";
    EXPECT_EQ(gc->m_ui_screen, "ui_level_end");
    if (Level() != "Level04") {
        EXPECT_TRUE(gc->CheckVictory());
        EXPECT_FALSE(gc->CheckDefeat());
    } else {
        EXPECT_TRUE(Get<Enemy>("Boss")->m_boss_phase2);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, ContentLevelTest,
                         ::testing::Values("Level01", "Level02", "Level03", "Level04"));

}  // namespace
