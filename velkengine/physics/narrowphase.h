// Narrow phase: the exact geometric tests of the collision system. For a
// candidate pair that passed the category and bounding-box filters, a pair
// test decides whether the shapes overlap and fills the CollisionManifold with
// a unit normal from B towards A, the penetration depth and world contact
// points. The shapes are read after their update of this step.
// All arithmetic is f32 and every comparison exact; z is carried along.
#pragma once

#include <vector>

#include "core/mathlib.h"
#include "physics/collider.h"
#include "physics/collisionmanifold.h"

namespace VelkEngine {

// The edge of a polygon that faces a direction, found by BestEdge.
struct ContactEdge {
    Vector3D farthest;  // the vertex farthest along the direction
    Vector3D start;     // the edge's end points, in outline order
    Vector3D end;
};

// True when the world bounding boxes overlap in x and y (touching counts).
bool AabbOverlap(const iCollider& a, const iCollider& b);

// Circles overlap when the sum of the radii exceeds the centre distance.
bool CollideCircleCircle(const CircleCollider& a, const CircleCollider& b, CollisionManifold* m);

// Separating-axis tests: false when an axis separates the shapes; otherwise
// sets m_hit, the axis of least overlap as the normal and the overlap as the
// penetration. Boxes use the left and bottom edge normals of each box,
// polygons every edge normal.
bool BoxSeparatingAxes(const PolygonCollider& a, const PolygonCollider& b, CollisionManifold* m);
bool PolygonSeparatingAxes(const PolygonCollider& a, const PolygonCollider& b, CollisionManifold* m);

// Clips the incident edge against the reference edge along m_normal and keeps
// the points on or behind the reference face as m_contacts. False when the
// clipping leaves fewer than two points.
bool FindContactPoints(const PolygonCollider& a, const PolygonCollider& b, CollisionManifold* m);

// The edge at the vertex farthest along d that is more nearly perpendicular to d.
ContactEdge BestEdge(const PolygonCollider& shape, const Vector3D& d);

// The part of segment p1-p2 on the side where n . p >= o (at most two points).
std::vector<Vector3D> ClipSegment(const Vector3D& p1, const Vector3D& p2, const Vector3D& n, float o);

// Separating axes, then contact points.
bool CollideBoxBox(const PolygonCollider& a, const PolygonCollider& b, CollisionManifold* m);
// As CollideBoxBox over every edge normal; a shape without vertices never collides.
bool CollidePolygonPolygon(const PolygonCollider& a, const PolygonCollider& b, CollisionManifold* m);
// A circle (A) against a polygon outline (B), through the outline's point nearest the centre.
bool CollideCirclePolygon(const CircleCollider& a, const PolygonCollider& b, CollisionManifold* m);
// A polygon (A) against a circle (B): the circle test with the normal turned round.
bool CollidePolygonCircle(const PolygonCollider& a, const CircleCollider& b, CollisionManifold* m);

// Even-odd containment in the world outline (left edges inside, right edges outside).
bool PointInPolygon(const Vector3D& p, const PolygonCollider& shape);
// Strictly inside the circle.
bool PointInCircle(const Vector3D& p, const CircleCollider& shape);

// The first point of segment p0-p1 inside the outline, as the one contact.
bool SegmentPolygon(const Vector3D& p0, const Vector3D& p1, const PolygonCollider& shape, CollisionManifold* m);
// The first crossing of segment p0-p1 with the circle, and the normal into it.
bool SegmentCircle(const Vector3D& p0, const Vector3D& p1, const CircleCollider& shape, CollisionManifold* m);

}  // namespace VelkEngine
