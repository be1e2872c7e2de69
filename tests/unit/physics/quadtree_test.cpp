// Quadtree broad phase: quadrant choice at the midlines, splitting, the level
// limit, candidate order, that the candidates cover every overlapping pair,
// and that a tree rebuilt on its kept nodes answers as a new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "physics/colliderholder.h"
#include "physics/narrowphase.h"
#include "physics/quadtree.h"

using namespace VelkEngine;

namespace {

// Holders without objects whose box shapes span the given corners.
class Boxes {
public:
    Boxes() { ColliderFactory["Box"] = CreateBoxCollider; }
    ColliderHolder* Add(float min_x, float min_y, float max_x, float max_y) {
        auto holder = std::make_unique<ColliderHolder>(nullptr);
        const WorldPose pose{MakeVector3D((min_x + max_x) * 0.5f, (min_y + max_y) * 0.5f, 1.0f), 0.0f,
                             MakeVector3D(max_x - min_x, max_y - min_y, 1.0f)};
        auto box = std::make_shared<BoxCollider>(pose.scale);
        box->UpdatePose(pose);
        holder->m_collider = box;
        m_holders.push_back(std::move(holder));
        return m_holders.back().get();
    }
    std::vector<std::unique_ptr<ColliderHolder>> m_holders;
};

// The root the collision system builds every step.
QuadTree Root() {
    QuadTree root(5, 10);
    root.Reset(0, MakeVector3D(-960, -540, 1), MakeVector3D(960, 540, 1));
    return root;
}

bool Contains(const std::vector<ColliderHolder*>& list, const ColliderHolder* h) {
    return std::find(list.begin(), list.end(), h) != list.end();
}

}  // namespace

TEST(QuadTree, GetIndexAtTheMidlines) {
    const QuadTree root = Root();
    struct Case {
        const char* name;
        float min_x, min_y, max_x, max_y;
        int index;
    };
    const Case cases[] = {
        {"top-left", -500, 100, -400, 200, 0},
        {"top-right", 400, 100, 500, 200, 1},
        {"bottom-right", 400, -200, 500, -100, 2},
        {"bottom-left", -500, -200, -400, -100, 3},
        {"right edge on the vertical midline", -100, 100, 0, 200, -1},
        {"left edge on the vertical midline", 0, 100, 100, 200, -1},
        {"lower edge on the horizontal midline", 100, 0, 200, 100, -1},
        {"upper edge on the horizontal midline", 100, -100, 200, 0, -1},
        {"crossing both midlines", -10, -10, 10, 10, -1},
        {"outside the area to the right", 2000, 100, 2100, 200, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(root.GetIndex(MakeVector3D(c.min_x, c.min_y, 1), MakeVector3D(c.max_x, c.max_y, 1)), c.index)
            << c.name;
    }
}

TEST(QuadTree, EleventhHolderSplitsTheRootAndFittingBoxesMoveDown) {
    Boxes boxes;
    QuadTree root = Root();
    std::vector<ColliderHolder*> in_quadrant, crossing;
    // Two in each quadrant, two crossing a midline: ten, no split yet.
    const float xs[4] = {-500, 400, 400, -500}, ys[4] = {100, 100, -200, -200};
    for (int q = 0; q < 4; ++q)
        for (int k = 0; k < 2; ++k) in_quadrant.push_back(boxes.Add(xs[q] + k * 20, ys[q], xs[q] + k * 20 + 10, ys[q] + 10));
    crossing.push_back(boxes.Add(-10, 300, 10, 320));
    crossing.push_back(boxes.Add(300, -10, 320, 10));
    for (ColliderHolder* h : in_quadrant) root.Insert(h);
    for (ColliderHolder* h : crossing) root.Insert(h);
    EXPECT_TRUE(root.m_children.empty());
    EXPECT_EQ(root.m_objects.size(), 10u);

    ColliderHolder* eleventh = boxes.Add(600, 300, 610, 310);
    root.Insert(eleventh);
    ASSERT_EQ(root.m_children.size(), 4u);
    EXPECT_EQ(root.m_objects, crossing);
    EXPECT_EQ(root.m_children[0].m_objects, (std::vector<ColliderHolder*>{in_quadrant[0], in_quadrant[1]}));
    EXPECT_EQ(root.m_children[1].m_objects, (std::vector<ColliderHolder*>{in_quadrant[2], in_quadrant[3], eleventh}));
    EXPECT_EQ(root.m_children[3].m_objects.size(), 2u);
    EXPECT_EQ(root.m_children[1].m_level, 1u);
    EXPECT_FLOAT_EQ(root.m_children[1].m_min.x, 0.0f);
    EXPECT_FLOAT_EQ(root.m_children[1].m_min.y, 0.0f);
    EXPECT_FLOAT_EQ(root.m_children[1].m_width, 960.0f);

    // A later box that fits a quadrant goes straight down into it.
    ColliderHolder* later = boxes.Add(-300, -300, -290, -290);
    root.Insert(later);
    EXPECT_EQ(root.m_children[3].m_objects.back(), later);

    // Candidates: the holder's branch first, then the root's.
    std::vector<ColliderHolder*> candidates;
    root.Retrieve(candidates, later);
    EXPECT_EQ(candidates, (std::vector<ColliderHolder*>{in_quadrant[6], in_quadrant[7], later, crossing[0], crossing[1]}));
    candidates.clear();
    root.Retrieve(candidates, crossing[0]);
    EXPECT_EQ(candidates, crossing);
}

TEST(QuadTree, NodeAtTheLevelLimitKeepsEverything) {
    Boxes boxes;
    QuadTree node(5, 10, 5);
    node.Reset(5, MakeVector3D(0, 0, 1), MakeVector3D(64, 64, 1));
    for (int i = 0; i < 20; ++i) node.Insert(boxes.Add(1, 1, 2, 2));
    EXPECT_TRUE(node.m_children.empty());
    EXPECT_EQ(node.m_objects.size(), 20u);
}

TEST(QuadTree, ChildrenTakeTheStandardLimitsWhateverTheRoot) {
    Boxes boxes;
    QuadTree root(2, 1);  // a root with its own limits
    root.Reset(0, MakeVector3D(-960, -540, 1), MakeVector3D(960, 540, 1));
    root.Insert(boxes.Add(-500, 100, -490, 110));
    root.Insert(boxes.Add(400, 100, 410, 110));  // the second holder splits the root
    ASSERT_EQ(root.m_children.size(), 4u);
    for (const QuadTree& child : root.m_children) {
        EXPECT_EQ(child.m_max_levels, 5u);
        EXPECT_EQ(child.m_max_objects, 10u);
    }
}

// Every pair of overlapping boxes has one of the two among the other's
// candidates, in trees deep enough to split several times.
TEST(QuadTree, CandidatesCoverEveryOverlappingPair) {
    std::mt19937 rng(7u);
    std::uniform_real_distribution<float> x(-1100.0f, 1100.0f), y(-650.0f, 650.0f), size(2.0f, 120.0f);
    for (int round = 0; round < 5; ++round) {
        Boxes boxes;
        QuadTree root = Root();
        for (int i = 0; i < 400; ++i) {
            const float min_x = x(rng), min_y = y(rng);
            root.Insert(boxes.Add(min_x, min_y, min_x + size(rng), min_y + size(rng)));
        }
        ASSERT_FALSE(root.m_children.empty());

        std::vector<std::vector<ColliderHolder*>> candidates(boxes.m_holders.size());
        for (std::size_t i = 0; i < boxes.m_holders.size(); ++i)
            root.Retrieve(candidates[i], boxes.m_holders[i].get());
        for (std::size_t i = 0; i < boxes.m_holders.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.m_holders.size(); ++j) {
                ColliderHolder* a = boxes.m_holders[i].get();
                ColliderHolder* b = boxes.m_holders[j].get();
                if (!AabbOverlap(*a->m_collider, *b->m_collider)) continue;
                EXPECT_TRUE(Contains(candidates[i], b) || Contains(candidates[j], a))
                    << "round " << round << ", boxes " << i << " and " << j;
            }
        }
    }
}

// The collision system resets and refills one root every step; the nodes it
// keeps from earlier steps must not change any candidate list.
TEST(QuadTree, RebuiltTreeGivesTheCandidatesOfANewOne) {
    std::mt19937 rng(11u);
    std::uniform_real_distribution<float> x(-1100.0f, 1100.0f), y(-650.0f, 650.0f), size(2.0f, 120.0f);
    QuadTree reused = Root();
    for (int round = 0; round < 4; ++round) {
        // Crowded and sparse rounds in turn, so that nodes split, go unused and split again.
        Boxes boxes;
        const int count = round % 2 == 0 ? 300 : 12;
        for (int i = 0; i < count; ++i) {
            const float min_x = x(rng), min_y = y(rng);
            boxes.Add(min_x, min_y, min_x + size(rng), min_y + size(rng));
        }
        QuadTree fresh = Root();
        reused.Reset(0, MakeVector3D(-960, -540, 1), MakeVector3D(960, 540, 1));
        for (const auto& h : boxes.m_holders) {
            fresh.Insert(h.get());
            reused.Insert(h.get());
        }
        for (const auto& h : boxes.m_holders) {
            std::vector<ColliderHolder*> expected, actual;
            fresh.Retrieve(expected, h.get());
            reused.Retrieve(actual, h.get());
            ASSERT_EQ(actual, expected) << "round " << round;
        }
    }
}
