// JSON writing: JsonSerializer builds one file's text in memory with a pretty
// writer (four-space indent, arrays on one line) and saves it; the free field
// writers are the one family of functions through which every saver and
// component writes its fields. Each writer emits the member name, then the
// value, so it is called while the writer is inside an open object.
#pragma once

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <memory>
#include <string>
#include <vector>

#include "core/mathlib.h"

namespace VelkEngine {

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

class JsonSerializer {
public:
    JsonSerializer() = default;
    JsonSerializer(const JsonSerializer&) = delete;
    JsonSerializer& operator=(const JsonSerializer&) = delete;

    // Remembers the target path and creates the writer over the buffer.
    void Open(const std::string& path);
    // Writes the whole text to a temporary file beside the target and renames
    // it over the target (a FileSet of one); returns false (after a console
    // line) on failure, and refuses a text that is incomplete or would not
    // parse back.
    bool Save();
    // The text written so far.
    std::string Text() const { return m_buffer.GetString(); }

    JsonWriter& Writer() { return *m_writer; }

    std::unique_ptr<JsonWriter> m_writer;
    rapidjson::StringBuffer m_buffer;
    std::string m_path;
};

// FileSet: the files of one save, replaced together. Stage writes a
// serializer's text to a new temporary file beside its target, created
// exclusively under a name no other file or link has, so nothing already
// there is followed or overwritten; Commit renames every staged file over its
// target. A set left without Commit (a later Stage failed) removes its
// temporaries: a failed save leaves every old file whole. A save killed
// mid-way leaves its temporaries; the next Stage of the same target removes
// them once they are older than any save lasts (those of a process no longer
// running, or of this process's id but held by no live set); a younger one
// may be a live save's of a process in another process-id namespace, and stays.
class FileSet {
public:
    FileSet() = default;
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;
    // Removes the temporaries not renamed.
    ~FileSet();

    // Writes serializer's text to a temporary file for its target; false
    // (after a console line) when the text is incomplete or would not parse
    // back, a folder stands at the target, or the file cannot be written.
    bool Stage(const JsonSerializer& serializer);
    // Renames every staged file over its target, in staging order; false
    // (after a console line) when a rename fails, the files not yet renamed
    // then keep their old contents.
    bool Commit();

private:
    struct Staged {
        std::string temporary, target;
    };
    std::vector<Staged> m_staged;
};

// Writes one float as an array element or a value after a key (widened to
// double); a NaN or an infinity, which JSON cannot hold, is written as 0.0
// with a console line. Every float goes out through this.
void WriteFloatValue(JsonSerializer& s, float value);

// Field writers: (serializer, key, value).
void WriteString(JsonSerializer& s, const std::string& key, const std::string& value);
void WriteBool(JsonSerializer& s, const std::string& key, bool value);
void WriteFloat(JsonSerializer& s, const std::string& key, float value);
void WriteInt(JsonSerializer& s, const std::string& key, int value);
void WriteVector3D(JsonSerializer& s, const std::string& key, const Vector3D& value);
void WriteFloat2(JsonSerializer& s, const std::string& key, const float* value);
void WriteFloat4(JsonSerializer& s, const std::string& key, const float* value);
void WriteFloat3Pair(JsonSerializer& s, const std::string& key, const float* value);
void WriteVector3DArray(JsonSerializer& s, const std::string& key, const std::vector<Vector3D>& value);
void WriteStringArray(JsonSerializer& s, const std::string& key, const std::vector<std::string>& value);
void WriteBoolArray(JsonSerializer& s, const std::string& key, const std::vector<bool>& value);
void WriteFloatArray(JsonSerializer& s, const std::string& key, const std::vector<float>& value);
void WriteUIntArray(JsonSerializer& s, const std::string& key, const std::vector<unsigned>& value);

}  // namespace VelkEngine
