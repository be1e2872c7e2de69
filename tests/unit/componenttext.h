// Text forms of a component for tests that pin them: the JSON it writes as
// one object, the lines it prints while reading a text, and the properties
// the editor lists for its type. Stored levels and the inspector rely on
// all three staying exactly as they are.
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rttr/type>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

// Reads text into component; returns the lines it printed, sorted.
inline std::string ReadInto(VelkEngine::GameComponentBase& component, const std::string& text) {
    std::istringstream printed(PrintedWhileReading(component, text));
    std::vector<std::string> lines;
    for (std::string line; std::getline(printed, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    std::string joined;
    for (const std::string& line : lines) joined += line + "\n";
    return joined;
}

// One component type's pinned text forms.
struct FieldCase {
    const char* name;  // reflection name of the type
    std::function<std::unique_ptr<VelkEngine::GameComponentBase>()> fresh;
    std::function<void(VelkEngine::GameComponentBase&)> fill;  // every stored field away from its default
    const char* json;                                           // what the filled component writes
    const char* missing;                                        // what reading {} prints, sorted lines
    const char* properties;                                     // PropertyRows(name)
};

template <typename T>
std::function<std::unique_ptr<VelkEngine::GameComponentBase>()> Make() {
    return [] { return std::make_unique<T>(nullptr); };
}

template <typename T>
std::function<void(VelkEngine::GameComponentBase&)> Fill(std::function<void(T&)> fill) {
    return [fill](VelkEngine::GameComponentBase& c) { fill(static_cast<T&>(c)); };
}

// Escapes text as a C++ string literal body, for a failure message.
inline std::string Literal(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n\"\n\"";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

// For each case: the filled component writes its pinned text, a fresh one
// reads that text back without a line and writes it again, reading {} prints
// the pinned lines, and the editor lists the pinned properties.
template <std::size_t N>
void CheckFieldCases(const FieldCase (&cases)[N]) {
    for (const FieldCase& c : cases) {
        std::unique_ptr<VelkEngine::GameComponentBase> filled = c.fresh();
        c.fill(*filled);
        const std::string text = WrittenText(*filled);
        EXPECT_EQ(text, c.json) << c.name << "\n" << Literal(text);

        // Every written key is read back: a fresh component reads the text
        // without a line and writes the same text again.
        std::unique_ptr<VelkEngine::GameComponentBase> back = c.fresh();
        EXPECT_EQ(ReadInto(*back, text), "") << c.name;
        EXPECT_EQ(WrittenText(*back), text) << c.name;

        std::unique_ptr<VelkEngine::GameComponentBase> empty = c.fresh();
        const std::string missing = ReadInto(*empty, "{}");
        EXPECT_EQ(missing, c.missing) << c.name << "\n" << Literal(missing);

        const std::string properties = PropertyRows(c.name);
        EXPECT_EQ(properties, c.properties) << c.name << "\n" << Literal(properties);
    }
}

}  // namespace VelkTest
