/*
 * Draws one Dear ImGui editing row per reflected component property and writes the edited value
 * back into the component. A static object fills two lookup tables while the program starts up.
 * The "default" display mode is routed to EditPropertyDefault, which picks the type editor from
 * the property's "typeinfo" metadata. Each type editor is wrapped by Typed: it takes a T out of
 * the rttr::variant, passes its address to the matching Edit function, and stores the result back
 * in the variant. Each Edit function opens columns with BeginRow, draws its widget, writes the
 * value back through the property and then closes the columns.
 */
#include "editor/propertyeditor.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <rttr/instance.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "core/component.h"

namespace VelkEngine {

namespace {

// The property's "name" metadata: the row's label.
std::string Label(const rttr::property& property) { return property.get_metadata("name").to_string(); }

// A metadata entry as a number (0 when missing).
template <typename T>
T Bound(const rttr::property& property, const char* key) {
    const rttr::variant v = property.get_metadata(key);
    if (!v.is_valid()) return T{};
    bool ok = false;
    // Metadata that is missing or cannot be read as a number gives 0 for the bound. When both
    // bounds are 0 the drag is not limited, because ImGui clamps only when min is less than max.
    const double d = v.to_double(&ok);
    return ok ? static_cast<T>(d) : T{};
}

// Starts the row: the column set named label + "Column", the label, then the
// widget column.
std::string BeginRow(const rttr::property& property, int columns) {
    const std::string label = Label(property);
    // The column set's id comes from the label, so two properties with the same label share one
    // column id.
    ImGui::Columns(columns, (label + "Column").c_str(), false);
    ImGui::Text("%s", label.c_str());
    ImGui::NextColumn();
    // The "##" prefix hides the text and leaves only the id, so the label column carries the name.
    // For example, "Damage" gives "##DamageEdit".
    return "##" + label + "Edit";
}

// Writes value back through the property (its setter runs, if it has one).
template <typename T>
void WriteBack(const rttr::property& property, GameComponentBase* component, const T& value) {
    if (component == nullptr) return;
    // This runs on every frame the row is drawn, whether or not the widget changed the value.
    property.set_value(rttr::instance(component), value);
}

// Drags a copy of an integer field as a signed 32-bit value and returns it.
int DragInt32(const rttr::property& property, const std::string& id, int current) {
    int copy = current;
    const int lo = Bound<int>(property, "min"), hi = Bound<int>(property, "max");
    ImGui::DragScalar(id.c_str(), ImGuiDataType_S32, &copy, 1.0f, &lo, &hi, "%d");
    return copy;
}

// Calls editor with a pointer to the value of type T the holder carries.
template <typename T, typename Editor>
PropertyRowFunction Typed(Editor editor) {
    return [editor](const rttr::property& property, rttr::variant& value, GameComponentBase* component) {
        // A variant that holds neither T nor something convertible to T draws no row at all.
        if (!value.is_type<T>() && !value.can_convert<T>()) return;
        T held = value.is_type<T>() ? value.get_value<T>() : value.convert<T>();
        editor(property, &held, component);
        // Storing the edited copy back lets the caller's variant see this frame's edit.
        value = held;
    };
}

// Fills both tables before the program starts.
struct TablesFiller {
    TablesFiller() {
        // Both tables are function-local statics, so they already exist here even though this runs
        // during static initialisation.
        DisplayModeMap()["default"] = EditPropertyDefault;
        auto& types = TypeEditorMap();
        types["float"] = Typed<float>(EditFloat);
        types["unsigned"] = Typed<unsigned>(EditUnsigned);
        types["int"] = Typed<int>(EditInt);
        types["short"] = Typed<short>(EditShort);
        types["size_t"] = Typed<std::size_t>(EditSizeT);
        types["bool"] = Typed<bool>(EditBool);
        types["string"] = Typed<std::string>(EditString);
        types["std::string"] = Typed<std::string>(EditString);
        types["Vector3"] = Typed<Vector3D>(EditVector3);
        // These types get a label and a read-only note instead of an editable widget.
        const PropertyRowFunction unsupported = [](const rttr::property& property, rttr::variant&, GameComponentBase*) {
            EditUnsupported(property);
        };
        types["double"] = unsupported;
        types["Matrix4x4"] = unsupported;
    }
};
// Built during static initialisation, before main runs, so both tables are filled before any row
// is drawn.
const TablesFiller s_tables;

}  // namespace

std::unordered_map<std::string, PropertyRowFunction>& DisplayModeMap() {
    // Created on first use, so filling it from another static's constructor does not depend on the
    // order in which translation units are initialised.
    static std::unordered_map<std::string, PropertyRowFunction> table;
    return table;
}

std::unordered_map<std::string, PropertyRowFunction>& TypeEditorMap() {
    static std::unordered_map<std::string, PropertyRowFunction> table;
    return table;
}

void EditPropertyDefault(const rttr::property& property, rttr::variant& value, GameComponentBase* component) {
    const auto& types = TypeEditorMap();
    const auto found = types.find(property.get_metadata("typeinfo").to_string());
    if (found == types.end()) return;  // a type without an editor draws nothing
    found->second(property, value, component);
}

void EditFloat(const rttr::property& property, float* value, GameComponentBase* component) {
    const std::string id = BeginRow(property, 2);
    float copy = *value;
    const float lo = Bound<float>(property, "min"), hi = Bound<float>(property, "max");
    ImGui::DragScalar(id.c_str(), ImGuiDataType_Float, &copy, 1.0f, &lo, &hi, "%.3f");
    *value = copy;
    WriteBack(property, component, copy);
    ImGui::EndColumns();
}

void EditUnsigned(const rttr::property& property, unsigned* value, GameComponentBase* component) {
    const std::string id = BeginRow(property, 2);
    // Shown as a signed 32-bit number: 2^31 and above read negative.
    const int dragged = DragInt32(property, id, static_cast<int>(*value));
    *value = static_cast<unsigned>(dragged);
    WriteBack(property, component, *value);
    ImGui::EndColumns();
}

void EditInt(const rttr::property& property, int* value, GameComponentBase* component) {
    const std::string id = BeginRow(property, 2);
    *value = DragInt32(property, id, *value);
    WriteBack(property, component, *value);
    ImGui::EndColumns();
}

void EditShort(const rttr::property& property, short* value, GameComponentBase* component) {
    const std::string id = BeginRow(property, 2);
    // Edited as a 32-bit copy, written back within a short's range.
    const int dragged = DragInt32(property, id, *value);
    *value = static_cast<short>(std::clamp(dragged, static_cast<int>(std::numeric_limits<short>::min()),
                                           static_cast<int>(std::numeric_limits<short>::max())));
    // A drag to 40000 was clamped to 32767 above, so the setter only ever receives a value a short
    // can hold.
    WriteBack(property, component, *value);
    ImGui::EndColumns();
}

void EditSizeT(const rttr::property& property, std::size_t* value, GameComponentBase* component) {
    const std::string id = BeginRow(property, 2);
    // Edited at its own width.
    static_assert(sizeof(std::size_t) == sizeof(std::uint64_t), "size_t is edited as 64 bits");
    std::uint64_t copy = *value;
    const std::uint64_t lo = Bound<std::uint64_t>(property, "min"), hi = Bound<std::uint64_t>(property, "max");
    // The 64-bit drag and "%llu" match the uint64 copy, so large sizes are shown without the
    // truncation EditUnsigned has.
    ImGui::DragScalar(id.c_str(), ImGuiDataType_U64, &copy, 1.0f, &lo, &hi, "%llu");
    *value = static_cast<std::size_t>(copy);
    WriteBack(property, component, *value);
    ImGui::EndColumns();
}

void EditBool(const rttr::property& property, bool* value, GameComponentBase* component) {
    const std::string id = BeginRow(property, 2);
    // The checkbox toggles *value directly, with no copy in between.
    ImGui::Checkbox(id.c_str(), value);
    ImGui::NextColumn();
    WriteBack(property, component, *value);
    ImGui::EndColumns();
}

void EditString(const rttr::property& property, std::string* value, GameComponentBase* component) {
    const std::string id = BeginRow(property, 2);
    // The buffer holds at most kEditStringBuffer - 1 bytes of text.
    std::vector<char> buffer(kEditStringBuffer, '\0');
    // A longer string is cut to 4999 bytes, and the cut text is written back. For example, a
    // 6000-byte value comes back 4999 bytes long.
    std::memcpy(buffer.data(), value->data(), std::min(value->size(), kEditStringBuffer - 1));
    // InputText edits the buffer in place and keeps it NUL-terminated within buffer.size().
    ImGui::InputText(id.c_str(), buffer.data(), buffer.size());
    ImGui::EndColumns();
    *value = std::string(buffer.data());
    // The new string is built from the buffer up to its first NUL byte.
    WriteBack(property, component, *value);
}

void EditVector3(const rttr::property& property, Vector3D* value, GameComponentBase* component) {
    // Four columns hold the label and one column each for X, Y and Z.
    const std::string id = BeginRow(property, 4);
    float* fields[3] = {&value->x, &value->y, &value->z};
    const char* letters[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        ImGui::Text("%s", letters[i]);
        ImGui::SameLine();
        // The axis letter is appended so the three inputs get distinct ids, for example
        // "##PosEditX".
        ImGui::InputScalar((id + letters[i]).c_str(), ImGuiDataType_Float, fields[i], nullptr, nullptr, "%.1f",
                           ImGuiInputTextFlags_CharsScientific);
        // There is no NextColumn after Z, so EndColumns closes the row from the last column.
        if (i < 2) ImGui::NextColumn();
    }
    WriteBack(property, component, *value);
    ImGui::EndColumns();
}

void EditUnsupported(const rttr::property& property) {
    // The returned widget id is dropped because this row draws no widget.
    BeginRow(property, 2);
    ImGui::TextDisabled("(read only)");
    ImGui::EndColumns();
}

}  // namespace VelkEngine
