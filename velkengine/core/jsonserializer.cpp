#include "core/jsonserializer.h"

#include <rapidjson/document.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "core/jsonunserializer.h"

namespace VelkEngine {

void JsonSerializer::Open(const std::string& path) {
    m_path = path;
    m_writer = std::make_unique<JsonWriter>(m_buffer);
    m_writer->SetIndent(' ', 4);
    m_writer->SetFormatOptions(rapidjson::kFormatSingleLineArray);
}

bool JsonSerializer::Save() {
    FileSet file;
    return file.Stage(*this) && file.Commit();
}

namespace {

// Creates a new file for writing beside target under a name no file or link
// has yet (never following a link); returns its descriptor (-1 on failure)
// and its name in temporary.
int CreateTemporaryBeside(const std::string& target, std::string& temporary) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + "." + std::to_string(getpid()) + "." + std::to_string(++counter) + ".tmp";
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The last part of path: the key of a temporary among the live ones.
std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The file names of the temporaries staged by every live set of this process.
std::set<std::string>& LiveTemporaries() {
    static std::set<std::string> live;
    return live;
}

// The process id in a temporary's file name made for target (target's file
// name, ".", a process id, ".", a count, ".tmp"), or -1 when name is no such name.
long TemporaryOwner(const std::string& name, const std::string& target_name) {
    const std::string prefix = target_name + ".", suffix = ".tmp";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return -1;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const std::size_t dot = middle.find('.');
    const auto digits = [](const std::string& text) {
        return !text.empty() && text.size() <= 18 &&
               text.find_first_not_of("0123456789") == std::string::npos;
    };
    if (dot == std::string::npos || !digits(middle.substr(0, dot)) || !digits(middle.substr(dot + 1))) return -1;
    return std::stol(middle.substr(0, dot));
}

// How long ago, in seconds, a temporary must have been last written before a
// save may take it for one a killed save left. A save writes its files and
// renames them within a second or two; the owner test alone cannot tell a
// live save of a process this one cannot see (a game in another process-id
// namespace sharing the data folder) from a dead one, and removing a live
// save's temporary fails that save, perhaps between the renames of its set.
// Ten minutes leaves room for a save on a slow disk, a stopped process, and a
// file server's clock a little behind ours; a killed save's files only wait
// longer for a later save to remove them.
constexpr std::time_t kStaleTemporaryAge = 10 * 60;

// True when the file at path was last written at least kStaleTemporaryAge
// ago; a file stamped in the future (a clock ahead of ours) counts as young.
bool OlderThanAnySave(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return false;
    const std::time_t now = std::time(nullptr);
    return info.st_mtime <= now && now - info.st_mtime >= kStaleTemporaryAge;
}

// Removes the temporaries that earlier saves of target left beside it when
// they were killed mid-way: those older than any save lasts whose process is
// no longer running, or has this process's id while no live set holds them
// (an earlier process had it). A younger one is never removed, whatever its
// owner: it may be a live save's of a process we cannot see.
void RemoveStaleTemporaries(const std::string& target) {
    namespace fs = std::filesystem;
    const fs::path path(target);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string target_name = path.filename().string();
    std::error_code error;
    std::vector<fs::path> stale;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const long owner = TemporaryOwner(name, target_name);
        if (owner <= 0 || entry.is_directory(error) || !OlderThanAnySave(entry.path().string())) continue;
        const bool running = owner != static_cast<long>(getpid()) &&
                             (kill(static_cast<pid_t>(owner), 0) == 0 || errno == EPERM);
        if (running || LiveTemporaries().count(name) != 0) continue;
        stale.push_back(entry.path());
    }
    for (const fs::path& file : stale) fs::remove(file, error);
}

// Writes size bytes of data to fd and closes it; false when either failed.
bool WriteAndClose(int fd, const char* data, std::size_t size) {
    bool ok = true;
    while (ok && size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) {
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    }
    return close(fd) == 0 && ok;
}

}  // namespace

FileSet::~FileSet() {
    for (const Staged& file : m_staged) {
        std::remove(file.temporary.c_str());
        LiveTemporaries().erase(FileName(file.temporary));
    }
}

bool FileSet::Stage(const JsonSerializer& serializer) {
    const std::string& path = serializer.m_path;
    if (!serializer.m_writer || !serializer.m_writer->IsComplete()) {
        std::cout << "Cannot save " << path << ": the JSON text is incomplete" << std::endl;
        return false;
    }
    // A text that would not load again must not replace a good file.
    rapidjson::Document check;
    std::string error;
    if (!ParseJsonText(serializer.Text(), check, error)) {
        std::cout << "Cannot save " << path << ": the JSON text would not load again: " << error << std::endl;
        return false;
    }
    struct stat target {};
    if (stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
        std::cout << "Cannot save " << path << ": a folder has that name" << std::endl;
        return false;
    }
    // The target is replaced only by a completely written file; what a save
    // of it killed mid-way left goes first.
    RemoveStaleTemporaries(path);
    std::string temporary;
    const int fd = CreateTemporaryBeside(path, temporary);
    if (fd < 0) {
        std::cout << "Cannot save " << path << ": " << std::strerror(errno) << std::endl;
        return false;
    }
    m_staged.push_back({temporary, path});
    LiveTemporaries().insert(FileName(temporary));
    if (!WriteAndClose(fd, serializer.m_buffer.GetString(), serializer.m_buffer.GetSize())) {
        std::cout << "Cannot save " << path << ": the file could not be written" << std::endl;
        return false;
    }
    return true;
}

bool FileSet::Commit() {
    std::vector<Staged> staged;
    staged.swap(m_staged);
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (std::rename(staged[i].temporary.c_str(), staged[i].target.c_str()) == 0) {
            LiveTemporaries().erase(FileName(staged[i].temporary));
            continue;
        }
        std::cout << "Cannot save " << staged[i].target << ": " << std::strerror(errno) << std::endl;
        m_staged.assign(staged.begin() + static_cast<std::ptrdiff_t>(i), staged.end());  // removed with the set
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
