// ColliderHolder: the component that gives a game object a collision shape.
// It names the shape kind ("Box", "Circle" or "Polygon"), owns the shape,
// names the collision category whose bitmask decides what it may touch, and
// carries a layer number and a debug-outline switch. The collision system
// updates, sorts and tests the shapes every step; the shape creators are
// chosen by kind name from ColliderFactory (filled from the start).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/component.h"
#include "core/fields.h"
#include "physics/collider.h"

namespace VelkEngine {

class Transform;

class ColliderHolder : public GameComponentBase {
public:
    // A "Box" in category "Default", layer 0, debug off, built from the
    // owner's Transform.
    explicit ColliderHolder(GameObject* owner);
    // A copy for a cloned object: the source's kind and an independent copy
    // of its shape; active, layer, debug switch and category start as for a
    // new holder.
    ColliderHolder(const ColliderHolder& source);
    ColliderHolder& operator=(const ColliderHolder&) = delete;

    // "m_active", "m_layer", "m_collider_type", "bitmask_category", then the
    // shape's "collider_vertices" (polygons only), "m_local_scale",
    // "m_local_pos" and "m_local_rot". Nothing is reflected.
    static const FieldList<ColliderHolder>& Fields();
    // Reads the holder's fields and rebuilds its shape from the kind read.
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    // Writes the holder's fields and its shape's own offset, scale, rotation
    // (and local vertices for a polygon).
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Replaces the shape with a new one of the named kind. An unknown name
    // keeps the previous kind and shape and prints a line.
    void SetColliderType(std::string name);
    // Switches the debug outline.
    void SetDebug(bool on) { m_debug = on; }

    std::string m_collider_type = "Box";
    std::shared_ptr<iCollider> m_collider;
    int m_layer = 0;
    bool m_debug = false;
    std::string bitmask_category = "Default";

    RTTR_ENABLE(GameComponentBase)

private:
    // The owner's Transform, or null (with a console line) when the object
    // does not carry one yet.
    const Transform* OwnerTransform() const;
};

// Builds a shape for a holder; transform is the owner's, or null when the
// object has none yet (the shape then starts from the default pose and takes
// its real one at its first update).
using ColliderCreator = void (*)(ColliderHolder& holder, const Transform* transform);

// Shape creators by kind name; filled by the collision system's constructor.
extern std::map<std::string, ColliderCreator> ColliderFactory;

// A BoxCollider sized by the object's local scale.
void CreateBoxCollider(ColliderHolder& holder, const Transform* transform);
// A CircleCollider placed on the object's world pose.
void CreateCircleCollider(ColliderHolder& holder, const Transform* transform);
// A PolygonCollider without vertices.
void CreatePolygonCollider(ColliderHolder& holder, const Transform* transform);

}  // namespace VelkEngine
