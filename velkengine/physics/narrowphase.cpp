#include "physics/narrowphase.h"

#include <cmath>
#include <limits>

namespace VelkEngine {

namespace {

Vector3D Negate(const Vector3D& a) { return MakeVector3D(-a.x, -a.y, -a.z); }
// Outward normal of a clockwise edge (not normalised).
Vector3D Perp(const Vector3D& e) { return MakeVector3D(-e.y, e.x, 0.0f); }

// Runs the separating-axis steps over the given axes.
// For each axis, the two ways of pushing A out of B along it are compared and
// the shorter one is kept with its direction, so a shape deep inside another
// leaves through the nearer side (ties go the positive way). Over all axes
// the smallest push wins (the first on a tie).
bool SeparateOnAxes(const std::vector<Vector3D>& a, const std::vector<Vector3D>& b, const Vector3D* axes,
                    std::size_t axis_count, CollisionManifold* m) {
    float best = std::numeric_limits<float>::infinity();
    Vector3D best_normal = MakeVector3D(0.0f, 0.0f, 0.0f);
    for (std::size_t k = 0; k < axis_count; ++k) {
        const Vector3D& u = axes[k];
        float min_a = std::numeric_limits<float>::infinity(), max_a = -min_a;
        float min_b = min_a, max_b = -min_a;
        // The running bounds keep their value on a tie or a NaN projection,
        // as fmin and fmax do when the bound is their first argument.
        for (const Vector3D& v : a) {
            const float p = Dot(v, u);
            if (p < min_a) min_a = p;
            if (p > max_a) max_a = p;
        }
        for (const Vector3D& v : b) {
            const float p = Dot(v, u);
            if (p < min_b) min_b = p;
            if (p > max_b) max_b = p;
        }
        // Touching projections do not separate the shapes.
        if (max_b < min_a || max_a < min_b) return false;

        const float push_positive = max_b - min_a;  // moving A along +u
        const float push_negative = max_a - min_b;  // moving A along -u
        const bool positive = push_positive <= push_negative;
        const float overlap = positive ? push_positive : push_negative;
        if (overlap < best) {
            best = overlap;
            best_normal = positive ? u : Negate(u);
        }
    }
    m->m_hit = true;
    m->m_normal = Normalize(best_normal);
    m->m_penetration = best;
    return true;
}

// The part of segment p1-p2 on the side where n . p >= o, written to out;
// returns the number of points (at most two are ever kept by the callers).
std::size_t Clip(const Vector3D& p1, const Vector3D& p2, const Vector3D& n, float o, Vector3D out[3]) {
    std::size_t count = 0;
    const float d1 = Dot(n, p1) - o;
    const float d2 = Dot(n, p2) - o;
    if (d1 >= 0.0f) out[count++] = p1;
    if (d2 >= 0.0f) out[count++] = p2;
    if (d1 * d2 < 0.0f) out[count++] = p1 + (p2 - p1) * (d1 / (d1 - d2));
    return count;
}

}  // namespace

bool AabbOverlap(const iCollider& a, const iCollider& b) {
    return b.m_aabb_min.x <= a.m_aabb_max.x && a.m_aabb_min.x <= b.m_aabb_max.x &&
           b.m_aabb_min.y <= a.m_aabb_max.y && a.m_aabb_min.y <= b.m_aabb_max.y;
}

bool CollideCircleCircle(const CircleCollider& a, const CircleCollider& b, CollisionManifold* m) {
    const Vector3D between = b.m_centre - a.m_centre;
    const float d2 = Dot(between, between);
    const float s = a.m_radius + b.m_radius;
    // Circles that just touch do not collide.
    if (!(s * s > d2)) return false;

    const float d = std::sqrt(d2);
    m->m_hit = true;
    m->m_normal = Normalize(a.m_centre - b.m_centre);
    // Concentric circles: push A up rather than leave them without a direction.
    if (m->m_normal.x == 0.0f && m->m_normal.y == 0.0f && m->m_normal.z == 0.0f)
        m->m_normal = MakeVector3D(0.0f, 1.0f, 0.0f);
    m->m_penetration = s - d;
    m->m_contacts.push_back(a.m_centre - m->m_normal * a.m_radius);
    return true;
}

bool BoxSeparatingAxes(const PolygonCollider& a, const PolygonCollider& b, CollisionManifold* m) {
    const std::vector<Vector3D>& va = a.m_world_vertices;
    const std::vector<Vector3D>& vb = b.m_world_vertices;
    if (va.size() < 4 || vb.size() < 4) return false;
    // The edges from each box's fourth vertex to its first and to its third.
    const Vector3D axes[4] = {
        Normalize(Perp(va[0] - va[3])), Normalize(Perp(va[2] - va[3])),
        Normalize(Perp(vb[0] - vb[3])), Normalize(Perp(vb[2] - vb[3]))};
    return SeparateOnAxes(va, vb, axes, 4, m);
}

bool PolygonSeparatingAxes(const PolygonCollider& a, const PolygonCollider& b, CollisionManifold* m) {
    // Up to 32 axes in place; larger outlines take a list.
    constexpr std::size_t kInPlace = 32;
    Vector3D in_place[kInPlace];
    std::vector<Vector3D> listed;
    const std::size_t count = a.m_world_vertices.size() + b.m_world_vertices.size();
    if (count > kInPlace) listed.resize(count);
    Vector3D* axes = count > kInPlace ? listed.data() : in_place;
    std::size_t k = 0;
    for (const PolygonCollider* shape : {&a, &b}) {
        const std::vector<Vector3D>& v = shape->m_world_vertices;
        for (std::size_t i = 0; i < v.size(); ++i) axes[k++] = Normalize(Perp(v[(i + 1) % v.size()] - v[i]));
    }
    return SeparateOnAxes(a.m_world_vertices, b.m_world_vertices, axes, count, m);
}

ContactEdge BestEdge(const PolygonCollider& shape, const Vector3D& d) {
    const std::vector<Vector3D>& v = shape.m_world_vertices;
    const std::size_t n = v.size();
    // The first vertex farthest along d.
    std::size_t i = 0;
    float farthest = Dot(d, v[0]);
    for (std::size_t k = 1; k < n; ++k) {
        const float p = Dot(d, v[k]);
        if (p > farthest) {
            farthest = p;
            i = k;
        }
    }
    const std::size_t next = (i + 1) % n;
    const std::size_t prev = (i + n - 1) % n;
    // Of the two edges at that vertex, the one more nearly perpendicular to d
    // (the edge from the previous vertex on a tie).
    const Vector3D to_next = Normalize(v[i] - v[next]);
    const Vector3D to_prev = Normalize(v[i] - v[prev]);
    if (Dot(d, to_next) < Dot(d, to_prev)) return {v[i], v[i], v[next]};
    return {v[i], v[prev], v[i]};
}

std::vector<Vector3D> ClipSegment(const Vector3D& p1, const Vector3D& p2, const Vector3D& n, float o) {
    Vector3D points[3];
    const std::size_t count = Clip(p1, p2, n, o, points);
    return std::vector<Vector3D>(points, points + count);
}

bool FindContactPoints(const PolygonCollider& a, const PolygonCollider& b, CollisionManifold* m) {
    // Outline:
    //  - find the edge of each shape that faces the other;
    //  - the one more nearly perpendicular to the normal is the reference
    //    (B's on a tie), the other the incident edge;
    //  - clip the incident edge against the reference edge's side planes;
    //  - keep the clipped points on or behind the reference face.
    const Vector3D n = m->m_normal;
    const ContactEdge e1 = BestEdge(a, Negate(n));
    const ContactEdge e2 = BestEdge(b, n);

    const bool b_is_reference =
        std::fabs(Dot(e2.end - e2.start, n)) <= std::fabs(Dot(e1.end - e1.start, n));
    const ContactEdge& ref = b_is_reference ? e2 : e1;
    const ContactEdge& inc = b_is_reference ? e1 : e2;

    // Clip the incident edge against the side planes of the reference edge.
    const Vector3D r = Normalize(ref.end - ref.start);
    Vector3D first[3], points[3];
    if (Clip(inc.start, inc.end, r, Dot(r, ref.start), first) < 2) return false;
    const std::size_t count = Clip(first[0], first[1], Negate(r), -Dot(r, ref.end), points);
    if (count < 2) return false;

    // Keep the points on or behind the reference face.
    const Vector3D k = MakeVector3D(r.y, -r.x, 0.0f);
    const float depth0 = Dot(k, ref.farthest);
    for (std::size_t i = 0; i < count; ++i)
        if (Dot(k, points[i]) - depth0 >= 0.0f) m->m_contacts.push_back(points[i]);
    return true;
}

bool CollideBoxBox(const PolygonCollider& a, const PolygonCollider& b, CollisionManifold* m) {
    if (!BoxSeparatingAxes(a, b, m)) return false;
    return FindContactPoints(a, b, m);
}

bool CollidePolygonPolygon(const PolygonCollider& a, const PolygonCollider& b, CollisionManifold* m) {
    if (a.m_world_vertices.empty() || b.m_world_vertices.empty()) return false;
    if (!PolygonSeparatingAxes(a, b, m)) return false;
    return FindContactPoints(a, b, m);
}

bool CollideCirclePolygon(const CircleCollider& a, const PolygonCollider& b, CollisionManifold* m) {
    const Vector3D c = a.m_centre;
    const float r = a.m_radius;
    const std::vector<Vector3D>& v = b.m_world_vertices;
    const std::size_t n = v.size();

    const bool inside = PointInPolygon(c, b);
    m->m_hit = inside;

    // The nearest point of every edge to the centre; keep the nearest edge
    // (only edges within the radius count when the centre is outside).
    bool found = false;
    float best_d2 = 0.0f;
    Vector3D best_q{}, best_edge{};
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3D& p = v[i];
        const Vector3D e = v[(i + 1) % n] - p;
        const float t = Dot(c - p, e);
        const float ee = Dot(e, e);
        Vector3D q;
        if (t <= 0.0f)
            q = p;
        else if (t >= ee)
            q = v[(i + 1) % n];
        else
            q = MakeVector3D(p.x + e.x * t / ee, p.y + e.y * t / ee, p.z);
        const float d2 = (c.x - q.x) * (c.x - q.x) + (c.y - q.y) * (c.y - q.y);
        if (!inside && !(d2 <= r * r)) continue;
        if (!found || d2 < best_d2) {
            found = true;
            best_d2 = d2;
            best_q = q;
            best_edge = e;
        }
    }
    if (!found) return false;
    m->m_hit = true;

    const Vector3D to_edge = best_q - c;
    const float distance = Length(to_edge);
    if (distance == 0.0f) {
        m->m_normal = Normalize(Perp(best_edge));
        m->m_penetration = r;
    } else if (inside) {
        m->m_normal = Normalize(to_edge);
        m->m_penetration = r + distance;
    } else {
        m->m_normal = Normalize(Negate(to_edge));
        m->m_penetration = r - distance;
    }
    m->m_contacts.push_back(c - m->m_normal * r);
    return true;
}

bool CollidePolygonCircle(const PolygonCollider& a, const CircleCollider& b, CollisionManifold* m) {
    if (!CollideCirclePolygon(b, a, m)) return false;
    m->m_normal = Negate(m->m_normal);
    return true;
}

bool PointInCircle(const Vector3D& p, const CircleCollider& shape) {
    const Vector3D d = shape.m_centre - p;
    return Dot(d, d) < shape.m_radius * shape.m_radius;
}

bool PointInPolygon(const Vector3D& p, const PolygonCollider& shape) {
    const std::vector<Vector3D>& v = shape.m_world_vertices;
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        if ((p.y < v[i].y) != (p.y < v[j].y) &&
            p.x < v[i].x + (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y))
            inside = !inside;
    }
    return inside;
}

bool SegmentPolygon(const Vector3D& p0, const Vector3D& p1, const PolygonCollider& shape, CollisionManifold* m) {
    const std::vector<Vector3D>& v = shape.m_world_vertices;
    const std::size_t n = v.size();
    // Without vertices there is no outline to enter.
    if (n == 0) return false;
    const Vector3D dv = p1 - p0;
    float t_enter = 0.0f, t_leave = 1.0f;
    // Clip the segment's parameter range against each edge's half-plane.
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3D u = Perp(v[(i + 1) % n] - v[i]);
        const float num = -Dot(p0 - v[i], u);
        const float den = Dot(u, dv);
        if (den == 0.0f) {
            // Parallel to the edge: outside it means no hit at all.
            if (num < 0.0f) {
                m->m_hit = false;
                return false;
            }
            continue;
        }
        const float t = num / den;
        if (den < 0.0f)
            t_enter = std::fmax(t_enter, t);
        else
            t_leave = std::fmin(t_leave, t);
        if (t_enter > t_leave) return false;
    }
    m->m_contacts.assign(1, p0 + dv * t_enter);
    m->m_hit = true;
    return true;
}

bool SegmentCircle(const Vector3D& p0, const Vector3D& p1, const CircleCollider& shape, CollisionManifold* m) {
    const Vector3D c = shape.m_centre;
    const float r = shape.m_radius;
    const Vector3D dv = p1 - p0;
    const Vector3D f = p0 - c;
    const float a = Dot(dv, dv);
    const float b = 2.0f * Dot(f, dv);
    const float q = Dot(f, f) - r * r;

    Vector3D point;
    if (a == 0.0f) {
        // A zero-length segment is a point: it hits when on or inside the circle.
        if (q > 0.0f) {
            m->m_hit = false;
            return false;
        }
        point = p0;
    } else {
        const float disc = b * b - 4.0f * a * q;
        if (disc < 0.0f) {
            m->m_hit = false;
            return false;
        }
        const float s = std::sqrt(disc);
        const float t1 = (-b - s) / (2.0f * a);
        const float t2 = (s - b) / (2.0f * a);
        if (t1 >= 0.0f && t1 <= 1.0f)
            point = p0 + dv * t1;
        else if (t2 >= 0.0f && t2 <= 1.0f)
            point = p0 + dv * t2;
        else
            return false;
    }
    m->m_contacts.push_back(point);
    m->m_normal = Normalize(c - point);
    return true;
}

}  // namespace VelkEngine
