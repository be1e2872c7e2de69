// Property editor: draws one editing row for one reflected property of a
// component with Dear ImGui and writes the edited value back into the
// component, every frame. The property's reflection metadata choose the code:
// DisplayModeMap maps its "DisplayMode" to a drawing function and
// TypeEditorMap maps its "typeinfo" to the editor of that type. Both tables
// are filled before the program starts. Rows need a current ImGui frame.
#pragma once

#include <rttr/property.h>
#include <rttr/variant.h>

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

#include "core/mathlib.h"

namespace VelkEngine {

class GameComponentBase;

// A drawing function or type editor: the property, the value holder with the
// property's current value, and the component the value is written back to.
using PropertyRowFunction = std::function<void(const rttr::property&, rttr::variant&, GameComponentBase*)>;

// "DisplayMode" -> drawing function ("default" -> EditPropertyDefault).
std::unordered_map<std::string, PropertyRowFunction>& DisplayModeMap();
// "typeinfo" -> type editor ("float", "unsigned", "int", "short", "size_t",
// "bool", "string", "std::string", "Vector3", "double", "Matrix4x4").
std::unordered_map<std::string, PropertyRowFunction>& TypeEditorMap();

// Looks the property's "typeinfo" up in TypeEditorMap and calls the editor
// found; an unknown type draws nothing.
void EditPropertyDefault(const rttr::property& property, rttr::variant& value, GameComponentBase* component);

// The rows of each type: label column, widget column, value written back.
void EditFloat(const rttr::property& property, float* value, GameComponentBase* component);
void EditUnsigned(const rttr::property& property, unsigned* value, GameComponentBase* component);
void EditInt(const rttr::property& property, int* value, GameComponentBase* component);
void EditShort(const rttr::property& property, short* value, GameComponentBase* component);
void EditSizeT(const rttr::property& property, std::size_t* value, GameComponentBase* component);
void EditBool(const rttr::property& property, bool* value, GameComponentBase* component);
void EditString(const rttr::property& property, std::string* value, GameComponentBase* component);
void EditVector3(const rttr::property& property, Vector3D* value, GameComponentBase* component);
// A type the editor cannot change: the label and a read-only note.
void EditUnsupported(const rttr::property& property);

// Size of the text buffer EditString edits in (at most one byte less of text).
constexpr std::size_t kEditStringBuffer = 5000;

}  // namespace VelkEngine
