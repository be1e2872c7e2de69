/*
 * Implements the factory: global pointers to it and its manager registry, a list of registration
 * callbacks run by Initialize, creation through numbered creators or by cloning archetypes, and
 * destruction. An object's position in m_objects is its id. Creation appends, and
 * DestroyGameObject moves the last object into each freed position and re-keys its components in
 * every manager. The hooks m_object_removed and m_clear_contacts let physics follow these changes.
 * Initialize must run before CreateGameObject(0), and component types must be registered before
 * creators or clones use them.
 */
#include "core/factory.h"

#include <algorithm>
#include <iostream>

#include "core/jsonunserializer.h"
#include "core/message.h"
#include "core/objectsfile.h"
#include "core/stats.h"
#include "core/velkassert.h"

namespace VelkEngine {

GameObjFactory* g_factory = nullptr;
ComponentManagerMap* g_component_managers = nullptr;

FactoryRegistration::FactoryRegistration(void (*registration)()) { All().push_back(registration); }

GameObject* LiveObject(std::uint32_t index) {
    if (!g_factory || index >= g_factory->m_objects.size()) return nullptr;
    return g_factory->m_objects[index];
}

// A function-local static, so static FactoryRegistration objects in other files can append to it
// whatever their initialization order.
std::vector<void (*)()>& FactoryRegistration::All() {
    static std::vector<void (*)()> registrations;
    return registrations;
}

GameObject* DefaultCreator::Create(std::uint32_t index) {
    // Types whose adder is not registered are skipped, so the object may get fewer than three
    // components.
    GameObject* object = new GameObject(index, "", false);
    for (const char* name : {"Transform", "RigidBody", "Render"})
        if (ComponentAdder add = g_factory->Adder(name)) add(object);
    return object;
}

GameObjFactory::GameObjFactory() {
    g_factory = this;
    g_component_managers = &m_component_managers;
}

GameObjFactory::~GameObjFactory() {
    DestroyAll();
    for (GameObject* object : m_archetype_objects) delete object;
    m_archetype_objects.clear();
    m_archetypes.clear();
    if (g_factory == this) {
        g_factory = nullptr;
        g_component_managers = nullptr;
    }
}

void GameObjFactory::Update(float dt) {
    (void)dt;
    RecordStat("GameObject", static_cast<float>(m_objects.size()), false);
}

void GameObjFactory::Initialize() {
    // Creator 0 is stored before the registrations run, so a registration may replace it.
    m_creators[0] = std::make_shared<DefaultCreator>();
    for (void (*registration)() : FactoryRegistration::All()) registration();
}

void GameObjFactory::HandleMessage(Message* message) {
    const ObjectOrder* order = MessageAs<ObjectOrder>(message);
    if (!order) return;
    for (const ObjectOrder::Entry& entry : order->m_orders)
        for (std::uint32_t i = 0; i < entry.count; ++i) CreateGameObject(entry.creator_type);
}

GameObject* GameObjFactory::CreateGameObject(std::uint32_t creator_type) {
    auto found = m_creators.find(creator_type);
    if (found == m_creators.end())
        VELK_FATAL("No object creator of type " + std::to_string(creator_type));
    // The size before the push_back is the position the object takes, so its index equals its id.
    GameObject* object = found->second->Create(static_cast<std::uint32_t>(m_objects.size()));
    m_objects.push_back(object);
    return object;
}

GameObject* GameObjFactory::CreateFromArchetype(const std::string& name, bool active) {
    // The archetype folder may lack the file: the caller reports it.
    auto found = m_archetypes.find(name);
    // An entry may hold null when ReadArchetype returned null for its file.
    if (found == m_archetypes.end() || found->second == nullptr) return nullptr;
    return CloneGameObject(found->second, active);
}

void GameObjFactory::ReportMissingArchetype(const std::string& name, const std::string& line) {
    // insert reports true only for a new name, so each name prints once per factory.
    if (m_missing_reported.insert(name).second) std::cout << line << std::endl;
}

void GameObjFactory::LoadArchetype(const std::string& name, const std::string& path) {
    // A second load under the same name keeps the first archetype, even from a different path.
    if (m_archetypes.count(name)) return;
    JsonUnserializer file;
    file.Open(path);
    file.Parse();
    m_archetypes[name] = ReadArchetype(file.Root());
}

GameObject* GameObjFactory::CloneGameObject(GameObject* source, bool active) {
    // 1. Copy the record, file it last in the live list as a live object.
    GameObject* clone = new GameObject(*source);
    // The copy carries the source's index and child pointers; the index is reset here and the
    // children are replaced in step 3.
    clone->m_index = static_cast<std::uint32_t>(m_objects.size());
    m_objects.push_back(clone);
    clone->m_archetype = false;

    // 2. Live copies of the source's components, from the store it lives in.
    for (const std::type_info* type : clone->m_component_types) {
        ComponentManagerBase& manager = Manager(*type);
        if (source->m_archetype)
            manager.CloneFromArchetype(clone, source);
        else
            manager.Clone(clone, source);
    }

    // 3. The children, each a whole subtree in pre-order.
    for (std::size_t i = 0; i < source->m_children.size(); ++i) {
        GameObject* child = CloneGameObject(source->m_children[i], active);
        // m_children was copied from the source, so it already has one slot per child.
        clone->m_children[i] = child;
        child->m_parent = clone;
    }

    // 4. A root until the caller links it; the flag reaches the whole subtree.
    clone->m_parent = nullptr;
    clone->SetActive(active);
    return clone;
}

void GameObjFactory::DestroyGameObject(std::uint32_t index) {
    VELK_DEBUG_ASSERT(index < m_objects.size(), "an object is destroyed at an index past the live list");
    GameObject* object = m_objects.at(index);

    // Unlink from the parent, then destroy the subtree first.
    if (GameObject* parent = object->m_parent) {
        auto& siblings = parent->m_children;
        auto found = std::find(siblings.begin(), siblings.end(), object);
        if (found != siblings.end()) siblings.erase(found);
    }
    while (!object->m_children.empty()) DestroyGameObject(object->m_children.front()->m_index);

    // The object's position may have changed while its children went.
    const std::uint32_t position = object->m_index;
    delete object;

    // Keep the list dense: the last object moves into the freed position.
    const std::uint32_t last = static_cast<std::uint32_t>(m_objects.size() - 1);
    if (position != last) {
        GameObject* moved = m_objects[last];
        m_objects[position] = moved;
        moved->m_index = position;
        for (const std::type_info* type : moved->m_component_types) Manager(*type).ReKey(last, position);
    }
    m_objects.pop_back();
    // Runs after pop_back, so the list already has its new size.
    if (m_object_removed) m_object_removed(position, last);
}

void GameObjFactory::DestroyAll() {
    // Incremented before the deletes, so a walk that compares the count sees the change once
    // control returns to it.
    ++m_destroy_all_count;
    for (GameObject* object : m_objects) delete object;
    if (m_clear_contacts) m_clear_contacts();
    m_objects.clear();
}

ComponentManagerBase& GameObjFactory::Manager(const std::type_info& type) const {
    // at throws std::out_of_range for an unregistered type instead of inserting a null manager.
    return *m_component_managers.at(std::type_index(type));
}

const std::string& GameObjFactory::TypeName(const std::type_info& type) const {
    return m_type_names.at(std::type_index(type));
}

ComponentAdder GameObjFactory::Adder(const std::string& name) const {
    auto found = m_component_adders.find(name);
    return found == m_component_adders.end() ? nullptr : found->second;
}

void GameObjFactory::RegisterManager(const std::type_info& type, const std::string& name,
                                     std::shared_ptr<ComponentManagerBase> manager, ComponentAdder adder) {
    m_component_managers[std::type_index(type)] = std::move(manager);
    m_type_names[std::type_index(type)] = name;
    // Registering a type again under a new name leaves the old name's adder in place.
    m_component_adders[name] = adder;
}

}  // namespace VelkEngine
