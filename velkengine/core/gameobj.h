// GameObject: the engine's entity. A name, an active flag, a place in a
// parent/child hierarchy and the ordered list of its component types; the
// components themselves live in the ComponentManager<T> of each type, keyed by
// the object's id (m_index). Every object is owned by the GameObjFactory,
// which creates, clones and destroys objects and keeps ids dense.
#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/component.h"
#include "core/mathlib.h"

namespace VelkEngine {

class ComponentManagerBase;
class Message;
struct CollisionManifold;

class GameObject {
public:
    // A new root object without components: active.
    GameObject(std::uint32_t index, std::string name, bool archetype);
    // Copies every field, parent, child pointers and type list included (the
    // factory's cloning replaces what must differ); the copy is a new live
    // instance with its own serial.
    GameObject(const GameObject& other);
    GameObject& operator=(const GameObject&) = delete;
    // Removes this object's components from their managers (archetype stores
    // for an archetype). Unlinks nothing: parent and children are the
    // factory's business.
    ~GameObject();

    // True when the object that object pointed to while it had serial still
    // exists (object itself is never read). Walks that call out to components
    // check this after each call, since a callee may destroy any object.
    static bool StillAlive(const GameObject* object, std::uint64_t serial);

    // A copy of the name.
    std::string GetName() const { return m_name; }
    std::vector<GameObject*>& GetChildren() { return m_children; }

    // Sets the active flag of this object, of each of its components, the
    // visibility of its Render, and the same on every child, recursively.
    void SetActive(bool value);
    // Sets the Transform's local and previous position; no Transform: no change.
    void SetPosition(const Vector3D& position);

    // Hands message to each logic component of this object, in type order.
    // A handler may destroy any object: the walk stops once this object is
    // gone and skips components added during it.
    void SendMessage(Message* message);
    // SendMessage on this object, then on each descendant in pre-order; a
    // descendant destroyed by an earlier handler is passed over, and
    // descendants linked during the walk wait for the next message.
    void SendMessageRecursive(Message* message);

    // Contact callbacks of each logic component, in type order (the same
    // safety as SendMessage).
    void OnCollisionEnter(CollisionManifold* manifold);
    void OnCollisionStay(CollisionManifold* manifold);
    void OnCollisionExit(CollisionManifold* manifold);
    // True when the object carries a logic component (without one, messages
    // and contact callbacks reach nothing and can destroy nothing).
    bool HasLogic() const;

    // True when the object has a component of type T.
    template <typename T>
    bool HasComponent() const {
        return HasComponentOfType(typeid(T));
    }
    // The object's component of type T (archetype store for an archetype).
    // Throws std::out_of_range when T was never registered or the object has
    // no T: use FindComponent<T> where that can happen.
    template <typename T>
    T* GetComponent() const {
        return static_cast<T*>(ComponentOfType(typeid(T)));
    }
    // The object's component of type T, or null when it has none.
    template <typename T>
    T* FindComponent() const {
        return HasComponent<T>() ? GetComponent<T>() : nullptr;
    }
    // The component adder the factory registers for T: appends T to the
    // object's type list and has T's manager create the component. A null
    // object is fatal; an object that already has a T is left unchanged (a
    // console line names the object and the type).
    template <typename T>
    static void AddComponent(GameObject* object) {
        AddComponentOfType(object, typeid(T));
    }

    // The same operations by type identity.
    bool HasComponentOfType(const std::type_info& type) const;
    GameComponentBase* ComponentOfType(const std::type_info& type) const;
    static void AddComponentOfType(GameObject* object, const std::type_info& type);

    GameObject* m_parent = nullptr;
    std::vector<GameObject*> m_children;  // not owning
    bool m_archetype;
    std::uint32_t m_index;  // position in the factory's live (or archetype) list
    std::string m_name;
    bool m_active = true;
    std::vector<const std::type_info*> m_component_types;  // in the order added
    std::uint64_t m_serial;  // this instance's serial among the live instances (core/lifetime.h)
};

// The component of type T of object, or null when object is null or has no T.
template <typename T>
T* FindComponent(const GameObject* object) {
    return object ? object->FindComponent<T>() : nullptr;
}

// What the object layer does with component types defined above it (the
// Transform's position, the Render's visibility and tile flag). Each of those
// types installs its hook at static initialisation; an unset hook does nothing
// (is_tile: false).
struct GameObjectHooks {
    // Sets the Transform's local and previous position when object has one.
    void (*set_position)(GameObject& object, const Vector3D& position);
    // Sets the Render's visibility when object has one.
    void (*set_visible)(GameObject& object, bool visible);
    // True when object has a Render marked as a tile.
    bool (*is_tile)(const GameObject& object);
};
extern GameObjectHooks g_object_hooks;

}  // namespace VelkEngine
