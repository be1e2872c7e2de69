#include "physics/transform.h"

#include <cmath>

#include "core/gameobj.h"

namespace VelkEngine {

namespace {

// The translation by (x, y, 0), row-major (elements 3 and 7).
Matrix4x4 TranslationMatrix(float x, float y) {
    Matrix4x4 m = MatrixIdentity();
    m.m[3] = x;
    m.m[7] = y;
    return m;
}

// m applied to the point (p, 1).
Vector3D Apply(const Matrix4x4& m, const Vector3D& p) {
    Vector3D r;
    for (int row = 0; row < 3; ++row)
        r.v[row] = m.rc[row][0] * p.x + m.rc[row][1] * p.y + m.rc[row][2] * p.z + m.rc[row][3];
    return r;
}

// The inverse of m (m itself when it cannot be inverted).
Matrix4x4 Inverse(const Matrix4x4& m) {
    Matrix4x4 r = m;
    float det = 0.0f;
    MatrixInverse(r, det, m);
    return r;
}

// The angle of a rotation matrix in degrees, in -180..180.
float AngleOf(const Matrix4x4& m) { return RadiansToDegrees(std::atan2(m.rc[1][0], m.rc[0][0])); }

}  // namespace

// The world pose of a child with the given local pose under a parent whose
// world pose is parent: the scales multiply; a child that rotates with its
// parent has its offset turned by the parent's rotation and its rotation
// added to it (wrapped into -180..180); one that does not keeps its own
// rotation, and its offset is only moved, with z set to 1.
WorldPose ComposeChild(const WorldPose& parent, const Transform& child) {
    WorldPose world;
    world.scale = MakeVector3D(child.m_local_scale.x * parent.scale.x, child.m_local_scale.y * parent.scale.y,
                               child.m_local_scale.z * parent.scale.z);
    if (child.m_rotate_with_parent) {
        const Matrix4x4 rotation = RotationMatrix(parent.rotate);
        world.rotate = AngleOf(MatrixMultiply(rotation, RotationMatrix(child.m_local_rotate)));
        world.pos = Apply(MatrixMultiply(TranslationMatrix(parent.pos.x, parent.pos.y), rotation), child.m_local_pos);
    } else {
        world.rotate = child.m_local_rotate;
        world.pos = MakeVector3D(child.m_local_pos.x + parent.pos.x, child.m_local_pos.y + parent.pos.y, 1.0f);
    }
    return world;
}

namespace {

// The Transform of object's parent, or null when there is no parent or it has none.
const Transform* ParentTransform(const GameObject& object) {
    const GameObject* parent = object.m_parent;
    return FindComponent<Transform>(parent);
}

// Lets GameObject::SetPosition reach the Transform.
void SetObjectPosition(GameObject& object, const Vector3D& position) {
    if (Transform* t = object.FindComponent<Transform>()) t->SetLocalPosition(position);
}

const bool s_position_hook_installed = (g_object_hooks.set_position = &SetObjectPosition, true);

}  // namespace

Matrix4x4 RotationMatrix(float degrees) {
    const float a = DegreesToRadians(degrees);
    const float c = std::cos(a);
    const float s = std::sin(a);
    Matrix4x4 m = MatrixIdentity();
    m.rc[0][0] = c;
    m.rc[0][1] = -s;
    m.rc[1][0] = s;
    m.rc[1][1] = c;
    return m;
}

WorldPose ComposeWorldPose(const Transform& t) {
    const GameObject* owner = t.m_owner;
    const Transform* parent = owner ? ParentTransform(*owner) : nullptr;
    if (!parent) return WorldPose{t.m_local_pos, t.m_local_rotate, t.m_local_scale};
    return ComposeChild(ComposeWorldPose(*parent), t);
}

// The editor lists the world position before the world scale and rotation,
// while files hold it after them: it has one entry for each.
const FieldList<Transform>& Transform::Fields() {
    static const FieldList<Transform> fields =
        FieldList<Transform>()
            .FieldAs("m_pos", "m_local_pos", &Transform::m_local_pos, "Vector3", "Local Position")
            .FieldAs("m_scale", "m_local_scale", &Transform::m_local_scale, "Vector3", "Local Scale")
            .FieldAs("m_rotate", "m_local_rotate", &Transform::m_local_rotate, "float", "Local Rotate")
            .Reflected("m_prev_pos", &Transform::m_prev_pos, "Vector3", "Previous Positon", false)
            .Reflected("m_prev_rotate", &Transform::m_prev_rotate, "float", "Previous Rotate", false)
            .Reflected("m_world_pos", &Transform::m_world_pos, "Vector3", "World Position", false)
            .Field("m_world_scale", &Transform::m_world_scale, "Vector3", "World Scale", false)
            .Field("m_world_rotate", &Transform::m_world_rotate, "float", "World Rotate", false)
            .Stored("m_world_pos", &Transform::m_world_pos)
            .Reflected("CanBeDragged", &Transform::CanBeDragged, "bool", "Can Be Dragged", false)
            .Field("m_rotate_with_parent", &Transform::m_rotate_with_parent, "bool", "Rotate with parent")
            .AfterRead([](Transform& t) {
                t.m_prev_pos = t.m_local_pos;
                t.m_prev_rotate = t.m_local_rotate;
            });
    return fields;
}

void Transform::SetLocalPosition(Vector3D p) {
    m_local_pos = p;
    m_prev_pos = p;
}

Matrix4x4 Transform::GetRotate(Transform* t) { return RotationMatrix(t->m_local_rotate); }

void Transform::SetWorldPosition(Vector3D p) {
    m_world_pos = p;
    m_local_pos = p;
    const Transform* parent_transform = m_owner ? ParentTransform(*m_owner) : nullptr;
    if (!parent_transform) return;

    // Undo the parent's world pose, itself composed from the root down: first
    // its translation, then (for an object that turns with it) its rotation.
    // The parent's scale does not scale offsets, so it is not undone.
    const WorldPose parent = ComposeWorldPose(*parent_transform);
    Matrix4x4 undo = Inverse(TranslationMatrix(parent.pos.x, parent.pos.y));
    if (m_rotate_with_parent) undo = MatrixMultiply(Inverse(RotationMatrix(parent.rotate)), undo);
    m_local_pos = Apply(undo, p);
}

void Transform::RotateAround(Vector3D pivot, float degrees) {
    const float a = DegreesToRadians(degrees);
    const float s = std::sin(a);
    const float c = std::cos(a);
    const float dx = m_local_pos.x - pivot.x;
    const float dy = m_local_pos.y - pivot.y;
    m_local_pos = MakeVector3D(dx * c - dy * s + pivot.x, dx * s + dy * c + pivot.y, pivot.z + 1.0f);
    m_local_rotate += degrees;
}

}  // namespace VelkEngine

RTTR_REGISTRATION {
    using VelkEngine::Transform;
    VelkEngine::ReflectComponent<Transform>("Transform")
        .Fields(Transform::Fields())
        .Method("SetLocalPosition", &Transform::SetLocalPosition)
        .Method("GetRotate", &Transform::GetRotate)
        .Method("SetWorldPosition", &Transform::SetWorldPosition)
        .Method("RotateAround", &Transform::RotateAround);
}
