// JSON reading: JsonUnserializer is one parsed data file (built on the stack
// by a loader, opened, parsed, then read member by member), and the free
// field readers are the one family of functions through which every loader
// and component reads its fields. A missing key prints a line on standard
// output and leaves the target as it was (array targets end empty).
#pragma once

#include <rapidjson/document.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/mathlib.h"

namespace VelkEngine {

using JsonValue = rapidjson::Value;

class JsonUnserializer {
public:
    JsonUnserializer() = default;
    JsonUnserializer(const JsonUnserializer&) = delete;
    JsonUnserializer& operator=(const JsonUnserializer&) = delete;

    // Opens path for reading; a file that cannot be opened raises VelkAssert
    // with path + "file not found".
    bool Open(const std::string& path);
    // Parses the whole file into the document; on a parse error (nesting
    // deeper than kMaxJsonDepth included) the document stays null and the
    // error is reported on the console.
    void Parse();

    // The parsed root value (null before Parse or after a failed one).
    const JsonValue& Root() const { return m_document; }

    rapidjson::Document m_document;
    std::ifstream m_file;
    std::string m_path;
};

// The deepest nesting of arrays and objects a data file may have. Deeper text
// is a parse error: the parser and every reader descend recursively, and a
// few hundred thousand levels would exhaust the stack.
constexpr int kMaxJsonDepth = 256;

// Parses text into document (NUL ends the text), refusing nesting deeper than
// kMaxJsonDepth. On an error returns false, leaves document null and sets
// error to a one-line description with the offset.
bool ParseJsonText(const std::string& text, rapidjson::Document& document, std::string& error);

// The member key of value, or null when value is not an object or has no such
// member.
const JsonValue* FindMember(const JsonValue& value, const std::string& key);

// Field readers: (object to read from, key, target). A member of the wrong
// JSON type is treated as missing (same message, target as for a missing key).
void ReadString(const JsonValue& value, const std::string& key, std::string& out);
void ReadBool(const JsonValue& value, const std::string& key, bool& out);
void ReadFloat(const JsonValue& value, const std::string& key, float& out);
void ReadInt(const JsonValue& value, const std::string& key, int& out);
void ReadVector3D(const JsonValue& value, const std::string& key, Vector3D& out);
// [a, b] into out[0..1].
void ReadFloat2(const JsonValue& value, const std::string& key, float* out);
// [a, b, c, d] into out[0..3].
void ReadFloat4(const JsonValue& value, const std::string& key, float* out);
// [[a, b, c], [d, e, f]] into out[0..5].
void ReadFloat3Pair(const JsonValue& value, const std::string& key, float* out);
void ReadVector3DArray(const JsonValue& value, const std::string& key, std::vector<Vector3D>& out);
void ReadStringArray(const JsonValue& value, const std::string& key, std::vector<std::string>& out);
void ReadBoolArray(const JsonValue& value, const std::string& key, std::vector<bool>& out);
void ReadFloatArray(const JsonValue& value, const std::string& key, std::vector<float>& out);
void ReadUIntArray(const JsonValue& value, const std::string& key, std::vector<unsigned>& out);

}  // namespace VelkEngine
