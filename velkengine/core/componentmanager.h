// Component managers: one store per component type. A ComponentManager<T>
// owns every T: those of live objects (keyed by object id, plus a dense list
// that systems walk every step) and those of archetype objects (in separate
// containers, since both kinds of id start at 0). It creates, clones, finds,
// removes and re-keys components; the factory creates one per registered type
// and systems keep shared pointers to the managers they walk.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/component.h"
#include "core/gameobj.h"
#include "core/velkassert.h"

namespace VelkEngine {

class ComponentManagerBase {
public:
    // Creates owner's live component.
    virtual void Add(GameObject* owner) = 0;
    // The live component of object / of id; std::out_of_range when absent.
    virtual GameComponentBase* Get(GameObject* object) = 0;
    virtual GameComponentBase* Get(std::uint32_t id) = 0;
    // Deletes the live component of id (std::out_of_range when absent).
    virtual void Remove(std::uint32_t id) = 0;
    // Deletes object's component: from the archetype store for an archetype.
    virtual void Remove(GameObject* object) = 0;
    virtual ~ComponentManagerBase() = default;
    virtual void NoOp() = 0;
    // Deletes every live component; the archetype store stays.
    virtual void Clear() = 0;
    // Sets the active flag of object's live component.
    virtual void SetEnabled(GameObject* object, bool active) = 0;
    // Files the live component of old_id under new_id (new_id must be free).
    virtual void ReKey(std::uint32_t old_id, std::uint32_t new_id) = 0;
    virtual void ReKeyArchetype(std::uint32_t old_id, std::uint32_t new_id) = 0;
    // Creates owner's archetype component.
    virtual void AddArchetype(GameObject* owner) = 0;
    // The archetype component of id / of object; std::out_of_range when absent.
    virtual GameComponentBase* GetArchetype(std::uint32_t id) = 0;
    virtual GameComponentBase* GetArchetype(GameObject* object) = 0;
    // Gives target a live copy of the archetype source's component.
    virtual void CloneFromArchetype(GameObject* target, GameObject* source) = 0;
    // Gives target a live copy of the live source's component.
    virtual void Clone(GameObject* target, GameObject* source) = 0;
    // Deletes the archetype component of id / of object.
    virtual void RemoveArchetype(std::uint32_t id) = 0;
    virtual void RemoveArchetype(GameObject* object) = 0;
    // True when the managed type is a LogicComponent.
    virtual bool HoldsLogic() const = 0;
};

template <typename T>
class ComponentManager : public ComponentManagerBase {
public:
    ComponentManager() = default;
    ComponentManager(const ComponentManager&) = delete;
    ComponentManager& operator=(const ComponentManager&) = delete;

    void Add(GameObject* owner) override {
        if (m_component_map.count(owner->m_index)) return;  // one T per object
        File(new T(owner), owner->m_index, m_components, m_component_map);
    }
    T* Get(GameObject* object) override { return Get(object->m_index); }
    T* Get(std::uint32_t id) override { return m_component_map.at(id); }
    void Remove(std::uint32_t id) override { Unfile(id, m_components, m_component_map); }
    void Remove(GameObject* object) override {
        if (object->m_archetype)
            RemoveArchetype(object->m_index);
        else
            Remove(object->m_index);
    }

    // Deletes every component left, live ones first.
    ~ComponentManager() override {
        for (T* c : m_components) delete c;
        for (T* c : m_archetype_components) delete c;
    }

    void NoOp() override {}

    void Clear() override {
        for (T* c : m_components) delete c;
        m_components.clear();
        m_component_map.clear();
    }

    void SetEnabled(GameObject* object, bool active) override { Get(object)->m_active = active; }

    void ReKey(std::uint32_t old_id, std::uint32_t new_id) override { Move(m_component_map, old_id, new_id); }
    void ReKeyArchetype(std::uint32_t old_id, std::uint32_t new_id) override {
        Move(m_archetype_component_map, old_id, new_id);
    }

    void AddArchetype(GameObject* owner) override {
        if (m_archetype_component_map.count(owner->m_index)) return;
        File(new T(owner), owner->m_index, m_archetype_components, m_archetype_component_map);
    }
    T* GetArchetype(std::uint32_t id) override { return m_archetype_component_map.at(id); }
    T* GetArchetype(GameObject* object) override { return GetArchetype(object->m_index); }

    void CloneFromArchetype(GameObject* target, GameObject* source) override {
        CopyInto(target, *GetArchetype(source->m_index));
    }
    void Clone(GameObject* target, GameObject* source) override { CopyInto(target, *Get(source->m_index)); }

    void RemoveArchetype(std::uint32_t id) override {
        Unfile(id, m_archetype_components, m_archetype_component_map);
    }
    void RemoveArchetype(GameObject* object) override { RemoveArchetype(object->m_index); }
    bool HoldsLogic() const override { return std::is_base_of<LogicComponent, T>::value; }

    // True when a live component is filed under id.
    bool Has(std::uint32_t id) const { return m_component_map.count(id) != 0; }
    // The live component filed under id, or null.
    T* Find(std::uint32_t id) const {
        const auto found = m_component_map.find(id);
        return found != m_component_map.end() ? found->second : nullptr;
    }
    // The archetype component filed under id, or null.
    T* FindArchetype(std::uint32_t id) const {
        const auto found = m_archetype_component_map.find(id);
        return found != m_archetype_component_map.end() ? found->second : nullptr;
    }
    // Every live T, dense, in the order systems visit them. The list changes
    // when components are added or removed: a walk that calls out to
    // components walks a copy.
    const std::vector<T*>& Components() const { return m_components; }
    // Every archetype T, dense.
    const std::vector<T*>& ArchetypeComponents() const { return m_archetype_components; }

private:
    // Each component's m_index is its position in its dense list; the maps
    // file the same components by object id. Only File, Unfile and Move
    // change them, which keeps the two views in step.
    std::map<std::uint32_t, T*> m_component_map;
    std::vector<T*> m_components;
    std::unordered_map<std::uint32_t, T*> m_archetype_component_map;
    std::vector<T*> m_archetype_components;

    // Appends c to list and maps id to it; c's index becomes its position.
    template <typename Map>
    static void File(T* c, std::uint32_t id, std::vector<T*>& list, Map& map) {
        const std::size_t position = list.size();
        list.push_back(c);
        map.emplace(id, c);
        c->m_index = static_cast<std::uint32_t>(position);
    }

    // Deletes the component of id; the last component moves into its place.
    template <typename Map>
    static void Unfile(std::uint32_t id, std::vector<T*>& list, Map& map) {
        T* c = map.at(id);
        const std::uint32_t i = c->m_index;
        delete c;
        T* last = list.back();
        if (last != c) {
            list[i] = last;
            last->m_index = i;
        }
        list.pop_back();
        map.erase(id);
    }

    // Moves the entry of old_id to new_id, which is free (the factory moves an
    // object only into a position it has just emptied); an entry already
    // under new_id would stay.
    template <typename Map>
    static void Move(Map& map, std::uint32_t old_id, std::uint32_t new_id) {
        auto found = map.find(old_id);
        if (found == map.end() || old_id == new_id) return;
        VELK_DEBUG_ASSERT(map.count(new_id) == 0, "a component is re-keyed to an id that is taken");
        T* c = found->second;
        map.erase(found);
        map.emplace(new_id, c);
    }

    // Files a copy of source as target's live component.
    void CopyInto(GameObject* target, const T& source) {
        if (m_component_map.count(target->m_index)) return;  // one T per object
        T* copy = new T(source);
        copy->m_owner = target;
        File(copy, target->m_index, m_components, m_component_map);
    }
};

}  // namespace VelkEngine
