#include "core/files.h"

#include <cstdio>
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

namespace {

std::string LargerThan(std::uintmax_t max_bytes) { return "larger than " + std::to_string(max_bytes) + " bytes"; }

}  // namespace

std::string DataFileProblem(const std::string& path, std::uintmax_t max_bytes) {
    const std::string problem = FileProblem(path);
    if (!problem.empty()) return problem;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return !error && size > max_bytes ? LargerThan(max_bytes) : "";
}

bool ReportFileProblem(const char* what, const std::string& path, const std::string& problem) {
    if (problem.empty()) return false;
    if (problem != kFileNotFound && problem != kFileUnreadable)
        std::printf("%s %s: %s\n", what, path.c_str(), problem.c_str());
    return true;
}

std::string ReadBoundedFile(const std::string& path, std::size_t max_bytes, std::string& text) {
    text.clear();
    const std::string problem = DataFileProblem(path, max_bytes);
    if (!problem.empty()) return problem;
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) return kFileUnreadable;
    // One byte past the bound tells a file that grew past it since it was
    // checked; the size the file system states is not trusted.
    text.resize(max_bytes + 1);
    file.read(&text[0], static_cast<std::streamsize>(text.size()));
    const std::size_t taken = static_cast<std::size_t>(file.gcount());
    const bool failed = file.bad();
    text.resize(taken);
    if (taken > max_bytes) {
        text.clear();
        return LargerThan(max_bytes);
    }
    if (failed) {
        text.clear();
        return kFileUnreadable;
    }
    return "";
}

}  // namespace VelkEngine
