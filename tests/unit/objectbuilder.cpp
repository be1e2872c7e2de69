/*
 * Provides an ordered JSON value type and a builder that writes game-object records as text. A
 * Json comes from C++ values or from text: Parse runs the engine's ParseJsonText and converts the
 * rapidjson tree with FromParsed. It can be edited with Set and Find, and Write turns it back into
 * text recursively. ObjectBuilder holds a name, an active flag, a list of component names, one
 * Json object of member objects keyed by component and a list of child builders. ToJson joins
 * these into one record with the children nested under "Childs", and ObjectsFile wraps the roots'
 * records in a "GameObjFactory" list.
 */
#include "objectbuilder.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>

#include "core/jsonunserializer.h"

namespace VelkTest {
namespace {

// The value of a parsed document as a builder value.
Json FromParsed(const rapidjson::Value& value) {
    // The checks run from narrowest to widest. A whole number that fits in int becomes Int, a
    // larger one becomes Int64, and any other number is read as a double.
    if (value.IsBool()) return Json(value.GetBool());
    if (value.IsInt()) return Json(value.GetInt());
    if (value.IsInt64()) return Json(static_cast<long long>(value.GetInt64()));
    if (value.IsNumber()) return Json(value.GetDouble());
    // The stored length is passed, so a NUL inside the text is kept rather than ending the string.
    if (value.IsString()) return Json(std::string(value.GetString(), value.GetStringLength()));
    if (value.IsArray()) {
        std::vector<Json> items;
        for (const rapidjson::Value& item : value.GetArray()) items.push_back(FromParsed(item));
        return Json::List(std::move(items));
    }
    if (value.IsObject()) {
        Json::Members members;
        // Members keep the order they had in the parsed text, and ObjectMembers and Write rely on
        // that order.
        for (const auto& member : value.GetObject())
            members.emplace_back(member.name.GetString(), FromParsed(member.value));
        return Json::Object(std::move(members));
    }
    // Null ends up here, as does any other value the checks above do not match.
    return Json();
}

// Puts a backslash only before '"' and '\\' and copies every other byte unchanged. For example,
// a"b is written as "a\"b".
void WriteText(const std::string& text, std::string& out) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

}  // namespace

Json::Json(bool value) : m_kind(Kind::Bool), m_bool(value) {}
Json::Json(int value) : m_kind(Kind::Int), m_int(value) {}
Json::Json(long long value) : m_kind(Kind::Int), m_int(value) {}
// A float is widened to double and written with 9 significant digits, enough to read back the same
// float. For example, 0.1f is written as 0.100000001.
Json::Json(float value) : m_kind(Kind::Number), m_number(value), m_digits(9) {}
Json::Json(double value) : m_kind(Kind::Number), m_number(value), m_digits(17) {}
Json::Json(const char* text) : m_kind(Kind::String), m_text(text) {}
Json::Json(std::string text) : m_kind(Kind::String), m_text(std::move(text)) {}
// Brace initialisation prefers this constructor, so Json{1} is a one-item list and {0.0f, 0.0f,
// 1.0f} is a three-item list.
Json::Json(std::initializer_list<Json> items) : m_kind(Kind::List), m_items(items) {}

Json Json::Object(Members members) {
    Json object;
    object.m_kind = Kind::Object;
    object.m_members = std::move(members);
    return object;
}

Json Json::List(std::vector<Json> items) {
    Json list;
    list.m_kind = Kind::List;
    list.m_items = std::move(items);
    return list;
}

// On bad text, ADD_FAILURE records a non-fatal failure, so the test keeps running with a null
// value.
Json Json::Parse(const std::string& text) {
    rapidjson::Document document;
    std::string error;
    if (!VelkEngine::ParseJsonText(text, document, error)) {
        ADD_FAILURE() << "bad JSON in a test record: " << error << "\n" << text;
        return Json();
    }
    return FromParsed(document);
}

// Switches any value to an object. The fields of its previous kind stay set but are no longer
// written. An existing key is replaced in its place; a new key is appended, so Set("a") then
// Set("b") then Set("a") leaves the order a, b.
Json& Json::Set(const std::string& key, Json value) {
    m_kind = Kind::Object;
    for (auto& member : m_members)
        if (member.first == key) {
            member.second = std::move(value);
            return *this;
        }
    m_members.emplace_back(key, std::move(value));
    return *this;
}

// Searches the members whatever the kind, so a non-object gives null. The returned pointer points
// into the member vector, and a later Set that appends a new key can reallocate that vector and
// invalidate it.
Json* Json::Find(const std::string& key) {
    for (auto& member : m_members)
        if (member.first == key) return &member.second;
    return nullptr;
}

std::string Json::Text() const {
    std::string out;
    Write(out);
    return out;
}

void Json::Write(std::string& out) const {
    switch (m_kind) {
        case Kind::Null: out += "null"; break;
        case Kind::Bool: out += m_bool ? "true" : "false"; break;
        case Kind::Int: out += std::to_string(m_int); break;
        case Kind::Number: {
            // Enough digits to read back the same value; always with a point,
            // so that the value reads as a number with a fraction.
            char digits[40];
            // %.*g with 17 digits (9 for a float) keeps enough precision to read the number back.
            // For example, 1.0 prints as "1" and 1e20 prints as "1e+20".
            std::snprintf(digits, sizeof digits, "%.*g", m_digits, m_number);
            out += digits;
            // Only text with neither a point nor an exponent gets ".0", so "1" becomes "1.0" and
            // "1e+20" is left as it is.
            if (std::string(digits).find_first_of(".e") == std::string::npos) out += ".0";
            break;
        }
        case Kind::String: WriteText(m_text, out); break;
        case Kind::List:
            out += '[';
            for (std::size_t i = 0; i < m_items.size(); ++i) {
                if (i) out += ", ";
                m_items[i].Write(out);
            }
            out += ']';
            break;
        case Kind::Object:
            out += '{';
            for (std::size_t i = 0; i < m_members.size(); ++i) {
                if (i) out += ", ";
                WriteText(m_members[i].first, out);
                out += ": ";
                m_members[i].second.Write(out);
            }
            out += '}';
            break;
    }
}

ObjectBuilder::ObjectBuilder(std::string name, bool active) : m_name(std::move(name)), m_active(active) {}

ObjectBuilder& ObjectBuilder::Active(bool active) {
    m_active = active;
    return *this;
}

// Adding a component does not check for one already listed, so calling it twice lists the
// component twice.
ObjectBuilder& ObjectBuilder::With(const std::string& component) {
    m_components.push_back(component);
    return *this;
}

ObjectBuilder& ObjectBuilder::With(const std::string& component, Json::Members members) {
    return WithJson(component, Json::Object(std::move(members)));
}

// Lists the component and stores its members under the same key; Member replaces any member object
// already stored under that key.
ObjectBuilder& ObjectBuilder::WithJson(const std::string& component, Json members) {
    m_components.push_back(component);
    return Member(component, std::move(members));
}

// When no member object exists under the name, the component is added with an empty object and the
// lookup is repeated. The pointer is used at once, before anything else can append to the members.
ObjectBuilder& ObjectBuilder::Set(const std::string& component, const std::string& key, Json value) {
    Json* members = m_members.Find(component);
    if (!members) {
        With(component, Json::Members{});
        members = m_members.Find(component);
    }
    members->Set(key, std::move(value));
    return *this;
}

// Changes only the member objects, never the component list.
ObjectBuilder& ObjectBuilder::Member(const std::string& key, Json members) {
    m_members.Set(key, std::move(members));
    return *this;
}

ObjectBuilder& ObjectBuilder::Child(ObjectBuilder child) {
    m_children.push_back(std::move(child));
    return *this;
}

ObjectBuilder& ObjectBuilder::Children(std::vector<ObjectBuilder> children) {
    for (ObjectBuilder& child : children) m_children.push_back(std::move(child));
    return *this;
}

// Moves the present children behind the new ones and then takes over the vector. For example,
// present [A, B] with new [X] gives [X, A, B].
ObjectBuilder& ObjectBuilder::ChildrenFirst(std::vector<ObjectBuilder> children) {
    for (ObjectBuilder& child : m_children) children.push_back(std::move(child));
    m_children = std::move(children);
    return *this;
}

// Searches depth-first in pre-order. The result points into a parent's child vector, so adding
// children to that parent can invalidate it.
ObjectBuilder* ObjectBuilder::Find(const std::string& name) {
    if (m_name == name) return this;
    for (ObjectBuilder& child : m_children)
        if (ObjectBuilder* found = child.Find(name)) return found;
    return nullptr;
}

Json ObjectBuilder::ToJson() const {
    // Each component name becomes a Json text through the std::string constructor.
    std::vector<Json> components(m_components.begin(), m_components.end());
    std::vector<Json> children;
    for (const ObjectBuilder& child : m_children) children.push_back(child.ToJson());
    // Keys are written in the order name, active, components, then the member objects in insertion
    // order.
    Json record = Json::Object({{"name", m_name}, {"active", m_active}, {"components", Json::List(components)}});
    for (const auto& member : m_members.ObjectMembers()) record.Set(member.first, member.second);
    // "Childs" is set last, so it replaces any member object of that name, and children always
    // appear at the end of the record.
    return record.Set("Childs", Json::List(std::move(children)));
}

std::string ObjectsFile(const std::vector<ObjectBuilder>& roots) {
    std::vector<Json> records;
    for (const ObjectBuilder& root : roots) records.push_back(root.ToJson());
    return Json::Object({{"GameObjFactory", Json::List(std::move(records))}}).Text();
}

}  // namespace VelkTest
