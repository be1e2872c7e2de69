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
    if (m_owner->HasComponent<Transform>()) return m_owner->GetComponent<Transform>();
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

void ColliderHolder::Deserialize(const JsonValue& value) {
    ReadBool(value, "m_active", m_active);
    ReadInt(value, "m_layer", m_layer);
    std::string type = m_collider_type;
    ReadString(value, "m_collider_type", type);
    ReadString(value, "bitmask_category", bitmask_category);

    // A fresh shape of the kind read, also when the kind did not change.
    SetColliderType(type);
    if (!m_collider) return;

    if (m_collider_type == "Polygon") {
        std::vector<Vector3D> vertices;
        ReadVector3DArray(value, "collider_vertices", vertices);
        if (auto polygon = std::dynamic_pointer_cast<PolygonCollider>(m_collider))
            polygon->SetVertices(std::move(vertices));
    }
    // The offset is written directly: the vertices are not moved with it.
    ReadVector3D(value, "m_local_scale", m_collider->m_local_scale);
    ReadVector3D(value, "m_local_pos", m_collider->m_local_pos);
    ReadFloat(value, "m_local_rot", m_collider->m_local_rot);
}

void ColliderHolder::Serialize(JsonSerializer& serializer) {
    WriteBool(serializer, "m_active", m_active);
    WriteInt(serializer, "m_layer", m_layer);
    WriteString(serializer, "m_collider_type", m_collider_type);
    WriteString(serializer, "bitmask_category", bitmask_category);
    if (!m_collider) return;

    // Boxes and circles get their vertices back from their creators.
    if (m_collider_type == "Polygon") {
        if (auto polygon = std::dynamic_pointer_cast<PolygonCollider>(m_collider))
            WriteVector3DArray(serializer, "collider_vertices", polygon->GetVertices());
    }
    WriteVector3D(serializer, "m_local_scale", m_collider->m_local_scale);
    WriteVector3D(serializer, "m_local_pos", m_collider->m_local_pos);
    WriteFloat(serializer, "m_local_rot", m_collider->m_local_rot);
}

}  // namespace VelkEngine

RTTR_REGISTRATION {
    VelkEngine::ReflectComponent<VelkEngine::ColliderHolder>("ColliderHolder", false)
        .Method("SetDebug", &VelkEngine::ColliderHolder::SetDebug);
}
