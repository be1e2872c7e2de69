// GameObjFactory: the first system and the owner of every game object. It
// keeps the live objects (whose list positions are their ids) and the
// archetype objects, holds the component registry (one shared manager, one
// registered name and one adder per component type), creates objects from
// creators or by cloning archetypes, and destroys them one by one (keeping
// ids dense) or all at once. Reached through g_factory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/componentmanager.h"
#include "core/gameobj.h"
#include "core/system.h"

namespace VelkEngine {

// Adds a component of one type to an object (GameObject::AddComponent<T>).
using ComponentAdder = void (*)(GameObject*);

// The registry of managers by component type.
using ComponentManagerMap = std::unordered_map<std::type_index, std::shared_ptr<ComponentManagerBase>>;

// Builds a live object with the given index, without adding it to any list.
class GameObjCreator {
public:
    virtual GameObject* Create(std::uint32_t index) = 0;
    virtual ~GameObjCreator() = default;
};

// Creator 0: an unnamed object with a Transform, a RigidBody and a Render
// (each added when its type is registered).
class DefaultCreator : public GameObjCreator {
public:
    GameObject* Create(std::uint32_t index) override;
};

class GameObjFactory;
extern GameObjFactory* g_factory;

class GameObjFactory : public System {
public:
    // Stores itself in g_factory and its registry in g_component_managers.
    GameObjFactory();
    // Destroys every live object, then every archetype object.
    ~GameObjFactory() override;

    // Records the statistic "GameObject" (the number of live objects).
    void Update(float dt) override;
    // Registers creator 0, then runs every FactoryRegistration.
    void Initialize() override;
    // ObjectOrder: creates count objects of each listed creator type.
    void HandleMessage(Message* message) override;

    // Creates a live object with the creator of creator_type and appends it.
    GameObject* CreateGameObject(std::uint32_t creator_type);
    // Clones the archetype stored under name (see CloneGameObject); null,
    // without a word, when no archetype bears the name (the archetype folder
    // lacks its file): each caller checks and reports. The lookup adds no
    // name to m_archetypes.
    GameObject* CreateFromArchetype(const std::string& name, bool active);
    // Prints line (the caller's report of what a missing archetype costs it)
    // the first time this factory is told that name is missing, and nothing
    // later: the archetypes are loaded once, so a missing one stays missing
    // for the whole run, and each of its many users would say the same.
    void ReportMissingArchetype(const std::string& name, const std::string& line);
    // Reads the archetype file at path under name, unless name is loaded already.
    void LoadArchetype(const std::string& name, const std::string& path);
    // Appends a live copy of source and of its whole subtree, in pre-order,
    // with live copies of their components; the copy is a root; every copied
    // object and component gets the active flag.
    GameObject* CloneGameObject(GameObject* source, bool active);
    // Destroys the live object at index and its subtree; the last object of
    // the list moves into each freed position, its components re-keyed.
    void DestroyGameObject(std::uint32_t index);
    // Destroys every live object and clears the contacts that name them;
    // archetypes, creators and the registry stay.
    void DestroyAll();

    // Registers component type T under name on g_factory: a new empty
    // manager (replacing any earlier one), the name and T's adder.
    template <typename T>
    static void RegisterComponent(const std::string& name) {
        g_factory->RegisterManager(typeid(T), name, std::make_shared<ComponentManager<T>>(),
                                   &GameObject::AddComponent<T>);
    }
    // The manager of T, for systems that walk it (std::out_of_range when T
    // was never registered).
    template <typename T>
    std::shared_ptr<ComponentManager<T>> GetManager() const {
        return std::static_pointer_cast<ComponentManager<T>>(m_component_managers.at(typeid(T)));
    }

    // The manager of a type (std::out_of_range when not registered).
    ComponentManagerBase& Manager(const std::type_info& type) const;
    // The registered name of a type (std::out_of_range when not registered).
    const std::string& TypeName(const std::type_info& type) const;
    // The adder registered under name, or null.
    ComponentAdder Adder(const std::string& name) const;

    void RegisterManager(const std::type_info& type, const std::string& name,
                         std::shared_ptr<ComponentManagerBase> manager, ComponentAdder adder);

    std::vector<GameObject*> m_objects;            // live objects, owning
    std::vector<GameObject*> m_archetype_objects;  // archetype objects, owning
    std::unordered_map<std::uint32_t, std::shared_ptr<GameObjCreator>> m_creators;
    ComponentManagerMap m_component_managers;
    std::unordered_map<std::type_index, std::string> m_type_names;
    std::unordered_map<std::string, ComponentAdder> m_component_adders;
    std::unordered_map<std::string, GameObject*> m_archetypes;  // roots by name, not owning
    std::unordered_set<std::string> m_missing_reported;          // see ReportMissingArchetype

    // Counts DestroyAll calls: a walk over a copied list of components compares
    // it before and after each call, and stops once every object is gone.
    std::uint64_t m_destroy_all_count = 0;

    // Clears the physics contact lists (set by the physics system); run by DestroyAll.
    std::function<void()> m_clear_contacts;
    // Drops the physics contacts of the destroyed object at index and renames
    // those of the object moved there from moved_from (equal to index when
    // none moved); run by DestroyGameObject for every object it destroys.
    std::function<void(std::uint32_t index, std::uint32_t moved_from)> m_object_removed;
};

// Adds a registration to those the factory's Initialize runs, for component
// types that the factory registers but that are defined in their own files:
//   static FactoryRegistration s_reg([] { GameObjFactory::RegisterComponent<Light>("Light"); });
class FactoryRegistration {
public:
    explicit FactoryRegistration(void (*registration)());
    // The registrations added so far, in the order they were added.
    static std::vector<void (*)()>& All();
};

extern ComponentManagerMap* g_component_managers;

// The live object at index (its id), or null when there is no factory or the
// index names no live object (a contact or a query answer may name an object
// destroyed since).
GameObject* LiveObject(std::uint32_t index);

// The manager registered for type T in g_factory's registry; null when there
// is no factory, T is not registered, or the stored manager is of another type.
template <typename T>
std::shared_ptr<ComponentManager<T>> GetComponentManager() {
    if (!g_factory) return nullptr;
    auto found = g_factory->m_component_managers.find(typeid(T));
    if (found == g_factory->m_component_managers.end()) return nullptr;
    return std::dynamic_pointer_cast<ComponentManager<T>>(found->second);
}

}  // namespace VelkEngine
