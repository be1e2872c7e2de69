// The view: where the eye stands and how wide it sees, shared by the render
// system, which projects the world through it, and the input system, which
// maps the cursor back through it; with the one degree and radian conversion
// the engine uses (angles are stored in degrees).
#pragma once

namespace VelkEngine {

// Distance along z from the eye to the world plane while the view's
// translation z is 0.
constexpr float kEyeDistance = 1303.5f;
// The projection's vertical field of view.
constexpr float kViewFieldOfViewDegrees = 45.0f;
constexpr float kViewFieldOfViewRadians = 3.14159265358979323846f / 4.0f;

// Degrees converted to radians in f32 (x 3.1415927 / 180).
inline float DegreesToRadians(float degrees) { return degrees * 3.1415927f / 180.0f; }
// Radians converted to degrees in f32 (x 180 / 3.1415927).
inline float RadiansToDegrees(float radians) { return radians * 180.0f / 3.1415927f; }
// The same conversions as one factor each, for code that multiplies once
// (one rounding, where the functions above round twice).
constexpr float kDegreesPerRadian = 180.0f / 3.1415927f;
constexpr float kRadiansPerDegree = 3.1415927f / 180.0f;

}  // namespace VelkEngine
