// Transform: the component that places a game object in the 2-D world. It
// holds the local pose relative to the parent object, the local pose the
// object had when the last physics step began, and the world pose that the
// physics system's world pass (PhysicsSystem::UpdateWorldTransforms) derives
// from the local poses of the object and its ancestors. Writers change the
// local fields; readers that need a world pose read the world fields.
// Angles are degrees about Z; a positive angle turns +x towards +y.
#pragma once

#include "core/component.h"
#include "core/fields.h"
#include "core/mathlib.h"
#include "core/view.h"

namespace VelkEngine {

class GameObject;

class Transform : public GameComponentBase {
public:
    explicit Transform(GameObject* owner) : GameComponentBase(owner) {}
    Transform(const Transform&) = default;
    Transform& operator=(const Transform&) = default;

    // The local pose is stored as "m_pos", "m_scale", "m_rotate", then the
    // world pose and the rotate-with-parent flag; the previous pose and the
    // drag flag are reflected only.
    static const FieldList<Transform>& Fields();
    // Reads the stored fields; the previous pose becomes the local one,
    // whether or not its keys were present.
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    // Writes the local pose, the world pose and the rotate-with-parent flag.
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Sets the local and the previous position to p.
    void SetLocalPosition(Vector3D p);
    // The rotation matrix of t's local rotation (this object is not consulted).
    Matrix4x4 GetRotate(Transform* t);
    // Sets the world position to p and the local position to what places the
    // object at p under its ancestors' current local poses. The previous
    // position is kept.
    void SetWorldPosition(Vector3D p);
    // Turns the local position about pivot by degrees (z becomes pivot.z + 1)
    // and adds degrees to the local rotation.
    void RotateAround(Vector3D pivot, float degrees);

    Vector3D m_local_pos = MakeVector3D(0.0f, 0.0f, 1.0f);
    Vector3D m_local_scale = MakeVector3D(1.0f, 1.0f, 1.0f);
    float m_local_rotate = 0.0f;
    Vector3D m_prev_pos = MakeVector3D(0.0f, 0.0f, 1.0f);
    float m_prev_rotate = 0.0f;
    Vector3D m_world_pos = MakeVector3D(0.0f, 0.0f, 1.0f);
    Vector3D m_world_scale = MakeVector3D(0.0f, 0.0f, 1.0f);  // set by the first world pass
    float m_world_rotate = 0.0f;
    bool CanBeDragged = false;  // editor flag, reflected only
    bool m_rotate_with_parent = true;

    RTTR_ENABLE(GameComponentBase)
};

// A world pose: position, rotation in degrees, scale.
struct WorldPose {
    Vector3D pos;
    float rotate;
    Vector3D scale;
};

// The world pose of t, composed from its own local pose and those of its
// ancestors, level by level from the root down; each level follows its own
// object's rotate-with-parent flag. The climb ends at the first ancestor
// without a Transform: the object below it counts as a root.
WorldPose ComposeWorldPose(const Transform& t);
// The world pose of child under a parent whose world pose is parent.
WorldPose ComposeChild(const WorldPose& parent, const Transform& child);

// The rotation about Z by degrees, row-major: rows (c, -s, 0, 0), (s, c, 0, 0).
Matrix4x4 RotationMatrix(float degrees);


}  // namespace VelkEngine
