// Pathfinding: the shared grid's cell mapping and lifetime, the A* search on
// grids the tests build, and following and drawing a found path.
#include <gtest/gtest.h>

#include <cmath>

#include "environmenttest.h"
#include "game/units/pathfinding.h"

namespace VelkTest {
namespace {

using namespace VelkEngine;

// The fixture makes each test begin with no registered followers on the shared PathGrid. It puts
// the grid's tile size back afterwards, because the grid is one instance for all tests and would
// otherwise carry state from one test to the next.
class PathfindingTest : public EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        // A follower left over from an earlier test would keep the cells alive and hide the
        // lifetime checks made below.
        ASSERT_EQ(Grid().m_users, 0u);
        // Tests change the tile size through Build and by direct assignment, so the value is saved
        // here and restored in TearDown.
        saved_tile_size = Grid().m_tile_size;
    }
    void TearDown() override {
        EnvironmentTest::TearDown();  // the last follower releases the cells
        // Once the environment has destroyed its objects, no follower may still be counted as a
        // user of the grid.
        EXPECT_EQ(Grid().m_users, 0u);
        // This also empties grids that tests built with no follower at all, so the next test
        // starts with no cells.
        Grid().Release();
        Grid().m_tile_size = saved_tile_size;
    }
    static PathGrid& Grid() { return PathGrid::Instance(); }

    // The world centre of cell (column, row) at tile size 60.
    static Vector3D Centre(int column, int row) {
        // The world spans x from -960 to 960 and y from 540 down to -540, with rows counted
        // downward. Cell (0, 0) has its centre at (-930, 510). Cell (3, 0) has its centre at x =
        // -960 + 180 + 30 = -750.
        return MakeVector3D(-960.0f + 60.0f * column + 30.0f, 540.0f - 60.0f * row - 30.0f, 1.0f);
    }
    // A follower standing in cell from with a target standing in cell to.
    Pathfinding* Seeker(Point from, Point to) {
        // The owner is made with the fixture's default and the target with false. The bodiless
        // walker in the destroyed-target test is also made with false and receives no force.
        GameObject* owner = Make("seeker", Centre(static_cast<int>(from[0]), static_cast<int>(from[1])));
        GameObject* target = Make("goal", Centre(static_cast<int>(to[0]), static_cast<int>(to[1])), false);
        Pathfinding* seeker = Add<Pathfinding>(owner);
        // Only SetTarget is called here; the search itself happens on the first Update.
        seeker->SetTarget(target);
        return seeker;
    }
    // The world length of a found path, from the follower's own position.
    static float PathLength(const Pathfinding& seeker) {
        // Measuring starts at the owner because the found points leave out the start cell, so the
        // first leg would otherwise be lost.
        Vector3D at = seeker.m_owner->GetComponent<Transform>()->m_world_pos;
        float length = 0.0f;
        for (const Vector3D& p : seeker.m_path_points) {
            // The length is planar, so the z of the points does not count.
            length += std::hypot(p.x - at.x, p.y - at.y);
            at = p;
        }
        return length;
    }

    std::int32_t saved_tile_size = 0;
};

TEST_F(PathfindingTest, WorldToGridCutsTowardZeroFromTheTopLeftCorner) {
    ASSERT_TRUE(Grid().BuildWorld(60, nullptr));
    struct Case {
        float x, y;
        Point cell;
    };
    const Case cases[] = {
        {-960, 540, {0, 0, 1}},     // top-left corner
        {0, 0, {16, 9, 1}},         // world centre
        {959, -539, {31, 17, 1}},   // just inside the bottom-right corner
        {960, -540, {32, 18, 1}},   // on the right and bottom edges
        {-930.5f, 481, {0, 0, 1}},  // fractions are cut
    };
    for (const Case& c : cases) {
        const Vector3D cell = Grid().WorldToGrid(MakeVector3D(c.x, c.y, 1));
        EXPECT_EQ((Point{cell.x, cell.y, cell.z}), c.cell) << c.x << ", " << c.y;
    }
    // 33 columns is 1920/60 + 1 and 19 rows is 1080/60 + 1, so the cells on the right and bottom
    // edges are real nodes.
    EXPECT_EQ(Grid().m_cols, 33);
    EXPECT_EQ(Grid().m_rows, 19);
    EXPECT_EQ(Grid().NodeAt(MakeVector3D(960, -540, 1)).m_cell.x, 32.0f) << "edge cells exist";
}

// The octile distance is the larger difference plus (√2 − 1) times the smaller one. For (0, 0) to
// (3, 1): 3 + 0.414. The order of the two points does not matter. A pure diagonal of 3 gives 3√2.
TEST_F(PathfindingTest, OctileDistanceTable) {
    struct Case {
        Point a, b;
        float expected;
    };
    const Case cases[] = {
        {{0, 0, 1}, {3, 1, 1}, 3.0f + std::sqrt(2.0f) - 1.0f},
        {{3, 1, 1}, {0, 0, 1}, 3.0f + std::sqrt(2.0f) - 1.0f},
        {{2, 2, 1}, {2, 2, 1}, 0.0f},
        {{0, 0, 1}, {0, 4, 1}, 4.0f},
        {{1, 1, 1}, {4, 4, 1}, 3.0f * std::sqrt(2.0f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(OctileDistance(MakeVector3D(c.a[0], c.a[1], 1), MakeVector3D(c.b[0], c.b[1], 1)), c.expected,
                    1e-5f);
}

TEST_F(PathfindingTest, BadTileSizesAreRefusedAndCellIndicesAreClamped) {
    // Arguments are columns, rows, tile size, then a blocked-cell predicate. A zero tile size and
    // zero columns are both refused.
    EXPECT_FALSE(Grid().Build(4, 3, 0, nullptr));
    EXPECT_FALSE(Grid().Build(0, 3, 60, nullptr));
    EXPECT_FALSE(Grid().BuildWorld(-60, nullptr));
    // A tile size of 1 would need 1921 × 1081 cells, and that is refused.
    EXPECT_FALSE(Grid().BuildWorld(1, nullptr)) << "too many cells";
    EXPECT_FALSE(Grid().m_ready);
    // With a tile size of 0 set directly, WorldToGrid must still return cell (0, 0) rather than
    // divide by zero.
    Grid().m_tile_size = 0;
    const Vector3D cell = Grid().WorldToGrid(MakeVector3D(100, 100, 1));
    EXPECT_EQ((Point{cell.x, cell.y, cell.z}), (Point{0, 0, 1}));

    // A small grid: positions past its cells fall in the nearest one.
    ASSERT_TRUE(Grid().Build(4, 3, 60, nullptr));
    // On a 4 × 3 grid, (960, -540) maps to (32, 18) and is clamped to the last cell (3, 2).
    // Negative indices are clamped to (0, 0).
    EXPECT_EQ(Grid().NodeIndexAt(MakeVector3D(960, -540, 1)), Grid().IndexOf(3, 2));
    EXPECT_EQ(Grid().NodeIndexAt(MakeVector3D(-2000, 2000, 1)), Grid().IndexOf(0, 0));
}

TEST_F(PathfindingTest, StraightPathEndsAtTheTargetCellAndIsFollowedAndDrawn) {
    ASSERT_TRUE(Grid().BuildWorld(60, nullptr));
    Pathfinding* seeker = Seeker({0, 0}, {3, 0});

    // The first Update only searches: the path is ready, following starts at index 0, and no force
    // is sent yet.
    seeker->Update(kFixedStep);  // the search
    ASSERT_TRUE(seeker->m_path_ready);
    EXPECT_EQ(seeker->m_path_index, 0u);
    EXPECT_EQ(AsPoints(seeker->m_path_points), AsPoints({Centre(1, 0), Centre(2, 0), Centre(3, 0)}));
    EXPECT_TRUE(recorder->forces.empty());

    // The second Update follows the path. It draws one line per leg, starting from the owner at
    // cell (0, 0), and gives one push of 5000 toward +x that lasts 0.1.
    seeker->Update(kFixedStep);  // following: three lines, one push
    ASSERT_EQ(recorder->lines.size(), 3u);
    EXPECT_EQ(recorder->lines[0].start.x, Centre(0, 0).x);
    EXPECT_EQ(recorder->lines[0].end.z, 1.0f);
    EXPECT_EQ(recorder->lines[1].start.z, 2.0f);
    EXPECT_EQ(recorder->lines[2].end.x, Centre(3, 0).x);
    EXPECT_EQ(recorder->lines[2].red, 255.0f);
    ASSERT_EQ(recorder->forces.size(), 1u);
    EXPECT_FLOAT_EQ(recorder->forces[0].m_direction.x, 1.0f);
    EXPECT_EQ(recorder->forces[0].m_magnitude, 5000.0f);
    EXPECT_FLOAT_EQ(recorder->forces[0].m_lifetime, 0.1f);

    // Standing on each point in turn advances, and the last one is arrival.
    for (int column = 1; column <= 3; ++column) {
        // Putting the owner onto each point in turn makes the follower advance. At the third point
        // the index stays at the last one (2), the follower is marked as reached and the current
        // move is zeroed.
        TransformOf(seeker->m_owner)->m_world_pos = Centre(column, 0);
        seeker->Update(kFixedStep);
    }
    EXPECT_EQ(seeker->m_path_index, 2u);
    EXPECT_TRUE(seeker->m_reached);
    EXPECT_EQ(seeker->m_curr_move, 0.0f);
}

TEST_F(PathfindingTest, DetoursRoundAWallWithoutCuttingItsCorners) {
    // A wall in column 2 from row 0 to row 3: the way round passes row 4.
    ASSERT_TRUE(Grid().Build(5, 6, 60, [](int c, int r) { return c == 2 && r <= 3; }));
    Pathfinding* seeker = Seeker({0, 0}, {4, 0});
    seeker->Update(kFixedStep);
    ASSERT_TRUE(seeker->m_path_ready);
    EXPECT_EQ(AsPoints({seeker->m_path_points.back()}), AsPoints({Centre(4, 0)}));
    bool passed_below = false;
    for (const Vector3D& p : seeker->m_path_points) {
        const Vector3D cell = Grid().WorldToGrid(p);
        EXPECT_FALSE(cell.x == 2.0f && cell.y <= 3.0f) << "path enters the wall";
        passed_below = passed_below || (cell.x == 2.0f && cell.y == 4.0f);
    }
    // With corner cutting allowed, the route (1, 3)→(2, 4)→(3, 3) would give 4 straight steps and
    // 4 diagonals, 60 × 9.66 ≈ 580. The expected 60 × 10.83 ≈ 650 is only met when diagonals never
    // pass a wall corner.
    EXPECT_TRUE(passed_below);
    // The optimum: a diagonal down, three cells down, two across, three up and a diagonal up.
    EXPECT_NEAR(PathLength(*seeker), 60.0f * (8.0f + 2.0f * std::sqrt(2.0f)), 1e-2f);
}

TEST_F(PathfindingTest, ShortestPathKeepsTheLowerCostWhenACellIsReachedAgain) {
    // Reached first diagonally from the start, cell (1, 0) is offered a dearer
    // route through (1, 1) later; keeping that dearer route gives 5 steps.
    ASSERT_TRUE(Grid().Build(4, 3, 60, [](int c, int r) { return c == 2 && r == 1; }));
    Pathfinding* seeker = Seeker({0, 1}, {3, 1});
    seeker->Update(kFixedStep);
    ASSERT_TRUE(seeker->m_path_ready);
    EXPECT_EQ(seeker->m_path_points.size(), 4u);
    // 60 × (3 + √2) ≈ 264.9: one diagonal and three straight steps, which is 4 points.
    EXPECT_NEAR(PathLength(*seeker), 60.0f * (3.0f + std::sqrt(2.0f)), 1e-2f);
    EXPECT_EQ(AsPoints({seeker->m_path_points.back()}), AsPoints({Centre(3, 1)}));
}

TEST_F(PathfindingTest, UnreachableTargetLeavesNoPathAndIsSearchedAgain) {
    // Column 2 is blocked on all 3 rows, so no route exists. Each Update repeats the search and
    // never pushes the owner.
    ASSERT_TRUE(Grid().Build(5, 3, 60, [](int c, int) { return c == 2; }));
    Pathfinding* seeker = Seeker({0, 1}, {4, 1});
    for (int step = 0; step < 3; ++step) {
        seeker->Update(kFixedStep);
        EXPECT_FALSE(seeker->m_path_ready);
        EXPECT_TRUE(seeker->m_path_points.empty());
    }
    EXPECT_TRUE(recorder->forces.empty());
}

TEST_F(PathfindingTest, SameCellGivesAnEmptyPathThatIsReachedAtOnce) {
    ASSERT_TRUE(Grid().BuildWorld(60, nullptr));
    Pathfinding* seeker = Seeker({5, 5}, {5, 5});
    // When start and target share a cell, the search succeeds with no points. The next Update
    // marks arrival and draws and pushes nothing.
    seeker->Update(kFixedStep);
    ASSERT_TRUE(seeker->m_path_ready);
    EXPECT_TRUE(seeker->m_path_points.empty());
    seeker->Update(kFixedStep);
    EXPECT_TRUE(seeker->m_reached);
    EXPECT_TRUE(recorder->forces.empty());
    EXPECT_TRUE(recorder->lines.empty());
}

TEST_F(PathfindingTest, SearchReachesTheRightAndBottomEdgeCells) {
    ASSERT_TRUE(Grid().BuildWorld(60, nullptr));
    Pathfinding* seeker = Seeker({30, 16}, {0, 0});
    // The target is moved to the world's bottom-right corner, which is cell (32, 18), the last
    // node of the 33 × 19 grid.
    TransformOf(seeker->Target())->m_world_pos = MakeVector3D(960, -540, 1);
    seeker->Update(kFixedStep);
    ASSERT_TRUE(seeker->m_path_ready);
    EXPECT_EQ(AsPoints({seeker->m_path_points.back()}), AsPoints({Centre(32, 18)}));

    // Just outside the world: no search.
    seeker->SetTarget(seeker->Target());
    // (961 + 960)/60 still cuts to column 32, so the search has to be refused on the position
    // itself and not on its cell index.
    TransformOf(seeker->Target())->m_world_pos = MakeVector3D(961, 0, 1);
    seeker->Update(kFixedStep);
    EXPECT_FALSE(seeker->m_path_ready);
}

TEST_F(PathfindingTest, DestroyedTargetIsForgottenAndAnOwnerWithoutBodyGetsNoForce) {
    ASSERT_TRUE(Grid().BuildWorld(60, nullptr));
    Pathfinding* seeker = Seeker({0, 0}, {3, 0});
    // Update must notice that the target was destroyed, clear the pointer, and not search.
    factory->DestroyGameObject(seeker->Target()->m_index);
    seeker->Update(kFixedStep);
    EXPECT_EQ(seeker->m_target, nullptr);
    EXPECT_FALSE(seeker->m_path_ready);

    GameObject* walker = Make("walker", Centre(0, 2), false);
    Pathfinding* bodiless = Add<Pathfinding>(walker);
    bodiless->SetTarget(Make("flag", Centre(4, 2), false));
    // Drawing is switched off, so only forces are checked for this follower.
    bodiless->m_drawPath = false;
    bodiless->Update(kFixedStep);
    ASSERT_TRUE(bodiless->m_path_ready);
    bodiless->Update(kFixedStep);
    EXPECT_TRUE(recorder->forces.empty());
}

TEST_F(PathfindingTest, CellsLiveWhileAnyFollowerDoesCopiesIncluded) {
    GameObject* first = Make("first", MakeVector3D(0, 0, 1));
    Add<Pathfinding>(first);
    // Adding a follower alone already leaves the tile size at 60.
    EXPECT_EQ(Grid().m_tile_size, 60);
    ASSERT_TRUE(Grid().BuildWorld(60, nullptr));
    // Each follower, including a cloned one, counts as one user of the grid.
    GameObject* copy = factory->CloneGameObject(first, true);
    EXPECT_EQ(Grid().m_users, 2u);

    factory->DestroyGameObject(first->m_index);
    // The cells stay built while any user remains, and are emptied only when the last user goes.
    EXPECT_EQ(Grid().m_users, 1u);
    EXPECT_TRUE(Grid().m_ready);
    EXPECT_FALSE(Grid().m_nodes.empty());

    factory->DestroyGameObject(copy->m_index);
    EXPECT_EQ(Grid().m_users, 0u);
    EXPECT_FALSE(Grid().m_ready);
    EXPECT_TRUE(Grid().m_nodes.empty());
}

}  // namespace
}  // namespace VelkTest
