#include "core/files.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace VelkEngine {

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::string FileProblem(const std::string& path) {
    if (FileExists(path)) return "";
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error) ? "not a regular file" : kFileNotFound;
}

std::string ReadBoundedFile(const std::string& path, std::size_t max_bytes, std::string& text) {
    text.clear();
    const std::string problem = FileProblem(path);
    if (!problem.empty()) return problem;
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) return "cannot be read";
    // One byte past the bound tells a file that grew past it since it was
    // checked; the size the file system states is not trusted.
    text.resize(max_bytes + 1);
    file.read(&text[0], static_cast<std::streamsize>(text.size()));
    const std::size_t taken = static_cast<std::size_t>(file.gcount());
    const bool failed = file.bad();
    text.resize(taken);
    if (taken > max_bytes) {
        text.clear();
        return "larger than " + std::to_string(max_bytes) + " bytes";
    }
    if (failed) {
        text.clear();
        return "cannot be read";
    }
    return "";
}

}  // namespace VelkEngine
