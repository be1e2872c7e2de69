#include "core/jsonunserializer.h"

#include <rapidjson/error/en.h>

#include <cstdint>
#include <string>
#include <iostream>
#include <iterator>

#include "core/files.h"
#include "core/velkassert.h"

namespace VelkEngine {

bool JsonUnserializer::Open(const std::string& path) {
    m_path = path;
    // A directory opens as a stream on some systems but is no data file, and
    // a FIFO or a device may never end.
    if (FileExists(path)) m_file.open(path, std::ios::binary);
    if (!m_file.is_open()) VelkAssert("jsonunserializer", 22, path + "file not found");
    return m_file.is_open();
}

namespace {

// The offset at which text nests arrays and objects deeper than max_depth, or
// npos. Brackets inside strings do not count; the text ends at its first NUL,
// as the parser reads it.
std::size_t TooDeepAt(const std::string& text, int max_depth) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
        const char c = text[i];
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

}  // namespace

bool ParseJsonText(const std::string& text, rapidjson::Document& document, std::string& error) {
    const std::size_t deep = TooDeepAt(text, kMaxJsonDepth);
    if (deep != std::string::npos) {
        error = "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels (offset " + std::to_string(deep) + ")";
        document.SetNull();
        return false;
    }
    // The text as a C string: a byte-order mark is not accepted.
    document.Parse(text.c_str());
    if (document.HasParseError()) {
        error = std::string(rapidjson::GetParseError_En(document.GetParseError())) + " (offset " +
                std::to_string(document.GetErrorOffset()) + ")";
        document.SetNull();
        return false;
    }
    return true;
}

void JsonUnserializer::Parse() {
    const std::string text((std::istreambuf_iterator<char>(m_file)), std::istreambuf_iterator<char>());
    std::string error;
    if (!ParseJsonText(text, m_document, error))
        std::cout << m_path << ": JSON parse error: " << error << std::endl;
}

const JsonValue* FindMember(const JsonValue& value, const std::string& key) {
    if (!value.IsObject()) return nullptr;
    auto found = value.FindMember(rapidjson::StringRef(key.data(), key.size()));
    return found == value.MemberEnd() ? nullptr : &found->value;
}

namespace {

void ReportMissing(const std::string& key) { std::cout << "Cant find Key: " << key << std::endl; }

// A JSON number as a float (through double, as every float is read).
float ToFloat(const JsonValue& v) { return static_cast<float>(v.GetDouble()); }

// The low 32 bits of a JSON integer.
std::uint32_t LowBits(const JsonValue& v) {
    return v.IsUint64() ? static_cast<std::uint32_t>(v.GetUint64()) : static_cast<std::uint32_t>(v.GetInt64());
}

bool IsInteger(const JsonValue& v) { return v.IsInt64() || v.IsUint64(); }

// True when v is an array of at least count numbers.
bool IsNumbers(const JsonValue& v, rapidjson::SizeType count) {
    if (!v.IsArray() || v.Size() < count) return false;
    for (rapidjson::SizeType i = 0; i < count; ++i)
        if (!v[i].IsNumber()) return false;
    return true;
}

// Copies the first count numbers of v into out.
void CopyNumbers(const JsonValue& v, rapidjson::SizeType count, float* out) {
    for (rapidjson::SizeType i = 0; i < count; ++i) out[i] = ToFloat(v[i]);
}

// The member key of value when it has the JSON type accept asks for; else
// prints the missing-key message and returns null.
template <typename Accept>
const JsonValue* Member(const JsonValue& value, const std::string& key, Accept accept) {
    const JsonValue* member = FindMember(value, key);
    if (member && accept(*member)) return member;
    ReportMissing(key);
    return nullptr;
}

// Reads an array whose every element passes accept, appending convert(element).
template <typename T, typename Accept, typename Convert>
void ReadArray(const JsonValue& value, const std::string& key, std::vector<T>& out, Accept accept,
               Convert convert) {
    out.clear();
    const JsonValue* member = Member(value, key, [&](const JsonValue& v) {
        if (!v.IsArray()) return false;
        for (const JsonValue& element : v.GetArray())
            if (!accept(element)) return false;
        return true;
    });
    if (!member) return;
    for (const JsonValue& element : member->GetArray()) out.push_back(convert(element));
}

Vector3D ToVector3D(const JsonValue& v) { return MakeVector3D(ToFloat(v[0]), ToFloat(v[1]), ToFloat(v[2])); }

bool IsVector3D(const JsonValue& v) { return IsNumbers(v, 3); }

}  // namespace

void ReadString(const JsonValue& value, const std::string& key, std::string& out) {
    if (const JsonValue* m = Member(value, key, [](const JsonValue& v) { return v.IsString(); }))
        out = m->GetString();  // up to the first NUL
}

void ReadBool(const JsonValue& value, const std::string& key, bool& out) {
    if (const JsonValue* m = Member(value, key, [](const JsonValue& v) { return v.IsBool(); })) out = m->GetBool();
}

void ReadFloat(const JsonValue& value, const std::string& key, float& out) {
    if (const JsonValue* m = Member(value, key, [](const JsonValue& v) { return v.IsNumber(); })) out = ToFloat(*m);
}

void ReadInt(const JsonValue& value, const std::string& key, int& out) {
    if (const JsonValue* m = Member(value, key, IsInteger)) out = static_cast<int>(LowBits(*m));
}

void ReadVector3D(const JsonValue& value, const std::string& key, Vector3D& out) {
    const JsonValue* member = FindMember(value, key);
    if (!member || !IsVector3D(*member)) {
        std::cout << key << " not found" << std::endl;
        return;
    }
    out = ToVector3D(*member);
}

void ReadFloat2(const JsonValue& value, const std::string& key, float* out) {
    if (const JsonValue* m = Member(value, key, [](const JsonValue& v) { return IsNumbers(v, 2); }))
        CopyNumbers(*m, 2, out);
}

void ReadFloat4(const JsonValue& value, const std::string& key, float* out) {
    if (const JsonValue* m = Member(value, key, [](const JsonValue& v) { return IsNumbers(v, 4); }))
        CopyNumbers(*m, 4, out);
}

void ReadFloat3Pair(const JsonValue& value, const std::string& key, float* out) {
    auto is_pair = [](const JsonValue& v) { return v.IsArray() && v.Size() >= 2 && IsNumbers(v[0], 3) && IsNumbers(v[1], 3); };
    if (const JsonValue* m = Member(value, key, is_pair)) {
        CopyNumbers((*m)[0], 3, out);
        CopyNumbers((*m)[1], 3, out + 3);
    }
}

void ReadVector3DArray(const JsonValue& value, const std::string& key, std::vector<Vector3D>& out) {
    ReadArray(value, key, out, IsVector3D, ToVector3D);
}

void ReadStringArray(const JsonValue& value, const std::string& key, std::vector<std::string>& out) {
    ReadArray(value, key, out, [](const JsonValue& v) { return v.IsString(); },
              [](const JsonValue& v) { return std::string(v.GetString()); });
}

void ReadBoolArray(const JsonValue& value, const std::string& key, std::vector<bool>& out) {
    ReadArray(value, key, out, [](const JsonValue& v) { return v.IsBool(); },
              [](const JsonValue& v) { return v.GetBool(); });
}

void ReadFloatArray(const JsonValue& value, const std::string& key, std::vector<float>& out) {
    ReadArray(value, key, out, [](const JsonValue& v) { return v.IsNumber(); }, ToFloat);
}

void ReadUIntArray(const JsonValue& value, const std::string& key, std::vector<unsigned>& out) {
    ReadArray(value, key, out, IsInteger, [](const JsonValue& v) { return static_cast<unsigned>(LowBits(v)); });
}

}  // namespace VelkEngine
