// Objects for the tests' objects files, built in code: an object's name, its
// switch, its components with their members and its children, written as the
// loader reads them. Fixtures build their levels and screens with it, and a
// test adds to a built level by finding an object by name, so no test joins
// or splices JSON text and every level still loads through the real loader.
//
//   ObjectBuilder level = SmallLevelRoot();
//   level.Find("Camera")->ChildrenFirst({ObjectBuilder("Turn").With("Font", {{"m_text", "?"}})});
//   level.Child(ObjectBuilder("Crate", false).With("Transform", {{"m_pos", {0.0f, 0.0f, 1.0f}}}));
//   LoadLevel(ObjectsFile({level}));
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace VelkTest {

// A JSON value as the builder writes it: null, a switch, a whole number, a
// number (a float written to float precision, a double to double
// precision), a text, a list or an object whose members keep their order.
class Json {
public:
    using Members = std::vector<std::pair<std::string, Json>>;

    Json() = default;  // null
    Json(bool value);
    Json(int value);
    Json(long long value);
    Json(float value);
    Json(double value);
    Json(const char* text);
    Json(std::string text);
    // A list of the items.
    Json(std::initializer_list<Json> items);
    // An object of the members, in order.
    static Json Object(Members members = {});
    static Json List(std::vector<Json> items);
    // The value written in text (a parse error fails the running test and
    // gives null).
    static Json Parse(const std::string& text);

    // Sets an object's member, replacing one of the same key.
    Json& Set(const std::string& key, Json value);
    // The object's members (none for any other value).
    const Members& ObjectMembers() const { return m_members; }
    // The object's member under key, or null.
    Json* Find(const std::string& key);
    // The value as JSON text.
    std::string Text() const;

private:
    enum class Kind { Null, Bool, Int, Number, String, List, Object };
    void Write(std::string& out) const;

    Kind m_kind = Kind::Null;
    bool m_bool = false;
    long long m_int = 0;
    double m_number = 0.0;
    int m_digits = 17;  // significant digits written for a number
    std::string m_text;
    std::vector<Json> m_items;
    Members m_members;
};

// One object of an objects file.
class ObjectBuilder {
public:
    explicit ObjectBuilder(std::string name, bool active = true);

    // Sets the switch the object is authored with.
    ObjectBuilder& Active(bool active);
    // Adds component; with members, they are written beside the list (an
    // empty object reads every default); without, the component reads its
    // defaults from a missing member.
    ObjectBuilder& With(const std::string& component);
    ObjectBuilder& With(const std::string& component, Json::Members members);
    ObjectBuilder& WithJson(const std::string& component, Json members);
    // Sets one member of component's members (added to the list first when
    // the object does not carry it).
    ObjectBuilder& Set(const std::string& component, const std::string& key, Json value);
    // Writes a member object under key beside the components (for a member
    // whose component the list may not name).
    ObjectBuilder& Member(const std::string& key, Json members);
    // Appends a child; ChildrenFirst puts children before the present ones.
    ObjectBuilder& Child(ObjectBuilder child);
    ObjectBuilder& Children(std::vector<ObjectBuilder> children);
    ObjectBuilder& ChildrenFirst(std::vector<ObjectBuilder> children);

    // This object or the first of its descendants named name (pre-order);
    // null when none is.
    ObjectBuilder* Find(const std::string& name);
    const std::string& Name() const { return m_name; }

    // The object's record as JSON.
    Json ToJson() const;
    std::string Text() const { return ToJson().Text(); }

private:
    std::string m_name;
    bool m_active;
    std::vector<std::string> m_components;
    Json m_members = Json::Object();
    std::vector<ObjectBuilder> m_children;
};

// The text of an objects file holding the roots, in order.
std::string ObjectsFile(const std::vector<ObjectBuilder>& roots);

}  // namespace VelkTest
