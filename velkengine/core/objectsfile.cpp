/*
 * Converts between JSON object records and the factory's object lists. ReadRecord creates an
 * object, appends it to the live or archetype list, attaches and deserializes each listed
 * component, and then recurses into "Childs". Because of this order, a parent always has a lower
 * index than its descendants. The writers go the other way: each object emits its name, active
 * flag, component names, one member per component, and its nested children. WriteFactory starts
 * only from live roots that pass the filter.
 */
#include "core/objectsfile.h"

#include <filesystem>
#include <iostream>
#include <vector>

#include "core/factory.h"

namespace VelkEngine {

namespace {

// Reads one record into a new object of the live list (archetype false) or
// of the archetype list (archetype true), then its children, in pre-order.
// depth counts the record's ancestors; children deeper than kMaxObjectDepth
// are reported and left out.
GameObject* ReadRecord(const JsonValue& record, bool archetype, int depth = 0) {
    GameObjFactory& factory = *g_factory;

    std::string name;
    ReadString(record, "name", name);
    // A live record without "active" is active, like a new object.
    bool active = true;
    if (!archetype) ReadBool(record, "active", active);

    std::vector<GameObject*>& list = archetype ? factory.m_archetype_objects : factory.m_objects;
    // The first argument is the list's size before the push below, which becomes the object's
    // index in that list.
    GameObject* object = new GameObject(static_cast<std::uint32_t>(list.size()), name, archetype);
    if (!archetype) object->SetActive(active);

    std::vector<std::string> components;
    ReadStringArray(record, "components", components);
    // The object is pushed before any child is read, so it precedes its whole subtree in the list.
    list.push_back(object);

    // Each registered component, created and then given its own member object.
    static const JsonValue kNull;
    for (const std::string& component : components) {
        ComponentAdder add = factory.Adder(component);
        // Names that the factory has no adder for are skipped without a message.
        if (!add) continue;
        const std::size_t before = object->m_component_types.size();
        add(object);
        if (object->m_component_types.size() == before) continue;  // listed twice
        const JsonValue* member = FindMember(record, component);
        // The new component is the last entry in m_component_types. A record without that
        // component's member still gets Deserialize, with a null value.
        object->ComponentOfType(*object->m_component_types.back())->Deserialize(member ? *member : kNull);
    }

    const JsonValue* childs = FindMember(record, "Childs");
    // A record at depth 64 is still read, but its nonempty children are dropped, so at most 65
    // levels load. The object itself is still returned.
    if (childs && childs->IsArray() && !childs->Empty() && depth + 1 > kMaxObjectDepth) {
        std::cout << "Children of \"" << name << "\" skipped: objects nest deeper than " << kMaxObjectDepth
                  << " levels" << std::endl;
        return object;
    }
    if (childs && childs->IsArray()) {
        for (const JsonValue& child_record : childs->GetArray()) {
            GameObject* child = ReadRecord(child_record, archetype, depth + 1);
            object->m_children.push_back(child);
            child->m_parent = object;
        }
    }
    return object;
}

// Objects that never go into a level's entity file.
bool LeftOutOfLevelFile(GameObject* object) {
    const std::string& name = object->m_name;
    if (name == "tile" || name == "tile_collider" || name == "particle_test" || name == "LECamera") return true;
    // Children are written inside their parent's record, so only roots appear at the top level.
    if (object->m_parent) return true;  // travels inside its parent
    return g_object_hooks.is_tile && g_object_hooks.is_tile(*object);
}

}  // namespace

void LoadLevelObjects(const std::string& path) {
    JsonUnserializer file;
    file.Open(path);
    file.Parse();
    if (!file.Root().IsObject()) {
        std::cout << path << " Not Object" << std::endl;
        return;
    }
    const JsonValue* records = FindMember(file.Root(), "GameObjFactory");
    // A file without a "GameObjFactory" array loads nothing and prints nothing.
    if (!records || !records->IsArray()) return;
    for (const JsonValue& record : records->GetArray()) ReadGameObject(record);
}

GameObject* ReadGameObject(const JsonValue& record) { return ReadRecord(record, false); }

GameObject* ReadArchetype(const JsonValue& record) { return ReadRecord(record, true); }

bool ArchetypeNameOf(const std::string& file_name, std::string& name) {
    // For "crate.json", dot is 5 and the name becomes "crate"; "a.b.json" gives "a.b". With no dot
    // the whole name is compared, so "json" passes and substr(0, npos) keeps all of it.
    const std::size_t dot = file_name.rfind('.');
    const std::string extension = dot == std::string::npos ? file_name : file_name.substr(dot + 1);
    if (extension != "json") return false;
    name = file_name.substr(0, dot);
    return true;
}

void LoadArchetypeFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The error_code overloads report failures through error instead of throwing.
    fs::directory_iterator entries(folder, error);
    if (error) return;
    for (const fs::directory_entry& entry : entries) {
        std::string name;
        if (!ArchetypeNameOf(entry.path().filename().string(), name)) continue;
        // A failed check also yields false, so such entries are skipped with the same line.
        if (!entry.is_regular_file(error)) {
            std::cout << "Archetype " << entry.path().string() << " skipped: not a file" << std::endl;
            continue;
        }
        g_factory->LoadArchetype(name, entry.path().string());
    }
}

void WriteGameObject(JsonSerializer& serializer, GameObject* object) {
    JsonWriter& writer = serializer.Writer();
    writer.StartObject();
    WriteString(serializer, "name", object->m_name);
    WriteBool(serializer, "active", object->m_active);

    std::vector<std::string> names;
    // names keeps the order of m_component_types, so index i below pairs each name with its
    // component.
    for (const std::type_info* type : object->m_component_types) names.push_back(g_factory->TypeName(*type));
    WriteStringArray(serializer, "components", names);

    for (std::size_t i = 0; i < names.size(); ++i) {
        writer.Key(names[i].c_str());
        writer.StartObject();
        object->ComponentOfType(*object->m_component_types[i])->Serialize(serializer);
        writer.EndObject();
    }

    // "Childs" is written even when empty; ReadRecord reads an empty array as no children.
    writer.Key("Childs");
    writer.StartArray();
    for (GameObject* child : object->m_children) WriteGameObject(serializer, child);
    writer.EndArray();
    writer.EndObject();
}

void WriteFactory(JsonSerializer& serializer) {
    JsonWriter& writer = serializer.Writer();
    writer.StartObject();
    writer.Key("GameObjFactory");
    writer.StartArray();
    for (GameObject* object : g_factory->m_objects)
        if (!LeftOutOfLevelFile(object)) WriteGameObject(serializer, object);
    writer.EndArray();
    writer.EndObject();
}

}  // namespace VelkEngine
