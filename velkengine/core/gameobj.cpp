#include "core/gameobj.h"

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

#include "core/factory.h"
#include "core/lifetime.h"
#include "core/scratchlist.h"
#include "core/velkassert.h"

namespace VelkEngine {

GameObjectHooks g_object_hooks = {nullptr, nullptr, nullptr};

namespace {

// The manager of type through the factory's registry (std::out_of_range when
// the type was never registered).
ComponentManagerBase& ManagerOf(const std::type_info& type) {
    return *g_component_managers->at(std::type_index(type));
}

// True when type is a LogicComponent type. Asked of its manager once per
// type and remembered: what a type derives from never changes.
bool IsLogicType(const std::type_info& type) {
    thread_local std::vector<std::pair<const std::type_info*, bool>> known;
    for (const auto& entry : known)
        if (entry.first == &type) return entry.second;
    const bool logic = ManagerOf(type).HoldsLogic();
    known.emplace_back(&type, logic);
    return logic;
}

// Calls call on each live logic component of object, in type order; plain
// components are skipped (without a look-up of the component). A call may
// destroy anything: the walk goes over a copy of the type list taken at the
// start (in a ScratchList: no allocation once the pool has grown) and stops
// as soon as object is gone; the component of each later type is looked up
// afresh under the object's current id.
template <typename Call>
void ForEachLogic(GameObject& object, Call call) {
    GameObject* const self = &object;
    const std::uint64_t serial = object.m_serial;
    // Most objects carry no logic component: then there is nothing to call
    // and no list to copy. The copy starts at the first logic type.
    const std::vector<const std::type_info*>& own = object.m_component_types;
    const auto first = std::find_if(own.begin(), own.end(), [](const std::type_info* t) { return IsLogicType(*t); });
    if (first == own.end()) return;
    ScratchList<const std::type_info*> types;
    types->assign(first, own.end());
    for (const std::type_info* type : *types) {
        if (!IsLogicType(*type)) continue;
        auto* logic = dynamic_cast<LogicComponent*>(ManagerOf(*type).Get(self->m_index));
        if (logic) call(*logic);
        if (!GameObject::StillAlive(self, serial)) return;
    }
}

}  // namespace

GameObject::GameObject(std::uint32_t index, std::string name, bool archetype)
    : m_archetype(archetype), m_index(index), m_name(std::move(name)), m_serial(RegisterLiveInstance(this)) {}

GameObject::GameObject(const GameObject& other)
    : m_parent(other.m_parent),
      m_children(other.m_children),
      m_archetype(other.m_archetype),
      m_index(other.m_index),
      m_name(other.m_name),
      m_active(other.m_active),
      m_component_types(other.m_component_types),
      m_serial(RegisterLiveInstance(this)) {}

GameObject::~GameObject() {
    UnregisterLiveInstance(this);
    for (const std::type_info* type : m_component_types) ManagerOf(*type).Remove(this);
}

bool GameObject::StillAlive(const GameObject* object, std::uint64_t serial) {
    return VelkEngine::StillAlive(object, serial);
}

void GameObject::SetActive(bool value) {
    m_active = value;
    for (const std::type_info* type : m_component_types) ComponentOfType(*type)->m_active = value;
    if (g_object_hooks.set_visible) g_object_hooks.set_visible(*this, value);
    for (GameObject* child : m_children) child->SetActive(value);
}

void GameObject::SetPosition(const Vector3D& position) {
    if (g_object_hooks.set_position) g_object_hooks.set_position(*this, position);
}

void GameObject::SendMessage(Message* message) {
    ForEachLogic(*this, [&](LogicComponent& logic) { logic.HandleMessage(message); });
}

void GameObject::SendMessageRecursive(Message* message) {
    // The children as they are now, with their serials: a handler may destroy
    // this object, a child, or relink children while the walk goes on.
    ScratchList<std::pair<GameObject*, std::uint64_t>> children;
    for (GameObject* child : m_children) children->emplace_back(child, child->m_serial);
    SendMessage(message);
    for (const auto& [child, serial] : *children)
        if (GameObject::StillAlive(child, serial)) child->SendMessageRecursive(message);
}

void GameObject::OnCollisionEnter(CollisionManifold* manifold) {
    ForEachLogic(*this, [&](LogicComponent& logic) { logic.OnCollisionEnter(manifold); });
}

void GameObject::OnCollisionStay(CollisionManifold* manifold) {
    ForEachLogic(*this, [&](LogicComponent& logic) { logic.OnCollisionStay(manifold); });
}

void GameObject::OnCollisionExit(CollisionManifold* manifold) {
    ForEachLogic(*this, [&](LogicComponent& logic) { logic.OnCollisionExit(manifold); });
}

bool GameObject::HasLogic() const {
    return std::any_of(m_component_types.begin(), m_component_types.end(),
                       [](const std::type_info* t) { return IsLogicType(*t); });
}

bool GameObject::HasComponentOfType(const std::type_info& type) const {
    for (const std::type_info* t : m_component_types)
        if (*t == type) return true;
    return false;
}

GameComponentBase* GameObject::ComponentOfType(const std::type_info& type) const {
    ComponentManagerBase& manager = ManagerOf(type);
    return m_archetype ? manager.GetArchetype(m_index) : manager.Get(m_index);
}

void GameObject::AddComponentOfType(GameObject* object, const std::type_info& type) {
    if (!object) VelkAssert("gameobj", 144, "Game Object cannot be null ptr");
    ComponentManagerBase& manager = ManagerOf(type);
    // One component per type per object: a second one would be unreachable
    // and removed twice at destruction.
    if (object->HasComponentOfType(type)) {
        std::cout << "Duplicate component " << g_factory->TypeName(type) << " in object \"" << object->m_name
                  << "\" skipped" << std::endl;
        return;
    }
    object->m_component_types.push_back(&type);
    if (object->m_archetype)
        manager.AddArchetype(object);
    else
        manager.Add(object);
}

}  // namespace VelkEngine
