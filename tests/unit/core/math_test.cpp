// Vector and matrix math.
#include <gtest/gtest.h>

#include <cmath>

#include "core/mathlib.h"
#include "core/random.h"

using namespace VelkEngine;

namespace {
// Matrices are row-major, element m[4 * row + col], so the translation sits in the last column at
// m[3], m[7] and m[11], where Apply adds it.
Matrix4x4 Translation(float tx, float ty, float tz) {
    Matrix4x4 m = MatrixIdentity();
    m.m[3] = tx;
    m.m[7] = ty;
    m.m[11] = tz;
    return m;
}
// Turns counterclockwise about z: at 90 degrees, (1,0) goes to (cos 90, sin 90), which is about
// (0,1).
Matrix4x4 RotationZ(float degrees) {
    const float r = degrees * 3.1415927f / 180.0f;
    Matrix4x4 m = MatrixIdentity();
    m.m[0] = std::cos(r);
    m.m[1] = -std::sin(r);
    m.m[4] = std::sin(r);
    m.m[5] = std::cos(r);
    return m;
}
// Treats p as a column vector with w = 1, so the last column adds the translation and the bottom
// row is ignored.
Vector3D Apply(const Matrix4x4& m, Vector3D p) {
    return MakeVector3D(m.m[0] * p.x + m.m[1] * p.y + m.m[2] * p.z + m.m[3],
                        m.m[4] * p.x + m.m[5] * p.y + m.m[6] * p.z + m.m[7],
                        m.m[8] * p.x + m.m[9] * p.y + m.m[10] * p.z + m.m[11]);
}
}  // namespace

// The zero vector comes back as zero rather than NaN. (3,4,0) has length 5, giving (0.6, 0.8, 0).
TEST(Math, NormalizeTable) {
    struct Case { Vector3D in, out; };
    const Case cases[] = {
        {MakeVector3D(0, 0, 0), MakeVector3D(0, 0, 0)},
        {MakeVector3D(3, 4, 0), MakeVector3D(0.6f, 0.8f, 0)},
        {MakeVector3D(0, 0, 1), MakeVector3D(0, 0, 1)},
    };
    for (const Case& c : cases) {
        Vector3D r = Normalize(c.in);
        EXPECT_FLOAT_EQ(r.x, c.out.x);
        EXPECT_FLOAT_EQ(r.y, c.out.y);
        EXPECT_FLOAT_EQ(r.z, c.out.z);
    }
}

// The inverse of a translation by (5,-7,0) is the translation by (-5,7,0), with determinant 1,
// even when output and input are the same matrix.
TEST(Math, InverseOfIdentityAndTranslation) {
    Matrix4x4 out{};
    float det = -1;
    MatrixInverse(out, det, MatrixIdentity());
    EXPECT_EQ(det, 1.0f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out.m[i], MatrixIdentity().m[i]) << i;

    Matrix4x4 t = Translation(5, -7, 0);
    MatrixInverse(t, det, t);  // in place
    EXPECT_EQ(det, 1.0f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(t.m[i], Translation(-5, 7, 0).m[i]) << i;
}

// A zero row makes the determinant 0; MatrixInverse then reports 0 and writes nothing, even when
// output and input are the same matrix.
TEST(Math, SingularMatrixLeavesOutputUntouched) {
    Matrix4x4 m = Translation(1, 2, 3);
    m.m[4] = m.m[5] = m.m[6] = m.m[7] = 0;  // zero row
    Matrix4x4 out;
    for (int i = 0; i < 16; ++i) out.m[i] = 42.0f + i;
    float det = 1;
    MatrixInverse(out, det, m);
    EXPECT_EQ(det, 0.0f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out.m[i], 42.0f + i);

    Matrix4x4 same = m;
    MatrixInverse(same, det, same);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(same.m[i], m.m[i]);
}

TEST(Math, ProductAppliesRightOperandFirst) {
    // T x R: rotate (1,0) by 90 degrees to (0,1), then move by (10, 0).
    Vector3D p = Apply(MatrixMultiply(Translation(10, 0, 0), RotationZ(90)), MakeVector3D(1, 0, 0));
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);

    Matrix4x4 a = RotationZ(30);
    a = MatrixMultiply(a, a);  // assignment to an input is safe
    EXPECT_NEAR(a.m[0], std::cos(60 * 3.1415927f / 180), 1e-6f);
}

// Division follows IEEE rules: 1/0 is +inf, -1/0 is -inf and 0/0 is NaN; no zero check is made.
TEST(Math, DivisionByZeroGivesInfinitiesAndNaN) {
    Vector3D v = MakeVector3D(1, -1, 0);
    v /= 0.0f;
    EXPECT_TRUE(std::isinf(v.x) && v.x > 0);
    EXPECT_TRUE(std::isinf(v.y) && v.y < 0);
    EXPECT_TRUE(std::isnan(v.z));
    Vector3D w = MakeVector3D(1, 2, 3);
    w *= 2.0f;
    EXPECT_EQ(w.z, 6.0f);
}

TEST(Random, FifteenBitGeneratorSequence) {
    // state = state * 214013 + 2531011; result = (state >> 16) & 0x7FFF; initial state 1.
    VelkEngine::srand(1);
    // From state 1: 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41.
    EXPECT_EQ(VelkEngine::rand(), 41);
    EXPECT_EQ(VelkEngine::rand(), 18467);
    EXPECT_EQ(VelkEngine::rand(), 6334);
    int max = 0;
    // The 15-bit mask caps results at 32767; over 100000 draws the maximum should come close to
    // that cap.
    for (int i = 0; i < 100000; ++i) max = std::max(max, VelkEngine::rand());
    EXPECT_LE(max, 32767);
    EXPECT_GT(max, 32000);
}
