#include "core/jsonserializer.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "core/jsonunserializer.h"

namespace VelkEngine {

void JsonSerializer::Open(const std::string& path) {
    m_path = path;
    m_writer = std::make_unique<JsonWriter>(m_buffer);
    m_writer->SetIndent(' ', 4);
    m_writer->SetFormatOptions(rapidjson::kFormatSingleLineArray);
}

bool JsonSerializer::Save() {
    if (!m_writer || !m_writer->IsComplete()) {
        std::cout << "Cannot save " << m_path << ": the JSON text is incomplete" << std::endl;
        return false;
    }
    // A text that would not load again must not replace a good file.
    rapidjson::Document check;
    std::string error;
    if (!ParseJsonText(Text(), check, error)) {
        std::cout << "Cannot save " << m_path << ": the JSON text would not load again: " << error << std::endl;
        return false;
    }
    // The target is replaced only by a completely written file.
    const std::string temp = m_path + ".tmp";
    bool written = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out.is_open()) {
            out.write(m_buffer.GetString(), static_cast<std::streamsize>(m_buffer.GetSize()));
            out.close();
            written = !out.fail();
        }
    }
    if (!written || std::rename(temp.c_str(), m_path.c_str()) != 0) {
        std::remove(temp.c_str());
        std::cout << "Cannot save " << m_path << std::endl;
        return false;
    }
    return true;
}

namespace {

void FloatValue(JsonSerializer& s, float value) { WriteFloatValue(s, value); }

void FloatsValue(JsonSerializer& s, const float* values, int count) {
    s.Writer().StartArray();
    for (int i = 0; i < count; ++i) FloatValue(s, values[i]);
    s.Writer().EndArray();
}

void Key(JsonSerializer& s, const std::string& key) {
    s.Writer().Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
}

// Writes key and an array of values, each through write.
template <typename Vector, typename Write>
void ArrayMember(JsonSerializer& s, const std::string& key, const Vector& values, Write write) {
    Key(s, key);
    s.Writer().StartArray();
    for (const auto& v : values) write(v);
    s.Writer().EndArray();
}

}  // namespace

void WriteFloatValue(JsonSerializer& s, float value) {
    if (!std::isfinite(value)) {
        std::cout << "Warning: non-finite number written as 0.0 in " << s.m_path << std::endl;
        value = 0.0f;
    }
    s.Writer().Double(static_cast<double>(value));
}

void WriteString(JsonSerializer& s, const std::string& key, const std::string& value) {
    Key(s, key);
    s.Writer().String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

void WriteBool(JsonSerializer& s, const std::string& key, bool value) {
    Key(s, key);
    s.Writer().Bool(value);
}

void WriteFloat(JsonSerializer& s, const std::string& key, float value) {
    Key(s, key);
    FloatValue(s, value);
}

void WriteInt(JsonSerializer& s, const std::string& key, int value) {
    Key(s, key);
    s.Writer().Int(value);
}

void WriteVector3D(JsonSerializer& s, const std::string& key, const Vector3D& value) {
    Key(s, key);
    FloatsValue(s, value.v, 3);
}

void WriteFloat2(JsonSerializer& s, const std::string& key, const float* value) {
    Key(s, key);
    FloatsValue(s, value, 2);
}

void WriteFloat4(JsonSerializer& s, const std::string& key, const float* value) {
    Key(s, key);
    FloatsValue(s, value, 4);
}

void WriteFloat3Pair(JsonSerializer& s, const std::string& key, const float* value) {
    Key(s, key);
    s.Writer().StartArray();
    FloatsValue(s, value, 3);
    FloatsValue(s, value + 3, 3);
    s.Writer().EndArray();
}

void WriteVector3DArray(JsonSerializer& s, const std::string& key, const std::vector<Vector3D>& value) {
    ArrayMember(s, key, value, [&](const Vector3D& v) { FloatsValue(s, v.v, 3); });
}

void WriteStringArray(JsonSerializer& s, const std::string& key, const std::vector<std::string>& value) {
    ArrayMember(s, key, value, [&](const std::string& v) {
        s.Writer().String(v.c_str(), static_cast<rapidjson::SizeType>(v.size()));
    });
}

void WriteBoolArray(JsonSerializer& s, const std::string& key, const std::vector<bool>& value) {
    ArrayMember(s, key, value, [&](bool v) { s.Writer().Bool(v); });
}

void WriteFloatArray(JsonSerializer& s, const std::string& key, const std::vector<float>& value) {
    ArrayMember(s, key, value, [&](float v) { FloatValue(s, v); });
}

void WriteUIntArray(JsonSerializer& s, const std::string& key, const std::vector<unsigned>& value) {
    // Through the signed 32-bit output: 4294967295 is written as -1.
    ArrayMember(s, key, value, [&](unsigned v) { s.Writer().Int(static_cast<int>(v)); });
}

}  // namespace VelkEngine
