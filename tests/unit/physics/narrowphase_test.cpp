// Narrow-phase tests: the pair tests on known poses, a property check over
// random convex pairs, and the point and segment tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "physics/collider.h"
#include "physics/narrowphase.h"

using namespace VelkEngine;

namespace {

// Shared tolerance for cases with exact geometry; the turned-box cases pass their own looser
// value.
constexpr float kTol = 1e-4f;

// sx and sy are the full width and height, and both position and scale get z = 1. For example,
// Pose(0, 0, 4, 1) gives a box covering x in [-2, 2] and y in [-0.5, 0.5].
WorldPose Pose(float x, float y, float sx, float sy, float degrees = 0.0f) {
    return {MakeVector3D(x, y, 1.0f), degrees, MakeVector3D(sx, sy, 1.0f)};
}

// The box is sized from the pose scale and then placed at the pose, so every expected extent below
// reads the scale as full width and height.
std::shared_ptr<iCollider> Box(const WorldPose& pose) {
    auto box = std::make_shared<BoxCollider>(pose.scale);
    box->UpdatePose(pose);
    return box;
}

// A circle of the given radius centred at (x, y).
std::shared_ptr<iCollider> Circle(float x, float y, float radius) {
    // The scale is set to the diameter, so a radius of 10 becomes a scale of 20 on both axes.
    auto circle = std::make_shared<CircleCollider>();
    circle->UpdatePose(Pose(x, y, radius * 2.0f, radius * 2.0f));
    return circle;
}

// A polygon from local vertices (clockwise), placed at a pose.
std::shared_ptr<iCollider> Polygon(std::vector<Vector3D> vertices, const WorldPose& pose) {
    // The pose scales, turns and moves the local vertices. The triangle case uses scale 1 and no
    // turn, so its vertices only shift by the pose position.
    auto polygon = std::make_shared<PolygonCollider>();
    polygon->SetVertices(std::move(vertices));
    polygon->UpdatePose(pose);
    return polygon;
}

// Picks the pair test the collision system uses for the two shape kinds;
// sat_only stops polygon pairs after the separating-axis step.
bool Collide(const iCollider& a, const iCollider& b, CollisionManifold* m, bool sat_only = false) {
    // All six casts run before any branch. A box reaches the circle-polygon tests through poly_a
    // or poly_b, because the circle-over-box cases need a BoxCollider to cast to PolygonCollider,
    // as the point tests below also use it.
    auto* box_a = dynamic_cast<const BoxCollider*>(&a);
    auto* box_b = dynamic_cast<const BoxCollider*>(&b);
    auto* poly_a = dynamic_cast<const PolygonCollider*>(&a);
    auto* poly_b = dynamic_cast<const PolygonCollider*>(&b);
    auto* circle_a = dynamic_cast<const CircleCollider*>(&a);
    auto* circle_b = dynamic_cast<const CircleCollider*>(&b);
    if (circle_a && circle_b) return CollideCircleCircle(*circle_a, *circle_b, m);
    if (circle_a) return CollideCirclePolygon(*circle_a, *poly_b, m);
    if (circle_b) return CollidePolygonCircle(*poly_a, *circle_b, m);
    // Only two boxes take the box path; a box paired with a general polygon falls through to the
    // polygon path below.
    if (box_a && box_b) return sat_only ? BoxSeparatingAxes(*box_a, *box_b, m) : CollideBoxBox(*box_a, *box_b, m);
    return sat_only ? PolygonSeparatingAxes(*poly_a, *poly_b, m) : CollidePolygonPolygon(*poly_a, *poly_b, m);
}

// All three components are compared, so a stray z in a normal or contact fails too.
void ExpectNear(const Vector3D& actual, const Vector3D& expected, float tol, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// Points default to z = 1 to match the poses; normals in the cases pass z = 0 explicitly.
Vector3D V(float x, float y, float z = 1.0f) { return MakeVector3D(x, y, z); }

}  // namespace

// Touching counts as contact for boxes: at x = 1 the result is a hit with penetration 0. For
// circles it does not: centres 20 apart with radii 10 give no hit. An outline with no vertices
// never hits.
TEST(NarrowPhase, PairTestsOnKnownPoses) {
    struct Case {
        std::string name;
        std::shared_ptr<iCollider> a, b;
        bool hit;
        Vector3D normal;
        // Penetration is the depth along the normal. The small box at y = 4 has its bottom at 3.5,
        // which is 5 - 3.5 = 1.5 below the large box's top; leaving through the bottom would take
        // 9.5.
        float penetration;
        // Contacts are compared in order. Circle a (0, 0, r 10) against circle b (15, 0, r 10)
        // overlaps by 20 - 15 = 5 and touches at a's rim, (10, 0). A circle of radius 5 at height
        // 12 reaches down to 7 over a box whose top is at 10, so penetration is 3 and the contact
        // is (0, 7).
        std::vector<Vector3D> contacts;
        // The turned-box cases use 1e-3 because their expected values are rounded. The lowest
        // corner sits at 0.85 - 0.5(cos30 + sin30) ≈ 0.167 and 0.2 - 0.5cos30 + 0.5sin30 ≈ 0.017,
        // so against the wide box's top at 0.5 the penetration is ≈ 0.333.
        float tol;
    };
    // In every hit case except the concentric circles, the normal points from b toward a, so
    // swapping a and b flips it. For the stacked boxes, a's bottom is at 0.9 - 0.5 = 0.4 and b's
    // top is at 0.5, giving penetration 0.1.
    const Case cases[] = {
        {"box stacked on box", Box(Pose(0, 0.9f, 1, 1)), Box(Pose(0, 0, 1, 1)), true, V(0, 1, 0), 0.1f,
         {V(0.5f, 0.4f), V(-0.5f, 0.4f)}, kTol},
        {"box under box", Box(Pose(0, 0, 1, 1)), Box(Pose(0, 0.9f, 1, 1)), true, V(0, -1, 0), 0.1f,
         {V(-0.5f, 0.5f), V(0.5f, 0.5f)}, kTol},
        {"turned box on wide box", Box(Pose(0.2f, 0.85f, 1, 1, 30)), Box(Pose(0, 0, 4, 1)), true, V(0, 1, 0),
         0.333f, {V(0.017f, 0.167f)}, 1e-3f},
        {"wide box under turned box", Box(Pose(0, 0, 4, 1)), Box(Pose(0.2f, 0.85f, 1, 1, 30)), true, V(0, -1, 0),
         0.333f, {V(0.017f, 0.167f)}, 1e-3f},
        {"boxes touching side by side", Box(Pose(1, 0, 1, 1)), Box(Pose(0, 0, 1, 1)), true, V(1, 0, 0), 0.0f,
         {V(0.5f, -0.5f), V(0.5f, 0.5f)}, kTol},
        {"boxes just apart", Box(Pose(1.001f, 0, 1, 1)), Box(Pose(0, 0, 1, 1)), false, {}, 0, {}, kTol},
        // A small box deep inside a large one leaves through the nearer side.
        {"small box inside large box near its top", Box(Pose(0, 4, 1, 1)), Box(Pose(0, 0, 10, 10)), true,
         V(0, 1, 0), 1.5f, {V(0.5f, 3.5f), V(-0.5f, 3.5f)}, kTol},
        {"large box around small box near its top", Box(Pose(0, 0, 10, 10)), Box(Pose(0, 4, 1, 1)), true,
         V(0, -1, 0), 1.5f, {V(0.5f, 5), V(-0.5f, 5)}, kTol},
        {"overlapping circles", Circle(0, 0, 10), Circle(15, 0, 10), true, V(-1, 0, 0), 5.0f, {V(10, 0)}, kTol},
        {"circles touching", Circle(0, 0, 10), Circle(20, 0, 10), false, {}, 0, {}, kTol},
        {"concentric circles", Circle(3, 4, 2), Circle(3, 4, 1), true, V(0, 1, 0), 3.0f, {V(3, 2)}, kTol},
        {"circle over box", Circle(0, 12, 5), Box(Pose(0, 0, 20, 20)), true, V(0, 1, 0), 3.0f, {V(0, 7)}, kTol},
        {"circle centre inside box", Circle(0, 8, 5), Box(Pose(0, 0, 20, 20)), true, V(0, 1, 0), 7.0f, {V(0, 3)},
         kTol},
        {"circle clear of box", Circle(0, 15.5f, 5), Box(Pose(0, 0, 20, 20)), false, {}, 0, {}, kTol},
        {"box under circle", Box(Pose(0, 0, 20, 20)), Circle(0, 12, 5), true, V(0, -1, 0), 3.0f, {V(0, 7)}, kTol},
        {"box around circle centre", Box(Pose(0, 0, 20, 20)), Circle(0, 8, 5), true, V(0, -1, 0), 7.0f,
         {V(0, 3)}, kTol},
        {"triangle resting on box", Polygon({V(0, 1), V(1, -1), V(-1, -1)}, Pose(0, 1.4f, 1, 1)),
         Box(Pose(0, 0, 4, 1)), true, V(0, 1, 0), 0.1f, {V(1, 0.4f), V(-1, 0.4f)}, kTol},
        {"polygon without vertices", Polygon({}, Pose(0, 0, 1, 1)), Box(Pose(0, 0, 1, 1)), false, {}, 0, {}, kTol},
    };
    for (const Case& c : cases) {
        CollisionManifold m;
        // The ASSERT stops the test at the first case whose hit flag is wrong. Misses skip the
        // manifold checks, so their normal and contact fields are never read.
        ASSERT_EQ(Collide(*c.a, *c.b, &m), c.hit) << c.name;
        if (!c.hit) continue;
        EXPECT_TRUE(m.m_hit) << c.name;
        ExpectNear(m.m_normal, c.normal, c.tol, c.name + " normal");
        EXPECT_NEAR(m.m_penetration, c.penetration, c.tol) << c.name;
        // The contact count must match before the contacts are compared by index, which also keeps
        // the indexed read inside m_contacts.
        ASSERT_EQ(m.m_contacts.size(), c.contacts.size()) << c.name;
        for (std::size_t i = 0; i < c.contacts.size(); ++i)
            ExpectNear(m.m_contacts[i], c.contacts[i], c.tol, c.name + " contact " + std::to_string(i));
    }
}

// Over random convex pairs: every reported contact has a unit normal and
// finite points, and moving A by normal x penetration leaves the pair at
// most touching.
TEST(NarrowPhase, RandomConvexPairsSeparateAlongNormal) {
    // A fixed seed draws the same 3000 pairs on every run, so a failing trial number can be
    // reproduced.
    std::mt19937 rng(20240611u);
    std::uniform_real_distribution<float> pos(-3.0f, 3.0f), size(0.5f, 4.0f), angle(0.0f, 360.0f);
    // kind 0 is a box, 1 a circle and 2 a polygon; polygons get 3 to 8 corners.
    std::uniform_int_distribution<int> kind(0, 2), corners(3, 8);

    struct Shape {
        int kind;
        std::vector<Vector3D> vertices;
        WorldPose pose;
    };
    auto random_shape = [&]() {
        // Every shape draws all five pose values. A circle then uses only the position and
        // scale.x.
        Shape s{kind(rng), {}, Pose(pos(rng), pos(rng), size(rng), size(rng), angle(rng))};
        if (s.kind == 2) {
            // A convex outline: corners on an ellipse at falling angles (clockwise).
            std::vector<float> angles(static_cast<std::size_t>(corners(rng)));
            for (float& a : angles) a = angle(rng);
            std::sort(angles.begin(), angles.end(), std::greater<float>());
            for (float a : angles) {
                const float r = DegreesToRadians(a);
                // The local corners lie on a circle of radius 0.5, which the pose scale stretches
                // to the drawn width and height. Because the angles are sorted falling, the
                // corners stay clockwise.
                s.vertices.push_back(V(0.5f * std::cos(r), 0.5f * std::sin(r)));
            }
        }
        return s;
    };
    // Builds a collider from a shape at any pose, so the same shape can be tested again after it
    // is moved.
    auto build = [](const Shape& s, const WorldPose& pose) -> std::shared_ptr<iCollider> {
        if (s.kind == 0) return Box(pose);
        if (s.kind == 1) return Circle(pose.pos.x, pose.pos.y, pose.scale.x * 0.5f);
        return Polygon(s.vertices, pose);
    };

    int contacts_checked = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const Shape sa = random_shape(), sb = random_shape();
        const auto a = build(sa, sa.pose), b = build(sb, sb.pose);
        CollisionManifold m;
        // Only pairs that report contact are checked. The final count must exceed 500 so the
        // property is not met by skipping almost every trial.
        if (!Collide(*a, *b, &m)) continue;
        ++contacts_checked;
        const std::string what = "trial " + std::to_string(trial);

        const Vector3D& n = m.m_normal;
        // The normal must be unit length within kTol, z component included.
        EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, kTol) << what;
        EXPECT_GE(m.m_penetration, -kTol) << what;
        for (const Vector3D& p : m.m_contacts)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << what;

        // The known-pose cases show the normal pointing from b toward a, so this moves a outward
        // by the reported depth. Only x and y change.
        WorldPose moved = sa.pose;
        moved.pos.x += n.x * m.m_penetration;
        moved.pos.y += n.y * m.m_penetration;
        CollisionManifold after;
        // The re-test of box and polygon pairs stops at the separating-axis depth. A leftover
        // overlap of up to 2e-3 is accepted as touching after float error.
        if (Collide(*build(sa, moved), *b, &after, true)) {
            EXPECT_LE(after.m_penetration, 2e-3f) << what;
        }
    }
    EXPECT_GT(contacts_checked, 500);
}

// BestEdge must pick vertex 0 as farthest along +y, then choose between its neighbour edges, one
// to the next vertex and one wrapping back to the last.
TEST(NarrowPhase, BestEdgeAtFirstVertexComparesItsNeighbours) {
    // Farthest along +y is vertex 0; its edges go to vertex 1 and to vertex 2.
    const auto triangle = Polygon({V(0, 2), V(2, -1), V(-1, -1)}, Pose(0, 0, 1, 1));
    const auto& shape = static_cast<const PolygonCollider&>(*triangle);
    const ContactEdge up = BestEdge(shape, V(0, 1, 0));
    // Tolerance 0 asks for exact vertices, which is reasonable here because the pose has no scale
    // change and no turn.
    ExpectNear(up.farthest, V(0, 2), 0, "farthest");
    // d . normalise(v0 - v1) = 3/sqrt(13) is below d . normalise(v0 - v2) = 3/sqrt(10),
    // so the edge to vertex 1 is the more nearly perpendicular one.
    ExpectNear(up.start, V(0, 2), 0, "start");
    ExpectNear(up.end, V(2, -1), 0, "end");
}

// Containment is half-open. A point on the box's left edge is inside but one on its right edge is
// not, and a point on the circle's rim is outside.
TEST(NarrowPhase, PointTests) {
    const auto box = Box(Pose(0, 0, 20, 20));
    // The box is read through its PolygonCollider base, the same way Collide passes boxes to the
    // polygon tests.
    const auto& polygon = static_cast<const PolygonCollider&>(*box);
    EXPECT_TRUE(PointInPolygon(V(0, 0), polygon));
    EXPECT_TRUE(PointInPolygon(V(-10, 0), polygon));  // on the left edge
    EXPECT_FALSE(PointInPolygon(V(10, 0), polygon));  // on the right edge
    EXPECT_FALSE(PointInPolygon(V(0, 11), polygon));

    const auto circle = Circle(0, 0, 5);
    const auto& round = static_cast<const CircleCollider&>(*circle);
    EXPECT_TRUE(PointInCircle(V(4.9f, 0), round));
    EXPECT_FALSE(PointInCircle(V(5, 0), round));  // on the rim
}

// The reported point is where the segment first meets the outline: x = -10 for a box 20 wide
// crossed from the left. A segment starting inside the box reports its own start.
TEST(NarrowPhase, SegmentTests) {
    const auto box = Box(Pose(0, 0, 20, 20));
    const auto& polygon = static_cast<const PolygonCollider&>(*box);
    struct SegmentCase {
        std::string name;
        Vector3D p0, p1;
        bool hit;
        Vector3D point;
    };
    const SegmentCase box_cases[] = {
        {"through the box", V(-20, 0), V(20, 0), true, V(-10, 0)},
        {"starting inside", V(0, 0), V(20, 0), true, V(0, 0)},
        {"parallel above the top edge", V(-20, 20), V(20, 20), false, {}},
        {"ending short of the box", V(-20, 0), V(-15, 0), false, {}},
    };
    for (const SegmentCase& c : box_cases) {
        CollisionManifold m;
        // The hit flag must match before the single contact is checked. A segment parallel to the
        // top edge and 10 above it misses, and so does one that ends 5 short of the box.
        ASSERT_EQ(SegmentPolygon(c.p0, c.p1, polygon, &m), c.hit) << c.name;
        if (!c.hit) continue;
        EXPECT_TRUE(m.m_hit) << c.name;
        ASSERT_EQ(m.m_contacts.size(), 1u) << c.name;
        ExpectNear(m.m_contacts[0], c.point, kTol, c.name);
    }
    // An outline without vertices encloses nothing: no segment meets it.
    const auto empty = Polygon({}, Pose(0, 0, 1, 1));
    CollisionManifold missed;
    EXPECT_FALSE(SegmentPolygon(V(-1, 0), V(1, 0), static_cast<const PolygonCollider&>(*empty), &missed));
    // A failed segment test leaves the manifold with no contacts.
    EXPECT_TRUE(missed.m_contacts.empty());

    const auto circle = Circle(0, 0, 5);
    const auto& round = static_cast<const CircleCollider&>(*circle);
    const SegmentCase circle_cases[] = {
        {"through the circle", V(-20, 0), V(20, 0), true, V(-5, 0)},
        {"starting inside", V(0, 0), V(20, 0), true, V(5, 0)},
        {"passing above", V(-20, 6), V(20, 6), false, {}},
        {"zero length inside", V(1, 1), V(1, 1), true, V(1, 1)},
        {"zero length outside", V(6, 0), V(6, 0), false, {}},
    };
    for (const SegmentCase& c : circle_cases) {
        CollisionManifold m;
        // For circles, a segment starting inside reports where it leaves, (5, 0). A zero-length
        // segment acts as a point: (1, 1) lies within radius 5 and is its own contact, while (6,
        // 0) lies outside.
        ASSERT_EQ(SegmentCircle(c.p0, c.p1, round, &m), c.hit) << c.name;
        if (!c.hit) continue;
        ASSERT_EQ(m.m_contacts.size(), 1u) << c.name;
        ExpectNear(m.m_contacts[0], c.point, kTol, c.name);
        // Only finiteness of the normal is checked per case, which covers the zero-length and
        // inside-start segments.
        EXPECT_TRUE(std::isfinite(m.m_normal.x) && std::isfinite(m.m_normal.y)) << c.name;
    }
    CollisionManifold m;
    SegmentCircle(V(-20, 0), V(20, 0), round, &m);
    // For a segment crossing left to right, the normal points along its travel, (1, 0, 0), into
    // the circle at the entry point (-5, 0).
    ExpectNear(m.m_normal, V(1, 0, 0), kTol, "normal into the circle");
}
