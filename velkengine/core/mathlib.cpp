/*
 * Row-major 4x4 matrix helpers: the identity, the product and the cofactor inverse. Each builds
 * its result in a local matrix and copies it out only at the end, so the same matrix may be passed
 * as input and output. MatrixInverse always reports the determinant and leaves out unchanged when
 * it is exactly zero.
 */
#include "core/mathlib.h"

#include <cmath>

namespace VelkEngine {

Matrix4x4 MatrixIdentity() {
    Matrix4x4 r{};
    // The diagonal elements (r, r) sit at 4r + r, which gives indices 0, 5, 10 and 15.
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Matrix4x4 MatrixMultiply(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Element (row, col) is the dot product of row `row` of a with column `col` of b.
            r.rc[row][col] = a.rc[row][0] * b.rc[0][col] + a.rc[row][1] * b.rc[1][col] +
                             a.rc[row][2] * b.rc[2][col] + a.rc[row][3] * b.rc[3][col];
        }
    }
    return r;
}

void MatrixInverse(Matrix4x4& out, float& det, const Matrix4x4& mat) {
    const float* m = mat.m;

    // 2x2 minors of the upper two rows, then of the lower two rows.
    const float s0 = m[0] * m[5] - m[1] * m[4];
    const float s1 = m[0] * m[6] - m[2] * m[4];
    const float s2 = m[0] * m[7] - m[3] * m[4];
    const float s3 = m[1] * m[6] - m[2] * m[5];
    const float s4 = m[1] * m[7] - m[3] * m[5];
    const float s5 = m[2] * m[7] - m[3] * m[6];

    const float c0 = m[8] * m[13] - m[9] * m[12];
    const float c1 = m[8] * m[14] - m[10] * m[12];
    const float c2 = m[8] * m[15] - m[11] * m[12];
    const float c3 = m[9] * m[14] - m[10] * m[13];
    const float c4 = m[9] * m[15] - m[11] * m[13];
    const float c5 = m[10] * m[15] - m[11] * m[14];

    // Laplace expansion that pairs each upper 2x2 minor with its complementary lower one. For
    // diag(2, 2, 2, 2) only s0 and c5 are nonzero, so det = 4 * 4 = 16.
    det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (det == 0.0f) return;

    // The adjugate times 1/det; every input is read before out is written.
    const float k = 1.0f / det;
    Matrix4x4 r;
    // For that example k = 1/16, so r.m[0] = 2 * 4 / 16 = 0.5, which is the inverse's diagonal.
    r.m[0] = (m[5] * c5 - m[6] * c4 + m[7] * c3) * k;
    r.m[1] = (-m[1] * c5 + m[2] * c4 - m[3] * c3) * k;
    r.m[2] = (m[13] * s5 - m[14] * s4 + m[15] * s3) * k;
    r.m[3] = (-m[9] * s5 + m[10] * s4 - m[11] * s3) * k;

    r.m[4] = (-m[4] * c5 + m[6] * c2 - m[7] * c1) * k;
    r.m[5] = (m[0] * c5 - m[2] * c2 + m[3] * c1) * k;
    r.m[6] = (-m[12] * s5 + m[14] * s2 - m[15] * s1) * k;
    r.m[7] = (m[8] * s5 - m[10] * s2 + m[11] * s1) * k;

    r.m[8] = (m[4] * c4 - m[5] * c2 + m[7] * c0) * k;
    r.m[9] = (-m[0] * c4 + m[1] * c2 - m[3] * c0) * k;
    r.m[10] = (m[12] * s4 - m[13] * s2 + m[15] * s0) * k;
    r.m[11] = (-m[8] * s4 + m[9] * s2 - m[11] * s0) * k;

    r.m[12] = (-m[4] * c3 + m[5] * c1 - m[6] * c0) * k;
    r.m[13] = (m[0] * c3 - m[1] * c1 + m[2] * c0) * k;
    r.m[14] = (-m[12] * s3 + m[13] * s1 - m[14] * s0) * k;
    r.m[15] = (m[8] * s3 - m[9] * s1 + m[10] * s0) * k;
    out = r;
}

}  // namespace VelkEngine
