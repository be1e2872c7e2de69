// Text forms of a component for tests that pin them: the JSON it writes as
// one object, the lines it prints while reading a text, and the properties
// the editor lists for its type. Stored levels and the inspector rely on
// all three staying exactly as they are.
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rttr/type>

#include <string>

#include "core/component.h"
#include "core/jsonserializer.h"

namespace VelkTest {

// The JSON text component writes for itself, as one object.
inline std::string WrittenText(VelkEngine::GameComponentBase& component) {
    VelkEngine::JsonSerializer serializer;
    serializer.Open("unused.json");
    serializer.Writer().StartObject();
    component.Serialize(serializer);
    serializer.Writer().EndObject();
    return serializer.Text();
}

// Reads text (one JSON object) into component; returns what it printed.
inline std::string PrintedWhileReading(VelkEngine::GameComponentBase& component, const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    testing::internal::CaptureStdout();
    component.Deserialize(document);
    return testing::internal::GetCapturedStdout();
}

// The class metadata of the reflected type, then one line per property the
// editor lists, in its order (name|label|typeinfo|is_inspect|DisplayMode|
// min|max), then one per method; "<none>" for a type not reflected.
inline std::string PropertyRows(const char* type_name) {
    const rttr::type type = rttr::type::get_by_name(type_name);
    if (!type.is_valid()) return "<none>";
    std::string rows = "componentname=" + type.get_metadata("componentname").to_string() +
                       " isInspect=" + type.get_metadata("isInspect").to_string() + "\n";
    for (const rttr::property& p : type.get_properties()) {
        rows += std::string(p.get_name()) + "|" + p.get_metadata("name").to_string() + "|" +
                p.get_metadata("typeinfo").to_string() + "|" + p.get_metadata("is_inspect").to_string() + "|" +
                p.get_metadata("DisplayMode").to_string() + "|" + p.get_metadata("min").to_string() + "|" +
                p.get_metadata("max").to_string() + "\n";
    }
    for (const rttr::method& m : type.get_methods()) rows += "method " + std::string(m.get_name()) + "\n";
    return rows;
}

}  // namespace VelkTest
