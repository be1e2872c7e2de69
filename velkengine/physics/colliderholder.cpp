#include "physics/colliderholder.h"

#include <iostream>

#include "core/gameobj.h"
#include "physics/transform.h"

namespace VelkEngine {

// Filled from the start, so that holders read before the collision system
// exists (archetypes, tools, tests) get their shapes; the system fills it
// again with the same creators.
std::map<std::string, ColliderCreator> ColliderFactory = {
    {"Box", CreateBoxCollider},
    {"Circle", CreateCircleCollider},
    {"Polygon", CreatePolygonCollider},
};

// ---------------------------------------------------------------------------
// Creators

void CreateBoxCollider(ColliderHolder& holder, const Transform* transform) {
    const Vector3D scale = transform ? transform->m_local_scale : MakeVector3D(1.0f, 1.0f, 1.0f);
    holder.m_collider = std::make_shared<BoxCollider>(scale);
}

void CreateCircleCollider(ColliderHolder& holder, const Transform* transform) {
    if (transform)
        holder.m_collider = std::make_shared<CircleCollider>(transform->m_world_pos, transform->m_world_scale);
    else
        holder.m_collider = std::make_shared<CircleCollider>();
}

void CreatePolygonCollider(ColliderHolder& holder, const Transform* transform) {
    (void)transform;
    holder.m_collider = std::make_shared<PolygonCollider>();
}

// ---------------------------------------------------------------------------
// ColliderHolder

ColliderHolder::ColliderHolder(GameObject* owner) : GameComponentBase(owner) { SetColliderType("Box"); }

ColliderHolder::ColliderHolder(const ColliderHolder& source)
    : GameComponentBase(source.m_owner), m_collider_type(source.m_collider_type) {
    m_index = source.m_index;
    if (source.m_collider) m_collider = source.m_collider->Clone();
}

const Transform* ColliderHolder::OwnerTransform() const {
    if (!m_owner) return nullptr;
    if (Transform* transform = m_owner->FindComponent<Transform>()) return transform;
    std::cout << "ColliderHolder of " << m_owner->m_name
              << " comes before its Transform: the shape takes its pose at the first collision step"
              << std::endl;
    return nullptr;
}

void ColliderHolder::SetColliderType(std::string name) {
    const auto creator = ColliderFactory.find(name);
    if (creator == ColliderFactory.end()) {
        std::cout << "Unknown collider type " << name << ", keeping " << m_collider_type << std::endl;
        return;
    }
    m_collider_type = std::move(name);
    creator->second(*this, OwnerTransform());
}

namespace {

// Adds a field of the holder's shape under key: read and written only while
// the holder has a shape.
template <typename M>
FieldList<ColliderHolder>& AddShapeField(FieldList<ColliderHolder>& list, const char* key, M iCollider::*member) {
    return list.Custom(
        key,
        [key, member](const JsonValue& value, ColliderHolder& holder) {
            if (holder.m_collider) ReadField(value, key, (*holder.m_collider).*member);
        },
        [key, member](JsonSerializer& serializer, const ColliderHolder& holder) {
            if (holder.m_collider) WriteField(serializer, key, (*holder.m_collider).*member);
        });
}

// The polygon behind the holder's shape, or null for other kinds (boxes and
// circles get their vertices back from their creators).
std::shared_ptr<PolygonCollider> PolygonOf(const ColliderHolder& holder) {
    if (!holder.m_collider || holder.m_collider_type != "Polygon") return nullptr;
    return std::dynamic_pointer_cast<PolygonCollider>(holder.m_collider);
}

}  // namespace

// The kind is read into the holder only through SetColliderType, which
// builds a fresh shape of it (also when the kind did not change) and keeps
// the previous kind for an unknown name; the shape's fields are read into
// that new shape. The offset is written directly: the vertices are not moved
// with it.
const FieldList<ColliderHolder>& ColliderHolder::Fields() {
    static const FieldList<ColliderHolder> fields = [] {
        FieldList<ColliderHolder> list;
        list.Stored("m_active", &ColliderHolder::m_active)
            .Stored("m_layer", &ColliderHolder::m_layer)
            .Custom("m_collider_type",
                    [](const JsonValue& value, ColliderHolder& holder) {
                        std::string type = holder.m_collider_type;
                        ReadString(value, "m_collider_type", type);
                        holder.SetColliderType(type);
                    },
                    [](JsonSerializer& serializer, const ColliderHolder& holder) {
                        WriteString(serializer, "m_collider_type", holder.m_collider_type);
                    })
            .Stored("bitmask_category", &ColliderHolder::bitmask_category)
            .Custom("collider_vertices",
                    [](const JsonValue& value, ColliderHolder& holder) {
                        if (!holder.m_collider || holder.m_collider_type != "Polygon") return;
                        std::vector<Vector3D> vertices;
                        ReadVector3DArray(value, "collider_vertices", vertices);
                        if (auto polygon = PolygonOf(holder)) polygon->SetVertices(std::move(vertices));
                    },
                    [](JsonSerializer& serializer, const ColliderHolder& holder) {
                        if (auto polygon = PolygonOf(holder))
                            WriteVector3DArray(serializer, "collider_vertices", polygon->GetVertices());
                    });
        AddShapeField(list, "m_local_scale", &iCollider::m_local_scale);
        AddShapeField(list, "m_local_pos", &iCollider::m_local_pos);
        AddShapeField(list, "m_local_rot", &iCollider::m_local_rot);
        return list;
    }();
    return fields;
}

}  // namespace VelkEngine

RTTR_REGISTRATION {
    VelkEngine::ReflectComponent<VelkEngine::ColliderHolder>("ColliderHolder", false)
        .Fields(VelkEngine::ColliderHolder::Fields())
        .Method("SetDebug", &VelkEngine::ColliderHolder::SetDebug);
}
