// Collider shapes: the geometry a ColliderHolder owns. Each shape keeps its
// own offset, scale and rotation relative to its object and, once per
// collision step, computes from the owner's world pose its world centre, its
// world bounding box and its world vertices (polygons) or radius (circles).
// The collision system drives Update and DrawDebug; the quadtree reads the
// bounding boxes and the narrow phase the world geometry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/mathlib.h"
#include "physics/transform.h"

namespace VelkEngine {

// The kinds of shape, one per concrete shape class. Data names them ("Box",
// "Circle", "Polygon"); a holder turns the name into a shape, and with it
// into its kind, once when it is read or its kind is set, and the narrow
// phase picks the pair test from the two kinds.
enum class ColliderKind : std::uint8_t { kBox, kCircle, kPolygon };
constexpr std::size_t kColliderKindCount = 3;

// A 2x2 rotation: rows (m00, m01) and (m10, m11).
struct Rotation2 {
    float m00, m01, m10, m11;
};

// Base of every shape. Vertex lists run clockwise with y up and are convex.
class iCollider {
public:
    virtual ~iCollider() = default;

    // The kind of the concrete shape; fixed when the shape is built.
    ColliderKind Kind() const { return m_kind; }

    // Returns a new copy of the concrete shape, every field copied.
    virtual std::shared_ptr<iCollider> Clone() const = 0;
    // Recomputes centre, bounding box and vertices or radius from a world pose.
    virtual void UpdatePose(const WorldPose& pose) = 0;
    // Recomputes the world geometry from the owner's Transform.
    void Update(const Transform& transform) {
        UpdatePose({transform.m_world_pos, transform.m_world_rotate, transform.m_world_scale});
    }
    // Broadcasts the bounding-box outline as four DrawLine messages.
    virtual void DrawDebug() const;
    // Sets the shape's offset from its object.
    virtual void SetPosition(const Vector3D& position);

    bool m_merged_x = false;  // grown along x by the tile merging; never grown along y
    bool m_merged_y = false;  // grown along y by the tile merging; never grown along x
    Vector3D m_local_scale = MakeVector3D(1.0f, 1.0f, 1.0f);
    float m_local_rot = 0.0f;  // degrees, added to the owner's rotation
    Vector3D m_local_pos = MakeVector3D(0.0f, 0.0f, 1.0f);
    Vector3D m_centre = MakeVector3D(0.0f, 0.0f, 1.0f);    // world centre (output)
    Vector3D m_aabb_min = MakeVector3D(0.0f, 0.0f, 1.0f);  // world bounding box (output)
    Vector3D m_aabb_max = MakeVector3D(0.0f, 0.0f, 1.0f);

protected:
    // The object's turn and the object's turn followed by the shape's own,
    // for the object rotation and shape rotation of a pose. Remembered with
    // the two angles (compared bit for bit): most shapes do not turn between
    // steps, and the sines and cosines are the costly part of an update.
    void TurnsFor(float object_degrees, Rotation2& object_turn, Rotation2& both);

    explicit iCollider(ColliderKind kind) : m_kind(kind) {}
    iCollider(const iCollider&) = default;
    iCollider& operator=(const iCollider&) = default;

    // Sends the four sides of the bounding box.
    void DrawBoundingBox() const;

private:
    ColliderKind m_kind;
    bool m_turns_known = false;  // the remembered turns below are valid
    std::uint32_t m_turns_object_bits = 0;
    std::uint32_t m_turns_local_bits = 0;
    Rotation2 m_object_turn{};
    Rotation2 m_both_turns{};
};

// Any convex outline given by its local vertices.
class PolygonCollider : public iCollider {
public:
    PolygonCollider() : iCollider(ColliderKind::kPolygon) {}
    std::shared_ptr<iCollider> Clone() const override;
    // Scales, turns and places the local vertices; the centre is only turned
    // by the object's rotation and placed. Without vertices the box stays.
    void UpdatePose(const WorldPose& pose) override;
    // Bounding box, then every edge of the world outline.
    void DrawDebug() const override;
    // Moves the offset and the local vertices with it.
    void SetPosition(const Vector3D& position) override;
    // Returns a copy of the local vertices.
    std::vector<Vector3D> GetVertices() const { return m_local_vertices; }
    // Replaces the local vertices.
    void SetVertices(std::vector<Vector3D> vertices) { m_local_vertices = std::move(vertices); }

    std::vector<Vector3D> m_world_vertices;  // output of UpdatePose
    std::vector<Vector3D> m_local_vertices;

protected:
    // A polygon of a more particular kind (a box).
    explicit PolygonCollider(ColliderKind kind) : iCollider(kind) {}

private:
    // Everything the last update read and wrote, bit for bit. An update
    // whose inputs are those and whose outputs nobody changed since would
    // compute the same outputs again, so it is skipped (static tiles and
    // bodies at rest).
    struct LastUpdate {
        bool valid = false;
        WorldPose pose{};
        Vector3D local_scale{}, local_pos{}, centre{}, aabb_min{}, aabb_max{};
        float local_rot = 0.0f;
        std::vector<Vector3D> local_vertices, world_vertices;
    };
    // True when inputs and outputs are bitwise those of the last update.
    bool SameAsLastUpdate(const WorldPose& pose) const;
    void RememberUpdate(const WorldPose& pose);

    LastUpdate m_last;
};

// A unit square around the origin (top-left, top-right, bottom-right,
// bottom-left), scaled by the object's scale.
class BoxCollider : public PolygonCollider {
public:
    // The unit square; the world geometry starts as the object's local scale
    // centred on the origin and stands until the first update.
    explicit BoxCollider(const Vector3D& object_local_scale);
    std::shared_ptr<iCollider> Clone() const override;
};

// A circle whose diameter is the object's world x scale.
class CircleCollider : public iCollider {
public:
    CircleCollider() : iCollider(ColliderKind::kCircle) {}
    // Placed on the object's world position with its world scale.
    CircleCollider(const Vector3D& world_pos, const Vector3D& world_scale);
    std::shared_ptr<iCollider> Clone() const override;
    void UpdatePose(const WorldPose& pose) override;

    float m_radius = 0.0f;  // world radius (output)
};

}  // namespace VelkEngine
