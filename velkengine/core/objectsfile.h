// Objects files and archetype files: the readers that turn JSON object
// records into game objects with their components and children, the walk
// over the archetype folder, and the writers that turn live objects back into
// records. Each component reads and writes its own member object through its
// Deserialize and Serialize; this layer knows no component's fields.
//
// An object record: {"name", "active", "components": [registered names],
// one member per listed component, "Childs": [records]}. An objects file is
// {"GameObjFactory": [records]}; an archetype file is one record.
#pragma once

#include <string>

#include "core/gameobj.h"
#include "core/jsonserializer.h"
#include "core/jsonunserializer.h"

namespace VelkEngine {

// The deepest chain of children a record may nest: the readers, writers and
// destroyers descend recursively. Deeper children are reported and left out.
constexpr int kMaxObjectDepth = 64;

// Creates every object of the objects file at path as live objects, in
// pre-order. A root that is not a JSON object prints path + " Not Object".
void LoadLevelObjects(const std::string& path);
// Creates one live object (and its subtree) from record; returns it.
GameObject* ReadGameObject(const JsonValue& record);
// Creates one archetype object (and its subtree) from record; returns it.
GameObject* ReadArchetype(const JsonValue& record);

// Loads every archetype file directly inside folder (see ArchetypeNameOf)
// through GameObjFactory::LoadArchetype. A missing folder loads nothing; an
// entry named like an archetype file that is no file (a folder "x.json") is
// skipped with a console line.
void LoadArchetypeFolder(const std::string& folder);
// The archetype name of a file name: the text before its last "." when the
// text after it is exactly "json" ("json" alone gives "json"); false when
// the file is not an archetype file.
bool ArchetypeNameOf(const std::string& file_name, std::string& name);

// Writes the record of object and, nested, of all its descendants; the
// writer must stand where a value is expected.
void WriteGameObject(JsonSerializer& serializer, GameObject* object);
// Writes an objects file's root holding the live root objects that belong in
// a level's entity file (tiles, tile colliders, particles and the editor
// camera are left out).
void WriteFactory(JsonSerializer& serializer);

}  // namespace VelkEngine
