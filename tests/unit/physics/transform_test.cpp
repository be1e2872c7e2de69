// Transform: JSON, reflection labels, SetWorldPosition, RotateAround, and the
// world pass that composes poses through parents.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <rttr/type>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "physicstest.h"

using namespace VelkEngine;
using VelkTest::PhysicsTest;

namespace {

// Fails once per off component and tags each failure with what; a tolerance of 0 demands exact
// equality, since EXPECT_NEAR passes only when the difference is at most the tolerance.
void ExpectVector(const Vector3D& v, float x, float y, float z, float tolerance, const std::string& what) {
    EXPECT_NEAR(v.x, x, tolerance) << what;
    EXPECT_NEAR(v.y, y, tolerance) << what;
    EXPECT_NEAR(v.z, z, tolerance) << what;
}

// Counts the lines of printed text that report key as missing (in either
// of the readers' wordings).
int MissingReports(const std::string& text, const std::string& key) {
    int n = 0;
    std::istringstream lines(text);
    // Compares whole lines, so a report with extra text around it is not counted; a trailing
    // newline adds no empty line to match.
    for (std::string line; std::getline(lines, line);)
        if (line == "Cant find Key: " + key || line == key + " not found") ++n;
    return n;
}

}  // namespace

// Only m_pos is given: it fills the local and previous positions, and every other field keeps its
// default (scale 1,1,1, rotation 0, flag true).
TEST_F(PhysicsTest, TransformReadsPartialJsonAndCopiesThePreviousPose) {
    Transform t(nullptr);
    rapidjson::Document doc;
    doc.Parse(R"({"m_pos": [1, 2, 1]})");
    testing::internal::CaptureStdout();
    t.Deserialize(doc);
    const std::string printed = testing::internal::GetCapturedStdout();
    ExpectVector(t.m_local_pos, 1, 2, 1, 0, "local");
    ExpectVector(t.m_prev_pos, 1, 2, 1, 0, "previous");
    ExpectVector(t.m_local_scale, 1, 1, 1, 0, "scale");
    EXPECT_EQ(t.m_local_rotate, 0.0f);
    EXPECT_TRUE(t.m_rotate_with_parent);
    for (const char* key : {"m_scale", "m_rotate", "m_rotate_with_parent", "m_world_scale", "m_world_rotate", "m_world_pos"})
        EXPECT_EQ(MissingReports(printed, key), 1) << key;
    // Six newlines means the six missing-key reports are the only output, so reading the present
    // m_pos prints nothing.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 6);

    // A second read into the same transform with only m_rotate sets the local rotation and copies
    // it into the previous rotation.
    doc.Parse(R"({"m_rotate": 45})");
    testing::internal::CaptureStdout();
    t.Deserialize(doc);
    // The capture is ended only to keep the six missing-key reports of this read off the console.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(t.m_local_rotate, 45.0f);
    EXPECT_EQ(t.m_prev_rotate, 45.0f);
}

TEST_F(PhysicsTest, TransformRoundTripKeepsPoseFlagAndWorldFields) {
    Transform t(nullptr);
    t.m_local_pos = MakeVector3D(3, -4, 1);
    t.m_local_scale = MakeVector3D(2, 0.5f, 1);
    t.m_local_rotate = 33.3f;
    // The written previous position (9,9,9) is not what comes back: after reading, the previous
    // position equals the local one.
    t.m_prev_pos = MakeVector3D(9, 9, 9);
    t.m_world_pos = MakeVector3D(7, 8, 1);
    t.m_world_scale = MakeVector3D(4, 1, 1);
    t.m_world_rotate = -12.5f;
    t.m_rotate_with_parent = false;
    // Set here but never written (checked below), so the copy read back has it false.
    t.CanBeDragged = true;

    JsonSerializer s;
    s.Open("unused.json");
    // Serialize writes only the members, so the test supplies the enclosing object; the text is
    // taken from the serializer, not from the named file.
    s.Writer().StartObject();
    t.Serialize(s);
    s.Writer().EndObject();
    // Keys in writing order, the flag last.
    const std::string text = s.Text();
    // Compares the offsets of the two keys in the text, which pins the order in which they are
    // written.
    EXPECT_LT(text.find("\"m_world_pos\""), text.find("\"m_rotate_with_parent\""));
    EXPECT_EQ(text.find("CanBeDragged"), std::string::npos);

    rapidjson::Document doc;
    doc.Parse(text.c_str());
    Transform back(nullptr);
    back.Deserialize(doc);
    ExpectVector(back.m_local_pos, 3, -4, 1, 0, "local");
    ExpectVector(back.m_prev_pos, 3, -4, 1, 0, "previous = local");
    ExpectVector(back.m_local_scale, 2, 0.5f, 1, 0, "scale");
    EXPECT_EQ(back.m_local_rotate, 33.3f);
    EXPECT_EQ(back.m_prev_rotate, 33.3f);
    ExpectVector(back.m_world_pos, 7, 8, 1, 0, "world");
    ExpectVector(back.m_world_scale, 4, 1, 1, 0, "world scale");
    EXPECT_EQ(back.m_world_rotate, -12.5f);
    EXPECT_FALSE(back.m_rotate_with_parent);
    EXPECT_FALSE(back.CanBeDragged);
}

TEST_F(PhysicsTest, TransformReflectionLabels) {
    const rttr::type type = rttr::type::get_by_name("VelkEngine::Transform");
    ASSERT_TRUE(type.is_valid());
    EXPECT_EQ(type.get_metadata("componentname").to_string(), "Transform");
    // Derived and internal state is not for the inspector.
    struct Field { const char* name; const char* typeinfo; const char* label; bool inspect; };
    // Labels, including their spelling, must match these strings exactly; the inspect flag is
    // false for the previous, world and drag fields.
    const Field fields[] = {
        {"m_local_pos", "Vector3", "Local Position", true},   {"m_local_scale", "Vector3", "Local Scale", true},
        {"m_local_rotate", "float", "Local Rotate", true},    {"m_prev_pos", "Vector3", "Previous Positon", false},
        {"m_prev_rotate", "float", "Previous Rotate", false}, {"m_world_pos", "Vector3", "World Position", false},
        {"m_world_scale", "Vector3", "World Scale", false},   {"m_world_rotate", "float", "World Rotate", false},
        {"CanBeDragged", "bool", "Can Be Dragged", false},    {"m_rotate_with_parent", "bool", "Rotate with parent", true},
        {"m_active", "bool", "Active", true}};
    for (const Field& f : fields) {
        const rttr::property p = type.get_property(f.name);
        ASSERT_TRUE(p.is_valid()) << f.name;
        EXPECT_EQ(p.get_metadata("typeinfo").to_string(), f.typeinfo) << f.name;
        EXPECT_EQ(p.get_metadata("name").to_string(), f.label) << f.name;
        EXPECT_EQ(p.get_metadata("is_inspect").to_bool(), f.inspect) << f.name;
    }
    // These four must stay registered as reflected methods under these names.
    for (const char* method : {"SetLocalPosition", "GetRotate", "SetWorldPosition", "RotateAround"})
        EXPECT_TRUE(type.get_method(method).is_valid()) << method;
}

TEST_F(PhysicsTest, GetRotateAndRotateAround) {
    Transform t(nullptr);
    t.m_local_rotate = 90;
    const Matrix4x4 r = t.GetRotate(&t);
    // cos 90 degrees in float is about -4.4e-8, not 0, so this entry gets a tolerance while the
    // sine entries are exactly 1 and -1.
    EXPECT_NEAR(r.rc[0][0], 0, 1e-7);
    // At 90 degrees rc[0][1] is -1 and rc[1][0] is 1, which turns (1,0) into (0,1),
    // counter-clockwise; rc[2][2] of 1 leaves z alone.
    EXPECT_EQ(r.rc[0][1], -1.0f);
    EXPECT_EQ(r.rc[1][0], 1.0f);
    EXPECT_EQ(r.rc[2][2], 1.0f);

    // First row: offset (1,0) from the origin turned 90 degrees gives (0,1). In every row the
    // expected z is the pivot's z plus one, whatever the position's z (5 in the second row still
    // gives 1).
    struct Case { Vector3D pos; Vector3D pivot; float degrees; Vector3D expected; };
    const Case cases[] = {
        {MakeVector3D(1, 0, 1), MakeVector3D(0, 0, 1), 90, MakeVector3D(0, 1, 2)},
        {MakeVector3D(2, 1, 5), MakeVector3D(1, 1, 0), 180, MakeVector3D(0, 1, 1)},
        {MakeVector3D(3, 4, 1), MakeVector3D(3, 4, 1), -45, MakeVector3D(3, 4, 2)},
    };
    for (const Case& c : cases) {
        Transform u(nullptr);
        u.m_local_pos = c.pos;
        u.m_local_rotate = 10;
        u.m_prev_pos = MakeVector3D(-1, -1, -1);
        u.RotateAround(c.pivot, c.degrees);
        ExpectVector(u.m_local_pos, c.expected.x, c.expected.y, c.expected.z, 1e-5f, "rotate around");
        // The turn is added to the existing local rotation of 10 degrees, and the previous
        // position set at -1 must stay untouched.
        EXPECT_EQ(u.m_local_rotate, 10 + c.degrees);
        ExpectVector(u.m_prev_pos, -1, -1, -1, 0, "previous untouched");
    }
}

TEST_F(PhysicsTest, SetWorldPositionLandsAtTheWorldPointThroughOneAndTwoLevels) {
    struct Case {
        const char* name;
        float grand_rotate;    // grandparent at (0, 0, 1); no grandparent when NaN
        bool parent_turns;     // the parent's flag (under a grandparent)
        Vector3D parent_pos;
        float parent_rotate;
        bool child_turns;
        Vector3D target;
        Vector3D local;        // expected local position (NaN x: not checked)
        Vector3D world;        // expected world position after the next pass
    };
    const float nan = std::nanf("");
    // One level, turning: the parent at (100,50) turned 90 degrees; the target is offset (0,10)
    // from it, and turning that back by 90 gives local (10,0). Without turning, the offset is kept
    // as is and z comes from the target (5); the pass still gives a world z of 1.
    const Case cases[] = {
        {"one level, turning", nan, true, MakeVector3D(100, 50, 1), 90, true, MakeVector3D(100, 60, 1),
         MakeVector3D(10, 0, 1), MakeVector3D(100, 60, 1)},
        {"one level, not turning", nan, true, MakeVector3D(100, 50, 1), 90, false, MakeVector3D(100, 60, 5),
         MakeVector3D(0, 10, 5), MakeVector3D(100, 60, 1)},
        {"two levels, all turning", 90, true, MakeVector3D(10, 0, 1), 30, true, MakeVector3D(-3, 17, 1),
         MakeVector3D(nan, 0, 0), MakeVector3D(-3, 17, 1)},
        {"two levels, parent not turning", 90, false, MakeVector3D(10, 0, 1), 30, true, MakeVector3D(-3, 17, 1),
         MakeVector3D(nan, 0, 0), MakeVector3D(-3, 17, 1)},
        {"two levels, child not turning", 90, true, MakeVector3D(10, 0, 1), 30, false, MakeVector3D(-3, 17, 1),
         MakeVector3D(-3, 7, 1), MakeVector3D(-3, 17, 1)},
    };
    for (const Case& c : cases) {
        GameObject* grand = nullptr;
        if (!std::isnan(c.grand_rotate)) {
            grand = Make(MakeVector3D(0, 0, 1));
            TransformOf(grand)->m_local_rotate = c.grand_rotate;
        }
        GameObject* parent = Make(c.parent_pos, true, grand);
        TransformOf(parent)->m_local_rotate = c.parent_rotate;
        TransformOf(parent)->m_rotate_with_parent = c.parent_turns;
        GameObject* child = Make(MakeVector3D(0, 0, 1), true, parent);
        Transform* t = TransformOf(child);
        t->m_rotate_with_parent = c.child_turns;
        t->m_prev_pos = MakeVector3D(-1, -1, -1);

        t->SetWorldPosition(c.target);
        // Right after the call the world position is the target exactly; the world pass below must
        // then rebuild the same point from the new local position.
        ExpectVector(t->m_world_pos, c.target.x, c.target.y, c.target.z, 0, c.name);
        // A NaN x skips the local check for cases whose local position is not a round number.
        if (!std::isnan(c.local.x)) ExpectVector(t->m_local_pos, c.local.x, c.local.y, c.local.z, 1e-4f, c.name);
        ExpectVector(t->m_prev_pos, -1, -1, -1, 0, c.name);
        physics->UpdateWorldTransforms();
        ExpectVector(t->m_world_pos, c.world.x, c.world.y, c.world.z, 1e-4f, c.name);
    }

    // Without a parent the target becomes the local position as is, z of 3 included, and the
    // previous position is kept.
    GameObject* root = Make(MakeVector3D(5, 5, 1));
    TransformOf(root)->m_prev_pos = MakeVector3D(1, 1, 1);
    TransformOf(root)->SetWorldPosition(MakeVector3D(7, 8, 3));
    ExpectVector(TransformOf(root)->m_local_pos, 7, 8, 3, 0, "no parent");
    ExpectVector(TransformOf(root)->m_prev_pos, 1, 1, 1, 0, "no parent keeps previous");
}

TEST_F(PhysicsTest, WorldPassComposesThroughParents) {
    struct Case {
        const char* name;
        float grand_rotate;  // grandparent at (100, 0, 1); no grandparent when NaN
        bool parent_turns;
        Vector3D parent_pos;
        float parent_rotate;
        bool child_turns;
        Vector3D child_pos;
        float child_rotate;
        Vector3D world;
        float world_rotate;
    };
    const float nan = std::nanf("");
    // All turn: the parent lands at (100,10) after the grandparent's 90 degrees and has a world
    // rotation of 135; the child's (1,0) turned 135 is (-0.7071,0.7071), giving (99.2929,10.7071).
    // The parent's scale of 2 enters only the child's world scale, never the offsets (the
    // unrotated chain gives 111, not 112). Non-turning: the child's z of 7 still yields world z 1.
    const Case cases[] = {
        {"turning child", nan, true, MakeVector3D(10, 0, 1), 90, true, MakeVector3D(5, 0, 1), 30,
         MakeVector3D(10, 5, 1), 120},
        {"non-turning child", nan, true, MakeVector3D(10, 0, 1), 90, false, MakeVector3D(5, 0, 7), 30,
         MakeVector3D(15, 0, 1), 30},
        {"rotation wraps", nan, true, MakeVector3D(0, 0, 1), 170, true, MakeVector3D(0, 0, 1), 20,
         MakeVector3D(0, 0, 1), -170},
        {"unrotated chain", 0, true, MakeVector3D(10, 0, 1), 0, true, MakeVector3D(1, 0, 1), 0,
         MakeVector3D(111, 0, 1), 0},
        // Each level follows its own flag: a parent that ignores the turned
        // grandparent carries its child unturned.
        {"parent ignores grandparent", 90, false, MakeVector3D(10, 0, 1), 0, true, MakeVector3D(1, 0, 1), 0,
         MakeVector3D(111, 0, 1), 0},
        {"child ignores turned parent", 90, true, MakeVector3D(10, 0, 1), 0, false, MakeVector3D(1, 0, 1), 0,
         MakeVector3D(101, 10, 1), 0},
        {"all turn", 90, true, MakeVector3D(10, 0, 1), 45, true, MakeVector3D(1, 0, 1), 0,
         MakeVector3D(99.292893f, 10.707107f, 1), 135},
    };
    for (const Case& c : cases) {
        GameObject* grand = nullptr;
        if (!std::isnan(c.grand_rotate)) {
            // Built without a RigidBody, as are the parent and child below.
            grand = Make(MakeVector3D(100, 0, 1), false);
            TransformOf(grand)->m_local_rotate = c.grand_rotate;
        }
        GameObject* parent = Make(c.parent_pos, false, grand);
        Transform* p = TransformOf(parent);
        p->m_local_rotate = c.parent_rotate;
        p->m_local_scale = MakeVector3D(2, 2, 1);
        p->m_rotate_with_parent = c.parent_turns;
        GameObject* child = Make(c.child_pos, false, parent);
        Transform* t = TransformOf(child);
        t->m_local_rotate = c.child_rotate;
        t->m_rotate_with_parent = c.child_turns;
        // Make does not compute the world pose, so a new transform still has a zero world scale
        // here.
        EXPECT_EQ(t->m_world_scale.x, 0.0f) << "no world scale before the first pass";

        physics->UpdateWorldTransforms();
        ExpectVector(t->m_world_pos, c.world.x, c.world.y, c.world.z, 1e-4f, c.name);
        EXPECT_NEAR(t->m_world_rotate, c.world_rotate, 1e-4f) << c.name;
        ExpectVector(t->m_world_scale, 2, 2, 1, 0, c.name);
    }

    // An unparented object's world pose is its local pose exactly.
    GameObject* root = Make(MakeVector3D(1.5f, -2.25f, 9), false);
    // 400 stays 400: an unparented rotation is copied without the wrapping seen in the composed
    // 190 to -170 case.
    TransformOf(root)->m_local_rotate = 400;
    physics->UpdateWorldTransforms();
    ExpectVector(TransformOf(root)->m_world_pos, 1.5f, -2.25f, 9, 0, "root");
    EXPECT_EQ(TransformOf(root)->m_world_rotate, 400.0f);
    ExpectVector(TransformOf(root)->m_world_scale, 1, 1, 1, 0, "root");
}

TEST_F(PhysicsTest, MainLoopStepRunsTheWorldPassFirst) {
    GameObject* o = Make(MakeVector3D(4, 5, 1), false);
    // The local position changes after Make, so the world position can only match it if the step
    // itself ran the world pass.
    TransformOf(o)->m_local_pos = MakeVector3D(6, 7, 1);
    core.Step();
    ExpectVector(TransformOf(o)->m_world_pos, 6, 7, 1, 0, "after a main-loop step");
}
