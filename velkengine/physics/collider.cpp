/*
 * Implements the collider shapes declared in collider.h: small rotation helpers, the cached object
 * and shape turns, the pose updates of polygons, boxes and circles, and their debug outlines. Each
 * UpdatePose combines the owner's world pose with the shape's local scale, rotation and offset to
 * produce a world centre, a bounding box, and world vertices or a radius. TurnsFor keeps the
 * rotation matrices keyed by the bit patterns of both angles. PolygonCollider also skips a whole
 * update when every input and output is bitwise what its last update left. Debug drawing
 * broadcasts one DrawLine message per edge through Core.
 */
#include "physics/collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "core/message.h"

namespace VelkEngine {

namespace {

// Rows (c, -s) and (s, c). No turn needs no sine: sin and cos of +-0 are
// +-0 and 1 exactly.
Rotation2 RotationOf(float degrees) {
    const float r = DegreesToRadians(degrees);
    // Both +0 and -0 pass this test; building the matrix from r itself keeps the zero's sign, so
    // the result is bit for bit what cos and sin would give.
    if (r == 0.0f) return {1.0f, -r, r, 1.0f};
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {c, -s, s, c};
}

// a x b: b applied first.
Rotation2 Multiply(const Rotation2& a, const Rotation2& b) {
    // Composition, so that Multiply(a, b) applied to v equals a applied to (b applied to v); two
    // 90-degree turns give a 180-degree turn.
    return {a.m00 * b.m00 + a.m01 * b.m10, a.m00 * b.m01 + a.m01 * b.m11,
            a.m10 * b.m00 + a.m11 * b.m10, a.m10 * b.m01 + a.m11 * b.m11};
}

// Copies the float's bit pattern. Compared this way, +0 and -0 differ and a NaN equals itself,
// which == would not give.
std::uint32_t BitsOf(float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Turns x and y of v; z is unchanged.
Vector3D Rotate(const Rotation2& r, const Vector3D& v) {
    return MakeVector3D(r.m00 * v.x + r.m01 * v.y, r.m10 * v.x + r.m11 * v.y, v.z);
}

void SendLine(const Vector3D& start, const Vector3D& end, float width, float red, float green, float blue,
              float alpha) {
    DebugLine line;
    line.start = start;
    line.end = end;
    line.width = width;
    line.red = red;
    line.green = green;
    line.blue = blue;
    line.alpha = alpha;
    DrawLine message(line);
    Core::BroadcastMessage(&message);
}

}  // namespace

// ---------------------------------------------------------------------------
// iCollider

void iCollider::DrawDebug() const { DrawBoundingBox(); }

void iCollider::DrawBoundingBox() const {
    // Both built corners take z = 1, while m_aabb_min and m_aabb_max keep their own z.
    const Vector3D top_left = MakeVector3D(m_aabb_min.x, m_aabb_max.y, 1.0f);
    const Vector3D bottom_right = MakeVector3D(m_aabb_max.x, m_aabb_min.y, 1.0f);
    // The outline runs min, top-left, max, bottom-right and back to min, as yellow lines of width
    // 1.5 at alpha 0.7.
    SendLine(m_aabb_min, top_left, 1.5f, 1.0f, 1.0f, 0.0f, 0.7f);
    SendLine(top_left, m_aabb_max, 1.5f, 1.0f, 1.0f, 0.0f, 0.7f);
    SendLine(m_aabb_max, bottom_right, 1.5f, 1.0f, 1.0f, 0.0f, 0.7f);
    SendLine(bottom_right, m_aabb_min, 1.5f, 1.0f, 1.0f, 0.0f, 0.7f);
}

// The base only stores the offset; PolygonCollider also moves its vertices.
void iCollider::SetPosition(const Vector3D& position) { m_local_pos = position; }

void iCollider::TurnsFor(float object_degrees, Rotation2& object_turn, Rotation2& both) {
    const std::uint32_t object_bits = BitsOf(object_degrees);
    const std::uint32_t local_bits = BitsOf(m_local_rot);
    // The turns are recomputed on the first call, or when either angle's bits have changed since
    // the last computation.
    if (!m_turns_known || object_bits != m_turns_object_bits || local_bits != m_turns_local_bits) {
        m_object_turn = RotationOf(object_degrees);
        // The shape's own turn is applied first, then the object's.
        m_both_turns = Multiply(m_object_turn, RotationOf(m_local_rot));
        m_turns_object_bits = object_bits;
        m_turns_local_bits = local_bits;
        m_turns_known = true;
    }
    object_turn = m_object_turn;
    both = m_both_turns;
}

// ---------------------------------------------------------------------------
// PolygonCollider

std::shared_ptr<iCollider> PolygonCollider::Clone() const { return std::make_shared<PolygonCollider>(*this); }

namespace {

template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SameBits(const std::vector<Vector3D>& a, const std::vector<Vector3D>& b) {
    // Empty vectors are equal without touching their data pointers.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector3D)) == 0);
}

}  // namespace

bool PolygonCollider::SameAsLastUpdate(const WorldPose& pose) const {
    const LastUpdate& l = m_last;
    // The outputs are compared as well, so any code that wrote the centre, the box or the world
    // vertices since the last update forces a recompute.
    return l.valid && SameBits(l.pose, pose) && SameBits(l.local_scale, m_local_scale) &&
           SameBits(l.local_rot, m_local_rot) && SameBits(l.local_pos, m_local_pos) &&
           SameBits(l.centre, m_centre) && SameBits(l.aabb_min, m_aabb_min) && SameBits(l.aabb_max, m_aabb_max) &&
           SameBits(l.local_vertices, m_local_vertices) && SameBits(l.world_vertices, m_world_vertices);
}

void PolygonCollider::RememberUpdate(const WorldPose& pose) {
    LastUpdate& l = m_last;
    l.valid = true;
    l.pose = pose;
    l.local_scale = m_local_scale;
    l.local_rot = m_local_rot;
    l.local_pos = m_local_pos;
    l.centre = m_centre;
    l.aabb_min = m_aabb_min;
    l.aabb_max = m_aabb_max;
    l.local_vertices.assign(m_local_vertices.begin(), m_local_vertices.end());
    l.world_vertices.assign(m_world_vertices.begin(), m_world_vertices.end());
}

void PolygonCollider::UpdatePose(const WorldPose& pose) {
    // The skip is valid only because RememberUpdate runs at the end of every full update.
    if (SameAsLastUpdate(pose)) return;
    // Example: a pose scale of (2, 3, 1) with a local scale of (1, 1, 1) maps the vertex (0.5,
    // 0.5) to (1, 1.5) before it is turned.
    const Vector3D scale = MakeVector3D(pose.scale.x * m_local_scale.x, pose.scale.y * m_local_scale.y,
                                        pose.scale.z * m_local_scale.z);
    Rotation2 object_turn, turn;
    TurnsFor(pose.rotate, object_turn, turn);

    // Vertices: scale, turn by object and shape rotation, then place.
    m_world_vertices.resize(m_local_vertices.size());
    for (std::size_t i = 0; i < m_local_vertices.size(); ++i) {
        const Vector3D& v = m_local_vertices[i];
        // Scaling comes before turning, so the scale acts along the shape's own axes. Only x and y
        // are placed; z keeps the scaled local z.
        Vector3D w = Rotate(turn, MakeVector3D(v.x * scale.x, v.y * scale.y, v.z * scale.z));
        w.x += pose.pos.x;
        w.y += pose.pos.y;
        m_world_vertices[i] = w;
    }

    // Centre: the offset turned by the object's rotation only, then placed.
    m_centre = Rotate(object_turn, m_local_pos);
    m_centre.x += pose.pos.x;
    m_centre.y += pose.pos.y;

    if (!m_world_vertices.empty()) {
        // The box is seeded from the first vertex, so it covers exactly the vertices in all three
        // components.
        m_aabb_min = m_aabb_max = m_world_vertices[0];
        for (const Vector3D& w : m_world_vertices) {
            for (int c = 0; c < 3; ++c) {
                m_aabb_min.v[c] = std::min(m_aabb_min.v[c], w.v[c]);
                m_aabb_max.v[c] = std::max(m_aabb_max.v[c], w.v[c]);
            }
        }
    }
    RememberUpdate(pose);
}

void PolygonCollider::DrawDebug() const {
    DrawBoundingBox();
    const std::size_t n = m_world_vertices.size();
    for (std::size_t i = 0; i < n; ++i)
        SendLine(m_world_vertices[i], m_world_vertices[(i + 1) % n], 1.0f, 0.4f, 0.4f, 0.0f, 0.7f);
}

void PolygonCollider::SetPosition(const Vector3D& position) {
    for (Vector3D& v : m_local_vertices) {
        // The vertices move by the new offset minus the old one. Example: going from (0, 0, 1) to
        // (2, 0, 1) shifts every vertex by (2, 0, 0).
        v += position - m_local_pos;
    }
    m_local_pos = position;
}

// ---------------------------------------------------------------------------
// BoxCollider

BoxCollider::BoxCollider(const Vector3D& object_local_scale) : PolygonCollider(ColliderKind::kBox) {
    const Vector3D& p = m_local_pos;
    // The offset still has its default value here, so the square is centred on it; the first
    // corner is (-0.5, 0.5, 1).
    m_local_vertices = {MakeVector3D(p.x - 0.5f, p.y + 0.5f, p.z), MakeVector3D(p.x + 0.5f, p.y + 0.5f, p.z),
                        MakeVector3D(p.x + 0.5f, p.y - 0.5f, p.z), MakeVector3D(p.x - 0.5f, p.y - 0.5f, p.z)};

    m_centre = m_local_pos;
    const Vector3D h = MakeVector3D(object_local_scale.x * 0.5f, object_local_scale.y * 0.5f,
                                    object_local_scale.z * 0.5f);
    m_aabb_max = m_centre + h;
    m_aabb_min = m_centre - h;
    // The corners follow the local vertex order: top-left, top-right (the box maximum),
    // bottom-right, bottom-left (the box minimum).
    m_world_vertices = {MakeVector3D(m_centre.x - h.x, m_centre.y + h.y, 1.0f), m_aabb_max,
                        MakeVector3D(m_centre.x + h.x, m_centre.y - h.y, 1.0f), m_aabb_min};
}

std::shared_ptr<iCollider> BoxCollider::Clone() const { return std::make_shared<BoxCollider>(*this); }

// ---------------------------------------------------------------------------
// CircleCollider

CircleCollider::CircleCollider(const Vector3D& world_pos, const Vector3D& world_scale)
    : iCollider(ColliderKind::kCircle) {
    m_centre = world_pos;
    const Vector3D h = world_scale * 0.5f;
    m_aabb_max = world_pos + h;
    m_aabb_min = world_pos - h;
    // Only the x scale sets the radius; the y scale affects just this initial box.
    m_radius = world_scale.x * 0.5f;
}

std::shared_ptr<iCollider> CircleCollider::Clone() const { return std::make_shared<CircleCollider>(*this); }

void CircleCollider::UpdatePose(const WorldPose& pose) {
    // Unlike the polygon, a circle keeps no last-update record and recomputes on every call.
    m_radius = m_local_scale.x * pose.scale.x * 0.5f;
    Rotation2 object_turn, turn;
    TurnsFor(pose.rotate, object_turn, turn);
    // The offset is turned by the object's and the shape's rotations combined.
    m_centre = Rotate(turn, m_local_pos);
    m_centre.x += pose.pos.x;
    m_centre.y += pose.pos.y;
    // The box is a square of side 2 * radius, placed at the centre's z.
    m_aabb_min = MakeVector3D(m_centre.x - m_radius, m_centre.y - m_radius, m_centre.z);
    m_aabb_max = MakeVector3D(m_centre.x + m_radius, m_centre.y + m_radius, m_centre.z);
}

}  // namespace VelkEngine
