// Vector and matrix math: the engine's two geometric value types and the few
// operations the engine provides on them. Everything is f32. The vector
// operators work component by component in x, y, z order, one operation each,
// so they round exactly as the same arithmetic written out per component.
#pragma once

#include <cmath>

namespace VelkEngine {

// Three f32 components. Positions carry z = 1 unless stated otherwise.
union Vector3D {
    struct {
        float x, y, z;
    };
    float v[3];

    // Multiplies every component by s; returns this vector.
    Vector3D& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Divides every component by s (a true division, no test of s).
    Vector3D& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
};

// Builds a vector from its three components.
inline Vector3D MakeVector3D(float x, float y, float z) {
    Vector3D v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

// Component-wise sum, difference and scaling.
inline Vector3D operator+(const Vector3D& a, const Vector3D& b) { return MakeVector3D(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3D operator-(const Vector3D& a, const Vector3D& b) { return MakeVector3D(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3D operator*(const Vector3D& a, float s) { return MakeVector3D(a.x * s, a.y * s, a.z * s); }
inline Vector3D& operator+=(Vector3D& a, const Vector3D& b) {
    a.x += b.x;
    a.y += b.y;
    a.z += b.z;
    return a;
}
inline Vector3D& operator-=(Vector3D& a, const Vector3D& b) {
    a.x -= b.x;
    a.y -= b.y;
    a.z -= b.z;
    return a;
}

// Sixteen f32, row-major: element (r, c) is m[4r + c]. Points are column
// vectors (x, y, z, 1) multiplied on the right, so a translation sits in
// elements 3, 7 and 11; a x b applies b first.
union Matrix4x4 {
    float m[16];
    float rc[4][4];
};

// Returns the identity matrix.
Matrix4x4 MatrixIdentity();

// Returns the length of v.
inline float Length(const Vector3D& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Returns v scaled to unit length; the zero vector gives the zero vector.
// Inline: the narrow phase calls it for every edge it tests.
inline Vector3D Normalize(const Vector3D& v) {
    const float length = Length(v);
    if (length == 0.0f) return MakeVector3D(0.0f, 0.0f, 0.0f);
    return MakeVector3D(v.x / length, v.y / length, v.z / length);
}

// Returns the dot product of a and b.
inline float Dot(const Vector3D& a, const Vector3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Returns the product a x b (b applied first). Safe to assign to an input.
Matrix4x4 MatrixMultiply(const Matrix4x4& a, const Matrix4x4& b);

// Inverts m by cofactors: always stores the determinant in det, and writes out
// only when det is not exactly zero. out may be m itself.
void MatrixInverse(Matrix4x4& out, float& det, const Matrix4x4& m);

}  // namespace VelkEngine
